#pragma once
// Start-up and shutdown of the images library.

namespace zelmar {

/* Registers the image formats (and opens libpng when present). After InitializeZelmarFiles. */
void InitializeZelmarImages();
/* Undoes InitializeZelmarImages. */
void FinalizeZelmarImages();

} // namespace zelmar
