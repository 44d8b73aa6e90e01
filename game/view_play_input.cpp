// The play view's input: every key and click of every screen, and the labels
// and rectangles of the list menus.

#include <cmath>

#include "engine/base/format.h"
#include "game/game_numbers.h"
#include "game/game_sound.h"
#include "game/save_store.h"
#include "game/view_play.h"

namespace zelmar::game {

TFloatRectangle TViewPlay::ShopButtonRect()
{
  return FloatRectangle(1152, 72, 128, 128);
}

TFloatRectangle TViewPlay::EndlessButtonRect()
{
  return FloatRectangle(450, 18, 380, 44);
}

// List entries count downwards from the top: on the title each step is 40 for a height of 34,
// which leaves a gap of 6. With nine entries the last one sits at 360 + 10 - 40 * 8 = 50. The
// other lists use steps of 58, so nine pause entries end at 500 - 58 * 8 = 36.
TFloatRectangle TViewPlay::MenuItemRect(Integer I) const
{
  auto &S = Screens();
  if (S.Menu == mmTitle) {
    // With a ninth entry (Resume) the list moves up by 10, so that the last button
    // stays clear of the hint below it (at 24).
    const Single Raise = S.MenuItems.size() > 8 ? 10.0f : 0.0f;
    return FloatRectangle(450, 360 + Raise - 40.0f * I, 380, 34);
  }
  return FloatRectangle(450, 500 - 58.0f * I, 380, 50);
}

bool TViewPlay::GamePress(const TGamePress &Event)
{
  auto &M = Model();
  auto &S = Screens();
  // An open menu takes every event, so nothing below can touch the board while one is shown.
  if (S.Menu != mmNone)
    return MenuPress(Event);

  if (Event.Button == gmbLeft) {
    const TVector2 P = Event.Position;
    if (M.State == gsBuild || M.State == gsWave) {
      for (Integer I = 0; I < OwnedWeaponCount(); ++I)
        if (InRect(WeaponButtonRect(I), P)) {
          const TWeaponKind K = OwnedWeaponAt(I);
          // A click on the weapon already selected puts it away again; -1 stands for no weapon.
          // Weapon and tower selection exclude each other, so the tower is dropped as well.
          M.SelectedWeapon = K == M.SelectedWeapon ? -1 : K;
          M.SelectedTower = nullptr;
          PlaySfx(sfxClick);
          return true;
        }
      if (InRect(WaveButtonRect(), P)) {
        if (M.State == gsBuild)
          M.StartWave();
        // The click is used up during a wave too, so it cannot fall through to a board cell under
        // the button.
        return true;
      }
      if (InRect(ShopButtonRect(), P)) {
        S.OpenShop(mmNone);
        return true;
      }
      if (TTowerObj *T = M.SelectedTower) {
        if (InRect(UpgradeButtonRect(), P)) {
          M.UpgradeTower(T);
          return true;
        }
        if (InRect(SellButtonRect(), P)) {
          M.SellTower(T->CellX, T->CellY);
          return true;
        }
        if (InRect(TargetButtonRect(), P)) {
          M.CycleTargetMode(T);
          return true;
        }
        // Tested after the three buttons, since it swallows whatever else hits the panel and keeps
        // those clicks off the board.
        if (InRect(PanelRect(), P))
          return true;
      }
      Integer Column, Row;
      // Column and Row have no value of their own before this call and are read only when it
      // succeeds. A tower in the cell wins over building; an empty cell without a chosen weapon
      // just clears the selection.
      if (GameToCell(P, Column, Row)) {
        if (TTowerObj *T = M.TowerAt[Column][Row]) {
          M.SelectedTower = T;
          M.SelectedWeapon = -1;
        } else if (M.SelectedWeapon < 0)
          M.SelectedTower = nullptr;
        else
          M.BuildTower(Column, Row);
      }
      return true;
    }
    // Once the game is over, a left click anywhere but on the endless button starts a new game.
    if (M.State == gsWon && TGameModel::AllLevelsBeaten() && InRect(EndlessButtonRect(), P))
      M.StartEndless();
    else
      M.ResetGame();
    return true;
  }

  if (Event.Button == gmbRight) {
    Integer Column, Row;
    if (GameToCell(Event.Position, Column, Row))
      M.SellTower(Column, Row);
    M.SelectedWeapon = -1;
    M.SelectedTower = nullptr;
    return true;
  }

  switch (Event.Key) {
  case gk1:
  case gk2:
  case gk3:
  case gk4:
  case gk5:
  case gk6:
  case gk7:
  case gk8: {
    // The digits count owned weapons, not weapon kinds: gk3 gives K = 3 and picks
    // OwnedWeaponAt(2). This relies on gk1 to gk8 being consecutive. Unlike a click, pressing the
    // same digit again keeps the weapon selected.
    const Integer K = Event.Key - gk1 + 1;
    if (K <= std::min(OwnedWeaponCount(), 8)) {
      M.SelectedWeapon = OwnedWeaponAt(K - 1);
      M.SelectedTower = nullptr;
    }
    return true;
  }
  case gkEscape:
    // The first Escape drops a selection; only with nothing selected does it open the pause menu.
    if (M.SelectedWeapon >= 0 || M.SelectedTower) {
      M.SelectedWeapon = -1;
      M.SelectedTower = nullptr;
    } else
      S.SetMenu(mmPause);
    return true;
  case gkU:
    if (M.SelectedTower) {
      M.UpgradeTower(M.SelectedTower);
      return true;
    }
    return false;
  case gkT:
    if (M.SelectedTower) {
      M.CycleTargetMode(M.SelectedTower);
      return true;
    }
    return false;
  case gkX:
    if (M.SelectedTower) {
      M.SellTower(M.SelectedTower->CellX, M.SelectedTower->CellY);
      return true;
    }
    return false;
  case gkSpace:
    if (M.State == gsBuild)
      M.StartWave();
    else if (M.State == gsWon || M.State == gsLost)
      M.ResetGame();
    return true;
  case gkE:
    // StartEndless also requires all levels to be beaten, so before that E has no effect on a won
    // game.
    if (M.State == gsWon)
      M.StartEndless();
    return true;
  case gkG:
    S.OpenGuide(mmNone);
    return true;
  case gkS:
    S.OpenShop(mmNone);
    return true;
  case gkP:
    M.Paused = !M.Paused;
    return true;
  case gkF:
    // Steps through 1, 2, 3, 4 and back to 1. The limit of 3.5 lies between the last two steps, so
    // a small rounding error in the speed cannot skip or add one.
    M.GameSpeed = M.GameSpeed > 3.5f ? 1 : Single(RoundHalfEven(M.GameSpeed) + 1);
    return true;
  case gkR:
    M.ResetGame();
    return true;
  default:
    return false;
  }
}

bool TViewPlay::MenuPress(const TGamePress &Event)
{
  auto &S = Screens();
  // These four screens have handlers of their own. The rest share the MenuItems list handled
  // below.
  switch (S.Menu) {
  case mmGuide:
    return GuidePress(Event);
  case mmShop:
    return ShopPress(Event);
  case mmLevels:
    return LevelsPress(Event);
  case mmSlots:
    return SlotsPress(Event);
  default:
    break;
  }
  const Integer Count = Integer(S.MenuItems.size());
  if (Event.Button == gmbLeft) {
    for (Integer I = 0; I < Count; ++I)
      if (InRect(MenuItemRect(I), Event.Position)) {
        // The cursor is set first and the loop ends right after the action, because RunMenuAction
        // may rebuild MenuItems through SetMenu, and Count would then be out of date.
        S.MenuCursor = I;
        S.RunMenuAction(S.MenuItems[I]);
        break;
      }
    return true;
  }
  if (Event.Button != gmbNone)
    return false;
  switch (Event.Key) {
  case gkArrowDown:
    if (Count > 0)
      S.MenuCursor = (S.MenuCursor + 1) % Count;
    return true;
  case gkArrowUp:
    // Adding Count keeps the value from going negative: from entry 0 of 9, (0 + 9 - 1) % 9 gives
    // 8.
    if (Count > 0)
      S.MenuCursor = (S.MenuCursor + Count - 1) % Count;
    return true;
  case gkArrowLeft:
  case gkArrowRight:
    // The cursor is checked against the range before it is used as an index. Both arrows step the
    // difficulty forwards, as maDiff knows no other direction.
    if (S.MenuCursor < 0 || S.MenuCursor >= Count || S.MenuItems[S.MenuCursor] != maDiff)
      return false;
    S.RunMenuAction(maDiff);
    return true;
  case gkEnter:
  case gkSpace:
    if (S.MenuCursor >= 0 && S.MenuCursor < Count)
      S.RunMenuAction(S.MenuItems[S.MenuCursor]);
    return true;
  case gkEscape:
    if (S.Menu == mmPause) {
      S.Menu = mmNone;
      return true;
    }
    if (S.Menu == mmOptions) {
      S.SetMenu(mmTitle);
      return true;
    }
    return false;
  default:
    return false;
  }
}

} // namespace zelmar::game
