#pragma once
// Start-up and shutdown of the controls library.

namespace zelmar {

/* Registers the standard controls for designs. After InitializeZelmarFonts. */
void InitializeZelmarControls();
/* Frees the themes, the default UI font and the theme images. */
void FinalizeZelmarControls();

} // namespace zelmar
