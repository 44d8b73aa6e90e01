/*
 * Declares the vertex data nodes, such as coordinates, colours and normals, and the geometry that
 * draws points, lines and triangles from them. In X3D a geometry node refers to the data nodes
 * through its fields, and several shapes can share one data node. The triangle sets derive from
 * the composed geometry base, while the line and point sets derive from TAbstractGeometryNode.
 */
#pragma once
// The nodes of the X3D Rendering component: coordinates, colours, normals, tangents,
// clip planes and the point, line and triangle set geometry.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/x3d_nodes_abstract.h"
#include "engine/x3d/x3d_nodes_abstract_geometry.h"

namespace zelmar {

/* "ClipPlane". */
class TClipPlaneNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TClipPlaneNode, TAbstractChildNode)
public:
};

/* "Color". */
class TColorNode : public TAbstractColorNode {
  ZELMAR_X3D_NODE_CLASS(TColorNode, TAbstractColorNode)
public:
};

/* "ColorRGBA". */
class TColorRGBANode : public TAbstractColorNode {
  // Each colour has a fourth component, the alpha, where 1 is opaque.
  ZELMAR_X3D_NODE_CLASS(TColorRGBANode, TAbstractColorNode)
public:
};

/* "Coordinate". */
class TCoordinateNode : public TAbstractCoordinateNode {
  ZELMAR_X3D_NODE_CLASS(TCoordinateNode, TAbstractCoordinateNode)
public:
};

/* "Normal". */
class TNormalNode : public TAbstractNormalNode {
  ZELMAR_X3D_NODE_CLASS(TNormalNode, TAbstractNormalNode)
public:
};

/* "Tangent". */
class TTangentNode : public TAbstractGeometricPropertyNode {
  ZELMAR_X3D_NODE_CLASS(TTangentNode, TAbstractGeometricPropertyNode)
public:
};

/* "IndexedTriangleFanSet". */
class TIndexedTriangleFanSetNode : public TAbstractComposedGeometryNode {
  // The triangles of a fan share its first vertex: in X3D the indexes 0 1 2 3 -1 make the
  // triangles 0 1 2 and 0 2 3.
  ZELMAR_X3D_NODE_CLASS(TIndexedTriangleFanSetNode, TAbstractComposedGeometryNode)
public:
};

/* "IndexedTriangleSet". */
class TIndexedTriangleSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TIndexedTriangleSetNode, TAbstractComposedGeometryNode)
public:
};

/* "IndexedTriangleStripSet". */
class TIndexedTriangleStripSetNode : public TAbstractComposedGeometryNode {
  // From the third index on, each one forms a triangle with the two before it, so 0 1 2 3 -1 makes
  // two triangles.
  ZELMAR_X3D_NODE_CLASS(TIndexedTriangleStripSetNode, TAbstractComposedGeometryNode)
public:
};

/* "TriangleFanSet". */
class TTriangleFanSetNode : public TAbstractComposedGeometryNode {
  // X3D gives the number of vertices per fan instead of using separators: a fan of 5 vertices
  // makes 3 triangles, and a fan needs at least 3 vertices.
  ZELMAR_X3D_NODE_CLASS(TTriangleFanSetNode, TAbstractComposedGeometryNode)
public:
};

/* "TriangleSet". */
class TTriangleSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TTriangleSetNode, TAbstractComposedGeometryNode)
public:
};

/* "TriangleStripSet". */
class TTriangleStripSetNode : public TAbstractComposedGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TTriangleStripSetNode, TAbstractComposedGeometryNode)
public:
};

/* "IndexedLineSet". */
class TIndexedLineSetNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TIndexedLineSetNode, TAbstractGeometryNode)
public:
};

/* "LineSet". */
class TLineSetNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TLineSetNode, TAbstractGeometryNode)
public:
};

/* "PointSet". */
class TPointSetNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TPointSetNode, TAbstractGeometryNode)
public:
};

} // namespace zelmar
