/*
 * Defines the words for the fog, texture, arc and font enumerations; a word's index is its
 * enumeration value, so upAlways (2) gives "ALWAYS".
 */
#include "engine/x3d/nodes/x3d_nodes_appearance_enums.h"

namespace zelmar {

const char *const FogTypeNames[2] = {"LINEAR", "EXPONENTIAL"};
const char *const BoundaryModeNames[5] = {"CLAMP", "CLAMP_TO_EDGE", "CLAMP_TO_BOUNDARY", "MIRRORED_REPEAT",
                                          "REPEAT"};
const char *const TextureUpdateNames[3] = {"NONE", "NEXT_FRAME_ONLY", "ALWAYS"};
const char *const ArcClosureTypeNames[2] = {"PIE", "CHORD"};
const char *const FontStyleNames[4] = {"PLAIN", "BOLD", "ITALIC", "BOLDITALIC"};

} // namespace zelmar
