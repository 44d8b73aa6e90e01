/*
 * Starts the viewport library with one call and shuts it down with another. Start-up defines the
 * global interact shortcut, registers components and installs hooks, among them the function
 * through which scripts look up shortcuts. Shutdown clears the inspector factory, removes the node
 * builder, finalizes the shortcuts and swaps that lookup for one that reports them as unavailable.
 */
#include "engine/viewport/viewport_initialization.h"

#include "engine/script/script_core_functions.h"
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

namespace {

TZelScriptShortcutLookup FindGlobalShortcut(const std::string &Name, std::string &Description)
{
  // Description is written only when the name is found; otherwise the caller's string stays as it
  // was.
  const TInputShortcut *Shortcut = AllInputs().FindName(Name);
  if (Shortcut == nullptr)
    return slNotFound;
  Description = Shortcut->Description();
  return slFound;
}

// Ignores both arguments and does not touch AllInputs, so it can answer after the shortcuts are
// finalized.
TZelScriptShortcutLookup ShortcutsFinalized(const std::string &, std::string &)
{
  return slUnavailable;
}

} // namespace

void InitializeZelmarViewport()
{
  // The pointing-device action on the world (press, open door); AllInputs owns it.
  auto *Interact = new TInputShortcut("Interact (press, open door)", "interact", igOther);
  Interact->AssignDefault(keyNone, keyNone, "", true, buttonLeft);
  RegisterNavigationComponents();
  SetScriptShortcutLookup(FindGlobalShortcut);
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
  SetScriptShortcutLookup(ShortcutsFinalized);
}

} // namespace zelmar
