// TZelmarSceneCore: input to the sensor nodes of the graph: key sensors, the
// pointing-device sensors and Anchors over the geometry the world picked, and the
// visibility sensors seen by a rendered view.

#include <algorithm>

#include "engine/math/frustum.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/ui/keys_mouse.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

// The transform is offered the key first, and a key it handles never reaches the sensors. Passing
// a key to the sensors does not count as handling it: the result is still false.
bool TZelmarSceneCore::Press(const TInputPressRelease &Event)
{
  if (TZelmarTransform::Press(Event))
    return true;
  if (Exists() && Event.EventType == itKey && FProcessEvents) {
    BeginChangesBatch();
    try {
      // A copy: a receiver may change the graph (its rebuild waits for the batch end).
      const std::vector<TAbstractKeyDeviceSensorNode *> Sensors = FKeyDeviceSensorNodes;
      for (TAbstractKeyDeviceSensorNode *Sensor : Sensors)
        Sensor->KeyDown(Event.Key, Event.KeyString, NextEventTime());
    } catch (...) {
      // The batch must be closed on this path too, or the changes waiting for its end would stay
      // pending.
      EndChangesBatch();
      throw;
    }
    EndChangesBatch();
  }
  return false;
}

bool TZelmarSceneCore::Release(const TInputPressRelease &Event)
{
  if (TZelmarTransform::Release(Event))
    return true;
  if (Exists() && Event.EventType == itKey && FProcessEvents) {
    BeginChangesBatch();
    try {
      // Copied for the same reason as in Press.
      const std::vector<TAbstractKeyDeviceSensorNode *> Sensors = FKeyDeviceSensorNodes;
      for (TAbstractKeyDeviceSensorNode *Sensor : Sensors)
        Sensor->KeyUp(Event.Key, Event.KeyString, NextEventTime());
    } catch (...) {
      EndChangesBatch();
      throw;
    }
    EndChangesBatch();
  }
  return false;
}

// Pointing-device sensors -----------------------------------------------------------------

namespace {

// Gives null when there is no triangle. Otherwise the pointer leads into the state of the
// triangle's shape, so it must not be kept beyond that shape.
TPointingDeviceSensorList *SensorsOf(PTriangle Triangle)
{
  if (Triangle == nullptr)
    return nullptr;
  return &static_cast<TShape *>(Triangle->Shape)->State().PointingDeviceSensors();
}

// Sensor lists also hold Anchor nodes, which fail the cast. They give null just as a disabled
// sensor does, so callers need a single test.
TAbstractPointingDeviceSensorNode *EnabledSensor(TX3DNode *Node)
{
  auto *Sensor = dynamic_cast<TAbstractPointingDeviceSensorNode *>(Node);
  return Sensor != nullptr && Sensor->Enabled() ? Sensor : nullptr;
}

/* Closes the changes batch also when the body raises. */
class TChangesBatch {
public:
  explicit TChangesBatch(TZelmarSceneCore &Scene) : FScene(Scene) { FScene.BeginChangesBatch(); }
  // Destructors are noexcept by default. Without noexcept(false), an exception from
  // EndChangesBatch at a normal scope exit would end the program instead of reaching the caller.
  ~TChangesBatch() noexcept(false) { FScene.EndChangesBatch(); }
  // A copy would close a batch that it never opened.
  TChangesBatch(const TChangesBatch &) = delete;
  TChangesBatch &operator=(const TChangesBatch &) = delete;

private:
  TZelmarSceneCore &FScene;
};

} // namespace

TPointingDeviceSensorList *TZelmarSceneCore::SensorsUnderPointer() const
{
  return SensorsOf(FTriangleUnderPointer);
}

void TZelmarSceneCore::DoPointingDeviceSensorsChange()
{
  if (OnSensorsUnderPointerChange)
    OnSensorsUnderPointerChange(this);
}

// Turns a pick into events in three steps: isOver when the triangle changes, hit data for touch
// sensors on each move, then dragging of the active sensors. Returns true only if the base
// transform handled the move, not for events sent here.
bool TZelmarSceneCore::PointingDeviceMove(const TRayCollisionNode &Pick, Single Distance)
{
  if (TZelmarTransform::PointingDeviceMove(Pick, Distance))
    return true;
  if (!Exists() || !FProcessEvents)
    return false;
  TChangesBatch Batch(*this);
  const PTriangle New = Pick.Triangle;
  const PTriangle Old = FTriangleUnderPointer;
  // Triangles are compared, not shapes. Crossing between two triangles of one shape sends no
  // isOver, because both give the same list, but the change notification still runs.
  if (New != Old) {
    TPointingDeviceSensorList *OldList = SensorsOf(Old);
    TPointingDeviceSensorList *NewList = SensorsOf(New);
    auto SendIsOver = [this](TX3DNode *Node, bool Value) {
      if (TAbstractPointingDeviceSensorNode *Sensor = EnabledSensor(Node))
        Sensor->EventIsOver->Send(Value, NextEventTime());
    };
    // While sensors are active, only they hear about isOver. Dragging from A onto B sends false to
    // A and nothing to B.
    if (!FPointingDeviceActiveSensors.empty()) {
      for (TX3DNode *Sensor : std::vector<TX3DNode *>(FPointingDeviceActiveSensors)) {
        const bool WasOver = OldList != nullptr && OldList->Contains(Sensor);
        const bool IsOver = NewList != nullptr && NewList->Contains(Sensor);
        if (WasOver != IsOver)
          SendIsOver(Sensor, IsOver);
      }
    } else {
      // Sensors left behind are told before those entered. Going from a list of A and B to one of
      // B and C sends false to A, then true to C, and nothing to B.
      if (OldList != nullptr)
        for (Integer I = 0; I < OldList->Count(); ++I)
          if (NewList == nullptr || !NewList->Contains(OldList->Items(I)))
            SendIsOver(OldList->Items(I), false);
      if (NewList != nullptr)
        for (Integer I = 0; I < NewList->Count(); ++I)
          if (OldList == nullptr || !OldList->Contains(NewList->Items(I)))
            SendIsOver(NewList->Items(I), true);
    }
    // Set after the events, so a receiver that asks SensorsUnderPointer during them still gets the
    // old list.
    FTriangleUnderPointer = New;
    DoPointingDeviceSensorsChange();
  }
  // Kept on each move, even on the same triangle, because ChangePointerActive passes it to
  // Activate as the point of the press.
  FPointUnderPointer = Pick.Point;
  if (New != nullptr) {
    TShape &Shape = *static_cast<TShape *>(New->Shape);
    TPointingDeviceSensorList &List = Shape.State().PointingDeviceSensors();
    for (Integer I = 0; I < List.Count(); ++I) {
      auto *Touch = dynamic_cast<TTouchSensorNode *>(List.Items(I));
      if (Touch == nullptr || !Touch->Enabled())
        continue;
      // The inverse transformation takes the picked point into the shape's own coordinates. For a
      // shape moved by (10, 0, 0), a pick at (12, 0, 0) is sent as (2, 0, 0).
      Touch->EventHitPoint_changed->Send(Shape.State().Transformation.InverseTransform.MultPoint(Pick.Point),
                                         NextEventTime());
      // The normal, and the texture coordinate below, are interpolated only if their event needs
      // sending.
      if (Touch->EventHitNormal_changed->SendNeeded())
        Touch->EventHitNormal_changed->Send(New->InterpolatedNormal(Pick.Point), NextEventTime());
      if (Touch->EventHitTexCoord_changed->SendNeeded())
        Touch->EventHitTexCoord_changed->Send(New->InterpolatedTexCoord2D(Pick.Point), NextEventTime());
    }
  }
  // Dragging does not depend on what lies under the pointer: an active drag sensor follows the ray
  // even when the pick hit no triangle.
  for (TX3DNode *Node : std::vector<TX3DNode *>(FPointingDeviceActiveSensors))
    if (auto *Drag = dynamic_cast<TAbstractDragSensorNode *>(Node))
      Drag->Drag(NextEventTime(), Pick.RayOrigin, Pick.RayDirection);
  return false;
}

bool TZelmarSceneCore::PointingDevicePress(const TRayCollisionNode &Pick, Single Distance)
{
  if (TZelmarTransform::PointingDevicePress(Pick, Distance))
    return true;
  // The move comes first so that the triangle and point under the pointer belong to this pick;
  // ChangePointerActive reads both.
  PointingDeviceMove(Pick, Distance);
  return ChangePointerActive(true, false);
}

bool TZelmarSceneCore::PointingDeviceRelease(const TRayCollisionNode &Pick, Single Distance,
                                             bool CancelAction)
{
  if (TZelmarTransform::PointingDeviceRelease(Pick, Distance, CancelAction))
    return true;
  // No move is made here, so the release is judged by the triangle stored at the last move, not by
  // Pick.
  return ChangePointerActive(false, CancelAction);
}

// Acts only on a change of state, so a second press without a release between them does nothing.
// The result is true if a sensor was activated, an Anchor was followed or active sensors were let
// go. A press over empty space still sets FPointerActive but returns false.
bool TZelmarSceneCore::ChangePointerActive(bool Active, bool CancelAction)
{
  if (!FProcessEvents || Active == FPointerActive)
    return false;
  bool Handled = false;
  {
    TChangesBatch Batch(*this);
    FPointerActive = Active;
    if (Active) {
      if (TPointingDeviceSensorList *List = SensorsUnderPointer()) {
        // A copy: following an Anchor may replace the graph and this list with it.
        const TMatrix4 Transform = List->Transformation.Transform;
        const TMatrix4 InverseTransform = List->Transformation.InverseTransform;
        std::vector<TX3DNode *> Items;
        for (Integer I = 0; I < List->Count(); ++I)
          Items.push_back(List->Items(I));
        for (TX3DNode *Node : Items) {
          if (TAbstractPointingDeviceSensorNode *Sensor = EnabledSensor(Node)) {
            // A sensor that is already active, or is met twice in the list, is not activated
            // again.
            if (std::find(FPointingDeviceActiveSensors.begin(), FPointingDeviceActiveSensors.end(), Sensor) ==
                FPointingDeviceActiveSensors.end()) {
              FPointingDeviceActiveSensors.push_back(Sensor);
              Sensor->Activate(NextEventTime(), Transform, InverseTransform, FPointUnderPointer);
              Handled = true;
            }
          } else if (auto *Anchor = dynamic_cast<TAnchorNode *>(Node)) {
            TX3DRootNode *NewRootNode = nullptr;
            TAbstractViewpointNode *NewViewpoint = nullptr;
            if (Anchor->LoadAnchor(NewRootNode, NewViewpoint, FRootNode)) {
              // The active sensors are nodes of the graph that Load may replace, so the list is
              // emptied before it.
              FPointingDeviceActiveSensors.clear();
              if (NewRootNode != nullptr)
                Load(NewRootNode, true, {TSceneLoadOption::slDisableResetTime});
              // Bound after Load, when a new graph, if there is one, is already in place.
              if (NewViewpoint != nullptr)
                NewViewpoint->SetBound(true);
              Handled = true;
              // The remaining items may belong to the replaced graph and must not be touched. An
              // Anchor whose LoadAnchor fails does not end the loop; the next node gets its turn.
              break;
            }
          }
        }
      }
    } else if (!FPointingDeviceActiveSensors.empty()) {
      TPointingDeviceSensorList *Under = SensorsUnderPointer();
      for (TX3DNode *Node : std::vector<TX3DNode *>(FPointingDeviceActiveSensors)) {
        // The cast holds because only nodes that passed EnabledSensor are put in this list.
        auto *Sensor = static_cast<TAbstractPointingDeviceSensorNode *>(Node);
        Sensor->Deactivate(NextEventTime());
        // A touch counts only if the pointer is still over the sensor on release and the action is
        // not cancelled. Pressing on A and releasing elsewhere deactivates A without a touchTime.
        if (!CancelAction && Under != nullptr && Under->Contains(Sensor))
          if (auto *Touch = dynamic_cast<TTouchSensorNode *>(Sensor))
            Touch->EventTouchTime->Send(GetTime(), NextEventTime());
      }
      FPointingDeviceActiveSensors.clear();
      Handled = true;
    }
  }
  // Called outside the block above, so the batch has ended and the listener sees the scene with
  // the delayed changes applied.
  if (Handled)
    DoPointingDeviceSensorsChange();
  return Handled;
}

// Forgets the pointer without telling the sensors: no Deactivate call and no isOver event. The
// stored pointers lead into shapes and nodes, so they must be dropped before those go away.
void TZelmarSceneCore::ClearPointerState()
{
  // Read before the fields are cleared, so the listener is called only if there was something to
  // forget.
  const bool Changed = FTriangleUnderPointer != nullptr || !FPointingDeviceActiveSensors.empty();
  FTriangleUnderPointer = nullptr;
  FPointUnderPointer = TVector3(0, 0, 0);
  FPointerActive = false;
  FPointingDeviceActiveSensors.clear();
  if (Changed)
    DoPointingDeviceSensorsChange();
}

// Visibility sensors ----------------------------------------------------------------------

void TZelmarSceneCore::AddVisibilitySensorInstance(TVisibilitySensorInstance *Instance)
{
  // One sensor node can occur in several places of the graph. Its instances are gathered under one
  // entry, so that UpdateVisibilitySensors gives the node a single answer.
  for (TVisibilitySensorEntry &Entry : FVisibilitySensors)
    if (Entry.Node == Instance->Node()) {
      Entry.Instances.push_back(Instance);
      return;
    }
  FVisibilitySensors.push_back({Instance->Node(), {Instance}});
}

void TZelmarSceneCore::UpdateVisibilitySensors(const TFrustum &Frustum)
{
  if (FVisibilitySensors.empty() || !FProcessEvents)
    return;
  // The receivers may change the graph: its rebuild waits for the end of the batch.
  TChangesBatch Batch(*this);
  for (const TVisibilitySensorEntry &Entry : FVisibilitySensors) {
    if (!Entry.Node->Enabled())
      continue;
    // A sensor is visible if at least one instance may be in the frustum. With three instances of
    // which the second passes, the third is not tested. An empty box never counts, so a sensor
    // with only empty boxes is not visible.
    bool Visible = false;
    for (const TVisibilitySensorInstance *Instance : Entry.Instances)
      if (!Instance->Box().IsEmpty() && Frustum.Box3DCollisionPossibleSimple(Instance->Box())) {
        Visible = true;
        break;
      }
    // Called with false as well, which is how a sensor learns that it has left the view.
    Entry.Node->SetVisible(Visible, NextEventTime());
  }
}

} // namespace zelmar
