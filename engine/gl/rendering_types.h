#pragma once
// Enumerations shared by the render context, the 2D drawing and the render
// options: depth range, line type, colour channels and blending factors.

#include "engine/base/base_types.h"

namespace zelmar {

enum TShaderType { stVertex, stGeometry, stFragment };
enum TUniformMissing { umWarning, umIgnore };

/* Tone mapping of the rendered colours. */
enum TToneMapping { tmNone, tmUncharted, tmHejlRichard, tmACES };

enum TDepthRange { drFull, drNear, drFar };

enum TLineType { ltSolid, ltDashed, ltDotted, ltDashedDotted, ltDashDotDot };

/* Channel 0 red, 1 green, 2 blue, 3 alpha. */
enum class TColorChannel : Byte { Red = 0, Green = 1, Blue = 2, Alpha = 3 };
using TColorChannels = TEnumSet<TColorChannel>;
inline constexpr TColorChannels AllColorChannels{TColorChannel::Red, TColorChannel::Green,
                                                 TColorChannel::Blue, TColorChannel::Alpha};

enum TBlendingSourceFactor {
  bsSrcAlpha,
  bsOneMinusSrcAlpha,
  bsZero,
  bsOne,
  bsDstColor,
  bsSrcColor,
  bsDstAlpha,
  bsOneMinusDstColor,
  bsOneMinusSrcColor,
  bsOneMinusDstAlpha,
  bsSrcAlphaSaturate,
  bsConstantColor,
  bsOneMinusConstantColor,
  bsConstantAlpha,
  bsOneMinusConstantAlpha,
};

enum TBlendingDestinationFactor {
  bdSrcAlpha,
  bdOneMinusSrcAlpha,
  bdZero,
  bdOne,
  bdDstColor,
  bdSrcColor,
  bdDstAlpha,
  bdOneMinusDstColor,
  bdOneMinusSrcColor,
  bdOneMinusDstAlpha,
  bdConstantColor,
  bdOneMinusConstantColor,
  bdConstantAlpha,
  bdOneMinusConstantAlpha,
};

/* glBlendFunc with the GL constants of the factors. Before GL 1.4 a source
   SRC_COLOR or ONE_MINUS_SRC_COLOR becomes bsSrcAlpha, and a destination DST_COLOR or
   ONE_MINUS_DST_COLOR becomes bdOneMinusSrcAlpha, each with a warning (category
   "Blending"). A context must be current. */
void GLBlendFunction(TBlendingSourceFactor SourceFactor, TBlendingDestinationFactor DestinationFactor);

} // namespace zelmar
