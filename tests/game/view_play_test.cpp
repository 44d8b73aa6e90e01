// The play view without GL: the canvas fit, the screen geometry and clicks on
// the title menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/view_play.h"
#include "game_test_support.h"

namespace zelmar::game::test {

class ViewPlay : public TGameTest {
protected:
  void SetUp() override
  {
    TGameTest::SetUp();
    FreshConfig();
  }
};

TEST_F(ViewPlay, CanvasFitAndScreenGeometry)
{
  TViewPlay V(nullptr);
  // container : scale, offset x, offset y
  const std::tuple<Single, Single, Single, Single, Single> Rows[] = {
      {2560, 720, 1, 640, 0}, {1280, 1440, 1, 0, 360}, {0, 0, 1, -640, -360}, {640, 360, 0.5f, 0, 0}};
  // The 1280 x 720 canvas takes the smaller of the two ratios and is centred: 2560 x 720 gives
  // min(2, 1) = 1 and an x offset of (2560 - 1280) / 2 = 640. An empty container falls back to
  // scale 1, hence -640 and -360.
  for (const auto &[W, H, Scale, X, Y] : Rows) {
    V.SetContainerSize(W, H);
    V.UpdateViewFit();
    EXPECT_EQ(V.ViewScale, Scale);
    EXPECT_EQ(V.ViewOffsetX, X);
    EXPECT_EQ(V.ViewOffsetY, Y);
  }
  V.SetContainerSize(2560, 1440);
  // No UpdateViewFit call precedes this, so ScreenToGame has to work with the new scale 2: with
  // the 0.5 left by the last row the result would be (400, 200).
  EXPECT_EQ(XY(V.ScreenToGame(TVector2(200, 100))), XY(TVector2(100, 50)));
  SaveData.OwnedWeapons = 1;
  EXPECT_EQ(V.WeaponButtonRect(0).Width, 252.0f);
  SaveData.OwnedWeapons = 0xFF;
  // Two narrow buttons and a gap of 8 fill the wide one: 122 + 8 + 122 = 252.
  EXPECT_EQ(V.WeaponButtonRect(0).Width, 122.0f);
  EXPECT_EQ(V.WeaponButtonRect(2).Left, 274.0f);
  // Bits 0, 2, 4 and 7 are set, so index 1 means bit 2 and index 3 means bit 7. Index 4 is past
  // the end and yields wkYarn.
  SaveData.OwnedWeapons = 0b10010101;
  EXPECT_EQ(V.OwnedWeaponCount(), 4);
  EXPECT_EQ(V.OwnedWeaponAt(1), wkCatnip);
  EXPECT_EQ(V.OwnedWeaponAt(3), wkTree);
  EXPECT_EQ(V.OwnedWeaponAt(4), wkYarn);
  TTowerObj T;
  T.X = 1000;
  T.Y = 600;
  V.Model().SelectedTower = &T;
  // The panel lies to the left of a tower near the right edge; at X = 100 it starts 44 to the
  // right of it.
  EXPECT_EQ(V.PanelRect().Left, 616.0f);
  EXPECT_EQ(V.PanelRect().Bottom, 474.0f);
  EXPECT_EQ(V.SellButtonRect().Left, 796.0f);
  T.X = 100;
  T.Y = 100;
  EXPECT_EQ(V.PanelRect().Left, 144.0f);
  EXPECT_EQ(V.PanelRect().Bottom, 76.0f);
  EXPECT_EQ(V.TargetButtonRect().Bottom, 130.0f);
  // The far edge counts as inside: 10 + 5 = 15.
  EXPECT_TRUE(TViewPlay::InRect(FloatRectangle(10, 10, 5, 5), TVector2(15, 10)));
  EXPECT_FALSE(TViewPlay::InRect(FloatRectangle(10, 10, 5, 5), TVector2(15.01f, 10)));
}

TEST_F(ViewPlay, EveryScreenIsOneClickFromTheTitle)
{
  const struct {
    TMenuAction Action;
    TMenuMode Screen;
  } Cases[] = {{maLevels, mmLevels}, {maProfiles, mmSlots},  {maShop, mmShop},
               {maGuide, mmGuide},   {maOptions, mmOptions}, {maPlay, mmNone}};
  for (const auto &C : Cases) {
    SCOPED_TRACE("menu action " + std::to_string(int(C.Action)));
    // A new view for each case, so the screen opened by the last click cannot affect the next one.
    auto V = std::make_unique<TViewPlay>(nullptr);
    SetUpModel(V->Model());
    TGameScreens &S = V->Screens();
    S.SetMenu(mmTitle);
    const auto Item = std::find(S.MenuItems.begin(), S.MenuItems.end(), C.Action);
    // MenuItemRect takes a position in MenuItems, so an action missing from the list must stop the
    // test here.
    ASSERT_NE(Item, S.MenuItems.end());
    const TFloatRectangle R = V->MenuItemRect(static_cast<Integer>(Item - S.MenuItems.begin()));
    TGamePress Click;
    Click.Button = gmbLeft;
    Click.Position = TVector2(R.Left + R.Width / 2, R.Bottom + R.Height / 2);
    EXPECT_TRUE(V->GamePress(Click));
    EXPECT_EQ(S.Menu, C.Screen) << S.MenuItemLabel(C.Action);
  }
}

TEST_F(ViewPlay, ImageNames)
{
  EXPECT_EQ(WeaponImageNames[wkZapper], std::string("tower_zapper.png"));
  EXPECT_EQ(MouseImageNames[mkArmor], std::string("mouse_armor.png"));
  EXPECT_EQ(PerkImageNames[3], std::string("perk_bargain.png"));
  EXPECT_EQ(CatImageName(2), "avatar_2.png");
  EXPECT_EQ(CostumeImageName(7), "costume_7.png");
}

} // namespace zelmar::game::test
