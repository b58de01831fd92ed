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
# A picture of our own with soft edges, so that its opacity shows.
picture_file="$root/tests/data/png/tab-disc.png"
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
icon_choice=qopSelectIconForm

source "$root/tests/journey/dialog-steps.sh"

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
save_launcher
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
