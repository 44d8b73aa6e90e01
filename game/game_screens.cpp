/*
 * Carries out the player's choices in the menus, save slots, level list, shop and guide. SetMenu
 * builds the list of items for a mode, MenuItemLabel words them, and RunMenuAction applies the
 * chosen one to the model and SaveData. Shop and guide keep the mode they were opened from and go
 * back to it when closed. Settings and purchases change SaveData at once, but SaveProgress is
 * called only when the model's SaveAllowed is set.
 */
#include "game/game_screens.h"

#include "engine/base/format.h"
#include "game/game_model.h"
#include "game/game_numbers.h"
#include "game/game_session.h"
#include "game/game_sound.h"
#include "game/save_store.h"

namespace zelmar::game {

TGameScreens::TGameScreens(TGameSession &ASession) : FSession(ASession) {}

TGameModel &TGameScreens::Model() const
{
  return FSession.Model();
}

// Menus ----------------------------------------------------------------------------

void TGameScreens::SetMenu(TMenuMode Mode)
{
  Menu = Mode;
  // The new list may be shorter than the old one, so the cursor goes back to the top.
  MenuCursor = 0;
  MenuItems.clear();
  switch (Mode) {
  case mmTitle: {
    // Resuming is offered only when a stored run really loads. It goes in first, so the reset
    // cursor rests on it.
    TRunSnap Snap;
    if (LoadRun(Snap))
      MenuItems.push_back(maContinue);
    MenuItems.insert(MenuItems.end(),
                     {maPlay, maLevels, maDiff, maProfiles, maShop, maGuide, maOptions, maQuit});
    break;
  }
  case mmPause:
    // Saving is listed just in the two states that SaveRunAndQuit accepts; in others it would
    // refuse.
    if (Model().State == gsBuild || Model().State == gsWave)
      MenuItems = {maResume, maSaveRun, maRestart, maShop, maGuide, maSfx, maMusic, maMenu, maQuit};
    else
      MenuItems = {maResume, maRestart, maShop, maGuide, maSfx, maMusic, maMenu, maQuit};
    break;
  case mmOptions:
    MenuItems = {maSfx, maMusic, maTwist, maBack};
    break;
  default:
    break;
  }
}

void TGameScreens::RunMenuAction(TMenuAction Action)
{
  TGameModel &M = Model();
  PlaySfx(sfxClick);
  switch (Action) {
  case maPlay:
  case maRestart:
    M.ResetGame();
    Menu = mmNone;
    break;
  case maContinue:
    // Without a run to load the menu stays open and the current game is untouched.
    if (M.ResumeRun())
      Menu = mmNone;
    break;
  case maSaveRun:
    // SetMenu runs after the save, so the title list it builds can already offer the saved run.
    if (M.SaveRunAndQuit())
      SetMenu(mmTitle);
    break;
  case maResume:
    Menu = mmNone;
    break;
  case maShop:
    // The current mode is passed on before OpenShop replaces it, so closing the shop can return to
    // the title or the pause menu.
    OpenShop(Menu);
    break;
  case maGuide:
    OpenGuide(Menu);
    break;
  case maLevels:
    Menu = mmLevels;
    break;
  case maProfiles:
    // Forgets an erase click from an earlier visit, so one click on entering cannot erase a slot.
    SlotToErase = -1;
    Menu = mmSlots;
    break;
  case maOptions:
    SetMenu(mmOptions);
    break;
  case maBack:
    SetMenu(mmTitle);
    break;
  case maDiff:
    // Clamped first, so an odd stored value still steps to a valid one; the last difficulty wraps
    // round to 0.
    M.Difficulty =
        static_cast<TDifficulty>((ClampInteger(M.Difficulty, 0, DifficultyCount - 1) + 1) % DifficultyCount);
    SaveData.Difficulty = M.Difficulty;
    if (M.SaveAllowed)
      SaveProgress();
    // A new difficulty starts the game over instead of changing the one in progress.
    M.ResetGame();
    break;
  case maTwist:
    SaveData.TwistsOn = !SaveData.TwistsOn;
    if (M.SaveAllowed)
      SaveProgress();
    break;
  case maSfx:
    SetSoundEnabled(!SoundEnabled());
    SaveData.SfxOn = SoundEnabled();
    if (M.SaveAllowed)
      SaveProgress();
    // Played again because the click at the top ran under the old setting.
    PlaySfx(sfxClick);
    break;
  case maMusic:
    SetMusicEnabled(!MusicEnabled());
    SaveData.MusicOn = MusicEnabled();
    if (M.SaveAllowed)
      SaveProgress();
    break;
  case maMenu:
    // An unfinished run is kept for later and its score is not banked; in all other cases
    // BankScore settles it. The test repeats the one in SaveRunOnLeave because the reset must
    // follow only a run that was put away.
    if (M.RunStored && M.ScorePending && (M.State == gsBuild || M.State == gsWave)) {
      M.SaveRunOnLeave();
      M.ResetGame();
    } else
      M.BankScore();
    SetMenu(mmTitle);
    break;
  case maQuit:
    // Both calls are needed and in this order. If the run is put away, ScorePending is clear and
    // BankScore does nothing; if not, a pending score is banked before the program ends.
    M.SaveRunOnLeave();
    M.BankScore();
    FSession.RequestTerminate();
    break;
  }
}

std::string TGameScreens::MenuItemLabel(TMenuAction Action) const
{
  switch (Action) {
  case maPlay:
    return "Play";
  case maContinue: {
    TRunSnap Snap;
    if (LoadRun(Snap))
      // The wave the run resumes at (ResumeRun clamps it too).
      return FormatWithDot("Resume: %s, wave %d",
                           {MapInfoOf(Snap.Map).Name, ClampInteger(Snap.Wave, 1, 999)});
    return "Resume saved level";
  }
  case maSaveRun: {
    TRunSnap Snap;
    // The stored run is looked up for each label, so the player is warned that saving will replace
    // it.
    return LoadRun(Snap) ? "Save level & quit (replaces saved)" : "Save level & quit to menu";
  }
  case maResume:
    return "Resume";
  case maRestart:
    return "Restart";
  case maShop:
    return "Wardrobe & Shop";
  case maGuide:
    return "Guide: mice and weapons";
  case maLevels:
    return std::string("Levels: ") + MapInfoOf(Model().Map).Name;
  case maProfiles:
    // Slots count from 0 inside and from 1 on screen.
    return FormatWithDot("New / Load Game  (slot %d)", {SaveData.ActiveSlot + 1});
  case maOptions:
    return "Options";
  case maBack:
    return "Back";
  case maDiff:
    return std::string("Difficulty: ") + Model().DiffInfo().Name;
  case maTwist:
    return SaveData.TwistsOn ? "Random twists: On" : "Random twists: Off";
  case maSfx:
    return SoundEnabled() ? "Sound effects: On" : "Sound effects: Off";
  case maMusic:
    return MusicEnabled() ? "Music: On" : "Music: Off";
  case maMenu:
    return "Main menu";
  case maQuit:
    return "Quit";
  }
  return "";
}

// Save slots and levels ----------------------------------------------------------------

void TGameScreens::ApplySlotChoice()
{
  TGameModel &M = Model();
  M.Difficulty = static_cast<TDifficulty>(ClampInteger(SaveData.Difficulty, 0, DifficultyCount - 1));
  M.Map = ClampInteger(SaveData.Map, 0, LevelCount - 1);
  M.BuildLevel();
  M.ResetGame();
}

// Without permission to save (an autoplay run without ADML_SAVE) the slot
// actions change SaveData only, never the configuration file.
void TGameScreens::ChooseSlot(Integer Slot)
{
  TGameModel &M = Model();
  Slot = ClampInteger(Slot, 0, SaveSlotCount - 1);
  const TSlotInfo Info = GetSlotInfo(Slot);
  // The old game is banked while its own slot is still active. After the switch its tokens and
  // best score would land in the SaveData of the new slot.
  M.BankScore();
  SlotToErase = -1;
  if (Info.Created) {
    if (M.SaveAllowed)
      SetActiveSlot(Slot);
    else
      SetActiveSlotInMemory(Slot);
    ApplySlotChoice();
    SetMenu(mmTitle);
  } else {
    // A slot never used starts a new game instead of being loaded.
    if (M.SaveAllowed)
      NewGameInSlot(Slot);
    else
      NewGameInSlotInMemory(Slot);
    ApplySlotChoice();
    SetMenu(mmTitle);
    M.Announce("A new game! Pick a level and start building.", 6);
  }
  PlaySfx(sfxUpgrade);
}

// Erasing takes two clicks on the same slot. The first only marks it and plays the error sound,
// and a click on another slot moves the mark there.
void TGameScreens::EraseSlotClicked(Integer Slot)
{
  TGameModel &M = Model();
  Slot = ClampInteger(Slot, 0, SaveSlotCount - 1);
  if (Slot != SlotToErase) {
    SlotToErase = Slot;
    PlaySfx(sfxError);
    return;
  }
  // Banked before the slot is cleared; afterwards the tokens would go into a slot that should be
  // empty.
  M.BankScore();
  if (M.SaveAllowed)
    ClearSlot(Slot);
  else
    ClearSlotInMemory(Slot);
  // Clearing another slot leaves the running game alone. Clearing the active one makes the model
  // take up the emptied slot's values.
  if (Slot == SaveData.ActiveSlot)
    ApplySlotChoice();
  SlotToErase = -1;
  PlaySfx(sfxSell);
}

void TGameScreens::ChooseLevel(Integer Level)
{
  TGameModel &M = Model();
  // A locked level leaves the list open and changes nothing.
  if (!TGameModel::LevelUnlocked(Level)) {
    PlaySfx(sfxError);
    return;
  }
  M.Map = Level;
  SaveData.Map = Level;
  if (M.SaveAllowed)
    SaveProgress();
  M.BuildLevel();
  M.ResetGame();
  Menu = mmNone;
  PlaySfx(sfxClick);
}

// Shop --------------------------------------------------------------------------------

void TGameScreens::OpenShop(TMenuMode ReturnTo)
{
  ShopReturn = ReturnTo;
  Menu = mmShop;
  ShopMessage = "Earn Tuna Tokens by scoring in games, then spend them here.";
  PlaySfx(sfxClick);
}

void TGameScreens::CloseShop()
{
  // SetMenu is used rather than setting Menu alone, because it rebuilds the items; the cursor
  // therefore returns to the top. A shop opened outside a menu closes straight back to the game.
  if (ShopReturn != mmNone)
    SetMenu(ShopReturn);
  else
    Menu = mmNone;
  PlaySfx(sfxClick);
}

// Cats and perks have 4 entries, costumes and weapons 8. The other shop methods rely on this limit
// before they index a table or shift a bit.
Integer TGameScreens::ShopItemCount() const
{
  return (ShopTab == 1 || ShopTab == 3) ? 4 : 8;
}

bool TGameScreens::ShopItemOwned(Integer Index) const
{
  if (Index < 0 || Index >= ShopItemCount())
    return false;
  // Bit i of a mask stands for item i, so a mask of 5 means items 0 and 2 are owned. A perk counts
  // as owned from level 1, though it can still be raised to 3.
  switch (ShopTab) {
  case 0:
    return (SaveData.OwnedCostumes >> Index) & 1u;
  case 1:
    return (SaveData.OwnedAvatars >> Index) & 1u;
  case 2:
    return (SaveData.OwnedWeapons >> Index) & 1u;
  case 3:
    return SaveData.Perks[Index] > 0;
  default:
    return false;
  }
}

bool TGameScreens::ShopItemInUse(Integer Index) const
{
  if (ShopTab == 0)
    return Index == SaveData.Costume;
  if (ShopTab == 1)
    return Index == SaveData.Avatar;
  // Weapons and perks are not worn or chosen, so they are never marked as in use.
  return false;
}

bool TGameScreens::AnythingAffordable()
{
  const Integer Tokens = SaveData.Tokens;
  // The bounds 8 and 4 repeat ShopItemCount for the tabs and must change with it.
  for (Integer i = 0; i < 8; ++i) {
    if (!((SaveData.OwnedCostumes >> i) & 1u) && CostumeItems[i].Price <= Tokens)
      return true;
    if (!((SaveData.OwnedWeapons >> i) & 1u) && WeaponItems[i].Price <= Tokens)
      return true;
  }
  for (Integer i = 0; i < 4; ++i) {
    if (!((SaveData.OwnedAvatars >> i) & 1u) && CatItems[i].Price <= Tokens)
      return true;
    const Integer L = SaveData.Perks[i];
    // The level is checked before it is used as an index, since a perk at level 3 has no next
    // price.
    if (L >= 0 && L < 3 && PerkCosts[i][L] <= Tokens)
      return true;
  }
  return false;
}

void TGameScreens::BuyShopItem(Integer Index)
{
  if (ShopTab < 0 || ShopTab >= ShopTabCount || Index < 0 || Index >= ShopItemCount())
    return;
  if (ShopTab == 3) {
    const Integer L = ClampInteger(SaveData.Perks[Index], 0, 3);
    if (L >= 3) {
      ShopMessage = FormatWithDot("%s is already at its maximum level.", {PerkNames[Index]});
      PlaySfx(sfxClick);
      return;
    }
    // The current level is the index of the next step's price: a perk at level 1 pays entry 1 and
    // becomes level 2.
    const Integer Price = PerkCosts[Index][L];
    if (SaveData.Tokens < Price) {
      ShopMessage = FormatWithDot("Not enough Tuna Tokens: %s level %d costs %d, you have %d.",
                                  {PerkNames[Index], L + 1, Price, SaveData.Tokens});
      PlaySfx(sfxError);
      return;
    }
    SaveData.Tokens -= Price;
    SaveData.Perks[Index] = L + 1;
    PlaySfx(sfxUpgrade);
    ShopMessage = FormatWithDot("%s is now level %d: %s.", {PerkNames[Index], L + 1, PerkTexts[Index]});
    if (Model().SaveAllowed)
      SaveProgress();
    return;
  }
  const TShopItem &Item =
      ShopTab == 0 ? CostumeItems[Index] : (ShopTab == 1 ? CatItems[Index] : WeaponItems[Index]);
  std::string Text;
  // Picking something already owned costs nothing; for costumes and cats it switches to that item
  // further down.
  if (ShopItemOwned(Index)) {
    PlaySfx(sfxClick);
    if (ShopTab == 0)
      Text = FormatWithDot("Now wearing: %s.", {Item.Name});
    else if (ShopTab == 1)
      Text = FormatWithDot("%s is your cat now.", {Item.Name});
    else
      Text = FormatWithDot("The %s is already in your weapon bar.", {Item.Name});
  } else if (SaveData.Tokens < Item.Price) {
    ShopMessage = FormatWithDot("Not enough Tuna Tokens: %s costs %d, you have %d.",
                                {Item.Name, Item.Price, SaveData.Tokens});
    // Returning here also skips the lines that put the item on, so nothing unpaid can be worn.
    PlaySfx(sfxError);
    return;
  } else {
    SaveData.Tokens -= Item.Price;
    // A reference, so the bit is set in the mask of the open tab and not in a copy.
    Cardinal &Owned = ShopTab == 0 ? SaveData.OwnedCostumes
                                   : (ShopTab == 1 ? SaveData.OwnedAvatars : SaveData.OwnedWeapons);
    Owned |= 1u << Index;
    PlaySfx(sfxUpgrade);
    if (ShopTab == 2)
      Text = FormatWithDot("Bought the %s! It is now in your weapon bar.", {Item.Name});
    else
      Text = FormatWithDot("Bought %s for %d Tuna Tokens!", {Item.Name, Item.Price});
  }
  ShopMessage = Text;
  // Reached both by a purchase and by picking an owned item, so a new costume or cat is put on at
  // once. Weapons have nothing to select.
  if (ShopTab == 0)
    SaveData.Costume = Index;
  else if (ShopTab == 1)
    SaveData.Avatar = Index;
  if (Model().SaveAllowed)
    SaveProgress();
}

// Guide ---------------------------------------------------------------------------------

void TGameScreens::OpenGuide(TMenuMode ReturnTo)
{
  GuideReturn = ReturnTo;
  // The guide opens at its first tab and page each time, wherever it was left.
  GuideTab = 0;
  GuidePage = 0;
  Menu = mmGuide;
  PlaySfx(sfxClick);
}

void TGameScreens::CloseGuide()
{
  // Works like CloseShop: a menu is rebuilt through SetMenu, and mmNone returns to the game.
  if (GuideReturn != mmNone)
    SetMenu(GuideReturn);
  else
    Menu = mmNone;
  PlaySfx(sfxClick);
}

} // namespace zelmar::game
