#include <gtest/gtest.h>

#include "support/test_env.h"

using namespace zelmar::test;

TEST(X3DTool, PrintsTokensWithPositions)
{
  TTempDir Dir;
  WriteFile(Dir.File("a.x3dv"),
            "#X3D V3.2 utf8\nDEF T Transform {\n  translation 1 -2.5 0x1F # c\n  url \"a\" }\n");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"x3d", "tokens", Dir.File("a.x3dv")});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output, "version 3.2\n"
                      "2:4 keyword \"DEF\"\n"
                      "2:6 identifier (unquoted in X3D file) \"T\"\n"
                      "2:16 identifier (unquoted in X3D file) \"Transform\"\n"
                      "2:18 \"{\"\n"
                      "3:14 identifier (unquoted in X3D file) \"translation\"\n"
                      "3:16 integer 1\n"
                      "3:21 float -2.5\n"
                      "3:26 integer 31\n"
                      "4:6 identifier (unquoted in X3D file) \"url\"\n"
                      "4:10 string \"a\"\n"
                      "4:12 \"}\"\n");
}

TEST(X3DTool, ReadsGzipAndReportsErrors)
{
  TTempDir Dir;
  WriteFile(Dir.File("b.wrl"), "#VRML V2.0 utf8\nShape { }\n");
  ASSERT_EQ(RunProcess("gzip", {"-k", Dir.File("b.wrl")}).ExitStatus, 0);
  const TProcessResult Z = RunProcess(ZelmarToolPath(), {"x3d", "tokens", Dir.File("b.wrl.gz")});
  EXPECT_EQ(Z.ExitStatus, 0) << Z.Error;
  EXPECT_EQ(Z.Output,
            "version 2.0\n2:6 identifier (unquoted in X3D file) \"Shape\"\n2:8 \"{\"\n2:10 \"}\"\n");

  WriteFile(Dir.File("c.wrl"), "#VRML V2.0 utf8\nShape { \"unterminated }\n");
  const TProcessResult E = RunProcess(ZelmarToolPath(), {"x3d", "tokens", Dir.File("c.wrl")});
  EXPECT_EQ(E.ExitStatus, 1);
  EXPECT_EQ(E.Output, "version 2.0\n2:6 identifier (unquoted in X3D file) \"Shape\"\n2:8 \"{\"\n");
  EXPECT_EQ(E.Error,
            "zelmar: Error at line 3 column 1: Unexpected end of file in the middle of string token\n");

  const TProcessResult U = RunProcess(ZelmarToolPath(), {"x3d", "tokens"});
  EXPECT_EQ(U.ExitStatus, 1);
  EXPECT_NE(U.Error.find("usage: zelmar x3d tokens FILE"), std::string::npos);
}

TEST(X3DTool, ListsNodeClassesWithFields)
{
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"x3d", "nodes", "Switch", "WorldInfo"});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output, "Switch TSwitchNode_1 < TAbstractChildNode containerField=children\n"
                      "  field SFNode inputOutput metadata NULL\n"
                      "WorldInfo TWorldInfoNode < TAbstractInfoNode containerField=children\n"
                      "  field SFNode inputOutput metadata NULL\n"
                      "  field MFString initializeOnly info []\n"
                      "  field SFString initializeOnly title \"\"\n"
                      "Switch TSwitchNode < TAbstractGroupingNode containerField=children\n"
                      "  field SFNode inputOutput metadata NULL\n"
                      "  field MFNode inputOutput children []\n"
                      "  field SFVec3f initializeOnly bboxCenter 0 0 0\n"
                      "  field SFVec3f initializeOnly bboxSize -1 -1 -1\n"
                      "  field SFBool inputOutput visible TRUE\n"
                      "  field SFBool inputOutput bboxDisplay FALSE\n"
                      "  field SFInt32 inputOutput whichChoice -1\n"
                      "  event MFNode inputOnly addChildren\n"
                      "  event MFNode inputOnly removeChildren\n");

  // Every registered class, one header line each, in registration order.
  const TProcessResult All = RunProcess(ZelmarToolPath(), {"x3d", "nodes"});
  EXPECT_EQ(All.ExitStatus, 0) << All.Error;
  int Classes = 0;
  std::string First;
  for (size_t Start = 0; Start < All.Output.size();) {
    const size_t End = All.Output.find('\n', Start);
    const std::string Line = All.Output.substr(Start, End - Start);
    if (!Line.starts_with(" ") && Classes++ == 0)
      First = Line;
    Start = End + 1;
  }
  EXPECT_EQ(Classes, 223);
  EXPECT_EQ(First, "IndexedTriangleMesh TIndexedTriangleMeshNode_1 < TIndexedFacesOrTrianglesNode_1 "
                   "containerField=geometry");
  EXPECT_NE(All.Output.find("  field MFFloat inputOutput avatarSize [ 0.25, 1.6000000238418579, 0.75, ]\n"),
            std::string::npos);

  const TProcessResult U = RunProcess(ZelmarToolPath(), {"x3d", "nodes", "Cube", "transform"});
  EXPECT_EQ(U.ExitStatus, 1);
  EXPECT_EQ(U.Output, "");
  EXPECT_EQ(U.Error, "zelmar: no node class is registered under the type name \"transform\"\n");
}
