#pragma once
// TZelmarSceneCore: a scene built from an X3D node graph, without rendering. It owns
// (or shows) the root node, builds the shape tree from the graph (ChangedAll), keeps
// the bindable-node stacks, runs its own world time with the changes batch, answers
// statistics (box, counts, first viewpoint) and plays the graph's named animations
// (the TimeSensors by node name). It is a transform of the transform tree and the
// events engine of its nodes.
//
// Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/files/file_monitor.h"
#include "engine/math/boxes.h"
#include "engine/math/projection.h"
#include "engine/scene/bindable_stack.h"
#include "engine/scene/exposed_transforms.h"
#include "engine/scene/octree.h"
#include "engine/scene/shape.h"
#include "engine/scene/shadow_main_light.h"
#include "engine/scene/shape_tree.h"
#include "engine/transform/collisions.h"
#include "engine/transform/transform.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar {

class TX3DRootNode;
class TTimeSensorNode;
class TAbstractViewpointNode;
class TTimeDependentFunctionality;
class TAbstractLightNode;
class TNavigationInfoNode;
class TBillboardNode;
class TAbstractKeyDeviceSensorNode;
class TZelmarCamera;
class TScriptNode;
class TSkinNode;
class TShapeOctree;
class TAbstractTextureNode;
class TGeneratedTextureUpdate;
struct TFrustum;
class TVisibilitySensorNode;
class TX3DField;
class TX3DEvent;
class TPartialSend;

enum class TSceneSpatialStructure { ssRendering, ssDynamicCollisions };
using TSceneSpatialStructures = TEnumSet<TSceneSpatialStructure>;

enum class TSceneLoadOption { slDisableResetTime };
using TSceneLoadOptions = TEnumSet<TSceneLoadOption>;

/* What FreeResources releases: texture data loaded into texture nodes, background images
   (the rendering scene), shadow-volume data of shapes (the rendering scene). */
enum class TSceneFreeResource { frTextureDataInNodes, frBackgroundImageInNodes, frShadowVolume };
using TSceneFreeResources = TEnumSet<TSceneFreeResource>;

enum class TSceneValidity {
  fvLocalBoundingBox,
  fvVerticesCount,
  fvTrianglesCount,
  fvShapesActiveCount,
  fvShapesActiveVisibleCount,
  fvMainLightForShadows,
  fvDetectedWholeSceneManifold
};
using TSceneValidities = TEnumSet<TSceneValidity>;

class TZelmarSceneCore;

/* A texture node made by rendering the world (GeneratedCubeMapTexture, RenderedTexture,
   GeneratedShadowMap) used by a shape of the scene: the node, its update functionality
   and the first shape met that uses it. */
struct TGeneratedTexture {
  TAbstractTextureNode *Node = nullptr;
  TGeneratedTextureUpdate *Functionality = nullptr;
  TShape *Shape = nullptr;
};
using TGeneratedTextureList = std::vector<TGeneratedTexture>;

/* What a geometry-changed notification reports. */
enum class TGeometryChange {
  gcAll,
  gcCollidableTransformChanged,
  gcVisibleTransformChanged,
  gcLocalGeometryChanged,
  gcLocalGeometryChangedCoord,
  gcActiveShapesChanged
};
using TGeometryChanges = TEnumSet<TGeometryChange>;
/* Told that the geometry of Scene changed; OnlyShapeChanged, when set, is the one shape
   whose local geometry changed. */
using TSceneGeometryChanged =
    TDelegate<void(TZelmarSceneCore *Scene, bool SomeLocalGeometryChanged, TShape *OnlyShapeChanged)>;

/* A handler that a Script node with a "compiled:" url calls by name. */
using TCompiledScriptHandler = TDelegate<void(TX3DField *Value, const TX3DTime &Time)>;
struct TCompiledScriptHandlerInfo {
  TCompiledScriptHandler Handler;
  std::string Name;
};

/* Told that Animation (the TimeSensor) of Scene stopped. */
using TStopAnimationEvent = TDelegate<void(TZelmarSceneCore *Scene, TTimeSensorNode *Animation)>;

/* One request to play a named animation. */
class TPlayAnimationParameters {
public:
  std::string Name;
  bool Loop = false;
  bool Forward = true;
  TStopAnimationEvent StopNotification;
  Double TransitionDuration = 0;
  Double InitialTime = 0;
};

class TZelmarSceneCore : public TZelmarTransform, public TX3DEventsEngine {
  ZELMAR_PUBLISHED(TZelmarSceneCore, TZelmarTransform)
public:
  explicit TZelmarSceneCore(TComponent *AOwner);
  ~TZelmarSceneCore() override;
  static void PublishProperties(TPropertyBuilder<TZelmarSceneCore> &P);

  // Loading -------------------------------------------------------------------------------

  /* Shows RootNode (owned when OwnsRootNode); Url is not changed. */
  void Load(TX3DRootNode *RootNode, bool OwnsRootNode, TSceneLoadOptions Options = {});
  /* Loads the model at Url through the model format registry and shows it; sets Url.
     A failure propagates and leaves the previous graph shown; inside an editor
     (InsideEditor) it is a warning and the scene shows nothing. An empty Url shows
     nothing. Timed by the profiler as "Loading "URL" (TZelmarSceneCore)". */
  void LoadUrl(const std::string &Url, TSceneLoadOptions Options = {});
  const std::string &Url() const { return FUrl; }
  /* Nothing when equal; while the component is read from a design file only
     remembered (Loaded loads it, once every property is known); otherwise LoadUrl. */
  void SetUrl(const std::string &Value);
  /* Loads Url again (the file monitor calls it when the file at Url changes). */
  void ReloadUrl() { LoadUrl(FUrl); }
  /* Load through the process-wide nodes cache (SharedX3DCache): scenes loading one URL
     share one cached model, each showing a deep copy of it; the model is freed when the
     last scene released it. Off by default. */
  bool Cache() const { return FCache; }
  void SetCache(bool Value) { FCache = Value; }
  /* The Url set while the component was read from a design file, waiting for Loaded. */
  const std::string &PendingUrl() const { return FPendingUrl; }
  /* Fired at the end of every rebuild (ChangedAll); sender: the scene. */
  TNotifyEvent OnChangedAll;
  /* Fired with every geometry change (DoGeometryChanged). */
  TSceneGeometryChanged OnGeometryChanged;
  /* Fired when a field of the bound viewpoint that places the camera changes. */
  TNotifyEvent OnBoundViewpointVectorsChanged;
  /* Fired when a field of the bound NavigationInfo changes. */
  TNotifyEvent OnBoundNavigationInfoFieldsChanged;
  /* Clears the caches that Changes make stale (the box is kept for a local geometry
     change inside a Shape with an explicit bbox) and fires OnGeometryChanged. */
  void DoGeometryChanged(TGeometryChanges Changes, TShape *LocalGeometryShape);

  /* The render options the nodes see as the scene's (Skin nodes deform on the GPU only
     when SkinnedAnimationShaders allows it); not owned, null (the default) for none. */
  TZelmarRenderOptions *EffectiveRenderOptions() override { return FEffectiveRenderOptions; }
  void SetEffectiveRenderOptions(TZelmarRenderOptions *Value) { FEffectiveRenderOptions = Value; }
  /* Writes the graph to Url with the model saver (format from the extension) and then
     sets Url (no reload). Raises Exception when there is no root node: nothing is
     written and Url is left as it was. */
  void Save(const std::string &Url);
  TX3DRootNode *RootNode() const { return FRootNode; }
  /* Nothing when Value is the current root; otherwise the old one is released and a
     full rebuild is requested. */
  void SetRootNode(TX3DRootNode *Value);
  bool OwnsRootNode() const { return FOwnsRootNode; }

  // Shape tree ----------------------------------------------------------------------------

  TShapeTreeGroup &Shapes() const { return *FShapes; }
  /* Every viewpoint met by the last rebuild, in traversal order (Inline content excluded). */
  const std::vector<TAbstractViewpointNode *> &ViewpointsArray() const { return FViewpointsArray; }
  /* Counter of structural changes; traverse-list caches compare against it. */
  QWord StateHash() const { return FStateHash; }
  void IncrementStateHash();
  /* The generated texture nodes of the active shapes (an Appearance's texture, the
     children of its MultiTexture, every texture of its material), each once, in shape
     order. Kept by the scene: made by every rebuild, and made again on the next call
     after the active shapes changed (shapes added or removed, Switch or LOD choices);
     never a walk over the shapes per frame. */
  const TGeneratedTextureList &GeneratedTextures() const;
  /* Full rebuild of everything derived from the graph. */
  void ChangedAll() override { ChangedAll(false); }
  void ChangedAll(bool OnlyAdditions);
  void BeforeNodesFree() override { BeforeNodesFree(false); }
  /* Destroying: from the destructor, which must not throw; the shape tree is freed, not
     made anew, so that nothing is allocated. */
  void BeforeNodesFree(bool InternalChangedAll, bool Destroying = false);
  void InternalChangedField(TX3DField &Field, TX3DChange Change) override;
  void MoveShapeAssociations(TX3DNode *OldNode, TX3DNode *NewNode, TObject *ShapeAssociations) override;
  /* Releases memory-heavy data that is loaded again when needed: here the texture data
     of every 2D and 3D texture node of the graph (inactive parts included); the
     rendering scene adds background images and shadow-volume data. The shape tree,
     caches and bindable stacks are untouched. */
  virtual void FreeResources(TSceneFreeResources Resources);
  /* Besides the children's preparation: with prBoundingBox the cached box, with
     prShadowVolume every shape's shadow-volume data (PrepareShapesShadowVolumes), with
     prSpatial the shape octrees the scene has and the triangle octrees its shapes ask for. */
  void PrepareResources(TPrepareResourcesOptions Options, TPrepareParams &Params) override;
  /* Virtual factory of shapes (the rendering scene makes its own class). */
  virtual TShape *CreateShape(TAbstractGeometryNode *Geometry, std::unique_ptr<TX3DGraphTraverseState> State,
                              const TTraversingInfo *ParentInfo);

  // Transformation changes and lights ----------------------------------------------------

  /* Processes the transform items scheduled by transformation changes, from depth 0
     down, updating the shapes' and lights' transformations in place (no rebuild). Every
     time step runs it; call it to see a change at once. */
  void UpdateScheduledTransforms();
  /* Transform items processed by UpdateScheduledTransforms so far (for tests and tools). */
  Cardinal TransformUpdatesCount() const { return FTransformUpdatesCount; }
  /* The global lights met by the last rebuild (active parts only), in the scene's own
     coordinates; every shape's state also holds a copy of each. */
  const std::vector<TLightInstance> &GlobalLights() const { return FGlobalLights; }
  /* The scene's transformation in its world; false while it is in no world. */
  bool WorldTransformation(TMatrix4 &Transform, TMatrix4 &InverseTransform) override;

  // Exposed transforms --------------------------------------------------------------------

  /* Names of Transform nodes of the graph shown as child transforms of the scene: each
     gets a child TZelmarTransform (named by ExposedTransformName with
     ExposeTransformsPrefix; an existing direct child of that name is reused) that
     follows the node after every transformation update. Setting runs
     UpdateExposedTransforms. */
  const std::vector<std::string> &ExposeTransforms() const { return FExposeTransforms; }
  void SetExposeTransforms(const std::vector<std::string> &Value);
  const std::string &ExposeTransformsPrefix() const { return FExposeTransformsPrefix; }
  /* Renames the child of every entry. */
  void SetExposeTransformsPrefix(const std::string &Value);
  /* The list upkeep: entries for the listed names that are missing are created, those
     no longer listed (or whose node is gone) are dropped; a dropped entry's child stays
     in the scene. Runs also at the end of every rebuild. */
  void UpdateExposedTransforms();
  TExposedTransformList &ExposedTransforms() { return FExposedTransforms; }

  // Node lookup, compiled scripts and design files ---------------------------------------

  /* The node of NodeClass named Name in the graph (TX3DNode::FindNode with Options).
     Without a graph: null with fnNilOnMissing, else EX3DNotFound "Cannot find node "%s"
     because no model is loaded". */
  TX3DNode *FindNode(TX3DNodeClass NodeClass, const std::string &Name, TFindNodeOptions Options = {});
  /* FindNode of any class, raising when missing. */
  TX3DNode *Node(const std::string &Name);
  /* A field or event of the node Name; EX3DNotFound "Field name "%s" not found" (or
     "Event name ...") when the node has none of that name. */
  TX3DField *Field(const std::string &NodeName, const std::string &FieldName);
  TX3DEvent *Event(const std::string &NodeName, const std::string &EventName);
  /* Handlers that Script nodes call by name ("compiled:NAME" urls). */
  void RegisterCompiledScript(const std::string &HandlerName, const TCompiledScriptHandler &Handler);
  /* Calls the first handler registered under HandlerName (exact case) with Value and a
     fresh NextEventTime; nothing when none is. */
  void ExecuteCompiledScript(const std::string &HandlerName, TX3DField *Value) override;
  const std::vector<TCompiledScriptHandlerInfo> &CompiledScriptHandlers() const
  {
    return FCompiledScriptHandlers;
  }
  /* A new scene of the same class owned by NewOwner, with the same Url (not loaded
     again) showing a deep copy of the graph. */
  virtual TZelmarSceneCore *Clone(TComponent *NewOwner);
  /* The default font changed: the graph is rebuilt and its Text nodes take the font
     again. */
  virtual void FontChanged();
  /* Older designs kept a set "Spatial": a non-empty one turns PreciseCollisions on (with
     a warning). */
  void SerializeExtras(TSerializationProcess &SerializationProcess) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  /* For the transform tree's export to X3D: an Inline of Url named Name + "_Scene" (null
     without a Url); when the model exports AutoAnimation, a Group Name + "_Group" holding
     it and an IMPORT of that animation as Name + "_" + AutoAnimation. */
  TX3DNode *InternalBuildNodeInside() override;

  // Statistics and first viewpoint -------------------------------------------------------

  /* Union of the active shapes' boxes, in the scene's own coordinates; empty when the
     scene does not exist. */
  TBox3D LocalBoundingBoxNoChildren() const;
  TBox3D LocalBoundingBox() const override;
  Cardinal VerticesCount() const;
  Cardinal TrianglesCount() const;
  Cardinal ShapesActiveCount() const;
  Cardinal ShapesActiveVisibleCount() const;
  /* Union of the boxes of the shapes associated with Node. */
  TBox3D NodeShapesBoundingBox(const TX3DNode *Node) const;
  std::string InfoTriangleVerticesCounts() const;
  std::string InfoBoundingBox() const;
  /* Manifold and border edges of the active shapes, as their shadow-volume data pairs
     them (0 and 0 for shapes without that data, as in a scene that does not render). */
  void EdgesCount(Cardinal &ManifoldEdges, Cardinal &BorderEdges);
  std::string InfoManifoldAndBorderEdges();
  /* The chosen lines, separated by an empty line. */
  std::string Info(bool ATriangleVerticesCounts, bool ABoundingBox, bool AManifoldAndBorderEdges = false);
  /* The first active viewpoint (matching ViewpointDescription when not empty) and its
     view in its local coordinates; null and the defaults (0,0,10), (0,0,-1), (0,1,0),
     (0,1,0), perspective when none. */
  TAbstractViewpointNode *GetViewpoint(TProjectionType &ProjectionType, TVector3 &Position,
                                       TVector3 &Direction, TVector3 &Up, TVector3 &GravityUp,
                                       const std::string &ViewpointDescription = "") const;
  /* GetViewpoint skipping orthographic viewpoints. */
  TAbstractViewpointNode *GetPerspectiveViewpoint(TVector3 &Position, TVector3 &Direction, TVector3 &Up,
                                                  TVector3 &GravityUp,
                                                  const std::string &ViewpointDescription = "") const;

  // Bindable stacks -----------------------------------------------------------------------

  TBackgroundStack &Backgrounds() const { return *FBackgroundStack; }
  TFogStack &Fogs() const { return *FFogStack; }
  TNavigationInfoStack &NavigationInfos() const { return *FNavigationInfoStack; }
  TViewpointStack &Viewpoints() const { return *FViewpointStack; }
  TObject *BackgroundStack() override { return FBackgroundStack.get(); }
  TObject *FogStack() override { return FFogStack.get(); }
  TObject *NavigationInfoStack() override { return FNavigationInfoStack.get(); }
  TObject *ViewpointStack() override { return FViewpointStack.get(); }
  Cardinal InitialViewpointIndex() const { return FInitialViewpointIndex; }
  void SetInitialViewpointIndex(Cardinal Value) { FInitialViewpointIndex = Value; }
  const std::string &InitialViewpointName() const { return FInitialViewpointName; }
  void SetInitialViewpointName(const std::string &Value) { FInitialViewpointName = Value; }

  // Viewpoints, navigation settings and camera setup -------------------------------------

  /* The navigation settings of the bound NavigationInfo and Viewpoint, for a viewport to
     copy into its navigation component. */
  struct TNavigationSettings {
    Single Radius = 0.1f;
    /* Walk navigation. */
    Single PreferredHeight = 1.6f;
    Single ClimbHeight = 0;
    Single HeadBobbing = 0.02f;
    Single HeadBobbingTime = 0.5f;
    Single MoveSpeed = 2;
    /* Examine navigation: the center of rotation in the scene's coordinates. */
    bool AutoCenterOfRotation = true;
    TVector3 CenterOfRotation{0, 0, 0};
    /* The NavigationInfo's "type" values ("EXAMINE", "ANY" without one). */
    std::vector<std::string> Types;
  };
  /* avatarSize[0] of NavInfo when positive (FromNavigationInfo true); else 0.1. */
  static Single NavigationRadius(const TNavigationInfoNode *NavInfo, bool &FromNavigationInfo);
  TNavigationSettings NavigationSettings() const;
  /* Camera vectors, projection, near and far from the bound viewpoint and NavigationInfo;
     without a viewpoint the standard view of WorldBox. Animates (CameraTransition) only
     when allowed and not right after a load. */
  void SetCameraFromViewpoint(TZelmarCamera &Camera, const TBox3D &WorldBox, bool AllowTransitionAnimate);
  /* Moves Camera to the view as the bound NavigationInfo's transitionType/Time say. */
  void CameraTransition(TZelmarCamera &Camera, const TVector3 &Position, const TVector3 &Direction,
                        const TVector3 &Up);
  void CameraTransition(TZelmarCamera &Camera, const TVector3 &Position, const TVector3 &Direction,
                        const TVector3 &Up, const TVector3 &GravityUp);
  /* Sets Camera's near distance; answers the radius for a walk navigation (logged). */
  Single UpdateNearAndRadius(const TBox3D &Box, TZelmarCamera &Camera);
  Integer ViewpointsCount() const { return static_cast<Integer>(FViewpointsArray.size()); }
  /* Null outside 0 .. ViewpointsCount - 1. */
  TAbstractViewpointNode *ViewpointNode(Integer Index) const;
  std::string ViewpointName(Integer Index) const;
  /* Binds the viewpoint (rebinding it when it is already bound); nothing outside the list. */
  void MoveToViewpoint(Integer Index, bool Animated = true);
  /* What AddViewpointFromNavigation records of a navigation component. The viewport
     layer, which knows the navigation classes, fills it (AddViewpointFromNavigation of
     engine/viewport/viewpoint_from_navigation.h). */
  struct TNavigationCapture {
    enum class TKind { nkOther, nkWalk, nkExamine };
    /* The camera of the navigation's viewport; null when the viewport has none. */
    const TZelmarCamera *Camera = nullptr;
    TKind Kind = TKind::nkOther;
    Single Radius = 0.25f;
    /* A walk navigation's settings (ignored for other kinds). */
    bool Gravity = false;
    Single MoveSpeed = 0;
    Single PreferredHeight = 0;
    Single ClimbHeight = 0;
    /* An examine navigation's settings (ignored for other kinds). */
    bool Turntable = false;
    bool AutoCenterOfRotation = false;
    TVector3 CenterOfRotation{0, 0, 0};
  };
  /* Adds to the root node a Group with a Viewpoint at the camera's world view (named
     "Viewpoint<n>", described by ViewpointDescription) and a NavigationInfo of the
     navigation's settings ("NavInfo<n>"), bound with the viewpoint by a route from its
     isBound; n is random in 0..9999. Raises Exception without a root node, without a
     camera, and for a model forced to VRML 1.0 (checked before anything is built). */
  void AddViewpointFromNavigation(const TNavigationCapture &Navigation,
                                  const std::string &ViewpointDescription);
  /* Raised by every load until the next rebuild ends: viewpoint changes do not animate. */
  bool InstantTransitions() const { return FInstantTransitions; }
  bool HeadlightOn() const { return FHeadlightOn; }
  /* Stores Value, fires OnHeadlightOnChanged and sets the bound NavigationInfo's headlight. */
  void SetHeadlightOn(bool Value);
  void UpdateHeadlightFromNavigationInfo();
  TNotifyEvent OnHeadlightOnChanged;
  /* The title of the graph's first WorldInfo when not empty, else the display form of Url
     (what a viewer shows as its caption). */
  std::string DisplayCaption() const;

  // Camera-dependent nodes ----------------------------------------------------------------

  /* The world's main camera in this scene's coordinates; false without a unique world
     transformation or a main camera. */
  bool CameraViewInScene(TViewVectors &View) const;
  bool CameraPositionInScene(TVector3 &Position) const;
  /* Reacts to a change of the world's main camera (CameraChangedFromView with its view). */
  virtual void CameraChanged();
  /* Proximity sensors, billboards and LOD levels for a viewer at View (scene coordinates);
     the view is kept for items made by later rebuilds. Nothing while ProcessEvents is
     off except the LOD levels (without level_changed). */
  void CameraChangedFromView(const TViewVectors &View);
  void UpdateProximitySensor(TProximitySensorInstance &Instance, const TViewVectors &View);
  /* The LOD levels for a viewer at CameraPosition (scene coordinates); true when one changed. */
  bool UpdateLODLevels(const TVector3 &CameraPosition);
  const std::vector<TProximitySensorInstance *> &ProximitySensors() const { return FProximitySensors; }
  /* Each VisibilitySensor node of the graph with its instances, in graph order. */
  struct TVisibilitySensorEntry {
    TVisibilitySensorNode *Node = nullptr;
    std::vector<TVisibilitySensorInstance *> Instances;
  };
  const std::vector<TVisibilitySensorEntry> &VisibilitySensors() const { return FVisibilitySensors; }
  /* Called by the rendering of a view with its frustum (scene coordinates): while
     ProcessEvents is on, every enabled VisibilitySensor is visible when a box of one of
     its instances may collide with Frustum, and gets that state at NextEventTime. */
  void UpdateVisibilitySensors(const TFrustum &Frustum);
  const std::vector<TBillboardNode *> &BillboardNodes() const { return FBillboardNodes; }
  const std::vector<TShapeTreeLOD *> &ShapeLODs() const { return FShapeLODs; }
  void ChangedTransform() override;
  void ChangeWorld(TZelmarAbstractRootTransform *Value) override;

  // Key sensors ---------------------------------------------------------------------------

  /* The KeySensor and StringSensor nodes of the graph (filled by the rebuild). */
  const std::vector<TAbstractKeyDeviceSensorNode *> &KeyDeviceSensorNodes() const
  {
    return FKeyDeviceSensorNodes;
  }
  /* Key events go to every key sensor (with ProcessEvents, while the scene exists); a
     key sensor never consumes the key, so these answer false unless a child handled it. */
  bool Press(const TInputPressRelease &Event) override;
  bool Release(const TInputPressRelease &Event) override;

  // Pointing-device sensors -------------------------------------------------------------

  /* The pick of the world: sensors under the pointer get isOver and hit events, active
     drag sensors track the pointer. Never consumes the move. */
  bool PointingDeviceMove(const TRayCollisionNode &Pick, Single Distance) override;
  /* Activates the sensors under the pointer (or follows an Anchor). */
  bool PointingDevicePress(const TRayCollisionNode &Pick, Single Distance) override;
  /* Deactivates the active sensors; touchTime when released over the same geometry. */
  bool PointingDeviceRelease(const TRayCollisionNode &Pick, Single Distance, bool CancelAction) override;
  bool ChangePointerActive(bool Active, bool CancelAction);
  /* The pointing-device sensors and Anchors of the shape under the pointer; null when
     no triangle is under the pointer. */
  TPointingDeviceSensorList *SensorsUnderPointer() const;
  PTriangle TriangleUnderPointer() const { return FTriangleUnderPointer; }
  const TVector3 &PointUnderPointer() const { return FPointUnderPointer; }
  bool PointerActive() const { return FPointerActive; }
  const std::vector<TX3DNode *> &PointingDeviceActiveSensors() const { return FPointingDeviceActiveSensors; }
  /* Forgets the pointer without sending events. */
  void ClearPointerState();
  /* Fired when the sensors under the pointer or the active sensors change. */
  TNotifyEvent OnSensorsUnderPointerChange;

  // Time and changes batch ----------------------------------------------------------------

  Double GetTime() override { return FTime.Seconds; }
  TX3DTime Time() const { return FTime; }
  TX3DTime NextEventTime() override;
  /* Advances by SecondsPassed * TimePlayingSpeed when TimePlaying (once per update frame). */
  void Update(Single SecondsPassed, TRemoveType &RemoveMe) override;
  /* Time moves only forwards here: a zero or negative increase is ignored. */
  void AdvanceTime(Double TimeIncrease);
  void MoveTimeForwardTo(Double NewTime);
  void RestartTime(Double NewTime);
  /* 0 when TimeOriginAtLoad, else the local wall-clock seconds. */
  void RestartTimeAfterLoad();
  /* The bound NavigationInfo asks for the time origin at load: RestartTimeAfterLoad
     restarts the time at 0 (TimeSensors with startTime 0 start at load), not at the
     wall-clock seconds (where such sensors that do not loop stay still). */
  bool TimeOriginAtLoad() const;
  Double LoadTime() const { return FLoadTime; }
  bool TimePlaying() const { return FTimePlaying; }
  void SetTimePlaying(bool Value) { FTimePlaying = Value; }
  Single TimePlayingSpeed() const { return FTimePlayingSpeed; }
  void SetTimePlayingSpeed(Single Value) { FTimePlayingSpeed = Value; }
  /* Time-dependent nodes run only in steps after the scene was rendered (collected for
     a rendering pass); skipped time is given to them at their next run. */
  bool AnimateOnlyWhenVisible() const { return FAnimateOnlyWhenVisible; }
  void SetAnimateOnlyWhenVisible(bool Value) { FAnimateOnlyWhenVisible = Value; }
  /* Time-dependent nodes run on one step out of AnimateSkipTicks + 1, with the whole time
     since their last run. Setting a new value starts the countdown at a random value from
     0 to Value, so that scenes with one setting do not all run in the same step. */
  Cardinal AnimateSkipTicks() const { return FAnimateSkipTicks; }
  void SetAnimateSkipTicks(Cardinal Value);
  /* Set by the rendering scene when it collects this scene's shapes; every step clears it. */
  bool RenderedSinceLastStep() const { return FRenderedSinceLastStep; }
  void SetRenderedSinceLastStep(bool Value) { FRenderedSinceLastStep = Value; }
  bool ProcessEvents() const { return FProcessEvents; }
  /* Switching event processing on starts (SetInitialized true) every Script node of the
     graph, switching it off stops them ("shutdown"). */
  void SetProcessEvents(bool Value);
  /* The Script nodes of the graph, active or not (filled by the rebuild). */
  const std::vector<TScriptNode *> &ScriptNodes() const { return FScriptNodes; }

  void BeginChangesBatch();
  void EndChangesBatch();
  /* At once outside a batch; else once, when the outermost batch ends. */
  void ScheduleChangedAll(bool OnlyAdditions = false);
  /* Rebuilds run so far (for tests and tools). */
  Cardinal ChangedAllCount() const { return FChangedAllCount; }

  // Shadow maps ---------------------------------------------------------------------------

  /* Shadow maps of the graph's lights (on by default): every rebuild that follows a load,
     a change of these two properties or of a light's shadows field (or of an
     Appearance.receiveShadows), or that meets a graph already using shadow maps, runs
     the shadow-map setup (shadow_map_setup.h) once: lights get their GeneratedShadowMap,
     shapes the list of maps falling on them. Off: every shape's list is empty. */
  bool ShadowMaps() const { return FShadowMaps; }
  /* When different: stored, and the graph is rebuilt with the setup. */
  void SetShadowMaps(bool Value);
  /* The size of the shadow maps the setup creates (256 by default). */
  Cardinal ShadowMapsDefaultSize() const { return FShadowMapsDefaultSize; }
  /* When different: stored; while ShadowMaps is on, the graph is rebuilt with the setup. */
  void SetShadowMapsDefaultSize(Cardinal Value);
  /* The last setup found a shape receiving a shadow map. */
  bool ShadowMapsUsed() const { return FShadowMapsUsed; }
  /* Setups run so far (for tests and tools). */
  Cardinal ShadowMapsSetupCount() const { return FShadowMapsSetupCount; }

  // Shadow volumes ------------------------------------------------------------------------

  /* True, with the main light's (position, 1) or (direction, 0) in scene coordinates,
     when the graph has a main light for shadow volumes (shadow_main_light.h). Found once
     and kept until the graph, a light's shadowVolumes fields or a light's placement
     change. Raises EInternalError for a main light without position and direction. */
  bool MainLightForShadows(TVector4 &Position) const;
  /* The main light found by the last search (Node null: none); searches when needed. */
  const TMainLightForShadows &MainLightForShadowsInfo() const;
  /* The scene casts shadow volumes: it casts shadows and has a main light for them
     (its skins then deform on the CPU, where the shadow volumes are computed). */
  bool CastsShadowVolumes() override { return CastShadows() && MainLightForShadowsInfo().Node != nullptr; }
  /* Recomputes the kept main light's position from its node and transformation. */
  void CalculateMainLightForShadowsPosition();
  /* Whether all shapes together form a closed surface (so open shapes may still cast
     shadow volumes): computed by CalculateWholeSceneManifold when not known (or when
     Recalculate), then kept until the shapes change or move. A detection longer than
     0.1 s is logged. */
  bool DetectWholeSceneManifold(bool Recalculate = false);
  /* Detections run so far (for tests and tools). */
  Cardinal WholeSceneManifoldDetections() const { return FWholeSceneManifoldDetections; }

  // Named animations ----------------------------------------------------------------------

  /* The names of the graph's TimeSensors (case-sensitive; a later node of the same name wins). */
  std::vector<std::string> AnimationsList() const;
  bool AnimationExists(const std::string &Name) const { return AnimationNode(Name) != nullptr; }
  TTimeSensorNode *AnimationNode(const std::string &Name) const;
  TTimeSensorNode *AnimationNode(Integer Index) const;
  /* cycleInterval of the animation; 0 when missing. */
  Double AnimationCycleDuration(const std::string &Name) const;
  /* Requests the animation for the next time step (ProcessEvents is switched on); false
     with a warning when the name is missing. */
  bool PlayAnimation(const TPlayAnimationParameters &Parameters);
  bool PlayAnimation(const std::string &Name, bool Loop, bool Forward = true);
  /* Requests a stop for the next time step. */
  void StopAnimation(bool DisableStopNotification = false);
  TTimeSensorNode *CurrentAnimation() const { return FCurrentAnimation; }
  TTimeSensorNode *PlayingAnimation() const { return FPlayingAnimation; }
  /* The animation before the last switch (the one a transition fades out), or null. */
  TTimeSensorNode *PreviousAnimation() const { return FPreviousAnimation; }
  /* Shows the pose of the animation TimeInAnimation seconds into it (affected fields
     reset first), without playing it; false when the name is missing. */
  bool SetAnimationPose(const std::string &Name, Double TimeInAnimation, bool Loop, bool Forward = true);
  /* Shows at once the first pose of the pending play request (which stays pending). */
  void ShowPendingAnimationPose();
  /* Every field in AnimationAffectedFields back to its value from the last rebuild (sent
     as an event), then the scheduled transforms are updated. */
  void ResetAnimatedFields();
  /* The fields that animations of TimeSensors with detectAffectedFields TRUE can change
     (found by every rebuild that meets such a TimeSensor), each once. */
  const std::vector<TX3DField *> &AnimationAffectedFields() const { return FAnimationAffectedFields; }
  /* The last rebuild met a TimeSensor asking for the detection. */
  bool AnimationFieldsDetection() const { return FAnimationFieldsDetection; }
  /* Runs the detection of animation-affected fields over the graph now (the rebuild
     calls it); the fields found are added and their current values saved. */
  void DetectAffectedFields();
  /* The fields that the running transition blended in the last step (empty without one). */
  const std::vector<TX3DField *> &BlendedFields() const { return FBlendedFields; }
  Single DefaultAnimationTransition() const { return FDefaultAnimationTransition; }
  void SetDefaultAnimationTransition(Single Value) { FDefaultAnimationTransition = Value; }
  const std::string &AutoAnimation() const { return FAutoAnimation; }
  void SetAutoAnimation(const std::string &Value);
  bool AutoAnimationLoop() const { return FAutoAnimationLoop; }
  void SetAutoAnimationLoop(bool Value);

  // Octrees and collisions --------------------------------------------------------------

  /* Collisions through octrees of the collidable shapes' triangles (true), or against
     the scene's box (false, the default). */
  bool PreciseCollisions() const { return FPreciseCollisions; }
  void SetPreciseCollisions(bool Value);
  /* Which shape octrees may exist: both with PreciseCollisions or inside the editor. */
  const TSceneSpatialStructures &Spatial() const { return FSpatial; }
  void SetSpatial(const TSceneSpatialStructures &Value);
  /* Limits of both shape octrees (MaxDepth 5, LeafCapacity 10). */
  TOctreeLimits &ShapeOctreeLimits() { return FShapeOctreeLimits; }
  /* The octree of the active visible shapes, built on demand; null without ssRendering. */
  TShapeOctree *InternalOctreeRendering() const;
  /* The octree of the active collidable shapes; null without ssDynamicCollisions. */
  TShapeOctree *InternalOctreeDynamicCollisions() const;
  TShapeOctree *InternalOctreeCollisions() const { return InternalOctreeDynamicCollisions(); }
  bool UseInternalOctreeCollisions() const
  {
    return FSpatial.Contains(TSceneSpatialStructure::ssDynamicCollisions);
  }
  /* Told by a shape before it frees its triangle octree. */
  void InternalShapeOctreeFreed(TShape &Shape);

  bool LocalHeightCollision(const TVector3 &Position, const TVector3 &GravityUp,
                            const TTriangleIgnoreFunc &TrianglesToIgnoreFunc, Single &AboveHeight,
                            PTriangle &AboveGround) const override;
  bool LocalMoveCollisionWallSliding(const TVector3 &OldPos, const TVector3 &ProposedNewPos, TVector3 &NewPos,
                                     bool IsRadius, Single Radius, const TBox3D &OldBox, const TBox3D &NewBox,
                                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const override;
  bool LocalMoveCollision(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius, Single Radius,
                          const TBox3D &OldBox, const TBox3D &NewBox,
                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const override;
  bool LocalSegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2,
                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                             bool ALineOfSight) const override;
  bool LocalSphereCollision(const TVector3 &Pos, Single Radius,
                            const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const override;
  bool LocalSphereCollision2D(const TVector2 &Pos, Single Radius,
                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                              TCollisionDetails *Details) const override;
  bool LocalPointCollision2D(const TVector2 &Point,
                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const override;
  bool LocalBoxCollision(const TBox3D &Box, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const override;
  std::unique_ptr<TRayCollision>
  LocalRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                    const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const override;

protected:
  /* The design was read: a Url remembered meanwhile is loaded, then the automatic
     animation and the exposed transforms are set up. */
  void Loaded() override;
  /* Fires OnBoundNavigationInfoFieldsChanged. */
  virtual void DoBoundNavigationInfoFieldsChanged();
  /* The manifold and border edges of one shape; 0 and 0 here (the rendering scene
     answers from the shape's shadow-volume data). */
  virtual void ShapeEdgesCount(TShape &Shape, Cardinal &ManifoldEdges, Cardinal &BorderEdges)
  {
    (void)Shape;
    ManifoldEdges = BorderEdges = 0;
  }
  virtual void DoPointingDeviceSensorsChange();
  /* The whole-scene manifold check over all shapes; false here (the rendering scene
     pairs the shapes' edges). */
  virtual bool CalculateWholeSceneManifold() { return false; }
  /* Computes the shadow-volume data of every shape (active or not); nothing here (the
     rendering scene has that data). */
  virtual void PrepareShapesShadowVolumes() {}
  void StepTime(Double NewTime, Double TimeIncrease, bool ResetTime);

private:
  class TChangedAllTraverser;
  friend class TChangedAllTraverser;

  void UpdateSpatialFromPreciseCollisions();
  std::unique_ptr<TShapeOctree> CreateShapeOctree(bool Collidable) const;
  /* Frees both shape octrees (they are rebuilt on the next request). */
  void FreeShapeOctrees();
  /* After a rebuild: the new collidable shapes follow ssDynamicCollisions. */
  void UpdateShapesSpatial();
  bool BoxMoveAllowed(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius, Single Radius,
                      const TBox3D &OldBox, const TBox3D &NewBox) const;

  void LoadCore(TX3DRootNode *NewRoot, TX3DRootNode *NewCacheOrigin, bool NewOwnsRootNode,
                TSceneLoadOptions Options);
  void ReleaseRootNode(bool Destroying = false);
  /* LoadUrl inside its profiler section. */
  void LoadUrlCore(const std::string &Url, TSceneLoadOptions Options);
  /* Raises EX3DError when the graph expands (USE counting again) beyond
     Limits().X3DMaxNodeInstances or X3DMaxShapeInstances. */
  void CheckInstanceBudget() const;
  void BuildAnimationsList();
  bool ApplyPendingAnimation();
  /* Carries out a pending request now; false (with a warning) when a stop notification
     called meanwhile made another request. */
  bool ApplyPendingAnimationNow();
  void UpdateTimeDependents(bool ResetTime, Double TimeIncrease);
  /* After the first update of the time-dependent nodes since a named animation started:
     when its sensor is running but sent no elapsedTime (its elapsed time at the start
     equals the one it last sent, as a first start at its startTime does), that
     elapsedTime is sent once, and with it the sensor's fraction and time: the pose at
     the start is shown at once. */
  void SendFirstPoseIfMissing();
  /* Transition blending of one time-dependent functionality in a step. */
  void PrepareTransitionBlend(TTimeDependentFunctionality *F);
  void FinishTransitionBlend(TTimeDependentFunctionality *F);
  void EndTransitionBlend();
  void UrlChanged();
  /* SetInitialized(Value) on every Script node of the graph. */
  void SetScriptsInitialized(bool Value);
  void UpdateAutoAnimation(bool Changed);
  void StartTimeSensor(TTimeSensorNode *Sensor, bool Loop, bool Forward, Double InitialTime);
  void StopTimeSensor(TTimeSensorNode *Sensor);
  void AnimationActiveChanged(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  void ForgetAnimations();
  void ChangedAllEnumerate(TX3DNode *Node);
  /* The shadow-map step of the rebuild: the setup when it is pending or maps are used. */
  void ProcessShadowMaps();
  /* Clears Node's scene link when it is this scene (a node shared with another scene
     keeps the other one). */
  void DetachNodeFromThisScene(TX3DNode *Node);
  /* Frees the loaded data of a 2D or 3D texture node. */
  static void FreeTextureDataOfNode(TX3DNode *Node);
  void InternalChangedFieldCore(TX3DNode *Node, TX3DChange Change);
  /* The ChangesLogging line of InternalChangedField. */
  static void LogChangedField(TX3DField &Field, TX3DChange Change);
  void ShapesChanged(TX3DNode *Node, TX3DChange Change);
  void TransformChange(TX3DNode *Node);
  /* Recomputes the light instances (of Only, or of every light when null) from the
     transformations of their light items. */
  void UpdateLightInstances(const TAbstractLightNode *Only);
  TAbstractViewpointNode *FindViewpoint(bool OnlyPerspective, TProjectionType &ProjectionType,
                                        TVector3 &Position, TVector3 &Direction, TVector3 &Up,
                                        TVector3 &GravityUp, const std::string &ViewpointDescription);

  TX3DRootNode *FRootNode = nullptr;
  /* The cached model RootNode copies when loaded with Cache (a reference of the cache). */
  TX3DRootNode *FRootNodeCacheOrigin = nullptr;
  bool FOwnsRootNode = true;
  std::string FUrl;
  std::string FPendingUrl;
  TUrlWatch FUrlWatch;
  bool FCache = false;
  std::vector<TCompiledScriptHandlerInfo> FCompiledScriptHandlers;
  std::unique_ptr<TShapeTreeGroup> FShapes;
  QWord FStateHash = 1;
  std::vector<TAbstractViewpointNode *> FViewpointsArray;
  std::vector<TProximitySensorInstance *> FProximitySensors;
  std::vector<TVisibilitySensorEntry> FVisibilitySensors;
  void AddVisibilitySensorInstance(TVisibilitySensorInstance *Instance);
  std::vector<TAbstractKeyDeviceSensorNode *> FKeyDeviceSensorNodes;
  std::vector<TScriptNode *> FScriptNodes;
  std::vector<TSkinNode *> FSkinNodes; // updated after each time step while events are on
  std::vector<TBillboardNode *> FBillboardNodes;
  std::vector<TShapeTreeLOD *> FShapeLODs;
  /* GeneratedTextures, and the StateHash it was made at (0: not made). */
  mutable TGeneratedTextureList FGeneratedTextures;
  mutable QWord FGeneratedTexturesHash = 0;
  bool FInstantTransitions = false;
  bool FHeadlightOn = true;
  bool FCameraViewKnown = false;
  TViewVectors FCameraView{};
  Cardinal FViewpointsSeen = 0;
  Cardinal FInitialViewpointIndex = 0;
  std::string FInitialViewpointName;
  std::vector<TTimeDependentFunctionality *> FTimeDependentList;
  std::vector<TTimeDependentFunctionality *> FTimeDependentCopy; // UpdateTimeDependents' copy, kept
  bool FUpdatingTimeDependents = false;
  std::vector<TLightInstance> FGlobalLights;
  /* Transform items waiting for UpdateScheduledTransforms, per depth (not owned). */
  std::vector<std::vector<TShapeTreeTransform *>> FTransformationDirty;
  /* An item is in FTransformationDirty when its DirtyListStamp equals this; raised
     whenever the lists are emptied. */
  QWord FTransformationDirtyStamp = 1;
  Cardinal FTransformUpdatesCount = 0;

  std::vector<std::string> FExposeTransforms;
  std::string FExposeTransformsPrefix;
  TExposedTransformList FExposedTransforms;

  mutable TSceneValidities FValidities;
  mutable TBox3D FLocalBoundingBoxCache = TBox3D::Empty();
  mutable Cardinal FVerticesCountCache = 0;
  mutable Cardinal FTrianglesCountCache = 0;
  mutable Cardinal FShapesActiveCountCache = 0;
  mutable Cardinal FShapesActiveVisibleCountCache = 0;

  std::unique_ptr<TBackgroundStack> FBackgroundStack;
  std::unique_ptr<TFogStack> FFogStack;
  std::unique_ptr<TNavigationInfoStack> FNavigationInfoStack;
  std::unique_ptr<TViewpointStack> FViewpointStack;

  TX3DTime FTime{};
  Double FLoadTime = 0;
  QWord FLastUpdateFrame = 0;
  bool FTimePlaying = true;
  Single FTimePlayingSpeed = 1;
  bool FAnimateOnlyWhenVisible = false;
  Cardinal FAnimateSkipTicks = 0;
  Cardinal FSkipTicksLeft = 0;
  Double FSkippedTime = 0;
  bool FRenderedSinceLastStep = false;
  bool FProcessEvents = false;
  TZelmarRenderOptions *FEffectiveRenderOptions = nullptr;
  Integer FChangesBatchDepth = 0;
  bool FChangedAllPending = false;
  bool FChangedAllPendingOnlyAdditions = false;
  Cardinal FChangedAllCount = 0;
  bool FShadowMaps = true;
  Cardinal FShadowMapsDefaultSize = 256;
  bool FShadowMapsProcessingPending = false;
  bool FShadowMapsUsed = false;
  Cardinal FShadowMapsSetupCount = 0;
  mutable TMainLightForShadows FMainLightForShadows;
  bool FDetectedWholeSceneManifold = false;
  Cardinal FWholeSceneManifoldDetections = 0;
  /* Nodes of the graph met by the running rebuild that belong to another scene. */
  Cardinal FForeignNodesSeen = 0;
  TX3DNode *FFirstForeignNode = nullptr;

  std::vector<std::pair<std::string, TTimeSensorNode *>> FAnimations;
  TTimeSensorNode *FCurrentAnimation = nullptr;
  bool FAnimationRequestPending = false;
  TTimeSensorNode *FRequestedAnimation = nullptr;
  TPlayAnimationParameters FRequest;
  TTimeSensorNode *FPlayingAnimation = nullptr;
  Double FPlayingAnimationStart = 0;
  TStopAnimationEvent FPlayingStopNotification;
  Double FPlayingTransitionDuration = 0;
  TTimeSensorNode *FPreviousAnimation = nullptr;
  bool FPreviousLoop = false;
  bool FPreviousForward = true;
  Double FPreviousAnimationElapsed = 0;
  /* The playing animation started and the time-dependent nodes did not run since; the
     elapsed time its sensor had last sent before the start. */
  bool FFirstPosePending = false;
  Double FFirstPoseElapsed = 0;
  /* The partial sends of the running step's transition (one per functionality at most). */
  std::unique_ptr<TPartialSend> FTransitionPartialSend;
  std::vector<TX3DField *> FBlendedFields;
  bool FBlending = false;
  std::vector<TX3DField *> FAnimationAffectedFields;
  bool FAnimationFieldsDetection = false;
  Single FDefaultAnimationTransition = 0;
  std::string FAutoAnimation;
  bool FAutoAnimationLoop = true;

  PTriangle FTriangleUnderPointer = nullptr;
  TVector3 FPointUnderPointer{};
  bool FPointerActive = false;
  std::vector<TX3DNode *> FPointingDeviceActiveSensors;

  bool FPreciseCollisions = false;
  TSceneSpatialStructures FSpatial;
  TOctreeLimits FShapeOctreeLimits{5, 10};
  mutable std::unique_ptr<TShapeOctree> FOctreeRendering;
  mutable std::unique_ptr<TShapeOctree> FOctreeDynamicCollisions;
};

} // namespace zelmar
