#!/usr/bin/env bash
# Makes ../tastwerk.ico from the two drawings beside this script, with every
# size Windows asks for from 100 % to 300 % scaling. Needs ImageMagick; the
# .ico is kept in the tree, so building the program does not.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() {  # render DRAWING GRID SIZE
  # Drawn four times larger and scaled down: smooth edges at every size.
  local big=$(($3 * 4))
  {
    echo "viewbox 0 0 $big $big"
    echo "affine $(awk -v s="$big" -v g="$2" 'BEGIN { f = s / g; print f ",0,0," f ",0,0" }')"
    cat "$1"
  } >"$work/drawing.mvg"
  convert -background none "mvg:$work/drawing.mvg" -filter Box -resize "$3x$3" "PNG32:$work/$3.png"
}

frames=()
for size in 16 20 24; do
  render "$here/remote-small.mvg" 16 "$size"
  frames+=("$work/$size.png")
done
for size in 32 40 48 64 256; do
  render "$here/remote.mvg" 256 "$size"
  frames+=("$work/$size.png")
done
convert "${frames[@]}" "$here/../tastwerk.ico"
