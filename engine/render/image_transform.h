#pragma once
// TZelmarImageTransform: one image shown as a textured rectangle in the 3D or 2D world.
// Like the primitive components it owns a small X3D graph shown by an internal
// transient TZelmarScene; the rectangle is an IndexedTriangleSet whose corners and
// texture coordinates are computed again from the image size, Pivot, Size, RepeatImage
// and Shift whenever one of them changes. The image comes from a URL (watched for file
// changes) or directly from an image. The rectangle is invisible while there is no
// image. Setters do nothing when the value is unchanged. Main thread only.

#include <memory>
#include <string>

#include "engine/base/delegate.h"
#include "engine/files/file_monitor.h"
#include "engine/files/persistent_vectors.h"
#include "engine/gl/render_options.h"
#include "engine/images/encoded_image.h"
#include "engine/render/primitive_material.h"
#include "engine/transform/transform.h"

namespace zelmar {

class TZelmarScene;
class TX3DRootNode;
class TShapeNode;
class TAppearanceNode;
class TIndexedTriangleSetNode;
class TCoordinateNode;
class TTextureCoordinateNode;
class TTexturePropertiesNode;
class TImageTextureNode;

class TZelmarImageTransform : public TZelmarTransform {
  ZELMAR_PUBLISHED(TZelmarImageTransform, TZelmarTransform)
public:
  explicit TZelmarImageTransform(TComponent *AOwner);
  ~TZelmarImageTransform() override;
  static void PublishProperties(TPropertyBuilder<TZelmarImageTransform> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  void BeforeDestruction() override;

  const std::string &Url() const { return FTexture.Url; }
  void SetUrl(const std::string &Value);
  const std::string &UrlNormalMap() const { return FNormalMap.Url; }
  void SetUrlNormalMap(const std::string &Value);
  /* Linear filtering (true) or nearest. */
  bool SmoothScaling() const { return FSmoothScaling; }
  void SetSmoothScaling(bool Value);
  TAutoAlphaChannel AlphaChannel() const { return FAlphaChannel; }
  void SetAlphaChannel(TAutoAlphaChannel Value);
  bool Mipmaps() const { return FMipmaps; }
  void SetMipmaps(bool Value);
  bool PreciseCollisions() const;
  void SetPreciseCollisions(bool Value);
  /* The internal scene's render options (owned by the scene). */
  TZelmarRenderOptions *RenderOptions() const;
  TPrimitiveMaterial Material() const { return FMaterial; }
  void SetMaterial(TPrimitiveMaterial Value);
  /* The point of the image placed at the origin, in fractions of the image. */
  const TVector2 &Pivot() const { return FPivot; }
  void SetPivot(const TVector2 &Value);
  /* The rectangle size; a 0 component follows the image (keeping its aspect when the
     other one is given). */
  const TVector2 &Size() const { return FSize; }
  void SetSize(const TVector2 &Value);
  /* How often the image repeats; each repetition keeps the image size. */
  const TVector2 &RepeatImage() const { return FRepeatImage; }
  void SetRepeatImage(const TVector2 &Value);
  /* Texture coordinate offset. */
  const TVector2 &Shift() const { return FShift; }
  void SetShift(const TVector2 &Value);
  const TVector4 &Color() const { return FColor; }
  void SetColor(const TVector4 &Value);

  /* Shows Image instead of a URL (Url becomes empty); owned when OwnsImage, else copied. */
  void LoadFromImage(TEncodedImage *Image, bool OwnsImage);
  /* Size of the loaded image in pixels; 0 without one. */
  Cardinal ImageWidth() const { return FImageWidth; }
  Cardinal ImageHeight() const { return FImageHeight; }

  TZelmarVector2Persistent *PivotPersistent() const { return FPivotPersistent; }
  TZelmarVector2Persistent *SizePersistent() const { return FSizePersistent; }
  TZelmarVector2Persistent *RepeatImagePersistent() const { return FRepeatImagePersistent; }
  TZelmarVector2Persistent *ShiftPersistent() const { return FShiftPersistent; }
  TZelmarColorPersistent *ColorPersistent() const { return FColorPersistent; }

  TZelmarScene *Scene() const { return FScene; }
  TShapeNode *ShapeNode() const { return FShapeNode; }
  TAppearanceNode *AppearanceNode() const { return FAppearanceNode; }
  TCoordinateNode *CoordinateNode() const { return FCoordinateNode; }
  TTextureCoordinateNode *TextureCoordinateNode() const { return FTexCoordNode; }
  TTexturePropertiesNode *TexturePropertiesNode() const { return FTextureProperties; }
  TImageTextureNode *TextureNode() const { return FTexture.TextureNode; }
  TImageTextureNode *NormalMapNode() const { return FNormalMap.TextureNode; }

  /* A deep copy of the internal scene's root node. */
  TX3DNode *InternalBuildNodeInside() override;

private:
  void UpdateMaterialNode();
  void UpdateCoordinates();
  void UrlFileChanged();
  void UrlNormalMapFileChanged();
  TVector2 GetPivot() { return FPivot; }
  TVector2 GetSize() { return FSize; }
  TVector2 GetRepeatImage() { return FRepeatImage; }
  TVector2 GetShift() { return FShift; }
  TVector4 GetColor() { return FColor; }
  void SetPivotValue(const TVector2 &V) { SetPivot(V); }
  void SetSizeValue(const TVector2 &V) { SetSize(V); }
  void SetRepeatImageValue(const TVector2 &V) { SetRepeatImage(V); }
  void SetShiftValue(const TVector2 &V) { SetShift(V); }
  void SetColorValue(const TVector4 &V) { SetColor(V); }

  bool FSmoothScaling = true;
  TAutoAlphaChannel FAlphaChannel = acAuto;
  bool FMipmaps = false;
  TPrimitiveMaterial FMaterial = pmUnlit;
  TVector2 FPivot{0.5f, 0.5f};
  TVector2 FSize{0, 0};
  TVector2 FRepeatImage{1, 1};
  TVector2 FShift{0, 0};
  TVector4 FColor{1, 1, 1, 1};
  Cardinal FImageWidth = 0;
  Cardinal FImageHeight = 0;
  TPrimitiveTexture FTexture;
  TPrimitiveTexture FNormalMap;
  TUrlWatch FUrlWatch;
  TUrlWatch FUrlNormalMapWatch;
  TZelmarScene *FScene = nullptr;
  TX3DRootNode *FRootNode = nullptr;
  TShapeNode *FShapeNode = nullptr;
  TAppearanceNode *FAppearanceNode = nullptr;
  TIndexedTriangleSetNode *FGeometry = nullptr;
  TCoordinateNode *FCoordinateNode = nullptr;
  TTextureCoordinateNode *FTexCoordNode = nullptr;
  TTexturePropertiesNode *FTextureProperties = nullptr;
  TZelmarVector2Persistent *FPivotPersistent = nullptr;
  TZelmarVector2Persistent *FSizePersistent = nullptr;
  TZelmarVector2Persistent *FRepeatImagePersistent = nullptr;
  TZelmarVector2Persistent *FShiftPersistent = nullptr;
  TZelmarColorPersistent *FColorPersistent = nullptr;
};

} // namespace zelmar
