/*
 * Declares the shapes of two-dimensional geometry, the text geometry and the font style that a
 * text refers to. The classes have no members besides those the macro brings, so what sets them
 * apart here is their type and their base. The base is named twice, in the class head and in the
 * macro, and the two must be changed together.
 */
#pragma once
// The nodes of the X3D Geometry2D and Text components.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/x3d_nodes_abstract_geometry.h"

namespace zelmar {

/* "FontStyle". */
class TFontStyleNode : public TAbstractFontStyleNode {
  ZELMAR_X3D_NODE_CLASS(TFontStyleNode, TAbstractFontStyleNode)
public:
};

/* "Arc2D". */
class TArc2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TArc2DNode, TAbstractGeometryNode)
public:
};

/* "ArcClose2D". */
class TArcClose2DNode : public TAbstractGeometryNode {
  // Unlike Arc2D, which X3D draws as an open line, this arc has its ends joined and so encloses an
  // area.
  ZELMAR_X3D_NODE_CLASS(TArcClose2DNode, TAbstractGeometryNode)
public:
};

/* "Circle2D". */
class TCircle2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TCircle2DNode, TAbstractGeometryNode)
public:
};

/* "Disk2D". */
class TDisk2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TDisk2DNode, TAbstractGeometryNode)
public:
};

/* "Polyline2D". */
class TPolyline2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TPolyline2DNode, TAbstractGeometryNode)
public:
};

/* "Polypoint2D". */
class TPolypoint2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TPolypoint2DNode, TAbstractGeometryNode)
public:
};

/* "Rectangle2D". */
class TRectangle2DNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TRectangle2DNode, TAbstractGeometryNode)
public:
};

/* "Text". */
class TTextNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TTextNode, TAbstractGeometryNode)
public:
};

/* "TriangleSet2D". */
class TTriangleSet2DNode : public TAbstractGeometryNode {
  // X3D takes the vertices in threes, so 6 vertices make two triangles.
  ZELMAR_X3D_NODE_CLASS(TTriangleSet2DNode, TAbstractGeometryNode)
public:
};

} // namespace zelmar
