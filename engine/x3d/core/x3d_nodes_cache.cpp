#include "engine/x3d/core/x3d_nodes_cache.h"

#include <filesystem>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/conversions.h"
#include "engine/base/string_utils.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"

namespace zelmar {

namespace {

TGlobalOwner<TX3DNodesCache> GSharedX3DCache;
std::vector<std::string> GUrlsBeingLoaded;

/* Removes the URL from the list of loads in progress when the load ends. */
class TLoadingGuard {
public:
  explicit TLoadingGuard(const std::string &Url) : FUrl(Url) { GUrlsBeingLoaded.push_back(Url); }
  ~TLoadingGuard()
  {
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

std::string CanonicalModelUrl(const std::string &Url)
{
  const std::string Absolute = UriDeleteAnchor(AbsoluteUri(Url));
  std::string FileName;
  if (UriToFilenameRaw(Absolute, FileName) && !FileName.empty()) {
    std::error_code Error;
    const std::filesystem::path Canonical = std::filesystem::weakly_canonical(FileName, Error);
    if (!Error)
      return FilenameToUriSafe(Canonical.string());
    return Absolute;
  }
  // Other schemes: the scheme and host ignore case; CombineUri has resolved dot segments.
  const Integer Colon = Integer(Absolute.find(':'));
  if (Colon <= 0)
    return Absolute;
  std::string Result = Absolute;
  for (Integer I = 0; I < Colon; ++I)
    Result[size_t(I)] = AsciiLowerChar(Result[size_t(I)]);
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
  for (const std::string &Loading : GUrlsBeingLoaded)
    if (Loading == Canonical)
      throw EX3DError(
          FormatWithDot("Model references itself (through EXTERNPROTO or Inline), cannot load: %s", {Url}));
  if (Integer(GUrlsBeingLoaded.size()) >= Limits().X3DMaxLoadDepth)
    throw EX3DError(
        FormatWithDot("Models nested deeper than %d levels (Limits().X3DMaxLoadDepth), cannot load: %s",
                      {Limits().X3DMaxLoadDepth, Url}));
  TX3DRootNode *Node = nullptr;
  {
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
    TX3DRootNode *Freed = Entry.Node;
    FEntries.erase(It);
    Freed->FreeIfUnused();
  } else
    --Entry.References;
}

bool TX3DNodesCache::IsCached(const std::string &Url) const
{
  return FEntries.count(Url) > 0;
}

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

TX3DNodesCache *SharedX3DCache()
{
  return GSharedX3DCache.get();
}

void CreateSharedX3DCache()
{
  GSharedX3DCache = std::make_unique<TX3DNodesCache>();
  GUrlsBeingLoaded.clear();
}

void FreeSharedX3DCache()
{
  GSharedX3DCache.reset();
  GUrlsBeingLoaded.clear();
}

} // namespace zelmar
