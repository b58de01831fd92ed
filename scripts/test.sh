#!/usr/bin/env bash
# Builds everything and runs every test under Wine. After CTest's summary
# comes each test program's own count; the last line totals them. Exits
# non-zero when a test failed or when the run wrote outside its build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

source "$root/scripts/build-folder-argument.sh" test "$@"

bash "$root/scripts/build.sh" "$build"
build="$(cd "$build" && pwd)"

source "$root/scripts/wine-env.sh" "$build"
trap 'wine_env_stop_lanes; wine_env_stop' EXIT
# Test programs run on lanes, a screen and a prefix each; CTest hands a
# free lane to the next program (tests/CMakeLists.txt). Much of a test's
# time is spent waiting on Wine and on windows, so two programs for every
# three cores run at a time, four at least and twelve at most
# (QOP_TEST_PARALLEL sets another number); as many lanes as that.
if [ -n "${QOP_TEST_PARALLEL:-}" ]; then
  parallel="$QOP_TEST_PARALLEL"
  [ "$parallel" -ge 1 ] 2>/dev/null || { echo "test: QOP_TEST_PARALLEL is not a number: $parallel" >&2; exit 2; }
else
  parallel=$(($(nproc 2>/dev/null || echo 2) * 2 / 3))
  [ "$parallel" -ge 4 ] || parallel=4
  [ "$parallel" -le 12 ] || parallel=12
fi
lanes=($(seq 1 "$parallel"))
have_prefixes=1
[ -f "$WINEPREFIX/system.reg" ] || have_prefixes=""
for lane in "${lanes[@]:1}"; do
  [ -f "$build/wineprefix-$lane/system.reg" ] || have_prefixes=""
done
if [ -n "$have_prefixes" ]; then
  echo "test: starting the screens and the Wine prefixes"
else
  echo "test: making the tests' Wine prefixes in $build (once: a minute or two each)"
fi
# The lanes start side by side.
wine_env_display 480x640
wine_env_prefix &
starting=($!)
lane_files=("$build/test-lane-1.env")
printf 'export WINEPREFIX=%q DISPLAY=%q\n' "$WINEPREFIX" "$DISPLAY" >"${lane_files[0]}"
for lane in "${lanes[@]:1}"; do
  lane_files+=("$build/test-lane-$lane.env")
  wine_env_lane "$lane" >/dev/null &
  starting+=($!)
done
for job in "${starting[@]}"; do
  wait "$job" || { echo "test: a lane's screen or Wine prefix could not be started" >&2; exit 1; }
done
# Every lane starts at the prefix's own density, 96 dpi: a 192-dpi run that
# was cut short (run-in-lane.sh) would have left its density behind.
resetting=()
for file in "${lane_files[@]}"; do
  (source "$file" && wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f </dev/null >/dev/null 2>&1) &
  resetting+=($!)
done
wait "${resetting[@]}" 2>/dev/null || true
resources="$build/test-lanes.json"
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"lanes": ['
  separator=""
  for lane in "${lanes[@]}"; do
    printf '%s{"id": "%s", "slots": 1}' "$separator" "$lane"
    separator=", "
  done
  printf ']}]}\n'
} >"$resources"

# The installer's package holds files that our generators make under Wine
# (meter sets, default launchers); the install journeys install it.
echo "test: making the package's meter sets and default launchers"
if ! cmake --build "$build" --target qop_stage >"$build/stage-build.log" 2>&1; then
  tail -n 40 "$build/stage-build.log" >&2
  echo "test: the package's generated files could not be made" >&2
  exit 1
fi

# Every prefix keeps its documents inside it: tests write launchers there,
# and a link to the home folder would have them overwrite the user's own.
outside="$(
  wine_env_folders_outside
  for file in "${lane_files[@]:1}"; do (source "$file" && wine_env_folders_outside); done
)"
if [ -n "$outside" ]; then
  echo "test: these folders of the prefix lead out of it:" >&2
  echo "$outside" >&2
  exit 1
fi
home_launcher="${HOME:-/nonexistent}/qopLauncher"
stamp="$build/test-run-started"
touch "$stamp"
had_home_launcher=""
[ -e "$home_launcher" ] && had_home_launcher=1

# The tests' own locks (tests/CMakeLists.txt) keep apart those that share a
# screen or registry keys.
status=0
(cd "$build" && ctest --parallel "$parallel" --resource-spec-file "$resources" --output-on-failure --test-output-size-passed 8000000 \
  --test-output-size-failed 8000000) || status=$?

written=""
if [ -e "$home_launcher" ]; then
  if [ -z "$had_home_launcher" ]; then
    written="$home_launcher"
  else
    written="$(find "$home_launcher" -newer "$stamp" -print)"
  fi
fi
if [ -n "$written" ]; then
  echo "test: these launcher files in the home folder changed during the run" >&2
  echo "test: (written by a test, or by a program with an older prefix beside it):" >&2
  echo "$written" >&2
  status=1
fi

counts="$build/Testing/Temporary/LastTest.log"
[ -f "$counts" ] && awk -f "$root/scripts/test-counts.awk" "$counts"
exit $status
