#pragma once
// TGameScreens: which screen of the game shows and the state and rules of the
// screens beside the game itself: the list menus (title, pause, options) and
// the one place where a menu entry is carried out, the save-slot page, the
// campaign page, the shop and the guide. The view draws these screens and
// turns clicks and keys into the operations below; the game rules they call
// are the model's. Main thread only.

#include <string>
#include <vector>

#include "game/game_tables.h"

namespace zelmar::game {

class TGameModel;
class TGameSession;

class TGameScreens {
public:
  explicit TGameScreens(TGameSession &ASession);

  /* The screen shown; mmNone while playing. */
  TMenuMode Menu = mmNone;
  /* The entries of the open list menu and the highlighted one. */
  std::vector<TMenuAction> MenuItems;
  Integer MenuCursor = 0;
  TMenuMode GuideReturn = mmNone;
  Integer GuideTab = 0, GuidePage = 0;
  /* The save slot armed for erasing, -1 none. */
  Integer SlotToErase = 0;
  Integer ShopTab = 0;
  TMenuMode ShopReturn = mmNone;
  std::string ShopMessage;

  // List menus -------------------------------------------------------------------
  /* Menu := Mode, MenuCursor := 0, and the entries of that screen. */
  void SetMenu(TMenuMode Mode);
  void RunMenuAction(TMenuAction Action);
  /* The text an entry shows. */
  std::string MenuItemLabel(TMenuAction Action) const;

  // Save slots and levels -----------------------------------------------------------
  void ApplySlotChoice();
  void ChooseSlot(Integer Slot);
  /* The first click arms the slot, a second one on the same slot erases it. */
  void EraseSlotClicked(Integer Slot);
  /* A click on a level card: an open level starts at once, a locked one is refused. */
  void ChooseLevel(Integer Level);

  // Shop ---------------------------------------------------------------------------
  void OpenShop(TMenuMode ReturnTo);
  void CloseShop();
  Integer ShopItemCount() const;
  bool ShopItemOwned(Integer Index) const;
  bool ShopItemInUse(Integer Index) const;
  /* Whether any item of any tab could be bought with the tokens in the jar. */
  static bool AnythingAffordable();
  void BuyShopItem(Integer Index);

  // Guide --------------------------------------------------------------------------
  void OpenGuide(TMenuMode ReturnTo);
  void CloseGuide();

private:
  TGameModel &Model() const;
  TGameSession &FSession;
};

} // namespace zelmar::game
