# Reads CTest's log of a run (Testing/Temporary/LastTest.log) and prints each
# test program's own GoogleTest count, then the run's total on the last line.
# A program that ended without its summary (a crash, a time-out) counts as
# one failure.
function flush() {
  if (name == "") return
  if (ran) {
    line = sprintf("%d passed, %d failed", passed, failed)
    if (skipped) line = line sprintf(", %d skipped", skipped)
  } else {
    line = "ended without its summary"
    failed = 1
  }
  printf "  %-22s %s (%s)\n", name, line, seconds
  total_passed += passed; total_failed += failed; total_skipped += skipped
  name = ""
}
/^[0-9]+\/[0-9]+ Testing: / { flush(); name = $3; ran = passed = failed = skipped = 0; seconds = "?" }
/^\[==========\] [0-9]+ tests? from .* ran\./ { ran = 1 }
/^\[  PASSED  \] [0-9]+ tests?\./ { passed = $4 }
/^\[  FAILED  \] [0-9]+ tests?, listed below:/ { failed = $4 }
/^\[  SKIPPED \] [0-9]+ tests?, listed below:/ { skipped = $4 }
/^Test time = / { seconds = $4 " s" }
END {
  flush()
  line = sprintf("%d passed, %d failed", total_passed, total_failed)
  if (total_skipped) line = line sprintf(", %d skipped", total_skipped)
  print "tests: " line
}
