#!/usr/bin/env bash
# Adds Ogg Vorbis seeds to the corpus directory $1, made by sox at run time:
# mono and stereo, two sample rates.
set -euo pipefail
out="$1"
command -v sox >/dev/null || exit 0
sox -n -r 8000 -c 1 "$out/mono.ogg" synth 0.05 sine 440 || true
sox -n -r 22050 -c 2 "$out/stereo.ogg" synth 0.02 sine 440 sine 660 || true
