/*
 * Converts between the image classes and TInternalZelmarFpImage, an interleaved four-byte pixel
 * picture whose rows run in the opposite vertical order, and resamples pixels with a choice of
 * filter kernels. The per-class conversions share two row-flipping templates and differ only in a
 * per-pixel lambda; CreateImageFromFpImage picks the class first and then runs the matching
 * conversion. Resizing goes image to picture, bytes to floats, ResampleFloats, then clamped bytes
 * again. ResampleFloats asks FilterOf for a kernel and Contributions for normalised weights, once
 * per axis.
 */
#include "engine/images/image_kit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/exceptions.h"
#include "engine/images/image_budget.h"
#include "engine/images/image_internal.h"
#include "engine/images/images.h"

namespace zelmar {

using namespace image_internal;

TInternalZelmarFpImage::TInternalZelmarFpImage(Cardinal AWidth, Cardinal AHeight)
    : FWidth(AWidth), FHeight(AHeight)
{
  // CheckImageSize runs before the allocation; its result is a byte count at 4 bytes per pixel, so
  // dividing by 4 gives the number of pixels.
  FPixels.resize(std::size_t(CheckImageSize(AWidth, AHeight, 1, 4) / 4));
}

// ---------------------------------------------------------------------------
// Conversions. Picture row Height - 1 - k is image row k.

namespace {

// SetSize replaces the image's dimensions with the picture's, at depth 1, before any row pointer
// is taken. In a picture of height 3, image row 0 is read from picture row 2.
template <class TImage, class TConvert>
void FromPicture(TImage &Image, const TInternalZelmarFpImage &Picture, TConvert Convert)
{
  Image.SetSize(Picture.Width(), Picture.Height(), 1);
  for (Cardinal Y = 0; Y < Picture.Height(); Y++) {
    const TVector4Byte *Src = &Picture.Pixel(0, Picture.Height() - 1 - Y);
    auto *Dst = Image.RowPtr(Y);
    for (Cardinal X = 0; X < Picture.Width(); X++)
      Dst[X] = Convert(Src[X]);
  }
}

// Uses only width and height, since a picture has no depth. The flip is the same as in
// FromPicture, so converting there and back restores the row order.
template <class TImage, class TConvert>
std::unique_ptr<TInternalZelmarFpImage> ToPicture(const TImage &Image, TConvert Convert)
{
  auto Picture = std::make_unique<TInternalZelmarFpImage>(Image.Width(), Image.Height());
  for (Cardinal Y = 0; Y < Image.Height(); Y++) {
    const auto *Src = Image.RowPtr(Y);
    TVector4Byte *Dst = &Picture->Pixel(0, Image.Height() - 1 - Y);
    for (Cardinal X = 0; X < Image.Width(); X++)
      Dst[X] = Convert(Src[X]);
  }
  return Picture;
}

// The weights 54 + 183 + 19 add up to 256, so a pixel with equal channels keeps its exact value
// and a gray image survives a round trip. Pure red gives 255 x 54 >> 8 = 53.
Byte PictureGray(const TVector4Byte &P)
{
  return GrayByte(P.X, P.Y, P.Z);
}

} // namespace

void TRGBImage::FromFpImage(const TInternalZelmarFpImage &Picture)
{
  FromPicture(*this, Picture, [](const TVector4Byte &P) { return P.XYZ; });
}
std::unique_ptr<TInternalZelmarFpImage> TRGBImage::ToFpImage() const
{
  // A class without alpha yields fully opaque pixels, which CreateImageFromFpImage later reads as
  // "no alpha".
  return ToPicture(*this, [](const TVector3Byte &P) { return TVector4Byte(P.X, P.Y, P.Z, 255); });
}

void TRGBAlphaImage::FromFpImage(const TInternalZelmarFpImage &Picture)
{
  FromPicture(*this, Picture, [](const TVector4Byte &P) { return P; });
}
std::unique_ptr<TInternalZelmarFpImage> TRGBAlphaImage::ToFpImage() const
{
  return ToPicture(*this, [](const TVector4Byte &P) { return P; });
}

void TGrayscaleImage::FromFpImage(const TInternalZelmarFpImage &Picture)
{
  FromPicture(*this, Picture, [](const TVector4Byte &P) { return PictureGray(P); });
}
std::unique_ptr<TInternalZelmarFpImage> TGrayscaleImage::ToFpImage() const
{
  return ToPicture(*this, [](Byte V) { return TVector4Byte(V, V, V, 255); });
}

void TGrayscaleAlphaImage::FromFpImage(const TInternalZelmarFpImage &Picture)
{
  // The second component carries alpha; ToFpImage spreads the first over red, green and blue and
  // puts the second back into W.
  FromPicture(*this, Picture, [](const TVector4Byte &P) { return TVector2Byte(PictureGray(P), P.W); });
}
std::unique_ptr<TInternalZelmarFpImage> TGrayscaleAlphaImage::ToFpImage() const
{
  return ToPicture(*this, [](const TVector2Byte &P) { return TVector4Byte(P.X, P.X, P.X, P.Y); });
}

void TRGBFloatImage::FromFpImage(const TInternalZelmarFpImage &Picture)
{
  FromPicture(*this, Picture, [](const TVector4Byte &P) {
    return TVector3(ByteToFloat(P.X), ByteToFloat(P.Y), ByteToFloat(P.Z));
  });
}
std::unique_ptr<TInternalZelmarFpImage> TRGBFloatImage::ToFpImage() const
{
  return ToPicture(*this, [](const TVector3 &P) {
    const TVector3Byte B = Vector3Byte(P);
    return TVector4Byte(B.X, B.Y, B.Z, 255);
  });
}

// A single allowed class is taken without looking at the pixels, even if alpha or colour gets
// lost. Otherwise the pixels decide the narrowest of four byte classes, and a fixed order steps in
// when that one is not allowed. An opaque gray picture with RGB and RGB-alpha allowed becomes
// RGB-alpha, the first in that order. The float class can only be reached as the sole entry.
std::unique_ptr<TZelmarImage> CreateImageFromFpImage(const TInternalZelmarFpImage &Picture,
                                                     std::span<const TImageClass> AllowedImageClasses)
{
  TImageClass ImageClass = nullptr;
  if (AllowedImageClasses.size() == 1)
    ImageClass = AllowedImageClasses[0];
  else {
    bool HasAlpha = false, Gray = true;
    // The scan ends once alpha and colour have both been seen, as nothing can change the answer
    // after that; the inner break leaves just the row, and this condition ends the outer loop. An
    // empty picture counts as opaque gray.
    for (Cardinal Y = Picture.Height(); Y-- > 0 && !(HasAlpha && !Gray);)
      for (Cardinal X = 0; X < Picture.Width(); X++) {
        const TVector4Byte &P = Picture.Pixel(X, Y);
        if (P.W != 255)
          HasAlpha = true;
        if (P.X != P.Y || P.Y != P.Z)
          Gray = false;
        if (HasAlpha && !Gray)
          break;
      }
    const TImageClass Natural =
        Gray ? (HasAlpha ? TGrayscaleAlphaImage::StaticClass() : TGrayscaleImage::StaticClass())
             : (HasAlpha ? TRGBAlphaImage::StaticClass() : TRGBImage::StaticClass());
    auto Allowed = [&](TImageClass C) {
      return AllowedImageClasses.empty() || InImageClasses(C, AllowedImageClasses);
    };
    if (Allowed(Natural))
      ImageClass = Natural;
    else
      for (TImageClass C : {TRGBAlphaImage::StaticClass(), TRGBImage::StaticClass(),
                            TGrayscaleImage::StaticClass(), TGrayscaleAlphaImage::StaticClass()})
        if (Allowed(C)) {
          ImageClass = C;
          break;
        }
    if (ImageClass == nullptr)
      throw Exception("Cannot load FPImage to any of formats allowed by LoadImage AllowedImageClasses");
  }
  auto Result = TZelmarImage::CreateEmpty(ImageClass);
  Result->FromFpImage(Picture);
  return Result;
}

// ---------------------------------------------------------------------------
// The resampler: per output coordinate, a list of input coordinates and normalised
// weights from the filter kernel, stretched by the scale when shrinking. Two passes:
// rows, then columns.

namespace {

constexpr double Pi = std::numbers::pi;

double Sinc(double X)
{
  // The limit at 0 is 1, while the formula would divide zero by zero.
  if (X == 0)
    return 1;
  const double PX = Pi * X;
  return std::sin(PX) / PX;
}

// Falls from 1 at X = 0 (0.42 + 0.5 + 0.08) to 0 at |X| = 1 (0.42 - 0.5 + 0.08). Being periodic,
// it rises again beyond that, so the kernels using it must cut off at their support themselves.
double BlackmanWindow(double X)
{
  return 0.42 + 0.5 * std::cos(Pi * X) + 0.08 * std::cos(2 * Pi * X);
}

/* Even in X; std::cyl_bessel_j takes no negative argument, so it gets |X|. */
double Jinc(double X)
{
  if (X == 0)
    return 1;
  const double PX = Pi * std::fabs(X);
  return 2 * std::cyl_bessel_j(1.0, PX) / PX;
}

/* Mitchell-Netravali family of cubics with parameters B and C. */
double BCCubic(double X, double B, double C)
{
  // The two pieces meet at |X| = 1: with B = C = 1/3 both give 1/18. With B = 0 the kernel is 1 at
  // 0 and 0 at 1, so samples are reproduced at unchanged size; with B = 1 it is 4/6 and 1/6, which
  // blurs even then.
  X = std::fabs(X);
  if (X < 1)
    return ((12 - 9 * B - 6 * C) * X * X * X + (-18 + 12 * B + 6 * C) * X * X + (6 - 2 * B)) / 6;
  if (X < 2)
    return ((-B - 6 * C) * X * X * X + (6 * B + 30 * C) * X * X + (-12 * B - 48 * C) * X + (8 * B + 24 * C)) /
           6;
  return 0;
}

// Support is the kernel's half-width in input pixels before stretching. It only bounds which
// inputs are tried, so a kernel must return sensible values slightly outside it. Kernels need not
// sum to 1, because Contributions normalises.
struct TFilter {
  double Support;
  double (*Kernel)(double);
};

TFilter FilterOf(TResizeInterpolation Interpolation)
{
  switch (Interpolation) {
  case riNearest:
    return {0.5, [](double X) { return std::fabs(X) <= 0.5 ? 1.0 : 0.0; }};
  case riBilinear:
    return {1, [](double X) { return std::max(0.0, 1 - std::fabs(X)); }};
  case riMitchel:
    return {2, [](double X) { return BCCubic(X, 1.0 / 3, 1.0 / 3); }};
  case riBlackman:
    return {1, [](double X) { return std::fabs(X) < 1 ? BlackmanWindow(X) : 0.0; }};
  case riBlackmanSinc:
    return {4, [](double X) { return std::fabs(X) < 4 ? Sinc(X) * BlackmanWindow(X / 4) : 0.0; }};
  case riBlackmanBessel:
    return {3.2383,
            [](double X) { return std::fabs(X) < 3.2383 ? Jinc(X) * BlackmanWindow(X / 3.2383) : 0.0; }};
  case riGaussian:
    return {1.5, [](double X) { return std::exp(-2 * X * X); }};
  case riHermite:
    return {1, [](double X) {
              X = std::fabs(X);
              return X < 1 ? (2 * X - 3) * X * X + 1 : 0.0;
            }};
  case riLanczos:
    return {3, [](double X) { return std::fabs(X) < 3 ? Sinc(X) * Sinc(X / 3) : 0.0; }};
  case riQuadratic:
    return {1.5, [](double X) {
              X = std::fabs(X);
              if (X < 0.5)
                return 0.75 - X * X;
              if (X < 1.5)
                return 0.5 * (X - 1.5) * (X - 1.5);
              return 0.0;
            }};
  case riCubic:
    return {2, [](double X) { return BCCubic(X, 1, 0); }};
  case riCatrom:
    return {2, [](double X) { return BCCubic(X, 0, 0.5); }};
  case riHanning:
    return {3,
            [](double X) { return std::fabs(X) < 3 ? Sinc(X) * (0.5 + 0.5 * std::cos(Pi * X / 3)) : 0.0; }};
  case riHamming:
    return {3,
            [](double X) { return std::fabs(X) < 3 ? Sinc(X) * (0.54 + 0.46 * std::cos(Pi * X / 3)) : 0.0; }};
  }
  // Reached only by a value outside the enumeration, as each case returns.
  throw EInternalError("Unknown resize interpolation");
}

struct TContributions {
  // For output coordinate I: weights Weights[Start[I] .. Start[I + 1]) on inputs First[I] + k.
  std::vector<std::size_t> Start;
  std::vector<Integer> First;
  std::vector<Single> Weights;
};

// InSize must not be 0, or there is no input to clamp to. Shrinking 4 to 2 with riBilinear gives
// Scale, Stretch and Support 2; output 0 has Center 1 and tries inputs 0 to 3, with raw weights
// 0.75, 0.75, 0.25 and 0, stored as 3/7, 3/7, 1/7 and 0.
TContributions Contributions(Cardinal InSize, Cardinal OutSize, const TFilter &Filter)
{
  TContributions Result;
  const double Scale = double(InSize) / double(OutSize);
  const double Stretch = std::max(1.0, Scale); // widen the kernel when shrinking
  const double Support = Filter.Support * Stretch;
  Result.Start.push_back(0);
  std::vector<double> Temp;
  for (Cardinal I = 0; I < OutSize; I++) {
    // Pixel J has its centre at J + 0.5, hence the halves here and in the kernel argument. Without
    // them the result would shift when the size changes.
    const double Center = (I + 0.5) * Scale;
    Integer Lo = Integer(std::floor(Center - Support));
    Integer Hi = Integer(std::ceil(Center + Support));
    // Inputs beyond the border are dropped, not repeated. Dividing by the sum of the remaining
    // weights keeps edges at full brightness.
    Lo = std::max(Lo, 0);
    Hi = std::min(Hi, Integer(InSize) - 1);
    Temp.clear();
    double Sum = 0;
    for (Integer J = Lo; J <= Hi; J++) {
      const double W = Filter.Kernel((J + 0.5 - Center) / Stretch);
      Temp.push_back(W);
      Sum += W;
    }
    if (Sum == 0) { // a box narrower than the pixel spacing: take the nearest input
      Lo = std::clamp(Integer(std::floor(Center)), 0, Integer(InSize) - 1);
      Temp.assign(1, 1.0);
      Sum = 1;
    }
    // Stored only now because the fallback above may have moved Lo.
    Result.First.push_back(Lo);
    for (double W : Temp)
      Result.Weights.push_back(Single(W / Sum));
    Result.Start.push_back(Result.Weights.size());
  }
  return Result;
}

} // namespace

std::vector<Single> ResampleFloats(const Single *Source, Cardinal SourceWidth, Cardinal SourceHeight,
                                   Cardinal Components, Cardinal DestWidth, Cardinal DestHeight,
                                   TResizeInterpolation Interpolation)
{
  const TFilter Filter = FilterOf(Interpolation);
  const std::size_t NC = Components;
  // The intermediate buffer can be far larger than source and result: 10 x 4000 to 4000 x 10
  // passes through 4000 x 4000. It is therefore checked separately, and both checks precede the
  // allocations.
  CheckImageSize(DestWidth, SourceHeight, 1, NC * sizeof(Single));
  CheckImageSize(DestWidth, DestHeight, 1, NC * sizeof(Single));

  // Pass 1: every source row to the new width.
  const TContributions Horizontal = Contributions(SourceWidth, DestWidth, Filter);
  std::vector<Single> Middle(std::size_t(DestWidth) * SourceHeight * NC);
  for (Cardinal Y = 0; Y < SourceHeight; Y++) {
    const Single *Row = Source + std::size_t(Y) * SourceWidth * NC;
    Single *Out = Middle.data() + std::size_t(Y) * DestWidth * NC;
    for (Cardinal X = 0; X < DestWidth; X++) {
      const Single *W = Horizontal.Weights.data() + Horizontal.Start[X];
      const std::size_t Count = Horizontal.Start[X + 1] - Horizontal.Start[X];
      const Single *In = Row + std::size_t(Horizontal.First[X]) * NC;
      for (std::size_t C = 0; C < NC; C++) {
        Single Sum = 0;
        for (std::size_t K = 0; K < Count; K++)
          Sum += W[K] * In[K * NC + C];
        Out[X * NC + C] = Sum;
      }
    }
  }

  // Pass 2: every column to the new height.
  const TContributions Vertical = Contributions(SourceHeight, DestHeight, Filter);
  // Must start at zero, since the second pass adds weighted rows into it. Working on whole rows
  // reads memory in order instead of jumping down columns.
  std::vector<Single> Result(std::size_t(DestWidth) * DestHeight * NC, 0.0f);
  const std::size_t RowValues = std::size_t(DestWidth) * NC;
  for (Cardinal Y = 0; Y < DestHeight; Y++) {
    Single *Out = Result.data() + Y * RowValues;
    const Single *W = Vertical.Weights.data() + Vertical.Start[Y];
    const std::size_t Count = Vertical.Start[Y + 1] - Vertical.Start[Y];
    for (std::size_t K = 0; K < Count; K++) {
      const Single *In = Middle.data() + std::size_t(Vertical.First[Y] + Integer(K)) * RowValues;
      for (std::size_t I = 0; I < RowValues; I++)
        Out[I] += W[K] * In[I];
    }
  }
  return Result;
}

// A new size of 0 keeps that dimension, so 0 x 50 on a 200 x 100 image gives 200 x 50, without
// preserving proportions.
std::unique_ptr<TInternalZelmarFpImage> MakeResizedToFpImage(const TZelmarImage &Image, Cardinal NewWidth,
                                                             Cardinal NewHeight,
                                                             TResizeInterpolation Interpolation)
{
  if (NewWidth == 0)
    NewWidth = Image.Width();
  if (NewHeight == 0)
    NewHeight = Image.Height();
  auto Source = Image.ToFpImage();
  auto Result = std::make_unique<TInternalZelmarFpImage>(NewWidth, NewHeight);
  // Resampling needs at least one input pixel per axis, so empty sizes leave before Contributions
  // is called.
  if (Source->Width() == 0 || Source->Height() == 0 || NewWidth == 0 || NewHeight == 0)
    return Result;
  std::vector<Single> Floats(std::size_t(Source->Width()) * Source->Height() * 4);
  // Relies on TVector4Byte being four packed bytes. The floats keep the 0..255 scale, so no factor
  // is needed on the way back.
  const Byte *Bytes = reinterpret_cast<const Byte *>(Source->Data());
  for (std::size_t I = 0; I < Floats.size(); I++)
    Floats[I] = Bytes[I];
  const std::vector<Single> Resized =
      ResampleFloats(Floats.data(), Source->Width(), Source->Height(), 4, NewWidth, NewHeight, Interpolation);
  Byte *Out = reinterpret_cast<Byte *>(Result->Data());
  // Kernels with negative lobes, such as riLanczos or riCatrom, can overshoot below 0 or above 255
  // near sharp edges; a plain cast would not handle that, so the value is clamped.
  for (std::size_t I = 0; I < Resized.size(); I++)
    Out[I] = RoundClampByte(Resized[I]);
  return Result;
}

} // namespace zelmar
