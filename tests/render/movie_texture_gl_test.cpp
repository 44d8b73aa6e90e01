// A MovieTexture drawn by the renderer on Mesa shows the frame at speed x elapsed time:
// a clip made by ffmpeg (its testsrc pattern, 25 frames a second, 2 s) gives different
// pictures at 0.2 s and 1.3 s, the same one again a loop later when the node loops, its
// last frame held when it does not, speed 2 reaches the 0.2 s frame at 0.1 s and speed -1
// plays from the end.
// With ZELMAR_TEST_SCREENSHOT_DIR set, the pictures are saved there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/file_utils.h"
#include "engine/base/process_runner.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace movie_texture_gl_test {

constexpr Integer Width = 64, Height = 64;

/* The number of pixels that differ by more than a little in some channel. */
int DifferentPixels(const TRGBImage &A, const TRGBImage &B)
{
  int Count = 0;
  for (std::size_t I = 0; I < std::size_t(Width * Height); ++I) {
    const TVector3Byte P = A.Pixels()[I], Q = B.Pixels()[I];
    if (std::abs(P.X - Q.X) > 8 || std::abs(P.Y - Q.Y) > 8 || std::abs(P.Z - Q.Z) > 8)
      ++Count;
  }
  return Count;
}

class MovieTexture : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    const std::string Ffmpeg = FindProgram("ffmpeg");
    if (Ffmpeg.empty())
      return;
    FDir = new TTempDir;
    RunCommandWaitOrFail("", Ffmpeg,
                         {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=64x64:rate=25",
                          "-t", "2", "-pix_fmt", "yuv420p", "-y", FDir->File("clip.mp4")});
  }
  static void TearDownTestSuite()
  {
    delete FDir;
    FDir = nullptr;
  }
  void SetUp() override
  {
    if (!HaveDisplay())
      GTEST_SKIP() << "no X display (DISPLAY is not set)";
    if (FDir == nullptr)
      FAIL() << "ffmpeg is not installed (scripts/install-deps.sh installs it)";
  }

  /* The picture of a square filling the view, textured by the clip with the node's
     fields Fields, once the scene's time reached each of Times (in order). */
  std::vector<std::unique_ptr<TRGBImage>> Pictures(const std::string &Name, const std::string &Fields,
                                                   const std::vector<double> &Times)
  {
    WriteFile(FDir->File(Name + ".x3dv"),
              "#X3D V4.0 utf8\nPROFILE Interchange\nViewpoint { position 0 0 2 }\n"
              "Shape { appearance Appearance { texture MovieTexture { url \"clip.mp4\" " +
                  Fields + " } } geometry Rectangle2D { size 1.7 1.7 } }\n");
    TGLContextRequirements Requirements(nullptr);
    THiddenGLWindow Window(Requirements, Width, Height);
    TRendererCache Cache;
    std::vector<std::unique_ptr<TRGBImage>> Result;
    {
      TZelmarScene Scene(nullptr);
      Scene.SetProcessEvents(true);
      Scene.LoadUrl(FDir->File(Name + ".x3dv"));
      Scene.RestartTime(0);
      for (const double Time : Times) {
        Scene.MoveTimeForwardTo(Time);
        Result.push_back(RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0, 0, 0)));
        if (const char *Dir = std::getenv("ZELMAR_TEST_SCREENSHOT_DIR"); Dir != nullptr && *Dir != '\0')
          SaveImage(*Result.back(),
                    std::string(Dir) + "/movie_" + Name + "_" + std::to_string(Time) + ".png");
      }
    }
    return Result;
  }

  static TTempDir *FDir;
};

TTempDir *MovieTexture::FDir = nullptr;

TEST_F(MovieTexture, ShowsTheFrameOfTheElapsedTime)
{
  const auto Once = Pictures("once", "", {0.2, 1.3, 2.2});
  // The clip covers the view (no background pixel left).
  int Black = 0;
  for (std::size_t I = 0; I < std::size_t(Width * Height); ++I)
    Black += Once[0]->Pixels()[I] == TVector3Byte(0, 0, 0);
  EXPECT_LT(Black, Width * Height / 4);
  EXPECT_GT(DifferentPixels(*Once[0], *Once[1]), 20) << "0.2 s and 1.3 s show the same frame";
  EXPECT_GT(DifferentPixels(*Once[0], *Once[2]), 20);

  // Looping, 2.2 s is 0.2 s into the second loop.
  const auto Loop = Pictures("loop", "loop TRUE", {0.2, 2.2});
  EXPECT_LE(DifferentPixels(*Loop[0], *Loop[1]), 2);
  EXPECT_LE(DifferentPixels(*Once[0], *Loop[0]), 2);

  // Not looping, the movie stops at its end showing its last frame.
  const auto Held = Pictures("held", "", {1.99, 3.5});
  EXPECT_LE(DifferentPixels(*Held[0], *Held[1]), 2);
  EXPECT_LE(DifferentPixels(*Held[1], *Once[2]), 2);

  // Twice as fast: at 0.1 s the frame of 0.2 s.
  const auto Fast = Pictures("fast", "speed 2", {0.1});
  EXPECT_LE(DifferentPixels(*Fast[0], *Once[0]), 2);

  // Backwards from the end: 0.5 s after the start, the frame of 1.5 s.
  const auto Back = Pictures("back", "speed -1", {0.5});
  const auto Forward = Pictures("forward", "", {1.5});
  EXPECT_LE(DifferentPixels(*Back[0], *Forward[0]), 2);
  EXPECT_GT(DifferentPixels(*Back[0], *Once[0]), 20);
}

} // namespace movie_texture_gl_test
