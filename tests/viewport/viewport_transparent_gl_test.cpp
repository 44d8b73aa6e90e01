// A viewport drawn over another on Mesa: Transparent leaves the colour buffer and
// draws no background (its scene's bound Background and its BackgroundColor do not
// show), so what the viewport below drew stays around the shapes; ClearDepth false
// keeps the depth below too, so a nearer surface drawn before hides the shapes.
// Pixel probes; with ZELMAR_TEST_SCREENSHOT_DIR set, each frame is saved there as a PNG.

#include <gtest/gtest.h>

#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "gl/gl_test_support.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;

namespace viewport_transparent_gl_test {

constexpr Integer Width = 240, Height = 180;

using zelmar::test::ReadPixel;
using zelmar::test::Rgb;

// Lower: a red wall filling the view, 1 unit in front of the camera.
const char *const Wall =
    "#X3D V4.0 utf8\nPROFILE Interchange\n"
    "Transform { translation 0 0 3 children Shape { appearance Appearance { "
    "material UnlitMaterial { emissiveColor 1 0 0 } } geometry Box { size 20 20 0.01 } } }\n";
// Upper: a small white box 4 units in front of the camera, before a green sky.
const char *const BoxAndSky = "#X3D V4.0 utf8\nPROFILE Interchange\n"
                              "Background { skyColor 0 1 0 }\n"
                              "Shape { appearance Appearance { material UnlitMaterial { } } "
                              "geometry Box { size 0.5 0.5 0.5 } }\n";

/* A full-size viewport of Model seen from (0, 0, 4) along -Z, with the same near and
   far planes in both viewports (their depths compare). */
void ShowModel(TZelmarViewport &V, const char *Model, const TVector4 &BackgroundColor)
{
  V.SetFullSize(true);
  V.SetAutoCamera(false);
  V.SetBackgroundColor(BackgroundColor);
  auto *Scene = new TZelmarScene(&V);
  Scene->Load(LoadX3DClassicFromString(Model, ""), true);
  V.Items()->Add(Scene);
  V.Camera()->SetProjectionNear(0.5f);
  V.Camera()->SetProjectionFar(100);
  V.Camera()->SetWorldView(TVector3(0, 0, 4), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
}

struct TCase {
  const char *Name;
  bool Transparent, ClearDepth;
  /* What the middle (the box) and a corner show. */
  const char *Middle, *Corner;
};

class ViewportTransparent : public ::testing::TestWithParam<TCase> {};

TEST_P(ViewportTransparent, DrawsOverTheViewportBelow)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TCase &Case = GetParam();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  zelmar::test::TFixedSizeContainer Container(Width, Height);
  TZelmarViewport Lower(nullptr), Upper(nullptr);
  ShowModel(Lower, Wall, TVector4(0, 0, 0, 1));
  ShowModel(Upper, BoxAndSky, TVector4(0, 0, 1, 1));
  Upper.SetTransparent(Case.Transparent);
  Upper.SetClearDepth(Case.ClearDepth);
  Container.Controls().InsertFront(&Lower);
  Container.Controls().InsertFront(&Upper);
  Container.EventUpdate();
  Container.EventRender();
  zelmar::test::SaveFrame(std::string("viewport_transparent_") + Case.Name, Width, Height);
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2)), Case.Middle);
  EXPECT_EQ(Rgb(ReadPixel(3, 3)), Case.Corner);
  EXPECT_EQ(Rgb(ReadPixel(Width - 3, Height - 3)), Case.Corner);
  Container.Controls().Remove(&Upper);
  Container.Controls().Remove(&Lower);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewportTransparent,
                         ::testing::Values(
                             // Opaque: the sky of the viewport's own scene covers the wall below.
                             TCase{"opaque", false, true, "255 255 255", "0 255 0"},
                             // Transparent: neither the sky nor the blue background colour; the wall shows.
                             TCase{"transparent", true, true, "255 255 255", "255 0 0"},
                             // Without the depth clear the nearer wall drawn before hides the box.
                             TCase{"transparent_keeps_depth", true, false, "255 0 0", "255 0 0"},
                             // An opaque viewport that keeps the depth clears its colour but the wall's
                             // depth still hides the box: the sky is drawn behind everything.
                             TCase{"opaque_keeps_depth", false, false, "0 255 0", "0 255 0"}),
                         [](const ::testing::TestParamInfo<TCase> &Info) {
                           return std::string(Info.param.Name);
                         });

} // namespace viewport_transparent_gl_test
