#include "engine/window/window_initialization.h"

#include "engine/window/application.h"
#include "engine/window/message_dialogs.h"
#include "engine/window/window_menus.h"

namespace zelmar {

void FinalizeApplication();
void RestartApplication();

namespace {

bool Initialized = false;

} // namespace

void InitializeZelmarWindow()
{
  if (Initialized)
    return;
  Initialized = true;
  RestartApplication();
  InitializeMessageDialogs();
}

void FinalizeZelmarWindow()
{
  if (!Initialized)
    return;
  Initialized = false;
  FinalizeApplication();
  SetAskYesNoHandler(nullptr);
  FreeMenuItemRegistry();
}

} // namespace zelmar
