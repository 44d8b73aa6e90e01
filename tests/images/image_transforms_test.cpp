/*
 * Checks resizing, geometric transforms, channel operations, picture conversion and source export,
 * mostly on tiny images whose pixels encode their position or layer. A wrong mapping therefore
 * shows up as a wrong value at a known coordinate. Row 0 is the bottom of an image but the top of
 * a picture or PPM file, so conversions between them reverse the rows. Two tests also start
 * external programs: ImageMagick supplies a reference for the Lanczos filter, and g++ checks the
 * syntax of exported code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/images/embedded_data.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::TTempDir;

TEST(Resize, NearestAndBilinear)
{
  TGrayscaleImage Image(2, 1);
  Image.Pixels()[0] = 0;
  Image.Pixels()[1] = 100;
  // A height of 0 keeps the current one, here 1.
  auto Nearest = Image.MakeResized(4, 0, riNearest);
  EXPECT_EQ(Nearest->Height(), 1u);
  EXPECT_EQ(std::vector<Byte>(Nearest->RawPixels(), Nearest->RawPixels() + 4),
            (std::vector<Byte>{0, 0, 100, 100}));
  // Target pixel X samples source position X / 2. Pixel 3 asks for 1.5, whose right neighbour is
  // outside and is replaced by the last pixel.
  auto Bilinear = Image.MakeResized(4, 1, riBilinear);
  // Pixel 1 mixes source 0 and 1 half and half; pixel 3 reads source 1 twice.
  EXPECT_EQ(std::vector<Byte>(Bilinear->RawPixels(), Bilinear->RawPixels() + 4),
            (std::vector<Byte>{0, 50, 100, 100}));

  // Comparing the pointers shows that a resize to the present size, whether given as zeros or as
  // the width itself, does not reallocate the pixels.
  const Byte *Before = Image.RawPixels();
  Image.Resize(0, 0, riBilinear);
  Image.Resize(2, 0, riNearest);
  EXPECT_EQ(Image.RawPixels(), Before);
}

TEST(Resize, KeepsEveryLayerAndFloatPrecision)
{
  TRGBAlphaImage Layers(2, 2, 3);
  // Layers are stored one after another with four pixels each. Each layer has its own red value,
  // 0, 10 or 20, so mixing layers or resizing just the first would be noticed.
  for (Cardinal Z = 0; Z < 3; Z++)
    for (Cardinal I = 0; I < 4; I++)
      Layers.Pixels()[Z * 4 + I] = TVector4Byte(Byte(10 * Z), 0, 0, 255);
  for (TResizeInterpolation Interpolation : {riNearest, riBilinear, riLanczos}) {
    auto Resized = Layers.MakeResized(4, 4, Interpolation);
    ASSERT_EQ(Resized->Depth(), 3u);
    for (Cardinal Z = 0; Z < 3; Z++)
      EXPECT_EQ(static_cast<TRGBAlphaImage &>(*Resized).PixelPtr(3, 3, Z)->X, 10 * Z) << Interpolation;
  }
  Layers.Resize(1, 1, riNearest);
  EXPECT_EQ(Layers.Depth(), 3u);
  EXPECT_EQ(Layers.PixelPtr(0, 0, 2)->X, 20);

  // Values between two bytes and above 1 survive a kit filter on a float image.
  TRGBFloatImage Float(4, 4);
  // A detour through bytes would turn 0.5003 into 128 / 255, about 0.502, and cut 3.25 down to 1;
  // both miss the tolerance of 1e-5.
  Float.Clear(TVector3(0.5003f, 3.25f, 0.0f));
  for (TResizeInterpolation Interpolation : {riMitchel, riLanczos, riGaussian, riHamming}) {
    auto Resized = Float.MakeResized(7, 3, Interpolation);
    const TVector3 P = *static_cast<TRGBFloatImage &>(*Resized).PixelPtr(3, 1);
    EXPECT_NEAR(P.X, 0.5003f, 1e-5) << Interpolation;
    EXPECT_NEAR(P.Y, 3.25f, 1e-5) << Interpolation;
  }
  TGrayscaleFloatImage Gray(3, 3);
  for (Cardinal I = 0; I < 9; I++)
    Gray.Pixels()[I] = 0.123456f;
  Gray.Resize(6, 6, riCatrom);
  // Index 20 in a 6 x 6 image is column 2 of row 3, away from the border.
  EXPECT_NEAR(Gray.Pixels()[20], 0.123456f, 1e-6);
}

TEST(Resize, EveryFilterKeepsAFlatImageFlat)
{
  // Every kit filter, enlarging and shrinking: its weights are finite and sum to 1. The
  // Blackman-Bessel kernel is even: it takes negative distances as well as positive ones.
  TRGBFloatImage Float(9, 5);
  Float.Clear(TVector3(0.25f, 1.5f, 0.0f));
  // The loop depends on the kit filters being numbered without gaps from riMitchel to riHamming. A
  // filter added outside that range would not be tested here.
  for (int I = riMitchel; I <= riHamming; I++) {
    const auto Interpolation = static_cast<TResizeInterpolation>(I);
    // From 9 x 5, the first size enlarges both directions and the second shrinks both, so the
    // kernel is exercised at both scales.
    for (const auto &[W, H] : {std::pair{23, 11}, std::pair{4, 2}}) {
      std::unique_ptr<TZelmarImage> Resized;
      ASSERT_NO_THROW(Resized = Float.MakeResized(W, H, Interpolation)) << Interpolation;
      // All pixels are compared, including the border, where part of the kernel lies outside the
      // image and the remaining weights must still sum to 1.
      for (Cardinal Y = 0; Y < Resized->Height(); Y++)
        for (Cardinal X = 0; X < Resized->Width(); X++) {
          const TVector3 P = *static_cast<TRGBFloatImage &>(*Resized).PixelPtr(X, Y);
          ASSERT_NEAR(P.X, 0.25f, 1e-5) << Interpolation << " " << X << "," << Y;
          ASSERT_NEAR(P.Y, 1.5f, 1e-5) << Interpolation << " " << X << "," << Y;
        }
    }
  }
  // And it blurs an edge without overshooting far.
  TGrayscaleImage Edge(8, 1);
  // The step between source pixels 3 and 4 falls between target pixels 7 and 8. Pixels 2 and 13
  // are far enough away to stay within a tenth of the 200 step.
  for (Cardinal X = 0; X < 8; X++)
    Edge.Pixels()[X] = X < 4 ? 0 : 200;
  auto Bessel = Edge.MakeResized(16, 1, riBlackmanBessel);
  EXPECT_LT(Bessel->RawPixels()[2], 20);
  EXPECT_GT(Bessel->RawPixels()[13], 180);
}

TEST(Resize, ThreeByThree)
{
  TRGBImage Image(100, 100);
  Image.Clear(TVector4Byte(1, 2, 3, 0));
  // Corners is passed by reference and comes back scaled. The width doubles and the height stays,
  // so the second and fourth entries become 20 while the first and third remain 10.
  TVector4Integer Corners(10, 10, 10, 10);
  Image.Resize3x3(200, 100, Corners, riBilinear);
  EXPECT_EQ(Corners, TVector4Integer(10, 20, 10, 20));
  EXPECT_EQ(Image.Width(), 200u);
  EXPECT_TRUE(Image.IsClear(TVector4Byte(1, 2, 3, 0)));

  // The two corners of 50 use up the whole source height of 100, and scaled to 5 + 5 they fill the
  // target height of 10. Leaving no centre is already an error.
  TVector4Integer Large(50, 0, 50, 0);
  try {
    Image.Resize3x3(10, 10, Large, riNearest);
    FAIL();
  } catch (const Exception &E) {
    EXPECT_EQ(E.Message(),
              "TZelmarImage.Resize3x3: Cannot resize image with corners because corners are larger "
              "then image size. Source corners: 50 0 50 0, source size: 200x100, destination corners: "
              "5 0 5 0, destination size: 10x10");
  }
  // The failed call must not have changed the image, which still has the width from the first
  // resize.
  EXPECT_EQ(Image.Width(), 200u);

  // Corners of zero into an equal rectangle: the centre, unscaled.
  TRGBImage Source(3, 3), Dest(3, 3);
  // Red holds the pixel index, so a value tells which source pixel was drawn.
  for (Cardinal I = 0; I < 9; I++)
    Source.Pixels()[I] = TVector3Byte(Byte(I), 0, 0);
  Dest.Clear(TVector4Byte(0, 0, 0, 0));
  Dest.DrawFrom3x3(TRectangle{0, 0, 3, 3}, Source, TVector4Integer(0, 0, 0, 0), dmOverwrite);
  EXPECT_TRUE(Dest.IsEqual(Source));
  // Corners of 1 into a 5 x 5 rectangle: corners copied, centre stretched.
  TRGBImage Big(5, 5);
  Big.Clear(TVector4Byte(0, 0, 0, 0));
  // The one centre pixel, value 4, is stretched over 3 x 3 target pixels, while the corner pixel
  // with value 8 moves to (4, 4) unscaled.
  Big.DrawFrom3x3(TRectangle{0, 0, 5, 5}, Source, TVector4Integer(1, 1, 1, 1), dmOverwrite, riNearest);
  EXPECT_EQ(Big.PixelPtr(4, 4)->X, 8);
  EXPECT_EQ(Big.PixelPtr(0, 0)->X, 0);
  EXPECT_EQ(Big.PixelPtr(2, 2)->X, 4);
}

TEST(Transforms, RotateFlipTileExtract)
{
  TRGBImage Image(3, 2);
  // Pixels hold their own coordinates in red and green, so the expectations below read as where a
  // pixel came from.
  for (Cardinal Y = 0; Y < 2; Y++)
    for (Cardinal X = 0; X < 3; X++)
      *Image.PixelPtr(X, Y) = TVector3Byte(Byte(X), Byte(Y), 0);
  Image.SetUrl("u");
  auto R1 = Image.MakeRotated(1);
  EXPECT_EQ(R1->Width(), 2u);
  EXPECT_EQ(R1->Height(), 3u);
  EXPECT_EQ(R1->Url(), "u[rotated]");
  EXPECT_EQ(*static_cast<TRGBImage &>(*R1).PixelPtr(1, 2), TVector3Byte(0, 1, 0)); // (0, 1) -> (1, 3 - 1 - 0)
  // Turns are counted modulo 4, with negative counts wrapping round: -1 is the same as 3.
  EXPECT_TRUE(Image.MakeRotated(-1)->IsEqual(*Image.MakeRotated(3)));
  auto R4 = Image.MakeRotated(4);
  EXPECT_TRUE(R4->IsEqual(Image));
  // A full number of turns changes nothing, so the URL gets no suffix either.
  EXPECT_EQ(R4->Url(), "u");
  auto R2 = Image.MakeRotated(2);
  EXPECT_EQ(*static_cast<TRGBImage &>(*R2).PixelPtr(0, 0), TVector3Byte(2, 1, 0));

  auto Flipped = Image.MakeCopyImage();
  Flipped->FlipHorizontal();
  EXPECT_EQ(*static_cast<TRGBImage &>(*Flipped).PixelPtr(0, 1), TVector3Byte(2, 1, 0));

  auto Tiled = Image.MakeTiled(2, 3);
  EXPECT_EQ(Tiled->Width(), 6u);
  EXPECT_EQ(Tiled->Height(), 6u);
  // Tiling repeats the source, so (4, 5) reads (4 mod 3, 5 mod 2) = (1, 1).
  EXPECT_EQ(*static_cast<TRGBImage &>(*Tiled).PixelPtr(4, 5), TVector3Byte(1, 1, 0));

  auto Extracted = Image.MakeExtracted(2, 0, 1, 1);
  EXPECT_EQ(static_cast<TRGBImage &>(*Extracted).Pixels()[0], TVector3Byte(2, 0, 0));
  try {
    // Column 3 is the first one past the width of 3, the smallest start that has to be refused.
    Image.MakeExtracted(3, 0, 1, 1);
    FAIL();
  } catch (const EImagePosOutOfRange &E) {
    EXPECT_EQ(E.Message(), "x0 in MakeExtracted out of range");
  }
  // Added in 32 bits, start and height wrap round to 1, which would pass a check of the sum
  // against the height of 2. The start has to be tested without that addition.
  EXPECT_THROW(Image.MakeExtracted(0, 0xFFFFFFFF, 1, 2), EImagePosOutOfRange);

  Image.Rotate(1);
  EXPECT_EQ(Image.Width(), 2u);
}

TEST(Transforms, ChannelsBleedingAndRGBE)
{
  TRGBAlphaImage Image(1, 1);
  Image.Pixels()[0] = {10, 20, 30, 40};
  // Converting puts the luminance into the chosen channel: (540 + 3660 + 570) / 256 = 18. Alpha is
  // kept.
  Image.ConvertToChannelRGB(1);
  EXPECT_EQ(Image.Pixels()[0], TVector4Byte(0, 18, 0, 40));
  Image.Pixels()[0] = {10, 20, 30, 40};
  // Stripping, in contrast, keeps the channel's own value and clears the other two colours.
  Image.StripToChannelRGB(2);
  EXPECT_EQ(Image.Pixels()[0], TVector4Byte(0, 0, 30, 40));
  // Channels run from 0 to 2, so alpha cannot be chosen.
  EXPECT_THROW(Image.ConvertToChannelRGB(3), EInternalError);
  TGrayscaleImage Gray(1, 1);
  EXPECT_THROW(Gray.ConvertToChannelRGB(0), EInternalError);

  TRGBAlphaImage Bleed(3, 1);
  Bleed.Pixels()[0] = {0, 0, 0, 0};
  Bleed.Pixels()[1] = {0, 0, 0, 0};
  Bleed.Pixels()[2] = {200, 100, 50, 255};
  auto Bled = Bleed.MakeAlphaBleed();
  // Pixel 0 is two steps from the opaque one, so the colour has to travel past the direct
  // neighbour. Alpha stays 0, which keeps the picture looking the same.
  EXPECT_EQ(static_cast<TRGBAlphaImage &>(*Bled).Pixels()[0], TVector4Byte(200, 100, 50, 0));
  TRGBAlphaImage Transparent(2, 2);
  Transparent.Clear(TVector4Byte(1, 2, 3, 0));
  // With no opaque pixel there is no colour to spread, and the result equals the input.
  EXPECT_TRUE(Transparent.MakeAlphaBleed()->IsEqual(Transparent));

  // The three components share the exponent of the largest. 1 is 0.5 * 2, so the mantissas are
  // 128, 64 and 32 and the exponent is 1 + 128 = 129.
  const TVector4Byte E = Vector3ToRGBE(TVector3(1, 0.5f, 0.25f));
  EXPECT_EQ(E, TVector4Byte(128, 64, 32, 129));
  const TVector3 Back = RGBEToVector3(E);
  EXPECT_EQ(Back.X, 1.0f);
  EXPECT_EQ(Back.Z, 0.25f);
  // Zero has no usable exponent and is stored as four zero bytes.
  EXPECT_EQ(Vector3ToRGBE(TVector3(0, 0, 0)), TVector4Byte(0, 0, 0, 0));

  TRGBImage Map(2, 1), White(1, 1), Black(1, 1);
  Map.Pixels()[0] = {255, 255, 255};
  Map.Pixels()[1] = {0, 0, 0};
  White.Clear(TVector4Byte(200, 200, 200, 0));
  Black.Clear(TVector4Byte(10, 10, 10, 0));
  // A white map pixel selects the first image and a black one the second. The 1 x 1 images serve
  // both pixels of the wider map.
  auto Combined = TRGBImage::CreateCombined(Map, White, Black);
  EXPECT_EQ(Combined->Pixels()[0], TVector3Byte(200, 200, 200));
  EXPECT_EQ(Combined->Pixels()[1], TVector3Byte(10, 10, 10));
}

TEST(ImageKit, PicturesAndClassChoice)
{
  TRGBImage Image(2, 2);
  *Image.PixelPtr(0, 0) = {255, 0, 0};
  *Image.PixelPtr(1, 0) = {255, 0, 0};
  *Image.PixelPtr(0, 1) = {0, 0, 255};
  *Image.PixelPtr(1, 1) = {0, 0, 255};
  auto Picture = Image.ToFpImage();
  // The picture starts with its top row, which is row 1 of the image, so blue comes first.
  EXPECT_EQ(Picture->Data()[0], TVector4Byte(0, 0, 255, 255)); // top-left: blue
  EXPECT_EQ(Picture->Data()[2], TVector4Byte(255, 0, 0, 255));
  TRGBImage Back;
  Back.FromFpImage(*Picture);
  EXPECT_TRUE(Back.IsEqual(Image));

  TInternalZelmarFpImage Gray(2, 1);
  Gray.Pixel(0, 0) = {9, 9, 9, 255};
  Gray.Pixel(1, 0) = {7, 7, 7, 255};
  // The empty list places no restriction. Equal colour components give a gray class, and a single
  // alpha below 255 is enough to switch to the one with alpha.
  EXPECT_EQ(CreateImageFromFpImage(Gray, {})->ClassName(), "TGrayscaleImage");
  Gray.Pixel(1, 0).W = 100;
  EXPECT_EQ(CreateImageFromFpImage(Gray, {})->ClassName(), "TGrayscaleAlphaImage");
  TInternalZelmarFpImage Colour(1, 1);
  Colour.Pixel(0, 0) = {200, 10, 10, 255};
  const TImageClass GrayClasses[] = {TGrayscaleImage::StaticClass(), TGrayscaleAlphaImage::StaticClass()};
  // When the list lacks a colour class, colour is given up and the opaque picture becomes plain
  // gray.
  EXPECT_EQ(CreateImageFromFpImage(Colour, GrayClasses)->ClassName(), "TGrayscaleImage");
  const TImageClass FloatClasses[] = {TRGBFloatImage::StaticClass(), TGrayscaleFloatImage::StaticClass()};
  // Two float classes leave the choice open and raise an error, whereas the single-class list
  // below is simply followed.
  EXPECT_THROW(CreateImageFromFpImage(Colour, FloatClasses), Exception);
  const TImageClass RGBFloat[] = {TRGBFloatImage::StaticClass()};
  EXPECT_EQ(CreateImageFromFpImage(Colour, RGBFloat)->ClassName(), "TRGBFloatImage");
  EXPECT_THROW(TRGBAlphaFloatImage(1, 1).ToFpImage(), EImageSaveError);

  auto Resized = MakeResizedToFpImage(Image, 0, 10, riLanczos);
  EXPECT_EQ(Resized->Width(), 2u);
  EXPECT_EQ(Resized->Height(), 10u);
}

namespace {

// PPM stores the top row first, so rows are written from the highest Y down. Testing before the
// decrement lets the unsigned counter end at row 0 without wrapping.
void WritePPM(const std::string &FileName, const TRGBImage &Image)
{
  std::string Data =
      "P6\n" + std::to_string(Image.Width()) + " " + std::to_string(Image.Height()) + "\n255\n";
  for (Cardinal Y = Image.Height(); Y-- > 0;)
    Data.append(reinterpret_cast<const char *>(Image.RowPtr(Y)), Image.Width() * 3);
  zelmar::test::WriteFile(FileName, Data);
}

std::unique_ptr<TRGBImage> ReadPPM(const std::string &FileName)
{
  const std::string Data = zelmar::test::ReadFile(FileName);
  unsigned W = 0, H = 0, Max = 0;
  int Offset = 0;
  // The %n stores how many characters were read and does not count towards the expected result of
  // 3.
  EXPECT_EQ(std::sscanf(Data.c_str(), "P6 %u %u %u%n", &W, &H, &Max, &Offset), 3);
  auto Image = std::make_unique<TRGBImage>(W, H);
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could swallow
  // a pixel whose value looks like white space.
  const char *Pixels = Data.c_str() + Offset + 1;
  for (Cardinal Y = 0; Y < H; Y++)
    std::memcpy(Image->RowPtr(H - 1 - Y), Pixels + std::size_t(Y) * W * 3, W * 3);
  return Image;
}

} // namespace

// Our Lanczos filter against ImageMagick's on a smooth picture, by PSNR.
TEST(ImageKit, LanczosAgreesWithImageMagick)
{
  if (zelmar::test::RunProcess("/bin/sh", {"-c", "command -v convert"}).ExitStatus != 0)
    FAIL() << "ImageMagick convert is not installed (scripts/install-deps.sh installs it)";
  TTempDir Dir;
  TRGBImage Image(96, 64);
  // The values stay between 0 and 252, so none wraps round as a byte and creates a sharp edge,
  // which would make small filter differences count heavily.
  for (Cardinal Y = 0; Y < 64; Y++)
    for (Cardinal X = 0; X < 96; X++)
      *Image.PixelPtr(X, Y) = TVector3Byte(Byte(128 + 100 * std::sin(X * 0.15)), Byte(Y * 4),
                                           Byte(128 + 90 * std::cos((X + Y) * 0.1)));
  WritePPM(Dir.File("in.ppm"), Image);
  for (auto [W, H] : {std::pair{48u, 32u}, std::pair{150u, 100u}}) {
    // The exclamation mark makes convert use exactly this size instead of fitting the picture
    // inside it.
    const std::string Size = std::to_string(W) + "x" + std::to_string(H) + "!";
    const auto Result = zelmar::test::RunProcess(
        "convert", {Dir.File("in.ppm"), "-filter", "Lanczos", "-resize", Size, Dir.File("out.ppm")});
    ASSERT_EQ(Result.ExitStatus, 0) << Result.Error;
    const auto ReferenceImage = ReadPPM(Dir.File("out.ppm"));
    const TRGBImage &Reference = *ReferenceImage;
    auto Ours = Image.MakeResized(W, H, riLanczos);
    ASSERT_EQ(Reference.Width(), W);
    double SquaredError = 0;
    for (Cardinal I = 0; I < Reference.Size(); I++) {
      const double D = double(Reference.RawPixels()[I]) - Ours->RawPixels()[I];
      SquaredError += D * D;
    }
    // The small addend avoids a division by zero for identical images. The limit of 40 dB allows a
    // mean squared error of about 6.5, or some 2.5 steps per byte.
    const double PSNR = 10 * std::log10(255.0 * 255.0 / (SquaredError / Reference.Size() + 1e-12));
    EXPECT_GT(PSNR, 40) << Size;
  }
}

TEST(SourceExport, LayoutAndRoundTrip)
{
  TRGBImage Image(1, 1);
  Image.Pixels()[0] = {1, 2, 3};
  // Initialization starts with text to show that the export leaves it alone when it has nothing to
  // add.
  std::string Interface, Implementation, Initialization = "keep", Finalization;
  Image.SaveToSourceCode("Dot", Interface, Implementation, Initialization, Finalization);
  EXPECT_EQ(Interface, "zelmar::TRGBImage *Dot();\n\n");
  EXPECT_EQ(Initialization, "keep");
  EXPECT_EQ(Finalization, "  FDot.reset();\n");
  // Colours are exported as separate planes. In the encoded bytes, 129 is 128 + 1 and announces
  // one literal byte, which is 1 in the red plane and 3 in the blue one.
  for (const char *Line :
       {"static std::unique_ptr<zelmar::TRGBImage> FDot;\n", "static const zelmar::Cardinal DotWidth = 1;\n",
        "static const uint8_t DotChannelData0[2] = {\n     129,    1 \n};\n",
        "static const uint8_t DotChannelData2[2] = {\n     129,    3 \n};\n",
        "    zelmar::RleDecompress(DotChannelData1, sizeof(DotChannelData1), Split.Data[1].get(), "
        "Split.DataSize);\n",
        "    Image->SetUrl(\"embedded-image:/Dot\");\n", "  return FDot.get();\n"})
    EXPECT_NE(Implementation.find(Line), std::string::npos) << Line << "\nin\n" << Implementation;

  // A plane of exactly 12 encoded bytes: a comma after the 11th, none after the 12th.
  TGrayscaleImage Gray(11, 1);
  // Neighbouring values differ, so no run can be compressed: the plane is 139, meaning 128 + 11
  // literals, followed by the 11 values.
  for (Byte I = 0; I < 11; I++)
    Gray.Pixels()[I] = Byte(I + 1);
  std::string GI, Impl, GInit, GFin;
  Gray.SaveToSourceCode("Ramp", GI, Impl, GInit, GFin);
  EXPECT_NE(
      Impl.find("static const uint8_t RampChannelData0[12] = {\n     139,    1,    2,    3,    4,    5,    6,"
                "    7,    8,    9,   10,   11\n    \n};\n"),
      std::string::npos)
      << Impl;
  // A gray image has a single plane, numbered 0.
  EXPECT_EQ(Impl.find("RampChannelData1"), std::string::npos);

  // The generated program text compiles.
  TTempDir Dir;
  // Cutting off the data directory leaves the source root, which the compiler needs as include
  // path for the engine headers.
  std::string Root = ZELMAR_TEST_DATA_DIR; // <source>/tests/data
  Root = Root.substr(0, Root.rfind("/tests/data"));
  // Both exports go into one source, so clashing names would show up too. The finalization text
  // consists of bare statements and needs a function around it.
  zelmar::test::WriteFile(Dir.File("dot.cpp"), "#include <cstdint>\n#include <memory>\n#include "
                                               "\"engine/images/embedded_data.h\"\n#include "
                                               "\"engine/images/images.h\"\n" +
                                                   Interface + Implementation + Impl +
                                                   "void FinalizeDot()\n{\n" + Finalization + GFin + "}\n");
  const auto Compiled =
      zelmar::test::RunProcess("g++", {"-std=c++20", "-fsyntax-only", "-I" + Root, Dir.File("dot.cpp")});
  EXPECT_EQ(Compiled.ExitStatus, 0) << Compiled.Error;
}
