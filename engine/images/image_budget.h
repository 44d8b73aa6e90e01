#pragma once
// The checks of the pixel budget (Limits().MaxImagePixels, limits.h): every
// allocation of image data, and every reader of image headers, checks the
// dimensions here before allocating anything.

#include "engine/base/base_types.h"
#include "engine/base/limits.h"

namespace zelmar {

/* Largest data block of one image: 2 GiB - 1 bytes. Not a setting: image sizes
   and offsets are 32-bit (TEncodedImage::Size, the embedded data routines). */
constexpr QWord MaxImageDataBytes = (QWord(1) << 31) - 1;

/* Width x Height x Depth x PixelSize in 64 bits. Raises EImageTooLarge when a product
   overflows, the pixel count exceeds Limits().MaxImagePixels or the bytes exceed
   MaxImageDataBytes. Zero dimensions give 0 and never raise. */
QWord CheckImageSize(QWord Width, QWord Height, QWord Depth, QWord PixelSize);

/* Raises EImageTooLarge when a data block of Bytes bytes (for example GPU-compressed
   data of Pixels pixels) is outside the budget. */
void CheckImageDataSize(QWord Pixels, QWord Bytes);

} // namespace zelmar
