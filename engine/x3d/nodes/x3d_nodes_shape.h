#pragma once
// The nodes of the X3D Shape component: Shape, Appearance, the materials and the fill,
// line, point and acoustic properties, generated from tables/shape.txt.

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_shape_generated.h"
