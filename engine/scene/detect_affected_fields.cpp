/*
 * Finds animated fields in two passes over the routes. FindRoutesAndInterpolators walks the graph
 * and lets VisitNode fill FRoutes, FInterpolators and FTriggers; FindAnimationAffectedFields then
 * reads these to pick the routes that carry animation output. The first pass must be complete
 * before the second, since a route leaving an interpolator may be visited before the one that
 * feeds it. Results go straight into the caller's vector, held by reference, which must outlive
 * this object.
 */
#include "engine/scene/detect_affected_fields.h"

#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

TDetectAffectedFields::TDetectAffectedFields(TX3DRootNode *RootNode, std::vector<TX3DField *> &AffectedFields)
    : FRootNode(RootNode), FAffectedFields(AffectedFields)
{
  // Seeding the set from the caller's list keeps fields found earlier from being listed or having
  // their reset value saved again.
  FAffectedSet.insert(AffectedFields.begin(), AffectedFields.end());
}

bool TDetectAffectedFields::IsInterpolatorOrSequencer(const TX3DNode *Node)
{
  // The const is dropped only to suit the cast helper; the node is not changed.
  auto *N = const_cast<TX3DNode *>(Node);
  return X3DNodeAs<TAbstractInterpolatorNode>(N) != nullptr ||
         X3DNodeAs<TAbstractSequencerNode>(N) != nullptr;
}

bool TDetectAffectedFields::DeclaredFieldEvent(const TX3DNode *Node, const TX3DEvent *Event)
{
  const TX3DField *Field = Node->FieldSendingEvent(Event);
  return Field != nullptr && Field->InterfaceDeclaration() != nullptr;
}

void TDetectAffectedFields::FindRoutesAndInterpolators()
{
  if (FRootNode == nullptr)
    return;
  FRootNode->EnumerateNodes(TX3DNodeProc::Method<&TDetectAffectedFields::VisitNode>(this), false);
}

void TDetectAffectedFields::VisitNode(TX3DNode *Node)
{
  for (Integer I = 0; I < Node->RoutesCount(); ++I) {
    TX3DRoute *Route = Node->Routes(I);
    // Stored before any filtering, because the second pass needs routes that start at
    // interpolators and triggers, not just at sensors.
    FRoutes.push_back(Route);
    auto *Sensor = X3DNodeAs<TTimeSensorNode>(Route->SourceNode());
    if (Sensor == nullptr || !Sensor->DetectAffectedFields())
      continue;
    TX3DNode *Destination = Route->DestinationNode();
    const TX3DEvent *SourceEvent = Route->SourceEvent();
    const TX3DEvent *DestinationEvent = Route->DestinationEvent();
    if (Destination == nullptr || DestinationEvent == nullptr)
      continue;
    if (SourceEvent == Sensor->EventFraction_changed) {
      if (IsInterpolatorOrSequencer(Destination) && DestinationEvent->Name() == "set_fraction")
        FInterpolators.insert(Destination);
    } else if (SourceEvent == Sensor->EventIsActive) {
      if (auto *Value = X3DNodeAs<TValueTriggerNode>(Destination)) {
        if (DestinationEvent == Value->EventTrigger)
          FTriggers.insert(Destination);
      } else if (auto *Integer = X3DNodeAs<TIntegerTriggerNode>(Destination)) {
        if (DestinationEvent == Integer->EventSet_boolean)
          FTriggers.insert(Destination);
      } else if (auto *Time = X3DNodeAs<TTimeTriggerNode>(Destination)) {
        if (DestinationEvent == Time->EventSet_boolean)
          FTriggers.insert(Destination);
      }
    }
  }
}

// For TimeSensor.fraction_changed to an interpolator's set_fraction, then value_changed to a
// Transform's translation, the first route puts the interpolator in FInterpolators and only the
// second returns true here.
bool TDetectAffectedFields::CarriesAnimationOutput(const TX3DRoute &Route) const
{
  TX3DNode *Source = Route.SourceNode();
  const TX3DEvent *Event = Route.SourceEvent();
  if (Source == nullptr || Event == nullptr)
    return false;
  if (IsInterpolatorOrSequencer(Source))
    return Event->Name() == "value_changed" && FInterpolators.count(Source) != 0;
  // This trigger has no single fixed output: any field declared in its interface can send, so the
  // event is checked by its declaration.
  if (X3DNodeAs<TValueTriggerNode>(Source) != nullptr)
    return DeclaredFieldEvent(Source, Event) && FTriggers.count(Source) != 0;
  if (auto *Integer = X3DNodeAs<TIntegerTriggerNode>(Source))
    return Event == Integer->EventTriggerValue && FTriggers.count(Source) != 0;
  if (auto *Time = X3DNodeAs<TTimeTriggerNode>(Source))
    return Event == Time->EventTriggerTime && FTriggers.count(Source) != 0;
  return false;
}

void TDetectAffectedFields::FindAnimationAffectedFields()
{
  for (const TX3DRoute *Route : FRoutes) {
    if (!CarriesAnimationOutput(*Route))
      continue;
    TX3DNode *Destination = Route->DestinationNode();
    if (Destination == nullptr || Route->DestinationEvent() == nullptr)
      continue;
    // A pure input event (a Script's) sets no field.
    TX3DField *Field = Destination->FieldSetByEvent(Route->DestinationEvent());
    // The insert is both test and registration: a field driven by two routes fails the second time
    // and is added once.
    if (Field == nullptr || !FAffectedSet.insert(Field).second)
      continue;
    Field->SaveResetValue();
    FAffectedFields.push_back(Field);
  }
}

} // namespace zelmar
