/*
 * Draws a world of transforms and scenes through a camera, finds what lies under the pointer, and
 * hands pointer events to it. A frame goes from Render through ApplyProjection and
 * PrepareFrameWorld to RenderWithoutScreenEffects, which collects the world's shapes once and
 * draws them in passes; the record FFrame ties these steps together. Picking caches one ray hit,
 * dropped by input events and by Update, and a captured transform hears of moves and the release
 * before others do. World, camera, background and fog may belong to other owners, so Notification
 * clears the pointers to them when they are freed. The last part picks a navigation from the
 * NavigationInfo of the first scene.
 */
#include "engine/viewport/viewport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/render_context.h"
#include "engine/render/background_fog_components.h"
#include "engine/render/background_renderer.h"
#include "engine/render/editor_gizmo.h"
#include "engine/render/primitive_components.h"
#include "engine/render/generated_textures.h"
#include "engine/render/render_caches.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/shadow_map_renderer.h"
#include "engine/render/shadow_volume_renderer.h"
#include "engine/render/world_root_transform.h"
#include "engine/scene/global_lights.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_url_processing.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/transform/orientation.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/timers.h"
#include "engine/controls/label.h"
#include "engine/controls/panels.h"
#include "engine/controls/ui_font.h"
#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_engine.h"
#include "engine/math/planes_lines.h"
#include "engine/ui/container.h"
#include "engine/viewport/design_navigations.h"
#include "engine/viewport/input_shortcuts.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/walk_navigation.h"
#include "engine/viewport/screen_effects.h"
#include "engine/viewport/screen_space_effects.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/files/persistent_vectors.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/uri.h"
#include "engine/transform/query_exclusion.h"

namespace zelmar {

namespace {

/* True when Event triggers the process-wide "interact" shortcut (left mouse button
   unless the user rebound it). */
bool IsInteractEvent(const TInputPressRelease &Event)
{
  // A registered shortcut decides alone, so after a rebinding the left button no longer counts
  // unless it is part of the shortcut. The line after it serves a process in which no such
  // shortcut is registered.
  if (const TInputShortcut *Interact = AllInputs().FindName("interact"))
    return Interact->IsEvent(Event);
  return Event.IsMouseButton(buttonLeft);
}

} // namespace

namespace {

/* Every scene of the tree under Transform that exists, depth first. */
void CollectScenes(TZelmarTransform *Transform, std::vector<TZelmarScene *> &Scenes, bool WithHidden = false)
{
  // A hidden transform hides its whole subtree from the list. A null Transform gives an empty
  // list, so callers may pass a world that is not there. A scene that is reached through two
  // parents is listed twice.
  if (Transform == nullptr || (!WithHidden && !Transform->Exists()))
    return;
  if (auto *Scene = dynamic_cast<TZelmarScene *>(Transform))
    Scenes.push_back(Scene);
  for (Integer I = 0; I < Transform->Count(); ++I)
    CollectScenes(Transform->Items(I), Scenes, WithHidden);
}

/* The first scene that is not a component's internal one (a primitive's or a light's,
   marked transient): the scene whose bound nodes the viewport follows. */
TZelmarScene *MainSceneOf(const std::vector<TZelmarScene *> &Scenes)
{
  for (TZelmarScene *Scene : Scenes)
    if (!Scene->ComponentStyle().Contains(csTransient))
      return Scene;
  return nullptr;
}

/* Frees the GL resources of a TextureBackground node's side textures (prepared in the
   viewport's cache by its background renderer, which does not own them; a Background
   node's side textures are the renderer's own and go with it). */
void FreeBackgroundSideResources(TX3DNode *Node)
{
  if (auto *Background = dynamic_cast<TTextureBackgroundNode *>(Node))
    for (TBackgroundSide Side : {bsBack, bsBottom, bsFront, bsLeft, bsRight, bsTop})
      if (TAbstractTextureNode *Texture = Background->Texture(Side))
        Texture->FreeInternalRendererResource();
}

/* An unlit LineSet of segments (each two points one) in Color. */
TShapeNode *LinesShape(const std::vector<TVector3> &Points, const TVector3 &Color)
{
  auto *Coordinate = TCoordinateNode::Create();
  Coordinate->SetPoint(Points);
  auto *Lines = TLineSetNode::Create();
  Lines->SetMode(lmPair);
  Lines->SetCoord(Coordinate);
  auto *Material = TUnlitMaterialNode::Create();
  Material->SetEmissiveColor(Color);
  auto *Appearance = TAppearanceNode::Create();
  Appearance->SetMaterial(Material);
  auto *Shape = TShapeNode::Create();
  Shape->SetGeometry(Lines);
  Shape->SetAppearance(Appearance);
  return Shape;
}

/* The design-time grid without the editor's own model: unit squares on the XZ plane
   from -GridHalfSize to GridHalfSize, grey, with the X axis red and the Z axis blue. */
TX3DRootNode *GridAxisModel()
{
  constexpr Integer GridHalfSize = 10;
  constexpr Single H = GridHalfSize;
  std::vector<TVector3> Grid;
  for (Integer I = -GridHalfSize; I <= GridHalfSize; ++I) {
    const Single C = Single(I);
    // The line through the origin along X is the X axis; along Z, the Z axis.
    Grid.insert(Grid.end(), {TVector3(C, 0, -H), TVector3(C, 0, I == 0 ? 0 : H)});
    Grid.insert(Grid.end(), {TVector3(-H, 0, C), TVector3(I == 0 ? 0 : H, 0, C)});
  }
  auto *Root = TX3DRootNode::Create();
  Root->AddChildren(LinesShape(Grid, TVector3(0.5f, 0.5f, 0.5f)));
  Root->AddChildren(LinesShape({TVector3(0, 0, 0), TVector3(H, 0, 0)}, TVector3(1, 0, 0)));
  Root->AddChildren(LinesShape({TVector3(0, 0, 0), TVector3(0, 0, H)}, TVector3(0, 0, 1)));
  return Root;
}

} // namespace

// The first known entry decides; "ANY" is passed over, and so is an unknown name, with a warning.
// {"ANY", "FLY"} gives fly, {"FOO", "WALK"} warns and gives walk, and an empty list gives examine.
// The comparison is case sensitive.
TNavigationType NavigationTypeFromTypes(const std::vector<std::string> &Types)
{
  for (const std::string &T : Types) {
    if (T == "WALK")
      return TNavigationType::ntWalk;
    if (T == "FLY")
      return TNavigationType::ntFly;
    if (T == "NONE")
      return TNavigationType::ntNone;
    if (T == "EXAMINE")
      return TNavigationType::ntExamine;
    if (T == "LOOKAT") {
      WriteWarning("X3D", "TODO: Navigation type \"LOOKAT\" is not yet supported, treating like \"EXAMINE\"");
      return TNavigationType::ntExamine;
    }
    if (T == "ARCHITECTURE" || T == "TURNTABLE")
      return TNavigationType::ntTurntable;
    if (T == "2D" || T == "PLANE" || T == "PLANE_create3000.de" || T == "PLANE_create3000.github.io")
      return TNavigationType::nt2D;
    if (T == "ANY")
      continue;
    WriteWarning("X3D", "Unknown NavigationInfo.type \"" + T + "\"");
  }
  return TNavigationType::ntExamine;
}

TZelmarViewport::TZelmarViewport(TComponent *AOwner) : TZelmarViewport(AOwner, InsideEditor()) {}

void TZelmarViewport::PublishProperties(TPropertyBuilder<TZelmarViewport> &P)
{
  using T = TZelmarViewport;
  P.Property("Items", &T::Items);
  // An unnamed camera (the one the viewport made itself) cannot be named in a design.
  P.Property("Camera", &T::Camera, &T::SetCamera).Stored([](const T &V) {
    return V.Camera() != nullptr && !V.Camera()->Name().empty();
  });
  P.Property("ShadowVolumes", &T::ShadowVolumes, &T::SetShadowVolumes).Default(true);
  P.Property("ShadowVolumesRender", &T::ShadowVolumesRender, &T::SetShadowVolumesRender).Default(false);
  P.Property("Background", &T::Background, &T::SetBackground);
  P.Property("Fog", &T::Fog, &T::SetFog);
  P.Property("BackgroundWireframe", &T::BackgroundWireframe, &T::SetBackgroundWireframe).Default(false);
  P.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
  P.Property("ClearDepth", &T::ClearDepth, &T::SetClearDepth).Default(true);
  P.Property("UseGlobalLights", &T::UseGlobalLights, &T::SetUseGlobalLights).Default(true);
  P.Property("UseGlobalFog", &T::UseGlobalFog, &T::SetUseGlobalFog).Default(true);
  P.Property("ApproximateActivation", &T::ApproximateActivation, &T::SetApproximateActivation).Default(false);
  P.Property("OnProjection", [](T &V) { return V.OnProjection; });
  P.Property("EnableParentDragging", &T::EnableParentDragging, &T::SetEnableParentDragging).Default(false);
  P.Property("AutoCamera", &T::AutoCamera, &T::SetAutoCamera).Default(false);
  P.Property("OnBoundViewpointChanged", [](T &V) { return V.OnBoundViewpointChanged; });
  P.Property("OnBoundNavigationInfoChanged", [](T &V) { return V.OnBoundNavigationInfoChanged; });
  P.Property("PreventInfiniteFallingDown", &T::PreventInfiniteFallingDown, &T::SetPreventInfiniteFallingDown)
      .Default(false);
  P.Property("DynamicBatching", &T::DynamicBatching, &T::SetDynamicBatching).Default(false);
  P.Property("OcclusionCulling", &T::OcclusionCulling, &T::SetOcclusionCulling).Default(false);
  P.Property("OcclusionSort", &T::OcclusionSort, &T::SetOcclusionSort)
      .Enum("TShapeSort", {"sortAuto", "sortNone", "sort2D", "sort3D", "sort3DVerticalBillboards",
                           "sort3DOrigin", "sort3DGround", "sortCustom"})
      .Default(sortAuto);
  P.Property("BlendingSort", &T::BlendingSort, &T::SetBlendingSort)
      .Enum("TShapeSort", {"sortAuto", "sortNone", "sort2D", "sort3D", "sort3DVerticalBillboards",
                           "sort3DOrigin", "sort3DGround", "sortCustom"})
      .Default(sortAuto);
  P.Property("OnCustomShapeSort", [](T &V) { return V.OnCustomShapeSort; });
  P.Property("UpdateSoundListener", &T::UpdateSoundListener, &T::SetUpdateSoundListener).Default(true);
  P.Property("BackgroundColorPersistent", &T::BackgroundColorPersistent);
}

void TZelmarViewport::Loaded()
{
  TZelmarScreenEffects::Loaded();
  // Designs of an older format kept the camera outside the world.
  if (FCamera != nullptr && FCamera->World() == nullptr && FCamera->Owner() == Owner()) {
    // The camera is in no world but has the viewport's owner, so it was read beside the viewport.
    // Render refuses a camera outside Items, hence it is added here.
    FItems->Add(FCamera);
    WriteLogUncategorized("Camera in viewport \"" + Name() +
                          "\" was not part of Viewport.Items, adding it to Viewport.Items");
    // The editor's own camera takes over the lens and the view of the adopted camera, so the
    // author starts from what the design showed.
    if (FDesignMode && FInternalDesignCamera != nullptr) {
      TZelmarCamera *D = FInternalDesignCamera;
      D->SetProjectionType(FCamera->ProjectionType());
      D->Perspective()->SetFieldOfView(FCamera->Perspective()->FieldOfView());
      D->Perspective()->SetFieldOfViewAxis(FCamera->Perspective()->FieldOfViewAxis());
      D->Orthographic()->SetOrigin(FCamera->Orthographic()->Origin());
      D->Orthographic()->SetWidth(FCamera->Orthographic()->Width());
      D->Orthographic()->SetHeight(FCamera->Orthographic()->Height());
      TVector3 Position, Direction, Up;
      FCamera->GetWorldView(Position, Direction, Up);
      if (FCamera->ProjectionType() == ptPerspective) {
        D->SetWorldView(Position, Direction, Up);
        // The numbers are indexes into FInternalDesignNavigations: 0 is walk, 1 examine, 2 the 2D
        // navigation.
        SetInternalDesignNavigationType(0);
      } else {
        // Moves the editor's camera along the world's Z by 100 minus the near plane: with a near
        // plane of -500 that is 600 units. In an orthographic projection the distance does not
        // change the size of what is drawn.
        D->SetWorldView(Position + TVector3(0, 0, 100 - FCamera->EffectiveProjectionNear()), Direction, Up);
        SetInternalDesignNavigationType(2);
      }
      if (FCamera->Name() == "Camera" && Owner() != nullptr) {
        FCamera->SetName(ProposeComponentName(TZelmarCamera::StaticClassInfo(), Owner(), "Camera"));
        WriteLogUncategorized("Camera in viewport \"" + Name() + "\" renamed to \"" + FCamera->Name() +
                              "\" to not conflict with other components");
      }
    }
  }
  if (FAutoCamera)
    WriteWarningUncategorized(
        "AutoCamera is deprecated (on TZelmarViewport named \"" + Name() +
        "\"). Instead: It is simpler to set camera at design-time explicitly, or use "
        "CameraViewpointForWholeScene from code to auto-adjust camera. If you want to animate the "
        "camera, attach TZelmarCamera to a bone transformation exposed by Scene.ExposeTransforms");
  if (!FUseGlobalFog)
    WriteWarningUncategorized("UseGlobalFog is deprecated (on TZelmarViewport named \"" + Name() +
                              "\"). Instead: Assign TZelmarViewport.Fog to use fog, and leave deprecated "
                              "MyViewport.Items.MainScene = nil");
  if (!FUseGlobalLights)
    WriteWarningUncategorized(
        "UseGlobalLights is deprecated (on TZelmarViewport named \"" + Name() +
        "\"). Instead: If you need to tweak lighting, then use regular TZelmarScene "
        "and set CastGlobalLights as needed; leave deprecated MyViewport.Items.MainScene "
        "= nil");
}

TPropertySections TZelmarViewport::PropertySections(const std::string &PropertyName) const
{
  for (const char *Basic :
       {"Transparent", "Camera", "Navigation", "Background", "Fog", "BackgroundColorPersistent",
        "DynamicBatching", "Items", "OcclusionSort", "OcclusionCulling", "BlendingSort"})
    if (PropertyName == Basic)
      return {psBasic};
  return TZelmarScreenEffects::PropertySections(PropertyName);
}

TZelmarViewport *TZelmarViewport::InternalCreateNonDesign(TComponent *AOwner)
{
  return new TZelmarViewport(AOwner, false);
}

TZelmarViewport::TZelmarViewport(TComponent *AOwner, bool ADesignMode)
    : TZelmarScreenEffects(AOwner), FDesignMode(ADesignMode), FCache(std::make_unique<TRendererCache>())
{
  // FCollector takes the shapes of a whole view; FPassCollector takes the part of them that one
  // call of RenderOnePass draws.
  FCollector = std::make_unique<TShapesCollector>(true);
  FPassCollector = std::make_unique<TShapesCollector>(false);
  FShapesRenderer = std::make_unique<TShapesRenderer>();
  // The textures of the effects' node fields come from the cache of the world's own.
  ScreenEffectsRenderer().SetCache(FCache.get());
  FItems = new TZelmarRootTransform(this);
  FItems->SetSubComponent(true);
  FItems->SetName("Items");
  FBackgroundColorPersistent =
      UnownedPersistentWrapper<TZelmarColorPersistent, &TZelmarViewport::BackgroundColorValue,
                               &TZelmarViewport::SetBackgroundColorValue>(this);
  // The overlay for a missing camera is made once and stays hidden; Render shows or hides it frame
  // by frame. InsertBack puts it behind the controls that are added in front later.
  FNoCameraRectangle = new TZelmarRectangleControl(this);
  FNoCameraRectangle->MarkTransient();
  FNoCameraRectangle->SetExists(false);
  FNoCameraRectangle->SetFullSize(true);
  InsertBack(FNoCameraRectangle);
  FNoCameraLabel = new TZelmarLabel(this);
  FNoCameraLabel->MarkTransient();
  FNoCameraLabel->SetCaption(
      "No camera selected.\n\nTo see the viewport contents,\nset TZelmarViewport.Camera.");
  FNoCameraLabel->SetAlignment(hpMiddle);
  FNoCameraLabel->SetFontSize(20);
  FNoCameraLabel->AnchorHorizontal(hpMiddle, hpMiddle, 0);
  FNoCameraLabel->AnchorVertical(vpMiddle, vpMiddle, 0);
  FNoCameraRectangle->InsertFront(FNoCameraLabel);
  UseFallbackThemeAndFont(FNoCameraRectangle);
  if (!FDesignMode) {
    // A viewport read from a design gets its camera from the design.
    if (DesignReadersRunning() > 0)
      return;
    FCamera = TZelmarCamera::InternalCreateNonDesign(this);
    InstallCameraCallback(FCamera);
    FItems->Add(FCamera);
    FItems->SetMainCamera(FCamera);
    return;
  }
  // The author looks around the design through a camera of the viewport's own, so the
  // design's Camera stays where the design put it.
  FInternalDesignCamera = TZelmarCamera::InternalCreateNonDesign(this);
  FInternalDesignCamera->MarkTransient();
  InstallCameraCallback(FInternalDesignCamera);
  FItems->Add(FInternalDesignCamera);
  FItems->SetMainCamera(FInternalDesignCamera);
  // The order is the meaning of InternalDesignNavigationType. SerializeExtras stores that type as
  // a number and the navigations by index, so a different order would give saved designs another
  // navigation.
  FInternalDesignNavigations[0] = new TZelmarWalkNavigationDesign(this);
  FInternalDesignNavigations[1] = new TZelmarExamineNavigationDesign(this);
  FInternalDesignNavigations[2] = new TZelmar2DNavigationDesign(this);
  for (Integer I = 0; I < 3; ++I) {
    FInternalDesignNavigations[I]->MarkTransient();
    FInternalDesignNavigations[I]->SetExists(I == FInternalDesignNavigationType);
    InsertBack(FInternalDesignNavigations[I]);
  }
  // The grid: the editor's model when its data is known, else lines of our own.
  FGridAxisGizmo = new TInternalZelmarEditorGizmo(this);
  FGridAxisGizmo->SetName("InternalGridAxis");
  // Only a drawing: nothing to select by clicking it.
  FGridAxisGizmo->SelectBox()->SetExists(false);
  TX3DRootNode *GridModel = nullptr;
  if (!EditorDataUrl().empty())
    try {
      GridModel = LoadNode(CombineUri(EditorDataUrl(), "gizmos/grid_axis/grid_axis.gltf"));
    } catch (const Exception &E) {
      WriteWarningUncategorized("Cannot load the grid gizmo: " + E.Message());
    }
  // GridModel is still null when there is no editor data or the load failed; the grid of lines
  // then takes its place, and a failed load costs no more than a warning.
  FGridAxisGizmo->SetVisualization(GridModel != nullptr ? GridModel : GridAxisModel());
  // Never the main scene whose background and fog the viewport draws.
  FGridAxisGizmo->VisualizationScene()->MarkTransient();
  FGridAxisGizmo->SetExists(FInternalGridAxis);
  FItems->Add(FGridAxisGizmo);
}

void TZelmarViewport::SetCamera(TZelmarCamera *Value)
{
  if (FCamera == Value)
    return;
  // Read before anything changes. The world's main camera follows the exchange if it was the
  // viewport's camera, while a different main camera stays, such as the editor's own camera in
  // design mode.
  const bool WasMain = FCamera != nullptr && FItems->MainCamera() == FCamera;
  if (FCamera != nullptr) {
    // The old camera may live on with its owner. Without this it would go on reporting its
    // movements to this viewport.
    UninstallCameraCallback(FCamera);
    FCamera->RemoveFreeNotification(this);
  }
  FCamera = Value;
  if (FCamera != nullptr) {
    FCamera->FreeNotification(this);
    InstallCameraCallback(FCamera);
  }
  // A world without a main camera (one read from a design) takes the new camera too.
  if (WasMain || (FCamera != nullptr && FItems->MainCamera() == nullptr))
    FItems->SetMainCamera(FCamera);
}

void TZelmarViewport::SetItems(TZelmarRootTransform *Value)
{
  if (FItems == Value)
    return;
  // Null asks for a new, empty world owned by the viewport. Notification uses this when a world
  // owned elsewhere is freed, so the viewport still has something to work on; while the viewport
  // itself is being destroyed no new world is made.
  if (Value == nullptr) {
    if (ComponentState().Contains(csDestroying))
      return;
    Value = new TZelmarRootTransform(this);
  }
  TZelmarRootTransform *Old = FItems;
  // (A world being freed is no longer a root transform: nothing to clear.)
  if (Old != nullptr && !Old->ComponentState().Contains(csDestroying))
    Old->InternalSetRenderEverything(nullptr);
  // A free notification is kept for a world of another owner only, and the same test decides below
  // whether the new world gets one.
  if (Old != nullptr && Old->Owner() != this)
    Old->RemoveFreeNotification(this);
  // The editor's camera belongs to the viewport, not to a world, so it moves along. It becomes the
  // main camera of the new world if that has none yet.
  if (FDesignMode && FInternalDesignCamera != nullptr) {
    if (Old != nullptr && FInternalDesignCamera->World() == Old)
      Old->Remove(FInternalDesignCamera);
    Value->Add(FInternalDesignCamera);
    if (Value->MainCamera() == nullptr)
      Value->SetMainCamera(FInternalDesignCamera);
  }
  FItems = Value;
  if (FItems->Owner() != this)
    FItems->FreeNotification(this);
  // The counter belongs to a world. If the old one had reached 500 and the new one stands at 3,
  // Update would find 3 > 500 false and miss changes until the new counter caught up.
  FLastVisibleChange = 0;
  InvalidateMouseRayHit();
  VisibleChange({chRender});
}

void TZelmarViewport::SetNavigationIgnoredTransform(TZelmarTransform *Value)
{
  if (FNavigationIgnoredTransform == Value)
    return;
  // One registration may serve several uses of the same transform: as ignored one, as captured
  // one, and as an item of the cached ray hit. Here it is withdrawn if neither of the other two
  // still needs it; otherwise their pointers would outlive the transform unnoticed.
  if (FNavigationIgnoredTransform != nullptr && FNavigationIgnoredTransform != FCapturePointingDevice &&
      (FMouseRayHit == nullptr || FMouseRayHit->IndexOfItem(FNavigationIgnoredTransform) < 0))
    FNavigationIgnoredTransform->RemoveFreeNotification(this);
  FNavigationIgnoredTransform = Value;
  if (Value != nullptr)
    Value->FreeNotification(this);
}

const TZelmarTransform *TZelmarViewport::NavigationExcluded() const
{
  // An exclusion already in force (the navigation's own avatar) stays.
  return FNavigationIgnoredTransform != nullptr ? FNavigationIgnoredTransform : QueryExcludedTransform();
}

bool TZelmarViewport::NavigationMoveAllowed(TZelmarNavigation *, const TVector3 &OldPos,
                                            const TVector3 &ProposedNewPos, TVector3 &NewPos, Single Radius,
                                            bool BecauseOfGravity)
{
  // Asked before the collision query, and for gravity alone: a user who flies or walks out of the
  // world is not held back by this test.
  if (BecauseOfGravity && FPreventInfiniteFallingDown && MoveFallsForever(OldPos, ProposedNewPos))
    return false;
  // The exclusion lasts as long as this object, that is for the query below, so the navigation
  // does not collide with its own avatar.
  const TQueryExclusion Exclusion(NavigationExcluded());
  const TVector3 R(Radius, Radius, Radius);
  // The boxes are cubes around the old and the new position. A radius of 0.5 at (0, 1, 0) gives
  // the box from (-0.5, 0.5, -0.5) to (0.5, 1.5, 0.5).
  return FItems->WorldMoveAllowed(OldPos, ProposedNewPos, NewPos, true, Radius,
                                  TBox3D{{OldPos - R, OldPos + R}},
                                  TBox3D{{ProposedNewPos - R, ProposedNewPos + R}}, BecauseOfGravity);
}

bool TZelmarViewport::NavigationHeight(TZelmarNavigation *, const TVector3 &Position, Single &AboveHeight,
                                       PTriangle &AboveGround)
{
  const TQueryExclusion Exclusion(NavigationExcluded());
  return FItems->WorldHeight(Position, AboveHeight, AboveGround);
}

void TZelmarViewport::InstallCameraCallback(TZelmarCamera *Camera)
{
  Camera->OnCameraChanged = {&TZelmarViewport::CameraChangedCallback, this};
}

void TZelmarViewport::UninstallCameraCallback(TZelmarCamera *Camera)
{
  // A camera has a single callback slot. It may be empty or hold this viewport; an entry of
  // somebody else fails the check instead of being erased.
  Check(Camera->OnCameraChanged.Data == nullptr || Camera->OnCameraChanged.Data == this,
        "Inconsistent values of internal TZelmarCamera callbacks; do not modify TZelmarCamera.InternalXxx "
        "callbacks manually.");
  Camera->OnCameraChanged = {};
}

void TZelmarViewport::CameraChangedCallback(TZelmarCamera *Camera, void *Data)
{
  auto *Self = static_cast<TZelmarViewport *>(Data);
  // Headlight and sound listener follow the world's main camera. In design mode the design's
  // Camera also has this callback, and moving it while the editor's camera is the main one gets no
  // further than OnCameraChanged.
  if (Camera == Self->FItems->MainCamera()) {
    Self->FItems->InternalCameraChanged();
    // The headlight follows the camera.
    if (Self->FItems->EffectiveHeadlight() != nullptr)
      Self->FItems->InternalVisibleChange({vcVisibleNonGeometry});
  }
  if (Camera == Self->FItems->MainCamera() && Self->FUpdateSoundListener) {
    // The view in the camera's parent: world coordinates for a camera placed in Items.
    TVector3 Position, Direction, Up;
    Camera->GetView(Position, Direction, Up);
    SoundEngine().UpdateListener(Position, Direction, Up);
  }
  if (Self->OnCameraChanged)
    Self->OnCameraChanged(Self);
}

void TZelmarViewport::SetBackground(TZelmarBackground *Value)
{
  if (FBackground == Value)
    return;
  if (FBackground != nullptr)
    FBackground->RemoveFreeNotification(this);
  FBackground = Value;
  if (FBackground != nullptr)
    FBackground->FreeNotification(this);
  // The renderer keeps geometry built for the old background, so it has to build anew. Fog needs
  // no such step: PrepareFrameWorld asks for its node frame by frame.
  if (FBackgroundRenderer != nullptr)
    FBackgroundRenderer->Invalidate();
}

void TZelmarViewport::SetFog(TZelmarFog *Value)
{
  if (FFog == Value)
    return;
  if (FFog != nullptr)
    FFog->RemoveFreeNotification(this);
  FFog = Value;
  if (FFog != nullptr)
    FFog->FreeNotification(this);
}

void TZelmarViewport::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarScreenEffects::SerializeExtras(SerializationProcess);
  if (FDesignMode) {
    SerializationProcess.SerializeSubComponent("InternalDesignCamera", FInternalDesignCamera, true);
    // The same call serves reading and writing. The value goes through a local variable and back
    // through the setter, so after reading the gizmo is shown or hidden accordingly, and after
    // writing the setter finds no change.
    bool GridAxis = FInternalGridAxis;
    SerializationProcess.SerializeBoolean("InternalGridAxis", GridAxis, GridAxis);
    SetInternalGridAxis(GridAxis);
    Integer NavigationType = FInternalDesignNavigationType;
    SerializationProcess.SerializeInteger("InternalDesignNavigationType", NavigationType,
                                          NavigationType != 0);
    SetInternalDesignNavigationType(NavigationType);
    for (Integer I = 0; I < 3; ++I)
      SerializationProcess.SerializeSubComponent("InternalDesignNavigations[" + std::to_string(I) + "]",
                                                 FInternalDesignNavigations[I], true);
  }
  bool AutoNavigation = false;
  SerializationProcess.SerializeBoolean("AutoNavigation", AutoNavigation, false);
  // The value has no effect beyond this warning.
  if (AutoNavigation)
    WriteWarningUncategorized(
        "Viewport named \"" + Name() +
        "\" uses AutoNavigation, this is no longer supported. Instead: 1. (Advised) Add "
        "explicit navigation instance to viewport. 2. (Eventually, a temporary solution) Use "
        "TZelmarAutoNavigationViewport.");
}

TZelmarViewport::~TZelmarViewport()
{
  // A camera owned elsewhere outlives the viewport: it must not call back.
  if (FCamera != nullptr && FCamera->OnCameraChanged.Data == this)
    FCamera->OnCameraChanged = {};
  if (FInternalDesignCamera != nullptr && FInternalDesignCamera->OnCameraChanged.Data == this)
    FInternalDesignCamera->OnCameraChanged = {};
  // Withdraws the free notifications while the transforms can still be asked. The order counts:
  // this call spares the captured transform, and with the hit gone the next one withdraws that
  // registration too.
  InvalidateMouseRayHit();
  SetCapturePointingDevice(nullptr);
  // A world owned elsewhere outlives the viewport: it must not draw through it.
  if (FItems != nullptr && !FItems->ComponentState().Contains(csDestroying))
    FItems->InternalSetRenderEverything(nullptr);
  // The scenes' GL resources refer to this viewport's cache.
  GLContextClose();
  // FCache is a member of this class and is destroyed before the base class, whose effects
  // renderer must not be left pointing at it.
  ScreenEffectsRenderer().SetCache(nullptr);
}

TZelmarNavigation *TZelmarViewport::Navigation() const
{
  // Searched from the last control to the first, so with several navigations the one nearest the
  // end of the list wins.
  for (Integer I = ControlsCount() - 1; I >= 0; --I)
    if (auto *N = dynamic_cast<TZelmarNavigation *>(Controls(I)))
      return N;
  return nullptr;
}

void TZelmarViewport::SetNavigation(TZelmarNavigation *Value)
{
  // Removes whichever navigations are there, not just the one Navigation() returns. Going
  // backwards keeps the indexes still to be visited unchanged by a removal.
  for (Integer I = ControlsCount() - 1; I >= 0; --I)
    if (auto *N = dynamic_cast<TZelmarNavigation *>(Controls(I)))
      RemoveControl(N);
  if (Value != nullptr)
    InsertBack(Value);
}

TZelmarScene *TZelmarViewport::FirstScene() const
{
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(FItems, Scenes);
  return MainSceneOf(Scenes);
}

TNavigationType TZelmarViewport::NavigationType() const
{
  TZelmarNavigation *N = Navigation();
  // A navigation that takes no inputs counts as none. TZelmarAutoNavigationViewport relies on it:
  // for ntNone it installs a walk navigation with an empty Input, and this function reports ntNone
  // again.
  if (N == nullptr || N->Input().Empty())
    return TNavigationType::ntNone;
  // Tested before the examine navigation, because the 2D navigation is one as well and would be
  // reported as such.
  if (dynamic_cast<TZelmar2DNavigation *>(N) != nullptr)
    return TNavigationType::nt2D;
  if (auto *E = dynamic_cast<TZelmarExamineNavigation *>(N))
    return E->Turntable() ? TNavigationType::ntTurntable : TNavigationType::ntExamine;
  if (auto *W = dynamic_cast<TZelmarWalkNavigation *>(N))
    return W->Gravity ? TNavigationType::ntWalk : TNavigationType::ntFly;
  return TNavigationType::ntNone;
}

void TZelmarViewport::SetInternalDesignNavigationType(Integer Value)
{
  // Values outside 0 to 2 are ignored, which also covers an odd number read by SerializeExtras.
  if (FInternalDesignNavigationType == Value || Value < 0 || Value > 2)
    return;
  if (TZelmarNavigation *Old = InternalDesignNavigation())
    Old->SetExists(false);
  FInternalDesignNavigationType = Value;
  if (TZelmarNavigation *New = InternalDesignNavigation())
    New->SetExists(true);
}

void TZelmarViewport::SetInternalGridAxis(bool Value)
{
  if (FInternalGridAxis == Value)
    return;
  FInternalGridAxis = Value;
  if (FGridAxisGizmo != nullptr)
    FGridAxisGizmo->SetExists(Value);
}

TZelmarCamera *TZelmarViewport::HeadlightCamera() const
{
  // In design mode the light stays with the design's Camera, so the author sees the lighting of
  // the running application while looking from elsewhere. A camera in another world, or one hidden
  // there, gives null, and Render then switches the headlight off.
  TZelmarCamera *Result = FDesignMode ? FCamera : FItems->MainCamera();
  return Result != nullptr && Result->World() == FItems && Result->ExistsInRoot() ? Result : nullptr;
}

TZelmarNavigation *TZelmarViewport::InternalDesignNavigation() const
{
  if (FInternalDesignNavigationType < 0 || FInternalDesignNavigationType > 2)
    return nullptr;
  return FInternalDesignNavigations[FInternalDesignNavigationType];
}

void TZelmarViewport::PrepareResources(TZelmarTransform *Item, TPrepareResourcesOptions Options)
{
  TPrepareParams Params;
  if (Options.Contains(prBoundingBox))
    (void)Item->BoundingBox();
  Item->PrepareResources(Options, Params);
  // The scenes' batching merge targets, with the switches a frame draws them with
  // (GL resources need a context).
  if (GLFeatures() == nullptr)
    return;
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(Item, Scenes);
  TRenderer Renderer(*FCache);
  // The world's shapes renderer, and the scenes' own (those drawn with their own shadow
  // volumes use them).
  bool Batching = FDynamicBatching, Culling = FOcclusionCulling;
  // One renderer draws the shapes of the whole world, so a single scene with batching is enough to
  // need its merge targets. RenderFromViewEverything combines the switches in the same way; the
  // two have to agree, or a frame would use something that was not prepared.
  for (TZelmarScene *Scene : Scenes) {
    Batching = Batching || Scene->DynamicBatching();
    Culling = Culling || Scene->OcclusionCulling();
  }
  FShapesRenderer->DynamicBatching = Batching;
  FShapesRenderer->OcclusionCulling = Culling;
  FShapesRenderer->PrepareResources(Renderer);
  for (TZelmarScene *Scene : Scenes) {
    TShapesRenderer &ShapesRenderer = Scene->ShapesRenderer();
    ShapesRenderer.DynamicBatching = Scene->DynamicBatching() || FDynamicBatching;
    ShapesRenderer.OcclusionCulling = Scene->OcclusionCulling() || FOcclusionCulling;
    ShapesRenderer.PrepareResources(Renderer);
  }
}

TBox3D TZelmarViewport::ItemsBoundingBox() const
{
  TBox3D Box = TBox3D::Empty();
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(FItems, Scenes);
  // Hidden scenes are missing from the list and so do not count. The boxes are brought into world
  // coordinates before they are joined, and with no scene that has a box the result stays empty.
  for (TZelmarScene *Scene : Scenes) {
    // A gizmo's drawing is no part of the world's size.
    if (Scene->ExcludeFromParentBoundingBox())
      continue;
    const TBox3D Local = Scene->LocalBoundingBox();
    if (!Local.IsEmpty())
      Box = Box + Local.Transform(Scene->WorldTransform());
  }
  return Box;
}

TBox3D TZelmarViewport::ItemsBoundingBoxWithExcluded() const
{
  if (FItems == nullptr)
    return TBox3D::Empty();
  // A counter shared by the transforms, raised for the length of this call. The destructor runs
  // after the return value has been computed and also when BoundingBox raises; being a count, it
  // may be nested.
  struct TRaise {
    TRaise() { ++TZelmarTransform::InternalIncludeExcludedChildren(); }
    ~TRaise() { --TZelmarTransform::InternalIncludeExcludedChildren(); }
  } Raise;
  return FItems->BoundingBox();
}

TShapeSort TZelmarViewport::EffectiveOcclusionSort() const
{
  return FOcclusionSort == sortAuto ? sortNone : FOcclusionSort;
}

TShapeSort TZelmarViewport::EffectiveBlendingSort() const
{
  if (FBlendingSort != sortAuto)
    return FBlendingSort;
  // No camera is treated like a perspective one.
  if (FCamera == nullptr || FCamera->ProjectionType() == ptPerspective)
    return sort3D;
  // An orthographic camera looking along -Z shows a 2D world.
  const TVector3 D = FCamera->Direction();
  const auto Same = [](Single A, Single B) {
    // Near 0 and 1 the tolerance is 0.0001. A direction of (0.00005, 0, -1) still counts as
    // looking along -Z and gives sort2D, while (0.001, 0, -1) gives sort3D.
    return std::abs(A - B) <= std::max(std::min(std::abs(A), std::abs(B)) * 0.0001f, 0.0001f);
  };
  return Same(D.X, 0) && Same(D.Y, 0) && Same(D.Z, -1) ? sort2D : sort3D;
}

TX3DRootNode *TZelmarViewport::ExportToX3D(const std::string &BaseUrl, TUrlProcessing UrlMode)
{
  TX3DRootNode *Root = TX3DRootNode::Create();
  // The parts hang on Root as soon as they are made, so if a later step raises, freeing Root takes
  // the ones already added with it.
  try {
    if (TX3DNode *ItemsNode = FItems->InternalBuildNode())
      Root->AddChildren(ItemsNode);
    if (FBackground != nullptr)
      Root->AddChildren(FBackground->InternalExportNode());
    // A copy, because the component goes on using its own fog node, and the URL processing below
    // may change the exported tree.
    if (FFog != nullptr)
      Root->AddChildren(FFog->FogNode()->DeepCopy());
    TZelmarNavigation *Nav = nullptr;
    // Unlike Navigation(), this passes over hidden navigations and those being destroyed, so the
    // exported settings are those of a navigation that takes part.
    for (Integer I = ControlsCount() - 1; I >= 0 && Nav == nullptr; --I)
      if (auto *N = dynamic_cast<TZelmarNavigation *>(Controls(I));
          N != nullptr && N->Exists() && !N->ComponentState().Contains(csDestroying))
        Nav = N;
    if (Nav != nullptr) {
      auto *Info = TNavigationInfoNode::Create();
      std::vector<Single> AvatarSize{Nav->Radius()};
      if (auto *Walk = dynamic_cast<TZelmarWalkNavigation *>(Nav)) {
        const std::vector<std::string> Type =
            Walk->Gravity ? std::vector<std::string>{"WALK", "ANY"} : std::vector<std::string>{"FLY", "ANY"};
        Info->SetType(Type);
        Info->SetSpeed(Walk->MoveSpeed);
        Info->SetHeadBobbing(Walk->HeadBobbing);
        Info->SetHeadBobbingTime(Walk->HeadBobbingTime);
        // The order has a meaning in X3D: radius, height, climb height. A navigation with radius
        // 0.5, height 1.8 and climb height 0.3 gives {0.5, 1.8, 0.3}; with a climb height of 0 the
        // third number is left out.
        AvatarSize = {Nav->Radius(), Walk->PreferredHeight};
        if (Walk->ClimbHeight > 0)
          AvatarSize.push_back(Walk->ClimbHeight);
      } else if (dynamic_cast<TZelmar2DNavigation *>(Nav) != nullptr) {
        const std::vector<std::string> Type{"2D", "ANY"};
        Info->SetType(Type);
      } else if (dynamic_cast<TZelmarExamineNavigation *>(Nav) != nullptr) {
        const std::vector<std::string> Type{"EXAMINE", "ANY"};
        Info->SetType(Type);
      }
      Info->SetAvatarSize(AvatarSize);
      Root->AddChildren(Info);
    }
    // Comes last, when the whole tree hangs on Root and its URLs can be reached from there.
    ProcessUrls(Root, BaseUrl, UrlMode);
  } catch (...) {
    Root->FreeIfUnused();
    throw;
  }
  return Root;
}

void TZelmarViewport::AssignDefaultCamera()
{
  // Cleared first, since ApplyProjection and CheckPickingPossible call this function for as long
  // as the flag is set. The camera is thus placed once and can be moved freely afterwards. The
  // flag is used up even if there is no camera to place.
  FAutoCamera = false;
  TZelmarCamera *Cam = EffectiveCamera();
  if (Cam == nullptr)
    return;
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(FItems, Scenes);
  for (TZelmarScene *Scene : Scenes) {
    // Scenes without a bound viewpoint are passed over; the first one that has it decides, even if
    // it stands late in the tree.
    if (Scene->Viewpoints().Top() == nullptr)
      continue;
    // The bound viewpoint (the one the scene bound on load, not merely the first of its
    // graph) gives the view, the projection type and field of view, and the planes it
    // or the NavigationInfo sets; without either, the near plane the navigation chose
    // stays.
    const Single Near = Cam->ProjectionNear();
    Scene->SetCameraFromViewpoint(*Cam, ItemsBoundingBox(), false);
    if (Cam->ProjectionNear() == 0)
      Cam->SetProjectionNear(Near);
    return;
  }
  const TBox3D Box = ItemsBoundingBox();
  TVector3 Position, Direction, Up, GravityUp;
  // Reached when no scene has a bound viewpoint: the view is then chosen from the bounding box of
  // the world.
  CameraViewpointForWholeScene(Box, 2, 1, false, true, Position, Direction, Up, GravityUp);
  Cam->SetWorldView(Position, Direction, Up, GravityUp);
}

void TZelmarViewport::CalculateProjection(const TFloatRectangle &Rect)
{
  // Two sizes are in play. The lens is computed from the size control, which may be another
  // control than the viewport, while the aspect ratio of the matrix comes from the rectangle that
  // is drawn into.
  TZelmarUserInterface *SizeControl = ProjectionSizeControl();
  if (SizeControl == nullptr)
    SizeControl = this;
  // At least 1, so that a control without size does not lead to a division by zero; for the same
  // reason a rectangle of height 0 counts as square.
  const Single W = std::max(SizeControl->EffectiveWidthWithoutBorder(), 1.0f);
  const Single H = std::max(SizeControl->EffectiveHeightWithoutBorder(), 1.0f);
  const Single Aspect = Rect.Height > 0 ? Rect.Width / Rect.Height : 1;
  TZelmarCamera *Cam = EffectiveCamera();
  if (Cam == nullptr) {
    // Nothing is drawn through it, but positions still need a projection.
    FProjection = TProjection{};
    FProjection.ProjectionType = ptPerspective;
    FProjection.PerspectiveAnglesRad = ViewpointAngleOfView(faSmallest, 0.7853982f, W, H);
    FProjection.ProjectionNear = 1;
    FProjection.ProjectionFar = 1000;
    if (OnProjection)
      OnProjection(FProjection);
    return;
  }
  const TBox3DEvent Box = TBox3DEvent::Method<&TZelmarViewport::BoxProvider>(this);
  // The box is passed as a callback, so the walk over the world happens when the camera asks for
  // it and not in advance.
  Cam->InternalProjection(FProjection, Box, Box, W, H);
  // The handler may change FProjection, so it has to run before the matrix is made from it.
  if (OnProjection)
    OnProjection(FProjection);
  Cam->SetProjectionMatrix(FProjection.Matrix(Aspect));
}

void TZelmarViewport::ApplyProjection(const TRectangle &Rect)
{
  if (FAutoCamera) {
    AssignDefaultCamera();
    // From now on CheckBoundNodes moves the camera when another viewpoint is bound. A camera that
    // was not placed automatically is left where its owner put it.
    FCameraFollowsViewpoint = true;
  }
  // Set before the projection is computed, and in whole pixels: this rectangle is the rounded
  // RenderRect, whereas picking uses the unrounded one.
  RenderContext()->SetViewport(Rect);
  CalculateProjection(
      TFloatRectangle{Single(Rect.Left), Single(Rect.Bottom), Single(Rect.Width), Single(Rect.Height)});
  RenderContext()->SetProjectionMatrix(EffectiveCamera() != nullptr
                                           ? EffectiveCamera()->ProjectionMatrix()
                                           : FProjection.Matrix(Single(Rect.Width) / Single(Rect.Height)));
}

// Picking and pointing devices ------------------------------------------------------

bool TZelmarViewport::PickingPossible()
{
  return EffectiveWidth() > 0 && EffectiveHeight() > 0;
}

void TZelmarViewport::CheckPickingPossible()
{
  if (!PickingPossible())
    throw Exception("Cannot use TZelmarViewport.PositionToXxx when viewport has effectively empty size. The "
                    "typical solution is to add TZelmarViewport to some UI hierarchy, like "
                    "\"Window.Container.InsertFront(MyViewport)\", although you could also set "
                    "TZelmarViewport.Width/Height explicitly.");
  // Picking may come before the first frame, so the automatic camera and the projection are
  // settled here the way ApplyProjection does it, without touching the GL state.
  if (FAutoCamera) {
    AssignDefaultCamera();
    FCameraFollowsViewpoint = true;
  }
  CalculateProjection(RenderRect());
}

void TZelmarViewport::PositionToRay(const TVector2 &Position, bool ContainerCoordinates, TVector3 &RayOrigin,
                                    TVector3 &RayDirection)
{
  CheckPickingPossible();
  // ScreenRay compares the position with RenderRect, which is in container coordinates, so a local
  // position is converted first.
  const TVector2 P = ContainerCoordinates ? Position : LocalToContainerPosition(Position);
  if (TZelmarCamera *Cam = EffectiveCamera())
    Cam->ScreenRay(RenderRect(), P, FProjection, RayOrigin, RayDirection);
  else {
    // Without a camera the ray is that of an unmoved one: from the origin along -Z.
    RayOrigin = TVector3(0, 0, 0);
    RayDirection = TVector3(0, 0, -1);
  }
}

bool TZelmarViewport::PositionToWorldPlane(const TVector2 &Position, bool ContainerCoordinates,
                                           Integer PlaneAxis, Single PlaneValue, TVector3 &PlanePosition)
{
  TVector3 Origin, Direction;
  PositionToRay(Position, ContainerCoordinates, Origin, Direction);
  return TrySimplePlaneRayIntersection(PlanePosition, PlaneAxis, PlaneValue, Origin, Direction);
}

bool TZelmarViewport::PositionToCameraPlane(const TVector2 &Position, bool ContainerCoordinates, Single Depth,
                                            TVector3 &PlanePosition)
{
  TVector3 Origin, Direction;
  PositionToRay(Position, ContainerCoordinates, Origin, Direction);
  TZelmarCamera *Cam = EffectiveCamera();
  const TVector3 D = Cam != nullptr ? Cam->Direction() : TVector3(0, 0, -1);
  const TVector3 Point = Origin + D * Depth;
  // The plane faces the camera and goes through a point Depth away from the ray's origin. For an
  // origin of (0, 0, 10), direction (0, 0, -1) and depth 4 the point has Z 6 and the plane is (0,
  // 0, -1, 6), which means -Z + 6 = 0.
  const TVector4 Plane(D.X, D.Y, D.Z, -TVector3::DotProduct(D, Point));
  return TryPlaneRayIntersection(PlanePosition, Plane, Origin, Direction);
}

TVector2 TZelmarViewport::PositionTo2DWorld(const TVector2 &Position, bool ContainerCoordinates)
{
  CheckPickingPossible();
  const TVector2 P = ContainerCoordinates ? ContainerToLocalPosition(Position) : Position;
  const TFloatRectangle &R = FProjection.Dimensions;
  // The position's share of the viewport is the same share of the projection's rectangle. With a
  // viewport 800 wide, a Left of -4 and a Width of 8, the local X 200 gives -4 + 200 / 800 * 8 =
  // -2.
  const Single X = R.Left + P.X / EffectiveWidth() * R.Width;
  const Single Y = R.Bottom + P.Y / EffectiveHeight() * R.Height;
  if (TZelmarCamera *Cam = EffectiveCamera()) {
    // From the camera's coordinates to the world's; the Z of the result is dropped.
    const TVector3 W = Cam->InverseViewMatrix().MultPoint(TVector3(X, Y, 0));
    return TVector2(W.X, W.Y);
  }
  return TVector2(X, Y);
}

TVector2 TZelmarViewport::PositionFrom2DWorld(const TVector2 &WorldPosition, bool ContainerCoordinates)
{
  CheckPickingPossible();
  TVector3 V(WorldPosition.X, WorldPosition.Y, 0);
  if (TZelmarCamera *Cam = EffectiveCamera())
    V = Cam->ViewMatrix().MultPoint(V);
  const TFloatRectangle &R = FProjection.Dimensions;
  // The steps of PositionTo2DWorld in reverse: with the numbers given there, -2 becomes (-2 + 4) /
  // 8 * 800 = 200.
  const TVector2 Local((V.X - R.Left) / R.Width * EffectiveWidth(),
                       (V.Y - R.Bottom) / R.Height * EffectiveHeight());
  return ContainerCoordinates ? LocalToContainerPosition(Local) : Local;
}

TVector2 TZelmarViewport::PositionFromWorld(const TVector3 &WorldPosition)
{
  CheckPickingPossible();
  TZelmarCamera *Cam = EffectiveCamera();
  if (Cam == nullptr)
    return TVector2(0, 0);
  // MultPoint divides by the fourth coordinate, so a visible point comes out between -1 and 1. On
  // a viewport 800 wide, a Q.X of 0.5 becomes 1.5 / 2 * 800 = 600. The result is in the viewport's
  // local coordinates.
  const TVector3 Q = (Cam->ProjectionMatrix() * Cam->ViewMatrix()).MultPoint(WorldPosition);
  return TVector2((Q.X + 1) / 2 * EffectiveWidth(), (Q.Y + 1) / 2 * EffectiveHeight());
}

std::unique_ptr<TRayCollision> TZelmarViewport::CameraRayCollision(const TVector3 &RayOrigin,
                                                                   const TVector3 &RayDirection)
{
  const TQueryExclusion Exclusion(NavigationExcluded());
  return FItems->WorldRay(RayOrigin, RayDirection);
}

void TZelmarViewport::SetPointerPosition(const TVector2 &Value)
{
  FPointerPosition = Value;
  // From now on MouseRayHit takes the position of the latest event instead of the container's
  // mouse position.
  FPointerPositionKnown = true;
}

void TZelmarViewport::InvalidateMouseRayHit(TComponent *Freed)
{
  if (FMouseRayHit != nullptr) {
    // Withdraws the registrations MouseRayHit made. The transform being freed is left alone, since
    // it is in its own destruction, and the captured one still needs its registration.
    for (Integer I = 0; I < FMouseRayHit->Count(); ++I) {
      TZelmarTransform *Item = FMouseRayHit->Items(I).Item;
      if (Item != nullptr && Item != Freed && Item != FCapturePointingDevice)
        Item->RemoveFreeNotification(this);
    }
    FMouseRayHit.reset();
  }
  FMouseRayHitValid = false;
  // Goes up even when there was no hit to drop. PressNodes, PointingDeviceRelease and
  // PointingDeviceMove compare it around the handlers they call: a new number tells them that the
  // nodes they copied may refer to freed transforms.
  ++FMouseRayHitGeneration;
}

TRayCollision *TZelmarViewport::MouseRayHit()
{
  // The flag is separate from the pointer because "nothing under the pointer" is a valid answer,
  // kept as null.
  if (FMouseRayHitValid)
    return FMouseRayHit.get();
  // Set before the conditions are tested, so a refusal is remembered as well, until the next
  // invalidation.
  FMouseRayHitValid = true;
  if (Container() == nullptr || !PickingPossible() || EffectiveCamera() == nullptr ||
      !EffectiveCamera()->Exists())
    return nullptr;
  PositionToRay(FPointerPositionKnown ? FPointerPosition : Container()->MousePosition(), true,
                FMouseRayOrigin, FMouseRayDirection);
  FMouseRayHit = CameraRayCollision(FMouseRayOrigin, FMouseRayDirection);
  // Watches the transforms of the hit: if one is freed, Notification drops the whole hit before
  // somebody reads it.
  if (FMouseRayHit != nullptr)
    for (Integer I = 0; I < FMouseRayHit->Count(); ++I)
      if (TZelmarTransform *Item = FMouseRayHit->Items(I).Item)
        Item->FreeNotification(this);
  return FMouseRayHit.get();
}

void TZelmarViewport::PointingDeviceActivateFailed()
{
  // An application that defines no sound of this name stays silent.
  if (TZelmarSound *Sound = SoundEngine().SoundFromName("player_interact_failed", false))
    SoundEngine().Play(Sound);
}

bool TZelmarViewport::MoveFallsForever(const TVector3 &OldPos, const TVector3 &NewPos) const
{
  const TBox3D Box = ItemsBoundingBox();
  if (Box.IsEmpty())
    return false;
  // The axis of the largest movement is taken as the direction of the fall. Beside the world's box
  // on another axis there is nothing to land on, and the same holds below it. With a box from (0,
  // 0, 0) to (10, 5, 10) and a fall along -Y, a start at (3, 2, 3) is allowed, while (12, 2, 3)
  // and (3, -1, 3) fall forever.
  const Integer A = MaxAbsVectorCoord(NewPos - OldPos);
  for (Integer C = 0; C < 3; ++C)
    if (C != A && (OldPos[C] < Box.Data[0][C] || OldPos[C] > Box.Data[1][C]))
      return true;
  return OldPos[A] < Box.Data[0][A];
}

PTriangle TZelmarViewport::TriangleHit()
{
  TRayCollision *Hit = MouseRayHit();
  return Hit != nullptr && Hit->Count() > 0 ? Hit->Items(0).Triangle : nullptr;
}

TZelmarTransform *TZelmarViewport::TransformHit()
{
  TRayCollision *Hit = MouseRayHit();
  if (Hit != nullptr)
    for (Integer I = 0; I < Hit->Count(); ++I)
      if (TZelmarTransform *Item = Hit->Items(I).Item;
          Item != nullptr && !Item->ComponentState().Contains(csDestroying))
        return Item;
  return nullptr;
}

TZelmarTransform *TZelmarViewport::TransformUnder(const TVector2 &Position, bool ContainerCoordinates,
                                                  Single MaxDistance)
{
  if (!PickingPossible())
    return nullptr;
  TVector3 Origin, Direction;
  PositionToRay(Position, ContainerCoordinates, Origin, Direction);
  const std::unique_ptr<TRayCollision> Hit = CameraRayCollision(Origin, Direction);
  // A MaxDistance of 0 or less means no limit. The ray is cast separately from the cached hit, so
  // asking does not disturb the pointer's state.
  if (Hit == nullptr || (MaxDistance > 0 && Hit->Distance > MaxDistance))
    return nullptr;
  for (Integer I = 0; I < Hit->Count(); ++I)
    if (TZelmarTransform *Item = Hit->Items(I).Item;
        Item != nullptr && !Item->ComponentState().Contains(csDestroying))
      return Item;
  return nullptr;
}

void TZelmarViewport::SetCapturePointingDevice(TZelmarTransform *Value)
{
  if (FCapturePointingDevice == Value)
    return;
  // The registration stays if the cached hit also holds the transform; InvalidateMouseRayHit
  // withdraws it later.
  if (FCapturePointingDevice != nullptr &&
      (FMouseRayHit == nullptr || FMouseRayHit->IndexOfItem(FCapturePointingDevice) < 0))
    FCapturePointingDevice->RemoveFreeNotification(this);
  FCapturePointingDevice = Value;
  if (Value != nullptr)
    Value->FreeNotification(this);
}

void TZelmarViewport::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarScreenEffects::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr)
    return;
  // Both caches are keyed by address. An entry left behind would be taken for that of a new scene
  // which happens to get the same address.
  FSceneScreenEffects.erase(AComponent);
  FSceneShadowMaps.erase(AComponent);
  if (AComponent == FCapturePointingDevice)
    FCapturePointingDevice = nullptr;
  if (AComponent == FCamera)
    FCamera = nullptr;
  if (AComponent == FBackground) {
    FBackground = nullptr;
    if (FBackgroundRenderer != nullptr)
      FBackgroundRenderer->Invalidate();
  }
  if (AComponent == FFog)
    FFog = nullptr;
  if (AComponent == FNavigationIgnoredTransform)
    FNavigationIgnoredTransform = nullptr;
  // Replaces the freed world by an empty one.
  if (AComponent == FItems)
    SetItems(nullptr);
  if (AComponent == FInternalDesignCamera)
    FInternalDesignCamera = nullptr;
  for (TZelmarNavigation *&N : FInternalDesignNavigations)
    if (AComponent == N)
      N = nullptr;
  if (FMouseRayHit != nullptr) {
    for (Integer I = 0; I < FMouseRayHit->Count(); ++I)
      if (FMouseRayHit->Items(I).Item == AComponent) {
        // The argument keeps the call from touching the transform that is being freed. The loop
        // must end here, because FMouseRayHit is null afterwards and the loop condition would read
        // it.
        InvalidateMouseRayHit(AComponent);
        break;
      }
  }
}

TRayCollisionNode TZelmarViewport::NodeFor(TZelmarTransform *Item) const
{
  // Stands for an item the ray did not hit but which gets the event nevertheless, such as a
  // captured one the pointer has left: the point is (0, 0, 0) and the triangle null. The ray is
  // that of the latest MouseRayHit, so this is called after it, and it is given in the coordinates
  // of the item's parent where that is possible.
  TRayCollisionNode Node{Item, TVector3(0, 0, 0), nullptr, FMouseRayOrigin, FMouseRayDirection};
  TZelmarTransform *Parent = Item->UniqueParent();
  if (Item->HasWorldTransform() && Parent != nullptr && Parent->HasWorldTransform()) {
    Node.RayOrigin = Parent->WorldToLocal(FMouseRayOrigin);
    Node.RayDirection = Parent->WorldToLocalDirection(FMouseRayDirection);
  } else if (Item->HasWorldTransform() && Parent == nullptr) {
    // The world root itself: world coordinates are its parent's.
  } else {
    WriteWarningUncategorized(
        "TODO: Item " + Item->Name() + "(" + Item->ClassName() +
        ") is not part of World, or is present in the World multiple times. PointingDeviceXxx events "
        "will receive ray in world coordinates, while they should be in local.");
  }
  return Node;
}

namespace {

// A copy of the nodes, because a handler may cause the cached hit to be dropped while the caller
// is still going through the list.
std::vector<TRayCollisionNode> NodesOf(const TRayCollision *Hits)
{
  std::vector<TRayCollisionNode> Nodes;
  if (Hits != nullptr)
    for (Integer I = 0; I < Hits->Count(); ++I)
      Nodes.push_back(Hits->Items(I));
  return Nodes;
}

// The distance passed to handlers when the ray hits nothing.
constexpr Single NoHitDistance = std::numeric_limits<Single>::max();

} // namespace

bool TZelmarViewport::PressNodes(const std::vector<TRayCollisionNode> &Nodes, Single Distance)
{
  // Compared again before and after a handler is called. Once the number differs, the remaining
  // nodes are not touched, as their items may be gone.
  const Cardinal Generation = FMouseRayHitGeneration;
  for (const TRayCollisionNode &Node : Nodes) {
    if (FMouseRayHitGeneration != Generation)
      return false;
    if (Node.Item == nullptr || !Node.Item->Exists())
      continue;
    TZelmarTransform *Item = Node.Item;
    const bool Handled = Item->PointingDevicePress(Node, Distance);
    // The handler dropped the hit, perhaps by freeing Item, so Item is not captured; its answer
    // still counts.
    if (FMouseRayHitGeneration != Generation)
      return Handled;
    if (Handled) {
      // A handler may have moved the item out of this world. Such an item is not captured, though
      // the press counts as handled.
      if (Item->World() == FItems)
        SetCapturePointingDevice(Item);
      return true;
    }
  }
  return false;
}

bool TZelmarViewport::PointingDevicePress()
{
  if (!PickingPossible())
    return false;
  const TRayCollision *Hits = MouseRayHit();
  // Distance and nodes are taken out before the handlers run, since the object behind Hits may not
  // survive them.
  const Single Distance = Hits != nullptr ? Hits->Distance : NoHitDistance;
  bool Result = PressNodes(NodesOf(Hits), Distance);
  if (!Result && FApproximateActivation && Container() != nullptr) {
    // Around the pointer, nearest first; in each ring the diagonals, then the
    // vertical, then the horizontal neighbours.
    const TVector2 Pointer = FPointerPositionKnown ? FPointerPosition : Container()->MousePosition();
    // At most 4 * 8 = 32 further rays, at distances in container pixels. The search ends with the
    // first handler that accepts the press, so a near neighbour wins over a far one.
    for (const Single D : {25.0f, 50.0f, 100.0f, 200.0f}) {
      const TVector2 Offsets[] = {{-D, -D}, {-D, D}, {D, D}, {D, -D}, {0, -D}, {0, D}, {-D, 0}, {D, 0}};
      for (const TVector2 &Offset : Offsets) {
        TVector3 Origin, Direction;
        PositionToRay(Pointer + Offset, true, Origin, Direction);
        const std::unique_ptr<TRayCollision> Around = CameraRayCollision(Origin, Direction);
        if (Around != nullptr && PressNodes(NodesOf(Around.get()), Around->Distance)) {
          Result = true;
          break;
        }
      }
      if (Result)
        break;
    }
  }
  // Comes after the neighbours too, so the failure is reported once for a press.
  if (!Result)
    PointingDeviceActivateFailed();
  return Result;
}

bool TZelmarViewport::PointingDeviceRelease()
{
  if (!PickingPossible()) {
    // The capture ends here without telling the transform, for a viewport without size has no ray
    // to offer.
    SetCapturePointingDevice(nullptr);
    return false;
  }
  const TRayCollision *Hits = MouseRayHit();
  const Single Distance = Hits != nullptr ? Hits->Distance : NoHitDistance;
  const std::vector<TRayCollisionNode> Nodes = NodesOf(Hits);
  const Cardinal Generation = FMouseRayHitGeneration;
  TZelmarTransform *Captured = FCapturePointingDevice;
  if (Captured != nullptr) {
    const Integer Index = Hits != nullptr ? Hits->IndexOfItem(Captured) : -1;
    // The captured transform hears of the release even if the pointer has left it, with a node
    // made for the purpose.
    const TRayCollisionNode Node = Index >= 0 ? Nodes[Index] : NodeFor(Captured);
    SetCapturePointingDevice(nullptr);
    // Keep watching it while its handler runs: it may free itself.
    Captured->FreeNotification(this);
    // Set directly, as a witness: Notification clears the field if the transform is freed inside
    // its own handler, and StillThere reads that. The setter afterwards ends both the capture and
    // the watching.
    FCapturePointingDevice = Captured;
    const bool Handled = Captured->Exists() && Captured->PointingDeviceRelease(Node, Distance, false);
    const bool StillThere = FCapturePointingDevice == Captured;
    SetCapturePointingDevice(nullptr);
    if (Handled)
      return true;
    // The address of a freed transform is not to be compared with the nodes below. If it still
    // exists, the comparison there keeps it from getting the release twice.
    if (!StillThere)
      Captured = nullptr;
  }
  for (const TRayCollisionNode &Node : Nodes) {
    if (FMouseRayHitGeneration != Generation)
      return false;
    if (Node.Item == nullptr || Node.Item == Captured || !Node.Item->Exists())
      continue;
    if (Node.Item->PointingDeviceRelease(Node, Distance, false))
      return true;
  }
  return false;
}

bool TZelmarViewport::PointingDeviceMove()
{
  if (!PickingPossible())
    return false;
  const TRayCollision *Hits = MouseRayHit();
  const Single Distance = Hits != nullptr ? Hits->Distance : NoHitDistance;
  const std::vector<TRayCollisionNode> Nodes = NodesOf(Hits);
  const Cardinal Generation = FMouseRayHitGeneration;
  TZelmarTransform *Captured = FCapturePointingDevice;
  // A captured transform is asked first, wherever the pointer is; this is what lets a drag go on
  // outside the object. If it declines, the transforms under the pointer are asked.
  if (Captured != nullptr && Captured->Exists()) {
    const Integer Index = Hits != nullptr ? Hits->IndexOfItem(Captured) : -1;
    const TRayCollisionNode Node = Index >= 0 ? Nodes[Index] : NodeFor(Captured);
    if (Captured->PointingDeviceMove(Node, Distance))
      return true;
    if (FMouseRayHitGeneration != Generation)
      return false;
  }
  for (const TRayCollisionNode &Node : Nodes) {
    if (FMouseRayHitGeneration != Generation)
      return false;
    if (Node.Item == nullptr || Node.Item == FCapturePointingDevice || !Node.Item->Exists())
      continue;
    if (Node.Item->PointingDeviceMove(Node, Distance))
      return true;
  }
  // The main scene learns that the pointer left it.
  TZelmarScene *Main = FirstScene();
  // The generation is tested before Hits is read: if a handler dropped the hit, Hits points to
  // nothing.
  if (Main != nullptr && FMouseRayHitGeneration == Generation && Main != FCapturePointingDevice &&
      (Hits == nullptr || Hits->IndexOfItem(Main) < 0))
    Main->PointingDeviceMove(NodeFor(Main), Distance);
  return false;
}

bool TZelmarViewport::PreviewPress(const TInputPressRelease &Event)
{
  const bool Inherited = TZelmarScreenEffects::PreviewPress(Event);
  // A paused world gets no pointer events, and the state of the pointer is left as it was.
  if (Inherited || FItems->Paused())
    return Inherited;
  // The ray of an earlier position would hit the wrong thing, so it is dropped before the new
  // position is set.
  InvalidateMouseRayHit();
  SetPointerPosition(Event.Position);
  // Kept because TouchSensorDragToNavigation measures the drag from this position and may replay
  // the event to the navigation.
  FLastPressEvent = Event;
  FDragNavigation = nullptr;
  // The listeners come before the transforms under the pointer, and the first one that handles the
  // event ends the search. PreviewRelease asks them in the same order.
  if (const TZelmarTransformList *Listeners = FItems->PressReleaseListeners())
    for (Integer I = Listeners->Count() - 1; I >= 0; --I)
      if (Listeners->Items(I)->Press(Event))
        return true;
  if (IsInteractEvent(Event) && PointingDevicePress()) {
    FPointingDevicePressed = true;
    return true;
  }
  return false;
}

bool TZelmarViewport::PreviewRelease(const TInputPressRelease &Event)
{
  const bool Inherited = TZelmarScreenEffects::PreviewRelease(Event);
  if (Inherited || FItems->Paused())
    return Inherited;
  InvalidateMouseRayHit();
  SetPointerPosition(Event.Position);
  if (const TZelmarTransformList *Listeners = FItems->PressReleaseListeners())
    for (Integer I = Listeners->Count() - 1; I >= 0; --I)
      if (Listeners->Items(I)->Release(Event))
        return true;
  if (IsInteractEvent(Event)) {
    FPointingDevicePressed = false;
    // A navigation that took over a drag got its press from this viewport and so gets its release
    // here too. The pointer is compared with the present navigation before it is used; if the
    // navigation was exchanged in the meantime, nothing is called.
    if (TZelmarNavigation *Nav = FDragNavigation) {
      FDragNavigation = nullptr;
      if (Nav == Navigation())
        Nav->Release(Event);
    }
    return PointingDeviceRelease();
  }
  return false;
}

bool TZelmarViewport::Motion(const TInputMotion &Event)
{
  const bool Result = TZelmarScreenEffects::Motion(Event);
  if (Result || FItems->Paused())
    return Result;
  // The same comparison as in PreviewRelease: a navigation that is no longer installed gets no
  // motion.
  if (FDragNavigation != nullptr && FDragNavigation == Navigation())
    FDragNavigation->Motion(Event);
  // The container's mouse position moved: the ray of the previous position is stale.
  InvalidateMouseRayHit();
  SetPointerPosition(Event.Position);
  // Comes before PointingDeviceMove: if the drag goes over to the navigation here, the capture is
  // already gone and the scene is not told of the movement as its captor.
  TouchSensorDragToNavigation(Event);
  PointingDeviceMove();
  return Result;
}

void TZelmarViewport::TouchSensorDragToNavigation(const TInputMotion &Event)
{
  TZelmarNavigation *Nav = Navigation();
  if (Nav == nullptr || !FPointingDevicePressed || Container() == nullptr)
    return;
  // The scene that took the press, with a TouchSensor active.
  auto *Scene = dynamic_cast<TZelmarScene *>(FCapturePointingDevice);
  if (Scene == nullptr)
    return;
  // A scene whose active sensors include no TouchSensor keeps its drag.
  const auto &Active = Scene->PointingDeviceActiveSensors();
  if (std::none_of(Active.begin(), Active.end(),
                   [](TX3DNode *Node) { return dynamic_cast<TTouchSensorNode *>(Node) != nullptr; }))
    return;
  // A small movement still counts as a click. The limit depends on the density of the screen: at a
  // Dpi of 96 it is 480 / 96 = 5 pixels.
  if ((Event.Position - FLastPressEvent.Position).Length() <= 480 / Container()->Dpi())
    return;
  // The scene's sensors are released before the navigation gets the press, so the two do not act
  // on the same drag.
  Scene->PointingDeviceRelease(NodeFor(Scene), NoHitDistance, true);
  SetCapturePointingDevice(nullptr);
  FPointingDevicePressed = false;
  if (FEnableParentDragging)
    Container()->ReleaseCapture(Nav);
  // A navigation starts its drag on the press without always taking it.
  Nav->Press(FLastPressEvent);
  // Later motions and the release reach the navigation through this pointer, which the next press
  // resets.
  FDragNavigation = Nav;
}

TClearBuffers TZelmarViewport::ClearBuffers() const
{
  TClearBuffers Buffers;
  // Leaving out the colour keeps what was drawn before under the viewport.
  if (!FTransparent)
    Buffers.Include(cbColor);
  if (FClearDepth)
    Buffers.Include(cbDepth);
  return Buffers;
}

/* The viewport's walk of its world: each scene's shapes read its shadow maps of the
   frame. */
struct TZelmarViewport::TViewportRenderParams : TShapesCollectParams {
  struct TSceneState {
    const TShadowMapRenderer *ShadowMaps = nullptr;
  };
  /* The scenes of the frame (a scene not listed reads no shadow maps). */
  std::unordered_map<const TZelmarScene *, TSceneState> SceneStates;
  TRenderingCamera Rendering;

  const TShadowMapRenderer *SceneShadowMaps(const TZelmarScene &Scene) const override
  {
    // Looks without inserting, so asking for an unknown scene leaves the table as it is.
    const auto It = SceneStates.find(&Scene);
    return It == SceneStates.end() ? nullptr : It->second.ShadowMaps;
  }
};

namespace {

/* The world's main light for shadow volumes: that of the main scene, else of the first
   other scene casting global lights that has one; Position in world coordinates, (position,
   1) or (direction, 0). Null when none. */
TAbstractPunctualLightNode *WorldMainLightForShadows(TZelmarRootTransform *Items, TZelmarScene *Main,
                                                     TVector4 &Position)
{
  std::vector<TZelmarScene *> Candidates;
  if (Main != nullptr)
    Candidates.push_back(Main);
  if (Items != nullptr)
    for (TZelmarScene *Scene : Items->InternalScenesCastGlobalLights())
      if (Scene != Main)
        Candidates.push_back(Scene);
  // Main was put in front and is skipped in the loop above, so it is asked first and once.
  for (TZelmarScene *Scene : Candidates) {
    const TMainLightForShadows &Light = Scene->MainLightForShadowsInfo();
    if (Light.Node == nullptr || !Scene->HasWorldTransform())
      continue;
    const TMatrix4 &World = Scene->WorldTransform();
    // The fourth coordinate tells a position from a direction. (2, 4, 6, 2) is the point (1, 2, 3)
    // and is moved by the scene's transform; with 0 it is a direction, which the translation must
    // not affect.
    if (Light.Position.W != 0) {
      const TVector3 P = World.MultPoint(Light.Position.XYZ * (1 / Light.Position.W));
      Position = TVector4(P.X, P.Y, P.Z, 1);
    } else {
      const TVector3 D = World.MultDirection(Light.Position.XYZ);
      Position = TVector4(D.X, D.Y, D.Z, 0);
    }
    return Light.Node;
  }
  return nullptr;
}

} // namespace

struct TZelmarViewport::TFrame {
  TRectangle Rect{};
  bool NoCamera = false;
  TRenderCamera RenderCamera;
  std::vector<TZelmarScene *> Scenes;
  std::unique_ptr<TRenderer> Renderer;
  std::vector<TShadowMapRenderer *> ShadowMaps;
};

void TZelmarViewport::Render()
{
  FFrame.reset();
  const TRectangle Rect = RenderRect().Round();
  if (Rect.Width <= 0 || Rect.Height <= 0)
    return;
  auto Frame = std::make_unique<TFrame>();
  Frame->Rect = Rect;
  TZelmarCamera *Cam = EffectiveCamera();
  // A camera that is hidden, itself or through a parent, is treated like a missing one.
  Frame->NoCamera = Cam == nullptr || !Cam->ExistsInRoot();
  FNoCameraRectangle->SetExists(Frame->NoCamera);
  if (Frame->NoCamera) {
    // No usable camera: the overlay (a child, drawn after this) says so on the
    // background colour.
    const TVector4 &C = FBackgroundColor;
    FNoCameraRectangle->SetColor(C);
    // The inverse of the background keeps the text apart from it: a background of 0.1 grey gives
    // text of 0.9.
    FNoCameraLabel->SetColor(TVector4(1 - C.X, 1 - C.Y, 1 - C.Z, 1));
    FNoCameraLabel->SetMaxWidth(FNoCameraRectangle->EffectiveWidthWithoutBorder());
    // This frame has no renderer and no scenes; RenderWithoutScreenEffects recognises NoCamera and
    // just clears.
    FFrame = std::move(Frame);
    TZelmarScreenEffects::Render();
    return;
  }
  if (Cam->World() != FItems)
    throw Exception("Camera \"" + Cam->Name() + "\" of viewport \"" + Name() +
                    "\" is not part of this viewport's Items. You must add the camera to " + Name() +
                    ".Items.");
  // Comes before the camera is read below: it may place an automatic camera, and it computes the
  // projection matrix and the planes that are copied into RenderCamera.
  ApplyProjection(Rect);
  TRenderCamera &RenderCamera = Frame->RenderCamera;
  Cam->GetWorldView(RenderCamera.Position, RenderCamera.Direction, RenderCamera.Up);
  RenderCamera.Matrix = Cam->ViewMatrix();
  RenderCamera.ProjectionMatrix = Cam->ProjectionMatrix();
  RenderCamera.ZNear = FProjection.ProjectionNear;
  RenderCamera.ZFar = FProjection.ProjectionFar;
  // The headlight may stay at another camera (in design mode the design's Camera).
  if (TZelmarCamera *Headlight = HeadlightCamera(); Headlight == nullptr)
    RenderCamera.HeadlightOff = true;
  else if (Headlight != Cam) {
    TVector3 Up;
    Headlight->GetWorldView(RenderCamera.HeadlightPosition, RenderCamera.HeadlightDirection, Up);
    RenderCamera.HeadlightOwnView = true;
  }
  PrepareFrameWorld(*Frame);
  // FFrame is set when the record is complete. The reference below goes to the vector inside it,
  // so it holds as long as FFrame does.
  FFrame = std::move(Frame);
  const std::vector<TZelmarScene *> &Scenes = FFrame->Scenes;

  // Shadow volumes reach infinitely far: a finite far plane cuts them.
  TVector4 VolumesLight;
  // The test for a light comes last, as it has to look through the scenes. Worlds without a light
  // for volumes get no warning.
  if (FShadowVolumes && FProjection.ProjectionFar != 0 && !FShadowVolumesFarWarned &&
      CurrentStencilBits() > 0 &&
      WorldMainLightForShadows(FItems, MainSceneOf(Scenes), VolumesLight) != nullptr)
    WriteWarningOnce(FShadowVolumesFarWarned,
                     "Rendering with Shadow Volumes, but ProjectionFar is not ZFarInfinity. Shadow volumes "
                     "require ProjectionFar = ZFarInfinity. Leave TZelmarCamera.ProjectionFar = 0.");
  // The effects (when any) capture from here: RenderWithoutScreenEffects, then the children.
  TZelmarScreenEffects::Render();
}

void TZelmarViewport::PrepareFrameWorld(TFrame &Frame)
{
  std::vector<TZelmarScene *> &Scenes = Frame.Scenes;
  CollectScenes(FItems, Scenes);
  Frame.Renderer = std::make_unique<TRenderer>(*FCache);
  TRenderer &Renderer = *Frame.Renderer;
  // The world's global lights, gathered once for the frame from the scenes that cast them.
  if (FRenderParams == nullptr)
    FRenderParams = std::make_unique<TViewportRenderParams>();
  // The list lives on from frame to frame, so the lights of the previous one have to go first.
  FRenderParams->GlobalLights()->Items.clear();
  // The scenes' lights are added to the list, and the result, together with the headlight's
  // switch, goes to the renderer. It uses the same HeadlightCamera that Render asked.
  Renderer.SetWorldHeadlight(true, AddWorldGlobalLights(*FItems, HeadlightCamera(), MainSceneOf(Scenes),
                                                        *FRenderParams->GlobalLights()));
  Renderer.SetGlobalLights(FRenderParams->GlobalLights());
  Renderer.ShapeSort.Occlusion = EffectiveOcclusionSort();
  Renderer.ShapeSort.Blending = EffectiveBlendingSort();
  Renderer.ShapeSort.Custom = OnCustomShapeSort;
  Renderer.ShadowVolumesRender = FShadowVolumesRender;
  // The global fog: the Fog component's, else (UseGlobalFog) the first scene's bound fog.
  if (FFog != nullptr)
    Renderer.SetGlobalFog(FFog->FogNode());
  else if (TZelmarScene *Main = MainSceneOf(Scenes); FUseGlobalFog && Main != nullptr)
    Renderer.SetGlobalFog(dynamic_cast<TFogNode *>(Main->Fogs().Top()));

  // The depth maps of the lights that cast shadow-map shadows, as whole textures too
  // (the generated views below use them as well).
  for (TZelmarScene *Scene : Scenes) {
    // An entry is added for a scene listed twice as well, to keep the indexes equal to those of
    // Scenes. The renderers are held by unique_ptr, so these pointers stay good while the table of
    // the scenes' shadow maps grows.
    Frame.ShadowMaps.push_back(&SceneShadowMaps(*Scene));
    Frame.ShadowMaps.back()->Update(*Scene, Renderer, Scene->WorldTransform());
  }
}

void TZelmarViewport::RenderGeneratedView(const TRenderCamera &Camera, TRenderTarget Target,
                                          const TGeneratedViewSettings &Settings)
{
  // Between frames (the scenes update their textures in Update) the world's lights,
  // fog and shadow maps are gathered on the first view and kept until Update ends.
  if (FFrame == nullptr) {
    auto Frame = std::make_unique<TFrame>();
    Frame->Rect = RenderRect().Round();
    PrepareFrameWorld(*Frame);
    FFrame = std::move(Frame);
  }
  // The address of Settings marks the view as a generated one with its own background, fog and
  // left-out nodes.
  RenderFromViewEverything(Camera, Target, &Settings);
}

void TZelmarViewport::RenderWithoutScreenEffects()
{
  // There is no frame if the rectangle was empty.
  if (FFrame == nullptr)
    return;
  // The clear must not reach outside the rectangle (the effects' texture is the rectangle).
  const bool Scissor =
      !ScreenEffectsCapturing() && (Container() == nullptr || !FFrame->Rect.Equals(ContainerRect()));
  if (Scissor)
    RenderContext()->ScissorEnable(FFrame->Rect);
  // The frame and the scissor are ended on both ways out. A scissor left on would cut off the
  // controls drawn after this one.
  try {
    if (FFrame->NoCamera)
      RenderContext()->Clear(ClearBuffers(), FBackgroundColor);
    else
      RenderFromViewEverything(FFrame->RenderCamera);
  } catch (...) {
    FFrame.reset();
    if (Scissor)
      RenderContext()->ScissorDisable();
    throw;
  }
  FFrame.reset();
  if (Scissor)
    RenderContext()->ScissorDisable();
}

// Draws the world once for a given camera and target: clear, background, one walk of Items that
// collects the visible shapes, then the passes over that collection. Without shadow volumes these
// are an opaque and a blended pass; with them the volume renderer decides on the passes and calls
// back. A null Settings stands for the frame's own view. FFrame must have been prepared, otherwise
// nothing happens.
void TZelmarViewport::RenderFromViewEverything(const TRenderCamera &RenderCamera, TRenderTarget Target,
                                               const TGeneratedViewSettings *Settings)
{
  if (FFrame == nullptr || FFrame->Renderer == nullptr)
    return;
  TRenderer &Renderer = *FFrame->Renderer;
  const std::vector<TZelmarScene *> &Scenes = FFrame->Scenes;
  const bool Screen = Target == rtScreen;
  const bool OnlyCasters = Target == rtShadowMap || Target == rtVarianceShadowMap;
  // Stencil shadow volumes on the screen, from the world's main light for them.
  TVector4 VolumesLight;
  // Volumes need a stencil buffer and are drawn for the screen alone. A null light means that none
  // of this applies, and the code below tests just that pointer.
  TAbstractPunctualLightNode *VolumesLightNode =
      FShadowVolumes && Screen && CurrentStencilBits() > 0
          ? WorldMainLightForShadows(FItems, MainSceneOf(Scenes), VolumesLight)
          : nullptr;
  if (Target == rtVarianceShadowMap) {
    TClearBuffers Buffers{cbColor};
    if (FClearDepth)
      Buffers.Include(cbDepth);
    RenderContext()->Clear(Buffers, TVector4(1, 1, 0, 1));
  } else {
    // Transparent leaves the screen's colour alone, not that of a generated view.
    TClearBuffers Buffers = ClearBuffers();
    if (!Screen)
      Buffers.Include(cbColor);
    // The stencil is cleared if volumes are going to count in it.
    if (VolumesLightNode != nullptr)
      Buffers.Include(cbStencil);
    RenderContext()->Clear(Buffers, FBackgroundColor);
  }
  // The Background component's sky, else the bound X3D background of the first scene
  // (sky, ground and side textures), over the cleared colour, as "zelmar render" draws it.
  // A generated view may name its own; the depth maps of lights have none.
  TAbstractBackgroundNode *BackgroundNode = nullptr;
  TVector4 BackgroundRotation(0, 1, 0, 0);
  if (FTransparent || OnlyCasters) {
    // No background over what was drawn before.
  } else if (Settings != nullptr && Settings->Background != nullptr) {
    BackgroundNode = Settings->Background;
    // The renderer keeps the geometry of one node: the screen's is built again next.
    if (FBackgroundRenderer != nullptr)
      FBackgroundRenderer->Invalidate();
  } else if (FBackground != nullptr) {
    BackgroundNode = FBackground->BackgroundNode();
    BackgroundRotation = FBackground->Rotation();
    // The component may have built a new node since the last frame; without this test the renderer
    // would go on showing the geometry of the old one.
    if (FBackgroundRenderer != nullptr && FBackgroundNodeVersion != FBackground->NodeVersion())
      FBackgroundRenderer->Invalidate();
    FBackgroundNodeVersion = FBackground->NodeVersion();
  } else if (TZelmarScene *Main = MainSceneOf(Scenes))
    BackgroundNode = Main->Backgrounds().Top();
  if (BackgroundNode != nullptr) {
    if (FBackgroundRenderer == nullptr)
      FBackgroundRenderer = std::make_unique<TBackgroundRenderer>(*FCache);
    // A copy, so the changed far plane affects the background and not the world. With a near plane
    // of 0.1 an infinite far plane becomes 1000.
    TRenderCamera BackgroundCamera = RenderCamera;
    // An infinite far plane: any sphere beyond the near plane is seen.
    if (BackgroundCamera.ZFar <= 0)
      BackgroundCamera.ZFar = BackgroundCamera.ZNear * 10000;
    // Lines of the background's triangles (desktop OpenGL; ES has no polygon mode).
    const bool Wireframe = FBackgroundWireframe && glPolygonMode != nullptr;
    if (Wireframe)
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    FBackgroundRenderer->Render(*BackgroundNode, BackgroundCamera, BackgroundRotation);
    if (Wireframe)
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Set again explicitly, so that the world is drawn with depth whatever state the background
    // left behind.
    RenderContext()->SetDepthTest(true);
    RenderContext()->SetDepthBufferUpdate(true);
  }
  // Each scene with its shadow maps and shadow volumes, counted in the frame's statistics
  // (the shadow maps and generated textures drawn before are not).
  if (Screen)
    FStatistics = TRenderStatistics{};
  // Remembered before it is replaced, for a generated view may be drawn in the middle of something
  // else that counts. The guard below puts it back even if drawing raises; after a screen view the
  // renderer is left without statistics.
  TRenderStatistics *PreviousStatistics = Renderer.Statistics();
  Renderer.SetStatistics(Screen ? &FStatistics : nullptr);
  struct TStatisticsEnd {
    TRenderer &Renderer;
    TRenderStatistics *Previous;
    ~TStatisticsEnd() { Renderer.SetStatistics(Previous); }
  } StatisticsEnd{Renderer, Screen ? nullptr : PreviousStatistics};
  // The viewport's switches turn batching and occlusion culling on for every scene; a
  // generated view collects only the shadow casters for the depth of a light, with its own
  // fog and left-out nodes. Both hold while the world is collected and drawn.
  struct TSceneOverrides {
    TZelmarScene &Scene;
    bool Batching, Culling, Casters;
    TFogNode *Fog;
    const TX3DNodeSet *Excluded;
    TSceneOverrides(TZelmarScene &AScene, bool ViewportBatching, bool ViewportCulling, bool OnlyCasters,
                    const TGeneratedViewSettings *Settings)
        : Scene(AScene), Batching(AScene.DynamicBatching()), Culling(AScene.OcclusionCulling()),
          Casters(AScene.ShadowMapOnlyCasters), Fog(AScene.FogOverride), Excluded(AScene.ExcludedNodes)
    {
      // The old values were read by the initialisers above, before these calls change them. The
      // viewport can switch batching and culling on for a scene but not off: a scene with its own
      // switch on keeps it.
      Scene.SetDynamicBatching(Batching || ViewportBatching);
      Scene.SetOcclusionCulling(Culling || ViewportCulling);
      Scene.ShadowMapOnlyCasters = Casters || OnlyCasters;
      if (Settings != nullptr && Settings->Fog != nullptr)
        Scene.FogOverride = Settings->Fog;
      if (Settings != nullptr && Settings->Excluded != nullptr)
        Scene.ExcludedNodes = Settings->Excluded;
    }
    ~TSceneOverrides()
    {
      // Puts back what was recorded. It runs when Overrides goes out of scope, also after an
      // exception, so the settings of a scene do not change for good by being drawn.
      Scene.SetDynamicBatching(Batching);
      Scene.SetOcclusionCulling(Culling);
      Scene.ShadowMapOnlyCasters = Casters;
      Scene.FogOverride = Fog;
      Scene.ExcludedNodes = Excluded;
    }
    TSceneOverrides(const TSceneOverrides &) = delete;
    TSceneOverrides &operator=(const TSceneOverrides &) = delete;
  };
  std::vector<std::unique_ptr<TSceneOverrides>> Overrides;
  Overrides.reserve(Scenes.size());
  TViewportRenderParams &Params = *FRenderParams;
  Params.SceneStates.clear();
  bool Batching = FDynamicBatching, Culling = FOcclusionCulling;
  for (std::size_t I = 0; I < Scenes.size(); ++I) {
    TZelmarScene &Scene = *Scenes[I];
    // A scene placed again by a transform reference is listed again: once is enough.
    const auto [Entry, First] = Params.SceneStates.try_emplace(&Scene);
    // Besides the wasted work, a second override would record the changed switches as the scene's
    // own and could leave them in place at the end.
    if (!First)
      continue;
    Overrides.push_back(
        std::make_unique<TSceneOverrides>(Scene, FDynamicBatching, FOcclusionCulling, OnlyCasters, Settings));
    TViewportRenderParams::TSceneState &State = Entry->second;
    // The index into Scenes also finds the shadow maps, since PrepareFrameWorld filled both lists
    // in the same order.
    State.ShadowMaps = FFrame->ShadowMaps[I];
    // Read after the override, so the viewport's switches are already contained.
    Batching = Batching || Scene.DynamicBatching();
    Culling = Culling || Scene.OcclusionCulling();
  }

  // Collect: the walk of Items, each scene adding its visible shapes.
  Params.InternalPass = 0;
  Params.UserPass = 0;
  Params.Statistics = TRenderStatistics{};
  Params.CountStatistics = Screen;
  Params.Camera = &RenderCamera;
  Params.PrepareRenderer = &Renderer;
  Params.Collector = FCollector.get();
  Params.Renderer = nullptr;
  Params.GlobalFog = Renderer.GlobalFog();
  Params.DepthLayer = 2;
  Params.InsideOriginalTree = true;
  Params.Transformation = &IdentityTransformation();
  Params.Rendering.Target = Target;
  // The view vectors and the matrix come from RenderCamera, not from the viewport's camera: a
  // generated view looks from somewhere else. The camera component itself is passed on for the
  // screen alone.
  Params.Rendering.FromViewVectors(
      TViewVectors{RenderCamera.Position, RenderCamera.Direction, RenderCamera.Up},
      RenderCamera.ProjectionMatrix);
  Params.Rendering.Camera = Screen ? EffectiveCamera() : nullptr;
  Params.RenderingCamera = &Params.Rendering;
  // No frustum rides along: each scene culls against the camera's own, brought into its
  // coordinates once (CollectShapes), so no transform of the walk moves one (a camera
  // looking at a world of non-finite size has planes that cannot be moved).
  Params.Frustum = nullptr;
  Params.BoundingBoxWithoutGizmos = TBox3DEvent::Method<&TZelmarViewport::BoxProvider>(this);
  Params.ViewportWidth = Integer(EffectiveWidthWithoutBorder());
  Params.ViewportHeight = Integer(EffectiveHeightWithoutBorder());
  FCollector->Clear();
  // A frame passes for the occlusion queries even when nothing is drawn.
  ++FShapesRenderer->RenderFrame;
  if (FItems != nullptr) {
    // The scenes count in the frame's statistics, like the draw calls.
    TRenderStatistics *Counts = Renderer.Statistics();
    // The counts are added in a destructor, so what was collected before an exception is not lost.
    // Counts is null for a generated view, and then nothing is added.
    struct TCountsEnd {
      TRenderStatistics *Counts;
      const TRenderStatistics &Collected;
      ~TCountsEnd()
      {
        if (Counts != nullptr) {
          Counts->ScenesVisible += Collected.ScenesVisible;
          Counts->ScenesRendered += Collected.ScenesRendered;
          Counts->ShapesVisible += Collected.ShapesVisible;
        }
      }
    } CountsEnd{Counts, Params.Statistics};
    FItems->Render(Params);
  }
  Params.Collector = nullptr;

  FShapesRenderer->DynamicBatching = Batching;
  // Occlusion queries tell what the screen hides: a generated view must not answer them,
  // nor the passes of shadow volumes (each draws the opaque shapes again).
  FShapesRenderer->OcclusionCulling = Culling && Screen && VolumesLightNode == nullptr;
  TRenderOnePassParams PassParams;
  PassParams.Init();
  if (VolumesLightNode != nullptr) {
    if (FShadowVolumeRenderer == nullptr)
      FShadowVolumeRenderer = std::make_unique<TGLShadowVolumeRenderer>();
    TGLShadowVolumeRenderer &Volumes = *FShadowVolumeRenderer;
    Volumes.ShadowVolumesRender = FShadowVolumesRender;
    TFrustum Frustum;
    Frustum.Init(RenderCamera.ProjectionMatrix, RenderCamera.Matrix);
    Volumes.InitFrustumAndLight(Frustum, VolumesLight);
    // The matrix takes world coordinates to the screen: view first, projection second.
    Volumes.ViewProjection = RenderCamera.ProjectionMatrix * RenderCamera.Matrix;
    Volumes.CameraPosition = RenderCamera.Position;
    // The passes of the world's collection; a pass in the shadow leaves the main light out.
    struct TVolumePasses {
      TZelmarViewport &Viewport;
      TRenderer &Renderer;
      const TRenderCamera &Camera;
      const TAbstractPunctualLightNode *Light;
      TViewportRenderParams &Params;
      TGLShadowVolumeRenderer &Volumes;
      void Pass(const TRenderOnePassParams &Pass)
      {
        // TGLShadowVolumeRenderer calls this for the passes it needs. A pass for lit places is
        // drawn like an ordinary one.
        if (!Pass.DisableShadowVolumeCastingLights) {
          Viewport.RenderOnePass(Renderer, Camera, Pass);
          return;
        }
        // The guard switches the light on again when the pass ends or raises. Otherwise the
        // following passes would lack it too.
        struct TLightBack {
          TRenderer &Renderer;
          ~TLightBack() { Renderer.SetLightOff(nullptr); }
        } LightBack{Renderer};
        Renderer.SetLightOff(Light);
        Viewport.RenderOnePass(Renderer, Camera, Pass);
      }
      void ShadowVolumes()
      {
        if (Viewport.FItems != nullptr)
          Viewport.FItems->RenderShadowVolume(Params, Volumes);
      }
    } Passes{*this, Renderer, RenderCamera, VolumesLightNode, Params, Volumes};
    // The walk that collected the shapes changes this pointer on its way through the transforms;
    // the walk for the volumes starts at the root again.
    Params.Transformation = &IdentityTransformation();
    Volumes.Render(
        Params, TGLShadowVolumeRenderer::TRenderOnePassEvent::Method<&TVolumePasses::Pass>(&Passes),
        TGLShadowVolumeRenderer::TRenderShadowVolumesEvent::Method<&TVolumePasses::ShadowVolumes>(&Passes));
  } else {
    // Opaque shapes come first: they fill the depth buffer, against which the blended ones are
    // tested later.
    PassParams.UsingBlending = false;
    RenderOnePass(Renderer, RenderCamera, PassParams);
  }
  // Taken after the opaque pass and handed to the scenes, because the queries are made by the
  // world's renderer and no single scene could know the result.
  const TOcclusionStatistics Occlusion = FShapesRenderer->OcclusionStatistics();
  for (TZelmarScene *Scene : Scenes)
    Scene->InternalSetWorldOcclusionStatistics(Occlusion);
  // The depth of a light holds the opaque shapes only.
  if (!OnlyCasters && VolumesLightNode == nullptr) {
    // Blended shapes mix with the colour already there, so what lies behind them has to be drawn
    // by now.
    PassParams.UsingBlending = true;
    RenderOnePass(Renderer, RenderCamera, PassParams);
  }
}

void TZelmarViewport::RenderOnePass(TRenderer &Renderer, const TRenderCamera &RenderCamera,
                                    const TRenderOnePassParams &PassParams)
{
  // FCollector itself is not changed, so several passes can choose their shapes from one
  // collection.
  FPassCollector->Clear();
  TBooleanSet Receivers;
  // The two flags say which shapes the pass takes: index 0 those that do not receive shadow
  // volumes, index 1 those that do. With both set nothing is filtered out.
  Receivers.HasFalse = PassParams.FilterShadowVolumesReceivers[0];
  Receivers.HasTrue = PassParams.FilterShadowVolumesReceivers[1];
  FPassCollector->CollectFrom(*FCollector, TBooleanSet::Only(PassParams.UsingBlending), Receivers);
  // Set for each pass, as PrepareResources and other users of the renderer do not set the order.
  FShapesRenderer->OcclusionSort = EffectiveOcclusionSort();
  FShapesRenderer->BlendingSort = EffectiveBlendingSort();
  FShapesRenderer->OnCustomShapeSort = OnCustomShapeSort;
  // The world's headlight and global lights are the renderer's (SetWorldHeadlight).
  FShapesRenderer->RenderPass(*FPassCollector, Renderer, RenderCamera, PassParams, {});
}

void TZelmarViewport::GLContextClose()
{
  // Hidden scenes too: they keep what they were drawn with in this viewport's cache.
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(FItems, Scenes, true);
  for (TZelmarScene *Scene : Scenes)
    Scene->GLContextClose();
  // The maps, the volume renderer and the effects hold GL objects of the context that is ending;
  // they are made again on demand.
  FSceneShadowMaps.clear();
  FShadowVolumeRenderer.reset();
  FSSAOEffect.reset();
  FSSREffect.reset();
  // With the flags cleared the effects are tried again in the next context, where linking may
  // succeed.
  FSSAOTried = false;
  FSSRTried = false;
  if (FBackgroundRenderer != nullptr) {
    // The side textures have to be freed through the nodes first, since the renderer that prepared
    // them does not do it when it is destroyed.
    for (TZelmarScene *Scene : Scenes)
      if (Scene->RootNode() != nullptr)
        Scene->RootNode()->EnumerateNodesOfClass(TTextureBackgroundNode::StaticClass(),
                                                 TX3DNodeProc::Function(&FreeBackgroundSideResources), false);
    FBackgroundRenderer.reset();
  }
  FShapesRenderer->GLContextClose();
  TZelmarScreenEffects::GLContextClose();
}

const std::vector<TScreenEffectNode *> &TZelmarViewport::SceneScreenEffects(TZelmarScene &Scene)
{
  // Walking the whole graph every frame costs as much as a part of the rendering of
  // a large scene: the nodes are looked up again only when the graph was rebuilt.
  TSceneScreenEffects &Cache = FSceneScreenEffects[&Scene];
  // The entry goes with the scene (registered every time: the mouse-ray bookkeeping
  // withdraws the notifications of the transforms it held).
  Scene.FreeNotification(this);
  // Comparing the root alone would miss changes below the same root, so the scene's counter and
  // hash are compared as well. The entry starts as not valid, which makes the first call collect.
  if (!Cache.Valid || Cache.ChangedAllCount != Scene.ChangedAllCount() || Cache.Root != Scene.RootNode() ||
      Cache.StateHash != Scene.StateHash()) {
    Cache.Valid = true;
    Cache.ChangedAllCount = Scene.ChangedAllCount();
    Cache.Root = Scene.RootNode();
    Cache.StateHash = Scene.StateHash();
    Cache.Nodes.clear();
    CollectAllScreenEffectNodes(Scene.RootNode(), Cache.Nodes);
  }
  return Cache.Nodes;
}

// Defaulted here, where TShadowMapRenderer is a complete type, as the unique_ptr to it requires
// for its destruction.
TZelmarViewport::TSceneShadowMaps::TSceneShadowMaps() = default;
TZelmarViewport::TSceneShadowMaps::TSceneShadowMaps(TSceneShadowMaps &&) noexcept = default;
TZelmarViewport::TSceneShadowMaps::~TSceneShadowMaps() = default;

TShadowMapRenderer &TZelmarViewport::SceneShadowMaps(TZelmarScene &Scene)
{
  // The maps are known by their nodes: a rebuilt graph gets new maps.
  TSceneShadowMaps &Cache = FSceneShadowMaps[&Scene];
  Scene.FreeNotification(this);
  if (Cache.Renderer == nullptr || Cache.ChangedAllCount != Scene.ChangedAllCount() ||
      Cache.Root != Scene.RootNode()) {
    Cache.ChangedAllCount = Scene.ChangedAllCount();
    Cache.Root = Scene.RootNode();
    // Replaces the old renderer, if there was one, and its maps go with it. It uses the viewport's
    // cache and must therefore be gone before that; GLContextClose sees to it.
    Cache.Renderer = std::make_unique<TShadowMapRenderer>(*FCache);
  }
  return *Cache.Renderer;
}

void TZelmarViewport::SetScreenSpaceAmbientOcclusion(bool Value)
{
  if (FScreenSpaceAmbientOcclusion == Value)
    return;
  FScreenSpaceAmbientOcclusion = Value;
  VisibleChange({chRender});
}

void TZelmarViewport::SetScreenSpaceReflections(bool Value)
{
  if (FScreenSpaceReflections == Value)
    return;
  FScreenSpaceReflections = Value;
  VisibleChange({chRender});
}

void TZelmarViewport::SetScreenSpaceReflectionsSurfaceGlossiness(Single Value)
{
  if (FScreenSpaceReflectionsSurfaceGlossiness == Value)
    return;
  FScreenSpaceReflectionsSurfaceGlossiness = Value;
  VisibleChange({chRender});
}

namespace {

/* Effect linked, or nullptr (logged) when its shader does not link. */
template <class TEffect> std::unique_ptr<TEffect> LinkedScreenSpaceEffect()
{
  auto Effect = std::make_unique<TEffect>();
  try {
    Effect->Link();
  } catch (const EGLSLError &E) {
    // A failed link is no error for the application: it is logged, and the caller switches the
    // feature off.
    WriteLog("GLSL", "Error when initializing GLSL shader for " + Effect->Name + ": " + E.Message());
    return nullptr;
  }
  return Effect;
}

} // namespace

void TZelmarViewport::CreateScreenSpaceEffects()
{
  // Programs are linked only with a GL context that has shaders; without them the
  // features stay on but nothing is made (nor tried).
  const TGLFeatures *F = GLFeatures();
  if (F == nullptr || !F->Shaders)
    return;
  if (FScreenSpaceAmbientOcclusion && !FSSAOTried) {
    // Set before the attempt, so a shader that does not link is tried once for a GL context and
    // not in each frame. After a failure the property reads false, and setting it again has no
    // effect until GLContextClose clears the flag.
    FSSAOTried = true;
    FSSAOEffect = LinkedScreenSpaceEffect<TSSAOScreenEffect>();
    if (FSSAOEffect == nullptr)
      FScreenSpaceAmbientOcclusion = false;
  }
  if (FScreenSpaceReflections && !FSSRTried) {
    FSSRTried = true;
    FSSREffect = LinkedScreenSpaceEffect<TSSRScreenEffect>();
    if (FSSREffect == nullptr)
      FScreenSpaceReflections = false;
  }
}

bool TZelmarViewport::ScreenSpaceAmbientOcclusionAvailable()
{
  // Asking may link the program. An effect is made only once its feature is switched on, so
  // without that the answer is false, whatever the hardware could do.
  CreateScreenSpaceEffects();
  return FSSAOEffect != nullptr;
}

bool TZelmarViewport::ScreenSpaceReflectionsAvailable()
{
  CreateScreenSpaceEffects();
  return FSSREffect != nullptr;
}

void TZelmarViewport::WorldEffectPasses(std::vector<TScreenEffectPass> &Passes)
{
  // Programs are linked only with a GL context; without one no effect is ready.
  const TGLFeatures *F = GLFeatures();
  if (F == nullptr || !F->Shaders)
    return;
  CreateScreenSpaceEffects();
  // The order of the list is the order of the passes: ambient occlusion, reflections, then the
  // nodes of the scenes in the order of the tree. An effect that exists but was switched off again
  // is left out.
  if (FSSAOEffect != nullptr && FScreenSpaceAmbientOcclusion)
    Passes.push_back({FSSAOEffect.get(), nullptr});
  if (FSSREffect != nullptr && FScreenSpaceReflections) {
    if (TZelmarCamera *Cam = EffectiveCamera()) {
      // Filled in anew with each call because the camera moves. Without a camera the values of the
      // last call remain.
      FSSREffect->ViewProjectionMatrix = Cam->ProjectionMatrix() * Cam->ViewMatrix();
      FSSREffect->CameraPosition = Cam->WorldTranslation();
    }
    FSSREffect->SurfaceGlossiness = FScreenSpaceReflectionsSurfaceGlossiness;
    Passes.push_back({FSSREffect.get(), nullptr});
  }
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(FItems, Scenes);
  for (TZelmarScene *Scene : Scenes)
    for (TScreenEffectNode *Node : SceneScreenEffects(*Scene))
      if (Node->Enabled())
        if (TGLSLScreenEffect *Program = ScreenEffectsRenderer().NodeProgram(*Node))
          Passes.push_back({Program, Node});
}

Integer TZelmarViewport::InternalExtraScreenEffectsCount()
{
  // The list is built for the count and again for each index, so an index holds as long as nothing
  // changes in between.
  std::vector<TScreenEffectPass> Passes;
  WorldEffectPasses(Passes);
  return Integer(Passes.size());
}

TScreenEffectPass TZelmarViewport::InternalExtraGetScreenEffects(Integer Index)
{
  std::vector<TScreenEffectPass> Passes;
  WorldEffectPasses(Passes);
  // An index outside the list gives an empty pass instead of an error.
  if (Index < 0 || std::size_t(Index) >= Passes.size())
    return {};
  return Passes[std::size_t(Index)];
}

bool TZelmarViewport::InternalExtraScreenEffectsNeedDepth()
{
  CreateScreenSpaceEffects();
  // The tests mirror WorldEffectPasses: what adds a pass there and reads depth has to be reported
  // here, or the effect would run without the depth it needs.
  if ((FSSAOEffect != nullptr && FScreenSpaceAmbientOcclusion) ||
      (FSSREffect != nullptr && FScreenSpaceReflections))
    return true;
  std::vector<TZelmarScene *> Scenes;
  CollectScenes(FItems, Scenes);
  for (TZelmarScene *Scene : Scenes)
    for (TScreenEffectNode *Node : SceneScreenEffects(*Scene))
      if (Node->Enabled() && Node->NeedsDepth())
        return true;
  return false;
}

void TZelmarViewport::Update(Single SecondsPassed, bool &HandleInput)
{
  // The world is about to move, so what lay under the pointer may not lie there afterwards.
  InvalidateMouseRayHit();
  TZelmarScreenEffects::Update(SecondsPassed, HandleInput);
  if (FItems->Paused())
    return;
  // The world learns the planes of the projection (computed here when no frame did).
  if (FProjection.ProjectionNear == 0 || FProjection.ProjectionFar == 0)
    CalculateProjection(RenderRect());
  FItems->InternalSetProjectionNearFar(FProjection.ProjectionNear, FProjection.ProjectionFar);
  // The scenes render their generated textures through this viewport while it can draw
  // (in a container, with a GL context current).
  if (Container() != nullptr && RenderContext() != nullptr)
    FItems->InternalSetRenderEverything(
        [this](const TRenderCamera &Camera, TRenderTarget Target, const TGeneratedViewSettings &Settings) {
          RenderGeneratedView(Camera, Target, Settings);
        });
  else
    FItems->InternalSetRenderEverything(nullptr);
  TRemoveType RemoveMe = rtNone;
  // A leftover frame would give the generated views the lights and shadow maps of an earlier
  // moment.
  FFrame.reset();
  try {
    if (FItems->Exists())
      FItems->Update(SecondsPassed * FItems->TimeScale(), RemoveMe);
  } catch (...) {
    FFrame.reset();
    throw;
  }
  // What the generated views gathered refers to this moment of the world only.
  FFrame.reset();
  // Comes after the update of the world, during which a scene may have bound another node.
  CheckBoundNodes();
  // Without a change in the world the viewport does not ask to be drawn again.
  if (FItems->VisibleChangeCounter() > FLastVisibleChange) {
    FLastVisibleChange = FItems->VisibleChangeCounter();
    VisibleChange({chRender});
  }
}

void TZelmarViewport::CheckBoundNodes()
{
  TZelmarScene *Scene = FirstScene();
  const void *Viewpoint = Scene != nullptr ? Scene->Viewpoints().Top() : nullptr;
  const void *NavigationInfo = Scene != nullptr ? Scene->NavigationInfos().Top() : nullptr;
  // The change of scene itself is not reported as a change of viewpoint or NavigationInfo. The
  // stored pointers serve for comparison and are not followed.
  if (Scene != FBoundScene) {
    // Another scene: its first bound nodes are what the first placement uses.
    FBoundScene = Scene;
    FBoundViewpoint = Viewpoint;
    FBoundNavigationInfo = NavigationInfo;
    return;
  }
  if (Viewpoint != FBoundViewpoint) {
    // Stored before the handlers run, so a handler that leads back here does not report the same
    // change again.
    FBoundViewpoint = Viewpoint;
    // True once the automatic camera was placed. A viewpoint that was unbound without a successor
    // leaves the camera where it is.
    if (FCameraFollowsViewpoint && Viewpoint != nullptr && EffectiveCamera() != nullptr)
      Scene->SetCameraFromViewpoint(*EffectiveCamera(), ItemsBoundingBox(), true);
    BoundViewpointChanged();
  }
  if (NavigationInfo != FBoundNavigationInfo) {
    FBoundNavigationInfo = NavigationInfo;
    BoundNavigationInfoChanged();
  }
}

void TZelmarViewport::BoundViewpointChanged()
{
  if (OnBoundViewpointChanged)
    OnBoundViewpointChanged(this);
}

void TZelmarViewport::BoundNavigationInfoChanged()
{
  if (OnBoundNavigationInfoChanged)
    OnBoundNavigationInfoChanged(this);
}

// TZelmarAutoNavigationViewport ----------------------------------------------------

TZelmarExamineNavigation *TZelmarAutoNavigationViewport::OwnExamineNavigation()
{
  // Made on first use and kept, so the settings survive a change to another type and back.
  if (FOwnExamine == nullptr)
    FOwnExamine = new TZelmarExamineNavigation(this);
  return FOwnExamine;
}

TZelmarWalkNavigation *TZelmarAutoNavigationViewport::OwnWalkNavigation()
{
  if (FOwnWalk == nullptr)
    FOwnWalk = new TZelmarWalkNavigation(this);
  return FOwnWalk;
}

TZelmar2DNavigation *TZelmarAutoNavigationViewport::Own2DNavigation()
{
  if (FOwn2D == nullptr)
    FOwn2D = new TZelmar2DNavigation(this);
  return FOwn2D;
}

void TZelmarAutoNavigationViewport::SetNavigationType(TNavigationType Value)
{
  // A call that arrives while another is at work is dropped, so installing a navigation cannot
  // start a second change halfway through the first.
  if (FSettingType)
    return;
  FSettingType = true;
  switch (Value) {
  case TNavigationType::ntExamine:
  case TNavigationType::ntTurntable: {
    TZelmarExamineNavigation *N = OwnExamineNavigation();
    if (Navigation() != N)
      SetNavigation(N);
    // Set anew because the same object may have been given other inputs in the meantime.
    N->SetInput(AllNavigationInputs);
    N->SetTurntable(Value == TNavigationType::ntTurntable);
    break;
  }
  case TNavigationType::ntWalk:
  case TNavigationType::ntFly:
  case TNavigationType::ntNone: {
    TZelmarWalkNavigation *N = OwnWalkNavigation();
    if (Navigation() != N)
      SetNavigation(N);
    // For ntNone the walk navigation is installed without inputs. The viewport then has a
    // navigation, so AssignDefaultNavigation is not called again, and NavigationType() reports
    // ntNone.
    N->SetInput(Value == TNavigationType::ntNone ? TNavigationInputs() : AllNavigationInputs);
    N->RotationsFollowGravityUp = true;
    // Walking and flying use the same object and differ in these two values: walking keeps its
    // moves level with the ground and falls, flying does neither.
    N->MovesFollowGravityUp = Value == TNavigationType::ntWalk;
    N->Gravity = Value == TNavigationType::ntWalk;
    break;
  }
  case TNavigationType::nt2D:
    if (Navigation() != Own2DNavigation())
      SetNavigation(Own2DNavigation());
    break;
  default:
    // Reset before raising; otherwise the test at the top would ignore later calls.
    FSettingType = false;
    throw EInternalError("TZelmarViewport.SetNavigationType: Value?");
  }
  FSettingType = false;
}

void TZelmarAutoNavigationViewport::ApplyNavigationSettings(const TZelmarScene &Scene)
{
  const TZelmarSceneCore::TNavigationSettings S = Scene.NavigationSettings();
  const TMatrix4 &M = Scene.WorldTransform();
  // The three navigations get the settings, not just the installed one, so a later change of type
  // finds them in place.
  for (TZelmarExamineNavigation *E :
       {OwnExamineNavigation(), static_cast<TZelmarExamineNavigation *>(Own2DNavigation())}) {
    E->SetRadius(S.Radius);
    E->SetAutoCenterOfRotation(S.AutoCenterOfRotation);
    // The scene gives the centre in its own coordinates, the navigation turns around a point of
    // the world.
    E->SetCenterOfRotation(M.MultPoint(S.CenterOfRotation));
  }
  TZelmarWalkNavigation *W = OwnWalkNavigation();
  W->SetRadius(S.Radius);
  W->PreferredHeight = S.PreferredHeight;
  W->ClimbHeight = S.ClimbHeight;
  W->HeadBobbing = S.HeadBobbing;
  W->HeadBobbingTime = S.HeadBobbingTime;
  W->MoveSpeed = S.MoveSpeed;
  // The heights are plain fields without a setter that could check them, so the clamp is called
  // once the new values are in.
  W->ClampPreferredHeight();
}

void TZelmarAutoNavigationViewport::AssignDefaultNavigation()
{
  TZelmarScene *Scene = FirstScene();
  // An empty world gets an examine navigation with a fixed radius, since there is no scene to take
  // settings from.
  if (Scene == nullptr) {
    OwnExamineNavigation()->SetRadius(0.1f);
    SetNavigation(OwnExamineNavigation());
    return;
  }
  // The type comes first and installs the navigation; the settings then go to it and to the other
  // two.
  SetNavigationType(NavigationTypeFromTypes(Scene->NavigationSettings().Types));
  ApplyNavigationSettings(*Scene);
}

void TZelmarAutoNavigationViewport::BoundNavigationInfoChanged()
{
  // Guards against a nested call while the settings are being applied; the event of the base class
  // is raised for a nested call too.
  if (!FApplyingNavigationInfo) {
    FApplyingNavigationInfo = true;
    TZelmarScene *Scene = FirstScene();
    // With no navigation installed nothing is applied yet: ApplyProjection will choose one and
    // read the same settings.
    if (FAutoNavigation && Navigation() != nullptr && Scene != nullptr) {
      SetNavigationType(NavigationTypeFromTypes(Scene->NavigationSettings().Types));
      ApplyNavigationSettings(*Scene);
    }
    FApplyingNavigationInfo = false;
  }
  TZelmarViewport::BoundNavigationInfoChanged();
}

void TZelmarAutoNavigationViewport::ApplyProjection(const TRectangle &Rect)
{
  // Comes before the base class, whose AssignDefaultCamera keeps a near plane that the navigation
  // has chosen. It happens when there is no navigation, so one set by the application is not
  // replaced.
  if (FAutoNavigation && Navigation() == nullptr)
    AssignDefaultNavigation();
  TZelmarViewport::ApplyProjection(Rect);
}

} // namespace zelmar

namespace zelmar {

TZelmarUserInterface *ComponentLoadAsUserInterface(TZelmarComponentFactory &Factory, TComponent *Owner)
{
  TComponent *Result = Factory.ComponentLoad(Owner);
  // Null is passed on as "nothing loaded"; a component of another class raises instead, so a
  // caller can tell the two apart. ComponentLoadAsTransform keeps the same rule.
  if (Result == nullptr)
    return nullptr;
  if (auto *UI = dynamic_cast<TZelmarUserInterface *>(Result))
    return UI;
  throw EInvalidCast("Invalid class typecast: " + Result->ClassName() + " is not a TZelmarUserInterface");
}

TZelmarTransform *ComponentLoadAsTransform(TZelmarComponentFactory &Factory, TComponent *Owner)
{
  TComponent *Result = Factory.ComponentLoad(Owner);
  if (Result == nullptr)
    return nullptr;
  if (auto *T = dynamic_cast<TZelmarTransform *>(Result))
    return T;
  throw EInvalidCast("Invalid class typecast: " + Result->ClassName() + " is not a TZelmarTransform");
}

} // namespace zelmar
