#!/usr/bin/env bash
# Runs one of our programs under Wine with the build's prefix and a screen.
# Usage: scripts/wine-run.sh PROGRAM.exe [arguments...]
#   (BUILD_DIR in the environment picks another build folder; default: build;
#   QOP_TEST_DPI=192 runs the program at that density, as the tests' 192-dpi
#   runs do)
# The program runs in its own folder, as CTest runs the tests, with the
# device's drive as its current drive (tests/run-in-lane.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${BUILD_DIR:-$root/build}" && pwd)"
program="$1"
shift
[ -e "$program" ] || program="$build/bin/$program"
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"

source "$root/scripts/wine-env.sh" "$build"
wine_env_display 480x640
wine_env_create_prefix
status=0
(cd "$(dirname "$program")" && bash "$root/tests/run-in-lane.sh" "$build" wine "$program" "$@") || status=$?
# The screen goes only after Wine has let go of it.
if [ -n "$_wine_env_xvfb_pid" ]; then
  timeout 10 wineserver -w || true
  kill "$_wine_env_xvfb_pid" 2>/dev/null || true
fi
exit $status
