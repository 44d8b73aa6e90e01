#!/usr/bin/env bash
# Adds font seeds to the corpus directory $1, each behind its size byte: Debian's
# DejaVu Sans Mono cut down by pyftsubset (fonttools) to the few characters the
# target renders, so that an input is a few kilobytes and one face of a few glyphs
# (a whole font makes every input, and every mutation of it, a third of a megabyte).
set -euo pipefail
out="$1"
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
[ -f "$font" ] || exit 0
command -v pyftsubset >/dev/null || exit 0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The characters of the target: A g space ? e-acute box-drawing, and x (missing in the atlas).
pyftsubset "$font" --unicodes="U+0041,U+0067,U+0020,U+003F,U+00E9,U+2500,U+0078" \
  --output-file="$work/small.ttf" 2>/dev/null
pyftsubset "$font" --unicodes="U+0041,U+0067" --no-hinting --output-file="$work/tiny.ttf" 2>/dev/null
{ printf '\x10'; cat "$work/small.ttf"; } >"$out/dejavu-subset.seed"
{ printf '\x85'; cat "$work/tiny.ttf"; } >"$out/dejavu-tiny-distance-field.seed"
# A bitmap font (xfonts-base): FreeType's glyphs are 1-bit bitmaps (size byte 4: 8 pixels,
# not anti-aliased; 0xb8: the same with a distance field).
pcf=/usr/share/fonts/X11/misc/clR8x8.pcf.gz
if [ -f "$pcf" ]; then
  { printf '\x04'; gzip -dc "$pcf"; } >"$out/fixed-8x8.seed"
  { printf '\xb8'; gzip -dc "$pcf"; } >"$out/fixed-8x8-distance-field.seed"
fi
