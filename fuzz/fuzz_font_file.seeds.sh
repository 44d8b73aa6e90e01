#!/usr/bin/env bash
# Adds font seeds to the corpus directory $1: Debian's DejaVu fonts when installed,
# each behind its size byte.
set -euo pipefail
out="$1"
for f in /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf; do
  [ -f "$f" ] || continue
  { printf '\x10'; cat "$f"; } >"$out/$(basename "$f").seed"
done
