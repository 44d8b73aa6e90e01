/*
 * Sets up the fields, events and defaults of the abstract X3D nodes for materials, shaders,
 * textures and texture transforms, and manages the lifetime of loaded texture data. Each
 * CreateFieldsAndEvents runs its parent's version first, and the accessors then read through Value
 * and write through Send on the fields made there. A 2D texture loads lazily: asking for its
 * image, composite or video goes through SetIsTextureLoaded, which calls the virtual
 * LoadTextureData and records whether the shared cache holds the result. That record later decides
 * how the data is released. Textures also own a renderer resource, which is dropped when the GL
 * context closes.
 */
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gl/texture_images.h"
#include "engine/gl/videos.h"
#include "engine/images/composite_image.h"
#include "engine/x3d/core/x3d_nodes_cache.h"

#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {
// Indexed by the numeric value of TShaderLanguage, because Language and SetLanguage cast directly
// between the enum and the field's index. Entry order must therefore follow the enum: a field
// holding "GLSL" has index 2 and is returned as the enumerator with value 2. Index 0, the empty
// string, is the field's default.
const char *const ShaderLanguageNames[] = {"", "CG", "GLSL", "HLSL"};
} // namespace

// Arguments are the class, its parent and the node type name from the X3D standard. The parent
// given here should agree with the one whose CreateFieldsAndEvents the class calls.
// TAbstractAppearanceNode hangs directly off TAbstractNode, not off the appearance child branch.
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractAppearanceChildNode, TAbstractNode, "X3DAppearanceChildNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractMaterialNode, TAbstractAppearanceChildNode, "X3DMaterialNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractOneSidedMaterialNode, TAbstractMaterialNode,
                                    "X3DOneSidedMaterialNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractShaderNode, TAbstractAppearanceChildNode, "X3DShaderNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractTextureNode, TAbstractAppearanceChildNode, "X3DTextureNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractSingleTextureNode, TAbstractTextureNode, "X3DSingleTextureNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractEnvironmentTextureNode, TAbstractSingleTextureNode,
                                    "X3DEnvironmentTextureNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractTexture2DNode, TAbstractSingleTextureNode, "X3DTexture2DNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractTexture3DNode, TAbstractSingleTextureNode, "X3DTexture3DNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractTextureTransformNode, TAbstractAppearanceChildNode,
                                    "X3DTextureTransformNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractSingleTextureTransformNode, TAbstractTextureTransformNode,
                                    "X3DSingleTextureTransformNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractAppearanceNode, TAbstractNode, "X3DAppearanceNode")

void TAbstractMaterialNode::CreateFieldsAndEvents()
{
  TAbstractAppearanceChildNode::CreateFieldsAndEvents();
  SetDefaultContainerField(ZELMAR_X3D_NAME("material"));
}

// Has no usable default: a concrete material must override it, since calling this version raises
// an error. There is no return statement because RaiseAbstract doesn't come back.
TMaterialInfo *TAbstractMaterialNode::MaterialInfo()
{
  RaiseAbstract("MaterialInfo");
}

void TAbstractOneSidedMaterialNode::CreateFieldsAndEvents()
{
  TAbstractMaterialNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdEmissiveColor, "emissiveColor",
      X3DFieldWithChange(new TSFColor(&N, true, Name, TVector3(0, 0, 0)), chVisibleNonGeometry));
  // Accepts any single texture node, while normalTexture below takes only 2D textures. Swapping a
  // texture node is tagged chEverything, a broader change than the chVisibleNonGeometry used for
  // the emissive colour and the mapping names.
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdEmissiveTexture, "emissiveTexture", TX3DFieldOnRequest::fkSFNode,
      X3DFieldWithChange(
          new TSFNode(&N, true, Name, ZELMAR_X3D_NODE_CLASSES(TAbstractSingleTextureNode::StaticClass())),
          chEverything));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdEmissiveTextureMapping, "emissiveTextureMapping",
                              X3DFieldWithChange(new TSFString(&N, true, Name, ""), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdNormalTexture, "normalTexture", TX3DFieldOnRequest::fkSFNode,
      X3DFieldWithChange(
          new TSFNode(&N, true, Name, ZELMAR_X3D_NODE_CLASSES(TAbstractTexture2DNode::StaticClass())),
          chEverything));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdNormalTextureMapping, "normalTextureMapping",
                              X3DFieldWithChange(new TSFString(&N, true, Name, ""), chVisibleNonGeometry));
  // The X3DNonnegativeField wrapper marks the scale as one that must not be negative. The default
  // of 1 leaves the normal map at its own strength.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdNormalScale, "normalScale",
      X3DNonnegativeField(X3DFieldWithChange(new TSFFloat(&N, true, Name, 1), chEverything)));
  SetDefaultContainerField(ZELMAR_X3D_NAME("material"));
}

TVector3 TAbstractOneSidedMaterialNode::EmissiveColor() const
{
  return FdEmissiveColor->Value();
}

void TAbstractOneSidedMaterialNode::SetEmissiveColor(const TVector3 &Value)
{
  FdEmissiveColor->Send(Value);
}

// Gives null both when the field is empty and when the node it holds is not a single texture node,
// so callers must check the result.
TAbstractSingleTextureNode *TAbstractOneSidedMaterialNode::EmissiveTexture() const
{
  return dynamic_cast<TAbstractSingleTextureNode *>(FdEmissiveTexture->Value());
}

void TAbstractOneSidedMaterialNode::SetEmissiveTexture(TAbstractSingleTextureNode *Value)
{
  FdEmissiveTexture->Send(Value);
}

std::string TAbstractOneSidedMaterialNode::EmissiveTextureMapping() const
{
  return FdEmissiveTextureMapping->Value();
}

void TAbstractOneSidedMaterialNode::SetEmissiveTextureMapping(const std::string &Value)
{
  FdEmissiveTextureMapping->Send(Value);
}

// Null when the field is empty or holds something other than a 2D texture node.
TAbstractTexture2DNode *TAbstractOneSidedMaterialNode::NormalTexture() const
{
  return dynamic_cast<TAbstractTexture2DNode *>(FdNormalTexture->Value());
}

void TAbstractOneSidedMaterialNode::SetNormalTexture(TAbstractTexture2DNode *Value)
{
  FdNormalTexture->Send(Value);
}

std::string TAbstractOneSidedMaterialNode::NormalTextureMapping() const
{
  return FdNormalTextureMapping->Value();
}

void TAbstractOneSidedMaterialNode::SetNormalTextureMapping(const std::string &Value)
{
  FdNormalTextureMapping->Send(Value);
}

Single TAbstractOneSidedMaterialNode::NormalScale() const
{
  return FdNormalScale->Value();
}

void TAbstractOneSidedMaterialNode::SetNormalScale(Single Value)
{
  FdNormalScale->Send(Value);
}

void TAbstractShaderNode::CreateFieldsAndEvents()
{
  TAbstractAppearanceChildNode::CreateFieldsAndEvents();
  // The last argument gives the direction: true makes activate an input event, false makes
  // isSelected and isValid outputs, as in the X3D standard.
  EventActivate = AddEvent(new TSFBoolEvent(this, ZELMAR_X3D_NAME("activate"), true));
  EventIsSelected = AddEvent(new TSFBoolEvent(this, ZELMAR_X3D_NAME("isSelected"), false));
  EventIsValid = AddEvent(new TSFBoolEvent(this, ZELMAR_X3D_NAME("isValid"), false));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdLanguage, "language",
      X3DFieldWithChange(new TSFStringEnum(&N, false, Name, ShaderLanguageNames, 0), chEverything));
  SetDefaultContainerField(ZELMAR_X3D_NAME("shaders"));
}

TShaderLanguage TAbstractShaderNode::Language() const
{
  return static_cast<TShaderLanguage>(FdLanguage->EnumValue());
}

// Sends the enum's integer value, so a new enumerator needs a matching entry in
// ShaderLanguageNames at the same index.
void TAbstractShaderNode::SetLanguage(TShaderLanguage Value)
{
  FdLanguage->SendEnumValue(static_cast<Integer>(Value));
}

void TAbstractTextureNode::CreateFieldsAndEvents()
{
  TAbstractAppearanceChildNode::CreateFieldsAndEvents();
  SetDefaultContainerField(ZELMAR_X3D_NAME("texture"));
}

// Fallback for textures that don't analyse their contents: reports no alpha. Subclasses that know
// their pixels override it, and AlphaChannelFinal picks up the override through the virtual call.
TAlphaChannel TAbstractTextureNode::AlphaChannelData() const
{
  return acNone;
}

std::string TAbstractTextureNode::TextureDescription() const
{
  return X3DType();
}

// At this level there is no field to override the detected value, so the answer is simply what the
// data says. TAbstractSingleTextureNode adds the user's choice on top.
TAlphaChannel TAbstractTextureNode::AlphaChannelFinal() const
{
  return AlphaChannelData();
}

void TAbstractSingleTextureNode::CreateFieldsAndEvents()
{
  TAbstractTextureNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(FdDescription, "description",
                              X3DFieldWithChange(new TSFString(&N, true, Name, ""), chNone));
  FdEffects = AddField(new TMFNode(this, false, ZELMAR_X3D_NAME("effects"),
                                   ZELMAR_X3D_NODE_CLASSES(TEffectNode::StaticClass())),
                       chEverything);
  ZELMAR_X3D_FIELD_ON_REQUEST(FdCrossOrigin, "crossOrigin",
                              X3DFieldWithChange(new TSFString(&N, false, Name, ""), chNone));
  // The enum index maps into AlphaToString and is cast straight to TAutoAlphaChannel by
  // AlphaChannel, so the order of that table and the enum have to agree.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdAlphaChannel, "alphaChannel",
      X3DFieldWithChange(new TSFStringEnum(&N, false, Name, AlphaToString, 0), chVisibleVRML1State));
}

std::string TAbstractSingleTextureNode::Description() const
{
  return FdDescription->Value();
}

void TAbstractSingleTextureNode::SetDescription(const std::string &Value)
{
  FdDescription->Send(Value);
}

void TAbstractSingleTextureNode::SetEffects(std::span<TX3DNode *const> Value)
{
  FdEffects->SendArray(Value);
}

std::string TAbstractSingleTextureNode::CrossOrigin() const
{
  return FdCrossOrigin->Value();
}

void TAbstractSingleTextureNode::SetCrossOrigin(const std::string &Value)
{
  FdCrossOrigin->Send(Value);
}

TAutoAlphaChannel TAbstractSingleTextureNode::AlphaChannel() const
{
  return static_cast<TAutoAlphaChannel>(FdAlphaChannel->EnumValue());
}

void TAbstractSingleTextureNode::SetAlphaChannel(TAutoAlphaChannel Value)
{
  FdAlphaChannel->SendEnumValue(static_cast<Integer>(Value));
}

// Adds to the caller's list after the parent has added its own entries. The description field is
// left out because it belongs to the X3D standard, unlike the three passed on here.
void TAbstractSingleTextureNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractTextureNode::ListUsedExtensions(List);
  ListExtensionField(List, *FdEffects);
  ListExtensionField(List, *FdCrossOrigin);
  ListExtensionField(List, *FdAlphaChannel);
}

// An explicit alphaChannel setting wins over the contents. With acAuto the result comes from
// AlphaChannelData; with acNone, for example, the texture is treated as having no alpha whatever
// its pixels hold, and the data isn't consulted.
TAlphaChannel TAbstractSingleTextureNode::AlphaChannelFinal() const
{
  const TAutoAlphaChannel Result = AlphaChannel();
  return Result != acAuto ? Result : AlphaChannelData();
}

void TAbstractTexture2DNode::CreateFieldsAndEvents()
{
  TAbstractSingleTextureNode::CreateFieldsAndEvents();
  // Repeating is on by default for 2D textures, whereas the 3D textures further down default to
  // false on each axis. The change is tagged as touching renderer properties only, not the image
  // contents.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdRepeatS, "repeatS",
      X3DFieldWithChange(new TSFBool(&N, false, Name, true), chTextureRendererProperties));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdRepeatT, "repeatT",
      X3DFieldWithChange(new TSFBool(&N, false, Name, true), chTextureRendererProperties));
  FdTextureProperties = AddField(new TSFNode(this, false, ZELMAR_X3D_NAME("textureProperties"),
                                             ZELMAR_X3D_NODE_CLASSES(TTexturePropertiesNode::StaticClass())),
                                 chTextureRendererProperties);
}

bool TAbstractTexture2DNode::RepeatS() const
{
  return FdRepeatS->Value();
}

void TAbstractTexture2DNode::SetRepeatS(bool Value)
{
  FdRepeatS->Send(Value);
}

bool TAbstractTexture2DNode::RepeatT() const
{
  return FdRepeatT->Value();
}

void TAbstractTexture2DNode::SetRepeatT(bool Value)
{
  FdRepeatT->Send(Value);
}

// Null when no properties node is set, so callers need their own defaults for that case.
TTexturePropertiesNode *TAbstractTexture2DNode::TextureProperties() const
{
  return dynamic_cast<TTexturePropertiesNode *>(FdTextureProperties->Value());
}

void TAbstractTexture2DNode::SetTextureProperties(TTexturePropertiesNode *Value)
{
  FdTextureProperties->Send(Value);
}

// Fallback for 2D textures without a loader. It warns instead of raising, so the node ends up
// marked as loaded with no image or video, and the warning isn't repeated on every access until
// the texture is unloaded and requested again.
void TAbstractTexture2DNode::LoadTextureData(bool &WasCacheUsed)
{
  // False means no cache reference was taken, so SetIsTextureLoaded leaves the cache pointer unset
  // and nothing is decremented later.
  WasCacheUsed = false;
  FTextureUsedFullUrl.clear();
  WriteWarningFormat("VRML/X3D", "Loading textures from \"%s\" node not implemented", {X3DType()});
}

// Texture loading state -------------------------------------------------------------------------

void TInternalRendererResource::UpdateTextureContentsRgbaFloat(Integer, Integer, std::span<const TVector4>)
{
  // Resources that can take float pixel updates must override this. The class name in the message
  // shows which one was asked.
  throw EInternalError(
      Format("UpdateTextureContentsRgbaFloat not implemented for this renderer resource: %s", {ClassName()}));
}

// Takes ownership of Value and destroys the previous resource. The early return for the same
// pointer is essential: resetting a unique_ptr to the object it already holds would delete it and
// leave a dangling pointer.
void TAbstractTextureNode::SetInternalRendererResource(TInternalRendererResource *Value)
{
  if (Value == FRendererResource.get())
    return;
  FRendererResource.reset(Value);
  // Subscribe once per node, at the first resource; later calls see Node set and skip it. Node is
  // assigned only after Add succeeds, so the destructor never removes a handler that wasn't added.
  if (!FContextCloseRegistration.Node) {
    ApplicationProperties().OnGLContextClose().Add(
        TGLContextEvent::Method<&TAbstractTextureNode::FreeInternalRendererResource>(this));
    FContextCloseRegistration.Node = this;
  }
}

// Runs when the GL context closes, and may also be called directly. The subscription stays in
// place, so a resource set afterwards is covered too.
void TAbstractTextureNode::FreeInternalRendererResource()
{
  FRendererResource.reset();
}

// Unsubscribes the node, so the context close event can't call into a destroyed object. A null
// Node means nothing was ever registered. ApplicationProperties(false) may give null, for instance
// late in shutdown, and then there is no list to remove from.
TAbstractTextureNode::TContextCloseRegistration::~TContextCloseRegistration()
{
  if (Node)
    if (TZelmarApplicationProperties *Properties = ApplicationProperties(false))
      Properties->OnGLContextClose().Remove(
          TGLContextEvent::Method<&TAbstractTextureNode::FreeInternalRendererResource>(Node));
}

TAbstractTexture2DNode::TTextureData::TTextureData() = default;

TAbstractTexture2DNode::TTextureData::~TTextureData()
{
  Free();
}

// Releases image, composite and video by whichever route they were obtained: cached ones by
// dropping a reference, owned ones by deleting them. Pointers are cleared on the way, so a second
// call, such as the one from the destructor, does nothing.
void TAbstractTexture2DNode::TTextureData::Free()
{
  // Keep the cache in a local, because the member is cleared before the releases that still need
  // it. Null means the data is owned here.
  TTexturesVideosCache *const FromCache = Cache;
  Cache = nullptr;
  if (Image) {
    // Must come before the pointers are cleared, as the cache is given the image and composite to
    // identify the entry.
    if (FromCache)
      FromCache->TextureImage_DecReference(Image, Composite);
    OwnedImage.reset();
    OwnedComposite.reset();
    Image = nullptr;
    Composite = nullptr;
  }
  if (Video) {
    if (FromCache)
      FromCache->Video_DecReference(Video);
    OwnedVideo.reset();
    Video = nullptr;
  }
  // Covers a composite that was set without an image, which the first branch would have skipped.
  OwnedComposite.reset();
  Composite = nullptr;
}

// Image is a plain view of what OwnedImage holds. It is read back from the owner because Value is
// empty after the move. Passing null leaves Image null as well. A reference held in the cache
// isn't dropped here, so call Free first if one exists.
void TAbstractTexture2DNode::TTextureData::SetOwnedImage(std::unique_ptr<TEncodedImage> Value)
{
  OwnedImage = std::move(Value);
  Image = OwnedImage.get();
}

// Loads or unloads the data, doing nothing if the state already matches. For a cached load,
// LoadTextureData sets WasCacheUsed, Cache then points to the shared cache, and a later Free
// decrements the reference instead of deleting.
void TAbstractTexture2DNode::SetIsTextureLoaded(bool Value)
{
  if (Value == FIsTextureLoaded)
    return;
  FreeTextureData();
  if (Value) {
    bool WasCacheUsed = false;
    LoadTextureData(WasCacheUsed);
    if (WasCacheUsed)
      FTextureData.Cache = SharedX3DCache();
  }
  // Set last, so if loading throws the flag stays false and the next access tries again.
  FIsTextureLoaded = Value;
}

// The first call may load the texture, so it can be slow. Null is a normal result, for example
// when the texture is a video or nothing was loaded.
TEncodedImage *TAbstractTexture2DNode::TextureImage()
{
  SetIsTextureLoaded(true);
  return FTextureData.Image;
}

bool TAbstractTexture2DNode::IsTextureImage()
{
  const TEncodedImage *Image = TextureImage();
  return Image && !Image->IsEmpty();
}

TCompositeImage *TAbstractTexture2DNode::TextureComposite()
{
  SetIsTextureLoaded(true);
  return FTextureData.Composite;
}

TVideo *TAbstractTexture2DNode::TextureVideo()
{
  SetIsTextureLoaded(true);
  return FTextureData.Video;
}

// Loads the texture if needed. The count test must come before Items(0), which needs at least one
// frame. A first frame of 256 by 0 still gives false, since both dimensions have to be nonzero.
bool TAbstractTexture2DNode::IsTextureVideo()
{
  const TVideo *Video = TextureVideo();
  return Video && Video->Count() > 0 && Video->Items(0).Width() != 0 && Video->Items(0).Height() != 0;
}

void TAbstractTexture3DNode::CreateFieldsAndEvents()
{
  TAbstractSingleTextureNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdRepeatS, "repeatS",
      X3DFieldWithChange(new TSFBool(&N, false, Name, false), chTextureRendererProperties));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdRepeatT, "repeatT",
      X3DFieldWithChange(new TSFBool(&N, false, Name, false), chTextureRendererProperties));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdRepeatR, "repeatR",
      X3DFieldWithChange(new TSFBool(&N, false, Name, false), chTextureRendererProperties));
  FdTextureProperties = AddField(new TSFNode(this, false, ZELMAR_X3D_NAME("textureProperties"),
                                             ZELMAR_X3D_NODE_CLASSES(TTexturePropertiesNode::StaticClass())),
                                 chTextureRendererProperties);
}

bool TAbstractTexture3DNode::RepeatS() const
{
  return FdRepeatS->Value();
}

void TAbstractTexture3DNode::SetRepeatS(bool Value)
{
  FdRepeatS->Send(Value);
}

bool TAbstractTexture3DNode::RepeatT() const
{
  return FdRepeatT->Value();
}

void TAbstractTexture3DNode::SetRepeatT(bool Value)
{
  FdRepeatT->Send(Value);
}

bool TAbstractTexture3DNode::RepeatR() const
{
  return FdRepeatR->Value();
}

void TAbstractTexture3DNode::SetRepeatR(bool Value)
{
  FdRepeatR->Send(Value);
}

TTexturePropertiesNode *TAbstractTexture3DNode::TextureProperties() const
{
  return dynamic_cast<TTexturePropertiesNode *>(FdTextureProperties->Value());
}

void TAbstractTexture3DNode::SetTextureProperties(TTexturePropertiesNode *Value)
{
  FdTextureProperties->Send(Value);
}

// Unlike the 2D fallback, which only warns, this raises, so each concrete 3D texture has to supply
// its own loader.
void TAbstractTexture3DNode::LoadTextureData(bool &)
{
  RaiseAbstract("LoadTextureData");
}

void TAbstractTextureTransformNode::CreateFieldsAndEvents()
{
  TAbstractAppearanceChildNode::CreateFieldsAndEvents();
  SetDefaultContainerField(ZELMAR_X3D_NAME("textureTransform"));
}

// Concrete transforms must override this; there is no identity fallback, and calling it here
// raises an error.
TMatrix4 TAbstractTextureTransformNode::TransformMatrix() const
{
  RaiseAbstract("TransformMatrix");
}

void TAbstractSingleTextureTransformNode::CreateFieldsAndEvents()
{
  TAbstractTextureTransformNode::CreateFieldsAndEvents();
  // Empty by default, meaning no mapping name is given. Changes are tagged chTextureTransform, the
  // narrower category for texture coordinates.
  ZELMAR_X3D_FIELD_ON_REQUEST(FdMapping, "mapping",
                              X3DFieldWithChange(new TSFString(&N, true, Name, ""), chTextureTransform));
}

std::string TAbstractSingleTextureTransformNode::Mapping() const
{
  return FdMapping->Value();
}

void TAbstractSingleTextureTransformNode::SetMapping(const std::string &Value)
{
  FdMapping->Send(Value);
}

} // namespace zelmar
