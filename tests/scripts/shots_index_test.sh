#!/usr/bin/env bash
# The pictures' index page: every link and picture it names is a file of
# the folder, every picture of the folder is on it, each screen's row says
# what it shows, a picture of an unknown name still appears, and the page
# runs no scripts. The pictures are copies of one small picture of ours.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

picture="$root/tests/data/png/tab-disc.png"
names="today-96.png today-192.png editor-drag-96.png action-file-en-96.png action-file-de-192.png
  params-font-de-96.png params-changed-set-192.png itemeditor-200-en-192.png filedialog-open-list-en-96.png
  stuck-192.png"
for name in $names; do cp "$picture" "$work/$name"; done

page="$(bash "$root/scripts/shots-index.sh" "$work")" || fail "the script failed"
[ "$page" = "$work/index.html" ] || fail "the script named $page, not $work/index.html"
[ -f "$work/index.html" ] || { fail "no index.html"; echo "[==========] 1 test from 1 test suite ran."; echo "[  FAILED  ] 1 test, listed below:"; exit 1; }
html="$(cat "$work/index.html")"

# Every target the page names is there.
targets="$(grep -o '\(href\|src\)="[^"]*"' "$work/index.html" | sed 's/^[a-z]*="//; s/"$//' | sort -u)"
[ -n "$targets" ] || fail "the page links nothing"
for target in $targets; do
  [ -f "$work/$target" ] || fail "the page names $target, which is not in the folder"
done
# Every picture is on the page, as a link.
for name in $names; do
  grep -q "href=\"$name\"" "$work/index.html" || fail "$name is not on the page"
done
# Known screens show as pictures in their rows, with their line.
for name in today-96.png action-file-de-192.png params-changed-set-192.png itemeditor-200-en-192.png; do
  grep -q "<img src=\"$name\"" "$work/index.html" || fail "$name is not shown as a picture"
done
for line in "The Today screen with the launcher" "The action dialog on a program" \
  "The item editor with a picture of 200 x 200, scrolled to its end" "The file dialog opening a folder, in the list view"; do
  case "$html" in *"$line"*) ;; *) fail "no line \"$line\"" ;; esac
done
# A name without a line of its own is listed among the others.
case "$html" in *"Other pictures"*'href="stuck-192.png"'*) ;; *) fail "stuck-192.png is not among the other pictures" ;; esac
# Screens without pictures have no row.
case "$html" in *"<b>about</b>"*) fail "a row for the About box, which has no picture" ;; esac
case "$html" in *"<script"*) fail "the page has a script" ;; esac

# A folder that is not there is refused.
if bash "$root/scripts/shots-index.sh" "$work/missing" 2>/dev/null; then fail "a missing folder was accepted"; fi

# One test in the count of the run, as a test program reports it.
echo "[==========] 1 test from 1 test suite ran."
if [ "$failures" -ne 0 ]; then
  echo "[  PASSED  ] 0 tests."
  echo "[  FAILED  ] 1 test, listed below:"
  echo "[  FAILED  ] ShotsIndex.NamesEveryPictureAndOnlyFilesThatAreThere ($failures checks failed)"
  exit 1
fi
echo "[  PASSED  ] 1 test."
