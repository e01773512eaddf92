#!/usr/bin/env bash
# Seeds for screens_files_fuzz: the demo data tree's rules, language list
# and extension list.
set -euo pipefail
out=$1
here=$(dirname "$0")
cp "$here/../data/languages/fr/rules.xml" "$out/rules_fr.xml"
cp "$here/../data/languages/en/rules.xml" "$out/rules_en.xml"
cp "$here/../data/languages/langsel.xml" "$out/langsel.xml"
cp "$here/../data/extentions.xml" "$out/extentions.xml"
