// "zelmar render --min-filter F --mag-filter F": the render options reach the renderer,
// so a texture whose TextureProperties leave the choice is sampled with them (a 2 x 2
// black and white checker stretched over the picture is sharp with nearest, graded with
// linear); an unknown filter name is a clear error.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace render_blend_tool_e2e_test {

bool HasDisplay()
{
  const char *D = std::getenv("DISPLAY");
  return D != nullptr && *D != '\0';
}

/* Pixels neither near black nor near white. */
Integer Graded(const std::string &FileName)
{
  const auto Image = LoadImage(FileName);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  if (Rgb == nullptr)
    return -1;
  Integer Count = 0;
  for (std::size_t i = 0; i < std::size_t(Rgb->Width() * Rgb->Height()); ++i)
    if (Rgb->Pixels()[i].X > 40 && Rgb->Pixels()[i].X < 215)
      ++Count;
  return Count;
}

TEST(RenderBlendTool, TextureFiltersFollowTheOptions)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  TRGBImage Checker(2, 2);
  Checker.Pixels()[0] = Checker.Pixels()[3] = TVector3Byte(0, 0, 0);
  Checker.Pixels()[1] = Checker.Pixels()[2] = TVector3Byte(255, 255, 255);
  SaveImage(Checker, Dir.File("checker.png"));
  WriteFile(Dir.File("m.x3dv"),
            "#X3D V3.2 utf8\nPROFILE Interchange\n"
            "OrthoViewpoint { position 0 0 5 fieldOfView [ -1 -1 1 1 ] }\n"
            "Shape { appearance Appearance { texture ImageTexture { url \"checker.png\" } } "
            "geometry Rectangle2D { size 2 2 } }\n");
  struct TCase {
    const char *Filter;
    bool Graded;
  };
  for (const TCase &C : {TCase{"nearest", false}, TCase{"linear", true}}) {
    const std::string Out = Dir.File(std::string(C.Filter) + ".png");
    const TProcessResult R = RunProcess(
        ZelmarToolPath(),
        {"render", Dir.File("m.x3dv"), Out, "32x32", "--min-filter", C.Filter, "--mag-filter", C.Filter}, "",
        {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(R.ExitStatus, 0) << C.Filter << ": " << R.Error;
    if (C.Graded)
      EXPECT_GT(Graded(Out), 100) << C.Filter;
    else
      EXPECT_EQ(Graded(Out), 0) << C.Filter;
  }
  const TProcessResult Bad = RunProcess(
      ZelmarToolPath(), {"render", Dir.File("m.x3dv"), Dir.File("o.png"), "--mag-filter", "blurry"});
  EXPECT_NE(Bad.ExitStatus, 0);
  EXPECT_NE(Bad.Error.find("--mag-filter needs nearest"), std::string::npos) << Bad.Error;
}

} // namespace render_blend_tool_e2e_test
