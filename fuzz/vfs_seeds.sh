#!/usr/bin/env bash
# Seeds for vfs_fuzz: a text file as it is, gzipped and xz-compressed by the
# real tools, and an empty file.
set -euo pipefail
out=$1
printf 'premi\350re ligne\nseconde ligne\n%.0s' {1..8} > "$out/text"
gzip -c "$out/text" > "$out/text.gz"
xz -c "$out/text" > "$out/text.xz"
xz -c --check=sha256 "$out/text" > "$out/text-sha.xz"
: > "$out/empty"
