#pragma once
// Primitive components: transforms that show one simple shape (text, box, sphere,
// plane, cone, cylinder) without loading a model. Each owns a small X3D graph (a root
// with one Shape whose Appearance holds a material, an optional texture, normal map
// and texture transform) shown by an internal TZelmarScene: a transient child that is
// never saved. Published properties map one to one onto fields of those nodes, so a
// change goes through the scene's usual field-change path; setters do nothing when the
// value is unchanged (floating values compare exactly). Changes of size-like
// properties tell an attached collider, so an auto-sized collider follows the shape.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/files/persistent_vectors.h"
#include "engine/gl/render_options.h"
#include "engine/math/rectangles.h"
#include "engine/render/primitive_material.h"
#include "engine/transform/transform.h"

namespace zelmar {

class TZelmarScene;
class TX3DRootNode;
class TShapeNode;
class TAppearanceNode;
class TTextureTransformNode;
class TImageTextureNode;
class TBoxNode;
class TSphereNode;
class TConeNode;
class TCylinderNode;
class TQuadSetNode;
class TCoordinateNode;
class TTextNode;
class TFontStyleNode;
class TZelmarFont;

class TZelmarAbstractPrimitive : public TZelmarTransform {
  ZELMAR_PUBLISHED(TZelmarAbstractPrimitive, TZelmarTransform)
public:
  explicit TZelmarAbstractPrimitive(TComponent *AOwner);
  ~TZelmarAbstractPrimitive() override;
  static void PublishProperties(TPropertyBuilder<TZelmarAbstractPrimitive> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  TPrimitiveMaterial Material() const { return FMaterial; }
  virtual void SetMaterial(TPrimitiveMaterial Value);
  /* Main texture URL; empty: none. */
  const std::string &Texture() const { return FTexture.Url; }
  void SetTexture(const std::string &Value);
  const std::string &TextureNormalMap() const { return FNormalMap.Url; }
  void SetTextureNormalMap(const std::string &Value);
  bool PreciseCollisions() const;
  void SetPreciseCollisions(bool Value);
  /* RGBA. */
  const TVector4 &Color() const { return FColor; }
  void SetColor(const TVector4 &Value);
  /* Exactly (1, 1) removes the texture transform from the appearance. */
  const TVector2 &TextureScale() const { return FTextureScale; }
  void SetTextureScale(const TVector2 &Value);
  TZelmarColorPersistent *ColorPersistent() const { return FColorPersistent; }
  TZelmarVector2Persistent *TextureScalePersistent() const { return FTextureScalePersistent; }
  /* The internal scene's render options (owned by the scene; line width, wireframe
     effect and the rest apply to the primitive's shape). */
  TZelmarRenderOptions *RenderOptions() const;

  /* The internal scene showing the graph (a transient child). */
  TZelmarScene *Scene() const { return FScene; }
  TShapeNode *ShapeNode() const { return FShapeNode; }
  TAppearanceNode *AppearanceNode() const { return FAppearanceNode; }
  TImageTextureNode *TextureNode() const { return FTexture.TextureNode; }
  TImageTextureNode *NormalMapNode() const { return FNormalMap.TextureNode; }
  TTextureTransformNode *TextureTransformNode() const { return FTextureTransformNode; }

  /* A deep copy of the Shape node. */
  TX3DNode *InternalBuildNodeInside() override;
  bool HasColliderMesh() const override { return true; }
  void ColliderMesh(const TTriangleEvent &TriangleEvent) const override;

protected:
  /* The geometry changed: an attached collider is told (an auto-sized one sizes again). */
  void NotifyColliderShapeChanged();
  void UpdateMaterialNode();

private:
  TVector4 GetColorForPersistent() { return FColor; }
  void SetColorForPersistent(const TVector4 &Value) { SetColor(Value); }
  TVector2 GetTextureScaleForPersistent() { return FTextureScale; }
  void SetTextureScaleForPersistent(const TVector2 &Value) { SetTextureScale(Value); }

  TPrimitiveMaterial FMaterial = pmPhysical;
  TVector4 FColor{1, 1, 1, 1};
  TVector2 FTextureScale{1, 1};
  TPrimitiveTexture FTexture;
  TPrimitiveTexture FNormalMap;
  TZelmarScene *FScene = nullptr;
  TX3DRootNode *FRootNode = nullptr;
  TShapeNode *FShapeNode = nullptr;
  TAppearanceNode *FAppearanceNode = nullptr;
  TTextureTransformNode *FTextureTransformNode = nullptr;
  TZelmarColorPersistent *FColorPersistent = nullptr;
  TZelmarVector2Persistent *FTextureScalePersistent = nullptr;
};

/* Text (an X3D Text node with a FontStyle): unlit, double-sided, sans by default. */
class TZelmarText : public TZelmarAbstractPrimitive {
  ZELMAR_PUBLISHED(TZelmarText, TZelmarAbstractPrimitive)
public:
  explicit TZelmarText(TComponent *AOwner);
  ~TZelmarText() override;
  static void PublishProperties(TPropertyBuilder<TZelmarText> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* The lines of Text joined by line breaks, without a final one. */
  std::string Caption() const;
  /* Replaces Text by the lines of Value. */
  void SetCaption(const std::string &Value);
  const std::vector<std::string> &Text() const { return FText; }
  void SetText(const std::vector<std::string> &Value);
  bool CaptionTranslate() const { return FCaptionTranslate; }
  void SetCaptionTranslate(bool Value) { FCaptionTranslate = Value; }
  bool DoubleSided() const { return FDoubleSided; }
  void SetDoubleSided(bool Value);
  /* Raises EInternalError outside the enumeration. */
  THorizontalPosition Alignment() const { return FAlignment; }
  void SetAlignment(THorizontalPosition Value);
  TVerticalPosition VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalPosition Value);
  Single Size() const { return FSize; }
  void SetSize(Single Value);
  Single Spacing() const { return FSpacing; }
  void SetSpacing(Single Value);
  /* Not owned; cleared when the font is freed. */
  TZelmarFont *CustomFont() const { return FCustomFont; }
  void SetCustomFont(TZelmarFont *Value);

  TTextNode *TextNode() const { return FTextNode; }
  TFontStyleNode *FontStyleNode() const { return FFontStyleNode; }

  std::string GetMainText() const override { return Caption(); }
  void SetMainText(const std::string &Value) override { SetCaption(Value); }
  void TranslateProperties(const TTranslatePropertyEvent &TranslatePropertyEvent) override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void FontChanged();
  void CustomFontChanged(TObject *) { FontChanged(); }
  std::vector<std::string> FText;
  bool FCaptionTranslate = true;
  bool FDoubleSided = true;
  THorizontalPosition FAlignment = hpLeft;
  TVerticalPosition FVerticalAlignment = vpBottom;
  Single FSize = 1;
  Single FSpacing = 1;
  TZelmarFont *FCustomFont = nullptr;
  TTextNode *FTextNode = nullptr;
  TFontStyleNode *FFontStyleNode = nullptr;
};

class TZelmarBox : public TZelmarAbstractPrimitive {
  ZELMAR_PUBLISHED(TZelmarBox, TZelmarAbstractPrimitive)
public:
  explicit TZelmarBox(TComponent *AOwner);
  ~TZelmarBox() override;
  static void PublishProperties(TPropertyBuilder<TZelmarBox> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  const TVector3 &Size() const { return FSize; }
  void SetSize(const TVector3 &Value);
  bool DoubleSided() const { return FDoubleSided; }
  void SetDoubleSided(bool Value);
  TZelmarVector3Persistent *SizePersistent() const { return FSizePersistent; }
  TBoxNode *GeometryNode() const { return FBoxNode; }

private:
  TVector3 GetSizeForPersistent() { return FSize; }
  void SetSizeForPersistent(const TVector3 &Value) { SetSize(Value); }
  TVector3 FSize{2, 2, 2};
  bool FDoubleSided = false;
  TBoxNode *FBoxNode = nullptr;
  TZelmarVector3Persistent *FSizePersistent = nullptr;
};

class TZelmarSphere : public TZelmarAbstractPrimitive {
  ZELMAR_PUBLISHED(TZelmarSphere, TZelmarAbstractPrimitive)
public:
  explicit TZelmarSphere(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarSphere> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  /* Also sets CollisionSphereRadius. */
  Single Radius() const { return FRadius; }
  void SetRadius(Single Value);
  bool DoubleSided() const { return FDoubleSided; }
  void SetDoubleSided(bool Value);
  /* 0: the node's own subdivision. */
  Integer Slices() const { return FSlices; }
  void SetSlices(Integer Value);
  Integer Stacks() const { return FStacks; }
  void SetStacks(Integer Value);
  TSphereNode *GeometryNode() const { return FSphereNode; }

private:
  Single FRadius = 1;
  bool FDoubleSided = false;
  Integer FSlices = 0;
  Integer FStacks = 0;
  TSphereNode *FSphereNode = nullptr;
};

/* A rectangle of Size across Axis (0 X, 1 Y, 2 Z) through the origin. */
class TZelmarPlane : public TZelmarAbstractPrimitive {
  ZELMAR_PUBLISHED(TZelmarPlane, TZelmarAbstractPrimitive)
public:
  explicit TZelmarPlane(TComponent *AOwner);
  ~TZelmarPlane() override;
  static void PublishProperties(TPropertyBuilder<TZelmarPlane> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  Integer Axis() const { return FAxis; }
  void SetAxis(Integer Value);
  const TVector2 &Size() const { return FSize; }
  void SetSize(const TVector2 &Value);
  bool DoubleSided() const { return FDoubleSided; }
  void SetDoubleSided(bool Value);
  TZelmarVector2Persistent *SizePersistent() const { return FSizePersistent; }
  TQuadSetNode *GeometryNode() const { return FQuadSetNode; }
  TCoordinateNode *CoordinateNode() const { return FCoordinateNode; }

private:
  void UpdatePoints();
  TVector2 GetSizeForPersistent() { return FSize; }
  void SetSizeForPersistent(const TVector2 &Value) { SetSize(Value); }
  Integer FAxis = 1;
  TVector2 FSize{2, 2};
  bool FDoubleSided = false;
  TQuadSetNode *FQuadSetNode = nullptr;
  TCoordinateNode *FCoordinateNode = nullptr;
  TZelmarVector2Persistent *FSizePersistent = nullptr;
};

class TZelmarCone : public TZelmarAbstractPrimitive {
  ZELMAR_PUBLISHED(TZelmarCone, TZelmarAbstractPrimitive)
public:
  explicit TZelmarCone(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarCone> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  Single BottomRadius() const { return FBottomRadius; }
  void SetBottomRadius(Single Value);
  Single Height() const { return FHeight; }
  void SetHeight(Single Value);
  bool DoubleSided() const { return FDoubleSided; }
  void SetDoubleSided(bool Value);
  bool Bottom() const { return FBottom; }
  void SetBottom(bool Value);
  bool Side() const { return FSide; }
  void SetSide(bool Value);
  Integer Slices() const { return FSlices; }
  void SetSlices(Integer Value);
  Integer Stacks() const { return FStacks; }
  void SetStacks(Integer Value);
  TConeNode *GeometryNode() const { return FConeNode; }

private:
  Single FBottomRadius = 1;
  Single FHeight = 2;
  bool FDoubleSided = false;
  bool FBottom = true;
  bool FSide = true;
  Integer FSlices = 0;
  Integer FStacks = 0;
  TConeNode *FConeNode = nullptr;
};

class TZelmarCylinder : public TZelmarAbstractPrimitive {
  ZELMAR_PUBLISHED(TZelmarCylinder, TZelmarAbstractPrimitive)
public:
  explicit TZelmarCylinder(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarCylinder> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  Single Radius() const { return FRadius; }
  void SetRadius(Single Value);
  Single Height() const { return FHeight; }
  void SetHeight(Single Value);
  bool DoubleSided() const { return FDoubleSided; }
  void SetDoubleSided(bool Value);
  bool Bottom() const { return FBottom; }
  void SetBottom(bool Value);
  bool Side() const { return FSide; }
  void SetSide(bool Value);
  bool Top() const { return FTop; }
  void SetTop(bool Value);
  Integer Slices() const { return FSlices; }
  void SetSlices(Integer Value);
  TCylinderNode *GeometryNode() const { return FCylinderNode; }

private:
  Single FRadius = 1;
  Single FHeight = 2;
  bool FDoubleSided = false;
  bool FBottom = true;
  bool FSide = true;
  bool FTop = true;
  Integer FSlices = 0;
  TCylinderNode *FCylinderNode = nullptr;
};

/* The corners of a plane primitive of Size across Axis (0 X, 1 Y, 2 Z), in order
   (-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy) in the plane's two other axes: (Y, Z) for
   X, (Z, X) for Y, (X, Y) for Z. */
void PlanePrimitivePoints(Integer Axis, const TVector2 &Size, TVector3 (&Points)[4]);

} // namespace zelmar
