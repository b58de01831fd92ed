# What the journeys share, sourced by each: a device of its own (a Wine
# prefix beside the tests', a 240x320 screen at 96 dpi), the product
# installed on it with qopInstall.exe, and the ways a person's steps are
# made and checked: xdotool's clicks at places that qop_journey_probe reads
# from inside Wine, pictures of the screen and their comparison.
# The caller sets root, build, bin and work, then calls journey_device with
# its name, its test's name and its prefix's folder name.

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
}

journey_finish() {
  wineserver -k >/dev/null 2>&1 || true
  wine_env_stop
}

# The package installed as a device installs it; the editor's "/i" ends by
# registering the plug-in. Sets data (the launcher folder) and pld (the
# launcher file as Wine names it).
journey_install() {
  step "installing with qopInstall.exe"
  wine "$bin/qopInstall.exe" "$(winepath -w "$bin/qopLauncher.pkg")" </dev/null >/dev/null 2>&1 ||
    fail "qopInstall.exe failed"
  local registered=""
  for _ in $(seq 1 120); do
    wine reg query "$today_key" /v DLL </dev/null 2>/dev/null | grep -q 'qopLauncherTd.dll' && { registered=1; break; }
    sleep 0.25
  done
  [ -n "$registered" ] || fail "the editor's \"/i\" did not register the plug-in under $today_key"
  data="$WINEPREFIX/drive_c/users/$(id -un)/Documents/qopLauncher"
  [ -f "$data/qopLData/qopLauncher.pld" ] || fail "no launcher in $data/qopLData"
  pld="$(winepath -w "$data/qopLData/qopLauncher.pld")"
}

probe() { wine "$bin/qop_journey_probe.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }

# xdotool's own wait for the pointer to move would wait in vain when it is
# already there; the X server takes the move and the press in order anyway.
click() { xdotool mousemove "$1" "$2" click 1; }

# The centre of the rectangle "left top right bottom" on stdin, as "x y".
centre() { awk 'NR == 1 { printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }'; }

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

# A soft key's menu: the soft-key bar's left or right half opens it; the
# item is the n-th of k in the menu's g-th group between separators.
menu_item() {
  local key="$1" group="$2" n="$3" k="$4" bar groups left top right bottom x
  bar="$(probe find qopLauncher qopMenuBar)" || fail "the editor shows no soft-key bar"
  read -r left top right bottom <<<"$bar"
  if [ "$key" = left ]; then x=$((left + (right - left) / 4)); else x=$((right - (right - left) / 4)); fi
  click "$x" $(((top + bottom) / 2))
  groups="$(probe menu)" || fail "the $key soft key opened no menu"
  read -r left top right bottom <<<"$(sed -n "${group}p" <<<"$groups")"
  [ -n "$bottom" ] || fail "the $key soft key's menu has no group $group: $groups"
  click $(((left + right) / 2)) $((top + (bottom - top) * (2 * n - 1) / (2 * k)))
}
