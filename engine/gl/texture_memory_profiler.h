#pragma once
// TTextureMemoryProfiler: a record of every GL texture the engine allocates with
// its size in bytes, to summarise texture memory and find textures left over when
// the rendering context closes. Records exist only while Recording is on. One
// instance, TextureMemoryProfiler(), created on first use. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"

namespace zelmar {

class TEncodedImage;

/* Log every texture upload under "Texture Loading" (default false). */
extern bool LogTextureUploads;

class TTextureMemoryProfiler : public TObject {
  ZELMAR_CLASS_NAME(TTextureMemoryProfiler)
public:
  struct TAllocatedTexture {
    Cardinal TextureId = 0;
    std::string Url;
    Integer Width = 0, Height = 0, Depth = 0;
    bool Mipmaps = false;
    Int64 Size = 0;
    /* The image class name, "cubemap-" in front for cube maps. */
    std::string ImageFormat;
  };

  bool Recording = false;

  /* A texture was loaded; replaces the record of the same TextureId. */
  void Allocate(Cardinal TextureId, const std::string &Url, const std::string &ImageFormat, Int64 Size,
                bool Mipmaps, Integer Width, Integer Height, Integer Depth);
  /* A texture was released (warns when no context is open or, while recording,
     when it was never reported). */
  void Deallocate(Cardinal TextureId);
  /* Called when the context closes: warns when textures are still recorded. */
  void WarnAboutLeftovers();
  /* "Texture memory used: ..." and one line per texture, largest first. */
  std::string UsageReport() const;
  const std::vector<TAllocatedTexture> &Textures() const { return FTextures; }

  /* Bytes of all mipmap levels below level 0 of Image. */
  static Int64 MipmapLevelsSize(const TEncodedImage &Image);
  static Int64 MipmapLevelsSize(Int64 Size, Cardinal Width, Cardinal Height, Cardinal Depth);

private:
  std::vector<TAllocatedTexture> FTextures;
};

TTextureMemoryProfiler &TextureMemoryProfiler();
/* Frees the instance (library shutdown). */
void FreeTextureMemoryProfiler();

/* The one way to release a texture name: tells the profiler, deletes it (when not
   0) and sets Id to 0. */
void FreeGLTextureId(Cardinal &Id);

} // namespace zelmar
