// Collection and pass rendering of shapes on Mesa: a scene collects its shapes with their
// options, placement and flags; CollectFrom keeps a pass's shapes (blending, shadow
// receivers) sharing the objects; render events run before the shapes, also with none;
// collected shapes sort by their own placements; TransformOptimization decides the
// dynamic-transform flag; SceneRenderingEnabled false draws nothing; with occlusion
// culling usable no batching happens.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/files/component_json.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/math/projection.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer_occlusion.h"
#include "engine/render/shapes_renderer.h"
#include "engine/render/world_root_transform.h"
#include "engine/scene/global_lights.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace shapes_renderer_gl_test {

// The window, the viewports and the pixel probes all derive from this size. The picture is square,
// so the aspect of 1 in CameraAt fits it, and the probe at Size / 4, Size / 2 is pixel (8, 16).
constexpr Integer Size = 32;

/* An opaque red box and a half-transparent green one beside it, lit by nothing. */
const char *const TwoBoxes =
    "#X3D V3.2 utf8\nPROFILE Interchange\nNavigationInfo { headlight FALSE }\n"
    "Transform { translation -1.5 0 0 children Shape { appearance Appearance { material Material { "
    "diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { } } }\n"
    "Transform { translation 1.5 0 0 children Shape { appearance Appearance { material Material { "
    "diffuseColor 0 0 0 emissiveColor 0 1 0 transparency 0.5 } } geometry Box { } } }\n";

// A camera on the Z axis looking along -Z. With a 90 degree view and aspect 1, half the visible
// width equals the distance: from Z = 3 the plane z = 1 shows x from -2 to 2.
TRenderCamera CameraAt(Single Z)
{
  TRenderCamera C;
  C.Position = {0, 0, Z};
  C.Direction = {0, 0, -1};
  // The view matrix is computed from the position and direction at this moment. Whoever changes
  // one of them later has to compute it again, as the camera looking away does below.
  C.Matrix = LookDirMatrix(C.Position, C.Direction, C.Up);
  C.ProjectionMatrix = PerspectiveProjectionMatrixRad(Single(M_PI) / 2, 1, 0.1f, 100);
  return C;
}

// Gives each test a hidden window with its GL context, a renderer cache and a file with the two
// boxes. The GL objects are made in SetUp and released in TearDown, so a test must not keep any of
// them in something that outlives its body.
class ShapesRenderer : public ::testing::Test {
protected:
  void SetUp() override
  {
    // A skip here returns from SetUp and leaves out the test body, but TearDown still runs. It
    // then meets null pointers and an empty scene list, which its loop and resets accept.
    if (!HasDisplay())
      GTEST_SKIP() << "no display";
    Requirements = std::make_unique<TGLContextRequirements>(nullptr);
    Window = std::make_unique<THiddenGLWindow>(*Requirements, Size, Size);
    Cache = std::make_unique<TRendererCache>();
    WriteText(Dir.File("boxes.x3dv"), TwoBoxes);
  }
  void TearDown() override
  {
    // Scenes give back their GL resources first, while the context still exists. The cache
    // follows, then the window, and last the requirements the window was made from. Resetting the
    // window earlier would leave the other releases without a context.
    for (auto &Scene : Scenes)
      Scene->GLContextClose();
    Scenes.clear();
    Cache.reset();
    Window.reset();
    Requirements.reset();
  }
  // Loads the same two boxes into a new scene at each call. The reference stays valid when a later
  // call grows the vector, because the vector moves only the owning pointers, not the scenes.
  TZelmarScene &NewScene()
  {
    Scenes.push_back(std::make_unique<TZelmarScene>(nullptr));
    Scenes.back()->LoadUrl(Dir.File("boxes.x3dv"));
    return *Scenes.back();
  }
  TTempDir Dir;
  std::unique_ptr<TGLContextRequirements> Requirements;
  std::unique_ptr<THiddenGLWindow> Window;
  std::unique_ptr<TRendererCache> Cache;
  std::vector<std::unique_ptr<TZelmarScene>> Scenes;
};

// Needs no window, since only properties and their JSON text are involved. A property still at its
// default is left out of the text; a changed one appears, the enumeration by the name of its
// value.
TEST(ShapesRendererProperties, ReceiveShadowVolumesAndTransformOptimizationArePublished)
{
  TZelmarScene Scene(nullptr);
  const std::string Defaults = ComponentToJsonText(&Scene);
  EXPECT_EQ(Defaults.find("ReceiveShadowVolumes"), std::string::npos) << "defaults are not saved";
  EXPECT_EQ(Defaults.find("TransformOptimization"), std::string::npos);
  Scene.SetReceiveShadowVolumes(false);
  Scene.SetTransformOptimization(toDynamic);
  const std::string Json = ComponentToJsonText(&Scene);
  EXPECT_NE(Json.find("\"ReceiveShadowVolumes\" : false"), std::string::npos) << Json;
  EXPECT_NE(Json.find("\"TransformOptimization\" : \"toDynamic\""), std::string::npos) << Json;
}

TEST_F(ShapesRenderer, SceneCollectsItsShapesWithWhatTheyAreDrawnWith)
{
  TZelmarScene &Scene = NewScene();
  EXPECT_TRUE(Scene.ReceiveShadowVolumes());
  EXPECT_EQ(Scene.TransformOptimization(), toAutomatic);
  // A collector made with true owns the items that CollectShapes creates in it. One made with
  // false only refers to items of another collector.
  TShapesCollector Collector(true);
  const TMatrix4 Placement = TranslationMatrix(TVector3(0, 0, -1));
  // Without the options argument the items refer to the scene's own render options. Each box gives
  // one item, and the placement is stored with it instead of changing the shape.
  Scene.CollectShapes(Collector, CameraAt(5), Placement);
  ASSERT_EQ(Collector.Shapes().Count(), 2u);
  for (const TCollectedShape *Item : Collector.Shapes()) {
    EXPECT_EQ(Item->RenderOptions, Scene.RenderOptions());
    EXPECT_TRUE(TMatrix4::PerfectlyEquals(Item->SceneTransform, Placement));
    EXPECT_FALSE(Item->DynamicTransform);
    EXPECT_EQ(Item->DepthRange, drFull);
    EXPECT_TRUE(Item->ReceiveShadowVolumes);
  }
  // Given options win; a camera looking away collects nothing.
  TZelmarRenderOptions Options(nullptr);
  // Collecting appends to what the list holds. Without this call item 0 would still be the one
  // from the first collection, with the scene's own options.
  Collector.Clear();
  Scene.CollectShapes(Collector, CameraAt(5), Placement, &Options);
  EXPECT_EQ(Collector.Shapes()[0].RenderOptions, &Options);
  Collector.Clear();
  TRenderCamera Away = CameraAt(5);
  Away.Direction = {0, 0, 1};
  // Turning the direction alone would not turn the view. With the new matrix the camera at z = 5
  // sees only what lies beyond z = 5, while the boxes are around z = 0.
  Away.Matrix = LookDirMatrix(Away.Position, Away.Direction, Away.Up);
  Scene.CollectShapes(Collector, Away, TMatrix4::Identity());
  EXPECT_TRUE(Collector.Shapes().Empty());
}

TEST_F(ShapesRenderer, CollectFromKeepsThePassesShapes)
{
  TZelmarScene &Receiving = NewScene();
  TZelmarScene &NotReceiving = NewScene();
  NotReceiving.SetReceiveShadowVolumes(false);
  TShapesCollector All(true);
  Receiving.CollectShapes(All, CameraAt(5), TMatrix4::Identity());
  NotReceiving.CollectShapes(All, CameraAt(5), TMatrix4::Identity());
  ASSERT_EQ(All.Shapes().Count(), 4u);
  // An item must pass both sets. The two scenes give four items, an opaque and a blended one each;
  // asking for receivers leaves the two of the first scene, and asking for opaque ones too leaves
  // one. An empty set lets nothing through, so that case counts 0.
  const struct {
    const char *Name;
    TBooleanSet Blending, Receivers;
    std::size_t Count;
  } Cases[] = {
      {"opaque", TBooleanSet::Only(false), TBooleanSet::Both(), 2},
      {"blended", TBooleanSet::Only(true), TBooleanSet::Both(), 2},
      {"receivers", TBooleanSet::Both(), TBooleanSet::Only(true), 2},
      {"opaque receivers", TBooleanSet::Only(false), TBooleanSet::Only(true), 1},
      {"blended non-receivers", TBooleanSet::Only(true), TBooleanSet::Only(false), 1},
      {"everything", TBooleanSet::Both(), TBooleanSet::Both(), 4},
      {"nothing", TBooleanSet(), TBooleanSet::Both(), 0},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The pass list holds pointers to the items of All, so All has to stay alive and unchanged for
    // as long as a pass list filled from it is in use.
    TShapesCollector Pass(false);
    Pass.CollectFrom(All, Case.Blending, Case.Receivers);
    ASSERT_EQ(Pass.Shapes().Count(), Case.Count);
    for (const TCollectedShape *Item : Pass.Shapes()) {
      EXPECT_TRUE(Case.Blending.Contains(Item->UseBlending()));
      EXPECT_TRUE(Case.Receivers.Contains(Item->ReceiveShadowVolumes));
      // Shared, not copied.
      bool Found = false;
      for (const TCollectedShape *Source : All.Shapes())
        Found = Found || Source == Item;
      EXPECT_TRUE(Found);
    }
  }
  // Options with blending off, or a solid colour, put the transparent box in the opaque pass.
  for (const bool SolidColour : {false, true}) {
    // The collected items keep a pointer to these options, and whether an item blends depends on
    // them. They are declared before the collectors so that they are destroyed after them.
    TZelmarRenderOptions Options(nullptr);
    if (SolidColour)
      Options.SetMode(rmSolidColor);
    else
      Options.SetBlending(false);
    TShapesCollector Collected(true);
    Receiving.CollectShapes(Collected, CameraAt(5), TMatrix4::Identity(), &Options);
    TShapesCollector Blended(false);
    Blended.CollectFrom(Collected, TBooleanSet::Only(true), TBooleanSet::Both());
    EXPECT_TRUE(Blended.Shapes().Empty()) << SolidColour;
  }
  // A sharing list takes no ownership.
  TShapesCollector Sharing(false);
  // Adding a shape creates a new item, which needs an owner. A list made with false refuses with
  // an exception instead of creating an item nobody would free.
  EXPECT_THROW(Sharing.AddShape(*All.Shapes()[0].Shape, nullptr, TMatrix4::Identity(), false, drFull, true),
               EInternalError);
}

// Records each render event as text: the whole part of the x translation, then b or o for a pass
// with or without blending. A call with a translation of 7 in a blending pass gives "7b". The
// events are bound to the address of the log, so it must outlive their last run.
struct TEventLog {
  std::vector<std::string> Calls;
  void Event(const TTransformation &Transformation, const TRenderOnePassParams &PassParams)
  {
    // Data is indexed by column first, so column 3 holds the translation and Data[3][0] its x.
    Calls.push_back(std::to_string(Integer(Transformation.Transform.Data[3][0])) +
                    (PassParams.UsingBlending ? "b" : "o"));
  }
};

TEST_F(ShapesRenderer, RenderEventsRunBeforeTheShapesAlsoWithNone)
{
  TEventLog Log;
  TShapesCollector All(true);
  // Through render parameters, as a transform that draws itself adds them.
  TBasicRenderParams Params;
  // AddRenderEvent on the parameters puts the event into this collector together with the
  // transformation set below, so both are filled in before it is called.
  Params.Collector = &All;
  TTransformation Moved;
  Moved.Init();
  Moved.Translate(TVector3(7, 0, 0));
  Params.Transformation = &Moved;
  Params.AddRenderEvent(TRenderEvent::Method<&TEventLog::Event>(&Log));
  All.AddRenderEvent(TRenderEvent::Method<&TEventLog::Event>(&Log), IdentityTransformation());
  TShapesCollector Pass(false);
  // All holds events but no shapes. The pass list must take over the events all the same, or
  // drawing it would run none.
  Pass.CollectFrom(All, TBooleanSet::Both(), TBooleanSet::Both());
  ASSERT_NE(Pass.RenderEvents(), nullptr);
  EXPECT_EQ(Pass.RenderEvents()->size(), 2u);
  TShapesRenderer Shapes;
  TRenderer Renderer(*Cache);
  TRenderOnePassParams PassParams;
  PassParams.Init();
  // Handed on to the events with the other pass parameters; this is why both entries of the log
  // end in b.
  PassParams.UsingBlending = true;
  Renderer.RenderBegin(CameraAt(5), {});
  Shapes.Render(Pass, Renderer, CameraAt(5), PassParams);
  Renderer.RenderEnd();
  // Events run in the order they were added: first the one moved by 7, then the one with the
  // identity transformation, which gives 0.
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"7b", "0b"}));
  EXPECT_EQ(Renderer.ShapesRendered(), 0);
  // A source without events leaves none.
  TShapesCollector Empty(true);
  // Pass still has the two events from before. Collecting anew must replace them, and having none
  // is reported as a null pointer, not as an empty list.
  Pass.CollectFrom(Empty, TBooleanSet::Both(), TBooleanSet::Both());
  EXPECT_EQ(Pass.RenderEvents(), nullptr);
}

TEST_F(ShapesRenderer, CollectedShapesSortByTheirOwnPlacement)
{
  TZelmarScene &Scene = NewScene();
  TShapesCollector All(true);
  // The same shapes placed three times along the view.
  for (const Single Z : {-2.0f, -8.0f, -5.0f})
    Scene.CollectShapes(All, CameraAt(5), TranslationMatrix(TVector3(0, 0, Z)));
  // Three placements of two boxes. Only the opaque box of each placement goes into the list sorted
  // below, which leaves three items to order.
  ASSERT_EQ(All.Shapes().Count(), 6u);
  TShapesCollector Opaque(false);
  Opaque.CollectFrom(All, TBooleanSet::Only(false), TBooleanSet::Both());
  // Reads the z translation of each item's placement, in list order. The shape is the same in all
  // three items, so a sort that looked only at the shape could not tell them apart.
  const auto Zs = [](const TShapesCollector &C) {
    std::vector<Integer> Result;
    for (const TCollectedShape *Item : C.Shapes())
      Result.push_back(Integer(Item->SceneTransform.Data[3][2]));
    return Result;
  };
  // From the camera at z = 5 the placements -2, -8 and -5 lie 7, 13 and 10 away, so back to front
  // is -8, -5, -2.
  Opaque.Shapes().SortBackToFront(CameraAt(5), sort3D);
  EXPECT_EQ(Zs(Opaque), (std::vector<Integer>{-8, -5, -2}));
  Opaque.Shapes().SortFrontToBack(CameraAt(5), sort3D);
  EXPECT_EQ(Zs(Opaque), (std::vector<Integer>{-2, -5, -8}));
  // The list is still front to back from the sort before, so a real back-to-front sort would
  // reverse it. The unchanged order shows that sortNone moves nothing.
  Opaque.Shapes().SortBackToFront(CameraAt(5), sortNone);
  EXPECT_EQ(Zs(Opaque), (std::vector<Integer>{-2, -5, -8}));
}

TEST_F(ShapesRenderer, TransformOptimizationDecidesTheDynamicTransformFlag)
{
  TZelmarScene &Scene = NewScene();
  TZelmarRootTransform Root(nullptr);
  TZelmarTransform Holder(nullptr);
  Root.Add(&Scene);
  EXPECT_FALSE(Scene.DynamicTransform()) << "placed once";
  Root.Add(&Holder);
  Holder.Add(&Scene);
  // One placement is directly under the root, the other through Holder. With toAutomatic the
  // second reference is what turns the flag on.
  ASSERT_EQ(Scene.WorldReferences(), 2);
  EXPECT_TRUE(Scene.DynamicTransform()) << "placed twice";
  TShapesCollector Collector(true);
  Scene.CollectShapes(Collector, CameraAt(5), TMatrix4::Identity());
  ASSERT_FALSE(Collector.Shapes().Empty());
  EXPECT_TRUE(Collector.Shapes()[0].DynamicTransform);
  // The explicit setting wins over the number of placements: the scene is still in the world twice
  // here.
  Scene.SetTransformOptimization(toStatic);
  EXPECT_FALSE(Scene.DynamicTransform());
  // Back to a single placement, where toAutomatic gives false. The true that follows can therefore
  // come only from toDynamic.
  Holder.Remove(&Scene);
  Scene.SetTransformOptimization(toDynamic);
  EXPECT_TRUE(Scene.DynamicTransform());
  // The setter accepts a number that is none of the named values; the exception comes when
  // DynamicTransform has to decide by it.
  Scene.SetTransformOptimization(TTransformOptimization(7));
  try {
    (void)Scene.DynamicTransform();
    FAIL() << "no exception";
  } catch (const EInternalError &E) {
    EXPECT_NE(std::string(E.what()).find(": TransformOptimization?"), std::string::npos) << E.what();
  }
  // A valid value is restored before the scene is used again. The scene belongs to the fixture and
  // outlives Root and Holder, so it is taken out of both before they are destroyed.
  Scene.SetTransformOptimization(toAutomatic);
  Root.Remove(&Holder);
  Root.Remove(&Scene);
}

TEST_F(ShapesRenderer, SceneRenderingDisabledDrawsNothing)
{
  TZelmarScene &Scene = NewScene();
  for (const bool Enabled : {true, false}) {
    SCOPED_TRACE(Enabled ? "enabled" : "disabled");
    // This switch is global, so it is set back to true right after each use; left at false it
    // would also stop the drawing of the tests that run later.
    SceneRenderingEnabled = Enabled;
    RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
    RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 1));
    TRenderer Renderer(*Cache);
    Scene.Render(Renderer, CameraAt(3), TMatrix4::Identity());
    SceneRenderingEnabled = true;
    EXPECT_EQ(Scene.Collector().Shapes().Count(), Enabled ? 2u : 0u);
    EXPECT_EQ(Renderer.ShapesRendered(), Enabled ? 2 : 0);
    // The second way to the shapes: Render fills the scene's own collector, CollectShapes one
    // given from outside. Both have to obey the switch.
    TShapesCollector Collector(true);
    SceneRenderingEnabled = Enabled;
    Scene.CollectShapes(Collector, CameraAt(3), TMatrix4::Identity());
    SceneRenderingEnabled = true;
    EXPECT_EQ(Collector.Shapes().Count(), Enabled ? 2u : 0u);
    // The red box on the left of the picture.
    TVector3Byte Left;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The centre of pixel (8, 16) is at -0.47 of the half width. On the box fronts at z = 1, 2
    // from the camera, that is x = -0.94, within the red box's -2.5 to -0.5. When disabled, the
    // black of the clear remains.
    glReadPixels(Size / 4, Size / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &Left);
    EXPECT_EQ(Left, Enabled ? TVector3Byte(255, 0, 0) : TVector3Byte(0, 0, 0));
  }
}

TEST_F(ShapesRenderer, SceneDrawingNothingCountsZero)
{
  TZelmarScene &Seen = NewScene();
  TZelmarScene &Culled = NewScene();
  TRenderer Renderer(*Cache);
  RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
  // Leaves a count of 2 in the shared renderer. Only then does the 0 after the culled scene show
  // that the counters start anew with each rendering instead of keeping the last result.
  Seen.Render(Renderer, CameraAt(3), TMatrix4::Identity());
  EXPECT_EQ(Renderer.ShapesRendered(), 2);
  // The whole scene behind the camera.
  Culled.Render(Renderer, CameraAt(3), TranslationMatrix(TVector3(0, 0, 10)));
  EXPECT_EQ(Culled.ShapesCulled(), 2);
  EXPECT_EQ(Renderer.ShapesRendered(), 0);
  EXPECT_EQ(Renderer.DrawCalls(), 0);
}

// The first frame in a GL context prepares every shape, also those out of view, drawing
// none of them: a shape coming into view later links no program then.
TEST_F(ShapesRenderer, FirstFramePreparesShapesOutOfView)
{
  TZelmarScene &Culled = NewScene();
  TRenderer Renderer(*Cache);
  RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
  EXPECT_FALSE(Culled.RenderingPrepared());
  // Moved to z = 10 the boxes are behind the camera at z = 3, so everything made by this call
  // comes from preparing and not from drawing.
  Culled.Render(Renderer, CameraAt(3), TranslationMatrix(TVector3(0, 0, 10)));
  EXPECT_TRUE(Culled.RenderingPrepared());
  EXPECT_EQ(Culled.ShapesCulled(), 2);
  EXPECT_EQ(Renderer.ShapesRendered(), 0);
  EXPECT_EQ(Renderer.DrawCalls(), 0);
  Integer Prepared = 0;
  for (TShape *Shape : Culled.Shapes().TraverseList(false, false, false))
    if (auto *GLShape = dynamic_cast<TGLShape *>(Shape);
        GLShape != nullptr && GLShape->ProgramCache() != nullptr)
      ++Prepared;
  EXPECT_EQ(Prepared, 2);
  // In view now: drawn with the programs made while preparing.
  const TShaderProgramCache *Before =
      dynamic_cast<TGLShape *>(Culled.Shapes().TraverseList(false, false, false)[0])->ProgramCache();
  Culled.Render(Renderer, CameraAt(3), TMatrix4::Identity());
  EXPECT_EQ(Renderer.ShapesRendered(), 2);
  // Compares the addresses: the shape must still use the program cache from the preparing frame,
  // not one made when it came into view.
  EXPECT_EQ(dynamic_cast<TGLShape *>(Culled.Shapes().TraverseList(false, false, false)[0])->ProgramCache(),
            Before);
  // Closing the context drops the prepared state, so a later frame prepares again. TearDown closes
  // this scene a second time, which the call has to allow.
  Culled.GLContextClose();
  EXPECT_FALSE(Culled.RenderingPrepared());
}

// A point light's radius leaves it out of the program of a shape beyond its reach, unless
// the scene is placed by a changing transformation (then its box tells nothing).
TEST_F(ShapesRenderer, LightRadiusLeavesOutShapesBeyondItUnlessDynamic)
{
  WriteText(Dir.File("radius.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\n"
                                     "NavigationInfo { headlight FALSE }\n"
                                     "PointLight { location 0 0 0 radius 2 }\n"
                                     "DEF Near Shape { appearance Appearance { material Material { } }\n"
                                     "  geometry Box { size 1 1 1 } }\n"
                                     "Transform { translation 0 0 -20 children\n"
                                     "  DEF Far Shape { appearance Appearance { material Material { } }\n"
                                     "    geometry Box { size 1 1 1 } } }\n");
  // The near box lies around the light, well within radius 2, while the far one begins at z =
  // -19.5. Placed statically, only the near box gets the light and the hashes differ; placed
  // dynamically, both get it and the hashes agree.
  for (const TTransformOptimization Optimization : {toStatic, toDynamic}) {
    SCOPED_TRACE(Optimization == toStatic ? "static" : "dynamic");
    Scenes.push_back(std::make_unique<TZelmarScene>(nullptr));
    TZelmarScene &Scene = *Scenes.back();
    Scene.LoadUrl(Dir.File("radius.x3dv"));
    Scene.SetTransformOptimization(Optimization);
    TRenderer Renderer(*Cache);
    RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
    // From z = 30 both boxes are in view, at 30 and 50 within the far distance of 100. Rendering
    // has to come before the hashes are read, as the program caches are made by it.
    Scene.Render(Renderer, CameraAt(30), TMatrix4::Identity());
    const TShapeList &Shapes = Scene.Shapes().TraverseList(false, false, false);
    ASSERT_EQ(Shapes.Count(), 2);
    const auto *Near = dynamic_cast<TGLShape *>(Shapes[0]), *Far = dynamic_cast<TGLShape *>(Shapes[1]);
    ASSERT_NE(Near->ProgramCache(), nullptr);
    ASSERT_NE(Far->ProgramCache(), nullptr);
    // Two boxes that differ only in the lights they get.
    EXPECT_EQ(Near->ProgramCache()->Hash == Far->ProgramCache()->Hash, Optimization == toDynamic);
  }
}

TEST_F(ShapesRenderer, OcclusionCullingTurnsBatchingOff)
{
  if (!OcclusionCullingUsable())
    GTEST_SKIP() << "no occlusion queries";
  TZelmarScene &Scene = NewScene();
  for (const bool Culling : {false, true}) {
    SCOPED_TRACE(Culling ? "culling" : "no culling");
    // Batching is asked for in both rounds, so its absence in the second comes from culling alone.
    // The two Used values tell what the last Render did, not what was set.
    Scene.SetDynamicBatching(true);
    Scene.SetOcclusionCulling(Culling);
    TRenderer Renderer(*Cache);
    RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
    Scene.Render(Renderer, CameraAt(3), TMatrix4::Identity());
    EXPECT_EQ(Scene.ShapesRenderer().OcclusionCullingUsed(), Culling);
    EXPECT_EQ(Scene.ShapesRenderer().DynamicBatchingUsed(), !Culling);
  }
}

} // namespace shapes_renderer_gl_test

namespace shapes_renderer_gl_test {

/* The pixel at X, Y of the back buffer. */
TVector3Byte PixelAt(Integer X, Integer Y)
{
  TVector3Byte P;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL counts Y from the bottom row. The pixel has to be read after the drawing and before the
  // next clear.
  glReadPixels(X, Y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &P);
  return P;
}

TEST_F(ShapesRenderer, StatisticsCountTheShapesDrawnAndTheScene)
{
  TZelmarScene &Scene = NewScene();
  TRenderer Renderer(*Cache);
  RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
  // Starts at zero and then adds up over all Render calls until the renderer gets another record
  // or none, so each text expected below includes the calls before it.
  TRenderStatistics S{};
  Renderer.SetStatistics(&S);
  Scene.Render(Renderer, CameraAt(3), TMatrix4::Identity());
  EXPECT_EQ(S.ToString(), "Shapes 2 (with blending: 1) / 2, Scenes: 1 / 1, Draw calls: 2");
  // Moved to the left, the green box stays in view, the red one leaves it.
  Scene.Render(Renderer, CameraAt(3), TranslationMatrix(TVector3(-5, 0, 0)));
  EXPECT_EQ(S.ToString(), "Shapes 3 (with blending: 2) / 4, Scenes: 2 / 2, Draw calls: 3");
  // Behind the camera: visible, not rendered.
  Scene.Render(Renderer, CameraAt(3), TranslationMatrix(TVector3(0, 0, 10)));
  // A scene culled as a whole raises only the total of scenes, from 2 to 3. Its two shapes are not
  // added to the 4.
  EXPECT_EQ(S.ToString(), "Shapes 3 (with blending: 2) / 4, Scenes: 2 / 3, Draw calls: 3");
  // Drawn again in a light's shadow: the draw calls count, nothing else.
  TX3DNode *Light = TPointLightNode::Create("", "");
  Renderer.SetLightOff(Light);
  Scene.Render(Renderer, CameraAt(3), TMatrix4::Identity());
  // The renderer refers to the light node while it is set, so it is taken back before the node is
  // freed.
  Renderer.SetLightOff(nullptr);
  Light->FreeIfUnused();
  EXPECT_EQ(S.ToString(), "Shapes 3 (with blending: 2) / 4, Scenes: 2 / 3, Draw calls: 5");
  // Without a record nothing is counted.
  Renderer.SetStatistics(nullptr);
  Scene.Render(Renderer, CameraAt(3), TMatrix4::Identity());
  EXPECT_EQ(S.ShapesRendered, 3);
}

TEST_F(ShapesRenderer, PrepareRenderSelfMakesEverythingButDraws)
{
  TZelmarScene &Scene = NewScene();
  TRenderer Renderer(*Cache);
  TRenderStatistics S{};
  Renderer.SetStatistics(&S);
  // Both preparing modes come before the drawing one. The record and the picture are cleared in
  // each round, so a draw made while preparing would show in the counts and at the red pixel.
  for (const TRenderMode Mode : {rmPrepareRenderSelf, rmPrepareRenderClones, rmRender}) {
    SCOPED_TRACE(Integer(Mode));
    RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
    RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 1));
    S = TRenderStatistics{};
    Renderer.SetRenderMode(Mode);
    Renderer.RenderBegin(CameraAt(3), {});
    // RenderShape is called directly here, without Scene.Render, so the test itself provides the
    // options and the begin and end around the call, and takes the options back afterwards.
    Renderer.SetRenderOptions(Scene.RenderOptions());
    TGLShape *Red = dynamic_cast<TGLShape *>(Scene.Shapes().TraverseList(true, true, false)[0]);
    ASSERT_NE(Red, nullptr);
    Renderer.RenderShape(*Red, TMatrix4::Identity());
    Renderer.RenderEnd();
    Renderer.SetRenderOptions(nullptr);
    EXPECT_EQ(S.DrawCalls, Mode == rmRender ? 1 : 0);
    EXPECT_EQ(Renderer.ShapesRendered(), Mode == rmRender ? 1 : 0);
    EXPECT_EQ(PixelAt(Size / 4, Size / 2),
              Mode == rmRender ? TVector3Byte(255, 0, 0) : TVector3Byte(0, 0, 0));
  }
}

TEST_F(ShapesRenderer, PrepareResourcesMakesTheBatchingPoolOnlyWhenBatching)
{
  TRenderer Renderer(*Cache);
  TRenderStatistics S{};
  Renderer.SetStatistics(&S);
  // Options of the test's own, so that the check below can see by the address whether
  // PrepareResources leaves the renderer with the same ones.
  TZelmarRenderOptions Options(nullptr);
  Renderer.SetRenderOptions(&Options);
  RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
  RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 1));
  TShapesRenderer Shapes;
  Shapes.PrepareResources(Renderer);
  EXPECT_EQ(Shapes.Batching(), nullptr) << "batching off";
  // The flag is read when resources are prepared; setting it alone makes no pool, hence the second
  // call.
  Shapes.DynamicBatching = true;
  Shapes.PrepareResources(Renderer);
  ASSERT_NE(Shapes.Batching(), nullptr);
  // Nothing drawn nor counted; the renderer as it was.
  EXPECT_EQ(S.DrawCalls, 0);
  EXPECT_EQ(PixelAt(Size / 2, Size / 2), TVector3Byte(0, 0, 0));
  EXPECT_EQ(Renderer.RenderMode(), rmRender);
  EXPECT_EQ(Renderer.RenderOptions(), &Options);
  EXPECT_EQ(Renderer.Statistics(), &S);
  // The merge targets then draw as before.
  TZelmarScene &Scene = NewScene();
  Scene.SetDynamicBatching(true);
  // With no options left from the test, the scene is drawn with its own.
  Renderer.SetRenderOptions(nullptr);
  Scene.Render(Renderer, CameraAt(3), TMatrix4::Identity());
  EXPECT_EQ(PixelAt(Size / 4, Size / 2), TVector3Byte(255, 0, 0));
  // This shapes renderer is local and TearDown does not know it, so its GL resources are released
  // here, while the window still exists.
  Shapes.GLContextClose();
}

} // namespace shapes_renderer_gl_test

namespace shapes_renderer_gl_test {

// The filters decide from the shape, the light and where the light comes from, so this runs
// without a window. The shape belongs to scene A, which makes A's light its own and B's a foreign
// one.
TEST(ShapesRendererLightFilters, OwnSceneGlobalLightsAndShadowVolumeLightsAreSwitchedOff)
{
  // Scene A: a shape and a global light casting shadow volumes; scene B: a global light.
  TZelmarScene A(nullptr), B(nullptr);
  A.Load(LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry Box { } }\n"
                                  "DirectionalLight { global TRUE shadowVolumes TRUE }\n",
                                  ""),
         true);
  B.Load(
      LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\nDirectionalLight { global TRUE }\n", ""),
      true);
  ASSERT_EQ(A.GlobalLights().size(), 1u);
  ASSERT_EQ(B.GlobalLights().size(), 1u);
  const TShapeList &Shapes = A.Shapes().TraverseList(true, true, false);
  ASSERT_EQ(Shapes.Count(), 1);
  const auto *Shape = dynamic_cast<const TGLShape *>(Shapes[0]);
  ASSERT_NE(Shape, nullptr);
  const TLightInstance &OwnLight = A.GlobalLights()[0], &OtherLight = B.GlobalLights()[0];
  // Global tells whether the light comes from the list of global lights or from the shape's state.
  // A's light is refused from the list because the state already brings it; otherwise it would
  // light the shape twice. The shadow volume case uses Global false, so the own-scene rule cannot
  // be what switches that light off.
  struct TCase {
    const char *Name;
    bool ShadowAware;
    const TLightInstance *Light;
    bool Global;
    bool On;
  } const Cases[] = {
      {"its own scene's light among the global ones", false, &OwnLight, true, false},
      {"its own scene's light in its state", false, &OwnLight, false, true},
      {"another scene's global light", false, &OtherLight, true, true},
      {"a light casting shadow volumes, in a pass without them", true, &OwnLight, false, false},
      {"another scene's light not casting them, in that pass", true, &OtherLight, true, true},
  };
  TShapesRenderer Renderer;
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The filter gets the flag by reference and starts from a light that is on, so a case
    // expecting true shows that the filter left it alone.
    bool On = true;
    if (Case.ShadowAware)
      Renderer.ShadowAwareLightFilter(*Shape, *Case.Light, Case.Global, On);
    else
      Renderer.LightFilter(*Shape, *Case.Light, Case.Global, On);
    EXPECT_EQ(On, Case.On);
  }
}

} // namespace shapes_renderer_gl_test
