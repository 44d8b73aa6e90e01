/*
 * Parses float vectors from text, converts float colours to bytes and back, and interpolates byte
 * vectors. The public overloads only choose the vector types; the work is in the templates of the
 * unnamed namespace, which loop over the Count components in Data. No state is kept between calls.
 */
#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"
#include "engine/math/math_internal.h"
#include "engine/math/vectors.h"

namespace zelmar {

namespace integer_vectors_detail {
// Values must hold at least Count integers. The space goes before each item except the first, so
// {1, -2, 3} gives "1 -2 3" and a Count of 0 an empty string.
std::string JoinIntegers(const Int64 *Values, int Count)
{
  std::string S;
  for (int I = 0; I < Count; ++I) {
    if (I > 0)
      S += ' ';
    S += std::to_string(Values[I]);
  }
  return S;
}
} // namespace integer_vectors_detail

namespace {

constexpr TSetOfChars VectorDelimiters{'\t', '\n', '\r', ' '};

// Position carries the reading place from one NextToken call to the next, so components are filled
// in text order. The extra read after the loop rejects surplus data: "1 2 3 4" read as a TVector3
// leaves "4" and raises.
template <class TVec> TVec VectorFromString(const std::string &S)
{
  TVec Result;
  Integer Position = 1;
  for (int I = 0; I < TVec::Count; ++I)
    Result.Data[I] = static_cast<Single>(StrToFloatWithDot(NextToken(S, Position, VectorDelimiters)));
  if (!NextToken(S, Position, VectorDelimiters).empty())
    throw EConvertError("Expected end of data when reading vector from string");
  return Result;
}

Byte ColorByte(Single K)
{
  const Single P = std::nearbyint(K * 255.0f);
  // The range is tested before the cast, because casting a NaN or an out-of-range float to Byte is
  // undefined.
  if (std::isnan(P) || P < 0)
    return 0;
  if (P > 255)
    return 255;
  return static_cast<Byte>(P);
}

template <class TByteVec, class TFloatVec> TByteVec ToBytes(const TFloatVec &V)
{
  TByteVec R;
  for (int I = 0; I < TFloatVec::Count; ++I)
    R.Data[I] = ColorByte(V.Data[I]);
  return R;
}

template <class TFloatVec, class TByteVec> TFloatVec ToFloats(const TByteVec &V)
{
  TFloatVec R;
  for (int I = 0; I < TByteVec::Count; ++I)
    R.Data[I] = static_cast<Single>(static_cast<Double>(V.Data[I]) / 255.0);
  return R;
}

template <class TByteVec> TByteVec LerpBytes(Single A, const TByteVec &V1, const TByteVec &V2)
{
  TByteVec R;
  for (int I = 0; I < TByteVec::Count; ++I) {
    // The bytes are widened first so that the difference can be negative: from 200 to 100 with A =
    // 0.25 it is -100, and -25 + 200 gives 175.
    const Single Diff = static_cast<Single>(Integer(V2.Data[I]) - Integer(V1.Data[I]));
    const Single P = std::nearbyint(Diff * A + static_cast<Single>(V1.Data[I]));
    // A outside 0..1 extrapolates, so the result can leave the byte range even though both ends
    // lie in it.
    R.Data[I] = std::isnan(P) || P < 0 ? 0 : (P > 255 ? 255 : static_cast<Byte>(P));
  }
  return R;
}

} // namespace

TVector2 Vector2FromString(const std::string &S)
{
  return VectorFromString<TVector2>(S);
}
TVector3 Vector3FromString(const std::string &S)
{
  return VectorFromString<TVector3>(S);
}
TVector4 Vector4FromString(const std::string &S)
{
  return VectorFromString<TVector4>(S);
}

TVector2Byte Vector2Byte(const TVector2 &V)
{
  return ToBytes<TVector2Byte>(V);
}
TVector3Byte Vector3Byte(const TVector3 &V)
{
  return ToBytes<TVector3Byte>(V);
}
TVector4Byte Vector4Byte(const TVector4 &V)
{
  return ToBytes<TVector4Byte>(V);
}
TVector2 Vector2(const TVector2Byte &V)
{
  return ToFloats<TVector2>(V);
}
TVector3 Vector3(const TVector3Byte &V)
{
  return ToFloats<TVector3>(V);
}
TVector4 Vector4(const TVector4Byte &V)
{
  return ToFloats<TVector4>(V);
}
TVector2Byte Lerp(Single A, const TVector2Byte &V1, const TVector2Byte &V2)
{
  return LerpBytes(A, V1, V2);
}
TVector3Byte Lerp(Single A, const TVector3Byte &V1, const TVector3Byte &V2)
{
  return LerpBytes(A, V1, V2);
}
TVector4Byte Lerp(Single A, const TVector4Byte &V1, const TVector4Byte &V2)
{
  return LerpBytes(A, V1, V2);
}

} // namespace zelmar
