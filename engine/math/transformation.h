#pragma once
// TTransformation: a transformation matrix with its inverse and an approximate
// uniform scale, accumulated while a scene graph is walked from the root down.
// Also the forward-only composition on a plain matrix and MatrixDecompose.

#include <type_traits>

#include "engine/math/vectors.h"

namespace zelmar {

struct TTransformation {
  /* Maps coordinates of the innermost level to the outermost one. */
  TMatrix4 Transform;
  /* The inverse of Transform, kept alongside it while InverseTransformValid. */
  TMatrix4 InverseTransform;
  /* Product of the approximate uniform scales multiplied in so far. */
  Single Scale;
  /* Every scaling so far had three equal coordinates and no general matrix came in. */
  bool UniformScale;
  /* False once something without an inverse was multiplied in (a matrix that could not be
     inverted, or a scaling with a coordinate within 1e-4 of zero): from then on
     InverseTransform does not invert Transform. */
  bool InverseTransformValid;

  void Init();
  /* Transform x T(Translation), T(-Translation) x InverseTransform. */
  void Translate(const TVector3 &Translation);
  /* The X3D Transform composition T(Translation) T(Center) R(Rotation) R(ScaleOrientation)
     S(Scale) R(ScaleOrientation)^-1 T(Center)^-1. */
  void Multiply(const TVector3 &Center, const TVector4 &Rotation, const TVector3 &Scale,
                const TVector4 &ScaleOrientation, const TVector3 &Translation);
  /* T(Translation) R(Rotation) S(Scale). */
  void Multiply(const TVector4 &Rotation, const TVector3 &Scale, const TVector3 &Translation);
  /* An arbitrary matrix; one without an inverse is logged and clears InverseTransformValid. */
  void Multiply(const TMatrix4 &Matrix);
  /* Keeps translation and rotation, drops the scale. */
  void RemoveScale();

private:
  void MultiplyIn(const TMatrix4 &M, const TMatrix4 &MInverse);
  void MultiplyScale(const TVector3 &Scale);
};

static_assert(std::is_trivially_copyable_v<TTransformation>);

void InitTransformMatrix(TMatrix4 &M);
void TranslateTransformMatrix(TMatrix4 &M, const TVector3 &Translation);
void MultiplyTransformMatrix(TMatrix4 &M, const TVector3 &Center, const TVector4 &Rotation,
                             const TVector3 &Scale, const TVector4 &ScaleOrientation,
                             const TVector3 &Translation);

/* M = T(Translation) x R(Rotation) x S(Scale). A mirroring matrix (negative determinant)
   gets a negative Scale.X, so that the rotation stays a proper rotation. */
void MatrixDecompose(const TMatrix4 &M, TVector3 &Translation, TVector4 &Rotation, TVector3 &Scale);
/* Lengths of the X, Y, Z parts of the first three columns. */
TVector3 ScaleFromMatrix(const TMatrix4 &M);
/* X, Y, Z of the fourth column. */
TVector3 TranslationFromMatrix(const TMatrix4 &M);

} // namespace zelmar
