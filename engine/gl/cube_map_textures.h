#pragma once
// Cube-map (six 2D sides) and 3D (volume) texture upload, with mipmaps from a
// composite image (DDS, KTX), from glGenerateMipmap or, for cube maps, from the
// CPU. The caller binds the texture first. A context must be current.

#include <memory>

#include "engine/base/base_types.h"
#include "engine/gl/texture_upload.h"

namespace zelmar {

class TEncodedImage;
class TZelmarImage;
class TCompositeImage;

/* Whether Size (or a square image) may be a cube-map side: a power of two up to
   GL_MAX_CUBE_MAP_TEXTURE_SIZE. Always true without cube-map support. */
bool CubeMapSideFits(Cardinal Size);
bool CubeMapSideFits(const TEncodedImage &Image);
/* The side size to resize to: the next power of two, at least 1, at most the maximum. */
Cardinal CubeMapSideSize(Cardinal Size);
/* A copy of Image resized to a square cube-map side. */
std::unique_ptr<TZelmarImage> ResizedForCubeMap(const TZelmarImage &Image);
/* Replaces Image by its resized copy unless it already fits. */
void ReplaceWithCubeMapSized(std::unique_ptr<TZelmarImage> &Image);

/* Uploads the six sides to the bound GL_TEXTURE_CUBE_MAP TextureId. MipmapsDropped
   tells that mipmaps were asked for but could not be made (use a filter without them). */
void UploadCubeMap(Cardinal TextureId, const TEncodedImage &PositiveX, const TEncodedImage &NegativeX,
                   const TEncodedImage &PositiveY, const TEncodedImage &NegativeY,
                   const TEncodedImage &PositiveZ, const TEncodedImage &NegativeZ,
                   const TCompositeImage *Composite, bool Mipmaps, bool &MipmapsDropped);

/* Whether every size is a power of two up to GL_MAX_3D_TEXTURE_SIZE (true without 3D textures). */
bool VolumeSizeFits(Cardinal Size);
bool VolumeSizeFits(const TEncodedImage &Image);
/* Uploads Image to the bound GL_TEXTURE_3D TextureId and sets its filter (a mipmap
   minification falls back to linear when mipmaps cannot be made). */
void UploadVolumeTexture(Cardinal TextureId, const TEncodedImage &Image, TTextureFilter Filter,
                         const TCompositeImage *Composite);

} // namespace zelmar
