/*
 * Collects the shapes of a frame with their placement and options, then draws them pass by pass:
 * sorted, with lights filtered, and through occlusion queries, batching or one by one. A pass runs
 * the collected render events first, then sorts the list in place and picks one of those three
 * ways. Nearly all drawing ends in DrawShape, which switches the renderer's options for one shape
 * and puts them back. The opaque pass resets the flags that tell which way was used, so a blended
 * pass after it leaves them readable. Changes to the renderer's state are undone by small guard
 * objects or catch blocks, so a failing shape does not leave them behind.
 */
#include "engine/render/shapes_renderer.h"

#include <utility>

#include "engine/base/exceptions.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"

namespace zelmar {

// Turns batching on for all shapes renderers, whatever their own DynamicBatching says; usable
// occlusion culling still wins over it.
bool DynamicBatchingForced = false;

// ---- TCollectedShape, TCollectedShapeList ----------------------------------------------------

bool TCollectedShape::UseBlending() const
{
  return ShapeInBlendingPass(*Shape, RenderOptions);
}

void TCollectedShapeList::Add(std::unique_ptr<TCollectedShape> Item)
{
  if (!FOwnsObjects)
    throw EInternalError("TCollectedShapeList.Add: a sharing list takes no ownership");
  FItems.push_back(Item.get());
  // Slots from FOwnedUsed on hold objects kept from an earlier collection. Overwriting such a slot
  // frees the old object, while slots below it belong to items already in FItems.
  if (FOwnedUsed < FOwned.size())
    FOwned[FOwnedUsed] = std::move(Item);
  else
    FOwned.push_back(std::move(Item));
  ++FOwnedUsed;
}

TCollectedShape &TCollectedShapeList::AddNew()
{
  if (!FOwnsObjects)
    throw EInternalError("TCollectedShapeList.AddNew: a sharing list takes no ownership");
  // A kept object is reset to defaults before reuse, so that no fog, shadow maps or options of the
  // previous collection show up in the new item.
  if (FOwnedUsed < FOwned.size())
    *FOwned[FOwnedUsed] = TCollectedShape();
  else
    FOwned.push_back(std::make_unique<TCollectedShape>());
  // Objects are held by pointer, so the returned reference survives growth of both vectors. After
  // Clear, however, the same object is handed out again with new contents.
  TCollectedShape *Item = FOwned[FOwnedUsed++].get();
  FItems.push_back(Item);
  return *Item;
}

void TCollectedShapeList::Add(TCollectedShape *Item)
{
  if (FOwnsObjects)
    throw EInternalError("TCollectedShapeList.Add: an owning list takes only owned shapes");
  FItems.push_back(Item);
}

void TCollectedShapeList::Clear()
{
  FItems.clear();
  // The objects stay for the next collection (a frame collects about as many as the last).
  FOwnedUsed = 0;
}

void TCollectedShapeList::Sort(const TRenderCamera &Camera, TShapeSort Sort, bool FarthestFirst)
{
  if (Sort == sortNone || Sort == sortAuto || FItems.size() < 2)
    return;
  std::vector<TPlacedShape> Placed;
  Placed.reserve(FItems.size());
  // The item travels in Data because the shape pointer alone could not lead back to it: one shape
  // may be collected several times with different transforms.
  for (TCollectedShape *Item : FItems)
    Placed.push_back({Item->Shape, &Item->SceneTransform, Item});
  SortPlacedShapes(Placed, Sort, FarthestFirst, Camera, OnCustomShapeSort);
  for (std::size_t I = 0; I < FItems.size(); ++I)
    FItems[I] = static_cast<TCollectedShape *>(Placed[I].Data);
}

void TCollectedShapeList::SortBackToFront(const TRenderCamera &Camera, TShapeSort SortValue)
{
  Sort(Camera, SortValue, true);
}

void TCollectedShapeList::SortFrontToBack(const TRenderCamera &Camera, TShapeSort SortValue)
{
  Sort(Camera, SortValue, false);
}

// ---- TShapesCollector ----------------------------------------------------------------------

TShapesCollector::TShapesCollector(bool OwnsObjects) : FShapes(OwnsObjects) {}

TShapesCollector::~TShapesCollector() = default;

void TShapesCollector::Clear()
{
  FShapes.Clear();
  if (FRenderEvents)
    FRenderEvents->clear();
}

TCollectedShape &TShapesCollector::AddShape(TGLShape &Shape, const TZelmarRenderOptions *RenderOptions,
                                            const TMatrix4 &SceneTransform, bool DynamicTransform,
                                            TDepthRange DepthRange, bool ReceiveShadowVolumes)
{
  // Fields not set here keep their defaults; the caller can fill them through the returned
  // reference.
  TCollectedShape &Item = FShapes.AddNew();
  Item.Shape = &Shape;
  Item.RenderOptions = RenderOptions;
  Item.SceneTransform = SceneTransform;
  Item.DynamicTransform = DynamicTransform;
  Item.DepthRange = DepthRange;
  Item.ReceiveShadowVolumes = ReceiveShadowVolumes;
  return Item;
}

// Adds to the shapes already in this collector, but replaces its render events with those of
// Source. Call Clear first for a fresh selection.
void TShapesCollector::CollectFrom(const TShapesCollector &Source, TBooleanSet BlendingSet,
                                   TBooleanSet ReceiversSet)
{
  for (TCollectedShape *Item : Source.FShapes)
    if (BlendingSet.Contains(Item->UseBlending()) && ReceiversSet.Contains(Item->ReceiveShadowVolumes)) {
      // An owning list copies the item. A sharing one points at the item of Source, so Source must
      // not be cleared and refilled while this collector is in use.
      if (FShapes.OwnsObjects())
        FShapes.AddNew() = *Item;
      else
        FShapes.Add(Item);
    }
  if (Source.FRenderEvents && !Source.FRenderEvents->empty()) {
    if (!FRenderEvents)
      FRenderEvents = std::make_unique<std::vector<TCollectedRenderEvent>>();
    *FRenderEvents = *Source.FRenderEvents;
  } else
    FRenderEvents.reset();
}

void TShapesCollector::AddRenderEvent(const TRenderEvent &Event, const TTransformation &Transformation)
{
  if (!FRenderEvents)
    FRenderEvents = std::make_unique<std::vector<TCollectedRenderEvent>>();
  FRenderEvents->push_back({Event, Transformation});
}

void TShapesCollector::CallRenderEvents(const TRenderOnePassParams &PassParams) const
{
  if (!FRenderEvents)
    return;
  for (const TCollectedRenderEvent &E : *FRenderEvents)
    E.Event(E.Transformation, PassParams);
}

// ---- TShapesRenderer -----------------------------------------------------------------------

TShapesRenderer::TShapesRenderer() : FOcclusion(std::make_unique<TOcclusionCullingRenderer>()) {}

TShapesRenderer::~TShapesRenderer() = default;

void TShapesRenderer::GLContextClose()
{
  FOcclusion->GLContextClose();
  // The batching is made on first use, so it may not exist yet.
  if (FBatching)
    FBatching->GLContextClose();
}

TOcclusionStatistics TShapesRenderer::OcclusionStatistics() const
{
  // The occlusion renderer keeps the numbers of its last pass, so empty statistics are returned
  // when the latest opaque pass did not use it.
  return FOcclusionUsed ? FOcclusion->Statistics() : TOcclusionStatistics{};
}

bool TShapesRenderer::BatchingUsable() const
{
  // Occlusion culling excludes batching, since it has to query and skip shapes one by one. With
  // both switched on and queries usable this is false.
  return (DynamicBatching || DynamicBatchingForced) && !(OcclusionCulling && OcclusionCullingUsable());
}

void TShapesRenderer::PrepareResources(TRenderer &Renderer)
{
  if (!BatchingUsable())
    return;
  if (!FBatching)
    FBatching = std::make_unique<TBatchShapes>();
  // The defaults: the merge targets draw with the options of the shapes merged into them.
  TZelmarRenderOptions Options(nullptr);
  const TZelmarRenderOptions *SavedOptions = Renderer.RenderOptions();
  // Options is a local object, so the renderer must get its former pointer back on both ways out,
  // or it would keep one to a destroyed object.
  Renderer.SetRenderOptions(&Options);
  try {
    // At the default view: identity matrices.
    const TRendererPrepareScope Preparing(Renderer, TRenderCamera(), {});
    // Each merge target is drawn once inside the preparing scope, without fog and with identity
    // matrices, so the renderer meets them before a frame does.
    for (Integer I = 0; I < TBatchShapes::PoolShapesCount; ++I) {
      Renderer.SetFog(nullptr);
      Renderer.RenderShape(FBatching->PoolShapes(I), TMatrix4::Identity(), drFull);
    }
  } catch (...) {
    Renderer.SetRenderOptions(SavedOptions);
    throw;
  }
  Renderer.SetRenderOptions(SavedOptions);
}

void TShapesRenderer::DrawShape(TRenderer &Renderer, TGLShape &Shape, const TZelmarRenderOptions *Options,
                                const TMatrix4 &SceneTransform, bool DynamicTransform, TDepthRange DepthRange,
                                bool Blending, const TCollectedShape *Item)
{
  // Shapes drawn while the renderer is in a shadow pass are not counted, so the statistics
  // describe the picture itself.
  if (TRenderStatistics *Statistics = Renderer.Statistics(); Statistics != nullptr && !Renderer.InShadow()) {
    ++Statistics->ShapesRendered;
    if (Blending)
      ++Statistics->ShapesRenderedBlending;
  }
  // The shape's own options while it is drawn; the caller's afterwards.
  const TZelmarRenderOptions *Saved = Renderer.RenderOptions();
  // Options are compared by address, and setting them is skipped when the shape uses those already
  // in force.
  const bool Switch = Options != Saved;
  if (Switch)
    Renderer.SetRenderOptions(Options);
  const bool SavedDynamic = Renderer.DynamicTransform();
  Renderer.SetDynamicTransform(DynamicTransform);
  // A world's collection carries each scene's fog and shadow maps with its shapes.
  const bool SceneState = Item != nullptr && Item->SceneStateGiven;
  const TShadowMapRenderer *SavedShadowMaps = Renderer.ShadowMaps();
  if (SceneState) {
    // Fog is not put back afterwards, unlike the shadow maps: the next item with scene state sets
    // its own, and Render clears it before drawing merged shapes.
    Renderer.SetFog(Item->Fog);
    Renderer.SetShadowMaps(Item->ShadowMaps);
  }
  // The destructor restores the shadow maps both after a normal draw and when an exception leaves
  // the method.
  struct TSceneStateEnd {
    TRenderer &Renderer;
    bool Active;
    const TShadowMapRenderer *ShadowMaps;
    ~TSceneStateEnd()
    {
      if (Active)
        Renderer.SetShadowMaps(ShadowMaps);
    }
  } SceneStateEnd{Renderer, SceneState, SavedShadowMaps};
  try {
    if (Blending)
      FBlending.BeforeRenderShape(Shape, Options);
    // A shadow map holds depths of the whole range.
    RenderShapeWireframeEffect(Renderer, Shape, SceneTransform, Renderer.DepthPass() ? drFull : DepthRange);
  } catch (...) {
    Renderer.SetDynamicTransform(SavedDynamic);
    if (Switch)
      Renderer.SetRenderOptions(Saved);
    throw;
  }
  Renderer.SetDynamicTransform(SavedDynamic);
  if (Switch)
    Renderer.SetRenderOptions(Saved);
}

void TShapesRenderer::Render(TShapesCollector &Collector, TRenderer &Renderer, const TRenderCamera &Camera,
                             const TRenderOnePassParams &PassParams)
{
  // Runs before the test for an empty list, so the events are called in a pass without shapes too.
  Collector.CallRenderEvents(PassParams);
  const bool Blending = PassParams.UsingBlending;
  // Only the opaque pass, which comes first, resets these; a blended pass would otherwise wipe out
  // what the opaque one reported.
  if (!Blending) {
    FOcclusionUsed = false;
    FBatchingUsed = false;
  }
  TCollectedShapeList &Shapes = Collector.Shapes();
  if (Shapes.Empty())
    return;
  // The lights of each shape, filtered for the pass; the renderer's own event afterwards.
  FHeadlightNode = Renderer.WorldHeadlightNode();
  struct TLightEventEnd {
    TRenderer &Renderer;
    TRenderer::TLightRenderEvent Saved;
    // The event installed below is bound to this object, so the saved one must return before the
    // renderer is used elsewhere.
    ~TLightEventEnd() { Renderer.SetLightRenderEvent(Saved); }
  } LightEventEnd{Renderer, Renderer.LightRenderEvent()};
  Renderer.SetLightRenderEvent(
      PassParams.DisableShadowVolumeCastingLights
          ? TRenderer::TLightRenderEvent::Method<&TShapesRenderer::ShadowAwareLightFilter>(this)
          : TRenderer::TLightRenderEvent::Method<&TShapesRenderer::LightFilter>(this));
  // Occlusion queries for the opaque shapes on the screen (a depth pass fills a map).
  const bool Occlusion = !Blending && OcclusionCulling && OcclusionCullingUsable() && !Renderer.DepthPass();
  bool Batching = BatchingUsable();
  Shapes.OnCustomShapeSort = OnCustomShapeSort;
  if (Blending)
    Shapes.SortBackToFront(Camera, BlendingSort);
  else
    Shapes.SortFrontToBack(Camera, OcclusionSort);
  if (Blending)
    FBlending.RenderBegin();
  // The blending state ends even when a shape fails.
  struct TBlendingEnd {
    TBlendingRenderer &Renderer;
    bool Active;
    ~TBlendingEnd()
    {
      if (Active)
        Renderer.RenderEnd();
    }
  } BlendingEnd{FBlending, Blending};

  if (Occlusion) {
    FOcclusionUsed = true;
    FOcclusion->BeginPass(RenderFrame, Camera.ProjectionMatrix, Camera.Matrix);
    // The occlusion renderer decides whether to call the drawing function for a shape. The list is
    // already sorted here, and with nearest-first order near shapes can hide later ones.
    for (TCollectedShape *Item : Shapes)
      FOcclusion->Render(*Item->Shape, Item->SceneTransform, true, [&] {
        DrawShape(Renderer, *Item->Shape, Item->RenderOptions, Item->SceneTransform, Item->DynamicTransform,
                  Item->DepthRange, false, Item);
      });
    FOcclusion->EndPass();
    if (TRenderStatistics *Statistics = Renderer.Statistics(); Statistics != nullptr && !Renderer.InShadow())
      Statistics->BoxesOcclusionQueried += FOcclusion->Statistics().BoxesDrawn;
    // This way ends here, without batching.
    return;
  }
  // Blended shapes keep their sorted order through the batching, which takes all of them:
  // shapes of a world's collection merge there only when all are alike in options, with
  // no fog or shadow maps of their own.
  if (Batching && Blending)
    for (TCollectedShape *Item : Shapes)
      if (Item->SceneStateGiven && (Item->Fog != nullptr || Item->ShadowMaps != nullptr ||
                                    Item->RenderOptions != Shapes[0].RenderOptions)) {
        // One such shape stops merging for the whole pass. A shape not offered to the batching is
        // drawn at once, ahead of merged ones that wait for Commit, which would break the
        // back-to-front order.
        Batching = false;
        break;
      }
  if (!Batching) {
    // The shapes lie scattered in memory: each one's memory is asked for a few draws ahead.
    const std::size_t Count = Shapes.Count();
    // The three distances build on each other: at I = 0 item 8 is requested, then the object of
    // shape 4, then what shape 2 refers to. By the time an object is requested, its item was
    // fetched four turns earlier. The bounds tests keep the last turns inside the list.
    for (std::size_t I = 0; I < Count; ++I) {
      if (I + 8 < Count) {
        const char *Next = reinterpret_cast<const char *>(&Shapes[I + 8]);
        __builtin_prefetch(Next);
        __builtin_prefetch(Next + 64);
      }
      if (I + 4 < Count)
        Shapes[I + 4].Shape->PrefetchObject();
      if (I + 2 < Count)
        Shapes[I + 2].Shape->PrefetchReferenced();
      TCollectedShape *Item = &Shapes[I];
      DrawShape(Renderer, *Item->Shape, Item->RenderOptions, Item->SceneTransform, Item->DynamicTransform,
                Item->DepthRange, Blending, Item);
    }
    return;
  }
  if (!Blending)
    FBatchingUsed = true;
  if (!FBatching)
    FBatching = std::make_unique<TBatchShapes>();
  // Blended shapes keep their sorted order: only neighbours merge.
  FBatching->PreserveShapeOrder = Blending;
  // Collected shapes are released on every way out, including an exception, so none carries over
  // into the next pass. It happens after the drawing loop at the end, which still needs them.
  struct TBatchingReset {
    TBatchShapes &Batching;
    ~TBatchingReset() { Batching.FreeCollected(); }
  } BatchingReset{*FBatching};
  // Merged shapes draw with one set of options, no fog and no shadow maps of their own:
  // of a world's collection (shapes of several scenes) only the shapes without fog and
  // shadow maps, with the options of the first one merged, are offered to the batching.
  const TZelmarRenderOptions *MergedOptions = Renderer.RenderOptions();
  bool MergedOptionsChosen = false, SceneState = false;
  for (TCollectedShape *Item : Shapes) {
    bool Offered = true;
    if (Item->SceneStateGiven) {
      SceneState = true;
      // Until something has been merged, any options are accepted; afterwards only the same
      // pointer. With options A, B, A and the first shape taken, B is drawn on its own and the
      // last A is offered again.
      Offered = Item->Fog == nullptr && Item->ShadowMaps == nullptr &&
                (!MergedOptionsChosen || Item->RenderOptions == MergedOptions);
    }
    if (Offered && FBatching->Collect(*Item->Shape, Item->SceneTransform)) {
      // The choice is made only after Collect has accepted a shape. If it refuses the first one,
      // the options of a later shape can still become the merged ones.
      if (Item->SceneStateGiven && !MergedOptionsChosen) {
        MergedOptions = Item->RenderOptions;
        MergedOptionsChosen = true;
      }
      continue;
    }
    // Whatever was not merged is drawn right away, before the merged shapes.
    DrawShape(Renderer, *Item->Shape, Item->RenderOptions, Item->SceneTransform, Item->DynamicTransform,
              Item->DepthRange, Blending, Item);
  }
  // Collected() is read only after Commit has finished the merging.
  FBatching->Commit();
  // Shapes drawn singly above may have left their scene's fog set, and merged shapes are drawn
  // without an item, so DrawShape would not change it.
  if (SceneState)
    Renderer.SetFog(nullptr);
  // Merged shapes are already in world space; they draw with the options in force.
  for (const TBatchedShape &Batched : FBatching->Collected())
    DrawShape(Renderer, *Batched.Shape, MergedOptions, Batched.Transform, false, drFull, Blending);
}

// Can only switch a light off: one that is already off stays off. Lights that are not global pass
// unchanged.
void TShapesRenderer::LightFilter(const TGLShape &Shape, const TLightInstance &Light, bool Global,
                                  bool &LightOn) const
{
  if (Global && !TRenderer::GlobalLightReaches(Shape, Light, FHeadlightNode))
    LightOn = false;
}

void TShapesRenderer::ShadowAwareLightFilter(const TGLShape &Shape, const TLightInstance &Light, bool Global,
                                             bool &LightOn) const
{
  // In the pass with shadow-casting lights disabled, such a light is off for each shape, whatever
  // its reach. Other lights go through the usual filter.
  if (Light.Node != nullptr && Light.Node->ShadowVolumes()) {
    LightOn = false;
    return;
  }
  LightFilter(Shape, Light, Global, LightOn);
}

// Wraps Render in RenderBegin and RenderEnd for callers that have not begun the renderer
// themselves.
void TShapesRenderer::RenderPass(TShapesCollector &Collector, TRenderer &Renderer,
                                 const TRenderCamera &Camera, const TRenderOnePassParams &PassParams,
                                 const std::vector<TRenderLight> &Lights)
{
  // The events run even when nothing else does; the renderer is begun only for shapes.
  if (Collector.Shapes().Empty()) {
    Collector.CallRenderEvents(PassParams);
    // The same reset as in Render, which is not reached here; otherwise an empty opaque pass would
    // report the state of an earlier one.
    if (!PassParams.UsingBlending) {
      FOcclusionUsed = false;
      FBatchingUsed = false;
    }
    return;
  }
  // Counts passes that really begin the renderer; empty ones have returned above.
  ++FPassesBegun;
  Renderer.RenderBegin(Camera, Lights);
  // RenderEnd runs even when a shape throws, and after the guards inside Render have restored the
  // light event and ended blending.
  struct TRenderEnd {
    TRenderer &Renderer;
    ~TRenderEnd() { Renderer.RenderEnd(); }
  } RenderEnd{Renderer};
  Render(Collector, Renderer, Camera, PassParams);
}

} // namespace zelmar
