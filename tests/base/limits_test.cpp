/*
 * Checks that ReadStreamToString and ReadGrowingStream keep to the shared read budget, and that
 * the default budgets have their expected sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/stream_utils.h"

using namespace zelmar;

namespace {

TEST(Limits, ReadToEndFollowsTheBudgetUnlessTheCallerSetsOne)
{
  // Limits() gives access to shared state, so the old values are put back at the end; a budget of
  // 1000 bytes would otherwise reach later tests.
  const TZelmarLimits Saved = Limits();
  Limits().MaxReadToEndSize = 1000;
  TStringStream Exact(std::string(1000, 'x'));
  EXPECT_EQ(ReadStreamToString(Exact).size(), 1000u);
  TStringStream Over(std::string(1001, 'x'));
  EXPECT_THROW(ReadStreamToString(Over), EReadError);
  TStringStream OverGrowing(std::string(1001, 'x'));
  EXPECT_THROW(ReadGrowingStream(OverGrowing), EReadError);
  TStringStream Explicit(std::string(1001, 'x'));
  EXPECT_EQ(ReadStreamToString(Explicit, 2000).size(), 1001u);
  Limits() = Saved;

  // Assigning a fresh struct restores every default.
  Limits().MaxReadToEndSize = 1;
  Limits() = TZelmarLimits();
  // 1 << 20 is 1048576 bytes, far above the budget of 1, so this read succeeds only with the
  // defaults back.
  TStringStream Large(std::string(1 << 20, 'x'));
  EXPECT_EQ(ReadStreamToString(Large).size(), 1u << 20);
  Limits() = Saved;
}

TEST(Limits, InMemoryBudgetsLeaveTheProcessBelow256MiB)
{
  const TZelmarLimits Defaults;
  for (Int64 Budget : {Defaults.MaxReadToEndSize, Defaults.MaxDecompressedSize, Defaults.MaxDownloadSize,
                       Defaults.XmlMaxReadSize})
    EXPECT_EQ(Budget, Int64(192) << 20);
  EXPECT_GT(Defaults.HttpTimeout, Defaults.HttpLowSpeedTime);
}

} // namespace
