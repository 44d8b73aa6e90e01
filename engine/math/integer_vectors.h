/*
 * Provides two-, three- and four-coordinate integer vectors as templates over the coordinate type,
 * with aliases and builder functions for the widths in use. Named coordinates, the Data array and
 * the shorter sub-vectors share storage through unions, so a write through one view changes the
 * others. Arithmetic goes coordinate by coordinate through helpers that compute in the unsigned
 * type and convert back. The types stay trivial and unpadded, which the assertions after the
 * aliases check on representative cases.
 */
#pragma once
// Integer vector records: byte (8-bit colours), integer, cardinal and smallint
// vectors. Packed plain values; arithmetic wraps at the coordinate's width.

#include <string>
#include <type_traits>

#include "engine/base/base_types.h"

namespace zelmar {

namespace integer_vectors_detail {
/* A + B etc. in the coordinate's own width, wrapping (two's complement for signed types). */
template <class T> constexpr T Wrap(std::make_unsigned_t<T> V)
{
  return static_cast<T>(V);
}
// Signed overflow is undefined, whereas unsigned arithmetic wraps. Narrow types are promoted to
// int for the sum, and the outer cast cuts it back to width: for Byte, 200 + 100 = 300 gives 44.
template <class T> constexpr T Add(T A, T B)
{
  using U = std::make_unsigned_t<T>;
  return Wrap<T>(static_cast<U>(static_cast<U>(A) + static_cast<U>(B)));
}
// For Byte, 5 - 10 wraps to 251.
template <class T> constexpr T Sub(T A, T B)
{
  using U = std::make_unsigned_t<T>;
  return Wrap<T>(static_cast<U>(static_cast<U>(A) - static_cast<U>(B)));
}
// The lowest signed value has no positive counterpart and comes back unchanged; an unsigned 1
// becomes the type's maximum.
template <class T> constexpr T Neg(T A)
{
  using U = std::make_unsigned_t<T>;
  return Wrap<T>(static_cast<U>(U(0) - static_cast<U>(A)));
}
// Taking Int64 lets one ordinary function serve all the coordinate types, since Cardinal values
// fit as well.
std::string JoinIntegers(const Int64 *Values, int Count);
} // namespace integer_vectors_detail

template <class T> struct TGenericIntVector2 {
  using TScalar = T;
  static constexpr int Count = 2;
  union {
    struct {
      T X, Y;
    };
    T Data[2];
  };
  // Defaulted, so the type stays trivial, as the assertion below requires. A plain local
  // declaration therefore leaves the coordinates uninitialized; use Zero() or empty braces for
  // zeros.
  TGenericIntVector2() = default;
  constexpr TGenericIntVector2(T AX, T AY) : X(AX), Y(AY) {}

  // Returns a copy, so V[0] = 1 does not compile; write through SetItems, Data or the named
  // coordinate. The index is not checked and must be within 0 to Count - 1.
  T operator[](Integer I) const { return Data[I]; }
  T Items(Integer I) const { return Data[I]; }
  /* An Index outside 0..1 is ignored. */
  void SetItems(Integer I, T Value)
  {
    if (I >= 0 && I < Count)
      Data[I] = Value;
  }
  constexpr TGenericIntVector2 operator+(const TGenericIntVector2 &V) const
  {
    using namespace integer_vectors_detail;
    // Uses the named coordinates because the constructor makes that union member active, and a
    // constant expression may not read Data instead.
    return {Add(X, V.X), Add(Y, V.Y)};
  }
  constexpr TGenericIntVector2 operator-(const TGenericIntVector2 &V) const
  {
    using namespace integer_vectors_detail;
    return {Sub(X, V.X), Sub(Y, V.Y)};
  }
  constexpr TGenericIntVector2 operator-() const
  {
    using namespace integer_vectors_detail;
    return {Neg(X), Neg(Y)};
  }
  constexpr bool operator==(const TGenericIntVector2 &V) const { return X == V.X && Y == V.Y; }
  constexpr bool IsZero() const { return X == 0 && Y == 0; }
  static constexpr TGenericIntVector2 Zero() { return {0, 0}; }
  std::string ToString() const
  {
    // Each coordinate is widened to Int64, which holds every value of the coordinate types used
    // here.
    const Int64 V[2] = {X, Y};
    return integer_vectors_detail::JoinIntegers(V, 2);
  }
};

template <class T> struct TGenericIntVector3 {
  using TScalar = T;
  static constexpr int Count = 3;
  union {
    struct {
      T X, Y, Z;
    };
    T Data[3];
    // Overlays the first two coordinates, so assigning XY changes X and Y and leaves Z alone.
    TGenericIntVector2<T> XY;
  };
  TGenericIntVector3() = default;
  constexpr TGenericIntVector3(T AX, T AY, T AZ) : X(AX), Y(AY), Z(AZ) {}

  T operator[](Integer I) const { return Data[I]; }
  T Items(Integer I) const { return Data[I]; }
  // As in the two-coordinate form, an index outside the range changes nothing.
  void SetItems(Integer I, T Value)
  {
    if (I >= 0 && I < Count)
      Data[I] = Value;
  }
  constexpr TGenericIntVector3 operator+(const TGenericIntVector3 &V) const
  {
    using namespace integer_vectors_detail;
    return {Add(X, V.X), Add(Y, V.Y), Add(Z, V.Z)};
  }
  constexpr TGenericIntVector3 operator-(const TGenericIntVector3 &V) const
  {
    using namespace integer_vectors_detail;
    return {Sub(X, V.X), Sub(Y, V.Y), Sub(Z, V.Z)};
  }
  constexpr TGenericIntVector3 operator-() const
  {
    using namespace integer_vectors_detail;
    return {Neg(X), Neg(Y), Neg(Z)};
  }
  constexpr bool operator==(const TGenericIntVector3 &V) const { return X == V.X && Y == V.Y && Z == V.Z; }
  constexpr bool IsZero() const { return X == 0 && Y == 0 && Z == 0; }
  static constexpr TGenericIntVector3 Zero() { return {0, 0, 0}; }
  std::string ToString() const
  {
    const Int64 V[3] = {X, Y, Z};
    return integer_vectors_detail::JoinIntegers(V, 3);
  }
};

template <class T> struct TGenericIntVector4 {
  using TScalar = T;
  static constexpr int Count = 4;
  union {
    struct {
      T X, Y, Z, W;
    };
    T Data[4];
    TGenericIntVector2<T> XY;
    TGenericIntVector3<T> XYZ;
    // The unnamed pair at the front only pushes ZW onto coordinates 2 and 3. For (1, 2, 3, 4), XY
    // is (1, 2), XYZ is (1, 2, 3) and ZW is (3, 4).
    struct {
      TGenericIntVector2<T> FXYPad;
      TGenericIntVector2<T> ZW;
    };
  };
  TGenericIntVector4() = default;
  constexpr TGenericIntVector4(T AX, T AY, T AZ, T AW) : X(AX), Y(AY), Z(AZ), W(AW) {}

  T operator[](Integer I) const { return Data[I]; }
  T Items(Integer I) const { return Data[I]; }
  void SetItems(Integer I, T Value)
  {
    if (I >= 0 && I < Count)
      Data[I] = Value;
  }
  constexpr TGenericIntVector4 operator+(const TGenericIntVector4 &V) const
  {
    using namespace integer_vectors_detail;
    return {Add(X, V.X), Add(Y, V.Y), Add(Z, V.Z), Add(W, V.W)};
  }
  constexpr TGenericIntVector4 operator-(const TGenericIntVector4 &V) const
  {
    using namespace integer_vectors_detail;
    return {Sub(X, V.X), Sub(Y, V.Y), Sub(Z, V.Z), Sub(W, V.W)};
  }
  constexpr TGenericIntVector4 operator-() const
  {
    using namespace integer_vectors_detail;
    return {Neg(X), Neg(Y), Neg(Z), Neg(W)};
  }
  constexpr bool operator==(const TGenericIntVector4 &V) const
  {
    return X == V.X && Y == V.Y && Z == V.Z && W == V.W;
  }
  constexpr bool IsZero() const { return X == 0 && Y == 0 && Z == 0 && W == 0; }
  static constexpr TGenericIntVector4 Zero() { return {0, 0, 0, 0}; }
  std::string ToString() const
  {
    const Int64 V[4] = {X, Y, Z, W};
    return integer_vectors_detail::JoinIntegers(V, 4);
  }
};

using TVector2Byte = TGenericIntVector2<Byte>;
using TVector3Byte = TGenericIntVector3<Byte>;
using TVector4Byte = TGenericIntVector4<Byte>;
using TVector2Integer = TGenericIntVector2<Integer>;
using TVector3Integer = TGenericIntVector3<Integer>;
using TVector4Integer = TGenericIntVector4<Integer>;
using TVector2Cardinal = TGenericIntVector2<Cardinal>;
using TVector3Cardinal = TGenericIntVector3<Cardinal>;
using TVector4Cardinal = TGenericIntVector4<Cardinal>;
using TVector2SmallInt = TGenericIntVector2<SmallInt>;

static_assert(std::is_trivial_v<TVector3Byte> && std::is_trivially_copyable_v<TVector4Integer>);
// Guards against padding: an array of TVector3Byte takes exactly three bytes per element, so it
// can overlay tightly packed pixel data.
static_assert(sizeof(TVector3Byte) == 3 && sizeof(TVector4Byte) == 4 && sizeof(TVector3Integer) == 12 &&
              sizeof(TVector4Cardinal) == 16 && sizeof(TVector2SmallInt) == 4);

// Arguments are converted to Byte at the call, so a 300 arrives as 44, whereas constant 300 in a
// braced TVector2Byte is a compile error.
constexpr TVector2Byte Vector2Byte(Byte X, Byte Y)
{
  return {X, Y};
}
constexpr TVector3Byte Vector3Byte(Byte X, Byte Y, Byte Z)
{
  return {X, Y, Z};
}
constexpr TVector4Byte Vector4Byte(Byte X, Byte Y, Byte Z, Byte W)
{
  return {X, Y, Z, W};
}
constexpr TVector2Integer Vector2Integer(Integer X, Integer Y)
{
  return {X, Y};
}
constexpr TVector3Integer Vector3Integer(Integer X, Integer Y, Integer Z)
{
  return {X, Y, Z};
}
constexpr TVector4Integer Vector4Integer(Integer X, Integer Y, Integer Z, Integer W)
{
  return {X, Y, Z, W};
}
// A negative argument wraps on conversion: -1 arrives as 4294967295.
constexpr TVector2Cardinal Vector2Cardinal(Cardinal X, Cardinal Y)
{
  return {X, Y};
}
constexpr TVector3Cardinal Vector3Cardinal(Cardinal X, Cardinal Y, Cardinal Z)
{
  return {X, Y, Z};
}
constexpr TVector4Cardinal Vector4Cardinal(Cardinal X, Cardinal Y, Cardinal Z, Cardinal W)
{
  return {X, Y, Z, W};
}
// Coordinates are 16 bits wide, so arguments should lie within -32768 to 32767 to keep their
// value.
constexpr TVector2SmallInt Vector2SmallInt(SmallInt X, SmallInt Y)
{
  return {X, Y};
}

} // namespace zelmar
