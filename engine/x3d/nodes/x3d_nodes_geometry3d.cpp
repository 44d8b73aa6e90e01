#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TCADAssemblyNode, TAbstractGroupingNode, "CADAssembly", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCADLayerNode, TAbstractGroupingNode, "CADLayer", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCADPartNode, TAbstractGroupingNode, "CADPart", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCADFaceNode, TAbstractProductStructureChildNode, "CADFace", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIndexedFaceSetNode, TAbstractComposedGeometryNode, "IndexedFaceSet",
                              X3DVersionAtLeast2, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIndexedQuadSetNode, TAbstractComposedGeometryNode, "IndexedQuadSet", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TQuadSetNode, TAbstractComposedGeometryNode, "QuadSet", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TBoxNode, TAbstractGeometryNode, "Box", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TConeNode, TAbstractGeometryNode, "Cone", X3DVersionAtLeast2, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCylinderNode, TAbstractGeometryNode, "Cylinder", X3DVersionAtLeast2, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TElevationGridNode, TAbstractGeometryNode, "ElevationGrid", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TExtrusionNode, TAbstractGeometryNode, "Extrusion", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSphereNode, TAbstractGeometryNode, "Sphere", X3DVersionAtLeast2, true)

} // namespace zelmar
