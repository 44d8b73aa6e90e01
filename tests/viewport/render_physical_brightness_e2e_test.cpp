// glTF models (physically based materials) come out as bright as glTF 2.0 means, seen
// from outside against a second opinion: the mean brightness of the model's pixels in
// "zelmar render" and "zelmar view" is within 15 % of what f3d draws of the same file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* The mean of (R + G + B) / 3 over the pixels that differ from the corner's (the
   background); -1 when the picture cannot be read or shows nothing. */
double ModelBrightness(const std::string &File)
{
  const auto Image = LoadImage(File);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  if (Rgb == nullptr)
    return -1;
  const std::size_t N = std::size_t(Rgb->Width()) * Rgb->Height();
  const TVector3Byte Background = Rgb->Pixels()[0];
  double Sum = 0, Count = 0;
  for (std::size_t I = 0; I < N; ++I) {
    const TVector3Byte P = Rgb->Pixels()[I];
    if (std::abs(P.X - Background.X) + std::abs(P.Y - Background.Y) + std::abs(P.Z - Background.Z) <= 6)
      continue;
    Sum += (P.X + P.Y + P.Z) / 3.0;
    ++Count;
  }
  return Count > 0 ? Sum / Count : -1;
}

bool HaveF3d()
{
  for (const char *Dir : {"/usr/bin/f3d", "/usr/local/bin/f3d"})
    if (std::filesystem::exists(Dir))
      return true;
  return false;
}

} // namespace

TEST(PhysicalBrightness, GltfModelsAsBrightAsF3dDrawsThem)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    GTEST_SKIP() << "no display";
  if (!HaveF3d())
    GTEST_SKIP() << "f3d is not installed (scripts/install-deps.sh installs it)";
  const std::string Dir = "/usr/share/assimp/models/glTF2/";
  if (!std::filesystem::exists(Dir))
    GTEST_SKIP() << "package assimp-testmodels is not installed";
  TTempDir Temp;
  for (const char *Model :
       {"BoxTextured-glTF-Binary/BoxTextured.glb", "2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
        "glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf",
        "BoxTexcoords-glTF/boxTexcoords.gltf"}) {
    SCOPED_TRACE(Model);
    const std::string File = Dir + Model;
    if (!std::filesystem::exists(File))
      continue;
    const std::string Ours = Temp.File("ours.png"), Viewed = Temp.File("viewed.png"),
                      Theirs = Temp.File("f3d.png");
    TProcessResult R = RunProcess(ZelmarToolPath(), {"render", File, Ours});
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    R = RunProcess(ZelmarToolPath(), {"view", File, "--screenshot", Viewed});
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    R = RunProcess("f3d", {"--output=" + Theirs, "--resolution=800,600", File});
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    const double Rendered = ModelBrightness(Ours), View = ModelBrightness(Viewed),
                 F3d = ModelBrightness(Theirs);
    std::printf("%s: mean brightness render %.1f, view %.1f, f3d %.1f\n", Model, Rendered, View, F3d);
    ASSERT_GT(F3d, 0);
    EXPECT_NEAR(Rendered, F3d, 0.15 * F3d);
    EXPECT_NEAR(View, F3d, 0.15 * F3d);
  }
}
