#!/usr/bin/env bash
# Runs a test program on one of the further lanes of a test run: the screen
# and the Wine prefix that scripts/test.sh writes down in the lane's file.
# Without that file (CTest started by hand) the program runs where the first
# lane's programs do.
# Usage: run-in-lane.sh LANE_FILE COMMAND...
lane_file="$1"
shift
if [ -f "$lane_file" ]; then
  source "$lane_file"
fi
exec "$@"
