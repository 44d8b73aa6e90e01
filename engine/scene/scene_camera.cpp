// TZelmarSceneCore: viewpoints and navigation settings to a camera, and the nodes that
// follow the viewer (proximity sensors, billboards, level of detail).

#include <algorithm>
#include <numbers>
#include <string>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/math/vectors.h"
#include "engine/scene/scene_core.h"
#include "engine/transform/camera.h"
#include "engine/transform/orientation.h"
#include "engine/transform/projection_settings.h"
#include "engine/transform/root_transform.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/extras/x3d_camera_builders.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

namespace {
// Used when the bound NavigationInfo gives no positive first avatarSize item, or when none is
// bound. UpdateNearAndRadius puts a radius taken from the box in its place.
constexpr Single DefaultNavigationRadius = 0.1f;
// Keeps the near plane closer than the avatar's radius, so a wall the avatar touches is not cut
// open.
constexpr Single NearPlaneFactor = 0.6f;
// Caps the near distance derived from an avatar radius: radius 0.05 gives 0.03, radius 0.5 would
// give 0.3 and is held at 0.06.
constexpr Single MaxNearFromNavigationInfo = 0.06f;
// Lower bound of the derived preferred height; four radii exceed it only for a radius above 0.4.
constexpr Single MinEyeHeight = 1.6f;
// An average box size of 200 gives radius 1, and from it a near distance of 0.6.
constexpr Single RadiusToBoxFactor = 0.005f;
} // namespace

// Navigation settings ------------------------------------------------------------------------

Single TZelmarSceneCore::NavigationRadius(const TNavigationInfoNode *NavInfo, bool &FromNavigationInfo)
{
  // Set ahead and withdrawn only on the fallback. A first avatarSize item that is zero or negative
  // counts as absent.
  FromNavigationInfo = true;
  Single R = 0;
  if (NavInfo != nullptr && NavInfo->FdAvatarSize->Items().Count() > 0)
    R = NavInfo->FdAvatarSize->Items()[0];
  if (R > 0)
    return R;
  FromNavigationInfo = false;
  return DefaultNavigationRadius;
}

// Gathers what a navigation needs from the tops of the two binding stacks. Either stack may be
// empty, so each part has its own fallback.
TZelmarSceneCore::TNavigationSettings TZelmarSceneCore::NavigationSettings() const
{
  TNavigationSettings Result;
  const TNavigationInfoNode *NavInfo = FNavigationInfoStack->Top();
  bool FromNavigationInfo;
  Result.Radius = NavigationRadius(NavInfo, FromNavigationInfo);
  // A missing node counts as zero items, so the comparisons below also guard the null pointer.
  const Integer AvatarCount = NavInfo != nullptr ? NavInfo->FdAvatarSize->Items().Count() : 0;
  // With avatarSize (0.25) alone the result is max(1.0, 1.6) = 1.6; with (0.25, 1.8) it is 1.8.
  Result.PreferredHeight =
      AvatarCount >= 2 ? NavInfo->FdAvatarSize->Items()[1] : std::max(Result.Radius * 4, MinEyeHeight);
  // The third item counts only when positive; otherwise the climb height is 0.
  Result.ClimbHeight =
      AvatarCount >= 3 && NavInfo->FdAvatarSize->Items()[2] > 0 ? NavInfo->FdAvatarSize->Items()[2] : 0;
  if (NavInfo != nullptr) {
    Result.HeadBobbing = NavInfo->HeadBobbing();
    Result.HeadBobbingTime = NavInfo->HeadBobbingTime();
    Result.MoveSpeed = NavInfo->Speed();
    const TZelmarStringList &Types = NavInfo->FdType->Items();
    for (Integer I = 0; I < Types.Count(); ++I)
      Result.Types.push_back(Types[I]);
  } else {
    // Without a NavigationInfo the radius is the default 0.1, so the speed comes to 2.
    Result.MoveSpeed = Result.Radius * 20;
    Result.Types = {"EXAMINE", "ANY"};
  }
  // With no bound viewpoint both centre of rotation fields keep the values TNavigationSettings
  // starts with.
  if (const TAbstractViewpointNode *Viewpoint = FViewpointStack->Top()) {
    Result.AutoCenterOfRotation = Viewpoint->AutoCenterOfRotation();
    // The node gives the centre in its own coordinates; its transform takes it out of them, as the
    // navigation does not know the node's parents.
    Result.CenterOfRotation = Viewpoint->Transform().MultPoint(Viewpoint->CenterOfRotation());
  }
  return Result;
}

// Camera from the bound viewpoint ------------------------------------------------------------

void TZelmarSceneCore::SetCameraFromViewpoint(TZelmarCamera &Camera, const TBox3D &WorldBox,
                                              bool AllowTransitionAnimate)
{
  TAbstractViewpointNode *Viewpoint = FViewpointStack->Top();
  const TNavigationInfoNode *NavInfo = FNavigationInfoStack->Top();
  bool FromNavigationInfo;
  const Single Radius = NavigationRadius(NavInfo, FromNavigationInfo);

  // Stays 0 when neither the viewpoint nor the NavigationInfo gives a distance; unlike
  // UpdateNearAndRadius, nothing is derived from the box here.
  Single Near = 0;
  if (Viewpoint != nullptr && Viewpoint->NearDistance() > 0)
    Near = Viewpoint->NearDistance();
  else if (FromNavigationInfo)
    Near = std::min(Radius * NearPlaneFactor, MaxNearFromNavigationInfo);
  Camera.SetProjectionNear(Near);

  // The whole projection is reset before the viewpoint is read. Otherwise an orthographic type, a
  // vertical field of view axis or an origin set for the previously bound viewpoint would last
  // into this one.
  Camera.SetProjectionType(ptPerspective);
  Camera.SetProjectionFar(0);
  Camera.Perspective()->SetFieldOfView(std::numbers::pi_v<Single> / 4);
  Camera.Perspective()->SetFieldOfViewAxis(faSmallest);
  Camera.Orthographic()->SetWidth(0);
  Camera.Orthographic()->SetHeight(0);
  Camera.Orthographic()->SetOrigin(TVector2(0, 0));
  Camera.Orthographic()->SetAllowStretch(false);

  TVector3 Position, Direction, Up, GravityUp;
  if (Viewpoint != nullptr) {
    Viewpoint->GetView(Position, Direction, Up, GravityUp);
    TMatrix4 Transform, InverseTransform;
    // The view so far is in scene coordinates, while the camera is set in world ones. When no
    // world transformation is available the vectors are used as they are.
    if (WorldTransformation(Transform, InverseTransform)) {
      Position = Transform.MultPoint(Position);
      Direction = Transform.MultDirection(Direction);
      Up = Transform.MultDirection(Up);
      GravityUp = Transform.MultDirection(GravityUp);
    }
  } else
    CameraViewpointForWholeScene(WorldBox, 2, 1, false, true, Position, Direction, Up, GravityUp);

  // dynamic_cast of a null pointer gives null, so without a viewpoint all four branches are passed
  // over and the perspective defaults above remain.
  if (auto *Perspective = dynamic_cast<TViewpointNode *>(Viewpoint)) {
    Camera.Perspective()->SetFieldOfView(Perspective->FieldOfView());
    if (Perspective->FieldOfViewForceVertical())
      Camera.Perspective()->SetFieldOfViewAxis(faVertical);
  } else if (auto *Perspective1 = dynamic_cast<TPerspectiveCameraNode_1 *>(Viewpoint)) {
    Camera.Perspective()->SetFieldOfView(Perspective1->HeightAngle());
  } else if (auto *Ortho = dynamic_cast<TOrthoViewpointNode *>(Viewpoint)) {
    Camera.SetProjectionType(ptOrthographic);
    const TSingleList &Fov = Ortho->FdFieldOfView->Items();
    const Integer N = Fov.Count();
    // These are the results for a field of view of (-1, -1, 1, 1), and each stays when the list is
    // too short to replace it. A list (0, 0, 4, 2) gives width 4, height 2 and origin (0, 0).
    Single Width = 2, Height = 2;
    TVector2 Origin(0.5f, 0.5f);
    if (N > 2)
      Width = Fov[2] - Fov[0];
    if (N > 3)
      Height = Fov[3] - Fov[1];
    // The origin is the viewer's place as a fraction of the width: Fov[0] = -1 with width 4 gives
    // 0.25. The test for zero avoids a division by zero and leaves the middle, 0.5.
    if (N > 0 && Width != 0)
      Origin.X = -Fov[0] / Width;
    if (N > 1 && Height != 0)
      Origin.Y = -Fov[1] / Height;
    Camera.Orthographic()->SetWidth(Width);
    Camera.Orthographic()->SetHeight(Height);
    Camera.Orthographic()->SetOrigin(Origin);
  } else if (auto *Ortho1 = dynamic_cast<TOrthographicCameraNode_1 *>(Viewpoint)) {
    Camera.SetProjectionType(ptOrthographic);
    Camera.Orthographic()->SetWidth(Ortho1->Height());
    Camera.Orthographic()->SetHeight(Ortho1->Height());
    Camera.Orthographic()->SetOrigin(TVector2(0.5f, 0.5f));
  }

  // The order sets the precedence: a positive far distance of the viewpoint overwrites the
  // visibility limit of the NavigationInfo.
  if (NavInfo != nullptr)
    Camera.SetProjectionFar(NavInfo->VisibilityLimit());
  if (Viewpoint != nullptr && Viewpoint->FarDistance() > 0)
    Camera.SetProjectionFar(Viewpoint->FarDistance());

  Camera.SetGravityUp(GravityUp);
  // FInstantTransitions is how MoveToViewpoint forbids the animation here. This direct jump goes
  // past CameraTransition, so the transitionType list is not read and EventTransitionComplete is
  // not sent from here.
  if (!AllowTransitionAnimate || FInstantTransitions)
    Camera.SetWorldView(Position, Direction, Up, true);
  else
    CameraTransition(Camera, Position, Direction, Up);
}

// Moves the camera as the bound NavigationInfo asks; without one it animates over one second.
void TZelmarSceneCore::CameraTransition(TZelmarCamera &Camera, const TVector3 &Position,
                                        const TVector3 &Direction, const TVector3 &Up)
{
  TNavigationInfoNode *NavInfo = FNavigationInfoStack->Top();
  bool Animate = true;
  Double TransitionTime = 1.0;
  if (NavInfo != nullptr) {
    const TZelmarStringList &Types = NavInfo->FdTransitionType->Items();
    // The first recognised entry decides. Unknown ones are warned of and passed over, so ("FOO",
    // "TELEPORT") warns once and jumps; a list with no known entry animates.
    for (Integer I = 0; I < Types.Count(); ++I) {
      if (Types[I] == "TELEPORT") {
        Animate = false;
        break;
      }
      if (Types[I] == "LINEAR" || Types[I] == "ANIMATE") {
        Animate = true;
        break;
      }
      WriteWarning("X3D", Format("Unrecognized transitionType \"%s\"", {Types[I]}));
    }
    TransitionTime = NavInfo->TransitionTime();
    // A time of zero or less leaves nothing to animate and becomes a jump, whatever the list says.
    Animate = Animate && !(TransitionTime <= 0);
  }
  if (Animate)
    Camera.AnimateTo(Position, Direction, Up, TransitionTime);
  else {
    // The qualified name calls the TZelmarTransform version itself, past any override in
    // TZelmarCamera.
    Camera.TZelmarTransform::SetWorldView(Position, Direction, Up, true);
    // The jump is complete at this point, so the event goes out at once; on the animated path this
    // method sends nothing.
    if (NavInfo != nullptr)
      NavInfo->EventTransitionComplete->Send(true, NextEventTime());
  }
}

void TZelmarSceneCore::CameraTransition(TZelmarCamera &Camera, const TVector3 &Position,
                                        const TVector3 &Direction, const TVector3 &Up,
                                        const TVector3 &GravityUp)
{
  // The gravity vector changes at once, even when the rest of the view is animated.
  Camera.SetGravityUp(GravityUp);
  CameraTransition(Camera, Position, Direction, Up);
}

// Returns the radius and sets the camera's near distance on the way. A near distance of the
// viewpoint comes first, then one from the avatar radius, then one from the box; the returned
// radius does not depend on the viewpoint.
Single TZelmarSceneCore::UpdateNearAndRadius(const TBox3D &Box, TZelmarCamera &Camera)
{
  bool FromNavigationInfo;
  Single Radius = NavigationRadius(FNavigationInfoStack->Top(), FromNavigationInfo);
  if (FromNavigationInfo)
    WriteLogUncategorized(Format("Camera Radius: %.8f (from NavigationInfo.AvatarSize[0])", {Radius}));
  else {
    // An empty box counts as size 1, giving radius 0.005 and near distance 0.003 instead of zeros.
    const Single AverageSize = Box.IsEmpty() ? 1.0f : Box.AverageSize();
    Radius = AverageSize * RadiusToBoxFactor;
    WriteLogUncategorized(
        Format("Camera Radius: %.8f (auto-calculated from average box size %.8f)", {Radius, AverageSize}));
  }
  const TAbstractViewpointNode *Viewpoint = FViewpointStack->Top();
  if (Viewpoint != nullptr && Viewpoint->NearDistance() > 0) {
    Camera.SetProjectionNear(Viewpoint->NearDistance());
    WriteLogUncategorized(
        Format("Projection Near: %.8f (from Viewpoint.NearDistance)", {Camera.ProjectionNear()}));
  } else if (FromNavigationInfo) {
    // The cap applies only to a radius from the NavigationInfo. One taken from the box already
    // follows the scene's scale: average size 100 gives near distance 0.3, uncapped.
    Camera.SetProjectionNear(std::min(Radius * NearPlaneFactor, MaxNearFromNavigationInfo));
    WriteLogUncategorized(
        Format("Projection Near: %.8f (auto-calculated from Radius, and Radius from NavigationInfo)",
               {Camera.ProjectionNear()}));
  } else {
    Camera.SetProjectionNear(Radius * NearPlaneFactor);
    WriteLogUncategorized(
        Format("Projection Near: %.8f (auto-calculated from Radius)", {Camera.ProjectionNear()}));
  }
  return Radius;
}

// The list of viewpoints ---------------------------------------------------------------------

TAbstractViewpointNode *TZelmarSceneCore::ViewpointNode(Integer Index) const
{
  // ViewpointName and MoveToViewpoint rely on this null for an index out of range: the first
  // answers with an empty string, the second does nothing.
  if (Index < 0 || Index >= ViewpointsCount())
    return nullptr;
  return FViewpointsArray[static_cast<size_t>(Index)];
}

std::string TZelmarSceneCore::ViewpointName(Integer Index) const
{
  const TAbstractViewpointNode *Viewpoint = ViewpointNode(Index);
  return Viewpoint != nullptr ? Viewpoint->DisplayDescription() : std::string();
}

void TZelmarSceneCore::MoveToViewpoint(Integer Index, bool Animated)
{
  TAbstractViewpointNode *Viewpoint = ViewpointNode(Index);
  if (Viewpoint == nullptr)
    return;
  // Raised only for the binding below and then put back to its old value, not to false, so a
  // caller that had already set it keeps its setting.
  const bool OldInstant = FInstantTransitions;
  if (!Animated)
    FInstantTransitions = true;
  try {
    // In X3D, binding the node that is already on top has no effect. Unbinding it first makes the
    // bind below a real change, so the camera can return to a viewpoint the user has moved away
    // from.
    if (FViewpointStack->Top() == Viewpoint)
      FViewpointStack->Set_Bind(Viewpoint, false);
    FViewpointStack->Set_Bind(Viewpoint, true);
  } catch (...) {
    FInstantTransitions = OldInstant;
    throw;
  }
  FInstantTransitions = OldInstant;
}

// A viewpoint from the navigation -------------------------------------------------------------

void TZelmarSceneCore::AddViewpointFromNavigation(const TNavigationCapture &Navigation,
                                                  const std::string &ViewpointDescription)
{
  if (FRootNode == nullptr)
    throw Exception("You have to initialize RootNode, usually just by loading some scene to "
                    "TZelmarSceneCore.Load, before adding viewpoints");
  if (Navigation.Camera == nullptr)
    throw Exception("Navigation must be part of some Viewport before using AddViewpointFromNavigation");
  // VRML 1.0 has no NavigationInfo: refuse before any node is made (no orphan is left).
  if (FRootNode->HasForceVersion && FRootNode->ForceVersion.Major <= 1)
    throw Exception("AddViewpointFromNavigation needs a VRML 2.0 or X3D model: a VRML 1.0 model "
                    "cannot hold the NavigationInfo of the navigation");
  using TKind = TNavigationCapture::TKind;

  TMakeX3DViewpoint Maker;
  Maker.Version = cvVrml2_X3d;
  Navigation.Camera->GetWorldView(Maker.Position, Maker.Direction, Maker.Up);
  Maker.GravityUp = Navigation.Camera->GravityUp();
  if (Navigation.Kind == TKind::nkExamine) {
    Maker.AutoCenterOfRotation = Navigation.AutoCenterOfRotation;
    Maker.CenterOfRotation = Navigation.CenterOfRotation;
  }
  // Stays empty for a kind that is neither walk nor examine.
  std::string NavigationType;
  if (Navigation.Kind == TKind::nkWalk)
    NavigationType = Navigation.Gravity ? "WALK" : "FLY";
  else if (Navigation.Kind == TKind::nkExamine)
    NavigationType = Navigation.Turntable ? "TURNTABLE" : "EXAMINE";
  const bool Walk = Navigation.Kind == TKind::nkWalk;

  TAbstractViewpointNode *Viewpoint = nullptr;
  // Two results: the returned top node goes into the group and is what gets freed on failure,
  // while Viewpoint, set through the reference, takes the description, the name and the route.
  TAbstractChildNode *ViewpointTop = MakeCameraNode(Maker, Viewpoint);
  // Declared outside the try block so that the handler can tell by null how far the building got.
  TNavigationInfoNode *NavInfo = nullptr;
  TGroupNode *Group = nullptr;
  try {
    Viewpoint->SetDescription(ViewpointDescription);
    Viewpoint->SetX3DName("Viewpoint" + std::to_string(RandomIntRangeInclusive(0, 9999)));
    // Speed, preferred height and climb height have a meaning only for walking, so other kinds
    // pass 0; the radius is passed for all.
    NavInfo =
        MakeCameraNavNode(cvVrml2_X3d, "", NavigationType, FHeadlightOn, Walk ? Navigation.MoveSpeed : 0, 0,
                          TVector3(Navigation.Radius, Walk ? Navigation.PreferredHeight : 0,
                                   Walk ? Navigation.ClimbHeight : 0));
    NavInfo->SetX3DName("NavInfo" + std::to_string(RandomIntRangeInclusive(0, 9999)));
    Group = TX3DNode::CreateNode<TGroupNode>("", "");
    // From here the group holds both (and frees them with itself).
    Group->AddChildren(ViewpointTop);
    Group->AddChildren(NavInfo);
    // The NavigationInfo is bound and unbound together with the viewpoint, so its settings hold
    // just while that viewpoint is the active one.
    Group->AddRouteBetween(Viewpoint->EventIsBound, NavInfo->EventSet_bind);
  } catch (...) {
    if (Group != nullptr)
      Group->FreeIfUnused();
    else {
      // Without a group the nodes have no parent to free them, so each is released on its own.
      ViewpointTop->FreeIfUnused();
      if (NavInfo != nullptr)
        NavInfo->FreeIfUnused();
    }
    throw;
  }
  // The rebuild this asks for meets the new viewpoint (it may have run already).
  FRootNode->AddChildren(Group);
  if (std::find(FViewpointsArray.begin(), FViewpointsArray.end(), Viewpoint) == FViewpointsArray.end())
    FViewpointsArray.push_back(Viewpoint);
}

// Headlight ----------------------------------------------------------------------------------

void TZelmarSceneCore::SetHeadlightOn(bool Value)
{
  if (Value == FHeadlightOn)
    return;
  // Stored before the callback and the event below, so a call that comes back from them with the
  // same value ends at the test above instead of looping.
  FHeadlightOn = Value;
  if (OnHeadlightOnChanged.Assigned())
    OnHeadlightOnChanged(this);
  // Written back to the bound node so that its field agrees with the scene's flag.
  if (TNavigationInfoNode *NavInfo = FNavigationInfoStack->Top())
    NavInfo->FdHeadlight->Send(Value);
}

void TZelmarSceneCore::UpdateHeadlightFromNavigationInfo()
{
  const TNavigationInfoNode *NavInfo = FNavigationInfoStack->Top();
  // With no NavigationInfo bound the headlight is on.
  SetHeadlightOn(NavInfo != nullptr ? NavInfo->Headlight() : true);
}

// Camera-dependent nodes ---------------------------------------------------------------------

bool TZelmarSceneCore::CameraViewInScene(TViewVectors &View) const
{
  // On failure View is left untouched; callers must test the result before using it.
  if (World() == nullptr || World()->MainCamera() == nullptr || !HasWorldTransform())
    return false;
  const TViewVectors WorldView = World()->MainCamera()->GetWorldView();
  const TMatrix4 &Inverse = WorldInverseTransform();
  // Only the position takes part in the translation. For a scene moved by (10, 0, 0), a camera at
  // world (12, 0, 0) is at (2, 0, 0) here, with its direction unchanged.
  View.Translation = Inverse.MultPoint(WorldView.Translation);
  View.Direction = Inverse.MultDirection(WorldView.Direction);
  View.Up = Inverse.MultDirection(WorldView.Up);
  return true;
}

bool TZelmarSceneCore::CameraPositionInScene(TVector3 &Position) const
{
  TViewVectors View;
  if (!CameraViewInScene(View))
    return false;
  Position = View.Translation;
  return true;
}

void TZelmarSceneCore::CameraChanged()
{
  TViewVectors View;
  if (CameraViewInScene(View))
    CameraChangedFromView(View);
}

// Expects the view in scene coordinates, as CameraViewInScene gives it. Levels of detail are
// updated first, then sensors and billboards.
void TZelmarSceneCore::CameraChangedFromView(const TViewVectors &View)
{
  // Remembered before any early return, so the last view is known even while events are not
  // processed.
  FCameraView = View;
  FCameraViewKnown = true;
  // Another level swaps which shapes are active, so what was computed from the active shapes
  // (counts, bounding box, main shadow light) has to be computed anew.
  if (UpdateLODLevels(View.Translation)) {
    FValidities.Exclude(TSceneValidity::fvShapesActiveCount);
    FValidities.Exclude(TSceneValidity::fvShapesActiveVisibleCount);
    FValidities.Exclude(TSceneValidity::fvMainLightForShadows);
    FValidities.Exclude(TSceneValidity::fvLocalBoundingBox);
    FValidities.Exclude(TSceneValidity::fvVerticesCount);
    FValidities.Exclude(TSceneValidity::fvTrianglesCount);
    IncrementStateHash();
    VisibleChangeHere({vcVisibleGeometry});
  }
  // Levels of detail follow the camera even without event processing; sensors and billboards do
  // not.
  if (!FProcessEvents || (FProximitySensors.empty() && FBillboardNodes.empty()))
    return;
  // Each exit from here on must close the batch, hence the handler that ends it and rethrows.
  // UpdateProximitySensor opens its own inside this one, so batches nest.
  BeginChangesBatch();
  try {
    for (TProximitySensorInstance *Instance : FProximitySensors)
      UpdateProximitySensor(*Instance, View);
    for (TBillboardNode *Billboard : FBillboardNodes) {
      // The new view must be in the node before its transform is reported as changed, since that
      // transform depends on it.
      Billboard->SetCameraView(View.Translation, View.Direction, View.Up);
      TransformChange(Billboard);
    }
    // Once after the loop, for all billboards together, and still inside the batch.
    UpdateScheduledTransforms();
  } catch (...) {
    EndChangesBatch();
    throw;
  }
  EndChangesBatch();
}

void TZelmarSceneCore::UpdateProximitySensor(TProximitySensorInstance &Instance, const TViewVectors &View)
{
  if (!FProcessEvents)
    return;
  TProximitySensorNode *Node = Instance.Node();
  if (!Node->Enabled())
    return;
  BeginChangesBatch();
  try {
    // Centre and size are given in the sensor's own coordinates, so the viewer is brought there
    // and a rotated or scaled sensor needs only a plain box test.
    const TVector3 P = Instance.InverseTransform().MultPoint(View.Translation);
    const TVector3 Center = Node->Center();
    const TVector3 Size = Node->Size();
    // A size of zero or less on one axis is enough to keep the sensor inactive.
    bool Inside = Size.X > 0 && Size.Y > 0 && Size.Z > 0;
    for (Integer A = 0; A < 3 && Inside; ++A)
      Inside = Center[A] - Size[A] * 0.5f <= P[A] && P[A] <= Center[A] + Size[A] * 0.5f;
    if (Inside != Instance.IsActive) {
      // Kept in the instance and stored before the events go out, so an update started by one of
      // them does not report the same crossing again. The isActive event precedes the enter or
      // exit time.
      Instance.IsActive = Inside;
      Node->EventIsActive->Send(Inside, NextEventTime());
      if (Inside)
        Node->EventEnterTime->Send(GetTime(), NextEventTime());
      else
        Node->EventExitTime->Send(GetTime(), NextEventTime());
    }
    // Sent on each update while the viewer is inside, the entering one included, not only on a
    // crossing.
    if (Inside) {
      Node->EventPosition_changed->Send(P, NextEventTime());
      // The conversion to an orientation is skipped when the event does not need sending.
      if (Node->EventOrientation_changed->SendNeeded()) {
        const TVector3 Direction = Instance.InverseTransform().MultDirection(View.Direction);
        const TVector3 Up = Instance.InverseTransform().MultDirection(View.Up);
        Node->EventOrientation_changed->Send(OrientationFromDirectionUp(Direction, Up), NextEventTime());
      }
    }
  } catch (...) {
    EndChangesBatch();
    throw;
  }
  EndChangesBatch();
}

bool TZelmarSceneCore::UpdateLODLevels(const TVector3 &CameraPosition)
{
  bool Changed = false;
  // The loop must not stop at the first change: the remaining nodes would keep the level of the
  // old camera position.
  for (TShapeTreeLOD *LOD : FShapeLODs)
    if (LOD->UpdateLevel(CameraPosition, FProcessEvents))
      Changed = true;
  return Changed;
}

void TZelmarSceneCore::ChangedTransform()
{
  // Moving the scene shifts the camera in scene coordinates even when the camera stands still. The
  // base class goes first, so the camera is then placed against the new transform.
  TZelmarTransform::ChangedTransform();
  CameraChanged();
}

void TZelmarSceneCore::ChangeWorld(TZelmarAbstractRootTransform *Value)
{
  TZelmarTransform::ChangeWorld(Value);
  // After leaving a world there is no main camera to follow, so nothing is updated.
  if (Value != nullptr)
    CameraChanged();
}

} // namespace zelmar
