#pragma once
// X3DViewpointNode, the abstract base of the viewpoints of the Navigation component and
// of the VRML 1.0 cameras, and the blending-sort words of NavigationInfo.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/math/projection.h"
#include "engine/math/vectors_generic.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

class TMFVec3f;
class TSFBool;
class TSFFloat;
class TSFMatrix3fEvent;
class TSFMatrix4fEvent;
class TSFNode;
class TSFRotation;
class TSFString;
class TSFVec3f;
class TVector3List;
class TZelmarStringList;
class TNavigationInfoNode;

/* How blended shapes are sorted ("AUTO", "NONE", "2D", "3D", "3D_VERTICAL_BILLBOARDS", "3D_ORIGIN",
 * "3D_GROUND", "CUSTOM"). */
enum TBlendingSort { bsAuto, bsNone, bs2D, bs3D, bs3DVerticalBillboards, bs3DOrigin, bs3DGround, bsCustom };
/* The words of TBlendingSort, in its order. */
extern const char *const BlendingSortNames[8];

/* "X3DViewpointNode". */
class TAbstractViewpointNode : public TAbstractBindableNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractViewpointNode, TAbstractBindableNode)
public:
  /* autoCenterOfRotation: SFBool, inputOutput, FALSE, chVisibleNonGeometry; extension. */
  TX3DFieldMember<TSFBool> FdAutoCenterOfRotation;
  /* centerOfRotation: SFVec3f, inputOutput, 0 0 0, chVisibleNonGeometry. */
  TX3DFieldMember<TSFVec3f> FdCenterOfRotation;
  /* description: SFString, inputOutput, "", chNone. */
  TX3DFieldMember<TSFString> FdDescription;
  /* jump: SFBool, inputOutput, TRUE, chVisibleNonGeometry. */
  TX3DFieldMember<TSFBool> FdJump;
  /* orientation: SFRotation, inputOutput, 0 0 1 0, chViewpointVectors. */
  TX3DFieldMember<TSFRotation> FdOrientation;
  /* retainUserOffsets: SFBool, inputOutput, FALSE, chVisibleNonGeometry. */
  TX3DFieldMember<TSFBool> FdRetainUserOffsets;
  /* nearDistance: SFFloat, inputOutput, -1, chVisibleNonGeometry. */
  TX3DFieldMember<TSFFloat> FdNearDistance;
  /* farDistance: SFFloat, inputOutput, -1, chVisibleNonGeometry. */
  TX3DFieldMember<TSFFloat> FdFarDistance;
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
  TX3DFieldMember<TSFBool> FdCameraMatrixSendAlsoOnOffscreenRendering;
  /* direction: MFVec3f, inputOutput, [ ], chViewpointVectors; extension. */
  TX3DFieldMember<TMFVec3f> FdDirection;
  /* up: MFVec3f, inputOutput, [ ], chViewpointVectors; extension. */
  TX3DFieldMember<TMFVec3f> FdUp;
  /* gravityUp: SFVec3f, inputOutput, 0 1 0, chViewpointVectors; extension. */
  TX3DFieldMember<TSFVec3f> FdGravityUp;
  /* gravityTransform: SFBool, inputOutput, TRUE, chVisibleNonGeometry; extension. */
  TX3DFieldMember<TSFBool> FdGravityTransform;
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

  /* The SFVec3f field holding the viewpoint's position; null here (the concrete
     viewpoints and cameras give theirs). */
  virtual TSFVec3f *PositionField() const { return nullptr; }
  /* Perspective here; the orthographic viewpoints and cameras say so. */
  virtual TProjectionType ProjectionType() const { return ptPerspective; }
  /* The description; else the node name; else the X3D type name. */
  virtual std::string DisplayDescription() const;
  /* A fixed projection (for texture projection); the identity here. */
  virtual TMatrix4 ProjectionMatrix() const;
  /* Sends Value to PositionField (nothing without one). */
  void SetPosition(const TVector3 &Value);

  /* The camera vectors in the space that Transform maps the node's local coordinates
     to (the bindable node's transformation): position, direction and up from the fields
     (a first direction/up item overrides the orientation; a zero item warns and uses the
     default), gravity up transformed only when gravityTransform. Direction, Up and GravityUp
     come out normalised, not made orthogonal. */
  void GetView(const TMatrix4 &Transform, TVector3 &Position, TVector3 &Direction, TVector3 &Up,
               TVector3 &GravityUp) const;
  /* ProjectionMatrix times the view matrix of GetView (Transform). */
  TMatrix4 GetProjectorMatrix(const TMatrix4 &Transform) const;
  /* GetView and GetProjectorMatrix with the transformation of the last traversal
     (TAbstractBindableNode::Transform): the camera in the scene's coordinates. */
  void GetView(TVector3 &Position, TVector3 &Direction, TVector3 &Up, TVector3 &GravityUp) const
  {
    GetView(Transform(), Position, Direction, Up, GravityUp);
  }
  TMatrix4 GetProjectorMatrix() const { return GetProjectorMatrix(Transform()); }

protected:
  void CreateFieldsAndEvents() override;
  /* The change kinds of the camera vectors; set_bind goes to the scene's viewpoint stack. */
  void AfterCreate() override;

private:
  void ReceiveSetBind(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  /* The zero direction / up warnings were given (GetView runs at every frame: once per node). */
  mutable bool FZeroDirectionWarningGiven = false;
  mutable bool FZeroUpWarningGiven = false;
};

} // namespace zelmar
