/*
 * Picks the shapes for the blending pass, sorts them by depth and switches the GL state around
 * their drawing. RenderBegin sets FEnabled, BeforeRenderShape then replaces the factors ahead of
 * each draw, and RenderEnd brings back the opaque state.
 */
#include "engine/render/renderer_blending.h"

#include <algorithm>
#include <cstddef>

#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_options.h"
#include "engine/render/renderer.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

bool ShapeInBlendingPass(TGLShape &Shape, const TZelmarRenderOptions *Options)
{
  if (Options != nullptr && (!Options->Blending() || Options->Mode() == rmSolidColor))
    return false;
  return Shape.UseBlending();
}

// With a view direction of (0, 0, -1), centres at z = -10 and z = -2 get the keys 10 and 2, so the
// one at -10 is drawn first. The camera's position is left out, since it would shift all keys
// equally.
void SortBackToFront(std::vector<TGLShape *> &Shapes, const TRenderCamera &Camera,
                     const TMatrix4 &SceneTransform)
{
  struct TKeyed {
    TGLShape *Shape;
    bool Empty;
    Single Key;
  };
  std::vector<TKeyed> Keyed;
  Keyed.reserve(Shapes.size());
  for (TGLShape *S : Shapes) {
    const TBox3D Box = S->BoundingBox();
    const bool Empty = Box.IsEmpty();
    // The 0 for an empty box is only a filler: the comparison looks at Empty before Key.
    Keyed.push_back(
        {S, Empty,
         Empty ? 0 : TVector3::DotProduct(SceneTransform.MultPoint(Box.Center()), Camera.Direction)});
  }
  // Farther along the view direction means a larger key: those are drawn first.
  std::stable_sort(Keyed.begin(), Keyed.end(),
                   [](const TKeyed &A, const TKeyed &B) { return !A.Empty && (B.Empty || A.Key > B.Key); });
  for (std::size_t i = 0; i < Shapes.size(); ++i)
    Shapes[i] = Keyed[i].Shape;
}

bool TShapeBlending::UsesConstant() const
{
  return Source == bsConstantColor || Source == bsOneMinusConstantColor || Source == bsConstantAlpha ||
         Source == bsOneMinusConstantAlpha || Destination == bdConstantColor ||
         Destination == bdOneMinusConstantColor || Destination == bdConstantAlpha ||
         Destination == bdOneMinusConstantAlpha;
}

TShapeBlending ShapeBlending(TShape &Shape, const TZelmarRenderOptions *Options)
{
  TShapeBlending B;
  TAppearanceNode *Appearance = Shape.State().Appearance;
  if (TBlendModeNode *Mode = Appearance != nullptr ? Appearance->BlendMode() : nullptr) {
    B.Source = Mode->SrcFactor();
    B.Destination = Mode->DestFactor();
    const TVector3 C = Mode->Color();
    // The node gives transparency where GL wants alpha: 0.25 becomes 0.75.
    B.ConstantColor = TVector4(C.X, C.Y, C.Z, 1 - Mode->ColorTransparency());
  } else if (Options != nullptr) {
    B.Source = Options->BlendingSourceFactor();
    B.Destination = Options->BlendingDestinationFactor();
  }
  return B;
}

void TBlendingRenderer::RenderBegin()
{
  FEnabled = true;
  RenderContext()->SetDepthBufferUpdate(false);
  RenderContext()->EnableBlending(bsSrcAlpha, bdOneMinusSrcAlpha);
}

void TBlendingRenderer::BeforeRenderShape(TShape &Shape, const TZelmarRenderOptions *Options)
{
  if (!FEnabled)
    return;
  // Set for each shape, because the factors of the one drawn before are still in force.
  const TShapeBlending B = ShapeBlending(Shape, Options);
  RenderContext()->EnableBlending(B.Source, B.Destination);
  // Without blend constant support the factors are still set; only the colour isn't sent.
  if (B.UsesConstant() && GLFeatures() != nullptr && GLFeatures()->BlendConstant) {
    glBlendColor(B.ConstantColor.X, B.ConstantColor.Y, B.ConstantColor.Z, B.ConstantColor.W);
    ++FConstantColorsSent;
  }
}

void TBlendingRenderer::RenderEnd()
{
  if (!FEnabled)
    return;
  FEnabled = false;
  // Needed for the opaque shapes drawn later, which would otherwise leave no depth.
  RenderContext()->SetDepthBufferUpdate(true);
  RenderContext()->DisableBlending();
}

} // namespace zelmar
