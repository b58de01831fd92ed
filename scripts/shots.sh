#!/usr/bin/env bash
# Pictures of every screen made so far, at 240x320 / 96 dpi and at
# 480x640 / 192 dpi: the Today screen, the editor, the editor with a
# shortcut selected and its drag outline on the grid, the options dialog,
# the About box and the picture import's icon choice (the picture tool
# reading a system library of many icons); the content dialogs opened by
# the editor's commands in English and German: the tab editor with a
# picture, the action dialog for each kind (the Start Menu tree and the
# applet list filled), the item editor with those four actions and in meter
# mode, the item editor and the meter editor at a size of 200 scrolled to
# their ends; then the editor's widgets in English and German: the file dialog
# opening a folder (a meter's level pictures among its files) in each of
# its four views and saving in the detail view, the font dialog with its
# second colour list, and a fill row's colour list opened. The real programs run in
# a device prefix of this script's own, installed with qopInstall.exe, on a
# screen of their own, and are driven with xdotool as a person would: taps
# and the menu keys. Last, index.html in the folder shows every picture by
# screen, language and density, with a line of what each shows.
# Usage: scripts/shots.sh [FOLDER]   (default: shots in the build folder)
#   (BUILD_DIR in the environment picks another build folder; default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
case "${1:-}" in
  -h | --help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  -*) echo "shots: unknown option $1" >&2; exit 2 ;;
esac
say() { echo "shots: $*" >&2; }

# The programs the pictures need: the whole build the first time, those
# alone afterwards.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" --parallel "$(nproc)" --target qopLauncher qopApplets qopLauncherTd qopExec qopSetup qopInstall \
    qopToday qopScreenshot aygshell ctlpnl qop_languages qopFileDialogDemo qopColourFontShow qopPicture qopMakeLinks qop_journey_probe \
    >"$build/shots-build.log" 2>&1 || {
    say "building failed; the end of $build/shots-build.log:"
    tail -n 40 "$build/shots-build.log" >&2
    exit 1
  }
else
  bash "$root/scripts/build.sh" "$build" >&2
fi
build="$(cd "$build" && pwd)"
bin="$build/bin"
folder="${1:-$build/shots}"
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
stage_log="$build/stage-build.log"
if ! cmake --build "$build" --target qop_stage >"$stage_log" 2>&1; then
  say "making the package's generated files failed; the end of $stage_log:"
  tail -n 40 "$stage_log" >&2
  exit 1
fi

source "$root/scripts/wine-env.sh" "$build"
source "$root/scripts/shots-dialogs.sh"
# The tab's picture in the content dialogs' pictures: one of our own with
# soft edges, so that its opacity shows.
tab_picture="$root/tests/data/png/tab-disc.png"
[ -f "$tab_picture" ] || { say "the tab's picture $tab_picture is missing"; exit 1; }
export WINEPREFIX="$build/wineprefix-shots"
# Every picture is made on a screen of exactly the device's size, which
# is the script's own.
trap wine_env_stop EXIT

reg() { wine reg add "$@" /f </dev/null >/dev/null 2>&1; }
shot() { wine "$bin/qopScreenshot.exe" "$1" "$(winepath -w "$folder/$2")" </dev/null >/dev/null 2>&1; echo "$folder/$2"; }

# Waits until a visible window has this title.
wait_window() { wine_env_wait_window "$1" 40 || { say "no window \"$1\" appeared"; return 1; }; }

# The number of visible windows with this title.
count_windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

# Waits until the number of visible windows titled "qopLauncher" is $1.
wait_count() {
  for _ in $(seq 1 80); do
    [ "$(count_windows qopLauncher)" -eq "$1" ] && return 0
    sleep 0.25
  done
  say "expected $1 windows titled qopLauncher, found $(count_windows qopLauncher)"
  return 1
}

# Two taps of a person are two taps: a tap near the last one, within the
# system's double-tap rectangle (at any density's reach) and time, waits
# until that time is over, since the editor drops the second half of a
# double tap that closed a dialog (the pictures tap a dialog's Ok and then
# the soft key beneath faster than any hand).
tap_last_x=-1000
tap_last_y=-1000
tap_last_ms=0
tap() {
  local now wait tap_ms tap_width tap_height
  [ -n "${double_tap:-}" ] || double_tap="$(dprobe double-tap)"
  read -r tap_ms tap_width tap_height <<<"${double_tap:-500 4 4}"
  now="$(date +%s%3N)"
  if (($1 - tap_last_x <= 2 * tap_width && tap_last_x - $1 <= 2 * tap_width &&
    $2 - tap_last_y <= 2 * tap_height && tap_last_y - $2 <= 2 * tap_height)); then
    wait=$((tap_last_ms + tap_ms + 50 - now))
    ((wait <= 0)) || sleep "$((wait / 1000)).$(printf '%03d' $((wait % 1000)))"
  fi
  xdotool mousemove "$1" "$2" click 1
  tap_last_x="$1"
  tap_last_y="$2"
  tap_last_ms="$(date +%s%3N)"
}

# Opens the editor's "File" menu with its soft key and picks the item
# `$1` places down (Exit is 1, About 2, Options 3; separators are skipped).
file_menu() {
  tap "$((4 * s))" "$((height - 6 * s))"
  sleep 0.7
  for _ in $(seq 1 "$1"); do xdotool key Down; done
  xdotool key Return
}

install_device() {
  wine_env_create_prefix
  # The pictures show the launcher a new user finds: what an earlier run
  # saved on this device goes first.
  rm -rf "$WINEPREFIX"/drive_c/users/*/Documents/qopLauncher "$WINEPREFIX/drive_c/Program Files/qopLauncher"
  reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
  reg 'HKCU\Software\Wine\AppDefaults\qopToday.exe' /v Version /t REG_SZ /d winxp
  reg 'HKCU\Software\qopLauncher\Emulator\Power' /v ACLineStatus /t REG_DWORD /d 1
  reg 'HKCU\Software\qopLauncher\Emulator\Power' /v BatteryLifePercent /t REG_DWORD /d 80
  reg 'HKCU\Software\qopLauncher\Emulator\Power' /v BackupBatteryLifePercent /t REG_DWORD /d 100
  # One storage card, "Storage Card", as the run command's device has.
  mkdir -p "$WINEPREFIX/drive_c/Storage Card"
  reg 'HKCU\Software\qopLauncher\Emulator\StorageCards' /v Card1 /t REG_SZ /d 'Storage Card'
  cp "$bin/aygshell.dll" "$bin/ctlpnl.exe" "$WINEPREFIX/drive_c/windows/system32/"
  # The device's Start Menu: shortcuts to the prefix's programs.
  wine "$bin/qopMakeLinks.exe" </dev/null >/dev/null 2>&1 || say "the Start Menu's shortcuts could not be made"
  local key='HKLM\Software\Microsoft\Today\Items\"qopLauncher"'
  wine reg delete "$key" /f </dev/null >/dev/null 2>&1 || true
  wine "$bin/qopInstall.exe" "$(winepath -w "$bin/qopLauncher.pkg")" </dev/null >/dev/null 2>&1 || {
    say "qopInstall.exe failed"
    return 1
  }
  for _ in $(seq 1 120); do
    wine reg query "$key" /v Enabled </dev/null >/dev/null 2>&1 && return 0
    sleep 0.5
  done
  say "the editor's \"/i\" did not register the plug-in"
  return 1
}

# A folder for the file dialog, inside the prefix: files of the types its
# first filter lists and one it does not, of different sizes and ages, and
# a subfolder.
make_file_folder() {
  local files="$WINEPREFIX/drive_c/qop-shots-files" name size
  rm -rf "$files"
  mkdir -p "$files/Pictures"
  for name in Launcher.qa:2300 Backup.qb:41000 Beach.png:153000 Notes.txt:800 Readme.txt:12 Setup.exe:64000; do
    size="${name##*:}"
    head -c "$size" /dev/zero >"$files/${name%%:*}"
  done
  touch -d '2024-03-05 09:30' "$files/Backup.qb" "$files/Notes.txt"
  # Level pictures of a meter: names that share a long beginning, told
  # apart only by their ends, and enough entries for the list view to go
  # on in a second column where the small icons go on in rows.
  for level in $(seq -w 0 11); do head -c 900 /dev/zero >"$files/BackupBattery-$level.png"; done
  echo 'C:\qop-shots-files'
}

# One widget program from the build folder, where the language files lie,
# pictured after $1 ms as file $2 and closed by its own timer.
widget_shot() {
  local delay="$1" file="$2" program
  shift 2
  (cd "$bin" && exec wine "$@" </dev/null >/dev/null 2>&1) &
  program=$!
  shot "$delay" "$file"
  wait "$program" || say "$1 $file ended with an error"
}

for device in 240x320:96 480x640:192; do
  size="${device%%:*}"
  dpi="${device##*:}"
  width="${size%x*}"
  height="${size#*x}"
  s=$((dpi / 96))
  say "$size at $dpi dpi"
  unset DISPLAY
  wine_env_display "$size"
  install_device
  # The device's programs start at its root, drive C:, where a path typed
  # as on a device (\windows\notepad.exe) leads.
  wine_env_at_root
  editor="$WINEPREFIX/drive_c/Program Files/qopLauncher/qopLauncher.exe"

  wine "$bin/qopToday.exe" </dev/null >/dev/null 2>&1 &
  wait_window Desktop
  shot 1500 "today-$dpi.png"

  wine "$editor" </dev/null >/dev/null 2>&1 &
  wait_count 1
  shot 1500 "editor-$dpi.png"

  # The first shortcut of the default launcher lies at 4 x 4 (at 96 dpi)
  # in the page, 48 wide: below the tab strip, near the left edge. A press
  # selects it, a drag shows its outline on the grid; the picture is taken
  # while the stylus is still down, and the release back at the press point
  # changes nothing. The drag ends over the empty fourth place of the
  # meters' row: the outline is a line one pixel wide, inverted, and over
  # the other shortcuts' captions and corner marks it is hard to tell apart
  # on the small screen.
  x=$((28 * s))
  y=$((60 * s))
  # The picture's program starts first and waits, so that its start does
  # not fall into the drag.
  shot 4500 "editor-drag-$dpi.png" &
  shooter=$!
  sleep 1.2
  xdotool mousemove "$x" "$y" mousedown 1
  sleep 0.3
  for step in 1 2 3 4; do
    xdotool mousemove "$((x + step * 42 * s))" "$((y + step * 13 * s))"
    sleep 0.1
  done
  wait "$shooter"
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3

  file_menu 3
  wait_count 2
  shot 1200 "options-$dpi.png"
  # Cancel: the right soft key of the dialog.
  tap "$((width - 4 * s))" "$((height - 6 * s))"
  wait_count 1

  file_menu 2
  wait_count 2
  shot 1200 "about-$dpi.png"
  # Ok: the left soft key.
  tap "$((4 * s))" "$((height - 6 * s))"
  wait_count 1

  # A library of many icons makes the picture import ask which one to take;
  # Cancel, the right soft key, leaves the tool without a picture.
  (cd "$bin" && exec wine qopPicture.exe 'C:\windows\system32\shell32.dll' "$((48 * s))" "$((48 * s))" \
    'C:\qop-shots-icon.png' </dev/null >/dev/null 2>&1) &
  picture=$!
  wait_window "Take icon from list"
  shot 1200 "iconchoice-$dpi.png"
  tap "$((width - 4 * s))" "$((height - 6 * s))"
  wait "$picture" || true  # no picture: the choice was cancelled

  # The content dialogs through the editor's commands, in English and in
  # German (the second entry of the options dialog's language list, after
  # "Default"); then back to English.
  meter_set="Led-32"
  [ "$dpi" -ge 192 ] && meter_set="Led-64"
  meter='C:\Program Files\qopLauncher\Meters\'"$meter_set"'\Battery.mlm'
  dialog_shots en "$(winepath -w "$tab_picture")" "$meter"
  params_shots en
  meter_shots en
  choose_language 1 3
  dialog_shots de "$(winepath -w "$tab_picture")" "$meter"
  params_shots de
  meter_shots de
  choose_language 0 3
  # Last, since Apply brings the Today screen in front of the editor: the
  # look changed in both dialogs, saved and applied.
  params_shots set change

  files="$(make_file_folder)"
  for language in Default:en Deutsch.1031:de; do
    lang="${language%%:*}"
    tag="${language##*:}"
    view=0
    for name in icons smallicons list detail; do
      widget_shot 2000 "filedialog-open-$name-$tag-$dpi.png" \
        qopFileDialogDemo.exe --lang "$lang" --view "$view" --close-after 3000 "$files"
      view=$((view + 1))
    done
    widget_shot 2000 "filedialog-save-detail-$tag-$dpi.png" \
      qopFileDialogDemo.exe --lang "$lang" --save --name Launcher2.qa --view 3 --close-after 3000 "$files"
    widget_shot 2000 "fontdialog-$tag-$dpi.png" qopColourFontShow.exe font --extra 35 --lang "$lang" --close 3000
    widget_shot 2000 "colourlist-open-$tag-$dpi.png" qopColourFontShow.exe rows --open --lang "$lang" --close 3000
  done

  wine_env_stop
done

# A page that shows them all by screen, language and density.
say "every picture on one page: $(bash "$root/scripts/shots-index.sh" "$folder")"
