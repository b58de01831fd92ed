#!/usr/bin/env bash
# Builds everything, installs the product with its installer (qopInstall.exe)
# on a device of our own under Wine and starts its Today screen; with
# --editor the editor too. With no display it runs on a virtual screen, saves
# pictures of what it started and prints where. What it does goes to the
# terminal (standard error); the pictures' paths alone go to standard output.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  cat <<'EOF'
Usage: scripts/run.sh [--editor] [--size WIDTHxHEIGHT] [--dpi 96|192] [--screenshot FILE.png] [BUILD_DIR]
  --editor               starts the editor over the Today screen; with no display
                         its picture goes to editor.png beside the Today screen's
  --size WIDTHxHEIGHT    the device's screen (default 240x320; 480x640 at 192 dpi)
  --dpi 96|192           the screen's density (default 96)
  --screenshot FILE.png  saves a picture of the Today screen, even when a display
                         is there (with none, the picture goes to today.png)
  BUILD_DIR              the build folder (default: build in the source folder)
A second run installs again over the first and keeps the launcher the user
made, as a re-installation on a device does.
EOF
}
usage_error() {
  echo "run: $1" >&2
  usage >&2
  exit 2
}
say() { echo "run: $*" >&2; }

size=""
dpi=96
editor=""
screenshot=""
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --editor) editor=1; shift ;;
    --size | --dpi | --screenshot)
      if [ $# -lt 2 ] || [ -z "$2" ] || [ "${2#-}" != "$2" ]; then usage_error "$1 needs a value"; fi
      case "$1" in
        --size) size="$2" ;;
        --dpi) dpi="$2" ;;
        --screenshot) screenshot="$2" ;;
      esac
      shift 2 ;;
    -*) usage_error "unknown option $1" ;;
    *)
      [ -z "$build" ] || usage_error "one build folder at most, not $build and $1"
      build="$1"
      shift ;;
  esac
done
case "$dpi" in 96 | 192) ;; *) usage_error "--dpi must be 96 or 192, not $dpi" ;; esac
[ -n "$size" ] || { [ "$dpi" = 192 ] && size=480x640 || size=240x320; }
[[ "$size" =~ ^[1-9][0-9]{1,3}x[1-9][0-9]{1,3}$ ]] || usage_error "--size must be WIDTHxHEIGHT, as 240x320, not $size"
# A size where the build folder goes is an option that lost its name.
[[ ! "$build" =~ ^[0-9]+x[0-9]+$ ]] || usage_error "$build is no build folder: --size $build?"
build="${build:-$root/build}"
# The device's programs run from its root (below): a picture's place is
# taken from here before that.
case "$screenshot" in "" | /*) ;; *) screenshot="$PWD/$screenshot" ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  say "the first run installs what is missing and builds everything: several minutes"
  say "(about a quarter of an hour on 2 cores); later runs take seconds."
fi
bash "$root/scripts/build.sh" "$build" >&2
build="$(cd "$build" && pwd)"
bin="$build/bin"

source "$root/scripts/wine-env.sh" "$build"
# The demo device has a prefix of its own, so that its density never
# reaches the tests' prefix.
export WINEPREFIX="$build/wineprefix-device"
if [ -z "${DISPLAY:-}" ]; then
  [ -n "$screenshot" ] || screenshot="$PWD/today.png"
fi
trap wine_env_stop EXIT
wine_env_display "$size"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "making the device's Wine prefix in $WINEPREFIX (once: about a minute)"
else
  say "preparing the device's Wine prefix"
fi
wine_env_create_prefix
# Every program of the device runs with its root, C:, as the current drive,
# so that a path typed as on a device (\windows\notepad.exe) is found.
wine_env_at_root

reg() { wine reg add "$@" /f </dev/null >/dev/null 2>&1; }
# The screen's density, and a Today screen that takes the classic soft-key path.
reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
reg 'HKCU\Software\Wine\AppDefaults\qopToday.exe' /v Version /t REG_SZ /d winxp
# A battery to show on a machine that has none: 80 %, charging.
reg 'HKCU\Software\qopLauncher\Emulator\Power' /v ACLineStatus /t REG_DWORD /d 1
reg 'HKCU\Software\qopLauncher\Emulator\Power' /v BatteryLifePercent /t REG_DWORD /d 80
reg 'HKCU\Software\qopLauncher\Emulator\Power' /v BackupBatteryLifePercent /t REG_DWORD /d 100
# One storage card, "Storage Card": its folder below the root and its entry
# in the device's card list (both kept when they are there already).
mkdir -p "$WINEPREFIX/drive_c/Storage Card"
reg 'HKCU\Software\qopLauncher\Emulator\StorageCards' /v Card1 /t REG_SZ /d 'Storage Card'

# The package's meter sets and default launchers, made by our generators in
# this prefix (again only when they or the launcher's description changed).
stage_log="$build/stage-build.log"
if ! cmake --build "$build" --target qop_stage >"$stage_log" 2>&1; then
  say "making the package's generated files failed; the end of $stage_log:"
  tail -n 40 "$stage_log" >&2
  exit 1
fi

# The device's own parts, which the package does not bring: the shell
# library and the Control Panel host.
cp "$bin/aygshell.dll" "$bin/ctlpnl.exe" "$WINEPREFIX/drive_c/windows/system32/"
# A Start Menu to choose from in the action dialog: shortcuts to the
# prefix's own programs, some in sub-folders, written again on every run.
wine "$bin/qopMakeLinks.exe" </dev/null >/dev/null 2>&1 || say "the Start Menu's shortcuts could not be made"

# The Today registration is the editor's: qopInstall.exe copies the package
# and calls the setup library, which starts the editor with "/i"; that
# arranges the launcher folders and registers the plug-in last. A
# registration from an earlier run goes first, so that its return tells
# that "/i" is done; so does the unquoted key earlier versions of this
# script wrote themselves.
today_key='HKLM\Software\Microsoft\Today\Items\"qopLauncher"'
wine reg delete 'HKLM\Software\Microsoft\Today\Items\qopLauncher' /f </dev/null >/dev/null 2>&1 || true
wine reg delete "$today_key" /f </dev/null >/dev/null 2>&1 || true
say "installing with qopInstall.exe"
if ! wine "$bin/qopInstall.exe" "$(winepath -w "$bin/qopLauncher.pkg")" </dev/null >&2; then
  say "qopInstall.exe failed"
  exit 1
fi
registered=""
for _ in $(seq 1 120); do
  if wine reg query "$today_key" /v Enabled </dev/null >/dev/null 2>&1; then
    registered=1
    break
  fi
  sleep 0.5
done
[ -n "$registered" ] || { say "the editor's \"/i\" did not register the plug-in"; exit 1; }
program_dir="$WINEPREFIX/drive_c/Program Files/qopLauncher"

# Waits until a visible top-level window has this title.
wait_window() { wine_env_wait_window "$1" 30 || { say "no window \"$1\" appeared"; return 1; }; }

if [ -n "$screenshot" ] && [ -z "$editor" ]; then
  say "starting the Today screen ($size at $dpi dpi) for its picture"
  wine "$bin/qopToday.exe" --screenshot "$(winepath -w "$screenshot")" </dev/null
  echo "$screenshot"
elif [ -n "$screenshot" ]; then
  editor_shot="$(dirname "$screenshot")/editor.png"
  say "starting the Today screen ($size at $dpi dpi) and the editor for their pictures"
  wine "$bin/qopToday.exe" </dev/null >/dev/null 2>&1 &
  wait_window Desktop
  wine "$bin/qopScreenshot.exe" 1500 "$(winepath -w "$screenshot")" </dev/null
  wine "$program_dir/qopLauncher.exe" </dev/null >/dev/null 2>&1 &
  wait_window qopLauncher
  wine "$bin/qopScreenshot.exe" 1500 "$(winepath -w "$editor_shot")" </dev/null
  echo "$screenshot"
  echo "$editor_shot"
elif [ -n "$editor" ]; then
  say "starting the Today screen ($size at $dpi dpi) and the editor on $DISPLAY; close the Today screen to stop"
  wine "$bin/qopToday.exe" </dev/null &
  today=$!
  wait_window Desktop
  wine "$program_dir/qopLauncher.exe" </dev/null &
  wait "$today"
else
  say "starting the Today screen ($size at $dpi dpi) on $DISPLAY; close it to stop"
  wine "$bin/qopToday.exe" </dev/null
fi
