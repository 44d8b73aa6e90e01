// "zelmar render FILE OUT.png [WxH]" on real model files of several formats: the PNG has
// the asked size, the background in its corner and the model near its centre; bad
// arguments and a missing display end in a clear error; the options choose the size,
// viewpoint and time and print statistics, and the picture is upright.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

bool HasDisplay()
{
  const char *D = std::getenv("DISPLAY");
  return D != nullptr && *D != '\0';
}

} // namespace

TEST(RenderTool, RealFilesOfSeveralFormats)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const std::string Models = "/usr/share/assimp/models/";
  TTempDir Dir;
  // The Inventor 1.0 bird comes from the inventor-data package.
  for (const std::string &Name :
       {Models + "WRL/Wuson.wrl", Models + "OBJ/WusonOBJ.obj", Models + "STL/Spider_binary.stl",
        Models + "glTF2/BoxTextured-glTF/BoxTextured.gltf",
        std::string("/usr/share/inventor/data/models/bird.iv")}) {
    if (!std::filesystem::exists(Name)) {
      std::printf("skipped %s: its package (assimp-testmodels, inventor-data) is not installed\n",
                  Name.c_str());
      continue;
    }
    const std::string Out = Dir.File("out.png");
    // The leak check at exit stops every llvmpipe thread and can fail with a fatal error of
    // the checker itself (dynamic TLS of the GL driver); the leak check runs in the unit tests.
    const TProcessResult R =
        RunProcess(ZelmarToolPath(), {"render", Name, Out, "64x48"}, "", {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(R.ExitStatus, 0) << Name << ": " << R.Error;
    const auto Image = LoadImage(Out);
    ASSERT_EQ(Image->Width(), 64u);
    ASSERT_EQ(Image->Height(), 48u);
    const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
    ASSERT_NE(Rgb, nullptr);
    const TVector3Byte Background = Rgb->Pixels()[0];
    bool Covered = false;
    for (int Y = 20; Y <= 28; ++Y)
      for (int X = 28; X <= 36; ++X)
        Covered = Covered || !(Rgb->Pixels()[Y * 64 + X] == Background);
    EXPECT_TRUE(Covered) << Name;
  }
}

TEST(RenderTool, Errors)
{
  TTempDir Dir;
  WriteFile(Dir.File("m.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry Box { } }\n");
  const TProcessResult NoDisplay =
      RunProcess(ZelmarToolPath(), {"render", Dir.File("m.x3dv"), Dir.File("o.png")}, "", {"DISPLAY="});
  EXPECT_NE(NoDisplay.ExitStatus, 0);
  EXPECT_NE(NoDisplay.Error.find("no display"), std::string::npos) << NoDisplay.Error;
  const TProcessResult BadSize =
      RunProcess(ZelmarToolPath(), {"render", Dir.File("m.x3dv"), "o.png", "64by48"});
  EXPECT_NE(BadSize.ExitStatus, 0);
  EXPECT_NE(BadSize.Error.find("WIDTHxHEIGHT"), std::string::npos) << BadSize.Error;
  const TProcessResult Usage = RunProcess(ZelmarToolPath(), {"render"});
  EXPECT_NE(Usage.ExitStatus, 0);
}

TEST(RenderTool, OptionsViewpointStatsAndUprightPicture)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  // Viewpoint 0 looks at a red box above the centre; viewpoint 1 looks the other way at
  // nothing.
  WriteFile(Dir.File("m.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\n"
                                "Viewpoint { position 0 0 6 }\n"
                                "Viewpoint { position 0 0 6 orientation 0 1 0 3.14159 }\n"
                                "Transform { translation 0 1.2 0 children Shape { appearance Appearance { "
                                "material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } "
                                "geometry Box { size 1 1 1 } } }\n");
  const std::string Out = Dir.File("o.png");
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"render", Dir.File("m.x3dv"), Out, "--size", "64x48", "--stats"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  for (const char *Line :
       {"draw calls: 1", "shapes drawn: 1", "shapes culled: 0",
        "statistics: Shapes 1 (with blending: 0) / 1, Scenes: 1 / 1, Draw calls: 1", "render: "})
    EXPECT_NE(R.Output.find(Line), std::string::npos) << R.Output;
  const auto Image = LoadImage(Out);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  ASSERT_NE(Rgb, nullptr);
  // Row 0 of the image is the bottom: the box shows in the upper half.
  EXPECT_EQ(Rgb->Pixels()[36 * 64 + 32], TVector3Byte(255, 0, 0));
  EXPECT_NE(Rgb->Pixels()[12 * 64 + 32], TVector3Byte(255, 0, 0));

  const TProcessResult Back = RunProcess(ZelmarToolPath(), {"render", Dir.File("m.x3dv"), Out, "64x48",
                                                            "--viewpoint", "1", "--stats", "--time", "1"});
  ASSERT_EQ(Back.ExitStatus, 0) << Back.Error;
  EXPECT_NE(Back.Output.find("shapes culled: 1"), std::string::npos) << Back.Output;
  // Looking away the whole scene is culled: visible, not rendered.
  EXPECT_NE(Back.Output.find("statistics: Shapes 0 (with blending: 0) / 0, Scenes: 0 / 1, Draw calls: 0"),
            std::string::npos)
      << Back.Output;

  for (const std::vector<std::string> &Bad : {std::vector<std::string>{"--viewpoint", "-1"},
                                              {"--time", "soon"},
                                              {"--size", "0x4"},
                                              {"--frobnicate"}}) {
    std::vector<std::string> Args = {"render", Dir.File("m.x3dv"), Out};
    Args.insert(Args.end(), Bad.begin(), Bad.end());
    EXPECT_NE(RunProcess(ZelmarToolPath(), Args).ExitStatus, 0) << Bad[0];
  }
}
