// Behaviour of the X3D CAD geometry nodes: the product-structure grouping nodes (which
// children are active, the CADPart transformation) and the QuadSet triangle index.

#include <initializer_list>
#include <memory>
#include <span>

#include "engine/math/transformation.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_cadgeometry_generated.h"

namespace zelmar {

namespace {
// Visits the children in list order. Null entries are skipped, and the first non-null result of
// Func ends the walk and is returned, so a callback can use its return value to stop a search
// early.
void *EnumerateCADChildren(TX3DNode *Parent, const TMFNode &Children, const TEnumerateChildrenFunction &Func)
{
  for (Integer I = 0; I < Children.Count(); ++I)
    if (TX3DNode *Child = Children.Items(I))
      if (void *Result = Func(Parent, Child))
        return Result;
  return nullptr;
}

/* CADPart places its children exactly as Transform does with the same five fields. */
class TCADPartNodeTransformFunctionality : public TTransformFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TCADPartNodeTransformFunctionality, TTransformFunctionality)
public:
  // Parent() is cast without a check, so this functionality may be attached only to a
  // TCADPartNode, as TCADPartNode::AfterCreate does.
  void ApplyTransform(TTransformation &Transformation) override
  {
    const auto *Node = static_cast<TCADPartNode *>(Parent());
    Transformation.Multiply(Node->Center(), Node->Rotation(), Node->Scale(), Node->ScaleOrientation(),
                            Node->Translation());
  }
};
/* Quads of four consecutive positions of [0, Count), one polygon each. */
void QuadSetPolygons(Int64 Count, const TPolygonHandler &Handler)
{
  // The bound P + 3 < Count admits only complete quads. With Count 10 the loop runs for P 0 and 4;
  // P 8 fails because 11 is not below 10, so the last two positions give no polygon.
  for (Int64 P = 0; P + 3 < Count; P += 4) {
    const Cardinal Quad[4] = {Cardinal(P), Cardinal(P + 1), Cardinal(P + 2), Cardinal(P + 3)};
    // The span points at the local array, so a handler that needs the numbers after it returns
    // must copy them.
    Handler(std::span<const Cardinal>(Quad, 4));
  }
}
} // namespace

void TQuadSetNode::CoordPolygons(TX3DGraphTraverseState &, const TPolygonHandler &PolygonHandler)
{
  if (const TMFVec3f *Points = CoordinatePointsOf(FdCoord))
    QuadSetPolygons(Points->Items().Count(), PolygonHandler);
}

void TIndexedQuadSetNode::CoordPolygons(TX3DGraphTraverseState &, const TPolygonHandler &PolygonHandler)
{
  // The coordinates are only tested for presence here. The numbers handed out are positions in the
  // index field, not the values stored there.
  if (CoordinatePointsOf(FdCoord) != nullptr)
    QuadSetPolygons(FdIndex->Items().Count(), PolygonHandler);
}

void *TCADAssemblyNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateCADChildren(this, *FdChildren, Func);
}

void *TCADLayerNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  // The grouping base gives the base enumeration and then the children.
  return TAbstractGroupingNode::EnumerateActiveChildren(Func);
}

void TCADPartNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TCADPartNodeTransformFunctionality>(this));
}

void *TCADPartNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateCADChildren(this, *FdChildren, Func);
}

void *TCADFaceNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (TX3DNode *Shape = FdShape->Value())
    return Func(this, Shape);
  return nullptr;
}

void TQuadSetNode::AfterCreate()
{
  // The index field starts empty and is filled on demand by TrianglesCoordIndex, which
  // dereferences it without a null check, so it has to be created here.
  TAbstractComposedGeometryNode::AfterCreate();
  FInternalTrianglesCoordIndex = std::make_shared<TMFInt32>(this, false, "internalTrianglesCoordIndex",
                                                            std::initializer_list<std::int32_t>{});
}

// Splits each quad into two triangles sharing its first and third corners. With 9 points there are
// 9 / 4 = 2 quads and 12 entries; the second quad has Base 4 and gives 4, 5, 6 and 4, 6, 7. The
// node keeps its own reference to the returned field.
TMFInt32 *TQuadSetNode::TrianglesCoordIndex()
{
  const TMFVec3f *Points = CoordinatePointsOf(FdCoord);
  const Int64 QuadCount = Points != nullptr ? Points->Items().Count() / 4 : 0;
  TInt32List &Index = FInternalTrianglesCoordIndex->Items();
  // Comparing counts is enough, because the entries depend only on the quad number and never on
  // the point positions.
  if (Index.Count() == 6 * QuadCount)
    return FInternalTrianglesCoordIndex.get();
  // Values already present stay; only the quads not yet covered are written.
  const Int64 FirstNew = Index.Count() / 6;
  // When the points have become fewer, this cuts off the surplus entries and the loop below does
  // not run. Missing coordinates count as 0 quads and empty the index.
  Index.SetCount(6 * QuadCount);
  for (Int64 Q = FirstNew; Q < QuadCount; ++Q) {
    const auto Base = static_cast<std::int32_t>(4 * Q);
    const std::int32_t Values[6] = {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3};
    for (Int64 I = 0; I < 6; ++I)
      Index.Items(6 * Q + I) = Values[I];
  }
  return FInternalTrianglesCoordIndex.get();
}

} // namespace zelmar
