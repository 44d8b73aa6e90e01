#include "engine/loaders/loaders_initialization.h"

namespace zelmar {

void InitializeZelmarLoaders() {}

void FinalizeZelmarLoaders() {}

} // namespace zelmar
