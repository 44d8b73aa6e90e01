// The arrays of a shape of a Skin carry one skin weight and four joint indexes (as floats)
// per vertex, following the vertex's coordinate, for the vertex shader to skin them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/arrays_generator.h"
#include "engine/render/geometry_arrays.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_classic_reader.h"

using namespace zelmar;

namespace {

/* Four distinct points, each with its own weights and joints (joint J of point P is
   P * 4 + J, weights (P, 1, 2, 3) / 10); Geometry is the node's text before its data. */
std::string Geometry(const std::string &Head, const std::string &Weights)
{
  return Head + R"(
      coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 1 1 0] }
      skinWeights0 [)" +
         Weights + R"(]
      skinJoints0 [0 1 2 3, 4 5 6 7, 8 9 10 11, 12 13 14 15]
    })";
}

const std::string FourWeights = "0 0.1 0.2 0.3, 0.1 0.1 0.2 0.3, 0.2 0.1 0.2 0.3, 0.3 0.1 0.2 0.3";

std::unique_ptr<TGeometryArrays> ArraysOf(const std::string &Text)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Full\n" + Text, ""), true);
  const TShapeList &List = Scene.Shapes().TraverseList(true, false, false);
  if (List.Count() != 1)
    return nullptr;
  return CreateArraysGenerator(*List[0])->GenerateArrays();
}

std::string InSkin(const std::string &GeometryText)
{
  return "DEF J Transform { }\nSkin { joints USE J shapes Shape { geometry " + GeometryText + " } }\n";
}

} // namespace

TEST(SkinArrays, EveryVertexCarriesItsCoordinatesWeightsAndJoints)
{
  for (const std::string Head : {"IndexedTriangleSet { index [0 1 2, 2 1 3]",
                                 "IndexedFaceSet { coordIndex [0 1 3 2 -1] colorPerVertex FALSE "
                                 "color Color { color [1 0 0] }"}) {
    const auto Arrays = ArraysOf(InSkin(Geometry(Head, FourWeights)));
    ASSERT_NE(Arrays, nullptr) << Head;
    ASSERT_TRUE(Arrays->HasSkinWeights() && Arrays->HasSkinJoints()) << Head;
    ASSERT_GT(Arrays->Count(), 0) << Head;
    for (Integer I = 0; I < Arrays->Count(); ++I) {
      const TVector3 P = *Arrays->Position(I);
      const Integer Point = Integer(P.X) + 2 * Integer(P.Y); // the points are listed so
      const TVector4 W = *Arrays->SkinWeights(I), J = *Arrays->SkinJoints(I);
      EXPECT_FLOAT_EQ(W.X, 0.1f * Single(Point)) << Head << " vertex " << I;
      EXPECT_FLOAT_EQ(W.W, 0.3f) << Head << " vertex " << I;
      EXPECT_EQ(J.X, Single(Point * 4)) << Head << " vertex " << I;
      EXPECT_EQ(J.W, Single(Point * 4 + 3)) << Head << " vertex " << I;
    }
  }
}

TEST(SkinArrays, NoSkinDataWithoutASkinOrWithMismatchedCounts)
{
  const std::string Head = "IndexedTriangleSet { index [0 1 2, 2 1 3]";
  struct TCase {
    const char *Name;
    std::string Text;
  } const Cases[] = {
      {"outside a skin", "Shape { geometry " + Geometry(Head, FourWeights) + " }\n"},
      {"three weights for four points", InSkin(Geometry(Head, "1 0 0 0, 1 0 0 0, 1 0 0 0"))},
  };
  for (const TCase &C : Cases) {
    const auto Arrays = ArraysOf(C.Text);
    ASSERT_NE(Arrays, nullptr) << C.Name;
    EXPECT_FALSE(Arrays->HasSkinWeights()) << C.Name;
    EXPECT_FALSE(Arrays->HasSkinJoints()) << C.Name;
  }
}
