// The arrays generator over small X3D scenes: primitive kinds, vertex and index
// counts, positions and normals of face and triangle sets.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/typed_lists.h"
#include "engine/render/arrays_generator.h"
#include "engine/render/geometry_arrays.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

/* One scene with a single shape, loaded from classic X3D text. */
class SceneShape {
public:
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
  std::unique_ptr<TGeometryArrays> Generate(bool FacesNeeded = false)
  {
    std::unique_ptr<TArraysGenerator> Generator = CreateArraysGenerator(Shape());
    EXPECT_NE(Generator, nullptr);
    if (!Generator)
      return nullptr;
    Generator->FacesNeeded = FacesNeeded;
    return Generator->GenerateArrays();
  }

private:
  std::unique_ptr<TZelmarSceneCore> Scene;
};

void ExpectVector(const TVector3 &Actual, Single X, Single Y, Single Z)
{
  EXPECT_NEAR(Actual.X, X, 1e-5);
  EXPECT_NEAR(Actual.Y, Y, 1e-5);
  EXPECT_NEAR(Actual.Z, Z, 1e-5);
}

struct TCountsCase {
  const char *Name;
  const char *Geometry;
  TGeometryPrimitive Primitive;
  Integer Count;        // vertices in the arrays
  Integer IndexesCount; // -1: no index list
};

const TCountsCase CountsCases[] = {
    {"FaceSetQuadAndShortPolygon",
     "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 0 0, 3 0 0 ] }"
     " coordIndex [ 0 1 2 3 -1 4 5 -1 ] creaseAngle 4 }",
     gpTriangles, 6, 6},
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
};

class ArraysGeneratorCounts : public testing::TestWithParam<TCountsCase> {};

TEST_P(ArraysGeneratorCounts, PrimitiveAndCounts)
{
  const TCountsCase &C = GetParam();
  SceneShape S(C.Geometry);
  std::unique_ptr<TGeometryArrays> A = S.Generate();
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
                           return std::string(Info.param.Name);
                         });

TEST(ArraysGenerator, FlatNormalsPerPolygonOfFaceSet)
{
  // Two faces of a box corner meeting at an edge, creaseAngle 0: one normal per face.
  SceneShape S("IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 -1, 0 1 -1 ] }"
               " coordIndex [ 0 1 2 3 -1 4 0 3 5 -1 ] }");
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  ASSERT_EQ(A->Count(), 12);
  for (Integer I = 0; I < 6; ++I)
    ExpectVector(*A->Normal(I), 0, 0, 1);
  for (Integer I = 6; I < 12; ++I)
    ExpectVector(*A->Normal(I), -1, 0, 0);
  ExpectVector(*A->Position(0), 0, 0, 0);
  ExpectVector(*A->Position(1), 1, 0, 0);
  ExpectVector(*A->Position(2), 1, 1, 0);
}

TEST(ArraysGenerator, SmoothNormalsSharedAtCoordinate)
{
  SceneShape S("IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 -1, 0 1 -1 ] }"
               " coordIndex [ 0 1 2 3 -1 4 0 3 5 -1 ] creaseAngle 3.2 }");
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  ASSERT_EQ(A->Count(), 6); // kept in coordinate order
  ASSERT_NE(A->Indexes(), nullptr);
  EXPECT_TRUE(A->PreserveGeometryOrder());
  const Single H = 1 / std::sqrt(2.0f);
  ExpectVector(*A->Normal(0), -H, 0, H);
  ExpectVector(*A->Normal(1), 0, 0, 1);
  ExpectVector(*A->Normal(4), -1, 0, 0);
}

TEST(ArraysGenerator, FaceNormalsOfTriangleSetAndCcw)
{
  SceneShape S("TriangleSet { ccw FALSE coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } }");
  std::unique_ptr<TGeometryArrays> A = S.Generate();
  ASSERT_EQ(A->Count(), 3);
  // The triangle set's face normal is not flipped by ccw; the arrays say how to cull.
  ExpectVector(*A->Normal(2), 0, 0, 1);
  EXPECT_FALSE(A->FrontFaceCcw());
  EXPECT_TRUE(A->CullBackFaces());
}

TEST(ArraysGenerator, IndexedTriangleSetSmoothNormalsAndFaces)
{
  SceneShape S("IndexedTriangleSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 0 0 -1 ] }"
               " index [ 0 1 2 0 2 3 ] }");
  std::unique_ptr<TGeometryArrays> A = S.Generate(true);
  ASSERT_EQ(A->Count(), 4);
  ExpectVector(*A->Normal(1), 0, 0, 1);
  ExpectVector(*A->Normal(3), -1, 0, 0);
  ASSERT_NE(A->Faces(), nullptr);
  EXPECT_EQ(A->Faces()->Count(), 6);
  EXPECT_EQ((*A->Faces())[4].FirstIndex, 3);
  EXPECT_EQ((*A->Faces())[4].LastIndex, 5);
}

TEST(ArraysGenerator, IndexPastCoordinatesGivesEmptyArrays)
{
  SceneShape S("IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 3 ] }");
  EXPECT_EQ(S.Generate()->Count(), 0);
}

TEST(ArraysGenerator, NoCoordinatesGivesEmptyArrays)
{
  SceneShape S("IndexedFaceSet { coordIndex [ 0 1 2 ] }");
  EXPECT_EQ(S.Generate()->Count(), 0);
}

} // namespace
