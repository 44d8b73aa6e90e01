/*
 * Keeps one image slot per TThemeImage value and draws controls from these slots. The constructor
 * fills each slot from KindDefaults, and SetImages, SetOwnsImages and SetCorners restyle single
 * slots later. All drawing ends in the float DrawColored, which sets colour and corner scale on
 * the slot's persistent image just before drawing it. Theme and FallbackTheme create their
 * instances on first use, both starting from the same shared built-in images, and ThemeOf picks
 * the theme for a control.
 */
#include "engine/controls/theme.h"

#include "engine/base/global_owner.h"
#include "engine/controls/theme_images.h"
#include "engine/files/persistent_vectors.h"
#include "engine/fonts/abstract_font.h"
#include "engine/gl/image_persistent.h"

namespace zelmar {

// Held by pointer in FKinds, so the address given out by ImagePersistent stays the same for the
// theme's lifetime, even when SetImages swaps the image.
struct TZelmarTheme::TKind {
  TZelmarImagePersistent Persistent;
  /* The image given through SetImages (the persistent keeps only a borrowed one). */
  TZelmarImage *Image = nullptr;
  // Either null or the same pointer as Image; SetImages and SetOwnsImages keep it so.
  std::unique_ptr<TZelmarImage> Owned;
};

namespace {

struct TKindDefault {
  TZelmarImage *(*Image)();
  Single Corners;
};

// Indexed by TThemeImage, so the rows must follow the enum's order: row 6 is tiWindow and gets
// WindowDark. A row left out at the end would be a null function that the constructor calls.
const TKindDefault KindDefaults[ThemeImageKindCount] = {{&Panel, 0},
                                                        {&PanelSeparator, 0},
                                                        {&ButtonPressed, 2},
                                                        {&ButtonDisabled, 2},
                                                        {&ButtonFocused, 2},
                                                        {&ButtonNormal, 2},
                                                        {&WindowDark, 2},
                                                        {&ScrollbarFrame, 1},
                                                        {&ScrollbarSlider, 3},
                                                        {&SliderBackground, 31},
                                                        {&SliderThumb, 0},
                                                        {&FrameWhiteBlack, 2},
                                                        {&FrameWhiteBlack, 2},
                                                        {&FrameWhite, 2},
                                                        {&Tooltip, 1},
                                                        {&TouchCtlInner, 0},
                                                        {&TouchCtlOuter, 0},
                                                        {&TouchCtlFlyInner, 0},
                                                        {&TouchCtlFlyOuter, 0},
                                                        {&Crosshair1, 0},
                                                        {&Crosshair2, 0},
                                                        {&SquareEmpty, 0},
                                                        {&SquareChecked, 0},
                                                        {&SquarePressedBackground, 0},
                                                        {&Loading, 0},
                                                        {&Edit, 2}};

TGlobalOwner<TZelmarTheme> GlobalTheme, GlobalFallbackTheme;

} // namespace

TZelmarTheme::TZelmarTheme(TComponent *AOwner) : TZelmarComponent(AOwner)
{
  for (Integer I = 0; I < ThemeImageKindCount; ++I) {
    FKinds[std::size_t(I)] = std::make_unique<TKind>();
    // The slot starts without ownership, as the built-in images belong to the cache behind these
    // functions.
    SetImages(TThemeImage(I), KindDefaults[I].Image());
    FKinds[std::size_t(I)]->Persistent.ProtectedSides()->SetAllSides(KindDefaults[I].Corners);
  }
  FKinds[tiSliderBackground]->Persistent.SetProtectedSidesScaling(pssMatchHeight);
}

TZelmarTheme::~TZelmarTheme()
{
  for (auto &Kind : FKinds)
    Kind.reset();
  SetDialogFont(nullptr);
}

// OwnsDialogFont is read for the outgoing font. To go from an owned font to a borrowed one, set
// the font first and clear the flag afterwards; the other way round the old font is not deleted.
// Setting the same font again returns early, so it is not deleted while in use.
void TZelmarTheme::SetDialogFont(TZelmarAbstractFont *Value)
{
  if (Value == FDialogFont)
    return;
  if (OwnsDialogFont)
    delete FDialogFont;
  FDialogFont = Value;
}

TZelmarImage *TZelmarTheme::Images(TThemeImage ImageType) const
{
  return FKinds[ImageType]->Image;
}

// Ownership does not pass to the new image: after replacing an owned one, OwnsImages is false
// until SetOwnsImages is called again. Passing the image already held keeps its ownership. Null
// empties the slot.
void TZelmarTheme::SetImages(TThemeImage ImageType, TZelmarImage *Value)
{
  TKind &Kind = *FKinds[ImageType];
  Kind.Image = Value;
  Kind.Persistent.SetImage(Value != nullptr ? TOwnedOrBorrowed<TEncodedImage>(*Value)
                                            : TOwnedOrBorrowed<TEncodedImage>());
  // An image handed to the theme (OwnsImages) is freed once nothing shows it.
  if (Kind.Owned && Kind.Owned.get() != Value)
    Kind.Owned.reset();
}

bool TZelmarTheme::OwnsImages(TThemeImage ImageType) const
{
  return FKinds[ImageType]->Owned != nullptr;
}

// Pass true only for an image allocated with new that nothing else frees, not for one from
// theme_images.h. False hands the image back to the caller and leaves it shown. An empty slot
// ignores the call.
void TZelmarTheme::SetOwnsImages(TThemeImage ImageType, bool Value)
{
  TKind &Kind = *FKinds[ImageType];
  if (Value && !Kind.Owned && Kind.Image != nullptr)
    Kind.Owned.reset(Kind.Image);
  else if (!Value && Kind.Owned)
    Kind.Owned.release();
}

TZelmarImagePersistent *TZelmarTheme::ImagePersistent(TThemeImage ImageType) const
{
  return &FKinds[ImageType]->Persistent;
}

TVector4 TZelmarTheme::Corners(TThemeImage ImageType) const
{
  const TBorder &B = *FKinds[ImageType]->Persistent.ProtectedSides();
  return {B.TotalTop(), B.TotalRight(), B.TotalBottom(), B.TotalLeft()};
}

void TZelmarTheme::SetCorners(TThemeImage ImageType, const TVector4 &Value)
{
  TBorder &B = *FKinds[ImageType]->Persistent.ProtectedSides();
  // Corners reports AllSides plus each side, so the shared part must be zero first. With the
  // default 2 left in place, setting {1, 2, 3, 4} would read back as {3, 4, 5, 6}.
  B.SetAllSides(0);
  B.SetTop(Value[0]);
  B.SetRight(Value[1]);
  B.SetBottom(Value[2]);
  B.SetLeft(Value[3]);
}

void TZelmarTheme::Draw(const TFloatRectangle &Rect, TThemeImage ImageType, Single UIScale)
{
  DrawColored(Rect, ImageType, UIScale, {1, 1, 1, 1});
}

void TZelmarTheme::Draw(const TRectangle &Rect, TThemeImage ImageType, Single UIScale)
{
  DrawColored(Rect, ImageType, UIScale, {1, 1, 1, 1});
}

void TZelmarTheme::DrawColored(const TFloatRectangle &Rect, TThemeImage ImageType, Single UIScale,
                               const TVector4 &Color)
{
  TZelmarImagePersistent &P = FKinds[ImageType]->Persistent;
  // Both settings stay on the persistent image after the draw, so each call sets them anew; Draw
  // passes white for this reason.
  P.SetColor(Color);
  P.SetCornerScale(UIScale);
  P.Draw(Rect);
}

void TZelmarTheme::DrawColored(const TRectangle &Rect, TThemeImage ImageType, Single UIScale,
                               const TVector4 &Color)
{
  DrawColored(FloatRectangle(Rect), ImageType, UIScale, Color);
}

void TZelmarTheme::UseLightDialogs()
{
  DialogInputTextColor = {0, 0.4f, 0, 1};
  DialogTextColor = {0, 0, 0, 1};
  // Only the images change; both slots keep their corners. tiGroup keeps its own frame, though it
  // starts with the same image as tiLabel.
  SetImages(tiWindow, WindowGray());
  SetImages(tiLabel, FrameYellowBlack());
}

TZelmarTheme &ThemeOf(const TZelmarUserInterface &Control)
{
  // The cast gives null both for no custom theme and for a component of another class, so both
  // cases use the global theme.
  if (auto *Custom = dynamic_cast<TZelmarTheme *>(Control.CustomTheme()))
    return *Custom;
  return Theme();
}

TZelmarTheme &Theme()
{
  if (!GlobalTheme)
    GlobalTheme = std::make_unique<TZelmarTheme>(nullptr);
  return *GlobalTheme;
}

TZelmarTheme &FallbackTheme()
{
  if (!GlobalFallbackTheme)
    GlobalFallbackTheme = std::make_unique<TZelmarTheme>(nullptr);
  return *GlobalFallbackTheme;
}

// References from Theme and FallbackTheme die here, and a later call to either builds a new
// default theme. Run this before FreeThemeImages, because the slots point to the cached images.
void FreeThemes()
{
  GlobalTheme.reset();
  GlobalFallbackTheme.reset();
}

} // namespace zelmar
