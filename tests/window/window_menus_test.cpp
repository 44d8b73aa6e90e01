// The menu model and its shortcuts through a (closed) window: check, radio and
// full-screen items, disabled items and submenus, modifiers, the item registry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/ui/user_interface.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "engine/window/window_menus.h"

using namespace zelmar;

namespace {

/* A window (never opened) with a main menu, recording the clicks it reports. */
struct TMenuScene {
  TZelmarWindow W{nullptr};
  TMenu *Menu = new TMenu("Main");
  std::vector<std::string> Clicks;
  std::vector<std::string> ItemClicks;
  TMenuScene()
  {
    W.SetMainMenu(Menu);
    W.OnMenuClick = TMenuClickFunc::Method<&TMenuScene::MenuClick>(this);
    W.OnMenuItemClick = TMenuItemClickEvent::Method<&TMenuScene::MenuItemClick>(this);
  }
  void MenuClick(TZelmarContainer &, TMenuItem *Item) { Clicks.push_back(Item->Caption()); }
  void MenuItemClick(TMenuItem *Item) { ItemClicks.push_back(Item->Caption()); }
  void Key(TKey K, const std::string &S = "")
  {
    W.DoKeyDown(K, S);
    W.DoKeyUp(K);
  }
};

TEST(WindowMenus, ShortcutsThroughTheWindow)
{
  TMenuScene S;
  auto *File = new TMenu("_File");
  auto *Save = new TMenuItem("_Save", 1, keyS);
  Save->Modifiers = {mkCtrl};
  File->Append(Save);
  File->Append(new TMenuSeparator());
  auto *Grid = new TMenuItemChecked("_Grid", 2, keyG, false, true);
  File->Append(Grid);
  S.Menu->Append(File);
  auto *Quit = new TMenuItem("_Quit", 3, "q");
  S.Menu->Append(Quit);

  // Ctrl+S, also with Shift held; S alone is not it.
  S.W.DoKeyDown(keyCtrl, "");
  S.Key(keyS, "\x13");
  S.W.DoKeyDown(keyShift, "");
  S.Key(keyS, "\x13");
  S.W.DoKeyUp(keyShift);
  S.W.DoKeyUp(keyCtrl);
  S.Key(keyS, "s");
  EXPECT_EQ(S.Clicks, (std::vector<std::string>{"_Save", "_Save"}));
  EXPECT_EQ(S.ItemClicks, S.Clicks);

  // A check item toggles and still reports the click; a key string shortcut.
  S.Clicks.clear();
  S.Key(keyG, "g");
  EXPECT_TRUE(Grid->Checked());
  S.Key(keyG, "g");
  EXPECT_FALSE(Grid->Checked());
  S.Key(keyQ, "q");
  EXPECT_EQ(S.Clicks, (std::vector<std::string>{"_Grid", "_Grid", "_Quit"}));

  // Disabled items and items of a disabled submenu do not fire.
  S.Clicks.clear();
  Quit->SetEnabled(false);
  S.Key(keyQ, "q");
  File->SetEnabled(false);
  S.W.DoKeyDown(keyCtrl, "");
  S.Key(keyS, "\x13");
  S.W.DoKeyUp(keyCtrl);
  EXPECT_TRUE(S.Clicks.empty());
  Quit->SetEnabled(true);
  File->SetEnabled(true);
  // A disabled main menu: nothing fires.
  S.Menu->SetEnabled(false);
  S.Key(keyQ, "q");
  EXPECT_TRUE(S.Clicks.empty());
}

TEST(WindowMenus, FullScreenItemTogglesWithoutReporting)
{
  TMenuScene S;
  auto *Item = new TMenuItemToggleFullScreen(false);
  EXPECT_EQ(Item->Caption(), "_Full Screen");
  EXPECT_EQ(Item->Key, keyF11);
  S.Menu->Append(Item);
  S.Key(keyF11);
  EXPECT_TRUE(S.W.FullScreen());
  EXPECT_TRUE(Item->Checked());
  EXPECT_TRUE(S.Clicks.empty());
  EXPECT_TRUE(S.ItemClicks.empty());
}

TEST(WindowMenus, ControlCharactersAreNotTheirKeys)
{
  TMenuItem CtrlH("Help", 0, "\b"), CtrlM("M", 0, "\r"), CtrlI("I", 0, "\t");
  EXPECT_TRUE(CtrlH.KeyMatches(keyH, "\b", {mkCtrl}));
  EXPECT_FALSE(CtrlH.KeyMatches(keyBackSpace, "\b", {}));
  EXPECT_TRUE(CtrlM.KeyMatches(keyM, "\r", {mkCtrl}));
  EXPECT_FALSE(CtrlM.KeyMatches(keyEnter, "\r", {}));
  EXPECT_TRUE(CtrlI.KeyMatches(keyI, "\t", {mkCtrl}));
  EXPECT_FALSE(CtrlI.KeyMatches(keyTab, "\t", {}));
  TMenuItem None("None", 0);
  EXPECT_FALSE(None.KeyMatches(keyNone, "", {}));
  TMenuItem ZeroString("Zero", 0, std::string(1, '\0'));
  EXPECT_EQ(ZeroString.KeyString, "");
  EXPECT_EQ(ZeroString.CharKey(), '\0');
  ZeroString.SetCharKey('x');
  EXPECT_EQ(ZeroString.KeyString, "x");
}

TEST(WindowMenus, CaptionsAndMnemonics)
{
  TMenuItem Save("_Save", 0, keyS);
  Save.Modifiers = {mkCtrl};
  EXPECT_EQ(Save.CaptionWithKey(), "_Save [Ctrl+S]");
  TMenuItem Plain("Plain", 0);
  EXPECT_EQ(Plain.CaptionWithKey(), "Plain");
  TMenuItem ByString("By string", 0, "a");
  EXPECT_EQ(ByString.CaptionWithKey(), "By string [A]");
  EXPECT_EQ(RemoveMenuMnemonics("_Open__file_x"), "Open_filex");
  EXPECT_EQ(QuoteMenuMnemonics("a_b__c"), "a__b____c");
}

TEST(WindowMenus, RadioGroups)
{
  TMenu Menu("View");
  const std::vector<std::string> Captions = {"_One", "Two_Three", "Four"};
  TMenuItemRadioGroup *G = Menu.AppendRadioGroup(Captions, 10, 1, true, true);
  ASSERT_NE(G, nullptr);
  ASSERT_EQ(G->Count(), 3);
  EXPECT_EQ(Menu.Count(), 3);
  EXPECT_EQ(G->Items(1)->Caption(), "Two__Three");
  EXPECT_EQ(G->Items(2)->IntData, 12);
  EXPECT_EQ(G->Items(2)->IndexInParent(), 2);
  EXPECT_EQ(G->Selected(), G->Items(1));

  // A click selects; every other member is unchecked.
  G->Items(2)->DoClick();
  EXPECT_EQ(G->Selected(), G->Items(2));
  EXPECT_FALSE(G->Items(1)->Checked());
  EXPECT_TRUE(G->Items(2)->Checked());
  G->Items(2)->DoClick(); // a radio item is never unchecked by a click
  EXPECT_TRUE(G->Items(2)->Checked());

  TMenuItemRadio *Item = nullptr;
  EXPECT_TRUE(G->Next(false, Item));
  EXPECT_EQ(Item, G->Items(2));
  EXPECT_TRUE(G->Next(true, Item));
  EXPECT_EQ(Item, G->Items(0));
  G->SetSelected(G->Items(0));
  EXPECT_TRUE(G->Previous(false, Item));
  EXPECT_EQ(Item, G->Items(0));
  EXPECT_TRUE(G->Previous(true, Item));
  EXPECT_EQ(Item, G->Items(2));

  // Unchecking the selected item leaves no selection.
  G->Items(0)->SetChecked(false);
  EXPECT_EQ(G->Selected(), nullptr);
  EXPECT_FALSE(G->Next(true, Item));
  EXPECT_EQ(Item, nullptr);

  // A checked item joining a group with a selection stays unchecked.
  G->Items(1)->SetChecked(true);
  auto *Extra = new TMenuItemRadio("Extra", 20, true, false);
  TMenuItemRadioGroup *Own = Extra->Group();
  EXPECT_EQ(Own->Selected(), Extra);
  Extra->SetGroup(G);
  EXPECT_EQ(Extra->Group(), G);
  EXPECT_FALSE(Extra->Checked());
  EXPECT_EQ(G->Selected(), G->Items(1));
  Menu.Append(Extra);

  // Deleting members leaves the group consistent.
  Menu.Delete(1);
  EXPECT_EQ(G->Count(), 3);
  EXPECT_EQ(G->Selected(), nullptr);
  EXPECT_EQ(Menu.Entries(1)->IndexInParent(), 1);
  EXPECT_EQ(Menu.AppendRadioGroup({}, 0, 0, true, false), nullptr);
}

TEST(WindowMenus, ItemRegistry)
{
  auto *A = new TMenuItem("A", 0);
  const Integer Id = A->SmallId();
  EXPECT_EQ(MenuItemFromSmallId(Id), A);
  TMenuItem B("B", 0);
  EXPECT_EQ(B.SmallId(), Id + 1);
  delete A;
  try {
    MenuItemFromSmallId(Id);
    FAIL() << "no exception";
  } catch (const EInternalError &E) {
    EXPECT_NE(
        std::string(E.what()).find("MenuItemFromSmallId: SearchSmallId " + std::to_string(Id) + " not found"),
        std::string::npos);
  }
  TMenuItem C("C", 0); // slots are never reused
  EXPECT_EQ(C.SmallId(), Id + 2);
}

TEST(WindowMenus, WindowOwnsItsMenuAndAttachesEntries)
{
  auto *Menu = new TMenu("M");
  auto *Sub = new TMenu("Sub");
  auto *Item = new TMenuItem("I", 0);
  Sub->Append(Item);
  Menu->Append(Sub);
  EXPECT_EQ(Item->Window(), nullptr);
  {
    TZelmarWindow W(nullptr);
    W.SetMainMenu(Menu);
    EXPECT_EQ(Menu->ParentWindow, &W);
    EXPECT_EQ(Item->Window(), &W);
    // While closed, the menu may be taken away and given back.
    W.SetMainMenu(nullptr);
    EXPECT_EQ(Item->Window(), nullptr);
    W.SetMainMenu(Menu);
    W.MenuUpdateBegin();
    Menu->Clear();
    W.MenuUpdateEnd();
    EXPECT_EQ(Menu->Count(), 0);
  } // frees the menu (OwnsMainMenu)
  TMenu Kept("Kept");
  {
    TZelmarWindow W(nullptr);
    W.OwnsMainMenu = false;
    W.SetMainMenu(&Kept);
  }
  EXPECT_EQ(Kept.ParentWindow, nullptr);
}

} // namespace
