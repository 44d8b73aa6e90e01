#pragma once
// TSceneFromCache: a scene that shows a model kept in the process-wide X3D node
// cache (SharedX3DCache) without owning it, used to warm the cache up before the
// first view: a project settings file may list, in its warm-up section,
//
//   <warmup_cache> <scene url="zelmar-data:/tower.gltf" /> </warmup_cache>
//
// and each such model is loaded into the cache once (a URL already cached leaves
// its scene empty), its resources prepared through a temporary viewport, and kept
// referenced while the container that read the settings lives. Main thread only.

#include <string>

#include "engine/render/renderable_scene.h"

namespace zelmar {

class TX3DRootNode;

class TSceneFromCache : public TZelmarScene {
  ZELMAR_PUBLISHED(TSceneFromCache, TZelmarScene)
public:
  explicit TSceneFromCache(TComponent *AOwner);
  /* Drops the model and gives its reference back to the cache. */
  void BeforeDestruction() override;
  static void PublishProperties(TPropertyBuilder<TSceneFromCache> &) {}

  /* When the cache has no entry for Url yet: loads it into the cache (inside a
     profiler measurement) and shows it. Otherwise the scene stays empty. */
  void LoadFromCache(const std::string &Url);
  /* The cached model shown, nullptr when empty. */
  TX3DRootNode *CachedNode() const { return FCachedNode; }

private:
  TX3DRootNode *FCachedNode = nullptr;
};

/* Registers the "scene" element of the settings file's warm-up section. */
void RegisterSceneWarmupCache();

} // namespace zelmar
