#pragma once
// CPU images to OpenGL 2D textures and back: pixel formats per image class,
// filters and wraps, the size rules for textures, the upload of uncompressed and
// GPU-compressed images with their mipmaps, reading textures and the framebuffer
// into CPU images, and decompression of GPU-compressed images through the GPU.
// Every texture loaded here is reported to the texture memory profiler. A context
// must be current. Main thread only.

#include <array>
#include <memory>
#include <string>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/images/encoded_image.h"
#include "engine/math/rectangles.h"

namespace zelmar {

class TZelmarImage;
class TRGBImage;
class TGrayscaleImage;
class TCompositeImage;
class TDrawableImage;

enum TMinificationFilter {
  minNearest,
  minLinear,
  minNearestMipmapNearest,
  minNearestMipmapLinear,
  minLinearMipmapNearest,
  minLinearMipmapLinear
};
enum TMagnificationFilter { magNearest, magLinear };

struct TTextureFilter {
  TMinificationFilter Minification = minLinear;
  TMagnificationFilter Magnification = magLinear;
  bool UsesMipmaps() const { return Minification >= minNearestMipmapNearest; }
  /* A mipmap minification becomes minLinear. */
  void DisableMipmaps()
  {
    if (UsesMipmaps())
      Minification = minLinear;
  }
  bool operator==(const TTextureFilter &) const = default;
};
constexpr TTextureFilter TextureFilter(TMinificationFilter Minification, TMagnificationFilter Magnification)
{
  return {Minification, Magnification};
}
Cardinal GLMinificationFilter(TMinificationFilter Filter);
Cardinal GLMagnificationFilter(TMagnificationFilter Filter);

/* GL wrap values for S and T. */
using TTextureWrap2D = std::array<Cardinal, 2>;
/* Both GLFeatures->ClampToEdgeMode. */
TTextureWrap2D ClampToEdge2D();

enum TTextureSizing { tsAny, tsRequiredPowerOf2, tsScalablePowerOf2 };
/* Down-scaling of tsScalablePowerOf2 textures (default 1: none) and its floor (16). */
extern Cardinal TextureDownscale;
extern Cardinal TextureDownscaleMinSize;

enum TColorBuffer { cbFront, cbBack, cbColorAttachment0 };

/* The image cannot become a texture (its class, size or compression): a data
   error, since the image comes from outside. */
ZELMAR_DECLARE_EXCEPTION(ETextureLoadError, EDataError)
ZELMAR_DECLARE_EXCEPTION(EImageClassNotSupportedForOpenGL, ETextureLoadError)
ZELMAR_DECLARE_EXCEPTION(ECannotLoadCompressedTexture, ETextureLoadError)
ZELMAR_DECLARE_EXCEPTION(EInvalidImageForOpenGLTexture, ETextureLoadError)
ZELMAR_DECLARE_EXCEPTION(ECannotSaveTextureContents, Exception)

/* The GL format, internal format and swizzle (R, G, B, A sources) of an image
   class; raises EImageClassNotSupportedForOpenGL for other classes. */
void GLFormatsOf(const TEncodedImage &Image, Cardinal &Format, Cardinal &InternalFormat,
                 std::array<Cardinal, 4> &Swizzle);
Cardinal GLPixelFormatOf(const TEncodedImage &Image);
/* Also takes a TGPUCompressedImage (its compression's format). */
Cardinal GLInternalFormatOf(const TEncodedImage &Image);
Cardinal GLPixelTypeOf(const TEncodedImage &Image);
bool IsFloatImage(const TEncodedImage &Image);

/* On the texture bound to Target. */
void SetTextureFilter(Cardinal Target, const TTextureFilter &Filter);
void ApplyMaxAnisotropy(Cardinal Target, Single Anisotropy);

Cardinal TextureSizeFor(Cardinal Size, TTextureSizing Sizing);
bool TextureSizeAcceptable(Cardinal Width, Cardinal Height, TTextureSizing Sizing);
bool ImageHasTextureSize(const TEncodedImage &Image, TTextureSizing Sizing);
/* A resized copy (logged under "Textures"). */
std::unique_ptr<TZelmarImage> ResizedForTexture(const TZelmarImage &Image, TTextureSizing Sizing);
/* Replaces Image by a resized copy when its size does not fit. */
void ReplaceWithTextureSized(std::unique_ptr<TZelmarImage> &Image, TTextureSizing Sizing);

/* Uploads Image into the existing texture TextureId (GL_TEXTURE_2D). A GUI texture
   keeps any size the GPU takes and never has mipmaps. The caller's image is never
   changed. */
void UploadImageToTexture(Cardinal TextureId, const TEncodedImage &Image, TTextureFilter Filter,
                          const TTextureWrap2D &Wrap, const TCompositeImage *CompositeForMipmaps,
                          bool GUITexture);
/* A new texture name with Image uploaded. */
Cardinal CreateGLTextureFromImage(const TEncodedImage &Image, const TTextureFilter &Filter,
                                  const TTextureWrap2D &Wrap, const TCompositeImage *CompositeForMipmaps,
                                  bool GUITexture);
Cardinal CreateGLTextureFromUrl(const std::string &Url, const TTextureFilter &Filter,
                                const TTextureWrap2D &Wrap, bool GUITexture);

/* Level 0 of a 2D texture into an image already sized like it. */
void ReadTextureIntoImage(TZelmarImage &Image, Cardinal Texture);
/* The framebuffer's Rect (from its bottom-left) as a new image of the class. */
std::unique_ptr<TZelmarImage> ReadScreenImage(TImageClass ImageClass, const TRectangle &Rect,
                                              TColorBuffer ReadBuffer);
std::unique_ptr<TRGBImage> ReadScreenRgbImage(const TRectangle &Rect, TColorBuffer ReadBuffer);
std::unique_ptr<TDrawableImage> SaveScreenToDrawableImage(const TRectangle &Rect, TColorBuffer ReadBuffer,
                                                          bool SmoothScaling);
std::unique_ptr<TGrayscaleImage> ReadScreenDepth(const TRectangle &Rect);

/* Grayscale, grayscale-alpha and RGB images as a new RGBA image (byte or float),
   with a warning; nullptr for images that need no conversion. */
std::unique_ptr<TZelmarImage> ConvertToRGBAWhenNoSwizzle(const TZelmarImage &Image);

/* Levels W x H (power-of-two sizes) down to 1 x 1, resized on the CPU. */
/* glTexImage2D of one level of an uncompressed image at Target (a 2D target or a
   cube-map side), with its row alignment and swizzle. */
void UploadImageLevel(Cardinal Target, Cardinal Level, const TZelmarImage &Image, Int64 &TextureMemory);
void GenerateMipmapsOnCpu(Cardinal Target, const TZelmarImage &Image, Int64 &TextureMemory);

/* The context-open and context-close steps of this module (registered by the GL
   library's start-up). */
void TextureUploadContextOpen();
void TextureUploadContextClose();

} // namespace zelmar
