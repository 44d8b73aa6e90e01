#pragma once
// TX3DNodesCache: models shared by URL with reference counts (Inline nodes and
// external prototypes of one file load it once). A model that loads itself again
// through Inline or EXTERNPROTO, directly or through other files, is refused with
// "Model references itself (through EXTERNPROTO or Inline), cannot load: URL": URLs
// are compared in a canonical form (absolute, without anchor, "." and ".." resolved,
// local files by their real path), and loads nested deeper than
// Limits().X3DMaxLoadDepth are refused too.
//
// The process-wide cache is SharedX3DCache(), created at the start-up of the X3D
// library. Main thread only.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/object.h"
#include "engine/x3d/fields/x3d_lexer.h"

namespace zelmar {

class TX3DRootNode;

class TX3DNodesCache : public TObject {
  ZELMAR_CLASS_NAME(TX3DNodesCache)
public:
  TX3DNodesCache();
  ~TX3DNodesCache() override;
  TX3DNodesCache(const TX3DNodesCache &) = delete;
  TX3DNodesCache &operator=(const TX3DNodesCache &) = delete;

  /* The shared root of the model at Url (one more reference). Raises EX3DError for a
     model that references itself, and whatever the loader raises (nothing is cached then). */
  TX3DRootNode *LoadNode(const std::string &Url);
  /* Gives one reference back; Node becomes null. Raises EInternalError for a node
     that is not cached. */
  void FreeNode(TX3DRootNode *&Node);
  bool IsCached(const std::string &Url) const;
  /* A deep copy of the cached model (the caller owns it), or null. */
  TX3DRootNode *CachedCopy(const std::string &Url) const;
  /* The references held on the model at Url; 0 when not cached. */
  Integer References(const std::string &Url) const;
  bool Empty() const { return FEntries.empty(); }
  /* Writes "++" and "--" log lines for every change of a count. */
  bool LogReferenceCounts = false;

private:
  struct TCachedNode {
    std::string Url;
    Integer References = 0;
    TX3DRootNode *Node = nullptr;
  };
  std::unordered_map<std::string, std::unique_ptr<TCachedNode>> FEntries;
};

/* The canonical form of Url used to recognise a model loading itself. */
std::string CanonicalModelUrl(const std::string &Url);
/* The URLs (canonical) being loaded through the cache now, outermost first. */
const std::vector<std::string> &UrlsBeingLoaded();

/* The process-wide cache; null outside the X3D library's start-up and shutdown. */
TX3DNodesCache *SharedX3DCache();
void CreateSharedX3DCache();
void FreeSharedX3DCache();

} // namespace zelmar
