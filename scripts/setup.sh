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
  xvfb
  xauth
  xdotool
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
echo "setup: reading the package lists"
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
echo "setup: downloading and installing"
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
echo "setup: done"
