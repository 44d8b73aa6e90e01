#pragma once
// The node of the X3D Time component: TimeSensor, the clock of animations.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

class TSFBool;
class TSFFloatEvent;
class TSFTime;
class TSFTimeEvent;
class TZelmarStringList;

/* "TimeSensor". */
class TTimeSensorNode : public TAbstractTimeDependentNode {
  ZELMAR_X3D_NODE_CLASS(TTimeSensorNode, TAbstractTimeDependentNode)
public:
  /* cycleInterval: SFTime, inputOutput, 1, chVisibleNonGeometry. */
  TSFTime *FdCycleInterval = nullptr;
  /* event cycleTime: SFTime, outputOnly; also read as "cycleTime_changed". */
  TSFTimeEvent *EventCycleTime = nullptr;
  /* event fraction_changed: SFFloat, outputOnly. */
  TSFFloatEvent *EventFraction_changed = nullptr;
  /* event time: SFTime, outputOnly. */
  TSFTimeEvent *EventTime = nullptr;
  /* enabled: SFBool, inputOutput, TRUE, chVisibleNonGeometry. */
  TSFBool *FdEnabled = nullptr;
  /* fractionIncreasing: SFBool, inputOutput, TRUE, chVisibleNonGeometry; extension. */
  TSFBool *FdFractionIncreasing = nullptr;
  /* detectAffectedFields: SFBool, initializeOnly, TRUE, chVisibleNonGeometry; extension. */
  TSFBool *FdDetectAffectedFields = nullptr;
  Double CycleInterval() const;
  void SetCycleInterval(Double Value);
  bool Enabled() const;
  void SetEnabled(bool Value);
  bool FractionIncreasing() const;
  void SetFractionIncreasing(bool Value);
  bool DetectAffectedFields() const;
  void SetDetectAffectedFields(bool Value);
  void ListUsedExtensions(TZelmarStringList &List) const override;

protected:
  void CreateFieldsAndEvents() override;
  void AfterCreate() override;
};

} // namespace zelmar
