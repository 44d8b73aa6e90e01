/*
 * Starts the window library and shuts it down; the Initialized flag makes a repeated call return
 * at once and lets a start-up follow a shutdown.
 */
#include "engine/window/window_initialization.h"

#include "engine/window/application.h"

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
}

void FinalizeZelmarWindow()
{
  if (!Initialized)
    return;
  Initialized = false;
  FinalizeApplication();
  SetAskYesNoHandler(nullptr);
}

} // namespace zelmar
