#pragma once
// Start-up and shutdown of the ZelmarScript library.

namespace zelmar {

/* Registers the handlers of the control functions and the core library, in this order. */
void InitializeZelmarScript();
/* Frees the handler registry. */
void FinalizeZelmarScript();

} // namespace zelmar
