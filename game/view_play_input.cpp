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

TFloatRectangle TViewPlay::MenuItemRect(Integer I) const
{
  if (Menu == mmTitle)
    return FloatRectangle(450, 360 - 40.0f * I, 380, 34);
  return FloatRectangle(450, 500 - 58.0f * I, 380, 50);
}

std::string TViewPlay::MenuItemLabel(TMenuAction Action) const
{
  switch (Action) {
  case maPlay:
    return "Play";
  case maContinue: {
    TRunSnap Snap;
    if (LoadRun(Snap))
      return FormatWithDot("Resume: %s, wave %d", {MapInfoOf(Snap.Map).Name, Snap.Wave});
    return "Resume saved level";
  }
  case maSaveRun: {
    TRunSnap Snap;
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
    return std::string("Levels: ") + MapInfoOf(Map).Name;
  case maProfiles:
    return FormatWithDot("New / Load Game  (slot %d)", {SaveData.ActiveSlot + 1});
  case maOptions:
    return "Options";
  case maBack:
    return "Back";
  case maDiff:
    return std::string("Difficulty: ") + DiffInfo().Name;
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

bool TViewPlay::GamePress(const TGamePress &Event)
{
  if (Menu != mmNone)
    return MenuPress(Event);

  if (Event.Button == gmbLeft) {
    const TVector2 P = Event.Position;
    if (State == gsBuild || State == gsWave) {
      for (Integer I = 0; I < OwnedWeaponCount(); ++I)
        if (InRect(WeaponButtonRect(I), P)) {
          const TWeaponKind K = OwnedWeaponAt(I);
          SelectedWeapon = K == SelectedWeapon ? -1 : K;
          SelectedTower = nullptr;
          PlaySfx(sfxClick);
          return true;
        }
      if (InRect(WaveButtonRect(), P)) {
        if (State == gsBuild)
          StartWave();
        return true;
      }
      if (InRect(ShopButtonRect(), P)) {
        OpenShop(mmNone);
        return true;
      }
      if (TTowerObj *T = SelectedTower) {
        if (InRect(UpgradeButtonRect(), P)) {
          UpgradeTower(T);
          return true;
        }
        if (InRect(SellButtonRect(), P)) {
          SellTower(T->CellX, T->CellY);
          return true;
        }
        if (InRect(TargetButtonRect(), P)) {
          CycleTargetMode(T);
          return true;
        }
        if (InRect(PanelRect(), P))
          return true;
      }
      Integer Column, Row;
      if (GameToCell(P, Column, Row)) {
        if (TTowerObj *T = TowerAt[Column][Row]) {
          SelectedTower = T;
          SelectedWeapon = -1;
        } else if (SelectedWeapon < 0)
          SelectedTower = nullptr;
        else
          BuildTower(Column, Row);
      }
      return true;
    }
    if (State == gsWon && AllLevelsBeaten() && InRect(EndlessButtonRect(), P))
      StartEndless();
    else
      ResetGame();
    return true;
  }

  if (Event.Button == gmbRight) {
    Integer Column, Row;
    if (GameToCell(Event.Position, Column, Row))
      SellTower(Column, Row);
    SelectedWeapon = -1;
    SelectedTower = nullptr;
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
    const Integer K = Event.Key - gk1 + 1;
    if (K <= std::min(OwnedWeaponCount(), 8)) {
      SelectedWeapon = OwnedWeaponAt(K - 1);
      SelectedTower = nullptr;
    }
    return true;
  }
  case gkEscape:
    if (SelectedWeapon >= 0 || SelectedTower) {
      SelectedWeapon = -1;
      SelectedTower = nullptr;
    } else
      SetMenu(mmPause);
    return true;
  case gkU:
    if (SelectedTower) {
      UpgradeTower(SelectedTower);
      return true;
    }
    return false;
  case gkT:
    if (SelectedTower) {
      CycleTargetMode(SelectedTower);
      return true;
    }
    return false;
  case gkX:
    if (SelectedTower) {
      SellTower(SelectedTower->CellX, SelectedTower->CellY);
      return true;
    }
    return false;
  case gkSpace:
    if (State == gsBuild)
      StartWave();
    else if (State == gsWon || State == gsLost)
      ResetGame();
    return true;
  case gkE:
    if (State == gsWon)
      StartEndless();
    return true;
  case gkG:
    OpenGuide(mmNone);
    return true;
  case gkS:
    OpenShop(mmNone);
    return true;
  case gkP:
    Paused = !Paused;
    return true;
  case gkF:
    GameSpeed = GameSpeed > 3.5f ? 1 : Single(RoundHalfEven(GameSpeed) + 1);
    return true;
  case gkR:
    ResetGame();
    return true;
  default:
    return false;
  }
}

bool TViewPlay::MenuPress(const TGamePress &Event)
{
  switch (Menu) {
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
  const Integer Count = Integer(MenuItems.size());
  if (Event.Button == gmbLeft) {
    for (Integer I = 0; I < Count; ++I)
      if (InRect(MenuItemRect(I), Event.Position)) {
        MenuCursor = I;
        RunMenuAction(MenuItems[I]);
        break;
      }
    return true;
  }
  if (Event.Button != gmbNone)
    return false;
  switch (Event.Key) {
  case gkArrowDown:
    if (Count > 0)
      MenuCursor = (MenuCursor + 1) % Count;
    return true;
  case gkArrowUp:
    if (Count > 0)
      MenuCursor = (MenuCursor + Count - 1) % Count;
    return true;
  case gkArrowLeft:
  case gkArrowRight:
    if (MenuCursor < 0 || MenuCursor >= Count || MenuItems[MenuCursor] != maDiff)
      return false;
    RunMenuAction(maDiff);
    return true;
  case gkEnter:
  case gkSpace:
    if (MenuCursor >= 0 && MenuCursor < Count)
      RunMenuAction(MenuItems[MenuCursor]);
    return true;
  case gkEscape:
    if (Menu == mmPause) {
      Menu = mmNone;
      return true;
    }
    if (Menu == mmOptions) {
      SetMenu(mmTitle);
      return true;
    }
    return false;
  default:
    return false;
  }
}

} // namespace zelmar::game
