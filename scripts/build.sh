#!/usr/bin/env bash
# Installs what is missing, configures and builds everything. The terminal
# shows each file as it is compiled and each program as it is linked; the
# full output goes to BUILD_DIR/build.log, whose end is shown on a failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

source "$root/scripts/build-folder-argument.sh" build "$@"

bash "$root/scripts/setup.sh"

mkdir -p "$build"
log="$build/build.log"
started=$SECONDS
show_log_end() {
  echo "build: failed; the end of $log:" >&2
  tail -n 40 "$log" >&2
}

# Configured once; the build itself configures again when a CMakeLists.txt
# has changed. A new folder builds with Ninja, which finds that nothing
# needs building in a fraction of a second; a folder configured earlier
# keeps the generator it has.
: >"$log"
if [ ! -f "$build/CMakeCache.txt" ] || { [ ! -f "$build/Makefile" ] && [ ! -f "$build/build.ninja" ]; }; then
  echo "build: configuring $build; a first build takes several minutes"
  generator=()
  [ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1 || { show_log_end; exit 1; }
fi

# "[ 40%] Building CXX object model/CMakeFiles/qop_model.dir/Blend.cpp.obj"
# (Ninja: "[12/340] ...") becomes "[ 40%] model/Blend.cpp"; a link names
# the file it makes.
set +e
cmake --build "$build" --parallel "$(nproc)" 2>&1 | tee -a "$log" | sed -nu \
  -e 's#^\(\[[ 0-9]*[%/][0-9]*\]\) Building [A-Z]* object \(.*\)CMakeFiles/[^/]*\.dir/\(.*\)\.obj$#\1 \2\3#p' \
  -e 's#^\(\[[ 0-9]*[%/][0-9]*\]\) Linking [A-Z]* [a-z ]*library [^ ]*/\([^/ ]*\)$#\1 \2#p' \
  -e 's#^\(\[[ 0-9]*[%/][0-9]*\]\) Linking [A-Z]* executable [^ ]*/\([^/ ]*\)$#\1 \2#p' \
  -e '/warning:\|error:/p'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  show_log_end
  exit "$status"
fi
echo "build: done in $((SECONDS - started)) s ($build)"
