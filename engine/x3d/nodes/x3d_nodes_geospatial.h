#pragma once
// The nodes of the X3D Geospatial component: GeoCoordinate, GeoElevationGrid, GeoViewpoint and the other Geo
// nodes. They are read, kept, routed and written back, but not run. Generated from tables/geospatial.txt.

#include "engine/x3d/nodes/x3d_nodes_geospatial_generated.h"
