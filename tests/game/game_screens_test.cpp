/*
 * Drives the menus, the shop, the save slots and the stored run of a session directly, with no
 * frame update and no start. Each test calls actions on the session's screens and reads the
 * outcome from the screens, the model and the global SaveData. SaveData and the user configuration
 * are shared by all sessions, so the fixture makes a fresh configuration before each test. The
 * menu test depends on saving being off, while the slot and stored run tests set SaveAllowed on
 * the model first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/files/user_config.h"
#include "game/game_session.h"
#include "game_test_support.h"

namespace zelmar::game::test {

class Screens : public TGameTest {
protected:
  void SetUp() override
  {
    TGameTest::SetUp();
    FreshConfig();
  }
  /* A session with a fresh game on Level, not started (no switches, no save store loaded). */
  static std::unique_ptr<TGameSession> NewSession(Integer Level = 0)
  {
    auto V = std::make_unique<TGameSession>();
    SetUpModel(V->Model(), Level);
    return V;
  }
};

TEST_F(Screens, MenuEntries)
{
  auto V = NewSession(0);
  TGameScreens &S = V->Screens();
  TGameModel &M = V->Model();
  S.SetMenu(mmTitle);
  EXPECT_EQ(S.MenuItems, (std::vector<TMenuAction>{maPlay, maLevels, maDiff, maProfiles, maShop, maGuide,
                                                   maOptions, maQuit}));
  M.State = gsLost;
  S.SetMenu(mmPause);
  EXPECT_EQ(S.MenuItems.size(), 8u);
  S.SetMenu(mmOptions);
  EXPECT_EQ(S.MenuItems, (std::vector<TMenuAction>{maSfx, maMusic, maTwist, maBack}));
  S.SetMenu(mmShop);
  EXPECT_TRUE(S.MenuItems.empty());
  // Actions that the rules carry out.
  S.RunMenuAction(maDiff);
  EXPECT_EQ(M.Difficulty, dfHard);
  EXPECT_EQ(SaveData.Difficulty, dfHard);
  EXPECT_EQ(M.Food, 12);
  // After hard the choice wraps around to easy instead of stopping at the end.
  S.RunMenuAction(maDiff);
  EXPECT_EQ(M.Difficulty, dfEasy);
  S.RunMenuAction(maMusic);
  EXPECT_FALSE(SaveData.MusicOn);
  S.RunMenuAction(maMusic);
  EXPECT_TRUE(SaveData.MusicOn);
  S.SetMenu(mmOptions);
  // The shop is opened from the options, so closing it has to lead back there and not to the
  // title.
  S.RunMenuAction(maShop);
  EXPECT_EQ(S.Menu, mmShop);
  EXPECT_EQ(S.ShopReturn, mmOptions);
  S.CloseShop();
  EXPECT_EQ(S.Menu, mmOptions);
  EXPECT_EQ(S.MenuCursor, 0);
  S.RunMenuAction(maProfiles);
  EXPECT_EQ(S.Menu, mmSlots);
  S.RunMenuAction(maPlay);
  EXPECT_EQ(S.Menu, mmNone);
  EXPECT_FALSE(UserConfig().Modified()); // saving was not allowed
}

TEST_F(Screens, Shop)
{
  auto V = NewSession(0);
  TGameScreens &S = V->Screens();
  // The first choice is free and Domino takes 250, which leaves 270: too few for the trap at 400.
  SaveData.Tokens = 520;
  S.ShopTab = 1;
  S.BuyShopItem(0); // owned: chosen without spending
  EXPECT_EQ(S.ShopMessage, "Admiral Fudge is your cat now.");
  S.BuyShopItem(2);
  EXPECT_EQ(S.ShopMessage, "Bought Domino for 250 Tuna Tokens!");
  EXPECT_EQ(SaveData.Avatar, 2);
  EXPECT_EQ(SaveData.Tokens, 270);
  S.ShopTab = 2;
  S.BuyShopItem(4);
  EXPECT_EQ(S.ShopMessage, "Not enough Tuna Tokens: Mouse Trap costs 400, you have 270.");
  S.BuyShopItem(1);
  EXPECT_EQ(S.ShopMessage, "The Laser Pointer is already in your weapon bar.");
  S.ShopTab = 3;
  // With this perk at level 2 the next level costs 700, so 699 is refused and 700 is just enough;
  // level 3 is the last.
  SaveData.Perks[1] = 2;
  SaveData.Tokens = 699;
  S.BuyShopItem(1);
  EXPECT_EQ(S.ShopMessage, "Not enough Tuna Tokens: Sturdier Tin level 3 costs 700, you have 699.");
  SaveData.Tokens = 700;
  S.BuyShopItem(1);
  EXPECT_EQ(S.ShopMessage, "Sturdier Tin is now level 3: +1 bite the tin can take per level.");
  S.BuyShopItem(1);
  EXPECT_EQ(S.ShopMessage, "Sturdier Tin is already at its maximum level.");
  S.BuyShopItem(4); // no fifth perk
  S.ShopTab = 0;
  // A bit for each owned costume: 3 sets bits 0 and 1, so costume 1 can be worn with no tokens at
  // all.
  SaveData.OwnedCostumes = 3;
  SaveData.Tokens = 0;
  S.BuyShopItem(1);
  EXPECT_EQ(S.ShopMessage, "Now wearing: No hat.");
  EXPECT_EQ(SaveData.Costume, 1);
  EXPECT_FALSE(S.AnythingAffordable());
  SaveData.Tokens = 100;
  EXPECT_TRUE(S.AnythingAffordable());
}

TEST_F(Screens, SlotsWithSavingAllowed)
{
  auto V = NewSession(0);
  TGameScreens &S = V->Screens();
  TGameModel &M = V->Model();
  M.SaveAllowed = true;
  LoadProgress();
  S.ChooseSlot(2); // an empty slot: a new game
  EXPECT_EQ(SaveData.ActiveSlot, 2);
  EXPECT_TRUE(GetSlotInfo(2).Created);
  EXPECT_EQ(S.Menu, mmTitle);
  EXPECT_EQ(M.Message, "A new game! Pick a level and start building.");
  S.EraseSlotClicked(2);
  EXPECT_EQ(S.SlotToErase, 2);
  S.EraseSlotClicked(1); // another slot: armed instead, nothing erased
  EXPECT_EQ(S.SlotToErase, 1);
  EXPECT_TRUE(GetSlotInfo(2).Created);
  S.EraseSlotClicked(1);
  EXPECT_EQ(S.SlotToErase, -1);
  S.EraseSlotClicked(2);
  S.EraseSlotClicked(2);
  EXPECT_FALSE(GetSlotInfo(2).Created);
  EXPECT_FALSE(SaveData.Created);
  EXPECT_TRUE(TGameModel::LevelUnlocked(0));
  EXPECT_FALSE(TGameModel::LevelUnlocked(1));
  // One star on a level opens the next one. Levels run from 0 to 7, so 8 is past the end and stays
  // locked.
  SaveData.Stars[0] = 1;
  EXPECT_TRUE(TGameModel::LevelUnlocked(1));
  EXPECT_FALSE(TGameModel::LevelUnlocked(8));
}

TEST_F(Screens, SaveTheLevelAndContinueIt)
{
  auto V = NewSession(0);
  TGameScreens &S = V->Screens();
  TGameModel &M = V->Model();
  M.SaveAllowed = true;
  // Puts the model in the middle of wave 4, the wave that the resume entry has to name and return
  // to.
  M.Wave = 4;
  M.StartWave();
  S.SetMenu(mmPause);
  ASSERT_EQ(S.MenuItems[1], maSaveRun);
  EXPECT_EQ(S.MenuItemLabel(maSaveRun), "Save level & quit to menu");
  S.RunMenuAction(maSaveRun);
  EXPECT_EQ(S.Menu, mmTitle);
  ASSERT_EQ(S.MenuItems.front(), maContinue);
  EXPECT_EQ(S.MenuItemLabel(maContinue), "Resume: Living Room Rug, wave 4");
  S.RunMenuAction(maContinue);
  EXPECT_EQ(S.Menu, mmNone);
  EXPECT_EQ(M.Wave, 4);
  // Resuming does not use up the stored run, so the check that follows has to clear it first.
  EXPECT_TRUE(M.RunStored);
  // Without a stored run the entry does nothing (the title stays).
  ClearRun();
  S.SetMenu(mmTitle);
  S.RunMenuAction(maContinue);
  EXPECT_EQ(S.Menu, mmTitle);
}

} // namespace zelmar::game::test
