/*
 * Keeps the table of image file formats and routes loading and saving through it. A load goes from
 * URL to MIME type to table entry to that entry's load function, then through conversion to a
 * class the caller allows and an optional vertical flip. A save finds its entry by MIME type and
 * calls the save function. Formats handled by the image codec kit share two functions that
 * translate between the kit's pixel layout and the engine's. The table, the URL listeners and the
 * file filters live in one State, which InitializeImageFormats must fill before lookups, loads or
 * saves can work.
 */
#include "engine/images/image_formats.h"

#include <algorithm>
#include <cstring>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/base/profiler.h"
#include "engine/files/download.h"
#include "engine/files/mime_types.h"
#include "engine/files/uri.h"
#include "engine/images/astc_image.h"
#include "engine/images/codec_kit.h"
#include "engine/images/composite_image.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/png_image.h"

namespace zelmar {

namespace {

using namespace codec_kit;

// The kit formats' table entries.
std::unique_ptr<TEncodedImage> LoadKit(TStream &Stream, TImageClasses Allowed)
{
  // No format is passed on: the kit works from the bytes alone, so one loader serves all kit rows
  // of the table. CodecKitLoadImage ignores the allowed classes, and ConvertToAllowedClass applies
  // them afterwards.
  return CodecKitLoadImage(Stream, Allowed);
}
// The save signature in the table has no place for a format name, so each kit format needs its own
// small function that supplies the extension the kit selects its writer by.
void SaveBMP(const TEncodedImage &Image, TStream &Stream)
{
  CodecKitSaveImage(Image, Stream, "bmp");
}
void SaveJPEG(const TEncodedImage &Image, TStream &Stream)
{
  CodecKitSaveImage(Image, Stream, "jpg");
}
void SaveGIF(const TEncodedImage &Image, TStream &Stream)
{
  CodecKitSaveImage(Image, Stream, "gif");
}
void SaveTGA(const TEncodedImage &Image, TStream &Stream)
{
  CodecKitSaveImage(Image, Stream, "tga");
}
void SaveXPM(const TEncodedImage &Image, TStream &Stream)
{
  CodecKitSaveImage(Image, Stream, "xpm");
}
void SavePNM(const TEncodedImage &Image, TStream &Stream)
{
  CodecKitSaveImage(Image, Stream, "pnm");
}
void SaveRGBE(const TEncodedImage &Image, TStream &Stream)
{
  CodecKitSaveImage(Image, Stream, "hdr");
}

/* Made by InitializeImageFormats, freed by FinalizeImageFormats. */
struct TFormatsState {
  TGlobalOwner<TRegistry<TImageFormatInfo>> Formats;
  TGlobalOwner<TLoadImageEventList> Events;
  // Built from Formats by CreateImageFileFilters, so they can exist only after the table does.
  TGlobalOwner<TFileFilterList> Loadable, Saveable;
};
TFormatsState State;

/* The state, which the images library's start-up made. */
TFormatsState &Started()
{
  // Formats stands for the whole state. It is set first at start-up and cleared last at shutdown,
  // which lets CreateImageFileFilters come through here while start-up is still running.
  if (!State.Formats)
    throw EInternalError("Image formats used before InitializeZelmarImages (or after FinalizeZelmarImages)");
  return State;
}

bool Loadable(const TImageFormatInfo &F)
{
  return F.Load != nullptr;
}
bool Saveable(const TImageFormatInfo &F)
{
  return F.Save != nullptr;
}
// Each flag adds a demand, so with both false every format qualifies. PSD has a loader but no save
// function: it passes (true, false) and fails (false, true).
bool Qualifies(const TImageFormatInfo &F, bool OnlyLoadable, bool OnlySaveable)
{
  return (!OnlyLoadable || Loadable(F)) && (!OnlySaveable || Saveable(F));
}

} // namespace

// The format table ----------------------------------------------------------------

namespace {

void AddFormat(TRegistry<TImageFormatInfo> &R, const char *FormatName, std::vector<std::string> MimeTypes,
               std::vector<std::string> Exts, TImageLoadFunction Load, TImageSaveFunction Save,
               TImageDetectClassFunction DetectClass = nullptr)
{
  auto F = std::make_unique<TImageFormatInfo>();
  F->FormatName = FormatName;
  F->MimeTypes = std::move(MimeTypes);
  F->Exts = std::move(Exts);
  F->Load = Load;
  F->Save = Save;
  F->DetectClass = DetectClass;
  // The position in the registry is the format's identity: operator[] indexes with the enum value
  // and MimeTypeToImageFormat casts the index back. The calls to AddFormat must therefore follow
  // the order of TImageFormat; the check at the end of NewFormatRegistry compares just the number
  // of rows.
  R.Add(std::move(F));
}

/* The built-in formats, in TImageFormat order. */
std::unique_ptr<TRegistry<TImageFormatInfo>> NewFormatRegistry()
{
  auto R = std::make_unique<TRegistry<TImageFormatInfo>>(TRegistryRules{rrExtensionIgnoreCase});
  // clang-format off
  AddFormat(*R, "PNG image", {"image/png"}, {"png"}, LoadPNG, SavePNG, DetectImageClassPng);
  AddFormat(*R, "Windows BMP image", {"image/bmp"}, {"bmp"}, LoadKit, SaveBMP);
  // The first MIME type and the first extension of a row are the main ones. "jpe" maps to
  // "image/jpeg", never to "image/jpg", and DescribeImageExtensions starts the line with "jpg".
  // Code that reads element 0 relies on neither list being empty.
  AddFormat(*R, "JPEG image", {"image/jpeg", "image/jpg"}, {"jpg", "jpeg", "jpe"}, LoadKit, SaveJPEG, DetectImageClassJpeg);
  AddFormat(*R, "GIF image", {"image/gif"}, {"gif"}, LoadKit, SaveGIF);
  AddFormat(*R, "TarGA image", {"image/x-targa", "image/x-tga"}, {"tga", "tpic"}, LoadKit, SaveTGA);
  AddFormat(*R, "XPM image", {"image/x-xpixmap"}, {"xpm"}, LoadKit, SaveXPM);
  // A null save function marks a format as load only: lookups for saveable formats pass over it,
  // it gets no save filter, and SaveImageToStreamFormat throws for it.
  AddFormat(*R, "PSD image", {"image/photoshop", "image/x-photoshop", "image/psd", "application/photoshop"}, {"psd"},
            LoadKit, nullptr);
  AddFormat(*R, "ZSoft PCX image", {"image/pcx", "application/pcx", "application/x-pcx", "image/x-pc-paintbrush", "image/x-pcx"},
            {"pcx"}, LoadKit, nullptr);
  AddFormat(*R, "PNM image", {"image/x-portable-anymap", "image/x-portable-graymap", "image/x-pgm", "image/x-portable-bitmap",
                              "image/pbm", "image/x-pbm", "image/x-portable-pixmap"},
            {"pnm", "pgm", "pbm", "ppm"}, LoadKit, SavePNM);
  AddFormat(*R, "DDS image", {"image/x-dds"}, {"dds"}, LoadDDS, SaveDDS);
  AddFormat(*R, "Khronos KTX image", {"image/ktx"}, {"ktx"}, LoadKTX, SaveKTX);
  AddFormat(*R, "ASTC image", {"image/astc"}, {"astc"}, LoadASTC, nullptr);
  AddFormat(*R, "RGBE (Radiance, HDR) image", {"image/vnd.radiance"}, {"rgbe", "pic", "hdr"}, LoadKit, SaveRGBE);
  // clang-format on
  if (R->Count() != ImageFormatCount)
    throw EInternalError("The image format table does not match TImageFormat");
  return R;
}

} // namespace

TRegistryKeys TImageFormatInfo::RegistryKeys() const
{
  TRegistryKeys Keys = TRegistryKeys::OfName(FormatName);
  Keys.MimeTypes = MimeTypes;
  // Exts holds bare names while the registry keys carry the dot, so "png" is registered as ".png".
  for (const std::string &E : Exts)
    Keys.Extensions.push_back("." + E);
  return Keys;
}

const TRegistry<TImageFormatInfo> &ImageFormats()
{
  return *Started().Formats;
}

const TImageFormatInfo &TImageFormatTable::operator[](TImageFormat Format) const
{
  return ImageFormats()[std::size_t(Format)];
}

// Callbacks ---------------------------------------------------------------------

TLoadImageEventList &LoadImageEvents()
{
  return *Started().Events;
}

void AddLoadImageListener(TLoadImageEvent Event)
{
  LoadImageEvents().Add(Event);
}
void RemoveLoadImageListener(TLoadImageEvent Event)
{
  LoadImageEvents().Remove(Event);
}

std::string ProcessImageUrl(const std::string &Url)
{
  std::string Result = Url;
  // Listeners work on the local copy, so what they change reaches the return value and the
  // caller's Url stays as it was.
  LoadImageEvents().Execute(Result);
  return Result;
}

// Allowed classes ---------------------------------------------------------------

bool IsImageClassAllowed(TImageClass ImageClass, TImageClasses AllowedClasses)
{
  // An empty list means no restriction, not that nothing is allowed. ImageClassListText prints
  // "all" for it in the same sense.
  return AllowedClasses.empty() || InImageClasses(ImageClass, AllowedClasses);
}

std::string ImageClassListText(TImageClasses Classes)
{
  if (Classes.empty())
    return "all";
  std::string S;
  for (std::size_t I = 0; I < Classes.size(); I++)
    S += (I ? ", " : "") + Classes[I]->Name();
  return S;
}

std::string RequiredClassesText(TImageClasses Classes)
{
  return "required class [" + ImageClassListText(Classes) + "]";
}

// Loading -----------------------------------------------------------------------

namespace {

/* Replaces Image by an image of a class the caller allows. */
void ConvertToAllowedClass(std::unique_ptr<TEncodedImage> &Image, TImageClasses Allowed)
{
  // Covers both an empty list and a class that already fits. A GPU-compressed image loaded without
  // restrictions therefore stays compressed.
  if (IsImageClassAllowed(Image->ClassType(), Allowed))
    return;
  // The candidate lists below are for uncompressed classes, so a compressed image is decompressed
  // first, and that alone may satisfy the caller.
  if (auto *Compressed = dynamic_cast<TGPUCompressedImage *>(Image.get())) {
    std::unique_ptr<TZelmarImage> D = Compressed->Decompress();
    // Destroys the compressed image, so Compressed must not be used after this. Decompress has
    // finished by then and its result is held in D.
    Image = std::move(D);
    if (IsImageClassAllowed(Image->ClassType(), Allowed))
      return;
  }
  TImageClass From = Image->ClassType();
  // Candidates run from most to least preferred for the source class. The order of the caller's
  // list plays no part: an RGBA image with grayscale and RGB allowed becomes RGB, because RGB
  // comes first in its list.
  std::vector<TImageClass> Candidates;
  if (From == TRGBAlphaImage::StaticClass())
    Candidates = {TRGBImage::StaticClass(), TGrayscaleAlphaImage::StaticClass(),
                  TGrayscaleImage::StaticClass(), TRGBFloatImage::StaticClass()};
  else if (From == TRGBImage::StaticClass())
    Candidates = {TRGBAlphaImage::StaticClass(), TGrayscaleImage::StaticClass(),
                  TGrayscaleAlphaImage::StaticClass(), TRGBFloatImage::StaticClass()};
  else if (From == TGrayscaleAlphaImage::StaticClass())
    Candidates = {TRGBAlphaImage::StaticClass(), TGrayscaleImage::StaticClass(), TRGBImage::StaticClass(),
                  TRGBFloatImage::StaticClass()};
  else if (From == TGrayscaleImage::StaticClass())
    Candidates = {TGrayscaleAlphaImage::StaticClass(), TRGBAlphaImage::StaticClass(),
                  TRGBImage::StaticClass(), TRGBFloatImage::StaticClass()};
  else if (From == TRGBFloatImage::StaticClass())
    Candidates = {TRGBImage::StaticClass(), TRGBAlphaImage::StaticClass(), TGrayscaleImage::StaticClass(),
                  TGrayscaleAlphaImage::StaticClass()};
  // The remaining float classes come last for every source. A source without a list of its own,
  // such as TRGBAlphaFloatImage, has just these three, so asking for TRGBImage alone ends in the
  // exception below.
  Candidates.insert(Candidates.end(),
                    {TGrayscaleFloatImage::StaticClass(), TGrayscaleAlphaFloatImage::StaticClass(),
                     TRGBAlphaFloatImage::StaticClass()});
  TImageClass Target = nullptr;
  for (TImageClass C : Candidates)
    if (IsImageClassAllowed(C, Allowed)) {
      // The first allowed candidate wins, so the search stops here.
      Target = C;
      break;
    }
  if (!Target)
    throw EUnableToLoadImage(
        Format("LoadEncodedImage cannot satisfy the requested output format, we got %s, but we "
               "want %s. Use less restrictive AllowedImageClasses argument.",
               {Image->ClassName(), RequiredClassesText(Allowed)}));
  std::unique_ptr<TZelmarImage> New = TZelmarImage::CreateEmpty(Target);
  // The cast does no check at run time. It relies on the image being a TZelmarImage once the
  // compressed case has been dealt with above. The source must live until Assign returns, hence
  // the separate New.
  New->Assign(static_cast<const TZelmarImage &>(*Image));
  Image = std::move(New);
}

// Takes over the image and hands it back under its uncompressed type, or throws. Url just selects
// the error text and is null for loads from a stream, which have no URL to name.
std::unique_ptr<TZelmarImage> RequireUncompressed(std::unique_ptr<TEncodedImage> Image,
                                                  const std::string *Url)
{
  if (auto *Z = dynamic_cast<TZelmarImage *>(Image.get())) {
    // Z points to the same object, so Image has to give up ownership before a second unique_ptr
    // takes it; otherwise the image would be deleted twice.
    Image.release();
    return std::unique_ptr<TZelmarImage>(Z);
  }
  Image.reset();
  if (Url)
    throw EImageLoadError(
        Format("Image \"%s\" is compressed for GPU, cannot load it to uncompressed format. You can "
               "only render such image.",
               {UriDisplay(*Url)}));
  throw EImageLoadError(
      "Image is compressed for GPU, cannot load it to uncompressed format. You can only render such image.");
}

} // namespace

std::unique_ptr<TEncodedImage> LoadEncodedImageFromStreamFormat(TStream &Stream, TImageFormat Format,
                                                                TImageClasses AllowedImageClasses,
                                                                TLoadImageOptions Options)
{
  const TImageFormatInfo &F = Formats[Format];
  if (!F.Load)
    throw EImageFormatNotSupported(zelmar::Format("Can't load image format \"%s\"", {F.FormatName}));
  // The loader receives the allowed classes but is not bound by them, as the kit's loader shows.
  // The conversion that follows is what makes the result fit, and the flip comes after it, so it
  // acts on the final image.
  std::unique_ptr<TEncodedImage> Result = F.Load(Stream, AllowedImageClasses);
  ConvertToAllowedClass(Result, AllowedImageClasses);
  if (Options.Contains(liFlipVertically))
    Result->FlipVertical();
  return Result;
}

std::unique_ptr<TEncodedImage> LoadEncodedImageFromStream(TStream &Stream, const std::string &MimeType,
                                                          TImageClasses AllowedImageClasses,
                                                          TLoadImageOptions Options)
{
  // Stays unset when the lookup fails, which is why the failure branch must throw before Format is
  // used.
  TImageFormat Format;
  if (!MimeTypeToImageFormat(MimeType, true, false, Format))
    throw EImageFormatNotSupported("Unrecognized image MIME type: \"" + MimeType + "\"");
  return LoadEncodedImageFromStreamFormat(Stream, Format, AllowedImageClasses, Options);
}

std::unique_ptr<TEncodedImage>
LoadEncodedImageClasses(const std::string &Url, TImageClasses AllowedImageClasses, TLoadImageOptions Options)
{
  TZelmarProfilerTime Time = Profiler().Start("Loading \"" + UriDisplay(Url) + "\" (ZelmarImages)");
  // Declared outside the try block so that the handler can report the URL as the listeners left
  // it, even when the download or the decoding fails.
  std::string Processed = Url;
  try {
    LoadImageEvents().Execute(Processed);
    std::string MimeType;
    // The MIME type is found during the download and then chooses the table entry, so the URL's
    // extension is not looked at here.
    TStreamPtr Stream = DownloadWithMimeType(Processed, {TStreamOption::soForceMemoryStream}, MimeType);
    std::unique_ptr<TEncodedImage> Result =
        LoadEncodedImageFromStream(*Stream, MimeType, AllowedImageClasses, Options);
    // The image remembers the URL after listeners have changed it, not the one the caller passed.
    Result->SetUrl(Processed);
    // Released before the timer stops, so the time spent freeing the stream is counted as part of
    // the load.
    Stream.reset();
    Profiler().Stop(Time, false, false);
    return Result;
  } catch (Exception &E) {
    // Just these kinds get the URL added to their message; others pass with their text unchanged.
    // EImageFormatNotSupported needs its own test because it derives from EDataError and not from
    // EImageLoadError. E is caught by reference and rethrown with a bare throw, so the changed
    // message and the original type both reach the caller.
    if (dynamic_cast<EReadError *>(&E) || dynamic_cast<EImageLoadError *>(&E) ||
        dynamic_cast<EImageFormatNotSupported *>(&E))
      E.SetMessage(Format("Error loading image from URL \"%s\": %s", {UriDisplay(Processed), E.Message()}));
    // Image load errors are data errors too, so they get the URL in the message as well as here.
    if (auto *data = dynamic_cast<EDataError *>(&E))
      data->SetUrlWhenUnknown(Processed);
    Profiler().Stop(Time, false, false);
    throw;
  }
}

std::unique_ptr<TEncodedImage> LoadEncodedImage(const std::string &Url, TLoadImageOptions Options)
{
  // The empty list accepts any class, GPU-compressed ones included, so callers that need pixels go
  // through RequireUncompressed.
  return LoadEncodedImageClasses(Url, {}, Options);
}

std::unique_ptr<TZelmarImage> LoadImage(const std::string &Url)
{
  // Nothing asks for decompression here: the empty class list lets a GPU-compressed image through
  // as it is, and RequireUncompressed then throws. LoadImageClasses with a list of uncompressed
  // classes gets such an image decompressed instead.
  return RequireUncompressed(LoadEncodedImage(Url), &Url);
}

std::unique_ptr<TZelmarImage> LoadImageClasses(const std::string &Url, TImageClasses AllowedImageClasses)
{
  return RequireUncompressed(LoadEncodedImageClasses(Url, AllowedImageClasses), &Url);
}

std::unique_ptr<TZelmarImage> LoadImageResized(const std::string &Url, TImageClasses AllowedImageClasses,
                                               Cardinal ResizeToX, Cardinal ResizeToY,
                                               TResizeInterpolation Interpolation, TLoadImageOptions Options)
{
  std::unique_ptr<TZelmarImage> Result =
      RequireUncompressed(LoadEncodedImageClasses(Url, AllowedImageClasses, Options), &Url);
  // Runs after class conversion and flipping, so the interpolation works on pixels of the class
  // that is returned.
  Result->Resize(ResizeToX, ResizeToY, Interpolation);
  return Result;
}

std::unique_ptr<TZelmarImage> LoadImageFromStream(TStream &Stream, const std::string &MimeType,
                                                  TImageClasses AllowedImageClasses)
{
  return RequireUncompressed(LoadEncodedImageFromStream(Stream, MimeType, AllowedImageClasses), nullptr);
}

std::unique_ptr<TZelmarImage> LoadImageFromStreamFormat(TStream &Stream, TImageFormat Format,
                                                        TImageClasses AllowedImageClasses)
{
  return RequireUncompressed(LoadEncodedImageFromStreamFormat(Stream, Format, AllowedImageClasses), nullptr);
}

// Saving ------------------------------------------------------------------------

void SaveImageToStreamFormat(const TEncodedImage &Image, TImageFormat Format, TStream &Stream)
{
  // Matters for callers that name a format directly. The functions that start from a MIME type ask
  // for saveable formats and report a load-only one as an unknown type.
  if (!Formats[Format].Save)
    throw EImageSaveError(zelmar::Format("Saving image class %s not implemented", {Image.ClassName()}));
  Formats[Format].Save(Image, Stream);
}

void SaveImageToStream(const TEncodedImage &Image, const std::string &MimeType, TStream &Stream)
{
  TImageFormat Format;
  if (!MimeTypeToImageFormat(MimeType, false, true, Format))
    throw EImageSaveError(
        zelmar::Format("Unknown image MIME type \"%s\", cannot save. Make sure the filename/URL you "
                       "want to save has one of the recognized extensions",
                       {MimeType}));
  SaveImageToStreamFormat(Image, Format, Stream);
}

void SaveImage(const TEncodedImage &Image, const std::string &Url)
{
  std::string MimeType = UriMimeType(Url);
  TImageFormat Format;
  if (!MimeTypeToImageFormat(MimeType, false, true, Format))
    throw EImageSaveError(
        zelmar::Format("Unknown image MIME type \"%s\", cannot save URL \"%s\". Make sure the "
                       "filename/URL you want to save has one of the recognized extensions",
                       {MimeType, Url}));
  // Opened only once the format is known, so an unrecognized extension raises before the
  // destination is touched.
  TStreamPtr Stream = UrlSaveStream(Url);
  SaveImageToStreamFormat(Image, Format, *Stream);
}

// Lookups -----------------------------------------------------------------------

bool MimeTypeToImageFormat(const std::string &MimeType, bool OnlyLoadable, bool OnlySaveable,
                           TImageFormat &Format)
{
  const TRegistry<TImageFormatInfo> &R = ImageFormats();
  // The condition is part of the search, so an entry that has the MIME type but lacks the wanted
  // load or save function does not count as found.
  const TImageFormatInfo *F = R.Find(rkMimeType, MimeType, [&](const TImageFormatInfo &Candidate) {
    return Qualifies(Candidate, OnlyLoadable, OnlySaveable);
  });
  if (!F)
    return false;
  // Valid because the table is in TImageFormat order. Format is written only on success.
  Format = TImageFormat(R.IndexOf(F));
  return true;
}

bool IsImageMimeType(const std::string &MimeType, bool OnlyLoadable, bool OnlySaveable)
{
  TImageFormat F;
  return MimeTypeToImageFormat(MimeType, OnlyLoadable, OnlySaveable, F);
}

std::string ImageExtensionToMimeType(const std::string &Extension)
{
  const TImageFormatInfo *F = ImageFormats().FindExtension(Extension);
  // An unknown extension gives an empty string and no exception, so callers have to test for it.
  return F ? F->MimeTypes[0] : "";
}

TImageClass PreferredSaveImageClass(TImageFormat Format)
{
  // RGBE keeps floating-point colour, and an 8-bit class would cut off values above 1 before they
  // reach the file.
  return Format == ifRGBE ? TRGBFloatImage::StaticClass() : TRGBImage::StaticClass();
}

TImageClass PreferredSaveImageClass(const std::string &Url)
{
  TImageFormat Format;
  if (MimeTypeToImageFormat(UriMimeType(Url), false, true, Format))
    return PreferredSaveImageClass(Format);
  // An unknown type is no error here; SaveImage raises for the same URL when the save is
  // attempted.
  return TRGBImage::StaticClass();
}

void AddImageMimeTypes(std::vector<std::string> &List, bool OnlyLoadable, bool OnlySaveable)
{
  // Appends to what the caller already has in List and skips duplicates against all of it, so
  // calling this twice with the same flags adds nothing the second time.
  for (const auto &F : ImageFormats())
    if (Qualifies(*F, OnlyLoadable, OnlySaveable))
      for (const std::string &M : F->MimeTypes)
        if (std::find(List.begin(), List.end(), M) == List.end())
          List.push_back(M);
}

void AddImageExtensions(std::vector<std::string> &List, bool OnlyLoadable, bool OnlySaveable)
{
  for (const auto &F : ImageFormats())
    if (Qualifies(*F, OnlyLoadable, OnlySaveable))
      for (const std::string &Ext : F->Exts) {
        // These entries carry the dot, as in ".png"; JoinImageExtensions lists the same names
        // without it.
        std::string E = "." + Ext;
        if (std::find(List.begin(), List.end(), E) == List.end())
          List.push_back(E);
      }
}

std::string DescribeImageExtensions(bool OnlyLoadable, bool OnlySaveable, const std::string &LinePrefix)
{
  std::string S;
  for (const auto &F : ImageFormats()) {
    if (!Qualifies(*F, OnlyLoadable, OnlySaveable))
      continue;
    // The line break goes in front of each line but the first, so the text has no trailing one.
    // With an empty prefix the JPEG line reads "jpg, jpeg, jpe - JPEG image".
    if (!S.empty())
      S += '\n';
    S += LinePrefix + F->Exts[0];
    for (std::size_t I = 1; I < F->Exts.size(); I++)
      S += ", " + F->Exts[I];
    S += " - " + F->FormatName;
  }
  return S;
}

std::string JoinImageExtensions(bool OnlyLoadable, bool OnlySaveable)
{
  std::string S;
  for (const auto &F : ImageFormats())
    if (Qualifies(*F, OnlyLoadable, OnlySaveable))
      for (const std::string &E : F->Exts)
        S += (S.empty() ? "" : ", ") + E;
  return S;
}

// Class detection ---------------------------------------------------------------

TImageClass DetectImageClassPng(TStream &Stream)
{
  // Reads four bytes, most significant first: 00 00 00 0D gives 13. Each call moves the stream on,
  // so the number and order of calls matter. The casts keep the shifts unsigned, since a byte of
  // 0x80 or more shifted by 24 would not fit a signed 32-bit int.
  auto BE32 = [&Stream]() {
    Byte B[4];
    Stream.ReadBuffer(B, 4);
    return Cardinal(B[0]) << 24 | Cardinal(B[1]) << 16 | Cardinal(B[2]) << 8 | B[3];
  };
  auto Type = [&Stream](char *T) { Stream.ReadBuffer(T, 4); };
  TImageClass Result = nullptr;
  try {
    char T[4];
    // Checks the 8-byte PNG signature, then a first chunk of length 13 named IHDR. The reads rely
    // on && running from left to right and stopping at the first mismatch; a mismatch leaves
    // Result null.
    if (BE32() == 0x89504E47 && BE32() == 0x0D0A1A0A && BE32() == 13 &&
        (Type(T), std::memcmp(T, "IHDR", 4) == 0)) {
      // Skips the width and height, which do not affect the class.
      BE32();
      BE32();
      Byte DepthAndType[2];
      Stream.ReadBuffer(DepthAndType, 2);
      // The second byte is the PNG colour type; the bit depth before it is not used. Palette
      // images, type 3, fall to the default and leave Result null, meaning no class is predicted.
      switch (DepthAndType[1]) {
      case 0:
        Result = TGrayscaleImage::StaticClass();
        break;
      case 2:
        Result = TRGBImage::StaticClass();
        break;
      case 4:
        Result = TGrayscaleAlphaImage::StaticClass();
        break;
      case 6:
        Result = TRGBAlphaImage::StaticClass();
        break;
      default:
        break;
      }
      // Types 4 and 6 already have alpha. Gray and RGB files can still gain transparency from a
      // tRNS chunk, so their chunks have to be searched.
      if (Result == TRGBImage::StaticClass() || Result == TGrayscaleImage::StaticClass()) {
        // IHDR has 13 data bytes, of which 4 + 4 + 2 = 10 are read. The remaining 3 and the 4-byte
        // checksum make 7, which puts the stream at the length field of the next chunk.
        Stream.Seek(7, TSeekOrigin::soCurrent);
        std::memcpy(T, "IHDR", 4);
        while (std::memcmp(T, "IEND", 4) != 0) {
          // A chunk is its length, its type, the data and a 4-byte checksum, and Length counts the
          // data alone.
          Cardinal Length = BE32();
          Type(T);
          if (std::memcmp(T, "tRNS", 4) == 0) {
            Result = Result == TRGBImage::StaticClass() ? TRGBAlphaImage::StaticClass()
                                                        : TGrayscaleAlphaImage::StaticClass();
            break;
          }
          // Steps over the data and the checksum. The sum is formed in 64 bits because in 32 bits
          // a length of 0xFFFFFFFE plus 4 would wrap to 2.
          Stream.Seek(Int64(Length) + 4, TSeekOrigin::soCurrent);
        }
      }
    }
  } catch (...) {
    // Rewinds on failure as well, then passes the error on unchanged.
    Stream.SetPosition(0);
    throw;
  }
  // Goes back to position 0, not to where the stream stood on entry, so the image has to begin at
  // the start of the stream.
  Stream.SetPosition(0);
  return Result;
}

TImageClass DetectImageClassJpeg(TStream &)
{
  // A fixed answer that does not read the stream. The loader decides for itself and produces a
  // TGrayscaleImage when the kit reports a gray JPEG.
  return TRGBImage::StaticClass();
}

// The codec kit's glue ----------------------------------------------------------

namespace {

void ExchangeChannels02(TKitImage &K)
{
  Cardinal Size = KitPixelSize(K.Format);
  // Bytes per channel, correct just for the formats that NeedsExchange accepts. For
  // kfA32R32G32B32F it is 4, so bytes 0 to 3 trade places with bytes 8 to 11, while green at 4 to
  // 7 and alpha at 12 to 15 stay.
  Cardinal Component = (K.Format == kfR8G8B8 || K.Format == kfA8R8G8B8) ? 1 : 4;
  for (std::size_t I = 0; I + Size <= K.Data.size(); I += Size)
    for (Cardinal B = 0; B < Component; B++)
      std::swap(K.Data[I + B], K.Data[I + 2 * Component + B]);
}

// True for the formats whose first and third channels are the other way round from the engine's.
// kfB32G32R32F and kfA32B32G32R32F are absent because their channel order already matches.
bool NeedsExchange(TKitDataFormat F)
{
  return F == kfR8G8B8 || F == kfA8R8G8B8 || F == kfA32R32G32B32F || F == kfR32G32B32F;
}

/* Converts, logging first; a conversion the kit cannot do raises. */
void KitConvert(TKitImage &K, TKitDataFormat Target)
{
  WriteLogUncategorizedFormat("Converting image codec kit format %s -> %s",
                              {KitFormatName(K.Format), KitFormatName(Target)});
  if (!KitConvertImage(K, Target))
    throw EImageLoadError(
        Format("Reading image using the image codec kit failed, cannot convert format %s to %s",
               {KitFormatName(K.Format), KitFormatName(Target)}));
}

} // namespace

namespace {

/* A JPEG file decodes straight into the engine's image, bottom row first. */
class TEngineImageRows : public TKitDirectTarget {
public:
  TKitDirectRows Allocate(Cardinal Width, Cardinal Height, bool Gray) override
  {
    Image = TZelmarImage::Create(Gray ? TGrayscaleImage::StaticClass() : TRGBImage::StaticClass(), Width,
                                 Height, 1);
    // The kit delivers the top row first and the engine stores it last, so writing starts at the
    // last row and steps backwards. An RGB image 100 pixels wide has a step of -300 bytes. The
    // size becomes signed before the minus is applied, as the step has to be negative.
    return {Image->RowPtr(Height - 1), -std::ptrdiff_t(std::size_t(Image->PixelSize()) * Width)};
  }
  // Null until Allocate runs. It owns the pixels while the kit writes into them, and
  // CodecKitLoadImage moves it out once decoding is done.
  std::unique_ptr<TZelmarImage> Image;
};

} // namespace

std::unique_ptr<TEncodedImage> CodecKitLoadImage(TStream &Stream, TImageClasses)
{
  // Data is just a view of these bytes, so Bytes must stay alive until decoding ends.
  const TKitBytes Bytes = KitReadStream(Stream);
  const std::span<const Byte> Data(Bytes.data(), Bytes.size());
  // JPEG takes a shorter path: the rows are decoded into the final image, with no TKitImage in
  // between and no second copy.
  if (KitLooksLikeJPEG(Data)) {
    TEngineImageRows Rows;
    KitLoadJPEGDirect(Data, Rows);
    // A member is not moved implicitly on return, and a unique_ptr cannot be copied, so std::move
    // is required.
    return std::move(Rows.Image);
  }
  TKitImage K;
  KitLoadImage(Data, K);
  if (!K.Valid())
    throw EImageLoadError("Reading image using the image codec kit failed, unknown or unsupported format");
  TImageClass Class;
  bool ToGrayAlpha = false;
  // Gives each kit format an engine class, converting K first where no class has that layout.
  // Afterwards K.Format and Class have to describe pixels of the same size, which is checked
  // before any row is copied.
  switch (K.Format) {
  case kfGray8:
    Class = TGrayscaleImage::StaticClass();
    break;
  case kfA8Gray8:
    Class = TGrayscaleAlphaImage::StaticClass();
    break;
  // These go to 32-bit float, since the 8-bit grayscale class would lose precision.
  case kfGray16:
  case kfGray32:
  case kfR16F:
    KitConvert(K, kfR32F);
    Class = TGrayscaleFloatImage::StaticClass();
    break;
  // Takes a detour: widened to RGBA float here, then reduced to gray with alpha at the end of the
  // function, as ToGrayAlpha records.
  case kfA16Gray16:
    KitConvert(K, kfA32B32G32R32F);
    Class = TRGBAlphaFloatImage::StaticClass();
    ToGrayAlpha = true;
    break;
  case kfR8G8B8:
    Class = TRGBImage::StaticClass();
    break;
  case kfA8R8G8B8:
    Class = TRGBAlphaImage::StaticClass();
    break;
  case kfR16G16B16:
  case kfB16G16R16:
    KitConvert(K, kfB32G32R32F);
    Class = TRGBFloatImage::StaticClass();
    break;
  case kfA16R16G16B16:
  case kfA16B16G16R16:
    KitConvert(K, kfA32B32G32R32F);
    Class = TRGBAlphaFloatImage::StaticClass();
    break;
  case kfR32F:
    Class = TGrayscaleFloatImage::StaticClass();
    break;
  // Both channel orders share one class. The first is reordered by ExchangeChannels02 before the
  // copy, the second is copied as it is.
  case kfA32R32G32B32F:
  case kfA32B32G32R32F:
    Class = TRGBAlphaFloatImage::StaticClass();
    break;
  case kfR32G32B32F:
  case kfB32G32R32F:
    Class = TRGBFloatImage::StaticClass();
    break;
  case kfDXT1:
  case kfDXT3:
  case kfDXT5: {
    TTextureCompression C = K.Format == kfDXT1 ? tcDxt1_RGBA : K.Format == kfDXT3 ? tcDxt3 : tcDxt5;
    auto Image = std::make_unique<TGPUCompressedImage>(K.Width, K.Height, 1, C);
    // The copy below takes its length from K, so a block whose size differs from the image's must
    // be refused first or it would run past the end of one of them.
    if (QWord(Image->Size()) != K.Data.size())
      throw EImageLoadError(Format(
          "Reading image from the image codec kit failed, expected size %d but got size %d, for format %s",
          {Image->Size(), QWord(K.Data.size()), KitFormatName(K.Format)}));
    std::memcpy(Image->RawPixels(), K.Data.data(), K.Data.size());
    return Image;
  }
  // Any other format is turned into 8-bit RGBA; if the kit cannot do that, KitConvert throws.
  default:
    KitConvert(K, kfA8R8G8B8);
    Class = TRGBAlphaImage::StaticClass();
    break;
  }
  std::unique_ptr<TZelmarImage> Image = TZelmarImage::Create(Class, K.Width, K.Height, 1);
  // Widened before multiplying so that a large width does not overflow 32 bits. The comparison
  // that follows guards the row copies, which take this many bytes from the kit's row and write
  // them to the engine's.
  std::size_t RowBytes = std::size_t(Image->PixelSize()) * K.Width;
  // The engine is bottom row first, the kit top first.
  if (RowBytes != std::size_t(KitPixelSize(K.Format)) * K.Width)
    throw EImageLoadError(
        Format("Reading image using the image codec kit failed, pixel size of %s does not match %s",
               {KitFormatName(K.Format), Image->ClassName()}));
  if (K.Format == kfR8G8B8 || K.Format == kfA8R8G8B8) {
    // Swap blue and red while copying: one pass over the pixels.
    const std::size_t Size = KitPixelSize(K.Format);
    for (Cardinal Y = 0; Y < K.Height; Y++) {
      const Byte *S = K.Row(Y);
      // Turns the image over: with a height of 4, kit row 0 goes to engine row 3 and kit row 3 to
      // engine row 0.
      Byte *D = Image->RowPtr(K.Height - 1 - Y);
      for (std::size_t I = 0; I < RowBytes; I += Size) {
        // Copies the whole pixel for the sake of green and alpha, then overwrites bytes 0 and 2
        // from the source. Bytes 10, 20, 30, 40 become 30, 20, 10, 40.
        std::memcpy(D + I, S + I, Size);
        D[I] = S[I + 2];
        D[I + 2] = S[I];
      }
    }
  } else {
    // The float formats are reordered inside K, so this has to come before the rows are copied
    // out.
    if (NeedsExchange(K.Format))
      ExchangeChannels02(K);
    for (Cardinal Y = 0; Y < K.Height; Y++)
      std::memcpy(Image->RowPtr(K.Height - 1 - Y), K.Row(Y), RowBytes);
  }
  if (ToGrayAlpha) {
    // Starts empty because Assign supplies both the size and the converted pixels.
    std::unique_ptr<TZelmarImage> G = TZelmarImage::Create(TGrayscaleAlphaFloatImage::StaticClass(), 0, 0, 1);
    G->Assign(*Image);
    return G;
  }
  return Image;
}

void CodecKitSaveImage(const TEncodedImage &Image, TStream &Stream, const std::string &KitExtension)
{
  TKitDataFormat Format;
  // Accepts derived classes too, unlike ConvertToAllowedClass, which compares the exact class.
  auto Is = [&Image](TImageClass C) { return Image.InheritsFrom(C); };
  if (Is(TGrayscaleImage::StaticClass()))
    Format = kfGray8;
  else if (Is(TGrayscaleAlphaImage::StaticClass()))
    Format = kfA8Gray8;
  else if (Is(TRGBImage::StaticClass()))
    Format = kfR8G8B8;
  else if (Is(TRGBAlphaImage::StaticClass()))
    Format = kfA8R8G8B8;
  else if (auto *C = dynamic_cast<const TGPUCompressedImage *>(&Image)) {
    // Both DXT1 variants become one kit format, so the difference is not kept: CodecKitLoadImage
    // reports kfDXT1 as tcDxt1_RGBA.
    switch (C->Compression()) {
    case tcDxt1_RGB:
    case tcDxt1_RGBA:
      Format = kfDXT1;
      break;
    case tcDxt3:
      Format = kfDXT3;
      break;
    case tcDxt5:
      Format = kfDXT5;
      break;
    default:
      throw EImageSaveError(
          zelmar::Format("Cannot save image with GPU compression %s using the image codec kit",
                         {CompressionName(C->Compression())}));
    }
  } else if (Is(TGrayscaleFloatImage::StaticClass()))
    Format = kfR32F;
  else if (Is(TRGBFloatImage::StaticClass()))
    Format = kfR32G32B32F;
  else if (Is(TRGBAlphaFloatImage::StaticClass()))
    Format = kfA32R32G32B32F;
  else
    throw EImageSaveError(
        zelmar::Format("Cannot save image with format %s using the image codec kit", {Image.ClassName()}));

  TKitImage K;
  K.Allocate(Image.Width(), Image.Height(), Format);
  if (auto *Z = dynamic_cast<const TZelmarImage *>(&Image)) {
    std::size_t RowBytes = std::size_t(Z->PixelSize()) * Image.Width();
    // The reverse of loading: the engine's last row becomes the kit's first. The copy relies on
    // the chain above having picked a Format whose pixels are as large as those of the image
    // class.
    for (Cardinal Y = 0; Y < Image.Height(); Y++)
      std::memcpy(K.Row(Y), Z->RowPtr(Image.Height() - 1 - Y), RowBytes);
  } else {
    // Compressed data is copied as one block, so its size has to equal the kit's buffer exactly.
    if (QWord(Image.Size()) != K.Data.size())
      throw EImageSaveError(zelmar::Format(
          "Saving image to the image codec kit failed, expected size %d but got size %d, for format %s",
          {Image.Size(), QWord(K.Data.size()), KitFormatName(Format)}));
    std::memcpy(K.Data.data(), Image.RawPixels(), K.Data.size());
  }
  // Works on the copy in K, so the caller's image keeps its channel order.
  if (NeedsExchange(Format))
    ExchangeChannels02(K);
  if (!KitSaveImage(K, Stream, KitExtension))
    throw EImageSaveError(
        zelmar::Format("Cannot save image to file format %s using the image codec kit", {KitExtension}));
}

// Start-up, filters -------------------------------------------------------------

namespace {

std::unique_ptr<TFileFilterList> NewImageFileFilterList()
{
  auto L = std::make_unique<TFileFilterList>();
  L->AddFilter("All Files", {"*"});
  L->AddFilter("All Images", std::span<const std::string>());
  // Index of "All Images", the second filter. AddImageFileFilter collects patterns through this
  // index, so it has to match the order of the two AddFilter calls.
  L->DefaultFilter = 1;
  return L;
}

void AddImageFileFilter(const TImageFormatInfo &F, TFileFilterList &List)
{
  auto Filter = std::make_unique<TFileFilter>();
  Filter->Name = F.FormatName + " (";
  for (std::size_t I = 0; I < F.Exts.size(); I++) {
    std::string Pattern = "*." + F.Exts[I];
    // Every pattern goes in twice: into "All Images" and into the format's own filter, whose name
    // becomes for example "JPEG image (*.jpg, *.jpeg, *.jpe)".
    List[List.DefaultFilter].Patterns.push_back(Pattern);
    Filter->Patterns.push_back(Pattern);
    Filter->Name += (I ? ", " : "") + Pattern;
  }
  Filter->Name += ")";
  // Appended at the end, which leaves "All Files" and "All Images" at indexes 0 and 1.
  List.Add(std::move(Filter));
}

} // namespace

void AddImageMimeExtensions()
{
  TMimeExtensionMap &Map = UriMimeExtensions();
  // Writes to a map shared with the URI code and replaces an entry that is already there for the
  // same extension.
  for (const auto &F : ImageFormats())
    for (const std::string &E : F->Exts)
      Map["." + E] = F->MimeTypes[0];
}

void CreateImageFileFilters()
{
  TFormatsState &S = Started();
  // Each call starts both lists afresh, so a reference obtained earlier from LoadableImageFilters
  // does not refer to the new list.
  S.Loadable = NewImageFileFilterList();
  S.Saveable = NewImageFileFilterList();
  for (const auto &F : ImageFormats()) {
    if (Loadable(*F))
      AddImageFileFilter(*F, *S.Loadable);
    if (Saveable(*F))
      AddImageFileFilter(*F, *S.Saveable);
  }
}

TFileFilterList &LoadableImageFilters()
{
  return *Started().Loadable;
}

TFileFilterList &SaveableImageFilters()
{
  return *Started().Saveable;
}

std::unique_ptr<TRGBImage> ImageLoadFailure(const std::string &Message)
{
  if (ApplicationProperties().ExceptionsOnLoadErrors())
    throw EImageLoadError(Message);
  WriteWarningUncategorized(Message);
  auto Result = std::make_unique<TRGBImage>(1, 1, 1);
  // A single magenta pixel, easy to spot wherever the missing image would have appeared.
  Result->SetColor(0, 0, TVector4{1, 0, 1, 1});
  return Result;
}

void InitializeImageFormats()
{
  // A repeated call does nothing, so the listeners already added are kept.
  if (State.Formats)
    return;
  // Has to come first: the extension map and the filters below are built through ImageFormats,
  // which throws while Formats is empty.
  State.Formats = NewFormatRegistry();
  State.Events = std::make_unique<TLoadImageEventList>();
  AddImageMimeExtensions();
  CreateImageFileFilters();
  InitializePngLibrary();
  DetectLibPngVersion();
}

void FinalizeImageFormats()
{
  State.Loadable.reset();
  State.Saveable.reset();
  State.Events.reset();
  // Cleared last because Started tests it. Once it is empty, InitializeImageFormats can build the
  // state again, without the earlier listeners. The entries added to the MIME extension map are
  // not removed here.
  State.Formats.reset();
  FinalizePngLibrary();
}

} // namespace zelmar
