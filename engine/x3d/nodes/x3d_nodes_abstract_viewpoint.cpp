#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"

#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"

namespace zelmar {

const char *const BlendingSortNames[8] = {"AUTO",      "NONE",      "2D",    "3D", "3D_VERTICAL_BILLBOARDS",
                                          "3D_ORIGIN", "3D_GROUND", "CUSTOM"};

ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractViewpointNode, TAbstractBindableNode, "X3DViewpointNode")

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

} // namespace zelmar
