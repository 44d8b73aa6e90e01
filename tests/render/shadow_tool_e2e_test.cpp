// "zelmar render" on a box over a plane under a spot light with shadows: the shadow shows
// beside the box with every lookup of --shadow-sampling, not with --no-shadow-maps; a
// lookup of another name ends in a clear error.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace shadow_tool_e2e_test {

bool HasDisplay()
{
  const char *D = std::getenv("DISPLAY");
  return D != nullptr && *D != '\0';
}

// Seen from straight above: the plane fills the picture, the box (1 x 1 seen from above)
// its middle, and the light above the box throws the box's shadow around it.
const char *const BoxOnPlane =
    "#X3D V4.0 utf8\nPROFILE Interchange\n"
    "NavigationInfo { headlight FALSE }\n"
    "Viewpoint { position 0 10 0 orientation 1 0 0 -1.570796 fieldOfView 0.785398 }\n"
    "SpotLight { location 0 4 0 direction 0 -1 0 cutOffAngle 1 beamWidth 1 shadows TRUE }\n"
    "Shape { appearance Appearance { material Material { } }\n"
    "  geometry IndexedFaceSet { coord Coordinate { point [ -5 0 5, 5 0 5, 5 0 -5, -5 0 -5 ] }\n"
    "    coordIndex [ 0 1 2 3 -1 ] } }\n"
    "Transform { translation 0 1.5 0 children Shape {\n"
    "  appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
    "  geometry Box { size 1 2 1 } } }\n";

/* The channel sum at X, Y from the top of the 64 x 64 picture Out. */
int SumAt(const std::string &Out, int X, int Y)
{
  const auto Image = LoadImage(Out);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  if (Rgb == nullptr || Rgb->Width() != 64 || Rgb->Height() != 64)
    return -1;
  const TVector3Byte C = Rgb->Pixels()[std::size_t(63 - Y) * 64 + std::size_t(X)];
  return C.X + C.Y + C.Z;
}

} // namespace shadow_tool_e2e_test

namespace shadow_tool_e2e_test {

TEST(ShadowTool, SamplingAndShadowMapsSwitch)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteFile(Dir.File("m.x3dv"), BoxOnPlane);
  const std::string Out = Dir.File("o.png");
  // The box's shadow on the plane reaches 0.5 * 4 / (4 - 2.5) = 1.33 from the middle; at
  // 10 above the plane a pixel spans about 0.13. Probe at 0.9 (in it) and at 3 (lit).
  const int Middle = 32, InShadow = 32 + 7, Lit = 32 + 23;
  struct TCase {
    const char *Name;
    std::vector<std::string> Options;
    bool Shadow;
  };
  const TCase Cases[] = {
      {"default", {}, true},
      {"simple", {"--shadow-sampling", "simple"}, true},
      {"pcf4", {"--shadow-sampling", "pcf4"}, true},
      {"pcf4-bilinear", {"--shadow-sampling", "pcf4-bilinear"}, true},
      {"pcf16", {"--shadow-sampling", "pcf16"}, true},
      {"variance", {"--shadow-sampling", "variance"}, true},
      {"no shadow maps", {"--no-shadow-maps"}, false},
  };
  for (const TCase &C : Cases) {
    std::vector<std::string> Args = {"render", Dir.File("m.x3dv"), Out, "64x64"};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    const TProcessResult R = RunProcess(ZelmarToolPath(), Args, "", {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(R.ExitStatus, 0) << C.Name << ": " << R.Error;
    const int Shadowed = SumAt(Out, InShadow, Middle);
    if (C.Shadow)
      EXPECT_LE(Shadowed, 3 * 20) << C.Name;
    else
      EXPECT_GE(Shadowed, 3 * 150) << C.Name;
    EXPECT_GE(SumAt(Out, Lit, Middle), 3 * 150) << C.Name;
  }
  const TProcessResult Bad =
      RunProcess(ZelmarToolPath(), {"render", Dir.File("m.x3dv"), Out, "64x64", "--shadow-sampling", "pcf9"});
  EXPECT_NE(Bad.ExitStatus, 0);
  EXPECT_NE(Bad.Error.find("--shadow-sampling needs simple, pcf4"), std::string::npos) << Bad.Error;
}

} // namespace shadow_tool_e2e_test
