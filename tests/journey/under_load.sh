#!/usr/bin/env bash
# Runs a journey again and again on a small, busy machine: the journey and a
# few busy loops share the same cores, as on a device whose processor is
# taken by something else. Prints each run's result and time, then the
# passes and the mean time per run; exits non-zero when a run failed. Each
# failed run's output is kept as BUILD_DIR/under-load/NAME-N.log.
# Usage: under_load.sh BUILD_DIR JOURNEY.sh [RUNS [CORES [LOOPS]]]
#   RUNS   how many times (20); CORES  a taskset list ("0-3");
#   LOOPS  busy loops beside the journey (2 a core of CORES)
set -uo pipefail
build="$(cd "$1" && pwd)"
journey="$2"
runs="${3:-20}"
cores="${4:-0-3}"
count_cores() {
  local n=0 part
  IFS=, read -ra parts <<<"$1"
  for part in "${parts[@]}"; do
    if [[ "$part" == *-* ]]; then n=$((n + ${part#*-} - ${part%-*} + 1)); else n=$((n + 1)); fi
  done
  echo "$n"
}
loops="${5:-$((2 * $(count_cores "$cores")))}"
name="$(basename "$journey" .sh)"
logs="$build/under-load"
mkdir -p "$logs"

busy=()
stop_busy() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null; done
  busy=()
}
trap stop_busy EXIT
for _ in $(seq 1 "$loops"); do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  busy+=($!)
done

passed=0
total_ms=0
for run in $(seq 1 "$runs"); do
  log="$logs/$name-$run.log"
  started=$(date +%s%N)
  if taskset -c "$cores" bash "$journey" "$build" >"$log" 2>&1; then
    result=passed
    passed=$((passed + 1))
    rm -f "$log"
  else
    result="FAILED: $(grep -m 1 'FAILED: ' "$log" || tail -n 1 "$log") (output in $log)"
  fi
  ms=$((($(date +%s%N) - started) / 1000000))
  total_ms=$((total_ms + ms))
  printf '%s run %d: %d.%01d s %s\n' "$name" "$run" $((ms / 1000)) $((ms % 1000 / 100)) "$result"
done
mean=$((total_ms / runs))
printf '%s: %d of %d passed with %d busy loops on cores %s; %d.%01d s a run\n' \
  "$name" "$passed" "$runs" "$loops" "$cores" $((mean / 1000)) $((mean % 1000 / 100))
[ "$passed" = "$runs" ]
