// "zelmar render FILE OUT.png --time T" of a MovieTexture (a clip made by ffmpeg's
// testsrc): the pictures at 0.2 s and 1.3 s differ, a loop later (2.2 s) the 0.2 s one
// comes back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/file_utils.h"
#include "engine/base/process_runner.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace movie_texture_tool_e2e_test {

TEST(MovieTextureTool, RenderAtTwoTimesShowsTwoFrames)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    GTEST_SKIP() << "no display";
  const std::string Ffmpeg = FindProgram("ffmpeg");
  if (Ffmpeg.empty())
    FAIL() << "ffmpeg is not installed (scripts/install-deps.sh installs it)";
  TTempDir Dir;
  RunCommandWaitOrFail("", Ffmpeg,
                       {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=64x64:rate=25",
                        "-t", "2", "-pix_fmt", "yuv420p", "-y", Dir.File("clip.mp4")});
  WriteFile(Dir.File("m.x3dv"), "#X3D V4.0 utf8\nPROFILE Interchange\nViewpoint { position 0 0 2 }\n"
                                "Shape { appearance Appearance { texture MovieTexture { url \"clip.mp4\" "
                                "loop TRUE } } geometry Rectangle2D { size 1.7 1.7 } }\n");
  const auto Picture = [&](const std::string &Time) -> std::unique_ptr<TEncodedImage> {
    const std::string Out = Dir.File("at" + Time + ".png");
    // The leak check at exit can fail inside the checker with llvmpipe (see renderer_tool_e2e_test.cpp).
    const TProcessResult R =
        RunProcess(ZelmarToolPath(), {"render", Dir.File("m.x3dv"), Out, "64x64", "--time", Time}, "",
                   {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(R.ExitStatus, 0) << R.Error;
    return LoadImage(Out);
  };
  const auto Differ = [](const TEncodedImage &A, const TEncodedImage &B) {
    const auto *P = dynamic_cast<const TRGBImage *>(&A), *Q = dynamic_cast<const TRGBImage *>(&B);
    int Count = 0;
    for (std::size_t I = 0; P != nullptr && Q != nullptr && I < std::size_t(64 * 64); ++I) {
      const TVector3Byte X = P->Pixels()[I], Y = Q->Pixels()[I];
      Count += std::abs(X.X - Y.X) > 8 || std::abs(X.Y - Y.Y) > 8 || std::abs(X.Z - Y.Z) > 8;
    }
    return Count;
  };
  const auto Early = Picture("0.2"), Late = Picture("1.3"), Again = Picture("2.2");
  ASSERT_TRUE(Early && Late && Again);
  EXPECT_GT(Differ(*Early, *Late), 20);
  EXPECT_LE(Differ(*Early, *Again), 2);
}

} // namespace movie_texture_tool_e2e_test
