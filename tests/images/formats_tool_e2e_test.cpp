// zelmar image info and convert, run as a process.

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/test_env.h"

using namespace zelmar::test;

TEST(ImageTool, InfoAndConvert)
{
  TTempDir Dir;
  // 3 x 2 gray+alpha picture as PAM, converted by the tool through the kit and libpng.
  std::string Ppm = "P6\n3 2\n255\n";
  for (int I = 0; I < 6; I++)
    Ppm += std::string{char(I * 40), char(7), char(255 - I)};
  WriteFile(Dir.File("in.ppm"), Ppm);
  TProcessResult R =
      RunProcess(ZelmarToolPath(), {"image", "convert", Dir.File("in.ppm"), Dir.File("out.png")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  R = RunProcess(ZelmarToolPath(), {"image", "info", Dir.File("out.png")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output, "class: TRGBImage\nwidth: 3\nheight: 2\ndepth: 1\n");
  if (access("/usr/bin/convert-im6.q16", X_OK) == 0) {
    R = RunProcess("/usr/bin/convert-im6.q16", {Dir.File("out.png"), "ppm:-"});
    EXPECT_EQ(R.Output, Ppm);
  }
  // Float output needs a float class: the tool converts.
  R = RunProcess(ZelmarToolPath(), {"image", "convert", Dir.File("out.png"), Dir.File("out.hdr")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  R = RunProcess(ZelmarToolPath(), {"image", "info", Dir.File("out.hdr")});
  EXPECT_EQ(R.Output, "class: TRGBFloatImage\nwidth: 3\nheight: 2\ndepth: 1\n");

  R = RunProcess(ZelmarToolPath(), {"image", "info", Dir.File("missing.png")});
  EXPECT_NE(R.ExitStatus, 0);
  R = RunProcess(ZelmarToolPath(), {"image", "frobnicate"});
  EXPECT_NE(R.ExitStatus, 0);
  EXPECT_NE(R.Error.find("usage: zelmar image info | convert | resize"), std::string::npos);
}

TEST(ImageTool, Resize)
{
  TTempDir Dir;
  // A 4 x 2 image: left half black, right half white.
  std::string Ppm = "P6\n4 2\n255\n";
  for (int Y = 0; Y < 2; Y++)
    for (int X = 0; X < 4; X++)
      Ppm += std::string(3, X < 2 ? char(0) : char(255));
  WriteFile(Dir.File("in.ppm"), Ppm);
  TProcessResult R = RunProcess(
      ZelmarToolPath(), {"image", "resize", Dir.File("in.ppm"), "2x1", "nearest", Dir.File("out.ppm")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // Nearest keeps one black and one white pixel; the writer may choose text or binary PPM.
  R = RunProcess(ZelmarToolPath(), {"image", "info", Dir.File("out.ppm")});
  EXPECT_EQ(R.Output, "class: TRGBImage\nwidth: 2\nheight: 1\ndepth: 1\n");
  R = RunProcess(ZelmarToolPath(),
                 {"image", "resize", Dir.File("in.ppm"), "8x4", "lanczos", Dir.File("big.png")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  R = RunProcess(ZelmarToolPath(), {"image", "info", Dir.File("big.png")});
  EXPECT_EQ(R.Output, "class: TRGBImage\nwidth: 8\nheight: 4\ndepth: 1\n");

  struct {
    std::vector<std::string> Args;
    std::string Error;
  } Bad[] = {
      {{"image", "resize", Dir.File("in.ppm"), "8", "nearest", Dir.File("x.png")}, "invalid size \"8\""},
      {{"image", "resize", Dir.File("in.ppm"), "0x4", "nearest", Dir.File("x.png")}, "invalid size \"0x4\""},
      {{"image", "resize", Dir.File("in.ppm"), "8x4", "blurry", Dir.File("x.png")},
       "unknown filter \"blurry\""},
      {{"image", "resize", Dir.File("in.ppm"), "8x4"}, "usage: zelmar image resize IN WxH FILTER OUT"},
  };
  for (const auto &B : Bad) {
    R = RunProcess(ZelmarToolPath(), B.Args);
    EXPECT_NE(R.ExitStatus, 0);
    EXPECT_NE(R.Error.find(B.Error), std::string::npos) << R.Error;
  }
}
