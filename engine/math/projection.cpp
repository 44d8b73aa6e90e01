/*
 * Turns a projection description into a 4x4 matrix that maps the visible volume to the range -1 to
 * 1 on each axis. Matrix picks a builder by projection type, and the overloads taking edges or
 * degrees convert their input and pass it to the main builders. The first index of Data is the
 * column and the second the row, so Data[3] holds the translation. Frustum and perspective share
 * the depth terms.
 */
#include "engine/math/projection.h"

#include <cmath>
#include <numbers>

#include "engine/base/exceptions.h"
#include "engine/base/numeric_utils.h"

namespace zelmar {

namespace {
/* The depth part of a perspective matrix: a finite or (ZFar = 0) infinite far plane. */
void SetPerspectiveDepth(TMatrix4 &M, Single ZNear, Single ZFar)
{
  // The infinite case is the limit of the finite terms as ZFar grows: -1 and -2 * ZNear. For a
  // near plane of 1 and a far plane of 3 the finite terms are -2 and -3, which take z = -1 to -1
  // and z = -3 to 1 after the division by w = -z.
  if (ZFar != 0) {
    M.Data[2][2] = -(ZFar + ZNear) / (ZFar - ZNear);
    M.Data[3][2] = -2 * ZNear * ZFar / (ZFar - ZNear);
  } else {
    M.Data[2][2] = -1;
    M.Data[3][2] = -2 * ZNear;
  }
}

TFloatRectangle FromEdges(Single Left, Single Right, Single Bottom, Single Top)
{
  return {Left, Bottom, Right - Left, Top - Bottom};
}
} // namespace

TMatrix4 TProjection::Matrix(Single AspectRatio) const
{
  switch (ProjectionType) {
  case ptOrthographic:
    return OrthoProjectionMatrix(Dimensions, ProjectionNear, ProjectionFar);
  case ptPerspective:
    // Only the vertical angle is used; the horizontal extent comes from AspectRatio, which the
    // other two types ignore.
    return PerspectiveProjectionMatrixRad(PerspectiveAnglesRad.Y, AspectRatio, ProjectionNear, ProjectionFar);
  case ptFrustum:
    return FrustumProjectionMatrix(Dimensions, ProjectionNear, ProjectionFar);
  }
  throw EInternalError::CreateFromCode(2018081901);
}

TMatrix4 OrthoProjectionMatrix(const TFloatRectangle &D, Single ZNear, Single ZFar)
{
  const Single R = D.Left + D.Width, T = D.Bottom + D.Height;
  TMatrix4 M = TMatrix4::Zero();
  // Width, Height and ZFar - ZNear are divisors and must not be zero. With Left 0 and Width 800
  // the scale is 1/400 and the shift -1, so x = 0 lands on -1 and x = 800 on 1.
  M.Data[0][0] = 2 / D.Width;
  M.Data[1][1] = 2 / D.Height;
  M.Data[2][2] = -2 / (ZFar - ZNear);
  M.Data[3][0] = -(R + D.Left) / D.Width;
  M.Data[3][1] = -(T + D.Bottom) / D.Height;
  M.Data[3][2] = -(ZFar + ZNear) / (ZFar - ZNear);
  M.Data[3][3] = 1;
  return M;
}

TMatrix4 OrthoProjectionMatrix(Single Left, Single Right, Single Bottom, Single Top, Single ZNear,
                               Single ZFar)
{
  return OrthoProjectionMatrix(FromEdges(Left, Right, Bottom, Top), ZNear, ZFar);
}

TMatrix4 Ortho2DProjectionMatrix(const TFloatRectangle &D)
{
  TMatrix4 M = OrthoProjectionMatrix(D, -1, 1);
  M.Data[2][2] = -1;
  // The general formula gives -(1 + -1) / 2 here, a negative zero; this stores a plain zero.
  M.Data[3][2] = 0;
  return M;
}

TMatrix4 Ortho2DProjectionMatrix(Single Left, Single Right, Single Bottom, Single Top)
{
  return Ortho2DProjectionMatrix(FromEdges(Left, Right, Bottom, Top));
}

TMatrix4 FrustumProjectionMatrix(const TFloatRectangle &D, Single ZNear, Single ZFar)
{
  const Single R = D.Left + D.Width, T = D.Bottom + D.Height;
  TMatrix4 M = TMatrix4::Zero();
  M.Data[0][0] = 2 * ZNear / D.Width;
  // These off-centre terms are zero when the window is symmetric about the view axis.
  M.Data[2][0] = (R + D.Left) / D.Width;
  M.Data[1][1] = 2 * ZNear / D.Height;
  M.Data[2][1] = (T + D.Bottom) / D.Height;
  // Copies -z into w, so the later division by w shrinks distant points.
  M.Data[2][3] = -1;
  SetPerspectiveDepth(M, ZNear, ZFar);
  return M;
}

TMatrix4 FrustumProjectionMatrix(Single Left, Single Right, Single Bottom, Single Top, Single ZNear,
                                 Single ZFar)
{
  return FrustumProjectionMatrix(FromEdges(Left, Right, Bottom, Top), ZNear, ZFar);
}

TMatrix4 PerspectiveProjectionMatrixRad(Single FovyRad, Single Aspect, Single ZNear, Single ZFar)
{
  const Single Ct = Cotangent(FovyRad / 2);
  TMatrix4 M = TMatrix4::Zero();
  // Aspect is width over height. A vertical angle of 90 degrees gives Ct = 1, and with Aspect 2
  // the x scale is 0.5.
  M.Data[0][0] = Ct / Aspect;
  M.Data[1][1] = Ct;
  M.Data[2][3] = -1;
  SetPerspectiveDepth(M, ZNear, ZFar);
  return M;
}

TMatrix4 PerspectiveProjectionMatrixDeg(Single FovyDeg, Single Aspect, Single ZNear, Single ZFar)
{
  const Single Fovy = static_cast<Single>(Extended(FovyDeg) * (std::numbers::pi_v<Extended> / 180));
  return PerspectiveProjectionMatrixRad(Fovy, Aspect, ZNear, ZFar);
}

Single AdjustViewAngleRadToAspectRatio(Single FirstViewAngle, Single SecondToFirstRatio)
{
  // The ratio applies to the tangent of the half angle, not to the angle: 90 degrees at ratio 0.5
  // becomes about 53.13 degrees, not 45.
  return static_cast<Single>(2 * std::atan(std::tan(Extended(FirstViewAngle) / 2) * SecondToFirstRatio));
}

Single AdjustViewAngleDegToAspectRatio(Single FirstViewAngle, Single SecondToFirstRatio)
{
  const Single Rad = static_cast<Single>(Extended(FirstViewAngle) * (std::numbers::pi_v<Extended> / 180));
  const Single Result = AdjustViewAngleRadToAspectRatio(Rad, SecondToFirstRatio);
  return static_cast<Single>(Extended(Result) * (180 / std::numbers::pi_v<Extended>));
}

std::string ProjectionTypeName(TProjectionTypeCore T)
{
  switch (T) {
  case ptOrthographic:
    return "Orthographic";
  case ptPerspective:
    return "Perspective";
  case ptFrustum:
    return "Frustum";
  }
  throw EInternalError("Invalid projection type");
}

} // namespace zelmar
