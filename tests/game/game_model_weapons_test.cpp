/*
 * Checks the weapons: their numbers per level, the boost from cat trees, prices, the rules for
 * building and selling, and how a target is chosen. Tests of the build rules and prices go through
 * BuildTower, UpgradeTower and SellTower with exact amounts of treats, while tests that only need
 * a tower on the board use Put. The number functions also work on a TTowerObj that is not on the
 * board. Avatar and perks are read from the global SaveData at each call, so changing them affects
 * a model that already exists.
 */
#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "game/game_model.h"
#include "game_test_support.h"

namespace zelmar::game::test {

class Weapons : public TGameTest {
protected:
  /* A weapon of Kind at the cell, at Level, paid for, without the build rules. */
  TTowerObj *Put(TGameModel &V, TWeaponKind Kind, Integer Column, Integer Row, Integer Level = 1)
  {
    V.SelectedWeapon = Kind;
    // The cost is added first, so the purchase leaves the treats as they were and cannot fail for
    // lack of them.
    V.Coins += WeaponInfos[Kind].Cost;
    const bool WasBlocked = V.Blocked[Column][Row], WasPath = V.PathCells[Column][Row];
    V.Blocked[Column][Row] = false;
    // BuildTower takes traps only on path cells and other weapons only beside them, so the cell is
    // made to fit the kind. Both flags are put back afterwards, because the map must not change
    // for the rest of the test.
    V.PathCells[Column][Row] = Kind == wkTrap;
    V.BuildTower(Column, Row);
    V.Blocked[Column][Row] = WasBlocked;
    V.PathCells[Column][Row] = WasPath;
    // The cell must have been empty: BuildTower refuses an occupied one, and this would then
    // return the older tower.
    TTowerObj *T = V.TowerAt[Column][Row];
    // The level is set directly, so Invested still holds the build price alone.
    T->TowerLevel = Level;
    return T;
  }
};

TEST_F(Weapons, NumbersByLevel)
{
  // kind | level : range, damage, cooldown, extra
  const float Expected[8][3][4] = {
      {{170, 3, 0.8f, 0}, {187, 4.2f, 0.72f, 0}, {204, 5.4f, 0.64f, 0}},
      {{135, 8, 0, 0}, {148.5f, 11.2f, 0, 0}, {162, 14.4f, 0, 0}},
      {{120, 1.5f, 1.6f, 120}, {132, 2.1f, 1.44f, 138}, {144, 2.7f, 1.28f, 156}},
      {{250, 12, 2.4f, 70}, {275, 16.8f, 2.16f, 80.5f}, {300, 21.6f, 1.92f, 91}},
      {{34, 45, 0, 44}, {37.4f, 63, 0, 50.6f}, {40.8f, 81, 0, 57.2f}},
      {{150, 1.2f, 0.9f, 0}, {165, 1.68f, 0.81f, 0}, {180, 2.16f, 0.72f, 0}},
      {{140, 5, 1.4f, 90}, {154, 7, 1.26f, 103.5f}, {168, 9, 1.12f, 117}},
      {{150, 0, 0, 0}, {165, 0, 0, 0}, {180, 0, 0, 0}},
  };
  auto V = NewModel(0);
  for (Integer K = 0; K < WeaponKindCount; ++K)
    for (Integer L = 1; L <= 3; ++L) {
      TTowerObj T;
      T.Kind = static_cast<TWeaponKind>(K);
      T.TowerLevel = L;
      const float *E = Expected[K][L - 1];
      EXPECT_FLOAT_EQ(V->TowerRange(T), E[0]) << K << " " << L;
      EXPECT_FLOAT_EQ(V->TowerDamage(T), E[1]) << K << " " << L;
      EXPECT_FLOAT_EQ(V->TowerCooldown(T), E[2]) << K << " " << L;
      EXPECT_FLOAT_EQ(V->TowerExtra(T), E[3]) << K << " " << L;
    }
  // "Sharp Eyes": every range 10% larger.
  SaveData.Avatar = 3;
  // A default tower is a yarn tower of level 1, so its range of 170 becomes 187.
  TTowerObj Yarn;
  EXPECT_FLOAT_EQ(V->TowerRange(Yarn), 187);
}

TEST_F(Weapons, CatTreesBoostTheBestOnly)
{
  auto V = NewModel(0);
  TTowerObj *Tuna = Put(*V, wkTuna, 10, 4, 3);
  TTowerObj *Tree = Put(*V, wkTree, 10, 3, 3);
  EXPECT_FLOAT_EQ(V->TowerRange(*Tuna), 300);
  // A level 3 tree gives half again the damage, 21.6 * 1.5 = 32.4, and cuts the cooldown by a
  // quarter, 1.92 * 0.75 = 1.44. Range and extra value keep their plain numbers.
  EXPECT_NEAR(V->TowerDamage(*Tuna), 32.4f, 1e-4f);
  EXPECT_NEAR(V->TowerCooldown(*Tuna), 1.44f, 1e-5f);
  EXPECT_FLOAT_EQ(V->TowerExtra(*Tuna), 91);
  // A second, weaker tree in reach changes nothing; trees are never boosted.
  Put(*V, wkTree, 8, 5, 1);
  EXPECT_NEAR(V->TowerDamage(*Tuna), 32.4f, 1e-4f);
  EXPECT_EQ(V->TreeDamageBonus(*Tree), 0.0f);
  EXPECT_EQ(V->TreeRateBonus(*Tree), 0.0f);
  // Now both trees in reach are level 1, and the bonus is 0.3 and not 0.6: bonuses do not add up.
  Tree->TowerLevel = 1;
  EXPECT_FLOAT_EQ(V->TreeDamageBonus(*Tuna), 0.3f);
  EXPECT_FLOAT_EQ(V->TreeRateBonus(*Tuna), 0.15f);
  // Out of every aura: no bonus.
  TTowerObj *Far = Put(*V, wkYarn, 0, 8);
  EXPECT_EQ(V->TreeDamageBonus(*Far), 0.0f);
}

TEST_F(Weapons, UpgradeCostsWithBargainHunter)
{
  // cost : (level 1, level 2) for Bargain Hunter 0..3
  const std::tuple<TWeaponKind, std::array<std::pair<int, int>, 4>> Rows[] = {
      {wkYarn, {{{30, 50}, {28, 46}, {25, 42}, {23, 38}}}},
      {wkLaser, {{{54, 90}, {50, 83}, {45, 76}, {41, 68}}}},
      {wkCatnip, {{{42, 70}, {39, 64}, {35, 59}, {32, 53}}}},
      {wkTuna, {{{90, 150}, {83, 138}, {76, 126}, {68, 114}}}},
      {wkTrap, {{{24, 40}, {22, 37}, {20, 34}, {18, 30}}}},
      {wkSquirt, {{{60, 100}, {55, 92}, {50, 84}, {46, 76}}}},
      {wkZapper, {{{78, 130}, {72, 120}, {66, 109}, {59, 99}}}},
      {wkTree, {{{48, 80}, {44, 74}, {40, 67}, {36, 61}}}},
  };
  auto V = NewModel(0);
  for (const auto &[Kind, Costs] : Rows)
    for (Integer P = 0; P <= 3; ++P) {
      SaveData.Perks[3] = P;
      TTowerObj T;
      T.Kind = Kind;
      T.TowerLevel = 1;
      EXPECT_EQ(V->UpgradeCost(T), Costs[P].first) << Kind << " " << P;
      T.TowerLevel = 2;
      EXPECT_EQ(V->UpgradeCost(T), Costs[P].second) << Kind << " " << P;
      T.TowerLevel = 3;
      // A price of 0 means that there is no further level, not a free upgrade.
      EXPECT_EQ(V->UpgradeCost(T), 0);
    }
}

TEST_F(Weapons, BuildUpgradeAndSell)
{
  auto V = NewModel(0);
  // Exactly the build price and both upgrades, so the treats must reach 0 at level 3.
  V->Coins = 50 + 30 + 50;
  V->SelectedWeapon = wkYarn;
  V->BuildTower(5, 3);
  TTowerObj *T = V->TowerAt[5][3];
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(V->Coins, 80);
  // A new tower waits 0.3 seconds before its first shot, not its full cooldown of 0.8.
  EXPECT_EQ(T->Cooldown, 0.3f);
  EXPECT_EQ(T->Invested, 50);
  EXPECT_EQ(T->TargetMode, tmFirst);
  EXPECT_EQ(XY(TVector2(T->X, T->Y)), XY(CellCenter(5, 3)));
  ASSERT_EQ(V->Effects.size(), 1u);
  EXPECT_EQ(V->Effects[0]->Radius, 34.0f);
  V->UpgradeTower(T);
  EXPECT_EQ(T->TowerLevel, 2);
  EXPECT_EQ(V->Coins, 50);
  V->UpgradeTower(T);
  EXPECT_EQ(T->TowerLevel, 3);
  EXPECT_EQ(V->Coins, 0);
  EXPECT_EQ(T->Invested, 130);
  EXPECT_EQ(V->Effects.back()->Text, "LEVEL 3");
  V->UpgradeTower(T);
  EXPECT_EQ(V->Message, "Already at maximum level.");
  // The tower is selected so that the sale has to clear the selection; otherwise the model would
  // keep pointing at a tower that has left Towers.
  V->SelectedTower = T;
  V->SellTower(5, 3);
  // The sale returns 60% of everything invested, upgrades included: 130 * 0.6 = 78.
  EXPECT_EQ(V->Coins, 78);
  EXPECT_EQ(V->TowerAt[5][3], nullptr);
  EXPECT_EQ(V->SelectedTower, nullptr);
  EXPECT_TRUE(V->Towers.empty());
  EXPECT_EQ(V->Effects.back()->Text, "+78");
  V->SellTower(5, 3); // an empty cell: nothing
  EXPECT_EQ(V->Coins, 78);
}

TEST_F(Weapons, BuildRules)
{
  auto V = NewModel(2);
  // Enough for every row, so a refusal comes from the cell and not from the price.
  V->Coins = 1000;
  // kind | cell : message (empty: built)
  const std::tuple<TWeaponKind, Integer, Integer, std::string> Rows[] = {
      {wkYarn, 3, 2, "Cannot build there - the mice need the path!"},     // path
      {wkYarn, 9, 2, "Cannot build there - the mice need the path!"},     // the sink
      {wkYarn, 18, 8, "Cannot build there - the mice need the path!"},    // the reserved corner
      {wkYarn, 18, 3, "Cannot build there - the mice need the path!"},    // the tin
      {wkTrap, 9, 2, "Mouse traps go ON the path, where the mice walk."}, // a prop
      {wkTrap, 3, 3, "Mouse traps go ON the path, where the mice walk."}, // beside the path
      {wkTrap, 3, 2, ""},                                                 // on the path
      {wkTrap, 3, 2, "Already a weapon there. Right-click to sell it."},
      {wkYarn, 3, 3, ""},
  };
  for (const auto &[Kind, C, R, Text] : Rows) {
    // A successful build is expected to leave the message empty, so the text of the row before
    // must go.
    V->Message.clear();
    V->SelectedWeapon = Kind;
    const size_t Before = V->Towers.size();
    V->BuildTower(C, R);
    EXPECT_EQ(V->Message, Text) << Kind << " " << C << "," << R;
    EXPECT_EQ(V->Towers.size(), Before + (Text.empty() ? 1 : 0));
  }
  V->Coins = 149;
  V->SelectedWeapon = wkTuna;
  V->BuildTower(4, 4);
  EXPECT_EQ(V->Message, "Need 150 treats for a Tuna Cannon.");
  // A weapon number below or above the known kinds, or a cell outside the board, is ignored
  // without a message or a tower.
  V->SelectedWeapon = -1;
  V->Message.clear();
  V->BuildTower(4, 4);
  EXPECT_EQ(V->Message, "");
  V->SelectedWeapon = 12;
  V->BuildTower(4, 4);
  V->SelectedWeapon = wkYarn;
  V->BuildTower(-1, 40);
  EXPECT_EQ(V->TowerAt[4][4], nullptr);
  TTowerObj *T = V->TowerAt[3][3];
  V->Coins = 10;
  V->UpgradeTower(T);
  EXPECT_EQ(V->Message, "Need 30 treats to upgrade.");
}

TEST_F(Weapons, TargetingScores)
{
  auto V = NewModel(0);
  // The fifth argument is the way already covered, which tmFirst and tmLast compare: Lead has the
  // most with 80 and Medic the least with 10.
  TMouseObj *Slow = V->SpawnMouse(mkBig, 100, 100, 1, 50, 0);  // speed 38
  TMouseObj *Fast = V->SpawnMouse(mkFast, 130, 100, 1, 40, 0); // speed 105
  TMouseObj *Medic = V->SpawnMouse(mkMedic, 160, 100, 1, 10, 0);
  TMouseObj *Lead = V->SpawnMouse(mkMouse, 190, 100, 1, 80, 0);
  // Health is set by hand so that the strongest, the weakest and the foremost mouse are different
  // ones.
  Slow->Health = 30;
  Fast->Health = 2;
  Medic->Health = 14;
  Lead->Health = 5;
  const TVector2 At(100, 100);
  // mode : chosen
  const std::pair<TTargetMode, TMouseObj *> Rows[] = {
      {tmFirst, Lead},   {tmLast, Medic},    {tmStrongest, Slow}, {tmWeakest, Fast},
      {tmClosest, Slow}, {tmHealers, Medic}, {tmFastest, Fast},   {tmSlowest, Slow},
  };
  for (const auto &[Mode, Chosen] : Rows)
    EXPECT_EQ(V->FindTarget(Mode, At, 200), Chosen) << Mode;
  // Within 50 are only Slow at distance 0 and Fast at 30; of these Fast has covered less, 40
  // against 50.
  EXPECT_EQ(V->FindTarget(tmLast, At, 50), Fast); // only the two nearest in reach
  EXPECT_EQ(V->FindTarget(tmFirst, TVector2(900, 600), 50), nullptr);
  // The slowed speed does not count, only the kind's.
  Fast->Speed = 1;
  EXPECT_EQ(V->FindTarget(tmFastest, At, 200), Fast);
  // The speed is weighted so heavily that the way covered, 40 here, only decides between mice of
  // the same speed.
  EXPECT_FLOAT_EQ(TGameModel::TargetScore(tmSlowest, *Fast, At), -100000 * 105.0f + 40);
  // Equal scores: the mouse earlier in the list.
  TMouseObj *Twin = V->SpawnMouse(mkMouse, 191, 100, 1, 80, 0);
  EXPECT_EQ(V->FindTarget(tmFirst, At, 200), Lead);
  // A dead mouse can still be in the list and must be passed over.
  Lead->Alive = false;
  EXPECT_EQ(V->FindTarget(tmFirst, At, 200), Twin);
}

TEST_F(Weapons, CycleTargetMode)
{
  auto V = NewModel(0);
  TTowerObj *Catnip = Put(*V, wkCatnip, 5, 3);
  // Catnip has no choice of target, so its mode stays at tmFirst.
  V->CycleTargetMode(Catnip);
  EXPECT_EQ(Catnip->TargetMode, tmFirst);
  TTowerObj *Laser = Put(*V, wkLaser, 3, 3);
  TMouseObj *M = V->SpawnMouse(mkMouse, 0, 0, 1, 0, 0);
  // The lock must go when the mode changes, or the laser would stay on a mouse picked under the
  // old mode.
  Laser->LockedTarget = M;
  for (Integer i = 1; i <= 8; ++i) {
    V->CycleTargetMode(Laser);
    // There are eight modes, and the eighth step leads back to mode 0.
    EXPECT_EQ(Laser->TargetMode, i % 8);
    EXPECT_EQ(Laser->LockedTarget, nullptr);
  }
}

} // namespace zelmar::game::test
