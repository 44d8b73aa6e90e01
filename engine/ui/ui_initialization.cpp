#include "engine/ui/ui_initialization.h"

namespace zelmar {

namespace {
bool Initialized = false;
}

void InitializeZelmarUi()
{
  if (Initialized)
    return;
  Initialized = true;
}

void FinalizeZelmarUi()
{
  if (!Initialized)
    return;
  Initialized = false;
}

} // namespace zelmar
