/*
 * Runs the user interface's one-time start-up and its matching shutdown, both guarded by one flag
 * so that repeated calls in either direction do nothing.
 */
#include "engine/ui/ui_initialization.h"

#include "engine/base/application_properties.h"
#include "engine/files/serializable_components.h"
#include "engine/ui/pointer_lock.h"
#include "engine/ui/user_interface.h"
#include "engine/ui/view.h"

namespace zelmar {

namespace {
bool Initialized = false;

void EnableInspectorForDebug()
{
  EnableInputInspectorForDebug();
}
} // namespace

void InitializeZelmarUi()
{
  if (Initialized)
    return;
  // Set before the work below, so a nested call during start-up returns at once.
  Initialized = true;
  InputInspector();
  ApplicationProperties().AddInitializeDebugCallback(TProcedure::Function(&EnableInspectorForDebug));
  RegisterSerializableComponent(TZelmarUserInterface::StaticClassInfo(), "Empty Rectangle");
}

void FinalizeZelmarUi()
{
  if (!Initialized)
    return;
  Initialized = false;
  detail::FinalizeInputInspector();
}

} // namespace zelmar
