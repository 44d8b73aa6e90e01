// Stencil shadow volumes on Mesa: the hidden window has stencil bits; a box on a plane
// under a point light that is the main light for shadow volumes casts a square shadow,
// whose outline the test computes from the light and the box and probes inside and
// outside; the picture is compared with a reviewed one in tests/data/render (each channel
// within 3, at most 0.1 % of pixels off; ZELMAR_UPDATE_GOLDEN=1 rewrites it). Also the
// caster classification of the stencil renderer (not visible, z-pass, z-fail).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/math/projection.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/shadow_volume_renderer.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;
using zelmar::test::TTempDir;

namespace shadow_volumes_gl_test {

constexpr Integer Width = 80, Height = 60;

TEST(ShadowVolumesGL, HiddenWindowHasEightStencilBits)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  EXPECT_GE(CurrentStencilBits(), 8);
}

// The light at (0, LightY, 0) above the box [-0.5, 0.5] x [0.5, 2.5] x [-0.5, 0.5]
// standing over the plane y = 0: the box's top edges throw the shadow's outline, a square
// of half-size 0.5 * LightY / (LightY - 2.5) around the origin.
constexpr Single LightY = 4, BoxTop = 2.5f, BoxHalf = 0.5f;
constexpr Single ShadowHalf = BoxHalf * LightY / (LightY - BoxTop);

const char *const BoxOnPlane = R"(#X3D V4.0 utf8
PROFILE Interchange
NavigationInfo { headlight FALSE }
Viewpoint { position 0 6 5 orientation 1 0 0 -0.876058 fieldOfView 0.785398 }
PointLight { location 0 4 0 ambientIntensity 0 shadowVolumes TRUE shadowVolumesMain TRUE }
Shape {
  appearance Appearance { material Material { diffuseColor 1 1 1 } }
  geometry IndexedFaceSet {
    coord Coordinate { point [ -3 0 3, 3 0 3, 3 0 -3, -3 0 -3 ] }
    coordIndex [ 0 1 2 3 -1 ]
  }
}
Transform { translation 0 1.5 0 children Shape {
  appearance Appearance { material Material { diffuseColor 1 0 0 } }
  geometry Box { size 1 2 1 }
} }
)";

/* Where world point P shows in the picture (X from the left, Y from the top). */
void Project(const TRenderCamera &Camera, const TVector3 &P, Integer &X, Integer &Y)
{
  const TVector4 Clip = Camera.ProjectionMatrix * (Camera.Matrix * TVector4(P.X, P.Y, P.Z, 1));
  const Single NX = Clip.X / Clip.W, NY = Clip.Y / Clip.W;
  X = Integer((NX + 1) / 2 * Width);
  Y = Height - 1 - Integer((NY + 1) / 2 * Height);
}

TEST(ShadowVolumesGL, BoxCastsSquareShadowOnPlane)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"), BoxOnPlane);
  std::unique_ptr<TRGBImage> Image;
  TRenderCamera Camera;
  {
    TGLContextRequirements Requirements(nullptr);
    THiddenGLWindow Window(Requirements, Width, Height);
    TRendererCache Cache;
    {
      TZelmarScene Scene(nullptr);
      Scene.LoadUrl(Dir.File("scene.x3dv"));
      Camera = SceneCamera(Scene, Single(Width) / Single(Height));
      Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0.1f, 0.1f, 0.1f));
    }
  }
  ASSERT_GT(ShadowHalf, BoxHalf);
  // Plane points: in the shadow between the box's foot and the outline, and outside it.
  struct TProbe {
    const char *Name;
    TVector3 Point;
    bool InShadow;
  };
  const Single Between = (BoxHalf + ShadowHalf) / 2;
  const TProbe Probes[] = {
      {"right of the box", {Between, 0, 0}, true},
      {"left of the box", {-Between, 0, 0}, true},
      {"in front of the box", {0, 0, Between}, true},
      {"front right corner", {Between, 0, Between}, true},
      {"right, past the outline", {ShadowHalf + 0.6f, 0, 0}, false},
      {"front, past the outline", {0, 0, ShadowHalf + 0.6f}, false},
      {"front left", {-2, 0, 2}, false},
  };
  for (const TProbe &P : Probes) {
    Integer X, Y;
    Project(Camera, P.Point, X, Y);
    ASSERT_TRUE(X >= 0 && X < Width && Y >= 0 && Y < Height) << P.Name;
    const TVector3Byte C = At(*Image, X, Y);
    if (P.InShadow)
      EXPECT_LE(C.X + C.Y + C.Z, 3 * 20) << P.Name << " at " << X << "," << Y;
    else
      EXPECT_GE(std::min({C.X, C.Y, C.Z}), 150) << P.Name << " at " << X << "," << Y;
  }

  ExpectGolden(*Image, "shadow_volume_box");
}

TEST(ShadowVolumesGL, SceneNotReceivingIsDrawnLit)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"), BoxOnPlane);
  const Single Between = (BoxHalf + ShadowHalf) / 2;
  for (const bool Receive : {true, false}) {
    SCOPED_TRACE(Receive ? "receiving" : "not receiving");
    TGLContextRequirements Requirements(nullptr);
    THiddenGLWindow Window(Requirements, Width, Height);
    TRendererCache Cache;
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(Dir.File("scene.x3dv"));
    Scene.SetReceiveShadowVolumes(Receive);
    const TRenderCamera Camera = SceneCamera(Scene, Single(Width) / Single(Height));
    const auto Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0.1f, 0.1f, 0.1f));
    for (const TCollectedShape *Item : Scene.Collector().Shapes())
      EXPECT_EQ(Item->ReceiveShadowVolumes, Receive);
    Integer X, Y;
    Project(Camera, TVector3(Between, 0, 0), X, Y);
    const TVector3Byte C = At(*Image, X, Y);
    if (Receive)
      EXPECT_LE(C.X + C.Y + C.Z, 3 * 20) << Show(C);
    else
      EXPECT_GE(std::min({C.X, C.Y, C.Z}), 150) << Show(C);
    Scene.GLContextClose();
  }
}

TEST(ShadowVolumesGL, CasterClassification)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  // Camera at the origin looking along -Z; near plane at 1.
  TFrustum Frustum;
  Frustum.Init(PerspectiveProjectionMatrixRad(1, 1, 1, 100), TMatrix4::Identity());
  TGLShadowVolumeRenderer R;
  R.InitFrustumAndLight(Frustum, TVector4(0, 10, -10, 1));
  const auto Box = [](const TVector3 &Min, const TVector3 &Max) { return Box3D(Min, Max); };
  // Far ahead of the camera, below the light: z-pass.
  R.InitCaster(Box({-1, -1, -21}, {1, 1, -19}));
  EXPECT_TRUE(R.CasterShadowVisible());
  EXPECT_FALSE(R.ZFail());
  // Between the light and the near rectangle: the volume crosses the near plane.
  R.InitCaster(Box({-0.2f, 1, -3}, {0.2f, 2, -2}));
  EXPECT_TRUE(R.CasterShadowVisible());
  EXPECT_TRUE(R.ZFail());
  // A second z-fail caster changes no stencil operations; a z-pass one switches back.
  R.InitCaster(Box({-0.2f, 1, -3}, {0.2f, 2, -2}));
  R.InitCaster(Box({-1, -1, -21}, {1, 1, -19}));
  EXPECT_EQ(R.CountStencilSetups, 3);
  // Behind the camera and away from the light: its shadow cannot be seen.
  R.InitCaster(Box({-1, -1, 20}, {1, 1, 22}));
  EXPECT_FALSE(R.CasterShadowVisible());
  EXPECT_EQ(R.CountCasters, 5);
  EXPECT_EQ(R.CountShadowsNotVisible, 1);
  EXPECT_EQ(R.CountZPass, 2);
  EXPECT_EQ(R.CountZFailNoLightCap + R.CountZFailAndLightCap, 2);
  // An empty box casts nothing.
  EXPECT_FALSE(R.CasterShadowPossiblyVisible(TBox3D::Empty()));
}

} // namespace shadow_volumes_gl_test
