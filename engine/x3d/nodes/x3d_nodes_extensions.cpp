#include "engine/x3d/nodes/x3d_nodes_extensions.h"

namespace zelmar {

const char *const BlendingSourceFactorNames[15] = {"SRC_ALPHA",
                                                   "ONE_MINUS_SRC_ALPHA",
                                                   "ZERO",
                                                   "ONE",
                                                   "DST_COLOR",
                                                   "SRC_COLOR",
                                                   "DST_ALPHA",
                                                   "ONE_MINUS_DST_COLOR",
                                                   "ONE_MINUS_SRC_COLOR",
                                                   "ONE_MINUS_DST_ALPHA",
                                                   "SRC_ALPHA_SATURATE",
                                                   "CONSTANT_COLOR",
                                                   "ONE_MINUS_CONSTANT_COLOR",
                                                   "CONSTANT_ALPHA",
                                                   "ONE_MINUS_CONSTANT_ALPHA"};
const char *const BlendingDestinationFactorNames[14] = {"SRC_ALPHA",
                                                        "ONE_MINUS_SRC_ALPHA",
                                                        "ZERO",
                                                        "ONE",
                                                        "DST_COLOR",
                                                        "SRC_COLOR",
                                                        "DST_ALPHA",
                                                        "ONE_MINUS_DST_COLOR",
                                                        "ONE_MINUS_SRC_COLOR",
                                                        "ONE_MINUS_DST_ALPHA",
                                                        "CONSTANT_COLOR",
                                                        "ONE_MINUS_CONSTANT_COLOR",
                                                        "CONSTANT_ALPHA",
                                                        "ONE_MINUS_CONSTANT_ALPHA"};
const char *const EffectLanguageNames[4] = {"", "CG", "GLSL", "HLSL"};
const char *const ShadowMapCompareModeNames[3] = {"COMPARE_R_LEQUAL", "COMPARE_R_GEQUAL", "NONE"};
const char *const ToneMappingNames[4] = {"NONE", "UNCHARTED", "HEJL-RICHARD", "ACES"};

} // namespace zelmar
