#include "engine/x3d/nodes/x3d_nodes_navigation.h"

#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"

namespace zelmar {

namespace {
const char *const BlendingSortNames[] = {"AUTO",      "NONE",      "2D",    "3D", "3D_VERTICAL_BILLBOARDS",
                                         "3D_ORIGIN", "3D_GROUND", "CUSTOM"};
} // namespace

ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractViewpointNode, TAbstractBindableNode, "X3DViewpointNode")
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNavigationInfoNode, TAbstractBindableNode, "NavigationInfo", nullptr, true)

void TAbstractViewpointNode::CreateFieldsAndEvents()
{
  TAbstractBindableNode::CreateFieldsAndEvents();
  FdAutoCenterOfRotation =
      AddField(new TSFBool(this, true, "autoCenterOfRotation", false), chVisibleNonGeometry);
  FdCenterOfRotation =
      AddField(new TSFVec3f(this, true, "centerOfRotation", TVector3(0, 0, 0)), chVisibleNonGeometry);
  FdDescription = AddField(new TSFString(this, true, "description", ""), chNone);
  FdJump = AddField(new TSFBool(this, true, "jump", true), chVisibleNonGeometry);
  FdOrientation =
      AddField(new TSFRotation(this, true, "orientation", TVector3(0, 0, 1), 0), chVisibleNonGeometry);
  FdRetainUserOffsets = AddField(new TSFBool(this, true, "retainUserOffsets", false), chVisibleNonGeometry);
  FdNearDistance = AddField(new TSFFloat(this, true, "nearDistance", -1), chVisibleNonGeometry);
  FdFarDistance = AddField(new TSFFloat(this, true, "farDistance", -1), chVisibleNonGeometry);
  FdNavigationInfo = AddField(new TSFNode(this, true, "navigationInfo", {TNavigationInfoNode::StaticClass()}),
                              chVisibleNonGeometry);
  EventCameraMatrix = AddEvent(new TSFMatrix4fEvent(this, "cameraMatrix", false));
  EventCameraInverseMatrix = AddEvent(new TSFMatrix4fEvent(this, "cameraInverseMatrix", false));
  EventCameraRotationMatrix = AddEvent(new TSFMatrix3fEvent(this, "cameraRotationMatrix", false));
  EventCameraRotationInverseMatrix =
      AddEvent(new TSFMatrix3fEvent(this, "cameraRotationInverseMatrix", false));
  FdCameraMatrixSendAlsoOnOffscreenRendering = AddField(
      new TSFBool(this, true, "cameraMatrixSendAlsoOnOffscreenRendering", false), chVisibleNonGeometry);
  FdDirection = AddField(new TMFVec3f(this, true, "direction", std::initializer_list<TVector3>{}),
                         chVisibleNonGeometry);
  FdUp = AddField(new TMFVec3f(this, true, "up", std::initializer_list<TVector3>{}), chVisibleNonGeometry);
  FdGravityUp = AddField(new TSFVec3f(this, true, "gravityUp", TVector3(0, 1, 0)), chVisibleNonGeometry);
  FdGravityTransform = AddField(new TSFBool(this, true, "gravityTransform", true), chVisibleNonGeometry);
}

void TAbstractViewpointNode::AfterCreate()
{
  TAbstractBindableNode::AfterCreate();
  FdOrientation->SetChangeKind(chViewpointVectors);
  FdDirection->SetChangeKind(chViewpointVectors);
  FdUp->SetChangeKind(chViewpointVectors);
  FdGravityUp->SetChangeKind(chViewpointVectors);
}

bool TAbstractViewpointNode::AutoCenterOfRotation() const
{
  return FdAutoCenterOfRotation->Value();
}

void TAbstractViewpointNode::SetAutoCenterOfRotation(bool Value)
{
  FdAutoCenterOfRotation->Send(Value);
}

TVector3 TAbstractViewpointNode::CenterOfRotation() const
{
  return FdCenterOfRotation->Value();
}

void TAbstractViewpointNode::SetCenterOfRotation(const TVector3 &Value)
{
  FdCenterOfRotation->Send(Value);
}

std::string TAbstractViewpointNode::Description() const
{
  return FdDescription->Value();
}

void TAbstractViewpointNode::SetDescription(const std::string &Value)
{
  FdDescription->Send(Value);
}

bool TAbstractViewpointNode::Jump() const
{
  return FdJump->Value();
}

void TAbstractViewpointNode::SetJump(bool Value)
{
  FdJump->Send(Value);
}

TVector4 TAbstractViewpointNode::Orientation() const
{
  return FdOrientation->Value();
}

void TAbstractViewpointNode::SetOrientation(const TVector4 &Value)
{
  FdOrientation->Send(Value);
}

bool TAbstractViewpointNode::RetainUserOffsets() const
{
  return FdRetainUserOffsets->Value();
}

void TAbstractViewpointNode::SetRetainUserOffsets(bool Value)
{
  FdRetainUserOffsets->Send(Value);
}

Single TAbstractViewpointNode::NearDistance() const
{
  return FdNearDistance->Value();
}

void TAbstractViewpointNode::SetNearDistance(Single Value)
{
  FdNearDistance->Send(Value);
}

Single TAbstractViewpointNode::FarDistance() const
{
  return FdFarDistance->Value();
}

void TAbstractViewpointNode::SetFarDistance(Single Value)
{
  FdFarDistance->Send(Value);
}

TNavigationInfoNode *TAbstractViewpointNode::NavigationInfo() const
{
  return dynamic_cast<TNavigationInfoNode *>(FdNavigationInfo->Value());
}

void TAbstractViewpointNode::SetNavigationInfo(TNavigationInfoNode *Value)
{
  FdNavigationInfo->Send(Value);
}

bool TAbstractViewpointNode::CameraMatrixSendAlsoOnOffscreenRendering() const
{
  return FdCameraMatrixSendAlsoOnOffscreenRendering->Value();
}

void TAbstractViewpointNode::SetCameraMatrixSendAlsoOnOffscreenRendering(bool Value)
{
  FdCameraMatrixSendAlsoOnOffscreenRendering->Send(Value);
}

void TAbstractViewpointNode::SetDirection(std::span<const TVector3> Value)
{
  FdDirection->SendArray(Value);
}

void TAbstractViewpointNode::SetDirection(const TVector3List &Value)
{
  FdDirection->SendList(Value);
}

void TAbstractViewpointNode::SetUp(std::span<const TVector3> Value)
{
  FdUp->SendArray(Value);
}

void TAbstractViewpointNode::SetUp(const TVector3List &Value)
{
  FdUp->SendList(Value);
}

TVector3 TAbstractViewpointNode::GravityUp() const
{
  return FdGravityUp->Value();
}

void TAbstractViewpointNode::SetGravityUp(const TVector3 &Value)
{
  FdGravityUp->Send(Value);
}

bool TAbstractViewpointNode::GravityTransform() const
{
  return FdGravityTransform->Value();
}

void TAbstractViewpointNode::SetGravityTransform(bool Value)
{
  FdGravityTransform->Send(Value);
}

void TAbstractViewpointNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractBindableNode::ListUsedExtensions(List);
  ListExtensionField(List, *FdAutoCenterOfRotation);
  ListExtensionField(List, *FdCameraMatrixSendAlsoOnOffscreenRendering);
  ListExtensionField(List, *FdDirection);
  ListExtensionField(List, *FdUp);
  ListExtensionField(List, *FdGravityUp);
  ListExtensionField(List, *FdGravityTransform);
}

void TNavigationInfoNode::CreateFieldsAndEvents()
{
  TAbstractBindableNode::CreateFieldsAndEvents();
  FdAvatarSize =
      AddField(new TMFFloat(this, true, "avatarSize", std::initializer_list<Single>{0.25f, 1.6f, 0.75f}),
               chNavigationInfo);
  FdHeadlight = AddField(new TSFBool(this, true, "headlight", true), chHeadLightOn);
  FdSpeed = AddField(new TSFFloat(this, true, "speed", 1), chNavigationInfo);
  FdSpeed->SetMustBeNonnegative(true);
  FdTransitionTime = AddField(new TSFTime(this, true, "transitionTime", 1), chVisibleNonGeometry);
  FdTransitionType =
      AddField(new TMFString(this, true, "transitionType", std::initializer_list<std::string_view>{"LINEAR"}),
               chVisibleNonGeometry);
  FdType =
      AddField(new TMFString(this, true, "type", std::initializer_list<std::string_view>{"EXAMINE", "ANY"}),
               chNavigationInfo);
  FdVisibilityLimit = AddField(new TSFFloat(this, true, "visibilityLimit", 0), chVisibleNonGeometry);
  FdVisibilityLimit->SetMustBeNonnegative(true);
  EventTransitionComplete = AddEvent(new TSFBoolEvent(this, "transitionComplete", false));
  FdBlendingSort = AddField(new TSFStringEnum(this, true, "blendingSort", BlendingSortNames, 0), chRedisplay);
  FdTimeOriginAtLoad = AddField(new TSFBool(this, false, "timeOriginAtLoad", false), chVisibleNonGeometry);
  FdHeadBobbing = AddField(new TSFFloat(this, true, "headBobbing", 0.02f), chNavigationInfo);
  FdHeadBobbing->SetMustBeNonnegative(true);
  FdHeadBobbingTime = AddField(new TSFFloat(this, true, "headBobbingTime", 0.5f), chNavigationInfo);
  FdHeadBobbingTime->SetMustBeNonnegative(true);
  FdHeadlightNode = AddField(new TSFNode(this, true, "headlightNode", {TAbstractLightNode::StaticClass()}),
                             chVisibleNonGeometry);
}

void TNavigationInfoNode::SetAvatarSize(std::span<const Single> Value)
{
  FdAvatarSize->SendArray(Value);
}

void TNavigationInfoNode::SetAvatarSize(const TSingleList &Value)
{
  FdAvatarSize->SendList(Value);
}

bool TNavigationInfoNode::Headlight() const
{
  return FdHeadlight->Value();
}

void TNavigationInfoNode::SetHeadlight(bool Value)
{
  FdHeadlight->Send(Value);
}

Single TNavigationInfoNode::Speed() const
{
  return FdSpeed->Value();
}

void TNavigationInfoNode::SetSpeed(Single Value)
{
  FdSpeed->Send(Value);
}

Double TNavigationInfoNode::TransitionTime() const
{
  return FdTransitionTime->Value();
}

void TNavigationInfoNode::SetTransitionTime(Double Value)
{
  FdTransitionTime->Send(Value);
}

void TNavigationInfoNode::SetTransitionType(std::span<const std::string> Value)
{
  FdTransitionType->SendArray(Value);
}

void TNavigationInfoNode::SetTransitionType(const TStringList &Value)
{
  FdTransitionType->SendList(Value);
}

void TNavigationInfoNode::SetType(std::span<const std::string> Value)
{
  FdType->SendArray(Value);
}

void TNavigationInfoNode::SetType(const TStringList &Value)
{
  FdType->SendList(Value);
}

Single TNavigationInfoNode::VisibilityLimit() const
{
  return FdVisibilityLimit->Value();
}

void TNavigationInfoNode::SetVisibilityLimit(Single Value)
{
  FdVisibilityLimit->Send(Value);
}

TBlendingSort TNavigationInfoNode::BlendingSort() const
{
  return static_cast<TBlendingSort>(FdBlendingSort->EnumValue());
}

void TNavigationInfoNode::SetBlendingSort(TBlendingSort Value)
{
  FdBlendingSort->SendEnumValue(static_cast<Integer>(Value));
}

bool TNavigationInfoNode::TimeOriginAtLoad() const
{
  return FdTimeOriginAtLoad->Value();
}

void TNavigationInfoNode::SetTimeOriginAtLoad(bool Value)
{
  FdTimeOriginAtLoad->Send(Value);
}

Single TNavigationInfoNode::HeadBobbing() const
{
  return FdHeadBobbing->Value();
}

void TNavigationInfoNode::SetHeadBobbing(Single Value)
{
  FdHeadBobbing->Send(Value);
}

Single TNavigationInfoNode::HeadBobbingTime() const
{
  return FdHeadBobbingTime->Value();
}

void TNavigationInfoNode::SetHeadBobbingTime(Single Value)
{
  FdHeadBobbingTime->Send(Value);
}

TAbstractLightNode *TNavigationInfoNode::HeadlightNode() const
{
  return dynamic_cast<TAbstractLightNode *>(FdHeadlightNode->Value());
}

void TNavigationInfoNode::SetHeadlightNode(TAbstractLightNode *Value)
{
  FdHeadlightNode->Send(Value);
}

void TNavigationInfoNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractBindableNode::ListUsedExtensions(List);
  ListExtensionField(List, *FdBlendingSort);
  ListExtensionField(List, *FdTimeOriginAtLoad);
  ListExtensionField(List, *FdHeadBobbing);
  ListExtensionField(List, *FdHeadBobbingTime);
  ListExtensionField(List, *FdHeadlightNode);
}

} // namespace zelmar
