// "zelmar scene play FILE --animation NAME": the scene's time runs a named animation in
// steps and the tool prints the field values that change; bad input gives a clear error
// and a non-zero exit.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_env.h"

using namespace zelmar::test;

namespace {

// A TimeSensor drives a PositionInterpolator that moves a Transform from x 0 to x 2 in
// one second; another TimeSensor is never played.
const char *const MoverText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Mover Transform {
  children Shape {
    geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] }
  }
}
DEF Slide TimeSensor { cycleInterval 1 }
DEF Path PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 2 0 0 ] }
DEF Idle TimeSensor { cycleInterval 3 }
ROUTE Slide.fraction_changed TO Path.set_fraction
ROUTE Path.value_changed TO Mover.set_translation
)";

std::vector<std::string> LinesWith(const std::string &Text, const std::string &Part)
{
  std::vector<std::string> Result;
  std::istringstream Stream(Text);
  for (std::string Line; std::getline(Stream, Line);)
    if (Line.find(Part) != std::string::npos)
      Result.push_back(Line);
  return Result;
}

class ScenePlay : public testing::Test {
protected:
  void SetUp() override { WriteFile(File = Dir.File("mover.x3dv"), MoverText); }
  TProcessResult Play(const std::vector<std::string> &Options) const
  {
    std::vector<std::string> Args{"scene", "play", File};
    Args.insert(Args.end(), Options.begin(), Options.end());
    return RunProcess(ZelmarToolPath(), Args);
  }
  TTempDir Dir;
  std::string File;
};

} // namespace

TEST_F(ScenePlay, InterpolatorMovesTheTransformStepByStep)
{
  const TProcessResult R = Play({"--animation", "Slide", "--seconds", "1.5", "--step", "0.25"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output.rfind("animation: Slide, cycle 1s, once, 6 steps of 0.25s\n", 0), 0u) << R.Output;
  // Each step prints only what changed; the cycle ends at 1 s, so nothing moves after it.
  EXPECT_EQ(LinesWith(R.Output, "Mover."),
            (std::vector<std::string>{"0.25 Mover.translation 0.5 0 0", "0.5 Mover.translation 1 0 0",
                                      "0.75 Mover.translation 1.5 0 0", "1 Mover.translation 2 0 0"}))
      << R.Output;
  // The started TimeSensor's own fields change at the start (time 0 is the start).
  EXPECT_NE(R.Output.find("0 Slide.enabled TRUE\n"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("0 Slide.startTime 0\n"), std::string::npos) << R.Output;
  EXPECT_TRUE(LinesWith(R.Output, "Idle.").empty()) << "a TimeSensor not played stays";
  EXPECT_NE(R.Output.find("\nchanges: "), std::string::npos) << R.Output;
}

TEST_F(ScenePlay, LoopKeepsMovingAndDefaultsToOneCycle)
{
  TProcessResult R = Play({"--animation", "Slide", "--step", "0.5", "--loop"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("looping, 2 steps of 0.5s\n"), std::string::npos) << "one cycle: " << R.Output;
  R = Play({"--animation", "Slide", "--seconds", "2", "--step", "0.5", "--loop"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(LinesWith(R.Output, "Mover.").size(), 4u)
      << "the same values are printed once per change: " << R.Output;
  EXPECT_NE(R.Output.find("1.5 Mover.translation 1 0 0\n"), std::string::npos) << R.Output;
}

TEST_F(ScenePlay, BadInputFailsClearly)
{
  struct TCase {
    const char *Name;
    std::vector<std::string> Options;
    const char *Error;
  };
  const TCase Cases[] = {
      {"unknown animation", {"--animation", "Fly"}, "no animation named \"Fly\""},
      {"animation names differ in case", {"--animation", "slide"}, "(animations: Slide, Idle)"},
      {"no animation", {}, "--animation NAME are needed"},
      {"zero step", {"--animation", "Slide", "--step", "0"}, "--step needs a number > 0"},
      {"negative seconds", {"--animation", "Slide", "--seconds", "-1"}, "--seconds needs a number >= 0"},
      {"too many steps", {"--animation", "Slide", "--seconds", "1e9", "--step", "1e-3"}, "too many steps"},
      {"unknown option", {"--animation", "Slide", "--fast"}, "unexpected argument: --fast"},
  };
  for (const TCase &C : Cases) {
    const TProcessResult R = Play(C.Options);
    EXPECT_NE(R.ExitStatus, 0) << C.Name;
    EXPECT_NE(R.Error.find(C.Error), std::string::npos) << C.Name << ": " << R.Error;
  }
  const TProcessResult Missing =
      RunProcess(ZelmarToolPath(), {"scene", "play", Dir.File("missing.x3dv"), "--animation", "Slide"});
  EXPECT_NE(Missing.ExitStatus, 0);
}

TEST_F(ScenePlay, HelpAndInfoListTheAnimations)
{
  TProcessResult R = RunProcess(ZelmarToolPath(), {"scene", "play", "--help"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("zelmar scene play FILE --animation NAME"), std::string::npos) << R.Output;
  R = RunProcess(ZelmarToolPath(), {"scene", "--help"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("zelmar scene play FILE"), std::string::npos) << R.Output;
  R = RunProcess(ZelmarToolPath(), {"scene", "info", File});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("animations: 2\n  Slide 1s\n  Idle 3s\n"), std::string::npos) << R.Output;
}

TEST(ScenePlayInstalled, MotionCaptureSkeletonMovesItsBones)
{
  const std::string File = "/usr/share/assimp/models/WRL/MotionCaptureROM.WRL";
  if (!std::filesystem::exists(File))
    GTEST_SKIP() << "assimp-testmodels is not installed";
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"scene", "play", File, "--animation", "Bip01-TIMER", "--seconds", "0.1"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output.rfind("animation: Bip01-TIMER, cycle 45.27s, once, 5 steps of 0.02s\n", 0), 0u)
      << R.Output.substr(0, 200);
  // The root bone moves at every step; the values are short (6 significant digits).
  const std::vector<std::string> Root = LinesWith(R.Output, " Bip01.translation ");
  ASSERT_EQ(Root.size(), 5u) << R.Output.substr(0, 2000);
  EXPECT_EQ(Root[0], "0.02 Bip01.translation 0.3236 34.08 -19.502");
  EXPECT_EQ(Root[4].rfind("0.1 Bip01.translation ", 0), 0u) << Root[4];
  EXPECT_GT(LinesWith(R.Output, ".rotation ").size(), 50u) << "many bones turn";
}
