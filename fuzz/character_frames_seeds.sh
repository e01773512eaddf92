#!/usr/bin/env bash
# Seeds for character_frames_fuzz: a whole stats record from
# tools/stats-payload, partial records (a level-up, a mana change, an
# invalid number, an experience), a known-bits list, a new knowledge, a
# knowledge text and a small knowledge.lst.
set -euo pipefail
out=$1
here=$(dirname "$0")
# Writes the hexadecimal digits of stdin as bytes into the file $1.
hex_to() { python3 -c 'import sys; sys.stdout.buffer.write(bytes.fromhex(sys.stdin.read()))' > "$1"; }
{ printf '00'; python3 "$here/../tools/stats-payload" reasoning=10/10 will=8/8 researching=2 \
	research_completed=3 research_total=40 manufacturing_skill=11/11 ethereal_points=120/150; } \
	| hex_to "$out/stats"
printf '01 19 0c000000 2c 0f000000 c8 05000000 33 e8030000' | hex_to "$out/partial"
{ printf '02'; python3 -c 'print("05" + "00" * 126 + "80" + "ff" * 2)'; } | hex_to "$out/list"
printf '030300' | hex_to "$out/new"
{ printf '04'; printf 'Une lame courte.' | od -An -tx1; printf '00'; } | hex_to "$out/text"
{ printf '\005'; printf '0 0 0 1 Epee courte\n11 2 1 1 Potion de soin\n6 1023 0 1 Extraction\n'; } > "$out/file"
