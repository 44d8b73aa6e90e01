#pragma once
// Start-up and shutdown of the IFC library.

namespace zelmar {

/* Registers the IFC JSON model format; the class registry is built on first use (IfcClasses). */
void InitializeZelmarIfc();
/* Frees the class registry. */
void FinalizeZelmarIfc();

} // namespace zelmar
