/*
 * Forwards start-up to the model format registration and shutdown to the class registry.
 */
#include "engine/ifc/ifc_initialization.h"

#include "engine/ifc/ifc_json.h"
#include "engine/ifc/ifc_x3d.h"

namespace zelmar {

void InitializeZelmarIfc()
{
  RegisterIfcModelFormat();
}

void FinalizeZelmarIfc()
{
  FinalizeIfcClasses();
}

} // namespace zelmar
