// The world root without a display: the list of scenes casting global lights (kept as
// scenes enter and leave the world, switch CastGlobalLights or are freed), the headlight
// choice, the main scene's observer and the warnings after loading.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/triangles.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/world_root_transform.h"
#include "engine/scene/bindable_stack.h"
#include "engine/transform/camera.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zelmar::world_root_transform_test {

using test::TLogCapture;

// Builds small worlds from X3D text and compares what the root keeps after each step with what the
// step should have changed. Scenes are added as raw pointers while a unique_ptr or an explicit
// delete owns them; the root is declared before them, so it is still alive when they are freed and
// has to drop its pointers to them. Listed hands out the registration list as a plain vector,
// which makes order and duplicates part of the comparison. Where log messages are counted, the
// capture starts just before the call under test.
std::vector<TZelmarScene *> Listed(const TZelmarRootTransform &Root)
{
  return Root.InternalScenesCastGlobalLights();
}

// The header and profile are put in front of Nodes, so callers pass only the body. An empty body
// still gives a loaded scene, which is enough for the registration tests. The caller has to free
// the result.
TZelmarScene *NewScene(const std::string &Nodes = "")
{
  auto *Scene = new TZelmarScene(nullptr);
  Scene->Load(LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Interchange\n" + Nodes, ""), true);
  return Scene;
}

TEST(WorldRootTransform, ScenesCastingGlobalLightsAreListedWhileInTheWorld)
{
  TZelmarRootTransform Root(nullptr);
  std::unique_ptr<TZelmarScene> Casting(NewScene()), Plain(NewScene());
  // Set while the scene is outside the world, so it is Add that has to register it.
  Casting->SetCastGlobalLights(true);
  EXPECT_TRUE(Listed(Root).empty()) << "not in the world yet";
  Root.Add(Casting.get());
  Root.Add(Plain.get());
  EXPECT_EQ(Listed(Root), std::vector<TZelmarScene *>{Casting.get()});
  // Switching the value while in the world.
  Plain->SetCastGlobalLights(true);
  // The list keeps the order of registration: Plain switched its value on last and comes second.
  EXPECT_EQ(Listed(Root), (std::vector<TZelmarScene *>{Casting.get(), Plain.get()}));
  Plain->SetCastGlobalLights(true); // unchanged: not listed twice
  EXPECT_EQ(Listed(Root).size(), 2u);
  Casting->SetCastGlobalLights(false);
  EXPECT_EQ(Listed(Root), std::vector<TZelmarScene *>{Plain.get()});
  // Leaving the world, and a scene deep in the tree.
  Root.Remove(Plain.get());
  // Plain keeps CastGlobalLights on after leaving, so the steps below list it again without
  // another call to the setter.
  EXPECT_TRUE(Listed(Root).empty());
  auto Holder = std::make_unique<TZelmarTransform>(nullptr);
  // Plain is attached before Holder enters the world, so registration has to reach down into an
  // added subtree and not only see the added object itself.
  Holder->Add(Plain.get());
  Root.Add(Holder.get());
  EXPECT_EQ(Listed(Root), std::vector<TZelmarScene *>{Plain.get()});
  // Freed while in the world.
  Plain.reset();
  EXPECT_TRUE(Listed(Root).empty());
  // The same check for a direct child of the root; the scene freed above hung below Holder.
  auto *Heap = NewScene();
  Heap->SetCastGlobalLights(true);
  Root.Add(Heap);
  EXPECT_EQ(Listed(Root).size(), 1u);
  delete Heap;
  EXPECT_TRUE(Listed(Root).empty());
}

TEST(WorldRootTransform, UnregisteringAnUnlistedSceneWarnsAndChangesNothing)
{
  TZelmarRootTransform Root(nullptr);
  std::unique_ptr<TZelmarScene> Scene(NewScene());
  TLogCapture Log;
  // The scene was never added, so there is no entry to remove. This must end in one warning and
  // leave the list as it was.
  Root.UnregisterCastGlobalLights(Scene.get());
  EXPECT_EQ(Log.CountWarnings("but it was not on the list InternalScenesCastGlobalLights"), 1);
  EXPECT_TRUE(Listed(Root).empty());
}

// MainSceneNodes separates two cases that are easily confused: nullptr means no main scene, ""
// means a main scene without nodes. Under hlMainScene the first expects no headlight, the second
// the default one.
struct THeadlightCase {
  const char *Name;
  TUseHeadlight Use;
  const char *MainSceneNodes; // nullptr: no main scene
  enum { None, Default, Custom } Expected;
};

TEST(WorldRootTransform, EffectiveHeadlightFollowsUseHeadlightAndTheMainScene)
{
  const THeadlightCase Cases[] = {
      {"on", hlOn, nullptr, THeadlightCase::Default},
      {"off", hlOff, "", THeadlightCase::None},
      {"main scene missing", hlMainScene, nullptr, THeadlightCase::None},
      {"main scene without NavigationInfo", hlMainScene, "", THeadlightCase::Default},
      {"main scene turns it off", hlMainScene, "NavigationInfo { headlight FALSE }", THeadlightCase::None},
      {"main scene's own headlight node", hlMainScene, "NavigationInfo { headlightNode SpotLight { } }",
       THeadlightCase::Custom},
  };
  for (const THeadlightCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TZelmarRootTransform Root(nullptr);
    Root.SetUseHeadlight(Case.Use);
    std::unique_ptr<TZelmarScene> Main(Case.MainSceneNodes != nullptr ? NewScene(Case.MainSceneNodes)
                                                                      : nullptr);
    if (Main) {
      Root.Add(Main.get());
      Root.SetMainScene(Main.get());
    }
    TAbstractLightNode *Headlight = Root.EffectiveHeadlight();
    switch (Case.Expected) {
    case THeadlightCase::None:
      EXPECT_EQ(Headlight, nullptr);
      break;
    case THeadlightCase::Default:
      // Compared by identity: the root must answer its own default node, not merely a light of the
      // same kind.
      EXPECT_EQ(Headlight, Root.DefaultHeadlightNode());
      EXPECT_NE(dynamic_cast<TDirectionalLightNode *>(Headlight), nullptr);
      break;
    case THeadlightCase::Custom:
      // The custom node is a spot light because the default is directional, so the type alone
      // tells which was chosen.
      EXPECT_NE(dynamic_cast<TSpotLightNode *>(Headlight), nullptr);
      break;
    }
  }
}

TEST(WorldRootTransform, MainSceneIsForgottenWhenFreedAndReportsOnlyChanges)
{
  TZelmarRootTransform Root(nullptr);
  auto *Scene = NewScene();
  Root.Add(Scene);
  // Read after Add, so a change counted for the scene entering the world is not mistaken for one
  // from SetMainScene.
  const Int64 Before = Root.VisibleNonGeometryChangeCounter();
  Root.SetMainScene(Scene);
  const Int64 Once = Root.VisibleNonGeometryChangeCounter();
  EXPECT_GT(Once, Before);
  Root.SetMainScene(Scene);
  EXPECT_EQ(Root.VisibleNonGeometryChangeCounter(), Once) << "the same scene again: no change";
  // The scene is still the main scene here; the root has to clear its pointer without a call to
  // SetMainScene.
  delete Scene;
  EXPECT_EQ(Root.MainScene(), nullptr);
}

// Shared by both camera events, so it counts viewpoint and navigation changes together. It
// outlives a test and has to be zeroed before counting.
int BoundChanges = 0;
void CountBoundChange(TZelmarCamera *, void *)
{
  ++BoundChanges;
}

TEST(WorldRootTransform, MainScenesBoundNodesReachTheMainCamera)
{
  TZelmarRootTransform Root(nullptr);
  TZelmarCamera Camera(nullptr);
  Root.Add(&Camera);
  Root.SetMainCamera(&Camera);
  Camera.OnBoundViewpointChanged.Proc = &CountBoundChange;
  Camera.OnBoundNavigationInfoChanged.Proc = &CountBoundChange;
  std::unique_ptr<TZelmarScene> Scene(NewScene(
      "Viewpoint { } DEF V2 Viewpoint { position 0 0 20 } NavigationInfo { } DEF N2 NavigationInfo { }"));
  Root.Add(Scene.get());
  // V2 and N2 are the second nodes of their kind. The first ones are bound on loading, so binding
  // these is a real change.
  auto *V2 = dynamic_cast<TAbstractBindableNode *>(
      Scene->RootNode()->TryFindNodeByName(TAbstractBindableNode::StaticClass(), "V2", false));
  auto *N2 = dynamic_cast<TAbstractBindableNode *>(
      Scene->RootNode()->TryFindNodeByName(TAbstractBindableNode::StaticClass(), "N2", false));
  ASSERT_TRUE(V2 && N2);
  // Zeroed after the setup, so events from loading or adding the scene do not count.
  BoundChanges = 0;
  Scene->Viewpoints().Set_Bind(V2, true);
  EXPECT_EQ(BoundChanges, 0) << "not the main scene";
  Root.SetMainScene(Scene.get());
  Scene->Viewpoints().Set_Bind(V2, false);
  // Becoming the main scene and unbinding V2 give one event together.
  EXPECT_EQ(BoundChanges, 1);
  Scene->NavigationInfos().Set_Bind(N2, true);
  EXPECT_EQ(BoundChanges, 2);
  Root.SetMainScene(nullptr);
  Scene->NavigationInfos().Set_Bind(N2, false);
  EXPECT_EQ(BoundChanges, 2) << "unhooked";
}

TEST(WorldRootTransform, LoadedWarnsAboutDeprecatedSettingsAndATransformedRoot)
{
  {
    // An untouched root is the baseline: it must load without a warning.
    TZelmarRootTransform Root(nullptr);
    TLogCapture Log;
    Root.Loaded();
    EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
  }
  TZelmarRootTransform Root(nullptr);
  std::unique_ptr<TZelmarScene> Scene(NewScene());
  Root.Add(Scene.get());
  Root.SetMainScene(Scene.get());
  // All three causes are set before a single Loaded call, and each must be reported once, without
  // hiding the others.
  Root.SetUseHeadlight(hlOn);
  Root.SetTranslation(TVector3(1, 0, 0));
  TLogCapture Log;
  Root.Loaded();
  EXPECT_EQ(Log.CountWarnings("UseHeadlight is deprecated"), 1);
  EXPECT_EQ(Log.CountWarnings("MainScene is deprecated"), 1);
  EXPECT_EQ(Log.CountWarnings("has some transformation"), 1);
  Root.SetMainScene(nullptr);
}

TEST(WorldRootTransform, TrianglesOfTransparentMaterialsAreSeeThrough)
{
  TZelmarRootTransform Root(nullptr);
  // The middle value shows a tolerance: 0.00005 is above zero but still counts as opaque, while
  // 0.5 does not.
  for (const auto &[Transparency, SeeThrough] : {std::pair{"0", false}, {"0.00005", false}, {"0.5", true}}) {
    SCOPED_TRACE(Transparency);
    std::unique_ptr<TZelmarScene> Scene(
        NewScene(std::string("Shape { appearance Appearance { material Material { transparency ") +
                 Transparency + " } } geometry Box { } }"));
    // Only Shape is filled in, so the answer has to come from the shape's material and not from
    // the triangle's geometry.
    TTriangle Triangle{};
    Triangle.Shape = Scene->Shapes().TraverseList(true, true, false)[0];
    EXPECT_EQ(Root.ShapeIsTransparent(nullptr, &Triangle), SeeThrough);
  }
  // A missing triangle counts as opaque.
  EXPECT_FALSE(Root.ShapeIsTransparent(nullptr, nullptr));
}

} // namespace zelmar::world_root_transform_test
