/*
 * Runs the play view's lifecycle and works out its screen geometry, on a canvas of 1280 x 720
 * units. Start, Update and Stop pass control on to the session, with the images loaded before it
 * starts and freed after it stops. Window points become canvas points through a scale and offsets
 * recomputed from the stored container size. The button rectangles are derived afresh at each call
 * from the owned-weapon bits in SaveData or from the model's selected tower, so no layout is
 * cached.
 */
#include "game/view_play.h"

#include <algorithm>
#include <bit>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/game_switches.h"
#include "game/save_store.h"

namespace zelmar::game {

// A count raised without a new name leaves a null pointer at the end, as std::array zero-fills the
// rest.
const std::array<const char *, WeaponKindCount> WeaponImageNames = {
    "tower_yarn.png", "tower_laser.png",  "tower_catnip.png", "tower_tuna.png",
    "tower_trap.png", "tower_squirt.png", "tower_zapper.png", "tower_tree.png",
};
const std::array<const char *, MouseKindCount> MouseImageNames = {
    "mouse.png",       "mouse_fast.png", "mouse_big.png",  "mouse_king.png",    "mouse_armor.png",
    "mouse_medic.png", "mouse_mama.png", "mouse_baby.png", "mouse_captain.png", "mouse_queen.png",
};
const std::array<const char *, 4> PerkImageNames = {"perk_pouch.png", "perk_tin.png", "perk_claws.png",
                                                    "perk_bargain.png"};

std::string CatImageName(Integer N)
{
  return FormatWithDot("avatar_%d.png", {N});
}

std::string CostumeImageName(Integer N)
{
  return FormatWithDot("costume_%d.png", {N});
}

TViewPlay::TViewPlay(TComponent *AOwner) : TZelmarView(AOwner) {}

TViewPlay::~TViewPlay()
{
  // Also runs after Stop has freed the images, so FreeImages must bear a repeated call.
  FreeImages();
}

// Lifecycle ----------------------------------------------------------------------

void TViewPlay::Start()
{
  LoadImages();
  FSession.Start();
}

void TViewPlay::Stop()
{
  FSession.Stop();
  FreeImages();
}

void TViewPlay::Update(Single SecondsPassed, bool &HandleInput)
{
  (void)HandleInput;
  // The update after the first render comes once that frame is on screen.
  if (FramesRendered == 1 && FirstFrameSwitch()) {
    // Moves the counter past 1, so this branch cannot log and request termination again at the
    // next update.
    ++FramesRendered;
    WriteLogFormat("Startup", "First frame drawn %.3f s after the program started",
                   {SecondsSinceProcessStart()});
    FSession.RequestTerminate();
  }
  // Capped at 0.1 s a frame, so one long stall cannot use up the message's time.
  if (MissingImagesTime > 0)
    MissingImagesTime -= std::min(SecondsPassed, 0.1f);
  FSession.Update(SecondsPassed);
}

// Canvas and screen geometry ---------------------------------------------------------

void TViewPlay::SetContainerSize(Single Width, Single Height)
{
  FContainerWidth = Width;
  FContainerHeight = Height;
}

void TViewPlay::UpdateViewFit()
{
  ViewScale = std::min(FContainerWidth / 1280, FContainerHeight / 720);
  // Also catches NaN; a container still 0 x 0 gets scale 1, which keeps ScreenToGame from dividing
  // by zero.
  if (!(ViewScale > 0))
    ViewScale = 1;
  ViewOffsetX = (FContainerWidth - 1280 * ViewScale) / 2;
  ViewOffsetY = (FContainerHeight - 720 * ViewScale) / 2;
}

TVector2 TViewPlay::ScreenToGame(const TVector2 &Point)
{
  UpdateViewFit();
  return TVector2((Point.X - ViewOffsetX) / ViewScale, (Point.Y - ViewOffsetY) / ViewScale);
}

bool TViewPlay::InRect(const TFloatRectangle &Rect, const TVector2 &Point)
{
  return Rect.Left <= Point.X && Point.X <= Rect.Left + Rect.Width && Rect.Bottom <= Point.Y &&
         Point.Y <= Rect.Bottom + Rect.Height;
}

Integer TViewPlay::OwnedWeaponCount()
{
  return std::popcount(SaveData.OwnedWeapons & 0xFFu);
}

// N counts set bits from the lowest: with OwnedWeapons 13 (bits 0, 2, 3), N = 1 gives kind 2. N
// past the last owned kind gives wkYarn.
TWeaponKind TViewPlay::OwnedWeaponAt(Integer N)
{
  Integer Found = 0;
  for (Integer K = 0; K < WeaponKindCount; ++K)
    if ((SaveData.OwnedWeapons >> K) & 1u) {
      if (Found == N)
        return static_cast<TWeaponKind>(K);
      ++Found;
    }
  return wkYarn;
}

TFloatRectangle TViewPlay::WeaponButtonRect(Integer I)
{
  // Eight weapons give W = 130, the last button ending at 1046, left of the wave button at 1066.
  const Single W = 1040.0f / static_cast<Single>(std::max(OwnedWeaponCount(), 4));
  return FloatRectangle(static_cast<Single>(I) * W + 14, 6, W - 8, 60);
}

TFloatRectangle TViewPlay::WaveButtonRect()
{
  return FloatRectangle(1066, 6, 200, 60);
}

TFloatRectangle TViewPlay::PanelRect() const
{
  const TTowerObj *T = Model().SelectedTower;
  const Single X = T ? T->X : 0;
  const Single Y = T ? T->Y : 0;
  Single Left = X + 44;
  // A tower beyond X = 892 gets its panel on the left.
  if (Left + 340 > 1276)
    Left = X - 384;
  const Single Bottom = std::clamp(Y - 85, 76.0f, 474.0f);
  return FloatRectangle(Left, Bottom, 340, 170);
}

TFloatRectangle TViewPlay::TargetButtonRect() const
{
  const TFloatRectangle P = PanelRect();
  return FloatRectangle(P.Left + 10, P.Bottom + 54, 320, 32);
}

TFloatRectangle TViewPlay::UpgradeButtonRect() const
{
  const TFloatRectangle P = PanelRect();
  return FloatRectangle(P.Left + 10, P.Bottom + 10, 150, 36);
}

TFloatRectangle TViewPlay::SellButtonRect() const
{
  const TFloatRectangle P = PanelRect();
  return FloatRectangle(P.Left + 180, P.Bottom + 10, 150, 36);
}

} // namespace zelmar::game
