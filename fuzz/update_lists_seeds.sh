#!/usr/bin/env bash
# Seeds for update_lists_fuzz: a files.lst with every kind of line, an
# archive list, and responses (plain, chunked, split header; the second
# byte of a response seed is its piece size).
set -euo pipefail
out=$1
d=0123456789abcdef0123456789abcdef
printf '\000# mirrors\nmirror.example\n127.0.0.1:8080\nMD5 (textures/a.dds) = %s\nMD5 (old.xml) = NONE\nMD5 (../x) = %s\nMD5 (a b) = %s\n' "$d" "$d" "$d" > "$out/files"
printf '\001CCCF\nMD5 (./maps/a.qvm.xz) = %s\nMD5 (/abs) = %s\nMD5 (b) = short\n' "$d" "$d" > "$out/archive"
printf '\002\007HTTP/1.1 200 OK\r\nContent-Length: 5\r\nETag: "t"\r\n\r\nhello' > "$out/plain"
printf '\002\003HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x\r\nhello\r\n0\r\nT: 1\r\n\r\n' > "$out/chunked"
printf '\002\077HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!' > "$out/missing"
