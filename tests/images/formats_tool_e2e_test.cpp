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
  EXPECT_NE(R.Error.find("usage: zelmar image info | convert"), std::string::npos);
}
