/*
 * Supplies angle, rotation, axis-choice and orthogonality helpers for small vectors, as free
 * functions that keep no state between calls. Rotations divide the axis by its length and then
 * apply a private matrix, one for a general angle and one for an exact quarter turn. The functions
 * that set an angle between two vectors build on these, rotating around the cross product of the
 * pair. Parallel tests and axis sorting start instead from the index of the component largest in
 * absolute value. A zero rotation axis gives a logged warning and the unchanged point, while an
 * angle to a zero vector throws.
 */
#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/format.h"
#include "engine/math/math_internal.h"
#include "engine/math/vectors.h"

namespace zelmar {

namespace {

void SinCos(Single Angle, Single &Sn, Single &Cs)
{
  // The sine and cosine are computed in Extended and rounded to Single once, at the end.
  const Extended A = Angle;
  Sn = static_cast<Single>(std::sin(A));
  Cs = static_cast<Single>(std::cos(A));
}

/* Rotation of Point around the unit axis N by the matrix of sine Sn and cosine Cs. */
TVector3 RotateWith(const TVector3 &Point, const TVector3 &N, Single Sn, Single Cs)
{
  // The matrix is a pure rotation only while X * X + Y * Y + Z * Z is 1, so callers must scale the
  // axis first. For N = (0, 0, 1) it reduces to the plane rotation of X and Y, with Z kept.
  const Single T = 1 - Cs;
  const Single X = N.X, Y = N.Y, Z = N.Z;
  return {(T * X * X + Cs) * Point.X + (T * X * Y - Z * Sn) * Point.Y + (T * X * Z + Y * Sn) * Point.Z,
          (T * X * Y + Z * Sn) * Point.X + (T * Y * Y + Cs) * Point.Y + (T * Y * Z - X * Sn) * Point.Z,
          (T * X * Z - Y * Sn) * Point.X + (T * Y * Z + X * Sn) * Point.Y + (T * Z * Z + Cs) * Point.Z};
}

/* The exact quarter turn (Sign = +1 or -1): no sine or cosine computed. */
TVector3 RotateQuarter(const TVector3 &Point, const TVector3 &N, Single Sign)
{
  const Single X = N.X, Y = N.Y, Z = N.Z;
  // This is RotateWith for cosine 0 and sine Sign, so T is 1 and the cosine terms drop out. With N
  // = (0, 0, 1) and Sign = 1, the point (1, 0, 0) becomes exactly (0, 1, 0).
  const Single ZS = Z * Sign, YS = Y * Sign, XS = X * Sign;
  return {(X * X) * Point.X + (X * Y - ZS) * Point.Y + (X * Z + YS) * Point.Z,
          (X * Y + ZS) * Point.X + (Y * Y) * Point.Y + (Y * Z - XS) * Point.Z,
          (X * Z - YS) * Point.X + (Y * Z + XS) * Point.Y + (Z * Z) * Point.Z};
}

// The strict comparison keeps the lowest index on a tie, so (2, 5, 5) gives 1. The three functions
// after this one follow the same rule.
template <class TVec> Integer MaxCoord(const TVec &V)
{
  Integer R = 0;
  for (Integer I = 1; I < TVec::Count; ++I)
    if (V.Data[R] < V.Data[I])
      R = I;
  return R;
}
template <class TVec> Integer MinCoord(const TVec &V)
{
  Integer R = 0;
  for (Integer I = 1; I < TVec::Count; ++I)
    if (V.Data[R] > V.Data[I])
      R = I;
  return R;
}
template <class TVec> Integer MaxAbsCoord(const TVec &V)
{
  Integer R = 0;
  for (Integer I = 1; I < TVec::Count; ++I)
    if (std::fabs(V.Data[R]) < std::fabs(V.Data[I]))
      R = I;
  return R;
}
template <class TVec> Integer MinAbsCoord(const TVec &V)
{
  Integer R = 0;
  for (Integer I = 1; I < TVec::Count; ++I)
    if (std::fabs(V.Data[R]) > std::fabs(V.Data[I]))
      R = I;
  return R;
}

} // namespace

// Squared distance after dropping the coordinate IgnoreIndex. For (0, 5, 0) and (3, 9, 4) with
// IgnoreIndex 1, the Y difference is ignored and the result is 9 + 16 = 25.
Single PointsDistance2DSqr(const TVector3 &V1, const TVector3 &V2, Integer IgnoreIndex)
{
  const TVector3 D = V2 - V1;
  switch (IgnoreIndex) {
  case 0:
    return D.Y * D.Y + D.Z * D.Z;
  case 1:
    return D.X * D.X + D.Z * D.Z;
  case 2:
    return D.X * D.X + D.Y * D.Y;
  default:
    throw EInternalError("Invalid IgnoreIndex for PointsDistance2DSqr");
  }
}

Single CosAngleBetweenVectors(const TVector3 &V1, const TVector3 &V2)
{
  // Multiplying the squared lengths first needs one square root instead of two, and lets one test
  // catch a zero vector on either side before the division.
  const Single P = (V1.X * V1.X + V1.Y * V1.Y + V1.Z * V1.Z) * (V2.X * V2.X + V2.Y * V2.Y + V2.Z * V2.Z);
  if (ScalarIsZero(P))
    throw EVectorInvalidOp("Cannot calculate angle between vectors, at least one of the vectors is zero");
  const Single K = (V1.X * V2.X + V1.Y * V2.Y + V1.Z * V2.Z) / std::sqrt(P);
  // Rounding can push the quotient slightly outside -1 .. 1, where acos would return NaN.
  if (K < -1)
    return -1;
  if (K > 1)
    return 1;
  return K;
}

Single AngleRadBetweenVectors(const TVector3 &V1, const TVector3 &V2)
{
  return static_cast<Single>(std::acos(static_cast<Extended>(CosAngleBetweenVectors(V1, V2))));
}

// Both vectors must already have length 1: the dot product is taken as the cosine without dividing
// by the lengths, and the clamp would hide longer input.
Single CosAngleBetweenNormals(const TVector3 &V1, const TVector3 &V2)
{
  const Single K = TVector3::DotProduct(V1, V2);
  if (K < -1)
    return -1;
  if (K > 1)
    return 1;
  return K;
}

Single AngleRadBetweenNormals(const TVector3 &V1, const TVector3 &V2)
{
  return static_cast<Single>(std::acos(static_cast<Extended>(CosAngleBetweenNormals(V1, V2))));
}

Single RotationAngleRadBetweenVectors(const TVector3 &V1, const TVector3 &V2, const TVector3 &Cross)
{
  const Single A = AngleRadBetweenVectors(V1, V2);
  // The angle from acos has no sign, so both directions are tried around Cross and the one that
  // brings V1 nearer to V2 wins. A tie, as for a zero angle, gives the positive A.
  const Single D1 = PointsDistanceSqr(RotatePointAroundAxisRad(A, V1, Cross), V2);
  const Single D2 = PointsDistanceSqr(RotatePointAroundAxisRad(-A, V1, Cross), V2);
  return D2 < D1 ? -A : A;
}

// For opposite vectors the cross product is zero, so both trial rotations return V1 with a
// warning, and the tie gives +pi.
Single RotationAngleRadBetweenVectors(const TVector3 &V1, const TVector3 &V2)
{
  return RotationAngleRadBetweenVectors(V1, V2, TVector3::CrossProduct(V1, V2));
}

TVector3 RotatePointAroundAxisRad(Single Angle, const TVector3 &Point, const TVector3 &Axis)
{
  Single Sn, Cs;
  SinCos(Angle, Sn, Cs);
  const Single L = std::sqrt(Axis.X * Axis.X + Axis.Y * Axis.Y + Axis.Z * Axis.Z);
  // This test must come before 1 / L. A zero angle around a zero axis is accepted silently, since
  // the point would not move anyway.
  if (L == 0) {
    if (Angle != 0)
      WriteWarningUncategorized(
          FormatWithDot("RotatePointAroundAxisRad called with rotation Axis = zero (%s) but non-zero "
                        "rotation Angle (%g), this "
                        "is invalid",
                        {Axis.ToRawString("%g"), static_cast<Double>(Angle)}));
    return Point;
  }
  return RotateWith(Point, Axis * (1 / L), Sn, Cs);
}

TVector3 RotatePointAroundAxisDeg(Single Angle, const TVector3 &Point, const TVector3 &Axis)
{
  return RotatePointAroundAxisRad(math_internal::DegToRad(Angle), Point, Axis);
}

// XYZ holds the axis, which need not have length 1, and W the angle in radians.
TVector3 RotatePointAroundAxis(const TVector4 &AxisAngle, const TVector3 &Point)
{
  return RotatePointAroundAxisRad(AxisAngle.W, Point, AxisAngle.XYZ);
}

TVector3 RotatePointAroundAxis90(const TVector3 &Point, const TVector3 &Axis)
{
  const Single L = std::sqrt(Axis.X * Axis.X + Axis.Y * Axis.Y + Axis.Z * Axis.Z);
  if (L == 0) {
    WriteWarningUncategorized(FormatWithDot(
        "RotatePointAroundAxis90 called with rotation Axis = zero (%s) but non-zero rotation Angle "
        "(90, implied by name), this is invalid",
        {Axis.ToRawString("%g")}));
    return Point;
  }
  return RotateQuarter(Point, Axis * (1 / L), 1);
}

TVector3 RotatePointAroundAxisMinus90(const TVector3 &Point, const TVector3 &Axis)
{
  const Single L = std::sqrt(Axis.X * Axis.X + Axis.Y * Axis.Y + Axis.Z * Axis.Z);
  if (L == 0) {
    WriteWarningUncategorized(FormatWithDot(
        "RotatePointAroundAxisMinus90 called with rotation Axis = zero (%s) but non-zero rotation "
        "Angle (-90, implied by name), this is invalid",
        {Axis.ToRawString("%g")}));
    return Point;
  }
  return RotateQuarter(Point, Axis * (1 / L), -1);
}

TVector2 RotatePoint2D(const TVector2 &Point, Single AngleRad)
{
  Single Sn, Cs;
  SinCos(AngleRad, Sn, Cs);
  // Positive angles turn from +X towards +Y: (1, 0) by a quarter turn gives (0, 1), up to
  // rounding.
  return {Point.X * Cs - Point.Y * Sn, Point.Y * Cs + Point.X * Sn};
}

Integer MaxVectorCoord(const TVector2 &V)
{
  return MaxCoord(V);
}
Integer MaxVectorCoord(const TVector3 &V)
{
  return MaxCoord(V);
}
Integer MaxVectorCoord(const TVector4 &V)
{
  return MaxCoord(V);
}
Integer MinVectorCoord(const TVector3 &V)
{
  return MinCoord(V);
}
Integer MaxAbsVectorCoord(const TVector2 &V)
{
  return MaxAbsCoord(V);
}
Integer MaxAbsVectorCoord(const TVector3 &V)
{
  return MaxAbsCoord(V);
}
Integer MaxAbsVectorCoord(const TVector4 &V)
{
  return MaxAbsCoord(V);
}
Integer MaxAbsVectorCoord(const TVector3Double &V)
{
  return MaxAbsCoord(V);
}
Integer MinAbsVectorCoord(const TVector2 &V)
{
  return MinAbsCoord(V);
}
Integer MinAbsVectorCoord(const TVector3 &V)
{
  return MinAbsCoord(V);
}
Integer MinAbsVectorCoord(const TVector4 &V)
{
  return MinAbsCoord(V);
}

void SortAbsVectorCoord(const TVector3 &V, T3DAxis &Max, T3DAxis &Middle, T3DAxis &Min)
{
  Max = MaxAbsVectorCoord(V);
  Integer L, H;
  OtherTwoAxes(Max, L, H);
  const Single AH = std::fabs(V.Data[H]), AL = std::fabs(V.Data[L]);
  // Equal magnitudes make L the middle axis. The isunordered test sends a NaN in either value to
  // the first branch, so Max, Middle and Min remain three different axes whatever the input.
  if (AH > AL || std::isunordered(AH, AL)) {
    Middle = H;
    Min = L;
  } else {
    Middle = L;
    Min = H;
  }
}

bool VectorsPerpendicular(const TVector3 &V1, const TVector3 &V2)
{
  // The dot product is not divided by the lengths, so the tolerance applies to the raw value and a
  // zero vector counts as perpendicular.
  return ScalarIsZero(TVector3::DotProduct(V1, V2));
}

bool VectorsParallel(const TVector3 &V1, const TVector3 &V2)
{
  const Integer I = MaxAbsVectorCoord(V1);
  if (ScalarIsZero(V1.Data[I]))
    return true;
  // Dividing by the largest component of V1 avoids a zero divisor. For (1, 2, 4) and (2, 4, 8) S
  // is 2, and 1 * 2 and 2 * 2 match the other components. S may be negative, so opposite vectors
  // count as parallel too.
  const Single S = V2.Data[I] / V1.Data[I];
  Integer A, B;
  OtherTwoAxes(I, A, B);
  return ScalarSameValue(V1.Data[A] * S, V2.Data[A]) && ScalarSameValue(V1.Data[B] * S, V2.Data[B]);
}

// Meaningful only for vectors already known to be parallel, because it compares the sign of a
// single component, the one where V1 is largest.
bool AreParallelVectorsSameDirection(const TVector3 &V1, const TVector3 &V2)
{
  const Integer I = MaxAbsVectorCoord(V1);
  return (V1.Data[I] > 0) == (V2.Data[I] > 0);
}

TVector3 AnyOrthogonalVector(const TVector3 &V)
{
  // Each form has a zero dot product with V. The second would vanish for a vector along Z, hence
  // the separate case; a zero V still gives a zero result.
  if (ScalarIsZero(V.X) && ScalarIsZero(V.Y))
    return {0, V.Z, -V.Y};
  return {V.Y, -V.X, 0};
}

void MakeVectorsAngleRadOnTheirPlane(TVector3 &V1, const TVector3 &V2, Single AngleRad,
                                     const TVector3 &ResultWhenParallel)
{
  const Single L = V1.Length();
  const TVector3 Axis = TVector3::CrossProduct(V1, V2);
  if (Axis.IsZero()) {
    V1 = ResultWhenParallel;
    return;
  }
  // A positive turn around V1 x V2 leads from V1 towards V2, so turning V2 by the negative angle
  // lands on the side where V1 was.
  const TVector3 R = RotatePointAroundAxisRad(-AngleRad, V2, Axis);
  // V1 keeps its old length, whatever the length of V2. ResultWhenParallel, in contrast, is stored
  // as given, without scaling.
  V1 = R * (L / R.Length());
}

void MakeVectorsOrthoOnTheirPlane(TVector3 &V1, const TVector3 &V2, const TVector3 &ResultWhenParallel)
{
  const Single L = V1.Length();
  const TVector3 Axis = TVector3::CrossProduct(V1, V2);
  if (Axis.IsZero()) {
    V1 = ResultWhenParallel;
    return;
  }
  // For V1 = (3, 4, 0) and V2 = (1, 0, 0) the axis is (0, 0, -4), V2 turns to (0, 1, 0), and the
  // old length 5 makes V1 (0, 5, 0).
  const TVector3 R = RotatePointAroundAxisMinus90(V2, Axis);
  V1 = R * (L / R.Length());
}

void MakeVectorOrthogonal(TVector3 &V, const TVector3 &PlaneNormal)
{
  MakeVectorsOrthoOnTheirPlane(V, PlaneNormal, AnyOrthogonalVector(PlaneNormal));
}

TVector3 OrthogonalizedVector(const TVector3 &V, const TVector3 &PlaneNormal)
{
  TVector3 R = V;
  MakeVectorOrthogonal(R, PlaneNormal);
  return R;
}

} // namespace zelmar
