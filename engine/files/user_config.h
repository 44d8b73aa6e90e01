#pragma once
// The process-wide user configuration: one TZelmarConfig, created on first use
// without owner, URL or content. The program loads it with Load() (the file
// zelmar-config:/<application name>.conf) and saves it with Save(); the game
// keeps its settings and save slots there. Main thread only.

#include "engine/files/config.h"

namespace zelmar {

/* The user configuration, created on the first call. */
TZelmarConfig &UserConfig();
/* The same instance. */
TZelmarConfig &UserConfigFile();

/* Shutdown: frees the user configuration, which writes itself first when it was
   modified and has a URL (a failure is logged, never raised). */
void FinalizeUserConfig();

} // namespace zelmar
