#!/usr/bin/env bash
# Seeds for sound_files_fuzz (the first byte chooses the file): a
# configuration with every element, a warning list, a short Ogg file
# encoded by oggenc from a generated tone, a music list and a playlist.
set -euo pipefail
out=$1
{
	printf '\000'
	cat <<'XML'
<sound_config>
<sound name="A"><variant><intro_sound>sound/a.ogg</intro_sound><main_sound>sound/a.ogg</main_sound><gain>0.5</gain></variant>
<distance>20</distance><loops>0</loops><time_of_day_flags>0x0fff</time_of_day_flags><type>walking</type><priority>3</priority></sound>
<defaults><background><sound>A</sound><map_type>0</map_type></background><crowd>A</crowd><walking>A</walking></defaults>
<map id="1" name="Isle"><boundary_def><background>A</background><point1>5,0</point1><point2>0,5</point2><point3>5,10</point3><point4>10,5</point4></boundary_def>
<boundary_def><is_default>1</is_default><crowd>A</crowd></boundary_def>
<walk_boundary_def><sound>A</sound><point1>0,0</point1><point2>10,10</point2></walk_boundary_def></map>
<effect><id>2</id><sound>A</sound></effect><particle><file>fire</file><sound>A</sound></particle>
<item><image_ids>100,2</image_ids><sound>A</sound></item>
<tile_type><tiles>1,2,3</tiles><actor_types sound="A">ours wolves</actor_types><default>A</default></tile_type>
<spell_effect id="3">A</spell_effect>
</sound_config>
XML
} > "$out/config"
printf '\001# list\nW=help\nW = HELP me\r\nbad line\n' > "$out/warnings"
tmp=$(mktemp -d)
python3 - "$tmp/tone.wav" <<'PY'
import math, struct, sys
rate, n = 8000, 800
data = b''.join(struct.pack('<h', int(8000 * math.sin(i / 5.0))) for i in range(n))
hdr = b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 1, rate, rate * 2, 2, 16)
open(sys.argv[1], 'wb').write(hdr + b'data' + struct.pack('<I', len(data)) + data)
PY
oggenc -Q -o "$tmp/tone.ogg" "$tmp/tone.wav"
{ printf '\002'; cat "$tmp/tone.ogg"; } > "$out/ogg"
rm -rf "$tmp"
{
	printf '\003'
	cat <<'XML'
<musiques><musique num="0"><nom>Aube</nom><fichier>aube.ogg</fichier></musique>
<musique num="7"><nom>Port</nom><fichier>port.ogg</fichier></musique><chanson/></musiques>
XML
} > "$out/music"
printf '\0040 0 100 100 1 day.ogg -- note\n10 10 20 20 2 night.ogg\nbad\n' > "$out/playlist"
