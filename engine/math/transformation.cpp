/*
 * Accumulates a transformation and its inverse by multiplying each step onto the right of
 * Transform and the inverse of that step onto the left of InverseTransform. Init must run before
 * anything else, as the struct sets no values by itself. Scale and UniformScale are updated along
 * the way, and RemoveScale uses them to see whether it has work to do before it decomposes and
 * rebuilds the matrix. The free functions apply the same composition to a plain matrix, and
 * MatrixDecompose splits a matrix back into translation, rotation and scale.
 */
#include "engine/math/transformation.h"

#include <cmath>

#include "engine/base/log.h"

#include "engine/math/math_internal.h"
#include "engine/math/quaternions.h"

namespace zelmar {

namespace {
bool IsUnitScale(const TVector3 &Scale)
{
  return Scale.X == 1 && Scale.Y == 1 && Scale.Z == 1;
}
} // namespace

void TTransformation::Init()
{
  Transform = TMatrix4::Identity();
  InverseTransform = TMatrix4::Identity();
  Scale = 1;
  UniformScale = true;
  InverseTransformValid = true;
}

void TTransformation::Translate(const TVector3 &Translation)
{
  MultMatricesTranslation(Transform, InverseTransform, Translation);
}

// The inverse of a product is the product of the inverses in reverse order, hence the opposite
// sides. M and MInverse must truly belong together, as nothing here checks them.
void TTransformation::MultiplyIn(const TMatrix4 &M, const TMatrix4 &MInverse)
{
  Transform = Transform * M;
  InverseTransform = MInverse * InverseTransform;
}

void TTransformation::MultiplyScale(const TVector3 &AScale)
{
  TMatrix4 M, MInverse;
  // Passing true keeps the inverse finite for a flattening scale. The test below has to match the
  // one in ScalingMatrices, so that the flag is cleared exactly when identity was put in place of
  // the inverse.
  ScalingMatrices(AScale, true, M, MInverse);
  if (ScalarIsZero(AScale.X) || ScalarIsZero(AScale.Y) || ScalarIsZero(AScale.Z))
    InverseTransformValid = false;
  MultiplyIn(M, MInverse);
  // AScale (2, 4, 6) multiplies Scale by 4 and clears UniformScale, which stays false until Init.
  Scale *= Approximate3DScale(AScale);
  UniformScale = UniformScale && AScale.Y == AScale.X && AScale.Y == AScale.Z;
}

void TTransformation::Multiply(const TVector3 &Center, const TVector4 &Rotation, const TVector3 &AScale,
                               const TVector4 &ScaleOrientation, const TVector3 &Translation)
{
  // Steps multiplied in last act on a point first, so reading upwards gives: subtract Center,
  // scale, rotate, then add Translation + Center. With Center (1, 0, 0) and scale 2 alone, the
  // point (2, 0, 0) goes to 1, then 2, then 3, while Center itself stays put.
  MultMatricesTranslation(Transform, InverseTransform, Translation + Center);
  if (Rotation.W != 0) {
    TMatrix4 M, MInverse;
    RotationMatricesRad(Rotation, M, MInverse);
    MultiplyIn(M, MInverse);
  }
  if (!IsUnitScale(AScale)) {
    TMatrix4 SO, SOInverse;
    // Kept in a variable with both matrices because the orientation has to be undone after the
    // scaling. A zero angle turns nothing and saves two products.
    const bool Oriented = ScaleOrientation.W != 0;
    if (Oriented) {
      RotationMatricesRad(ScaleOrientation, SO, SOInverse);
      MultiplyIn(SO, SOInverse);
    }
    MultiplyScale(AScale);
    // The pair is passed swapped: undoing the orientation multiplies by SOInverse, whose own
    // inverse is SO.
    if (Oriented)
      MultiplyIn(SOInverse, SO);
  }
  MultMatricesTranslation(Transform, InverseTransform, -Center);
}

void TTransformation::Multiply(const TVector4 &Rotation, const TVector3 &AScale, const TVector3 &Translation)
{
  MultMatricesTranslation(Transform, InverseTransform, Translation);
  if (Rotation.W != 0) {
    TMatrix4 M, MInverse;
    RotationMatricesRad(Rotation, M, MInverse);
    MultiplyIn(M, MInverse);
  }
  if (!IsUnitScale(AScale))
    MultiplyScale(AScale);
}

void TTransformation::Multiply(const TMatrix4 &Matrix)
{
  Transform = Transform * Matrix;
  TMatrix4 MInverse;
  // On failure InverseTransform keeps its former value and is marked invalid, while Transform has
  // already taken Matrix in.
  if (TryMatrixInverse(Matrix, MInverse))
    InverseTransform = MInverse * InverseTransform;
  else {
    WriteLogMultiline("Matrix", "Cannot invert matrix:\n" + Matrix.ToRawString("  ", "%g"));
    InverseTransformValid = false;
  }
  Scale *= Approximate3DScale(Matrix);
  // The matrix is not examined for equal scaling, so the uniform case is given up even for a pure
  // rotation.
  UniformScale = false;
}

void TTransformation::RemoveScale()
{
  // Scale near 1 is not enough by itself: a scaling of (0.5, 1, 1.5) also averages to 1, which is
  // why UniformScale is needed too.
  if (UniformScale && std::fabs(Scale - 1) <= 1e-4f)
    return;
  TVector3 Translation, DecomposedScale;
  TVector4 Rotation;
  // Has to come before Init, which overwrites Transform. The rebuild gives a matching inverse and
  // makes InverseTransformValid true again.
  MatrixDecompose(Transform, Translation, Rotation, DecomposedScale);
  Init();
  Multiply(Rotation, TVector3(1, 1, 1), Translation);
}

void InitTransformMatrix(TMatrix4 &M)
{
  M = TMatrix4::Identity();
}

void TranslateTransformMatrix(TMatrix4 &M, const TVector3 &Translation)
{
  MultMatrixTranslation(M, Translation);
}

// Forward half of TTransformation::Multiply: the order of factors must stay the same in both, or
// the two would place the same node differently.
void MultiplyTransformMatrix(TMatrix4 &M, const TVector3 &Center, const TVector4 &Rotation,
                             const TVector3 &Scale, const TVector4 &ScaleOrientation,
                             const TVector3 &Translation)
{
  MultMatrixTranslation(M, Translation + Center);
  if (Rotation.W != 0)
    M = M * RotationMatrixRad(Rotation);
  if (!IsUnitScale(Scale)) {
    const bool Oriented = ScaleOrientation.W != 0;
    if (Oriented)
      M = M * RotationMatrixRad(ScaleOrientation);
    M = M * ScalingMatrix(Scale);
    if (Oriented)
      M = M * RotationMatrixRad(RotationNegate(ScaleOrientation));
  }
  MultMatrixTranslation(M, -Center);
}

TVector3 ScaleFromMatrix(const TMatrix4 &M)
{
  TVector3 S;
  for (int I = 0; I < 3; ++I) {
    const Single X = M.Data[I][0], Y = M.Data[I][1], Z = M.Data[I][2];
    S.Data[I] = std::sqrt(X * X + Y * Y + Z * Z);
  }
  return S;
}

TVector3 TranslationFromMatrix(const TMatrix4 &M)
{
  return {M.Data[3][0], M.Data[3][1], M.Data[3][2]};
}

void MatrixDecompose(const TMatrix4 &M, TVector3 &Translation, TVector4 &Rotation, TVector3 &Scale)
{
  Translation = TranslationFromMatrix(M);
  Scale = ScaleFromMatrix(M);
  TVector3 Axes[3];
  for (int C = 0; C < 3; ++C)
    Axes[C] = {M.Data[C][0], M.Data[C][1], M.Data[C][2]};
  // A mirroring matrix: take the mirror into the X scale so that the rotation stays proper.
  if (TVector3::DotProduct(Axes[0], TVector3::CrossProduct(Axes[1], Axes[2])) < 0)
    Scale.X = -Scale.X;
  // Zero lists the flattened axes, whose columns cannot be divided by their length. Dividing by a
  // negated Scale.X also turns the X axis around, which makes a mirrored frame right-handed.
  int Zero[3], ZeroCount = 0;
  for (int C = 0; C < 3; ++C) {
    if (Scale.Data[C] == 0)
      Zero[ZeroCount++] = C;
    else
      Axes[C] /= Scale.Data[C];
  }
  // A flattened axis carries no rotation of its own. It is completed to a right-handed frame
  // perpendicular to the axes that remain, so that the rotation found is that of the axes
  // that remain, and T(Translation) x R(Rotation) x S(Scale) is M again.
  if (ZeroCount == 1) {
    const int C = Zero[0];
    // The cyclic order keeps the frame right-handed: for C = 1 it is Z x X, which is Y.
    const TVector3 Cross = TVector3::CrossProduct(Axes[(C + 1) % 3], Axes[(C + 2) % 3]);
    const Single Length = Cross.Length();
    if (Length > 0)
      Axes[C] = Cross / Length;
    else {
      // The other two are parallel: one direction remains.
      Zero[ZeroCount++] = (C + 1) % 3;
    }
  }
  // Not an else branch, because the step above may have just raised ZeroCount to 2.
  if (ZeroCount == 2) {
    // Only axis K remains. The next one is the identity's next axis made perpendicular to K
    // (the one after it when that is nearly parallel to K), the last their cross product:
    // a matrix that was never rotated gives no rotation.
    const int K = 3 - Zero[0] - Zero[1];
    const TVector3 V = Axes[K];
    TVector3 Next;
    for (int Try = 1; Try <= 2; ++Try) {
      TVector3 Unit(0, 0, 0);
      Unit.Data[(K + Try) % 3] = 1;
      // Removes from Unit its part along V. If the first try leaves at most half the length, V
      // lies mostly along that unit axis, and the second try leaves at least about 0.87. For K = 0
      // and V = (0, 1, 0) the first try gives zero and the second (0, 0, 1).
      Next = Unit - V * TVector3::DotProduct(Unit, V);
      if (Next.Length() > 0.5f)
        break;
    }
    Axes[(K + 1) % 3] = Next.Normalize();
    Axes[(K + 2) % 3] = TVector3::CrossProduct(V, Axes[(K + 1) % 3]);
  } else if (ZeroCount == 3) {
    for (int C = 0; C < 3; ++C)
      Axes[C] = {C == 0 ? 1.0f : 0.0f, C == 1 ? 1.0f : 0.0f, C == 2 ? 1.0f : 0.0f};
  }
  TMatrix3 R;
  for (int C = 0; C < 3; ++C)
    for (int I = 0; I < 3; ++I)
      R.Data[C][I] = Axes[C].Data[I];
  Rotation = QuatFromRotationMatrix(R).ToAxisAngle();
}

} // namespace zelmar
