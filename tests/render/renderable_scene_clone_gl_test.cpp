// The rendering scene's clone and font change on Mesa: a clone is a rendering scene of
// its own (its shapes renderer shapes, its own render options) that draws what the
// original draws, and a font change releases the GL resources the scene prepared, so
// that the next frame prepares them again.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/component.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "render_test_pictures.h"

using namespace zelmar;
using namespace zelmar::test;

namespace renderable_scene_clone_gl_test {

// Draws a small scene through a shared fixture and checks the centre pixel together with the
// scene's prepared state. One test compares a scene with its clone; the other follows a scene
// through draw, font change and second draw. The hidden window and the renderer cache live in the
// fixture, so the tests close their scenes' GL resources before the fixture takes the window down.
constexpr Integer CloneWidth = 48, CloneHeight = 48;
const TVector3Byte SquareRed(255, 0, 0);

// An unlit red square filling the middle of the view.
const char *const SquareText = R"(#X3D V3.2 utf8
PROFILE Interchange
Viewpoint { position 0 0 3 }
Shape {
  appearance Appearance { material UnlitMaterial { emissiveColor 1 0 0 } }
  geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 -1 ] }
}
)";

class RenderableSceneClone : public ::testing::Test {
protected:
  // A skip here also skips the test body, but TearDown still runs; resetting the empty pointers
  // then does nothing.
  void SetUp() override
  {
    if (!HasDisplay())
      GTEST_SKIP() << "no display";
    Requirements = std::make_unique<TGLContextRequirements>(nullptr);
    Window = std::make_unique<THiddenGLWindow>(*Requirements, CloneWidth, CloneHeight);
  }
  // The window was built from Requirements, so it goes first. Cache is a member and outlives both,
  // which is why GLContextClose is called in the test bodies.
  void TearDown() override
  {
    Window.reset();
    Requirements.reset();
  }
  std::unique_ptr<TRGBImage> Draw(TZelmarScene &Scene)
  {
    return RenderSceneToImage(Scene, Cache, CloneWidth, CloneHeight, TVector3(0, 0, 0));
  }
  std::unique_ptr<TGLContextRequirements> Requirements;
  std::unique_ptr<THiddenGLWindow> Window;
  TRendererCache Cache;
};

TEST_F(RenderableSceneClone, ACloneIsARenderingSceneThatDrawsTheSame)
{
  // Both scenes get this owner and are not deleted here. It is local to the body, so it ends
  // before TearDown destroys the window.
  TComponent Owner(nullptr);
  auto *Scene = new TZelmarScene(&Owner);
  Scene->Load(LoadX3DClassicFromString(SquareText, ""), true);
  Scene->RenderOptions()->SetLineWidth(4);
  TZelmarScene *Copy = Scene->Clone(&Owner);
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->Owner(), &Owner);
  ASSERT_NE(Copy->RootNode(), nullptr);
  EXPECT_NE(Copy->RootNode(), Scene->RootNode()) << "a copy of the graph";
  ASSERT_EQ(Copy->ShapesActiveCount(), 1u);
  // The first argument limits the list to active shapes, matching the count of 1 asserted above;
  // without that count an empty list would pass this loop unnoticed.
  for (TShape *Shape : Copy->Shapes().TraverseList(true, false, false))
    EXPECT_NE(dynamic_cast<TGLShape *>(Shape), nullptr) << "the clone makes renderer shapes";
  ASSERT_NE(Copy->RenderOptions(), nullptr);
  EXPECT_NE(Copy->RenderOptions(), Scene->RenderOptions()) << "options of its own";
  EXPECT_EQ(Copy->RenderOptions()->Name(), "RenderOptions");
  EXPECT_EQ(Copy->EffectiveRenderOptions(), Copy->RenderOptions());

  // Both scenes are drawn through the same Cache and window. The square reaches about 19 pixels
  // from the centre (24 / 1.24), so pixel 24, 24 lies well inside it.
  const auto Original = Draw(*Scene);
  const auto Cloned = Draw(*Copy);
  EXPECT_TRUE(Near(At(*Original, CloneWidth / 2, CloneHeight / 2), SquareRed, 3))
      << Show(At(*Original, CloneWidth / 2, CloneHeight / 2));
  EXPECT_TRUE(Near(At(*Cloned, CloneWidth / 2, CloneHeight / 2), SquareRed, 3))
      << Show(At(*Cloned, CloneWidth / 2, CloneHeight / 2));
  EXPECT_TRUE(Copy->RenderingPrepared());
  Scene->GLContextClose();
  Copy->GLContextClose();
}

TEST_F(RenderableSceneClone, AFontChangeReleasesThePreparedResources)
{
  TZelmarScene Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(SquareText, ""), true);
  // Only the side effect matters: drawing prepares the resources whose release is checked next.
  Draw(Scene);
  ASSERT_TRUE(Scene.RenderingPrepared());
  Scene.FontChanged();
  EXPECT_FALSE(Scene.RenderingPrepared()) << "the font change let go of the GL resources";
  const auto Again = Draw(Scene);
  EXPECT_TRUE(Scene.RenderingPrepared()) << "prepared again by the next frame";
  EXPECT_TRUE(Near(At(*Again, CloneWidth / 2, CloneHeight / 2), SquareRed, 3))
      << Show(At(*Again, CloneWidth / 2, CloneHeight / 2));
  Scene.GLContextClose();
}

} // namespace renderable_scene_clone_gl_test
