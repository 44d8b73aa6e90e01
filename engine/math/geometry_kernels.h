#pragma once
// The portable forms of the vectorised box and frustum routines. Not part of the library's
// interface: each is the fallback where SSE2 is missing and the tests' reference, which the
// vectorised form must match bit for bit.

#include <cstddef>

#include "engine/math/boxes.h"
#include "engine/math/frustum.h"
#include "engine/math/triangles.h"

namespace zelmar::math_internal {

/* TBox3D::Transform. */
TBox3D BoxTransformPlain(const TBox3D &Box, const TMatrix4 &Matrix);
/* CalculateBoundingBox of Count packed vertices (stride sizeof(TVector3)). */
TBox3D BoundingBoxPlain(const TVector3 *Verts, std::size_t Count);
/* TFrustum::Box3DCollisionPossible and Box3DCollisionPossibleSimple. */
TFrustumCollisionPossible FrustumBoxCollisionPlain(const TFrustum &Frustum, const TBox3D &Box);
bool FrustumBoxCollisionSimplePlain(const TFrustum &Frustum, const TBox3D &Box);
/* TryTriangleRayCollision and TryTriangleSegmentDirCollision (with T). */
bool TriangleRayCollisionPlain(TVector3 &Intersection, Single &T, const TTriangle3 &Triangle,
                               const TVector4 &TrianglePlane, const TVector3 &RayOrigin,
                               const TVector3 &RayDirection);
bool TriangleSegmentDirCollisionPlain(TVector3 &Intersection, Single &T, const TTriangle3 &Triangle,
                                      const TVector4 &TrianglePlane, const TVector3 &Segment0,
                                      const TVector3 &SegmentVector);

} // namespace zelmar::math_internal
