/*
 * Forwards start-up and shutdown to the image formats code and keeps no state.
 */
#include "engine/images/images_initialization.h"

#include "engine/images/image_formats.h"

namespace zelmar {

void InitializeZelmarImages()
{
  InitializeImageFormats();
}

void FinalizeZelmarImages()
{
  FinalizeImageFormats();
}

} // namespace zelmar
