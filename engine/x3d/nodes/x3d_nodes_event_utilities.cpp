/*
 * Implements the sequencers, which step through discrete values, and the small nodes that filter,
 * toggle or trigger events. Each AfterCreate subscribes a receiver to the node's input events, and
 * the receivers answer by sending output events or changing a field. In a sequencer, set_fraction,
 * next and previous all lead to SetCurrentKey, which records the key and calls the
 * SendValueChanged of the concrete class. The receivers cast the incoming field without a check
 * and so rely on the declared type of their event.
 */
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"

#include "engine/base/log.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"

namespace zelmar {

// TAbstractSequencerNode -------------------------------------------------------------------

void TAbstractSequencerNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  // Minus one means that no key has been chosen yet. The first next event therefore selects key 0,
  // and the first previous event selects the last key.
  FCurrentKey = -1;
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TAbstractSequencerNode::ReceiveSetFraction>(this));
  EventNext->AddNotification(TX3DEventReceive::Method<&TAbstractSequencerNode::ReceiveNext>(this));
  EventPrevious->AddNotification(TX3DEventReceive::Method<&TAbstractSequencerNode::ReceivePrevious>(this));
}

void TAbstractSequencerNode::SetCurrentKey(Integer Index, const TX3DTime &Time)
{
  // Fractions arrive far more often than the key changes, so a repeated key sends nothing unless
  // continuous sending is requested.
  if (Index == FCurrentKey && !ForceContinuousValue_changed())
    return;
  // The key is stored before sending, so an event routed back to this node during the send already
  // sees the new position.
  FCurrentKey = Index;
  SendValueChanged(Index, Time);
}

void TAbstractSequencerNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
{
  if (FdKey->Items().Count() == 0)
    return;
  Single T = 0;
  // A sequencer holds the value of the key at the start of the range and ignores T. With keys 0,
  // 0.5 and 1, fraction 0.7 falls in range 2 and selects key 1; range 0 also selects key 0.
  const Integer Range = KeyRange(FdKey->Items(), static_cast<const TSFFloat &>(Value).Value(), T);
  SetCurrentKey(Range > 0 ? Range - 1 : 0, Time);
}

void TAbstractSequencerNode::ReceiveNext(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
{
  const Integer Count = Integer(FdKey->Items().Count());
  // Only a true value advances, so a true and false pair moves one step, not two.
  if (Count == 0 || !static_cast<const TSFBool &>(Value).Value())
    return;
  const Integer Index = FCurrentKey + 1;
  // Stepping past the last key wraps to the first, and ReceivePrevious wraps the other way.
  SetCurrentKey(Index >= Count ? 0 : Index, Time);
}

void TAbstractSequencerNode::ReceivePrevious(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
{
  const Integer Count = Integer(FdKey->Items().Count());
  if (Count == 0 || !static_cast<const TSFBool &>(Value).Value())
    return;
  const Integer Index = FCurrentKey - 1;
  SetCurrentKey(Index < 0 ? Count - 1 : Index, Time);
}

void TAbstractSequencerNode::KeyValuesWarning(const std::string &Message)
{
  // The mismatch would be found again on every send, so the node reports only its first message.
  if (FKeyValuesWarningGiven)
    return;
  FKeyValuesWarningGiven = true;
  WriteWarning("VRML/X3D", Message);
}

void TBooleanSequencerNode::SendValueChanged(Integer KeyIndex, const TX3DTime &Time)
{
  if (FdKeyValue->Items().Count() != FdKey->Items().Count())
    KeyValuesWarning("BooleanSequencer node: key and keyValue fields should have the same size");
  // Differing sizes do not stop the output: a key that has a value still sends it, and one without
  // stays silent.
  if (KeyIndex < FdKeyValue->Items().Count())
    EventValue_changed->Send(bool(FdKeyValue->Items()[KeyIndex]), Time);
}

void TIntegerSequencerNode::SendValueChanged(Integer KeyIndex, const TX3DTime &Time)
{
  if (FdKeyValue->Items().Count() != FdKey->Items().Count())
    KeyValuesWarning("IntegerSequencer node: key and keyValue fields should have the same size");
  if (KeyIndex < FdKeyValue->Items().Count())
    EventValue_changed->Send(Integer(FdKeyValue->Items()[KeyIndex]), Time);
}

// Filters, toggles and triggers ------------------------------------------------------------------

void TBooleanFilterNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  EventSet_boolean->AddNotification(TX3DEventReceive::Method<&TBooleanFilterNode::ReceiveInput>(this));
}

void TBooleanFilterNode::ReceiveInput(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
{
  const bool V = static_cast<const TSFBool &>(Value).Value();
  // Exactly one of the two outputs fires, followed by the negated one: true gives inputTrue true
  // and inputNegate false.
  if (V)
    EventInputTrue->Send(true, Time);
  else
    EventInputFalse->Send(false, Time);
  EventInputNegate->Send(!V, Time);
}

void TBooleanToggleNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  EventSet_boolean->AddNotification(TX3DEventReceive::Method<&TBooleanToggleNode::ReceiveInput>(this));
}

void TBooleanToggleNode::ReceiveInput(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  // A false input leaves the state alone, so the toggle flips once for each true event.
  if (static_cast<const TSFBool &>(Value).Value())
    FdToggle->Send(!Toggle());
}

void TBooleanTriggerNode::AfterCreate()
{
  TAbstractTriggerNode::AfterCreate();
  EventSet_triggerTime->AddNotification(TX3DEventReceive::Method<&TBooleanTriggerNode::ReceiveInput>(this));
}

void TBooleanTriggerNode::ReceiveInput(TX3DEvent &, const TX3DField &, const TX3DTime &Time)
{
  // The time carried by the input is not read; its arrival alone causes the output.
  EventTriggerTrue->Send(true, Time);
}

void TIntegerTriggerNode::AfterCreate()
{
  TAbstractTriggerNode::AfterCreate();
  EventSet_boolean->AddNotification(TX3DEventReceive::Method<&TIntegerTriggerNode::ReceiveInput>(this));
}

void TIntegerTriggerNode::ReceiveInput(TX3DEvent &, const TX3DField &, const TX3DTime &Time)
{
  // The input value is not examined, so a false event triggers as well as a true one.
  EventTriggerValue->Send(IntegerKey(), Time);
}

void TTimeTriggerNode::AfterCreate()
{
  TAbstractTriggerNode::AfterCreate();
  EventSet_boolean->AddNotification(TX3DEventReceive::Method<&TTimeTriggerNode::ReceiveInput>(this));
}

void TTimeTriggerNode::ReceiveInput(TX3DEvent &, const TX3DField &, const TX3DTime &Time)
{
  // The event's timestamp serves twice, as the value sent and as the time of sending.
  EventTriggerTime->Send(Time.Seconds, Time);
}

} // namespace zelmar
