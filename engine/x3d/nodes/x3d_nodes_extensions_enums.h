#pragma once
// The words of the enumerated string fields of the engine extension nodes, in the
// order of their enumerations.

#include "engine/gl/rendering_types.h"

namespace zelmar {

/* BlendMode srcFactor: the words of TBlendingSourceFactor. */
extern const char *const BlendingSourceFactorNames[15];
/* BlendMode destFactor: the words of TBlendingDestinationFactor. */
extern const char *const BlendingDestinationFactorNames[14];
/* Effect language: the words of TShaderLanguage ("" is slDefault). */
extern const char *const EffectLanguageNames[4];

/* GeneratedShadowMap compareMode. */
enum TShadowMapCompareMode { smCompareRLEqual, smCompareRGEqual, smNone };
extern const char *const ShadowMapCompareModeNames[3];

/* Environment tonemapping: the words of TToneMapping. */
extern const char *const ToneMappingNames[4];

} // namespace zelmar
