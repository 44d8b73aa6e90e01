/*
 * Reseeds the game's random source and checks three things: a known sequence for seed 42, a repeat
 * after setting an equal seed, and the ranges of the real and integer draws.
 */
#include <gtest/gtest.h>

#include <array>

#include "game/game_random.h"

namespace zelmar::game {

TEST(GameRandom, MatchesThePcg32ReferenceSequence)
{
  // pcg32_srandom_r(42, 54) of the reference implementation.
  SetGameRandomSeed(42);
  const Cardinal Expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (Cardinal E : Expected)
    EXPECT_EQ(GameRandomNext(), E);
}

TEST(GameRandom, SameSeedSameSequence)
{
  SetGameRandomSeed(-7);
  std::array<Cardinal, 8> A;
  for (auto &X : A)
    X = GameRandomNext();
  SetGameRandomSeed(-7);
  for (Cardinal X : A)
    EXPECT_EQ(GameRandomNext(), X);
}

TEST(GameRandom, RealsAndIntegersStayInRange)
{
  SetGameRandomSeed(1);
  std::array<int, 7> Counts{};
  for (int i = 0; i < 70000; ++i) {
    const Single R = GameRandom();
    ASSERT_GE(R, 0.0f);
    ASSERT_LT(R, 1.0f);
    const Integer N = GameRandomInt(7);
    ASSERT_GE(N, 0);
    ASSERT_LT(N, 7);
    ++Counts[N];
  }
  // 70000 draws over 7 values give 10000 each on average, so the band allows 6% either way; the
  // fixed seed makes the counts repeatable.
  for (int C : Counts) {
    EXPECT_GT(C, 9400);
    EXPECT_LT(C, 10600);
  }
  EXPECT_EQ(GameRandomInt(0), 0);
  EXPECT_EQ(GameRandomInt(-3), 0);
  EXPECT_EQ(GameRandomInt(1), 0);
}

} // namespace zelmar::game
