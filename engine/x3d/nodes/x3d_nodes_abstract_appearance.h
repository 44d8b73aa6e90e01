#pragma once
// The abstract node types of appearance: X3DAppearanceNode, X3DAppearanceChildNode and
// its families (materials, shaders, textures, texture transforms).

#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "engine/images/encoded_image.h"
#include "engine/math/vectors_generic.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

/* The alphaMode field of Appearance ("AUTO", "OPAQUE", "MASK", "BLEND"). */
enum TAlphaMode { amAuto, amOpaque, amMask, amBlend };
inline constexpr const char *AlphaModeNames[4] = {"AUTO", "OPAQUE", "MASK", "BLEND"};

class TMFNode;
class TMaterialInfo;
class TSFBool;
class TSFBoolEvent;
class TSFColor;
class TSFFloat;
class TSFNode;
class TSFString;
class TSFStringEnum;
class TZelmarStringList;
class TTexturePropertiesNode;
class TAbstractSingleTextureNode;
class TAbstractTexture2DNode;
class TCommonSurfaceShaderNode;

/* The language field of shaders ("", "CG", "GLSL", "HLSL"). */
enum TShaderLanguage { slDefault, slCG, slGLSL, slHLSL };

/* "X3DAppearanceChildNode". */
class TAbstractAppearanceChildNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractAppearanceChildNode, TAbstractNode)
};

/* "X3DMaterialNode". */
class TAbstractMaterialNode : public TAbstractAppearanceChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractMaterialNode, TAbstractAppearanceChildNode)
public:
  /* Uniform access to the material's parameters for rendering (owned by the node); abstract here. */
  virtual TMaterialInfo *MaterialInfo();

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DOneSidedMaterialNode". */
class TAbstractOneSidedMaterialNode : public TAbstractMaterialNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractOneSidedMaterialNode, TAbstractMaterialNode)
public:
  /* emissiveColor: SFColor, inputOutput, 0 0 0, chVisibleNonGeometry. */
  TX3DFieldMember<TSFColor> FdEmissiveColor;
  /* emissiveTexture: SFNode, inputOutput, NULL, chEverything; accepts TAbstractSingleTextureNode. */
  TX3DFieldMember<TSFNode> FdEmissiveTexture;
  /* emissiveTextureMapping: SFString, inputOutput, "", chVisibleNonGeometry. */
  TX3DFieldMember<TSFString> FdEmissiveTextureMapping;
  /* normalTexture: SFNode, inputOutput, NULL, chEverything; accepts TAbstractTexture2DNode. */
  TX3DFieldMember<TSFNode> FdNormalTexture;
  /* normalTextureMapping: SFString, inputOutput, "", chVisibleNonGeometry. */
  TX3DFieldMember<TSFString> FdNormalTextureMapping;
  /* normalScale: SFFloat, inputOutput, 1, chEverything; non-negative. */
  TX3DFieldMember<TSFFloat> FdNormalScale;
  TVector3 EmissiveColor() const;
  void SetEmissiveColor(const TVector3 &Value);
  TAbstractSingleTextureNode *EmissiveTexture() const;
  void SetEmissiveTexture(TAbstractSingleTextureNode *Value);
  std::string EmissiveTextureMapping() const;
  void SetEmissiveTextureMapping(const std::string &Value);
  TAbstractTexture2DNode *NormalTexture() const;
  void SetNormalTexture(TAbstractTexture2DNode *Value);
  std::string NormalTextureMapping() const;
  void SetNormalTextureMapping(const std::string &Value);
  Single NormalScale() const;
  void SetNormalScale(Single Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DShaderNode". */
class TAbstractShaderNode : public TAbstractAppearanceChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractShaderNode, TAbstractAppearanceChildNode)
public:
  /* event activate: SFBool, inputOnly. */
  TSFBoolEvent *EventActivate = nullptr;
  /* event isSelected: SFBool, outputOnly. */
  TSFBoolEvent *EventIsSelected = nullptr;
  /* event isValid: SFBool, outputOnly. */
  TSFBoolEvent *EventIsValid = nullptr;
  /* language: SFString, initializeOnly, the empty string, chEverything. */
  TX3DFieldMember<TSFStringEnum> FdLanguage;
  TShaderLanguage Language() const;
  void SetLanguage(TShaderLanguage Value);

protected:
  void CreateFieldsAndEvents() override;
};

class TCompositeImage;
class TTexturesVideosCache;
class TVideo;

/* The renderer's resource of one texture node (owned by the node). */
class TInternalRendererResource : public TObject {
  ZELMAR_CLASS_NAME(TInternalRendererResource)
public:
  TInternalRendererResource() = default;
  ~TInternalRendererResource() override = default;
  TInternalRendererResource(const TInternalRendererResource &) = delete;
  TInternalRendererResource &operator=(const TInternalRendererResource &) = delete;
  /* Replaces the texture contents with Width x Height float RGBA pixels; raises
     EInternalError here (only the resources of float textures do it). */
  virtual void UpdateTextureContentsRgbaFloat(Integer Width, Integer Height, std::span<const TVector4> Data);
};

/* "X3DTextureNode". */
class TAbstractTextureNode : public TAbstractAppearanceChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractTextureNode, TAbstractAppearanceChildNode)
public:
  /* The renderer's resource of this node, null at creation. Setting a new one frees
     the old; the same one again does nothing. The first time, the node registers
     FreeInternalRendererResource to run when the rendering context closes. */
  TInternalRendererResource *InternalRendererResource() const { return FRendererResource.get(); }
  void SetInternalRendererResource(TInternalRendererResource *Value);
  /* Frees the renderer's resource; it becomes null. */
  void FreeInternalRendererResource();

private:
  /* Removes the context-close handler when the node goes (after the resource is freed). */
  struct TContextCloseRegistration {
    TAbstractTextureNode *Node = nullptr; // set once registered
    ~TContextCloseRegistration();
  };
  TContextCloseRegistration FContextCloseRegistration;
  std::unique_ptr<TInternalRendererResource> FRendererResource;

public:
  /* The alpha channel detected from the loaded data; acNone here. */
  virtual TAlphaChannel AlphaChannelData() const;
  /* Text naming the texture's source for messages; the node's type here. */
  virtual std::string TextureDescription() const;
  /* The alpha channel to use; AlphaChannelData here. */
  virtual TAlphaChannel AlphaChannelFinal() const;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DSingleTextureNode". */
class TAbstractSingleTextureNode : public TAbstractTextureNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractSingleTextureNode, TAbstractTextureNode)
public:
  /* description: SFString, inputOutput, "", chNone. */
  TX3DFieldMember<TSFString> FdDescription;
  /* effects: MFNode, initializeOnly, [ ], chEverything; accepts TEffectNode; extension. */
  TMFNode *FdEffects = nullptr;
  /* crossOrigin: SFString, initializeOnly, "", chNone; extension. */
  TX3DFieldMember<TSFString> FdCrossOrigin;
  /* alphaChannel: SFString, initializeOnly, "AUTO", chVisibleVRML1State; extension. */
  TX3DFieldMember<TSFStringEnum> FdAlphaChannel;
  std::string Description() const;
  void SetDescription(const std::string &Value);
  void SetEffects(std::span<TX3DNode *const> Value);
  void SetEffects(std::initializer_list<TX3DNode *> Value)
  {
    SetEffects(std::span<TX3DNode *const>(Value.begin(), Value.size()));
  }
  std::string CrossOrigin() const;
  void SetCrossOrigin(const std::string &Value);
  TAutoAlphaChannel AlphaChannel() const;
  void SetAlphaChannel(TAutoAlphaChannel Value);
  void ListUsedExtensions(TZelmarStringList &List) const override;
  /* The alphaChannel field unless it is "AUTO", else AlphaChannelData. */
  TAlphaChannel AlphaChannelFinal() const override;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DEnvironmentTextureNode". */
class TAbstractEnvironmentTextureNode : public TAbstractSingleTextureNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractEnvironmentTextureNode, TAbstractSingleTextureNode)
};

/* "X3DTexture2DNode". */
class TAbstractTexture2DNode : public TAbstractSingleTextureNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractTexture2DNode, TAbstractSingleTextureNode)
public:
  /* repeatS: SFBool, initializeOnly, TRUE, chTextureRendererProperties. */
  TX3DFieldMember<TSFBool> FdRepeatS;
  /* repeatT: SFBool, initializeOnly, TRUE, chTextureRendererProperties. */
  TX3DFieldMember<TSFBool> FdRepeatT;
  /* textureProperties: SFNode, initializeOnly, NULL, chTextureRendererProperties; accepts
   * TTexturePropertiesNode. */
  TSFNode *FdTextureProperties = nullptr;
  bool RepeatS() const;
  void SetRepeatS(bool Value);
  bool RepeatT() const;
  void SetRepeatT(bool Value);
  TTexturePropertiesNode *TextureProperties() const;
  void SetTextureProperties(TTexturePropertiesNode *Value);
  /* Loads the image, composite image or video into the node; a warning here. */
  virtual void LoadTextureData(bool &WasCacheUsed);
  /* Loaded data: the accessors below load it first (IsTextureLoaded := true). */
  TEncodedImage *TextureImage();
  /* TextureImage has pixel data. */
  bool IsTextureImage();
  TCompositeImage *TextureComposite();
  TVideo *TextureVideo();
  /* TextureVideo's first frame has a size. */
  bool IsTextureVideo();
  /* Setting true frees the data and loads again; false frees it. The flag takes the
     value whether the load produced data or not (a failed load is not retried). */
  bool IsTextureLoaded() const { return FIsTextureLoaded; }
  void SetIsTextureLoaded(bool Value);
  /* The cache the data came from, null when the node owns it. */
  TTexturesVideosCache *CacheUsed() const { return FTextureData.Cache; }
  /* The resolved URL the data was loaded from; empty when none. */
  const std::string &TextureUsedFullUrl() const { return FTextureUsedFullUrl; }
  /* The alpha channel detected when the data loaded. */
  TAlphaChannel AlphaChannelData() const override { return FAlphaChannelData; }

protected:
  /* Gives the data back to CacheUsed, or frees it when owned. */
  void FreeTextureData() { FTextureData.Free(); }
  /* The loaded data (owned by the node unless Cache is set). */
  struct TTextureData {
    TEncodedImage *Image = nullptr;
    TCompositeImage *Composite = nullptr;
    TVideo *Video = nullptr;
    TTexturesVideosCache *Cache = nullptr;
    /* Owners of the data when no cache holds it. */
    std::unique_ptr<TEncodedImage> OwnedImage;
    std::unique_ptr<TCompositeImage> OwnedComposite;
    std::unique_ptr<TVideo> OwnedVideo;
    void Free();
    /* Takes Value as the node's own image (the previous data must be freed). */
    void SetOwnedImage(std::unique_ptr<TEncodedImage> Value);
    TTextureData();
    TTextureData(const TTextureData &) = delete;
    TTextureData &operator=(const TTextureData &) = delete;
    ~TTextureData();
  };
  TTextureData FTextureData;
  TAlphaChannel FAlphaChannelData = acNone;
  bool FIsTextureLoaded = false;
  std::string FTextureUsedFullUrl;

public:
protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DTexture3DNode". */
class TAbstractTexture3DNode : public TAbstractSingleTextureNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractTexture3DNode, TAbstractSingleTextureNode)
public:
  /* repeatS: SFBool, initializeOnly, FALSE, chTextureRendererProperties. */
  TX3DFieldMember<TSFBool> FdRepeatS;
  /* repeatT: SFBool, initializeOnly, FALSE, chTextureRendererProperties. */
  TX3DFieldMember<TSFBool> FdRepeatT;
  /* repeatR: SFBool, initializeOnly, FALSE, chTextureRendererProperties. */
  TX3DFieldMember<TSFBool> FdRepeatR;
  /* textureProperties: SFNode, initializeOnly, NULL, chTextureRendererProperties; accepts
   * TTexturePropertiesNode. */
  TSFNode *FdTextureProperties = nullptr;
  bool RepeatS() const;
  void SetRepeatS(bool Value);
  bool RepeatT() const;
  void SetRepeatT(bool Value);
  bool RepeatR() const;
  void SetRepeatR(bool Value);
  TTexturePropertiesNode *TextureProperties() const;
  void SetTextureProperties(TTexturePropertiesNode *Value);
  /* Loads the 3D texture image into the node; abstract here. */
  virtual void LoadTextureData(bool &WasCacheUsed);
  /* Loaded data (x3d_nodes_texturing3d.cpp): the accessors load it first. TextureImage
     is a TZelmarImage with a depth, or null when nothing loaded. */
  TEncodedImage *TextureImage();
  TCompositeImage *TextureComposite();
  /* Setting true loads (LoadTextureData); false gives the data back to the cache or
     frees it. The flag takes the value also when nothing loaded. */
  bool IsTextureLoaded() const { return FIsTextureLoaded3D; }
  void SetIsTextureLoaded(bool Value);
  /* The cache the data came from, null when the node owns it. */
  TTexturesVideosCache *CacheUsed() const { return FData3D.Cache; }
  TAlphaChannel AlphaChannelData() const override { return FAlphaChannel3D; }

protected:
  /* Whether the loaded data no longer matches the fields (then the accessors reload);
     false here. */
  virtual bool LoadedDataOutdated() const { return false; }
  /* The loaded data: owned (OwnedImage) unless Cache is set. Free gives the image
     back to Cache or frees it; the destructor frees. */
  struct TTexture3DData {
    TEncodedImage *Image = nullptr;
    TCompositeImage *Composite = nullptr;
    TTexturesVideosCache *Cache = nullptr;
    std::unique_ptr<TEncodedImage> OwnedImage;
    void Free();
    TTexture3DData();
    TTexture3DData(const TTexture3DData &) = delete;
    TTexture3DData &operator=(const TTexture3DData &) = delete;
    ~TTexture3DData();
  };
  TTexture3DData FData3D;
  TAlphaChannel FAlphaChannel3D = acNone;
  bool FIsTextureLoaded3D = false;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DTextureTransformNode". */
class TAbstractTextureTransformNode : public TAbstractAppearanceChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractTextureTransformNode, TAbstractAppearanceChildNode)
public:
  /* The texture transformation; abstract here. */
  virtual TMatrix4 TransformMatrix() const;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DSingleTextureTransformNode". */
class TAbstractSingleTextureTransformNode : public TAbstractTextureTransformNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractSingleTextureTransformNode, TAbstractTextureTransformNode)
public:
  /* mapping: SFString, inputOutput, "", chTextureTransform. */
  TX3DFieldMember<TSFString> FdMapping;
  std::string Mapping() const;
  void SetMapping(const std::string &Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DAppearanceNode". */
class TAbstractAppearanceNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractAppearanceNode, TAbstractNode)
};

} // namespace zelmar
