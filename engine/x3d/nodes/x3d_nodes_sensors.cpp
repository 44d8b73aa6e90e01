#include "engine/x3d/nodes/x3d_nodes_sensors.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TProximitySensorNode, TAbstractEnvironmentalSensorNode, "ProximitySensor",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTransformSensorNode, TAbstractEnvironmentalSensorNode, "TransformSensor",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TVisibilitySensorNode, TAbstractEnvironmentalSensorNode, "VisibilitySensor",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TKeySensorNode, TAbstractKeyDeviceSensorNode, "KeySensor", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TStringSensorNode, TAbstractKeyDeviceSensorNode, "StringSensor", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCylinderSensorNode, TAbstractDragSensorNode, "CylinderSensor", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPlaneSensorNode, TAbstractDragSensorNode, "PlaneSensor", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSphereSensorNode, TAbstractDragSensorNode, "SphereSensor", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTouchSensorNode, TAbstractTouchSensorNode, "TouchSensor", nullptr, true)

} // namespace zelmar
