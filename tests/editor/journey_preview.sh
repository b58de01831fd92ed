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
# Clicks aim at the middle of the tab and the shortcuts where the editor's
# preview shows them: the probe lays the launcher out with the launcher
# library, as the editor does, and places it where the real preview lies.
# Usage: journey_preview.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
bin="$build/bin"
work="$build/journey-preview"

source "$root/tests/journey/device.sh"
journey_device journey_preview PreviewJourney wineprefix-journey-preview
preview_probe() { wine "$bin/qop_preview_journey_probe_qopLauncher.exe" "$@" </dev/null 2>>"$work/probe.log" | tr -d '\r'; }
places() { preview_probe places "$pld"; }

journey_install
before="$(places)" || fail "the launcher file's places could not be read"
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
journey_start_today
step "the launcher's window: $view"
# The first row of shortcuts, below the strip and above the meters.
row="$view_left $((view_top + 40)) $view_right $((view_top + 100))"
settled_shot "$work/today-before.png" "$row" "$row" "$work/screen-empty.png"

journey_start_editor
probe find qopLauncher qopPreview >/dev/null || fail "the editor shows no preview"
layout="$(preview_probe layout "$(windows_path "$program_dir")")" ||
  fail "the editor's preview could not be laid out: $(tail -n 1 "$work/probe.log")"
# The middle of the rectangle of the layout's line KIND|CAPTION|RECT, as "x y".
middle_of() {
  awk -F'|' -v kind="$1" -v caption="$2" '$1 == kind && $2 == caption { print $3; exit }' <<<"$layout" | centre
}
read -r notepad_x notepad_y <<<"$(middle_of item Notepad)"
read -r files_x files_y <<<"$(middle_of item Files)"
read -r system_x system_y <<<"$(middle_of tab System)"
[ -n "$notepad_y" ] && [ -n "$files_y" ] && [ -n "$system_y" ] ||
  fail "the preview shows no Notepad, Files or \"System\" tab where expected:
$layout"

step "the preview shows Notepad at $notepad_x $notepad_y, Files at $files_x $files_y, \"System\" at $system_x $system_y"
step "dragging Notepad 120 across and 100 down"
drag "$notepad_x" "$notepad_y" $((notepad_x + 120)) $((notepad_y + 100))
step "dragging Files onto the \"System\" tab"
drag "$files_x" "$files_y" "$system_x" "$system_y"

step "File > Save"
saved_before="$(file_stamp "$pld_file")"
menu_item left "1 2 1 1" 3 1
wait_file_change "$pld_file" "$saved_before" || fail "Save did not write the launcher file"
after="$(places)" || fail "the saved launcher file's places could not be read"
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
