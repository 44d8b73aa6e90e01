// The triangle octree's collision queries against a brute-force check over the same
// triangles, and the movement, sliding and height queries built on them.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/math/planes_lines.h"
#include "engine/scene/triangle_octree.h"

using namespace zelmar;

namespace {

const TTriangle3 NoNormals{};
const TTriangle4 NoTexCoords{};
const TFaceIndex NoFace{-1, -1};

class TRandomScene {
public:
  explicit TRandomScene(unsigned Seed, int Count, const TOctreeLimits &Limits) : Random(Seed)
  {
    std::uniform_real_distribution<float> Pos(-9, 9), Edge(-2, 2);
    for (int I = 0; I < Count; ++I) {
      const TVector3 A(Pos(Random), Pos(Random), Pos(Random));
      Triangles.push_back(Triangle3(A, A + TVector3(Edge(Random), Edge(Random), Edge(Random)),
                                    A + TVector3(Edge(Random), Edge(Random), Edge(Random))));
    }
    Tree = std::make_unique<TTriangleOctree>(Limits, Box3D(TVector3(-12, -12, -12), TVector3(12, 12, 12)));
    Tree->Triangles().reserve(Triangles.size());
    for (const TTriangle3 &T : Triangles)
      Tree->AddItemTriangle(nullptr, T, NoNormals, NoTexCoords, NoFace);
  }

  TVector3 Point(float Range)
  {
    std::uniform_real_distribution<float> D(-Range, Range);
    return TVector3(D(Random), D(Random), D(Random));
  }

  std::mt19937 Random;
  std::vector<TTriangle3> Triangles;
  std::unique_ptr<TTriangleOctree> Tree;
};

/* The nearest hit over every triangle, through the same triangle test the leaves use. */
bool BruteRay(const std::vector<TTriangle3> &Triangles, const TVector3 &Origin, const TVector3 &Direction,
              bool Segment, Single &Best)
{
  bool Found = false;
  for (const TTriangle3 &T : Triangles) {
    TVector3 I;
    Single D;
    const bool Hit = Segment ? TryTriangleSegmentDirCollision(I, D, T, T.Plane(), Origin, Direction)
                             : TryTriangleRayCollision(I, D, T, T.Plane(), Origin, Direction);
    if (Hit && (!Found || D < Best)) {
      Found = true;
      Best = D;
    }
  }
  return Found;
}

/* A ray (Segment false) or a segment from Origin to End asked of Tree with the leaf box
   filter off ([0]) and on ([1]); each side's exact triangle tests added to its count. */
struct TFilterAnswers {
  TVector3 Points[2] = {TVector3(0, 0, 0), TVector3(0, 0, 0)};
  Single Distances[2] = {-1, -1};
  PTriangle Results[2] = {};
};
TFilterAnswers AskWithoutAndWithFilter(TTriangleOctree &Tree, bool Segment, const TVector3 &Origin,
                                       const TVector3 &Direction, const TVector3 &End, Integer &TestsWithout,
                                       Integer &TestsWith)
{
  TFilterAnswers A;
  for (const bool Filter : {false, true}) {
    Tree.SetLineLeafFilter(Filter);
    const Integer Before = TriangleTestsCounter;
    const Int64 Tag = NextOctreeQueryTag();
    TTriangleOctreeNode *Root = Tree.TreeRoot();
    A.Results[Filter] = Segment ? Root->SegmentCollision(A.Points[Filter], A.Distances[Filter], Origin, End,
                                                         Tag, true, nullptr, false, nullptr)
                                : Root->RayCollision(A.Points[Filter], A.Distances[Filter], Origin, Direction,
                                                     Tag, true, nullptr, false, nullptr);
    (Filter ? TestsWith : TestsWithout) += Integer(Cardinal(TriangleTestsCounter) - Cardinal(Before));
  }
  return A;
}

template <class TTest> bool BruteAny(const std::vector<TTriangle3> &Triangles, TTest Test)
{
  for (const TTriangle3 &T : Triangles)
    if (Test(T))
      return true;
  return false;
}

} // namespace

TEST(TriangleOctree, RayAndSegmentMatchBruteForce)
{
  TRandomScene Scene(1, 400, {6, 4});
  ASSERT_GT(Scene.Tree->TotalNonLeafNodes(), 8);
  int Hits = 0;
  for (int Query = 0; Query < 1500; ++Query) {
    const TVector3 Origin = Scene.Point(14);
    const bool Segment = Query % 2 == 1;
    const TVector3 Direction = Segment ? Scene.Point(14) - Origin : Scene.Point(1);
    Single Expected = 0;
    const bool Found = BruteRay(Scene.Triangles, Origin, Direction, Segment, Expected);
    TVector3 Intersection;
    Single Distance;
    const PTriangle Closest =
        Segment ? Scene.Tree->SegmentCollision(Intersection, Distance, Origin, Origin + Direction, true,
                                               nullptr, false, nullptr)
                : Scene.Tree->RayCollision(Intersection, Distance, Origin, Direction, true, nullptr, false,
                                           nullptr);
    ASSERT_EQ(Found, Closest != nullptr) << "query " << Query;
    const bool Any = Segment
                         ? Scene.Tree->IsSegmentCollision(Origin, Origin + Direction, nullptr, false, nullptr)
                         : Scene.Tree->IsRayCollision(Origin, Direction, nullptr, false, nullptr);
    EXPECT_EQ(Found, Any) << "query " << Query;
    if (!Found)
      continue;
    ++Hits;
    EXPECT_FLOAT_EQ(Expected, Distance) << "query " << Query;
    EXPECT_TRUE(TVector3::Equals(Origin + Direction * Distance, Intersection));
  }
  EXPECT_GT(Hits, 200);
}

TEST(TriangleOctree, RootWalkMatchesNodeWalk)
{
  // From the root the segment and ray queries walk the tree's flat copy; CommonSegment and
  // CommonRay walk the node objects. Both must give the same triangle, point and
  // distance in every mode, also after triangles are added between queries.
  TRandomScene Scene(3, 300, {6, 4});
  struct TMode {
    const char *Name;
    bool Segment, Closest, IgnoreMarginAtStart;
  };
  const TMode Modes[] = {{"ray, closest", false, true, false},
                         {"ray, any", false, false, false},
                         {"ray, closest, not at start", false, true, true},
                         {"segment, closest", true, true, false},
                         {"segment, any", true, false, false},
                         {"segment, any, not at start", true, false, true}};
  std::uniform_real_distribution<float> Pos(-9, 9), Edge(-2, 2);
  for (int Round = 0; Round < 2; ++Round) {
    TTriangleOctreeNode *Root = Scene.Tree->TreeRoot();
    for (int Query = 0; Query < 600; ++Query) {
      const TVector3 Origin = Scene.Point(14);
      // Every fifth query starts on a triangle's vertex, for IgnoreMarginAtStart.
      const TVector3 Start =
          Query % 5 == 0 ? Scene.Tree->Triangles()[std::size_t(Query) % Scene.Tree->Triangles().size()]
                               .LocalGeometry.Position[0]
                         : Origin;
      const TVector3 Direction = Scene.Point(14) - Start;
      for (const TMode &Mode : Modes) {
        TVector3 FlatPoint(0, 0, 0), NodePoint(0, 0, 0);
        Single FlatDistance = -1, NodeDistance = -1;
        const Int64 FlatTag = NextOctreeQueryTag(), NodeTag = NextOctreeQueryTag();
        const PTriangle Flat =
            Mode.Segment ? Root->SegmentCollision(FlatPoint, FlatDistance, Start, Start + Direction, FlatTag,
                                                  Mode.Closest, nullptr, Mode.IgnoreMarginAtStart, nullptr)
                         : Root->RayCollision(FlatPoint, FlatDistance, Start, Direction, FlatTag,
                                              Mode.Closest, nullptr, Mode.IgnoreMarginAtStart, nullptr);
        const PTriangle Node =
            Mode.Segment ? Root->CommonSegment(NodePoint, NodeDistance, Start, Start + Direction, NodeTag,
                                               Mode.Closest, nullptr, Mode.IgnoreMarginAtStart, nullptr)
                         : Root->CommonRay(NodePoint, NodeDistance, Start, Direction, NodeTag, Mode.Closest,
                                           nullptr, Mode.IgnoreMarginAtStart, nullptr);
        ASSERT_EQ(Node, Flat) << Mode.Name << ", round " << Round << ", query " << Query;
        EXPECT_EQ(NodeDistance, FlatDistance) << Mode.Name << ", query " << Query;
        EXPECT_TRUE(NodePoint.X == FlatPoint.X && NodePoint.Y == FlatPoint.Y && NodePoint.Z == FlatPoint.Z)
            << Mode.Name << ", query " << Query;
      }
    }
    // More triangles: the next queries must see them.
    for (int I = 0; I < 100; ++I) {
      const TVector3 A(Pos(Scene.Random), Pos(Scene.Random), Pos(Scene.Random));
      Scene.Tree->AddItemTriangle(nullptr,
                                  Triangle3(A, A + TVector3(Edge(Scene.Random), Edge(Scene.Random), 0),
                                            A + TVector3(0, Edge(Scene.Random), Edge(Scene.Random))),
                                  NoNormals, NoTexCoords, NoFace);
    }
  }
}

namespace {

/* Count small random triangles away from the corner (0, 0, 0) of Tree's unit box, then
   three on the box's faces through that corner: every node at the corner holds all three
   (their boxes, flat across their plane, never hold a middle point), so the tree
   subdivides there down to its depth limit. */
void AddCornerTriangles(TTriangleOctree &Tree, std::mt19937 &Random, int Count)
{
  std::uniform_real_distribution<float> Far(0.3f, 0.95f), Edge(-0.05f, 0.05f);
  for (int I = 0; I < Count; ++I) {
    const TVector3 A(Far(Random), Far(Random), Far(Random));
    Tree.AddItemTriangle(nullptr,
                         Triangle3(A, A + TVector3(Edge(Random), Edge(Random), Edge(Random)),
                                   A + TVector3(Edge(Random), Edge(Random), Edge(Random))),
                         NoNormals, NoTexCoords, NoFace);
  }
  const TVector3 Corner(0, 0, 0), X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  for (const TTriangle3 &T : {Triangle3(Corner, Y, Z), Triangle3(Corner, X, Z), Triangle3(Corner, X, Y)})
    Tree.AddItemTriangle(nullptr, T, NoNormals, NoTexCoords, NoFace);
}

/* The depth of Tree's deepest node. */
Integer DeepestLevel(const TTriangleOctree &Tree)
{
  Integer Deepest = 0;
  std::vector<const TOctreeNode *> Nodes{Tree.TreeRoot()};
  while (!Nodes.empty()) {
    const TOctreeNode *Node = Nodes.back();
    Nodes.pop_back();
    Deepest = std::max(Deepest, Node->Depth());
    if (!Node->IsLeaf())
      for (Integer C = 0; C < 8; ++C)
        Nodes.push_back(Node->TreeSubNodesFlat(C));
  }
  return Deepest;
}

} // namespace

TEST(TriangleOctree, DeepTreeRayWalkMatchesTheNodeWalk)
{
  // Three triangles on the faces through a corner of the root: every node at that corner
  // holds all three (their boxes, flat across their plane, never hold a middle point), so
  // the tree subdivides there down to MaxDepth, past OctreeLineMaxCarriedLevels: the ray
  // walk makes its parameters again from the boxes on the way down, and the deep nodes
  // are too small for the parametric form. Triangles elsewhere keep the duplication low.
  // The ray walk's answers are the node walk's.
  TTriangleOctree Tree(TOctreeLimits{44, 2}, Box3D(TVector3(0, 0, 0), TVector3(1, 1, 1)));
  std::mt19937 Random(5);
  std::uniform_real_distribution<float> Unit(0, 1);
  AddCornerTriangles(Tree, Random, 400);
  EXPECT_GT(DeepestLevel(Tree), OctreeLineMaxCarriedLevels + 4);
  TTriangleOctreeNode *Root = Tree.TreeRoot();
  int Hits = 0, Deep = 0;
  for (int Query = 0; Query < 4000; ++Query) {
    // From outside the root or inside it, through a point at 2^-K of the corner.
    const float Scale = std::ldexp(1.0f, -int(Unit(Random) * 44));
    const TVector3 Target(Scale * Unit(Random), Scale * Unit(Random), Scale * Unit(Random));
    const TVector3 Start = Query % 2 == 0 ? TVector3(Unit(Random) * 3 - 1, Unit(Random) * 3 - 1, 2)
                                          : TVector3(Unit(Random), Unit(Random), Unit(Random));
    const TVector3 Direction = Target - Start;
    for (const bool Closest : {true, false}) {
      TVector3 FlatPoint(0, 0, 0), NodePoint(0, 0, 0);
      Single FlatDistance = -1, NodeDistance = -1;
      const PTriangle Flat = Root->RayCollision(FlatPoint, FlatDistance, Start, Direction,
                                                NextOctreeQueryTag(), Closest, nullptr, false, nullptr);
      const PTriangle Node = Root->CommonRay(NodePoint, NodeDistance, Start, Direction, NextOctreeQueryTag(),
                                             Closest, nullptr, false, nullptr);
      ASSERT_EQ(Node, Flat) << "query " << Query;
      if (!Flat)
        continue;
      Hits += Closest;
      Deep += Closest && Flat - Tree.Triangles().data() >= 400 && Scale < 1e-10f;
      EXPECT_EQ(NodeDistance, FlatDistance) << "query " << Query;
      EXPECT_TRUE(TVector3::PerfectlyEquals(NodePoint, FlatPoint)) << "query " << Query;
    }
  }
  EXPECT_GT(Hits, 2000);
  EXPECT_GT(Deep, 200);
}

TEST(TriangleOctree, FlatWalkAtEveryDepthLimitMatchesTheNodeWalk)
{
  // The flat walk keeps the nodes on its way and their visited children on a stack sized
  // by the depth limit (on the call's stack up to some depth, else on the heap). Three
  // triangles on the faces through a corner of the root make the tree subdivide there
  // down to the limit; rays (with and without a zero direction component) and segments
  // through points ever nearer the corner walk the deepest path. Every answer is the
  // node walk's: same triangle, distance and point.
  for (const Integer MaxDepth : {1, 2, 10, 11, 12, 13, 20}) {
    TTriangleOctree Tree(TOctreeLimits{MaxDepth, 2}, Box3D(TVector3(0, 0, 0), TVector3(1, 1, 1)));
    std::mt19937 Random(unsigned(7 + MaxDepth));
    std::uniform_real_distribution<float> Unit(0, 1);
    AddCornerTriangles(Tree, Random, 200);
    EXPECT_EQ(MaxDepth, DeepestLevel(Tree));
    TTriangleOctreeNode *Root = Tree.TreeRoot();
    int Hits = 0;
    for (int Query = 0; Query < 600; ++Query) {
      const float Scale = std::ldexp(1.0f, -int(Unit(Random) * float(MaxDepth + 2)));
      const TVector3 Target(Scale * Unit(Random), Scale * Unit(Random), Scale * Unit(Random));
      const TVector3 Start = Query % 2 == 0 ? TVector3(Unit(Random) * 3 - 1, Unit(Random) * 3 - 1, 2)
                                            : TVector3(Unit(Random), Unit(Random), Unit(Random));
      TVector3 Direction = Target - Start;
      // Every third query along a plane of constant Y: no parametric form.
      if (Query % 3 == 0)
        Direction.Y = 0;
      for (const bool Segment : {false, true})
        for (const bool Closest : {true, false}) {
          TVector3 FlatPoint(0, 0, 0), NodePoint(0, 0, 0);
          Single FlatDistance = -1, NodeDistance = -1;
          const Int64 FlatTag = NextOctreeQueryTag(), NodeTag = NextOctreeQueryTag();
          const PTriangle Flat =
              Segment ? Root->SegmentCollision(FlatPoint, FlatDistance, Start, Start + Direction, FlatTag,
                                               Closest, nullptr, false, nullptr)
                      : Root->RayCollision(FlatPoint, FlatDistance, Start, Direction, FlatTag, Closest,
                                           nullptr, false, nullptr);
          const PTriangle Node = Segment
                                     ? Root->CommonSegment(NodePoint, NodeDistance, Start, Start + Direction,
                                                           NodeTag, Closest, nullptr, false, nullptr)
                                     : Root->CommonRay(NodePoint, NodeDistance, Start, Direction, NodeTag,
                                                       Closest, nullptr, false, nullptr);
          ASSERT_EQ(Node, Flat) << "depth limit " << MaxDepth << ", query " << Query << ", segment "
                                << Segment << ", closest " << Closest;
          Hits += Flat != nullptr;
          EXPECT_EQ(NodeDistance, FlatDistance) << "depth limit " << MaxDepth << ", query " << Query;
          EXPECT_TRUE(TVector3::PerfectlyEquals(NodePoint, FlatPoint))
              << "depth limit " << MaxDepth << ", query " << Query;
        }
    }
    EXPECT_GT(Hits, 600) << "depth limit " << MaxDepth;
  }
}

TEST(TriangleOctree, FlatSceneMatchesBruteForce)
{
  // Every triangle in the plane y = 1 and the root box exactly around them: every node
  // is flat on Y, so the line traversal visits both Y halves of each.
  std::mt19937 Random(6);
  std::uniform_real_distribution<float> Pos(-8, 8), Edge(-1.5f, 1.5f), Dir(-1, 1);
  std::vector<TTriangle3> Triangles;
  TBox3D Box = TBox3D::Empty();
  for (int I = 0; I < 300; ++I) {
    const TVector3 A(Pos(Random), 1, Pos(Random));
    Triangles.push_back(Triangle3(A, A + TVector3(Edge(Random), 0, Edge(Random)),
                                  A + TVector3(Edge(Random), 0, Edge(Random))));
    Box.Include(TriangleBoundingBox(Triangles.back()));
  }
  TTriangleOctree Tree({6, 4}, Box);
  for (const TTriangle3 &T : Triangles)
    Tree.AddItemTriangle(nullptr, T, NoNormals, NoTexCoords, NoFace);
  ASSERT_GT(Tree.TotalNonLeafNodes(), 1);
  int Hits = 0;
  for (int Query = 0; Query < 1000; ++Query) {
    const bool Segment = Query % 2 == 1;
    const TVector3 Origin(Pos(Random) * 1.2f, Query % 3 == 0 ? 1.0f : 4 * Dir(Random) + 1,
                          Pos(Random) * 1.2f);
    TVector3 Direction(Dir(Random), Dir(Random), Dir(Random));
    if (Segment)
      Direction = Direction * 10;
    Single Expected = 0;
    const bool Found = BruteRay(Triangles, Origin, Direction, Segment, Expected);
    Single Distance;
    const PTriangle Hit =
        Segment ? Tree.SegmentCollision(Distance, Origin, Origin + Direction, true, nullptr, false, nullptr)
                : Tree.RayCollision(Distance, Origin, Direction, true, nullptr, false, nullptr);
    ASSERT_EQ(Found, Hit != nullptr) << "query " << Query;
    if (Found) {
      ++Hits;
      EXPECT_FLOAT_EQ(Expected, Distance) << "query " << Query;
    }
  }
  EXPECT_GT(Hits, 100);
}

TEST(TriangleOctree, VolumeQueriesMatchBruteForce)
{
  TRandomScene Scene(2, 300, {6, 4});
  int Hits[4] = {};
  for (int Query = 0; Query < 1000; ++Query) {
    const TVector3 P = Scene.Point(11);
    std::uniform_real_distribution<float> R(0.05f, 1.5f);
    const Single Radius = R(Scene.Random);

    const bool Sphere = BruteAny(Scene.Triangles, [&](const TTriangle3 &T) {
      return IsTriangleSphereCollision(T, T.Plane(), P, Radius);
    });
    const PTriangle SphereHit = Scene.Tree->SphereCollision(P, Radius, nullptr, nullptr);
    ASSERT_EQ(Sphere, SphereHit != nullptr) << Query;
    if (SphereHit) {
      EXPECT_TRUE(IsTriangleSphereCollision(SphereHit->LocalGeometry.Position, SphereHit->LocalGeometry.Plane,
                                            P, Radius));
    }
    EXPECT_EQ(Sphere, Scene.Tree->IsSphereCollision(P, Radius, nullptr, nullptr));

    const TBox3D Box =
        Box3D(P - TVector3(Radius, Radius * 0.5f, Radius * 2), P + TVector3(Radius, Radius, Radius));
    const bool BoxHit =
        BruteAny(Scene.Triangles, [&](const TTriangle3 &T) { return Box.OverlapsTriangle(T); });
    EXPECT_EQ(BoxHit, Scene.Tree->IsBoxCollision(Box, nullptr, nullptr)) << Query;

    const TVector2 P2(P.X, P.Y);
    const bool Circle = BruteAny(Scene.Triangles, [&](const TTriangle3 &T) {
      return IsTriangleSphereCollision2D(T, P2, Radius * 0.2f);
    });
    EXPECT_EQ(Circle, Scene.Tree->IsSphereCollision2D(P2, Radius * 0.2f, nullptr, nullptr)) << Query;
    const bool Point =
        BruteAny(Scene.Triangles, [&](const TTriangle3 &T) { return PointInTriangle2D(P2, T); });
    EXPECT_EQ(Point, Scene.Tree->IsPointCollision2D(P2, nullptr, nullptr)) << Query;

    Hits[0] += Sphere;
    Hits[1] += BoxHit;
    Hits[2] += Circle;
    Hits[3] += Point;
  }
  for (int H : Hits) {
    EXPECT_GT(H, 50);
    EXPECT_LT(H, 990);
  }
}

TEST(TriangleOctree, EachTriangleIsTestedOncePerQuery)
{
  // One large triangle lies in many leaves; small ones force the subdivision.
  TTriangleOctree Tree({6, 2}, Box3D(TVector3(-10, -10, -10), TVector3(10, 10, 10)));
  Tree.AddItemTriangle(nullptr, Triangle3(TVector3(-9, -9, 0), TVector3(9, -9, 0), TVector3(0, 9, 0)),
                       NoNormals, NoTexCoords, NoFace);
  for (int I = 0; I < 40; ++I) {
    const TVector3 A(-9 + 0.45f * I, 5 - 0.2f * I, 3);
    Tree.AddItemTriangle(nullptr, Triangle3(A, A + TVector3(0.1f, 0, 0), A + TVector3(0, 0.1f, 0)), NoNormals,
                         NoTexCoords, NoFace);
  }
  ASSERT_GT(Tree.TotalItemsInLeafs(), Tree.TotalItemsInOctree() + 4);
  const Integer Before = TriangleTestsCounter;
  Single Distance;
  // A ray grazing along the plane z = 0.001 crosses many leaves holding the large triangle.
  EXPECT_EQ(nullptr, Tree.RayCollision(Distance, TVector3(-9.5f, -8, 0.001f), TVector3(1, 0.9f, 0), true,
                                       nullptr, false, nullptr));
  EXPECT_LE(TriangleTestsCounter - Before, Integer(Tree.TrianglesCount()));
  // Degenerate triangles are skipped.
  Tree.AddItemTriangle(nullptr, Triangle3(TVector3(1, 1, 1), TVector3(2, 2, 2), TVector3(3, 3, 3)), NoNormals,
                       NoTexCoords, NoFace);
  EXPECT_EQ(41u, Tree.TrianglesCount());
}

TEST(TriangleOctree, IgnoringTriangles)
{
  // Three parallel walls across the X axis at x = 1, 2 and 3.
  TTriangleOctree Tree({4, 1}, Box3D(TVector3(-5, -5, -5), TVector3(5, 5, 5)));
  for (float X : {1.f, 2.f, 3.f})
    Tree.AddItemTriangle(nullptr, Triangle3(TVector3(X, -4, -4), TVector3(X, 4, -4), TVector3(X, 0, 4)),
                         NoNormals, NoTexCoords, NoFace);
  TTriangleList &T = Tree.Triangles();
  TVector3 Intersection;
  Single Distance;
  auto Ray = [&](const TVector3 &Origin, PTriangle Ignore, bool IgnoreMargin,
                 const TTriangleIgnoreFunc &Func) {
    return Tree.RayCollision(Intersection, Distance, Origin, TVector3(1, 0, 0), true, Ignore, IgnoreMargin,
                             Func);
  };
  EXPECT_EQ(&T[0], Ray(TVector3(0, 0, 0), nullptr, false, nullptr));
  EXPECT_FLOAT_EQ(1, Distance);
  EXPECT_EQ(&T[1], Ray(TVector3(0, 0, 0), &T[0], false, nullptr));
  // Starting on a wall: the hit at the start counts unless the margin is ignored.
  EXPECT_EQ(&T[1], Ray(TVector3(2, 0, 0), nullptr, false, nullptr));
  EXPECT_FLOAT_EQ(0, Distance);
  EXPECT_EQ(&T[2], Ray(TVector3(2, 0, 0), nullptr, true, nullptr));
  EXPECT_FLOAT_EQ(1, Distance);
  struct TSkipFirstTwo {
    TTriangleList *List;
    bool Ignore(TObject *, PTriangle Triangle) { return Triangle != &List->back(); }
  } Skip{&T};
  EXPECT_EQ(&T[2], Ray(TVector3(0, 0, 0), nullptr, false,
                       TTriangleIgnoreFunc::Method<&TSkipFirstTwo::Ignore>(&Skip)));
  EXPECT_EQ(nullptr, Tree.SphereCollision(TVector3(1.1f, 0, 0), 0.2f, &T[0], nullptr));
  EXPECT_EQ(&T[0], Tree.SphereCollision(TVector3(1.1f, 0, 0), 0.2f, nullptr, nullptr));
  // A segment ending before the second wall sees only the first.
  EXPECT_EQ(nullptr,
            Tree.SegmentCollision(TVector3(0, 0, 0), TVector3(1.5f, 0, 0), true, &T[0], false, nullptr));
}

TEST(TriangleOctree, HeightAndMovement)
{
  // A floor at y = 0 and a wall at x = 1 facing -X.
  TTriangleOctree Tree({4, 1}, Box3D(TVector3(-10, -10, -10), TVector3(10, 10, 10)));
  Tree.AddItemTriangle(nullptr, Triangle3(TVector3(-9, 0, -9), TVector3(-9, 0, 9), TVector3(9, 0, 0)),
                       NoNormals, NoTexCoords, NoFace);
  Tree.AddItemTriangle(nullptr, Triangle3(TVector3(1, -9, -9), TVector3(1, 9, -9), TVector3(1, 0, 9)),
                       NoNormals, NoTexCoords, NoFace);
  const TTriangleIgnoreFunc None;
  Single Height;
  PTriangle Ground;
  EXPECT_TRUE(Tree.HeightCollision(TVector3(0, 2.5f, 0), TVector3(0, 1, 0), nullptr, None, Height, Ground));
  EXPECT_FLOAT_EQ(2.5f, Height);
  EXPECT_EQ(&Tree.Triangles()[0], Ground);
  EXPECT_FALSE(Tree.HeightCollision(TVector3(0, -2.5f, 0), TVector3(0, 1, 0), nullptr, None, Height, Ground));
  EXPECT_EQ(nullptr, Ground);
  EXPECT_EQ(std::numeric_limits<Single>::max(), Height);

  const TBox3D NoBox = TBox3D::Empty();
  const Single R = 0.1f;
  // Plain movement: blocked through the wall, allowed before it.
  EXPECT_FALSE(
      Tree.MoveCollision(TVector3(0, 1, 0), TVector3(2, 1, 0), true, R, NoBox, NoBox, nullptr, None));
  EXPECT_TRUE(
      Tree.MoveCollision(TVector3(0, 1, 0), TVector3(0.5f, 1, 0), true, R, NoBox, NoBox, nullptr, None));
  EXPECT_FALSE(
      Tree.MoveCollision(TVector3(0, 1, 0), TVector3(0.95f, 1, 0), true, R, NoBox, NoBox, nullptr, None));

  TVector3 NewPos;
  // A diagonal move into the wall slides along it, keeping the length of the move.
  ASSERT_TRUE(
      Tree.MoveCollision(TVector3(0, 1, 0), TVector3(2, 1, 1), NewPos, true, R, NoBox, NoBox, nullptr, None));
  EXPECT_NEAR(0, NewPos.X, 1e-5);
  EXPECT_NEAR(1, NewPos.Y, 1e-5);
  EXPECT_NEAR(std::sqrt(5.0f), NewPos.Z, 1e-5);
  // A destination whose sphere touches the wall: pushed out to 1.01 x Radius from the plane.
  ASSERT_TRUE(Tree.MoveCollision(TVector3(0, 1, 0), TVector3(0.95f, 1, 0), NewPos, true, R, NoBox, NoBox,
                                 nullptr, None));
  EXPECT_NEAR(1 - 1.01f * R, NewPos.X, 1e-6);
  // Straight into the wall: the pushed-out position is behind the wall, so the move is refused.
  EXPECT_FALSE(
      Tree.MoveCollision(TVector3(0, 1, 0), TVector3(2, 1, 0), NewPos, true, R, NoBox, NoBox, nullptr, None));
  // Free space: the proposed position.
  ASSERT_TRUE(Tree.MoveCollision(TVector3(0, 1, 0), TVector3(-1, 2, 0), NewPos, true, R, NoBox, NoBox,
                                 nullptr, None));
  EXPECT_TRUE(TVector3::PerfectlyEquals(TVector3(-1, 2, 0), NewPos));
  // Box mode never slides.
  const TBox3D Near = Box3D(TVector3(1.8f, 0.9f, 0.8f), TVector3(2.2f, 1.1f, 1.2f));
  EXPECT_FALSE(
      Tree.MoveCollision(TVector3(0, 1, 0), TVector3(2, 1, 1), NewPos, false, R, NoBox, Near, nullptr, None));
  EXPECT_TRUE(TVector3::PerfectlyEquals(TVector3(2, 1, 1), NewPos));
}

TEST(TriangleOctree, StatisticsOfAnEmptyTree)
{
  TTriangleOctree Tree(Box3D(TVector3(0, 0, 0), TVector3(1, 1, 1)));
  Tree.AddItemTriangle(nullptr, Triangle3(TVector3(0, 0, 0), TVector3(0, 0, 0), TVector3(1, 1, 1)), NoNormals,
                       NoTexCoords, NoFace);
  EXPECT_EQ(0u, Tree.TrianglesCount());
  const std::string S = Tree.Statistics();
  EXPECT_NE(std::string::npos,
            S.find("max depth 10, leaf capacity 20.\n\n  Empty octree - no triangles defined.\n"))
      << S;
  Tree.AddItemTriangle(nullptr, Triangle3(TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(1, 1, 1)), NoNormals,
                       NoTexCoords, NoFace);
  EXPECT_NE(std::string::npos,
            Tree.Statistics().find("  1 items (=triangles) defined for octree, 1 items in octree's leafs\n"
                                   "  - so each triangle is present in tree about 1.00 times.\n"));
}

TEST(TriangleOctree, PlacementTestAgreesWithBoxTriangleOverlap)
{
  // Placement decides with a quicker form of the box-triangle test; it must answer as
  // the box-triangle test in every case, also where the quick answers do not apply.
  std::mt19937 Random(11);
  std::uniform_real_distribution<float> Unit(-1, 1), Size(0.001f, 3), Offset(-1000, 1000);
  std::uniform_int_distribution<int> Pick(0, 7);
  struct TCounts {
    int True = 0, False = 0;
  } Counts;
  for (int Case = 0; Case < 200000; ++Case) {
    // Boxes from cubes to slabs thin on one axis, near the origin or far from it.
    const float Far = Case % 4 == 0 ? Offset(Random) : 0;
    const TVector3 Centre(Far + Unit(Random) * 50, Unit(Random) * 50, Unit(Random) * 50);
    TVector3 Half(Size(Random), Size(Random), Size(Random));
    if (Pick(Random) < 3)
      Half.Data[Pick(Random) % 3] *= 0.001f;
    const TBox3D Box = Box3D(Centre - Half, Centre + Half);
    // Vertices around the box: inside, on its faces, just outside, or across it.
    TTriangle3 T;
    for (int V = 0; V < 3; ++V)
      for (int K = 0; K < 3; ++K) {
        const float H = Half.Data[K];
        switch (Pick(Random)) {
        case 0:
          T.Data[V].Data[K] = Box.Data[0].Data[K];
          break;
        case 1:
          T.Data[V].Data[K] = Box.Data[1].Data[K];
          break;
        case 2:
          T.Data[V].Data[K] = Centre.Data[K] + H * 3 * Unit(Random);
          break;
        case 3:
          T.Data[V].Data[K] = Box.Data[1].Data[K] + 0.00002f * (Unit(Random) + 1);
          break;
        default:
          T.Data[V].Data[K] = Centre.Data[K] + H * 1.2f * Unit(Random);
        }
      }
    const bool Expected = Box.OverlapsTriangle(T);
    ASSERT_EQ(Expected, OctreePlacementOverlapsTriangle(Box, T)) << "case " << Case;
    ++(Expected ? Counts.True : Counts.False);
  }
  // Both answers come up often.
  EXPECT_GT(Counts.True, 20000);
  EXPECT_GT(Counts.False, 5000);

  const float NaN = std::numeric_limits<float>::quiet_NaN();
  const TBox3D Cube = Box3D(TVector3(0, 0, 0), TVector3(1, 1, 1));
  const TTriangle3 WithNaN =
      Triangle3(TVector3(0.5f, 0.5f, 0.5f), TVector3(NaN, 0.5f, 0.5f), TVector3(1, 1, 1));
  EXPECT_EQ(Cube.OverlapsTriangle(WithNaN), OctreePlacementOverlapsTriangle(Cube, WithNaN));
  EXPECT_FALSE(OctreePlacementOverlapsTriangle(TBox3D::Empty(), WithNaN));
}

TEST(TriangleOctree, MailboxesLastForOneQueryTag)
{
  // A query tag given again (as the shape octree does when it reaches a tree twice in
  // one query) finds the triangles already tested; a new tag tests them again.
  TRandomScene Scene(5, 200, {6, 4});
  TTriangleOctreeNode *Root = Scene.Tree->TreeRoot();
  const TVector3 Origin(-14, 0.5f, 0.25f), Direction(1, 0, 0);
  const Int64 Tag = NextOctreeQueryTag();
  TVector3 Point;
  Single Distance;
  Integer Before = TriangleTestsCounter;
  const PTriangle First =
      Root->RayCollision(Point, Distance, Origin, Direction, Tag, true, nullptr, false, nullptr);
  const Integer Tested = TriangleTestsCounter - Before;
  ASSERT_GT(Tested, 0);
  Before = TriangleTestsCounter;
  EXPECT_EQ(First,
            Root->RayCollision(Point, Distance, Origin, Direction, Tag, true, nullptr, false, nullptr));
  EXPECT_EQ(0, TriangleTestsCounter - Before);
  Before = TriangleTestsCounter;
  EXPECT_EQ(First, Root->RayCollision(Point, Distance, Origin, Direction, NextOctreeQueryTag(), true, nullptr,
                                      false, nullptr));
  EXPECT_EQ(Tested, TriangleTestsCounter - Before);
}

namespace {

/* Checks every leaf below Node against the placement rule applied to Reached, the
   triangles that arrive at Node: a child of a triangle's box range gets it when the
   box-triangle test passes, every child of the range when the test fails for all. */
void CheckPlacement(const TOctreeNode &Node, const std::vector<std::int32_t> &Reached,
                    const TTriangleList &Triangles, int &LeavesChecked)
{
  if (Node.IsLeaf()) {
    const std::vector<std::int32_t> Items(Node.ItemsIndices()->begin(), Node.ItemsIndices()->end());
    ASSERT_EQ(Reached, Items) << "leaf at depth " << Node.Depth();
    ++LeavesChecked;
    return;
  }
  std::vector<std::int32_t> ToChild[8];
  for (const std::int32_t Item : Reached) {
    const TTriangle3 &T = Triangles[std::size_t(Item)].LocalGeometry.Position;
    TOctreeSubnodeIndex Low, High;
    Node.SubnodesWithBox(TriangleBoundingBox(T), Low, High);
    std::vector<int> Range, Touched;
    for (int X = Low[0]; X <= int(High[0]); ++X)
      for (int Y = Low[1]; Y <= int(High[1]); ++Y)
        for (int Z = Low[2]; Z <= int(High[2]); ++Z)
          Range.push_back(4 * X + 2 * Y + Z);
    // A range of one child gets the triangle without the test.
    if (Range.size() > 1)
      for (const int Flat : Range)
        if (Node.TreeSubNodesFlat(Flat)->Box().OverlapsTriangle(T))
          Touched.push_back(Flat);
    for (const int Flat : Touched.empty() ? Range : Touched)
      ToChild[Flat].push_back(Item);
  }
  for (int C = 0; C < 8; ++C)
    CheckPlacement(*Node.TreeSubNodesFlat(C), ToChild[C], Triangles, LeavesChecked);
}

struct TBuilt {
  std::unique_ptr<TTriangleOctree> Tree;
  std::string Error;
};

/* The tree of Triangles added one by one (AllAtOnce false) or between
   BeginAddingTriangles and EndAddingTriangles; Before of them are added one by one
   first in both cases. TwoThreads: the bulk build places the subtrees on a second thread
   however few the triangles (when the process may run on two cores). */
TBuilt Build(const std::vector<TTriangle3> &Triangles, const TOctreeLimits &Limits, Single MaxDuplication,
             bool AllAtOnce, std::size_t Before = 0, bool TwoThreads = false, bool WorthwhileAxes = false)
{
  TBox3D Box = TBox3D::Empty();
  for (const TTriangle3 &T : Triangles)
    Box.Include(TriangleBoundingBox(T));
  TBuilt Result;
  Result.Tree = std::make_unique<TTriangleOctree>(Limits, Box);
  Result.Tree->SetSplitsOnlyWorthwhileAxes(WorthwhileAxes);
  Result.Tree->SetMaxLeafItemsDuplication(MaxDuplication);
  if (TwoThreads)
    Result.Tree->SetBulkThreadMinimum(0);
  try {
    for (std::size_t I = 0; I < Before; ++I)
      Result.Tree->AddItemTriangle(nullptr, Triangles[I], NoNormals, NoTexCoords, NoFace);
    if (AllAtOnce)
      Result.Tree->BeginAddingTriangles();
    for (std::size_t I = Before; I < Triangles.size(); ++I)
      Result.Tree->AddItemTriangle(nullptr, Triangles[I], NoNormals, NoTexCoords, NoFace);
    if (AllAtOnce)
      Result.Tree->EndAddingTriangles();
  } catch (const EOctreeMaxDuplicationError &E) {
    Result.Error = E.what();
  }
  return Result;
}

/* Triangles added to Tree between BeginAddingTriangles and EndAddingTriangles. */
void AddAtOnce(TTriangleOctree &Tree, const std::vector<TTriangle3> &Triangles)
{
  Tree.Triangles().reserve(Triangles.size());
  Tree.BeginAddingTriangles();
  for (const TTriangle3 &T : Triangles)
    Tree.AddItemTriangle(nullptr, T, NoNormals, NoTexCoords, NoFace);
  Tree.EndAddingTriangles();
}

} // namespace

TEST(TriangleOctree, LeavesHoldWhatThePlacementRuleGives)
{
  // A wavy height field (flat nodes deep down, triangles crossing thin boxes) and
  // scattered triangles, near the origin and far from it; added one by one and all at
  // once (whose placement tests a node's children together).
  struct TCase {
    const char *Name;
    float Offset;
    bool HeightField;
  };
  for (const TCase &Case : {TCase{"height field", 0, true}, TCase{"height field far away", 5000, true},
                            TCase{"scattered", 0, false}, TCase{"scattered far away", 3000, false}}) {
    std::vector<TTriangle3> Triangles;
    if (Case.HeightField) {
      auto Height = [](float X, float Z) { return std::sin(X * 0.7f) * std::cos(Z * 0.5f) * 0.8f; };
      for (int X = 0; X < 24; ++X)
        for (int Z = 0; Z < 24; ++Z) {
          auto P = [&](int DX, int DZ) {
            return TVector3(Case.Offset + float(X + DX), Height(float(X + DX), float(Z + DZ)), float(Z + DZ));
          };
          Triangles.push_back(Triangle3(P(0, 0), P(1, 0), P(0, 1)));
          Triangles.push_back(Triangle3(P(1, 0), P(1, 1), P(0, 1)));
        }
    } else {
      TRandomScene Scene(9, 500, {6, 4});
      for (const TTriangle3 &T : Scene.Triangles)
        Triangles.push_back(Triangle3(T[0] + TVector3(Case.Offset, 0, 0), T[1] + TVector3(Case.Offset, 0, 0),
                                      T[2] + TVector3(Case.Offset, 0, 0)));
    }
    for (const bool AllAtOnce : {false, true}) {
      TBuilt Built = Build(Triangles, {8, 6}, 64, AllAtOnce);
      ASSERT_EQ(Built.Error, "") << Case.Name;
      TTriangleOctree &Tree = *Built.Tree;
      std::vector<std::int32_t> All(Tree.Triangles().size());
      for (std::size_t I = 0; I < All.size(); ++I)
        All[I] = std::int32_t(I);
      int LeavesChecked = 0;
      CheckPlacement(*Tree.TreeRoot(), All, Tree.Triangles(), LeavesChecked);
      EXPECT_GT(LeavesChecked, 100) << Case.Name << (AllAtOnce ? ", all at once" : "");
    }
  }
}

namespace {

/* Node by node: the same boxes, leaves, item lists and figures. */
void ExpectSameNodes(const TOctreeNode &A, const TOctreeNode &B, const char *Name)
{
  ASSERT_EQ(A.IsLeaf(), B.IsLeaf()) << Name << " at depth " << A.Depth();
  ASSERT_TRUE(TVector3::PerfectlyEquals(A.Box().Data[0], B.Box().Data[0]) &&
              TVector3::PerfectlyEquals(A.Box().Data[1], B.Box().Data[1]))
      << Name;
  ASSERT_EQ(A.ItemsIndices() != nullptr, B.ItemsIndices() != nullptr) << Name;
  if (A.ItemsIndices()) {
    const std::vector<std::int32_t> ItemsA(A.ItemsIndices()->begin(), A.ItemsIndices()->end()),
        ItemsB(B.ItemsIndices()->begin(), B.ItemsIndices()->end());
    ASSERT_EQ(ItemsA, ItemsB) << Name << " at depth " << A.Depth();
  }
  if (!A.IsLeaf())
    for (int C = 0; C < 8; ++C)
      ExpectSameNodes(*A.TreeSubNodesFlat(C), *B.TreeSubNodesFlat(C), Name);
}

} // namespace

TEST(TriangleOctree, AddingAllAtOnceGivesTheSameTree)
{
  std::vector<TTriangle3> HeightField;
  auto Height = [](float X, float Z) { return std::sin(X * 0.7f) * std::cos(Z * 0.5f) * 0.8f; };
  for (int X = 0; X < 30; ++X)
    for (int Z = 0; Z < 30; ++Z) {
      auto P = [&](int DX, int DZ) {
        return TVector3(float(X + DX), Height(float(X + DX), float(Z + DZ)), float(Z + DZ));
      };
      HeightField.push_back(Triangle3(P(0, 0), P(1, 0), P(0, 1)));
      HeightField.push_back(Triangle3(P(1, 0), P(1, 1), P(0, 1)));
      // Now and then a degenerate one (skipped both ways).
      if ((X + Z) % 7 == 0)
        HeightField.push_back(Triangle3(P(0, 0), P(0, 0), P(1, 1)));
    }
  // Vertices on a grid of integers with heights 0 and 2 in a box of 16 x 2 x 16: many of
  // them and many triangle boxes' faces lie on the nodes' middle planes (a box whose
  // minimum equals the middle goes to the upper half only).
  std::vector<TTriangle3> OnMiddlePlanes;
  for (int X = 0; X < 16; ++X)
    for (int Z = 0; Z < 16; ++Z) {
      auto P = [&](int DX, int DZ) {
        return TVector3(float(X + DX), float((X + DX + Z + DZ) % 3 == 0 ? 2 : 0), float(Z + DZ));
      };
      OnMiddlePlanes.push_back(Triangle3(P(0, 0), P(1, 0), P(0, 1)));
      OnMiddlePlanes.push_back(Triangle3(P(1, 1), P(0, 1), P(1, 0)));
    }
  std::vector<TTriangle3> Scattered = TRandomScene(11, 700, {6, 4}).Triangles;
  // Thirty triangles through the middle of the box first: subdividing the root is
  // futile, so it stays a leaf however many follow.
  std::vector<TTriangle3> Futile;
  for (int I = 0; I < 30; ++I)
    Futile.push_back(Triangle3(TVector3(-9, -9 + 0.1f * float(I), -9), TVector3(9, 9, 9 - 0.1f * float(I)),
                               TVector3(9, -9, 0.5f)));
  for (const TTriangle3 &T : Scattered)
    Futile.push_back(T);
  // Triangles with a NaN or infinite coordinate among ordinary ones: their boxes compare
  // false with every middle point. (They land in many leaves: a shallow tree keeps the
  // duplication within the limit.)
  std::vector<TTriangle3> NotFinite = Scattered;
  const float NaN = std::numeric_limits<float>::quiet_NaN(),
              Infinity = std::numeric_limits<float>::infinity();
  for (std::size_t I = 0; I < 6; ++I) {
    TTriangle3 T = Scattered[I * 50];
    T.Data[I % 3].Data[(I + 1) % 3] = I % 2 ? NaN : (I % 4 ? Infinity : -Infinity);
    NotFinite.insert(NotFinite.begin() + std::ptrdiff_t(I * 100 + 50), T);
  }

  struct TCase {
    const char *Name;
    const std::vector<TTriangle3> &Triangles;
    TOctreeLimits Limits;
    std::size_t Before;
  };
  for (const TCase &Case :
       {TCase{"height field", HeightField, {10, 8}, 0}, TCase{"height field, deep", HeightField, {11, 6}, 0},
        TCase{"on middle planes", OnMiddlePlanes, {5, 12}, 0}, TCase{"scattered", Scattered, {6, 4}, 0},
        TCase{"futile root", Futile, {6, 30}, 0}, TCase{"capacity 0", Scattered, {6, 0}, 0},
        TCase{"not finite", NotFinite, {2, 4}, 0},
        TCase{"into a tree holding items", Scattered, {6, 4}, 100}}) {
    const TBuilt OneByOne = Build(Case.Triangles, Case.Limits, 64, false, Case.Before);
    const TBuilt AtOnce = Build(Case.Triangles, Case.Limits, 64, true, Case.Before);
    const TBuilt OnTwoThreads = Build(Case.Triangles, Case.Limits, 64, true, Case.Before, true);
    ASSERT_EQ("", OneByOne.Error) << Case.Name;
    ASSERT_EQ("", AtOnce.Error) << Case.Name;
    ASSERT_EQ("", OnTwoThreads.Error) << Case.Name;
    ExpectSameNodes(*OneByOne.Tree->TreeRoot(), *AtOnce.Tree->TreeRoot(), Case.Name);
    ExpectSameNodes(*OneByOne.Tree->TreeRoot(), *OnTwoThreads.Tree->TreeRoot(), Case.Name);
    EXPECT_EQ(AtOnce.Tree->Statistics(), OnTwoThreads.Tree->Statistics()) << Case.Name;
    // Their flat copies give the same answers to the bit.
    std::mt19937 Random(5);
    std::uniform_real_distribution<float> Unit(-1, 1);
    const TBox3D &Box = AtOnce.Tree->TreeRoot()->Box();
    for (int Ray = 0; Ray < 300 && !Box.IsEmpty(); ++Ray) {
      const TVector3 Origin(Box.Data[0].X + (Box.Data[1].X - Box.Data[0].X) * (Unit(Random) + 1) / 2,
                            Box.Data[1].Y + 1,
                            Box.Data[0].Z + (Box.Data[1].Z - Box.Data[0].Z) * (Unit(Random) + 1) / 2);
      const TVector3 Direction(Unit(Random), -1, Unit(Random));
      Single DistanceOne = 0, DistanceTwo = 0;
      const PTriangle One =
          AtOnce.Tree->RayCollision(DistanceOne, Origin, Direction, true, nullptr, false, nullptr);
      const PTriangle Two =
          OnTwoThreads.Tree->RayCollision(DistanceTwo, Origin, Direction, true, nullptr, false, nullptr);
      ASSERT_EQ(One != nullptr, Two != nullptr) << Case.Name << ", ray " << Ray;
      if (One) {
        EXPECT_EQ(One - AtOnce.Tree->Triangles().data(), Two - OnTwoThreads.Tree->Triangles().data())
            << Case.Name << ", ray " << Ray;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(DistanceOne), std::bit_cast<std::uint32_t>(DistanceTwo))
            << Case.Name << ", ray " << Ray;
      }
    }
    EXPECT_EQ(OneByOne.Tree->Statistics(), AtOnce.Tree->Statistics()) << Case.Name;
    EXPECT_EQ(OneByOne.Tree->TotalLeafNodes(), AtOnce.Tree->TotalLeafNodes()) << Case.Name;
    EXPECT_EQ(OneByOne.Tree->TotalNonLeafNodes(), AtOnce.Tree->TotalNonLeafNodes()) << Case.Name;
    EXPECT_EQ(OneByOne.Tree->TotalItemsInLeafs(), AtOnce.Tree->TotalItemsInLeafs()) << Case.Name;
    // More triangles one by one afterwards land alike.
    for (int I = 0; I < 40; ++I) {
      const TTriangle3 &T = Case.Triangles[std::size_t(I) * 7 % Case.Triangles.size()];
      const TTriangle3 Moved = Triangle3(T[0] * 0.5f, T[1] * 0.5f, T[2] * 0.5f);
      OneByOne.Tree->AddItemTriangle(nullptr, Moved, NoNormals, NoTexCoords, NoFace);
      AtOnce.Tree->AddItemTriangle(nullptr, Moved, NoNormals, NoTexCoords, NoFace);
    }
    ExpectSameNodes(*OneByOne.Tree->TreeRoot(), *AtOnce.Tree->TreeRoot(), Case.Name);
  }
  EXPECT_EQ(1, Build(Futile, {6, 30}, 64, true).Tree->TotalLeafNodes());
}

TEST(TriangleOctree, AddingAllAtOnceMeetsTheDuplicationLimitAsOneByOne)
{
  // Long thin triangles across the box, each in many leaves, among small ones.
  std::vector<TTriangle3> Triangles;
  std::mt19937 Random(3);
  std::uniform_real_distribution<float> Pos(-9, 9);
  for (int I = 0; I < 400; ++I) {
    const TVector3 A(Pos(Random), Pos(Random), Pos(Random));
    if (I % 3 == 0)
      Triangles.push_back(
          Triangle3(TVector3(-9, A.Y, A.Z), TVector3(9, A.Y + 0.01f, A.Z), TVector3(9, A.Y, A.Z + 0.01f)));
    else
      Triangles.push_back(Triangle3(A, A + TVector3(0.1f, 0, 0), A + TVector3(0, 0.1f, 0)));
  }
  // The same triangles sorted: the long ones first, so the duplication is highest early
  // and the final figure is below what was met on the way.
  std::vector<TTriangle3> LongFirst = Triangles;
  std::stable_partition(LongFirst.begin(), LongFirst.end(),
                        [](const TTriangle3 &T) { return T[1].X - T[0].X > 1; });
  const TBuilt Unlimited = Build(Triangles, {8, 2}, 1e6f, false);
  const Double Final = Double(Unlimited.Tree->TotalItemsInLeafs()) / Double(Triangles.size());
  ASSERT_GT(Final, 2.0);

  struct TCase {
    const char *Name;
    const std::vector<TTriangle3> &Triangles;
    Single MaxDuplication;
    bool Raises;
  };
  for (const TCase &Case : {TCase{"within the limit", Triangles, Single(Final * 2), false},
                            TCase{"over the limit", Triangles, Single(Final / 2), true},
                            TCase{"over the limit early only", LongFirst, Single(Final * 1.05), true},
                            TCase{"near the limit, not over", LongFirst, 1e3f, false}}) {
    const TBuilt OneByOne = Build(Case.Triangles, {8, 2}, Case.MaxDuplication, false);
    const TBuilt AtOnce = Build(Case.Triangles, {8, 2}, Case.MaxDuplication, true);
    const TBuilt OnTwoThreads = Build(Case.Triangles, {8, 2}, Case.MaxDuplication, true, 0, true);
    EXPECT_EQ(Case.Raises, !OneByOne.Error.empty()) << Case.Name;
    // The same message, figures included, and the tree left in the same state.
    EXPECT_EQ(OneByOne.Error, AtOnce.Error) << Case.Name;
    EXPECT_EQ(OneByOne.Error, OnTwoThreads.Error) << Case.Name;
    ExpectSameNodes(*OneByOne.Tree->TreeRoot(), *AtOnce.Tree->TreeRoot(), Case.Name);
    ExpectSameNodes(*OneByOne.Tree->TreeRoot(), *OnTwoThreads.Tree->TreeRoot(), Case.Name);
    EXPECT_EQ(OneByOne.Tree->TotalItemsInLeafs(), AtOnce.Tree->TotalItemsInLeafs()) << Case.Name;
    EXPECT_EQ(OneByOne.Tree->TotalItemsInLeafs(), OnTwoThreads.Tree->TotalItemsInLeafs()) << Case.Name;
  }
}

TEST(TriangleOctree, LongFlatStripStopsWithTheDuplicationError)
{
  // A row of unit quads 1 high and 6000 long, flat (as one long line of text): every
  // triangle spans the strip's height, so each split copies it into both halves there.
  // Built at once, the placement stops as soon as its leaves pass the limit (it filled
  // memory first, to bad_alloc, for a longer strip), with the error and the tree adding
  // them one by one gives.
  std::vector<TTriangle3> Strip;
  for (int I = 0; I < 6000; ++I) {
    const float X = float(I);
    Strip.push_back(Triangle3(TVector3(X, 0, 0), TVector3(X + 1, 0, 0), TVector3(X + 1, 1, 0)));
    Strip.push_back(Triangle3(TVector3(X, 0, 0), TVector3(X + 1, 1, 0), TVector3(X, 1, 0)));
  }
  const TBuilt OneByOne = Build(Strip, {10, 32}, 64, false);
  const TBuilt AtOnce = Build(Strip, {10, 32}, 64, true);
  const TBuilt OnTwoThreads = Build(Strip, {10, 32}, 64, true, 0, true);
  ASSERT_NE(std::string(), OneByOne.Error);
  EXPECT_NE(std::string::npos, OneByOne.Error.find("Too much duplication in octree"));
  EXPECT_EQ(OneByOne.Error, AtOnce.Error);
  EXPECT_EQ(OneByOne.Error, OnTwoThreads.Error);
  EXPECT_EQ(OneByOne.Tree->TotalItemsInLeafs(), AtOnce.Tree->TotalItemsInLeafs());
  EXPECT_EQ(OneByOne.Tree->TotalItemsInLeafs(), OnTwoThreads.Tree->TotalItemsInLeafs());
  EXPECT_LE(double(AtOnce.Tree->TotalItemsInLeafs()), 64.0 * double(Strip.size()));
  ExpectSameNodes(*OneByOne.Tree->TreeRoot(), *AtOnce.Tree->TreeRoot(), "strip");
  // Within the limit the strip is built at once as one by one.
  const TBuilt Loose = Build(Strip, {10, 32}, 1e6f, true);
  EXPECT_EQ(std::string(), Loose.Error);
  ExpectSameNodes(*Build(Strip, {10, 32}, 1e6f, false).Tree->TreeRoot(), *Loose.Tree->TreeRoot(), "loose");
}

TEST(TriangleOctree, SegmentsEndingOnEdgesAndVertices)
{
  // A grid of triangles whose edges lie on the nodes' middle planes (the box is 16 wide,
  // the grid's lines at whole numbers), and segments that end exactly on an edge or a
  // vertex, from every side, and start there too.
  std::vector<TTriangle3> Triangles;
  for (int X = 0; X < 16; ++X)
    for (int Y = 0; Y < 16; ++Y) {
      const float Z = float((X + Y) % 3) * 0.5f;
      const TVector3 A(float(X), float(Y), Z), B(float(X + 1), float(Y), Z), C(float(X), float(Y + 1), Z),
          D(float(X + 1), float(Y + 1), Z);
      Triangles.push_back(Triangle3(A, B, C));
      Triangles.push_back(Triangle3(B, D, C));
      // Upright walls on some grid lines.
      if ((X * 7 + Y) % 5 == 0)
        Triangles.push_back(Triangle3(A, B, TVector3(float(X), float(Y), Z + 2)));
    }
  TTriangleOctree Tree({8, 2}, Box3D(TVector3(0, 0, -4), TVector3(16, 16, 4)));
  for (const TTriangle3 &T : Triangles)
    Tree.AddItemTriangle(nullptr, T, NoNormals, NoTexCoords, NoFace);
  std::mt19937 Random(17);
  std::uniform_int_distribution<int> Grid(0, 32);
  std::uniform_real_distribution<float> Offset(-3, 3);
  int Misses = 0, Queries = 0;
  for (int Query = 0; Query < 4000; ++Query) {
    const TTriangle3 &T = Triangles[std::size_t(Random() % Triangles.size())];
    // A point on an edge at a multiple of 1/32 (exact), or a vertex.
    const int I = int(Random() % 3);
    const float S = float(Grid(Random)) / 32;
    const TVector3 OnEdge = T[I] + (T[(I + 1) % 3] - T[I]) * S;
    const TVector3 Other = OnEdge + TVector3(Offset(Random), Offset(Random), Offset(Random));
    for (const bool EndsThere : {true, false}) {
      const TVector3 Pos1 = EndsThere ? Other : OnEdge, Pos2 = EndsThere ? OnEdge : Other;
      Single Expected = 0;
      const bool Found = BruteRay(Triangles, Pos1, Pos2 - Pos1, true, Expected);
      Single Distance;
      const PTriangle Hit = Tree.SegmentCollision(Distance, Pos1, Pos2, true, nullptr, false, nullptr);
      ++Queries;
      if (Found != (Hit != nullptr) || (Found && Expected != Distance)) {
        ++Misses;
        ADD_FAILURE() << "segment (" << Pos1.X << " " << Pos1.Y << " " << Pos1.Z << ") to (" << Pos2.X << " "
                      << Pos2.Y << " " << Pos2.Z << "): brute force " << Found << " at " << Expected
                      << ", octree " << (Hit != nullptr) << " at " << (Hit ? Distance : 0);
        if (Misses > 5)
          return;
      }
      // The same line as a ray (beyond the end too) finds at least as near a hit.
      Single RayExpected = 0;
      const bool RayFound = BruteRay(Triangles, Pos1, Pos2 - Pos1, false, RayExpected);
      const PTriangle RayHit = Tree.RayCollision(Distance, Pos1, Pos2 - Pos1, true, nullptr, false, nullptr);
      if (RayFound != (RayHit != nullptr) || (RayFound && RayExpected != Distance)) {
        ++Misses;
        ADD_FAILURE() << "ray (" << Pos1.X << " " << Pos1.Y << " " << Pos1.Z << ") through (" << Pos2.X << " "
                      << Pos2.Y << " " << Pos2.Z << "): brute force " << RayFound << " at " << RayExpected
                      << ", octree " << (RayHit != nullptr) << " at " << (RayHit ? Distance : 0);
        if (Misses > 5)
          return;
      }
    }
  }
  EXPECT_EQ(0, Misses) << "of " << Queries;
}

TEST(TriangleOctree, LineQueriesGiveTheTriangleTestsAnswerToTheBit)
{
  // One triangle (the root is a leaf): the tree's segment and ray answers are those of
  // TryTriangleSegmentDirCollision and TryTriangleRayCollision, point and parameter to the
  // bit, also for slivers, tiny and far-away triangles, grazing lines and lines through a
  // vertex or along an edge.
  std::mt19937 Random(23);
  std::uniform_real_distribution<float> Unit(-1, 1);
  auto Point = [&](float Scale, float Offset) {
    return TVector3(Unit(Random) * Scale + Offset, Unit(Random) * Scale, Unit(Random) * Scale);
  };
  struct TCase {
    const char *Name;
    float Scale, Offset, Sliver;
  };
  int Hits = 0;
  for (const TCase &Case : {TCase{"ordinary", 4, 0, 1}, TCase{"sliver", 4, 0, 1e-3f},
                            TCase{"tiny", 1e-3f, 0, 1}, TCase{"far away", 3, 5000, 1}}) {
    for (int Shape = 0; Shape < 40; ++Shape) {
      const TVector3 A = Point(Case.Scale, Case.Offset), B = Point(Case.Scale, Case.Offset);
      const TVector3 C = A + (Point(Case.Scale, Case.Offset) - A) * Case.Sliver;
      const TTriangle3 T = Triangle3(A, B, C);
      if (TriangleDirection(T).LengthSqr() == 0)
        continue;
      TTriangleOctree Tree({6, 4}, TriangleBoundingBox(T));
      Tree.AddItemTriangle(nullptr, T, NoNormals, NoTexCoords, NoFace);
      const TVector4 Plane = Tree.Triangles()[0].LocalGeometry.Plane;
      for (int Query = 0; Query < 60; ++Query) {
        // Toward a point of the triangle (or of its plane near it): a vertex, an edge, inside.
        const Single U = Query % 4 == 0 ? 0 : std::fabs(Unit(Random)),
                     V = Query % 5 == 0 ? 0 : std::fabs(Unit(Random));
        const TVector3 Target = A + (B - A) * U + (C - A) * V * (1 - U);
        const TVector3 Origin =
            Query % 7 == 0 ? Target + (B - A) * 3.0f + Plane.XYZ * 1e-3f : Point(Case.Scale * 2, Case.Offset);
        const TVector3 Direction = (Target - Origin) * (Query % 3 == 0 ? 0.5f : 2.0f);
        for (const bool Segment : {false, true}) {
          TVector3 Expected(0, 0, 0), Got(-1, -1, -1);
          Single ExpectedT = 0, GotT = -1;
          const bool Found =
              Segment ? TryTriangleSegmentDirCollision(Expected, ExpectedT, T, Plane, Origin, Direction)
                      : TryTriangleRayCollision(Expected, ExpectedT, T, Plane, Origin, Direction);
          const PTriangle Hit =
              Segment ? Tree.SegmentCollision(Got, GotT, Origin, Origin + Direction, true, nullptr, false,
                                              nullptr)
                      : Tree.RayCollision(Got, GotT, Origin, Direction, true, nullptr, false, nullptr);
          // The segment's end is computed: its direction may differ by rounding.
          if (Segment && !TVector3::PerfectlyEquals((Origin + Direction) - Origin, Direction))
            continue;
          ASSERT_EQ(Found, Hit != nullptr) << Case.Name << ", shape " << Shape << ", query " << Query;
          if (!Found)
            continue;
          ++Hits;
          EXPECT_TRUE(TVector3::PerfectlyEquals(Expected, Got) && ExpectedT == GotT)
              << Case.Name << ", shape " << Shape << ", query " << Query;
        }
      }
    }
  }
  EXPECT_GT(Hits, 1000);
}

TEST(TriangleOctree, BuiltAllAtOnceTheRootWalkMatchesTheNodeWalkOnBoundaries)
{
  // A height field on a whole-number grid with some triangles given twice, in a box whose
  // middle planes fall on the grid lines, built all at once (the bulk build makes the
  // flat copy the root's queries walk). Lines start inside the box, run along middle
  // planes (parallel to node faces), pass through grid vertices and edges (two or more
  // triangles at the same distance) and hit the doubled triangles: the flat walk and
  // the node walk give the same triangle, point and distance, the nearest distance of
  // all, and of a doubled triangle the first of the two.
  auto Height = [](int X, int Z) { return float((X * 3 + Z * 5) % 4) * 0.25f - 0.5f; };
  std::vector<TTriangle3> Triangles;
  std::vector<bool> Doubled;
  for (int X = 0; X < 16; ++X)
    for (int Z = 0; Z < 16; ++Z) {
      auto P = [&](int DX, int DZ) { return TVector3(float(X + DX), Height(X + DX, Z + DZ), float(Z + DZ)); };
      for (const TTriangle3 &T :
           {Triangle3(P(0, 0), P(1, 0), P(0, 1)), Triangle3(P(1, 0), P(1, 1), P(0, 1))}) {
        const bool Twice = (X + 2 * Z) % 5 == 0;
        for (int Copy = 0; Copy < (Twice ? 2 : 1); ++Copy) {
          Triangles.push_back(T);
          Doubled.push_back(Twice && Copy == 1);
        }
      }
    }
  TTriangleOctree Tree({6, 4}, Box3D(TVector3(0, -2, 0), TVector3(16, 2, 16)));
  Tree.Triangles().reserve(Triangles.size());
  Tree.BeginAddingTriangles();
  for (const TTriangle3 &T : Triangles)
    Tree.AddItemTriangle(nullptr, T, NoNormals, NoTexCoords, NoFace);
  Tree.EndAddingTriangles();
  ASSERT_GT(Tree.TotalNonLeafNodes(), 8);
  TTriangleOctreeNode *Root = Tree.TreeRoot();

  std::mt19937 Random(29);
  std::uniform_int_distribution<int> Grid(0, 16);
  std::uniform_real_distribution<float> Pos(0.05f, 15.95f), Dir(-1, 1), Up(-1.9f, 1.9f);
  struct TKind {
    const char *Name;
    TVector3 Origin, Direction;
  };
  int Hits = 0, Queries = 0;
  for (int Query = 0; Query < 900; ++Query) {
    const float GX = float(Grid(Random)), GZ = float(Grid(Random));
    const TKind Kinds[] = {{"inside the box", TVector3(Pos(Random), Up(Random), Pos(Random)),
                            TVector3(Dir(Random), Dir(Random), Dir(Random))},
                           {"along a middle plane x", TVector3(8, Up(Random), Pos(Random)),
                            TVector3(0, Dir(Random), Dir(Random))},
                           {"along a grid plane z", TVector3(Pos(Random), Up(Random), GZ),
                            TVector3(Dir(Random), Dir(Random), 0)},
                           {"down through a grid vertex", TVector3(GX, 1.9f, GZ), TVector3(0, -1, 0)},
                           {"slanted through a grid vertex", TVector3(GX - 0.5f, 1.5f, GZ + 0.25f),
                            TVector3(0.5f, -1.5f, -0.25f)},
                           {"along a grid line on a face", TVector3(GX, 2, GZ), TVector3(1, 0, 0)},
                           {"from outside", TVector3(Pos(Random), 5, -3), TVector3(Dir(Random), -1, 1)}};
    for (const TKind &Kind : Kinds) {
      ++Queries;
      for (const bool Segment : {false, true}) {
        const TVector3 Direction = Segment ? Kind.Direction * 20.0f : Kind.Direction;
        TVector3 FlatPoint(0, 0, 0), NodePoint(0, 0, 0);
        Single FlatDistance = -1, NodeDistance = -1;
        const Int64 FlatTag = NextOctreeQueryTag(), NodeTag = NextOctreeQueryTag();
        const TVector3 End = Kind.Origin + Direction;
        const PTriangle Flat = Segment ? Root->SegmentCollision(FlatPoint, FlatDistance, Kind.Origin, End,
                                                                FlatTag, true, nullptr, false, nullptr)
                                       : Root->RayCollision(FlatPoint, FlatDistance, Kind.Origin, Direction,
                                                            FlatTag, true, nullptr, false, nullptr);
        const PTriangle Node = Segment ? Root->CommonSegment(NodePoint, NodeDistance, Kind.Origin, End,
                                                             NodeTag, true, nullptr, false, nullptr)
                                       : Root->CommonRay(NodePoint, NodeDistance, Kind.Origin, Direction,
                                                         NodeTag, true, nullptr, false, nullptr);
        ASSERT_EQ(Node, Flat) << Kind.Name << ", query " << Query;
        Single Expected = 0;
        const bool Found =
            BruteRay(Triangles, Kind.Origin, Segment ? End - Kind.Origin : Direction, Segment, Expected);
        ASSERT_EQ(Found, Flat != nullptr) << Kind.Name << ", query " << Query;
        if (!Found)
          continue;
        ++Hits;
        EXPECT_EQ(NodeDistance, FlatDistance) << Kind.Name << ", query " << Query;
        EXPECT_TRUE(TVector3::PerfectlyEquals(NodePoint, FlatPoint)) << Kind.Name << ", query " << Query;
        EXPECT_FLOAT_EQ(Expected, FlatDistance) << Kind.Name << ", query " << Query;
        EXPECT_FALSE(Doubled[std::size_t(Flat - Tree.Triangles().data())])
            << Kind.Name << ", query " << Query << ": the second of a doubled triangle";
      }
    }
  }
  EXPECT_GT(Hits, Queries);
}

TEST(TriangleOctree, TheTriangleTestCountWrapsAround)
{
  // A long-running program makes more than 2^31 triangle tests: the count wraps around
  // instead of overflowing (undefined behaviour, which the sanitizers stop at).
  TTriangleOctree Tree(Box3D(TVector3(-1, -1, -1), TVector3(1, 1, 1)));
  Tree.AddItemTriangle(nullptr, Triangle3(TVector3(-1, -1, 0), TVector3(1, -1, 0), TVector3(0, 1, 0)),
                       NoNormals, NoTexCoords, NoFace);
  const Integer Saved = TriangleTestsCounter;
  TriangleTestsCounter = std::numeric_limits<Integer>::max();
  const PTriangle Hit =
      Tree.RayCollision(TVector3(0, 0, -5), TVector3(0, 0, 1), true, nullptr, false, nullptr);
  const Integer After = TriangleTestsCounter;
  TriangleTestsCounter = Saved;
  EXPECT_EQ(&Tree.Triangles()[0], Hit);
  EXPECT_EQ(std::numeric_limits<Integer>::min(), After);
}

TEST(TriangleOctree, QuickLineVisitsAreTheGeneralOnes)
{
  // The walk's quick form of a node's visiting sequence gives the general routine's
  // sequence in every case: lines from inside and outside, parallel to faces, starting on
  // faces and middle planes, through edges and corners between children (where the quick
  // form hands over to the general one), directions with components about the zero
  // tolerance, flat boxes, boxes far from the origin, segments ending short of the box or
  // on a middle plane.
  std::mt19937 Random(41);
  std::uniform_real_distribution<float> Unit(-1, 1), Size(0.0005f, 40), Far(-5000, 5000);
  std::uniform_int_distribution<int> Pick(0, 9);
  int Visited = 0, Missed = 0, Longest = 0;
  for (int Case = 0; Case < 400000; ++Case) {
    const float Offset = Case % 5 == 0 ? Far(Random) : 0;
    TVector3 Min(Offset + Unit(Random) * 20, Unit(Random) * 20, Unit(Random) * 20);
    TVector3 Max = Min + TVector3(Size(Random), Size(Random), Size(Random));
    if (Pick(Random) == 0) {
      // Flat on an axis: no thickness, or less than the same-value tolerance.
      const int Axis = Pick(Random) % 3;
      Max.Data[Axis] = Min.Data[Axis] + (Pick(Random) < 5 ? 0 : 0.00005f);
    }
    const TBox3D Box = Box3D(Min, Max);
    if (Box.IsEmpty())
      continue;
    const TVector3 Middle = Box.Center();
    // Points of interest on each axis: a face, the middle, inside, outside.
    auto Coordinate = [&](int Axis) {
      const float Lo = Box.Data[0].Data[Axis], Hi = Box.Data[1].Data[Axis], Mid = Middle.Data[Axis];
      switch (Pick(Random)) {
      case 0:
        return Lo;
      case 1:
        return Hi;
      case 2:
      case 3:
        return Mid;
      case 4:
        return Lo - (Hi - Lo) * (1 + Unit(Random));
      case 5:
        return Hi + (Hi - Lo) * (1 + Unit(Random));
      default:
        return Lo + (Hi - Lo) * (Unit(Random) + 1) * 0.5f;
      }
    };
    const TVector3 Start(Coordinate(0), Coordinate(1), Coordinate(2));
    TVector3 Direction;
    if (Pick(Random) < 5) {
      // Towards a point of interest: through a middle point, an edge or a corner.
      Direction = TVector3(Coordinate(0), Coordinate(1), Coordinate(2)) - Start;
    } else
      Direction = TVector3(Unit(Random), Unit(Random), Unit(Random));
    for (int Axis = 0; Axis < 3; ++Axis)
      switch (Pick(Random)) {
      case 0:
        Direction.Data[Axis] = 0;
        break;
      case 1:
        Direction.Data[Axis] = (Pick(Random) < 5 ? 1e-4f : -1e-4f) * (1 + 0.01f * Unit(Random));
        break;
      default:
        break;
      }
    const bool IsSegment = Pick(Random) < 4;
    const TVector3 SegmentEnd = Start + Direction * (Pick(Random) < 3 ? 0.3f : 2.0f);
    const Integer FlatAxes = OctreeFlatAxes(Box);
    TOctreeLineChildren General;
    const bool Meets = OctreeLineChildren(Box, Middle, FlatAxes, Start, Direction, IsSegment,
                                          IsSegment ? SegmentEnd : Start, General);
    const TOctreeLineVisits Quick =
        OctreeLineVisits(Box, Middle, FlatAxes, Start, Direction, IsSegment, IsSegment ? SegmentEnd : Start);
    ASSERT_EQ(Meets ? General.VisitCount : 0, Quick.Count) << "case " << Case;
    if (!Meets) {
      ++Missed;
      continue;
    }
    ++Visited;
    Longest = std::max(Longest, Quick.Count);
    for (Integer K = 0; K < Quick.Count; ++K)
      ASSERT_EQ(General.Visit[K], Integer((Quick.Packed >> (4 * K)) & 7))
          << "case " << Case << ", visit " << K;
  }
  EXPECT_GT(Visited, 100000);
  EXPECT_GT(Missed, 10000);
  EXPECT_GE(Longest, 5);
}

TEST(TriangleOctree, ParametricLineVisitsAreTheGeneralOnes)
{
  // The parametric form of a ray's visiting sequence, with the margins made once for the
  // root's box, in nodes down to depth 12 of that root: wherever it answers, its sequence
  // is the general routine's. Rays from inside and outside the node, through its corners,
  // edge points and middle, along its faces and middle planes, nearly axis-parallel, and
  // just beside those points (within rounding of a tie or a little past it).
  std::mt19937 Random(7);
  std::uniform_real_distribution<float> Unit(-1, 1), Size(0.01f, 800), Far(-5000, 5000);
  std::uniform_int_distribution<int> Pick(0, 9), Where(0, 13), Child(0, 7), Depth(0, 12);
  int Met = 0, Ties = 0, Missed = 0;
  for (int Case = 0; Case < 300000; ++Case) {
    const float Offset = Case % 4 == 0 ? Far(Random) : 0;
    const TVector3 RootMin(Offset + Unit(Random) * 100, Unit(Random) * 100, Unit(Random) * 100);
    const TBox3D Root = Box3D(RootMin, RootMin + TVector3(Size(Random), Size(Random) * 0.01f, Size(Random)));
    // A node on a random path from the root, its box made as the walk makes it.
    TOctreeBox4 Node{OctreeFloats4(Root.Data[0]), OctreeFloats4(Root.Data[1])};
    for (int Level = Depth(Random); Level > 0; --Level) {
      const int Flat = Child(Random);
      for (int Axis = 0; Axis < 3; ++Axis) {
        const float Mid = (Node.Min.Data[Axis] + Node.Max.Data[Axis]) * 0.5f;
        (Flat & (4 >> Axis) ? Node.Min : Node.Max).Data[Axis] = Mid;
      }
    }
    const TBox3D Box{{TVector3(Node.Min.Data[0], Node.Min.Data[1], Node.Min.Data[2]),
                      TVector3(Node.Max.Data[0], Node.Max.Data[1], Node.Max.Data[2])}};
    const Integer FlatAxes = OctreeFlatAxes(Box);
    if (FlatAxes != 0)
      continue;
    const TVector3 Middle = Box.Center();
    // On each axis: a face, the middle, inside, outside, or one of those nudged by about
    // the rounding margin.
    auto Coordinate = [&](int Axis) {
      const float Lo = Box.Data[0].Data[Axis], Hi = Box.Data[1].Data[Axis], Mid = Middle.Data[Axis];
      const float Nudge = (Hi - Lo) * Unit(Random) * (Pick(Random) < 5 ? 1e-6f : 1e-4f);
      switch (Where(Random)) {
      case 0:
        return Lo;
      case 1:
        return Hi;
      case 2:
        return Mid;
      case 3:
        return Mid + Nudge;
      case 4:
        return (Pick(Random) < 5 ? Lo : Hi) + Nudge;
      case 5:
        return Lo - (Hi - Lo) * (1 + Unit(Random)) * 2;
      case 6:
        return Hi + (Hi - Lo) * (1 + Unit(Random)) * 2;
      default:
        return Lo + (Hi - Lo) * (Unit(Random) + 1) * 0.5f;
      }
    };
    const TVector3 Start(Coordinate(0), Coordinate(1), Coordinate(2));
    TVector3 Direction = Pick(Random) < 6 ? TVector3(Coordinate(0), Coordinate(1), Coordinate(2)) - Start
                                          : TVector3(Unit(Random), Unit(Random), Unit(Random));
    if (Pick(Random) == 0)
      // Nearly along an axis: the other components just above the zero tolerance.
      for (int Axis = Pick(Random) % 3, K = 0; K < 2; ++K)
        Direction.Data[(Axis + 1 + K) % 3] = (Pick(Random) < 5 ? 1 : -1) * 1.5e-4f * (1 + Unit(Random));
    TOctreeLine4 Line{OctreeFloats4(Start), OctreeFloats4(Direction), OctreeFloats4(Start), false};
    OctreeLineBounds(Line, Root);
    if (!Line.Parametric)
      continue;
    TOctreeLineVisits Quick;
    if (!OctreeParametricLineVisits(Node, OctreeFloats4(Middle), Line, Quick)) {
      ++Ties;
      continue;
    }
    TOctreeLineChildren General;
    const bool Meets = OctreeLineChildren(Box, Middle, FlatAxes, Start, Direction, false, Start, General);
    ASSERT_EQ(Meets ? General.VisitCount : 0, Quick.Count) << "case " << Case;
    if (!Meets) {
      ++Missed;
      continue;
    }
    ++Met;
    for (Integer K = 0; K < Quick.Count; ++K)
      ASSERT_EQ(General.Visit[K], Integer((Quick.Packed >> (4 * K)) & 7))
          << "case " << Case << ", visit " << K;
  }
  EXPECT_GT(Met, 30000);
  EXPECT_GT(Missed, 20000);
  EXPECT_GT(Ties, 50000);
}

TEST(TriangleOctree, LineBoundsMakeTheVisitTables)
{
  // The per-line tables the parametric visiting sequence reads: per set of axes the
  // largest of their margins, and in every 4-bit field the flat position of the child
  // beyond every middle plane along the ray; for directions of every sign pattern and
  // spread.
  const TBox3D Root = Box3D(TVector3(-3, -1, 2), TVector3(700, 5, 9000));
  const TVector3 Directions[] = {{1, 1, 1},       {-1, 2, -3},     {0.001f, -5, 7},    {-4, -0.01f, -0.5f},
                                 {3, 2e-3f, -20}, {-1, -1, 1e-3f}, {0.7f, -0.2f, 0.3f}};
  int Checked = 0;
  for (const TVector3 &Direction : Directions) {
    TOctreeLine4 Line{OctreeFloats4(TVector3(1, 2, 3)), OctreeFloats4(Direction), OctreeFloats4(TVector3()),
                      false};
    OctreeLineBounds(Line, Root);
    ASSERT_TRUE(Line.Parametric);
    for (Integer Lanes = 0; Lanes < 8; ++Lanes) {
      Single Largest = 0;
      for (Integer Axis = 0; Axis < 3; ++Axis)
        if (Lanes & (1 << Axis))
          Largest = std::max(Largest, Line.Margin.Data[Axis]);
      EXPECT_EQ(Largest, Line.LanesMargin[Lanes]) << "lanes " << Lanes;
    }
    Integer First = 0;
    for (Integer Axis = 0; Axis < 3; ++Axis)
      if (Direction.Data[Axis] > 0)
        First |= 4 >> Axis;
    EXPECT_EQ(7 ^ Line.NegativeFlat, First);
    for (Integer Field = 0; Field < 8; ++Field)
      EXPECT_EQ(Integer((Line.BehindSpread >> (4 * Field)) & 15), First) << "field " << Field;
    ++Checked;
  }
  EXPECT_EQ(Checked, 7);
}

TEST(TriangleOctree, CarriedLineParametersGiveTheGeneralVisits)
{
  // The ray walk makes a ray's crossing parameters at the root and carries them down
  // (each child's taken from its parent's, the middle plane's as a mean), making them
  // again from the box every OctreeLineMaxCarriedLevels levels. On paths of up to 40
  // levels (the children the ray visits, or any child), from starts inside and outside
  // the root, through its corners, middle and faces, nearly parallel to its planes:
  // wherever the parametric form answers from the carried parameters, its sequence is the
  // general routine's; wherever they tell whether a point on the ray lies in the node's
  // box widened for a child's hit, that is OctreeHitInsideChild's answer.
  std::mt19937 Random(19);
  std::uniform_real_distribution<float> Unit(-1, 1), Size(0.01f, 800), Far(-5000, 5000);
  std::uniform_int_distribution<int> Pick(0, 9), Where(0, 7), Child(0, 7), Depth(1, 40);
  int Met = 0, Deep = 0, Told = 0, Inside = 0;
  for (int Case = 0; Case < 100000; ++Case) {
    const float Offset = Case % 4 == 0 ? Far(Random) : 0;
    const TVector3 RootMin(Offset + Unit(Random) * 100, Unit(Random) * 100, Unit(Random) * 100);
    const float Thin = Pick(Random) < 5 ? 0.01f : 1;
    const TBox3D Root = Box3D(RootMin, RootMin + TVector3(Size(Random), Size(Random) * Thin, Size(Random)));
    const TVector3 RootMiddle = Root.Center();
    auto Coordinate = [&](const TBox3D &Box, int Axis) {
      const float Lo = Box.Data[0].Data[Axis], Hi = Box.Data[1].Data[Axis], Mid = Box.Center().Data[Axis];
      switch (Where(Random)) {
      case 0:
        return Lo;
      case 1:
        return Hi;
      case 2:
        return Mid;
      case 3:
        return Lo - (Hi - Lo) * (1 + Unit(Random));
      default:
        return Lo + (Hi - Lo) * (Unit(Random) + 1) * 0.5f;
      }
    };
    const TVector3 Start(Coordinate(Root, 0), Coordinate(Root, 1), Coordinate(Root, 2));
    TVector3 Direction = Pick(Random) < 5
                             ? TVector3(Coordinate(Root, 0), Coordinate(Root, 1), Coordinate(Root, 2)) - Start
                             : TVector3(Unit(Random), Unit(Random), Unit(Random));
    if (Pick(Random) < 2)
      // Nearly parallel to a plane or along an axis: components just above the zero
      // tolerance.
      for (int Axis = Pick(Random) % 3, K = Pick(Random) % 2; K < 2; ++K)
        Direction.Data[(Axis + 1 + K) % 3] = (Pick(Random) < 5 ? 1 : -1) * 1.5e-4f * (1 + Unit(Random));
    TOctreeLine4 Line{OctreeFloats4(Start), OctreeFloats4(Direction), OctreeFloats4(Start), false};
    OctreeLineBounds(Line, Root);
    if (!Line.Parametric)
      continue;
    TOctreeBox4 Node{OctreeFloats4(Root.Data[0]), OctreeFloats4(Root.Data[1])};
    TOctreeLineParameters Parameters = OctreeLineParameters(Node, OctreeFloats4(RootMiddle), Line);
    const bool FollowRay = Pick(Random) < 7;
    for (int Level = 0, Levels = Depth(Random), Carried = 0; Level <= Levels; ++Level) {
      const TBox3D Box{{TVector3(Node.Min.Data[0], Node.Min.Data[1], Node.Min.Data[2]),
                        TVector3(Node.Max.Data[0], Node.Max.Data[1], Node.Max.Data[2])}};
      if (OctreeFlatAxes(Box) != 0)
        break;
      const TVector3 Middle = Box.Center();
      TOctreeLineChildren General;
      const bool Meets = OctreeLineChildren(Box, Middle, 0, Start, Direction, false, Start, General);
      TOctreeLineVisits Quick;
      if (OctreeParametricLineVisits(Parameters, Line, Quick)) {
        ASSERT_EQ(Meets ? General.VisitCount : 0, Quick.Count) << "case " << Case << ", level " << Level;
        for (Integer K = 0; K < Quick.Count; ++K)
          ASSERT_EQ(General.Visit[K], Integer((Quick.Packed >> (4 * K)) & 7))
              << "case " << Case << ", level " << Level << ", visit " << K;
        Met += Meets;
        Deep += Meets && Level >= 10;
      }
      // A point on the ray about the node's faces, made as the triangle test makes it.
      const Single Faces[2] = {Parameters.Near.Data[Level % 3], Parameters.Far.Data[Level % 3]};
      const Single T = Faces[Pick(Random) % 2] + (Faces[1] - Faces[0]) * Unit(Random) * 0.01f;
      if (T >= 0) {
        const TVector3 Point(Start.X + Direction.X * T, Start.Y + Direction.Y * T, Start.Z + Direction.Z * T);
        const Integer Told1 = OctreeParametricHitInside(Parameters, T, Line);
        if (Told1 >= 0) {
          ASSERT_EQ(Told1 == 1, OctreeHitInsideChild(Box, Point)) << "case " << Case << ", level " << Level;
          ++Told;
          Inside += Told1;
        }
      }
      // The next node: one the ray visits, or any child.
      const Integer Flat =
          FollowRay && Meets ? General.Visit[Pick(Random) % General.VisitCount] : Child(Random);
      for (int Axis = 0; Axis < 3; ++Axis) {
        const float Mid = (Node.Min.Data[Axis] + Node.Max.Data[Axis]) * 0.5f;
        (Flat & (4 >> Axis) ? Node.Min : Node.Max).Data[Axis] = Mid;
      }
      if (Carried < OctreeLineMaxCarriedLevels) {
        ++Carried;
        Parameters = OctreeChildLineParameters(Parameters, Flat, Line);
      } else {
        Carried = 0;
        TOctreeFloats4 ChildMiddle;
        for (int Axis = 0; Axis < 4; ++Axis)
          ChildMiddle.Data[Axis] = (Node.Min.Data[Axis] + Node.Max.Data[Axis]) * 0.5f;
        Parameters = OctreeLineParameters(Node, ChildMiddle, Line);
      }
    }
  }
  EXPECT_GT(Met, 150000);
  EXPECT_GT(Deep, 7000);
  EXPECT_GT(Told, 400000);
  EXPECT_GT(Inside, 25000);
}

TEST(TriangleOctree, LeafBoxFilterNeverDropsAHit)
{
  // The root walk's leaves skip the triangles whose coded boxes a line does not cross.
  // Rays and segments aimed at triangle vertices and edges, just inside and outside them,
  // grazing the surface, along the axes and from afar must give, with the filter, the
  // triangle, point and distance they give without it, in scenes of random triangles,
  // slivers, a flat grid (a root box without height), tiny triangles and a scene far from
  // the origin, and in leaves of more than 32 items; and the filter must spare triangle
  // tests.
  struct TScene {
    const char *Name;
    std::vector<TTriangle3> Triangles;
    TBox3D Box;
    TOctreeLimits Limits{6, 4};
  };
  std::mt19937 Random(41);
  std::uniform_real_distribution<float> Unit(-1, 1), Fraction(0, 1);
  auto Vector = [&](float Range) { return TVector3(Unit(Random), Unit(Random), Unit(Random)) * Range; };
  std::vector<TScene> Scenes;
  {
    TScene S{"random triangles", {}, Box3D(TVector3(-12, -12, -12), TVector3(12, 12, 12))};
    for (int I = 0; I < 600; ++I) {
      const TVector3 A = Vector(9);
      S.Triangles.push_back(Triangle3(A, A + Vector(2), A + Vector(2)));
    }
    Scenes.push_back(S);
    // Leaves of more than 32 items (a shallow tree).
    S.Name = "random triangles in a shallow tree";
    S.Limits = {1, 4};
    Scenes.push_back(S);
  }
  {
    TScene S{"slivers", {}, Box3D(TVector3(-12, -12, -12), TVector3(12, 12, 12))};
    for (int I = 0; I < 600; ++I) {
      const TVector3 A = Vector(8), Along = Vector(3);
      S.Triangles.push_back(Triangle3(A, A + Along, A + Along * Fraction(Random) + Vector(1e-3f)));
    }
    Scenes.push_back(S);
  }
  {
    TScene S{"flat grid", {}, Box3D(TVector3(0, 0, 0), TVector3(16, 0, 16))};
    for (int X = 0; X < 16; ++X)
      for (int Z = 0; Z < 16; ++Z) {
        auto P = [&](int DX, int DZ) { return TVector3(float(X + DX), 0, float(Z + DZ)); };
        S.Triangles.push_back(Triangle3(P(0, 0), P(1, 0), P(0, 1)));
        S.Triangles.push_back(Triangle3(P(1, 0), P(1, 1), P(0, 1)));
      }
    Scenes.push_back(S);
  }
  {
    TScene S{"tiny triangles", {}, Box3D(TVector3(-1, -1, -1), TVector3(1, 1, 1))};
    for (int I = 0; I < 600; ++I) {
      const TVector3 A = Vector(0.9f);
      S.Triangles.push_back(Triangle3(A, A + Vector(1e-4f), A + Vector(1e-4f)));
    }
    Scenes.push_back(S);
  }
  {
    const TVector3 Far(5000, -3000, 7000);
    TScene S{"far from the origin", {}, Box3D(Far - TVector3(12, 12, 12), Far + TVector3(12, 12, 12))};
    for (int I = 0; I < 600; ++I) {
      const TVector3 A = Far + Vector(9);
      S.Triangles.push_back(Triangle3(A, A + Vector(2), A + Vector(2)));
    }
    Scenes.push_back(S);
  }
  for (const TScene &Scene : Scenes) {
    TTriangleOctree Tree(Scene.Limits, Scene.Box);
    Tree.Triangles().reserve(Scene.Triangles.size());
    Tree.BeginAddingTriangles();
    for (const TTriangle3 &T : Scene.Triangles)
      Tree.AddItemTriangle(nullptr, T, NoNormals, NoTexCoords, NoFace);
    Tree.EndAddingTriangles();
    ASSERT_GT(Tree.TotalLeafNodes(), 7) << Scene.Name;
    const TVector3 Centre = Scene.Box.Center();
    const float Size = std::max({Scene.Box.Size().X, Scene.Box.Size().Y, Scene.Box.Size().Z});
    int Hits = 0, Queries = 0;
    Integer TestsWith = 0, TestsWithout = 0;
    for (int Query = 0; Query < 4000; ++Query) {
      const TTriangle3 &T = Scene.Triangles[std::size_t(Query) % Scene.Triangles.size()];
      const TVector3 Edge = T[(Query / 7 + 1) % 3] - T[(Query / 7) % 3];
      const TVector3 Normal = TriangleDirection(T).Normalize();
      // The point aimed at: a vertex, an edge's middle or a random point of it, then
      // nudged across the edge by a little of its length (the inside test's tolerance is
      // 1e-4 of the triangle).
      const float Along[] = {0, 0.5f, Fraction(Random)};
      const float Across[] = {0, 1e-6f, -1e-6f, 9e-5f, -9e-5f, 2e-4f, -2e-4f};
      const TVector3 OnEdge = T[(Query / 7) % 3] + Edge * Along[Query % 3];
      const TVector3 Inward = (T[(Query / 7 + 2) % 3] - OnEdge);
      // Or a vertex moved away from the centre: outside the triangle and, for a vertex on
      // its box's side, outside that box, but within the test's tolerance up to 3e-4.
      const float Outward[] = {1e-4f, 2.5e-4f, 2.9e-4f, 4e-4f};
      const TVector3 Vertex = T[(Query / 7) % 3];
      const TVector3 Target =
          (Query / 21) % 2 ? Vertex + (Vertex - (T[0] + T[1] + T[2]) / 3.0f) * Outward[(Query / 42) % 4]
                           : OnEdge + Inward * Across[(Query / 3) % 7];
      // Where the line comes from: anywhere, from just above the surface (grazing), along
      // an axis, from afar.
      TVector3 Origin, Direction;
      switch (Query % 5) {
      case 0:
        Origin = Centre + Vector(Size);
        Direction = Target - Origin;
        break;
      case 1: {
        const TVector3 InPlane = TVector3::CrossProduct(Normal, Edge).Normalize();
        const float Height[] = {0, 1e-6f, 1e-4f, -1e-5f};
        Origin = Target - InPlane * (Size * 0.3f) + Normal * (Height[(Query / 5) % 4] * Size);
        Direction = Target - Origin;
        break;
      }
      case 2: {
        const Integer Axis = (Query / 5) % 3;
        Direction = TVector3(0, 0, 0);
        Direction.Data[Axis] = (Query / 15) % 2 ? 1.0f : -1.0f;
        Origin = Target - Direction * Size;
        break;
      }
      case 3:
        Origin = Centre + Vector(1) * (Size * 40);
        Direction = Target - Origin;
        break;
      default:
        Origin = Target + Normal * (Size * 0.01f);
        Direction = -Normal + Vector(0.02f);
        break;
      }
      for (const bool Segment : {false, true}) {
        // A segment ends at the target itself (on an edge or vertex) or a little past it.
        const TVector3 End = Origin + Direction * (Query % 2 ? 1.0f : 1.5f);
        const auto [Points, Distances, Results] =
            AskWithoutAndWithFilter(Tree, Segment, Origin, Direction, End, TestsWithout, TestsWith);
        ++Queries;
        ASSERT_EQ(Results[0], Results[1])
            << Scene.Name << ", query " << Query << (Segment ? ", segment" : ", ray");
        if (!Results[0])
          continue;
        ++Hits;
        EXPECT_EQ(Distances[0], Distances[1]) << Scene.Name << ", query " << Query;
        EXPECT_TRUE(TVector3::PerfectlyEquals(Points[0], Points[1])) << Scene.Name << ", query " << Query;
      }
    }
    EXPECT_GT(Hits, Queries / 10) << Scene.Name;
    EXPECT_LT(TestsWith, TestsWithout) << Scene.Name;
  }
}

TEST(TriangleOctree, FlatCopyOfEveryTreeShapeMatchesTheNodeWalk)
{
  // The flat copy keeps per non-leaf node one block (its non-leaf children's groups, then
  // its leaf children's leaf blocks), and a node's entry tells where its own group lies
  // in its parent's block. Trees of every shape, built one by one and all at once: no
  // triangles, a root leaf, one level under the root with empty children, two levels,
  // every child of the root subdivided (eight groups in one block), and a deep chain
  // whose every node has one subdivided child beside leaves and empty children. Rays and
  // segments aimed at the triangles, and past them, give the node walk's triangle, point
  // and distance, and the nearest distance of all.
  struct TShape {
    const char *Name;
    std::vector<TVector3> Centres;
    std::vector<float> Sizes;
    Integer Depth, SubdividedRootChildren;
  };
  std::vector<TShape> Shapes;
  const float Octant = 4;
  auto OctantCentre = [&](Integer Flat, float Distance) {
    return TVector3(Flat & 4 ? Distance : -Distance, Flat & 2 ? Distance : -Distance,
                    Flat & 1 ? Distance : -Distance);
  };
  Shapes.push_back({"no triangles", {}, {}, 0, 0});
  Shapes.push_back(
      {"a root leaf", {TVector3(-3, 1, 2), TVector3(4, -4, 1), TVector3(1, 1, 1)}, {1, 1, 2}, 0, 0});
  {
    TShape S{"one level, empty children", {}, {}, 1, 0};
    for (const Integer Flat : {0, 1, 2, 5, 7}) {
      S.Centres.push_back(OctantCentre(Flat, Octant));
      S.Sizes.push_back(1);
    }
    Shapes.push_back(S);
  }
  {
    TShape S{"two levels", {}, {}, 2, 1};
    for (const Integer Flat : {0, 3, 4, 6, 7}) {
      S.Centres.push_back(OctantCentre(6, Octant) + OctantCentre(Flat, Octant / 2));
      S.Sizes.push_back(0.5f);
    }
    S.Centres.push_back(OctantCentre(1, Octant));
    S.Sizes.push_back(1);
    Shapes.push_back(S);
  }
  {
    TShape S{"every child of the root subdivided", {}, {}, 2, 8};
    for (Integer Flat = 0; Flat < 8; ++Flat)
      for (const Integer Sub : {0, 2, 5, 6, 7}) {
        S.Centres.push_back(OctantCentre(Flat, Octant) + OctantCentre(Sub, Octant / 2));
        S.Sizes.push_back(0.5f);
      }
    Shapes.push_back(S);
  }
  {
    // Towards the corner (-8, -8, -8): at each level five triangles in the child nearest
    // the corner and one in another child, so that child alone is subdivided.
    TShape S{"a deep chain", {}, {}, 14, 1};
    for (Integer Level = 1; Level <= 12; ++Level) {
      const float Half = std::ldexp(8.0f, -Level);
      const TVector3 Node = TVector3(-8, -8, -8) + TVector3(Half, Half, Half) * 2;
      S.Centres.push_back(Node + OctantCentre(Level % 7 + 1, Half));
      S.Sizes.push_back(Half * 0.5f);
    }
    for (Integer I = 0; I < 5; ++I) {
      const float Half = std::ldexp(8.0f, -13);
      S.Centres.push_back(TVector3(-8, -8, -8) + TVector3(Half, Half, Half) * (0.4f + 0.2f * float(I)));
      S.Sizes.push_back(Half * 0.1f);
    }
    Shapes.push_back(S);
  }
  std::mt19937 Random(43);
  std::uniform_real_distribution<float> Unit(-1, 1), Fraction(0, 1);
  for (const TShape &Shape : Shapes)
    for (const bool AllAtOnce : {false, true}) {
      const std::string Name = std::string(Shape.Name) + (AllAtOnce ? ", built all at once" : ", one by one");
      std::vector<TTriangle3> Triangles;
      for (std::size_t I = 0; I < Shape.Centres.size(); ++I) {
        const TVector3 &C = Shape.Centres[I];
        const float S = Shape.Sizes[I];
        Triangles.push_back(Triangle3(C + TVector3(-S, -S, 0) * 0.5f, C + TVector3(S, -S * 0.25f, S) * 0.5f,
                                      C + TVector3(0, S, -S) * 0.5f));
      }
      TTriangleOctree Tree({16, 4}, Box3D(TVector3(-8, -8, -8), TVector3(8, 8, 8)));
      Tree.Triangles().reserve(Triangles.size());
      if (AllAtOnce)
        Tree.BeginAddingTriangles();
      for (const TTriangle3 &T : Triangles)
        Tree.AddItemTriangle(nullptr, T, NoNormals, NoTexCoords, NoFace);
      if (AllAtOnce)
        Tree.EndAddingTriangles();
      ASSERT_EQ(Tree.Triangles().size(), Triangles.size()) << Name;
      // The shape is the one named.
      Integer Deepest = 0, Subdivided = 0;
      std::vector<const TOctreeNode *> Nodes{Tree.TreeRoot()};
      while (!Nodes.empty()) {
        const TOctreeNode *Node = Nodes.back();
        Nodes.pop_back();
        Deepest = std::max(Deepest, Node->Depth());
        if (Node->IsLeaf())
          continue;
        for (Integer C = 0; C < 8; ++C) {
          Nodes.push_back(Node->TreeSubNodesFlat(C));
          Subdivided += Node == Tree.TreeRoot() && !Node->TreeSubNodesFlat(C)->IsLeaf();
        }
      }
      ASSERT_EQ(Shape.Depth, Deepest) << Name;
      ASSERT_EQ(Shape.SubdividedRootChildren, Subdivided) << Name;

      TTriangleOctreeNode *Root = Tree.TreeRoot();
      int Hits = 0;
      for (int Query = 0; Query < 1200; ++Query) {
        // Aimed at a point of a triangle, from outside the box or inside it; a segment
        // ends short of it, on it or past it. A few lines aim at nothing in particular.
        TVector3 Target(Unit(Random) * 8, Unit(Random) * 8, Unit(Random) * 8);
        if (!Triangles.empty() && Query % 8 != 0) {
          const TTriangle3 &T = Triangles[std::size_t(Query) % Triangles.size()];
          const float U = Fraction(Random), V = Fraction(Random) * (1 - U);
          Target = T[0] + (T[1] - T[0]) * U + (T[2] - T[0]) * V;
        }
        const TVector3 Start = Query % 2 == 0 ? TVector3(Unit(Random), Unit(Random), Unit(Random)) * 12.0f
                                              : TVector3(Unit(Random), Unit(Random), Unit(Random)) * 7.5f;
        const bool Segment = Query % 3 == 0;
        const TVector3 Direction = (Target - Start) * (Segment ? 0.5f + Fraction(Random) : 1.0f);
        for (const bool Closest : {true, false}) {
          TVector3 FlatPoint(0, 0, 0), NodePoint(0, 0, 0);
          Single FlatDistance = -1, NodeDistance = -1;
          const Int64 FlatTag = NextOctreeQueryTag(), NodeTag = NextOctreeQueryTag();
          const TVector3 End = Start + Direction;
          const PTriangle Flat = Segment ? Root->SegmentCollision(FlatPoint, FlatDistance, Start, End,
                                                                  FlatTag, Closest, nullptr, false, nullptr)
                                         : Root->RayCollision(FlatPoint, FlatDistance, Start, Direction,
                                                              FlatTag, Closest, nullptr, false, nullptr);
          const PTriangle Node = Segment ? Root->CommonSegment(NodePoint, NodeDistance, Start, End, NodeTag,
                                                               Closest, nullptr, false, nullptr)
                                         : Root->CommonRay(NodePoint, NodeDistance, Start, Direction, NodeTag,
                                                           Closest, nullptr, false, nullptr);
          ASSERT_EQ(Node, Flat) << Name << ", query " << Query;
          if (!Closest)
            continue;
          // The nearest hit over the tree's own triangles (their planes as the tree made them;
          // a segment's direction as the tree computes it from its end).
          const TVector3 Along = Segment ? End - Start : Direction;
          bool Found = false;
          Single Expected = 0;
          for (const TTriangle &T : Tree.Triangles()) {
            TVector3 I;
            Single D;
            const TTriangleGeometry &G = T.LocalGeometry;
            if ((Segment ? TryTriangleSegmentDirCollision(I, D, G.Position, G.Plane, Start, Along)
                         : TryTriangleRayCollision(I, D, G.Position, G.Plane, Start, Along)) &&
                (!Found || D < Expected)) {
              Found = true;
              Expected = D;
            }
          }
          ASSERT_EQ(Found, Flat != nullptr) << Name << ", query " << Query;
          if (!Flat)
            continue;
          ++Hits;
          EXPECT_EQ(NodeDistance, FlatDistance) << Name << ", query " << Query;
          EXPECT_TRUE(TVector3::PerfectlyEquals(NodePoint, FlatPoint)) << Name << ", query " << Query;
          EXPECT_EQ(Expected, FlatDistance) << Name << ", query " << Query;
        }
      }
      if (!Triangles.empty()) {
        EXPECT_GT(Hits, 300) << Name;
      }
    }
}

TEST(TriangleOctree, LeafGroupBoxesNeverDropAHit)
{
  // A leaf of more than four items first tests the boxes of its groups of four items,
  // then the items' boxes only in the groups whose boxes a line crosses. Leaves of every
  // size around the group and sixteen-item bounds (the last group or sixteen padded), as
  // the root itself and as a child of the root, against rays and segments of every sign
  // pattern (and along the axes) aimed at each triangle's vertices, edges and middle:
  // with the filter the same triangle, point and distance as without it.
  std::mt19937 Random(77);
  std::uniform_real_distribution<float> Unit(-1, 1), Fraction(0, 1);
  auto Vector = [&](float Range) { return TVector3(Unit(Random), Unit(Random), Unit(Random)) * Range; };
  for (const int Count : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 20, 31, 32, 33, 47, 48, 49, 64, 65, 100}) {
    for (const bool AsRoot : {true, false}) {
      // Small triangles apart from each other, so that the groups' boxes differ: in the
      // root's upper octant (away from its middle planes) for a child leaf, one more in
      // the lower octant so that the root splits.
      std::vector<TTriangle3> Triangles;
      for (int I = 0; I < Count; ++I) {
        const TVector3 A = TVector3(5, 5, 5) + Vector(3.5f);
        Triangles.push_back(Triangle3(A, A + Vector(0.6f), A + Vector(0.6f)));
      }
      if (!AsRoot)
        Triangles.push_back(Triangle3(TVector3(-5, -5, -5), TVector3(-4, -5, -5), TVector3(-5, -4, -5)));
      const TOctreeLimits Limits = AsRoot ? TOctreeLimits{0, 4} : TOctreeLimits{1, 1};
      TTriangleOctree Tree(Limits, Box3D(TVector3(-10, -10, -10), TVector3(10, 10, 10)));
      AddAtOnce(Tree, Triangles);
      const std::string Name = std::to_string(Count) + (AsRoot ? " items in the root" : " items in a child");
      ASSERT_EQ(Tree.TreeRoot()->IsLeaf(), AsRoot) << Name;
      int Hits = 0, SignsHit = 0;
      Integer TestsWith = 0, TestsWithout = 0;
      for (int Signs = 0; Signs < 9; ++Signs) {
        int HitsOfSigns = 0;
        for (int I = 0; I < Count; ++I) {
          const TTriangle3 &T = Triangles[std::size_t(I)];
          const TVector3 Targets[] = {T[0], (T[1] + T[2]) * 0.5f, (T[0] + T[1] + T[2]) / 3.0f,
                                      T[0] + (T[1] - T[0]) * Fraction(Random)};
          for (const TVector3 &Target : Targets) {
            // Signs 8: along an axis.
            TVector3 Direction;
            if (Signs < 8)
              Direction =
                  TVector3(Signs & 1 ? -1.0f : 1.0f, Signs & 2 ? -1.0f : 1.0f, Signs & 4 ? -1.0f : 1.0f) *
                  (0.3f + Fraction(Random));
            else {
              Direction = TVector3(0, 0, 0);
              Direction.Data[I % 3] = I % 2 ? -1.0f : 1.0f;
            }
            const TVector3 Origin = Target - Direction * (4 + 4 * Fraction(Random));
            for (const bool Segment : {false, true}) {
              const TVector3 End = Target + Direction * 0.5f;
              const auto [Points, Distances, Results] =
                  AskWithoutAndWithFilter(Tree, Segment, Origin, Direction, End, TestsWithout, TestsWith);
              ASSERT_EQ(Results[0], Results[1])
                  << Name << ", signs " << Signs << ", triangle " << I << (Segment ? ", segment" : ", ray");
              if (!Results[0])
                continue;
              ++Hits;
              ++HitsOfSigns;
              EXPECT_EQ(Distances[0], Distances[1]) << Name << ", signs " << Signs << ", triangle " << I;
              EXPECT_TRUE(TVector3::PerfectlyEquals(Points[0], Points[1]))
                  << Name << ", signs " << Signs << ", triangle " << I;
            }
          }
        }
        SignsHit += HitsOfSigns > 0;
      }
      // Every line is aimed at a triangle: nearly all hit one.
      EXPECT_GT(Hits, Count * 9 * 4 * 2 * 3 / 4) << Name;
      EXPECT_EQ(SignsHit, 9) << Name;
      if (Count > 8) {
        EXPECT_LT(TestsWith, TestsWithout) << Name;
      }
    }
  }
}

TEST(TriangleOctree, LeafFramesNeverDropAHit)
{
  // A leaf whose frame (the box of its items' coded boxes) a line does not cross is passed
  // over before its items' codes are read. Lines in the plane of a face of a triangle's
  // box, through one of its vertices or just outside it on that axis (grazing the frame
  // of the leaves where that vertex is the outermost), along the other axes, diagonally
  // in the plane and slanting out of it: with the filter the same triangle, point and
  // distance as without it. Deep and shallow trees (leaves of few and of many items).
  std::mt19937 Random(93);
  std::uniform_real_distribution<float> Unit(-1, 1);
  auto Vector = [&](float Range) { return TVector3(Unit(Random), Unit(Random), Unit(Random)) * Range; };
  std::vector<TTriangle3> Triangles;
  for (int I = 0; I < 300; ++I) {
    const TVector3 A = Vector(8);
    Triangles.push_back(Triangle3(A, A + Vector(1), A + Vector(1)));
  }
  for (const TOctreeLimits &Limits : {TOctreeLimits{6, 4}, TOctreeLimits{2, 8}}) {
    TTriangleOctree Tree(Limits, Box3D(TVector3(-10, -10, -10), TVector3(10, 10, 10)));
    AddAtOnce(Tree, Triangles);
    ASSERT_GT(Tree.TotalLeafNodes(), 7);
    int Hits = 0, Queries = 0;
    Integer TestsWith = 0, TestsWithout = 0;
    const float Outward[] = {0, 1e-6f, 1e-5f, 1e-4f, 3e-4f, 1e-3f};
    for (std::size_t I = 0; I < Triangles.size(); ++I)
      for (Integer Corner = 0; Corner < 3; ++Corner)
        for (Integer Axis = 0; Axis < 3; ++Axis) {
          const TTriangle3 &T = Triangles[I];
          const TVector3 &V = T[Corner];
          // Outwards: away from the triangle's other vertices on this axis.
          const bool Up = V[Axis] >= (T[0][Axis] + T[1][Axis] + T[2][Axis]) / 3;
          TVector3 Target = V;
          Target.Data[Axis] +=
              (Up ? 1.0f : -1.0f) * Outward[(I + std::size_t(Corner) + std::size_t(Axis)) % 6];
          const Integer A1 = (Axis + 1) % 3, A2 = (Axis + 2) % 3;
          TVector3 Directions[4] = {TVector3(0, 0, 0), TVector3(0, 0, 0), TVector3(0, 0, 0), Vector(1)};
          Directions[0].Data[A1] = 1;
          Directions[1].Data[A2] = -1;
          Directions[2].Data[A1] = 0.6f;
          Directions[2].Data[A2] = -0.8f;
          Directions[3].Data[Axis] = (Up ? -1.0f : 1.0f) * 1e-3f;
          for (const TVector3 &Direction : Directions)
            for (const bool Segment : {false, true}) {
              const TVector3 Origin = Target - Direction * 12;
              const TVector3 End = Target + Direction * 0.5f;
              const auto [Points, Distances, Results] =
                  AskWithoutAndWithFilter(Tree, Segment, Origin, Direction, End, TestsWithout, TestsWith);
              ++Queries;
              ASSERT_EQ(Results[0], Results[1]) << "triangle " << I << ", corner " << Corner << ", axis "
                                                << Axis << (Segment ? ", segment" : ", ray");
              if (!Results[0])
                continue;
              ++Hits;
              EXPECT_EQ(Distances[0], Distances[1])
                  << "triangle " << I << ", corner " << Corner << ", axis " << Axis;
              EXPECT_TRUE(TVector3::PerfectlyEquals(Points[0], Points[1]))
                  << "triangle " << I << ", corner " << Corner << ", axis " << Axis;
            }
        }
    EXPECT_GT(Hits, Queries / 10);
    EXPECT_LT(TestsWith, TestsWithout);
  }
}

TEST(TriangleOctree, LeafCoarseBoxesNeverDropAHit)
{
  // A ray's walk passes over a leaf whose coarse box (its frame's, coded in its entry in
  // cells of the leaf's box) the ray does not cross, before it loads the leaf's block.
  // Trees whose leaves' frames reach far beyond their boxes (a thin wavy height field,
  // whose deep boxes are thin slabs; large triangles in small boxes) or lie inside them
  // (small triangles), and leaves of more items than a coarse box is coded for: rays in
  // every direction aimed at triangle vertices, edge points and points just outside a
  // vertex along each axis, from near and from afar, must give with the filter the
  // triangle, point and distance they give without it.
  struct TScene {
    const char *Name;
    std::vector<TTriangle3> Triangles;
    TBox3D Box;
    TOctreeLimits Limits;
  };
  std::mt19937 Random(59);
  std::uniform_real_distribution<float> Unit(-1, 1), Fraction(0, 1);
  auto Vector = [&](float Range) { return TVector3(Unit(Random), Unit(Random), Unit(Random)) * Range; };
  const TBox3D Cube = Box3D(TVector3(-12, -12, -12), TVector3(12, 12, 12));
  std::vector<TScene> Scenes;
  {
    TScene S{"thin height field", {}, Box3D(TVector3(0, -1, 0), TVector3(24, 1, 24)), {9, 8}};
    auto Point = [](int X, int Z) {
      return TVector3(float(X), std::sin(float(X) * 0.7f) * std::cos(float(Z) * 0.5f) * 0.8f, float(Z));
    };
    for (int X = 0; X < 24; ++X)
      for (int Z = 0; Z < 24; ++Z) {
        S.Triangles.push_back(Triangle3(Point(X, Z), Point(X + 1, Z), Point(X, Z + 1)));
        S.Triangles.push_back(Triangle3(Point(X + 1, Z), Point(X + 1, Z + 1), Point(X, Z + 1)));
      }
    Scenes.push_back(S);
  }
  {
    TScene S{"large triangles", {}, Cube, {7, 4}};
    for (int I = 0; I < 300; ++I) {
      const TVector3 A = Vector(8);
      S.Triangles.push_back(Triangle3(A, A + Vector(5), A + Vector(5)));
    }
    Scenes.push_back(S);
  }
  {
    TScene S{"small triangles", {}, Cube, {6, 4}};
    for (int I = 0; I < 600; ++I) {
      const TVector3 A = Vector(10);
      S.Triangles.push_back(Triangle3(A, A + Vector(0.3f), A + Vector(0.3f)));
    }
    Scenes.push_back(S);
  }
  {
    // A cluster in one box of depth 2 (leaves of hundreds of items) beside leaves of few.
    TScene S{"leaves of many items", {}, Cube, {2, 4}};
    for (int I = 0; I < 1200; ++I) {
      const TVector3 A = TVector3(7.5f, 7.5f, 7.5f) + Vector(4);
      S.Triangles.push_back(Triangle3(A, A + Vector(0.5f), A + Vector(0.5f)));
    }
    for (int I = 0; I < 200; ++I) {
      const TVector3 A = Vector(10);
      S.Triangles.push_back(Triangle3(A, A + Vector(1), A + Vector(1)));
    }
    Scenes.push_back(S);
  }
  const float Outward[] = {1e-6f, 1e-5f, 1e-4f, 1e-3f};
  for (TScene &S : Scenes) {
    TTriangleOctree Tree(S.Limits, S.Box);
    AddAtOnce(Tree, S.Triangles);
    ASSERT_GT(Tree.TotalLeafNodes(), 7) << S.Name;
    int Hits = 0, Queries = 0;
    Integer TestsWith = 0, TestsWithout = 0;
    for (std::size_t I = 0; I < S.Triangles.size(); I += 3) {
      const TTriangle3 &T = S.Triangles[I];
      const Integer Axis = Integer(I % 3);
      TVector3 Beside = T[0];
      Beside.Data[Axis] += (T[0][Axis] >= T[1][Axis] ? 1.0f : -1.0f) * Outward[I / 3 % 4];
      const TVector3 Targets[] = {T[I % 3], T[0] + (T[1] - T[0]) * Fraction(Random), Beside};
      for (const TVector3 &Target : Targets) {
        // Every component at least 0.05: the walk carries the ray's parameters.
        TVector3 Direction;
        for (Integer K = 0; K < 3; ++K)
          Direction.Data[K] = (Unit(Random) < 0 ? -1.0f : 1.0f) * (0.05f + Fraction(Random));
        const TVector3 Origin = Target - Direction * (Queries % 2 ? 0.5f : 12 * Fraction(Random));
        const auto [Points, Distances, Results] =
            AskWithoutAndWithFilter(Tree, false, Origin, Direction, Origin, TestsWithout, TestsWith);
        ++Queries;
        ASSERT_EQ(Results[0], Results[1]) << S.Name << ", triangle " << I;
        if (!Results[0])
          continue;
        ++Hits;
        EXPECT_EQ(Distances[0], Distances[1]) << S.Name << ", triangle " << I;
        EXPECT_TRUE(TVector3::PerfectlyEquals(Points[0], Points[1])) << S.Name << ", triangle " << I;
      }
    }
    EXPECT_GT(Hits, Queries / 4) << S.Name;
    EXPECT_LT(TestsWith, TestsWithout) << S.Name;
  }
}

TEST(TriangleOctree, LeavesFarIntoTheirNodeBlockAreFound)
{
  // A leaf entry with a coarse box tells where its block lies within its parent's node
  // block in 20 bits of words; a leaf whose block begins further in (after a sibling leaf
  // of 400000 items) keeps its block's absolute position instead. Rays and segments
  // aimed at the triangles of the leaves after the large one, with the leaf box filter
  // off and on, must give the nearest hit over every triangle.
  std::mt19937 Random(61);
  std::uniform_real_distribution<float> Unit(-1, 1), Far(2, 10);
  auto Vector = [&](float Range) { return TVector3(Unit(Random), Unit(Random), Unit(Random)) * Range; };
  std::vector<TTriangle3> Triangles;
  // Child 0 of the root (below the middle on every axis): the large leaf.
  for (int I = 0; I < 400000; ++I) {
    const TVector3 A = TVector3(-6, -6, -6) + Vector(4.5f);
    Triangles.push_back(Triangle3(A, A + Vector(0.2f), A + Vector(0.2f)));
  }
  // Children 1 to 7: a few triangles each, after it in the root's node block.
  const std::size_t FirstSmall = Triangles.size();
  for (Integer Child = 1; Child < 8; ++Child)
    for (int I = 0; I < 6; ++I) {
      TVector3 A;
      for (Integer Axis = 0; Axis < 3; ++Axis)
        A.Data[Axis] = (Child & (4 >> Axis) ? 1.0f : -1.0f) * Far(Random);
      Triangles.push_back(Triangle3(A, A + Vector(0.5f), A + Vector(0.5f)));
    }
  TTriangleOctree Tree({1, 8}, Box3D(TVector3(-12, -12, -12), TVector3(12, 12, 12)));
  AddAtOnce(Tree, Triangles);
  ASSERT_EQ(8, Tree.TotalLeafNodes());
  int Hits = 0;
  Integer TestsWith = 0, TestsWithout = 0;
  for (std::size_t I = FirstSmall; I < Triangles.size(); ++I) {
    const TTriangle3 &T = Triangles[I];
    const TVector3 Target = (T[0] + T[1] + T[2]) * (1.0f / 3);
    TVector3 Direction;
    for (Integer K = 0; K < 3; ++K)
      Direction.Data[K] = (Unit(Random) < 0 ? -1.0f : 1.0f) * (0.1f + std::fabs(Unit(Random)));
    const TVector3 Origin = Target - Direction, End = Target + Direction;
    for (const bool Segment : {false, true}) {
      // (A segment's direction as the tree makes it from its ends.)
      const TVector3 Along = Segment ? End - Origin : Direction;
      Single Expected = 0;
      const bool Found = BruteRay(Triangles, Origin, Along, Segment, Expected);
      const auto [Points, Distances, Results] =
          AskWithoutAndWithFilter(Tree, Segment, Origin, Along, End, TestsWithout, TestsWith);
      for (Integer Filter = 0; Filter < 2; ++Filter) {
        ASSERT_EQ(Found, Results[Filter] != nullptr)
            << "triangle " << I << (Segment ? ", segment" : ", ray") << ", filter " << Filter;
        if (Found) {
          EXPECT_FLOAT_EQ(Expected, Distances[Filter])
              << "triangle " << I << (Segment ? ", segment" : ", ray") << ", filter " << Filter;
        }
      }
      Hits += Found;
    }
  }
  EXPECT_GT(Hits, 60);
}

namespace {

/* Node by node: the same unsplit axes; on them the lower children hold nothing. Counts
   the nodes with unsplit axes. */
void ExpectSameSplits(const TOctreeNode &A, const TOctreeNode &B, const char *Name, int &Unsplit)
{
  ASSERT_EQ(A.IsLeaf(), B.IsLeaf()) << Name;
  if (A.IsLeaf())
    return;
  ASSERT_EQ(A.UnsplitAxes(), B.UnsplitAxes()) << Name << " at depth " << A.Depth();
  Unsplit += A.UnsplitAxes() != 0;
  for (int C = 0; C < 8; ++C) {
    for (int Axis = 0; Axis < 3; ++Axis)
      if ((A.UnsplitAxes() & (1 << Axis)) && !(C & (4 >> Axis))) {
        const TOctreeNode &Lower = *A.TreeSubNodesFlat(C);
        ASSERT_TRUE(Lower.IsLeaf()) << Name;
        EXPECT_EQ(0, Lower.ItemsCount()) << Name;
        EXPECT_EQ(Lower.Box().Data[0][Axis], Lower.Box().Data[1][Axis]) << Name;
      }
    ExpectSameSplits(*A.TreeSubNodesFlat(C), *B.TreeSubNodesFlat(C), Name, Unsplit);
  }
}

/* The non-leaf nodes of a tree. */
void NonLeafNodes(const TOctreeNode &Node, std::vector<const TOctreeNode *> &Result)
{
  if (Node.IsLeaf())
    return;
  Result.push_back(&Node);
  for (int C = 0; C < 8; ++C)
    NonLeafNodes(*Node.TreeSubNodesFlat(C), Result);
}

} // namespace

TEST(TriangleOctree, SplittingOnlyWorthwhileAxesKeepsTheAnswers)
{
  // Thin slabs (a height field, a long flat strip), triangles on the nodes' planes, slivers
  // and scattered triangles: with only the axes worth splitting split, the tree is the
  // same built one by one and all at once (on one or two threads), smaller, and every
  // query answers as a loop over every triangle and as the tree with every axis split.
  std::vector<TTriangle3> HeightField, Strip, OnPlanes, Slivers;
  auto Height = [](float X, float Z) { return std::sin(X * 0.45f) * std::cos(Z * 0.3f) * 0.3f; };
  for (int X = 0; X < 40; ++X)
    for (int Z = 0; Z < 40; ++Z) {
      auto P = [&](int DX, int DZ) {
        return TVector3(float(X + DX), Height(float(X + DX), float(Z + DZ)), float(Z + DZ));
      };
      HeightField.push_back(Triangle3(P(0, 0), P(1, 0), P(0, 1)));
      HeightField.push_back(Triangle3(P(1, 0), P(1, 1), P(0, 1)));
    }
  for (int I = 0; I < 1500; ++I) {
    const float X = float(I);
    Strip.push_back(Triangle3(TVector3(X, 0, 0), TVector3(X + 1, 0, 0), TVector3(X + 1, 1, 0)));
    Strip.push_back(Triangle3(TVector3(X, 0, 0), TVector3(X + 1, 1, 0), TVector3(X, 1, 0)));
  }
  // A floor at y = 0 and upright walls on whole x, in a box 16 x 4 x 16: faces and
  // edges on the nodes' middle planes and split points.
  for (int X = 0; X < 16; ++X)
    for (int Z = 0; Z < 16; ++Z) {
      const TVector3 A(float(X), 0, float(Z)), B(float(X + 1), 0, float(Z)), C(float(X), 0, float(Z + 1)),
          D(float(X + 1), 0, float(Z + 1));
      OnPlanes.push_back(Triangle3(A, B, C));
      OnPlanes.push_back(Triangle3(B, D, C));
      if ((X * 5 + Z) % 4 == 0) {
        OnPlanes.push_back(Triangle3(A, C, TVector3(float(X), 4, float(Z))));
        OnPlanes.push_back(
            Triangle3(C, TVector3(float(X), 4, float(Z + 1)), TVector3(float(X), 4, float(Z))));
      }
    }
  std::mt19937 SliverRandom(21);
  std::uniform_real_distribution<float> SliverPos(0, 30), SliverY(0, 0.2f), Thin(-0.02f, 0.02f);
  for (int I = 0; I < 900; ++I) {
    const TVector3 A(SliverPos(SliverRandom), SliverY(SliverRandom), SliverPos(SliverRandom));
    Slivers.push_back(Triangle3(A, A + TVector3(8, Thin(SliverRandom), Thin(SliverRandom)),
                                A + TVector3(Thin(SliverRandom), Thin(SliverRandom), 0.05f)));
  }
  const std::vector<TTriangle3> Scattered = TRandomScene(23, 700, {6, 4}).Triangles;

  struct TCase {
    const char *Name;
    const std::vector<TTriangle3> &Triangles;
    TOctreeLimits Limits;
    bool Thin;
  };
  for (const TCase &Case :
       {TCase{"height field", HeightField, {10, 8}, true}, TCase{"long flat strip", Strip, {10, 32}, true},
        TCase{"on the planes", OnPlanes, {8, 4}, true}, TCase{"slivers", Slivers, {10, 6}, true},
        TCase{"scattered", Scattered, {6, 4}, false}}) {
    const TBuilt OneByOne = Build(Case.Triangles, Case.Limits, 64, false, 0, false, true);
    const TBuilt AtOnce = Build(Case.Triangles, Case.Limits, 64, true, 0, false, true);
    const TBuilt OnTwoThreads = Build(Case.Triangles, Case.Limits, 64, true, 0, true, true);
    const TBuilt EveryAxis = Build(Case.Triangles, Case.Limits, 1e6f, true);
    ASSERT_EQ("", OneByOne.Error) << Case.Name;
    ASSERT_EQ("", AtOnce.Error) << Case.Name;
    ASSERT_EQ("", OnTwoThreads.Error) << Case.Name;
    ExpectSameNodes(*OneByOne.Tree->TreeRoot(), *AtOnce.Tree->TreeRoot(), Case.Name);
    ExpectSameNodes(*OneByOne.Tree->TreeRoot(), *OnTwoThreads.Tree->TreeRoot(), Case.Name);
    int Unsplit = 0, UnsplitTwo = 0;
    ExpectSameSplits(*OneByOne.Tree->TreeRoot(), *AtOnce.Tree->TreeRoot(), Case.Name, Unsplit);
    ExpectSameSplits(*OneByOne.Tree->TreeRoot(), *OnTwoThreads.Tree->TreeRoot(), Case.Name, UnsplitTwo);
    EXPECT_EQ(OneByOne.Tree->Statistics(), AtOnce.Tree->Statistics()) << Case.Name;
    EXPECT_EQ(AtOnce.Tree->Statistics(), OnTwoThreads.Tree->Statistics()) << Case.Name;
    int LeavesChecked = 0;
    std::vector<std::int32_t> All(AtOnce.Tree->Triangles().size());
    for (std::size_t I = 0; I < All.size(); ++I)
      All[I] = std::int32_t(I);
    CheckPlacement(*AtOnce.Tree->TreeRoot(), All, AtOnce.Tree->Triangles(), LeavesChecked);
    if (Case.Thin) {
      EXPECT_GT(Unsplit, 0) << Case.Name;
      EXPECT_LT(AtOnce.Tree->TotalItemsInLeafs(), EveryAxis.Tree->TotalItemsInLeafs()) << Case.Name;
    }

    // Rays and segments: from above, from inside the box, along a node's split planes,
    // along the axes, and segments between random points.
    TTriangleOctree &Tree = *AtOnce.Tree;
    const TBox3D Box = Tree.TreeRoot()->Box();
    std::vector<const TOctreeNode *> Nodes;
    NonLeafNodes(*Tree.TreeRoot(), Nodes);
    ASSERT_FALSE(Nodes.empty()) << Case.Name;
    std::mt19937 Random(31);
    std::uniform_real_distribution<float> Unit(0, 1), Dir(-1, 1);
    auto InBox = [&](float Grow) {
      TVector3 P;
      for (int Axis = 0; Axis < 3; ++Axis) {
        const float Size = Box.Data[1][Axis] - Box.Data[0][Axis];
        P[Axis] = Box.Data[0][Axis] - Grow * Size + (1 + 2 * Grow) * Size * Unit(Random);
      }
      return P;
    };
    int Hits = 0;
    for (int Query = 0; Query < 1200; ++Query) {
      const int Kind = Query % 5;
      TVector3 Origin = InBox(0.1f), Direction(Dir(Random), Dir(Random), Dir(Random));
      bool Segment = false;
      if (Kind == 0) {
        Origin.Y = Box.Data[1].Y + 1;
        Direction.Y = -std::fabs(Direction.Y) - 0.05f;
      } else if (Kind == 2) {
        // In a split plane of a node (the box's minimum on an unsplit axis).
        const TOctreeNode &Node = *Nodes[std::size_t(Random() % Nodes.size())];
        const int Axis = int(Random() % 3);
        Origin[Axis] = Node.SplitPoint()[Axis];
        Direction[Axis] = 0;
      } else if (Kind == 3) {
        Direction = TVector3(0, 0, 0);
        Direction[int(Random() % 3)] = Random() % 2 ? 1.0f : -1.0f;
      } else if (Kind == 4) {
        Segment = true;
        Direction = InBox(0.1f) - Origin;
      }
      Single Expected = 0;
      const bool Found = BruteRay(Case.Triangles, Origin, Direction, Segment, Expected);
      // (The triangle test takes a point a little outside a triangle as on it; a tree finds
      // hits in its box, which is the triangles' box here.)
      if (Found && !Box.Contains(Origin + Direction * Expected))
        continue;
      TVector3 Point;
      Single Distance = -1, EveryAxisDistance = -1;
      const PTriangle Closest =
          Segment ? Tree.SegmentCollision(Point, Distance, Origin, Origin + Direction, true, nullptr, false,
                                          nullptr)
                  : Tree.RayCollision(Point, Distance, Origin, Direction, true, nullptr, false, nullptr);
      ASSERT_EQ(Found, Closest != nullptr) << Case.Name << ", query " << Query;
      // The flat copy made from the node objects (triangles added one by one) answers as
      // the one the bulk build made, to the bit.
      {
        TTriangleOctree &OneTree = *OneByOne.Tree;
        Single OneDistance = -1;
        const PTriangle One =
            Segment ? OneTree.SegmentCollision(OneDistance, Origin, Origin + Direction, true, nullptr, false,
                                               nullptr)
                    : OneTree.RayCollision(OneDistance, Origin, Direction, true, nullptr, false, nullptr);
        ASSERT_EQ(Closest != nullptr, One != nullptr) << Case.Name << ", query " << Query;
        if (One) {
          EXPECT_EQ(Closest - Tree.Triangles().data(), One - OneTree.Triangles().data())
              << Case.Name << ", query " << Query;
          EXPECT_EQ(std::bit_cast<std::uint32_t>(Distance), std::bit_cast<std::uint32_t>(OneDistance))
              << Case.Name << ", query " << Query;
        }
      }
      const PTriangle Other =
          Segment ? EveryAxis.Tree->SegmentCollision(EveryAxisDistance, Origin, Origin + Direction, true,
                                                     nullptr, false, nullptr)
                  : EveryAxis.Tree->RayCollision(EveryAxisDistance, Origin, Direction, true, nullptr, false,
                                                 nullptr);
      if (Found) {
        ++Hits;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Expected), std::bit_cast<std::uint32_t>(Distance))
            << Case.Name << ", query " << Query;
        // (The tree with every axis split misses now and then a hit at the very start of a
        // ray on a flat box's plane; where it answers, it answers the same.)
        if (Other) {
          EXPECT_EQ(std::bit_cast<std::uint32_t>(EveryAxisDistance), std::bit_cast<std::uint32_t>(Distance))
              << Case.Name << ", query " << Query;
        }
      }
      // The flat copy's walk and the node walk, in every mode, with the leaf box filter
      // on and off.
      for (const bool Filter : {true, false}) {
        Tree.SetLineLeafFilter(Filter);
        for (const bool ClosestMode : {true, false})
          for (const bool NotAtStart : {false, true}) {
            TVector3 FlatPoint(0, 0, 0), NodePoint(0, 0, 0);
            Single FlatDistance = -1, NodeDistance = -1;
            TTriangleOctreeNode *Root = Tree.TreeRoot();
            const TVector3 End = Origin + Direction;
            const PTriangle Flat =
                Segment ? Root->SegmentCollision(FlatPoint, FlatDistance, Origin, End, NextOctreeQueryTag(),
                                                 ClosestMode, nullptr, NotAtStart, nullptr)
                        : Root->RayCollision(FlatPoint, FlatDistance, Origin, Direction, NextOctreeQueryTag(),
                                             ClosestMode, nullptr, NotAtStart, nullptr);
            const PTriangle Node =
                Segment ? Root->CommonSegment(NodePoint, NodeDistance, Origin, End, NextOctreeQueryTag(),
                                              ClosestMode, nullptr, NotAtStart, nullptr)
                        : Root->CommonRay(NodePoint, NodeDistance, Origin, Direction, NextOctreeQueryTag(),
                                          ClosestMode, nullptr, NotAtStart, nullptr);
            ASSERT_EQ(Node, Flat) << Case.Name << ", query " << Query;
            EXPECT_EQ(NodeDistance, FlatDistance) << Case.Name << ", query " << Query;
            EXPECT_TRUE(TVector3::PerfectlyEquals(NodePoint, FlatPoint)) << Case.Name << ", query " << Query;
            if (!NotAtStart) {
              EXPECT_EQ(Found, Flat != nullptr) << Case.Name << ", query " << Query;
            }
          }
      }
    }
    EXPECT_GT(Hits, 150) << Case.Name;

    // Volume queries against the loop over every triangle.
    for (int Query = 0; Query < 300; ++Query) {
      const TVector3 P = InBox(0.05f);
      const Single Radius = 0.05f + Unit(Random) * 1.5f;
      const bool Sphere = BruteAny(Case.Triangles, [&](const TTriangle3 &T) {
        return IsTriangleSphereCollision(T, T.Plane(), P, Radius);
      });
      EXPECT_EQ(Sphere, Tree.IsSphereCollision(P, Radius, nullptr, nullptr)) << Case.Name << ", " << Query;
      const TBox3D QueryBox =
          Box3D(P - TVector3(Radius, Radius * 0.1f, Radius), P + TVector3(Radius, 0, Radius));
      const bool BoxHit =
          BruteAny(Case.Triangles, [&](const TTriangle3 &T) { return QueryBox.OverlapsTriangle(T); });
      EXPECT_EQ(BoxHit, Tree.IsBoxCollision(QueryBox, nullptr, nullptr)) << Case.Name << ", " << Query;
      const TVector2 P2(P.X, P.Y);
      const bool Point =
          BruteAny(Case.Triangles, [&](const TTriangle3 &T) { return PointInTriangle2D(P2, T); });
      EXPECT_EQ(Point, Tree.IsPointCollision2D(P2, nullptr, nullptr)) << Case.Name << ", " << Query;
    }
  }
}

TEST(TriangleOctree, LongFlatStripBuildsWhenOnlyWorthwhileAxesSplit)
{
  // The strip that meets the duplication limit with every axis split (every triangle
  // spans its height): not halved across its height, each triangle lands in few leaves.
  std::vector<TTriangle3> Strip;
  for (int I = 0; I < 6000; ++I) {
    const float X = float(I);
    Strip.push_back(Triangle3(TVector3(X, 0, 0), TVector3(X + 1, 0, 0), TVector3(X + 1, 1, 0)));
    Strip.push_back(Triangle3(TVector3(X, 0, 0), TVector3(X + 1, 1, 0), TVector3(X, 1, 0)));
  }
  const TBuilt OneByOne = Build(Strip, {10, 32}, 64, false, 0, false, true);
  const TBuilt AtOnce = Build(Strip, {10, 32}, 64, true, 0, false, true);
  ASSERT_EQ(std::string(), OneByOne.Error);
  ASSERT_EQ(std::string(), AtOnce.Error);
  ExpectSameNodes(*OneByOne.Tree->TreeRoot(), *AtOnce.Tree->TreeRoot(), "strip");
  EXPECT_LT(double(AtOnce.Tree->TotalItemsInLeafs()), 3.0 * double(Strip.size()));
  EXPECT_NE(std::string(), Build(Strip, {10, 32}, 64, true).Error);
}
