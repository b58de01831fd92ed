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
# The default launcher's places are known from its description: shortcuts in
# cells 48 wide from 4 x 4 on the page, under a tab strip whose tabs share
# the width. Clicks aim at the middle of those cells.
# Usage: journey_preview.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
bin="$build/bin"
work="$build/journey-preview"

fail() {
  echo "journey_preview: FAILED: $*" >&2
  echo "[==========] 1 test from 1 test suite ran."
  echo "[  FAILED  ] 1 test, listed below:"
  echo "[  FAILED  ] PreviewJourney"
  exit 1
}
step() { echo "journey_preview: [${SECONDS} s] $*"; }

[ -f "$build/bin/stage/~qopLData/qopLauncher.pld" ] && [ -f "$build/bin/stage/~qopHData/qopLauncher.pld" ] ||
  fail "the package's generated files are missing: build the target qop_stage first (scripts/test.sh does)"

source "$root/scripts/wine-env.sh" "$build"
export WINEPREFIX="$build/wineprefix-journey-preview"
finish() {
  wineserver -k >/dev/null 2>&1 || true
  wine_env_stop
}
trap finish EXIT
wine_env_display 240x320
wine_env_create_prefix
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\AppDefaults\qopToday.exe' /v Version /t REG_SZ /d winxp /f \
  </dev/null >/dev/null 2>&1

today_key='HKLM\Software\Microsoft\Today\Items\"qopLauncher"'
program_dir="$WINEPREFIX/drive_c/Program Files/qopLauncher"
wine reg delete "$today_key" /f </dev/null >/dev/null 2>&1 || true
rm -rf "$program_dir" "$WINEPREFIX"/drive_c/users/*/Documents/qopLauncher "$work"
mkdir -p "$work"
cp "$bin/aygshell.dll" "$bin/ctlpnl.exe" "$WINEPREFIX/drive_c/windows/system32/"

probe() { wine "$bin/qop_journey_probe.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
places() { wine "$bin/qop_preview_journey_probe.exe" "$pld" </dev/null 2>/dev/null | tr -d '\r'; }

step "installing with qopInstall.exe"
wine "$bin/qopInstall.exe" "$(winepath -w "$bin/qopLauncher.pkg")" </dev/null >/dev/null 2>&1 || fail "qopInstall.exe failed"
for _ in $(seq 1 120); do
  wine reg query "$today_key" /v DLL </dev/null 2>/dev/null | grep -q 'qopLauncherTd.dll' && break
  sleep 0.25
done
data="$WINEPREFIX/drive_c/users/$(id -un)/Documents/qopLauncher"
[ -f "$data/qopLData/qopLauncher.pld" ] || fail "no launcher in $data/qopLData"
pld="$(winepath -w "$data/qopLData/qopLauncher.pld")"
before="$(places)"
grep -q '^Programs|Notepad|4 4|4 4$' <<<"$before" || fail "the default launcher's first shortcut is not where expected:
$before"
grep -q '^Programs|Files|60 4|60 4$' <<<"$before" || fail "the default launcher's second shortcut is not where expected:
$before"

differ() {
  local n
  # shellcheck disable=SC2086
  n="$(probe differ "$(winepath -w "$1")" "$(winepath -w "$2")" $3)"
  [[ "$n" =~ ^[0-9]+$ ]] || fail "the pictures $1 and $2 could not be compared"
  echo "$n"
}
wait_window() {
  for _ in $(seq 1 240); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  fail "no window \"$1\" appeared"
}
settled_shot() {
  local file="$1" area="$2" previous="$work/previous.png" n
  wine "$bin/qopScreenshot.exe" 0 "$(winepath -w "$previous")" </dev/null
  for _ in $(seq 1 60); do
    wine "$bin/qopScreenshot.exe" 100 "$(winepath -w "$file")" </dev/null
    n="$(differ "$previous" "$file" "$area")"
    [ "$n" = 0 ] && return 0
    cp "$file" "$previous"
  done
  fail "the screen kept changing in $area"
}
click() { xdotool mousemove "$1" "$2" click 1; }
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
menu_item() {
  local key="$1" group="$2" n="$3" k="$4" bar groups
  bar="$(probe find qopLauncher qopMenuBar)" || fail "the editor shows no soft-key bar"
  read -r left top right bottom <<<"$bar"
  if [ "$key" = left ]; then x=$((left + (right - left) / 4)); else x=$((right - (right - left) / 4)); fi
  click "$x" $(((top + bottom) / 2))
  groups="$(probe menu)" || fail "the $key soft key opened no menu"
  read -r left top right bottom <<<"$(sed -n "${group}p" <<<"$groups")"
  [ -n "$bottom" ] || fail "the $key soft key's menu has no group $group: $groups"
  click $(((left + right) / 2)) $((top + (bottom - top) * (2 * n - 1) / (2 * k)))
}

step "starting the Today screen"
wine "$bin/qopToday.exe" </dev/null >"$work/today.log" 2>&1 &
wait_window Desktop
view="$(probe find Desktop qopLauncherTd)" || fail "the Today screen shows no launcher"
read -r view_left view_top view_right view_bottom <<<"$view"
# The first row of shortcuts, below the strip and above the meters.
row="$view_left $((view_top + 40)) $view_right $((view_top + 100))"
settled_shot "$work/today-before.png" "$row"

step "starting the editor"
wine "$program_dir/qopLauncher.exe" </dev/null >"$work/editor.log" 2>&1 &
wait_window qopLauncher
preview="$(probe find qopLauncher qopPreview)" || fail "the editor shows no preview"
read -r left top right bottom <<<"$preview"
# The page starts below the strip (about 52 pixels at 96 dpi); the cells'
# middles lie 28 pixels into them.
notepad_x=$((left + 4 + 24))
files_x=$((left + 60 + 24))
cells_y=$((top + 80))
tab_width=$(((right - left - 8) / 3))
next_tab_x=$((left + 4 + tab_width + tab_width / 2))
strip_y=$((top + 28))

step "dragging Notepad 120 across and 100 down"
drag "$notepad_x" "$cells_y" $((notepad_x + 120)) $((cells_y + 100))
step "dragging Files onto the \"System\" tab"
drag "$files_x" "$cells_y" "$next_tab_x" "$strip_y"

step "File > Save"
menu_item left 3 1 1
after=""
for _ in $(seq 1 120); do
  after="$(places)"
  [ "$after" != "$before" ] && break
  sleep 0.25
done
grep -q '^Programs|Notepad|4 4|124 104$' <<<"$after" ||
  fail "Notepad is not at 124 104 for portrait screens and 4 4 for landscape ones:
$after"
! grep -q '^Programs|Files|' <<<"$after" || fail "Files is still on the first tab:
$after"
last_of_system="$(grep '^System|' <<<"$after" | tail -n 1)"
[ "$last_of_system" = "System|Files|60 4|60 4" ] || fail "Files is not the last shortcut of \"System\" with its places:
$after"

step "Plugin > Apply"
menu_item right 2 2 2
probe foreground Desktop || fail "Apply did not bring the Today screen forward"
settled_shot "$work/today-after.png" "$view"
changed="$(differ "$work/today-before.png" "$work/today-after.png" "$row")"
[ "$changed" != 0 ] || fail "the Today screen's first row of shortcuts did not change after Apply"
wineserver -k >/dev/null 2>&1 || true
wine "$bin/qopToday.exe" --screenshot "$(winepath -w "$work/today-fresh.png")" </dev/null >/dev/null 2>&1 ||
  fail "the Today screen's own picture could not be made"
differing="$(differ "$work/today-after.png" "$work/today-fresh.png" "$view")"
[ "$differing" = 0 ] || fail "$differing pixels of the reloaded launcher differ from a fresh start's (pictures in $work)"
step "the Today screen shows both changes"
echo "[==========] 1 test from 1 test suite ran."
echo "[  PASSED  ] 1 test."
