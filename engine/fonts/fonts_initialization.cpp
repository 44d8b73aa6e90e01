/*
 * Gives three font classes their names for design files at start-up, and at shutdown frees the
 * fonts library's global objects.
 */
#include "engine/fonts/fonts_initialization.h"

#include "engine/files/serializable_components.h"
#include "engine/fonts/bitmap_font.h"
#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/fonts.h"
#include "engine/fonts/font_manager.h"
#include "engine/fonts/freetype_library.h"
#include "engine/fonts/texture_font_data.h"

namespace zelmar {

void InitializeZelmarFonts()
{
  RegisterSerializableComponent(TZelmarFont::StaticClassInfo(), "Font");
  RegisterSerializableComponent(TZelmarBitmapFont::StaticClassInfo(), "Bitmap Font");
  RegisterSerializableComponent(TZelmarFontFamily::StaticClassInfo(), "Font Family");
}

void FinalizeZelmarFonts()
{
  FreeEmbeddedFonts();
  FreeEmbeddedFontRegistry();
  FreeGlobalFontManager();
  // Last, because unloading sets the FreeType entry points to nil and nothing may call them
  // afterwards.
  UnloadFreeTypeLibrary();
}

} // namespace zelmar
