/*
 * Ties a world to its optional main scene and gathers the lights that shine on all of it.
 * SetMainScene puts forwarders on the scene's viewpoint and NavigationInfo stacks, and these pass
 * changes to the camera that is main at that moment. EffectiveHeadlightOf picks the headlight
 * node, which AddWorldGlobalLights places at the camera before adding the lights of the main and
 * registered scenes. Registered scenes are held as plain pointers, so each must unregister before
 * it is destroyed.
 */
#include "engine/render/world_root_transform.h"

#include <algorithm>
#include <limits>

#include "engine/base/exceptions.h"
#include "engine/base/free_notification.h"
#include "engine/base/log.h"
#include "engine/math/triangles.h"
#include "engine/math/vectors.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer.h"
#include "engine/scene/bindable_stack.h"
#include "engine/scene/global_lights.h"
#include "engine/transform/camera.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"

namespace zelmar {

TZelmarRootTransform::TZelmarRootTransform(TComponent *AOwner) : TZelmarAbstractRootTransform(AOwner)
{
  // Made here because SetMainScene uses the observer without a null check.
  FMainSceneObserver = new TFreeNotificationObserver(this);
  FMainSceneObserver->SetOnFreeNotification(
      TFreeNotificationEvent::Method<&TZelmarRootTransform::MainSceneFreed>(this));
}

TZelmarRootTransform::~TZelmarRootTransform()
{
  // Takes the forwarders off the scene's stacks while this object is still whole; a scene that
  // outlives the root would otherwise call into freed memory.
  SetMainScene(nullptr);
  NodeRelease(FDefaultHeadlightNode);
}

void TZelmarRootTransform::PublishProperties(TPropertyBuilder<TZelmarRootTransform> &P)
{
  using T = TZelmarRootTransform;
  P.Property("MainScene", &T::MainScene, &T::SetMainScene);
  // The names follow the order of the TUseHeadlight values, and the default equals the field's
  // initial value.
  P.Property("UseHeadlight", &T::UseHeadlight, &T::SetUseHeadlight)
      .Enum("TUseHeadlight", {"hlOn", "hlOff", "hlMainScene"})
      .Default(hlMainScene);
}

void TZelmarRootTransform::Loaded()
{
  TZelmarAbstractRootTransform::Loaded();
  if (FUseHeadlight == hlOn)
    WriteWarningUncategorized("UseHeadlight is deprecated (on TZelmarViewport.Items). Instead: Add light "
                              "component as a child of TZelmarCamera");
  if (FMainScene != nullptr)
    WriteWarningUncategorized("MainScene is deprecated (on TZelmarViewport.Items). Instead: Almost all "
                              "features are available without the need to set MainScene");
  // Only W, the angle, is tested for the rotation: a zero angle turns nothing, whatever the axis.
  if (!TVector3::Equals(Translation(), TVector3(0, 0, 0)) || Rotation().W != 0 ||
      !TVector3::Equals(Scale(), TVector3(1, 1, 1)))
    WriteWarningUncategorized(
        "Viewport.Items (TZelmarRootTransform) has some transformation (non-zero translation, rotation or "
        "non-identity scale). While allowed, this is known to cause a bit weird behavior at design-time (as "
        "the root transformation affects all, even internal, cameras). We advise to leave the "
        "TZelmarRootTransform untransformed in most cases.");
}

bool TZelmarRootTransform::ShapeIsTransparent(TObject *, PTriangle Triangle)
{
  // No triangle, or one whose Shape is not a TShape, counts as opaque.
  auto *Shape = Triangle != nullptr ? dynamic_cast<TShape *>(Triangle->Shape) : nullptr;
  return Shape != nullptr && ShapeMaterial(*Shape).Transparency > 0.0001f;
}

void TZelmarRootTransform::MainSceneFreed(TFreeNotificationObserver *)
{
  // The scene is going (maybe partly destroyed already): its stacks go with it.
  FMainScene = nullptr;
  VisibleChangeHere({vcVisibleNonGeometry});
}

void TZelmarRootTransform::SetMainScene(TZelmarScene *Value)
{
  if (FMainScene == Value)
    return;
  // The observer moves to the new scene together with the pointer, so MainSceneFreed is not called
  // for a scene that is no longer the main one.
  FMainSceneObserver->SetObserved(Value);
  const TNotifyEvent ViewpointForwarder =
      TNotifyEvent::Method<&TZelmarRootTransform::BoundViewpointChanged>(this);
  const TNotifyEvent NavigationForwarder =
      TNotifyEvent::Method<&TZelmarRootTransform::BoundNavigationInfoChanged>(this);
  if (FMainScene != nullptr) {
    // Cleared only if the slot still holds this root's own forwarder. If a second root has since
    // taken the same scene as its main scene, the slot holds that root's handler and must stay.
    if (FMainScene->Viewpoints().OnBoundChanged == ViewpointForwarder)
      FMainScene->Viewpoints().OnBoundChanged = TNotifyEvent();
    if (FMainScene->NavigationInfos().OnBoundChanged == NavigationForwarder)
      FMainScene->NavigationInfos().OnBoundChanged = TNotifyEvent();
  }
  FMainScene = Value;
  if (Value != nullptr) {
    // Each stack has a single handler slot, so this replaces whatever was set there before.
    Value->Viewpoints().OnBoundChanged = ViewpointForwarder;
    Value->NavigationInfos().OnBoundChanged = NavigationForwarder;
  }
  VisibleChangeHere({vcVisibleNonGeometry});
}

void TZelmarRootTransform::BoundViewpointChanged(TObject *)
{
  // The camera is looked up at each event, so a change of main camera needs no new registration.
  // Without a camera or a callback the event is dropped.
  if (TZelmarCamera *Camera = MainCamera();
      Camera != nullptr && Camera->OnBoundViewpointChanged.Proc != nullptr)
    Camera->OnBoundViewpointChanged.Proc(Camera, Camera->OnBoundViewpointChanged.Data);
}

void TZelmarRootTransform::BoundNavigationInfoChanged(TObject *)
{
  if (TZelmarCamera *Camera = MainCamera();
      Camera != nullptr && Camera->OnBoundNavigationInfoChanged.Proc != nullptr)
    Camera->OnBoundNavigationInfoChanged.Proc(Camera, Camera->OnBoundNavigationInfoChanged.Data);
}

TAbstractLightNode *TZelmarRootTransform::DefaultHeadlightNode()
{
  if (FDefaultHeadlightNode == nullptr) {
    FDefaultHeadlightNode = TDirectionalLightNode::Create();
    // Holds the node for this root, so that it survives when no graph uses it; NodeRelease in the
    // setter and the destructor ends the hold.
    FDefaultHeadlightNode->WaitForRelease();
  }
  return FDefaultHeadlightNode;
}

void TZelmarRootTransform::SetDefaultHeadlightNode(TAbstractLightNode *Value)
{
  // Without this return, setting the same node again would release it just before keeping it.
  if (FDefaultHeadlightNode == Value)
    return;
  NodeRelease(FDefaultHeadlightNode);
  // After a null Value, the next DefaultHeadlightNode call makes a fresh directional light.
  FDefaultHeadlightNode = Value;
  if (Value != nullptr)
    Value->WaitForRelease();
}

TAbstractLightNode *TZelmarRootTransform::EffectiveHeadlight()
{
  return EffectiveHeadlightOf(FMainScene);
}

TAbstractLightNode *TZelmarRootTransform::EffectiveHeadlightOf(TZelmarScene *Scene)
{
  switch (FUseHeadlight) {
  case hlOn:
    return DefaultHeadlightNode();
  case hlOff:
    return nullptr;
  case hlMainScene: {
    if (Scene == nullptr || !Scene->HeadlightOn())
      return nullptr;
    // Both a missing bound NavigationInfo and one without its own headlight node fall through to
    // the default node.
    if (TNavigationInfoNode *Navigation = Scene->NavigationInfos().Top())
      if (TAbstractLightNode *Custom = Navigation->HeadlightNode())
        return Custom;
    return DefaultHeadlightNode();
  }
  }
  throw EInternalError::CreateFromCode(2018081902);
}

void TZelmarRootTransform::RegisterCastGlobalLights(TZelmarScene *Scene)
{
  // Duplicates are not filtered: a scene registered twice would add its lights twice, and each
  // unregistration removes one entry, so calls must come in pairs.
  FScenesCastGlobalLights.push_back(Scene);
}

void TZelmarRootTransform::UnregisterCastGlobalLights(TZelmarScene *Scene)
{
  const auto Found = std::find(FScenesCastGlobalLights.begin(), FScenesCastGlobalLights.end(), Scene);
  if (Found == FScenesCastGlobalLights.end()) {
    WriteWarningUncategorized("Scene called UnregisterCastGlobalLights, but it was not on the list "
                              "InternalScenesCastGlobalLights");
    return;
  }
  FScenesCastGlobalLights.erase(Found);
}

TAbstractLightNode *AddWorldGlobalLights(TZelmarRootTransform &World, const TZelmarCamera *HeadlightCamera,
                                         TZelmarScene *FallbackMainScene, TLightInstancesList &List)
{
  TZelmarScene *Main = World.MainScene() != nullptr ? World.MainScene() : FallbackMainScene;
  TAbstractLightNode *Headlight = nullptr;
  // EffectiveHeadlightOf answers nullptr for hlMainScene without a scene, so that case is handled
  // here and gets the default node. A scene whose headlight is off still gives none, and hlOn and
  // hlOff do not depend on Main.
  if (HeadlightCamera != nullptr && HeadlightCamera->ExistsInRoot())
    Headlight = Main == nullptr && World.UseHeadlight() == hlMainScene ? World.DefaultHeadlightNode()
                                                                       : World.EffectiveHeadlightOf(Main);
  if (Headlight != nullptr) {
    TLightInstance Instance;
    Instance.Node = Headlight;
    TVector3 Up;
    // Position and direction come from the camera each frame, not from the node's own fields; Up
    // is only there to satisfy the call.
    HeadlightCamera->GetWorldView(Instance.Location, Instance.Direction, Up);
    Instance.Radius = std::numeric_limits<Single>::max();
    // GetWorldView has given world coordinates, so the instance must be marked as such.
    Instance.WorldCoordinates = true;
    List.Items.push_back(Instance);
  }
  const auto Add = [&List](TZelmarScene *Scene) {
    if (Scene != nullptr && Scene->ExistsInRoot())
      AddSceneGlobalLights(*Scene, Scene->WorldTransform(), List);
  };
  // Uses the real main scene, not Main: a fallback scene adds its lights only if it is registered.
  Add(World.MainScene());
  // The main scene may also be registered; skipping it here keeps its lights from being added
  // twice.
  for (TZelmarScene *Scene : World.InternalScenesCastGlobalLights())
    if (Scene != World.MainScene())
      Add(Scene);
  return Headlight;
}

} // namespace zelmar
