/*
 * Pins the string helpers to exact results for literal inputs, so a changed convention shows up as
 * a failed expectation. Positions count from 1, searches answer 0 for "not found", and ranges that
 * run past the text are clipped instead of rejected. The tests do not depend on each other; they
 * share just the constant character sets below. Where many inputs follow one pattern, a local
 * table of cases is walked by a loop that prints the input of a failing row.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/string_list.h"
#include "engine/base/string_utils.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

const TSetOfChars Space{' '};
const TSetOfChars Comma{','};
// Vertical tab is absent, so code that trims or splits on this set leaves '\v' in the text.
const TSetOfChars Whites{'\t', '\n', '\r', ' '};

using TStrings = std::vector<std::string>;

} // namespace

// CopyRange and DeleteCharRange take the first and last position, both inclusive, not a start and
// a count: 2, 4 on "abcdef" gives "bcd", where a count of 4 would give "bcde". A last position
// before the first yields an empty piece.
TEST(StringUtils, PiecesClipToTheString)
{
  EXPECT_EQ(CopyToEnd("abcdef", 3), "cdef");
  EXPECT_EQ(CopyToEnd("abc", 4), "");
  EXPECT_EQ(CopyToEnd("abc", 100), "");
  EXPECT_EQ(CopyRange("abcdef", 2, 4), "bcd");
  EXPECT_EQ(CopyRange("abcdef", 5, 100), "ef");
  EXPECT_EQ(CopyRange("abcdef", 4, 3), "");
  EXPECT_EQ(LastChars("abcdef", 2), "ef");
  EXPECT_EQ(LastChars("ab", 5), "ab");

  // The three deletions work on the same S, so their order matters: positions 2 to 3 remove "bc"
  // and leave "adef", 3 to 100 then removes "ef", and 5 to 6 lies wholly behind "ad" and changes
  // nothing.
  std::string S = "abcdef";
  DeleteCharRange(S, 2, 3);
  EXPECT_EQ(S, "adef");
  DeleteCharRange(S, 3, 100);
  EXPECT_EQ(S, "ad");
  DeleteCharRange(S, 5, 6);
  EXPECT_EQ(S, "ad");

  EXPECT_TRUE(CharAtIs("abc", 3, 'c'));
  EXPECT_FALSE(CharAtIs("abc", 4, 'c'));
  // An empty std::string still has a readable NUL behind its end. Asking for '\0' at position 1
  // shows that the length is checked, not just the character found there.
  EXPECT_FALSE(CharAtIs("", 1, '\0'));
  EXPECT_TRUE(CharAtIsInSet("a,b", 2, Comma));
  EXPECT_FALSE(CharAtIsInSet("a,b", 4, Comma));
  EXPECT_EQ(AsciiLowerChar('Q'), 'q');
  // '[' directly follows 'Z' in ASCII, so a range test that is off by one would turn it into '{'.
  // The next check keeps bytes above 127 untouched.
  EXPECT_EQ(AsciiLowerChar('['), '[');
  EXPECT_EQ(AsciiLowerChar('\xC4'), '\xC4');
}

TEST(StringUtils, Searching)
{
  EXPECT_EQ(CharPos('b', "abcb"), 2);
  EXPECT_EQ(CharPos('b', "abcb", 3), 4);
  EXPECT_EQ(CharPos('b', "abcb", 5), 0);
  EXPECT_EQ(CharLastPos('b', "abcb"), 4);
  EXPECT_EQ(CharLastPos('x', "abcb"), 0);
  EXPECT_EQ(CharSetPos(Comma + Space, "ab c,d"), 3);
  // The answer counts from the start of the text, not from the position where the search begins:
  // the comma found from 4 onwards is reported as 5.
  EXPECT_EQ(CharSetPosFrom(Comma + Space, "ab c,d", 4), 5);
  EXPECT_EQ(CharSetLastPos(Comma + Space, "ab c,d"), 5);
  EXPECT_EQ(CharSetLastPos(Comma, "abc"), 0);
  // The text decides which character wins, not the order of the searched ones: 'c' at 3 comes
  // before 'y' at 5, and 'x' does not occur.
  EXPECT_EQ(AnyCharPos("xyc", "abcdy"), 3);
  EXPECT_EQ(AnyCharPos("", "abc"), 0);
  EXPECT_EQ(LastSubstringPos("ab", "abxab"), 4);
  // Occurrences may overlap: "aa" fits "aaa" at 1 and at 2, and the later one is wanted.
  EXPECT_EQ(LastSubstringPos("aa", "aaa"), 2);
  EXPECT_EQ(LastSubstringPos("abcd", "abc"), 0);
  // An empty substring matches behind the last character, hence length 3 plus 1.
  EXPECT_EQ(LastSubstringPos("", "abc"), 4);
  EXPECT_EQ(CharCount("a,b,,c", ','), 3);
  EXPECT_EQ(CharSetCount("a b,c", Comma + Space), 2);
}

// Start and Count select a window of the text, and a match must lie completely inside it, yet the
// result counts from the start of the whole text. In "ab ab ab" the window 2, 5 covers positions 2
// to 6, where just the "ab" at 4 fits, so both directions answer 4.
TEST(StringUtils, FindInText)
{
  const TSetOfChars Borders = Whites;
  // With this option a match needs a border character or an end of the text on both sides. That is
  // why "cat" in "a cat." is found when '.' belongs to Borders and missed otherwise.
  const TFindTextOptions Word{ftoWholeWord};
  struct TCase {
    std::string Sub, Text;
    // Count may exceed the rest of the text. The rows with 2147483647 need care in the bounds
    // arithmetic, since Start + Count no longer fits a signed 32-bit value.
    Integer Start, Count;
    // An empty set means a forward search that ignores case; matching case has to be asked for.
    TFindTextOptions Options;
    TSetOfChars Borders;
    Integer Expected;
  } Cases[] = {
      {"cat", "concatenate", 1, 11, {}, Borders, 4},
      {"cat", "concatenate", 1, 11, Word, Borders, 0},
      {"cat", "a cat.", 1, 6, Word, Borders, 0},
      {"cat", "a cat.", 1, 6, Word, Borders + TSetOfChars{'.'}, 3},
      {"cat", "cat", 1, 3, Word, Borders, 1},
      {"CAT", "a cat", 1, 5, {}, Borders, 3},
      {"CAT", "a cat", 1, 5, {ftoMatchCase}, Borders, 0},
      {"ab", "ab ab ab", 1, 8, {}, Borders, 1},
      {"ab", "ab ab ab", 1, 8, {ftoBackwards}, Borders, 7},
      {"ab", "ab ab ab", 2, 5, {}, Borders, 4},
      {"ab", "ab ab ab", 2, 5, {ftoBackwards}, Borders, 4},
      // The window ends inside the last occurrence.
      {"ab", "ab ab ab", 1, 7, {ftoBackwards}, Borders, 4},
      {"abc", "ab", 1, 2, {}, Borders, 0},
      // The window is larger than what remains of the text.
      {"b", "ab", 2, 10, {}, Borders, 2},
      {"b", "abab", 1, 2147483647, {ftoBackwards}, Borders, 4},
      {"", "ab", 1, 2147483647, {ftoBackwards}, Borders, 3},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(FindInText(C.Sub, C.Text, C.Start, C.Count, C.Options, C.Borders), C.Expected)
        << C.Sub << " in " << C.Text << " from " << C.Start;
}

// The affix comes first, then the text, then whether to ignore case. An empty affix fits any text,
// and one longer than the text never fits.
TEST(StringUtils, PrefixesAndSuffixes)
{
  EXPECT_TRUE(HasPrefix("", "abc", false));
  EXPECT_TRUE(HasPrefix("", "", false));
  EXPECT_TRUE(HasPrefix("AB", "abc", true));
  EXPECT_FALSE(HasPrefix("AB", "abc", false));
  EXPECT_FALSE(HasPrefix("abcd", "abc", false));
  EXPECT_TRUE(HasSuffix("BC", "abc", true));
  EXPECT_FALSE(HasSuffix("xabc", "abc", true));
  EXPECT_TRUE(HasSuffix("", "abc", false));
  EXPECT_EQ(RemovePrefix("http://", "HTTP://x", true), "x");
  // When the affix does not match, the Remove functions hand back the text unchanged.
  EXPECT_EQ(RemovePrefix("http://", "HTTP://x", false), "HTTP://x");
  EXPECT_EQ(RemoveSuffix(".png", "a.PNG", true), "a");
  EXPECT_EQ(RemoveSuffix(".png", "png", true), "png");
  EXPECT_TRUE(HasPrefixAndSuffix("ab", "ba", "abba", false));
  // Prefix and suffix may not overlap.
  EXPECT_FALSE(HasPrefixAndSuffix("aba", "aba", "aba", false));
  // Both ends are removed together or not at all: "${NAME" lacks the "}" and therefore keeps its
  // "${" too. A lone "a" cannot serve as both ends, so it stays.
  EXPECT_EQ(RemovePrefixAndSuffix("${", "}", "${NAME}", false), "NAME");
  EXPECT_EQ(RemovePrefixAndSuffix("${", "}", "${NAME", false), "${NAME");
  EXPECT_EQ(RemovePrefixAndSuffix("a", "a", "a", false), "a");
}

// Only the sign of a nonzero result is pinned, not its size. With case respected, "abc" is greater
// than "ABC" because lower-case letters have the higher ASCII codes, and a text sorts behind its
// own prefix.
TEST(StringUtils, CompareTexts)
{
  EXPECT_EQ(CompareTexts("abc", "ABC", true), 0);
  EXPECT_GT(CompareTexts("abc", "ABC", false), 0);
  EXPECT_LT(CompareTexts("ab", "abc", false), 0);
  EXPECT_GT(CompareTexts("b", "abc", true), 0);
  // Letters fold to upper case, so they sort before '_'.
  EXPECT_LT(CompareTexts("a", "_", true), 0);
  EXPECT_TRUE(SameTexts("Hello", "hELLO", true));
  EXPECT_FALSE(SameTexts("Hello", "hELLO", false));
  EXPECT_FALSE(SameTexts("Hello", "Hell", true));
}

TEST(StringUtils, NextTokenWalksAndStopsPastTheEnd)
{
  const std::string S = "  ab  cd";
  Integer Position = 1;
  EXPECT_EQ(NextToken(S, Position, Space), "ab");
  // Position ends up one past the separator that closed the token: "ab" occupies 3 and 4, the
  // separator is 5, so the next call starts at 6.
  EXPECT_EQ(Position, 6);
  EXPECT_EQ(NextToken(S, Position, Space), "cd");
  // "cd" ends at 8 with no separator behind it, but Position still skips one, giving length 8 plus
  // 2. Calls from there keep returning an empty string, which is how a loop recognises the end.
  EXPECT_EQ(Position, 10);
  EXPECT_EQ(NextToken(S, Position, Space), "");
  EXPECT_EQ(NextToken(S, Position, Space), "");

  Position = 1;
  EXPECT_EQ(NextToken("   ", Position, Space), "");
  // With nothing but separators no token is closed, so Position stops at length plus 1.
  EXPECT_EQ(Position, 4);

  // Starting inside a token returns its remainder; starting on a separator skips ahead to the next
  // token.
  EXPECT_EQ(TokenStartingAt(S, 4, Space), "b");
  EXPECT_EQ(TokenStartingAt(S, 5, Space), "cd");
  EXPECT_EQ(TokenStartingAt(S, 9, Space), "");
}

TEST(StringUtils, SplitAndCount)
{
  struct TCase {
    std::string S;
    // Tokens leaves out empty pieces, ByChar keeps them. Splitting by character therefore gives
    // one piece more than there are separators: ",,a,,b," has five commas and six pieces, and an
    // empty text still gives one empty piece.
    TStrings Tokens, ByChar;
  } Cases[] = {
      {",,a,,b,", {"a", "b"}, {"", "", "a", "", "b", ""}},
      {"", {}, {""}},
      {",", {}, {"", ""}},
      {"a,", {"a"}, {"a", ""}},
      {"a,b", {"a", "b"}, {"a", "b"}},
      {"abc", {"abc"}, {"abc"}},
  };
  for (const TCase &C : Cases) {
    EXPECT_EQ(SplitTokens(C.S, Comma), C.Tokens) << C.S;
    EXPECT_EQ(SplitByChar(C.S, ','), C.ByChar) << C.S;
    // CountTokens has to agree with the number of pieces SplitTokens returns, including 0 for a
    // text of separators only.
    EXPECT_EQ(CountTokens(C.S, Comma), static_cast<Integer>(C.Tokens.size())) << C.S;
  }
}

TEST(StringUtils, JoinAndAppend)
{
  const TStrings Items{"a", "", "c"};
  EXPECT_EQ(JoinStrings(Items, ','), "a,,c");
  EXPECT_EQ(JoinStrings(Items, ", "), "a, , c");
  EXPECT_EQ(JoinStrings(TStrings{}, ','), "");
  EXPECT_EQ(JoinStrings(TStrings{"x"}, ", "), "x");
  // Joining with the same character undoes SplitByChar, which works because the empty pieces at
  // both ends were kept.
  EXPECT_EQ(JoinStrings(SplitByChar(",a,", ','), ','), ",a,");
  TZelmarStringList List{"a", "", "c"};
  EXPECT_EQ(JoinStrings(List, ','), "a,,c");
  EXPECT_EQ(JoinStrings(List, ", "), "a, , c");
  EXPECT_EQ(JoinStrings(TZelmarStringList{}, ", "), "");
  // The separator is left out when the first text is empty, so a list can be built up from ""
  // without a leading separator.
  EXPECT_EQ(AppendWithSeparator("", ";", "x"), "x");
  EXPECT_EQ(AppendWithSeparator("a", ";", "x"), "a;x");
}

TEST(StringUtils, ReplaceAllInPlace)
{
  struct TCase {
    std::string S, From, To;
    bool IgnoreCase;
    std::string Expected;
  } Cases[] = {
      {"a\r\nb\r\n", "\r", "", false, "a\nb\n"},
      {"aaaa", "aa", "a", false, "aa"}, // replaced text is not searched again
      {"abAB", "ab", "x", true, "xx"},
      {"abAB", "ab", "x", false, "xAB"},
      {"abc", "", "x", false, "abc"},
      {"aaa", "a", "aa", false, "aaaaaa"},
  };
  for (const TCase &C : Cases) {
    // The call changes its argument, so it gets a copy and the failure message can still show the
    // original input. An empty From leaves the text as it is.
    std::string S = C.S;
    ReplaceAllInPlace(S, C.From, C.To, C.IgnoreCase);
    EXPECT_EQ(S, C.Expected) << C.S;
  }
}

TEST(StringUtils, CharacterEdits)
{
  EXPECT_EQ(ReplaceChar("a.b.c", '.', '/'), "a/b/c");
  EXPECT_EQ(ReplaceCharSet("a\nb\rc", TSetOfChars{'\n', '\r'}, ' '), "a b c");
  EXPECT_EQ(RemoveChars("a-b_c", TSetOfChars{'-', '_'}), "abc");
  // Characters at equal indexes form pairs, a to x and b to y. Those not listed, such as 'c', pass
  // through.
  EXPECT_EQ(TranslateChars("abcab", "ab", "xy"), "xycxy");
  // The first occurrence in FromChars decides.
  EXPECT_EQ(TranslateChars("a", "aa", "xy"), "x");
  // Doubling the percent signs lets the text pass through a format function as literal text.
  EXPECT_EQ(EscapePercent("100% %d"), "100%% %%d");
  EXPECT_EQ(TextBeforeHash("v 1 2 # comment"), "v 1 2 ");
  EXPECT_EQ(TextBeforeHash("no comment"), "no comment");
  EXPECT_EQ(TrimRightChars("abc  \t", Whites), "abc");
  EXPECT_EQ(TrimRightChars("   ", Whites), "");
  // Runs at the ends shrink to one space as well; they are not trimmed away.
  EXPECT_EQ(CollapseWhitespace("\t\ta \nb "), " a b ");
  EXPECT_EQ(CollapseWhitespace("a\vb"), "a\vb"); // vertical tab is not whitespace here
  // One line end goes at most, either "\r\n" or "\n". A '\r' that ends the text stays.
  EXPECT_EQ(RemoveTrailingNewline("a\r\n"), "a");
  EXPECT_EQ(RemoveTrailingNewline("a\n\n"), "a\n");
  EXPECT_EQ(RemoveTrailingNewline("a\n\r"), "a\n\r");
  EXPECT_EQ(RemoveTrailingNewline("a\r"), "a\r");
  std::string S = "ab";
  // The explicit lengths here and in the expectation matter: without them "c\0d" would end at its
  // embedded NUL.
  AppendBuffer(S, "c\0d", 3);
  EXPECT_EQ(S, std::string("abc\0d", 5));
}

TEST(StringUtils, ReplaceAllPatterns)
{
  // "${A}" stands before "${A}B", so in "${A}B" the shorter pattern matches first and gives "1B",
  // never "2". The value "${A}" shows whether inserted text is scanned again.
  const TStrings Patterns{"${A}", "${A}B", "x", ""};
  const TStrings Values{"1", "2", "${A}", "never"};
  // Array order wins, replaced text is not scanned again, the empty pattern never matches.
  EXPECT_EQ(ReplaceAllPatterns("${A}B${A}x", Patterns, Values, false), "1B1${A}");
  EXPECT_EQ(ReplaceAllPatterns("X${a}", Patterns, Values, true), "${A}1");
  EXPECT_EQ(ReplaceAllPatterns("X${a}", Patterns, Values, false), "X${a}");
  EXPECT_EQ(ReplaceAllPatterns("", Patterns, Values, false), "");

  // The map's insertion order is the pattern order.
  TStringStringMap Map;
  Map.Add("${A}", "1");
  Map.Add("${A}B", "2");
  EXPECT_EQ(ReplaceAllPatterns("${A}B", Map, false), "1B");
  // The longer pattern now comes first, so it wins and the result is "2" rather than "1B".
  TZelmarStringList ListPatterns{"${A}B", "${A}"}, ListValues{"2", "1"};
  EXPECT_EQ(ReplaceAllPatterns("${a}b", ListPatterns, ListValues, true), "2");
  // Three values against two patterns must throw even though "x" contains neither pattern: the
  // counts are checked regardless of matches.
  ListValues.Add("3");
  EXPECT_THROW(ReplaceAllPatterns("x", ListPatterns, ListValues, false), Exception);
  try {
    ReplaceAllPatterns("a", Patterns, TStrings{"1"}, false);
    FAIL() << "no exception";
  } catch (const Exception &E) {
    EXPECT_STREQ(E.what(), "Amount of search and replace strings don't match");
  }
}

TEST(StringUtils, WrapToWidth)
{
  const TSetOfChars Blank{' '};
  struct TCase {
    std::string S;
    Integer MaxColumn;
    // OnBreak replaces the blank at which a line is broken, or is inserted where a word longer
    // than MaxColumn is cut, as in "abc", "def", "gh". After follows inserted and existing breaks
    // alike.
    std::string OnBreak, After, Expected;
  } Cases[] = {
      {"aaa bbb ccc", 5, "\n", "", "aaa\nbbb\nccc"},
      {"abcdefgh", 3, "\n", "", "abc\ndef\ngh"},
      {"short", 10, "\n", "", "short"},
      {"", 3, "\n", "", ""},
      // Existing line ends are kept (a CR LF pair counts as one) and followed by AfterLineBreak.
      {"ab\r\ncd\nef", 10, "\n", "  ", "ab\r\n  cd\n  ef"},
      {"aaa bbb", 5, "|", ">", "aaa|>bbb"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(WrapToWidth(C.S, C.MaxColumn, Blank, C.OnBreak, C.After), C.Expected) << C.S;
  EXPECT_EQ(WrapToWidth("aaa bbb", 5, Blank), "aaa\nbbb");
  // A width below 1 still ends.
  EXPECT_EQ(WrapToWidth("ab", 0, Blank, "", ""), "ab");
  // With empty break texts the breaks leave no trace, so this checks that the loop ends and no
  // character is lost.
  EXPECT_EQ(WrapToWidth("ab", -5, Blank, "", ""), "ab");
}

TEST(StringUtils, Readable)
{
  EXPECT_EQ(CharToReadable('\xC8'), "#200");
  // DEL is passed through as it is, while control characters and bytes from 128 up become '#' and
  // their decimal code.
  EXPECT_EQ(CharToReadable('\x7F'), "\x7F");
  EXPECT_EQ(CharToReadable('\n'), "#10");
  EXPECT_EQ(CharToReadable('a'), "a");
  // The length 4 keeps the final NUL in the input, which then appears as "#0".
  EXPECT_EQ(StringToReadable(std::string("a\x01z\0", 4)), "a#1z#0");
}

// The last argument chooses the reaction: true throws at the first invalid character, false logs a
// warning for each one and carries on to the end, so "ab1c2" yields two warnings.
TEST(StringUtils, SCheckChars)
{
  const TSetOfChars Letters = TSetOfChars::Range('a', 'z');
  EXPECT_NO_THROW(SCheckChars("abc", Letters, true));
  try {
    SCheckChars("ab1c2", Letters, true);
    FAIL() << "no exception";
  } catch (const EInvalidChar &E) {
    EXPECT_STREQ(E.what(), "Invalid character \"1\" at position 3 in string \"ab1c2\"");
  }
  test::TLogCapture Capture;
  EXPECT_NO_THROW(SCheckChars("ab1c2", Letters, false));
  EXPECT_EQ(Capture.Warnings(),
            (TStrings{"SCheckChars: Invalid character \"1\" at position 3 in string \"ab1c2\"",
                      "SCheckChars: Invalid character \"2\" at position 5 in string \"ab1c2\""}));
}

TEST(StringUtils, RandomLetterDigitName)
{
  bool SawLetters = false, SawNoLetters = false;
  // The names are random, so one draw proves little. If the letter counts 0 to 9 are equally
  // likely, 500 draws miss the case without letters with a chance below 1e-22.
  for (int i = 0; i < 500; ++i) {
    const std::string Name = RandomLetterDigitName();
    ASSERT_GE(Name.size(), 3u);
    ASSERT_LE(Name.size(), 12u);
    // The last three characters are digits and the ones before them letters. The size check above
    // must come first, because this unsigned subtraction would wrap for a shorter name.
    const std::size_t Letters = Name.size() - 3;
    for (std::size_t j = 0; j < Name.size(); ++j) {
      if (j < Letters)
        ASSERT_TRUE(Name[j] >= 'A' && Name[j] <= 'Z') << Name;
      else
        ASSERT_TRUE(Name[j] >= '0' && Name[j] <= '9') << Name;
    }
    (Letters == 0 ? SawNoLetters : SawLetters) = true;
  }
  EXPECT_TRUE(SawLetters);
  EXPECT_TRUE(SawNoLetters);
}

TEST(StringUtils, HexDigits)
{
  for (int C = 0; C < 256; ++C) {
    const char Ch = static_cast<char>(C);
    const char Text[2] = {Ch, 0};
    char *End;
    // strtol serves as an independent reference for all 256 byte values. Byte 0 needs the extra
    // test below: it makes Text empty, so End points at a NUL although nothing was parsed.
    const long Parsed = std::strtol(Text, &End, 16);
    const bool IsDigit = C != 0 && *End == 0; // strtol took the whole one-byte text
    EXPECT_EQ(HexDigitValue(Ch), IsDigit ? int(Parsed) : -1) << C;
  }
  for (unsigned V = 0; V < 16; ++V)
    EXPECT_EQ(HexDigitValue(HexDigitChar(V)), int(V));
  // Only the low four bits count: 0x1B gives the digit for 0xB.
  EXPECT_EQ(HexDigitChar(0x1B), 'B');
  EXPECT_EQ(std::string(1, HexDigitChar(10)) + HexDigitChar(15), "AF");
}
