#include "engine/x3d/nodes/x3d_nodes_time.h"

#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TTimeSensorNode, TAbstractTimeDependentNode, "TimeSensor", nullptr, true)

void TTimeSensorNode::CreateFieldsAndEvents()
{
  TAbstractTimeDependentNode::CreateFieldsAndEvents();
  FdCycleInterval = AddField(new TSFTime(this, true, "cycleInterval", 1), chVisibleNonGeometry);
  EventCycleTime = AddEvent(new TSFTimeEvent(this, "cycleTime", false));
  EventFraction_changed = AddEvent(new TSFFloatEvent(this, "fraction_changed", false));
  EventTime = AddEvent(new TSFTimeEvent(this, "time", false));
  FdEnabled = AddField(new TSFBool(this, true, "enabled", true), chVisibleNonGeometry);
  FdFractionIncreasing = AddField(new TSFBool(this, true, "fractionIncreasing", true), chVisibleNonGeometry);
  FdDetectAffectedFields =
      AddField(new TSFBool(this, false, "detectAffectedFields", true), chVisibleNonGeometry);
}

void TTimeSensorNode::AfterCreate()
{
  TAbstractTimeDependentNode::AfterCreate();
  EventCycleTime->AddAlternativeName("cycleTime_changed", 0);
}

Double TTimeSensorNode::CycleInterval() const
{
  return FdCycleInterval->Value();
}

void TTimeSensorNode::SetCycleInterval(Double Value)
{
  FdCycleInterval->Send(Value);
}

bool TTimeSensorNode::Enabled() const
{
  return FdEnabled->Value();
}

void TTimeSensorNode::SetEnabled(bool Value)
{
  FdEnabled->Send(Value);
}

bool TTimeSensorNode::FractionIncreasing() const
{
  return FdFractionIncreasing->Value();
}

void TTimeSensorNode::SetFractionIncreasing(bool Value)
{
  FdFractionIncreasing->Send(Value);
}

bool TTimeSensorNode::DetectAffectedFields() const
{
  return FdDetectAffectedFields->Value();
}

void TTimeSensorNode::SetDetectAffectedFields(bool Value)
{
  FdDetectAffectedFields->Send(Value);
}

void TTimeSensorNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractTimeDependentNode::ListUsedExtensions(List);
  ListExtensionField(List, *FdFractionIncreasing);
  ListExtensionField(List, *FdDetectAffectedFields);
}

} // namespace zelmar
