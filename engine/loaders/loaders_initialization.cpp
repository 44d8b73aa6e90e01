#include "engine/loaders/loaders_initialization.h"

#include "engine/loaders/material_properties.h"

namespace zelmar {

void InitializeZelmarLoaders()
{
  InitializeMaterialPropertiesLoading();
}

void FinalizeZelmarLoaders()
{
  FinalizeMaterialPropertiesLoading();
}

} // namespace zelmar
