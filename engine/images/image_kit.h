#pragma once
// The image kit: an 8-bit RGBA picture with rows top first, conversions between
// it and the image classes, and resampling with the kit's filters through a
// separable two-pass resampler.

#include <memory>
#include <span>
#include <vector>

#include "engine/images/encoded_image.h"
#include "engine/math/vectors.h"

namespace zelmar {

/* How images are resampled: riNearest and riBilinear by InternalResize, the others
   by the kit's filters. */
enum TResizeInterpolation {
  riNearest,
  riBilinear,
  riMitchel,
  riBlackman,
  riBlackmanSinc,
  riBlackmanBessel,
  riGaussian,
  riHermite,
  riLanczos,
  riQuadratic,
  riCubic,
  riCatrom,
  riHanning,
  riHamming
};
using TResizeInterpolationInternal = TResizeInterpolation; // riNearest..riBilinear
using TResizeInterpolationFpImage = TResizeInterpolation;  // riMitchel..riHamming

/* A picture of Width x Height records of red, green, blue, alpha bytes; record
   Y x Width + X is pixel (X, Y), row 0 at the top. */
class TInternalZelmarFpImage {
public:
  TInternalZelmarFpImage(Cardinal AWidth, Cardinal AHeight);
  Cardinal Width() const { return FWidth; }
  Cardinal Height() const { return FHeight; }
  TVector4Byte *Data() { return FPixels.data(); }
  const TVector4Byte *Data() const { return FPixels.data(); }
  TVector4Byte &Pixel(Cardinal X, Cardinal Y) { return FPixels[std::size_t(Y) * FWidth + X]; }
  const TVector4Byte &Pixel(Cardinal X, Cardinal Y) const { return FPixels[std::size_t(Y) * FWidth + X]; }

private:
  Cardinal FWidth, FHeight;
  std::vector<TVector4Byte> FPixels;
};

/* A new image of the natural class of the picture (gray or colour, with alpha or not)
   when allowed, else the first allowed of TRGBAlphaImage, TRGBImage, TGrayscaleImage,
   TGrayscaleAlphaImage; one allowed class is used as it is; an empty array allows all.
   Raises Exception when no candidate is allowed. */
std::unique_ptr<TZelmarImage> CreateImageFromFpImage(const TInternalZelmarFpImage &Picture,
                                                     std::span<const TImageClass> AllowedImageClasses);

/* The image's picture resampled to NewWidth x NewHeight (0 keeps the size) with the
   kit's filter of that interpolation. */
std::unique_ptr<TInternalZelmarFpImage> MakeResizedToFpImage(const TZelmarImage &Image, Cardinal NewWidth,
                                                             Cardinal NewHeight,
                                                             TResizeInterpolation Interpolation);

/* The kit's separable resampler on interleaved float pixels of Components values:
   Source is SourceWidth x SourceHeight, the result DestWidth x DestHeight. Both sizes
   must be non-zero. */
std::vector<Single> ResampleFloats(const Single *Source, Cardinal SourceWidth, Cardinal SourceHeight,
                                   Cardinal Components, Cardinal DestWidth, Cardinal DestHeight,
                                   TResizeInterpolation Interpolation);

} // namespace zelmar
