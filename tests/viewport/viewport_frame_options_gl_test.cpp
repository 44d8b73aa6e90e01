// Two things that decide what one viewport frame shows, on Mesa: OnProjection may
// change the projection computed from the camera (a near plane pushed past a box
// clips it away), and without a usable camera the viewport shows the "No camera
// selected" overlay on its background colour, the text in the inverted colour.
// Pixel probes; with ZELMAR_TEST_SCREENSHOT_DIR set, each frame is saved there as a PNG.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/panels.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "gl/gl_test_support.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;

namespace viewport_frame_options_gl_test {

constexpr Integer Width = 320, Height = 240;

using zelmar::test::ReadPixel;
using zelmar::test::Rgb;

// A white unlit box 4 units in front of the camera.
const char *const Box = "#X3D V4.0 utf8\nPROFILE Interchange\n"
                        "Shape { appearance Appearance { material UnlitMaterial { } } "
                        "geometry Box { size 1 1 1 } }\n";

struct TNearPlane {
  Single Near = 0;
  Integer Calls = 0;
  void Change(TProjection &Projection)
  {
    ++Calls;
    if (Near > 0)
      Projection.ProjectionNear = Near;
  }
};

TEST(ViewportFrame, OnProjectionChangesTheFramesProjection)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  zelmar::test::TFixedSizeContainer Container(Width, Height);
  TZelmarViewport V(nullptr);
  V.SetFullSize(true);
  V.SetAutoCamera(false);
  V.SetBackgroundColor(TVector4(0, 0, 0, 1));
  auto *Scene = new TZelmarScene(&V);
  Scene->Load(LoadX3DClassicFromString(Box, ""), true);
  V.Items()->Add(Scene);
  V.Camera()->SetProjectionFar(100);
  V.Camera()->SetWorldView(TVector3(0, 0, 4), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  TNearPlane Hook;
  V.OnProjection = TZelmarViewport::TProjectionEvent::Method<&TNearPlane::Change>(&Hook);
  Container.Controls().InsertFront(&V);
  Container.EventUpdate();
  Container.EventRender();
  EXPECT_GE(Hook.Calls, 1);
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2)), "255 255 255") << "the box, unchanged projection";
  EXPECT_LT(V.Projection().ProjectionNear, 3.5f);

  // A near plane 5 units away: the box (3.5 to 4.5 units away) is cut off.
  Hook.Near = 5;
  Container.EventRender();
  zelmar::test::SaveFrame("viewport_on_projection_near_5", Width, Height);
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2)), "0 0 0");
  EXPECT_EQ(V.Projection().ProjectionNear, 5);
  Container.Controls().Remove(&V);
}

/* Pixels of the back buffer equal to Colour. */
Integer CountPixels(const std::string &Colour)
{
  std::vector<TVector3Byte> Pixels(std::size_t(Width) * Height);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
  Integer Result = 0;
  for (const TVector3Byte &P : Pixels)
    Result += Rgb(P) == Colour ? 1 : 0;
  return Result;
}

struct TNoCameraCase {
  const char *Name;
  /* How the camera is made unusable. */
  enum { Usable, Missing, Hidden } How;
  bool Overlay;
};

class ViewportNoCamera : public ::testing::TestWithParam<TNoCameraCase> {};

TEST_P(ViewportNoCamera, ShowsTheOverlayInsteadOfTheWorld)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TNoCameraCase &Case = GetParam();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  zelmar::test::TFixedSizeContainer Container(Width, Height);
  TZelmarViewport V(nullptr);
  V.SetFullSize(true);
  V.SetAutoCamera(false);
  // Background (0.2, 0.4, 0.6): the text is (0.8, 0.6, 0.4).
  V.SetBackgroundColor(TVector4(51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1));
  auto *Scene = new TZelmarScene(&V);
  Scene->Load(LoadX3DClassicFromString(Box, ""), true);
  V.Items()->Add(Scene);
  V.Camera()->SetWorldView(TVector3(0, 0, 4), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  if (Case.How == TNoCameraCase::Missing)
    V.SetCamera(nullptr);
  else if (Case.How == TNoCameraCase::Hidden)
    V.Camera()->SetExists(false);
  Container.Controls().InsertFront(&V);
  Container.EventUpdate();
  Container.EventRender();
  zelmar::test::SaveFrame(std::string("viewport_no_camera_") + Case.Name, Width, Height);
  EXPECT_EQ(V.NoCameraOverlay()->Exists(), Case.Overlay);
  EXPECT_EQ(Rgb(ReadPixel(3, 3)), "51 102 153") << "the background colour";
  if (Case.Overlay) {
    EXPECT_GT(CountPixels("204 153 102"), 50) << "the text, in the inverted colour";
    EXPECT_EQ(CountPixels("255 255 255"), 0) << "no world";
  } else {
    EXPECT_EQ(CountPixels("204 153 102"), 0);
    EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2)), "255 255 255") << "the box";
  }
  // The camera back: the overlay goes.
  if (Case.How == TNoCameraCase::Hidden) {
    V.Camera()->SetExists(true);
    Container.EventRender();
    EXPECT_FALSE(V.NoCameraOverlay()->Exists());
    EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2)), "255 255 255");
  }
  Container.Controls().Remove(&V);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewportNoCamera,
                         ::testing::Values(TNoCameraCase{"none", TNoCameraCase::Missing, true},
                                           TNoCameraCase{"hidden", TNoCameraCase::Hidden, true},
                                           TNoCameraCase{"usable", TNoCameraCase::Usable, false}),
                         [](const ::testing::TestParamInfo<TNoCameraCase> &Info) {
                           return std::string(Info.param.Name);
                         });

} // namespace viewport_frame_options_gl_test
