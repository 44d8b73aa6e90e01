/*
 * Implements the ready-made shapes (text, box, sphere, plane, cone, cylinder) as transforms that
 * each hold a private scene with a single shape node. The base class builds the scene, appearance,
 * material and texture nodes, and each derived constructor then attaches its own geometry node
 * through ShapeNode(). Most setters follow one path: return if the value is unchanged, store it,
 * then pass it to the node. Setters that alter the dimensions of a solid or the plane also tell
 * the collider on the same transform, if there is one. The fields hold the component's values and
 * the nodes mirror them, so both must be updated together.
 */
#include "engine/files/persistent_vectors.h"
#include "engine/render/primitive_components.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/fonts/fonts.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/physics_collider.h"
#include "engine/ui/user_interface.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

/* Lines of Text split at line breaks (LF, CR LF or CR); a final break adds no empty line. */
std::vector<std::string> SplitLines(const std::string &Text)
{
  // For example "a\r\nb\n\nc\n" gives "a", "b", "" and "c": the doubled break keeps its empty
  // line, while the final one adds nothing. Empty text gives no lines at all.
  std::vector<std::string> Result;
  std::string Line;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C == '\r' || C == '\n') {
      // CR LF counts as one break; without skipping the LF it would add an extra empty line.
      if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')
        ++I;
      Result.push_back(std::move(Line));
      // A moved-from string has an unspecified value, so it is cleared before the next line is
      // collected.
      Line.clear();
    } else
      Line += C;
  }
  if (!Line.empty())
    Result.push_back(std::move(Line));
  return Result;
}

} // namespace

// Writes the corners of a rectangle centred on the origin and perpendicular to Axis, which must be
// 0, 1 or 2 because it indexes the tables unchecked. The axis pairs are cyclic, so the first
// crossed with the second points along +Axis and the corners run counter-clockwise when seen from
// that side. With Axis 1 and Size (2, 4), Size.X runs along Z and Size.Y along X, so the first
// corner is (-2, 0, -1).
void PlanePrimitivePoints(Integer Axis, const TVector2 &Size, TVector3 (&Points)[4])
{
  const Single HX = Size.X * 0.5f, HY = Size.Y * 0.5f;
  const TVector2 Corners[4] = {{-HX, -HY}, {HX, -HY}, {HX, HY}, {-HX, HY}};
  // The plane's first and second axes for each Axis.
  static constexpr Integer First[3] = {1, 2, 0}, Second[3] = {2, 0, 1};
  for (Integer I = 0; I < 4; ++I) {
    TVector3 P(0, 0, 0);
    P[First[Axis]] = Corners[I].X;
    P[Second[Axis]] = Corners[I].Y;
    Points[I] = P;
  }
}

// TZelmarAbstractPrimitive ---------------------------------------------------------

TZelmarAbstractPrimitive::TZelmarAbstractPrimitive(TComponent *AOwner) : TZelmarTransform(AOwner)
{
  // The scene is an internal child: it is marked transient so that it is not saved along with the
  // primitive's own properties.
  FScene = new TZelmarScene(nullptr);
  FScene->MarkTransient();
  Add(FScene);

  FAppearanceNode = TAppearanceNode::Create();
  FShapeNode = TShapeNode::Create();
  FShapeNode->SetAppearance(FAppearanceNode);
  FRootNode = TX3DRootNode::Create();
  FRootNode->AddChildren(FShapeNode);

  FTexture.TextureNode = TImageTextureNode::Create();
  // The texture nodes may be attached to no parent for a while, depending on the material and
  // URLs. WaitForRelease keeps them alive through that, and the destructor pairs it with
  // NodeRelease.
  FTexture.TextureNode->WaitForRelease();
  FNormalMap.TextureNode = TImageTextureNode::Create();
  FNormalMap.TextureNode->WaitForRelease();
  // Needs the appearance node and both texture nodes, so it comes after their creation, and it
  // runs before Load so that the scene starts with a complete material.
  UpdateMaterialNode();
  FTextureTransformNode = TTextureTransformNode::Create();
  // The transform node starts out unattached, and SetTextureScale attaches and detaches it, so it
  // too has to outlive the time without a parent.
  FTextureTransformNode->WaitForRelease();

  FScene->Load(FRootNode, true);

  // The wrapper exposes the vector as a published sub-object. It reads and writes through the two
  // methods, so a change made there goes the same way as a change in code.
  FColorPersistent = NewPersistentWrapper<TZelmarColorPersistent>(
      this, "ColorPersistent",
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarAbstractPrimitive::GetColorForPersistent>(this),
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarAbstractPrimitive::SetColorForPersistent>(this),
      FColor);

  FTextureScalePersistent = NewPersistentWrapper<TZelmarVector2Persistent>(
      this, "TextureScalePersistent",
      TZelmarVector2Persistent::TGetEvent::Method<&TZelmarAbstractPrimitive::GetTextureScaleForPersistent>(
          this),
      TZelmarVector2Persistent::TSetEvent::Method<&TZelmarAbstractPrimitive::SetTextureScaleForPersistent>(
          this),
      FTextureScale);
}

TZelmarAbstractPrimitive::~TZelmarAbstractPrimitive()
{
  if (FScene != nullptr) {
    // The scene is taken off the child list before deletion, so the list never holds a dangling
    // pointer.
    Remove(FScene);
    delete FScene; // never owned by a component: the primitive is its only holder
    FScene = nullptr;
  }
  // The nodes are released after the scene is gone, as its graph may still refer to them until
  // then. The root, shape and appearance nodes are not released here, since they were handed to
  // the scene in Load.
  NodeRelease(FTexture.TextureNode);
  NodeRelease(FNormalMap.TextureNode);
  NodeRelease(FTextureTransformNode);
}

void TZelmarAbstractPrimitive::PublishProperties(TPropertyBuilder<TZelmarAbstractPrimitive> &P)
{
  using T = TZelmarAbstractPrimitive;
  P.Property("Material", &T::Material, &T::SetMaterial)
      .Enum("TPrimitiveMaterial", {"pmPhysical", "pmPhong", "pmUnlit"})
      .Default(pmPhysical);
  P.Property("Texture", &T::Texture, &T::SetTexture);
  P.Property("TextureNormalMap", &T::TextureNormalMap, &T::SetTextureNormalMap);
  P.Property("PreciseCollisions", &T::PreciseCollisions, &T::SetPreciseCollisions).Default(false);
  P.Property("RenderOptions", &T::RenderOptions);
  P.Property("ColorPersistent", &T::ColorPersistent);
  P.Property("TextureScalePersistent", &T::TextureScalePersistent);
}

TZelmarRenderOptions *TZelmarAbstractPrimitive::RenderOptions() const
{
  return FScene->RenderOptions();
}

TPropertySections TZelmarAbstractPrimitive::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"ColorPersistent", "Material", "Texture", "TextureNormalMap",
                                    "PreciseCollisions", "RenderOptions", "TextureScalePersistent"}))
    return {psBasic};
  return TZelmarTransform::PropertySections(PropertyName);
}

// Rebuilds the material from the type, both textures and the colour together. Every setter that
// changes one of these calls it after storing the new value.
void TZelmarAbstractPrimitive::UpdateMaterialNode()
{
  CommonUpdateMaterialNode(FMaterial, *FAppearanceNode, FTexture, FNormalMap, FColor);
}

void TZelmarAbstractPrimitive::SetMaterial(TPrimitiveMaterial Value)
{
  if (FMaterial == Value)
    return;
  FMaterial = Value;
  UpdateMaterialNode();
}

void TZelmarAbstractPrimitive::SetTexture(const std::string &Value)
{
  if (FTexture.Url == Value)
    return;
  FTexture.Url = Value;
  UpdateMaterialNode();
}

void TZelmarAbstractPrimitive::SetTextureNormalMap(const std::string &Value)
{
  if (FNormalMap.Url == Value)
    return;
  FNormalMap.Url = Value;
  UpdateMaterialNode();
}

// No copy is kept in the primitive; the scene holds the flag, so the two cannot disagree.
bool TZelmarAbstractPrimitive::PreciseCollisions() const
{
  return FScene->PreciseCollisions();
}

void TZelmarAbstractPrimitive::SetPreciseCollisions(bool Value)
{
  if (FScene->PreciseCollisions() != Value)
    FScene->SetPreciseCollisions(Value);
}

// The comparison is exact, so even a tiny change of colour reaches the material node.
void TZelmarAbstractPrimitive::SetColor(const TVector4 &Value)
{
  if (TVector4::PerfectlyEquals(FColor, Value))
    return;
  FColor = Value;
  UpdateMaterialNode();
}

// A scale of (1, 1) has no effect, so the transform node is detached rather than applied. Going
// from (1, 1) to (2, 1) sets the node's scale and attaches it; going back detaches it, and it
// stays alive for the next use.
void TZelmarAbstractPrimitive::SetTextureScale(const TVector2 &Value)
{
  if (TVector2::PerfectlyEquals(FTextureScale, Value))
    return;
  FTextureScale = Value;
  if (Value.X == 1 && Value.Y == 1) {
    FAppearanceNode->SetTextureTransform(nullptr);
  } else {
    FTextureTransformNode->SetScale(Value);
    FAppearanceNode->SetTextureTransform(FTextureTransformNode);
  }
}

// Returns a deep copy, so the caller can change or free the result without touching the shape
// being displayed.
TX3DNode *TZelmarAbstractPrimitive::InternalBuildNodeInside()
{
  return FShapeNode->DeepCopy();
}

void TZelmarAbstractPrimitive::ColliderMesh(const TTriangleEvent &TriangleEvent) const
{
  FScene->ColliderMesh(TriangleEvent);
}

// Called by setters that change the shape's extent, after the node has the new value, so a
// collider that measures the primitive sees the new size. Without a collider behaviour it does
// nothing.
void TZelmarAbstractPrimitive::NotifyColliderShapeChanged()
{
  if (auto *Collider = FindBehavior<TZelmarCollider>())
    Collider->TransformChanged(this);
}

// TZelmarText ------------------------------------------------------------------------

TZelmarText::TZelmarText(TComponent *AOwner) : TZelmarAbstractPrimitive(AOwner)
{
  FTextNode = TTextNode::Create();
  FFontStyleNode = TFontStyleNode::Create();
  // Begin on the main axis and end on the minor axis are the node values for left and bottom
  // alignment. They have to match the initial alignment fields, because SetAlignment and
  // SetVerticalAlignment skip a value equal to the stored one.
  FFontStyleNode->SetFamily(ffSans);
  FFontStyleNode->SetJustify(fjBegin);
  FFontStyleNode->SetJustifyMinor(fjEnd);
  FTextNode->SetFontStyle(FFontStyleNode);
  FTextNode->SetSolid(!FDoubleSided);
  ShapeNode()->SetGeometry(FTextNode);
  // Text replaces the base class's starting material with the unlit one, and PublishProperties
  // publishes the matching default.
  SetMaterial(pmUnlit);
}

TZelmarText::~TZelmarText()
{
  // The font can outlive the text, so both registrations are withdrawn. Otherwise the font would
  // later call into a destroyed object.
  if (FCustomFont != nullptr) {
    FCustomFont->RemoveFontSizeChangeNotification(
        TNotifyEvent::Method<&TZelmarText::CustomFontChanged>(this));
    FCustomFont->RemoveFreeNotification(this);
    FCustomFont = nullptr;
  }
}

void TZelmarText::PublishProperties(TPropertyBuilder<TZelmarText> &P)
{
  using T = TZelmarText;
  // Publishes the property again because the default differs from the base class, where it is
  // pmPhysical.
  P.Property("Material", &T::Material, &T::SetMaterial)
      .Enum("TPrimitiveMaterial", {"pmPhysical", "pmPhong", "pmUnlit"})
      .Default(pmUnlit);
  // Caption is another view of Text, so it is not stored; saving both would write the same lines
  // twice.
  P.Property("Caption", &T::Caption, &T::SetCaption).Stored(false);
  P.Property("Text", &T::Text, &T::SetText);
  P.Property("CaptionTranslate", &T::CaptionTranslate, &T::SetCaptionTranslate).Default(true);
  P.Property("DoubleSided", &T::DoubleSided, &T::SetDoubleSided).Default(true);
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(hpLeft);
  P.Property("VerticalAlignment", &T::VerticalAlignment, &T::SetVerticalAlignment).Default(vpBottom);
  P.Property("Size", &T::Size, &T::SetSize).Default(1.0f);
  P.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(1.0f);
  P.Property("CustomFont", &T::CustomFont, &T::SetCustomFont);
}

TPropertySections TZelmarText::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"Caption", "Text", "DoubleSided", "Size", "Spacing", "Alignment",
                                    "VerticalAlignment", "CustomFont"}))
    return {psBasic};
  return TZelmarAbstractPrimitive::PropertySections(PropertyName);
}

// Joins the lines with LF, with none after the last. A caption set as "a\r\nb\n" therefore reads
// back as "a\nb".
std::string TZelmarText::Caption() const
{
  std::string Result;
  for (size_t I = 0; I < FText.size(); ++I) {
    if (I != 0)
      Result += '\n';
    Result += FText[I];
  }
  return Result;
}

void TZelmarText::SetCaption(const std::string &Value)
{
  SetText(SplitLines(Value));
}

// There is no check for an equal value here, so each call passes the lines to the node again.
// SetCaption comes through here as well, which keeps FText the single source for both properties.
void TZelmarText::SetText(const std::vector<std::string> &Value)
{
  FText = Value;
  FTextNode->SetText(std::span<const std::string>(FText));
}

void TZelmarText::SetDoubleSided(bool Value)
{
  if (FDoubleSided == Value)
    return;
  FDoubleSided = Value;
  // In X3D a solid shape may have its back faces culled, so solid is the opposite of double-sided.
  // The other shapes invert the flag in the same way.
  FTextNode->SetSolid(!Value);
}

void TZelmarText::SetAlignment(THorizontalPosition Value)
{
  if (FAlignment == Value)
    return;
  TX3DFontJustify Justify;
  switch (Value) {
  case hpLeft:
    Justify = fjBegin;
    break;
  case hpMiddle:
    Justify = fjMiddle;
    break;
  case hpRight:
    Justify = fjEnd;
    break;
  default:
    // Thrown before FAlignment is assigned, so an invalid value leaves both the field and the node
    // as they were.
    throw EInternalError("TZelmarText.SetAlignment:Value?");
  }
  FAlignment = Value;
  FFontStyleNode->SetJustify(Justify);
}

void TZelmarText::SetVerticalAlignment(TVerticalPosition Value)
{
  if (FVerticalAlignment == Value)
    return;
  TX3DFontJustify Justify;
  switch (Value) {
  case vpBottom:
    // The minor axis runs down the lines of text. Ending at the origin puts the whole block above
    // it, which is bottom alignment; beginning there makes the block hang below it, which is top
    // alignment.
    Justify = fjEnd;
    break;
  case vpMiddle:
    Justify = fjMiddle;
    break;
  case vpTop:
    Justify = fjBegin;
    break;
  default:
    throw EInternalError("TZelmarText.SetVerticalAlignment:Value?");
  }
  FVerticalAlignment = Value;
  FFontStyleNode->SetJustifyMinor(Justify);
}

void TZelmarText::SetSize(Single Value)
{
  if (FSize == Value)
    return;
  FSize = Value;
  FFontStyleNode->SetSize(Value);
}

void TZelmarText::SetSpacing(Single Value)
{
  if (FSpacing == Value)
    return;
  FSpacing = Value;
  FFontStyleNode->SetSpacing(Value);
}

// Null is accepted and means no custom font. The old font is unsubscribed before the field changes
// and the new one is subscribed after, so at most one font is registered with this text.
void TZelmarText::SetCustomFont(TZelmarFont *Value)
{
  if (FCustomFont == Value)
    return;
  // Removal has to name the same object and method as registration, so one delegate serves both
  // calls.
  const TNotifyEvent Changed = TNotifyEvent::Method<&TZelmarText::CustomFontChanged>(this);
  if (FCustomFont != nullptr) {
    FCustomFont->RemoveFontSizeChangeNotification(Changed);
    FCustomFont->RemoveFreeNotification(this);
  }
  FCustomFont = Value;
  if (FCustomFont != nullptr) {
    FCustomFont->AddFontSizeChangeNotification(Changed);
    // Asks the font to report its destruction, which arrives in Notification.
    FCustomFont->FreeNotification(this);
  }
  FFontStyleNode->SetCustomFont(Value);
  // Comes last because FontChanged reads FCustomFont and signals the style node, so both must
  // already refer to the new font.
  FontChanged();
}

void TZelmarText::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarAbstractPrimitive::Notification(AComponent, Operation);
  // The font is being destroyed, so every reference to it is dropped here. The field is cleared
  // first, so that FontChanged does not look into the dying font.
  if (Operation == opRemove && AComponent != nullptr && AComponent == FCustomFont) {
    FCustomFont = nullptr;
    FFontStyleNode->SetCustomFont(nullptr);
    FontChanged();
  }
}

// Brings the font into a state the text can draw, then makes the text shapes rebuild. It is also
// used when the font has just become null, and then just the rebuild remains.
void TZelmarText::FontChanged()
{
  if (FCustomFont != nullptr && FCustomFont->DistanceField()) {
    WriteWarningFormat(
        "Text",
        "TODO: Distance field font rendering not supported by TZelmarText (only TZelmarLabel), "
        "on component \"%s\" using font \"%s\". Forcing \"%s.DistanceField\" to false, otherwise "
        "rendering result would be nonsense.",
        {Name(), FCustomFont->Name(), FCustomFont->Name()});
    // This changes the font component itself, so any other user of the same font sees the setting
    // too.
    FCustomFont->SetDistanceField(false);
  }
  // The family field's change kind tells every shape of the Text node that its font changed.
  FFontStyleNode->FdFamily->Changed();
}

void TZelmarText::TranslateProperties(const TTranslatePropertyEvent &TranslatePropertyEvent)
{
  TZelmarAbstractPrimitive::TranslateProperties(TranslatePropertyEvent);
  if (FCaptionTranslate && !FText.empty()) {
    // Translation works on the joined caption as one string, and the result is split into lines
    // again, so a translation may have a different number of lines. Empty text is skipped.
    std::string Value = Caption();
    TranslatePropertyEvent(this, "Caption", Value);
    SetCaption(Value);
  }
}

// TZelmarBox -------------------------------------------------------------------------

TZelmarBox::TZelmarBox(TComponent *AOwner) : TZelmarAbstractPrimitive(AOwner)
{
  FBoxNode = TBoxNode::Create();
  // The node starts from the component's fields, so both agree before any setter has run. A setter
  // skips an equal value and would not correct a mismatch.
  FBoxNode->SetSize(FSize);
  FBoxNode->SetSolid(!FDoubleSided);
  // Only now does the shape have geometry; the base constructor loaded the scene with an empty
  // shape.
  ShapeNode()->SetGeometry(FBoxNode);
  FSizePersistent = NewPersistentWrapper<TZelmarVector3Persistent>(
      this, "SizePersistent",
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarBox::GetSizeForPersistent>(this),
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarBox::SetSizeForPersistent>(this), FSize);
}

TZelmarBox::~TZelmarBox() = default;

void TZelmarBox::PublishProperties(TPropertyBuilder<TZelmarBox> &P)
{
  using T = TZelmarBox;
  P.Property("DoubleSided", &T::DoubleSided, &T::SetDoubleSided).Default(false);
  P.Property("SizePersistent", &T::SizePersistent);
}

TPropertySections TZelmarBox::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"SizePersistent", "DoubleSided"}))
    return {psBasic};
  return TZelmarAbstractPrimitive::PropertySections(PropertyName);
}

void TZelmarBox::SetSize(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FSize, Value))
    return;
  FSize = Value;
  FBoxNode->SetSize(Value);
  // Follows the node update, so the collider can measure the new box. DoubleSided changes no
  // extent and sends no such notice.
  NotifyColliderShapeChanged();
}

void TZelmarBox::SetDoubleSided(bool Value)
{
  if (FDoubleSided == Value)
    return;
  FDoubleSided = Value;
  FBoxNode->SetSolid(!Value);
}

// TZelmarSphere ----------------------------------------------------------------------

TZelmarSphere::TZelmarSphere(TComponent *AOwner) : TZelmarAbstractPrimitive(AOwner)
{
  FSphereNode = TSphereNode::Create();
  FSphereNode->SetRadius(FRadius);
  FSphereNode->SetSolid(!FDoubleSided);
  FSphereNode->SetSlices(FSlices);
  FSphereNode->SetStacks(FStacks);
  ShapeNode()->SetGeometry(FSphereNode);
  // The collision sphere starts equal to the drawn radius.
  SetCollisionSphereRadius(FRadius);
}

void TZelmarSphere::PublishProperties(TPropertyBuilder<TZelmarSphere> &P)
{
  using T = TZelmarSphere;
  P.Property("Radius", &T::Radius, &T::SetRadius).Default(1.0f);
  P.Property("DoubleSided", &T::DoubleSided, &T::SetDoubleSided).Default(false);
  P.Property("CollisionSphereRadius", &T::CollisionSphereRadius, &T::SetCollisionSphereRadius).Default(1.0f);
  P.Property("Slices", &T::Slices, &T::SetSlices).Default(0);
  P.Property("Stacks", &T::Stacks, &T::SetStacks).Default(0);
}

TPropertySections TZelmarSphere::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"Radius", "DoubleSided", "Slices", "Stacks"}))
    return {psBasic};
  return TZelmarAbstractPrimitive::PropertySections(PropertyName);
}

void TZelmarSphere::SetRadius(Single Value)
{
  if (FRadius == Value)
    return;
  FRadius = Value;
  FSphereNode->SetRadius(Value);
  // This overwrites any collision radius set separately, so a different CollisionSphereRadius has
  // to be assigned after Radius. For example, setting the collision radius to 0.5 and then Radius
  // to 2 leaves both at 2.
  SetCollisionSphereRadius(Value);
  // The collision radius is already updated at this point, so the collider does not see the new
  // radius beside the old collision sphere.
  NotifyColliderShapeChanged();
}

void TZelmarSphere::SetDoubleSided(bool Value)
{
  if (FDoubleSided == Value)
    return;
  FDoubleSided = Value;
  FSphereNode->SetSolid(!Value);
}

void TZelmarSphere::SetSlices(Integer Value)
{
  if (FSlices == Value)
    return;
  FSlices = Value;
  FSphereNode->SetSlices(Value);
}

void TZelmarSphere::SetStacks(Integer Value)
{
  if (FStacks == Value)
    return;
  FStacks = Value;
  FSphereNode->SetStacks(Value);
}

// TZelmarPlane -----------------------------------------------------------------------

TZelmarPlane::TZelmarPlane(TComponent *AOwner) : TZelmarAbstractPrimitive(AOwner)
{
  FQuadSetNode = TQuadSetNode::Create();
  FCoordinateNode = TCoordinateNode::Create();
  FQuadSetNode->SetCoord(FCoordinateNode);
  FQuadSetNode->SetSolid(!FDoubleSided);
  // The coordinate node must exist by now, since UpdatePoints writes into it.
  UpdatePoints();
  ShapeNode()->SetGeometry(FQuadSetNode);
  FSizePersistent = NewPersistentWrapper<TZelmarVector2Persistent>(
      this, "SizePersistent",
      TZelmarVector2Persistent::TGetEvent::Method<&TZelmarPlane::GetSizeForPersistent>(this),
      TZelmarVector2Persistent::TSetEvent::Method<&TZelmarPlane::SetSizeForPersistent>(this), FSize);
}

TZelmarPlane::~TZelmarPlane() = default;

void TZelmarPlane::PublishProperties(TPropertyBuilder<TZelmarPlane> &P)
{
  using T = TZelmarPlane;
  P.Property("Axis", &T::Axis, &T::SetAxis).Default(1);
  P.Property("DoubleSided", &T::DoubleSided, &T::SetDoubleSided).Default(false);
  P.Property("SizePersistent", &T::SizePersistent);
}

TPropertySections TZelmarPlane::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"SizePersistent", "Axis", "DoubleSided"}))
    return {psBasic};
  return TZelmarAbstractPrimitive::PropertySections(PropertyName);
}

// The node stores corner points instead of an axis and a size, so a change to either one
// recomputes all four. The points live in a local array, which makes the span valid for this call
// only.
void TZelmarPlane::UpdatePoints()
{
  TVector3 Points[4];
  PlanePrimitivePoints(FAxis, FSize, Points);
  FCoordinateNode->SetPoint(std::span<const TVector3>(Points));
}

void TZelmarPlane::SetAxis(Integer Value)
{
  if (FAxis == Value)
    return;
  // PlanePrimitivePoints uses the axis as an index into tables of three, so an invalid value must
  // never reach FAxis. Setting 3, for instance, logs a warning and keeps the current axis.
  if (Value < 0 || Value > 2) {
    WriteWarningFormat("TZelmarPlane", "Axis must be 0, 1 or 2 (X, Y or Z), ignoring %d", {Value});
    return;
  }
  FAxis = Value;
  UpdatePoints();
  // Turning the plane changes its extent along the axes: a 2 by 2 plane with Axis 1 is flat in Y,
  // and with Axis 0 it is flat in X.
  NotifyColliderShapeChanged();
}

void TZelmarPlane::SetSize(const TVector2 &Value)
{
  if (TVector2::PerfectlyEquals(FSize, Value))
    return;
  FSize = Value;
  UpdatePoints();
  // The plane's extent is what an auto-sized collider measures, so it follows the size too.
  NotifyColliderShapeChanged();
}

void TZelmarPlane::SetDoubleSided(bool Value)
{
  if (FDoubleSided == Value)
    return;
  FDoubleSided = Value;
  FQuadSetNode->SetSolid(!Value);
}

// TZelmarCone ------------------------------------------------------------------------

TZelmarCone::TZelmarCone(TComponent *AOwner) : TZelmarAbstractPrimitive(AOwner)
{
  // All values the node takes from fields are set before it becomes the shape's geometry. Bottom
  // and Side are not passed here; their setters send them on change.
  FConeNode = TConeNode::Create();
  FConeNode->SetBottomRadius(FBottomRadius);
  FConeNode->SetHeight(FHeight);
  FConeNode->SetSolid(!FDoubleSided);
  FConeNode->SetSlices(FSlices);
  FConeNode->SetStacks(FStacks);
  ShapeNode()->SetGeometry(FConeNode);
}

void TZelmarCone::PublishProperties(TPropertyBuilder<TZelmarCone> &P)
{
  using T = TZelmarCone;
  P.Property("BottomRadius", &T::BottomRadius, &T::SetBottomRadius).Default(1.0f);
  P.Property("Height", &T::Height, &T::SetHeight).Default(2.0f);
  P.Property("DoubleSided", &T::DoubleSided, &T::SetDoubleSided).Default(false);
  P.Property("Bottom", &T::Bottom, &T::SetBottom).Default(true);
  P.Property("Side", &T::Side, &T::SetSide).Default(true);
  P.Property("Slices", &T::Slices, &T::SetSlices).Default(0);
  P.Property("Stacks", &T::Stacks, &T::SetStacks).Default(0);
}

TPropertySections TZelmarCone::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName,
                     {"BottomRadius", "Height", "DoubleSided", "Bottom", "Side", "Slices", "Stacks"}))
    return {psBasic};
  return TZelmarAbstractPrimitive::PropertySections(PropertyName);
}

void TZelmarCone::SetBottomRadius(Single Value)
{
  if (FBottomRadius == Value)
    return;
  FBottomRadius = Value;
  FConeNode->SetBottomRadius(Value);
  // Radius and height alter the cone's extent, so their setters tell the collider. Bottom, Side,
  // Slices and Stacks update just the node.
  NotifyColliderShapeChanged();
}

void TZelmarCone::SetHeight(Single Value)
{
  if (FHeight == Value)
    return;
  FHeight = Value;
  FConeNode->SetHeight(Value);
  NotifyColliderShapeChanged();
}

void TZelmarCone::SetDoubleSided(bool Value)
{
  if (FDoubleSided == Value)
    return;
  FDoubleSided = Value;
  FConeNode->SetSolid(!Value);
}

void TZelmarCone::SetBottom(bool Value)
{
  if (FBottom == Value)
    return;
  FBottom = Value;
  FConeNode->SetBottom(Value);
}

void TZelmarCone::SetSide(bool Value)
{
  if (FSide == Value)
    return;
  FSide = Value;
  FConeNode->SetSide(Value);
}

void TZelmarCone::SetSlices(Integer Value)
{
  if (FSlices == Value)
    return;
  FSlices = Value;
  FConeNode->SetSlices(Value);
}

void TZelmarCone::SetStacks(Integer Value)
{
  if (FStacks == Value)
    return;
  FStacks = Value;
  FConeNode->SetStacks(Value);
}

// TZelmarCylinder --------------------------------------------------------------------

TZelmarCylinder::TZelmarCylinder(TComponent *AOwner) : TZelmarAbstractPrimitive(AOwner)
{
  // As with the cone, the caps and the side are passed to the node by their setters alone. There
  // is no stacks setting for this shape.
  FCylinderNode = TCylinderNode::Create();
  FCylinderNode->SetRadius(FRadius);
  FCylinderNode->SetHeight(FHeight);
  FCylinderNode->SetSolid(!FDoubleSided);
  FCylinderNode->SetSlices(FSlices);
  ShapeNode()->SetGeometry(FCylinderNode);
}

void TZelmarCylinder::PublishProperties(TPropertyBuilder<TZelmarCylinder> &P)
{
  using T = TZelmarCylinder;
  P.Property("Radius", &T::Radius, &T::SetRadius).Default(1.0f);
  P.Property("Height", &T::Height, &T::SetHeight).Default(2.0f);
  P.Property("DoubleSided", &T::DoubleSided, &T::SetDoubleSided).Default(false);
  P.Property("Bottom", &T::Bottom, &T::SetBottom).Default(true);
  P.Property("Side", &T::Side, &T::SetSide).Default(true);
  P.Property("Top", &T::Top, &T::SetTop).Default(true);
  P.Property("Slices", &T::Slices, &T::SetSlices).Default(0);
}

TPropertySections TZelmarCylinder::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"Radius", "Height", "DoubleSided", "Bottom", "Side", "Top", "Slices"}))
    return {psBasic};
  return TZelmarAbstractPrimitive::PropertySections(PropertyName);
}

void TZelmarCylinder::SetRadius(Single Value)
{
  if (FRadius == Value)
    return;
  FRadius = Value;
  FCylinderNode->SetRadius(Value);
  // Each dimension notifies on its own, so changing both radius and height reports to the collider
  // twice, the first time with one old value still in place.
  NotifyColliderShapeChanged();
}

void TZelmarCylinder::SetHeight(Single Value)
{
  if (FHeight == Value)
    return;
  FHeight = Value;
  FCylinderNode->SetHeight(Value);
  NotifyColliderShapeChanged();
}

void TZelmarCylinder::SetDoubleSided(bool Value)
{
  if (FDoubleSided == Value)
    return;
  FDoubleSided = Value;
  FCylinderNode->SetSolid(!Value);
}

void TZelmarCylinder::SetBottom(bool Value)
{
  if (FBottom == Value)
    return;
  FBottom = Value;
  FCylinderNode->SetBottom(Value);
}

void TZelmarCylinder::SetSide(bool Value)
{
  if (FSide == Value)
    return;
  FSide = Value;
  FCylinderNode->SetSide(Value);
}

// Top, bottom and side are independent switches; turning off both caps leaves an open tube. With
// DoubleSided off, the inside of that tube may then be culled from view.
void TZelmarCylinder::SetTop(bool Value)
{
  if (FTop == Value)
    return;
  FTop = Value;
  FCylinderNode->SetTop(Value);
}

void TZelmarCylinder::SetSlices(Integer Value)
{
  if (FSlices == Value)
    return;
  FSlices = Value;
  FCylinderNode->SetSlices(Value);
}

} // namespace zelmar
