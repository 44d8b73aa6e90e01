#pragma once
// How one texture of an X3D MultiTexture mixes with what came before: the node's mode,
// source and function words of that texture parsed into a TTextureEnv (the record the
// shader generator turns into mixing statements).

#include <string>

#include "engine/render/shader_generator.h"

namespace zelmar {

/* A modulating environment: both channels modulate the texture with the material colour. */
TTextureEnv TextureEnvModulate();

/* The environment of Mode ("MODULATE", "ADD", "DOTPRODUCT3", "OFF", a two-part "rgb,alpha"
   mode ...), Source ("", "DIFFUSE", "SPECULAR", "FACTOR", two-part too) and Function ("",
   "COMPLEMENT", "ALPHAREPLICATE"), case-insensitive. Unknown words are warned about (category
   "VRML/X3D") and fall back to modulate, the previous texture and no function. The source is
   read only when the mode uses one. NeedsConstantColor tells whether the node's colour is an
   operand. */
TTextureEnv TextureEnvFromStrings(const std::string &Mode, const std::string &Source,
                                  const std::string &Function, bool *NeedsConstantColor = nullptr);

} // namespace zelmar
