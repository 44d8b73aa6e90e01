#pragma once
// The nodes of the X3D Rendering component: coordinates, colours, normals, tangents,
// clip planes and the point, line and triangle set geometry.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

/* "ClipPlane". */
class TClipPlaneNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TClipPlaneNode, TAbstractChildNode)
};

/* "Color". */
class TColorNode : public TAbstractColorNode {
  ZELMAR_X3D_NODE_CLASS(TColorNode, TAbstractColorNode)
};

/* "ColorRGBA". */
class TColorRGBANode : public TAbstractColorNode {
  ZELMAR_X3D_NODE_CLASS(TColorRGBANode, TAbstractColorNode)
};

/* "Coordinate". */
class TCoordinateNode : public TAbstractCoordinateNode {
  ZELMAR_X3D_NODE_CLASS(TCoordinateNode, TAbstractCoordinateNode)
};

/* "Normal". */
class TNormalNode : public TAbstractNormalNode {
  ZELMAR_X3D_NODE_CLASS(TNormalNode, TAbstractNormalNode)
};

/* "Tangent". */
class TTangentNode : public TAbstractGeometricPropertyNode {
  ZELMAR_X3D_NODE_CLASS(TTangentNode, TAbstractGeometricPropertyNode)
};

/* "IndexedTriangleFanSet". */
class TIndexedTriangleFanSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TIndexedTriangleFanSetNode, TAbstractComposedGeometryNode)
};

/* "IndexedTriangleSet". */
class TIndexedTriangleSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TIndexedTriangleSetNode, TAbstractComposedGeometryNode)
};

/* "IndexedTriangleStripSet". */
class TIndexedTriangleStripSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TIndexedTriangleStripSetNode, TAbstractComposedGeometryNode)
};

/* "TriangleFanSet". */
class TTriangleFanSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TTriangleFanSetNode, TAbstractComposedGeometryNode)
};

/* "TriangleSet". */
class TTriangleSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TTriangleSetNode, TAbstractComposedGeometryNode)
};

/* "TriangleStripSet". */
class TTriangleStripSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TTriangleStripSetNode, TAbstractComposedGeometryNode)
};

/* "IndexedLineSet". */
class TIndexedLineSetNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TIndexedLineSetNode, TAbstractGeometryNode)
};

/* "LineSet". */
class TLineSetNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TLineSetNode, TAbstractGeometryNode)
};

/* "PointSet". */
class TPointSetNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TPointSetNode, TAbstractGeometryNode)
};

} // namespace zelmar
