#pragma once
// The bindable nodes of the Navigation component that other node classes build on:
// X3DViewpointNode (the base of the viewpoints and the VRML 1.0 cameras) and
// NavigationInfo.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/math/vectors_generic.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

class TMFFloat;
class TMFString;
class TMFVec3f;
class TSFBool;
class TSFBoolEvent;
class TSFFloat;
class TSFMatrix3fEvent;
class TSFMatrix4fEvent;
class TSFNode;
class TSFRotation;
class TSFString;
class TSFStringEnum;
class TSFTime;
class TSFVec3f;
class TSingleList;
class TStringList;
class TVector3List;
class TZelmarStringList;
class TAbstractLightNode;
class TNavigationInfoNode;

/* How blended shapes are sorted ("AUTO", "NONE", "2D", "3D", "3D_VERTICAL_BILLBOARDS", "3D_ORIGIN",
 * "3D_GROUND", "CUSTOM"). */
enum TBlendingSort { bsAuto, bsNone, bs2D, bs3D, bs3DVerticalBillboards, bs3DOrigin, bs3DGround, bsCustom };

/* "X3DViewpointNode". */
class TAbstractViewpointNode : public TAbstractBindableNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractViewpointNode, TAbstractBindableNode)
public:
  /* autoCenterOfRotation: SFBool, inputOutput, FALSE, chVisibleNonGeometry; extension. */
  TSFBool *FdAutoCenterOfRotation = nullptr;
  /* centerOfRotation: SFVec3f, inputOutput, 0 0 0, chVisibleNonGeometry. */
  TSFVec3f *FdCenterOfRotation = nullptr;
  /* description: SFString, inputOutput, "", chNone. */
  TSFString *FdDescription = nullptr;
  /* jump: SFBool, inputOutput, TRUE, chVisibleNonGeometry. */
  TSFBool *FdJump = nullptr;
  /* orientation: SFRotation, inputOutput, 0 0 1 0, chViewpointVectors. */
  TSFRotation *FdOrientation = nullptr;
  /* retainUserOffsets: SFBool, inputOutput, FALSE, chVisibleNonGeometry. */
  TSFBool *FdRetainUserOffsets = nullptr;
  /* nearDistance: SFFloat, inputOutput, -1, chVisibleNonGeometry. */
  TSFFloat *FdNearDistance = nullptr;
  /* farDistance: SFFloat, inputOutput, -1, chVisibleNonGeometry. */
  TSFFloat *FdFarDistance = nullptr;
  /* navigationInfo: SFNode, inputOutput, NULL, chVisibleNonGeometry; accepts TNavigationInfoNode. */
  TSFNode *FdNavigationInfo = nullptr;
  /* event cameraMatrix: SFMatrix4f, outputOnly. */
  TSFMatrix4fEvent *EventCameraMatrix = nullptr;
  /* event cameraInverseMatrix: SFMatrix4f, outputOnly. */
  TSFMatrix4fEvent *EventCameraInverseMatrix = nullptr;
  /* event cameraRotationMatrix: SFMatrix3f, outputOnly. */
  TSFMatrix3fEvent *EventCameraRotationMatrix = nullptr;
  /* event cameraRotationInverseMatrix: SFMatrix3f, outputOnly. */
  TSFMatrix3fEvent *EventCameraRotationInverseMatrix = nullptr;
  /* cameraMatrixSendAlsoOnOffscreenRendering: SFBool, inputOutput, FALSE, chVisibleNonGeometry; extension. */
  TSFBool *FdCameraMatrixSendAlsoOnOffscreenRendering = nullptr;
  /* direction: MFVec3f, inputOutput, [ ], chViewpointVectors; extension. */
  TMFVec3f *FdDirection = nullptr;
  /* up: MFVec3f, inputOutput, [ ], chViewpointVectors; extension. */
  TMFVec3f *FdUp = nullptr;
  /* gravityUp: SFVec3f, inputOutput, 0 1 0, chViewpointVectors; extension. */
  TSFVec3f *FdGravityUp = nullptr;
  /* gravityTransform: SFBool, inputOutput, TRUE, chVisibleNonGeometry; extension. */
  TSFBool *FdGravityTransform = nullptr;
  bool AutoCenterOfRotation() const;
  void SetAutoCenterOfRotation(bool Value);
  TVector3 CenterOfRotation() const;
  void SetCenterOfRotation(const TVector3 &Value);
  std::string Description() const;
  void SetDescription(const std::string &Value);
  bool Jump() const;
  void SetJump(bool Value);
  TVector4 Orientation() const;
  void SetOrientation(const TVector4 &Value);
  bool RetainUserOffsets() const;
  void SetRetainUserOffsets(bool Value);
  Single NearDistance() const;
  void SetNearDistance(Single Value);
  Single FarDistance() const;
  void SetFarDistance(Single Value);
  TNavigationInfoNode *NavigationInfo() const;
  void SetNavigationInfo(TNavigationInfoNode *Value);
  bool CameraMatrixSendAlsoOnOffscreenRendering() const;
  void SetCameraMatrixSendAlsoOnOffscreenRendering(bool Value);
  void SetDirection(std::span<const TVector3> Value);
  void SetDirection(const TVector3List &Value);
  void SetUp(std::span<const TVector3> Value);
  void SetUp(const TVector3List &Value);
  TVector3 GravityUp() const;
  void SetGravityUp(const TVector3 &Value);
  bool GravityTransform() const;
  void SetGravityTransform(bool Value);
  void ListUsedExtensions(TZelmarStringList &List) const override;

protected:
  void CreateFieldsAndEvents() override;
  void AfterCreate() override;
};

/* "NavigationInfo". */
class TNavigationInfoNode : public TAbstractBindableNode {
  ZELMAR_X3D_NODE_CLASS(TNavigationInfoNode, TAbstractBindableNode)
public:
  /* avatarSize: MFFloat, inputOutput, [0.25, 1.6, 0.75], chNavigationInfo. */
  TMFFloat *FdAvatarSize = nullptr;
  /* headlight: SFBool, inputOutput, TRUE, chHeadLightOn. */
  TSFBool *FdHeadlight = nullptr;
  /* speed: SFFloat, inputOutput, 1, chNavigationInfo; non-negative. */
  TSFFloat *FdSpeed = nullptr;
  /* transitionTime: SFTime, inputOutput, 1, chVisibleNonGeometry. */
  TSFTime *FdTransitionTime = nullptr;
  /* transitionType: MFString, inputOutput, ["LINEAR"], chVisibleNonGeometry. */
  TMFString *FdTransitionType = nullptr;
  /* type: MFString, inputOutput, ["EXAMINE", "ANY"], chNavigationInfo. */
  TMFString *FdType = nullptr;
  /* visibilityLimit: SFFloat, inputOutput, 0, chVisibleNonGeometry; non-negative. */
  TSFFloat *FdVisibilityLimit = nullptr;
  /* event transitionComplete: SFBool, outputOnly. */
  TSFBoolEvent *EventTransitionComplete = nullptr;
  /* blendingSort: SFString, inputOutput, "AUTO", chRedisplay; extension. */
  TSFStringEnum *FdBlendingSort = nullptr;
  /* timeOriginAtLoad: SFBool, initializeOnly, FALSE, chVisibleNonGeometry; extension. */
  TSFBool *FdTimeOriginAtLoad = nullptr;
  /* headBobbing: SFFloat, inputOutput, 0.02, chNavigationInfo; non-negative; extension. */
  TSFFloat *FdHeadBobbing = nullptr;
  /* headBobbingTime: SFFloat, inputOutput, 0.5, chNavigationInfo; non-negative; extension. */
  TSFFloat *FdHeadBobbingTime = nullptr;
  /* headlightNode: SFNode, inputOutput, NULL, chVisibleNonGeometry; accepts TAbstractLightNode; extension. */
  TSFNode *FdHeadlightNode = nullptr;
  void SetAvatarSize(std::span<const Single> Value);
  void SetAvatarSize(const TSingleList &Value);
  bool Headlight() const;
  void SetHeadlight(bool Value);
  Single Speed() const;
  void SetSpeed(Single Value);
  Double TransitionTime() const;
  void SetTransitionTime(Double Value);
  void SetTransitionType(std::span<const std::string> Value);
  void SetTransitionType(const TStringList &Value);
  void SetType(std::span<const std::string> Value);
  void SetType(const TStringList &Value);
  Single VisibilityLimit() const;
  void SetVisibilityLimit(Single Value);
  TBlendingSort BlendingSort() const;
  void SetBlendingSort(TBlendingSort Value);
  bool TimeOriginAtLoad() const;
  void SetTimeOriginAtLoad(bool Value);
  Single HeadBobbing() const;
  void SetHeadBobbing(Single Value);
  Single HeadBobbingTime() const;
  void SetHeadBobbingTime(Single Value);
  TAbstractLightNode *HeadlightNode() const;
  void SetHeadlightNode(TAbstractLightNode *Value);
  void ListUsedExtensions(TZelmarStringList &List) const override;

protected:
  void CreateFieldsAndEvents() override;
};

} // namespace zelmar
