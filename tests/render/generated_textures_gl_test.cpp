// Textures rendered from the scene, on Mesa: a sphere with a GeneratedCubeMapTexture
// reflects the red box beside it on the side that faces the box; a quad with a
// RenderedTexture shows what a second viewpoint sees (the right way up); update "NONE"
// never renders (the texture stays magenta), "NEXT_FRAME_ONLY" renders once and then
// reads "NONE", "ALWAYS" renders again only after the world changed. Sizes from the
// file are clamped. A GeneratedShadowMap shows, as a texture, the depth seen from its
// light. A mirror shows the box in front of it, reflected. ZELMAR_GENTEX_PICTURES=<dir>
// saves the pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/render_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/generated_textures.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_generated_textures.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"
#include "render_test_pictures.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace generated_textures_gl_test {

constexpr Integer Size = 128;

struct TProbe {
  Integer X, Y; // Y from the top
  TVector3Byte Color;
  bool Equal; // false: the pixel must differ from Color by more than the tolerance
};

struct TSceneCase {
  const char *Name;
  const char *Scene;
  std::vector<TProbe> Probes;
};

// The quad of the rendered texture: 2 x 2 at the origin, texture coordinates over it.
#define QUAD                                                                                                 \
  "geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } "                 \
  "texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] } coordIndex [ 0 1 2 3 -1 ] }"

// A second view at x = 20: green above its horizon, nothing (the clear colour) below.
#define SECOND_VIEW                                                                                          \
  "DEF Second Viewpoint { position 20 0 5 }\n"                                                               \
  "Transform { translation 20 2.5 0 children Shape { appearance Appearance { material Material { "           \
  "diffuseColor 0 0 0 emissiveColor 0 1 0 } } geometry Box { size 20 5 1 } } }\n"

const TVector3Byte Red{255, 0, 0}, Green{0, 255, 0}, Magenta{255, 0, 255}, White{255, 255, 255},
    Black{0, 0, 0};

const TSceneCase Cases[] = {
    // The sphere (radius 1, seen from z = 4) reflects, on its right side, the red box at
    // x = 3 (outside the view itself); its left side reflects only the background.
    {"cube_map_reflects_box",
     "#X3D V3.2 utf8\nPROFILE Interchange\n"
     "Viewpoint { position 0 0 4 }\n"
     "Shape { appearance Appearance { texture GeneratedCubeMapTexture { update \"ALWAYS\" size 64 } } "
     "geometry Sphere { } }\n"
     "Transform { translation 3 0 0 children Shape { appearance Appearance { material Material { "
     "diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { size 1 4 4 } } }\n",
     {{97, 64, Red, true}, {31, 64, Red, false}}},
    // The quad in the main view shows the second viewpoint's picture: green on top.
    {"rendered_texture_second_viewpoint",
     "#X3D V3.2 utf8\nPROFILE Interchange\n"
     "Viewpoint { position 0 0 5 }\n" SECOND_VIEW
     "Shape { appearance Appearance { texture RenderedTexture { viewpoint USE Second "
     "update \"NEXT_FRAME_ONLY\" dimensions [ 64 64 ] } } " QUAD " }\n",
     {{64, 50, Green, true}, {64, 80, Green, false}, {64, 80, Magenta, false}}},
    // update NONE: never rendered, the texture keeps its first (magenta) contents.
    {"rendered_texture_update_none",
     "#X3D V3.2 utf8\nPROFILE Interchange\n"
     "Viewpoint { position 0 0 5 }\n" SECOND_VIEW
     "Shape { appearance Appearance { texture RenderedTexture { viewpoint USE Second "
     "update \"NONE\" dimensions [ 64 64 ] } } " QUAD " }\n",
     {{64, 50, Magenta, true}, {64, 80, Magenta, true}}},
    // A mirror 3 x 3 at z = -1 (its texture coordinates from the mirror plane) in the
    // sky: the red box in front of it is seen at the right and, smaller, reflected
    // nearer the middle; the yellow ball low at the left, and its reflection.
    {"mirror_reflects_box",
     "#X3D V3.2 utf8\nPROFILE Interchange\n"
     "Background { skyColor 0.2 0.3 0.6 }\n"
     "Viewpoint { position 0 0 6 }\n"
     "Transform { translation 1.2 0 1 children Shape { appearance Appearance { material Material { "
     "diffuseColor 1 0 0 } } geometry Box { size 0.5 0.5 0.5 } } }\n"
     "Transform { translation -0.8 -0.6 2 children Shape { appearance Appearance { material Material { "
     "diffuseColor 1 1 0 } } geometry Sphere { radius 0.3 } } }\n"
     "Shape { appearance Appearance { texture RenderedTexture { update \"ALWAYS\" dimensions [ 128 128 ] "
     "viewpoint ViewpointMirror { } } } geometry IndexedFaceSet { "
     "coord Coordinate { point [ -1.5 -1.5 -1, 1.5 -1.5 -1, 1.5 1.5 -1, -1.5 1.5 -1 ] } "
     "texCoord TextureCoordinateGenerator { mode \"MIRROR-PLANE\" } coordIndex [ 0 1 2 3 -1 ] } }\n",
     {{101, 64, Red, true}, {85, 64, Red, true}, {60, 64, Magenta, false}}},
    // The depth seen from a spot light: the box in the middle is nearer than the far
    // plane (grey), around it the cleared depth (white). The quad showing it stands
    // away from the light and casts no shadow.
    {"shadow_map_depth_from_light",
     "#X3D V3.2 utf8\nPROFILE Interchange\n"
     "Viewpoint { position 50 0 3 }\n"
     "DEF Light SpotLight { location 0 0 10 direction 0 0 -1 cutOffAngle 0.5 beamWidth 0.5 "
     "projectionNear 5 projectionFar 15 }\n"
     "Shape { geometry Box { size 2 2 2 } }\n"
     "Transform { translation 50 0 0 children Shape { appearance Appearance { shadowCaster FALSE "
     "texture GeneratedShadowMap { light USE Light update \"NEXT_FRAME_ONLY\" size 128 } } " QUAD " } }\n",
     {{64, 64, White, false}, {64, 64, Black, false}, {99, 64, White, true}, {64, 30, White, true}}},
};

class GeneratedTexturesPicture : public ::testing::TestWithParam<TSceneCase> {};

TEST_P(GeneratedTexturesPicture, Probes)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TSceneCase &Case = GetParam();
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"), Case.Scene);
  const std::unique_ptr<TRGBImage> Image = RenderFileOffscreen(Dir.File("scene.x3dv"), Size, Size);
  if (const char *Out = std::getenv("ZELMAR_GENTEX_PICTURES"))
    SaveImage(*Image, std::string(Out) + "/" + Case.Name + ".png");
  ExpectGolden(*Image, std::string("generated_") + Case.Name);
  for (const TProbe &P : Case.Probes)
    EXPECT_EQ(Near(At(*Image, P.X, P.Y), P.Color, 40), P.Equal)
        << Case.Name << " at " << P.X << "," << P.Y << ": " << Show(At(*Image, P.X, P.Y))
        << (P.Equal ? ", expected " : ", expected other than ") << Show(P.Color);
}

INSTANTIATE_TEST_SUITE_P(Scenes, GeneratedTexturesPicture, ::testing::ValuesIn(Cases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// How often each update mode renders over four frames (the world changes before the
// third, the camera moves before the fourth): the render function is called once per
// rendering of a RenderedTexture.
struct TModeCase {
  const char *Name;
  const char *Update;
  Integer Renders[4];
  const char *ModeAfter;
};

const TModeCase ModeCases[] = {
    {"None", "NONE", {0, 0, 0, 0}, "NONE"},
    {"NextFrameOnly", "NEXT_FRAME_ONLY", {1, 0, 0, 0}, "NONE"},
    {"Always", "ALWAYS", {1, 0, 1, 1}, "ALWAYS"},
};

class GeneratedTexturesModes : public ::testing::TestWithParam<TModeCase> {};

/* A scene of one quad with a 16 x 16 RenderedTexture DEF Tex of the given update mode. */
std::string RenderedTextureScene(const std::string &Update)
{
  return "#X3D V3.2 utf8\nPROFILE Interchange\n"
         "Shape { appearance Appearance { texture DEF Tex RenderedTexture { update \"" +
         Update + "\" dimensions [ 16 16 ] } } " QUAD " }\n";
}

TEST_P(GeneratedTexturesModes, RenderWhenAsked)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TModeCase &Case = GetParam();
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"), RenderedTextureScene(Case.Update));
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("scene.x3dv"));
  auto *Texture = dynamic_cast<TRenderedTextureNode *>(
      Scene.RootNode()->FindNode(TRenderedTextureNode::StaticClass(), "Tex"));
  ASSERT_NE(Texture, nullptr);
  ASSERT_EQ(Scene.GeneratedTextures().size(), 1u);
  Integer Calls = 0;
  TRenderTarget Target = rtScreen;
  const TRenderFromViewFunction Count = [&](const TRenderCamera &, TRenderTarget T,
                                            const TGeneratedViewSettings &) {
    ++Calls;
    Target = T;
  };
  TGeneratedTexturesView View;
  for (Integer Frame = 0; Frame < 4; ++Frame) {
    if (Frame == 2)
      View.VisibleChangeCounter = 1;
    if (Frame == 3)
      Scene.CameraChanged();
    Calls = 0;
    EXPECT_EQ(UpdateGeneratedTextures(Scene, Count, View), Case.Renders[Frame]) << "frame " << Frame;
    EXPECT_EQ(Calls, Case.Renders[Frame]) << "frame " << Frame;
  }
  if (Case.Renders[0] > 0) {
    EXPECT_EQ(Target, rfRenderedTexture);
  }
  EXPECT_EQ(Texture->FdUpdate->Value(), Case.ModeAfter);
}

// Asked twice in one update frame, a scene renders its textures once.
TEST(GeneratedTexturesFrames, OncePerUpdateFrame)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"), RenderedTextureScene("ALWAYS"));
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("scene.x3dv"));
  const TRenderFromViewFunction Nothing = [](const TRenderCamera &, TRenderTarget,
                                             const TGeneratedViewSettings &) {};
  TGeneratedTexturesView View;
  View.FrameNumber = 7;
  EXPECT_EQ(UpdateGeneratedTextures(Scene, Nothing, View), 1);
  View.VisibleChangeCounter = 1;
  EXPECT_EQ(UpdateGeneratedTextures(Scene, Nothing, View), 0) << "same frame";
  View.FrameNumber = 8;
  EXPECT_EQ(UpdateGeneratedTextures(Scene, Nothing, View), 1) << "next frame, the world changed";
}

// A texture's output event that rebuilds the scene while the textures render (its
// rendering event loads an Inline): the textures after it wait for the next update
// (their shapes are gone), none is rendered from a freed shape.
TEST(GeneratedTexturesFrames, RebuildWhileRenderingStopsTheRest)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteText(Dir.File("inner.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry Box { } }\n");
  WriteText(Dir.File("scene.x3dv"),
            "#X3D V3.2 utf8\nPROFILE Interchange\n"
            "Shape { appearance Appearance { texture DEF Tex RenderedTexture { update \"NEXT_FRAME_ONLY\" "
            "dimensions [ 16 16 ] } } " QUAD " }\n"
            "Shape { appearance Appearance { texture GeneratedCubeMapTexture { update \"NEXT_FRAME_ONLY\" "
            "size 4 } } geometry Sphere { } }\n"
            "DEF Inl Inline { load FALSE url \"inner.x3dv\" }\n"
            "ROUTE Tex.rendering TO Inl.set_load\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("scene.x3dv"));
  Scene.SetProcessEvents(true);
  const Cardinal Rebuilds = Scene.ChangedAllCount();
  std::vector<TRenderTarget> Targets;
  const TRenderFromViewFunction Record = [&](const TRenderCamera &, TRenderTarget Target,
                                             const TGeneratedViewSettings &) { Targets.push_back(Target); };
  EXPECT_EQ(UpdateGeneratedTextures(Scene, Record, TGeneratedTexturesView()), 1);
  EXPECT_GT(Scene.ChangedAllCount(), Rebuilds) << "the Inline loaded";
  EXPECT_EQ(Targets, std::vector<TRenderTarget>{rfRenderedTexture});
  Targets.clear();
  EXPECT_EQ(UpdateGeneratedTextures(Scene, Record, TGeneratedTexturesView()), 1);
  EXPECT_EQ(Targets, std::vector<TRenderTarget>(6, rtCubeMapEnvironment));
}

// A scene placed in the world: the cube map's views start at the shape's centre in world
// space.
TEST(GeneratedTexturesFrames, CameraInWorldSpace)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\n"
                                    "Shape { appearance Appearance { texture GeneratedCubeMapTexture { "
                                    "update \"NEXT_FRAME_ONLY\" size 4 } } geometry Sphere { } }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("scene.x3dv"));
  std::vector<TVector3> Positions;
  TGeneratedTexturesView View;
  View.SceneTransform = TranslationMatrix(TVector3(0, 0, -10));
  UpdateGeneratedTextures(
      Scene,
      [&](const TRenderCamera &Camera, TRenderTarget, const TGeneratedViewSettings &) {
        Positions.push_back(Camera.Position);
      },
      View);
  ASSERT_EQ(Positions.size(), 6u);
  EXPECT_TRUE(TVector3::Equals(Positions[0], TVector3(0, 0, -10), 1e-4f)) << Positions[0].ToString();
}

INSTANTIATE_TEST_SUITE_P(Modes, GeneratedTexturesModes, ::testing::ValuesIn(ModeCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// A cube map renders its six faces from the shape's centre (plus bias), leaving its own
// shape out; a shape without a box (nothing to centre on) is not rendered and keeps
// asking.
TEST(GeneratedTexturesCubeMap, SixFacesAroundTheShape)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"),
            "#X3D V3.2 utf8\nPROFILE Interchange\n"
            "Transform { translation 5 0 0 children Shape { appearance Appearance { "
            "texture DEF Cube GeneratedCubeMapTexture { update \"NEXT_FRAME_ONLY\" "
            "size 8 bias 0 1 0 } } geometry Sphere { } } }\n"
            "Shape { appearance Appearance { texture DEF Empty GeneratedCubeMapTexture { "
            "update \"NEXT_FRAME_ONLY\" } } geometry IndexedFaceSet { } }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("scene.x3dv"));
  std::vector<TVector3> Positions, Directions;
  std::vector<const TShape *> Avoided;
  const TRenderFromViewFunction Record = [&](const TRenderCamera &Camera, TRenderTarget Target,
                                             const TGeneratedViewSettings &) {
    EXPECT_EQ(Target, rtCubeMapEnvironment);
    Positions.push_back(Camera.Position);
    Directions.push_back(Camera.Direction);
    Avoided.push_back(Scene.AvoidShapeForCubeMap);
  };
  EXPECT_EQ(UpdateGeneratedTextures(Scene, Record, TGeneratedTexturesView()), 1);
  ASSERT_EQ(Positions.size(), 6u);
  const std::vector<TVector3> Expected{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (std::size_t I = 0; I < 6; ++I) {
    EXPECT_TRUE(TVector3::Equals(Positions[I], TVector3(5, 1, 0), 1e-4f)) << Positions[I].ToString();
    EXPECT_TRUE(TVector3::Equals(Directions[I], Expected[I], 1e-4f)) << I;
    ASSERT_NE(Avoided[I], nullptr);
  }
  EXPECT_EQ(Scene.AvoidShapeForCubeMap, nullptr);
  auto *Empty = Scene.RootNode()->FindNode(TGeneratedCubeMapTextureNode::StaticClass(), "Empty");
  ASSERT_NE(GeneratedTextureUpdate(Empty), nullptr);
  EXPECT_TRUE(GeneratedTextureUpdate(Empty)->NeedsUpdate());
  EXPECT_EQ(UpdateGeneratedTextures(Scene, Record, TGeneratedTexturesView()), 0);
}

// Nodes that cannot be rendered: no texture (or no rendering), one warning per node (not
// per frame), nothing drawn.
struct TRefusedCase {
  const char *Name;
  const char *Texture;
  const char *Warning;
  bool HasTexture;
};

const TRefusedCase RefusedCases[] = {
    {"DepthMapRenderedTexture", "RenderedTexture { update \"ALWAYS\" depthMap [ TRUE ] }",
     "depthMap = TRUE is no longer supported", false},
    {"ShadowMapWithoutLight", "GeneratedShadowMap { update \"ALWAYS\" }", "needs updating, but light = NULL",
     true},
    {"ShadowMapOfPointLight", "GeneratedShadowMap { update \"ALWAYS\" light USE Point }", "is a point light",
     true},
    {"CubeMapOnShapeWithoutBox", "GeneratedCubeMapTexture { update \"ALWAYS\" }", nullptr, true},
};

class GeneratedTexturesRefused : public ::testing::TestWithParam<TRefusedCase> {};

TEST_P(GeneratedTexturesRefused, NothingRendered)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TRefusedCase &Case = GetParam();
  TTempDir Dir;
  // An empty IndexedFaceSet: a shape without a box.
  WriteText(Dir.File("scene.x3dv"), std::string("#X3D V3.2 utf8\nPROFILE Interchange\n"
                                                "DEF Point PointLight { }\n"
                                                "Shape { appearance Appearance { texture DEF Tex ") +
                                        Case.Texture + " } geometry IndexedFaceSet { } }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TLogCapture Log;
  TRendererCache Cache;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(Dir.File("scene.x3dv"));
    const TGeneratedTextureList List = Scene.GeneratedTextures();
    ASSERT_EQ(List.size(), 1u);
    TTextureType Type = tt3D;
    EXPECT_EQ(PrepareGeneratedTexture(*List[0].Node, Type) != 0, Case.HasTexture);
    Integer Calls = 0;
    const TRenderFromViewFunction Count = [&](const TRenderCamera &, TRenderTarget,
                                              const TGeneratedViewSettings &) { ++Calls; };
    for (Integer Frame = 0; Frame < 2; ++Frame) {
      TGeneratedTexturesView View;
      View.VisibleChangeCounter = View.GeometryChangeCounter = Frame + 1;
      EXPECT_EQ(UpdateGeneratedTextures(Scene, Count, View), 0);
    }
    EXPECT_EQ(Calls, 0);
    // Still asking: a later change (a light, a box) lets it render.
    EXPECT_TRUE(List[0].Functionality->NeedsUpdate());
    // The whole scene still draws.
    RenderSceneToImage(Scene, Cache, 16, 16, TVector3(0, 0, 0));
  }
  if (Case.Warning != nullptr)
    EXPECT_EQ(Log.CountWarnings(Case.Warning), 1) << "once per node: " << Log.WarningText();
  else
    EXPECT_EQ(Log.WarningText(), "");
  EXPECT_TRUE(Cache.Empty());
}

INSTANTIATE_TEST_SUITE_P(Nodes, GeneratedTexturesRefused, ::testing::ValuesIn(RefusedCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// A world of two scenes: the sphere's cube map in one scene reflects the red box of the
// other.
TEST(GeneratedTexturesFrames, CubeMapSeesOtherScenes)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteText(Dir.File("ball.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\n"
                                   "Viewpoint { position 0 0 4 }\n"
                                   "Shape { appearance Appearance { texture GeneratedCubeMapTexture { "
                                   "update \"ALWAYS\" size 64 } } geometry Sphere { } }\n");
  WriteText(Dir.File("box.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\n"
                                  "Transform { translation 3 0 0 children Shape { appearance Appearance { "
                                  "material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } "
                                  "geometry Box { size 1 4 4 } } }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  TRendererCache Cache;
  {
    TZelmarScene Ball(nullptr), Box(nullptr);
    Ball.LoadUrl(Dir.File("ball.x3dv"));
    Box.LoadUrl(Dir.File("box.x3dv"));
    const TRenderCamera Camera = SceneCamera(Ball, 1);
    TRenderer Renderer(Cache);
    TGeneratedTexturesView View;
    View.ProjectionNear = Camera.ZNear;
    View.ProjectionFar = 100;
    EXPECT_EQ(UpdateGeneratedTexturesOfScenes({&Ball, &Box}, Renderer, Cache, View), 1);
    RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
    RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 1));
    Ball.Render(Renderer, Camera, TMatrix4::Identity());
    Box.Render(Renderer, Camera, TMatrix4::Identity());
    TRGBImage Image(Size, Size);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Size, Size, GL_RGB, GL_UNSIGNED_BYTE, Image.RawPixels());
    EXPECT_TRUE(Near(At(Image, 97, 64), Red, 40)) << Show(At(Image, 97, 64));
    EXPECT_FALSE(Near(At(Image, 31, 64), Red, 40)) << Show(At(Image, 31, 64));
  }
  EXPECT_TRUE(Cache.Empty());
}

// Sizes from the model: corrected to a power of two within the budget and the GL's
// maximum, with one warning naming the asked and the new size.
struct TSizeCase {
  const char *Name;
  Integer Width, Height;
  bool AnySize;
  Integer MaxGL;
  Integer NewWidth, NewHeight;
};

const TSizeCase SizeCases[] = {
    {"PowerOfTwoKept", 64, 32, false, 0, 64, 32},
    {"RoundedUp", 100, 50, false, 0, 128, 64},
    {"ZeroBecomesOne", 0, 0, false, 0, 1, 1},
    {"HugeClampedToBudget", 16384, 100000, false, 0, 4096, 4096},
    {"ClampedToGL", 4096, 4096, false, 1024, 1024, 1024},
    {"AnySizeKept", 100, 50, true, 0, 100, 50},
    {"AnySizeClamped", 9000, 0, true, 0, 4096, 1},
};

class GeneratedTexturesSizes : public ::testing::TestWithParam<TSizeCase> {};

TEST_P(GeneratedTexturesSizes, Corrected)
{
  const TSizeCase &C = GetParam();
  TLogCapture Log;
  Integer W = C.Width, H = C.Height;
  GeneratedTexture2DSize(W, H, C.AnySize, C.MaxGL, "RenderedTexture");
  EXPECT_EQ(W, C.NewWidth);
  EXPECT_EQ(H, C.NewHeight);
  const bool Changed = C.Width != C.NewWidth || C.Height != C.NewHeight;
  EXPECT_EQ(Log.CountWarnings(std::to_string(C.Width) + " x " + std::to_string(C.Height)), Changed ? 1 : 0);
  if (C.Width == C.Height && !C.AnySize) {
    Log.Clear();
    EXPECT_EQ(GeneratedCubeMapSize(C.Width, C.MaxGL, "Cube"), C.NewWidth);
    EXPECT_EQ(Log.CountWarnings("cube map texture size " + std::to_string(C.Width)), Changed ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GeneratedTexturesSizes, ::testing::ValuesIn(SizeCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// The budget lives in the limits table.
TEST(GeneratedTexturesSizes, BudgetFromLimits)
{
  const Integer Saved = Limits().GeneratedTextureMaxSize;
  Limits().GeneratedTextureMaxSize = 256;
  TLogCapture Log;
  EXPECT_EQ(GeneratedCubeMapSize(1024, 0, "Cube"), 256);
  Limits().GeneratedTextureMaxSize = Saved;
}

} // namespace generated_textures_gl_test
