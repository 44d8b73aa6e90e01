// "zelmar render" of a scene with a generated cube map: the written picture shows the
// red box beside the sphere reflected on the sphere's side that faces it; of a planar
// mirror: the box in front of it seen in it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

TEST(GeneratedTexturesTool, RenderShowsTheReflection)
{
  const char *Display = std::getenv("DISPLAY");
  if (Display == nullptr || *Display == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  const std::string Scene = Dir.File("mirror_ball.x3dv");
  {
    std::FILE *F = std::fopen(Scene.c_str(), "wb");
    ASSERT_NE(F, nullptr);
    std::fputs(
        "#X3D V3.2 utf8\nPROFILE Interchange\n"
        "Viewpoint { position 0 0 4 }\n"
        "Shape { appearance Appearance { texture GeneratedCubeMapTexture { update \"ALWAYS\" size 64 } } "
        "geometry Sphere { } }\n"
        "Transform { translation 3 0 0 children Shape { appearance Appearance { material Material { "
        "diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { size 1 4 4 } } }\n",
        F);
    std::fclose(F);
  }
  const std::string Out = Dir.File("out.png");
  // The leak check at exit stops every llvmpipe thread and can fail inside the checker
  // itself; the leak check runs in the unit tests.
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"render", Scene, Out, "128x128"}, "", {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  const auto Image = LoadImage(Out);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  ASSERT_NE(Rgb, nullptr);
  ASSERT_EQ(Rgb->Width(), 128u);
  // Row 64 from the top; the image keeps its bottom row first.
  const auto At = [&](int X, int Y) { return Rgb->Pixels()[std::size_t(127 - Y) * 128 + std::size_t(X)]; };
  EXPECT_GT(At(97, 64).X, 200);
  EXPECT_LT(At(97, 64).Y, 60);
  EXPECT_LT(At(31, 64).X, 100) << "the side away from the box reflects the background";
}

// "zelmar render" of a planar mirror: the red box in front of the mirror (outside the
// camera's own view) is seen in it, on its own side.
TEST(GeneratedTexturesTool, RenderShowsTheMirrorImage)
{
  const char *Display = std::getenv("DISPLAY");
  if (Display == nullptr || *Display == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  const std::string Scene = Dir.File("mirror.x3dv");
  {
    std::FILE *F = std::fopen(Scene.c_str(), "wb");
    ASSERT_NE(F, nullptr);
    std::fputs(
        "#X3D V3.2 utf8\nPROFILE Interchange\n"
        "Viewpoint { position 0 0 5 }\n"
        "Transform { translation 1.5 0 3 children Shape { appearance Appearance { material Material { "
        "diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { size 0.5 0.5 0.5 } } }\n"
        "Shape { appearance Appearance { texture RenderedTexture { update \"ALWAYS\" "
        "dimensions [ 128 128 ] viewpoint ViewpointMirror { } } } "
        "geometry IndexedFaceSet { coord Coordinate { point [ -2 -2 0, 2 -2 0, 2 2 0, -2 2 0 ] } "
        "texCoord TextureCoordinateGenerator { mode \"MIRROR-PLANE\" } coordIndex [ 0 1 2 3 -1 ] } }\n",
        F);
    std::fclose(F);
  }
  const std::string Out = Dir.File("out.png");
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"render", Scene, Out, "128x128"}, "", {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  const auto Image = LoadImage(Out);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  ASSERT_NE(Rgb, nullptr);
  ASSERT_EQ(Rgb->Width(), 128u);
  const auto At = [&](int X, int Y) { return Rgb->Pixels()[std::size_t(127 - Y) * 128 + std::size_t(X)]; };
  EXPECT_GT(At(93, 64).X, 200);
  EXPECT_LT(At(93, 64).Y, 60);
  EXPECT_LT(At(35, 64).X, 100) << "the other side of the mirror";
}
