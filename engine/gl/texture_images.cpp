/*
 * Loads texture images from URLs and shares them between users through a reference-counted list. A
 * cache request first looks for an entry with the same URL and load options, and loads the image
 * only when there is none. The pointers handed out are borrowed: the entry owns the image and its
 * composite until the last reference is given back. Each TextureImage_IncReference therefore needs
 * one TextureImage_DecReference with the same image pointer, which is how the entry is found
 * again.
 */
#include "engine/gl/texture_images.h"

#include <cstdint>

#include "engine/base/conversions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/images/gpu_compressed_image.h"

namespace zelmar {

bool LogTextureCache = false;
Cardinal TextureLoadingScale = 1;
TTexturesVideosCache *TexturesVideosCache = nullptr;

TImageClasses TextureImageClasses()
{
  static const TImageClass Classes[] = {TRGBImage::StaticClass(),
                                        TRGBAlphaImage::StaticClass(),
                                        TGrayscaleImage::StaticClass(),
                                        TGrayscaleAlphaImage::StaticClass(),
                                        TGPUCompressedImage::StaticClass(),
                                        TGrayscaleFloatImage::StaticClass(),
                                        TGrayscaleAlphaFloatImage::StaticClass(),
                                        TRGBFloatImage::StaticClass(),
                                        TRGBAlphaFloatImage::StaticClass()};
  // The count is a literal, so a class added to Classes is passed on only when this number is
  // raised with it.
  return TImageClasses(Classes, 9);
}

std::unique_ptr<TEncodedImage> LoadTextureImage(const std::string &Url,
                                                std::unique_ptr<TCompositeImage> &Composite,
                                                TLoadImageOptions LoadOptions)
{
  // Cleared first, so a caller reusing its variable doesn't keep the composite of an earlier URL,
  // even when the load below throws.
  Composite.reset();
  if (TCompositeImage::MatchesUrl(Url)) {
    auto Loaded = std::make_unique<TCompositeImage>();
    Loaded->LoadFromUrl(Url, LoadOptions);
    // Ownership of the first image moves out of the composite here. The image and the composite
    // are then two separate objects, which the caller must both keep and free.
    std::unique_ptr<TEncodedImage> First = Loaded->TakeFirstImage();
    if (!First)
      throw EInvalidCompositeImage("Composite image \"" + UriDisplay(Url) + "\" has no image");
    // Handed over only once an image is known to exist; on the exception above, Loaded is freed
    // here and the caller's Composite stays null.
    Composite = std::move(Loaded);
    return First;
  }
  return LoadEncodedImageClasses(Url, TextureImageClasses(), LoadOptions);
}

std::unique_ptr<TEncodedImage> LoadTextureImage(const std::string &Url, TLoadImageOptions LoadOptions)
{
  std::unique_ptr<TCompositeImage> Composite;
  return LoadTextureImage(Url, Composite, LoadOptions);
}

// Only the entries go away with the vector. Releasing the pointers first keeps the unique_ptr
// members from deleting images that users still point to.
TTexturesVideosCache::~TTexturesVideosCache()
{
  // Images still referenced are left to their holders.
  for (auto &Entry : CachedTextures) {
    (void)Entry->Image.release();
    (void)Entry->Composite.release();
  }
}

TEncodedImage *TTexturesVideosCache::TextureImage_IncReference(const std::string &Url,
                                                               TCompositeImage *&Composite,
                                                               TAlphaChannel &AlphaChannel,
                                                               TLoadImageOptions LoadOptions)
{
  // Both the URL and the options must match, so one URL requested with two different options is
  // loaded twice and gets two entries, each with its own count.
  for (auto &Entry : CachedTextures)
    if (Entry->Url == Url && Entry->LoadOptions == LoadOptions) {
      ++Entry->References;
      if (LogTextureCache)
        WriteLogFormat("++", "Texture image %s: %d", {UriDisplay(Url), Entry->References});
      Composite = Entry->Composite.get();
      AlphaChannel = Entry->AlphaChannel;
      return Entry->Image.get();
    }

  std::unique_ptr<TCompositeImage> LoadedComposite;
  // A load that throws leaves the cache unchanged, since no entry exists yet, and the next request
  // for the URL tries again.
  std::unique_ptr<TEncodedImage> Image = LoadTextureImage(Url, LoadedComposite, LoadOptions);
  auto Entry = std::make_unique<TCachedTexture>();
  Entry->References = 1;
  Entry->Url = Url;
  Entry->LoadOptions = LoadOptions;
  // Worked out once per entry and stored, so later requests for the same image skip the analysis.
  Entry->AlphaChannel = Image->AlphaChannel(5);
  if (LogTextureCache) {
    std::string Suffix;
    if (Entry->AlphaChannel != acNone)
      Suffix = std::string(". Detected as simple yes/no (\"test\") alpha channel: ") +
               (Entry->AlphaChannel == acTest ? "True" : "False");
    WriteLogFormat("++", "Texture image %s: %d%s", {UriDisplay(Url), 1, Suffix});
  }
  // With room reserved, the push_back below doesn't have to allocate, so nothing can fail once the
  // caller's Composite and AlphaChannel are set.
  CachedTextures.reserve(CachedTextures.size() + 1);
  Entry->Image = std::move(Image);
  Entry->Composite = std::move(LoadedComposite);
  Composite = Entry->Composite.get();
  AlphaChannel = Entry->AlphaChannel;
  // Fetched before the entry is moved into the list, as Entry is null after that. The pointer
  // stays valid when the list grows, because the image lives on the heap.
  TEncodedImage *Result = Entry->Image.get();
  CachedTextures.push_back(std::move(Entry));
  return Result;
}

TEncodedImage *TTexturesVideosCache::TextureImage_IncReference(const std::string &Url,
                                                               TAlphaChannel &AlphaChannel,
                                                               TLoadImageOptions LoadOptions)
{
  TCompositeImage *Composite = nullptr;
  return TextureImage_IncReference(Url, Composite, AlphaChannel, LoadOptions);
}

TEncodedImage *TTexturesVideosCache::TextureImage_IncReference(const std::string &Url,
                                                               TLoadImageOptions LoadOptions)
{
  TAlphaChannel AlphaChannel;
  return TextureImage_IncReference(Url, AlphaChannel, LoadOptions);
}

// The entry is found by image address alone; the Composite passed in is not compared, just set to
// null. When no entry matches, both pointers keep their values and the exception text shows the
// address.
void TTexturesVideosCache::TextureImage_DecReference(TEncodedImage *&Image, TCompositeImage *&Composite)
{
  for (std::size_t I = 0; I < CachedTextures.size(); ++I) {
    TCachedTexture &Entry = *CachedTextures[I];
    if (Entry.Image.get() != Image)
      continue;
    if (LogTextureCache)
      WriteLogFormat("--", "Texture image %s: %d", {UriDisplay(Entry.Url), Entry.References - 1});
    // The caller's pointers are cleared even when other references remain, so this user can't go
    // on using an image that a later release frees.
    Image = nullptr;
    Composite = nullptr;
    if (Entry.References == 1) {
      // The image first, then its composite.
      Entry.Image.reset();
      Entry.Composite.reset();
      // Entry refers to the element destroyed here and must not be used afterwards. CheckEmpty
      // comes after it, when Empty() no longer counts this entry.
      CachedTextures.erase(CachedTextures.begin() + std::ptrdiff_t(I));
      CheckEmpty();
    } else
      --Entry.References;
    return;
  }
  throw EInternalError(
      "TTexturesVideosCache.TextureImage_DecReference: no reference found for texture image 0x" +
      IntToHexText(QWord(reinterpret_cast<std::uintptr_t>(Image)), 16));
}

void TTexturesVideosCache::TextureImage_DecReference(TEncodedImage *&Image)
{
  TCompositeImage *Composite = nullptr;
  TextureImage_DecReference(Image, Composite);
}

} // namespace zelmar
