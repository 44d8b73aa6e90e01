/*
 * Checks TryParseModelFloat bit for bit against std::from_chars, first on chosen edge cases, then
 * on seeded random floats printed in six printf formats. Results are compared through Bits, so an
 * error in the last place or a lost sign on "-0" fails. A second test feeds malformed text and
 * expects false, or EConvertError from ParseModelFloat.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/loaders/model_numbers.h"

using namespace zelmar;

namespace {

/* The float nearest to Text, by the standard library. */
float Reference(const std::string &Text)
{
  float V = 0;
  // std::from_chars takes a leading minus but no plus, so "+2.5" is read from its second
  // character.
  const char *Begin = Text.data() + (Text[0] == '+' ? 1 : 0);
  std::from_chars(Begin, Text.data() + Text.size(), V);
  return V;
}

std::uint32_t Bits(float V)
{
  std::uint32_t B;
  std::memcpy(&B, &V, 4);
  return B;
}

} // namespace

TEST(ModelNumbers, EveryFormGivesTheNearestFloat)
{
  const char *const Cases[] = {
      "0",
      "-0",
      "1",
      "+2.5",
      "1.234568e+01",
      "-7.071068e-01",
      "3.4028235e38",
      "1e-45",
      "1.17549435e-38",
      "123456789012345678",
      "0.1",
      "16777217",               // the midpoint between 16777216 and 16777218
      "1.00000005960464477539", // 1 + 2^-24: a midpoint, more digits than the fast path
      "2.98023223876953125e-8",
      "00012.5000",
      ".5",
      "5.",
      "1E3",
      "1e+22",
      "1e23",
      "9007199254740993"};
  for (const char *Text : Cases) {
    // No case spells -1, so returning true without storing a value would fail the comparison.
    Single Value = -1;
    ASSERT_TRUE(TryParseModelFloat(Text, Value)) << Text;
    EXPECT_EQ(Bits(Value), Bits(Reference(Text))) << Text;
  }
  // Random values in the forms exporters write ("%e", "%g", "%.9g", "%f").
  std::mt19937 Random(12345);
  std::uniform_int_distribution<std::uint32_t> AnyBits;
  const char *const Formats[] = {"%e", "%g", "%.9g", "%f", "%.3f", "%.12e"};
  char Text[128];
  for (int I = 0; I < 200000; ++I) {
    float F;
    const std::uint32_t B = AnyBits(Random);
    std::memcpy(&F, &B, 4);
    if (!std::isfinite(F) || std::fabs(F) > 1e30f)
      continue;
    std::snprintf(Text, sizeof(Text), Formats[I % 6], double(F));
    Single Value = -1;
    ASSERT_TRUE(TryParseModelFloat(Text, Value)) << Text;
    // The expected value comes from the printed text, not from F, because "%e" keeps only seven
    // significant digits and "%.3f" turns small values into zero.
    ASSERT_EQ(Bits(Value), Bits(Reference(Text))) << Text;
  }
}

TEST(ModelNumbers, NonNumbersAreRefused)
{
  // "1.2.3" and "1x" begin with a valid number, so parsing a prefix is not enough.
  for (const char *Text : {"", "+", "-", ".", "e5", "1e", "1e+", "1.2.3", "1x", "--1", "0x10", "nanx"}) {
    Single Value;
    EXPECT_FALSE(TryParseModelFloat(Text, Value)) << Text;
  }
  EXPECT_THROW(ParseModelFloat("abc"), EConvertError);
}
