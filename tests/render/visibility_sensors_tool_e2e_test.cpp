// "zelmar render FILE OUT.png --sensor-events": the drawing's events to the
// VisibilitySensors are printed; a sensor before the camera turns active at the asked
// time, one behind it sends nothing, and looking away (another viewpoint) the other way.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace visibility_sensors_tool_e2e_test {

bool HasDisplay()
{
  const char *D = std::getenv("DISPLAY");
  return D != nullptr && *D != '\0';
}

TEST(VisibilitySensorsTool, RenderPrintsTheSensorEvents)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteFile(Dir.File("m.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\n"
                                "Viewpoint { position 0 0 5 }\n"
                                "Viewpoint { position 0 0 5 orientation 0 1 0 3.14159 }\n"
                                "DEF Front VisibilitySensor { size 1 1 1 }\n"
                                "DEF Behind VisibilitySensor { center 0 0 5.5 size 0.5 0.5 0.5 }\n"
                                "Shape { geometry Box { size 0.5 0.5 0.5 } }\n");
  const std::string Out = Dir.File("o.png");
  // The leak check at exit can fail inside the checker with llvmpipe (see renderer_tool_e2e_test.cpp).
  const TProcessResult Before = RunProcess(
      ZelmarToolPath(), {"render", Dir.File("m.x3dv"), Out, "32x24", "--time", "1.5", "--sensor-events"}, "",
      {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(Before.ExitStatus, 0) << Before.Error;
  EXPECT_EQ(Before.Output, "1.5 Front.isActive TRUE\n1.5 Front.enterTime 1.5\n" + Out + ": 32x24 written\n");

  const TProcessResult Away = RunProcess(
      ZelmarToolPath(), {"render", Dir.File("m.x3dv"), Out, "32x24", "--viewpoint", "1", "--sensor-events"},
      "", {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(Away.ExitStatus, 0) << Away.Error;
  EXPECT_EQ(Away.Output, "0 Behind.isActive TRUE\n0 Behind.enterTime 0\n" + Out + ": 32x24 written\n");

  // Without the option nothing is printed but the picture.
  const TProcessResult Plain = RunProcess(ZelmarToolPath(), {"render", Dir.File("m.x3dv"), Out, "32x24"}, "",
                                          {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(Plain.ExitStatus, 0) << Plain.Error;
  EXPECT_EQ(Plain.Output, Out + ": 32x24 written\n");
}

} // namespace visibility_sensors_tool_e2e_test
