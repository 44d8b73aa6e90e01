#pragma once
// The engine's own extension nodes and the extension nodes known from other X3D
// browsers. Their fields, accessors and class references are generated from
// tables/extensions.txt; Converter, Logger and Toggler (whose XFAny events a table
// cannot hold) are declared here. The registration of both groups is hand-written
// (x3d_nodes_registration.cpp).

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_extensions_generated.h"

namespace zelmar {

/* "Converter". */
class TConverterNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TConverterNode, TAbstractChildNode)
};

/* "Logger". */
class TLoggerNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TLoggerNode, TAbstractChildNode)
};

/* "Toggler". */
class TTogglerNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TTogglerNode, TAbstractChildNode)
};

} // namespace zelmar
