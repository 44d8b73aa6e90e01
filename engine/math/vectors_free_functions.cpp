/*
 * Defines the flat forms that are not inline: matrix narrowing and text parsing forward to the
 * vectors.h routines, float comparison and formatting work here.
 */
#include <algorithm>

#include "engine/base/format.h"
#include "engine/math/vectors.h"

namespace zelmar {

TMatrix3 Mat3(const TMatrix3Double &M)
{
  return Matrix3(M);
}
TMatrix4 Mat4(const TMatrix4Double &M)
{
  return Matrix4(M);
}

template <> TVector2 VecFromText<TVector2>(const std::string &S)
{
  return Vector2FromString(S);
}
template <> TVector3 VecFromText<TVector3>(const std::string &S)
{
  return Vector3FromString(S);
}
template <> TVector4 VecFromText<TVector4>(const std::string &S)
{
  return Vector4FromString(S);
}

bool FloatSame(Single A, Single B, Single Epsilon)
{
  // For 1000 and 1000.05 the tolerance becomes 0.1, so they match; near zero it stays at 1e-4.
  if (Epsilon == 0)
    Epsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-4f, 1e-4f);
  // A NaN compares false, so it matches nothing, itself included.
  return std::fabs(A - B) <= Epsilon;
}

std::string FloatFixedText(Single F)
{
  return Format("%f", {F});
}
std::string FloatGeneralText(Single F)
{
  return Format("%g", {F});
}

} // namespace zelmar
