#!/usr/bin/env bash
# Seeds for items_files_fuzz: a description file read from memory and the
# same as the data folder's file, with good, blank and five-field lines.
set -euo pipefail
out=$1
lines='12|345|0|  Une \xe9p\xe9e courte  \n7|3|0|Pomme|\n1|2|3|a|b\n\n40000|9|0|Potion de soin\r\n|||   \n'
{ printf '\000'; printf "$lines"; } > "$out/memory"
{ printf '\001'; printf "$lines"; } > "$out/file"
