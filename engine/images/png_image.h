#pragma once
// PNG through libpng, opened at run time (libpng16.so.16 and older names), with
// the image codec kit as the fallback when no usable libpng is found.

#include <memory>
#include <string>

#include "engine/images/image_formats.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EInvalidPNG, EInvalidImageFormat)
ZELMAR_DECLARE_EXCEPTION(EPngTransformError, Exception)

/* The format table's entries: libpng when available, else the codec kit. */
std::unique_ptr<TEncodedImage> LoadPNG(TStream &Stream, TImageClasses AllowedImageClasses);
void SavePNG(const TEncodedImage &Image, TStream &Stream);

std::unique_ptr<TZelmarImage> LoadPNGWithLibPng(TStream &Stream, TImageClasses AllowedImageClasses);
void SavePNGWithLibPng(const TEncodedImage &Image, TStream &Stream, bool Interlaced);

bool PngLibraryAvailable();
bool ZlibLibraryAvailable();
/* "%d.%d.%d" of the library, empty until detected. */
const std::string &LibPngVersion();
/* Computes LibPngVersion and logs "LibPng detected (version %s)." once. */
void DetectLibPngVersion();
/* On its first call, logs why PNG goes through the slower kit. */
void LogPngLibraryFailure();

/* The run-time bindings: zlib (only logged), then libpng with its version check.
   FinalizePngLibrary unloads both and forgets the detected version. */
void InitializePngLibrary();
void FinalizePngLibrary();

/* For tests: run as if the library reported this version number (Major x 10000 +
   Minor x 100 + Release); 0 restores the library's own. Takes effect at the next
   InitializePngLibrary. */
void SetPngVersionNumberOverride(Cardinal Value);

} // namespace zelmar
