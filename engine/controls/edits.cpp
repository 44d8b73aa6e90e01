/*
 * Implements a one-line text edit and two number edits built on it. Typing, deleting and pasting
 * go through Press, which changes the text with SetText and then reports it with DoChange; editing
 * happens at the end of the text, as there is no movable caret. Update advances the clock that
 * makes the caret blink, and Render draws frame, background, text and caret. The number edits keep
 * no number of their own: Value parses the text on each call, SetValue writes it, and a focus call
 * rewrites the text in its parsed and limited form.
 */
#include "engine/controls/edits.h"

#include <charconv>
#include <cmath>

#include "engine/base/application_properties.h"
#include "engine/base/numeric_utils.h"
#include "engine/base/text_utils.h"
#include "engine/controls/clipboard.h"
#include "engine/controls/controls_common.h"
#include "engine/controls/theme.h"
#include "engine/fonts/abstract_font.h"
#include "engine/fonts/unicode.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/ui/container.h"

namespace zelmar {

namespace {

TZelmarColorPersistent *MakeEditColor(TZelmarEdit *Edit, const char *Name,
                                      TZelmarColorPersistent::TGetEvent Get,
                                      TZelmarColorPersistent::TSetEvent Set, const TVector4 &Default)
{
  return MakeColorPersistent(Edit, Name, Get, Set, Default);
}

} // namespace

// TZelmarEdit -------------------------------------------------------------------------

TZelmarEdit::TZelmarEdit(TComponent *AOwner) : TZelmarUserInterfaceFont(AOwner)
{
  using C = TZelmarColorPersistent;
  // The four colour objects work on the edit's own fields through callbacks. Each gets the field's
  // starting value as its default, so the two cannot differ.
  FBackgroundColorPersistent = MakeEditColor(
      this, "BackgroundColorPersistent", C::TGetEvent::Method<&TZelmarEdit::GetBackgroundColorValue>(this),
      C::TSetEvent::Method<&TZelmarEdit::SetBackgroundColorValue>(this), FBackgroundColor);
  FFocusedColorPersistent = MakeEditColor(
      this, "FocusedColorPersistent", C::TGetEvent::Method<&TZelmarEdit::GetFocusedColorValue>(this),
      C::TSetEvent::Method<&TZelmarEdit::SetFocusedColorValue>(this), FFocusedColor);
  FUnfocusedColorPersistent = MakeEditColor(
      this, "UnfocusedColorPersistent", C::TGetEvent::Method<&TZelmarEdit::GetUnfocusedColorValue>(this),
      C::TSetEvent::Method<&TZelmarEdit::SetUnfocusedColorValue>(this), FUnfocusedColor);
  FPlaceholderColorPersistent = MakeEditColor(
      this, "PlaceholderColorPersistent", C::TGetEvent::Method<&TZelmarEdit::GetPlaceholderColorValue>(this),
      C::TSetEvent::Method<&TZelmarEdit::SetPlaceholderColorValue>(this), FPlaceholderColor);
  FScissor = std::make_unique<TScissor>();
}

TZelmarEdit::~TZelmarEdit() = default;

void TZelmarEdit::PublishProperties(TPropertyBuilder<TZelmarEdit> &P)
{
  using T = TZelmarEdit;
  P.Property("Text", &T::Text, &T::SetText);
  P.Property("PaddingHorizontal", &T::PaddingHorizontal, &T::SetPaddingHorizontal).Default(0.0f);
  P.Property("PaddingVertical", &T::PaddingVertical, &T::SetPaddingVertical).Default(0.0f);
  P.Property("Padding", &T::Padding, &T::SetPadding).Default(4.0f);
  P.Property("BackgroundColorPersistent", &T::BackgroundColorPersistent);
  P.Property("FocusedColorPersistent", &T::FocusedColorPersistent);
  P.Property("UnfocusedColorPersistent", &T::UnfocusedColorPersistent);
  P.Property("PlaceholderColorPersistent", &T::PlaceholderColorPersistent);
  P.Property("Frame", &T::Frame, &T::SetFrame).Default(true);
  P.Property(
       "CaptureAllInput", [](T &S) { return S.CaptureAllInput; }, [](T &S, bool V) { S.CaptureAllInput = V; })
      .Default(false);
  P.Property(
       "AutoOnScreenKeyboard", [](T &S) { return S.AutoOnScreenKeyboard; },
       [](T &S, bool V) { S.AutoOnScreenKeyboard = V; })
      .Default(false);
  P.Property("AutoSizeHeight", &T::AutoSizeHeight, &T::SetAutoSizeHeight).Default(true);
  P.Property("Placeholder", &T::Placeholder, &T::SetPlaceholder);
  P.Property("OnChange", [](T &S) { return S.OnChange; });
  P.Property("PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(char(0));
  P.Property(
       "TextTranslate", [](T &S) { return S.TextTranslate; }, [](T &S, bool V) { S.TextTranslate = V; })
      .Default(true);
  P.Property(
       "PlaceholderTranslate", [](T &S) { return S.PlaceholderTranslate; },
       [](T &S, bool V) { S.PlaceholderTranslate = V; })
      .Default(true);
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(hpLeft);
  P.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
}

// For properties that affect the look but not the size. An equal value is ignored, so repeated
// sets cause no redraw.
template <class V> void TZelmarEdit::ChangeRender(V &Field, const V &Value)
{
  if (!SameValue(Field, Value)) {
    Field = Value;
    VisibleChange({chRender});
  }
}

// For properties that take part in the size, such as padding and frame, where a redraw alone would
// leave the old height.
template <class V> void TZelmarEdit::ChangeRect(V &Field, const V &Value)
{
  if (!SameValue(Field, Value)) {
    Field = Value;
    VisibleChange({chRectangle});
  }
}

// Does not call OnChange: that is left to DoChange, so a handler hears of the user's edits and not
// of text set by code.
void TZelmarEdit::SetText(const std::string &Value)
{
  ChangeRender(FText, Value);
}

void TZelmarEdit::SetPaddingHorizontal(Single Value)
{
  ChangeRect(FPaddingHorizontal, Value);
}

void TZelmarEdit::SetPaddingVertical(Single Value)
{
  ChangeRect(FPaddingVertical, Value);
}

void TZelmarEdit::SetPadding(Single Value)
{
  ChangeRect(FPadding, Value);
}

void TZelmarEdit::SetBackgroundColor(const TVector4 &Value)
{
  ChangeRender(FBackgroundColor, Value);
}

void TZelmarEdit::SetFocusedColor(const TVector4 &Value)
{
  ChangeRender(FFocusedColor, Value);
}

void TZelmarEdit::SetUnfocusedColor(const TVector4 &Value)
{
  ChangeRender(FUnfocusedColor, Value);
}

void TZelmarEdit::SetPlaceholderColor(const TVector4 &Value)
{
  ChangeRender(FPlaceholderColor, Value);
}

void TZelmarEdit::SetFrame(bool Value)
{
  ChangeRect(FFrame, Value);
}

void TZelmarEdit::SetAutoSizeHeight(bool Value)
{
  ChangeRect(FAutoSizeHeight, Value);
}

void TZelmarEdit::SetPlaceholder(const std::string &Value)
{
  ChangeRender(FPlaceholder, Value);
}

// Zero shows the text as it is; another character is drawn in its place.
void TZelmarEdit::SetPasswordChar(char Value)
{
  ChangeRender(FPasswordChar, Value);
}

void TZelmarEdit::SetAlignment(THorizontalPosition Value)
{
  ChangeRender(FAlignment, Value);
}

void TZelmarEdit::SetEnabled(bool Value)
{
  ChangeRender(FEnabled, Value);
}

// Call after the text is set, so the handler reads the new value. Resetting the clock keeps the
// caret visible while the user types.
void TZelmarEdit::DoChange()
{
  LifeTime = 0;
  if (OnChange)
    OnChange(this);
}

// The caret shows in the first half of each second, and just while the edit has focus and is
// enabled.
bool TZelmarEdit::CaretVisible() const
{
  return Focused() && FEnabled && FloatModulo(LifeTime, 1.0) < 0.5;
}

// The base class gets the event first and may consume it. Returns true for keys used here, so
// those left over stay available to the caller.
bool TZelmarEdit::Press(const TInputPressRelease &Event)
{
  if (TZelmarUserInterfaceFont::Press(Event))
    return true;
  if (!Exists() || !FEnabled)
    return false;
  bool Handled = false;
  if (Event.EventType == itKey) {
    if (Event.KeyString == "\b" || Event.IsKey(keyBackSpace)) {
      if (!FText.empty()) {
        // Copies all characters but the last, counting characters and not bytes, so "né" becomes
        // "n" without leaving half of a UTF-8 sequence.
        SetText(UTF8Copy(FText, 1, UTF8Length(FText) - 1));
        DoChange();
      }
      // Backspace counts as handled even on empty text, so it does not trigger something else
      // while the user holds it down.
      Handled = true;
    } else if (Event.IsKey(keyC, {mkCtrl})) {
      if (!FText.empty())
        Clipboard().SetAsText(FText);
      Handled = true;
    } else if (Event.IsKey(keyX, {mkCtrl})) {
      if (!FText.empty()) {
        // The copy must come before the text is cleared.
        Clipboard().SetAsText(FText);
        SetText("");
        DoChange();
      }
      Handled = true;
    } else if (Event.IsKey(keyV, {mkCtrl})) {
      const std::string Pasted = Clipboard().AsText();
      std::string Filtered;
      Filtered.reserve(Pasted.size());
      // Filters byte by byte with the set used for typing, then replaces the whole text instead of
      // inserting into it.
      for (char C : Pasted)
        if (AllowedChars.Contains(C))
          Filtered += C;
      SetText(Filtered);
      DoChange();
      Handled = true;
    } else if (!Event.KeyString.empty()) {
      // A key string of several bytes is tested as '\0', so it is accepted just when AllowedChars
      // contains that value.
      const char C = Event.KeyString.size() == 1 ? Event.KeyString[0] : '\0';
      // Codes 1 to 27 include Enter, Tab and Escape. They are refused even if AllowedChars
      // contains them, and stay unhandled so that other code can react.
      const bool Control = C >= 1 && C <= 27;
      // MaxLength is compared in bytes, and 0 means no limit. With a limit of 3, "ab" still
      // accepts a character and "abc" does not.
      if (AllowedChars.Contains(C) && (MaxLength == 0 || Integer(FText.size()) < MaxLength) && !Control) {
        SetText(FText + Event.KeyString);
        DoChange();
        Handled = true;
      }
    }
  }
  // On a touch device a tap opens the keyboard through SetFocused, unless this edit is the active
  // one already. The tap does not change the returned value.
  if (AutoOnScreenKeyboard && ApplicationProperties().TouchDevice() && Event.IsMouseButton(buttonLeft) &&
      Container() && Container()->ActiveEdit() != this)
    SetFocused(true);
  return Handled;
}

void TZelmarEdit::SetFocused(bool Value)
{
  // Has to be read before the base call below, which changes the focus.
  const bool Changed = Focused() != Value;
  TZelmarUserInterfaceFont::SetFocused(Value);
  // The caret and the text colour follow the focus.
  if (Changed)
    VisibleChange({chRender});
  if (AutoOnScreenKeyboard && ApplicationProperties().TouchDevice() && Container()) {
    // The active edit is handed its current text and whether it is a password. Losing focus clears
    // it again.
    if (Value)
      Container()->SetActiveEdit(this, FText, FPasswordChar != 0);
    else
      Container()->ClearActiveEdit(this);
  }
}

bool TZelmarEdit::ReceivesEventsAt(const TVector2 &Position)
{
  // With CaptureAllInput the edit takes events at any position, not just those over its rectangle.
  return CaptureAllInput || TZelmarUserInterfaceFont::ReceivesEventsAt(Position);
}

void TZelmarEdit::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterfaceFont::Update(SecondsPassed, HandleInput);
  LifeTime += SecondsPassed;
  // Redraw only when the caret blinks: an idle window with an unfocused edit
  // does not render every frame.
  const bool Shown = CaretVisible();
  if (Shown != FCaretShown) {
    FCaretShown = Shown;
    VisibleChange({chRender});
  }
  // Set after the base call, so it ends up false whatever the base left in it.
  HandleInput = false;
}

// The width is left to the base class. The height is replaced with room for one line, unless
// AutoSizeHeight is off.
void TZelmarEdit::ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight)
{
  TZelmarUserInterfaceFont::ComputePreferredSize(PreferredWidth, PreferredHeight);
  if (!FAutoSizeHeight)
    return;
  const Single U = UIScale();
  TZelmarAbstractFont *F = Font();
  // Both paddings apply above and below the line. With Padding 4, no vertical padding, scale 2 and
  // a font height of 30 this is 4 * 2 * 2 + 30 = 46. The font height is not multiplied by the
  // scale here.
  PreferredHeight = (FPaddingVertical + FPadding) * U * 2 + (F ? F->Height() : 0);
  if (FFrame) {
    const TVector4 Corners = ThemeOf(*this).Corners(tiEdit);
    PreferredHeight += (Corners[0] + Corners[2]) * U;
  }
}

// Works inwards: the frame over the full rectangle, the background inside its borders, then the
// text inside the padding.
void TZelmarEdit::Render()
{
  TZelmarUserInterfaceFont::Render();
  const TFloatRectangle R = RenderRect();
  const Single U = UIScale();
  TFloatRectangle Inner = R;
  if (FFrame) {
    const TVector4 Corners = ThemeOf(*this).Corners(tiEdit); // top, right, bottom, left
    Inner = Inner.RemoveTop(Corners[0] * U)
                .RemoveRight(Corners[1] * U)
                .RemoveBottom(Corners[2] * U)
                .RemoveLeft(Corners[3] * U);
    ThemeOf(*this).Draw(R, tiEdit, U);
  }
  DrawRectangle(Inner, FBackgroundColor);

  // A negative amount shrinks the rectangle on both sides.
  const TFloatRectangle TextRect =
      Inner.Grow(-(FPaddingHorizontal + FPadding) * U, -(FPaddingVertical + FPadding) * U);
  TZelmarAbstractFont *F = Font();
  // Leaves before the scissor is enabled, so this early return cannot leave clipping on.
  if (F == nullptr)
    return;
  const bool Active = Focused() && FEnabled;
  std::string S;
  TVector4 Color;
  Single CaretOffset = 0;
  if (!FText.empty()) {
    // The mask replaces the text before anything is measured, so alignment and caret follow what
    // is drawn.
    S = FPasswordChar != 0 ? std::string(FText.size(), FPasswordChar) : FText;
    if (Active) {
      Color = FFocusedColor;
      // The caret stands after the text. With a placeholder the offset stays 0 and the caret
      // stands at its start.
      CaretOffset = F->TextWidth(S);
    } else
      Color = FUnfocusedColor;
  } else {
    S = FPlaceholder;
    Color = FPlaceholderColor;
  }

  // Clips text that is wider than the edit. It has to be disabled again at the end, or later
  // drawing would be cut to this rectangle.
  FScissor->Rect = TextRect.Round();
  FScissor->SetEnabled(true);
  Single X;
  switch (FAlignment) {
  case hpMiddle:
    X = (TextRect.Left + TextRect.Right() - F->TextWidth(S)) * 0.5f;
    break;
  case hpRight:
    X = TextRect.Right() - F->TextWidth(S);
    // Reserves room for the caret while the edit is active, also in the hidden half of the blink,
    // so the text does not shift each second.
    if (Active)
      X -= F->TextWidth("|");
    break;
  default:
    X = TextRect.Left;
  }
  // Centres the line, then moves up by the descender because Y is the baseline. In a height of 40
  // with a font height of 30 and a descender of 6, the baseline is 5 + 6 = 11 above the bottom.
  const Single Y = TextRect.Bottom + (TextRect.Height - F->Height()) * 0.5f + F->DescenderHeight();
  F->Print(X, Y, Color, S);
  if (CaretVisible())
    F->Print(X + CaretOffset, Y, FFocusedColor, "|");
  FScissor->SetEnabled(false);
}

// Blocks just the height, which ComputePreferredSize works out itself; the answer for the width
// stays that of the base.
void TZelmarEdit::DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason)
{
  TZelmarUserInterfaceFont::DesignTimeResizeAllowed(ResizeWidth, ResizeHeight, Reason);
  if (FAutoSizeHeight) {
    ResizeHeight = false;
    // Reasons are collected, one per line, so one given by the base class is kept.
    Reason += (Reason.empty() ? "" : "\n") +
              std::string("Turn off \"TZelmarEdit.AutoSizeHeight\" to change height.");
  }
}

TPropertySections TZelmarEdit::PropertySections(const std::string &PropertyName) const
{
  static const char *const Basic[] = {"Text",
                                      "Alignment",
                                      "Enabled",
                                      "Placeholder",
                                      "PasswordChar",
                                      "MaxLength",
                                      "BackgroundColorPersistent",
                                      "FocusedColorPersistent",
                                      "UnfocusedColorPersistent",
                                      "PlaceholderColorPersistent",
                                      "AutoOnScreenKeyboard"};
  for (const char *Name : Basic)
    if (PropertyName == Name)
      return {psBasic};
  return TZelmarUserInterfaceFont::PropertySections(PropertyName);
}

// Translates a copy and stores it through the setter, which asks for a redraw if it changed. Empty
// strings are skipped, as there is nothing to look up.
void TZelmarEdit::TranslateProperties(const TTranslatePropertyEvent &TranslatePropertyEvent)
{
  if (TextTranslate && !FText.empty()) {
    std::string S = FText;
    TranslatePropertyEvent(this, "Text", S);
    SetText(S);
  }
  if (PlaceholderTranslate && !FPlaceholder.empty()) {
    std::string S = FPlaceholder;
    TranslatePropertyEvent(this, "Placeholder", S);
    SetPlaceholder(S);
  }
}

// TZelmarFloatEdit ---------------------------------------------------------------------

TZelmarFloatEdit::TZelmarFloatEdit(TComponent *AOwner) : TZelmarEdit(AOwner)
{
  // The engine reads and writes numbers with '.' whatever the locale, so '.'
  // is the one decimal point typed and read.
  AllowedChars = TSetOfChars::Range('0', '9') + TSetOfChars{'+', '-', '.'};
  // The text is a number, so it must not be sent for translation.
  TextTranslate = false;
  SetValue(0);
}

void TZelmarFloatEdit::PublishProperties(TPropertyBuilder<TZelmarFloatEdit> &P)
{
  using T = TZelmarFloatEdit;
  // Text is derived from Value here, so Value is what gets stored.
  P.Property("Text", &T::Text, &T::SetText).Stored(false);
  P.Property(
       "TextTranslate", [](T &S) { return S.TextTranslate; }, [](T &S, bool V) { S.TextTranslate = V; })
      .Default(false);
  P.Property("DecimalDigits", &T::DecimalDigits, &T::SetDecimalDigits).Default(Integer(2));
  P.Property(
       "Max", [](T &S) { return S.Max; }, [](T &S, Single V) { S.Max = V; })
      .Default(0.0f);
  // With the default Min of 1 above the default Max of 0 there are no limits; see Value.
  P.Property(
       "Min", [](T &S) { return S.Min; }, [](T &S, Single V) { S.Min = V; })
      .Default(1.0f);
  P.Property("Value", &T::Value, &T::SetValue);
}

// Text that is not a number yet, such as "" or "-", counts as 0, and the limits apply after that:
// with Min 1 and Max 10 an empty edit gives 1. The text itself is left alone, so the user can type
// through values that are out of range.
Single TZelmarFloatEdit::Value() const
{
  Single Result = 0;
  // NaN has to be caught here, because both comparisons below are false for it and it would pass
  // the limits.
  if (!TryStrToFloatWithDot(Text(), Result) || std::isnan(Result))
    Result = 0;
  // Limits count just when Min is not above Max. Min equal to Max allows a single value.
  if (Min <= Max) {
    if (Result < Min)
      Result = Min;
    else if (Result > Max)
      Result = Max;
  }
  return Result;
}

// Writes AValue without limiting it; the limits apply when Value reads it back. Negative
// DecimalDigits selects the format without a fixed number of digits.
void TZelmarFloatEdit::SetValue(Single AValue)
{
  if (FDecimalDigits < 0)
    SetText(FloatToStrWithDot(AValue));
  else
    SetText(FloatToStrFixedTrimmed(AValue, static_cast<Byte>(FDecimalDigits > 255 ? 255 : FDecimalDigits)));
}

void TZelmarFloatEdit::SetDecimalDigits(Integer Value)
{
  if (FDecimalDigits != Value) {
    FDecimalDigits = Value;
    // Rewrites the text with the new precision. The text is the only store of the number, so
    // digits dropped here do not return when the precision is raised later.
    SetValue(this->Value());
  }
}

void TZelmarFloatEdit::SetFocused(bool Value)
{
  TZelmarEdit::SetFocused(Value);
  // Runs on gaining and on losing focus. With Min 0 and Max 10, a typed "42" turns into 10 when
  // the user leaves. This goes through SetText, so OnChange is not called.
  SetValue(this->Value());
}

TPropertySections TZelmarFloatEdit::PropertySections(const std::string &PropertyName) const
{
  // Text belongs to no section, as Value is the property to edit here.
  if (PropertyName == "Text")
    return {};
  if (PropertyName == "Value" || PropertyName == "Min" || PropertyName == "Max")
    return {psBasic};
  return TZelmarEdit::PropertySections(PropertyName);
}

// TZelmarIntegerEdit -------------------------------------------------------------------

TZelmarIntegerEdit::TZelmarIntegerEdit(TComponent *AOwner) : TZelmarEdit(AOwner)
{
  AllowedChars = TSetOfChars::Range('0', '9') + TSetOfChars{'+', '-'};
  TextTranslate = false;
  SetValue(0);
}

void TZelmarIntegerEdit::PublishProperties(TPropertyBuilder<TZelmarIntegerEdit> &P)
{
  using T = TZelmarIntegerEdit;
  P.Property("Text", &T::Text, &T::SetText).Stored(false);
  P.Property(
       "TextTranslate", [](T &S) { return S.TextTranslate; }, [](T &S, bool V) { S.TextTranslate = V; })
      .Default(false);
  P.Property(
       "Max", [](T &S) { return S.Max; }, [](T &S, Int64 V) { S.Max = V; })
      .Default(Int64(0));
  P.Property(
       "Min", [](T &S) { return S.Min; }, [](T &S, Int64 V) { S.Min = V; })
      .Default(Int64(1));
  P.Property("Value", &T::Value, &T::SetValue).Default(Int64(0));
}

// The whole text must be one number that fits; otherwise it counts as 0 and is then limited to Min
// and Max, if these are in order.
Int64 TZelmarIntegerEdit::Value() const
{
  const std::string &S = Text();
  const char *First = S.data(), *Last = S.data() + S.size();
  // std::from_chars does not accept a leading plus, so it is skipped: "+5" gives 5. It stays when
  // another sign follows, as "+-5" would otherwise be read as -5 instead of being refused.
  if (First != Last && *First == '+' && Last - First > 1 && First[1] != '-' && First[1] != '+')
    ++First;
  Int64 Result = 0;
  const auto [Ptr, Error] = std::from_chars(First, Last, Result);
  // Reading must reach the end of the text: "12-3" stops at the minus and gives 0. A number too
  // large for Int64 is reported as an error and gives 0 too.
  if (Error != std::errc() || Ptr != Last || First == Last)
    Result = 0;
  if (Min <= Max) {
    if (Result < Min)
      Result = Min;
    else if (Result > Max)
      Result = Max;
  }
  return Result;
}

void TZelmarIntegerEdit::SetValue(Int64 AValue)
{
  SetText(std::to_string(AValue));
}

void TZelmarIntegerEdit::SetFocused(bool Value)
{
  TZelmarEdit::SetFocused(Value);
  // Brings the text to its plain form on each focus call: "007" becomes "7", and an unreadable
  // entry becomes 0 or the nearest limit.
  SetValue(this->Value());
}

TPropertySections TZelmarIntegerEdit::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Text")
    return {};
  if (PropertyName == "Value" || PropertyName == "Min" || PropertyName == "Max")
    return {psBasic};
  return TZelmarEdit::PropertySections(PropertyName);
}

} // namespace zelmar
