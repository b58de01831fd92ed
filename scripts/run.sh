#!/usr/bin/env bash
# Builds everything, installs the plug-in on a Today screen of our own and
# starts it. With no display it runs on a virtual screen, saves a picture of
# the Today screen and prints where.
#
# Usage: scripts/run.sh [--size WIDTHxHEIGHT] [--dpi 96|192] [--screenshot FILE.png] [build dir]
#   defaults: 240x320 at 96 dpi (480x640 at 192 dpi); the picture goes to today.png
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

size=""
dpi=96
screenshot=""
build="$root/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size="$2"; shift 2 ;;
    --dpi) dpi="$2"; shift 2 ;;
    --screenshot) screenshot="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) build="$1"; shift ;;
  esac
done
case "$dpi" in 96|192) ;; *) echo "run: --dpi must be 96 or 192" >&2; exit 2 ;; esac
[ -n "$size" ] || { [ "$dpi" = 192 ] && size=480x640 || size=240x320; }

bash "$root/scripts/build.sh" "$build" >/dev/null
build="$(cd "$build" && pwd)"
bin="$build/bin"

source "$root/scripts/wine-env.sh" "$build"
# The demo device has a prefix of its own, so that its density never
# reaches the tests' prefix.
export WINEPREFIX="$build/wineprefix-device"
started_display=""
if [ -z "${DISPLAY:-}" ]; then
  wine_env_display "$size"
  started_display=1
  [ -n "$screenshot" ] || screenshot="$PWD/today.png"
fi
trap wine_env_stop EXIT
wine_env_create_prefix

reg() { wine reg add "$@" /f >/dev/null 2>&1; }
# The screen's density, and a Today screen that takes the classic soft-key path.
reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi"
reg 'HKCU\Software\Wine\AppDefaults\qopToday.exe' /v Version /t REG_SZ /d winxp
# A battery to show on a machine that has none: 80 %, charging.
reg 'HKCU\Software\qopLauncher\Emulator\Power' /v ACLineStatus /t REG_DWORD /d 1
reg 'HKCU\Software\qopLauncher\Emulator\Power' /v BatteryLifePercent /t REG_DWORD /d 80
reg 'HKCU\Software\qopLauncher\Emulator\Power' /v BackupBatteryLifePercent /t REG_DWORD /d 100

# Install: the plug-in and its runner in the program folder, the device's
# shell library and Control Panel host in the system folder.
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
wine "$bin/qopMakeMeters.exe" 'C:\Program Files\qopLauncher\Meters' >/dev/null
wine "$bin/qopMakeDemo.exe" 'C:\Program Files\qopLauncher\Meters' >/dev/null

if [ -n "$screenshot" ]; then
  case "$screenshot" in /*) ;; *) screenshot="$PWD/$screenshot" ;; esac
  wine "$bin/qopToday.exe" --screenshot "$(winepath -w "$screenshot")"
  echo "$screenshot"
else
  wine "$bin/qopToday.exe"
fi
