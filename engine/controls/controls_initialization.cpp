/*
 * Connects the controls to the rest of the engine at start-up and takes them down at shutdown.
 * Initialization enters the component classes with their captions in the serialization registry,
 * then points two container hooks at functions of this library. Finalization clears those hooks
 * and frees the global objects that the controls share, so it belongs after the last use of a
 * control.
 */
#include "engine/controls/controls_initialization.h"

#include "engine/controls/button.h"
#include "engine/controls/checkbox.h"
#include "engine/controls/clipboard.h"
#include "engine/controls/crosshair.h"
#include "engine/controls/design.h"
#include "engine/controls/dialog_views.h"
#include "engine/controls/edits.h"
#include "engine/controls/game_controllers.h"
#include "engine/controls/image_control.h"
#include "engine/controls/label.h"
#include "engine/controls/packed_groups.h"
#include "engine/controls/panels.h"
#include "engine/controls/project_settings.h"
#include "engine/controls/scroll_view.h"
#include "engine/controls/sliders.h"
#include "engine/controls/theme.h"
#include "engine/controls/theme_images.h"
#include "engine/controls/ui_font.h"
#include "engine/files/serializable_components.h"
#include "engine/ui/container.h"

namespace zelmar {

void InitializeZelmarControls()
{
  // The caption need not resemble the class name: TZelmarRectangleControl is entered as "Color
  // Rectangle" and TZelmarFloatEdit as "Edit (Float)".
  RegisterSerializableComponent(TZelmarLabel::StaticClassInfo(), "Label");
  RegisterSerializableComponent(TZelmarButton::StaticClassInfo(), "Button");
  RegisterSerializableComponent(TZelmarImageControl::StaticClassInfo(), "Image");
  RegisterSerializableComponent(TZelmarPanel::StaticClassInfo(), "Panel");
  RegisterSerializableComponent(TZelmarRectangleControl::StaticClassInfo(), "Color Rectangle");
  RegisterSerializableComponent(TZelmarShape::StaticClassInfo(), "Shape");
  RegisterSerializableComponent(TZelmarSimpleBackground::StaticClassInfo(), "Simple Background");
  RegisterSerializableComponent(TZelmarIntegerSlider::StaticClassInfo(), "Integer Slider");
  RegisterSerializableComponent(TZelmarFloatSlider::StaticClassInfo(), "Float Slider");
  RegisterSerializableComponent(TZelmarTimer::StaticClassInfo(), "Timer");
  RegisterSerializableComponent(TZelmarEdit::StaticClassInfo(), "Edit");
  RegisterSerializableComponent(TZelmarFloatEdit::StaticClassInfo(), "Edit (Float)");
  RegisterSerializableComponent(TZelmarIntegerEdit::StaticClassInfo(), "Edit (Integer)");
  RegisterSerializableComponent(TZelmarVerticalGroup::StaticClassInfo(), "Vertical Group");
  RegisterSerializableComponent(TZelmarHorizontalGroup::StaticClassInfo(), "Horizontal Group");
  RegisterSerializableComponent(TZelmarCrosshair::StaticClassInfo(), "Crosshair");
  RegisterSerializableComponent(TZelmarScrollView::StaticClassInfo(), "Scroll View");
  RegisterSerializableComponent(TZelmarScrollViewManual::StaticClassInfo(), "Scroll View Manual");
  RegisterSerializableComponent(TZelmarCheckbox::StaticClassInfo(), "Checkbox");
  RegisterSerializableComponent(TZelmarDesign::StaticClassInfo(),
                                "Design (Use Another zelmar-user-interface File)");
  RegisterSerializableComponent(TZelmarMask::StaticClassInfo(), "Mask");
  ContainerHooks().UpdateGameControllers = &UpdateGameControllers;
  RegisterDialogResourceStrings();
  // The hook passes a pointer while LoadSettingsFile takes a reference, so the lambda dereferences
  // Container and must be given a non-null one.
  ContainerHooks().LoadSettingsFile = [](TZelmarContainer *Container, const std::string &SettingsUrl) {
    LoadSettingsFile(*Container, SettingsUrl);
  };
}

// Component registrations are left in place; only the hooks and shared objects are undone.
void FinalizeZelmarControls()
{
  // The hook goes first: once it is null, a container update can no longer reach the controllers
  // that the next call frees.
  ContainerHooks().UpdateGameControllers = nullptr;
  FreeGameControllers();
  // Destroys whichever clipboard is current, including a descendant registered by a platform.
  FreeClipboard();
  ContainerHooks().LoadSettingsFile = nullptr;
  FreeWarmupCacheFormats();
  FreeThemes();
  FreeDefaultUIFont();
  FreeThemeImages();
}

} // namespace zelmar
