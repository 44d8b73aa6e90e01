#pragma once
// Rotation quaternions (single precision): axis-angle and matrix conversions,
// composition, rotation of vectors, SLerp and NLerp.

#include <type_traits>

#include "engine/math/vectors.h"

namespace zelmar {

struct TQuaternion {
  TVector3 Vector; // imaginary part x, y, z
  Single Real;     // real part w

  TQuaternion() = default;
  constexpr TQuaternion(Single X, Single Y, Single Z, Single W) : Vector(X, Y, Z), Real(W) {}

  /* The four values x, y, z, w as one vector. */
  constexpr TVector4 Data() const { return {Vector.X, Vector.Y, Vector.Z, Real}; }
  constexpr void SetData(const TVector4 &Value)
  {
    Vector = Value.XYZ;
    Real = Value.W;
  }

  void ToAxisAngle(TVector3 &Axis, Single &Angle) const;
  TVector4 ToAxisAngle() const;
  TMatrix4 ToRotationMatrix() const;
  TMatrix3 ToRotationMatrix3() const;
  TQuaternion Conjugate() const { return {-Vector.X, -Vector.Y, -Vector.Z, Real}; }
  void ConjugateInPlace() { *this = Conjugate(); }
  TQuaternion Normalize() const;
  void NormalizeInPlace() { *this = Normalize(); }
  /* Normalized only when the squared length exceeds 1 by more than 0.001. */
  TQuaternion LazyNormalize() const;
  void LazyNormalizeInPlace() { *this = LazyNormalize(); }
  TVector3 Rotate(const TVector3 &P) const;
  TVector4 Rotate(const TVector4 &P) const;
};

static_assert(std::is_trivially_copyable_v<TQuaternion> && sizeof(TQuaternion) == 16);

/* (0, 0, 0, 1): no rotation. */
inline constexpr TQuaternion QuatIdentity(0, 0, 0, 1);

/* The Hamilton product: rotating by Q1 x Q2 rotates by Q2 first. */
TQuaternion operator*(const TQuaternion &Q1, const TQuaternion &Q2);

TQuaternion QuatFromAxisAngle(const TVector3 &Axis, Single Angle, bool NormalizeAxis);
TQuaternion QuatFromAxisAngle(const TVector4 &AxisAngle, bool NormalizeAxis);
TQuaternion QuatFromRotationMatrix(const TMatrix3 &M);
constexpr TQuaternion QuatFromVector4(const TVector4 &V)
{
  return {V.X, V.Y, V.Z, V.W};
}

/* Spherical linear interpolation the shorter way (Q1 negated when the dot product is
   negative); unit quaternions give unit quaternions, not normalized beyond that. */
TQuaternion SLerp(Single A, const TQuaternion &Q1, const TQuaternion &Q2);
TVector4 SLerp(Single A, const TVector4 &Rot1, const TVector4 &Rot2);
TQuaternion NLerp(Single A, const TQuaternion &Q1, const TQuaternion &Q2, bool ForceShortestPath);
TVector4 NLerp(Single A, const TVector4 &Rot1, const TVector4 &Rot2, bool ForceShortestPath);

} // namespace zelmar
