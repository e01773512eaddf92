#!/usr/bin/env bash
# Seeds for items_files_fuzz: a description file read from memory and the
# same as the data folder's file, with good, blank and five-field lines;
# a recipes file of 20 recipes (some items good, some beyond the item sheets)
# and a short one; a names file with blank, long and carriage-return lines.
set -euo pipefail
out=$1
lines='12|345|0|  Une \xe9p\xe9e courte  \n7|3|0|Pomme|\n1|2|3|a|b\n\n40000|9|0|Potion de soin\r\n|||   \n'
{ printf '\000'; printf "$lines"; } > "$out/memory"
{ printf '\001'; printf "$lines"; } > "$out/file"
{ printf '\002'; head -c 5760 /dev/zero | tr '\000' '\001'; } > "$out/recipes"
{ printf '\002'; printf '\377\377\000\000\036\000\000\000\003\000\000\000\002\000\000\000'; head -c 5744 /dev/zero; } > "$out/recipes_good"
{ printf '\002'; head -c 5000 /dev/zero; } > "$out/recipes_short"
{ printf '\003'; printf 'Potion de soin\r\n\n   \nTarte\n'; head -c 300 /dev/zero | tr '\000' 'x'; printf '\n'; } > "$out/names"
