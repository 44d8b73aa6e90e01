/*
 * Converts rotations between quaternions, axis-angle pairs and matrices, and composes, applies and
 * blends them. The conversions to a matrix and the Rotate methods assume a quaternion of length 1
 * and do not check it. The axis-angle forms of SLerp and NLerp go through quaternions and come
 * back through ToAxisAngle.
 */
#include "engine/math/quaternions.h"

#include <cmath>

#include "engine/math/math_internal.h"

namespace zelmar {

namespace {
TQuaternion Scaled(const TQuaternion &Q, Single S)
{
  return QuatFromVector4(Q.Data() * S);
}
} // namespace

void TQuaternion::ToAxisAngle(TVector3 &Axis, Single &Angle) const
{
  // Rounding can push the real part just past 1 or -1, where acos would return NaN.
  Single W = Real;
  if (W < -1)
    W = -1;
  else if (W > 1)
    W = 1;
  const Single H = std::acos(W);
  Angle = 2 * H;
  const Single S = std::sin(H);
  // A sine near zero means no turn or a full turn, so any axis fits. A fixed unit axis avoids
  // dividing by a tiny number.
  if (ScalarIsZero(S))
    Axis = TVector3(0, 0, 1);
  else
    Axis = Vector * (1 / S);
}

TVector4 TQuaternion::ToAxisAngle() const
{
  TVector3 Axis;
  Single Angle;
  ToAxisAngle(Axis, Angle);
  return {Axis.X, Axis.Y, Axis.Z, Angle};
}

TMatrix3 TQuaternion::ToRotationMatrix3() const
{
  const Single X = Vector.X, Y = Vector.Y, Z = Vector.Z, W = Real;
  TMatrix3 M;
  // The first index is the column. For a quarter turn about Z, Z and W are both about 0.7071, so
  // column 0 becomes (0, 1, 0): the X axis turns to Y.
  M.Data[0][0] = 1 - 2 * (Y * Y + Z * Z);
  M.Data[1][0] = 2 * (X * Y - W * Z);
  M.Data[2][0] = 2 * (W * Y + X * Z);
  M.Data[0][1] = 2 * (W * Z + X * Y);
  M.Data[1][1] = 1 - 2 * (X * X + Z * Z);
  M.Data[2][1] = 2 * (Y * Z - W * X);
  M.Data[0][2] = 2 * (X * Z - W * Y);
  M.Data[1][2] = 2 * (W * X + Y * Z);
  M.Data[2][2] = 1 - 2 * (X * X + Y * Y);
  return M;
}

TMatrix4 TQuaternion::ToRotationMatrix() const
{
  const TMatrix3 M3 = ToRotationMatrix3();
  TMatrix4 M = TMatrix4::Identity();
  for (int C = 0; C < 3; ++C)
    for (int R = 0; R < 3; ++R)
      M.Data[C][R] = M3.Data[C][R];
  return M;
}

TQuaternion TQuaternion::Normalize() const
{
  const Single L = Data().Length();
  // A zero quaternion has no direction to keep and comes back unchanged instead of being divided
  // by zero.
  if (L == 0)
    return *this;
  return Scaled(*this, 1 / L);
}

TQuaternion TQuaternion::LazyNormalize() const
{
  const Single L2 = Data().LengthSqr();
  if (L2 - 1 > 0.001f)
    return Scaled(*this, 1 / std::sqrt(L2));
  return *this;
}

TQuaternion operator*(const TQuaternion &Q1, const TQuaternion &Q2)
{
  TQuaternion R;
  R.Vector = TVector3::CrossProduct(Q1.Vector, Q2.Vector) + Q1.Vector * Q2.Real + Q2.Vector * Q1.Real;
  R.Real = Q1.Real * Q2.Real - TVector3::DotProduct(Q1.Vector, Q2.Vector);
  return R;
}

TVector3 TQuaternion::Rotate(const TVector3 &P) const
{
  const TQuaternion PQ(P.X, P.Y, P.Z, 0);
  // The conjugate equals the inverse only at length 1. A quaternion of length 2 would also scale
  // the vector by 4.
  return ((*this * PQ) * Conjugate()).Vector;
}

TVector4 TQuaternion::Rotate(const TVector4 &P) const
{
  // P.W takes the place of the real part, and a unit quaternion leaves it unchanged.
  return ((*this * QuatFromVector4(P)) * Conjugate()).Data();
}

TQuaternion QuatFromAxisAngle(const TVector3 &Axis, Single Angle, bool NormalizeAxis)
{
  const Single Half = Angle * 0.5f;
  Single S = std::sin(Half);
  const Single C = std::cos(Half);
  if (NormalizeAxis) {
    if (Axis.IsZero())
      return QuatIdentity;
    // Dividing the sine by the axis length normalizes the axis in the same step. Without
    // NormalizeAxis the caller must pass a unit axis, or the quaternion is not of unit length.
    S /= Axis.Length();
  }
  const TVector3 V = Axis * S;
  return {V.X, V.Y, V.Z, C};
}

TQuaternion QuatFromAxisAngle(const TVector4 &AxisAngle, bool NormalizeAxis)
{
  return QuatFromAxisAngle(AxisAngle.XYZ, AxisAngle.W, NormalizeAxis);
}

TQuaternion QuatFromRotationMatrix(const TMatrix3 &M)
{
  auto m = [&](int R, int C) { return M.Data[C][R]; };
  // The branches choose a component that is well away from zero, because S, four times that
  // component, divides the others. Identity has trace 3, so S = 4 and W = 1. A half turn about X
  // has the diagonal 1, -1, -1 and trace -1, so the second branch gives S = 4, X = 1 and W = 0.
  const Single T = m(0, 0) + m(1, 1) + m(2, 2);
  Single X, Y, Z, W;
  if (T > 0) {
    const Single S = 2 * std::sqrt(T + 1);
    W = 0.25f * S;
    X = (m(2, 1) - m(1, 2)) / S;
    Y = (m(0, 2) - m(2, 0)) / S;
    Z = (m(1, 0) - m(0, 1)) / S;
  } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    const Single S = 2 * std::sqrt(1 + m(0, 0) - m(1, 1) - m(2, 2));
    W = (m(2, 1) - m(1, 2)) / S;
    X = 0.25f * S;
    Y = (m(0, 1) + m(1, 0)) / S;
    Z = (m(0, 2) + m(2, 0)) / S;
  } else if (m(1, 1) > m(2, 2)) {
    const Single S = 2 * std::sqrt(1 + m(1, 1) - m(0, 0) - m(2, 2));
    W = (m(0, 2) - m(2, 0)) / S;
    X = (m(0, 1) + m(1, 0)) / S;
    Y = 0.25f * S;
    Z = (m(1, 2) + m(2, 1)) / S;
  } else {
    const Single S = 2 * std::sqrt(1 + m(2, 2) - m(0, 0) - m(1, 1));
    W = (m(1, 0) - m(0, 1)) / S;
    X = (m(0, 2) + m(2, 0)) / S;
    Y = (m(1, 2) + m(2, 1)) / S;
    Z = 0.25f * S;
  }
  // Removes the length error left by a matrix that is not an exact rotation.
  return TQuaternion(X, Y, Z, W).Normalize();
}

TQuaternion SLerp(Single A, const TQuaternion &Q1, const TQuaternion &Q2)
{
  // The shorter way: Q2 and -Q2 are the same rotation, so Q1 takes the sign that makes the dot
  // product positive. That sign holds in the linear branch too, or quaternions that are nearly
  // opposite (the same rotation) would blend towards zero.
  Single D = TVector4::DotProduct(Q1.Data(), Q2.Data());
  Single Sign = 1;
  if (D < 0) {
    D = -D;
    Sign = -1;
  }
  Single K1, K2;
  if (D < 1) {
    // sin(acos(D)) as sqrt(1 - D^2), with 1 - D exact (D >= 0.5 there): the same D gives the
    // angle and its sine, so the weights stay consistent however coarse D is near 1, where the
    // weights tend to 1 - A and A whatever the angle.
    const Single Omega = std::acos(D);
    const Single InvSinOmega = 1 / std::sqrt((1 - D) * (1 + D));
    K1 = std::sin((1 - A) * Omega) * InvSinOmega * Sign;
    K2 = std::sin(A * Omega) * InvSinOmega;
  } else {
    // At D = 1 the sine is zero, and above 1 acos has no result, so the plain linear weights take
    // over.
    K1 = (1 - A) * Sign;
    K2 = A;
  }
  return QuatFromVector4(Q1.Data() * K1 + Q2.Data() * K2);
}

TVector4 SLerp(Single A, const TVector4 &Rot1, const TVector4 &Rot2)
{
  // With identical axes only the angle needs blending, and the axis is returned as given, without
  // being normalized.
  if (TVector3::PerfectlyEquals(Rot1.XYZ, Rot2.XYZ))
    return {Rot1.X, Rot1.Y, Rot1.Z, AngleLerp(A, Rot1.W, Rot2.W)};
  return SLerp(A, QuatFromAxisAngle(Rot1, true), QuatFromAxisAngle(Rot2, true)).ToAxisAngle();
}

TQuaternion NLerp(Single A, const TQuaternion &Q1, const TQuaternion &Q2, bool ForceShortestPath)
{
  TVector4 V1 = Q1.Data();
  if (ForceShortestPath && TVector4::DotProduct(Q1.Data(), Q2.Data()) < 0)
    V1 = -V1;
  // A linear blend cuts through the inside of the unit sphere, so its length must be restored.
  // With ForceShortestPath false the blend can turn the longer way round.
  return QuatFromVector4(TVector4::Lerp(A, V1, Q2.Data())).Normalize();
}

TVector4 NLerp(Single A, const TVector4 &Rot1, const TVector4 &Rot2, bool ForceShortestPath)
{
  return NLerp(A, QuatFromAxisAngle(Rot1, true), QuatFromAxisAngle(Rot2, true), ForceShortestPath)
      .ToAxisAngle();
}

} // namespace zelmar
