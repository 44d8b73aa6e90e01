/*
 * Builds 4x4 matrices for moving, scaling, rotating and changing coordinate systems, stored as
 * Data[column][row] with the translation in column 3. Where an inverse is returned beside a
 * matrix, it is written down directly from the same parameters. Overloads reduce their arguments
 * and pass them to one worker: degrees become radians, and a look-at goes through LookDirMatrix
 * and LookDirSideUpMatrix to TransformFromCoordsMatrix. Axes placed in columns lead out of a
 * coordinate system, axes placed in rows lead into it. The last functions take a finished matrix
 * or scale and invert or measure it.
 */
#include <cmath>

#include "engine/math/math_internal.h"
#include "engine/math/vectors.h"

namespace zelmar {

namespace {

/* The symmetric part of a rotation around the unit axis N, without the sine terms. */
TMatrix4 RotationSymmetricPart(const TVector3 &N, Single Cs)
{
  // The loops fill the 3x3 part alone, so the corner has to be set to 1 here for the result to be
  // an affine matrix.
  TMatrix4 M = TMatrix4::Zero();
  M.Data[3][3] = 1;
  for (int C = 0; C < 3; ++C)
    for (int R = 0; R < 3; ++R) {
      const Single E = N.Data[C] * N.Data[R];
      // Equals E * (1 - Cs), plus Cs on the diagonal. For N = (0, 0, 1) and Cs = 0 just [2][2]
      // becomes 1: Z is kept, while X and Y depend on the sine terms.
      M.Data[C][R] = C == R ? (1 - E) * Cs + E : -E * Cs + E;
    }
  return M;
}

// Adds the antisymmetric part to the result of RotationSymmetricPart. Around Z with Sn = 1, column
// 0 gains Y = 1, so X turns towards Y. Passing -Sn gives the transposed rotation, which is the
// inverse. N must be a unit vector.
void AddSineTerms(TMatrix4 &M, const TVector3 &N, Single Sn)
{
  M.Data[1][0] -= N.Z * Sn;
  M.Data[2][0] += N.Y * Sn;
  M.Data[0][1] += N.Z * Sn;
  M.Data[2][1] -= N.X * Sn;
  M.Data[0][2] -= N.Y * Sn;
  M.Data[1][2] += N.X * Sn;
}

void SinCos(Single Angle, Single &Sn, Single &Cs)
{
  const Extended A = Angle;
  Sn = static_cast<Single>(std::sin(A));
  Cs = static_cast<Single>(std::cos(A));
}

// A length of exactly zero returns V unchanged instead of dividing by zero, so callers can still
// receive a zero vector.
TVector3 NormalizedExact(const TVector3 &V)
{
  const Single L = V.Length();
  return L == 0 ? V : V * (1 / L);
}

} // namespace

TMatrix4 TranslationMatrix(Single X, Single Y, Single Z)
{
  TMatrix4 M = TMatrix4::Identity();
  M.Data[3][0] = X;
  M.Data[3][1] = Y;
  M.Data[3][2] = Z;
  return M;
}

TMatrix4 TranslationMatrix(const TVector3 &Translation)
{
  return TranslationMatrix(Translation.X, Translation.Y, Translation.Z);
}

void TranslationMatrices(Single X, Single Y, Single Z, TMatrix4 &Matrix, TMatrix4 &InvertedMatrix)
{
  Matrix = TranslationMatrix(X, Y, Z);
  // Moving by the negated vector undoes the move, so no general inversion is needed.
  InvertedMatrix = TranslationMatrix(-X, -Y, -Z);
}

void TranslationMatrices(const TVector3 &Translation, TMatrix4 &Matrix, TMatrix4 &InvertedMatrix)
{
  TranslationMatrices(Translation.X, Translation.Y, Translation.Z, Matrix, InvertedMatrix);
}

TMatrix4 ScalingMatrix(const TVector3 &Scale)
{
  TMatrix4 M = TMatrix4::Identity();
  M.Data[0][0] = Scale.X;
  M.Data[1][1] = Scale.Y;
  M.Data[2][2] = Scale.Z;
  return M;
}

// With IdentityInverseWhenSingular, one coordinate near zero leaves the whole inverse at identity,
// not just that axis: Scale (2, 0, 4) gives an identity InvertedMatrix. Without the flag the
// reciprocals are taken as they come, so the caller has to rule out zeros.
void ScalingMatrices(const TVector3 &Scale, bool IdentityInverseWhenSingular, TMatrix4 &Matrix,
                     TMatrix4 &InvertedMatrix)
{
  Matrix = ScalingMatrix(Scale);
  InvertedMatrix = TMatrix4::Identity();
  if (IdentityInverseWhenSingular &&
      (ScalarIsZero(Scale.X) || ScalarIsZero(Scale.Y) || ScalarIsZero(Scale.Z)))
    return;
  InvertedMatrix.Data[0][0] = 1 / Scale.X;
  InvertedMatrix.Data[1][1] = 1 / Scale.Y;
  InvertedMatrix.Data[2][2] = 1 / Scale.Z;
}

TMatrix4 RotationMatrixRad(Single Angle, const TVector3 &Axis)
{
  const Single L = Axis.Length();
  // A zero axis names no direction to turn around, so the result is no rotation; this also keeps 1
  // / L finite.
  if (L == 0)
    return TMatrix4::Identity();
  const TVector3 N = Axis * (1 / L);
  Single Sn, Cs;
  SinCos(Angle, Sn, Cs);
  TMatrix4 M = RotationSymmetricPart(N, Cs);
  AddSineTerms(M, N, Sn);
  return M;
}

// W is the angle in radians; XYZ need not have unit length.
TMatrix4 RotationMatrixRad(const TVector4 &AxisAngle)
{
  return RotationMatrixRad(AxisAngle.W, AxisAngle.XYZ);
}

TMatrix4 RotationMatrixRad(Single Angle, Single AxisX, Single AxisY, Single AxisZ)
{
  return RotationMatrixRad(Angle, TVector3(AxisX, AxisY, AxisZ));
}

TMatrix4 RotationMatrixDeg(Single Angle, const TVector3 &Axis)
{
  return RotationMatrixRad(math_internal::DegToRad(Angle), Axis);
}

TMatrix4 RotationMatrixDeg(Single Angle, Single AxisX, Single AxisY, Single AxisZ)
{
  return RotationMatrixDeg(Angle, TVector3(AxisX, AxisY, AxisZ));
}

void RotationMatricesRad(Single Angle, const TVector3 &Axis, TMatrix4 &Matrix, TMatrix4 &InvertedMatrix)
{
  const Single L = Axis.Length();
  if (L == 0) {
    Matrix = TMatrix4::Identity();
    InvertedMatrix = TMatrix4::Identity();
    return;
  }
  const TVector3 N = Axis * (1 / L);
  Single Sn, Cs;
  SinCos(Angle, Sn, Cs);
  Matrix = RotationSymmetricPart(N, Cs);
  // Copied before any sine terms go in: the two matrices share the symmetric part and differ in
  // the sign of Sn alone.
  InvertedMatrix = Matrix;
  AddSineTerms(Matrix, N, Sn);
  AddSineTerms(InvertedMatrix, N, -Sn);
}

void RotationMatricesRad(const TVector4 &AxisAngle, TMatrix4 &Matrix, TMatrix4 &InvertedMatrix)
{
  RotationMatricesRad(AxisAngle.W, AxisAngle.XYZ, Matrix, InvertedMatrix);
}

// Matrix = Matrix x T(Translation), in place. Column 3 is computed from columns 0 to 2, which are
// not written. A matrix that scales by 2 and moves by (1, 0, 0), given Translation (3, 0, 0), ends
// with X = 2 * 3 + 1 = 7 in column 3.
void MultMatrixTranslation(TMatrix4 &Matrix, const TVector3 &Translation)
{
  auto &M = Matrix.Data;
  for (int R = 0; R < 4; ++R)
    M[3][R] = (M[0][R] * Translation.X + M[1][R] * Translation.Y) + M[2][R] * Translation.Z + M[3][R];
}

void MultMatricesTranslation(TMatrix4 &Matrix, TMatrix4 &InvertedMatrix, const TVector3 &Translation)
{
  MultMatrixTranslation(Matrix, Translation);
  // InvertedMatrix = T(-Translation) x InvertedMatrix: rows 0 to 2 each lose their coordinate of
  // Translation times row 3. Row 3 is read but never written, so the update can be done in place.
  auto &I = InvertedMatrix.Data;
  for (int R = 0; R < 3; ++R)
    for (int C = 0; C < 4; ++C)
      I[C][R] -= Translation.Data[R] * I[C][3];
}

TVector3 TransformToCoords(const TVector3 &V, const TVector3 &NewX, const TVector3 &NewY,
                           const TVector3 &NewZ)
{
  return {V.X * NewX.X + V.Y * NewY.X + V.Z * NewZ.X, V.X * NewX.Y + V.Y * NewY.Y + V.Z * NewZ.Y,
          V.X * NewX.Z + V.Y * NewY.Z + V.Z * NewZ.Z};
}

// The axes become columns, so (1, 0, 0) goes to NewOrigin + NewX. Axis lengths act as scale.
TMatrix4 TransformToCoordsMatrix(const TVector3 &NewOrigin, const TVector3 &NewX, const TVector3 &NewY,
                                 const TVector3 &NewZ)
{
  TMatrix4 M = TMatrix4::Identity();
  for (int R = 0; R < 3; ++R) {
    M.Data[0][R] = NewX.Data[R];
    M.Data[1][R] = NewY.Data[R];
    M.Data[2][R] = NewZ.Data[R];
    M.Data[3][R] = NewOrigin.Data[R];
  }
  return M;
}

TMatrix4 TransformToCoordsMatrix(const TVector3 &NewX, const TVector3 &NewY, const TVector3 &NewZ)
{
  return TransformToCoordsMatrix(TVector3::Zero(), NewX, NewY, NewZ);
}

TMatrix4 TransformToCoordsNoScaleMatrix(const TVector3 &NewOrigin, const TVector3 &NewX, const TVector3 &NewY,
                                        const TVector3 &NewZ)
{
  return TransformToCoordsMatrix(NewOrigin, NormalizedExact(NewX), NormalizedExact(NewY),
                                 NormalizedExact(NewZ));
}

// The axes become rows, so each result coordinate is a dot product with one axis, and the last
// column moves OldOrigin to zero. With OldOrigin (5, 0, 0) and OldX (1, 0, 0), the point (7, 0, 0)
// gets X = 7 - 5 = 2. This inverts TransformToCoordsMatrix when the axes are unit and
// perpendicular.
TMatrix4 TransformFromCoordsMatrix(const TVector3 &OldOrigin, const TVector3 &OldX, const TVector3 &OldY,
                                   const TVector3 &OldZ)
{
  TMatrix4 M = TMatrix4::Identity();
  for (int I = 0; I < 3; ++I) {
    M.Data[I][0] = OldX.Data[I];
    M.Data[I][1] = OldY.Data[I];
    M.Data[I][2] = OldZ.Data[I];
  }
  M.Data[3][0] = -TVector3::DotProduct(OldOrigin, OldX);
  M.Data[3][1] = -TVector3::DotProduct(OldOrigin, OldY);
  M.Data[3][2] = -TVector3::DotProduct(OldOrigin, OldZ);
  return M;
}

TMatrix4 TransformFromCoordsMatrix(const TVector3 &OldX, const TVector3 &OldY, const TVector3 &OldZ)
{
  TMatrix4 M = TransformFromCoordsMatrix(TVector3::Zero(), OldX, OldY, OldZ);
  // Negating a dot product with the zero origin can leave negative zeros; these become plain
  // zeros.
  M.Data[3][0] = M.Data[3][1] = M.Data[3][2] = 0;
  return M;
}

TMatrix4 TransformFromCoordsNoScaleMatrix(const TVector3 &OldOrigin, const TVector3 &OldX,
                                          const TVector3 &OldY, const TVector3 &OldZ)
{
  return TransformFromCoordsMatrix(OldOrigin, NormalizedExact(OldX), NormalizedExact(OldY),
                                   NormalizedExact(OldZ));
}

// The two results are inverses of each other only for unit, mutually perpendicular axes, since
// neither is checked or normalized.
void TransformCoordsMatrices(const TVector3 &NewX, const TVector3 &NewY, const TVector3 &NewZ,
                             TMatrix4 &ToCoords, TMatrix4 &FromCoords)
{
  ToCoords = TransformToCoordsMatrix(NewX, NewY, NewZ);
  FromCoords = TransformFromCoordsMatrix(NewX, NewY, NewZ);
}

// Eye goes to the origin and Direction to negative Z, hence the minus. The three vectors are used
// as given, so they must already be unit and perpendicular.
TMatrix4 LookDirSideUpMatrix(const TVector3 &Eye, const TVector3 &Direction, const TVector3 &Side,
                             const TVector3 &Up)
{
  return TransformFromCoordsMatrix(Eye, Side, Up, -Direction);
}

// Up need not be perpendicular to Direction: NewUp is rebuilt from Side and Dir. Direction (0, 0,
// -1) with Up (0, 1, 0) gives Side (1, 0, 0) and NewUp (0, 1, 0). The two must not be parallel, as
// their cross product would then be zero and leave no Side.
TMatrix4 LookDirMatrix(const TVector3 &Eye, const TVector3 &Direction, const TVector3 &Up)
{
  const TVector3 Side = NormalizedExact(TVector3::CrossProduct(Direction, Up));
  const TVector3 Dir = NormalizedExact(Direction);
  const TVector3 NewUp = TVector3::CrossProduct(Side, Dir);
  return LookDirSideUpMatrix(Eye, Dir, Side, NewUp);
}

TMatrix4 LookDirMatrix(const TViewVectors &View)
{
  return LookDirMatrix(View.Translation, View.Direction, View.Up);
}

TMatrix4 LookDirRotationMatrix(const TViewVectors &View)
{
  return LookDirMatrix(TVector3::Zero(), View.Direction, View.Up);
}

// Center must differ from Eye, otherwise there is no direction to look in.
TMatrix4 LookAtMatrix(const TVector3 &Eye, const TVector3 &Center, const TVector3 &Up)
{
  return LookDirMatrix(Eye, Center - Eye, Up);
}

// Skips the normalizing of LookDirMatrix, so Direction and Up must be unit and perpendicular on
// entry.
TMatrix4 FastLookDirMatrix(const TVector3 &Direction, const TVector3 &Up)
{
  const TVector3 Side = TVector3::CrossProduct(Direction, Up);
  TMatrix4 M = TMatrix4::Identity();
  for (int I = 0; I < 3; ++I) {
    M.Data[I][0] = Side.Data[I];
    M.Data[I][1] = Up.Data[I];
    M.Data[I][2] = -Direction.Data[I];
  }
  return M;
}

// The same vectors as in FastLookDirMatrix, in columns instead of rows. A transposed matrix is the
// inverse only under the same condition on Direction and Up.
TMatrix4 FastLookDirMatrixInverse(const TVector3 &Direction, const TVector3 &Up)
{
  const TVector3 Side = TVector3::CrossProduct(Direction, Up);
  TMatrix4 M = TMatrix4::Identity();
  for (int I = 0; I < 3; ++I) {
    M.Data[0][I] = Side.Data[I];
    M.Data[1][I] = Up.Data[I];
    M.Data[2][I] = -Direction.Data[I];
  }
  return M;
}

// Inverse transpose of the 3x3 part, which keeps normals perpendicular to surfaces under uneven
// scaling: a scale of (2, 1, 1) becomes (0.5, 1, 1). A zero determinant returns the 3x3 part
// itself.
TMatrix3 NormalMatrix(const TMatrix4 &Matrix)
{
  TMatrix3 A;
  for (int C = 0; C < 3; ++C)
    for (int R = 0; R < 3; ++R)
      A.Data[C][R] = Matrix.Data[C][R];
  const Single D = A.Determinant();
  if (D == 0)
    return A;
  return A.Inverse(D).Transpose();
}

bool TryMatrixInverse(const TMatrix4 &Matrix, TMatrix4 &InvertedMatrix)
{
  if (Matrix.TryInverse(InvertedMatrix))
    return true;
  // A matrix that fails in Single gets a second attempt in double precision, narrowed back on
  // success. InvertedMatrix is meaningful only when the result is true.
  TMatrix4Double InvertedDouble;
  if (Matrix4Double(Matrix).TryInverse(InvertedDouble)) {
    InvertedMatrix = Matrix4(InvertedDouble);
    return true;
  }
  return false;
}

// Averages the coordinates. With mixed signs the absolute values are used, so that a mirror does
// not cancel the size: (1, -1, 1) gives 1, not 1/3. When all are negative the sign stays: (-2, -2,
// -2) gives -2.
Single Approximate3DScale(Single X, Single Y, Single Z)
{
  if (X * Y < 0 || X * Z < 0 || Y * Z < 0)
    return (std::fabs(X) + std::fabs(Y) + std::fabs(Z)) / 3;
  return (X + Y + Z) / 3;
}

Single Approximate3DScale(const TVector3 &V)
{
  return Approximate3DScale(V.X, V.Y, V.Z);
}

// Measures column lengths, which are not negative, so a mirroring matrix gives a positive scale
// here.
Single Approximate3DScale(const TMatrix4 &Matrix)
{
  const auto &M = Matrix.Data;
  return Approximate3DScale(TVector3(M[0][0], M[0][1], M[0][2]).Length(),
                            TVector3(M[1][0], M[1][1], M[1][2]).Length(),
                            TVector3(M[2][0], M[2][1], M[2][2]).Length());
}

Single Approximate2DScale(Single X, Single Y)
{
  if (X * Y < 0)
    return (std::fabs(X) + std::fabs(Y)) * 0.5f;
  return (X + Y) * 0.5f;
}

Single Approximate2DScale(const TVector2 &V)
{
  return Approximate2DScale(V.X, V.Y);
}

} // namespace zelmar
