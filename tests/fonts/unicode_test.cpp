/*
 * Checks UTF-8 handling by code point: counting, copying, decoding, encoding, escaping and a set
 * of characters. Decoding is lenient, so malformed bytes give a value and a length instead of an
 * error, and the walk over a string builds on that. The cases sit mostly at the borders: positions
 * out of range, cut sequences, and the values where the encoded length grows.
 */
#include <gtest/gtest.h>

#include "engine/fonts/unicode.h"

using namespace zelmar;

namespace {
// Three characters in four bytes, so a mix-up of byte and character positions shows.
const std::string ZaZ = "\x7A\x61\xC5\xBC"; // z, a, U+017C
} // namespace

TEST(Unicode, LengthAndCopyByCodePoint)
{
  EXPECT_EQ(UTF8Length(ZaZ), 3);
  // Copy positions count from 1; 0 and those past the last character give an empty string. A
  // negative count means up to the end.
  EXPECT_EQ(UTF8Copy(ZaZ, 3, 1), "\xC5\xBC");
  EXPECT_EQ(UTF8Copy(ZaZ, 5, 1), "");
  EXPECT_EQ(UTF8Copy(ZaZ, 4, 1), "");
  EXPECT_EQ(UTF8Copy(ZaZ, 0, 1), "");
  EXPECT_EQ(UTF8Copy(ZaZ, 2, 10), "\x61\xC5\xBC");
  EXPECT_EQ(UTF8Copy(ZaZ, 2, -1), "\x61\xC5\xBC");
  EXPECT_EQ(UTF8Copy(ZaZ, 1, 0), "");
  EXPECT_EQ(UTF8SEnding(ZaZ, 2), "\x61\xC5\xBC");
  EXPECT_EQ(UTF8CharStart(nullptr, 3, 0), nullptr);
  EXPECT_EQ(UTF8CharStart(ZaZ.data(), 4, -1), nullptr);
  // Here the index counts from 0 and the length is in bytes. Index 3, one past the last character,
  // gives the end pointer (1 + 1 + 2 = 4 bytes); any further index gives null.
  EXPECT_EQ(UTF8CharStart(ZaZ.data(), 4, 3), ZaZ.data() + 4);
  EXPECT_EQ(UTF8CharStart(ZaZ.data(), 4, 4), nullptr);
}

TEST(Unicode, LenientDecoding)
{
  // A byte that starts no complete sequence stands for itself with length 1: E2 82 gives 0xE2. A
  // complete one is joined from its bits, so E2 82 AC gives 0x20AC.
  struct {
    std::string Bytes;
    Cardinal Code;
    Integer Length;
  } Cases[] = {
      {"A", 'A', 1},          {"\xE9", 0xE9, 1}, // a Latin-1 byte alone
      {"\xC0\x80", 0, 2},                        // overlong
      {"\xE0\x80\x80", 0, 3},                    // overlong
      {"\xC5\xBC", 0x17C, 2}, {"\xE2\x82\xAC", 0x20AC, 3}, {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xC5", 0xC5, 1},                                   // lead byte without its continuation
      {"\xE2\x82", 0xE2, 1},  {"\x80", 0x80, 1},           // stray continuation
      {"\xFF\x80", 0xFF, 1},  {"\xED\xA0\x80", 0xD800, 3}, // surrogate kept as it is
  };
  for (const auto &C : Cases) {
    Integer L;
    EXPECT_EQ(UTF8CharacterToUnicode(C.Bytes.c_str(), L), C.Code) << C.Bytes;
    EXPECT_EQ(L, C.Length) << C.Bytes;
    EXPECT_EQ(UTF8CharacterLength(C.Bytes.c_str()), C.Length) << C.Bytes;
  }
  // Starts at a value other than 0, so the check proves that the null case writes the length.
  Integer L = 7;
  EXPECT_EQ(UTF8CharacterToUnicode(nullptr, L), 0u);
  EXPECT_EQ(L, 0);
  EXPECT_EQ(UTF8CharacterLength(nullptr), 0);
  // A cut sequence at the end of a view is not read past the end.
  EXPECT_EQ(UTF8Length(std::string_view("a\xC5\xBC", 2)), 2);
}

TEST(Unicode, WalkStopsAtNulAndOverlong)
{
  EXPECT_EQ(UTF8ToCodePoints(ZaZ), (std::vector<Cardinal>{'z', 'a', 0x17C}));
  // The explicit length is needed to get the zero byte and what follows into the string.
  EXPECT_EQ(UTF8ToCodePoints(std::string("ab\0cd", 5)), (std::vector<Cardinal>{'a', 'b'}));
  // The overlong pair decodes to 0, which ends the walk just as a real zero byte does.
  EXPECT_EQ(UTF8ToCodePoints("a\xC0\x80z"), (std::vector<Cardinal>{'a'}));
  EXPECT_EQ(UTF8ToCodePoints("\xE9t\xE9"), (std::vector<Cardinal>{0xE9, 't', 0xE9}));
  EXPECT_TRUE(UTF8ToCodePoints("").empty());
}

TEST(Unicode, Encoding)
{
  EXPECT_EQ(UnicodeToUTF8(0x110000), "");
  EXPECT_EQ(UnicodeToUTF8(0x1F600), "\xF0\x9F\x98\x80");
  EXPECT_EQ(UnicodeToUTF8(0x7F), "\x7F");
  // 0x7F and 0x7FF are the last values of one and two bytes; 0x80 and 0x800 are the first that
  // need one more.
  EXPECT_EQ(UnicodeToUTF8(0x80), "\xC2\x80");
  EXPECT_EQ(UnicodeToUTF8(0x7FF), "\xDF\xBF");
  EXPECT_EQ(UnicodeToUTF8(0x800), "\xE0\xA0\x80");
  EXPECT_EQ(UnicodeToUTF8(0x10FFFF), "\xF4\x8F\xBF\xBF");
  for (Cardinal C : {0x41u, 0xE9u, 0x17Cu, 0x20ACu, 0xFFFDu, 0x1F600u, 0x10FFFFu}) {
    Integer L;
    EXPECT_EQ(UTF8CharacterToUnicode(UnicodeToUTF8(C).c_str(), L), C);
  }
  EXPECT_EQ(CharToReadable(9), "#9");
  EXPECT_EQ(CharToReadable('x'), "x");
  // The ampersand is escaped too, or it could be taken for the start of an entity in the result.
  EXPECT_EQ(EscapeNonAscii("\x61\x26\xC3\xA9"), "a&amp;&#xE9;");
  EXPECT_EQ(EscapeNonAscii("\n\xF0\x9F\x98\x80"), "&#xA;&#x1F600;");
}

TEST(Unicode, CharSetKeepsFirstPosition)
{
  TUnicodeCharSet S;
  // The cast selects the overload for a single code point. Adding "b" again changes neither the
  // count nor its first place.
  S.Add(Cardinal('b'));
  S.Add("ab\xC5\xBC");
  S.Add(Cardinal('b'));
  EXPECT_EQ(S.Count(), 3);
  EXPECT_EQ(S[0], Cardinal('b'));
  EXPECT_EQ(S[1], Cardinal('a'));
  EXPECT_EQ(S[2], 0x17Cu);
  EXPECT_EQ(S.ToString(), "ba\xC5\xBC");
}
