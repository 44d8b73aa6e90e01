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
