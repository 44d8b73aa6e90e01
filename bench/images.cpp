// Image throughput, each next to memcpy of the same number of bytes:
// Assign between byte formats, run-length decoding of a 4 MB block, and
// DrawFrom blending of RGBA onto RGBA, of sprite-like RGBA (mostly opaque or transparent)
// onto RGBA and of RGBA onto RGB, each next to the portable row kernels (*_Plain).
// Bytes per second count the larger of the bytes read and written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/base/streams.h"
#include "engine/images/embedded_data.h"
#include "engine/images/image_draw_kernels.h"
#include "engine/images/images.h"

using namespace zelmar;

namespace {

constexpr Cardinal Side = 1024; // 1024 x 1024 pixels: 4 MB as RGBA

template <class TImage> void FillRandom(TImage &Image)
{
  std::mt19937 Random(42);
  for (Cardinal I = 0; I < Image.Size(); I++)
    Image.RawPixels()[I] = Byte(Random());
}

template <class TDest, class TSource> void BM_Assign(benchmark::State &State)
{
  TSource Source(Side, Side);
  FillRandom(Source);
  TDest Dest(Side, Side);
  for (auto _ : State) {
    Dest.Assign(Source);
    benchmark::DoNotOptimize(Dest.RawPixels());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(Int64(State.iterations()) * std::max(Dest.Size(), Source.Size()));
}

void BM_Memcpy(benchmark::State &State)
{
  const std::size_t Size = std::size_t(State.range(0));
  std::vector<Byte> Source(Size, 1), Dest(Size);
  for (auto _ : State) {
    std::memcpy(Dest.data(), Source.data(), Size);
    benchmark::DoNotOptimize(Dest.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(Size));
}

/* A 4 MB glyph-atlas-like plane: long runs of background with short noisy spans. */
std::vector<Byte> AtlasLikePlane()
{
  std::vector<Byte> Plane(Side * Side * 4);
  std::mt19937 Random(7);
  for (std::size_t I = 0; I < Plane.size();) {
    const std::size_t Run = 20 + Random() % 200;
    for (std::size_t J = 0; J < Run && I < Plane.size(); J++, I++)
      Plane[I] = 0;
    const std::size_t Noise = 4 + Random() % 60;
    for (std::size_t J = 0; J < Noise && I < Plane.size(); J++, I++)
      Plane[I] = Byte(Random());
  }
  return Plane;
}

void BM_RleDecompress(benchmark::State &State)
{
  std::vector<Byte> Plane = AtlasLikePlane();
  if (State.range(0) == 1) { // every byte random: leftover chunks only
    std::mt19937 Random(3);
    for (Byte &B : Plane)
      B = Byte(Random());
  }
  TMemoryStream Compressed;
  RleCompress(Plane.data(), Cardinal(Plane.size()), Compressed);
  std::vector<Byte> Output(Plane.size());
  for (auto _ : State) {
    RleDecompress(Compressed.Memory(), Cardinal(Compressed.Size()), Output.data(), Integer(Output.size()));
    benchmark::DoNotOptimize(Output.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(Output.size()));
  State.counters["compressed_bytes"] = double(Compressed.Size());
}

/* A sprite's alphas: runs of transparent and opaque pixels with a few translucent edge pixels. */
void MakeSpriteAlpha(TRGBAlphaImage &Sprite)
{
  std::mt19937 Random(7);
  Byte *P = Sprite.RawPixels();
  for (Cardinal I = 0; I < Sprite.Width() * Sprite.Height(); I++) {
    const unsigned Phase = (I % Side + I / Side) % 64;
    P[I * 4 + 3] = Phase < 24 ? 0 : Phase == 24 || Phase == 63 ? Byte(Random()) : 255;
  }
}

/* RGBA pixels blended (dmBlend) onto a TCanvas, in pixels per second: random alphas, or a
   sprite's. Plain runs the portable row kernels over the same rows in place of DrawFrom. */
template <class TCanvas, bool Sprite, bool Plain> void BM_DrawFromBlend(benchmark::State &State)
{
  TCanvas Canvas(Side, Side);
  TRGBAlphaImage Source(Side, Side);
  FillRandom(Canvas);
  FillRandom(Source);
  if (Sprite)
    MakeSpriteAlpha(Source);
  const std::size_t DestSize = Canvas.PixelSize();
  const auto Kernel =
      DestSize == 4 ? image_internal::BlendRowRGBAOntoRGBAScalar : image_internal::BlendRowRGBAOntoRGBScalar;
  for (auto _ : State) {
    if (Plain)
      for (std::size_t Row = 0; Row < Side; Row++)
        Kernel(Canvas.RawPixels() + Row * Side * DestSize, Source.RawPixels() + Row * Side * 4, Side);
    else
      Canvas.DrawFrom(Source, 0, 0, dmBlend);
    benchmark::DoNotOptimize(Canvas.RawPixels());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(Int64(State.iterations()) * Side * Side);
}

} // namespace

BENCHMARK(BM_DrawFromBlend<TRGBAlphaImage, false, false>)->Name("BM_DrawFromBlend");
BENCHMARK(BM_DrawFromBlend<TRGBAlphaImage, false, true>)->Name("BM_DrawFromBlend_Plain");
BENCHMARK(BM_DrawFromBlend<TRGBAlphaImage, true, false>)->Name("BM_DrawFromBlendSprite");
BENCHMARK(BM_DrawFromBlend<TRGBAlphaImage, true, true>)->Name("BM_DrawFromBlendSprite_Plain");
BENCHMARK(BM_DrawFromBlend<TRGBImage, false, false>)->Name("BM_DrawFromBlendOntoRGB");
BENCHMARK(BM_DrawFromBlend<TRGBImage, false, true>)->Name("BM_DrawFromBlendOntoRGB_Plain");
BENCHMARK(BM_Memcpy)->Arg(Side *Side * 3)->Arg(Side *Side * 4)->Arg(Side *Side);
BENCHMARK(BM_Assign<TRGBAlphaImage, TRGBImage>);
BENCHMARK(BM_Assign<TRGBImage, TRGBAlphaImage>);
BENCHMARK(BM_Assign<TGrayscaleImage, TRGBImage>);
BENCHMARK(BM_Assign<TRGBAlphaImage, TGrayscaleImage>);
BENCHMARK(BM_Assign<TGrayscaleAlphaImage, TRGBAlphaImage>);
BENCHMARK(BM_Assign<TRGBAlphaImage, TRGBAlphaImage>);
BENCHMARK(BM_RleDecompress)->Arg(0)->Arg(1);
