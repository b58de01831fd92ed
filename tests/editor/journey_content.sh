#!/usr/bin/env bash
# The content journey, driven like a person with xdotool: on a device of its
# own, a tab is added in the editor with a caption and a picture from a PNG
# file; a shortcut is added whose picture comes from a program's icons (the
# icon choice shows, the program holding several) and whose actions are
# Notepad with "Wait the ending of execution", the built-in "Message box"
# with a text and a Control Panel applet chosen from the applet list. Then
# "Save" and "Apply". The Today screen must show the new tab and shortcut,
# and a tap on the shortcut there must make the runner carry out the three
# actions in order: Notepad first, the message only once Notepad has ended,
# the applet only once the message has been answered.
# Usage: journey_content.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
bin="$build/bin"
work="$build/journey-content"
picture_file="$root/../shared/testdata/pngsuite/basn6a08.png"
message="Hello from the journey"

source "$root/tests/journey/device.sh"
journey_device journey_content ContentJourney wineprefix-journey-content
[ -f "$picture_file" ] || fail "no picture $picture_file to give the tab"
preview_probe() { wine "$bin/qop_preview_journey_probe_qopLauncher.exe" "$@" </dev/null 2>>"$work/probe.log" | tr -d '\r'; }

# The editor's commands, its dialogs' window classes and their controls.
cmd_item_add=110
cmd_tab_add=114
tab_form=qopTabEditorForm
item_form=qopItemEditorForm
action_form=qopActionForm
file_dialog=qopFileDialog
icon_choice=qopSelectIconForm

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
wait_gone() { probe gone "$1" || fail "the window of class $1 did not end"; }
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
  probe control "$file_dialog" 106 >/dev/null || fail "the file dialog did not open"
  type_into "$file_dialog" 106 "$1"
  xdotool key Return
  wait_gone "$file_dialog"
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

journey_install
journey_start_today
strip="$view_left $view_top $view_right $((view_top + 30))"
settled_shot "$work/today-before.png" "$view" "$view" "$work/screen-empty.png"

journey_start_editor
menu_bar="$(probe find qopLauncher qopMenuBar)" || fail "the editor shows no soft-key bar"
menu_bar="$(head -n 1 <<<"$menu_bar")"

step "Tabs > Add: the caption \"Journey\" and the picture $(basename "$picture_file")"
click_rect "$(probe button App "$cmd_tab_add")" "the Tabs row's Add button"
type_into "$tab_form" 402 Journey
click_control "$tab_form" 404
pick_file "$(windows_path "$picture_file")"
snap 1-tab
soft_ok
wait_gone "$tab_form"

step "Shortcuts > Add: the picture from regedit.exe's icons"
click_rect "$(probe button App "$cmd_item_add")" "the Shortcuts row's Add button"
click_control "$item_form" 507
pick_file 'C:\windows\regedit.exe'
probe control "$icon_choice" 100 >/dev/null || fail "the icon choice did not show for a program of several icons"
click_rect "$(probe row "$icon_choice" 100 '#0')" "the first icon"
snap 2-icons
soft_ok
snap 3-item
wait_gone "$icon_choice"

step "the first action: Notepad, waiting for its end"
click_rect "$(probe button "$item_form" 530)" "the item editor's Add button"
snap 4-action
choose "$action_form" 301 0 4
snap 5-kind
type_into "$action_form" 306 'C:\windows\notepad.exe'
click_control "$action_form" 312
soft_ok
wait_gone "$action_form"

step "the second action: the built-in \"Message box\" with a text"
click_rect "$(probe button "$item_form" 530)" "the item editor's Add button"
choose "$action_form" 301 1 4
choose "$action_form" 304 7 8
type_into "$action_form" 309 "$message"
soft_ok
wait_gone "$action_form"

step "the third action: a Control Panel applet from the list"
click_rect "$(probe button "$item_form" 530)" "the item editor's Add button"
choose "$action_form" 301 3 4
applet_name="Game Controllers"
row="$(probe row "$action_form" 310 "$applet_name")" || fail "the applet list shows no \"$applet_name\""
click_rect "$row" "the applet row"
soft_ok
wait_gone "$action_form"
soft_ok
wait_gone "$item_form"

step "File > Save"
saved_before="$(file_stamp "$pld_file")"
menu_item left "1 2 1 1" 3 1
wait_file_change "$pld_file" "$saved_before" || fail "Save did not write the launcher file"
launcher="$(probe launcher "$pld")"
grep -q '^tab Journey|shown|1$' <<<"$launcher" || fail "the launcher file holds no tab \"Journey\" with one shortcut:
$launcher"
grep -A1 '^tab Journey' <<<"$launcher" | grep -q '^item notepad.exe$' ||
  fail "the new shortcut is not captioned after its first action:
$launcher"

step "Plugin > Apply"
menu_item right "1 2 3" 2 2
probe foreground Desktop || fail "Apply did not bring the Today screen in front"
settled_shot "$work/today-after.png" "$view" "$strip" "$work/today-before.png" "$work/menu-open.png"
[ "$(differ "$work/today-before.png" "$work/today-after.png" "$strip")" != 0 ] ||
  fail "the Today screen's tab strip did not change after Apply"
# Saved and applied, the editor closes without a question; from here on a
# window titled qopLauncher is the runner's.
probe close qopLauncher || fail "the editor did not end when closed"

# The new tab follows the active one, the first.
layout="$(preview_probe layout "$(windows_path "$program_dir")" today 1)" ||
  fail "the Today screen's launcher could not be laid out: $(tail -n 1 "$work/probe.log")"
tab_rect="$(awk -F'|' '$1 == "tab" && $2 == "Journey" { print $3; exit }' <<<"$layout")"
item_rect="$(awk -F'|' '$1 == "item" && $2 == "notepad.exe" { print $3; exit }' <<<"$layout")"
[ -n "$tab_rect" ] && [ -n "$item_rect" ] || fail "the Today screen shows no tab \"Journey\" with its shortcut:
$layout"
step "the tab at $tab_rect, the shortcut at $item_rect"
click_rect "$tab_rect" "the new tab"
settled_shot "$work/today-tab.png" "$view" "$view" "$work/today-after.png"
[ "$(differ "$work/today-after.png" "$work/today-tab.png" "$item_rect")" != 0 ] ||
  fail "the new tab's page shows nothing where its shortcut lies"

step "a tap on the shortcut: Notepad first"
click_rect "$item_rect" "the new shortcut"
wine_env_wait_window "Untitled - Notepad" 60 || fail "the shortcut did not start Notepad"
[ -z "$(xdotool search --onlyvisible --name "^qopLauncher\$" 2>/dev/null)" ] ||
  fail "a window titled qopLauncher showed while Notepad still ran"
step "Notepad closed: the message comes"
probe close "Untitled - Notepad" || fail "Notepad did not end when closed"
ok="$(probe question qopLauncher "$message" OK)" || fail "the message box did not come after Notepad ended"
xdotool search --onlyvisible --name "^$applet_name\$" >/dev/null 2>&1 &&
  fail "the applet opened before the message was answered"
click_rect "$ok" "the message box's OK"
wine_env_wait_window "$applet_name" 60 || fail "the applet \"$applet_name\" did not open after the message"
step "the applet opened last"
probe close "$applet_name" Desktop || fail "the applet and the Today screen did not end when closed"
echo "[==========] 1 test from 1 test suite ran."
echo "[  PASSED  ] 1 test."
