// Services of the scene core around its graph: lookup of nodes, fields and events by
// name, compiled-script handlers, the caption, cloning, the change notifications
// (rebuilds, geometry, the bound viewpoint and NavigationInfo), loading through the nodes
// cache, reloading, a Url read from a design, and the edge statistics line.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/files/component_json_factory.h"
#include "engine/files/serializable_components.h"
#include "engine/scene/scene_core.h"
#include "engine/transform/physics_collider.h"
#include "engine/x3d/core/x3d_node_names.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Far comes before Near, so it is the viewpoint bound on load, and the notification test depends
// on that order. Boxed declares its own bounding box, from -2 to 2 on each axis, while the second
// Shape declares none; the two named Coordinate nodes therefore cover both ways a shape's box can
// react to new points.
const char *const GraphText = R"(#X3D V3.2 utf8
PROFILE Interchange
WorldInfo { title "Crumb Hall" }
WorldInfo { title "Second" }
DEF Far Viewpoint { position 0 0 10 }
DEF Near Viewpoint { position 0 0 2 }
DEF Nav NavigationInfo { speed 1 }
DEF Mover Transform {
  children [
    DEF Boxed Shape {
      bboxCenter 0 0 0 bboxSize 4 4 4
      geometry IndexedFaceSet { coord DEF BoxedCoord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] }
    }
    Shape { geometry IndexedFaceSet { coord DEF FreeCoord Coordinate { point [ 5 0 0, 6 0 0, 5 1 0 ] } coordIndex [ 0 1 2 -1 ] } }
  ]
}
DEF Clock TimeSensor { }
)";

// Tests compare exact totals and lists here, so a handler that runs once too often fails a test
// just as a handler that stays silent does.
struct TRecorder {
  int ChangedAll = 0, ViewpointVectors = 0, NavigationFields = 0;
  std::vector<std::pair<bool, TShape *>> Geometry;
  std::vector<std::string> Handled;
  void OnChangedAll(TObject *) { ++ChangedAll; }
  void OnViewpoint(TObject *) { ++ViewpointVectors; }
  void OnNavigation(TObject *) { ++NavigationFields; }
  // Keeps the arguments instead of a count, because a report about one shape and a report about
  // the whole geometry differ in them alone.
  void OnGeometry(TZelmarSceneCore *, bool Local, TShape *Shape) { Geometry.push_back({Local, Shape}); }
  // The prefix shows which handler ran and the field's name shows which value reached it, so one
  // string checks both.
  void First(TX3DField *Value, const TX3DTime &) { Handled.push_back("first " + Value->Name()); }
  void Second(TX3DField *Value, const TX3DTime &) { Handled.push_back("second " + Value->Name()); }
};

// Each call builds a separate scene without an owner component, so the returned pointer alone
// deletes it and a test may change the graph freely.
std::unique_ptr<TZelmarSceneCore> LoadGraph(const std::string &Text = GraphText)
{
  auto Scene = std::make_unique<TZelmarSceneCore>(nullptr);
  Scene->Load(LoadX3DClassicFromString(Text, ""), true);
  return Scene;
}

// Turns a thrown message into a plain string that can be compared exactly. A call that does not
// throw gives the marker text, which fails a comparison with a real message. Exceptions not
// derived from std::exception pass through to the test framework.
template <class F> std::string ErrorOf(F &&Call)
{
  try {
    Call();
  } catch (const std::exception &E) {
    return E.what();
  }
  return "(no exception)";
}

} // namespace

TEST(SceneCoreServices, LookupByName)
{
  TZelmarSceneCore Empty(nullptr);
  EXPECT_EQ(ErrorOf([&] { Empty.Node("Mover"); }), "Cannot find node \"Mover\" because no model is loaded");
  // Without a model the same lookup either throws or gives null, depending on fnNilOnMissing.
  EXPECT_EQ(Empty.FindNode(TX3DNode::StaticClass(), "Mover", {TFindNodeOption::fnNilOnMissing}), nullptr);

  const auto Scene = LoadGraph();
  EXPECT_EQ(Scene->Node("Mover")->X3DType(), "Transform");
  EXPECT_NE(dynamic_cast<TTransformNode *>(Scene->FindNode(TTransformNode::StaticClass(), "Mover")), nullptr);
  // Clock exists but is a TimeSensor, so the class filter rejects it and the lookup counts as a
  // miss.
  EXPECT_EQ(Scene->FindNode(TTransformNode::StaticClass(), "Clock", {TFindNodeOption::fnNilOnMissing}),
            nullptr);
  EXPECT_EQ(Scene->Field("Mover", "translation")->Name(), "translation");
  // The input event of an inputOutput field is found by its set_ name, while fraction_changed
  // below is an event with no field behind it.
  EXPECT_EQ(Scene->Event("Mover", "set_translation")->Name(), "set_translation");
  EXPECT_EQ(Scene->Event("Clock", "fraction_changed")->Name(), "fraction_changed");
  EXPECT_EQ(ErrorOf([&] { Scene->Field("Mover", "colour"); }), "Field name \"colour\" not found");
  EXPECT_EQ(ErrorOf([&] { Scene->Event("Mover", "set_colour"); }), "Event name \"set_colour\" not found");
  // With a model loaded just the fact of an exception is checked, not its text, unlike the case
  // without a model above.
  EXPECT_NE(ErrorOf([&] { Scene->Node("Nobody"); }), "(no exception)");
}

TEST(SceneCoreServices, CompiledScriptsCallTheFirstHandlerOfAName)
{
  const auto Scene = LoadGraph();
  TRecorder R;
  Scene->RegisterCompiledScript("touch", TCompiledScriptHandler::Method<&TRecorder::First>(&R));
  // A second registration under a name neither fails nor replaces the first one.
  Scene->RegisterCompiledScript("touch", TCompiledScriptHandler::Method<&TRecorder::Second>(&R));
  Scene->RegisterCompiledScript("other", TCompiledScriptHandler::Method<&TRecorder::Second>(&R));
  // The field's name, "value", is what the handlers append, which gives "first value" and "second
  // value" in the expected list.
  TSFBool Value(nullptr, false, "value", true);
  Scene->ExecuteCompiledScript("touch", &Value);
  Scene->ExecuteCompiledScript("Touch", &Value); // names are case-sensitive
  Scene->ExecuteCompiledScript("other", &Value);
  // Two entries from three calls: "touch" reached First and not Second, "Touch" matched nothing
  // and raised no error, and "other" reached Second.
  EXPECT_EQ(R.Handled, (std::vector<std::string>{"first value", "second value"}));
}

TEST(SceneCoreServices, CaptionFromTheFirstWorldInfoElseTheUrl)
{
  TTempDir Dir;
  const std::string File = Dir.File("hall.x3dv");
  WriteFile(File, GraphText);
  TZelmarSceneCore Scene(nullptr);
  Scene.LoadUrl(File);
  // GraphText has two WorldInfo nodes; the title of the later one, "Second", is ignored.
  EXPECT_EQ(Scene.DisplayCaption(), "Crumb Hall");
  // Overwrites the same path, so ReloadUrl has something new to read. The empty title counts as no
  // title and makes the caption fall back to the URL.
  WriteFile(File, "#X3D V3.2 utf8\nPROFILE Interchange\nWorldInfo { title \"\" }\n");
  Scene.ReloadUrl();
  EXPECT_NE(Scene.DisplayCaption().find("hall.x3dv"), std::string::npos) << Scene.DisplayCaption();
  // The new text has one top-level node, whereas GraphText has seven, so a count of 1 cannot come
  // from the old graph.
  EXPECT_EQ(Scene.RootNode()->FdChildren->Count(), 1) << "ReloadUrl read the changed file";
}

TEST(SceneCoreServices, CloneShowsACopyOfTheGraph)
{
  TComponent Owner(nullptr);
  const auto Scene = LoadGraph();
  Scene->SetName("Original");
  std::unique_ptr<TZelmarSceneCore> Copy(Scene->Clone(&Owner));
  // Clone ties the copy to Owner. Detaching it leaves the unique_ptr as the one place that deletes
  // the copy.
  Owner.RemoveComponent(Copy.get());
  ASSERT_NE(Copy->RootNode(), nullptr);
  EXPECT_NE(Copy->RootNode(), Scene->RootNode());
  EXPECT_TRUE(Copy->OwnsRootNode());
  // A different Mover shows that the nodes below the root were copied too, not just the root
  // itself.
  EXPECT_NE(Copy->Node("Mover"), Scene->Node("Mover"));
  EXPECT_EQ(Copy->ShapesActiveCount(), Scene->ShapesActiveCount());
  EXPECT_EQ(Copy->Url(), Scene->Url());
}

TEST(SceneCoreServices, ChangeNotifications)
{
  const auto Scene = LoadGraph();
  TRecorder R;
  // The handlers are attached after the load, so the counters start at zero and count just what
  // this test triggers.
  Scene->OnChangedAll = TNotifyEvent::Method<&TRecorder::OnChangedAll>(&R);
  Scene->OnGeometryChanged = TSceneGeometryChanged::Method<&TRecorder::OnGeometry>(&R);
  Scene->OnBoundViewpointVectorsChanged = TNotifyEvent::Method<&TRecorder::OnViewpoint>(&R);
  Scene->OnBoundNavigationInfoFieldsChanged = TNotifyEvent::Method<&TRecorder::OnNavigation>(&R);

  Scene->ChangedAll();
  EXPECT_EQ(R.ChangedAll, 1);
  EXPECT_EQ(R.Geometry.size(), 2u) << "a rebuild reports the whole geometry, before and after";

  // A coordinate change of a shape with an explicit bbox keeps the scene's box.
  const TBox3D Box = Scene->LocalBoundingBox();
  // Drops the two reports of the rebuild, so the sizes checked below count coordinate changes
  // alone.
  R.Geometry.clear();
  // The new point at X = 3 lies outside the declared box, which ends at 2. The declared box is
  // still used, so the scene's box keeps its X range of -2 to 6, where 6 comes from the other
  // Shape.
  static_cast<TMFVec3f *>(Scene->Field("BoxedCoord", "point"))
      ->SendArray(std::vector<TVector3>{{0, 0, 0}, {3, 0, 0}, {0, 1, 0}});
  ASSERT_EQ(R.Geometry.size(), 1u);
  // A change of one shape is reported with the flag set and the shape named.
  EXPECT_TRUE(R.Geometry[0].first);
  ASSERT_NE(R.Geometry[0].second, nullptr);
  EXPECT_EQ(R.Geometry[0].second->Node(), Scene->Node("Boxed"));
  EXPECT_TRUE(Scene->LocalBoundingBox().Equals(Box)) << "kept";
  // Without one the box follows the new coordinates.
  static_cast<TMFVec3f *>(Scene->Field("FreeCoord", "point"))
      ->SendArray(std::vector<TVector3>{{5, 0, 0}, {9, 0, 0}, {5, 1, 0}});
  // The list was not cleared in between, so 2 means one further report for this shape.
  EXPECT_EQ(R.Geometry.size(), 2u);
  // The point (9, 0, 0) now sets the upper X bound, which was 6 before.
  EXPECT_EQ(Scene->LocalBoundingBox().Max().X, 9);

  // Only the bound viewpoint and NavigationInfo report their fields.
  static_cast<TSFVec3f *>(Scene->Field("Near", "position"))->Send(TVector3(0, 0, 3));
  EXPECT_EQ(R.ViewpointVectors, 0) << "Near is not bound";
  static_cast<TSFVec3f *>(Scene->Field("Far", "position"))->Send(TVector3(0, 0, 11));
  EXPECT_EQ(R.ViewpointVectors, 1);
  static_cast<TSFFloat *>(Scene->Field("Nav", "speed"))->Send(2.0f);
  EXPECT_EQ(R.NavigationFields, 1);
  // The 1 is the explicit ChangedAll at the start of the test.
  EXPECT_EQ(R.ChangedAll, 1) << "none of these rebuilds";
}

TEST(SceneCoreServices, CachedModelsAreSharedUntilTheLastSceneLetsGo)
{
  TTempDir Dir;
  const std::string File = Dir.File("shared.x3dv");
  WriteFile(File, GraphText);
  // The cache is shared, but the file lies in this test's own temporary directory, so its
  // reference count reflects A and B alone.
  TX3DNodesCache &Cache = *SharedX3DCache();
  auto A = std::make_unique<TZelmarSceneCore>(nullptr);
  auto B = std::make_unique<TZelmarSceneCore>(nullptr);
  A->SetCache(true);
  B->SetCache(true);
  A->LoadUrl(File);
  B->LoadUrl(File);
  EXPECT_EQ(Cache.References(File), 2);
  EXPECT_NE(A->RootNode(), B->RootNode()) << "each shows its own copy";
  // Destroying a scene gives its reference back, so the count goes from 2 to 1 and the model stays
  // cached for B.
  A.reset();
  EXPECT_EQ(Cache.References(File), 1);
  // Loading an empty URL releases the model as well. The count reaches 0 and the entry leaves the
  // cache at that moment.
  B->LoadUrl("");
  EXPECT_EQ(Cache.References(File), 0);
  EXPECT_FALSE(Cache.IsCached(File));
  // Off (the default): nothing is cached.
  B->SetCache(false);
  B->LoadUrl(File);
  EXPECT_FALSE(Cache.IsCached(File));
}

TEST(SceneCoreServices, UrlFromADesignLoadsWhenTheDesignIsRead)
{
  TTempDir Dir;
  const std::string File = Dir.File("design.x3dv");
  WriteFile(File, GraphText);
  TLogCapture Log;
  TZelmarSceneCore Scene(nullptr);
  // Between StartLoading and FinishLoading the URL is just remembered as pending, so the order in
  // which a design lists its properties does not matter.
  Scene.StartLoading();
  Scene.SetUrl(File);
  Scene.SetAutoAnimationLoop(false);
  EXPECT_EQ(Scene.RootNode(), nullptr) << "waits for the other properties";
  EXPECT_EQ(Scene.PendingUrl(), File);
  // Runs the postponed load, after which the pending URL is empty and Url reports the file.
  Scene.FinishLoading();
  EXPECT_NE(Scene.RootNode(), nullptr);
  EXPECT_EQ(Scene.Url(), File);
  EXPECT_TRUE(Scene.PendingUrl().empty());
  // The warning comes from the SetAutoAnimationLoop call above, even though the value passed was
  // false.
  EXPECT_EQ(Log.CountWarnings("AutoAnimationLoop is deprecated"), 1);
  // Outside a design the Url loads at once; the same Url again does nothing.
  const Cardinal Rebuilds = Scene.ChangedAllCount();
  Scene.SetUrl(File);
  EXPECT_EQ(Scene.ChangedAllCount(), Rebuilds);
}

TEST(SceneCoreServices, InfoLines)
{
  const auto Scene = LoadGraph();
  // Starting from 7 proves that EdgesCount writes both outputs; with zeros, a call that wrote
  // nothing would pass too.
  Cardinal Manifold = 7, Border = 7;
  Scene->EdgesCount(Manifold, Border);
  EXPECT_EQ(Manifold, 0u) << "the core has no shadow-volume data";
  EXPECT_EQ(Border, 0u);
  // Searching backwards from position 0 can match at position 0 alone, so this is a "starts with"
  // check and any text after the prefix is left open.
  EXPECT_EQ(
      Scene->InfoManifoldAndBorderEdges().rfind("Edges detection: all edges split into 0 manifold edges "
                                                "and 0 border edges.",
                                                0),
      0u);
  EXPECT_EQ(Scene->Info(false, false, false), "");
  // The first flag selects the triangle and vertex counts, the third the edges line. The counts
  // already end with a line break, so the joining one leaves an empty line between the two parts.
  EXPECT_EQ(Scene->Info(true, false, true),
            Scene->InfoTriangleVerticesCounts() + "\n" + Scene->InfoManifoldAndBorderEdges());
}

TEST(SceneCoreServices, DesignFileOfAScene)
{
  TTempDir Dir;
  const std::string File = Dir.File("design.x3dv");
  // The appended interpolator and routes let Clock move Mover, so the animation named in the
  // design has a pose to show.
  WriteFile(File, std::string(GraphText) +
                      "DEF Path PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 2 0 0 ] }\n"
                      "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
                      "ROUTE Path.value_changed TO Mover.set_translation\n");
  // The scene core is read by its class name (the rendering scene registers itself).
  bool Known = false;
  // The registry is shared by the whole test program, so it is searched first to avoid registering
  // the class twice.
  for (const auto &Entry : SerializableComponentRegistry())
    Known = Known || Entry->ComponentClass == &TZelmarSceneCore::StaticClassInfo();
  if (!Known)
    RegisterSerializableComponent(TZelmarSceneCore::StaticClassInfo(), "Scene core (test)");
  // Capturing has to begin before the component is read, since the deprecation warning is logged
  // during that read.
  TLogCapture Log;
  TComponent Owner(nullptr);
  // The Url is written before AutoAnimation, yet the model loads with every property known,
  // and shows the animation's first pose; an old design's "Spatial" turns precise collisions on.
  auto *Scene = dynamic_cast<TZelmarSceneCore *>(
      ComponentLoadFromString(R"({"$$ClassName": "TZelmarSceneCore", "Name": "Hero", "Url": ")" + File +
                                  R"(", "AutoAnimation": "Clock", "Spatial": ["ssRendering"]})",
                              &Owner));
  ASSERT_NE(Scene, nullptr);
  ASSERT_NE(Scene->RootNode(), nullptr);
  // AutoAnimation stands after Url in the text, yet it is in effect once the read ends.
  EXPECT_EQ(Scene->CurrentAnimation(), Scene->AnimationNode("Clock"));
  EXPECT_TRUE(Scene->PreciseCollisions());
  EXPECT_EQ(Log.CountWarnings("Scene Hero: Spatial property is deprecated, use PreciseCollisions instead"),
            1);
  EXPECT_EQ(Scene->ChangedAllCount(), 1u) << "loaded once";
  EXPECT_TRUE(Scene->PropertySections("Cache").Contains(psBasic));
  EXPECT_FALSE(Scene->PropertySections("AnimateSkipTicks").Contains(psBasic));

  // As X3D: an Inline of the Url; with an exported AutoAnimation a Group importing it.
  std::unique_ptr<TX3DNode, void (*)(TX3DNode *)> Node(Scene->InternalBuildNodeInside(),
                                                       [](TX3DNode *N) { N->FreeIfUnused(); });
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Node->X3DType(), "Inline");
  EXPECT_EQ(Node->X3DName(), "Hero_Scene");
  // Exporting Clock makes it importable from outside, which changes the next result from a plain
  // Inline to a Group.
  Scene->RootNode()->ExportNodeAs(Scene->Node("Clock"), "Clock");
  // The argument is evaluated first, so the Group is built while the Inline still exists; reset
  // then passes the Inline to the deleter, which calls FreeIfUnused.
  Node.reset(Scene->InternalBuildNodeInside());
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Node->X3DName(), "Hero_Group");
  ASSERT_EQ(Node->ImportsCount(), 1);
  // The alias joins the scene's name and the exported name.
  EXPECT_EQ(Node->Imports(0)->ImportedNodeAlias, "Hero_Clock");
  // A font change rebuilds the graph.
  const Cardinal Rebuilds = Scene->ChangedAllCount();
  Scene->FontChanged();
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds + 1);
}

TEST(SceneCoreServices, ColliderFitsEachLoadedModel)
{
  TTempDir Dir;
  const std::string Small = Dir.File("small.x3dv"), Big = Dir.File("big.x3dv");
  const std::string Header = "#X3D V3.2 utf8\nPROFILE Interchange\n";
  // One corner of each point set is the origin, so the expected collider size equals the other
  // point, here (1, 2, 3).
  WriteFile(Small, Header + "Shape { geometry PointSet { coord Coordinate { point [ 0 0 0, 1 2 3 ] } } }\n");
  WriteFile(Big, Header + "Shape { geometry PointSet { coord Coordinate { point [ 0 0 0, 4 4 4 ] } } }\n");
  TComponent Owner(nullptr);
  auto *Scene = new TZelmarSceneCore(&Owner);
  // Both objects belong to Owner, which deletes them. The collider is attached while the scene is
  // still empty, so its size has to come from the load that follows.
  auto *Collider = new TZelmarBoxCollider(&Owner);
  Scene->AddBehavior(Collider);
  Scene->LoadUrl(Small);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Collider->Size(), TVector3(1, 2, 3))) << Collider->Size().ToString();
  // The collider is fitted again by a later load, not just by the first one.
  Scene->LoadUrl(Big);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Collider->Size(), TVector3(4, 4, 4))) << Collider->Size().ToString();
}
