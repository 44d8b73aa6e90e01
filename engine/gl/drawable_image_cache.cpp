/*
 * Keeps a flat list of entries searched linearly by URL when an image is acquired and by pointer
 * when it is given back. Each acquire must be paired with one free, and the image lives until its
 * count would drop to zero. The cache itself is created on demand and can be made again after it
 * was freed.
 */
#include "engine/gl/drawable_image_cache.h"

#include <cstdint>

#include "engine/base/conversions.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/gl/drawable_image.h"

namespace zelmar {

namespace {

TGlobalOwner<TDrawableImageCache> &Instance()
{
  static TGlobalOwner<TDrawableImageCache> C;
  return C;
}

} // namespace

TDrawableImageCache::TDrawableImageCache() = default;
TDrawableImageCache::~TDrawableImageCache() = default;

TDrawableImage *TDrawableImageCache::AcquireDrawableImage(const std::string &Url)
{
  for (TCachedDrawableImage &E : FEntries)
    if (E.Url == Url) {
      ++E.References;
      if (Log)
        WriteLogFormat("DrawableImageCache", "++ : TDrawableImage %s : %d", {Url, E.References});
      return E.Image.get();
    }
  // Loading comes before the push, so an exception here leaves the list untouched.
  std::unique_ptr<TDrawableImage> Image = TDrawableImage::CreateFromUrl(Url, true);
  TDrawableImage *Result = Image.get();
  // Growing the vector moves only the owning pointers, so image addresses handed out earlier stay
  // valid.
  FEntries.push_back({1, Url, std::move(Image)});
  if (Log)
    WriteLogFormat("DrawableImageCache", "++ : TDrawableImage %s : %d", {Url, 1});
  return Result;
}

void TDrawableImageCache::FreeDrawableImage(TDrawableImage *&Image)
{
  if (!Image)
    return;
  for (auto It = FEntries.begin(); It != FEntries.end(); ++It)
    if (It->Image.get() == Image) {
      // Logged before the erase, while the entry's URL still exists.
      if (Log)
        WriteLogFormat("DrawableImageCache", "-- : TDrawableImage %s : %d", {It->Url, It->References - 1});
      Image = nullptr;
      if (It->References == 1)
        FEntries.erase(It);
      else
        --It->References;
      return;
    }
  throw EInternalError(Format("FreeDrawableImage: no reference found for image 0x%s",
                              {IntToHexText(QWord(reinterpret_cast<std::uintptr_t>(Image)), 16)}));
}

TDrawableImageCache &DrawableImageCache()
{
  if (!Instance())
    Instance() = std::make_unique<TDrawableImageCache>();
  return *Instance();
}

void FreeDrawableImageCache()
{
  Instance().reset();
}

} // namespace zelmar
