// A scene's own render options on Mesa: a primitive draws with its internal scene's
// options (the wireframe effects, the line width), options given to the renderer by the
// caller win over the scene's, and a change that makes prepared resources stale lets go
// of the scene's GL resources. Also: a scene below an invisible transform draws nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_options.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/primitive_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "render_test_pictures.h"

using namespace zelmar;
using namespace zelmar::test;

namespace scene_render_options_gl_test {

// Most tests here follow one path: the fixture opens a hidden window, the options of a white box's
// scene are changed, Draw turns the scene into an image, and single pixels or colour counts are
// compared with a tolerance of 3. The culling test drives a TRenderer directly and compares shape
// counts instead. Each scene gives up its GL resources through GLContextClose at the end, while
// the renderer cache and the window still exist. The wireframe override is a global, so the test
// that sets it also puts it back.
constexpr Integer Width = 64, Height = 64;
// 0.1 * 255 is 25.5, so a channel may come out as 25 or 26; the tolerance in the comparisons
// absorbs that.
const TVector3Byte Background(26, 26, 26); // 0.1 grey, RenderSceneToImage's clear colour
const TVector3Byte White(255, 255, 255);

/* An unlit white box of size 2 seen whole by its scene's camera. */
std::unique_ptr<TZelmarBox> WhiteBox()
{
  auto Box = std::make_unique<TZelmarBox>(nullptr);
  // Without lighting the faces are plain white from every side, so a pixel test needs no shading
  // arithmetic.
  Box->SetMaterial(pmUnlit);
  return Box;
}

// With Options left null the scene's own options take effect; the clear colour passed here has to
// stay in step with Background.
std::unique_ptr<TRGBImage> Draw(TZelmarScene &Scene, TRendererCache &Cache,
                                const TZelmarRenderOptions *Options = nullptr)
{
  return RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0.1f, 0.1f, 0.1f), -1, nullptr, Options);
}

/* Pixels of the middle row that are not the background. */
Integer LitInMiddleRow(const TRGBImage &Image)
{
  Integer Count = 0;
  for (Integer X = 0; X < Width; ++X)
    if (!Near(At(Image, X, Height / 2), Background, 3))
      ++Count;
  return Count;
}

class SceneRenderOptions : public ::testing::Test {
protected:
  void SetUp() override
  {
    // A skip here keeps the test body from running, but TearDown still runs; it then resets two
    // empty pointers, which does nothing.
    if (!HasDisplay())
      GTEST_SKIP() << "no display";
    Requirements = std::make_unique<TGLContextRequirements>(nullptr);
    Window = std::make_unique<THiddenGLWindow>(*Requirements, Width, Height);
  }
  void TearDown() override
  {
    // The window was built from a reference to the requirements, so it goes first.
    Window.reset();
    Requirements.reset();
  }
  std::unique_ptr<TGLContextRequirements> Requirements;
  std::unique_ptr<THiddenGLWindow> Window;
};

TEST_F(SceneRenderOptions, PrimitiveRenderOptionsAreItsScenesAndAreDrawnWith)
{
  auto Box = WhiteBox();
  // Both accessors return the same object, so a setter called through the box changes what its
  // scene draws with.
  ASSERT_EQ(Box->RenderOptions(), Box->Scene()->RenderOptions());
  ASSERT_EQ(Box->Scene()->EffectiveRenderOptions(), Box->Scene()->RenderOptions());
  EXPECT_EQ(Box->RenderOptions()->Name(), "RenderOptions");
  EXPECT_TRUE(Box->PropertySections("RenderOptions").Contains(psBasic));
  TRendererCache Cache;
  {
    // The control picture: the centre is white while filled, so the empty face found later is the
    // work of the wireframe effect.
    const auto Filled = Draw(*Box->Scene(), Cache);
    EXPECT_TRUE(Near(At(*Filled, Width / 2, Height / 2), White, 3))
        << Show(At(*Filled, Width / 2, Height / 2));
  }
  // The same cache is used again after this change, so a scene already prepared for filled drawing
  // must follow its new options.
  Box->RenderOptions()->SetWireframeEffect(weWireframeOnly);
  Box->RenderOptions()->SetLineWidth(3);
  const auto Wire = Draw(*Box->Scene(), Cache);
  if (const char *Dump = std::getenv("ZELMAR_DUMP_WIREFRAME"))
    SaveImage(*Wire, Dump);
  // The face is empty inside (off the diagonal of its two triangles); its edges are lines.
  EXPECT_TRUE(Near(At(*Wire, Width / 2 + 8, Height / 2), Background, 3))
      << Show(At(*Wire, Width / 2 + 8, Height / 2));
  // The middle row crosses the upright edges of the box's outline, so the number of lit pixels
  // grows with the line width.
  const Integer Lit3 = LitInMiddleRow(*Wire);
  EXPECT_GT(Lit3, 0);
  Box->RenderOptions()->SetLineWidth(1);
  const Integer Lit1 = LitInMiddleRow(*Draw(*Box->Scene(), Cache));
  EXPECT_GT(Lit1, 0);
  EXPECT_GT(Lit3, Lit1) << "a wider line covers more pixels";
  // Cache is declared after Box and is therefore destroyed before it; closing here lets the scene
  // release its GL resources while the cache is alive.
  Box->Scene()->GLContextClose();
}

TEST_F(SceneRenderOptions, SolidWireframeAndSilhouetteDrawTheFacesToo)
{
  for (TWireframeEffect Effect : {weSolidWireframe, weSilhouette}) {
    auto Box = WhiteBox();
    Box->RenderOptions()->SetWireframeEffect(Effect);
    TRendererCache Cache;
    const auto Image = Draw(*Box->Scene(), Cache);
    EXPECT_TRUE(Near(At(*Image, Width / 2, Height / 2), White, 3))
        << int(Effect) << ": " << Show(At(*Image, Width / 2, Height / 2));
    Box->Scene()->GLContextClose();
  }
}

/* Pixels of Image within 3 of Colour. */
Integer CountColour(const TRGBImage &Image, const TVector3Byte &Colour)
{
  Integer Count = 0;
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X)
      if (Near(At(Image, X, Y), Colour, 3))
        ++Count;
  return Count;
}

TEST_F(SceneRenderOptions, WireframeLinesInTheWireframeOrSolidColour)
{
  const TVector3Byte Red(255, 0, 0), Green(0, 255, 0);
  const struct {
    const char *Name;
    TWireframeEffect Effect;
    TRenderingMode Mode;
    // Goes into the global override for one draw; weNormal leaves the scene's own effect in
    // charge.
    TWireframeEffect Override;
    bool FaceWhite;
    // Expected colour of the lines, or of the whole box in the filled solid-colour case.
    TVector3Byte Lines;
  } Cases[] = {
      {"solid wireframe: white faces, red lines", weSolidWireframe, rmFull, weNormal, true, Red},
      {"silhouette: white faces, red lines", weSilhouette, rmFull, weNormal, true, Red},
      {"wireframe only: the shape's own colour", weWireframeOnly, rmFull, weNormal, false, White},
      {"wireframe only, solid colour: green lines", weWireframeOnly, rmSolidColor, weNormal, false, Green},
      {"solid colour filled: all green", weNormal, rmSolidColor, weNormal, false, Green},
      {"override silhouette over normal options", weNormal, rmFull, weSilhouette, true, Red},
      {"wireframe only stays under the solid-wireframe override", weWireframeOnly, rmFull, weSolidWireframe,
       false, White},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto Box = WhiteBox();
    Box->RenderOptions()->SetWireframeEffect(Case.Effect);
    Box->RenderOptions()->SetMode(Case.Mode);
    // Solid green, wireframe red and the shape's own white are all distinct, so a line drawn with
    // the wrong source colour is recognised at once.
    Box->RenderOptions()->SetSolidColor(TVector3(0, 1, 0));
    Box->RenderOptions()->SetWireframeColor(TVector3(1, 0, 0));
    Box->RenderOptions()->SetLineWidth(3);
    WireframeEffectOverride = Case.Override;
    TRendererCache Cache;
    const auto Image = Draw(*Box->Scene(), Cache);
    // Reset before any check, so that a failing expectation cannot leave the override set for
    // later tests.
    WireframeEffectOverride = weNormal;
    // Case is a reference into the array, so the pointer difference is its index and the seven
    // pictures end in _0.png to _6.png.
    if (const char *Dump = std::getenv("ZELMAR_DUMP_WIREFRAME"))
      SaveImage(*Image, std::string(Dump) + "_" + std::to_string(&Case - Cases) + ".png");
    // Off the diagonal of the front face's two triangles.
    const TVector3Byte Face = At(*Image, Width / 2 + 8, Height / 2);
    // The order of the branches matters: the silhouette override case has Effect weNormal as well,
    // but its face is white and must be caught first. What remains is either filled with the solid
    // colour or empty between the lines.
    if (Case.FaceWhite)
      EXPECT_TRUE(Near(Face, White, 3)) << Show(Face);
    else if (Case.Effect == weNormal)
      EXPECT_TRUE(Near(Face, Case.Lines, 3)) << Show(Face);
    else
      EXPECT_TRUE(Near(Face, Background, 3)) << Show(Face);
    // Needed beside the face check, which in the wireframe-only cases would also pass on a blank
    // picture.
    EXPECT_GT(CountColour(*Image, Case.Lines), 0);
    // The other colours stay out of the picture.
    for (const TVector3Byte &Other : {Red, Green}) {
      if (!(Other == Case.Lines)) {
        EXPECT_EQ(CountColour(*Image, Other), 0) << Show(Other);
      }
    }
    // The solid colour replaces the shape's own, so no white may be left; with red lines white
    // faces are expected, and are not counted.
    if (Case.Lines == Green) {
      EXPECT_EQ(CountColour(*Image, White), 0);
    }
    Box->Scene()->GLContextClose();
  }
}

TEST_F(SceneRenderOptions, CallerOptionsWinOverTheScenes)
{
  auto Box = WhiteBox();
  Box->RenderOptions()->SetWireframeEffect(weWireframeOnly);
  // Default options fill the faces, so a white centre shows that the scene's weWireframeOnly was
  // not used.
  TZelmarRenderOptions Caller(nullptr);
  TRendererCache Cache;
  const auto Image = Draw(*Box->Scene(), Cache, &Caller);
  EXPECT_TRUE(Near(At(*Image, Width / 2, Height / 2), White, 3)) << Show(At(*Image, Width / 2, Height / 2));
  Box->Scene()->GLContextClose();
}

TEST_F(SceneRenderOptions, StaleOptionsReleaseTheScenesGLResources)
{
  auto Box = WhiteBox();
  TRendererCache Cache;
  Draw(*Box->Scene(), Cache);
  auto *Shape = dynamic_cast<TGLShape *>(Box->Scene()->Shapes().TraverseList(true, true, false)[0]);
  ASSERT_NE(Shape, nullptr);
  // The draw must have filled the cache, or the null check after the change would hold for the
  // wrong reason.
  ASSERT_NE(Shape->Cache(), nullptr);
  // The texture choice changes what a shape's cache holds.
  Box->RenderOptions()->SetTextures(false);
  // No draw happens in between: the setter itself makes the scene drop the shape's cache.
  EXPECT_EQ(Shape->Cache(), nullptr);
  Box->Scene()->GLContextClose();
}

TEST_F(SceneRenderOptions, ScenesBelowAnInvisibleTransformDrawNothing)
{
  const struct {
    const char *Name;
    // Either flag alone is enough to hide the box, so each is switched off with the other left on.
    bool Visible, Exists, Drawn;
  } Cases[] = {
      {"shown", true, true, true}, {"not visible", false, true, false}, {"not existing", true, false, false}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto Box = WhiteBox();
    Box->SetVisible(Case.Visible);
    Box->SetExists(Case.Exists);
    TRendererCache Cache;
    const auto Image = Draw(*Box->Scene(), Cache);
    EXPECT_EQ(Near(At(*Image, Width / 2, Height / 2), White, 3), Case.Drawn)
        << Show(At(*Image, Width / 2, Height / 2));
    Box->Scene()->GLContextClose();
  }
}

TEST_F(SceneRenderOptions, CullingByViewAndByDistance)
{
  // A box at the origin and one 50 units away; viewpoint 0 looks at both from z = 5,
  // viewpoint 1 looks away from them.
  TZelmarScene Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(
                 "#X3D V3.2 utf8\nPROFILE Interchange\n"
                 "Viewpoint { position 0 0 5 } Viewpoint { position 0 0 5 orientation 0 1 0 3.14159 }\n"
                 "Shape { geometry Box { } }\n"
                 "Transform { translation 0 0 -50 children Shape { geometry Box { } } }\n",
                 ""),
             true);
  const struct {
    const char *Name;
    Integer Viewpoint;
    bool SceneFrustum, ShapeFrustum;
    // 0 turns distance culling off. The default box reaches 1 unit from its centre, so seen from z
    // = 5 the near one lies 4 to 6 units ahead and the far one 54 to 56: a limit of 10 keeps one,
    // 100 keeps both and 2 keeps none.
    Single Distance;
    // The two add up to 2 in each case, as both shapes are either drawn or counted as culled, also
    // when the scene is rejected as a whole.
    Integer Drawn, Culled;
  } Cases[] = {
      {"both seen", 0, true, true, 0, 2, 0},
      {"the far one beyond the distance", 0, true, true, 10, 1, 1},
      {"both within the distance", 0, true, true, 100, 2, 0},
      {"the whole scene beyond the distance", 0, true, true, 2, 0, 2},
      {"looking away: the scene is culled", 1, true, true, 0, 0, 2},
      {"looking away: each shape is culled", 1, false, true, 0, 0, 2},
      {"looking away without culling: drawn anyway", 1, false, false, 0, 2, 0},
  };
  TRendererCache Cache;
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The scene is shared by all cases, so each one sets all three culling options anew.
    Scene.SetSceneFrustumCulling(Case.SceneFrustum);
    Scene.SetShapeFrustumCulling(Case.ShapeFrustum);
    Scene.SetDistanceCulling(Case.Distance);
    // A renderer made for each case cannot carry over the drawn count of the case before.
    TRenderer Renderer(Cache);
    Scene.Render(Renderer, SceneCamera(Scene, 1, Case.Viewpoint), TMatrix4::Identity());
    EXPECT_EQ(Renderer.ShapesRendered(), Case.Drawn);
    EXPECT_EQ(Scene.ShapesCulled(), Case.Culled);
  }
  Scene.GLContextClose();
}

} // namespace scene_render_options_gl_test
