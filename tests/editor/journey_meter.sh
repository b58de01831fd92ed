#!/usr/bin/env bash
# The meter journey, driven like a person with xdotool: on a device of its
# own, a memory meter is designed in the editor's meter editor from the
# level pictures shipped beside the meter sets, with its text in percent in
# a colour of its own, and saved under a name typed without extension. It
# is then given to a new shortcut in the item editor; "Save" and "Apply".
# The Today screen must show the meter: its picture where the shortcut lies
# and its text in the chosen colour on it.
# Usage: journey_meter.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
bin="$build/bin"
work="$build/journey-meter"

source "$root/tests/journey/device.sh"
journey_device journey_meter MeterJourney wineprefix-journey-meter
source "$root/tests/journey/dialog-steps.sh"
preview_probe() { wine "$bin/qop_preview_journey_probe_qopLauncher.exe" "$@" </dev/null 2>>"$work/probe.log" | tr -d '\r'; }

# The editor's commands, its dialogs' window classes and their controls.
cmd_item_add=110
meter_form=qopMeterEditorForm
item_form=qopItemEditorForm
meter_cmd_add=640
# The text's colour: Fuchsia, which no level picture holds.
text_colour=FF00FF

journey_install
pictures="$program_dir/Meters/Led-32/Pictures"
[ -f "$pictures/Memory-00.png" ] || fail "no level pictures were installed beside the meter set: $(ls "$program_dir/Meters/Led-32")"
journey_start_today
settled_shot "$work/today-before.png" "$view" "$view" "$work/screen-empty.png"

journey_start_editor
menu_bar="$(probe find qopLauncher qopMenuBar)" || fail "the editor shows no soft-key bar"
menu_bar="$(head -n 1 <<<"$menu_bar")"

step "File > Meters editor..."
# File: Exit | About, Options | Save | Meters editor
menu_item left "1 2 1 1" 4 1
probe control "$meter_form" 609 >/dev/null || fail_on_screen "the meter editor did not open"

# Chooses entry $2 of the $3 entries of the meter editor's list $1 and
# waits until the list has closed and the box shows $4.
choose_in_meter_editor() {
  local shown=""
  choose "$meter_form" "$1" "$2" "$3"
  wait_gone ComboLBox
  for _ in $(seq 1 80); do
    shown="$(probe text "$meter_form" "$1")"
    [ "$shown" = "$4" ] && return 0
    sleep 0.25
  done
  fail_on_screen "the meter editor's list $1 shows \"$shown\" where \"$4\" was chosen"
}

step "the kind \"Memory\", the text in percent"
# The kind list: the three fixed kinds, the device having no storage card.
choose_in_meter_editor 609 2 3 Memory
choose_in_meter_editor 612 2 3 Percent

step "four level pictures from $(windows_path "$pictures")"
for level in 00 03 06 09; do
  click_rect "$(probe button "$meter_form" "$meter_cmd_add")" "the meter editor's Add button"
  pick_file "$(windows_path "$pictures/Memory-$level.png")"
done
snap 1-pictures

step "the font: bold, in Fuchsia"
click_rect "$(probe part "$meter_form" 628 1)" "the meter editor's font button"
probe control qopFontDialog 1004 >/dev/null || fail_on_screen "the font dialog did not open"
click_control qopFontDialog 1011
choose_colour "$(probe control qopFontDialog 1007)" Fuchsia
snap 2-font
soft_ok
wait_gone qopFontDialog
snap 3-designed

step "Menu > Save... as JourneyMemory, typed without extension"
meter_file="$data/JourneyMemory.mlm"
meter_before="$(file_stamp "$meter_file")"
# Menu: Clear, Open..., Save...
menu_item left "3" 1 3
pick_file "$(windows_path "$data")\\JourneyMemory"
# The meter file is written whole under another name and then takes its own.
wait_file_change "$meter_file" "$meter_before" || fail_on_screen "Save... wrote no $meter_file: $(ls "$data")"
# Its section begins with tag 0 = 201, then tag 20 the flags (4: the text
# in percent, left-aligned) and tag 18 the kind (2: memory); it ends with
# the four pictures' count and the magic number 0x19121972.
head_fields="$(od -An -tu1 -j4 -N6 "$meter_file" | xargs)"
[ "$head_fields" = "0 201 20 4 18 2" ] ||
  fail "the saved meter is not a memory meter in percent: its first fields are $head_fields, not 0 201 20 4 18 2"
tail_bytes="$(tail -c 5 "$meter_file" | od -An -tu1 | xargs)"
[ "$tail_bytes" = "4 114 25 18 25" ] ||
  fail "the saved meter does not end with its 4 pictures and the magic number: $tail_bytes"
soft_cancel
wait_gone "$meter_form"

step "Shortcuts > Add with the meter"
click_rect "$(probe button App "$cmd_item_add")" "the Shortcuts row's Add button"
click_control "$item_form" 507
pick_file "$(windows_path "$meter_file")"
snap 4-item
soft_ok
wait_gone "$item_form"

step "File > Save"
save_launcher

step "Plugin > Apply"
menu_item right "1 2 3" 2 2
probe foreground Desktop || fail "Apply did not bring the Today screen in front"
settled_shot "$work/today-after.png" "$view" "$view" "$work/today-before.png" "$work/menu-open.png"
probe close qopLauncher || fail "the editor did not end when closed"

# The new shortcut went to the active tab, the first.
layout="$(preview_probe layout "$(windows_path "$program_dir")" today 0)" ||
  fail "the Today screen's launcher could not be laid out: $(tail -n 1 "$work/probe.log")"
item_rect="$(awk -F'|' '$1 == "item" && $2 ~ /JourneyMemory/ { print $3; exit }' <<<"$layout")"
[ -n "$item_rect" ] || fail "the Today screen's first tab shows no meter JourneyMemory:
$layout"
step "the meter at $item_rect"
[ "$(differ "$work/today-before.png" "$work/today-after.png" "$item_rect")" != 0 ] ||
  fail "the Today screen shows nothing new where the meter lies"
read -r left top right bottom <<<"$item_rect"
text_pixels="$(probe colour "$(windows_path "$work/today-after.png")" "$left" "$top" "$right" "$bottom" "$text_colour")" ||
  fail "the Today screen's picture could not be read"
[ "$text_pixels" -gt 0 ] || fail "the meter shows no text in its colour (#$text_colour) at $item_rect ($work/today-after.png)"
step "the meter's text: $text_pixels pixels in its colour"
probe close Desktop || fail "the Today screen did not end when closed"
echo "[==========] 1 test from 1 test suite ran."
echo "[  PASSED  ] 1 test."
