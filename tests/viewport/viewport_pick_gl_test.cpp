// Picking in the viewport: the mouse position becomes a world ray (perspective and
// orthographic cameras), the pointing-device events reach the scene's TouchSensor
// through the container, and an empty viewport answers "no hit" to its event handlers.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/exceptions.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/input_shortcuts.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "gl/gl_test_support.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;

namespace viewport_pick_gl_test {

// The pixel figures in the tests rest on this size. The centre is (200, 150), and a 2D view 4
// units wide gets 400 / 4 = 100 pixels a unit.
constexpr Integer Width = 400, Height = 300;

class TTestContainer : public test::TFixedSizeContainer {
public:
  // The constants are qualified with the namespace so that name lookup cannot pick members of the
  // base class called Width or Height. The container gets the same size as the hidden window the
  // GL tests make.
  TTestContainer() : TFixedSizeContainer(viewport_pick_gl_test::Width, viewport_pick_gl_test::Height) {}
};

// A touchable box at the origin; the default viewpoint looks at it along -Z.
const char *const TouchBox =
    "#X3D V3.2 utf8\nPROFILE Interchange\n"
    "Transform { children [ DEF Touch TouchSensor { } Shape { geometry Box { } } ] }\n";

/* TouchBox loaded into a scene of Viewport, processing events with precise collisions. */
TZelmarScene *AddTouchBox(TZelmarViewport &Viewport)
{
  // No test deletes the scene. It is tied to the viewport given here, and the returned pointer is
  // for the caller to use, not to free.
  auto *Scene = new TZelmarScene(&Viewport);
  Scene->Load(LoadX3DClassicFromString(TouchBox, ""), true);
  Scene->SetPreciseCollisions(true);
  Scene->SetProcessEvents(true);
  Viewport.Items()->Add(Scene);
  return Scene;
}

// Counts through static members because the notification is built from a plain function address,
// with no object to carry the count. The counter is therefore shared by the tests in one process,
// and a test that reads it has to call Start first.
struct TTouchLog {
  static inline int TouchTimes = 0;
  /* Counts from zero the touchTime events of the scene's sensor named Touch. */
  static void Start(TZelmarScene &Scene)
  {
    // The search asks for the base node class and leaves the type check to the cast, so a missing
    // name and a node of another type both end as null.
    auto *Sensor = dynamic_cast<TTouchSensorNode *>(
        Scene.RootNode()->FindNodeByName(TX3DNode::StaticClass(), "Touch", false));
    // A fatal assertion returns from this function alone. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE, otherwise the test would run on with no listener attached.
    ASSERT_NE(Sensor, nullptr);
    // Clears what an earlier test, or the same test under another projection, has left in the
    // shared counter.
    TouchTimes = 0;
    Sensor->EventTouchTime->AddNotification(TX3DEventReceive::Function(&TTouchLog::Touch));
  }
  static void Touch(TX3DEvent &, const TX3DField &, const TX3DTime &) { ++TouchTimes; }
};

// One run of the parameterised test. Name becomes part of the test's name, so it must be unique
// within the suite and hold only characters googletest accepts there.
struct TPickCase {
  const char *Name;
  TProjectionType Projection;
};

class ViewportPick : public testing::TestWithParam<TPickCase> {};

// Runs once per projection and goes from the plain queries to the events: ray and scene under a
// point, a full click, a press dragged off the box, and a press on nothing. The later parts build
// on the earlier ones, as the touch count is carried on from 1.
TEST_P(ViewportPick, ClickAtTheCentreTouchesTheBox)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements Requirements(nullptr);
  // Declared before the container and the viewport, so it is destroyed after them and the GL
  // context is still there while they are torn down.
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  // The orthographic width and origin set below matter in the orthographic run only; the
  // perspective run takes its view from the camera's perspective settings.
  Viewport.Camera()->SetProjectionType(GetParam().Projection);
  // A 2D view 4 units wide, centred on the camera.
  Viewport.Camera()->Orthographic()->SetWidth(4);
  Viewport.Camera()->Orthographic()->SetOrigin(TVector2(0.5f, 0.5f));
  TZelmarScene *Scene = AddTouchBox(Viewport);
  ASSERT_NO_FATAL_FAILURE(TTouchLog::Start(*Scene));
  Container.Controls().InsertFront(&Viewport);
  Container.EventUpdate();

  // In the orthographic run the box spans -1 to 1, which is 100 to 300 pixels across and 50 to 250
  // up. The corner at (5, 5) is about (-1.95, -1.45) in the world, well clear of it.
  const TVector2 Centre(Width / 2.0f, Height / 2.0f), Corner(5, 5);
  TVector3 Origin, Direction;
  Viewport.PositionToRay(Centre, true, Origin, Direction);
  EXPECT_NEAR(Direction.Z, -1, 1e-3f) << "the centre ray looks along -Z";
  EXPECT_EQ(Viewport.TransformUnder(Centre, true), Scene);
  EXPECT_EQ(Viewport.TransformUnder(Corner, true), nullptr);
  EXPECT_EQ(Viewport.TransformUnder(Centre, true, 3), nullptr) << "the box is 4 units away";

  // A click on the box: press over the sensor, release over the same geometry.
  Container.EventMotion(InputMotion(Corner, Centre, {}, 0));
  // The motion takes effect at the update, so the update must come before the hit is read and
  // before the press that depends on it.
  Container.EventUpdate();
  EXPECT_EQ(Viewport.TransformHit(), Scene);
  Container.EventPress(InputMouseButton(Centre, buttonLeft, 0));
  // The press captures the scene under the pointer. From here until the release, pointer events go
  // to that scene even when the pointer is no longer over it.
  EXPECT_EQ(Viewport.CapturePointingDevice(), Scene);
  EXPECT_TRUE(Scene->PointerActive());
  Container.EventRelease(InputMouseButton(Centre, buttonLeft, 0));
  // The touchTime comes with the release, not with the press, and the same release ends the
  // capture.
  EXPECT_EQ(TTouchLog::TouchTimes, 1);
  EXPECT_EQ(Viewport.CapturePointingDevice(), nullptr);

  // Pressed on the box, released in the corner: the captured scene gets the release,
  // the sensor no touchTime.
  Container.EventPress(InputMouseButton(Centre, buttonLeft, 0));
  // The held button is listed in the motion, which makes this a drag and not a hover.
  Container.EventMotion(InputMotion(Centre, Corner, {buttonLeft}, 0));
  Container.EventUpdate();
  EXPECT_TRUE(Scene->PointerActive()) << "the capture keeps the sensor active";
  Container.EventRelease(InputMouseButton(Corner, buttonLeft, 0));
  EXPECT_FALSE(Scene->PointerActive());
  // The count is still 1 from the first click: in X3D a TouchSensor sends touchTime only if the
  // release happens over its geometry.
  EXPECT_EQ(TTouchLog::TouchTimes, 1);
  EXPECT_EQ(Viewport.CapturePointingDevice(), nullptr);

  // A press on empty space reaches nothing.
  Container.EventPress(InputMouseButton(Corner, buttonLeft, 0));
  EXPECT_EQ(Viewport.CapturePointingDevice(), nullptr);
  Container.EventRelease(InputMouseButton(Corner, buttonLeft, 0));
  EXPECT_EQ(TTouchLog::TouchTimes, 1);
  // The viewport is destroyed before the container, so it is taken out first and the container is
  // not left with a pointer to a dead control.
  Container.Controls().Remove(&Viewport);
}

// The generator returns the case's name as the suffix, so a failure reads as
// ClickAtTheCentreTouchesTheBox/Perspective instead of ending in an index.
INSTANTIATE_TEST_SUITE_P(Projections, ViewportPick,
                         testing::Values(TPickCase{"Perspective", ptPerspective},
                                         TPickCase{"Orthographic", ptOrthographic}),
                         [](const testing::TestParamInfo<TPickCase> &Info) { return Info.param.Name; });

// The sensor is pressed through the "interact" shortcut, so rebinding it in the user's
// configuration moves the click to another button.
TEST(ViewportPickInteract, ARebindingOfInteractMovesTheClick)
{
  ZELMAR_REQUIRE_DISPLAY();
  // The shortcut comes from a list shared by the whole program. Changing it reaches the viewport
  // although it is never handed over, and would reach later tests too if it were not put back.
  TInputShortcut *Interact = AllInputs().FindName("interact");
  ASSERT_NE(Interact, nullptr);
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  TZelmarScene *Scene = AddTouchBox(Viewport);
  ASSERT_NO_FATAL_FAILURE(TTouchLog::Start(*Scene));
  Container.Controls().InsertFront(&Viewport);
  Container.EventUpdate();
  const TVector2 Centre(Width / 2.0f, Height / 2.0f);
  Container.EventMotion(InputMotion(TVector2(5, 5), Centre, {}, 0));
  Container.EventUpdate();

  // This replaces the left button and does not add a second one, which is why the left press that
  // follows captures nothing.
  Interact->SetMouseButton(buttonRight);
  Container.EventPress(InputMouseButton(Centre, buttonLeft, 0));
  EXPECT_EQ(Viewport.CapturePointingDevice(), nullptr) << "the left button no longer interacts";
  Container.EventRelease(InputMouseButton(Centre, buttonLeft, 0));
  Container.EventPress(InputMouseButton(Centre, buttonRight, 0));
  EXPECT_EQ(Viewport.CapturePointingDevice(), Scene);
  Container.EventRelease(InputMouseButton(Centre, buttonRight, 0));
  // Two clicks were made, but just the right-button one counts.
  EXPECT_EQ(TTouchLog::TouchTimes, 1);

  // Restores the shared shortcut for the tests that follow. The left click after it raises the
  // count from 1 to 2, which shows that the old binding is back.
  Interact->MakeDefault();
  Container.EventPress(InputMouseButton(Centre, buttonLeft, 0));
  Container.EventRelease(InputMouseButton(Centre, buttonLeft, 0));
  EXPECT_EQ(TTouchLog::TouchTimes, 2);
  Container.Controls().Remove(&Viewport);
}

// ApproximateActivation: a press 40 pixels to the right of the box (80 pixels wide in
// the middle, seen from 10 units away) reaches it at the offset (-50, 0), after the
// diagonals and the vertical offsets of that ring missed; without it the press
// reaches nothing.
TEST(ViewportPickApproximate, APressBesideTheSensorIsTriedAround)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  TZelmarScene *Scene = AddTouchBox(Viewport);
  // Automatic placement goes off before the camera is set by hand, so that the viewpoint of the
  // scene does not decide the distance the pixel figures depend on.
  Viewport.SetAutoCamera(false);
  Viewport.Camera()->SetWorldView(TVector3(0, 0, 10), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                  TVector3(0, 1, 0));
  Container.Controls().InsertFront(&Viewport);
  Container.EventUpdate();
  const TVector2 Centre(Width / 2.0f, Height / 2.0f), Beside(Width / 2.0f + 80, Height / 2.0f);
  ASSERT_EQ(Viewport.TransformUnder(Centre, true), Scene);
  // Walks right from the centre one pixel at a time and returns the first offset that misses the
  // box. The walk stops at Width / 2 = 200, so a view filled by the box gives 200 and not an
  // endless loop.
  const auto Edge = [&] {
    Integer X = 0;
    while (X < Width / 2 && Viewport.TransformUnder(Centre + TVector2(Single(X), 0), true) != nullptr)
      ++X;
    return X;
  };
  // Checks the figure the offsets below are built on; the tolerance of 2 allows for pixel
  // rounding.
  EXPECT_NEAR(Edge(), 40, 2) << "the box's right edge";
  ASSERT_EQ(Viewport.TransformUnder(Beside, true), nullptr);
  // Beside is 80 pixels from the centre, so an offset of -25 lands at 55, still outside the edge
  // at 40. An offset of -50 lands at 30, inside it, and so the hit must come from the ring at 50.
  ASSERT_EQ(Viewport.TransformUnder(Beside + TVector2(-25, 0), true), nullptr) << "not at d = 25";

  // The pass with the option off is the control: the same press at the same place captures
  // nothing. It runs first, and the release at the end of each pass leaves no capture for the next
  // one.
  for (const bool Approximate : {false, true}) {
    Viewport.SetApproximateActivation(Approximate);
    Container.EventMotion(InputMotion(Centre, Beside, {}, 0));
    Container.EventUpdate();
    Container.EventPress(InputMouseButton(Beside, buttonLeft, 0));
    EXPECT_EQ(Viewport.CapturePointingDevice(), Approximate ? Scene : nullptr) << Approximate;
    Container.EventRelease(InputMouseButton(Beside, buttonLeft, 0));
  }
  Container.Controls().Remove(&Viewport);
}

// A drag that starts on a TouchSensor: at 96 DPI, 4 pixels keep the sensor pressed; 6
// pixels cancel it (no touchTime at the release) and hand the press to the examine
// navigation, whose drag then turns the camera.
TEST(ViewportPickDrag, ADragFromATouchSensorBecomesNavigation)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  TZelmarScene *Scene = AddTouchBox(Viewport);
  ASSERT_NO_FATAL_FAILURE(TTouchLog::Start(*Scene));
  auto *Navigation = new TZelmarExamineNavigation(&Viewport);
  Navigation->SetRotationAccelerate(false);
  Viewport.SetNavigation(Navigation);
  Viewport.SetEnableParentDragging(true);
  Container.Controls().InsertFront(&Viewport);
  Container.EventUpdate();
  // The drag limit depends on the DPI, so the 4 and 6 pixel steps mean what the test says only at
  // 96.
  ASSERT_EQ(Container.Dpi(), 96);

  const TVector2 Centre(Width / 2.0f, Height / 2.0f);
  Container.EventMotion(InputMotion(TVector2(5, 5), Centre, {}, 0));
  Container.EventUpdate();
  Container.EventPress(InputMouseButton(Centre, buttonLeft, 0));
  ASSERT_EQ(Viewport.CapturePointingDevice(), Scene);
  TVector3 P0, D0, U0;
  // The direction before the drag is kept here and compared with the one after it.
  Viewport.Camera()->GetWorldView(P0, D0, U0);
  // (The container joins motions until the next update.)
  Container.EventMotion(InputMotion(Centre, Centre + TVector2(4, 0), {buttonLeft}, 0));
  // An update after each step keeps the motions apart. Joined, the first two would arrive as one
  // move of 6 pixels and the state below the limit could not be seen.
  Container.EventUpdate();
  EXPECT_TRUE(Scene->PointerActive()) << "4 pixels: still the sensor's";
  EXPECT_EQ(Viewport.CapturePointingDevice(), Scene);
  // This step is only 2 pixels long. It cancels the press because the distance counts from where
  // the press began: 4 + 2 = 6.
  Container.EventMotion(InputMotion(Centre + TVector2(4, 0), Centre + TVector2(6, 0), {buttonLeft}, 0));
  Container.EventUpdate();
  EXPECT_FALSE(Scene->PointerActive()) << "6 pixels: the sensor's press is cancelled";
  EXPECT_EQ(Viewport.CapturePointingDevice(), nullptr);
  Container.EventMotion(InputMotion(Centre + TVector2(6, 0), Centre + TVector2(100, 0), {buttonLeft}, 0));
  Container.EventUpdate();
  TVector3 P1, D1, U1;
  Viewport.Camera()->GetWorldView(P1, D1, U1);
  // For unit vectors a difference of 0.1 is a turn of roughly 6 degrees, well above rounding
  // noise.
  EXPECT_GT((D1 - D0).Length(), 0.1f) << "the navigation turned the camera";
  Container.EventRelease(InputMouseButton(Centre + TVector2(100, 0), buttonLeft, 0));
  EXPECT_EQ(TTouchLog::TouchTimes, 0) << "a cancelled press gives no touchTime";
  Container.Controls().Remove(&Viewport);
}

// The same tolerance serves both units: a hundredth of a pixel for screen positions, and for world
// positions 0.01 units, which is one pixel at 100 pixels a unit.
bool Near(const TVector2 &A, const TVector2 &B)
{
  return (A - B).Length() < 1e-2f;
}

// The other position conversions: a 2D view 4 units wide over 400 pixels (100 pixels a
// unit) centred on a camera at (3, 1), there and back; a plane facing the camera at a
// depth; the triangle under the mouse.
TEST(ViewportPositions, TwoDWorldCameraPlaneAndTriangle)
{
  TTestContainer Container;
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  // The last setting counts: with automatic placement off, the camera positions set below stay in
  // force through the updates.
  Viewport.SetAutoCamera(false);
  auto *Scene = new TZelmarScene(&Viewport);
  Scene->Load(LoadX3DClassicFromString(TouchBox, ""), true);
  Scene->SetPreciseCollisions(true);
  Viewport.Items()->Add(Scene);
  Container.Controls().InsertFront(&Viewport);
  TZelmarCamera *Camera = Viewport.Camera();
  Camera->SetWorldView(TVector3(3, 1, 10), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  Camera->SetProjectionType(ptOrthographic);
  Camera->Orthographic()->SetWidth(4);
  Camera->Orthographic()->SetOrigin(TVector2(0.5f, 0.5f));
  const TVector2 Centre(Width / 2.0f, Height / 2.0f);
  EXPECT_TRUE(Near(Viewport.PositionTo2DWorld(Centre, true), TVector2(3, 1)));
  // 100 pixels right is 1 unit and 50 pixels down is half a unit: (3 + 1, 1 - 0.5) = (4, 0.5).
  // Screen Y grows upwards, as world Y does.
  EXPECT_TRUE(Near(Viewport.PositionTo2DWorld(Centre + TVector2(100, -50), true), TVector2(4, 0.5f)));
  // The corner (0, 0), for instance, becomes (3 - 2, 1 - 1.5) = (1, -0.5) in the world and must
  // come back as (0, 0).
  for (const TVector2 &P : {TVector2(0, 0), TVector2(123, 45), Centre})
    EXPECT_TRUE(Near(Viewport.PositionFrom2DWorld(Viewport.PositionTo2DWorld(P, true), true), P));

  Camera->SetProjectionType(ptPerspective);
  Camera->SetWorldView(TVector3(0, 0, 10), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  TVector3 PlanePosition;
  // The camera stands at Z = 10 and looks along -Z, so the plane at depth 4 is Z = 10 - 4 = 6.
  ASSERT_TRUE(Viewport.PositionToCameraPlane(Centre, true, 4, PlanePosition));
  // The ray goes through the middle of the pixel: a little off the exact centre.
  EXPECT_NEAR((PlanePosition - TVector3(0, 0, 6)).Length(), 0, 0.02f);
  // Off the centre the ray is slanted, yet Z stays 6: the depth is measured along the camera's
  // direction and not along the ray.
  ASSERT_TRUE(Viewport.PositionToCameraPlane(Centre + TVector2(50, 0), true, 4, PlanePosition));
  EXPECT_NEAR(PlanePosition.Z, 6, 1e-3f) << "on the plane, right of the centre";
  EXPECT_GT(PlanePosition.X, 0);

  // The triangle query takes no position. It answers for the last pointer position, so a motion
  // and an update have to come before each check.
  Container.EventMotion(InputMotion(TVector2(5, 5), Centre, {}, 0));
  Container.EventUpdate();
  EXPECT_NE(Viewport.TriangleHit(), nullptr) << "the box's front";
  Container.EventMotion(InputMotion(Centre, TVector2(5, 5), {}, 0));
  Container.EventUpdate();
  EXPECT_EQ(Viewport.TriangleHit(), nullptr);
  Container.Controls().Remove(&Viewport);
}

// With no area a pixel cannot be turned into a ray, so the direct conversions throw. The hit
// queries and the event handlers have to cope with such a viewport and answer null or false
// instead.
TEST(ViewportPickEmpty, PositionsRaiseButEventHandlersAnswerNoHit)
{
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  auto *Scene = new TZelmarScene(&Viewport);
  Scene->Load(LoadX3DClassicFromString(TouchBox, ""), true);
  Viewport.Items()->Add(Scene);
  // Neither full size nor a container is used here, so nothing resizes the viewport after these
  // zeros.
  Viewport.SetWidth(0);
  Viewport.SetHeight(0);
  TVector3 Origin, Direction, PlanePosition;
  EXPECT_THROW(Viewport.PositionToRay(TVector2(0, 0), true, Origin, Direction), Exception);
  EXPECT_THROW(Viewport.PositionToWorldPlane(TVector2(0, 0), true, 2, 0, PlanePosition), Exception);
  EXPECT_THROW(Viewport.PositionFromWorld(TVector3(0, 0, 0)), Exception);
  EXPECT_THROW(Viewport.PositionToCameraPlane(TVector2(0, 0), true, 1, PlanePosition), Exception);
  EXPECT_THROW(Viewport.PositionTo2DWorld(TVector2(0, 0), true), Exception);
  EXPECT_THROW(Viewport.PositionFrom2DWorld(TVector2(0, 0), true), Exception);
  EXPECT_EQ(Viewport.TransformUnder(TVector2(0, 0), true), nullptr);
  EXPECT_EQ(Viewport.TriangleHit(), nullptr);
  EXPECT_EQ(Viewport.MouseRayHit(), nullptr);
  // The handlers are called directly, without a container to route the events; false means that
  // the event was not handled.
  EXPECT_FALSE(Viewport.PreviewPress(InputMouseButton(TVector2(0, 0), buttonLeft, 0)));
  EXPECT_FALSE(Viewport.Motion(InputMotion(TVector2(0, 0), TVector2(1, 1), {}, 0)));
  EXPECT_FALSE(Viewport.PreviewRelease(InputMouseButton(TVector2(0, 0), buttonLeft, 0)));
}

// Two viewpoints and two NavigationInfos; the first of each is bound at load.
const char *const TwoViews = "#X3D V3.2 utf8\nPROFILE Interchange\n"
                             "NavigationInfo { type \"EXAMINE\" transitionType \"TELEPORT\" }\n"
                             "DEF Walk NavigationInfo { type \"WALK\" transitionType \"TELEPORT\" }\n"
                             "Viewpoint { position 0 0 10 }\n"
                             "DEF Side Viewpoint { position 10 0 0 orientation 0 1 0 1.5708 }\n"
                             "Shape { geometry Box { } }\n";

// Counts per object, unlike TTouchLog: the notifications are bound to methods of one instance, so
// the counts start at zero with it and need no reset.
struct TBoundLog {
  int Viewpoints = 0, NavigationInfos = 0;
  void ViewpointChanged(TObject *) { ++Viewpoints; }
  void NavigationInfoChanged(TObject *) { ++NavigationInfos; }
};

TEST(ViewportBoundNodes, ARunTimeBindMovesTheCameraAndSwitchesTheNavigation)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TZelmarAutoNavigationViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetAutoNavigation(true);
  TBoundLog Log;
  Viewport.OnBoundViewpointChanged = TNotifyEvent::Method<&TBoundLog::ViewpointChanged>(&Log);
  Viewport.OnBoundNavigationInfoChanged = TNotifyEvent::Method<&TBoundLog::NavigationInfoChanged>(&Log);
  auto *Scene = new TZelmarScene(&Viewport);
  Scene->Load(LoadX3DClassicFromString(TwoViews, ""), true);
  Scene->SetProcessEvents(true);
  Viewport.Items()->Add(Scene);
  Container.Controls().InsertFront(&Viewport);
  Container.EventUpdate();
  // The first update and render let the nodes bound at load settle, so the checks below describe a
  // finished start and the counts after it belong to the binds made by the test.
  Container.EventRender();
  EXPECT_EQ(Viewport.NavigationType(), TNavigationType::ntExamine);
  TVector3 P, D, U;
  Viewport.Camera()->GetWorldView(P, D, U);
  EXPECT_NEAR(P.Z, 10, 1e-3f) << "the first viewpoint";
  EXPECT_EQ(Log.Viewpoints + Log.NavigationInfos, 0) << "the load's own binds are not changes";

  auto *Walk = dynamic_cast<TNavigationInfoNode *>(
      Scene->RootNode()->FindNodeByName(TX3DNode::StaticClass(), "Walk", false));
  // Binding needs no more than the bindable base class, so the cast does not ask for the concrete
  // viewpoint type.
  auto *Side = dynamic_cast<TAbstractBindableNode *>(
      Scene->RootNode()->FindNodeByName(TX3DNode::StaticClass(), "Side", false));
  ASSERT_NE(Walk, nullptr);
  ASSERT_NE(Side, nullptr);
  // Both nodes are bound before a single update, and each must still give exactly one
  // notification.
  Scene->NavigationInfos().Set_Bind(Walk, true);
  Scene->Viewpoints().Set_Bind(Side, true);
  Container.EventUpdate();
  EXPECT_EQ(Viewport.NavigationType(), TNavigationType::ntWalk) << "the new NavigationInfo's type";
  EXPECT_EQ(Log.NavigationInfos, 1);
  EXPECT_EQ(Log.Viewpoints, 1);
  Container.EventUpdate();
  Viewport.Camera()->GetWorldView(P, D, U);
  // The TELEPORT transition makes the move a jump, so the final position can be checked at once,
  // with no animation to wait for.
  EXPECT_NEAR(P.X, 10, 1e-2f) << "the camera moved to the new viewpoint";
  // Side turns the default direction -Z by 1.5708, a quarter turn, about Y, which gives (-1, 0,
  // 0).
  EXPECT_NEAR(D.X, -1, 1e-2f);

  // A camera the code placed itself (no automatic placement) stays where it is.
  TZelmarViewport Manual(nullptr);
  Manual.SetAutoCamera(true);
  Manual.SetAutoCamera(false);
  auto *Scene2 = new TZelmarScene(&Manual);
  Scene2->Load(LoadX3DClassicFromString(TwoViews, ""), true);
  Manual.Items()->Add(Scene2);
  // Z = 3 differs from both viewpoints, 10 for the first and 0 for Side, so following either of
  // them would show in the check below.
  Manual.Camera()->SetWorldView(TVector3(0, 0, 3), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  bool HandleInput = true;
  // One update runs before the bind and one after it, so the second has only the run-time change
  // to react to.
  Manual.Update(0, HandleInput);
  Scene2->Viewpoints().Set_Bind(dynamic_cast<TAbstractBindableNode *>(Scene2->RootNode()->FindNodeByName(
                                    TX3DNode::StaticClass(), "Side", false)),
                                true);
  Manual.Update(0, HandleInput);
  Manual.Camera()->GetWorldView(P, D, U);
  EXPECT_NEAR(P.Z, 3, 1e-3f);
  Container.Controls().Remove(&Viewport);
}

} // namespace viewport_pick_gl_test
