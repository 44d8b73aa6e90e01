#pragma once
// Start-up and shutdown of the fonts library.

namespace zelmar {

/* Registers the font classes for design files. After InitializeZelmarGl. */
void InitializeZelmarFonts();
/* Frees the embedded fonts, the font manager and FreeType. */
void FinalizeZelmarFonts();

} // namespace zelmar
