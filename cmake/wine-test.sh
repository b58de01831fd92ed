#!/usr/bin/env bash
# Runs a GoogleTest program under Wine for CTest. The output goes through a
# file: Wine starts processes of its own (the desktop, services) that
# outlive the program and inherit its output, and CTest would wait for them
# to close it.
output="$(mktemp)"
wine "$@" >"$output" 2>&1 </dev/null
status=$?
cat "$output"
# With its crash dialog off, Wine ends a program that crashed with status 0;
# only a program that ran to its end prints GoogleTest's summary.
if [ "$status" -eq 0 ] && ! grep -q '^\[  PASSED  \] [0-9]* test' "$output"; then
  echo "wine-test: the program ended without GoogleTest's summary (it crashed or was stopped)"
  status=1
fi
rm -f "$output"
exit $status
