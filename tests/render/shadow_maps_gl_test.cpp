// Shadow maps: the setup of a scene's graph (a GeneratedShadowMap per shadow-casting
// light, the receivers' lists, near and far from the boxes, the directional light's
// rectangle, the size limit), run by the scene's rebuild only (after a load, a change of
// the scene's ShadowMaps properties or of a light's shadows field); and on Mesa a box
// casting its shadow onto a plane under a spot light and under a directional light, both
// with `shadows TRUE`: the shadow's outline is computed here from the light and the box
// and probed inside and outside, and the picture is compared with a reviewed one in
// tests/data/render (each channel within 3, at most 0.1 % of pixels off;
// ZELMAR_UPDATE_GOLDEN=1 rewrites it). The lookups (one comparison, 4 or 16 around the
// point, 4 weighted, variance maps) are told apart by the width of the shadow's edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/limits.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/render_options.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/shadow_map_renderer.h"
#include "engine/scene/shadow_map_setup.h"
#include "engine/scene/shape.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "support/log_capture.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;
using zelmar::test::TLogCapture;
using zelmar::test::TTempDir;

namespace shadow_maps_gl_test {

constexpr Integer Width = 80, Height = 60;

/* A plane [-3, 3] x [-3, 3] at y = 0 and the box [-0.5, 0.5] x [0.5, 2.5] x [-0.5, 0.5]
   over it, seen from above and in front; Light is placed before them. */
std::string BoxOnPlane(const std::string &Light, const std::string &BoxAppearance = "")
{
  return "#X3D V4.0 utf8\nPROFILE Interchange\n"
         "NavigationInfo { headlight FALSE }\n"
         "Viewpoint { position 0 6 5 orientation 1 0 0 -0.876058 fieldOfView 0.785398 }\n" +
         Light +
         "\nDEF Plane Shape {\n"
         "  appearance Appearance { material Material { diffuseColor 1 1 1 } }\n"
         "  geometry IndexedFaceSet {\n"
         "    coord Coordinate { point [ -3 0 3, 3 0 3, 3 0 -3, -3 0 -3 ] }\n"
         "    coordIndex [ 0 1 2 3 -1 ]\n"
         "  }\n"
         "}\n"
         "Transform { translation 0 1.5 0 children DEF BoxShape Shape {\n"
         "  appearance Appearance { material Material { diffuseColor 1 0 0 } " +
         BoxAppearance +
         " }\n"
         "  geometry Box { size 1 2 1 }\n"
         "} }\n";
}

const char *const SpotLight = "DEF L SpotLight { location 0 4 0 direction 0 -1 0 cutOffAngle 1 beamWidth 1 "
                              "ambientIntensity 0 shadows TRUE }";
const char *const DirectionalLight =
    "DEF L DirectionalLight { direction 1 -2 0 ambientIntensity 0 shadows TRUE }";

/* Loads Text into Scene from a file in Dir. */
void LoadScene(TZelmarScene &Scene, TTempDir &Dir, const std::string &Text)
{
  WriteText(Dir.File("scene.x3dv"), Text);
  Scene.LoadUrl(Dir.File("scene.x3dv"));
}

TShape *ShapeOf(TZelmarScene &Scene, const std::string &ShapeName)
{
  for (TShape *Shape : Scene.Shapes().TraverseList(false, false, false))
    if (Shape->Node() != nullptr && Shape->Node()->X3DName() == ShapeName)
      return Shape;
  return nullptr;
}

template <class T> T *NamedNode(TZelmarScene &Scene, const std::string &Name)
{
  return dynamic_cast<T *>(Scene.RootNode()->FindNodeByName(T::StaticClass(), Name, false));
}

// ---- Setup --------------------------------------------------------------------------------

TEST(ShadowMapSetup, SpotLightGetsMapReceiversAndNearFar)
{
  TTempDir Dir;
  TZelmarScene Scene(nullptr);
  Scene.SetShadowMapsDefaultSize(300);
  const Cardinal Setups = Scene.ShadowMapsSetupCount();
  TLogCapture Log;
  // The load's rebuild runs the setup once.
  LoadScene(Scene, Dir, BoxOnPlane(SpotLight));
  EXPECT_EQ(Scene.ShadowMapsSetupCount(), Setups + 1);
  EXPECT_TRUE(Scene.ShadowMapsUsed());
  EXPECT_EQ(Log.CountLines("is using shadow maps"), 1) << Log.LogText();
  auto *Light = NamedNode<TSpotLightNode>(Scene, "L");
  ASSERT_NE(Light, nullptr);
  TGeneratedShadowMapNode *Map = Light->DefaultShadowMap();
  ASSERT_NE(Map, nullptr);
  EXPECT_EQ(Map->Size(), 300);
  EXPECT_EQ(Map->Update(), upAlways);
  EXPECT_EQ(Map->Light(), Light);
  for (const char *Name : {"Plane", "BoxShape"}) {
    TShape *Shape = ShapeOf(Scene, Name);
    ASSERT_NE(Shape, nullptr) << Name;
    EXPECT_EQ(Shape->ShadowMaps, std::vector<TGeneratedShadowMapNode *>{Map}) << Name;
  }
  // Casters and receivers span y 0 .. 2.5 below the light at y 4: distances 1.5 .. 4, so
  // near 1.5 / 2 and far 4 * 2.
  EXPECT_FLOAT_EQ(Light->ProjectionNear(), 0.75f);
  EXPECT_FLOAT_EQ(Light->ProjectionFar(), 8);
  EXPECT_EQ(Log.CountLines("projectionNear is 0.75"), 1) << Log.LogText();
  bool Used = false;

  // Again: the same node and lists, no repeats; the author's (now non-zero) values stay.
  Light->FdProjectionFar->SetValue(20);
  ProcessShadowMapsReceivers(Scene.RootNode(), Scene.Shapes(), true, 512, Used);
  EXPECT_EQ(Light->DefaultShadowMap(), Map);
  EXPECT_EQ(Map->Size(), 300);
  EXPECT_EQ(ShapeOf(Scene, "Plane")->ShadowMaps.size(), 1u);
  EXPECT_FLOAT_EQ(Light->ProjectionFar(), 20);

  // Disabled: the lists are emptied, nothing is used.
  ProcessShadowMapsReceivers(Scene.RootNode(), Scene.Shapes(), false, 512, Used);
  EXPECT_FALSE(Used);
  EXPECT_TRUE(ShapeOf(Scene, "Plane")->ShadowMaps.empty());
}

TEST(ShadowMapSetup, ExistingMapReceiveShadowsAndNoCasters)
{
  TTempDir Dir;
  TZelmarScene Scene(nullptr);
  // Shadow maps off: the load's rebuild leaves the graph alone, the setup runs below.
  Scene.SetShadowMaps(false);
  // The light casts only on the box (receiveShadows), keeps its own map, and nothing casts.
  LoadScene(Scene, Dir,
            BoxOnPlane("DEF L SpotLight { location 0 4 0 direction 0 -1 0 "
                       "defaultShadowMap DEF M GeneratedShadowMap { size 64 } }\n"
                       "DEF Other PointLight { }",
                       "shadowCaster FALSE receiveShadows [ USE L, USE L ]"));
  // The plane casts too unless told not to: make it not cast.
  TShape *Plane = ShapeOf(Scene, "Plane");
  ASSERT_NE(Plane, nullptr);
  Plane->Node()->Appearance()->FdShadowCaster->SetValue(false);
  auto *Light = NamedNode<TSpotLightNode>(Scene, "L");
  auto *Map = NamedNode<TGeneratedShadowMapNode>(Scene, "M");
  ASSERT_NE(Light, nullptr);
  ASSERT_NE(Map, nullptr);
  TLogCapture Log;
  bool Used = false;
  ProcessShadowMapsReceivers(Scene.RootNode(), Scene.Shapes(), true, 256, Used);
  EXPECT_TRUE(Used);
  EXPECT_EQ(Light->DefaultShadowMap(), Map);
  EXPECT_EQ(Map->Size(), 64);
  EXPECT_EQ(Map->Light(), Light);
  EXPECT_TRUE(Plane->ShadowMaps.empty());
  // Listed once, though named twice.
  EXPECT_EQ(ShapeOf(Scene, "BoxShape")->ShadowMaps, std::vector<TGeneratedShadowMapNode *>{Map});
  EXPECT_FLOAT_EQ(Light->ProjectionNear(), 0.1f);
  EXPECT_FLOAT_EQ(Light->ProjectionFar(), 1);
  EXPECT_EQ(NamedNode<TPointLightNode>(Scene, "Other")->DefaultShadowMap(), nullptr);
}

TEST(ShadowMapSetup, DirectionalRectangleFromCasters)
{
  TTempDir Dir;
  TZelmarScene Scene(nullptr);
  LoadScene(Scene, Dir, BoxOnPlane("DEF L DirectionalLight { direction 0 -1 0 shadows TRUE }"));
  auto *Light = NamedNode<TDirectionalLightNode>(Scene, "L");
  ASSERT_NE(Light, nullptr);
  bool Used = false;
  ProcessShadowMapsReceivers(Scene.RootNode(), Scene.Shapes(), true, 256, Used);
  // Looking down, the casters' box [-3, 3] x [0, 2.5] x [-3, 3]: the corner lowest along the
  // direction A = (-3, 2.5, -3) (the minimum on axes the direction does not move along),
  // the highest B = (3, 0, 3), the location 2 A - B.
  EXPECT_TRUE(TVector3::Equals(Light->ProjectionLocation(), TVector3(-9, 5, -9)))
      << Light->ProjectionLocation().ToString();
  const TVector4 R = Light->ProjectionRectangle();
  EXPECT_FLOAT_EQ(R.Z - R.X, 6);
  EXPECT_FLOAT_EQ(R.W - R.Y, 6);
  EXPECT_FLOAT_EQ(Light->ProjectionNear(), 2.5f * 0.5f);
  EXPECT_FLOAT_EQ(Light->ProjectionFar(), 5 * 2);

  // A rectangle given by the author stays, as does the location.
  TZelmarScene Scene2(nullptr);
  LoadScene(Scene2, Dir,
            BoxOnPlane("DEF L DirectionalLight { direction 0 -1 0 shadows TRUE projectionRectangle -1 -2 3 4 "
                       "projectionLocation 7 8 9 }"));
  ProcessShadowMapsReceivers(Scene2.RootNode(), Scene2.Shapes(), true, 256, Used);
  auto *Light2 = NamedNode<TDirectionalLightNode>(Scene2, "L");
  EXPECT_TRUE(TVector4::PerfectlyEquals(Light2->ProjectionRectangle(), TVector4(-1, -2, 3, 4)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Light2->ProjectionLocation(), TVector3(7, 8, 9)));
}

TEST(ShadowMapSetup, TextureSizeClampedToLimit)
{
  struct TCase {
    const char *Name;
    Integer Limit, Size, Expected;
    bool Warns;
  };
  const TCase Cases[] = {
      {"default size", 4096, 128, 128, false},
      {"at the limit", 4096, 4096, 4096, false},
      {"above the limit", 4096, 4097, 4096, true},
      {"far above a low limit", 512, 100000, 512, true},
      {"zero", 4096, 0, 1, false},
  };
  const TZelmarLimits Saved = Limits();
  for (const TCase &C : Cases) {
    Limits().ShadowMapMaxSize = C.Limit;
    TGeneratedShadowMapNode *Map = TGeneratedShadowMapNode::Create();
    Map->FdSize->SetValue(C.Size);
    TLogCapture Log;
    EXPECT_EQ(ShadowMapTextureSize(*Map), C.Expected) << C.Name;
    EXPECT_EQ(Log.CountWarnings("Shadow map size " + std::to_string(C.Size)), C.Warns ? 1 : 0)
        << C.Name << ": " << Log.WarningText();
    Map->FreeIfUnused();
  }
  Limits() = Saved;
}

// ---- Rendering ----------------------------------------------------------------------------

/* Where world point P shows in a picture of W x H (X from the left, Y from the top). */
void Project(const TRenderCamera &Camera, const TVector3 &P, Integer &X, Integer &Y, Integer W = Width,
             Integer H = Height)
{
  const TVector4 Clip = Camera.ProjectionMatrix * (Camera.Matrix * TVector4(P.X, P.Y, P.Z, 1));
  const Single NX = Clip.X / Clip.W, NY = Clip.Y / Clip.W;
  X = Integer((NX + 1) / 2 * Single(W));
  Y = H - 1 - Integer((NY + 1) / 2 * Single(H));
}

struct TProbe {
  const char *Name;
  TVector3 Point;
  bool InShadow;
};

// The spot light at (0, LightY, 0) above the box throws, from the box's top edges, a
// square shadow of half-size BoxHalf * LightY / (LightY - BoxTop) around the origin.
constexpr Single LightY = 4, BoxTop = 2.5f, BoxBottom = 0.5f, BoxHalf = 0.5f;
constexpr Single SpotShadowHalf = BoxHalf * LightY / (LightY - BoxTop);
constexpr Single SpotBetween = (BoxHalf + SpotShadowHalf) / 2;
// The directional light along (1, -2, 0) moves a point at height h by h / 2 along +X: the
// shadow spans X from -BoxHalf + BoxBottom / 2 to BoxHalf + BoxTop / 2, Z within the box.
constexpr Single DirShadowRight = BoxHalf + BoxTop / 2;

struct TRenderCase {
  const char *Name;
  const char *Light;
  std::vector<TProbe> Probes;
};

const TRenderCase RenderCases[] = {
    {"shadow_map_spot",
     SpotLight,
     {
         {"right of the box", {SpotBetween, 0, 0}, true},
         {"left of the box", {-SpotBetween, 0, 0}, true},
         {"in front of the box", {0, 0, SpotBetween}, true},
         {"front right corner", {SpotBetween, 0, SpotBetween}, true},
         {"right, past the outline", {SpotShadowHalf + 0.6f, 0, 0}, false},
         {"front, past the outline", {0, 0, SpotShadowHalf + 0.6f}, false},
         {"front left", {-2, 0, 2}, false},
     }},
    {"shadow_map_directional",
     DirectionalLight,
     {
         {"right of the box", {(BoxHalf + DirShadowRight) / 2, 0, 0}, true},
         {"right of the box, front edge", {(BoxHalf + DirShadowRight) / 2, 0, BoxHalf - 0.15f}, true},
         {"right, past the outline", {DirShadowRight + 0.5f, 0, 0}, false},
         {"in front of the shadow", {(BoxHalf + DirShadowRight) / 2, 0, BoxHalf + 0.5f}, false},
         {"left of the box", {-1.5f, 0, 0}, false},
     }},
};

class ShadowMapsGL : public ::testing::TestWithParam<TRenderCase> {};

TEST_P(ShadowMapsGL, BoxCastsShadowOnPlane)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TRenderCase &Case = GetParam();
  TTempDir Dir;
  std::unique_ptr<TRGBImage> Image;
  TRenderCamera Camera;
  Integer MapsRendered = 0;
  TLogCapture Log;
  {
    TGLContextRequirements Requirements(nullptr);
    THiddenGLWindow Window(Requirements, Width, Height);
    TRendererCache Cache;
    {
      TZelmarScene Scene(nullptr);
      LoadScene(Scene, Dir, BoxOnPlane(Case.Light));
      Camera = SceneCamera(Scene, Single(Width) / Single(Height));
      Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0.1f, 0.1f, 0.1f));
      // The same update on its own: one map, its depth texture made through the cache.
      TRenderer Renderer(Cache);
      TShadowMapRenderer ShadowMaps(Cache);
      ShadowMaps.Update(Scene, Renderer, TMatrix4::Identity());
      MapsRendered = ShadowMaps.MapsRendered();
      EXPECT_NE(ShadowMaps.Texture(NamedNode<TAbstractPunctualLightNode>(Scene, "L")->DefaultShadowMap()),
                0u);
      Scene.GLContextClose();
    }
    EXPECT_TRUE(Cache.Empty());
  }
  EXPECT_EQ(MapsRendered, 1);
  EXPECT_EQ(Log.CountWarnings(""), 0) << Log.WarningText();
  for (const TProbe &P : Case.Probes) {
    Integer X, Y;
    Project(Camera, P.Point, X, Y);
    ASSERT_TRUE(X >= 0 && X < Width && Y >= 0 && Y < Height) << P.Name;
    const TVector3Byte C = Image->Pixels()[std::size_t(Height - 1 - Y) * std::size_t(Width) + std::size_t(X)];
    if (P.InShadow)
      EXPECT_LE(C.X + C.Y + C.Z, 3 * 20) << Case.Name << ": " << P.Name << " at " << X << "," << Y;
    else
      EXPECT_GE(std::min({C.X, C.Y, C.Z}), 150) << Case.Name << ": " << P.Name << " at " << X << "," << Y;
  }

  ExpectGolden(*Image, Case.Name);
}

INSTANTIATE_TEST_SUITE_P(Lights, ShadowMapsGL, ::testing::ValuesIn(RenderCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// ---- The scene's rebuild and the lookups --------------------------------------------------

/* The darkest channel sum of the pixel where world point P shows. */
Integer SumAt(const TRGBImage &Image, const TRenderCamera &Camera, const TVector3 &P)
{
  Integer X, Y;
  Project(Camera, P, X, Y, Integer(Image.Width()), Integer(Image.Height()));
  const TVector3Byte C = At(Image, X, Y);
  return C.X + C.Y + C.Z;
}

TEST(SceneShadowMapsGL, SetupRunsOncePerRebuildAndFollowsChanges)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  {
    TZelmarScene Scene(nullptr);
    LoadScene(Scene, Dir, BoxOnPlane(SpotLight));
    auto *Light = NamedNode<TSpotLightNode>(Scene, "L");
    ASSERT_NE(Light, nullptr);
    const TRenderCamera Camera = SceneCamera(Scene, Single(Width) / Single(Height));
    // Beside the box, in its shadow while the light casts one.
    const TVector3 Probe(SpotBetween, 0, 0);
    const auto Shadowed = [&] {
      const auto Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0.1f, 0.1f, 0.1f));
      const Integer Sum = SumAt(*Image, Camera, Probe);
      EXPECT_TRUE(Sum <= 3 * 20 || Sum >= 3 * 150) << "neither shadowed nor lit: " << Sum;
      return Sum <= 3 * 20;
    };
    struct TStep {
      const char *Name;
      std::function<void()> Change;
      bool Rebuilds, SetsUp, InShadow;
    };
    const TStep Steps[] = {
        {"after the load", [] {}, false, false, true},
        {"drawn again", [] {}, false, false, true},
        {"ShadowMaps off", [&] { Scene.SetShadowMaps(false); }, true, true, false},
        {"default size changed while off", [&] { Scene.SetShadowMapsDefaultSize(128); }, false, false, false},
        {"ShadowMaps on", [&] { Scene.SetShadowMaps(true); }, true, true, true},
        {"ShadowMaps on again", [&] { Scene.SetShadowMaps(true); }, false, false, true},
        {"light's shadows FALSE", [&] { Light->FdShadows->Send(false); }, true, true, false},
        {"light's shadows TRUE", [&] { Light->FdShadows->Send(true); }, true, true, true},
        {"default size changed while on", [&] { Scene.SetShadowMapsDefaultSize(512); }, true, true, true},
    };
    EXPECT_EQ(Scene.ShadowMapsSetupCount(), 1u);
    for (const TStep &Step : Steps) {
      const Cardinal Rebuilds = Scene.ChangedAllCount(), Setups = Scene.ShadowMapsSetupCount();
      Step.Change();
      EXPECT_EQ(Scene.ChangedAllCount(), Rebuilds + (Step.Rebuilds ? 1 : 0)) << Step.Name;
      EXPECT_EQ(Scene.ShadowMapsSetupCount(), Setups + (Step.SetsUp ? 1 : 0)) << Step.Name;
      EXPECT_EQ(Shadowed(), Step.InShadow) << Step.Name;
      // Drawing never sets up again.
      EXPECT_EQ(Scene.ShadowMapsSetupCount(), Setups + (Step.SetsUp ? 1 : 0)) << Step.Name;
      EXPECT_EQ(Scene.ShadowMapsUsed(), Step.InShadow) << Step.Name;
    }
    Scene.GLContextClose();
  }
  EXPECT_TRUE(Cache.Empty());
}

// The lookups, seen along the row through the box's middle from its right side outwards:
// the spot light's shadow ends at SpotShadowHalf. With a coarse map a texel spans a few
// pixels. The GL filters the depth comparisons linearly, so one lookup already blends
// neighbouring texels (a short ramp of about one texel), and so do four weighted by the
// position within the texel; 4 and 16 lookups around the point widen the ramp to about two
// and three texels. Variance maps give the same ramp as one lookup at the edge of a single
// caster: the moments are blended linearly, and the bound they give is that blend.
constexpr Integer EdgeWidth = 160, EdgeHeight = 120;

struct TSamplingCase {
  const char *Name;
  TShadowSampling Sampling;
  /* Pixels between dark and lit along the row. */
  Integer MinRamp, MaxRamp;
  const char *Golden;
};

const TSamplingCase SamplingCases[] = {
    {"simple", ssSimple, 1, 4, "shadow_map_edge_simple"}, {"pcf4", ssPCF4, 8, 16, nullptr},
    {"pcf4_bilinear", ssPCF4Bilinear, 1, 4, nullptr},     {"pcf16", ssPCF16, 10, 20, "shadow_map_edge_pcf16"},
    {"variance", ssVarianceShadowMaps, 1, 4, nullptr},
};

class ShadowMapSamplingGL : public ::testing::TestWithParam<TSamplingCase> {};

TEST_P(ShadowMapSamplingGL, EdgeHardOrSoft)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TSamplingCase &Case = GetParam();
  TTempDir Dir;
  TLogCapture Log;
  std::unique_ptr<TRGBImage> Image;
  TRenderCamera Camera;
  {
    TGLContextRequirements Requirements(nullptr);
    THiddenGLWindow Window(Requirements, EdgeWidth, EdgeHeight);
    TRendererCache Cache;
    {
      TZelmarScene Scene(nullptr);
      // A coarse map, so that a texel spans a few pixels of the picture.
      Scene.SetShadowMapsDefaultSize(64);
      LoadScene(Scene, Dir, BoxOnPlane(SpotLight));
      Camera = SceneCamera(Scene, Single(EdgeWidth) / Single(EdgeHeight));
      TZelmarRenderOptions Options(nullptr);
      Options.SetShadowSampling(Case.Sampling);
      Image = RenderSceneToImage(Scene, Cache, EdgeWidth, EdgeHeight, TVector3(0.1f, 0.1f, 0.1f), -1, nullptr,
                                 &Options);
      Scene.GLContextClose();
    }
    EXPECT_TRUE(Cache.Empty());
  }
  EXPECT_EQ(Log.CountWarnings(""), 0) << Log.WarningText();
  // Core of the shadow and well outside it.
  EXPECT_LE(SumAt(*Image, Camera, TVector3(BoxHalf + 0.15f, 0, 0)), 3 * 20) << Case.Name;
  EXPECT_GE(SumAt(*Image, Camera, TVector3(SpotShadowHalf + 1, 0, 0)), 3 * 150) << Case.Name;
  Integer X0, X1, Y;
  Project(Camera, TVector3(BoxHalf + 0.15f, 0, 0), X0, Y, EdgeWidth, EdgeHeight);
  Project(Camera, TVector3(SpotShadowHalf + 1, 0, 0), X1, Y, EdgeWidth, EdgeHeight);
  Integer Ramp = 0;
  std::string Row;
  for (Integer X = X0; X <= X1; ++X) {
    const TVector3Byte C = At(*Image, X, Y);
    const Integer Sum = C.X + C.Y + C.Z;
    Row += std::to_string(Sum) + " ";
    if (Sum > 3 * 5 && Sum < 3 * 200)
      ++Ramp;
  }
  EXPECT_GE(Ramp, Case.MinRamp) << Case.Name << ": " << Row;
  EXPECT_LE(Ramp, Case.MaxRamp) << Case.Name << ": " << Row;
  // Variance maps are made when asked for (Mesa has linear float textures).
  EXPECT_EQ(Log.CountLines("Variance Shadow Maps used: True"), Case.Sampling == ssVarianceShadowMaps ? 1 : 0)
      << Log.LogText();
  if (Case.Golden != nullptr)
    ExpectGolden(*Image, Case.Golden);
}

INSTANTIATE_TEST_SUITE_P(Lookups, ShadowMapSamplingGL, ::testing::ValuesIn(SamplingCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(ShadowMapsAlphaGL, AlphaTestedTexelsCastNoShadow)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  // A quad at height 2 over the plane, its texture transparent on the left half (x < 0),
  // opaque on the right; the spot light at height 4 doubles its shadow: x in 0 .. 2 and z
  // in -2 .. 2 for the right half, nothing for the left one.
  const std::string Quad =
      "Shape {\n"
      "  appearance Appearance { material Material { } alphaMode \"MASK\"\n"
      "    texture PixelTexture { image 2 1 4 0xFFFFFF00 0xFFFFFFFF repeatS FALSE repeatT FALSE } }\n"
      "  geometry IndexedFaceSet { solid FALSE\n"
      "    coord Coordinate { point [ -1 2 1, 1 2 1, 1 2 -1, -1 2 -1 ] }\n"
      "    texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] }\n"
      "    coordIndex [ 0 1 2 3 -1 ] }\n"
      "}\n";
  TTempDir Dir;
  TLogCapture Log;
  std::unique_ptr<TRGBImage> Image;
  TRenderCamera Camera;
  {
    TGLContextRequirements Requirements(nullptr);
    THiddenGLWindow Window(Requirements, Width, Height);
    TRendererCache Cache;
    {
      TZelmarScene Scene(nullptr);
      const std::string Text = BoxOnPlane(SpotLight);
      // The quad instead of the box.
      LoadScene(Scene, Dir, Text.substr(0, Text.find("Transform {")) + Quad);
      Camera = SceneCamera(Scene, Single(Width) / Single(Height));
      Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0.1f, 0.1f, 0.1f));
      Scene.GLContextClose();
    }
    EXPECT_TRUE(Cache.Empty());
  }
  EXPECT_EQ(Log.CountWarnings(""), 0) << Log.WarningText();
  EXPECT_LE(SumAt(*Image, Camera, TVector3(1.6f, 0, 1.6f)), 3 * 20) << "under the opaque half";
  EXPECT_GE(SumAt(*Image, Camera, TVector3(-1.6f, 0, 1.6f)), 3 * 150) << "under the transparent half";
}

} // namespace shadow_maps_gl_test
