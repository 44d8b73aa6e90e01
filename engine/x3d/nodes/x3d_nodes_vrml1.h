#pragma once
// The VRML 1.0 node classes (class names ending in "_1"), found only in files of
// major version 1 and below, with their abstract bases; generated from
// tables/vrml1.txt.

#include <memory>
#include <vector>

#include "engine/math/transformation.h"
#include "engine/x3d/core/x3d_material_info.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1_generated.h"
