/*
 * Checks that three text arguments become a vector of Singles, and separates malformed text, which
 * raises EConvertError, from numbers outside the Single range, which are accepted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/exceptions.h"
#include "engine/math/separate_args.h"

using namespace zelmar;

namespace {

// Slots count from 1; slot 0 is left untouched.
TSeparateArgs Args(const char *A, const char *B, const char *C, const char *D = "")
{
  TSeparateArgs R;
  R[1] = A;
  R[2] = B;
  R[3] = C;
  R[4] = D;
  return R;
}

} // namespace

TEST(SeparateArgsToVector3, ParsesTheFirstThreeWithDot)
{
  // The fourth argument is no number, so this would raise if it were parsed.
  const TVector3 V = SeparateArgsToVector3(Args("1", "-2.5", "3e2", "not used"));
  EXPECT_TRUE(TVector3::PerfectlyEquals(V, TVector3(1.0f, -2.5f, 300.0f)));
  // Stored as Single: 0.1 rounds to the nearest Single.
  EXPECT_EQ(SeparateArgsToVector3(Args("0.1", "0", "0")).X, 0.1f);
}

TEST(SeparateArgsToVector3, TextThatIsNoNumberRaises)
{
  for (const char *Bad : {"", "abc", "1,5", "1.5x"}) {
    SCOPED_TRACE(Bad);
    EXPECT_THROW(SeparateArgsToVector3(Args("0", "0", Bad)), EConvertError);
  }
  EXPECT_THROW(SeparateArgsToVector3(EmptySeparateArgs()), EConvertError);
}

TEST(SeparateArgsToVector3, BeyondTheSingleRange)
{
  // Too large a magnitude becomes an infinity of the same sign, too small a one becomes 0.
  const TVector3 V = SeparateArgsToVector3(Args("1e39", "-1e300", "3.4028235e38"));
  EXPECT_EQ(V.X, std::numeric_limits<Single>::infinity());
  EXPECT_EQ(V.Y, -std::numeric_limits<Single>::infinity());
  EXPECT_EQ(V.Z, std::numeric_limits<Single>::max());
  EXPECT_EQ(SeparateArgsToVector3(Args("1e-50", "0", "0")).X, 0.0f);
}
