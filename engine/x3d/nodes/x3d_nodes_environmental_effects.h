#pragma once
// The nodes of the X3D Environmental effects component: Background, Fog, FogCoordinate,
// LocalFog and TextureBackground. Their fields, accessors and registration are generated
// from tables/environmental_effects.txt; their hand-written members stand in
// x3d_nodes_environmental_effects_members.inc.

#include "engine/x3d/nodes/x3d_nodes_environmental_effects_enums.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects_generated.h"
