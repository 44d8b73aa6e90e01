/*
 * Runs the zelmar tool as a separate process on files in a temporary directory and judges it by
 * exit status, printed text and the files it leaves. The first test covers the ifc subcommands;
 * the other two convert a model to IFC JSON and count what came out by searching the text, without
 * the engine's own reader. The counts therefore depend on the mesh being written as unshared
 * triangles. A conversion has to succeed before its output is examined, which the shared helper
 * enforces with a fatal assertion.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/test_env.h"

using namespace zelmar;

TEST(IfcTool, InfoAndRoundTrip)
{
  test::TTempDir Dir;
  const std::string In = Dir.File("house.ifcjson");
  test::WriteFile(In, R"({"type": "IFC.JSON", "data": [
    {"type": "IfcProject", "globalId": "p", "name": "House", "isDecomposedBy": ["r"]},
    {"type": "IfcRelAggregates", "globalId": "r", "relatingObject": "p", "relatedObjects": ["s"]},
    {"type": "IfcSite", "globalId": "s", "decomposes": ["r"], "ownerHistory": "missing"}]})");
  const auto Info = test::RunProcess(test::ZelmarToolPath(), {"ifc", "info", In});
  EXPECT_EQ(Info.ExitStatus, 0) << Info.Error;
  // The data array holds three entities, yet four are counted: the unresolved ownerHistory
  // reference "missing" becomes an IfcOwnerHistory of its own. It costs a warning on the error
  // stream, not the exit status.
  EXPECT_EQ(Info.Output,
            "project: House\nentities: 4\nIfcOwnerHistory 1\nIfcProject 1\nIfcRelAggregates 1\nIfcSite 1\n");
  EXPECT_NE(Info.Error.find("IFC reference \"missing\" (class \"TIfcOwnerHistory\") not found"),
            std::string::npos)
      << Info.Error;

  const std::string Out = Dir.File("again.ifcjson");
  const auto Trip = test::RunProcess(test::ZelmarToolPath(), {"ifc", "roundtrip", In, Out});
  EXPECT_EQ(Trip.ExitStatus, 0) << Trip.Error;
  const auto Again = test::RunProcess(test::ZelmarToolPath(), {"ifc", "info", Out});
  // Equal listings mean that the reopened file still counts the unresolved owner history, so
  // writing keeps it.
  EXPECT_EQ(Again.Output, Info.Output);

  test::WriteFile(Dir.File("bad.ifcjson"), R"({"type": "IFC.JSON", "data": []})");
  const auto Bad = test::RunProcess(test::ZelmarToolPath(), {"ifc", "info", Dir.File("bad.ifcjson")});
  EXPECT_EQ(Bad.ExitStatus, 1);
  EXPECT_NE(Bad.Error.find("IFC file does not contain any TIfcProject"), std::string::npos) << Bad.Error;
  EXPECT_EQ(test::RunProcess(test::ZelmarToolPath(), {"ifc"}).ExitStatus, 1);
}

namespace {

/* zelmar x3d convert In Out, then Out's text in Json. */
void Convert(const std::string &In, const std::string &Out, std::string &Json)
{
  // A failing ASSERT_EQ leaves just this function, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with an empty Json.
  const auto Run = test::RunProcess(test::ZelmarToolPath(), {"x3d", "convert", In, Out});
  ASSERT_EQ(Run.ExitStatus, 0) << Run.Error;
  Json = test::ReadFile(Out);
}

/* The IFC faces written (one per triangle). */
std::size_t FaceCount(const std::string &Json)
{
  std::size_t Faces = 0;
  for (std::size_t At = Json.find("IfcIndexedPolygonalFace"); At != std::string::npos;
       At = Json.find("IfcIndexedPolygonalFace", At + 1))
    ++Faces;
  return Faces;
}

} // namespace

// An extruded rectangle (four side quads, two caps) converted to X3D and saved back to IFC is
// the 12 triangles of its box.
TEST(IfcTool, ConvertedExtrusionSavesAsTheTrianglesOfItsBox)
{
  test::TTempDir Dir;
  const std::string In = Dir.File("wall.ifcjson");
  test::WriteFile(In, R"({"type": "IFC.JSON", "data": [
    {"type": "IfcProject", "globalId": "p", "isDecomposedBy": [{"type": "IfcRelAggregates", "globalId": "r",
      "relatingObject": "p", "relatedObjects": ["w"]}]},
    {"type": "IfcWall", "globalId": "w", "representation": {"type": "IfcProductDefinitionShape",
      "representations": [{"type": "IfcShapeRepresentation", "items": [{"type": "IfcExtrudedAreaSolid",
        "depth": 3, "extrudedDirection": {"type": "IfcDirection", "directionRatios": [0, 0, 1]},
        "sweptArea": {"type": "IfcRectangleProfileDef", "xDim": 4, "yDim": 0.2}}]}]}}]})");
  std::string Json;
  ASSERT_NO_FATAL_FAILURE(Convert(In, Dir.File("again.ifcjson"), Json));
  EXPECT_EQ(FaceCount(Json), 12u);
}

// Saving to IFC takes every geometry through the shape's own triangulation, not only
// face and triangle sets: a Box is 12 triangles, a 3×3 ElevationGrid 8, a strip of 5
// vertices 3.
TEST(IfcTool, ConvertWritesTheTrianglesOfEveryGeometry)
{
  test::TTempDir Dir;
  const std::string In = Dir.File("grid.x3dv");
  test::WriteFile(In, R"(#X3D V3.2 utf8
PROFILE Interchange
Transform { translation 100 0 0 children [
  Shape { geometry Box { } }
  Shape { geometry ElevationGrid { xDimension 3 zDimension 3 height [ 0 0 0  0 1 0  0 0 0 ] } }
  Shape { geometry IndexedTriangleStripSet { index [ 0 1 2 3 4 ]
    coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0, 0 2 0 ] } } }
] }
)");
  std::string Json;
  ASSERT_NO_FATAL_FAILURE(Convert(In, Dir.File("grid.ifcjson"), Json));
  // One IfcIndexedPolygonalFace per triangle, vertices not shared.
  EXPECT_EQ(FaceCount(Json), 23u);
  // In scene space: every corner moved by the translation.
  const std::size_t ListStart = Json.find('[', Json.find("\"coordList\""));
  ASSERT_NE(ListStart, std::string::npos);
  // Walks to the bracket that closes coordList by counting the nesting, since the first ']' ends
  // just the first point. For [[1,2,3],[4,5,6]] Depth goes 1, 2, 1, 2, 1, 0 and the scan stops on
  // the last character.
  std::size_t ListEnd = ListStart;
  for (int Depth = 0; ListEnd < Json.size(); ++ListEnd)
    if (Json[ListEnd] == '[')
      ++Depth;
    else if (Json[ListEnd] == ']' && --Depth == 0)
      break;
  const std::string Coordinates = Json.substr(ListStart, ListEnd + 1 - ListStart);
  const std::regex Point(R"(\[\s*(-?[0-9.eE+-]+),\s*(-?[0-9.eE+-]+),\s*(-?[0-9.eE+-]+)\s*\])");
  std::size_t Points = 0;
  for (auto It = std::sregex_iterator(Coordinates.begin(), Coordinates.end(), Point);
       It != std::sregex_iterator(); ++It) {
    // The smallest x belongs to the Box: it reaches from -1 to 1, so 99 after the move by 100. A
    // point left in local space would fall far below.
    EXPECT_GE(std::stod((*It)[1].str()), 99.0) << (*It)[0].str();
    ++Points;
  }
  // 23 triangles (12 + 8 + 3) with three corners of their own give 69 points; shared corners would
  // give fewer.
  EXPECT_EQ(Points, 69u);
}
