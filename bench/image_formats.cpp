// Loading a 2048 x 2048 RGBA PNG held in memory: through the engine's format
// table, through a bare libpng png_read_image loop, and through stb_image.

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstring>
#include <dlfcn.h>
#include <vector>

#include <png.h>
#include <stb/stb_image.h>

#include "engine/base/streams.h"
#include "engine/images/image_formats.h"
#include "engine/images/png_image.h"

using namespace zelmar;

namespace {

const std::string &TestPng()
{
  static std::string Png = [] {
    InitializeImageFormats();
    TRGBAlphaImage I(2048, 2048);
    Cardinal Seed = 1;
    for (Cardinal Y = 0; Y < 2048; Y++)
      for (Cardinal X = 0; X < 2048; X++) {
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
  void *Library = dlopen("libpng16.so.16", RTLD_NOW);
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
    png_structp P = B.png_create_read_struct(B.png_get_libpng_ver(nullptr), nullptr, nullptr, nullptr);
    png_infop Info = B.png_create_info_struct(P);
    B.png_set_read_fn(P, &R, BareRead);
    B.png_read_info(P, Info);
    png_uint_32 W = B.png_get_image_width(P, Info), H = B.png_get_image_height(P, Info);
    std::unique_ptr<Byte[]> Pixels(new Byte[std::size_t(W) * H * 4]);
    std::vector<png_bytep> Rows(H);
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
    stbi_uc *P =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc *>(Png.data()), int(Png.size()), &W, &H, &N, 4);
    benchmark::DoNotOptimize(P);
    stbi_image_free(P);
  }
  State.SetBytesProcessed(State.iterations() * 2048 * 2048 * 4);
}
BENCHMARK(StbImageLoadPng)->Unit(benchmark::kMillisecond);

} // namespace
