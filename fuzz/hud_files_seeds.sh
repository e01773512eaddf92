#!/usr/bin/env bash
# Seeds for hud_files_fuzz: a whole quick-item file of 36 empty slots, a
# short one, a continent list and a marks file.
set -euo pipefail
out=$1
# 36 records of 48 bytes: uid 0xFFFF, quantity -1 (bytes 12..15).
for i in $(seq 36); do
	printf '\377\377\000\000\003\000\000\000\377\377\377\377\377\377\377\377'
	head -c 32 /dev/zero
done > "$out/quickbar"
head -c 1727 "$out/quickbar" > "$out/quickbar-short"
printf 'Talvemar 10 20 110 120 ./maps/isle.qvm # isle\nostrevin 1 2 3 4 ./maps/cave.qvm\nOther 1 2 3 4 x\n' > "$out/mapinfo"
printf '12 34|255,0,0| Puits\n5 6 Tour\n' > "$out/marks"
