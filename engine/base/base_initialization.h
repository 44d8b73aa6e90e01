#pragma once
// Start-up and shutdown of the base library's modules, in one ordered list.

namespace zelmar {

/* Runs the base modules' start-up steps in order. Argc/Argv fill the
   command-line parameters and the executable name. Call once, first. */
void InitializeZelmarBase(int Argc, char **Argv);
/* Runs the shutdown steps in reverse order. Safe to call when not initialized. */
void FinalizeZelmarBase();

} // namespace zelmar
