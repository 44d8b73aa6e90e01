#!/usr/bin/env bash
# Adds a few tiny images as quads to the corpus directory $1: each image file
# (made by image_seeds.sh) behind a first line naming its extension and an anchor.
set -euo pipefail
out="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for format in png bmp gif; do
  mkdir -p "$tmp/$format"
  bash "$(dirname "$0")/image_seeds.sh" "$format" "$tmp/$format"
  for f in "$tmp/$format"/*; do
    [ -f "$f" ] || continue
    { printf '%s#left:1,bottom:1,width:2,height:1\n' "$format"; cat "$f"; } >"$out/$(basename "$f").quad"
  done
done
