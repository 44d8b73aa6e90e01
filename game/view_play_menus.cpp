/*
 * Holds the rules behind the menus: which entries a list shows, what each entry does, and how
 * slots, levels, shop and guide change the game. SetMenu rebuilds the entry list for a mode, and
 * RunMenuAction turns a chosen entry into a change of screen, run or setting. The shop and the
 * guide remember where they were opened from and go back there when closed. Settings and purchases
 * change SaveData first and are written out only while SaveAllowed is set. Slot changes bank the
 * score of the current game before they touch the slot data.
 */
#include <algorithm>

#include "engine/base/format.h"
#include "game/game_numbers.h"
#include "game/game_sound.h"
#include "game/view_play.h"

namespace zelmar::game {

// Menus ----------------------------------------------------------------------------

void TViewPlay::SetMenu(TMenuMode Mode)
{
  // Each call starts with an empty list and the cursor on top, so modes without a list keep none.
  // Code that assigns Menu directly leaves the old list in place; the pages opened that way do not
  // read it.
  Menu = Mode;
  MenuCursor = 0;
  MenuItems.clear();
  switch (Mode) {
  case mmTitle: {
    TRunSnap Snap;
    // Only the success of the load counts here; Snap is thrown away. A stored run makes the list
    // nine entries long instead of eight, which is the case MenuItemRect raises the list for.
    if (LoadRun(Snap))
      MenuItems.push_back(maContinue);
    MenuItems.insert(MenuItems.end(),
                     {maPlay, maLevels, maDiff, maProfiles, maShop, maGuide, maOptions, maQuit});
    break;
  }
  case mmPause:
    // The entry for saving the run is offered only while a game is in progress, not after a win or
    // a loss.
    if (State == gsBuild || State == gsWave)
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

void TViewPlay::RunMenuAction(TMenuAction Action)
{
  PlaySfx(sfxClick);
  switch (Action) {
  case maPlay:
  case maRestart:
    ResetGame();
    Menu = mmNone;
    break;
  case maContinue:
    ResumeRun();
    break;
  case maSaveRun:
    SaveRunAndQuit();
    break;
  case maResume:
    Menu = mmNone;
    break;
  case maShop:
    // The current mode is handed over as the place to return to, so closing the shop leads back to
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
    // Disarms a pending erase, so that the page never opens one click away from deleting a slot.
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
    // The clamp brings an out-of-range value back before the step; the remainder then wraps the
    // last difficulty, DifficultyCount - 1, round to 0.
    Difficulty =
        static_cast<TDifficulty>((ClampInteger(Difficulty, 0, DifficultyCount - 1) + 1) % DifficultyCount);
    SaveData.Difficulty = Difficulty;
    if (SaveAllowed)
      SaveProgress();
    // The game starts over, so a half-played one does not go on under another difficulty.
    ResetGame();
    break;
  case maTwist:
    SaveData.TwistsOn = !SaveData.TwistsOn;
    if (SaveAllowed)
      SaveProgress();
    break;
  case maSfx:
    SetSoundEnabled(!SoundEnabled());
    // Read back after the switch, so the stored setting matches the state the sound is really in.
    SaveData.SfxOn = SoundEnabled();
    if (SaveAllowed)
      SaveProgress();
    // The click at the top ran under the old setting. This one runs under the new, so switching
    // the sound on can be heard.
    PlaySfx(sfxClick);
    break;
  case maMusic:
    SetMusicEnabled(!MusicEnabled());
    SaveData.MusicOn = MusicEnabled();
    if (SaveAllowed)
      SaveProgress();
    break;
  case maMenu:
    // A game still in play that meets these conditions is saved and then reset; in any other case
    // its score is banked instead.
    if (RunStored && ScorePending && (State == gsBuild || State == gsWave)) {
      SaveRunOnLeave();
      ResetGame();
    } else
      BankScore();
    SetMenu(mmTitle);
    break;
  case maQuit:
    SaveRunOnLeave();
    BankScore();
    RequestTerminate();
    break;
  }
}

Integer TViewPlay::LevelsBeaten() const
{
  return static_cast<Integer>(
      std::count_if(SaveData.Stars.begin(), SaveData.Stars.end(), [](Integer S) { return S > 0; }));
}

bool TViewPlay::AllLevelsBeaten() const
{
  return LevelsBeaten() == LevelCount;
}

void TViewPlay::StartEndless()
{
  // The conditions are checked here again, so callers such as the E key need not test for beaten
  // levels themselves.
  if (State != gsWon || !AllLevelsBeaten())
    return;
  // Banked starts from the score already reached, in units of 500, and ScorePending is set again
  // because the game goes on and has a score to settle once more.
  Banked = WeightedScore() / 500;
  ScorePending = true;
  NewBestWave = false;
  NewBestScore = false;
  TokensWon = 0;
  Wave = 21;
  State = gsBuild;
  Announce("Endless mode! The mice keep getting tougher. How long can you hold out?", 8);
  PlaySfx(sfxUpgrade);
}

// Save slots and levels ----------------------------------------------------------------

bool TViewPlay::LevelUnlocked(Integer Level) const
{
  if (Level == 0)
    return true;
  // The range test comes before the index. Level 3 is open when Stars[2] is above 0, that is, when
  // level 2 has earned a star.
  return Level > 0 && Level < LevelCount && SaveData.Stars[Level - 1] > 0;
}

void TViewPlay::ApplySlotChoice()
{
  // Stored values are clamped before they serve as a difficulty or a map number. Map has to be set
  // before BuildLevel, and the level has to stand before ResetGame starts a game on it.
  Difficulty = static_cast<TDifficulty>(ClampInteger(SaveData.Difficulty, 0, DifficultyCount - 1));
  Map = ClampInteger(SaveData.Map, 0, LevelCount - 1);
  BuildLevel();
  ResetGame();
}

// Without permission to save (an autoplay run without ADML_SAVE) the slot
// actions change SaveData only, never the configuration file.
void TViewPlay::ChooseSlot(Integer Slot)
{
  Slot = ClampInteger(Slot, 0, SaveSlotCount - 1);
  const TSlotInfo Info = GetSlotInfo(Slot);
  // Must come before the slot changes, so that the score goes to the slot it was earned in.
  BankScore();
  SlotToErase = -1;
  if (Info.Created) {
    if (SaveAllowed)
      SetActiveSlot(Slot);
    else
      SetActiveSlotInMemory(Slot);
    ApplySlotChoice();
    SetMenu(mmTitle);
  } else {
    if (SaveAllowed)
      NewGameInSlot(Slot);
    else
      NewGameInSlotInMemory(Slot);
    ApplySlotChoice();
    SetMenu(mmTitle);
    Announce("A new game! Pick a level and start building.", 6);
  }
  PlaySfx(sfxUpgrade);
}

void TViewPlay::EraseSlotClicked(Integer Slot)
{
  Slot = ClampInteger(Slot, 0, SaveSlotCount - 1);
  // Erasing takes two clicks on the same slot. With slot 0 armed, a click on slot 1 erases nothing
  // and arms slot 1 instead.
  if (Slot != SlotToErase) {
    SlotToErase = Slot;
    PlaySfx(sfxError);
    return;
  }
  // Banked before the clearing, so that a pending score goes into the old data and not into the
  // emptied slot.
  BankScore();
  if (SaveAllowed)
    ClearSlot(Slot);
  else
    ClearSlotInMemory(Slot);
  // Erasing another slot leaves the game on the board alone; only the active slot's data is behind
  // it.
  if (Slot == SaveData.ActiveSlot)
    ApplySlotChoice();
  SlotToErase = -1;
  PlaySfx(sfxSell);
}

// Shop --------------------------------------------------------------------------------

void TViewPlay::OpenShop(TMenuMode ReturnTo)
{
  // mmNone means the shop was opened from the running game. ShopTab is left alone, so the shop
  // shows the tab of the last visit, whereas the guide goes back to its first page.
  ShopReturn = ReturnTo;
  Menu = mmShop;
  ShopMessage = "Earn Tuna Tokens by scoring in games, then spend them here.";
  PlaySfx(sfxClick);
}

void TViewPlay::CloseShop()
{
  // SetMenu is needed for a list menu, as it rebuilds the entries; the cursor returns to the top.
  if (ShopReturn != mmNone)
    SetMenu(ShopReturn);
  else
    Menu = mmNone;
  PlaySfx(sfxClick);
}

Integer TViewPlay::ShopItemCount() const
{
  // Tabs 1 (cats) and 3 (perks) have four items, tabs 0 (costumes) and 2 (weapons) eight. Drawing,
  // clicks and range checks all rely on this count.
  return (ShopTab == 1 || ShopTab == 3) ? 4 : 8;
}

bool TViewPlay::ShopItemOwned(Integer Index) const
{
  if (Index < 0 || Index >= ShopItemCount())
    return false;
  switch (ShopTab) {
  case 0:
    // Ownership is one bit per item: a mask of 5 (binary 101) means items 0 and 2 are owned. Perks
    // store a level instead and count as owned from level 1.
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

bool TViewPlay::ShopItemInUse(Integer Index) const
{
  if (ShopTab == 0)
    return Index == SaveData.Costume;
  if (ShopTab == 1)
    return Index == SaveData.Avatar;
  return false;
}

bool TViewPlay::AnythingAffordable() const
{
  const Integer Tokens = SaveData.Tokens;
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
    // The level is checked before it is used as an index: a perk at level 3 has no further price.
    if (L >= 0 && L < 3 && PerkCosts[i][L] <= Tokens)
      return true;
  }
  return false;
}

void TViewPlay::BuyShopItem(Integer Index)
{
  if (ShopTab < 0 || ShopTab >= ShopTabCount || Index < 0 || Index >= ShopItemCount())
    return;
  if (ShopTab == 3) {
    // L is both the level owned and the index of the next price: at L = 1 the price is
    // PerkCosts[Index][1], and paying it gives level 2.
    const Integer L = ClampInteger(SaveData.Perks[Index], 0, 3);
    if (L >= 3) {
      ShopMessage = FormatWithDot("%s is already at its maximum level.", {PerkNames[Index]});
      PlaySfx(sfxClick);
      return;
    }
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
    if (SaveAllowed)
      SaveProgress();
    return;
  }
  const TShopItem &Item =
      ShopTab == 0 ? CostumeItems[Index] : (ShopTab == 1 ? CatItems[Index] : WeaponItems[Index]);
  std::string Text;
  // An owned item costs nothing; the click only puts it on in the costume and cat tabs.
  if (ShopItemOwned(Index)) {
    PlaySfx(sfxClick);
    if (ShopTab == 0)
      Text = FormatWithDot("Now wearing: %s.", {Item.Name});
    else if (ShopTab == 1)
      Text = FormatWithDot("%s is your cat now.", {Item.Name});
    else
      Text = FormatWithDot("The %s is already in your weapon bar.", {Item.Name});
  } else if (SaveData.Tokens < Item.Price) {
    // Returns before the shared end of the method, so an item that cannot be paid for is neither
    // worn nor saved.
    ShopMessage = FormatWithDot("Not enough Tuna Tokens: %s costs %d, you have %d.",
                                {Item.Name, Item.Price, SaveData.Tokens});
    PlaySfx(sfxError);
    return;
  } else {
    SaveData.Tokens -= Item.Price;
    // A reference to the mask of the open tab, so one statement serves all three: Index 3 sets bit
    // value 8 in whichever mask it is.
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
  // Reached by bought and already owned items alike, so a new costume or cat is worn at once.
  // Saving afterwards stores price, ownership and choice together.
  if (ShopTab == 0)
    SaveData.Costume = Index;
  else if (ShopTab == 1)
    SaveData.Avatar = Index;
  if (SaveAllowed)
    SaveProgress();
}

// Guide ---------------------------------------------------------------------------------

void TViewPlay::OpenGuide(TMenuMode ReturnTo)
{
  GuideReturn = ReturnTo;
  // The guide starts at its first tab and page each time it is opened.
  GuideTab = 0;
  GuidePage = 0;
  Menu = mmGuide;
  PlaySfx(sfxClick);
}

void TViewPlay::CloseGuide()
{
  if (GuideReturn != mmNone)
    SetMenu(GuideReturn);
  else
    Menu = mmNone;
  PlaySfx(sfxClick);
}

} // namespace zelmar::game
