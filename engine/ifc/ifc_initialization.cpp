#include "engine/ifc/ifc_initialization.h"

#include "engine/ifc/ifc_json.h"

namespace zelmar {

void InitializeZelmarIfc() {}

void FinalizeZelmarIfc()
{
  FinalizeIfcClasses();
}

} // namespace zelmar
