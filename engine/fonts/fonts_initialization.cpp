#include "engine/fonts/fonts_initialization.h"

#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/font_manager.h"
#include "engine/fonts/freetype_library.h"
#include "engine/fonts/texture_font_data.h"

namespace zelmar {

void InitializeZelmarFonts() {}

void FinalizeZelmarFonts()
{
  FreeEmbeddedFonts();
  FreeEmbeddedFontRegistry();
  FreeGlobalFontManager();
  UnloadFreeTypeLibrary();
}

} // namespace zelmar
