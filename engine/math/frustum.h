#pragma once
// TFrustum: the view volume as six normalized planes, positive inside; the far plane
// may be at infinity.

#include <string>
#include <type_traits>

#include "engine/math/boxes.h"
#include "engine/math/vectors.h"

namespace zelmar {

enum TFrustumPlane { fpLeft, fpRight, fpBottom, fpTop, fpNear, fpFar };
enum TFrustumCollisionPossible { fcNoCollision, fcSomeCollisionPossible, fcInsideFrustum };
/* Near-left-top, near-right-top, near-right-bottom, near-left-bottom, then the far ones. */
using TFrustumPoints = TVector4[8];

struct TFrustum {
  TVector4 Planes[6];
  bool FarPlaneAtInfinity;

  /* Planes from a combined projection x view matrix. */
  void Init(const TMatrix4 &Matrix);
  void Init(const TMatrix4 &ProjectionMatrix, const TMatrix4 &ModelviewMatrix);
  TFrustumPlane LastPlane() const { return FarPlaneAtInfinity ? fpNear : fpFar; }
  /* Computed in double precision; far corners of an infinite frustum are directions (W = 0). */
  void CalculatePoints(TFrustumPoints &Points) const;
  TFrustumCollisionPossible SphereCollisionPossible(const TVector3 &SphereCenter,
                                                    Single SphereRadiusSqr) const;
  bool SphereCollisionPossibleSimple(const TVector3 &SphereCenter, Single SphereRadiusSqr) const;
  TFrustumCollisionPossible Box3DCollisionPossible(const TBox3D &Box) const;
  /* False only when the box is certainly outside. */
  bool Box3DCollisionPossibleSimple(const TBox3D &Box) const;
  bool DirectionInside(const TVector3 &Direction) const;
  TFrustum Move(const TVector3 &M) const;
  void MoveVar(const TVector3 &M);
  TFrustum Transform(const TMatrix4 &M) const;
  /* The frustum in the local coordinates of a transformation whose matrix is MInverse's inverse. */
  TFrustum TransformByInverse(const TMatrix4 &MInverse) const;
  std::string ToString(const std::string &Indent) const;
};

static_assert(std::is_trivially_copyable_v<TFrustum>);

} // namespace zelmar
