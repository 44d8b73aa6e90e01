#pragma once
// The nodes of the X3D Geometry3D and CAD geometry components.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

/* "CADAssembly". */
class TCADAssemblyNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TCADAssemblyNode, TAbstractGroupingNode)
};

/* "CADLayer". */
class TCADLayerNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TCADLayerNode, TAbstractGroupingNode)
};

/* "CADPart". */
class TCADPartNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TCADPartNode, TAbstractGroupingNode)
};

/* "CADFace". */
class TCADFaceNode : public TAbstractProductStructureChildNode {
  ZELMAR_X3D_NODE_CLASS(TCADFaceNode, TAbstractProductStructureChildNode)
};

/* "IndexedFaceSet". */
class TIndexedFaceSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TIndexedFaceSetNode, TAbstractComposedGeometryNode)
};

/* "IndexedQuadSet". */
class TIndexedQuadSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TIndexedQuadSetNode, TAbstractComposedGeometryNode)
};

/* "QuadSet". */
class TQuadSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TQuadSetNode, TAbstractComposedGeometryNode)
};

/* "Box". */
class TBoxNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TBoxNode, TAbstractGeometryNode)
};

/* "Cone". */
class TConeNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TConeNode, TAbstractGeometryNode)
};

/* "Cylinder". */
class TCylinderNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TCylinderNode, TAbstractGeometryNode)
};

/* "ElevationGrid". */
class TElevationGridNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TElevationGridNode, TAbstractGeometryNode)
};

/* "Extrusion". */
class TExtrusionNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TExtrusionNode, TAbstractGeometryNode)
};

/* "Sphere". */
class TSphereNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TSphereNode, TAbstractGeometryNode)
};

} // namespace zelmar
