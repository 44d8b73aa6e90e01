/*
 * Gives vector, matrix and float operations as plain functions that mostly forward to a method or
 * operator of the record, so tolerances, rounding and exceptions are those of the records.
 * Templates limited by CFloatVector serve the three Single vectors, while a few open ones choose
 * between float and other types at compile time. The functions share no state; those that change
 * an argument take it by non-const reference.
 */
#pragma once
// Flat free-function forms of the vector and matrix operations, each equal to a
// record operation or a routine of vectors.h. Included by vectors.h.

#include <cmath>
#include <string>

#include "engine/base/base_types.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

constexpr TVector2 Vec2(Single X, Single Y)
{
  return {X, Y};
}
constexpr TVector2 Vec2(const TVector2Double &V)
{
  return {Single(V.X), Single(V.Y)};
}
// Z is dropped, not projected: (2, 4, 8) gives (2, 4).
constexpr TVector2 Vec2(const TVector3 &V)
{
  return {V.X, V.Y};
}
constexpr TVector3 Vec3(Single X, Single Y, Single Z)
{
  return {X, Y, Z};
}
constexpr TVector3 Vec3(const TVector2 &V, Single Z)
{
  return {V.X, V.Y, Z};
}
constexpr TVector3 Vec3(const TVector3Double &V)
{
  return {Single(V.X), Single(V.Y), Single(V.Z)};
}
// W is dropped without dividing by it: the homogeneous (2, 4, 6, 2) gives (2, 4, 6), not the point
// (1, 2, 3).
constexpr TVector3 Vec3(const TVector4 &V)
{
  return {V.X, V.Y, V.Z};
}
constexpr TVector4 Vec4(Single X, Single Y, Single Z, Single W)
{
  return {X, Y, Z, W};
}
constexpr TVector4 Vec4(const TVector3 &V, Single W)
{
  return {V.X, V.Y, V.Z, W};
}
constexpr TVector4 Vec4(const TVector4Double &V)
{
  return {Single(V.X), Single(V.Y), Single(V.Z), Single(V.W)};
}
TMatrix3 Mat3(const TMatrix3Double &M);
TMatrix4 Mat4(const TMatrix4Double &M);

// Double, integer and byte vectors do not satisfy this, so calls with them fail to match at
// compile time instead of being converted.
template <class TVec>
concept CFloatVector =
    std::is_same_v<TVec, TVector2> || std::is_same_v<TVec, TVector3> || std::is_same_v<TVec, TVector4>;

template <CFloatVector TVec> constexpr TVec VecAdd(const TVec &V1, const TVec &V2)
{
  return V1 + V2;
}
template <CFloatVector TVec> constexpr TVec VecSub(const TVec &V1, const TVec &V2)
{
  return V1 - V2;
}
// The result is again a vector: (1, 2, 3) and (4, 5, 6) give (4, 10, 18), whereas VecDot sums
// these to 32.
template <CFloatVector TVec> constexpr TVec VecMulComponents(const TVec &V1, const TVec &V2)
{
  return V1 * V2;
}
// The order matters: swapping V1 and V2 negates the result.
constexpr TVector3 VecCross(const TVector3 &V1, const TVector3 &V2)
{
  return TVector3::CrossProduct(V1, V2);
}
template <CFloatVector TVec> constexpr Single VecDot(const TVec &V1, const TVec &V2)
{
  return TVec::DotProduct(V1, V2);
}
inline TVector2 VecNormalized(const TVector2 &V)
{
  return V.Normalize();
}
inline TVector3 VecNormalized(const TVector3 &V)
{
  return V.Normalize();
}
// Changes V itself; VecNormalized leaves its argument alone and returns the result.
inline void VecNormalize(TVector2 &V)
{
  V.NormalizeInPlace();
}
inline void VecNormalize(TVector3 &V)
{
  V.NormalizeInPlace();
}
template <CFloatVector TVec> Single VecLength(const TVec &V)
{
  return V.Length();
}
template <CFloatVector TVec> constexpr Single VecLengthSqr(const TVec &V)
{
  return V.LengthSqr();
}
constexpr Single VecAverage(const TVector3 &V)
{
  return V.Average();
}
template <CFloatVector TVec> TVec VecWithLength(const TVec &V, Single NewLength)
{
  return V.AdjustToLength(NewLength);
}
template <CFloatVector TVec> constexpr bool VecIsZero(const TVec &V)
{
  return V.IsZero();
}
template <class TVec> constexpr bool VecIsExactlyZero(const TVec &V)
{
  // The branch not taken is never instantiated, so a type needs only the method its own branch
  // calls. For float vectors the plain IsZero would accept small values, hence the separate exact
  // test.
  if constexpr (CFloatVector<TVec>)
    return V.IsPerfectlyZero();
  else
    return V.IsZero();
}
template <CFloatVector TVec> bool VecSame(const TVec &V1, const TVec &V2)
{
  return TVec::Equals(V1, V2);
}
template <CFloatVector TVec> bool VecSame(const TVec &V1, const TVec &V2, Single Epsilon)
{
  return TVec::Equals(V1, V2, Epsilon);
}
template <class TVec> constexpr bool VecIdentical(const TVec &V1, const TVec &V2)
{
  if constexpr (CFloatVector<TVec>)
    return TVec::PerfectlyEquals(V1, V2);
  else
    return V1 == V2;
}
template <class TVec> std::string VecText(const TVec &V)
{
  return V.ToString();
}
// VecText rounds to five decimals, which a value such as 1e-7 does not survive; "%g" keeps its
// significant digits.
template <CFloatVector TVec> std::string VecRawText(const TVec &V)
{
  return V.ToRawString("%g");
}
/* VecFromText<TVector3>(S): Vector3FromString(S) and its siblings. */
template <CFloatVector TVec> TVec VecFromText(const std::string &S);
// The primary template has no body, so the specializations must be declared before their first
// use; their definitions are in the .cpp.
template <> TVector2 VecFromText<TVector2>(const std::string &S);
template <> TVector3 VecFromText<TVector3>(const std::string &S);
template <> TVector4 VecFromText<TVector4>(const std::string &S);

// With column vectors the right factor acts first: the result transforms by M2, then by M1.
inline TMatrix4 MatMul(const TMatrix4 &M1, const TMatrix4 &M2)
{
  return M1 * M2;
}
inline TVector3 MatTransformPoint(const TMatrix4 &M, const TVector3 &P)
{
  return M.MultPoint(P);
}
inline TVector2 MatTransformPoint(const TMatrix4 &M, const TVector2 &P)
{
  return M.MultPoint(P);
}
// A translation does not move D, unlike the point forms above.
inline TVector3 MatTransformDirection(const TMatrix4 &M, const TVector3 &D)
{
  return M.MultDirection(D);
}
inline TVector2 MatTransformDirection(const TMatrix4 &M, const TVector2 &D)
{
  return M.MultDirection(D);
}
inline bool MatTryInverse(const TMatrix2 &M, TMatrix2 &Inverse)
{
  return M.TryInverse(Inverse);
}
// Returns false and leaves Inverse untouched for a matrix that is singular relative to its own
// scale. Uniform scaling by 0.01 has a determinant of only 1e-6 and still inverts.
inline bool MatTryInverse(const TMatrix3 &M, TMatrix3 &Inverse)
{
  return M.TryInverse(Inverse);
}
// Works in the matrix's own precision only; TryMatrixInverse adds the retry in double.
inline bool MatTryInverse(const TMatrix4 &M, TMatrix4 &Inverse)
{
  return M.TryInverse(Inverse);
}
// Writes one line per row although storage is by column, with LineIndent before every line, the
// first included.
template <class TMat> std::string MatText(const TMat &M, const std::string &LineIndent)
{
  return M.ToString(LineIndent);
}
template <class TMat> std::string MatRawText(const TMat &M, const std::string &LineIndent)
{
  return M.ToRawString(LineIndent, "%g");
}
template <class TMat> bool MatIdentical(const TMat &M1, const TMat &M2)
{
  return TMat::PerfectlyEquals(M1, M2);
}
template <class TMat> typename TMat::TVector MatRow(const TMat &M, Integer Row)
{
  return M.Rows(Row);
}

/* Epsilon 0 means max(min(abs(A), abs(B)) * 1e-4, 1e-4). */
bool FloatSame(Single A, Single B, Single Epsilon = 0);
constexpr bool FloatIsZero(Single F)
{
  return ScalarIsZero(F);
}
/* "%f" and "%g" of the engine's Format. */
std::string FloatFixedText(Single F);
std::string FloatGeneralText(Single F);

} // namespace zelmar
