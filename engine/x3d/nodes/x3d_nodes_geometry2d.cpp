#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"

#include "engine/x3d/fields/x3d_fields_multiple.h"

namespace zelmar {

void TPolyline2DNode::AfterCreate()
{
  TAbstractGeometryNode::AfterCreate();
  // Named "point" in VRML 97 files.
  FdLineSegments->AddAlternativeName("point", 2);
}

} // namespace zelmar
