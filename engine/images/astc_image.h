#pragma once
// ASTC files: the 16-byte header of ASTC encoders followed by the blocks.

#include <memory>

#include "engine/images/image_formats.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EInvalidASTC, EInvalidImageFormat)

/* Always a TGPUCompressedImage of a linear 2D ASTC kind; the classes are not looked at. */
std::unique_ptr<TEncodedImage> LoadASTC(TStream &Stream, TImageClasses AllowedImageClasses);

} // namespace zelmar
