#pragma once
// Blended shapes: which shapes are drawn in the blending pass, their back-to-front order,
// and TBlendingRenderer, which switches the GL blending state for that pass (depth writes
// off, default factors at the start, each shape's own factors before it is drawn, the
// opaque state at the end).
//
// Main thread only; the GL context must be current.

#include <vector>

#include "engine/gl/rendering_types.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TGLShape;
class TShape;
class TZelmarRenderOptions;
struct TRenderCamera;

/* Whether Shape is drawn in the blending pass: blending on in Options (null: the default
   options), their mode not solid colour, and the shape's alpha channel acBlending. */
bool ShapeInBlendingPass(TGLShape &Shape, const TZelmarRenderOptions *Options);

/* Sorts Shapes (placed by SceneTransform) back to front for Camera: the key is the dot
   product of the placed bounding-box centre with the view direction; farther shapes
   first, shapes with empty boxes last; equal keys keep their order. */
void SortBackToFront(std::vector<TGLShape *> &Shapes, const TRenderCamera &Camera,
                     const TMatrix4 &SceneTransform);

/* The blend factors and constant colour of one shape. */
struct TShapeBlending {
  TBlendingSourceFactor Source = bsSrcAlpha;
  TBlendingDestinationFactor Destination = bdOneMinusSrcAlpha;
  TVector4 ConstantColor{1, 1, 1, 1};
  /* A factor uses the constant colour or alpha. */
  bool UsesConstant() const;
};

/* The appearance's BlendMode (its factors; constant colour = color, 1 - colorTransparency),
   else the options' factors (null: the defaults) with a white constant colour. */
TShapeBlending ShapeBlending(TShape &Shape, const TZelmarRenderOptions *Options);

class TBlendingRenderer {
public:
  /* Depth writes off, blending on with SRC_ALPHA, ONE_MINUS_SRC_ALPHA. */
  void RenderBegin();
  /* Between RenderBegin and RenderEnd: the shape's factors, and its constant colour when a
     factor needs it and the context has the blend constant. Otherwise nothing. */
  void BeforeRenderShape(TShape &Shape, const TZelmarRenderOptions *Options);
  /* Depth writes on, blending off; nothing without RenderBegin. */
  void RenderEnd();
  bool Enabled() const { return FEnabled; }
  /* Constant colours sent since creation (glBlendColor calls). */
  Integer ConstantColorsSent() const { return FConstantColorsSent; }

private:
  bool FEnabled = false;
  Integer FConstantColorsSent = 0;
};

} // namespace zelmar
