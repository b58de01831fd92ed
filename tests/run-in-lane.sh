#!/usr/bin/env bash
# Runs a test program on the lane CTest gave it: the screen and the Wine
# prefix that scripts/test.sh wrote down in the lane's file in the build
# folder. CTest names the lane in CTEST_RESOURCE_GROUP_0_LANES as
# "id:N,slots:1". Without a lane (CTest started by hand) the program runs on
# the screen and prefix of the shell that started it.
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
exec "$@"
