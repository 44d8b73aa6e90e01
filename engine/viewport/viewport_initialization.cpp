#include "engine/viewport/viewport_initialization.h"

#include "engine/ui/pointer_lock.h"
#include "engine/viewport/debug_overlay.h"
#include "engine/viewport/scene_cache.h"
#include "engine/viewport/sound_source_behavior.h"
#include "engine/viewport/touch_navigation.h"
#include "engine/viewport/transform_node_builder.h"
#include "engine/viewport/viewport_contents.h"

namespace zelmar {

void InitializeZelmarViewport()
{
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
}

} // namespace zelmar
