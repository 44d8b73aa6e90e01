// The scene core's loading seen from outside: LoadUrl is timed by the profiler (also
// when it fails), inside an editor a model that fails to load is a warning and an empty
// scene, and the file monitor reloads the scene when its file changes. Also the change
// log (ChangesLogging), the first pose of a named animation at its start, and what a
// font change releases.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/base/exceptions.h"
#include "engine/base/profiler.h"
#include "engine/files/file_monitor.h"
#include "engine/files/uri.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;
namespace scene_core_loading_test {
}
using namespace scene_core_loading_test;

namespace scene_core_loading_test {

const char *const LoadingHeader = "#X3D V3.2 utf8\nPROFILE Interchange\n";

/* A model whose WorldInfo names it. */
std::string TitledModel(const std::string &Title)
{
  return std::string(LoadingHeader) + "WorldInfo { title \"" + Title + "\" }\n";
}

/* Sets the modification time of a file (seconds since the epoch). */
void TouchFile(const std::string &FileName, time_t Seconds)
{
  const struct timespec Times[2] = {{Seconds, 0}, {Seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, FileName.c_str(), Times, 0), 0);
}

/* The top-level profiler measurement named Description, or null. */
const TZelmarProfiler::TTime *Measurement(const std::string &Description)
{
  for (const auto &Time : Profiler().Times())
    if (Time->Description == Description)
      return Time.get();
  return nullptr;
}

/* The profiler on and empty while it lives. */
struct TProfilerOn {
  TProfilerOn()
  {
    Profiler().Clear();
    Profiler().SetEnabled(true);
  }
  ~TProfilerOn()
  {
    Profiler().SetEnabled(false);
    Profiler().Clear();
  }
};

struct TApplicationModeGuard {
  explicit TApplicationModeGuard(TZelmarApplicationMode Mode) { SetApplicationMode(Mode); }
  ~TApplicationModeGuard() { SetApplicationMode(TZelmarApplicationMode::appRunning); }
};

} // namespace scene_core_loading_test

TEST(SceneCoreLoading, LoadUrlIsTimedByTheProfilerAlsoWhenItFails)
{
  TTempDir Dir;
  const std::string Good = Dir.File("hall.x3dv"), Missing = Dir.File("missing.x3dv");
  WriteFile(Good, TitledModel("Hall"));
  TProfilerOn On;
  TZelmarSceneCore Scene(nullptr);
  Scene.LoadUrl(Good);
  const TZelmarProfiler::TTime *Loaded =
      Measurement("Loading \"" + UriDisplay(Good) + "\" (TZelmarSceneCore)");
  ASSERT_NE(Loaded, nullptr) << Profiler().Summary();
  EXPECT_TRUE(Loaded->Finished);

  EXPECT_ANY_THROW(Scene.LoadUrl(Missing));
  const TZelmarProfiler::TTime *Failed =
      Measurement("Loading \"" + UriDisplay(Missing) + "\" (TZelmarSceneCore)");
  ASSERT_NE(Failed, nullptr) << Profiler().Summary();
  EXPECT_TRUE(Failed->Finished) << "stopped on the failure too";
  EXPECT_TRUE(Profiler().Stack().empty()) << "no section left open";
  // Outside an editor the failure leaves the shown graph as it was.
  EXPECT_EQ(Scene.DisplayCaption(), "Hall");
  EXPECT_EQ(Scene.Url(), Good);
}

TEST(SceneCoreLoading, InsideAnEditorAFailedLoadIsAWarningAndAnEmptyScene)
{
  TTempDir Dir;
  const std::string Good = Dir.File("hall.x3dv"), Broken = Dir.File("broken.x3dv");
  WriteFile(Good, TitledModel("Hall"));
  WriteFile(Broken, std::string(LoadingHeader) + "Transform { children [ \n");
  TZelmarSceneCore Scene(nullptr);
  Scene.LoadUrl(Good);
  ASSERT_NE(Scene.RootNode(), nullptr);
  {
    TApplicationModeGuard Editor(TZelmarApplicationMode::appDesign);
    ASSERT_TRUE(InsideEditor());
    TLogCapture Log;
    EXPECT_NO_THROW(Scene.LoadUrl(Broken));
    EXPECT_EQ(Log.CountWarnings("TZelmarSceneCore: Failed to load scene \"" + UriDisplay(Broken) + "\": "), 1)
        << Log.WarningText();
    EXPECT_EQ(Scene.RootNode(), nullptr) << "the old graph is released, nothing replaces it";
    EXPECT_EQ(Scene.Url(), Broken) << "the Url is the one asked for";
    EXPECT_EQ(Scene.ShapesActiveCount(), 0u);
  }
  // Running again: the same failure raises.
  EXPECT_ANY_THROW(Scene.LoadUrl(Dir.File("also-missing.x3dv")));
}

namespace scene_core_loading_test {

class SceneCoreFileMonitor : public testing::Test {
protected:
  void SetUp() override
  {
    // A fresh monitor, allowed and polling (as after the debug initialization).
    FinalizeFileMonitor();
    InitializeFileMonitor();
    FileMonitor().MakePossiblyEnabled();
    FileMonitor().SetEnabled(true);
  }
  void TearDown() override
  {
    FinalizeFileMonitor();
    InitializeFileMonitor();
  }
  TTempDir Dir;
};

} // namespace scene_core_loading_test

TEST_F(SceneCoreFileMonitor, ChangingTheFileReloadsTheScene)
{
  const std::string First = Dir.File("hall.x3dv"), Second = Dir.File("cellar.x3dv");
  WriteFile(First, TitledModel("Hall"));
  WriteFile(Second, TitledModel("Cellar"));
  TouchFile(First, 1000000000);
  TouchFile(Second, 1000000000);
  auto Scene = std::make_unique<TZelmarSceneCore>(nullptr);
  Scene->LoadUrl(First);
  ASSERT_EQ(Scene->DisplayCaption(), "Hall");
  const Cardinal Rebuilds = Scene->ChangedAllCount();

  FileMonitor().CheckChanges();
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds) << "an unchanged file is not loaded again";

  WriteFile(First, TitledModel("Hall, repainted"));
  TouchFile(First, 1000000100);
  FileMonitor().CheckChanges();
  EXPECT_EQ(Scene->DisplayCaption(), "Hall, repainted") << "the monitor reloaded the changed file";
  EXPECT_EQ(Scene->Url(), First);

  // The watch follows the Url: the first file no longer reloads anything.
  Scene->LoadUrl(Second);
  WriteFile(First, TitledModel("Hall, third coat"));
  TouchFile(First, 1000000200);
  FileMonitor().CheckChanges();
  EXPECT_EQ(Scene->DisplayCaption(), "Cellar");
  WriteFile(Second, TitledModel("Cellar, flooded"));
  TouchFile(Second, 1000000300);
  FileMonitor().CheckChanges();
  EXPECT_EQ(Scene->DisplayCaption(), "Cellar, flooded");

  // A freed scene is no longer watched.
  Scene.reset();
  EXPECT_TRUE(FileMonitor().Files().empty());
  WriteFile(Second, TitledModel("Cellar, dry"));
  TouchFile(Second, 1000000400);
  FileMonitor().CheckChanges();
}

namespace scene_core_loading_test {

const char *const ArmText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Arm Transform {
  children DEF Hand Transform {
    children Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } }
  }
}
)";

struct TChangesLoggingOn {
  TChangesLoggingOn() { ChangesLogging = true; }
  ~TChangesLoggingOn() { ChangesLogging = false; }
};

} // namespace scene_core_loading_test

TEST(SceneCoreChangesLogging, LogsChangesRebuildsAndTransformUpdatesOnlyWhenOn)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(ArmText, ""), true);
  auto *Arm = dynamic_cast<TTransformNode *>(Scene.Node("Arm"));
  auto *Hand = dynamic_cast<TTransformNode *>(Scene.Node("Hand"));
  ASSERT_NE(Arm, nullptr);
  ASSERT_NE(Hand, nullptr);
  {
    TLogCapture Log;
    Arm->SetTranslation(TVector3(1, 0, 0));
    Scene.UpdateScheduledTransforms();
    Scene.ChangedAll();
    EXPECT_EQ(Log.CountLines("InternalChangedField"), 0) << "off by default";
    EXPECT_EQ(Log.CountLines("ChangedAll (OnlyAdditions"), 0);
    EXPECT_EQ(Log.CountLines("transform changes within"), 0);
  }
  TChangesLoggingOn On;
  TLogCapture Log;
  // Both transforms change: the parent's update passes the change down to the child.
  Arm->SetTranslation(TVector3(2, 0, 0));
  Hand->SetTranslation(TVector3(0, 1, 0));
  EXPECT_EQ(
      Log.CountLines("X3D change: InternalChangedField: Transform, node: Arm (Transform TTransformNode) at "
                     "0x"),
      1)
      << Log.LogText();
  EXPECT_EQ(Log.CountLines(", field translation (SFVec3f)"), 2) << Log.LogText();
  EXPECT_EQ(Log.CountLines("Transform node Transform change: present 1 times in the scene graph"), 2)
      << Log.LogText();
  EXPECT_EQ(Log.CountLines("change: added to TransformationDirty at depth"), 2) << Log.LogText();
  Scene.UpdateScheduledTransforms();
  EXPECT_EQ(Log.CountLines("Processing transform changes within"), 1) << Log.LogText();
  EXPECT_EQ(Log.CountLines("Avoided processing transform changes within"), 1)
      << "the child was brought up to date by its parent\n"
      << Log.LogText();
  Scene.ChangedAll();
  EXPECT_EQ(Log.CountLines("X3D changes: ChangedAll (OnlyAdditions: False)"), 1) << Log.LogText();
  // The octree of the collidable shapes, and each shape's triangle octree, when built.
  Scene.SetPreciseCollisions(true);
  ASSERT_NE(Scene.InternalOctreeDynamicCollisions(), nullptr);
  EXPECT_EQ(Log.CountLines("X3D changes (octree): OctreeDynamicCollisions updated"), 1) << Log.LogText();
  EXPECT_EQ(Log.CountLines("X3D changes (octree): Creating octree for shape"), 1) << Log.LogText();
}

namespace scene_core_loading_test {

// Slide moves Mover from x 1 to x 3 in one second; Mover starts at x 0, so the pose at
// the start of the animation differs from the loaded one.
const char *const SlideText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Mover Transform { }
DEF Slide TimeSensor { cycleInterval 1 }
DEF Path PositionInterpolator { key [ 0 1 ] keyValue [ 1 0 0, 3 0 0 ] }
ROUTE Slide.fraction_changed TO Path.set_fraction
ROUTE Path.value_changed TO Mover.set_translation
DEF Own TimeSensor { cycleInterval 1 startTime 20 }
DEF OwnPath PositionInterpolator { key [ 0 1 ] keyValue [ 5 0 0, 7 0 0 ] }
DEF Follower Transform { }
ROUTE Own.fraction_changed TO OwnPath.set_fraction
ROUTE OwnPath.value_changed TO Follower.set_translation
)";

/* The scene of SlideText at time 10. */
std::unique_ptr<TZelmarSceneCore> SlideScene()
{
  auto Scene = std::make_unique<TZelmarSceneCore>(nullptr);
  Scene->Load(LoadX3DClassicFromString(SlideText, ""), true, {TSceneLoadOption::slDisableResetTime});
  Scene->RestartTime(10);
  return Scene;
}

Single TranslationX(TZelmarSceneCore &Scene, const std::string &Name)
{
  return dynamic_cast<TTransformNode *>(Scene.Node(Name))->Translation().X;
}

} // namespace scene_core_loading_test

TEST(SceneCoreFirstPose, ANamedAnimationStartedWithoutTimePassingShowsItsFirstPoseAtOnce)
{
  // In a time step the sensor starts (at the request, through its startTime) and then
  // runs for the step's increase: that step shows the pose at the increase.
  {
    const auto Scene = SlideScene();
    ASSERT_TRUE(Scene->PlayAnimation("Slide", false));
    EXPECT_EQ(TranslationX(*Scene, "Mover"), 0) << "nothing before the step";
    Scene->AdvanceTime(0.25);
    ASSERT_EQ(Scene->PlayingAnimation(), Scene->AnimationNode("Slide"));
    EXPECT_FLOAT_EQ(TranslationX(*Scene, "Mover"), 1.5f);
    Scene->AdvanceTime(0.5);
    EXPECT_FLOAT_EQ(TranslationX(*Scene, "Mover"), 2.5f);
  }
  // A request carried out at once (a cross-fade asked while another request waits)
  // starts the sensor with no time passing: its first pose is sent then.
  {
    const auto Scene = SlideScene();
    Scene->PlayAnimation("Slide", false);
    TPlayAnimationParameters Fade;
    Fade.Name = "Own";
    Fade.TransitionDuration = 0.5;
    Scene->PlayAnimation(Fade);
    EXPECT_EQ(Scene->PlayingAnimation(), Scene->AnimationNode("Slide"));
    EXPECT_EQ(TranslationX(*Scene, "Mover"), 1) << "Slide's first pose, before any step";
  }
  // StopAnimation carries a waiting request out first, with its first pose too.
  {
    const auto Scene = SlideScene();
    Scene->PlayAnimation("Slide", false);
    Scene->StopAnimation();
    EXPECT_EQ(TranslationX(*Scene, "Mover"), 1);
  }
  // A restart of time takes a waiting request at once: the pose at its start shows.
  {
    const auto Scene = SlideScene();
    Scene->PlayAnimation("Slide", false);
    Scene->RestartTime(100);
    EXPECT_EQ(TranslationX(*Scene, "Mover"), 1);
    Scene->AdvanceTime(0.5);
    EXPECT_FLOAT_EQ(TranslationX(*Scene, "Mover"), 2);
    // Backwards, from the end of the cycle.
    TPlayAnimationParameters Back;
    Back.Name = "Slide";
    Back.Forward = false;
    Scene->PlayAnimation(Back);
    Scene->RestartTime(200);
    EXPECT_FLOAT_EQ(TranslationX(*Scene, "Mover"), 3);
  }
  // A TimeSensor started by its own startTime keeps the X3D rule: at exactly its start
  // it sends no fraction (its elapsed time is still 0); the next step does.
  {
    const auto Scene = SlideScene();
    Scene->SetProcessEvents(true);
    Scene->RestartTime(20);
    EXPECT_TRUE(Scene->AnimationNode("Own")->IsActive());
    EXPECT_EQ(TranslationX(*Scene, "Follower"), 0);
    Scene->AdvanceTime(0.5);
    EXPECT_FLOAT_EQ(TranslationX(*Scene, "Follower"), 6);
  }
}

namespace scene_core_loading_test {

/* Counts the releases of its rendering resources. */
class TCountingScene : public TZelmarSceneCore {
public:
  using TZelmarSceneCore::TZelmarSceneCore;
  int Closed = 0;
  void GLContextClose() override { ++Closed; }
};

} // namespace scene_core_loading_test

TEST(SceneCoreFontChanged, ReleasesTheRenderingResourcesThenRebuilds)
{
  TCountingScene Scene(nullptr);
  Scene.FontChanged();
  EXPECT_EQ(Scene.Closed, 0) << "nothing without a graph";
  Scene.Load(LoadX3DClassicFromString(
                 std::string(LoadingHeader) + "Shape { geometry Text { string \"Crumbs\" } }\n", ""),
             true);
  const Cardinal Rebuilds = Scene.ChangedAllCount();
  Scene.FontChanged();
  EXPECT_EQ(Scene.Closed, 1);
  EXPECT_EQ(Scene.ChangedAllCount(), Rebuilds + 1);
}
