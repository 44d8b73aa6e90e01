#!/usr/bin/env bash
# Regenerates the embedded fonts (engine/fonts/font_default_*_data.cpp) from DejaVu Sans
# Book of Debian's fonts-dejavu-core, through the engine's own atlas builder:
#   tools/fonts/generate_embedded_fonts.sh [build/ci/tools/zelmar/zelmar]
# The glyph metrics and bitmaps follow the face's and FreeType's versions.
set -euo pipefail
cd "$(dirname "$0")/../.."
ZELMAR=${1:-build/ci/tools/zelmar/zelmar}
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$FONT" ] || { echo "missing $FONT: apt-get install fonts-dejavu-core" >&2; exit 1; }
"$ZELMAR" font embed "$FONT" 20 FontDefaultUiSource engine/fonts/font_default_ui_data.cpp
"$ZELMAR" font embed "$FONT" 25 FontDefaultText3DSource engine/fonts/font_default_text_3d_data.cpp
