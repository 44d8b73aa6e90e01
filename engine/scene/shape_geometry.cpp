/*
 * Passes a shape's questions about its geometry on to the geometry node, which does the measuring
 * itself. A proxy made through GeometryProxy goes back in as an argument of the measuring
 * functions and is finally released by FreeGeometryProxy. Nothing is cached or remembered between
 * calls, so a caller that asks often has to keep the answers itself.
 */
#include "engine/scene/shape_geometry.h"

#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

TAbstractGeometryNode *GeometryNodeOf(TX3DNode *Node)
{
  return dynamic_cast<TAbstractGeometryNode *>(Node);
}

TX3DNode *GeometryAsNode(TAbstractGeometryNode *Geometry)
{
  // The upcast needs the full class definition; callers that only have the forward declaration
  // cannot do it themselves.
  return Geometry;
}

TAbstractGeometryNode *GeometryProxy(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState *&State)
{
  // State is a reference to the caller's pointer, so the caller must keep its old pointer
  // elsewhere to tell whether a new state came back.
  return Geometry->Proxy(State);
}

void FreeGeometryProxy(TAbstractGeometryNode *Proxy)
{
  if (Proxy != nullptr)
    Proxy->FreeIfUnused();
}

TBox3D GeometryLocalBoundingBox(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState &State,
                                TAbstractGeometryNode *ProxyGeometry, TX3DGraphTraverseState *ProxyState)
{
  return Geometry->LocalBoundingBox(State, ProxyGeometry, ProxyState);
}

TBox3D GeometryBoundingBox(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState &State,
                           TAbstractGeometryNode *ProxyGeometry, TX3DGraphTraverseState *ProxyState)
{
  return Geometry->BoundingBox(State, ProxyGeometry, ProxyState);
}

Cardinal GeometryVerticesCount(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState &State,
                               TAbstractGeometryNode *ProxyGeometry, TX3DGraphTraverseState *ProxyState)
{
  return Geometry->VerticesCount(State, ProxyGeometry, ProxyState);
}

Cardinal GeometryTrianglesCount(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState &State,
                                TAbstractGeometryNode *ProxyGeometry, TX3DGraphTraverseState *ProxyState)
{
  return Geometry->TrianglesCount(State, ProxyGeometry, ProxyState);
}

// The geometry comes first. Null nodes are skipped but repeats are not removed, so a node
// reachable in two ways is listed twice.
std::vector<TX3DNode *> ShapeAssociatedNodes(TAbstractGeometryNode *Geometry, TX3DGraphTraverseState &State)
{
  std::vector<TX3DNode *> Result;
  auto Add = [&Result](TX3DNode *Node) {
    if (Node != nullptr)
      Result.push_back(Node);
  };
  Add(Geometry);
  for (const char *FieldName : {"color", "coord", "normal", "tangent", "texCoord"}) {
    // A geometry without this field, or with a field of another type under the name, gives null
    // here and adds nothing.
    auto *Field = dynamic_cast<TSFNode *>(Geometry->FieldByName(FieldName, false));
    if (Field != nullptr && Field->Value() != nullptr &&
        Field->Value()->X3DType() != "MultiTextureCoordinate")
      Add(Field->Value());
  }
  if (TAbstractShapeNode *ShapeNode = State.ShapeNode; ShapeNode != nullptr) {
    Add(ShapeNode);
    if (TAppearanceNode *Appearance = ShapeNode->Appearance(); Appearance != nullptr) {
      Add(Appearance);
      // The material may be null; Add drops it.
      Add(Appearance->Material());
    }
  }
  if (State.ClipPlanes() != nullptr)
    for (const TClipPlane &Plane : State.ClipPlanes()->Items)
      Add(Plane.Node);
  return Result;
}

} // namespace zelmar
