/*
 * Plays the build phase without a player: a call made in the build state places towers in a fixed
 * order, spends what is left on upgrades and extras, then starts the wave. Maps 0 and 1 follow
 * hand-written plans, while other maps get spots ranked by how much path lies near them. Progress
 * is kept in BotBuilt between calls, so a step that is too dear now is retried before the next
 * wave. The spot list is tied to the model's LevelBuilds counter and is refreshed before the last
 * step is worked out from its size.
 */
#include "game/auto_play_bot.h"

#include <algorithm>

#include "engine/base/log.h"
#include "game/game_model.h"
#include "game/game_numbers.h"
#include "game/game_switches.h"

namespace zelmar::game {

const std::array<std::array<TBotStep, 12>, 2> BotPlans = {{
    {{{wkYarn, {5, 3}},
      {wkYarn, {3, 3}},
      {wkCatnip, {8, 3}},
      {wkTuna, {10, 4}},
      {wkYarn, {8, 5}},
      {wkLaser, {10, 3}},
      {wkYarn, {13, 4}},
      {wkTuna, {15, 4}},
      {wkLaser, {16, 5}},
      {wkYarn, {12, 3}},
      {wkTuna, {5, 5}},
      {wkLaser, {13, 5}}}},
    {{{wkYarn, {5, 2}},
      {wkYarn, {3, 2}},
      {wkCatnip, {7, 2}},
      {wkTuna, {10, 2}},
      {wkYarn, {4, 5}},
      {wkLaser, {6, 4}},
      {wkYarn, {12, 2}},
      {wkTuna, {6, 6}},
      {wkLaser, {10, 6}},
      {wkYarn, {14, 6}},
      {wkTuna, {15, 4}},
      {wkLaser, {16, 2}}}},
}};

// Tower kinds by step for maps without a plan; the order matches the kinds in both plans above.
const std::array<TWeaponKind, 12> BotKinds = {wkYarn, wkYarn, wkCatnip, wkTuna, wkYarn, wkLaser,
                                              wkYarn, wkTuna, wkLaser,  wkYarn, wkTuna, wkLaser};

// The first index is the map, so only maps 0 and 1 may look up these two tables.
const std::array<std::array<TCell, 2>, 2> BotTreeSpots = {{{{{6, 4}, {11, 4}}}, {{{6, 5}, {11, 2}}}}};
const std::array<std::array<TCell, 4>, 2> BotTrapSpots = {
    {{{{4, 3}, {4, 5}, {9, 4}, {14, 4}}}, {{{8, 1}, {12, 1}, {17, 4}, {10, 7}}}}};

bool TAutoPlayBot::SpotsStale() const
{
  return FSpotsLevelBuilds != FModel.LevelBuilds;
}

// Scores each unblocked cell, then picks greedily from the highest score down, keeping at most 12
// spots that are spread apart.
void TAutoPlayBot::ComputeBotSpots()
{
  const TGameModel &M = FModel;
  FSpotsLevelBuilds = M.LevelBuilds;
  struct TCandidate {
    TCell Cell;
    Integer Score;
  };
  std::vector<TCandidate> Candidates;
  for (Integer C = 0; C < BoardColumns; ++C)
    for (Integer R = 0; R < BoardRows; ++R) {
      if (M.Blocked[C][R])
        continue;
      const TVector2 Center = CellCenter(C, R);
      Integer Score = 0;
      for (Integer PC = 0; PC < BoardColumns; ++PC)
        for (Integer PR = 0; PR < BoardRows; ++PR)
          if (M.PathCells[PC][PR]) {
            const TVector2 P = CellCenter(PC, PR);
            // 22500 is 150 squared: a path cell offset by (90, 120) gives 8100 + 14400 and still
            // counts.
            if (DistanceSqr(Center.X, Center.Y, P.X, P.Y) <= 22500)
              ++Score;
          }
      Candidates.push_back({{C, R}, Score});
    }
  BotSpots.clear();
  while (BotSpots.size() <= 11 && !Candidates.empty()) {
    size_t Best = 0;
    for (size_t i = 1; i < Candidates.size(); ++i)
      if (Candidates[i].Score > Candidates[Best].Score)
        Best = i;
    const TCell Cell = Candidates[Best].Cell;
    const TVector2 Center = CellCenter(Cell.Column, Cell.Row);
    const bool FarEnough = std::all_of(BotSpots.begin(), BotSpots.end(), [&](const TCell &Spot) {
      const TVector2 S = CellCenter(Spot.Column, Spot.Row);
      // Spots keep at least 95 units between centers (95 * 95 = 9025), so they don't all crowd the
      // best stretch of path.
      return DistanceSqr(Center.X, Center.Y, S.X, S.Y) >= 9025;
    });
    if (FarEnough)
      BotSpots.push_back(Cell);
    // The candidate goes whether or not it was taken, which guarantees that the loop ends. Filling
    // the gap from the back is cheap but reorders the list, and so affects which of two equal
    // scores wins later.
    Candidates[Best] = Candidates.back();
    Candidates.pop_back();
  }
}

TWeaponKind TAutoPlayBot::BotKind(Integer Step) const
{
  const Integer Map = FModel.Map;
  Step = ClampInteger(Step, 0, 11);
  if (Map == 0 || Map == 1)
    return BotPlans[Map][Step].Kind;
  return BotKinds[Step];
}

TCell TAutoPlayBot::BotCell(Integer Step) const
{
  const Integer Map = FModel.Map;
  if (Map == 0 || Map == 1)
    return BotPlans[Map][ClampInteger(Step, 0, 11)].Cell;
  if (Step >= 0 && Step < static_cast<Integer>(BotSpots.size()))
    return BotSpots[Step];
  // No spot for this step; callers stay clear of this by stopping at BotLastStep.
  return {-1, -1};
}

// Index of the last step to build, or -1 for none. With 9 computed spots and swTowers at 5, min(8,
// 4) gives 4, so steps 0 to 4 are built.
Integer TAutoPlayBot::BotLastStep()
{
  const Integer Map = FModel.Map;
  const Int64 Planned = (Map == 0 || Map == 1) ? 11 : static_cast<Int64>(BotSpots.size()) - 1;
  const Int64 Allowed = static_cast<Int64>(SwitchInteger(swTowers)) - 1;
  return static_cast<Integer>(std::max<Int64>(std::min(Planned, Allowed), -1));
}

void TAutoPlayBot::RunBot()
{
  TGameModel &M = FModel;
  if (M.State != gsBuild)
    return;
  const Integer Map = M.Map;
  const bool PlannedLevel = Map == 0 || Map == 1;
  if (!PlannedLevel && (BotSpots.empty() || SpotsStale()))
    ComputeBotSpots();
  const Integer LastStep = BotLastStep();
  while (BotBuilt <= LastStep) {
    TWeaponKind K = BotKind(BotBuilt);
    // The swap comes before the cost check, so the price tested is that of the kind really built.
    if (K == wkYarn && SwitchSet(swSwapYarn))
      K = static_cast<TWeaponKind>(SwitchInteger(swSwapYarn));
    // Stops rather than skipping ahead, which keeps the plan's order and saves coins for this
    // step.
    if (M.Coins < WeaponInfos[K].Cost)
      break;
    M.SelectedWeapon = K;
    const TCell Cell = BotCell(BotBuilt);
    M.BuildTower(Cell.Column, Cell.Row);
    ++BotBuilt;
  }
  // Upgrades wait until every step is done. Level 1 towers all get their turn before level 2 ones,
  // and coins are checked again for each tower.
  if (BotBuilt > LastStep && !SwitchSet(swNoUpgrade))
    for (Integer Level = 1; Level <= 2; ++Level)
      for (size_t i = 0; i < M.Towers.size(); ++i) {
        TTowerObj *T = M.Towers[i].get();
        if (T->TowerLevel == Level && M.Coins >= M.UpgradeCost(*T))
          M.UpgradeTower(T);
      }
  if (SwitchSet(swMode)) {
    const auto Mode = static_cast<TTargetMode>(SwitchInteger(swMode));
    for (auto &T : M.Towers)
      T->TargetMode = Mode;
  }
  if (M.Towers.size() > 1)
    M.SelectedTower = M.Towers[1].get();
  // Writes kind and level straight into the selected tower, with no coins checked or charged here.
  if (M.SelectedTower && SwitchSet(swPanel)) {
    M.SelectedTower->Kind = static_cast<TWeaponKind>(SwitchInteger(swPanel));
    M.SelectedTower->TowerLevel = 3;
  }
  if (PlannedLevel && SwitchInteger(swTrees) > 0) {
    M.SelectedWeapon = wkTree;
    const Integer Count = std::min(SwitchInteger(swTrees), 2);
    for (Integer i = 0; i < Count; ++i) {
      const TCell Cell = BotTreeSpots[Map][i];
      // Occupied cells are skipped, so later waves don't build on the same spot again.
      if (!M.TowerAt[Cell.Column][Cell.Row] && M.Coins >= WeaponInfos[wkTree].Cost)
        M.BuildTower(Cell.Column, Cell.Row);
    }
  }
  if (PlannedLevel && SwitchInteger(swTraps) > 0) {
    M.SelectedWeapon = wkTrap;
    const Integer Count = std::min(SwitchInteger(swTraps), 4);
    for (Integer i = 0; i < Count; ++i) {
      const TCell Cell = BotTrapSpots[Map][i];
      if (!M.TowerAt[Cell.Column][Cell.Row] && M.Coins >= WeaponInfos[wkTrap].Cost)
        M.BuildTower(Cell.Column, Cell.Row);
    }
  }
  WriteLogFormat("AutoPlay",
                 "Starting wave %d: coins %d, tin %d/%d, towers %d, traps %d, pushes %d, zap hits %d",
                 {M.Wave, M.Coins, M.Food, M.TinMax(), static_cast<Integer>(M.Towers.size()), M.TrapsSprung,
                  M.Knockbacks, M.ZapHits});
  M.StartWave();
}

} // namespace zelmar::game
