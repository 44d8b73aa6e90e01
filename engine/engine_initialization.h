#pragma once
// The engine's one start-up and shutdown: every linked engine library's
// InitializeZelmar<Area>() in layer order, and FinalizeZelmar<Area>() in reverse.
//
// The definitions are generated per link set (zelmar_add_startup in
// cmake/Zelmar.cmake): a program links zelmar_engine (every library) or
// zelmar_startup_<area> (<area> and the libraries it uses), and starts exactly
// the libraries it links. Engine libraries never call these.

#include <span>

namespace zelmar {

/* Starts every linked library in layer order. Argc/Argv are the program's
   command line (the base library keeps them as the parameters). Does nothing
   when the engine is already started. When a step raises, the steps already
   done are undone in reverse and the exception passes on. */
void InitializeZelmarEngine(int Argc, char **Argv);
/* Shuts the started libraries down in reverse layer order. Safe to call when
   the engine is not started, and more than once. */
void FinalizeZelmarEngine();
/* True between a complete InitializeZelmarEngine and FinalizeZelmarEngine. */
bool ZelmarEngineInitialized();
/* The linked engine libraries in the order they start ("base", "math", ...). */
std::span<const char *const> ZelmarEngineLibraries();
/* The start-up function of each library of ZelmarEngineLibraries(), in the same
   order ("InitializeZelmarBase"); "" for a library without start-up work. */
std::span<const char *const> ZelmarEngineStartupSteps();

} // namespace zelmar
