#pragma once
// The exception classes of the image library.

#include "engine/base/exceptions.h"

namespace zelmar {

// Class tree and pixel operations.
ZELMAR_DECLARE_EXCEPTION(EImagePosOutOfRange, Exception)
ZELMAR_DECLARE_EXCEPTION(EImageLerpError, Exception)
ZELMAR_DECLARE_EXCEPTION(EImageLerpInvalidClasses, EImageLerpError)
ZELMAR_DECLARE_EXCEPTION(EImageLerpDifferentSizes, EImageLerpError)
ZELMAR_DECLARE_EXCEPTION(EImageAssignmentError, Exception)
ZELMAR_DECLARE_EXCEPTION(EImageCannotConvertFpImage, Exception)
ZELMAR_DECLARE_EXCEPTION(EImageDrawError, Exception)

// Loading (data errors: they carry the URL and position where known) and saving.
ZELMAR_DECLARE_EXCEPTION(EImageLoadError, EDataError)
ZELMAR_DECLARE_EXCEPTION(EInvalidImageFormat, EImageLoadError)
ZELMAR_DECLARE_EXCEPTION(EUnableToLoadImage, EImageLoadError)
/* Image dimensions beyond the pixel budget (image_budget.h), raised before allocating. */
ZELMAR_DECLARE_DATA_ERROR(EImageTooLarge, EImageLoadError, TDataFailure::dfTooLarge)
/* No loader for this MIME type or format ("not mine"). */
ZELMAR_DECLARE_DATA_ERROR(EImageFormatNotSupported, EDataError, TDataFailure::dfNotRecognized)
ZELMAR_DECLARE_EXCEPTION(EImageSaveError, Exception)

// GPU-compressed images: a texture whose compression cannot be decoded here.
ZELMAR_DECLARE_DATA_ERROR(ECannotDecompressTexture, EDataError, TDataFailure::dfNotRecognized)

} // namespace zelmar
