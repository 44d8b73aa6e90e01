/*
 * Works out a tower's figures, picks its target, and builds, upgrades and sells towers. The
 * figures are computed on each call from WeaponInfos, the tower's level and the trees in reach, so
 * a new level or a sold tree counts at once. Towers owns the objects, while TowerAt and
 * SelectedTower hold plain pointers that RemoveTower clears before the object goes. Invested adds
 * up what was paid and is the base for the refund.
 */
#include "game/game_model.h"

#include <algorithm>

#include "engine/base/format.h"
#include "game/game_numbers.h"
#include "game/game_sound.h"

namespace zelmar::game {

namespace {
const TWeaponInfo &InfoOf(const TTowerObj &T)
{
  return WeaponInfos[ClampInteger(T.Kind, 0, WeaponKindCount - 1)];
}
} // namespace

Single TGameModel::TowerRange(const TTowerObj &T) const
{
  // Level 3 gives 1.2 times the base range, and avatar 3 raises that to 1.32. Trees go through
  // here too, so both also widen the area they boost.
  Single Range = (1 + 0.1f * static_cast<Single>(T.TowerLevel - 1)) * InfoOf(T).Range;
  if (SaveData.Avatar == 3)
    Range *= 1.1f;
  return Range;
}

Single TGameModel::TowerDamage(const TTowerObj &T) const
{
  // A level 3 tower beside a level 1 tree does 1.3 * 1.8 = 2.34 times its base damage.
  return (1 + TreeDamageBonus(T)) * (1 + 0.4f * static_cast<Single>(T.TowerLevel - 1)) * InfoOf(T).Damage;
}

Single TGameModel::TowerCooldown(const TTowerObj &T) const
{
  // Lower is faster: a level 3 tower beside a level 3 tree waits 0.75 * 0.8 = 0.6 of its base
  // time.
  return (1 - TreeRateBonus(T)) * (1 - 0.1f * static_cast<Single>(T.TowerLevel - 1)) * InfoOf(T).Rate;
}

Single TGameModel::TowerExtra(const TTowerObj &T) const
{
  return (1 + 0.15f * static_cast<Single>(T.TowerLevel - 1)) * InfoOf(T).Extra;
}

// Trees do not add up: the best one in reach counts, worth 0.3 at level 1 and 0.5 at level 3.
// Trees get no bonus themselves.
Single TGameModel::TreeDamageBonus(const TTowerObj &T) const
{
  if (T.Kind == wkTree)
    return 0;
  Single Best = 0;
  for (const auto &Tree : Towers) {
    if (Tree->Kind != wkTree)
      continue;
    const Single Range = TowerRange(*Tree);
    if (DistanceSqr(Tree->X, Tree->Y, T.X, T.Y) <= Range * Range)
      Best = std::max(Best, 0.3f + 0.1f * static_cast<Single>(Tree->TowerLevel - 1));
  }
  return Best;
}

Single TGameModel::TreeRateBonus(const TTowerObj &T) const
{
  if (T.Kind == wkTree)
    return 0;
  Single Best = 0;
  for (const auto &Tree : Towers) {
    if (Tree->Kind != wkTree)
      continue;
    const Single Range = TowerRange(*Tree);
    if (DistanceSqr(Tree->X, Tree->Y, T.X, T.Y) <= Range * Range)
      Best = std::max(Best, 0.15f + 0.05f * static_cast<Single>(Tree->TowerLevel - 1));
  }
  return Best;
}

Integer TGameModel::UpgradeCost(const TTowerObj &T) const
{
  if (T.TowerLevel >= 3)
    return 0;
  const Integer Cost = InfoOf(T).Cost;
  // Multiplied before dividing, as 6 / 10 alone is 0 in integers. A cost of 75 gives 45 for the
  // first upgrade and 75 for the second; with two levels of perk 3 these become 38 and 63.
  const Integer Base = T.TowerLevel == 1 ? Cost * 6 / 10 : Cost;
  const Single Bargain = 1 - 0.08f * static_cast<Single>(SaveData.Perks[3]);
  return std::max(1, RoundHalfEven(Bargain * static_cast<Single>(Base)));
}

bool TGameModel::HasTargeting(TWeaponKind Kind)
{
  return Kind != wkCatnip && Kind != wkTrap && Kind != wkTree;
}

// The highest score wins, so modes that look for the smallest value return it negated. The large
// factors let kind or speed decide first, with Progress separating mice that are equal in that.
Single TGameModel::TargetScore(TTargetMode Mode, const TMouseObj &M, const TVector2 &Point)
{
  switch (Mode) {
  case tmLast:
    return -M.Progress;
  case tmStrongest:
    return M.Health;
  case tmWeakest:
    return -M.Health;
  case tmClosest:
    return -DistanceSqr(Point.X, Point.Y, M.X, M.Y);
  case tmHealers:
    return M.Kind == mkMedic ? 1000000 + M.Progress : M.Progress;
  case tmFastest:
    return 100000 * MouseInfos[M.Kind].Speed + M.Progress;
  case tmSlowest:
    return -100000 * MouseInfos[M.Kind].Speed + M.Progress;
  case tmFirst:
  default:
    return M.Progress;
  }
}

TMouseObj *TGameModel::FindTarget(TTargetMode Mode, const TVector2 &Point, Single Radius) const
{
  TMouseObj *Best = nullptr;
  Single BestScore = 0;
  const Single R2 = Radius * Radius;
  for (const auto &M : Mice) {
    if (!M->Alive || DistanceSqr(Point.X, Point.Y, M->X, M->Y) > R2)
      continue;
    const Single S = TargetScore(Mode, *M, Point);
    // The test for no Best yet is needed because several modes give only negative scores, which
    // would never beat the initial 0. On a tie the earlier mouse in the list stays.
    if (!Best || S > BestScore) {
      Best = M.get();
      BestScore = S;
    }
  }
  return Best;
}

void TGameModel::BuildTower(Integer Column, Integer Row)
{
  const Integer K = SelectedWeapon;
  if (K < 0 || K >= WeaponKindCount || Column < 0 || Column >= BoardColumns || Row < 0 || Row >= BoardRows)
    return;
  const TWeaponInfo &Info = WeaponInfos[K];
  // Traps follow the opposite rule to the other kinds: they need a path cell, the others a cell
  // that is not blocked.
  if (K == wkTrap) {
    if (!PathCells[Column][Row]) {
      PlaySfx(sfxError);
      Announce("Mouse traps go ON the path, where the mice walk.", 4);
      return;
    }
  } else if (Blocked[Column][Row]) {
    PlaySfx(sfxError);
    Announce("Cannot build there - the mice need the path!", 4);
    return;
  }
  if (TowerAt[Column][Row]) {
    PlaySfx(sfxError);
    Announce("Already a weapon there. Right-click to sell it.", 4);
    return;
  }
  if (Coins < Info.Cost) {
    PlaySfx(sfxError);
    Announce(FormatWithDot("Need %d treats for a %s.", {Info.Cost, Info.Name}), 4);
    return;
  }
  // Nothing is charged until every check has passed, so a refused build leaves the model's coins
  // and board unchanged.
  Coins -= Info.Cost;
  auto T = std::make_unique<TTowerObj>();
  T->Kind = static_cast<TWeaponKind>(K);
  T->CellX = Column;
  T->CellY = Row;
  const TVector2 Center = CellCenter(Column, Row);
  T->X = Center.X;
  T->Y = Center.Y;
  T->Cooldown = 0.3f;
  T->Invested = Info.Cost;
  T->TowerLevel = 1;
  T->Aim = 0;
  T->TargetMode = tmFirst;
  TowerAt[Column][Row] = T.get();
  Towers.push_back(std::move(T));
  PlaySfx(sfxPlace);
  AddRing(Center.X, Center.Y, 34, ColorFxGreen);
}

void TGameModel::UpgradeTower(TTowerObj *T)
{
  if (!T)
    return;
  if (T->TowerLevel >= 3) {
    PlaySfx(sfxError);
    Announce("Already at maximum level.", 4);
    return;
  }
  // Priced at the current level, so this has to come before the level goes up.
  const Integer U = UpgradeCost(*T);
  if (Coins < U) {
    PlaySfx(sfxError);
    Announce(FormatWithDot("Need %d treats to upgrade.", {U}), 4);
    return;
  }
  PlaySfx(sfxUpgrade);
  Coins -= U;
  T->Invested += U;
  ++T->TowerLevel;
  AddRing(T->X, T->Y, 36, ColorFxGold);
  AddFloatText("LEVEL " + std::to_string(T->TowerLevel), T->X, T->Y + 24, ColorFxGold);
}

void TGameModel::RemoveTower(TTowerObj *T)
{
  // The cell is cleared only if it still points to this tower, so another tower there would keep
  // its entry.
  if (T->CellX >= 0 && T->CellX < BoardColumns && T->CellY >= 0 && T->CellY < BoardRows &&
      TowerAt[T->CellX][T->CellY] == T)
    TowerAt[T->CellX][T->CellY] = nullptr;
  if (SelectedTower == T)
    SelectedTower = nullptr;
  // This destroys the tower, so T must not be used after the call.
  std::erase_if(Towers, [T](const std::unique_ptr<TTowerObj> &Item) { return Item.get() == T; });
}

void TGameModel::SellTower(Integer Column, Integer Row)
{
  if (Column < 0 || Column >= BoardColumns || Row < 0 || Row >= BoardRows)
    return;
  TTowerObj *T = TowerAt[Column][Row];
  if (!T)
    return;
  // An upgraded tower with 160 invested returns 96. The product is formed in 64 bits because six
  // times a large sum can pass the 32-bit limit.
  const Integer Refund = static_cast<Integer>(static_cast<Int64>(T->Invested) * 6 / 10);
  Coins += Refund;
  PlaySfx(sfxSell);
  // Reads the tower's position, so it must run before RemoveTower.
  AddFloatText("+" + std::to_string(Refund), T->X, T->Y + 10, ColorFxGold);
  RemoveTower(T);
}

void TGameModel::CycleTargetMode(TTowerObj *T)
{
  if (!T || !HasTargeting(T->Kind))
    return;
  T->TargetMode = static_cast<TTargetMode>((T->TargetMode + 1) % TargetModeCount);
  // Without this the tower would keep a target chosen under the old mode.
  T->LockedTarget = nullptr;
  PlaySfx(sfxClick);
}

} // namespace zelmar::game
