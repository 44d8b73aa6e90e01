/*
 * Checks the life of a mouse: its values at spawning, walking, damage, reward, biting, healing,
 * rallying, laying and being pushed back. Most tests call a single update method with a chosen
 * time step, so each result can be worked out by hand. Position, NextPoint and Progress together
 * describe one place on a path, and walking and pushing have to change them in step. Babies wait
 * in Births until HatchBirths turns them into mice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/base/application_properties.h"
#include "game/game_model.h"
#include "game_test_support.h"
#include "support/log_capture.h"

namespace zelmar::game::test {

class Mice : public TGameTest {
protected:
  /* A mouse of Kind placed on path 0 of V, walking towards point Next. */
  TMouseObj *Place(TGameModel &V, TMouseKind Kind, Integer Next = 1, Single Progress = 0)
  {
    // The mouse starts on the point before Next, so Next must be at least 1. Progress is taken as
    // given and not worked out from the position.
    const TVector2 P = V.Paths[0][Next - 1];
    return V.SpawnMouse(Kind, P.X, P.Y, Next, Progress, 0);
  }
};

TEST_F(Mice, HealthAndSpeedTable)
{
  // kind | wave | difficulty | level | twist : max health
  const std::tuple<TMouseKind, Integer, TDifficulty, Integer, TTwist, float> Health[] = {
      {mkMouse, 1, dfNormal, 0, twNone, 6.0f},      {mkMouse, 1, dfNormal, 1, twNone, 8.4f},
      {mkMouse, 10, dfNormal, 0, twNone, 20.58f},   {mkKing, 10, dfHard, 0, twNone, 1313.0f},
      {mkMouse, 20, dfNormal, 0, twNone, 36.78f},   {mkMouse, 25, dfNormal, 0, twNone, 65.94346f},
      {mkMedic, 6, dfEasy, 6, twThick, 41.496002f}, {mkBaby, 1, dfNormal, 0, twStorm, 2.75f},
      {mkCaptain, 13, dfHard, 7, twNone, 576.0f},
  };
  // A plain mouse on level 0 at normal difficulty has 6 * (1 + 0.27 * (wave - 1)), which gives
  // 20.58 on wave 10. Level 1 multiplies by 1.4, hence 8.4 on wave 1.
  for (const auto &[Kind, W, D, Level, Twist, Expected] : Health) {
    auto V = NewModel(Level, D);
    // Twist and wave must be set before spawning, because SpawnMouse fixes the health then.
    V->Twist = Twist;
    V->Wave = W;
    TMouseObj *M = V->SpawnMouse(Kind, 0, 0, 1, 0, 0);
    EXPECT_FLOAT_EQ(M->MaxHealth, Expected) << Kind << " wave " << W;
    EXPECT_EQ(M->Health, M->MaxHealth);
    EXPECT_EQ(M->LayTime, 2.5f);
    EXPECT_TRUE(M->Alive);
    EXPECT_GE(M->Wobble, 0.0f);
    EXPECT_LT(M->Wobble, 6.28f);
  }
  // The endless factor: 1.08^5 on wave 25.
  auto V = NewModel(0);
  V->Wave = 25;
  const Single Endless = V->SpawnMouse(mkMouse, 0, 0, 1, 0, 0)->MaxHealth;
  // Dividing by the health without the endless factor, 6 * 7.48 = 44.88, leaves that factor alone:
  // 65.94 / 44.88 is about 1.469. The 24 is the wave less one.
  EXPECT_NEAR(Endless / (6 * (1 + 0.6f * 24 * 0.45f)), 1.469f, 0.001f);

  // kind | difficulty | twist : speed
  const std::tuple<TMouseKind, TDifficulty, TTwist, float> Speeds[] = {
      {mkMouse, dfNormal, twNone, 55.0f}, {mkMouse, dfEasy, twNone, 49.5f},
      {mkMouse, dfHard, twNone, 61.6f},   {mkFast, dfNormal, twSwift, 120.75f},
      {mkKing, dfHard, twSleepy, 28.56f},
  };
  // Factors multiply: a fast mouse walks 105 at normal difficulty, and twSwift makes that 105 *
  // 1.15 = 120.75.
  for (const auto &[Kind, D, Twist, Expected] : Speeds) {
    auto S = NewModel(0, D);
    S->Twist = Twist;
    EXPECT_FLOAT_EQ(S->SpawnMouse(Kind, 0, 0, 1, 0, 0)->Speed, Expected) << Kind;
  }
  // Medics heal with the map's factor but without the twist's.
  auto Pantry = NewModel(1);
  Pantry->Twist = twThick;
  Pantry->Wave = 6;
  // The rate contains the 1.4 that level 1 also puts on health. Other kinds get a rate of 0, as
  // the next check shows for a plain mouse.
  EXPECT_FLOAT_EQ(Pantry->SpawnMouse(mkMedic, 0, 0, 1, 0, 0)->HealRate, 6.58f);
  EXPECT_EQ(Pantry->SpawnMouse(mkMouse, 0, 0, 1, 0, 0)->HealRate, 0.0f);
}

TEST_F(Mice, KillRewardsRoundHalvesToEven)
{
  // Kinds in table order; rows: difficulty, twist, hero cat.
  const std::tuple<TDifficulty, TTwist, Integer, std::array<Integer, 10>> Rows[] = {
      {dfNormal, twNone, 1, {4, 5, 12, 120, 10, 9, 8, 1, 60, 90}},
      {dfNormal, twNone, 0, {4, 6, 13, 132, 11, 10, 9, 1, 66, 99}}, // 5.5 -> 6
      {dfEasy, twNone, 1, {5, 6, 14, 138, 12, 10, 9, 1, 69, 104}},  // 5.75, 11.5 -> 12, 103.5 -> 104
      {dfEasy, twNone, 0, {5, 6, 15, 152, 13, 11, 10, 1, 76, 114}},
      {dfHard, twNone, 1, {3, 4, 10, 102, 8, 8, 7, 1, 51, 76}}, // 4.25, 8.5 -> 8, 76.5 -> 76; 0.85 -> 1
      {dfHard, twNone, 0, {4, 5, 11, 112, 9, 8, 7, 1, 56, 84}},
      {dfNormal, twStorm, 1, {5, 6, 16, 156, 13, 12, 10, 1, 78, 117}}, // 6.5 -> 6
      {dfHard, twStorm, 0, {5, 6, 15, 146, 12, 11, 10, 1, 73, 109}},
  };
  // The factors are multiplied first and rounded once. In the last row the first kind gives 4 *
  // 0.85 * 1.3 * 1.1 = 4.862, so 5; rounding after each factor would go 3, 4, 4.
  for (const auto &[D, Twist, Cat, Expected] : Rows) {
    SaveData.Avatar = Cat;
    auto V = NewModel(0, D);
    V->Twist = Twist;
    // Each row holds ten values, so MouseKindCount must not exceed that or Expected is read past
    // its end. A new kind needs a new column in all rows.
    for (Integer K = 0; K < MouseKindCount; ++K)
      EXPECT_EQ(V->KillReward(static_cast<TMouseKind>(K)), Expected[K])
          << D << " " << Twist << " " << Cat << " " << K;
  }
}

TEST_F(Mice, DamageWithArmour)
{
  auto V = NewModel(0);
  // kind | full damage | amount : health lost
  const std::tuple<TMouseKind, bool, Single, Single> Rows[] = {
      {mkArmor, false, 3, 1.5f}, {mkArmor, true, 12, 12}, {mkCaptain, false, 5, 2.5f},
      {mkCaptain, true, 45, 45}, {mkMouse, false, 3, 3},  {mkKing, false, 100, 100},
  };
  for (const auto &[Kind, Full, Amount, Lost] : Rows) {
    TMouseObj *M = V->SpawnMouse(Kind, 100, 100, 1, 0, 0);
    // Far more than any amount in the table, so no mouse dies and the loss can be read off
    // directly.
    M->Health = M->MaxHealth = 1000;
    V->DamageMouse(M, Full, true, Amount);
    EXPECT_EQ(1000 - M->Health, Lost) << Kind;
  }
  // A dead mouse takes nothing more.
  TMouseObj *Dead = V->SpawnMouse(mkMouse, 0, 0, 1, 0, 0);
  Dead->Alive = false;
  // Kept to show that hitting a dead mouse does not pay its reward a second time.
  const Integer Coins = V->Coins;
  V->DamageMouse(Dead, true, false, 100);
  EXPECT_EQ(Dead->Health, Dead->MaxHealth);
  EXPECT_EQ(V->Coins, Coins);
}

TEST_F(Mice, KillsPayTreatsScoreAndBabies)
{
  auto V = NewModel(0);
  V->GameSpeed = 3;
  TMouseObj *Queen = V->SpawnMouse(mkQueen, 300, 400, 3, 20, 0);
  const Integer Coins = V->Coins;
  V->DamageMouse(Queen, true, false, 1e6f);
  EXPECT_FALSE(Queen->Alive);
  EXPECT_EQ(V->Coins - Coins, 99); // the first hero cat adds 10% to every kill
  EXPECT_FLOAT_EQ(V->Score, 1.1f * 90 * 10);
  ASSERT_EQ(V->Births.size(), 5u);
  // The first baby takes the queen's progress and each further one lies 14 behind the last, so
  // values may fall below zero. All five still share her position and next point.
  const Single Expected[] = {20, 6, -8, -22, -36};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(V->Births[i].Progress, Expected[i]);
    EXPECT_EQ(V->Births[i].NextPoint, 3);
    EXPECT_EQ(V->Births[i].X, 300.0f);
  }
  // Births are queued at the kill and become mice in this separate step, so the mouse list does
  // not grow while a kill is being handled.
  V->HatchBirths();
  EXPECT_TRUE(V->Births.empty());
  // The dead queen is still in the list: one of her and five babies.
  ASSERT_EQ(V->Mice.size(), 6u);
  EXPECT_EQ(V->Mice.back()->Kind, mkBaby);
  EXPECT_EQ(V->Mice.back()->Progress, -36.0f);
  bool Babies = false;
  for (const auto &Fx : V->Effects)
    Babies = Babies || Fx->Text == "Babies!";
  EXPECT_TRUE(Babies);
}

TEST_F(Mice, WalkingWithSlowRallyAndStun)
{
  auto V = NewModel(0);
  TMouseObj *M = Place(*V, mkMouse);
  // The first stretch runs level, so the change in X is the whole distance walked.
  const Single X = M->X;
  M->SlowTime = 1;
  M->Rallied = true;
  V->UpdateMice(0.1f);
  EXPECT_FLOAT_EQ(M->X - X, 55 * 0.45f * 1.35f * 0.1f); // rallied is cleared only by UpdateBosses
  EXPECT_FLOAT_EQ(M->SlowTime, 0.9f);
  M->StunTime = 0.5f;
  const Single Stood = M->X;
  V->UpdateMice(0.1f);
  EXPECT_EQ(M->X, Stood);
  EXPECT_FLOAT_EQ(M->SlowTime, 0.8f); // still runs down
  EXPECT_FLOAT_EQ(M->StunTime, 0.4f);
}

TEST_F(Mice, FastMouseKeepsWalkingPastPoints)
{
  auto V = NewModel(0);
  // 5 units before level 0's first corner (288, 552), where the path turns down.
  TMouseObj *M = Place(*V, mkFast, 1, 100);
  const TVector2 Corner = V->Paths[0][1];
  // The progress of 100 given above does not match this place, which lies 315 along the path; just
  // the gain of 10.5 is tested.
  M->X = Corner.X - 5;
  M->Y = Corner.Y;
  V->UpdateMice(0.1f); // 10.5 units: 5 to the corner, 5.5 down the next stretch
  EXPECT_FLOAT_EQ(M->X, Corner.X);
  EXPECT_FLOAT_EQ(M->Y, Corner.Y - 5.5f);
  EXPECT_EQ(M->NextPoint, 2);
  EXPECT_FLOAT_EQ(M->Progress, 110.5f);
  // The direction is that of the last stretch walked, here straight towards smaller Y, not that of
  // the stretch the step began on.
  EXPECT_FLOAT_EQ(M->Facing, std::atan2(-1.0f, 0.0f));
}

TEST_F(Mice, BitesEmptyTheTinAndLose)
{
  auto V = NewModel(0);
  V->AutoPlay = true;
  V->State = gsWave;
  // Less than the king's bite of 10, so the tin must stop at 0 and not go negative.
  V->Food = 3;
  const auto &Path = V->Paths[0];
  const Integer Last = static_cast<Integer>(Path.size()) - 1;
  TMouseObj *King = V->SpawnMouse(mkKing, Path[Last].X - 1, Path[Last].Y, Last, 500, 0);
  TMouseObj *Second = V->SpawnMouse(mkMouse, Path[Last].X - 1, Path[Last].Y, Last, 500, 0);
  zelmar::test::TLogCapture Log;
  V->UpdateMice(0.1f);
  // Each arrival logs the loss: the king empties the tin, and the second mouse finds it already
  // empty in the same step.
  EXPECT_EQ(Log.CountLines("AutoPlay: LOST on wave 1"), 2);
  EXPECT_FALSE(King->Alive);
  EXPECT_FALSE(Second->Alive); // further arrivals in the same step still bite
  EXPECT_EQ(V->Food, 0);
  EXPECT_EQ(V->State, gsLost);
  EXPECT_EQ(V->TinShake, 0.5f);
  EXPECT_FALSE(V->ScorePending);
  bool Nom = false;
  for (const auto &Fx : V->Effects)
    Nom = Nom || Fx->Text == "NOM -10";
  EXPECT_TRUE(Nom);
  // Nothing moves after the loss.
  const Single T = V->GameTime;
  V->Simulate(0.04f);
  EXPECT_EQ(V->GameTime, T);
}

TEST_F(Mice, MedicsHealOthersUpToTheirMaximum)
{
  auto V = NewModel(0);
  TMouseObj *Medic = V->SpawnMouse(mkMedic, 500, 500, 1, 0, 0);
  TMouseObj *Near = V->SpawnMouse(mkMouse, 600, 500, 1, 0, 0);
  TMouseObj *Far = V->SpawnMouse(mkMouse, 611, 500, 1, 0, 0);
  Medic->HealRate = 10;
  Medic->Health = 1;
  // Only half a point is missing while the medic could give 10, so the healing must be cut off at
  // the maximum.
  Near->Health = Near->MaxHealth - 0.5f;
  Far->Health = 1;
  V->UpdateMedics(1);
  EXPECT_EQ(Near->Health, Near->MaxHealth);
  EXPECT_EQ(Far->Health, 1.0f);
  EXPECT_EQ(Medic->Health, 1.0f);
  TMouseObj *Hurt = V->SpawnMouse(mkMouse, 500, 450, 1, 0, 0);
  // Stands 100 units from the first medic, close enough to heal it, and 50 from Hurt, which is
  // thus in reach of both.
  TMouseObj *Second = V->SpawnMouse(mkMedic, 500, 400, 1, 0, 0);
  Second->HealRate = 1;
  // Raised so that the gain of 11 is not cut off by the maximum.
  Hurt->MaxHealth = 100;
  Hurt->Health = 1;
  V->UpdateMedics(1);
  EXPECT_EQ(Hurt->Health, 1.0f + 10 + 1); // two medics heal the same mouse
  EXPECT_EQ(Medic->Health, 2.0f);         // the second medic heals the first
}

TEST_F(Mice, CaptainsRallyAndQueensLay)
{
  auto V = NewModel(0);
  TMouseObj *Captain = V->SpawnMouse(mkCaptain, 500, 500, 1, 0, 0);
  TMouseObj *Inside = V->SpawnMouse(mkMouse, 630, 500, 1, 0, 0);
  TMouseObj *Outside = V->SpawnMouse(mkMouse, 631, 500, 1, 0, 0);
  TMouseObj *Queen = V->SpawnMouse(mkQueen, 100, 100, 2, 50, 0);
  V->UpdateBosses(1);
  EXPECT_TRUE(Captain->Rallied);
  EXPECT_TRUE(Inside->Rallied);
  EXPECT_FALSE(Outside->Rallied);
  EXPECT_TRUE(V->Births.empty());
  // Together with the first step this makes 2.5, the queen's full LayTime, so one baby is due and
  // the timer starts again. The baby lies 8 behind her, at 50 - 8 = 42.
  V->UpdateBosses(1.5f);
  ASSERT_EQ(V->Births.size(), 1u);
  EXPECT_EQ(V->Births[0].Progress, 42.0f);
  EXPECT_EQ(V->Births[0].NextPoint, 2);
  EXPECT_EQ(Queen->LayTime, 2.5f);
}

TEST_F(Mice, KnockBack)
{
  auto V = NewModel(0);
  // Level 0 path 0: (-32, 552) -> (288, 552) -> (288, 232) ...
  TMouseObj *King = Place(*V, mkKing, 2, 400);
  King->X = 288;
  King->Y = 400;
  // A king is moved by just 0.15 of the push: 45 * 0.15 = 6.75. This stretch leads towards smaller
  // Y, so going back raises Y while progress falls by the same amount.
  V->KnockBack(King, 45);
  EXPECT_FLOAT_EQ(King->Y, 406.75f);
  EXPECT_FLOAT_EQ(King->Progress, 393.25f);
  EXPECT_EQ(V->Knockbacks, 1);
  // A push past a corner goes on along the previous stretch.
  TMouseObj *Mouse = Place(*V, mkMouse, 2, 340);
  Mouse->X = 288;
  Mouse->Y = 542;
  // The mouse is 10 units past the corner at y 552. Those use up the first part of the push, and
  // the other 35 lead back along the level stretch: 288 - 35 = 253. NextPoint has to drop to 1, or
  // the mouse would cut the corner.
  V->KnockBack(Mouse, 45);
  EXPECT_EQ(Mouse->NextPoint, 1);
  EXPECT_FLOAT_EQ(Mouse->X, 253);
  EXPECT_FLOAT_EQ(Mouse->Y, 552);
  EXPECT_FLOAT_EQ(Mouse->Progress, 295);
  // A push that reaches the path's first point stops there, progress never below 0.
  TMouseObj *Baby = Place(*V, mkBaby, 1, 10);
  Baby->X = -12;
  // The path's start is 20 units back, so the remaining 25 of the push are lost. Progress of 10
  // less the push would be negative and is held at 0.
  V->KnockBack(Baby, 45);
  EXPECT_EQ(Baby->X, -32.0f);
  EXPECT_EQ(Baby->NextPoint, 1);
  EXPECT_EQ(Baby->Progress, 0.0f);
}

TEST_F(Mice, FurthestMouseNear)
{
  auto V = NewModel(0);
  TMouseObj *A = V->SpawnMouse(mkMouse, 100, 100, 1, 50, 0);
  TMouseObj *B = V->SpawnMouse(mkMouse, 110, 100, 1, 50, 0);
  TMouseObj *C = V->SpawnMouse(mkMouse, 400, 100, 1, 90, 0);
  EXPECT_EQ(V->FurthestMouseNear(TVector2(100, 100), 150), A); // equal progress: the first
  A->Alive = false;
  EXPECT_EQ(V->FurthestMouseNear(TVector2(100, 100), 150), B);
  // C is exactly 300 units away, so the radius itself still counts as near, and its higher
  // progress beats the closer B.
  EXPECT_EQ(V->FurthestMouseNear(TVector2(100, 100), 300), C);
  EXPECT_EQ(V->FurthestMouseNear(TVector2(1000, 600), 10), nullptr);
}

} // namespace zelmar::game::test
