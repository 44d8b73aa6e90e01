// The viewport draws its whole world from one collection on Mesa: blended shapes of
// different scenes are sorted together, the renderer is begun once per pass whatever the
// number of scenes, a transform's render event runs once per pass, statistics add up
// across scenes, and a light cast by one scene lights every scene once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/renderable_scene.h"
#include "engine/render/shapes_renderer.h"
#include "engine/transform/camera.h"
#include "engine/transform/transform_design.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "gl/gl_test_support.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;

namespace viewport_world_collection_gl_test {

constexpr Integer Width = 120, Height = 90;

using zelmar::test::ReadPixel;

/* An unlit square of Colour (R G B) facing +Z at depth Z, 4 units wide, centred at X;
   half transparent when Blended. */
std::string Square(Single Z, const char *Colour, bool Blended, Single X = 0)
{
  const std::string L = std::to_string(X - 2), R = std::to_string(X + 2), D = std::to_string(Z);
  return "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor " +
         std::string(Colour) + (Blended ? " transparency 0.5" : "") +
         " } } geometry QuadSet { coord Coordinate { point [ " + L + " -2 " + D + ", " + R + " -2 " + D +
         ", " + R + " 2 " + D + ", " + L + " 2 " + D + " ] } } }\n";
}

std::string World(const std::string &Shapes)
{
  return "#X3D V4.0 utf8\nPROFILE Interchange\nNavigationInfo { headlight FALSE }\n" + Shapes;
}

/* A viewport on black, camera at (0, 0, 10) looking along -Z, no headlight. */
struct TFrame : zelmar::test::TViewportFrame {
  TFrame() : TViewportFrame(Width, Height) { V.Items()->SetUseHeadlight(hlOff); }
  TZelmarScene &Add(const std::string &Text)
  {
    auto *Scene = new TZelmarScene(&V);
    Scene->Load(LoadX3DClassicFromString(Text, ""), true);
    V.Items()->Add(Scene);
    return *Scene;
  }
};

bool Near(const TVector3Byte &P, Integer R, Integer G, Integer B, Integer Tolerance = 6)
{
  return std::abs(Integer(P.X) - R) <= Tolerance && std::abs(Integer(P.Y) - G) <= Tolerance &&
         std::abs(Integer(P.Z) - B) <= Tolerance;
}

TEST(ViewportWorldCollection, BlendedShapesOfTwoScenesDrawBackToFrontTogether)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFrame F;
  // Scene A holds the farthest (blue) and the nearest (red) square, scene B the one
  // between them (green). Back to front over black, each at half: blue, green, red gives
  // (0.5, 0.25, 0.125); scene by scene it would be (0.25, 0.5, 0.125) or worse.
  F.Add(World(Square(-1, "0 0 1", true) + Square(1, "1 0 0", true)));
  F.Add(World(Square(0, "0 1 0", true)));
  F.Render();
  zelmar::test::SaveFrame("viewport_world_collection_blending", Width, Height);
  const TVector3Byte P = ReadPixel(Width / 2, Height / 2);
  EXPECT_TRUE(Near(P, 128, 64, 32)) << zelmar::test::Rgb(P);
  EXPECT_EQ(F.V.Statistics().ShapesRenderedBlending, 3);
}

TEST(ViewportWorldCollection, RendererBegunOncePerPassForAllScenes)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFrame F;
  std::vector<TZelmarScene *> Scenes;
  for (Integer I = 0; I < 3; ++I)
    Scenes.push_back(&F.Add(World(Square(0, "1 1 1", false, Single(I) - 1) + Square(1, "1 0 0", true))));
  const Int64 Before = F.V.InternalShapesRenderer().PassesBegun();
  F.Render();
  EXPECT_EQ(F.V.InternalShapesRenderer().PassesBegun() - Before, 2) << "one opaque and one blended pass";
  for (TZelmarScene *Scene : Scenes)
    EXPECT_EQ(Scene->Collector().Shapes().Count(), 0u) << "no scene draws on its own";
  EXPECT_EQ(F.V.Statistics().ShapesRendered, 6);
}

TEST(ViewportWorldCollection, StatisticsAddUpAcrossScenes)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFrame F;
  // A: an opaque and a blended square in view. B: an opaque square in view and one far
  // out of it. C: out of view as a whole. D: not visible.
  F.Add(World(Square(0, "1 0 0", false, -1) + Square(1, "0 1 0", true)));
  F.Add(World(Square(0, "0 0 1", false, 1) + Square(0, "1 1 1", false, 200)));
  F.Add(World(Square(0, "1 1 1", false, -300)));
  F.Add(World(Square(0, "1 1 1", false))).SetVisible(false);
  F.Render();
  const TRenderStatistics &S = F.V.Statistics();
  EXPECT_EQ(S.ShapesRendered, 3);
  EXPECT_EQ(S.ShapesRenderedBlending, 1);
  EXPECT_EQ(S.ShapesVisible, 4) << "the shapes of the scenes that passed their own culling";
  EXPECT_EQ(S.ScenesRendered, 2);
  EXPECT_EQ(S.ScenesVisible, 3);
  EXPECT_GE(S.DrawCalls, 3);
  // The same again on the next frame: nothing carried over.
  F.Render();
  EXPECT_EQ(F.V.Statistics().ShapesRendered, 3);
  EXPECT_EQ(F.V.Statistics().ScenesVisible, 3);
}

/* A transform that draws itself: it adds a render event at every collection. */
class TSelfDrawing : public TZelmarTransform {
public:
  using TZelmarTransform::TZelmarTransform;
  struct TCall {
    bool Blending;
    TVector3 Origin;
  };
  std::vector<TCall> Calls;
  void Event(const TTransformation &Transformation, const TRenderOnePassParams &PassParams)
  {
    Calls.push_back({PassParams.UsingBlending, Transformation.Transform.MultPoint(TVector3(0, 0, 0))});
  }
  void LocalRender(TRenderParams &Params) override
  {
    Params.AddRenderEvent(TRenderEvent::Method<&TSelfDrawing::Event>(this));
    TZelmarTransform::LocalRender(Params);
  }
};

TEST(ViewportWorldCollection, RenderEventCalledOncePerPass)
{
  ZELMAR_REQUIRE_DISPLAY();
  for (const bool WithScene : {false, true}) {
    SCOPED_TRACE(WithScene ? "beside a scene" : "alone");
    TFrame F;
    if (WithScene)
      F.Add(World(Square(0, "1 1 1", false)));
    auto *Parent = new TZelmarTransform(&F.V);
    Parent->SetTranslation(TVector3(1, 2, 3));
    F.V.Items()->Add(Parent);
    auto *Drawing = new TSelfDrawing(&F.V);
    Parent->Add(Drawing);
    F.Render();
    ASSERT_EQ(Drawing->Calls.size(), 2u);
    EXPECT_FALSE(Drawing->Calls[0].Blending);
    EXPECT_TRUE(Drawing->Calls[1].Blending);
    EXPECT_NEAR(Drawing->Calls[1].Origin.Y, 2, 1e-5) << "with the transformation it was added under";
    EXPECT_NEAR(Drawing->Calls[1].Origin.Z, 3, 1e-5);
    F.Render();
    EXPECT_EQ(Drawing->Calls.size(), 4u) << "once per pass of every frame";
  }
}

TEST(ViewportWorldCollection, CastLightLightsEverySceneOnceAndTheHeadlightLightsAll)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFrame F;
  // The camera looks down at two white planes side by side: A (left) holds a global
  // light straight down, B (right) none.
  F.V.Camera()->SetWorldView(TVector3(0, 6, 0), TVector3(0, -1, 0), TVector3(0, 0, -1), TVector3(0, 1, 0));
  const auto Plane = [](Single X) {
    const std::string L = std::to_string(X - 2), R = std::to_string(X + 2);
    return "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } geometry QuadSet { "
           "coord Coordinate { point [ " +
           L + " 0 2, " + R + " 0 2, " + R + " 0 -2, " + L + " 0 -2 ] } } }\n";
  };
  TZelmarScene &A =
      F.Add(World(Plane(-2) + "DirectionalLight { direction 0 -1 0 intensity 0.4 global TRUE }\n"));
  F.Add(World(Plane(2)));
  const auto Red = [](Integer X) { return Integer(ReadPixel(X, Height / 2).X); };
  const Integer Left = Width / 4, Right = Width * 3 / 4;
  F.Render();
  const Integer Alone = Red(Left);
  EXPECT_GT(Alone, 60) << "A's own light";
  EXPECT_LT(Red(Right), 8) << "not cast yet";
  A.SetCastGlobalLights(true);
  F.Render();
  zelmar::test::SaveFrame("viewport_world_collection_lights", Width, Height);
  EXPECT_EQ(Red(Left), Alone) << "A is not lit twice by its own light";
  EXPECT_NEAR(Red(Right), Alone, 2) << "B is lit by A's light";
  F.V.Items()->SetUseHeadlight(hlOn);
  F.Render();
  EXPECT_GT(Red(Left), Alone + 100) << "the headlight lights A";
  EXPECT_GT(Red(Right), Alone + 100) << "the headlight lights B";
}

TEST(ViewportWorldCollection, ScenePlacedTwiceIsDrawnAtBothPlaces)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFrame F;
  // A white square 2 units wide at x = -2, and a reference to it at x = +2.
  TZelmarScene &Scene =
      F.Add(World("Transform { scale 0.5 0.5 1 children " + Square(0, "1 1 1", false) + "}"));
  Scene.SetTranslation(TVector3(-2, 0, 0));
  auto *Reference = new TZelmarTransformReference(&F.V);
  Reference->SetReference(&Scene);
  Reference->SetTranslation(TVector3(2, 0, 0));
  F.V.Items()->Add(Reference);
  F.V.SetDynamicBatching(true);
  F.Render();
  zelmar::test::SaveFrame("viewport_world_collection_twice", Width, Height);
  const Integer Off = Integer(Width / 2 * 2 / (10 * 0.41421356f * Width / Height));
  EXPECT_EQ(zelmar::test::Rgb(ReadPixel(Width / 2 - Off, Height / 2)), "255 255 255");
  EXPECT_EQ(zelmar::test::Rgb(ReadPixel(Width / 2 + Off, Height / 2)), "255 255 255");
  EXPECT_EQ(zelmar::test::Rgb(ReadPixel(Width / 2, Height / 2)), "0 0 0");
  EXPECT_EQ(F.V.Statistics().ScenesRendered, 2) << "once per placement";
  EXPECT_FALSE(Scene.DynamicBatching()) << "the viewport's switch does not stay on the scene";
}

/* Count unit squares looking alike (face sets, which batching merges) in a row at X, the
   scene binding a red fog when Fogged. */
std::string AlikeSquares(Integer Count, Single X, bool Fogged)
{
  std::string Text = "#X3D V4.0 utf8\nPROFILE Interchange\n";
  if (Fogged)
    Text += "Fog { color 1 0 0 visibilityRange 20 }\n";
  for (Integer I = 0; I < Count; ++I)
    Text += "Transform { translation " + std::to_string(X) + " " +
            std::to_string(1.2f * Single(I - Count / 2)) +
            " 0 children Shape { appearance Appearance { material UnlitMaterial { } } "
            "geometry IndexedFaceSet { coord Coordinate { point [ -0.5 -0.5 0, 0.5 -0.5 0, 0.5 0.5 0, "
            "-0.5 0.5 0 ] } coordIndex [ 0 1 2 3 -1 ] } } }\n";
  return Text;
}

TEST(ViewportWorldCollection, BatchingKeepsEachScenesFog)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFrame F;
  // Plain white squares at x = +2 in the first scene (whose fog, none, is the world's),
  // fogged ones at x = -2 (pinkish) in the second.
  F.Add(AlikeSquares(5, 2, false));
  F.Add(AlikeSquares(5, -2, true));
  const Integer Off = Integer(Width / 2 * 2 / (10 * 0.41421356f * Width / Height));
  const auto Pixels = [&] {
    return zelmar::test::Rgb(ReadPixel(Width / 2 - Off, Height / 2)) + " / " +
           zelmar::test::Rgb(ReadPixel(Width / 2 + Off, Height / 2));
  };
  F.Render();
  const std::string Plain = Pixels();
  const Integer PlainDrawCalls = F.V.Statistics().DrawCalls;
  EXPECT_EQ(Plain.substr(Plain.find(" / ")), " / 255 255 255");
  EXPECT_NE(Plain.substr(0, Plain.find(" / ")), "255 255 255") << "the fog tints the left squares";
  F.V.SetDynamicBatching(true);
  F.Render();
  zelmar::test::SaveFrame("viewport_world_collection_batching_fog", Width, Height);
  EXPECT_EQ(Pixels(), Plain);
  EXPECT_LT(F.V.Statistics().DrawCalls, PlainDrawCalls) << "the plain squares merged";
}

} // namespace viewport_world_collection_gl_test
