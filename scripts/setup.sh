#!/usr/bin/env bash
# Installs what building, testing and running need, only when it is missing.
# Safe to run again: a machine that has everything installs nothing.
set -euo pipefail

packages=(
  cmake
  ninja-build
  g++-mingw-w64-x86-64-posix
  mingw-w64-x86-64-dev
  libz-mingw-w64-dev
  googletest
  wine
  wine64
  fonts-wine
  xvfb
  xauth
  xdotool
  x11-utils
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${#missing[@]} packages, which takes a few minutes the first time:"
echo "setup:   ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# A newly booted machine often runs its own updates for a while, and apt
# refuses at once while another install holds its locks. Each apt step is
# tried again until the locks are free, for QOP_SETUP_LOCK_WAIT seconds.
lock_wait="${QOP_SETUP_LOCK_WAIT:-600}"
lock_poll="${QOP_SETUP_LOCK_POLL:-5}"
apt_step() {
  local output status deadline=$((SECONDS + lock_wait)) told=""
  while :; do
    status=0
    output="$("${sudo_cmd[@]}" "$@" </dev/null 2>&1 >/dev/null)" || status=$?
    [ $status -eq 0 ] && return 0
    case "$output" in
      *"Could not get lock"* | *"Unable to acquire the dpkg frontend lock"* | *"Unable to lock"*) ;;
      *) echo "$output" >&2; return $status ;;
    esac
    if [ $SECONDS -ge $deadline ]; then
      echo "$output" >&2
      echo "setup: another package install kept apt's lock for ${lock_wait} s; let it finish, then run this again" >&2
      return $status
    fi
    if [ -z "$told" ]; then
      echo "setup: waiting for another package install to finish"
      told=1
    fi
    sleep "$lock_poll"
  done
}

echo "setup: reading the package lists"
apt_step apt-get update -qq
echo "setup: downloading and installing"
apt_step apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done"
