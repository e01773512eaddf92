#!/usr/bin/env bash
# Seeds of effect_code_editor_fuzz: one code of every kind, written by the
# ec-code tool of the fuzz build, as a record (selector 0) and as a code
# (selector 1).
set -euo pipefail
out=$1
mkdir -p "$out"
tool=${QV_EC_CODE:-build-fuzz/tools/ec-code}
for kind in $(seq 0 17); do
	code=$("$tool" kind="$kind" hue=0.5 saturation=16 a=1.5 b=2 base_height=100 angle=3 backlit=1 \
		'outline=0:3;1.5:4;3:3;4.5:4' | tail -c +6 | tr -d '\n')
	printf '\0%s' "$code" >"$out/record$kind"
	printf '\1%s' "$code" >"$out/code$kind"
done
printf '\0' >"$out/empty_record"
