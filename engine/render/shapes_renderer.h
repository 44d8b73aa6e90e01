#pragma once
// Drawing is split in two. A scene only collects the shapes it wants drawn, each with the
// render options, placement and flags it is drawn with, into a TShapesCollector; then,
// pass by pass (opaque, blended, the shadow-volume passes), the shapes of the pass are
// copied into a second collector (CollectFrom: shared, not copied) and TShapesRenderer
// draws them: sorted for the pass, through occlusion culling or dynamic batching, with
// the blending state of the blended pass and the wireframe effects of their options.
//
// Main thread only; drawing needs a current GL context.

#include <memory>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/gl/render_options.h"
#include "engine/gl/rendering_types.h"
#include "engine/math/transformation.h"
#include "engine/math/vectors.h"
#include "engine/render/renderer_batching.h"
#include "engine/render/renderer_blending.h"
#include "engine/render/renderer_occlusion.h"
#include "engine/render/shape_sort.h"
#include "engine/scene/global_lights.h"
#include "engine/transform/render_params.h"

namespace zelmar {

class TGLShape;
class TRenderer;
class TFogNode;
class TShadowMapRenderer;
class TZelmarScene;
struct TRenderCamera;
struct TRenderLight;
struct TLightInstance;
class TAbstractLightNode;

/* Which of the two Boolean values a filter lets through. */
struct TBooleanSet {
  bool HasFalse = false, HasTrue = false;
  static TBooleanSet Both() { return {true, true}; }
  static TBooleanSet Only(bool Value) { return {!Value, Value}; }
  bool Contains(bool Value) const { return Value ? HasTrue : HasFalse; }
};

/* One shape collected for drawing, with what it is drawn with. */
class TCollectedShape : public TObject {
  ZELMAR_CLASS_NAME(TCollectedShape)
public:
  TGLShape *Shape = nullptr;
  /* Not owned; null: the default options. */
  const TZelmarRenderOptions *RenderOptions = nullptr;
  TMatrix4 SceneTransform = TMatrix4::Identity();
  /* The scene's placement counts as changing (TZelmarScene::TransformOptimization). */
  bool DynamicTransform = false;
  TDepthRange DepthRange = drFull;
  /* Drawn in the passes that draw shadow-volume receivers (else in the others). */
  bool ReceiveShadowVolumes = true;
  /* Set by a collection for a whole world (TShapesCollectParams): the shape is drawn with
     Fog (its scene's bound fog, else the world's; null: none) and reads ShadowMaps (its
     scene's; null: none), whatever the renderer was given. Otherwise the renderer's own
     fog and shadow maps apply. */
  bool SceneStateGiven = false;
  TFogNode *Fog = nullptr;
  const TShadowMapRenderer *ShadowMaps = nullptr;
  /* Drawn in the blended pass: blending on in its options, mode not rmSolidColor, and
     the shape's alpha channel acBlending. */
  bool UseBlending() const;
};

/* An owning or sharing list of collected shapes, with their sorting. */
class TCollectedShapeList {
public:
  explicit TCollectedShapeList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}
  TCollectedShapeList(const TCollectedShapeList &) = delete;
  TCollectedShapeList &operator=(const TCollectedShapeList &) = delete;

  bool OwnsObjects() const { return FOwnsObjects; }
  /* Appends Item to an owning list, which takes it over; raises EInternalError on a
     sharing list. */
  void Add(std::unique_ptr<TCollectedShape> Item);
  /* Appends Item without ownership; raises EInternalError on an owning list. */
  void Add(TCollectedShape *Item);
  /* Appends a default shape to an owning list (reusing one a Clear left) and returns it;
     raises EInternalError on a sharing list. */
  TCollectedShape &AddNew();
  /* Empties the list; an owning list keeps its objects for AddNew. */
  void Clear();
  std::size_t Count() const { return FItems.size(); }
  bool Empty() const { return FItems.empty(); }
  TCollectedShape &operator[](std::size_t Index) const { return *FItems[Index]; }
  std::vector<TCollectedShape *>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TCollectedShape *>::const_iterator end() const { return FItems.end(); }

  /* The comparison of sortCustom (no order without it). */
  TShapeSortEvent OnCustomShapeSort;
  /* Farthest first for Camera (the blended pass), each shape placed by its
     SceneTransform; SortShapes (shape_sort.h) tells the orders. Stable. */
  void SortBackToFront(const TRenderCamera &Camera, TShapeSort Sort);
  /* Nearest first (the opaque pass). */
  void SortFrontToBack(const TRenderCamera &Camera, TShapeSort Sort);

private:
  void Sort(const TRenderCamera &Camera, TShapeSort Sort, bool FarthestFirst);
  bool FOwnsObjects;
  std::vector<TCollectedShape *> FItems;
  /* The owned objects; the first FOwnedUsed are listed, the rest wait for AddNew. */
  std::vector<std::unique_ptr<TCollectedShape>> FOwned;
  std::size_t FOwnedUsed = 0;
};

/* A render event with the transformation it was added under. */
struct TCollectedRenderEvent {
  TRenderEvent Event;
  TTransformation Transformation;
};

class TShapesCollector : public TBaseShapesCollector {
  ZELMAR_CLASS_NAME(TShapesCollector)
public:
  /* OwnsObjects: the collected shapes are freed with the collector (the first collector
     of a frame); a per-pass collector shares them. */
  explicit TShapesCollector(bool OwnsObjects);
  ~TShapesCollector() override;

  TCollectedShapeList &Shapes() { return FShapes; }
  const TCollectedShapeList &Shapes() const { return FShapes; }
  /* The render events of the last collection; null when it had none. */
  const std::vector<TCollectedRenderEvent> *RenderEvents() const { return FRenderEvents.get(); }

  /* Empties the shapes and the render events. */
  void Clear();
  /* Appends a shape with these values (the matrix copied); returns the new record. */
  TCollectedShape &AddShape(TGLShape &Shape, const TZelmarRenderOptions *RenderOptions,
                            const TMatrix4 &SceneTransform, bool DynamicTransform, TDepthRange DepthRange,
                            bool ReceiveShadowVolumes);
  /* Appends, in order, Source's shapes whose UseBlending is in BlendingSet and whose
     ReceiveShadowVolumes is in ReceiversSet (shared, not copied); the render events
     become copies of Source's (none when Source has none). */
  void CollectFrom(const TShapesCollector &Source, TBooleanSet BlendingSet, TBooleanSet ReceiversSet);
  /* Appends Event with a copy of Transformation. */
  void AddRenderEvent(const TRenderEvent &Event, const TTransformation &Transformation) override;
  /* Calls every stored event, in order, with its transformation and PassParams. */
  void CallRenderEvents(const TRenderOnePassParams &PassParams) const;

private:
  TCollectedShapeList FShapes;
  std::unique_ptr<std::vector<TCollectedRenderEvent>> FRenderEvents;
};

/* Draws collected shapes, one pass at a time: RenderPass begins and ends the caller's
   renderer for the pass, Render draws with one its caller has begun. The renderer is the
   caller's, since it carries the frame's lights, global fog and shadow maps. Keeps the
   occlusion queries' frame counter and the batching's merge targets across frames. */
class TShapesRenderer {
public:
  TShapesRenderer();
  ~TShapesRenderer();
  TShapesRenderer(const TShapesRenderer &) = delete;
  TShapesRenderer &operator=(const TShapesRenderer &) = delete;

  /* Merge small shapes alike into one draw; used only while occlusion culling is not. */
  bool DynamicBatching = false;
  /* Opaque shapes whose last occlusion query passed no sample are not drawn (their box is,
     invisibly, in a new query). */
  bool OcclusionCulling = false;
  /* The order of the opaque shapes (nearest first) and of the blended ones (farthest
     first). */
  TShapeSort OcclusionSort = sortNone;
  TShapeSort BlendingSort = sortNone;
  TShapeSortEvent OnCustomShapeSort;
  /* Grows by one per frame (the caller's): how old an occlusion query's result is. */
  Int64 RenderFrame = 0;

  /* Draws Collector's shapes as the pass PassParams.UsingBlending says, with Camera's
     view for the sorting and the occlusion boxes: first the collector's render events
     (also with no shapes), then each shape with the wireframe effect of its collected
     options (RenderShapeWireframeEffect, renderable_scene.h) and its depth range, which
     a shadow-map pass ignores. The renderer's options are each shape's collected ones
     while it is drawn. Unless Renderer.InShadow, each shape drawn (after occlusion culling;
     a merged batch counts as one) adds to ShapesRendered of Renderer.Statistics, in the
     blended pass to ShapesRenderedBlending too, and the occlusion queries' boxes to
     BoxesOcclusionQueried. */
  void Render(TShapesCollector &Collector, TRenderer &Renderer, const TRenderCamera &Camera,
              const TRenderOnePassParams &PassParams);
  /* One whole pass of a world: RenderBegin on Renderer (Camera, Lights, in the in-shadow
     slot when Renderer.InShadow), Render, then RenderEnd (also on exceptions). Counted in
     PassesBegun. */
  void RenderPass(TShapesCollector &Collector, TRenderer &Renderer, const TRenderCamera &Camera,
                  const TRenderOnePassParams &PassParams, const std::vector<TRenderLight> &Lights);
  /* How many times RenderPass began the renderer. */
  Int64 PassesBegun() const { return FPassesBegun; }
  /* Before the first frame, when dynamic batching is usable (DynamicBatching or
     DynamicBatchingForced, occlusion culling not in use): makes the batching's merge
     targets and prepares their textures, arrays and programs with Renderer
     (rmPrepareRenderSelf: nothing is drawn nor counted). Renderer must not be between
     RenderBegin and RenderEnd; its mode, options and fog are restored. */
  void PrepareResources(TRenderer &Renderer);
  /* What the occlusion queries of the last opaque pass did (zeros when not used). */
  TOcclusionStatistics OcclusionStatistics() const;
  /* Whether the last opaque pass used occlusion culling, and batching. */
  bool OcclusionCullingUsed() const { return FOcclusionUsed; }
  bool DynamicBatchingUsed() const { return FBatchingUsed; }
  /* Releases the occlusion queries' box and the batching's merge targets. */
  void GLContextClose();

  TOcclusionCullingRenderer &OcclusionCullingRenderer() { return *FOcclusion; }
  TBlendingRenderer &BlendingRenderer() { return FBlending; }
  /* Null until batching was first used. */
  TBatchShapes *Batching() const { return FBatching.get(); }

  /* The light filters Render gives the renderer (TRenderer::SetLightRenderEvent): a global
     light whose node belongs to the shape's own scene is off for it (the scene's state
     holds it already), unless it is the world's headlight node; in a pass with
     DisableShadowVolumeCastingLights, first every light whose node casts shadow volumes
     is off. */
  void LightFilter(const TGLShape &Shape, const TLightInstance &Light, bool Global, bool &LightOn) const;
  void ShadowAwareLightFilter(const TGLShape &Shape, const TLightInstance &Light, bool Global,
                              bool &LightOn) const;

private:
  bool BatchingUsable() const;
  /* The headlight node of the pass being drawn. */
  const TAbstractLightNode *FHeadlightNode = nullptr;
  void DrawShape(TRenderer &Renderer, TGLShape &Shape, const TZelmarRenderOptions *Options,
                 const TMatrix4 &SceneTransform, bool DynamicTransform, TDepthRange DepthRange, bool Blending,
                 const TCollectedShape *Item = nullptr);
  std::unique_ptr<TOcclusionCullingRenderer> FOcclusion;
  TBlendingRenderer FBlending;
  std::unique_ptr<TBatchShapes> FBatching;
  bool FOcclusionUsed = false, FBatchingUsed = false;
  Int64 FPassesBegun = 0;
};

/* The render parameters of a walk of the transform tree whose scenes only collect: each
   TZelmarScene reached (TZelmarScene::LocalRender) adds its visible shapes, placed by the
   walk's current transformation, to Collector (a TShapesCollector), culled for Camera;
   the caller draws them afterwards, pass by pass, across all scenes. */
class TShapesCollectParams : public TBasicRenderParams {
  ZELMAR_CLASS_NAME(TShapesCollectParams)
public:
  /* The camera the shapes are culled and sorted for (not owned; null: nothing collected). */
  const TRenderCamera *Camera = nullptr;
  /* Prepares the GL resources of a scene on its first collection in a GL context (not
     owned; null: not prepared here). */
  TRenderer *PrepareRenderer = nullptr;
  /* The scenes count in Statistics (ScenesVisible, ScenesRendered, ShapesVisible). */
  bool CountStatistics = true;
  /* The shadow maps Scene's shapes read (null: none). */
  virtual const TShadowMapRenderer *SceneShadowMaps(const TZelmarScene &Scene) const
  {
    (void)Scene;
    return nullptr;
  }
};

/* Process-wide: dynamic batching for every shapes renderer. False; nothing in the engine
   changes it. */
extern bool DynamicBatchingForced;

} // namespace zelmar
