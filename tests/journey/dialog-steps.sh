# The steps a person takes in the editor's dialogs, sourced by the
# journeys after device.sh: taps on controls found by ID, typing into boxes,
# the soft key "Ok", the file dialog and drop-down lists, and pictures of
# the screen when a step fails (and at named moments with
# QOP_JOURNEY_SNAPS set). The caller sets work and, for soft_ok, menu_bar.

# A failure in a dialog keeps a picture of the screen as it was.
fail_on_screen() {
  wine "$bin/qopScreenshot.exe" 0 "$(windows_path "$work/failed.png")" </dev/null >/dev/null 2>&1 || true
  fail "$* (the screen: $work/failed.png)"
}
# With QOP_JOURNEY_SNAPS set, a picture of the screen at each named moment.
snap() {
  [ -n "${QOP_JOURNEY_SNAPS:-}" ] || return 0
  sleep 0.5
  wine "$bin/qopScreenshot.exe" 0 "$(windows_path "$work/snap-$1.png")" </dev/null >/dev/null 2>&1 || true
}
# Clicks the middle of the rectangle the probe printed.
click_rect() {
  local x y
  read -r x y <<<"$(centre <<<"$1")"
  [ -n "$y" ] || fail "nothing to click: $2"
  click "$x" "$y"
}
# Clicks the control ID of the visible dialog of class $1.
click_control() {
  local rect
  rect="$(probe control "$1" "$2")" || fail_on_screen "no control $2 in a window of class $1"
  click_rect "$rect" "control $2 of $1"
}
# Waits until the dialog of class $1 has ended.
wait_gone() { probe gone "$1" || fail_on_screen "the window of class $1 did not end"; }
# Types into the control ID of the dialog of class $1, replacing its text.
type_into() {
  click_control "$1" "$2"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$3"
}
# The soft key "Ok" of a full-screen dialog: the left half of the bar at
# the bottom of the screen, where every dialog has its soft keys.
soft_ok() {
  read -r left top right bottom <<<"$menu_bar"
  click $((left + (right - left) / 4)) $(((top + bottom) / 2))
}
# In the file dialog: the full path typed into the name box, then Enter.
pick_file() {
  probe control qopFileDialog 106 >/dev/null || fail_on_screen "waited for the file dialog to open for $1, and it did not"
  type_into qopFileDialog 106 "$1"
  xdotool key Return
  probe gone qopFileDialog || fail_on_screen "the file dialog stayed open after $1 was typed: is that file there?"
}
# Chooses entry $3 (0 is the first) of the $4 entries of the drop-down list
# $2 of dialog $1: a tap opens it, a tap on the entry in the open list
# chooses it.
choose() {
  local list left top right bottom
  click_control "$1" "$2"
  list="$(probe find '*' ComboLBox)" || fail_on_screen "the drop-down list $2 of $1 did not open"
  read -r left top right bottom <<<"$(head -n 1 <<<"$list")"
  snap "choose-$2"
  click $(((left + right) / 2)) $((top + (bottom - top) * (2 * $3 + 1) / (2 * $4)))
}
# The soft key "Cancel" (or "Close") of a full-screen dialog: the right half
# of the bar.
soft_cancel() {
  read -r left top right bottom <<<"$menu_bar"
  click $((right - (right - left) / 4)) $(((top + bottom) / 2))
}
# Picks the colour named $2 in the open list of the colour list $1 (a
# rectangle the probe printed).
choose_colour() {
  click_rect "$1" "a colour list"
  click_rect "$(probe row qopColourDropDown 100 "$2")" "the colour $2 in the open list"
  wait_gone qopColourDropDown
}
# File > Save from the left soft key's menu, waiting until the launcher file
# $pld_file has been written anew.
save_launcher() {
  local before
  before="$(file_stamp "$pld_file")"
  # File: Exit | About, Options | Save | Meters editor
  menu_item left "1 2 1 1" 3 1
  wait_file_change "$pld_file" "$before" || fail "Save did not write the launcher file"
}
