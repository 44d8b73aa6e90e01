#pragma once
// The words of the enumerated string fields of the Programmable shaders nodes.

#include "engine/gl/rendering_types.h"

namespace zelmar {

/* The words of TShaderType, in its order ("VERTEX", "GEOMETRY", "FRAGMENT"). */
extern const char *const ShaderTypeNames[3];
/* The words of TUniformMissing, in its order ("WARNING", "IGNORE"). */
extern const char *const UniformMissingNames[2];

} // namespace zelmar
