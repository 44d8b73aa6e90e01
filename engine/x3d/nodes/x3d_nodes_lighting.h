#pragma once
// The nodes of the X3D Lighting and Environmental effects components. Generated from
// tables/lighting.txt and tables/environmental_effects.txt.

#include "engine/x3d/nodes/x3d_nodes_environmental_effects_generated.h"
#include "engine/x3d/nodes/x3d_nodes_lighting_generated.h"
