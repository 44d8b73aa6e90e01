// 3D texture and cube-map texture nodes loading their data: PixelTexture3D decoding
// (with sizes past 32 bits), ComposedTexture3D slices, ImageTexture3D and
// ImageCubeMapTexture from DDS files written into a temporary directory, url changes
// that reload, and the six sides of ComposedCubeMapTexture.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/files/uri.h"
#include "engine/images/composite_image.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

// One row of the decoding table: the image field's integers together with the expected warning,
// size and bytes. A Width of 0 means that no image is expected.
struct TPixel3DCase {
  const char *Name;
  // The first four items are the component count, width, height and depth. After them comes one
  // integer per pixel.
  std::vector<std::int32_t> Items;
  const char *Warning;           // part of the one expected warning, or null for none
  Cardinal Width, Height, Depth; // of the loaded image; 0 when none
  std::vector<Byte> Bytes;       // the loaded image's pixel bytes
};

// Components are read from the highest used byte down, so 0xFF80 with two components gives 0xFF,
// 0x80. The needed item count is 4 + width * height * depth: 2 x 2 x 2 needs 12, and 65536 x 65536
// x 2 needs 8589934596. The row with its top bit set is a negative integer and must still decode
// to red 0xFF.
const TPixel3DCase Pixel3DCases[] = {
    {"Grayscale", {1, 2, 1, 1, 0x10, 0xFF}, nullptr, 2, 1, 1, {0x10, 0xFF}},
    {"GrayscaleAlpha", {2, 1, 1, 1, 0xFF80}, nullptr, 1, 1, 1, {0xFF, 0x80}},
    {"Rgb", {3, 1, 1, 2, 0x102030, 0xA0B0C0}, nullptr, 1, 1, 2, {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0}},
    {"RgbAlphaTopBitSet", {4, 1, 1, 1, std::int32_t(0xFF0000FFu)}, nullptr, 1, 1, 1, {0xFF, 0, 0, 0xFF}},
    {"ComponentsZero", {0, 1, 1, 1, 0}, nullptr, 0, 0, 0, {}},
    {"TooFewHeader", {1, 2, 1}, "too few items (must have at least 4)", 0, 0, 0, {}},
    {"InvalidComponents", {5, 1, 1, 1, 0}, "invalid components count", 0, 0, 0, {}},
    {"TooFewPixels", {1, 2, 2, 2, 0}, "must have at least 12", 0, 0, 0, {}},
    {"NegativeSize", {1, -1, 1, 1, 0}, "too few items, must have at least", 0, 0, 0, {}},
    // 65536 * 65536 * 2 is 0 in 32 bits: a 32-bit check let this through.
    {"SizeWrapsIn32Bits", {1, 65536, 65536, 2, 0}, "must have at least 8589934596", 0, 0, 0, {}},
};

class TPixelTexture3DCases : public testing::TestWithParam<TPixel3DCase> {};

} // namespace

TEST_P(TPixelTexture3DCases, Decodes)
{
  const TPixel3DCase &C = GetParam();
  test::TLogCapture Log;
  TPixelTexture3DNode *T = TPixelTexture3DNode::Create("");
  T->SetImage(std::span<const std::int32_t>(C.Items));
  TEncodedImage *Image = T->TextureImage();
  // The node counts as loaded even when the data was refused, so a bad field is not decoded again
  // at the next query.
  EXPECT_TRUE(T->IsTextureLoaded());
  const std::vector<std::string> Warnings = Log.WarningMessages();
  if (C.Warning) {
    // Exactly one warning is allowed, and this check must be fatal because the next line indexes
    // the first entry.
    ASSERT_EQ(Warnings.size(), 1u);
    EXPECT_NE(Warnings[0].find(C.Warning), std::string::npos) << Warnings[0];
  } else
    EXPECT_TRUE(Warnings.empty());
  if (C.Width == 0)
    EXPECT_EQ(Image, nullptr);
  else {
    ASSERT_NE(Image, nullptr);
    EXPECT_EQ(Image->Width(), C.Width);
    EXPECT_EQ(Image->Height(), C.Height);
    EXPECT_EQ(Image->Depth(), C.Depth);
    // The comparison covers as many bytes as the row lists, so a new row should list every byte of
    // its image.
    EXPECT_EQ(std::vector<Byte>(Image->RawPixels(), Image->RawPixels() + C.Bytes.size()), C.Bytes);
  }
  T->FreeIfUnused();
}

INSTANTIATE_TEST_SUITE_P(Items, TPixelTexture3DCases, testing::ValuesIn(Pixel3DCases),
                         [](const testing::TestParamInfo<TPixel3DCase> &I) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // in the table and made of letters and digits.
                           return std::string(I.param.Name);
                         });

TEST(TPixelTexture3D, AlphaDetectedAndUnloadFrees)
{
  TPixelTexture3DNode *T = TPixelTexture3DNode::Create("");
  // Two slices of one pixel each, with alpha 0x80 and 0xFF. The single half-transparent pixel is
  // enough for acBlending.
  T->SetImage(std::vector<std::int32_t>{2, 1, 1, 2, 0xFF80, 0xFFFF});
  ASSERT_NE(T->TextureImage(), nullptr);
  EXPECT_EQ(T->AlphaChannelFinal(), acBlending);
  EXPECT_EQ(T->CacheUsed(), nullptr);
  T->SetIsTextureLoaded(false);
  EXPECT_FALSE(T->IsTextureLoaded());
  T->FreeIfUnused();
}

namespace {

/* The bytes of pixel (X, Y, Z). */
Byte *Px(TZelmarImage &Image, Cardinal X, Cardinal Y, Cardinal Z = 0)
{
  // The qualified name calls the base class's PixelPtr without virtual dispatch, so the result is
  // a plain byte address for every image class passed in.
  return Image.TZelmarImage::PixelPtr(X, Y, Z);
}

// Makes a parentless PixelTexture filled with one colour, meant to be handed straight to a texture
// node's field. The red value marks the slice, so a test can tell which one ended up where.
TPixelTextureNode *SolidSlice(Cardinal Width, Cardinal Height, Byte Red)
{
  TPixelTextureNode *P = TPixelTextureNode::Create("");
  auto Image = std::make_unique<TRGBImage>(Width, Height);
  for (Cardinal Y = 0; Y < Height; ++Y)
    for (Cardinal X = 0; X < Width; ++X)
      Px(*Image, X, Y)[0] = Red, Px(*Image, X, Y)[1] = 0, Px(*Image, X, Y)[2] = 0;
  P->FdImage->SetValue(std::move(Image));
  return P;
}

} // namespace

TEST(TComposedTexture3D, GluesSlicesInOrder)
{
  TComposedTexture3DNode *T = TComposedTexture3DNode::Create("");
  // The slices carry red 10, 20 and 30. Depth Z of the result must hold 10 * (Z + 1), which proves
  // the order. The check reads the last pixel of each slice, at (3, 3).
  T->SetTexture({SolidSlice(4, 4, 10), SolidSlice(4, 4, 20), SolidSlice(4, 4, 30)});
  auto *Image = dynamic_cast<TRGBImage *>(T->TextureImage());
  ASSERT_NE(Image, nullptr);
  EXPECT_EQ(Image->Depth(), 3u);
  for (Cardinal Z = 0; Z < 3; ++Z)
    EXPECT_EQ(Px(*Image, 3, 3, Z)[0], 10 * (Z + 1));
  T->FreeIfUnused();
}

TEST(TComposedTexture3D, RefusesMismatchedAndInvalidSlices)
{
  {
    test::TLogCapture Log;
    TComposedTexture3DNode *T = TComposedTexture3DNode::Create("");
    // Slices are numbered from 0, so the warning about the 2 x 2 texture speaks of slice 1. The
    // first slice sets the size and type the others must match.
    T->SetTexture({SolidSlice(4, 4, 10), SolidSlice(2, 2, 20)});
    EXPECT_EQ(T->TextureImage(), nullptr);
    EXPECT_EQ(Log.CountWarnings("slice 1 doesn't have matching size/type (2 x 2 of TRGBImage)"), 1);
    T->FreeIfUnused();
  }
  {
    test::TLogCapture Log;
    TComposedTexture3DNode *T = TComposedTexture3DNode::Create("");
    // A movie texture with nothing loaded cannot be used as a slice. The result is null as before,
    // but no warning about a slice is expected.
    T->SetTexture({SolidSlice(4, 4, 10), TMovieTextureNode::Create("")});
    EXPECT_EQ(T->TextureImage(), nullptr);
    EXPECT_EQ(Log.CountWarnings("slice"), 0);
    T->FreeIfUnused();
  }
  {
    test::TLogCapture Log;
    TComposedTexture3DNode *T = TComposedTexture3DNode::Create("");
    EXPECT_EQ(T->TextureImage(), nullptr);
    EXPECT_EQ(Log.CountWarnings("ComposedTexture3D has no textures"), 1);
    T->FreeIfUnused();
  }
}

namespace {

// Gives each test a temporary directory and writes volume, cube-map and plain image files into it,
// so the nodes load real files through relative URLs. Pixel colours encode the slice or side they
// belong to.
class TDdsDir : public testing::Test {
protected:
  void SetUp() override { Dir = CreatePrivateTemporaryDirectory(); }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string BaseUrl() const { return FilenameToUriSafe(Dir + "/scene.x3dv"); }
  /* A Size x Size x Depth RGB volume DDS whose slice Z has red 10 * (Z + 1). */
  void WriteVolume(const std::string &Name, Cardinal Size, Cardinal Depth)
  {
    auto Image = std::make_unique<TRGBImage>(Size, Size, Depth);
    for (Cardinal Z = 0; Z < Depth; ++Z)
      for (Cardinal Y = 0; Y < Size; ++Y)
        for (Cardinal X = 0; X < Size; ++X) {
          Byte *P = Px(*Image, X, Y, Z);
          // The red value fits a byte for up to 25 slices (10 * 25 = 250). Beyond that it would
          // wrap around and no longer follow the formula.
          P[0] = Byte(10 * (Z + 1)), P[1] = 0, P[2] = 0;
        }
    TCompositeImage C;
    C.CompositeType = ctVolume;
    C.Width = Size, C.Height = Size, C.Depth = Depth;
    // A volume is stored as a single image that contains all the slices, unlike the cube map below
    // with its one image per side.
    C.Images.emplace_back(std::unique_ptr<TEncodedImage>(std::move(Image)));
    C.SaveToUrl(FilenameToUriSafe(Dir + "/" + Name));
  }
  /* A cube-map DDS of Size x Size RGB sides; side S has red 40 * (S + 1). Missing
     sides (Sides bits by file position) are left out. */
  void WriteCubeMap(const std::string &Name, Cardinal Size, Byte Sides = 0x3F)
  {
    TCubeMapImages Images;
    for (int S = 0; S < 6; ++S) {
      // Bits in Sides count file positions, which need not follow the order of TCubeMapSide, so
      // the side is converted first. The default 0x3F has all six bits set.
      if (!(Sides & (1 << CubeMapSideFilePosition(TCubeMapSide(S)))))
        continue;
      auto Image = std::make_unique<TRGBImage>(Size, Size);
      for (Cardinal Y = 0; Y < Size; ++Y)
        for (Cardinal X = 0; X < Size; ++X) {
          Byte *P = Px(*Image, X, Y);
          P[0] = Byte(40 * (S + 1)), P[1] = 0, P[2] = 0;
        }
      // The array is indexed by side, and the entries of left-out sides stay null. The loop that
      // fills C.Images skips those.
      Images[S] = std::move(Image);
    }
    TCompositeImage C;
    C.CompositeType = ctCubeMap;
    C.Width = Size, C.Height = Size;
    // The stored-sides mask has to agree with the images added below, since it tells a reader
    // which sides the file contains.
    C.SetStoredSides(Sides);
    // Only the present sides, in file order (the writer takes no null layers).
    for (int Position = 0; Position < 6; ++Position)
      for (int S = 0; S < 6; ++S)
        if (CubeMapSideFilePosition(TCubeMapSide(S)) == Position && Images[S])
          C.Images.emplace_back(std::move(Images[S]));
    C.SaveToUrl(FilenameToUriSafe(Dir + "/" + Name));
  }
  void WritePng(const std::string &Name)
  {
    TRGBImage Image(2, 2);
    SaveImage(Image, FilenameToUriSafe(Dir + "/" + Name));
  }
  std::string Dir;
};

} // namespace

TEST_F(TDdsDir, ImageTexture3DSkipsNonCompositeThenLoadsVolume)
{
  WritePng("flat.png");
  WriteVolume("volume.dds", 4, 2);
  test::TLogCapture Log;
  TImageTexture3DNode *T = TImageTexture3DNode::Create("", BaseUrl());
  // The flat PNG is not a composite file, so it is passed over with a warning, and the search goes
  // on to the volume.
  T->SetUrl(std::vector<std::string>{"flat.png", "volume.dds"});
  TEncodedImage *Image = T->TextureImage();
  ASSERT_NE(Image, nullptr);
  EXPECT_EQ(Image->Depth(), 2u);
  EXPECT_EQ(T->CacheUsed(), SharedX3DCache());
  ASSERT_NE(T->TextureComposite(), nullptr);
  EXPECT_EQ(T->TextureComposite()->CompositeType, ctVolume);
  EXPECT_EQ(
      Log.CountWarnings("Only composite formats (DDS, KTX...) are supported for ImageTexture3D node, but "
                        "URL is \"" +
                        FilenameToUriSafe(Dir + "/flat.png") + "\""),
      1);
  T->FreeIfUnused();
  // Destroying the node must return the composite file to the cache as well, or the cache would
  // not be empty.
  EXPECT_TRUE(SharedX3DCache()->Empty());
}

TEST_F(TDdsDir, ImageTexture3DReloadsWhenUrlChanges)
{
  WriteVolume("two.dds", 4, 2);
  WriteVolume("four.dds", 4, 4);
  TImageTexture3DNode *T = TImageTexture3DNode::Create("", BaseUrl());
  T->SetUrl(std::vector<std::string>{"two.dds"});
  ASSERT_NE(T->TextureImage(), nullptr);
  EXPECT_EQ(T->TextureImage()->Depth(), 2u);
  // The new url must drop the volume that is already loaded. If the old one were kept, the depth
  // would still be 2. The cache check at the end confirms that neither file stays behind.
  T->SetUrl(std::vector<std::string>{"four.dds"});
  ASSERT_NE(T->TextureImage(), nullptr);
  EXPECT_EQ(T->TextureImage()->Depth(), 4u);
  T->FreeIfUnused();
  EXPECT_TRUE(SharedX3DCache()->Empty());
}

TEST_F(TDdsDir, ImageTexture3DRefusesCubeMapAndMissingFile)
{
  WriteCubeMap("cube.dds", 4);
  test::TLogCapture Log;
  TImageTexture3DNode *T = TImageTexture3DNode::Create("", BaseUrl());
  // Both URLs fail for different reasons: the first file does not exist, and the second loads but
  // holds a cube map. Each gives its own warning, and the node ends up without an image.
  T->SetUrl(std::vector<std::string>{"missing.dds", "cube.dds"});
  EXPECT_EQ(T->TextureImage(), nullptr);
  EXPECT_EQ(Log.CountWarnings("Error when loading ImageTexture3D file"), 1);
  EXPECT_EQ(Log.CountWarnings("doesn't describe a volume (3d) texture"), 1);
  T->FreeIfUnused();
  EXPECT_TRUE(SharedX3DCache()->Empty());
}

TEST_F(TDdsDir, ImageCubeMapLoadsSidesAndFollowsUrl)
{
  WriteCubeMap("a.dds", 4);
  WriteCubeMap("b.dds", 8);
  TImageCubeMapTextureNode *T = TImageCubeMapTextureNode::Create("", BaseUrl());
  T->SetUrl(std::vector<std::string>{"a.dds"});
  // LoadImage gives the caller ownership of the result, so C stays valid whatever later happens to
  // the node's url.
  std::unique_ptr<TCompositeImage> C = T->LoadImage();
  ASSERT_NE(C, nullptr);
  for (int S = 0; S < 6; ++S) {
    TEncodedImage *Side = C->CubeMapImage(TCubeMapSide(S));
    ASSERT_NE(Side, nullptr);
    EXPECT_EQ(Side->Width(), 4u);
    // The sides were written in file order, so finding red 40 * (S + 1) under side S shows that
    // reading maps positions back to the right sides. The largest value, 240, still fits a byte.
    EXPECT_EQ(Side->RawPixels()[0], Byte(40 * (S + 1))) << S;
  }
  EXPECT_EQ(T->AlphaChannelData(), acNone);
  T->SetUrl(std::vector<std::string>{"b.dds"});
  // The width of 8 checked below can come just from the second file, so this call must not reuse
  // the first one's data.
  C = T->LoadImage();
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->CubeMapImage(csNegativeZ)->Width(), 8u);
  T->FreeIfUnused();
}

TEST_F(TDdsDir, ImageCubeMapRefusesWrongFiles)
{
  WritePng("flat.png");
  WriteVolume("volume.dds", 4, 2);
  // 0x1F has bits 0 to 4 set, so the side at file position 5 is missing.
  WriteCubeMap("five.dds", 4, 0x1F);
  test::TLogCapture Log;
  TImageCubeMapTextureNode *T = TImageCubeMapTextureNode::Create("", BaseUrl());
  // Each URL fails a different test: not composite, not found, a volume, and an incomplete cube
  // map. One warning for each shows that all four were tried before null was returned.
  T->SetUrl(std::vector<std::string>{"flat.png", "missing.dds", "volume.dds", "five.dds"});
  EXPECT_EQ(T->LoadImage(), nullptr);
  EXPECT_EQ(Log.CountWarnings("Only composite (DDS, KTX...) format is supported for ImageCubeMapTexture"), 1);
  EXPECT_EQ(Log.CountWarnings("Error when loading composite file"), 1);
  EXPECT_EQ(Log.CountWarnings("doesn't describe a cube map texture"), 1);
  EXPECT_EQ(Log.CountWarnings("doesn't contain all cube map sides"), 1);
  T->FreeIfUnused();
}

TEST(TComposedCubeMapTexture, LoadSidesNeedsAllSix)
{
  TComposedCubeMapTextureNode *T = TComposedCubeMapTextureNode::Create("");
  // The red values 1 to 6 follow the order back, bottom, front, left, right, top. Number 4, the
  // left side, is held back, so the first LoadSides call has to fail.
  T->SetBack(SolidSlice(2, 2, 1));
  T->SetBottom(SolidSlice(2, 2, 2));
  T->SetFront(SolidSlice(2, 2, 3));
  T->SetRight(SolidSlice(2, 2, 5));
  T->SetTop(SolidSlice(2, 2, 6));
  EXPECT_FALSE(T->LoadSides());
  // Sides after the empty left one are not examined.
  EXPECT_FALSE(T->FdRight->Value() &&
               dynamic_cast<TAbstractTexture2DNode *>(T->FdRight->Value())->IsTextureLoaded());
  // Filling the one gap is enough for a second LoadSides call to succeed, so the earlier failure
  // must not be remembered.
  T->SetLeft(SolidSlice(2, 2, 4));
  EXPECT_TRUE(T->LoadSides());
  T->FreeIfUnused();
}
