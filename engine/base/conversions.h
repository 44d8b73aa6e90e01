#pragma once
// Number and text conversions: integers in bases 2 .. 36, zero filling, digit
// grouping, binary and hexadecimal parsing, byte sizes for people, sets as text,
// and the UTF-8 <-> UTF-16 conversions. Digits above 9 are 'A' .. 'Z'.
// Number text never depends on the C locale.

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/base_types.h"

namespace zelmar {

// ---------------------------------------------------------------------------
// Filling and digits

/* S preceded by enough PadChar to reach Length characters. */
std::string PadLeft(std::string_view S, Integer Length, char PadChar);
std::string ZeroPadLeft(std::string_view S, Integer Length);
/* '0' + Value, no range test. */
constexpr char DigitChar(Integer Value)
{
  return static_cast<char>('0' + Value);
}
/* Ch - '0', no range test. */
constexpr Integer DigitValue(char Ch)
{
  return Ch - '0';
}
/* Decimal Value zero-filled to MinLength digits; "-" goes in front, not counted. */
std::string IntToStrZeroPad(Integer Value, Integer MinLength);

// ---------------------------------------------------------------------------
// Integers to text

/* Digits of Value in Base, most significant first; "0" for 0. Base must be 2 .. 36,
   else EArgumentOutOfRangeException. The MinLength forms zero-fill the digits
   (a "-" goes in front and is not counted). */
std::string IntToStrInBase(QWord Value, Integer Base);
std::string IntToStrInBase(Int64 Value, Integer Base);
/* Base 10, the usual case, written in place. */
template <std::integral T>
requires(!std::is_same_v<T, bool>) std::string IntToStrInBase10(T Value)
{
  char Buffer[24];
  const char *End = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value).ptr;
  return std::string(Buffer, static_cast<std::size_t>(End - Buffer));
}
std::string IntToStrInBase(Int64 Value, Integer Base, Integer MinLength);
std::string IntToStrInBase(QWord Value, Integer Base, Integer MinLength);

/* Other integer types go to the signed or unsigned 64-bit form. */
template <std::integral T>
requires(!std::is_same_v<T, Int64> && !std::is_same_v<T, QWord> && !std::is_same_v<T, bool>) std::string
    IntToStrInBase(T Value, Integer Base)
{
  if (Base == 10)
    return IntToStrInBase10(Value);
  if constexpr (std::is_signed_v<T>)
    return IntToStrInBase(static_cast<Int64>(Value), Base);
  else
    return IntToStrInBase(static_cast<QWord>(Value), Base);
}
template <std::integral T>
requires(!std::is_same_v<T, Int64> && !std::is_same_v<T, QWord> && !std::is_same_v<T, bool>) std::string
    IntToStrInBase(T Value, Integer Base, Integer MinLength)
{
  if constexpr (std::is_signed_v<T>)
    return IntToStrInBase(static_cast<Int64>(Value), Base, MinLength);
  else
    return IntToStrInBase(static_cast<QWord>(Value), Base, MinLength);
}

/* Upper-case hexadecimal with at least MinLength digits. */
std::string IntToHexText(Int64 Value, Integer MinLength);
std::string IntToHexText(QWord Value, Integer MinLength);
template <std::integral T>
requires(!std::is_same_v<T, Int64> && !std::is_same_v<T, QWord> && !std::is_same_v<T, bool>) std::string
    IntToHexText(T Value, Integer MinLength)
{
  if constexpr (std::is_signed_v<T>)
    return IntToHexText(static_cast<Int64>(Value), MinLength);
  else
    return IntToHexText(static_cast<QWord>(Value), MinLength);
}

/* "0x" and at least 16 upper-case hexadecimal digits. */
std::string PointerToStr(const void *P);
/* Base-2 text of the magnitude of Value (bits 62 .. 0, no leading zeros) in ZeroChar and
   OneChar, zero-filled to MinLength, MinusChar in front for a negative Value. */
std::string IntToBinaryText(Int64 Value, Integer MinLength, char ZeroChar, char OneChar, char MinusChar);
/* Decimal text with Separator between groups of three digits; negative values are not grouped. */
std::string IntToStrGrouped(Int64 Value, char Separator);
std::string IntToStrGrouped(Int64 Value, std::string_view Separator);
/* "N bytes", "N.NN KB", "N.NN MB", "N.NN GB" (1 KB = 1024 bytes); a negative size as plain text. */
std::string SizeToText(Int64 Size);

// ---------------------------------------------------------------------------
// Text to numbers (EConvertError on bad text)

/* Base-2 text of '0' and '1' with an optional leading "-"; keeps the low 32 bits. */
Integer Str2ToInt(std::string_view S);
/* Hexadecimal text (0-9, A-F, a-f) with an optional leading "-" or "+"; 64-bit arithmetic. */
Int64 StrHexToInt(std::string_view S);
/* Decimal float text with '.' as decimal point, or Default when it does not convert. */
Extended StrToFloatOrDefault(std::string_view S, Extended Default);

// ---------------------------------------------------------------------------
// Sets and strings for other interfaces

/* "[" + members in byte order written by CharToReadable, separated by "," + "]". */
std::string CharSetToStr(const TSetOfChars &Chars);
/* "[" + Low + I for every bit I set in Storage, I in 0 .. High - Low, separated by "," + "]". */
std::string ByteSetToStr(const void *Storage, Byte Low, Byte High);
/* Null for the empty string, else its characters (for C interfaces wanting null). */
inline const char *CharPointerOrNil(const std::string &S)
{
  return S.empty() ? nullptr : S.c_str();
}
/* UTF-8 to UTF-16; an invalid byte sequence becomes U+FFFD. */
std::u16string Utf8ToUnicode(std::string_view S);
/* UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. */
std::string UnicodeToUtf8(std::u16string_view S);

} // namespace zelmar
