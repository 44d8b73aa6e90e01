// The pointing-device, key-device and visibility sensors driven through their calls,
// the CAD grouping nodes, the QuadSet triangle index and the curve's LineSet.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/boxes.h"
#include "engine/math/transformation.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/extras/x3d_curves.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_nurbs.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"

namespace zelmar {
namespace {

using test::TLogCapture;

// Smallest scene a sensor can run in: the clock stands still and field changes trigger no work, so
// whatever a test records comes from the calls it makes itself.
class TSensorScene : public TX3DEventsEngine {
public:
  Cardinal Ticks = 0;
  Double GetTime() override { return 1; }
  // The first number stays 1 while the counter rises, so two requests never return the same time:
  // the first gives {1, 1}, the next {1, 2}.
  TX3DTime NextEventTime() override { return {1, ++Ticks}; }
  void InternalChangedField(TX3DField &, TX3DChange) override {}
};

// Flattens a field value into floats so that one comparison serves all these types. Times and
// integers are narrowed to float, which is exact for the small values used here. A type that is
// not listed, such as a string, gives an empty vector.
std::vector<float> Numbers(const TX3DField &F)
{
  if (auto *B = dynamic_cast<const TSFBool *>(&F))
    return {B->Value() ? 1.0f : 0.0f};
  if (auto *S = dynamic_cast<const TSFFloat *>(&F))
    return {S->Value()};
  if (auto *T = dynamic_cast<const TSFTime *>(&F))
    return {float(T->Value())};
  if (auto *I = dynamic_cast<const TSFInt32 *>(&F))
    return {float(I->Value())};
  if (auto *V = dynamic_cast<const TSFVec3f *>(&F))
    return {V->Value().X, V->Value().Y, V->Value().Z};
  if (auto *R = dynamic_cast<const TSFRotation *>(&F))
    return {R->Value().X, R->Value().Y, R->Value().Z, R->Value().W};
  return {};
}

/* Records "name" or "name=text" of every event received, with the numbers of the value. */
class TRecorder {
public:
  // Names and Values grow together, one entry each per event, so the same index in both describes
  // the same event.
  std::vector<std::string> Names;
  std::vector<std::vector<float>> Values;
  // The event keeps a callback bound to this recorder's address, so the recorder must stay in
  // place as long as the event can still fire.
  void Listen(TX3DEvent *Event)
  {
    Event->AddNotification(TX3DEventReceive::Method<&TRecorder::Receive>(this));
  }
  void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &)
  {
    // Text goes into the name, since Numbers has no form for it. A string event therefore has to
    // be looked for as "keyPress=a", and its entry in Values is empty.
    if (auto *S = dynamic_cast<const TSFString *>(&Value))
      Names.push_back(Event.Name() + "=" + S->Value());
    else
      Names.push_back(Event.Name());
    Values.push_back(Numbers(Value));
  }
  std::vector<float> Last(const std::string &Name) const
  {
    for (size_t I = Names.size(); I-- > 0;)
      if (Names[I] == Name)
        return Values[I];
    return {};
  }
  void Clear()
  {
    Names.clear();
    Values.clear();
  }
};

using TNames = std::vector<std::string>;
const TX3DTime Now{1, 0};

void ExpectNear(const std::vector<float> &Actual, const std::vector<float> &Expected)
{
  // The size check comes first because a fatal assertion leaves this function, so the loop cannot
  // index past the shorter vector. It does not end the calling test, which goes on with its next
  // statement.
  ASSERT_EQ(Actual.size(), Expected.size());
  for (size_t I = 0; I < Actual.size(); ++I)
    EXPECT_NEAR(Actual[I], Expected[I], 1e-4f) << "component " << I;
}

// Common setup for all sensor tests: a fresh sensor in its own scene, with a recorder attached to
// its events. GoogleTest builds a new fixture for each test, so offsets and flags changed in one
// test do not reach another.
template <class TNode> class SensorTest : public ::testing::Test {
protected:
  TSensorScene Scene;
  TNode *Sensor = TNode::Create();
  TRecorder Sent;
  void SetUp() override
  {
    Sensor->SetScene(&Scene);
    // Both sources are needed: the node's own events, and the out events that belong to its
    // fields. Fields without an out event return null and are skipped. Because field events are
    // recorded too, tests clear the record after changing fields.
    for (Integer I = 0; I < Sensor->EventsCount(); ++I)
      Sent.Listen(Sensor->Events(I));
    for (Integer I = 0; I < Sensor->FieldsCount(); ++I)
      if (Sensor->Fields(I)->EventOut() != nullptr)
        Sent.Listen(Sensor->Fields(I)->EventOut());
  }
  // TearDown runs before the fixture's members are destroyed, so Scene and Sent still exist while
  // the sensor is being released.
  void TearDown() override { Sensor->FreeIfUnused(); }
  // With the default identity matrices the sensor's space equals scene space, and hits and rays
  // can be read directly as local coordinates.
  void Activate(const TVector3 &Hit, const TMatrix4 &T = TMatrix4::Identity(),
                const TMatrix4 &Inverse = TMatrix4::Identity())
  {
    Sensor->Activate(Now, T, Inverse, Hit);
  }
};

// PlaneSensor -----------------------------------------------------------------------------------

using PlaneSensorTest = SensorTest<TPlaneSensorNode>;

// One drag and its expected result. An axis is limited only where its minimum is not above its
// maximum, so {0, 0} with {-1, -1} leaves both axes free.
struct TPlaneDrag {
  const char *Name;
  TVector2 MinPosition, MaxPosition;
  TVector3 Offset, Hit, RayOrigin, RayDirection;
  std::vector<float> Translation; // empty: nothing sent
};

TEST_F(PlaneSensorTest, DragTable)
{
  // In the first case the ray from (4, 6, 10) along -Z meets the plane through the hit at (4, 6,
  // 0). Less the hit (1, 2, 0) that is (3, 4, 0), and the offset makes it (3, 4, 5). In the
  // second, X is limited from 3 to 2 while Y stays 4. The last two rays never reach the plane z =
  // 0: one runs along it at height 10, the other leads away from it.
  const TPlaneDrag Cases[] = {
      {"free", {0, 0}, {-1, -1}, {0, 0, 5}, {1, 2, 0}, {4, 6, 10}, {0, 0, -1}, {3, 4, 5}},
      {"x clamped, y free (min above max)",
       {0, 0},
       {2, -1},
       {0, 0, 5},
       {1, 2, 0},
       {4, 6, 10},
       {0, 0, -1},
       {2, 4, 5}},
      {"ray parallel to the plane", {0, 0}, {-1, -1}, {0, 0, 0}, {1, 2, 0}, {4, 6, 10}, {1, 0, 0}, {}},
      {"plane behind the ray", {0, 0}, {-1, -1}, {0, 0, 0}, {1, 2, 0}, {4, 6, 10}, {0, 0, 1}, {}},
  };
  for (const TPlaneDrag &C : Cases) {
    SCOPED_TRACE(C.Name);
    Sensor->FdMinPosition->SetValue(C.MinPosition);
    Sensor->FdMaxPosition->SetValue(C.MaxPosition);
    Sensor->FdOffset->SetValue(C.Offset);
    Sent.Clear();
    Activate(C.Hit);
    Sensor->Drag(Now, C.RayOrigin, C.RayDirection);
    // A ray without an intersection sends neither the track point nor the translation; the single
    // isActive comes from Activate.
    if (C.Translation.empty())
      EXPECT_EQ(Sent.Names, (TNames{"isActive"}));
    else {
      EXPECT_EQ(Sent.Names, (TNames{"isActive", "trackPoint_changed", "translation_changed"}));
      ExpectNear(Sent.Last("trackPoint_changed"), {4, 6, 0});
      ExpectNear(Sent.Last("translation_changed"), C.Translation);
    }
    // Switched off before Deactivate, so that the end of the drag does not write its translation
    // into the offset.
    Sensor->FdAutoOffset->SetValue(false);
    Sensor->Deactivate(Now);
  }
}

TEST_F(PlaneSensorTest, AutoOffsetTakesTheLastTranslationBeforeIsActiveFalse)
{
  Activate({1, 2, 0});
  Sensor->Drag(Now, {4, 6, 10}, {0, 0, -1});
  Sent.Clear();
  Sensor->Deactivate(Now);
  // The order is part of the check: the new offset has to be out before isActive reports the end
  // of the drag.
  EXPECT_EQ(Sent.Names, (TNames{"offset_changed", "isActive"}));
  ExpectNear(Numbers(*Sensor->FdOffset), {3, 4, 0});
  // A click without motion leaves the offset alone.
  Activate({0, 0, 0});
  Sensor->Deactivate(Now);
  ExpectNear(Numbers(*Sensor->FdOffset), {3, 4, 0});
}

TEST_F(PlaneSensorTest, MovesAlongTheRotatedAndTranslatedAxes)
{
  // The sensor's space turned a quarter around Z and moved by (10, 0, 0): local X is scene Y.
  TTransformation T;
  T.Init();
  T.Multiply(TVector3(0, 0, 0), TVector4(0, 0, 1, float(M_PI / 2)), TVector3(1, 1, 1), TVector4(0, 0, 1, 0),
             TVector3(10, 0, 0));
  // The hit is given in scene coordinates: (10, 0, 0) is the origin of the moved local space.
  Activate({10, 0, 0}, T.Transform, T.InverseTransform);
  // The ray meets the plane at (10, 3, 0) in the scene. Taking off the move leaves (0, 3, 0), and
  // turning back by a quarter gives (3, 0, 0) locally, so a motion along scene Y is reported as
  // local X.
  Sensor->Drag(Now, {10, 3, 5}, {0, 0, -1});
  ExpectNear(Sent.Last("translation_changed"), {3, 0, 0});
  ExpectNear(Sent.Last("trackPoint_changed"), {3, 0, 0});
}

// CylinderSensor --------------------------------------------------------------------------------

using CylinderSensorTest = SensorTest<TCylinderSensorNode>;

struct TCylinderDrag {
  const char *Name;
  Single MinAngle, MaxAngle;
  TVector3 Hit, RayOrigin, RayDirection;
  bool Disk;
  Single Angle;
};

TEST_F(CylinderSensorTest, DragTable)
{
  // In the first case the hit sets radius 1 and the ray along +Z first meets the cylinder at (0,
  // 0, -1). Going from +X to -Z is a quarter turn about +Y, hence a positive angle. The second
  // case makes the same turn, limited from about 1.571 to 1. In the third the hit direction lies
  // close to the Y axis, so the plane y = 5 is used, and the ray meets it at (0, 5, -0.1).
  const TCylinderDrag Cases[] = {
      {"cylinder, quarter turn", 0, -1, {1, 0, 0}, {0, 0, -5}, {0, 0, 1}, false, float(M_PI / 2)},
      {"cylinder, clamped", 0, 1.0f, {1, 0, 0}, {0, 0, -5}, {0, 0, 1}, false, 1.0f},
      {"disk, quarter turn", 0, -1, {0.1f, 5, 0}, {0, 10, -0.1f}, {0, -1, 0}, true, float(M_PI / 2)},
  };
  for (const TCylinderDrag &C : Cases) {
    SCOPED_TRACE(C.Name);
    Sensor->FdMinAngle->SetValue(C.MinAngle);
    Sensor->FdMaxAngle->SetValue(C.MaxAngle);
    Sent.Clear();
    Activate(C.Hit);
    // Asked only after Activate, because the hit point decides between disk and cylinder
    // behaviour.
    EXPECT_EQ(Sensor->IsDisk(), C.Disk);
    Sensor->Drag(Now, C.RayOrigin, C.RayDirection);
    EXPECT_EQ(Sent.Names, (TNames{"isActive", "trackPoint_changed", "rotation_changed"}));
    ExpectNear(Sent.Last("rotation_changed"), {0, 1, 0, C.Angle});
    // The table does not reset the offset between cases, so it must not be updated here. Otherwise
    // the angle 1 from the clamped case would be carried into the disk case.
    Sensor->FdAutoOffset->SetValue(false);
    Sensor->Deactivate(Now);
  }
}

TEST_F(CylinderSensorTest, AutoOffsetKeepsTheLastAngle)
{
  Activate({1, 0, 0});
  Sensor->Drag(Now, {0, 0, -5}, {0, 0, 1});
  Sensor->Deactivate(Now);
  EXPECT_NEAR(Sensor->Offset(), float(M_PI / 2), 1e-4f);
}

// SphereSensor ----------------------------------------------------------------------------------

using SphereSensorTest = SensorTest<TSphereSensorNode>;

TEST_F(SphereSensorTest, DragTurnsAboutTheCrossOfStartAndCurrentPoint)
{
  Activate({0, 0, 1});
  // The hit gives a sphere of radius 1, and this ray first meets it at (1, 0, 0). The cross
  // product of (0, 0, 1) and (1, 0, 0) is (0, 1, 0), the expected axis, with a quarter turn
  // between the two.
  Sensor->Drag(Now, {5, 0, 0}, {-1, 0, 0});
  ExpectNear(Sent.Last("trackPoint_changed"), {1, 0, 0});
  ExpectNear(Sent.Last("rotation_changed"), {0, 1, 0, float(M_PI / 2)});
  // Back at the start point: the rotation of the offset only.
  Sensor->Drag(Now, {0, 0, 5}, {0, 0, -1});
  // Equal start and current points have a zero cross product and so give no axis of their own; the
  // expected value is a zero angle about Z.
  ExpectNear(Sent.Last("rotation_changed"), {0, 0, 1, 0});
  Sensor->Drag(Now, {5, 5, 5}, {0, 1, 0}); // misses the sphere
  ExpectNear(Sent.Last("rotation_changed"), {0, 0, 1, 0});
}

// TouchSensor -----------------------------------------------------------------------------------

using TouchSensorTest = SensorTest<TTouchSensorNode>;

TEST_F(TouchSensorTest, ActivateAndDeactivateSendIsActive)
{
  Activate({1, 2, 3});
  Sensor->Deactivate(Now);
  EXPECT_EQ(Sent.Names, (TNames{"isActive", "isActive"}));
  // Both records carry the same name, so only the values tell activation (1) from deactivation
  // (0).
  EXPECT_EQ(Sent.Values[0], std::vector<float>{1});
  EXPECT_EQ(Sent.Values[1], std::vector<float>{0});
}

// KeySensor and StringSensor --------------------------------------------------------------------

// The engine's key codes (engine/ui/keys_mouse.h).
const auto KeyNone = static_cast<TKey>(0), KeyBackSpace = static_cast<TKey>(8),
           KeyEnter = static_cast<TKey>(13), KeyShift = static_cast<TKey>(16),
           KeyHome = static_cast<TKey>(36), KeyArrowRight = static_cast<TKey>(39),
           KeyF5 = static_cast<TKey>(116), KeyA = static_cast<TKey>(65);

TEST(KeyToX3DActionKey, Table)
{
  // Function keys map in sequence, 112 to 1 up to 123 to 12, so 116 gives 5. The two ends of the
  // range are listed to catch a shift by one.
  const std::pair<TKey, std::int32_t> Cases[] = {{KeyF5, 5},
                                                 {KeyHome, 13},
                                                 {KeyArrowRight, 20},
                                                 {static_cast<TKey>(112), 1},
                                                 {static_cast<TKey>(123), 12}};
  for (const auto &[Key, Code] : Cases) {
    // Starts at a value that no case expects, so a call that returned true without writing the
    // code would be noticed.
    std::int32_t Result = -1;
    EXPECT_TRUE(KeyToX3DActionKey(Key, Result));
    EXPECT_EQ(Result, Code);
  }
  std::int32_t Result;
  EXPECT_FALSE(KeyToX3DActionKey(KeyA, Result));
  EXPECT_FALSE(KeyToX3DActionKey(static_cast<TKey>(124), Result)); // F13
}

using KeySensorTest = SensorTest<TKeySensorNode>;

TEST_F(KeySensorTest, Sequences)
{
  Sensor->KeyDown(KeyF5, "", Now);
  Sensor->KeyUp(KeyF5, "", Now);
  // The key event comes before isActive both on press and on release.
  EXPECT_EQ(Sent.Names, (TNames{"actionKeyPress", "isActive", "actionKeyRelease", "isActive"}));
  EXPECT_EQ(Sent.Values[0], std::vector<float>{5});
  Sent.Clear();
  Sensor->KeyDown(KeyA, "a", Now);
  EXPECT_EQ(Sent.Names, (TNames{"keyPress=a", "isActive"}));
  Sent.Clear();
  Sensor->KeyDown(KeyShift, "", Now);
  Sensor->KeyDown(KeyShift, "", Now); // key repeat
  Sensor->KeyUp(KeyShift, "", Now);
  Sensor->KeyUp(KeyShift, "", Now);
  // Four calls give two pairs of events: the repeated press and the second release change nothing
  // and stay silent.
  EXPECT_EQ(Sent.Names, (TNames{"shiftKey", "isActive", "shiftKey", "isActive"}));
  Sent.Clear();
  Sensor->SetEnabled(false);
  // Drops anything that the change of the enabled state itself has sent, so the final check covers
  // only the key press.
  Sent.Clear();
  Sensor->KeyDown(KeyF5, "x", Now);
  EXPECT_TRUE(Sent.Names.empty());
}

using StringSensorTest = SensorTest<TStringSensorNode>;

TEST_F(StringSensorTest, TypingDeletingAndEnter)
{
  Sensor->KeyDown(KeyNone, "h", Now);
  Sensor->KeyDown(KeyNone, "i", Now);
  Sensor->KeyUp(KeyNone, "i", Now); // no reaction to releases
  Sensor->KeyDown(KeyBackSpace, "", Now);
  Sensor->KeyDown(KeyEnter, "", Now);
  // The first character also starts the input, so isActive comes ahead of the text. Backspace cuts
  // "hi" to "h", and Enter sends the final text before the closing isActive.
  EXPECT_EQ(Sent.Names, (TNames{"isActive", "enteredText=h", "enteredText=hi", "enteredText=h", "finalText=h",
                                "isActive"}));
}

TEST_F(StringSensorTest, BackspaceWithoutDeletionOrTextOnlyStartsTyping)
{
  Sensor->KeyDown(KeyBackSpace, "", Now); // empty text
  Sensor->KeyDown(KeyNone, "", Now);      // nothing typed: ignored
  Sensor->SetDeletionAllowed(false);
  // Backspace on the empty text has already made the sensor active. Clearing that event here means
  // the expected list shows that typing "a" does not send isActive a second time.
  Sent.Clear();
  Sensor->KeyDown(KeyNone, "a", Now);
  // The backspace arrives as a character with no key code. With deletion disallowed it neither
  // removes the "a" nor is added to the text.
  Sensor->KeyDown(KeyNone, "\b", Now);
  EXPECT_EQ(Sent.Names, (TNames{"enteredText=a"}));
}

// VisibilitySensor ------------------------------------------------------------------------------

using VisibilitySensorTest = SensorTest<TVisibilitySensorNode>;

TEST_F(VisibilitySensorTest, BoxAndVisibilityChanges)
{
  TBox3D Box;
  Sensor->Box(Box);
  EXPECT_FALSE(Box.IsEmpty()); // size 0 0 0: a point box
  // One negative component is enough to make the box empty, unlike a zero size.
  Sensor->FdSize->SetValue(TVector3(-1, 1, 1));
  {
    TLogCapture Log;
    Sensor->Box(Box);
    EXPECT_TRUE(Box.IsEmpty());
    Sensor->Box(Box); // the scene asks at every frame: the warning is given once
    EXPECT_EQ(Log.CountWarnings("X3D: All VisibilitySensor.size components must be >= 0"), 1);
  }
  Sensor->SetVisible(true, Now);
  Sensor->SetVisible(true, Now);
  Sensor->SetVisible(false, Now);
  // Only changes of visibility are reported: the repeated true sends nothing, and each real change
  // sends isActive followed by its time.
  EXPECT_EQ(Sent.Names, (TNames{"isActive", "enterTime", "isActive", "exitTime"}));
}

// CAD nodes and QuadSet -------------------------------------------------------------------------

TEST(CADNodes, PartTransformsLikeTransformAndFaceEnumeratesItsShape)
{
  TCADPartNode *Part = TCADPartNode::Create();
  TTransformNode *Reference = TTransformNode::Create();
  Part->SetTranslation({1, 0, 0});
  Part->SetRotation({0, 1, 0, 0.5f});
  Reference->SetTranslation({1, 0, 0});
  Reference->SetRotation({0, 1, 0, 0.5f});
  TTransformation A, B;
  A.Init();
  B.Init();
  ASSERT_NE(Part->TransformFunctionality(), nullptr);
  Part->TransformFunctionality()->ApplyTransform(A);
  Reference->TransformFunctionality()->ApplyTransform(B);
  const TVector3 P = A.Transform.MultPoint({0, 0, 1}), Q = B.Transform.MultPoint({0, 0, 1});
  EXPECT_NEAR(P.X, Q.X, 1e-6f);
  EXPECT_NEAR(P.Z, Q.Z, 1e-6f);
  // Turning (0, 0, 1) about Y by 0.5 gives X = sin 0.5, and the translation adds 1, about 1.479.
  // This absolute value would catch an error shared by both nodes, which comparing them with each
  // other would not.
  EXPECT_NEAR(P.X, 1 + std::sin(0.5f), 1e-5f);
  Part->FreeIfUnused();
  Reference->FreeIfUnused();

  TCADFaceNode *Face = TCADFaceNode::Create();
  TShapeNode *Shape = TShapeNode::Create();
  Face->SetShape(Shape);
  int Count = 0;
  struct TCounter {
    int *Count;
    // Counts through a pointer to the test's local variable, and returns null for each child.
    void *Handle(TX3DNode *, TX3DNode *) { return ++*Count, nullptr; }
  } Counter{&Count};
  Face->EnumerateActiveChildren(TEnumerateChildrenFunction::Method<&TCounter::Handle>(&Counter));
  EXPECT_EQ(Count, 1);
  Face->FreeIfUnused();
}

std::vector<std::int32_t> ToVector(const TMFInt32 &F)
{
  std::vector<std::int32_t> R;
  for (Int64 I = 0; I < F.Items().Count(); ++I)
    R.push_back(F.Items()[I]);
  return R;
}

TEST(QuadSet, TrianglesCoordIndexFollowsThePointCount)
{
  TQuadSetNode *Quads = TQuadSetNode::Create();
  EXPECT_TRUE(ToVector(*Quads->TrianglesCoordIndex()).empty()); // no coord
  TCoordinateNode *Coord = TCoordinateNode::Create();
  Quads->SetCoord(Coord);
  // Replaces the points on the coordinate node already attached to the quad set, so the index has
  // to follow a change made in the child. Only the number of points matters; their positions are
  // left at the default.
  auto Points = [&](int N) {
    std::vector<TVector3> P(N);
    Coord->SetPoint(P);
  };
  // Each quad is split along the diagonal from its first corner: 0 1 2 3 becomes 0 1 2 and 0 2 3,
  // and the second quad repeats this with 4 added. Eleven points still make two quads, as 11 / 4
  // is 2 and the three left over are ignored.
  const std::vector<std::int32_t> Two = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  Points(3);
  EXPECT_TRUE(ToVector(*Quads->TrianglesCoordIndex()).empty());
  Points(4);
  EXPECT_EQ(ToVector(*Quads->TrianglesCoordIndex()), (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3}));
  Points(8);
  EXPECT_EQ(ToVector(*Quads->TrianglesCoordIndex()), Two);
  Points(11);
  EXPECT_EQ(ToVector(*Quads->TrianglesCoordIndex()), Two);
  Points(4);
  EXPECT_EQ(ToVector(*Quads->TrianglesCoordIndex()), (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3}));
  // Swapping in another coordinate node, which has no points yet, must also drop the triangles of
  // the previous one.
  Quads->SetCoord(TCoordinateDoubleNode::Create());
  EXPECT_TRUE(ToVector(*Quads->TrianglesCoordIndex()).empty());
  Quads->FreeIfUnused();
}

// Curve geometry --------------------------------------------------------------------------------

TEST(CurveGeometry, LineSetSamplesTheCurvesOwnTimeRange)
{
  TPiecewiseCubicBezier Curve;
  Curve.SetTBegin(2);
  Curve.SetTEnd(4);
  Curve.ControlPoints().AddRange({TVector3(0, 0, 0), TVector3(4, 0, 0)});
  // Called after the control points are edited and before the curve is sampled, so that the curve
  // works from the current points.
  Curve.UpdateControlPoints();
  TLineSetNode *Line = Curve.GeometryNode(4);
  ASSERT_NE(Line, nullptr);
  // Four segments need five points, all in one line.
  EXPECT_EQ(ToVector(*Line->FdVertexCount), std::vector<std::int32_t>{5});
  auto *Coord = dynamic_cast<TCoordinateNode *>(Line->FdCoord->Value());
  ASSERT_NE(Coord, nullptr);
  // Fatal, because the loop below reads items 0 to 4.
  ASSERT_EQ(Coord->FdPoint->Items().Count(), 5);
  for (Integer I = 0; I <= 4; ++I) {
    // The range from 2 to 4 in four steps gives the times 2, 2.5, 3, 3.5 and 4. Sampling from 0 to
    // 1 instead would not match these points.
    const TVector3 Expected = Curve.Point(2 + Extended(I) / 2);
    EXPECT_NEAR(Coord->FdPoint->Items()[I].X, Expected.X, 1e-5f) << I;
  }
  // The line runs from the first control point to the last.
  EXPECT_NEAR(Coord->FdPoint->Items()[0].X, 0, 1e-5f);
  EXPECT_NEAR(Coord->FdPoint->Items()[4].X, 4, 1e-5f);
  Line->FreeIfUnused();
}

} // namespace
} // namespace zelmar
