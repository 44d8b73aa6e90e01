// The arrays generator's custom attribute layer: each vertex-attribute node of a
// geometry's "attrib" field gets an array of its name and type holding its values per
// vertex (also when the arrays are expanded, e.g. for colours per face); too few values
// warn and leave the rest unset; other nodes and a wrong numComponents warn and get none.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/arrays_generator.h"
#include "engine/render/geometry_arrays.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

namespace arrays_shader_attributes_test {

std::unique_ptr<TGeometryArrays> Generate(const std::string &Geometry)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(
                 "#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry " + Geometry + " }\n", ""),
             true);
  const TShapeList &List = Scene.Shapes().TraverseList(true, false, false);
  EXPECT_EQ(List.Count(), 1);
  std::unique_ptr<TArraysGenerator> Generator = CreateArraysGenerator(*List[0]);
  EXPECT_NE(Generator, nullptr);
  return Generator ? Generator->GenerateArrays() : nullptr;
}

const std::string Triangle = "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] ";

TEST(ArraysShaderAttributes, EveryKindGetsItsArray)
{
  TLogCapture Log;
  const auto Arrays =
      Generate("IndexedFaceSet { " + Triangle +
               "attrib [ FloatVertexAttribute { name \"weight\" numComponents 1 value [ 1 2 3 ] } "
               "FloatVertexAttribute { name \"dir\" numComponents 3 value [ 1 0 0, 0 1 0, 0 0 1 ] } "
               "Matrix4VertexAttribute { name \"frame\" value [ 1 0 0 0 0 1 0 0 0 0 1 0 7 8 9 1, "
               "1 0 0 0 0 1 0 0 0 0 1 0 4 5 6 1, 1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1 ] } ] }");
  ASSERT_NE(Arrays, nullptr);
  ASSERT_EQ(Arrays->Attribs().Count(), 3);
  EXPECT_EQ(Arrays->Count(), 3);
  for (Integer I = 0; I < 3; ++I) {
    EXPECT_EQ(*Arrays->GLSLAttributeFloat("weight", I), Single(I + 1));
    EXPECT_EQ(Arrays->GLSLAttributeVector3("dir", I)->Data[std::size_t(I)], 1.0f);
    EXPECT_EQ(Arrays->GLSLAttributeMatrix4("frame", I)->Data[3][0], Single(7 - 3 * I));
  }
  EXPECT_EQ(Arrays->Attribs()[1].AType, atVector3);
  EXPECT_FALSE(Arrays->Attribs()[0].Internal);
  EXPECT_EQ(Log.Warnings().size(), 0u) << Log.WarningText();
}

TEST(ArraysShaderAttributes, ExpandedArraysFollowTheCoordinates)
{
  // Colours per face expand the arrays: each vertex still reads its coordinate's value.
  const auto Arrays = Generate("IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } "
                               "coordIndex [ 0 1 2 -1 0 2 3 -1 ] colorPerVertex FALSE color Color { color "
                               "[ 1 0 0, 0 1 0 ] } attrib FloatVertexAttribute { name \"w\" numComponents 1 "
                               "value [ 10 11 12 13 ] } }");
  ASSERT_NE(Arrays, nullptr);
  ASSERT_EQ(Arrays->Count(), 6);
  const Single Expected[] = {10, 11, 12, 10, 12, 13};
  for (Integer I = 0; I < 6; ++I)
    EXPECT_EQ(*Arrays->GLSLAttributeFloat("w", I), Expected[I]) << I;
}

TEST(ArraysShaderAttributes, BadItemsWarn)
{
  {
    TLogCapture Log;
    const auto Arrays =
        Generate("IndexedFaceSet { " + Triangle +
                 "attrib [ FloatVertexAttribute { name \"a\" numComponents 0 value [ 1 2 3 ] } "
                 "FloatVertexAttribute { name \"b\" numComponents 2 value [ 1 2 ] } ] }");
    ASSERT_NE(Arrays, nullptr);
    EXPECT_EQ(Arrays->Attribs().Count(), 1);
    EXPECT_EQ(
        Log.CountWarnings("X3D: Invalid FloatVertexAttribute.numComponents: 0 (should be between 1..4)"), 1)
        << Log.WarningText();
    EXPECT_EQ(Log.CountWarnings("X3D: Invalid number of items in an attribute array for shape"), 1)
        << Log.WarningText();
  }
}

} // namespace arrays_shader_attributes_test
