/*
 * Starts the base modules in order and shuts them down in reverse, with one flag shared by both
 * functions so that a repeated call of either does nothing. Resource strings, the log and
 * application properties have only a shutdown step here.
 */
#include "engine/base/base_initialization.h"

#include "engine/base/application_properties.h"
#include "engine/base/file_utils.h"
#include "engine/base/log.h"
#include "engine/base/messaging.h"
#include "engine/base/parameters.h"
#include "engine/base/published_properties.h"
#include "engine/base/resource_strings.h"
#include "engine/base/stream_utils.h"
#include "engine/base/timers.h"

namespace zelmar {

namespace {
bool GBaseInitialized = false;
}

void InitializeZelmarBase(int Argc, char **Argv)
{
  if (GBaseInitialized)
    return;
  GBaseInitialized = true;
  InitializeStreamUtils();
  InitializeTimeUtils();
  InitializeParameters(Argc, Argv);
  // Without a program name, including a null Argv, the name passed is an empty string.
  InitializeFileUtils(Argc > 0 && Argv && Argv[0] ? Argv[0] : "");
  InitializePublishedProperties();
  InitializeMessaging();
}

void FinalizeZelmarBase()
{
  if (!GBaseInitialized)
    return;
  GBaseInitialized = false;
  FinalizeMessaging();
  FinalizeResourceStrings();
  FinalizePublishedProperties();
  FinalizeFileUtils();
  FinalizeParameters();
  FinalizeLog();
  FinalizeApplicationProperties();
  FinalizeTimeUtils();
  FinalizeStreamUtils();
}

} // namespace zelmar
