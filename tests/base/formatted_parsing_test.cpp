/*
 * Covers two opposite jobs: reading typed values out of text under a format, and filling patterns
 * in text with names or counters. The parser walks data and format together and stores a value as
 * soon as its directive has been read, so targets filled before an error keep their new values.
 * TryParseFormatted returns how many targets were filled, while ParseFormatted raises if the data
 * ends too soon. The replacement functions return new text and can report how many patterns they
 * replaced.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "engine/base/formatted_parsing.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::MessageOf;

TEST(ParseFormatted, ReadsValues)
{
  Integer I = 0;
  Extended F = 0;
  std::string S;
  // The two flags are ignore-case and relaxed, in that order. Without relaxed, one blank in the
  // format stands for exactly one in the data.
  EXPECT_EQ(TryParseFormatted("12 3.5 abc", "%d %f %s", {I, F, S}, false, false), 3);
  EXPECT_EQ(I, 12);
  EXPECT_EQ(F, 3.5L);
  EXPECT_EQ(S, "abc");

  // In relaxed mode a blank in the format takes a whole run of blanks or tabs, and blanks around
  // the data are skipped as well.
  EXPECT_EQ(TryParseFormatted("  -7\t\t2.5e1  word  ", "%d %f %s", {I, F, S}, false, true), 3);
  EXPECT_EQ(I, -7);
  EXPECT_EQ(F, 25.0L);
  EXPECT_EQ(S, "word");

  Single Sg = 0;
  Double Db = 0;
  Extended Ex = 0;
  Integer In = 0;
  Cardinal Ca = 0;
  // The named directives state the exact type of the variable they write. Reading -1 into a
  // Cardinal wraps to 0xFFFFFFFF instead of raising.
  ParseFormatted("v=0.5,0.25,-1.5;7;-1", "v=%.single.,%.double.,%.extended.;%.integer.;%.cardinal.",
                 {Sg, Db, Ex, In, Ca}, false, false);
  EXPECT_EQ(Sg, 0.5f);
  EXPECT_EQ(Db, 0.25);
  EXPECT_EQ(Ex, -1.5L);
  EXPECT_EQ(In, 7);
  EXPECT_EQ(Ca, 0xFFFFFFFFu);

  // Literal text, with and without case, and a literal percent.
  EXPECT_EQ(TryParseFormatted("WIDTH=5 100%", "width=%d 100%%", {I}, true, false), 1);
  EXPECT_EQ(I, 5);
  EXPECT_EQ(MessageOf<EDeformatError>([&] { TryParseFormatted("WIDTH=5", "width=%d", {I}, false, false); }),
            "data (WIDTH=5) and format (width=%d) don't match");
}

TEST(ParseFormatted, DataEndingEarly)
{
  Integer I = 0;
  std::string S = "unchanged";
  // The data ends before the format's space.
  EXPECT_EQ(TryParseFormatted("12", "%d %s", {I, S}, false, false), 1);
  EXPECT_EQ(S, "unchanged");
  EXPECT_EQ(MessageOf<EDeformatError>([&] {
              ParseFormatted("12", "%d %s", {I, S}, false, false);
            }),
            "Unexpected end of Data (12) - format (%d %s) not fully evaluated");

  // A %s met at the end of the data receives the empty string.
  for (bool Relaxed : {false, true}) {
    // The marker is set again on each pass, since the first pass leaves the string empty and would
    // hide a missing write in the second.
    S = "unchanged";
    EXPECT_EQ(TryParseFormatted("12 ", "%d %s", {I, S}, false, Relaxed), 2) << Relaxed;
    EXPECT_EQ(S, "") << Relaxed;
  }
  // Unlike %s, a %d at the end of the data stores nothing and does not count.
  EXPECT_EQ(TryParseFormatted("", "%d", {I}, false, false), 0);
}

TEST(ParseFormatted, Errors)
{
  Integer I = 0;
  Extended F = 0;
  std::string S;
  // Formats that start with %f get a float target first.
  struct TCase {
    // Positions in the messages count from 1: in "12  3.5" the strict format uses up the first
    // blank and fails on the second, at position 4. Relaxed mode still needs at least one blank,
    // so "12x3.5" fails there too.
    std::string Data, Format;
    bool Relaxed;
    std::string Message;
  } Cases[] = {
      {"abc", "%d", false, "integer not found in data 'abc' on position 1"},
      {"xy", "x%f", false, "float not found in data 'xy' on position 2"},
      {"12x", "%d", false, "data '12x' too long - unexpected end of format '%d'"},
      {"12  3.5", "%d %f", false, "float not found in data '12  3.5' on position 4"},
      {"12x3.5", "%d %f", true, "Whitespace not found in data \"12x3.5\" as requested by format \"%d %f\""},
      {"1", "%", false, "Unexpected end of format : \"%\""},
      {"", "%", false, "Unexpected end of format : \"%\""},
      {"1", "%.int.", false, "Incorrect type specifier \"int\""},
      {"1", "%.integer", false, "type specifier incorrect in  format '%.integer'"},
      {"1", "%x", false, "incorrect format specifier after \"%\" sign : '%x'"},
      {"+", "%d", false, "convert error - \"+\" is an invalid integer"},
      {"99999999999", "%d", false, "convert error - \"99999999999\" is an invalid integer"},
      {"1e", "%f", false, "convert error - \"1e\" is an invalid float"},
      {"1.2.3", "%f", false, "convert error - \"1.2.3\" is an invalid float"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(MessageOf<EDeformatError>([&] {
                // find gives npos, the largest value, when nothing is found. A format with only %f
                // therefore takes the first branch, and one with neither directive takes the
                // second. Starting with the wrong target type would raise the type error instead
                // of the expected message.
                if (C.Format.find("%f") < C.Format.find("%d"))
                  TryParseFormatted(C.Data, C.Format, {F, S}, false, C.Relaxed);
                else
                  TryParseFormatted(C.Data, C.Format, {I, F, S}, false, C.Relaxed);
              }),
              C.Message)
        << C.Data << " / " << C.Format;

  // Targets filled before the error keep their values.
  I = 0;
  // Nothing is rolled back: the 5 is stored before the x is met, so callers must not assume
  // unchanged targets after an exception.
  EXPECT_THROW(TryParseFormatted("5 x", "%d %f", {I, F}, false, false), EDeformatError);
  EXPECT_EQ(I, 5);
}

TEST(ParseFormatted, NeverWritesPastOrBesideItsTargets)
{
  // J is never passed as a target; it serves as a marker that must still be 99 at the end.
  Integer I = 0, J = 99;
  Extended F = 0;
  std::string S;
  // More value directives than targets: raises at the directive, before reading.
  EXPECT_EQ(MessageOf<EDeformatError>([&] { TryParseFormatted("1 2", "%d %d", {I}, false, false); }),
            "format (%d %d) has more value directives than the 1 targets given");
  // The first directive has a target and stores 1. Only the second one, which has none, raises.
  EXPECT_EQ(I, 1);
  EXPECT_EQ(MessageOf<EDeformatError>([&] { TryParseFormatted("1", "%d", {}, false, false); }),
            "format (%d) has more value directives than the 0 targets given");
  // Also for the empty string given to a %s at the end of the data.
  EXPECT_THROW(TryParseFormatted("1", "%d%s", {I}, false, false), EDeformatError);

  // A directive meeting a target of another type raises and leaves it alone.
  EXPECT_EQ(MessageOf<EDeformatError>([&] { TryParseFormatted("1.5", "%f", {I}, false, false); }),
            "target 1 of format (%f) has type integer, but its directive writes extended");
  EXPECT_EQ(I, 1);
  EXPECT_THROW(TryParseFormatted("x", "%s", {F}, false, false), EDeformatError);
  EXPECT_THROW(TryParseFormatted("3", "%d", {S}, false, false), EDeformatError);
  Double D = 0;
  // A plain %f writes an Extended, which is larger than a Double on platforms with 80-bit values,
  // so a Double needs the directive that names its type.
  EXPECT_THROW(TryParseFormatted("3", "%f", {D}, false, false), EDeformatError);
  EXPECT_EQ(TryParseFormatted("3", "%.double.", {D}, false, false), 1);
  EXPECT_EQ(D, 3.0);
  EXPECT_EQ(J, 99);
}

TEST(ParseFormatted, SingleOverflowBecomesInfinity)
{
  Single Sg = 0;
  // 1e300 lies far above the largest Single, about 3.4e38, and becomes infinity without an
  // exception.
  ParseFormatted("1e300", "%.single.", {Sg}, false, false);
  EXPECT_TRUE(std::isinf(Sg));
}

TEST(ParseFormatted, IgnoresCommaLocale)
{
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    FAIL() << "de_DE.UTF-8 locale not available (scripts/setup-locales.sh)";
  Extended F = 0;
  Double D = 0;
  ParseFormatted("3.25 -0.5", "%f %.double.", {F, D}, false, false);
  EXPECT_EQ(F, 3.25L);
  EXPECT_EQ(D, -0.5);
  // The comma must be refused even while the active locale uses it as the decimal sign.
  EXPECT_THROW(ParseFormatted("3,25", "%f", {F}, false, false), EDeformatError);
  std::setlocale(LC_ALL, "C");
}

TEST(ReplacePercentPatterns, Replaces)
{
  // The table holds both n and N so that the order of entries becomes visible once case is
  // ignored.
  const TPercentReplacement Table[] = {{'n', "Name"}, {'x', "ext"}, {'N', "Upper"}};
  Integer Done = -1;
  // Done is 2, for %n and %x. The doubled percent sign shrinks to one without being counted, and
  // the unknown %q stays as it is because the flag after Done is false.
  EXPECT_EQ(ReplacePercentPatterns("%n.%x 100%% %q", Table, Done, false, '%', false), "Name.ext 100% %q");
  EXPECT_EQ(Done, 2);
  // The first entry in table order wins when case is ignored.
  EXPECT_EQ(ReplacePercentPatterns("%N", Table, Done, false, '%', true), "Name");
  EXPECT_EQ(ReplacePercentPatterns("%N", Table, Done, false, '%', false), "Upper");
  // With "$" as the marker, "%n" is ordinary text.
  EXPECT_EQ(ReplacePercentPatterns("$n $$ %n", Table, Done, false, '$', false), "Name $ %n");
  EXPECT_EQ(Done, 1);
  EXPECT_EQ(ReplacePercentPatterns("end%", Table, Done, false, '%', false), "end%");
  EXPECT_EQ(ReplacePercentPatterns("", Table, false, '%', false), "");

  // With the flag set to true, an unknown letter or a marker at the end raises instead of being
  // copied.
  EXPECT_EQ(MessageOf<EUnknownPercentFormat>([&] { ReplacePercentPatterns("a%q", Table, true, '%', false); }),
            "Unknown format pattern in format \"a%q\", wrong sequence is : %q");
  EXPECT_EQ(MessageOf<EUnknownPercentFormat>([&] { ReplacePercentPatterns("a%", Table, true, '%', false); }),
            "Unknown format pattern in format \"a%\", wrong sequence is : % at the end of the format string");
}

TEST(CounterPattern, Formats)
{
  // The number in brackets is the minimum number of digits, and a minus sign comes on top: -3 with
  // width 2 gives "-03". Brackets without digits are plain text. After a failed start the scan
  // goes on inside it, so "@counter(@counter(2)" still replaces the inner pattern.
  struct TCase {
    std::string S;
    Integer Counter;
    bool OldSyntax;
    std::string Expected;
    Integer Done;
  } Cases[] = {
      {"image_@counter(4).png", 7, false, "image_0007.png", 1},
      {"@counter(1)-@counter(3)", 42, false, "42-042", 2},
      {"@counter(2)", -3, false, "-03", 1},
      {"@counter(0)", 5, false, "5", 1},
      {"@counter()x@counter(a)", 5, true, "@counter()x@counter(a)", 0},
      {"@counter(@counter(2)", 5, false, "@counter(05", 1},
      {"", 5, true, "", 0},
      {"a%3d", 7, true, "a007", 1},
      {"a%3d", 7, false, "a%3d", 0},
      {"%d-%%-%x-%", 7, true, "7-%-%x-%", 1},
      {"%3x%4", 7, true, "%3x%4", 0},
      // The percent syntax is only a fallback when no @counter pattern was replaced.
      {"@counter(2)%d", 7, true, "07%d", 1},
  };
  for (const TCase &C : Cases) {
    // Starting from -1 shows that the count is written even when nothing was replaced.
    Integer Done = -1;
    EXPECT_EQ(FormatCounterPattern(C.S, C.Counter, C.OldSyntax, Done), C.Expected) << C.S;
    EXPECT_EQ(Done, C.Done) << C.S;
  }
  EXPECT_EQ(FormatCounterPattern("f@counter(3)", 9, false), "f009");
  Integer Done = 0;
  // This function handles the percent syntax directly, without looking for @counter first.
  EXPECT_EQ(FormatCounterPercent("%2d_%d", 5, Done), "05_5");
  EXPECT_EQ(Done, 2);
}

TEST(CounterPattern, WidthFromDataIsCapped)
{
  // Widths beyond the cap are cut down to it, so 33 yields the same text as 32, and a huge number
  // in a file name cannot ask for gigabytes of zeros.
  const std::string Max(MaxCounterPatternWidth, '0');
  EXPECT_EQ(FormatCounterPattern("@counter(2000000000)", 0, false), Max);
  EXPECT_EQ(FormatCounterPattern("@counter(33)", 1, false), Max.substr(1) + "1");
  EXPECT_EQ(FormatCounterPattern("@counter(32)", 1, false), Max.substr(1) + "1");
  EXPECT_EQ(FormatCounterPattern("%2000000000d", 0, true), Max);
  // A digit count beyond 32 bits is a conversion error, not a huge allocation.
  EXPECT_THROW(FormatCounterPattern("@counter(99999999999)", 0, false), EConvertError);
}

TEST(CounterPattern, HasCounterPattern)
{
  EXPECT_TRUE(HasCounterPattern("frame_@counter(2).png", false));
  EXPECT_FALSE(HasCounterPattern("frame_@counter.png", true));
  // Finding the word "@counter" is not enough: without digits in the brackets nothing is replaced,
  // so the answer is false.
  EXPECT_FALSE(HasCounterPattern("frame_@counter().png", true));
  // Only the old syntax: "@counter" does not occur.
  EXPECT_FALSE(HasCounterPattern("frame_%4d.png", true));
  EXPECT_FALSE(HasCounterPattern("frame_%4d.png", false));
  // "@counter" occurs, but only the old syntax makes a replacement.
  EXPECT_TRUE(HasCounterPattern("@counter_%d", true));
  EXPECT_FALSE(HasCounterPattern("@counter_%d", false));
}
