// zelmar image draw, run as a process on the display: an image goes through the
// drawable image offscreen (framebuffer object, or the back buffer without one)
// and comes back as a file with the expected pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* 2 x 2: red, green (bottom row), blue, white (top row). */
std::string SaveQuadrants(const TTempDir &Dir)
{
  TRGBImage I(2, 2);
  I.Pixels()[0] = TVector3Byte(255, 0, 0);
  I.Pixels()[1] = TVector3Byte(0, 255, 0);
  I.Pixels()[2] = TVector3Byte(0, 0, 255);
  I.Pixels()[3] = TVector3Byte(255, 255, 255);
  const std::string File = Dir.File("in.ppm");
  SaveImage(I, File);
  return File;
}

TVector4Byte At(const TZelmarImage &I, Cardinal X, Cardinal Y)
{
  return Vector4Byte(I.GetColor(X, Y));
}

void ExpectDrawn(const std::vector<std::string> &Options, const std::vector<std::string> &Env)
{
  TTempDir Dir;
  const std::string In = SaveQuadrants(Dir), Out = Dir.File("out.png");
  std::vector<std::string> Args = {"image", "draw", In, Out, "--size=20x10"};
  Args.insert(Args.end(), Options.begin(), Options.end());
  const TProcessResult r = RunProcess(ZelmarToolPath(), Args, "", Env);
  ASSERT_EQ(r.ExitStatus, 0) << r.Output << r.Error;
  EXPECT_EQ(r.Output, Out + ": 20 x 10\n");
  const std::unique_ptr<TZelmarImage> Result = LoadImage(Out);
  ASSERT_EQ(Result->Width(), 20u);
  ASSERT_EQ(Result->Height(), 10u);
  // --flip=h: green, red at the bottom; white, blue at the top.
  EXPECT_EQ(At(*Result, 2, 2), TVector4Byte(0, 255, 0, 255));
  EXPECT_EQ(At(*Result, 17, 2), TVector4Byte(255, 0, 0, 255));
  EXPECT_EQ(At(*Result, 2, 7), TVector4Byte(255, 255, 255, 255));
  EXPECT_EQ(At(*Result, 17, 7), TVector4Byte(0, 0, 255, 255));
}

} // namespace

TEST(ImageDrawTool, DrawsThroughAFramebuffer)
{
  ZELMAR_REQUIRE_DISPLAY();
  ExpectDrawn({"--flip=h"}, {});
}

TEST(ImageDrawTool, DrawsWithFixedFunction)
{
  ZELMAR_REQUIRE_DISPLAY();
  ExpectDrawn({"--flip=h", "--capabilities=force-fixed-function"}, {});
}

TEST(ImageDrawTool, DrawsWithoutFramebufferObjects)
{
  ZELMAR_REQUIRE_DISPLAY();
  ExpectDrawn({"--flip=h"},
              {"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object"});
}

TEST(ImageDrawTool, RejectsBadOptions)
{
  const TProcessResult r =
      RunProcess(ZelmarToolPath(), {"image", "draw", "a.png", "b.png", "--size=0x5"}, "", {});
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_EQ(r.Error, "zelmar: image draw: --size needs WIDTHxHEIGHT from 1 to 8192, e.g. 64x32\n");
  const TProcessResult u = RunProcess(ZelmarToolPath(), {"image", "draw", "a.png"}, "", {});
  EXPECT_EQ(u.ExitStatus, 1);
  EXPECT_NE(u.Error.find("usage: zelmar image draw IN OUT"), std::string::npos);
}
