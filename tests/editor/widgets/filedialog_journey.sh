#!/usr/bin/env bash
# The file dialog journey, clicked like a person with xdotool: the dialog
# opens in a folder of 2,000 files in icon view; the View menu switches to
# the detail view, the Sort menu orders by size, the "Files type" menu picks
# the ".qb" files; the up-level button walks to the drive root and a double
# tap on the folder just left walks back; a double tap on a file picks it.
#
# qopFileDialogDemo opens the dialog and reports, from inside Wine, where
# its buttons and first rows are, what it lists and when a menu is open;
# every click is xdotool's at those places. Each step waits for the report
# it needs among the lines written since the step began, with a cap, never a
# fixed time.
# Usage: filedialog_journey.sh BUILD_DIR
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="$(cd "$1" && pwd)"
bin="$build/bin"
# What the journeys share (journey_registry); this journey keeps its own
# report of a failure and its own steps.
source "$root/tests/journey/device.sh"

fail() {
  echo "filedialog journey: FAILED: $*" >&2
  [ -f "${log:-}" ] && tail -n 30 "$log" >&2
  echo "[==========] 1 test from 1 test suite ran."
  echo "[  FAILED  ] 1 test, listed below:"
  echo "[  FAILED  ] FileDialogJourney"
  exit 1
}
# The number of report lines before a step: its waits look only after them.
mark=0
mark_log() { mark=$(wc -l <"$log"); }
step() {
  echo "filedialog journey: $*"
  mark_log
}

command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup.sh installs it)"

# A device of its own, so that no other program's window takes the clicks:
# a 240x320 screen at 96 dpi and a prefix beside the tests'.
source "$root/scripts/wine-env.sh" "$build"
unset DISPLAY
export WINEPREFIX="$build/wineprefix-filedialog"
wine_env_display 240x320 || fail "no screen"
wine_env_create_prefix
journey_registry 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD 96 || fail "the screen's density could not be set"
demo=""
folder="$WINEPREFIX/drive_c/qop-journey"
log="$build/filedialog-journey.log"
finish() {
  [ -n "$demo" ] && kill "$demo" 2>/dev/null
  rm -rf "$folder"
  wine_env_stop
}
trap finish EXIT
rm -rf "$folder"
: >"$log"

# Whether a line written since the mark matches the pattern.
reported() { tail -n "+$((mark + 1))" "$log" | grep -q -- "$1"; }
# Waits up to 60 s for a line matching the pattern among those the demo
# wrote since the mark.
wait_for() {
  for _ in $(seq 1 600); do
    reported "$1" && return 0
    kill -0 "$demo" 2>/dev/null || { reported "$1" && return 0; fail "the dialog ended while waiting for: $1"; }
    sleep 0.1
  done
  fail "no report matching: $1"
}
# "X Y" of the last report of a button, a soft key or a row.
place_of() { grep -- "$1" "$log" | tail -n 1 | awk '{ print $(NF-1), $NF }' | sed 's/ selected//'; }
row_place() { grep -- "^ROW [0-9]* $1 " "$log" | tail -n 1 | awk '{ print $4, $5 }'; }
click() { xdotool mousemove --sync $1 click 1; }
double_click() { xdotool mousemove --sync $1 click --repeat 2 --delay 60 1; }
# Opens a tool-bar button's menu and, once it is on the screen, takes its
# item number $2 with the keys; what follows is looked for after that.
choose_from_menu() {
  mark_log
  click "$(place_of "^BUTTON $1 ")"
  wait_for '^MENU open$'
  mark_log
  local keys=()
  for _ in $(seq 1 "$2"); do keys+=(Down); done
  xdotool key --delay 50 "${keys[@]}" Return
}

step "opening the dialog on 2,000 files in icon view"
(cd "$bin" && exec wine qopFileDialogDemo.exe --fill 2000 --view 0 'C:\qop-journey' >>"$log" 2>/dev/null) &
demo=$!
wait_for '^STATE view=0 count=2000 '
wait_for '^KEY cancel '

step "View menu: detail"
choose_from_menu view 4
wait_for '^STATE view=1 count=2000 '

step "Sort menu: size (the 1-byte files first, then the 2-byte ones)"
choose_from_menu sort 2
wait_for '^ROW 2 file0973.qa '

step "Files type menu: QB"
choose_from_menu type 3
wait_for '^STATE view=1 count=500 '
wait_for '^ROW 2 file0892.qb '

step "up a level"
click "$(place_of '^BUTTON up ')"
wait_for '^STATE view=1 count=[0-9]* folder=C:\\$'
wait_for '^ROW [0-9]* qop-journey .* selected$'

step "and back into the folder"
double_click "$(row_place qop-journey)"
wait_for '^STATE view=1 count=500 folder=C:\\qop-journey\\$'
wait_for '^ROW 2 file0892.qb '

step "picking file0892.qb"
double_click "$(row_place file0892.qb)"
wait_for '^PICKED '
grep -q '^PICKED C:\\qop-journey\\file0892.qb' "$log" || fail "picked: $(grep '^PICKED' "$log")"

echo "[==========] 1 test from 1 test suite ran."
echo "[  PASSED  ] 1 test."
