/*
 * Puts shapes into drawing order with a stable sort, working out one distance per shape beforehand
 * so that comparisons only look at ready keys; a custom order asks the caller's event for each
 * compared pair instead. The list of plain shapes is wrapped into placed entries that share one
 * transform, sorted by the same code and copied back. Lists of fewer than two shapes, and the two
 * settings without an order, return untouched.
 */
#include "engine/render/shape_sort.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/renderer.h"
#include "engine/x3d/core/x3d_traverse_state.h"

namespace zelmar {

void SortPlacedShapes(std::vector<TPlacedShape> &Shapes, TShapeSort Sort, bool FarthestFirst,
                      const TRenderCamera &Camera, const TShapeSortEvent &Custom)
{
  if (Sort == sortNone || Sort == sortAuto || Shapes.size() < 2)
    return;
  if (Sort == sortCustom) {
    if (Custom)
      std::stable_sort(Shapes.begin(), Shapes.end(), [&](const TPlacedShape &A, const TPlacedShape &B) {
        return Custom(*A.Shape, *B.Shape) < 0;
      });
    return;
  }
  struct TKeyed {
    TPlacedShape Item;
    bool Empty;
    // Larger is farther.
    Single Distance;
  };
  std::vector<TKeyed> Keyed;
  Keyed.reserve(Shapes.size());
  for (const TPlacedShape &Item : Shapes) {
    TGLShape *S = Item.Shape;
    const TMatrix4 &SceneTransform = *Item.SceneTransform;
    const TBox3D Box = S->BoundingBox();
    TKeyed K{Item, Box.IsEmpty(), 0};
    // An origin exists without a box, so in this mode a shape with an empty box is sorted by
    // distance like the others.
    if (Sort == sort3DOrigin)
      K.Empty = false;
    if (!K.Empty) {
      TVector3 P;
      switch (Sort) {
      case sort3DOrigin:
        P = SceneTransform.MultPoint(S->State().Transform().MultPoint(TVector3(0, 0, 0)));
        break;
      case sort3DGround: {
        const TVector3 C = Box.Center();
        P = SceneTransform.MultPoint(TVector3(C.X, Box.Data[0].Y, C.Z));
        break;
      }
      default:
        P = SceneTransform.MultPoint(Box.Center());
      }
      switch (Sort) {
      case sort2D:
        // Larger Z is nearer, so the sign flips: Z 5 gives -5 and Z -10 gives 10, the farther one.
        K.Distance = -P.Z;
        break;
      case sort3D:
        // The camera position is left out because subtracting it would shift all keys by the same
        // amount and leave the order as it is.
        K.Distance = TVector3::DotProduct(P, Camera.Direction);
        break;
      case sort3DVerticalBillboards: {
        const TVector3 D = P - Camera.Position;
        K.Distance = D.X * D.X + D.Z * D.Z;
        break;
      }
      default:
        // The squared distance sorts the same as the distance and saves the root.
        K.Distance = PointsDistanceSqr(P, Camera.Position);
      }
    }
    Keyed.push_back(K);
  }
  // The empty test comes before the direction, so empty boxes go last in both directions; two
  // empty ones compare as equal, which keeps the ordering valid for stable_sort.
  std::stable_sort(Keyed.begin(), Keyed.end(), [FarthestFirst](const TKeyed &A, const TKeyed &B) {
    if (A.Empty || B.Empty)
      return !A.Empty && B.Empty;
    return FarthestFirst ? A.Distance > B.Distance : A.Distance < B.Distance;
  });
  for (std::size_t I = 0; I < Shapes.size(); ++I)
    Shapes[I] = Keyed[I].Item;
}

void SortShapes(std::vector<TGLShape *> &Shapes, TShapeSort Sort, bool FarthestFirst,
                const TRenderCamera &Camera, const TMatrix4 &SceneTransform, const TShapeSortEvent &Custom)
{
  if (Sort == sortNone || Sort == sortAuto || Shapes.size() < 2)
    return;
  std::vector<TPlacedShape> Placed;
  Placed.reserve(Shapes.size());
  for (TGLShape *S : Shapes)
    Placed.push_back({S, &SceneTransform, nullptr});
  SortPlacedShapes(Placed, Sort, FarthestFirst, Camera, Custom);
  for (std::size_t I = 0; I < Shapes.size(); ++I)
    Shapes[I] = Placed[I].Shape;
}

} // namespace zelmar
