#pragma once
// Shadow maps: TShadowMapRenderer runs the shadow-map setup of a scene (shadow_map_setup.h),
// keeps one depth texture with its framebuffer per GeneratedShadowMap node, and renders
// each map's depth from its light (the shapes that cast shadows, with the node's polygon
// offset: factor scale, units bias). While a renderer has it (TRenderer::SetShadowMaps),
// every shape enables the rendered maps that fall on it: the generated shader projects
// the vertex into the light's texture space and darkens that light where the map is
// nearer to the light.
//
// Spot lights project in perspective, directional lights orthographically over the
// rectangle the setup computed; a point light has no single projection, so its map is
// not rendered (with a warning once per node) and its light casts no shadow-map shadow.
//
//   TShadowMapRenderer ShadowMaps(Cache);
//   ShadowMaps.Update(Scene, Renderer, SceneTransform);
//   Renderer.SetShadowMaps(&ShadowMaps);
//   Scene.Render(Renderer, Camera, SceneTransform);
//   Renderer.SetShadowMaps(nullptr);
//
// Main thread only, with the GL context current (also for the destructor).

#include <memory>
#include <utility>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TGeneratedShadowMapNode;
class TGLRenderToTexture;
class TRenderer;
class TRendererCache;
class TShader;
class TShape;
class TZelmarScene;

/* A texture unit with the shadow map texture to bind there. */
using TShadowMapBinding = std::pair<Integer, Cardinal>;

class TShadowMapRenderer {
public:
  explicit TShadowMapRenderer(TRendererCache &Cache);
  ~TShadowMapRenderer();
  TShadowMapRenderer(const TShadowMapRenderer &) = delete;
  TShadowMapRenderer &operator=(const TShadowMapRenderer &) = delete;

  /* Sets up Scene's shadow maps (with DefaultShadowMapSize for the maps it creates) and
     renders, with Renderer, every map that falls on a shape and whose update is not NONE.
     SceneTransform places the scene in the world, as for drawing it. */
  void Update(TZelmarScene &Scene, TRenderer &Renderer, const TMatrix4 &SceneTransform,
              Cardinal DefaultShadowMapSize = 256);
  /* Enables in Shader the rendered maps of Shape whose light shines on it, on texture
     units from FirstUnit on (up to the GL's limit); Bindings get each unit and texture. */
  void EnableShapeShadowMaps(TShape &Shape, Integer FirstUnit, const TMatrix4 &SceneTransform,
                             TShader &Shader, std::vector<TShadowMapBinding> &Bindings) const;
  /* The depth texture of Node; 0 before it was rendered. */
  Cardinal Texture(const TGeneratedShadowMapNode *Node) const;
  /* Maps rendered by the last Update. */
  Integer MapsRendered() const { return FMapsRendered; }
  /* Frees the textures and framebuffers (the destructor does it too). */
  void GLContextClose();

private:
  struct TResource;
  TResource *Resource(TGeneratedShadowMapNode *Node);

  TRendererCache &FCache;
  std::vector<std::unique_ptr<TResource>> FResources;
  Integer FMapsRendered = 0;
};

/* Binds each texture to its unit (unit 0 left active). */
void BindShadowMapTextures(const std::vector<TShadowMapBinding> &Bindings);

} // namespace zelmar
