#!/usr/bin/env bash
# Seeds for gui_files_fuzz: an 8-bit paletted strip made by ImageMagick,
# the demo data tree's themes and colours, and an enter list.
set -euo pipefail
out=$1
here=$(dirname "$0")
# More than 16 colours, so that ImageMagick writes one byte a pixel.
convert -size 16x208 gradient:black-white -rotate 90 -colors 32 -type Palette BMP3:"$out/cursors.bmp"
cp "$here/../data/themes/officiel.xml" "$out/officiel.xml"
cp "$here/../data/themes/nuit.xml" "$out/nuit.xml"
cp "$here/../data/named_colours.xml" "$out/named_colours.xml"
printf 'Door1.q3d porte\n/house.q3d\n' > "$out/entrable.lst"
