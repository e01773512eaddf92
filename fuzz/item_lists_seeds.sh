#!/usr/bin/env bash
# Seeds for item_lists_fuzz: an item-list file with a good list, a bad
# one and carriage returns, and a category file, each from memory and as
# the configuration folder's file.
set -euo pipefail
out=$1
lists='2\n\nArmes\n5 6 \n1 2 \n65535 42 \n\r\nMauvaise\n1 2 3 \n1 2 3 \n1 2 \n\n'
cats='3\n2 5 6 \n1 42 \n\n7\n0 \n1 9 \n\n'
{ printf '\000'; printf "$lists"; } > "$out/lists_memory"
{ printf '\001'; printf "$lists"; } > "$out/lists_file"
{ printf '\002'; printf "$cats"; } > "$out/categories_memory"
{ printf '\003'; printf "$cats"; } > "$out/categories_file"
