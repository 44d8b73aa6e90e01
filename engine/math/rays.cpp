/*
 * Computes the ray that leaves the camera through a given screen pixel. The base class prepares an
 * orthogonal camera frame, CreateDescendant picks the subclass for the projection type, and each
 * subclass maps the pixel to a position on its own window. Perspective and frustum rays start at
 * the camera and fan out; orthographic rays run parallel from shifted origins.
 */
#include "engine/math/rays.h"

#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/base/numeric_utils.h"

namespace zelmar {

namespace {
/* MapRange from 0 .. S to A .. B in extended precision, rounded to Single. */
Single Map(Single V, Single S, Single A, Single B)
{
  // On a screen 4 pixels wide with a window from -1 to 1, pixel 0 enters as 0.5 and maps to -0.75,
  // pixel 3 as 3.5 and maps to 0.75.
  return static_cast<Single>(MapRange(Extended(V), 0.0L, Extended(S), Extended(A), Extended(B)));
}

TVector3 CameraToWorld(const TRaysWindow &W, Single Dx, Single Dy)
{
  // In camera space the view runs along -Z. The third axis passed is -CamDirection, so the -1
  // turns into one step forward along CamDirection.
  return TransformToCoords(TVector3(Dx, Dy, -1), W.CamSide, W.CamUp, -W.CamDirection).Normalize();
}
} // namespace

TRaysWindow::TRaysWindow(const TVector3 &ACamPosition, const TVector3 &ACamDirection, const TVector3 &ACamUp)
    : CamPosition(ACamPosition), CamDirection(ACamDirection), CamUp(ACamUp)
{
  // CamUp has to be corrected before the cross product. CamSide then has the product of both
  // lengths, so it is a unit vector when CamDirection and CamUp are.
  MakeVectorOrthogonal(CamUp, CamDirection);
  CamSide = TVector3::CrossProduct(CamDirection, CamUp);
}

std::unique_ptr<TRaysWindow> TRaysWindow::CreateDescendant(const TVector3 &ACamPosition,
                                                           const TVector3 &ACamDirection,
                                                           const TVector3 &ACamUp,
                                                           const TProjection &Projection)
{
  // Each case returns, so the throw below is reached only by a value outside the enumeration.
  switch (Projection.ProjectionType) {
  case ptOrthographic:
    return std::make_unique<TOrthographicRaysWindow>(ACamPosition, ACamDirection, ACamUp,
                                                     Projection.Dimensions);
  case ptPerspective:
    return std::make_unique<TPerspectiveRaysWindow>(ACamPosition, ACamDirection, ACamUp,
                                                    Projection.PerspectiveAnglesRad);
  case ptFrustum:
    return std::make_unique<TFrustumRaysWindow>(ACamPosition, ACamDirection, ACamUp, Projection.Dimensions);
  }
  throw EInternalError("TRaysWindow.CreateDescendant:ProjectionType?");
}

TPerspectiveRaysWindow::TPerspectiveRaysWindow(const TVector3 &ACamPosition, const TVector3 &ACamDirection,
                                               const TVector3 &ACamUp, const TVector2 &APerspectiveAnglesRad)
    : TRaysWindow(ACamPosition, ACamDirection, ACamUp), PerspectiveAnglesRad(APerspectiveAnglesRad)
{
  // The size of the window at distance 1 from the camera: an angle of 90 degrees gives a width of
  // 2. Width and height each follow their own angle, so the screen's proportions play no part.
  WindowWidth = static_cast<Single>(2 * std::tan(Extended(PerspectiveAnglesRad.X) / 2));
  WindowHeight = static_cast<Single>(2 * std::tan(Extended(PerspectiveAnglesRad.Y) / 2));
}

void TPerspectiveRaysWindow::PrimaryRay(Single X, Single Y, Single ScreenWidth, Single ScreenHeight,
                                        TVector3 &RayOrigin, TVector3 &RayDirection)
{
  RayOrigin = CamPosition;
  // Adding 0.5 aims at the pixel's centre rather than its left-bottom corner.
  RayDirection = CameraToWorld(*this, Map(X + 0.5f, ScreenWidth, -WindowWidth / 2, WindowWidth / 2),
                               Map(Y + 0.5f, ScreenHeight, -WindowHeight / 2, WindowHeight / 2));
}

TOrthographicRaysWindow::TOrthographicRaysWindow(const TVector3 &ACamPosition, const TVector3 &ACamDirection,
                                                 const TVector3 &ACamUp, const TFloatRectangle &ADimensions)
    : TRaysWindow(ACamPosition, ACamDirection, ACamUp), Dimensions(ADimensions)
{
}

void TOrthographicRaysWindow::PrimaryRay(Single X, Single Y, Single ScreenWidth, Single ScreenHeight,
                                         TVector3 &RayOrigin, TVector3 &RayDirection)
{
  // CamDirection is passed on with the length it has, unlike the normalized directions of the
  // other two windows.
  RayDirection = CamDirection;
  // The window offset moves the origin, not the direction. For a window from -10 to 10 and a
  // screen 4 pixels wide, pixel 0 starts 7.5 units to the negative side of the camera.
  RayOrigin = CamPosition + CamSide * Map(X + 0.5f, ScreenWidth, Dimensions.Left, Dimensions.Right());
  RayOrigin = RayOrigin + CamUp * Map(Y + 0.5f, ScreenHeight, Dimensions.Bottom, Dimensions.Top());
}

TFrustumRaysWindow::TFrustumRaysWindow(const TVector3 &ACamPosition, const TVector3 &ACamDirection,
                                       const TVector3 &ACamUp, const TFloatRectangle &ADimensions)
    : TRaysWindow(ACamPosition, ACamDirection, ACamUp), Dimensions(ADimensions)
{
}

void TFrustumRaysWindow::PrimaryRay(Single X, Single Y, Single ScreenWidth, Single ScreenHeight,
                                    TVector3 &RayOrigin, TVector3 &RayDirection)
{
  RayOrigin = CamPosition;
  // The edges are read from Dimensions as they are, so the window may lie off-centre.
  RayDirection = CameraToWorld(*this, Map(X + 0.5f, ScreenWidth, Dimensions.Left, Dimensions.Right()),
                               Map(Y + 0.5f, ScreenHeight, Dimensions.Bottom, Dimensions.Top()));
}

void PrimaryRay(Single X, Single Y, Single ScreenWidth, Single ScreenHeight, const TVector3 &CamPosition,
                const TVector3 &CamDirection, const TVector3 &CamUp, const TProjection &Projection,
                TVector3 &RayOrigin, TVector3 &RayDirection)
{
  // Builds a new window, with its frame and tangents, on each call. To trace many pixels of one
  // camera, keep one TRaysWindow and call its PrimaryRay.
  const auto Window = TRaysWindow::CreateDescendant(CamPosition, CamDirection, CamUp, Projection);
  Window->PrimaryRay(X, Y, ScreenWidth, ScreenHeight, RayOrigin, RayDirection);
}

} // namespace zelmar
