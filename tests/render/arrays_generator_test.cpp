// The arrays generator over small X3D scenes: primitive kinds, vertex and index
// counts, positions and normals of face and triangle sets.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/typed_lists.h"
#include "engine/render/arrays_generator.h"
#include "engine/render/geometry_arrays.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

/* One scene with a single shape, loaded from classic X3D text. */
class SceneShape {
public:
  // The geometry text is pasted before the Shape's closing brace, so text that follows the
  // geometry node becomes further Shape fields. LinesAndPointsUnlitInEmissiveColor relies on this
  // to add an appearance.
  explicit SceneShape(const std::string &Geometry)
  {
    const std::string Text = "#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry " + Geometry + " }\n";
    Scene = std::make_unique<TZelmarSceneCore>(nullptr);
    Scene->Load(LoadX3DClassicFromString(Text, ""), true);
  }
  TShape &Shape()
  {
    const TShapeList &List = Scene->Shapes().TraverseList(true, false, false);
    EXPECT_EQ(List.Count(), 1);
    return *List[0];
  }
  // Builds a fresh generator on each call, so one scene can be generated several times with
  // different options. The two numbers ask for texture units and for tangents; a negative
  // TangentsCoordinateSet leaves the generator's bump mapping fields as they were created.
  std::unique_ptr<TGeometryArrays> Generate(bool FacesNeeded = false, Cardinal TexCoordsNeeded = 0,
                                            Integer TangentsCoordinateSet = -1)
  {
    std::unique_ptr<TArraysGenerator> Generator = CreateArraysGenerator(Shape());
    // A fatal ASSERT needs a function that returns void, so the failure is recorded here and the
    // null result is returned by hand.
    EXPECT_NE(Generator, nullptr);
    if (!Generator)
      return nullptr;
    Generator->FacesNeeded = FacesNeeded;
    Generator->TexCoordsNeeded = TexCoordsNeeded;
    if (TangentsCoordinateSet >= 0) {
      Generator->ShapeBumpMappingUsed = true;
      Generator->ShapeBumpMappingTextureCoordinatesId = TangentsCoordinateSet;
    }
    return Generator->GenerateArrays();
  }

private:
  // Owns the shape that Shape() refers to and the generator reads, so a reference from Shape() is
  // good only while this SceneShape lives.
  std::unique_ptr<TZelmarSceneCore> Scene;
};

// Compares each component within 1e-5, which leaves room for the rounding of normalized vectors. A
// failed component does not stop the others from being checked.
void ExpectVector(const TVector3 &Actual, Single X, Single Y, Single Z)
{
  EXPECT_NEAR(Actual.X, X, 1e-5);
  EXPECT_NEAR(Actual.Y, Y, 1e-5);
  EXPECT_NEAR(Actual.Z, Z, 1e-5);
}

// One row of the counts test: a geometry node in classic X3D text and the shape of the arrays it
// must give.
struct TCountsCase {
  const char *Name;
  const char *Geometry;
  TGeometryPrimitive Primitive;
  // Without expansion this is the number of coordinates, used or not:
  // QuadSetTenCoordinatesTwoQuads has two spare coordinates and still expects 10. With expansion
  // it is the number of triangle or polyline corners.
  Integer Count;        // vertices in the arrays
  // The -1 separators are not counted: coordIndex [ 0 1 2 -1 2 0 ] of IndexedLineSetKeepsIndexes
  // leaves 3 + 2 = 5 indexes.
  Integer IndexesCount; // -1: no index list
};

// A polygon of n corners gives n - 2 triangles, and one with fewer than 3 gives none. In the first
// row the quad makes 2 triangles, so 6 indexes, and the polygon 4 5 adds nothing. The dart and the
// L-shaped hexagon give 2 + 4 triangles: 18 indexes over 9 coordinates when smooth, but 18
// separate vertices with creaseAngle 0.5, as corners at one coordinate may then need different
// normals. A colour per polyline expands for the same reason: both polylines of
// IndexedLineSetColorPerPolylineExpands use coordinates 0 and 2, so 3 + 2 vertices are needed.
const TCountsCase CountsCases[] = {
    {"FaceSetQuadAndShortPolygon",
     "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 0 0, 3 0 0 ] }"
     " coordIndex [ 0 1 2 3 -1 4 5 -1 ] creaseAngle 4 }",
     gpTriangles, 6, 6},
    {"FaceSetNonConvexSmoothKeepsIndexes",
     "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 2 1 0, 0 2 0, 0.5 1 0, 4 0 0, 4 1 0, 1 1 0, 1 4 0, "
     "0 4 0 ] }"
     " coordIndex [ 0 1 2 3 -1 -1 0 4 5 6 7 8 ] convex FALSE creaseAngle 4 }",
     gpTriangles, 9, 18},
    {"FaceSetNonConvexCreaseExpands",
     "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 2 1 0, 0 2 0, 0.5 1 0, 4 0 0, 4 1 0, 1 1 0, 1 4 0, "
     "0 4 0 ] }"
     " coordIndex [ 0 1 2 3 -1 -1 0 4 5 6 7 8 ] convex FALSE creaseAngle 0.5 }",
     gpTriangles, 18, -1},
    {"FaceSetNonConvexReflexVertexOnADiagonalGivesFourTriangles",
     "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 4 0 0, 4 4 0, 2 2 0, 0 2 0, 0.5 1 0 ] }"
     " coordIndex [ 0 1 2 3 4 5 ] convex FALSE creaseAngle 4 }",
     gpTriangles, 6, 12},
    {"FaceSetFlatExpands",
     "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 ] }",
     gpTriangles, 6, -1},
    {"TriangleSetInOrder",
     "TriangleSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 0 0 1, 1 0 1, 0 1 1 ] } }", gpTriangles,
     6, -1},
    {"IndexedTriangleSetSeventhIndexIgnored",
     "IndexedTriangleSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] } index [ 0 1 2 2 1 3 0 ] "
     "}",
     gpTriangles, 4, 6},
    {"QuadSetTenCoordinatesTwoQuads",
     "QuadSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1, 1 0 1, 1 1 1, 0 1 1, 5 5 5, 6 "
     "6 6 ] } }",
     gpTriangles, 10, 12},
    {"IndexedQuadSetPartialQuadDropped",
     "IndexedQuadSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } index [ 0 1 2 3 0 1 ] }",
     gpTriangles, 4, 6},
    {"TriangleFanSetByFanCount",
     "TriangleFanSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1, 1 0 1, 1 1 1 ] }"
     " fanCount [ 4 3 ] }",
     gpTriangleFan, 7, -1},
    {"IndexedTriangleStripSetSmoothKeepsIndexes",
     "IndexedTriangleStripSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] } index [ 0 1 2 3 ] "
     "}",
     gpTriangleStrip, 4, 4},
    {"LineSetStrip",
     "LineSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } vertexCount [ 2 2 ] }", gpLineStrip,
     4, -1},
    {"IndexedLineSetKeepsIndexes",
     "IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 -1 2 0 ] }",
     gpLineStrip, 3, 5},
    {"IndexedLineSetColorPerPolylineExpands",
     "IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 -1 2 0 ]"
     " colorPerVertex FALSE color Color { color [ 1 0 0, 0 1 0 ] } }",
     gpLineStrip, 5, -1},
    {"LineSetPairMode",
     "LineSet { mode \"PAIR\" coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } vertexCount [ 4 ] }",
     gpLines, 4, -1},
    {"PointSet", "PointSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } }", gpPoints, 3, -1},
};

// Has no state of its own; it only ties the parameter type to the test suite.
class ArraysGeneratorCounts : public testing::TestWithParam<TCountsCase> {};

TEST_P(ArraysGeneratorCounts, PrimitiveAndCounts)
{
  const TCountsCase &C = GetParam();
  SceneShape S(C.Geometry);
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  // Fatal, because the lines below dereference the arrays.
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->Primitive(), C.Primitive);
  EXPECT_EQ(A->Count(), C.Count);
  if (C.IndexesCount < 0)
    EXPECT_EQ(A->Indexes(), nullptr);
  else {
    ASSERT_NE(A->Indexes(), nullptr);
    EXPECT_EQ(A->Indexes()->Count(), C.IndexesCount);
  }
}

INSTANTIATE_TEST_SUITE_P(Geometries, ArraysGeneratorCounts, testing::ValuesIn(CountsCases),
                         [](const testing::TestParamInfo<TCountsCase> &Info) {
                           // The row's name becomes part of the test's name, so names must be
                           // unique in the table and made of letters, digits or underscores.
                           return std::string(Info.param.Name);
                         });

/* A concave quadrilateral (a dart) and an L-shaped hexagon, declared non-convex, after an
   empty polygon: their triangles face up and cover exactly their areas, every vertex's
   smooth normal is up, and each index knows its polygon. */
TEST(ArraysGenerator, NonConvexPolygonsCutOnceForIndexesNormalsAndFaces)
{
  // The dart is the triangle 0 1 2 of area 2 less the notch at coordinate 3 of area 0.5, so 1.5.
  // The hexagon is a 4 by 1 bar plus a 1 by 3 bar, so 7. Both polygons use coordinate 0.
  SceneShape S(
      "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 2 1 0, 0 2 0, 0.5 1 0, 4 0 0, 4 1 0, 1 1 0,"
      " 1 4 0, 0 4 0 ] } coordIndex [ 0 1 2 3 -1 -1 0 4 5 6 7 8 ] convex FALSE creaseAngle 4 }");
  // Both passes use the same scene and expect the same triangles and normals, so asking for faces
  // must change nothing but the face list.
  for (bool FacesNeeded : {false, true}) {
    SCOPED_TRACE(FacesNeeded ? "with faces" : "without faces");
    std::unique_ptr<TGeometryArrays> A = S.Generate(FacesNeeded);
    ASSERT_NE(A->Indexes(), nullptr);
    const TUInt32List &Indexes = *A->Indexes();
    ASSERT_EQ(Indexes.Count(), 18);
    Single Areas[2] = {0, 0};
    for (Integer T = 0; T < 6; ++T) {
      const TVector3 P0 = *A->Position(Integer(Indexes[3 * T])),
                     P1 = *A->Position(Integer(Indexes[3 * T + 1])),
                     P2 = *A->Position(Integer(Indexes[3 * T + 2]));
      // Half the Z of the cross product is the signed area in the XY plane, positive only for a
      // triangle that runs counter-clockwise seen from +Z. A flipped triangle fails at once and
      // would also lower the sum.
      const Single Z = TVector3::CrossProduct(P1 - P0, P2 - P0).Z / 2;
      EXPECT_GT(Z, 0) << "triangle " << T;
      // Triangles come out in polygon order: the dart's 4 corners give triangles 0 and 1, the
      // hexagon's 6 corners give triangles 2 to 5.
      Areas[T < 2 ? 0 : 1] += Z;
    }
    EXPECT_FLOAT_EQ(Areas[0], 1.5f);
    EXPECT_FLOAT_EQ(Areas[1], 7);
    // With creaseAngle 4, above pi, there is one vertex for each of the 9 coordinates, so the
    // normal at coordinate 0 is shared by both polygons.
    for (Integer V = 0; V < 9; ++V)
      ExpectVector(*A->Normal(V), 0, 0, 1);
    if (FacesNeeded) {
      ASSERT_NE(A->Faces(), nullptr);
      ASSERT_EQ(A->Faces()->Count(), 18);
      // FirstIndex is a position in coordIndex, not a polygon number. The dart starts at 0; its
      // separator and that of the empty polygon take positions 4 and 5, so the hexagon starts at
      // 6. The first 6 indexes belong to the dart's two triangles.
      for (Integer I = 0; I < 18; ++I)
        EXPECT_EQ((*A->Faces())[I].FirstIndex, I < 6 ? 0 : 6) << I;
    } else
      EXPECT_EQ(A->Faces(), nullptr);
  }
}

TEST(ArraysGenerator, FlatNormalsPerPolygonOfFaceSet)
{
  // Two faces of a box corner meeting at an edge, creaseAngle 0: one normal per face.
  SceneShape S("IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 -1, 0 1 -1 ] }"
               " coordIndex [ 0 1 2 3 -1 4 0 3 5 -1 ] }");
  // Each quad is cut into 2 triangles and expanded, so vertices 0 to 5 belong to the first face
  // and 6 to 11 to the second. The corners at the common edge 0 3 appear in both halves with
  // different normals.
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  ASSERT_EQ(A->Count(), 12);
  for (Integer I = 0; I < 6; ++I)
    ExpectVector(*A->Normal(I), 0, 0, 1);
  for (Integer I = 6; I < 12; ++I)
    ExpectVector(*A->Normal(I), -1, 0, 0);
  // The expanded vertices follow the polygon's own order, so the first triangle is coordinates 0,
  // 1 and 2.
  ExpectVector(*A->Position(0), 0, 0, 0);
  ExpectVector(*A->Position(1), 1, 0, 0);
  ExpectVector(*A->Position(2), 1, 1, 0);
}

TEST(ArraysGenerator, SmoothNormalsSharedAtCoordinate)
{
  // The same box corner as in the flat test, but 3.2 is above pi, so no edge counts as a crease
  // and corners at one coordinate share a vertex.
  SceneShape S("IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 -1, 0 1 -1 ] }"
               " coordIndex [ 0 1 2 3 -1 4 0 3 5 -1 ] creaseAngle 3.2 }");
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  ASSERT_EQ(A->Count(), 6); // kept in coordinate order
  ASSERT_NE(A->Indexes(), nullptr);
  EXPECT_TRUE(A->PreserveGeometryOrder());
  // Coordinate 0 lies on both faces, with normals (0, 0, 1) and (-1, 0, 0). Their sum (-1, 0, 1)
  // has length sqrt(2), so each non-zero component becomes 1 / sqrt(2). Coordinates 1 and 4 lie on
  // one face each and keep that face's normal.
  const Single H = 1 / std::sqrt(2.0f);
  ExpectVector(*A->Normal(0), -H, 0, H);
  ExpectVector(*A->Normal(1), 0, 0, 1);
  ExpectVector(*A->Normal(4), -1, 0, 0);
}

TEST(ArraysGenerator, SmoothNormalsOfRandomMeshMatchFanSums)
{
  // Random polygons of 1 to 6 indexes over few coordinates, so repeated and collinear
  // vertices and coordinates used by no polygon all occur. The reference, one coordinate at
  // a time: the sum of the unit normals of the valid fan triangles of each polygon using it
  // (once per use), each polygon's sum made unit, the total made unit.
  std::mt19937 Random(7);
  const int CoordCount = 12;
  std::string Points, Indexes;
  for (int I = 0; I < CoordCount; ++I)
    Points += std::to_string(int(Random() % 5)) + " " + std::to_string(int(Random() % 5)) + " " +
              std::to_string(int(Random() % 3)) + ",";
  std::vector<std::vector<Integer>> Polygons(40);
  for (std::vector<Integer> &Polygon : Polygons) {
    // Sizes 1 and 2 are wanted too: such polygons have no triangle and must add nothing to the
    // normals.
    Polygon.resize(1 + Random() % 6);
    for (Integer &Number : Polygon) {
      Number = Integer(Random() % (CoordCount - 2)); // the last two coordinates stay unused
      Indexes += std::to_string(Number) + " ";
    }
    Indexes += "-1 ";
  }
  SceneShape S("IndexedFaceSet { coord Coordinate { point [ " + Points + " ] } coordIndex [ " + Indexes +
               " ] creaseAngle 4 }");
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  // With creaseAngle 4 the arrays keep one vertex per coordinate, unused ones included. The
  // reference below depends on it, since it reads positions and normals by coordinate number.
  ASSERT_EQ(A->Count(), CoordCount);

  std::vector<TVector3> Expected(CoordCount, TVector3::Zero());
  for (const std::vector<Integer> &Polygon : Polygons) {
    TVector3 Sum = TVector3::Zero();
    // The fan turns around the polygon's first corner: indexes a b c d give the triangles a b c
    // and a c d. With fewer than 3 indexes the loop does not run.
    for (std::size_t J = 2; J < Polygon.size(); ++J) {
      const TVector3 &P0 = *A->Position(Polygon[0]), &P1 = *A->Position(Polygon[J - 1]),
                     &P2 = *A->Position(Polygon[J]);
      // The final comparison is exact, so the form of this product and the order of the additions
      // matter. Taking the cross product from another corner could round differently and fail the
      // test although the direction is the same.
      const TVector3 Direction = TVector3::CrossProduct(P2 - P1, P0 - P1);
      // Repeated or collinear points give a zero vector; dividing by its length would put invalid
      // numbers into the sum.
      if (Direction.LengthSqr() > 0)
        Sum += Direction * (1 / Direction.Length());
    }
    // A polygon that folds back on itself can have triangle normals that cancel out, so a zero sum
    // is kept as zero and not normalized.
    const TVector3 FaceNormal = (Polygon.size() < 3 || Sum.IsZero()) ? TVector3::Zero() : Sum.Normalize();
    // A polygon that names a coordinate twice adds its normal there twice, as the loop runs over
    // uses and not over distinct coordinates.
    for (Integer Number : Polygon)
      Expected[std::size_t(Number)] += FaceNormal;
  }
  for (int I = 0; I < CoordCount; ++I) {
    // An unused coordinate, or one whose face normals cancel out, must keep a zero normal, so only
    // a non-zero total is normalized.
    const TVector3 E =
        Expected[std::size_t(I)].IsZero() ? Expected[std::size_t(I)] : Expected[std::size_t(I)].Normalize();
    // Identical arithmetic, so identical bits.
    EXPECT_EQ(A->Normal(I)->X, E.X) << I;
    EXPECT_EQ(A->Normal(I)->Y, E.Y) << I;
    EXPECT_EQ(A->Normal(I)->Z, E.Z) << I;
  }
  // The last coordinate is in no polygon, because indexes are drawn below CoordCount - 2. Its
  // normal must be exactly zero, which also rules out a not-a-number result from normalizing
  // nothing.
  EXPECT_TRUE(A->Normal(CoordCount - 1)->IsPerfectlyZero());
}

TEST(ArraysGenerator, FaceNormalsOfTriangleSetAndCcw)
{
  SceneShape S("TriangleSet { ccw FALSE coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } }");
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  ASSERT_EQ(A->Count(), 3);
  // The triangle set's face normal is not flipped by ccw; the arrays say how to cull.
  ExpectVector(*A->Normal(2), 0, 0, 1);
  EXPECT_FALSE(A->FrontFaceCcw());
  // The scene gives no solid field, and its X3D default is TRUE, so back faces are culled.
  EXPECT_TRUE(A->CullBackFaces());
}

TEST(ArraysGenerator, IndexedTriangleSetSmoothNormalsAndFaces)
{
  SceneShape S("IndexedTriangleSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 0 0 -1 ] }"
               " index [ 0 1 2 0 2 3 ] }");
  // Vertex 1 is only in the first triangle and vertex 3 only in the second, so each has that
  // triangle's own normal. Vertices 0 and 2 lie in both triangles and are not compared.
  std::unique_ptr<TGeometryArrays> A = S.Generate(true);
  ASSERT_EQ(A->Count(), 4);
  ExpectVector(*A->Normal(1), 0, 0, 1);
  ExpectVector(*A->Normal(3), -1, 0, 0);
  ASSERT_NE(A->Faces(), nullptr);
  // There is one face record per index of the arrays, not one per triangle: two triangles give 6.
  EXPECT_EQ(A->Faces()->Count(), 6);
  // Entry 4 is a corner of the second triangle, which takes positions 3 to 5 of the index field.
  // LastIndex is inclusive.
  EXPECT_EQ((*A->Faces())[4].FirstIndex, 3);
  EXPECT_EQ((*A->Faces())[4].LastIndex, 5);
}

TEST(ArraysGenerator, IndexedFanSkipsShortFanWithWarning)
{
  SceneShape S(
      "IndexedTriangleFanSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1,"
      " 1 0 1, 1 1 1, 0 1 1, 2 2 2 ] } index [ 0 1 2 -1 3 4 -1 5 6 7 8 -1 ] normalPerVertex FALSE }");
  // The index list holds fans of 3, 2 and 4 corners. The fan 3 4 has no triangle and is left out
  // of Counts, so 3 + 4 = 7 vertices remain.
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  EXPECT_EQ(A->Primitive(), gpTriangleFan);
  ASSERT_NE(A->Counts(), nullptr);
  ASSERT_EQ(A->Counts()->Count(), 2);
  EXPECT_EQ((*A->Counts())[0], 3u);
  EXPECT_EQ((*A->Counts())[1], 4u);
  // Flat normals per triangle expand the arrays in the order of the ranges.
  ASSERT_EQ(A->Count(), 7);
  // Vertex 3 is the first one after the first fan. It must be coordinate 5, the start of the third
  // fan in the index list, which shows that the skipped fan left no vertices behind. Vertex 6 is
  // that fan's last corner, coordinate 8.
  ExpectVector(*A->Position(3), 1, 0, 1);
  ExpectVector(*A->Position(6), 2, 2, 2);
  ExpectVector(*A->Normal(0), 0, 0, 1);
}

TEST(ArraysGenerator, StripNormalsKeepWinding)
{
  // A flat strip of 5 vertices: every triangle, odd ones reversed, faces -Z.
  SceneShape S(
      "TriangleStripSet { normalPerVertex FALSE coord Coordinate { point [ 0 0 0, 0 1 0, 1 0 0, 1 1 0,"
      " 2 0 0 ] } stripCount [ 5 ] }");
  // Triangle 0 1 2 faces -Z as written. Triangle 1 2 3 taken in plain order would face +Z, so its
  // order has to be reversed before its normal is computed.
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  // The strip keeps its 5 vertices for 3 triangles, so the flat normals have not turned it into
  // separate triangles, which would need 9.
  ASSERT_EQ(A->Count(), 5);
  for (Integer I = 0; I < 5; ++I)
    ExpectVector(*A->Normal(I), 0, 0, -1);
}

TEST(ArraysGenerator, QuadSetFlatNormalsAndIndexes)
{
  SceneShape S("QuadSet { normalPerVertex FALSE coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } }");
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  // Flat normals leave the 4 vertices unexpanded here, as one quad's corners can share its normal.
  // The flat IndexedFaceSet in the counts table gives 6 vertices for the same square.
  ASSERT_EQ(A->Count(), 4);
  ASSERT_NE(A->Indexes(), nullptr);
  // The quad is cut along the diagonal from corner 0 to corner 2, and both triangles keep the
  // quad's winding.
  const std::uint32_t Expected[] = {0, 1, 2, 0, 2, 3};
  ASSERT_EQ(A->Indexes()->Count(), 6);
  for (Integer I = 0; I < 6; ++I)
    EXPECT_EQ((*A->Indexes())[I], Expected[I]);
  for (Integer I = 0; I < 4; ++I)
    ExpectVector(*A->Normal(I), 0, 0, 1);
}

TEST(ArraysGenerator, LinesAndPointsUnlitInEmissiveColor)
{
  // Starts with a space because it is appended straight after the geometry node's closing brace.
  const char *Appearance =
      " appearance Appearance { material Material { emissiveColor 0.5 0.25 0 transparency 0.5 } }";
  for (const char *Geometry : {"PointSet { coord Coordinate { point [ 0 0 0 ] } }",
                               "LineSet { coord Coordinate { point [ 0 0 0, 1 0 0 ] } vertexCount [ 2 ] }"}) {
    SCOPED_TRACE(Geometry);
    SceneShape S(std::string(Geometry) + Appearance);
    std::unique_ptr<TGeometryArrays> A = S.Generate();
    EXPECT_TRUE(A->ForceUnlit());
    EXPECT_NEAR(A->ForcedUnlitColor().X, 0.5, 1e-6);
    EXPECT_NEAR(A->ForcedUnlitColor().Y, 0.25, 1e-6);
    // W is the opacity, 1 - transparency. Emissive red and green differ, so swapped components
    // would show up.
    EXPECT_NEAR(A->ForcedUnlitColor().W, 0.5, 1e-6);
  }
  // Without an appearance the colour falls back to a red of 1, not to the black that is the X3D
  // default for a Material's emissiveColor.
  SceneShape Bare("PointSet { coord Coordinate { point [ 0 0 0 ] } }");
  EXPECT_NEAR(Bare.Generate()->ForcedUnlitColor().X, 1, 1e-6);
}

TEST(ArraysGenerator, PointSetTooFewColorsDropped)
{
  SceneShape S("PointSet { coord Coordinate { point [ 0 0 0, 1 0 0 ] } color Color { color [ 1 0 0 ] } }");
  // One colour for two points is not stretched or padded: the colour array is left out and both
  // points are kept.
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  EXPECT_EQ(A->Count(), 2);
  EXPECT_EQ(A->HasColor(), ctNone);
}

TEST(ArraysGenerator, ExistsForEveryCoordinateGeometry)
{
  for (const char *Geometry :
       {"IndexedFaceSet {}", "TriangleSet {}", "IndexedTriangleSet {}", "QuadSet {}", "IndexedQuadSet {}",
        "TriangleFanSet {}", "IndexedTriangleFanSet {}", "TriangleStripSet {}", "IndexedTriangleStripSet {}",
        "LineSet {}", "IndexedLineSet {}", "PointSet {}"}) {
    SCOPED_TRACE(Geometry);
    // The nodes are empty on purpose: the checks depend on the node type alone, and no arrays are
    // generated for them.
    SceneShape S(Geometry);
    TX3DNode *Node = S.Shape().OriginalGeometry();
    EXPECT_TRUE(ArraysGeneratorExists(Node));
    // Tells line and point sets from surfaces by their names. No surface node in the list contains
    // "Line" or "Point"; a new entry has to keep to that or the expected value turns out wrong.
    const bool Lines = std::string(Geometry).find("Line") != std::string::npos ||
                       std::string(Geometry).find("Point") != std::string::npos;
    EXPECT_EQ(ArraysGeneratorBumpMappingAllowed(Node), !Lines);
  }
  // A Box has no coordinates of its own, so no generator exists for the node itself, yet creating
  // one for its shape must work.
  SceneShape Box("Box {}");
  EXPECT_FALSE(ArraysGeneratorExists(Box.Shape().OriginalGeometry()));
  // The box reaches the generator through its proxy.
  std::unique_ptr<TGeometryArrays> A = Box.Generate();
  ASSERT_NE(A, nullptr);
  EXPECT_GT(A->Count(), 0);
}

TEST(ArraysGenerator, ExplicitTexCoordsCopiedToMissingUnit)
{
  SceneShape S("IndexedTriangleSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } index [ 0 1 2 ]"
               " texCoord TextureCoordinate { point [ 0 0, 1 0, 0 1 ] } }");
  // Two units are requested while the node supplies coordinates for one. Unit 1 must receive the
  // same explicit values as unit 0 instead of generated ones.
  std::unique_ptr<TGeometryArrays> A = S.Generate(false, 2);
  ASSERT_EQ(A->Count(), 3);
  ASSERT_EQ(A->TexCoords().size(), 2u);
  for (Cardinal Unit = 0; Unit < 2; ++Unit) {
    EXPECT_EQ(A->TexCoordUnit(Unit)->Generation, tgExplicit);
    EXPECT_NEAR(A->TexCoord2D(Unit, 1)->X, 1, 1e-6);
    EXPECT_NEAR(A->TexCoord2D(Unit, 2)->Y, 1, 1e-6);
  }
}

TEST(ArraysGenerator, TexCoordIndexExpandsArrays)
{
  SceneShape S(
      "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 ]"
      " creaseAngle 4 texCoord TextureCoordinate { point [ 0.5 0.5, 0.25 0.75 ] } texCoordIndex [ 1 0 1 ] }");
  // texCoordIndex pairs coordinates 0, 1, 2 with texture points 1, 0, 1. The two numberings
  // differ, so the arrays are expanded in index order and no longer follow the coordinates.
  std::unique_ptr<TGeometryArrays> A = S.Generate(false, 1);
  ASSERT_EQ(A->Count(), 3);
  EXPECT_FALSE(A->PreserveGeometryOrder());
  // Vertex 0 takes texture point 1, with S = 0.25, and vertex 1 takes point 0, with S = 0.5. Using
  // the coordinate number by mistake would swap the two.
  EXPECT_NEAR(A->TexCoord2D(0, 0)->X, 0.25, 1e-6);
  EXPECT_NEAR(A->TexCoord2D(0, 1)->X, 0.5, 1e-6);
}

TEST(ArraysGenerator, BoundsPlanesWithoutTexCoord)
{
  // A box of size (2, 1, 0): S runs along x over 0..1, T along y over 0..0.5.
  SceneShape S("TriangleSet { coord Coordinate { point [ 0 0 0, 2 0 0, 0 1 0 ] } }");
  std::unique_ptr<TGeometryArrays> A = S.Generate(false, 1);
  const TGeometryTexCoord *Tex = A->TexCoordUnit(0);
  ASSERT_NE(Tex, nullptr);
  EXPECT_EQ(Tex->Generation, tgBounds2d);
  // Each vector holds a plane whose product with a position gives one texture coordinate. Both
  // axes are scaled by the larger size, 1 / 2: x = 2 gives S = 1, while y = 1 gives T = 0.5. W is
  // the offset, 0 because the box starts at the origin.
  EXPECT_NEAR(Tex->GenerationBoundsVector[0].X, 0.5, 1e-6);
  EXPECT_NEAR(Tex->GenerationBoundsVector[1].Y, 0.5, 1e-6);
  EXPECT_NEAR(Tex->GenerationBoundsVector[1].W, 0, 1e-6);
}

// A mode string of TextureCoordinateGenerator and the generation it must select.
struct TGeneratorModeCase {
  const char *Mode;
  TTextureCoordinateGeneration Generation;
};

TEST(ArraysGenerator, TextureCoordinateGeneratorModes)
{
  // Mode names are matched with their case: "BOUNDS" selects tgBounds2d, while "bounds" ends up as
  // tgCoord.
  const TGeneratorModeCase Cases[] = {
      {"SPHERE", tgSphereMap},        {"COORD-EYE", tgCoordEye}, {"BOUNDS", tgBounds2d},
      {"BOUNDS3D", tgBounds3d},       {"bounds", tgCoord},       {"WORLDSPACENORMAL", tgWorldSpaceNormal},
      {"MIRROR-PLANE", tgMirrorPlane}};
  for (const TGeneratorModeCase &C : Cases) {
    SCOPED_TRACE(C.Mode);
    SceneShape S(std::string("TriangleSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }"
                             " texCoord TextureCoordinateGenerator { mode \"") +
                 C.Mode + "\" } }");
    std::unique_ptr<TGeometryArrays> A = S.Generate(false, 1);
    ASSERT_NE(A->TexCoordUnit(0), nullptr);
    EXPECT_EQ(A->TexCoordUnit(0)->Generation, C.Generation);
  }
}

TEST(ArraysGenerator, IndexPastCoordinatesGivesEmptyArrays)
{
  SceneShape S("IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 3 ] }");
  // Valid indexes are 0 to 2, so index 3 spoils the whole geometry. The result is an empty arrays
  // object and not a null pointer, which lets the caller use it without a special case.
  EXPECT_EQ(S.Generate()->Count(), 0);
}

TEST(ArraysGenerator, NoCoordinatesGivesEmptyArrays)
{
  SceneShape S("IndexedFaceSet { coordIndex [ 0 1 2 ] }");
  EXPECT_EQ(S.Generate()->Count(), 0);
}

} // namespace

namespace {

/* A textured quad (or triangle) and the tangent expected at every vertex. */
struct TTangentCase {
  // Also read by the test body, which compares it with NoTextureCoordinatesFallsBackToX to decide
  // whether to request a texture unit.
  const char *Name;
  const char *Geometry;
  // The unit direction in which S grows over the surface, in the shape's coordinates.
  TVector3 Expected;
};

// In FaceSetSAlongY the corners with y = 0 have S = 0 and those with y = 1 have S = 1, so the
// tangent is +Y. In SmoothFaceSetSAgainstX S falls from 1 to 0 as x grows, so it is -X.
// TriangleSetBoundsGenerated takes S from its 2 by 1 box, along x. The last row has no S at all;
// its triangle faces -Y, so the fallback +X lies in its plane.
const TTangentCase TangentCases[] = {
    {"FaceSetSAlongX",
     "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 ]"
     " texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] } }",
     {1, 0, 0}},
    {"FaceSetSAlongY",
     "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 ]"
     " texCoord TextureCoordinate { point [ 0 0, 0 -1, 1 -1, 1 0 ] } }",
     {0, 1, 0}},
    {"SmoothFaceSetSAgainstX",
     "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 ]"
     " creaseAngle 4 texCoord TextureCoordinate { point [ 1 0, 0 0, 0 1, 1 1 ] } }",
     {-1, 0, 0}},
    {"QuadSet",
     "QuadSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }"
     " texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] } }",
     {1, 0, 0}},
    {"TriangleSetBoundsGenerated",
     "TriangleSet { coord Coordinate { point [ 0 0 0, 2 0 0, 2 1 0, 0 0 0, 2 1 0, 0 1 0 ] } }",
     {1, 0, 0}},
    {"NoTextureCoordinatesFallsBackToX",
     "TriangleSet { coord Coordinate { point [ 0 0 0, 0 0 -1, 1 0 0 ] } }",
     {1, 0, 0}},
};

class ArraysGeneratorTangents : public testing::TestWithParam<TTangentCase> {};

} // namespace

TEST_P(ArraysGeneratorTangents, PerVertexFromTextureCoordinates)
{
  SceneShape S(GetParam().Geometry);
  // This depends on the row's name: renaming that row means changing the string here too, or it
  // will be run with a texture unit.
  const bool HasTexture = std::string(GetParam().Name) != "NoTextureCoordinatesFallsBackToX";
  std::unique_ptr<TGeometryArrays> Arrays = S.Generate(false, HasTexture ? 1 : 0, 0);
  ASSERT_TRUE(Arrays);
  ASSERT_TRUE(Arrays->HasTangent());
  // A vertex takes 12 bytes for the position, 12 for the normal and 16 for the four-component
  // tangent. NoTangentsWithoutBumpMapping checks the 24 bytes left without the last.
  EXPECT_EQ(Arrays->CoordinateSize(), 40u);
  // With no vertices the loop below would pass without checking anything.
  ASSERT_GT(Arrays->Count(), 0);
  for (Integer i = 0; i < Arrays->Count(); ++i) {
    const TVector4 T = *Arrays->Tangent(i);
    SCOPED_TRACE(i);
    ExpectVector(TVector3(T.X, T.Y, T.Z), GetParam().Expected.X, GetParam().Expected.Y,
                 GetParam().Expected.Z);
    EXPECT_EQ(T.W, 1);
    // Orthogonal to the vertex normal.
    EXPECT_NEAR(TVector3::DotProduct(TVector3(T.X, T.Y, T.Z), *Arrays->Normal(i)), 0, 1e-5);
  }
}

INSTANTIATE_TEST_SUITE_P(Quads, ArraysGeneratorTangents, testing::ValuesIn(TangentCases),
                         [](const testing::TestParamInfo<TTangentCase> &Info) { return Info.param.Name; });

TEST(ArraysGenerator, NoTangentsWithoutBumpMapping)
{
  SceneShape S("QuadSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } }");
  // The default TangentsCoordinateSet of -1 leaves bump mapping off, so no tangent is stored.
  std::unique_ptr<TGeometryArrays> Arrays = S.Generate();
  ASSERT_TRUE(Arrays);
  EXPECT_FALSE(Arrays->HasTangent());
  EXPECT_EQ(Arrays->CoordinateSize(), 24u);
}

TEST(ArraysGenerator, QuadSetsSmoothNormalsFromTheirQuads)
{
  // The quad nodes report no polygons of their own: the generator walks their quads.
  for (const char *Geometry :
       {"QuadSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } }",
        "IndexedQuadSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } index [ 3 0 1 2 ] }"}) {
    SCOPED_TRACE(Geometry);
    SceneShape S(Geometry);
    // The index order 3 0 1 2 starts at another corner but runs the same way round, so both forms
    // must give +Z.
    std::unique_ptr<TGeometryArrays> Arrays = S.Generate();
    ASSERT_TRUE(Arrays);
    ASSERT_EQ(Arrays->Count(), 4);
    for (Integer i = 0; i < Arrays->Count(); ++i)
      ExpectVector(*Arrays->Normal(i), 0, 0, 1);
  }
}

// VRML 1.0 geometry: the current Coordinate3, MaterialBinding, Normal and NormalBinding,
// and ShapeHints of the state feed the arrays.
namespace {

// The scene is passed out to the caller, which keeps it alive while it reads the arrays. A further
// call with the same variable replaces the previous scene, so each result is checked before the
// next one is generated.
std::unique_ptr<TGeometryArrays> GenerateVRML1(const std::string &Body,
                                               std::unique_ptr<TZelmarSceneCore> &Scene)
{
  Scene = std::make_unique<TZelmarSceneCore>(nullptr);
  // Body goes inside one Separator. In VRML 1.0 a property node affects only the nodes after it,
  // so materials, bindings, normals and coordinates must come before the geometry in Body.
  Scene->Load(LoadX3DClassicFromString("#VRML V1.0 ascii\nSeparator {\n" + Body + "\n}\n", ""), true);
  const TShapeList &List = Scene->Shapes().TraverseList(true, false, false);
  EXPECT_EQ(List.Count(), 1);
  // The expectation above records the failure but does not stop the function, so the list is not
  // indexed unless it holds exactly one shape.
  if (List.Count() != 1)
    return nullptr;
  std::unique_ptr<TArraysGenerator> Generator = CreateArraysGenerator(*List[0]);
  EXPECT_NE(Generator, nullptr) << "every VRML 1.0 coordinate geometry has a generator";
  return Generator ? Generator->GenerateArrays() : nullptr;
}

void ExpectVector4(const TVector4 &Actual, Single X, Single Y, Single Z, Single W)
{
  EXPECT_NEAR(Actual.X, X, 1e-5);
  EXPECT_NEAR(Actual.Y, Y, 1e-5);
  EXPECT_NEAR(Actual.Z, Z, 1e-5);
  EXPECT_NEAR(Actual.W, W, 1e-5);
}

// Two unit squares side by side, faces 0 1 2 3 and 1 4 5 2, which share the edge between
// coordinates 1 and 2. In that order both run counter-clockwise seen from +Z.
const char *Points = "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 0 0, 2 1 0 ] }\n";

} // namespace

TEST(ArraysGeneratorVRML1, FaceSetMaterialsNormalsAndHints)
{
  std::unique_ptr<TZelmarSceneCore> Scene;
  {
    SCOPED_TRACE("per-face materials: the face's diffuse colour at each of its vertices");
    auto A = GenerateVRML1(std::string("Material { diffuseColor [ 1 0 0, 0 0 1 ] transparency [ 0, 0.5 ] }\n"
                                       "MaterialBinding { value PER_FACE }\n") +
                               Points + "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1, 1, 4, 5, 2, -1 ] }",
                           Scene);
    ASSERT_NE(A, nullptr);
    EXPECT_EQ(A->Primitive(), gpTriangles);
    ASSERT_EQ(A->Count(), 12) << "colours per face expand the arrays";
    ASSERT_NE(A->HasColor(), ctNone);
    // Vertices 0 to 5 are the first face in the first material, opaque red. Vertex 11 is the last
    // of the second face: blue, with its own transparency of 0.5 giving an alpha of 0.5.
    ExpectVector4(*A->Color(0), 1, 0, 0, 1);
    ExpectVector4(*A->Color(11), 0, 0, 1, 0.5f);
  }
  {
    SCOPED_TRACE("indexed per-vertex materials");
    auto A =
        GenerateVRML1(std::string("Material { diffuseColor [ 1 0 0, 0 1 0 ] }\n"
                                  "MaterialBinding { value PER_VERTEX_INDEXED }\n") +
                          Points + "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] materialIndex [ 1, 0, 1 ] }",
                      Scene);
    ASSERT_NE(A, nullptr);
    ASSERT_EQ(A->Count(), 3);
    // materialIndex [ 1, 0, 1 ] gives the first vertex material 1, green, and the second material
    // 0, red. Reading the materials by vertex number would swap them.
    ExpectVector4(*A->Color(0), 0, 1, 0, 1);
    ExpectVector4(*A->Color(1), 1, 0, 0, 1);
  }
  {
    SCOPED_TRACE("per-face normals from the state's Normal");
    auto A =
        GenerateVRML1(std::string("Normal { vector [ 0 0 -1, 0 1 0 ] }\nNormalBinding { value PER_FACE }\n") +
                          Points + "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1, 1, 4, 5, 2, -1 ] }",
                      Scene);
    ASSERT_NE(A, nullptr);
    ASSERT_EQ(A->Count(), 12);
    // Normals computed from the points would be +Z for both faces, so -Z and +Y can only come from
    // the Normal node. Vertex 11 belongs to the second face and has the second vector.
    ExpectVector(*A->Normal(0), 0, 0, -1);
    ExpectVector(*A->Normal(11), 0, 1, 0);
  }
  {
    SCOPED_TRACE("no normals: flat normals for the ShapeHints' ordering; clockwise and solid");
    auto A = GenerateVRML1(std::string("ShapeHints { vertexOrdering CLOCKWISE shapeType SOLID }\n") + Points +
                               "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }",
                           Scene);
    ASSERT_NE(A, nullptr);
    // The points run counter-clockwise seen from +Z, so declaring them clockwise turns the
    // computed normal to -Z. This differs from the X3D TriangleSet with ccw FALSE, whose normal is
    // not flipped.
    ExpectVector(*A->Normal(0), 0, 0, -1);
    EXPECT_FALSE(A->FrontFaceCcw());
    EXPECT_TRUE(A->CullBackFaces());
  }
}

TEST(ArraysGeneratorVRML1, MeshLinesAndPoints)
{
  std::unique_ptr<TZelmarSceneCore> Scene;
  auto Mesh = GenerateVRML1(
      std::string(Points) + "IndexedTriangleMesh { coordIndex [ 0, 1, 3, 2, -1, 4, 5 ] }", Scene);
  ASSERT_NE(Mesh, nullptr);
  EXPECT_EQ(Mesh->Primitive(), gpTriangleStrip);
  ASSERT_NE(Mesh->Counts(), nullptr);
  EXPECT_EQ(Mesh->Counts()->Count(), 1) << "the two-point strip is skipped";

  auto Lines = GenerateVRML1(std::string("Material { diffuseColor 0 1 0 }\n") + Points +
                                 "IndexedLineSet { coordIndex [ 0, 1, 2, -1, 3, 4 ] }",
                             Scene);
  ASSERT_NE(Lines, nullptr);
  EXPECT_EQ(Lines->Primitive(), gpLineStrip);
  // The separator splits the indexes into polylines of 3 and 2 points, and both are long enough to
  // keep.
  EXPECT_EQ(Lines->Counts()->Count(), 2);
  EXPECT_TRUE(Lines->ForceUnlit()) << "no normals: unlit in the material's colour";
  // The VRML 1.0 line takes its unlit colour from diffuseColor, whereas the X3D line and point
  // sets above take it from emissiveColor.
  ExpectVector4(Lines->ForcedUnlitColor(), 0, 1, 0, 1);

  auto PointsArrays = GenerateVRML1(std::string("Material { diffuseColor 1 1 0 }\n") + Points +
                                        "PointSet { startIndex 2 numPoints 3 }",
                                    Scene);
  ASSERT_NE(PointsArrays, nullptr);
  EXPECT_EQ(PointsArrays->Primitive(), gpPoints);
  // startIndex 2 with numPoints 3 selects coordinates 2, 3 and 4 out of six, so the first position
  // is (1, 1, 0).
  EXPECT_EQ(PointsArrays->Count(), 3);
  ExpectVector(*PointsArrays->Position(0), 1, 1, 0);
  ExpectVector4(PointsArrays->ForcedUnlitColor(), 1, 1, 0, 1);
}

/* Indexes from the model that point past their lists (normals, materials, colours) read
   through checked lookups: the arrays are made, an index past its list gives the zero
   normal, and nothing reads outside a list (the sanitizers watch). */
TEST(ArraysGenerator, IndexesPastTheirListsAreChecked)
{
  // The unit square as two triangles. They have no creaseAngle, so each case below that counts
  // vertices expects 2 * 3 = 6.
  const char *const Quads = "coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }"
                            " coordIndex [ 0 1 2 -1 0 2 3 -1 ]";
  {
    SCOPED_TRACE("per-vertex normal index past the normals");
    SceneShape S(std::string("IndexedFaceSet { ") + Quads +
                 " normal Normal { vector [ 0 0 1, 0 1 0 ] } normalIndex [ 0 7 1 -1 1 -4 0 -1 ] }");
    std::unique_ptr<TGeometryArrays> A = S.Generate();
    ASSERT_EQ(A->Count(), 6);
    ExpectVector(*A->Normal(0), 0, 0, 1);
    // Index 7 is past the two normals, so the vertex gets a zero normal. Vertex 2 still reads
    // index 1 correctly, so the bad entry does not shift the ones after it.
    ExpectVector(*A->Normal(1), 0, 0, 0);
    ExpectVector(*A->Normal(2), 0, 1, 0);
  }
  {
    SCOPED_TRACE("per-face normals fewer than the faces, and a face normal index past them");
    SceneShape S(std::string("IndexedFaceSet { ") + Quads +
                 " normal Normal { vector [ 0 1 0 ] } normalPerVertex FALSE }");
    std::unique_ptr<TGeometryArrays> A = S.Generate();
    ASSERT_EQ(A->Count(), 6);
    ExpectVector(*A->Normal(0), 0, 1, 0);
    // Vertex 5 is on the second face, for which there is no normal. The first face's normal is not
    // reused.
    ExpectVector(*A->Normal(5), 0, 0, 0);
    // With normalPerVertex FALSE, normalIndex has one entry per face, so 9 is the second face's
    // normal and lies past the single vector.
    SceneShape Indexed(std::string("IndexedFaceSet { ") + Quads +
                       " normal Normal { vector [ 0 1 0 ] } normalPerVertex FALSE normalIndex [ 0 9 ] }");
    A = Indexed.Generate();
    ASSERT_EQ(A->Count(), 6);
    ExpectVector(*A->Normal(5), 0, 0, 0);
  }
  {
    SCOPED_TRACE("colour index past the colours");
    SceneShape S(std::string("IndexedFaceSet { ") + Quads +
                 " color Color { color [ 1 0 0 ] } colorIndex [ 0 3 0 -1 8 0 0 -1 ] }");
    std::unique_ptr<TGeometryArrays> A = S.Generate();
    // Only the vertex count is checked: the test sets no rule for the colour that a bad index
    // gives.
    EXPECT_EQ(A->Count(), 6);
  }
  std::unique_ptr<TZelmarSceneCore> Scene;
  // The indexed bindings meet materialIndex values of 9 and -3, both outside the two materials.
  // The other two bindings run out of materials, with three faces and ten face corners to cover.
  for (const char *Binding : {"PER_FACE_INDEXED", "PER_VERTEX_INDEXED", "PER_FACE", "PER_VERTEX"}) {
    SCOPED_TRACE(std::string("VRML 1.0 materials ") + Binding);
    auto A =
        GenerateVRML1(std::string("Material { diffuseColor [ 1 0 0, 0 1 0 ] }\nMaterialBinding { value ") +
                          Binding + " }\n" + Points +
                          "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1, 1, 4, 5, 2, -1 ]"
                          " materialIndex [ 9, -3 ] }",
                      Scene);
    ASSERT_NE(A, nullptr);
    // The two triangles and the quad make 1 + 1 + 2 = 4 triangles, so 12 expanded vertices
    // whichever binding is used.
    EXPECT_EQ(A->Count(), 12);
  }
}
