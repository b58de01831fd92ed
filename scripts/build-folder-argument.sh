# Sourced by build.sh and test.sh, whose one optional argument is the build
# folder: sets `build` from it, prints the usage for --help, and stops with
# the usage on anything else.
# Usage: source scripts/build-folder-argument.sh NAME "$@"   (with `root` set)
_script_name="$1"
shift

usage() {
  cat <<EOF2
Usage: scripts/$_script_name.sh [BUILD_DIR]
  BUILD_DIR  the build folder (default: build in the source folder)
EOF2
}

case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  -*) echo "$_script_name: unknown option $1" >&2; usage >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then
  echo "$_script_name: one build folder at most, not: $*" >&2; usage >&2; exit 2
fi
build="${1:-$root/build}"
