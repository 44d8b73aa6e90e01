#pragma once
// Start-up and shutdown of the data-access library.

namespace zelmar {

/* Registers the built-in URL protocols and installs the URL services used
   by the base layer; registers the engine's component classes for designs. */
void InitializeZelmarFiles();
/* Frees the design catalogue, the component class registry, the MIME map,
   the detected data location and the protocol registry. */
void FinalizeZelmarFiles();

} // namespace zelmar
