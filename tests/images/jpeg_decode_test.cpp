// JPEG files decode straight into the engine's image: the same pixels as the codec
// kit's own picture (top row first, blue-green-red), for colour, grey, CMYK,
// progressive and damaged files, with every row written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/base/streams.h"
#include "engine/images/codec_kit.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"

using namespace zelmar;
using namespace zelmar::codec_kit;

namespace {

/* A Width x Height JPEG of smooth shading with an edge, in the given colour space. */
std::string MakeJpeg(Cardinal Width, Cardinal Height, J_COLOR_SPACE Space, bool Progressive)
{
  jpeg_compress_struct Info;
  jpeg_error_mgr Error;
  Info.err = jpeg_std_error(&Error);
  jpeg_create_compress(&Info);
  unsigned char *Buffer = nullptr;
  unsigned long Size = 0;
  jpeg_mem_dest(&Info, &Buffer, &Size);
  const int Components = Space == JCS_GRAYSCALE ? 1 : Space == JCS_CMYK ? 4 : 3;
  Info.image_width = Width;
  Info.image_height = Height;
  Info.input_components = Components;
  Info.in_color_space = Space;
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, 85, TRUE);
  if (Progressive)
    jpeg_simple_progression(&Info);
  jpeg_start_compress(&Info, TRUE);
  std::vector<unsigned char> Row(std::size_t(Width) * Components);
  while (Info.next_scanline < Height) {
    const Cardinal Y = Info.next_scanline;
    for (Cardinal X = 0; X < Width; X++)
      for (int C = 0; C < Components; C++)
        Row[std::size_t(X) * Components + C] =
            static_cast<unsigned char>((X * (3 + C) + Y * (5 - C) + (X > Width / 2 ? 90 : 0)) & 0xFF);
    JSAMPROW P = Row.data();
    jpeg_write_scanlines(&Info, &P, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  std::string Result(reinterpret_cast<const char *>(Buffer), Size);
  std::free(Buffer);
  return Result;
}

/* Loads Bytes through the format table and through the kit's picture, and compares. */
void ExpectSamePixels(const std::string &Bytes, TImageClass ExpectedClass)
{
  TReadOnlyMemoryStream S1(Bytes.data(), Int64(Bytes.size()));
  const std::unique_ptr<TZelmarImage> Image = LoadImageFromStream(S1, "image/jpeg");
  ASSERT_EQ(Image->ClassType(), ExpectedClass);
  TReadOnlyMemoryStream S2(Bytes.data(), Int64(Bytes.size()));
  TKitImage K;
  KitLoadImage(S2, K);
  ASSERT_EQ(Image->Width(), K.Width);
  ASSERT_EQ(Image->Height(), K.Height);
  const Cardinal Size = Image->PixelSize();
  ASSERT_EQ(Size, KitPixelSize(K.Format));
  for (Cardinal Y = 0; Y < K.Height; Y++) {
    const Byte *Ours = Image->RowPtr(K.Height - 1 - Y);
    const Byte *Kit = K.Row(Y);
    for (Cardinal X = 0; X < K.Width; X++)
      for (Cardinal C = 0; C < Size; C++)
        ASSERT_EQ(Ours[X * Size + C], Kit[X * Size + (Size == 3 ? 2 - C : C)])
            << "pixel " << X << ", " << Y << " channel " << C;
  }
}

} // namespace

TEST(JpegDecode, StraightIntoTheImageMatchesTheKitPicture)
{
  struct TCase {
    const char *Name;
    J_COLOR_SPACE Space;
    bool Progressive;
    TImageClass Class;
  } Cases[] = {
      {"colour", JCS_RGB, false, TRGBImage::StaticClass()},
      {"progressive", JCS_RGB, true, TRGBImage::StaticClass()},
      {"grey", JCS_GRAYSCALE, false, TGrayscaleImage::StaticClass()},
      {"cmyk", JCS_CMYK, false, TRGBImage::StaticClass()},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    // Odd sizes: partial blocks and row groups at the edges.
    const std::string Jpeg = MakeJpeg(77, 53, C.Space, C.Progressive);
    ExpectSamePixels(Jpeg, C.Class);
    // Cut short: libjpeg fills the missing rows (with a warning); every row is still written.
    ExpectSamePixels(Jpeg.substr(0, Jpeg.size() / 2), C.Class);
  }
}
