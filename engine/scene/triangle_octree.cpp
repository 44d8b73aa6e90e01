#include "engine/scene/triangle_octree.h"

#include "engine/base/format.h"

namespace zelmar {

// TTriangleOctreeNode ---------------------------------------------------------------------

TTriangleOctree &TTriangleOctreeNode::Tree() const
{
  return *static_cast<TTriangleOctree *>(ParentTree());
}

TBox3D TTriangleOctreeNode::ItemBoundingBox(Integer ItemIndex)
{
  return TriangleBoundingBox(Tree().Triangles()[std::size_t(ItemIndex)].LocalGeometry.Position);
}

void TTriangleOctreeNode::PutItemIntoSubNodes(Integer ItemIndex)
{
  const TTriangle3 &Position = Tree().Triangles()[std::size_t(ItemIndex)].LocalGeometry.Position;
  TOctreeSubnodeIndex Low, High;
  SubnodesWithBox(TriangleBoundingBox(Position), Low, High);
  bool AnyCollided = false;
  for (Integer X = Low[0]; X <= Integer(High[0]); ++X)
    for (Integer Y = Low[1]; Y <= Integer(High[1]); ++Y)
      for (Integer Z = Low[2]; Z <= Integer(High[2]); ++Z) {
        TOctreeNode *C = TreeSubNodes(X, Y, Z);
        if (C->Box().OverlapsTriangle(Position)) {
          C->AddItem(ItemIndex);
          AnyCollided = true;
        }
      }
  if (!AnyCollided)
    for (Integer X = Low[0]; X <= Integer(High[0]); ++X)
      for (Integer Y = Low[1]; Y <= Integer(High[1]); ++Y)
        for (Integer Z = Low[2]; Z <= Integer(High[2]); ++Z)
          TreeSubNodes(X, Y, Z)->AddItem(ItemIndex);
}

bool TTriangleOctreeNode::Accepted(PTriangle Triangle, PTriangle TriangleToIgnore,
                                   const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  return Triangle != TriangleToIgnore &&
         !(TrianglesToIgnoreFunc && TrianglesToIgnoreFunc(ParentTree(), Triangle));
}

namespace {

template <class TTest> PTriangle FirstInLeaf(TInt32List &Items, std::vector<TTriangle> &Triangles, TTest Test)
{
  for (const std::int32_t Item : Items) {
    const PTriangle T = &Triangles[std::size_t(Item)];
    if (Test(*T))
      return T;
  }
  return nullptr;
}

} // namespace

PTriangle TTriangleOctreeNode::CommonSphereLeaf(const TVector3 &Pos, Single Radius,
                                                PTriangle TriangleToIgnore,
                                                const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return FirstInLeaf(*ItemsIndices(), Tree().Triangles(), [&](TTriangle &T) {
    return IsTriangleSphereCollision(T.LocalGeometry.Position, T.LocalGeometry.Plane, Pos, Radius) &&
           Accepted(&T, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TTriangleOctreeNode::CommonSphere2DLeaf(const TVector2 &Pos, Single Radius,
                                                  PTriangle TriangleToIgnore,
                                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return FirstInLeaf(*ItemsIndices(), Tree().Triangles(), [&](TTriangle &T) {
    return IsTriangleSphereCollision2D(T.LocalGeometry.Position, Pos, Radius) &&
           Accepted(&T, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TTriangleOctreeNode::CommonPoint2DLeaf(const TVector2 &Point, PTriangle TriangleToIgnore,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return FirstInLeaf(*ItemsIndices(), Tree().Triangles(), [&](TTriangle &T) {
    return PointInTriangle2D(Point, T.LocalGeometry.Position) &&
           Accepted(&T, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TTriangleOctreeNode::CommonBoxLeaf(const TBox3D &ABox, PTriangle TriangleToIgnore,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return FirstInLeaf(*ItemsIndices(), Tree().Triangles(), [&](TTriangle &T) {
    return ABox.OverlapsTriangle(T.LocalGeometry.Position) &&
           Accepted(&T, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

template <class THit>
PTriangle TTriangleOctreeNode::LineLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                        const TVector3 &Start, bool ReturnClosestIntersection,
                                        PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                        const TTriangleIgnoreFunc &TrianglesToIgnoreFunc, THit Hit)
{
  IntersectionDistance = 0;
  PTriangle Result = nullptr;
  std::vector<TTriangle> &Triangles = Tree().Triangles();
  for (const std::int32_t Item : *ItemsIndices()) {
    const PTriangle T = &Triangles[std::size_t(Item)];
    TVector3 ThisIntersection;
    Single ThisDistance;
    if (!Hit(*T, ThisIntersection, ThisDistance))
      continue;
    if (T == TriangleToIgnore || (IgnoreMarginAtStart && TVector3::Equals(ThisIntersection, Start)) ||
        (TrianglesToIgnoreFunc && TrianglesToIgnoreFunc(ParentTree(), T)))
      continue;
    if (!ReturnClosestIntersection) {
      Intersection = ThisIntersection;
      IntersectionDistance = ThisDistance;
      return T;
    }
    if (!Result || ThisDistance < IntersectionDistance) {
      Result = T;
      Intersection = ThisIntersection;
      IntersectionDistance = ThisDistance;
    }
  }
  return Result;
}

PTriangle TTriangleOctreeNode::CommonSegmentLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                                 const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                                 bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                                 bool IgnoreMarginAtStart,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  const TVector3 Direction = Pos2 - Pos1;
  return LineLeaf(Intersection, IntersectionDistance, Pos1, ReturnClosestIntersection, TriangleToIgnore,
                  IgnoreMarginAtStart, TrianglesToIgnoreFunc, [&](TTriangle &T, TVector3 &I, Single &D) {
                    return T.SegmentDirHit(I, D, Pos1, Direction, Tag);
                  });
}

PTriangle TTriangleOctreeNode::CommonRayLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                             const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                             Int64 Tag, bool ReturnClosestIntersection,
                                             PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return LineLeaf(Intersection, IntersectionDistance, RayOrigin, ReturnClosestIntersection, TriangleToIgnore,
                  IgnoreMarginAtStart, TrianglesToIgnoreFunc, [&](TTriangle &T, TVector3 &I, Single &D) {
                    return T.RayHit(I, D, RayOrigin, RayDirection, Tag);
                  });
}

// TTriangleOctree ---------------------------------------------------------------------------

TTriangleOctree::TTriangleOctree(const TOctreeLimits &Limits, const TBox3D &Box)
    : TBaseTrianglesOctree(Limits, Box, &CreateOctreeNode<TTriangleOctreeNode>, false)
{
}

TTriangleOctree::TTriangleOctree(const TBox3D &Box) : TTriangleOctree(TOctreeLimits{10, 20}, Box) {}

TTriangleOctree::~TTriangleOctree() = default;

void TTriangleOctree::AddItemTriangle(TObject *Shape, const TTriangle3 &Position, const TTriangle3 &Normal,
                                      const TTriangle4 &TexCoord, const TFaceIndex &Face)
{
  if (TriangleDirection(Position).LengthSqr() == 0)
    return;
  FTriangles.emplace_back();
  FTriangles.back().Init(Shape, Position, Normal, TexCoord, Face);
  TreeRoot()->AddItem(Integer(FTriangles.size() - 1));
}

std::string TTriangleOctree::ItemsStatistics() const
{
  if (FTriangles.empty())
    return "\n  Empty octree - no triangles defined.\n";
  return "\n" + Format("  %d items (=triangles) defined for octree, %d items in octree's leafs\n"
                       "  - so each triangle is present in tree about %f times.\n",
                       {Int64(FTriangles.size()), TotalItemsInLeafs(),
                        Double(TotalItemsInLeafs()) / Double(FTriangles.size())});
}

Int64 TTriangleOctree::TotalItemsInOctree() const
{
  return Int64(FTriangles.size());
}

void TTriangleOctree::EnumerateTriangles(const TEnumerateTriangleFunc &Func)
{
  for (TTriangle &T : FTriangles)
    Func(&T);
}

Cardinal TTriangleOctree::TrianglesCount() const
{
  return Cardinal(FTriangles.size());
}

} // namespace zelmar
