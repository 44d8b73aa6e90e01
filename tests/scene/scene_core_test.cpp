// The scene core over a small X3D graph: the shape tree of nested transforms and a
// Switch, boxes and counts, the first viewpoint, scene time and the changes batch,
// named animations, the bindable stacks and loading by URL.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/timers.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape_geometry.h"
#include "engine/transform/root_transform.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// The numbers are chosen so that each transform shows in the results. Outer adds 10 to X; the
// inner Transform also doubles the triangle, giving X from 10 to 12, while the points reach from 9
// to 11. The Switch starts with no child chosen, and its point at 100 would stand out in a box at
// once. The first viewpoint is orthographic, so a search for a perspective one has to skip it.
const char *const SceneText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Ortho OrthoViewpoint { position 0 0 5 }
DEF Front Viewpoint { position 1 2 3 description "front" }
DEF Side Viewpoint { position 7 0 0 description "side" }
DEF Outer Transform {
  translation 10 0 0
  children [
    Transform {
      scale 2 2 2
      children Shape {
        geometry DEF Triangle IndexedFaceSet {
          coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }
          coordIndex [ 0 1 2 -1 ]
        }
      }
    }
    Shape { geometry DEF Points PointSet { coord Coordinate { point [ -1 -1 -1, 1 1 1 ] } } }
  ]
}
DEF Choice Switch {
  whichChoice -1
  children Shape { geometry PointSet { coord Coordinate { point [ 100 100 100 ] } } }
}
DEF Walk TimeSensor { cycleInterval 2 }
DEF Run TimeSensor { cycleInterval 3 }
)";

// The graph is loaded anew for each test, so a test may move, rebind or remove nodes without
// affecting the next one.
class SceneCore : public testing::Test {
protected:
  void SetUp() override
  {
    Scene = std::make_unique<TZelmarSceneCore>(nullptr);
    Scene->Load(LoadX3DClassicFromString(SceneText, ""), true);
  }

  // The search accepts a node of any class and the cast then checks the type, so a name that
  // belongs to a node of another class gives null.
  template <class T> T *Named(const std::string &Name) const
  {
    return dynamic_cast<T *>(Scene->RootNode()->FindNodeByName(TX3DNode::StaticClass(), Name, false));
  }

  std::unique_ptr<TZelmarSceneCore> Scene;
};

// Compares each component with a few units of float rounding allowed, since the values have passed
// through matrix products, and a failure names the component that differs.
void ExpectVector(const TVector3 &Actual, Single X, Single Y, Single Z)
{
  EXPECT_FLOAT_EQ(Actual.X, X);
  EXPECT_FLOAT_EQ(Actual.Y, Y);
  EXPECT_FLOAT_EQ(Actual.Z, Z);
}

} // namespace

TEST_F(SceneCore, ShapeListsOfNestedTransformsAndSwitch)
{
  // The first argument restricts the count to active shapes: 2 with it, 3 without it, where the
  // third is the child of the Switch.
  EXPECT_EQ(Scene->Shapes().ShapesCount(true, false, false), 2);
  EXPECT_EQ(Scene->Shapes().ShapesCount(false, false, false), 3) << "the Switch keeps its inactive child";
  EXPECT_EQ(Scene->ShapesActiveCount(), 2u);
  EXPECT_EQ(Scene->ShapesActiveVisibleCount(), 2u);
  // The list follows the order of the graph, so index 0 is the triangle and index 1 the points.
  // Other tests here rely on the same order.
  const TShapeList &Active = Scene->Shapes().TraverseList(true, false, false);
  EXPECT_EQ(GeometryAsNode(Active[0]->OriginalGeometry())->X3DName(), "Triangle");
  EXPECT_EQ(GeometryAsNode(Active[1]->OriginalGeometry())->X3DName(), "Points");
  EXPECT_EQ(Scene->Shapes().FindGeometryNodeName("Points", true), Active[1]);
  // The path is Outer, the unnamed Transform, the unnamed Shape and the geometry, joined by
  // slashes. The two empty names leave three slashes in a row.
  EXPECT_EQ(Active[0]->NiceName(), "Outer///IndexedFaceSet(Triangle)") << "three parents, unnamed ones empty";
  // The cached list is the same object until a structural change.
  EXPECT_EQ(&Scene->Shapes().TraverseList(true, false, false), &Active);
}

TEST_F(SceneCore, BoxesAndCountsThroughTransforms)
{
  const TShapeList &Active = Scene->Shapes().TraverseList(true, false, false);
  // This box is in scene coordinates: X runs from 0 * 2 + 10 = 10 to 1 * 2 + 10 = 12, and Y
  // reaches 1 * 2 = 2.
  const TBox3D Triangle = Active[0]->BoundingBox();
  ExpectVector(Triangle.Min(), 10, 0, 0);
  ExpectVector(Triangle.Max(), 12, 2, 0);
  // The local box leaves out both transforms, so it still ends at the original coordinate 1.
  const TBox3D Local = Active[0]->LocalBoundingBox();
  ExpectVector(Local.Max(), 1, 1, 0);
  // The union of both active shapes: the points give the minimum (9, -1, -1) and the upper Z of 1,
  // the triangle the upper X of 12 and Y of 2.
  const TBox3D Box = Scene->LocalBoundingBox();
  ExpectVector(Box.Min(), 9, -1, -1);
  ExpectVector(Box.Max(), 12, 2, 1);
  // Three triangle points and two of the PointSet; the child of the Switch would make it 6.
  EXPECT_EQ(Scene->VerticesCount(), 5u) << "the inactive Switch child does not count";
  EXPECT_EQ(Scene->TrianglesCount(), 1u);
  EXPECT_EQ(Scene->InfoTriangleVerticesCounts(), "Scene contains 1 triangles and 5 vertices.\n");
  const TBox3D Points = Scene->NodeShapesBoundingBox(Named<TX3DNode>("Points"));
  ExpectVector(Points.Min(), 9, -1, -1);
  // A node that belongs to no shape gives an empty box instead of an error.
  EXPECT_TRUE(Scene->NodeShapesBoundingBox(Named<TX3DNode>("Walk")).IsEmpty()) << "no shape uses it";

  // A scene that does not exist has no box of its own.
  Scene->SetExists(false);
  EXPECT_TRUE(Scene->LocalBoundingBoxNoChildren().IsEmpty());
  // Turning the scene back on restores the box without another load.
  Scene->SetExists(true);
  EXPECT_FALSE(Scene->LocalBoundingBoxNoChildren().IsEmpty());

  // Choosing the Switch child makes its shape active without a rebuild.
  const Cardinal Rebuilds = Scene->ChangedAllCount();
  // Index 0 picks the first child. The shape has been in the tree since the load, so it just
  // becomes active, and its point at 100 then sets the maximum of the scene's box.
  Named<TSwitchNode>("Choice")->SetWhichChoice(0);
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds);
  EXPECT_EQ(Scene->ShapesActiveCount(), 3u);
  ExpectVector(Scene->LocalBoundingBox().Max(), 100, 100, 100);
}

TEST_F(SceneCore, EmptySceneStatistics)
{
  // A scene that never loaded anything must answer the statistics with zeros and empty results
  // instead of failing.
  TZelmarSceneCore Empty(nullptr);
  EXPECT_EQ(Empty.VerticesCount(), 0u);
  EXPECT_EQ(Empty.ShapesActiveCount(), 0u);
  EXPECT_TRUE(Empty.LocalBoundingBox().IsEmpty());
  // An empty box has no sizes to average, so that part of the line is left out.
  EXPECT_EQ(Empty.InfoBoundingBox().find("average size"), std::string::npos);
  EXPECT_EQ(Empty.Info(false, false), "");
  EXPECT_EQ(Empty.Info(true, true), Empty.InfoTriangleVerticesCounts() + "\n" + Empty.InfoBoundingBox());
}

TEST_F(SceneCore, FirstViewpoint)
{
  TProjectionType Projection;
  TVector3 Position, Direction, Up, GravityUp;
  // Accepts any kind of viewpoint and so returns the orthographic one that comes first. The
  // perspective search below skips it and returns Front.
  EXPECT_EQ(Scene->GetViewpoint(Projection, Position, Direction, Up, GravityUp), Named<TX3DNode>("Ortho"));
  EXPECT_EQ(Projection, ptOrthographic);
  EXPECT_EQ(Scene->GetPerspectiveViewpoint(Position, Direction, Up, GravityUp), Named<TX3DNode>("Front"));
  ExpectVector(Position, 1, 2, 3);
  // Front sets no orientation, so the X3D default applies: looking along -Z with +Y up.
  ExpectVector(Direction, 0, 0, -1);
  ExpectVector(Up, 0, 1, 0);
  // The last argument is compared with the description, "side", not with the node's name, "Side".
  EXPECT_EQ(Scene->GetPerspectiveViewpoint(Position, Direction, Up, GravityUp, "side"),
            Named<TX3DNode>("Side"));
  EXPECT_EQ(Scene->GetPerspectiveViewpoint(Position, Direction, Up, GravityUp, "none"), nullptr);
  // Even when nothing matches and the result is null, the outputs are filled with a usable default
  // view: 10 units back on Z, looking along -Z.
  ExpectVector(Position, 0, 0, 10);
  ExpectVector(Direction, 0, 0, -1);

  EXPECT_EQ(Scene->ViewpointsArray().size(), 3u);
  EXPECT_EQ(Scene->Viewpoints().Top(), Named<TX3DNode>("Ortho")) << "the first viewpoint is bound";

  TZelmarSceneCore ByName(nullptr);
  // The name has to be set before Load, because the first viewpoint is bound during the load. Here
  // the node's name is used, not its description.
  ByName.SetInitialViewpointName("Side");
  ByName.Load(LoadX3DClassicFromString(SceneText, ""), true);
  EXPECT_EQ(ByName.Viewpoints().Top()->X3DName(), "Side");
}

TEST_F(SceneCore, TimeAdvancesOnlyForwards)
{
  // A known start is needed, since a loaded scene otherwise begins at wall-clock time.
  Scene->RestartTime(0);
  Scene->AdvanceTime(0.5);
  EXPECT_DOUBLE_EQ(Scene->GetTime(), 0.5);
  Scene->AdvanceTime(-1);
  Scene->MoveTimeForwardTo(0.25);
  // Neither the negative step nor the move to the earlier time 0.25 had an effect, and neither
  // raised an error.
  EXPECT_DOUBLE_EQ(Scene->GetTime(), 0.5);
  Scene->MoveTimeForwardTo(1.5);
  EXPECT_DOUBLE_EQ(Scene->GetTime(), 1.5);

  const TX3DTime First = Scene->NextEventTime();
  const TX3DTime Second = Scene->NextEventTime();
  // Both stamps have the same seconds, 1.5, yet they are ordered, so events within one moment can
  // still be told apart.
  EXPECT_TRUE(First < Second);
  EXPECT_DOUBLE_EQ(Second.Seconds, 1.5);

  // Update scales by TimePlayingSpeed, runs once per update frame, not when paused.
  Scene->SetTimePlayingSpeed(2);
  TRemoveType Remove = rtNone;
  TFramesPerSecond Fps;
  // Starts a new update frame. The second Update below falls into the same frame and is ignored.
  Fps.UpdateStep();
  Scene->Update(0.25f, Remove);
  Scene->Update(0.25f, Remove);
  // 1.5 + 0.25 * 2 = 2.0, where 2 is the playing speed. Had both updates counted, the time would
  // be 2.5.
  EXPECT_DOUBLE_EQ(Scene->GetTime(), 2.0);
  Scene->SetTimePlaying(false);
  // A new frame is needed here; otherwise the once-per-frame rule, and not the pause, could
  // explain the unchanged time.
  Fps.UpdateStep();
  Scene->Update(0.25f, Remove);
  EXPECT_DOUBLE_EQ(Scene->GetTime(), 2.0);
}

TEST_F(SceneCore, TimeOriginAtLoad)
{
  TZelmarSceneCore AtZero(nullptr);
  AtZero.Load(LoadX3DClassicFromString("#X3D V3.2 utf8\nNavigationInfo { timeOriginAtLoad TRUE }\n", ""),
              true);
  // With timeOriginAtLoad the clock starts at zero instead of at the current date.
  EXPECT_DOUBLE_EQ(AtZero.GetTime(), 0);
  // Seconds since 1970 passed 1e9 in 2001, so a present-day clock is above this bound.
  EXPECT_GT(Scene->LoadTime(), 1e9) << "wall-clock seconds otherwise";
  // UTC epoch seconds whatever the local zone (here 10 hours away from UTC).
  const char *OldTz = getenv("TZ");
  // The value is copied because the pointer from getenv may become invalid once setenv changes the
  // variable.
  const std::string SavedTz = OldTz != nullptr ? OldTz : "";
  setenv("TZ", "Pacific/Honolulu", 1);
  // Makes the C library read the changed TZ, so that local time conversions from here on use the
  // new zone.
  tzset();
  TZelmarSceneCore InZone(nullptr);
  InZone.Load(LoadX3DClassicFromString(SceneText, ""), true);
  const Double Utc = static_cast<Double>(std::time(nullptr));
  // The zone belongs to the whole process, so it is put back for later tests. A variable that was
  // not set is removed again, because an empty TZ is not the same as none.
  if (OldTz != nullptr)
    setenv("TZ", SavedTz.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  // A load that mixed in local time would be off by 36000 seconds, so a tolerance of 60 leaves
  // room for a slow machine and still catches the mistake.
  EXPECT_NEAR(InZone.LoadTime(), Utc, 60);
  const Double Before = Scene->GetTime();
  // With slDisableResetTime the second load keeps the running clock instead of starting it again.
  Scene->Load(LoadX3DClassicFromString(SceneText, ""), true, {TSceneLoadOption::slDisableResetTime});
  EXPECT_DOUBLE_EQ(Scene->GetTime(), Before);
}

TEST_F(SceneCore, ChangesBatchRunsOneRebuild)
{
  const Cardinal Rebuilds = Scene->ChangedAllCount();
  // Batches nest. The first EndChangesBatch closes the inner one alone, so the scheduled rebuild
  // has to wait for the second.
  Scene->BeginChangesBatch();
  Scene->BeginChangesBatch();
  Scene->ScheduleChangedAll(true);
  Scene->EndChangesBatch();
  Scene->ScheduleChangedAll(false);
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds);
  Scene->EndChangesBatch();
  // Two requests, made at different depths and with different arguments, end in a single rebuild.
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds + 1);
  Scene->ScheduleChangedAll();
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds + 2) << "outside a batch at once";

  // Field changes that need a rebuild, inside a batch, rebuild once at its end; only
  // additions only when every request said so.
  const QWord Hash = Scene->StateHash();
  auto *Outer = Named<TTransformNode>("Outer");
  Scene->BeginChangesBatch();
  // Reports a change of the children without altering them. Such a report asks for a rebuild, so
  // two of them show whether the batch merges them: the total grows by 1, to 3.
  Outer->FdChildren->Changed();
  Outer->FdChildren->Changed();
  Scene->EndChangesBatch();
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds + 3);
  // A rebuild raises the hash, while the transformation test below expects it to stay the same.
  EXPECT_GT(Scene->StateHash(), Hash);
}

TEST_F(SceneCore, TransformChangeUpdatesInPlace)
{
  const Cardinal Rebuilds = Scene->ChangedAllCount();
  const QWord Hash = Scene->StateHash();
  // A copy of the list, not a reference to the scene's cached one, so the shape pointers from
  // before can still be compared with those found afterwards.
  const TShapeList Before(Scene->Shapes(), false, false, false);
  auto *Outer = Named<TTransformNode>("Outer");
  // A new translation is just scheduled here; the work is done in UpdateScheduledTransforms. The
  // value 20 is replaced before that and leaves no trace in the result.
  Outer->SetTranslation(TVector3(20, 0, 0));
  Outer->SetTranslation(TVector3(30, 0, 0));
  Scene->UpdateScheduledTransforms();
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds) << "no rebuild for a transformation";
  EXPECT_EQ(Scene->StateHash(), Hash);
  EXPECT_EQ(Scene->TransformUpdatesCount(), 1u) << "two changes of one item, one update";
  // The lowest X comes from the points: -1 + 30 = 29.
  ExpectVector(Scene->LocalBoundingBox().Min(), 29, -1, -1);
  // The nested Transform (scale 2) keeps its own part below the new translation.
  const TShapeList After(Scene->Shapes(), false, false, false);
  // The loop below indexes both lists, so different lengths have to end the test here.
  ASSERT_EQ(After.Count(), Before.Count());
  for (Integer I = 0; I < After.Count(); ++I)
    EXPECT_EQ(After[I], Before[I]) << "the same shapes";
  const TBox3D Triangle = Scene->NodeShapesBoundingBox(Named<TX3DNode>("Triangle"));
  // The triangle keeps its scale of 2: 0 * 2 + 30 = 30 and 1 * 2 + 30 = 32.
  ExpectVector(Triangle.Min(), 30, 0, 0);
  ExpectVector(Triangle.Max(), 32, 2, 0);

  // Nothing scheduled: nothing processed.
  Scene->UpdateScheduledTransforms();
  EXPECT_EQ(Scene->TransformUpdatesCount(), 1u);
  // A time step processes the scheduled changes too.
  Outer->SetTranslation(TVector3(0, 0, 0));
  // No explicit UpdateScheduledTransforms this time. With a translation of zero the box starts at
  // the points' own minimum of -1.
  Scene->AdvanceTime(0.1);
  ExpectVector(Scene->LocalBoundingBox().Min(), -1, -1, -1);
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds);
}

TEST_F(SceneCore, GeometryChangeInvalidatesOnlyItsShape)
{
  const Cardinal Rebuilds = Scene->ChangedAllCount();
  // Asking for the count before the change means that a remembered 5 has to be dropped for the 6
  // below to appear.
  EXPECT_EQ(Scene->VerticesCount(), 5u);
  auto *Triangle = Named<TX3DNode>("Triangle");
  auto *Coord =
      dynamic_cast<TCoordinateNode *>(static_cast<TSFNode *>(Triangle->FieldByName("coord"))->Value());
  ASSERT_NE(Coord, nullptr);
  // There are now four points, while coordIndex still names the first three.
  const TVector3 Points[] = {{0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Coord->SetPoint(std::span<const TVector3>(Points));
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds);
  // 4 + 2 = 6: the count follows the points of the Coordinate node, including the one no face
  // uses.
  EXPECT_EQ(Scene->VerticesCount(), 6u);
  // The maximum is 4 * 2 + 10 = 18 in X and 1 * 2 = 2 in Y and Z. The Z value comes from the
  // fourth point, so the box also covers points without a face.
  ExpectVector(Scene->NodeShapesBoundingBox(Triangle).Max(), 18, 2, 2);
}

TEST_F(SceneCore, NamedAnimationStartedByName)
{
  EXPECT_EQ(Scene->AnimationsList(), (std::vector<std::string>{"Walk", "Run"}));
  EXPECT_DOUBLE_EQ(Scene->AnimationCycleDuration("Run"), 3);
  // An unknown name gives a duration of zero, and an index past the end gives a null node two
  // lines below; neither throws.
  EXPECT_DOUBLE_EQ(Scene->AnimationCycleDuration("Jump"), 0);
  EXPECT_EQ(Scene->AnimationNode(1), Named<TX3DNode>("Run"));
  EXPECT_EQ(Scene->AnimationNode(2), nullptr);

  {
    TLogCapture Log;
    // A wrong name is reported by the result and a warning in the log, not by an exception.
    EXPECT_FALSE(Scene->PlayAnimation("run", true)) << "names are case-sensitive";
    EXPECT_NE(Log.WarningText().find("Animation \"run\" not found"), std::string::npos);
  }
  Scene->RestartTime(10);
  ASSERT_TRUE(Scene->PlayAnimation("Run", true));
  // Playing an animation switches event processing on by itself; the test never asks for it.
  EXPECT_TRUE(Scene->ProcessEvents());
  auto *Run = Named<TTimeSensorNode>("Run");
  // The request changes CurrentAnimation at once, whereas PlayingAnimation follows after the next
  // time step.
  EXPECT_EQ(Scene->CurrentAnimation(), Run);
  EXPECT_EQ(Scene->PlayingAnimation(), nullptr) << "started by the next time step";
  Scene->AdvanceTime(0.1);
  EXPECT_EQ(Scene->PlayingAnimation(), Run);
  EXPECT_TRUE(Run->Loop());
  EXPECT_TRUE(Run->Enabled());
  // The start time is that of the step which started the animation, 10 + 0.1, and not the time of
  // the request.
  EXPECT_DOUBLE_EQ(Run->StartTime(), 10.1);

  // Two requests in one step: only the second starts; the first is never played.
  Scene->PlayAnimation("Walk", false);
  Scene->PlayAnimation("Run", false);
  Scene->AdvanceTime(0.1);
  EXPECT_EQ(Scene->PlayingAnimation(), Run);
  // The earlier request for Run had looping on, so false shows that the new parameters were
  // applied although the sensor is the same.
  EXPECT_FALSE(Run->Loop());

  // Stopping: the stop notification runs at the next step.
  struct TStopped {
    std::vector<TTimeSensorNode *> Nodes;
    void Stopped(TZelmarSceneCore *, TTimeSensorNode *Animation) { Nodes.push_back(Animation); }
  } Stopped;
  TPlayAnimationParameters Walk;
  Walk.Name = "Walk";
  Walk.StopNotification = TStopAnimationEvent::Method<&TStopped::Stopped>(&Stopped);
  Scene->PlayAnimation(Walk);
  // Walk has to be really started by a step before it is stopped, because a request that was never
  // played is a different case.
  Scene->AdvanceTime(0.1);
  Scene->StopAnimation();
  EXPECT_TRUE(Stopped.Nodes.empty());
  // StopAnimation itself calls nothing. The notification is delivered by this step, which is why
  // the list was still empty one line above.
  Scene->AdvanceTime(0.1);
  ASSERT_EQ(Stopped.Nodes.size(), 1u);
  EXPECT_EQ(Stopped.Nodes[0], Named<TTimeSensorNode>("Walk"));
  EXPECT_EQ(Scene->PlayingAnimation(), nullptr);
  // A stopped animation also leaves its sensor disabled.
  EXPECT_FALSE(Named<TTimeSensorNode>("Walk")->Enabled());
}

namespace {

/* Records the isBound values of the viewpoints and the bound-changed notifications. */
struct TBindRecorder {
  // One entry for each isBound event, such as "Front+" when Front becomes bound and "Front-" when
  // it stops being bound, so the order of events can be compared as a list.
  std::vector<std::string> Events;
  int BoundChanged = 0;
  // One handler serves several nodes; the parent of the event tells which of them sent it.
  void IsBound(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &)
  {
    Events.push_back(static_cast<TX3DNode *>(Event.ParentNode())->X3DName() +
                     (static_cast<const TSFBool &>(Value).Value() ? "+" : "-"));
  }
  void Changed(TObject *) { ++BoundChanged; }
};

// Names run from the bottom of the stack to the top, so the last one is the bound node.
std::vector<std::string> StackNames(const TX3DBindableStack &Stack)
{
  std::vector<std::string> Result;
  for (TX3DNode *Node : Stack)
    Result.push_back(Node->X3DName());
  return Result;
}

} // namespace

TEST_F(SceneCore, BindableStackBindAndUnbind)
{
  TViewpointStack &Stack = Scene->Viewpoints();
  TBindRecorder Recorder;
  Stack.OnBoundChanged = TNotifyEvent::Method<&TBindRecorder::Changed>(&Recorder);
  auto *Ortho = Named<TAbstractBindableNode>("Ortho");
  auto *Front = Named<TAbstractBindableNode>("Front");
  auto *Side = Named<TAbstractBindableNode>("Side");
  for (TAbstractBindableNode *Node : {Ortho, Front, Side})
    Node->EventIsBound->AddNotification(TX3DEventReceive::Method<&TBindRecorder::IsBound>(&Recorder));

  // Ortho was bound by the load and so lies at the bottom, below the two nodes bound here.
  Stack.Set_Bind(Front, true);
  Stack.Set_Bind(Side, true);
  EXPECT_EQ(StackNames(Stack), (std::vector<std::string>{"Ortho", "Front", "Side"}));
  // Binding the second of three moves it to the top.
  Recorder.Events.clear();
  Stack.Set_Bind(Front, true);
  EXPECT_EQ(StackNames(Stack), (std::vector<std::string>{"Ortho", "Side", "Front"}));
  // The old top is told that it lost the binding before the new one is told that it gained it.
  EXPECT_EQ(Recorder.Events, (std::vector<std::string>{"Side-", "Front+"}));
  Stack.Set_Bind(Front, true);
  EXPECT_EQ(Recorder.Events.size(), 2u) << "binding the top does nothing";
  // Unbinding below the top is silent; unbinding the top binds the next one.
  const int Notifications = Recorder.BoundChanged;
  // Side is in the middle position no longer bound, so it leaves the stack with neither an isBound
  // event nor a notification.
  Stack.Set_Bind(Side, false);
  EXPECT_EQ(Recorder.BoundChanged, Notifications);
  Stack.Set_Bind(Front, false);
  EXPECT_EQ(StackNames(Stack), (std::vector<std::string>{"Ortho"}));
  // Side has already left, so unbinding Front gives the binding to Ortho. The list also shows that
  // removing Side added no second "Side-".
  EXPECT_EQ(Recorder.Events, (std::vector<std::string>{"Side-", "Front+", "Front-", "Ortho+"}));
  Stack.Set_Bind(Ortho, false);
  EXPECT_EQ(Stack.Count(), 0);
  // Two notifications: one when Ortho took over from Front, one when the stack became empty.
  EXPECT_EQ(Recorder.BoundChanged, Notifications + 2);

  // Inside a batch, three binds notify once.
  Stack.BeginChangesBatch();
  Stack.Set_Bind(Ortho, true);
  Stack.Set_Bind(Front, true);
  Stack.Set_Bind(Side, true);
  // The stack changes during the batch, but its notification is held back until the batch ends.
  EXPECT_EQ(Recorder.BoundChanged, Notifications + 2);
  Stack.EndChangesBatch();
  EXPECT_EQ(Recorder.BoundChanged, Notifications + 3);

  // A node that left the graph is pruned by a rebuild; the node below is bound.
  TMFNode &Children = *Scene->RootNode()->FdChildren;
  // Extract takes Side out of the graph without freeing it. The stack still holds the node until
  // the rebuild, and the test has to release it at the end.
  Children.Extract(Children.IndexOf(Side));
  Recorder.Events.clear();
  Scene->ChangedAll();
  EXPECT_EQ(StackNames(Stack), (std::vector<std::string>{"Ortho", "Front"}));
  // Front gains the binding, but the node that left gets no "Side-" event.
  EXPECT_EQ(Recorder.Events, (std::vector<std::string>{"Front+"}));
  EXPECT_EQ(Recorder.BoundChanged, Notifications + 4);
  // The nodes belong to the fixture's scene and outlive the local recorder, so the handlers are
  // detached here, also from Side while it still exists.
  for (TAbstractBindableNode *Node : {Ortho, Front, Side})
    Node->EventIsBound->RemoveNotification(TX3DEventReceive::Method<&TBindRecorder::IsBound>(&Recorder));
  // Side has no parent any more, so the scene will not free it. This comes last, after its event
  // was used above.
  Side->FreeIfUnused();
}

TEST_F(SceneCore, LoadUrl)
{
  TTempDir Dir;
  const std::string File = Dir.Path() + "/scene.x3dv";
  WriteFile(File, SceneText);
  Scene->LoadUrl(File);
  EXPECT_EQ(Scene->Url(), File);
  EXPECT_EQ(Scene->ShapesActiveCount(), 2u);
  // The error reaches the caller, and the scene still shows the earlier file with its URL and
  // shapes unchanged.
  EXPECT_ANY_THROW(Scene->LoadUrl(Dir.Path() + "/missing.x3dv"));
  EXPECT_EQ(Scene->Url(), File) << "a failed load keeps the shown graph";
  EXPECT_EQ(Scene->ShapesActiveCount(), 2u);
  // An empty URL is not an error: it removes the model and leaves an empty scene.
  Scene->LoadUrl("");
  EXPECT_EQ(Scene->RootNode(), nullptr);
  EXPECT_EQ(Scene->ShapesActiveCount(), 0u);
}

namespace {

// One cycle lasts 2 seconds and moves the shape 10 units along X, so X equals 5 times the elapsed
// seconds until the cycle ends. The tests below derive their numbers from that.
const char *const AnimatedText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Mover Transform {
  children Shape { geometry PointSet { coord Coordinate { point [ 0 0 0, 1 1 1 ] } } }
}
DEF Slide TimeSensor { cycleInterval 2 }
DEF Path PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 10 0 0 ] }
ROUTE Slide.fraction_changed TO Path.set_fraction
ROUTE Path.value_changed TO Mover.set_translation
)";

// Keeps one entry per call, so the size of the list shows a repeated notification.
struct TStopRecorder {
  std::vector<TTimeSensorNode *> Nodes;
  void Stopped(TZelmarSceneCore *, TTimeSensorNode *Animation) { Nodes.push_back(Animation); }
};

} // namespace

TEST(SceneCoreAnimation, TimeSensorDrivesTransformOverSimulatedTime)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(AnimatedText, ""), true);
  // Starting at 100 shows that the position depends on the time since the animation began, not on
  // the scene's own time.
  Scene.RestartTime(100);
  const Cardinal Rebuilds = Scene.ChangedAllCount();
  ExpectVector(Scene.LocalBoundingBox().Min(), 0, 0, 0);

  TStopRecorder Stopped;
  TPlayAnimationParameters Slide;
  Slide.Name = "Slide";
  Slide.StopNotification = TStopAnimationEvent::Method<&TStopRecorder::Stopped>(&Stopped);
  ASSERT_TRUE(Scene.PlayAnimation(Slide));
  // The step that starts the animation also runs it by its own increase.
  Scene.AdvanceTime(0.5);
  // 0.5 of 2 seconds is a quarter of the cycle, so X = 0.25 * 10 = 2.5.
  ExpectVector(Scene.LocalBoundingBox().Min(), 2.5f, 0, 0);
  Scene.AdvanceTime(0.5);
  ExpectVector(Scene.LocalBoundingBox().Min(), 5, 0, 0);
  Scene.AdvanceTime(0.5);
  ExpectVector(Scene.LocalBoundingBox().Min(), 7.5f, 0, 0);
  // The box is 1 unit wide, and its upper X moves along with the lower one: 7.5 + 1.
  ExpectVector(Scene.LocalBoundingBox().Max(), 8.5f, 1, 1);
  EXPECT_TRUE(Stopped.Nodes.empty());
  EXPECT_EQ(Scene.ChangedAllCount(), Rebuilds) << "animation moves shapes without rebuilds";

  // The end of the (not looping) cycle: the last value, one stop notification.
  Scene.AdvanceTime(5);
  // 6.5 seconds have passed, well beyond the cycle, and the fraction stays at 1. Had it wrapped,
  // 3.25 cycles would give 2.5 instead of 10.
  ExpectVector(Scene.LocalBoundingBox().Min(), 10, 0, 0);
  ASSERT_EQ(Stopped.Nodes.size(), 1u);
  EXPECT_EQ(Stopped.Nodes[0], Scene.AnimationNode("Slide"));
  // Neither more time nor an explicit stop after the natural end may call the handler again.
  Scene.AdvanceTime(1);
  Scene.StopAnimation();
  Scene.AdvanceTime(1);
  EXPECT_EQ(Stopped.Nodes.size(), 1u) << "called at most once";
}

TEST(SceneCoreAnimation, LoopingAnimationWrapsAndStopsWithoutNotification)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(AnimatedText, ""), true);
  Scene.RestartTime(0);
  TStopRecorder Stopped;
  TPlayAnimationParameters Slide;
  Slide.Name = "Slide";
  Slide.Loop = true;
  Slide.StopNotification = TStopAnimationEvent::Method<&TStopRecorder::Stopped>(&Stopped);
  ASSERT_TRUE(Scene.PlayAnimation(Slide));
  Scene.AdvanceTime(1);
  Scene.AdvanceTime(2.5); // 1.75 cycles
  // 1 + 2.5 seconds make 1.75 cycles. Looping keeps the fractional part, 0.75, which puts X at
  // 7.5.
  ExpectVector(Scene.LocalBoundingBox().Min(), 7.5f, 0, 0);
  // The argument suppresses the stop notification. The step that follows is the moment at which it
  // would otherwise arrive, so the empty list is checked after it.
  Scene.StopAnimation(true);
  Scene.AdvanceTime(0.5);
  EXPECT_TRUE(Stopped.Nodes.empty());
  EXPECT_FALSE(Scene.AnimationNode("Slide")->Enabled());
  ExpectVector(Scene.LocalBoundingBox().Min(), 7.5f, 0, 0); // a stopped animation leaves its pose
}

TEST(SceneCoreAnimation, TimeSensorReachedTwiceAdvancesOnce)
{
  // The sensor's Group is USE'd: the graph reaches the TimeSensor twice, it still runs
  // at the scene's speed (a model of many USE'd animated buttons is the real case).
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Mover Transform {
  children Shape { geometry PointSet { coord Coordinate { point [ 0 0 0, 1 1 1 ] } } }
}
DEF Clock Group { children DEF Slide TimeSensor { cycleInterval 2 } }
Transform { children USE Clock }
Transform { children USE Clock }
DEF Path PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 10 0 0 ] }
ROUTE Slide.fraction_changed TO Path.set_fraction
ROUTE Path.value_changed TO Mover.set_translation
)",
                                      ""),
             true);
  Scene.RestartTime(100);
  ASSERT_TRUE(Scene.PlayAnimation("Slide", false));
  Scene.AdvanceTime(0.5);
  // A quarter of the cycle gives 2.5. If each path to the sensor added the step again, the shape
  // would be further along.
  ExpectVector(Scene.LocalBoundingBox().Min(), 2.5f, 0, 0);
  Scene.AdvanceTime(0.5);
  ExpectVector(Scene.LocalBoundingBox().Min(), 5, 0, 0);
  // A rebuild finds the sensor again, still once.
  Scene.ChangedAll();
  // The rebuild does not reset the running animation: 1.5 seconds in all give 0.75 of the cycle,
  // hence 7.5.
  Scene.AdvanceTime(0.5);
  ExpectVector(Scene.LocalBoundingBox().Min(), 7.5f, 0, 0);
}

namespace {

// A root transform that can be created without a renderer. It reports all shapes as opaque.
class TWorld : public TZelmarAbstractRootTransform {
public:
  TWorld() : TZelmarAbstractRootTransform(nullptr) {}
  bool ShapeIsTransparent(TObject *, PTriangle) override { return false; }
};

// The two lights differ in their global flag. Bulb should reach the shape outside Lamp too, while
// Local should stay within the group. Lamp adds 5 to Y, so a location that was not transformed is
// easy to notice.
const char *const LightText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Lamp Transform {
  translation 0 5 0
  children [
    DEF Bulb PointLight { location 1 0 0 radius 2 global TRUE }
    DEF Local PointLight { location 0 0 1 global FALSE }
    Shape { geometry PointSet { coord Coordinate { point [ 0 0 0 ] } } }
  ]
}
Shape { geometry DEF Far PointSet { coord Coordinate { point [ 9 9 9 ] } } }
)";

} // namespace

TEST(SceneCoreLights, InstancesFollowTransformsAndWorld)
{
  TWorld World;
  // World owns the scene and deletes it, but that does not place the scene in the world; World.Add
  // further below does.
  auto *Scene = new TZelmarSceneCore(&World);
  Scene->Load(LoadX3DClassicFromString(LightText, ""), true);
  auto *Bulb = dynamic_cast<TPointLightNode *>(
      Scene->RootNode()->FindNodeByName(TX3DNode::StaticClass(), "Bulb", false));
  ASSERT_NE(Bulb, nullptr);

  // The global light: in the scene's list and in every shape's state.
  ASSERT_EQ(Scene->GlobalLights().size(), 1u);
  // The light's location (1, 0, 0) plus Lamp's translation (0, 5, 0), given in the coordinates of
  // the scene.
  ExpectVector(Scene->GlobalLights()[0].Location, 1, 5, 0);
  const TShapeList Shapes(Scene->Shapes(), false, false, false);
  ASSERT_EQ(Shapes.Count(), 2);
  auto LightsOf = [](TShape *Shape) {
    std::vector<std::string> Names;
    // The list of lights can be null, which is read here as a shape without lights.
    if (Shape->OriginalState().Lights() != nullptr)
      for (const TLightInstance &Light : Shape->OriginalState().Lights()->Items)
        Names.push_back(Light.Node->X3DName());
    return Names;
  };
  // The scoped light comes first and the global one after it; the indexes 0 and 1 used below
  // depend on that order.
  EXPECT_EQ(LightsOf(Shapes[0]), (std::vector<std::string>{"Local", "Bulb"})) << "scoped and global";
  EXPECT_EQ(LightsOf(Shapes[1]), (std::vector<std::string>{"Bulb"})) << "outside the group: only global";

  // A transformation change moves the instances, without a rebuild.
  const Cardinal Rebuilds = Scene->ChangedAllCount();
  dynamic_cast<TTransformNode *>(Scene->RootNode()->FindNodeByName(TX3DNode::StaticClass(), "Lamp", false))
      ->SetTranslation(TVector3(0, 7, 0));
  Scene->UpdateScheduledTransforms();
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds);
  // Y follows the new translation of 7, with no new load and no new list entry.
  ExpectVector(Scene->GlobalLights()[0].Location, 1, 7, 0);
  const TLightInstance &Local = Shapes[0]->OriginalState().Lights()->Items[0];
  // (0, 0, 1) moved by (0, 7, 0). The shape's own copy of the light is updated, not just the
  // scene's list.
  ExpectVector(Local.Location, 0, 7, 1);
  ExpectVector(Shapes[1]->OriginalState().Lights()->Items[0].Location, 1, 7, 0);

  // A light field change recomputes the instances of that light.
  Bulb->SetLocation(TVector3(2, 0, 0));
  // The new location shows without a call to UpdateScheduledTransforms: 2 + 0 in X and 0 + 7 in Y.
  ExpectVector(Scene->GlobalLights()[0].Location, 2, 7, 0);
  ExpectVector(Shapes[0]->OriginalState().Lights()->Items[1].Location, 2, 7, 0);
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds);

  // Outside a world the scene does not know its world transformation; inside, it is
  // the transform tree's.
  TMatrix4 Transform, Inverse;
  // The scene already belongs to World as its owner, but until Add it is not part of the transform
  // tree.
  EXPECT_FALSE(Scene->WorldTransformation(Transform, Inverse));
  World.Add(Scene);
  Scene->SetTranslation(TVector3(100, 0, 0));
  ASSERT_TRUE(Scene->WorldTransformation(Transform, Inverse));
  // Global lights are kept in scene coordinates, so the scene's translation of 100 is added here:
  // 2 + 100 = 102. The inverse below leads back to 2.
  const TVector3 WorldLocation = Transform.MultPoint(Scene->GlobalLights()[0].Location);
  ExpectVector(WorldLocation, 102, 7, 0);
  ExpectVector(Inverse.MultPoint(WorldLocation), 2, 7, 0);
}

// Fields whose change shows although it rebuilds nothing: the appearance's back material
// and a light's shadow intensity report a visible change to the world.
TEST(SceneCoreLights, BackMaterialAndShadowIntensityChangesShow)
{
  TWorld World;
  auto *Scene = new TZelmarSceneCore(&World);
  // The scene joins the world before the load, because its visible changes are counted by the
  // world.
  World.Add(Scene);
  Scene->Load(LoadX3DClassicFromString(R"(#X3D V4.0 utf8
PROFILE Interchange
DEF Lamp DirectionalLight { shadows TRUE }
Shape {
  appearance DEF Look Appearance { material Material { } }
  geometry PointSet { coord Coordinate { point [ 0 0 0 ] } }
}
)",
                                       ""),
              true);
  Scene->SetProcessEvents(true);
  auto *Lamp = dynamic_cast<TDirectionalLightNode *>(
      Scene->RootNode()->FindNodeByName(TX3DNode::StaticClass(), "Lamp", false));
  auto *Look = dynamic_cast<TAppearanceNode *>(
      Scene->RootNode()->FindNodeByName(TX3DNode::StaticClass(), "Look", false));
  // Both nodes are dereferenced below, so a failed lookup has to stop the test here.
  ASSERT_TRUE(Lamp && Look);
  const Cardinal Rebuilds = Scene->ChangedAllCount();
  // Read after the load, so that the changes made by loading do not count towards the first check.
  Int64 Before = World.VisibleChangeCounter();
  Lamp->FdShadowIntensity->Send(0.5f);
  EXPECT_GT(World.VisibleChangeCounter(), Before) << "shadowIntensity";
  // Read again, so the change of the shadow intensity cannot make the check of the back material
  // pass.
  Before = World.VisibleChangeCounter();
  Look->FdBackMaterial->Send(TMaterialNode::Create(""));
  EXPECT_GT(World.VisibleChangeCounter(), Before) << "backMaterial";
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds) << "neither rebuilds the scene";
}
