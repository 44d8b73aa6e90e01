#pragma once
// The nodes of the X3D Text component: FontStyle and Text, and the glyph-quad builder
// they share with the VRML 1.0 AsciiText. Generated from tables/text.txt; hand-written
// members in x3d_nodes_text_members.inc.

#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/nodes/x3d_nodes_text_generated.h"

namespace zelmar {

class TZelmarFont;
class TZelmarStringList;
struct TBox3D;
class TX3DNode;
class TMFVec2fEvent;
class TSFVec2fEvent;
class TSFVec3fEvent;

/* Appends one quad per visible glyph of Lines (four corners at z = 0: left-bottom,
   right-bottom, right-top, left-top) to Coordinates, the matching glyph-atlas
   coordinates to FontTexCoords and, when given, coordinates repeating once per line
   height from the first line's pen position to BoundsTexCoords. MaxDisplayChars < 0
   prints everything. When OriginEvent is given and Node is in a scene, sends origin,
   lineBounds (when it has receivers) and textBounds. A font without data: a warning,
   nothing else. */
void BuildTextGeometry(TX3DNode *Node, TX3DFontJustify Justify, TX3DFontJustify JustifyMinor,
                       const std::vector<std::string> &Lines, Integer MaxDisplayChars, TZelmarFont *Font,
                       Single Size, Single Spacing, bool Solid, TMFVec2fEvent *LineBoundsEvent,
                       TSFVec3fEvent *OriginEvent, TSFVec2fEvent *TextBoundsEvent, TVector3List &Coordinates,
                       TVector2List &FontTexCoords, TVector2List *BoundsTexCoords);

/* The box of Lines printed as BuildTextGeometry prints them, from the font's metrics alone:
   x over the widest line placed by Justify, y over the lines placed by JustifyMinor (in
   lines of Size x Spacing; FIRST puts the first baseline at 0), flat at z = 0. The empty
   box for a font without data. */
TBox3D TextLocalBoundingBox(TZelmarFont *Font, const TZelmarStringList &Lines, Single Size, Single Spacing,
                            TX3DFontJustify Justify, TX3DFontJustify JustifyMinor);

/* Frees the twelve default fonts of FontStyle (the X3D library's shutdown). */
void FreeDefaultFonts();

} // namespace zelmar
