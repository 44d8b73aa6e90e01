/*
 * Creates the fields and events shared by viewpoints and turns their values into a camera. Setters
 * send through the fields, and GetView later reads those fields, picks defaults in local
 * coordinates and only then applies the transformation. GetProjectorMatrix builds on GetView and
 * adds the projection a subclass may supply. Binding takes another path: AfterCreate hooks a
 * handler to set_bind, and the handler passes the value to the scene's viewpoint stack.
 */
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"

#include "engine/base/log.h"
#include "engine/math/vectors.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"

namespace zelmar {

// The index is the enumeration value, so bs3DOrigin (5) gives "3D_ORIGIN". A word inserted in the
// middle must be matched in TBlendingSort, or the later values get the wrong words.
const char *const BlendingSortNames[8] = {"AUTO",      "NONE",      "2D",    "3D", "3D_VERTICAL_BILLBOARDS",
                                          "3D_ORIGIN", "3D_GROUND", "CUSTOM"};

ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractViewpointNode, TAbstractBindableNode, "X3DViewpointNode")

void TAbstractViewpointNode::CreateFieldsAndEvents()
{
  TAbstractBindableNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(FdAutoCenterOfRotation, "autoCenterOfRotation",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, false), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdCenterOfRotation, "centerOfRotation",
      X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(0, 0, 0)), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdDescription, "description",
                              X3DFieldWithChange(new TSFString(&N, true, Name, ""), chNone));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdJump, "jump",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, true), chVisibleNonGeometry));
  // An angle of 0 means no rotation, so a viewpoint left at its defaults looks along (0, 0, -1)
  // with (0, 1, 0) up.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdOrientation, "orientation",
      X3DFieldWithChange(new TSFRotation(&N, true, Name, TVector3(0, 0, 1), 0), chViewpointVectors));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdRetainUserOffsets, "retainUserOffsets",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, false), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdNearDistance, "nearDistance",
                              X3DFieldWithChange(new TSFFloat(&N, true, Name, -1), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdFarDistance, "farDistance",
                              X3DFieldWithChange(new TSFFloat(&N, true, Name, -1), chVisibleNonGeometry));
  // Unlike the on-request fields, this one is created at once and kept in a plain pointer, which
  // NavigationInfo and SetNavigationInfo dereference without a check.
  FdNavigationInfo = AddField(new TSFNode(this, true, ZELMAR_X3D_NAME("navigationInfo"),
                                          ZELMAR_X3D_NODE_CLASSES(TNavigationInfoNode::StaticClass())),
                              chVisibleNonGeometry);
  EventCameraMatrix = AddEvent(new TSFMatrix4fEvent(this, ZELMAR_X3D_NAME("cameraMatrix"), false));
  EventCameraInverseMatrix =
      AddEvent(new TSFMatrix4fEvent(this, ZELMAR_X3D_NAME("cameraInverseMatrix"), false));
  EventCameraRotationMatrix =
      AddEvent(new TSFMatrix3fEvent(this, ZELMAR_X3D_NAME("cameraRotationMatrix"), false));
  EventCameraRotationInverseMatrix =
      AddEvent(new TSFMatrix3fEvent(this, ZELMAR_X3D_NAME("cameraRotationInverseMatrix"), false));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdCameraMatrixSendAlsoOnOffscreenRendering,
                              "cameraMatrixSendAlsoOnOffscreenRendering",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, false), chVisibleNonGeometry));
  // The list starts empty, which is how GetView knows to take the direction from the orientation;
  // the up list works the same way.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdDirection, "direction",
      X3DFieldWithChange(new TMFVec3f(&N, true, Name, std::initializer_list<TVector3>{}),
                         chViewpointVectors));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdUp, "up",
      X3DFieldWithChange(new TMFVec3f(&N, true, Name, std::initializer_list<TVector3>{}),
                         chViewpointVectors));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdGravityUp, "gravityUp",
      X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(0, 1, 0)), chViewpointVectors));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdGravityTransform, "gravityTransform",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, true), chVisibleNonGeometry));
}

void TAbstractViewpointNode::AfterCreate()
{
  TAbstractBindableNode::AfterCreate();
  EventSet_bind->AddNotification(TX3DEventReceive::Method<&TAbstractViewpointNode::ReceiveSetBind>(this));
}

// Without a scene there is no viewpoint stack to change, so the event has no effect here.
void TAbstractViewpointNode::ReceiveSetBind(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  if (Scene() != nullptr)
    PassSetBind(Scene()->ViewpointStack(), Value);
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

// The cast gives null when the field is empty or holds a node of another class, so callers must
// check the result.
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

// GetView uses just the first item of the list; further items don't affect the camera.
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

// The raw field value: it may be zero or of any length and is not transformed. GetView gives the
// usable vector.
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

// Names the fields here that are extensions, after those of the base class. A new extension field
// needs its own line here to be listed.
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

std::string TAbstractViewpointNode::DisplayDescription() const
{
  std::string Result = FdDescription->Value();
  if (Result.empty())
    Result = X3DName();
  // Reached with a non-empty Result as soon as the description or the node name is set: an empty
  // description on a node named "Entry" gives "Entry".
  if (Result.empty())
    Result = X3DType();
  return Result;
}

TMatrix4 TAbstractViewpointNode::ProjectionMatrix() const
{
  // With the identity, GetProjectorMatrix comes down to the view matrix alone unless a subclass
  // overrides this.
  return TMatrix4::Identity();
}

void TAbstractViewpointNode::SetPosition(const TVector3 &Value)
{
  if (TSFVec3f *F = PositionField())
    F->Send(Value);
}

namespace {

/* The first item of a direction/up list, or Default when the list is empty or its first
   item is zero (the latter with Warning, unless WarningGiven; it is set then). */
TVector3 FirstVectorOrDefault(const TMFVec3f &Field, const TVector3 &Default, const char *Warning,
                              bool &WarningGiven)
{
  // Tested before the first item is read. An empty list is the normal case and gives no warning.
  if (Field.Items().Count() == 0)
    return Default;
  const TVector3 Result = Field.Items()[0];
  // A zero vector has no direction to normalise. Later items are not tried: [0 0 0, 1 0 0] still
  // gives Default.
  if (Result.IsZero()) {
    if (!WarningGiven)
      WriteWarning("VRML/X3D", Warning);
    // The flag is a mutable member of the node passed by reference, so the const GetView can set
    // it. Direction and up have separate flags, and each can warn once.
    WarningGiven = true;
    return Default;
  }
  return Result;
}

} // namespace

void TAbstractViewpointNode::GetView(const TMatrix4 &Transform, TVector3 &Position, TVector3 &Direction,
                                     TVector3 &Up, TVector3 &GravityUp) const
{
  const TSFVec3f *PositionFd = PositionField();
  Position = PositionFd ? PositionFd->Value() : TVector3(0, 0, 0);
  // The orientation turns the default view axis: 90 degrees about (0, 1, 0) takes (0, 0, -1) to
  // (-1, 0, 0).
  Direction = FirstVectorOrDefault(*FdDirection, FdOrientation->RotatedPoint(TVector3(0, 0, -1)),
                                   "Viewpoint \"direction\" must not be zero, assuming defaults",
                                   FZeroDirectionWarningGiven);
  // Chosen independently of Direction, so one vector may come from its list and the other from the
  // orientation; they then need not be perpendicular.
  Up = FirstVectorOrDefault(*FdUp, FdOrientation->RotatedPoint(TVector3(0, 1, 0)),
                            "Viewpoint \"up\" must not be zero, assuming defaults", FZeroUpWarningGiven);
  GravityUp = FdGravityUp->Value();
  // A zero gravity vector is replaced silently, and before the transformation, so the default is
  // transformed like a given value.
  if (GravityUp.IsZero())
    GravityUp = TVector3(0, 1, 0);

  // A point takes the translation, while directions do not: moving by (5, 0, 0) takes position (0,
  // 0, 10) to (5, 0, 10) and leaves Direction as it was.
  Position = Transform.MultPoint(Position);
  // Normalised after the transformation because scaling changes the length: a scale of 2 makes (0,
  // 0, -1) into (0, 0, -2), which comes back to length 1.
  Direction = Transform.MultDirection(Direction).Normalize();
  Up = Transform.MultDirection(Up).Normalize();
  // When the field is false, gravity keeps its own axes even if the node's parents are tilted.
  if (FdGravityTransform->Value())
    GravityUp = Transform.MultDirection(GravityUp);
  // Done in both cases, since the field may hold any length: an untransformed (0, 3, 0) becomes
  // (0, 1, 0).
  GravityUp = GravityUp.Normalize();
}

TMatrix4 TAbstractViewpointNode::GetProjectorMatrix(const TMatrix4 &Transform) const
{
  TVector3 Position, Direction, Up, GravityUp;
  // GravityUp is needed just to complete the call; the matrix depends on the other three vectors.
  GetView(Transform, Position, Direction, Up, GravityUp);
  // The order matters: the view matrix on the right applies to a point first, then the projection.
  return ProjectionMatrix() * LookDirMatrix(Position, Direction, Up);
}

} // namespace zelmar
