#!/usr/bin/env bash
# Adds tiny ktx seeds to the corpus directory $1 (made by image_seeds.sh).
exec bash "$(dirname "$0")/image_seeds.sh" ktx "$1"
