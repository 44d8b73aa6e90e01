#pragma once
// The nodes of the X3D Geometry3D and CAD geometry components, generated from
// tables/geometry3d.txt and tables/cadgeometry.txt.

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_cadgeometry_generated.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d_generated.h"
