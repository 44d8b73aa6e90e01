#include "engine/render/renderable_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/exceptions.h"
#include "engine/base/timers.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/render_context.h"
#include "engine/math/frustum.h"
#include "engine/math/projection.h"
#include "engine/render/background_renderer.h"
#include "engine/render/generated_textures.h"
#include "engine/render/renderer_blending.h"
#include "engine/render/shape_sort.h"
#include "engine/render/shadow_map_renderer.h"
#include "engine/render/shadow_edges.h"
#include "engine/render/shadow_volume_renderer.h"
#include "engine/render/world_root_transform.h"
#include "engine/transform/camera.h"
#include "engine/scene/global_lights.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "engine/scene/bindable_stack.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

TSceneRenderOptions::TSceneRenderOptions(TComponent *AOwner, TZelmarScene &Scene)
    : TZelmarRenderOptions(AOwner), FScene(Scene)
{
}

void TSceneRenderOptions::ReleaseDependentResources()
{
  TZelmarRenderOptions::ReleaseDependentResources();
  FScene.GLContextClose();
}

TZelmarScene::TZelmarScene(TComponent *AOwner) : TZelmarSceneCore(AOwner)
{
  FRenderOptions = new TSceneRenderOptions(this, *this);
  FRenderOptions->SetName("RenderOptions");
  FRenderOptions->SetSubComponent(true);
  SetEffectiveRenderOptions(FRenderOptions);
}

void TZelmarScene::PublishProperties(TPropertyBuilder<TZelmarScene> &P)
{
  using T = TZelmarScene;
  P.Property("ShapeFrustumCulling", &T::ShapeFrustumCulling, &T::SetShapeFrustumCulling).Default(true);
  P.Property("SceneFrustumCulling", &T::SceneFrustumCulling, &T::SetSceneFrustumCulling).Default(true);
  P.Property("ReceiveShadowVolumes", &T::ReceiveShadowVolumes, &T::SetReceiveShadowVolumes).Default(true);
  P.Property("DistanceCulling", &T::DistanceCulling, &T::SetDistanceCulling).Default(0.0f);
  P.Property("RenderOptions", &T::RenderOptions);
  P.Property("CastGlobalLights", &T::CastGlobalLights, &T::SetCastGlobalLights).Default(false);
  P.Property("TransformOptimization", &T::TransformOptimization, &T::SetTransformOptimization)
      .Enum("TTransformOptimization", {"toAutomatic", "toStatic", "toDynamic"})
      .Default(toAutomatic);
}

TPropertySections TZelmarScene::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "CastGlobalLights" || PropertyName == "RenderOptions")
    return {psBasic};
  return TZelmarSceneCore::PropertySections(PropertyName);
}

TZelmarScene::~TZelmarScene()
{
  // The transform's own teardown leaves the world without reaching the override.
  if (FCastGlobalLights)
    if (auto *Root = dynamic_cast<TZelmarRootTransform *>(World()))
      Root->UnregisterCastGlobalLights(this);
  FCastGlobalLights = false;
  GLContextClose();
  // The options are owned as a component; the nodes must not see them while the
  // inherited destructor frees the graph.
  SetEffectiveRenderOptions(nullptr);
}

void TZelmarScene::SetCastGlobalLights(bool Value)
{
  if (FCastGlobalLights == Value)
    return;
  FCastGlobalLights = Value;
  if (auto *Root = dynamic_cast<TZelmarRootTransform *>(World())) {
    if (Value)
      Root->RegisterCastGlobalLights(this);
    else
      Root->UnregisterCastGlobalLights(this);
  }
}

void TZelmarScene::ChangeWorld(TZelmarAbstractRootTransform *Value)
{
  if (Value == World()) {
    TZelmarSceneCore::ChangeWorld(Value);
    return;
  }
  // Only a viewport's world root keeps the list; other roots (tests' own) have none.
  if (FCastGlobalLights)
    if (auto *Root = dynamic_cast<TZelmarRootTransform *>(World()))
      Root->UnregisterCastGlobalLights(this);
  TZelmarSceneCore::ChangeWorld(Value);
  if (FCastGlobalLights)
    if (auto *Root = dynamic_cast<TZelmarRootTransform *>(Value))
      Root->RegisterCastGlobalLights(this);
}

TShape *TZelmarScene::CreateShape(TAbstractGeometryNode *Geometry,
                                  std::unique_ptr<TX3DGraphTraverseState> State,
                                  const TTraversingInfo *ParentInfo)
{
  return new TGLShape(this, Geometry, std::move(State), ParentInfo);
}

namespace {

/* Frees the loaded images of a TextureBackground node's side textures. (A Background
   node holds only URLs: its side textures are made by the background renderer.) */
void FreeBackgroundImagesOfNode(TX3DNode *Node)
{
  auto *Background = dynamic_cast<TTextureBackgroundNode *>(Node);
  if (Background == nullptr)
    return;
  for (TBackgroundSide Side : {bsBack, bsBottom, bsFront, bsLeft, bsRight, bsTop})
    if (auto *Texture = dynamic_cast<TAbstractTexture2DNode *>(Background->Texture(Side)))
      Texture->SetIsTextureLoaded(false);
}

void FreeTextureRendererResource(TX3DNode *Node)
{
  if (auto *Texture = dynamic_cast<TAbstractTextureNode *>(Node))
    Texture->FreeInternalRendererResource();
}

/* The shape casts shadows: no appearance, or one whose shadowCaster is TRUE. */
bool ShapeCastsShadowsHere(TShape &Shape)
{
  TShapeNode *Node = Shape.Node();
  TAppearanceNode *Appearance = Node != nullptr ? Node->Appearance() : nullptr;
  return Appearance == nullptr || Appearance->ShadowCaster();
}

} // namespace

void TZelmarScene::FreeResources(TSceneFreeResources Resources)
{
  TZelmarSceneCore::FreeResources(Resources);
  if (Resources.Contains(TSceneFreeResource::frShadowVolume))
    for (TShape *Shape : Shapes().TraverseList(false, false, false))
      if (TShapeShadowVolumes *Volumes = ShapeShadowVolumes(*Shape))
        Volumes->FreeShadowVolumeData();
  if (Resources.Contains(TSceneFreeResource::frBackgroundImageInNodes) && RootNode() != nullptr)
    RootNode()->EnumerateNodesOfClass(TTextureBackgroundNode::StaticClass(),
                                      TX3DNodeProc::Function(&FreeBackgroundImagesOfNode), false);
}

void TZelmarScene::Update(Single SecondsPassed, TRemoveType &RemoveMe)
{
  TZelmarSceneCore::Update(SecondsPassed, RemoveMe);
  TZelmarAbstractRootTransform *const Root = World();
  if (Root == nullptr || !Root->InternalRenderEverything() || GeneratedTextures().empty())
    return;
  TGeneratedTexturesView View;
  if (TZelmarCamera *Camera = Root->MainCamera()) {
    View.CameraViewKnown = true;
    View.CameraView = Camera->GetWorldView();
  }
  View.ProjectionNear = Root->ProjectionNear();
  View.ProjectionFar = Root->ProjectionFar();
  View.VisibleChangeCounter = Root->VisibleChangeCounter();
  View.GeometryChangeCounter = Root->VisibleGeometryChangeCounter();
  View.SceneTransform = HasWorldTransform() ? WorldTransform() : TMatrix4::Identity();
  View.SceneTransformUnique = HasWorldTransform();
  View.FrameNumber = TFramesPerSecond::UpdateFrameNumber();
  // A copy: rendering may change the world's function (a viewport leaving its container).
  const TRenderFromViewFunction RenderFunction = Root->InternalRenderEverything();
  UpdateGeneratedTextures(*this, RenderFunction, View);
}

void TZelmarScene::CameraChanged()
{
  TZelmarSceneCore::CameraChanged();
  GeneratedTexturesCameraChanged(*this);
}

TZelmarScene *TZelmarScene::Clone(TComponent *NewOwner)
{
  // The core makes an instance of this object's class: a rendering scene (or a class
  // derived from it).
  return static_cast<TZelmarScene *>(TZelmarSceneCore::Clone(NewOwner));
}

void TZelmarScene::GLContextClose()
{
  FRenderingPrepared = false;
  FShapesRenderer.GLContextClose();
  for (TShape *Shape : Shapes().TraverseList(false, false, false))
    if (auto *GLShape = dynamic_cast<TGLShape *>(Shape))
      GLShape->GLContextClose();
  // Textures keep their GL names in the cache that made them: let go of them too, so that
  // none outlives that cache (the next frame prepares them again).
  if (RootNode() != nullptr)
    RootNode()->EnumerateNodesOfClass(TAbstractTextureNode::StaticClass(),
                                      TX3DNodeProc::Function(&FreeTextureRendererResource), false);
}

std::vector<TRenderLight> TZelmarScene::Lights(const TRenderCamera &Camera) const
{
  // The scene's own lights come with each shape's state; here only the headlight,
  // on unless the bound NavigationInfo turns it off.
  if (const TNavigationInfoNode *Navigation = NavigationInfos().Top())
    if (!Navigation->Headlight())
      return {};
  if (Camera.HeadlightOff)
    return {};
  TRenderLight Headlight;
  Headlight.Input.Kind = lkDirectional;
  Headlight.Input.WorldCoordinates = true;
  Headlight.Input.Direction = Camera.HeadlightOwnView ? Camera.HeadlightDirection : Camera.Direction;
  Headlight.Input.Node = this;
  return {Headlight};
}

namespace {

/* Draws Shape as lines (both faces) of the options' LineWidth, in the wireframe pass;
   with WireframeColor given, in that one colour. */
void RenderShapeAsLines(TRenderer &Renderer, TGLShape &Shape, const TMatrix4 &SceneTransform,
                        TDepthRange DepthRange, Single LineWidth, const TVector3 *WireframeColor = nullptr)
{
  const Single SavedLineWidth = RenderContext()->LineWidth();
  TVector3 SavedSolidColor;
  const bool SavedSolid = Renderer.SolidColorOverride() && Renderer.SolidColorMode(SavedSolidColor);
  RenderContext()->SetLineWidth(LineWidth);
  Renderer.SetPassComponent1(true);
  if (WireframeColor != nullptr)
    Renderer.SetSolidColorOverride(*WireframeColor);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const auto Restore = [&] {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (SavedSolid)
      Renderer.SetSolidColorOverride(SavedSolidColor);
    else
      Renderer.ClearSolidColorOverride();
    Renderer.SetPassComponent1(false);
    RenderContext()->SetLineWidth(SavedLineWidth);
  };
  try {
    Renderer.RenderShape(Shape, SceneTransform, DepthRange);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

/* Draws Shape filled, with the polygon offset Factor, Units. */
void RenderShapeWithOffset(TRenderer &Renderer, TGLShape &Shape, const TMatrix4 &SceneTransform,
                           TDepthRange DepthRange, Single Factor, Single Units)
{
  const TPolygonOffset Saved = RenderContext()->PolygonOffset();
  RenderContext()->EnablePolygonOffset(Factor, Units);
  try {
    Renderer.RenderShape(Shape, SceneTransform, DepthRange);
  } catch (...) {
    RenderContext()->SetPolygonOffset(Saved);
    throw;
  }
  RenderContext()->SetPolygonOffset(Saved);
}

} // namespace

TWireframeEffect WireframeEffectOverride = weNormal;

TWireframeEffect EffectiveWireframeEffect(TWireframeEffect OptionsEffect)
{
  if (WireframeEffectOverride == weNormal ||
      (OptionsEffect == weWireframeOnly && WireframeEffectOverride == weSolidWireframe))
    return OptionsEffect;
  return WireframeEffectOverride;
}

void RenderShapeWireframeEffect(TRenderer &Renderer, TGLShape &Shape, const TMatrix4 &SceneTransform,
                                TDepthRange DepthRange)
{
  const TZelmarRenderOptions *Options = Renderer.RenderOptions();
  const TWireframeEffect Effect =
      EffectiveWireframeEffect(Options != nullptr ? Options->WireframeEffect() : weNormal);
  if (Effect == weNormal) {
    Renderer.RenderShape(Shape, SceneTransform, DepthRange);
    return;
  }
  // The override may ask for wireframes of shapes drawn with the default options.
  const Single LineWidth = Options != nullptr ? Options->LineWidth() : 2.0f;
  const TVector3 WireframeColor = Options != nullptr ? Options->WireframeColor() : TVector3(0, 0, 0);
  switch (Effect) {
  case weWireframeOnly:
    // In the shape's own colours, or the solid colour of rmSolidColor.
    RenderShapeAsLines(Renderer, Shape, SceneTransform, DepthRange, LineWidth);
    break;
  case weSolidWireframe:
    // The faces pushed back, so the lines drawn over them win the depth test.
    RenderShapeWithOffset(Renderer, Shape, SceneTransform, DepthRange,
                          Options ? Options->SolidWireframeScale() : 1.0f,
                          Options ? Options->SolidWireframeBias() : 1.0f);
    RenderShapeAsLines(Renderer, Shape, SceneTransform, DepthRange, LineWidth, &WireframeColor);
    break;
  case weSilhouette: {
    Renderer.RenderShape(Shape, SceneTransform, DepthRange);
    const TPolygonOffset Saved = RenderContext()->PolygonOffset();
    RenderContext()->EnablePolygonOffset(Options ? Options->SilhouetteScale() : 5.0f,
                                         Options ? Options->SilhouetteBias() : 5.0f);
    try {
      RenderShapeAsLines(Renderer, Shape, SceneTransform, DepthRange, LineWidth, &WireframeColor);
    } catch (...) {
      RenderContext()->SetPolygonOffset(Saved);
      throw;
    }
    RenderContext()->SetPolygonOffset(Saved);
    break;
  }
  default:
    throw EInternalError("Render: RenderOptions.WireframeEffect ?");
  }
}

bool SceneRenderingEnabled = true;

bool TZelmarScene::DynamicTransform() const
{
  switch (FTransformOptimization) {
  case toAutomatic:
    // Placed several times, the scene is drawn with several transformations per frame.
    return WorldReferences() > 1;
  case toStatic:
    return false;
  case toDynamic:
    return true;
  }
  throw EInternalError("TransformOptimization?");
}

void TZelmarScene::Render(TRenderer &Renderer, const TRenderCamera &Camera, const TMatrix4 &SceneTransform,
                          TBooleanSet Receivers)
{
  FCollector.Clear();
  FPassCollector.Clear();
  FShapesCulled = 0;
  // An invisible scene, or one below an invisible transform, draws nothing (it may still
  // collide).
  if (!SceneRenderingEnabled || !VisibleInWorld())
    return;
  // The scene draws with its own options, unless the caller gave the renderer others
  // (RenderSceneToImage's); the renderer gets the caller's back afterwards.
  const TZelmarRenderOptions *CallerOptions = Renderer.RenderOptions();
  if (CallerOptions != nullptr) {
    RenderWithOptions(Renderer, Camera, SceneTransform, Receivers);
    return;
  }
  Renderer.SetRenderOptions(EffectiveRenderOptions());
  try {
    RenderWithOptions(Renderer, Camera, SceneTransform, Receivers);
  } catch (...) {
    Renderer.SetRenderOptions(nullptr);
    throw;
  }
  Renderer.SetRenderOptions(nullptr);
}

bool TZelmarScene::VisibleInWorld() const
{
  for (const TZelmarTransform *T = this; T != nullptr; T = T->UniqueParent())
    if (!T->Visible() || !T->Exists())
      return false;
  return true;
}

void TZelmarScene::CollectShapes(TShapesCollector &Collector, const TRenderCamera &Camera,
                                 const TMatrix4 &SceneTransform, const TZelmarRenderOptions *Options,
                                 TRenderStatistics *Statistics)
{
  FShapesCulled = 0;
  if (!SceneRenderingEnabled || !VisibleInWorld())
    return;
  if (Statistics != nullptr)
    ++Statistics->ScenesVisible;
  // Collected for a pass: AnimateOnlyWhenVisible lets the next time step run.
  SetRenderedSinceLastStep(true);
  if (Options == nullptr)
    Options = EffectiveRenderOptions();
  TFrustum Frustum;
  Frustum.Init(Camera.ProjectionMatrix, Camera.Matrix * SceneTransform);
  // The view that is counted (not a light's, nor a generated texture's) drives the
  // visibility sensors; before the scene's own culling, which knows no sensor boxes.
  if (Statistics != nullptr)
    UpdateVisibilitySensors(Frustum);
  // The camera in the scene's own coordinates, for the distance tests.
  TMatrix4 InverseSceneTransform;
  const bool InverseKnown = TryMatrixInverse(SceneTransform, InverseSceneTransform);
  const TVector3 CameraLocal =
      InverseKnown ? InverseSceneTransform.MultPoint(Camera.Position) : Camera.Position;
  const bool DistanceTests = FDistanceCulling > 0 && InverseKnown;
  // The whole scene first: outside the view, or farther than DistanceCulling.
  const TBox3D SceneBox = LocalBoundingBoxNoChildren();
  if ((FSceneFrustumCulling && !SceneBox.IsEmpty() && !Frustum.Box3DCollisionPossibleSimple(SceneBox)) ||
      (DistanceTests && (SceneBox.IsEmpty() ||
                         SceneBox.PointDistanceSqr(CameraLocal) > FDistanceCulling * FDistanceCulling))) {
    FShapesCulled = Integer(Shapes().TraverseList(true, true, false).Count());
    return;
  }
  if (Statistics != nullptr) {
    ++Statistics->ScenesRendered;
    Statistics->ShapesVisible += Integer(ShapesActiveVisibleCount());
  }
  const bool Dynamic = DynamicTransform();
  for (TShape *Shape : Shapes().TraverseList(true, true, false))
    if (auto *GLShape = dynamic_cast<TGLShape *>(Shape)) {
      if (Shape == AvoidShapeForCubeMap || (ShadowMapOnlyCasters && !ShapeCastsShadowsHere(*Shape)))
        continue;
      if (ExcludedNodes != nullptr &&
          (ExcludedNodes->count(Shape->Node()) != 0 || ExcludedNodes->count(Shape->OriginalGeometry()) != 0))
        continue;
      // Shapes wholly outside the view, or farther than DistanceCulling (their bounding
      // sphere's surface), are not drawn.
      const TBox3D Box = GLShape->BoundingBox();
      if (FShapeFrustumCulling && !Box.IsEmpty() && !Frustum.Box3DCollisionPossibleSimple(Box)) {
        ++FShapesCulled;
        continue;
      }
      if (DistanceTests && !Box.IsEmpty()) {
        const TVector3 Centre = Box.Center();
        const Single Radius = PointsDistance(Box.Data[0], Box.Data[1]) / 2 + FDistanceCulling;
        if (PointsDistanceSqr(Centre, CameraLocal) > Radius * Radius) {
          ++FShapesCulled;
          continue;
        }
      }
      Collector.AddShape(*GLShape, Options, SceneTransform, Dynamic, drFull, FReceiveShadowVolumes);
    }
}

TFogNode *TZelmarScene::EffectiveFog(TFogNode *GlobalFog) const
{
  if (FogOverride != nullptr)
    return FogOverride;
  if (auto *BoundFog = dynamic_cast<TFogNode *>(Fogs().Top()))
    return BoundFog;
  return GlobalFog;
}

void TZelmarScene::PrepareRenderingOnce(TRenderer &Renderer, const TRenderCamera &Camera,
                                        const TMatrix4 &SceneTransform, TFogNode *GlobalFog)
{
  if (FRenderingPrepared || Renderer.InShadow() || Renderer.RenderMode() != rmRender)
    return;
  const std::vector<TRenderLight> Lights =
      Renderer.WorldHeadlightGiven() ? std::vector<TRenderLight>{} : this->Lights(Camera);
  PrepareRendering(Renderer, Camera, SceneTransform, Lights, EffectiveFog(GlobalFog));
}

void TZelmarScene::LocalRender(TRenderParams &Params)
{
  auto *Collect = dynamic_cast<TShapesCollectParams *>(&Params);
  auto *Collector = dynamic_cast<TShapesCollector *>(Params.Collector);
  if (Collect != nullptr && Collector != nullptr && Collect->Camera != nullptr) {
    const TMatrix4 &SceneTransform = Params.Transformation->Transform;
    TFogNode *Fog = EffectiveFog(dynamic_cast<TFogNode *>(Params.GlobalFog));
    if (Collect->PrepareRenderer != nullptr && SceneRenderingEnabled && VisibleInWorld())
      PrepareRenderingOnce(*Collect->PrepareRenderer, *Collect->Camera, SceneTransform,
                           dynamic_cast<TFogNode *>(Params.GlobalFog));
    const std::size_t First = Collector->Shapes().Count();
    CollectShapes(*Collector, *Collect->Camera, SceneTransform, nullptr,
                  Collect->CountStatistics ? &Params.Statistics : nullptr);
    const TShadowMapRenderer *ShadowMaps = Collect->SceneShadowMaps(*this);
    for (std::size_t I = First; I < Collector->Shapes().Count(); ++I) {
      TCollectedShape &Item = Collector->Shapes()[I];
      Item.SceneStateGiven = true;
      Item.Fog = Fog;
      // Only a shape some map falls on reads them (and one that none does may merge).
      Item.ShadowMaps = Item.Shape->ShadowMaps.empty() ? nullptr : ShadowMaps;
    }
    FWorldOcclusionStatisticsLast = false;
  }
  TZelmarSceneCore::LocalRender(Params);
}

void TZelmarScene::LocalRenderShadowVolume(TRenderParams &Params,
                                           TBaseShadowVolumeRenderer &ShadowVolumeRenderer)
{
  TZelmarSceneCore::LocalRenderShadowVolume(Params, ShadowVolumeRenderer);
  auto *Volumes = dynamic_cast<TGLShadowVolumeRenderer *>(&ShadowVolumeRenderer);
  if (Volumes == nullptr || !SceneRenderingEnabled || !CastShadows() || !VisibleInWorld())
    return;
  const TZelmarRenderOptions *Options = EffectiveRenderOptions();
  if (Options != nullptr && EffectiveWireframeEffect(Options->WireframeEffect()) == weWireframeOnly)
    return;
  // Blended shapes cast the volumes of opaque ones when nothing is drawn blended.
  const bool ForceOpaque = Options == nullptr || !Options->Blending() || Options->Mode() != rmFull;
  const bool Manifold =
      (Options != nullptr && Options->WholeSceneManifold()) || DetectWholeSceneManifold(false);
  const TMatrix4 &SceneTransform = Params.Transformation->Transform;
  const TBox3D SceneBox = LocalBoundingBoxNoChildren();
  if (!Volumes->CasterShadowPossiblyVisible(SceneBox.Transform(SceneTransform)))
    return;
  // The camera in the scene's own coordinates, for the distance tests.
  TMatrix4 InverseSceneTransform;
  const bool DistanceTests = FDistanceCulling > 0 && TryMatrixInverse(SceneTransform, InverseSceneTransform);
  const TVector3 CameraLocal =
      DistanceTests ? InverseSceneTransform.MultPoint(Volumes->CameraPosition) : Volumes->CameraPosition;
  if (DistanceTests &&
      (SceneBox.IsEmpty() || SceneBox.PointDistanceSqr(CameraLocal) > FDistanceCulling * FDistanceCulling))
    return;
  for (TShape *Shape : Shapes().TraverseList(true, true, false)) {
    auto *GLShape = dynamic_cast<TGLShape *>(Shape);
    if (GLShape == nullptr)
      continue;
    const TBox3D Box = GLShape->BoundingBox();
    if (!Manifold && DistanceTests && !Box.IsEmpty()) {
      const Single Radius = PointsDistance(Box.Data[0], Box.Data[1]) / 2 + FDistanceCulling;
      if (PointsDistanceSqr(Box.Center(), CameraLocal) > Radius * Radius)
        continue;
    }
    Volumes->InitCaster(Box.Transform(SceneTransform));
    if (Manifold || Volumes->CasterShadowVisible())
      Volumes->RenderShapeShadowVolume(
          GLShape->ShadowVolumes(), Volumes->ViewProjection, SceneTransform * Shape->State().Transform(),
          Volumes->ZFailAndLightCap(), Volumes->ZFail(), GLShape->UseBlending() && !ForceOpaque, Manifold);
  }
}

void TZelmarScene::RenderWithOptions(TRenderer &Renderer, const TRenderCamera &Camera,
                                     const TMatrix4 &SceneTransform, TBooleanSet Receivers)
{
  // A frame passes for the occlusion queries even when nothing is drawn.
  ++FShapesRenderer.RenderFrame;
  FWorldOcclusionStatisticsLast = false;
  TFogNode *Fog = EffectiveFog(Renderer.GlobalFog());
  const std::vector<TRenderLight> Lights =
      Renderer.WorldHeadlightGiven() ? std::vector<TRenderLight>{} : this->Lights(Camera);
  PrepareRenderingOnce(Renderer, Camera, SceneTransform, Renderer.GlobalFog());
  // Drawn again as it looks in a light's shadow, the scene was counted already.
  CollectShapes(FCollector, Camera, SceneTransform, Renderer.RenderOptions(),
                Renderer.InShadow() ? nullptr : Renderer.Statistics());
  // Begun even with nothing to draw: the renderer's counts then tell this scene's zero,
  // not the last scene's numbers.
  const TShapeSortSettings &Sort = Renderer.ShapeSort;
  FShapesRenderer.OcclusionSort = Sort.Occlusion;
  // Blended shapes need an order: sortAuto is along the view.
  FShapesRenderer.BlendingSort = Sort.Blending == sortAuto ? sort3D : Sort.Blending;
  FShapesRenderer.OnCustomShapeSort = Sort.Custom;
  FShapesRenderer.OcclusionCulling = FOcclusionCulling;
  FShapesRenderer.DynamicBatching = FDynamicBatching;

  Renderer.SetFog(Fog);
  Renderer.RenderBegin(Camera, Lights);
  struct TRenderEnd {
    TRenderer &Renderer;
    ~TRenderEnd() { Renderer.RenderEnd(); }
  } RenderEnd{Renderer};
  TRenderOnePassParams PassParams;
  PassParams.Init();
  PassParams.FilterShadowVolumesReceivers[0] = Receivers.HasFalse;
  PassParams.FilterShadowVolumesReceivers[1] = Receivers.HasTrue;
  for (const bool Blending : {false, true}) {
    PassParams.UsingBlending = Blending;
    FPassCollector.Clear();
    FPassCollector.CollectFrom(FCollector, TBooleanSet::Only(Blending), Receivers);
    FShapesRenderer.Render(FPassCollector, Renderer, Camera, PassParams);
  }
}

void TZelmarScene::PrepareRendering(TRenderer &Renderer, const TRenderCamera &Camera,
                                    const TMatrix4 &SceneTransform, const std::vector<TRenderLight> &Lights,
                                    TFogNode *Fog)
{
  FRenderingPrepared = true;
  const TRendererPrepareScope Preparing(Renderer, Camera, Lights);
  Renderer.SetFog(Fog);
  Renderer.SetDynamicTransform(DynamicTransform());
  // Textures are made with the options the shapes are drawn with (their filters): the
  // scene's own, unless the caller gave the renderer others.
  const TZelmarRenderOptions *CallerOptions = Renderer.RenderOptions();
  if (CallerOptions == nullptr)
    Renderer.SetRenderOptions(EffectiveRenderOptions());
  struct TOptionsBack {
    TRenderer &Renderer;
    const TZelmarRenderOptions *Options;
    ~TOptionsBack() { Renderer.SetRenderOptions(Options); }
  } OptionsBack{Renderer, CallerOptions};
  for (TShape *Shape : Shapes().TraverseList(false, false, false))
    if (auto *GLShape = dynamic_cast<TGLShape *>(Shape))
      Renderer.RenderShape(*GLShape, SceneTransform, drFull);
}

TOcclusionStatistics TZelmarScene::OcclusionStatistics() const
{
  if (FWorldOcclusionStatisticsLast)
    return FWorldOcclusionStatistics;
  return FShapesRenderer.OcclusionStatistics();
}

namespace {

/* Finds a viewpoint (the first one when Wanted is null) with the transformation it is
   placed by. */
struct TViewpointSeeker {
  TAbstractViewpointNode *Wanted = nullptr;
  TMatrix4 Transform = TMatrix4::Identity();
  void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &StateStack, TTraversingInfo *, bool &)
  {
    if (Wanted != nullptr && Node != Wanted)
      return nullptr;
    Transform = StateStack.Top().Transform();
    return Node;
  }
};

} // namespace

TRenderCamera SceneCamera(const TZelmarSceneCore &Scene, Single Aspect, Integer ViewpointIndex)
{
  TRenderCamera C;
  TProjectionType ProjectionType;
  TVector3 GravityUp;
  Single FieldOfView = Single(M_PI) / 4;
  const TBox3D Box = Scene.LocalBoundingBox();
  TAbstractViewpointNode *Viewpoint = nullptr;
  if (ViewpointIndex >= 0) {
    if (std::size_t(ViewpointIndex) < Scene.ViewpointsArray().size())
      Viewpoint = Scene.ViewpointsArray()[std::size_t(ViewpointIndex)];
  } else
    Viewpoint = Scene.GetViewpoint(ProjectionType, C.Position, C.Direction, C.Up, GravityUp);
  if (Viewpoint != nullptr && Scene.RootNode() != nullptr) {
    // The view in scene space: the viewpoint's own placement applies.
    TViewpointSeeker Seeker;
    Seeker.Wanted = Viewpoint;
    if (Scene.RootNode()->Traverse(TAbstractViewpointNode::StaticClass(),
                                   TTraversingFunc::Method<&TViewpointSeeker::Visit>(&Seeker)) == Viewpoint)
      Viewpoint->GetView(Seeker.Transform, C.Position, C.Direction, C.Up, GravityUp);
  }
  if (auto *V = dynamic_cast<TViewpointNode *>(Viewpoint))
    FieldOfView = V->FieldOfView();
  if (Viewpoint == nullptr && !Box.IsEmpty()) {
    // Look along -Z at the whole box, from far enough for its bounding sphere to fit.
    const Single Radius = std::max(Box.Size().Length() / 2, 1e-4f);
    const Single Distance = Radius / std::sin(FieldOfView / 2);
    C.Direction = {0, 0, -1};
    C.Up = {0, 1, 0};
    C.Position = Box.Center() + TVector3(0, 0, Distance);
  }
  // Field of view is the smaller angle, as in the X3D standard.
  const Single FovY = Aspect >= 1 ? FieldOfView : 2 * std::atan(std::tan(FieldOfView / 2) / Aspect);
  Single ZNear = 0.01f, ZFar = 1000;
  if (!Box.IsEmpty()) {
    const Single Reach = (Box.Center() - C.Position).Length() + Box.Size().Length();
    ZFar = std::max(Reach * 1.1f, 1.0f);
    ZNear = ZFar / 10000;
  }
  C.Matrix = LookDirMatrix(C.Position, C.Direction, C.Up);
  if (auto *Ortho = dynamic_cast<TOrthoViewpointNode *>(Viewpoint)) {
    // The fieldOfView rectangle, widened along one axis to keep the image's aspect.
    Single Left = Ortho->FieldOfViewDefaulted(0), Bottom = Ortho->FieldOfViewDefaulted(1),
           Right = Ortho->FieldOfViewDefaulted(2), Top = Ortho->FieldOfViewDefaulted(3);
    const Single W = Right - Left, H = Top - Bottom;
    if (W > 0 && H > 0 && Aspect > 0) {
      if (W / H < Aspect) {
        const Single Grow = (H * Aspect - W) / 2;
        Left -= Grow;
        Right += Grow;
      } else {
        const Single Grow = (W / Aspect - H) / 2;
        Bottom -= Grow;
        Top += Grow;
      }
    }
    C.ProjectionMatrix = OrthoProjectionMatrix(Left, Right, Bottom, Top, ZNear, ZFar);
  } else
    C.ProjectionMatrix = PerspectiveProjectionMatrixRad(FovY, Aspect, ZNear, ZFar);
  C.ZNear = ZNear;
  C.ZFar = ZFar;
  return C;
}

namespace {

/* Camera with its near and far planes brought to Box (a small margin kept) when the whole
   box lies in front of it; only the depth part of its projection changes. SceneCamera's
   near plane, a ten-thousandth of the far one, leaves a 24-bit depth buffer steps of
   about (distance^2 / near) / 2^24 at the model: some tenths of a unit when a whole map
   of a few hundred pixels is shown, where 2D models put their drawing order in depth
   steps far below that (a Tiled map's cells lie 1 / (cells in the map) apart). Around
   the box the steps become about (box depth) / 2^24. */
TRenderCamera WithDepthRangeAround(const TRenderCamera &Camera, const TBox3D &Box)
{
  if (Box.IsEmpty())
    return Camera;
  const TVector3 Direction = Camera.Direction.Normalize();
  TBoxCorners Corners;
  Box.Corners(Corners);
  Single MinDepth = std::numeric_limits<Single>::max(), MaxDepth = std::numeric_limits<Single>::lowest();
  for (const TVector3 &Corner : Corners) {
    const Single Depth = TVector3::DotProduct(Corner - Camera.Position, Direction);
    MinDepth = std::min(MinDepth, Depth);
    MaxDepth = std::max(MaxDepth, Depth);
  }
  // A margin of the box's own depth and of the distance (the depths above are floats).
  const Single Margin = 0.01f * (MaxDepth - MinDepth) + 1e-3f * std::abs(MaxDepth);
  const Single ZNear = MinDepth - Margin, ZFar = MaxDepth + Margin;
  if (!std::isfinite(ZNear) || !std::isfinite(ZFar) || ZNear <= Camera.ZNear || ZFar >= Camera.ZFar ||
      ZFar <= ZNear)
    return Camera;
  TRenderCamera Result = Camera;
  TMatrix4 &M = Result.ProjectionMatrix;
  if (M.Data[2][3] == -1) {
    // Perspective (SceneCamera's has no near plane in its other entries).
    M.Data[2][2] = -(ZFar + ZNear) / (ZFar - ZNear);
    M.Data[3][2] = -2 * ZNear * ZFar / (ZFar - ZNear);
  } else {
    M.Data[2][2] = -2 / (ZFar - ZNear);
    M.Data[3][2] = -(ZFar + ZNear) / (ZFar - ZNear);
  }
  Result.ZNear = ZNear;
  Result.ZFar = ZFar;
  return Result;
}

} // namespace

bool TZelmarScene::CalculateWholeSceneManifold()
{
  const TShapeList AllShapes(Shapes(), false, false, false);
  return ShapesFormWholeManifold(AllShapes);
}

void TZelmarScene::ShapeEdgesCount(TShape &Shape, Cardinal &ManifoldEdges, Cardinal &BorderEdges)
{
  ManifoldEdges = BorderEdges = 0;
  if (TShapeShadowVolumes *Volumes = ShapeShadowVolumes(Shape)) {
    ManifoldEdges = static_cast<Cardinal>(Volumes->ManifoldEdges().size());
    BorderEdges = static_cast<Cardinal>(Volumes->BorderEdges().size());
  }
}

void TZelmarScene::PrepareShapesShadowVolumes()
{
  for (TShape *Shape : Shapes().TraverseList(false, false, false))
    if (TShapeShadowVolumes *Volumes = ShapeShadowVolumes(*Shape))
      Volumes->PrepareShadowVolumeData();
}

void RenderSceneWithShadows(TZelmarScene &Scene, TRenderer &Renderer, const TShadowMapRenderer &ShadowMaps,
                            const TRenderCamera &Camera, const TMatrix4 &SceneTransform)
{
  const TShadowMapRenderer *Previous = Renderer.ShadowMaps();
  Renderer.SetShadowMaps(&ShadowMaps);
  // Stencil shadow volumes when the scene has a main light for them; else a plain Render.
  RenderSceneWithShadowVolumes(Scene, Renderer, Camera, SceneTransform);
  Renderer.SetShadowMaps(Previous);
}

/* RenderSceneToImage's drawing, into the current framebuffer, without reading it back. */
static void RenderSceneFrame(TZelmarScene &Scene, TRendererCache &Cache, Integer Width, Integer Height,
                             const TVector3 &Background, Integer ViewpointIndex,
                             TRenderImageStatistics *Statistics, const TZelmarRenderOptions *Options)
{
  const TRenderCamera Camera = SceneCamera(Scene, Single(Width) / Single(Height), ViewpointIndex);
  Scene.CameraChangedFromView(TViewVectors{Camera.Position, Camera.Direction, Camera.Up});
  TRenderer Renderer(Cache);
  Renderer.SetRenderOptions(Options);
  // Textures rendered from the scene (generated cube maps, rendered textures), first.
  {
    TGeneratedTexturesView View;
    // The camera is known: mirrors reflect it.
    View.CameraViewKnown = true;
    View.CameraView = TViewVectors{Camera.Position, Camera.Direction, Camera.Up};
    View.ProjectionNear = Camera.ZNear;
    View.ProjectionFar = Camera.ZFar;
    View.ClearColor = TVector4(Background.X, Background.Y, Background.Z, 1);
    UpdateGeneratedTexturesOfScenes({&Scene}, Renderer, Cache, View);
  }
  // Depth maps from the lights that cast shadow-map shadows, read by the shapes below.
  TShadowMapRenderer ShadowMaps(Cache);
  ShadowMaps.Update(Scene, Renderer, TMatrix4::Identity());
  RenderContext()->SetViewport(Rectangle(0, 0, Width, Height));
  RenderContext()->Clear({cbColor, cbDepth}, TVector4(Background.X, Background.Y, Background.Z, 1));
  if (TAbstractBackgroundNode *Background = Scene.Backgrounds().Top()) {
    TBackgroundRenderer BackgroundRenderer(Cache);
    BackgroundRenderer.Render(*Background, Camera);
  }
  // The background is drawn with the camera's own planes (its sphere lies between them);
  // the scene with planes around its box, for depth steps as fine as the box allows.
  TRenderStatistics Counts{};
  Renderer.SetStatistics(&Counts);
  const TRenderCamera SceneView = WithDepthRangeAround(Camera, Scene.LocalBoundingBox());
  RenderSceneWithShadows(Scene, Renderer, ShadowMaps, SceneView, TMatrix4::Identity());
  Renderer.SetStatistics(nullptr);
  if (Statistics != nullptr) {
    Statistics->DrawCalls = Renderer.DrawCalls();
    Statistics->ShapesRendered = Renderer.ShapesRendered();
    Statistics->ShapesCulled = Scene.ShapesCulled();
    Statistics->Render = Counts;
  }
}

std::unique_ptr<TRGBImage> RenderSceneToImage(TZelmarScene &Scene, TRendererCache &Cache, Integer Width,
                                              Integer Height, const TVector3 &Background,
                                              Integer ViewpointIndex, TRenderImageStatistics *Statistics,
                                              const TZelmarRenderOptions *Options)
{
  RenderSceneFrame(Scene, Cache, Width, Height, Background, ViewpointIndex, Statistics, Options);
  auto Image = std::make_unique<TRGBImage>(Cardinal(Width), Cardinal(Height));
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Image->RawPixels());
  return Image;
}

} // namespace zelmar
