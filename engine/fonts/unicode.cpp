/*
 * Decodes and encodes UTF-8 and builds counting, cutting, walking, escaping and code point sets on
 * top of that. UTF8CharacterLength decides where a character ends; counting, UTF8CharStart and the
 * decoder UTF8CharacterToUnicode step by its result, so they agree on character borders even in
 * malformed text. TZelmarStringIterator wraps the decoder and feeds TUnicodeCharSet and
 * UTF8ToCodePoints. UnicodeToUTF8Buf is the encoder behind UnicodeToUTF8, CharToReadable and the
 * set's ToString.
 */
#include "engine/fonts/unicode.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zelmar {

namespace {

bool IsContinuation(unsigned char B)
{
  return B >= 0x80 && B <= 0xBF;
}

/* Continuation bytes the lead byte B0 asks for (0 for a single-byte character). */
Integer ExpectedContinuations(unsigned char B0)
{
  // Each mask keeps the length prefix and the zero bit that ends it. 0xE2 fails here (0xE2 & 0xE0
  // is 0xE0) and matches the next test, giving 2. Bytes from 0xF8 on match none of the three.
  if ((B0 & 0xE0) == 0xC0)
    return 1;
  if ((B0 & 0xF0) == 0xE0)
    return 2;
  if ((B0 & 0xF8) == 0xF0)
    return 3;
  return 0;
}

} // namespace

TUnicodeCharSet::TUnicodeCharSet(std::initializer_list<Cardinal> Codes)
{
  for (Cardinal C : Codes)
    Add(C);
}

void TUnicodeCharSet::Add(Cardinal Code)
{
  // The linear search keeps insertion order without a second index; the cost of filling a set
  // therefore grows with the square of its size.
  if (!Contains(Code))
    FItems.push_back(Code);
}

void TUnicodeCharSet::Add(std::string_view S)
{
  TZelmarStringIterator I;
  I.Start(S);
  while (I.GetNext())
    Add(I.Current);
}

void TUnicodeCharSet::AddRange(Cardinal First, Cardinal Last)
{
  for (Cardinal C = First; C <= Last; ++C) {
    Add(C);
    // When Last is the largest Cardinal, ++C would wrap to 0 and C <= Last would hold forever, so
    // the loop leaves by hand. First above Last adds nothing.
    if (C == std::numeric_limits<Cardinal>::max())
      break;
  }
}

bool TUnicodeCharSet::Contains(Cardinal Code) const
{
  return std::find(FItems.begin(), FItems.end(), Code) != FItems.end();
}

std::string TUnicodeCharSet::ToString() const
{
  std::string Result;
  for (Cardinal C : FItems)
    Result += UnicodeToUTF8(C);
  return Result;
}

Integer UTF8CharacterLength(const char *P, Integer ByteCount)
{
  if (!P || ByteCount <= 0)
    return 0;
  const auto *B = reinterpret_cast<const unsigned char *>(P);
  // Covers ASCII and stray continuation bytes (0x80 to 0xBF), which stand alone.
  if (B[0] < 0xC0)
    return 1;
  const Integer N = ExpectedContinuations(B[0]);
  // N counts the bytes after the lead, so N + 1 must fit. A three-byte lead with ByteCount 2 has N
  // = 2 and gives 1, and the loop below reads nothing past the end.
  if (N == 0 || N >= ByteCount)
    return 1;
  for (Integer I = 1; I <= N; ++I)
    if (!IsContinuation(B[I]))
      return 1;
  return N + 1;
}

Integer UTF8CharacterLength(const char *P)
{
  if (!P)
    return 0;
  // A NUL terminator stops the continuation check, so reading up to 4 bytes is safe.
  return UTF8CharacterLength(P, Integer(strnlen(P, 4)) + 1);
}

Integer UTF8Length(const char *P, Integer ByteCount)
{
  Integer Result = 0;
  while (ByteCount > 0) {
    const Integer L = UTF8CharacterLength(P, ByteCount);
    P += L;
    ByteCount -= L;
    ++Result;
  }
  return Result;
}

Integer UTF8Length(std::string_view S)
{
  return UTF8Length(S.data(), Integer(S.size()));
}

const char *UTF8CharStart(const char *P, Integer ByteCount, Integer CharIndex)
{
  if (!P || CharIndex < 0)
    return nullptr;
  // Skipping exactly as many characters as there are is allowed and gives the end address: for
  // "ab", CharIndex 2 points behind the b and 3 gives nil.
  for (Integer I = 0; I < CharIndex; ++I) {
    if (ByteCount <= 0)
      return nullptr;
    const Integer L = UTF8CharacterLength(P, ByteCount);
    P += L;
    ByteCount -= L;
    if (ByteCount < 0)
      return nullptr;
  }
  return P;
}

std::string UTF8Copy(std::string_view S, Integer StartChar, Integer CharCount)
{
  if (StartChar < 1 || CharCount == 0)
    return {};
  const char *Begin = UTF8CharStart(S.data(), Integer(S.size()), StartChar - 1);
  if (!Begin)
    return {};
  const char *End = S.data() + S.size();
  if (Begin >= End)
    return {};
  const char *Stop = End;
  // A negative CharCount copies to the end. So does one larger than the rest, because
  // UTF8CharStart then returns nil and Stop stays at End; UTF8SEnding relies on this.
  if (CharCount > 0) {
    const char *P = UTF8CharStart(Begin, Integer(End - Begin), CharCount);
    if (P)
      Stop = P;
  }
  return std::string(Begin, Stop);
}

std::string UTF8SEnding(std::string_view S, Integer StartChar)
{
  return UTF8Copy(S, StartChar, std::numeric_limits<Integer>::max());
}

Cardinal UTF8CharacterToUnicode(const char *P, Integer ByteCount, Integer &CharLength)
{
  if (!P || ByteCount <= 0) {
    CharLength = 0;
    return 0;
  }
  const auto *B = reinterpret_cast<const unsigned char *>(P);
  const Integer Length = UTF8CharacterLength(P, ByteCount);
  CharLength = Length;
  switch (Length) {
  case 2: {
    // The bytes C3 A9 give (3 << 6) | 0x29 = 233. C0 80 gives 0, below the two-byte minimum of
    // 128, yet CharLength stays 2, so a caller steps over the whole sequence.
    const Cardinal V = (Cardinal(B[0] & 0x1F) << 6) | (B[1] & 0x3F);
    return V > 127 ? V : 0;
  }
  case 3: {
    const Cardinal V = (Cardinal(B[0] & 0x0F) << 12) | (Cardinal(B[1] & 0x3F) << 6) | (B[2] & 0x3F);
    return V > 2047 ? V : 0;
  }
  case 4: {
    const Cardinal V = (Cardinal(B[0] & 0x07) << 18) | (Cardinal(B[1] & 0x3F) << 12) |
                       (Cardinal(B[2] & 0x3F) << 6) | (B[3] & 0x3F);
    return V > 65535 ? V : 0;
  }
  default:
    return B[0];
  }
}

Cardinal UTF8CharacterToUnicode(const char *P, Integer &CharLength)
{
  if (!P) {
    CharLength = 0;
    return 0;
  }
  return UTF8CharacterToUnicode(P, Integer(strnlen(P, 4)) + 1, CharLength);
}

Integer UnicodeToUTF8Buf(Cardinal Code, char *Buffer)
{
  auto *B = reinterpret_cast<unsigned char *>(Buffer);
  if (Code < 0x80) {
    B[0] = static_cast<unsigned char>(Code);
    return 1;
  }
  if (Code < 0x800) {
    B[0] = static_cast<unsigned char>(0xC0 | (Code >> 6));
    B[1] = static_cast<unsigned char>(0x80 | (Code & 0x3F));
    return 2;
  }
  if (Code < 0x10000) {
    // For 0x20AC the three bytes are E2 82 AC: the top 4 bits, the middle 6 and the low 6, each
    // behind its marker bits.
    B[0] = static_cast<unsigned char>(0xE0 | (Code >> 12));
    B[1] = static_cast<unsigned char>(0x80 | ((Code >> 6) & 0x3F));
    B[2] = static_cast<unsigned char>(0x80 | (Code & 0x3F));
    return 3;
  }
  if (Code <= 0x10FFFF) {
    B[0] = static_cast<unsigned char>(0xF0 | (Code >> 18));
    B[1] = static_cast<unsigned char>(0x80 | ((Code >> 12) & 0x3F));
    B[2] = static_cast<unsigned char>(0x80 | ((Code >> 6) & 0x3F));
    B[3] = static_cast<unsigned char>(0x80 | (Code & 0x3F));
    return 4;
  }
  return 0;
}

std::string UnicodeToUTF8(Cardinal Code)
{
  // Code above 0x10FFFF writes nothing and returns length 0, so the result is empty and the
  // uninitialised buffer goes unread.
  char Buffer[4];
  return std::string(Buffer, static_cast<std::size_t>(UnicodeToUTF8Buf(Code, Buffer)));
}

std::string CharToReadable(Cardinal Code)
{
  if (Code < 32)
    return "#" + std::to_string(Code);
  return UnicodeToUTF8(Code);
}

std::string EscapeNonAscii(std::string_view S)
{
  static const char Hex[] = "0123456789ABCDEF";
  std::string Result;
  const char *P = S.data();
  Integer Remaining = Integer(S.size());
  while (Remaining > 0) {
    Integer L;
    const Cardinal C = UTF8CharacterToUnicode(P, Remaining, L);
    if (C == '&')
      Result += "&amp;";
    else if (C < 32 || C >= 128) {
      std::string Digits;
      Cardinal V = C;
      // The digits come lowest first and are put in front: 233 gives "9", then "E9". Testing after
      // the step makes a zero code yield "0" instead of no digit.
      do {
        Digits.insert(Digits.begin(), Hex[V & 15]);
        V >>= 4;
      } while (V != 0);
      Result += "&#x" + Digits + ";";
    } else
      Result += static_cast<char>(C);
    P += L;
    Remaining -= L;
  }
  return Result;
}

bool TZelmarStringIterator::GetNext()
{
  if (!FPos || FPos >= FEnd)
    return false;
  Integer L;
  const Cardinal C = UTF8CharacterToUnicode(FPos, Integer(FEnd - FPos), L);
  // Current and FPos stay unchanged on this exit, so a further call stops at the same place again.
  if (C == 0 || L <= 0)
    return false;
  Current = C;
  FPos += L;
  return true;
}

std::vector<Cardinal> UTF8ToCodePoints(std::string_view S)
{
  std::vector<Cardinal> Result;
  TZelmarStringIterator I;
  I.Start(S);
  while (I.GetNext())
    Result.push_back(I.Current);
  return Result;
}

} // namespace zelmar
