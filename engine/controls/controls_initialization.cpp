#include "engine/controls/controls_initialization.h"

#include "engine/controls/button.h"
#include "engine/controls/label.h"
#include "engine/controls/theme.h"
#include "engine/controls/theme_images.h"
#include "engine/controls/ui_font.h"
#include "engine/files/serializable_components.h"

namespace zelmar {

void InitializeZelmarControls()
{
  RegisterSerializableComponent(TZelmarLabel::StaticClassInfo(), "Label");
  RegisterSerializableComponent(TZelmarButton::StaticClassInfo(), "Button");
}

void FinalizeZelmarControls()
{
  FreeThemes();
  FreeDefaultUIFont();
  FreeThemeImages();
}

} // namespace zelmar
