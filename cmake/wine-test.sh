#!/usr/bin/env bash
# Runs a test program under Wine for CTest. The output goes through a file:
# Wine starts processes of its own (the desktop, services) that outlive the
# program and inherit its output, and CTest would wait for them to close it.
output="$(mktemp)"
wine "$@" >"$output" 2>&1 </dev/null
status=$?
cat "$output"
rm -f "$output"
exit $status
