/*
 * Checks the automatic player and the ADML_ environment switches that steer it and the start of
 * the game. The bot tests prepare a view, call RunBot directly and inspect the towers, coins and
 * state it leaves, with one test recomputing the chosen cells by brute force. The switch tests
 * first check how text becomes a number, then start complete views and look at the outcome.
 * Switches are held by TScopedEnv objects, which have to exist before the view is made. Start also
 * works on the global SaveData and the configuration, so those tests renew the configuration
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/files/user_config.h"
#include "game/game_switches.h"
#include "game/view_play.h"
#include "game_test_support.h"
#include "support/log_capture.h"

namespace zelmar::game::test {

using zelmar::test::TScopedEnv;

class Bot : public TGameTest {
protected:
  // Sets AutoPlay by hand instead of going through Start, so the start switches play no part. The
  // menu is closed to leave the view in the running game.
  std::unique_ptr<TViewPlay> BotView(Integer Level, TDifficulty Diff = dfNormal)
  {
    auto V = NewView(Level, Diff);
    V->AutoPlay = true;
    V->Menu = mmNone;
    return V;
  }
  /* Simulates until the running wave ends (or the game does). */
  static void FinishWave(TViewPlay &V)
  {
    // The step limit keeps a wave that does not end from hanging the test: after 200000 steps of
    // 0.04 the loop gives up, and the caller's check of State fails instead.
    for (int i = 0; i < 200000 && V.State == gsWave; ++i)
      V.Simulate(0.04f);
  }
};

TEST_F(Bot, FirstWaveOnTheLivingRoomRug)
{
  auto V = BotView(0);
  zelmar::test::TLogCapture Log;
  V->RunBot();
  ASSERT_EQ(V->Towers.size(), 2u);
  EXPECT_EQ(V->TowerAt[5][3]->Kind, wkYarn);
  EXPECT_EQ(V->TowerAt[3][3]->Kind, wkYarn);
  EXPECT_EQ(V->BotBuilt, 2); // stops at the catnip sprayer: 70 needed, 50 left
  EXPECT_EQ(V->Coins, 50);
  // Once the next step is too dear, RunBot starts the wave itself in the same call.
  EXPECT_EQ(V->State, gsWave);
  // The tower built last stays selected.
  EXPECT_EQ(V->SelectedTower, V->Towers[1].get());
  EXPECT_EQ(Log.CountLines(
                "AutoPlay: Starting wave 1: coins 50, tin 20/20, towers 2, traps 0, pushes 0, zap hits 0"),
            1);
  EXPECT_EQ(Log.CountLines("AutoPlay: Wave 1: plain"), 1);
  V->RunBot(); // during the wave the bot does nothing
  EXPECT_EQ(V->Towers.size(), 2u);
  FinishWave(*V);
  ASSERT_EQ(V->State, gsBuild);
  // The first wave has to earn at least 20 coins on top of the 50 left, or the sprayer below could
  // not be bought.
  ASSERT_GE(V->Coins, 70);
  V->RunBot();
  ASSERT_NE(V->TowerAt[8][3], nullptr);
  EXPECT_EQ(V->TowerAt[8][3]->Kind, wkCatnip);
  // The count is a position in the plan: the second build phase goes on with the third step
  // instead of starting over.
  EXPECT_EQ(V->BotBuilt, 3);
}

TEST_F(Bot, SkippedStepsAndLimits)
{
  {
    auto V = BotView(0);
    // Enough money for the complete plan and the upgrades, so coins limit nothing here.
    V->Coins = 10000;
    V->Blocked[5][3] = true; // step 0's cell became blocked: its message, and the plan goes on
    V->RunBot();
    EXPECT_EQ(V->TowerAt[5][3], nullptr);
    // A skipped step still counts as done, which gives 12 steps but 11 towers.
    EXPECT_EQ(V->BotBuilt, 12);
    EXPECT_EQ(V->Towers.size(), 11u);
    // Every step done: upgrades, level 1 first, then level 2, in build order.
    EXPECT_TRUE(
        std::all_of(V->Towers.begin(), V->Towers.end(), [](const auto &T) { return T->TowerLevel == 3; }));
  }
  {
    TScopedEnv Towers("ADML_TOWERS", "1");
    auto V = BotView(0);
    V->Coins = 10000;
    V->RunBot();
    EXPECT_EQ(V->Towers.size(), 1u);
    // With the plan cut to one tower, the remaining money goes into raising it to level 3.
    EXPECT_EQ(V->Towers[0]->TowerLevel, 3);
  }
  {
    // The smallest 32-bit integer as a limit: nothing is built, and the wave must start all the
    // same.
    TScopedEnv Towers("ADML_TOWERS", "-2147483648");
    TScopedEnv NoUpgrade("ADML_NOUPGRADE", "1");
    auto V = BotView(0);
    V->RunBot();
    EXPECT_TRUE(V->Towers.empty());
    EXPECT_EQ(V->State, gsWave);
  }
  {
    // Being set is what counts for this switch, so "yes" works as well as "1".
    TScopedEnv NoUpgrade("ADML_NOUPGRADE", "yes");
    TScopedEnv Swap("ADML_SWAPYARN", "6");
    TScopedEnv Mode("ADML_MODE", "12");
    auto V = BotView(1);
    V->Coins = 10000;
    V->RunBot();
    EXPECT_EQ(V->TowerAt[5][2]->Kind, wkZapper);
    EXPECT_EQ(V->TowerAt[7][2]->Kind, wkCatnip);
    for (const auto &T : V->Towers) {
      EXPECT_EQ(T->TowerLevel, 1);
      // The mode 12 is brought down to 7, the highest accepted value, which is tmSlowest. Towers
      // stay at level 1 despite the money, because upgrades are switched off.
      EXPECT_EQ(T->TargetMode, tmSlowest);
    }
  }
}

TEST_F(Bot, PanelTreesAndTraps)
{
  TScopedEnv Panel("ADML_PANEL", "7");
  TScopedEnv Trees("ADML_TREES", "5");
  TScopedEnv Traps("ADML_TRAPS", "3");
  TScopedEnv Towers("ADML_TOWERS", "2");
  auto V = BotView(0);
  V->Coins = 10000;
  V->RunBot();
  EXPECT_EQ(V->SelectedTower->Kind, wkTree);
  EXPECT_EQ(V->SelectedTower->TowerLevel, 3);
  // ADML_TREES is limited to 2, so the 5 above gives the trees in these two cells.
  EXPECT_EQ(V->TowerAt[6][4]->Kind, wkTree);
  EXPECT_EQ(V->TowerAt[11][4]->Kind, wkTree);
  EXPECT_EQ(V->TowerAt[4][3]->Kind, wkTrap);
  EXPECT_EQ(V->TowerAt[4][5]->Kind, wkTrap);
  EXPECT_EQ(V->TowerAt[9][4]->Kind, wkTrap);
  // The cell stays empty, as three traps were asked for and three are placed.
  EXPECT_EQ(V->TowerAt[14][4], nullptr);
  // Traps and trees are in the same list as other towers: two trees and three traps leave two
  // more.
  EXPECT_EQ(V->Towers.size(), 7u);
}

TEST_F(Bot, SpotsOfEveryLevelAgainstABruteForceCount)
{
  // Starts at level 2; the tests above check fixed cells on levels 0 and 1.
  for (Integer L = 2; L < LevelCount; ++L) {
    SCOPED_TRACE(L);
    auto V = BotView(L);
    V->ComputeBotSpots();
    const auto &Spots = V->BotSpots;
    ASSERT_FALSE(Spots.empty());
    EXPECT_LE(Spots.size(), 12u);
    // The score of a cell: path cells whose centres lie within 150 units, counted cell by cell.
    const auto Score = [&](const TCell &C) {
      int N = 0;
      for (Integer PC = 0; PC < BoardColumns; ++PC)
        for (Integer PR = 0; PR < BoardRows; ++PR) {
          // Cells are 64 units wide, and squares are compared to avoid a root. A path cell two
          // columns and one row away is about 143 units off and counts; two columns and two rows
          // is about 181 and does not.
          const double DX = 64.0 * (PC - C.Column), DY = 64.0 * (PR - C.Row);
          N += V->PathCells[PC][PR] && DX * DX + DY * DY <= 150.0 * 150.0;
        }
      return N;
    };
    const auto Near = [](const TCell &A, const TCell &B) {
      // Spots must be at least 95 units apart. A diagonal neighbour is about 90.5 units away and
      // is too near, while a cell two columns away, at 128, is allowed. Spots therefore do not
      // touch even at their corners.
      const double DX = 64.0 * (A.Column - B.Column), DY = 64.0 * (A.Row - B.Row);
      return DX * DX + DY * DY < 95.0 * 95.0;
    };
    for (size_t i = 0; i < Spots.size(); ++i) {
      EXPECT_FALSE(V->Blocked[Spots[i].Column][Spots[i].Row]);
      if (i > 0) {
        EXPECT_LE(Score(Spots[i]), Score(Spots[i - 1])); // taken best first
      }
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(Near(Spots[i], Spots[j]));
    }
    // No free cell was passed over: each one scores at most the last spot, or lies
    // too near a spot taken before it could be (a full list stops the search).
    const int Last = Score(Spots.back());
    for (Integer C = 0; C < BoardColumns; ++C)
      for (Integer R = 0; R < BoardRows; ++R) {
        const TCell Cell{C, R};
        if (V->Blocked[C][R] || std::find(Spots.begin(), Spots.end(), Cell) != Spots.end())
          continue;
        // A near spot excuses a missing cell just when it scores at least as much, since a weaker
        // one would have been taken later and could not have blocked it. Ties pass either way, so
        // the order among equal cells is left open.
        const bool Crowded = std::any_of(Spots.begin(), Spots.end(), [&](const TCell &S) {
          return Near(S, Cell) && Score(S) >= Score(Cell);
        });
        EXPECT_TRUE(Crowded || (Spots.size() == 12 && Score(Cell) <= Last)) << C << "," << R;
      }
  }
}

TEST_F(Bot, PlanOnTheOtherLevels)
{
  auto V = BotView(5);
  // Money for the whole plan, so the number of steps done must equal the number of spots.
  V->Coins = 100000;
  V->RunBot();
  ASSERT_FALSE(V->BotSpots.empty());
  EXPECT_EQ(V->BotBuilt, static_cast<Integer>(V->BotSpots.size()));
  for (size_t i = 0; i < V->BotSpots.size(); ++i) {
    const TTowerObj *T = V->TowerAt[V->BotSpots[i].Column][V->BotSpots[i].Row];
    ASSERT_NE(T, nullptr);
    // Spots and kinds are paired by index, so the best cell gets the first kind.
    EXPECT_EQ(T->Kind, BotKinds[i]);
  }
  V->BuildLevel(); // a new level forgets the spots
  EXPECT_TRUE(V->BotSpots.empty());
}

// The switches -----------------------------------------------------------------------

TEST_F(Bot, SwitchTableInOrder)
{
  const char *Names[] = {"SEED",     "AUTOPLAY",  "SAVE",       "QUITAFTER", "MAP",   "DIFF",    "SHOWPAUSE",
                         "PERKS",    "AVATAR",    "ALLWEAPONS", "SHOP",      "STARS", "SLOTACT", "SAVERUN",
                         "RESUME",   "LEAVE",     "SLOTS",      "LEVELS",    "GUIDE", "THEME",   "TWIST",
                         "ENDLESS",  "NOUPGRADE", "MODE",       "PANEL",     "TREES", "TRAPS",   "TOWERS",
                         "SWAPYARN", "HOVERSHOP", "HOVERBAR"};
  // Must be an assertion that stops the test: with a longer table the loop below would read past
  // the end of Names.
  ASSERT_EQ(std::size(Names), static_cast<size_t>(GameSwitchCount));
  // The table is indexed by TGameSwitch, so its order matters. A row in the wrong place would make
  // a switch read another one's variable.
  for (Integer i = 0; i < GameSwitchCount; ++i)
    EXPECT_EQ(GameSwitches[i].Name, std::string("ADML_") + Names[i]);
}

TEST_F(Bot, SwitchParsing)
{
  // switch | text : value
  const std::tuple<TGameSwitch, const char *, Integer> Integers[] = {
      {swMap, "3", 3},           {swMap, "12", 7},    {swMap, "-1", 0},      {swMap, "x", 0},
      {swMap, "3x", 0},          {swMap, " 3", 0},    {swMap, "+2", 2},      {swDiff, "abc", 1},
      {swDiff, "-3", 0},         {swTwist, "9", 4},   {swTheme, "6", 6},     {swSeed, "nope", 1},
      {swSeed, "-42", -42},      {swTowers, "", 99},  {swTowers, "0", 0},    {swTrees, "9", 2},
      {swTraps, "-3", -3},       {swMode, "8", 7},    {swSwapYarn, "-1", 0}, {swAvatar, "4", 3},
      {swMap, "99999999999", 0}, {swSaveRun, "3", 3},
  };
  for (const auto &[Switch, Text, Value] : Integers) {
    TScopedEnv Env(GameSwitches[Switch].Name, Text);
    EXPECT_EQ(SwitchInteger(Switch), Value) << GameSwitches[Switch].Name << "=" << Text;
    // Non-empty text counts as set even when it is not a valid number.
    EXPECT_EQ(SwitchSet(Switch), *Text != 0);
  }
  // "nan" and "inf" give the default, whereas a finite number is clamped: 1e30 becomes 100, and
  // 1e300 becomes the largest float.
  const std::tuple<TGameSwitch, const char *, Single> Reals[] = {
      {swAutoPlay, "2.5", 2.5f}, {swAutoPlay, "x", 1},
      {swAutoPlay, "1e30", 100}, {swAutoPlay, "nan", 1},
      {swAutoPlay, "inf", 1},    {swQuitAfter, "5", 5},
      {swQuitAfter, "-", 0},     {swQuitAfter, "1e300", 3.4028235e38f},
  };
  for (const auto &[Switch, Text, Value] : Reals) {
    TScopedEnv Env(GameSwitches[Switch].Name, Text);
    EXPECT_EQ(SwitchReal(Switch), Value) << GameSwitches[Switch].Name << "=" << Text;
  }
  // Positions count from 1. A letter, a position past the end or position 0 of an empty text gives
  // the fallback.
  EXPECT_EQ(DigitAt("3a", 1, 0), 3);
  EXPECT_EQ(DigitAt("3a", 2, 7), 7);
  EXPECT_EQ(DigitAt("3a", 3, 7), 7);
  EXPECT_EQ(DigitAt("", 0, 5), 5);
}

class StartSwitches : public Bot {
protected:
  void SetUp() override
  {
    Bot::SetUp();
    FreshConfig();
  }
  // Start is where the switches take effect, so a test sets its variables before calling this.
  std::unique_ptr<TViewPlay> Started()
  {
    auto V = std::make_unique<TViewPlay>(nullptr);
    V->Start();
    return V;
  }
};

TEST_F(StartSwitches, PlainStartOpensTheTitle)
{
  // Memory and configuration disagree on purpose. The game must end up without a twist, as the
  // stored value says.
  SaveData.TwistsOn = true;
  UserConfig().SetValue("twist", "False");
  auto V = Started();
  EXPECT_EQ(V->Menu, mmTitle);
  EXPECT_FALSE(V->AutoPlay);
  EXPECT_TRUE(V->SaveAllowed);
  EXPECT_EQ(V->Map, 0);
  EXPECT_EQ(V->Difficulty, dfNormal);
  EXPECT_EQ(V->GameSpeed, 1.0f);
  EXPECT_EQ(V->SlotToErase, -1);
  EXPECT_EQ(V->Twist, twNone);
  EXPECT_EQ(V->Message, "Pick a weapon, click the floor to place it, then press Space.");
  EXPECT_EQ(V->MessageTime, 4.0f);
  EXPECT_EQ(V->MenuItems.size(), 8u);
  for (Integer L = 0; L < LevelCount; ++L)
    EXPECT_FALSE(V->Layouts[L].Obstacles.empty() && L >= 2);
}

TEST_F(StartSwitches, LevelDifficultyAndTwist)
{
  TScopedEnv Map("ADML_MAP", "12");
  TScopedEnv Diff("ADML_DIFF", "-3");
  TScopedEnv Twist("ADML_TWIST", "9");
  TScopedEnv Seed("ADML_SEED", "77");
  auto V = Started();
  // The three numbers are out of range and end at their limits: map 12 at 7, difficulty -3 at
  // easy, twist 9 at 4, which is twSleepy.
  EXPECT_EQ(V->Map, 7);
  EXPECT_EQ(V->Difficulty, dfEasy);
  EXPECT_EQ(V->Twist, twSleepy);
  EXPECT_EQ(V->Coins, 200);
  EXPECT_EQ(V->Message,
            "Twist this game: Sleepy Mice - Mice are 15% slower, but there are 15% more of them.");
  EXPECT_EQ(V->MessageTime, 8.0f);
  // The same seed replays the same themes (from the same save data: the store
  // is not loaded yet when the first reset draws the twist).
  SaveData.TwistsOn = false;
  auto Again = Started();
  EXPECT_EQ(V->WaveThemes, Again->WaveThemes);
}

TEST_F(StartSwitches, AutoPlaySpeedAndPerks)
{
  {
    TScopedEnv Auto("ADML_AUTOPLAY", "2");
    auto V = Started();
    EXPECT_TRUE(V->AutoPlay);
    EXPECT_EQ(V->GameSpeed, 2.0f);
    EXPECT_EQ(V->Menu, mmNone);
    // Autoplay turns saving off unless ADML_SAVE is set as well, which the block with the perks
    // does.
    EXPECT_FALSE(V->SaveAllowed);
  }
  for (const char *Text : {"0", "-3", "nonsense"}) {
    TScopedEnv Auto("ADML_AUTOPLAY", Text);
    auto V = Started();
    EXPECT_EQ(V->GameSpeed, 1.0f) << Text; // never a standing game
  }
  {
    TScopedEnv Auto("ADML_AUTOPLAY", "3");
    TScopedEnv Perks("ADML_PERKS", "3931");
    TScopedEnv Save("ADML_SAVE", "1");
    TScopedEnv Pause("ADML_SHOWPAUSE", "1");
    auto V = Started();
    EXPECT_TRUE(V->SaveAllowed);
    EXPECT_EQ(V->GameSpeed, 1.0f); // the perks' reset sets the speed back
    // One digit per perk, with 9 limited to 3.
    EXPECT_EQ(SaveData.Perks, (std::array<Integer, 4>{3, 3, 3, 1}));
    EXPECT_EQ(V->Coins, 150 + 75);
    // The usual 20 plus one bite for each of the three levels of the tin perk.
    EXPECT_EQ(V->Food, 23);
    EXPECT_EQ(V->Menu, mmPause);
    EXPECT_EQ(V->MenuItems.size(), 9u);
  }
  {
    // Four perks need four digits.
    TScopedEnv Perks("ADML_PERKS", "333"); // too short: ignored
    auto V = Started();
    EXPECT_EQ(SaveData.Perks, (std::array<Integer, 4>{0, 0, 0, 0}));
  }
}

TEST_F(StartSwitches, AvatarWeaponsStarsShopGuideAndMenus)
{
  {
    TScopedEnv Avatar("ADML_AVATAR", "7");
    TScopedEnv Weapons("ADML_ALLWEAPONS", "1");
    TScopedEnv Stars("ADML_STARS", "3,x,2,9");
    auto V = Started();
    EXPECT_EQ(SaveData.Avatar, 3);
    EXPECT_EQ(SaveData.OwnedWeapons, 0xFFu);
    // One entry per level: "x" leaves level 1 at 0, 9 is limited to 3, and levels without an entry
    // stay at 0.
    EXPECT_EQ(SaveData.Stars, (std::array<Integer, 8>{3, 0, 2, 3, 0, 0, 0, 0}));
  }
  {
    TScopedEnv Shop("ADML_SHOP", "1,02");
    SaveData.Tokens = 0;
    auto V = Started();
    EXPECT_EQ(V->Menu, mmShop);
    EXPECT_EQ(V->ShopReturn, mmTitle);
    EXPECT_EQ(V->ShopTab, 1);
    // The switch gives a tab and an item, and the item is really bought through the shop. With no
    // tokens the refusal names it, which proves the right one was reached.
    EXPECT_EQ(V->ShopMessage, "Not enough Tuna Tokens: Domino costs 250, you have 0.");
  }
  {
    TScopedEnv Shop("ADML_SHOP", "9,77");
    auto V = Started();
    EXPECT_EQ(V->ShopTab, 3);
    EXPECT_EQ(V->ShopMessage, "Not enough Tuna Tokens: Bargain Hunter level 1 costs 200, you have 0.");
  }
  {
    TScopedEnv Guide("ADML_GUIDE", "1,08");
    auto V = Started();
    EXPECT_EQ(V->Menu, mmGuide);
    EXPECT_EQ(V->GuideTab, 1);
    // The leading zero is harmless, as "08" is read as decimal 8. In the next block both numbers
    // are clamped, 7 to tab 2 and 99 to page 9.
    EXPECT_EQ(V->GuidePage, 8);
  }
  {
    TScopedEnv Guide("ADML_GUIDE", "7,99");
    auto V = Started();
    EXPECT_EQ(V->GuideTab, 2);
    EXPECT_EQ(V->GuidePage, 9);
  }
  {
    TScopedEnv Slots("ADML_SLOTS", "1");
    EXPECT_EQ(Started()->Menu, mmSlots);
  }
  {
    TScopedEnv Levels("ADML_LEVELS", "1");
    EXPECT_EQ(Started()->Menu, mmLevels);
  }
  {
    TScopedEnv Leave("ADML_LEAVE", "quit");
    EXPECT_TRUE(Started()->TerminateRequested());
  }
  {
    TScopedEnv Leave("ADML_LEAVE", "restart");
    EXPECT_EQ(Started()->Menu, mmNone);
  }
}

TEST_F(StartSwitches, SlotActionsUnderAutoplayStayInMemory)
{
  UserConfig().SetValue("slot2/tokens", "40");
  UserConfig().SetValue("slot2/created", "True");
  UserConfig().SetValue("tokens", "5");
  UserConfig().Save();
  const std::string Before = zelmar::test::ReadFile(GameConfigFile());
  {
    TScopedEnv Auto("ADML_AUTOPLAY", "1");
    // The actions run in order: choose the second slot, skip the unknown word, arm and then
    // confirm its erasure, and open the empty third slot, which begins a new game.
    TScopedEnv Act("ADML_SLOTACT", "main:1,bogus,erase:1,erase:1,main:2");
    auto V = Started();
    EXPECT_EQ(SaveData.ActiveSlot, 2);
    EXPECT_TRUE(SaveData.Created);
    EXPECT_EQ(V->Message, "A new game! Pick a level and start building.");
    V->Stop();
  }
  FinalizeUserConfig(); // would write a modified document
  EXPECT_EQ(zelmar::test::ReadFile(GameConfigFile()), Before);
  // The configuration was finalised above, so it is set up again before anything else uses it.
  FreshConfig();
}

TEST_F(StartSwitches, SlotActionsWithSavingAllowed)
{
  UserConfig().SetValue("slot2/tokens", "40");
  UserConfig().SetValue("slot2/created", "True");
  UserConfig().Save();
  TScopedEnv Act("ADML_SLOTACT", "main:1,erase:1,erase:1");
  auto V = Started();
  EXPECT_EQ(SaveData.ActiveSlot, 1);
  EXPECT_EQ(SaveData.Tokens, 0); // the first press armed, the second erased the active slot
  EXPECT_EQ(V->SlotToErase, -1);
  EXPECT_EQ(UserConfig().GetValueInteger("slot2/tokens", 0), 0);
  // Without autoplay the same kind of actions reaches the configuration, including the choice of
  // slot.
  EXPECT_EQ(UserConfig().GetValueInteger("active_slot", 0), 1);
}

TEST_F(StartSwitches, SaveRunStoresMidWaveAndQuits)
{
  TScopedEnv Auto("ADML_AUTOPLAY", "4");
  // Needed because autoplay alone would forbid saving, and then no run could be stored.
  TScopedEnv Save("ADML_SAVE", "1");
  TScopedEnv Run("ADML_SAVERUN", "3");
  TScopedEnv Seed("ADML_SEED", "5");
  auto V = Started();
  zelmar::test::TLogCapture Log;
  bool Handled = false;
  // The limit ends the loop if the view does not ask to quit, and the assertion after it reports
  // that.
  for (int i = 0; i < 100000 && !V->TerminateRequested(); ++i)
    V->Update(0.05f, Handled);
  ASSERT_TRUE(V->TerminateRequested());
  EXPECT_EQ(V->Message, "Level saved at wave 3.");
  EXPECT_EQ(Log.CountLines("AutoPlay: Saving mid-wave 3 (treats now "), 1);
  TRunSnap Snap;
  ASSERT_TRUE(LoadRun(Snap));
  EXPECT_EQ(Snap.Wave, 3);
  // The request is used up after one save, so it cannot fire again.
  EXPECT_EQ(V->SaveRunAt, 0);
  // Resumed at the start of wave 3, in the build phase.
  TScopedEnv NoRun("ADML_SAVERUN", "");
  TScopedEnv Resume("ADML_RESUME", "1");
  auto R = Started();
  EXPECT_EQ(R->Wave, 3);
  // Autoplay is still on, but the bot has had no Update yet, so the view waits in the build phase.
  EXPECT_EQ(R->State, gsBuild);
  EXPECT_EQ(R->Coins, Snap.Coins);
  EXPECT_TRUE(R->RunStored);
}

TEST_F(StartSwitches, EndlessUnderAutoplay)
{
  TScopedEnv Auto("ADML_AUTOPLAY", "1");
  TScopedEnv Endless("ADML_ENDLESS", "1");
  TScopedEnv Stars("ADML_STARS", "1,1,1,1,1,1,1,1");
  auto V = Started();
  // The win is set directly instead of playing the level through. The next Update then has to go
  // on into endless play by itself.
  V->State = gsWon;
  bool Handled = false;
  V->Update(0.01f, Handled);
  EXPECT_EQ(V->Wave, 21);
  EXPECT_EQ(V->State, gsWave); // the bot started wave 21 in the same frame
  EXPECT_TRUE(V->ScorePending);
}

} // namespace zelmar::game::test
