#pragma once
// What the scene asks of geometry nodes, in a unit of its own: only shape_geometry.cpp
// includes the geometry node headers; the rest of the scene goes through these functions.

#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/boxes.h"

namespace zelmar {

class TX3DNode;
class TAbstractGeometryNode;
class TX3DGraphTraverseState;

/* Node as a geometry node; null when it is none. */
TAbstractGeometryNode *GeometryNodeOf(TX3DNode *Node);
/* The geometry node as a plain node. */
TX3DNode *GeometryAsNode(TAbstractGeometryNode *Geometry);
/* The node's proxy (a new node owned by the caller, null when none); State may be
   replaced by a new state for it, owned by the caller too. */
TAbstractGeometryNode *GeometryProxy(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState *&State);
/* Frees a proxy made by GeometryProxy. */
void FreeGeometryProxy(TAbstractGeometryNode *Proxy);
/* The node's own measures in State, given its proxy (may be null). */
TBox3D GeometryLocalBoundingBox(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState &State,
                                TAbstractGeometryNode *ProxyGeometry, TX3DGraphTraverseState *ProxyState);
TBox3D GeometryBoundingBox(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState &State,
                           TAbstractGeometryNode *ProxyGeometry, TX3DGraphTraverseState *ProxyState);
Cardinal GeometryVerticesCount(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState &State,
                               TAbstractGeometryNode *ProxyGeometry, TX3DGraphTraverseState *ProxyState);
Cardinal GeometryTrianglesCount(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState &State,
                                TAbstractGeometryNode *ProxyGeometry, TX3DGraphTraverseState *ProxyState);
/* The nodes a shape of Geometry in State is associated with: the geometry, its color,
   coord, normal, tangent and texCoord nodes (a MultiTextureCoordinate excepted), the
   state's Shape node, its Appearance and material, and every clip plane of the state. */
std::vector<TX3DNode *> ShapeAssociatedNodes(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState &State);

} // namespace zelmar
