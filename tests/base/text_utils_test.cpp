/*
 * Checks number formatting and parsing with a dot as decimal separator, then string arrays, file
 * names, symbolic links, memory helpers, delegates and console output. The float checks sit in one
 * function that runs both in the current locale and in one with a decimal comma, because the
 * results must not depend on it. Console output is checked from outside: one test starts this same
 * program again to run a disabled test and reads what it wrote.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/base/text_utils.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

/* Switches to a locale with a comma as decimal separator for one test. */
class TCommaLocale {
public:
  // setlocale returns null and changes nothing when the locale is not installed, so Ok() has to be
  // asked before relying on the comma.
  TCommaLocale() : FOk(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {}
  // Goes back to "C", the locale every C program starts in, even when a failed assertion leaves
  // the test early. The locale is process-wide and would otherwise affect the tests that follow.
  ~TCommaLocale() { std::setlocale(LC_ALL, "C"); }
  bool Ok() const { return FOk; }

private:
  bool FOk;
};

// Must hold in any locale, so it should use no expectation that depends on the current one.
void CheckFloatConversions()
{
  EXPECT_EQ(FloatToStrWithDot(0.1), "0.1");
  EXPECT_EQ(FloatToStrWithDot(-2.5), "-2.5");
  EXPECT_EQ(FloatToStrWithDot(1e20), "1E20");
  // At most 15 significant digits are written. The 16-digit number below is therefore rounded and
  // moves to exponent form.
  EXPECT_EQ(FloatToStrWithDot(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(FloatToStrWithDot(123456789012345.0), "123456789012345");
  EXPECT_EQ(FloatToStrWithDot(1234567890123456.0), "1.23456789012346E15");
  EXPECT_EQ(FloatToStrWithDot(0.0001), "0.0001");
  // Small values stay in plain notation down to 0.0001; this one already uses an exponent.
  EXPECT_EQ(FloatToStrWithDot(0.000001), "1E-6");
  // Without a precision, "%f" writes two decimals.
  EXPECT_EQ(FormatWithDot("%f", {1.5}), "1.50");
  EXPECT_EQ(FormatWithDot("%g %d", {0.25, 3}), "0.25 3");
  EXPECT_EQ(FloatToStrFormatWithDot(3.14159, ffFixed, 15, 4), "3.1416");

  struct {
    double Value;
    // The largest number of decimals, not a fixed one: 2.50 with 3 gives "2.5", and 0.001 with 2
    // rounds to "0". Zeros before the decimal point stay, so 100 remains "100".
    int Digits;
    std::string Expected;
  } trimmed[] = {{2.50, 3, "2.5"},     {2, 3, "2"},     {100, 0, "100"},  {100, 2, "100"},
                 {-0.126, 2, "-0.13"}, {0.001, 2, "0"}, {1e21, 2, "1E21"}};
  for (const auto &c : trimmed)
    EXPECT_EQ(FloatToStrFixedTrimmed(c.Value, Byte(c.Digits)), c.Expected) << c.Value;

  struct {
    const char *Text;
    bool Ok;
    double Value;
  } parses[] = {{"1.5", true, 1.5}, {"1.5e3", true, 1500}, {"-2", true, -2},  {"+2.5", true, 2.5},
                {".5", true, 0.5},  {"1E-2", true, 0.01},  {"1,5", false, 0}, {"", false, 0},
                {" 1", false, 0},   {"1 ", false, 0},      {"abc", false, 0}, {"+-1", false, 0},
                {"0x10", false, 0}, {"+", false, 0}};
  for (const auto &c : parses) {
    // Starts at -1 to show that a failed parse writes 0: the failing rows expect Value 0, not the
    // old content.
    double d = -1;
    EXPECT_EQ(TryStrToFloatWithDot(c.Text, d), c.Ok) << c.Text;
    EXPECT_EQ(d, c.Value) << c.Text;
    // For float just the success flag is compared, since a value such as 0.01 rounds differently
    // in float than in the table's double.
    float f = -1;
    EXPECT_EQ(TryStrToFloatWithDot(c.Text, f), c.Ok) << c.Text;
    Extended e = -1;
    EXPECT_EQ(TryStrToFloatWithDot(c.Text, e), c.Ok) << c.Text;
    // 7 is the fallback and occurs nowhere in the table, so it cannot be mistaken for a parsed
    // number.
    EXPECT_EQ(double(StrToFloatDefWithDot(c.Text, 7)), c.Ok ? c.Value : 7.0) << c.Text;
  }
  // Extended keeps more digits than double.
  EXPECT_EQ(StrToFloatWithDot("0.1"), 0.1L);
  // Out of range for the type asked for.
  float single = 0;
  double dbl = 0;
  Extended ext = 0;
  // float ends near 3.4e38 and double near 1.8e308, so these texts are valid numbers that do not
  // fit. Extended still holds 1e400 but not 1e5000.
  EXPECT_FALSE(TryStrToFloatWithDot("1e39", single));
  EXPECT_FALSE(TryStrToFloatWithDot("1e400", dbl));
  EXPECT_TRUE(TryStrToFloatWithDot("1e400", ext));
  EXPECT_FALSE(TryStrToFloatWithDot("1e5000", ext));
  // What Format writes for non-finite values reads back.
  EXPECT_TRUE(std::isnan(StrToFloatWithDot("Nan")));
  EXPECT_EQ(StrToFloatWithDot("+Inf"), HUGE_VALL);
  EXPECT_EQ(StrToFloatWithDot("-Inf"), -HUGE_VALL);
  // Round trip of "%g".
  for (double v : {0.1, 1.0 / 3, 6.02214076e23, -1e-300, 5e-324}) {
    // Reading back must give the identical double, so "%g" has to write more than 15 digits where
    // needed: 0.333333333333333 would not return 1.0 / 3. 5e-324 is the smallest positive double.
    double back;
    ASSERT_TRUE(TryStrToFloatWithDot(FormatWithDot("%g", {v}), back));
    EXPECT_EQ(back, v);
  }
}

} // namespace

TEST(TextUtils, FloatConversions)
{
  CheckFloatConversions();
}

TEST(TextUtils, FloatTextIsReadWithinItsBounds)
{
  // Texts without a NUL after them (the sanitizers see a read past the end).
  for (const std::string_view text : {"Inf", "nan", "-Infinity", "1e5"}) {
    // The allocation is exactly as long as the text, without room for a terminator, so even one
    // byte read too far leaves it.
    const auto bytes = std::make_unique<char[]>(text.size());
    std::memcpy(bytes.get(), text.data(), text.size());
    Extended e;
    EXPECT_TRUE(TryStrToFloatWithDot(std::string_view(bytes.get(), text.size()), e)) << text;
  }
  // A number followed by more digits outside the view is the number in the view.
  const std::string longer = "Infinity";
  // The view covers "Inf" while "inity" follows directly in memory. A parser that ignores the
  // view's length would consume all of it.
  Extended e;
  EXPECT_TRUE(TryStrToFloatWithDot(std::string_view(longer.data(), 3), e));
  EXPECT_TRUE(std::isinf(e));
}

TEST(TextUtils, FloatConversionsIgnoreCommaLocale)
{
  TCommaLocale locale;
  // A missing locale counts as a failure instead of a skip; otherwise the comma case could go
  // untested unnoticed.
  if (!locale.Ok())
    FAIL() << "de_DE.UTF-8 locale not available (scripts/setup-locales.sh)";
  // Proves that the C library really writes a comma now. If it still wrote a dot, the shared
  // checks would pass without showing anything about locales.
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%.1f", 1.5);
  ASSERT_STREQ(buf, "1,5") << "the locale must really use a comma";
  CheckFloatConversions();
}

// Large values come out in exponent form, where trailing zeros belong to the exponent: cutting
// them from "1.5E30" would leave "1.5E3". Digits limits decimals in plain notation only, so
// -2.5e20 keeps its ".5" even with 0.
TEST(TextUtils, FixedTrimmedTrimsOnlyTheFraction)
{
  struct {
    Extended Value;
    int Digits;
    std::string Expected;
  } cases[] = {
      {1.5e30L, 5, "1.5E30"},
      {1e30L, 2, "1E30"},
      {-2.5e20L, 0, "-2.5E20"},
      {1e20L, 3, "1E20"},
      {1.0e-30L, 5, "0"},
      {2.50L, 3, "2.5"},
      {100, 0, "100"},
      // Long double digits survive: a double would give 123456789012345680.
      {123456789012345678.25L, 2, "123456789012345678.25"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FloatToStrFixedTrimmed(c.Value, Byte(c.Digits)), c.Expected) << double(c.Value);
}

TEST(TextUtils, ExtendedKeepsItsPrecision)
{
  // With 20 digits requested, the Extended nearest to 0.1 still prints as "0.1", because its error
  // lies beyond the twentieth digit. The double nearest to 0.1 shows its error within those
  // digits, as the last part of this test expects.
  EXPECT_EQ(FloatToStrFormatWithDot(0.1L, ffGeneral, 20, 0), "0.1");
  EXPECT_EQ(FloatToStrFormatWithDot(1.0L / 3, ffGeneral, 20, 0), "0.33333333333333333334");
  // In exponent form the last argument sets the least number of exponent digits, hence "E-001".
  EXPECT_EQ(FloatToStrFormatWithDot(1.0L / 3, ffExponent, 21, 3), "3.33333333333333333342E-001");
  EXPECT_EQ(FloatToStrFormatWithDot(2.0L / 3, ffFixed, 20, 18), "0.666666666666666667");
  // A double argument is still formatted exactly.
  EXPECT_EQ(FloatToStrFormatWithDot(0.1, ffGeneral, 20, 0), "0.10000000000000000555");
  // Without an explicit precision, 15 digits apply to Extended too.
  EXPECT_EQ(FloatToStrWithDot(1.0L / 3), "0.333333333333333");
}

TEST(TextUtils, StrToFloatWithDotMessage)
{
  // Uses try and catch because the message matters as well: it must quote the rejected text.
  try {
    StrToFloatWithDot("abc");
    FAIL();
  } catch (const EConvertError &e) {
    EXPECT_STREQ(e.what(), "\"abc\" is an invalid float");
  }
  EXPECT_THROW(StrToFloatWithDot(""), EConvertError);
}

TEST(TextUtils, StringArrays)
{
  // Indexes count from 0 here, unlike character positions, and -1 means absent. The last argument
  // true ignores case, so "A" at 0 matches before the exact "a" at 1.
  EXPECT_EQ(ArrayIndexOfStringCase("a", {"A", "a"}, true), 0);
  EXPECT_EQ(ArrayIndexOfStringCase("a", {"A", "a"}, false), 1);
  EXPECT_EQ(ArrayIndexOfStringCase("\xC3\xA4", {"\xC3\x84"}, true), -1); // ASCII case only
  const std::vector<std::string> v = {"x", "y", "x"};
  // With duplicates the first index is returned.
  EXPECT_EQ(ArrayIndexOfString("x", v), 0);
  EXPECT_EQ(ArrayIndexOfString("X", v), -1);
  EXPECT_TRUE(ArrayContainsString("y", v));
  EXPECT_FALSE(ArrayContainsString("", {"a"}));
  EXPECT_EQ(ChooseString(false, "a", "b"), "b");
  EXPECT_EQ(ChooseInteger(true, 1, 2), 1);
}

TEST(TextUtils, FileNames)
{
  struct {
    // NoExt and Bare drop just the last extension, so "a.tar.gz" leaves "a.tar", while DoubleExt
    // takes both. Dots in a directory name do not count. A name that begins with its only dot is
    // all extension, which leaves Bare empty.
    const char *Name, *NoExt, *DoubleExt, *Bare;
  } names[] = {
      {"dir/img.png", "dir/img", ".png", "img"},
      {"a.tar.gz", "a.tar", ".tar.gz", "a.tar"},
      {"a.gz", "a", ".gz", "a"},
      {"noext", "noext", "", "noext"},
      {"dir.d/file", "dir.d/file", "", "file"},
      {"dir.d\\file.txt", "dir.d\\file", ".txt", "file"}, // backslash separates too
      {"/x/.hidden", "/x/", ".hidden", ""},
  };
  for (const auto &c : names) {
    EXPECT_EQ(RemoveFileExtension(c.Name), c.NoExt) << c.Name;
    EXPECT_EQ(ExtractDoubleExtension(c.Name), c.DoubleExt) << c.Name;
    EXPECT_EQ(ExtractBareFileName(c.Name), c.Bare) << c.Name;
  }
  // The addition goes in front of the extension, or at the end when there is none.
  EXPECT_EQ(AppendToFileName("dir/img.png", "_small"), "dir/img_small.png");
  EXPECT_EQ(AppendToFileName("img", "_small"), "img_small");
  EXPECT_EQ(ChangeFilePath("a/b/c.txt", "/new/"), "/new/c.txt");
  // An empty path gets the delimiter as well and so becomes the root directory.
  EXPECT_EQ(EnsureTrailingPathDelimiter(""), "/");
  EXPECT_EQ(EnsureTrailingPathDelimiter("a"), "a/");
  EXPECT_EQ(EnsureTrailingPathDelimiter("a/"), "a/");
  EXPECT_EQ(EnsureTrailingPathDelimiter("a\\"), "a\\");
  // Removes a single delimiter, not the whole run.
  EXPECT_EQ(RemoveTrailingPathDelimiter("a//"), "a/");
  EXPECT_EQ(RemoveTrailingPathDelimiter(""), "");
  // Positions count from 1, and one outside the text gives false instead of an error.
  EXPECT_FALSE(CharIs("", 1, 'a'));
  EXPECT_FALSE(CharIs("abc", 0, 'a'));
  EXPECT_TRUE(CharIs("abc", 3, 'c'));
  EXPECT_FALSE(CharIs("abc", 4, 'c'));
  EXPECT_TRUE(CharInSetAt("a b", 2, WhiteSpaces));
  EXPECT_TRUE(IsPathAbsolute("/usr"));
  EXPECT_FALSE(IsPathAbsolute("usr/"));
  EXPECT_FALSE(IsPathAbsoluteOnDrive(""));
  EXPECT_TRUE(IsSpecialDirName(".."));
  EXPECT_FALSE(IsSpecialDirName("..."));
  EXPECT_EQ(ExtractFilePath("a/b/c"), "a/b/");
  EXPECT_EQ(ChangeFileExt("a/b.c", ".d"), "a/b.d");
}

TEST(TextUtils, ReadSymbolicLink)
{
  test::TTempDir dir;
  // Targets around the first buffer size of 100 bytes.
  for (size_t length : {1u, 99u, 100u, 101u, 250u}) {
    // A symbolic link may point to a name that does not exist, so no target files are needed.
    // readlink truncates silently and adds no NUL: a result that fills the buffer, as with length
    // 100, cannot be told from a cut one and requires a larger buffer.
    const std::string target(length, 't');
    const std::string link = dir.File("link" + std::to_string(length));
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(ReadSymbolicLink(link), target);
  }
  try {
    ReadSymbolicLink(dir.File("missing"));
    FAIL();
  } catch (const EOSError &e) {
    // rfind with position 0 tests for a prefix. The error text behind it is not pinned.
    EXPECT_EQ(std::string(e.what()).rfind("readlink: ", 0), 0u) << e.what();
  }
}

TEST(TextUtils, Memory)
{
  Byte *p = static_cast<Byte *>(GetFilledMem(7, 5));
  EXPECT_TRUE(IsMemFilledWithByte(p, 7, 5));
  EXPECT_EQ(IndexOfDifferentByte(p, 7, 5), -1);
  // Changes the last byte, which a check that stops early would miss. The reported index counts
  // from 0.
  p[6] = 4;
  EXPECT_FALSE(IsMemFilledWithByte(p, 7, 5));
  EXPECT_EQ(IndexOfDifferentByte(p, 7, 5), 6);
  EXPECT_EQ(PointerDifference(OffsetPointer(p, 3), p), 3);
  FreeMemAndNil(p);
  EXPECT_EQ(p, nullptr);
  // The call above set p to null, and freeing null has to be harmless so that cleanup may run
  // twice.
  FreeMemAndNil(p); // nothing to free

  const Byte zeros[4] = {0, 0, 0, 0};
  EXPECT_EQ(IndexOfDifferentByte(zeros, 4, 0), -1);
  // Every length and position around the eight-byte steps.
  for (Integer size = 0; size <= 19; ++size)
    for (Integer bad = -1; bad < size; ++bad) {
      // The spare byte keeps the vector non-empty at size 0, so data() points to real storage.
      // Sizes up to 19 cover two eight-byte steps plus a tail of three.
      std::vector<Byte> b(static_cast<size_t>(size) + 1, 9);
      if (bad >= 0)
        b[static_cast<size_t>(bad)] = 8;
      EXPECT_EQ(IsMemFilledWithByte(b.data() + 1 - 1, size, 9), bad < 0) << size << " " << bad;
    }
  const Word words[3] = {0xABCD, 0xABCD, 0xABCD};
  EXPECT_TRUE(IsMemFilledWithWord(words, 3, 0xABCD));
  // Repeating 0xABCD also contains the bytes of 0xCDAB, shifted by one. Comparing whole words
  // tells them apart.
  EXPECT_FALSE(IsMemFilledWithWord(words, 3, 0xCDAB));
  const Cardinal dwords[2] = {7, 8};
  // The length counts elements, not bytes: with 1 just the 7 is looked at, with 2 the 8 spoils the
  // match.
  EXPECT_TRUE(IsMemFilledWithDWord(dwords, 1, 7));
  EXPECT_FALSE(IsMemFilledWithDWord(dwords, 2, 7));
  EXPECT_THROW(GetFilledMem(-1, 0), EArgumentOutOfRangeException);
}

namespace {
struct TTarget {
  int Calls = 0;
  void Handle() { ++Calls; }
};
} // namespace

// Both delegates name the same member function, so the object they are bound to is the only
// difference that can make them unequal.
TEST(TextUtils, MethodsEqualComparesInstances)
{
  TTarget a, b;
  using TEvent = TDelegate<void()>;
  EXPECT_TRUE(MethodsEqual(TEvent::Method<&TTarget::Handle>(&a), TEvent::Method<&TTarget::Handle>(&a)));
  EXPECT_FALSE(MethodsEqual(TEvent::Method<&TTarget::Handle>(&a), TEvent::Method<&TTarget::Handle>(&b)));
}

// Run by ConsoleOutput in a child process, so the test's own output stays clean.
TEST(TextUtils, DISABLED_ConsoleOutputChild)
{
  WriteOutputLine("out");
  WriteErrOutputLine("err");
  WriteOutputLineFormat("%d-%f", {1, 2.5});
  WriteErrOutputLineFormat("%s", {"e2"});
  const std::string lines[] = {"a", "b"};
  WriteOutputLines(lines);
  // Ends the child here. The parent expects exit status 0 and every line above, so the output must
  // be written out before the process stops.
  HaltProgram();
}

TEST(TextUtils, ConsoleOutput)
{
  char exe[4096];
  // readlink does not terminate its result, so one byte is held back for the NUL added below. On
  // Linux this link names the running test program.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  const auto r = test::RunProcess(
      exe, {"--gtest_also_run_disabled_tests", "--gtest_filter=TextUtils.DISABLED_ConsoleOutputChild"});
  EXPECT_EQ(r.ExitStatus, 0);
  // Google Test writes its own lines to standard output, so the expected text is searched for
  // there. Standard error holds the child's lines alone and is compared exactly.
  EXPECT_NE(r.Output.find("out\n1-2.50\na\nb\n"), std::string::npos) << r.Output;
  EXPECT_EQ(r.Error, "err\ne2\n");
}
