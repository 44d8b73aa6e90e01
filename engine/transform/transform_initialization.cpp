#include "engine/transform/transform_initialization.h"

namespace zelmar {

void InitializeZelmarTransform() {}

void FinalizeZelmarTransform() {}

} // namespace zelmar
