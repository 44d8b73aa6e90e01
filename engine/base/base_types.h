/*
 * Gives short names to the number types and provides two sets stored as bits: one over an
 * enumeration in a single 64-bit word, one over all 256 byte values in four such words. Both turn
 * a member into a bit position, so a membership test is one shift and mask, and the set operators
 * combine whole words. The operations are constexpr, so sets can be built at compile time.
 */
#pragma once
// Fixed-width aliases for the engine's numeric types and the set template.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace zelmar {

using Single = float;
using Double = double;
using Extended = long double;
using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using Int64 = std::int64_t;
using QWord = std::uint64_t;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using SmallInt = std::int16_t;
using ShortInt = std::int8_t;
using LongWord = std::uint32_t;
using PtrInt = std::intptr_t;
using PtrUInt = std::uintptr_t;

/* A set of values of an enumeration with at most 64 members, as a bit mask.
   TEnumSet<TFoo>{TFoo::A, TFoo::B}; Contains, Include, Exclude, set operators. */
template <class E> class TEnumSet {
  static_assert(std::is_enum_v<E>, "TEnumSet holds enumeration values");

public:
  using TBits = std::uint64_t;

  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> Values)
  {
    for (E v : Values)
      FBits |= Bit(v);
  }
  // Takes the mask as it is, without checking that each bit matches an enumerator.
  static constexpr TEnumSet FromBits(TBits Bits)
  {
    TEnumSet s;
    s.FBits = Bits;
    return s;
  }

  constexpr bool Contains(E Value) const { return (FBits & Bit(Value)) != 0; }
  constexpr void Include(E Value) { FBits |= Bit(Value); }
  constexpr void Exclude(E Value) { FBits &= ~Bit(Value); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TBits Bits() const { return FBits; }

  // Sum is union, difference removes members and product is intersection: masks 5 and 6 give 7, 1
  // and 4.
  constexpr TEnumSet operator+(TEnumSet Other) const { return FromBits(FBits | Other.FBits); }
  constexpr TEnumSet operator-(TEnumSet Other) const { return FromBits(FBits & ~Other.FBits); }
  constexpr TEnumSet operator*(TEnumSet Other) const { return FromBits(FBits & Other.FBits); }
  constexpr TEnumSet &operator+=(TEnumSet Other)
  {
    FBits |= Other.FBits;
    return *this;
  }
  constexpr TEnumSet &operator-=(TEnumSet Other)
  {
    FBits &= ~Other.FBits;
    return *this;
  }
  constexpr TEnumSet &operator*=(TEnumSet Other)
  {
    FBits &= Other.FBits;
    return *this;
  }
  constexpr bool operator==(const TEnumSet &) const = default;
  /* Whether every member of this set is in Other. */
  constexpr bool SubsetOf(TEnumSet Other) const { return (FBits & ~Other.FBits) == 0; }

private:
  static constexpr TBits Bit(E Value)
  {
    // The enumerator's value is the bit position, so it must lie in 0 to 63; outside that range
    // the shift is undefined. A value of 3 gives mask 8. The 1 is 64 bits wide because an int
    // could not reach the high positions.
    return TBits(1) << static_cast<unsigned>(static_cast<std::underlying_type_t<E>>(Value));
  }
  TBits FBits = 0;
};

/* A set of byte values (the Pascal "set of char"), e.g. delimiter sets. */
class TSetOfChars {
public:
  constexpr TSetOfChars() = default;
  constexpr TSetOfChars(std::initializer_list<char> Chars)
  {
    for (char c : Chars)
      Include(c);
  }
  /* All bytes from First to Last inclusive. */
  static constexpr TSetOfChars Range(unsigned char First, unsigned char Last)
  {
    TSetOfChars s;
    // The counter is wider than a byte so that the loop ends when Last is 255; an unsigned char
    // would wrap to 0 and go on. First above Last gives an empty set.
    for (unsigned c = First; c <= Last; ++c)
      s.Include(static_cast<char>(c));
    return s;
  }
  constexpr bool Contains(char C) const
  {
    // char may be signed, so without this cast a byte above 127 could give a negative index.
    const auto u = static_cast<unsigned char>(C);
    // The top two bits of the byte pick the word, the low six the bit: 'A' is 65, so word 1, bit
    // 1.
    return (FBits[u >> 6] >> (u & 63)) & 1;
  }
  constexpr void Include(char C)
  {
    const auto u = static_cast<unsigned char>(C);
    FBits[u >> 6] |= std::uint64_t(1) << (u & 63);
  }
  constexpr void Exclude(char C)
  {
    const auto u = static_cast<unsigned char>(C);
    FBits[u >> 6] &= ~(std::uint64_t(1) << (u & 63));
  }
  constexpr bool Empty() const { return !(FBits[0] | FBits[1] | FBits[2] | FBits[3]); }
  constexpr TSetOfChars operator+(const TSetOfChars &O) const
  {
    TSetOfChars s;
    for (int i = 0; i < 4; ++i)
      s.FBits[i] = FBits[i] | O.FBits[i];
    return s;
  }
  constexpr TSetOfChars operator-(const TSetOfChars &O) const
  {
    TSetOfChars s;
    for (int i = 0; i < 4; ++i)
      s.FBits[i] = FBits[i] & ~O.FBits[i];
    return s;
  }
  constexpr bool operator==(const TSetOfChars &) const = default;

private:
  std::uint64_t FBits[4] = {0, 0, 0, 0};
};

/* Common character sets. */
inline constexpr TSetOfChars WhiteSpaces{' ', '\t', '\v', '\f', '\r', '\n'};
inline constexpr TSetOfChars AllChars = TSetOfChars::Range(0, 255);

} // namespace zelmar
