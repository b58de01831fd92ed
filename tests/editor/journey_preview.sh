#!/usr/bin/env bash
# The preview journey, driven like a person with xdotool: on a device of its
# own with the default launcher, the editor's first shortcut is dragged to a
# new place on its page and the second onto the next tab's caption; then
# "Save" from the "File" soft key and "Apply" from the "Plugin" soft key. The
# Today screen must then show the changed launcher exactly as a fresh start
# on the saved file draws it, and the launcher file must hold the new place
# for this (portrait) screen, the old one for landscape screens, and the
# second shortcut at the end of the next tab.
#
# The default launcher's places are known from its description: shortcuts in
# cells 48 wide from 4 x 4 on the page, under a tab strip whose tabs share
# the width. Clicks aim at the middle of those cells.
# Usage: journey_preview.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
bin="$build/bin"
work="$build/journey-preview"

source "$root/tests/journey/device.sh"
journey_device journey_preview PreviewJourney wineprefix-journey-preview
places() { wine "$bin/qop_preview_journey_probe.exe" "$pld" </dev/null 2>/dev/null | tr -d '\r'; }

journey_install
before="$(places)"
grep -q '^Programs|Notepad|4 4|4 4$' <<<"$before" || fail "the default launcher's first shortcut is not where expected:
$before"
grep -q '^Programs|Files|60 4|60 4$' <<<"$before" || fail "the default launcher's second shortcut is not where expected:
$before"

# A press at one point, a few moves, the release at another.
drag() {
  local x="$1" y="$2" to_x="$3" to_y="$4" i
  xdotool mousemove "$x" "$y" mousedown 1
  for i in 1 2 3 4; do
    xdotool mousemove $((x + (to_x - x) * i / 4)) $((y + (to_y - y) * i / 4))
    sleep 0.05
  done
  xdotool mouseup 1
}
step "starting the Today screen"
wine "$bin/qopToday.exe" </dev/null >"$work/today.log" 2>&1 &
wait_window Desktop
view="$(probe find Desktop qopLauncherTd)" || fail "the Today screen shows no launcher"
read -r view_left view_top view_right view_bottom <<<"$view"
step "the launcher's window: $view"
# The first row of shortcuts, below the strip and above the meters.
row="$view_left $((view_top + 40)) $view_right $((view_top + 100))"
settled_shot "$work/today-before.png" "$row"

step "starting the editor"
wine "$program_dir/qopLauncher.exe" </dev/null >"$work/editor.log" 2>&1 &
wait_window qopLauncher
preview="$(probe find qopLauncher qopPreview)" || fail "the editor shows no preview"
read -r left top right bottom <<<"$preview"
# The page starts below the strip (about 52 pixels at 96 dpi); the cells'
# middles lie 28 pixels into them.
notepad_x=$((left + 4 + 24))
files_x=$((left + 60 + 24))
cells_y=$((top + 80))
tab_width=$(((right - left - 8) / 3))
next_tab_x=$((left + 4 + tab_width + tab_width / 2))
strip_y=$((top + 28))

step "dragging Notepad 120 across and 100 down"
drag "$notepad_x" "$cells_y" $((notepad_x + 120)) $((cells_y + 100))
step "dragging Files onto the \"System\" tab"
drag "$files_x" "$cells_y" "$next_tab_x" "$strip_y"

step "File > Save"
saved_before="$(file_stamp "$pld_file")"
menu_item left 3 1 1
wait_file_change "$pld_file" "$saved_before" || fail "Save did not write the launcher file"
after="$(places)"
grep -q '^Programs|Notepad|4 4|124 104$' <<<"$after" ||
  fail "Notepad is not at 124 104 for portrait screens and 4 4 for landscape ones:
$after"
! grep -q '^Programs|Files|' <<<"$after" || fail "Files is still on the first tab:
$after"
last_of_system="$(grep '^System|' <<<"$after" | tail -n 1)"
[ "$last_of_system" = "System|Files|60 4|60 4" ] || fail "Files is not the last shortcut of \"System\" with its places:
$after"

# Below the first row of shortcuts the meters show live values (free memory
# and storage), which move between any two pictures, and Notepad's new place
# lies among them. So the reloaded screen and a fresh start are compared on
# the strip and the first row, where both shortcuts left their places.
top_rows="$view_left $view_top $view_right $((view_top + 100))"
apply_and_compare "$row" "first row of shortcuts" "$top_rows"
step "the Today screen shows both changes"
echo "[==========] 1 test from 1 test suite ran."
echo "[  PASSED  ] 1 test."
