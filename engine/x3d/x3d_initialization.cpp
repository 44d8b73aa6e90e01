#include "engine/x3d/x3d_initialization.h"

namespace zelmar {

void InitializeZelmarX3D() {}

void FinalizeZelmarX3D() {}

} // namespace zelmar
