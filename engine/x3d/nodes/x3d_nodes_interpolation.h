#pragma once
// The nodes of the X3D Interpolation component (the linear, spline and squad
// interpolators and EaseInEaseOut) and the cubic Bezier interpolators. Generated from
// tables/interpolation.txt and tables/cubic_bezier.txt.

#include "engine/x3d/nodes/x3d_nodes_cubic_bezier_generated.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation_generated.h"
