#!/usr/bin/env bash
# Seeds of fuzz_memory_budget: a seed of each reader it drives, behind the
# reader byte and a repeat count of 1, taken from the readers' own seeds.
set -euo pipefail
out="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
add() { # reader file
  { printf "\\x$(printf '%02x' "$1")\\x00"; cat "$2"; } >"$out/$1-$(basename "$2")"
}
for name in mo gzip zip; do
  mkdir -p "$work/$name"
  [ -d "$here/corpus/fuzz_$name" ] && cp -R "$here/corpus/fuzz_$name/." "$work/$name/"
  [ -f "$here/fuzz_$name.seeds.sh" ] && bash "$here/fuzz_$name.seeds.sh" "$work/$name" >/dev/null 2>&1 || true
done
for f in "$work/mo"/*; do [ -f "$f" ] && add 0 "$f"; done
for f in "$work/gzip"/*; do [ -f "$f" ] && add 1 "$f"; done
for f in "$work/zip"/*; do [ -f "$f" ] && add 2 "$f"; done
for format in png pnm psd tga bmp pcx gif; do
  mkdir -p "$work/$format"
  bash "$here/image_seeds.sh" "$format" "$work/$format" >/dev/null 2>&1 || true
  for f in "$work/$format"/*; do [ -f "$f" ] && add 3 "$f"; done
done
for f in "$here/corpus/fuzz_xml"/*; do [ -f "$f" ] && add 4 "$f"; done
exit 0
