#pragma once
// The nodes of the X3D Rendering component: coordinates, colours, normals, tangents,
// clip planes and the point, line and triangle set geometry, generated from
// tables/rendering.txt.

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_rendering_generated.h"
