/*
 * Parses marked-up and plain text into lines of runs, wraps and measures them, and checks what
 * they print. Most tests use a fixed-width font that records the string, colour and position of
 * each print, so expected values are simple sums of character widths. Bold and size commands act
 * on a font family while a pass runs, and several tests check that the family is as before
 * afterwards. The last test draws real glyphs and compares the two ways of printing by pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/fonts.h"
#include "engine/fonts/rich_text.h"
#include "fonts/font_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* The runs of every line: strings as they are, commands as "<b>", "</b>", ... */
std::vector<std::vector<std::string>> Runs(TRichText &T)
{
  // Indexed by the run's Kind, so the order must follow that enumeration. A new kind needs its
  // name at the matching place.
  static const char *Names[] = {"<b>",    "</b>",    "<i>",     "</i>",    "<color>",
                                "<size>", "</font>", "<small>", "</small>"};
  std::vector<std::vector<std::string>> Result;
  for (Integer I = 0; I < T.Count(); ++I) {
    // A line without runs stays an empty list, which is not equal to a line holding one empty
    // string; the parsing table relies on that difference.
    Result.emplace_back();
    for (const TTextProperty &R : T.Line(I).Runs)
      Result.back().push_back(R.IsCommand ? Names[R.Kind] : R.S);
  }
  return Result;
}

using TR = std::vector<std::vector<std::string>>;

} // namespace

TEST(RichText, ParsingTable)
{
  TFixedWidthFont F;
  // Unknown tags and entities stay in the text as written. A paragraph tag breaks the line twice,
  // hence the empty line in "x<p>y". A colour of four digits is refused and its opening tag stays
  // text, yet the closing tag still becomes a command.
  struct {
    std::string Html;
    TR Expected;
  } Cases[] = {
      {"a<b>b</b>c", {{"a", "<b>", "b", "</b>", "c"}}},
      {"A<B>b</B>", {{"A", "<b>", "b", "</b>"}}},
      {"x<p>y", {{"x"}, {}, {"y"}}},
      {"x<br/>y", {{"x"}, {"y"}}},
      {"x<br>y<br />z", {{"x"}, {"y"}, {"z"}}},
      {"a &lt; b", {{"a ", "<", " b"}}},
      {"a & b", {{"a & b"}}},
      {"a &nbsp; b", {{"a &nbsp; b"}}},
      {"<!-- hidden -->shown", {{"", "shown"}}},
      {"<!-- open", {{"<!-- open"}}},
      {"<!doctype>", {{"<!doctype>"}}},
      {"<u>x</u>", {{"<u>x</u>"}}},
      {"<font color=\"#ff00\">x</font>", {{"<font color=\"#ff00\">x", "</font>"}}},
      {"<font size=\"big\">x", {{"<font size=\"big\">x"}}},
      {"<small>s</small>", {{"<small>", "s", "</small>"}}},
      {"end</p>", {{"end", ""}}},
  };
  for (const auto &C : Cases) {
    TRichText T(&F, C.Html, true);
    EXPECT_EQ(Runs(T), C.Expected) << C.Html;
  }
  // With markup off the tag is ordinary text, and only the newline splits the line.
  TRichText Plain(&F, "a<b>b\nc", false);
  EXPECT_EQ(Runs(Plain), (TR{{"a<b>b"}, {"c"}}));
}

TEST(RichText, ColoursAndSizes)
{
  TFixedWidthFont F(10, 20, 15);
  TRichText Red(&F, "<FONT COLOR=\"#FF0000\">red</FONT> <font color=\"#ff000080\">half</font>", true);
  Red.Print(0, 0, TVector4(0, 0, 0, 1), 0, hpLeft, -1);
  // Three prints: "red", the single space between the tags, and "half". The space shows that the
  // closing tag brings the base colour back.
  ASSERT_EQ(F.Printed.size(), 3u);
  EXPECT_TRUE(TVector4::PerfectlyEquals(F.Printed[0].Color, TVector4(1, 0, 0, 1)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(F.Printed[1].Color, TVector4(0, 0, 0, 1)));
  // Eight digits carry the opacity in the last two: 80 hexadecimal is 128, so 128 / 255. Six
  // digits give full opacity.
  EXPECT_FLOAT_EQ(F.Printed[2].Color.W, 128 / 255.0f);

  // The base is 20 and stands for size 3; a step down multiplies by 0.825 and a step up divides by
  // it. Size 1 is two steps down, 20 * 0.825 * 0.825 = 13.6125. Size 9 counts as 7, four steps up,
  // about 43.17.
  struct {
    std::string Html;
    Single Size;
  } Sizes[] = {{"<font size=\"5\">x", 29.38476f}, {"<font size=\"-1\">x", 16.5f},
               {"<font size=\"150%\">x", 30},     {"<font size=\"9\">x", 43.17607f},
               {"<font size=\"1\">x", 13.6125f},  {"<small>x", 16.5f},
               {"<small><small>x", 13.6125f}};
  for (const auto &C : Sizes) {
    TZelmarFontFamily Family(nullptr);
    Family.SetRegular(&F);
    TRichText T(&Family, C.Html, true);
    F.Printed.clear();
    Single Seen = 0;
    // The size while printing: the width of "x" over the character width, times the base height.
    T.Print(0, 0, TVector4(1, 1, 1, 1), 0, hpLeft, -1);
    Seen = Family.Size();
    EXPECT_EQ(Seen, 0) << "the family's size is restored after the pass: " << C.Html;
    // An "x" at size 16.5 is 8.25 wide, and 8.25 / 10 * 20 gives 16.5 again.
    EXPECT_NEAR(T.Width() / 10 * 20, C.Size, 0.01) << C.Html;
  }
}

TEST(RichText, MismatchedClosingTagsWarn)
{
  TFixedWidthFont F;
  test::TLogCapture W;
  // Nothing is open when the first two closing tags come. The third has no partner either, since
  // the bad colour left its opening tag as text.
  TRichText T(&F, "</b>x</i><font color=\"#ff00\">y</font>", true);
  T.Print(0, 0, TVector4(1, 1, 1, 1), 0, hpLeft, -1);
  EXPECT_EQ(W.CountWarnings("HTML: Mismatched </b>"), 1);
  EXPECT_EQ(W.CountWarnings("HTML: Mismatched </i>"), 1);
  EXPECT_EQ(W.CountWarnings("HTML: Mismatched </font> or </small>"), 1);
}

TEST(RichText, BoldSwitchesTheFamilyMember)
{
  TFixedWidthFont Regular(10), Bold(20);
  TZelmarFontFamily Family(nullptr);
  Family.SetRegular(&Regular);
  Family.SetBold(&Bold);
  TRichText T(&Family, "a<b>b</b>c", true);
  // The bold "b" is measured with the bold member: 10 + 20 + 10 = 40. In the same way "c" starts
  // at 10 + 20 = 30.
  EXPECT_EQ(T.Width(), 40);
  T.Print(0, 0, TVector4(1, 1, 1, 1), 0, hpLeft, -1);
  ASSERT_EQ(Regular.Printed.size(), 2u);
  ASSERT_EQ(Bold.Printed.size(), 1u);
  EXPECT_EQ(Bold.Printed[0].S, "b");
  EXPECT_EQ(Bold.Printed[0].X, 10);
  EXPECT_EQ(Regular.Printed[1].X, 30);
  EXPECT_FALSE(Family.IsBold());
}

TEST(RichText, WrapAndAlignedPrinting)
{
  TFixedWidthFont F;
  TRichText T(&F, "aaa bbb ccc", false);
  EXPECT_EQ(T.Width(), 110);
  // "bbb ccc" is exactly 70 wide and is not split, so the limit itself still fits. The space at
  // the break belongs to neither line.
  T.Wrap(70);
  EXPECT_EQ(Runs(T), (TR{{"aaa"}, {"bbb ccc"}}));
  // Wrapping forgets the old widths: right alignment uses the new ones.
  EXPECT_EQ(T.Width(), 70);
  T.Print(100, 0, TVector4(1, 1, 1, 1), 0, hpRight, -1);
  ASSERT_EQ(F.Printed.size(), 2u);
  // The right edge is at 100, so the lines start at 100 - 30 = 70 and 100 - 70 = 30.
  EXPECT_EQ(F.Printed[0].X, 70);
  EXPECT_EQ(F.Printed[1].X, 30);

  TRichText Styled(&F, "aa <b>bb cc</b> dd", true);
  Styled.Wrap(60);
  // No command is added at the break: bold stays open across it and is closed in the second line.
  // The space after "aa" is kept because the line does not break there.
  EXPECT_EQ(Runs(Styled), (TR{{"aa ", "<b>", "bb"}, {"cc", "</b>", " dd"}}));
  TRichText Long(&F, "abcdefgh", false);
  // The limit is narrower than a character, so each line takes one character and the wrapping
  // still ends.
  Long.Wrap(1);
  EXPECT_EQ(Long.Count(), 8);
}

TEST(RichText, DisplayCharsBudget)
{
  TFixedWidthFont F;
  TRichText T(&F, "abc\ndef", false);
  EXPECT_EQ(T.DisplayChars(), 6);
  // The budget runs on across lines: "abc" uses 3 of the 4 characters and leaves one for "d". The
  // newline does not count, and -1 in the other tests prints everything.
  T.Print(0, 0, TVector4(1, 1, 1, 1), 0, hpLeft, 4);
  ASSERT_EQ(F.Printed.size(), 2u);
  EXPECT_EQ(F.Printed[0].S, "abc");
  EXPECT_EQ(F.Printed[1].S, "d");
  TTextLine L;
  // The width of a line never measured is an error, not a 0 that could pass for a real width.
  EXPECT_THROW(L.KnownWidth(), Exception);
}

TEST(RichText, UnclosedSizeDoesNotResizeTheFamily)
{
  TFixedWidthFont F(10, 20, 15);
  TZelmarFontFamily Family(nullptr);
  Family.SetRegular(&F);
  Family.SetSize(20);
  {
    // Neither tag is closed, so no closing command undoes the size; the passes themselves have to
    // restore the family's 20.
    TRichText T(&Family, "<font size=\"7\">huge <small>and small", true);
    T.Print(0, 0, TVector4(1, 1, 1, 1), 0, hpLeft, -1);
    T.Wrap(50);
  }
  EXPECT_EQ(Family.Size(), 20);
  EXPECT_EQ(Family.TextWidth("ab"), 20);
}

TEST(RichText, HtmlPrintingIntoAnImage)
{
  // The whole chain into a CPU image: a family lends its target image to the member.
  TZelmarFont Font(nullptr);
  Font.Load(&Font_DefaultUi(), false, true);
  TGrayscaleImage Plain(200, 40), Html(200, 40);
  Plain.Clear(Byte(0));
  Html.Clear(Byte(0));
  Font.SetTargetImage(&Plain);
  Font.Print(2, 10, TVector4(1, 1, 1, 1), "a < b & c");
  Font.SetTargetImage(&Html);
  // The same visible characters as in the plain print. This font is no family and has no bold
  // member to switch to, so the images must be equal to the last pixel.
  const std::vector<std::string> Lines{"a &lt; <b>b</b> &amp; c"};
  Font.PrintStrings(2, 10, TVector4(1, 1, 1, 1), Lines, true);
  // The images are declared after the font and die first, so the font must let go of them.
  Font.SetTargetImage(nullptr);
  EXPECT_EQ(MaxDifference(Plain, Html), 0);
}
