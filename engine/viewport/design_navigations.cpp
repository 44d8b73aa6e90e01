/*
 * Sets up three navigations for looking around a design by replacing bindings and settings of
 * their base classes. In the walking one, Press and Release switch mouse look and the speed
 * shortcuts on and off together, while Press and Update stamp the time of the last speed change.
 * Update then derives the visibility and alpha of the speed indicator from the age of that stamp,
 * so no other fading state is kept.
 */
#include "engine/viewport/design_navigations.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/controls/label.h"
#include "engine/controls/panels.h"
#include "engine/controls/ui_font.h"
#include "engine/ui/container.h"
#include "engine/ui/pointer_lock.h"

namespace zelmar {

namespace {

constexpr Single RectangleAlpha = 0.25f, LabelAlpha = 1;

} // namespace

Single SpeedIndicatorAlpha(Single BaseAlpha, double Seconds)
{
  // Both branches meet at 0.25 s, where (1 - 0.25) / 0.75 is 1. At 0.625 s the factor is 0.5, so a
  // base of 0.25 becomes 0.125; max keeps it from going negative after 1 s.
  if (Seconds < 0.25)
    return BaseAlpha;
  return BaseAlpha * Single(std::max(0.0, (1 - Seconds) / 0.75));
}

// TZelmarWalkNavigationDesign -----------------------------------------------------------

TZelmarWalkNavigationDesign::TZelmarWalkNavigationDesign(TComponent *AOwner) : TZelmarWalkNavigation(AOwner)
{
  SetInput({niNormal, ni3dMouse});
  Gravity = false;
  MoveSpeed = 10;
  MinAngleFromGravityUp = 0;
  SetCheckCollisions(false);
  SetZoomEnabled(true);
  Input_Jump.AssignDefault(keyE);
  Input_Crouch.AssignDefault(keyQ);

  FSpeedRectangle = new TZelmarRectangleControl(this);
  FSpeedRectangle->SetColor(TVector4(0, 0, 0, RectangleAlpha));
  FSpeedRectangle->SetAutoSizeToChildren(true);
  FSpeedRectangle->AnchorHorizontal(hpMiddle, hpMiddle, 0);
  FSpeedRectangle->AnchorVertical(vpMiddle, vpMiddle, 0);
  FSpeedRectangle->MarkTransient();
  // Hidden until Update sees a first speed change.
  FSpeedRectangle->SetExists(false);
  InsertFront(FSpeedRectangle);
  FSpeedLabel = new TZelmarLabel(this);
  FSpeedLabel->SetColor(TVector4(1, 1, 1, LabelAlpha));
  FSpeedLabel->AnchorHorizontal(hpMiddle, hpMiddle, 0);
  FSpeedLabel->AnchorVertical(vpMiddle, vpMiddle, 0);
  FSpeedLabel->SetFontSize(50);
  FSpeedLabel->SetPadding(20);
  FSpeedRectangle->InsertFront(FSpeedLabel);
  UseFallbackThemeAndFont(FSpeedRectangle);
  RememberInputsDesignDefaults();
}

bool TZelmarWalkNavigationDesign::Press(const TInputPressRelease &Event)
{
  // Stamped before the inherited Press, which may handle the event and end this method.
  if (Input_MoveSpeedInc.IsEvent(Event) || Input_MoveSpeedDec.IsEvent(Event))
    FLastSpeedChange = TimerNow();
  if (TZelmarWalkNavigation::Press(Event))
    return true;
  if (Event.IsMouseButton(buttonRight) && Container() != nullptr &&
      Container()->PointerLock().Control() == nullptr) {
    SetMouseLook(true);
    SetZoomEnabled(false);
    // The wheel drives the speed only while the button is held, which is why zoom is off
    // meanwhile. The false argument leaves buttonLeft unused.
    Input_MoveSpeedInc.AssignDefault(keyNumpadPlus, keyNone, "+", false, buttonLeft, mwUp);
    Input_MoveSpeedDec.AssignDefault(keyNumpadMinus, keyNone, "-", false, buttonLeft, mwDown);
    return true;
  }
  return false;
}

bool TZelmarWalkNavigationDesign::Release(const TInputPressRelease &Event)
{
  if (TZelmarNavigation::Release(Event))
    return true;
  if (Event.IsMouseButton(buttonRight)) {
    SetMouseLook(false);
    SetZoomEnabled(true);
    // Clears the active bindings only; the next right press assigns them again.
    Input_MoveSpeedInc.MakeClear(false);
    Input_MoveSpeedDec.MakeClear(false);
    return true;
  }
  return false;
}

void TZelmarWalkNavigationDesign::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarWalkNavigation::Update(SecondsPassed, HandleInput);
  // A held key renews the stamp on every update, so the countdown starts on release. A wheel turn
  // has no held state and is stamped in Press.
  if (Container() != nullptr &&
      (Input_MoveSpeedInc.IsPressed(*Container()) || Input_MoveSpeedDec.IsPressed(*Container())))
    FLastSpeedChange = TimerNow();
  if (!FLastSpeedChange.IsSet())
    return;
  const double E = FLastSpeedChange.SecondsPassed();
  FSpeedRectangle->SetExists(E < 1);
  if (!FSpeedRectangle->Exists())
    return;
  FSpeedLabel->SetCaption(Format("Speed %f", {MoveSpeed}));
  FSpeedRectangle->SetColor(TVector4(0, 0, 0, SpeedIndicatorAlpha(RectangleAlpha, E)));
  FSpeedLabel->SetColor(TVector4(1, 1, 1, SpeedIndicatorAlpha(LabelAlpha, E)));
}

// TZelmarExamineNavigationDesign ---------------------------------------------------------

TZelmarExamineNavigationDesign::TZelmarExamineNavigationDesign(TComponent *AOwner)
    : TZelmarExamineNavigation(AOwner)
{
  SetRotationAccelerate(false);
  SetCheckCollisions(false);
  // The right button rotates, with Shift it moves; no drag zooms.
  Input_Rotate.SetMouse1(TInputMouseBinding{true, buttonRight, {mkCtrl, mkShift}, {}});
  Input_Rotate.SetMouseButton2Use(false);
  // Only Ctrl and Shift are compared: Shift+right moves, plain right rotates, Ctrl+right does
  // neither, and Alt makes no difference.
  Input_Move.SetMouse1(TInputMouseBinding{true, buttonRight, {mkCtrl, mkShift}, {mkShift}});
  Input_Move.SetMouseButton2Use(false);
  Input_Zoom.MakeClear(false);
  RememberInputsDesignDefaults();
}

// TZelmar2DNavigationDesign ---------------------------------------------------------------

TZelmar2DNavigationDesign::TZelmar2DNavigationDesign(TComponent *AOwner) : TZelmar2DNavigation(AOwner)
{
  Input_Move.SetMouse1(TInputMouseBinding{true, buttonRight, {mkCtrl, mkShift}, {}});
  Input_Move.SetMouseButton2Use(false);
  Input_Zoom.MakeClear(false);
  RememberInputsDesignDefaults();
}

} // namespace zelmar
