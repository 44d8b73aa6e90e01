#pragma once
// Start-up and shutdown of the IFC library.

namespace zelmar {

/* Nothing to register yet: the class registry is built on first use (IfcClasses). */
void InitializeZelmarIfc();
/* Frees the class registry. */
void FinalizeZelmarIfc();

} // namespace zelmar
