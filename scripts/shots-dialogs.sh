# The pictures of the editor's content dialogs, sourced by shots.sh: each
# dialog opened in the running editor through its commands and filled in by
# taps and keys as a person would, the way qop_journey_probe finds their
# controls from inside Wine. Uses shots.sh's say, shot, tap, width, height,
# s, dpi, bin and editor.

dprobe() { wine "$bin/qop_journey_probe.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# A step that cannot go on: what it waited for, and the screen as it was.
stuck() {
  local picture
  picture="$(shot 0 "stuck-$dpi.png")"
  say "$* (the screen then: $picture)"
}
# Taps the middle of the rectangle "left top right bottom".
tap_rect() {
  local l t r b
  read -r l t r b <<<"$1"
  [ -n "$b" ] || { stuck "nothing to tap: $2 was not found on the screen"; return 1; }
  tap $(((l + r) / 2)) $(((t + b) / 2))
}
# Taps the control ID of the dialog of class $1; the probe waits a while
# for a visible window of that class with that control.
tap_control() {
  local rect
  rect="$(dprobe control "$1" "$2")" || {
    stuck "waited for control $2 of a visible window of class $1 to tap, and none came: the step before did not open that window, or left another in front"
    return 1
  }
  tap_rect "$rect" "control $2 of $1"
}
# Types into the control, replacing its text: the keys go to its end and
# take back what it held, since not every box selects all on Ctrl+A.
type_control() {
  local old
  old="$(dprobe text "$1" "$2")"
  tap_control "$1" "$2" || return 1
  xdotool key End
  [ -z "$old" ] || xdotool key --repeat "${#old}" BackSpace
  xdotool type --delay 15 "$3"
}
# Chooses entry $3 (0 is the first) of the $4 entries of the drop-down list
# $2 of dialog $1: a tap opens it, the keys pick the entry whatever height
# the list gives its rows.
choose_entry() {
  tap_control "$1" "$2" || return 1
  dprobe find '*' ComboLBox >/dev/null || { stuck "waited for the drop-down list $2 of $1 to open after a tap, and it did not"; return 1; }
  xdotool key Home
  [ "$3" -eq 0 ] || xdotool key --repeat "$3" --delay 30 Down
  xdotool key Return
}
soft_left() { tap "$((4 * s))" "$((height - 6 * s))"; }
# Scrolls the dialog of class $1 to the end of its content, as a finger
# would: taps on the lower end of its scroll bar's track page it down.
scroll_to_end() {
  local l t r b
  read -r l t r b <<<"$(dprobe control "$1" 32752)"
  [ -n "$b" ] || { stuck "the dialog $1 shows no scroll bar to scroll"; return 1; }
  for _ in 1 2 3 4 5 6; do tap $(((l + r) / 2)) $((b - (r - l) - 3)); done
}
soft_right() { tap "$((width - 4 * s))" "$((height - 6 * s))"; }
gone() { dprobe gone "$1" || say "waited for the window of class $1 to close, and it stayed"; }
# The file dialog: the path typed into its name box, then Enter. A file
# that is not there keeps the dialog open, so the path is named then.
pick_path() {
  dprobe control qopFileDialog 106 >/dev/null || { stuck "waited for the file dialog to open for $1, and it did not"; return 1; }
  type_control qopFileDialog 106 "$1"
  xdotool key Return
  dprobe gone qopFileDialog || { stuck "the file dialog stayed open after $1 was typed: is that file there?"; return 1; }
}
# The item editor's Add button, and the action dialog it opens set to kind $1.
new_action() {
  tap_rect "$(dprobe button qopItemEditorForm 530)" "the item editor's Add button"
  choose_entry qopActionForm 301 "$1" 4
}

# Pictures of every content dialog in the language now chosen, tagged $1.
# $2 is a PNG file for the tab's picture, $3 a meter file.
dialog_shots() {
  local tag="$1" picture="$2" meter="$3"
  say "the content dialogs ($tag)"
  tap_rect "$(dprobe button App 114)" "the Tabs row's Add button"
  type_control qopTabEditorForm 402 "Photos"
  tap_control qopTabEditorForm 404
  pick_path "$picture"
  shot 1200 "tabeditor-$tag-$dpi.png"
  soft_right
  gone qopTabEditorForm

  tap_rect "$(dprobe button App 110)" "the Shortcuts row's Add button"
  tap_control qopItemEditorForm 507
  pick_path 'C:\windows\regedit.exe'
  if dprobe control qopSelectIconForm 100 >/dev/null; then
    tap_rect "$(dprobe row qopSelectIconForm 100 '#0')" "the first icon"
    soft_left
    gone qopSelectIconForm
  fi

  new_action 0
  type_control qopActionForm 306 'C:\windows\notepad.exe'
  type_control qopActionForm 309 '/w'
  tap_control qopActionForm 312
  shot 1200 "action-file-$tag-$dpi.png"
  soft_left
  gone qopActionForm

  new_action 1
  choose_entry qopActionForm 304 7 8
  type_control qopActionForm 309 "Hello"
  type_control qopActionForm 314 3
  shot 1200 "action-builtin-$tag-$dpi.png"
  soft_left
  gone qopActionForm

  new_action 2
  tap_control qopActionForm 311
  xdotool key Home Down Down
  type_control qopActionForm 314 2
  shot 1200 "action-startmenu-$tag-$dpi.png"
  soft_left
  gone qopActionForm

  new_action 3
  tap_rect "$(dprobe row qopActionForm 310 "Game Controllers")" "the applet list's Game Controllers"
  shot 1200 "action-applet-$tag-$dpi.png"
  soft_left
  gone qopActionForm

  shot 1200 "itemeditor-$tag-$dpi.png"
  # A picture of 200 x 200 makes the dialog taller than the screen: it
  # scrolls, and is pictured at its end. Cancel keeps the shortcut as it was.
  type_control qopItemEditorForm 502 200
  type_control qopItemEditorForm 505 200
  scroll_to_end qopItemEditorForm
  shot 1200 "itemeditor-200-$tag-$dpi.png"
  soft_right
  gone qopItemEditorForm

  tap_rect "$(dprobe button App 110)" "the Shortcuts row's Add button"
  tap_control qopItemEditorForm 507
  pick_path "$meter"
  shot 1200 "itemeditor-meter-$tag-$dpi.png"
  soft_right
  gone qopItemEditorForm
}

# The editor's language chosen in its options dialog: entry $1 of the $2
# entries of its list.
choose_language() {
  file_menu 3
  dprobe control qopOptionsDialog 207 >/dev/null || { stuck "waited for the options dialog to open from the File menu, and it did not"; return 1; }
  choose_entry qopOptionsDialog 207 "$1" "$2"
  soft_left
  gone qopOptionsDialog
}

# Opens the editor's "Plugin" menu with its right soft key and picks the
# item `$1` places down (Soft-keys is 1, Install 2, Apply 3).
plugin_menu() {
  tap "$((width - 4 * s))" "$((height - 6 * s))"
  sleep 0.7
  for _ in $(seq 1 "$1"); do xdotool key Down; done
  xdotool key Return
}
# Picks the colour named $2 in the open list of the colour list tapped
# at the rectangle $1, named $3 when it is missing.
choose_colour() {
  tap_rect "$1" "${3:-a colour list}" || return 1
  pick_colour "$2"
}
# Taps the colour named $1 in the open colour list and waits until the list
# has closed and given the dialog back its taps.
pick_colour() {
  tap_rect "$(dprobe row qopColourDropDown 100 "$1")" "the colour $1"
  gone qopColourDropDown
  sleep 0.3
}
# A fill row $2 of dialog $1: colour $3, and a transparency of $4 pages of
# the track bar from opaque (a page is a fifth of the range).
# A fill row's colour list and track bar are windows of the dialog itself,
# with the IDs 10 x the row's + 2 and + 3.
set_fill() {
  choose_colour "$(dprobe control "$1" "$(($2 * 10 + 2))")" "$3"
  tap_rect "$(dprobe control "$1" "$(($2 * 10 + 3))")" "the track bar of fill row $2"
  xdotool key Home
  for _ in $(seq 1 "$4"); do xdotool key Next; done
}

# One parameters dialog, opened by the tool panel's button $3 and found by
# its class $2 and its stroke box $4 (the angle box is $4 + 3, the frame's
# colour list $4 + 6, the fill rows $4 + 7 and $4 + 8), pictured as
# "$1-TAG", "$1-colours-TAG" (the first fill row's list open) and
# "$1-font-TAG". With $7 = change: stroke $8, angle $9, frame colour
# ${10}, fills ${11} and ${12} (colour:pages of transparency), a font of
# ${13} pixels (at 96 dpi) with the style box ${14} ticked; then confirmed.
# $5 is the font button, $6 the colour picked in the open list.
params_dialog() {
  local name="$1" form="$2" button="$3" stroke="$4" font="$5" picked="$6" change="${7:-}"
  tap_rect "$(dprobe button App "$button")" "the Parameters button $button"
  dprobe control "$form" "$stroke" >/dev/null || { stuck "waited for the dialog $form to open from the tool panel's button $button, and it did not"; return 1; }
  # With a change the dialog and its open list look as in the language's
  # own pictures until the change: only the font and the whole change are
  # pictured then.
  [ "$change" = change ] || shot 1200 "$name-$tag-$dpi.png"
  tap_rect "$(dprobe control "$form" "$(((stroke + 7) * 10 + 2))")" "the first fill's colour list"
  [ "$change" = change ] || shot 1200 "$name-colours-$tag-$dpi.png"
  pick_colour "$picked"
  if [ "$change" = change ]; then
    type_control "$form" "$stroke" "$8"
    type_control "$form" "$((stroke + 3))" "$9"
    choose_colour "$(dprobe control "$form" "$((stroke + 6))")" "${10}" "the frame's colour list (control $((stroke + 6)) of $form)"
    set_fill "$form" "$((stroke + 7))" "${11%%:*}" "${11##*:}"
    set_fill "$form" "$((stroke + 8))" "${12%%:*}" "${12##*:}"
  fi
  tap_rect "$(dprobe part "$form" "$font" 1)" "the font button"
  dprobe control qopFontDialog 1004 >/dev/null || { stuck "waited for the font dialog to open from the font button, and it did not"; return 1; }
  if [ "$change" = change ]; then
    # The sample shows the new size and style.
    type_control qopFontDialog 1004 "$((${13} * s))"
    tap_control qopFontDialog "${14}"
    shot 1200 "$name-font-$tag-$dpi.png"
    soft_left
  else
    shot 1200 "$name-font-$tag-$dpi.png"
    soft_right
  fi
  gone qopFontDialog
  if [ "$change" = change ]; then
    shot 1200 "$name-changed-$tag-$dpi.png"
    soft_left
  else
    soft_right
  fi
  gone "$form"
}

# The two parameters dialogs in the language now chosen, tagged $1, each
# also with a colour list open and with the font dialog open from its font
# button. With $2 = change, the frames, fills, transparencies and fonts are
# changed and confirmed (italic tab captions, bold shortcut captions), and
# the Today screen is pictured after Save and Apply; otherwise each dialog
# is cancelled.
params_shots() {
  local tag="$1" change="${2:-}"
  say "the parameters dialogs ($tag)"
  params_dialog params qopParamsForm 117 602 638 Teal "$change" 2 9 Yellow Maroon:3 Teal:1 14 1012
  params_dialog itemparams qopItemParamsForm 113 702 712 Black "$change" 1 6 Aqua Navy:2 Yellow:1 12 1011
  [ "$change" = change ] || return 0
  # Saved and applied: the Today screen shows the launcher as chosen.
  file_menu 4
  sleep 1
  plugin_menu 3
  sleep 2
  shot 1500 "today-params-$dpi.png"
}

# The meter editor in the language now chosen, tagged $1: the battery meter
# of the screen's set opened, without and with the power overlay on the
# previews, then the storage meter measuring the device's card.
meter_shots() {
  local tag="$1" set="Led-32"
  [ "$dpi" -ge 192 ] && set="Led-64"
  local meters='C:\Program Files\qopLauncher\Meters\'"$set"
  say "the meter editor ($tag)"
  file_menu 5
  dprobe control qopMeterEditorForm 609 >/dev/null || { stuck "waited for the meter editor to open from the File menu, and it did not"; return 1; }
  # Menu: Clear, Open..., Save...
  meter_menu 2
  pick_path "$meters\\Battery.mlm"
  shot 1200 "meter-battery-$tag-$dpi.png"
  tap_rect "$(dprobe button qopMeterEditorForm 642)" "the overlay button"
  shot 1200 "meter-battery-overlay-$tag-$dpi.png"
  meter_menu 2
  pick_path "$meters\\Storage.mlm"
  # The kinds: Battery, Backup battery, Memory, then the card.
  choose_entry qopMeterEditorForm 609 3 4
  shot 1200 "meter-card-$tag-$dpi.png"
  # A meter of 200 x 200: the dialog scrolls, pictured at its end.
  type_control qopMeterEditorForm 603 200
  type_control qopMeterEditorForm 606 200
  scroll_to_end qopMeterEditorForm
  shot 1200 "meter-200-$tag-$dpi.png"
  soft_right
  gone qopMeterEditorForm
}
# The meter editor's menu on its left soft key: the item `$1` places down.
meter_menu() {
  soft_left
  sleep 0.7
  for _ in $(seq 1 "$1"); do xdotool key Down; done
  xdotool key Return
}
