// The interface over the playfield: the top and bottom bars, the weapon panel,
// the wave banner, the pause shade, the end-of-level screen and the list menus.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "game/game_switches.h"
#include "game/game_numbers.h"
#include "game/view_play.h"
#include "game/view_play_drawing.h"

namespace zelmar::game {

namespace {

// Draws the interface from the current model and screen state. RenderHud puts up the two bars
// through RenderHudBars, then the tooltip, the selected tower's panel and the messages.
// RenderHudBars keeps both bars in HudLayer and paints one again when the string from HudBarKey
// differs from the stored one, so what DrawTopBar and DrawBottomBar show has to be part of that
// key. TopBarLayout serves both the key and the drawing. RenderOverlays adds the banner, pause
// shade and end screen, and RenderMenuScreen draws the list menus over a dark backdrop.
constexpr Integer CampaignWaves = 20;

// Builds the stat text for the tower's panel. Damage, range, extra and cooldown come from the
// model; slow, push, stun, hits and aura are worked out here from the level, so they have to be
// kept in step with the game's rules by hand. SecondLine is written for the tree and left
// untouched for other kinds.
std::string TowerStats(const TGameModel &View, const TTowerObj &T, std::string &SecondLine)
{
  const Single L = Single(T.TowerLevel);
  const Single Damage = View.TowerDamage(T), Range = View.TowerRange(T), Extra = View.TowerExtra(T);
  switch (T.Kind) {
  case wkLaser:
    return FormatWithDot("Damage %.0f/s   Range %.0f", {Damage, Range});
  case wkCatnip:
    // The slow time grows by half a second per level: 2.5s at level 1, 3.5s at level 3.
    return FormatWithDot("Slow %.1fs  Dmg %.1f  Radius %.0f", {0.5f * L + 2, Damage, Extra});
  case wkTree:
    SecondLine = FormatWithDot("Radius %.0f", {Range});
    // Level 1 gives +30% and +15%, level 2 +40% and +20%, level 3 +50% and +25%.
    return FormatWithDot("Aura: +%.0f%% damage, +%.0f%% fire rate",
                         {(0.1f * (L - 1) + 0.3f) * 100, (0.05f * (L - 1) + 0.15f) * 100});
  case wkSquirt:
    // A push of 45 at level 1, growing by 15% of that per level: 1.3 * 45 = 58.5 at level 3,
    // before rounding.
    return FormatWithDot("Dmg %.1f  Push %.0f  Range %.0f", {Damage, (0.15f * (L - 1) + 1) * 45, Range});
  case wkZapper:
    // Level 1 hits 3 mice, level 3 hits 5.
    return FormatWithDot("Dmg %.1f  Hits %d mice  Range %.0f", {Damage, T.TowerLevel + 2, Range});
  case wkTrap:
    // The stun lasts 1.5s at level 1, then 1.8s and 2.1s.
    return FormatWithDot("Snap %.0f dmg  Stun %.1fs  Radius %.0f", {Damage, 0.3f * (L - 1) + 1.5f, Extra});
  // These two leave the switch for the shared line below. With no default case, a compiler that
  // checks enum switches can point out a kind that was forgotten here.
  case wkYarn:
  case wkTuna:
    break;
  }
  // Turned from seconds per shot into shots per second: a cooldown of 0.5 shows as 2.0/s. Zero
  // shows as 0.0 instead of dividing by it.
  const Single Cooldown = View.TowerCooldown(T);
  return FormatWithDot("Dmg %.1f  Range %.0f  Rate %.1f/s",
                       {Damage, Range, Cooldown > 0 ? 1 / Cooldown : 0.0f});
}

} // namespace

// Works out the parts of the top bar whose place depends on the score's width. HudBarKey and
// DrawTopBar both call it, so a shift of the tin also changes the key.
TViewPlay::TTopBarLayout TViewPlay::TopBarLayout()
{
  // The score keeps to its 156 units, smaller down to 16; when even that is too wide,
  // the tin and its pips move right and the pips grow narrower.
  TTopBarLayout L;
  L.ScoreText = FormatWithDot("Score: %d", {Model().WeightedScore()});
  L.ScoreSize = FitTextSize(L.ScoreText, 156, 22, 16);
  // The score starts at 620 and keeps 14 units clear before the tin. A width of 156 gives 620 +
  // 156 + 14 = 790, the usual place; a width of 186 moves the label to 820.
  L.TinLabelX = std::max(790.0f, 620 + CanvasTextWidth(L.ScoreText, L.ScoreSize) + 14);
  L.PipX = L.TinLabelX + 50;
  // Shares the space up to x 1250 among the pips, at most 20 each. From 840, 20 pips stay at 20
  // and 41 pips get 10 each. The inner max keeps a tin size of 0 from dividing by zero.
  L.Pip = std::min((1250 - L.PipX) / Single(std::max(Model().TinMax(), 1)), 20.0f);
  return L;
}

// Packs what a bar's pixels depend on into one string, so that a plain comparison tells whether
// the kept picture still holds. Anything new that a bar draws has to be added here, or the old
// picture stays on screen.
std::string TViewPlay::HudBarKey(bool Top)
{
  const TGameModel &M = Model();
  const TVector2Integer Window = CanvasViewportSize();
  // The canvas fit, bit for bit.
  const Single Fit[] = {ViewScale, ViewOffsetX, ViewOffsetY, Single(Window.X), Single(Window.Y)};
  // The raw bytes are taken with an explicit length, so zero bytes inside the floats do not cut
  // the string short.
  std::string Key(reinterpret_cast<const char *>(Fit), sizeof(Fit));
  if (Top) {
    const TTopBarLayout L = TopBarLayout();
    // The separators keep neighbouring numbers apart: without them wave 1 with 23 treats and wave
    // 12 with 3 treats would give the same text.
    Key += FormatWithDot("%s|%d|%d|%d|%d|%d|%s|", {M.DiffInfo().Name, Integer(M.Twist), M.Wave, M.Coins,
                                                   M.TinMax(), M.Food, L.ScoreText});
    // Added as bytes, not as text, so that a change too small for a rounded number still counts.
    const Single Numbers[] = {L.ScoreSize, L.TinLabelX, L.PipX, L.Pip, M.GameSpeed, M.SpeedScoreFactor()};
    Key.append(reinterpret_cast<const char *>(Numbers), sizeof(Numbers));
    return Key;
  }
  // The state picks the wave button's label and colour; the selected weapon picks the highlighted
  // button.
  Key += FormatWithDot("%d|%d|", {Integer(M.State), M.SelectedWeapon});
  for (Integer I = 0; I < OwnedWeaponCount(); ++I) {
    const TWeaponKind K = OwnedWeaponAt(I);
    const TDrawableImage *Image = WeaponImages[K];
    Key += char(K);
    // Only whether the weapon can be paid for, not the amount held. At a price of 50, going from
    // 49 to 50 treats repaints the bar, while going from 50 to 60 does not.
    Key += char(M.Coins >= WeaponInfos[K].Cost);
    // The image's address, so a button is painted again once its picture is another object.
    Key.append(reinterpret_cast<const char *>(&Image), sizeof(Image));
  }
  return Key;
}

// Copies the bars from the layer when it can and otherwise draws them straight onto the canvas.
// Both ways run the same two drawing methods.
void TViewPlay::RenderHudBars()
{
  const TVector2Integer Window = CanvasViewportSize();
  // A and B are opposite corners of the bottom bar, C and D those of the top bar, in window
  // pixels. C.X and D.X are not tested below, as they come from the same canvas x as A.X and B.X.
  const TVector2 A = CanvasToWindow(0, 0), B = CanvasToWindow(1280, 72), C = CanvasToWindow(0, 648),
                 D = CanvasToWindow(1280, 720);
  const auto Whole = [](Single V) { return std::floor(V) == V; };
  // Only where the bars cover whole pixels (so that every pixel of their rectangles is
  // theirs alone: their fills are opaque) and the layer can be drawn.
  if (!HudLayerEnabled || Window.X < 1 || Window.Y < 1 || Window.X > 8192 || Window.Y > 8192 ||
      !(Whole(A.X) && Whole(A.Y) && Whole(B.X) && Whole(B.Y) && Whole(C.Y) && Whole(D.Y)) || A.X < 0 ||
      A.Y < 0 || B.X > Single(Window.X) || D.Y > Single(Window.Y) || !(B.X > A.X && B.Y > A.Y && D.Y > C.Y) ||
      !CanvasCanDrawIntoImage()) {
    DrawTopBar();
    DrawBottomBar();
    return;
  }
  // Both keys are built before anything is painted and are moved into the fields after drawing.
  std::string TopKey = HudBarKey(true), BottomKey = HudBarKey(false);
  // True means the layer's old content cannot be used. Emptying the stored keys marks both bars
  // stale; a built key is never empty, since it starts with the canvas fit.
  if (MakeLayerImage(HudLayer, Cardinal(Window.X), Cardinal(Window.Y))) {
    FHudTopKey.clear();
    FHudBottomKey.clear();
  }
  // Each bar drawn again alone when what it shows changed (a kill changes the score,
  // seldom the buttons).
  const bool TopStale = FHudTopKey.empty() || FHudTopKey != TopKey;
  const bool BottomStale = FHudBottomKey.empty() || FHudBottomKey != BottomKey;
  if (TopStale || BottomStale) {
    CanvasBeginDrawingInto(HudLayer);
    // Clearing touches the whole layer, so it is done only when both bars are about to be painted;
    // with one stale bar it would wipe the other's kept picture.
    if (TopStale && BottomStale)
      CanvasClear(ColorPanel); // a new image's pixels are undefined until drawn
    if (TopStale)
      DrawTopBar();
    if (BottomStale)
      DrawBottomBar();
    CanvasEndDrawingInto(HudLayer);
    FHudTopKey = std::move(TopKey);
    FHudBottomKey = std::move(BottomKey);
  }
  const Cardinal Width = Cardinal(B.X - A.X);
  // If either copy fails, both bars are drawn directly, over whatever the first copy may have put
  // there.
  if (!CanvasBlitImagePart(HudLayer, Rectangle(Integer(A.X), Integer(A.Y), Width, Cardinal(B.Y - A.Y))) ||
      !CanvasBlitImagePart(HudLayer, Rectangle(Integer(C.X), Integer(C.Y), Width, Cardinal(D.Y - C.Y)))) {
    DrawTopBar();
    DrawBottomBar();
    return;
  }
  // With the floor copied between them, the whole canvas came from the layers.
  const TRectangle &F = FFloorCopied;
  // The floor must start where the bottom bar ends, end where the top bar starts, and share their
  // left edge and width. At scale 1 with no offset that means left 0, width 1280, bottom 72 and
  // height 576, since 72 + 576 = 648.
  FLayersCopied = !F.IsEmpty() && F.Left == Integer(A.X) && F.Width == Width && F.Bottom == Integer(B.Y) &&
                  F.Bottom + Integer(F.Height) == Integer(C.Y);
}

// Draws to the current target, which is the layer or the canvas depending on the caller. The panel
// fill comes first, as it covers the whole bar.
void TViewPlay::DrawTopBar()
{
  auto &M = Model();
  FillRect(0, 648, 1280, 72, ColorPanel);
  DrawText("Admiral Fudge's Crumb Bastion", 14, 685, 26, ColorGold);
  std::string Line = M.DiffInfo().Name;
  if (M.Twist != twNone)
    Line += std::string(" | ") + TwistNames[M.Twist];
  DrawText(Line + " - keep the Zibbly tin safe!", 14, 656, 16, ColorText);
  // Wave 20 still reads "Wave 20 / 20"; wave 21 reads "Endless 21".
  if (M.Wave <= CampaignWaves)
    DrawText(FormatWithDot("Wave %d / %d", {M.Wave, CampaignWaves}), 440, 684, 24, ColorText);
  else
    DrawText(FormatWithDot("Endless %d", {M.Wave}), 440, 684, 24, ColorGold);
  const std::string Treats = FormatWithDot("Treats: %d", {M.Coins});
  // Shrinks from 18 down to 12 to stay within 170 units, ending at 610, before the column that
  // starts at 620.
  DrawText(Treats, 440, 656, FitTextSize(Treats, 170, 18, 12), ColorGold);
  const TTopBarLayout L = TopBarLayout();
  DrawText(L.ScoreText, 620, 684, L.ScoreSize, ColorText);
  DrawText("Tin:", L.TinLabelX, 684, 18, ColorText);
  // The same lower limit of 1 as in TopBarLayout, so the number of pips matches the width worked
  // out for them.
  const Integer Max = std::max(M.TinMax(), 1);
  for (Integer I = 0; I < Max; ++I) {
    // Each pip is drawn 3 units smaller than its step, which leaves the gap. With 7 bites left of
    // 10, pips 0 to 6 are filled and 7 to 9 are outlines.
    const Single X = L.PipX + Single(I) * L.Pip;
    if (I < M.Food)
      FillRect(X, 678, L.Pip - 3, L.Pip - 3, ColorGold);
    else
      OutlineRect(X, 678, L.Pip - 3, L.Pip - 3, TVector4(0.5f, 0.4f, 0.2f, 1), 1);
  }
  // Appears above a speed of 1.5. The factor is shown as its gain over 1: 1.25 reads "+25% score".
  if (M.GameSpeed > 1.5f)
    DrawText(FormatWithDot("FAST x%d  +%d%% score",
                           {RoundHalfEven(M.GameSpeed), RoundHalfEven((M.SpeedScoreFactor() - 1) * 100)}),
             620, 656, 18, ColorGreen);
  DrawText("Click tower: upgrade | F speed | P pause | G guide | Esc menu", 840, 656, 14,
           TVector4(0.65f, 0.65f, 0.7f, 1));
}

// Fills the panel around the buttons, then draws the weapon buttons and last the wave button.
void TViewPlay::DrawBottomBar()
{
  auto &M = Model();
  // The weapon buttons' opaque fills paint over most of the bar: it is drawn around them
  // (a unit into each, so that no pixel between a strip and a button is missed), the
  // same pixels.
  const Integer Count = OwnedWeaponCount();
  FillRect(0, 0, 1280, 7, ColorPanel);
  FillRect(0, 65, 1280, 7, ColorPanel);
  Single GapLeft = 0;
  // Runs one step past the weapons, so that the wave button closes the last gap. It relies on the
  // buttons being laid out from left to right.
  for (Integer I = 0; I <= Count; ++I) {
    const TFloatRectangle R = I < Count ? WeaponButtonRect(I) : WaveButtonRect();
    if (R.Left > GapLeft)
      FillRect(GapLeft, 6, R.Left + 1 - GapLeft, 60, ColorPanel);
    // A button from 10 to 110 gets a strip from 0 to 11 before it, and the next strip starts at
    // 109. The max keeps an overlapping button from moving the edge back.
    GapLeft = std::max(GapLeft, R.Left + R.Width - 1);
  }
  if (GapLeft < 1280)
    FillRect(GapLeft, 6, 1280 - GapLeft, 60, ColorPanel);
  for (Integer I = 0; I < Count; ++I) {
    const TFloatRectangle R = WeaponButtonRect(I);
    const TWeaponKind K = OwnedWeaponAt(I);
    const TWeaponInfo &Info = WeaponInfos[K];
    // The same comparison as in HudBarKey, so the colours change exactly when the key does.
    const bool Affordable = M.Coins >= Info.Cost;
    DrawButton(K == M.SelectedWeapon, R, TVector4(0.2f, 0.2f, 0.26f, 1));
    const TVector4 TextColor = Affordable ? ColorText : TVector4(0.6f, 0.55f, 0.55f, 1);
    const TVector4 PriceColor = Affordable ? ColorGold : ColorRed;
    // Three layouts by width: from 230 up the larger name and the tag fit, from 190 the smaller
    // name and the price, and below that just the number and the price.
    if (R.Width >= 190) {
      DrawSprite(WeaponImages[K], R.Left + 34, R.Bottom + 30, 48, 48, 0);
      DrawText(FormatWithDot("%d %s", {I + 1, Info.Name}), R.Left + 66, R.Bottom + 36,
               R.Width >= 230 ? 18 : 15, TextColor);
      DrawText(R.Width >= 230 ? FormatWithDot("%d treats, %s", {Info.Cost, Info.Tag})
                              : FormatWithDot("%d treats", {Info.Cost}),
               R.Left + 66, R.Bottom + 10, 14, PriceColor);
    } else {
      DrawSprite(WeaponImages[K], R.Left + 28, R.Bottom + 30, 42, 42, 0);
      DrawText(FormatWithDot("%d", {I + 1}), R.Left + 56, R.Bottom + 36, 20, TextColor);
      DrawText(FormatWithDot("%d", {Info.Cost}), R.Left + 56, R.Bottom + 10, 16, PriceColor);
    }
  }

  // Start-wave button.
  const char *WaveLabel = "Play again [Space]";
  // Label and colour so far are those for a finished game; building and a running wave replace
  // them below.
  TVector4 WaveFill(0.3f, 0.3f, 0.5f, 1);
  if (M.State == gsBuild) {
    WaveLabel = "Start Wave  [Space]";
    WaveFill = TVector4(0.2f, 0.45f, 0.25f, 1);
  } else if (M.State == gsWave) {
    WaveLabel = "Wave in progress...";
    WaveFill = TVector4(0.25f, 0.25f, 0.3f, 1);
  }
  DrawButton(false, WaveButtonRect(), WaveFill);
  // The label's centre is written out, not taken from WaveButtonRect, so moving that button means
  // changing 1166 too.
  DrawTextCentered(WaveLabel, 1166, 28, 18, ColorText);
}

// Draws the bars first and the tooltip and tower panel after them, so those lie on top. The hint
// and message lines come last.
void TViewPlay::RenderHud()
{
  auto &M = Model();
  // The bars: their pixels change only with what they show.
  RenderHudBars();
  const TVector2 Pointer = PointerOnCanvas();
  const Integer Count = OwnedWeaponCount();
  Integer Hovered = -1;
  for (Integer I = 0; I < Count; ++I)
    if (InRect(WeaponButtonRect(I), Pointer))
      Hovered = I;
  // The environment variable forces a tooltip without a pointer. Its number is held to the owned
  // weapons: with 4 of them, 9 becomes 3, and text that is not a number becomes 0. Without the
  // Count test an empty list would give index -1.
  if (const char *HoverBar = std::getenv("ADML_HOVERBAR"); HoverBar && Count > 0)
    Hovered = std::min(Count - 1, std::max(ParseDecimalInteger(HoverBar).value_or(0), 0));
  // The end-of-level screen covers the field: no tooltip, no weapon panel over it.
  const bool Playing = M.State == gsBuild || M.State == gsWave;
  if (Hovered >= 0 && Playing) {
    const TWeaponInfo &Info = WeaponInfos[OwnedWeaponAt(Hovered)];
    // Follows the button but stays on the canvas: the box is 510 wide, so the furthest left edge
    // of 760 ends at 1270.
    const Single X = std::clamp(WeaponButtonRect(Hovered).Left, 8.0f, 760.0f);
    FillRect(X, 76, 510, 62, TVector4(0.06f, 0.06f, 0.1f, 0.96f));
    OutlineRect(X, 76, 510, 62, ColorGold, 2);
    DrawText(FormatWithDot("%s  -  %d treats", {Info.Name, Info.Cost}), X + 10, 112, 19, ColorGold);
    DrawText(Info.Desc, X + 10, 86, 15, ColorText);
  }

  // The selected weapon's panel.
  if (const TTowerObj *W = M.SelectedTower; W && Playing) {
    const TWeaponInfo &Info = WeaponInfos[W->Kind];
    const TFloatRectangle P = PanelRect();
    // The panel's text is placed downwards from its top edge, the buttons from their own
    // rectangles.
    const Single Top = P.Bottom + P.Height;
    FillRect(P, TVector4(0.08f, 0.08f, 0.12f, 0.95f));
    OutlineRect(P, ColorGold, 2);
    DrawText(FormatWithDot("%s  Lv %d/%d", {Info.Name, W->TowerLevel, 3}), P.Left + 10, Top - 30, 20,
             ColorGold);
    std::string Second;
    const std::string Stats = TowerStats(M, *W, Second);
    // The tree's two lines are placed one by one; the other kinds have one text that wraps at 320
    // units.
    if (W->Kind == wkTree) {
      DrawText(Stats, P.Left + 10, Top - 54, 15, ColorText);
      DrawText(Second, P.Left + 10, Top - 72, 15, ColorText);
    } else
      DrawWrappedText(Stats, P.Left + 10, Top - 54, 320, 15, ColorText);

    const TFloatRectangle T = TargetButtonRect();
    // The last note is the fallback for a kind without targeting that is neither catnip nor trap,
    // so a new kind of that sort needs its own text here.
    if (TGameModel::HasTargeting(W->Kind)) {
      DrawButton(false, T, TVector4(0.18f, 0.22f, 0.34f, 1));
      DrawTextCentered(FormatWithDot("Target: %s  [T]", {TargetModeNames[W->TargetMode]}),
                       T.Left + T.Width / 2, T.Bottom + 9, 16, ColorText);
    } else {
      const char *Note = W->Kind == wkCatnip ? "Hits every mouse in range"
                         : W->Kind == wkTrap ? "Snaps once, on the first mouse that steps on it"
                                             : "Towers inside the aura hit harder and fire faster";
      DrawWrappedText(Note, T.Left, T.Bottom + 19, 320, 15, TVector4(0.75f, 0.85f, 0.75f, 1));
    }

    const TFloatRectangle U = UpgradeButtonRect();
    // The price is asked for below level 3 only; at the top level the button becomes a plain
    // label.
    if (W->TowerLevel < 3) {
      const Integer Price = M.UpgradeCost(*W);
      DrawButton(false, U,
                 M.Coins >= Price ? TVector4(0.2f, 0.45f, 0.25f, 1) : TVector4(0.3f, 0.2f, 0.2f, 1));
      DrawTextCenteredFitted(FormatWithDot("Upgrade %d [U]", {Price}), U.Left + U.Width / 2, U.Bottom + 11,
                             U.Width - 10, 16, ColorText);
    } else {
      DrawButton(false, U, TVector4(0.2f, 0.2f, 0.26f, 1));
      DrawTextCentered("MAX LEVEL", U.Left + U.Width / 2, U.Bottom + 11, 16, ColorGold);
    }

    const TFloatRectangle S = SellButtonRect();
    DrawButton(false, S, TVector4(0.35f, 0.22f, 0.15f, 1));
    // The refund as SellTower pays it (in 64 bits: investments may be large).
    const Int64 Refund = static_cast<Int64>(W->Invested) * 6 / 10;
    // The product comes before the division, which drops the fraction: 59 invested gives 354 / 10
    // = 35, while 59 / 10 * 6 would give 30.
    DrawTextCenteredFitted(FormatWithDot("Sell +%d [X]", {Refund}), S.Left + S.Width / 2, S.Bottom + 11,
                           S.Width - 10, 16, ColorText);
  }

  // Next-wave hint and the message line.
  if (M.State == gsBuild) {
    // An empty title means there is nothing to announce, and the line is left out.
    const std::string Title = M.WaveTitleFor(M.Wave);
    if (!Title.empty())
      DrawTextCentered("Next wave: " + Title, 640, 590, 20, ColorGold);
  }
  // Full strength until one unit of time is left, then fading with it: 2.5 left gives an alpha of
  // 1, 0.4 left gives 0.4.
  if (M.MessageTime > 0 && !M.Message.empty())
    DrawTextCentered(M.Message, 640, 618, 20, TVector4(1, 1, 1, std::min(M.MessageTime, 1.0f)));
}

// Draws what lies over the field, in order: the wave banner, the pause shade that dims it, and the
// end screen. While a game is running it returns before the best scores are looked up.
void TViewPlay::RenderOverlays()
{
  auto &M = Model();
  if (M.WaveBanner > 0 && M.State == gsWave) {
    const Single A = std::min(M.WaveBanner, 1.0f);
    DrawTextCentered(FormatWithDot("Wave %d", {M.Wave}), 640, 340, 54, TVector4(1, 0.95f, 0.7f, A));
    if (!M.WaveTitle.empty())
      DrawTextCentered(M.WaveTitle, 640, 296, 32, TVector4(1, 0.8f, 0.3f, A));
  }
  if (M.Paused) {
    FillRect(0, 0, 1280, 720, TVector4(0, 0, 0, 0.5f));
    DrawTextCentered("Paused", 640, 340, 54, ColorText);
  }
  if (M.State != gsWon && M.State != gsLost)
    return;

  const TBest &B = BestOf(M.Map, M.Difficulty);
  const char *Level = MapInfoOf(M.Map).Name;
  const char *Diff = M.DiffInfo().Name;
  std::string BestLine;
  // Past wave 20 the endless record is shown, otherwise the best campaign wave. NewBestWave only
  // changes the wording; the number comes from the record.
  if (M.Wave > CampaignWaves)
    BestLine =
        FormatWithDot("%s on %s, %s: wave %d",
                      {M.NewBestWave ? "New endless best" : "Best endless wave", Level, Diff, B.BestEndless});
  else
    BestLine =
        FormatWithDot(M.NewBestWave ? "New best wave on %s, %s: %d / %d!" : "Best wave on %s, %s: %d / %d",
                      {Level, Diff, B.BestWave, CampaignWaves});

  FillRect(0, 0, 1280, 720, TVector4(0, 0, 0, 0.6f));
  if (M.State == gsWon) {
    DrawTextCentered("The crumb is safe!", 640, 400, 60, ColorGold);
    DrawTextCentered(
        M.Food == M.TinMax()
            ? std::string("Flawless! Not a single mouse got a nibble.")
            : FormatWithDot("Admiral Fudge is victorious, with %d bites left in the tin.", {M.Food}),
        640, 340, 28, ColorText);
  } else {
    DrawTextCentered("The tin has been eaten!", 640, 400, 60, ColorRed);
    DrawTextCentered(FormatWithDot("Admiral Fudge is very cross. Reached wave %d.", {M.Wave}), 640, 340, 28,
                     ColorText);
  }
  DrawTextCentered(BestLine, 640, 300, 24, ColorGold);
  // The middle %s takes either the new best mark or nothing, so one format serves both cases.
  DrawTextCentered(FormatWithDot("Score: %d%s   (best %d)",
                                 {M.WeightedScore(), M.NewBestScore ? "  - new best!" : "", B.BestScore}),
                   640, 262, 26, ColorText);
  DrawTextCentered(FormatWithDot("+%d Tuna Tokens earned   (%d in the jar - spend them in the Shop)",
                                 {M.TokensWon, SaveData.Tokens}),
                   640, 226, 22, ColorGold);
  if (M.State == gsWon) {
    DrawStars(M.StarsWon, 640, 160, 18);
    if (!M.UnlockText.empty())
      DrawTextCentered(M.UnlockText, 640, 118, 22, ColorGreen);
  }
  DrawTextCentered("Click or press Space to play again  |  Esc for the menu", 640, 76, 20, ColorText);
  // Offered after a win only. Until the levels are beaten, a plain box with the count so far
  // stands in place of the button.
  if (M.State == gsWon) {
    const TFloatRectangle R = EndlessButtonRect();
    if (TGameModel::AllLevelsBeaten()) {
      DrawButton(InRect(R, PointerOnCanvas()), R, TVector4(0.2f, 0.45f, 0.25f, 1));
      DrawTextCentered("Keep going: endless mode  [E]", 640, 31, 22, ColorText);
    } else {
      FillRect(400, 18, 480, 44, TVector4(0.08f, 0.08f, 0.12f, 0.95f));
      DrawTextCentered(FormatWithDot("Beat all %d levels to unlock endless mode  (%d done)",
                                     {LevelCount, TGameModel::LevelsBeaten()}),
                       640, 33, 18, TVector4(0.75f, 0.75f, 0.8f, 1));
    }
  }
}

// Splits the notice at " kept as ", which is 9 characters long: the sentence keeps the first 8 and
// drops the last space. "Save kept as /a/b.txt" gives "Save kept as", the file "b.txt" and the
// folder "in /a/". Without those words the whole notice is the sentence, and file and folder are
// empty.
void TViewPlay::RenderSaveNotice(const std::string &Notice)
{
  // Left of the menu: the sentence wrapped, then the copy's file name and, smaller,
  // its folder, cut at its front when even the smallest size is too wide.
  const TFloatRectangle R = FloatRectangle(24, 206, 400, 124);
  // Leaves a margin of 14 on both sides.
  const Single Width = R.Width - 28;
  FillRect(R, TVector4(0.3f, 0.09f, 0.08f, 0.95f));
  OutlineRect(R, ColorGold, 2);
  const size_t Split = Notice.find(" kept as ");
  const std::string Sentence = Split == std::string::npos ? Notice : Notice.substr(0, Split + 8);
  const std::string Copy = Split == std::string::npos ? std::string() : Notice.substr(Split + 9);
  const size_t Slash = Copy.rfind('/');
  const std::string File = Slash == std::string::npos ? Copy : Copy.substr(Slash + 1);
  std::string Folder = Slash == std::string::npos ? std::string() : "in " + Copy.substr(0, Slash + 1);
  Single Y = DrawWrappedText(Sentence, R.Left + 14, R.Bottom + R.Height - 32, Width, 19, ColorText);
  DrawTextFitted(File, R.Left + 14, Y - 2, Width, 19, ColorGold);
  const Single Size = FitTextSize(Folder, Width, 15, 12);
  if (CanvasTextWidth(Folder, Size) > Width) {
    // Measured with the "in ..." that goes in front afterwards, so the finished line is what has
    // to fit. The size test stops the cutting when hardly anything is left.
    while (Folder.size() > 4 && CanvasTextWidth("in ..." + Folder, Size) > Width) {
      Folder.erase(0, 1);
      // Drops the rest of a UTF-8 character, whose following bytes look like 10xxxxxx. Cutting the
      // first byte of a two-byte letter takes the second along, so the text never starts in the
      // middle of a character.
      while (!Folder.empty() && (static_cast<unsigned char>(Folder.front()) & 0xC0) == 0x80)
        Folder.erase(0, 1);
    }
    Folder = "in ..." + Folder;
  }
  DrawText(Folder, R.Left + 14, Y - 26, Size, TVector4(0.8f, 0.78f, 0.72f, 1));
}

// Draws the title, pause and options menus, which share the item list and differ in what stands
// above it. It also moves MenuCursor to the item under a moving pointer.
void TViewPlay::RenderMenuScreen()
{
  auto &M = Model();
  auto &S = Screens();
  FillRect(0, 0, 1280, 720, TVector4(0.04f, 0.04f, 0.08f, 0.9f));
  if (S.Menu == mmTitle) {
    DrawCatWithHat(SaveData.Avatar, SaveData.Costume, 640, 545, 130, 0);
    DrawTextCentered("Admiral Fudge's Crumb Bastion", 640, 650, 50, ColorGold);
    DrawTextCentered("Guard the square tin of Zibbly from the mice!", 640, 452, 22, ColorText);
    DrawText(FormatWithDot("Game slot %d", {SaveData.ActiveSlot + 1}), 24, 690, 20,
             TVector4(0.8f, 0.85f, 0.9f, 1));
    // Right-aligned, kept clear of the title in the middle.
    const std::string Tokens = FormatWithDot("Tuna Tokens: %d", {SaveData.Tokens});
    // Fitted into 210 units ending at 1256, so the text starts no further left than 1046 unless it
    // is too wide even at size 14.
    const Single TokensSize = FitTextSize(Tokens, 210, 22, 14);
    DrawText(Tokens, 1256 - CanvasTextWidth(Tokens, TokensSize), 690, TokensSize, ColorGold);
    const TBest &B = BestOf(M.Map, M.Difficulty);
    if (B.BestWave <= 0)
      DrawTextCentered("No best wave here yet - go set one!", 640, 420, 20, ColorText);
    else {
      // Stays empty until there is a win or an endless record, so the line shows just the parts
      // that exist.
      std::string Extra;
      if (B.Wins > 0)
        Extra = FormatWithDot("     Best tin: %d / %d", {B.BestTin, M.TinMax()});
      if (B.BestEndless > 0)
        Extra += FormatWithDot("     Endless: %d", {B.BestEndless});
      DrawTextCentered(
          FormatWithDot("%s, %s best: %d / %d     Wins: %d%s",
                        {MapInfoOf(M.Map).Name, M.DiffInfo().Name, B.BestWave, CampaignWaves, B.Wins, Extra}),
          640, 420, 20, ColorGold);
    }
    if (const std::string &Notice = Session().SaveNotice; !Notice.empty())
      RenderSaveNotice(Notice);
  } else
    DrawTextCentered(S.Menu == mmPause ? "Paused" : "Options", 640, 610, 54, ColorText);

  const TVector2 Pointer = PointerOnCanvas();
  // Only a moving pointer takes the cursor. Without this test a resting one would pull it back
  // each time the menu is drawn, and the arrow keys could not leave that item.
  if (PointerMoved())
    for (Integer I = 0; I < Integer(S.MenuItems.size()); ++I)
      if (InRect(MenuItemRect(I), Pointer))
        S.MenuCursor = I;
  // Comes after the pointer loop, so a newly hovered item is already highlighted in the same
  // frame.
  for (Integer I = 0; I < Integer(S.MenuItems.size()); ++I) {
    const TFloatRectangle R = MenuItemRect(I);
    DrawButton(I == S.MenuCursor, R,
               I == S.MenuCursor ? TVector4(0.28f, 0.5f, 0.3f, 1) : TVector4(0.18f, 0.18f, 0.24f, 1));
    DrawTextCenteredFitted(S.MenuItemLabel(S.MenuItems[I]), R.Left + R.Width / 2, R.Bottom + R.Height / 2 - 7,
                           R.Width - 20, S.Menu == mmTitle ? 19 : 20, ColorText);
  }
  if (S.Menu == mmTitle)
    DrawTextCentered("Click, or Up/Down + Enter  |  Left/Right changes difficulty", 640, 24, 16,
                     TVector4(0.65f, 0.65f, 0.7f, 1));
  // On the pause screen the shaded weapon bar fills the bottom: the version goes
  // below the top bar instead, where only the dimmed floor lies.
  const std::string Version = "Version " + ApplicationProperties().Version();
  // Right-aligned to 1264; the width has to be measured at the same size, 18, that is used for
  // drawing.
  DrawText(Version, 1264 - CanvasTextWidth(Version, 18), S.Menu == mmPause ? 624 : 22, 18,
           TVector4(0.8f, 0.8f, 0.85f, 1));
}

} // namespace zelmar::game
