#!/usr/bin/env bash
# Seeds for image_fuzz, made by ImageMagick: small DDS pictures in the
# formats our reader decodes, each behind one flag byte (kept compressed,
# then unpacked).
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 8x8 gradient:red-blue "$work/rgb.png"
convert -size 8x8 gradient:red-blue -alpha set -channel A -evaluate set 50% "$work/rgba.png"
convert "$work/rgba.png" -define dds:compression=dxt1 -define dds:mipmaps=3 "$work/dxt1.dds"
convert "$work/rgba.png" -define dds:compression=dxt5 -define dds:mipmaps=3 "$work/dxt5.dds"
convert "$work/rgba.png" -define dds:compression=none -define dds:mipmaps=0 "$work/plain.dds"
rm "$work"/*.png
for f in "$work"/*.dds; do
	base=$(basename "$f")
	{ printf '\001'; cat "$f"; } > "$out/$base.s3tc"
	{ printf '\010'; cat "$f"; } > "$out/$base.unpack"
done
