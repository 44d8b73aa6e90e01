#pragma once
// TDrawableImageCache: one TDrawableImage shared, with reference counting, by all
// users of the same image URL (compared exactly, case-sensitive). One instance,
// DrawableImageCache(), created on first use. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"

namespace zelmar {

class TDrawableImage;

class TDrawableImageCache : public TObject {
  ZELMAR_CLASS_NAME(TDrawableImageCache)
public:
  TDrawableImageCache();
  ~TDrawableImageCache() override;

  /* The image of Url, loaded on the first request (smooth scaling); the caller
     holds one reference. A loading failure propagates and adds nothing. */
  TDrawableImage *AcquireDrawableImage(const std::string &Url);
  /* Gives one reference back and sets Image to nullptr; the last one frees the
     image. Nothing for nullptr; EInternalError for an image the cache does not hold. */
  void FreeDrawableImage(TDrawableImage *&Image);

  /* Log "++" and "--" lines under "DrawableImageCache" (default false). */
  bool Log = false;
  /* Entries held now (tests). */
  Integer Count() const { return Integer(FEntries.size()); }

private:
  struct TCachedDrawableImage {
    Integer References = 0;
    std::string Url;
    std::unique_ptr<TDrawableImage> Image;
  };
  std::vector<TCachedDrawableImage> FEntries;
};

TDrawableImageCache &DrawableImageCache();
/* Frees the instance and every image it still holds (library shutdown). */
void FreeDrawableImageCache();

} // namespace zelmar
