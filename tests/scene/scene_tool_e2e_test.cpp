// "zelmar scene info FILE" on model files: what the scene core reports, and a clear
// error with a non-zero exit for bad input.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_env.h"

using namespace zelmar::test;

namespace {

// Two triangles that share the edge from point 0 to point 2: one in the plane z = 0, the other in
// the plane x = 0, which the Transform moves to x = 1.
const char *const ModelText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Start Viewpoint { position 0 0 8 description "start" }
Transform {
  translation 1 0 0
  children Shape {
    geometry IndexedFaceSet {
      coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 0 0 1 ] }
      coordIndex [ 0 1 2 -1 0 2 3 -1 ]
    }
  }
}
DEF Spin TimeSensor { cycleInterval 4 loop TRUE }
)";

} // namespace

TEST(SceneTool, InfoOfAModel)
{
  TTempDir Dir;
  WriteFile(Dir.File("model.x3dv"), ModelText);
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"scene", "info", Dir.File("model.x3dv")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // The vertex count is that of the four points, not of the six corners in coordIndex.
  EXPECT_NE(R.Output.find("shapes: 1 active, 1 in all\nvertices: 4\ntriangles: 2\n"), std::string::npos)
      << R.Output;
  EXPECT_NE(R.Output.find("bounding box: "), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("viewpoints: 1\n  * Viewpoint(Start) \"start\"\n"), std::string::npos) << R.Output;
  // The cycle length is printed, although the sensor loops and has no end.
  EXPECT_NE(R.Output.find("animations: 1\n  Spin 4s\n"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("collision octree: 1 shapes, 1 leaves, 0 non-leaf nodes, 1 shapes in leaves\n"),
            std::string::npos)
      << R.Output;
  EXPECT_NE(R.Output.find("triangle octrees: 2 triangles, 1 leaves, 2 triangles in leaves\n"),
            std::string::npos)
      << R.Output;
}

TEST(SceneTool, CollideFindsTheFirstTriangleAlongTheRay)
{
  TTempDir Dir;
  WriteFile(Dir.File("model.x3dv"), ModelText);
  // Down the z axis at x = 1.2, y = 0.2: the triangle in the z = 0 plane (moved by x + 1).
  TProcessResult R = RunProcess(ZelmarToolPath(), {"scene", "collide", Dir.File("model.x3dv"), "--ray", "1.2",
                                                   "0.2", "5", "0", "0", "-1"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("shape: ///IndexedFaceSet\npoint: 1.2 0.2 0\ndistance: 5\n"), std::string::npos)
      << R.Output;
  // The corners are printed in scene space, with 1 added to each x, and the normal points back
  // towards the ray's origin.
  EXPECT_NE(R.Output.find("triangle: 1 0 0 | 2 0 0 | 1 1 0\nnormal: 0 0 1\n"), std::string::npos) << R.Output;
  R = RunProcess(ZelmarToolPath(),
                 {"scene", "collide", Dir.File("model.x3dv"), "--ray", "9", "9", "5", "0", "0", "-1"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // A miss is a valid answer: exit status 0, and the whole output is compared, so nothing else may
  // be printed.
  EXPECT_EQ("no hit\n", R.Output);
  R = RunProcess(ZelmarToolPath(),
                 {"scene", "collide", Dir.File("model.x3dv"), "--ray", "x", "9", "5", "0", "0", "-1"});
  EXPECT_NE(R.ExitStatus, 0);
  EXPECT_NE(R.Error.find("not a number: x"), std::string::npos) << R.Error;
}

TEST(SceneTool, InfoOfAnInstalledVrmlFile)
{
  const std::string File = "/usr/share/assimp/models/WRL/Wuson.wrl";
  if (!std::filesystem::exists(File))
    GTEST_SKIP() << "assimp-testmodels is not installed";
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"scene", "info", File});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("shapes: 1 active, 1 in all\nvertices: 3205\ntriangles: 3732\n"), std::string::npos)
      << R.Output;
  EXPECT_NE(R.Output.find("viewpoints: 1\n  * Viewpoint(Camera) \"Camera\"\n"), std::string::npos)
      << R.Output;
}

// A strip or a fan of n vertices gives n - 2 triangles, so the square's 4 corners give 2, the same
// as the six corners of a triangle list.
TEST(SceneTool, GltfStripsAndFansWithAndWithoutIndicesGiveTheirTriangles)
{
  const std::string Dir = "/usr/share/assimp/models/glTF2/glTF-Asset-Generator/Mesh_PrimitiveMode/";
  if (!std::filesystem::exists(Dir))
    GTEST_SKIP() << "assimp-testmodels is not installed";
  // Each is a square of two triangles: 04 a strip and 05 a fan without indices, 11 and
  // 12 the same with indices, 06 and 13 a triangle list.
  for (const char *Name : {"04", "05", "06", "11", "12", "13"}) {
    const std::string File = Dir + "Mesh_PrimitiveMode_" + Name + ".gltf";
    const TProcessResult R = RunProcess(ZelmarToolPath(), {"scene", "info", File});
    ASSERT_EQ(R.ExitStatus, 0) << Name << ": " << R.Error;
    EXPECT_NE(R.Output.find("\ntriangles: 2\n"), std::string::npos) << Name << ": " << R.Output;
  }
}

TEST(SceneTool, BadInput)
{
  TTempDir Dir;
  WriteFile(Dir.File("broken.x3dv"), "#X3D V3.2 utf8\nTransform { children [ \n");
  // The exponent is malformed because the plus sign stands before the e. A reader that stopped at
  // "3.1" would accept the line.
  WriteFile(Dir.File("bad.obj"), "v 0 0 0\nv 1 0 3.1+e2\n");
  struct TCase {
    const char *Name;
    std::vector<std::string> Args;
    // A std::string, because one message is put together at run time from the temporary
    // directory's path.
    std::string Message;
  };
  const TCase Cases[] = {
      {"missing file", {"scene", "info", Dir.File("missing.x3dv")}, "missing.x3dv"},
      {"broken file", {"scene", "info", Dir.File("broken.x3dv")}, "zelmar: "},
      // The reader's message does not name the file: the tool does.
      {"bad number",
       {"scene", "info", Dir.File("bad.obj")},
       "zelmar: scene: cannot load \"" + Dir.File("bad.obj") + "\": \"3.1+e2\" is an invalid float"},
      {"no file", {"scene", "info"}, "usage: zelmar scene info FILE"},
      {"unknown action", {"scene", "show", "x"}, "usage: zelmar scene info FILE"},
  };
  // A wrong command line and an unreadable file are checked alike: a non-zero exit status and the
  // text on the error output.
  for (const TCase &C : Cases) {
    const TProcessResult R = RunProcess(ZelmarToolPath(), C.Args);
    EXPECT_NE(R.ExitStatus, 0) << C.Name;
    EXPECT_NE(R.Error.find(C.Message), std::string::npos) << C.Name << ": " << R.Error;
  }
}

TEST(SceneTool, InfoOfAModelOfCrossingThinPartsBuildsItsCollisionOctree)
{
  // 150 rails and plates of slats across the whole model, crossing one another (as the
  // parts of a chair): the collision octree used to stop with EOctreeMaxDuplicationError.
  std::string Text = "#VRML V2.0 utf8\n";
  for (int S = 0; S < 150; ++S) {
    // The long axis changes with every part, and rails and plates alternate in groups of three:
    // parts 0 to 2 are rails along x, y and z, parts 3 to 5 are plates. That makes 75 of each.
    const int Axis = S % 3;
    const bool Plate = (S / 3) % 2 == 1;
    // Spreads the parts from -0.9 to 0.89 without random numbers, so every run builds the same
    // model. For part 1, 37 - 90 = -53 gives C1 = -0.53 and 61 - 90 = -29 gives C2 = -0.29.
    // Neither value repeats within 150 parts, as 37 and 61 have no common factor with 180.
    const float C1 = float((S * 37) % 180 - 90) / 100, C2 = float((S * 61) % 180 - 90) / 100;
    Text += "Shape { geometry IndexedFaceSet { solid FALSE coord Coordinate { point [\n";
    const int Slats = Plate ? 8 : 1;
    for (int I = 0; I < Slats; ++I) {
      float Lo[3], Hi[3];
      Lo[Axis] = -0.95f;
      Hi[Axis] = 0.95f;
      // Slats are 0.02 wide and start 0.22 apart, so gaps of 0.2 stay between them; the eighth
      // starts at -0.9 + 7 * 0.22 = 0.64.
      Lo[(Axis + 1) % 3] = Plate ? -0.9f + 0.22f * float(I) : C1;
      Hi[(Axis + 1) % 3] = Lo[(Axis + 1) % 3] + 0.02f;
      Lo[(Axis + 2) % 3] = C2;
      Hi[(Axis + 2) % 3] = Plate ? C2 : C2 + 0.02f;
      // Corners 1 and 2 take the high end of the long axis, corners 2 and 3 the high side of the
      // other two. This goes round the outline in order, so the four-sided face does not cross
      // itself.
      for (int V = 0; V < 4; ++V)
        for (int K = 0; K < 3; ++K)
          Text += std::to_string(K == Axis ? (V == 1 || V == 2 ? Hi[K] : Lo[K]) : (V >= 2 ? Hi[K] : Lo[K])) +
                  (K == 2 ? ",\n" : " ");
    }
    Text += "] } coordIndex [\n";
    // Each slat owns four points in a row, so slat 2 becomes the face 8 9 10 11.
    for (int I = 0; I < Slats; ++I)
      Text += std::to_string(4 * I) + " " + std::to_string(4 * I + 1) + " " + std::to_string(4 * I + 2) +
              " " + std::to_string(4 * I + 3) + " -1\n";
    Text += "] } }\n";
  }
  TTempDir Dir;
  WriteFile(Dir.File("chair.wrl"), Text);
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"scene", "info", Dir.File("chair.wrl")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error << R.Output;
  EXPECT_NE(R.Output.find("collision octree: 150 shapes, "), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("triangle octrees: "), std::string::npos) << R.Output;
  // The exit status alone is not enough: the error output must not mention the duplication limit
  // either.
  EXPECT_EQ(R.Error.find("Duplication"), std::string::npos) << R.Error;
}
