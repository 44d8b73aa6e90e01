// "zelmar view FILE --screenshot OUT.png" writes the window's first frame with the
// model in it (with --touch and --inspector also the joystick and the inspector's
// panels); a missing file and a missing display end in a clear error.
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

/* Why a screenshot of Model cannot be taken here, or "". */
std::string SkipReason(const std::string &Model)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    return "no display";
  if (!std::filesystem::exists(Model))
    return "package assimp-testmodels is not installed";
  return "";
}

} // namespace

TEST(ViewTool, ScreenshotOfARealModel)
{
  const std::string Model = "/usr/share/assimp/models/OBJ/spider.obj";
  if (const std::string Why = SkipReason(Model); !Why.empty())
    GTEST_SKIP() << Why;
  TTempDir Dir;
  const std::string Out = Dir.File("view.png");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"view", Model, "--screenshot", Out});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  const auto Image = LoadImage(Out);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  ASSERT_NE(Rgb, nullptr);
  const Integer W = Integer(Rgb->Width()), H = Integer(Rgb->Height());
  const TVector3Byte Background = Rgb->Pixels()[0];
  Integer Covered = 0;
  for (Integer Y = H / 3; Y < 2 * H / 3; ++Y)
    for (Integer X = W / 3; X < 2 * W / 3; ++X)
      Covered += Rgb->Pixels()[std::size_t(Y * W + X)] == Background ? 0 : 1;
  EXPECT_GT(Covered, 100) << "the model covers the middle of the picture";
}

TEST(ViewTool, TouchJoysticksAndTheInspectorOnTheScreenshot)
{
  const std::string Model = "/usr/share/assimp/models/OBJ/spider.obj";
  if (const std::string Why = SkipReason(Model); !Why.empty())
    GTEST_SKIP() << Why;
  TTempDir Dir;
  const std::string Out = Dir.File("view.png");
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"view", Model, "--touch", "--inspector", "--screenshot", Out});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  const auto Image = LoadImage(Out);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  ASSERT_NE(Rgb, nullptr);
  const Integer W = Integer(Rgb->Width());
  const auto At = [&](Integer X, Integer Y) { return Rgb->Pixels()[std::size_t(Y * W + X)]; };
  // Row 0 is the bottom. The hierarchy panel (light) at the top left, the examine
  // navigation's pan lever (a white knob) 24 pixels from the bottom right corner.
  const TVector3Byte Panel = At(100, 300);
  EXPECT_GT(Panel.X, 180) << "hierarchy panel";
  EXPECT_GT(Panel.Z, 180) << "hierarchy panel";
  Integer White = 0;
  for (Integer Y = 60; Y < 140; ++Y)
    for (Integer X = 660; X < 740; ++X)
      White += At(X, Y).X > 240 && At(X, Y).Y > 240 && At(X, Y).Z > 240 ? 1 : 0;
  EXPECT_GT(White, 200) << "the lever's knob";
}

TEST(ViewTool, Errors)
{
  TTempDir Dir;
  const TProcessResult Missing =
      RunProcess(ZelmarToolPath(), {"view", Dir.File("none.x3dv"), "--screenshot", Dir.File("out.png")});
  EXPECT_NE(Missing.ExitStatus, 0);
  const TProcessResult Usage = RunProcess(ZelmarToolPath(), {"view"});
  EXPECT_NE(Usage.ExitStatus, 0);
  EXPECT_NE(Usage.Error.find("usage"), std::string::npos) << Usage.Error;
}

TEST(ViewTool, HelpListsKeysAndMouse)
{
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"view", "--help"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  for (const char *Part :
       {"W / S", "left drag", "wheel", "Escape", "Space / C", "pinch", "--touch", "F8", "F9"})
    EXPECT_NE(R.Output.find(Part), std::string::npos) << Part;
}

// Its box reaching infinity once stopped the tool; its picture is empty (the vertices lie at
// infinity), but the view opens and takes its screenshot.
TEST(ViewTool, ModelOfNonFiniteSizeGivesAScreenshot)
{
  const std::string Model =
      "/usr/share/assimp/models/glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb";
  if (const std::string Why = SkipReason(Model); !Why.empty())
    GTEST_SKIP() << Why;
  TTempDir Dir;
  const std::string Out = Dir.File("view.png");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"view", Model, "--screenshot", Out});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_TRUE(std::filesystem::exists(Out));
}
