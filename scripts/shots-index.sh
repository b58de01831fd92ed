#!/usr/bin/env bash
# Writes FOLDER/index.html, a page without scripts that shows every picture
# of FOLDER (as scripts/shots.sh names them: SCREEN[-LANGUAGE]-DPI.png) in
# a table: one row a screen, with a line of what it shows, one column per
# language and density. Pictures it has no line for are listed at the end.
# Usage: scripts/shots-index.sh FOLDER
set -euo pipefail
folder="${1:?usage: shots-index.sh FOLDER}"
[ -d "$folder" ] || { echo "shots-index: no folder $folder" >&2; exit 2; }

# What each screen shows, in the order of the page.
describe() {
  case "$1" in
    today) echo "The Today screen with the launcher, as installed" ;;
    today-params) echo "The Today screen after the parameters were changed, saved and applied" ;;
    editor) echo "The editor with the default launcher and its tool panel" ;;
    editor-drag) echo "The editor while a shortcut is dragged: its outline on the grid" ;;
    options) echo "The options dialog" ;;
    about) echo "The About box" ;;
    iconchoice) echo "The picture import asking which icon of a library to take" ;;
    tabeditor) echo "The tab editor with a caption and a picture" ;;
    action-file) echo "The action dialog on a program" ;;
    action-builtin) echo "The action dialog on a built-in action" ;;
    action-startmenu) echo "The action dialog on a Start Menu entry" ;;
    action-applet) echo "The action dialog on a Control Panel applet" ;;
    itemeditor) echo "The item editor with a picture and four actions" ;;
    itemeditor-meter) echo "The item editor of a meter shortcut" ;;
    itemeditor-200) echo "The item editor with a picture of 200 x 200, scrolled to its end" ;;
    params) echo "The launcher parameters" ;;
    params-colours) echo "The launcher parameters with a fill's colour list open" ;;
    params-font) echo "The font dialog of the tabs, opened from the launcher parameters" ;;
    params-changed) echo "The launcher parameters after frames, fills and fonts were changed" ;;
    itemparams) echo "The item parameters" ;;
    itemparams-colours) echo "The item parameters with a fill's colour list open" ;;
    itemparams-font) echo "The font dialog of the shortcuts, opened from the item parameters" ;;
    itemparams-changed) echo "The item parameters after frames, fills and fonts were changed" ;;
    meter-battery) echo "The meter editor on the shipped battery meter" ;;
    meter-battery-overlay) echo "The meter editor's previews with the power overlay" ;;
    meter-card) echo "The meter editor measuring the storage card" ;;
    meter-200) echo "The meter editor at a size of 200 x 200, scrolled to its end" ;;
    filedialog-open-icons) echo "The file dialog opening a folder, in the icons view" ;;
    filedialog-open-smallicons) echo "The file dialog opening a folder, in the small icons view" ;;
    filedialog-open-list) echo "The file dialog opening a folder, in the list view" ;;
    filedialog-open-detail) echo "The file dialog opening a folder, in the detail view" ;;
    filedialog-save-detail) echo "The file dialog saving, in the detail view" ;;
    fontdialog) echo "The font dialog with its second colour list" ;;
    colourlist-open) echo "A fill row's colour list, open" ;;
    *) return 1 ;;
  esac
}
screens="today today-params editor editor-drag options about iconchoice tabeditor action-file action-builtin
  action-startmenu action-applet itemeditor itemeditor-meter itemeditor-200 params params-colours params-font
  params-changed itemparams itemparams-colours itemparams-font itemparams-changed meter-battery
  meter-battery-overlay meter-card meter-200 filedialog-open-icons filedialog-open-smallicons filedialog-open-list
  filedialog-open-detail filedialog-save-detail fontdialog colourlist-open"
columns="96 en-96 de-96 set-96 192 en-192 de-192 set-192"

heading() {
  case "$1" in
    96 | 192) echo "$1 dpi" ;;
    en-*) echo "English, ${1#en-} dpi" ;;
    de-*) echo "Deutsch, ${1#de-} dpi" ;;
    set-*) echo "After the change, ${1#set-} dpi" ;;
  esac
}

page="$folder/index.html"
listed=" "
{
  echo '<!DOCTYPE html>'
  echo '<html lang="en"><head><meta charset="utf-8"><title>qopLauncher: every screen</title>'
  echo '<style>body{font-family:sans-serif} td,th{vertical-align:top;padding:4px;border:1px solid #ccc}'
  echo 'img{max-width:240px;height:auto} table{border-collapse:collapse}</style></head><body>'
  echo '<h1>Every screen</h1>'
  echo '<p>240x320 at 96 dpi and 480x640 at 192 dpi; each picture links to itself at full size.</p>'
  echo '<table><tr><th>Screen</th>'
  for column in $columns; do echo "<th>$(heading "$column")</th>"; done
  echo '</tr>'
  for screen in $screens; do
    found=""
    for column in $columns; do [ -f "$folder/$screen-$column.png" ] && found=1; done
    [ -n "$found" ] || continue
    echo "<tr><td><b>$screen</b><br>$(describe "$screen")</td>"
    for column in $columns; do
      name="$screen-$column.png"
      if [ -f "$folder/$name" ]; then
        echo "<td><a href=\"$name\"><img src=\"$name\" alt=\"$name\"></a></td>"
        listed="$listed$name "
      else
        echo '<td></td>'
      fi
    done
    echo '</tr>'
  done
  echo '</table>'
  others=""
  for file in "$folder"/*.png; do
    [ -f "$file" ] || continue
    name="${file##*/}"
    case "$listed" in *" $name "*) continue ;; esac
    others="$others<li><a href=\"$name\">$name</a></li>"
  done
  if [ -n "$others" ]; then
    echo '<h2>Other pictures</h2>'
    echo "<ul>$others</ul>"
  fi
  echo '</body></html>'
} >"$page"
echo "$page"
