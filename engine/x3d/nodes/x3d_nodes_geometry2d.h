#pragma once
// The nodes of the X3D Geometry2D and Text components. Generated from
// tables/geometry2d.txt and tables/text.txt; hand-written members in
// x3d_nodes_geometry2d_members.inc.

#include "engine/x3d/nodes/x3d_nodes_geometry2d_generated.h"
#include "engine/x3d/nodes/x3d_nodes_text_generated.h"

namespace zelmar {

class TQuadSetNode;

/* A new QuadSet named like Node: the rectangle of Size centred at the origin in the XY
   plane, texture coordinates 0 to 1 over it, its solid value Solid. */
TQuadSetNode *Rectangle2DProxy(TX3DNode *Node, bool Solid, const TVector2 &Size);

} // namespace zelmar
