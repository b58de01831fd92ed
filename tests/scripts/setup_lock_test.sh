#!/usr/bin/env bash
# The setup waits while another package install holds apt's locks, and
# gives up with a clear message only after its time. apt-get, dpkg-query and
# sudo are stand-ins on PATH: the first reports every package missing, the
# second refuses with apt's own lock message as often as a test says.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"

cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
echo "deinstall ok config-files"
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
# Refuses the first $LOCKED_CALLS calls of each step (all when "always")
# with the message apt gives while another install runs, or with
# $OTHER_ERROR at once.
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
count=$(($(cat "$CALLS" 2>/dev/null || echo 0) + 1))
echo "$count" >"$CALLS"
step=$(($(cat "$CALLS.$1" 2>/dev/null || echo 0) + 1))
echo "$step" >"$CALLS.$1"
echo "$*" >>"$CALLS.log"
if [ -n "${OTHER_ERROR:-}" ]; then echo "$OTHER_ERROR" >&2; exit 100; fi
if [ "$LOCKED_CALLS" = always ] || [ "$step" -le "$LOCKED_CALLS" ]; then
  case "$1" in
    update) echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2 ;;
    *) echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2 ;;
  esac
  exit 100
fi
exit 0
STUB
chmod +x "$work/bin/"*

# Each case is one test: failed when any of its checks fails.
failed_cases=()
fail() {
  echo "FAILED: $*" >&2
  case " ${failed_cases[*]} " in
    *" ${case_name} "*) ;;
    *) failed_cases+=("$case_name") ;;
  esac
}
cases=0

# Usage: run_setup CASE LOCKED_CALLS WAIT [OTHER_ERROR]; sets status, output.
run_setup() {
  case_name="$1"
  cases=$((cases + 1))
  rm -f "$work/calls"*
  status=0
  output="$(PATH="$work/bin:$PATH" CALLS="$work/calls" LOCKED_CALLS="$2" OTHER_ERROR="${4:-}" \
    QOP_SETUP_LOCK_WAIT="$3" QOP_SETUP_LOCK_POLL=0.05 bash "$root/scripts/setup.sh" 2>&1)" || status=$?
}

# The lists' lock and then the install's lock held for a while: the setup
# says once that it waits, and installs when they are free.
run_setup HeldAWhile 3 30
[ $status -eq 0 ] || fail "held a while: exit $status: $output"
[ "$(grep -c "setup: waiting for another package install to finish" <<<"$output")" -eq 2 ] ||
  fail "held a while: the waiting message once per step: $output"
grep -q "^install -y" "$work/calls.log" || fail "held a while: nothing installed: $(cat "$work/calls.log")"
[ "$(cat "$work/calls")" -eq 8 ] || fail "held a while: apt-get called $(cat "$work/calls") times, not 3 refused + 1 for each step"

# Held for good: the setup ends after its time with apt's message and its own.
run_setup HeldForGood always 1
[ $status -ne 0 ] || fail "held for good: the setup succeeded"
grep -q "Could not get lock" <<<"$output" || fail "held for good: apt's message is not shown: $output"
grep -q "another package install kept apt's lock for 1 s" <<<"$output" ||
  fail "held for good: no message of its own: $output"
grep -q "^install" "$work/calls.log" && fail "held for good: it went on to install"

# Any other failure ends the setup at once, without waiting.
run_setup OtherError 0 30 "E: Unable to locate package wine64"
[ $status -ne 0 ] || fail "other error: the setup succeeded"
grep -q "waiting" <<<"$output" && fail "other error: it waited: $output"
grep -q "Unable to locate package wine64" <<<"$output" || fail "other error: apt's message is not shown: $output"
[ "$(cat "$work/calls")" -eq 1 ] || fail "other error: apt-get called $(cat "$work/calls") times"

echo "[==========] $cases tests from 1 test suite ran."
echo "[  PASSED  ] $((cases - ${#failed_cases[@]})) tests."
if [ ${#failed_cases[@]} -ne 0 ]; then
  echo "[  FAILED  ] ${#failed_cases[@]} tests, listed below:"
  for name in "${failed_cases[@]}"; do echo "[  FAILED  ] SetupLock.$name"; done
  exit 1
fi
