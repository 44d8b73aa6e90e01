#pragma once
// Shadow maps: TShadowMapRenderer keeps one texture with its framebuffer per
// GeneratedShadowMap node and renders each map from its light (the shapes that cast
// shadows, with the node's polygon offset: factor scale, units bias; texels of a shape's
// texture that its alpha test drops cast no shadow). Which maps exist
// and which shapes they fall on is decided once per rebuild of the scene (its shadow-map
// setup, shadow_map_setup.h); rendering reads the shapes' lists. While a renderer has
// it (TRenderer::SetShadowMaps), every shape enables the rendered maps that fall on it:
// the generated shader projects the vertex into the light's texture space and darkens
// that light where the map is nearer to the light.
//
// The lookup follows the renderer's ShadowSampling: one comparison, 4 or 16 comparisons
// around the point (percentage-closer filtering, soft edges), 4 weighted by the position
// within the texel, or variance shadow maps. For the last the map holds the depth and its
// square (a float texture, linearly filtered, with mipmaps) instead of the depth; without float
// textures the map holds depth and is read with 16 comparisons.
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
class TX3DShaderProgram;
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

  /* Renders, with Renderer, every map that falls on a shape of Scene (as the scene's last
     shadow-map setup listed them) and whose update is not NONE: variance maps when the
     renderer's ShadowSampling asks for them. SceneTransform places the scene in the
     world, as for drawing it. */
  void Update(TZelmarScene &Scene, TRenderer &Renderer, const TMatrix4 &SceneTransform);
  /* Enables in Shader the rendered maps of Shape whose light shines on it, on texture
     units from FirstUnit on (up to the GL's limit); Bindings get each unit and texture.
     A map made without variance read with ssVarianceShadowMaps (or the reverse) switches
     Shader's ShadowSampling to what the map holds. */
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
  TResource *Resource(TGeneratedShadowMapNode *Node, bool Variance);
  /* The program of the shadow-map pass (made on first use; null when it does not link). */
  TX3DShaderProgram *DepthProgram(bool Variance, bool AlphaTest);

  TRendererCache &FCache;
  std::vector<std::unique_ptr<TResource>> FResources;
  Integer FMapsRendered = 0;
  /* By (variance ? 1 : 0) + (alpha test ? 2 : 0). */
  std::unique_ptr<TX3DShaderProgram> FDepthPrograms[4];
  bool FDepthProgramFailed[4] = {false, false, false, false};
  bool FVarianceLogged = false;
};

/* Binds each texture to its unit (unit 0 left active). */
void BindShadowMapTextures(const std::vector<TShadowMapBinding> &Bindings);

} // namespace zelmar
