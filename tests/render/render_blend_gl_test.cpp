// Blended shapes on Mesa: a picture with two blend modes (the default SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA and an additive BlendMode) whose overlap shows the drawing order,
// plus a constant-colour BlendMode, compared with a reviewed picture in tests/data/render
// (ZELMAR_UPDATE_GOLDEN=1 rewrites it; look at it before committing) and with pixel
// probes. Also the factors chosen per shape, the pass membership, the back-to-front
// order and the GL state the blending renderer leaves.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_options.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer_blending.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;
using zelmar::test::TTempDir;

namespace render_blend_gl_test {

constexpr Integer Width = 80, Height = 60;

const char *const Header = "#X3D V3.2 utf8\nPROFILE Interchange\n";

std::string Square(const std::string &Translation, const std::string &Size, const std::string &Emissive,
                   const std::string &BlendMode)
{
  return "Transform { translation " + Translation + " children Shape { appearance Appearance { material " +
         "Material { diffuseColor 0 0 0 emissiveColor " + Emissive + " transparency 0.5 } " + BlendMode +
         " } geometry Rectangle2D { size " + Size + " } } }\n";
}

/* An additive red square (near, listed first) over a default-blended blue one (far), and
   below them a white square whose colour is multiplied by a green constant colour. */
const std::string ModesScene =
    std::string(Header) + "Viewpoint { position 0 0 4 }\n" +
    Square("0.3 0.5 1", "1 1", "1 0 0", "blendMode BlendMode { srcFactor \"ONE\" destFactor \"ONE\" }") +
    Square("-0.3 0.5 0", "1 1", "0 0 1", "") +
    Square("0 -1 0", "0.8 0.8", "1 1 1",
           "blendMode BlendMode { srcFactor \"CONSTANT_COLOR\" destFactor \"ZERO\" color 0 1 0 }");

TEST(RenderBlendLook, TwoModesInBackToFrontOrder)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"), ModesScene);
  std::unique_ptr<TRGBImage> Image;
  {
    TGLContextRequirements Requirements(nullptr);
    THiddenGLWindow Window(Requirements, Width, Height);
    TRendererCache Cache;
    {
      TZelmarScene Scene(nullptr);
      Scene.LoadUrl(Dir.File("scene.x3dv"));
      Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0.1f, 0.1f, 0.1f));
      // The blending pass leaves the opaque state.
      EXPECT_FALSE(RenderContext()->BlendingEnabled());
      EXPECT_TRUE(RenderContext()->DepthBufferUpdate());
    }
  }
  struct TProbe {
    const char *What;
    Integer X, Y;
    TVector3Byte Color;
  };
  // Background 26; blue over it at alpha 0.5: 13 13 140; red added on top saturates red.
  // Drawn in the wrong order the overlap would be 128 13 140.
  const TProbe Probes[] = {{"background", 5, 5, {26, 26, 26}},
                           {"far blue alone", 28, 25, {13, 13, 140}},
                           {"near red added to the background", 52, 20, {255, 26, 26}},
                           {"red added over blue", 39, 20, {255, 13, 140}},
                           {"white times the green constant", 40, 48, {0, 255, 0}}};
  for (const TProbe &P : Probes)
    EXPECT_TRUE(Near(At(*Image, P.X, P.Y), P.Color, 4))
        << P.What << " at " << P.X << "," << P.Y << ": " << Show(At(*Image, P.X, P.Y)) << ", expected "
        << Show(P.Color);

  ExpectGolden(*Image, "blending_modes");
}

/* A scene loaded in a hidden window, with its shapes in document order. */
class RenderBlend : public ::testing::Test {
protected:
  void Load(const std::string &Body)
  {
    WriteText(Dir.File("s.x3dv"), std::string(Header) + Body);
    Scene.LoadUrl(Dir.File("s.x3dv"));
    for (TShape *S : Scene.Shapes().TraverseList(true, true, false))
      Shapes.push_back(dynamic_cast<TGLShape *>(S));
  }
  void TearDown() override { Scene.GLContextClose(); }

  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window =
      HasDisplay() ? std::make_unique<THiddenGLWindow>(Requirements, 16, 16) : nullptr;
  TTempDir Dir;
  TZelmarScene Scene{nullptr};
  std::vector<TGLShape *> Shapes;
};

TEST_F(RenderBlend, FactorsFromBlendModeElseFromOptions)
{
  if (!Window)
    GTEST_SKIP() << "no display";
  Load(Square("0 0 0", "1 1", "1 0 0", "") +
       Square("0 0 0", "1 1", "1 0 0",
              "blendMode BlendMode { srcFactor \"CONSTANT_ALPHA\" destFactor \"ONE\" color 0.5 0.25 1 "
              "colorTransparency 0.75 }"));
  ASSERT_EQ(Shapes.size(), 2u);
  TZelmarRenderOptions Options(nullptr);
  Options.SetBlendingSourceFactor(bsOne);
  Options.SetBlendingDestinationFactor(bdZero);

  const TShapeBlending Plain = ShapeBlending(*Shapes[0], &Options);
  EXPECT_EQ(Plain.Source, bsOne);
  EXPECT_EQ(Plain.Destination, bdZero);
  EXPECT_TRUE(TVector4::PerfectlyEquals(Plain.ConstantColor, TVector4(1, 1, 1, 1)));
  EXPECT_FALSE(Plain.UsesConstant());
  const TShapeBlending Defaults = ShapeBlending(*Shapes[0], nullptr);
  EXPECT_EQ(Defaults.Source, bsSrcAlpha);
  EXPECT_EQ(Defaults.Destination, bdOneMinusSrcAlpha);

  const TShapeBlending Mode = ShapeBlending(*Shapes[1], &Options);
  EXPECT_EQ(Mode.Source, bsConstantAlpha);
  EXPECT_EQ(Mode.Destination, bdOne);
  EXPECT_TRUE(TVector4::PerfectlyEquals(Mode.ConstantColor, TVector4(0.5f, 0.25f, 1, 0.25f)));
  EXPECT_TRUE(Mode.UsesConstant());

  // The constant colour is sent only for the shape that needs it, and only inside the pass.
  TBlendingRenderer Blending;
  Blending.BeforeRenderShape(*Shapes[1], &Options);
  EXPECT_EQ(Blending.ConstantColorsSent(), 0);
  EXPECT_FALSE(RenderContext()->BlendingEnabled());
  Blending.RenderBegin();
  EXPECT_TRUE(RenderContext()->BlendingEnabled());
  EXPECT_FALSE(RenderContext()->DepthBufferUpdate());
  Blending.BeforeRenderShape(*Shapes[0], &Options);
  EXPECT_EQ(Blending.ConstantColorsSent(), 0);
  Blending.BeforeRenderShape(*Shapes[1], &Options);
  EXPECT_EQ(Blending.ConstantColorsSent(), 1);
  GLfloat Color[4] = {0, 0, 0, 0};
  glGetFloatv(GL_BLEND_COLOR, Color);
  EXPECT_FLOAT_EQ(Color[1], 0.25f);
  EXPECT_FLOAT_EQ(Color[3], 0.25f);
  Blending.RenderEnd();
  EXPECT_FALSE(RenderContext()->BlendingEnabled());
  EXPECT_TRUE(RenderContext()->DepthBufferUpdate());
}

TEST_F(RenderBlend, RenderEndWithoutBeginChangesNothing)
{
  if (!Window)
    GTEST_SKIP() << "no display";
  RenderContext()->SetDepthBufferUpdate(false);
  TBlendingRenderer Blending;
  Blending.RenderEnd();
  EXPECT_FALSE(RenderContext()->DepthBufferUpdate());
  RenderContext()->SetDepthBufferUpdate(true);
}

TEST_F(RenderBlend, PassMembershipFollowsOptions)
{
  if (!Window)
    GTEST_SKIP() << "no display";
  Load(Square("0 0 0", "1 1", "1 0 0", "") + "Shape { geometry Box { } }\n");
  ASSERT_EQ(Shapes.size(), 2u);
  TZelmarRenderOptions Options(nullptr);
  EXPECT_TRUE(ShapeInBlendingPass(*Shapes[0], nullptr));
  EXPECT_TRUE(ShapeInBlendingPass(*Shapes[0], &Options));
  EXPECT_FALSE(ShapeInBlendingPass(*Shapes[1], &Options)); // opaque
  Options.SetMode(rmSolidColor);
  EXPECT_FALSE(ShapeInBlendingPass(*Shapes[0], &Options));
  Options.SetMode(rmFull);
  Options.SetBlending(false);
  EXPECT_FALSE(ShapeInBlendingPass(*Shapes[0], &Options));
}

TEST_F(RenderBlend, BackToFrontByBoxCentreAlongTheViewEmptyLast)
{
  if (!Window)
    GTEST_SKIP() << "no display";
  // Listed: middle, empty, near, far (z 0, empty, 2, -3).
  Load(Square("0 0 0", "1 1", "1 0 0", "") +
       "Shape { appearance Appearance { alphaMode \"BLEND\" } geometry IndexedFaceSet { } }\n" +
       Square("5 0 2", "1 1", "1 0 0", "") + Square("-5 0 -3", "1 1", "1 0 0", ""));
  ASSERT_EQ(Shapes.size(), 4u);
  TRenderCamera Camera; // looking along -Z; the position does not change the order
  Camera.Position = {100, 0, 10};
  std::vector<TGLShape *> Sorted = Shapes;
  SortBackToFront(Sorted, Camera, TMatrix4::Identity());
  EXPECT_EQ(Sorted, (std::vector<TGLShape *>{Shapes[3], Shapes[0], Shapes[2], Shapes[1]}));
  // The scene transformation counts: mirrored along Z the order of the placed shapes
  // reverses (the empty one stays last).
  Sorted = Shapes;
  SortBackToFront(Sorted, Camera, ScalingMatrix(TVector3(1, 1, -1)));
  EXPECT_EQ(Sorted, (std::vector<TGLShape *>{Shapes[2], Shapes[0], Shapes[3], Shapes[1]}));
}

} // namespace render_blend_gl_test
