#!/usr/bin/env bash
# Builds everything and says what was built.
# Usage: scripts/run.sh [build dir]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"

bash "$root/scripts/build.sh" "$build" >/dev/null
echo "Built in $build/bin:"
for file in "$build"/bin/*.dll "$build"/bin/*.exe; do
  [ -e "$file" ] || continue
  printf '  %-24s %s\n' "$(basename "$file")" "$(du -h "$file" | cut -f1)"
done
echo "The Today screen that shows the launcher comes with the Today host; until then the library and tools above are what runs."
