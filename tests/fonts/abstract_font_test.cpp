/*
 * Checks the layout logic of the abstract font with a fake font whose characters all have the same
 * width, so every expected position can be worked out by hand. The fake records each printed piece
 * with its coordinates in Printed and counts width measurements in WidthCalls. Line breaking,
 * cached metrics, saved properties, alignment and HTML escaping are covered in turn.
 */
#include <gtest/gtest.h>

#include "fonts/font_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {
using TLines = std::vector<std::string>;

TLines Broken(TZelmarAbstractFont &Font, const std::string &Text, Single Width)
{
  TLines Result;
  Font.BreakLines(Text, Result, Width);
  return Result;
}
} // namespace

TEST(AbstractFont, BreakLinesTable)
{
  TFixedWidthFont F; // 10 pixels per character
  // Width 50 holds five characters. A line breaks at the last space before the first character
  // that does not fit; that character itself is not considered, so at 70 "aaa bbb ccc" gives "aaa"
  // and "bbb ccc", and at 30 the leftover spaces produce empty lines. Without a space the word is
  // cut, with at least one character per line even when none fits. Widths count characters, not
  // bytes.
  struct {
    std::string Text;
    Single Width;
    TLines Expected;
  } Cases[] = {
      {"aaa bbb", 50, {"aaa", "bbb"}},
      {"aaaaaaa", 50, {"aaaaa", "aa"}},
      {"ab", 5, {"a", "b"}},
      {" abc", 10, {"", "a", "b", "c"}},
      {"aaa bbb ccc", 70, {"aaa", "bbb ccc"}},
      {"aaa bbb ccc", 30, {"aaa", "", "bbb", "", "ccc"}},
      {"aaa\tbbb", 50, {"aaa", "bbb"}},
      {"fits", 40, {"fits"}},
      {"", 10, {}},
      {"one\ntwo three", 60, {"one", "two", "three"}},
      {"\xC5\xBC\xC5\xBC\xC5\xBC", 20, {"\xC5\xBC\xC5\xBC", "\xC5\xBC"}},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(Broken(F, C.Text, C.Width), C.Expected) << C.Text;
  TLines InPlace{"keep this line", "aaaaaaa"};
  F.BreakLines(InPlace, 50, 1);
  EXPECT_EQ(InPlace, (TLines{"keep this line", "aaaaa", "aa"}));
}

TEST(AbstractFont, MetricsAreCachedPerSize)
{
  TFixedWidthFont F(10, 20, 15);
  EXPECT_EQ(F.Height(), 20);
  EXPECT_EQ(F.CapHeight(), 15);
  EXPECT_EQ(F.DescenderHeight(), 0); // y and a have one height here
  F.SetSize(40);
  EXPECT_EQ(F.Height(), 40);
  F.FullHeight = 30; // no notification: the cache holds
  EXPECT_EQ(F.Height(), 40);
  F.FontSizeChanged();
  EXPECT_EQ(F.Height(), 40 * 30 / 30.0f);
  test::TLogCapture W;
  // An empty string gives a descender height of 0 without a warning. Three characters also give 0,
  // but with a warning.
  F.SetMeasureDescenderHeight("");
  EXPECT_EQ(F.DescenderHeight(), 0);
  EXPECT_TRUE(W.Warnings().empty());
  F.SetMeasureDescenderHeight("abc");
  EXPECT_EQ(F.DescenderHeight(), 0);
  EXPECT_EQ(W.CountWarnings("MeasureDescenderHeight must have 0 or 2 Unicode characters, but has 3: \"abc\""),
            1);
}

TEST(AbstractFont, PushPopAndTheGuard)
{
  TFixedWidthFont F;
  try {
    F.PopProperties();
    FAIL();
  } catch (const Exception &E) {
    EXPECT_STREQ(E.what(),
                 "Cannot do TZelmarAbstractFont.PopProperties, stack empty. Every PopProperties should "
                 "match previous PushProperties");
  }
  // Set before the guard saves the properties, so the test can tell restoring the saved value from
  // resetting to a default.
  F.SetOutline(2);
  try {
    // The exception leaves the block before any explicit pop, so only the guard's destructor can
    // restore the properties, and it runs before the handler.
    TFontPropertiesGuard Guard(F);
    F.SetSize(99);
    F.SetOutline(5);
    F.SetOutlineColor(TVector4(1, 0, 0, 1));
    throw std::runtime_error("during printing");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(F.Size(), 20);
  EXPECT_EQ(F.Outline(), 2u);
  EXPECT_TRUE(TVector4::PerfectlyEquals(F.OutlineColor(), TVector4(0, 0, 0, 1)));
  EXPECT_EQ(F.PushedPropertiesCount(), 0);
}

TEST(AbstractFont, PrintStringsAndAlignment)
{
  TFixedWidthFont F; // Height 20
  const TLines Lines{"ab", "abcd"};
  F.PrintStrings(100, 100, TVector4(1, 1, 1, 1), Lines, false, 2);
  ASSERT_EQ(F.Printed.size(), 2u);
  // Y names the bottom line, so the first line is one height plus spacing higher: 100 + 20 + 2 =
  // 122.
  EXPECT_EQ(F.Printed[0].Y, 122);
  EXPECT_EQ(F.Printed[1].Y, 100);
  F.Printed.clear();
  F.PrintStrings(100, 0, TVector4(1, 1, 1, 1), Lines, false, 0, hpMiddle);
  // X is the anchor: "ab" is 20 wide and starts at 100 - 10, "abcd" is 40 wide and starts at 100 -
  // 20.
  EXPECT_EQ(F.Printed[0].X, 90);
  EXPECT_EQ(F.Printed[1].X, 80);
  F.Printed.clear();
  F.PrintStrings(100, 0, TVector4(1, 1, 1, 1), Lines, false, 0, hpRight);
  EXPECT_EQ(F.Printed[0].X, 80);
  EXPECT_EQ(F.Printed[1].X, 60);

  // The text is 50 x 20 in a 100 x 100 rectangle at (10, 20). The middle gives 10 + 50 / 2 = 35
  // and 20 + 80 / 2 = 60; right and top give 60 and 100.
  struct {
    THorizontalPosition H;
    TVerticalPosition V;
    Single X, Y;
  } Rects[] = {{hpLeft, vpBottom, 10, 20}, {hpMiddle, vpMiddle, 35, 60}, {hpRight, vpTop, 60, 100}};
  for (const auto &C : Rects) {
    SCOPED_TRACE("position " + std::to_string(int(C.H)) + "," + std::to_string(int(C.V)));
    F.Printed.clear();
    F.PrintRect(TFloatRectangle{10, 20, 100, 100}, TVector4(1, 1, 1, 1), "abcde", C.H, C.V);
    ASSERT_EQ(F.Printed.size(), 1u);
    EXPECT_EQ(F.Printed[0].X, C.X);
    EXPECT_EQ(F.Printed[0].Y, C.Y);
  }

  F.Printed.clear();
  F.PrintRectMultiline(TFloatRectangle{0, 0, 200, 100}, TVector4(1, 1, 1, 1), "ab\r\nabcd", hpRight, vpTop,
                       false, 4, hpMiddle);
  ASSERT_EQ(F.Printed.size(), 2u);
  // Block 40 x 44 at the top right: centre X 180, bottom 56.
  EXPECT_EQ(F.Printed[0].X, 170);
  // The upper line is 20 + 4 above the lower one at 56. The CR LF pair counts as one line break.
  EXPECT_EQ(F.Printed[0].Y, 80);
  EXPECT_EQ(F.Printed[1].X, 160);
  EXPECT_EQ(F.Printed[1].Y, 56);
  // Empty text must return before anything is measured or printed.
  const Integer Calls = F.WidthCalls;
  F.Printed.clear();
  F.PrintRectMultiline(TFloatRectangle{0, 0, 200, 100}, TVector4(1, 1, 1, 1), "", hpLeft, vpBottom);
  EXPECT_TRUE(F.Printed.empty());
  EXPECT_EQ(F.WidthCalls, Calls);
}

TEST(AbstractFont, PrintBrokenString)
{
  TFixedWidthFont F;
  EXPECT_EQ(F.PrintBrokenString(0, 100, TVector4(1, 1, 1, 1), "aaa bbb ccc", 40, true, 5), 3);
  ASSERT_EQ(F.Printed.size(), 3u);
  // Here Y belongs to the first line and later lines go down by 20 + 5, which puts the third at
  // 50.
  EXPECT_EQ(F.Printed[0].Y, 100);
  EXPECT_EQ(F.Printed[2].Y, 100 - 2 * 25);
  F.Printed.clear();
  EXPECT_EQ(F.PrintBrokenString(TFloatRectangle{0, 0, 100, 200}, TVector4(1, 1, 1, 1), "aaa bbb", 0, hpRight,
                                vpTop),
            1);
  // The text is 70 wide and fits in 100, so it stays on one line: X is 100 - 70 and Y is 200 - 20.
  EXPECT_EQ(F.Printed[0].X, 30);
  EXPECT_EQ(F.Printed[0].Y, 180);
}

TEST(AbstractFont, EscapeHtml)
{
  // The ampersands that the escapes themselves bring in must not be escaped again.
  EXPECT_EQ(TZelmarAbstractFont::EscapeHtml("a<b & 'c'"), "a&lt;b &amp; &apos;c&apos;");
  EXPECT_EQ(TZelmarAbstractFont::EscapeHtml("\"x\">"), "&quot;x&quot;&gt;");
}
