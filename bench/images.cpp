// Image throughput, each next to memcpy of the same number of bytes:
// Assign between byte formats, run-length decoding of a 4 MB block, and
// DrawFrom blending of RGBA onto RGBA next to a plain loop with the same formula.
// Bytes per second count the larger of the bytes read and written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/base/streams.h"
#include "engine/images/embedded_data.h"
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

/* Translucent RGBA sprites blended onto an RGBA canvas, in pixels per second. */
void BM_DrawFromBlend(benchmark::State &State)
{
  TRGBAlphaImage Canvas(Side, Side), Sprite(Side, Side);
  FillRandom(Canvas);
  FillRandom(Sprite);
  for (auto _ : State) {
    Canvas.DrawFrom(Sprite, 0, 0, dmBlend);
    benchmark::DoNotOptimize(Canvas.RawPixels());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(Int64(State.iterations()) * Side * Side);
}

/* The same formula in a plain loop over the whole block. */
void BM_PlainLoopBlend(benchmark::State &State)
{
  TRGBAlphaImage Canvas(Side, Side), Sprite(Side, Side);
  FillRandom(Canvas);
  FillRandom(Sprite);
  for (auto _ : State) {
    Byte *D = Canvas.RawPixels();
    const Byte *S = Sprite.RawPixels();
    for (std::size_t I = 0; I < std::size_t(Side) * Side; I++, D += 4, S += 4) {
      const unsigned A = S[3];
      for (int C = 0; C < 3; C++)
        D[C] = Byte(std::min(255u, D[C] * (255 - A) / 255 + A * S[C] / 255));
    }
    benchmark::DoNotOptimize(Canvas.RawPixels());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(Int64(State.iterations()) * Side * Side);
}

} // namespace

BENCHMARK(BM_DrawFromBlend);
BENCHMARK(BM_PlainLoopBlend);
BENCHMARK(BM_Memcpy)->Arg(Side *Side * 3)->Arg(Side *Side * 4)->Arg(Side *Side);
BENCHMARK(BM_Assign<TRGBAlphaImage, TRGBImage>);
BENCHMARK(BM_Assign<TRGBImage, TRGBAlphaImage>);
BENCHMARK(BM_Assign<TGrayscaleImage, TRGBImage>);
BENCHMARK(BM_Assign<TRGBAlphaImage, TGrayscaleImage>);
BENCHMARK(BM_Assign<TGrayscaleAlphaImage, TRGBAlphaImage>);
BENCHMARK(BM_Assign<TRGBAlphaImage, TRGBAlphaImage>);
BENCHMARK(BM_RleDecompress)->Arg(0)->Arg(1);
