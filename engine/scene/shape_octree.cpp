/*
 * Finds collisions with the triangles of many shapes by means of an octree whose items are indexes
 * into the tree's own shape list. A public query goes through the matching Common method, and the
 * Leaf methods here answer for the shapes of one leaf. They bring the query into each shape's
 * local space and hand it to that shape or its triangle octree, so a moved shape needs no new
 * triangles. The triangle that wins gets its world geometry recalculated just before it is
 * returned. The shape list has to keep its order as long as nodes hold indexes into it.
 */
#include "engine/scene/shape_octree.h"

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/scene/callable_delegate.h"
#include "engine/scene/shape.h"
#include "engine/scene/triangle_octree.h"
#include "engine/x3d/core/x3d_traverse_state.h"

namespace zelmar {

namespace {

// Goes through State(), so it is the transformation of the proxy's state when there is a proxy,
// and the first call may resolve that proxy.
const TTransformation &ShapeTransformation(TShape &Shape)
{
  return Shape.State().Transformation;
}

// World geometry is derived from the local one for the returned triangle alone, which spares
// updating whole shapes whenever they move. Null, meaning no collision, passes through.
PTriangle Refreshed(PTriangle Triangle)
{
  if (Triangle != nullptr)
    TriangleUpdateWorld(*Triangle);
  return Triangle;
}

} // namespace

// TShapeOctreeNode ----------------------------------------------------------------------

TShapeOctree &TShapeOctreeNode::Tree() const
{
  // The unchecked cast holds because the TShapeOctree constructor is what supplies the factory for
  // this node class.
  return *static_cast<TShapeOctree *>(ParentTree());
}

// The shape's box in scene space, grown by 0.0001 on each side so that a flat shape gets some
// thickness: z from 0 to 0 becomes -0.0001 to 0.0001. An empty box is returned unchanged, as
// moving its corners could make it look like a real one.
TBox3D TShapeOctreeNode::ItemBoundingBox(Integer ItemIndex)
{
  TBox3D Box = Tree().ShapesList()[ItemIndex]->BoundingBox();
  if (!Box.IsEmpty()) {
    Box.Data[0] = Box.Data[0] - TVector3(0.0001f, 0.0001f, 0.0001f);
    Box.Data[1] = Box.Data[1] + TVector3(0.0001f, 0.0001f, 0.0001f);
  }
  return Box;
}

// Adds the item to every subnode its box reaches, so one shape can end up in several leaves. A box
// crossing the middle along X only goes into two.
void TShapeOctreeNode::PutItemIntoSubNodes(Integer ItemIndex)
{
  TOctreeSubnodeIndex Low, High;
  SubnodesWithBox(ItemBoundingBox(ItemIndex), Low, High);
  for (Integer X = Low[0]; X <= Integer(High[0]); ++X)
    for (Integer Y = Low[1]; Y <= Integer(High[1]); ++Y)
      for (Integer Z = Low[2]; Z <= Integer(High[2]); ++Z)
        TreeSubNodes(X, Y, Z)->AddItem(ItemIndex);
}

// Decides whether splitting this node pays off and, as a side effect, leaves the choice of unsplit
// axes in the node. Each refusal after the counting leaves that choice at 0.
bool TShapeOctreeNode::SubdivisionWorthwhile()
{
  const TInt32List *Items = ItemsIndices();
  // Cleared first so that the straddling below is measured along all three axes, without a choice
  // left from an earlier call.
  SetUnsplitAxes(0);
  if (Items == nullptr || Items->Count() == 0)
    return true;
  // An axis along which most shapes would land in both halves is not split (a flat
  // world's height): its halves would each hold nearly everything.
  const Integer Count = Integer(Items->Count());
  Integer Straddling[3] = {0, 0, 0};
  for (const std::int32_t Item : *Items) {
    TOctreeSubnodeIndex Low, High;
    SubnodesWithBox(ItemBoundingBox(Item), Low, High);
    for (Integer Axis = 0; Axis < 3; ++Axis)
      Straddling[Axis] += Low[Axis] != High[Axis];
  }
  // Bit 0 stands for X, bit 1 for Y, bit 2 for Z. With 10 shapes, 6 straddling Y give 12 > 10 and
  // set bit 1; exactly 5 give 10 > 10, which is false, and Y is still split.
  Integer Unsplit = 0;
  for (Integer Axis = 0; Axis < 3; ++Axis)
    if (2 * Straddling[Axis] > Count)
      Unsplit |= 1 << Axis;
  // All three axes are ruled out, so there is nothing left to split.
  if (Unsplit == 7)
    return false;
  // Must precede the second pass, which counts the entries under this choice of axes.
  SetUnsplitAxes(Unsplit);
  Int64 Entries = 0;
  for (const std::int32_t Item : *Items) {
    TOctreeSubnodeIndex Low, High;
    SubnodesWithBox(ItemBoundingBox(Item), Low, High);
    // Number of subnodes the box falls into: one that straddles X and Z but not Y counts 2 * 1 * 2
    // = 4.
    Entries += Int64(1 + High[0] - Low[0]) * (1 + High[1] - Low[1]) * (1 + High[2] - Low[2]);
  }
  const TOctree &Octree = *ParentTree();
  // Leaf entries of the whole tree if this node's items are replaced by their copies in the
  // subnodes. With 1000 entries now, 10 items here and 25 copies, that is 1015; for 500 shapes and
  // a duplication limit of 2 the split is refused, as 1015 > 1000.
  const Double After = Double(Octree.TotalItemsInLeafs() - Count + Entries);
  if (Entries > MaxChildrenPerShape * Int64(Count) ||
      After > Double(Octree.MaxLeafItemsDuplication()) * Double(Octree.TotalItemsInOctree())) {
    SetUnsplitAxes(0);
    return false;
  }
  return true;
}

// Returns the first hit in item order, not the nearest one, which is enough for queries that only
// ask whether something is touched. Local gets the shape, its triangle octree and its
// transformation. The item list must exist, so this is for leaves only.
template <class TLocal> PTriangle TShapeOctreeNode::VolumeLeaf(TLocal Local)
{
  for (const std::int32_t Item : *ItemsIndices()) {
    TShape &Shape = *Tree().ShapesList()[Item];
    // May build the triangle octree on this first use; null means the shape keeps none and cannot
    // be hit.
    TTriangleOctree *Octree = Shape.InternalOctreeTriangles();
    if (Octree == nullptr)
      continue;
    try {
      if (const PTriangle Result = Local(Shape, *Octree, ShapeTransformation(Shape)))
        return Result;
    } catch (const ETransformedResultInvalid &) {
      // The query cannot be brought into this shape's space: no collision with it.
    }
  }
  return nullptr;
}

PTriangle TShapeOctreeNode::CommonSphereLeaf(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  // Under uniform scale a sphere stays a sphere: radius 1 in a shape scaled by 2 is 0.5 locally.
  // Otherwise it would become an ellipsoid, so the box around it is tested instead, which can also
  // report triangles near the box corners that the sphere does not reach.
  return VolumeLeaf([&](TShape &, TTriangleOctree &Octree, const TTransformation &T) -> PTriangle {
    if (T.UniformScale)
      return Octree.SphereCollision(T.InverseTransform.MultPoint(Pos), Radius / T.Scale, TriangleToIgnore,
                                    TrianglesToIgnoreFunc);
    const TBox3D Box = Box3D(Pos - TVector3(Radius, Radius, Radius), Pos + TVector3(Radius, Radius, Radius));
    return Octree.BoxCollision(Box.Transform(T.InverseTransform), TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TShapeOctreeNode::CommonSphere2DLeaf(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                               const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return VolumeLeaf([&](TShape &, TTriangleOctree &Octree, const TTransformation &T) -> PTriangle {
    // The point is given z = 0 to pass through the 3D matrix, and the z that comes out is dropped:
    // the test runs in the shape's local XY plane.
    const TVector3 P = T.InverseTransform.MultPoint(TVector3(Pos.X, Pos.Y, 0));
    return Octree.SphereCollision2D(TVector2(P.X, P.Y), Radius / T.Scale, TriangleToIgnore,
                                    TrianglesToIgnoreFunc);
  });
}

PTriangle TShapeOctreeNode::CommonPoint2DLeaf(const TVector2 &Point, PTriangle TriangleToIgnore,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return VolumeLeaf([&](TShape &, TTriangleOctree &Octree, const TTransformation &T) -> PTriangle {
    const TVector3 P = T.InverseTransform.MultPoint(TVector3(Point.X, Point.Y, 0));
    return Octree.PointCollision2D(TVector2(P.X, P.Y), TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TShapeOctreeNode::CommonBoxLeaf(const TBox3D &ABox, PTriangle TriangleToIgnore,
                                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return VolumeLeaf([&](TShape &, TTriangleOctree &Octree, const TTransformation &T) -> PTriangle {
    // A TBox3D has no rotation of its own, so for a rotated shape the local box is larger than
    // ABox and may reach triangles slightly outside it.
    return Octree.BoxCollision(ABox.Transform(T.InverseTransform), TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

// Shared by segments and rays. Local returns its intersection in the shape's space, and this
// method converts it to scene space. Without a hit, Intersection is left untouched and
// IntersectionDistance is 0.
template <class TLocal>
PTriangle TShapeOctreeNode::LineLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                     bool ReturnClosestIntersection, TLocal Local)
{
  PTriangle Result = nullptr;
  TShape *ResultShape = nullptr;
  TVector3 BestLocal{};
  IntersectionDistance = 0;
  for (const std::int32_t Item : *ItemsIndices()) {
    TShape &Shape = *Tree().ShapesList()[Item];
    TVector3 ThisIntersection;
    Single ThisDistance = 0;
    PTriangle ThisTriangle = nullptr;
    try {
      ThisTriangle = Local(Shape, ShapeTransformation(Shape), ThisIntersection, ThisDistance);
    } catch (const ETransformedResultInvalid &) {
      // The line cannot be brought into this shape's space, so the shape counts as not hit and the
      // others are still tried.
      continue;
    }
    if (ThisTriangle == nullptr)
      continue;
    if (!ReturnClosestIntersection) {
      Intersection = ShapeTransformation(Shape).Transform.MultPoint(ThisIntersection);
      IntersectionDistance = ThisDistance;
      return ThisTriangle;
    }
    // Distances from different shapes are compared as they come, so Local has to give them in a
    // measure that does not depend on the shape's scale. On a tie the earlier item stays.
    if (Result == nullptr || ThisDistance < IntersectionDistance) {
      Result = ThisTriangle;
      ResultShape = &Shape;
      // Kept in local space; only the final winner's point is transformed, after the loop.
      BestLocal = ThisIntersection;
      IntersectionDistance = ThisDistance;
    }
  }
  if (Result != nullptr)
    Intersection = ShapeTransformation(*ResultShape).Transform.MultPoint(BestLocal);
  return Result;
}

PTriangle TShapeOctreeNode::CommonSegmentLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                              const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                              bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                              bool IgnoreMarginAtStart,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return LineLeaf(Intersection, IntersectionDistance, ReturnClosestIntersection,
                  [&](TShape &Shape, const TTransformation &T, TVector3 &I, Single &D) {
                    // A shape present in several leaves is asked again during one query; the same
                    // Tag lets it repeat its stored answer. Different queries therefore need
                    // different tags, or a shape would answer with the result of the earlier one.
                    return Shape.SegmentCollision(Tag, I, D, T.InverseTransform.MultPoint(Pos1),
                                                  T.InverseTransform.MultPoint(Pos2),
                                                  ReturnClosestIntersection, TriangleToIgnore,
                                                  IgnoreMarginAtStart, TrianglesToIgnoreFunc);
                  });
}

PTriangle TShapeOctreeNode::CommonRayLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                          const TVector3 &RayOrigin, const TVector3 &RayDirection, Int64 Tag,
                                          bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                          bool IgnoreMarginAtStart,
                                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return LineLeaf(Intersection, IntersectionDistance, ReturnClosestIntersection,
                  [&](TShape &Shape, const TTransformation &T, TVector3 &I, Single &D) {
                    // The direction is not normalized after the transformation. In a shape scaled
                    // by 2 it is half as long, so a distance counted in lengths of the direction
                    // is the same locally and in the scene.
                    return Shape.RayCollision(Tag, I, D, T.InverseTransform.MultPoint(RayOrigin),
                                              T.InverseTransform.MultDirection(RayDirection),
                                              ReturnClosestIntersection, TriangleToIgnore,
                                              IgnoreMarginAtStart, TrianglesToIgnoreFunc);
                  });
}

PTriangle TShapeOctreeNode::SphereCollision(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                            const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return Refreshed(CommonSphere(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc));
}

PTriangle TShapeOctreeNode::SphereCollision2D(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return Refreshed(CommonSphere2D(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc));
}

PTriangle TShapeOctreeNode::PointCollision2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return Refreshed(CommonPoint2D(Point, TriangleToIgnore, TrianglesToIgnoreFunc));
}

PTriangle TShapeOctreeNode::BoxCollision(const TBox3D &ABox, PTriangle TriangleToIgnore,
                                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return Refreshed(CommonBox(ABox, TriangleToIgnore, TrianglesToIgnoreFunc));
}

PTriangle TShapeOctreeNode::SegmentCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                             const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                             bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                             bool IgnoreMarginAtStart,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  // Intersection is already in scene space here; only the triangle's world geometry still has to
  // be brought up to date.
  return Refreshed(CommonSegment(Intersection, IntersectionDistance, Pos1, Pos2, Tag,
                                 ReturnClosestIntersection, TriangleToIgnore, IgnoreMarginAtStart,
                                 TrianglesToIgnoreFunc));
}

PTriangle TShapeOctreeNode::RayCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                         const TVector3 &RayOrigin, const TVector3 &RayDirection, Int64 Tag,
                                         bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                         bool IgnoreMarginAtStart,
                                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return Refreshed(CommonRay(Intersection, IntersectionDistance, RayOrigin, RayDirection, Tag,
                             ReturnClosestIntersection, TriangleToIgnore, IgnoreMarginAtStart,
                             TrianglesToIgnoreFunc));
}

// TShapeOctree ---------------------------------------------------------------------------

TShapeOctree::TShapeOctree(const TOctreeLimits &Limits, const TBox3D &Box, const TShapeList &Shapes)
    : TBaseTrianglesOctree(Limits, Box, &CreateOctreeNode<TShapeOctreeNode>, true)
{
  // Runs after the base class is constructed, so nothing in that construction can look up a shape.
  // No item is inserted here.
  FShapesList.Assign(Shapes);
}

TShapeOctree::~TShapeOctree() = default;

std::string TShapeOctree::ItemsStatistics() const
{
  // Also keeps the average below from dividing by zero. 250 leaf entries for 100 shapes are
  // reported as 2.5 times.
  if (FShapesList.Count() == 0)
    return "\n\n\n  Empty octree - scene has no Shapes, i.e. no visible nodes.\n";
  return "\n" + Format("  %d items (=Shapes) defined for octree, %d items in octree's leafs\n"
                       "  - so each shape is present in tree about %f times.\n"
                       "  (Not counting shapes duplicated in internal nodes.)\n",
                       {Int64(FShapesList.Count()), TotalItemsInLeafs(),
                        Double(TotalItemsInLeafs()) / Double(FShapesList.Count())});
}

Int64 TShapeOctree::TotalItemsInOctree() const
{
  // Counts each shape once, however many leaves hold it; SubdivisionWorthwhile measures
  // duplication against this number.
  return FShapesList.Count();
}

// Goes through the shape list and not the nodes, so a shape held by several leaves is enumerated
// once. Each triangle gets current world geometry before Func sees it.
void TShapeOctree::EnumerateTriangles(const TEnumerateTriangleFunc &Func)
{
  for (TShape *Shape : FShapesList)
    if (TTriangleOctree *Octree = Shape->InternalOctreeTriangles()) {
      auto Update = CallableDelegate<void(PTriangle)>([&Func](PTriangle Triangle) {
        TriangleUpdateWorld(*Triangle);
        Func(Triangle);
      });
      Octree->EnumerateTriangles(Update.Delegate());
    }
}

// Sums what the triangle octrees hold, which may differ from the geometry's own count: a shape
// whose octree was replaced by its box adds 12. Although const, the call may build octrees that do
// not exist yet.
Cardinal TShapeOctree::TrianglesCount() const
{
  Cardinal Result = 0;
  for (TShape *Shape : FShapesList)
    if (TTriangleOctree *Octree = Shape->InternalOctreeTriangles())
      Result += Octree->TrianglesCount();
  return Result;
}

} // namespace zelmar
