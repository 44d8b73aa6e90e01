// The dmBlend row kernels against the byte formula, and DrawFrom through them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/images/image_draw_kernels.h"
#include "engine/images/images.h"

using namespace zelmar;
using namespace zelmar::image_internal;

namespace {

// Truncates the two terms separately, and the kernels must give the same result. D = 200, S = 100,
// A = 128 gives 25400 / 255 = 99 plus 12800 / 255 = 50, so 149, although the exact blend is 149.8.
// Alpha 0 keeps D and alpha 255 gives S.
int BLEND(int D, int S, int A)
{
  return std::min(255, D * (255 - A) / 255 + A * S / 255);
}

/* The reference: pixel by pixel, in order, so a row overlapping itself is handled as DrawFrom does. */
void ReferenceRow(Byte *D, std::size_t DestSize, const Byte *S, std::size_t Count)
{
  // Writes three channels only: the alpha of a 4-byte destination keeps its value.
  for (std::size_t I = 0; I < Count; I++, D += DestSize, S += 4)
    for (int C = 0; C < 3; C++)
      D[C] = Byte(BLEND(D[C], S[C], S[3]));
}

enum TAlphaKind { akRandom, akSprite, akTransparent, akOpaque };

/* RGBA pixels; the alphas random, in runs of 0 / 255 / random like a sprite, all 0 or all 255. */
std::vector<Byte> RandomRGBA(std::mt19937 &Random, std::size_t Count, TAlphaKind Kind)
{
  std::vector<Byte> Result(Count * 4);
  // Fills the alphas as well. akRandom keeps them, the other kinds overwrite them below.
  for (auto &B : Result)
    B = Byte(Random());
  // The alpha of the current run. 0 and 255 apply to the whole run, while another value only marks
  // a run in which each pixel draws its own alpha. A sprite row starts transparent until the first
  // change.
  Byte RunAlpha = 0;
  for (std::size_t I = 0; I < Count; I++) {
    Byte &A = Result[I * 4 + 3];
    switch (Kind) {
    case akRandom:
      break;
    case akSprite:
      // A new run starts at about one pixel in five, so runs are short and a row switches often
      // between the transparent, opaque and mixed cases.
      if (Random() % 5 == 0)
        RunAlpha = Byte(Random() % 3 == 0 ? 0 : Random() % 3 == 0 ? Random() : 255);
      A = RunAlpha == 0 || RunAlpha == 255 ? RunAlpha : Byte(Random());
      break;
    case akTransparent:
      A = 0;
      break;
    case akOpaque:
      A = 255;
      break;
    }
  }
  return Result;
}

using TKernel = void (*)(Byte *, const Byte *, std::size_t);
// Kernel takes destination, RGBA source and a count in pixels, not bytes. DestSize is the bytes
// per destination pixel.
struct TKernelCase {
  const char *Name;
  TKernel Kernel;
  std::size_t DestSize;
};
// The order matters: EveryByteCombination takes the first two entries.
const TKernelCase Kernels[] = {
    {"RGBAOntoRGBA", BlendRowRGBAOntoRGBA, 4},
    {"RGBAOntoRGBAScalar", BlendRowRGBAOntoRGBAScalar, 4},
    {"RGBAOntoRGB", BlendRowRGBAOntoRGB, 3},
    {"RGBAOntoRGBScalar", BlendRowRGBAOntoRGBScalar, 3},
};

TEST(DrawKernels, RandomRowsMatchTheFormula)
{
  std::vector<std::size_t> Widths;
  // Covers the empty row and, for a kernel working in steps of up to 16 pixels, each possible
  // remainder both alone and after one full step.
  for (std::size_t W = 0; W <= 33; W++)
    Widths.push_back(W);
  for (std::size_t W : {63, 64, 65, 255, 1027})
    Widths.push_back(W);
  // The fixed seed gives the same rows in each run, so a failure can be repeated.
  std::mt19937 Random(1234);
  for (const auto &K : Kernels)
    for (std::size_t W : Widths)
      for (TAlphaKind Kind : {akRandom, akSprite, akTransparent, akOpaque})
        for (int Repeat = 0; Repeat < 3; Repeat++) {
          SCOPED_TRACE(std::string(K.Name) + " width " + std::to_string(W) + " alphas " +
                       std::to_string(int(Kind)));
          const std::vector<Byte> Source = RandomRGBA(Random, W, Kind);
          // One guard pixel on each side of the row must stay untouched.
          std::vector<Byte> Dest((W + 2) * K.DestSize);
          for (auto &B : Dest)
            B = Byte(Random());
          // Copied before the kernel runs, guard pixels included. Comparing the whole buffers
          // therefore also finds a write before or after the row.
          std::vector<Byte> Expected = Dest;
          ReferenceRow(Expected.data() + K.DestSize, K.DestSize, Source.data(), W);
          K.Kernel(Dest.data() + K.DestSize, Source.data(), W);
          ASSERT_EQ(Dest, Expected);
        }
}

/* Every destination, source and alpha byte through both division forms (vector and scalar). */
TEST(DrawKernels, EveryByteCombination)
{
  constexpr std::size_t Count = 256 * 256;
  std::vector<Byte> Source(Count * 4);
  for (std::size_t I = 0; I < Count; I++) {
    // The index holds the pair: I = 0x1234 gives S = 0x12 and A = 0x34, so 65536 pixels cover all
    // pairs.
    const Byte S = Byte(I >> 8), A = Byte(I);
    Source[I * 4] = S;
    // The XOR and the subtraction only reorder the 256 values, so each channel still meets all
    // pairs, while a kernel that mixes up channels is noticed.
    Source[I * 4 + 1] = Byte(S ^ 0x3C);
    Source[I * 4 + 2] = Byte(255 - S);
    Source[I * 4 + 3] = A;
  }
  std::vector<int> STerm(256 * 256);
  for (int S = 0; S < 256; S++)
    for (int A = 0; A < 256; A++)
      STerm[S * 256 + A] = S * A / 255;
  for (const auto &K : {Kernels[0], Kernels[1]}) {
    std::vector<Byte> Dest(Count * K.DestSize);
    // The kernel blends in place, so the destination is filled again for each D.
    for (int D = 0; D < 256; D++) {
      for (std::size_t I = 0; I < Count; I++) {
        Byte *P = &Dest[I * K.DestSize];
        P[0] = Byte(D);
        P[1] = Byte(D ^ 0xA5);
        P[2] = Byte(255 - D);
        if (K.DestSize == 4)
          P[3] = Byte(I * 7);
      }
      K.Kernel(Dest.data(), Source.data(), Count);
      // Expected values from tables of the two truncated terms.
      int DTerm[3][256];
      for (int A = 0; A < 256; A++) {
        DTerm[0][A] = D * (255 - A) / 255;
        DTerm[1][A] = (D ^ 0xA5) * (255 - A) / 255;
        DTerm[2][A] = (255 - D) * (255 - A) / 255;
      }
      for (std::size_t I = 0; I < Count; I++) {
        const Byte *P = &Dest[I * K.DestSize];
        const Byte *S = &Source[I * 4];
        const Byte A = S[3];
        // The sum needs no limit: the terms are at most 255 - A and A. The fourth byte must still
        // hold the pattern I * 7.
        const bool Good =
            P[0] == DTerm[0][A] + STerm[S[0] * 256 + A] && P[1] == DTerm[1][A] + STerm[S[1] * 256 + A] &&
            P[2] == DTerm[2][A] + STerm[S[2] * 256 + A] && (K.DestSize == 3 || P[3] == Byte(I * 7));
        if (!Good)
          FAIL() << K.Name << ": d " << D << " s " << int(S[0]) << " a " << int(A);
      }
    }
  }
}

// Size() counts bytes, so all channels are filled, alpha included.
void FillRandom(std::mt19937 &Random, TZelmarImage &Image)
{
  for (Cardinal I = 0; I < Image.Size(); I++)
    Image.RawPixels()[I] = Byte(Random());
}

/* DrawFrom with clipping at random positions, compared with the formula pixel by pixel. */
template <class TDest> void CheckDrawFrom(TDrawMode Mode)
{
  std::mt19937 Random(99);
  for (int Repeat = 0; Repeat < 60; Repeat++) {
    const Cardinal DW = 1 + Random() % 40, DH = 1 + Random() % 5, SW = 1 + Random() % 40,
                   SH = 1 + Random() % 5;
    TDest Dest(DW, DH);
    FillRandom(Random, Dest);
    TRGBAlphaImage Source(SW, SH);
    FillRandom(Random, Source);
    // The casts come before the subtractions, because unsigned values would wrap instead of going
    // negative. X runs from -10 to 39, so the rectangle can stick out on either side or miss the
    // image.
    const Integer X = Integer(Random() % 50) - 10, Y = Integer(Random() % 8) - 3;
    const Integer SX = Integer(Random() % 20) - 5, SY = Integer(Random() % 4) - 1;
    const Integer RW = Integer(Random() % 45), RH = Integer(Random() % 6);
    const std::size_t DestSize = Dest.PixelSize();
    std::vector<Byte> Expected(Dest.RawPixels(), Dest.RawPixels() + Dest.Size());
    for (Integer J = 0; J < RH; J++)
      for (Integer I = 0; I < RW; I++) {
        // In 64 bits the comparison with the unsigned sizes stays signed. A negative coordinate
        // would otherwise turn into a huge one.
        const Int64 DX = X + I, DY = Y + J, PX = SX + I, PY = SY + J;
        // A pixel is dropped when either end is outside, so clipping shifts nothing: with X = -2
        // and SX = 0, destination column 0 receives source column 2.
        if (DX < 0 || DY < 0 || PX < 0 || PY < 0 || DX >= DW || DY >= DH || PX >= SW || PY >= SH)
          continue;
        ReferenceRow(&Expected[(std::size_t(DY) * DW + std::size_t(DX)) * DestSize], DestSize,
                     Source.RawPixels() + (std::size_t(PY) * SW + std::size_t(PX)) * 4, 1);
      }
    Dest.DrawFrom(Source, X, Y, SX, SY, RW, RH, Mode);
    ASSERT_EQ(std::vector<Byte>(Dest.RawPixels(), Dest.RawPixels() + Dest.Size()), Expected)
        << "repeat " << Repeat;
  }
}

TEST(DrawKernels, DrawFromRGBAOntoRGBA)
{
  CheckDrawFrom<TRGBAlphaImage>(dmBlend);
}

TEST(DrawKernels, DrawFromRGBAOntoRGB)
{
  CheckDrawFrom<TRGBImage>(dmBlend);
  // An RGB destination stores no alpha, and here the smart mode has to give the same bytes as
  // dmBlend.
  CheckDrawFrom<TRGBImage>(dmBlendSmart);
}

/* An image drawn onto itself, overlapping: each pixel reads the source after the pixels before it
   were written. */
TEST(DrawKernels, OntoItselfPixelByPixel)
{
  std::mt19937 Random(7);
  TRGBAlphaImage Image(37, 2);
  FillRandom(Random, Image);
  std::vector<Byte> Expected(Image.RawPixels(), Image.RawPixels() + Image.Size());
  // Column X + 1 is blended with column X, which the step before has already changed. Only 36 of
  // the 37 columns fit after the shift. Reading several source pixels ahead would use old values
  // and give another result.
  for (int Row = 0; Row < 2; Row++)
    ReferenceRow(&Expected[(std::size_t(Row) * 37 + 1) * 4], 4, &Expected[std::size_t(Row) * 37 * 4], 36);
  Image.DrawFrom(Image, 1, 0, dmBlend);
  EXPECT_EQ(std::vector<Byte>(Image.RawPixels(), Image.RawPixels() + Image.Size()), Expected);
}

} // namespace
