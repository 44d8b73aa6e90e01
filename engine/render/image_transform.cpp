/*
 * Shows one image as a flat textured rectangle by building a small X3D graph once and then
 * changing its nodes in place. Image, material and colour changes pass through UpdateMaterialNode,
 * while everything that alters the corners or texture coordinates ends in UpdateCoordinates. That
 * method reads the image size from the texture node, so a new image has to be in place, or the old
 * one marked as not loaded, before it runs. Two URL watches call back into the same setters when a
 * file changes, and the persistent wrappers also write through the setters.
 */
#include "engine/files/persistent_vectors.h"
#include "engine/render/image_transform.h"

#include <cstdint>
#include <span>
#include <string>

#include "engine/gl/texture_upload.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

// The graph is built to match the member initialisers (smooth scaling, no mipmaps, no shift, one
// repetition), because a setter called with such a value returns early and would not touch the
// nodes.
TZelmarImageTransform::TZelmarImageTransform(TComponent *AOwner) : TZelmarTransform(AOwner)
{
  FScene = new TZelmarScene(nullptr);
  FScene->MarkTransient();
  Add(FScene);

  FRootNode = TX3DRootNode::Create();
  FShapeNode = TShapeNode::Create();
  // There is no image yet, so the shape starts hidden; UpdateCoordinates shows it once the texture
  // node has one.
  FShapeNode->SetVisible(false);
  FRootNode->AddChildren(FShapeNode);
  FAppearanceNode = TAppearanceNode::Create();
  FAppearanceNode->SetAlphaMode(amAuto);
  FShapeNode->SetAppearance(FAppearanceNode);

  FGeometry = TIndexedTriangleSetNode::Create();
  // Two triangles share the diagonal from corner 0 to corner 2. UpdateCoordinates must keep its
  // corner order (left bottom, right bottom, right top, left top) for these indexes to form a
  // rectangle.
  const std::int32_t Indexes[] = {0, 1, 2, 0, 2, 3};
  FGeometry->SetIndex(std::span<const std::int32_t>(Indexes));
  // Not solid, so the rectangle is also seen from behind.
  FGeometry->SetSolid(false);
  FCoordinateNode = TCoordinateNode::Create();
  // Four placeholder points keep the indexes 0 to 3 valid until a real rectangle is computed.
  const TVector3 ZeroPoints[4] = {};
  FCoordinateNode->SetPoint(std::span<const TVector3>(ZeroPoints));
  FGeometry->SetCoord(FCoordinateNode);
  FTexCoordNode = TTextureCoordinateNode::Create();
  const TVector2 ZeroTexCoords[4] = {};
  FTexCoordNode->SetPoint(std::span<const TVector2>(ZeroTexCoords));
  FGeometry->SetTexCoord(FTexCoordNode);
  FShapeNode->SetGeometry(FGeometry);

  FTextureProperties = TTexturePropertiesNode::Create();
  FTextureProperties->SetMinificationFilter(minDefault);
  FTextureProperties->SetMagnificationFilter(magDefault);
  FTextureProperties->SetBoundaryModeS(bmClampToEdge);
  FTextureProperties->SetBoundaryModeT(bmClampToEdge);
  // Mipmaps and the GUI texture flag are opposites, here and in SetMipmaps.
  FTextureProperties->SetGuiTexture(!FMipmaps);

  FTexture.TextureNode = TImageTextureNode::Create();
  // This transform holds both texture nodes itself through FTexture and FNormalMap; the destructor
  // gives them back with NodeRelease.
  FTexture.TextureNode->WaitForRelease();
  FTexture.TextureNode->SetTextureProperties(FTextureProperties);
  FNormalMap.TextureNode = TImageTextureNode::Create();
  FNormalMap.TextureNode->WaitForRelease();
  FNormalMap.TextureNode->SetTextureProperties(FTextureProperties);

  // Needs the appearance node and both texture nodes, so it comes after their creation and before
  // the finished graph is loaded into the scene.
  UpdateMaterialNode();
  FScene->Load(FRootNode, true);

  FUrlWatch.Init(TSimpleNotifyEvent::Method<&TZelmarImageTransform::UrlFileChanged>(this));
  FUrlNormalMapWatch.Init(TSimpleNotifyEvent::Method<&TZelmarImageTransform::UrlNormalMapFileChanged>(this));

  using T = TZelmarImageTransform;
  using TGet = TZelmarVector2Persistent::TGetEvent;
  using TSet = TZelmarVector2Persistent::TSetEvent;
  // Each wrapper reads and writes through this object's methods, so a value written by way of a
  // wrapper gets the same equality test and node update as a direct setter call. The last argument
  // is the field's value at construction, for the pivot (0.5, 0.5).
  FPivotPersistent = NewPersistentWrapper<TZelmarVector2Persistent>(
      this, "PivotPersistent", TGet::Method<&T::GetPivot>(this), TSet::Method<&T::SetPivotValue>(this),
      FPivot);
  FSizePersistent = NewPersistentWrapper<TZelmarVector2Persistent>(
      this, "SizePersistent", TGet::Method<&T::GetSize>(this), TSet::Method<&T::SetSizeValue>(this), FSize);
  FRepeatImagePersistent = NewPersistentWrapper<TZelmarVector2Persistent>(
      this, "RepeatImagePersistent", TGet::Method<&T::GetRepeatImage>(this),
      TSet::Method<&T::SetRepeatImageValue>(this), FRepeatImage);
  FShiftPersistent = NewPersistentWrapper<TZelmarVector2Persistent>(
      this, "ShiftPersistent", TGet::Method<&T::GetShift>(this), TSet::Method<&T::SetShiftValue>(this),
      FShift);
  FColorPersistent = NewPersistentWrapper<TZelmarColorPersistent>(
      this, "ColorPersistent", TZelmarColorPersistent::TGetEvent::Method<&T::GetColor>(this),
      TZelmarColorPersistent::TSetEvent::Method<&T::SetColorValue>(this), FColor);
}

TZelmarImageTransform::~TZelmarImageTransform()
{
  if (FScene != nullptr) {
    // Detach before deleting, so the child list does not keep a pointer to a freed scene.
    Remove(FScene);
    delete FScene; // never owned by a component: this transform is its only holder
    FScene = nullptr;
  }
  NodeRelease(FTexture.TextureNode);
  NodeRelease(FNormalMap.TextureNode);
}

// The watches call methods of this object that use the scene and nodes, so they are stopped here,
// before the destructor takes those apart.
void TZelmarImageTransform::BeforeDestruction()
{
  FUrlWatch.Unwatch(FTexture.Url);
  FUrlNormalMapWatch.Unwatch(FNormalMap.Url);
  TZelmarTransform::BeforeDestruction();
}

// The defaults given here repeat the member initialisers in the header; change both together.
void TZelmarImageTransform::PublishProperties(TPropertyBuilder<TZelmarImageTransform> &P)
{
  using T = TZelmarImageTransform;
  P.Property("Url", &T::Url, &T::SetUrl);
  P.Property("UrlNormalMap", &T::UrlNormalMap, &T::SetUrlNormalMap);
  P.Property("SmoothScaling", &T::SmoothScaling, &T::SetSmoothScaling).Default(true);
  P.Property("AlphaChannel", &T::AlphaChannel, &T::SetAlphaChannel)
      .Enum("TAutoAlphaChannel", {"acAuto", "acNone", "acTest", "acBlending"})
      .Default(acAuto);
  P.Property("Mipmaps", &T::Mipmaps, &T::SetMipmaps).Default(false);
  P.Property("PreciseCollisions", &T::PreciseCollisions, &T::SetPreciseCollisions).Default(false);
  P.Property("Material", &T::Material, &T::SetMaterial)
      .Enum("TPrimitiveMaterial", {"pmPhysical", "pmPhong", "pmUnlit"})
      .Default(pmUnlit);
  P.Property("PivotPersistent", &T::PivotPersistent);
  P.Property("SizePersistent", &T::SizePersistent);
  P.Property("RepeatImagePersistent", &T::RepeatImagePersistent);
  P.Property("ShiftPersistent", &T::ShiftPersistent);
  P.Property("RenderOptions", &T::RenderOptions);
  P.Property("ColorPersistent", &T::ColorPersistent);
}

TPropertySections TZelmarImageTransform::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName,
                     {"PivotPersistent", "SizePersistent", "RepeatImagePersistent", "ShiftPersistent",
                      "ColorPersistent", "SmoothScaling", "AlphaChannel", "PreciseCollisions", "Url",
                      "UrlNormalMap", "Mipmaps", "RenderOptions", "Material"}))
    return {psBasic};
  return TZelmarTransform::PropertySections(PropertyName);
}

// Hands the whole current state over each time, so callers set their field first and call this
// afterwards. It does not touch the corners.
void TZelmarImageTransform::UpdateMaterialNode()
{
  CommonUpdateMaterialNode(FMaterial, *FAppearanceNode, FTexture, FNormalMap, FColor);
}

void TZelmarImageTransform::SetUrl(const std::string &Value)
{
  // An image given directly leaves Url empty, so the URL alone cannot tell whether anything
  // changes. With ImageGiven set, even SetUrl("") goes on and drops that image.
  if (FTexture.Url == Value && !FTexture.ImageGiven)
    return;
  FUrlWatch.ChangeUrl(FTexture.Url, Value);
  FTexture.ImageGiven = false;
  UpdateMaterialNode();
  // The next request loads the image of the new URL (or finds none).
  FTexture.TextureNode->SetIsTextureLoaded(false);
  // Comes last because it asks the texture node for the new image and its size.
  UpdateCoordinates();
}

void TZelmarImageTransform::SetUrlNormalMap(const std::string &Value)
{
  if (FNormalMap.Url == Value && !FNormalMap.ImageGiven)
    return;
  FUrlNormalMapWatch.ChangeUrl(FNormalMap.Url, Value);
  FNormalMap.ImageGiven = false;
  UpdateMaterialNode();
  FNormalMap.TextureNode->SetIsTextureLoaded(false);
  // The rectangle follows the main texture's size, never the normal map's. The same corners are
  // computed again and the scene's GL resources are let go.
  UpdateCoordinates();
}

void TZelmarImageTransform::UrlFileChanged()
{
  // A copy is needed because SetUrl("") overwrites FTexture.Url. The detour through the empty URL
  // is needed too, since setting the unchanged URL would return early and keep the old image.
  const std::string Saved = FTexture.Url;
  SetUrl("");
  SetUrl(Saved);
}

void TZelmarImageTransform::UrlNormalMapFileChanged()
{
  const std::string Saved = FNormalMap.Url;
  SetUrlNormalMap("");
  SetUrlNormalMap(Saved);
}

void TZelmarImageTransform::LoadFromImage(TEncodedImage *Image, bool OwnsImage)
{
  // Ends the watch on the old URL. It must precede setting ImageGiven, because SetUrl resets that
  // flag to false.
  SetUrl("");
  FTexture.ImageGiven = true;
  UpdateMaterialNode();
  FTexture.TextureNode->LoadFromImage(Image, OwnsImage, "");
  UpdateCoordinates();
}

void TZelmarImageTransform::SetSmoothScaling(bool Value)
{
  if (FSmoothScaling == Value)
    return;
  FSmoothScaling = Value;
  FTextureProperties->SetMinificationFilter(Value ? minDefault : AutoMinification(minNearest));
  FTextureProperties->SetMagnificationFilter(Value ? magDefault : AutoMagnification(magNearest));
  FScene->ChangedAll();
}

void TZelmarImageTransform::SetAlphaChannel(TAutoAlphaChannel Value)
{
  if (FAlphaChannel == Value)
    return;
  FAlphaChannel = Value;
  // Indexed by the enum value, so the order must follow acAuto, acNone, acTest, acBlending: acTest
  // has index 2 and gives amMask.
  static constexpr TAlphaMode Modes[] = {amAuto, amOpaque, amMask, amBlend};
  FAppearanceNode->SetAlphaMode(Modes[static_cast<Integer>(Value)]);
  FScene->ChangedAll();
}

void TZelmarImageTransform::SetMipmaps(bool Value)
{
  if (FMipmaps == Value)
    return;
  FMipmaps = Value;
  FTextureProperties->SetGuiTexture(!Value);
  FScene->ChangedAll();
}

// The flag lives in the internal scene alone; there is no copy here that could get out of step.
bool TZelmarImageTransform::PreciseCollisions() const
{
  return FScene->PreciseCollisions();
}

void TZelmarImageTransform::SetPreciseCollisions(bool Value)
{
  if (FScene->PreciseCollisions() != Value)
    FScene->SetPreciseCollisions(Value);
}

void TZelmarImageTransform::SetMaterial(TPrimitiveMaterial Value)
{
  if (FMaterial == Value)
    return;
  FMaterial = Value;
  UpdateMaterialNode();
}

void TZelmarImageTransform::SetColor(const TVector4 &Value)
{
  if (TVector4::PerfectlyEquals(FColor, Value))
    return;
  FColor = Value;
  UpdateMaterialNode();
}

void TZelmarImageTransform::SetPivot(const TVector2 &Value)
{
  if (TVector2::PerfectlyEquals(FPivot, Value))
    return;
  FPivot = Value;
  UpdateCoordinates();
}

void TZelmarImageTransform::SetSize(const TVector2 &Value)
{
  if (TVector2::PerfectlyEquals(FSize, Value))
    return;
  FSize = Value;
  UpdateCoordinates();
}

void TZelmarImageTransform::SetRepeatImage(const TVector2 &Value)
{
  if (TVector2::PerfectlyEquals(FRepeatImage, Value))
    return;
  FRepeatImage = Value;
  UpdateCoordinates();
}

void TZelmarImageTransform::SetShift(const TVector2 &Value)
{
  if (TVector2::PerfectlyEquals(FShift, Value))
    return;
  FShift = Value;
  UpdateCoordinates();
}

// Recomputes the rectangle from the image, Size, Pivot, RepeatImage and Shift. For a 200x100 image
// with Size (50, 0), W becomes 50 and H 25; with the pivot at (0.5, 0.5) the corners run from
// (-25, -12.5) to (25, 12.5).
void TZelmarImageTransform::UpdateCoordinates()
{
  TImageTextureNode *Texture = FTexture.TextureNode;
  const bool HasImage = Texture->IsTextureImage();
  if (FShapeNode->Visible() != HasImage)
    FShapeNode->SetVisible(HasImage);
  // Without an image the size reads 0 and the rectangle collapses to one point, so no corners of
  // an earlier image remain.
  if (!HasImage) {
    FImageWidth = 0;
    FImageHeight = 0;
    const TVector3 ZeroPoints[4] = {};
    FCoordinateNode->SetPoint(std::span<const TVector3>(ZeroPoints));
    const TVector2 ZeroTexCoords[4] = {};
    FTexCoordNode->SetPoint(std::span<const TVector2>(ZeroTexCoords));
    FScene->GLContextClose();
    return;
  }
  const TEncodedImage *Image = Texture->TextureImage();
  FImageWidth = Image->Width();
  FImageHeight = Image->Height();
  Single W = static_cast<Single>(FImageWidth), H = static_cast<Single>(FImageHeight);
  if (FSize.X != 0 && FSize.Y != 0) {
    W = FSize.X;
    H = FSize.Y;
  } else if (FSize.X != 0) {
    // H must be computed before W is overwritten, as it needs the image's own width: 100 * 50 /
    // 200 = 25.
    H = H * FSize.X / W;
    W = FSize.X;
  } else if (FSize.Y != 0) {
    W = W * FSize.Y / H;
    H = FSize.Y;
  }
  const TVector2 P = FPivot, R = FRepeatImage, S = FShift;
  // The pivot is a fraction of one repetition, not of the whole rectangle. With W = 50, pivot 0.5
  // and RepeatImage.X = 2, X runs from -25 to 75, so added repetitions grow to the right and the
  // first one stays put.
  const Single X0 = -W * P.X, Y0 = -H * P.Y, X1 = (R.X - P.X) * W, Y1 = (R.Y - P.Y) * H;
  const TVector3 Points[4] = {{X0, Y0, 0}, {X1, Y0, 0}, {X1, Y1, 0}, {X0, Y1, 0}};
  FCoordinateNode->SetPoint(std::span<const TVector3>(Points));
  const TVector2 TexCoords[4] = {{S.X, S.Y}, {S.X + R.X, S.Y}, {S.X + R.X, S.Y + R.Y}, {S.X, S.Y + R.Y}};
  FTexCoordNode->SetPoint(std::span<const TVector2>(TexCoords));
  // Coordinates leave the range 0 to 1 when there is a shift or more than one repetition, and then
  // the texture must wrap. Otherwise clamping keeps filtering from mixing in the opposite edge.
  // Each axis decides for itself.
  const TBoundaryMode ModeS = (S.X != 0 || R.X > 1) ? bmRepeat : bmClampToEdge;
  const TBoundaryMode ModeT = (S.Y != 0 || R.Y > 1) ? bmRepeat : bmClampToEdge;
  if (FTextureProperties->BoundaryModeS() != ModeS)
    FTextureProperties->SetBoundaryModeS(ModeS);
  if (FTextureProperties->BoundaryModeT() != ModeT)
    FTextureProperties->SetBoundaryModeT(ModeT);
  // The renderer keeps a shape's arrays while the shape holds them: letting go makes the
  // next frame build them from the new points.
  FScene->GLContextClose();
}

TX3DNode *TZelmarImageTransform::InternalBuildNodeInside()
{
  // Copies the whole graph from the root, so the caller's nodes are separate from the ones shown
  // here.
  return FScene->RootNode() != nullptr ? FScene->RootNode()->DeepCopy() : nullptr;
}

TZelmarRenderOptions *TZelmarImageTransform::RenderOptions() const
{
  return FScene->RenderOptions();
}

} // namespace zelmar
