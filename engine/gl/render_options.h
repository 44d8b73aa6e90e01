#pragma once
// Rendering choices named across the engine, and TZelmarRenderOptions: the
// rendering options of one scene. The options only store values, keep a hash
// for quick rejection in comparisons, and tell their owner (through
// ReleaseDependentResources) when a change makes prepared GL resources stale.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/component.h"
#include "engine/base/published_properties.h"
#include "engine/gl/rendering_types.h"
#include "engine/gl/texture_upload.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarColorRGBPersistent;

enum TColorMode { cmReplace, cmModulate };
enum TColorSpace { csSRGB, csLinearWhenPhysicalMaterial, csLinear };
enum TShadersRendering { srDisable, srWhenRequired, srAlways };
enum TBumpMapping { bmNone, bmBasic, bmParallax, bmSteepParallax, bmSteepParallaxShadowing };
enum TRenderingMode { rmFull, rmSolidColor, rmDepth };
enum TWireframeEffect { weNormal, weWireframeOnly, weSolidWireframe, weSilhouette };
enum TShadowSampling { ssSimple, ssPCF4, ssPCF4Bilinear, ssPCF16, ssVarianceShadowMaps };
enum TShapeSort {
  sortAuto,
  sortNone,
  sort2D,
  sort3D,
  sort3DVerticalBillboards,
  sort3DOrigin,
  sort3DGround,
  sortCustom
};
/* TShapeSort without sortAuto (same ordinals). */
using TShapeSortNoAuto = TShapeSort;
using T3DCoord = Byte;  // 0..2
using T3DCoords = Byte; // bit set of T3DCoord
/* A texture filter or a choice left to the renderer. The first members are the
   values of TMinificationFilter (same ordinals); minDefault, minFastest and
   minNicest follow. */
enum class TAutoMinificationFilter : Byte {};
inline constexpr TAutoMinificationFilter AutoMinification(TMinificationFilter Filter)
{
  return TAutoMinificationFilter(Filter);
}
inline constexpr TAutoMinificationFilter minDefault{6}, minFastest{7}, minNicest{8};
/* magNearest, magLinear (as TMagnificationFilter), then magDefault, magFastest, magNicest. */
enum class TAutoMagnificationFilter : Byte {};
inline constexpr TAutoMagnificationFilter AutoMagnification(TMagnificationFilter Filter)
{
  return TAutoMagnificationFilter(Filter);
}
inline constexpr TAutoMagnificationFilter magDefault{2}, magFastest{3}, magNicest{4};

enum TRenderLayer { rlParent, rlBack, rlFront };
enum TPrimitiveMaterial { pmPhysical, pmPhong, pmUnlit };

class TZelmarRenderOptions : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarRenderOptions, TZelmarComponent)
public:
  static void PublishProperties(TPropertyBuilder<TZelmarRenderOptions> &P);
  explicit TZelmarRenderOptions(TComponent *AOwner);
  ~TZelmarRenderOptions() override;

  /* Drops GL resources that depend on the options; empty here. */
  virtual void ReleaseDependentResources() {}
  /* Whether a shape cache prepared for Other serves these options (only Textures counts). */
  virtual bool SameForShapeCache(const TZelmarRenderOptions &Other) const;

  /* Copies every option through its setter. */
  void Assign(const TZelmarRenderOptions &Source);
  using TZelmarComponent::Assign; // the persistent form stays callable
  /* Equal options: the hash rejects quickly, the values decide. */
  bool Equals(const TZelmarRenderOptions &Other) const;
  bool operator==(const TZelmarRenderOptions &Other) const { return Equals(Other); }

  void SerializeExtras(TSerializationProcess &SerializationProcess) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* The published face of WireframeColor (a sub-component). */
  TZelmarColorRGBPersistent *WireframeColorPersistent() const { return FWireframeColorPersistent.get(); }

  /* 32-bit summary of the values, kept in step by the constructor and the setters. */
  std::int32_t Hash() const { return FHash; }

#define ZELMAR_RENDER_OPTION(Type, Name)                                                                     \
  Type Name() const                                                                                          \
  {                                                                                                          \
    return F##Name;                                                                                          \
  }                                                                                                          \
  void Set##Name(Type Value);
  ZELMAR_RENDER_OPTION(bool, Lighting)
  ZELMAR_RENDER_OPTION(bool, ReceiveSceneLights)
  ZELMAR_RENDER_OPTION(bool, ReceiveGlobalLights)
  ZELMAR_RENDER_OPTION(bool, Textures)
  ZELMAR_RENDER_OPTION(TAutoMinificationFilter, MinificationFilter)
  ZELMAR_RENDER_OPTION(TAutoMagnificationFilter, MagnificationFilter)
  ZELMAR_RENDER_OPTION(Single, PointSize)
  ZELMAR_RENDER_OPTION(Single, LineWidth)
  ZELMAR_RENDER_OPTION(TBumpMapping, BumpMapping)
  ZELMAR_RENDER_OPTION(Single, BumpMappingParallaxHeight)
  ZELMAR_RENDER_OPTION(TRenderingMode, Mode)
  ZELMAR_RENDER_OPTION(TShadowSampling, ShadowSampling)
  ZELMAR_RENDER_OPTION(bool, DepthTest)
  ZELMAR_RENDER_OPTION(bool, PhongShading)
  TVector3 SolidColor() const
  {
    return FSolidColor;
  }
  void SetSolidColor(const TVector3 &Value);
  ZELMAR_RENDER_OPTION(Cardinal, MaxLightsPerShape)
  ZELMAR_RENDER_OPTION(bool, Blending)
  ZELMAR_RENDER_OPTION(TBlendingSourceFactor, BlendingSourceFactor)
  ZELMAR_RENDER_OPTION(TBlendingDestinationFactor, BlendingDestinationFactor)
  TVector3 WireframeColor() const
  {
    return FWireframeColor;
  }
  void SetWireframeColor(const TVector3 &Value);
  ZELMAR_RENDER_OPTION(TWireframeEffect, WireframeEffect)
  ZELMAR_RENDER_OPTION(Single, SolidWireframeScale)
  ZELMAR_RENDER_OPTION(Single, SolidWireframeBias)
  ZELMAR_RENDER_OPTION(Single, SilhouetteScale)
  ZELMAR_RENDER_OPTION(Single, SilhouetteBias)
  ZELMAR_RENDER_OPTION(bool, RobustNegativeScale)
  ZELMAR_RENDER_OPTION(bool, WholeSceneManifold)
  ZELMAR_RENDER_OPTION(TColorChannels, ColorChannels)
  ZELMAR_RENDER_OPTION(bool, SkinnedAnimationShaders)
#undef ZELMAR_RENDER_OPTION

private:
  bool FLighting = true, FReceiveSceneLights = true, FReceiveGlobalLights = true, FTextures = true;
  TAutoMinificationFilter FMinificationFilter = minDefault;
  TAutoMagnificationFilter FMagnificationFilter = magDefault;
  Single FPointSize = 3.0f, FLineWidth = 2.0f;
  TBumpMapping FBumpMapping = bmBasic;
  Single FBumpMappingParallaxHeight = 0.01f;
  TRenderingMode FMode = rmFull;
  TShadowSampling FShadowSampling = ssPCF16;
  bool FDepthTest = true, FPhongShading = true;
  TVector3 FSolidColor{0, 0, 0};
  Cardinal FMaxLightsPerShape = 64;
  bool FBlending = true;
  TBlendingSourceFactor FBlendingSourceFactor = bsSrcAlpha;
  TBlendingDestinationFactor FBlendingDestinationFactor = bdOneMinusSrcAlpha;
  TVector3 FWireframeColor{0, 0, 0};
  TWireframeEffect FWireframeEffect = weNormal;
  Single FSolidWireframeScale = 1.0f, FSolidWireframeBias = 1.0f, FSilhouetteScale = 5.0f,
         FSilhouetteBias = 5.0f;
  bool FRobustNegativeScale = false, FWholeSceneManifold = false;
  TColorChannels FColorChannels = AllColorChannels;
  bool FSkinnedAnimationShaders = true;
  std::int32_t FHash = 0;
  std::unique_ptr<TZelmarColorRGBPersistent> FWireframeColorPersistent;

  void UpdateHash();
  bool SameValues(const TZelmarRenderOptions &Other) const;
};

} // namespace zelmar
