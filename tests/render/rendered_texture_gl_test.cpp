// RenderedTexture's view fields on Mesa, by pixel probes: a mirror (ViewpointMirror) shows
// the red box standing in front of it on the side where the box is (not swapped), and not
// the green box behind it; the background, fog and excludeNodes fields change only the
// texture's picture, not the main view. A mirror on a shape without a plane, or before
// the camera is known, renders the normal view and warns once; further targets are
// refused with one warning. With an infinite far plane the background still shows.
// ZELMAR_GENTEX_PICTURES=<dir> saves the pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/render_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/generated_textures.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "render_test_pictures.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace rendered_texture_gl_test {

constexpr Integer Size = 128;

struct TProbe {
  Integer X, Y; // Y from the top
  TVector3Byte Color;
  bool Equal; // false: the pixel must differ from Color by more than the tolerance
};

struct TSceneCase {
  const char *Name;
  std::string Scene;
  std::vector<TProbe> Probes;
};

const TVector3Byte Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, Yellow{255, 255, 0},
    Magenta{255, 0, 255}, Grey{26, 26, 26};

const std::string Header = "#X3D V3.2 utf8\nPROFILE Interchange\n";

std::string Emissive(const std::string &Color)
{
  return "appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor " + Color + " } }";
}

// The mirror: a 4 x 4 quad in the plane z = 0 facing the camera at z = 5 (it fills the
// view), its texture placed by the mirror plane. A red box stands in front of it at
// x = 1.5, z = 3 (outside the camera's view: seen only in the mirror, at the right); a
// green box stands behind it (hidden by it; in the mirror camera's way, were the
// mirror camera's near plane not beyond the mirror). Elsewhere the mirror shows the
// sky of the bound Background.
const std::string MirrorScene =
    Header + "Background { skyColor 0 0 1 }\nViewpoint { position 0 0 5 }\n" +
    "Transform { translation 1.5 0 3 children Shape { " + Emissive("1 0 0") +
    " geometry Box { size 0.5 0.5 0.5 } } }\n"
    "Transform { translation -0.75 0 -2.5 children Shape { " +
    Emissive("0 1 0") +
    " geometry Box { size 0.5 0.5 0.5 } } }\n"
    "Shape { appearance Appearance { texture RenderedTexture { update \"ALWAYS\" dimensions [ 128 128 ] "
    "viewpoint ViewpointMirror { } } } "
    "geometry IndexedFaceSet { coord Coordinate { point [ -2 -2 0, 2 -2 0, 2 2 0, -2 2 0 ] } "
    "texCoord TextureCoordinateGenerator { mode \"MIRROR-PLANE\" } coordIndex [ 0 1 2 3 -1 ] } }\n";

// A quad (2 x 2 at the origin, seen from z = 5: the middle of the view) showing what a
// second view at x = 20 sees: the green box DEF Far above its horizon, the
// RenderedTexture's own fields (Fields) deciding the rest.
std::string SecondViewScene(const std::string &Fields)
{
  return Header + "Viewpoint { position 0 0 5 }\nDEF Second Viewpoint { position 20 0 5 }\n" +
         "DEF Far Transform { translation 20 2.5 0 children Shape { " + Emissive("0 1 0") +
         " geometry Box { size 20 5 1 } } }\n"
         "Shape { appearance Appearance { texture RenderedTexture { viewpoint USE Second update "
         "\"NEXT_FRAME_ONLY\" dimensions [ 64 64 ] " +
         Fields +
         " } } geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } "
         "texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] } coordIndex [ 0 1 2 3 -1 ] } }\n";
}

// The quad's upper half (64, 50), its lower half (64, 80), outside it (10, 10).
const TSceneCase Cases[] = {
    {"mirror_reflects_front_not_behind",
     MirrorScene,
     {{93, 64, Red, true},
      {35, 64, Red, false},
      {18, 64, Green, false},
      {18, 64, Blue, true},
      {64, 64, Magenta, false},
      {64, 64, Blue, true}}},
    {"plain_second_view",
     SecondViewScene(""),
     {{64, 50, Green, true}, {64, 80, Grey, true}, {10, 10, Grey, true}}},
    {"background_behind_second_view",
     SecondViewScene("background Background { skyColor 0 0 1 }"),
     {{64, 50, Green, true}, {64, 80, Blue, true}, {10, 10, Grey, true}}},
    {"fog_in_second_view",
     SecondViewScene("fog Fog { color 1 1 0 visibilityRange 5 }"),
     {{64, 50, Yellow, true}, {64, 50, Green, false}, {10, 10, Grey, true}}},
    {"exclude_nodes_leaves_box_out",
     SecondViewScene("excludeNodes USE Far"),
     {{64, 50, Green, false}, {64, 50, Grey, true}, {64, 80, Grey, true}}},
};

class RenderedTextureFields : public ::testing::TestWithParam<TSceneCase> {};

TEST_P(RenderedTextureFields, Probes)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TSceneCase &Case = GetParam();
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"), Case.Scene);
  TLogCapture Log;
  const std::unique_ptr<TRGBImage> Image = RenderFileOffscreen(Dir.File("scene.x3dv"), Size, Size);
  if (const char *Out = std::getenv("ZELMAR_GENTEX_PICTURES"))
    SaveImage(*Image, std::string(Out) + "/" + Case.Name + ".png");
  for (const TProbe &P : Case.Probes)
    EXPECT_EQ(Near(At(*Image, P.X, P.Y), P.Color, 40), P.Equal)
        << Case.Name << " at " << P.X << "," << P.Y << ": " << Show(At(*Image, P.X, P.Y))
        << (P.Equal ? ", expected " : ", expected other than ") << Show(P.Color);
  EXPECT_EQ(Log.WarningText(), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderedTextureFields, ::testing::ValuesIn(Cases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// A mirror that cannot be made: the normal view of the main camera is rendered (the
// render function still runs once per update) and one warning is written, not one per
// frame.
struct TMirrorRefusedCase {
  const char *Name;
  const char *Geometry;
  bool CameraKnown;
  const char *Warning;
};

const TMirrorRefusedCase MirrorRefusedCases[] = {
    {"PointsOnOneLine",
     "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 2 0 0, 3 0 0 ] } coordIndex [ 0 1 2 3 -1 ] }",
     true, "plane cannot be determined"},
    {"NoCoordinates", "Sphere { }", true, "can only be used on node with coordinates"},
    {"CameraUnknown",
     "IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0 ] } coordIndex [ 0 1 2 -1 ] }",
     false, "until camera vectors are known"},
};

class RenderedTextureMirrorRefused : public ::testing::TestWithParam<TMirrorRefusedCase> {};

TEST_P(RenderedTextureMirrorRefused, NormalViewAndOneWarning)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TMirrorRefusedCase &Case = GetParam();
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"),
            Header +
                "Shape { appearance Appearance { texture RenderedTexture { update \"ALWAYS\" "
                "dimensions [ 16 16 ] viewpoint ViewpointMirror { } } } geometry " +
                Case.Geometry + " }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TLogCapture Log;
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("scene.x3dv"));
  std::vector<TVector3> Positions;
  const TRenderFromViewFunction Record = [&](const TRenderCamera &Camera, TRenderTarget,
                                             const TGeneratedViewSettings &) {
    Positions.push_back(Camera.Position);
  };
  TGeneratedTexturesView View;
  View.CameraViewKnown = Case.CameraKnown;
  View.CameraView = TViewVectors{{0, 0, 7}, {0, 0, -1}, {0, 1, 0}};
  for (Integer Frame = 0; Frame < 2; ++Frame) {
    View.VisibleChangeCounter = Frame + 1;
    EXPECT_EQ(UpdateGeneratedTextures(Scene, Record, View), 1);
  }
  ASSERT_EQ(Positions.size(), 2u);
  if (Case.CameraKnown) {
    EXPECT_TRUE(TVector3::Equals(Positions[0], TVector3(0, 0, 7), 1e-4f)) << Positions[0].ToString();
  }
  EXPECT_EQ(Log.CountWarnings(Case.Warning), 1) << Log.WarningText();
}

INSTANTIATE_TEST_SUITE_P(Shapes, RenderedTextureMirrorRefused, ::testing::ValuesIn(MirrorRefusedCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// Views with an infinite far plane (ProjectionFar 0, as for shadow volumes) still show
// the texture's background behind the world.
TEST(RenderedTextureBackground, InfiniteFarPlane)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  // The texture shows the main camera's view (set below at the second viewpoint), whose
  // far plane the view gives.
  std::string Text = SecondViewScene("background Background { skyColor 0 0 1 }");
  Text.replace(Text.find("viewpoint USE Second"), std::string("viewpoint USE Second").size(), "");
  WriteText(Dir.File("scene.x3dv"), Text);
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TRendererCache Cache;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(Dir.File("scene.x3dv"));
    const TRenderCamera Camera = SceneCamera(Scene, 1);
    TRenderer Renderer(Cache);
    TGeneratedTexturesView View;
    View.CameraViewKnown = true;
    View.CameraView = TViewVectors{{20, 0, 5}, {0, 0, -1}, {0, 1, 0}};
    View.ProjectionNear = Camera.ZNear;
    View.ProjectionFar = 0;
    EXPECT_EQ(UpdateGeneratedTexturesOfScenes({&Scene}, Renderer, Cache, View), 1);
    RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
    RenderContext()->Clear({cbColor, cbDepth}, TVector4(0.1f, 0.1f, 0.1f, 1));
    Scene.Render(Renderer, Camera, TMatrix4::Identity());
    TRGBImage Image(Size, Size);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Size, Size, GL_RGB, GL_UNSIGNED_BYTE, Image.RawPixels());
    EXPECT_TRUE(Near(At(Image, 64, 50), Green, 40)) << Show(At(Image, 64, 50));
    EXPECT_TRUE(Near(At(Image, 64, 80), Blue, 40)) << Show(At(Image, 64, 80));
  }
  EXPECT_TRUE(Cache.Empty());
}

// Further render targets are not made: the texture itself still renders each time it is
// asked, with one warning.
TEST(RenderedTextureTargets, TextureRendersAndTargetsWarnOnce)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"),
            Header + "Shape { appearance Appearance { texture RenderedTexture { update \"ALWAYS\" "
                     "dimensions [ 16 16 ] targets [ ImageTexture { } ] } } geometry Box { } }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TLogCapture Log;
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("scene.x3dv"));
  Integer Calls = 0;
  const TRenderFromViewFunction Count = [&](const TRenderCamera &, TRenderTarget,
                                            const TGeneratedViewSettings &) { ++Calls; };
  TGeneratedTexturesView View;
  for (Integer Frame = 0; Frame < 2; ++Frame) {
    View.VisibleChangeCounter = Frame + 1;
    EXPECT_EQ(UpdateGeneratedTextures(Scene, Count, View), 1);
  }
  EXPECT_EQ(Calls, 2);
  EXPECT_EQ(Log.CountWarnings("RenderedTexture.targets is not supported"), 1) << Log.WarningText();
}

// The mirror camera: the main camera reflected in the plane (here the tilted plane
// x = z through the origin, seen from (4, 0, 0)), looking at it straight on, its near
// plane distanceFromShape beyond it.
TEST(RenderedTextureMirror, CameraReflectedInPlane)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"),
            Header +
                "Shape { appearance Appearance { texture RenderedTexture { update \"ALWAYS\" "
                "dimensions [ 16 16 ] viewpoint ViewpointMirror { distanceFromShape 0.5 } } } "
                "geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 -1, 1 -1 1, 1 1 1, -1 1 -1 ] } "
                "coordIndex [ 0 1 2 3 -1 ] } }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("scene.x3dv"));
  std::vector<TRenderCamera> Cameras;
  TGeneratedTexturesView View;
  View.CameraViewKnown = true;
  View.CameraView = TViewVectors{{4, 0, 0}, {-1, 0, 0}, {0, 1, 0}};
  EXPECT_EQ(UpdateGeneratedTextures(
                Scene,
                [&](const TRenderCamera &Camera, TRenderTarget, const TGeneratedViewSettings &) {
                  Cameras.push_back(Camera);
                },
                View),
            1);
  ASSERT_EQ(Cameras.size(), 1u);
  // (4, 0, 0) is 2√2 from the plane, its closest point (2, 0, 2); reflected: (0, 0, 4).
  EXPECT_TRUE(TVector3::Equals(Cameras[0].Position, TVector3(0, 0, 4), 1e-4f))
      << Cameras[0].Position.ToString();
  const Single H = std::sqrt(0.5f);
  EXPECT_TRUE(TVector3::Equals(Cameras[0].Direction, TVector3(H, 0, -H), 1e-4f))
      << Cameras[0].Direction.ToString();
  EXPECT_NEAR(Cameras[0].ZNear, 2 * std::sqrt(2.0f) + 0.5f, 1e-4f);
  // The shape keeps the plane and rectangle its texture coordinates come from.
  auto *Shape = dynamic_cast<TGLShape *>(Scene.GeneratedTextures().at(0).Shape);
  ASSERT_NE(Shape, nullptr);
  ASSERT_NE(Shape->MirrorPlane(), nullptr);
  const TVector4 Plane = Shape->MirrorPlane()->NormalizedPlane;
  EXPECT_NEAR(std::abs(Plane.X), H, 1e-4f);
  EXPECT_NEAR(Plane.X, -Plane.Z, 1e-4f);
  EXPECT_NEAR(Plane.W, 0, 1e-4f);
  EXPECT_TRUE(TVector3::Equals(Shape->MirrorPlane()->CameraPositionOnPlane, TVector3(2, 0, 2), 1e-4f));
}

} // namespace rendered_texture_gl_test
