#pragma once
// TZelmarScene: a scene that can be drawn. It makes TGLShape shapes and collects its
// visible shapes into a TShapesCollector (shapes_renderer.h): in a viewport's walk of its
// world into the viewport's collector (LocalRender), which draws the shapes of all
// scenes together; alone (Render) into its own, drawn pass by pass with its own
// TShapesRenderer and the caller's TRenderer (opaque ones first, then the blended ones
// back to front). SceneCamera places the camera at the first viewpoint, or
// shows the whole bounding box when there is none; the scene's lights shine on the shapes
// in their scope, with a headlight (a directional light along the view) unless the bound
// NavigationInfo turns it off. RenderSceneToImage draws a
// scene offscreen into an image.
//
// Main thread only; drawing needs a current GL context, and GLContextClose must run
// before that context goes away.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/gl/render_options.h"
#include "engine/images/images.h"
#include "engine/render/generated_textures.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_batching.h"
#include "engine/render/renderer_occlusion.h"
#include "engine/render/shapes_renderer.h"
#include "engine/scene/scene_core.h"

namespace zelmar {

class TShadowMapRenderer;
class TZelmarScene;

/* Whether a scene's placement counts as changing for the renderer (the dynamic-transform
   flag of its collected shapes): toAutomatic when the scene is placed more than once in
   its world, toStatic never, toDynamic always. */
enum TTransformOptimization : Byte { toAutomatic, toStatic, toDynamic };

/* Process-wide: when false, no scene draws anything. True initially. */
extern bool SceneRenderingEnabled;

/* The render options of one scene: a change that makes prepared GL resources stale
   releases every GL resource the scene prepared (GLContextClose). */
class TSceneRenderOptions : public TZelmarRenderOptions {
  ZELMAR_PUBLISHED(TSceneRenderOptions, TZelmarRenderOptions)
public:
  TSceneRenderOptions(TComponent *AOwner, TZelmarScene &Scene);
  static void PublishProperties(TPropertyBuilder<TSceneRenderOptions> &P) { (void)P; }
  void ReleaseDependentResources() override;

private:
  TZelmarScene &FScene;
};

class TZelmarScene : public TZelmarSceneCore {
  ZELMAR_PUBLISHED(TZelmarScene, TZelmarSceneCore)
public:
  explicit TZelmarScene(TComponent *AOwner);
  ~TZelmarScene() override;
  static void PublishProperties(TPropertyBuilder<TZelmarScene> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* The scene's global lights (light nodes with `global` TRUE) also light the other
     scenes of its world. False by default. While on, the scene is on its world's list of
     scenes casting global lights (TZelmarRootTransform, world_root_transform.h): it
     registers when it enters a world or the value becomes true, and unregisters when it
     leaves, the value becomes false, or it is freed. */
  bool CastGlobalLights() const { return FCastGlobalLights; }
  void SetCastGlobalLights(bool Value);
  /* Besides the inherited move: leaves the old world's list of scenes casting global
     lights and joins the new one's (when CastGlobalLights). */
  void ChangeWorld(TZelmarAbstractRootTransform *Value) override;
  /* The inherited update, then, in a world that a viewport draws (its
     InternalRenderEverything is set), the generated textures that ask for it are
     rendered through that function (UpdateGeneratedTextures, once per update frame),
     seen from the world's main camera and with the world's projection planes. */
  void Update(Single SecondsPassed, TRemoveType &RemoveMe) override;

  /* The scene's own render options (a sub-component named "RenderOptions", owned). They
     are the options the scene draws with (Render gives them to the renderer) and the
     ones its nodes see, unless SetEffectiveRenderOptions gave others. */
  TSceneRenderOptions *RenderOptions() const { return FRenderOptions; }

  /* Culling in Render: each shape's box against the view (ShapeFrustumCulling), the
     scene's own box first (SceneFrustumCulling), both true by default; with
     DistanceCulling above 0 (the default 0: off), the scene when its box is farther from
     the camera than that (an empty box too) and each shape when its bounding sphere's
     surface is. Culled shapes count in ShapesCulled. */
  bool ShapeFrustumCulling() const { return FShapeFrustumCulling; }
  void SetShapeFrustumCulling(bool Value) { FShapeFrustumCulling = Value; }
  bool SceneFrustumCulling() const { return FSceneFrustumCulling; }
  void SetSceneFrustumCulling(bool Value) { FSceneFrustumCulling = Value; }
  Single DistanceCulling() const { return FDistanceCulling; }
  void SetDistanceCulling(Single Value) { FDistanceCulling = Value; }
  /* Copied into every collected shape: the shadow-volume passes draw the receivers in
     shadow and lit where no volume is (RenderSceneWithShadowVolumes); a scene that does
     not receive is drawn lit, once. True by default. */
  bool ReceiveShadowVolumes() const { return FReceiveShadowVolumes; }
  void SetReceiveShadowVolumes(bool Value) { FReceiveShadowVolumes = Value; }
  /* toAutomatic by default. */
  TTransformOptimization TransformOptimization() const { return FTransformOptimization; }
  void SetTransformOptimization(TTransformOptimization Value) { FTransformOptimization = Value; }
  /* The dynamic-transform flag its shapes are collected with, by TransformOptimization;
     raises EInternalError "TransformOptimization?" for a value outside the three. */
  bool DynamicTransform() const;

  TShape *CreateShape(TAbstractGeometryNode *Geometry, std::unique_ptr<TX3DGraphTraverseState> State,
                      const TTraversingInfo *ParentInfo) override;
  /* Releases the GL resources of every shape (the next frame prepares them again); also
     run by a render-option change that makes them stale and by FontChanged. */
  void GLContextClose() override;
  /* The scene core's clone (same class, same Url, a copy of the graph), as a rendering
     scene: its shapes are TGLShape, its render options its own (at their defaults). */
  TZelmarScene *Clone(TComponent *NewOwner) override;
  /* Whether the first frame in this GL context prepared every shape, active or not. */
  bool RenderingPrepared() const { return FRenderingPrepared; }
  /* Besides the inherited release: with frShadowVolume, the shadow-volume data (caster
     triangles and edges) of every shape, active or not; with frBackgroundImageInNodes,
     the loaded images of the side textures of every TextureBackground node. Both are
     made again when next needed. */
  void FreeResources(TSceneFreeResources Resources) override;
  /* Draws the active, visible shapes: they are collected (Collector) with the options the
     renderer was given, else (none given) EffectiveRenderOptions, then drawn by
     ShapesRenderer, opaque first, then the blended ones farthest first. Only the shapes
     whose ReceiveShadowVolumes is in Receivers are drawn. Nothing when the scene or a
     transform above it is not Visible or does not exist, or SceneRenderingEnabled is
     false. */
  void Render(TRenderer &Renderer, const TRenderCamera &Camera, const TMatrix4 &SceneTransform,
              TBooleanSet Receivers = TBooleanSet::Both());
  using TZelmarSceneCore::Render; // the transform tree's form stays callable
  /* Adds to Collector, in order, the active, visible shapes that pass the culling for
     Camera (the scene placed by SceneTransform), with Options (null:
     EffectiveRenderOptions), the DynamicTransform flag and ReceiveShadowVolumes; shapes
     left out count in ShapesCulled. Nothing when the scene or a transform above it is not
     Visible or does not exist, or SceneRenderingEnabled is false. Draws nothing.
     Counted in Statistics (null: not counted): the scene in ScenesVisible; when it passes
     the culling of the whole scene (box and distance), in ScenesRendered, and its active,
     visible shapes in ShapesVisible (Render counts likewise in the renderer's Statistics,
     unless the renderer is InShadow). A counted collection also updates the scene's
     visibility sensors for Camera (UpdateVisibilitySensors). */
  void CollectShapes(TShapesCollector &Collector, const TRenderCamera &Camera, const TMatrix4 &SceneTransform,
                     const TZelmarRenderOptions *Options = nullptr, TRenderStatistics *Statistics = nullptr);
  /* In a walk with TShapesCollectParams (a viewport's): prepares the scene's GL resources
     on its first collection in a GL context (PrepareRenderingOnce, with the params'
     PrepareRenderer), then collects its shapes (CollectShapes, the scene placed by the
     walk's current transformation, counted in the params' Statistics when they count)
     into the params' collector with the scene's fog and shadow maps; then the children.
     Draws nothing. Other walks only reach the children. */
  void LocalRender(TRenderParams &Params) override;
  /* In a walk with a TGLShadowVolumeRenderer (shadow_volume_renderer.h): the children's
     volumes, then, when the scene is visible, casts shadows and is not drawn as wireframe
     only, the volume of each active, visible shape whose shadow may be seen (every one
     when the whole scene is 2-manifold), in world coordinates placed by the walk's
     transformation. The scene's own box is asked first, and DistanceCulling holds as in
     CollectShapes. Other walks only reach the children. */
  void LocalRenderShadowVolume(TRenderParams &Params,
                               TBaseShadowVolumeRenderer &ShadowVolumeRenderer) override;
  /* Once per GL context, before the first frame draws: every shape of the scene (active
     or not, in view or not) gets its arrays, textures and program for Renderer's frame,
     drawing nothing, so that a shape coming into view later makes none of them then.
     Nothing when already done, when Renderer is InShadow or not in rmRender. Renderer
     must not be between RenderBegin and RenderEnd. */
  void PrepareRenderingOnce(TRenderer &Renderer, const TRenderCamera &Camera, const TMatrix4 &SceneTransform,
                            TFogNode *GlobalFog);
  /* The fog the scene's shapes are drawn with: FogOverride, else the bound Fog, else
     GlobalFog. */
  TFogNode *EffectiveFog(TFogNode *GlobalFog) const;
  /* The shapes collected by the last Render, with what they were drawn with. */
  const TShapesCollector &Collector() const { return FCollector; }
  /* What draws the collected shapes (its sorting is the renderer's ShapeSort's). */
  TShapesRenderer &ShapesRenderer() { return FShapesRenderer; }
  /* Shapes left out of the last Render as outside the view. */
  Integer ShapesCulled() const { return FShapesCulled; }
  /* The lights shining on every shape: the headlight along Camera (or along its own
     headlight view), unless turned off (Render leaves it out when the renderer has the
     world's headlight, TRenderer::SetWorldHeadlight). */
  std::vector<TRenderLight> Lights(const TRenderCamera &Camera) const;
  /* Opaque shapes go through occlusion queries (when the context has them): a shape
     hidden in the previous frame is not drawn. Off by default. */
  bool OcclusionCulling() const { return FOcclusionCulling; }
  void SetOcclusionCulling(bool Value) { FOcclusionCulling = Value; }
  /* What the occlusion queries did in the last Render (zeros without culling); after a
     viewport drew the scene with its world, what they did in that world's opaque pass. */
  TOcclusionStatistics OcclusionStatistics() const;
  /* Set by a viewport after its world's opaque pass, for OcclusionStatistics. */
  void InternalSetWorldOcclusionStatistics(const TOcclusionStatistics &Value)
  {
    FWorldOcclusionStatistics = Value;
    FWorldOcclusionStatisticsLast = true;
  }
  /* Shapes drawn alike are merged into one draw per look (renderer_batching.h); used
     only while occlusion culling is not. Off by default. */
  bool DynamicBatching() const { return FDynamicBatching; }
  void SetDynamicBatching(bool Value) { FDynamicBatching = Value; }
  /* Left out of Render (null: none): the shape whose generated cube map is being rendered. */
  TShape *AvoidShapeForCubeMap = nullptr;
  /* Render draws only the shapes that cast shadows (while a shadow map is rendered). */
  bool ShadowMapOnlyCasters = false;
  /* While a RenderedTexture is rendered: its fog replaces the bound Fog (null: the bound
     one), and shapes whose Shape or geometry node is in ExcludedNodes are left out
     (null: none). */
  TFogNode *FogOverride = nullptr;
  const TX3DNodeSet *ExcludedNodes = nullptr;
  /* The update frame of the last generated-texture update (generated_textures.h). */
  QWord LastGeneratedTexturesFrame = 0;
  /* Besides the inherited reaction: the rendered textures need an update. */
  void CameraChanged() override;

protected:
  /* Pairs the edges of all shapes (shadow_edges.h). */
  bool CalculateWholeSceneManifold() override;
  void PrepareShapesShadowVolumes() override;
  /* From the shape's shadow-volume data (shadow_edges.h). */
  void ShapeEdgesCount(TShape &Shape, Cardinal &ManifoldEdges, Cardinal &BorderEdges) override;

private:
  TSceneRenderOptions *FRenderOptions = nullptr;
  bool FShapeFrustumCulling = true;
  bool FSceneFrustumCulling = true;
  Single FDistanceCulling = 0;
  bool FReceiveShadowVolumes = true;
  TTransformOptimization FTransformOptimization = toAutomatic;
  bool FCastGlobalLights = false;
  Integer FShapesCulled = 0;
  bool FOcclusionCulling = false;
  bool FDynamicBatching = false;
  bool FRenderingPrepared = false;
  TOcclusionStatistics FWorldOcclusionStatistics{};
  bool FWorldOcclusionStatisticsLast = false;
  /* The shapes of the last Render (owning), and those of one pass (sharing). */
  TShapesCollector FCollector{true};
  TShapesCollector FPassCollector{false};
  TShapesRenderer FShapesRenderer;
  void RenderWithOptions(TRenderer &Renderer, const TRenderCamera &Camera, const TMatrix4 &SceneTransform,
                         TBooleanSet Receivers);
  void PrepareRendering(TRenderer &Renderer, const TRenderCamera &Camera, const TMatrix4 &SceneTransform,
                        const std::vector<TRenderLight> &Lights, TFogNode *Fog);
  /* The scene and every transform above it are Visible and exist. */
  bool VisibleInWorld() const;
};

/* The camera of the first viewpoint (of the viewpoint ViewpointIndex in the scene's list of
   viewpoints when not negative), or one that shows the whole box when there is none (or
   the index is past the list); Aspect is width over height. */
TRenderCamera SceneCamera(const TZelmarSceneCore &Scene, Single Aspect, Integer ViewpointIndex = -1);

/* Draws Scene in one frame with its shadows: the shapes read the depth maps of
   ShadowMaps (rendered for this frame by ShadowMaps.Update before the target was cleared:
   outside any scissor, the maps being whole textures), and stencil shadow volumes darken
   what the scene's main light for them does not reach (without one, a plain Render).
   SceneTransform places the scene in the world. */
void RenderSceneWithShadows(TZelmarScene &Scene, TRenderer &Renderer, const TShadowMapRenderer &ShadowMaps,
                            const TRenderCamera &Camera, const TMatrix4 &SceneTransform);

/* Process-wide: when not weNormal, the wireframe effect every shape is drawn with,
   whatever its render options say (except that weWireframeOnly stays under
   weSolidWireframe). weNormal initially; nothing in the engine changes it. */
extern TWireframeEffect WireframeEffectOverride;
/* OptionsEffect as changed by WireframeEffectOverride. */
TWireframeEffect EffectiveWireframeEffect(TWireframeEffect OptionsEffect);

/* Draws Shape with the wireframe effect of the renderer's options: weNormal filled;
   weWireframeOnly as lines of LineWidth, in the shape's own colours (in the solid colour
   with Mode rmSolidColor); weSolidWireframe filled (pushed back by the SolidWireframe
   polygon offset), then the lines in WireframeColor; weSilhouette filled, then the lines
   in WireframeColor pushed back by the Silhouette offset. Lines are drawn in the
   renderer's wireframe pass. */
void RenderShapeWireframeEffect(TRenderer &Renderer, TGLShape &Shape, const TMatrix4 &SceneTransform,
                                TDepthRange DepthRange = drFull);

/* What one RenderSceneToImage drew. */
struct TRenderImageStatistics {
  Integer DrawCalls = 0;
  Integer ShapesRendered = 0;
  Integer ShapesCulled = 0;
  /* The scene's drawing counted as a viewport counts it (TRenderStatistics). */
  TRenderStatistics Render{};
};

/* Draws Scene (with SceneCamera of ViewpointIndex) into a new Width x Height image in the current GL context,
   over the bound background node, else over the colour Background. The scene first learns the camera (LOD
   levels, billboards, proximity sensors), as a viewport's scene does on its update. The image's row 0 is the
   bottom row. Options (null: the defaults) are given to the renderer (texture filters, blending factors). */
std::unique_ptr<TRGBImage> RenderSceneToImage(TZelmarScene &Scene, TRendererCache &Cache, Integer Width,
                                              Integer Height, const TVector3 &Background,
                                              Integer ViewpointIndex = -1,
                                              TRenderImageStatistics *Statistics = nullptr,
                                              const TZelmarRenderOptions *Options = nullptr);

} // namespace zelmar
