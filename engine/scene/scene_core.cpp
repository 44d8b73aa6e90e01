/*
 * Turns an X3D node graph into a tree of shapes and keeps that tree, its caches and its animations
 * in step with the graph. Loading swaps the root node and runs ChangedAll, which walks the graph
 * to make tree items and again to collect the nodes that need time, keys, skinning or scripts.
 * Later field changes arrive through InternalChangedField, which refreshes caches, lists moved
 * transforms or asks for another rebuild. Within a changes batch such requests merge into one
 * rebuild at its end. A time step applies the requested animation, advances the nodes, then passes
 * moved transforms down.
 */
#include "engine/scene/scene_core.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/application_properties.h"
#include "engine/base/conversions.h"
#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/profiler.h"
#include "engine/base/timers.h"
#include "engine/files/uri.h"
#include "engine/scene/callable_delegate.h"
#include "engine/scene/shape_geometry.h"
#include "engine/scene/shape_octree.h"
#include "engine/transform/physics_collider.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_lexer.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_generated_textures.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_scripting.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

// Switches on the log lines about graph changes, here and in the octree code. It is tested on
// paths that run for thousands of fields in a step, so some tests are marked unlikely.
bool ChangesLogging = false;

// The instance budget -----------------------------------------------------------------------

namespace {

/* Counts the nodes and shapes a graph expands to, each USE counting its subtree again,
   in one pass over the distinct nodes (each node's counts are kept). Counts stop at
   the caps, so that nothing overflows. */
class TInstanceCounter {
public:
  struct TCounts {
    Int64 Nodes = 0;
    Int64 Shapes = 0;
  };

  TInstanceCounter(Int64 NodesCap, Int64 ShapesCap) : FNodesCap(NodesCap), FShapesCap(ShapesCap) {}

  // Recursive, with the result of each node kept in FCounts. Take a group that uses one group ten
  // times, which in turn uses one childless Shape ten times: the inner group counts 1 + 10 = 11
  // nodes and 10 shapes, the outer 1 + 10 * 11 = 111 nodes and 100 shapes, after visiting three
  // distinct nodes.
  TCounts Count(TX3DNode *Node)
  {
    const auto Found = FCounts.find(Node);
    if (Found != FCounts.end())
      return Found->second; // a node inside itself counts nothing the second time
    // The zero entry must be there before the children are walked: a graph that contains itself
    // finds it and stops, where it would otherwise recurse without end.
    FCounts.emplace(Node, TCounts{});
    TCounts Sum{1, dynamic_cast<TAbstractShapeNode *>(Node) != nullptr ? 1 : 0};
    FChildren.clear();
    Node->EnumerateDirectChildren(TEnumerateChildrenFunction::Method<&TInstanceCounter::Collect>(this));
    // A copy, because FChildren is one buffer shared by all levels and the recursive Count below
    // clears it.
    const std::vector<TX3DNode *> Children(FChildren);
    for (TX3DNode *Child : Children) {
      if (Child == nullptr)
        continue;
      const TCounts C = Count(Child);
      // Capping after each addition keeps the sum small however often a subtree is used. A child
      // at the cap brings its parent to the cap too, so going past a budget is seen at the root
      // even though the loop stops early.
      Sum.Nodes = std::min(Sum.Nodes + C.Nodes, FNodesCap);
      Sum.Shapes = std::min(Sum.Shapes + C.Shapes, FShapesCap);
      if (Sum.Nodes >= FNodesCap || Sum.Shapes >= FShapesCap)
        break; // past a budget: the rest does not matter
    }
    // Stored by key, not through an iterator kept from above: the recursive calls insert entries,
    // and a rehash would invalidate it.
    FCounts[Node] = Sum;
    return Sum;
  }

private:
  void *Collect(TX3DNode *, TX3DNode *Child)
  {
    FChildren.push_back(Child);
    return nullptr;
  }

  Int64 FNodesCap;
  Int64 FShapesCap;
  std::unordered_map<TX3DNode *, TCounts> FCounts;
  std::vector<TX3DNode *> FChildren;
};

} // namespace

// Runs in ChangedAll before any shape is made, so a small file whose USEs multiply into a huge
// tree fails with a clear error and not by using up memory.
void TZelmarSceneCore::CheckInstanceBudget() const
{
  if (FRootNode == nullptr)
    return;
  const Int64 MaxNodes = Limits().X3DMaxNodeInstances;
  const Int64 MaxShapes = Limits().X3DMaxShapeInstances;
  // One more than the budget, so that a capped count still shows as too many. With a budget of
  // 1000 the counter stops at 1001, which is refused, while exactly 1000 passes.
  TInstanceCounter Counter(MaxNodes + 1, MaxShapes + 1);
  const TInstanceCounter::TCounts Counts = Counter.Count(FRootNode);
  std::string Where = FUrl.empty() ? Name() : UriDisplay(FUrl);
  Where = Where.empty() ? std::string("Scene") : "Scene \"" + Where + "\"";
  if (Counts.Shapes > MaxShapes)
    throw EX3DError(FormatWithDot("%s expands to more than %d shapes, USE counting its "
                                  "node again (Limits().X3DMaxShapeInstances)",
                                  {Where, MaxShapes}));
  if (Counts.Nodes > MaxNodes)
    throw EX3DError(FormatWithDot("%s expands to more than %d nodes, USE counting its "
                                  "node again (Limits().X3DMaxNodeInstances)",
                                  {Where, MaxNodes}));
}

// The rebuild's traversal --------------------------------------------------------------------

/* One pass of the rebuild: items made go into Group; Active is false inside a Switch
   child that is not chosen. */
class TZelmarSceneCore::TChangedAllTraverser {
public:
  TChangedAllTraverser(TZelmarSceneCore *Scene, TShapeTreeGroup *Group, bool Active)
      : FScene(Scene), FGroup(Group), FActive(Active)
  {
  }

  // The delegate holds a pointer to this object, so a traverser must live until its walk returns.
  // The local Sub objects below do.
  TTraversingFunc Func() { return TTraversingFunc::Method<&TChangedAllTraverser::Visit>(this); }

  // The first branch that fits handles the node. Branches that walk the children themselves, each
  // into a group of its own, clear TraverseIntoChildren; otherwise the outer walk would add the
  // same items to FGroup a second time. The null result lets the walk go on.
  void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &StateStack, TTraversingInfo *ParentInfo,
              bool &TraverseIntoChildren)
  {
    if (auto *ShapeNode = dynamic_cast<TAbstractShapeNode *>(Node)) {
      // The shape is made here, from the Shape node, with the Shape and its Appearance
      // in the state; the traversal does not go on into the geometry.
      if (TAbstractGeometryNode *Geometry = GeometryNodeOf(ShapeNode->FdGeometry->Value())) {
        // The shape owns a copy of the state, since the top of the stack changes as the walk
        // continues. A Shape without geometry makes no item.
        auto State = std::make_unique<TX3DGraphTraverseState>(StateStack.Top());
        State->ShapeNode = ShapeNode;
        State->Appearance = ShapeNode->Appearance();
        // Links the Shape node above the geometry to the chain of parents. It lives on the stack,
        // so it can be used only during the CreateShape call.
        TTraversingInfo Info{Node, ParentInfo};
        FGroup->AddChild(FScene->CreateShape(Geometry, std::move(State), &Info));
      }
      TraverseIntoChildren = false;
    } else if (TAbstractGeometryNode *Geometry = GeometryNodeOf(Node)) {
      // Geometry outside a Shape: only VRML 1.0 geometry makes a shape.
      if (X3DNodeClassIsForVersion(Node->ClassType(), TX3DVersion{1, 0}) &&
          !X3DNodeClassIsForVersion(Node->ClassType(), TX3DVersion{3, 0})) {
        auto State = std::make_unique<TX3DGraphTraverseState>(StateStack.Top());
        // No Shape node stands in between here, so the geometry gets the parent chain as it is,
        // and a state without ShapeNode set.
        FGroup->AddChild(FScene->CreateShape(Geometry, std::move(State), ParentInfo));
      }
    } else if (auto *Switch = dynamic_cast<TSwitchNode *>(Node)) {
      // All children are walked, not just the chosen one. A new choice can then be shown by
      // refreshing caches (chSwitch2), with no rebuild.
      auto *Item = new TShapeTreeSwitch(FScene, Switch);
      Item->BoundedNode = Node;
      FGroup->AddChild(Item);
      TTraversingInfo Info{Node, ParentInfo};
      for (Integer I = 0; I < Switch->FdChildren->Count(); ++I) {
        auto *ChildGroup = new TShapeTreeGroup(FScene);
        Item->AddChild(ChildGroup);
        TX3DNode *Child = Switch->FdChildren->Items(I);
        if (Child == nullptr)
          continue;
        // Active passes down: a child counts as active only if it is chosen and the Switch itself
        // is in an active place. With WhichChoice 1, child 1 keeps FActive and the others get
        // false, so their global lights and bindable nodes are not used.
        TChangedAllTraverser Sub(FScene, ChildGroup, FActive && Switch->WhichChoice() == I);
        Child->TraverseWithStateStack(StateStack, TX3DNode::StaticClass(), Sub.Func(), &Info);
      }
      TraverseIntoChildren = false;
    } else if (auto *LOD = dynamic_cast<TLODNode *>(Node)) {
      auto *Item = new TShapeTreeLOD(FScene, LOD, StateStack.Top().Transformation);
      Item->BoundedNode = Node;
      FGroup->AddChild(Item);
      // The tree owns the item; this list is a plain pointer to it and must be cleared whenever
      // the tree is replaced.
      FScene->FShapeLODs.push_back(Item);
      TTraversingInfo Info{Node, ParentInfo};
      for (Integer I = 0; I < LOD->FdChildren->Count(); ++I) {
        auto *ChildGroup = new TShapeTreeGroup(FScene);
        Item->AddChild(ChildGroup);
        TX3DNode *Child = LOD->FdChildren->Items(I);
        if (Child == nullptr)
          continue;
        // For lights and bindable nodes, only the first level counts as active. The shapes of all
        // levels are made.
        TChangedAllTraverser Sub(FScene, ChildGroup, FActive && I == 0);
        Child->TraverseWithStateStack(StateStack, TX3DNode::StaticClass(), Sub.Func(), &Info);
      }
      TraverseIntoChildren = false;
    } else if (auto *Proximity = dynamic_cast<TProximitySensorNode *>(Node)) {
      auto *Item = new TProximitySensorInstance(FScene, Proximity, StateStack.Top().Transformation);
      FGroup->AddChild(Item);
      FScene->FProximitySensors.push_back(Item);
    } else if (auto *Visibility = dynamic_cast<TVisibilitySensorNode *>(Node)) {
      auto *Item = new TVisibilitySensorInstance(FScene, Visibility, StateStack.Top().Transformation);
      FGroup->AddChild(Item);
      FScene->AddVisibilitySensorInstance(Item);
    } else if (Node->TransformFunctionality() != nullptr) {
      // The search keeps a Billboard used in several places in the list once, while each use gets
      // its own tree item below.
      if (auto *Billboard = dynamic_cast<TBillboardNode *>(Node))
        if (std::find(FScene->FBillboardNodes.begin(), FScene->FBillboardNodes.end(), Billboard) ==
            FScene->FBillboardNodes.end())
          FScene->FBillboardNodes.push_back(Billboard);
      // The item is given the state from above the node, which is the entry below the top of the
      // stack. The root node, or a stack with a single entry, has no such entry to use, and the
      // top is taken.
      const TX3DGraphTraverseState &Above =
          dynamic_cast<TX3DRootNode *>(Node) != nullptr || StateStack.Count() < 2 ? StateStack.Top()
                                                                                  : StateStack.PreviousTop();
      auto *Item = new TShapeTreeTransform(FScene, Node, Above);
      Item->BoundedNode = Node->BoundedFunctionality() != nullptr ? Node : nullptr;
      FGroup->AddChild(Item);
      TChangedAllTraverser Sub(FScene, Item, FActive);
      Node->TraverseChildrenWithStateStack(StateStack, TX3DNode::StaticClass(), Sub.Func(), ParentInfo);
      TraverseIntoChildren = false;
    } else if (auto *Light = dynamic_cast<TAbstractLightNode *>(Node)) {
      const TTransformation &Transformation = StateStack.Top().Transformation;
      // Global lights are gathered here and added to the shapes after the walk, because shapes met
      // before the light must receive it too.
      if (FActive && Light->Scope() == lsGlobal) {
        TLightInstance Instance;
        Light->CreateLightInstance(Instance, Transformation);
        FScene->FGlobalLights.push_back(Instance);
      }
      // Made even for an inactive or local light: UpdateLightInstances looks for this item to
      // learn where the light is placed.
      FGroup->AddChild(new TLightShapeTreeInstance(FScene, Light, Transformation));
    } else if (auto *Bindable = dynamic_cast<TAbstractBindableNode *>(Node)) {
      // Bindable nodes from inlined files, or under a choice that is not active, are neither bound
      // nor listed.
      if (StateStack.Top().InsideInline == 0 && FActive)
        VisitBindable(Bindable);
    } else if (Node->BoundedFunctionality() != nullptr) {
      // A bounded node that is hidden now gets a group of its own. When it is visible or lacks the
      // field, no item is made and the walk continues, so its children join FGroup directly.
      auto *Visible = dynamic_cast<TSFBool *>(Node->FieldByName("visible", false));
      if (Visible != nullptr && !Visible->Value()) {
        auto *Item = new TShapeTreeGroup(FScene);
        Item->BoundedNode = Node;
        FGroup->AddChild(Item);
        TChangedAllTraverser Sub(FScene, Item, FActive);
        Node->TraverseChildrenWithStateStack(StateStack, TX3DNode::StaticClass(), Sub.Func(), ParentInfo);
        TraverseIntoChildren = false;
      }
    }
    return nullptr;
  }

private:
  // Offers the node to its stack and, except for NavigationInfo, makes a tree item for it. The
  // batch that ChangedAll opens on the stacks is still running here.
  void VisitBindable(TAbstractBindableNode *Node)
  {
    if (auto *Background = dynamic_cast<TAbstractBackgroundNode *>(Node)) {
      FScene->FBackgroundStack->PushIfEmpty(Background, true);
      FGroup->AddChild(new TBindableInstance(FScene, Node));
    } else if (Node->X3DType() == "Fog") {
      FScene->FFogStack->PushIfEmpty(Node, true);
      FGroup->AddChild(new TBindableInstance(FScene, Node));
    } else if (auto *NavigationInfo = dynamic_cast<TNavigationInfoNode *>(Node)) {
      FScene->FNavigationInfoStack->PushIfEmpty(NavigationInfo, true);
    } else if (auto *Viewpoint = dynamic_cast<TAbstractViewpointNode *>(Node)) {
      // The index counts only viewpoints that match the name, or all of them when the name is
      // empty. With the name "Cam" and index 1, the second viewpoint called "Cam" is offered to
      // the stack; viewpoints of other names do not advance the counter.
      if (FScene->FInitialViewpointName.empty() || FScene->FInitialViewpointName == Node->X3DName()) {
        if (FScene->FInitialViewpointIndex == FScene->FViewpointsSeen)
          FScene->FViewpointStack->PushIfEmpty(Viewpoint, true);
        ++FScene->FViewpointsSeen;
      }
      // Every viewpoint that reaches this point is listed, whatever the initial name and index
      // say.
      FScene->FViewpointsArray.push_back(Viewpoint);
      FGroup->AddChild(new TViewpointInstance(FScene, Node));
    }
  }

  TZelmarSceneCore *FScene;
  TShapeTreeGroup *FGroup;
  bool FActive;
};

namespace {

// Used by RestartTime for each node of the graph, so that routes accept events stamped earlier
// than the last ones they passed on.
void ResetRouteEventTimes(TX3DNode *Node)
{
  for (Integer I = 0; I < Node->RoutesCount(); ++I)
    Node->Routes(I)->ResetLastEventTime();
}

} // namespace

// Creation and loading -----------------------------------------------------------------------

TZelmarSceneCore::TZelmarSceneCore(TComponent *AOwner)
    : TZelmarTransform(AOwner), FShapes(std::make_unique<TShapeTreeGroup>(this)),
      FBackgroundStack(std::make_unique<TBackgroundStack>(this)),
      FFogStack(std::make_unique<TFogStack>(this)),
      FNavigationInfoStack(std::make_unique<TNavigationInfoStack>(this)),
      FViewpointStack(std::make_unique<TViewpointStack>(this))
{
  FUrlWatch.Init(TSimpleNotifyEvent::Method<&TZelmarSceneCore::UrlChanged>(this));
  // SetPreciseCollisions ignores an unchanged value, so the starting set of octrees is chosen
  // here.
  UpdateSpatialFromPreciseCollisions();
}

TZelmarSceneCore::~TZelmarSceneCore()
{
  // Before the owned children go: their free notifications would reach the entries.
  FExposedTransforms.Clear();
  // Nothing here may throw: a destructor that runs while a load that ran out of memory
  // unwinds would end the process. The shapes and octrees go first (they hold most of
  // the memory a scene made) and nothing is made anew.
  FProcessEvents = false;
  FUrlWatch.Unwatch(FUrl);
  FreeShapeOctrees();
  FShapes.reset();
  try {
    ReleaseRootNode(true);
  } catch (...) {
    // Only the walk that unlinks the nodes allocates (a small stack): without it the
    // graph is still freed; a node another graph holds keeps the link to this scene.
    if (FRootNode != nullptr && FOwnsRootNode)
      FRootNode->FreeIfUnused();
    FRootNode = nullptr;
  }
}

// Setters can run while a design is still being read. SetUrl then keeps a non-empty value for
// later and UpdateAutoAnimation does nothing, so that Loaded can act once all the properties are
// known.
void TZelmarSceneCore::PublishProperties(TPropertyBuilder<TZelmarSceneCore> &P)
{
  using T = TZelmarSceneCore;
  P.Property("DefaultAnimationTransition", &T::DefaultAnimationTransition, &T::SetDefaultAnimationTransition)
      .Default(0.0f);
  P.Property("TimePlaying", &T::TimePlaying, &T::SetTimePlaying).Default(true);
  P.Property("TimePlayingSpeed", &T::TimePlayingSpeed, &T::SetTimePlayingSpeed).Default(1.0f);
  P.Property("ProcessEvents", &T::ProcessEvents, &T::SetProcessEvents).Default(false);
  P.Property("Url", &T::Url, &T::SetUrl);
  P.Property("InitialViewpointIndex", &T::InitialViewpointIndex, &T::SetInitialViewpointIndex).Default(0u);
  P.Property("InitialViewpointName", &T::InitialViewpointName, &T::SetInitialViewpointName);
  P.Property("AutoAnimation", &T::AutoAnimation, &T::SetAutoAnimation);
  P.Property("AutoAnimationLoop", &T::AutoAnimationLoop, &T::SetAutoAnimationLoop).Default(true);
  P.Property("PreciseCollisions", &T::PreciseCollisions, &T::SetPreciseCollisions).Default(false);
  P.Property("ShadowMaps", &T::ShadowMaps, &T::SetShadowMaps).Default(true);
  P.Property("ShadowMapsDefaultSize", &T::ShadowMapsDefaultSize, &T::SetShadowMapsDefaultSize).Default(256u);
  P.Property("ExposeTransforms", &T::ExposeTransforms, &T::SetExposeTransforms);
  P.Property("ExposeTransformsPrefix", &T::ExposeTransformsPrefix, &T::SetExposeTransformsPrefix);
  P.Property("AnimateOnlyWhenVisible", &T::AnimateOnlyWhenVisible, &T::SetAnimateOnlyWhenVisible)
      .Default(false);
  P.Property("AnimateSkipTicks", &T::AnimateSkipTicks, &T::SetAnimateSkipTicks).Default(0u);
  P.Property("Cache", &T::Cache, &T::SetCache).Default(false);
}

// Shows a graph made by the caller. No cache origin is kept, and FUrl stays as it was. With
// OwnsRootNode false the graph is not freed when the scene lets it go.
void TZelmarSceneCore::Load(TX3DRootNode *RootNode, bool OwnsRootNode, TSceneLoadOptions Options)
{
  LoadCore(RootNode, nullptr, OwnsRootNode, Options);
}

void TZelmarSceneCore::LoadUrl(const std::string &Url, TSceneLoadOptions Options)
{
  TZelmarProfiler &Prof = Profiler();
  const TZelmarProfilerTime ProfileStart =
      Prof.Start("Loading \"" + UriDisplay(Url) + "\" (TZelmarSceneCore)");
  try {
    LoadUrlCore(Url, Options);
  } catch (...) {
    // The profiler entry is closed on failure as well, so that each Start has its Stop.
    Prof.Stop(ProfileStart);
    throw;
  }
  Prof.Stop(ProfileStart);
}

// Gets a graph in one of three ways: a copy of a cached original that the scene holds on to (Cache
// on), a copy from the shared cache if the URL is already there, or a fresh load. An empty URL
// gives a null root and so an empty scene.
void TZelmarSceneCore::LoadUrlCore(const std::string &Url, TSceneLoadOptions Options)
{
  // Load first: a failure leaves the shown graph as it was.
  TX3DRootNode *NewRoot = nullptr;
  TX3DRootNode *CacheOrigin = nullptr;
  if (!Url.empty()) {
    try {
      TX3DNodesCache *Cache = SharedX3DCache();
      if (FCache && Cache != nullptr) {
        // The scene keeps this original until ReleaseRootNode hands it back with FreeNode, and
        // shows a deep copy, because showing a graph changes its nodes (SetScene and events write
        // into them).
        CacheOrigin = Cache->LoadNode(Url);
        try {
          TX3DNode *Copy = CacheOrigin->DeepCopy();
          NewRoot = dynamic_cast<TX3DRootNode *>(Copy);
          if (NewRoot == nullptr) {
            // The copy is not owned by anything yet, so it is freed before the throw; the handler
            // below then gives the original back to the cache.
            Copy->FreeIfUnused();
            throw EInvalidCast("Invalid type cast");
          }
        } catch (...) {
          Cache->FreeNode(CacheOrigin);
          CacheOrigin = nullptr;
          throw;
        }
      } else if (Cache != nullptr && Cache->IsCached(Url)) {
        NewRoot = Cache->CachedCopy(Url);
      } else {
        NewRoot = LoadNode(Url);
      }
    } catch (const std::bad_alloc &) {
      // Passed on even inside the editor: running out of memory says nothing about the model, so
      // it must not end as an empty scene with a warning.
      throw;
    } catch (const std::exception &E) {
      // An editor goes on with an empty scene, so that a broken model can be fixed there.
      if (!InsideEditor())
        throw;
      WriteWarning("TZelmarSceneCore", FormatWithDot("Failed to load scene \"%s\": %s",
                                                     {UriDisplay(Url), ExceptionDescription(E)}));
      NewRoot = nullptr;
      CacheOrigin = nullptr;
    }
  }
  // Done after the load, so that an exception leaves both FUrl and the watched file as they were.
  // SetUrl with the same value can then try again.
  FUrlWatch.ChangeUrl(FUrl, Url);
  LoadCore(NewRoot, CacheOrigin, true, Options);
  // An automatically sized collider fits the new model.
  if (auto *Collider = FindBehavior<TZelmarCollider>())
    Collider->TransformChanged(this);
}

void TZelmarSceneCore::UrlChanged()
{
  ReloadUrl();
}

// Writes the graph as it is now, with its runtime changes. The scene takes on the new URL only
// when SaveNode has succeeded.
void TZelmarSceneCore::Save(const std::string &Url)
{
  if (FRootNode == nullptr)
    throw Exception(FormatWithDot("Cannot save scene \"%s\" to \"%s\": it has no root node (nothing loaded)",
                                  {Name(), UriDisplay(Url)}));
  TZelmarSceneSaveOptions Options;
  Options.Generator = GetApplicationName();
  SaveNode(*FRootNode, Url, &Options);
  FUrlWatch.ChangeUrl(FUrl, Url);
}

void TZelmarSceneCore::SetUrl(const std::string &Value)
{
  if (Value == FUrl)
    return;
  // While a design is read the URL is only remembered, and of several non-empty values the last
  // one counts. An empty value goes on to LoadUrl at once, if it differs from FUrl.
  if (ComponentState().Contains(csLoading) && !Value.empty()) {
    FPendingUrl = Value;
    return;
  }
  LoadUrl(Value);
}

void TZelmarSceneCore::Loaded()
{
  TZelmarTransform::Loaded();
  if (!FPendingUrl.empty()) {
    // Copied and cleared before SetUrl, so that the pending value is used once.
    const std::string Url = FPendingUrl;
    FPendingUrl.clear();
    SetUrl(Url);
  }
  if (!FAutoAnimationLoop)
    WriteWarningUncategorizedFormat(
        "AutoAnimationLoop is deprecated, but you set it to false on \"%s\". In future engine versions, "
        "AutoAnimationLoop may behave as always = true, and AutoAnimation will be renamed to just Animation "
        "and "
        "changing it will always cause a looping animation. Use PlayAnimation('my_anim',false) from code to "
        "play animation without looping.",
        {Name()});
  // False, as nothing was changed by the user: an empty AutoAnimation then leaves any playing
  // animation alone.
  UpdateAutoAnimation(false);
  UpdateExposedTransforms();
}

void TZelmarSceneCore::SetRootNode(TX3DRootNode *Value)
{
  if (Value == FRootNode)
    return;
  // Must come before ReleaseRootNode, which empties FScriptNodes: afterwards there would be no
  // list of scripts to shut down. ChangedAll starts the new graph's scripts.
  if (FProcessEvents)
    SetScriptsInitialized(false);
  ReleaseRootNode();
  FRootNode = Value;
  FShadowMapsProcessingPending = true;
  ScheduleChangedAll();
}

// Swaps the whole graph: scripts stop, the old root goes, the new one is built and the clock
// restarts. Only then do the new scripts start.
void TZelmarSceneCore::LoadCore(TX3DRootNode *NewRoot, TX3DRootNode *NewCacheOrigin, bool NewOwnsRootNode,
                                TSceneLoadOptions Options)
{
  if (FProcessEvents)
    SetScriptsInitialized(false);
  const bool OldProcessEvents = FProcessEvents;
  // Switched off for the swap. ChangedAll would otherwise start scripts before the clock is set,
  // and RestartTimeAfterLoad would advance time-dependent nodes at once.
  FProcessEvents = false;
  try {
    ReleaseRootNode();
  } catch (...) {
    // Out of memory: the new graph given to own is freed, not lost.
    if (NewOwnsRootNode && NewRoot != nullptr)
      NewRoot->FreeIfUnused();
    FProcessEvents = OldProcessEvents;
    throw;
  }
  FRootNode = NewRoot;
  FRootNodeCacheOrigin = NewCacheOrigin;
  FOwnsRootNode = NewOwnsRootNode;
  FShadowMapsProcessingPending = true;
  // Stays set through the rebuild; ChangedAll clears it near its end.
  FInstantTransitions = true;
  ChangedAll(false);
  // With slDisableResetTime the scene's clock runs on from the value it had with the previous
  // graph.
  if (!Options.Contains(TSceneLoadOption::slDisableResetTime))
    RestartTimeAfterLoad();
  FProcessEvents = OldProcessEvents;
  if (FProcessEvents)
    SetScriptsInitialized(true);
  UpdateAutoAnimation(false);
}

// The order matters: first every list that points into the graph is emptied, then the cached
// original is returned, then the nodes are unlinked and, if owned, freed. FRootNode becomes null
// in any case, also when the caller keeps the graph.
void TZelmarSceneCore::ReleaseRootNode(bool Destroying)
{
  BeforeNodesFree(false, Destroying);
  if (FRootNodeCacheOrigin != nullptr) {
    // The shared cache may be gone already; the pointer is then simply dropped.
    if (TX3DNodesCache *Cache = SharedX3DCache())
      Cache->FreeNode(FRootNodeCacheOrigin);
    FRootNodeCacheOrigin = nullptr;
  }
  if (FRootNode != nullptr) {
    // Also before freeing: nodes that another graph still holds must not keep a link to
    // this scene. Nodes that belong to another scene keep their link.
    EnumerateDistinctNodes(FRootNode, TX3DNodeProc::Method<&TZelmarSceneCore::DetachNodeFromThisScene>(this));
    if (FOwnsRootNode)
      FRootNode->FreeIfUnused();
    FRootNode = nullptr;
  }
}

// Rebuild ------------------------------------------------------------------------------------

void TZelmarSceneCore::IncrementStateHash()
{
  if (FStateHash == std::numeric_limits<QWord>::max()) {
    WriteWarningUncategorizedFormat(
        "Scene %s state hash reached the highest number of 64-bit value. Resetting", {Name()});
    // Restarts at 1, so the hash is not 0 after any call.
    FStateHash = 1;
  } else {
    ++FStateHash;
  }
}

TShape *TZelmarSceneCore::CreateShape(TAbstractGeometryNode *Geometry,
                                      std::unique_ptr<TX3DGraphTraverseState> State,
                                      const TTraversingInfo *ParentInfo)
{
  return new TShape(this, Geometry, std::move(State), ParentInfo);
}

// Drops all animation state without calling the stop notification of the playing animation. A
// request not yet applied is lost as well.
void TZelmarSceneCore::ForgetAnimations()
{
  FFirstPosePending = false;
  // Done while FPlayingAnimation is still known; otherwise a node that outlives this graph would
  // keep calling the scene.
  if (FPlayingAnimation != nullptr)
    FPlayingAnimation->EventIsActive->RemoveNotification(
        TX3DEventReceive::Method<&TZelmarSceneCore::AnimationActiveChanged>(this));
  FCurrentAnimation = nullptr;
  FPlayingAnimation = nullptr;
  FPlayingStopNotification = nullptr;
  FPlayingTransitionDuration = 0;
  FRequestedAnimation = nullptr;
  FAnimationRequestPending = false;
  FPreviousAnimation = nullptr;
  FTransitionPartialSend.reset();
  FBlendedFields.clear();
  FBlending = false;
  // The fields belong to nodes that may go; the rebuild finds them again.
  FAnimationAffectedFields.clear();
}

// Empties everything that holds pointers to nodes or shapes. With InternalChangedAll the shape
// tree and the lists made from it are kept, as ChangedAll replaces those itself a little later.
void TZelmarSceneCore::BeforeNodesFree(bool InternalChangedAll, bool Destroying)
{
  FTimeDependentList.clear();
  FTransformationDirty.clear();
  // Tree items remember the stamp under which they were listed. After the lists are emptied a new
  // stamp lets the same items be listed again.
  ++FTransformationDirtyStamp;
  FExposedTransforms.Clear(); // the nodes may go; the rebuild makes the entries again
  FKeyDeviceSensorNodes.clear();
  FSkinNodes.clear();
  FScriptNodes.clear();
  ForgetAnimations();
  ClearPointerState();
  FreeShapeOctrees();
  FGeneratedTextures.clear(); // the nodes may go
  FGeneratedTexturesHash = 0;
  if (!InternalChangedAll) {
    // When Destroying, FShapes is null from here on, so nothing that walks the shapes may run
    // after it.
    if (Destroying)
      FShapes.reset(); // allocates nothing
    else
      FShapes = std::make_unique<TShapeTreeGroup>(this);
    FViewpointsArray.clear();
    FProximitySensors.clear();
    FVisibilitySensors.clear();
    FBillboardNodes.clear();
    FShapeLODs.clear();
    FAnimations.clear();
    FValidities = {};
    IncrementStateHash();
  }
}

// Builds the shape tree and all lists anew from FRootNode. A null root gives an empty tree.
// Pointers to shapes, octrees and animations from before the call are invalid after it.
void TZelmarSceneCore::ChangedAll(bool OnlyAdditions)
{
  (void)OnlyAdditions; // the rebuild is full in every case
  // Cleared first, so that a request made during the rebuild is kept as a new one and not wiped at
  // the end.
  FChangedAllPending = false;
  if (ChangesLogging)
    WriteLog("X3D changes", Format("ChangedAll (OnlyAdditions: %s)", {OnlyAdditions ? "True" : "False"}));
  ++FChangedAllCount;
  BeforeNodesFree(true);
  // May throw, so it stands before the stacks open their batch and before the old tree is
  // replaced: there is nothing to close yet.
  CheckInstanceBudget();
  TX3DBindableStack *Stacks[] = {FBackgroundStack.get(), FFogStack.get(), FNavigationInfoStack.get(),
                                 FViewpointStack.get()};
  // Binding changes made by the walk are held back until the tree is complete. Both the normal
  // path and the handler below must close the batch of each stack.
  for (TX3DBindableStack *Stack : Stacks)
    Stack->BeginChangesBatch();
  try {
    // Comes before the walk: a stack emptied here can then be filled by the first suitable node
    // that the walk offers to it.
    for (TX3DBindableStack *Stack : Stacks)
      Stack->CheckForDeletedNodes(FRootNode, true);
    FValidities = {};
    FProximitySensors.clear();
    FVisibilitySensors.clear();
    FBillboardNodes.clear();
    FShapeLODs.clear();
    FShapes = std::make_unique<TShapeTreeGroup>(this);
    FViewpointsArray.clear();
    FAnimations.clear();
    FGlobalLights.clear();
    FAnimationAffectedFields.clear();
    FAnimationFieldsDetection = false;
    IncrementStateHash();
    DoGeometryChanged({TGeometryChange::gcAll}, nullptr);
    if (FRootNode != nullptr) {
      // Counted anew in each rebuild, since VisitBindable compares it with FInitialViewpointIndex.
      FViewpointsSeen = 0;
      TChangedAllTraverser Traverser(this, FShapes.get(), true);
      FRootNode->Traverse(TX3DNode::StaticClass(), Traverser.Func());
      FForeignNodesSeen = 0;
      FFirstForeignNode = nullptr;
      // A second walk, over all nodes and not just those with a place in the shape tree: it links
      // each node to this scene and fills the lists that BeforeNodesFree emptied.
      FRootNode->EnumerateNodes(TX3DNodeProc::Method<&TZelmarSceneCore::ChangedAllEnumerate>(this), false);
      // The walk meets a node once per USE; a time-dependent node advances once a step.
      std::unordered_set<TTimeDependentFunctionality *> TimeDependentSeen;
      FTimeDependentList.erase(
          std::remove_if(FTimeDependentList.begin(), FTimeDependentList.end(),
                         [&](TTimeDependentFunctionality *F) { return !TimeDependentSeen.insert(F).second; }),
          FTimeDependentList.end());
      if (FForeignNodesSeen != 0)
        WriteWarningUncategorizedFormat(
            "X3D node %s (and %d more nodes) of scene \"%s\" already belongs to another scene; "
            "it keeps that scene, and its routes and events go there. Use a copy of the node "
            "(DeepCopy) to show it in two scenes",
            {FFirstForeignNode->DescriptiveName(), FForeignNodesSeen - 1, Name()});
      // The flag was set during the second walk, by a TimeSensor that asks for detection, so this
      // must follow it.
      if (FAnimationFieldsDetection)
        DetectAffectedFields();
      // Global lights shine on every shape.
      for (const TLightInstance &Light : FGlobalLights)
        for (TShape *Shape : FShapes->TraverseList(false, false, false)) {
          Shape->OriginalState().AddLight(Light);
          if (TX3DGraphTraverseState *Proxy = Shape->ResolvedProxyState())
            Proxy->AddLight(Light);
        }
    }
    UpdateShapesSpatial();
    FGeneratedTexturesHash = 0; // the rebuild makes the list at once, from every shape
    GeneratedTextures();
    // A second time, now that the tree is complete: boxes or octrees cached during the walk are
    // dropped, and listeners of OnGeometryChanged can see the finished shapes.
    DoGeometryChanged({TGeometryChange::gcAll}, nullptr);
    VisibleChangeHere({vcVisibleGeometry, vcVisibleNonGeometry});
    if (OnChangedAll)
      OnChangedAll(this);
    // FAnimations was cleared above and is filled after OnChangedAll, so a handler of that event
    // sees an empty AnimationsList.
    BuildAnimationsList();
  } catch (...) {
    for (TX3DBindableStack *Stack : Stacks)
      Stack->EndChangesBatch();
    throw;
  }
  for (TX3DBindableStack *Stack : Stacks)
    Stack->EndChangesBatch();
  // Runs with the stacks closed again; the pending flag for shadow maps is set by loading,
  // SetRootNode and chShadowMaps.
  ProcessShadowMaps();
  FInstantTransitions = false;
  UpdateHeadlightFromNavigationInfo();
  // New camera-dependent items learn the last camera view at once.
  if (FCameraViewKnown)
    CameraChangedFromView(FCameraView);
  // Script nodes new in the graph start at once.
  if (FProcessEvents)
    SetScriptsInitialized(true);
  if (!ComponentState().Contains(csLoading))
    UpdateExposedTransforms();
}

// Called with each field that changed, together with the kind of reaction it needs. Only the node
// and that kind matter for the reaction; the field itself is used for the log and to find the
// node.
void TZelmarSceneCore::InternalChangedField(TX3DField &Field, TX3DChange Change)
{
  if (ChangesLogging) [[unlikely]]
    LogChangedField(Field, Change);
  // Logged but otherwise ignored, before a batch is opened, as this runs for very many fields.
  if (Change == chNone)
    return;
  // Only a node answers a scene (TX3DFileItem::Scene): such a parent needs no dynamic_cast,
  // which costs much when thousands of fields change in one animation step.
  TX3DFileItem *Parent = Field.ParentNode();
  auto *Node = Parent != nullptr && Parent->Scene() != nullptr ? static_cast<TX3DNode *>(Parent)
                                                               : dynamic_cast<TX3DNode *>(Parent);
  // Inside a batch: every rebuild the reaction asks for runs once, after it.
  BeginChangesBatch();
  try {
    InternalChangedFieldCore(Node, Change);
  } catch (...) {
    EndChangesBatch();
    throw;
  }
  EndChangesBatch();
}

void TZelmarSceneCore::LogChangedField(TX3DField &Field, TX3DChange Change)
{
  std::string Line = std::string("InternalChangedField: ") + ChangeDescription(Change);
  if (const auto *Node = dynamic_cast<const TX3DNode *>(Field.ParentNode()))
    Line += Format(", node: %s (%s %s) at %s",
                   {Node->X3DName(), Node->X3DType(), std::string(Node->ClassName()), PointerToStr(Node)});
  Line += Format(", field %s (%s)", {Field.Name(), Field.X3DType()});
  WriteLog("X3D change", Line);
}

void TZelmarSceneCore::InternalChangedFieldCore(TX3DNode *Node, TX3DChange Change)
{
  switch (Change) {
  case chVisibleGeometry:
    VisibleChangeHere({vcVisibleGeometry});
    return;
  case chVisibleNonGeometry:
    VisibleChangeHere({vcVisibleNonGeometry});
    return;
  case chRedisplay:
    VisibleChangeHere({});
    return;
  case chSwitch2:
  case chShapeTreeVisible:
    // The tree already holds all the choices, so nothing is rebuilt. Which shapes are active or
    // visible did change, so boxes, counts and octrees made from them are stale.
    IncrementStateHash();
    FValidities = {};
    FreeShapeOctrees();
    if (Change == chSwitch2)
      DoGeometryChanged({TGeometryChange::gcActiveShapesChanged}, nullptr);
    VisibleChangeHere({vcVisibleGeometry, vcVisibleNonGeometry});
    return;
  case chViewpointVectors:
    // A change to a viewpoint that is not bound has no effect on the view now.
    if (Node != nullptr && Node == FViewpointStack->Top() && OnBoundViewpointVectorsChanged)
      OnBoundViewpointVectorsChanged(this);
    return;
  case chNavigationInfo:
    if (Node != nullptr && Node == FNavigationInfoStack->Top())
      DoBoundNavigationInfoFieldsChanged();
    return;
  case chEverything:
  case chGroupChildren:
    ScheduleChangedAll(false);
    return;
  case chGroupChildrenAdd:
    // True survives only if every request in the batch says so. ChangedAll uses it for its log
    // line.
    ScheduleChangedAll(true);
    return;
  case chTransform:
    // Not Check: its message would be made (allocated) on every transform change.
    if (Node == nullptr || Node->TransformFunctionality() == nullptr)
      throw ECheckFailed("chTransform flag may be set only for node with TTransformFunctionality");
    TransformChange(Node);
    return;
  case chLightInstanceProperty:
  case chLightLocationDirection:
    if (auto *Light = dynamic_cast<TAbstractLightNode *>(Node)) {
      UpdateLightInstances(Light);
      VisibleChangeHere({vcVisibleNonGeometry});
    }
    return;
  case chTimeStopStart:
    // Sets the clock to the time it already has, with no increase, so that a new start or stop
    // time takes effect now and not at the next step.
    if (Node != nullptr && Node->TimeFunctionality() != nullptr)
      Node->TimeFunctionality()->SetTime(false, FTime.Seconds, 0);
    return;
  case chViewpointProjection:
    return;
  case chEnvironmentalSensorBounds:
    // A VisibilitySensor watches a new box; a ProximitySensor is tested at the next camera change.
    for (TVisibilitySensorEntry &Entry : FVisibilitySensors)
      if (Entry.Node == Node)
        for (TVisibilitySensorInstance *Instance : Entry.Instances)
          Instance->UpdateBox();
    return;
  case chGeneratedTextureUpdateNeeded:
    // What the generated texture shows changed: an ALWAYS texture renders again.
    if (auto *Functionality = dynamic_cast<TGeneratedTextureUpdate *>(
            Node != nullptr ? Node->GenTexFunctionality() : nullptr)) {
      Functionality->UpdateNeeded = true;
      VisibleChangeHere({});
    }
    return;
  case chLightForShadowVolumes:
    // Just the chosen light is stale here; boxes, counts and octrees stay valid.
    FValidities.Exclude(TSceneValidity::fvMainLightForShadows);
    VisibleChangeHere({vcVisibleNonGeometry});
    return;
  case chShadowCasters:
    FreeResources({TSceneFreeResource::frShadowVolume});
    VisibleChangeHere({vcVisibleGeometry, vcVisibleNonGeometry});
    return;
  case chShadowMaps:
    // Without shadow maps the change has nothing to act on, and the costly rebuild is avoided.
    if (FShadowMaps) {
      FShadowMapsProcessingPending = true;
      ScheduleChangedAll(false);
    }
    return;
  default:
    ShapesChanged(Node, Change);
    return;
  }
}

// Tells each shape made from the node what changed, then drops the scene's caches to match. A node
// without shapes leaves the caches untouched.
void TZelmarSceneCore::ShapesChanged(TX3DNode *Node, TX3DChange Change)
{
  if (Node == nullptr)
    return;
  const Integer Count = AssociatedTreesCount(Node);
  bool AnyShape = false;
  TShape *OnlyShape = nullptr;
  for (Integer I = 0; I < Count; ++I)
    if (auto *Shape = dynamic_cast<TShape *>(AssociatedTree(Node, I))) {
      Shape->Changed(false, {Change});
      // Ends up as the shape if there is exactly one, and as null with more. Of two shapes the
      // first sets it and the second clears it, so the listener hears "some shape" and not a wrong
      // single one.
      OnlyShape = AnyShape ? nullptr : Shape;
      AnyShape = true;
    }
  if (!AnyShape)
    return;
  const bool LocalGeometry = Change == chCoordinate || Change == chGeometry ||
                             Change == chGeometryVRML1State || Change == chGeometryFontChanged ||
                             Change == chBBox;
  // A change of geometry leaves every other shape alone, so the box and octrees may survive it.
  // Any other change drops them without asking.
  if (LocalGeometry) {
    // The box may stay (DoGeometryChanged decides); every other cache is stale.
    const bool BoxValid = FValidities.Contains(TSceneValidity::fvLocalBoundingBox);
    FValidities = {};
    if (BoxValid)
      FValidities.Include(TSceneValidity::fvLocalBoundingBox);
    // For chBBox the shape is not passed on: the declared box itself changed, so DoGeometryChanged
    // must not take it as a reason to keep the scene's box.
    DoGeometryChanged({Change == chCoordinate ? TGeometryChange::gcLocalGeometryChangedCoord
                                              : TGeometryChange::gcLocalGeometryChanged},
                      Change == chBBox ? nullptr : OnlyShape);
  } else {
    FValidities = {};
    FreeShapeOctrees();
  }
}

// The one place that tells the outside that geometry changed. LocalGeometryShape may be null,
// which means several shapes or no particular one.
void TZelmarSceneCore::DoGeometryChanged(TGeometryChanges Changes, TShape *LocalGeometryShape)
{
  const bool Local = Changes.Contains(TGeometryChange::gcLocalGeometryChanged) ||
                     Changes.Contains(TGeometryChange::gcLocalGeometryChangedCoord);
  const TShapeNode *ShapeNode = LocalGeometryShape != nullptr ? LocalGeometryShape->Node() : nullptr;
  // A Shape with a box declared in its node keeps that box whatever its vertices do. The scene's
  // box and octrees then stay, which saves rebuilding them on each step of an animated mesh. The
  // vertex and triangle counts are dropped even so.
  const bool KeepBox = Local && ShapeNode != nullptr && !ShapeNode->BBox().IsEmpty();
  FValidities.Exclude(TSceneValidity::fvVerticesCount);
  FValidities.Exclude(TSceneValidity::fvTrianglesCount);
  if (!KeepBox) {
    FValidities.Exclude(TSceneValidity::fvLocalBoundingBox);
    FreeShapeOctrees();
  }
  if (OnGeometryChanged)
    OnGeometryChanged(this, Local || Changes.Contains(TGeometryChange::gcAll), LocalGeometryShape);
}

void TZelmarSceneCore::DoBoundNavigationInfoFieldsChanged()
{
  if (OnBoundNavigationInfoFieldsChanged)
    OnBoundNavigationInfoFieldsChanged(this);
}

// Only notes which tree items moved; the work is done once in UpdateScheduledTransforms, however
// often the node changes before that. A node used in several places has an item for each of them.
void TZelmarSceneCore::TransformChange(TX3DNode *Node)
{
  const Integer Count = AssociatedTreesCount(Node);
  if (ChangesLogging) [[unlikely]]
    WriteLog("X3D changes", Format("Transform node %s change: present %d times in the scene graph",
                                   {Node->X3DType(), Count}));
  for (Integer I = 0; I < Count; ++I) {
    // The exact type (TShapeTreeTransform is final): cheaper than a dynamic_cast.
    TShapeTree *Tree = AssociatedTree(Node, I);
    // A node can also have items of other kinds, or an empty place; only transform items take
    // part.
    if (Tree == nullptr || typeid(*Tree) != typeid(TShapeTreeTransform))
      continue;
    auto *Item = static_cast<TShapeTreeTransform *>(Tree);
    Item->TransformChanged = true;
    // Listed once until the lists are next emptied (a stamp, not a search of the list:
    // thousands of transforms may change in one step).
    if (Item->DirtyListStamp == FTransformationDirtyStamp)
      continue;
    Item->DirtyListStamp = FTransformationDirtyStamp;
    const auto Depth = static_cast<size_t>(Item->Depth());
    // The outer index is the depth in the tree. An item at depth 3 needs four lists, 0 to 3, and
    // the ones between may stay empty.
    if (FTransformationDirty.size() < Depth + 1)
      FTransformationDirty.resize(Depth + 1);
    FTransformationDirty[Depth].push_back(Item);
    if (ChangesLogging) [[unlikely]]
      WriteLog("X3D changes", Format("Transform node %s change: added to TransformationDirty at depth %d",
                                     {Node->DescriptiveName(), Item->Depth()}));
  }
}

// Goes from the root downwards, since an ancestor's update passes the change to everything below
// it. A child listed as well then finds its flag cleared. In the other order the child's shapes
// would be computed twice.
void TZelmarSceneCore::UpdateScheduledTransforms()
{
  bool AnythingChanged = false;
  bool AnythingProcessed = false;
  for (std::vector<TShapeTreeTransform *> &AtDepth : FTransformationDirty) {
    for (TShapeTreeTransform *Item : AtDepth) {
      if (Item->TransformChanged) {
        ++FTransformUpdatesCount;
        AnythingProcessed = true;
      }
      // Does nothing (but log) when an ancestor's update already passed the change down.
      Item->FastTransformUpdate(AnythingChanged);
    }
    AtDepth.clear();
  }
  // Must follow the emptying of the lists. With the old stamp, TransformChange would take the
  // items for listed and later moves would be lost.
  ++FTransformationDirtyStamp;
  // Exposed transforms follow their nodes (a transform without shapes below changes no
  // shape, so this does not wait for AnythingChanged).
  if (AnythingProcessed)
    for (Integer I = 0; I < FExposedTransforms.Count(); ++I)
      FExposedTransforms.Items(I)->Synchronize();
  if (AnythingChanged) {
    // Moving shapes changes the box, octrees and lights, but not how many shapes are active; so
    // the caches are dropped one by one here.
    FValidities.Exclude(TSceneValidity::fvDetectedWholeSceneManifold);
    DoGeometryChanged(
        {TGeometryChange::gcCollidableTransformChanged, TGeometryChange::gcVisibleTransformChanged}, nullptr);
    UpdateLightInstances(nullptr);
    VisibleChangeHere({vcVisibleGeometry, vcVisibleNonGeometry});
  }
}

// Lights are stored as copies, in FGlobalLights and in the state of each shape, so each copy has
// to be computed again. Only limits the work to one light node; null means all.
void TZelmarSceneCore::UpdateLightInstances(const TAbstractLightNode *Only)
{
  // The main light for shadow volumes may have moved.
  FValidities.Exclude(TSceneValidity::fvMainLightForShadows);
  auto Recompute = [Only](TLightInstance &Instance) {
    TAbstractLightNode *Light = Instance.Node;
    if (Light == nullptr || (Only != nullptr && Light != Only))
      return;
    // The first light item of the node places it (a light used in several places is
    // placed by its first one); without one, the instance keeps its transformation.
    const TLightShapeTreeInstance *Item = nullptr;
    // Stops at the first light item found, so all copies of one light agree on its place.
    const Integer Count = AssociatedTreesCount(Light);
    for (Integer I = 0; I < Count && Item == nullptr; ++I)
      Item = dynamic_cast<const TLightShapeTreeInstance *>(AssociatedTree(Light, I));
    if (Item != nullptr) {
      Light->UpdateLightInstance(Instance, Item->Transformation());
    } else {
      TTransformation Kept;
      Kept.Init();
      Kept.Transform = Instance.Transform;
      Kept.Scale = Instance.TransformScale;
      Light->UpdateLightInstance(Instance, Kept);
    }
  };
  auto RecomputeState = [&Recompute](TX3DGraphTraverseState *State) {
    if (State != nullptr && State->Lights() != nullptr)
      for (TLightInstance &Instance : State->Lights()->Items)
        Recompute(Instance);
  };
  for (TLightInstance &Instance : FGlobalLights)
    Recompute(Instance);
  for (TShape *Shape : FShapes->TraverseList(false, false, false)) {
    RecomputeState(&Shape->OriginalState());
    // A shape may show its geometry through a proxy with a state of its own, which holds separate
    // copies of the lights. It is null when there is none.
    RecomputeState(Shape->ResolvedProxyState());
  }
}

// Returns false and leaves both matrices untouched while the scene has no world transform.
bool TZelmarSceneCore::WorldTransformation(TMatrix4 &Transform, TMatrix4 &InverseTransform)
{
  if (!HasWorldTransform())
    return false;
  Transform = WorldTransform();
  InverseTransform = WorldInverseTransform();
  return true;
}

// Moves tree items from one node to another without a rebuild. ShapeAssociations is either one
// tree item or a list of them. A null old or new node makes it a plain removal or a plain
// addition.
void TZelmarSceneCore::MoveShapeAssociations(TX3DNode *OldNode, TX3DNode *NewNode, TObject *ShapeAssociations)
{
  if (OldNode == NewNode || ShapeAssociations == nullptr)
    return;
  auto Move = [OldNode, NewNode](TShapeTree *Item) {
    if (OldNode != nullptr)
      Item->UnAssociateNode(OldNode);
    if (NewNode != nullptr)
      Item->AssociateNode(NewNode);
  };
  if (auto *List = dynamic_cast<TShapeTreeList *>(ShapeAssociations)) {
    for (Integer I = List->Count() - 1; I >= 0; --I)
      Move((*List)[I]);
  } else {
    Move(static_cast<TShapeTree *>(ShapeAssociations));
  }
}

// Statistics and first viewpoint -------------------------------------------------------------

TBox3D TZelmarSceneCore::LocalBoundingBoxNoChildren() const
{
  // The cache is neither used nor changed here, so it is still right when the scene exists again.
  if (!Exists())
    return TBox3D::Empty();
  if (!FValidities.Contains(TSceneValidity::fvLocalBoundingBox)) {
    TBox3D Box = TBox3D::Empty();
    // Active shapes count even when they are invisible or do not collide.
    for (TShape *Shape : FShapes->TraverseList(true, false, false))
      Box.Include(Shape->BoundingBox());
    FLocalBoundingBoxCache = Box;
    FValidities.Include(TSceneValidity::fvLocalBoundingBox);
  }
  return FLocalBoundingBoxCache;
}

// Adds the children to the scene's own box. Only the part without children is cached here, so a
// moved child needs no invalidation.
TBox3D TZelmarSceneCore::LocalBoundingBox() const
{
  TBox3D Result = LocalBoundingBoxNoChildren();
  Result.Include(TZelmarTransform::LocalBoundingBox());
  return Result;
}

// Computed at the first request and kept until the validity flag is removed. A change of geometry
// removes it; a change that clears FValidities as a whole does so too.
Cardinal TZelmarSceneCore::VerticesCount() const
{
  if (!FValidities.Contains(TSceneValidity::fvVerticesCount)) {
    Cardinal Sum = 0;
    for (TShape *Shape : FShapes->TraverseList(true, false, false))
      Sum += Shape->VerticesCount();
    FVerticesCountCache = Sum;
    FValidities.Include(TSceneValidity::fvVerticesCount);
  }
  return FVerticesCountCache;
}

Cardinal TZelmarSceneCore::TrianglesCount() const
{
  if (!FValidities.Contains(TSceneValidity::fvTrianglesCount)) {
    Cardinal Sum = 0;
    for (TShape *Shape : FShapes->TraverseList(true, false, false))
      Sum += Shape->TrianglesCount();
    FTrianglesCountCache = Sum;
    FValidities.Include(TSceneValidity::fvTrianglesCount);
  }
  return FTrianglesCountCache;
}

Cardinal TZelmarSceneCore::ShapesActiveCount() const
{
  // Its own flag, apart from the vertex and triangle counts: DoGeometryChanged leaves it in place,
  // as geometry does not decide which shapes are active.
  if (!FValidities.Contains(TSceneValidity::fvShapesActiveCount)) {
    FShapesActiveCountCache = static_cast<Cardinal>(FShapes->ShapesCount(true, false, false));
    FValidities.Include(TSceneValidity::fvShapesActiveCount);
  }
  return FShapesActiveCountCache;
}

Cardinal TZelmarSceneCore::ShapesActiveVisibleCount() const
{
  if (!FValidities.Contains(TSceneValidity::fvShapesActiveVisibleCount)) {
    FShapesActiveVisibleCountCache = static_cast<Cardinal>(FShapes->ShapesCount(true, true, false));
    FValidities.Include(TSceneValidity::fvShapesActiveVisibleCount);
  }
  return FShapesActiveVisibleCountCache;
}

// The boxes of all shapes made from the node, in each place it is used, active or not. It is empty
// when there are none.
TBox3D TZelmarSceneCore::NodeShapesBoundingBox(const TX3DNode *Node) const
{
  // Items that are not shapes (transforming nodes) add nothing.
  TBox3D Result = TBox3D::Empty();
  const Integer Count = AssociatedTreesCount(Node);
  for (Integer I = 0; I < Count; ++I)
    if (auto *Shape = dynamic_cast<TShape *>(AssociatedTree(Node, I)))
      Result.Include(Shape->BoundingBox());
  return Result;
}

std::string TZelmarSceneCore::InfoTriangleVerticesCounts() const
{
  return Format("Scene contains %d triangles and %d vertices.", {TrianglesCount(), VerticesCount()}) + "\n";
}

std::string TZelmarSceneCore::InfoBoundingBox() const
{
  const TBox3D Box = BoundingBox();
  std::string Result = "Bounding box : " + Box.ToString();
  // An empty box has no size, so the average is given only for a real one.
  if (!Box.IsEmpty())
    Result += Format(", average size : %f", {Box.AverageSize()});
  return Result + "\n";
}

// Computed anew on each call, which is costly for large models. Each shape is looked at by itself,
// and the two sums are set to 0 first, so old values in the arguments do not matter.
void TZelmarSceneCore::EdgesCount(Cardinal &ManifoldEdges, Cardinal &BorderEdges)
{
  ManifoldEdges = 0;
  BorderEdges = 0;
  for (TShape *Shape : FShapes->TraverseList(true, false, false)) {
    Cardinal Manifold = 0, Border = 0;
    ShapeEdgesCount(*Shape, Manifold, Border);
    ManifoldEdges += Manifold;
    BorderEdges += Border;
  }
}

std::string TZelmarSceneCore::InfoManifoldAndBorderEdges()
{
  Cardinal ManifoldEdges, BorderEdges;
  EdgesCount(ManifoldEdges, BorderEdges);
  return Format("Edges detection: all edges split into %d manifold edges and %d border edges. Remember that "
                "for shadow volumes, only the shapes that are perfect manifold (have zero border edges) can "
                "cast shadows.",
                {ManifoldEdges, BorderEdges}) +
         "\n";
}

// Each part ends with a line break, and the extra one between two parts makes an empty line. No
// such line comes before the first part.
std::string TZelmarSceneCore::Info(bool ATriangleVerticesCounts, bool ABoundingBox,
                                   bool AManifoldAndBorderEdges)
{
  std::string Result;
  if (ATriangleVerticesCounts)
    Result += InfoTriangleVerticesCounts();
  if (ABoundingBox) {
    if (!Result.empty())
      Result += "\n";
    Result += InfoBoundingBox();
  }
  if (AManifoldAndBorderEdges) {
    if (!Result.empty())
      Result += "\n";
    Result += InfoManifoldAndBorderEdges();
  }
  return Result;
}

namespace {

bool IsOrthographic(const TAbstractViewpointNode *Viewpoint)
{
  return dynamic_cast<const TOrthoViewpointNode *>(Viewpoint) != nullptr;
}

/* The view vectors of a Viewpoint or OrthoViewpoint in its local coordinates. */
void ViewpointView(TAbstractViewpointNode *Viewpoint, TVector3 &Position, TVector3 &Direction, TVector3 &Up,
                   TVector3 &GravityUp)
{
  // Kept for viewpoints that are neither of the two classes below.
  Position = TVector3(0, 0, 10);
  if (auto *V = dynamic_cast<TViewpointNode *>(Viewpoint))
    Position = V->Position();
  else if (auto *O = dynamic_cast<TOrthoViewpointNode *>(Viewpoint))
    Position = O->Position();
  const TVector4 Orientation = Viewpoint->Orientation();
  // A viewpoint without rotation looks along -Z with +Y up; the orientation turns both vectors. A
  // quarter turn about +Y, (0, 1, 0, 1.5708), makes the direction (-1, 0, 0) and leaves the up
  // vector alone.
  Direction = RotatePointAroundAxis(Orientation, TVector3(0, 0, -1));
  Up = RotatePointAroundAxis(Orientation, TVector3(0, 1, 0));
  GravityUp = Viewpoint->GravityUp();
}

} // namespace

// The const_cast is there because the search walks the graph through non-const methods; the found
// node is returned for the caller to use.
TAbstractViewpointNode *TZelmarSceneCore::GetViewpoint(TProjectionType &ProjectionType, TVector3 &Position,
                                                       TVector3 &Direction, TVector3 &Up, TVector3 &GravityUp,
                                                       const std::string &ViewpointDescription) const
{
  return const_cast<TZelmarSceneCore *>(this)->FindViewpoint(false, ProjectionType, Position, Direction, Up,
                                                             GravityUp, ViewpointDescription);
}

TAbstractViewpointNode *
TZelmarSceneCore::GetPerspectiveViewpoint(TVector3 &Position, TVector3 &Direction, TVector3 &Up,
                                          TVector3 &GravityUp, const std::string &ViewpointDescription) const
{
  TProjectionType Ignored;
  return const_cast<TZelmarSceneCore *>(this)->FindViewpoint(true, Ignored, Position, Direction, Up,
                                                             GravityUp, ViewpointDescription);
}

// Finds the first viewpoint in the order of traversal, independent of which one is bound. The
// output vectors are filled even when the result is null, with a view from (0, 0, 10) along -Z.
TAbstractViewpointNode *TZelmarSceneCore::FindViewpoint(bool OnlyPerspective, TProjectionType &ProjectionType,
                                                        TVector3 &Position, TVector3 &Direction, TVector3 &Up,
                                                        TVector3 &GravityUp,
                                                        const std::string &ViewpointDescription)
{
  TAbstractViewpointNode *Found = nullptr;
  if (FRootNode != nullptr) {
    struct TSeeker {
      bool OnlyPerspective;
      const std::string *Description;
      void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &, TTraversingInfo *, bool &)
      {
        // The traversal is asked for this class alone, so the cast needs no check.
        auto *Viewpoint = static_cast<TAbstractViewpointNode *>(Node);
        if (OnlyPerspective && IsOrthographic(Viewpoint))
          return nullptr;
        // An empty description accepts any viewpoint. A result other than null ends the search and
        // becomes the result of Traverse.
        if (!Description->empty() && *Description != Viewpoint->Description())
          return nullptr;
        return Viewpoint;
      }
    } Seeker{OnlyPerspective, &ViewpointDescription};
    Found = static_cast<TAbstractViewpointNode *>(FRootNode->Traverse(
        TAbstractViewpointNode::StaticClass(), TTraversingFunc::Method<&TSeeker::Visit>(&Seeker)));
  }
  if (Found != nullptr) {
    ViewpointView(Found, Position, Direction, Up, GravityUp);
    ProjectionType = IsOrthographic(Found) ? ptOrthographic : ptPerspective;
  } else {
    Position = TVector3(0, 0, 10);
    Direction = TVector3(0, 0, -1);
    Up = TVector3(0, 1, 0);
    GravityUp = TVector3(0, 1, 0);
    ProjectionType = ptPerspective;
  }
  return Found;
}

// Time and the changes batch -----------------------------------------------------------------

TX3DTime TZelmarSceneCore::NextEventTime()
{
  // Each event of a step gets a later stamp than the one before, though the seconds are equal.
  // StepTime starts the ticks at 0 again.
  ++FTime.PlusTicks;
  return FTime;
}

// Does the camera first and the clock second, so that nodes advanced in this step already know the
// new view.
void TZelmarSceneCore::Update(Single SecondsPassed, TRemoveType &RemoveMe)
{
  TZelmarTransform::Update(SecondsPassed, RemoveMe);
  if (!Exists())
    return;
  const QWord Frame = TFramesPerSecond::UpdateFrameNumber();
  // The same scene can be placed in the tree more than once and is then updated several times in a
  // frame. Without this check its time would run that many times too fast.
  if (Frame == FLastUpdateFrame)
    return;
  FLastUpdateFrame = Frame;
  TViewVectors View;
  if (CameraViewInScene(View) &&
      (!FCameraViewKnown || !TVector3::PerfectlyEquals(View.Translation, FCameraView.Translation) ||
       !TVector3::PerfectlyEquals(View.Direction, FCameraView.Direction) ||
       !TVector3::PerfectlyEquals(View.Up, FCameraView.Up)))
    CameraChangedFromView(View);
  // At speed 0.5 a frame of 0.02 s advances the scene by 0.01 s. A negative speed gets past the
  // test below, but AdvanceTime ignores it.
  const Single Increase = FTimePlayingSpeed * SecondsPassed;
  if (FTimePlaying && Increase != 0)
    AdvanceTime(Increase);
}

void TZelmarSceneCore::AdvanceTime(Double TimeIncrease)
{
  if (TimeIncrease > 0)
    StepTime(FTime.Seconds + TimeIncrease, TimeIncrease, false);
}

// A time that is not later than the present one is ignored. Going back needs RestartTime, which
// also resets the stamps of past events.
void TZelmarSceneCore::MoveTimeForwardTo(Double NewTime)
{
  const Double Increase = NewTime - FTime.Seconds;
  if (Increase > 0)
    StepTime(NewTime, Increase, false);
}

void TZelmarSceneCore::RestartTime(Double NewTime)
{
  // Events sent at the new (possibly earlier) time must not be taken for repeats.
  if (FRootNode != nullptr)
    FRootNode->EnumerateNodes(TX3DNodeProc::Function(&ResetRouteEventTimes), false);
  for (TScriptNode *Script : FScriptNodes)
    Script->ResetLastEventTimes();
  StepTime(NewTime, 0, true);
}

// Without a bound NavigationInfo the answer is false and the scene uses real time.
bool TZelmarSceneCore::TimeOriginAtLoad() const
{
  const TNavigationInfoNode *NavigationInfo = FNavigationInfoStack->Top();
  return NavigationInfo != nullptr && NavigationInfo->TimeOriginAtLoad();
}

void TZelmarSceneCore::RestartTimeAfterLoad()
{
  Double NewTime = 0;
  if (!TimeOriginAtLoad()) {
    // Seconds since the UNIX epoch in UTC, as X3D time is defined (whatever the local zone).
    NewTime = static_cast<Double>(std::time(nullptr));
  }
  FLoadTime = NewTime;
  RestartTime(NewTime);
}

// One step of the scene's clock. The order is fixed: the requested animation starts,
// time-dependent nodes send their events, the transforms they moved are passed down, and then the
// skins use the joints.
void TZelmarSceneCore::StepTime(Double NewTime, Double TimeIncrease, bool ResetTime)
{
  FTime.Seconds = NewTime;
  FTime.PlusTicks = 0;
  // Event handlers may ask for rebuilds, which would free the nodes this step is working on. The
  // batch puts them off until the step is done.
  BeginChangesBatch();
  try {
    const bool AnimationChanged = ApplyPendingAnimation();
    if (FProcessEvents) {
      if (ResetTime) {
        FSkippedTime = 0;
        // No time passes in a reset, so skipped time is dropped and not added. If an animation
        // just started, the nodes are updated without the reset flag.
        UpdateTimeDependents(!AnimationChanged, TimeIncrease);
      } else if (AnimationChanged) {
        // An animation that just started is shown at once, even if this tick would have been
        // skipped.
        UpdateTimeDependents(false, TimeIncrease + FSkippedTime);
        FSkippedTime = 0;
      } else if (FAnimateOnlyWhenVisible && !FRenderedSinceLastStep) {
        // Time is saved up while the scene is not drawn. The first step after it is drawn again
        // adds it all, so the animation is where it would have been.
        FSkippedTime += TimeIncrease;
      } else if (FSkipTicksLeft > 0) {
        --FSkipTicksLeft;
        FSkippedTime += TimeIncrease;
      } else {
        UpdateTimeDependents(false, TimeIncrease + FSkippedTime);
        // With FAnimateSkipTicks 2 and ticks of 0.02 s, one step updates, the next two save up
        // 0.04 s, and the fourth updates with 0.06 s.
        FSkipTicksLeft = FAnimateSkipTicks;
        FSkippedTime = 0;
      }
      FRenderedSinceLastStep = false;
    }
    UpdateScheduledTransforms();
    // The joints took their new transforms in this step: deform the skins.
    if (FProcessEvents)
      for (TSkinNode *Skin : FSkinNodes)
        Skin->UpdateSkin();
  } catch (...) {
    EndChangesBatch();
    throw;
  }
  EndChangesBatch();
}

// Lets every time-dependent node take the scene's time. The playing animation's sensor is handled
// apart while a cross-fade runs, because its events must be mixed with the old pose.
void TZelmarSceneCore::UpdateTimeDependents(bool ResetTime, Double TimeIncrease)
{
  // A copy: an event handler may change the graph (its rebuild waits for the batch).
  // The outermost update reuses the storage of the previous step (no allocation per
  // step); a nested one makes its own.
  std::vector<TTimeDependentFunctionality *> Nested;
  const bool Outer = !FUpdatingTimeDependents;
  std::vector<TTimeDependentFunctionality *> &List = Outer ? FTimeDependentCopy : Nested;
  List.assign(FTimeDependentList.begin(), FTimeDependentList.end());
  // Clears the flag on an exception too; without that each later update would count as nested. A
  // nested call leaves the flag set for the outer one.
  struct TOuterGuard {
    bool &Updating;
    bool Outer;
    ~TOuterGuard()
    {
      if (Outer)
        Updating = false;
    }
  } Guard{FUpdatingTimeDependents, Outer};
  FUpdatingTimeDependents = true;
  // Many nodes do not fit the caches: each node's memory is asked for a few nodes
  // ahead, its object first, then what SetTime reads through it.
  constexpr std::size_t ObjectAhead = 8, StepAhead = 4;
  const std::size_t Count = List.size();
  // Only the playing animation's sensor can blend, and only while a transition runs.
  TTimeDependentFunctionality *Blending = FPlayingAnimation != nullptr && FPlayingTransitionDuration != 0
                                              ? FPlayingAnimation->TimeFunctionality()
                                              : nullptr;
  bool SomeBlending = false;
  bool MovieChanged = false;
  for (std::size_t I = 0; I < Count; ++I) {
    // Node 20 has its object asked for at I = 12 and the rest at I = 16, ready for SetTime at I =
    // 20. Near the end of the list there is nothing left to ask for.
    if (I + ObjectAhead < Count)
      List[I + ObjectAhead]->PrefetchSelf();
    if (I + StepAhead < Count)
      List[I + StepAhead]->PrefetchStep();
    TTimeDependentFunctionality *F = List[I];
    if (F == Blending) [[unlikely]] {
      PrepareTransitionBlend(F);
      SomeBlending = SomeBlending || F->PartialSend() != nullptr;
      try {
        F->SetTime(ResetTime, FTime.Seconds, TimeIncrease);
      } catch (...) {
        // The sensor must lose its pointer before the object behind it is freed, or the next event
        // would go through freed memory.
        F->SetPartialSend(nullptr);
        FTransitionPartialSend.reset();
        throw;
      }
      FinishTransitionBlend(F);
    } else if (F->SetTime(ResetTime, FTime.Seconds, TimeIncrease) &&
               dynamic_cast<TMovieTextureNode *>(F->Parent()))
      MovieChanged = true;
  }
  // No blend took place in this step, because the transition is over or nothing is playing, so
  // what an earlier one left is cleaned up.
  if (!SomeBlending)
    EndTransitionBlend();
  if (MovieChanged)
    VisibleChangeHere({vcVisibleGeometry, vcVisibleNonGeometry});
  // Comes after the loop, as only now is it known whether the sensor sent its first pose by
  // itself.
  if (FFirstPosePending) [[unlikely]]
    SendFirstPoseIfMissing();
}

// Covers a start at which the elapsed time does not change. If the sensor stood at 0 and starts at
// 0, it has nothing new to report, and the model would keep its old pose until the next step.
void TZelmarSceneCore::SendFirstPoseIfMissing()
{
  FFirstPosePending = false;
  TTimeSensorNode *Sensor = FPlayingAnimation;
  TTimeDependentFunctionality *F = Sensor != nullptr ? Sensor->TimeFunctionality() : nullptr;
  // A sensor that reported its elapsed time sent its fraction with it. During a
  // cross-fade the new pose starts at weight 0: the old one is shown whole.
  if (F == nullptr || !F->IsActive() || F->IsPaused() || !Sensor->Enabled() ||
      F->ElapsedTime() != FFirstPoseElapsed || FPlayingTransitionDuration != 0)
    return;
  // Its elapsed time once more: its own receiver sends the fraction and time with it.
  Sensor->EventElapsedTime->Send(F->ElapsedTime(), NextEventTime(), nullptr);
}

// Batches may be nested. Only the outermost one resets the flag, which then collects the requests
// of all the batches inside it.
void TZelmarSceneCore::BeginChangesBatch()
{
  if (FChangesBatchDepth == 0)
    FChangedAllPendingOnlyAdditions = true;
  ++FChangesBatchDepth;
}

// Must be called once for each BeginChangesBatch, also on an exception. The depth is lowered
// first, so a rebuild started here runs outside the batch.
void TZelmarSceneCore::EndChangesBatch()
{
  --FChangesBatchDepth;
  if (FChangesBatchDepth == 0 && FChangedAllPending)
    ChangedAll(FChangedAllPendingOnlyAdditions);
}

// Outside a batch the graph is rebuilt before this returns, so the caller must not use shapes it
// fetched earlier. Inside one, any number of requests end in one rebuild.
void TZelmarSceneCore::ScheduleChangedAll(bool OnlyAdditions)
{
  if (FChangesBatchDepth == 0) {
    ChangedAll(false);
  } else {
    FChangedAllPending = true;
    FChangedAllPendingOnlyAdditions = FChangedAllPendingOnlyAdditions && OnlyAdditions;
  }
}

// Named animations ---------------------------------------------------------------------------

void TZelmarSceneCore::BuildAnimationsList()
{
  FAnimations.clear();
  if (FRootNode == nullptr)
    return;
  // Named TimeSensors in file order; a later one of the same name replaces the earlier
  // (looked up by a hash: a scene may hold thousands of them).
  std::unordered_map<std::string, std::size_t> Index;
  auto Add = CallableDelegate<void(TX3DNode *)>([this, &Index](TX3DNode *Node) {
    const std::string &AnimationName = Node->X3DName();
    if (AnimationName.empty())
      return;
    auto *Sensor = static_cast<TTimeSensorNode *>(Node);
    // FAnimations.size() is the place a new name would get. For the sensors Walk, Run, Walk the
    // list becomes Walk, Run, where Walk keeps place 0 but points to the last sensor.
    const auto [It, Inserted] = Index.try_emplace(AnimationName, FAnimations.size());
    if (Inserted)
      FAnimations.emplace_back(AnimationName, Sensor);
    else
      FAnimations[It->second].second = Sensor;
  });
  FRootNode->EnumerateNodesOfClass(TTimeSensorNode::StaticClass(), Add.Delegate(), false);
}

// Called for each node of the graph, and again for each USE of it. The searches below keep key,
// skin and script nodes listed once; ChangedAll removes repeats from the time-dependent list
// later.
void TZelmarSceneCore::ChangedAllEnumerate(TX3DNode *Node)
{
  if (Node->Scene() != nullptr && Node->Scene() != this) {
    // Shared with another scene: the first scene keeps it (its routes stay there).
    if (FForeignNodesSeen++ == 0)
      FFirstForeignNode = Node;
  } else {
    Node->SetScene(this);
  }
  if (Node->TimeFunctionality() != nullptr) {
    FTimeDependentList.push_back(Node->TimeFunctionality());
    if (auto *Sensor = X3DNodeAs<TTimeSensorNode>(Node))
      if (Sensor->DetectAffectedFields())
        FAnimationFieldsDetection = true;
  }
  if (auto *KeySensor = dynamic_cast<TAbstractKeyDeviceSensorNode *>(Node))
    if (std::find(FKeyDeviceSensorNodes.begin(), FKeyDeviceSensorNodes.end(), KeySensor) ==
        FKeyDeviceSensorNodes.end())
      FKeyDeviceSensorNodes.push_back(KeySensor);
  if (auto *Skin = dynamic_cast<TSkinNode *>(Node))
    if (std::find(FSkinNodes.begin(), FSkinNodes.end(), Skin) == FSkinNodes.end())
      FSkinNodes.push_back(Skin);
  if (auto *Script = dynamic_cast<TScriptNode *>(Node))
    if (std::find(FScriptNodes.begin(), FScriptNodes.end(), Script) == FScriptNodes.end())
      FScriptNodes.push_back(Script);
}

// Turning events on starts the scripts and turning them off shuts them down. The flag is set
// first, so a script that runs here already sees the new value.
void TZelmarSceneCore::SetProcessEvents(bool Value)
{
  if (Value == FProcessEvents)
    return;
  FProcessEvents = Value;
  SetScriptsInitialized(Value);
}

void TZelmarSceneCore::SetScriptsInitialized(bool Value)
{
  // A copy, and the rebuilds a script's initialize or shutdown asks for wait until all ran.
  const std::vector<TScriptNode *> Scripts = FScriptNodes;
  BeginChangesBatch();
  try {
    for (TScriptNode *Script : Scripts)
      Script->SetInitialized(Value);
  } catch (...) {
    EndChangesBatch();
    throw;
  }
  EndChangesBatch();
}

void TZelmarSceneCore::DetachNodeFromThisScene(TX3DNode *Node)
{
  // A shared node may belong to another scene, whose link must stay.
  if (Node->Scene() == this)
    Node->SetScene(nullptr);
}

// Resource release ---------------------------------------------------------------------------

void TZelmarSceneCore::FreeTextureDataOfNode(TX3DNode *Node)
{
  // Marks the image as not loaded. The node stays in the graph.
  if (auto *Texture2D = dynamic_cast<TAbstractTexture2DNode *>(Node))
    Texture2D->SetIsTextureLoaded(false);
}

void TZelmarSceneCore::FreeResources(TSceneFreeResources Resources)
{
  // Background images and shadow-volume data belong to the rendering scene's override.
  if (Resources.Contains(TSceneFreeResource::frTextureDataInNodes) && FRootNode != nullptr)
    FRootNode->EnumerateNodesOfClass(TAbstractTexture2DNode::StaticClass(),
                                     TX3DNodeProc::Function(&TZelmarSceneCore::FreeTextureDataOfNode), false);
}

// Exposed transforms -------------------------------------------------------------------------

void TZelmarSceneCore::SetExposeTransforms(const std::vector<std::string> &Value)
{
  FExposeTransforms = Value;
  UpdateExposedTransforms();
}

// Renames the children that exist instead of making new ones. UpdateExposedTransforms finds
// entries by name, so children with the old prefix would otherwise be taken for missing.
void TZelmarSceneCore::SetExposeTransformsPrefix(const std::string &Value)
{
  if (FExposeTransformsPrefix == Value)
    return;
  FExposeTransformsPrefix = Value;
  for (Integer I = 0; I < FExposedTransforms.Count(); ++I) {
    TExposedTransform *Item = FExposedTransforms.Items(I);
    if (Item->Child() != nullptr)
      Item->Child()->SetName(ExposedTransformName(Value, Item->Node()->X3DName()));
  }
}

// Brings the entries in line with FExposeTransforms by marking and sweeping: each entry still
// wanted gets the new generation, and the rest are deleted at the end. Going from the names A, B
// to B at generation 6, B is marked 6 while A stays at 5 and goes.
void TZelmarSceneCore::UpdateExposedTransforms()
{
  const Cardinal Generation = ++FExposedTransforms.Generation;
  if (FRootNode == nullptr) {
    FExposedTransforms.Clear();
    return;
  }
  for (const std::string &BoneName : FExposeTransforms) {
    if (BoneName.empty())
      continue;
    const std::string ChildName = ExposedTransformName(FExposeTransformsPrefix, BoneName);
    if (TExposedTransform *Existing = FindExposedTransform(FExposedTransforms, ChildName)) {
      Existing->Generation = Generation;
      continue;
    }
    auto *Node = dynamic_cast<TTransformNode *>(FRootNode->FindNode(
        TTransformNode::StaticClass(), BoneName, TFindNodeOptions{TFindNodeOption::fnNilOnMissing}));
    if (Node == nullptr) {
      WriteWarningUncategorizedFormat("No TTransformNode (bone) named \"%s\" found in model", {BoneName});
      continue;
    }
    TZelmarTransform *Child = nullptr;
    // A child of that name may be there already, since a rebuild clears the entries but not the
    // children. Using it again keeps whatever was attached to it.
    for (Integer I = 0; I < Count() && Child == nullptr; ++I)
      if (Items(I)->Name() == ChildName)
        Child = Items(I);
    if (Child == nullptr) {
      // Owned by the scene's owner (by the scene itself when it has none).
      Child = new TZelmarTransform(Owner() != nullptr ? Owner() : this);
      Child->SetName(ChildName);
      Add(Child);
    }
    auto Entry = std::make_unique<TExposedTransform>(this, Node, Child);
    Entry->Generation = Generation;
    // Places the child now, so that it does not wait for the bone's next move.
    Entry->Synchronize();
    FExposedTransforms.Add(std::move(Entry));
  }
  // Backwards, so that a deletion does not shift entries still to be looked at.
  for (Integer I = FExposedTransforms.Count() - 1; I >= 0; --I)
    if (FExposedTransforms.Items(I)->Generation != Generation)
      FExposedTransforms.Delete(I);
}

std::vector<std::string> TZelmarSceneCore::AnimationsList() const
{
  std::vector<std::string> Result;
  for (const auto &Entry : FAnimations)
    Result.push_back(Entry.first);
  return Result;
}

// Null when there is no such animation. The pointer is good until the next rebuild, which lists
// the animations again.
TTimeSensorNode *TZelmarSceneCore::AnimationNode(const std::string &Name) const
{
  for (const auto &Entry : FAnimations)
    if (Entry.first == Name)
      return Entry.second;
  return nullptr;
}

TTimeSensorNode *TZelmarSceneCore::AnimationNode(Integer Index) const
{
  if (Index < 0 || Index >= static_cast<Integer>(FAnimations.size()))
    return nullptr;
  return FAnimations[static_cast<size_t>(Index)].second;
}

// Gives 0 for an unknown name, so a caller that divides by the duration must check it.
Double TZelmarSceneCore::AnimationCycleDuration(const std::string &Name) const
{
  TTimeSensorNode *Sensor = AnimationNode(Name);
  return Sensor != nullptr ? Sensor->CycleInterval() : 0;
}

// The default cross-fade is used only when something is playing, as there is no pose to fade from
// otherwise.
bool TZelmarSceneCore::PlayAnimation(const std::string &Name, bool Loop, bool Forward)
{
  TPlayAnimationParameters Parameters;
  Parameters.Name = Name;
  Parameters.Loop = Loop;
  Parameters.Forward = Forward;
  if (FPlayingAnimation != nullptr)
    Parameters.TransitionDuration = FDefaultAnimationTransition;
  return PlayAnimation(Parameters);
}

// Only records the request; StepTime or ApplyPendingAnimationNow starts it. Later requests replace
// earlier ones. An unknown name returns false and leaves the playing animation alone, but event
// processing is switched on by then.
bool TZelmarSceneCore::PlayAnimation(const TPlayAnimationParameters &Parameters)
{
  SetProcessEvents(true);
  TTimeSensorNode *Sensor = AnimationNode(Parameters.Name);
  if (Sensor == nullptr) {
    WriteWarningUncategorizedFormat("Animation \"%s\" not found on scene %s (loaded from %s)",
                                    {Parameters.Name, Name(), FUrl});
    return false;
  }
  // A cross-fade needs the animation before it to have started. If A and then B with a fade of 0.5
  // s are asked for in one frame, A is applied here, so that B fades from A and not from what
  // played before.
  if (FAnimationRequestPending && Parameters.TransitionDuration != 0)
    ApplyPendingAnimationNow();
  FCurrentAnimation = Sensor;
  FRequestedAnimation = Sensor;
  FRequest = Parameters;
  FAnimationRequestPending = true;
  return true;
}

void TZelmarSceneCore::StopAnimation(bool DisableStopNotification)
{
  if (DisableStopNotification)
    FPlayingStopNotification = nullptr;
  else if (!ApplyPendingAnimationNow())
    return;
  FCurrentAnimation = nullptr;
  // A pending request for null is how a stop is recorded. The sensor itself runs on until the
  // request is applied.
  FRequestedAnimation = nullptr;
  FRequest = TPlayAnimationParameters();
  FAnimationRequestPending = true;
}

void TZelmarSceneCore::StartTimeSensor(TTimeSensorNode *Sensor, bool Loop, bool Forward, Double InitialTime)
{
  Sensor->Start(Loop, Forward, InitialTime);
}

void TZelmarSceneCore::StopTimeSensor(TTimeSensorNode *Sensor)
{
  Sensor->Stop();
}

// Stops the old animation and starts the requested one. The result is true only if a different
// animation starts, and then the caller must update the nodes without delay; a stop or a restart
// of the same one gives false.
bool TZelmarSceneCore::ApplyPendingAnimation()
{
  if (!FAnimationRequestPending)
    return false;
  // Cleared before any callback runs. If the old animation's notification asks for another one,
  // the flag is set again, and ApplyPendingAnimationNow can tell.
  FAnimationRequestPending = false;
  TTimeSensorNode *Old = FPlayingAnimation;
  if (Old != nullptr) {
    StopTimeSensor(Old);
    // If stopping already sent its isActive event, AnimationActiveChanged has taken the callback
    // and nothing is left here. Taking it before the call makes sure that it runs once.
    if (FPlayingStopNotification) {
      const TStopAnimationEvent Notification = FPlayingStopNotification;
      FPlayingStopNotification = nullptr;
      Notification(this, Old);
    }
    Old->EventIsActive->RemoveNotification(
        TX3DEventReceive::Method<&TZelmarSceneCore::AnimationActiveChanged>(this));
  }
  // The same animation again: its clock takes the stop at once, to start cleanly.
  if (Old != nullptr && FRequestedAnimation == Old && Old->TimeFunctionality() != nullptr)
    Old->TimeFunctionality()->SetTime(false, FTime.Seconds, 0);
  // Remembered for the cross-fade of this switch.
  FPreviousAnimation = Old;
  if (Old != nullptr) {
    FPreviousLoop = Old->Loop();
    FPreviousForward = Old->FractionIncreasing();
    FPreviousAnimationElapsed =
        Old->TimeFunctionality() != nullptr ? Old->TimeFunctionality()->ElapsedTime() : 0;
  }
  const bool Changed = FRequestedAnimation != nullptr && FRequestedAnimation != Old;
  // Another animation: no field keeps the pose of the one before (except as it fades out).
  if (Changed)
    ResetAnimatedFields();
  FPlayingAnimation = FRequestedAnimation;
  if (FPlayingAnimation == nullptr)
    return Changed;
  // A duration of 0 means a hard switch: UpdateTimeDependents then looks for no sensor to blend.
  FPlayingTransitionDuration = FRequest.TransitionDuration;
  FPlayingAnimationStart = GetTime();
  // The elapsed time last sent before the start: the start itself (through startTime)
  // may already send the new one.
  if (TTimeDependentFunctionality *F = FPlayingAnimation->TimeFunctionality()) {
    FFirstPosePending = true;
    FFirstPoseElapsed = F->ElapsedTime();
  }
  StartTimeSensor(FPlayingAnimation, FRequest.Loop, FRequest.Forward, FRequest.InitialTime);
  FPlayingAnimation->EventIsActive->AddNotification(
      TX3DEventReceive::Method<&TZelmarSceneCore::AnimationActiveChanged>(this));
  // Set last, so that events sent by the start itself do not end in the new callback.
  FPlayingStopNotification = FRequest.StopNotification;
  return Changed;
}

// Applies a waiting request outside a time step and shows a changed animation at once, with no
// time passing. False means that a callback put in a new request meanwhile.
bool TZelmarSceneCore::ApplyPendingAnimationNow()
{
  if (!FAnimationRequestPending)
    return true;
  if (ApplyPendingAnimation())
    UpdateTimeDependents(false, 0);
  if (FAnimationRequestPending) {
    WriteWarningUncategorized(
        "StopNotification callback of an old animation initialized another animation, bypassing the "
        "CurrentAnimation. The StopAnimation will not actually stop the animation, and the StopNotification "
        "callback of the CurrentAnimation is now overridden so we cannot call it anymore.");
    return false;
  }
  return true;
}

void TZelmarSceneCore::AnimationActiveChanged(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
{
  (void)Event;
  (void)Time;
  // Only the end of the animation matters here, so isActive TRUE is ignored. An animation that is
  // not looped reaches this by running out.
  const auto *Active = dynamic_cast<const TSFBool *>(&Value);
  if (Active != nullptr && !Active->Value() && FPlayingStopNotification) {
    // Copied and cleared first, because the handler may start another animation and with it set a
    // new notification, which must not be wiped afterwards.
    const TStopAnimationEvent Notification = FPlayingStopNotification;
    FPlayingStopNotification = nullptr;
    Notification(this, FPlayingAnimation);
  }
}

void TZelmarSceneCore::SetAutoAnimation(const std::string &Value)
{
  if (Value == FAutoAnimation)
    return;
  FAutoAnimation = Value;
  UpdateAutoAnimation(true);
}

void TZelmarSceneCore::SetAutoAnimationLoop(bool Value)
{
  if (Value == FAutoAnimationLoop)
    return;
  FAutoAnimationLoop = Value;
  UpdateAutoAnimation(true);
}

// Changed tells a change of the property from a load. With an empty name, a change stops what
// plays and resets its fields, while a load leaves animations started from code alone.
void TZelmarSceneCore::UpdateAutoAnimation(bool Changed)
{
  // A design being read plays once every property is known (Loaded).
  if (ComponentState().Contains(csLoading))
    return;
  if (!FAutoAnimation.empty()) {
    // Its first pose at once, not only at the next time step.
    if (PlayAnimation(FAutoAnimation, FAutoAnimationLoop))
      ShowPendingAnimationPose();
  } else if (Changed) {
    StopAnimation();
    ResetAnimatedFields();
  }
}

} // namespace zelmar
