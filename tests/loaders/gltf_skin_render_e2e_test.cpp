// "zelmar render FILE OUT.png --time T" on a real skinned glTF (the "simple skin" sample of
// Debian's assimp-testmodels): at 0 s its strip stands upright in the middle of the
// picture; at 1 s its upper joint has turned 90 degrees and the bent half reaches into
// the left quarter, where the first picture shows only the background.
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

/* Pixels of the left quarter of the picture that differ from its top-left corner. */
int LeftQuarterCovered(const TRGBImage &Image)
{
  const TVector3Byte Background = Image.Pixels()[0];
  int Covered = 0;
  for (unsigned Y = 0; Y < Image.Height(); ++Y)
    for (unsigned X = 0; X < Image.Width() / 4; ++X)
      Covered += Image.Pixels()[Y * Image.Width() + X] == Background ? 0 : 1;
  return Covered;
}

} // namespace

TEST(GltfSkinRender, PicturesAtTwoTimesShowTheBentJoint)
{
  const std::string File = "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf";
  if (!std::filesystem::exists(File))
    GTEST_SKIP() << "assimp-testmodels not installed (" << File << ")";
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  int Covered[2] = {-1, -1};
  for (int T = 0; T < 2; ++T) {
    const std::string Out = Dir.File("t" + std::to_string(T) + ".png");
    // The leak check at exit can fail inside the checker itself on the GL driver's threads;
    // the unit tests run it.
    const TProcessResult R =
        RunProcess(ZelmarToolPath(), {"render", File, Out, "100x100", "--time", std::to_string(T)}, "",
                   {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    // render shows the model's warnings: the file names no default scene, nothing else.
    std::string OtherWarnings;
    for (const std::string &Line : SplitLines(R.Error))
      if (Line.find("does not specify a default scene") == std::string::npos)
        OtherWarnings += Line + "\n";
    EXPECT_EQ(OtherWarnings.find("arning"), std::string::npos) << R.Error;
    const auto Image = LoadImage(Out);
    const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
    ASSERT_NE(Rgb, nullptr);
    ASSERT_EQ(Rgb->Width(), 100u);
    Covered[T] = LeftQuarterCovered(*Rgb);
  }
  EXPECT_EQ(Covered[0], 0) << "the upright strip stays in the middle";
  EXPECT_GT(Covered[1], 100) << "the bent half reaches the left quarter";
}
