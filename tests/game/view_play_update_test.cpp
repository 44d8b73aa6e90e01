#include <gtest/gtest.h>

#include <vector>

#include "game/view_play.h"
#include "game_test_support.h"

namespace zelmar::game::test {

/* A view that records the length of every simulation step. */
class TStepView : public TViewPlay {
public:
  using TViewPlay::TViewPlay;
  std::vector<Single> Steps;
  void Simulate(Single Dt) override
  {
    Steps.push_back(Dt);
    TViewPlay::Simulate(Dt);
  }
};

class FrameUpdate : public TGameTest {
protected:
  std::unique_ptr<TStepView> NewStepView()
  {
    auto V = std::make_unique<TStepView>(nullptr);
    V->Map = 0;
    V->Difficulty = dfNormal;
    V->BuildLevel();
    V->ResetGame();
    return V;
  }
};

TEST_F(FrameUpdate, StepsOfAFrame)
{
  // seconds passed | speed : steps
  struct TRow {
    Single Seconds, Speed;
    std::vector<Single> Steps;
  };
  const TRow Rows[] = {
      {0.25f, 1, {0.04f, 0.04f, 0.1f - 0.04f - 0.04f}}, // a stall counts as 0.1 s
      {1.0f / 60, 1, {1.0f / 60}},                      // one short step
      {1.0f / 60, 4, {0.04f, 4 * (1.0f / 60) - 0.04f}}, // 0.04 and 0.0267
      {0.04f, 1, {0.04f}},
      {0, 1, {}},
      {-1, 1, {}},
  };
  for (const TRow &R : Rows) {
    auto V = NewStepView();
    V->Menu = mmNone;
    V->GameSpeed = R.Speed;
    bool Handled = false;
    V->Update(R.Seconds, Handled);
    ASSERT_EQ(V->Steps.size(), R.Steps.size()) << R.Seconds << " x " << R.Speed;
    for (size_t i = 0; i < R.Steps.size(); ++i)
      EXPECT_NEAR(V->Steps[i], R.Steps[i], 1e-6f) << R.Seconds << " step " << i;
  }
  // Speed 4 with a stall: at most eleven steps, none longer than 0.04 s.
  auto V = NewStepView();
  V->GameSpeed = 4;
  bool Handled = false;
  V->Update(0.5f, Handled);
  EXPECT_GE(V->Steps.size(), 10u);
  EXPECT_LE(V->Steps.size(), 11u);
  Single Sum = 0;
  for (Single S : V->Steps) {
    EXPECT_LE(S, 0.04f);
    Sum += S;
  }
  EXPECT_NEAR(Sum, 0.4f, 1e-5f);
}

TEST_F(FrameUpdate, StandsStillInMenusPausesAndAfterTheEnd)
{
  const auto Check = [&](auto Setup) {
    auto V = NewStepView();
    Setup(*V);
    V->Announce("hello", 1);
    bool Handled = false;
    V->Update(0.05f, Handled);
    EXPECT_TRUE(V->Steps.empty());
    EXPECT_FLOAT_EQ(V->MessageTime, 0.95f); // the message still counts down
    EXPECT_FLOAT_EQ(V->RunTime, 0.05f);
  };
  Check([](TViewPlay &V) { V.Menu = mmPause; });
  Check([](TViewPlay &V) { V.Paused = true; });
  Check([](TViewPlay &V) { V.State = gsWon; });
  Check([](TViewPlay &V) { V.State = gsLost; });
}

TEST_F(FrameUpdate, QuitAfterEndsTheProgramEvenInAMenu)
{
  auto V = NewStepView();
  V->Menu = mmTitle;
  V->QuitAfter = 5;
  static int Calls = 0;
  Calls = 0;
  V->OnTerminate = [] { ++Calls; };
  bool Handled = false;
  for (int i = 0; i < 49; ++i)
    V->Update(0.1f, Handled);
  EXPECT_FALSE(V->TerminateRequested());
  V->Update(0.2f, Handled);
  EXPECT_TRUE(V->TerminateRequested());
  V->Update(0.2f, Handled); // asked again on every later frame
  EXPECT_EQ(Calls, 2);
}

TEST_F(FrameUpdate, ALossStopsTheRestOfTheFrame)
{
  auto V = NewStepView();
  V->State = gsWave;
  V->WaveOrder = {mkMouse};
  V->Spawned = 1;
  V->Food = 1;
  const auto &Path = V->Paths[0];
  const Integer Last = static_cast<Integer>(Path.size()) - 1;
  V->SpawnMouse(mkMouse, Path[Last].X - 1, Path[Last].Y, Last, 0, 0);
  bool Handled = false;
  V->Update(0.1f, Handled);
  EXPECT_EQ(V->State, gsLost);
  EXPECT_EQ(V->Steps.size(), 3u);      // Simulate was called three times...
  EXPECT_FLOAT_EQ(V->GameTime, 0.04f); // ...but only the first step ran
}

TEST_F(FrameUpdate, EffectsAgeAndFloatingTextRises)
{
  auto V = NewStepView();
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
  TViewPlay V(nullptr);
  V.Map = 0;
  V.Difficulty = dfNormal;
  V.BuildLevel();
  V.ResetGame();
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

TEST_F(FrameUpdate, AWholeWaveWithAFixedSeedHasAFixedOutcome)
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
