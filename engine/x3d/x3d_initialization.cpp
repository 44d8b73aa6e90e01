#include "engine/x3d/x3d_initialization.h"

#include "engine/x3d/x3d_fields_manager.h"

namespace zelmar {

void InitializeZelmarX3D() {}

void FinalizeZelmarX3D()
{
  FinalizeX3DFieldsManager();
}

} // namespace zelmar
