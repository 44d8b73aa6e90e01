// Loading a 2048 x 2048 RGBA PNG held in memory: through the engine's format
// table, through a bare libpng png_read_image loop, and through stb_image.
// Loading a 2048 x 2048 JPEG photo held in memory: through the engine's format
// table and through a bare libjpeg-turbo jpeg_read_scanlines loop (RGB rows,
// bottom first like the engine's images, into a buffer allocated per image).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <stb/stb_image.h>

#include "engine/base/streams.h"
#include "engine/images/image_formats.h"
#include "engine/images/png_image.h"

using namespace zelmar;

namespace {

// Generates one PNG and one JPEG on first use, keeps them as strings in memory, and times several
// decoders over the same bytes, so no disk access is measured. The PNG goes through the engine, a
// libpng loaded at run time and stb_image; the JPEG through the engine and libjpeg. The bare loops
// allocate their pixels in each pass and fill them bottom row first. Throughput counts decoded
// bytes, not compressed ones.
const std::string &TestPng()
{
  static std::string Png = [] {
    TRGBAlphaImage I(2048, 2048);
    Cardinal Seed = 1;
    for (Cardinal Y = 0; Y < 2048; Y++)
      for (Cardinal X = 0; X < 2048; X++) {
        // The top three bits add noise of 0 to 7 to blue. Alpha is opaque except in every third
        // 64-pixel tile along a row or column, where it takes the top eight bits and so varies per
        // pixel.
        Seed = Seed * 1664525 + 1013904223;
        // Smooth areas with some noise, like sprites with gradients.
        *I.PixelPtr(X, Y) = TVector4Byte{Byte(X / 8), Byte(Y / 8), Byte((X ^ Y) + (Seed >> 29)),
                                         Byte((X / 64 + Y / 64) % 3 ? 255 : Seed >> 24)};
      }
    TMemoryStream S;
    SavePNG(I, S);
    return S.DataString();
  }();
  return Png;
}

void EngineLoadPng(benchmark::State &State)
{
  const std::string &Png = TestPng();
  for (auto _ : State) {
    TReadOnlyMemoryStream S(Png.data(), Int64(Png.size()));
    std::unique_ptr<TZelmarImage> I = LoadImageFromStream(S, "image/png");
    benchmark::DoNotOptimize(I->RawPixels());
  }
  State.SetBytesProcessed(State.iterations() * 2048 * 2048 * 4);
}
BENCHMARK(EngineLoadPng)->Unit(benchmark::kMillisecond);

// The bare loop: libpng opened here too, reading from memory into rows.
struct TBarePng {
  // Must stay the first member: members are initialised in declaration order, and each function
  // pointer below looks itself up in this handle. It is null when the library can't be opened, and
  // then all the pointers are null too.
  void *Library = dlopen("libpng16.so.16", RTLD_NOW);
// The type comes from the declaration in png.h; the leading :: is needed because the member has
// the same name as the function.
#define BARE(Name)                                                                                           \
  decltype(&::Name) Name = Library ? reinterpret_cast<decltype(&::Name)>(dlsym(Library, #Name)) : nullptr;
  BARE(png_create_read_struct)
  BARE(png_create_info_struct)
  BARE(png_set_read_fn)
  BARE(png_get_io_ptr)
  BARE(png_read_info)
  BARE(png_get_image_width)
  BARE(png_get_image_height)
  BARE(png_read_image)
  BARE(png_read_end)
  BARE(png_destroy_read_struct)
  BARE(png_get_libpng_ver)
#undef BARE
};

struct TMemoryReader {
  const Byte *Data;
  std::size_t Pos;
};

TBarePng &Bare()
{
  static TBarePng B;
  return B;
}

// libpng calls this for each piece of input. The io pointer is the TMemoryReader given to
// png_set_read_fn, and Pos carries the position from one call to the next.
void BareRead(png_structp P, png_bytep Data, png_size_t Length)
{
  TMemoryReader *R = static_cast<TMemoryReader *>(Bare().png_get_io_ptr(P));
  std::memcpy(Data, R->Data + R->Pos, Length);
  R->Pos += Length;
}

void BareLibpngLoadPng(benchmark::State &State)
{
  const std::string &Png = TestPng();
  TBarePng &B = Bare();
  if (!B.Library) {
    State.SkipWithError("libpng16.so.16 missing");
    return;
  }
  for (auto _ : State) {
    TMemoryReader R{reinterpret_cast<const Byte *>(Png.data()), 0};
    // Passes the loaded library's own version string, so libpng's version check compares it with
    // itself rather than with the header used for the build.
    png_structp P = B.png_create_read_struct(B.png_get_libpng_ver(nullptr), nullptr, nullptr, nullptr);
    png_infop Info = B.png_create_info_struct(P);
    B.png_set_read_fn(P, &R, BareRead);
    B.png_read_info(P, Info);
    png_uint_32 W = B.png_get_image_width(P, Info), H = B.png_get_image_height(P, Info);
    // Plain new[] leaves the bytes unset, so no time goes into clearing them. Four bytes per pixel
    // fits because the test image is RGBA and no conversion is requested.
    std::unique_ptr<Byte[]> Pixels(new Byte[std::size_t(W) * H * 4]);
    std::vector<png_bytep> Rows(H);
    // PNG stores the top row first, so row 0 is pointed at the last row of the buffer, here row
    // 2047.
    for (png_uint_32 Y = 0; Y < H; Y++)
      Rows[Y] = Pixels.get() + std::size_t(H - 1 - Y) * W * 4;
    B.png_read_image(P, Rows.data());
    B.png_read_end(P, nullptr);
    B.png_destroy_read_struct(&P, &Info, nullptr);
    benchmark::DoNotOptimize(Pixels.get());
  }
  State.SetBytesProcessed(State.iterations() * 2048 * 2048 * 4);
}
BENCHMARK(BareLibpngLoadPng)->Unit(benchmark::kMillisecond);

void StbImageLoadPng(benchmark::State &State)
{
  const std::string &Png = TestPng();
  for (auto _ : State) {
    int W, H, N;
    // The last argument asks for four channels whatever the file holds; N receives the file's own
    // count.
    stbi_uc *P =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc *>(Png.data()), int(Png.size()), &W, &H, &N, 4);
    benchmark::DoNotOptimize(P);
    stbi_image_free(P);
  }
  State.SetBytesProcessed(State.iterations() * 2048 * 2048 * 4);
}
BENCHMARK(StbImageLoadPng)->Unit(benchmark::kMillisecond);

/* A photo-like picture: smooth shading, edges and fine noise, quality 90, 4:2:0. */
const std::string &TestJpeg()
{
  static std::string Jpeg = [] {
    TRGBImage I(2048, 2048);
    Cardinal Seed = 7;
    for (Cardinal Y = 0; Y < 2048; Y++)
      for (Cardinal X = 0; X < 2048; X++) {
        Seed = Seed * 1664525 + 1013904223;
        // The top four bits give 0 to 15, so the noise runs from -8 to 7.
        const int Noise = int(Seed >> 28) - 8;
        const int Shade = int((X * 3 + Y * 5) / 32) + ((X / 300 + Y / 170) % 2) * 60;
        Byte *P = reinterpret_cast<Byte *>(I.RowPtr(Y) + X);
        // Without the clamp the cast to Byte would wrap. At the last pixel Shade is 16376 / 32 =
        // 511, which is cut to 255 here.
        P[0] = Byte(std::clamp(Shade + Noise, 0, 255));
        P[1] = Byte(std::clamp(Shade / 2 + 40 + Noise, 0, 255));
        P[2] = Byte(std::clamp(200 - Shade / 3 + Noise, 0, 255));
      }
    TMemoryStream S;
    SaveImageToStream(I, "image/jpeg", S);
    return S.DataString();
  }();
  return Jpeg;
}

void EngineLoadJpeg(benchmark::State &State)
{
  const std::string &Jpeg = TestJpeg();
  for (auto _ : State) {
    TReadOnlyMemoryStream S(Jpeg.data(), Int64(Jpeg.size()));
    std::unique_ptr<TZelmarImage> I = LoadImageFromStream(S, "image/jpeg");
    benchmark::DoNotOptimize(I->RawPixels());
  }
  State.SetBytesProcessed(State.iterations() * 2048 * 2048 * 3);
  State.counters["jpeg_bytes"] = double(Jpeg.size());
}
BENCHMARK(EngineLoadJpeg)->Unit(benchmark::kMillisecond);

void BareLibjpegLoadJpeg(benchmark::State &State)
{
  const std::string &Jpeg = TestJpeg();
  for (auto _ : State) {
    jpeg_decompress_struct Info;
    jpeg_error_mgr Error;
    // The error handler must be set before jpeg_create_decompress, which may already report
    // through it.
    Info.err = jpeg_std_error(&Error);
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, reinterpret_cast<const unsigned char *>(Jpeg.data()),
                 static_cast<unsigned long>(Jpeg.size()));
    jpeg_read_header(&Info, TRUE);
    // Set between the two calls because jpeg_read_header fills in the defaults and
    // jpeg_start_decompress fixes the output settings and size.
    Info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&Info);
    const std::size_t W = Info.output_width, H = Info.output_height;
    std::unique_ptr<Byte[]> Pixels(new Byte[W * H * 3]);
    while (Info.output_scanline < H) {
      JSAMPROW Rows[4];
      // Up to four rows are offered per call, and the library advances output_scanline by the
      // number it wrote. Near the end, min keeps the spare pointers inside the buffer: at scanline
      // 2046 the last three all point at row 0.
      for (int K = 0; K < 4; K++)
        Rows[K] = Pixels.get() + (H - 1 - std::min<std::size_t>(Info.output_scanline + K, H - 1)) * W * 3;
      jpeg_read_scanlines(&Info, Rows, 4);
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    benchmark::DoNotOptimize(Pixels.get());
  }
  State.SetBytesProcessed(State.iterations() * 2048 * 2048 * 3);
}
BENCHMARK(BareLibjpegLoadJpeg)->Unit(benchmark::kMillisecond);

} // namespace
