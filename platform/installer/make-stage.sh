#!/usr/bin/env bash
# Makes the package's generated files in BIN_DIR/stage: the LED meter sets
# (Meters/Led-32, Meters/Led-64) and the default launcher for both densities
# (~qopLData at 96 dpi, ~qopHData at 192 dpi), which the installer delivers
# and the editor's "/i" puts in place. The generators are our own Windows
# programs, so this runs Wine: in the prefix and on the display the caller
# has set, or else in the build's own prefix on a screen of its own.
# Usage: make-stage.sh BIN_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="$(cd "$1" && pwd)"
build="$(cd "$bin/.." && pwd)"

callers_prefix="${WINEPREFIX:-}"
source "$root/scripts/wine-env.sh" "$build"
own_display=""
if [ -n "$callers_prefix" ]; then
  export WINEPREFIX="$callers_prefix"
fi
if [ -z "${DISPLAY:-}" ]; then
  own_display=1
  wine_env_display 480x640
fi
finish() {
  # Our screen goes once the prefix's programs are done with it; a prefix
  # that someone else keeps alive is left to them.
  if [ -n "$own_display" ]; then
    timeout 30 wineserver -w >/dev/null 2>&1 || true
    wine_env_stop
  fi
}
trap finish EXIT
[ -n "$callers_prefix" ] || wine_env_create_prefix

# Meter items name their files where the installer puts the meter sets:
# qopInstall's program folder.
installed_meters='C:\Program Files\qopLauncher\Meters'

stage="$bin/stage"
work="$bin/stage.new"
log="$bin/stage.log"
rm -rf "$work"
mkdir -p "$work"
run() { wine "$@" </dev/null >>"$log" 2>&1; }
: >"$log"
if ! run "$bin/qopMakeMeters.exe" "$(winepath -w "$work/Meters")" ||
  ! run "$bin/qopMakeDemo.exe" --scale 1 "$installed_meters" "$(winepath -w "$work/~qopLData/qopLauncher.pld")" ||
  ! run "$bin/qopMakeDemo.exe" --scale 2 "$installed_meters" "$(winepath -w "$work/~qopHData/qopLauncher.pld")"; then
  echo "make-stage: a generator failed; its output:" >&2
  cat "$log" >&2
  exit 1
fi
rm -rf "$stage"
mv "$work" "$stage"
