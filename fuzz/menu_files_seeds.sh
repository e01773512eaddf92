#!/usr/bin/env bash
# Seeds for menu_files_fuzz: a menu with every kind of line, a nameless
# file, and a line with an open prompt.
set -euo pipefail
out=$1
printf '\000Emotes\r\nAssis || #sit\n\n## note\n ## x\n||||\nSaluer || Bonjour <nom> !\n' > "$out/menu"
printf '\001\nx||y\n' > "$out/nameless"
printf '\001Bad\nA || #give <Nom 3 || <a><b>\n' > "$out/prompts"
