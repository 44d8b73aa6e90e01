// TZelmarSceneCore: input to the sensor nodes of the graph (key sensors).

#include "engine/scene/scene_core.h"
#include "engine/ui/keys_mouse.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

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

} // namespace zelmar
