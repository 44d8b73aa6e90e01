#!/usr/bin/env bash
# Adds gzip seeds to the corpus directory $1, made with gzip at run time.
# Each input: read size byte, seek mode byte, 8-byte seek offset, then the data.
set -euo pipefail
out="$1"
text="#VRML V2.0 utf8
Shape { geometry Box { size 1 2 3 } }
"
{ printf '\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00'; printf '%s' "$text" | gzip -9 -n -c; } >"$out/seed_gzip"
{ printf '\x01\x02\x00\x00\x00\x00\x00\x00\x00\x05'; printf '%s' "$text" | gzip -1 -c; } >"$out/seed_gzip_seek"
# Two concatenated members, the first with a file name field.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
printf 'first member\n' >"$tmp/name.txt"
{ printf '\x40\x01\x00\x00\x00\x00\x00\x00\x00\x03'; gzip -c "$tmp/name.txt"; printf 'second\n' | gzip -n -c; } >"$out/seed_gzip_members"
{ printf '\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00'; head -c 3000 /dev/zero | gzip -9 -n -c; } >"$out/seed_gzip_zeros"
