/*
 * Checks what weapons and the hero cat do to mice, with exact distances, damage and timers. Most
 * tests drop towers and mice at chosen coordinates and then advance one part of the model by hand:
 * UpdateTowers picks targets and fires, UpdateShots carries the flying shots to them, and
 * UpdateCat handles the swat. Round health values let the damage be read as a plain difference,
 * and distances sit just inside or outside a weapon's reach.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/game_model.h"
#include "game_test_support.h"

namespace zelmar::game::test {

class Fire : public TGameTest {
protected:
  // Bypasses BuildTower, so no coins are spent and TowerAt knows nothing of the tower. The model
  // owns it; the returned pointer survives growth of the list, but not the tower's removal.
  TTowerObj *Put(TGameModel &V, TWeaponKind Kind, Single X, Single Y, Integer Level = 1)
  {
    auto T = std::make_unique<TTowerObj>();
    T->Kind = Kind;
    T->X = X;
    T->Y = Y;
    T->CellX = -1; // not on the board
    T->TowerLevel = Level;
    V.Towers.push_back(std::move(T));
    return V.Towers.back().get();
  }
  // Health is overwritten after the spawn because SpawnMouse works it out from kind, wave and
  // level. Progress matters where several mice are in reach: the one furthest along is preferred.
  TMouseObj *Mouse(TGameModel &V, TMouseKind Kind, Single X, Single Y, Single Health = 1000,
                   Single Progress = 0)
  {
    TMouseObj *M = V.SpawnMouse(Kind, X, Y, 1, Progress, 0);
    M->Health = M->MaxHealth = Health;
    return M;
  }
};

TEST_F(Fire, YarnBallHomesAndHits)
{
  auto V = NewModel(0);
  TTowerObj *Yarn = Put(*V, wkYarn, 100, 100);
  TMouseObj *M = Mouse(*V, mkMouse, 200, 100);
  V->UpdateTowers(0.3f);
  ASSERT_EQ(V->Shots.size(), 1u);
  EXPECT_FLOAT_EQ(Yarn->Cooldown, 0.8f);
  EXPECT_FLOAT_EQ(Yarn->Aim, 0);
  // Refers to a shot owned by the list, so it must not be read once the shot has landed and been
  // removed.
  const TShot &S = *V->Shots[0];
  EXPECT_FLOAT_EQ(S.X, 124);
  EXPECT_EQ(S.Damage, 3.0f);
  EXPECT_EQ(S.Splash, 0.0f);
  M->X = 210;           // the shot follows the target
  V->UpdateShots(0.1f); // 43 units: from 124 to 167
  EXPECT_FLOAT_EQ(V->Shots[0]->X, 167);
  EXPECT_EQ(V->Shots[0]->TargetX, 210.0f);
  V->UpdateShots(0.1f); // within step + 6: arrives
  EXPECT_TRUE(V->Shots.empty());
  EXPECT_EQ(M->Health, 997.0f);
}

TEST_F(Fire, ShotWhoseTargetDiedVanishes)
{
  auto V = NewModel(0);
  Put(*V, wkYarn, 100, 100);
  TMouseObj *M = Mouse(*V, mkMouse, 250, 100, 1);
  TMouseObj *Other = Mouse(*V, mkMouse, 260, 100);
  V->UpdateTowers(0.3f);
  ASSERT_EQ(V->Shots.size(), 1u);
  V->DamageMouse(M, true, false, 5);
  // The shot's last aim is x 250, ten units short of Other. It has to end there without harming a
  // bystander, although the dead target now stands elsewhere.
  M->X = 500; // a dead mouse is no longer followed
  for (int i = 0; i < 20 && !V->Shots.empty(); ++i)
    V->UpdateShots(0.05f);
  EXPECT_TRUE(V->Shots.empty());
  EXPECT_EQ(Other->Health, 1000.0f);
}

TEST_F(Fire, TunaSplashHitsEveryMouseInFull)
{
  auto V = NewModel(0);
  Put(*V, wkTuna, 100, 100);
  TMouseObj *Target = Mouse(*V, mkMouse, 300, 100, 1000, 5);
  // At 60 units from the target it loses the same 12 as the target: splash neither weakens with
  // distance nor is halved by armour.
  TMouseObj *Armoured = Mouse(*V, mkArmor, 300, 160);
  // 71 units from the target, one more than the splash radius.
  TMouseObj *Outside = Mouse(*V, mkMouse, 300, 171);
  V->UpdateTowers(0.3f);
  ASSERT_EQ(V->Shots.size(), 1u);
  EXPECT_EQ(V->Shots[0]->Splash, 70.0f);
  for (int i = 0; i < 40 && !V->Shots.empty(); ++i)
    V->UpdateShots(0.05f);
  EXPECT_EQ(Target->Health, 988.0f);
  EXPECT_EQ(Armoured->Health, 988.0f);
  EXPECT_EQ(Outside->Health, 1000.0f);
}

TEST_F(Fire, LaserKeepsItsLockedMouse)
{
  auto V = NewModel(0);
  TTowerObj *Laser = Put(*V, wkLaser, 100, 100);
  TMouseObj *First = Mouse(*V, mkMouse, 150, 100, 1000, 10);
  V->UpdateTowers(0.1f);
  EXPECT_EQ(Laser->LockedTarget, First);
  EXPECT_EQ(Laser->BeamTarget, First);
  // The beam deals 8 per second, so a step of 0.1 takes 0.8; it leaves no entry to wait for in the
  // shot list.
  EXPECT_FLOAT_EQ(First->Health, 1000 - 0.8f);
  TMouseObj *Ahead = Mouse(*V, mkMouse, 160, 100, 1000, 99);
  V->UpdateTowers(0.1f);
  EXPECT_EQ(Laser->LockedTarget, First); // tmFirst would prefer the other
  EXPECT_EQ(Ahead->Health, 1000.0f);
  First->X = 236; // out of range (135)
  V->UpdateTowers(0.1f);
  EXPECT_EQ(Laser->LockedTarget, Ahead);
  // First is still out of range, so with Ahead dead no target is left and both pointers must be
  // cleared instead of staying on a dead mouse.
  V->DamageMouse(Ahead, true, false, 5000);
  V->UpdateTowers(0.1f);
  EXPECT_EQ(Laser->LockedTarget, nullptr);
  EXPECT_EQ(Laser->BeamTarget, nullptr);
}

TEST_F(Fire, TrapSnapsOnceAndFreesItsCell)
{
  auto V = NewModel(0);
  V->SelectedWeapon = wkTrap;
  V->Coins = 40;
  V->BuildTower(2, 1); // on the path
  TTowerObj *Trap = V->TowerAt[2][1];
  ASSERT_NE(Trap, nullptr);
  V->SelectedTower = Trap;
  // At 30 units this is the one mouse close enough to set the trap off; the others merely test how
  // far the snap carries.
  TMouseObj *Armoured = Mouse(*V, mkArmor, Trap->X + 30, Trap->Y, 100);
  TMouseObj *Near = Mouse(*V, mkMouse, Trap->X - 40, Trap->Y, 100);
  TMouseObj *Far = Mouse(*V, mkMouse, Trap->X - 45, Trap->Y, 100);
  V->UpdateTowers(0.04f);
  EXPECT_EQ(V->TrapsSprung, 1);
  EXPECT_EQ(Armoured->Health, 55.0f); // full damage on armour
  EXPECT_FLOAT_EQ(Armoured->StunTime, 1.5f);
  EXPECT_EQ(Near->Health, 55.0f); // within the 44 snap radius, outside the 34 reach
  EXPECT_EQ(Far->Health, 100.0f);
  // The list owned the trap, so the Trap pointer must not be followed from here on.
  EXPECT_TRUE(V->Towers.empty());
  EXPECT_EQ(V->TowerAt[2][1], nullptr);
  EXPECT_EQ(V->SelectedTower, nullptr);
}

TEST_F(Fire, ZapperChains)
{
  for (Integer Level : {1, 3}) {
    auto V = NewModel(0);
    TTowerObj *Zapper = Put(*V, wkZapper, 100, 100, Level);
    std::vector<TMouseObj *> Line;
    for (int i = 0; i < 7; ++i)
      Line.push_back(
          Mouse(*V, mkMouse, 150 + 80.0f * static_cast<float>(i), 100, 1000, 100 - static_cast<float>(i)));
    V->UpdateTowers(0.3f);
    // Level 1 hits three mice and level 3 hits five, so the row of seven leaves some untouched.
    // Each hit does 0.7 of the one before: at level 3 that is 9, 6.3, 4.41 and so on.
    const Integer Jumps = Level + 2;
    EXPECT_EQ(V->ZapHits, Jumps);
    Single Damage = V->TowerDamage(*Zapper);
    for (int i = 0; i < 7; ++i) {
      EXPECT_FLOAT_EQ(Line[i]->Health, i < Jumps ? 1000 - Damage : 1000) << Level << " " << i;
      if (i < Jumps)
        Damage *= 0.7f;
    }
  }
  // A level 1 zapper hits for 5, 3.5 and 2.45.
  auto V = NewModel(0);
  Put(*V, wkZapper, 100, 100);
  TMouseObj *A = Mouse(*V, mkMouse, 150, 100, 100, 3);
  TMouseObj *B = Mouse(*V, mkMouse, 200, 100, 100, 2);
  TMouseObj *C = Mouse(*V, mkMouse, 250, 100, 100, 1);
  V->UpdateTowers(0.3f);
  EXPECT_FLOAT_EQ(A->Health, 95);
  EXPECT_FLOAT_EQ(B->Health, 96.5f);
  EXPECT_FLOAT_EQ(C->Health, 97.55f);
}

TEST_F(Fire, ZapChainNeverHitsAMouseTwice)
{
  auto V = NewModel(0);
  Put(*V, wkZapper, 100, 100, 3);
  TMouseObj *A = Mouse(*V, mkMouse, 150, 100, 1); // dies from the first jump
  TMouseObj *B = Mouse(*V, mkMouse, 160, 100, 100);
  // Level 3 allows five hits, but with two mice the chain must stop after two. The first one's
  // death does not break it.
  V->UpdateTowers(0.3f);
  EXPECT_FALSE(A->Alive);
  EXPECT_FLOAT_EQ(B->Health, 100 - 9 * 0.7f);
  EXPECT_EQ(V->ZapHits, 2);
}

TEST_F(Fire, CatnipSlowRenewsNotAdds)
{
  auto V = NewModel(0);
  TTowerObj *Catnip = Put(*V, wkCatnip, 100, 100, 3);
  TMouseObj *M = Mouse(*V, mkMouse, 200, 100);
  M->SlowTime = 3;
  V->UpdateTowers(0.3f);
  // Adding to the 3 already there would give more than 3.5; the longer time simply replaces it.
  EXPECT_EQ(M->SlowTime, 3.5f);
  EXPECT_FLOAT_EQ(M->Health, 1000 - 2.7f);
  EXPECT_FLOAT_EQ(Catnip->Cooldown, 1.28f);
}

TEST_F(Fire, SquirtPushesBack)
{
  auto V = NewModel(0);
  Put(*V, wkSquirt, 100, 480);
  // Progress must fit the position, since the push moves both: the path starts at x -32, so x 200
  // lies 232 along it. A push of 45 gives 155 and 187.
  TMouseObj *M = V->SpawnMouse(mkMouse, 200, 552, 1, 232, 0);
  M->Health = M->MaxHealth = 100;
  V->UpdateTowers(0.3f);
  EXPECT_FLOAT_EQ(M->Health, 98.8f);
  EXPECT_FLOAT_EQ(M->X, 155);
  EXPECT_FLOAT_EQ(M->Progress, 187);
  EXPECT_EQ(V->Knockbacks, 1);
}

TEST_F(Fire, HeroCatSwats)
{
  auto V = NewModel(0);
  const TVector2 Cat = CatCenter(0);
  TMouseObj *Near = Mouse(*V, mkArmor, Cat.X - 100, Cat.Y, 100, 5);
  TMouseObj *Ahead = Mouse(*V, mkMouse, Cat.X - 149, Cat.Y, 100, 9);
  // Furthest along of the three but 151 units away, just out of reach. The swat therefore goes to
  // Ahead at 149, which beats the nearer mouse by progress, not by distance.
  Mouse(*V, mkMouse, Cat.X - 151, Cat.Y, 100, 50);
  V->UpdateCat(0.04f);
  EXPECT_FLOAT_EQ(V->SwatTimer, 0.9f);
  EXPECT_EQ(V->SwatAnim, 0.25f);
  EXPECT_EQ(Ahead->Health, 95.0f);
  EXPECT_EQ(Near->Health, 100.0f);
  V->UpdateCat(0.5f);
  EXPECT_EQ(Ahead->Health, 95.0f); // still waiting
  // Quick Claws, Tuxedo Pounce, Sharper Claws; half damage on armour.
  SaveData.Avatar = 2;
  // The running model reads SaveData at each swat, so no new game is needed. Three perk levels
  // lift the damage from 5 to 8, and armour halves that to 4.
  SaveData.Perks[2] = 3;
  Ahead->Alive = false;
  V->SwatTimer = 0;
  V->UpdateCat(0.04f);
  EXPECT_FLOAT_EQ(Near->Health, 100 - 8 * 0.5f);
  EXPECT_EQ(Near->StunTime, 0.8f);
  SaveData.Avatar = 1;
  V->SwatTimer = 0;
  V->UpdateCat(0.04f);
  EXPECT_FLOAT_EQ(V->SwatTimer, 0.6f);
  // No mouse in reach: the timer keeps falling, so the cat swats at once later.
  Near->Alive = false;
  V->SwatTimer = 0;
  V->UpdateCat(1);
  EXPECT_EQ(V->SwatTimer, -1.0f);
}

} // namespace zelmar::game::test
