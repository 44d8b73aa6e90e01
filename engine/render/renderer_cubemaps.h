#pragma once
// The renderer's resources of the texture nodes that are not 2D textures: the cube maps
// made of six 2D texture nodes (ComposedCubeMapTexture) or of one composite image file
// (ImageCubeMapTexture), and the 3D textures (ImageTexture3D, PixelTexture3D,
// ComposedTexture3D). Each node gets its own GL texture, kept as the node's internal
// renderer resource and released with it.
//
// Main thread only; the GL context must be current.

#include "engine/base/base_types.h"
#include "engine/gl/render_options.h"
#include "engine/render/shader_generator.h"

namespace zelmar {

class TAbstractTextureNode;

/* The GL texture of a cube-map or 3D texture node, made on the first call; Type gets
   ttCubeMap or tt3D. 0 for other nodes, and when the node cannot be used (warned once, not
   retried). An ImageCubeMapTexture whose url changed since is made again. */
Cardinal PrepareCubeMapOr3DTexture(TAbstractTextureNode &Node, TTextureType &Type,
                                   TAutoMinificationFilter OptionsMinification = minDefault,
                                   TAutoMagnificationFilter OptionsMagnification = magDefault);

/* GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or GL_TEXTURE_3D. */
Cardinal TextureTypeTarget(TTextureType Type);

} // namespace zelmar
