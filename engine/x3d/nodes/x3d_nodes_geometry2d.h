#pragma once
// The nodes of the X3D Geometry2D and Text components.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

/* "FontStyle". */
class TFontStyleNode : public TAbstractFontStyleNode {
  ZELMAR_X3D_NODE_CLASS(TFontStyleNode, TAbstractFontStyleNode)
};

/* "Arc2D". */
class TArc2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TArc2DNode, TAbstractGeometryNode)
};

/* "ArcClose2D". */
class TArcClose2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TArcClose2DNode, TAbstractGeometryNode)
};

/* "Circle2D". */
class TCircle2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TCircle2DNode, TAbstractGeometryNode)
};

/* "Disk2D". */
class TDisk2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TDisk2DNode, TAbstractGeometryNode)
};

/* "Polyline2D". */
class TPolyline2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TPolyline2DNode, TAbstractGeometryNode)
};

/* "Polypoint2D". */
class TPolypoint2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TPolypoint2DNode, TAbstractGeometryNode)
};

/* "Rectangle2D". */
class TRectangle2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TRectangle2DNode, TAbstractGeometryNode)
};

/* "Text". */
class TTextNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TTextNode, TAbstractGeometryNode)
};

/* "TriangleSet2D". */
class TTriangleSet2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TTriangleSet2DNode, TAbstractGeometryNode)
};

} // namespace zelmar
