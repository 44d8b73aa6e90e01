#include "engine/scene/triangle_octree.h"

#include "engine/base/format.h"
#include "engine/math/boxes.h"

namespace zelmar {

struct TTriangleOctree::TLineQuery {
  TVector3 &Intersection;
  Single &IntersectionDistance;
  /* Pos1 and Pos2 - Pos1 of a segment, the ray's origin and direction. */
  TVector3 Start, Direction;
  /* Pos2 of a segment, unused for a ray. */
  TVector3 SegmentEnd;
  bool IsSegment;
  Int64 Tag;
  bool ReturnClosestIntersection;
  PTriangle TriangleToIgnore;
  bool IgnoreMarginAtStart;
  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc;
};

// TTriangleOctreeNode ---------------------------------------------------------------------

TTriangleOctree &TTriangleOctreeNode::Tree() const
{
  return *static_cast<TTriangleOctree *>(ParentTree());
}

TBox3D TTriangleOctreeNode::ItemBoundingBox(Integer ItemIndex)
{
  return Tree().FItemBoxes[std::size_t(ItemIndex)];
}

void TTriangleOctreeNode::PutItemIntoSubNodes(Integer ItemIndex)
{
  const TTriangleOctree &T = Tree();
  const TTriangle3 &Position = T.FTriangles[std::size_t(ItemIndex)].LocalGeometry.Position;
  TOctreeSubnodeIndex Low, High;
  SubnodesWithBox(T.FItemBoxes[std::size_t(ItemIndex)], Low, High);
  if (Low[0] == High[0] && Low[1] == High[1] && Low[2] == High[2]) {
    // A range of one child: it gets the triangle whether the exact test passes or not.
    TreeSubNodes(Low)->AddItem(ItemIndex);
    return;
  }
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

PTriangle TTriangleOctreeNode::CommonSegmentLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                                 const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                                 bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                                 bool IgnoreMarginAtStart,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  TTriangleOctree::TLineQuery Q{Intersection,
                                IntersectionDistance,
                                Pos1,
                                Pos2 - Pos1,
                                Pos2,
                                true,
                                Tag,
                                ReturnClosestIntersection,
                                TriangleToIgnore,
                                IgnoreMarginAtStart,
                                TrianglesToIgnoreFunc};
  const TInt32List &Items = *ItemsIndices();
  return Tree().LineLeaf(Items.begin(), Items.end(), Q);
}

PTriangle TTriangleOctreeNode::CommonRayLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                             const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                             Int64 Tag, bool ReturnClosestIntersection,
                                             PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  TTriangleOctree::TLineQuery Q{Intersection,
                                IntersectionDistance,
                                RayOrigin,
                                RayDirection,
                                RayOrigin,
                                false,
                                Tag,
                                ReturnClosestIntersection,
                                TriangleToIgnore,
                                IgnoreMarginAtStart,
                                TrianglesToIgnoreFunc};
  const TInt32List &Items = *ItemsIndices();
  return Tree().LineLeaf(Items.begin(), Items.end(), Q);
}

PTriangle TTriangleOctreeNode::SegmentCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                                const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                                bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                                bool IgnoreMarginAtStart,
                                                const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (this != Tree().TreeRoot())
    return CommonSegment(Intersection, IntersectionDistance, Pos1, Pos2, Tag, ReturnClosestIntersection,
                         TriangleToIgnore, IgnoreMarginAtStart, TrianglesToIgnoreFunc);
  TTriangleOctree::TLineQuery Q{Intersection,
                                IntersectionDistance,
                                Pos1,
                                Pos2 - Pos1,
                                Pos2,
                                true,
                                Tag,
                                ReturnClosestIntersection,
                                TriangleToIgnore,
                                IgnoreMarginAtStart,
                                TrianglesToIgnoreFunc};
  return Tree().RootLineQuery(Q);
}

PTriangle TTriangleOctreeNode::RayCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                            const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                            Int64 Tag, bool ReturnClosestIntersection,
                                            PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                            const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (this != Tree().TreeRoot())
    return CommonRay(Intersection, IntersectionDistance, RayOrigin, RayDirection, Tag,
                     ReturnClosestIntersection, TriangleToIgnore, IgnoreMarginAtStart, TrianglesToIgnoreFunc);
  TTriangleOctree::TLineQuery Q{Intersection,
                                IntersectionDistance,
                                RayOrigin,
                                RayDirection,
                                RayOrigin,
                                false,
                                Tag,
                                ReturnClosestIntersection,
                                TriangleToIgnore,
                                IgnoreMarginAtStart,
                                TrianglesToIgnoreFunc};
  return Tree().RootLineQuery(Q);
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
  FFlatValid = false;
  FFlatTriangles.clear();
  FTriangles.emplace_back();
  FTriangles.back().Init(Shape, Position, Normal, TexCoord, Face);
  if (FItemBoxes.capacity() < FTriangles.capacity()) {
    FItemBoxes.reserve(FTriangles.capacity());
    FMailboxTag.reserve(FTriangles.capacity());
    FMailboxHit.reserve(FTriangles.capacity());
  }
  FItemBoxes.push_back(TriangleBoundingBox(Position));
  FMailboxTag.push_back(-1);
  FMailboxHit.push_back(0);
  TreeRoot()->AddItem(Integer(FTriangles.size() - 1));
}

PTriangle TTriangleOctree::LineLeaf(const std::int32_t *Begin, const std::int32_t *End, TLineQuery &Q)
{
  // The triangle list may have grown past the tree's own per-triangle arrays only by a
  // caller adding to Triangles() directly; such triangles are in no leaf, but keep the
  // arrays as long as the list.
  if (FMailboxTag.size() < FTriangles.size()) {
    FMailboxTag.resize(FTriangles.size(), -1);
    FMailboxHit.resize(FTriangles.size(), 0);
  }
  Q.IntersectionDistance = 0;
  PTriangle Result = nullptr;
  const bool Packed = FFlatValid;
  // Start fetching every item's mailbox and geometry at once: the walk is bound by
  // memory latency, and the items of a leaf are independent.
  if (Packed)
    for (const std::int32_t *P = Begin; P != End; ++P) {
      __builtin_prefetch(&FMailboxTag[std::size_t(*P)]);
      __builtin_prefetch(&FFlatTriangles[std::size_t(*P)]);
    }
  for (const std::int32_t *P = Begin; P != End; ++P) {
    const std::size_t Item = std::size_t(*P);
    const bool Tested = FMailboxTag[Item] == Q.Tag;
    // Tested already by this query and missed: nothing to do.
    if (Tested && !FMailboxHit[Item])
      continue;
    // Else test (again: the same test gives the same point and distance, and is not
    // counted as a new triangle test).
    const TTriangle3 &Position =
        Packed ? FFlatTriangles[Item].Position : FTriangles[Item].LocalGeometry.Position;
    const TVector4 &Plane = Packed ? FFlatTriangles[Item].Plane : FTriangles[Item].LocalGeometry.Plane;
    TVector3 ThisIntersection;
    Single ThisDistance;
    const bool Hit = Q.IsSegment ? TryTriangleSegmentDirCollision(ThisIntersection, ThisDistance, Position,
                                                                  Plane, Q.Start, Q.Direction)
                                 : TryTriangleRayCollision(ThisIntersection, ThisDistance, Position, Plane,
                                                           Q.Start, Q.Direction);
    if (!Tested) {
      ++TriangleTestsCounter;
      FMailboxTag[Item] = Q.Tag;
      FMailboxHit[Item] = Hit;
    }
    if (!Hit)
      continue;
    TTriangle &T = FTriangles[Item];
    if (&T == Q.TriangleToIgnore || (Q.IgnoreMarginAtStart && TVector3::Equals(ThisIntersection, Q.Start)) ||
        (Q.TrianglesToIgnoreFunc && Q.TrianglesToIgnoreFunc(this, &T)))
      continue;
    if (!Q.ReturnClosestIntersection) {
      Q.Intersection = ThisIntersection;
      Q.IntersectionDistance = ThisDistance;
      return &T;
    }
    if (!Result || ThisDistance < Q.IntersectionDistance) {
      Result = &T;
      Q.Intersection = ThisIntersection;
      Q.IntersectionDistance = ThisDistance;
    }
  }
  return Result;
}

void TTriangleOctree::MakeFlat()
{
  FFlatNodes.clear();
  FFlatItems.clear();
  FFlatTriangles.clear();
  FFlatNodes.reserve(std::size_t(TotalLeafNodes() + TotalNonLeafNodes()));
  FFlatItems.reserve(std::size_t(TotalItemsInLeafs()));
  FFlatTriangles.reserve(FTriangles.size());
  for (const TTriangle &T : FTriangles)
    FFlatTriangles.push_back({T.LocalGeometry.Position, T.LocalGeometry.Plane});
  const TOctreeNode &Root = *TOctree::TreeRoot();
  if (Root.IsLeaf()) {
    FFlatItems.assign(Root.ItemsIndices()->begin(), Root.ItemsIndices()->end());
    FFlatNodes.push_back({Root.Box(), 0, std::uint32_t(FFlatItems.size()) | FlatLeafBit});
  } else {
    FFlatNodes.push_back({Root.Box(), 1, std::uint32_t(OctreeFlatAxes(Root.Box()))});
    FFlatNodes.resize(9);
    MakeFlatChildren(Root, 1);
  }
  FFlatValid = true;
}

void TTriangleOctree::MakeFlatChildren(const TOctreeNode &Source, std::size_t FirstChild)
{
  // Depth first, the eight children of a node side by side and their subtrees after
  // them, so that a walk down the tree reads nearby memory.
  for (Integer C = 0; C < 8; ++C) {
    const TOctreeNode &Child = *Source.TreeSubNodesFlat(C);
    if (Child.IsLeaf()) {
      const std::size_t Begin = FFlatItems.size();
      FFlatItems.insert(FFlatItems.end(), Child.ItemsIndices()->begin(), Child.ItemsIndices()->end());
      FFlatNodes[FirstChild + std::size_t(C)] = {Child.Box(), std::uint32_t(Begin),
                                                 std::uint32_t(FFlatItems.size() - Begin) | FlatLeafBit};
    } else {
      const std::size_t GrandChildren = FFlatNodes.size();
      FFlatNodes[FirstChild + std::size_t(C)] = {Child.Box(), std::uint32_t(GrandChildren),
                                                 std::uint32_t(OctreeFlatAxes(Child.Box()))};
      FFlatNodes.resize(GrandChildren + 8);
      MakeFlatChildren(Child, GrandChildren);
    }
  }
}

PTriangle TTriangleOctree::FlatLine(std::uint32_t NodeIndex, TLineQuery &Q)
{
  const TFlatNode &Node = FFlatNodes[NodeIndex];
  if (Node.Extra & FlatLeafBit) {
    const std::int32_t *Items = FFlatItems.data() + Node.Link;
    return LineLeaf(Items, Items + (Node.Extra & ~FlatLeafBit), Q);
  }
  // The same visiting sequence as the node walk (TBaseTrianglesOctreeNode::LineChildren).
  const std::uint32_t FirstChild = Node.Link;
  for (std::size_t Byte = 0; Byte < 8 * sizeof(TFlatNode); Byte += 64)
    __builtin_prefetch(reinterpret_cast<const char *>(&FFlatNodes[FirstChild]) + Byte);
  TOctreeLineChildren Children;
  if (!OctreeLineChildren(Node.Box, Node.Box.Center(), Integer(Node.Extra), Q.Start, Q.Direction, Q.IsSegment,
                          Q.SegmentEnd, Children))
    return nullptr;
  // The children to visit; the item lists of the leaves among them start loading now.
  std::uint32_t Visit[4];
  TOctreeSubnodeIndex Current = Children.First;
  for (Integer Step = 0; Step <= Children.Count; ++Step) {
    if (Step > 0)
      Current[Children.Order[Step - 1]] = !Current[Children.Order[Step - 1]];
    Visit[Step] = FirstChild + std::uint32_t(Current.Flat());
    const TFlatNode &C = FFlatNodes[Visit[Step]];
    if (C.Extra & FlatLeafBit)
      __builtin_prefetch(FFlatItems.data() + C.Link);
  }
  PTriangle Result = nullptr;
  for (Integer Step = 0; Step <= Children.Count; ++Step) {
    Result = FlatLine(Visit[Step], Q);
    if (Result &&
        (!Q.ReturnClosestIntersection || OctreeHitInsideChild(FFlatNodes[Visit[Step]].Box, Q.Intersection)))
      return Result;
  }
  return Result;
}

PTriangle TTriangleOctree::RootLineQuery(TLineQuery &Q)
{
  if (!FFlatValid)
    MakeFlat();
  return FlatLine(0, Q);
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
