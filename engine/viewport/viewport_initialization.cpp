#include "engine/viewport/viewport_initialization.h"

#include "engine/ui/pointer_lock.h"
#include "engine/viewport/debug_overlay.h"
#include "engine/viewport/input_shortcuts.h"
#include "engine/viewport/scene_cache.h"
#include "engine/viewport/sound_source_behavior.h"
#include "engine/viewport/touch_navigation.h"
#include "engine/viewport/transform_node_builder.h"
#include "engine/viewport/viewport_contents.h"
#include "engine/viewport/walk_navigation.h"

namespace zelmar {

void InitializeZelmarViewport()
{
  // The pointing-device action on the world (press, open door); AllInputs owns it.
  auto *Interact = new TInputShortcut("Interact (press, open door)", "interact", igOther);
  Interact->AssignDefault(keyNone, keyNone, "", true, buttonLeft);
  RegisterNavigationComponents();
  RegisterViewportInspector();
  RegisterSoundSourceComponent();
  RegisterTouchNavigationComponent();
  RegisterViewportComponents();
  RegisterSceneWarmupCache();
  InstallTransformNodeBuilder();
}

void FinalizeZelmarViewport()
{
  InputInspector().CreateInspector = nullptr;
  UninstallTransformNodeBuilder();
  FinalizeInputShortcuts();
}

} // namespace zelmar
