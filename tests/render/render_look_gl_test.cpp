// How scenes look on Mesa: small scenes written here (lit primitives under a point and a
// spot light, a texture with alpha made at test time, blending order, fog, background)
// are drawn offscreen and compared with reviewed pictures in tests/data/render (each
// channel within 3, at most 0.1 % of pixels off), plus pixel probes that say what each
// picture must show. ZELMAR_UPDATE_GOLDEN=1 rewrites the pictures (look at them before
// committing). Also the texture cache keys, the sampling decision, the sky colours, the
// pass slots and the depth range left after drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/background_renderer.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/texture_resources.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;
using zelmar::test::TTempDir;

namespace render_look_gl_test {

constexpr Integer Width = 80, Height = 60;

/* A 4 x 4 texture: left half opaque red, right half green at alpha 0 (bottom row) and
   128 (other rows). */
void WriteAlphaTexture(const std::string &FileName)
{
  TRGBAlphaImage Image(4, 4);
  for (Cardinal Y = 0; Y < 4; ++Y)
    for (Cardinal X = 0; X < 4; ++X)
      Image.Pixels()[Y * 4 + X] =
          X < 2 ? TVector4Byte(255, 0, 0, 255) : TVector4Byte(0, 255, 0, Byte(Y == 0 ? 0 : 128));
  SaveImage(Image, FileName);
}

struct TProbe {
  Integer X, Y;
  TVector3Byte Color;
  Integer Tolerance;
};

struct TGoldenCase {
  const char *Name;
  const char *Scene;
  std::vector<TProbe> Probes;
};

const char *const Header = "#X3D V3.2 utf8\nPROFILE Interchange\n";

const TGoldenCase Cases[] = {
    {"lights",
     // Headlight off; a red point light left of a white sphere, a green spot light at a box.
     "NavigationInfo { headlight FALSE }\n"
     "Viewpoint { position 0 0 6 }\n"
     "PointLight { location -3 0 1 color 1 0 0 global TRUE }\n"
     "Transform { translation -1.2 0 0 children Shape { appearance Appearance { material Material { } } "
     "geometry Sphere { } } }\n"
     "SpotLight { location 1.2 0 4 direction 0 0 -1 cutOffAngle 0.15 beamWidth 0.15 color 0 1 0 global TRUE "
     "}\n"
     "Transform { translation 1.2 0 0 children Shape { appearance Appearance { material Material { } } "
     "geometry Box { size 1.6 1.6 1.6 } } }\n",
     // Sphere lit on its left side only, in red; box centre green, box corner nearly unlit (the point light
     // grazes its face).
     {{15, 30, {160, 0, 0}, 60},
      {33, 30, {0, 0, 0}, 10},
      {56, 30, {0, 255, 0}, 60},
      {50, 20, {6, 0, 0}, 10}}},
    {"texture_alpha",
     // Unlit textured quad: opaque red left, half-transparent green right over blue, its
     // bottom quarter (the image's first row) wholly transparent.
     "Viewpoint { position 0 0 3 }\n"
     "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 0 1 } } "
     "geometry Rectangle2D { size 4 4 } }\n"
     "Transform { translation 0 0 0.5 children Shape { appearance Appearance { texture ImageTexture { url "
     "\"alpha.png\" textureProperties TextureProperties { minificationFilter \"NEAREST_PIXEL\" "
     "magnificationFilter \"NEAREST_PIXEL\" } } } geometry Rectangle2D { size 1 1 } } }\n",
     {{33, 27, {255, 0, 0}, 3},
      {46, 27, {0, 128, 127}, 4},
      {46, 41, {0, 0, 255}, 3},
      {5, 5, {0, 0, 255}, 3}}},
    {"blending_order",
     // Two half-transparent squares, the nearer one listed first: the far one must be
     // drawn first, so the near colour dominates where they overlap.
     "Viewpoint { position 0 0 4 }\n"
     "Transform { translation 0.3 0 1 children Shape { appearance Appearance { material Material { "
     "diffuseColor 0 0 0 emissiveColor 1 0 0 transparency 0.5 } } geometry Rectangle2D { size 1 1 } } }\n"
     "Transform { translation -0.3 0 0 children Shape { appearance Appearance { material Material { "
     "diffuseColor 0 0 0 emissiveColor 0 0 1 transparency 0.5 } } geometry Rectangle2D { size 1 1 } } }\n",
     // Overlap: red over (blue over grey background 26): 0.5*255 + 0.25*26, 0.25*26, 0.5*(0.5*255 + 0.5*26).
     {{43, 30, {134, 6, 70}, 4}}},
    {"fog",
     // Unlit white squares at growing depth in linear grey fog of range 10.
     "Viewpoint { position 0 0 0 }\n"
     "Fog { color 0.5 0.5 0.5 visibilityRange 10 }\n"
     "Transform { translation -1 0 -2.5 children Shape { appearance Appearance { material Material { "
     "diffuseColor 0 0 0 emissiveColor 1 1 1 } } geometry Rectangle2D { size 1 1 } } }\n"
     "Transform { translation 4 0 -7.5 children Shape { appearance Appearance { material Material { "
     "diffuseColor 0 0 0 emissiveColor 1 1 1 } } geometry Rectangle2D { size 3 3 } } }\n",
     // Depth 2.5: 0.75 white + 0.25 grey = 223; depth 7.5: 0.25 white + 0.75 grey = 159.
     {{17, 30, {223, 223, 223}, 4}, {66, 30, {159, 159, 159}, 4}}},
    {"background",
     "Viewpoint { position 0 0 0 }\n"
     "Background { skyColor [ 0 0 1, 1 1 1 ] skyAngle [ 1.5708 ] groundColor [ 0 1 0, 0 1 0 ] "
     "groundAngle [ 1.5 ] }\n",
     // Above the horizon: near white; below: green ground.
     {{40, 3, {150, 150, 255}, 80}, {40, 57, {0, 255, 0}, 3}}},
};

class RenderLook : public ::testing::TestWithParam<TGoldenCase> {};

TEST_P(RenderLook, MatchesGoldenAndProbes)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TGoldenCase &Case = GetParam();
  TTempDir Dir;
  WriteAlphaTexture(Dir.File("alpha.png"));
  WriteText(Dir.File("scene.x3dv"), std::string(Header) + Case.Scene);
  const std::unique_ptr<TRGBImage> Image = RenderFileOffscreen(Dir.File("scene.x3dv"), Width, Height);
  for (const TProbe &P : Case.Probes)
    EXPECT_TRUE(Near(At(*Image, P.X, P.Y), P.Color, P.Tolerance))
        << Case.Name << " at " << P.X << "," << P.Y << ": " << Show(At(*Image, P.X, P.Y)) << ", expected "
        << Show(P.Color);

  ExpectGolden(*Image, Case.Name);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderLook, ::testing::ValuesIn(Cases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(RenderLookCache, DepthAndFloatTexturesNeverShareAKey)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, 16, 16);
  TRendererCache Cache;
  const TTextureWrap2D Wrap{GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
  const TTextureFilter Linear = TextureFilter(minLinear, magLinear),
                       Nearest = TextureFilter(minNearest, magNearest);
  const Cardinal Depth = Cache.TextureDepth_IncReference("shadow", Wrap, 64, 64);
  const Cardinal Float = Cache.TextureFloat_IncReference("shadow", Linear, Wrap, 64, 64, true);
  const Cardinal OtherSize = Cache.TextureFloat_IncReference("shadow", Linear, Wrap, 32, 32, true);
  const Cardinal OtherPrecision = Cache.TextureFloat_IncReference("shadow", Linear, Wrap, 64, 64, false);
  const Cardinal OtherFilter = Cache.TextureFloat_IncReference("shadow", Nearest, Wrap, 64, 64, true);
  const Cardinal Same = Cache.TextureFloat_IncReference("shadow", Linear, Wrap, 64, 64, true);
  const Cardinal NoUrl1 = Cache.TextureDepth_IncReference("", Wrap, 64, 64);
  const Cardinal NoUrl2 = Cache.TextureDepth_IncReference("", Wrap, 64, 64);
  EXPECT_NE(Depth, Float);
  EXPECT_NE(Float, OtherSize);
  EXPECT_NE(Float, OtherPrecision);
  EXPECT_NE(Float, OtherFilter);
  EXPECT_EQ(Float, Same);
  EXPECT_NE(NoUrl1, NoUrl2);
  EXPECT_EQ(Cache.TextureCachesCount(), 7);
  // A float name released as depth is a fault.
  EXPECT_THROW(Cache.TextureDepth_DecReference(Float), EInternalError);
  for (Cardinal Name : {Float, OtherSize, OtherPrecision, OtherFilter, Same})
    Cache.TextureFloat_DecReference(Name);
  for (Cardinal Name : {Depth, NoUrl1, NoUrl2})
    Cache.TextureDepth_DecReference(Name);
  EXPECT_TRUE(Cache.Empty());
}

TEST(RenderLookRenderer, RenderEndRestoresTheFullDepthRange)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, 16, 16);
  TRendererCache Cache;
  TTempDir Dir;
  WriteText(Dir.File("s.x3dv"), std::string(Header) + "Shape { geometry Box { } }\n");
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("s.x3dv"));
  TRenderer Renderer(Cache);
  const TRenderCamera Camera = SceneCamera(Scene, 1);
  Renderer.RenderBegin(Camera, {});
  for (TShape *Shape : Scene.Shapes().TraverseList(true, true, false))
    Renderer.RenderShape(*dynamic_cast<TGLShape *>(Shape), TMatrix4::Identity(), drFar);
  EXPECT_EQ(RenderContext()->DepthRange(), drFar);
  Renderer.RenderEnd();
  EXPECT_EQ(RenderContext()->DepthRange(), drFull);
  GLfloat Range[2] = {-1, -1};
  glGetFloatv(GL_DEPTH_RANGE, Range);
  EXPECT_EQ(Range[0], 0.f);
  EXPECT_EQ(Range[1], 1.f);
  Scene.GLContextClose();
}

TEST(RenderLookPasses, EveryComponentCombinationHasItsOwnSlot)
{
  std::vector<int> Seen;
  for (int C = 0; C < 8; ++C) {
    const Byte Pass = RenderingPass(C & 1, C & 2, C & 4);
    EXPECT_LT(Pass, RenderingPassCount);
    EXPECT_EQ(std::count(Seen.begin(), Seen.end(), Pass), 0) << C;
    Seen.push_back(Pass);
  }
}

TEST(RenderLookSampling, DecisionFromRepeatFieldsAndFilters)
{
  const TTextureParameters Plain = DecideTextureParameters2D(nullptr, true, false);
  EXPECT_EQ(Plain.Filter, TextureFilter(minLinearMipmapLinear, magLinear));
  EXPECT_EQ(Plain.Wrap[0], Cardinal(GL_REPEAT));
  EXPECT_EQ(Plain.Wrap[1], Cardinal(GL_CLAMP_TO_EDGE));
  EXPECT_EQ(Plain.Anisotropy, 1.f);
  const TTextureParameters Options = DecideTextureParameters2D(nullptr, true, true, minFastest, magFastest);
  EXPECT_EQ(Options.Filter, TextureFilter(minNearest, magNearest));
  EXPECT_EQ(ResolveMinification(minDefault, AutoMinification(minNearest)), minNearest);
  EXPECT_EQ(ResolveMinification(minDefault, minNicest), minLinearMipmapLinear);
  EXPECT_EQ(ResolveMagnification(magFastest), magNearest);
  EXPECT_EQ(ResolveMinification(AutoMinification(minLinear), minFastest), minLinear);
}

TEST(RenderLookBackground, SkyAndGroundColours)
{
  const TVector3 Sky[] = {{0, 0, 1}, {1, 1, 1}};
  const Single SkyAngle[] = {Single(M_PI / 2)};
  const TVector3 Ground[] = {{0, 1, 0}, {1, 0, 0}};
  const Single GroundAngle[] = {1};
  const auto Color = [&](Single Angle) {
    return BackgroundSphereColor(Sky, SkyAngle, Ground, GroundAngle, Angle);
  };
  EXPECT_TRUE(TVector3::Equals(Color(0), TVector3(0, 0, 1)));
  EXPECT_TRUE(TVector3::Equals(Color(Single(M_PI / 4)), TVector3(0.5f, 0.5f, 1)));
  // Beyond the last sky angle: the last sky colour, down to the ground's edge.
  EXPECT_TRUE(TVector3::Equals(Color(Single(M_PI) - 1.1f), TVector3(1, 1, 1)));
  EXPECT_TRUE(TVector3::Equals(Color(Single(M_PI) - 0.5f), TVector3(0.5f, 0.5f, 0)));
  EXPECT_TRUE(TVector3::Equals(Color(Single(M_PI)), TVector3(0, 1, 0)));
  // No sky colours: black; one ground colour alone covers nothing.
  EXPECT_TRUE(TVector3::Equals(BackgroundSphereColor({}, {}, {}, {}, 1), TVector3(0, 0, 0)));
  const TVector3 OneGround[] = {{0, 1, 0}};
  EXPECT_TRUE(
      TVector3::Equals(BackgroundSphereColor(Sky, SkyAngle, OneGround, {}, Single(M_PI)), TVector3(1, 1, 1)));
}

} // namespace render_look_gl_test
