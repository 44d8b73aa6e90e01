// Wireframe shapes (Shape shading "WIREFRAME") drawn as line pairs: when the arrays are
// expanded (one record per line index), the per-vertex values follow the line indexes, so
// every record's colour, normal and texture coordinate belongs to that record's position.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/arrays_generator.h"
#include "engine/render/geometry_arrays.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_classic_reader.h"

using namespace zelmar;

namespace {

std::unique_ptr<TGeometryArrays> GenerateWireframe(const std::string &Geometry, Cardinal TexCoordsNeeded = 0)
{
  const std::string Text =
      "#X3D V3.2 utf8\nPROFILE Interchange\nShape { shading \"WIREFRAME\" geometry " + Geometry + " }\n";
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(Text, ""), true);
  const TShapeList &List = Scene.Shapes().TraverseList(true, false, false);
  EXPECT_EQ(List.Count(), 1);
  if (List.Count() != 1)
    return nullptr;
  std::unique_ptr<TArraysGenerator> Generator = CreateArraysGenerator(*List[0]);
  Generator->TexCoordsNeeded = TexCoordsNeeded;
  return Generator->GenerateArrays();
}

/* Coordinates inside the unit cube, so the same numbers serve as colours. */
const char *const WireframeTestPoints = "0 0 0, 1 0 0, 1 1 0, 0 1 0, 0.5 0.5 1, 0 0.5 0.25, 1 0.25 0.75";

struct TLinedUpCase {
  const char *Name;
  std::string Geometry; // with coord, color (equal to the coordinates) and what expands the arrays
  Integer LineIndexes;
};

std::string WireframeWithColor(const std::string &Node, const std::string &Fields)
{
  return Node + " { coord Coordinate { point [ " + WireframeTestPoints + " ] } color Color { color [ " +
         WireframeTestPoints + " ] } " + Fields + " }";
}

const TLinedUpCase LinedUpCases[] = {
    // Flat normals (creaseAngle 0) expand the face set; a quad, a triangle, a two-vertex polygon.
    {"FaceSet", WireframeWithColor("IndexedFaceSet", "coordIndex [ 0 1 2 3 -1 4 5 6 -1 1 4 -1 ]"), 8 + 6 + 4},
    {"FaceSetConcave", WireframeWithColor("IndexedFaceSet", "convex FALSE coordIndex [ 0 1 4 2 3 -1 6 5 4 ]"),
     10 + 6},
    // Face normals (normalPerVertex FALSE) expand the indexed sets.
    {"IndexedTriangleSet",
     WireframeWithColor("IndexedTriangleSet", "normalPerVertex FALSE index [ 0 1 2 4 5 6 ]"), 12},
    {"IndexedQuadSet",
     WireframeWithColor("IndexedQuadSet", "normalPerVertex FALSE index [ 0 1 2 3 3 4 5 6 ]"), 16},
    {"IndexedTriangleFanSet",
     WireframeWithColor("IndexedTriangleFanSet", "normalPerVertex FALSE index [ 0 1 2 3 -1 4 5 6 -1 ]"),
     12 + 6},
    {"IndexedTriangleStripSet",
     WireframeWithColor("IndexedTriangleStripSet", "normalPerVertex FALSE index [ 0 1 2 3 4 -1 6 5 1 -1 ]"),
     18 + 6},
};

class ArraysWireframeLinedUp : public testing::TestWithParam<TLinedUpCase> {};

TEST_P(ArraysWireframeLinedUp, ColourOfEveryRecordIsItsPosition)
{
  const TLinedUpCase &C = GetParam();
  std::unique_ptr<TGeometryArrays> A = GenerateWireframe(C.Geometry);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->Primitive(), gpLines);
  EXPECT_TRUE(A->ForceUnlit());
  EXPECT_EQ(A->Indexes(), nullptr); // expanded: one record per line index
  ASSERT_EQ(A->Count(), C.LineIndexes);
  ASSERT_NE(A->HasColor(), ctNone);
  for (Integer I = 0; I < A->Count(); ++I) {
    const TVector3 &Position = *A->Position(I), &Color = *A->ColorRgb(I);
    EXPECT_TRUE(TVector3::PerfectlyEquals(Position, Color))
        << "record " << I << ": position " << Position.ToString() << ", colour " << Color.ToString();
  }
}

INSTANTIATE_TEST_SUITE_P(Geometries, ArraysWireframeLinedUp, testing::ValuesIn(LinedUpCases),
                         [](const testing::TestParamInfo<TLinedUpCase> &Info) {
                           return std::string(Info.param.Name);
                         });

/* Per-face values and values through their own index lists: the two records of every line
   of a polygon carry that polygon's colour and normal, and the texture coordinate of their
   own index position. */
TEST(ArraysWireframe, FaceValuesAndOwnIndexesFollowTheEdges)
{
  // Face 0 a quad in the plane z = 0, face 1 a triangle in the plane x = 0, face 2 a triangle
  // in the plane y = 0.
  std::unique_ptr<TGeometryArrays> A = GenerateWireframe(
      "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1, 1 0 1 ] }"
      " coordIndex [ 0 1 2 3 -1 0 3 4 -1 0 4 5 -1 ]"
      " colorPerVertex FALSE color Color { color [ 1 0 0, 0 1 0, 0 0 1 ] } colorIndex [ 2 0 1 ]"
      " texCoord TextureCoordinate { point [ 0 0, 0.25 0, 0.5 0, 0.75 0, 1 0 ] }"
      " texCoordIndex [ 4 3 2 1 -1 0 1 2 -1 3 3 3 -1 ] }",
      1);
  ASSERT_NE(A, nullptr);
  ASSERT_EQ(A->Count(), 8 + 6 + 6);
  const TVector3 FaceColor[3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  const TVector3 FaceNormal[3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  // The index positions of every record: the edges (p, p + 1) and the closing edge.
  const Integer Positions[] = {0, 1, 1, 2, 2, 3, 3, 0, 5, 6, 6, 7, 7, 5, 9, 10, 10, 11, 11, 9};
  const float TexS[] = {1, 0.75f, 0.5f, 0.25f, 0, 0, 0.25f, 0.5f, 0, 0.75f, 0.75f, 0.75f, 0};
  for (Integer I = 0; I < A->Count(); ++I) {
    SCOPED_TRACE("record " + std::to_string(I));
    const Integer Face = I < 8 ? 0 : (I < 14 ? 1 : 2);
    EXPECT_TRUE(TVector3::PerfectlyEquals(*A->ColorRgb(I), FaceColor[Face])) << A->ColorRgb(I)->ToString();
    EXPECT_TRUE(TVector3::Equals(*A->Normal(I), FaceNormal[Face])) << A->Normal(I)->ToString();
    ASSERT_NE(A->TexCoord2D(0, I), nullptr);
    EXPECT_EQ(A->TexCoord2D(0, I)->X, TexS[Positions[I]]);
  }
}

} // namespace
