#!/usr/bin/env bash
# Seeds for settings_files_fuzz: the data tree's own files (the source tree's
# and, once the fuzz build generated them, its fonts and English strings),
# each behind the selector byte of its reader, and a server marks file.
set -euo pipefail
out=$1
generated=build-fuzz/data
seed() { # selector (octal), file, seed name
	if [ -f "$2" ]; then
		{ printf "\\$1"; cat "$2"; } > "$out/$3"
	fi
}
seed 000 data/key.ini key
seed 001 data/main_icon_window.xml main_icons
seed 002 data/new_character_icon_window.xml new_character_icons
seed 003 "$generated/fontes.xml" fonts
seed 004 "$generated/languages/en/strings/channels.xml" channels
seed 005 data/commands.lst commands
seed 006 data/harvestable.lst harvestable
seed 007 data/entrable.lst entrable
number=0
for strings in console errors help options spells stats titles; do
	for folder in "$generated/languages/en/strings" data/languages/fr/strings; do
		if [ -f "$folder/$strings.xml" ]; then
			{ printf '\010'; printf "\\$(printf '%03o' $number)"; cat "$folder/$strings.xml"; } \
				> "$out/strings_${strings}_$(basename "$(dirname "$folder")")"
		fi
	done
	number=$((number + 1))
done
seed 011 data/themes/nuit.xml theme_nuit
seed 011 data/themes/officiel.xml theme_officiel
printf '\0123 120 45 ./maps/demo.qvm Puits\n7 -1 2 ./maps/x.qvm\nbad line\n' > "$out/server_marks"
seed 013 data/vd.ini vd_ini
