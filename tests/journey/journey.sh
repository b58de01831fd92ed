#!/usr/bin/env bash
# The install journey, end to end and driven like a person: qopInstall.exe
# installs the product on a device of our own, the Today screen shows the
# default launcher, the editor opens, the first tab is deleted with the
# "Tabs" row's Delete button and both questions are answered, then "Save"
# from the "File" soft key and "Apply" from the "Plugin" soft key. The Today
# screen must then show the launcher without that tab, and the launcher file
# must have lost it.
#
# Windows are found by their titles (xdotool, which sees Wine's top-level
# windows) and controls inside them by their classes (qop_journey_probe,
# which looks from inside Wine); every click is xdotool's, at a place worked
# out from the control's rectangle. Nothing waits a fixed time: each step
# waits for the window or picture it needs, with a cap.
# Usage: journey.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
bin="$build/bin"
work="$build/journey"

source "$root/tests/journey/device.sh"
source "$root/tests/journey/dialog-steps.sh"
journey_device journey InstallJourney wineprefix-journey
journey_install

# "/i" put the low-density launcher in place, dropped the high-density one
# and the meter set of the other density.
[ ! -e "$data/~qopLData" ] && [ ! -e "$data/~qopHData" ] || fail "a fresh launcher folder was left: $(ls "$data")"
[ -f "$program_dir/Meters/Led-32/Battery.mlm" ] || fail "the low-density meter set is missing"
[ -f "$program_dir/Meters/Led-32/Pictures/Battery-00.png" ] && [ -f "$program_dir/Meters/Led-32/Pictures/Storage-10.png" ] ||
  fail "the low-density meter set's pictures are missing: $(ls "$program_dir/Meters/Led-32")"
[ ! -e "$program_dir/Meters/Led-64" ] || fail "the high-density meter set was not removed"

expect_launcher() {
  local what="$1" expected="$2" seen
  seen="$(probe launcher "$pld" | grep '^tab\|missing$' || true)"
  [ "$seen" = "$expected" ] || fail "$what: the launcher file holds
$seen
instead of
$expected"
}
expect_launcher "after installing" "tab Programs|shown|7
tab System|shown|2
tab Meters|shown|4
tab Hidden|hidden|1"

journey_start_today
# The tab strip; the page below it shows meters, whose values move.
strip="$view_left $view_top $view_right $((view_top + 40))"
settled_shot "$work/today-before.png" "$strip" "$strip" "$work/screen-empty.png"

journey_start_editor
bars="$(probe find qopLauncher ToolbarWindow32)" || fail "the editor shows no tool panel"
# The lower of the panel's two rows is the "Tabs" row: Add, Delete, Edit,
# Parameters, four buttons of one width.
read -r left top right bottom <<<"$(sort -n -k2 <<<"$bars" | tail -n 1)"
step "deleting the first tab with the \"Tabs\" row's Delete button"
click $((left + (right - left) * 3 / 8)) $(((top + bottom) / 2))

# The editor asks in the device's box, Yes on its left soft key.
answer_yes() {
  local yes
  step "answering Yes to \"$1\""
  yes="$(probe question qopLauncher "$1" left)" || fail "the question \"$1\" was not asked"
  read -r x y <<<"$(centre <<<"$yes")"
  click "$x" "$y"
}
answer_yes "Delete a current tab?"
answer_yes "A current tab are contain items? Continue to delete?"

step "File > Save"
save_launcher
expect_launcher "after Save" "tab System|shown|2
tab Meters|shown|4
tab Hidden|hidden|1"

apply_and_compare "$strip" "tab strip" "$view"
step "the Today screen shows the launcher without the deleted tab"
echo "[==========] 1 test from 1 test suite ran."
echo "[  PASSED  ] 1 test."
