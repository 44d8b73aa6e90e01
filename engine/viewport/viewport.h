#pragma once
// TZelmarViewport: the UI control that shows a 3D world. It owns the world (Items, a
// TZelmarRootTransform) and a camera inside it, and draws the world's scenes with the
// renderer into its own rectangle: the rectangle is cleared to BackgroundColor, the
// first scene's bound X3D background (Background or TextureBackground) is drawn over
// it (neither with Transparent: the world is drawn over what is there), the projection
// comes from the camera and the viewport's size, a headlight follows the camera (in
// design mode the design's Camera, not the design camera drawn through). Before each frame the textures
// generated from the world (generated cube maps, rendered textures, generated shadow maps shown as textures)
// and the scenes' shadow maps are rendered, outside the viewport's scissor; then the walk of
// the world collects the shapes of every scene (each reading its shadow maps) and they are
// drawn pass by pass, opaque then blended, sorted across scenes; a scene with a main light
// for stencil shadow volumes is drawn with them on its own, between the two passes. The first frame places
// the camera automatically when it was not placed: at the first scene's viewpoint, or looking along -Z at the
// whole world's box. The last child that is a TZelmarNavigation moves the camera. A viewport made while the
// editor flag is on is in design mode: it draws through a design camera of its own, moved by its design
// navigations, so the design's Camera stays where the design put it.
//
// Once per frame the global lights of the scenes that cast them
// (TZelmarScene::CastGlobalLights) are gathered in world coordinates into the
// viewport's render parameters and shine on the shapes of every other scene.
//
// TZelmarRootTransform (world_root_transform.h): the world root a viewport shows.
//
// Main thread only; rendering needs the container's GL context current.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gl/render_context.h"
#include "engine/gl/render_options.h"
#include "engine/math/projection.h"
#include "engine/render/renderer.h"
#include "engine/render/world_root_transform.h"
#include "engine/transform/camera.h"
#include "engine/transform/collisions.h"
#include "engine/transform/render_params.h"
#include "engine/transform/root_transform.h"
#include "engine/ui/user_interface.h"
#include "engine/viewport/screen_effects.h"

namespace zelmar {

class TZelmarNavigation;
class TZelmarExamineNavigation;
class TZelmarWalkNavigation;
class TZelmar2DNavigation;
class TZelmarScene;
class TBackgroundRenderer;
class TZelmarBackground;
class TZelmarFog;
class TShadowMapRenderer;
class TGLShadowVolumeRenderer;
class TAbstractPunctualLightNode;
class TX3DNode;
class TScreenEffectNode;
class TBasicRenderParams;
class TSSAOScreenEffect;
class TSSRScreenEffect;
class TShapesCollector;
class TShapesRenderer;
class TInternalZelmarEditorGizmo;
class TZelmarRectangleControl;
class TZelmarColorPersistent;
class TZelmarLabel;
class TX3DRootNode;
class TZelmarComponentFactory;
class TShape;
struct TGeneratedViewSettings;
enum class TUrlProcessing;

enum class TNavigationType : Byte { ntExamine, ntTurntable, ntWalk, ntFly, nt2D, ntNone };

/* The first recognised NavigationInfo type keyword decides ("ANY" is skipped, an
   unknown one is warned about); ntExamine when none is recognised. */
TNavigationType NavigationTypeFromTypes(const std::vector<std::string> &Types);

/* Draws through its screen-effects base: the world (RenderWithoutScreenEffects) and the
   children are captured when effects are active, then drawn through the effects added
   to the viewport (AddScreenEffect) and, after them, the enabled ScreenEffect nodes of
   the world's scenes. */
class TZelmarViewport : public TZelmarScreenEffects {
  ZELMAR_PUBLISHED(TZelmarViewport, TZelmarScreenEffects)
public:
  /* Creates the world. Outside design mode (the editor flag InsideEditor is false when
     the viewport is made) also a camera in it (the world's main camera); in design mode
     the design camera (the world's main camera) and the three design navigations, and
     no Camera. */
  explicit TZelmarViewport(TComponent *AOwner);
  ~TZelmarViewport() override;
  /* The world (Items, a sub-component with its children), Camera, Background and Fog
     (references by name), and the switches. */
  static void PublishProperties(TPropertyBuilder<TZelmarViewport> &P);
  /* After a design file was read: a Camera of the viewport's owner that is not in any
     world (designs of an older format) is added to Items (logged; in design mode the
     design camera takes its view and a camera named "Camera" is renamed); AutoCamera
     true, UseGlobalFog false and UseGlobalLights false are warned about (deprecated). */
  void Loaded() override;
  /* "Transparent" is a basic property (the inspector's first section). */
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  /* A viewport outside design mode, whatever the editor flag says. */
  static TZelmarViewport *InternalCreateNonDesign(TComponent *AOwner);

  TZelmarRootTransform *Items() const { return FItems; }
  /* Shows another world (another viewport's Items shows the same world). nullptr gives
     a new, empty world owned by the viewport; a world freed elsewhere is replaced so. */
  void SetItems(TZelmarRootTransform *Value);
  /* The camera of the design (may be nullptr; it must be in Items to be drawn). When
     the old camera was the world's main camera, the new one becomes it. The viewport
     forgets a camera freed elsewhere. The viewport installs its camera-changed callback
     on the camera (and takes it off the old one; raises ECheckFailed when another
     viewport's callback was put there by hand). */
  TZelmarCamera *Camera() const { return FCamera; }
  void SetCamera(TZelmarCamera *Value);
  /* Fixed when the viewport is made: the visual editor's looking-around state exists. */
  bool DesignMode() const { return FDesignMode; }
  /* In design mode the camera the author looks through (owned, never saved as a
     component of the design, moved by the design navigations); nullptr elsewhere. */
  TZelmarCamera *InternalDesignCamera() const { return FInternalDesignCamera; }
  /* The camera drawn and picked through: the design camera in design mode, else Camera. */
  TZelmarCamera *EffectiveCamera() const { return FDesignMode ? FInternalDesignCamera : FCamera; }
  /* The camera the headlight follows: in design mode Camera (the author looking around
     through the design camera sees the design lit as it will be), else the world's main
     camera; nullptr (no headlight) when that camera does not exist in the world. */
  TZelmarCamera *HeadlightCamera() const;
  /* In design mode the design camera and navigations under their own keys
     ("InternalDesignCamera", "InternalDesignNavigations[0..2]", "InternalGridAxis",
     "InternalDesignNavigationType"); in all modes the legacy "AutoNavigation" key is
     read and warned about when true. */
  void SerializeExtras(TSerializationProcess &SerializationProcess) override;
  /* A background component drawn instead of the first scene's bound background (the
     viewport forgets one freed elsewhere). */
  TZelmarBackground *Background() const { return FBackground; }
  void SetBackground(TZelmarBackground *Value);
  /* A fog component: its fog is the global fog of every scene, used by shapes whose
     scene binds no fog (the viewport forgets one freed elsewhere). */
  TZelmarFog *Fog() const { return FFog; }
  void SetFog(TZelmarFog *Value);
  /* Without a Fog component, the first scene's bound fog is the global fog (true by
     default). */
  bool UseGlobalFog() const { return FUseGlobalFog; }
  void SetUseGlobalFog(bool Value) { FUseGlobalFog = Value; }
  const TVector4 &BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(const TVector4 &Value) { FBackgroundColor = Value; }
  /* BackgroundColor in design files and the inspector (a sub-component). */
  TZelmarColorPersistent *BackgroundColorPersistent() const { return FBackgroundColorPersistent.get(); }
  /* Draw over what is already in the colour buffer: no colour clear and no background
     (false by default). The depth buffer is still cleared when ClearDepth. */
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  /* Clear the depth buffer before drawing the world (true by default). */
  bool ClearDepth() const { return FClearDepth; }
  void SetClearDepth(bool Value) { FClearDepth = Value; }
  /* Legacy: place the camera automatically before the first frame (false by default);
     cleared once it was placed, so later camera moves are kept. */
  bool AutoCamera() const { return FAutoCamera; }
  void SetAutoCamera(bool Value) { FAutoCamera = Value; }
  /* The last child navigation, nullptr when none. Setting removes the navigation
     children (without freeing them) and inserts Value at the back. */
  TZelmarNavigation *Navigation() const;
  void SetNavigation(TZelmarNavigation *Value);

  /* The world's box (empty when the world is empty). */
  TBox3D ItemsBoundingBox() const;
  /* The world's box counting also the children excluded from their parent's box. */
  TBox3D ItemsBoundingBoxWithExcluded() const;
  /* Legacy switch: false is only warned about when a design is read (true by default). */
  bool UseGlobalLights() const { return FUseGlobalLights; }
  void SetUseGlobalLights(bool Value) { FUseGlobalLights = Value; }
  /* Draw the stencil shadow volumes themselves too (debugging; false by default). */
  bool ShadowVolumesRender() const { return FShadowVolumesRender; }
  void SetShadowVolumesRender(bool Value) { FShadowVolumesRender = Value; }
  /* Draw the background as lines (false by default). */
  bool BackgroundWireframe() const { return FBackgroundWireframe; }
  void SetBackgroundWireframe(bool Value) { FBackgroundWireframe = Value; }
  /* Every scene of the world is drawn with dynamic batching (false by default: then
     each scene's own switch decides). */
  bool DynamicBatching() const { return FDynamicBatching; }
  void SetDynamicBatching(bool Value) { FDynamicBatching = Value; }
  /* Every scene of the world is drawn with occlusion culling (false by default: then
     each scene's own switch decides). */
  bool OcclusionCulling() const { return FOcclusionCulling; }
  void SetOcclusionCulling(bool Value) { FOcclusionCulling = Value; }
  /* The order of the opaque shapes (sortAuto: none) and of the blended ones (sortAuto:
     2D for an orthographic Camera looking along -Z, else 3D); sortCustom compares with
     OnCustomShapeSort. */
  TShapeSort OcclusionSort() const { return FOcclusionSort; }
  void SetOcclusionSort(TShapeSort Value) { FOcclusionSort = Value; }
  TShapeSort BlendingSort() const { return FBlendingSort; }
  void SetBlendingSort(TShapeSort Value) { FBlendingSort = Value; }
  /* The sorts of this frame's passes, sortAuto resolved. */
  TShapeSort EffectiveOcclusionSort() const;
  TShapeSort EffectiveBlendingSort() const;
  /* For sortCustom: negative when shape A is drawn before shape B, positive after,
     0 for either order. */
  TShapeSortEvent OnCustomShapeSort;
  /* A new X3D root (the caller owns it) of the viewport's content: the world's
     transforms, the Background component's node, a copy of the Fog component's fog
     node and a NavigationInfo of the navigation; URLs made relative to BaseUrl. */
  TX3DRootNode *ExportToX3D(const std::string &BaseUrl, TUrlProcessing UrlMode);

  // Navigation collision queries (the navigations ask these) -----------------------

  /* Left out of the navigation's collision queries and of CameraRayCollision (e.g. the
     player's own body); forgotten when freed. */
  TZelmarTransform *NavigationIgnoredTransform() const { return FNavigationIgnoredTransform; }
  void SetNavigationIgnoredTransform(TZelmarTransform *Value);
  /* Whether a sphere of Radius may move from OldPos to ProposedNewPos (world
     coordinates; NewPos gets the position it may reach, sliding along walls). A gravity
     move that would fall forever is refused with PreventInfiniteFallingDown. */
  bool NavigationMoveAllowed(TZelmarNavigation *Navigation, const TVector3 &OldPos,
                             const TVector3 &ProposedNewPos, TVector3 &NewPos, Single Radius,
                             bool BecauseOfGravity);
  /* The height of Position above the world's ground below it (world coordinates). */
  bool NavigationHeight(TZelmarNavigation *Navigation, const TVector3 &Position, Single &AboveHeight,
                        PTriangle &AboveGround);
  /* Places the camera now: the first scene's viewpoint, or a view of the whole box. */
  void AssignDefaultCamera();
  /* The projection of the last frame. */
  const TProjection &Projection() const { return FProjection; }
  /* Called with each projection computed from the camera (every frame and every
     position conversion), before it is used: it may change it (the matrix and near
     and far planes follow). */
  using TProjectionEvent = TDelegate<void(TProjection &Projection)>;
  TProjectionEvent OnProjection;
  /* The application may wait for input only while the world is paused. */
  bool AllowSuspendForInput() override { return FItems->Paused(); }
  /* The first scene of the world that exists and is not a component's internal scene
     (a primitive's or a light's), nullptr when none. */
  TZelmarScene *FirstScene() const;
  /* What the current Navigation does: ntNone without one or when its inputs are empty. */
  TNavigationType NavigationType() const;
  // Design-time state (used inside the visual editor; elsewhere only stored) -----------

  /* Which design-time navigation is active: 0 walk, 1 examine, 2 2D. */
  Integer InternalDesignNavigationType() const { return FInternalDesignNavigationType; }
  void SetInternalDesignNavigationType(Integer Value);
  /* Whether the design-time grid and axes show. */
  bool InternalGridAxis() const { return FInternalGridAxis; }
  void SetInternalGridAxis(bool Value);
  /* In design mode the grid gizmo (in Items, existing while InternalGridAxis): the
     editor's own grid model when the editor's data URL is known, else lines of a
     unit grid on the XZ plane with a red X and a blue Z axis. nullptr elsewhere. */
  TInternalZelmarEditorGizmo *InternalGridAxisGizmo() const { return FGridAxisGizmo; }
  /* The active design-time navigation; nullptr outside the editor. */
  TZelmarNavigation *InternalDesignNavigation() const;
  /* The design navigation I (0 walk, 1 examine, 2 2D); nullptr outside the editor. */
  TZelmarNavigation *InternalDesignNavigations(Integer I) const
  {
    return I >= 0 && I <= 2 ? FInternalDesignNavigations[I] : nullptr;
  }

  /* Prepares Item (of this viewport's world or not yet in any) for rendering here, so
     that its first frame does not stall: what Options asks for (prBoundingBox computes
     the box now); with a GL context, also the merge targets of the scenes' dynamic
     batching when it is on (TShapesRenderer::PrepareResources). */
  void PrepareResources(TZelmarTransform *Item, TPrepareResourcesOptions Options);

  // Picking and pointing devices ------------------------------------------------------

  /* The overlay shown without a usable camera (EffectiveCamera nil or not existing in
     the world): a full-size rectangle of BackgroundColor with the text "No camera
     selected. ..." in the inverted colour. Exists only while it is shown. */
  TZelmarRectangleControl *NoCameraOverlay() const { return FNoCameraRectangle; }

  /* The ray through Position (container pixels, or with ContainerCoordinates false the
     viewport's unscaled local units), in world coordinates. Places the automatic camera
     first and recomputes Projection. Raises Exception when the viewport's effective
     size is empty (e.g. it is in no container yet). */
  void PositionToRay(const TVector2 &Position, bool ContainerCoordinates, TVector3 &RayOrigin,
                     TVector3 &RayDirection);
  /* The ray through Position meets the plane where coordinate PlaneAxis equals
     PlaneValue; false when it is parallel or behind. Raises like PositionToRay. */
  bool PositionToWorldPlane(const TVector2 &Position, bool ContainerCoordinates, Integer PlaneAxis,
                            Single PlaneValue, TVector3 &PlanePosition);
  /* The ray through Position meets the plane facing the camera at Depth along the
     camera's direction from the ray's origin; false when parallel or behind. Raises
     like PositionToRay. */
  bool PositionToCameraPlane(const TVector2 &Position, bool ContainerCoordinates, Single Depth,
                             TVector3 &PlanePosition);
  /* For 2D (orthographic) views: the world XY point shown at Position (the view's
     dimensions mapped on the viewport, then the camera's inverse view); and back
     (converted to container pixels when ContainerCoordinates). Raise like PositionToRay. */
  TVector2 PositionTo2DWorld(const TVector2 &Position, bool ContainerCoordinates);
  TVector2 PositionFrom2DWorld(const TVector2 &WorldPosition, bool ContainerCoordinates);
  /* Where WorldPosition is shown, in local unscaled units. Raises like PositionToRay. */
  TVector2 PositionFromWorld(const TVector3 &WorldPosition);
  /* The world's ray collision (the caller owns it); nullptr without a hit. */
  std::unique_ptr<TRayCollision> CameraRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection);
  /* The collision of the ray under the container's mouse, computed once until the next
     event or update; nullptr without a hit, without a container or on an empty viewport. */
  TRayCollision *MouseRayHit();
  /* The innermost existing transform of MouseRayHit, nullptr without a hit. */
  TZelmarTransform *TransformHit();
  /* The triangle of MouseRayHit's first node (nullptr without a hit or a triangle). */
  PTriangle TriangleHit();
  /* The innermost existing transform under Position; nullptr without a hit, when
     MaxDistance > 0 and the hit is farther, or on an empty viewport. */
  TZelmarTransform *TransformUnder(const TVector2 &Position, bool ContainerCoordinates,
                                   Single MaxDistance = 0);
  /* A pointing-device press that reaches nothing under the pointer is tried again
     around it, 25, 50, 100 and 200 pixels away (false by default). */
  bool ApproximateActivation() const { return FApproximateActivation; }
  void SetApproximateActivation(bool Value) { FApproximateActivation = Value; }
  /* A drag that started on a TouchSensor and went on for more than 480 / DPI pixels
     becomes navigation (the sensor's press is cancelled, the navigation gets the
     press); with EnableParentDragging the container also takes back the captures the
     navigation holds (false by default). */
  bool EnableParentDragging() const { return FEnableParentDragging; }
  void SetEnableParentDragging(bool Value) { FEnableParentDragging = Value; }
  /* Stencil shadow volumes on the screen (true by default) from the world's main light
     for them: the main scene's, else that of the first other scene casting global lights
     that has one. Every scene of the world casts and receives them; off, the scenes are
     drawn without them (shadow maps still work). */
  bool ShadowVolumes() const { return FShadowVolumes; }
  void SetShadowVolumes(bool Value) { FShadowVolumes = Value; }
  /* Gravity never moves the navigation's camera where it would fall forever (outside
     the world's box, or below it); false by default. */
  bool PreventInfiniteFallingDown() const { return FPreventInfiniteFallingDown; }
  void SetPreventInfiniteFallingDown(bool Value) { FPreventInfiniteFallingDown = Value; }
  /* A move from OldPos to NewPos (world coordinates; its main axis, the one of the
     largest change, is taken as down) falls forever: OldPos is outside the world's box
     along one of the two other axes, or below the box along the main axis. Never with
     an empty world. */
  bool MoveFallsForever(const TVector3 &OldPos, const TVector3 &NewPos) const;
  /* The transform that took the last pointing-device press, until the release. */
  TZelmarTransform *CapturePointingDevice() const { return FCapturePointingDevice; }
  const TVector3 &MouseRayOrigin() const { return FMouseRayOrigin; }
  const TVector3 &MouseRayDirection() const { return FMouseRayDirection; }
  bool PointingDevicePressed() const { return FPointingDevicePressed; }

  bool PreviewPress(const TInputPressRelease &Event) override;
  bool PreviewRelease(const TInputPressRelease &Event) override;
  bool Motion(const TInputMotion &Event) override;

  /* Move the sound listener with the world's main camera (true by default). */
  bool UpdateSoundListener() const { return FUpdateSoundListener; }
  void SetUpdateSoundListener(bool Value) { FUpdateSoundListener = Value; }
  /* Fired (sender: the viewport) whenever Camera or the design camera reports a change
     of its view. */
  TNotifyEvent OnCameraChanged;

  /* Fired after the first scene binds another Viewpoint (the camera was already moved
     to it when the camera had been placed automatically) or NavigationInfo. */
  TNotifyEvent OnBoundViewpointChanged;
  TNotifyEvent OnBoundNavigationInfoChanged;

  /* Before the capture of screen effects: the projection, the textures generated from
     the world and the shadow maps; then the inherited Render. */
  void Render() override;
  /* What the last Render drew: ShapesRendered the shapes drawn (ShapesRenderedBlending
     of them in the blended pass), ShapesVisible the active, visible shapes of the scenes
     that passed their whole-scene culling, ScenesVisible the scenes visible and
     existing, ScenesRendered those that passed their culling (box in the view, distance),
     DrawCalls every draw call of the scenes. A scene drawn again in a light's shadow
     (shadow volumes) counts once. */
  const TRenderStatistics &Statistics() const { return FStatistics; }
  /* What draws the world's collected shapes, pass by pass (made with the viewport). */
  TShapesRenderer &InternalShapesRenderer() { return *FShapesRenderer; }
  void GLContextClose() override;
  void Update(Single SecondsPassed, bool &HandleInput) override;

  /* Screen-space ambient occlusion and reflections (off by default): screen effects
     before the world's ScreenEffect nodes, occlusion first. Each is made on first use
     with a GL context that has shaders; one whose shader does not link is logged
     (category "GLSL") and switched off. */
  bool ScreenSpaceAmbientOcclusion() const { return FScreenSpaceAmbientOcclusion; }
  void SetScreenSpaceAmbientOcclusion(bool Value);
  bool ScreenSpaceReflections() const { return FScreenSpaceReflections; }
  void SetScreenSpaceReflections(bool Value);
  /* How much a reflection shows on the surfaces (0.5 by default). */
  Single ScreenSpaceReflectionsSurfaceGlossiness() const { return FScreenSpaceReflectionsSurfaceGlossiness; }
  void SetScreenSpaceReflectionsSurfaceGlossiness(Single Value);
  /* Whether the effect exists (made now when enabled and not tried yet). */
  bool ScreenSpaceAmbientOcclusionAvailable();
  bool ScreenSpaceReflectionsAvailable();

protected:
  /* The frame prepared by Render: clear, background and world, in the rectangle
     (scissored unless it covers the container or the effects capture it). */
  void RenderWithoutScreenEffects() override;
  /* Clears, draws the background and renders the world as seen by RenderCamera
     (Render prepared the frame: renderer, lights, fog, shadow maps) into Target: the
     screen, or a texture generated from the world (a RenderedTexture or cube-map view
     with the node's Settings; the depth of a light: shadow casters only, no
     background, a variance map cleared to (1, 1, 0, 1)). */
  virtual void RenderFromViewEverything(const TRenderCamera &RenderCamera, TRenderTarget Target = rtScreen,
                                        const TGeneratedViewSettings *Settings = nullptr);
  /* The enabled ScreenEffect nodes of the world's scenes whose programs linked. */
  TScreenEffectPass InternalExtraGetScreenEffects(Integer Index) override;
  Integer InternalExtraScreenEffectsCount() override;
  bool InternalExtraScreenEffectsNeedDepth() override;
  TZelmarViewport(TComponent *AOwner, bool ADesignMode);
  virtual void ApplyProjection(const TRectangle &Rect);
  /* The control whose size the projection uses (nullptr: the viewport itself). */
  virtual TZelmarUserInterface *ProjectionSizeControl() { return nullptr; }
  /* Projection (and the camera's projection matrix) for the rectangle Rect. */
  void CalculateProjection(const TFloatRectangle &Rect);
  /* The pointing-device events on the mouse-ray hit; false on an empty viewport. */
  bool PointingDevicePress();
  bool PointingDeviceRelease();
  bool PointingDeviceMove();
  /* A press that reached nothing: plays the sound repository's
     "player_interact_failed" (nothing without one). */
  virtual void PointingDeviceActivateFailed();
  /* Told (by Update) when the first scene's bound node changed; fire the events. */
  virtual void BoundViewpointChanged();
  virtual void BoundNavigationInfoChanged();
  /* Compares the first scene's bound Viewpoint and NavigationInfo with the last ones seen. */
  void CheckBoundNodes();
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  /* The camera-changed callback of Camera and of the design camera. */
  static void CameraChangedCallback(TZelmarCamera *Camera, void *Data);
  void InstallCameraCallback(TZelmarCamera *Camera);
  void UninstallCameraCallback(TZelmarCamera *Camera);
  TBox3D BoxProvider() { return ItemsBoundingBox(); }
  /* The transform the navigation queries leave out: NavigationIgnoredTransform, else
     the exclusion already in force. */
  const TZelmarTransform *NavigationExcluded() const;
  /* What the frame clears: colour unless Transparent, depth when ClearDepth. */
  TClearBuffers ClearBuffers() const;
  /* The effective size is not empty (positions can become rays). */
  bool PickingPossible();
  void CheckPickingPossible();
  /* Frees the mouse-ray hit (and its free notifications); Freed is not told anymore. */
  void InvalidateMouseRayHit(TComponent *Freed = nullptr);
  void SetCapturePointingDevice(TZelmarTransform *Value);
  /* The pointer of the event being handled (the container may update its own later). */
  void SetPointerPosition(const TVector2 &Value);
  /* The ScreenEffect nodes of Scene (enabled or not), from the cache. */
  const std::vector<TScreenEffectNode *> &SceneScreenEffects(TZelmarScene &Scene);
  /* The pick node for a transform not among the hits: the mouse ray in its parent's
     coordinates when it has a unique world transformation. */
  TRayCollisionNode NodeFor(TZelmarTransform *Item) const;
  /* A drag of Event from a press on a TouchSensor hands the press over to the
     navigation (see EnableParentDragging). */
  void TouchSensorDragToNavigation(const TInputMotion &Event);
  /* Offers each existing item of Nodes a press (stops when the hit is invalidated). */
  bool PressNodes(const std::vector<TRayCollisionNode> &Nodes, Single Distance);

  TZelmarRootTransform *FItems = nullptr;
  TZelmarCamera *FCamera = nullptr;
  bool FDesignMode = false;
  TZelmarCamera *FInternalDesignCamera = nullptr;
  /* Draws the bound X3D background of the first scene (made on first use). */
  std::unique_ptr<TBackgroundRenderer> FBackgroundRenderer;
  /* Reused every frame: its light list holds the world's global lights of the frame; the
     walk of Items collects the world's shapes with it. */
  struct TViewportRenderParams;
  std::unique_ptr<TViewportRenderParams> FRenderParams;
  /* The shapes of the whole world, collected once per view (owning), those of one pass
     (sharing the first's), and what draws each pass. */
  std::unique_ptr<TShapesCollector> FCollector, FPassCollector;
  std::unique_ptr<TShapesRenderer> FShapesRenderer;
  /* Made on the first frame drawn with shadow volumes; freed with the GL context. */
  std::unique_ptr<TGLShadowVolumeRenderer> FShadowVolumeRenderer;
  /* Draws one pass of the world's collected shapes: the pass's shapes copied from
     FCollector, sorted and drawn with the renderer begun once. */
  void RenderOnePass(TRenderer &Renderer, const TRenderCamera &RenderCamera,
                     const TRenderOnePassParams &PassParams);
  TZelmarBackground *FBackground = nullptr;
  /* The background component's node version last drawn (rebuild when it changes). */
  std::uint64_t FBackgroundNodeVersion = 0;
  TZelmarFog *FFog = nullptr;
  bool FUseGlobalFog = true;
  bool FUseGlobalLights = true;
  bool FShadowVolumesRender = false;
  bool FBackgroundWireframe = false;
  bool FDynamicBatching = false;
  bool FOcclusionCulling = false;
  TShapeSort FOcclusionSort = sortAuto;
  TShapeSort FBlendingSort = sortAuto;
  TZelmarTransform *FNavigationIgnoredTransform = nullptr;
  TVector4 FBackgroundColor{0.1f, 0.1f, 0.1f, 1};
  TVector4 BackgroundColorValue() const { return FBackgroundColor; }
  void SetBackgroundColorValue(const TVector4 &Value) { SetBackgroundColor(Value); }
  std::unique_ptr<TZelmarColorPersistent> FBackgroundColorPersistent;
  bool FTransparent = false;
  bool FApproximateActivation = false;
  bool FEnableParentDragging = false;
  bool FPreventInfiniteFallingDown = false;
  bool FShadowVolumes = true;
  /* The press went over to the navigation: the viewport, which holds the container's
     capture, passes the motions and the release on to it. */
  TZelmarNavigation *FDragNavigation = nullptr;
  /* Shown instead of the world while there is no usable camera. */
  TZelmarRectangleControl *FNoCameraRectangle = nullptr;
  TZelmarLabel *FNoCameraLabel = nullptr;
  bool FUpdateSoundListener = true;
  bool FClearDepth = true;
  bool FAutoCamera = false;
  TProjection FProjection{};
  Int64 FLastVisibleChange = 0;
  std::unique_ptr<TRendererCache> FCache;
  std::unique_ptr<TRayCollision> FMouseRayHit;
  bool FMouseRayHitValid = false;
  /* Grows on every invalidation: the dispatch loops stop when it changed. */
  Cardinal FMouseRayHitGeneration = 0;
  TVector3 FMouseRayOrigin{}, FMouseRayDirection{0, 0, -1};
  TZelmarTransform *FCapturePointingDevice = nullptr;
  TInputPressRelease FLastPressEvent{};
  /* The camera was placed automatically, so it follows bound viewpoints. */
  bool FCameraFollowsViewpoint = false;
  /* The bound nodes last seen (compared only, never used). */
  const TZelmarScene *FBoundScene = nullptr;
  const void *FBoundViewpoint = nullptr;
  const void *FBoundNavigationInfo = nullptr;
  TVector2 FPointerPosition{};
  bool FPointerPositionKnown = false;
  bool FPointingDevicePressed = false;
  /* The state of the frame between Render and RenderWithoutScreenEffects. */
  struct TFrame;
  std::unique_ptr<TFrame> FFrame;
  /* The world's scenes, renderer, global lights and fog, and shadow maps of a frame. */
  void PrepareFrameWorld(TFrame &Frame);
  /* The world's InternalRenderEverything: RenderFromViewEverything, in a frame gathered
     on first use when none is being drawn. */
  void RenderGeneratedView(const TRenderCamera &Camera, TRenderTarget Target,
                           const TGeneratedViewSettings &Settings);
  /* The viewport's screen-space effects that exist, then the ready effects of the
     world's scenes. */
  void WorldEffectPasses(std::vector<TScreenEffectPass> &Passes);
  /* Makes each enabled screen-space effect not tried yet. */
  void CreateScreenSpaceEffects();
  bool FScreenSpaceAmbientOcclusion = false, FScreenSpaceReflections = false;
  Single FScreenSpaceReflectionsSurfaceGlossiness = 0.5f;
  std::unique_ptr<TSSAOScreenEffect> FSSAOEffect;
  std::unique_ptr<TSSRScreenEffect> FSSREffect;
  bool FSSAOTried = false, FSSRTried = false;
  TRenderStatistics FStatistics{};
  /* The ScreenEffect nodes of each scene drawn, kept while its graph is the same. */
  struct TSceneScreenEffects {
    bool Valid = false;
    Cardinal ChangedAllCount = 0;
    const void *Root = nullptr;
    QWord StateHash = 0;
    std::vector<TScreenEffectNode *> Nodes;
  };
  std::unordered_map<const TComponent *, TSceneScreenEffects> FSceneScreenEffects;
  /* The shadow maps of each scene drawn, kept while its graph is the same. */
  struct TSceneShadowMaps {
    Cardinal ChangedAllCount = 0;
    const void *Root = nullptr;
    std::unique_ptr<TShadowMapRenderer> Renderer;
    TSceneShadowMaps();
    TSceneShadowMaps(TSceneShadowMaps &&) noexcept;
    ~TSceneShadowMaps();
  };
  std::unordered_map<const TComponent *, TSceneShadowMaps> FSceneShadowMaps;
  /* The warning about shadow volumes with a finite far plane was written (once per viewport). */
  bool FShadowVolumesFarWarned = false;
  /* The shadow maps of Scene, from the cache. */
  TShadowMapRenderer &SceneShadowMaps(TZelmarScene &Scene);
  Integer FInternalDesignNavigationType = 0;
  bool FInternalGridAxis = false;
  TInternalZelmarEditorGizmo *FGridAxisGizmo = nullptr;
  /* Made only inside the editor: the walk, examine and 2D design navigations. */
  TZelmarNavigation *FInternalDesignNavigations[3] = {nullptr, nullptr, nullptr};
};

/* A viewport that chooses, creates and configures its navigation from the first
   scene's bound NavigationInfo (type, avatar size, speed, head bobbing, centre of
   rotation) when AutoNavigation is set. */
class TZelmarAutoNavigationViewport : public TZelmarViewport {
  ZELMAR_PUBLISHED(TZelmarAutoNavigationViewport, TZelmarViewport)
public:
  explicit TZelmarAutoNavigationViewport(TComponent *AOwner) : TZelmarViewport(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TZelmarAutoNavigationViewport> &) {}

  bool AutoNavigation() const { return FAutoNavigation; }
  void SetAutoNavigation(bool Value) { FAutoNavigation = Value; }
  /* Switches to (and configures) the own navigation of that type. */
  void SetNavigationType(TNavigationType Value);
  /* The navigation from the first scene's NavigationInfo, its settings applied to
     the own navigations; without a scene an examine navigation of radius 0.1. */
  void AssignDefaultNavigation();
  /* The scene's navigation settings copied into the own navigations. */
  void ApplyNavigationSettings(const TZelmarScene &Scene);
  TZelmarExamineNavigation *OwnExamineNavigation();
  TZelmarWalkNavigation *OwnWalkNavigation();
  TZelmar2DNavigation *Own2DNavigation();

protected:
  void ApplyProjection(const TRectangle &Rect) override;
  /* With AutoNavigation and a navigation: the type and settings of the new NavigationInfo. */
  void BoundNavigationInfoChanged() override;

private:
  bool FAutoNavigation = false;
  bool FSettingType = false;
  bool FApplyingNavigationInfo = false;
  TZelmarExamineNavigation *FOwnExamine = nullptr;
  TZelmarWalkNavigation *FOwnWalk = nullptr;
  TZelmar2DNavigation *FOwn2D = nullptr;
};

/* The design's root as a user-interface control, resp. a transform (Factory's
   ComponentLoad(Owner)); EInvalidCast for another class. */
TZelmarUserInterface *ComponentLoadAsUserInterface(TZelmarComponentFactory &Factory, TComponent *Owner);
TZelmarTransform *ComponentLoadAsTransform(TZelmarComponentFactory &Factory, TComponent *Owner);

} // namespace zelmar
