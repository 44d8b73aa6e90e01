#include "engine/loaders/loaders_initialization.h"

#include "engine/loaders/gltf_import.h"
#include "engine/loaders/material_properties.h"

namespace zelmar {

void InitializeZelmarLoaders()
{
  InitializeMaterialPropertiesLoading();
  RegisterGltfModelFormats();
}

void FinalizeZelmarLoaders()
{
  FinalizeMaterialPropertiesLoading();
}

} // namespace zelmar
