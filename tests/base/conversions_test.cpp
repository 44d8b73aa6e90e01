/*
 * Pins the exact results of the number, set and Unicode text conversions by comparing literal
 * inputs with literal outputs. Larger groups put their cases in a local table and loop over it,
 * and error texts are checked through MessageOf with the expected exception type. The tests share
 * no variables; the one process-wide state they touch is the C locale, which the last test changes
 * and then sets back to "C".
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>

#include "engine/base/conversions.h"
#include "engine/base/exceptions.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::MessageOf;

TEST(Conversions, PaddingAndDigits)
{
  EXPECT_EQ(PadLeft("ab", 5, '.'), "...ab");
  // The width is a minimum, so a longer text comes back whole; a negative width likewise adds
  // nothing.
  EXPECT_EQ(PadLeft("abcdef", 3, '.'), "abcdef");
  EXPECT_EQ(PadLeft("ab", -1, '.'), "ab");
  EXPECT_EQ(ZeroPadLeft("7", 3), "007");
  EXPECT_EQ(DigitChar(7), '7');
  EXPECT_EQ(DigitValue('7'), 7);
  EXPECT_EQ(IntToStrZeroPad(7, 3), "007");
  // The sign is not counted in the width: 7 is padded to 007 and the minus goes in front, giving
  // four characters.
  EXPECT_EQ(IntToStrZeroPad(-7, 3), "-007");
  EXPECT_EQ(IntToStrZeroPad(12345, 3), "12345");
  // The magnitude 2147483648 does not fit in a 32-bit signed Integer, so this value catches code
  // that simply negates its argument.
  EXPECT_EQ(IntToStrZeroPad(std::numeric_limits<Integer>::min(), 0), "-2147483648");
}

TEST(Conversions, IntToStrInBase)
{
  const Int64 MinInt64 = std::numeric_limits<Int64>::min();
  // Got is computed while the array is initialised, so the loop below merely compares strings. The
  // optional third argument counts digits without the sign: -42 in base 10 with 5 gives -00042.
  // MinInt64 is here because its magnitude has no positive Int64 counterpart.
  struct TCase {
    std::string Got, Expected;
  } Cases[] = {
      {IntToStrInBase(QWord(255), 16), "FF"},
      {IntToStrInBase(QWord(0), 16), "0"},
      {IntToStrInBase(QWord(255), 16, 4), "00FF"},
      {IntToStrInBase(Int64(-255), 16, 4), "-00FF"},
      {IntToStrInBase(Int64(-255), 16), "-FF"},
      {IntToStrInBase(Int64(35), 36), "Z"},
      {IntToStrInBase(Int64(36), 36), "10"},
      {IntToStrInBase(Int64(5), 2), "101"},
      {IntToStrInBase(MinInt64, 16), "-8000000000000000"},
      {IntToStrInBase(MinInt64, 10), "-9223372036854775808"},
      {IntToStrInBase(std::numeric_limits<QWord>::max(), 10), "18446744073709551615"},
      {IntToStrInBase(std::int16_t(-32768), 10), "-32768"},
      {IntToStrInBase(Int64(-42), 10, 5), "-00042"},
      {IntToStrInBase(std::numeric_limits<QWord>::max(), 2), std::string(64, '1')},
      // Plain int and unsigned arguments go to the matching 64-bit form.
      {IntToStrInBase(-10, 10), "-10"},
      {IntToStrInBase(10u, 8), "12"},
      {IntToHexText(Int64(-1), 4), "-0001"},
      {IntToHexText(QWord(0xABCDEF), 8), "00ABCDEF"},
      {IntToHexText(255, 1), "FF"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(C.Got, C.Expected);
}

TEST(Conversions, IntToStrInBaseRejectsBadBases)
{
  // The legal range is 2 to 36, so 1 and 37 are the nearest misses on either side.
  for (Integer Base : {-1, 0, 1, 37, 100}) {
    EXPECT_THROW(IntToStrInBase(QWord(10), Base), EArgumentOutOfRangeException) << Base;
    EXPECT_THROW(IntToStrInBase(Int64(10), Base), EArgumentOutOfRangeException) << Base;
    EXPECT_THROW(IntToStrInBase(Int64(-10), Base, 3), EArgumentOutOfRangeException) << Base;
    // Zero needs its own check: a shortcut that returns "0" before looking at the base would pass
    // the other lines.
    EXPECT_THROW(IntToStrInBase(QWord(0), Base, 3), EArgumentOutOfRangeException) << Base;
  }
  EXPECT_EQ(MessageOf<EArgumentOutOfRangeException>([] { IntToStrInBase(QWord(1), 1); }),
            "IntToStrInBase: base 1 is outside 2 .. 36");
}

TEST(Conversions, PointerToStr)
{
  // Null is written as a number too, padded to the 16 hex digits of a 64-bit pointer.
  EXPECT_EQ(PointerToStr(nullptr), "0x0000000000000000");
  EXPECT_EQ(PointerToStr(reinterpret_cast<const void *>(std::uintptr_t(0xBEEF))), "0x000000000000BEEF");
}

TEST(Conversions, IntToBinaryText)
{
  // After the value come the minimum digit count and the characters for zero, one and minus.
  EXPECT_EQ(IntToBinaryText(5, 4, '0', '1', '-'), "0101");
  EXPECT_EQ(IntToBinaryText(-5, 4, '0', '1', '-'), "-0101");
  EXPECT_EQ(IntToBinaryText(0, 4, '0', '1', '-'), "0000");
  EXPECT_EQ(IntToBinaryText(0, 0, '.', 'X', '~'), ".");
  EXPECT_EQ(IntToBinaryText(6, 0, '.', 'X', '~'), "XX.");
  EXPECT_EQ(IntToBinaryText(std::numeric_limits<Int64>::max(), 0, '0', '1', '-'), std::string(63, '1'));
  // Bit 63 of the magnitude is not written.
  EXPECT_EQ(IntToBinaryText(std::numeric_limits<Int64>::min(), 0, '0', '1', '-'), "-0");
}

TEST(Conversions, IntToStrGrouped)
{
  EXPECT_EQ(IntToStrGrouped(999, ','), "999");
  EXPECT_EQ(IntToStrGrouped(1000, ','), "1,000");
  EXPECT_EQ(IntToStrGrouped(1000000, ","), "1,000,000");
  EXPECT_EQ(IntToStrGrouped(1234567, " "), "1 234 567");
  // Zeros inside a group must survive: 1002003 splits into 1, 002 and 003.
  EXPECT_EQ(IntToStrGrouped(1002003, "'"), "1'002'003");
  // Negative numbers come back without separators, unlike the same positive value above.
  EXPECT_EQ(IntToStrGrouped(-1234567, ','), "-1234567");
  EXPECT_EQ(IntToStrGrouped(std::numeric_limits<Int64>::max(), ','), "9,223,372,036,854,775,807");
}

TEST(Conversions, SizeToText)
{
  // The unit is chosen before rounding: 1048575 / 1024 is 1023.999, which rounds to 1024.00 but
  // stays in KB. A negative size is written as a bare number. The Int64(5) cast keeps the product
  // 5368709120 from overflowing int.
  struct TCase {
    Int64 Size;
    std::string Expected;
  } Cases[] = {
      {-1, "-1"},           {0, "0 bytes"},          {1023, "1023 bytes"},
      {1024, "1.00 KB"},    {1536, "1.50 KB"},       {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"}, {1073741824, "1.00 GB"}, {Int64(5) * 1073741824 / 2, "2.50 GB"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(SizeToText(C.Size), C.Expected) << C.Size;
}

TEST(Conversions, Str2ToInt)
{
  EXPECT_EQ(Str2ToInt("101"), 5);
  EXPECT_EQ(Str2ToInt("-101"), -5);
  EXPECT_EQ(Str2ToInt("0"), 0);
  // Only the low 32 bits are kept.
  EXPECT_EQ(Str2ToInt("1" + std::string(32, '0') + "11"), 3);
  // A one and 31 zeros set just bit 31, the sign bit of Integer, so the result is its lowest value
  // and not an error.
  EXPECT_EQ(Str2ToInt("1" + std::string(31, '0')), std::numeric_limits<Integer>::min());
  EXPECT_EQ(MessageOf<EConvertError>([] { Str2ToInt(""); }), "Invalid Str2ToInt argument: empty string");
  EXPECT_EQ(MessageOf<EConvertError>([] { Str2ToInt("-"); }),
            "Invalid Str2ToInt argument: cannot convert single dash '-' to integer.");
  EXPECT_EQ(MessageOf<EConvertError>([] { Str2ToInt("12"); }),
            "Invalid Str2ToInt argument, contains invalid chars: 12");
  EXPECT_EQ(MessageOf<EConvertError>([] { Str2ToInt("-1+"); }),
            "Invalid Str2ToInt argument, contains invalid chars: -1+");
}

TEST(Conversions, StrHexToInt)
{
  EXPECT_EQ(StrHexToInt("+1f"), 31);
  EXPECT_EQ(StrHexToInt("-1F"), -31);
  EXPECT_EQ(StrHexToInt("aBcDeF"), 0xABCDEF);
  EXPECT_EQ(StrHexToInt("00"), 0);
  // Sixteen digits fill all 64 bits and are read as two's complement, so all ones mean -1.
  EXPECT_EQ(StrHexToInt("FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrHexToInt("8000000000000000"), std::numeric_limits<Int64>::min());
  // Negating 2^63 modulo 2^64 gives the same bits again, so the minus changes nothing here.
  EXPECT_EQ(StrHexToInt("-8000000000000000"), std::numeric_limits<Int64>::min());
  for (const char *NoDigits : {"", "-", "+"})
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrHexToInt(NoDigits); }),
              "StrHexToInt found unexpected end of string: no digits")
        << NoDigits;
  EXPECT_EQ(MessageOf<EConvertError>([] { StrHexToInt("1g"); }),
            "Character \"g\" is not a hexadecimal digit");
  // No prefix is recognised: the leading 0 passes as a digit and the x is reported.
  EXPECT_EQ(MessageOf<EConvertError>([] { StrHexToInt("0x10"); }),
            "Character \"x\" is not a hexadecimal digit");
  EXPECT_EQ(MessageOf<EConvertError>([] { StrHexToInt("--1"); }),
            "Character \"-\" is not a hexadecimal digit");
}

TEST(Conversions, StrToFloatOrDefault)
{
  // Exact comparison works because 1.5, 250, 3 and 7 have exact binary forms.
  EXPECT_EQ(StrToFloatOrDefault("1.5", 7), 1.5L);
  EXPECT_EQ(StrToFloatOrDefault("-2.5e2", 7), -250.0L);
  EXPECT_EQ(StrToFloatOrDefault("+3", 7), 3.0L);
  // None of these texts spells 7, so getting 7 shows that the default was used. "1.5x" must not
  // count as 1.5, and "+-1" must not pass once its plus is skipped.
  for (const char *Bad : {"", "abc", "1,5", "1.5x", "+", "--1", "+-1"})
    EXPECT_EQ(StrToFloatOrDefault(Bad, 7), 7.0L) << Bad;
}

TEST(Conversions, SetsAsText)
{
  EXPECT_EQ(CharSetToStr(TSetOfChars{'\n', 'a'}), "[#10,a]");
  EXPECT_EQ(CharSetToStr(TSetOfChars{}), "[]");
  // Elements come out in order of unsigned character code, not as listed. Read as a signed char,
  // 0xFF would be -1 and come before a.
  EXPECT_EQ(CharSetToStr(TSetOfChars{'\xFF', 'b', 'a'}), "[a,b,#255]");

  // A set of 10 .. 20 holding 10, 12 and 20: bits 0, 2 and 10.
  const Byte Storage[2] = {0b0000'0101, 0b0000'0100};
  // Bit i stands for the low bound plus i, with the lowest bit of each byte first: 20 - 10 = 10 is
  // bit 2 of byte 1.
  EXPECT_EQ(ByteSetToStr(Storage, 10, 20), "[10,12,20]");
  const Byte Empty[1] = {0};
  EXPECT_EQ(ByteSetToStr(Empty, 0, 7), "[]");
}

TEST(Conversions, CharPointerOrNil)
{
  EXPECT_EQ(CharPointerOrNil(std::string()), nullptr);
  const std::string S = "abc";
  // Both sides are pointers, so addresses are compared: the result must be the string's own
  // buffer, not a copy. An empty string gives null instead.
  EXPECT_EQ(CharPointerOrNil(S), S.c_str());
}

TEST(Conversions, Utf8AndUtf16)
{
  // Each row is checked in both directions. The rows cover sequences of one to four bytes, the
  // longest becoming a surrogate pair, and the last passes an explicit length because a plain
  // literal would end at its zero byte.
  struct TCase {
    std::string Utf8;
    std::u16string Utf16;
  } Cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"za\xC5\xBC", u"za\u017C"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const TCase &C : Cases) {
    EXPECT_EQ(Utf8ToUnicode(C.Utf8), C.Utf16) << C.Utf8;
    EXPECT_EQ(UnicodeToUtf8(C.Utf16), C.Utf8) << C.Utf8;
  }
}

TEST(Conversions, InvalidUtf8AndUtf16BecomeReplacementCharacters)
{
  // Each rejected byte gives one U+FFFD and decoding resumes at the next byte, so the b and x
  // after bad bytes survive. The first literal is split because \xFFb would be read as one longer
  // hex escape.
  struct TCase {
    std::string Utf8;
    std::u16string Utf16;
  } Cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xC5", u"\uFFFD"},                               // lead byte at the end
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
      {"\x80x", u"\uFFFDx"},                             // stray continuation
  };
  for (std::size_t i = 0; i < std::size(Cases); ++i)
    EXPECT_EQ(Utf8ToUnicode(Cases[i].Utf8), Cases[i].Utf16) << "case " << i;

  // A high surrogate with no low one after it becomes U+FFFD, which is EF BF BD in UTF-8; a low
  // surrogate on its own does too.
  EXPECT_EQ(UnicodeToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD"
                                                                         "b");
  EXPECT_EQ(UnicodeToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(Conversions, IgnoreCommaLocale)
{
  // German uses a decimal comma, so locale-dependent formatting would give "1,50 KB". FAIL leaves
  // the test at once, since under the old locale the checks below would prove nothing.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    FAIL() << "de_DE.UTF-8 locale not available (scripts/setup-locales.sh)";
  EXPECT_EQ(SizeToText(1536), "1.50 KB");
  // 1234 / 1024 is 1.2051, which rounds to 1.21.
  EXPECT_EQ(SizeToText(1234), "1.21 KB");
  EXPECT_EQ(StrToFloatOrDefault("1.5", 7), 1.5L);
  EXPECT_EQ(StrToFloatOrDefault("1,5", 7), 7.0L);
  EXPECT_EQ(IntToStrGrouped(1234567, ','), "1,234,567");
  EXPECT_EQ(IntToStrZeroPad(1234, 6), "001234");
  // EXPECT checks do not leave the function, so a failed one still reaches this reset; without it
  // later tests in the process would run under the German locale.
  std::setlocale(LC_ALL, "C");
}
