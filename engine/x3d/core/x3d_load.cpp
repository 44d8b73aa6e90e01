/*
 * Finds the function that reads or writes a scene by MIME type, in one global registry created by
 * the first registration. Loading from a URL works out the type, downloads the data and goes on
 * through the stream version, which calls the format's loader and then makes names unique. Saving
 * to a URL likewise opens a stream and passes it to the stream version. Formats must be registered
 * before loading, saving or building dialog filters, which otherwise raise an exception.
 */
#include "engine/x3d/core/x3d_load.h"

#include "engine/base/format.h"
#include "engine/base/formatted_parsing.h"
#include "engine/base/global_owner.h"
#include "engine/files/download.h"
#include "engine/files/mime_types.h"
#include "engine/files/save_file_stream.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_lexer.h"

namespace zelmar {

namespace {

TGlobalOwner<TRegistry<TModelFormat>> GModelFormats;
TLoadNodeSequenceFunction GLoadNodeSequence = nullptr;

// Serves both as the registry's duplicate handler and as a direct call from RegisterModelFormat,
// so both paths give the same message.
[[noreturn]] void RaiseDuplicateMimeType(TRegistryKey, const std::string &Value)
{
  throw Exception(FormatWithDot("RegisterModelFormat: MIME type \"%s\" is already registered", {Value}));
}

// An empty BaseUrl selects the message for saving, so loading callers must pass some text. The
// reference points into the registry and must not be kept across a registration or
// FinalizeModelFormats.
const TModelFormat &FindFormat(const std::string &MimeType, const char *Action, const std::string &BaseUrl)
{
  if (!GModelFormats)
    throw Exception(
        FormatWithDot("No model formats registered, you try to %s too early, before initialization "
                      "of Zelmar Game Engine units that register model formats",
                      {Action}));
  const TModelFormat *Format = GModelFormats->FindMimeType(MimeType);
  if (!Format) {
    if (BaseUrl.empty())
      throw Exception(FormatWithDot("Unrecognized file type \"%s\" for saving scene", {MimeType}));
    throw Exception(FormatWithDot("Unrecognized file type \"%s\" for scene with base URL \"%s\"",
                                  {MimeType, UriDisplay(BaseUrl)}));
  }
  return *Format;
}

std::string Filters(bool ForLoading)
{
  if (!GModelFormats)
    throw Exception("No model formats registered, you try to build filters list too early, before "
                    "initialization of Zelmar Game Engine units that register model formats");
  // Extensions .wrl and .wrz give "*.wrl;*.wrz": the first gets a bare star, the later ones a
  // separator too.
  const auto Patterns = [](const TModelFormat &F) {
    std::string Result;
    for (const std::string &E : F.Extensions)
      Result += (Result.empty() ? "*" : ";*") + E;
    return Result;
  };
  std::string All;
  for (const auto &F : *GModelFormats)
    All += (All.empty() ? "" : ";") + Patterns(*F);
  std::string Result = "All Files|*|*All Scenes|" + All;
  // A format lacking the wanted function gets no entry of its own.
  for (const auto &F : *GModelFormats)
    if (ForLoading ? F->OnLoad != nullptr : F->OnSave != nullptr)
      Result += "|" + F->FileFilters + "|" + Patterns(*F);
  return Result;
}

} // namespace

TRegistryKeys TModelFormat::RegistryKeys() const
{
  TRegistryKeys Keys;
  Keys.MimeTypes = MimeTypes;
  Keys.Extensions = Extensions;
  return Keys;
}

void RegisterModelFormat(std::unique_ptr<TModelFormat> Format)
{
  if (!Format || Format->MimeTypes.empty())
    throw Exception("RegisterModelFormat: ModelFormat.MimeTypes must be non-empty at registration");
  if (Format->FileFilters.empty())
    throw Exception("RegisterModelFormat: ModelFormat.FileFilters must be non-empty at registration");
  if (Format->Extensions.empty())
    throw Exception("RegisterModelFormat: ModelFormat.Extensions must be non-empty at registration");
  for (const std::string &E : Format->Extensions)
    if (!E.starts_with("."))
      throw Exception(FormatWithDot(
          "RegisterModelFormat: ModelFormat.Extensions must start with a dot, but \"%s\" does not", {E}));
  // Only MIME types are declared unique; two formats may share an extension.
  if (!GModelFormats)
    GModelFormats = std::make_unique<TRegistry<TModelFormat>>(
        TRegistryRules{rrMimeTypeIgnoreCase, rrMimeTypeUnique, rrExtensionIgnoreCase},
        &RaiseDuplicateMimeType);
  // Closing formats are simply appended, so they keep their own order of registration among
  // themselves.
  if (Format->RegisteredLast) {
    GModelFormats->Add(std::move(Format));
    return;
  }
  // Before the formats kept last: those are taken out and appended again after it.
  for (const std::string &M : Format->MimeTypes)
    if (GModelFormats->FindMimeType(M))
      RaiseDuplicateMimeType(rkMimeType, M);
  // With A and the closing format X listed, registering B copies X, removes it, then appends B and
  // X, giving A, B, X. The copies are gathered first, so the list isn't changed while it is
  // walked. X is then a new object, and pointers to the earlier one must not be used.
  std::vector<std::unique_ptr<TModelFormat>> Last;
  for (const auto &F : *GModelFormats)
    if (F->RegisteredLast)
      Last.push_back(std::make_unique<TModelFormat>(*F));
  // The first MIME type is enough to find the entry: registration demands at least one, and types
  // are unique.
  for (const auto &F : Last)
    GModelFormats->Remove(GModelFormats->FindMimeType(F->MimeTypes.front()));
  GModelFormats->Add(std::move(Format));
  for (auto &F : Last)
    GModelFormats->Add(std::move(F));
}

const TRegistry<TModelFormat> *ModelFormats()
{
  return GModelFormats.get();
}

void FinalizeModelFormats()
{
  GModelFormats.reset();
}

TX3DRootNode *LoadNodeFromStream(TStream &Stream, const std::string &BaseUrl, const std::string &MimeType,
                                 const TZelmarSceneLoadOptions *Options)
{
  const std::string Absolute = AbsoluteUri(BaseUrl);
  // A stream may come without a base URL; the single space then keeps FindFormat on its loading
  // message.
  const TModelFormat &Format =
      FindFormat(MimeType, "LoadNode", Absolute.empty() ? std::string(" ") : Absolute);
  if (!Format.OnLoad)
    throw Exception(FormatWithDot("Cannot load model format \"%s\"", {MimeType}));
  TX3DRootNode *Result = Format.OnLoad(Stream, Absolute, Options);
  // Every loaded model gets unique DEF names (and named route endings).
  try {
    FixNames(Result);
  } catch (...) {
    // No caller has received the root yet, so it must be freed here before the exception goes on.
    TX3DNode *Node = Result;
    FreeIfUnusedAndNil(Node);
    throw;
  }
  return Result;
}

void SetLoadNodeSequenceFunction(TLoadNodeSequenceFunction Function)
{
  GLoadNodeSequence = Function;
}

TX3DRootNode *LoadNode(const std::string &GivenUrl, const TZelmarSceneLoadOptions *Options)
{
  const std::string Url = AbsoluteUri(GivenUrl);
  // The plain text search comes first, so ordinary URLs skip the pattern check. A URL like
  // "frame@counter(1).obj" goes to the sequence function if one is set.
  if (GLoadNodeSequence && Url.find("@counter") != std::string::npos && HasCounterPattern(Url, false))
    return GLoadNodeSequence(Url, Options);
  const std::string DownloadUrl = UriDeleteAnchor(Url);
  bool Gzipped = false;
  const std::string MimeType = UriMimeTypeWithGzip(Url, Gzipped);
  const auto Load = [&](bool Gzip) {
    // Looked up before the download, so an unknown type raises without fetching anything. The
    // format's memory stream wish is honoured only here; callers of LoadNodeFromStream must
    // provide a suitable stream themselves.
    const TModelFormat &Format = FindFormat(MimeType, "LoadNode", AbsoluteUri(Url));
    TStreamOptions StreamOptions;
    if (Gzip)
      StreamOptions.Include(TStreamOption::soGzip);
    if (Format.OnLoadForceMemoryStream)
      StreamOptions.Include(TStreamOption::soForceMemoryStream);
    TStreamPtr Stream = Download(DownloadUrl, StreamOptions);
    return LoadNodeFromStream(*Stream, Url, MimeType, Options);
  };
  if (Gzipped)
    return Load(true);
  try {
    // A name such as "model.wrl" may still hold gzip data. EGzipCompressed then restarts the whole
    // load with a fresh download, since the first stream may be partly read. Other exceptions, and
    // any from the second attempt, reach the caller.
    return Load(false);
  } catch (const EGzipCompressed &) {
    return Load(true);
  }
}

void SaveNode(TX3DRootNode &Node, TStream &Stream, const std::string &MimeType,
              const TZelmarSceneSaveOptions *Options)
{
  if (!GModelFormats)
    throw Exception("No model formats registered, you try to SaveNode too early, before initialization of "
                    "Zelmar Game Engine units that register model formats");
  const TModelFormat &Format = FindFormat(MimeType, "SaveNode", "");
  if (!Format.OnSave)
    throw Exception(FormatWithDot("Cannot save model format \"%s\"", {MimeType}));
  Format.OnSave(Node, Stream, Options);
}

void SaveNode(TX3DRootNode &Node, const std::string &Url, const TZelmarSceneSaveOptions *Options)
{
  bool Gzipped = false;
  const std::string MimeType = UriMimeTypeWithGzip(Url, Gzipped);
  TSaveStreamOptions StreamOptions;
  if (Gzipped)
    StreamOptions.Include(TSaveStreamOption::ssoGzip);
  TStreamPtr Stream = UrlSaveStream(Url, StreamOptions);
  SaveNode(Node, *Stream, MimeType, Options);
  // Reached only after the format has written everything; an exception from saving skips it and
  // the stream is just destroyed.
  FinishStream(*Stream);
}

void SaveNode(TX3DRootNode &Node, const std::string &Url, const std::string &Generator,
              const std::string &Source)
{
  // Lives on the stack for this call only, so a save function must not keep the pointer to it.
  TZelmarSceneSaveOptions Options;
  Options.Generator = Generator;
  Options.Source = Source;
  SaveNode(Node, Url, &Options);
}

std::string LoadNodeFileFilters()
{
  return Filters(true);
}

std::string SaveNodeFileFilters()
{
  return Filters(false);
}

} // namespace zelmar
