/*
 * Plays the build phase by itself and applies the start-up switches that put the game in a chosen
 * state. ApplyStartSwitches turns AutoPlay on and sets BotBuilt to 0; RunBot then spends the coins
 * of a build phase and starts the wave. BotBuilt is the next step of the build list and survives
 * between calls, so a list that runs out of coins goes on in a later phase. Maps 0 and 1 follow
 * fixed tables, while other maps take cells from BotSpots, computed from the path.
 */
#include <algorithm>

#include "engine/base/log.h"
#include "game/game_numbers.h"
#include "game/game_switches.h"
#include "game/view_play.h"

namespace zelmar::game {

// Indexed by map, then by step. Steps are bought in this order as coins allow, so moving an entry
// changes which towers stand in the early waves. The length 12 is repeated as the limit 11 in
// BotKind, BotCell, BotLastStep and ComputeBotSpots.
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

// Kinds for maps without a plan: entry N goes on BotSpots[N], so the first kinds get the cells
// that reach the most path.
const std::array<TWeaponKind, 12> BotKinds = {wkYarn, wkYarn, wkCatnip, wkTuna, wkYarn, wkLaser,
                                              wkYarn, wkTuna, wkLaser,  wkYarn, wkTuna, wkLaser};

const std::array<std::array<TCell, 2>, 2> BotTreeSpots = {{{{{6, 4}, {11, 4}}}, {{{6, 5}, {11, 2}}}}};
const std::array<std::array<TCell, 4>, 2> BotTrapSpots = {
    {{{{4, 3}, {4, 5}, {9, 4}, {14, 4}}}, {{{8, 1}, {12, 1}, {17, 4}, {10, 7}}}}};

// Greedy choice: cells are taken by falling score, and one too close to a spot already chosen is
// dropped for good. This is sound because BotSpots only grows, so a cell that is too close stays
// too close.
void TViewPlay::ComputeBotSpots()
{
  struct TCandidate {
    TCell Cell;
    Integer Score;
  };
  std::vector<TCandidate> Candidates;
  for (Integer C = 0; C < BoardColumns; ++C)
    for (Integer R = 0; R < BoardRows; ++R) {
      if (Blocked[C][R])
        continue;
      const TVector2 Center = CellCenter(C, R);
      Integer Score = 0;
      for (Integer PC = 0; PC < BoardColumns; ++PC)
        for (Integer PR = 0; PR < BoardRows; ++PR)
          if (PathCells[PC][PR]) {
            const TVector2 P = CellCenter(PC, PR);
            // Compares squares to avoid a root: 22500 is 150 squared, so the score counts path
            // cells whose centres lie within 150 units.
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
      // 9025 is 95 squared: two spots are at least 95 units apart, centre to centre.
      return DistanceSqr(Center.X, Center.Y, S.X, S.Y) >= 9025;
    });
    if (FarEnough)
      BotSpots.push_back(Cell);
    // The last candidate fills the gap, which avoids shifting the rest but changes their order,
    // and so which of two equal scores is met first.
    Candidates[Best] = Candidates.back();
    Candidates.pop_back();
  }
}

TWeaponKind TViewPlay::BotKind(Integer Step) const
{
  Step = ClampInteger(Step, 0, 11);
  if (Map == 0 || Map == 1)
    return BotPlans[Map][Step].Kind;
  return BotKinds[Step];
}

TCell TViewPlay::BotCell(Integer Step) const
{
  if (Map == 0 || Map == 1)
    return BotPlans[Map][ClampInteger(Step, 0, 11)].Cell;
  if (Step >= 0 && Step < static_cast<Integer>(BotSpots.size()))
    return BotSpots[Step];
  // No spot for this step: a column and row that are not on the board.
  return {-1, -1};
}

// The last step RunBot may build, -1 for none. With swTowers at 5 on map 0 it is min(11, 4) = 4,
// which gives five steps, 0 to 4. The size is widened to Int64 before the subtraction, so an empty
// BotSpots gives -1 and does not wrap.
Integer TViewPlay::BotLastStep()
{
  const Int64 Planned = (Map == 0 || Map == 1) ? 11 : static_cast<Int64>(BotSpots.size()) - 1;
  const Int64 Allowed = static_cast<Int64>(SwitchInteger(swTowers)) - 1;
  return static_cast<Integer>(std::max<Int64>(std::min(Planned, Allowed), -1));
}

void TViewPlay::RunBot()
{
  if (State != gsBuild)
    return;
  const bool PlannedLevel = Map == 0 || Map == 1;
  if (!PlannedLevel && BotSpots.empty())
    ComputeBotSpots();
  const Integer LastStep = BotLastStep();
  while (BotBuilt <= LastStep) {
    TWeaponKind K = BotKind(BotBuilt);
    // Swapped before the price is looked up, so the coins are checked against the kind that is
    // really built.
    if (K == wkYarn && SwitchSet(swSwapYarn))
      K = static_cast<TWeaponKind>(SwitchInteger(swSwapYarn));
    // Stops instead of skipping to a cheaper step: the order is kept, and BotBuilt still points
    // here at the next call.
    if (Coins < WeaponInfos[K].Cost)
      break;
    SelectedWeapon = K;
    const TCell Cell = BotCell(BotBuilt);
    BuildTower(Cell.Column, Cell.Row);
    ++BotBuilt;
  }
  // Upgrades wait until the build list is done. Level 1 towers are gone through before level 2
  // ones, so coins go to raising the weakest first.
  if (BotBuilt > LastStep && !SwitchSet(swNoUpgrade))
    for (Integer Level = 1; Level <= 2; ++Level)
      for (size_t i = 0; i < Towers.size(); ++i) {
        TTowerObj *T = Towers[i].get();
        if (T->TowerLevel == Level && Coins >= UpgradeCost(*T))
          UpgradeTower(T);
      }
  if (SwitchSet(swMode)) {
    const auto Mode = static_cast<TTargetMode>(SwitchInteger(swMode));
    for (auto &T : Towers)
      T->TargetMode = Mode;
  }
  if (Towers.size() > 1)
    SelectedTower = Towers[1].get();
  // Writes the kind and level straight into the tower, with no coins spent.
  if (SelectedTower && SwitchSet(swPanel)) {
    SelectedTower->Kind = static_cast<TWeaponKind>(SwitchInteger(swPanel));
    SelectedTower->TowerLevel = 3;
  }
  if (PlannedLevel && SwitchInteger(swTrees) > 0) {
    SelectedWeapon = wkTree;
    // Capped at the length of a BotTreeSpots row; PlannedLevel above keeps Map within its two
    // rows.
    const Integer Count = std::min(SwitchInteger(swTrees), 2);
    for (Integer i = 0; i < Count; ++i) {
      const TCell Cell = BotTreeSpots[Map][i];
      // RunBot comes here again in later build phases, so cells filled earlier are passed over.
      if (!TowerAt[Cell.Column][Cell.Row] && Coins >= WeaponInfos[wkTree].Cost)
        BuildTower(Cell.Column, Cell.Row);
    }
  }
  if (PlannedLevel && SwitchInteger(swTraps) > 0) {
    SelectedWeapon = wkTrap;
    const Integer Count = std::min(SwitchInteger(swTraps), 4);
    for (Integer i = 0; i < Count; ++i) {
      const TCell Cell = BotTrapSpots[Map][i];
      if (!TowerAt[Cell.Column][Cell.Row] && Coins >= WeaponInfos[wkTrap].Cost)
        BuildTower(Cell.Column, Cell.Row);
    }
  }
  WriteLogFormat(
      "AutoPlay", "Starting wave %d: coins %d, tin %d/%d, towers %d, traps %d, pushes %d, zap hits %d",
      {Wave, Coins, Food, TinMax(), static_cast<Integer>(Towers.size()), TrapsSprung, Knockbacks, ZapHits});
  StartWave();
}

void TViewPlay::ApplyStartSwitches()
{
  // 1. ADML_AUTOPLAY: a speed of 0 or below would stop the game: it counts as 1.
  if (SwitchSet(swAutoPlay)) {
    AutoPlay = true;
    BotBuilt = 0;
    const Single Speed = SwitchReal(swAutoPlay);
    GameSpeed = Speed > 0 ? Speed : 1;
    Menu = mmNone;
    // 2. ADML_SHOWPAUSE
    if (SwitchSet(swShowPause))
      SetMenu(mmPause);
  }
  // 3. ADML_PERKS
  const std::string Perks = SwitchText(swPerks);
  // Shorter texts leave the saved perks as they are. The perks are stored before ResetGame, so
  // anything it reads from SaveData is already the new value.
  if (Perks.size() >= 4) {
    for (Integer P = 0; P < PerkCount; ++P)
      SaveData.Perks[P] = ClampInteger(DigitAt(Perks, static_cast<size_t>(P) + 1, 0), 0, 3);
    ResetGame();
  }
  // 4. ADML_AVATAR
  if (SwitchSet(swAvatar))
    SaveData.Avatar = SwitchInteger(swAvatar);
  // 5. ADML_ALLWEAPONS
  if (SwitchSet(swAllWeapons))
    SaveData.OwnedWeapons = 0xFFu;
  // 6. ADML_SHOP
  if (SwitchSet(swShop)) {
    const std::string Shop = SwitchText(swShop);
    OpenShop(mmTitle);
    ShopTab = ClampInteger(DigitAt(Shop, 1, 0), 0, ShopTabCount - 1);
    // The text is a tab digit, one separator and up to two digits of an item: "1:12" opens tab 1
    // and buys item 12, if the shop has that many. A tab digit alone buys nothing.
    if (Shop.size() > 2) {
      const Integer Item = ParseDecimalInteger(Shop.substr(2, 2)).value_or(0);
      BuyShopItem(ClampInteger(Item, 0, ShopItemCount() - 1));
    }
  }
  // 7. ADML_STARS: one digit per level, separated by any character.
  if (SwitchSet(swStars)) {
    const std::string Stars = SwitchText(swStars);
    for (Integer L = 0; L < LevelCount; ++L)
      SaveData.Stars[L] = ClampInteger(DigitAt(Stars, static_cast<size_t>(2 * L) + 1, 0), 0, 3);
  }
  // 8. ADML_SLOTACT: "main:N" and "erase:N" separated by ",".
  if (SwitchSet(swSlotAct)) {
    const std::string Actions = SwitchText(swSlotAct);
    size_t Pos = 0;
    // With "main:1,erase:2" the first item ends at 6 and Pos becomes 7; the second ends at 14, the
    // size, and Pos becomes 15, which ends the loop. Empty items match neither action.
    while (Pos <= Actions.size()) {
      size_t End = Actions.find(',', Pos);
      if (End == std::string::npos)
        End = Actions.size();
      const std::string Item = Actions.substr(Pos, End - Pos);
      Pos = End + 1;
      // DigitAt counts places from 1, so the character after the colon is at Colon + 2: in
      // "main:1" the colon has index 4 and the digit is place 6. Larger digits are clamped to slot
      // 2.
      const auto SlotOf = [&Item](size_t Colon) { return ClampInteger(DigitAt(Item, Colon + 2, 0), 0, 2); };
      if (Item.rfind("main:", 0) == 0)
        ChooseSlot(SlotOf(4));
      else if (Item.rfind("erase:", 0) == 0)
        EraseSlotClicked(SlotOf(5));
    }
  }
  // 9. ADML_SAVERUN
  if (SwitchSet(swSaveRun))
    SaveRunAt = SwitchInteger(swSaveRun);
  // 10. ADML_RESUME
  if (SwitchSet(swResume))
    ResumeRun();
  // 11. ADML_LEAVE
  const std::string Leave = SwitchText(swLeave);
  // Any other text does nothing. The menu switches below run later, so the menu they set replaces
  // the one left here.
  if (Leave == "menu")
    RunMenuAction(maMenu);
  else if (Leave == "quit")
    RunMenuAction(maQuit);
  else if (Leave == "restart")
    RunMenuAction(maRestart);
  // 12., 13. ADML_SLOTS, ADML_LEVELS
  if (SwitchSet(swSlots))
    Menu = mmSlots;
  // Wins over swSlots when both are set.
  if (SwitchSet(swLevels))
    Menu = mmLevels;
  // 14. ADML_GUIDE
  if (SwitchSet(swGuide)) {
    const std::string Guide = SwitchText(swGuide);
    OpenGuide(mmTitle);
    GuideTab = ClampInteger(DigitAt(Guide, 1, 0), 0, GuideTabCount - 1);
    const Integer Page = Guide.size() > 2 ? ParseDecimalInteger(Guide.substr(2, 2)).value_or(0) : 0;
    // The page limit depends on the tab, so GuideTab has to be set and clamped first.
    GuidePage = ClampInteger(Page, 0, GuideRowCount[GuideTab] - 1);
  }
}

} // namespace zelmar::game
