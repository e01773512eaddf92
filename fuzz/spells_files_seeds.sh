#!/usr/bin/env bash
# Seeds for spells_files_fuzz: a small spells.xml, a creatnecro of two
# creatures, a quick-spell bar of one record, cast answers, an active-spell
# list and a sigils message.
set -euo pipefail
out=$1
hex_to() { python3 -c 'import sys; sys.stdout.buffer.write(bytes.fromhex(sys.stdin.read()))' > "$1"; }
{ printf '\000'; printf '<Magic><Spell_list><spell><name>Soin</name><desc>Vie</desc><id>1</id><icon>3</icon>'
  printf '<mana>5</mana><lvl skill="mag">2</lvl><group>0</group><sigil>1</sigil><sigil>3</sigil>'
  printf '<reagent id="5" uid="2">1</reagent></spell></Spell_list><Sigil_list><sigil id="1">Un</sigil>'
  printf '<sigil id="3">Trois</sigil></Sigil_list><Necro_list><necro id="0" img="1" name="#a">A</necro>'
  printf '</Necro_list><Groups><group id="0">Blanche</group></Groups></Magic>\n'; } > "$out/xml"
{ printf '\001'; printf 'Creatures\nLapin\n1\n10\n10\n2\nLoup\n2\n10\n5\n10\n5\n3\n1\n'; } > "$out/creatnecro"
python3 -c 'import sys; r=b"Soin".ljust(60,b"\0")+bytes([3,1,39,2,1,3])+bytes(26); sys.stdout.buffer.write(b"\x02\x02"+r)' > "$out/bar"
printf '03 01 01 40' | hex_to "$out/cast"
printf '03 06 01 53 6f 69 6e' | hex_to "$out/name"
{ printf '04'; python3 -c 'print("03 78 00" + " ff 00 00" * 9)'; } | hex_to "$out/active"
printf '05 00 be 01 a0 00 00 00 00 00' | hex_to "$out/sigils"
printf '05 01 02 05 1e 00' | hex_to "$out/one"
