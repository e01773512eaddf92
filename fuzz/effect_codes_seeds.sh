#!/usr/bin/env bash
# Seeds of effect_codes_fuzz: one code of every kind, written by the ec-code
# tool of the fuzz build (run from the top of the tree, as scripts/fuzz does).
set -euo pipefail
out=$1
mkdir -p "$out"
tool=${QV_EC_CODE:-build-fuzz/tools/ec-code}
for kind in $(seq 0 17); do
	"$tool" kind="$kind" hue=0.5 saturation=1 a=1.5 b=2 'outline=0:3;1.5:4;3:3;4.5:4' \
		| tail -c +6 | tr -d '\n' >"$out/kind$kind"
done
printf '' >"$out/empty"
