#include "engine/x3d/nodes/x3d_nodes_time.h"

#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"

namespace zelmar {

void TTimeSensorNode::AfterCreate()
{
  TAbstractTimeDependentNode::AfterCreate();
  EventCycleTime->AddAlternativeName("cycleTime_changed", 0);
}

} // namespace zelmar
