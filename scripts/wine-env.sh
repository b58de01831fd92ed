# Sourced by the scripts that run our programs under Wine.
# Sets up the Wine prefix of a build folder and a screen to run on.
# Usage: source scripts/wine-env.sh BUILD_DIR
#        wine_env_display [WIDTHxHEIGHT]; wine_env_prefix; ... ; wine_env_stop

export WINEPREFIX="$(cd "$1" && pwd)/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko: there is no network, and their install prompts would hang.
# No menu builder: it writes menus and file types into the user's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

_wine_env_xvfb_pid=""
_wine_env_size="480x640"

# Starts an Xvfb screen of the size given on a display it picks itself, so
# that scripts starting screens at the same time never pick the same one.
# Sets _wine_env_new_display (":N") and _wine_env_new_pid.
_wine_env_start_xvfb() {
  local number_file
  number_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  _wine_env_new_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$number_file" ] && break
    sleep 0.05
  done
  _wine_env_new_display=":$(tr -dc 0-9 <"$number_file")"
  rm -f "$number_file"
  if [ "$_wine_env_new_display" = ":" ]; then
    echo "wine-env: Xvfb did not start" >&2
    kill "$_wine_env_new_pid" 2>/dev/null || true
    return 1
  fi
}

# Starts Xvfb when no display is given. The size is also the size of Wine's
# desktop, on this screen or on the one given.
# Usage: wine_env_display [WIDTHxHEIGHT]
wine_env_display() {
  _wine_env_size="${1:-480x640}"
  if [ -n "${DISPLAY:-}" ]; then return 0; fi
  _wine_env_start_xvfb "$_wine_env_size" || return 1
  _wine_env_xvfb_pid=$_wine_env_new_pid
  export DISPLAY="$_wine_env_new_display"
}

# Waits up to SECONDS for a visible top-level window with this title on the
# screen; fails when none appeared in that time.
# Usage: wine_env_wait_window TITLE SECONDS
wine_env_wait_window() {
  local tries=$(($2 * 4)) i
  for ((i = 0; i < tries; i++)); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  return 1
}

# A device has one root: a path from the root, as a device's user types it
# (\windows\notepad.exe), means the same file to every program. A Wine
# program's current drive is the drive of the unix folder it was started in
# (of $PWD, when that names the same folder as the real one), and a folder
# outside the prefix's drive_c is on Z:, where such a path leads nowhere; the
# programs a program starts keep its current folder. So the device's
# programs start with the root of its drive C: as the current folder.
wine_env_at_root() {
  cd "$WINEPREFIX/drive_c"
}

# A new prefix links the user's shell folders (Documents, Desktop, ...) to
# the home folder, so every prefix would read and write the same files
# there. Each becomes a real folder inside the prefix.
wine_env_keep_folders_inside() {
  local folder
  for folder in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$folder" ]; then
      rm -f "$folder" && mkdir -p "$folder"
    fi
  done
}

# The shell folders that lead out of the prefix, one a line; none when all
# are inside it.
wine_env_folders_outside() {
  local prefix folder
  prefix="$(cd "$WINEPREFIX" && pwd -P)"
  for folder in "$WINEPREFIX"/drive_c/users/*/*; do
    [ -e "$folder" ] || continue
    case "$(cd "$folder" && pwd -P)/" in
      "$prefix"/*) ;;
      *) echo "$folder" ;;
    esac
  done
}

# The prefix's settings, written only when they change (what was written is
# kept beside the prefix); programs started after them see them.
# - Every program runs inside Wine's desktop of the screen's size, at the
#   screen's top-left corner. Without it (Xvfb has no window manager) Wine
#   waits about 2 s whenever an activated window is destroyed, and gives
#   dialogs black title bars.
# - A program that crashes ends with its backtrace on the terminal, instead
#   of waiting for someone to close Wine's crash dialog.
wine_env_settings() {
  local marker="$WINEPREFIX/qop-settings"
  local settings="desktop $_wine_env_size, no crash dialog"
  [ "$(cat "$marker" 2>/dev/null)" = "$settings" ] && return 0
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f \
    </dev/null >/dev/null 2>&1 || return 1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d "$_wine_env_size" /f \
    </dev/null >/dev/null 2>&1 || return 1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >/dev/null 2>&1 || return 1
  # Prefixes made before the desktop left one test program's windows
  # unmanaged instead.
  wine reg delete 'HKCU\Software\Wine\AppDefaults\imageimport_tests.exe' /f </dev/null >/dev/null 2>&1 || true
  echo "$settings" >"$marker"
}

# Wine's own faces (Tahoma, MS Sans Serif, System, Small Fonts, Courier and
# the other raster families) are what a device draws with. Debian's Wine does
# not load them from where the fonts-wine package puts them, so every face
# would come from whatever fontconfig offers on the host (Liberation, DejaVu,
# URW, ...) and differ from machine to machine. In the prefix's Fonts folder
# Wine loads them before any of the host's.
_wine_env_device_fonts="/usr/share/wine/fonts"
wine_env_device_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" file
  if [ ! -d "$_wine_env_device_fonts" ]; then
    echo "wine-env: Wine's own fonts are missing ($_wine_env_device_fonts, package fonts-wine)" >&2
    return 1
  fi
  mkdir -p "$fonts" || return 1
  for file in "$_wine_env_device_fonts"/*; do
    cmp -s "$file" "$fonts/${file##*/}" || cp -f "$file" "$fonts/" || return 1
  done
}

# Creates the prefix once, and keeps its folders, fonts and settings as above.
wine_env_create_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w
  fi
  # The settings start Wine programs, which finish a prefix whose making was
  # cut short and link its shell folders then: the folders come after them.
  wine_env_settings
  wine_env_keep_folders_inside
  wine_env_device_fonts
}

# Creates the prefix once, and keeps one wineserver alive for a test run.
wine_env_prefix() {
  wine_env_create_prefix
  wineserver -p </dev/null >/dev/null 2>&1 || true
  # The first Wine program starts the prefix's services, which stay for the
  # whole run and inherit that program's output: start them here, detached,
  # so that they never hold a test runner's output pipe open.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# More lanes for the tests: a screen and a prefix each beside the first
# lane's, so that programs with windows run at once without sharing a
# desktop, a foreground window, registry keys or a documents folder. Lane K
# (2, 3, ...) has the prefix wineprefix-K beside the first; what a test
# program of that lane needs is written to the file it prints. The first
# lane's screen and prefix must be set up before.
# Usage: file="$(wine_env_lane K)"
wine_env_lane() {
  local lane="$1" prefix file
  prefix="$(dirname "$WINEPREFIX")/wineprefix-$lane"
  file="$(dirname "$WINEPREFIX")/test-lane-$lane.env"
  _wine_env_start_xvfb "$_wine_env_size" || return 1
  echo "$_wine_env_new_pid" >"$file.xvfb"
  (
    export WINEPREFIX="$prefix" DISPLAY="$_wine_env_new_display"
    wine_env_prefix
  ) >&2 || return 1
  printf 'export WINEPREFIX=%q DISPLAY=%q\n' "$prefix" "$_wine_env_new_display" >"$file"
  echo "$file"
}

# Ends the servers and screens of every lane beside the first, and removes
# their files.
wine_env_stop_lanes() {
  local file stopping=()
  # Side by side: each server takes a while to end its prefix's programs.
  for file in "$(dirname "$WINEPREFIX")"/test-lane-*.env; do
    [ -f "$file" ] || continue
    (source "$file" && wineserver -k >/dev/null 2>&1; rm -f "$file") &
    stopping+=($!)
  done
  [ ${#stopping[@]} -eq 0 ] || wait "${stopping[@]}" 2>/dev/null || true
  for file in "$(dirname "$WINEPREFIX")"/test-lane-*.env.xvfb; do
    [ -f "$file" ] || continue
    kill "$(cat "$file")" 2>/dev/null || true
    rm -f "$file"
  done
}

wine_env_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$_wine_env_xvfb_pid" ]; then
    kill "$_wine_env_xvfb_pid" 2>/dev/null || true
    wait "$_wine_env_xvfb_pid" 2>/dev/null || true
    _wine_env_xvfb_pid=""
  fi
}
