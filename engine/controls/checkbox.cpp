/*
 * Builds a checkbox out of child controls and implements a timer driven by Update. The checkbox
 * holds a square with three stacked images and a label; its setters store a value and pass it on
 * to those children, and switching images on and off shows the state. Press only arms the control,
 * while Release flips it and calls Changed. The timer counts down the seconds handed to Update and
 * either fires once per late update or makes up for each missed interval.
 */
#include "engine/controls/checkbox.h"

#include <algorithm>

#include "engine/controls/controls_common.h"
#include "engine/controls/image_control.h"
#include "engine/controls/label.h"
#include "engine/controls/theme.h"
#include "engine/fonts/abstract_font.h"
#include "engine/gl/image_persistent.h"
#include "engine/images/images.h"

namespace zelmar {

namespace {

// Creates one layer of the square. It fills the holder, so the layers overlap fully and visibility
// alone decides which of them are seen.
TZelmarImageControl *MakeSquareImage(TZelmarCheckbox *Owner, TZelmarUserInterface *Holder, TThemeImage Kind,
                                     const TVector4 &Color, bool Exists)
{
  auto *Result = new TZelmarImageControl(Owner);
  Result->MarkTransient();
  // The theme may have no image for this kind; the control is then still created, so the setters
  // can use the pointer without a null test.
  if (TZelmarImage *Image = Theme().Images(Kind))
    Result->Content()->SetImage(TOwnedOrBorrowed<TEncodedImage>(*Image));
  Result->SetStretch(true);
  Result->SetFullSize(true);
  Result->SetColor(Color);
  Result->SetExists(Exists);
  Holder->InsertFront(Result);
  return Result;
}

} // namespace

// TZelmarCheckbox --------------------------------------------------------------------

TZelmarCheckbox::TZelmarCheckbox(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  FTextColorPersistent = MakeColorPersistent(
      this, "TextColorPersistent",
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarCheckbox::GetTextColorValue>(this),
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarCheckbox::SetTextColorValue>(this), FTextColor);
  FCheckboxColorPersistent = MakeColorPersistent(
      this, "CheckboxColorPersistent",
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarCheckbox::GetCheckboxColorValue>(this),
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarCheckbox::SetCheckboxColorValue>(this),
      FCheckboxColor);

  // The square and its layers must exist before AnchorLabel runs at the end, since the label is
  // placed by the width of the square.
  FSquare = new TZelmarUserInterface(this);
  FSquare->MarkTransient();
  FSquare->SetWidth(FCheckboxSize);
  FSquare->SetHeight(FCheckboxSize);
  FSquare->AnchorHorizontal(hpLeft, 0);
  FSquare->AnchorVertical(vpMiddle, 0);
  InsertFront(FSquare);
  // Inserted first, the pressed background lies behind the empty and checked images. The starting
  // flags show the empty square, which matches an unchecked box.
  FImagePressed = MakeSquareImage(this, FSquare, tiSquarePressedBackground, FCheckboxColor, false);
  FImageEmpty = MakeSquareImage(this, FSquare, tiSquareEmpty, FCheckboxColor, true);
  FImageChecked = MakeSquareImage(this, FSquare, tiSquareChecked, FCheckboxColor, false);

  FLabel = new TZelmarLabel(this);
  FLabel->MarkTransient();
  FLabel->SetColor(FTextColor);
  InsertFront(FLabel);
  AnchorLabel();
}

void TZelmarCheckbox::PublishProperties(TPropertyBuilder<TZelmarCheckbox> &P)
{
  using T = TZelmarCheckbox;
  P.Property("Checked", &T::Checked, &T::SetChecked).Default(false);
  P.Property("Caption", &T::Caption, &T::SetCaption);
  P.Property("OnChange", [](T &S) { return S.OnChange; });
  P.Property("CaptionMargin", &T::CaptionMargin, &T::SetCaptionMargin).Default(10.0f);
  P.Property("TextColorPersistent", &T::TextColorPersistent);
  P.Property("CheckboxColorPersistent", &T::CheckboxColorPersistent);
  P.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property("FontSize", &T::FontSize, &T::SetFontSize).Default(0.0f);
  P.Property("CheckboxSize", &T::CheckboxSize, &T::SetCheckboxSize).Default(24.0f);
  P.Property(
       "CaptionTranslate", [](T &S) { return S.CaptionTranslate; },
       [](T &S, bool V) { S.CaptionTranslate = V; })
      .Default(true);
  P.Property("CustomFont", &T::CustomFont, &T::SetCustomFont);
  P.Property("Tooltip", &T::Tooltip, &T::SetTooltip);
}

// Places the label after the square: a size of 24 and a margin of 10 put it at 34. It has to run
// again whenever either number changes.
void TZelmarCheckbox::AnchorLabel()
{
  FLabel->AnchorHorizontal(hpLeft, FSquare->EffectiveWidth() + FCaptionMargin);
  FLabel->AnchorVertical(vpMiddle, 0);
}

// Keeps exactly one of the empty and checked images visible. It does not call Changed, so OnChange
// reports user actions and not assignments from code.
void TZelmarCheckbox::SetChecked(bool Value)
{
  if (FChecked != Value) {
    FChecked = Value;
    FImageEmpty->SetExists(!FChecked);
    FImageChecked->SetExists(FChecked);
  }
}

void TZelmarCheckbox::SetCaption(const std::string &Value)
{
  if (FCaption != Value) {
    FCaption = Value;
    FLabel->SetCaption(Value);
  }
}

void TZelmarCheckbox::SetCaptionMargin(Single Value)
{
  if (FCaptionMargin != Value) {
    FCaptionMargin = Value;
    AnchorLabel();
  }
}

void TZelmarCheckbox::SetTextColor(const TVector4 &Value)
{
  if (!SameValue(FTextColor, Value)) {
    FTextColor = Value;
    FLabel->SetColor(Value);
  }
}

void TZelmarCheckbox::SetCheckboxColor(const TVector4 &Value)
{
  if (!SameValue(FCheckboxColor, Value)) {
    FCheckboxColor = Value;
    // The hidden images are coloured too, so the colour is already right when one of them is
    // switched on.
    for (TZelmarImageControl *Image : {FImagePressed, FImageEmpty, FImageChecked})
      Image->SetColor(Value);
  }
}

void TZelmarCheckbox::SetAutoSize(bool Value)
{
  if (FAutoSize != Value) {
    FAutoSize = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarCheckbox::SetFontSize(Single Value)
{
  if (FFontSize != Value) {
    FFontSize = Value;
    FLabel->SetFontSize(Value);
  }
}

// Resizes the square first, because AnchorLabel reads its new width.
void TZelmarCheckbox::SetCheckboxSize(Single Value)
{
  if (FCheckboxSize != Value) {
    FCheckboxSize = Value;
    FSquare->SetWidth(Value);
    FSquare->SetHeight(Value);
    AnchorLabel();
  }
}

// The font is kept only in the label, so there is no second copy to hold in step. The tooltip
// works the same way.
TZelmarAbstractFont *TZelmarCheckbox::CustomFont() const
{
  return FLabel->CustomFont();
}

void TZelmarCheckbox::SetCustomFont(TZelmarAbstractFont *Value)
{
  FLabel->SetCustomFont(Value);
}

const std::string &TZelmarCheckbox::Tooltip() const
{
  return FLabel->Tooltip();
}

void TZelmarCheckbox::SetTooltip(const std::string &Value)
{
  FLabel->SetTooltip(Value);
}

void TZelmarCheckbox::Changed()
{
  if (OnChange)
    OnChange(this);
}

// Press and Release share this test, so the same inputs that arm the checkbox can also complete
// the toggle.
bool TZelmarCheckbox::IsToggleEvent(const TInputPressRelease &Event)
{
  return Event.IsMouseButton(buttonLeft) || Event.IsKey(keySpace) || Event.IsKey(keyEnter);
}

bool TZelmarCheckbox::Press(const TInputPressRelease &Event)
{
  if (TZelmarUserInterface::Press(Event))
    return true;
  if (!IsToggleEvent(Event))
    return false;
  // Only arms the checkbox and shows the pressed background; FChecked stays as it is until
  // Release.
  FPressed = true;
  FImagePressed->SetExists(true);
  return true;
}

bool TZelmarCheckbox::Release(const TInputPressRelease &Event)
{
  if (TZelmarUserInterface::Release(Event))
    return true;
  if (!FPressed || !IsToggleEvent(Event))
    return false;
  // The pressed look ends even when the release lands elsewhere, in which case the value does not
  // change and OnChange is not called.
  FPressed = false;
  FImagePressed->SetExists(false);
  if (ReceivesEventsAt(Event.Position)) {
    // The new value is set before Changed, so a handler reads the updated state from Checked.
    SetChecked(!FChecked);
    Changed();
  }
  return true;
}

void TZelmarCheckbox::ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight)
{
  TZelmarUserInterface::ComputePreferredSize(PreferredWidth, PreferredHeight);
  if (FAutoSize) {
    const Single U = UIScale();
    // The effective sizes are unscaled, hence the factor at the end. A square of 24, a margin of
    // 10 and a label of 100 by 20 at scale 2 give (24 + 10 + 100) * 2 = 268 by max(20, 24) * 2 =
    // 48.
    PreferredWidth = (FSquare->EffectiveWidth() + FCaptionMargin + FLabel->EffectiveWidth()) * U;
    PreferredHeight = std::max(FLabel->EffectiveHeight(), FSquare->EffectiveHeight()) * U;
  }
}

// Auto-sizing has a single switch here, so it blocks both directions at once.
void TZelmarCheckbox::DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason)
{
  TZelmarUserInterface::DesignTimeResizeAllowed(ResizeWidth, ResizeHeight, Reason);
  if (FAutoSize) {
    ResizeWidth = false;
    ResizeHeight = false;
    Reason +=
        (Reason.empty() ? "" : "\n") + std::string("Turn off \"TZelmarCheckbox.AutoSize\" to change size.");
  }
}

TPropertySections TZelmarCheckbox::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Caption" || PropertyName == "Checked" || PropertyName == "CustomFont" ||
      PropertyName == "FontSize" || PropertyName == "CheckboxColorPersistent" ||
      PropertyName == "TextColorPersistent")
    return {psBasic};
  if (PropertyName == "AutoSize")
    return {psLayout};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

// Works on a copy and goes through SetCaption, so the label receives the translated text as well.
// An empty caption is not offered for translation.
void TZelmarCheckbox::TranslateProperties(const TTranslatePropertyEvent &TranslatePropertyEvent)
{
  if (CaptionTranslate && !FCaption.empty()) {
    std::string S = FCaption;
    TranslatePropertyEvent(this, "Caption", S);
    SetCaption(S);
  }
}

// TZelmarTimer ------------------------------------------------------------------------

void TZelmarTimer::PublishProperties(TPropertyBuilder<TZelmarTimer> &P)
{
  using T = TZelmarTimer;
  P.Property(
       "CounteractDelays", [](T &S) { return S.CounteractDelays; },
       [](T &S, bool V) { S.CounteractDelays = V; })
      .Default(false);
  P.Property("IntervalSeconds", &T::IntervalSeconds, &T::SetIntervalSeconds).Default(0.0);
  P.Property("OnTimer", [](T &S) { return S.OnTimer; });
}

// A new interval restarts the countdown in full, while setting the same value again leaves the
// running countdown alone.
void TZelmarTimer::SetIntervalSeconds(Double Value)
{
  if (FIntervalSeconds != Value) {
    FIntervalSeconds = Value;
    FTimeRemaining = Value;
  }
}

void TZelmarTimer::TimerFired()
{
  if (OnTimer)
    OnTimer(this);
}

// Fires when the remaining time drops below zero; reaching exactly zero waits for the next update.
void TZelmarTimer::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterface::Update(SecondsPassed, HandleInput);
  // An interval of 0 means firing on each update, with no countdown involved.
  if (FIntervalSeconds == 0) {
    TimerFired();
    return;
  }
  FTimeRemaining -= SecondsPassed;
  if (CounteractDelays) {
    // A negative interval would never catch up.
    if (FIntervalSeconds < 0)
      return;
    // Fires once for each interval missed. With an interval of 1, 0.25 remaining and 2.5 seconds
    // passed, the time goes from -2.25 to -1.25, -0.25 and 0.75, which makes three calls. Without
    // CounteractDelays the same update fires once and restarts at 1, dropping the excess.
    while (FTimeRemaining < 0) {
      const Double Next = FTimeRemaining + FIntervalSeconds;
      // An interval too small to move the remaining time would loop forever.
      if (Next == FTimeRemaining) {
        FTimeRemaining = FIntervalSeconds;
        TimerFired();
        break;
      }
      // Stored before the call, so if a handler changes the interval, the countdown it restarts is
      // not overwritten afterwards.
      FTimeRemaining = Next;
      TimerFired();
    }
  } else if (FTimeRemaining < 0) {
    FTimeRemaining = FIntervalSeconds;
    TimerFired();
  }
}

TPropertySections TZelmarTimer::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "IntervalSeconds" || PropertyName == "CounteractDelays")
    return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

} // namespace zelmar
