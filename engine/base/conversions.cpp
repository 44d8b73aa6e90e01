/*
 * Turns integers into text through one path: the sign is split off, the magnitude is handled as an
 * unsigned 64-bit number, and SignedDigits puts zero fill and "-" back around the digits. Base 10
 * without a minimum length takes the shorter route through IntToStrInBase10. The parsers go the
 * other way, accumulating in unsigned variables so that overflow wraps, and throw EConvertError on
 * bad text. The UTF conversions do not throw on malformed input but put U+FFFD in its place. The
 * functions share no state and can be called in any order.
 */
#include "engine/base/conversions.h"

#include <charconv>
#include <cstring>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"

namespace zelmar {

namespace {

// Runs before any caller-supplied base reaches WriteDigits, because std::to_chars requires a base
// in 2 .. 36.
void CheckBase(Integer Base)
{
  if (Base < 2 || Base > 36)
    throw EArgumentOutOfRangeException(Format("IntToStrInBase: base %d is outside 2 .. 36", {Base}));
}

// Magnitude of a signed value, correct for the most negative one.
QWord Magnitude(Int64 Value)
{
  // Negating the most negative Int64 directly would overflow, so the subtraction is done unsigned:
  // -5 becomes 2^64 - 5, and 0 minus that wraps to 5.
  return Value < 0 ? QWord(0) - static_cast<QWord>(Value) : static_cast<QWord>(Value);
}

/* Writes the digits of Value in Base (2 .. 36, upper-case letters) at Dest, which has
   room for 64; returns their count. */
std::size_t WriteDigits(char *Dest, QWord Value, Integer Base)
{
  // The longest case, a full 64-bit value in base 2, takes exactly 64 characters, so the error
  // result needs no test. No terminating null is written; callers must use the count.
  const char *End = std::to_chars(Dest, Dest + 64, Value, Base).ptr;
  const auto Count = static_cast<std::size_t>(End - Dest);
  // std::to_chars writes lower-case letters, and letters occur only in bases above 10.
  if (Base > 10)
    for (std::size_t I = 0; I < Count; ++I)
      if (Dest[I] >= 'a')
        Dest[I] = static_cast<char>(Dest[I] - ('a' - 'A'));
  return Count;
}

/* "-" when Negative, then the digits of Magnitude in Base zero-filled to MinLength. */
std::string SignedDigits(bool Negative, QWord Magnitude, Integer Base, Integer MinLength)
{
  char Digits[64];
  const std::size_t Count = WriteDigits(Digits, Magnitude, Base);
  // MinLength is tested for being positive before the cast, since a negative one would turn into a
  // huge unsigned length.
  const std::size_t Fill = MinLength > 0 && static_cast<std::size_t>(MinLength) > Count
                               ? static_cast<std::size_t>(MinLength) - Count
                               : 0;
  if (Fill == 0 && !Negative)
    return std::string(Digits, Count);
  std::string Result;
  Result.reserve(Negative + Fill + Count);
  if (Negative)
    Result.push_back('-');
  Result.append(Fill, '0');
  Result.append(Digits, Count);
  return Result;
}

} // namespace

// ---------------------------------------------------------------------------
// Filling and digits

std::string PadLeft(std::string_view S, Integer Length, char PadChar)
{
  std::string Result;
  // Text already at or over Length comes back whole, never cut; a zero or negative Length adds
  // nothing.
  if (Length > 0 && static_cast<std::size_t>(Length) > S.size())
    Result.assign(static_cast<std::size_t>(Length) - S.size(), PadChar);
  Result += S;
  return Result;
}

// A sign in S is an ordinary character here, so "-5" at length 4 gives "00-5"; IntToStrZeroPad
// keeps the sign in front.
std::string ZeroPadLeft(std::string_view S, Integer Length)
{
  return PadLeft(S, Length, '0');
}

std::string IntToStrZeroPad(Integer Value, Integer MinLength)
{
  return SignedDigits(Value < 0, Magnitude(Value), 10, MinLength);
}

// ---------------------------------------------------------------------------
// Integers to text

std::string IntToStrInBase(QWord Value, Integer Base)
{
  // 10 is a valid base, so skipping CheckBase on this route misses nothing.
  if (Base == 10)
    return IntToStrInBase10(Value);
  CheckBase(Base);
  return SignedDigits(false, Value, Base, 0);
}

std::string IntToStrInBase(Int64 Value, Integer Base)
{
  if (Base == 10)
    return IntToStrInBase10(Value);
  CheckBase(Base);
  return SignedDigits(Value < 0, Magnitude(Value), Base, 0);
}

std::string IntToStrInBase(Int64 Value, Integer Base, Integer MinLength)
{
  CheckBase(Base);
  return SignedDigits(Value < 0, Magnitude(Value), Base, MinLength);
}

std::string IntToStrInBase(QWord Value, Integer Base, Integer MinLength)
{
  CheckBase(Base);
  return SignedDigits(false, Value, Base, MinLength);
}

std::string IntToHexText(Int64 Value, Integer MinLength)
{
  // The type of Value picks the overload: Int64 -1 with MinLength 4 gives "-0001", while a QWord
  // with all bits set gives sixteen F digits.
  return IntToStrInBase(Value, 16, MinLength);
}

std::string IntToHexText(QWord Value, Integer MinLength)
{
  return IntToStrInBase(Value, 16, MinLength);
}

std::string PointerToStr(const void *P)
{
  // The cast to QWord selects the unsigned form, so an address with its top bit set does not print
  // with a minus sign.
  return "0x" + IntToHexText(static_cast<QWord>(reinterpret_cast<std::uintptr_t>(P)), 16);
}

std::string IntToBinaryText(Int64 Value, Integer MinLength, char ZeroChar, char OneChar, char MinusChar)
{
  const QWord M = Magnitude(Value);
  std::string Result;
  for (int Bit = 62; Bit >= 0; --Bit) {
    // ZeroChar is added only after the first one bit, which drops leading zeros: 5 gives one,
    // zero, one.
    if ((M >> Bit) & 1)
      Result += OneChar;
    else if (!Result.empty())
      Result += ZeroChar;
  }
  if (Result.empty())
    Result = ZeroChar;
  // Padding comes before the sign is inserted, so MinusChar stays in front and is not counted in
  // MinLength.
  Result = PadLeft(Result, MinLength, ZeroChar);
  if (Value < 0)
    Result.insert(Result.begin(), MinusChar);
  return Result;
}

std::string IntToStrGrouped(Int64 Value, char Separator)
{
  return IntToStrGrouped(Value, std::string_view(&Separator, 1));
}

std::string IntToStrGrouped(Int64 Value, std::string_view Separator)
{
  // Ends the recursion, and also catches negative values, which therefore come out ungrouped.
  if (Value < 1000)
    return std::to_string(Value);
  // The higher groups are written first by recursion: 1234567 goes through 1234 to 1, then "234"
  // and "567" are appended on the way back. The fill to three digits keeps 1005 as "1", "005"
  // rather than "1", "5".
  std::string Result = IntToStrGrouped(Value / 1000, Separator);
  Result += Separator;
  Result += IntToStrZeroPad(static_cast<Integer>(Value % 1000), 3);
  return Result;
}

std::string SizeToText(Int64 Size)
{
  constexpr Int64 KB = 1024, MB = 1024 * KB, GB = 1024 * MB;
  if (Size < 0)
    return std::to_string(Size);
  // The unit is chosen from the exact byte count, before rounding: 1536 gives "1.50 KB". GB is the
  // largest unit, so bigger sizes just get a larger number.
  if (Size < KB)
    return FormatWithDot("%d bytes", {Size});
  if (Size < MB)
    return FormatWithDot("%.2f KB", {static_cast<double>(Size) / KB});
  if (Size < GB)
    return FormatWithDot("%.2f MB", {static_cast<double>(Size) / MB});
  return FormatWithDot("%.2f GB", {static_cast<double>(Size) / GB});
}

// ---------------------------------------------------------------------------
// Text to numbers

Integer Str2ToInt(std::string_view S)
{
  if (S.empty())
    throw EConvertError("Invalid Str2ToInt argument: empty string");
  std::string_view Digits = S;
  const bool Negative = S[0] == '-';
  if (Negative) {
    if (S.size() == 1)
      throw EConvertError("Invalid Str2ToInt argument: cannot convert single dash '-' to integer.");
    Digits.remove_prefix(1);
  }
  Cardinal Value = 0; // wraps: only the low 32 bits are kept
  for (char c : Digits) {
    if (c != '0' && c != '1')
      throw EConvertError("Invalid Str2ToInt argument, contains invalid chars: " + std::string(S));
    // "101" runs through 1, 2 and 5. Thirty-two ones fill the value and come back as -1.
    Value = Value * 2 + static_cast<Cardinal>(c - '0');
  }
  if (Negative)
    Value = Cardinal(0) - Value;
  return static_cast<Integer>(Value);
}

Int64 StrHexToInt(std::string_view S)
{
  std::size_t Start = 0;
  const bool Negative = !S.empty() && S[0] == '-';
  if (!S.empty() && (S[0] == '-' || S[0] == '+'))
    Start = 1;
  // Catches both the empty string and a lone sign, as Start is then equal to the size.
  if (Start >= S.size())
    throw EConvertError("StrHexToInt found unexpected end of string: no digits");
  QWord Value = 0; // 64-bit wrap-around arithmetic
  for (std::size_t i = Start; i < S.size(); ++i) {
    const char c = S[i];
    const int D = HexDigitValue(c);
    if (D < 0)
      throw EConvertError("Character \"" + std::string(1, c) + "\" is not a hexadecimal digit");
    Value = Value * 16 + static_cast<QWord>(D);
  }
  // Negating while still unsigned wraps instead of overflowing; "-1F" collects 31 and returns -31.
  if (Negative)
    Value = QWord(0) - Value;
  return static_cast<Int64>(Value);
}

Extended StrToFloatOrDefault(std::string_view S, Extended Default)
{
  return StrToFloatDefWithDot(S, Default);
}

// ---------------------------------------------------------------------------
// Sets and strings for other interfaces

std::string CharSetToStr(const TSetOfChars &Chars)
{
  std::string Result = "[";
  bool First = true;
  // The counter is an int because an 8-bit one could never reach 256 and end the loop.
  for (int c = 0; c < 256; ++c) {
    if (!Chars.Contains(static_cast<char>(c)))
      continue;
    if (!First)
      Result += ',';
    Result += CharToReadable(static_cast<char>(c));
    First = false;
  }
  return Result + "]";
}

// Bit 0 of the first byte stands for Low, not for 0: with Low 10 and a first byte of 5, the result
// is "[10,12]" if High is at least 12. Storage must hold (High - Low) / 8 + 1 bytes; when High is
// below Low nothing is read and the result is "[]".
std::string ByteSetToStr(const void *Storage, Byte Low, Byte High)
{
  const auto *Bytes = static_cast<const Byte *>(Storage);
  std::string Result = "[";
  bool First = true;
  for (int I = 0; I <= static_cast<int>(High) - static_cast<int>(Low); ++I) {
    if (!((Bytes[I / 8] >> (I % 8)) & 1))
      continue;
    if (!First)
      Result += ',';
    Result += std::to_string(Low + I);
    First = false;
  }
  return Result + "]";
}

std::u16string Utf8ToUnicode(std::string_view S)
{
  std::u16string Result;
  // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
  Result.reserve(S.size());
  const std::size_t N = S.size();
  std::size_t i = 0;
  // The bounds test comes first, so a sequence cut off at the end of S fails here and is never
  // read past.
  auto Continuation = [&](std::size_t k) { return k < N && (static_cast<Byte>(S[k]) & 0xC0) == 0x80; };
  while (i < N) {
    const Byte B0 = static_cast<Byte>(S[i]);
    // These defaults stand unless a branch below accepts a whole sequence. A bad lead byte thus
    // yields one U+FFFD and advances one byte, so decoding resumes at the next; a truncated E2 82
    // gives two.
    char32_t Code = 0xFFFD;
    std::size_t Length = 1;
    if (B0 < 0x80) {
      Code = B0;
    } else if (B0 >= 0xC2 && B0 <= 0xDF && Continuation(i + 1)) {
      // Lead bytes C0 and C1 are left out because they could only encode values below 0x80, which
      // must take one byte.
      Code = ((B0 & 0x1Fu) << 6) | (static_cast<Byte>(S[i + 1]) & 0x3Fu);
      Length = 2;
    } else if (B0 >= 0xE0 && B0 <= 0xEF && Continuation(i + 1) && Continuation(i + 2)) {
      const char32_t C = ((B0 & 0x0Fu) << 12) | ((static_cast<Byte>(S[i + 1]) & 0x3Fu) << 6) |
                         (static_cast<Byte>(S[i + 2]) & 0x3Fu);
      // Rejects values that fit a shorter form and the surrogate range, which is reserved for
      // UTF-16 pairs. E2 82 AC passes as 0x20AC.
      if (C >= 0x800 && (C < 0xD800 || C > 0xDFFF)) {
        Code = C;
        Length = 3;
      }
    } else if (B0 >= 0xF0 && B0 <= 0xF4 && Continuation(i + 1) && Continuation(i + 2) &&
               Continuation(i + 3)) {
      const char32_t C = ((B0 & 0x07u) << 18) | ((static_cast<Byte>(S[i + 1]) & 0x3Fu) << 12) |
                         ((static_cast<Byte>(S[i + 2]) & 0x3Fu) << 6) | (static_cast<Byte>(S[i + 3]) & 0x3Fu);
      // The upper limit is still needed with lead byte F4, whose bits can reach beyond 0x10FFFF.
      if (C >= 0x10000 && C <= 0x10FFFF) {
        Code = C;
        Length = 4;
      }
    }
    if (Code >= 0x10000) {
      // The remaining 20 bits are split into two halves of ten: 0x1F600 leaves 0xF600, giving D83D
      // and DE00.
      Code -= 0x10000;
      Result += static_cast<char16_t>(0xD800 + (Code >> 10));
      Result += static_cast<char16_t>(0xDC00 + (Code & 0x3FF));
    } else {
      Result += static_cast<char16_t>(Code);
    }
    i += Length;
  }
  return Result;
}

std::string UnicodeToUtf8(std::u16string_view S)
{
  std::string Result;
  Result.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    char32_t Code = S[i];
    // A high surrogate counts only with a low one right after it; the size test guards the look at
    // the next unit.
    if (Code >= 0xD800 && Code <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (S[i + 1] - 0xDC00);
      // Steps over the low surrogate just used, which would otherwise be seen again as unpaired.
      ++i;
    } else if (Code >= 0xD800 && Code <= 0xDFFF) {
      Code = 0xFFFD;
    }
    if (Code < 0x80) {
      Result += static_cast<char>(Code);
    } else if (Code < 0x800) {
      // The lead byte carries the top bits and each following byte six more: 0xE9 becomes C3 A9.
      Result += static_cast<char>(0xC0 | (Code >> 6));
      Result += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Result += static_cast<char>(0xE0 | (Code >> 12));
      Result += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Result += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      Result += static_cast<char>(0xF0 | (Code >> 18));
      Result += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
      Result += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Result += static_cast<char>(0x80 | (Code & 0x3F));
    }
  }
  return Result;
}

} // namespace zelmar
