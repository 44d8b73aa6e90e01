#pragma once
// The pointing-device, key-device and environmental sensor nodes.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

enum TKey : Byte;

/* "ProximitySensor". */
class TProximitySensorNode : public TAbstractEnvironmentalSensorNode {
  ZELMAR_X3D_NODE_CLASS(TProximitySensorNode, TAbstractEnvironmentalSensorNode)
};

/* "TransformSensor". */
class TTransformSensorNode : public TAbstractEnvironmentalSensorNode {
  ZELMAR_X3D_NODE_CLASS(TTransformSensorNode, TAbstractEnvironmentalSensorNode)
};

/* "VisibilitySensor". */
class TVisibilitySensorNode : public TAbstractEnvironmentalSensorNode {
  ZELMAR_X3D_NODE_CLASS(TVisibilitySensorNode, TAbstractEnvironmentalSensorNode)
};

/* "KeySensor". */
class TKeySensorNode : public TAbstractKeyDeviceSensorNode {
  ZELMAR_X3D_NODE_CLASS(TKeySensorNode, TAbstractKeyDeviceSensorNode)
};

/* "StringSensor". */
class TStringSensorNode : public TAbstractKeyDeviceSensorNode {
  ZELMAR_X3D_NODE_CLASS(TStringSensorNode, TAbstractKeyDeviceSensorNode)
};

/* "CylinderSensor". */
class TCylinderSensorNode : public TAbstractDragSensorNode {
  ZELMAR_X3D_NODE_CLASS(TCylinderSensorNode, TAbstractDragSensorNode)
};

/* "PlaneSensor". */
class TPlaneSensorNode : public TAbstractDragSensorNode {
  ZELMAR_X3D_NODE_CLASS(TPlaneSensorNode, TAbstractDragSensorNode)
};

/* "SphereSensor". */
class TSphereSensorNode : public TAbstractDragSensorNode {
  ZELMAR_X3D_NODE_CLASS(TSphereSensorNode, TAbstractDragSensorNode)
};

/* "TouchSensor". */
class TTouchSensorNode : public TAbstractTouchSensorNode {
  ZELMAR_X3D_NODE_CLASS(TTouchSensorNode, TAbstractTouchSensorNode)
};

} // namespace zelmar
