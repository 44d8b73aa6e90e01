/*
 * Draws a clickable button, works out its natural size and turns press, motion and release events
 * into clicks. Setters compare the old and new value and report through VisibleChange, either as
 * chRectangle, which drops the cached measurements, or as chRender, which keeps them.
 * MakeLayoutValid refills that cache on demand for both ComputePreferredSize and Render, so the
 * caption is placed with the same figures that sized the button. A click runs from Press through
 * Motion to Release, tied together by FClickStarted and the finger index, and ends in Clicked, or
 * in CancelClick when a drag takes over. The result of State indexes parallel arrays of tints,
 * theme images, colours and backgrounds.
 */
#include "engine/controls/button.h"

#include <algorithm>

#include "engine/controls/theme.h"
#include "engine/files/persistent_vectors.h"
#include "engine/fonts/abstract_font.h"
#include "engine/fonts/rich_text.h"
#include "engine/gl/image_persistent.h"
#include "engine/gl/primitives_2d.h"
#include "engine/ui/container.h"

namespace zelmar {

namespace {

// One counter for all buttons. It rises only when MakeLayoutValid really measures, so repeated
// Render calls on an unchanged button leave it alone.
QWord CaptionMeasureCount = 0;

// Indexed by TState, so the order has to stay pressed, disabled, focused, normal. A swap here
// would show one state with the image of another.
const TThemeImage StateImages[4] = {tiButtonPressed, tiButtonDisabled, tiButtonFocused, tiButtonNormal};

TVector4 Multiply(const TVector4 &A, const TVector4 &B)
{
  return {A[0] * B[0], A[1] * B[1], A[2] * B[2], A[3] * B[3]};
}

// For TVector4 arguments overload resolution prefers this plain function to the template below, so
// ChangeRender can call Same for each field type without a special case.
bool Same(const TVector4 &A, const TVector4 &B)
{
  return TVector4::PerfectlyEquals(A, B);
}

// Exact equality with no tolerance: even the smallest step in a Single counts as a change and
// sends a notice.
template <class V> bool Same(const V &A, const V &B)
{
  return A == B;
}

} // namespace

QWord TZelmarButton::MeasureCount()
{
  return CaptionMeasureCount;
}

TZelmarButton::TZelmarButton(TComponent *AOwner) : TZelmarUserInterfaceFont(AOwner)
{
  FImage = std::make_unique<TZelmarImagePersistent>();
  // A new image can alter the size of the button, so ImageChanged reports chRectangle. The
  // backgrounds below are drawn into whatever rectangle the button has, so their handler asks only
  // for a repaint.
  FImage->OnChange = TNotifyEvent::Method<&TZelmarButton::ImageChanged>(this);
  for (auto &Background : FCustomBackgrounds) {
    Background = std::make_unique<TZelmarImagePersistent>();
    Background->OnChange = TNotifyEvent::Method<&TZelmarButton::BackgroundChanged>(this);
  }
  using TGet = TZelmarColorPersistent::TGetEvent;
  using TSet = TZelmarColorPersistent::TSetEvent;
  const char *const TintNames[4] = {"TintPressedPersistent", "TintDisabledPersistent",
                                    "TintFocusedPersistent", "TintNormalPersistent"};
  const char *const ColorNames[4] = {"CustomColorPressedPersistent", "CustomColorDisabledPersistent",
                                     "CustomColorFocusedPersistent", "CustomColorNormalPersistent"};
  // The member initializers have already run, so Tints and FCustomColors hold their starting
  // values here, and those become the defaults of the wrappers.
  for (Integer I = 0; I < 4; ++I) {
    FTintPersistents[I] = MakeColorPersistent(TintNames[I], Tints[I]);
    FCustomColorPersistents[I] = MakeColorPersistent(ColorNames[I], FCustomColors[I]);
  }
  // The state index is a template argument and must be a compile-time constant, so the loop
  // variable above cannot supply it and each binding is written out. The number has to match the
  // array slot, else a wrapper would edit the colour of another state.
  FTintPersistents[0]->SetGetValueCallback(TGet::Method<&TZelmarButton::GetTint<0>>(this));
  FTintPersistents[1]->SetGetValueCallback(TGet::Method<&TZelmarButton::GetTint<1>>(this));
  FTintPersistents[2]->SetGetValueCallback(TGet::Method<&TZelmarButton::GetTint<2>>(this));
  FTintPersistents[3]->SetGetValueCallback(TGet::Method<&TZelmarButton::GetTint<3>>(this));
  FTintPersistents[0]->SetSetValueCallback(TSet::Method<&TZelmarButton::SetTint<0>>(this));
  FTintPersistents[1]->SetSetValueCallback(TSet::Method<&TZelmarButton::SetTint<1>>(this));
  FTintPersistents[2]->SetSetValueCallback(TSet::Method<&TZelmarButton::SetTint<2>>(this));
  FTintPersistents[3]->SetSetValueCallback(TSet::Method<&TZelmarButton::SetTint<3>>(this));
  FCustomColorPersistents[0]->SetGetValueCallback(TGet::Method<&TZelmarButton::GetCustomColorValue<0>>(this));
  FCustomColorPersistents[1]->SetGetValueCallback(TGet::Method<&TZelmarButton::GetCustomColorValue<1>>(this));
  FCustomColorPersistents[2]->SetGetValueCallback(TGet::Method<&TZelmarButton::GetCustomColorValue<2>>(this));
  FCustomColorPersistents[3]->SetGetValueCallback(TGet::Method<&TZelmarButton::GetCustomColorValue<3>>(this));
  FCustomColorPersistents[0]->SetSetValueCallback(TSet::Method<&TZelmarButton::SetCustomColorValue<0>>(this));
  FCustomColorPersistents[1]->SetSetValueCallback(TSet::Method<&TZelmarButton::SetCustomColorValue<1>>(this));
  FCustomColorPersistents[2]->SetSetValueCallback(TSet::Method<&TZelmarButton::SetCustomColorValue<2>>(this));
  FCustomColorPersistents[3]->SetSetValueCallback(TSet::Method<&TZelmarButton::SetCustomColorValue<3>>(this));
  FCustomTextColorPersistent = MakeColorPersistent("CustomTextColorPersistent", CustomTextColor);
  FCustomTextColorPersistent->SetGetValueCallback(TGet::Method<&TZelmarButton::GetCustomTextColor>(this));
  FCustomTextColorPersistent->SetSetValueCallback(
      TSet::Method<&TZelmarButton::SetCustomTextColorValue>(this));
}

// The button is passed as the owner, so callers keep only a plain pointer and must not delete the
// result.
TZelmarColorPersistent *TZelmarButton::MakeColorPersistent(const char *Name, const TVector4 &Default)
{
  auto *Result = new TZelmarColorPersistent(this);
  Result->SetSubComponent(true);
  Result->SetName(Name);
  Result->SetDefaultValue(Default);
  return Result;
}

TZelmarButton::~TZelmarButton()
{
  // The images are members and are destroyed after this body ends. Clearing the handlers first
  // keeps a late change notice from calling into a half-destroyed button.
  FImage->OnChange = {};
  for (auto &Background : FCustomBackgrounds)
    Background->OnChange = {};
}

// The defaults repeat the initial values in the class, such as 10 for the paddings and 2 for
// LineSpacing, so the two places have to be changed together.
void TZelmarButton::PublishProperties(TPropertyBuilder<TZelmarButton> &P)
{
  using T = TZelmarButton;
  // MinImageWidth is a public field, so the lambda sends the write through ChangeRect. Code that
  // assigns the field directly gives no notice and leaves the cached layout as it was.
  P.Property(
       "MinImageWidth", [](T &Self) { return Self.MinImageWidth; },
       [](T &Self, Single V) { Self.ChangeRect(Self.MinImageWidth, V); })
      .Default(0.0f);
  P.Property(
       "MinImageHeight", [](T &Self) { return Self.MinImageHeight; },
       [](T &Self, Single V) { Self.ChangeRect(Self.MinImageHeight, V); })
      .Default(0.0f);
  P.Property("TextAlignment", &T::TextAlignment, &T::SetTextAlignment).Default(hpMiddle);
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(hpMiddle);
  P.Property("VerticalAlignment", &T::VerticalAlignment, &T::SetVerticalAlignment).Default(vpMiddle);
  P.Property("LineSpacing", &T::LineSpacing, &T::SetLineSpacing).Default(2.0f);
  P.Property("Html", &T::Html, &T::SetHtml).Default(false);
  // A repaint is enough here, because the background takes no part in MakeLayoutValid.
  P.Property(
       "CustomBackground", [](T &Self) { return Self.CustomBackground; },
       [](T &Self, bool V) { Self.ChangeRender(Self.CustomBackground, V); })
      .Default(false);
  // Has a getter only: the image object stays the same for the life of the button and is edited in
  // place, with ImageChanged reporting the edits.
  P.Property("Image", &T::Image);
  P.Property("ImageScale", &T::ImageScale, &T::SetImageScale).Default(1.0f);
  P.Property("CustomBackgroundPressed", [](T &Self) { return Self.CustomBackgroundImage(bsPressed); });
  P.Property("CustomBackgroundDisabled", [](T &Self) { return Self.CustomBackgroundImage(bsDisabled); });
  P.Property("CustomBackgroundFocused", [](T &Self) { return Self.CustomBackgroundImage(bsFocused); });
  P.Property("CustomBackgroundNormal", [](T &Self) { return Self.CustomBackgroundImage(bsNormal); });
  P.Property(
       "CustomTextColorUse", [](T &Self) { return Self.CustomTextColorUse; },
       [](T &Self, bool V) { Self.ChangeRender(Self.CustomTextColorUse, V); })
      .Default(false);
  P.Property("PaddingHorizontal", &T::PaddingHorizontal, &T::SetPaddingHorizontal).Default(10.0f);
  P.Property("PaddingVertical", &T::PaddingVertical, &T::SetPaddingVertical).Default(10.0f);
  P.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property("AutoSizeWidth", &T::AutoSizeWidth, &T::SetAutoSizeWidth).Default(true);
  P.Property("AutoSizeHeight", &T::AutoSizeHeight, &T::SetAutoSizeHeight).Default(true);
  P.Property("MinWidth", &T::MinWidth, &T::SetMinWidth).Default(0.0f);
  P.Property("MinHeight", &T::MinHeight, &T::SetMinHeight).Default(0.0f);
  P.Property("OnClick", [](T &Self) { return Self.OnClick; });
  P.Property("Caption", &T::Caption, &T::SetCaption);
  P.Property(
       "CaptionTranslate", [](T &Self) { return Self.CaptionTranslate; },
       [](T &Self, bool V) { Self.CaptionTranslate = V; })
      .Default(true);
  P.Property(
       "Toggle", [](T &Self) { return Self.Toggle; }, [](T &Self, bool V) { Self.Toggle = V; })
      .Default(false);
  P.Property("Pressed", &T::Pressed, &T::SetPressed).Default(false);
  P.Property("ImageLayout", &T::ImageLayout, &T::SetImageLayout).Default(ilLeft);
  P.Property("ImageMargin", &T::ImageMargin, &T::SetImageMargin).Default(10.0f);
  P.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  P.Property(
       "EnableParentDragging", [](T &Self) { return Self.EnableParentDragging; },
       [](T &Self, bool V) { Self.EnableParentDragging = V; })
      .Default(false);
  P.Property("TintPressedPersistent", [](T &Self) { return Self.TintPersistent(bsPressed); });
  P.Property("TintDisabledPersistent", [](T &Self) { return Self.TintPersistent(bsDisabled); });
  P.Property("TintFocusedPersistent", [](T &Self) { return Self.TintPersistent(bsFocused); });
  P.Property("TintNormalPersistent", [](T &Self) { return Self.TintPersistent(bsNormal); });
  P.Property("CustomTextColorPersistent", &T::CustomTextColorPersistent);
  P.Property("CustomColorPressedPersistent", [](T &Self) { return Self.CustomColorPersistent(bsPressed); });
  P.Property("CustomColorDisabledPersistent", [](T &Self) { return Self.CustomColorPersistent(bsDisabled); });
  P.Property("CustomColorFocusedPersistent", [](T &Self) { return Self.CustomColorPersistent(bsFocused); });
  P.Property("CustomColorNormalPersistent", [](T &Self) { return Self.CustomColorPersistent(bsNormal); });
}

// For values that affect the size. The test for equality also saves work: setting the same caption
// on each frame costs a comparison and not a new measurement.
template <class V> void TZelmarButton::ChangeRect(V &Field, const V &Value)
{
  if (!Same(Field, Value)) {
    Field = Value;
    VisibleChange({chRectangle});
  }
}

// For values that alter only the drawing. The cached caption and button sizes stay valid, which
// holds for the alignments too, as they move the text but do not resize it.
template <class V> void TZelmarButton::ChangeRender(V &Field, const V &Value)
{
  if (!Same(Field, Value)) {
    Field = Value;
    VisibleChange({chRender});
  }
}

// The inline setters of the header use these.
template void TZelmarButton::ChangeRect(bool &, const bool &);
// A header setter with a new value type needs its own line here, else other source files that call
// it would fail to link, since the template bodies are visible only in this one.
template void TZelmarButton::ChangeRect(Single &, const Single &);
template void TZelmarButton::ChangeRect(TZelmarButtonImageLayout &, const TZelmarButtonImageLayout &);
template void TZelmarButton::ChangeRender(bool &, const bool &);
template void TZelmarButton::ChangeRender(TVector4 &, const TVector4 &);
template void TZelmarButton::ChangeRender(THorizontalPosition &, const THorizontalPosition &);
template void TZelmarButton::ChangeRender(TVerticalPosition &, const TVerticalPosition &);

void TZelmarButton::SetCaption(const std::string &Value)
{
  // The call itself instantiates ChangeRect for std::string, so that type needs no entry in the
  // list above.
  ChangeRect(FCaption, Value);
}

// Changes the look without calling Clicked. A Toggle button gets its pressed state only this way,
// as Press and Release leave FPressed alone for it.
void TZelmarButton::SetPressed(bool Value)
{
  ChangeRender(FPressed, Value);
}

void TZelmarButton::SetCustomColor(TState State, const TVector4 &Value)
{
  ChangeRender(FCustomColors[State], Value);
}

void TZelmarButton::Clicked()
{
  if (OnClick)
    OnClick(this);
}

// The order of the tests is the priority. A button that is both pressed and disabled gives
// bsPressed, and focus counts only when neither applies.
TZelmarButton::TState TZelmarButton::State() const
{
  if (FPressed)
    return bsPressed;
  if (!FEnabled)
    return bsDisabled;
  if (Focused())
    return bsFocused;
  return bsNormal;
}

// A change that carries only chRender leaves the layout valid, so a press or a new tint does not
// measure the caption again.
void TZelmarButton::VisibleChange(TZelmarUserInterfaceChanges Changes, bool ChangeInitiatedByChildren)
{
  TZelmarUserInterfaceFont::VisibleChange(Changes, ChangeInitiatedByChildren);
  if (Changes.Contains(chRectangle) || Changes.Contains(chChildren))
    FLayoutValid = false;
}

// The cached sizes have the UI scale multiplied in, so a new scale makes them wrong even though no
// property has changed.
void TZelmarButton::UIScaleChanged()
{
  TZelmarUserInterfaceFont::UIScaleChanged();
  VisibleChange({chRectangle});
}

void TZelmarButton::FontChanged()
{
  TZelmarUserInterfaceFont::FontChanged();
}

// Refills the cached caption and button sizes if they are stale, and otherwise returns at once.
// Lengths taken from properties are multiplied by the UI scale, while the font's own figures are
// used as they come.
void TZelmarButton::MakeLayoutValid()
{
  if (FLayoutValid)
    return;
  FLayoutValid = true;
  TZelmarAbstractFont *F = Font();
  if (F == nullptr)
    return;
  const Single U = UIScale();
  ++CaptionMeasureCount;
  // Render makes the same test to choose between rich and plain printing. Both must change
  // together, or the caption would be drawn in another way than it was measured.
  if (FHtml || FCaption.find_first_of("\r\n") != std::string::npos) {
    TRichText Text(F, FCaption, FHtml);
    FCaptionWidth = Text.Width();
    // Spacing is added for each line, the last one included: font height 20, spacing 2, scale 1
    // and 3 lines give (20 + 2) * 3 = 66.
    FCaptionHeight = (F->Height() + U * FLineSpacing) * Text.Count();
  } else {
    FCaptionWidth = F->TextWidth(FCaption);
    FCaptionHeight = F->Height();
  }
  const Single PH = U * FPaddingHorizontal, PV = U * FPaddingVertical, IM = U * FImageMargin;
  Single W = 2 * PH + FCaptionWidth, H = 2 * PV + FCaptionHeight;
  // A minimum image size reserves room even while the image is empty, so a button need not grow
  // when an image no larger than that is set later.
  if (!FImage->ImageEmpty() || MinImageWidth != 0 || MinImageHeight != 0) {
    const bool Empty = FImage->ImageEmpty();
    // The minimum is compared before scaling: with MinImageWidth 40, an image 32 wide, UI scale 1
    // and FImageScale 0.5, the result is 40 * 0.5 = 20.
    const Single IW =
        U * FImageScale * (Empty ? MinImageWidth : std::max(MinImageWidth, Single(FImage->Width())));
    const Single IH =
        U * FImageScale * (Empty ? MinImageHeight : std::max(MinImageHeight, Single(FImage->Height())));
    // A stacked image adds to the height and a side image to the width; on the other axis the
    // larger one wins. Take scale 1, padding and margin 10, a caption of 80 by 20 and an image of
    // 32 by 32. On the left this gives 20 + 80 + 32 + 10 = 142 by max(40, 52) = 52, on top
    // max(100, 52) = 100 by 40 + 32 + 10 = 82.
    if (FImageLayout == ilTop || FImageLayout == ilBottom) {
      W = std::max(W, 2 * PH + IW);
      H = H + IH + IM;
    } else {
      W = W + IW + IM;
      H = std::max(H, 2 * PV + IH);
    }
  }
  // W and H are already scaled, so the minimums are scaled before the comparison.
  FLayoutWidth = std::max(W, U * FMinWidth);
  FLayoutHeight = std::max(H, U * FMinHeight);
}

// The inherited result stands on an axis that is not auto-sized. FAutoSize is the master switch:
// with it off, the two per-axis flags have no effect.
void TZelmarButton::ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight)
{
  TZelmarUserInterfaceFont::ComputePreferredSize(PreferredWidth, PreferredHeight);
  MakeLayoutValid();
  if (FAutoSize && FAutoSizeWidth)
    PreferredWidth = FLayoutWidth;
  if (FAutoSize && FAutoSizeHeight)
    PreferredHeight = FLayoutHeight;
}

// Paints the background, then the caption, then the image. The caption position is worked out
// first because the image is placed relative to it.
void TZelmarButton::Render()
{
  TZelmarUserInterfaceFont::Render();
  // The placement below reads FCaptionWidth and FCaptionHeight, which may be stale if a property
  // changed since the last size query.
  MakeLayoutValid();
  const TState S = State();
  const TVector4 &Tint = Tints[S];
  const TFloatRectangle SR = RenderRect();
  const Single U = UIScale();

  if (!CustomBackground) {
    ThemeOf(*this).DrawColored(SR, StateImages[S], U, Tint);
  } else {
    TZelmarImagePersistent *Background = FCustomBackgrounds[S].get();
    // The fallback goes from the image of this state to the normal image and then to a plain
    // colour. That colour is the one of the current state, not the normal one, and with alpha 0
    // nothing is drawn.
    if (Background->ImageEmpty())
      Background = FCustomBackgrounds[bsNormal].get();
    if (Background->ImageEmpty()) {
      if (FCustomColors[S][3] != 0)
        DrawRectangle(SR, Multiply(FCustomColors[S], Tint));
    } else {
      Background->PushDrawSettings(U);
      // The tint multiplies the image's own colour and does not replace it, so a white tint leaves
      // the image as it is.
      Background->SetColor(Multiply(Background->Color(), Tint));
      Background->Draw(SR);
      Background->PopDrawSettings();
    }
  }

  const bool HasImage = !FImage->ImageEmpty();
  const Single IW = HasImage ? FImage->Width() * U * FImageScale : 0;
  const Single IH = HasImage ? FImage->Height() * U * FImageScale : 0;
  const Single IM = U * FImageMargin;
  // The content area inside the padding. The caption is aligned in it, while the background fills
  // the whole of SR.
  const TFloatRectangle R = SR.Grow(-U * FPaddingHorizontal, -U * FPaddingVertical);
  TZelmarAbstractFont *F = Font();
  Single TextLeft = 0, TextBottom = 0;
  if (!FCaption.empty() && F != nullptr) {
    const bool Beside = HasImage && (FImageLayout == ilLeft || FImageLayout == ilRight);
    const bool Stacked = HasImage && (FImageLayout == ilTop || FImageLayout == ilBottom);
    switch (FAlignment) {
    case hpLeft:
      TextLeft = R.Left;
      // The image on the same side goes first, the caption after it.
      if (Beside && FImageLayout == ilLeft)
        TextLeft += IW + IM;
      break;
    case hpMiddle:
      // Centres the caption alone, then shifts it by half of what the image adds, so that caption
      // and image are centred as a group. With R.Left 10, R.Width 200, caption 80, image 30 and
      // margin 10, the text starts at 70 + 20 = 90 and a left image at 50. The group covers 50 to
      // 170, centred on 110.
      TextLeft = R.Left + (R.Width - FCaptionWidth) / 2;
      if (Beside)
        TextLeft += (FImageLayout == ilLeft ? 1 : -1) * (IW + IM) / 2;
      break;
    case hpRight:
      TextLeft = R.Right() - FCaptionWidth;
      if (Beside && FImageLayout == ilRight)
        TextLeft -= IW + IM;
      break;
    default:
      throw EInternalError("TZelmarButton.Render: Alignment?");
    }
    switch (FVerticalAlignment) {
    case vpBottom:
      TextBottom = R.Bottom;
      if (Stacked && FImageLayout == ilBottom)
        TextBottom += IH + IM;
      break;
    // Y grows upwards here, so an image below the caption pushes the text up and an image above it
    // pushes the text down, again by half of the image height plus margin.
    case vpMiddle:
      TextBottom = R.Bottom + (R.Height - FCaptionHeight) / 2;
      if (Stacked)
        TextBottom += (FImageLayout == ilBottom ? 1 : -1) * (IH + IM) / 2;
      TextBottom += F->DescenderHeight();
      break;
    case vpTop:
      TextBottom = R.Top() - FCaptionHeight;
      if (Stacked && FImageLayout == ilTop)
        TextBottom -= IH + IM;
      break;
    default:
      throw EInternalError("TZelmarButton.Render: Alignment?");
    }
    // The text colour depends on FEnabled and not on State, so a disabled button that is held
    // pressed still gets the disabled text colour. CustomTextColorUse overrides both theme
    // colours.
    TVector4 TextColor = FEnabled ? ThemeOf(*this).TextColor : ThemeOf(*this).DisabledTextColor;
    if (CustomTextColorUse)
      TextColor = CustomTextColor;
    if (FHtml || FCaption.find_first_of("\r\n") != std::string::npos) {
      Single X0;
      // X0 is the point the lines are aligned to: the left edge, centre or right edge of the
      // caption box. For TextLeft 90 and a width of 80 that is 90, 130 or 170. A plain one-line
      // caption ignores FTextAlignment, as its box is just as wide as its text.
      switch (FTextAlignment) {
      case hpLeft:
        X0 = TextLeft;
        break;
      case hpMiddle:
        X0 = TextLeft + FCaptionWidth / 2;
        break;
      case hpRight:
        X0 = TextLeft + FCaptionWidth;
        break;
      default:
        throw EInternalError("TZelmarButton.Render: TextAlignment?");
      }
      TRichText Text(F, FCaption, FHtml);
      Text.Print(X0, TextBottom, TextColor, U * FLineSpacing, FTextAlignment, -1);
    } else {
      F->Print(TextLeft, TextBottom, TextColor, FCaption);
    }
  }

  if (HasImage) {
    // The image starts centred on both axes, which is final when there is no caption. With a
    // caption, the layout replaces one coordinate and the other stays centred.
    Single ImageLeft = SR.Left + (SR.Width - IW) / 2, ImageBottom = SR.Bottom + (SR.Height - IH) / 2;
    if (!FCaption.empty()) {
      switch (FImageLayout) {
      case ilLeft:
        ImageLeft = TextLeft - IW - IM;
        break;
      case ilRight:
        ImageLeft = TextLeft + FCaptionWidth + IM;
        break;
      case ilTop:
        ImageBottom = TextBottom + FCaptionHeight + IM;
        break;
      case ilBottom:
        ImageBottom = TextBottom - IH - IM;
        break;
      }
    }
    FImage->PushDrawSettings(U);
    FImage->Draw({ImageLeft, ImageBottom, IW, IH});
    FImage->PopDrawSettings();
  }
}

// Starts a click. The inherited handler goes first and can consume the event. A disabled button
// returns false, so it does not claim the press.
bool TZelmarButton::Press(const TInputPressRelease &Event)
{
  if (TZelmarUserInterfaceFont::Press(Event))
    return true;
  if (Event.EventType != itMouseButton || !FEnabled)
    return false;
  // A Toggle button keeps its state here; it is up to a click handler to call SetPressed.
  if (!Toggle)
    FPressed = true;
  VisibleChange({chRender});
  // The position lets Motion measure the drag distance, and the finger index lets Release and
  // Motion ignore other fingers.
  FClickStarted = true;
  FClickStartedPosition = Event.Position;
  FClickStartedFinger = Event.FingerIndex;
  return true;
}

// Ends a click begun by the same finger. It returns true even when no click results, for example
// when the pointer has left the button, because the press was taken by this button.
bool TZelmarButton::Release(const TInputPressRelease &Event)
{
  if (TZelmarUserInterfaceFont::Release(Event))
    return true;
  if (Event.EventType != itMouseButton || !FClickStarted || Event.FingerIndex != FClickStartedFinger)
    return false;
  if (!Toggle)
    FPressed = false;
  FClickStarted = false;
  VisibleChange({chRender});
  // FEnabled is tested again since the button may have been disabled during the press. Clicked
  // comes last, so a handler already sees the click as finished and a push button as released.
  if (FEnabled && ReceivesEventsAt(Event.Position))
    Clicked();
  return true;
}

// Drops the click under way without calling Clicked, and gives up the capture so that later events
// of the drag can go to another control.
void TZelmarButton::CancelClick()
{
  if (!Toggle)
    FPressed = false;
  FClickStarted = false;
  VisibleChange({chRender});
  if (Container() != nullptr)
    Container()->ReleaseCapture(this);
}

// Without EnableParentDragging the motion of the pressing finger is always kept here, so a parent
// cannot start a drag from it.
bool TZelmarButton::Motion(const TInputMotion &Event)
{
  if (TZelmarUserInterfaceFont::Motion(Event))
    return true;
  if (!FClickStarted || Event.FingerIndex != FClickStartedFinger)
    return false;
  if (!EnableParentDragging)
    return true;
  const Single Limit = 20 * UIScale();
  const TVector2 D = Event.Position - FClickStartedPosition;
  // Compares squares, which avoids a square root. At scale 1 a move of (12, 16) gives 400, which
  // is not above 20 * 20, so the click goes on; (15, 16) gives 481 and cancels it. Returning false
  // then passes this motion on.
  if (D.X * D.X + D.Y * D.Y > Limit * Limit) {
    CancelClick();
    return false;
  }
  return true;
}

// Losing focus releases a push button and forgets its click, so a later Release does nothing. The
// inherited setter runs last because the comparison needs the old value of Focused.
void TZelmarButton::SetFocused(bool Value)
{
  if (Value != Focused()) {
    if (!Value && !Toggle) {
      FPressed = false;
      FClickStarted = false;
    }
    VisibleChange({chRender});
  }
  TZelmarUserInterfaceFont::SetFocused(Value);
}

// While a click is held, the button claims the input for this update by clearing HandleInput.
void TZelmarButton::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterfaceFont::Update(SecondsPassed, HandleInput);
  if (FClickStarted && HandleInput)
    HandleInput = false;
}

// Blocks resizing only on the axis that auto-sizing controls, and appends a reason on a new line
// after any text already there.
void TZelmarButton::DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason)
{
  TZelmarUserInterfaceFont::DesignTimeResizeAllowed(ResizeWidth, ResizeHeight, Reason);
  if (FAutoSize && FAutoSizeWidth) {
    ResizeWidth = false;
    Reason += (Reason.empty() ? "" : "\n") +
              std::string(
                  "Turn off \"TZelmarButton.AutoSize\" or \"TZelmarButton.AutoSizeWidth\" to change width.");
  }
  if (FAutoSize && FAutoSizeHeight) {
    ResizeHeight = false;
    Reason +=
        (Reason.empty() ? "" : "\n") +
        std::string(
            "Turn off \"TZelmarButton.AutoSize\" or \"TZelmarButton.AutoSizeHeight\" to change height.");
  }
}

// The first match wins: the basic list, then the sizing names, which belong to two sections, then
// the inherited answer.
TPropertySections TZelmarButton::PropertySections(const std::string &PropertyName) const
{
  static const char *const Basic[] = {"Caption",
                                      "TextAlignment",
                                      "Alignment",
                                      "VerticalAlignment",
                                      "LineSpacing",
                                      "Html",
                                      "TintPressed",
                                      "TintDisabled",
                                      "TintFocused",
                                      "TintNormal",
                                      "Image",
                                      "ImageScale",
                                      "ImageLayout",
                                      "ImageMargin",
                                      "CustomTextColorUse",
                                      "CustomTextColorPersistent",
                                      "Toggle",
                                      "Pressed",
                                      "Enabled"};
  for (const char *Name : Basic)
    if (PropertyName == Name)
      return {psBasic};
  if (PropertyName == "AutoSize" || PropertyName == "AutoSizeWidth" || PropertyName == "AutoSizeHeight" ||
      PropertyName == "PaddingHorizontal" || PropertyName == "PaddingVertical")
    return {psBasic, psLayout};
  return TZelmarUserInterfaceFont::PropertySections(PropertyName);
}

} // namespace zelmar
