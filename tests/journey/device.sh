# What the journeys share, sourced by each: a device of its own (a Wine
# prefix beside the tests', a 240x320 screen at 96 dpi), the product
# installed on it with qopInstall.exe, and the ways a person's steps are
# made and checked: xdotool's clicks at places that qop_journey_probe reads
# from inside Wine, pictures of the screen and their comparison.
# The caller sets root, build, bin and work, as full paths, then calls
# journey_device with its name, its test's name and its prefix's folder name.

# The test run sums up each program's result from GoogleTest's summary
# lines (scripts/test-counts.awk); a journey is one test and says how it
# went in the same words.
fail() {
  echo "$journey_name: FAILED: $*" >&2
  echo "[==========] 1 test from 1 test suite ran."
  echo "[  FAILED  ] 1 test, listed below:"
  echo "[  FAILED  ] $journey_test"
  exit 1
}
step() { echo "$journey_name: [${SECONDS} s] $*"; }

journey_device() {
  journey_name="$1"
  journey_test="$2"
  [ -f "$bin/stage/~qopLData/qopLauncher.pld" ] && [ -f "$bin/stage/~qopHData/qopLauncher.pld" ] ||
    fail "the package's generated files are missing: build the target qop_stage first (scripts/test.sh does)"

  source "$root/scripts/wine-env.sh" "$build"
  export WINEPREFIX="$build/$3"
  trap journey_finish EXIT
  # A screen of its own, which no other program draws on or takes clicks from.
  unset DISPLAY
  wine_env_display 240x320 || fail "no screen"
  screen_area="0 0 240 320"
  wine_env_create_prefix
  # Every program of the device runs with its root, C:, as the current
  # drive, as a device has it; the journeys name their files by full paths.
  wine_env_at_root || fail "the device's root $WINEPREFIX/drive_c is missing"
  journey_registry 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD 96 \
    'HKCU\Software\Wine\AppDefaults\qopToday.exe' Version REG_SZ winxp ||
    fail "the device's registry values could not be written"
  # Its documents stay inside it: what follows deletes the launcher there.
  wine_env_keep_folders_inside
  [ -z "$(wine_env_folders_outside)" ] || fail "the device's folders lead out of it: $(wine_env_folders_outside)"

  # What an earlier journey left: the product, its data and its registration.
  today_key='HKLM\Software\Microsoft\Today\Items\"qopLauncher"'
  program_dir="$WINEPREFIX/drive_c/Program Files/qopLauncher"
  wine reg delete "$today_key" /f </dev/null >/dev/null 2>&1 || true
  rm -rf "$program_dir" "$WINEPREFIX"/drive_c/users/*/Documents/qopLauncher "$work"
  mkdir -p "$work"
  cp "$bin/aygshell.dll" "$bin/ctlpnl.exe" "$WINEPREFIX/drive_c/windows/system32/"
  # The device's Start Menu: shortcuts to the prefix's programs, some in
  # sub-folders, for the action dialog's tree.
  wine "$bin/qopMakeLinks.exe" </dev/null >/dev/null 2>&1 || fail "the device's Start Menu could not be made"
}

# Registry values of the device, written only when they differ from what was
# written last (kept in a file beside the prefix's registry), since every
# `wine reg` is a Wine start. Arguments: KEY VALUE TYPE DATA, repeated.
journey_registry() {
  local marker="$WINEPREFIX/qop-journey-registry" wanted="$*"
  [ "$(cat "$marker" 2>/dev/null)" = "$wanted" ] && return 0
  while [ $# -ge 4 ]; do
    wine reg add "$1" /v "$2" /t "$3" /d "$4" /f </dev/null >/dev/null 2>&1 || return 1
    shift 4
  done
  echo "$wanted" >"$marker"
}

# The name a Windows program gives a unix path, as Wine maps its drives: C:
# is the prefix's drive_c, Z: the unix root. Asking Wine (winepath) would
# cost a Wine start each time.
windows_path() {
  local path drive_c
  path="$(realpath -m "$1")"
  drive_c="$(realpath -m "$WINEPREFIX/drive_c")"
  case "$path" in
    "$drive_c") path='C:/' ;;
    "$drive_c"/*) path="C:/${path#"$drive_c"/}" ;;
    *) path="Z:$path" ;;
  esac
  echo "${path//\//\\}"
}

# The device's server, and with it every program still on it, and its
# screen end with the journey.
journey_finish() {
  wine_env_stop
}

# The package installed as a device installs it; the editor's "/i" ends by
# registering the plug-in. Sets data (the launcher folder) and pld (the
# launcher file as Wine names it) and pld_file (its unix path).
# The command lines of the programs running on this device, one a line: a
# failure that waited for one of them says whether it was still there.
journey_programs() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid="${environ#/proc/}"
    pid="${pid%/environ}"
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    echo "  $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")"
  done
}

journey_install() {
  step "installing with qopInstall.exe"
  wine "$bin/qopInstall.exe" "$(windows_path "$bin/qopLauncher.pkg")" </dev/null >/dev/null 2>&1 ||
    fail "qopInstall.exe failed"
  probe registered "$today_key" DLL qopLauncherTd.dll ||
    fail "the editor's \"/i\" did not register the plug-in under $today_key; the device's programs then:
$(journey_programs)"
  data="$WINEPREFIX/drive_c/users/$(id -un)/Documents/qopLauncher"
  pld_file="$data/qopLData/qopLauncher.pld"
  [ -f "$pld_file" ] || fail "no launcher in $data/qopLData"
  pld="$(windows_path "$pld_file")"
}

# The Today screen started on the device, with the empty screen before it
# kept as $work/screen-empty.png; sets view, the launcher's rectangle, and
# view_left, view_top, view_right and view_bottom.
journey_start_today() {
  step "starting the Today screen"
  settled_shot "$work/screen-empty.png" "$screen_area"
  wine "$bin/qopToday.exe" </dev/null >"$work/today.log" 2>&1 &
  wait_window Desktop
  view="$(probe find Desktop qopLauncherTd)" || fail "the Today screen shows no launcher"
  read -r view_left view_top view_right view_bottom <<<"$view"
}

# The installed editor started over it.
journey_start_editor() {
  step "starting the editor"
  wine "$program_dir/qopLauncher.exe" </dev/null >"$work/editor.log" 2>&1 &
  wait_window qopLauncher
}

# What the probe says went wrong goes to probe.log, which failures name.
probe() { wine "$bin/qop_journey_probe.exe" "$@" </dev/null 2>>"$work/probe.log" | tr -d '\r'; }

# xdotool's own wait for the pointer to move would wait in vain when it is
# already there; the X server takes the move and the press in order anyway.
# Two taps of a person are two taps: a tap near the last one, within the
# system's double-tap rectangle (at any density's reach) and time, waits
# until that time is over, since the editor drops the second half of a
# double tap that closed a dialog (a journey taps each dialog's Ok and then
# the soft key beneath faster than any hand).
click_last_x=-1000
click_last_y=-1000
click_last_ms=0
click() {
  local now wait tap_ms tap_width tap_height
  if [ -z "${double_tap:-}" ]; then
    double_tap="$(probe double-tap)" || fail "the double-tap time could not be read"
  fi
  read -r tap_ms tap_width tap_height <<<"$double_tap"
  now="$(date +%s%3N)"
  if (($1 - click_last_x <= 2 * tap_width && click_last_x - $1 <= 2 * tap_width &&
    $2 - click_last_y <= 2 * tap_height && click_last_y - $2 <= 2 * tap_height)); then
    wait=$((click_last_ms + tap_ms + 50 - now))
    ((wait <= 0)) || sleep "$((wait / 1000)).$(printf '%03d' $((wait % 1000)))"
  fi
  xdotool mousemove "$1" "$2" click 1
  click_last_x="$1"
  click_last_y="$2"
  click_last_ms="$(date +%s%3N)"
}

# The centre of the rectangle "left top right bottom" on stdin, as "x y".
centre() { awk 'NR == 1 { printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }'; }

# How many pixels of the rectangle differ between two pictures.
differ() {
  local n
  # shellcheck disable=SC2086
  n="$(probe differ "$(windows_path "$1")" "$(windows_path "$2")" $3)"
  [[ "$n" =~ ^[0-9]+$ ]] || fail "the pictures $1 and $2 could not be compared"
  echo "$n"
}

# Waits until a visible top-level window has this title.
wait_window() { wine_env_wait_window "$1" 60 || fail "no window \"$1\" appeared"; }

# A picture of the screen once a change has come and ended: once the change
# area differs from each earlier picture given, the first of two pictures
# in a row that agree on the area. Without earlier pictures, simply the first
# of two that agree.
# Usage: settled_shot FILE.png AREA [CHANGE_AREA EARLIER.png...]
settled_shot() {
  local file="$1" area="$2" change_area="" earlier=() picture
  if [ $# -gt 2 ]; then
    change_area="$3"
    shift 3
    for picture in "$@"; do earlier+=("$(windows_path "$picture")"); done
  fi
  # shellcheck disable=SC2086
  probe shot "$(windows_path "$file")" $area $change_area "${earlier[@]}" ||
    fail "no settled picture of $area after a change in ${change_area:-it}: $(tail -n 1 "$work/probe.log")"
}

# A file's identity, size and time, which saving it anew changes.
file_stamp() { stat -c '%i %s %y' "$1" 2>/dev/null || true; }

# Waits until the file's stamp is no longer the one given.
wait_file_change() {
  for _ in $(seq 1 120); do
    [ "$(file_stamp "$1")" != "$2" ] && return 0
    sleep 0.25
  done
  return 1
}

# The editor's windows and the Today screen end as a person closes them;
# the prefix's server and services stay for what comes next.
close_programs() {
  probe close qopLauncher Desktop || fail "the editor and the Today screen did not end when closed"
}

# A soft key's menu: the soft-key bar's left or right half opens it. The
# menu's shape is the number of items in each of its groups between
# separators ("1 2 1 1"); the item is the n-th of the g-th group. The screen
# as the open menu showed it is kept as $work/menu-open.png.
# Usage: menu_item left|right SHAPE GROUP N
menu_item() {
  local key="$1" group="$3" n="$4" counts groups k left top right bottom x
  read -ra counts <<<"$2"
  k="${counts[$((group - 1))]}"
  # The bar stays where it is while the editor runs.
  [ -n "${menu_bar:-}" ] || menu_bar="$(probe find qopLauncher qopMenuBar)" || fail "the editor shows no soft-key bar"
  read -r left top right bottom <<<"$menu_bar"
  if [ "$key" = left ]; then x=$((left + (right - left) / 4)); else x=$((right - (right - left) / 4)); fi
  click "$x" $(((top + bottom) / 2))
  groups="$(probe menu ${#counts[@]} "$(windows_path "$work/menu-open.png")")" ||
    fail "the $key soft key opened no menu of ${#counts[@]} groups: $(tail -n 1 "$work/probe.log")"
  read -r left top right bottom <<<"$(sed -n "${group}p" <<<"$groups")"
  click $(((left + right) / 2)) $((top + (bottom - top) * (2 * n - 1) / (2 * k)))
}

# Plugin > Apply and what it must show, in $view of the Today screen (whose
# picture before the change is $work/today-before.png): the Today screen
# comes forward, differs in CHANGED_AREA, and in SAME_AREA looks exactly as a
# Today screen started afresh on the saved file draws it.
# Usage: apply_and_compare CHANGED_AREA WHAT_DID_NOT_CHANGE SAME_AREA
apply_and_compare() {
  local changed_area="$1" unchanged="$2" same_area="$3" changed differing
  step "Plugin > Apply"
  # Plugin: Soft-keys | Install, Apply | Float panel, Shortcuts, Tabs
  menu_item right "1 2 3" 2 2
  # Apply reloads the launcher and brings the Today screen forward.
  probe foreground Desktop || fail "Apply did not bring the Today screen in front"
  # The picture once the reloaded launcher is drawn: the changed area shows
  # neither what the Today screen showed before nor the editor with its menu.
  settled_shot "$work/today-after.png" "$view" "$changed_area" "$work/today-before.png" "$work/menu-open.png"
  probe foreground Desktop || fail "the Today screen did not stay in front after Apply"
  changed="$(differ "$work/today-before.png" "$work/today-after.png" "$changed_area")"
  [ "$changed" != 0 ] || fail "the Today screen's $unchanged did not change after Apply"
  close_programs
  wine "$bin/qopToday.exe" --screenshot "$(windows_path "$work/today-fresh.png")" </dev/null >/dev/null 2>&1 ||
    fail "the Today screen's own picture could not be made"
  differing="$(differ "$work/today-after.png" "$work/today-fresh.png" "$same_area")"
  [ "$differing" = 0 ] ||
    fail "$differing pixels of the reloaded launcher differ from a fresh start's in $same_area (pictures in $work)"
}
