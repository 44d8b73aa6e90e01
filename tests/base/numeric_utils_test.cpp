/*
 * Checks the numeric helpers against values worked out by hand, mostly at the edges: NaN operands,
 * ties, reversed ranges, zero divisors, and results that wrap or leave their type. Tables of cases
 * run through loops that print the inputs on failure. Integer and float helpers are expected to
 * raise an exception where plain C++ arithmetic would be undefined. The tests are independent of
 * each other, except that the random one sets the shared generator's seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>

#include "engine/base/exceptions.h"
#include "engine/base/numeric_utils.h"

using namespace zelmar;

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr float NaNf = std::numeric_limits<float>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(NumericUtils, OrderingWithNaN)
{
  int a = 5, b = 2;
  SortPair(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);

  // Each comparison with NaN is false, so SortPair sees no reason to swap and x keeps the NaN.
  // OrderedPair below takes its other branch for the same input and puts the NaN in larger, so the
  // two helpers are not interchangeable when NaN can occur.
  double x = NaN, y = 1;
  SortPair(x, y);
  EXPECT_TRUE(std::isnan(x));
  EXPECT_EQ(y, 1);

  double smaller, larger;
  OrderedPair(NaN, 1.0, smaller, larger);
  EXPECT_EQ(smaller, 1);
  EXPECT_TRUE(std::isnan(larger));
  Cardinal us, ul;
  OrderedPair(Cardinal(0xFFFFFFFF), Cardinal(1), us, ul); // unsigned comparison
  EXPECT_EQ(us, 1u);
  EXPECT_EQ(ul, 0xFFFFFFFFu);

  double m = 3;
  // A NaN candidate never replaces the held value, and a held NaN is never replaced by a number,
  // as n shows below.
  KeepMin(m, NaN);
  KeepMax(m, NaN);
  EXPECT_EQ(m, 3);
  KeepMin(m, 1);
  EXPECT_EQ(m, 1);
  double n = NaN;
  KeepMax(n, 7);
  EXPECT_TRUE(std::isnan(n));

  float lo, hi;
  MinMax3(lo, hi, 2.0f, 5.0f, -1.0f);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 5);
}

TEST(NumericUtils, IndexOfMinMax3)
{
  // The expected index of the maximum comes before that of the minimum. Ties are fixed too: for 1,
  // 1, 0 the maximum is index 1, but for 2, 1, 2 it is index 0.
  struct {
    double V0, V1, V2;
    int Max, Min;
  } cases[] = {
      {1, 1, 0, 1, 2}, {2, 1, 2, 0, 1}, {1, 1, 2, 2, 1},
      {3, 2, 1, 0, 2}, {1, 2, 3, 2, 0}, {5, 1, NaN, 0, 1}, // a failed comparison counts as true
  };
  for (const auto &c : cases) {
    EXPECT_EQ(IndexOfMax3(c.V0, c.V1, c.V2), c.Max) << c.V0 << " " << c.V1 << " " << c.V2;
    EXPECT_EQ(IndexOfMin3(c.V0, c.V1, c.V2), c.Min) << c.V0 << " " << c.V1 << " " << c.V2;
  }
}

TEST(NumericUtils, Clamping)
{
  EXPECT_EQ(ClampedValue(5, 10, 20), 10);
  EXPECT_EQ(ClampedValue(25, 10, 20), 20);
  EXPECT_EQ(ClampedValue(5, 20, 10), 20); // Min > Max: the first test wins
  EXPECT_TRUE(std::isnan(ClampedValue(NaN, 0, 1)));
  EXPECT_FALSE(IsBetween(NaN, 0, 1));
  EXPECT_TRUE(IsBetween(Byte(255), 0, 255));
  float f = 1.5f;
  ClampInPlace(f, 0, 1);
  EXPECT_EQ(f, 1.0f);

  EXPECT_EQ(NearestByteClamped(255.6f), 255);
  EXPECT_EQ(NearestByteClamped(-3), 0);
  // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
  EXPECT_EQ(NearestByteClamped(2.5f), 2);
  EXPECT_EQ(NearestByteClamped(3.5f), 4);
  EXPECT_THROW(NearestByteClamped(NaNf), EConvertError);
  // Infinity raises as NaN does; it is not clamped to 255.
  EXPECT_THROW(NearestByteClamped(std::numeric_limits<float>::infinity()), EConvertError);
}

TEST(NumericUtils, InterpolationAndRanges)
{
  EXPECT_FLOAT_EQ(Lerp(0.25f, 0.0f, 8.0f), 2.0f);
  // B - A in 64 bits: no 32-bit overflow.
  EXPECT_DOUBLE_EQ(Lerp(0.5, Integer(-2000000000), Integer(2000000000)), 0.0);
  EXPECT_DOUBLE_EQ(Lerp(1.0, Cardinal(0), Cardinal(4000000000u)), 4000000000.0);
  // The inverse of Lerp: 5 lies halfway from 0 to 10.
  EXPECT_FLOAT_EQ(LerpFraction(5, 0, 10), 0.5f);

  EXPECT_EQ(MapRange(5, 0, 10, 100, 200), 150);
  // The target range may run downwards. 20 is past the source end, so the result is the target's
  // end, 100, and not the larger bound.
  EXPECT_EQ(MapRangeClamped(20, 0, 10, 200, 100), 100);
  EXPECT_EQ(MapRangeClamped(-5, 0, 10, 200, 100), 200);
  EXPECT_EQ(MapRange(Int64(5), Int64(0), Int64(10), Int64(100), Int64(200)), 150);
  // Unsigned differences wrap modulo 2^64: Value below SourceBegin maps far away.
  EXPECT_GT(MapRange(QWord(0), QWord(1), QWord(3), QWord(0), QWord(2)), 1e18L);
  EXPECT_EQ(MapRange(Extended(0.5), 0.0L, 1.0L, 10.0L, 20.0L), 15.0L);
  EXPECT_EQ(MapRangeClamped(Extended(3), 0.0L, 1.0L, 20.0L, 10.0L), 10.0L);

  // The cycle has Max + 1 values. For 5 - 23 = -18 with Max 9, the result is -18 modulo 10, which
  // is 2. In the last row the sum is 2147483648, one more than a 32-bit integer holds, and its
  // last digit gives 8.
  struct {
    int Value, Change, Max, Expected;
  } cycles[] = {{0, -1, 9, 9}, {9, 1, 9, 0}, {5, -23, 9, 2}, {3, 0, 0, 0}, {2147483647, 1, 9, 8}};
  for (const auto &c : cycles)
    EXPECT_EQ(CycleIndex(c.Value, c.Change, c.Max), c.Expected) << c.Value << " " << c.Change;
  // Max -1 makes the cycle length 0, hence the division error.
  EXPECT_THROW(CycleIndex(1, 1, -1), EDivByZero);

  T3DAxis first, second;
  // The first table lists the other axes in ascending order, the second in cyclic order. They
  // differ only for axis 1: 0, 2 against 2, 0.
  const T3DAxis other[3][2] = {{1, 2}, {0, 2}, {0, 1}}, following[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  for (T3DAxis a = 0; a < 3; ++a) {
    OtherTwoAxes(a, first, second);
    EXPECT_EQ(first, other[a][0]);
    EXPECT_EQ(second, other[a][1]);
    FollowingTwoAxes(a, first, second);
    EXPECT_EQ(first, following[a][0]);
    EXPECT_EQ(second, following[a][1]);
  }
  EXPECT_THROW(OtherTwoAxes(3, first, second), EInternalError);
}

TEST(NumericUtils, AngleLerp)
{
  // The short way crosses zero.
  const float r = AngleLerp(0.5f, 0.1f, float(2 * Pi - 0.1));
  // Halfway between 0.1 and 2 * Pi - 0.1 is the zero direction. Rounding may leave the result just
  // above 0 or close to 2 * Pi, which are the same angle, so both are accepted.
  EXPECT_TRUE(r < 1e-5f || std::fabs(r - float(2 * Pi)) < 1e-5f) << r;
  EXPECT_NEAR(AngleLerp(0.5f, 0.0f, 1.0f), 0.5f, 1e-6f);
  EXPECT_NEAR(AngleLerp(0.25f, 1.0f, 0.0f), 0.75f, 1e-6f); // swapped: the fraction mirrors
  EXPECT_THROW(AngleLerp(0.5f, NaNf, 1.0f), EConvertError);
}

TEST(NumericUtils, Integers)
{
  EXPECT_FALSE(IsPowerOf2(0));
  EXPECT_TRUE(IsPowerOf2(1));
  EXPECT_FALSE(IsPowerOf2(6));
  // The result is the value of the bit, not its index: 100 is 64 + 32 + 4, so it gives 64. Zero
  // has no bit set and gives 0.
  EXPECT_EQ(HighestBit(0), 0u);
  EXPECT_EQ(HighestBit(100), 64u);
  // Zero has no logarithm and gives -1 for both. Floor and Ceil are equal on exact powers and
  // differ by one between them: 1025 gives 10 and 11, and the next power is 2048.
  struct {
    Cardinal V;
    int Floor, Ceil;
    Cardinal Next;
  } logs[] = {{0, -1, -1, 0},
              {1, 0, 0, 1},
              {2, 1, 1, 2},
              {3, 1, 2, 4},
              {1024, 10, 10, 1024},
              {1025, 10, 11, 2048},
              {0x80000000u, 31, 31, 0x80000000u}};
  for (const auto &c : logs) {
    EXPECT_EQ(FloorLog2(c.V), c.Floor) << c.V;
    EXPECT_EQ(CeilLog2(c.V), c.Ceil) << c.V;
    EXPECT_EQ(NextPowerOf2(c.V), c.Next) << c.V;
  }
  // The rounded-up logarithm 32 can still be returned, but the power itself, 2^32, does not fit in
  // a Cardinal, so NextPowerOf2 raises.
  EXPECT_EQ(CeilLog2(0x80000001u), 32);
  EXPECT_THROW(NextPowerOf2(0x80000001u), ERangeError);

  EXPECT_EQ(UpToMultiple(7, 4), 8);
  EXPECT_EQ(UpToMultiple(8, 4), 8);
  EXPECT_EQ(UpToMultiple(-7, 4), 0); // truncating division
  EXPECT_EQ(DivideRoundingUp(Cardinal(7), Cardinal(2)), 4u);
  EXPECT_EQ(DivideRoundingUp(Cardinal(0xFFFFFFFF), Cardinal(2)), 0x80000000u); // no 32-bit overflow
  EXPECT_EQ(DivideRoundingUp(7, 2), 4);
  EXPECT_EQ(QuotientRoundedUp(Int64(-3), Int64(2)), 0);
  EXPECT_EQ(QuotientRoundedUp(Cardinal(7), Cardinal(7)), 1u);

  // Every integer division raises on a zero divisor instead of being undefined.
  SmallInt q, r;
  Word ur;
  EXPECT_THROW(UpToMultiple(1, 0), EDivByZero);
  EXPECT_THROW(DivideRoundingUp(Cardinal(1), Cardinal(0)), EDivByZero);
  EXPECT_THROW(DivideRoundingUp(1, 0), EDivByZero);
  EXPECT_THROW(QuotientRoundedUp(Cardinal(1), Cardinal(0)), EDivByZero);
  EXPECT_THROW(QuotientRoundedUp(Int64(1), Int64(0)), EDivByZero);
  // The quotient would be 2^63, one more than the largest Int64.
  EXPECT_THROW(QuotientRoundedUp(std::numeric_limits<Int64>::min(), Int64(-1)), ERangeError);
  EXPECT_THROW(TruncatedDivMod(1, 0, q, r), EDivByZero);
  EXPECT_THROW(FloorDivMod(1, 0, q, ur), EDivByZero);

  // Both forms rebuild the dividend: 2 * -3 - 1 and 2 * -4 + 1 are -7. Only the floor form keeps
  // the remainder from going negative, which is why it can be returned in an unsigned Word.
  TruncatedDivMod(-7, 2, q, r);
  EXPECT_EQ(q, -3);
  EXPECT_EQ(r, -1);
  FloorDivMod(-7, 2, q, ur);
  EXPECT_EQ(q, -4);
  EXPECT_EQ(ur, 1);
  FloorDivMod(-1, 60000, q, ur); // the remainder does not fit in 16 signed bits
  EXPECT_EQ(q, -1);
  EXPECT_EQ(ur, 59999);

  EXPECT_EQ(IntegerPower(3, 0), 1);
  EXPECT_EQ(IntegerPower(2, 10), 1024);
  EXPECT_EQ(IntegerPower(Cardinal(0), Cardinal(0)), 1u);
  EXPECT_EQ(IntegerPower(Cardinal(2), Cardinal(32)), 0u);          // wraps
  EXPECT_EQ(IntegerPower(Cardinal(3), Cardinal(21)), 1870418611u); // 3^21 mod 2^32
  EXPECT_EQ(Factorial(0), 1);
  EXPECT_EQ(Factorial(5), 120);
  // 20! is the largest factorial that fits in a signed 64-bit integer.
  EXPECT_EQ(Factorial(20), 2432902008176640000);
  // The inputs lie on and beside perfect squares; 0xFFFE0001 is 65535 squared. The root is held in
  // 64 bits because (s + 1) squared reaches 2^32 for s = 65535 and would wrap to 0 in 32 bits.
  for (Cardinal v : {0u, 1u, 3u, 4u, 15u, 16u, 99u, 0xFFFFFFFFu, 0xFFFE0001u, 0xFFFE0000u}) {
    const QWord s = IntegerSqrt(v);
    EXPECT_LE(s * s, v);
    EXPECT_GT((s + 1) * (s + 1), v);
  }
}

TEST(NumericUtils, FloatModulo)
{
  EXPECT_NEAR(FloatModulo(-1, 2 * Pi), 2 * Pi - 1, 1e-6);
  EXPECT_EQ(FloatModulo(7, 2), 1);
  EXPECT_EQ(FloatModulo(-2, 2), 2); // A = -B gives B
  EXPECT_EQ(FloatModulo(0, 2), 0);
  Int64 q;
  double r;
  FloatDivMod(7.5, 2, q, r);
  EXPECT_EQ(q, 3);
  EXPECT_EQ(r, 1.5);
  FloatDivMod(-1, 2, q, r); // negative A ends with Remainder 0
  EXPECT_EQ(r, 0);
  // The quotient must be a finite 64-bit integer.
  EXPECT_THROW(FloatDivMod(1, 0, q, r), EConvertError);
  EXPECT_THROW(FloatDivMod(NaN, 1, q, r), EConvertError);
  EXPECT_THROW(FloatDivMod(Inf, 1, q, r), EConvertError);
  EXPECT_THROW(FloatModulo(1e300, 1), EConvertError);
  EXPECT_THROW(FloatModulo(NaN, 1), EConvertError);
}

TEST(NumericUtils, Trigonometry)
{
  // Angles start at the positive X axis and grow towards positive Y without turning negative: (0,
  // -1) gives 3 * Pi / 2, not -Pi / 2. Two equal points have no direction, and the result is then
  // Pi.
  struct {
    float X2, Y2;
    double Expected;
  } dirs[] = {{0, 1, Pi / 2}, {-1, 0, Pi},    {0, -1, 3 * Pi / 2}, {1, 0, 0},
              {0, 0, Pi},     {1, 1, Pi / 4}, {-1, -1, 5 * Pi / 4}};
  for (const auto &c : dirs)
    EXPECT_NEAR(DirectionAngle(0, 0, c.X2, c.Y2), c.Expected, 1e-6) << c.X2 << " " << c.Y2;
  EXPECT_NEAR(SmoothStep(0, 2, 1), 0.5f, 1e-7f);
  // Values past the upper edge stay at 1.
  EXPECT_EQ(SmoothStep(0, 2, 5), 1.0f);
  EXPECT_NEAR(Cotangent(float(Pi / 4)), 1.0f, 1e-6f);
  EXPECT_NEAR(double(ArcCotangent(1)), Pi / 4, 1e-12);
  EXPECT_NEAR(double(ArcCotangent(0.0L)), Pi / 2, 1e-12);
  // The sign of zero matters although 0.0 == -0.0: the two lie on different sides of the jump from
  // -Pi / 2 to Pi / 2.
  EXPECT_NEAR(double(ArcCotangent(-0.0L)), -Pi / 2, 1e-12);
  EXPECT_NEAR(double(DegreesToRadians(180)), Pi, 1e-15);
}

TEST(NumericUtils, Random)
{
  SetRandomSeed(42);
  const double first = Random();
  SetRandomSeed(42);
  EXPECT_EQ(Random(), first);

  std::set<Int64> seen;
  // With 2000 draws all five values from -2 to 2 should turn up, so the size check below also
  // shows that both ends of the inclusive range can be reached.
  for (int i = 0; i < 2000; ++i) {
    const double f = Random();
    ASSERT_GE(f, 0);
    ASSERT_LT(f, 1);
    const Integer e = RandomIntRangeExclusive(3, 7);
    ASSERT_TRUE(e >= 3 && e <= 6) << e;
    const Integer n = RandomIntRangeInclusive(-2, 2);
    ASSERT_TRUE(n >= -2 && n <= 2) << n;
    seen.insert(n);
    // The width of this range is 2^64 - 1, which a signed 64-bit difference cannot hold.
    const Int64 big =
        RandomIntRangeExclusive(std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max());
    ASSERT_LT(big, std::numeric_limits<Int64>::max());
    const float s = RandomFloatBetween(1.0f, 2.0f);
    ASSERT_TRUE(s >= 1 && s <= 2);
    const Integer sign = RandomSign();
    ASSERT_TRUE(sign == 1 || sign == -1);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(RandomIntRangeInclusive(5, 5), 5);
}

TEST(NumericUtils, ByteOrder)
{
  EXPECT_EQ(ReverseBytes(Word(0x1234)), 0x3412);
  EXPECT_EQ(ReverseBytes(Cardinal(0x12345678)), 0x78563412u);
  EXPECT_EQ(ReverseBytes(Int64(0x0102030405060708)), Int64(0x0807060504030201));
  // Compared as bits, since the reversed pattern is no longer a meaningful float: 1.0f is
  // 0x3F800000, which reverses to 0x0000803F.
  EXPECT_EQ(std::bit_cast<Cardinal>(ReverseBytes(1.0f)), 0x0000803Fu);
  EXPECT_EQ(ReverseBytes(ReverseBytes(1.5)), 1.5);
  // These two expectations hold on a little-endian host, where only big-endian data needs its
  // bytes swapped.
  EXPECT_EQ(BigEndianToHost(2.0f), ReverseBytes(2.0f));
  EXPECT_EQ(LittleEndianToHost(2.0), 2.0);
}
