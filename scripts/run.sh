#!/usr/bin/env bash
# Builds everything, installs the plug-in on a Today screen of our own and
# starts it. With no display it runs on a virtual screen, saves a picture of
# the Today screen and prints where. What it does goes to the terminal
# (standard error); the picture's path alone goes to standard output.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  cat <<'EOF'
Usage: scripts/run.sh [--size WIDTHxHEIGHT] [--dpi 96|192] [--screenshot FILE.png] [BUILD_DIR]
  --size WIDTHxHEIGHT    the device's screen (default 240x320; 480x640 at 192 dpi)
  --dpi 96|192           the screen's density (default 96)
  --screenshot FILE.png  saves a picture of the Today screen, even when a display
                         is there (with none, the picture goes to today.png)
  BUILD_DIR              the build folder (default: build in the source folder)
EOF
}
usage_error() {
  echo "run: $1" >&2
  usage >&2
  exit 2
}
say() { echo "run: $*" >&2; }

size=""
dpi=96
screenshot=""
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --size | --dpi | --screenshot)
      if [ $# -lt 2 ] || [ -z "$2" ] || [ "${2#-}" != "$2" ]; then usage_error "$1 needs a value"; fi
      case "$1" in
        --size) size="$2" ;;
        --dpi) dpi="$2" ;;
        --screenshot) screenshot="$2" ;;
      esac
      shift 2 ;;
    -*) usage_error "unknown option $1" ;;
    *)
      [ -z "$build" ] || usage_error "one build folder at most, not $build and $1"
      build="$1"
      shift ;;
  esac
done
case "$dpi" in 96 | 192) ;; *) usage_error "--dpi must be 96 or 192, not $dpi" ;; esac
[ -n "$size" ] || { [ "$dpi" = 192 ] && size=480x640 || size=240x320; }
[[ "$size" =~ ^[1-9][0-9]{1,3}x[1-9][0-9]{1,3}$ ]] || usage_error "--size must be WIDTHxHEIGHT, as 240x320, not $size"
# A size where the build folder goes is an option that lost its name.
[[ ! "$build" =~ ^[0-9]+x[0-9]+$ ]] || usage_error "$build is no build folder: --size $build?"
build="${build:-$root/build}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  say "the first run installs what is missing and builds everything: several minutes"
  say "(about a quarter of an hour on 2 cores); later runs take seconds."
fi
bash "$root/scripts/build.sh" "$build" >&2
build="$(cd "$build" && pwd)"
bin="$build/bin"

source "$root/scripts/wine-env.sh" "$build"
# The demo device has a prefix of its own, so that its density never
# reaches the tests' prefix.
export WINEPREFIX="$build/wineprefix-device"
if [ -z "${DISPLAY:-}" ]; then
  [ -n "$screenshot" ] || screenshot="$PWD/today.png"
fi
trap wine_env_stop EXIT
wine_env_display "$size"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "making the device's Wine prefix in $WINEPREFIX (once: about a minute)"
else
  say "preparing the device's Wine prefix"
fi
wine_env_create_prefix

reg() { wine reg add "$@" /f </dev/null >/dev/null 2>&1; }
# The screen's density, and a Today screen that takes the classic soft-key path.
reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
reg 'HKCU\Software\Wine\AppDefaults\qopToday.exe' /v Version /t REG_SZ /d winxp
# A battery to show on a machine that has none: 80 %, charging.
reg 'HKCU\Software\qopLauncher\Emulator\Power' /v ACLineStatus /t REG_DWORD /d 1
reg 'HKCU\Software\qopLauncher\Emulator\Power' /v BatteryLifePercent /t REG_DWORD /d 80
reg 'HKCU\Software\qopLauncher\Emulator\Power' /v BackupBatteryLifePercent /t REG_DWORD /d 100

# Install: the plug-in and its runner in the program folder, the device's
# shell library and Control Panel host in the system folder.
say "installing the plug-in, its runner and the demo launcher"
program_dir="$WINEPREFIX/drive_c/Program Files/qopLauncher"
mkdir -p "$program_dir"
for file in qopLauncherTd.dll qopExec.exe qopLauncher.exe; do
  [ -e "$bin/$file" ] && cp "$bin/$file" "$program_dir/"
done
cp "$bin/aygshell.dll" "$bin/ctlpnl.exe" "$WINEPREFIX/drive_c/windows/system32/"

# The Today registration.
key='HKLM\Software\Microsoft\Today\Items\qopLauncher'
reg "$key" /v DLL /t REG_SZ /d 'C:\Program Files\qopLauncher\qopLauncherTd.dll'
for value in Enabled:1 Selectability:2 Options:1 Order:1 Type:4; do
  reg "$key" /v "${value%%:*}" /t REG_DWORD /d "${value##*:}"
done

# The demo launcher and its meter pictures.
wine "$bin/qopMakeMeters.exe" 'C:\Program Files\qopLauncher\Meters' </dev/null >/dev/null
wine "$bin/qopMakeDemo.exe" 'C:\Program Files\qopLauncher\Meters' </dev/null >/dev/null

if [ -n "$screenshot" ]; then
  case "$screenshot" in /*) ;; *) screenshot="$PWD/$screenshot" ;; esac
  say "starting the Today screen ($size at $dpi dpi) for its picture"
  wine "$bin/qopToday.exe" --screenshot "$(winepath -w "$screenshot")" </dev/null
  echo "$screenshot"
else
  say "starting the Today screen ($size at $dpi dpi) on $DISPLAY; close it to stop"
  wine "$bin/qopToday.exe" </dev/null
fi
