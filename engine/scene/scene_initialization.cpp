/*
 * Both functions have empty bodies, so calling them changes no state.
 */
#include "engine/scene/scene_initialization.h"

namespace zelmar {

void InitializeZelmarScene() {}

void FinalizeZelmarScene() {}

} // namespace zelmar
