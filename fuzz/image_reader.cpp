// Fuzz target: one image reader through the format table. fuzz/CMakeLists.txt builds this
// source once per format as fuzz_image_<format>, with ZELMAR_FUZZ_IMAGE_MIME_TYPE set to the
// MIME type that picks the reader.

#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/base/streams.h"
#include "engine/images/image_budget.h"
#include "engine/images/image_formats.h"
#include "fuzz/fuzz_support.h"

#ifndef ZELMAR_FUZZ_IMAGE_MIME_TYPE
#error "ZELMAR_FUZZ_IMAGE_MIME_TYPE must name the MIME type of the format to read"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  using namespace zelmar;
  static bool Initialized = [] {
    fuzz::InitializeEngine();
    Limits().MaxImagePixels = QWord(1) << 22; // keep each run small
    return true;
  }();
  (void)Initialized;
  TReadOnlyMemoryStream Stream(Data, Int64(Size));
  try {
    LoadEncodedImageFromStream(Stream, ZELMAR_FUZZ_IMAGE_MIME_TYPE, {});
  } catch (const Exception &) {
    // Rejected input is the expected outcome.
  }
  return 0;
}
