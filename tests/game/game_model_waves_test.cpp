/*
 * Checks what each wave sends, when its mice appear and what clearing it brings. Most tests go
 * through CountsOf, which sets wave and theme on a model, calls StartWave and counts the kinds in
 * WaveOrder; the interval, title and message that StartWave leaves behind are then read from the
 * same model. Others call WaveCleared directly in the gsWave state to check pay, stars and unlocks
 * without playing the wave. SaveData, the random seed and the ADML_THEME variable lie outside the
 * model, so they are set before the model or the call that reads them.
 */
#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "game/game_switches.h"
#include "game/game_model.h"
#include "game_test_support.h"

namespace zelmar::game::test {

class Waves : public TGameTest {
protected:
  /* The kinds of WaveOrder counted, after StartWave on wave W with Theme. */
  std::array<int, MouseKindCount> CountsOf(TGameModel &V, Integer W, TWaveTheme Theme = wtNone)
  {
    // Going back to the build state lets one model start wave after wave without playing any of
    // them to the end.
    V.State = gsBuild;
    V.Wave = W;
    // This replaces the theme rolled for the wave; with the default wtNone the counts do not
    // depend on the random roll. W must be a valid index of WaveThemes.
    V.WaveThemes[W] = Theme;
    V.StartWave();
    std::array<int, MouseKindCount> Counts{};
    for (TMouseKind K : V.WaveOrder)
      ++Counts[K];
    return Counts;
  }
};

TEST_F(Waves, WaveFactorAndBossWaves)
{
  EXPECT_EQ(TGameModel::WaveFactor(1), 1.0f);
  // The factor grows by 0.6 per wave from 1: wave 20 gives 1 + 19 * 0.6 = 12.4.
  EXPECT_FLOAT_EQ(TGameModel::WaveFactor(20), 12.4f);
  EXPECT_FLOAT_EQ(TGameModel::WaveFactor(35), 21.4f);
  for (Integer W = 1; W <= 60; ++W) {
    // Boss waves follow a fixed list up to wave 20 and come every fifth wave after it.
    const bool Boss = W == 5 || W == 8 || W == 10 || W == 13 || W == 16 || W == 20 || (W > 20 && W % 5 == 0);
    EXPECT_EQ(TGameModel::IsBossWave(W), Boss) << W;
  }
}

TEST_F(Waves, CompositionTable)
{
  // Plain, sprinters, brutes, kings, armoured, medics, mamas, captains, queens.
  struct TRow {
    Integer W;
    TDifficulty D;
    TTwist T;
    Integer Level;
    std::array<int, 9> Counts;
  };
  // F is WaveFactor, and counts are rounded to the nearest whole mouse. From wave 3 on the
  // sprinters fit 2 * F: wave 20 gives 24.8, so 25, and wave 35 gives 42.8, so 43. Difficulty and
  // twist scale the count: 9 plain mice become 9 * 0.8 = 7.2 on easy, 9 * 1.3 = 11.7 on hard and 9
  // * 1.15 = 10.35 with twSleepy. The endless step k is (W - 20) / 5; in these rows an odd k adds
  // captains and an even k queens.
  const TRow Rows[] = {
      {1, dfNormal, twNone, 0, {9, 0, 0, 0, 0, 0, 0, 0, 0}},
      {2, dfNormal, twNone, 0, {11, 0, 0, 0, 0, 0, 0, 0, 0}},
      {3, dfNormal, twNone, 0, {13, 4, 0, 0, 0, 0, 0, 0, 0}},     // F 2.2: 12.6 -> 13, 4.4 -> 4
      {4, dfNormal, twNone, 0, {14, 6, 1, 0, 0, 0, 0, 0, 0}},     // armoured nearest(0.4) = 0
      {5, dfNormal, twNone, 0, {15, 7, 1, 0, 1, 0, 0, 1, 0}},     // a captain
      {6, dfNormal, twNone, 0, {17, 8, 2, 0, 1, 0, 0, 0, 0}},     // medics nearest(1/3) = 0
      {8, dfNormal, twNone, 0, {19, 10, 3, 0, 2, 1, 0, 0, 1}},    // a queen
      {9, dfNormal, twNone, 0, {20, 12, 4, 0, 2, 1, 0, 0, 0}},    // mamas nearest(0.4) = 0
      {10, dfNormal, twNone, 0, {21, 13, 4, 1, 2, 1, 1, 0, 0}},   // the king
      {13, dfNormal, twNone, 0, {24, 16, 6, 0, 3, 2, 2, 2, 0}},   // two captains
      {16, dfNormal, twNone, 0, {28, 20, 8, 0, 4, 2, 2, 0, 2}},   // two queens
      {20, dfNormal, twNone, 0, {31, 25, 10, 2, 5, 3, 4, 0, 0}},  // two kings
      {20, dfNormal, twNone, 2, {31, 25, 10, 2, 5, 3, 4, 1, 0}},  // Kitchen Counter: a captain
      {20, dfNormal, twNone, 4, {31, 25, 10, 2, 5, 3, 4, 0, 1}},  // Garden Window Sill: a queen
      {20, dfNormal, twNone, 7, {31, 25, 10, 2, 5, 3, 4, 1, 1}},  // Rooftop Terrace: both
      {1, dfEasy, twNone, 0, {7, 0, 0, 0, 0, 0, 0, 0, 0}},        // 7.2
      {1, dfHard, twNone, 0, {12, 0, 0, 0, 0, 0, 0, 0, 0}},       // 11.7
      {1, dfNormal, twSleepy, 0, {10, 0, 0, 0, 0, 0, 0, 0, 0}},   // 10.35
      {25, dfNormal, twNone, 0, {36, 31, 13, 1, 7, 4, 5, 1, 0}},  // endless k = 1
      {30, dfNormal, twNone, 0, {41, 37, 16, 2, 8, 5, 7, 0, 1}},  // k = 2
      {35, dfNormal, twNone, 0, {46, 43, 19, 2, 10, 6, 8, 2, 0}}, // k = 3; F stops growing
      {36, dfNormal, twNone, 0, {46, 43, 19, 0, 10, 6, 8, 0, 0}},
      {60, dfNormal, twNone, 0, {46, 43, 19, 4, 10, 6, 8, 0, 3}}, // k = 8
      {999, dfNormal, twNone, 0, {46, 43, 19, 0, 10, 6, 8, 0, 0}},
  };
  for (const TRow &R : Rows) {
    SCOPED_TRACE(testing::Message() << "wave " << R.W << " diff " << R.D << " twist " << R.T << " level "
                                    << R.Level);
    // A new model per row keeps level, difficulty and twist of one row out of the next.
    auto V = NewModel(R.Level, R.D);
    V->Twist = R.T;
    const auto C = CountsOf(*V, R.W);
    // Picked by name because the table's column order need not match the enum's.
    const std::array<int, 9> Got = {C[mkMouse], C[mkFast], C[mkBig],     C[mkKing], C[mkArmor],
                                    C[mkMedic], C[mkMama], C[mkCaptain], C[mkQueen]};
    EXPECT_EQ(Got, R.Counts);
    // Babies come from mamas and queens during the wave, so the spawn order must hold none.
    EXPECT_EQ(C[mkBaby], 0);
  }
}

TEST_F(Waves, ThemesChangeTheMix)
{
  auto V = NewModel(0);
  // Wave 9 is used because it is no boss wave and has a small known mix: 20 plain mice, 12
  // sprinters, 4 brutes, 2 armoured, 1 medic and no mama. Each theme is judged against these
  // numbers.
  const auto Plain = CountsOf(*V, 9);
  EXPECT_EQ(Plain[mkMouse], 20);
  const auto Sprint = CountsOf(*V, 9, wtSprinters);
  EXPECT_EQ(Sprint[mkFast], 28);
  EXPECT_EQ(Sprint[mkMouse], 10);
  // The wave factor of wave 9 is 5.8, so the plain interval is 0.836 seconds; sprinters shorten it
  // to 0.8 of that and the swarm below to 0.6.
  EXPECT_FLOAT_EQ(V->SpawnInterval, (1.3f - 0.08f * 5.8f) * 0.8f);
  const auto Armour = CountsOf(*V, 9, wtArmour);
  EXPECT_EQ(Armour[mkArmor], 6);
  EXPECT_EQ(Armour[mkMouse], 16);
  EXPECT_EQ(CountsOf(*V, 9, wtMedics)[mkMedic], 4);
  EXPECT_EQ(CountsOf(*V, 9, wtNursery)[mkMama], 1);
  const auto Brutes = CountsOf(*V, 9, wtBrutes);
  EXPECT_EQ(Brutes[mkBig], 10);
  EXPECT_EQ(Brutes[mkMouse], 15);
  const auto Swarm = CountsOf(*V, 9, wtSwarm);
  EXPECT_EQ(Swarm[mkMouse], 40);
  EXPECT_EQ(V->WaveHealthMult, 0.65f);
  EXPECT_FLOAT_EQ(V->SpawnInterval, (1.3f - 0.08f * 5.8f) * 0.6f);
  EXPECT_EQ(V->WaveTitle, "The Swarm");
  EXPECT_EQ(V->Message, "The Swarm - A huge crowd of weak mice - Zappers and Catnip shine!");
  // Every mouse of a swarm has 0.65 of its health.
  V->SpawnMouse(mkMouse, 0, 0, 1, 0, 0);
  EXPECT_FLOAT_EQ(V->Mice.back()->MaxHealth, 6 * (1 + 4.8f * 0.45f) * 0.65f);
}

TEST_F(Waves, SpawnIntervalTable)
{
  // The interval is 1.3 - 0.08 * WaveFactor, but at least 0.4: wave 18 gives 1.3 - 0.896 = 0.404,
  // wave 19 would give 0.356 and is held at 0.4.
  const std::pair<Integer, Single> Rows[] = {{1, 1.22f}, {2, 1.172f}, {10, 0.788f}, {18, 0.404f},
                                             {19, 0.4f}, {20, 0.4f},  {40, 0.4f}};
  auto V = NewModel(0);
  for (const auto &[W, Interval] : Rows) {
    CountsOf(*V, W);
    EXPECT_NEAR(V->SpawnInterval, Interval, 1e-5f) << W;
    EXPECT_EQ(V->SpawnTimer, 0.5f);
    EXPECT_EQ(V->WaveBanner, 2.6f);
    EXPECT_EQ(V->State, gsWave);
  }
}

TEST_F(Waves, BossComesLast)
{
  // The spawn order depends on the seed, so twenty seeds show that the boss at the end is a rule
  // and not luck.
  for (int Seed = 1; Seed <= 20; ++Seed) {
    SetGameRandomSeed(Seed);
    auto V = NewModel(0);
    EXPECT_EQ(CountsOf(*V, 10)[mkKing], 1);
    EXPECT_EQ(V->WaveOrder.back(), mkKing);
    CountsOf(*V, 20);
    EXPECT_EQ(V->WaveOrder.back(), mkKing);
    CountsOf(*V, 5);
    EXPECT_EQ(V->WaveOrder.back(), mkCaptain);
    CountsOf(*V, 16);
    EXPECT_EQ(V->WaveOrder.back(), mkQueen);
  }
}

TEST_F(Waves, TitlesAndAnnouncements)
{
  // One model runs the waves in rising order, because Seen carries over from call to call and
  // decides which kinds still count as new.
  auto V = NewModel(0);
  CountsOf(*V, 1);
  EXPECT_EQ(V->WaveTitle, "");
  EXPECT_EQ(V->Message, "Pick a weapon, click the floor to place it, then press Space."); // unchanged
  EXPECT_EQ(V->MessageTime, 4.0f);
  // Wave 5 already has an armoured mouse, but the captain takes the message, so the armoured mice
  // are left for wave 6 to announce.
  CountsOf(*V, 5);
  EXPECT_EQ(V->WaveTitle, "Mini-boss: Mouse Captain");
  EXPECT_EQ(
      V->Message,
      "Mini-boss: the Mouse Captain! Their war cry makes mice near them run faster, and they wear armour.");
  EXPECT_EQ(V->MessageTime, 7.0f);
  CountsOf(*V, 6); // the first armoured mice after the captain's wave
  EXPECT_EQ(V->Message, "New: Armoured mice! Light hits bounce off - Tuna Cannons hit them hard.");
  EXPECT_TRUE(V->Seen & (1u << mkArmor));
  CountsOf(*V, 7);
  EXPECT_EQ(V->Message, "New: Medic mice heal the mice around them - take them out first!");
  CountsOf(*V, 9); // nothing new: the message stays
  EXPECT_EQ(V->Message, "New: Medic mice heal the mice around them - take them out first!");
  CountsOf(*V, 11); // the first mamas since wave 10's king took the announcement
  EXPECT_EQ(V->Message, "New: Mama mice split into babies when they fall - splash helps.");
  CountsOf(*V, 16);
  EXPECT_EQ(V->Message,
            "Two Queen Mamas! They keep laying baby mice until they fall - and leave a litter behind.");
  CountsOf(*V, 20);
  EXPECT_EQ(V->WaveTitle, "THE FINAL BOSS: two Mouse Kings!");
  EXPECT_EQ(V->Message, "THE FINAL WAVE: two Mouse Kings! Everything you have - hold the line!");
  EXPECT_EQ(V->MessageTime, 8.0f);
  CountsOf(*V, 25);
  EXPECT_EQ(V->WaveTitle, "Endless boss wave!");
  EXPECT_EQ(V->Message, "Endless boss wave: Mouse Kings with bodyguards!");
  // Level 7 has its own title for wave 20 only; its wave 10 reads as usual. Waves 0 and 1000 lie
  // outside 1..999 and give an empty title.
  auto Finale = NewModel(7);
  EXPECT_EQ(Finale->WaveTitleFor(20), "BOSS LEVEL FINALE: two Mouse Kings and bodyguards!");
  EXPECT_EQ(Finale->WaveTitleFor(10), "The Mouse King!");
  EXPECT_EQ(Finale->WaveTitleFor(0), "");
  EXPECT_EQ(Finale->WaveTitleFor(1000), "");
}

TEST_F(Waves, RolledThemesKeepTheirRules)
{
  for (int Seed = 1; Seed <= 5; ++Seed) {
    SetGameRandomSeed(Seed);
    auto V = NewModel(0);
    int Themed = 0, Eligible = 0;
    for (Integer W = 1; W <= 999; ++W) {
      const TWaveTheme T = V->WaveThemes[W];
      // The first two waves and all boss waves stay without a theme, so they do not count towards
      // the share below.
      if (W < 3 || TGameModel::IsBossWave(W)) {
        EXPECT_EQ(T, wtNone) << W;
        continue;
      }
      ++Eligible;
      if (T != wtNone) {
        ++Themed;
        // A theme may not be rolled before the first wave that allows it.
        EXPECT_LE(ThemeFirstWave[T], W);
      }
    }
    // 796 waves are eligible, so 0.06 allows about 48 themed waves more or less than the expected
    // 557.
    EXPECT_NEAR(static_cast<double>(Themed) / Eligible, 0.7, 0.06);
  }
}

TEST_F(Waves, ThemeSwitchOverridesEveryWave)
{
  {
    // The variable must be set before NewModel, since the themes are fixed by the time it returns.
    // The inner block ends Env before the next case sets the same variable.
    zelmar::test::TScopedEnv Env("ADML_THEME", "5");
    auto V = NewModel(0);
    for (Integer W = 1; W <= 999; ++W)
      ASSERT_EQ(V->WaveThemes[W], (W >= 4 && !TGameModel::IsBossWave(W)) ? wtBrutes : wtNone) << W;
  }
  // Zero, a negative number and text that is no number all switch themes off entirely; they do not
  // fall back to the random roll.
  for (const char *Text : {"0", "-4", "abc"}) {
    zelmar::test::TScopedEnv Env("ADML_THEME", Text);
    auto V = NewModel(0);
    for (Integer W = 1; W <= 999; ++W)
      ASSERT_EQ(V->WaveThemes[W], wtNone) << Text << " " << W;
  }
  // A number above the last theme is held at the last one, wtSwarm, which is already allowed in
  // wave 3.
  zelmar::test::TScopedEnv Env("ADML_THEME", "99");
  auto V = NewModel(0);
  EXPECT_EQ(V->WaveThemes[3], wtSwarm);
}

TEST_F(Waves, SpawningAlternatesPathsOneMousePerStep)
{
  // Level 4 has more than one path, which makes the change from path 0 to path 1 visible.
  auto V = NewModel(4);
  CountsOf(*V, 1);
  // The first mouse is due after 0.5 seconds, so one step of 0.04 is too short.
  V->Simulate(0.04f);
  EXPECT_TRUE(V->Mice.empty());
  V->SpawnTimer = 0.01f;
  V->Simulate(0.04f);
  ASSERT_EQ(V->Mice.size(), 1u);
  EXPECT_EQ(V->Mice[0]->PathIndex, 0);
  EXPECT_EQ(V->SpawnTimer, V->SpawnInterval); // the overshoot is dropped
  // Even a timer five seconds late brings one mouse, so a long delay cannot release a crowd at
  // once.
  V->SpawnTimer = -5;
  V->Simulate(0.04f);
  ASSERT_EQ(V->Mice.size(), 2u); // one spawn per step, however late
  EXPECT_EQ(V->Mice[1]->PathIndex, 1);
  EXPECT_EQ(V->Mice[1]->NextPoint, 1);
}

TEST_F(Waves, ClearedWavesPayAndAdvance)
{
  // The bonus is 20 + 3 * wave, times 1.2 on easy and 0.8 on hard, rounded: wave 19 pays 77 * 1.2
  // = 92.4, so 92, and 77 * 0.8 = 61.6, so 62. Wave 20 is left out because clearing it wins the
  // level.
  const std::tuple<Integer, TDifficulty, Integer> Rows[] = {{1, dfNormal, 23}, {1, dfEasy, 28},
                                                            {1, dfHard, 18},   {19, dfEasy, 92},
                                                            {19, dfHard, 62},  {999, dfNormal, 3017}};
  for (const auto &[W, D, Bonus] : Rows) {
    auto V = NewModel(0, D);
    V->State = gsWave;
    V->Wave = W;
    const Integer Before = V->Coins;
    V->WaveCleared();
    EXPECT_EQ(V->Coins - Before, Bonus) << W;
    EXPECT_EQ(V->Score, 100.0f * static_cast<float>(W));
    EXPECT_EQ(V->State, gsBuild);
    EXPECT_EQ(V->Wave, std::min(W + 1, 999));
    EXPECT_EQ(V->Message, "Wave " + std::to_string(W) + " cleared! +" + std::to_string(Bonus) + " treats.");
  }
}

TEST_F(Waves, WinningGivesStarsAndUnlocks)
{
  // A full tin earns three stars, half a tin two, and anything less one.
  const std::pair<Integer, Integer> Rows[] = {{20, 3}, {10, 2}, {9, 1}, {1, 1}}; // food (tin 20) : stars
  for (const auto &[Food, Stars] : Rows) {
    // SaveData outlives the model, so stars and unlocks of one row would carry into the next
    // without this.
    ResetSaveData();
    auto V = NewModel(0);
    V->State = gsWave;
    V->Wave = 20;
    V->Food = Food;
    V->WaveCleared();
    EXPECT_EQ(V->State, gsWon);
    EXPECT_EQ(V->StarsWon, Stars);
    EXPECT_EQ(SaveData.Stars[0], Stars);
    EXPECT_EQ(V->UnlockText, "New level unlocked: The Pantry!");
    // Winning banks the score at once, so nothing is left pending.
    EXPECT_FALSE(V->ScorePending);
    // 100 per wave number, 50 per food left and 1000 for the win: a full tin makes 2000 + 1000 +
    // 1000 = 4000.
    EXPECT_EQ(V->Score, 2000.0f + 50.0f * static_cast<float>(Food) + 1000.0f);
  }
  ResetSaveData();
  auto Last = NewModel(7); // no level 8 to unlock
  Last->State = gsWave;
  Last->Wave = 20;
  Last->WaveCleared();
  EXPECT_EQ(Last->UnlockText, "");
  ResetSaveData();
  // Only level 5 lacks a star. Level 6 is already beaten, so the text names endless mode and not a
  // next level.
  SaveData.Stars = {1, 1, 1, 1, 1, 0, 1, 1};
  auto Five = NewModel(5); // the last level without a star opens endless mode
  Five->State = gsWave;
  Five->Wave = 20;
  Five->WaveCleared();
  EXPECT_EQ(Five->UnlockText, "Endless mode unlocked! Press E to keep going.");
  EXPECT_TRUE(Five->AllLevelsBeaten());
}

TEST_F(Waves, WaveNeverPasses999)
{
  auto V = NewModel(0);
  V->Wave = 999;
  V->State = gsWave;
  V->WaveCleared();
  EXPECT_EQ(V->Wave, 999);
  // Wave 999 can be started again after it was cleared, so an endless game repeats it.
  CountsOf(*V, 999);
  EXPECT_EQ(V->State, gsWave);
}

} // namespace zelmar::game::test
