/*
 * Shares loaded models and font textures through reference counts: a request finds an existing
 * entry and adds one to its count, or builds the object and stores it with a count of 1. Models
 * are looked up by URL, font textures by font and blending mode. Each successful load must be
 * matched by one free, and the last free drops the entry before releasing the node. A list of
 * loads in progress, common to all caches here, stops models that contain themselves or nest too
 * deeply. The functions at the end create and free the one shared cache and must frame its use.
 */
#include "engine/x3d/core/x3d_nodes_cache.h"

#include <filesystem>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/conversions.h"
#include "engine/base/string_utils.h"
#include "engine/files/uri.h"
#include "engine/fonts/fonts.h"
#include "engine/fonts/texture_font_data.h"
#include "engine/images/images.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

TGlobalOwner<TX3DFontTexturesCache> GSharedX3DCache;
// Canonical URLs, outermost load first. The size of the list is the current nesting depth.
std::vector<std::string> GUrlsBeingLoaded;

/* Removes the URL from the list of loads in progress when the load ends. */
class TLoadingGuard {
public:
  explicit TLoadingGuard(const std::string &Url) : FUrl(Url) { GUrlsBeingLoaded.push_back(Url); }
  ~TLoadingGuard()
  {
    // Searches by text instead of popping the last item, because creating or freeing the shared
    // cache clears the list; then there is nothing to erase.
    for (auto It = GUrlsBeingLoaded.begin(); It != GUrlsBeingLoaded.end(); ++It)
      if (*It == FUrl) {
        GUrlsBeingLoaded.erase(It);
        break;
      }
  }
  TLoadingGuard(const TLoadingGuard &) = delete;
  TLoadingGuard &operator=(const TLoadingGuard &) = delete;

private:
  std::string FUrl;
};

} // namespace

// Gives different spellings of one resource the same text, so that the check for self-reference
// can compare strings. The anchor is dropped: a.x3d#View and a.x3d are the same file.
std::string CanonicalModelUrl(const std::string &Url)
{
  const std::string Absolute = UriDeleteAnchor(AbsoluteUri(Url));
  std::string FileName;
  if (UriToFilenameRaw(Absolute, FileName) && !FileName.empty()) {
    std::error_code Error;
    // Resolves links and dot segments, and accepts a path whose last parts do not exist. Failure
    // arrives in Error instead of as an exception, and the absolute URL is then used.
    const std::filesystem::path Canonical = std::filesystem::weakly_canonical(FileName, Error);
    if (!Error)
      return FilenameToUriSafe(Canonical.string());
    return Absolute;
  }
  // Other schemes: the scheme and host ignore case; CombineUri has resolved dot segments.
  const Integer Colon = Integer(Absolute.find(':'));
  // Covers a missing colon too: npos turns negative as an Integer.
  if (Colon <= 0)
    return Absolute;
  std::string Result = Absolute;
  for (Integer I = 0; I < Colon; ++I)
    Result[size_t(I)] = AsciiLowerChar(Result[size_t(I)]);
  // With scheme HTTP, host Host and path /A.x3d, Colon is 4, HostStart 7 and HostEnd 11: scheme
  // and host become lower case, the path keeps its case. Without a slash after the host, HostEnd
  // is the end of the string.
  if (Result.compare(Colon, 3, "://") == 0) {
    const size_t HostStart = size_t(Colon) + 3;
    const size_t HostEnd = std::min(Result.find('/', HostStart), Result.size());
    for (size_t I = HostStart; I < HostEnd; ++I)
      if (Result[I] >= 'A' && Result[I] <= 'Z')
        Result[I] = char(Result[I] - 'A' + 'a');
  }
  return Result;
}

const std::vector<std::string> &UrlsBeingLoaded()
{
  return GUrlsBeingLoaded;
}

TX3DNodesCache::TX3DNodesCache() = default;

TX3DNodesCache::~TX3DNodesCache() = default;

// Entries are keyed by Url as given, so two spellings of one file make two entries. A hit needs no
// cycle check, because an entry is stored only after its load has ended.
TX3DRootNode *TX3DNodesCache::LoadNode(const std::string &Url)
{
  const auto Found = FEntries.find(Url);
  if (Found != FEntries.end()) {
    ++Found->second->References;
    if (LogReferenceCounts)
      WriteLogFormat("++", "Node %s : %d", {UriDisplay(Url), Found->second->References});
    return Found->second->Node;
  }
  const std::string Canonical = CanonicalModelUrl(Url);
  // If a.x3d inlines b.x3d and that inlines a.x3d, the list holds a and b when a is requested
  // again, and the load throws instead of recursing forever.
  for (const std::string &Loading : GUrlsBeingLoaded)
    if (Loading == Canonical)
      throw EX3DError(
          FormatWithDot("Model references itself (through EXTERNPROTO or Inline), cannot load: %s", {Url}));
  // The list does not yet hold this load: with a limit of 2, two nested loads pass and the third
  // throws.
  if (Integer(GUrlsBeingLoaded.size()) >= Limits().X3DMaxLoadDepth)
    throw EX3DError(
        FormatWithDot("Models nested deeper than %d levels (Limits().X3DMaxLoadDepth), cannot load: %s",
                      {Limits().X3DMaxLoadDepth, Url}));
  TX3DRootNode *Node = nullptr;
  {
    // The guard's scope covers just the load, so the URL leaves the list on an exception as well,
    // and a later attempt is not mistaken for a cycle.
    TLoadingGuard Guard(Canonical);
    Node = zelmar::LoadNode(Url);
  }
  auto Entry = std::make_unique<TCachedNode>();
  Entry->Url = Url;
  Entry->References = 1;
  Entry->Node = Node;
  FEntries[Url] = std::move(Entry);
  if (LogReferenceCounts)
    WriteLogFormat("++", "Node %s : %d", {UriDisplay(Url), 1});
  return Node;
}

// Finds the entry by node pointer, as the caller passes no URL. A node that is not in the cache
// throws and leaves the caller's pointer unchanged.
void TX3DNodesCache::FreeNode(TX3DRootNode *&Node)
{
  if (!Node)
    return;
  auto It = FEntries.begin();
  for (; It != FEntries.end(); ++It)
    if (It->second->Node == Node)
      break;
  if (It == FEntries.end())
    throw EInternalError(FormatWithDot("FreeNode: no reference found for node %s", {PointerToStr(Node)}));
  TCachedNode &Entry = *It->second;
  if (LogReferenceCounts)
    WriteLogFormat("--", "Node %s : %d", {UriDisplay(Entry.Url), Entry.References - 1});
  Node = nullptr;
  if (Entry.References == 1) {
    // Copied first, because erasing the map item destroys Entry.
    TX3DRootNode *Freed = Entry.Node;
    FEntries.erase(It);
    Freed->FreeIfUnused();
    CheckEmpty();
  } else
    --Entry.References;
}

bool TX3DNodesCache::IsCached(const std::string &Url) const
{
  return FEntries.count(Url) > 0;
}

// Leaves the reference count alone. The copy is in no entry, so passing it to FreeNode would
// throw.
TX3DRootNode *TX3DNodesCache::CachedCopy(const std::string &Url) const
{
  const auto Found = FEntries.find(Url);
  if (Found == FEntries.end())
    return nullptr;
  TX3DNode *Copy = Found->second->Node->DeepCopy();
  auto *Result = dynamic_cast<TX3DRootNode *>(Copy);
  if (!Result) {
    Copy->FreeIfUnused();
    throw EInvalidCast("Invalid type cast");
  }
  return Result;
}

Integer TX3DNodesCache::References(const std::string &Url) const
{
  const auto Found = FEntries.find(Url);
  return Found == FEntries.end() ? 0 : Found->second->References;
}

// TX3DFontTexturesCache
// -----------------------------------------------------------------------------------------------

TX3DFontTexturesCache::TX3DFontTexturesCache() = default;

TX3DFontTexturesCache::~TX3DFontTexturesCache() = default;

namespace {

// Reads the font's data, so with logging on the font must still be loaded when its texture is
// freed, too.
std::string FontTextureLogText(TZelmarFont *Font, bool Blending, Integer References)
{
  return FormatWithDot("Font texture %s, blending %s : %d", {UriDisplay(Font->FontData()->Image().Url()),
                                                             Blending ? "True" : "False", References});
}

} // namespace

// Fonts are compared by pointer, not by content. Blending is part of the key because the alpha
// mode is set on the shared node, so one font can have two textures.
TInternalReusedPixelTextureNode *TX3DFontTexturesCache::LoadFontTexture(TZelmarFont *Font, bool Blending)
{
  if (!Font || !Font->FontData())
    throw Exception("Only loaded fonts can be used with TX3DFontTexturesCache.LoadFontTexture");
  for (const auto &Entry : FFontTextures)
    if (Entry->Font == Font && Entry->Blending == Blending) {
      ++Entry->References;
      if (LogReferenceCounts)
        WriteLog("++", FontTextureLogText(Font, Blending, Entry->References));
      return Entry->Texture;
    }

  TInternalReusedPixelTextureNode *Texture = TInternalReusedPixelTextureNode::Create();
  // Paired with NodeRelease, called below on failure and in FreeFontTexture after the last
  // reference.
  Texture->WaitForRelease();
  try {
    Texture->SetRepeatS(true);
    Texture->SetRepeatT(true);
    TSFImage Image(nullptr, false, "image", Font->FontData()->Image().ToGrayscaleAlphaImage());
    Texture->FdImage->Send(Image);
    Texture->SetAlphaChannel(Blending ? acBlending : acTest);
  } catch (...) {
    TX3DNode *Node = Texture;
    NodeRelease(Node);
    throw;
  }
  auto Entry = std::make_unique<TCachedFontTexture>();
  Entry->Font = Font;
  Entry->Blending = Blending;
  Entry->References = 1;
  Entry->Texture = Texture;
  // Stored after the setup has succeeded, so a half-built texture is never handed out.
  FFontTextures.push_back(std::move(Entry));
  if (LogReferenceCounts)
    WriteLog("++", FontTextureLogText(Font, Blending, 1));
  return Texture;
}

void TX3DFontTexturesCache::FreeFontTexture(TInternalReusedPixelTextureNode *&Texture)
{
  if (!Texture)
    return;
  for (auto It = FFontTextures.begin(); It != FFontTextures.end(); ++It) {
    TCachedFontTexture &Entry = **It;
    if (Entry.Texture != Texture)
      continue;
    if (LogReferenceCounts)
      WriteLog("--", FontTextureLogText(Entry.Font, Entry.Blending, Entry.References - 1));
    Texture = nullptr;
    if (Entry.References == 1) {
      // Taken out before the erase, which destroys Entry.
      TX3DNode *Node = Entry.Texture;
      FFontTextures.erase(It);
      NodeRelease(Node);
      CheckEmpty(); // may free this cache (a shutdown waiting for it): the last step
    } else
      --Entry.References;
    // The loop must not go on: It is invalid after an erase.
    return;
  }
  throw EInternalError(
      FormatWithDot("FreeFontTexture: no reference found for font texture %s", {PointerToStr(Texture)}));
}

Integer TX3DFontTexturesCache::FontTextureReferences(const TInternalReusedPixelTextureNode *Texture) const
{
  for (const auto &Entry : FFontTextures)
    if (Entry->Texture == Texture)
      return Entry->References;
  return 0;
}

// Does not create the cache on demand; CreateSharedX3DCache must have run.
TX3DFontTexturesCache *SharedX3DCache()
{
  return GSharedX3DCache.get();
}

void CreateSharedX3DCache()
{
  GSharedX3DCache = std::make_unique<TX3DFontTexturesCache>();
  TexturesVideosCache = GSharedX3DCache.get();
  GUrlsBeingLoaded.clear();
}

void FreeSharedX3DCache()
{
  // Cleared before the cache is destroyed, and only if it still points to this one, so a different
  // cache set there stays in place.
  if (TexturesVideosCache == GSharedX3DCache.get())
    TexturesVideosCache = nullptr;
  GSharedX3DCache.reset();
  GUrlsBeingLoaded.clear();
}

} // namespace zelmar
