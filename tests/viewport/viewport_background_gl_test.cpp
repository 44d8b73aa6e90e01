// The bound X3D background of the viewport's first scene on Mesa: the sky and ground
// colours of a Background, and the side textures of a TextureBackground, cover the
// viewport's background colour, turn with the camera and stay behind the shapes; a
// scene without one shows the background colour. Pixel probes; with
// ZELMAR_TEST_SCREENSHOT_DIR set, each frame is also saved there as a PNG.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/files/persistent_vectors.h"
#include "engine/render/background_fog_components.h"
#include "engine/render/primitive_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;
using zelmar::test::TTempDir;

namespace viewport_background_gl_test {

constexpr Integer Width = 320, Height = 240;

struct TTestContainer : zelmar::test::TFixedSizeContainer {
  TTestContainer()
      : TFixedSizeContainer(viewport_background_gl_test::Width, viewport_background_gl_test::Height)
  {
  }
};

using zelmar::test::ReadPixel;
using zelmar::test::Rgb;
void SaveFrame(const std::string &Name)
{
  zelmar::test::SaveFrame(Name, Width, Height);
}

// A small white unlit box in the middle; Background is pasted after it.
const std::string Model = "#X3D V4.0 utf8\nPROFILE Interchange\n"
                          "Shape { appearance Appearance { material UnlitMaterial { } } "
                          "geometry Box { size 0.5 0.5 0.5 } }\n";

struct TCase {
  const char *Name;
  /* The background node (empty: none). */
  std::string Background;
  /* What the top, bottom and left-middle probes see (the camera looks along -Z). */
  const char *Top, *Bottom, *Left;
};

class ViewportBackground : public ::testing::TestWithParam<TCase> {};

TEST_P(ViewportBackground, CoversTheBackgroundColourBehindTheShapes)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TCase &Case = GetParam();
  TTempDir Dir;
  // A 2x2 blue image as the left side of a TextureBackground.
  {
    TRGBImage Blue(2, 2);
    for (Cardinal Y = 0; Y < 2; ++Y)
      for (Cardinal X = 0; X < 2; ++X)
        *Blue.PixelPtr(X, Y) = TVector3Byte(0, 0, 255);
    SaveImage(Blue, Dir.File("blue.png"));
  }
  const std::string File = Dir.File("world.x3dv");
  {
    std::FILE *F = std::fopen(File.c_str(), "wb");
    ASSERT_NE(F, nullptr);
    const std::string Text = Model + Case.Background + "\n";
    std::fputs(Text.c_str(), F);
    std::fclose(F);
  }
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TZelmarViewport V(nullptr);
  V.SetFullSize(true);
  V.SetAutoCamera(false);
  V.SetBackgroundColor(TVector4(1, 0, 1, 1));
  auto *Scene = new TZelmarScene(&V);
  Scene->LoadUrl(File);
  V.Items()->Add(Scene);
  V.Camera()->SetWorldView(TVector3(0, 0, 4), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  Container.Controls().InsertFront(&V);
  Container.EventUpdate();
  Container.EventRender();
  SaveFrame(std::string("viewport_background_") + Case.Name);
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2)), "255 255 255") << "the box stays in front";
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height - 3)), Case.Top);
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, 2)), Case.Bottom);
  EXPECT_EQ(Rgb(ReadPixel(2, Height / 2 + 20)), Case.Left);

  // Turned to look straight down, the whole view but the box is ground.
  if (Case.Background.find("groundColor") != std::string::npos) {
    V.Camera()->SetWorldView(TVector3(0, 4, 0), TVector3(0, -1, 0), TVector3(0, 0, -1), TVector3(0, 1, 0));
    Container.EventRender();
    SaveFrame(std::string("viewport_background_") + Case.Name + "_down");
    EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height - 3)), Case.Bottom);
    EXPECT_EQ(Rgb(ReadPixel(2, 2)), Case.Bottom);
  }
  Container.Controls().Remove(&V);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, ViewportBackground,
    ::testing::Values(
        TCase{"None", "", "255 0 255", "255 0 255", "255 0 255"},
        // Red sky above, green ground below the horizon.
        TCase{"SkyAndGround",
              "Background { skyColor [ 1 0 0 ] groundColor [ 0 1 0, 0 1 0 ] groundAngle [ 1.5708 ] }",
              "255 0 0", "0 255 0", "255 0 0"},
        // A red sky and a blue front side (-Z): the side fills the view (it spans 90
        // degrees, the view 45 vertically), over the sky.
        TCase{"TextureSides",
              "TextureBackground { skyColor [ 1 0 0 ] frontTexture ImageTexture { url \"blue.png\" } }",
              "0 0 255", "0 0 255", "0 0 255"}),
    [](const ::testing::TestParamInfo<TCase> &Info) { return std::string(Info.param.Name); });

/* The Background and Fog components of the viewport: the component's sky replaces the
   scene's, turns with its Rotation, and the component's fog covers a scene that binds
   none; both are forgotten when freed. */
TEST(ViewportBackgroundComponents, SkyRotationAndGlobalFog)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  const std::string File = Dir.File("world.x3dv");
  {
    std::FILE *F = std::fopen(File.c_str(), "wb");
    ASSERT_NE(F, nullptr);
    // The scene's own background (blue) loses to the component's.
    const std::string Text = Model + "Background { skyColor [ 0 0 1 ] }\n";
    std::fputs(Text.c_str(), F);
    std::fclose(F);
  }
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TZelmarViewport V(nullptr);
  V.SetFullSize(true);
  V.SetAutoCamera(false);
  V.SetBackgroundColor(TVector4(1, 0, 1, 1));
  auto *Scene = new TZelmarScene(&V);
  Scene->LoadUrl(File);
  V.Items()->Add(Scene);
  V.Camera()->SetWorldView(TVector3(0, 0, 4), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  Container.Controls().InsertFront(&V);

  auto *Sky = new TZelmarBackground(nullptr);
  Sky->SkyTopColorPersistent()->SetValue(TVector3(1, 0, 0));
  Sky->SkyEquatorColorPersistent()->SetValue(TVector3(1, 0, 0));
  Sky->GroundBottomColorPersistent()->SetValue(TVector3(0, 1, 0));
  Sky->GroundEquatorColorPersistent()->SetValue(TVector3(0, 1, 0));
  Sky->SetSmoothEquator(0);
  V.SetBackground(Sky);
  Container.EventUpdate();
  Container.EventRender();
  SaveFrame("viewport_background_component");
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height - 3)), "255 0 0");
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, 2)), "0 255 0");
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2)), "255 255 255") << "the box is not fogged yet";

  // Half a turn about X puts the ground above; a colour change is drawn at once.
  Sky->RotationPersistent()->SetValue(TVector4(1, 0, 0, std::numbers::pi_v<Single>));
  Container.EventRender();
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height - 3)), "0 255 0");
  Sky->GroundBottomColorPersistent()->SetValue(TVector3(1, 1, 0));
  Sky->GroundEquatorColorPersistent()->SetValue(TVector3(1, 1, 0));
  Container.EventRender();
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height - 3)), "255 255 0");

  // A blue linear fog reaching 5 units: the box, 3.75 units away, is mostly fog.
  auto *Mist = new TZelmarFog(nullptr);
  Mist->ColorPersistent()->SetValue(TVector3(0, 0, 1));
  Mist->SetFogType(ftLinear);
  Mist->SetVisibilityRange(5);
  V.SetFog(Mist);
  Container.EventRender();
  SaveFrame("viewport_fog_component");
  const TVector3Byte Fogged = ReadPixel(Width / 2, Height / 2);
  EXPECT_GT(Fogged.Z, 200) << Rgb(Fogged);
  EXPECT_LT(Fogged.X, 128) << Rgb(Fogged);

  // Freed components are forgotten: the scene's own sky and an unfogged box come back.
  delete Mist;
  delete Sky;
  EXPECT_EQ(V.Fog(), nullptr);
  EXPECT_EQ(V.Background(), nullptr);
  Container.EventRender();
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height - 3)), "0 0 255");
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2)), "255 255 255");
  Container.Controls().Remove(&V);
}

/* A primitive placed before the scene in the world: its internal scene is not the one
   whose background the viewport draws. */
TEST(ViewportBackgroundComponents, InternalScenesAreNotTheMainScene)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  const std::string File = Dir.File("world.x3dv");
  {
    std::FILE *F = std::fopen(File.c_str(), "wb");
    ASSERT_NE(F, nullptr);
    const std::string Text = Model + "Background { skyColor [ 0 0 1 ] }\n";
    std::fputs(Text.c_str(), F);
    std::fclose(F);
  }
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TZelmarViewport V(nullptr);
  V.SetFullSize(true);
  V.SetAutoCamera(false);
  V.SetBackgroundColor(TVector4(1, 0, 1, 1));
  auto *Box = new TZelmarBox(&V);
  Box->SetTranslation(TVector3(-100, 0, 0));
  V.Items()->Add(Box);
  auto *Scene = new TZelmarScene(&V);
  Scene->LoadUrl(File);
  V.Items()->Add(Scene);
  V.Camera()->SetWorldView(TVector3(0, 0, 4), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  EXPECT_EQ(V.FirstScene(), Scene);
  Container.Controls().InsertFront(&V);
  Container.EventUpdate();
  Container.EventRender();
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height - 3)), "0 0 255");
  Container.Controls().Remove(&V);
}

/* A textured scene owned by the viewport (freed after the viewport's own members) and
   one hidden after it was drawn: both let go of their textures while the viewport's
   renderer cache still exists. */
TEST(ViewportTextures, OwnedAndHiddenScenesReleaseTheirTexturesFirst)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  {
    TRGBImage Green(2, 2);
    for (Cardinal Y = 0; Y < 2; ++Y)
      for (Cardinal X = 0; X < 2; ++X)
        *Green.PixelPtr(X, Y) = TVector3Byte(0, 255, 0);
    SaveImage(Green, Dir.File("green.png"));
  }
  const std::string File = Dir.File("textured.x3dv");
  {
    std::FILE *F = std::fopen(File.c_str(), "wb");
    ASSERT_NE(F, nullptr);
    std::fputs("#X3D V4.0 utf8\nPROFILE Interchange\n"
               "Shape { appearance Appearance { material UnlitMaterial { } "
               "texture ImageTexture { url \"green.png\" } } geometry Box { } }\n",
               F);
    std::fclose(F);
  }
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  {
    TZelmarViewport V(nullptr);
    V.SetFullSize(true);
    V.SetAutoCamera(false);
    auto *Shown = new TZelmarScene(&V);
    Shown->LoadUrl(File);
    V.Items()->Add(Shown);
    auto *Hidden = new TZelmarScene(&V);
    Hidden->LoadUrl(File);
    Hidden->SetTranslation(TVector3(0, 0, -3));
    V.Items()->Add(Hidden);
    V.Camera()->SetWorldView(TVector3(0, 0, 4), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
    Container.Controls().InsertFront(&V);
    Container.EventUpdate();
    Container.EventRender();
    EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2)), "0 255 0");
    Hidden->SetExists(false);
    Container.EventRender();
    Container.Controls().Remove(&V);
  } // AddressSanitizer reports a texture released into a freed cache
}

} // namespace viewport_background_gl_test
