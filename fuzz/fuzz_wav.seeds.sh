#!/usr/bin/env bash
# Adds WAV seeds to the corpus directory $1, made by sox at run time: 8 and 16
# bits, mono and stereo, and an A-law file (a format the reader refuses).
set -euo pipefail
out="$1"
command -v sox >/dev/null || exit 0
sox -n -r 8000 -c 1 -b 8 "$out/mono8.wav" synth 0.01 sine 440
sox -n -r 11025 -c 2 -b 16 "$out/stereo16.wav" synth 0.01 sine 440 sine 660
sox -n -r 8000 -c 1 -e a-law "$out/alaw.wav" synth 0.01 sine 440
