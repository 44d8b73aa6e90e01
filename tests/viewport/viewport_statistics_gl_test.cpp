// The viewport's render statistics on Mesa: shapes drawn (and of them blended) against the
// active, visible shapes of the scenes that passed their whole-scene culling; scenes
// passing their culling against the visible, existing ones; an invisible scene counts
// nowhere; occlusion queries count their boxes. With ZELMAR_TEST_SCREENSHOT_DIR set, the
// frame is saved there as a PNG.

#include <gtest/gtest.h>

#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer_occlusion.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "gl/gl_test_support.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;

namespace viewport_statistics_gl_test {

constexpr Integer Width = 160, Height = 120;

using zelmar::test::ReadPixel;
using zelmar::test::Rgb;

/* An unlit box of Colour (R G B) at X, half transparent when Blended. */
std::string Box(Single X, const char *Colour, bool Blended = false)
{
  return "Transform { translation " + std::to_string(X) +
         " 0 0 children Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
         "emissiveColor " +
         Colour + (Blended ? " transparency 0.5" : "") + " } } geometry Box { } } }\n";
}

std::string World(const std::string &Shapes)
{
  return "#X3D V3.2 utf8\nPROFILE Interchange\nNavigationInfo { headlight FALSE }\n" + Shapes;
}

struct TFrame : zelmar::test::TViewportFrame {
  TFrame() : TViewportFrame(Width, Height) {}
  TZelmarScene &Add(const std::string &Shapes)
  {
    auto *Scene = new TZelmarScene(&V);
    Scene->Load(LoadX3DClassicFromString(World(Shapes), ""), true);
    V.Items()->Add(Scene);
    return *Scene;
  }
  const TRenderStatistics &Render()
  {
    TViewportFrame::Render();
    return V.Statistics();
  }
};

/* The counts in the order of their text: drawn (blended) / visible, scenes drawn / visible. */
std::string Counts(const TRenderStatistics &S)
{
  return std::to_string(S.ShapesRendered) + " (" + std::to_string(S.ShapesRenderedBlending) + ") / " +
         std::to_string(S.ShapesVisible) + ", scenes " + std::to_string(S.ScenesRendered) + " / " +
         std::to_string(S.ScenesVisible);
}

TEST(ViewportStatistics, ShapesOutOfViewAreVisibleButNotDrawn)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFrame F;
  // Red in the middle, green blended beside it, blue far to the right, out of view.
  F.Add(Box(0, "1 0 0") + Box(2.5f, "0 1 0", true) + Box(100, "0 0 1"));
  const TRenderStatistics S = F.Render();
  zelmar::test::SaveFrame("viewport_statistics_shapes", Width, Height);
  EXPECT_EQ(Rgb(ReadPixel(Width / 2, Height / 2)), "255 0 0");
  EXPECT_EQ(Counts(S), "2 (1) / 3, scenes 1 / 1");
  EXPECT_GE(S.DrawCalls, 2);
  EXPECT_EQ(S.BoxesOcclusionQueried, 0);
  EXPECT_EQ(S.ToString().rfind("Shapes 2 (with blending: 1) / 3, Scenes: 1 / 1, Draw calls: ", 0), 0u)
      << S.ToString();
  EXPECT_EQ(Counts(F.Render()), "2 (1) / 3, scenes 1 / 1") << "counted anew every frame";
}

struct TScenesCase {
  const char *Name;
  /* Where the second scene is placed, and whether it is Visible. */
  Single X;
  bool Visible;
  const char *Expected;
};

const TScenesCase ScenesCases[] = {
    // Both in view: every shape drawn.
    {"BothInView", 3, true, "3 (0) / 3, scenes 2 / 2"},
    // Out of view: culled whole, its shapes are not even visible.
    {"SecondOutOfView", 200, true, "2 (0) / 2, scenes 1 / 2"},
    // Not Visible: counted nowhere.
    {"SecondInvisible", 3, false, "2 (0) / 2, scenes 1 / 1"},
};

void PrintTo(const TScenesCase &Case, std::ostream *Os)
{
  *Os << Case.Name;
}

class ViewportStatisticsScenes : public ::testing::TestWithParam<TScenesCase> {};

TEST_P(ViewportStatisticsScenes, ScenesCulledWholeAreVisibleButNotRendered)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TScenesCase &Case = GetParam();
  TFrame F;
  F.Add(Box(-1.5f, "1 0 0") + Box(1.5f, "1 0 0"));
  TZelmarScene &Second = F.Add(Box(0, "0 0 1"));
  Second.SetTranslation(TVector3(Case.X, 0, 0));
  Second.SetVisible(Case.Visible);
  EXPECT_EQ(Counts(F.Render()), Case.Expected);
}

INSTANTIATE_TEST_SUITE_P(Placements, ViewportStatisticsScenes, ::testing::ValuesIn(ScenesCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(ViewportStatistics, OcclusionCullingCountsItsBoxesAndDrawsLess)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFrame F;
  if (!OcclusionCullingUsable())
    GTEST_SKIP() << "no occlusion queries";
  // A small box hidden right behind a big one.
  TZelmarScene &Scene = F.Add(
      Box(0, "1 0 0") + "Transform { translation 0 0 -5 children Shape { geometry Box { size 0.5 0.5 0.5 } "
                        "} }\n");
  F.V.SetOcclusionCulling(true);
  // The first frame asks; the next one knows the small box is hidden (the results are in
  // once the GL finished: a result not in yet counts as visible).
  F.Render();
  glFinish();
  const TRenderStatistics S = F.Render();
  const TOcclusionStatistics O = Scene.OcclusionStatistics();
  EXPECT_EQ(Counts(S), "1 (0) / 2, scenes 1 / 1")
      << O.Queries << " queries, " << O.BoxesDrawn << " boxes, " << O.ResultsNotReady << " not ready, "
      << O.ShapesHidden << " hidden";
  EXPECT_GE(S.BoxesOcclusionQueried, 1);
  EXPECT_NE(S.ToString().find(" boxes for occlusion query)"), std::string::npos) << S.ToString();
}

} // namespace viewport_statistics_gl_test
