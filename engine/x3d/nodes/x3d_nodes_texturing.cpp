/*
 * Answers what the texturing nodes are asked at run time: combined alpha channels, the
 * texture-coordinate matrix, filter settings and the loading of image, movie and pixel textures.
 * The loaders share one pattern: LoadTextureData walks the url list or reads the inlined image,
 * fills FTextureData and FAlphaChannelData, and reports through WasCacheUsed whether the data came
 * from the shared node cache or belongs to the node. URL loads need that cache, so the X3D library
 * must be started first. Images can also be pushed in with LoadFromImage or LoadFromStream, which
 * bypass the url list and the cache. Load failures become log entries or warnings, and the next
 * URL is tried.
 */
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/encoded_image.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/base/format.h"
#include "engine/files/uri.h"
#include "engine/gl/texture_images.h"
#include "engine/gl/videos.h"
#include "engine/images/composite_image.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TInternalReusedPixelTextureNode, TPixelTextureNode, "PixelTexture", nullptr,
                              true)

// MultiTexture ----------------------------------------------------------------------------------

TAlphaChannel TMultiTextureNode::AlphaChannelData() const
{
  // Starts from acNone and lets AlphaMaxVar raise it, so one child with a stronger alpha channel
  // decides for the whole node. Children that are not single textures, null ones included, fail
  // the cast and are skipped; an empty list gives acNone.
  TAlphaChannel Result = acNone;
  for (Integer I = 0; I < FdTexture->GetCount(); ++I)
    if (const auto *Single = dynamic_cast<const TAbstractSingleTextureNode *>(FdTexture->Items(I)))
      AlphaMaxVar(Result, Single->AlphaChannelFinal());
  return Result;
}

// Texture transforms ----------------------------------------------------------------------------

TMatrix4 TMultiTextureTransformNode::TransformMatrix() const
{
  // Throws on any call, so code that handles texture transforms generically has to recognise this
  // node before it asks for a matrix.
  throw EInternalError("You cannot get single TransformMatrix from MultiTextureTransform node");
}

// The product follows the order of the X3D standard. Read with column vectors, the rightmost
// factor acts first: the coordinate is shifted by center plus translation, rotated about Z,
// scaled, then shifted back by center. With center (0.5, 0.5), scale (2, 2), no rotation and no
// translation, (0, 0) becomes (0.5, 0.5), then (1, 1), and ends as (0.5, 0.5). Swapping factors
// changes the result as soon as two of them are not the identity.
TMatrix4 TTextureTransformNode::TransformMatrix() const
{
  const TVector2 C = Center();
  const TVector2 S = Scale();
  const TVector2 T = Translation();
  return TranslationMatrix(TVector3(-C.X, -C.Y, 0)) * ScalingMatrix(TVector3(S.X, S.Y, 1)) *
         RotationMatrixRad(Rotation(), TVector3(0, 0, 1)) *
         TranslationMatrix(TVector3(C.X + T.X, C.Y + T.Y, 0));
}

// TextureProperties -----------------------------------------------------------------------------

namespace {

/* The minification names in TAutoMinificationFilter order, then the magnification ones
   in TAutoMagnificationFilter order. */
constexpr std::array<const char *, 14> TextureFilterNames = {"NEAREST_PIXEL",
                                                             "AVG_PIXEL",
                                                             "NEAREST_PIXEL_NEAREST_MIPMAP",
                                                             "NEAREST_PIXEL_AVG_MIPMAP",
                                                             "AVG_PIXEL_NEAREST_MIPMAP",
                                                             "AVG_PIXEL_AVG_MIPMAP",
                                                             "DEFAULT",
                                                             "FASTEST",
                                                             "NICEST",
                                                             "NEAREST_PIXEL",
                                                             "AVG_PIXEL",
                                                             "DEFAULT",
                                                             "FASTEST",
                                                             "NICEST"};
// Index of the first magnification name: the nine minification names fill 0 to 8. It must move if
// a minification name is added or removed.
constexpr size_t MagnificationNamesStart = 9;

// The members after the filters themselves (as the render options number them).
constexpr TAutoMinificationFilter FilterMinDefault{6}, FilterMinFastest{7}, FilterMinNicest{8};
// The numbers are tied to the order of the names table: 9 + 2 = 11 is the magnification "DEFAULT",
// 12 "FASTEST" and 13 "NICEST".
constexpr TAutoMagnificationFilter FilterMagDefault{2}, FilterMagFastest{3}, FilterMagNicest{4};

// Converts by number alone, so the members of TMinificationFilter must have the same values as the
// first members of TAutoMinificationFilter. Reordering either enumeration breaks this without a
// compile error.
constexpr TAutoMinificationFilter ToAutoMinification(TMinificationFilter Filter)
{
  return TAutoMinificationFilter(Filter);
}

// The same conversion by number for magnification; here just two plain filters come before the
// DEFAULT member at 2.
constexpr TAutoMagnificationFilter ToAutoMagnification(TMagnificationFilter Filter)
{
  return TAutoMagnificationFilter(Filter);
}

// Takes its argument by value and edits that copy, so the field's own text keeps its case. The
// cast to unsigned char matters: toupper has undefined behaviour for negative values, which a
// plain char above 127 can be.
std::string UpperCased(std::string S)
{
  for (char &C : S)
    C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

} // namespace

// Compares the upper-cased field text with the known names, so "avg_pixel" works like "AVG_PIXEL".
// Nothing is remembered between calls: a misspelt name warns again each time the filter is asked
// for, and the warning shows the upper-cased text.
TAutoMinificationFilter TTexturePropertiesNode::MinificationFilter() const
{
  const std::string S = UpperCased(FdMinificationFilter->Value());
  if (S == "NEAREST_PIXEL")
    return ToAutoMinification(minNearest);
  if (S == "AVG_PIXEL")
    return ToAutoMinification(minLinear);
  if (S == "NEAREST_PIXEL_NEAREST_MIPMAP")
    return ToAutoMinification(minNearestMipmapNearest);
  if (S == "NEAREST_PIXEL_AVG_MIPMAP")
    return ToAutoMinification(minNearestMipmapLinear);
  if (S == "AVG_PIXEL_NEAREST_MIPMAP")
    return ToAutoMinification(minLinearMipmapNearest);
  if (S == "AVG_PIXEL_AVG_MIPMAP")
    return ToAutoMinification(minLinearMipmapLinear);
  if (S == "DEFAULT")
    return FilterMinDefault;
  if (S == "FASTEST")
    return FilterMinFastest;
  if (S == "NICEST")
    return FilterMinNicest;
  // Two InstantReality names are accepted with a warning and mapped to their standard equivalents,
  // so such files still get the filter they asked for.
  if (S == "NEAREST") {
    WriteWarningFormat("VRML/X3D",
                       "\"%s\" is not allowed texture minification, this is an InstantReality extension, "
                       "please fix to \"NEAREST_PIXEL\"",
                       {S});
    return ToAutoMinification(minNearest);
  }
  if (S == "LINEAR") {
    WriteWarningFormat("VRML/X3D",
                       "\"%s\" is not allowed texture minification, this is an InstantReality extension, "
                       "please fix to \"AVG_PIXEL\"",
                       {S});
    return ToAutoMinification(minLinear);
  }
  // An unknown or empty name is not an error: the caller gets the default filter.
  WriteWarningFormat("VRML/X3D", "Unknown texture minification filter \"%s\"", {S});
  return FilterMinDefault;
}

// Sends the name instead of assigning it, so the change travels as an X3D event. Value is used
// directly as a table index and must be 0 to 8; 9 and above would pick a magnification name or
// leave the table.
void TTexturePropertiesNode::SetMinificationFilter(TAutoMinificationFilter Value)
{
  FdMinificationFilter->Send(std::string(TextureFilterNames[static_cast<size_t>(Value)]));
}

// Works like MinificationFilter but with the shorter magnification set. The results are numbered
// differently from the minification ones: DEFAULT is 2 here and 6 there, so the two types must not
// be mixed through their numbers.
TAutoMagnificationFilter TTexturePropertiesNode::MagnificationFilter() const
{
  const std::string S = UpperCased(FdMagnificationFilter->Value());
  if (S == "NEAREST_PIXEL")
    return ToAutoMagnification(magNearest);
  if (S == "AVG_PIXEL")
    return ToAutoMagnification(magLinear);
  if (S == "NEAREST_PIXEL_NEAREST_MIPMAP" || S == "NEAREST_PIXEL_AVG_MIPMAP" ||
      S == "AVG_PIXEL_NEAREST_MIPMAP" || S == "AVG_PIXEL_AVG_MIPMAP") {
    // Mipmaps mean nothing for magnification: as an unknown name.
    WriteWarningFormat("VRML/X3D", "Unknown texture magnification filter \"%s\"", {S});
    return FilterMagDefault;
  }
  if (S == "DEFAULT")
    return FilterMagDefault;
  if (S == "FASTEST")
    return FilterMagFastest;
  if (S == "NICEST")
    return FilterMagNicest;
  if (S == "NEAREST") {
    WriteWarningFormat("VRML/X3D",
                       "\"%s\" is not allowed texture magnification, this is an InstantReality extension, "
                       "please fix to \"NEAREST_PIXEL\"",
                       {S});
    return ToAutoMagnification(magNearest);
  }
  if (S == "LINEAR") {
    WriteWarningFormat("VRML/X3D",
                       "\"%s\" is not allowed texture magnification, this is an InstantReality extension, "
                       "please fix to \"AVG_PIXEL\"",
                       {S});
    return ToAutoMagnification(magLinear);
  }
  WriteWarningFormat("VRML/X3D", "Unknown texture magnification filter \"%s\"", {S});
  return FilterMagDefault;
}

// Offsets into the second half of the shared table. Value 1 gives index 10, "AVG_PIXEL"; valid
// values are 0 to 4.
void TTexturePropertiesNode::SetMagnificationFilter(TAutoMagnificationFilter Value)
{
  FdMagnificationFilter->Send(
      std::string(TextureFilterNames[MagnificationNamesStart + static_cast<size_t>(Value)]));
}

// Texture loading -------------------------------------------------------------------------------

bool WarnOnAbsoluteFilenames = true;

namespace {

/* The cache that texture nodes load through; raises when the X3D library is not started. */
TX3DFontTexturesCache &NodesCache()
{
  TX3DFontTexturesCache *Cache = SharedX3DCache();
  if (!Cache)
    throw EInternalError("The X3D node cache does not exist (X3D library not started)");
  return *Cache;
}

std::string LoadErrorText(const Exception &E, const char *What, const std::string &Url)
{
  return Format("Error %s when loading %s from URL \"%s\": %s",
                {E.ClassName(), What, UriDisplay(Url), E.what()});
}

bool IsAbsoluteFilename(const std::string &Url)
{
  return UriProtocol(Url).empty() && Url.size() >= 1 && Url[0] == '/' && !(Url.size() >= 2 && Url[1] == '/');
}

} // namespace

// FTextureUsedFullUrl is empty until a load succeeds and is cleared when a new load starts, so
// "none" also covers a failed load.
std::string TImageTextureNode::TextureDescription() const
{
  if (FTextureUsedFullUrl.empty())
    return "none";
  return "image from file \"" + UriDisplay(FTextureUsedFullUrl) + "\"";
}

// Both the url loader and LoadFromStream take their options from here, so an image is flipped the
// same way whichever route it arrives by.
TLoadImageOptions TImageTextureNode::LoadOptions() const
{
  TLoadImageOptions Result;
  if (FlipVertically())
    Result.Include(liFlipVertically);
  return Result;
}

// Tries the URLs in order and keeps the first that loads. WasCacheUsed turns true only after the
// cache has handed out a reference, which tells the caller that the image must go back to the
// cache and not be deleted. For the list "", "missing.png", "good.png", the first two each add a
// line to Errors, the third is kept, and the collected text goes to the log.
void TImageTextureNode::LoadTextureData(bool &WasCacheUsed)
{
  WasCacheUsed = false;
  FTextureUsedFullUrl.clear();
  std::string Errors;
  bool Success = false;
  const TZelmarStringList &Urls = FdUrl->Items();
  for (Integer I = 0; I < Urls.Count(); ++I) {
    const std::string &Item = Urls[I];
    if (Item.empty()) {
      Errors += "\n  Empty URL ignored";
      continue;
    }
    const std::string FullUrl = ResolveRelativeUrl(Item);
    // A refused URL is passed over without adding to Errors, so a list made only of refused URLs
    // ends without a message from this method.
    if (UrlRefused(FullUrl))
      continue;
    try {
      TAlphaChannel Alpha = acNone;
      TCompositeImage *Composite = nullptr;
      TEncodedImage *Image = NodesCache().TextureImage_IncReference(FullUrl, Composite, Alpha, LoadOptions());
      FTextureData.Image = Image;
      FTextureData.Composite = Composite;
      FAlphaChannelData = Alpha;
      WasCacheUsed = true;
      // Tests the URL as written in the node, not FullUrl, since resolving can turn a relative
      // name into an absolute one.
      if (WarnOnAbsoluteFilenames && IsAbsoluteFilename(Item))
        WriteWarningFormat("VRML/X3D",
                           "Loaded data from an absolute filename \"%s\", this makes the data possibly "
                           "unportable (it will probably not work on other systems/locations). Always use "
                           "relative paths.",
                           {Item});
      FTextureUsedFullUrl = FullUrl;
      Success = true;
      break;
    } catch (const Exception &E) {
      Errors += "\n  " + LoadErrorText(E, "texture", FullUrl);
    }
  }
  // Failures matter less once a later URL has worked: they are logged then, and raised as a
  // warning only when no URL gave an image.
  if (!Errors.empty()) {
    if (Success)
      WriteLog("Texture",
               "Some of the texture URLs failed to load, although we found one URL that succeeded:" + Errors);
    else
      WriteWarning("Texture", "Cannot load the texture:" + Errors);
  }
}

// Puts a ready image into the node. With TakeImageOwnership the node deletes Image later and the
// caller must not; without it the node keeps a copy and the caller's image is left alone. Any
// image held before is released first.
void TImageTextureNode::LoadFromImage(TEncodedImage *Image, bool TakeImageOwnership,
                                      const std::string &MimeUrl)
{
  FreeTextureData();
  std::unique_ptr<TEncodedImage> Owned(TakeImageOwnership ? Image : nullptr);
  if (!Owned)
    Owned = Image->MakeCopy();
  FAlphaChannelData = Owned->AlphaChannel(5);
  FTextureData.SetOwnedImage(std::move(Owned));
  // Marks the node as loaded although LoadTextureData did not run, since the data is already in
  // place.
  FIsTextureLoaded = true;
  // Without a MimeUrl the url field keeps its old contents and the scene is not told of any
  // change.
  if (MimeUrl.empty())
    return;
  FTextureUsedFullUrl = MimeUrl;
  FdUrl->Items().Clear();
  FdUrl->Items().Add(MimeUrl);
  if (TX3DEventsEngine *S = Scene()) {
    // The scene must not unload the image just set: the change is reported as a
    // change of the renderer's texture properties only.
    const TX3DChange Saved = FdUrl->ChangeKind();
    FdUrl->SetChangeKind(chTextureRendererProperties);
    // The change kind is restored on both the normal and the throwing path. If it stayed at
    // chTextureRendererProperties, later edits of the url would also be reported as mere renderer
    // property changes.
    try {
      S->ChangedField(*FdUrl);
    } catch (...) {
      FdUrl->SetChangeKind(Saved);
      throw;
    }
    FdUrl->SetChangeKind(Saved);
  }
}

// The image is decoded with the node's own options and then handed over with release(), so from
// that call on LoadFromImage is responsible for it.
void TImageTextureNode::LoadFromStream(TStream &Stream, const std::string &MimeType,
                                       const std::string &MimeUrl)
{
  std::unique_ptr<TEncodedImage> Image =
      LoadEncodedImageFromStream(Stream, MimeType, TextureImageClasses(), LoadOptions());
  LoadFromImage(Image.release(), true, MimeUrl);
}

// MovieTexture ----------------------------------------------------------------------------------

void TMovieTextureNode::AfterCreate()
{
  TAbstractTexture2DNode::AfterCreate();
  FdStartTime->SetOnIgnoreInput(
      TX3DFieldIgnoreInput::Method<&TMovieTextureNode::IgnoreStartTimeWhileActive>(this));
  FdStopTime->SetOnIgnoreInput(
      TX3DFieldIgnoreInput::Method<&TMovieTextureNode::IgnoreStopTimeWhileActive>(this));
  // A negative duration means "not known yet"; PlayingCycleInterval relies on this sign.
  FDuration = -1;
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
  auto F = NewTimeDependentFunctionality(this);
  // The clock gets PlayingCycleInterval and not CycleInterval, because the latter is negative
  // before the video has loaded.
  F->CycleIntervalProvider = TDelegate<Double()>::Method<&TMovieTextureNode::PlayingCycleInterval>(this);
  AddFunctionality(std::move(F));
}

// Returning true drops the incoming event, so startTime cannot be moved while the movie plays.
bool TMovieTextureNode::IgnoreStartTimeWhileActive(TX3DField &, TX3DEvent &, const TX3DField &,
                                                   const TX3DTime &)
{
  return TimeFunctionality()->IsActive();
}

// While the movie plays, a stopTime at or before startTime is dropped. With startTime 10, an
// incoming 8 or 10 is ignored and 12 is accepted. When the movie is inactive, both are accepted.
// The cast relies on this handler being attached to stopTime alone.
bool TMovieTextureNode::IgnoreStopTimeWhileActive(TX3DField &, TX3DEvent &, const TX3DField &Value,
                                                  const TX3DTime &)
{
  return TimeFunctionality()->IsActive() && static_cast<const TSFTime &>(Value).Value() <= StartTime();
}

// Length of one playback in seconds; the direction of speed does not matter. A 12 second video at
// speed -2 gives 6. Speed 0 gives 0 and avoids the division. Before loading, the duration of -1
// makes the result negative, for example -0.5 at speed 2.
Double TMovieTextureNode::CycleInterval() const
{
  const Double S = std::abs(Double(Speed()));
  if (S == 0)
    return 0;
  return FDuration / S;
}

Double TMovieTextureNode::PlayingCycleInterval() const
{
  // The video loads when first drawn, usually after the first time step: until then its
  // end is not known, and the clock must neither refuse to start the movie nor end it.
  if (FDuration < 0 && Speed() != 0)
    return std::numeric_limits<Double>::infinity();
  // Reached with a known duration or with speed 0; the latter gives 0 even before the video has
  // loaded.
  return CycleInterval();
}

std::string TMovieTextureNode::TextureDescription() const
{
  if (FTextureUsedFullUrl.empty())
    return "none";
  return "video from file \"" + FTextureUsedFullUrl + "\"";
}

// Unlike the image loader, this reports WasCacheUsed as true from the start, because a video can
// come only from the cache. Each failing URL is warned about at once, also when a later one
// succeeds.
void TMovieTextureNode::LoadTextureData(bool &WasCacheUsed)
{
  WasCacheUsed = true;
  FTextureUsedFullUrl.clear();
  TLoadImageOptions Options;
  if (FlipVertically())
    Options.Include(liFlipVertically);
  const TZelmarStringList &Urls = FdUrl->Items();
  for (Integer I = 0; I < Urls.Count(); ++I) {
    const std::string FullUrl = ResolveRelativeUrl(Urls[I]);
    if (UrlRefused(FullUrl))
      continue;
    try {
      TAlphaChannel Alpha = acNone;
      FTextureData.Video = NodesCache().Video_IncReference(FullUrl, Alpha, Options);
      FAlphaChannelData = Alpha;
      FTextureUsedFullUrl = FullUrl;
      // The real length replaces the unknown one here, which ends the infinite cycle interval
      // given to the clock. The duration_changed event goes out only when the node is in a scene,
      // as the scene supplies the event time.
      FDuration = FTextureData.Video->TimeDuration();
      if (TX3DEventsEngine *S = Scene())
        EventDuration_changed->Send(FDuration, S->NextEventTime());
      break;
    } catch (const Exception &E) {
      WriteWarning("Video", LoadErrorText(E, "video", FullUrl));
    }
  }
}

// PixelTexture ----------------------------------------------------------------------------------

std::string TPixelTextureNode::TextureDescription() const
{
  const TEncodedImage &Image = FdImage->Value();
  if (Image.IsEmpty())
    return "none";
  return Format("inlined image (width = %d; height = %d; with alpha = %s)",
                {Integer(Image.Width()), Integer(Image.Height()), Image.HasAlpha() ? "True" : "False"});
}

void TPixelTextureNode::LoadTextureData(bool &WasCacheUsed)
{
  WasCacheUsed = false;
  const TEncodedImage &Image = FdImage->Value();
  if (Image.IsEmpty())
    return;
  // The node's texture data gets its own copy, so it can be freed without touching the image in
  // the field.
  FTextureData.SetOwnedImage(Image.MakeCopy());
  FAlphaChannelData = Image.AlphaChannel(5);
}

} // namespace zelmar
