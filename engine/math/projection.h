#pragma once
// Camera projections and the OpenGL-convention projection matrices.

#include <string>
#include <type_traits>

#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

enum TProjectionTypeCore : Integer { ptOrthographic, ptPerspective, ptFrustum };
/* The two types a user chooses (ptFrustum is produced only by code). */
using TProjectionType = TProjectionTypeCore;

struct TProjection {
  TProjectionTypeCore ProjectionType;
  /* Perspective field of view in radians: X horizontal, Y vertical. */
  TVector2 PerspectiveAnglesRad;
  /* Orthographic and frustum extent (at the near plane for a frustum). */
  TFloatRectangle Dimensions;
  Single ProjectionNear;
  /* Exactly 0 means infinitely far. */
  Single ProjectionFar;

  TMatrix4 Matrix(Single AspectRatio) const;
  bool DimensionsNonZero() const { return Dimensions.Width != 0 && Dimensions.Height != 0; }
};

static_assert(std::is_trivially_copyable_v<TProjection>);

TMatrix4 OrthoProjectionMatrix(const TFloatRectangle &Dimensions, Single ZNear, Single ZFar);
TMatrix4 OrthoProjectionMatrix(Single Left, Single Right, Single Bottom, Single Top, Single ZNear,
                               Single ZFar);
/* Depth range -1 .. 1. */
TMatrix4 Ortho2DProjectionMatrix(const TFloatRectangle &Dimensions);
TMatrix4 Ortho2DProjectionMatrix(Single Left, Single Right, Single Bottom, Single Top);
/* ZFar 0 gives an infinite far plane. */
TMatrix4 FrustumProjectionMatrix(const TFloatRectangle &Dimensions, Single ZNear, Single ZFar);
TMatrix4 FrustumProjectionMatrix(Single Left, Single Right, Single Bottom, Single Top, Single ZNear,
                                 Single ZFar);
TMatrix4 PerspectiveProjectionMatrixRad(Single FovyRad, Single Aspect, Single ZNear, Single ZFar);
TMatrix4 PerspectiveProjectionMatrixDeg(Single FovyDeg, Single Aspect, Single ZNear, Single ZFar);
/* 2 * arctan(tan(FirstViewAngle / 2) * SecondToFirstRatio). */
Single AdjustViewAngleRadToAspectRatio(Single FirstViewAngle, Single SecondToFirstRatio);
Single AdjustViewAngleDegToAspectRatio(Single FirstViewAngle, Single SecondToFirstRatio);
/* "Orthographic", "Perspective" or "Frustum". */
std::string ProjectionTypeName(TProjectionTypeCore T);

} // namespace zelmar
