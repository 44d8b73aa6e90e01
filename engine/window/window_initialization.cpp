#include "engine/window/window_initialization.h"

#include <memory>

#include "engine/window/application.h"
#include "engine/window/message_dialogs.h"
#include "engine/window/window_menus.h"
#include "engine/window/x11_clipboard.h"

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
  RegisterClipboard(std::make_unique<TX11Clipboard>());
}

void FinalizeZelmarWindow()
{
  if (!Initialized)
    return;
  Initialized = false;
  RegisterClipboard(nullptr); // before the display closes
  FinalizeApplication();
  SetAskYesNoHandler(nullptr);
  FreeMenuItemRegistry();
}

} // namespace zelmar
