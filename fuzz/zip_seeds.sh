#!/usr/bin/env bash
# Seeds for zip_fuzz, made by the zip tool: deflated and stored members with
# the names the fuzzer opens.
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dir"
printf 'bonjour %.0s' {1..50} > "$work/a.txt"
head -c 300 /dev/zero | tr '\0' 'x' > "$work/dir/b.bin"
printf 'c' > "$work/c"
(cd "$work" && zip -q -X deflated.zip a.txt dir/b.bin c && zip -q -X -0 stored.zip a.txt dir/b.bin c)
cp "$work/deflated.zip" "$work/stored.zip" "$out/"
