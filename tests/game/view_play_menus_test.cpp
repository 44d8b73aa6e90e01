/*
 * Checks the view's screen geometry, menus, shop, save slots and level locks. Most tests call the
 * view's methods directly and read the open menu, its messages and the global SaveData; the last
 * one sends a mouse click through GamePress, as a player would. Purchases and settings change
 * SaveData at once, while SaveAllowed decides whether they also reach the configuration, so the
 * fixture starts from a fresh one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/files/user_config.h"
#include "game/view_play.h"
#include "game_test_support.h"

namespace zelmar::game::test {

class ViewRules : public TGameTest {
protected:
  void SetUp() override
  {
    TGameTest::SetUp();
    FreshConfig();
  }
};

TEST_F(ViewRules, CanvasFitAndScreenGeometry)
{
  TViewPlay V(nullptr);
  // container : scale, offset x, offset y
  const std::tuple<Single, Single, Single, Single, Single> Rows[] = {
      {2560, 720, 1, 640, 0}, {1280, 1440, 1, 0, 360}, {0, 0, 1, -640, -360}, {640, 360, 0.5f, 0, 0}};
  // The canvas is 1280 by 720, scaled by the tighter side and centred. At 2560 by 720 the height
  // keeps the scale at 1, and the spare 1280 units leave 640 on the left. An empty container falls
  // back to scale 1 instead of 0, which gives negative offsets.
  for (const auto &[W, H, Scale, X, Y] : Rows) {
    V.SetContainerSize(W, H);
    V.UpdateViewFit();
    EXPECT_EQ(V.ViewScale, Scale);
    EXPECT_EQ(V.ViewOffsetX, X);
    EXPECT_EQ(V.ViewOffsetY, Y);
  }
  V.SetContainerSize(2560, 1440);
  // The scale is 2 with no offset, so the point is halved. UpdateViewFit is not called in between:
  // the new size must take effect without it.
  EXPECT_EQ(XY(V.ScreenToGame(TVector2(200, 100))), XY(TVector2(100, 50)));
  SaveData.OwnedWeapons = 1;
  EXPECT_EQ(V.WeaponButtonRect(0).Width, 252.0f);
  SaveData.OwnedWeapons = 0xFF;
  EXPECT_EQ(V.WeaponButtonRect(0).Width, 122.0f);
  EXPECT_EQ(V.WeaponButtonRect(2).Left, 274.0f);
  // Bits 0, 2, 4 and 7 are set. Positions count owned weapons, so position 1 is bit 2 and position
  // 3 is bit 7. Position 4 is past the end and falls back to yarn.
  SaveData.OwnedWeapons = 0b10010101;
  EXPECT_EQ(V.OwnedWeaponCount(), 4);
  EXPECT_EQ(V.OwnedWeaponAt(1), wkCatnip);
  EXPECT_EQ(V.OwnedWeaponAt(3), wkTree);
  EXPECT_EQ(V.OwnedWeaponAt(4), wkYarn);
  TTowerObj T;
  T.X = 1000;
  T.Y = 600;
  V.SelectedTower = &T;
  // Beside a tower near the right edge the panel opens to its left. With the tower at X 100 it
  // opens to the right, starting at 144.
  EXPECT_EQ(V.PanelRect().Left, 616.0f);
  EXPECT_EQ(V.PanelRect().Bottom, 474.0f);
  EXPECT_EQ(V.SellButtonRect().Left, 796.0f);
  T.X = 100;
  T.Y = 100;
  EXPECT_EQ(V.PanelRect().Left, 144.0f);
  EXPECT_EQ(V.PanelRect().Bottom, 76.0f);
  EXPECT_EQ(V.TargetButtonRect().Bottom, 130.0f);
  // The edges belong to the rectangle: 10 + 5 = 15 is still inside.
  EXPECT_TRUE(TViewPlay::InRect(FloatRectangle(10, 10, 5, 5), TVector2(15, 10)));
  EXPECT_FALSE(TViewPlay::InRect(FloatRectangle(10, 10, 5, 5), TVector2(15.01f, 10)));
}

TEST_F(ViewRules, MenuEntries)
{
  auto V = NewView(0);
  V->SetMenu(mmTitle);
  EXPECT_EQ(V->MenuItems, (std::vector<TMenuAction>{maPlay, maLevels, maDiff, maProfiles, maShop, maGuide,
                                                    maOptions, maQuit}));
  V->State = gsLost;
  V->SetMenu(mmPause);
  EXPECT_EQ(V->MenuItems.size(), 8u);
  V->SetMenu(mmOptions);
  EXPECT_EQ(V->MenuItems, (std::vector<TMenuAction>{maSfx, maMusic, maTwist, maBack}));
  V->SetMenu(mmShop);
  EXPECT_TRUE(V->MenuItems.empty());
  // Actions that the rules carry out.
  V->RunMenuAction(maDiff);
  // The difficulty steps from normal to hard and then wraps round to easy. It takes effect at
  // once, as the hard game's food of 12 shows.
  EXPECT_EQ(V->Difficulty, dfHard);
  EXPECT_EQ(SaveData.Difficulty, dfHard);
  EXPECT_EQ(V->Food, 12);
  V->RunMenuAction(maDiff);
  EXPECT_EQ(V->Difficulty, dfEasy);
  V->RunMenuAction(maMusic);
  EXPECT_FALSE(SaveData.MusicOn);
  V->RunMenuAction(maMusic);
  EXPECT_TRUE(SaveData.MusicOn);
  V->SetMenu(mmOptions);
  V->RunMenuAction(maShop);
  EXPECT_EQ(V->Menu, mmShop);
  // The shop remembers the menu it was opened from, and CloseShop goes back there.
  EXPECT_EQ(V->ShopReturn, mmOptions);
  V->CloseShop();
  EXPECT_EQ(V->Menu, mmOptions);
  EXPECT_EQ(V->MenuCursor, 0);
  V->RunMenuAction(maProfiles);
  EXPECT_EQ(V->Menu, mmSlots);
  V->RunMenuAction(maPlay);
  EXPECT_EQ(V->Menu, mmNone);
  EXPECT_FALSE(UserConfig().Modified()); // saving was not allowed
}

TEST_F(ViewRules, Shop)
{
  auto V = NewView(0);
  SaveData.Tokens = 520;
  V->ShopTab = 1;
  V->BuyShopItem(0); // owned: chosen without spending
  EXPECT_EQ(V->ShopMessage, "Admiral Fudge is your cat now.");
  V->BuyShopItem(2);
  EXPECT_EQ(V->ShopMessage, "Bought Domino for 250 Tuna Tokens!");
  EXPECT_EQ(SaveData.Avatar, 2);
  EXPECT_EQ(SaveData.Tokens, 270);
  V->ShopTab = 2;
  V->BuyShopItem(4);
  // Domino took 250 of the 520 tokens. The refused purchase must not change the 270 left.
  EXPECT_EQ(V->ShopMessage, "Not enough Tuna Tokens: Mouse Trap costs 400, you have 270.");
  V->BuyShopItem(1);
  EXPECT_EQ(V->ShopMessage, "The Laser Pointer is already in your weapon bar.");
  V->ShopTab = 3;
  SaveData.Perks[1] = 2;
  // One token short of the price, then exactly the price: 699 is refused and 700 is enough.
  SaveData.Tokens = 699;
  V->BuyShopItem(1);
  EXPECT_EQ(V->ShopMessage, "Not enough Tuna Tokens: Sturdier Tin level 3 costs 700, you have 699.");
  SaveData.Tokens = 700;
  V->BuyShopItem(1);
  EXPECT_EQ(V->ShopMessage, "Sturdier Tin is now level 3: +1 bite the tin can take per level.");
  // No tokens are left now, yet the message is about the level, so the maximum is checked before
  // the price.
  V->BuyShopItem(1);
  EXPECT_EQ(V->ShopMessage, "Sturdier Tin is already at its maximum level.");
  V->BuyShopItem(4); // no fifth perk
  V->ShopTab = 0;
  SaveData.OwnedCostumes = 3;
  SaveData.Tokens = 0;
  V->BuyShopItem(1);
  EXPECT_EQ(V->ShopMessage, "Now wearing: No hat.");
  // Mask 3 includes item 1, so wearing it costs nothing even with 0 tokens.
  EXPECT_EQ(SaveData.Costume, 1);
  EXPECT_FALSE(V->AnythingAffordable());
  SaveData.Tokens = 100;
  EXPECT_TRUE(V->AnythingAffordable());
}

TEST_F(ViewRules, SlotsWithSavingAllowed)
{
  auto V = NewView(0);
  // Lets the slot actions below reach the configuration, where GetSlotInfo can find slots that are
  // not active.
  V->SaveAllowed = true;
  LoadProgress();
  V->ChooseSlot(2); // an empty slot: a new game
  EXPECT_EQ(SaveData.ActiveSlot, 2);
  EXPECT_TRUE(GetSlotInfo(2).Created);
  EXPECT_EQ(V->Menu, mmTitle);
  EXPECT_EQ(V->Message, "A new game! Pick a level and start building.");
  // Erasing takes two presses on the same slot. SlotToErase holds the armed one, and -1 means
  // none.
  V->EraseSlotClicked(2);
  EXPECT_EQ(V->SlotToErase, 2);
  V->EraseSlotClicked(1); // another slot: armed instead, nothing erased
  EXPECT_EQ(V->SlotToErase, 1);
  EXPECT_TRUE(GetSlotInfo(2).Created);
  V->EraseSlotClicked(1);
  EXPECT_EQ(V->SlotToErase, -1);
  // Arming another slot dropped the first request for this one, so it needs two new presses.
  V->EraseSlotClicked(2);
  V->EraseSlotClicked(2);
  EXPECT_FALSE(GetSlotInfo(2).Created);
  // The erased slot is the active one, so SaveData is cleared together with the stored values.
  EXPECT_FALSE(SaveData.Created);
  EXPECT_TRUE(V->LevelUnlocked(0));
  EXPECT_FALSE(V->LevelUnlocked(1));
  SaveData.Stars[0] = 1;
  // One star on a level opens the next. Level 0 needs none, and 8 is past the last level.
  EXPECT_TRUE(V->LevelUnlocked(1));
  EXPECT_FALSE(V->LevelUnlocked(8));
}

TEST_F(ViewRules, EveryScreenIsOneClickFromTheTitle)
{
  const struct {
    TMenuAction Action;
    TMenuMode Screen;
  } Cases[] = {{maLevels, mmLevels}, {maProfiles, mmSlots},  {maShop, mmShop},
               {maGuide, mmGuide},   {maOptions, mmOptions}, {maPlay, mmNone}};
  for (const auto &C : Cases) {
    // A new view per case, because the click leaves the title menu.
    auto V = NewView(0);
    V->SetMenu(mmTitle);
    const auto Item = std::find(V->MenuItems.begin(), V->MenuItems.end(), C.Action);
    ASSERT_NE(Item, V->MenuItems.end());
    // The rectangle is looked up by the action's place in the menu, so reordering the entries does
    // not break the test. The click goes to its centre.
    const TFloatRectangle R = V->MenuItemRect(static_cast<Integer>(Item - V->MenuItems.begin()));
    TGamePress Click;
    Click.Button = gmbLeft;
    Click.Position = TVector2(R.Left + R.Width / 2, R.Bottom + R.Height / 2);
    EXPECT_TRUE(V->GamePress(Click));
    EXPECT_EQ(V->Menu, C.Screen) << V->MenuItemLabel(C.Action);
  }
}

} // namespace zelmar::game::test
