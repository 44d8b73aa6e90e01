// The viewport's frame on Mesa runs the scene passes of the offscreen render: a box over
// a plane under a spot light with shadows (shadow maps) or a point light with shadow
// volumes darkens the plane under the box and not beside it, also when the viewport
// covers only part of the container (its scissor must not cut the shadow map); a sphere
// with a GeneratedCubeMapTexture reflects the red box beside it on the side that faces
// the box, and the other side once the box moved there. The statistics count each
// scene's shapes once; a finite far plane with shadow volumes is warned about once. The pixels are read from
// the window after the container's render.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/render/renderable_scene.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "gl/gl_test_support.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace viewport_shadows_gl_test {

constexpr Integer Width = 160, Height = 120;

class TTestContainer : public test::TFixedSizeContainer {
public:
  TTestContainer() : TFixedSizeContainer(viewport_shadows_gl_test::Width, viewport_shadows_gl_test::Height) {}
};

/* A plane [-3, 3] x [-3, 3] at y = 0 and the box [-0.5, 0.5] x [0.5, 2.5] x [-0.5, 0.5]
   over it, seen from above and in front, lit only by Light (at (0, 4, 0)). The box's
   shadow is the square of half-size 0.5 * 4 / (4 - 2.5) = 1.33 around the origin. */
std::string BoxOnPlane(const std::string &Light)
{
  return "#X3D V4.0 utf8\nPROFILE Interchange\n"
         "NavigationInfo { headlight FALSE }\n"
         "Viewpoint { position 0 6 5 orientation 1 0 0 -0.876058 fieldOfView 0.785398 }\n" +
         Light +
         "\nShape {\n"
         "  appearance Appearance { material Material { diffuseColor 1 1 1 } }\n"
         "  geometry IndexedFaceSet {\n"
         "    coord Coordinate { point [ -3 0 3, 3 0 3, 3 0 -3, -3 0 -3 ] }\n"
         "    coordIndex [ 0 1 2 3 -1 ]\n"
         "  }\n"
         "}\n"
         "Transform { translation 0 1.5 0 children Shape {\n"
         "  appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
         "  geometry Box { size 1 2 1 }\n"
         "} }\n";
}

// The sphere (radius 1, seen from z = 4) with a generated cube map, the red box at x = 3
// (outside the view itself).
const char *const SphereBesideBox =
    "#X3D V3.2 utf8\nPROFILE Interchange\n"
    "Viewpoint { position 0 0 4 }\n"
    "Shape { appearance Appearance { texture GeneratedCubeMapTexture { update \"ALWAYS\" size 64 } } "
    "geometry Sphere { } }\n"
    "DEF Mover Transform { translation 3 0 0 children Shape { appearance Appearance { material Material { "
    "diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { size 1 4 4 } } }\n";

void WriteText(const std::string &FileName, const std::string &Text)
{
  std::FILE *F = std::fopen(FileName.c_str(), "wb");
  ASSERT_NE(F, nullptr);
  std::fputs(Text.c_str(), F);
  std::fclose(F);
}

TVector3Byte ReadPixel(Integer X, Integer Y)
{
  TVector3Byte P;
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(X, Y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &P);
  return P;
}

/* The window pixel (from the bottom left) where the viewport shows World. */
TVector3Byte PixelAt(TZelmarViewport &Viewport, const TVector3 &World)
{
  const TVector2 Local = Viewport.PositionFromWorld(World);
  const TFloatRectangle Rect = Viewport.RenderRect();
  return ReadPixel(Integer(Rect.Left + Local.X), Integer(Rect.Bottom + Local.Y));
}

Integer Brightness(const TVector3Byte &P)
{
  return Integer(P.X) + Integer(P.Y) + Integer(P.Z);
}

std::string Show(const TVector3Byte &P)
{
  return "(" + std::to_string(P.X) + ", " + std::to_string(P.Y) + ", " + std::to_string(P.Z) + ")";
}

/* Shows the file Text in a viewport of the container (its whole area when FullSize,
   else its right half), renders twice (the first update places the camera) and calls
   Check with the viewport, the scene and a function that makes one more frame. */
template <class TCheck> void ShowInViewport(const std::string &Text, bool FullSize, TCheck Check)
{
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"), Text);
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  {
    TZelmarViewport Viewport(nullptr);
    Viewport.SetAutoCamera(true);
    if (FullSize)
      Viewport.SetFullSize(true);
    else {
      Viewport.SetLeft(Width / 2.0f);
      Viewport.SetWidth(Width / 2.0f);
      Viewport.SetHeight(Single(Height));
    }
    Viewport.SetBackgroundColor(TVector4(0, 0, 1, 1));
    auto *Scene = new TZelmarScene(&Viewport);
    Scene->LoadUrl(Dir.File("scene.x3dv"));
    Viewport.Items()->Add(Scene);
    Container.Controls().InsertFront(&Viewport);
    const std::function<void()> NextFrame = [&] {
      Container.EventUpdate();
      Container.EventRender();
    };
    NextFrame();
    NextFrame();
    Check(Viewport, *Scene, NextFrame);
    Container.Controls().Remove(&Viewport);
  }
}

struct TShadowCase {
  const char *Name;
  const char *Light;
  bool FullSize;
};

#define SPOT_WITH_SHADOWS                                                                                    \
  "SpotLight { location 0 4 0 direction 0 -1 0 cutOffAngle 1 beamWidth 1 ambientIntensity 0 shadows TRUE }"

#define SHADOW_VOLUMES_LIGHT                                                                                 \
  "PointLight { location 0 4 0 ambientIntensity 0 shadowVolumes TRUE shadowVolumesMain TRUE }"

const TShadowCase ShadowCases[] = {
    {"ShadowMapSpotLight", SPOT_WITH_SHADOWS, true},
    {"ShadowMapInPartOfContainer", SPOT_WITH_SHADOWS, false},
    {"ShadowVolumesPointLight", SHADOW_VOLUMES_LIGHT, true},
};

void PrintTo(const TShadowCase &Case, std::ostream *Os)
{
  *Os << Case.Name;
}

class ViewportShadows : public ::testing::TestWithParam<TShadowCase> {};

TEST_P(ViewportShadows, PlaneIsDarkUnderTheBoxOnly)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TShadowCase &Case = GetParam();
  ShowInViewport(
      BoxOnPlane(Case.Light), Case.FullSize,
      [&](TZelmarViewport &Viewport, TZelmarScene &, const std::function<void()> &) {
        SaveFrame(std::string("shadows-") + Case.Name, Width, Height);
        // Counted once, neither the shadow maps' pass nor the shadow volumes' pass in the
        // shadow.
        EXPECT_EQ(Viewport.Statistics().ToString().rfind("Shapes 2 (with blending: 0) / 2, Scenes: 1 / 1", 0),
                  0u)
            << Viewport.Statistics().ToString();
        // In the shadow (beside the box's foot, inside 1.33) and in the light (outside it).
        for (const TVector3 &Shadowed : {TVector3(1, 0, 0), TVector3(-1, 0, 0), TVector3(0, 0, 1)}) {
          const TVector3Byte Dark = PixelAt(Viewport, Shadowed);
          const TVector3 LitPoint = Shadowed * 2;
          const TVector3Byte Lit = PixelAt(Viewport, LitPoint);
          EXPECT_GT(Brightness(Lit), 200)
              << "lit at " << LitPoint.X << "," << LitPoint.Z << ": " << Show(Lit);
          EXPECT_LT(Brightness(Dark), Brightness(Lit) / 3) << "shadow at " << Shadowed.X << "," << Shadowed.Z
                                                           << ": " << Show(Dark) << " beside " << Show(Lit);
        }
      });
}

INSTANTIATE_TEST_SUITE_P(Lights, ViewportShadows, ::testing::ValuesIn(ShadowCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// ShadowVolumes off: the plane under the box is lit like the rest, and a finite far
// plane is no longer warned about.
TEST(ViewportShadowVolumesOff, NoVolumeShadow)
{
  ZELMAR_REQUIRE_DISPLAY();
  TLogCapture Log;
  ShowInViewport(BoxOnPlane(SHADOW_VOLUMES_LIGHT), true,
                 [&](TZelmarViewport &Viewport, TZelmarScene &, const std::function<void()> &NextFrame) {
                   Viewport.SetShadowVolumes(false);
                   Viewport.Camera()->SetProjectionFar(100);
                   NextFrame();
                   const TVector3Byte Under = PixelAt(Viewport, TVector3(1, 0, 0));
                   const TVector3Byte Beside = PixelAt(Viewport, TVector3(2, 0, 0));
                   EXPECT_GT(Brightness(Under), Brightness(Beside) / 2) << Show(Under) << " " << Show(Beside);
                   EXPECT_EQ(Log.CountWarnings("ProjectionFar is not ZFarInfinity"), 0);
                 });
}

// ShadowVolumesRender: the volumes themselves tint the picture yellow where they pass
// (the shadowed plane under the box), and nowhere without the switch.
TEST(ViewportShadowVolumesRender, VolumesTintThePicture)
{
  ZELMAR_REQUIRE_DISPLAY();
  ShowInViewport(BoxOnPlane(SHADOW_VOLUMES_LIGHT), true,
                 [&](TZelmarViewport &Viewport, TZelmarScene &, const std::function<void()> &NextFrame) {
                   const TVector3Byte Before = PixelAt(Viewport, TVector3(1, 0, 0));
                   Viewport.SetShadowVolumesRender(true);
                   NextFrame();
                   const TVector3Byte After = PixelAt(Viewport, TVector3(1, 0, 0));
                   // Yellow over the shadow: red and green grow, blue does not.
                   EXPECT_GT(After.X, Before.X + 20) << Show(Before) << " -> " << Show(After);
                   EXPECT_GT(After.Y, Before.Y + 20) << Show(Before) << " -> " << Show(After);
                   EXPECT_LE(After.Z, Before.Z + 2) << Show(Before) << " -> " << Show(After);
                   Viewport.SetShadowVolumesRender(false);
                   NextFrame();
                   EXPECT_EQ(Show(PixelAt(Viewport, TVector3(1, 0, 0))), Show(Before));
                 });
}

/* Another scene of the same world (a file with Text), added to Viewport's Items. */
TZelmarScene *AddScene(TZelmarViewport &Viewport, const TTempDir &Dir, const std::string &Name,
                       const std::string &Text)
{
  WriteText(Dir.File(Name), Text);
  auto *Scene = new TZelmarScene(&Viewport);
  Scene->LoadUrl(Dir.File(Name));
  Viewport.Items()->Add(Scene);
  return Scene;
}

/* The plane is dark at (1, 0, 0), (-1, 0, 0) and (0, 0, 1), in the shadow of the box, and
   lit twice as far out. */
void ExpectShadowAroundTheBox(TZelmarViewport &Viewport)
{
  for (const TVector3 &Shadowed : {TVector3(1, 0, 0), TVector3(-1, 0, 0), TVector3(0, 0, 1)}) {
    const TVector3Byte Dark = PixelAt(Viewport, Shadowed);
    const TVector3Byte Lit = PixelAt(Viewport, Shadowed * 2);
    EXPECT_GT(Brightness(Lit), 200) << Show(Lit);
    EXPECT_LT(Brightness(Dark), Brightness(Lit) / 3)
        << "shadow at " << Shadowed.X << "," << Shadowed.Z << ": " << Show(Dark);
  }
}

// The light is in the main scene, the box in another one, placed by the scene's own
// translation: its volume darkens the main scene's plane under it, and not beside it.
TEST(ViewportShadowVolumesWorld, ShapeOfAnotherSceneCastsTheShadow)
{
  ZELMAR_REQUIRE_DISPLAY();
  const std::string Plane = BoxOnPlane(SHADOW_VOLUMES_LIGHT);
  // The plane and the light without the box.
  const std::string PlaneOnly = Plane.substr(0, Plane.find("Transform {"));
  ShowInViewport(PlaneOnly, true,
                 [&](TZelmarViewport &Viewport, TZelmarScene &, const std::function<void()> &NextFrame) {
                   for (const TVector3 &Point : {TVector3(1, 0, 0), TVector3(0, 0, 1)})
                     EXPECT_GT(Brightness(PixelAt(Viewport, Point)), 200) << "no caster yet";
                   TTempDir Dir;
                   TZelmarScene *Caster =
                       AddScene(Viewport, Dir, "box.x3dv",
                                "#X3D V4.0 utf8\nPROFILE Interchange\n"
                                "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } "
                                "geometry Box { size 1 2 1 } }\n");
                   Caster->SetTranslation(TVector3(0, 1.5f, 0));
                   NextFrame();
                   SaveFrame("world-caster-other-scene", Width, Height);
                   ExpectShadowAroundTheBox(Viewport);
                 });
}

// Without a main light in the main scene, that of a scene casting global lights is the
// world's, placed by that scene's translation: it lights the main scene's plane except
// under the main scene's box.
TEST(ViewportShadowVolumesWorld, MainLightOfASceneCastingGlobalLights)
{
  ZELMAR_REQUIRE_DISPLAY();
  ShowInViewport(BoxOnPlane(""), true,
                 [&](TZelmarViewport &Viewport, TZelmarScene &, const std::function<void()> &NextFrame) {
                   TTempDir Dir;
                   TZelmarScene *Lights =
                       AddScene(Viewport, Dir, "light.x3dv",
                                "#X3D V4.0 utf8\nPROFILE Interchange\n"
                                "PointLight { global TRUE location 0 1 0 ambientIntensity 0 "
                                "shadowVolumes TRUE shadowVolumesMain TRUE }\n");
                   Lights->SetCastGlobalLights(true);
                   Lights->SetTranslation(TVector3(0, 3, 0));
                   NextFrame();
                   SaveFrame("world-light-global-scene", Width, Height);
                   ExpectShadowAroundTheBox(Viewport);
                 });
}

// Blended shapes of the scene with the light and of another scene are sorted together:
// the far green square (other scene) is drawn first, the near red one (the light's
// scene) over it, so red leads and green still shows through.
TEST(ViewportShadowVolumesWorld, BlendedShapesOfAllScenesSortedTogether)
{
  ZELMAR_REQUIRE_DISPLAY();
  const auto Square = [](const char *Color, const char *Y, const char *Low, const char *High) {
    return std::string(
               "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor ") +
           Color + " transparency 0.5 } } geometry IndexedFaceSet { solid FALSE coord Coordinate { point [ " +
           Low + " " + Y + " " + Low + ", " + High + " " + Y + " " + Low + ", " + High + " " + Y + " " +
           High + ", " + Low + " " + Y + " " + High + " ] } coordIndex [ 0 1 2 3 -1 ] } }\n";
  };
  const std::string Near = "#X3D V4.0 utf8\nPROFILE Interchange\n"
                           "NavigationInfo { headlight FALSE }\n"
                           "Viewpoint { position 0 6 5 orientation 1 0 0 -0.876058 fieldOfView 0.785398 }\n" +
                           std::string(SHADOW_VOLUMES_LIGHT) + "\n" + Square("1 0 0", "2", "1.5", "2.5");
  ShowInViewport(Near, true,
                 [&](TZelmarViewport &Viewport, TZelmarScene &, const std::function<void()> &NextFrame) {
                   TTempDir Dir;
                   AddScene(Viewport, Dir, "far.x3dv",
                            "#X3D V4.0 utf8\nPROFILE Interchange\n" + Square("0 1 0", "1", "0", "4"));
                   NextFrame();
                   SaveFrame("world-blended-sorted", Width, Height);
                   // On the near square, the far one behind it along the view.
                   const TVector3Byte P = PixelAt(Viewport, TVector3(2, 2, 2));
                   EXPECT_GT(Integer(P.X), Integer(P.Y) + 30) << Show(P);
                   EXPECT_GT(Integer(P.Y), 30) << Show(P);
                 });
}

// Shadow volumes need an infinite far plane: a finite one is warned about once per viewport.
TEST(ViewportShadowsFarPlane, FiniteFarWarnsOnce)
{
  ZELMAR_REQUIRE_DISPLAY();
  TLogCapture Log;
  ShowInViewport(BoxOnPlane(SHADOW_VOLUMES_LIGHT), true,
                 [&](TZelmarViewport &Viewport, TZelmarScene &, const std::function<void()> &NextFrame) {
                   EXPECT_EQ(Log.CountWarnings("ProjectionFar is not ZFarInfinity"), 0)
                       << "infinite by default";
                   Viewport.Camera()->SetProjectionFar(100);
                   NextFrame();
                   NextFrame();
                   EXPECT_EQ(Log.CountWarnings("ProjectionFar is not ZFarInfinity"), 1) << Log.WarningText();
                 });
}

// The viewport adds up the scenes.
TEST(ViewportShadowsStatistics, CountEveryScene)
{
  ZELMAR_REQUIRE_DISPLAY();
  ShowInViewport(BoxOnPlane(SPOT_WITH_SHADOWS), true,
                 [](TZelmarViewport &Viewport, TZelmarScene &Scene, const std::function<void()> &NextFrame) {
                   auto *Second = new TZelmarScene(&Viewport);
                   Second->LoadUrl(Scene.Url());
                   Viewport.Items()->Add(Second);
                   NextFrame();
                   EXPECT_EQ(Viewport.Statistics().ScenesRendered, 2);
                   EXPECT_EQ(Viewport.Statistics().ScenesVisible, 2);
                   EXPECT_EQ(Viewport.Statistics().ShapesRendered, 4);
                   EXPECT_EQ(Viewport.Statistics().ShapesVisible, 4);
                 });
}

TEST(ViewportGeneratedTextures, CubeMapReflectsTheBoxBesideAndFollowsIt)
{
  ZELMAR_REQUIRE_DISPLAY();
  ShowInViewport(SphereBesideBox, true,
                 [](TZelmarViewport &Viewport, TZelmarScene &Scene, const std::function<void()> &NextFrame) {
                   // The sphere's right front reflects towards +X, its left front towards -X.
                   const TVector3 RightPoint(0.6f, 0, 0.8f), LeftPoint(-0.6f, 0, 0.8f);
                   const auto ExpectRed = [&](const TVector3 &Red, const TVector3 &Other, const char *When) {
                     const TVector3Byte R = PixelAt(Viewport, Red), O = PixelAt(Viewport, Other);
                     EXPECT_GT(R.X, 200) << When << ": " << Show(R);
                     EXPECT_LT(R.Y, 60) << When << ": " << Show(R);
                     EXPECT_LT(R.Z, 60) << When << ": " << Show(R);
                     EXPECT_LT(O.X, 100) << When << ": " << Show(O);
                   };
                   ExpectRed(RightPoint, LeftPoint, "box at +X");
                   // The world changes: the next frame renders the cube map again.
                   auto *Mover = dynamic_cast<TTransformNode *>(
                       Scene.RootNode()->FindNodeByName(TTransformNode::StaticClass(), "Mover", false));
                   ASSERT_NE(Mover, nullptr);
                   Mover->SetTranslation(TVector3(-3, 0, 0));
                   NextFrame();
                   ExpectRed(LeftPoint, RightPoint, "box moved to -X");
                 });
}

} // namespace viewport_shadows_gl_test
