/*
 * Declares the nodes for solid and mesh shapes together with the CAD nodes that arrange parts into
 * a product. The CAD assembly, layer and part derive from the grouping base and the CAD face from
 * the product structure base, whereas the shapes derive from a geometry base.
 */
#pragma once
// The nodes of the X3D Geometry3D and CAD geometry components.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/x3d_nodes_abstract.h"
#include "engine/x3d/x3d_nodes_abstract_geometry.h"

namespace zelmar {

/* "CADAssembly". */
class TCADAssemblyNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TCADAssemblyNode, TAbstractGroupingNode)
public:
};

/* "CADLayer". */
class TCADLayerNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TCADLayerNode, TAbstractGroupingNode)
public:
};

/* "CADPart". */
class TCADPartNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TCADPartNode, TAbstractGroupingNode)
public:
};

/* "CADFace". */
class TCADFaceNode : public TAbstractProductStructureChildNode {
  ZELMAR_X3D_NODE_CLASS(TCADFaceNode, TAbstractProductStructureChildNode)
public:
};

/* "IndexedFaceSet". */
class TIndexedFaceSetNode : public TAbstractComposedGeometryNode {
  // In X3D the index -1 ends a face, so 0 1 2 3 -1 4 5 6 -1 is a quad followed by a triangle.
  ZELMAR_X3D_NODE_CLASS(TIndexedFaceSetNode, TAbstractComposedGeometryNode)
public:
};

/* "IndexedQuadSet". */
class TIndexedQuadSetNode : public TAbstractComposedGeometryNode {
  // X3D takes the indexes in fours, with no -1 between them: 8 indexes make two quads.
  ZELMAR_X3D_NODE_CLASS(TIndexedQuadSetNode, TAbstractComposedGeometryNode)
public:
};

/* "QuadSet". */
class TQuadSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TQuadSetNode, TAbstractComposedGeometryNode)
public:
};

/* "Box". */
class TBoxNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TBoxNode, TAbstractGeometryNode)
public:
};

/* "Cone". */
class TConeNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TConeNode, TAbstractGeometryNode)
public:
};

/* "Cylinder". */
class TCylinderNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TCylinderNode, TAbstractGeometryNode)
public:
};

/* "ElevationGrid". */
class TElevationGridNode : public TAbstractGeometryNode {
  // The heights stand at the points of a grid, so 3 by 4 heights make 2 by 3 = 6 cells.
  ZELMAR_X3D_NODE_CLASS(TElevationGridNode, TAbstractGeometryNode)
public:
};

/* "Extrusion". */
class TExtrusionNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TExtrusionNode, TAbstractGeometryNode)
public:
};

/* "Sphere". */
class TSphereNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TSphereNode, TAbstractGeometryNode)
public:
};

} // namespace zelmar
