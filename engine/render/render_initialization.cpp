#include "engine/render/render_initialization.h"

namespace zelmar {

void InitializeZelmarRender() {}

void FinalizeZelmarRender() {}

} // namespace zelmar
