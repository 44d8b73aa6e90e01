#pragma once
// The order in which a scene's shapes of one pass are drawn: the opaque pass nearest
// first (TShapeSortSettings::Occlusion, none by default), the blended pass farthest
// first (Blending, sort3D by default). Main thread only.

#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/gl/render_options.h"
#include "engine/math/transformation.h"

namespace zelmar {

class TShape;
class TGLShape;
struct TRenderCamera;

/* For sortCustom: negative when A is drawn before B, positive after, 0 for either. */
using TShapeSortEvent = TDelegate<Integer(const TShape &A, const TShape &B)>;

struct TShapeSortSettings {
  /* Opaque shapes, sortAuto taken as sortNone. */
  TShapeSort Occlusion = sortNone;
  /* Blended shapes, sortAuto taken as sort3D. */
  TShapeSort Blending = sort3D;
  TShapeSortEvent Custom;
};

/* Sorts Shapes (placed by SceneTransform) for Camera, stable: FarthestFirst for the
   blended pass, nearest first otherwise. sort2D by the Z of the boxes' middles (larger
   Z nearer), sort3D along the view direction (the blended order SortBackToFront gives),
   sort3DOrigin by the distance of the shapes' origins, sort3DGround by the distance of
   the middles of the boxes' bottoms (minimum Y), sort3DVerticalBillboards by the
   distance in the XZ plane; sortCustom with Custom (no order without it); sortNone and
   sortAuto keep the order. Shapes with an empty box stay last. */
void SortShapes(std::vector<TGLShape *> &Shapes, TShapeSort Sort, bool FarthestFirst,
                const TRenderCamera &Camera, const TMatrix4 &SceneTransform, const TShapeSortEvent &Custom);

/* One shape with its own placement, for SortPlacedShapes; Data is the caller's. */
struct TPlacedShape {
  TGLShape *Shape = nullptr;
  const TMatrix4 *SceneTransform = nullptr;
  void *Data = nullptr;
};
/* As SortShapes, each shape placed by its own SceneTransform. */
void SortPlacedShapes(std::vector<TPlacedShape> &Shapes, TShapeSort Sort, bool FarthestFirst,
                      const TRenderCamera &Camera, const TShapeSortEvent &Custom);

} // namespace zelmar
