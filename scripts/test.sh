#!/usr/bin/env bash
# Builds everything and runs every test under Wine; exits with CTest's status.
# Usage: scripts/test.sh [build dir]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"

bash "$root/scripts/build.sh" "$build"

source "$root/scripts/wine-env.sh" "$build"
trap wine_env_stop EXIT
wine_env_display 480x640
wine_env_prefix

status=0
(cd "$build" && ctest --output-on-failure) || status=$?
exit $status
