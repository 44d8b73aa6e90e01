// The geometry nodes read from classic-encoding text: boxes, vertex and triangle counts,
// coordinate ranges and the proxies of the primitives, Extrusion and the 2D geometry nodes,
// and a scene file read from disk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>
#include <fstream>
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"
#include "engine/math/boxes.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

using TGeometryRoot = TX3DNodeOwner<TX3DRootNode>;

// Text holds just the node statements, because the header and profile are put in front here. The
// returned owner holds the whole node graph, so a pointer got from GeometryNamed must not be used
// after it is gone.
TGeometryRoot ReadGeometry(const std::string &Text)
{
  return TGeometryRoot(
      LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Interchange\n" + Text, "file:///m/test.x3dv"));
}

// Name is the DEF name in the scene text. The dynamic_cast gives null when the search returns no
// geometry node, which is why some tests assert on the pointer before measuring.
TAbstractGeometryNode *GeometryNamed(TGeometryRoot &Root, const std::string &Name)
{
  return dynamic_cast<TAbstractGeometryNode *>(
      Root->FindNodeByName(TAbstractGeometryNode::StaticClass(), Name, false));
}

// One table row: the geometry as scene text, and what the node must measure on its own. Text is
// pasted after "geometry DEF G", so it must be a single node without its own DEF.
struct TGeometryPrimitiveCase {
  const char *Name;
  const char *Text;
  // Corners of the local box, before any transformation; the test adds its translation to them
  // itself.
  TVector3 Min, Max;
  Cardinal Triangles;
};

// How the counts come about: a cone's apex stack gives one triangle per slice and the other stacks
// two, so 30 slices and 20 stacks give 30 * 39 = 1170, plus 30 for the bottom. A sphere has two
// such pole stacks: 38 * 30 = 1140. Slices 2 and stacks 0 are too low and count as the defaults 30
// and 20. Fans of 3, 4 and 2 vertices give 1 + 2 + 0 triangles. Points that no face uses, such as
// (5, 5, 5) in IndexedFaceSet, still widen the box, while the fifth QuadSet point adds no
// triangle.
const TGeometryPrimitiveCase GeometryPrimitiveCases[] = {
    {"DefaultBox", "Box {}", TVector3(-1, -1, -1), TVector3(1, 1, 1), 12},
    {"SizedBox", "Box { size 4 2 6 }", TVector3(-2, -1, -3), TVector3(2, 1, 3), 12},
    {"DefaultCone", "Cone {}", TVector3(-1, -1, -1), TVector3(1, 1, 1), 30 * (2 * 20 - 1) + 30},
    {"ConeBottomOnly", "Cone { side FALSE bottomRadius 2 height 4 }", TVector3(-2, -2, -2),
     TVector3(2, -2, 2), 30},
    {"ConeThreeSlicesOneStack", "Cone { slices 3 stacks 1 }", TVector3(-1, -1, -1), TVector3(1, 1, 1), 3 + 3},
    {"ConeSlicesBelowMinimum", "Cone { slices 2 stacks 0 bottom FALSE }", TVector3(-1, -1, -1),
     TVector3(1, 1, 1), 30 * 39},
    {"DefaultCylinder", "Cylinder {}", TVector3(-1, -1, -1), TVector3(1, 1, 1), 2 * 30 + 30 + 30},
    {"CylinderTopOnly", "Cylinder { side FALSE bottom FALSE radius 3 }", TVector3(-3, 1, -3),
     TVector3(3, 1, 3), 30},
    {"DefaultSphere", "Sphere {}", TVector3(-1, -1, -1), TVector3(1, 1, 1), (2 * 20 - 2) * 30},
    {"SmallSphere", "Sphere { radius 0.5 slices 4 stacks 2 }", TVector3(-0.5f, -0.5f, -0.5f),
     TVector3(0.5f, 0.5f, 0.5f), 2 * 4},
    {"ElevationGrid", "ElevationGrid { xDimension 3 zDimension 2 xSpacing 2 height [0 1 2 -1 0 5] }",
     TVector3(0, -1, 0), TVector3(4, 5, 1), 4},
    {"IndexedFaceSet",
     "IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0, 5 5 5] } coordIndex [0 1 2 3 -1 "
     "0 1 2] }",
     TVector3(0, 0, 0), TVector3(5, 5, 5), 3},
    {"TriangleFanSet",
     "TriangleFanSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 -2] } fanCount [3 4 2] }",
     TVector3(0, 0, -2), TVector3(1, 1, 0), 3},
    {"QuadSet", "QuadSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 2 2] } }",
     TVector3(0, 0, 0), TVector3(2, 2, 2), 2},
};

class TGeometryPrimitiveTest : public testing::TestWithParam<TGeometryPrimitiveCase> {};

// Reads the geometry, checks its local box and triangle count, then moves the traverse state and
// checks the world box. The two null arguments mean no ready-made proxy is handed in.
TEST_P(TGeometryPrimitiveTest, BoxAndTriangles)
{
  const TGeometryPrimitiveCase &Case = GetParam();
  TGeometryRoot Root = ReadGeometry(std::string("Shape { geometry DEF G ") + Case.Text + " }");
  TAbstractGeometryNode *G = GeometryNamed(Root, "G");
  ASSERT_NE(G, nullptr);
  TX3DGraphTraverseState State;
  const TBox3D Box = G->LocalBoundingBox(State, nullptr, nullptr);
  // An empty box has no meaningful corners, so the test stops here rather than compare them.
  ASSERT_FALSE(Box.IsEmpty());
  // Data[0] is the minimum corner and Data[1] the maximum; the index picks the axis, 0 to 2 for x
  // to z.
  for (Integer A = 0; A < 3; ++A) {
    EXPECT_FLOAT_EQ(Box.Data[0][A], Case.Min[A]) << "axis " << A;
    EXPECT_FLOAT_EQ(Box.Data[1][A], Case.Max[A]) << "axis " << A;
  }
  EXPECT_EQ(G->TrianglesCount(State, nullptr, nullptr), Case.Triangles);
  // The world box follows the state's transformation.
  State.Transformation.Translate(TVector3(10, 0, 0));
  const TBox3D World = G->BoundingBox(State, nullptr, nullptr);
  // SizedBox, for example, spans -2 to 2 locally and 8 to 12 in the world. The shift is along x,
  // so x alone is compared.
  EXPECT_FLOAT_EQ(World.Data[0].X, Case.Min.X + 10);
  EXPECT_FLOAT_EQ(World.Data[1].X, Case.Max.X + 10);
}

INSTANTIATE_TEST_SUITE_P(Geometry, TGeometryPrimitiveTest, testing::ValuesIn(GeometryPrimitiveCases),
                         [](const testing::TestParamInfo<TGeometryPrimitiveCase> &Info) {
                           // The row's Name becomes part of the test name. GoogleTest accepts
                           // letters, digits and underscores there and needs the names in a table
                           // to be unique.
                           return Info.param.Name;
                         });

// Collects what InternalMakeCoordRanges reports. The handler is bound to the recorder's address,
// so the recorder must stay in place until that call has returned.
struct TGeometryRangeRecorder {
  // Each entry is {number, begin, end} with end exclusive: {1, 5, 8} is range 1 over positions 5,
  // 6 and 7.
  std::vector<std::vector<Cardinal>> Ranges;
  void Range(Integer Number, Cardinal Begin, Cardinal End)
  {
    // The number is signed and the entries are not; without the cast, the braced list would be a
    // narrowing conversion and fail to compile.
    Ranges.push_back({static_cast<Cardinal>(Number), Begin, End});
  }
};

// Keeps the polygons sent by CoordPolygons. The span is just a view of the caller's memory, so its
// items are copied for comparison after the call.
struct TGeometryPolygonRecorder {
  std::vector<std::vector<Cardinal>> Polygons;
  void Polygon(std::span<const Cardinal> P) { Polygons.emplace_back(P.begin(), P.end()); }
};

// Separators split coordIndex into ranges. A doubled -1 makes no range, and a last range without a
// closing -1 still counts.
TEST(Geometry, IndexedFaceSetSeparatorsAndBadIndexes)
{
  TLogCapture Log;
  TGeometryRoot Root =
      ReadGeometry("Shape { geometry DEF G IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0] }"
                   " coordIndex [0 1 2 -1 -1 2 1 7 -1 0 1] } }");
  TAbstractGeometryNode *G = GeometryNamed(Root, "G");
  ASSERT_NE(G, nullptr);
  TX3DGraphTraverseState State;
  TGeometryRangeRecorder Recorder;
  G->InternalMakeCoordRanges(State, TCoordRangeHandler::Method<&TGeometryRangeRecorder::Range>(&Recorder));
  // Positions 3 and 4 hold the doubled -1, so the second range starts at 5. It gets number 1, not
  // 2: the gap between the two separators takes no number.
  const std::vector<std::vector<Cardinal>> Expected = {{0, 0, 3}, {1, 5, 8}, {2, 9, 11}};
  EXPECT_EQ(Recorder.Ranges, Expected);
  // The index 7 past the points changes neither the box (every point) nor the counts.
  EXPECT_EQ(G->VerticesCount(State, nullptr, nullptr), 3u);
  // The two ranges of three indexes give one triangle each; the last one has two indexes and gives
  // none.
  EXPECT_EQ(G->TrianglesCount(State, nullptr, nullptr), 2u);
  const TBox3D Box = G->LocalBoundingBox(State, nullptr, nullptr);
  EXPECT_FLOAT_EQ(Box.Data[1].X, 1);
}

// A coordinate-based node with an empty coord field is a valid state: Coordinates returns null,
// the box is empty and the counts are zero, even though coordIndex names three points.
TEST(Geometry, CoordinateBasedWithoutCoordinates)
{
  TGeometryRoot Root = ReadGeometry("Shape { geometry DEF G IndexedFaceSet { coordIndex [0 1 2] } }");
  TAbstractGeometryNode *G = GeometryNamed(Root, "G");
  TX3DGraphTraverseState State;
  EXPECT_EQ(G->Coordinates(State), nullptr);
  EXPECT_TRUE(G->LocalBoundingBox(State, nullptr, nullptr).IsEmpty());
  EXPECT_EQ(G->VerticesCount(State, nullptr, nullptr), 0u);
  EXPECT_EQ(G->TrianglesCount(State, nullptr, nullptr), 0u);
}

// Unlike a face set that merely lacks its coord, a Sphere has no coordinates by its nature, so
// asking for them raises instead of returning null.
TEST(Geometry, NotCoordinateBasedRaises)
{
  TGeometryRoot Root = ReadGeometry("Shape { geometry DEF G Sphere {} }");
  TX3DGraphTraverseState State;
  EXPECT_THROW(GeometryNamed(Root, "G")->Coordinates(State), ENotCoordinateBasedNode);
}

// Two ways a vertexCount can be wrong: a line too short to draw, which is skipped, and a line that
// runs past the points, which ends the list. Each is reported once in the log.
TEST(Geometry, LineSetRangesWarn)
{
  // Made before the scene is read and ranged, so that it is already in place when the warnings are
  // written.
  TLogCapture Log;
  TGeometryRoot Root = ReadGeometry(
      "Shape { geometry DEF Short LineSet { coord Coordinate { point [0 0 0, 1 0 0, 2 0 0, 3 0 0, 4 0 "
      "0, 5 0 0] } vertexCount [2 1 3] } }"
      "Shape { geometry DEF Long LineSet { coord Coordinate { point [0 0 0, 1 0 0, 2 0 0, 3 0 0, 4 0 "
      "0, 5 0 0] } vertexCount [4 4] } }");
  TX3DGraphTraverseState State;
  TGeometryRangeRecorder Short;
  GeometryNamed(Root, "Short")
      ->InternalMakeCoordRanges(State, TCoordRangeHandler::Method<&TGeometryRangeRecorder::Range>(&Short));
  ASSERT_EQ(Short.Ranges.size(), 2u);
  // The one-vertex line is dropped, yet it still uses up its number 1 and its position 2. The line
  // after it is therefore number 2 and covers positions 3 to 5.
  EXPECT_EQ(Short.Ranges[1], (std::vector<Cardinal>{2, 3, 6}));
  EXPECT_EQ(Log.CountWarnings("Vertex count is less than 2 in LineSet"), 1);
  TGeometryRangeRecorder Long;
  GeometryNamed(Root, "Long")
      ->InternalMakeCoordRanges(State, TCoordRangeHandler::Method<&TGeometryRangeRecorder::Range>(&Long));
  // Counts 4 and 4 need eight points and there are six: the first line takes 0 to 3, and the
  // second would end at 8, so it is left out whole rather than shortened.
  EXPECT_EQ(Long.Ranges.size(), 1u);
  EXPECT_EQ(Log.CountWarnings("Too much lines (not enough coordinates) in LineSet"), 1);
}

// A strip of 5 vertices gives 5 - 2 = 3 triangles.
TEST(Geometry, StripPolygonsAlternateOrder)
{
  TGeometryRoot Root = ReadGeometry(
      "Shape { geometry DEF G TriangleStripSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 1 1 0, "
      "0 2 0] } stripCount [5] } }");
  TX3DGraphTraverseState State;
  TGeometryPolygonRecorder Recorder;
  GeometryNamed(Root, "G")->CoordPolygons(
      State, TPolygonHandler::Method<&TGeometryPolygonRecorder::Polygon>(&Recorder));
  // The middle triangle is 2 1 3, not 1 2 3. Without the swap it would face the other way from its
  // neighbours.
  const std::vector<std::vector<Cardinal>> Expected = {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}};
  EXPECT_EQ(Recorder.Polygons, Expected);
}

TEST(Geometry, QuadPolygonsFourAtATime)
{
  // Left-over positions (a fifth point, two more index items) give no polygon.
  TGeometryRoot Root = ReadGeometry(
      "Shape { geometry DEF Q QuadSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 2 2] } } }"
      "Shape { geometry DEF I IndexedQuadSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } "
      "index [3 2 1 0, 0 1 2 3, 0 1] } }"
      "Shape { geometry DEF E IndexedQuadSet { index [0 1 2 3] } }");
  TX3DGraphTraverseState State;
  // A new recorder for each call keeps the polygons of one node out of the next one's result.
  const auto Polygons = [&](const char *Name) {
    TGeometryPolygonRecorder Recorder;
    GeometryNamed(Root, Name)
        ->CoordPolygons(State, TPolygonHandler::Method<&TGeometryPolygonRecorder::Polygon>(&Recorder));
    return Recorder.Polygons;
  };
  EXPECT_EQ(Polygons("Q"), (std::vector<std::vector<Cardinal>>{{0, 1, 2, 3}}));
  // Polygons hold positions in the index field, not the values found there: the first four items
  // are 3 2 1 0, and the result is still 0 1 2 3. Ten items make two quads, with two left over.
  EXPECT_EQ(Polygons("I"), (std::vector<std::vector<Cardinal>>{{0, 1, 2, 3}, {4, 5, 6, 7}}));
  // Four index items would make a quad, but with no coord there are no points to use, so nothing
  // is reported.
  EXPECT_TRUE(Polygons("E").empty());
}

// The grid measures itself from its heights, while the proxy is measured from its faces; the two
// must give the same box.
TEST(Geometry, ElevationGridProxy)
{
  TGeometryRoot Root = ReadGeometry(
      "Shape { geometry DEF G ElevationGrid { xDimension 3 zDimension 2 height [0 1 2 3 4 5] "
      "solid FALSE } } Shape { geometry DEF Bad ElevationGrid { xDimension 2 zDimension 2 height [0 1 "
      "2] } }");
  TX3DGraphTraverseState State;
  TX3DGraphTraverseState *ProxyState = &State;
  TAbstractGeometryNode *G = GeometryNamed(Root, "G");
  // The caller owns the proxy that the node makes, so it goes straight into an owner that releases
  // it.
  TX3DNodeOwner<TAbstractGeometryNode> Proxy(G->Proxy(ProxyState));
  ASSERT_NE(Proxy.get(), nullptr);
  // A 3 x 2 grid has 6 points and 2 x 1 cells, each cut into two triangles.
  EXPECT_EQ(Proxy->VerticesCount(State, nullptr, nullptr), 6u);
  EXPECT_EQ(Proxy->TrianglesCount(State, nullptr, nullptr), 4u);
  // The solid FALSE of the scene has to be carried over to the proxy.
  EXPECT_FALSE(Proxy->Solid());
  const TBox3D Own = G->LocalBoundingBox(State, nullptr, nullptr);
  const TBox3D ByProxy = Proxy->LocalBoundingBox(State, nullptr, nullptr);
  // Compared exactly, with no tolerance.
  EXPECT_TRUE(TVector3::PerfectlyEquals(Own.Data[0], ByProxy.Data[0]));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Own.Data[1], ByProxy.Data[1]));
  // Three heights for a 2 x 2 grid: invalid, silently empty.
  TAbstractGeometryNode *Bad = GeometryNamed(Root, "Bad");
  EXPECT_TRUE(Bad->LocalBoundingBox(State, nullptr, nullptr).IsEmpty());
  EXPECT_EQ(Bad->TrianglesCount(State, nullptr, nullptr), 0u);
  EXPECT_EQ(Bad->VerticesCount(State, nullptr, nullptr), 0u);
}

TEST(Geometry, BoxProxyMatchesTheBox)
{
  TGeometryRoot Root = ReadGeometry("Shape { geometry DEF G Box { size 2 4 6 } }");
  TX3DGraphTraverseState State;
  TX3DGraphTraverseState *ProxyState = &State;
  TX3DNodeOwner<TAbstractGeometryNode> Proxy(GeometryNamed(Root, "G")->Proxy(ProxyState));
  const TBox3D Box = Proxy->LocalBoundingBox(State, nullptr, nullptr);
  // The box is centred on the origin, so size 6 along z ends at 3.
  EXPECT_FLOAT_EQ(Box.Data[1].Z, 3);
  EXPECT_EQ(Proxy->TrianglesCount(State, nullptr, nullptr), 12u);
}

// S takes the axis along which the box is longest, and T the second longest.
TEST(Geometry, TextureAxesAndSolidDefault)
{
  TGeometryRoot Root = ReadGeometry(
      "Shape { geometry DEF G IndexedFaceSet { solid FALSE } } Shape { geometry DEF P PointSet {} }");
  // No axis has the number -1, so an output left unset would fail the checks below.
  Integer S = -1, T = -1;
  GeometryNamed(Root, "G")->TextureGenerationAxes(TVector3(2, 5, 5), S, T);
  // Sizes 2, 5 and 5 tie on y and z; the lower axis number wins, giving S = 1 and T = 2.
  EXPECT_EQ(S, 1);
  EXPECT_EQ(T, 2);
  // Changed coordinates give another box: the axes follow it (none kept from before).
  GeometryNamed(Root, "G")->TextureGenerationAxes(TVector3(9, 0, 1), S, T);
  EXPECT_EQ(S, 0);
  EXPECT_EQ(T, 2);
  EXPECT_FALSE(GeometryNamed(Root, "G")->Solid());
  TAbstractGeometryNode *P = GeometryNamed(Root, "P");
  // X3D gives PointSet no solid field. The node still answers true at first and remembers what
  // SetSolid was told.
  EXPECT_TRUE(P->Solid());
  P->SetSolid(false);
  EXPECT_FALSE(P->Solid());
  TX3DGraphTraverseState State;
  EXPECT_FALSE(P->Lit(State));
}

} // namespace

namespace {

using TProxyRoot = TX3DNodeOwner<TX3DRootNode>;

// Declares the Full profile, because the cases use 2D geometry and Extrusion, which the
// Interchange profile does not cover.
TProxyRoot ReadProxyScene(const std::string &Text)
{
  return TProxyRoot(
      LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Full\n" + Text, "file:///m/proxies.x3dv"));
}

// Finds the node under the fixed name G, so a scene that uses this helper must DEF its geometry as
// G.
TAbstractGeometryNode *GeometryOf(TProxyRoot &Root)
{
  return dynamic_cast<TAbstractGeometryNode *>(
      Root->FindNodeByName(TAbstractGeometryNode::StaticClass(), "G", false));
}

/* The node's proxy, freed with the holder. */
struct TProxyHolder {
  TAbstractGeometryNode *Proxy = nullptr;
  ~TProxyHolder()
  {
    TX3DNode *Node = Proxy;
    // Rows without a proxy leave the member null, and then there is nothing to free.
    if (Node != nullptr)
      FreeIfUnusedAndNil(Node);
  }
};

// One table row. The same counts are expected from the proxy and from the node that made it, so a
// single set of numbers checks both.
struct TProxyCase {
  const char *Name;
  const char *Text;
  const char *ProxyClass; // empty: no proxy
  Cardinal Vertices, Triangles;
  TVector3 Min, Max; // Min > Max: empty box
};

// Rings repeat their first point at the end, so n slices take n + 1 vertices. A Circle2D of 30
// slices has 31. Its points lie 12 degrees apart starting on the y axis: they reach y = 2 and -2
// but miss the x axis by 6 degrees, hence 2 * cos(6°) = 1.9890438. Disk2D starts on the x axis, so
// there y falls short instead. The sphere has (3 + 1) * (6 + 1) = 28 vertices and (2 * 3 - 2) * 6
// = 24 triangles. The full disk adds a centre: 1 + 5 = 6. The fourth TriangleSet2D point is left
// over, yet widens the box.
const TProxyCase ProxyCases[] = {
    // 4 vertices per face, so each face keeps its own normal and texture corners.
    {"Box", "Box { size 2 4 6 }", "IndexedFaceSet", 24, 12, TVector3(-1, -2, -3), TVector3(1, 2, 3)},
    // Side rings (stacks + 1) x (slices + 1), plus centre and rim of the bottom.
    {"Cone", "Cone { slices 4 stacks 2 }", "IndexedFaceSet", 3 * 5 + 5, 4 * 3 + 4, TVector3(-1, -1, -1),
     TVector3(1, 1, 1)},
    {"ConeNoBottom", "Cone { bottom FALSE }", "IndexedFaceSet", 21 * 31, 30 * 39, TVector3(-1, -1, -1),
     TVector3(1, 1, 1)},
    {"Cylinder", "Cylinder { slices 5 }", "IndexedFaceSet", 2 * 6 + 6 + 6, 10 + 5 + 5, TVector3(-1, -1, -1),
     TVector3(1, 1, 1)},
    {"Sphere", "Sphere { slices 6 stacks 3 radius 2 }", "IndexedFaceSet", 4 * 7, (2 * 3 - 2) * 6,
     TVector3(-2, -2, -2), TVector3(2, 2, 2)},
    {"Circle2D", "Circle2D { radius 2 }", "LineSet", 31, 0, TVector3(-1.9890438f, -2, 0),
     TVector3(1.9890438f, 2, 0)},
    {"Circle2DEllipse", "Circle2D { radius 1 radiusY 0.5 slices 4 }", "LineSet", 5, 0, TVector3(-1, -0.5f, 0),
     TVector3(1, 0.5f, 0)},
    {"Disk2DFull", "Disk2D { slices 4 }", "TriangleFanSet", 6, 4, TVector3(-1, -1, 0), TVector3(1, 1, 0)},
    {"Disk2DRing", "Disk2D { innerRadius 0.5 slices 4 }", "IndexedQuadSet", 8, 8, TVector3(-1, -1, 0),
     TVector3(1, 1, 0)},
    {"Disk2DSlicesBelowMinimum", "Disk2D { slices 2 }", "TriangleFanSet", 32, 30,
     TVector3(-1, -0.9945219f, 0), TVector3(1, 0.9945219f, 0)},
    {"Polyline2D", "Polyline2D { lineSegments [0 0, 3 1, 1 2] }", "LineSet", 3, 0, TVector3(0, 0, 0),
     TVector3(3, 2, 0)},
    {"Polypoint2D", "Polypoint2D { point [1 1, -1 2] }", "PointSet", 2, 0, TVector3(-1, 1, 0),
     TVector3(1, 2, 0)},
    {"Rectangle2D", "Rectangle2D { size 4 2 }", "QuadSet", 4, 2, TVector3(-2, -1, 0), TVector3(2, 1, 0)},
    {"TriangleSet2D", "TriangleSet2D { vertices [0 0, 1 0, 0 1, 5 5] }", "TriangleSet", 4, 1,
     TVector3(0, 0, 0), TVector3(5, 5, 0)},
    {"Arc2D", "Arc2D { radius 5 }", "", 0, 0, TVector3(1, 1, 1), TVector3(0, 0, 0)},
    {"ArcClose2D", "ArcClose2D { radius 5 }", "", 0, 0, TVector3(1, 1, 1), TVector3(0, 0, 0)},
};

class TGeometryProxyTest : public testing::TestWithParam<TProxyCase> {};

// Checks the proxy first, then asks the original node the same questions, so a node whose own
// formula differs from its proxy fails here.
TEST_P(TGeometryProxyTest, CountsAndBox)
{
  const TProxyCase &Case = GetParam();
  TProxyRoot Root = ReadProxyScene(std::string("Shape { geometry DEF G ") + Case.Text + " }");
  TAbstractGeometryNode *G = GeometryOf(Root);
  ASSERT_NE(G, nullptr);
  TX3DGraphTraverseState State;
  TX3DGraphTraverseState *ProxyState = &State;
  TProxyHolder Holder;
  Holder.Proxy = G->Proxy(ProxyState);
  // An empty class name marks a node that gives no proxy; the proxy must then be null, and its
  // counts are not looked at.
  if (Case.ProxyClass[0] == 0)
    EXPECT_EQ(Holder.Proxy, nullptr);
  else {
    ASSERT_NE(Holder.Proxy, nullptr);
    EXPECT_EQ(Holder.Proxy->X3DType(), Case.ProxyClass);
    // The proxy takes over the DEF name of the node it stands for.
    EXPECT_EQ(Holder.Proxy->X3DName(), "G");
    EXPECT_EQ(Holder.Proxy->VerticesCount(State, nullptr, nullptr), Case.Vertices);
    EXPECT_EQ(Holder.Proxy->TrianglesCount(State, nullptr, nullptr), Case.Triangles);
  }
  // Asked without a proxy, the node measures through its own (never raises).
  EXPECT_EQ(G->VerticesCount(State, nullptr, nullptr), Case.Vertices);
  EXPECT_EQ(G->TrianglesCount(State, nullptr, nullptr), Case.Triangles);
  const TBox3D Box = G->LocalBoundingBox(State, nullptr, nullptr);
  // Rows that expect an empty box hold a minimum above the maximum, as Arc2D does with 1 and 0.
  if (Case.Min.X > Case.Max.X)
    EXPECT_TRUE(Box.IsEmpty());
  else {
    ASSERT_FALSE(Box.IsEmpty());
    // The tolerance is needed because corners such as 1.9890438 come from sines and cosines and
    // are written rounded.
    EXPECT_TRUE(TVector3::Equals(Box.Data[0], Case.Min, 1e-5f)) << Box.Data[0].ToString();
    EXPECT_TRUE(TVector3::Equals(Box.Data[1], Case.Max, 1e-5f)) << Box.Data[1].ToString();
  }
}

INSTANTIATE_TEST_SUITE_P(Geometry, TGeometryProxyTest, testing::ValuesIn(ProxyCases),
                         [](const testing::TestParamInfo<TProxyCase> &Info) { return Info.param.Name; });

TEST(GeometryProxies, SphereProxyNormalsTexCoordsAndCrease)
{
  TProxyRoot Root = ReadProxyScene("Shape { geometry DEF G Sphere { radius 3 solid FALSE } }");
  TX3DGraphTraverseState State;
  TX3DGraphTraverseState *ProxyState = &State;
  TProxyHolder Holder;
  Holder.Proxy = GeometryOf(Root)->Proxy(ProxyState);
  auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Holder.Proxy);
  ASSERT_NE(Faces, nullptr);
  // An angle of 4 radians is more than pi, the largest angle two normals can have between them, so
  // no edge counts as a crease.
  EXPECT_FLOAT_EQ(Faces->FdCreaseAngle->Value(), 4);
  EXPECT_FALSE(Faces->FdSolid->Value());
  const TVector3List &Points = CoordinatePointsOf(Faces->FdCoord)->Items();
  // Taken as a pointer so that a missing normal list is caught by the assertion below instead of
  // being dereferenced.
  const TVector3List *Normals = Faces->NormalList() != nullptr ? &Faces->NormalList()->Items() : nullptr;
  ASSERT_NE(Normals, nullptr);
  ASSERT_EQ(Normals->Count(), Points.Count());
  // Normals are unit length and point away from the centre at the origin, so a normal times the
  // radius 3 is the point itself. The step of 37 takes a sample of the points; as a ring has 31,
  // the samples fall at different places around it.
  for (Integer I = 0; I < Points.Count(); I += 37)
    EXPECT_TRUE(TVector3::Equals((*Normals)[I] * 3, Points[I], 1e-4f)) << I;
  // The scene gives no texture coordinates; the proxy makes its own.
  ASSERT_NE(Faces->FdTexCoord->Value(), nullptr);
}

// Looks first at the frames that place the rings, then at the faces the proxy builds from them.
TEST(GeometryProxies, ExtrusionBentSpine)
{
  // A square tube along an L-shaped spine: up, then along +X.
  TProxyRoot Root = ReadProxyScene("Shape { geometry DEF G Extrusion {\n"
                                   "  crossSection [1 1, 1 -1, -1 -1, -1 1, 1 1]\n"
                                   "  spine [0 0 0, 0 2 0, 2 2 0] } }");
  auto *E = dynamic_cast<TExtrusionNode *>(GeometryOf(Root));
  ASSERT_NE(E, nullptr);
  const TExtrusionUtility Frames(E);
  // High is the last spine index, not the number of points: three points give 2.
  EXPECT_EQ(Frames.High(), 2);
  // The cross-section ends on its first point, (1, 1), and so counts as closed; the spine ends
  // elsewhere.
  EXPECT_TRUE(Frames.CrossSectionClosed());
  EXPECT_FALSE(Frames.SpineClosed());
  // The first ring is perpendicular to the first segment (+Y): its points have y = 0.
  for (Integer J = 0; J < 4; ++J)
    EXPECT_NEAR(Frames.SpineTransform(0).MultPoint(E->CrossSection3D(J)).Y, 0, 1e-5f);
  // The last ring is perpendicular to the last segment (+X): its points have x = 2.
  for (Integer J = 0; J < 4; ++J)
    EXPECT_NEAR(Frames.SpineTransform(2).MultPoint(E->CrossSection3D(J)).X, 2, 1e-5f);

  TX3DGraphTraverseState State;
  TX3DGraphTraverseState *ProxyState = &State;
  TProxyHolder Holder;
  Holder.Proxy = E->Proxy(ProxyState);
  auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Holder.Proxy);
  ASSERT_NE(Faces, nullptr);
  // The closing point is stored as a vertex of its own, so each of the 3 rings has 5 and ring 1
  // begins at vertex 5.
  EXPECT_EQ(CoordinatePointsOf(Faces->FdCoord)->Items().Count(), 3 * 5);
  // 2 x 4 side quads and two caps of 4 vertices (the closing point shared).
  EXPECT_EQ(E->TrianglesCount(State, nullptr, nullptr), 2u * 4 * 2 + 2 + 2);
  // 16 side triangles and 4 for the caps, 20 in all; the node's formula must match the faces
  // really built.
  EXPECT_EQ(Faces->TrianglesCount(State, nullptr, nullptr), E->TrianglesCount(State, nullptr, nullptr));
  // A side quad takes five entries, four vertices and a -1. The fourth quad thus begins at 3 * 5 =
  // 15, and the eight quads end at 40, where the begin cap starts.
  const TInt32List &Index = Faces->FdCoordIndex->Items();
  // The last side quad of ring 0-1 wraps back to cross-section point 0.
  EXPECT_EQ(Index[3 * 5 + 1], 0);
  // The begin cap runs backwards over ring 0 from the closing point (shared with 0): 0 3 2 1.
  const Integer Cap = 2 * 4 * 5;
  EXPECT_EQ(Index[Cap], 0);
  EXPECT_EQ(Index[Cap + 1], 3);
  EXPECT_EQ(Index[Cap + 3], 1);
  EXPECT_EQ(Index[Cap + 4], -1);
  // Texture coordinate indexes run in step with coordIndex, separators included, so the two lists
  // must have the same length.
  EXPECT_EQ(Faces->FdTexCoordIndex->Items().Count(), Index.Count());
  const TBox3D Box = E->LocalBoundingBox(State, nullptr, nullptr);
  EXPECT_NEAR(Box.Data[1].X, 2, 1e-5f);
  EXPECT_NEAR(Box.Data[0].Y, 0, 1e-5f);
}

// A straight spine (the default one among them) has no bend anywhere: every ring is the
// cross-section in the plane across the spine, the same on every run.
TEST(GeometryProxies, ExtrusionStraightSpine)
{
  struct TCase {
    const char *Spine;
    // Where cross-section point 0 must land in the first and second ring. On the spine along +x,
    // the section's x becomes -y: (1, 2) goes to (5, -1, 2) and then (7, -1, 2).
    TVector3 Ring0Point0, Ring1Point0;
  };
  // Cross-section point 0 is (1, 2): x and z of the standard frame.
  const TCase Cases[] = {
      {"", TVector3(1, 0, 2), TVector3(1, 1, 2)},
      {"spine [0 0 0, 0 0.98 0]", TVector3(1, 0, 2), TVector3(1, 0.98f, 2)},
      {"spine [0 0 0, 0 3 0, 0 5 0]", TVector3(1, 0, 2), TVector3(1, 3, 2)},
      // Turned over: Y = (0, -1, 0) with Z kept, so X = Y x Z = (-1, 0, 0) mirrors x.
      {"spine [0 0 0, 0 -1 0]", TVector3(-1, 0, 2), TVector3(-1, -1, 2)},
      {"spine [5 0 0, 7 0 0]", TVector3(5, -1, 2), TVector3(7, -1, 2)},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Spine);
    // Each pass parses the scene and builds the frames anew, so a result that varies from run to
    // run has three chances to show.
    for (int Repeat = 0; Repeat < 3; ++Repeat) {
      TProxyRoot Root = ReadProxyScene(std::string("Shape { geometry DEF G Extrusion {\n"
                                                   "  crossSection [1 2, 1 -1, -1 -1, 1 2] ") +
                                       Case.Spine + " } }");
      auto *E = dynamic_cast<TExtrusionNode *>(GeometryOf(Root));
      ASSERT_NE(E, nullptr);
      const TExtrusionUtility Frames(E);
      EXPECT_TRUE(
          TVector3::Equals(Frames.SpineTransform(0).MultPoint(E->CrossSection3D(0)), Case.Ring0Point0, 1e-5f))
          << Frames.SpineTransform(0).MultPoint(E->CrossSection3D(0)).ToString();
      EXPECT_TRUE(
          TVector3::Equals(Frames.SpineTransform(1).MultPoint(E->CrossSection3D(0)), Case.Ring1Point0, 1e-5f))
          << Frames.SpineTransform(1).MultPoint(E->CrossSection3D(0)).ToString();
    }
  }
}

// Two ways an extrusion can have no surface: no cross-section (G) and no spine (H). Both still
// give a face set rather than null, so callers get a proxy with nothing in it.
TEST(GeometryProxies, ExtrusionEmptyCrossSectionAndSpine)
{
  TProxyRoot Root = ReadProxyScene("Shape { geometry DEF G Extrusion { crossSection [] solid FALSE } }\n"
                                   "Shape { geometry DEF H Extrusion { spine [] } }");
  TX3DGraphTraverseState State;
  TX3DGraphTraverseState *ProxyState = &State;
  TProxyHolder A, B;
  A.Proxy = GeometryOf(Root)->Proxy(ProxyState);
  auto *FacesA = dynamic_cast<TIndexedFaceSetNode *>(A.Proxy);
  ASSERT_NE(FacesA, nullptr);
  EXPECT_EQ(FacesA->FdCoord->Value(), nullptr);
  // The scene says solid FALSE, yet this empty proxy has solid TRUE: the node's value is not
  // carried over here, unlike in the ElevationGrid case.
  EXPECT_TRUE(FacesA->FdSolid->Value());
  // GeometryOf looks for G alone, so H is searched for directly.
  B.Proxy =
      dynamic_cast<TAbstractGeometryNode *>(Root->FindNodeByName(TExtrusionNode::StaticClass(), "H", false))
          ->Proxy(ProxyState);
  auto *FacesB = dynamic_cast<TIndexedFaceSetNode *>(B.Proxy);
  ASSERT_NE(FacesB, nullptr);
  // With no spine there are no rings to join, and so not one index.
  EXPECT_EQ(FacesB->FdCoordIndex->Items().Count(), 0);
}

TEST(GeometryProxies, SceneFileReadAndMeasured)
{
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "zelmar_geometry_proxies_test";
  // Does not fail if the directory remains from a run that stopped at an assertion, since the
  // removal at the end is then not reached.
  std::filesystem::create_directories(Dir);
  const std::filesystem::path File = Dir / "scene.wrl";
  {
    // The inner scope closes the stream, so the text is fully on disk before LoadNode opens the
    // file.
    std::ofstream Out(File);
    Out << "#VRML V2.0 utf8\n"
           "Transform { translation 10 0 0 children [\n"
           "  Shape { geometry DEF G Cylinder { radius 2 height 4 } }\n"
           "  Shape { geometry Polyline2D { point [0 0, 1 1] } }\n"
           "] }\n";
  }
  TProxyRoot Root(LoadNode("file://" + File.string()));
  ASSERT_NE(Root.get(), nullptr);
  TAbstractGeometryNode *G = GeometryOf(Root);
  ASSERT_NE(G, nullptr);
  TX3DGraphTraverseState State;
  // The node is measured apart from its parents, so the Transform in the file has no effect on it.
  // The test puts the same translation into the state by hand.
  State.Transformation.Translate(TVector3(10, 0, 0));
  const TBox3D Box = G->BoundingBox(State, nullptr, nullptr);
  // Radius 2 around x = 10 gives 8 to 12, and height 4 gives y from -2 to 2.
  EXPECT_TRUE(TVector3::Equals(Box.Data[0], TVector3(8, -2, -2)));
  EXPECT_TRUE(TVector3::Equals(Box.Data[1], TVector3(12, 2, 2)));
  EXPECT_EQ(G->TrianglesCount(State, nullptr, nullptr), 2u * 30 + 30 + 30);
  std::filesystem::remove_all(Dir);
}

} // namespace
