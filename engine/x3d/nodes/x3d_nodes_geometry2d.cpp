#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TFontStyleNode, TAbstractFontStyleNode, "FontStyle", X3DVersionAtLeast2, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TArc2DNode, TAbstractGeometryNode, "Arc2D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TArcClose2DNode, TAbstractGeometryNode, "ArcClose2D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCircle2DNode, TAbstractGeometryNode, "Circle2D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TDisk2DNode, TAbstractGeometryNode, "Disk2D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPolyline2DNode, TAbstractGeometryNode, "Polyline2D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPolypoint2DNode, TAbstractGeometryNode, "Polypoint2D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TRectangle2DNode, TAbstractGeometryNode, "Rectangle2D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTextNode, TAbstractGeometryNode, "Text", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTriangleSet2DNode, TAbstractGeometryNode, "TriangleSet2D", nullptr, true)

} // namespace zelmar
