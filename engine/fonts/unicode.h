#pragma once
// UTF-8 text by code point: counting, cutting, walking, converting, and ordered
// sets of code points. Decoding is lenient: bytes that form no valid sequence
// are single characters with their byte value; nothing here raises.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/base_types.h"

namespace zelmar {

/* Distinct code points in insertion order. */
class TUnicodeCharSet {
public:
  TUnicodeCharSet() = default;
  TUnicodeCharSet(std::initializer_list<Cardinal> Codes);

  /* Appends Code when it is not present yet. */
  void Add(Cardinal Code);
  /* Every code point of the UTF-8 string S, in order. */
  void Add(std::string_view S);
  /* Every code point from First to Last inclusive, ascending. */
  void AddRange(Cardinal First, Cardinal Last);
  bool Contains(Cardinal Code) const;
  /* The UTF-8 encodings of all members, in order. */
  std::string ToString() const;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  Cardinal operator[](Integer Index) const { return FItems[static_cast<std::size_t>(Index)]; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<Cardinal> FItems;
};

/* Byte length of the character starting at P (1 for any invalid sequence); 0 for nil.
   P must point at a NUL-terminated string. */
Integer UTF8CharacterLength(const char *P);
/* Byte length of the character at P, reading at most ByteCount bytes. */
Integer UTF8CharacterLength(const char *P, Integer ByteCount);
/* Number of characters. */
Integer UTF8Length(std::string_view S);
Integer UTF8Length(const char *P, Integer ByteCount);
/* The address after skipping CharIndex characters; nil when P is nil, CharIndex is
   negative, or the bytes end (or the last skipped character overruns) before. */
const char *UTF8CharStart(const char *P, Integer ByteCount, Integer CharIndex);
/* Characters StartChar (1-based) to StartChar + CharCount - 1; see the header notes. */
std::string UTF8Copy(std::string_view S, Integer StartChar, Integer CharCount);
std::string UTF8SEnding(std::string_view S, Integer StartChar);
/* The code point at P (0 with length 0 for nil; overlong forms give 0 with their length). */
Cardinal UTF8CharacterToUnicode(const char *P, Integer &CharLength);
/* The same, reading at most ByteCount bytes (0 bytes: 0 with length 0). */
Cardinal UTF8CharacterToUnicode(const char *P, Integer ByteCount, Integer &CharLength);
/* Writes the UTF-8 bytes of Code into Buffer (at least 4 bytes); 0 above U+10FFFF. */
Integer UnicodeToUTF8Buf(Cardinal Code, char *Buffer);
std::string UnicodeToUTF8(Cardinal Code);
/* "#" and the number below 32, else the character. */
std::string CharToReadable(Cardinal Code);
/* Code points below 32 or from 128 on as "&#xHEX;", '&' as "&amp;". */
std::string EscapeNonAscii(std::string_view S);

/* Walks a string by code point:
     TZelmarStringIterator I; I.Start(S); while (I.GetNext()) use(I.Current);
   The walk ends at the end, at a NUL byte and at an overlong sequence. */
struct TZelmarStringIterator {
  Cardinal Current = 0;

  void Start(std::string_view S)
  {
    FPos = S.data();
    FEnd = S.data() + S.size();
  }
  bool GetNext();
  /* Byte offset of the next character from the string's start. */
  const char *Position() const { return FPos; }

private:
  const char *FPos = nullptr;
  const char *FEnd = nullptr;
};

/* The code points of S as a walk yields them. */
std::vector<Cardinal> UTF8ToCodePoints(std::string_view S);

} // namespace zelmar
