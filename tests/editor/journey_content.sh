#!/usr/bin/env bash
# The content journey, driven like a person with xdotool: on a device of its
# own, a tab is added in the editor with a caption and a picture from a PNG
# file; a shortcut is added whose picture comes from a program's icons (the
# icon choice shows, the program holding several) and whose actions are
# Notepad, named from the device's root as its user types it
# (\windows\notepad.exe), with "Wait the ending of execution", the built-in
# "Message box" with a text and a Control Panel applet chosen from the
# applet list. Then "Save" and "Apply". The Today screen must show the new
# tab and shortcut, and a tap on the shortcut there must make the runner
# carry out the three actions in order: Notepad first, the message only once
# Notepad has ended, the applet only once the message has been answered.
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

step "the first action: \\windows\\notepad.exe, waiting for its end"
click_rect "$(probe button "$item_form" 530)" "the item editor's Add button"
snap 4-action
choose "$action_form" 301 0 4
snap 5-kind
type_into "$action_form" 306 '\windows\notepad.exe'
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

# The order in which the runner's windows come and go, as the X server
# gives it: every top-level window of the device is a child of Wine's
# desktop window, and xev reports each one shown (MapNotify) or hidden
# (UnmapNotify) there in the server's own order. A window that shows too
# early is in that order however fast or slow the machine is, where a look
# at the screen at one moment could come before it.
start_window_log() {
  command -v xev >/dev/null && command -v xprop >/dev/null ||
    fail "xev and xprop (package x11-utils, which scripts/setup.sh installs) are needed to see the order of the windows"
  local desktop mark
  desktop="$(xdotool search --name ' - Wine desktop$' 2>/dev/null | head -n 1)"
  [ -n "$desktop" ] || fail "no window of Wine's desktop on the screen"
  stdbuf -oL xev -id "$desktop" -event substructure -event property >"$work/windows.log" 2>&1 &
  window_log_pid=$!
  # xev sees what happens once it has asked for it: a mark set on the
  # desktop window that shows in the log says it has.
  for ((mark = 1; mark <= 100; mark++)); do
    xprop -id "$desktop" -f _QOP_JOURNEY_MARK 32c -set _QOP_JOURNEY_MARK "$mark"
    grep -q '_QOP_JOURNEY_MARK' "$work/windows.log" && return 0
    sleep 0.1
  done
  fail "xev did not report the desktop window's changes"
}

# Windows shown on the desktop since the log began, one line each: its
# place in the order, and how many of those shown before it were still on
# the screen when it came.
windows_shown() {
  awk '/^(MapNotify|UnmapNotify) event/ {
         kind = $1
         getline
         for (i = 1; i < NF; i++) if ($i == "window") id = $(i + 1)
         if (kind == "MapNotify" && !(id in up)) { print ++shown, count; up[id] = 1; count++ }
         if (kind == "UnmapNotify" && (id in up)) { delete up[id]; count-- }
       }' "$work/windows.log"
}

step "a tap on the shortcut: Notepad first"
start_window_log
click_rect "$item_rect" "the new shortcut"
wine_env_wait_window "Untitled - Notepad" 60 || fail "the shortcut did not start Notepad"
step "Notepad closed: the message comes"
probe close "Untitled - Notepad" || fail "Notepad did not end when closed"
# The device's box of one answer has it on the left soft key.
ok="$(probe question qopLauncher "$message" left)" || fail "the message box did not come after Notepad ended"
click_rect "$ok" "the message box's OK"
wine_env_wait_window "$applet_name" 60 || fail "the applet \"$applet_name\" did not open after the message"
# The applet's window is the last of the three; once the log holds it, it
# holds the two before it.
for ((i = 0; i < 100; i++)); do
  [ "$(windows_shown | wc -l)" -ge 3 ] && break
  sleep 0.1
done
shown="$(windows_shown)"
kill "$window_log_pid" 2>/dev/null || true
[ "$(wc -l <<<"$shown")" -ge 3 ] || fail "the log shows fewer than three windows after the tap:
$shown"
[ "$(awk '$1 == 2 { print $2 }' <<<"$shown")" = 0 ] || fail "a window titled qopLauncher showed while Notepad still ran"
[ "$(awk '$1 == 3 { print $2 }' <<<"$shown")" = 0 ] || fail "the applet opened before the message was answered"
[ "$(wc -l <<<"$shown")" -eq 3 ] || fail "more windows than Notepad, the message and the applet showed:
$shown"
step "the applet opened last"
probe close "$applet_name" Desktop || fail "the applet and the Today screen did not end when closed"
echo "[==========] 1 test from 1 test suite ran."
echo "[  PASSED  ] 1 test."
