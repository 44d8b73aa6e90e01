/*
 * Decides whether an image of given dimensions, or a data block of known size, fits the limits,
 * and throws EImageTooLarge if not. Both checks read Limits() at each call, so a changed limit
 * applies from the next check on.
 */
#include "engine/images/image_budget.h"

#include "engine/base/format.h"
#include "engine/images/image_exceptions.h"

namespace zelmar {

namespace {

bool CheckedMul(QWord A, QWord B, QWord &Result)
{
  return !__builtin_mul_overflow(A, B, &Result);
}

[[noreturn]] void RaiseTooLarge(QWord Width, QWord Height, QWord Depth, QWord PixelSize)
{
  throw EImageTooLarge(
      FormatWithDot("Image size %d x %d x %d (%d bytes per pixel) exceeds the budget of %d pixels "
                    "and %d bytes",
                    {Int64(Width), Int64(Height), Int64(Depth), Int64(PixelSize),
                     Int64(Limits().MaxImagePixels), Int64(MaxImageDataBytes)}));
}

} // namespace

QWord CheckImageSize(QWord Width, QWord Height, QWord Depth, QWord PixelSize)
{
  if (Width == 0 || Height == 0 || Depth == 0 || PixelSize == 0)
    return 0;
  QWord Pixels, Bytes;
  // The order matters: each product is used only after its own overflow test has passed, thanks to
  // short-circuiting. The byte limit can fail alone: 2^29 pixels of 4 bytes make 2^31 bytes, one
  // more than MaxImageDataBytes.
  if (!CheckedMul(Width, Height, Pixels) || !CheckedMul(Pixels, Depth, Pixels) ||
      Pixels > Limits().MaxImagePixels || !CheckedMul(Pixels, PixelSize, Bytes) || Bytes > MaxImageDataBytes)
    RaiseTooLarge(Width, Height, Depth, PixelSize);
  return Bytes;
}

void CheckImageDataSize(QWord Pixels, QWord Bytes)
{
  if (Pixels > Limits().MaxImagePixels || Bytes > MaxImageDataBytes)
    throw EImageTooLarge(FormatWithDot(
        "Image of %d pixels and %d bytes exceeds the budget of %d pixels and %d bytes",
        {Int64(Pixels), Int64(Bytes), Int64(Limits().MaxImagePixels), Int64(MaxImageDataBytes)}));
}

} // namespace zelmar
