#!/usr/bin/env bash
# Regenerates engine/controls/theme_images_data.cpp, the default theme's images,
# with the zelmar tool of a build (default build/ci).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/ci}
"$build/tools/zelmar/zelmar" theme-images engine/controls/theme_images_data.cpp
clang-format -i engine/controls/theme_images_data.cpp
