/*
 * Draws horizontal sliders and turns clicks, drags and arrow keys into a float or integer value.
 * The abstract base owns the images and text and converts between pointer position and a fraction
 * from 0 to 1; the two descendants map that fraction to their own range. User input ends in
 * DoChange, which copies the value to the linked variable, if there is one, and then fires
 * OnChange. Setting Value, Min or Max from code just redraws: it neither clamps the value nor
 * notifies anyone.
 */
#include "engine/controls/sliders.h"

#include <algorithm>
#include <cmath>

#include "engine/base/numeric_utils.h"
#include "engine/base/text_utils.h"
#include "engine/controls/controls_common.h"
#include "engine/controls/theme.h"
#include "engine/fonts/abstract_font.h"
#include "engine/gl/image_persistent.h"
#include "engine/ui/container.h"

namespace zelmar {

namespace {

/* Nearest integer, halves to even; NaN and out-of-range values clamp. */
Integer RoundToInteger(Extended X)
{
  // Converting a NaN or an out-of-range float to an integer is undefined in C++, so these cases
  // are settled before the cast.
  if (std::isnan(X))
    return 0;
  // The tie rule comes from the current floating-point rounding mode; in the default one 2.5 gives
  // 2 and 3.5 gives 4.
  const Extended R = std::nearbyint(X);
  if (R >= 2147483647.0L)
    return 2147483647;
  // The smallest integer is written as a subtraction because 2147483648 by itself does not fit the
  // type.
  if (R <= -2147483648.0L)
    return -2147483647 - 1;
  return static_cast<Integer>(R);
}

} // namespace

// TZelmarAbstractSlider ------------------------------------------------------------

TZelmarAbstractSlider::TZelmarAbstractSlider(TComponent *AOwner) : TZelmarUserInterfaceFont(AOwner)
{
  FBackground = std::make_unique<TZelmarImagePersistent>();
  // Changes to either image come back through ImageChanged.
  FBackground->OnChange = TNotifyEvent::Method<&TZelmarAbstractSlider::ImageChanged>(this);
  FThumb = std::make_unique<TZelmarImagePersistent>();
  FThumb->OnChange = TNotifyEvent::Method<&TZelmarAbstractSlider::ImageChanged>(this);
  FTextColorPersistent = MakeColorPersistent(
      this, "TextColorPersistent",
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarAbstractSlider::GetTextColorValue>(this),
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarAbstractSlider::SetTextColorValue>(this), FTextColor);
  // The same size is published as the default in PublishProperties; keep the two in step.
  SetWidth(200);
  SetHeight(30);
}

TZelmarAbstractSlider::~TZelmarAbstractSlider()
{
  // The images hold handlers bound to this slider, so these are cleared before the members are
  // destroyed.
  FBackground->OnChange = {};
  FThumb->OnChange = {};
}

void TZelmarAbstractSlider::PublishProperties(TPropertyBuilder<TZelmarAbstractSlider> &P)
{
  using T = TZelmarAbstractSlider;
  P.Property("Width", &T::Width, &T::SetWidth).Default(200.0f).Sections({psLayout});
  P.Property("Height", &T::Height, &T::SetHeight).Default(30.0f).Sections({psLayout});
  P.Property(
       "DisplayValue", [](T &S) { return S.DisplayValue; }, [](T &S, bool V) { S.DisplayValue = V; })
      .Default(true);
  P.Property("OnChange", [](T &S) { return S.OnChange; });
  P.Property("Caption", &T::Caption, &T::SetCaption);
  P.Property("Background", &T::Background);
  P.Property("Thumb", &T::Thumb);
  P.Property("TextColorPersistent", &T::TextColorPersistent);
}

void TZelmarAbstractSlider::SetCaption(const std::string &Value)
{
  if (FCaption != Value) {
    FCaption = Value;
    VisibleChange({chRender});
  }
}

void TZelmarAbstractSlider::SetTextColor(const TVector4 &Value)
{
  if (!SameValue(FTextColor, Value)) {
    FTextColor = Value;
    VisibleChange({chRender});
  }
}

void TZelmarAbstractSlider::DoChange()
{
  if (OnChange)
    OnChange(this);
}

TVector2 TZelmarAbstractSlider::ThumbSize(const TFloatRectangle &R) const
{
  // Without an image of its own the thumb is a square as high as the bar, and the theme's image is
  // drawn into it. An own image keeps its size, scaled to pixels.
  if (FThumb->ImageEmpty())
    return {R.Height, R.Height};
  return {FThumb->Width() * UIScale(), FThumb->Height() * UIScale()};
}

Single TZelmarAbstractSlider::XToFraction(Single X, const TFloatRectangle &R) const
{
  const Single W = ThumbSize(R).X;
  // The thumb's centre travels between these limits, half a thumb in from each end. A bar from 0
  // to 200 with a thumb of 30 gives 15 to 185, so X 100 is 0.5 and X 5 is clamped to 0.
  const Single Low = R.Left + W / 2, High = R.Left + R.Width - W / 2;
  // A bar no wider than its thumb leaves no travel and would give an empty range to map, so the
  // fraction is either 0 or 1.
  if (!(High > Low))
    return X >= High ? 1 : 0;
  return static_cast<Single>(MapRangeClamped(Extended(X), Extended(Low), Extended(High), 0.0L, 1.0L));
}

void TZelmarAbstractSlider::DrawThumb(Single Fraction, const TFloatRectangle &R)
{
  const TVector2 Size = ThumbSize(R);
  // The choice must follow the same ImageEmpty test as ThumbSize, or the image and its size would
  // not belong together.
  TZelmarImagePersistent *Image =
      FThumb->ImageEmpty() ? ThemeOf(*this).ImagePersistent(tiSliderThumb) : FThumb.get();
  Image->PushDrawSettings(UIScale());
  // Stays 0, the left end, when the bar has no spare width or the fraction is NaN.
  Single Offset = 0;
  // The offset is rounded to whole pixels, and the fraction is clamped, so a value outside its
  // range shows the thumb at an end. Half of a free width of 170 is 85.
  if (R.Width - Size.X > 0 && !std::isnan(Fraction))
    Offset = static_cast<Single>(
        RoundToInteger(MapRangeClamped(Extended(Fraction), 0.0L, 1.0L, 0.0L, Extended(R.Width - Size.X))));
  const Single X = R.Left + Offset;
  const Single Y = R.Bottom + R.Height * 0.5f - Size.Y * 0.5f;
  Image->Draw(FloatRectangle(X, Y, Size.X, Size.Y));
  Image->PopDrawSettings();
}

void TZelmarAbstractSlider::Render()
{
  TZelmarUserInterfaceFont::Render();
  const TFloatRectangle R = RenderRect();
  TZelmarImagePersistent *Bar =
      FBackground->ImageEmpty() ? ThemeOf(*this).ImagePersistent(tiSliderBackground) : FBackground.get();
  Bar->PushDrawSettings(UIScale());
  Bar->Draw(R);
  Bar->PopDrawSettings();
  // An empty range has no meaningful place for the thumb, so just the bar and the text are drawn.
  if (RangeNotEmpty())
    DrawThumb(ValueFraction(), R);
  if (DisplayValue) {
    const std::string ValueText = ValueToStr();
    // The separator appears only between two non-empty parts: caption Size and value 5 give "Size:
    // 5", while an empty caption gives "5".
    const std::string S =
        !FCaption.empty() && !ValueText.empty() ? FCaption + ": " + ValueText : FCaption + ValueText;
    // Without a font the text is skipped; otherwise it is centred both ways in the bar.
    if (TZelmarAbstractFont *F = Font())
      F->Print(R.Left + (R.Width - F->TextWidth(S)) * 0.5f, R.Bottom + (R.Height - F->Height()) * 0.5f,
               FTextColor, S);
  }
}

// Moves nothing itself: the steps are taken in Press, and this just keeps held arrows from being
// used further on.
void TZelmarAbstractSlider::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterfaceFont::Update(SecondsPassed, HandleInput);
  // Held arrows belong to the slider.
  if (HandleInput && Container() &&
      (Container()->Pressed().Keys(keyArrowRight) || Container()->Pressed().Keys(keyArrowLeft)))
    HandleInput = false;
}

TPropertySections TZelmarAbstractSlider::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Caption" || PropertyName == "DisplayValue" || PropertyName == "TextColorPersistent" ||
      PropertyName == "Background" || PropertyName == "Thumb")
    return {psBasic};
  return TZelmarUserInterfaceFont::PropertySections(PropertyName);
}

// TZelmarFloatSlider -----------------------------------------------------------------

TZelmarFloatSlider::TZelmarFloatSlider(TComponent *AOwner) : TZelmarAbstractSlider(AOwner)
{
  // A new slider starts at its lower end.
  FValue = FMin;
}

TZelmarFloatSlider::TZelmarFloatSlider(TComponent *AOwner, Single *LinkedVariable, Single AMin, Single AMax,
                                       const TNotifyEvent &AOnChange)
    : TZelmarFloatSlider(AOwner)
{
  // The pointer is kept and written to by DoChange, so the variable must outlive the slider or at
  // least its input. It is read just once, here; later changes to it do not show.
  FLinkedVariable = LinkedVariable;
  // The value can be set before the limits because SetValue does not clamp; otherwise 50 would be
  // cut to the default range before the real one is known.
  if (FLinkedVariable)
    SetValue(*FLinkedVariable);
  SetMin(AMin);
  SetMax(AMax);
  OnChange = AOnChange;
}

void TZelmarFloatSlider::PublishProperties(TPropertyBuilder<TZelmarFloatSlider> &P)
{
  using T = TZelmarFloatSlider;
  P.Property("Min", &T::Min, &T::SetMin).Default(0.0f);
  P.Property("Max", &T::Max, &T::SetMax).Default(1.0f);
  P.Property("Value", &T::Value, &T::SetValue).Default(0.0f);
  P.Property(
       "MultipleOf", [](T &S) { return S.MultipleOf; }, [](T &S, Single V) { S.MultipleOf = V; })
      .Default(0.0f);
}

void TZelmarFloatSlider::SetMin(Single Value)
{
  // The value is left as it is even if it now lies outside the range; the next click, drag or
  // arrow key brings it back in.
  if (FMin != Value) {
    FMin = Value;
    VisibleChange({chRender});
  }
}

void TZelmarFloatSlider::SetMax(Single Value)
{
  if (FMax != Value) {
    FMax = Value;
    VisibleChange({chRender});
  }
}

void TZelmarFloatSlider::SetValue(Single Value)
{
  // No clamping, snapping or DoChange here, so code may set the value without notifying the
  // handler or writing the linked variable.
  if (FValue != Value) {
    FValue = Value;
    VisibleChange({chRender});
  }
}

Single TZelmarFloatSlider::RoundAndClamp(Single X) const
{
  if (MultipleOf != 0 && std::isfinite(X)) {
    // The sign of MultipleOf does not matter, and the work is done on magnitudes so that negative
    // values mirror positive ones. With a multiple of 5, 7 gives 5, 8 gives 10, and -7.5 gives
    // -10, since halves move away from zero.
    const Single M = std::fabs(MultipleOf);
    const bool Negative = X < 0;
    const Single A = Negative ? -X : X;
    const Single Q = std::floor(A / M);
    const Single R = A - Q * M;
    Single Snapped = R < M / 2 ? Q * M : (Q + 1) * M;
    X = Negative ? -Snapped : Snapped;
  }
  // Clamping comes after snapping, so a limit that is no multiple can still be reached: 13 snaps
  // to 15 and a maximum of 12 makes it 12.
  if (X < FMin)
    X = FMin;
  else if (X > FMax)
    X = FMax;
  return X;
}

void TZelmarFloatSlider::DoChange()
{
  // The variable is written first, so an OnChange handler that reads it sees the new value.
  if (FLinkedVariable)
    *FLinkedVariable = FValue;
  TZelmarAbstractSlider::DoChange();
}

std::string TZelmarFloatSlider::ValueToStr() const
{
  return FloatToStrFixedTrimmed(FValue, 5);
}

bool TZelmarFloatSlider::RangeNotEmpty() const
{
  // Limits that nearly coincide count as empty, with a tolerance of 0.0001 or, for large limits,
  // that share of the smaller magnitude. From 100000 to 100005 the tolerance is 10, so the range
  // is empty.
  return !(std::fabs(FMin - FMax) <= std::max(1e-4f * std::min(std::fabs(FMin), std::fabs(FMax)), 1e-4f));
}

Single TZelmarFloatSlider::ValueFraction() const
{
  // Not limited to 0 to 1 when the value lies outside the range; DrawThumb does the clamping.
  return static_cast<Single>(MapRange(Extended(FValue), Extended(FMin), Extended(FMax), 0.0L, 1.0L));
}

void TZelmarFloatSlider::SetValueFromX(Single X)
{
  // Fraction 0.5 of a range from 0 to 10 is 5, which a MultipleOf of 2 then snaps to 6.
  const Single Fraction = XToFraction(X, RenderRect());
  SetValue(RoundAndClamp(
      static_cast<Single>(MapRange(Extended(Fraction), 0.0L, 1.0L, Extended(FMin), Extended(FMax)))));
}

bool TZelmarFloatSlider::Press(const TInputPressRelease &Event)
{
  if (TZelmarAbstractSlider::Press(Event))
    return true;
  // Without a MultipleOf an arrow key moves a hundredth of the range: 0.01 for 0 to 1. The limits
  // below cut the last step, so 0.995 goes to 1.
  const Single Step = MultipleOf != 0 ? MultipleOf : (FMax - FMin) / 100;
  if (Event.IsKey(keyArrowRight))
    SetValue(std::min(FValue + Step, FMax));
  else if (Event.IsKey(keyArrowLeft))
    SetValue(std::max(FValue - Step, FMin));
  else if (Event.IsMouseButton(buttonLeft))
    SetValueFromX(Event.Position.X);
  else
    return false;
  // Runs for each press handled here, even if the value stayed the same, as with an arrow key at
  // the limit.
  DoChange();
  return true;
}

bool TZelmarFloatSlider::Motion(const TInputMotion &Event)
{
  if (TZelmarAbstractSlider::Motion(Event))
    return true;
  // Motion without the left button is just hovering and is left to others.
  if (!Event.Pressed.Contains(buttonLeft))
    return false;
  // A pointer dragged past the bar's end holds the value at that limit, since the fraction is
  // clamped.
  SetValueFromX(Event.Position.X);
  DoChange();
  return true;
}

TPropertySections TZelmarFloatSlider::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Min" || PropertyName == "Max" || PropertyName == "Value" ||
      PropertyName == "MultipleOf")
    return {psBasic};
  return TZelmarAbstractSlider::PropertySections(PropertyName);
}

// TZelmarIntegerSlider ---------------------------------------------------------------

TZelmarIntegerSlider::TZelmarIntegerSlider(TComponent *AOwner) : TZelmarAbstractSlider(AOwner)
{
  FValue = FMin;
}

TZelmarIntegerSlider::TZelmarIntegerSlider(TComponent *AOwner, Integer *LinkedVariable, Integer AMin,
                                           Integer AMax, const TNotifyEvent &AOnChange)
    : TZelmarIntegerSlider(AOwner)
{
  FLinkedVariable = LinkedVariable;
  // As in the float slider, the variable is read once, before the limits are set, and must stay
  // valid while DoChange can write to it.
  if (FLinkedVariable)
    SetValue(*FLinkedVariable);
  SetMin(AMin);
  SetMax(AMax);
  OnChange = AOnChange;
}

void TZelmarIntegerSlider::PublishProperties(TPropertyBuilder<TZelmarIntegerSlider> &P)
{
  using T = TZelmarIntegerSlider;
  // These three defaults describe a fresh slider: range 0 to 10 with the value at the lower end.
  P.Property("Min", &T::Min, &T::SetMin).Default(Integer(0));
  P.Property("Max", &T::Max, &T::SetMax).Default(Integer(10));
  P.Property("Value", &T::Value, &T::SetValue).Default(Integer(0));
}

void TZelmarIntegerSlider::SetMin(Integer Value)
{
  if (FMin != Value) {
    FMin = Value;
    VisibleChange({chRender});
  }
}

void TZelmarIntegerSlider::SetMax(Integer Value)
{
  if (FMax != Value) {
    FMax = Value;
    VisibleChange({chRender});
  }
}

void TZelmarIntegerSlider::SetValue(Integer Value)
{
  // Accepts values outside the limits as they are; only the input paths below enforce the range.
  if (FValue != Value) {
    FValue = Value;
    VisibleChange({chRender});
  }
}

void TZelmarIntegerSlider::DoChange()
{
  // Updates the variable before the handler runs, so both agree inside OnChange.
  if (FLinkedVariable)
    *FLinkedVariable = FValue;
  TZelmarAbstractSlider::DoChange();
}

std::string TZelmarIntegerSlider::ValueToStr() const
{
  return std::to_string(FValue);
}

Single TZelmarIntegerSlider::ValueFraction() const
{
  return static_cast<Single>(MapRange(FValue, FMin, FMax, 0, 1));
}

void TZelmarIntegerSlider::SetValueFromX(Single X)
{
  const Single Fraction = XToFraction(X, RenderRect());
  // The mapping is done in floating point, so a wide range cannot overflow, and then goes to the
  // nearest integer: on 0 to 10 a fraction of 0.34 gives 3, and 0.25 gives 2 because ties go to
  // even.
  Integer V = RoundToInteger(MapRange(Extended(Fraction), 0.0L, 1.0L, Extended(FMin), Extended(FMax)));
  if (V < FMin)
    V = FMin;
  else if (V > FMax)
    V = FMax;
  SetValue(V);
}

bool TZelmarIntegerSlider::Press(const TInputPressRelease &Event)
{
  if (TZelmarAbstractSlider::Press(Event))
    return true;
  // Comparing before adding keeps the step from overflowing at the largest integer. A value beyond
  // the limit in the key's direction jumps to it: 15 with a maximum of 10 becomes 10.
  if (Event.IsKey(keyArrowRight))
    SetValue(FValue < FMax ? FValue + 1 : FMax);
  else if (Event.IsKey(keyArrowLeft))
    SetValue(FValue > FMin ? FValue - 1 : FMin);
  else if (Event.IsMouseButton(buttonLeft))
    SetValueFromX(Event.Position.X);
  else
    return false;
  // A handled press notifies even when the value did not move.
  DoChange();
  return true;
}

bool TZelmarIntegerSlider::Motion(const TInputMotion &Event)
{
  if (TZelmarAbstractSlider::Motion(Event))
    return true;
  if (!Event.Pressed.Contains(buttonLeft))
    return false;
  // Each motion of a drag sets the value from the pointer's absolute position, so no error builds
  // up, and OnChange fires each time, even within the same integer.
  SetValueFromX(Event.Position.X);
  DoChange();
  return true;
}

TPropertySections TZelmarIntegerSlider::PropertySections(const std::string &PropertyName) const
{
  // Names not listed here fall through to the abstract slider, which knows the caption, image and
  // text colour properties.
  if (PropertyName == "Min" || PropertyName == "Max" || PropertyName == "Value")
    return {psBasic};
  return TZelmarAbstractSlider::PropertySections(PropertyName);
}

} // namespace zelmar
