/*
 * Checks that TX3DTime orders by seconds first and by its second member on a tie, with
 * OldestX3DTime below ordinary times and NaN seconds making the ordered comparisons false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/x3d/fields/x3d_time.h"

using namespace zelmar;

TEST(X3DTime, LexicographicOrder)
{
  const TX3DTime A{1.0, 5}, B{1.0, 4};
  EXPECT_TRUE(A > B);
  EXPECT_TRUE(B < A);
  EXPECT_TRUE((TX3DTime{2.0, 0} > TX3DTime{1.0, 99}));
  EXPECT_TRUE(B >= B);
  EXPECT_TRUE(B <= B);
  EXPECT_FALSE(B > B);
  EXPECT_FALSE(B < B);
  // The largest 32-bit unsigned value; a signed comparison would take it for -1 and put it below
  // 0.
  EXPECT_TRUE((TX3DTime{1.0, 4294967295u} > TX3DTime{1.0, 0}));
  EXPECT_TRUE((TX3DTime{-1e300, 0} > OldestX3DTime));
  EXPECT_TRUE((TX3DTime{0, 0} >= OldestX3DTime));
  EXPECT_FALSE(OldestX3DTime > OldestX3DTime);
  EXPECT_EQ(OldestX3DTime.Seconds, -1.7976931348623157e308);
}

TEST(X3DTime, NaNComparesFalse)
{
  const TX3DTime N{std::numeric_limits<double>::quiet_NaN(), 3};
  // N meets itself and a time with the same second member, 3, so a tie there must not make <= or
  // >= true.
  for (const TX3DTime &T : {N, TX3DTime{1.0, 3}, OldestX3DTime}) {
    EXPECT_FALSE(N < T);
    EXPECT_FALSE(N <= T);
    EXPECT_FALSE(N > T);
    EXPECT_FALSE(N >= T);
    EXPECT_FALSE(T < N);
    EXPECT_FALSE(T >= N);
  }
}
