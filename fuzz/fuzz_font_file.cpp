// Font files through FreeType and the glyph atlas builder: a face read from
// memory, an atlas of a few characters at a size taken from the input, the
// metrics, and printing into a small image.
// Input: one byte of size, then the font file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/memory_filesystem.h"
#include "engine/fonts/font_manager.h"
#include "engine/fonts/fonts.h"
#include "engine/fonts/texture_font_data.h"
#include "engine/images/images.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {
// Lives until the process ends (the engine is never shut down here).
TZelmarMemoryFileSystem *Files = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  Files = new TZelmarMemoryFileSystem();
  Files->RegisterUrlProtocol("fuzz-font");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  if (Size < 1)
    return 0;
  const Integer FontSize = 4 + Data[0] % 60;
  TReadOnlyMemoryStream Stream(Data + 1, static_cast<Int64>(Size - 1));
  Files->StoreFile("font.ttf", Stream);
  try {
    const TUnicodeCharSet Characters{'A', 'g', ' ', '?', 0xE9, 0x2500};
    auto FontData = std::make_unique<TTextureFontData>("fuzz-font:/font.ttf", FontSize, Data[0] & 1,
                                                       &Characters, (Data[0] & 0x80) != 0 && FontSize < 16);
    ZELMAR_FUZZ_CHECK(FontData->Image().Width() <= 8192);
    TZelmarFont Font(nullptr);
    Font.Load(FontData.release(), true, true);
    TGrayscaleImage Target(64, 32);
    Font.SetTargetImage(&Target);
    Font.Print(2, 8, TVector4(1, 1, 1, 1), "Ag \xC3\xA9\xE2\x94\x80x");
    Font.Height();
    Font.TextWidth("gAg");
  } catch (const Exception &) {
  }
  // Each input opens its own face: nothing is kept from one input to the next.
  FreeGlobalFontManager();
  return 0;
}
