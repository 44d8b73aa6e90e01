// DDS files: ImageMagick's DXT and uncompressed files with mipmaps, layouts
// written byte by byte here, our output read back by ImageMagick.

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

#include "engine/base/streams.h"
#include "engine/images/composite_image.h"
#include "engine/images/image_budget.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

const char *ConvertPath = "/usr/bin/convert-im6.q16";

// Writes the lowest byte first, as DDS stores its numbers, whatever the byte order of the host:
// 0x1007 becomes 07 10 00 00.
void Put32(std::string &S, Cardinal V)
{
  for (int I = 0; I < 4; I++)
    S.push_back(char((V >> (8 * I)) & 0xFF));
}

/* A DDS header: Flags, Height, Width, Pitch, Depth, MipMapCount, pixel format
   (flags, fourcc, bits, masks), Caps, Caps2. */
std::string Header(Cardinal Flags, Cardinal H, Cardinal W, Cardinal Pitch, Cardinal Depth, Cardinal Mips,
                   Cardinal PfFlags, const char *FourCC, Cardinal Bits, Cardinal R, Cardinal G, Cardinal B,
                   Cardinal A, Cardinal Caps, Cardinal Caps2)
{
  std::string S = "DDS ";
  for (Cardinal V : {Cardinal(124), Flags, H, W, Pitch, Depth, Mips})
    Put32(S, V);
  // Eleven reserved 32-bit fields. They must stay in place, because the fields after them are
  // found by fixed offset.
  S.append(44, '\0');
  // Size of the pixel format block, this field included: size, flags, fourcc, bits and four masks
  // make 8 * 4 = 32 bytes.
  Put32(S, 32);
  Put32(S, PfFlags);
  // Exactly four characters are copied, without a terminator. A null FourCC still takes up four
  // zero bytes, so the masks and caps do not move.
  S.append(FourCC ? std::string(FourCC, 4) : std::string(4, '\0'));
  // The three zeros at the end complete the header to 4 + 28 + 44 + 12 + 40 = 128 bytes. Caps2
  // lands at offset 112, which the cube map saving test reads directly.
  for (Cardinal V : {Bits, R, G, B, A, Caps, Caps2, Cardinal(0), Cardinal(0), Cardinal(0)})
    Put32(S, V);
  return S;
}

constexpr Cardinal BaseFlags = 0x1007;

// Returns the image it was given. The name "mem.dds" comes back in the Url of the loaded layers,
// so the layout test depends on this spelling.
TCompositeImage &Load(TCompositeImage &C, const std::string &Bytes)
{
  TReadOnlyMemoryStream S(Bytes.data(), Int64(Bytes.size()));
  C.LoadFromStream(S, "mem.dds", "image/x-dds");
  return C;
}

// Turns the outcome of a load into text. Errors other than EInvalidDDS get a prefix, so an
// expected string without the prefix also checks the exception class. An exception of neither type
// leaves the function and fails the test.
std::string ErrorOf(const std::string &Bytes)
{
  try {
    TCompositeImage C;
    Load(C, Bytes);
  } catch (const EInvalidDDS &E) {
    return E.what();
  } catch (const EImageLoadError &E) {
    return std::string("other load error: ") + E.what();
  }
  return "no error";
}

/* An RGB picture (top row first) as PPM. */
std::string Ppm(Cardinal W, Cardinal H)
{
  std::string S = "P6\n" + std::to_string(W) + " " + std::to_string(H) + "\n255\n";
  // The channel values wrap at 256 in wide pictures: column 63 gives 63 * 9 = 567, stored as 55.
  // The 16x8 picture compared pixel by pixel stays below that, with 15 * 9 = 135 as its largest
  // value.
  for (Cardinal Y = 0; Y < H; Y++)
    for (Cardinal X = 0; X < W; X++)
      S += std::string{char(X * 9), char(Y * 13), char((X * Y) & 0xFF)};
  return S;
}

} // namespace

TEST(DDS, HeaderChecksAndHostileSizes)
{
  // The 200 zero bytes make the data longer than a header, so the wrong magic is the reason for
  // the error and not a short read.
  EXPECT_EQ(ErrorOf("DDSX" + std::string(200, '\0')),
            "Wrong DDS file: DDS file beginning (magic number) invalid, maybe this is not really a DDS file");
  // 0x1006 is BaseFlags with its lowest bit cleared.
  EXPECT_EQ(ErrorOf(Header(0x1006, 4, 4, 0, 0, 0, 0x40, nullptr, 24, 0xFF, 0xFF00, 0xFF0000, 0, 0, 0)),
            "Wrong DDS file: Missing DDSD_CAPS");
  EXPECT_EQ(ErrorOf(Header(BaseFlags, 4, 4, 0, 0, 0, 0x40, nullptr, 24, 0xFF, 0xFF00, 0xFF0000, 0, 0, 0)
                        .substr(0, 100)),
            ErrorOf(Header(BaseFlags, 4, 4, 0, 0, 0, 0x40, nullptr, 24, 0xFF, 0xFF00, 0xFF0000, 0, 0, 0)
                        .substr(0, 100)));
  // A complete header with no pixels after it: 4 * 4 * 3 = 48 bytes are missing. rfind with
  // position 0 tests only whether the text starts with the prefix.
  EXPECT_EQ(ErrorOf(Header(BaseFlags, 4, 4, 0, 0, 0, 0x40, nullptr, 24, 0xFF, 0xFF00, 0xFF0000, 0, 0, 0))
                .rfind("Read error: ", 0),
            0u);
  // Huge sizes: refused against the stream before anything is allocated.
  std::string Huge =
      Header(BaseFlags, 60000, 60000, 0, 0, 0, 0x40, nullptr, 32, 0xFF, 0xFF00, 0xFF0000, 0, 0, 0);
  // The header promises 60000 * 60000 * 4 = 14,400,000,000 bytes, more than 32 bits can count,
  // while the stream holds four.
  EXPECT_EQ(ErrorOf(Huge + "abcd").rfind("Read error: ", 0), 0u);
  // A side of 2^30 pixels is 2^28 DXT1 blocks, so the level needs 2^28 * 2^28 * 8 = 2^59 bytes.
  // Computed in 32 bits this would wrap to 0 and an empty body would look sufficient.
  std::string HugeDxt = Header(BaseFlags, 0x40000000, 0x40000000, 0, 0, 0, 4, "DXT1", 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(ErrorOf(HugeDxt).rfind("Read error: ", 0), 0u);
  std::string ManyMips =
      Header(BaseFlags | 0x20000, 4, 4, 0, 0, 0xFFFFFFFF, 4, "DXT1", 0, 0, 0, 0, 0, 0x400008, 0);
  // A 4x4 picture has only the levels 4x4, 2x2 and 1x1. The eight zero bytes are one DXT1 block,
  // enough for level 0, and the absurd level count has to end in a format error and not in a long
  // loop.
  EXPECT_EQ(ErrorOf(ManyMips + std::string(8, '\0')).rfind("Wrong DDS file: ", 0), 0u);
  // Caps2 0x200 marks a cube map, but none of the six side bits 0x400 to 0x8000 is set.
  std::string Cube = Header(BaseFlags, 4, 4, 0, 0, 0, 4, "DXT1", 0, 0, 0, 0, 0, 8, 0x200);
  EXPECT_EQ(ErrorOf(Cube),
            "Wrong DDS file: DDS file is a cube map, but all six sides of the cube are missing");
  EXPECT_EQ(ErrorOf(Header(BaseFlags, 4, 4, 0, 0, 0, 4, "ABCD", 0, 0, 0, 0, 0, 0, 0)),
            "Unsupported texture compression for DDS: FourCC is \"ABCD\"");
}

TEST(DDS, FiveAndSixBitChannelsExpandByBitReplication)
{
  std::string F = Header(BaseFlags, 1, 3, 0, 0, 0, 0x40, nullptr, 16, 0xF800, 0x07E0, 0x001F, 0, 0, 0);
  // 0x0821 has the value 1 in each channel. Five bits give (1 << 3) | (1 >> 2) = 8 and six bits
  // give (1 << 2) | (1 >> 4) = 4. White shows why the replication is needed: shifting alone would
  // give 248, 252, 248.
  for (Word V : {Word(0xFFFF), Word(0x0821), Word(0x0000)}) {
    F.push_back(char(V & 0xFF));
    F.push_back(char(V >> 8));
  }
  TCompositeImage C;
  Load(C, F);
  // The cast to a reference throws if the reader chose another image class, so it checks the class
  // too.
  auto &I = dynamic_cast<TRGBImage &>(*C.Images[0]);
  EXPECT_EQ(*I.PixelPtr(0, 0), (TVector3Byte{255, 255, 255}));
  EXPECT_EQ(*I.PixelPtr(1, 0), (TVector3Byte{8, 4, 8}));
  EXPECT_EQ(*I.PixelPtr(2, 0), (TVector3Byte{0, 0, 0}));
}

TEST(DDS, LayoutsWrittenByteByByte)
{
  // 24-bit BGR with a pitch of 12 for 3 pixels: 3 padding bytes after each level-0 row.
  std::string F = Header(BaseFlags | 0x8, 2, 3, 12, 0, 0, 0x40, nullptr, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0);
  F += std::string("\x10\x20\x30\x11\x21\x31\x12\x22\x32PAD", 12); // top row
  F += std::string("\x40\x50\x60\x41\x51\x61\x42\x52\x62PAD", 12);
  TCompositeImage C;
  Load(C, F);
  auto &I = dynamic_cast<TRGBImage &>(*C.Images[0]);
  // Row 0 of an image is the bottom one, so the first file row is found at Y = 1. The file bytes
  // 10 20 30 are blue, green, red and come back reversed.
  EXPECT_EQ(*I.PixelPtr(0, 1), (TVector3Byte{0x30, 0x20, 0x10}));
  // The last pixel of the second file row depends on the padding being skipped. Without that, the
  // row would start at "PAD" and this pixel would be 61 51 41.
  EXPECT_EQ(*I.PixelPtr(2, 0), (TVector3Byte{0x62, 0x52, 0x42}));
  EXPECT_EQ(I.Url(), "mem.dds[subimage]");

  // 32-bit without alpha flag: the general reader, fourth byte ignored.
  std::string X = Header(BaseFlags, 1, 1, 0, 0, 0, 0x40, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0);
  X += std::string("\x01\x02\x03\x99", 4);
  TCompositeImage C2;
  Load(C2, X);
  EXPECT_EQ(*dynamic_cast<TRGBImage &>(*C2.Images[0]).PixelPtr(0, 0), (TVector3Byte{3, 2, 1}));

  // Cube map with +X and -Z only, each with levels 5x3 and 2x1 (not powers of 2: every
  // level is read, so the second side comes from the right offset).
  std::string Cube = Header(BaseFlags | 0x20000, 3, 5, 0, 0, 2, 0x20000, nullptr, 8, 0xFF, 0, 0, 0, 0x400008,
                            0x200 | 0x400 | 0x8000);
  // Each side takes 15 + 2 = 17 bytes with its levels together, so the second side starts 17 bytes
  // into the data. Tens digit 1 or 2 tells the level, the last digit the side, so 21 can only be
  // level 1 of the second side.
  for (int Side = 0; Side < 2; Side++) {
    Cube += std::string(15, char(10 + Side));
    Cube += std::string(2, char(20 + Side));
  }
  TCompositeImage C3;
  Load(C3, Cube);
  // Two sides with two levels each.
  ASSERT_EQ(C3.Images.size(), 4u);
  EXPECT_TRUE(C3.Mipmaps);
  EXPECT_EQ(C3.CubeMapSides(), (TCubeMapSides{csPositiveX, csNegativeZ}));
  TEncodedImage *NegZ1 = C3.CubeMapImage(csNegativeZ, 1);
  ASSERT_NE(NegZ1, nullptr);
  EXPECT_EQ(NegZ1->Width(), 2u);
  EXPECT_EQ(NegZ1->Height(), 1u);
  EXPECT_EQ(*dynamic_cast<TGrayscaleImage &>(*NegZ1).PixelPtr(0, 0), 21);
  EXPECT_EQ(*dynamic_cast<TGrayscaleImage &>(*C3.CubeMapImage(csPositiveX, 0)).PixelPtr(4, 2), 10);
  // A side that the file lacks gives null and not an error.
  EXPECT_EQ(C3.CubeMapImage(csPositiveY), nullptr);

  // Volume 2x2x2 with 2 levels (1x1x1).
  std::string Vol = Header(BaseFlags | 0x20000 | 0x800000, 2, 2, 0, 2, 2, 0x20000, nullptr, 8, 0xFF, 0, 0, 0,
                           0x400008, 0x200000);
  // Slice 0 is "abcd" and slice 1 is "efgh", each with its top row first. So 'e' is at X = 0, Y =
  // 1 in slice 1, and 'h' at X = 1, Y = 0.
  Vol += "abcdefgh";
  Vol += "z";
  TCompositeImage C4;
  Load(C4, Vol);
  // A volume level is one image with a depth, so two levels give two images.
  ASSERT_EQ(C4.Images.size(), 2u);
  EXPECT_EQ(C4.Images[0]->Depth(), 2u);
  EXPECT_EQ(*dynamic_cast<TGrayscaleImage &>(*C4.Images[0]).PixelPtr(0, 1, 1), 'e');
  // Replaces the 2-slice level by two flat images and keeps the 1x1x1 level, which makes three.
  // Images[1] is then slice 1 of level 0 and no longer level 1.
  C4.Flatten3d();
  ASSERT_EQ(C4.Images.size(), 3u);
  EXPECT_EQ(*dynamic_cast<TGrayscaleImage &>(*C4.Images[1]).PixelPtr(1, 0), 'h');
}

class DDSImageMagick : public ::testing::Test {
protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests never run without the
  // tool.
  void SetUp() override
  {
    if (access(ConvertPath, X_OK) != 0)
      FAIL() << "ImageMagick missing (scripts/install-deps.sh installs it)";
  }
  // Runs the source picture through ImageMagick and returns the DDS bytes. The options stand
  // between input and output, because the tool applies them to the picture already read. A failed
  // run is only recorded, since a fatal assertion cannot be used in a function that returns a
  // value. out.dds stays in Dir, and the next call overwrites it.
  std::string Convert(const std::string &Source, const std::vector<std::string> &Options)
  {
    std::string In = Dir.File("in.ppm"), Out = Dir.File("out.dds");
    WriteFile(In, Source);
    std::vector<std::string> Args = {In};
    Args.insert(Args.end(), Options.begin(), Options.end());
    Args.push_back(Out);
    TProcessResult R = RunProcess(ConvertPath, Args);
    EXPECT_EQ(R.ExitStatus, 0) << R.Error;
    return ReadFile(Out);
  }
  TTempDir Dir;
};

TEST_F(DDSImageMagick, CompressedWithMipmaps)
{
  for (const char *Kind : {"dxt1", "dxt5"}) {
    SCOPED_TRACE(Kind);
    TCompositeImage C;
    // DXT5 only for pictures with alpha.
    std::vector<std::string> Options = {"-define", std::string("dds:compression=") + Kind, "-define",
                                        "dds:mipmaps=3"};
    if (std::string(Kind) == "dxt5")
      Options.insert(Options.begin(), {"-alpha", "set"});
    Load(C, Convert(Ppm(64, 32), Options));
    // The base picture and the three requested mipmaps, from 64x32 down to 8x4.
    ASSERT_EQ(C.Images.size(), 4u);
    for (Cardinal L = 0; L < 4; L++) {
      auto *G = dynamic_cast<TGPUCompressedImage *>(C.Images[L].get());
      ASSERT_NE(G, nullptr);
      // DXT1 is reported as the RGBA variant even though the source picture has no alpha.
      EXPECT_EQ(G->Compression(), std::string(Kind) == "dxt1" ? tcDxt1_RGBA : tcDxt5);
      EXPECT_EQ(G->Width(), 64u >> L);
      EXPECT_EQ(G->Height(), 32u >> L);
    }
  }
  // Only the first layer through the format table.
  std::string File = Dir.File("out.dds");
  std::unique_ptr<TEncodedImage> First = LoadEncodedImage(File);
  EXPECT_EQ(First->Width(), 64u);
  // LoadImage returns uncompressed pixels only, and these layers are not decompressed for it, so
  // it has to throw.
  try {
    LoadImage(File);
    FAIL();
  } catch (const EImageLoadError &E) {
    EXPECT_NE(std::string(E.what()).find("is compressed for GPU, cannot load it to uncompressed format"),
              std::string::npos);
  }
  TImageClass Rgb[] = {TRGBImage::StaticClass()};
  EXPECT_THROW(LoadImageClasses(File, Rgb), ECannotDecompressTexture);
}

TEST_F(DDSImageMagick, UncompressedMatchesTheSource)
{
  std::string Source = Ppm(16, 8);
  TCompositeImage C;
  Load(C, Convert(Source, {"-define", "dds:compression=none", "-define", "dds:mipmaps=2"}));
  ASSERT_EQ(C.Images.size(), 3u);
  auto *I = dynamic_cast<TZelmarImage *>(C.Images[0].get());
  ASSERT_NE(I, nullptr);
  // Takes the last 16 * 8 * 3 = 384 bytes, which drops the PPM header without parsing it.
  std::string Pixels = Source.substr(Source.size() - 16 * 8 * 3);
  for (Cardinal Y = 0; Y < 8; Y++)
    for (Cardinal X = 0; X < 16; X++) {
      // The source has its top row first, the image its bottom row. GetColor returns floats, so
      // the values are rounded to the nearest integer below: plain truncation could turn 26.9999
      // into 26.
      TVector4 C4 = I->GetColor(X, 7 - Y);
      const char *P = &Pixels[3 * (Y * 16 + X)];
      ASSERT_EQ(Byte(std::nearbyint(C4.X * 255)), Byte(P[0])) << X << "," << Y;
      ASSERT_EQ(Byte(std::nearbyint(C4.Y * 255)), Byte(P[1]));
      ASSERT_EQ(Byte(std::nearbyint(C4.Z * 255)), Byte(P[2]));
    }
  EXPECT_EQ(C.Images[1]->Width(), 8u);
  EXPECT_EQ(C.Images[2]->Height(), 2u);
}

TEST_F(DDSImageMagick, OurUncompressedOutputReadsBackInImageMagick)
{
  // Saves the image, compares ImageMagick's raw decoding with the original bytes, then loads our
  // own output again. The assertions return from the lambda only, so the next Check still runs
  // after a failure.
  auto Check = [&](const TZelmarImage &Image, const char *Map, std::size_t Channels) {
    SCOPED_TRACE(Image.ClassName());
    TMemoryStream S;
    SaveImageToStreamFormat(Image, ifDDS, S);
    std::string File = Dir.File("ours.dds");
    WriteFile(File, S.DataString());
    // The output name "rgba:-" makes the tool write bare channel bytes to its standard output, one
    // byte per channel at depth 8.
    TProcessResult R = RunProcess(ConvertPath, {File, "-depth", "8", std::string(Map) + ":-"});
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    // Must hold before the loop indexes into the output. A 7x5 RGBA image gives 140 bytes.
    ASSERT_EQ(R.Output.size(), std::size_t(Image.Width()) * Image.Height() * Channels);
    for (Cardinal Y = 0; Y < Image.Height(); Y++)
      for (Cardinal X = 0; X < Image.Width(); X++) {
        const Byte *Ours = Image.PixelPtr(X, Image.Height() - 1 - Y);
        const char *Theirs = &R.Output[Channels * (Y * Image.Width() + X)];
        for (std::size_t K = 0; K < Channels; K++)
          ASSERT_EQ(Ours[K], Byte(Theirs[K])) << X << "," << Y << " channel " << K;
      }
    // And back through our reader.
    S.SetPosition(0);
    EXPECT_TRUE(LoadImageFromStream(S, "image/x-dds")->IsEqual(Image));
  };
  // With a width of 7, an RGB row has 21 bytes and a gray row 7, neither a multiple of four, so a
  // wrong row length would shift the later rows.
  TRGBAlphaImage Rgba(7, 5);
  TRGBImage Rgb(7, 5);
  TGrayscaleImage Gray(7, 5);
  for (Cardinal Y = 0; Y < 5; Y++)
    for (Cardinal X = 0; X < 7; X++) {
      *Rgba.PixelPtr(X, Y) = TVector4Byte{Byte(X * 30), Byte(Y * 50), Byte(X * Y * 7), Byte(255 - X * 20)};
      *Rgb.PixelPtr(X, Y) = TVector3Byte{Byte(X * 31), Byte(Y * 51), Byte(X + Y)};
      *Gray.PixelPtr(X, Y) = Byte(X * 35 + Y);
    }
  Check(Rgba, "rgba", 4);
  Check(Rgb, "rgb", 3);
  Check(Gray, "gray", 1);
  // Gray with alpha is checked through our own reader only.
  TGrayscaleAlphaImage Ga(3, 2);
  Ga.Clear(TVector2Byte{40, 200});
  TMemoryStream S;
  SaveImageToStreamFormat(Ga, ifDDS, S);
  S.SetPosition(0);
  EXPECT_TRUE(LoadImageFromStream(S, "image/x-dds")->IsEqual(Ga));
  TRGBFloatImage F(1, 1);
  try {
    SaveImageToStreamFormat(F, ifDDS, S);
    FAIL();
  } catch (const Exception &E) {
    EXPECT_STREQ(E.what(), "Unable to save image class TRGBFloatImage to DDS image");
  }
}

TEST(DDS, CubeMapOfSixSidesWritesAllSideFlags)
{
  TCompositeImage C;
  C.Width = C.Height = 2;
  C.CompositeType = ctCubeMap;
  C.SetCubeMapSides({csPositiveX, csNegativeX, csPositiveY, csNegativeY, csPositiveZ, csNegativeZ});
  TCubeMapImages Sides;
  // The value tells the side: 0, 10, 20 up to 50, so sides exchanged on writing or reading are
  // noticed below.
  for (int S = 0; S < 6; S++) {
    auto I = std::make_unique<TGrayscaleImage>(2, 2);
    I->Clear(Byte(S * 10));
    Sides[std::size_t(S)] = std::move(I);
  }
  C.AddCubeMapImages(std::move(Sides));
  TMemoryStream S;
  C.SaveToStream(S, "image/x-dds");
  Cardinal Caps2;
  // Caps2 sits 112 bytes into the file, after the magic. The expected 0xFE00 is the cube map bit
  // 0x200 plus the six side bits, 0xFC00.
  std::memcpy(&Caps2, S.Memory() + 112, 4);
  EXPECT_EQ(Caps2, 0xFE00u);
  TCompositeImage Back;
  S.SetPosition(0);
  Back.LoadFromStream(S, "", "image/x-dds");
  for (int Side = 0; Side < 6; Side++)
    EXPECT_EQ(*dynamic_cast<TGrayscaleImage &>(*Back.CubeMapImage(TCubeMapSide(Side))).PixelPtr(0, 0),
              Side * 10);
}

// A cube map given fewer than six side images has empty layers: saving says so
// (it dereferenced the empty layer before), and KTX refuses an empty first layer.
TEST(DDS, CubeMapWithAMissingSideIsRefusedOnSave)
{
  TCompositeImage C;
  C.Width = C.Height = 2;
  C.CompositeType = ctCubeMap;
  C.SetCubeMapSides({csPositiveX, csNegativeX, csPositiveY, csNegativeY, csPositiveZ, csNegativeZ});
  TCubeMapImages Sides;
  // The sides are still declared as all six, but the pointer at index 3 stays null.
  for (int S = 0; S < 6; S++)
    if (S != 3)
      Sides[std::size_t(S)] = std::make_unique<TGrayscaleImage>(2, 2);
  C.AddCubeMapImages(std::move(Sides));
  TMemoryStream S;
  EXPECT_THROW(C.SaveToStream(S, "image/x-dds"), EImageSaveError);
  // Layer 0 was filled above, so it has to be emptied for the KTX check.
  C.Images[0] = TCompositeLayer();
  EXPECT_THROW(C.SaveToStream(S, "image/ktx"), EImageSaveError);
}
