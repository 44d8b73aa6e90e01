// The scene and the viewer: the camera set from the bound Viewpoint/OrthoViewpoint and
// NavigationInfo, viewpoint transitions, and the nodes that follow the viewer
// (ProximitySensor, Billboard, LOD) and Collision's traversal.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/scene/scene_core.h"
#include "engine/transform/camera.h"
#include "engine/transform/projection_settings.h"
#include "engine/transform/root_transform.h"
#include "engine/ui/keys_mouse.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Body holds only nodes, since the header and PROFILE line are prepended here. Event processing is
// left as the scene starts with it, so tests that need sensors to send events call
// SetProcessEvents(true) themselves.
std::unique_ptr<TZelmarSceneCore> LoadScene(const std::string &Body)
{
  auto Scene = std::make_unique<TZelmarSceneCore>(nullptr);
  Scene->Load(LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\n" + Body, ""), true);
  return Scene;
}

// Finds by name among all node classes and only then casts, so a missing DEF name and a node of
// another type both give null. Several callers dereference the result at once, so the name and T
// must match the scene text.
template <class T> T *Named(TZelmarSceneCore &Scene, const std::string &Name)
{
  return dynamic_cast<T *>(Scene.RootNode()->FindNodeByName(TX3DNode::StaticClass(), Name, false));
}

/* Records "name=value" of the events it is attached to. */
struct TEventRecorder {
  // Kept in order of arrival across every event listened to, so one recorder can also check the
  // order between different events.
  std::vector<std::string> Events;
  // Only boolean, integer and vector values are written out. Events of other types leave just
  // their name, which is why "enterTime" and "keyPress" are expected bare and no test has to know
  // the time that was sent.
  void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &)
  {
    std::string Text = Event.Name();
    if (auto *B = dynamic_cast<const TSFBool *>(&Value))
      Text += B->Value() ? "=TRUE" : "=FALSE";
    else if (auto *I = dynamic_cast<const TSFInt32 *>(&Value))
      Text += "=" + std::to_string(I->Value());
    else if (auto *V = dynamic_cast<const TSFVec3f *>(&Value))
      Text += "=" + V->Value().ToString();
    Events.push_back(Text);
  }
  // The event stores a pointer to this recorder, so the recorder must stay at the same address
  // while events can still be sent.
  void Listen(TX3DEvent *Event)
  {
    Event->AddNotification(TX3DEventReceive::Method<&TEventRecorder::Receive>(this));
  }
  // Swapping empties the record, so each check sees only what arrived since the previous Take.
  // Calling it without using the result throws earlier events away.
  std::vector<std::string> Take()
  {
    std::vector<std::string> Result;
    Result.swap(Events);
    return Result;
  }
};

// Adds nothing to the base but a fixed answer that no triangle is transparent.
class TCameraWorld : public TZelmarAbstractRootTransform {
public:
  TCameraWorld() : TZelmarAbstractRootTransform(nullptr) {}
  bool ShapeIsTransparent(TObject *, PTriangle) override { return false; }
};

/* A camera inside a world (the camera's world view needs one). */
struct TCameraInWorld {
  // Must stay above Camera: members are initialised in order of declaration, and the camera's
  // initialiser takes this member's address.
  TCameraWorld World;
  TZelmarCamera *Camera = new TZelmarCamera(&World);
  TCameraInWorld() { World.Add(Camera); }
};

// Looks along -Z with +Y up whatever the position, so successive calls differ only in where the
// viewer stands. Tests that depend on the direction write out their own vectors.
TViewVectors ViewAt(Single X, Single Y, Single Z)
{
  return {TVector3(X, Y, Z), TVector3(0, 0, -1), TVector3(0, 1, 0)};
}

} // namespace

// Camera from the scene -------------------------------------------------------------------------

TEST(SceneCamera, NavigationInfoAndViewpointToCamera)
{
  // The rows follow this order, in which Far comes last although it belongs to the camera together
  // with Near.
  struct TCase {
    const char *Name;
    const char *Body;
    Single Near, Radius, PreferredHeight, MoveSpeed, Far;
  };
  // Near is 0.6 x radius with a ceiling of 0.06: radius 0.25 would give 0.15 and is cut to 0.06,
  // while 0.05 gives 0.03. Without a NavigationInfo the speed comes from the radius, 20 x 0.1 = 2;
  // with one it is the node's own speed, 1 where the row gives none. In the fourth row the height
  // 3 is the second avatarSize value, and nearDistance 0.5 replaces the 0.06 that radius 1 would
  // give.
  const TCase Cases[] = {
      {"avatar 0.25: near capped at 0.06, eye height at least 1.6",
       "NavigationInfo { avatarSize [0.25] speed 3 visibilityLimit 50 } Viewpoint { }", 0.06f, 0.25f, 1.6f, 3,
       50},
      {"avatar 0.05: near 0.6 x radius", "NavigationInfo { avatarSize [0.05] } Viewpoint { }", 0.03f, 0.05f,
       1.6f, 1, 0},
      {"no NavigationInfo: camera chooses near, speed 20 x radius", "Viewpoint { }", 0, 0.1f, 1.6f, 2, 0},
      {"viewpoint near and far win",
       "NavigationInfo { avatarSize [1 3 0.5] visibilityLimit 50 } "
       "Viewpoint { nearDistance 0.5 farDistance 80 }",
       0.5f, 1, 3, 1, 80},
      {"farDistance 0 keeps visibilityLimit", "NavigationInfo { visibilityLimit 70 } Viewpoint { }", 0.06f,
       0.25f, 1.6f, 1, 70},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto Scene = LoadScene(Case.Body);
    // A new camera for each row, so a near or far value from the row before cannot make a check
    // pass.
    TCameraInWorld Holder;
    TZelmarCamera &Camera = *Holder.Camera;
    // The box is empty in every row, so none of the expected numbers depends on the size of a
    // world.
    Scene->SetCameraFromViewpoint(Camera, TBox3D::Empty(), true);
    EXPECT_FLOAT_EQ(Camera.ProjectionNear(), Case.Near);
    EXPECT_FLOAT_EQ(Camera.ProjectionFar(), Case.Far);
    // Only near and far are read from the camera. Radius, height and speed are asked of the scene,
    // after the camera has been set.
    const TZelmarSceneCore::TNavigationSettings Settings = Scene->NavigationSettings();
    EXPECT_FLOAT_EQ(Settings.Radius, Case.Radius);
    EXPECT_FLOAT_EQ(Settings.PreferredHeight, Case.PreferredHeight);
    EXPECT_FLOAT_EQ(Settings.MoveSpeed, Case.MoveSpeed);
  }
}

TEST(SceneCamera, ViewpointVectorsAndProjection)
{
  // The viewpoint sits inside a moved Transform, so the world position must combine both: 1 0 0
  // plus 0 2 5 gives 1 2 5. The Transform has no rotation, so the direction comes from the
  // viewpoint's orientation alone.
  auto Scene = LoadScene("Transform { translation 1 0 0 children DEF V Viewpoint { position 0 2 5 "
                         "orientation 0 1 0 1.5707963 fieldOfView 0.5 fieldOfViewForceVertical TRUE } }");
  TCameraInWorld Holder;
  TZelmarCamera &Camera = *Holder.Camera;
  Scene->SetCameraFromViewpoint(Camera, TBox3D::Empty(), false);
  EXPECT_FALSE(Camera.Animating());
  const TViewVectors View = Camera.GetWorldView();
  EXPECT_NEAR(View.Translation.X, 1, 1e-5);
  EXPECT_NEAR(View.Translation.Y, 2, 1e-5);
  EXPECT_NEAR(View.Translation.Z, 5, 1e-5);
  EXPECT_NEAR(View.Direction.X, -1, 1e-5) << "-Z turned by +90 degrees about Y";
  EXPECT_EQ(Camera.ProjectionType(), ptPerspective);
  EXPECT_FLOAT_EQ(Camera.Perspective()->FieldOfView(), 0.5f);
  EXPECT_EQ(Camera.Perspective()->FieldOfViewAxis(), faVertical);

  auto Ortho = LoadScene("OrthoViewpoint { fieldOfView [-2 -1 2 1] }");
  // The same camera is used again on purpose: it still holds the perspective angle 0.5 from the
  // first scene, and the last check below shows that an orthographic viewpoint puts it back to
  // pi/4.
  Ortho->SetCameraFromViewpoint(Camera, TBox3D::Empty(), true);
  EXPECT_EQ(Camera.ProjectionType(), ptOrthographic);
  // The four numbers are the left, bottom, right and top edges, so the width is 2 - (-2) = 4 and
  // the height 1 - (-1) = 2. The origin is a fraction of that size; edges symmetric about zero put
  // it at 0.5 on both axes.
  EXPECT_FLOAT_EQ(Camera.Orthographic()->Width(), 4);
  EXPECT_FLOAT_EQ(Camera.Orthographic()->Height(), 2);
  EXPECT_FLOAT_EQ(Camera.Orthographic()->Origin().X, 0.5f);
  EXPECT_FLOAT_EQ(Camera.Orthographic()->Origin().Y, 0.5f);
  EXPECT_FLOAT_EQ(Camera.Perspective()->FieldOfView(), std::numbers::pi_v<Single> / 4) << "reset";
}

TEST(SceneCamera, TransitionsTeleportAnimateAndRebind)
{
  auto Scene = LoadScene("DEF N NavigationInfo { transitionType [\"SPIN\" \"TELEPORT\"] } "
                         "DEF A Viewpoint { position 0 0 10 } DEF B Viewpoint { position 0 0 20 }");
  TCameraInWorld Holder;
  TZelmarCamera &Camera = *Holder.Camera;
  {
    // Has to exist before the transition to catch its warning, and the block ends the capture
    // before the later steps.
    TLogCapture Log;
    // The unknown SPIN costs one warning and is passed over; the next entry, TELEPORT, is then
    // used, so the camera is at its target at once and not animating.
    Scene->CameraTransition(Camera, TVector3(1, 2, 3), TVector3(0, 0, -1), TVector3(0, 1, 0));
    EXPECT_EQ(Log.CountWarnings("Unrecognized transitionType \"SPIN\""), 1);
    EXPECT_FALSE(Camera.Animating());
    EXPECT_FLOAT_EQ(Camera.GetWorldView().Translation.Z, 3);
  }
  auto *N = Named<TNavigationInfoNode>(*Scene, "N");
  TEventRecorder Recorder;
  Recorder.Listen(N->EventTransitionComplete);
  // With TELEPORT gone from the list, a jump in the next transition can come only from the zero
  // transitionTime.
  N->SetTransitionType(std::vector<std::string>{"LINEAR"});
  N->SetTransitionTime(0);
  Scene->CameraTransition(Camera, TVector3(0, 0, 7), TVector3(0, 0, -1), TVector3(0, 1, 0));
  EXPECT_FALSE(Camera.Animating()) << "transitionTime 0 teleports";
  // A jump counts as a finished transition and reports it at once. The two-second transition below
  // must stay silent, because no time passes in this test to complete it.
  EXPECT_EQ(Recorder.Take(), (std::vector<std::string>{"transitionComplete=TRUE"}));
  N->SetTransitionTime(2);
  Scene->CameraTransition(Camera, TVector3(0, 0, 9), TVector3(0, 0, -1), TVector3(0, 1, 0));
  EXPECT_TRUE(Camera.Animating());
  EXPECT_TRUE(Recorder.Take().empty());

  // The list of viewpoints; moving to the bound one rebinds it.
  ASSERT_EQ(Scene->ViewpointsCount(), 2);
  // Valid indices are 0 and 1; one past the end gives null.
  EXPECT_EQ(Scene->ViewpointNode(2), nullptr);
  EXPECT_EQ(Scene->ViewpointName(1), "B");
  Scene->MoveToViewpoint(1, false);
  EXPECT_EQ(Scene->Viewpoints().Top(), Scene->ViewpointNode(1));
  // Attached after B was first bound, so only the events of binding it again are recorded.
  TEventRecorder Bound;
  Bound.Listen(Scene->ViewpointNode(1)->EventIsBound);
  Scene->MoveToViewpoint(1, false);
  // Moving to the viewpoint already on top still unbinds and binds it, in that order. Listeners
  // therefore get both events although the top of the stack is the same before and after.
  EXPECT_EQ(Bound.Take(), (std::vector<std::string>{"isBound=FALSE", "isBound=TRUE"}));
  EXPECT_EQ(Scene->Viewpoints().Top(), Scene->ViewpointNode(1));
  Scene->MoveToViewpoint(5);
  EXPECT_EQ(Scene->Viewpoints().Top(), Scene->ViewpointNode(1)) << "an index outside the list does nothing";
}

// Camera-dependent nodes ---------------------------------------------------------------------------

TEST(SceneCamera, ProximitySensorEntersMovesAndLeaves)
{
  // P covers X from 9 to 11 in the world, and Y and Z from -1 to 1. Flat has the same centre, 10 0
  // 0, but no extent.
  auto Scene = LoadScene("Transform { translation 10 0 0 children [\n"
                         "  DEF P ProximitySensor { center 0 0 0 size 2 2 2 }\n"
                         "  DEF Flat ProximitySensor { size 0 0 0 } ] }");
  Scene->SetProcessEvents(true);
  auto *P = Named<TProximitySensorNode>(*Scene, "P");
  TEventRecorder Recorder;
  // One recorder listens to all four events, so the comparisons below check their order too. The
  // casts give the braced list a single element type, which the loop needs to deduce it.
  for (TX3DEvent *Event :
       {static_cast<TX3DEvent *>(P->EventIsActive), static_cast<TX3DEvent *>(P->EventEnterTime),
        static_cast<TX3DEvent *>(P->EventExitTime), static_cast<TX3DEvent *>(P->EventPosition_changed)})
    Recorder.Listen(Event);
  TEventRecorder FlatRecorder;
  FlatRecorder.Listen(Named<TProximitySensorNode>(*Scene, "Flat")->EventIsActive);

  Scene->CameraChangedFromView(ViewAt(0, 0, 0));
  EXPECT_TRUE(Recorder.Take().empty()) << "outside";
  // X = 11 lies exactly on the face at 10 + 1. The reported position is in the sensor's own
  // coordinates, 11 - 10 = 1.
  Scene->CameraChangedFromView(ViewAt(11, 0, 0));
  EXPECT_EQ(Recorder.Take(),
            (std::vector<std::string>{"isActive=TRUE", "enterTime", "position_changed=1 0 0"}))
      << "on the face is inside";
  // Still inside, so only the new position is sent, 10.5 - 10 = 0.5, without a second isActive or
  // enterTime.
  Scene->CameraChangedFromView(ViewAt(10.5f, 0, 0));
  EXPECT_EQ(Recorder.Take(), (std::vector<std::string>{"position_changed=0.5 0 0"}));
  // Leaving sends no last position: the viewer at 12 is past the face at 11, and position_changed
  // is expected only for views inside.
  Scene->CameraChangedFromView(ViewAt(12, 0, 0));
  EXPECT_EQ(Recorder.Take(), (std::vector<std::string>{"isActive=FALSE", "exitTime"}));
  // Exactly at Flat's centre, the one point where a zero size could have been taken as containing
  // the viewer.
  Scene->CameraChangedFromView(ViewAt(10, 0, 0));
  EXPECT_TRUE(FlatRecorder.Take().empty()) << "a zero size never contains the viewer";

  // The step above also brought the viewer back into P, so its enter events are dropped here. P is
  // now active, and moving to 30 would normally send an exit; the silence below is thus due to
  // event processing being off.
  Recorder.Take();
  Scene->SetProcessEvents(false);
  Scene->CameraChangedFromView(ViewAt(30, 0, 0));
  EXPECT_TRUE(Recorder.Take().empty()) << "nothing without ProcessEvents";
}

TEST(SceneCamera, BillboardTurnsTowardsTheViewer)
{
  // B keeps the default axis, +Y, and turns only about it. S has a zero axis, which selects
  // alignment with the screen instead.
  auto Scene = LoadScene("DEF B Billboard { children Shape { geometry DEF Tri IndexedFaceSet {\n"
                         "  coord Coordinate { point [0 0 1, 1 0 1, 0 1 1] } coordIndex [0 1 2 -1] } } }\n"
                         "DEF S Billboard { axisOfRotation 0 0 0 children Shape { geometry IndexedFaceSet {\n"
                         "  coord Coordinate { point [0 0 1, 1 0 1, 0 1 1] } coordIndex [0 1 2 -1] } } }");
  Scene->SetProcessEvents(true);
  // The reference is kept over both camera moves. Index 0 is B's shape and index 1 is S's, in the
  // order of the scene text.
  const TShapeList &Shapes = Scene->Shapes().TraverseList(true, false, false);
  ASSERT_EQ(Shapes.Count(), 2);
  auto PointOf = [&](Integer Index) {
    // Reads the shape's transform anew at each call, so it sees the rotation for the latest view.
    // Both billboards stand at the origin, so the result is simply the direction in which local +Z
    // now points.
    return Shapes[Index]->State().Transformation.Transform.MultPoint(TVector3(0, 0, 1));
  };
  EXPECT_FLOAT_EQ(PointOf(0).Z, 1) << "no view known yet";

  // The viewer stands on +X and looks back at the origin, so B must turn a quarter circle about Y,
  // which takes 0 0 1 to 1 0 0.
  Scene->CameraChangedFromView({TVector3(10, 0, 0), TVector3(-1, 0, 0), TVector3(0, 1, 0)});
  EXPECT_NEAR(PointOf(0).X, 1, 1e-5) << "local +Z turned to +X";
  EXPECT_NEAR(PointOf(0).Z, 0, 1e-5);
  EXPECT_NEAR(PointOf(1).X, 1, 1e-5) << "screen-aligned: +Z towards the viewer";

  // Seen along its own axis, B has no direction left to turn to. The expected point is 0 0 1
  // again, so the quarter turn from the previous view must not linger.
  Scene->CameraChangedFromView({TVector3(0, 10, 0), TVector3(0, -1, 0), TVector3(0, 0, -1)});
  EXPECT_NEAR(PointOf(0).X, 0, 1e-5) << "a viewer on the axis: no rotation";
  EXPECT_NEAR(PointOf(0).Z, 1, 1e-5);
}

TEST(SceneCamera, ScreenAlignedBillboardFacingDefaultCameraIsIdentity)
{
  auto Scene = LoadScene("Billboard { axisOfRotation 0 0 0 children Shape { geometry IndexedFaceSet {\n"
                         "  coord Coordinate { point [0 0 1, 1 0 1, 0 1 1] } coordIndex [0 1 2 -1] } } }");
  Scene->SetProcessEvents(true);
  // This viewer looks along -Z with +Y up, so the billboard's axes already match the screen's.
  // Comparing the whole matrix also catches a roll or a mirrored axis, which following the single
  // point 0 0 1 would miss.
  Scene->CameraChangedFromView(ViewAt(0, 0, 10));
  const TMatrix4 &M = Scene->Shapes().TraverseList(true, false, false)[0]->State().Transformation.Transform;
  for (Integer C = 0; C < 4; ++C)
    for (Integer R = 0; R < 4; ++R)
      EXPECT_NEAR(M.Data[C][R], C == R ? 1 : 0, 1e-6);
}

TEST(SceneCamera, LODLevelFollowsDistance)
{
  // The three children have their point at X = 0, 1 and 2, so the smallest X of the active shape's
  // box equals the level shown.
  auto Scene = LoadScene("DEF L LOD { range [10 20] children [\n"
                         "  Shape { geometry PointSet { coord Coordinate { point [0 0 0] } } }\n"
                         "  Shape { geometry PointSet { coord Coordinate { point [1 0 0] } } }\n"
                         "  Shape { geometry PointSet { coord Coordinate { point [2 0 0] } } } ] }");
  Scene->SetProcessEvents(true);
  TEventRecorder Recorder;
  Recorder.Listen(Named<TLODNode>(*Scene, "L")->EventLevel_changed);
  // Before any view is known one child is already active, while the tree holds the shapes of all
  // three.
  EXPECT_EQ(Scene->ShapesActiveCount(), 1u);
  EXPECT_EQ(Scene->Shapes().ShapesCount(false, false, false), 3);
  struct TCase {
    Single Distance;
    Integer Level;
  };
  // Both limits are tried exactly: 10 still gives level 0 and 20 already gives level 2. The order
  // matters for the events checked afterwards, since 25 follows 20 without changing the level and
  // 5 drops straight from 2 to 0.
  for (const TCase &Case : {TCase{10, 0}, TCase{15, 1}, TCase{20, 2}, TCase{25, 2}, TCase{5, 0}}) {
    SCOPED_TRACE(Case.Distance);
    Scene->CameraChangedFromView(ViewAt(0, 0, Case.Distance));
    ASSERT_EQ(Scene->ShapeLODs().size(), 1u);
    EXPECT_EQ(Scene->ShapeLODs()[0]->Level(), Case.Level);
    const TShapeList &Active = Scene->Shapes().TraverseList(true, false, false);
    ASSERT_EQ(Active.Count(), 1);
    EXPECT_FLOAT_EQ(Active[0]->BoundingBox().Min().X, static_cast<Single>(Case.Level));
  }
  // Five views give four events: the first view reports level 0 although that level was showing
  // before, and the step from 20 to 25 reports nothing.
  EXPECT_EQ(Recorder.Take(), (std::vector<std::string>{"level_changed=0", "level_changed=1",
                                                       "level_changed=2", "level_changed=0"}));
}

TEST(SceneCamera, CollisionProxyAndDisabledCollision)
{
  struct TCase {
    const char *Name;
    const char *Enabled;
    Integer Visible, Collidable;
  };
  for (const TCase &Case : {TCase{"enabled: the proxy collides, the children show", "TRUE", 1, 1},
                            TCase{"disabled: nothing collides, the proxy is ignored", "FALSE", 1, 0}}) {
    SCOPED_TRACE(Case.Name);
    // The proxy's point is at X = 5 and the child's at X = 0, so the box of a listed shape tells
    // which of the two it is.
    auto Scene = LoadScene(std::string("Collision { enabled ") + Case.Enabled +
                           " proxy Shape { geometry PointSet { coord Coordinate { point [5 5 5] } } }\n"
                           "  children Shape { geometry PointSet { coord Coordinate { point [0 0 0] } } } }");
    EXPECT_EQ(Scene->Shapes().ShapesCount(true, true, false), Case.Visible);
    EXPECT_EQ(Scene->Shapes().ShapesCount(true, false, true), Case.Collidable);
    const TShapeList &Collidable = Scene->Shapes().TraverseList(true, false, true);
    // With collision disabled the list is empty and has no first element to look at; the count was
    // already checked above.
    if (Collidable.Count() == 1) {
      EXPECT_FLOAT_EQ(Collidable[0]->BoundingBox().Min().X, 5) << "the proxy";
    }
    const TShapeList &Visible = Scene->Shapes().TraverseList(true, true, false);
    ASSERT_EQ(Visible.Count(), 1);
    EXPECT_FLOAT_EQ(Visible[0]->BoundingBox().Min().X, 0) << "the child";
  }
}

TEST(SceneCamera, CollideAsBox)
{
  // Made before the node goes into a scene, as a loader does.
  auto *C = TX3DNode::CreateNode<TCollisionNode>("", "");
  // Goes in second, after an unnamed group, so the call has a sibling to remove and must keep the
  // node it was given whatever its place in the list.
  auto *Child = TX3DNode::CreateNode<TGroupNode>("", "");
  C->FdChildren->Add(TX3DNode::CreateNode<TGroupNode>("", ""));
  C->FdChildren->Add(Child);
  // The proxy is a Transform moved to the middle of the box, 2 3 4. The Y checked below is (1 + 5)
  // / 2 = 3.
  C->CollideAsBox(Child, TBox3D{{TVector3(1, 1, 1), TVector3(3, 5, 7)}});
  ASSERT_EQ(C->FdChildren->Count(), 1);
  EXPECT_EQ(C->FdChildren->Items(0), Child) << "kept alive while the others go";
  auto *Proxy = dynamic_cast<TTransformNode *>(C->FdProxy->Value());
  ASSERT_NE(Proxy, nullptr);
  EXPECT_FLOAT_EQ(Proxy->Translation().Y, 3);
  EXPECT_EQ(Proxy->FdChildren->Count(), 1);
  C->CollideAsBox(Child, TBox3D::Empty());
  // An empty box leaves a Transform without children as the proxy, not a null proxy. The
  // difference matters: with a null proxy the Collision's children would collide themselves.
  EXPECT_EQ(dynamic_cast<TTransformNode *>(C->FdProxy->Value())->FdChildren->Count(), 0);

  auto Scene = std::make_unique<TZelmarSceneCore>(nullptr);
  auto *Root = TX3DNode::CreateNode<TX3DRootNode>("", "");
  Root->AddChildren(C);
  Scene->Load(Root, true);
  EXPECT_EQ(Scene->Shapes().ShapesCount(true, false, true), 0) << "an empty box: nothing collides";
}

// Key sensors ------------------------------------------------------------------------------------

TEST(SceneSensors, KeyEventsReachEveryKeySensor)
{
  // K2 is nested to show that depth does not matter. Off is disabled but still counts among the
  // three sensors listed; it only sends nothing.
  auto Scene = LoadScene("DEF K1 KeySensor { } Transform { children DEF K2 KeySensor { } }\n"
                         "DEF Off KeySensor { enabled FALSE }");
  ASSERT_EQ(Scene->KeyDeviceSensorNodes().size(), 3u);
  TEventRecorder Recorder;
  Recorder.Listen(Named<TKeySensorNode>(*Scene, "K1")->EventKeyPress);
  Recorder.Listen(Named<TKeySensorNode>(*Scene, "K2")->EventKeyPress);
  // K1's release is not listened to, so one press and one release of the key must give two
  // keyPress entries and a single keyRelease.
  Recorder.Listen(Named<TKeySensorNode>(*Scene, "K2")->EventKeyRelease);
  Recorder.Listen(Named<TKeySensorNode>(*Scene, "Off")->EventKeyPress);

  TInputPressRelease Key;
  Key.EventType = itKey;
  Key.Key = keyA;
  Key.KeyString = "a";
  // Off until SetProcessEvents(true) below, so the same key press reaches no sensor here.
  EXPECT_FALSE(Scene->Press(Key)) << "without ProcessEvents";
  EXPECT_TRUE(Recorder.Take().empty());

  Scene->SetProcessEvents(true);
  EXPECT_FALSE(Scene->Press(Key)) << "a key sensor never consumes the key";
  EXPECT_FALSE(Scene->Release(Key));
  EXPECT_EQ(Recorder.Take(), (std::vector<std::string>{"keyPress", "keyPress", "keyRelease"}));

  TInputPressRelease Mouse;
  Mouse.EventType = itMouseButton;
  EXPECT_FALSE(Scene->Press(Mouse));
  EXPECT_TRUE(Recorder.Take().empty()) << "mouse buttons are not keys";
}

// Replacing a Collision proxy inside a loaded scene frees the old proxy node; the
// scene's shapes must follow the new one without touching the old.
TEST(SceneCamera, CollisionProxyReplacedInAScene)
{
  // Every point has its own X, 5 for the old proxy, 0 for the child and 7 for the replacement, so
  // the box shows which shape the scene uses.
  auto Scene =
      LoadScene("DEF C Collision { proxy Shape { geometry PointSet { coord Coordinate { point [5 5 5] } } }\n"
                "  children Shape { geometry PointSet { coord Coordinate { point [0 0 0] } } } }");
  auto *C = Named<TCollisionNode>(*Scene, "C");
  ASSERT_NE(C, nullptr);
  auto *NewProxy = LoadX3DClassicFromString(
      "#VRML V2.0 utf8\nShape { geometry PointSet { coord Coordinate { point [7 7 7] } } }", "");
  // The order of these steps keeps the shape alive. It is first given to the Collision, then taken
  // out of the root it was loaded under, and only then is that root freed. Emptying the root first
  // would leave the shape without any parent holding it.
  TX3DNode *Shape = dynamic_cast<TX3DRootNode *>(NewProxy)->FdChildren->Items(0);
  C->FdProxy->Send(Shape);
  NewProxy->FdChildren->Clear();
  NewProxy->FreeIfUnused();
  const TShapeList &Collidable = Scene->Shapes().TraverseList(true, false, true);
  ASSERT_EQ(Collidable.Count(), 1);
  EXPECT_FLOAT_EQ(Collidable[0]->BoundingBox().Min().X, 7);
  // Null removes the proxy altogether, and the child's shape takes over the colliding, so the
  // count stays at 1 instead of falling to 0.
  C->FdProxy->Send(nullptr);
  EXPECT_EQ(Scene->Shapes().ShapesCount(true, false, true), 1) << "without a proxy the children collide";
}

// A viewpoint from the navigation ------------------------------------------------------------------

namespace {

// Fills in only the camera and the radius; each test sets whatever else it needs. The capture
// holds a pointer, so the camera must outlive it.
TZelmarSceneCore::TNavigationCapture CaptureOf(const TZelmarCamera &Camera)
{
  TZelmarSceneCore::TNavigationCapture Capture;
  Capture.Camera = &Camera;
  Capture.Radius = 0.5f;
  return Capture;
}

} // namespace

TEST(SceneCamera, AddViewpointFromNavigationRecordsTheView)
{
  using TKind = TZelmarSceneCore::TNavigationCapture::TKind;
  // A null Type means that the row does not check the type list.
  struct TCase {
    const char *Name;
    TKind Kind;
    bool Gravity, Turntable;
    const char *Type;
    Single Speed, AvatarSize[3];
  };
  // Every row is given speed 4, height 1.8 and climb height 0.3. The zeros therefore show that
  // these values are left out for kinds other than walking, while the radius 0.5 is always the
  // first avatarSize value.
  const TCase Cases[] = {
      {"walk with gravity", TKind::nkWalk, true, false, "WALK", 4, {0.5f, 1.8f, 0.3f}},
      {"walk without gravity flies", TKind::nkWalk, false, false, "FLY", 4, {0.5f, 1.8f, 0.3f}},
      {"examine: no speed nor heights", TKind::nkExamine, false, false, "EXAMINE", 0, {0.5f, 0, 0}},
      {"turntable examine", TKind::nkExamine, false, true, "TURNTABLE", 0, {0.5f, 0, 0}},
      {"another kind: no type", TKind::nkOther, false, false, nullptr, 0, {0.5f, 0, 0}},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto Scene = LoadScene("DEF First Viewpoint { }");
    // Also the index at which the new group must appear, since it is added at the end.
    const Integer ChildrenBefore = Scene->RootNode()->FdChildren->Count();
    TCameraInWorld Holder;
    Holder.Camera->SetWorldView(TVector3(1, 2, 3), TVector3(0, 0, -1), TVector3(0, 1, 0));
    TZelmarSceneCore::TNavigationCapture Capture = CaptureOf(*Holder.Camera);
    Capture.Kind = Case.Kind;
    Capture.Gravity = Case.Gravity;
    Capture.Turntable = Case.Turntable;
    Capture.MoveSpeed = 4;
    Capture.PreferredHeight = 1.8f;
    Capture.ClimbHeight = 0.3f;
    Capture.AutoCenterOfRotation = false;
    Capture.CenterOfRotation = TVector3(5, 6, 7);
    Scene->AddViewpointFromNavigation(Capture, "Saved view");

    // A Group with the viewpoint and the NavigationInfo, added to the root's children.
    ASSERT_EQ(Scene->RootNode()->FdChildren->Count(), ChildrenBefore + 1);
    auto *Group = dynamic_cast<TGroupNode *>(Scene->RootNode()->FdChildren->Items(ChildrenBefore));
    ASSERT_NE(Group, nullptr);
    ASSERT_EQ(Group->FdChildren->Count(), 2);
    auto *Viewpoint = dynamic_cast<TViewpointNode *>(Group->FdChildren->Items(0));
    auto *NavInfo = dynamic_cast<TNavigationInfoNode *>(Group->FdChildren->Items(1));
    ASSERT_NE(Viewpoint, nullptr);
    ASSERT_NE(NavInfo, nullptr);
    // The group carries the single route that links the viewpoint to its NavigationInfo; the
    // binding check at the end of the loop depends on it.
    EXPECT_EQ(Group->RoutesCount(), 1);

    EXPECT_EQ(Viewpoint->Description(), "Saved view");
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the generated name open.
    EXPECT_EQ(Viewpoint->X3DName().rfind("Viewpoint", 0), 0u) << Viewpoint->X3DName();
    EXPECT_EQ(NavInfo->X3DName().rfind("NavInfo", 0), 0u) << NavInfo->X3DName();
    EXPECT_TRUE(TVector3::PerfectlyEquals(Viewpoint->Position(), TVector3(1, 2, 3)));
    // The centre 5 6 7 is put into the capture in every row, but only the examine rows expect it
    // in the viewpoint.
    if (Case.Kind == TKind::nkExamine) {
      EXPECT_FALSE(Viewpoint->AutoCenterOfRotation());
      EXPECT_TRUE(TVector3::PerfectlyEquals(Viewpoint->CenterOfRotation(), TVector3(5, 6, 7)));
    }
    if (Case.Type != nullptr) {
      ASSERT_EQ(NavInfo->FdType->Items().Count(), 1);
      EXPECT_EQ(NavInfo->FdType->Items()[0], Case.Type);
    }
    EXPECT_FLOAT_EQ(NavInfo->FdSpeed->Value(), Case.Speed);
    ASSERT_EQ(NavInfo->FdAvatarSize->Items().Count(), 3);
    for (Integer I = 0; I < 3; ++I)
      EXPECT_FLOAT_EQ(NavInfo->FdAvatarSize->Items()[I], Case.AvatarSize[I]) << I;
    // Taken from the scene's current headlight state, as the capture filled in above sets no such
    // value.
    EXPECT_EQ(NavInfo->FdHeadlight->Value(), Scene->HeadlightOn());

    // Listed once among the viewpoints; binding it binds its NavigationInfo by the route.
    ASSERT_EQ(Scene->ViewpointsCount(), 2);
    // Index 0 is First from the scene text, so the added viewpoint comes second.
    EXPECT_EQ(Scene->ViewpointNode(1), Viewpoint);
    Scene->MoveToViewpoint(1, false);
    EXPECT_EQ(Scene->NavigationInfos().Top(), NavInfo);
  }
}

TEST(SceneCamera, AddViewpointFromNavigationRefusals)
{
  TCameraInWorld Holder;
  const TZelmarSceneCore::TNavigationCapture WithCamera = CaptureOf(*Holder.Camera);
  TZelmarSceneCore::TNavigationCapture NoCamera = WithCamera;
  NoCamera.Camera = nullptr;

  // Nothing is loaded, so there is no root. The capture does have a camera, which leaves the root
  // as the only reason to refuse.
  TZelmarSceneCore Empty(nullptr);
  // A try block rather than EXPECT_THROW, because the message is checked too. ADD_FAILURE is
  // reached only if nothing was thrown.
  try {
    Empty.AddViewpointFromNavigation(WithCamera, "");
    ADD_FAILURE() << "no root node";
  } catch (const Exception &E) {
    EXPECT_NE(E.Message().find("You have to initialize RootNode"), std::string::npos) << E.Message();
  }

  auto Scene = LoadScene("Viewpoint { }");
  try {
    Scene->AddViewpointFromNavigation(NoCamera, "");
    ADD_FAILURE() << "no camera";
  } catch (const Exception &E) {
    EXPECT_NE(E.Message().find("Navigation must be part of some Viewport"), std::string::npos) << E.Message();
  }
  // Still only the loaded Viewpoint: the refusal must come before a group is added to the root.
  EXPECT_EQ(Scene->RootNode()->FdChildren->Count(), 1);

  // VRML 1.0: refused before anything is built, the graph and the viewpoints unchanged.
  TZelmarSceneCore Vrml1(nullptr);
  Vrml1.Load(LoadX3DClassicFromString("#VRML V1.0 ascii\nSeparator { PerspectiveCamera { } }", ""), true);
  const Integer ViewpointsBefore = Vrml1.ViewpointsCount();
  // VRML 1.0 children are counted apart from FdChildren, so the sum is compared to notice an
  // addition to either list.
  const Integer ChildrenBefore =
      Vrml1.RootNode()->VRML1ChildrenCount() + Vrml1.RootNode()->FdChildren->Count();
  EXPECT_THROW(Vrml1.AddViewpointFromNavigation(WithCamera, ""), Exception);
  EXPECT_EQ(Vrml1.ViewpointsCount(), ViewpointsBefore);
  EXPECT_EQ(Vrml1.RootNode()->VRML1ChildrenCount() + Vrml1.RootNode()->FdChildren->Count(), ChildrenBefore);
}
