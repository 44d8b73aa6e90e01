#pragma once
// The nodes of the X3D Pointing device, Key device and Environmental sensor components.
// Generated from tables/pointing_device_sensor.txt, tables/key_device_sensor.txt and
// tables/environmental_sensor.txt.

#include "engine/x3d/nodes/x3d_nodes_environmental_sensor_generated.h"
#include "engine/x3d/nodes/x3d_nodes_key_device_sensor_generated.h"
#include "engine/x3d/nodes/x3d_nodes_pointing_device_sensor_generated.h"

#include <cstdint>

namespace zelmar {

/* The X3D action key code (1..20: F1..F12, Home, End, PageUp, PageDown, the arrows up,
   down, left, right) of Key; false for every other key. */
bool KeyToX3DActionKey(TKey Key, std::int32_t &ActionKey);

} // namespace zelmar
