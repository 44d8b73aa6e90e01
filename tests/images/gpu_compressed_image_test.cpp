/*
 * Checks the table of GPU compression kinds, the compressed image class that uses it, and the size
 * check applied to image dimensions. The image tests fill the raw bytes with known values and
 * compare them after a copy or a flip, so their expected data follows the block layout of each
 * format. A flip that cannot be done leaves the bytes alone and logs a warning, which TLogCapture
 * collects. The budget test changes Limits(), which is shared state, and so keeps the old value
 * first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/image_budget.h"
#include "engine/images/image_exceptions.h"
#include "engine/images/images.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

TEST(TextureCompression, NamesAndConstants)
{
  // Lookup ignores letter case, while CompressionName gives back the spelling stored in the table.
  EXPECT_EQ(CompressionFromName("DXT5"), tcDxt5);
  EXPECT_EQ(CompressionFromName("dxt5"), tcDxt5);
  EXPECT_EQ(CompressionFromName("astc_12x12_srgb8_alpha8"), tcASTC_12x12_SRGB8_ALPHA8);
  EXPECT_EQ(CompressionName(tcASTC_10x5_RGBA), "ASTC_10x5_RGBA");
  EXPECT_EQ(CompressionName(tcASTC_4x4_RGBA), "ASTC_4x4_RGBA");
  try {
    CompressionFromName("DXT2");
    FAIL();
  } catch (const Exception &E) {
    EXPECT_EQ(E.Message(), "Invalid texture compression name \"DXT2\"");
  }
  TTextureCompression C = tcDxt1_RGB;
  EXPECT_TRUE(GLInternalFormatToCompression(0x93D4, C));
  EXPECT_EQ(C, tcASTC_6x6_SRGB8_ALPHA8);
  // 0x1908 is plain GL_RGBA, not a compressed format. A failed lookup must leave its output
  // argument alone, so C still holds the result of the call above.
  EXPECT_FALSE(GLInternalFormatToCompression(0x1908, C));
  EXPECT_EQ(C, tcASTC_6x6_SRGB8_ALPHA8);
  EXPECT_EQ(CompressionGLInternalFormat(tcPvrtc2_4bpp), 0x9138u);
  EXPECT_EQ(CompressionGLInternalFormat(tcPvrtc2_2bpp), 0x9137u);
  EXPECT_EQ(CompressionGLInternalFormat(tcATITC_RGBA_InterpolatedAlpha), 0x87EEu);
  // ASTC constants follow the order of block sizes from 4x4 at 0x93B0; 12x12 is the fourteenth
  // size, hence 13.
  EXPECT_EQ(CompressionGLInternalFormat(tcASTC_12x12_RGBA), 0x93B0u + 13);
  // Every constant maps back to its own kind.
  for (int I = 0; I < TextureCompressionCount; I++) {
    // Back has no initial value, so the ASSERT must come before it is read. Two kinds sharing one
    // GL constant would fail here, since a lookup can return only one of them.
    TTextureCompression Back;
    ASSERT_TRUE(GLInternalFormatToCompression(TextureCompressionInfo[I].GLInternalFormat, Back));
    EXPECT_EQ(Back, TTextureCompression(I));
    EXPECT_EQ(CompressionFromName(TextureCompressionInfo[I].Name), TTextureCompression(I));
  }
  EXPECT_STREQ(TextureCompressionInfo[tcETC1].FileExtension, ".ktx");
  EXPECT_TRUE(TextureCompressionInfo[tcETC1].RequiresPowerOf2);
  EXPECT_EQ(TextureCompressionInfo[tcDxt1_RGBA].AlphaChannel, acTest);
}

TEST(GPUCompressedImage, DataSizes)
{
  // Partial blocks count as whole ones: 100 x 60 in ASTC 6x5 is 17 x 12 blocks of 16 bytes, 3264.
  // PVRTC1 has a minimum size as well, so 1 x 1 at 4 bits per pixel is stored as 8 x 8 pixels, 32
  // bytes. PVRTC2 at 2 bits needs two 8 x 4 blocks of 8 bytes for 9 x 4.
  struct TCase {
    Cardinal W, H, D;
    TTextureCompression C;
    Cardinal Size;
  } Cases[] = {
      {256, 256, 1, tcDxt5, 65536},         {1, 1, 1, tcPvrtc1_4bpp_RGB, 32},
      {100, 60, 1, tcASTC_6x5_RGBA, 3264},  {8, 8, 1, tcDxt1_RGB, 32},
      {5, 5, 2, tcDxt1_RGB, 2 * 2 * 2 * 8}, {64, 64, 1, tcPvrtc1_2bpp_RGBA, 1024},
      {9, 4, 1, tcPvrtc2_2bpp, 16},
  };
  for (const TCase &C : Cases) {
    TGPUCompressedImage Image(C.W, C.H, C.D, C.C);
    EXPECT_EQ(Image.Size(), C.Size) << CompressionName(C.C);
    EXPECT_EQ(Image.DataSize(), C.Size);
  }
}

TEST(GPUCompressedImage, SizeBeyondBudgetRaisesBeforeAllocating)
{
  EXPECT_THROW(TGPUCompressedImage(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, tcDxt5), EImageTooLarge);
  // This is 2^32 pixels and, at 16 bytes per 4x4 block, also 2^32 bytes. Both wrap to 0 in 32
  // bits, so a narrow calculation would accept the size.
  EXPECT_THROW(TGPUCompressedImage(65536, 65536, 1, tcASTC_4x4_RGBA), EImageLoadError);
  EXPECT_THROW(TGPUCompressedImage(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, tcPvrtc1_2bpp_RGB), EImageTooLarge);
}

TEST(GPUCompressedImage, AlphaAndCopy)
{
  TGPUCompressedImage Image(16, 16, 1, tcDxt1_RGB);
  EXPECT_FALSE(Image.HasAlpha());
  EXPECT_EQ(Image.AlphaChannel(), acNone);
  // 16 blocks of 8 bytes make 128 bytes, so each position holds a different value and a misplaced
  // byte shows up.
  std::iota(Image.RawPixels(), Image.RawPixels() + Image.Size(), Byte(0));
  Image.SetUrl("file:///a.dds");
  auto Copy = Image.MakeCopyCompressed();
  EXPECT_EQ(Copy->Compression(), tcDxt1_RGB);
  EXPECT_EQ(Copy->Size(), 128u);
  EXPECT_EQ(Copy->Url(), "file:///a.dds");
  EXPECT_EQ(std::memcmp(Copy->RawPixels(), Image.RawPixels(), 128), 0);
  EXPECT_EQ(Copy->ClassName(), "TGPUCompressedImage");
  EXPECT_TRUE(Copy->InheritsFrom(TEncodedImage::StaticClass()));

  TGPUCompressedImage Dxt5(4, 4, 1, tcDxt5);
  EXPECT_TRUE(Dxt5.HasAlpha());
  EXPECT_EQ(Dxt5.AlphaChannel(200), acBlending);
}

namespace {
// Returns a copy, because FlipVertical changes the image in place and the tests need the earlier
// bytes.
std::vector<Byte> Data(const TGPUCompressedImage &Image)
{
  return std::vector<Byte>(Image.RawPixels(), Image.RawPixels() + Image.Size());
}
} // namespace

TEST(GPUCompressedImage, FlipDxt1)
{
  TGPUCompressedImage Image(8, 8, 1, tcDxt1_RGB);
  std::iota(Image.RawPixels(), Image.RawPixels() + 32, Byte(0));
  const std::vector<Byte> Original = Data(Image);
  Image.FlipVertical();
  // Block rows exchanged (2 blocks of 8 bytes per row), index bytes 4..7 reversed.
  const std::vector<Byte> Expected{16, 17, 18, 19, 23, 22, 21, 20, 24, 25, 26, 27, 31, 30, 29, 28,
                                   0,  1,  2,  3,  7,  6,  5,  4,  8,  9,  10, 11, 15, 14, 13, 12};
  EXPECT_EQ(Data(Image), Expected);
  Image.FlipVertical();
  EXPECT_EQ(Data(Image), Original);
}

TEST(GPUCompressedImage, FlipPartialBlockRows)
{
  // DXT5 4 x 2: alpha index rows 0 and 1 swapped, colour index bytes 4 and 5 swapped.
  TGPUCompressedImage Dxt5(4, 2, 1, tcDxt5);
  // Alpha indices take 3 bits per pixel, so a row of four is 12 bits and ends in the middle of a
  // byte. Only two rows hold picture; the padding rows r2 and r3 must stay where they are.
  const Byte Block[16] = {1, 2, 0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44};
  std::memcpy(Dxt5.RawPixels(), Block, 16);
  Dxt5.FlipVertical();
  // Rows: r0 = 0x321, r1 = 0x654, r2 = 0x987, r3 = 0xCBA -> r0 = 0x654, r1 = 0x321.
  const std::vector<Byte> Expected{1, 2, 0x54, 0x16, 0x32, 0x87, 0xA9, 0xCB,
                                   0, 0, 0,    0,    0x22, 0x11, 0x33, 0x44};
  EXPECT_EQ(Data(Dxt5), Expected);

  // DXT3 4 x 3: alpha rows 0 and 2, colour bytes 4 and 6.
  TGPUCompressedImage Dxt3(4, 3, 1, tcDxt3);
  // DXT3 stores alpha as two bytes per row. With three rows the middle one stays, as does padding
  // row 3, so bytes 0-1 trade places with 4-5, and 12 with 14.
  std::iota(Dxt3.RawPixels(), Dxt3.RawPixels() + 16, Byte(0));
  Dxt3.FlipVertical();
  const std::vector<Byte> Expected3{4, 5, 2, 3, 0, 1, 6, 7, 8, 9, 10, 11, 14, 13, 12, 15};
  EXPECT_EQ(Data(Dxt3), Expected3);
}

TEST(GPUCompressedImage, FlipThatCannotBeDoneWarns)
{
  TLogCapture Capture;
  // With 6 rows the flipped top block would need rows 5, 4, 3 and 2, which come from two blocks
  // with different colour endpoints. Moving bits cannot do that.
  TGPUCompressedImage Dxt1(4, 6, 1, tcDxt1_RGB);
  std::iota(Dxt1.RawPixels(), Dxt1.RawPixels() + Dxt1.Size(), Byte(0));
  const std::vector<Byte> Before = Data(Dxt1);
  Dxt1.FlipVertical();
  EXPECT_EQ(Data(Dxt1), Before);
  ASSERT_EQ(Capture.Warnings().size(), 1u);
  EXPECT_EQ(Capture.Warnings()[0],
            "S3TC: Cannot flip image compressed with S3TC when image height is not a multiple "
            "of 4 (or 1, 2, 3). Image height is 6");

  for (TTextureCompression C : {tcASTC_4x4_RGBA, tcETC1, tcPvrtc1_4bpp_RGBA}) {
    TGPUCompressedImage Image(8, 8, 1, C);
    Image.SetUrl("x.ktx");
    std::iota(Image.RawPixels(), Image.RawPixels() + Image.Size(), Byte(0));
    const std::vector<Byte> Unchanged = Data(Image);
    Image.FlipVertical();
    EXPECT_EQ(Data(Image), Unchanged);
  }
  // The capture spans the whole test: one warning from the DXT1 image plus three from the loop.
  // ASSERT guards the index below.
  ASSERT_EQ(Capture.Warnings().size(), 4u);
  EXPECT_EQ(Capture.Warnings()[1], "GPU compression: Cannot flip image compressed with ASTC_4x4_RGBA, the "
                                   "image \"x.ktx\" is left upside down");
}

TEST(GPUCompressedImage, DecompressWithoutDecompressor)
{
  TGPUCompressedImage Image(4, 4, 1, tcDxt1_RGB);
  // The error expected below depends on no decompressor being installed in this process.
  ASSERT_EQ(DecompressTexture, nullptr);
  try {
    Image.Decompress();
    FAIL();
  } catch (const ECannotDecompressTexture &E) {
    EXPECT_EQ(E.Message(), "Cannot decompress GPU-compressed texture: no decompressor initialized");
  }
}

TEST(ImageBudget, ChecksIn64Bits)
{
  // A zero dimension is an empty image, not an error.
  EXPECT_EQ(CheckImageSize(0, 100, 1, 4), 0u);
  EXPECT_EQ(CheckImageSize(100, 100, 2, 4), 80000u);
  EXPECT_THROW(CheckImageSize(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 16), EImageTooLarge);
  EXPECT_THROW(CheckImageSize(65536, 65536, 1, 1), EImageLoadError); // 4 Gi pixels, over the default budget
  // 16384 x 16384 is exactly the default pixel budget, but 16 bytes per pixel makes 4 GiB, so the
  // byte limit alone rejects it.
  EXPECT_THROW(CheckImageSize(16384, 16384, 1, 16), EImageTooLarge); // within pixels, over 2 GiB
  const TZelmarLimits Old = Limits();
  Limits().MaxImagePixels = 100;
  // The budget is inclusive: 100 pixels pass, and the 110 pixels below do not.
  EXPECT_EQ(CheckImageSize(10, 10, 1, 4), 400u);
  try {
    CheckImageSize(11, 10, 1, 4);
    FAIL();
  } catch (const EImageTooLarge &E) {
    EXPECT_EQ(E.Message(), "Image size 11 x 10 x 1 (4 bytes per pixel) exceeds the budget of 100 pixels and "
                           "2147483647 bytes");
  }
  Limits() = TZelmarLimits();
  EXPECT_EQ(Limits().MaxImagePixels, QWord(16384) * 16384);
  Limits() = Old;
}
