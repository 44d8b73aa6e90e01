// The viewport's screen-space ambient occlusion and reflections on Mesa: made on first
// use, put before the world's ScreenEffect nodes (occlusion first), freed with the GL
// context and made again after it reopens.
#include <gtest/gtest.h>

#include "engine/render/renderable_scene.h"
#include "engine/viewport/screen_space_effects.h"
#include "engine/viewport/viewport.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"
#include "viewport/viewport_test_support.h"

namespace zelmar {
namespace {

/* The viewport with its extra effects in reach. */
class TEffectsViewport : public TZelmarViewport {
public:
  TEffectsViewport() : TZelmarViewport(nullptr) {}
  using TZelmarViewport::InternalExtraGetScreenEffects;
  using TZelmarViewport::InternalExtraScreenEffectsCount;
  using TZelmarViewport::InternalExtraScreenEffectsNeedDepth;
};

TEST(ViewportScreenSpaceEffects, OrderAvailabilityAndContextReopen)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, 64, 64);
  test::TFixedSizeContainer Container(64, 64);
  TEffectsViewport V;
  V.SetFullSize(true);
  Container.Controls().InsertFront(&V);
  test::TTempDir Dir;
  test::WriteFile(
      Dir.File("effect.x3dv"),
      "#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry Box { } }\n"
      "ScreenEffect { shaders ComposedShader { language \"GLSL\" parts ShaderPart { type \"FRAGMENT\" "
      "url \"data:text/plain,void main(void) { gl_FragColor = screenf_get_original_color(); }\" } } }\n");
  auto *Scene = new TZelmarScene(&V);
  Scene->LoadUrl(Dir.File("effect.x3dv"));
  V.Items()->Add(Scene);

  EXPECT_EQ(V.InternalExtraScreenEffectsCount(), 1) << "the scene's effect alone";
  EXPECT_FALSE(V.InternalExtraScreenEffectsNeedDepth());
  V.SetScreenSpaceAmbientOcclusion(true);
  EXPECT_TRUE(V.ScreenSpaceAmbientOcclusionAvailable());
  EXPECT_EQ(V.InternalExtraScreenEffectsCount(), 2);
  EXPECT_NE(dynamic_cast<TSSAOScreenEffect *>(V.InternalExtraGetScreenEffects(0).Program), nullptr);
  EXPECT_EQ(V.InternalExtraGetScreenEffects(1).Node != nullptr, true) << "then the scene's effect";
  V.SetScreenSpaceReflections(true);
  EXPECT_TRUE(V.ScreenSpaceReflectionsAvailable());
  EXPECT_EQ(V.InternalExtraScreenEffectsCount(), 3);
  EXPECT_NE(dynamic_cast<TSSAOScreenEffect *>(V.InternalExtraGetScreenEffects(0).Program), nullptr);
  EXPECT_NE(dynamic_cast<TSSRScreenEffect *>(V.InternalExtraGetScreenEffects(1).Program), nullptr);
  EXPECT_TRUE(V.InternalExtraScreenEffectsNeedDepth());
  EXPECT_FLOAT_EQ(V.ScreenSpaceReflectionsSurfaceGlossiness(), 0.5f);

  // A frame draws through them.
  Container.EventUpdate();
  Container.EventRender();

  // Closing the context frees them; they are made again on the next use.
  V.GLContextClose();
  EXPECT_TRUE(V.ScreenSpaceAmbientOcclusionAvailable());
  EXPECT_TRUE(V.ScreenSpaceReflectionsAvailable());
  V.SetScreenSpaceAmbientOcclusion(false);
  EXPECT_EQ(V.InternalExtraScreenEffectsCount(), 2);
  EXPECT_NE(dynamic_cast<TSSRScreenEffect *>(V.InternalExtraGetScreenEffects(0).Program), nullptr);
  Container.Controls().Remove(&V);
}

} // namespace
} // namespace zelmar
