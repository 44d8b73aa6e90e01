// Fuzz target: the jpeg reader through the format table.

#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/base/streams.h"
#include "engine/images/image_budget.h"
#include "engine/images/image_formats.h"
#include "fuzz/fuzz_support.h"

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
    LoadEncodedImageFromStream(Stream, "image/jpeg", {});
  } catch (const Exception &) {
    // Rejected input is the expected outcome.
  }
  return 0;
}
