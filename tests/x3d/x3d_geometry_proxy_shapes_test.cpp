// The shapes the geometry proxies and polygonizers give: the cut of ElevationGrid cells, a
// Box drawn inside out, the degenerate Sphere and Cylinder, the frame of a straight
// Extrusion spine turned over, and the polygons of the indexed face sets.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/boxes.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

using namespace zelmar;

namespace geometry_proxy_shapes_test {

using TRoot = TX3DNodeOwner<TX3DRootNode>;
using TPolygons = std::vector<std::vector<Cardinal>>;

TRoot ReadX3D(const std::string &Text)
{
  return TRoot(LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Full\n" + Text, "file:///m/shapes.x3dv"));
}

TAbstractGeometryNode *Named(TRoot &Root, const std::string &Name)
{
  return dynamic_cast<TAbstractGeometryNode *>(
      Root->FindNodeByName(TAbstractGeometryNode::StaticClass(), Name, false));
}

struct TPolygonRecorder {
  TPolygons Polygons;
  void Polygon(std::span<const Cardinal> P) { Polygons.emplace_back(P.begin(), P.end()); }
};

TPolygons PolygonsOf(TAbstractGeometryNode *Node, TX3DGraphTraverseState &State)
{
  TPolygonRecorder Recorder;
  Node->CoordPolygons(State, TPolygonHandler::Method<&TPolygonRecorder::Polygon>(&Recorder));
  return Recorder.Polygons;
}

/* An X3D primitive's proxy (an IndexedFaceSet), freed with the holder. */
struct TFaceSetProxy {
  TX3DGraphTraverseState State;
  TX3DNodeOwner<TAbstractGeometryNode> Proxy;
  explicit TFaceSetProxy(TAbstractGeometryNode *Node)
  {
    TX3DGraphTraverseState *S = &State;
    Proxy.reset(Node->Proxy(S));
  }
  TIndexedFaceSetNode *Faces() const { return dynamic_cast<TIndexedFaceSetNode *>(Proxy.get()); }
  const TVector3List &Points() const
  {
    return static_cast<TCoordinateNode *>(Faces()->FdCoord->Value())->FdPoint->Items();
  }
  const TVector3List &Normals() const
  {
    return static_cast<TNormalNode *>(Faces()->FdNormal->Value())->FdVector->Items();
  }
  /* The faces of coordIndex, as lists of coordinate numbers. */
  TPolygons FaceList() const
  {
    TPolygons Result(1);
    const auto &Index = Faces()->FdCoordIndex->Items();
    for (Integer I = 0; I < Index.Count(); ++I)
      if (Index[I] < 0)
        Result.emplace_back();
      else
        Result.back().push_back(Cardinal(Index[I]));
    if (Result.back().empty())
      Result.pop_back();
    return Result;
  }
};

/* The height where a ray going down at (X, Z) meets the triangles of Faces over Points
   (the largest when several), or NaN when none. */
Single HeightAt(const TVector3List &Points, const TPolygons &Faces, Single X, Single Z)
{
  Single Best = std::numeric_limits<Single>::quiet_NaN();
  for (const auto &F : Faces) {
    if (F.size() != 3)
      continue;
    const TVector3 &A = Points[Integer(F[0])], &B = Points[Integer(F[1])], &C = Points[Integer(F[2])];
    // Barycentric coordinates in the XZ plane.
    const Single D = (B.Z - C.Z) * (A.X - C.X) + (C.X - B.X) * (A.Z - C.Z);
    if (D == 0)
      continue;
    const Single L1 = ((B.Z - C.Z) * (X - C.X) + (C.X - B.X) * (Z - C.Z)) / D;
    const Single L2 = ((C.Z - A.Z) * (X - C.X) + (A.X - C.X) * (Z - C.Z)) / D;
    const Single L3 = 1 - L1 - L2;
    if (L1 < 0 || L2 < 0 || L3 < 0)
      continue;
    const Single Y = L1 * A.Y + L2 * B.Y + L3 * C.Y;
    if (std::isnan(Best) || Y > Best)
      Best = Y;
  }
  return Best;
}

TEST(GeometryProxyShapes, ElevationGridCellsCutAlongTheShorterDiagonal)
{
  TRoot Root =
      ReadX3D("Shape { geometry DEF Tall ElevationGrid { xDimension 2 zDimension 2 height [0 0 0 5] "
              "solid FALSE } }"
              "Shape { geometry DEF Flat ElevationGrid { xDimension 2 zDimension 2 height [0 0 0 0] } }"
              "Shape { geometry DEF Other ElevationGrid { xDimension 2 zDimension 2 height [0 5 0 0] } }");
  {
    TFaceSetProxy P(Named(Root, "Tall"));
    ASSERT_NE(P.Faces(), nullptr);
    // The diagonal between points 1 and 2 is the shorter one in 3D.
    EXPECT_EQ(P.FaceList(), (TPolygons{{1, 0, 2}, {2, 3, 1}}));
    EXPECT_FLOAT_EQ(HeightAt(P.Points(), P.FaceList(), 0.6f, 0.2f), 0);
    EXPECT_FLOAT_EQ(HeightAt(P.Points(), P.FaceList(), 0.9f, 0.9f), 5 * 0.8f);
    EXPECT_EQ(P.Proxy->TrianglesCount(P.State, nullptr, nullptr), 2u);
  }
  {
    // Equal diagonals: the same cut.
    TFaceSetProxy P(Named(Root, "Flat"));
    EXPECT_EQ(P.FaceList(), (TPolygons{{1, 0, 2}, {2, 3, 1}}));
  }
  {
    // A raised point 1 makes the other diagonal (0-3) the shorter one.
    TFaceSetProxy P(Named(Root, "Other"));
    EXPECT_EQ(P.FaceList(), (TPolygons{{1, 0, 3}, {0, 2, 3}}));
    // Every triangle faces up (counter-clockwise seen from +y).
    for (const auto &F : P.FaceList()) {
      const TVector3 N = TVector3::CrossProduct(P.Points()[Integer(F[1])] - P.Points()[Integer(F[0])],
                                                P.Points()[Integer(F[2])] - P.Points()[Integer(F[0])]);
      EXPECT_GT(N.Y, 0);
    }
  }
}

TEST(GeometryProxyShapes, BoxInsideOutNegatesNormalsAndKeepsCcw)
{
  TRoot Root = ReadX3D("Shape { geometry DEF In Box { ccw FALSE } } Shape { geometry DEF Out Box { } }");
  TFaceSetProxy In(Named(Root, "In")), Out(Named(Root, "Out"));
  ASSERT_NE(In.Faces(), nullptr);
  EXPECT_FALSE(In.Faces()->FdCcw->Value());
  EXPECT_TRUE(Out.Faces()->FdCcw->Value());
  ASSERT_EQ(In.Points().Count(), 24);
  EXPECT_EQ(In.FaceList(), Out.FaceList());
  for (Integer I = 0; I < 24; ++I) {
    EXPECT_TRUE(TVector3::PerfectlyEquals(In.Points()[I], Out.Points()[I]));
    EXPECT_TRUE(TVector3::PerfectlyEquals(In.Normals()[I], -Out.Normals()[I]));
    // The inside-out normals point into the box.
    EXPECT_LT(TVector3::DotProduct(In.Normals()[I], In.Points()[I]), 0);
  }
}

TEST(GeometryProxyShapes, DegenerateSphereAndCylinder)
{
  TRoot Root = ReadX3D("Shape { geometry DEF OneStack Sphere { stacks 1 } }"
                       "Shape { geometry DEF Needle Cylinder { radius 0 } }"
                       "Shape { geometry DEF Plain Cylinder { } }");
  {
    TFaceSetProxy P(Named(Root, "OneStack"));
    // South pole ring, ring 1 (at the angle pi, on the north pole) and north pole ring.
    EXPECT_EQ(P.Points().Count(), 3 * 31);
    const TPolygons Faces = P.FaceList();
    ASSERT_EQ(Faces.size(), 60u);
    for (const auto &F : Faces)
      EXPECT_EQ(F.size(), 3u);
    EXPECT_EQ(Faces[0], (std::vector<Cardinal>{31 + 1, 31, 0}));
    EXPECT_EQ(Faces[30], (std::vector<Cardinal>{31, 32, 62}));
    // The measure counts no triangle (all of them are degenerate).
    EXPECT_EQ(Named(Root, "OneStack")->TrianglesCount(P.State, nullptr, nullptr), 0u);
  }
  {
    TFaceSetProxy P(Named(Root, "Needle"));
    const TPolygons Faces = P.FaceList();
    // No top cap: 30 apex triangles on the side and the 30 of the bottom.
    ASSERT_EQ(Faces.size(), 60u);
    Integer Top = 0;
    for (const auto &F : Faces) {
      EXPECT_EQ(F.size(), 3u);
      bool AllTop = true;
      for (Cardinal V : F)
        AllTop = AllTop && P.Points()[Integer(V)].Y > 0;
      Top += AllTop ? 1 : 0;
    }
    EXPECT_EQ(Top, 0);
    // The count keeps the full formula.
    EXPECT_EQ(Named(Root, "Needle")->TrianglesCount(P.State, nullptr, nullptr), 120u);
  }
  {
    TFaceSetProxy P(Named(Root, "Plain"));
    EXPECT_EQ(P.FaceList().size(), 90u);
  }
}

TEST(GeometryProxyShapes, ExtrusionStraightSpineTurnedOverMirrorsX)
{
  TRoot Root = ReadX3D("Shape { geometry DEF Down Extrusion { spine [0 0 0, 0 -1 0] crossSection [1 0, 2 0] "
                       "beginCap FALSE endCap FALSE } }"
                       "Shape { geometry DEF Up Extrusion { spine [0 0 0, 0 1 0] crossSection [1 0, 2 0] "
                       "beginCap FALSE endCap FALSE } }"
                       "Shape { geometry DEF Side Extrusion { spine [0 0 0, 1 0 0] crossSection [1 0, 2 0] "
                       "beginCap FALSE endCap FALSE } }");
  TX3DGraphTraverseState State;
  const TBox3D Down = Named(Root, "Down")->LocalBoundingBox(State, nullptr, nullptr);
  EXPECT_FLOAT_EQ(Down.Data[0].X, -2);
  EXPECT_FLOAT_EQ(Down.Data[1].X, -1);
  EXPECT_FLOAT_EQ(Down.Data[0].Y, -1);
  EXPECT_FLOAT_EQ(Down.Data[1].Y, 0);
  EXPECT_NEAR(Down.Data[0].Z, 0, 1e-6);
  EXPECT_NEAR(Down.Data[1].Z, 0, 1e-6);
  const TBox3D Up = Named(Root, "Up")->LocalBoundingBox(State, nullptr, nullptr);
  EXPECT_FLOAT_EQ(Up.Data[0].X, 1);
  EXPECT_FLOAT_EQ(Up.Data[1].X, 2);
  // Spine along +x: X = (0, -1, 0), so the cross-section (1, 0) lands at y = -1.
  const TBox3D Side = Named(Root, "Side")->LocalBoundingBox(State, nullptr, nullptr);
  EXPECT_NEAR(Side.Data[0].Y, -2, 1e-5);
  EXPECT_NEAR(Side.Data[1].Y, -1, 1e-5);
  // The proxy agrees with the box.
  TX3DGraphTraverseState *ProxyState = &State;
  TX3DNodeOwner<TAbstractGeometryNode> Proxy(Named(Root, "Down")->Proxy(ProxyState));
  ASSERT_NE(Proxy.get(), nullptr);
  const TBox3D ByProxy = Proxy->LocalBoundingBox(State, nullptr, nullptr);
  EXPECT_FLOAT_EQ(ByProxy.Data[0].X, -2);
  EXPECT_FLOAT_EQ(ByProxy.Data[1].X, -1);
}

TEST(GeometryProxyShapes, FaceSetPolygons)
{
  TRoot Root = ReadX3D("Shape { geometry DEF F IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 "
                       "0, 0 1 0, 2 0 0] } "
                       "coordIndex [0 1 2 3 -1 3 2 4 -1 -1] } }"
                       "Shape { geometry DEF Two IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0] } "
                       "coordIndex [0 1] } }"
                       "Shape { geometry DEF None IndexedFaceSet { coordIndex [0 1 2] } }");
  TX3DGraphTraverseState State;
  // Positions in coordIndex; a trailing or a doubled -1 makes no empty polygon.
  EXPECT_EQ(PolygonsOf(Named(Root, "F"), State), (TPolygons{{0, 1, 2, 3}, {5, 6, 7}}));
  EXPECT_EQ(PolygonsOf(Named(Root, "Two"), State), (TPolygons{{0, 1}}));
  EXPECT_TRUE(PolygonsOf(Named(Root, "None"), State).empty());
}

TEST(GeometryProxyShapes, Vrml1FaceSetAndTriangleMeshPolygons)
{
  TRoot Root(LoadX3DClassicFromString(
      "#VRML V1.0 ascii\nSeparator { Coordinate3 { point [0 0 0, 1 0 0, 1 1 0, "
      "0 1 0, 2 0 0] } DEF F IndexedFaceSet { coordIndex [0, 1, 2, 3, -1, 3, 2, 4, -1, -1] } "
      "DEF M IndexedTriangleMesh { coordIndex [0, 1, 2, 3, -1, 2, 3, 4] } }",
      "file:///m/shapes.wrl"));
  TX3DGraphTraverseState State;
  TCoordinate3Node_1 *Coord =
      dynamic_cast<TCoordinate3Node_1 *>(Root->TryFindNode(TCoordinate3Node_1::StaticClass(), false));
  ASSERT_NE(Coord, nullptr);
  State.VRML1State().SetNode(TVRML1StateNode::vsCoordinate3, Coord);
  EXPECT_EQ(PolygonsOf(Named(Root, "F"), State), (TPolygons{{0, 1, 2, 3}, {5, 6, 7}}));
  // Strips: every second triangle swaps its first two vertices.
  EXPECT_EQ(PolygonsOf(Named(Root, "M"), State), (TPolygons{{0, 1, 2}, {2, 1, 3}, {5, 6, 7}}));
}

} // namespace geometry_proxy_shapes_test
