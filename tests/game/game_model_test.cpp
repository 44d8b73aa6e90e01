// The model as a whole: effects, and a whole wave's replay.
#include <gtest/gtest.h>

#include "game/game_model.h"
#include "game_test_support.h"

namespace zelmar::game::test {

class Model : public TGameTest {};

TEST_F(Model, EffectsAgeAndFloatingTextRises)
{
  auto V = NewModel(0);
  V->AddRing(0, 0, 10, ColorFxGold);
  V->AddFloatText("+5", 100, 200, ColorFxGold);
  V->AddBolt(0, 0, 5, 5, 3, ColorFxGold);
  V->UpdateEffects(0.18f);
  EXPECT_EQ(V->Effects.size(), 2u); // the bolt is gone
  V->UpdateEffects(0.18f);
  EXPECT_EQ(V->Effects.size(), 1u); // the ring too
  EXPECT_NEAR(V->Effects[0]->Y, 200 + 30 * 0.36f, 1e-4f);
  for (int i = 0; i < 10; ++i)
    V->UpdateEffects(0.05f);
  ASSERT_EQ(V->Effects.size(), 1u);
  EXPECT_NEAR(V->Effects[0]->Y, 200 + 30 * 0.86f, 1e-3f);
  V->UpdateEffects(0.05f);
  EXPECT_TRUE(V->Effects.empty());
}

/* The outcome of wave 1 on level 0 with a fixed seed and three weapons. */
struct TWaveOutcome {
  Integer Coins, Food, Wave;
  Single Score;
  Integer Steps;
  bool operator==(const TWaveOutcome &) const = default;
};

TWaveOutcome PlayWave(Int64 Seed, Integer Wave = 1)
{
  SetGameRandomSeed(Seed);
  TGameModel V;
  TGameTest::SetUpModel(V);
  V.SelectedWeapon = wkYarn;
  V.BuildTower(5, 3);
  V.BuildTower(3, 3);
  if (Wave > 1) {
    V.Coins += 1000;
    V.SelectedWeapon = wkCatnip;
    V.BuildTower(8, 3);
    V.SelectedWeapon = wkZapper;
    V.BuildTower(10, 4);
  }
  V.Wave = Wave;
  V.StartWave();
  TWaveOutcome Out{};
  while (V.State == gsWave && Out.Steps < 100000) {
    V.Simulate(0.04f);
    ++Out.Steps;
  }
  Out.Coins = V.Coins;
  Out.Food = V.Food;
  Out.Wave = V.Wave;
  Out.Score = V.Score;
  return Out;
}

TEST_F(Model, AWholeWaveWithAFixedSeedHasAFixedOutcome)
{
  const TWaveOutcome A = PlayWave(2024);
  EXPECT_EQ(A, PlayWave(2024));
  EXPECT_EQ(A.Wave, 2);
  EXPECT_LT(A.Steps, 100000);
  // Values of this build's generator and rules: a change here changes every replay.
  EXPECT_EQ(A.Coins, 109);
  EXPECT_EQ(A.Food, 20);
  EXPECT_EQ(A.Steps, 391);
  EXPECT_EQ(A.Score, 460.0f);
  // Wave 8 with its queen: the spawn order and the hits depend on the seed.
  const TWaveOutcome B = PlayWave(7, 8);
  EXPECT_EQ(B, PlayWave(7, 8));
  EXPECT_EQ(B.Coins, 984);
  EXPECT_EQ(B.Food, 0); // four weapons do not hold wave 8: the game is lost
  EXPECT_EQ(B.Wave, 8);
  EXPECT_EQ(B.Steps, 2346);
  EXPECT_EQ(B.Score, 1260.0f);
  EXPECT_NE(B, PlayWave(8, 8));
}

} // namespace zelmar::game::test
