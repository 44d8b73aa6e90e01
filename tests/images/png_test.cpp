// PNG through libpng: classes chosen from the file and the allowed classes,
// pixels compared with files made by netpbm and ImageMagick.

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/images/image_budget.h"
#include "engine/images/png_image.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

const char *ConvertPath = "/usr/bin/convert-im6.q16";

// Fixture for tests that need libpng and the two command-line tools. A missing one fails the test
// in SetUp instead of skipping it, and the body then does not run.
class PngTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!PngLibraryAvailable())
      FAIL() << "libpng missing (scripts/install-deps.sh installs it)";
    if (access(ConvertPath, X_OK) != 0 || access("/usr/bin/pnmtopng", X_OK) != 0)
      FAIL() << "ImageMagick or netpbm missing (scripts/install-deps.sh installs it)";
  }
  /* A PNG made by a tool from a netpbm source. */
  std::string Make(const std::string &Netpbm, const std::vector<std::string> &ConvertArgs,
                   bool Pnmtopng = false)
  {
    // The names are fixed, so each call overwrites the files of the one before; the PNG is
    // returned as bytes and does not depend on them.
    std::string In = Dir.File("in.pam"), Out = Dir.File("out.png");
    WriteFile(In, Netpbm);
    // The tools differ in calling order: pnmtopng takes its options before the input and writes to
    // standard output, while convert takes them after the input and writes a file.
    if (Pnmtopng) {
      std::vector<std::string> Args = ConvertArgs;
      Args.push_back(In);
      TProcessResult R = RunProcess("/usr/bin/pnmtopng", Args);
      EXPECT_EQ(R.ExitStatus, 0) << R.Error;
      return R.Output;
    }
    std::vector<std::string> Args = {In};
    Args.insert(Args.end(), ConvertArgs.begin(), ConvertArgs.end());
    // A format prefix must be joined to the path, as in "PNG32:" followed by the name of out.png;
    // as a separate argument it would not name the output.
    if (!ConvertArgs.empty() && ConvertArgs.back().back() == ':')
      Args.back() += Out; // "PNG32:" names the output's kind
    else
      Args.push_back(Out);
    TProcessResult R = RunProcess(ConvertPath, Args);
    EXPECT_EQ(R.ExitStatus, 0) << R.Error;
    return ReadFile(Out);
  }
  std::unique_ptr<TZelmarImage> Load(const std::string &Png, std::vector<TImageClass> Allowed = {})
  {
    TReadOnlyMemoryStream S(Png.data(), Int64(Png.size()));
    return LoadPNGWithLibPng(S, Allowed);
  }
  TTempDir Dir;
};

/* 4 x 3 RGBA picture: top row first in the file. */
std::string Rgba4x3()
{
  // Each channel follows its own formula, so swapped channels, rows or columns show up. Pixel (3,
  // 2) is 31, 102, 9 with alpha 255 - 80 = 175; column 1 is fully transparent.
  std::string S = "P7\nWIDTH 4\nHEIGHT 3\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  for (int Y = 0; Y < 3; Y++)
    for (int X = 0; X < 4; X++) {
      S.push_back(char(10 * X + 1));
      S.push_back(char(50 * Y + 2));
      S.push_back(char(X * Y + 3));
      S.push_back(char(X == 1 ? 0 : 255 - 40 * Y));
    }
  return S;
}

} // namespace

TEST_F(PngTest, RgbaFileGivesRgbaImageBottomRowFirst)
{
  std::unique_ptr<TZelmarImage> I = Load(Make(Rgba4x3(), {"PNG32:"}));
  // An ASSERT, because the static_cast below is undefined if the class differs.
  ASSERT_EQ(I->ClassType(), TRGBAlphaImage::StaticClass());
  auto &A = static_cast<TRGBAlphaImage &>(*I);
  // The file's last row (Y = 2) is image row 0.
  EXPECT_EQ(*A.PixelPtr(3, 0), (TVector4Byte{31, 102, 9, 175}));
  EXPECT_EQ(*A.PixelPtr(2, 2), (TVector4Byte{21, 2, 3, 255}));
  EXPECT_EQ(A.PixelPtr(1, 1)->W, 0);
}

TEST_F(PngTest, AllowedClassesChooseTheTransformations)
{
  std::string Png = Make(Rgba4x3(), {"-define", "png:exclude-chunk=bKGD", "PNG32:"});
  // Alpha dropped without a bKGD chunk.
  auto Rgb = Load(Png, {TRGBImage::StaticClass()});
  ASSERT_EQ(Rgb->ClassType(), TRGBImage::StaticClass());
  // The colour is unchanged although alpha was 175: without a background colour, dropping alpha
  // does not blend.
  EXPECT_EQ(*static_cast<TRGBImage &>(*Rgb).PixelPtr(3, 0), (TVector3Byte{31, 102, 9}));
  // Gray with libpng's default weights, alpha kept.
  auto Ga = Load(Png, {TGrayscaleAlphaImage::StaticClass()});
  ASSERT_EQ(Ga->ClassType(), TGrayscaleAlphaImage::StaticClass());
  EXPECT_EQ(static_cast<TGrayscaleAlphaImage &>(*Ga).PixelPtr(3, 0)->Y, 175);
  // Nothing allowed fits: the first candidate anyway.
  auto F = Load(Png, {TRGBFloatImage::StaticClass()});
  // The allowed classes are a preference and not a guarantee, so a caller must check the class it
  // gets back.
  EXPECT_EQ(F->ClassType(), TRGBAlphaImage::StaticClass());
}

TEST_F(PngTest, BackgroundChunkIsCompositedWhenAlphaIsDropped)
{
  std::string Png = Make(Rgba4x3(), {"-background", "#0000FF", "-define", "png:bKGD=1", "PNG32:"});
  auto Rgb = Load(Png, {TRGBImage::StaticClass()});
  // Pixel (1, *) is fully transparent: the background colour.
  EXPECT_EQ(*static_cast<TRGBImage &>(*Rgb).PixelPtr(1, 2), (TVector3Byte{0, 0, 255}));
}

TEST_F(PngTest, PaletteGrayAndSixteenBitFiles)
{
  // Palette with tRNS -> RGBA; palette without -> RGB.
  std::string P6 = "P6\n3 2\n255\n";
  for (int I = 0; I < 6; I++)
    P6 += std::string{char(I * 40), char(255 - I * 40), char(7)};
  auto Pal = Load(Make(P6, {"-type", "Palette", "PNG8:"}));
  EXPECT_EQ(Pal->ClassType(), TRGBImage::StaticClass());
  // Row 1 is the file's first row, where pixel 1 was written as 40, 255 - 40 = 215 and 7.
  EXPECT_EQ(*static_cast<TRGBImage &>(*Pal).PixelPtr(1, 1), (TVector3Byte{40, 215, 7}));
  auto PalAlpha = Load(Make(Rgba4x3(), {"-type", "PaletteAlpha", "PNG8:"}));
  EXPECT_EQ(PalAlpha->ClassType(), TRGBAlphaImage::StaticClass());

  // Gray with tRNS: alpha 0 exactly where gray equals the tRNS value.
  std::string P5 = "P5\n3 1\n255\n";
  P5 += std::string{char(10), char(99), char(200)};
  // The colour is given in hexadecimal: 63 is 99, the middle pixel's gray.
  std::string Tr = Make(P5, {"-force", "-transparent", "=rgb:63/63/63"}, true);
  auto G = Load(Tr);
  ASSERT_EQ(G->ClassType(), TGrayscaleAlphaImage::StaticClass());
  auto &GA = static_cast<TGrayscaleAlphaImage &>(*G);
  EXPECT_EQ(*GA.PixelPtr(0, 0), (TVector2Byte{10, 255}));
  EXPECT_EQ(*GA.PixelPtr(1, 0), (TVector2Byte{99, 0}));

  // 1-bit gray expands to 0 and 255.
  auto Bits = Load(Make("P4\n9 1\n\x55\x80", {}, true));
  // In a P4 bitmap a set bit is black. 0x55 starts with bits 0 and 1, so the first pixel is 255
  // and the second 0. Nine pixels need a second byte.
  ASSERT_EQ(Bits->ClassType(), TGrayscaleImage::StaticClass());
  EXPECT_EQ(*static_cast<TGrayscaleImage &>(*Bits).PixelPtr(0, 0), 255);
  EXPECT_EQ(*static_cast<TGrayscaleImage &>(*Bits).PixelPtr(1, 0), 0);

  // 16-bit RGB -> float: 65535 is 1.0, 0x8000 is 32768 / 65535.
  auto W = Load(Make(std::string("P6\n1 1\n65535\n\xff\xff\x80\x00\x00\x00", 19), {}, true));
  ASSERT_EQ(W->ClassType(), TRGBFloatImage::StaticClass());
  // Samples are stored high byte first, so 80 00 is 32768. The length 19 in the source string is
  // 13 header bytes and 6 sample bytes, needed because zero bytes would end a plain literal.
  TVector3 C = *static_cast<TRGBFloatImage &>(*W).PixelPtr(0, 0);
  EXPECT_FLOAT_EQ(C.X, 1.0f);
  EXPECT_FLOAT_EQ(C.Y, float(32768.0 / 65535.0));
  EXPECT_FLOAT_EQ(C.Z, 0.0f);
}

TEST_F(PngTest, InterlacedFileReadsLikeItsPlainTwin)
{
  std::string Plain = Make(Rgba4x3(), {"PNG32:"});
  std::string Adam7 = Make(Rgba4x3(), {"-interlace", "PNG", "PNG32:"});
  // If the option had no effect, the files would be equal and the comparison below would prove
  // nothing.
  EXPECT_NE(Plain, Adam7);
  EXPECT_TRUE(Load(Plain)->IsEqual(*Load(Adam7)));
}

TEST_F(PngTest, SavedFilesReadBackAndDecodeInImageMagick)
{
  auto Source = Load(Make(Rgba4x3(), {"PNG32:"}));
  TMemoryStream S;
  SavePNG(*Source, S);
  std::string Png = S.DataString();
  EXPECT_TRUE(Load(Png)->IsEqual(*Source));
  std::string File = Dir.File("ours.png");
  WriteFile(File, Png);
  TProcessResult R = RunProcess(ConvertPath, {File, "-depth", "8", "rgba:-"});
  // 4 x 3 pixels of 4 bytes. An ASSERT guards the indexing that follows.
  ASSERT_EQ(R.Output.size(), 48u);
  // The first byte is the red of the top left pixel, 10 x 0 + 1, so saving must turn the
  // bottom-first rows round again.
  EXPECT_EQ(Byte(R.Output[0]), 1);
  EXPECT_EQ(Byte(R.Output[3]), 255);

  TGrayscaleAlphaImage Ga(2, 2);
  Ga.Clear(TVector2Byte{5, 6});
  TMemoryStream S2;
  SavePNG(Ga, S2);
  // After the 8-byte signature come 4 bytes of chunk length, 4 of type, 4 of width and 4 of
  // height, which puts the bit depth at offset 24.
  EXPECT_EQ(S2.Memory()[24], 8); // bit depth
  EXPECT_EQ(S2.Memory()[25], 4); // colour type gray with alpha
}

TEST_F(PngTest, Failures)
{
  TReadOnlyMemoryStream NotPng("GIF89a and more bytes", 21);
  try {
    LoadPNGWithLibPng(NotPng, {});
    FAIL();
  } catch (const EInvalidPNG &E) {
    EXPECT_EQ(std::string(E.what()).rfind("PNG error ", 0), 0u);
  }
  // Truncated data: the stream's own read error, raised after libpng returned.
  std::string Png = Make(Rgba4x3(), {"PNG32:"});
  // Half the file still has a valid start, so the failure arises while data is being read.
  std::string Cut = Png.substr(0, Png.size() / 2);
  EXPECT_THROW(Load(Cut), EReadError);
  // A flipped CRC byte.
  std::string Bad = Png;
  // The first chunk's 13 data bytes end at offset 28 and its checksum takes 29 to 32, so this
  // flips one checksum bit and leaves the header fields intact.
  Bad[30] = char(Bad[30] ^ 0x40);
  EXPECT_THROW(Load(Bad), EInvalidPNG);

  TRGBFloatImage F(1, 1);
  TMemoryStream S;
  try {
    SavePNG(F, S);
    FAIL();
  } catch (const EImageSaveError &E) {
    EXPECT_STREQ(E.what(), "Saving to PNG image class TRGBFloatImage not possible");
  }
  TRGBImage Empty;
  // An unsupported class raises EImageSaveError, but an empty image of a supported class raises
  // EInvalidPNG.
  EXPECT_THROW(SavePNG(Empty, S), EInvalidPNG);
}

TEST_F(PngTest, DimensionsPastThePixelBudgetAreRefusedBeforeAllocation)
{
  std::string Png = Make(Rgba4x3(), {"PNG32:"});
  const QWord Old = Limits().MaxImagePixels;
  // The picture has 12 pixels, over the limit of 8, but its width of 4 is within it, so the header
  // is accepted and the pixel budget refuses. With a limit of 3 the width alone is too large and
  // libpng refuses first.
  Limits().MaxImagePixels = 8;
  EXPECT_THROW(Load(Png), EImageLoadError);
  Limits().MaxImagePixels = 3;
  EXPECT_THROW(Load(Png), EInvalidPNG); // libpng's user limit on the width
  // Limits is shared state, so the old value must return or later loads would be refused. The
  // EXPECT checks above do not leave the function, so this line is reached even when they fail.
  Limits().MaxImagePixels = Old;
  EXPECT_NO_THROW(Load(Png));
}

TEST(PngLibrary, VersionCheckFallsBackToTheKit)
{
  // The version is examined during initialization, so the formats are shut down, the override is
  // set, and only then are they started again. The log capture must also exist before that start
  // to see the warning.
  FinalizeImageFormats();
  // The number packs the version as major x 10000 + minor x 100 + release, so 20000 reads as
  // 2.0.0.
  SetPngVersionNumberOverride(20000);
  TLogCapture W;
  InitializeImageFormats();
  EXPECT_FALSE(PngLibraryAvailable());
  ASSERT_FALSE(W.Warnings().empty());
  EXPECT_EQ(W.Warnings()[0], ": LibPng dynamic library exists, but has incompatible version: 2.0.0");
  TRGBAlphaImage I(3, 2);
  I.Clear(TVector4Byte{1, 2, 3, 4});
  TMemoryStream S;
  // With libpng rejected, saving and loading both have to work through the fallback, and the
  // pixels must survive the round trip.
  SavePNG(I, S);
  S.SetPosition(0);
  auto Back = LoadPNG(S, {});
  EXPECT_TRUE(static_cast<TZelmarImage &>(*Back).IsEqual(I));
  bool Logged = false;
  // This message is looked up in the recent log lines, anywhere among them, since its position is
  // not fixed.
  for (Integer K = 0; K < RecentLogLineCount(); K++)
    Logged = Logged || RecentLogLine(K).find("Loading PNG will use a slower approach.") != std::string::npos;
  EXPECT_TRUE(Logged);
  // Repeats the shutdown and start with the override removed, so that tests running later find
  // libpng available again.
  FinalizeImageFormats();
  SetPngVersionNumberOverride(0);
  InitializeImageFormats();
  EXPECT_TRUE(PngLibraryAvailable());
  EXPECT_EQ(LibPngVersion().substr(0, 2), "1.");
}
