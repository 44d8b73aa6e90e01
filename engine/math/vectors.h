/*
 * Builds vectors and matrices from scalars, shorter vectors or the other precision, and declares
 * the geometry and transformation routines that work on them. The small operations are inline,
 * many of them constexpr, and keep no state; results come back by value or through reference
 * parameters. Matrices store Data[column][row] and act on column vectors, so a translation lies in
 * column 3. A matrix kept together with its inverse needs each new factor inverted and applied on
 * the opposite side, since the inverse of A x B is B^-1 x A^-1. The flat forms are included at the
 * end, after these declarations.
 */
#pragma once
// The engine's vector unit: the vector and matrix records, their construction
// and conversion, geometry routines (distances, angles, rotations, dominant
// coordinates), text parsing, transformation matrices and the flat free-function forms.

#include <bit>
#include <string>
#include <utility>

#include "engine/base/base_types.h"
#include "engine/base/numeric_utils.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

// ---------------------------------------------------------------------------
// Construction, conversion, interpolation

constexpr TVector2 Vector2(Single X, Single Y)
{
  return {X, Y};
}
// Precision is chosen by the function's name: two double arguments given to Vector2 are narrowed
// to Single at the call, while this form keeps them whole.
constexpr TVector2Double Vector2Double(Double X, Double Y)
{
  return {X, Y};
}
constexpr TVector3 Vector3(Single X, Single Y, Single Z)
{
  return {X, Y, Z};
}
constexpr TVector3 Vector3(const TVector2 &V, Single Z)
{
  return {V.X, V.Y, Z};
}
constexpr TVector3Double Vector3Double(Double X, Double Y, Double Z)
{
  return {X, Y, Z};
}
constexpr TVector4 Vector4(Single X, Single Y, Single Z, Single W)
{
  return {X, Y, Z, W};
}
// For a vector that a 4x4 matrix will multiply, W scales column 3: 1 makes V a position that is
// translated, 0 a direction that is not.
constexpr TVector4 Vector4(const TVector3 &V, Single W)
{
  return {V.X, V.Y, V.Z, W};
}
constexpr TVector4 Vector4(const TVector2 &V, Single Z, Single W)
{
  return {V.X, V.Y, Z, W};
}
constexpr TVector4Double Vector4Double(Double X, Double Y, Double Z, Double W)
{
  return {X, Y, Z, W};
}
constexpr TVector4Double Vector4Double(const TVector3Double &V, Double W)
{
  return {V.X, V.Y, V.Z, W};
}

// The casts are written out because braces reject an implicit narrowing from Double to Single.
// Each coordinate is rounded on its own, so values that differ only beyond Single precision become
// equal.
constexpr TVector2 Vector2(const TVector2Double &V)
{
  return {Single(V.X), Single(V.Y)};
}
constexpr TVector3 Vector3(const TVector3Double &V)
{
  return {Single(V.X), Single(V.Y), Single(V.Z)};
}
constexpr TVector4 Vector4(const TVector4Double &V)
{
  return {Single(V.X), Single(V.Y), Single(V.Z), Single(V.W)};
}
// Widening is exact, so converting a Single vector to double and back returns the same numbers.
// The opposite round trip loses digits: 0.1 in double does not survive a pass through Single.
constexpr TVector3Double Vector3Double(const TVector3 &V)
{
  return {V.X, V.Y, V.Z};
}
constexpr TVector4Double Vector4Double(const TVector4 &V)
{
  return {V.X, V.Y, V.Z, V.W};
}

// Both matrix types use the same [column][row] layout, so elements keep their indices and nothing
// is transposed. The loops run over the size of TFrom, hence TTo must be at least as large; the
// conversions below pair equal sizes.
template <class TTo, class TFrom> constexpr TTo ConvertMatrix(const TFrom &M)
{
  TTo R{};
  for (int C = 0; C < TFrom::Size; ++C)
    for (int I = 0; I < TFrom::Size; ++I)
      R.Data[C][I] = static_cast<typename TTo::TScalar>(M.Data[C][I]);
  return R;
}
constexpr TMatrix3 Matrix3(const TMatrix3Double &M)
{
  return ConvertMatrix<TMatrix3>(M);
}
constexpr TMatrix4 Matrix4(const TMatrix4Double &M)
{
  return ConvertMatrix<TMatrix4>(M);
}
constexpr TMatrix3Double Matrix3Double(const TMatrix3 &M)
{
  return ConvertMatrix<TMatrix3Double>(M);
}
constexpr TMatrix4Double Matrix4Double(const TMatrix4 &M)
{
  return ConvertMatrix<TMatrix4Double>(M);
}

/* Float colour (0..1) to bytes: K * 255 rounded to nearest (halves to even), clamped; NaN gives 0. */
TVector2Byte Vector2Byte(const TVector2 &V);
TVector3Byte Vector3Byte(const TVector3 &V);
TVector4Byte Vector4Byte(const TVector4 &V);
/* Bytes to float colour: each byte / 255. */
TVector2 Vector2(const TVector2Byte &V);
TVector3 Vector3(const TVector3Byte &V);
TVector4 Vector4(const TVector4Byte &V);
// A Single holds every integer only up to 2^24 in magnitude; beyond that coordinates are rounded,
// for example 16777217 becomes 16777216.
constexpr TVector2 Vector2(const TVector2Integer &V)
{
  return {Single(V.X), Single(V.Y)};
}
/* Byte vector interpolation; the result rounds and clamps like Vector3Byte. */
TVector2Byte Lerp(Single A, const TVector2Byte &V1, const TVector2Byte &V2);
TVector3Byte Lerp(Single A, const TVector3Byte &V1, const TVector3Byte &V2);
TVector4Byte Lerp(Single A, const TVector4Byte &V1, const TVector4Byte &V2);

// T is deduced from the fraction as well as from the vectors, so both must agree: a double literal
// such as 0.5 with Single vectors does not match this template, 0.5f does.
template <class T>
constexpr TGenericVector2<T> Lerp(T A, const TGenericVector2<T> &V1, const TGenericVector2<T> &V2)
{
  return TGenericVector2<T>::Lerp(A, V1, V2);
}
template <class T>
constexpr TGenericVector3<T> Lerp(T A, const TGenericVector3<T> &V1, const TGenericVector3<T> &V2)
{
  return TGenericVector3<T>::Lerp(A, V1, V2);
}
template <class T>
constexpr TGenericVector4<T> Lerp(T A, const TGenericVector4<T> &V1, const TGenericVector4<T> &V2)
{
  return TGenericVector4<T>::Lerp(A, V1, V2);
}
template <class T> TGenericMatrix2<T> Lerp(T A, const TGenericMatrix2<T> &M1, const TGenericMatrix2<T> &M2)
{
  return TGenericMatrix2<T>::Lerp(A, M1, M2);
}
template <class T> TGenericMatrix3<T> Lerp(T A, const TGenericMatrix3<T> &M1, const TGenericMatrix3<T> &M2)
{
  return TGenericMatrix3<T>::Lerp(A, M1, M2);
}
template <class T> TGenericMatrix4<T> Lerp(T A, const TGenericMatrix4<T> &M1, const TGenericMatrix4<T> &M2)
{
  return TGenericMatrix4<T>::Lerp(A, M1, M2);
}

/* Last + (Target - Last) * min(F1 * F2, 1). */
constexpr Single MoveTowards(Single Last, Single Target, Single F1, Single F2)
{
  // K is the share of the remaining way covered by this step. With Last = 10, Target = 20, F1 = 2
  // and F2 = 0.25, K is 0.5 and the result 15; calling again with 15 gives 17.5, so repeated steps
  // slow down as they approach Target.
  Single K = F1 * F2;
  // Without this limit a large product would overshoot: K = 3 would carry 10 past 20 to 40. Only
  // the upper side is limited, so the factors should have a product of at least 0; a negative one
  // moves away from Target.
  if (K > 1)
    K = 1;
  return Last + (Target - Last) * K;
}
// One K serves both coordinates, so the result stays on the straight line from Last to Target.
constexpr TVector2 MoveTowards(const TVector2 &Last, const TVector2 &Target, Single F1, Single F2)
{
  Single K = F1 * F2;
  if (K > 1)
    K = 1;
  return Last + (Target - Last) * K;
}
constexpr TVector3 MoveTowards(const TVector3 &Last, const TVector3 &Target, Single F1, Single F2)
{
  Single K = F1 * F2;
  if (K > 1)
    K = 1;
  return Last + (Target - Last) * K;
}

namespace vectors_detail {
// The swap works on the bit pattern, not the number: 1.0f is 0x3F800000 and becomes 0x0000803F. A
// swapped value is only good for storing or swapping back, since as a number it is meaningless and
// may even be a NaN.
inline Single SwapSingle(Single V)
{
  return std::bit_cast<Single>(__builtin_bswap32(std::bit_cast<Cardinal>(V)));
}
} // namespace vectors_detail

/* The four bytes of every coordinate reversed. */
inline TVector2 SwapEndian(const TVector2 &V)
{
  using vectors_detail::SwapSingle;
  return {SwapSingle(V.X), SwapSingle(V.Y)};
}
inline TVector3 SwapEndian(const TVector3 &V)
{
  using vectors_detail::SwapSingle;
  return {SwapSingle(V.X), SwapSingle(V.Y), SwapSingle(V.Z)};
}
inline TVector4 SwapEndian(const TVector4 &V)
{
  using vectors_detail::SwapSingle;
  return {SwapSingle(V.X), SwapSingle(V.Y), SwapSingle(V.Z), SwapSingle(V.W)};
}
// The four conversions below fix the byte order in their bodies: the LE ones copy, the BE ones
// swap. On a big-endian machine they would compile and give reversed data, so such a build is
// stopped here.
static_assert(std::endian::native == std::endian::little, "The engine runs on little-endian machines");
template <class TVec> inline TVec NtoLE(const TVec &V)
{
  return V;
}
template <class TVec> inline TVec LEtoN(const TVec &V)
{
  return V;
}
// TVec needs a SwapEndian overload; for the Single vectors above, each coordinate is reversed by
// itself and the coordinates keep their order.
template <class TVec> inline TVec NtoBE(const TVec &V)
{
  return SwapEndian(V);
}
// Reversing bytes is its own inverse, so reading uses the same swap as writing and BEtoN(NtoBE(V))
// restores V bit by bit.
template <class TVec> inline TVec BEtoN(const TVec &V)
{
  return SwapEndian(V);
}

inline void SwapValues(TVector2 &V1, TVector2 &V2)
{
  std::swap(V1, V2);
}
inline void SwapValues(TVector3 &V1, TVector3 &V2)
{
  std::swap(V1, V2);
}
inline void SwapValues(TVector4 &V1, TVector4 &V2)
{
  std::swap(V1, V2);
}

// ---------------------------------------------------------------------------
// Text

/* Whitespace-separated numbers (tab, LF, CR, space); EConvertError for a bad or
   missing number, or "Expected end of data when reading vector from string". */
TVector2 Vector2FromString(const std::string &S);
// Exactly three numbers are required: "1 2" raises for the missing one, "1 2 3 4" for the data
// left over.
TVector3 Vector3FromString(const std::string &S);
TVector4 Vector4FromString(const std::string &S);

// ---------------------------------------------------------------------------
// Geometry: distances, angles, rotations

inline Single PointsDistanceSqr(const TVector2 &V1, const TVector2 &V2)
{
  // The differences are squared, so the order of the points does not matter: (0, 0) and (3, 4)
  // give 9 + 16 = 25. To test against a radius, compare with its square and spare the root.
  const Single DX = V2.X - V1.X, DY = V2.Y - V1.Y;
  return DX * DX + DY * DY;
}
inline Single PointsDistanceSqr(const TVector3 &V1, const TVector3 &V2)
{
  // The squares are computed in Single, so a difference above about 1.8e19 in one coordinate
  // already overflows to infinity.
  const Single DX = V2.X - V1.X, DY = V2.Y - V1.Y, DZ = V2.Z - V1.Z;
  return DX * DX + DY * DY + DZ * DZ;
}
inline Single PointsDistance(const TVector2 &V1, const TVector2 &V2)
{
  return std::sqrt(PointsDistanceSqr(V1, V2));
}
// The root is taken of the Single sum, so an overflow in PointsDistanceSqr also gives an infinite
// distance here, even where the distance itself would fit.
inline Single PointsDistance(const TVector3 &V1, const TVector3 &V2)
{
  return std::sqrt(PointsDistanceSqr(V1, V2));
}
/* Squared distance ignoring coordinate IgnoreIndex (0..2, else EInternalError). */
Single PointsDistance2DSqr(const TVector3 &V1, const TVector3 &V2, Integer IgnoreIndex);

/* Raise EVectorInvalidOp when the product of the squared lengths is IsZero. */
Single CosAngleBetweenVectors(const TVector3 &V1, const TVector3 &V2);
// The zero test is absolute, so short vectors raise as well as null ones: two of length 0.05 give
// 0.0025 * 0.0025 = 6.25e-6, which is below the tolerance of 1e-4.
Single AngleRadBetweenVectors(const TVector3 &V1, const TVector3 &V2);
/* For unit vectors: no test, no division. */
Single CosAngleBetweenNormals(const TVector3 &V1, const TVector3 &V2);
// Unit length is the caller's duty: with lengths 2 and 3 the plain dot product would be 6 times
// the cosine.
Single AngleRadBetweenNormals(const TVector3 &V1, const TVector3 &V2);
/* Signed angle by which a rotation around Cross turns V1 onto V2. */
Single RotationAngleRadBetweenVectors(const TVector3 &V1, const TVector3 &V2, const TVector3 &Cross);
Single RotationAngleRadBetweenVectors(const TVector3 &V1, const TVector3 &V2);

/* Right-hand rule rotation around Axis through the origin; a zero axis returns Point
   (with a warning when Angle is not 0). */
TVector3 RotatePointAroundAxisRad(Single Angle, const TVector3 &Point, const TVector3 &Axis);
TVector3 RotatePointAroundAxisDeg(Single Angle, const TVector3 &Point, const TVector3 &Axis);
TVector3 RotatePointAroundAxis(const TVector4 &AxisAngle, const TVector3 &Point);
TVector3 RotatePointAroundAxis90(const TVector3 &Point, const TVector3 &Axis);
TVector3 RotatePointAroundAxisMinus90(const TVector3 &Point, const TVector3 &Axis);
TVector2 RotatePoint2D(const TVector2 &Point, Single AngleRad);

/* Dominant coordinates; ties go to the lower index. */
Integer MaxVectorCoord(const TVector2 &V);
// For (2, 5, 5) the result is 1, the lower of the two tied indices.
Integer MaxVectorCoord(const TVector3 &V);
Integer MaxVectorCoord(const TVector4 &V);
Integer MinVectorCoord(const TVector3 &V);
Integer MaxAbsVectorCoord(const TVector2 &V);
// The sign is ignored: (-7, 3, 5) gives 0, whereas MaxVectorCoord gives 2.
Integer MaxAbsVectorCoord(const TVector3 &V);
Integer MaxAbsVectorCoord(const TVector4 &V);
Integer MaxAbsVectorCoord(const TVector3Double &V);
Integer MinAbsVectorCoord(const TVector2 &V);
// (1, -1, 2) gives 0, because 1 and -1 tie once the sign is dropped.
Integer MinAbsVectorCoord(const TVector3 &V);
Integer MinAbsVectorCoord(const TVector4 &V);
void SortAbsVectorCoord(const TVector3 &V, T3DAxis &Max, T3DAxis &Middle, T3DAxis &Min);

/* The dot product is IsZero (absolute tolerance 1e-4). */
bool VectorsPerpendicular(const TVector3 &V1, const TVector3 &V2);
bool VectorsParallel(const TVector3 &V1, const TVector3 &V2);
bool AreParallelVectorsSameDirection(const TVector3 &V1, const TVector3 &V2);
TVector3 AnyOrthogonalVector(const TVector3 &V);
// Turns V clockwise by a quarter: (1, 0) becomes (0, -1). The dot product X * Y - Y * X is 0 and
// the length is kept, so a unit vector needs no new normalization; a zero vector stays zero.
constexpr TVector2 AnyOrthogonalVector(const TVector2 &V)
{
  return {V.Y, -V.X};
}
void MakeVectorsAngleRadOnTheirPlane(TVector3 &V1, const TVector3 &V2, Single AngleRad,
                                     const TVector3 &ResultWhenParallel);
void MakeVectorsOrthoOnTheirPlane(TVector3 &V1, const TVector3 &V2, const TVector3 &ResultWhenParallel);
void MakeVectorOrthogonal(TVector3 &V, const TVector3 &PlaneNormal);
TVector3 OrthogonalizedVector(const TVector3 &V, const TVector3 &PlaneNormal);

// ---------------------------------------------------------------------------
// Transformation matrices

/* Camera position, look direction and up vector. */
struct TViewVectors {
  TVector3 Translation, Direction, Up;
};

TMatrix4 TranslationMatrix(Single X, Single Y, Single Z);
TMatrix4 TranslationMatrix(const TVector3 &Translation);
void TranslationMatrices(Single X, Single Y, Single Z, TMatrix4 &Matrix, TMatrix4 &InvertedMatrix);
void TranslationMatrices(const TVector3 &Translation, TMatrix4 &Matrix, TMatrix4 &InvertedMatrix);
TMatrix4 ScalingMatrix(const TVector3 &Scale);
void ScalingMatrices(const TVector3 &Scale, bool IdentityInverseWhenSingular, TMatrix4 &Matrix,
                     TMatrix4 &InvertedMatrix);
TMatrix4 RotationMatrixRad(Single Angle, const TVector3 &Axis);
TMatrix4 RotationMatrixRad(const TVector4 &AxisAngle);
TMatrix4 RotationMatrixRad(Single Angle, Single AxisX, Single AxisY, Single AxisZ);
TMatrix4 RotationMatrixDeg(Single Angle, const TVector3 &Axis);
TMatrix4 RotationMatrixDeg(Single Angle, Single AxisX, Single AxisY, Single AxisZ);
void RotationMatricesRad(Single Angle, const TVector3 &Axis, TMatrix4 &Matrix, TMatrix4 &InvertedMatrix);
void RotationMatricesRad(const TVector4 &AxisAngle, TMatrix4 &Matrix, TMatrix4 &InvertedMatrix);
// The axis is in X, Y, Z and the angle in W, so turning back needs only the sign of W changed: (0,
// 1, 0, 0.5) becomes (0, 1, 0, -0.5). Negating the axis too would give the first rotation again.
constexpr TVector4 RotationNegate(const TVector4 &Rotation)
{
  return {Rotation.X, Rotation.Y, Rotation.Z, -Rotation.W};
}
/* Matrix := Matrix x TranslationMatrix(Translation), touching column 3 only. */
void MultMatrixTranslation(TMatrix4 &Matrix, const TVector3 &Translation);
/* The same, and InvertedMatrix := TranslationMatrix(-Translation) x InvertedMatrix. */
void MultMatricesTranslation(TMatrix4 &Matrix, TMatrix4 &InvertedMatrix, const TVector3 &Translation);
TVector3 TransformToCoords(const TVector3 &V, const TVector3 &NewX, const TVector3 &NewY,
                           const TVector3 &NewZ);
TMatrix4 TransformToCoordsMatrix(const TVector3 &NewOrigin, const TVector3 &NewX, const TVector3 &NewY,
                                 const TVector3 &NewZ);
TMatrix4 TransformToCoordsMatrix(const TVector3 &NewX, const TVector3 &NewY, const TVector3 &NewZ);
TMatrix4 TransformToCoordsNoScaleMatrix(const TVector3 &NewOrigin, const TVector3 &NewX, const TVector3 &NewY,
                                        const TVector3 &NewZ);
TMatrix4 TransformFromCoordsMatrix(const TVector3 &OldOrigin, const TVector3 &OldX, const TVector3 &OldY,
                                   const TVector3 &OldZ);
TMatrix4 TransformFromCoordsMatrix(const TVector3 &OldX, const TVector3 &OldY, const TVector3 &OldZ);
TMatrix4 TransformFromCoordsNoScaleMatrix(const TVector3 &OldOrigin, const TVector3 &OldX,
                                          const TVector3 &OldY, const TVector3 &OldZ);
void TransformCoordsMatrices(const TVector3 &NewX, const TVector3 &NewY, const TVector3 &NewZ,
                             TMatrix4 &ToCoords, TMatrix4 &FromCoords);
TMatrix4 LookDirMatrix(const TVector3 &Eye, const TVector3 &Direction, const TVector3 &Up);
TMatrix4 LookDirMatrix(const TViewVectors &View);
TMatrix4 LookDirRotationMatrix(const TViewVectors &View);
TMatrix4 LookAtMatrix(const TVector3 &Eye, const TVector3 &Center, const TVector3 &Up);
TMatrix4 LookDirSideUpMatrix(const TVector3 &Eye, const TVector3 &Direction, const TVector3 &Side,
                             const TVector3 &Up);
TMatrix4 FastLookDirMatrix(const TVector3 &Direction, const TVector3 &Up);
TMatrix4 FastLookDirMatrixInverse(const TVector3 &Direction, const TVector3 &Up);
TMatrix3 NormalMatrix(const TMatrix4 &Matrix);
/* Single-precision TryInverse, retried in double precision; false leaves InvertedMatrix untouched. */
bool TryMatrixInverse(const TMatrix4 &Matrix, TMatrix4 &InvertedMatrix);
Single Approximate3DScale(Single X, Single Y, Single Z);
Single Approximate3DScale(const TVector3 &V);
Single Approximate3DScale(const TMatrix4 &Matrix);
Single Approximate2DScale(Single X, Single Y);
Single Approximate2DScale(const TVector2 &V);

} // namespace zelmar

#include "engine/math/vectors_free_functions.h"
