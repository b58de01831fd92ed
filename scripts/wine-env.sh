# Sourced by the scripts that run our programs under Wine.
# Sets up the Wine prefix of a build folder and a screen to run on.
# Usage: source scripts/wine-env.sh BUILD_DIR; ... ; wine_env_stop

export WINEPREFIX="$(cd "$1" && pwd)/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko: there is no network, and their install prompts would hang.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

_wine_env_xvfb_pid=""

# Starts Xvfb on a free display when none is given.
# Usage: wine_env_display [WIDTHxHEIGHT]
wine_env_display() {
  local size="${1:-480x640}"
  if [ -n "${DISPLAY:-}" ]; then return 0; fi
  local n=99
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  _wine_env_xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && return 0
    sleep 0.1
  done
  echo "wine-env: Xvfb did not start on :$n" >&2
  return 1
}

# Creates the prefix once.
wine_env_create_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1 || true
    # The picture-import tests open and close many dialogs; without a window
    # manager (Xvfb has none) Wine waits about 2 s at each close of a managed
    # window, so that program's windows are left unmanaged.
    wine reg add 'HKCU\Software\Wine\AppDefaults\imageimport_tests.exe\X11 Driver' \
      /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1 || true
    wineserver -w
  fi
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

wine_env_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$_wine_env_xvfb_pid" ]; then
    kill "$_wine_env_xvfb_pid" 2>/dev/null || true
    wait "$_wine_env_xvfb_pid" 2>/dev/null || true
    _wine_env_xvfb_pid=""
  fi
}
