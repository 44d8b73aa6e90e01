/*
 * Converts between direction and up vectors and rotations, and places cameras so that a whole
 * scene is in view. The conversions build a quaternion in two turns, first for the direction and
 * then for up, and the axis-angle forms are read from it. The two viewpoint functions work from
 * the scene's bounding box, one for a free axis-aligned view and one for a 2D orthographic view
 * along Z, and both have fixed answers for an empty box.
 */
#include "engine/transform/orientation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/format.h"
#include "engine/math/transformation.h"
#include "engine/math/vectors_free_functions.h"
#include "engine/transform/transform.h"

namespace zelmar {

// The order has to follow the values of TOrientationType, because StrToOrientationType casts the
// index found here to that type.
const char *const OrientationNames[4] = {"up:y,direction:-z", "up:y,direction:z", "up:z,direction:-y",
                                         "up:z,direction:x"};

TOrientationType StrToOrientationType(const std::string &S)
{
  if (S == "default")
    return DefaultOrientation();
  for (int I = 0; I < 4; ++I)
    if (S == OrientationNames[I])
      return static_cast<TOrientationType>(I);
  throw Exception(Format("Invalid orientation name \"%s\"", {S}));
}

namespace {

TVector3 NormalizedOrSame(const TVector3 &V)
{
  const Single L = VecLength(V);
  return L == 0 ? V : V / L;
}

Single ClampedArcCos(Single Cosine)
{
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos would return
  // NaN.
  return std::acos(std::clamp(Cosine, -1.0f, 1.0f));
}

} // namespace

// DefaultDirection and DefaultUp are not normalized here, so they must be unit vectors at a right
// angle. For defaults (0, 0, -1) and (0, 1, 0), direction (1, 0, 0) and up (0, 0, 1), Q1 turns 90
// degrees about (0, -1, 0) and leaves up alone; Q2 then turns 90 degrees about (1, 0, 0).
TQuaternion OrientationQuaternionFromDirectionUp(TVector3 Direction, TVector3 Up,
                                                 const TVector3 &DefaultDirection, const TVector3 &DefaultUp)
{
  Direction = NormalizedOrSame(Direction);
  Up = NormalizedOrSame(Up);
  TVector3 Axis1 = VecCross(DefaultDirection, Direction);
  // The cross product vanishes for equal or opposite directions. DefaultUp then serves as the axis
  // for a turn of 0 or 180 degrees.
  if (VecIsZero(Axis1))
    Axis1 = DefaultUp;
  else
    Axis1 = VecNormalized(Axis1);
  const TQuaternion Q1 = QuatFromAxisAngle(Axis1, ClampedArcCos(VecDot(DefaultDirection, Direction)), false);
  const TVector3 RotatedUp = Q1.Rotate(DefaultUp);
  // The arc cosine gives an angle without a sign, so the sign goes into the axis. If RotatedUp and
  // Up are parallel, the angle is 0 or 180 degrees and either axis gives the same rotation.
  const TVector3 Axis2 =
      AreParallelVectorsSameDirection(VecCross(RotatedUp, Up), Direction) ? Direction : -Direction;
  const TQuaternion Q2 = QuatFromAxisAngle(Axis2, ClampedArcCos(VecDot(RotatedUp, Up)), false);
  // The right-hand factor acts first: Q2 was computed for the up vector that Q1 has already
  // turned.
  return Q2 * Q1;
}

TVector4 OrientationFromDirectionUp(const TVector3 &Direction, const TVector3 &Up,
                                    const TVector3 &DefaultDirection, const TVector3 &DefaultUp)
{
  return OrientationQuaternionFromDirectionUp(Direction, Up, DefaultDirection, DefaultUp).ToAxisAngle();
}

void OrientationFromDirectionUp(const TVector3 &Direction, const TVector3 &Up, TVector3 &Axis, Single &Angle,
                                const TVector3 &DefaultDirection, const TVector3 &DefaultUp)
{
  OrientationQuaternionFromDirectionUp(Direction, Up, DefaultDirection, DefaultUp).ToAxisAngle(Axis, Angle);
}

TVector3 DirectionFromOrientation(const TVector4 &Rotation)
{
  return RotatePointAroundAxis(Rotation, DefaultCameraDirection);
}

TVector3 UpFromOrientation(const TVector4 &Rotation)
{
  return RotatePointAroundAxis(Rotation, DefaultCameraUp);
}

void TransformMatricesMult(TMatrix4 &Transform, TMatrix4 &InverseTransform, const TVector3 &Center,
                           const TVector4 &Rotation, const TVector3 &Scale, const TVector4 &ScaleOrientation,
                           const TVector3 &Translation)
{
  TTransformation T;
  T.Init();
  T.Transform = Transform;
  T.InverseTransform = InverseTransform;
  T.Multiply(Center, Rotation, Scale, ScaleOrientation, Translation);
  Transform = T.Transform;
  InverseTransform = T.InverseTransform;
}

// WantedDirection and WantedUp are axis indexes from 0 to 2 and must differ, or up would be
// parallel to the direction. The camera backs off from the near face by twice the average size:
// looking along -Z at a box with top Z 3 and average size 4, it stands at Z = 3 + 8 = 11.
void CameraViewpointForWholeScene(const TBox3D &Box, Integer WantedDirection, Integer WantedUp,
                                  bool WantedDirectionPositive, bool WantedUpPositive, TVector3 &Position,
                                  TVector3 &Direction, TVector3 &Up, TVector3 &GravityUp)
{
  Direction = TVector3(0, 0, 0);
  Direction[WantedDirection] = WantedDirectionPositive ? 1 : -1;
  Up = TVector3(0, 0, 0);
  Up[WantedUp] = WantedUpPositive ? 1 : -1;
  if (Box.IsEmpty())
    Position = TVector3(0, 0, 10);
  else {
    Position = Box.Center();
    const Single Offset = 2 * Box.AverageSize();
    if (WantedDirectionPositive)
      Position[WantedDirection] = Box.Data[0][WantedDirection] - Offset;
    else
      Position[WantedDirection] = Box.Data[1][WantedDirection] + Offset;
  }
  GravityUp = Up;
}

void CameraOrthoViewpointForWholeScene(const TBox3D &Box, Single ViewportWidth, Single ViewportHeight,
                                       const TVector2 &Origin, TVector3 &Position, Single &ProjectionWidth,
                                       Single &ProjectionHeight, Single &ProjectionFar)
{
  if (Box.IsEmpty() || (Box.Data[0].Z > -500 && Box.Data[1].Z < 500)) {
    Position.Z = 500;
    ProjectionFar = 1000;
  } else {
    Position.Z = Box.Data[1].Z + 1;
    ProjectionFar = Box.Data[1].Z - Box.Data[0].Z;
  }
  if (Box.IsEmpty()) {
    ProjectionWidth = 0;
    ProjectionHeight = 0;
    Position.X = 0;
    Position.Y = 0;
    return;
  }
  const Single W = Box.SizeX(), H = Box.SizeY();
  TVector2 Effective;
  // Compare aspects as products, so that a zero height or viewport height divides nothing.
  if (W * ViewportHeight >= H * ViewportWidth) {
    // One projection size is set and the other stays 0. A 200 x 100 box in an 800 x 600 viewport
    // compares 120000 with 80000, so the width is 200 and the effective height 200 * 600 / 800 =
    // 150.
    ProjectionWidth = W;
    ProjectionHeight = 0;
    Effective = TVector2(W, ViewportWidth != 0 ? W * ViewportHeight / ViewportWidth : 0);
  } else {
    ProjectionWidth = 0;
    ProjectionHeight = H;
    Effective = TVector2(ViewportHeight != 0 ? H * ViewportWidth / ViewportHeight : 0, H);
  }
  const TVector3 C = Box.Center();
  // Origin is the fraction of the view at which Position lies: 0.5 puts it on the box centre, 0
  // moves it half the effective size towards lower coordinates.
  Position.X = C.X + (Origin.X - 0.5f) * Effective.X;
  Position.Y = C.Y + (Origin.Y - 0.5f) * Effective.Y;
}

Integer CompareBackToFront2D(const TZelmarTransform *A, const TZelmarTransform *B)
{
  const TBox3D BoxA = A->BoundingBox(), BoxB = B->BoundingBox();
  // Empty boxes sort after all others and equal to each other, which keeps the order consistent
  // for sorting.
  if (BoxA.IsEmpty())
    return BoxB.IsEmpty() ? 0 : 1;
  if (BoxB.IsEmpty())
    return -1;
  if (BoxA.Data[0].Z < BoxB.Data[0].Z)
    return -1;
  if (BoxA.Data[0].Z > BoxB.Data[0].Z)
    return 1;
  return 0;
}

} // namespace zelmar
