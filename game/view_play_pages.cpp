// The full-screen pages of the play view: save slots, the campaign and the
// shop (drawing and input; their rules are in view_play_menus.cpp).

#include "engine/base/format.h"
#include "game/game_sound.h"
#include "game/save_store.h"
#include "game/view_play.h"

namespace zelmar::game {

namespace {

constexpr TVector4 ColorHint(0.65f, 0.65f, 0.7f, 1);
constexpr TVector4 ColorBackButton(0.18f, 0.18f, 0.24f, 1);

TFloatRectangle SlotCardRect(Integer I)
{
  // Cards are 410 apart and 380 wide, which leaves gaps of 30. The third card runs from 860 to
  // 1240, just inside the 1280 wide canvas.
  return FloatRectangle(40 + 410.0f * I, 230, 380, 360);
}

TFloatRectangle SlotMainButtonRect(Integer I)
{
  const TFloatRectangle R = SlotCardRect(I);
  // Placed relative to the card, so that moving the card moves its buttons. This one covers 80 to
  // 132 above the card's bottom and the erase button 18 to 60, so a click can never hit both.
  return FloatRectangle(R.Left + 20, R.Bottom + 80, 340, 52);
}

TFloatRectangle SlotEraseButtonRect(Integer I)
{
  const TFloatRectangle R = SlotCardRect(I);
  return FloatRectangle(R.Left + 20, R.Bottom + 18, 340, 42);
}

TFloatRectangle LevelCardRect(Integer I)
{
  // Four cards to a row, the second row below the first. Card 5 has column 5 % 4 = 1 and row 5 / 4
  // = 1, so it stands at left 330, bottom 100.
  return FloatRectangle(24 + 306.0f * (I % 4), 350 - 250.0f * (I / 4), 292, 230);
}

TFloatRectangle ShopTabRect(Integer I)
{
  // The tabs begin at 596, above the upper row of shop cards, which ends at 350 + 220 = 570.
  return FloatRectangle(60 + 150.0f * I, 596, 140, 42);
}

TFloatRectangle ShopCardRect(Integer I)
{
  // Card 6 is in column 2 of the lower row: left 60 + 600 = 660, bottom 350 - 240 = 110.
  return FloatRectangle(60 + 300.0f * (I % 4), 350 - 240.0f * (I / 4), 280, 220);
}

// Shared by drawing and clicks, so a button reacts exactly where it is shown. The captions are
// placed by fixed numbers further down and have to follow any change here.
const TFloatRectangle SlotsBackButtonRect = FloatRectangle(40, 28, 200, 44);
const TFloatRectangle LevelsBackButtonRect = FloatRectangle(30, 28, 200, 44);
const TFloatRectangle ShopBackButtonRect = FloatRectangle(60, 30, 200, 44);

Single CentreX(const TFloatRectangle &R)
{
  return R.Left + R.Width / 2;
}

} // namespace

// Save slots ------------------------------------------------------------------------

bool TViewPlay::SlotsPress(const TGamePress &Event)
{
  auto &S = Screens();
  bool Back = false;
  if (Event.Button == gmbLeft) {
    if (InRect(SlotsBackButtonRect, Event.Position))
      Back = true;
    else {
      for (Integer I = 0; I < SaveSlotCount; ++I) {
        // Works for empty and used slots alike; ChooseSlot decides between starting a new game and
        // loading one.
        if (InRect(SlotMainButtonRect(I), Event.Position)) {
          S.ChooseSlot(I);
          return true;
        }
        // The erase button is drawn only for a used slot, so a click on its place in an empty one
        // must not count.
        if (GetSlotInfo(I).Created && InRect(SlotEraseButtonRect(I), Event.Position)) {
          S.EraseSlotClicked(I);
          return true;
        }
      }
      // A left click that hits no button calls off an armed erase. It is still reported as
      // handled, so nothing behind the page gets it.
      S.SlotToErase = -1;
      return true;
    }
  } else if (Event.Button == gmbNone && (Event.Key == gkEscape || Event.Key == gkBackSpace))
    Back = true;
  // Other mouse buttons and keys end here unhandled, and an armed erase stays armed.
  if (!Back)
    return false;
  // Leaving the page disarms the erase, so it cannot be completed by a single click on a later
  // visit.
  S.SlotToErase = -1;
  S.SetMenu(mmTitle);
  PlaySfx(sfxClick);
  return true;
}

void TViewPlay::RenderSlots()
{
  auto &S = Screens();
  const TVector2 P = PointerOnCanvas();
  // Covers the whole 1280 by 720 canvas almost opaquely, so it has to come before everything else
  // on the page.
  FillRect(0, 0, 1280, 720, TVector4(0.04f, 0.04f, 0.08f, 0.97f));
  DrawText("New Game / Load Game", 40, 662, 38, ColorGold);
  DrawText("Each slot keeps its own campaign: stars, tokens, shop items, perks and scores.", 520, 670, 18,
           ColorHint);
  for (Integer I = 0; I < SaveSlotCount; ++I) {
    const TFloatRectangle R = SlotCardRect(I);
    const TSlotInfo Info = GetSlotInfo(I);
    const bool Active = I == SaveData.ActiveSlot;
    DrawButton(Active, R, Active ? TVector4(0.14f, 0.2f, 0.17f, 1) : TVector4(0.14f, 0.14f, 0.2f, 1));
    DrawText(FormatWithDot("Slot %d", {I + 1}), R.Left + 20, R.Bottom + 316, 30, ColorText);
    if (Active)
      DrawText("IN USE", R.Left + R.Width - 120, R.Bottom + 322, 18, ColorGreen);
    if (Info.Created) {
      DrawText(FormatWithDot("%d Tuna Tokens", {Info.Tokens}), R.Left + 20, R.Bottom + 272, 20, ColorGold);
      DrawText(FormatWithDot("Stars: %d / %d", {Info.Stars, 24}), R.Left + 20, R.Bottom + 242, 18, ColorText);
      DrawText(FormatWithDot("Levels beaten: %d / %d", {Info.Levels, LevelCount}), R.Left + 20,
               R.Bottom + 216, 18, ColorText);
      // A best wave of 0 stands for a slot in which no wave has been reached, and gets a text of
      // its own.
      if (Info.BestWave > 0)
        DrawText(FormatWithDot("Best wave reached: %d / %d", {Info.BestWave, 20}), R.Left + 20,
                 R.Bottom + 190, 18, ColorText);
      else
        DrawText("No waves played yet", R.Left + 20, R.Bottom + 190, 18, TVector4(0.7f, 0.7f, 0.75f, 1));
    } else
      DrawText("Empty slot", R.Left + 20, R.Bottom + 250, 20, TVector4(0.6f, 0.6f, 0.65f, 1));

    const TFloatRectangle B = SlotMainButtonRect(I);
    const bool Hovered = InRect(B, P);
    DrawButton(Hovered, B, Hovered ? TVector4(0.28f, 0.5f, 0.3f, 1) : TVector4(0.2f, 0.4f, 0.24f, 1));
    // The test for an empty slot comes first, so an active slot that holds no game still offers a
    // new one.
    DrawTextCentered(!Info.Created ? "Start a New Game" : (Active ? "Continue this game" : "Load this game"),
                     CentreX(B), B.Bottom + 16, 22, ColorText);
    if (Info.Created) {
      const TFloatRectangle E = SlotEraseButtonRect(I);
      // SlotToErase is set by the first click in EraseSlotClicked. The red button and the changed
      // caption are the player's only notice on this page that the next click deletes the slot.
      const bool Armed = I == S.SlotToErase;
      DrawButton(Armed, E, Armed ? TVector4(0.5f, 0.15f, 0.12f, 1) : TVector4(0.22f, 0.14f, 0.14f, 1));
      DrawTextCentered(Armed ? "Click again to ERASE it for good" : "Erase this game", CentreX(E),
                       E.Bottom + 12, 18, ColorText);
    }
  }
  DrawButton(false, SlotsBackButtonRect, ColorBackButton);
  // 140 is the middle of SlotsBackButtonRect: 40 + 200 / 2.
  DrawTextCentered("Back  [Esc]", 140, 41, 19, ColorText);
  DrawText("Sound, music and twist settings are shared by all slots.", 270, 42, 16, ColorHint);
}

// The campaign ---------------------------------------------------------------------

bool TViewPlay::LevelsPress(const TGamePress &Event)
{
  auto &S = Screens();
  if (Event.Button == gmbLeft) {
    if (InRect(LevelsBackButtonRect, Event.Position)) {
      S.SetMenu(mmTitle);
      PlaySfx(sfxClick);
      return true;
    }
    for (Integer I = 0; I < LevelCount; ++I)
      if (InRect(LevelCardRect(I), Event.Position)) {
        // Each card is passed on, open or locked; this loop does not test for that itself. The
        // cards do not overlap, so the first hit is the right one.
        S.ChooseLevel(I);
        break;
      }
    return true;
  }
  if (Event.Button == gmbNone && (Event.Key == gkEscape || Event.Key == gkBackSpace)) {
    S.SetMenu(mmTitle);
    PlaySfx(sfxClick);
    return true;
  }
  return false;
}

void TViewPlay::RenderLevels()
{
  auto &M = Model();
  const TVector2 P = PointerOnCanvas();
  FillRect(0, 0, 1280, 720, TVector4(0.04f, 0.04f, 0.08f, 0.97f));
  DrawText("The Campaign", 30, 662, 38, ColorGold);
  DrawText("Beat a level to unlock the next. Earn up to 3 stars from the tin you save.", 330, 670, 18,
           ColorHint);
  for (Integer I = 0; I < LevelCount; ++I) {
    const TFloatRectangle R = LevelCardRect(I);
    const TMapInfo &Info = MapInfos[I];
    const bool Open = TGameModel::LevelUnlocked(I);
    // A locked level never lights up under the pointer, which marks it as not playable.
    const bool Hovered = Open && InRect(R, P);
    DrawButton(Hovered, R,
               Hovered ? TVector4(0.2f, 0.28f, 0.4f, 1)
                       : (Open ? TVector4(0.14f, 0.14f, 0.2f, 1) : TVector4(0.09f, 0.09f, 0.12f, 1)));
    const TVector4 TextColor = Open ? ColorText : TVector4(0.5f, 0.5f, 0.55f, 1);
    DrawText(FormatWithDot("%d. %s", {I + 1, Info.Name}), R.Left + 12, R.Bottom + 198, 19, TextColor);
    if (Info.BossFinale)
      DrawText("BOSS", R.Left + R.Width - 56, R.Bottom + 8, 14, ColorRed);
    // The corner of the small map. At 12 units per cell its 240 by 108 area holds 20 columns and 9
    // rows.
    const Single MX = R.Left + 26, MY = R.Bottom + 76;
    FillRect(MX, MY, 240, 108, Info.Color1);
    const TMapLayout &Layout = M.Layouts[I];
    for (Integer Column = 0; Column < BoardColumns; ++Column)
      for (Integer Row = 0; Row < BoardRows; ++Row)
        if (Layout.Cells[Column][Row])
          FillRect(MX + 12.0f * Column, MY + 96 - 12.0f * Row, 12, 12, Info.Color3);
    for (const TObstacle &O : Layout.Obstacles)
      FillRect(MX + 12.0f * O.X + 1, MY + 12.0f * (9 - O.Y - O.H) + 1, 12.0f * O.W - 2, 12.0f * O.H - 2,
               TVector4(0.38f, 0.26f, 0.16f, 1));
    // The tin takes two by two cells, with TinX and TinY as its upper left one: for TinY = 0 it
    // spans 84 to 108, which is rows 0 and 1.
    FillRect(MX + 12.0f * Info.TinX, MY + 84 - 12.0f * Info.TinY, 24, 24, ColorGold);
    if (!Open) {
      // "LOCKED" in the middle of the darkened map, what unlocks it below the map.
      FillRect(MX, MY, 240, 108, TVector4(0, 0, 0, 0.7f));
      DrawTextCentered("LOCKED", CentreX(R), MY + 54 - 9, 24, ColorText);
      // Level 0 is open from the start, so the fallback to 0 merely keeps the index from becoming
      // -1.
      DrawTextCenteredFitted(std::string("Beat ") + MapInfos[I > 0 ? I - 1 : 0].Name, CentreX(R),
                             R.Bottom + 40, R.Width - 24, 15, TVector4(0.75f, 0.75f, 0.8f, 1));
    } else {
      DrawStars(SaveData.Stars[I], CentreX(R), R.Bottom + 48, 13);
      // The best wave belongs to this level at the current difficulty, so the line changes when
      // another difficulty is chosen on the title.
      DrawTextCentered(
          FormatWithDot("Best (%s): wave %d / %d", {M.DiffInfo().Name, BestOf(I, M.Difficulty).BestWave, 20}),
          CentreX(R), R.Bottom + 14, 13, TVector4(0.8f, 0.85f, 0.8f, 1));
    }
  }
  DrawButton(false, LevelsBackButtonRect, ColorBackButton);
  // 130 is the middle of LevelsBackButtonRect: 30 + 200 / 2.
  DrawTextCentered("Back  [Esc]", 130, 41, 19, ColorText);
  DrawText("Click an open level to play it.", 250, 42, 16, ColorHint);
}

// The shop ---------------------------------------------------------------------------

bool TViewPlay::ShopPress(const TGamePress &Event)
{
  auto &S = Screens();
  if (Event.Button == gmbLeft) {
    if (InRect(ShopBackButtonRect, Event.Position)) {
      S.CloseShop();
      return true;
    }
    for (Integer I = 0; I < ShopTabCount; ++I)
      if (InRect(ShopTabRect(I), Event.Position)) {
        // A click on the tab already open is used up silently.
        if (I != S.ShopTab) {
          S.ShopTab = I;
          PlaySfx(sfxClick);
        }
        return true;
      }
    // The count depends on the open tab: with cats or perks shown, clicks where the lower row
    // would be do nothing.
    for (Integer J = 0; J < S.ShopItemCount(); ++J)
      if (InRect(ShopCardRect(J), Event.Position)) {
        // One click buys or puts on the item without asking again. BuyShopItem checks price and
        // ownership itself and explains the result in ShopMessage.
        S.BuyShopItem(J);
        break;
      }
    return true;
  }
  if (Event.Button != gmbNone)
    return false;
  switch (Event.Key) {
  case gkEscape:
  case gkBackSpace:
  // S opens the shop from the game, so the same key closes it.
  case gkS:
    S.CloseShop();
    return true;
  case gkArrowLeft:
  case gkArrowRight:
  case gkTab:
    // All three keys move one tab forwards, and the last tab wraps round to the first.
    S.ShopTab = (S.ShopTab + 1) % ShopTabCount;
    PlaySfx(sfxClick);
    return true;
  default:
    return false;
  }
}

void TViewPlay::RenderShop()
{
  auto &S = Screens();
  const TVector2 P = PointerOnCanvas();
  FillRect(0, 0, 1280, 720, TVector4(0.04f, 0.04f, 0.08f, 0.96f));
  DrawText("Wardrobe & Shop", 60, 662, 38, ColorGold);
  const std::string Tokens = FormatWithDot("Tuna Tokens: %d", {SaveData.Tokens});
  // Right-aligned: the width is subtracted from the right edge, so a text 200 wide starts at 1020
  // and ends at 1220 however many digits the number has.
  DrawText(Tokens, 1220 - CanvasTextWidth(Tokens, 30), 662, 30, ColorGold);
  for (Integer I = 0; I < ShopTabCount; ++I) {
    const TFloatRectangle R = ShopTabRect(I);
    DrawButton(I == S.ShopTab, R, I == S.ShopTab ? TVector4(0.28f, 0.5f, 0.3f, 1) : ColorBackButton);
    DrawTextCentered(ShopTabNames[I], CentreX(R), R.Bottom + 12, 20, ColorText);
  }
  const TVector4 Hover(0.22f, 0.3f, 0.42f, 1), Plain(0.15f, 0.15f, 0.2f, 1), InUseFill(0.2f, 0.32f, 0.22f, 1);
  // Perks are drawn separately because they have levels and rising prices instead of being owned
  // or worn.
  if (S.ShopTab == 3) {
    for (Integer J = 0; J < 4; ++J) {
      const TFloatRectangle R = ShopCardRect(J);
      const Integer L = SaveData.Perks[J];
      // Half of the card width of 280, so everything placed at CX is centred on the card.
      const Single CX = R.Left + 140;
      // A perk at full level has nothing left to buy, so it keeps one look and ignores the
      // pointer.
      if (L < 3)
        DrawButton(InRect(R, P), R, InRect(R, P) ? Hover : Plain);
      else
        DrawButton(true, R, InUseFill);
      DrawSprite(PerkImages[J], CX, R.Bottom + 156, 90, 90, 0);
      DrawTextCentered(PerkNames[J], CX, R.Bottom + 92, 21, ColorText);
      DrawTextCentered(PerkTexts[J], CX, R.Bottom + 68, 15, TVector4(0.8f, 0.85f, 0.8f, 1));
      for (Integer K = 1; K <= 3; ++K) {
        // Three bars, each 20 wide, start at CX - 36, CX - 10 and CX + 16. Together they span CX -
        // 36 to CX + 36 and so are centred.
        const Single X = CX - 36 + 26.0f * (K - 1);
        if (K <= L)
          FillRect(X, R.Bottom + 44, 20, 10, ColorGold);
        else
          OutlineRect(X, R.Bottom + 44, 20, 10, TVector4(0.5f, 0.45f, 0.3f, 1), 1);
      }
      if (L < 3) {
        // Level L is the index of the next price, just as in BuyShopItem, so the card shows what a
        // click will charge. The index is valid only below level 3.
        const Integer Cost = PerkCosts[J][L];
        DrawTextCentered(FormatWithDot("Level %d: %d Tuna Tokens", {L + 1, Cost}), CX, R.Bottom + 16, 18,
                         SaveData.Tokens < Cost ? ColorRed : ColorGold);
      } else
        DrawTextCentered("MAX LEVEL", CX, R.Bottom + 16, 18, ColorGreen);
    }
  } else {
    for (Integer J = 0; J < S.ShopItemCount(); ++J) {
      const TFloatRectangle R = ShopCardRect(J);
      const Single CX = R.Left + 140;
      const bool InUse = S.ShopItemInUse(J), Owned = S.ShopItemOwned(J), Hovered = InRect(R, P);
      // An item in use keeps its green fill even under the pointer.
      DrawButton(InUse || Hovered, R, InUse ? InUseFill : (Hovered ? Hover : Plain));
      const TShopItem &Item =
          S.ShopTab == 0 ? CostumeItems[J] : (S.ShopTab == 1 ? CatItems[J] : WeaponItems[J]);
      // The costume tab shows each hat on the player's own cat, and the cat tab shows each cat in
      // the costume now worn, so both work as a preview.
      if (S.ShopTab == 0)
        DrawCatWithHat(SaveData.Avatar, J, CX, R.Bottom + 138, 128, 0);
      else if (S.ShopTab == 1)
        DrawCatWithHat(J, SaveData.Costume, CX, R.Bottom + 152, 96, 0);
      else
        DrawSprite(WeaponImages[J], CX, R.Bottom + 138, 100, 100, 0);
      // Cats need two more lines for their passive, so their name sits higher, the picture above
      // is smaller and the status line below is lower and smaller.
      if (S.ShopTab == 1) {
        DrawTextCentered(Item.Name, CX, R.Bottom + 84, 22, ColorText);
        DrawTextCentered(CatPassiveNames[J], CX, R.Bottom + 60, 16, ColorGold);
        DrawTextCentered(CatPassiveTexts[J], CX, R.Bottom + 42, 14, TVector4(0.8f, 0.85f, 0.8f, 1));
      } else
        DrawTextCentered(Item.Name, CX, R.Bottom + 52, 22, ColorText);
      const Single StatusY = S.ShopTab == 1 ? R.Bottom + 14 : R.Bottom + 22;
      const Single StatusSize = S.ShopTab == 1 ? 17 : 18;
      // The order matters: a worn item is normally owned too and would otherwise ask to be put on.
      // Weapons are never in use in this sense and show only ownership or price.
      if (InUse)
        DrawTextCentered("Wearing", CX, StatusY, StatusSize, ColorGreen);
      else if (Owned)
        DrawTextCentered(S.ShopTab == 2 ? "In your arsenal" : "Owned - click to wear", CX, StatusY,
                         StatusSize, TVector4(0.75f, 0.85f, 0.75f, 1));
      else
        DrawTextCentered(FormatWithDot("%d Tuna Tokens", {Item.Price}), CX, StatusY, StatusSize,
                         SaveData.Tokens < Item.Price ? ColorRed : ColorGold);
    }
  }
  DrawButton(false, ShopBackButtonRect, ColorBackButton);
  DrawTextCentered("Back  [Esc]", 160, 43, 19, ColorText);
  // Set by OpenShop and by each purchase attempt, so it carries the outcome of the last click.
  // Switching tabs does not change it.
  DrawText(S.ShopMessage, 290, 44, 18, ColorText);
}

} // namespace zelmar::game
