#pragma once
// TZelmarImagePersistent: the image reference that controls and the theme publish
// as a sub-object. It holds one TDrawableImage, loaded from Url (shared through the
// drawable image cache when Cache is on) or assigned, plus the drawing settings,
// and draws it into a screen rectangle: plainly, flipped, or nine-slice with
// protected sides. Every change calls Changed, which fires OnChange. A URL that
// fails to load leaves no drawable image: the size is then 0 and Draw draws
// nothing. Main thread only.

#include <memory>
#include <string>

#include "engine/base/callback_lists.h"
#include "engine/base/owned_or_borrowed.h"
#include "engine/base/published_properties.h"
#include "engine/files/file_monitor.h"
#include "engine/gl/rendering_types.h"
#include "engine/images/encoded_image.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TDrawableImage;
class TGLSLProgram;
class TBorder;
class TZelmarColorPersistent;
class TZelmarVector2Persistent;
class TZelmarVector3Persistent;
class TFloatRectanglePersistent;

enum TProtectedSidesScaling { pssDefault, pssMatchHeight };

/* The scale a file name states: "image@2x.png" gives 2, "a@1.5x.png" 1.5;
   anything else 1. */
Single ScaleFromUrlName(const std::string &Url);

class TZelmarImagePersistent : public TPersistent {
  ZELMAR_PUBLISHED(TZelmarImagePersistent, TPersistent)
public:
  TZelmarImagePersistent();
  ~TZelmarImagePersistent() override;
  void BeforeDestruction() override;
  static void PublishProperties(TPropertyBuilder<TZelmarImagePersistent> &P);

  const std::string &Url() const { return FUrl; }
  /* Loads the URL (a loading error propagates; the URL is kept, without image). */
  void SetUrl(const std::string &Value);
  TAutoAlphaChannel AlphaChannel() const { return FAlphaChannel; }
  void SetAlphaChannel(TAutoAlphaChannel Value);
  bool Cache() const { return FCache; }
  void SetCache(bool Value);
  bool SmoothScaling() const { return FSmoothScaling; }
  void SetSmoothScaling(bool Value);
  Single Rotation() const { return FRotation; }
  void SetRotation(Single Value);
  bool Clip() const { return FClip; }
  void SetClip(bool Value);
  bool FlipHorizontal() const { return FFlipHorizontal; }
  void SetFlipHorizontal(bool Value);
  bool FlipVertical() const { return FFlipVertical; }
  void SetFlipVertical(bool Value);
  TBorder *ProtectedSides() const { return FProtectedSides.get(); }
  TProtectedSidesScaling ProtectedSidesScaling() const { return FProtectedSidesScaling; }
  void SetProtectedSidesScaling(TProtectedSidesScaling Value);
  TZelmarColorPersistent *ColorPersistent() const { return FColorPersistent.get(); }
  TZelmarVector3Persistent *ClipLinePersistent() const { return FClipLinePersistent.get(); }
  TZelmarVector2Persistent *RotationCenterPersistent() const { return FRotationCenterPersistent.get(); }
  TFloatRectanglePersistent *RegionPersistent() const { return FRegionPersistent.get(); }

  const TVector4 &Color() const { return FColor; }
  void SetColor(const TVector4 &Value);
  const TVector3 &ClipLine() const { return FClipLine; }
  void SetClipLine(const TVector3 &Value);
  const TVector2 &RotationCenter() const { return FRotationCenter; }
  void SetRotationCenter(const TVector2 &Value);
  /* The part of the image drawn; empty (the default) means the whole image. */
  const TFloatRectangle &Region() const { return FRegion; }
  void SetRegion(const TFloatRectangle &Value);
  TGLSLProgram *ShaderOverride() const { return FShaderOverride; }
  void SetShaderOverride(TGLSLProgram *Value);
  Single CornerScale() const { return FCornerScale; }
  void SetCornerScale(Single Value);
  /* The scale stated by the URL's file name ("@2x"). */
  Single ScaleFromUrl() const { return FScaleFromUrl; }
  TNotifyEvent OnChange;
  /* Draw the nine-slice guide lines in the visual editor (default true). */
  bool EditorGuideLines = true;

  /* nullptr only after a URL failed to load. */
  TDrawableImage *DrawableImage() const { return FDrawableImage; }
  /* Owns Value from now on. */
  void SetDrawableImage(std::unique_ptr<TDrawableImage> Value);
  /* Shows Value, which belongs to someone else (OwnsDrawableImage becomes false).
     Raises Exception "Cannot assign TZelmarImagePersistent.DrawableImage to nil" for nullptr. */
  void SetDrawableImage(TDrawableImage *Value);
  bool OwnsDrawableImage() const { return FOwnedImage != nullptr; }
  /* The CPU image of the drawable image (nullptr when none). */
  TEncodedImage *Image() const;
  /* Shows Image (owned or borrowed) in an own drawable image. */
  void SetImage(TOwnedOrBorrowed<TEncodedImage> Value);
  /* After changing the CPU image's pixels: uploads them again. */
  void ImagePixelsChanged();

  /* The drawable image's size, or Region's rounded (at most the image's); 0 without image. */
  Cardinal Width() const;
  Cardinal Height() const;
  bool ImageEmpty() const { return Width() == 0 || Height() == 0; }

  void Draw(const TFloatRectangle &ScreenRect);
  /* For owners that tint and scale for one draw without their change handling. */
  void PushDrawSettings(Single UIScale);
  void PopDrawSettings();

  virtual void Changed();

private:
  void ReleaseDrawableImage();
  void MakeOwnEmpty();
  void UrlFileChanged();
  void ProtectedSidesChanged(TObject *Sender);
  void Reload();
  template <class V> void ChangeValue(V &Field, const V &Value);

  std::string FUrl;
  TUrlWatch FUrlWatch;
  TAutoAlphaChannel FAlphaChannel = acAuto;
  bool FCache = true;
  bool FSmoothScaling = true;
  Single FRotation = 0;
  bool FClip = false;
  bool FFlipHorizontal = false, FFlipVertical = false;
  std::unique_ptr<TBorder> FProtectedSides;
  TProtectedSidesScaling FProtectedSidesScaling = pssDefault;
  std::unique_ptr<TZelmarColorPersistent> FColorPersistent;
  std::unique_ptr<TZelmarVector3Persistent> FClipLinePersistent;
  std::unique_ptr<TZelmarVector2Persistent> FRotationCenterPersistent;
  std::unique_ptr<TFloatRectanglePersistent> FRegionPersistent;
  TVector4 FColor{1, 1, 1, 1};
  TVector3 FClipLine{0, 0, 0};
  TVector2 FRotationCenter{0.5f, 0.5f};
  TFloatRectangle FRegion = TFloatRectangle::Empty();
  TGLSLProgram *FShaderOverride = nullptr;
  Single FCornerScale = 1;
  Single FScaleFromUrl = 1;
  TDrawableImage *FDrawableImage = nullptr;
  std::unique_ptr<TDrawableImage> FOwnedImage;
  bool FCached = false;
  // PushDrawSettings saves these.
  TNotifyEvent FSavedOnChange;
  TVector4 FSavedColor{1, 1, 1, 1};
  Single FSavedCornerScale = 1;
};

} // namespace zelmar
