// Light components in a viewport on Mesa: a point light component one unit above a
// white plane of another scene (without a headlight) lights the plane, which is dark
// without it; moving the light far beyond its radius darkens the plane again, and a
// spot light pointing down lights it too. Pixel probes of the frame's centre, where a
// camera looking straight down sees the plane. ZELMAR_TEST_SCREENSHOT_DIR keeps the
// frames as PNGs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/files/persistent_vectors.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/light_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "gl/gl_test_support.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;

namespace light_components_viewport_gl_test {

constexpr Integer Width = 160, Height = 120;

struct TTestContainer : zelmar::test::TFixedSizeContainer {
  TTestContainer()
      : TFixedSizeContainer(light_components_viewport_gl_test::Width,
                            light_components_viewport_gl_test::Height)
  {
  }
};

const char *const PlaneNodes =
    "#X3D V4.0 utf8\nPROFILE Interchange\nNavigationInfo { headlight FALSE }\n"
    "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } "
    "geometry QuadSet { coord Coordinate { point [ -5 0 5, 5 0 5, 5 0 -5, -5 0 -5 ] } } }\n";

TVector3Byte CentrePixel()
{
  TVector3Byte P;
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(Width / 2, Height / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &P);
  return P;
}

void SaveFrame(const std::string &Name)
{
  zelmar::test::SaveFrame(Name, Width, Height);
}

/* A viewport whose camera looks down at the origin from 4 units up, with a white plane
   facing up in its own scene, in a hidden window. */
class TWorld {
public:
  TWorld() : Window(Requirements, Width, Height), Owner(nullptr)
  {
    Viewport = new TZelmarViewport(&Owner);
    Viewport->SetFullSize(true);
    Viewport->SetAutoCamera(false);
    Viewport->SetBackgroundColor(TVector4(0, 0, 1, 1));
    Viewport->Camera()->SetWorldView(TVector3(0, 4, 0), TVector3(0, -1, 0), TVector3(0, 0, -1),
                                     TVector3(0, 1, 0));
    Container.Controls().InsertFront(Viewport);
    auto *Plane = new TZelmarScene(&Owner);
    Plane->Load(LoadX3DClassicFromString(PlaneNodes, ""), true);
    Viewport->Items()->Add(Plane);
  }
  ~TWorld() { Container.Controls().Remove(Viewport); }

  TVector3Byte Render(const std::string &FrameName)
  {
    Container.EventUpdate();
    Container.EventRender();
    SaveFrame(FrameName);
    return CentrePixel();
  }

  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window;
  TTestContainer Container;
  TComponent Owner;
  TZelmarViewport *Viewport = nullptr;
};

TEST(LightComponentsViewport, PointLightLightsAPlaneOfAnotherScene)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWorld World;
  const TVector3Byte Dark = World.Render("light_components_no_light");
  EXPECT_LT(Dark.X, 8) << "without a light the plane is dark";
  EXPECT_LT(Dark.Z, 8) << "the plane covers the centre, not the blue background";

  auto *Light = new TZelmarPointLight(&World.Owner);
  Light->SetTranslation(TVector3(0, 1, 0));
  Light->SetIntensity(0.5f);
  Light->SetRadius(2);
  Light->ColorPersistent()->SetValue(TVector3(1, 1, 0));
  World.Viewport->Items()->Add(Light);
  const TVector3Byte Lit = World.Render("light_components_point");
  EXPECT_GT(Lit.X, 60) << "the yellow light lights the plane";
  EXPECT_GT(Lit.Y, 60);
  EXPECT_LT(Lit.Z, 8) << "no blue in a yellow light";

  // The light follows its component: 5 units up, beyond its radius, it reaches nothing.
  Light->SetTranslation(TVector3(0, 5, 0));
  EXPECT_LT(World.Render("light_components_point_far").X, 8);

  // Set back near, with no intensity, it gives nothing either.
  Light->SetTranslation(TVector3(0, 1, 0));
  Light->SetIntensity(0);
  EXPECT_LT(World.Render("light_components_point_off").X, 8);
}

TEST(LightComponentsViewport, SpotLightTurnedDownLightsThePlane)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWorld World;
  auto *Spot = new TZelmarSpotLight(&World.Owner);
  Spot->SetTranslation(TVector3(0, 2, 0));
  Spot->SetIntensity(0.6f);
  Spot->SetRadius(10);
  Spot->SetCutOffAngle(0.3f);
  Spot->SetBeamWidth(0.2f);
  Spot->SetAttenuation(TVector3(1, 0, 0)); // no fall-off with distance
  World.Viewport->Items()->Add(Spot);
  // Its local -Z is horizontal until a quarter turn about X points it down.
  EXPECT_LT(World.Render("light_components_spot_sideways").X, 8);
  Spot->SetRotation(TVector4(1, 0, 0, -1.5707963f));
  const TVector3Byte Lit = World.Render("light_components_spot_down");
  EXPECT_GT(Lit.X, 60);
  EXPECT_GT(Lit.Z, 60) << "white light";
}

} // namespace light_components_viewport_gl_test
