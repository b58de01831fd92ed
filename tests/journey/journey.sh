#!/usr/bin/env bash
# The install journey, end to end and driven like a person: qopInstall.exe
# installs the product on a device of our own, the Today screen shows the
# default launcher, the editor opens, the first tab is deleted with the
# "Tabs" row's Delete button and both questions are answered, then "Save"
# from the "File" soft key and "Apply" from the "Plugin" soft key. The Today
# screen must then show the launcher without that tab, and the launcher file
# must have lost it.
#
# Windows are found by their titles (xdotool, which sees Wine's top-level
# windows) and controls inside them by their classes (qop_journey_probe,
# which looks from inside Wine); every click is xdotool's, at a place worked
# out from the control's rectangle. Nothing waits a fixed time: each step
# waits for the window or picture it needs, with a cap.
# Usage: journey.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
bin="$build/bin"
work="$build/journey"

# The test run sums up each program's result from GoogleTest's summary
# lines (scripts/test-counts.awk); the journey is one test and says how it
# went in the same words.
fail() {
  echo "journey: FAILED: $*" >&2
  echo "[==========] 1 test from 1 test suite ran."
  echo "[  FAILED  ] 1 test, listed below:"
  echo "[  FAILED  ] InstallJourney"
  exit 1
}
step() { echo "journey: [${SECONDS} s] $*"; }

[ -f "$build/bin/stage/~qopLData/qopLauncher.pld" ] && [ -f "$build/bin/stage/~qopHData/qopLauncher.pld" ] ||
  fail "the package's generated files are missing: build the target qop_stage first (scripts/test.sh does)"

# A device of its own: a prefix beside the tests', a 240x320 screen at 96 dpi
# (on the display the tests run on, or a screen of its own).
source "$root/scripts/wine-env.sh" "$build"
export WINEPREFIX="$build/wineprefix-journey"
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

# What an earlier journey left: the product, its data and its registration.
today_key='HKLM\Software\Microsoft\Today\Items\"qopLauncher"'
program_dir="$WINEPREFIX/drive_c/Program Files/qopLauncher"
wine reg delete "$today_key" /f </dev/null >/dev/null 2>&1 || true
rm -rf "$program_dir" "$WINEPREFIX"/drive_c/users/*/Documents/qopLauncher "$work"
mkdir -p "$work"
cp "$bin/aygshell.dll" "$bin/ctlpnl.exe" "$WINEPREFIX/drive_c/windows/system32/"

probe() { wine "$bin/qop_journey_probe.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# xdotool's own wait for the pointer to move would wait in vain when it is
# already there; the X server takes the move and the press in order anyway.
click() {
  xdotool mousemove "$1" "$2" click 1
}
# The centre of the rectangle "left top right bottom" on stdin, as "x y".
centre() { awk 'NR == 1 { printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }'; }

step "installing with qopInstall.exe"
wine "$bin/qopInstall.exe" "$(winepath -w "$bin/qopLauncher.pkg")" </dev/null || fail "qopInstall.exe failed"
registered=""
for _ in $(seq 1 120); do
  wine reg query "$today_key" /v DLL </dev/null 2>/dev/null | grep -q 'qopLauncherTd.dll' && { registered=1; break; }
  sleep 0.25
done
[ -n "$registered" ] || fail "the editor's \"/i\" did not register the plug-in under $today_key"

# "/i" put the low-density launcher in place, dropped the high-density one
# and the meter set of the other density.
documents="$WINEPREFIX/drive_c/users/$(id -un)/Documents"
data="$documents/qopLauncher"
[ -f "$data/qopLData/qopLauncher.pld" ] || fail "no launcher in $data/qopLData"
[ ! -e "$data/~qopLData" ] && [ ! -e "$data/~qopHData" ] || fail "a fresh launcher folder was left: $(ls "$data")"
[ -f "$program_dir/Meters/Led-32/Battery.mlm" ] || fail "the low-density meter set is missing"
[ ! -e "$program_dir/Meters/Led-64" ] || fail "the high-density meter set was not removed"
pld="$(winepath -w "$data/qopLData/qopLauncher.pld")"

expect_launcher() {
  local what="$1" expected="$2" seen
  seen="$(probe launcher "$pld" | grep '^tab\|missing$' || true)"
  [ "$seen" = "$expected" ] || fail "$what: the launcher file holds
$seen
instead of
$expected"
}
expect_launcher "after installing" "tab Programs|shown|7
tab System|shown|2
tab Meters|shown|4
tab Hidden|hidden|1"

# How many pixels of the rectangle differ between two pictures.
differ() {
  local n
  # shellcheck disable=SC2086
  n="$(probe differ "$(winepath -w "$1")" "$(winepath -w "$2")" $3)"
  [[ "$n" =~ ^[0-9]+$ ]] || fail "the pictures $1 and $2 could not be compared"
  echo "$n"
}

# Waits until a visible top-level window has this title.
wait_window() {
  for _ in $(seq 1 240); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  fail "no window \"$1\" appeared"
}

# A picture of the screen once two in a row agree on the rectangle given.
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

step "starting the Today screen"
wine "$bin/qopToday.exe" </dev/null >"$work/today.log" 2>&1 &
wait_window Desktop
view="$(probe find Desktop qopLauncherTd)" || fail "the Today screen shows no launcher"
read -r view_left view_top view_right view_bottom <<<"$view"
# The tab strip; the page below it shows meters, whose values move.
strip="$view_left $view_top $view_right $((view_top + 40))"
settled_shot "$work/today-before.png" "$strip"

step "starting the editor"
wine "$program_dir/qopLauncher.exe" </dev/null >"$work/editor.log" 2>&1 &
wait_window qopLauncher
bars="$(probe find qopLauncher ToolbarWindow32)" || fail "the editor shows no tool panel"
# The lower of the panel's two rows is the "Tabs" row: Add, Delete, Edit,
# Parameters, four buttons of one width.
read -r left top right bottom <<<"$(sort -n -k2 <<<"$bars" | tail -n 1)"
step "deleting the first tab with the \"Tabs\" row's Delete button"
click $((left + (right - left) * 3 / 8)) $(((top + bottom) / 2))

answer_yes() {
  step "answering Yes to \"$1\""
  probe find qopLauncher Static "$1" >/dev/null || fail "the question \"$1\" was not asked"
  read -r x y <<<"$(probe find qopLauncher Button '&Yes' | centre)"
  click "$x" "$y"
}
answer_yes "Delete a current tab?"
answer_yes "A current tab are contain items? Continue to delete?"

# A soft key's menu: the soft-key bar's left or right half opens it; the
# item is the n-th of k in the menu's g-th group between separators.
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
step "File > Save"
# File: Exit | About, Options | Save | Meters editor
menu_item left 3 1 1
for _ in $(seq 1 120); do
  [ "$(probe launcher "$pld" | grep -c '^tab')" = 3 ] && break
  sleep 0.25
done
expect_launcher "after Save" "tab System|shown|2
tab Meters|shown|4
tab Hidden|hidden|1"

step "Plugin > Apply"
# Plugin: Soft-keys | Install, Apply | Float panel, Shortcuts, Tabs
menu_item right 2 2 2

# Apply reloads the launcher and brings the Today screen forward.
probe foreground Desktop || fail "Apply did not bring the Today screen forward"
settled_shot "$work/today-after.png" "$view"
changed="$(differ "$work/today-before.png" "$work/today-after.png" "$strip")"
[ "$changed" != 0 ] || fail "the Today screen's tab strip did not change after Apply"

# The reloaded launcher looks exactly as a Today screen started afresh on
# the saved file draws it.
wineserver -k >/dev/null 2>&1 || true
wine "$bin/qopToday.exe" --screenshot "$(winepath -w "$work/today-fresh.png")" </dev/null >/dev/null 2>&1 ||
  fail "the Today screen's own picture could not be made"
differing="$(differ "$work/today-after.png" "$work/today-fresh.png" "$view")"
[ "$differing" = 0 ] || fail "$differing pixels of the reloaded launcher differ from a fresh start's (pictures in $work)"
step "the Today screen shows the launcher without the deleted tab"
echo "[==========] 1 test from 1 test suite ran."
echo "[  PASSED  ] 1 test."
