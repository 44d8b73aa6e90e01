#include "engine/script/script_initialization.h"

#include "engine/script/script_control.h"
#include "engine/script/script_core_functions.h"

namespace zelmar {

void InitializeZelmarScript()
{
  FreeFunctionHandlers();
  RegisterControlHandlers();
  RegisterCoreHandlers();
}

void FinalizeZelmarScript()
{
  FreeFunctionHandlers();
  SetScriptShortcutLookup(nullptr);
}

} // namespace zelmar
