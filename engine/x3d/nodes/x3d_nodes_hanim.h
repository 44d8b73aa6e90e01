#pragma once
// The nodes of the X3D H-Anim component and the VRML 97 H-Anim type names, generated
// from tables/hanim.txt.

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_hanim_generated.h"
