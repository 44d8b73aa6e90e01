/*
 * Handles the scene elements of the warm-up list. RegisterSceneWarmupCache installs WarmupScene,
 * which creates a scene, loads its model through the shared cache and prepares its resources with
 * a short-lived viewport. The scene then holds the cache reference until BeforeDestruction hands
 * it back.
 */
#include "engine/viewport/scene_cache.h"

#include <memory>

#include "engine/base/profiler.h"
#include "engine/controls/project_settings.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "engine/transform/render_params.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_nodes_cache.h"

namespace zelmar {

namespace {

/* How many warm-up scenes the process made (they are named after it). */
Integer GSceneCacheCounter = 0;

void WarmupScene(TWarmupCache &Cache, const TDOMElement &Element, const std::string &BaseUrl)
{
  const std::string Url = Element.AttributeUrlRequired("url", BaseUrl);
  auto Owned = std::make_unique<TSceneFromCache>(nullptr);
  TSceneFromCache *Scene = Owned.get();
  // The container owns the scene before loading starts; the raw pointer stays valid because only
  // the unique_ptr moves.
  Cache.CachedObjects.push_back(std::move(Owned));
  ++GSceneCacheCounter;
  Scene->SetName("SceneCache" + std::to_string(GSceneCacheCounter));
  Scene->LoadFromCache(Url);
  const std::unique_ptr<TZelmarViewport> Viewport(
      static_cast<TZelmarViewport *>(TZelmarViewport::StaticClassInfo().Create(nullptr)));
  Viewport->PrepareResources(Scene, {prRenderClones, prBackground, prBoundingBox, prScreenEffects});
}

} // namespace

TSceneFromCache::TSceneFromCache(TComponent *AOwner) : TZelmarScene(AOwner) {}

void TSceneFromCache::BeforeDestruction()
{
  if (FCachedNode != nullptr) {
    // The scene must let go of the nodes first, since FreeNode may destroy them.
    Load(nullptr, false);
    SharedX3DCache()->FreeNode(FCachedNode);
  }
  TZelmarScene::BeforeDestruction();
}

void TSceneFromCache::LoadFromCache(const std::string &Url)
{
  if (SharedX3DCache()->IsCached(Url))
    return;
  const TZelmarProfilerTime Time = Profiler().Start("Loading \"" + UriDisplay(Url) + "\" (warming up cache)");
  try {
    FCachedNode = SharedX3DCache()->LoadNode(Url);
  } catch (...) {
    // The measurement has to end on failure too, before the error travels on.
    Profiler().Stop(Time);
    throw;
  }
  Profiler().Stop(Time);
  // Passing false leaves ownership with the cache.
  Load(FCachedNode, false);
}

void RegisterSceneWarmupCache()
{
  RegisterWarmupCacheFormat("scene", &WarmupScene);
}

} // namespace zelmar
