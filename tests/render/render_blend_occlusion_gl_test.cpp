// Occlusion culling on Mesa: a small box hidden behind a wall is skipped from the frame
// after its query passed no sample (only its box is drawn, invisibly, in a query), the
// pictures stay the same as without culling, and the box comes back one frame after the
// camera moves to where it shows. Counts queries, boxes and hidden shapes per frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/images/images.h"
#include "engine/math/projection.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer_occlusion.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::TTempDir;

namespace render_blend_occlusion_gl_test {

constexpr Integer Size = 32;

bool HasDisplay()
{
  const char *D = std::getenv("DISPLAY");
  return D != nullptr && *D != '\0';
}

void WriteText(const std::string &FileName, const std::string &Text)
{
  std::FILE *F = std::fopen(FileName.c_str(), "wb");
  ASSERT_NE(F, nullptr);
  std::fwrite(Text.data(), 1, Text.size(), F);
  std::fclose(F);
}

/* A red wall across the view at z 0 and a small green box behind it at z -3. */
const char *const WallScene =
    "#X3D V3.2 utf8\nPROFILE Interchange\n"
    "NavigationInfo { headlight FALSE }\n"
    "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } "
    "geometry Box { size 6 6 0.2 } }\n"
    "Transform { translation 0 0 -3 children Shape { appearance Appearance { material Material { "
    "diffuseColor 0 0 0 emissiveColor 0 1 0 } } geometry Box { size 0.5 0.5 0.5 } } }\n";

TRenderCamera Camera(Single Z, Single DirectionZ)
{
  TRenderCamera C;
  C.Position = {0, 0, Z};
  C.Direction = {0, 0, DirectionZ};
  C.Matrix = LookDirMatrix(C.Position, C.Direction, C.Up);
  C.ProjectionMatrix = PerspectiveProjectionMatrixRad(Single(M_PI) / 4, 1, 0.1f, 100);
  return C;
}

struct TFrame {
  TVector3Byte Centre;
  Integer ShapesRendered = 0;
  TOcclusionStatistics Occlusion;
};

/* Draws one frame and waits for the GPU, so every query result is in before the next. */
TFrame Draw(TZelmarScene &Scene, TRendererCache &Cache, const TRenderCamera &C)
{
  RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
  RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 1));
  TRenderer Renderer(Cache);
  Scene.Render(Renderer, C, TMatrix4::Identity());
  glFinish();
  TFrame F;
  F.ShapesRendered = Renderer.ShapesRendered();
  F.Occlusion = Scene.OcclusionStatistics();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(Size / 2, Size / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &F.Centre);
  return F;
}

const TVector3Byte Red(255, 0, 0), Green(0, 255, 0);

TEST(RenderBlendOcclusion, HiddenShapeSkippedThenBackAFrameAfterItShows)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  if (!OcclusionCullingUsable())
    GTEST_SKIP() << "no occlusion queries";
  TRendererCache Cache;
  TTempDir Dir;
  WriteText(Dir.File("wall.x3dv"), WallScene);
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("wall.x3dv"));
  Scene.SetOcclusionCulling(true);
  const TRenderCamera Front = Camera(5, -1), Behind = Camera(-8, 1);

  struct TExpected {
    const char *What;
    const TRenderCamera &Camera;
    TVector3Byte Centre;
    Integer ShapesRendered, Queries, BoxesDrawn, Hidden;
  };
  const TExpected Frames[] = {
      {"first frame: no results yet, both drawn in queries", Front, Red, 2, 2, 0, 0},
      {"the box behind the wall passed no sample: only its box", Front, Red, 1, 2, 1, 1},
      {"still hidden: the same", Front, Red, 1, 2, 1, 1},
      // Seen from behind the green box is in front of the wall, but its last result says
      // hidden: it shows one frame late.
      {"camera moved: last result still hidden", Behind, Red, 1, 2, 1, 1},
      {"its box showed samples: drawn again", Behind, Green, 2, 2, 0, 0},
  };
  for (const TExpected &E : Frames) {
    const TFrame F = Draw(Scene, Cache, E.Camera);
    EXPECT_EQ(F.Centre, E.Centre) << E.What;
    EXPECT_EQ(F.ShapesRendered, E.ShapesRendered) << E.What;
    EXPECT_EQ(F.Occlusion.Queries, E.Queries) << E.What;
    EXPECT_EQ(F.Occlusion.BoxesDrawn, E.BoxesDrawn) << E.What;
    EXPECT_EQ(F.Occlusion.ShapesHidden, E.Hidden) << E.What;
    EXPECT_EQ(F.Occlusion.ResultsNotReady, 0) << E.What;
    // The boxes leave the default state.
    EXPECT_TRUE(RenderContext()->DepthBufferUpdate()) << E.What;
    EXPECT_EQ(RenderContext()->ColorChannels(), AllColorChannels) << E.What;
  }

  // Without culling nothing is queried and both shapes are drawn.
  Scene.SetOcclusionCulling(false);
  const TFrame Plain = Draw(Scene, Cache, Front);
  EXPECT_EQ(Plain.Centre, Red);
  EXPECT_EQ(Plain.ShapesRendered, 2);
  EXPECT_EQ(Plain.Occlusion.Queries, 0);
  Scene.GLContextClose();
  EXPECT_TRUE(Cache.Empty());
}

TEST(RenderBlendOcclusion, ResultTwoFramesOldCountsAsVisible)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  if (!OcclusionCullingUsable())
    GTEST_SKIP() << "no occlusion queries";
  TRendererCache Cache;
  TTempDir Dir;
  WriteText(Dir.File("wall.x3dv"), WallScene);
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("wall.x3dv"));
  Scene.SetOcclusionCulling(true);
  const TRenderCamera Front = Camera(5, -1);
  Draw(Scene, Cache, Front);
  // Looking away, the frustum leaves both shapes out: no query for two frames.
  Draw(Scene, Cache, Camera(5, 1));
  Draw(Scene, Cache, Camera(5, 1));
  const TFrame Back = Draw(Scene, Cache, Front);
  EXPECT_EQ(Back.ShapesRendered, 2);
  EXPECT_EQ(Back.Occlusion.ShapesHidden, 0);
  Scene.GLContextClose();
}

} // namespace render_blend_occlusion_gl_test
