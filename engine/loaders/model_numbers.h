#pragma once
// Numbers in the text of model files: a fast exact parse of the common forms, and the
// engine's own conversion (with its EConvertError) for the rest.

#include <string_view>

#include "engine/base/base_types.h"

namespace zelmar {

/* Token as a single-precision number (an optional leading '+' allowed); false when the
   fast parse does not take all of it. */
bool TryParseModelFloat(std::string_view Token, Single &Value);
/* Token as a number; raises EConvertError when it is none. */
Single ParseModelFloat(std::string_view Token);

} // namespace zelmar
