#!/usr/bin/env bash
# Seeds for catalogues_editor_fuzz: object browser lists after the selector
# byte 0 (the demo's own as make-data writes it, and short and malformed
# ones), and the demo's help document after the selector byte 1 and a tab
# and page byte.
set -euo pipefail
out=$1
here=$(dirname "$0")
list=$(sed -n '/^cat >"$data\/browser.lst" <<.LIST.$/,/^LIST$/p' "$here/../tools/make-data" | sed '1d;$d')
printf '\0%s\n' "$list" >"$out/demo.lst"
printf '\0Category A\nSubCategory B\nUn,/x.q3d,1,2\nsans virgule\n' >"$out/short.lst"
printf '\0Un,/x.q3d,1,2,3,4\nSubCategory B\nCategory A\n' >"$out/order.lst"
printf '\1\0\0' >"$out/help_tab0.xml"
cat "$here/../data/editeur_help.xml" >>"$out/help_tab0.xml"
printf '\1\1\0' >"$out/help_tab1.xml"
cat "$here/../data/editeur_help.xml" >>"$out/help_tab1.xml"
printf '\1\0\0<A><Tab pages="-1" id="0x7fffffff"><Page id="0"><Text size="999">x</Text><nl/></Page></Tab></A>' \
	>"$out/help_numbers.xml"
