// One headlight for the whole world, on Mesa: the world's global lights for a frame
// (AddWorldGlobalLights) carry the headlight chosen from the main scene, placed at the
// camera; every scene is lit by it (or by none), whatever its own NavigationInfo says, and
// the main scene's own headlight node lights the main scene's shapes too.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/world_root_transform.h"
#include "engine/transform/camera.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "render_test_pictures.h"

using namespace zelmar;
using namespace zelmar::test;

namespace world_headlight_gl_test {

constexpr Integer Size = 48;

const char *const WhiteBox = "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } "
                             "geometry Box { } }\n";

TZelmarScene *NewScene(const std::string &Nodes)
{
  auto *Scene = new TZelmarScene(nullptr);
  Scene->Load(LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Interchange\n" + Nodes, ""), true);
  return Scene;
}

/* Draws Scene of World through Camera with the world's lights; answers the centre pixel. */
TVector3Byte DrawCentre(TZelmarRootTransform &World, TZelmarCamera &Camera, TZelmarScene &Scene,
                        TZelmarScene *Fallback, TRendererCache &Cache)
{
  const TRenderCamera View = SceneCamera(Scene, 1);
  Camera.SetWorldView(View.Position, View.Direction, View.Up);
  TLightInstancesList Lights;
  TRenderer Renderer(Cache);
  Renderer.SetWorldHeadlight(true, AddWorldGlobalLights(World, &Camera, Fallback, Lights));
  Renderer.SetGlobalLights(&Lights);
  RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
  RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 1));
  Scene.Render(Renderer, View, Scene.WorldTransform());
  TVector3Byte Pixel;
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(Size / 2, Size / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &Pixel);
  return Pixel;
}

enum TMain { mNone, mLitScene, mDarkScene };

struct TCase {
  const char *Name;
  TUseHeadlight Use;
  TMain Main;
  bool FallbackDark; // the viewport's first scene (standing in for MainScene) turns it off
  bool Lit;
};

TEST(WorldHeadlight, OneHeadlightChosenForTheWholeWorld)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  const TCase Cases[] = {
      {"no main scene, no first scene: the default headlight", hlMainScene, mNone, false, true},
      {"the first scene turns it off for all", hlMainScene, mNone, true, false},
      {"the main scene keeps it", hlMainScene, mLitScene, true, true},
      {"the main scene turns it off for all", hlMainScene, mDarkScene, false, false},
      {"on whatever the main scene says", hlOn, mDarkScene, false, true},
      {"off", hlOff, mLitScene, false, false},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TRendererCache Cache;
    TZelmarRootTransform World(nullptr);
    World.SetUseHeadlight(Case.Use);
    TZelmarCamera Camera(nullptr);
    World.Add(&Camera);
    // The drawn scene has no NavigationInfo: alone it would light itself.
    std::unique_ptr<TZelmarScene> Box(NewScene(WhiteBox));
    std::unique_ptr<TZelmarScene> Lit(NewScene("")), Dark(NewScene("NavigationInfo { headlight FALSE }"));
    World.Add(Box.get());
    World.Add(Lit.get());
    World.Add(Dark.get());
    if (Case.Main != mNone)
      World.SetMainScene(Case.Main == mLitScene ? Lit.get() : Dark.get());
    const TVector3Byte Centre =
        DrawCentre(World, Camera, *Box, Case.FallbackDark ? Dark.get() : nullptr, Cache);
    if (Case.Lit)
      EXPECT_GT(Centre.X, 150) << Show(Centre);
    else
      EXPECT_LT(Centre.X, 10) << Show(Centre);
    Box->GLContextClose();
    World.SetMainScene(nullptr);
  }
}

TEST(WorldHeadlight, TheMainScenesOwnHeadlightNodeLightsItsOwnShapes)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TRendererCache Cache;
  TZelmarRootTransform World(nullptr);
  TZelmarCamera Camera(nullptr);
  World.Add(&Camera);
  std::unique_ptr<TZelmarScene> Main(NewScene(
      std::string("NavigationInfo { headlightNode DirectionalLight { color 1 0 0 } }\n") + WhiteBox));
  World.Add(Main.get());
  World.SetMainScene(Main.get());
  const TVector3Byte Centre = DrawCentre(World, Camera, *Main, nullptr, Cache);
  EXPECT_GT(Centre.X, 150) << Show(Centre);
  EXPECT_LT(Centre.Y, 10) << Show(Centre);
  Main->GLContextClose();
  World.SetMainScene(nullptr);
}

} // namespace world_headlight_gl_test
