/*
 * Fills the registry of script function handlers at start-up and frees it at shutdown.
 */
#include "engine/script/script_initialization.h"

#include "engine/script/script_arrays.h"
#include "engine/script/script_control.h"
#include "engine/script/script_core_functions.h"
#include "engine/script/script_images.h"
#include "engine/script/script_vectors.h"

namespace zelmar {

void InitializeZelmarScript()
{
  // Starting from an empty registry lets this be called again without registering handlers twice.
  FreeFunctionHandlers();
  RegisterControlHandlers();
  RegisterCoreHandlers();
  RegisterVectorHandlers();
  RegisterImageHandlers();
  RegisterArrayHandlers();
}

void FinalizeZelmarScript()
{
  FreeFunctionHandlers();
  SetScriptShortcutLookup(nullptr);
}

} // namespace zelmar
