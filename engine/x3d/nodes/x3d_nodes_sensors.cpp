// Behaviour of the X3D Pointing device, Key device and Environmental sensor nodes: the
// drag sensors' projection of the pointer ray, key presses turned into events and the
// VisibilitySensor box and visibility changes.

#include "engine/x3d/nodes/x3d_nodes_sensors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/math/boxes.h"
#include "engine/math/planes_lines.h"
#include "engine/math/quaternions.h"
#include "engine/math/vectors.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"

namespace zelmar {

namespace {
/* The engine's key codes used here (engine/ui/keys_mouse.h, a layer above this one). */
constexpr Byte KeyBackSpaceCode = 8, KeyEnterCode = 13, KeyShiftCode = 16, KeyCtrlCode = 17, KeyAltCode = 18,
               KeyPageUpCode = 33, KeyPageDownCode = 34, KeyEndCode = 35, KeyHomeCode = 36,
               KeyArrowLeftCode = 37, KeyArrowUpCode = 38, KeyArrowRightCode = 39, KeyArrowDownCode = 40,
               KeyF1Code = 112, KeyF12Code = 123;

constexpr const char *DragSensorCategory = "Drag sensor";

/* Transform and InvertedTransform with the axisRotation R applied: Transform * R and
   R^-1 * InvertedTransform, when its angle is not 0. */
void ApplyAxisRotation(const TVector4 &AxisRotation, TMatrix4 &Transform, TMatrix4 &InvertedTransform)
{
  if (AxisRotation.W == 0)
    return;
  TMatrix4 R, RInverse;
  RotationMatricesRad(AxisRotation, R, RInverse);
  Transform = Transform * R;
  // The factors swap sides because the inverse of M * R is R^-1 * M^-1. Kept in this order, the
  // two matrices stay inverses of each other, so a point taken from sensor space to world space
  // and back returns to where it began.
  InvertedTransform = RInverse * InvertedTransform;
}
} // namespace

// ActionKey is written only when the result is true, so callers may pass an uninitialized variable
// but must not read it after false. The F keys are a plain offset: code 116 gives 116 - 112 + 1 =
// 5.
bool KeyToX3DActionKey(TKey Key, std::int32_t &ActionKey)
{
  const auto Code = static_cast<Byte>(Key);
  if (Code >= KeyF1Code && Code <= KeyF12Code) {
    ActionKey = Code - KeyF1Code + 1;
    return true;
  }
  // The arrows need a case each: the engine codes run left, up, right, down (37 to 40), while the
  // action keys run up, down, left, right (17 to 20), so no single offset maps them.
  switch (Code) {
  case KeyHomeCode:
    ActionKey = 13;
    return true;
  case KeyEndCode:
    ActionKey = 14;
    return true;
  case KeyPageUpCode:
    ActionKey = 15;
    return true;
  case KeyPageDownCode:
    ActionKey = 16;
    return true;
  case KeyArrowUpCode:
    ActionKey = 17;
    return true;
  case KeyArrowDownCode:
    ActionKey = 18;
    return true;
  case KeyArrowLeftCode:
    ActionKey = 19;
    return true;
  case KeyArrowRightCode:
    ActionKey = 20;
    return true;
  default:
    return false;
  }
}

// PlaneSensor -----------------------------------------------------------------------------------

void TPlaneSensorNode::Activate(const TX3DTime &Time, const TMatrix4 &Transform,
                                const TMatrix4 &InvertedTransform, const TVector3 &HitPoint)
{
  TAbstractDragSensorNode::Activate(Time, Transform, InvertedTransform, HitPoint);
  TMatrix4 T = Transform;
  FInvertedTransform = InvertedTransform;
  ApplyAxisRotation(AxisRotation(), T, FInvertedTransform);
  // Kept in world space and set before the try block, so that Drag can measure from it in the
  // fallback case too.
  FActivationPoint = HitPoint;
  try {
    const TVector3 Normal = T.MultDirection(TVector3(0, 0, 1));
    // The plane satisfies N.P + W = 0 and must pass through the hit point, hence W = -N.HitPoint.
    // With normal (0, 0, 1) and a hit at (2, 3, 5) it is (0, 0, 1, -5).
    FPlane = TVector4(Normal.X, Normal.Y, Normal.Z, -TVector3::DotProduct(Normal, HitPoint));
    FAxisX = T.MultDirection(TVector3(1, 0, 0));
    FAxisY = T.MultDirection(TVector3(0, 1, 0));
    // The axes get unit length so that the dot products in Drag are distances. A zero axis has no
    // direction to normalize and is left as it is; Drag then gets 0 along it and reports just the
    // offset there.
    if (FAxisX.Length() != 0)
      FAxisX = FAxisX.Normalize();
    if (FAxisY.Length() != 0)
      FAxisY = FAxisY.Normalize();
  } catch (const ETransformedResultInvalid &) {
    // The drag goes on in the world's XY plane through the hit point. All four values are replaced
    // together, so none is left over from a partly finished try block or an earlier drag; with the
    // identity matrix, track points are reported in world coordinates.
    FPlane = TVector4(0, 0, 1, -HitPoint.Z);
    FAxisX = TVector3(1, 0, 0);
    FAxisY = TVector3(0, 1, 0);
    FInvertedTransform = TMatrix4::Identity();
    WriteLog(DragSensorCategory, "Sensor transformation matrix cannot transform directions.");
  }
  // A press and release without a successful Drag must leave the offset alone, as FLastTranslation
  // may still hold the value of an earlier drag.
  FTranslationSent = false;
}

void TPlaneSensorNode::Drag(const TX3DTime &Time, const TVector3 &RayOrigin, const TVector3 &RayDirection)
{
  TVector3 P;
  if (!TryPlaneRayIntersection(P, FPlane, RayOrigin, RayDirection))
    return;
  // The world point stands in for the local one when the inverse matrix fails. Unlike the other
  // two sensors, the drag can continue, since the translation below is worked out from world-space
  // values.
  TVector3 Track = P;
  try {
    Track = FInvertedTransform.MultPoint(P);
  } catch (const ETransformedResultInvalid &) {
    WriteLog(DragSensorCategory, "Sensor transformation matrix^-1 cannot transform points.");
  }
  EventTrackPoint_changed->Send(Track, Time);

  const TVector3 Delta = P - FActivationPoint;
  TVector3 Translation =
      TVector3(TVector3::DotProduct(Delta, FAxisX), TVector3::DotProduct(Delta, FAxisY), 0) + Offset();
  const TVector2 Min = MinPosition(), Max = MaxPosition();
  // The offset is already included, so the limits apply to the final position. Each axis is
  // limited on its own and only when its minimum does not exceed its maximum: 0 and -1 leave it
  // free, while equal values pin it. The check also keeps std::clamp within its precondition.
  if (Min.X <= Max.X)
    Translation.X = std::clamp(Translation.X, Min.X, Max.X);
  if (Min.Y <= Max.Y)
    Translation.Y = std::clamp(Translation.Y, Min.Y, Max.Y);
  FLastTranslation = Translation;
  EventTranslation_changed->Send(Translation, Time);
  FTranslationSent = true;
}

void TPlaneSensorNode::Deactivate(const TX3DTime &Time)
{
  // FLastTranslation already contains the old offset, so it replaces the offset and is not added
  // to it. With offset X = 1 and a drag by 2, the sensor sent 3; storing 3 makes the next drag
  // start from there.
  if (AutoOffset() && FTranslationSent)
    SetOffset(FLastTranslation);
  TAbstractDragSensorNode::Deactivate(Time);
}

// CylinderSensor --------------------------------------------------------------------------------

void TCylinderSensorNode::Activate(const TX3DTime &Time, const TMatrix4 &Transform,
                                   const TMatrix4 &InvertedTransform, const TVector3 &HitPoint)
{
  TAbstractDragSensorNode::Activate(Time, Transform, InvertedTransform, HitPoint);
  TMatrix4 T = Transform;
  FInvertedTransform = InvertedTransform;
  ApplyAxisRotation(AxisRotation(), T, FInvertedTransform);
  // Uses the inverse after axisRotation, so that the sensor's axis is the local Y axis in the disk
  // test and in every angle taken later. A hit at local (0.1, 1, 0) is about 0.1 rad from that
  // axis and selects disk behaviour when diskAngle is 0.26.
  FLocalStartPoint = FInvertedTransform.MultPoint(HitPoint);
  // A hit on the sensor's origin has no direction: it is taken as a disk.
  FIsDisk = FLocalStartPoint.IsPerfectlyZero() ||
            AngleRadBetweenVectors(FLocalStartPoint, TVector3(0, 1, 0)) < DiskAngle();
  // Height is dropped only after the disk test, which needs it. From here on the start point
  // serves as a direction around the Y axis.
  FLocalStartPoint.Y = 0;
  if (FIsDisk) {
    const TVector3 Normal = T.MultDirection(TVector3(0, 1, 0));
    FDiskPlane = TVector4(Normal.X, Normal.Y, Normal.Z, -TVector3::DotProduct(Normal, HitPoint));
  } else {
    FAxisOrigin = T.MultPoint(TVector3(0, 0, 0));
    FAxisDirection = T.MultDirection(TVector3(0, 1, 0));
    // The radius comes from the hit itself, so the grabbed point lies on the cylinder surface that
    // Drag intersects, whatever the shape of the sensor's geometry.
    FRadius = std::sqrt(LineToPointDistanceSqr(HitPoint, FAxisOrigin, FAxisDirection));
  }
  FRotationSent = false;
}

void TCylinderSensorNode::Drag(const TX3DTime &Time, const TVector3 &RayOrigin, const TVector3 &RayDirection)
{
  TVector3 P;
  const bool Hit =
      FIsDisk ? TryPlaneRayIntersection(P, FDiskPlane, RayOrigin, RayDirection)
              : TryCylinderRayIntersection(P, FAxisOrigin, FAxisDirection, FRadius, RayOrigin, RayDirection);
  if (!Hit)
    return;
  TVector3 Q;
  try {
    Q = FInvertedTransform.MultPoint(P);
  } catch (const ETransformedResultInvalid &) {
    WriteLog(DragSensorCategory, "Sensor transformation matrix^-1 cannot transform points.");
    // The rotation is worked out from the local point, so without one there is nothing to send and
    // the last rotation stays in force.
    return;
  }
  EventTrackPoint_changed->Send(Q, Time);
  // Flattened after the track point went out, so that event keeps the real height while the angle
  // ignores it.
  Q.Y = 0;
  // A point on the axis (or a start on it) has no angle: the motion turns nothing.
  if (Q.IsPerfectlyZero() || FLocalStartPoint.IsPerfectlyZero())
    return;
  // The angle runs from the grabbed point to the current one about Y, and the offset is added
  // before the limits. A turn of 2 rad with offset 1 gives 3, which a maxAngle of 2.5 cuts to 2.5.
  // Limits with minAngle above maxAngle are ignored.
  Single Angle = RotationAngleRadBetweenVectors(FLocalStartPoint, Q, TVector3(0, 1, 0)) + Offset();
  if (MinAngle() <= MaxAngle())
    Angle = std::clamp(Angle, MinAngle(), MaxAngle());
  FLastAngle = Angle;
  EventRotation_changed->Send(TVector4(0, 1, 0, Angle), Time);
  FRotationSent = true;
}

void TCylinderSensorNode::Deactivate(const TX3DTime &Time)
{
  // The last angle sent includes the previous offset and the limits, so the next drag continues
  // from the rotation last reported.
  if (AutoOffset() && FRotationSent)
    SetOffset(FLastAngle);
  TAbstractDragSensorNode::Deactivate(Time);
}

// SphereSensor ----------------------------------------------------------------------------------

void TSphereSensorNode::Activate(const TX3DTime &Time, const TMatrix4 &Transform,
                                 const TMatrix4 &InvertedTransform, const TVector3 &HitPoint)
{
  TAbstractDragSensorNode::Activate(Time, Transform, InvertedTransform, HitPoint);
  FInvertedTransform = InvertedTransform;
  FLocalStartPoint = InvertedTransform.MultPoint(HitPoint);
  FCenter = Transform.MultPoint(TVector3(0, 0, 0));
  // Taking the world distance from centre to hit puts the grabbed point on the sphere, so the drag
  // starts without a jump. FLocalStartPoint is the same point seen from the sensor's origin.
  FRadius = (HitPoint - FCenter).Length();
  FRotationSent = false;
}

void TSphereSensorNode::Drag(const TX3DTime &Time, const TVector3 &RayOrigin, const TVector3 &RayDirection)
{
  TVector3 P;
  if (!TrySphereRayIntersection(P, FCenter, FRadius, RayOrigin, RayDirection))
    return;
  TVector3 Q;
  try {
    Q = FInvertedTransform.MultPoint(P);
  } catch (const ETransformedResultInvalid &) {
    WriteLog(DragSensorCategory, "Sensor transformation matrix^-1 cannot transform points.");
    return;
  }
  EventTrackPoint_changed->Send(Q, Time);
  TQuaternion Rotation = QuatFromAxisAngle(Offset(), false);
  TVector3 Axis = TVector3::CrossProduct(FLocalStartPoint, Q);
  // The cross product vanishes when the two directions coincide or are opposite, or when one is
  // zero. It then gives no axis to normalize, and the rotation sent is the offset alone.
  if (!Axis.IsZero(0.0001f)) {
    const Single Angle = AngleRadBetweenVectors(FLocalStartPoint, Q);
    // The offset stands on the right, so it is applied first and the drag turns the result.
    // Dragging from (0, 0, 1) to (1, 0, 0) gives the axis (0, 1, 0) and a quarter turn.
    Rotation = QuatFromAxisAngle(Axis.Normalize(), Angle, false) * Rotation;
  }
  FLastRotation = Rotation.ToAxisAngle();
  EventRotation_changed->Send(FLastRotation, Time);
  FRotationSent = true;
}

void TSphereSensorNode::Deactivate(const TX3DTime &Time)
{
  if (AutoOffset() && FRotationSent)
    SetOffset(FLastRotation);
  TAbstractDragSensorNode::Deactivate(Time);
}

// KeySensor -------------------------------------------------------------------------------------

void TKeySensorNode::KeyDown(TKey Key, const std::string &KeyString, const TX3DTime &Time)
{
  TAbstractKeyDeviceSensorNode::KeyDown(Key, KeyString, Time);
  if (!Enabled())
    return;
  std::int32_t ActionKey;
  // The branches are not exclusive: a key that has both an action code and text sends both events,
  // each followed by its own isActive.
  if (KeyToX3DActionKey(Key, ActionKey)) {
    EventActionKeyPress->Send(ActionKey, Time);
    EventIsActive->Send(true, Time);
  }
  if (!KeyString.empty()) {
    EventKeyPress->Send(KeyString, Time);
    EventIsActive->Send(true, Time);
  }
  const auto Code = static_cast<Byte>(Key);
  // The Down flag filters out repeated key-down calls: a held modifier sends its event once, until
  // KeyUp clears the flag.
  auto Modifier = [&](Byte ModifierCode, bool &Down, TSFBoolEvent *Event) {
    if (Code == ModifierCode && !Down) {
      Event->Send(true, Time);
      EventIsActive->Send(true, Time);
      Down = true;
    }
  };
  Modifier(KeyAltCode, FAltDown, EventAltKey);
  Modifier(KeyCtrlCode, FControlDown, EventControlKey);
  Modifier(KeyShiftCode, FShiftDown, EventShiftKey);
}

void TKeySensorNode::KeyUp(TKey Key, const std::string &KeyString, const TX3DTime &Time)
{
  // The test wraps the events instead of returning early, because the base class's KeyUp at the
  // end has to run for a disabled sensor as well.
  if (Enabled()) {
    std::int32_t ActionKey;
    if (KeyToX3DActionKey(Key, ActionKey)) {
      EventActionKeyRelease->Send(ActionKey, Time);
      EventIsActive->Send(false, Time);
    }
    if (!KeyString.empty()) {
      EventKeyRelease->Send(KeyString, Time);
      EventIsActive->Send(false, Time);
    }
    const auto Code = static_cast<Byte>(Key);
    auto Modifier = [&](Byte ModifierCode, bool &Down, TSFBoolEvent *Event) {
      // A release is reported only for a press this node has reported, which keeps the true and
      // false events in pairs.
      if (Code == ModifierCode && Down) {
        Event->Send(false, Time);
        EventIsActive->Send(false, Time);
        Down = false;
      }
    };
    Modifier(KeyAltCode, FAltDown, EventAltKey);
    Modifier(KeyCtrlCode, FControlDown, EventControlKey);
    Modifier(KeyShiftCode, FShiftDown, EventShiftKey);
  }
  TAbstractKeyDeviceSensorNode::KeyUp(Key, KeyString, Time);
}

// StringSensor ----------------------------------------------------------------------------------

void TStringSensorNode::KeyDown(TKey Key, const std::string &KeyString, const TX3DTime &Time)
{
  TAbstractKeyDeviceSensorNode::KeyDown(Key, KeyString, Time);
  if (!Enabled())
    return;
  const auto Code = static_cast<Byte>(Key);
  const bool BackSpace = KeyString == "\b" || Code == KeyBackSpaceCode;
  const bool Enter = KeyString == "\r" || Code == KeyEnterCode;
  // Keys without text, such as the arrows, neither start typing nor change the text. Backspace and
  // Enter pass even with an empty KeyString, since they are also recognized by code.
  if (KeyString.empty() && Code != KeyBackSpaceCode && Code != KeyEnterCode)
    return;
  if (!FTyping) {
    FTyping = true;
    EventIsActive->Send(true, Time);
  }
  // Tested before text is appended, so that a backspace character never enters the text, even when
  // deletion is not allowed or there is nothing to delete.
  if (BackSpace) {
    if (DeletionAllowed() && !FEnteredText.empty()) {
      FEnteredText.pop_back();
      EventEnteredText->Send(FEnteredText, Time);
    }
  } else if (Enter) {
    // The text has to go out before it is cleared. Typing a, b and Enter sends enteredText "a" and
    // "ab", then finalText "ab", then isActive false; the next key starts from an empty text.
    EventFinalText->Send(FEnteredText, Time);
    FEnteredText.clear();
    FTyping = false;
    EventIsActive->Send(false, Time);
  } else {
    FEnteredText += KeyString;
    EventEnteredText->Send(FEnteredText, Time);
  }
}

// VisibilitySensor ------------------------------------------------------------------------------

void TVisibilitySensorNode::Box(TBox3D &Result) const
{
  const TVector3 S = Size();
  // Zero is accepted and gives a flat box. One negative component is enough to make the whole box
  // empty.
  if (S.X >= 0 && S.Y >= 0 && S.Z >= 0)
    Result = TBox3D::FromCenterSize(Center(), S);
  else {
    // The box can be asked for repeatedly, so the flag limits the message to one per node.
    if (!FSizeWarningGiven)
      WriteWarning("X3D", "All VisibilitySensor.size components must be >= 0");
    FSizeWarningGiven = true;
    Result = TBox3D::Empty();
  }
}

void TVisibilitySensorNode::SetVisible(bool Value, const TX3DTime &Time)
{
  // Callers can report visibility as often as they like: only a change sends events. The sequence
  // true, true, false sends one enterTime and one exitTime.
  if (Value == FVisible)
    return;
  FVisible = Value;
  EventIsActive->Send(Value, Time);
  if (Value)
    EventEnterTime->Send(Time.Seconds, Time);
  else
    EventExitTime->Send(Time.Seconds, Time);
}

} // namespace zelmar
