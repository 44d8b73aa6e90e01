#pragma once
// The nodes of the X3D DIS component: DISEntityManager, DISEntityTypeMapping, EspduTransform and the PDU
// sensors. They are read, kept, routed and written back, but not run. Generated from tables/dis.txt.

#include "engine/x3d/nodes/x3d_nodes_dis_generated.h"
