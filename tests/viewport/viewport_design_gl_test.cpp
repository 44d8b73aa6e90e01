// The viewport in design mode and its ready-made contents on Mesa. A design viewport
// draws through its own design camera (the design's Camera stays where the design put
// it, also when a design navigation drags), shows only the design navigation of the
// current type, and keeps its design camera and choices in the design file under their
// own keys. "Viewport (3D)" and "Viewport (2D)" from the component registry start with
// a camera, a light and a plane it lights (scenes of their own), or an orthographic
// camera over an unlit plane on dark grey. Pixel probes of the frames; with ZELMAR_TEST_SCREENSHOT_DIR set,
// each frame is also saved there as a PNG.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/files/component_json.h"
#include "engine/files/serializable_components.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/editor_gizmo.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/transform/projection_settings.h"
#include "engine/ui/container.h"
#include "engine/viewport/design_navigations.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/viewport.h"
#include "engine/viewport/viewport_contents.h"
#include "gl/gl_test_support.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;
using zelmar::test::TTempDir;

namespace viewport_design_gl_test {

constexpr Integer Width = 400, Height = 300;

struct TTestContainer : zelmar::test::TFixedSizeContainer {
  TTestContainer() : TFixedSizeContainer(viewport_design_gl_test::Width, viewport_design_gl_test::Height) {}
};

/* The editor flag on while it lives. */
struct TDesignModeOn {
  TDesignModeOn() { SetApplicationMode(TZelmarApplicationMode::appDesign); }
  ~TDesignModeOn() { SetApplicationMode(TZelmarApplicationMode::appRunning); }
};

// A red box in front (+Z) of a green one, unlit (the headlight stays at the design's
// camera, which looks at the other side).
const char *const TwoBoxes =
    "#X3D V4.0 utf8\nPROFILE Interchange\n"
    "Transform { translation 0 0 1 children Shape { appearance Appearance { material UnlitMaterial { "
    "emissiveColor 1 0 0 } } geometry Box { } } }\n"
    "Transform { translation 0 0 -1 children Shape { appearance Appearance { material UnlitMaterial { "
    "emissiveColor 0 1 0 } } geometry Box { } } }\n";

using zelmar::test::ReadPixel;
using zelmar::test::Rgb;
/* Saves the frame as Name.png in ZELMAR_TEST_SCREENSHOT_DIR when that is set. */
void SaveFrame(const std::string &Name)
{
  zelmar::test::SaveFrame(Name, Width, Height);
}

std::string WriteFile(const TTempDir &Dir, const std::string &Name, const char *Text)
{
  const std::string File = Dir.File(Name);
  std::FILE *F = std::fopen(File.c_str(), "wb");
  if (F != nullptr) {
    std::fputs(Text, F);
    std::fclose(F);
  }
  return File;
}

bool Near(const TVector3 &A, const TVector3 &B)
{
  return (A - B).Length() < 1e-4f;
}

TEST(ViewportDesign, OwnCameraAndNavigations)
{
  TDesignModeOn Design;
  TZelmarViewport V(nullptr);
  ASSERT_TRUE(V.DesignMode());
  EXPECT_EQ(V.Camera(), nullptr) << "a design gives the camera";
  ASSERT_NE(V.InternalDesignCamera(), nullptr);
  EXPECT_EQ(V.EffectiveCamera(), V.InternalDesignCamera());
  EXPECT_EQ(V.Items()->MainCamera(), V.InternalDesignCamera());
  EXPECT_TRUE(V.InternalDesignCamera()->ComponentStyle().Contains(csTransient));
  ASSERT_NE(dynamic_cast<TZelmarWalkNavigationDesign *>(V.InternalDesignNavigations(0)), nullptr);
  ASSERT_NE(dynamic_cast<TZelmarExamineNavigationDesign *>(V.InternalDesignNavigations(1)), nullptr);
  ASSERT_NE(dynamic_cast<TZelmar2DNavigationDesign *>(V.InternalDesignNavigations(2)), nullptr);
  EXPECT_EQ(V.InternalDesignNavigation(), V.InternalDesignNavigations(0));
  EXPECT_TRUE(V.InternalDesignNavigations(0)->Exists());
  EXPECT_FALSE(V.InternalDesignNavigations(2)->Exists());
  V.SetInternalDesignNavigationType(2);
  EXPECT_FALSE(V.InternalDesignNavigations(0)->Exists());
  EXPECT_TRUE(V.InternalDesignNavigations(2)->Exists());
  EXPECT_FALSE(V.InternalDesignNavigations(1)->Exists());
  // The navigations move the design camera; only the current one acts.
  EXPECT_EQ(V.InternalDesignNavigations(2)->Camera(), V.InternalDesignCamera());
  EXPECT_TRUE(V.InternalDesignNavigations(2)->Active());
  EXPECT_FALSE(V.InternalDesignNavigations(0)->Active());
  V.SetInternalDesignNavigationType(7);
  EXPECT_EQ(V.InternalDesignNavigationType(), 2) << "out of range is ignored";

  // The design's camera, set later, is not the one drawn.
  auto *Camera = new TZelmarCamera(&V);
  V.Items()->Add(Camera);
  V.SetCamera(Camera);
  EXPECT_EQ(V.EffectiveCamera(), V.InternalDesignCamera());
  EXPECT_EQ(V.Items()->MainCamera(), V.InternalDesignCamera());
  delete Camera;
  EXPECT_EQ(V.Camera(), nullptr) << "a freed camera is forgotten";

  // Outside the editor, or made as non-design, there is none of this.
  TZelmarViewport *Plain = TZelmarViewport::InternalCreateNonDesign(nullptr);
  EXPECT_FALSE(Plain->DesignMode());
  EXPECT_EQ(Plain->InternalDesignCamera(), nullptr);
  EXPECT_EQ(Plain->EffectiveCamera(), Plain->Camera());
  delete Plain;
}

TEST(ViewportDesign, DrawsThroughTheDesignCameraAndItsNavigationLeavesTheCameraAlone)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  const std::string File = WriteFile(Dir, "boxes.x3dv", TwoBoxes);
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TDesignModeOn Design;
  TZelmarViewport V(nullptr);
  V.SetFullSize(true);
  V.SetAutoCamera(false);
  V.SetBackgroundColor(TVector4(0, 0, 1, 1));
  auto *Scene = new TZelmarScene(&V);
  Scene->LoadUrl(File);
  V.Items()->Add(Scene);
  // The design's camera looks at the red side, the author's at the green side.
  auto *Camera = new TZelmarCamera(&V);
  V.Items()->Add(Camera);
  V.SetCamera(Camera);
  Camera->SetWorldView(TVector3(0, 0, 8), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  V.InternalDesignCamera()->SetWorldView(TVector3(0, 0, -8), TVector3(0, 0, 1), TVector3(0, 1, 0),
                                         TVector3(0, 1, 0));
  V.SetInternalDesignNavigationType(1);
  Container.Controls().InsertFront(&V);
  Container.EventUpdate();
  Container.EventRender();
  SaveFrame("viewport_design_camera");
  const TVector3Byte Centre = ReadPixel(Width / 2, Height / 2);
  EXPECT_GT(Centre.Y, 120) << "the design camera sees the green box";
  EXPECT_LT(Centre.X, 60);
  EXPECT_EQ(Rgb(ReadPixel(1, 1)), "0 0 255");

  // A right drag of the examine design navigation turns the design camera around.
  const TVector2 Start(Width / 2.0f - 150, Height / 2.0f), End(Width / 2.0f + 150, Height / 2.0f);
  Container.EventPress(InputMouseButton(Start, buttonRight, 0));
  Container.EventMotion(InputMotion(Start, End, {buttonRight}, 0));
  Container.EventRelease(InputMouseButton(End, buttonRight, 0));
  TVector3 P, D, U;
  V.InternalDesignCamera()->GetWorldView(P, D, U);
  EXPECT_LT(D.Z, -0.9f) << "the design camera now looks along -Z";
  Camera->GetWorldView(P, D, U);
  EXPECT_TRUE(Near(P, TVector3(0, 0, 8)) && Near(D, TVector3(0, 0, -1))) << "the design's camera stays";
  Container.EventRender();
  SaveFrame("viewport_design_camera_turned");
  const TVector3Byte Turned = ReadPixel(Width / 2, Height / 2);
  EXPECT_GT(Turned.X, 120) << "now the red box";
  EXPECT_LT(Turned.Y, 60);
  Container.Controls().Remove(&V);
}

TEST(ViewportDesign, DesignFileKeepsTheDesignCameraAndChoices)
{
  TDesignModeOn Design;
  TZelmarViewport V(nullptr);
  V.InternalDesignCamera()->SetWorldView(TVector3(1, 2, 3), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                         TVector3(0, 1, 0));
  V.SetInternalDesignNavigationType(2);
  V.SetInternalGridAxis(true);
  const std::string Text = ComponentToJsonText(&V);
  EXPECT_NE(Text.find("\"InternalDesignCamera\""), std::string::npos) << Text;
  EXPECT_NE(Text.find("\"InternalDesignNavigations[2]\""), std::string::npos) << Text;
  EXPECT_NE(Text.find("\"InternalDesignNavigationType\" : 2"), std::string::npos) << Text;

  TZelmarViewport Again(nullptr);
  TZelmarJsonReader Reader;
  Reader.ReadObject(*ParseDesignJson(Text), &Again);
  EXPECT_TRUE(Near(Again.InternalDesignCamera()->Translation(), TVector3(1, 2, 3)));
  EXPECT_EQ(Again.InternalDesignNavigationType(), 2);
  EXPECT_TRUE(Again.InternalDesignNavigations(2)->Exists());
  EXPECT_FALSE(Again.InternalDesignNavigations(0)->Exists());
  EXPECT_TRUE(Again.InternalGridAxis());

  // Outside the editor the keys are neither written nor read.
  TZelmarViewport *Plain = TZelmarViewport::InternalCreateNonDesign(nullptr);
  EXPECT_EQ(ComponentToJsonText(Plain).find("InternalDesign"), std::string::npos);
  // The legacy AutoNavigation key is only warned about.
  zelmar::test::TLogCapture Log;
  Reader.ReadObject(*ParseDesignJson(R"({"Name": "Old", "AutoNavigation": true})"), Plain);
  EXPECT_EQ(Log.CountWarnings("Viewport named \"Old\" uses AutoNavigation, this is no longer supported"), 1);
  Reader.ReadObject(*ParseDesignJson(R"({"AutoNavigation": false})"), Plain);
  EXPECT_EQ(Log.Warnings().size(), 1u);
  delete Plain;
}

// The headlight follows the design's Camera, not the design camera drawn through: a
// white wall facing +Z, seen from +Z by the design camera, is lit only while the
// design's Camera looks along -Z (the wall's normal against the light), and dark
// without a Camera in the world.
struct THeadlightCase {
  const char *Name;
  /* The design's camera: in the world, its direction. */
  bool InWorld;
  TVector3 Direction;
  bool Lit;
};

class ViewportDesignHeadlight : public ::testing::TestWithParam<THeadlightCase> {};

TEST_P(ViewportDesignHeadlight, FollowsTheDesignsCamera)
{
  ZELMAR_REQUIRE_DISPLAY();
  const THeadlightCase &Case = GetParam();
  TTempDir Dir;
  const std::string File =
      WriteFile(Dir, "wall.x3dv",
                "#X3D V3.2 utf8\nPROFILE Interchange\n"
                "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } "
                "geometry Box { size 20 20 0.1 } }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TDesignModeOn Design;
  TZelmarViewport V(nullptr);
  V.SetFullSize(true);
  V.SetAutoCamera(false);
  auto *Scene = new TZelmarScene(&V);
  Scene->LoadUrl(File);
  V.Items()->Add(Scene);
  auto *Camera = new TZelmarCamera(&V);
  if (Case.InWorld)
    V.Items()->Add(Camera);
  V.SetCamera(Camera);
  Camera->SetWorldView(TVector3(0, 0, 8), Case.Direction, TVector3(0, 1, 0), TVector3(0, 1, 0));
  V.InternalDesignCamera()->SetWorldView(TVector3(0, 0, 5), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                         TVector3(0, 1, 0));
  EXPECT_EQ(V.HeadlightCamera(), Case.InWorld ? Camera : nullptr);
  Container.Controls().InsertFront(&V);
  Container.EventUpdate();
  Container.EventRender();
  SaveFrame(std::string("viewport_design_headlight_") + Case.Name);
  const TVector3Byte Centre = ReadPixel(Width / 2, Height / 2);
  if (Case.Lit)
    EXPECT_GT(Centre.X, 200) << Rgb(Centre);
  else
    EXPECT_LT(Centre.X, 60) << Rgb(Centre);
  Container.Controls().Remove(&V);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewportDesignHeadlight,
                         ::testing::Values(THeadlightCase{"facing", true, TVector3(0, 0, -1), true},
                                           THeadlightCase{"sideways", true, TVector3(1, 0, 0), false},
                                           THeadlightCase{"from_behind", true, TVector3(0, 0, 1), false},
                                           THeadlightCase{"not_in_world", false, TVector3(0, 0, -1), false}),
                         [](const ::testing::TestParamInfo<THeadlightCase> &Info) {
                           return std::string(Info.param.Name);
                         });

/* How many pixels of the Width x Height back buffer are grey lines, red and blue. */
struct TGridPixels {
  Integer Grey = 0, Red = 0, Blue = 0;
};

TGridPixels CountGridPixels()
{
  std::vector<TVector3Byte> Pixels(std::size_t(Width) * Height);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
  TGridPixels Result;
  for (const TVector3Byte &P : Pixels) {
    if (P.X == P.Y && P.Y == P.Z && P.X > 100 && P.X < 160)
      ++Result.Grey;
    if (P.X > 200 && P.Y < 60 && P.Z < 60)
      ++Result.Red;
    if (P.Z > 200 && P.X < 60 && P.Y < 60)
      ++Result.Blue;
  }
  return Result;
}

// The design-time grid: grey unit lines on the XZ plane, the X axis red and the Z axis
// blue, drawn while InternalGridAxis; no part of the world's box, never its main scene.
TEST(ViewportDesign, GridAxisShowsTheGroundGrid)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TDesignModeOn Design;
  TZelmarViewport V(nullptr);
  V.SetFullSize(true);
  V.SetAutoCamera(false);
  V.SetBackgroundColor(TVector4(0, 0, 0, 1));
  ASSERT_NE(V.InternalGridAxisGizmo(), nullptr);
  EXPECT_FALSE(V.InternalGridAxisGizmo()->Exists());
  EXPECT_EQ(V.InternalGridAxisGizmo()->World(), V.Items());
  const TVector3 Direction = TVector3(0, -1, -1).Normalize();
  V.InternalDesignCamera()->SetWorldView(TVector3(0, 6, 6), Direction, TVector3(0, 1, -1).Normalize(),
                                         TVector3(0, 1, 0));
  Container.Controls().InsertFront(&V);
  Container.EventUpdate();
  Container.EventRender();
  SaveFrame("viewport_design_grid_off");
  const TGridPixels Off = CountGridPixels();
  EXPECT_EQ(Off.Grey + Off.Red + Off.Blue, 0);

  V.SetInternalGridAxis(true);
  EXPECT_TRUE(V.InternalGridAxisGizmo()->Exists());
  Container.EventUpdate();
  Container.EventRender();
  SaveFrame("viewport_design_grid_on");
  const TGridPixels On = CountGridPixels();
  EXPECT_GT(On.Grey, 1000) << "the grid lines";
  EXPECT_GT(On.Red, 50) << "the X axis";
  EXPECT_GT(On.Blue, 50) << "the Z axis";
  // The X axis runs to the right of the centre, the Z axis towards the camera (down);
  // the lines are a pixel wide, so a few pixels around each probe are looked at.
  const auto SeenNear = [](Integer X, Integer Y, const std::string &Colour) {
    for (Integer DY = -2; DY <= 2; ++DY)
      for (Integer DX = -2; DX <= 2; ++DX)
        if (Rgb(ReadPixel(X + DX, Y + DY)) == Colour)
          return true;
    return false;
  };
  EXPECT_TRUE(SeenNear(Width / 2 + 40, Height / 2, "255 0 0"));
  EXPECT_FALSE(SeenNear(Width / 2 - 40, Height / 2, "255 0 0")) << "only the positive half";
  EXPECT_TRUE(SeenNear(Width / 2, Height / 2 - 40, "0 0 255"));
  EXPECT_FALSE(SeenNear(Width / 2, Height / 2 + 40, "0 0 255")) << "only the positive half";
  EXPECT_TRUE(V.ItemsBoundingBox().IsEmpty()) << "the grid is no part of the world's size";
  EXPECT_EQ(V.FirstScene(), nullptr) << "nor the main scene";

  V.SetInternalGridAxis(false);
  Container.EventRender();
  const TGridPixels Again = CountGridPixels();
  EXPECT_EQ(Again.Grey + Again.Red + Again.Blue, 0);
  Container.Controls().Remove(&V);

  // Outside the editor there is no grid; the choice is only stored.
  TZelmarViewport *Plain = TZelmarViewport::InternalCreateNonDesign(nullptr);
  EXPECT_EQ(Plain->InternalGridAxisGizmo(), nullptr);
  Plain->SetInternalGridAxis(true);
  EXPECT_TRUE(Plain->InternalGridAxis());
  delete Plain;
}

/* The registry entry of TZelmarViewport with this caption. */
const TRegisteredComponent *ViewportEntry(const std::string &Caption)
{
  for (const auto &Entry : SerializableComponentRegistry())
    if (Entry->ComponentClass == &TZelmarViewport::StaticClassInfo() && Entry->Caption.size() == 1 &&
        Entry->Caption[0] == Caption)
      return Entry.get();
  return nullptr;
}

TEST(ViewportContents, ThreeDHasACameraALightAndAPlane)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TRegisteredComponent *Entry = ViewportEntry("Viewport (3D)");
  ASSERT_NE(Entry, nullptr);
  ASSERT_TRUE(static_cast<bool>(Entry->AfterCreate));
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TComponent Owner(nullptr);
  auto *V = new TZelmarViewport(&Owner);
  V->SetBackgroundColor(TVector4(0, 0, 1, 1));
  Entry->AfterCreate(V);
  EXPECT_TRUE(V->FullSize());
  ASSERT_NE(V->Camera(), nullptr);
  EXPECT_EQ(V->Camera()->Owner(), &Owner);
  EXPECT_EQ(V->Camera()->Name(), "Camera1");
  EXPECT_EQ(V->Camera()->World(), V->Items());
  EXPECT_TRUE(Near(V->Camera()->Translation(), TVector3(0, 2, 4)));
  EXPECT_EQ(V->Items()->MainCamera(), V->Camera()) << "it took the place of the viewport's own camera";
  auto *Light = dynamic_cast<TZelmarScene *>(Owner.FindComponent("PointLight1"));
  auto *Plane = dynamic_cast<TZelmarScene *>(Owner.FindComponent("Plane1"));
  ASSERT_NE(Light, nullptr);
  ASSERT_NE(Plane, nullptr);
  EXPECT_TRUE(Near(Light->Translation(), TVector3(4, 3, 1)));
  const TBox3D Box = Plane->BoundingBox();
  EXPECT_TRUE(Near(Box.Data[0], TVector3(-5, 0, -5)) && Near(Box.Data[1], TVector3(5, 0, 5)));
  // A second one in the same owner gets other names.
  auto *Second = new TZelmarViewport(&Owner);
  SetupViewport3D(*Second);
  EXPECT_EQ(Second->Camera()->Name(), "Camera2");
  EXPECT_NE(Owner.FindComponent("Plane2"), nullptr);

  V->SetAutoCamera(false);
  Container.Controls().InsertFront(V);
  Container.EventUpdate();
  Container.EventRender();
  SaveFrame("viewport_contents_3d");
  // The camera looks along -Z from 2 units up: the plane covers the lower part up to
  // its far edge 9 units away and 2 down: tan = 2/9 against tan(45/2 degrees) of the
  // half-height, 80 pixels below the centre.
  // The light is a scene of its own that casts its global lights: it lights the plane.
  EXPECT_NE(Rgb(ReadPixel(Width / 2, Height / 8)), "0 0 255") << "the plane";
  EXPECT_GT(ReadPixel(Width / 2, Height / 8).X, 40) << "the plane is lit";
  EXPECT_GT(ReadPixel(Width - 4, 4).X, ReadPixel(4, 4).X) << "brighter near the light, on the right";
  EXPECT_NE(Rgb(ReadPixel(Width / 2, Height / 2 - 90)), "0 0 255") << "the plane";
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2 - 70)), "0 0 255") << "beyond its far edge the background";
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height - 4)), "0 0 255") << "above it the background";
  Container.Controls().Remove(V);
}

TEST(ViewportContents, TwoDHasAnOrthographicCameraOverAnUnlitPlane)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TRegisteredComponent *Entry = ViewportEntry("Viewport (2D)");
  ASSERT_NE(Entry, nullptr);
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TComponent Owner(nullptr);
  auto *V = new TZelmarViewport(&Owner);
  Entry->AfterCreate(V);
  ASSERT_NE(V->Camera(), nullptr);
  EXPECT_EQ(V->Camera()->ProjectionType(), ptOrthographic);
  EXPECT_EQ(V->Camera()->Orthographic()->Height(), 1000);
  EXPECT_FALSE(V->AutoCamera());
  Container.Controls().InsertFront(V);
  Container.EventUpdate();
  Container.EventRender();
  SaveFrame("viewport_contents_2d");
  // 1000 units over 300 pixels: the 200-unit plane is 60 pixels high in the centre.
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2)), "255 255 255") << "the unlit plane";
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2 + 25)), "255 255 255");
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2 + 35)), "64 64 64") << "dark grey around it";
  EXPECT_EQ(Rgb(ReadPixel(1, 1)), "64 64 64");
  Container.Controls().Remove(V);
}

TEST(ViewportContents, TwoDInDesignModeGivesTheDesignCameraA2DView)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TDesignModeOn Design;
  TComponent Owner(nullptr);
  auto *V = new TZelmarViewport(&Owner);
  SetupViewport2D(*V);
  TZelmarCamera *D = V->InternalDesignCamera();
  EXPECT_EQ(D->ProjectionType(), ptOrthographic);
  EXPECT_TRUE(Near(D->Translation(), TVector3(0, 0, 600)));
  EXPECT_EQ(D->Orthographic()->Height(), 1200);
  EXPECT_EQ(V->InternalDesignNavigationType(), 2);
  Container.Controls().InsertFront(V);
  Container.EventUpdate();
  Container.EventRender();
  SaveFrame("viewport_contents_2d_design");
  // 1200 units over 300 pixels: 50 pixels of plane.
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2 + 20)), "255 255 255");
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2 + 30)), "64 64 64");
  Container.Controls().Remove(V);
}

TEST(ViewportContents, ThreeDInDesignModePlacesTheDesignCamera)
{
  TDesignModeOn Design;
  TComponent Owner(nullptr);
  auto *V = new TZelmarViewport(&Owner);
  SetupViewport3D(*V);
  EXPECT_TRUE(Near(V->InternalDesignCamera()->Translation(), TVector3(7.702346f, 3.3161113f, 8.003294f)));
  EXPECT_TRUE(Near(V->Camera()->Translation(), TVector3(0, 2, 4))) << "the design's camera is separate";
  EXPECT_EQ(V->Items()->MainCamera(), V->InternalDesignCamera());
}

} // namespace viewport_design_gl_test
