#!/usr/bin/env bash
# Runs a test program on the lane CTest gave it: the screen and the Wine
# prefix that scripts/test.sh wrote down in the lane's file in the build
# folder. CTest names the lane in CTEST_RESOURCE_GROUP_0_LANES as
# "id:N,slots:1". Without a lane (CTest started by hand) the program runs on
# the screen and prefix of the shell that started it.
# With QOP_TEST_DPI set, the program runs at that density: the lane's prefix
# takes it for the run (a program reads it when it starts) and is given back
# the one it had.
# The program runs with the device's drive C: as its current drive, so that
# a path from the root (\windows\notepad.exe) is the device's file, for it
# and for every program it starts (scripts/wine-env.sh says why): its folder
# stays the one it was given (CTest gives the build's bin), seen through the
# link qop-bin in the prefix's drive_c to the build's bin folder, where Wine
# names it C:\qop-bin. (The link leads to bin alone: the build folder holds
# the prefixes, and a link to it would make a loop of drive_c.) Any other
# folder gives way to the root of C:.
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
drive_c="${WINEPREFIX:-$HOME/.wine}/drive_c"
if [ -d "$drive_c" ]; then
  bin_folder="$(cd "$build/bin" 2>/dev/null && pwd -P)"
  here="$(pwd -P)"
  case "$here/" in
    "$(cd "$drive_c" && pwd -P)"/*) ;;
    "${bin_folder:-/nowhere}"/*)
      link="$drive_c/qop-bin"
      [ "$(readlink "$link" 2>/dev/null)" = "$bin_folder" ] || ln -sfn "$bin_folder" "$link"
      # A logical cd: Wine sees the folder by the link's name.
      cd "$link${here#"$bin_folder"}" || exit 1 ;;
    *) cd "$drive_c" || exit 1 ;;
  esac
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
