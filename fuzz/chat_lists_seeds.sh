#!/usr/bin/env bash
# Seeds for chat_lists_fuzz: an ignore list, a filter list (the first byte
# chooses the file), an alias file and a channel colour file of the right
# size.
set -euo pipefail
out=$1
printf '\000Bob 1\nAnn\r\nCa2rl 0\nLong_name_that_is_too_long 2\nlast' > "$out/ignores"
printf '\001darn\n*ing = ING\npre* = X\n*mid* =\n** = gone\r\nend = E' > "$out/filters"
printf '\0020 say $0 to $1 $$\n 12 \\351t\\351 \\\\ http://a.test\n7 bad \\q\n' > "$out/aliases"
{ printf '\003'; head -c 512 /dev/zero | tr '\000' '\003'; } > "$out/colours"
