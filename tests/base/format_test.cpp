/*
 * Pins the text produced by Format, FormatWithDot, FormatAppend and FloatToStrF for integers,
 * strings and floating-point values, mostly through tables of expected and actual text. The rules
 * resemble printf but differ in places, for example in the default of two decimals for "%f" and
 * the upper-case hexadecimal digits. Arguments keep their own type, which decides both whether a
 * directive accepts them and how many digits they get. Output must not depend on the C locale.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"

using namespace zelmar;

TEST(Format, Items)
{
  // The calls run while the table is being initialized, so an exception in one of them ends the
  // test before any comparison. The hexadecimal length follows the argument's size: -1 as int
  // gives 8 digits. A float is printed as the double it widens to, hence the long text for 0.1f.
  struct TCase {
    std::string Expected, Got;
  } cases[] = {
      {"5", Format("%d", {5})},
      {"-5", Format("%d", {-5})},
      {"007", Format("%.3d", {7})},
      {"   42", Format("%5d", {42})},
      {"42   |", Format("%-5d|", {42})},
      {"1.50", Format("%f", {1.5})},
      {"1.500", Format("%.3f", {1.5})},
      {"000000FF", Format("%.8x", {255})},
      {"FFFFFFFF", Format("%x", {-1})},
      {"ab", Format("%s%s", {"a", std::string("b")})},
      {"b a", Format("%1:s %0:s", {"a", "b"})},
      {"100%", Format("%d%%", {100})},
      {"1", Format("%g", {1.0})},
      {"0.5", Format("%g", {0.5})},
      {"0.10000000149011612", Format("%g", {0.1f})},
      {"1E20", Format("%g", {1e20})},
      {"9.5367431640625E-7", Format("%g", {9.5367431640625e-7})},
      {"1.00000000000000E+000", Format("%e", {1.0})},
      {"x", Format("%s", {'x'})},
      // "%d" and "%s" alone take a shorter path.
      {"-9223372036854775808", Format("%d", {std::numeric_limits<std::int64_t>::min()})},
      {"18446744073709551615", Format("%d", {std::numeric_limits<std::uint64_t>::max()})},
      {"-128", FormatWithDot("%d", {std::int8_t(-128)})},
      {"text", FormatWithDot("%s", {"text"})},
      {"", Format("%s", {""})},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.Got, c.Expected);
}

TEST(Format, MismatchedArgumentRaises)
{
  // No conversion takes place between integers, floating-point values and strings: an integer is
  // refused by "%f" even though its value would fit. Too few arguments and a lone "%" raise the
  // same exception.
  EXPECT_THROW(Format("%f", {1}), EConvertError);
  EXPECT_THROW(Format("%d", {1.0}), EConvertError);
  EXPECT_THROW(Format("%s", {1}), EConvertError);
  EXPECT_THROW(Format("%d %d", {1}), EConvertError);
  EXPECT_THROW(Format("%", {}), EConvertError);
}

TEST(Format, IgnoresCommaLocale)
{
  // This locale writes a decimal comma, so output that went through the locale would read "1,50".
  // FAIL() also returns from the test, which keeps it from passing without the locale.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    FAIL() << "de_DE.UTF-8 locale not available (scripts/setup-locales.sh)";
  EXPECT_EQ(Format("%f", {1.5}), "1.50");
  EXPECT_EQ(Format("%g", {2.25}), "2.25");
  // The locale belongs to the whole process and would otherwise carry over into later tests.
  std::setlocale(LC_ALL, "C");
}

TEST(Format, RulesCallersRelyOn)
{
  // Some rows sit on a boundary. 12345678901234567 has exponent 16 and stays plain, while 1e17
  // switches to "1E17". In "%*.*d" the arguments 5, 2 and 7 are width, precision and value. After
  // "%0:s" a directive without an index goes on with argument 1, so the last item of "b a b" is b.
  struct TCase {
    std::string Expected, Got;
  } cases[] = {
      // "%.Nx": 32-bit upper-case hexadecimal with at least N digits.
      {"00AB", Format("%.4x", {0xAB})},
      {"0x0000FF80 ", Format("0x%.8x ", {Cardinal(0xFF80)})},
      {"FF", Format("%x", {std::int8_t(-1)})},
      {"FFFFFFFFFFFFFFFF", Format("%x", {std::int64_t(-1)})},
      {"-007", Format("%.3d", {-7})},
      {"4294967295", Format("%u", {-1})},
      // "%f" without precision: two decimals; rounding and negative zero.
      {"2.00", Format("%f", {1.999})},
      {"0.00", Format("%f", {-0.001})},
      {"-1.50", Format("%f", {-1.5})},
      {"0.333333", Format("%.6f", {1.0 / 3})},
      {"1.000000000000000000", Format("%.30f", {1.0})}, // precision capped at 18
      {"1.50", Format("%n", {1.5})},
      // "%g": 17 significant digits, plain for -6 < e < 17.
      {"0.10000000000000001", Format("%g", {0.1})},
      {"0.30000001192092896", Format("%g", {0.3f})},
      {"9.9999999999999995E-7", Format("%g", {1e-6})},
      {"0.000010000000000000001", Format("%g", {1e-5})},
      {"0.0001", Format("%g", {1e-4})},
      {"12345678901234568", Format("%g", {12345678901234567.0})},
      {"1E17", Format("%g", {1e17})},
      {"-2.5", Format("%g", {-2.5})},
      {"0", Format("%g", {-0.0})},
      {"1.2346", Format("%.5g", {1.23456})},
      {"Nan", Format("%g", {std::nan("")})},
      {"+Inf", Format("%f", {HUGE_VAL})},
      {"-Inf", Format("%g", {-HUGE_VAL})},
      {"1.50E+003", Format("%.3e", {1500.0})},
      {"1.00000000000000E-010", Format("%e", {1e-10})},
      // Width, alignment, index and "*".
      {"  1.50|", Format("%6.2f|", {1.5})},
      {"ab   |", Format("%-5s|", {"ab"})},
      {"abc", Format("%.3s", {"abcdef"})},
      {"   07", Format("%*.*d", {5, 2, 7})},
      {"b a b", Format("%1:s %0:s %s", {"a", "b"})},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.Got, c.Expected);
}

TEST(Format, LongDoubleAtItsOwnPrecision)
{
  // The L suffix matters: without it the values would be rounded to double first. The expected
  // digits assume the 80-bit format with its 64-bit mantissa. At 20 digits 0.1L still reads as
  // 0.1, and the 21st reveals the rounding error.
  struct TCase {
    std::string Expected, Got;
  } cases[] = {
      {"0.1", Format("%.20g", {0.1L})},
      {"0.100000000000000000001", Format("%g", {0.1L})},
      {"0.333333333333333333342", Format("%g", {1.0L / 3})},
      {"0.333333333333333333342", Format("%.25g", {1.0L / 3})}, // at most 21 digits
      {"0.333333333333333333", Format("%.18f", {1.0L / 3})},
      {"1.10000000000000000002E+000", Format("%.21e", {1.1L})},
      {"123456789012345678.25", Format("%.2f", {123456789012345678.25L})},
      {"1E4000", Format("%.15g", {1e4000L})},
      {"-Inf", Format("%g", {-HUGE_VALL})},
      // Doubles keep their 17 digits.
      {"0.10000000000000001", Format("%g", {0.1})},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.Got, c.Expected);
  // "%g" reads back to the same long double.
  const long double largest = std::numeric_limits<long double>::max();
  // The values cover both signs, very small and very large exponents and the largest finite value,
  // where lost digits or a clipped exponent would show up.
  for (long double v : {0.1L, 1.0L / 3, 6.02214076e23L, -1e-4000L, largest}) {
    const std::string text = Format("%g", {v});
    long double back = 0;
    // from_chars ignores the locale and rounds to the nearest value, so a difference points to the
    // text and not to the reading.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_TRUE(r.ec == std::errc() && back == v) << text;
  }
  // The largest long double in fixed notation has 4933 integer digits.
  const std::string huge = Format("%.1f", {largest});
  // The two extra characters are the decimal point and the single decimal.
  EXPECT_EQ(huge.size(), 4933u + 2);
  EXPECT_EQ(huge.substr(0, 8), "11897314");
}

TEST(Format, LongOutputAndAppend)
{
  const std::string big(1000, 'x');
  // The result has 2004 characters, and none may be lost however long the strings are.
  const std::string got = Format("[%s|%s]%d", {big, big, 5});
  EXPECT_EQ(got, "[" + big + "|" + big + "]5");
  EXPECT_EQ(Format("%300d|", {1}), std::string(299, ' ') + "1|");
  // FormatAppend must keep what is already in the destination and add behind it.
  std::string dest = "a=";
  const TFormatArg args[] = {1.25};
  FormatAppend(dest, "%g;", args);
  EXPECT_EQ(dest, "a=1.25;");
}

TEST(Format, FloatToStrF)
{
  // The arguments after the format are precision and digits. In general format, 15 digits of
  // precision still show 123456789012345 plainly, but 1e15 needs 16 and becomes "1E15". For the
  // exponent forms the last argument is the minimum number of exponent digits: 2 turns E-7 into
  // E-07. In fixed format it is the number of decimals.
  struct TCase {
    std::string Expected, Got;
  } cases[] = {
      {"0.1", FloatToStrF(0.1, ffGeneral, 15, 0)},
      {"1E20", FloatToStrF(1e20, ffGeneral, 15, 0)},
      {"1E15", FloatToStrF(1e15, ffGeneral, 15, 0)},
      {"123456789012345", FloatToStrF(123456789012345.0, ffGeneral, 15, 0)},
      {"1.5E-7", FloatToStrF(1.5e-7, ffGeneral, 15, 0)},
      {"1.5E-07", FloatToStrF(1.5e-7, ffGeneral, 15, 2)},
      {"0.00001", FloatToStrF(1e-5, ffGeneral, 15, 0)},
      {"1.00000000000000E+000", FloatToStrF(1.0, ffExponent, 15, 3)},
      {"-1.2E+3", FloatToStrF(-1234.0, ffExponent, 2, 0)},
      {"3.1416", FloatToStrF(3.14159265, ffFixed, 15, 4)},
      {"2", FloatToStrF(2.4, ffFixed, 15, 0)},
      {"0.50", FloatToStrF(0.5, ffNumber, 15, 2)},
      {"1.23E5", FloatToStrF(123456.0, ffFixed, 3, 2)}, // more integer digits than Precision
      {"Nan", FloatToStrF(std::nan(""), ffFixed, 15, 2)},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.Got, c.Expected);
}
