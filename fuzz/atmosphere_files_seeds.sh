#!/usr/bin/env bash
# Seeds for atmosphere_files_fuzz: the demo data tree's sky definitions,
# weather types and particle definitions.
set -euo pipefail
out=$1
here=$(dirname "$0")
cp "$here/../data/skybox/skybox_defs.xml" "$out/skybox_defs.xml"
cp "$here/../data/weather.xml" "$out/weather.xml"
for part in "$here"/../data/particles/*.part; do
	cp "$part" "$out/$(basename "$part")"
done
