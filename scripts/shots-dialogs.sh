# The pictures of the editor's content dialogs, sourced by shots.sh: each
# dialog opened in the running editor through its commands and filled in by
# taps and keys as a person would, the way qop_journey_probe finds their
# controls from inside Wine. Uses shots.sh's say, shot, tap, width, height,
# s, dpi, bin and editor.

dprobe() { wine "$bin/qop_journey_probe.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# Taps the middle of the rectangle "left top right bottom".
tap_rect() {
  local l t r b
  read -r l t r b <<<"$1"
  [ -n "$b" ] || { say "nothing to tap: $2"; return 1; }
  tap $(((l + r) / 2)) $(((t + b) / 2))
}
# Taps the control ID of the dialog of class $1.
tap_control() { tap_rect "$(dprobe control "$1" "$2")" "control $2 of $1"; }
# Types into the control, replacing its text.
type_control() {
  tap_control "$1" "$2" || return 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 15 "$3"
}
# Chooses entry $3 (0 is the first) of the $4 entries of the drop-down list
# $2 of dialog $1: a tap opens it, a tap on the entry chooses it.
choose_entry() {
  local list l t r b
  tap_control "$1" "$2" || return 1
  list="$(dprobe find '*' ComboLBox)" || { say "the drop-down list $2 of $1 did not open"; return 1; }
  read -r l t r b <<<"$(head -n 1 <<<"$list")"
  tap $(((l + r) / 2)) $((t + (b - t) * (2 * $3 + 1) / (2 * $4)))
}
soft_left() { tap "$((4 * s))" "$((height - 6 * s))"; }
soft_right() { tap "$((width - 4 * s))" "$((height - 6 * s))"; }
gone() { dprobe gone "$1" || say "the window of class $1 stayed"; }
# The file dialog: the path typed into its name box, then Enter.
pick_path() {
  dprobe control qopFileDialog 106 >/dev/null || { say "the file dialog did not open"; return 1; }
  type_control qopFileDialog 106 "$1"
  xdotool key Return
  gone qopFileDialog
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
  dprobe control qopOptionsDialog 207 >/dev/null || { say "the options dialog did not open"; return 1; }
  choose_entry qopOptionsDialog 207 "$1" "$2"
  soft_left
  gone qopOptionsDialog
}
