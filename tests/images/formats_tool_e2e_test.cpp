// zelmar image info and convert, run as a process.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

TEST(ImageTool, ConvertsSixteenBitImagesToBytes)
{
  // 16-bit files load as float images; formats that store bytes get them rounded and
  // clamped, alpha kept. Sources made by ImageMagick, results compared with its 8-bit reading.
  const std::string Convert = "/usr/bin/convert-im6.q16";
  if (access(Convert.c_str(), X_OK) != 0)
    FAIL() << "ImageMagick convert is not installed (scripts/install-deps.sh installs it)";
  TTempDir Dir;
  const int W = 13, H = 7;
  std::string Pam = "P7\nWIDTH 13\nHEIGHT 7\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  std::string Pgm = "P5\n13 7\n65535\n";
  for (int Y = 0; Y < H; Y++)
    for (int X = 0; X < W; X++) {
      const unsigned Samples[4] = {unsigned(X * 5000 + 123), unsigned(Y * 9000 + 77),
                                   unsigned((X * Y * 997) % 65536), unsigned(65535 - X * 4000)};
      for (unsigned V : Samples)
        Pam += std::string{char(V >> 8), char(V & 0xFF)};
      Pgm += std::string{char(Samples[0] >> 8), char(Samples[0] & 0xFF)};
    }
  WriteFile(Dir.File("in.pam"), Pam);
  WriteFile(Dir.File("in16.pgm"), Pgm);
  auto Run = [](const std::string &Program, const std::vector<std::string> &Args) {
    TProcessResult R = RunProcess(Program, Args);
    EXPECT_EQ(R.ExitStatus, 0) << Program << " " << Args[0] << ": " << R.Error;
    return R.Output;
  };
  Run(Convert, {Dir.File("in.pam"), "PNG64:" + Dir.File("in16a.png")});
  Run(Convert, {Dir.File("in.pam"), "-depth", "16", Dir.File("in16.psd")});
  ASSERT_NE(Run(Convert, {Dir.File("in16a.png"), "-format", "%z", "info:"}), "8");

  // Each file with the source it was made from (ImageMagick's reading of its own 16-bit PSD
  // composite differs from that source: the source is compared).
  const std::pair<const char *, const char *> Files[] = {
      {"in16a.png", "in.pam"}, {"in16.pgm", "in16.pgm"}, {"in16.psd", "in.pam"}};
  for (const auto &[In, Source] : Files)
    for (const char *Out : {"out.png", "out.tga"}) {
      SCOPED_TRACE(std::string(In) + " -> " + Out);
      const TProcessResult R =
          RunProcess(ZelmarToolPath(), {"image", "convert", Dir.File(In), Dir.File(Out)});
      ASSERT_EQ(R.ExitStatus, 0) << R.Error;
      const std::string Expected = Run(Convert, {Dir.File(Source), "-depth", "8", "rgba:-"});
      const std::string Actual = Run(Convert, {Dir.File(Out), "-auto-orient", "-depth", "8", "rgba:-"});
      ASSERT_EQ(Actual.size(), std::size_t(W * H * 4));
      ASSERT_EQ(Expected.size(), Actual.size());
      int Max = 0;
      for (std::size_t I = 0; I < Actual.size(); I++)
        Max = std::max(Max, std::abs(int(static_cast<unsigned char>(Expected[I])) -
                                     int(static_cast<unsigned char>(Actual[I]))));
      EXPECT_LE(Max, 1);
    }

  // Resizing saves what it loads: the same conversion to bytes.
  for (const char *In : {"in16a.png", "in16.pgm"}) {
    SCOPED_TRACE(In);
    const TProcessResult R = RunProcess(
        ZelmarToolPath(), {"image", "resize", Dir.File(In), "26x14", "nearest", Dir.File("big.png")});
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    EXPECT_EQ(Run(Convert, {Dir.File("big.png"), "-format", "%wx%h", "info:"}), "26x14");
  }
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
    SCOPED_TRACE(B.Error);
    R = RunProcess(ZelmarToolPath(), B.Args);
    EXPECT_NE(R.ExitStatus, 0);
    EXPECT_NE(R.Error.find(B.Error), std::string::npos) << R.Error;
  }
}
