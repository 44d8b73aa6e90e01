#include "engine/viewport/viewport_initialization.h"

#include "engine/ui/pointer_lock.h"
#include "engine/viewport/inspector.h"

namespace zelmar {

void InitializeZelmarViewport()
{
  RegisterViewportInspector();
}

void FinalizeZelmarViewport()
{
  InputInspector().CreateInspector = nullptr;
}

} // namespace zelmar
