/*
 * Checks how numbers and indentation are written as X3D text and how numbers, units and pixel
 * values are turned back into memory. On the reading side a TX3DLexer holds the current token and
 * the Parse routines take values from it one after another, so the order of calls in a test
 * follows the order of the text. On the writing side X3DFloatToString is compared with fixed
 * texts, with the engine's general formatter, and finally with what the reader makes of its
 * output. Mistakes that don't end the reading show up as warnings, which a TLogCapture created
 * beforehand collects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_reader_writer.h"
#include "support/test_env.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

// WriteIndent and WritelnIndent put the current indent before their text, Write and Writeln don't.
// That is why "c" starts its line without a tab although one level is still open.
TEST(X3DWriter, IndentationAndLines)
{
  TStringStream S;
  TX3DWriter W(S, {3, 0}, xeClassic);
  EXPECT_EQ(W.Encoding(), xeClassic);
  W.IncIndent();
  W.WriteIndent("translation ");
  W.Write("1 2 3");
  W.Writeln();
  // Takes away the indent of the next indented write only: "a" comes without a tab, and "b" after
  // it has one again.
  W.DiscardNextIndent();
  W.WriteIndent("a");
  W.WritelnIndent("b");
  W.IncIndent();
  W.DecIndent();
  W.IncIndent();
  // One level is open from the start of the test, and the three calls above add one, remove it and
  // add it again, which makes two tabs.
  EXPECT_EQ(W.Indent(), "\t\t");
  W.DecIndent();
  W.Writeln("c");
  EXPECT_EQ(S.DataString(), "\ttranslation 1 2 3\na\tb\nc\n");
  W.DecIndent();
  // This is one DecIndent more than there were IncIndent calls; the indent simply stays empty.
  W.DecIndent();
  EXPECT_EQ(W.Indent(), "");
}

TEST(X3DWriter, FloatFormat)
{
  // Up to 17 significant digits are written and trailing zeros are dropped, so 0.1 shows its
  // binary tail while 0.5 stays short. 0.1f is widened to double first and therefore shows the
  // value of the float. The exponent form starts between 1e16 and 1e17 at the upper end and
  // between 1e-5 and 1e-6 at the lower end.
  struct TCase {
    double Value;
    const char *Text;
  } Cases[] = {{1, "1"},
               {0.5, "0.5"},
               {100, "100"},
               {double(0.1f), "0.10000000149011612"},
               {0.1, "0.10000000000000001"},
               {1e20, "1E20"},
               {1e16, "10000000000000000"},
               {1e17, "1E17"},
               {1e-5, "0.000010000000000000001"},
               {1e-6, "9.9999999999999995E-7"},
               {0.0001, "0.0001"},
               {std::ldexp(1.0, -20), "9.5367431640625E-7"},
               {-2.5, "-2.5"},
               {0, "0"}};
  for (const TCase &C : Cases)
    EXPECT_EQ(X3DFloatToString(C.Value), C.Text) << C.Value;
}

TEST(X3DReader, UnitConversion)
{
  TLogCapture W;
  TX3DReader R("file:///a/b.x3dv", {3, 3});
  // Without a UNIT statement the factor is 1, which leaves values as they are.
  EXPECT_EQ(R.AngleConversionFactor(), 1);
  R.UnitConversion("angle", "degree", 0.0174532925L);
  EXPECT_EQ(R.AngleConversionFactor(), 0.0174532925L);
  R.UnitConversion("length", "km", 1000);
  R.UnitConversion("force", "x", 2);
  R.UnitConversion("mass", "x", 2);
  EXPECT_EQ(R.LengthConversionFactor(), 1000);
  EXPECT_EQ(W.Warnings().size(), 0u);
  // Category names are case-sensitive. "Length" is reported as unknown, and the factor 1000 set by
  // "length" stays.
  R.UnitConversion("Length", "km", 5);
  ASSERT_EQ(W.Warnings().size(), 1u);
  EXPECT_EQ(W.Warnings()[0], "X3D: UNIT category \"Length\" unknown. Only the categories the X3D standard "
                             "lists as base units are allowed");
  EXPECT_EQ(R.LengthConversionFactor(), 1000);

  // A copied reader takes over the base URL and the factors already set.
  TX3DReader Copy(R);
  EXPECT_EQ(Copy.BaseUrl(), "file:///a/b.x3dv");
  EXPECT_EQ(Copy.AngleConversionFactor(), 0.0174532925L);
  EXPECT_EQ(Copy.LengthConversionFactor(), 1000);

  TX3DReader Old("", {3, 0});
  // Before version 3.3 the statement draws a warning, but its factor is still applied.
  Old.UnitConversion("angle", "degree", 2);
  EXPECT_EQ(Old.AngleConversionFactor(), 2);
  EXPECT_EQ(W.CountWarnings("UNIT declaration found, but X3D version is < 3.3"), 1);
}

TEST(X3DReader, ValueRoutines)
{
  TLogCapture W;
  TX3DLexer L("3 -1 4294967296 2.5 \"s\" 7", {3, 0});
  // An integer token is accepted where a float is expected.
  EXPECT_EQ(ParseFloat(L), 3.0L);
  // Values out of range warn and wrap modulo 2^32: -1 becomes 4294967295 and 4294967296 becomes 0.
  EXPECT_EQ(ParseUnsigned32(L), 4294967295u);
  EXPECT_EQ(ParseUnsigned32(L), 0u);
  EXPECT_EQ(W.Warnings().size(), 2u);
  EXPECT_EQ(W.Warnings()[0], "X3D: Expected unsigned 32-bit integer, but got -1");
  EXPECT_EQ(W.Warnings()[1], "X3D: Expected unsigned 32-bit integer, but got 4294967296");
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] { ParseUnsigned32(L); }),
            "Error at line 1 column 20: Expected integer, got float 2.5");
  // The failed call above didn't consume its token, so 2.5 is still there to be read as a float.
  EXPECT_EQ(ParseFloat(L), 2.5L);
  EXPECT_EQ(test::MessageOf<EX3DParserError>([&] { ParseFloat(L); }),
            "Error at line 1 column 24: Expected float number, got string \"s\"");

  TX3DLexer A("1 2.5 3", {3, 0});
  Single F[3];
  // The length comes from the array, here three values, after which the lexer stands at the end of
  // the text.
  ParseFloatArray(F, A);
  EXPECT_EQ(F[1], 2.5f);
  EXPECT_EQ(A.Token(), vtEnd);
}

TEST(X3DReader, ExtendedRoundsWithoutOverflowUB)
{
  // Converting a value beyond the range of the target type is undefined in C++, so these routines
  // have to choose infinity themselves.
  EXPECT_EQ(ExtendedToSingle(1e400L), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ExtendedToSingle(-1e39L), -std::numeric_limits<float>::infinity());
  // Slightly above the largest float, but by far less than half a step between floats, so it
  // rounds down to the maximum and not up to infinity.
  EXPECT_EQ(ExtendedToSingle(Extended(std::numeric_limits<float>::max()) * (1 + 1e-9L)),
            std::numeric_limits<float>::max());
  EXPECT_EQ(ExtendedToDouble(1e400L), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ExtendedToDouble(0.1L), 0.1);
  EXPECT_TRUE(std::isnan(ExtendedToSingle(std::numeric_limits<Extended>::quiet_NaN())));
}

TEST(X3DReader, PackPixels)
{
  Byte B[4] = {};
  // The highest byte comes first: 0xFF8000 gives FF, 80, 00.
  PackPixel3(0xFF8000, B);
  EXPECT_EQ(B[0], 0xFF);
  EXPECT_EQ(B[1], 0x80);
  EXPECT_EQ(B[2], 0x00);
  PackPixel2(0x1234, B);
  EXPECT_EQ(B[0], 0x12);
  EXPECT_EQ(B[1], 0x34);
  // 511 is 0x1FF; only the low byte, 255, is kept.
  PackPixel1(511, B);
  EXPECT_EQ(B[0], 255);
  PackPixel4(0x11223344, B);
  EXPECT_EQ(B[3], 0x44);
  EXPECT_EQ(B[0], 0x11);
}

TEST(X3DWriter, FloatFormatAgreesWithFormatWithDot)
{
  // The writer's own "%g" against the engine's formatting routine.
  std::uint64_t Seed = 99;
  // A generator with a fixed seed, so a failure comes back with the same values in every run. The
  // unsigned product wraps modulo 2^64, which is well defined.
  auto Next = [&Seed] {
    Seed = Seed * 6364136223846793005u + 1442695040888963407u;
    return Seed;
  };
  std::vector<double> Values = {0.0,
                                -0.0,
                                1e-6,
                                1e-5,
                                9.99999e-6,
                                1e16,
                                1e17,
                                123456789012345678.0,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min(),
                                std::nan("")};
  // Raw bit patterns reach every kind of double, including NaN, infinity and denormals. The
  // thousandths run from -1000 to 999.999 and stand for ordinary coordinates.
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t Bits = Next();
    double D;
    std::memcpy(&D, &Bits, sizeof(D));
    Values.push_back(D);
    Values.push_back(double(float(D)));
    Values.push_back(double(std::int64_t(Next() % 2000000) - 1000000) / 1000.0);
    // Magnitudes from 1E-14 to 1E40, where the digits come from exact integer products.
    const double Moderate = std::ldexp(double(Next() >> 11), int(Next() % 180) - 100);
    Values.push_back(Moderate);
    Values.push_back(double(float(Moderate)));
  }
  // Powers of ten and their neighbours, where the exponent and the rounding up to
  // the next power are decided; values whose 18th digit is an exact 5.
  for (int E = -15; E <= 40; ++E) {
    // Each power is tried with the nearest double on both sides, then as a float and as a float
    // next to it.
    const double P = std::pow(10.0, E);
    Values.insert(Values.end(), {P, std::nextafter(P, 0.0), std::nextafter(P, 1e300), double(float(P)),
                                 double(std::nextafter(float(P), 0.0f))});
  }
  for (int Shift = 1; Shift < 60; ++Shift)
    for (std::uint64_t M : {1u, 3u, 5u, 9u, 15u, 25u, 125u})
      Values.push_back(std::ldexp(double(M), -Shift));
  for (double V : Values) {
    if (std::isinf(V))
      continue; // written as numbers that read back (InfinitiesReadBack)
    // ASSERT ends the test at the first mismatch, so a general fault doesn't print thousands of
    // lines.
    ASSERT_EQ(X3DFloatToString(V), FormatWithDot("%g", {V})) << V;
  }
}

TEST(X3DWriter, InfinitiesReadBack)
{
  // A number beyond the single range reads as infinity; what is written reads back.
  for (const char *Text : {"1e39", "-1e39", "1e400", "-1E99999"}) {
    TX3DLexer L(Text, {3, 3});
    const Single S = ParseFloatSingle(L);
    ASSERT_TRUE(std::isinf(S)) << Text;
    // Infinity is written as a number too large for any of the types, so the text is still a plain
    // number to the lexer.
    const std::string Written = X3DFloatToString(S);
    TX3DLexer Again(Written, {3, 3});
    const Single Back = ParseFloatSingle(Again);
    EXPECT_EQ(Back, S) << Written;
    TX3DLexer AgainDouble(Written, {3, 3});
    // "1e39" would fit a double, but S is already infinite, so the written text must give infinity
    // in double precision too.
    EXPECT_EQ(ParseFloatDouble(AgainDouble), Double(S)) << Written;
  }
  EXPECT_EQ(X3DFloatToString(-std::numeric_limits<double>::infinity()), "-1E99999");
}
