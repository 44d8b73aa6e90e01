#pragma once
// The image format table and the single door between URLs or streams and image
// objects: loading by MIME type into the classes a caller accepts, saving by MIME
// type, URL-rewriting callbacks, lookups of formats by MIME type and extension,
// file-dialog filters and the glue to the image codec kit.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/callback_lists.h"
#include "engine/base/delegate.h"
#include "engine/base/file_filters.h"
#include "engine/base/registry.h"
#include "engine/base/streams.h"
#include "engine/images/image_exceptions.h"
#include "engine/images/images.h"

namespace zelmar {

enum TImageFormat {
  ifPNG,
  ifBMP,
  ifJPEG,
  ifGIF,
  ifTGA,
  ifXPM,
  ifPSD,
  ifPCX,
  ifPNM,
  ifDDS,
  ifKTX,
  ifASTC,
  ifRGBE
};
constexpr int ImageFormatCount = 13;

/* The classes a caller accepts; empty accepts every class. */
using TImageClasses = std::span<const TImageClass>;

using TImageLoadFunction = std::unique_ptr<TEncodedImage> (*)(TStream &Stream,
                                                              TImageClasses AllowedImageClasses);
using TImageSaveFunction = void (*)(const TEncodedImage &Image, TStream &Stream);
/* The class Load would produce for the stream, or null. */
using TImageDetectClassFunction = TImageClass (*)(TStream &Stream);

struct TImageFormatInfo {
  std::string FormatName;
  std::vector<std::string> MimeTypes; // the first is the main type
  std::vector<std::string> Exts;      // lower case, without the dot
  TImageLoadFunction Load = nullptr;  // null: cannot be loaded
  TImageSaveFunction Save = nullptr;  // null: cannot be saved
  TImageDetectClassFunction DetectClass = nullptr;

  /* Found by FormatName and MIME type exactly, and by "." + each of Exts
     ignoring ASCII case; the first format in table order wins. */
  TRegistryKeys RegistryKeys() const;
};

/* The format registry with the built-in formats (in TImageFormat order), made
   by InitializeImageFormats and freed by FinalizeImageFormats. */
const TRegistry<TImageFormatInfo> &ImageFormats();

/* The format table, indexed by TImageFormat: Formats[ifPNG].FormatName. */
struct TImageFormatTable {
  const TImageFormatInfo &operator[](TImageFormat Format) const;
};
inline constexpr TImageFormatTable Formats{};

enum TLoadImageOption { liFlipVertically };
using TLoadImageOptions = TEnumSet<TLoadImageOption>;

/* May rewrite the URL of every image before it is opened. */
using TLoadImageEvent = TDelegate<void(std::string &Url)>;

class TLoadImageEventList : public TObject, public TCallbackList<TLoadImageEvent> {
  ZELMAR_CLASS_NAME(TLoadImageEventList)
public:
  /* Calls every callback, first to last, each with the URL the previous one left. */
  void Execute(std::string &Url) const { CallEach(false, Url); }
};

/* The process-wide list (made by InitializeImageFormats). */
TLoadImageEventList &LoadImageEvents();
void AddLoadImageListener(TLoadImageEvent Event);
void RemoveLoadImageListener(TLoadImageEvent Event);
/* The URL after every callback ran on it. */
std::string ProcessImageUrl(const std::string &Url);

// Loading that may give a GPU-compressed image. The caller owns the result.
std::unique_ptr<TEncodedImage> LoadEncodedImage(const std::string &Url, TLoadImageOptions Options = {});
std::unique_ptr<TEncodedImage> LoadEncodedImageClasses(const std::string &Url,
                                                       TImageClasses AllowedImageClasses,
                                                       TLoadImageOptions Options = {});
std::unique_ptr<TEncodedImage> LoadEncodedImageFromStream(TStream &Stream, const std::string &MimeType,
                                                          TImageClasses AllowedImageClasses,
                                                          TLoadImageOptions Options = {});
std::unique_ptr<TEncodedImage> LoadEncodedImageFromStreamFormat(TStream &Stream, TImageFormat Format,
                                                                TImageClasses AllowedImageClasses,
                                                                TLoadImageOptions Options = {});

// Loading that must give an uncompressed image.
std::unique_ptr<TZelmarImage> LoadImage(const std::string &Url);
std::unique_ptr<TZelmarImage> LoadImageClasses(const std::string &Url, TImageClasses AllowedImageClasses);
std::unique_ptr<TZelmarImage> LoadImageResized(const std::string &Url, TImageClasses AllowedImageClasses,
                                               Cardinal ResizeToX, Cardinal ResizeToY,
                                               TResizeInterpolation Interpolation = riBilinear,
                                               TLoadImageOptions Options = {});
std::unique_ptr<TZelmarImage> LoadImageFromStream(TStream &Stream, const std::string &MimeType,
                                                  TImageClasses AllowedImageClasses = {});
std::unique_ptr<TZelmarImage> LoadImageFromStreamFormat(TStream &Stream, TImageFormat Format,
                                                        TImageClasses AllowedImageClasses = {});

// Saving.
void SaveImage(const TEncodedImage &Image, const std::string &Url);
void SaveImageToStream(const TEncodedImage &Image, const std::string &MimeType, TStream &Stream);
void SaveImageToStreamFormat(const TEncodedImage &Image, TImageFormat Format, TStream &Stream);

// Lookups. MIME types compare exactly; extensions are given with their dot.
bool MimeTypeToImageFormat(const std::string &MimeType, bool OnlyLoadable, bool OnlySaveable,
                           TImageFormat &Format);
bool IsImageMimeType(const std::string &MimeType, bool OnlyLoadable, bool OnlySaveable);
std::string ImageExtensionToMimeType(const std::string &Extension);
TImageClass PreferredSaveImageClass(TImageFormat Format);
TImageClass PreferredSaveImageClass(const std::string &Url);
/* Appends what the list does not hold yet, in table order. */
void AddImageMimeTypes(std::vector<std::string> &List, bool OnlyLoadable, bool OnlySaveable);
void AddImageExtensions(std::vector<std::string> &List, bool OnlyLoadable, bool OnlySaveable);
std::string DescribeImageExtensions(bool OnlyLoadable, bool OnlySaveable, const std::string &LinePrefix);
std::string JoinImageExtensions(bool OnlyLoadable, bool OnlySaveable);

// Allowed classes.
bool IsImageClassAllowed(TImageClass ImageClass, TImageClasses AllowedClasses);
std::string ImageClassListText(TImageClasses Classes);
std::string RequiredClassesText(TImageClasses Classes);

// Class detection from a seekable stream's header; the position is 0 afterwards.
TImageClass DetectImageClassPng(TStream &Stream);
TImageClass DetectImageClassJpeg(TStream &Stream);

// The codec kit's glue.
std::unique_ptr<TEncodedImage> CodecKitLoadImage(TStream &Stream, TImageClasses AllowedClasses);
void CodecKitSaveImage(const TEncodedImage &Image, TStream &Stream, const std::string &KitExtension);

/* File-dialog filters of the loadable and saveable formats. */
TFileFilterList &LoadableImageFilters();
TFileFilterList &SaveableImageFilters();
void AddImageMimeExtensions();
void CreateImageFileFilters();

/* Raises EImageLoadError with Message (load errors are exceptions in this program). */
std::unique_ptr<TRGBImage> ImageLoadFailure(const std::string &Message);

/* Start-up of the format table (InitializeZelmarImages): the table, the extensions
   into the MIME map, the filter lists, libpng and the load-image callback list.
   The format table, filters and callbacks raise EInternalError before it ran. */
void InitializeImageFormats();
void FinalizeImageFormats();

} // namespace zelmar
