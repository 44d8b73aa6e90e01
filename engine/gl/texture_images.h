#pragma once
// CPU images of textures loaded from URLs, and the reference-counted cache that
// lets every texture naming the same URL with the same load options share one
// image (and one video, through TVideosCache). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/gl/videos.h"
#include "engine/images/composite_image.h"

namespace zelmar {

/* The image classes a texture may have. */
TImageClasses TextureImageClasses();
/* Log lines of the texture image cache (default false). */
extern bool LogTextureCache;
/* The downscaling the application asks for textures that have downscaled
   auto-generated versions: 1 (the default) for full size, N to divide each
   dimension by N. */
extern Cardinal TextureLoadingScale;

/* Loads a texture image. A DDS or KTX URL gives the composite's first image and
   the composite in Composite (which does not own that image); otherwise
   Composite is null. The caller owns both. */
std::unique_ptr<TEncodedImage> LoadTextureImage(const std::string &Url,
                                                std::unique_ptr<TCompositeImage> &Composite,
                                                TLoadImageOptions LoadOptions = {});
std::unique_ptr<TEncodedImage> LoadTextureImage(const std::string &Url, TLoadImageOptions LoadOptions = {});

class TTexturesVideosCache : public TVideosCache {
  ZELMAR_CLASS_NAME(TTexturesVideosCache)
public:
  struct TCachedTexture {
    Integer References = 0;
    std::string Url;
    TLoadImageOptions LoadOptions;
    std::unique_ptr<TEncodedImage> Image; // freed with the last reference
    std::unique_ptr<TCompositeImage> Composite;
    TAlphaChannel AlphaChannel = acNone;
  };

  TTexturesVideosCache() = default;
  ~TTexturesVideosCache() override;

  TEncodedImage *TextureImage_IncReference(const std::string &Url, TCompositeImage *&Composite,
                                           TAlphaChannel &AlphaChannel, TLoadImageOptions LoadOptions = {});
  TEncodedImage *TextureImage_IncReference(const std::string &Url, TAlphaChannel &AlphaChannel,
                                           TLoadImageOptions LoadOptions = {});
  TEncodedImage *TextureImage_IncReference(const std::string &Url, TLoadImageOptions LoadOptions = {});
  /* Releases one reference; Image and Composite become null. An image the cache
     does not hold raises EInternalError. */
  void TextureImage_DecReference(TEncodedImage *&Image, TCompositeImage *&Composite);
  void TextureImage_DecReference(TEncodedImage *&Image);

  bool Empty() const override { return TVideosCache::Empty() && CachedTextures.empty(); }

  std::vector<std::unique_ptr<TCachedTexture>> CachedTextures;
};

/* The process-wide cache used by texture nodes; set by the scene-graph start-up. */
extern TTexturesVideosCache *TexturesVideosCache;

} // namespace zelmar
