#!/usr/bin/env bash
# Seeds for books_files_fuzz: a category file with every element, an index
# with nested categories, and notes with accents and an ampersand.
set -euo pipefail
out=$1
printf '\000<?xml version="1.0" encoding="UTF-8"?>\n<E><Page name="index"><Size>Big</Size><Color r="1" g="0.5">navy</Color><Text x="3" y="4">Caf\303\251</Text><nlkx/><nl/><pos x="9" y="9"/><link ref="loup" title="Loup"/><image name="textures/a.dds" u="0" v="0" uend="1" vend="1" xlen="20" ylen="20"/><image mouseover="1"/><simage name="t.dds" isize="256" tsize="64" tid="5" size="50"/><ddsimage tsize="0"/></Page><Page name="loup"><link ref="index" title="Loup"/></Page></E>\n' > "$out/category"
printf '\001<Index><Category>Fuzz</Category><G><Category>Fixed</Category><Category>Absent</Category></G></Index>' > "$out/index"
printf '\002<?xml version="1.0" encoding="UTF-8"?>\n<PAD><NOTE NAME="Qu\303\252tes">a &amp; b &lt;c&gt;</NOTE><note/><X/></PAD>\n' > "$out/notes"
book='<?xml version="1.0" encoding="UTF-8"?>\n<livre><titre rouge="1">Chroniques de l\303\256le</titre><auteur>Moi</auteur><chapitre num="2">Un</chapitre><saut_de_ligne nombre="3"/><paragraphe retrait="2" align="droite">Un deux trois quatre cinq six sept huit neuf dix onze douze</paragraphe><strophe>a\nb\nc</strophe><dialogue>Oui\nNon</dialogue><saut_de_page/><texte align="centre">fin</texte><x/></livre>'
len=$(printf "$book" | wc -c)
printf "\003\001\002\007\000\\$(printf '%03o' $((len & 255)))\\$(printf '%03o' $((len >> 8)))$book" > "$out/server_book"
printf '\003\000\001\010\000fuzz_book.xml' > "$out/file_book"
printf "\004$book" > "$out/book_file"
