/*
 * Keeps one drawable image together with its drawing settings and applies both when asked to draw.
 * The image is in one of three states: shared from the cache (FCached), owned (FOwnedImage set) or
 * borrowed (neither); FDrawableImage points at it in each state, and ReleaseDrawableImage is the
 * way out of all three. Setters compare, store and call Changed, while the settings reach the
 * drawable image in Draw. The sub-objects for colour, clip line, rotation centre and region hold
 * callbacks to this object's getters and setters.
 */
#include "engine/gl/image_persistent.h"

#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text_utils.h"
#include "engine/files/persistent_vectors.h"
#include "engine/files/uri.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/drawable_image_cache.h"
#include "engine/gl/primitives_2d.h"

namespace zelmar {

Single ScaleFromUrlName(const std::string &Url)
{
  std::string Name = ExtractUriName(Url);
  const std::string Ext = ExtractFileExt(Name);
  Name.resize(Name.size() - Ext.size());
  if (Name.size() <= 3 || Name.back() != 'x')
    return 1;
  const std::size_t At = Name.rfind('@');
  // 1-based position 2 or later: at least one character before the at sign.
  if (At == std::string::npos || At < 1)
    return 1;
  Single Value = 0;
  // Zero, negative and infinite numbers are turned down here, so callers get a finite scale above
  // 0 and may divide by it.
  if (TryStrToFloatWithDot(std::string_view(Name).substr(At + 1, Name.size() - 1 - (At + 1)), Value) &&
      Value > 0 && std::isfinite(Value))
    return Value;
  return 1;
}

// The defaults repeat the initial values of the fields in the class, so a change to one needs the
// same change to the other. Properties without a setter are sub-objects, which are edited in place
// and never replaced.
void TZelmarImagePersistent::PublishProperties(TPropertyBuilder<TZelmarImagePersistent> &P)
{
  P.Property("Url", &TZelmarImagePersistent::Url, &TZelmarImagePersistent::SetUrl);
  P.Property("AlphaChannel", &TZelmarImagePersistent::AlphaChannel, &TZelmarImagePersistent::SetAlphaChannel)
      .Enum("TAutoAlphaChannel", {"acAuto", "acNone", "acTest", "acBlending"})
      .Default(acAuto);
  P.Property("Cache", &TZelmarImagePersistent::Cache, &TZelmarImagePersistent::SetCache).Default(true);
  P.Property("SmoothScaling", &TZelmarImagePersistent::SmoothScaling,
             &TZelmarImagePersistent::SetSmoothScaling)
      .Default(true);
  P.Property("Rotation", &TZelmarImagePersistent::Rotation, &TZelmarImagePersistent::SetRotation)
      .Default(0.0f);
  P.Property("Clip", &TZelmarImagePersistent::Clip, &TZelmarImagePersistent::SetClip).Default(false);
  P.Property("FlipHorizontal", &TZelmarImagePersistent::FlipHorizontal,
             &TZelmarImagePersistent::SetFlipHorizontal)
      .Default(false);
  P.Property("FlipVertical", &TZelmarImagePersistent::FlipVertical, &TZelmarImagePersistent::SetFlipVertical)
      .Default(false);
  P.Property("ProtectedSides", &TZelmarImagePersistent::ProtectedSides);
  P.Property("ProtectedSidesScaling", &TZelmarImagePersistent::ProtectedSidesScaling,
             &TZelmarImagePersistent::SetProtectedSidesScaling)
      .Enum("TProtectedSidesScaling", {"pssDefault", "pssMatchHeight"})
      .Default(pssDefault);
  P.Property("ColorPersistent", &TZelmarImagePersistent::ColorPersistent);
  P.Property("ClipLinePersistent", &TZelmarImagePersistent::ClipLinePersistent);
  P.Property("RotationCenterPersistent", &TZelmarImagePersistent::RotationCenterPersistent);
  P.Property("RegionPersistent", &TZelmarImagePersistent::RegionPersistent);
}

TZelmarImagePersistent::TZelmarImagePersistent()
{
  // Gives the object an empty image of its own from the start, so that DrawableImage is not null
  // before a URL is set.
  MakeOwnEmpty();
  FProtectedSides = std::make_unique<TBorder>(nullptr);
  FProtectedSides->SetSubComponent(true);
  FProtectedSides->OnChange = TNotifyEvent::Method<&TZelmarImagePersistent::ProtectedSidesChanged>(this);

  FColorPersistent = std::make_unique<TZelmarColorPersistent>(nullptr);
  FColorPersistent->SetSubComponent(true);
  // The sub-object reads and writes FColor through Color and SetColor, so an edit made through it
  // passes the same comparison and Changed call as one made in code. The three vector and
  // rectangle sub-objects below are wired in the same way.
  FColorPersistent->SetGetValueCallback(
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarImagePersistent::Color>(this));
  FColorPersistent->SetSetValueCallback(
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarImagePersistent::SetColor>(this));
  // Taken from the field while it still has its initial value, so the default is stated once, in
  // the class.
  FColorPersistent->SetDefaultValue(FColor);

  FClipLinePersistent = std::make_unique<TZelmarVector3Persistent>(nullptr);
  FClipLinePersistent->SetSubComponent(true);
  FClipLinePersistent->SetGetValueCallback(
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarImagePersistent::ClipLine>(this));
  FClipLinePersistent->SetSetValueCallback(
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarImagePersistent::SetClipLine>(this));
  FClipLinePersistent->SetDefaultValue(FClipLine);

  FRotationCenterPersistent = std::make_unique<TZelmarVector2Persistent>(nullptr);
  FRotationCenterPersistent->SetSubComponent(true);
  FRotationCenterPersistent->SetGetValueCallback(
      TZelmarVector2Persistent::TGetEvent::Method<&TZelmarImagePersistent::RotationCenter>(this));
  FRotationCenterPersistent->SetSetValueCallback(
      TZelmarVector2Persistent::TSetEvent::Method<&TZelmarImagePersistent::SetRotationCenter>(this));
  FRotationCenterPersistent->SetDefaultValue(FRotationCenter);

  FRegionPersistent = std::make_unique<TFloatRectanglePersistent>(nullptr);
  FRegionPersistent->SetSubComponent(true);
  FRegionPersistent->SetGetValueCallback(
      TFloatRectanglePersistent::TGetEvent::Method<&TZelmarImagePersistent::Region>(this));
  FRegionPersistent->SetSetValueCallback(
      TFloatRectanglePersistent::TSetEvent::Method<&TZelmarImagePersistent::SetRegion>(this));
  FRegionPersistent->SetDefaultValue(FRegion);

  FUrlWatch.Init(TSimpleNotifyEvent::Method<&TZelmarImagePersistent::UrlFileChanged>(this));
}

void TZelmarImagePersistent::BeforeDestruction()
{
  FUrlWatch.Unwatch(FUrl);
  TPersistent::BeforeDestruction();
}

TZelmarImagePersistent::~TZelmarImagePersistent()
{
  // A cached image has to be handed back to the cache; destroying the members alone would free an
  // owned image but not do that.
  ReleaseDrawableImage();
}

void TZelmarImagePersistent::Changed()
{
  if (OnChange)
    OnChange(this);
}

// Changed runs after the store, so a handler that reads the property sees the new value. Setting
// an equal value does not notify, which also ends loops between handlers that set each other's
// properties.
template <class V> void TZelmarImagePersistent::ChangeValue(V &Field, const V &Value)
{
  if (Field == Value)
    return;
  Field = Value;
  Changed();
}

// A cached image goes back to the cache, an owned one is destroyed, and of a borrowed one just the
// pointer is dropped. Afterwards the object has no image, so the caller must set one or accept the
// null state.
void TZelmarImagePersistent::ReleaseDrawableImage()
{
  if (FCached)
    DrawableImageCache().FreeDrawableImage(FDrawableImage);
  FOwnedImage.reset();
  FDrawableImage = nullptr;
  FCached = false;
}

void TZelmarImagePersistent::MakeOwnEmpty()
{
  ReleaseDrawableImage();
  FOwnedImage = std::make_unique<TDrawableImage>(TOwnedOrBorrowed<TEncodedImage>(), true);
  FDrawableImage = FOwnedImage.get();
}

void TZelmarImagePersistent::UrlFileChanged()
{
  Reload();
}

void TZelmarImagePersistent::Reload()
{
  // SetUrl ignores the URL it already has, so reloading goes by way of the empty URL. The copy is
  // needed because FUrl itself is emptied by the first call. With an empty URL both calls return
  // at once.
  const std::string Saved = FUrl;
  SetUrl("");
  SetUrl(Saved);
}

void TZelmarImagePersistent::SetUrl(const std::string &Value)
{
  if (Value == FUrl)
    return;
  // FUrl is passed in here and assigned nowhere else in the class. This comes before loading, so
  // the new URL stays set when loading fails.
  FUrlWatch.ChangeUrl(FUrl, Value);
  FScaleFromUrl = ScaleFromUrlName(Value);
  // Released before the load, so that an exception leaves a null image and not the picture of the
  // previous URL.
  ReleaseDrawableImage();
  if (!Value.empty()) {
    try {
      if (FCache) {
        FDrawableImage = DrawableImageCache().AcquireDrawableImage(Value);
        // Set after the image was acquired: if acquiring raises, there is nothing to give back to
        // the cache.
        FCached = true;
      } else {
        FOwnedImage = TDrawableImage::CreateFromUrl(Value, FSmoothScaling);
        FDrawableImage = FOwnedImage.get();
      }
    } catch (const Exception &E) {
      // In the editor a bad URL becomes a warning and an empty image, so that a design can still
      // be opened and mended. Elsewhere the exception goes on to the caller.
      if (!InsideEditor())
        throw;
      WriteWarningFormat("TZelmarImagePersistent", "Failed to load image \"%s\": %s",
                         {UriDisplay(Value), E.Message()});
      MakeOwnEmpty();
      return;
    }
  } else
    MakeOwnEmpty();
  Changed();
}

void TZelmarImagePersistent::SetAlphaChannel(TAutoAlphaChannel Value)
{
  ChangeValue(FAlphaChannel, Value);
}

void TZelmarImagePersistent::SetCache(bool Value)
{
  if (FCache == Value)
    return;
  // Stored before the reload, because SetUrl reads it to choose between the cache and an own
  // image.
  FCache = Value;
  if (!FUrl.empty()) {
    Reload();
    Changed();
  }
}

void TZelmarImagePersistent::SetSmoothScaling(bool Value)
{
  if (FSmoothScaling == Value)
    return;
  FSmoothScaling = Value;
  if (FDrawableImage)
    FDrawableImage->SetSmoothScaling(Value);
  Changed();
}

void TZelmarImagePersistent::SetRotation(Single Value)
{
  ChangeValue(FRotation, Value);
}

void TZelmarImagePersistent::SetClip(bool Value)
{
  ChangeValue(FClip, Value);
}

void TZelmarImagePersistent::SetFlipHorizontal(bool Value)
{
  ChangeValue(FFlipHorizontal, Value);
}

void TZelmarImagePersistent::SetFlipVertical(bool Value)
{
  ChangeValue(FFlipVertical, Value);
}

void TZelmarImagePersistent::SetProtectedSidesScaling(TProtectedSidesScaling Value)
{
  ChangeValue(FProtectedSidesScaling, Value);
}

void TZelmarImagePersistent::ProtectedSidesChanged(TObject *)
{
  Changed();
}

void TZelmarImagePersistent::SetColor(const TVector4 &Value)
{
  // The comparison is exact, with no tolerance, so that even a tiny step of an animated colour is
  // stored and reported.
  if (!TVector4::PerfectlyEquals(FColor, Value)) {
    FColor = Value;
    Changed();
  }
}

void TZelmarImagePersistent::SetClipLine(const TVector3 &Value)
{
  if (!TVector3::PerfectlyEquals(FClipLine, Value)) {
    FClipLine = Value;
    Changed();
  }
}

void TZelmarImagePersistent::SetRotationCenter(const TVector2 &Value)
{
  if (!TVector2::PerfectlyEquals(FRotationCenter, Value)) {
    FRotationCenter = Value;
    Changed();
  }
}

void TZelmarImagePersistent::SetRegion(const TFloatRectangle &Value)
{
  if (!(FRegion.Left == Value.Left && FRegion.Bottom == Value.Bottom && FRegion.Width == Value.Width &&
        FRegion.Height == Value.Height)) {
    FRegion = Value;
    Changed();
  }
}

void TZelmarImagePersistent::SetShaderOverride(TGLSLProgram *Value)
{
  ChangeValue(FShaderOverride, Value);
}

void TZelmarImagePersistent::SetCornerScale(Single Value)
{
  ChangeValue(FCornerScale, Value);
}

void TZelmarImagePersistent::SetDrawableImage(std::unique_ptr<TDrawableImage> Value)
{
  if (!Value)
    throw Exception("Cannot assign TZelmarImagePersistent.DrawableImage to nil");
  if (Value.get() == FDrawableImage)
    return;
  // Must come before the move below: it resets FOwnedImage and would destroy the new image if
  // called after it.
  ReleaseDrawableImage();
  FOwnedImage = std::move(Value);
  FDrawableImage = FOwnedImage.get();
  Changed();
}

void TZelmarImagePersistent::SetDrawableImage(TDrawableImage *Value)
{
  if (!Value)
    throw Exception("Cannot assign TZelmarImagePersistent.DrawableImage to nil");
  if (Value == FDrawableImage) {
    // Someone else's now: forget ownership without freeing it.
    (void)FOwnedImage.release();
    FCached = false;
    return;
  }
  // Leaves FOwnedImage empty and FCached false, and these two together mark the image set next as
  // borrowed.
  ReleaseDrawableImage();
  FDrawableImage = Value;
  Changed();
}

TEncodedImage *TZelmarImagePersistent::Image() const
{
  return FDrawableImage ? FDrawableImage->Image() : nullptr;
}

void TZelmarImagePersistent::SetImage(TOwnedOrBorrowed<TEncodedImage> Value)
{
  if (FDrawableImage && Value.get() == FDrawableImage->Image())
    return;
  // A cached image may be shown by others too, so new pixels must not be loaded into it; it is
  // swapped for an own empty one first.
  if (FCached || !FDrawableImage)
    MakeOwnEmpty();
  FDrawableImage->Load(std::move(Value));
  Changed();
}

void TZelmarImagePersistent::ImagePixelsChanged()
{
  if (FDrawableImage && FDrawableImage->Image())
    FDrawableImage->Load(TOwnedOrBorrowed<TEncodedImage>(*FDrawableImage->Image()));
  Changed();
}

Cardinal TZelmarImagePersistent::Width() const
{
  if (!FDrawableImage)
    return 0;
  if (FRegion.IsEmpty())
    return FDrawableImage->Width();
  const Single W = std::nearbyint(FRegion.Width);
  // Written as a negation so that a width that is not a number gives 0 as well.
  if (!(W > 0))
    return 0;
  // Compared as floats before the cast, because converting a float too large for Cardinal is
  // undefined. With an image 64 wide, a region 30.6 wide gives 31 and one 100.4 wide gives 64.
  // Height works in the same way.
  return std::min(W >= Single(FDrawableImage->Width()) ? FDrawableImage->Width() : Cardinal(W),
                  FDrawableImage->Width());
}

Cardinal TZelmarImagePersistent::Height() const
{
  if (!FDrawableImage)
    return 0;
  if (FRegion.IsEmpty())
    return FDrawableImage->Height();
  const Single H = std::nearbyint(FRegion.Height);
  if (!(H > 0))
    return 0;
  return std::min(H >= Single(FDrawableImage->Height()) ? FDrawableImage->Height() : Cardinal(H),
                  FDrawableImage->Height());
}

void TZelmarImagePersistent::Draw(const TFloatRectangle &ScreenRect)
{
  TDrawableImage *D = FDrawableImage;
  if (!D || D->Width() == 0 || D->Height() == 0)
    return;
  // A cached drawable image can be shared by several of these objects, so the settings are written
  // again for each draw. A setting left out here would keep what the last user of the image gave
  // it.
  D->SetSmoothScaling(FSmoothScaling);
  D->SetClip(FClip);
  D->SetClipLine(FClipLine);
  D->SetRotation(FRotation);
  D->SetRotationCenter(FRotationCenter);
  D->SetAlphaMode(FAlphaChannel);
  D->SetColor(FColor);
  D->ShaderOverride = FShaderOverride;
  switch (FProtectedSidesScaling) {
  case pssDefault:
    D->CornerScale = FCornerScale;
    break;
  case pssMatchHeight:
    // Scales the corners by the screen height over the full image's height, whatever Region is: an
    // image 32 high drawn 96 high gets corners 3 times their size.
    D->CornerScale = ScreenRect.Height / Single(D->Height());
    break;
  default:
    throw EInternalError("ProtectedSidesScaling?");
  }
  const TFloatRectangle ImageRect = FRegion.IsEmpty() ? D->FloatRect() : FRegion;
  if (!FProtectedSides->Exists()) {
    if (FFlipHorizontal || FFlipVertical)
      D->DrawMirrored(ScreenRect, ImageRect, FFlipHorizontal, FFlipVertical);
    else
      D->Draw(ScreenRect, ImageRect);
    return;
  }
  const TBorder &B = *FProtectedSides;
  D->DrawNineSlice(ScreenRect, B.TotalTop(), B.TotalRight(), B.TotalBottom(), B.TotalLeft(), ImageRect);
  if (InsideEditor() && EditorGuideLines) {
    Single L = B.TotalLeft() * D->CornerScale, R = B.TotalRight() * D->CornerScale;
    Single Bo = B.TotalBottom() * D->CornerScale, T = B.TotalTop() * D->CornerScale;
    // Shrinks two opposite borders in proportion when they do not fit, so that the guide lines
    // never cross. Borders of 30 and 10 in a width of 20 become 20 * 30 / 40 = 15 and 20 * 10 / 40
    // = 5. The sum is kept aside because A changes before C is worked out.
    auto Fit = [](Single &A, Single &C, Single Size) {
      if (Size < A + C && A + C > 0) {
        const Single Sum = A + C;
        A = Size * A / Sum;
        C = Size * C / Sum;
      }
    };
    Fit(L, R, ScreenRect.Width);
    Fit(Bo, T, ScreenRect.Height);
    const TVector4 GuideColor(1, 1, 0, 0.5f);
    const Single X1 = ScreenRect.Left + L, X2 = ScreenRect.Right() - R;
    const Single Y1 = ScreenRect.Bottom + Bo, Y2 = ScreenRect.Top() - T;
    const TVector2 Lines[] = {{X1, ScreenRect.Bottom}, {X1, ScreenRect.Top()},  {X2, ScreenRect.Bottom},
                              {X2, ScreenRect.Top()},  {ScreenRect.Left, Y1},   {ScreenRect.Right(), Y1},
                              {ScreenRect.Left, Y2},   {ScreenRect.Right(), Y2}};
    DrawPrimitive2D(pmLines, Lines, GuideColor);
  }
}

void TZelmarImagePersistent::PushDrawSettings(Single UIScale)
{
  // There is one saved set, not a stack: a second push before the pop would overwrite it. Clearing
  // OnChange keeps colour changes made in between from reaching the owner's handler.
  FSavedOnChange = OnChange;
  FSavedColor = FColor;
  FSavedCornerScale = FCornerScale;
  OnChange = nullptr;
  FCornerScale = UIScale;
}

void TZelmarImagePersistent::PopDrawSettings()
{
  // Written straight to the fields, so that restoring does not call Changed. The caller must get
  // here even when its draw raises, or OnChange stays cleared.
  FColor = FSavedColor;
  FCornerScale = FSavedCornerScale;
  OnChange = FSavedOnChange;
}

} // namespace zelmar
