#pragma once
// The pixel budget: the one place that bounds the size of an image in memory.
// Every allocation of image data, and every reader of image headers, checks the
// dimensions here before allocating anything.

#include "engine/base/base_types.h"

namespace zelmar {

/* Default budget: 256 Mi pixels (a 16384 x 16384 picture). */
constexpr QWord DefaultMaxImagePixels = QWord(1) << 28;

/* Largest data block of one image: 2 GiB - 1 bytes (offsets fit in 32 bits). */
constexpr QWord MaxImageDataBytes = (QWord(1) << 31) - 1;

/* The most pixels (width x height x depth) one image may have. */
QWord MaxImagePixels();
/* Changes the budget; 0 restores the default. */
void SetMaxImagePixels(QWord Value);

/* Width x Height x Depth x PixelSize in 64 bits. Raises EImageTooLarge when a product
   overflows, the pixel count exceeds MaxImagePixels or the bytes exceed
   MaxImageDataBytes. Zero dimensions give 0 and never raise. */
QWord CheckImageSize(QWord Width, QWord Height, QWord Depth, QWord PixelSize);

/* Raises EImageTooLarge when a data block of Bytes bytes (for example GPU-compressed
   data of Pixels pixels) is outside the budget. */
void CheckImageDataSize(QWord Pixels, QWord Bytes);

} // namespace zelmar
