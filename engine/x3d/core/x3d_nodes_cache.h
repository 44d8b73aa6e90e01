#pragma once
// TX3DNodesCache: models shared by URL with reference counts (Inline nodes and
// external prototypes of one file load it once). A model that loads itself again
// through Inline or EXTERNPROTO, directly or through other files, is refused with
// "Model references itself (through EXTERNPROTO or Inline), cannot load: URL": URLs
// are compared in a canonical form (absolute, without anchor, "." and ".." resolved,
// local files by their real path), and loads nested deeper than
// Limits().X3DMaxLoadDepth are refused too.
//
// TX3DFontTexturesCache adds one PixelTexture per (font, blending) pair holding the
// font's glyph image, shared by the Text nodes that print with that font.
// Both derive from the texture and video cache, so the one process-wide object,
// SharedX3DCache(), serves models, font textures, texture images and videos; it is
// created at the start-up of the X3D library. Main thread only.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gl/texture_images.h"
#include "engine/x3d/fields/x3d_lexer.h"

namespace zelmar {

class TX3DRootNode;
class TInternalReusedPixelTextureNode;
class TZelmarFont;

class TX3DNodesCache : public TTexturesVideosCache {
  ZELMAR_CLASS_NAME(TX3DNodesCache)
public:
  TX3DNodesCache();
  /* Frees the entry records; cached root nodes left are not freed. */
  ~TX3DNodesCache() override;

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
  /* No cached model, texture image or video. */
  bool Empty() const override { return TTexturesVideosCache::Empty() && FEntries.empty(); }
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

class TX3DFontTexturesCache : public TX3DNodesCache {
  ZELMAR_CLASS_NAME(TX3DFontTexturesCache)
public:
  TX3DFontTexturesCache();
  /* Frees the entry records; the texture nodes left are not released. */
  ~TX3DFontTexturesCache() override;

  /* The shared texture of Font's glyph image (one more reference): repeatS and repeatT
     TRUE, image the glyph atlas as grayscale with alpha, alphaChannel "BLENDING" when
     Blending, else "TEST". Raises Exception for a font without loaded data. */
  TInternalReusedPixelTextureNode *LoadFontTexture(TZelmarFont *Font, bool Blending);
  /* Gives one reference back; Texture becomes null. The last one releases the node.
     Raises EInternalError for a texture that is not cached. */
  void FreeFontTexture(TInternalReusedPixelTextureNode *&Texture);
  /* The references held on Texture; 0 when not cached. */
  Integer FontTextureReferences(const TInternalReusedPixelTextureNode *Texture) const;
  /* No cached model, font texture, texture image or video. */
  bool Empty() const override { return TX3DNodesCache::Empty() && FFontTextures.empty(); }

private:
  struct TCachedFontTexture {
    TZelmarFont *Font = nullptr; // not owned
    bool Blending = false;
    Integer References = 0;
    TInternalReusedPixelTextureNode *Texture = nullptr;
  };
  std::vector<std::unique_ptr<TCachedFontTexture>> FFontTextures;
};

/* The canonical form of Url used to recognise a model loading itself. */
std::string CanonicalModelUrl(const std::string &Url);
/* The URLs (canonical) being loaded through the cache now, outermost first. */
const std::vector<std::string> &UrlsBeingLoaded();

/* The process-wide cache; null outside the X3D library's start-up and shutdown. */
TX3DFontTexturesCache *SharedX3DCache();
/* Creates the cache (and makes it the texture cache of texture nodes). */
void CreateSharedX3DCache();
/* Frees the cache whatever it holds (the X3D library's shutdown waits for it to be
   empty first). */
void FreeSharedX3DCache();

} // namespace zelmar
