#include "engine/controls/controls_initialization.h"

#include "engine/controls/button.h"
#include "engine/controls/dialog_views.h"
#include "engine/controls/game_controllers.h"
#include "engine/controls/image_control.h"
#include "engine/controls/label.h"
#include "engine/controls/panels.h"
#include "engine/controls/theme.h"
#include "engine/controls/theme_images.h"
#include "engine/controls/ui_font.h"
#include "engine/files/serializable_components.h"

namespace zelmar {

void InitializeZelmarControls()
{
  RegisterSerializableComponent(TZelmarLabel::StaticClassInfo(), "Label");
  RegisterSerializableComponent(TZelmarButton::StaticClassInfo(), "Button");
  RegisterSerializableComponent(TZelmarImageControl::StaticClassInfo(), "Image");
  RegisterSerializableComponent(TZelmarPanel::StaticClassInfo(), "Panel");
  RegisterSerializableComponent(TZelmarRectangleControl::StaticClassInfo(), "Color Rectangle");
  RegisterSerializableComponent(TZelmarShape::StaticClassInfo(), "Shape");
  RegisterSerializableComponent(TZelmarSimpleBackground::StaticClassInfo(), "Simple Background");
  ContainerHooks().UpdateGameControllers = &UpdateGameControllers;
  RegisterDialogResourceStrings();
}

void FinalizeZelmarControls()
{
  ContainerHooks().UpdateGameControllers = nullptr;
  FreeGameControllers();
  FreeThemes();
  FreeDefaultUIFont();
  FreeThemeImages();
}

} // namespace zelmar
