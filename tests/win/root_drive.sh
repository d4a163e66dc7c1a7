#!/usr/bin/env bash
# Maps drive T: of the Wine session's prefix to a folder in the build tree,
# or removes that mapping again, for the test that starts WinLIRC from the
# root of a drive. Only a throwaway prefix under the temp folder is touched;
# with any other prefix nothing is mapped and that test skips.
#   root_drive.sh map|unmap FOLDER
set -euo pipefail
action=$1
folder=$2
temp=${TMPDIR:-/tmp}
prefix=${WINEPREFIX:-}
if [[ -z $prefix || $prefix != "$temp"/* || ! -d $prefix/dosdevices ]]; then
  echo "root_drive: no throwaway Wine prefix, so no drive T:"
  exit 0
fi
link=$prefix/dosdevices/t:
case $action in
  map)
    rm -rf "$folder"
    mkdir -p "$folder"
    if [[ -e $link || -L $link ]]; then
      echo "root_drive: drive T: is taken"
    else
      ln -s "$folder" "$link"
    fi
    ;;
  unmap)
    if [[ $(readlink "$link" || true) == "$folder" ]]; then rm "$link"; fi
    rm -rf "$folder"
    ;;
esac
