/*
 * Turns the engine's blending factor enumerations into OpenGL constants and sets them as the
 * current blend function. Both factors are range-checked, then replaced where the context is older
 * than GL 1.4, and only then used as indexes into the two tables.
 */
#include "engine/gl/rendering_types.h"

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"

namespace zelmar {

namespace {

// Indexed directly by TBlendingSourceFactor, so the entries must stay in the order of that
// enumeration.
constexpr GLenum SourceFactors[] = {
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_ZERO,
    GL_ONE,
    GL_DST_COLOR,
    GL_SRC_COLOR,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_COLOR,
    GL_ONE_MINUS_SRC_COLOR,
    GL_ONE_MINUS_DST_ALPHA,
    GL_SRC_ALPHA_SATURATE,
    GL_CONSTANT_COLOR,
    GL_ONE_MINUS_CONSTANT_COLOR,
    GL_CONSTANT_ALPHA,
    GL_ONE_MINUS_CONSTANT_ALPHA,
};

// Has no GL_SRC_ALPHA_SATURATE, so the two tables differ from index 10 on: bdConstantColor is 10
// while bsConstantColor is 11. An index of one enumeration must not be used in the other table.
constexpr GLenum DestinationFactors[] = {
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_ZERO,
    GL_ONE,
    GL_DST_COLOR,
    GL_SRC_COLOR,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_COLOR,
    GL_ONE_MINUS_SRC_COLOR,
    GL_ONE_MINUS_DST_ALPHA,
    GL_CONSTANT_COLOR,
    GL_ONE_MINUS_CONSTANT_COLOR,
    GL_CONSTANT_ALPHA,
    GL_ONE_MINUS_CONSTANT_ALPHA,
};

} // namespace

void GLBlendFunction(TBlendingSourceFactor SourceFactor, TBlendingDestinationFactor DestinationFactor)
{
  if (SourceFactor < bsSrcAlpha || SourceFactor > bsOneMinusConstantAlpha)
    throw EInternalError("GLBlendFunction: SourceFactor?");
  if (DestinationFactor < bdSrcAlpha || DestinationFactor > bdOneMinusConstantAlpha)
    throw EInternalError("GLBlendFunction: DestinationFactor?");
  const TGLFeatures *F = GLFeatures();
  // Null features count as older than 1.4. There bsOneMinusSrcColor with bdOneMinusDstColor gives
  // two warnings and ends as GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA.
  if (!F || !F->Version_1_4) {
    if (SourceFactor == bsSrcColor || SourceFactor == bsOneMinusSrcColor) {
      WriteWarningFormat("Blending", "Blending factor \"%s\" as \"source\" requires OpenGL 1.4",
                         {SourceFactor == bsSrcColor ? "SRC_COLOR" : "ONE_MINUS_SRC_COLOR"});
      SourceFactor = bsSrcAlpha;
    }
    if (DestinationFactor == bdDstColor || DestinationFactor == bdOneMinusDstColor) {
      WriteWarningFormat("Blending", "Blending factor \"%s\" as \"destination\" requires OpenGL 1.4",
                         {DestinationFactor == bdDstColor ? "DST_COLOR" : "ONE_MINUS_DST_COLOR"});
      DestinationFactor = bdOneMinusSrcAlpha;
    }
  }
  glBlendFunc(SourceFactors[SourceFactor], DestinationFactors[DestinationFactor]);
}

} // namespace zelmar
