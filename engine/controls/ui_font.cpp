/*
 * Resolves one usable font for a text control and keeps the control's layout in step with it. The
 * setters store a value and call FontChanged on a real change; Font then works out the result
 * afresh at each call, from the custom font, the container's default font or the global one.
 * Changes to the global or container font send no notification here, so Render polls for them. The
 * tooltip box is built on demand and placed in container coordinates.
 */
#include "engine/controls/ui_font.h"

#include "engine/base/global_owner.h"
#include "engine/base/profiler.h"
#include "engine/files/persistent_vectors.h"
#include "engine/fonts/embedded_fonts.h"
#include "engine/controls/image_control.h"
#include "engine/controls/label.h"
#include "engine/controls/theme.h"
#include "engine/gl/image_persistent.h"
#include "engine/fonts/fonts.h"
#include "engine/ui/container.h"
#include "engine/ui/ui_services.h"

namespace zelmar {

namespace {

TGlobalOwner<TZelmarFont> DefaultFont;
TZelmarAbstractFont *GlobalUIFont = nullptr;
// Tells "never chosen" apart from "chosen as nullptr", so a null font passed to SetUIFont is not
// replaced by the default one.
bool GlobalUIFontSet = false;

} // namespace

TZelmarAbstractFont *DefaultUIFont()
{
  // Loaded on first use, so a program that sets its own fonts early need not pay for this one.
  if (!DefaultFont) {
    const TZelmarProfilerTime Time = Profiler().Start("Loading Font_DefaultUi");
    DefaultFont = std::make_unique<TZelmarFont>(nullptr);
    DefaultFont->Load(&Font_DefaultUi(), false);
    Profiler().Stop(Time);
  }
  return DefaultFont.get();
}

TZelmarAbstractFont *UIFont()
{
  if (!GlobalUIFontSet) {
    GlobalUIFontSet = true;
    GlobalUIFont = DefaultUIFont();
  }
  return GlobalUIFont;
}

void SetUIFont(TZelmarAbstractFont *Value)
{
  GlobalUIFontSet = true;
  GlobalUIFont = Value;
}

void FreeDefaultUIFont()
{
  // Compared before the reset, while the address is still valid. Clearing the flag as well makes a
  // later UIFont load the default font again instead of returning a dangling pointer.
  if (GlobalUIFont == DefaultFont.get()) {
    GlobalUIFont = nullptr;
    GlobalUIFontSet = false;
  }
  DefaultFont.reset();
}

void UseFallbackThemeAndFont(TZelmarUserInterface *Control)
{
  Control->SetCustomTheme(&FallbackTheme());
  // Controls without font settings receive just the theme, but their children are still visited.
  if (auto *F = dynamic_cast<TZelmarUserInterfaceFont *>(Control))
    F->SetCustomFont(DefaultUIFont());
  for (Integer I = 0; I < Control->ControlsCount(); ++I)
    UseFallbackThemeAndFont(Control->Controls(I));
}

TZelmarUserInterfaceFont::TZelmarUserInterfaceFont(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  FOutlineColorPersistent = new TZelmarColorPersistent(this);
  FOutlineColorPersistent->SetSubComponent(true);
  FOutlineColorPersistent->SetName("OutlineColorPersistent");
  FOutlineColorPersistent->SetGetValueCallback(
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarUserInterfaceFont::GetOutlineColorValue>(this));
  FOutlineColorPersistent->SetSetValueCallback(
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarUserInterfaceFont::SetOutlineColorValue>(this));
  // The member initializers have already run, so the default recorded here is opaque black.
  FOutlineColorPersistent->SetDefaultValue(FOutlineColor);
}

TZelmarUserInterfaceFont::~TZelmarUserInterfaceFont()
{
  // Unregisters from the custom font, which may outlive this control and would otherwise keep
  // callbacks into it.
  SetCustomFont(nullptr);
}

void TZelmarUserInterfaceFont::PublishProperties(TPropertyBuilder<TZelmarUserInterfaceFont> &P)
{
  using T = TZelmarUserInterfaceFont;
  // The defaults given below must match the member initializers in the class, because they
  // describe an untouched control.
  P.Property("Tooltip", &T::Tooltip, &T::SetTooltip);
  P.Property("CustomFont", &T::CustomFont, &T::SetCustomFont).Sections({psBasic});
  P.Property("FontSize", &T::FontSize, &T::SetFontSize).Default(0.0f).Sections({psBasic});
  P.Property("FontScale", &T::FontScale, &T::SetFontScale).Default(1.0f);
  P.Property("Outline", &T::Outline, &T::SetOutline).Default(Cardinal(0));
  P.Property("OutlineHighQuality", &T::OutlineHighQuality, &T::SetOutlineHighQuality).Default(false);
  P.Property("OutlineColorPersistent", &T::OutlineColorPersistent);
}

namespace {
template <class V> bool Same(const V &A, const V &B)
{
  return A == B;
}
// Overload resolution prefers this non-template version for colors, so they are compared exactly
// and even a tiny difference counts as a change.
bool Same(const TVector4 &A, const TVector4 &B)
{
  return TVector4::PerfectlyEquals(A, B);
}
} // namespace

template <class V> void TZelmarUserInterfaceFont::ChangeFontSetting(V &Field, const V &Value)
{
  // An unchanged value stops here, which spares the control a new layout.
  if (Same(Field, Value))
    return;
  Field = Value;
  FontChanged();
}

void TZelmarUserInterfaceFont::SetFontSize(Single Value)
{
  ChangeFontSetting(FFontSize, Value);
}

void TZelmarUserInterfaceFont::SetFontScale(Single Value)
{
  ChangeFontSetting(FFontScale, Value);
}

void TZelmarUserInterfaceFont::SetOutline(Cardinal Value)
{
  ChangeFontSetting(FOutline, Value);
}

void TZelmarUserInterfaceFont::SetOutlineHighQuality(bool Value)
{
  ChangeFontSetting(FOutlineHighQuality, Value);
}

void TZelmarUserInterfaceFont::SetOutlineColor(const TVector4 &Value)
{
  ChangeFontSetting(FOutlineColor, Value);
}

void TZelmarUserInterfaceFont::SetSmallFont(bool Value)
{
  ChangeFontSetting(FSmallFont, Value);
}

void TZelmarUserInterfaceFont::SetCustomFont(TZelmarAbstractFont *Value)
{
  // Besides saving work, this keeps the same font from being registered with twice.
  if (Value == FCustomFont)
    return;
  // Built from the same method and object each time, so the removal below matches what an earlier
  // call added.
  const TNotifyEvent SizeChanged =
      TNotifyEvent::Method<&TZelmarUserInterfaceFont::CustomFontSizeChanged>(this);
  if (FCustomFont != nullptr) {
    FCustomFont->RemoveFreeNotification(this);
    FCustomFont->RemoveFontSizeChangeNotification(SizeChanged);
  }
  FCustomFont = Value;
  if (FCustomFont != nullptr) {
    FCustomFont->FreeNotification(this);
    FCustomFont->AddFontSizeChangeNotification(SizeChanged);
  }
  if (!ComponentState().Contains(csDestroying))
    FontChanged();
}

void TZelmarUserInterfaceFont::Notification(TComponent *AComponent, TOperation Operation)
{
  // The field is cleared directly below; going through SetCustomFont would call back into a font
  // that is being destroyed.
  TZelmarUserInterface::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FCustomFont) {
    // The font is being freed, with its size-change list.
    FCustomFont = nullptr;
    if (!ComponentState().Contains(csDestroying))
      FontChanged();
  }
}

TZelmarAbstractFont *TZelmarUserInterfaceFont::ContainerDefaultFont() const
{
  // A control outside any container follows the main container's default font.
  TZelmarContainer *C = Container() ? Container() : MainContainer();
  // A container default that is not a font of this kind counts as none.
  return C ? dynamic_cast<TZelmarAbstractFont *>(C->DefaultFont()) : nullptr;
}

TZelmarAbstractFont *TZelmarUserInterfaceFont::Font()
{
  // The first loaded candidate wins: custom font, then container default. The global font is the
  // last resort and is taken without a loaded check.
  TZelmarAbstractFont *Base = nullptr;
  if (FCustomFont != nullptr && FCustomFont->FontLoaded())
    Base = FCustomFont;
  else if (TZelmarAbstractFont *ContainerFont = ContainerDefaultFont();
           ContainerFont && ContainerFont->FontLoaded())
    Base = ContainerFont;
  else
    Base = UIFont();
  // Reached when SetUIFont was given nullptr and no other candidate is loaded, so callers must
  // handle a null result.
  if (Base == nullptr)
    return nullptr;
  const Single Scale = UIScale();
  // With nothing to customize the shared font itself is returned. The outline color and quality
  // need no test, since they have no effect while the outline is 0.
  if (FFontSize == 0 && FFontScale == 1 && Scale == 1 && !FSmallFont && FOutline == 0)
    return Base;
  // One wrapper is kept per control and reconfigured at each call, so a pointer returned earlier
  // shows the newest settings.
  if (!FCustomizedFont)
    FCustomizedFont = std::make_unique<TZelmarFontFamily>(nullptr);
  Single Size = FFontSize != 0 ? FFontSize : Base->EffectiveSize();
  // With FontSize 0, a base size of 20, UI scale 1.5 and FontScale 2 this gives 60; SmallFont then
  // halves it to 30.
  Size = Scale * Size * FFontScale;
  if (FSmallFont)
    Size *= 0.5f;
  FCustomizedFont->SetSize(Size);
  // A family is unpacked into its four faces, so the bold and italic variants survive the
  // resizing.
  if (auto *Family = dynamic_cast<TZelmarFontFamily *>(Base)) {
    FCustomizedFont->SetRegular(Family->Regular());
    FCustomizedFont->SetBold(Family->Bold());
    FCustomizedFont->SetItalic(Family->Italic());
    FCustomizedFont->SetBoldItalic(Family->BoldItalic());
  } else {
    FCustomizedFont->SetRegular(Base);
    // Clears faces that an earlier family may have left in the reused wrapper.
    FCustomizedFont->SetBold(nullptr);
    FCustomizedFont->SetItalic(nullptr);
    FCustomizedFont->SetBoldItalic(nullptr);
  }
  FCustomizedFont->SetCustomizeOutline(FOutline != 0);
  if (FOutline != 0) {
    FCustomizedFont->SetOutline(FOutline);
    FCustomizedFont->SetOutlineHighQuality(FOutlineHighQuality);
    FCustomizedFont->SetOutlineColor(FOutlineColor);
  }
  return FCustomizedFont.get();
}

void TZelmarUserInterfaceFont::FontChanged()
{
  // A different font can change the measured text, so the control's rectangle is reported as
  // changed.
  VisibleChange(TZelmarUserInterfaceChanges{chRectangle});
}

void TZelmarUserInterfaceFont::AssignFontSettings(TZelmarUserInterfaceFont &Source)
{
  // Goes through the setters, so notifications are registered and each differing value reports its
  // own change. Outline settings and SmallFont stay as they were.
  SetCustomFont(Source.CustomFont());
  SetFontSize(Source.FontSize());
  SetFontScale(Source.FontScale());
}

void TZelmarUserInterfaceFont::UIScaleChanged()
{
  TZelmarUserInterface::UIScaleChanged();
  // The scale is a factor of the size computed in Font.
  FontChanged();
}

void TZelmarUserInterfaceFont::Render()
{
  TZelmarUserInterface::Render();
  // A control with a custom font skips the polling, as that font reports its own size changes.
  if (FCustomFont == nullptr) {
    TZelmarAbstractFont *ContainerFont = ContainerDefaultFont();
    if (UIFont() != FLastSeenUIFont || ContainerFont != FLastSeenContainerFont) {
      FLastSeenUIFont = UIFont();
      FLastSeenContainerFont = ContainerFont;
      FontChanged();
    }
  }
}

bool TZelmarUserInterfaceFont::HasTooltip()
{
  return TooltipControl() != nullptr || !FTooltip.empty();
}

void TZelmarUserInterfaceFont::SetTooltipExists(bool Value)
{
  TZelmarUserInterface::SetTooltipExists(Value);
  // The box does not exist until the first PositionTooltip.
  if (FTooltipBackground)
    FTooltipBackground->SetExists(Value);
}

void TZelmarUserInterfaceFont::PositionTooltip(const TVector2 &TooltipPosition)
{
  TZelmarUserInterface::PositionTooltip(TooltipPosition);
  TZelmarContainer *C = Container();
  // The base call has handled a custom tooltip control, and without a container there is nowhere
  // to insert the box.
  if (TooltipControl() || !C)
    return;
  if (!FTooltipBackground) {
    FTooltipBackground = new TZelmarImageControl(this);
    // The image is read from the theme once, when the box is made; text color and caption are
    // refreshed at each call.
    TZelmarImagePersistent *ThemeImage = ThemeOf(*this).ImagePersistent(tiTooltip);
    if (ThemeImage->DrawableImage()) {
      FTooltipBackground->Content()->SetDrawableImage(ThemeImage->DrawableImage()); // the theme keeps it
      FTooltipBackground->Content()->ProtectedSides()->Assign(ThemeImage->ProtectedSides());
    }
    FTooltipBackground->SetAutoSizeToChildren(true);
    // Together with the label's left and bottom anchors of 5, this leaves a margin of 5 on all
    // four sides.
    FTooltipBackground->SetAutoSizeToChildrenPaddingRight(5);
    FTooltipBackground->SetAutoSizeToChildrenPaddingTop(5);
    FTooltipBackground->MarkTransient();
    C->Controls().InsertFront(FTooltipBackground);
  }
  if (!FTooltipLabel) {
    FTooltipLabel = new TZelmarLabelTooltip(this);
    FTooltipLabel->AnchorHorizontal(hpLeft, 5);
    FTooltipLabel->AnchorVertical(vpBottom, 5);
    FTooltipBackground->InsertFront(FTooltipLabel);
  }
  FTooltipLabel->SetColor(ThemeOf(*this).TooltipTextColor);
  FTooltipLabel->SetCaption(FTooltip);

  // Measured after the caption is set, because the box sizes itself to its label.
  const Single W = FTooltipBackground->EffectiveWidth();
  const Single H = FTooltipBackground->EffectiveHeight();
  const Single S = FTooltipBackground->UIScale();
  Single X = TooltipPosition.X / S;
  Single Y = TooltipPosition.Y / S;
  // At scale 2, X = 700 in a container 800 wide becomes 350; a box 100 wide is then limited to 400
  // - 100 = 300.
  X = std::min(X, Single(C->Width()) / S - W);
  Y = std::min(Y, Single(C->Height()) / S - H);
  // The lower bound comes last, so a box larger than the container starts at 0 rather than at a
  // negative position.
  FTooltipBackground->SetTranslation({std::max(X, 0.0f), std::max(Y, 0.0f)});
}

TPropertySections TZelmarUserInterfaceFont::PropertySections(const std::string &PropertyName) const
{
  // These are the same two properties that PublishProperties puts in psBasic; keep both places in
  // step.
  if (PropertyName == "FontSize" || PropertyName == "CustomFont")
    return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

} // namespace zelmar
