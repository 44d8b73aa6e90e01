// Textures generated from the world are drawn through the viewport's own
// RenderFromViewEverything: a RenderedTexture on a quad in front of the camera shows the
// green box its viewpoint looks at, over the sky of the viewport's Background component
// (which only the viewport knows), and the viewport is asked once for that view besides
// the screen. With ZELMAR_TEST_SCREENSHOT_DIR=<dir> the frame is saved there as PNG.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/background_fog_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;
using zelmar::test::SaveFrame;
using zelmar::test::TTempDir;

namespace viewport_generated_views_gl_test {

constexpr Integer Width = 160, Height = 120;

class TTestContainer : public test::TFixedSizeContainer {
public:
  TTestContainer()
      : TFixedSizeContainer(viewport_generated_views_gl_test::Width, viewport_generated_views_gl_test::Height)
  {
  }
};

/* Counts the views drawn for each target. */
class TCountingViewport : public TZelmarViewport {
public:
  using TZelmarViewport::TZelmarViewport;
  Integer ScreenViews = 0, TextureViews = 0;

protected:
  void RenderFromViewEverything(const TRenderCamera &RenderCamera, TRenderTarget Target,
                                const TGeneratedViewSettings *Settings) override
  {
    ++(Target == rtScreen ? ScreenViews : TextureViews);
    TZelmarViewport::RenderFromViewEverything(RenderCamera, Target, Settings);
  }
};

// An unlit quad of 2 x 2 at the origin showing what the viewpoint at (10, 0, 4) sees: the
// green box at (10, 0, 0) in the middle, the sky around it. The camera is at (0, 0, 2.5).
const char *const QuadWithRenderedTexture =
    "#X3D V3.2 utf8\nPROFILE Interchange\n"
    "NavigationInfo { headlight FALSE }\n"
    "Viewpoint { position 0 0 2.5 }\n"
    "DEF Second Viewpoint { position 10 0 4 fieldOfView 0.785398 }\n"
    "Shape { appearance Appearance {\n"
    "    texture RenderedTexture { update \"ALWAYS\" dimensions [ 64 64 ]\n"
    "      viewpoint USE Second } }\n"
    "  geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] }\n"
    "    texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] } coordIndex [ 0 1 2 3 -1 ] } }\n"
    "Transform { translation 10 0 0 children Shape { appearance Appearance { material Material {\n"
    "  diffuseColor 0 0 0 emissiveColor 0 1 0 } } geometry Box { size 1 1 1 } } }\n";

TVector3Byte ReadPixel(Integer X, Integer Y)
{
  TVector3Byte P;
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(X, Y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &P);
  return P;
}

std::string Show(const TVector3Byte &P)
{
  return "(" + std::to_string(P.X) + ", " + std::to_string(P.Y) + ", " + std::to_string(P.Z) + ")";
}

TEST(ViewportGeneratedViews, RenderedTextureShowsTheWorldDrawnByTheViewport)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  {
    std::FILE *F = std::fopen(Dir.File("scene.x3dv").c_str(), "wb");
    ASSERT_NE(F, nullptr);
    std::fputs(QuadWithRenderedTexture, F);
    std::fclose(F);
  }
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TCountingViewport Viewport(nullptr);
  Viewport.SetFullSize(true);
  Viewport.SetBackgroundColor(TVector4(0, 0, 0, 1));
  Viewport.Camera()->SetWorldView(TVector3(0, 0, 2.5f), TVector3(0, 0, -1), TVector3(0, 1, 0));
  // A uniformly blue sky: only the viewport draws it.
  auto *Sky = new TZelmarBackground(&Viewport);
  Sky->SetSkyTopColor(TVector3(0, 0, 1));
  Sky->SetSkyEquatorColor(TVector3(0, 0, 1));
  Sky->SetGroundBottomColor(TVector3(0, 0, 1));
  Sky->SetGroundEquatorColor(TVector3(0, 0, 1));
  Viewport.SetBackground(Sky);
  auto *Scene = new TZelmarScene(&Viewport);
  Scene->LoadUrl(Dir.File("scene.x3dv"));
  Viewport.Items()->Add(Scene);
  Container.Controls().InsertFront(&Viewport);
  Container.EventUpdate();
  // The scene renders its texture in its update, through the world's function.
  EXPECT_TRUE(Viewport.Items()->InternalRenderEverything());
  EXPECT_EQ(Viewport.TextureViews, 1) << "the RenderedTexture drawn in the update";
  EXPECT_EQ(Viewport.ScreenViews, 0);
  Container.EventRender();
  SaveFrame("generated_views_rendered_texture1", Width, Height);
  EXPECT_EQ(Viewport.ScreenViews, 1);
  EXPECT_EQ(Viewport.TextureViews, 1) << "the RenderedTexture drawn before the screen";
  Container.EventUpdate();
  Container.EventRender();
  SaveFrame("generated_views_rendered_texture", Width, Height);

  // The quad covers the middle; its centre shows the box, its corners the sky.
  const TVector3Byte Centre = ReadPixel(Width / 2, Height / 2);
  EXPECT_GT(Centre.Y, 200) << Show(Centre);
  EXPECT_LT(Centre.Z, 60) << Show(Centre);
  const TVector2 Corner = Viewport.PositionFromWorld(TVector3(0.8f, 0.8f, 0));
  const TVector3Byte Sky1 = ReadPixel(Integer(Corner.X), Integer(Corner.Y));
  EXPECT_GT(Sky1.Z, 200) << Show(Sky1);
  EXPECT_LT(Sky1.Y, 60) << Show(Sky1);
  // Outside the quad: the screen's own sky.
  const TVector3Byte Outside = ReadPixel(2, 2);
  EXPECT_GT(Outside.Z, 200) << Show(Outside);
  Container.Controls().Remove(&Viewport);
  // Out of its container the viewport cannot draw: the world's function is cleared.
  bool HandleInput = true;
  Viewport.Update(0, HandleInput);
  EXPECT_FALSE(Viewport.Items()->InternalRenderEverything());
}

} // namespace viewport_generated_views_gl_test
