#!/usr/bin/env bash
# Runs a test program on the lane CTest gave it: the screen and the Wine
# prefix that scripts/test.sh wrote down in the lane's file in the build
# folder. CTest names the lane in CTEST_RESOURCE_GROUP_0_LANES as
# "id:N,slots:1". Without a lane (CTest started by hand) the program runs on
# the screen and prefix of the shell that started it.
# With QOP_TEST_DPI set, the program runs at that density: the lane's prefix
# takes it for the run (a program reads it when it starts) and is given back
# the one it had.
# Usage: run-in-lane.sh BUILD_DIR COMMAND...
build="$1"
shift
lane="${CTEST_RESOURCE_GROUP_0_LANES:-}"
lane="${lane#id:}"
lane="${lane%%,*}"
if [ -n "$lane" ]; then
  lane_file="$build/test-lane-$lane.env"
  if [ ! -f "$lane_file" ]; then
    echo "run-in-lane: lane $lane has no file $lane_file" >&2
    exit 1
  fi
  source "$lane_file"
fi
dpi="${QOP_TEST_DPI:-}"
[ -n "$dpi" ] || exec "$@"

desktop='HKCU\Control Panel\Desktop'
old="$(wine reg query "$desktop" /v LogPixels </dev/null 2>/dev/null | tr -d '\r' |
  awk '$1 == "LogPixels" { print $3 }')"
put_back() {
  if [ -n "$old" ]; then
    wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$((old))" /f </dev/null >/dev/null 2>&1
  else
    wine reg delete "$desktop" /v LogPixels /f </dev/null >/dev/null 2>&1
  fi
}
trap put_back EXIT
if ! wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1; then
  echo "run-in-lane: could not set the density $dpi" >&2
  exit 1
fi
status=0
"$@" || status=$?
exit $status
