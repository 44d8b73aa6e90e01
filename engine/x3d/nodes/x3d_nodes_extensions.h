#pragma once
// The engine's own extension nodes and the extension nodes known from other X3D
// browsers. Their fields, accessors and class references are generated from
// tables/extensions.txt. The registration of both groups is hand-written
// (x3d_nodes_registration.cpp).

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_extensions_generated.h"
