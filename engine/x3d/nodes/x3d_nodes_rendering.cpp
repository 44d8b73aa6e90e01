#include "engine/x3d/nodes/x3d_nodes_rendering.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TClipPlaneNode, TAbstractChildNode, "ClipPlane", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TColorNode, TAbstractColorNode, "Color", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TColorRGBANode, TAbstractColorNode, "ColorRGBA", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCoordinateNode, TAbstractCoordinateNode, "Coordinate", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNormalNode, TAbstractNormalNode, "Normal", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTangentNode, TAbstractGeometricPropertyNode, "Tangent", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIndexedTriangleFanSetNode, TAbstractComposedGeometryNode,
                              "IndexedTriangleFanSet", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIndexedTriangleSetNode, TAbstractComposedGeometryNode, "IndexedTriangleSet",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIndexedTriangleStripSetNode, TAbstractComposedGeometryNode,
                              "IndexedTriangleStripSet", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTriangleFanSetNode, TAbstractComposedGeometryNode, "TriangleFanSet", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTriangleSetNode, TAbstractComposedGeometryNode, "TriangleSet", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTriangleStripSetNode, TAbstractComposedGeometryNode, "TriangleStripSet",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIndexedLineSetNode, TAbstractGeometryNode, "IndexedLineSet",
                              X3DVersionAtLeast2, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TLineSetNode, TAbstractGeometryNode, "LineSet", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPointSetNode, TAbstractGeometryNode, "PointSet", X3DVersionAtLeast2, true)

} // namespace zelmar
