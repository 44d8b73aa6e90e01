// TimeSensor, the interpolators and the event utilities, driven through their events
// over a simulated clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"

namespace zelmar {
namespace {

/* An events engine with a clock the test moves; it steps the time-dependent nodes. */
class TClockScene : public TX3DEventsEngine {
public:
  Double Time = 0;
  // Raised for each stamp, so two events sent at the same clock time still get different,
  // increasing times.
  Cardinal Ticks = 0;
  // Owns the routes. They refer to events of the nodes, so the fixture clears this list before it
  // frees the nodes.
  std::vector<std::unique_ptr<TX3DRoute>> Routes;

  Double GetTime() override { return Time; }
  TX3DTime NextEventTime() override { return {Time, ++Ticks}; }
  void InternalChangedField(TX3DField &, TX3DChange) override {}

  void Route(TX3DNode *From, TX3DFieldOrEvent *Source, TX3DNode *To, TX3DFieldOrEvent *Destination)
  {
    // Held by pointer, so the route object keeps its address when the vector grows.
    auto R = std::make_unique<TX3DRoute>();
    R->SetSourceNodeAndEvent(From, Source);
    R->SetDestinationNodeAndEvent(To, Destination);
    Routes.push_back(std::move(R));
  }
  /* Moves the clock to NewTime and steps Node (the first step of a sensor may be at 0). */
  bool Step(TX3DNode &Node, Double NewTime)
  {
    // The increase is taken before Time is overwritten. Time is then moved before the node is
    // stepped, so events stamped from this clock during the step carry the new time: going from
    // 0.5 to 1.0 passes an increase of 0.5.
    const Double Increase = NewTime - Time;
    Time = NewTime;
    return Node.TimeFunctionality()->SetTime(false, NewTime, Increase);
  }
};

/* The components of a received value, flattened. */
std::vector<float> Numbers(const TX3DField &F)
{
  // Tries the supported field classes in turn. Booleans become 1 or 0, and doubles and integers
  // are narrowed to float, so the tests compare with float constants.
  if (auto *B = dynamic_cast<const TSFBool *>(&F))
    return {B->Value() ? 1.0f : 0.0f};
  if (auto *S = dynamic_cast<const TSFFloat *>(&F))
    return {S->Value()};
  if (auto *D = dynamic_cast<const TSFDouble *>(&F))
    return {float(D->Value())};
  if (auto *I = dynamic_cast<const TSFInt32 *>(&F))
    return {float(I->Value())};
  if (auto *V = dynamic_cast<const TSFVec3f *>(&F))
    return {V->Value().X, V->Value().Y, V->Value().Z};
  if (auto *V = dynamic_cast<const TSFVec2f *>(&F))
    return {V->Value().X, V->Value().Y};
  // Axis first, then the angle, which puts the angle at index 3. The interpolator test relies on
  // that index.
  if (auto *R = dynamic_cast<const TSFRotation *>(&F))
    return {R->Value().X, R->Value().Y, R->Value().Z, R->Value().W};
  // Lists are joined item by item: the points (0,1,0) and (1,1,0) give six numbers. A field of a
  // class not handled here gives an empty vector.
  std::vector<float> Result;
  if (auto *M = dynamic_cast<const TMFVec3f *>(&F))
    for (Int64 I = 0; I < M->Items().Count(); ++I)
      Result.insert(Result.end(), {M->Items()[I].X, M->Items()[I].Y, M->Items()[I].Z});
  else if (auto *M2 = dynamic_cast<const TMFVec2f *>(&F))
    for (Int64 I = 0; I < M2->Items().Count(); ++I)
      Result.insert(Result.end(), {M2->Items()[I].X, M2->Items()[I].Y});
  else if (auto *MF = dynamic_cast<const TMFFloat *>(&F))
    for (Int64 I = 0; I < MF->Items().Count(); ++I)
      Result.push_back(MF->Items()[I]);
  return Result;
}

/* Records the events it receives as "name" and their values. */
class TRecorder {
public:
  // Holds plain numbers copied out of the field, so an entry stays valid when the sender later
  // changes or reuses the field.
  struct TEntry {
    std::string Name;
    std::vector<float> Value;
    Double Seconds;
  };
  std::vector<TEntry> Entries;

  // The notification is bound to this object's address, so the recorder must stay in place and
  // outlive the sending of events it listens to.
  void Listen(TX3DEvent *Event)
  {
    Event->AddNotification(TX3DEventReceive::Method<&TRecorder::Receive>(this));
  }
  void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
  {
    Entries.push_back({Event.Name(), Numbers(Value), Time.Seconds});
  }
  std::vector<std::string> Names() const
  {
    std::vector<std::string> Result;
    for (const TEntry &E : Entries)
      Result.push_back(E.Name);
    return Result;
  }
  // Searches from the newest entry backwards. Empty means that no such event was recorded, or that
  // its field class is not one Numbers handles.
  std::vector<float> Last(const std::string &Name) const
  {
    for (auto It = Entries.rbegin(); It != Entries.rend(); ++It)
      if (It->Name == Name)
        return It->Value;
    return {};
  }
  void Clear() { Entries.clear(); }
};

using TNames = std::vector<std::string>;

/* A TimeSensor routed into a PositionInterpolator from (0,0,0) to (10,0,0). */
class TimeSensorRouteTest : public ::testing::Test {
protected:
  TClockScene Scene;
  TTimeSensorNode *Sensor = TTimeSensorNode::Create("Clock");
  TPositionInterpolatorNode *Mover = TPositionInterpolatorNode::Create("Mover");
  TRecorder Sent;

  void SetUp() override
  {
    Sensor->SetScene(&Scene);
    Mover->SetScene(&Scene);
    // With a cycle of 2 seconds and a path of 10 units, the expected position inside a cycle is 5
    // times the elapsed seconds.
    Sensor->SetCycleInterval(2);
    Mover->SetKey({0.0f, 1.0f});
    Mover->SetKeyValue({TVector3(0, 0, 0), TVector3(10, 0, 0)});
    // The fraction travels over the route into the interpolator while the sensor is being stepped,
    // so the new position is already recorded when Step returns.
    Scene.Route(Sensor, Sensor->EventFraction_changed, Mover, Mover->EventSet_fraction);
    // fraction_changed is deliberately absent from the recorder, so the expected name lists below
    // do not contain it.
    Sent.Listen(Sensor->EventIsActive);
    Sent.Listen(Sensor->EventCycleTime);
    Sent.Listen(Mover->EventValue_changed);
  }
  void TearDown() override
  {
    // The routes go first because they point at events owned by the two nodes.
    Scene.Routes.clear();
    Sensor->FreeIfUnused();
    Mover->FreeIfUnused();
  }
  // at(0) throws when no position has been recorded, so a missing event cannot pass as position 0.
  float X() const { return Sent.Last("value_changed").at(0); }
};

TEST_F(TimeSensorRouteTest, RunsOneCycleAndStopsAtItsEnd)
{
  EXPECT_TRUE(Scene.Step(*Sensor, 0));
  // Elapsed time is still 0: no fraction, so no position yet.
  EXPECT_EQ(Sent.Names(), (TNames{"isActive", "cycleTime"}));
  // 0.5 of 2 seconds is fraction 0.25, which is position 2.5.
  Scene.Step(*Sensor, 0.5);
  EXPECT_FLOAT_EQ(X(), 2.5f);
  Scene.Step(*Sensor, 1.0);
  EXPECT_FLOAT_EQ(X(), 5);
  Scene.Step(*Sensor, 2.0); // an exact end of cycle does not wrap
  EXPECT_FLOAT_EQ(X(), 10);
  EXPECT_TRUE(Sensor->IsActive());
  Sent.Clear();
  Scene.Step(*Sensor, 2.5);
  // The last position goes out before isActive turns FALSE, so a receiver has the final pose when
  // it learns of the stop.
  EXPECT_EQ(Sent.Names(), (TNames{"value_changed", "isActive"}));
  EXPECT_FLOAT_EQ(X(), 10); // fraction 1.25, past the last key
  EXPECT_EQ(Sent.Last("isActive"), std::vector<float>{0});
  Sent.Clear();
  EXPECT_FALSE(Scene.Step(*Sensor, 3.0)); // the same run does not start again
  EXPECT_TRUE(Sent.Names().empty());
}

TEST_F(TimeSensorRouteTest, LoopWrapsTheCycleAndSendsCycleTime)
{
  Sensor->SetLoop(true);
  Scene.Step(*Sensor, 0);
  Scene.Step(*Sensor, 1.5);
  EXPECT_FLOAT_EQ(X(), 7.5f);
  Sent.Clear();
  // 2.5 seconds is half a second into the second cycle: fraction 0.25, position 2.5. cycleTime
  // reports when that cycle began, 2.0, and not the time of the step, while the elapsed time keeps
  // counting over the wrap.
  Scene.Step(*Sensor, 2.5);
  EXPECT_FLOAT_EQ(X(), 2.5f);
  ASSERT_EQ(Sent.Last("cycleTime").size(), 1u);
  EXPECT_FLOAT_EQ(Sent.Last("cycleTime")[0], 2.0f);
  EXPECT_DOUBLE_EQ(Sensor->ElapsedTime(), 2.5);
}

TEST_F(TimeSensorRouteTest, StopTimeCountsOnlyTheTimeBeforeIt)
{
  Sensor->SetLoop(true);
  Scene.Step(*Sensor, 0);
  Scene.Step(*Sensor, 1.0);
  // The stop falls between two steps. The step to 1.5 therefore counts up to 1.2 only, giving
  // fraction 0.6 and position 6, and then ends the run.
  Sensor->SetStopTime(1.2);
  Sent.Clear();
  Scene.Step(*Sensor, 1.5);
  EXPECT_DOUBLE_EQ(Sensor->ElapsedTime(), 1.2);
  EXPECT_FLOAT_EQ(X(), 6);
  EXPECT_EQ(Sent.Names(), (TNames{"value_changed", "isActive"}));
  EXPECT_FALSE(Sensor->IsActive());
}

TEST_F(TimeSensorRouteTest, PauseAndResumeSkipThePausedTime)
{
  Scene.Step(*Sensor, 0);
  Scene.Step(*Sensor, 0.4);
  // The pause lies between the steps at 0.4 and 0.6, so the elapsed time is cut at 0.5.
  Sensor->SetPauseTime(0.5);
  Scene.Step(*Sensor, 0.6);
  EXPECT_TRUE(Sensor->IsPaused());
  EXPECT_DOUBLE_EQ(Sensor->ElapsedTime(), 0.5);
  EXPECT_FALSE(Scene.Step(*Sensor, 0.8)); // stays paused
  // Of the step to 1.0 only the 0.1 second after the resume counts: 0.5 + 0.1 = 0.6 elapsed,
  // fraction 0.3, position 3. The comparisons allow for rounding in that sum.
  Sensor->SetResumeTime(0.9);
  EXPECT_TRUE(Scene.Step(*Sensor, 1.0));
  EXPECT_FALSE(Sensor->IsPaused());
  EXPECT_NEAR(Sensor->ElapsedTime(), 0.6, 1e-9);
  EXPECT_NEAR(X(), 3, 1e-5);
}

TEST_F(TimeSensorRouteTest, StartTimeIsIgnoredWhileActiveButStartRestarts)
{
  Scene.Step(*Sensor, 0);
  Scene.Step(*Sensor, 1);
  // Sent as events to a running sensor, a new start time and a new cycle interval are both
  // dropped: the old values 0 and 2 remain.
  Sensor->FdStartTime->Send(0.5);
  EXPECT_DOUBLE_EQ(Sensor->StartTime(), 0);
  Sensor->FdCycleInterval->Send(5.0);
  EXPECT_DOUBLE_EQ(Sensor->CycleInterval(), 2);
  // Start takes the scene's current time, 1 after the last step, as the new start time.
  Sensor->Start(false, true, 0);
  EXPECT_DOUBLE_EQ(Sensor->StartTime(), 1);
  Sensor->Stop();
  Sent.Clear();
  Scene.Step(*Sensor, 1.5);
  // The run was stopped before this step, so it reports the end without sending another position.
  EXPECT_EQ(Sent.Names(), (TNames{"isActive"}));
  EXPECT_FALSE(Sensor->IsActive());
}

TEST(TimeSensorTest, FakeTimeSendsAPoseWithoutChangingTheClock)
{
  TClockScene Scene;
  TTimeSensorNode *Sensor = TTimeSensorNode::Create();
  Sensor->SetScene(&Scene);
  TRecorder Sent;
  Sent.Listen(Sensor->EventFraction_changed);
  Sent.Listen(Sensor->EventElapsedTime);
  Sent.Listen(Sensor->EventTime);
  // With the default cycle of 1 second, 2.5 is past the end of a run that does not loop, so the
  // fraction is 1. The time event carries the given 2.5, not the 7 of the event stamp.
  Sensor->FakeTimeAt(false, true, 2.5, {7, 1}, nullptr);
  EXPECT_EQ(Sent.Names(), (TNames{"fraction_changed", "elapsedTime", "time"}));
  EXPECT_EQ(Sent.Entries[0].Value, std::vector<float>{1});
  EXPECT_EQ(Sent.Entries[2].Value, std::vector<float>{2.5f});
  // Looping and backward: 2.25 is a quarter into a cycle, and 1 - 0.25 gives 0.75. The first call
  // sent three events, so this fraction is entry 3.
  Sensor->FakeTimeAt(true, false, 2.25, {7, 2}, nullptr);
  EXPECT_FLOAT_EQ(Sent.Entries[3].Value[0], 0.75f);
  EXPECT_FALSE(Sensor->IsActive());
  TTimeSensorNode *Outside = TTimeSensorNode::Create();
  // Starting needs the clock of a scene, and this sensor was not given one, so the call throws.
  EXPECT_THROW(Outside->Start(true), ECheckFailed);
  Outside->FreeIfUnused();
  Sensor->FreeIfUnused();
}

// Interpolators -------------------------------------------------------------------------------

struct TInterpolatorCase {
  const char *Name;
  // Builds a new node for the case; the test that calls it has to free the node.
  TAbstractCommonInterpolatorNode *(*Make)();
  Single Fraction;
  std::vector<float> Expected; // empty: nothing is sent
};

TAbstractCommonInterpolatorNode *Scalar(TInterpolation Mode)
{
  auto *N = TScalarInterpolatorNode::Create("S");
  N->SetKey({0.0f, 1.0f});
  N->SetKeyValue({10.0f, 20.0f});
  N->SetInterpolation(Mode);
  return N;
}
TAbstractCommonInterpolatorNode *ScalarLinear()
{
  return Scalar(inLinear);
}
TAbstractCommonInterpolatorNode *ScalarStep()
{
  return Scalar(inStep);
}
// Two values share the key 0.5, which makes a jump from 1 to 2. At 0.5 the second copy counts, and
// 0.75 lies halfway between 2 and 3, giving 2.5.
TAbstractCommonInterpolatorNode *RepeatedKey()
{
  auto *N = TScalarInterpolatorNode::Create();
  N->SetKey({0.0f, 0.5f, 0.5f, 1.0f});
  N->SetKeyValue({0.0f, 1.0f, 2.0f, 3.0f});
  return N;
}
// There is no interval to interpolate over, so the one value 4 is sent even for a fraction beyond
// its key.
TAbstractCommonInterpolatorNode *SingleKey()
{
  auto *N = TScalarInterpolatorNode::Create();
  N->SetKey({0.5f});
  N->SetKeyValue({4.0f});
  return N;
}
// Halfway the result is full magenta (1,0,1), not the dull (0.5,0,0.5) of mixing the RGB
// components: the blend runs over the hue, from red the short way round to blue.
TAbstractCommonInterpolatorNode *RedToBlue()
{
  auto *N = TColorInterpolatorNode::Create();
  N->SetKey({0.0f, 1.0f});
  N->SetKeyValue({TVector3(1, 0, 0), TVector3(0, 0, 1)});
  return N;
}
TAbstractCommonInterpolatorNode *Normals(TVector3 B)
{
  auto *N = TNormalInterpolatorNode::Create();
  N->SetKey({0.0f, 1.0f});
  N->SetKeyValue({TVector3(1, 0, 0), B});
  return N;
}
// The plain midpoint (0.5, 0.5, 0) has length 0.7071. Scaled to length 1 it becomes (0.7071,
// 0.7071, 0).
TAbstractCommonInterpolatorNode *NormalsTurn()
{
  return Normals(TVector3(0, 1, 0));
}
// The midpoint of opposite normals is the zero vector, which has no direction to scale, so zero is
// the expected result.
TAbstractCommonInterpolatorNode *NormalsOpposite()
{
  return Normals(TVector3(-1, 0, 0));
}
TAbstractCommonInterpolatorNode *ShortWay()
{
  auto *N = TOrientationInterpolatorNode::Create();
  N->SetKey({0.0f, 1.0f});
  N->SetKeyValue({TVector4(0, 0, 1, 0.1f), TVector4(0, 0, 1, 6.2f)});
  return N;
}
TAbstractCommonInterpolatorNode *Coordinates(std::initializer_list<TVector3> Values)
{
  auto *N = TCoordinateInterpolatorNode::Create();
  N->SetKey({0.0f, 1.0f});
  // The span only views the list, whose array lives until the end of the caller's return
  // statement.
  N->SetKeyValue(std::span<const TVector3>(Values.begin(), Values.size()));
  return N;
}
// Six values over two keys make three points per key. The points of the second key are 2 higher in
// Y, so halfway each has Y = 1.
TAbstractCommonInterpolatorNode *SixPoints()
{
  return Coordinates({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}});
}
// One value cannot supply two keys with a point each, so the case expects a warning and no event.
TAbstractCommonInterpolatorNode *OnePoint()
{
  return Coordinates({{0, 0, 0}});
}
// Four numbers over two keys make two per key: (0, 10) and (2, 30), with (1, 20) in the middle.
TAbstractCommonInterpolatorNode *Vectors()
{
  auto *N = TVectorInterpolatorNode::Create();
  N->SetKey({0.0f, 1.0f});
  N->SetKeyValue({0.0f, 10.0f, 2.0f, 30.0f});
  return N;
}
TAbstractCommonInterpolatorNode *Position2D()
{
  auto *N = TPositionInterpolator2DNode::Create();
  N->SetKey({0.0f, 1.0f});
  N->SetKeyValue({TVector2(0, 0), TVector2(4, 8)});
  return N;
}
// Three keys but two values. Fractions up to the second key can still be computed, as 0.25 gives
// (1,0,0); between the last two keys and at the last one a value is missing.
TAbstractCommonInterpolatorNode *MissingLastValue()
{
  auto *N = TPositionInterpolatorNode::Create();
  N->SetKey({0.0f, 0.5f, 1.0f});
  N->SetKeyValue({TVector3(0, 0, 0), TVector3(2, 0, 0)});
  return N;
}

// An empty list of expected numbers marks a case that must send nothing and log one warning. The
// names also become test names.
const TInterpolatorCase InterpolatorCases[] = {
    {"ScalarBeforeFirstKey", ScalarLinear, -1, {10}},
    {"ScalarInside", ScalarLinear, 0.25f, {12.5f}},
    {"ScalarAtLastKey", ScalarLinear, 1, {20}},
    {"ScalarPastLastKey", ScalarLinear, 7, {20}},
    {"StepHoldsThePreviousKey", ScalarStep, 0.99f, {10}},
    {"StepAtLastKey", ScalarStep, 1, {20}},
    {"RepeatedKeyTakesTheLastCopy", RepeatedKey, 0.5f, {2}},
    {"AfterRepeatedKey", RepeatedKey, 0.75f, {2.5f}},
    {"SingleKey", SingleKey, 0.9f, {4}},
    {"ColorGoesThroughMagenta", RedToBlue, 0.5f, {1, 0, 1}},
    {"NormalsAreNormalised", NormalsTurn, 0.5f, {0.70710677f, 0.70710677f, 0}},
    {"OppositeNormalsGiveZero", NormalsOpposite, 0.5f, {0, 0, 0}},
    {"OrientationTurnsTheShortWay", ShortWay, 0.5f, {0, 0, 1, 0.0084076f}},
    {"CoordinatesThreePerKey", SixPoints, 0.5f, {0, 1, 0, 1, 1, 0, 2, 1, 0}},
    {"CoordinatesTooFewValues", OnePoint, 0.5f, {}},
    {"VectorItemWise", Vectors, 0.5f, {1, 20}},
    {"Position2D", Position2D, 0.25f, {1, 2}},
    {"MissingValueBeforeSecondKey", MissingLastValue, 0.25f, {1, 0, 0}},
    {"MissingValueBetweenLastKeys", MissingLastValue, 0.75f, {}},
    {"MissingValueAfterLastKey", MissingLastValue, 1, {}},
};

class InterpolatorKinds : public ::testing::TestWithParam<TInterpolatorCase> {};

TEST_P(InterpolatorKinds, SendsTheValueAtTheFraction)
{
  const TInterpolatorCase &C = GetParam();
  TClockScene Scene;
  TAbstractCommonInterpolatorNode *N = C.Make();
  N->SetScene(&Scene);
  TRecorder Sent;
  // Attached before the fraction is sent, because an interpolator without a receiver computes
  // nothing.
  Sent.Listen(N->EventByName("value_changed"));
  test::TLogCapture Log;
  // EventByName returns the general event type and the cast is unchecked, so it relies on
  // set_fraction being a float event.
  static_cast<TSFFloatEvent *>(N->EventByName("set_fraction"))->Send(C.Fraction, {1, 1});
  if (C.Expected.empty()) {
    EXPECT_TRUE(Sent.Entries.empty());
    ASSERT_EQ(Log.Warnings().size(), 1u);
    EXPECT_NE(Log.Warnings()[0].find("Not enough key values for interpolator"), std::string::npos);
  } else {
    ASSERT_EQ(Sent.Entries.size(), 1u);
    const std::vector<float> &Got = Sent.Entries[0].Value;
    // Asserted before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(Got.size(), C.Expected.size());
    for (std::size_t I = 0; I < Got.size(); ++I) {
      float E = C.Expected[I];
      float G = Got[I];
      // fmod keeps the sign of its input, so two full turns are added first to bring a negative
      // angle above zero. For example -6.2748 becomes 6.2916, and the remainder is 0.0084.
      if (std::string(C.Name) == "OrientationTurnsTheShortWay" && I == 3) {
        // The angle may come back as an equivalent one modulo 2 pi.
        G = std::fmod(G + 12.566371f, 6.2831855f);
        E = std::fmod(E, 6.2831855f);
      }
      EXPECT_NEAR(G, E, 1e-4) << "component " << I;
    }
  }
  N->FreeIfUnused();
}

// GoogleTest needs each generated name to be unique and made of letters, digits or underscores, so
// the names in the table must keep to that.
INSTANTIATE_TEST_SUITE_P(Table, InterpolatorKinds, ::testing::ValuesIn(InterpolatorCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(InterpolatorTest, ComputesNothingWithoutAReceiver)
{
  // The same node and fraction log a warning in the table above, where a receiver is attached.
  // Silence here shows that the computation was skipped.
  TAbstractCommonInterpolatorNode *N = MissingLastValue();
  test::TLogCapture Log;
  static_cast<TSFFloatEvent *>(N->EventByName("set_fraction"))->Send(1, {1, 1});
  EXPECT_TRUE(Log.Warnings().empty());
  N->FreeIfUnused();
}

/* A receiver of value_changed that sends set_fraction again from inside the delivery,
   down to a depth, and notes each value when it arrives and once the nested sends end. */
struct TNestedFractions {
  TSFFloatEvent *SetFraction = nullptr;
  std::vector<Single> Fractions; // sent at depth 1, 2, ...
  // Index of the next fraction to send, which is also the number of nested sends in progress.
  std::size_t Depth = 0;
  std::vector<Single> Arrived, AfterNested;
  void Receive(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
  {
    const Single V = static_cast<const TSFFloat &>(Value).Value();
    Arrived.push_back(V);
    if (Depth < Fractions.size()) {
      // Depth is raised before the send, so the nested delivery picks the following fraction, and
      // lowered afterwards. Once the list is used up no further send is made, which ends the
      // recursion.
      const Single F = Fractions[Depth++];
      // One tick later at the same second, so that the nested event counts as newer than the one
      // being delivered.
      SetFraction->Send(F, {Time.Seconds, Time.PlusTicks + 1});
      --Depth;
    }
    // Read again through the reference, not taken from V. If the levels shared one value object,
    // the nested sends would have overwritten it by now.
    AfterNested.push_back(static_cast<const TSFFloat &>(Value).Value());
  }
};

TEST(InterpolatorTest, NestedSetFractionKeepsEachLevelsValue)
{
  TClockScene Scene;
  TAbstractCommonInterpolatorNode *N = ScalarLinear(); // 10 at 0, 20 at 1
  N->SetScene(&Scene);
  TNestedFractions Nested;
  Nested.SetFraction = static_cast<TSFFloatEvent *>(N->EventByName("set_fraction"));
  Nested.Fractions = {0.0f, 1.0f};
  N->EventByName("value_changed")
      ->AddNotification(TX3DEventReceive::Method<&TNestedFractions::Receive>(&Nested));
  // Twice: the second round reuses the values the first one made at each depth.
  for (int Round = 0; Round < 2; ++Round) {
    Nested.Arrived.clear();
    Nested.AfterNested.clear();
    // 0.5 gives 15, and from inside that delivery 0 gives 10 and then 1 gives 20. The deliveries
    // finish in reverse order, so the second readings are 20, 10, 15. The start time grows with
    // the round to keep the events in order.
    Nested.SetFraction->Send(0.5f, {1.0 + Round, 1});
    EXPECT_EQ(Nested.Arrived, (std::vector<Single>{15, 10, 20})) << "round " << Round;
    EXPECT_EQ(Nested.AfterNested, (std::vector<Single>{20, 10, 15})) << "round " << Round;
  }
  N->FreeIfUnused();
}

TEST(InterpolatorTest, DirectInterpolationOfPositionAndOrientation)
{
  auto *P = TPositionInterpolatorNode::Create();
  P->SetKey({0.0f, 1.0f});
  P->SetKeyValue({TVector3(0, 0, 0), TVector3(2, 4, 6)});
  // Interpolate returns the value directly, without a scene or events. Fraction 3 is past the last
  // key and gives the last value.
  EXPECT_FLOAT_EQ(P->Interpolate(0.5f).Y, 2);
  EXPECT_FLOAT_EQ(P->Interpolate(3).Z, 6);
  auto *O = TOrientationInterpolatorNode::Create();
  {
    test::TLogCapture Log;
    // With no keys set the result has angle 0, and one warning is logged.
    EXPECT_FLOAT_EQ(O->Interpolate(0.5f).W, 0);
    EXPECT_EQ(Log.Warnings().size(), 1u);
  }
  P->FreeIfUnused();
  O->FreeIfUnused();
}

// Event utilities ------------------------------------------------------------------------------

/* The values a BooleanSequencer with key [0, 0.5, 1] and keyValue [FALSE, TRUE, FALSE] sends. */
class SequencerTest : public ::testing::Test {
protected:
  TClockScene Scene;
  TBooleanSequencerNode *Seq = TBooleanSequencerNode::Create();
  TRecorder Sent;
  void SetUp() override
  {
    Seq->SetScene(&Scene);
    Seq->SetKey({0.0f, 0.5f, 1.0f});
    Seq->SetKeyValue({false, true, false});
    Sent.Listen(Seq->EventValue_changed);
  }
  void TearDown() override { Seq->FreeIfUnused(); }
  // Takes a new stamp from the scene each time, so successive fractions do not share an event
  // time.
  void Fraction(Single F) { Seq->EventSet_fraction->Send(F, Scene.NextEventTime()); }
  std::vector<float> Values() const
  {
    std::vector<float> Result;
    for (const auto &E : Sent.Entries)
      Result.push_back(E.Value.at(0));
    return Result;
  }
};

TEST_F(SequencerTest, FractionsSelectTheLastKeyNotAbove)
{
  // The first fraction selects key 0 and sends FALSE, 0.5 moves to key 1 and sends TRUE, and 1.5
  // is past the end and moves to key 2, which sends FALSE.
  for (Single F : {0.25f, 0.5f, 0.75f, 1.5f})
    Fraction(F);
  EXPECT_EQ(Values(), (std::vector<float>{0, 1, 0})); // 0.75 keeps key 1: nothing sent
  EXPECT_EQ(Seq->CurrentKey(), 2);
}

TEST_F(SequencerTest, ForcedContinuousValuesRepeat)
{
  // Forced sending repeats the value although the key stays the same: -1 and 0.25 both select key
  // 0, 0.5 and 0.75 both key 1.
  Seq->SetForceContinuousValue_changed(true);
  for (Single F : {-1.0f, 0.25f, 0.5f, 0.75f})
    Fraction(F);
  EXPECT_EQ(Values(), (std::vector<float>{0, 0, 1, 1}));
}

TEST_F(SequencerTest, NextAndPreviousWrapAround)
{
  // Nothing is selected at first, so four steps visit keys 0, 1, 2 and 0 again.
  for (int I = 0; I < 4; ++I)
    Seq->EventNext->Send(true, Scene.NextEventTime());
  EXPECT_EQ(Seq->CurrentKey(), 0);
  // FALSE is not a step: the key stays and no value is added.
  Seq->EventNext->Send(false, Scene.NextEventTime());
  EXPECT_EQ(Seq->CurrentKey(), 0);
  EXPECT_EQ(Values(), (std::vector<float>{0, 1, 0, 0}));
  Seq->EventPrevious->Send(true, Scene.NextEventTime());
  EXPECT_EQ(Seq->CurrentKey(), 2);
}

TEST_F(SequencerTest, PreviousFromTheStartSelectsTheLastKey)
{
  Seq->EventPrevious->Send(true, Scene.NextEventTime());
  EXPECT_EQ(Seq->CurrentKey(), 2);
}

TEST(IntegerSequencerTest, TooFewKeyValuesWarnAndSendWhatExists)
{
  TIntegerSequencerNode *Seq = TIntegerSequencerNode::Create();
  Seq->SetKey({0.0f, 0.3f, 0.6f, 0.9f});
  Seq->SetKeyValue({5, 6});
  TRecorder Sent;
  Sent.Listen(Seq->EventValue_changed);
  test::TLogCapture Log;
  // 0.9 selects the fourth key, which has no value, so only a warning results. 0.1 selects the
  // first key and still sends its 5.
  Seq->EventSet_fraction->Send(0.9f, {1, 1});
  EXPECT_TRUE(Sent.Entries.empty());
  Seq->EventSet_fraction->Send(0.1f, {1, 2});
  ASSERT_EQ(Sent.Entries.size(), 1u);
  EXPECT_EQ(Sent.Entries[0].Value, std::vector<float>{5});
  EXPECT_EQ(Log.Warnings().size(), 1u) << "once per node, not per event";
  // With an empty key list there is nothing to step to, and next must send nothing.
  Seq->SetKey(TSingleList());
  Seq->EventNext->Send(true, {1, 3});
  EXPECT_EQ(Sent.Entries.size(), 1u);
  Seq->FreeIfUnused();
}

TEST(EventUtilitiesTest, FilterToggleAndTriggers)
{
  TClockScene Scene;
  auto *Filter = TBooleanFilterNode::Create();
  auto *Toggle = TBooleanToggleNode::Create();
  auto *BoolTrigger = TBooleanTriggerNode::Create();
  auto *IntTrigger = TIntegerTriggerNode::Create();
  auto *TimeTrigger = TTimeTriggerNode::Create();
  for (TX3DNode *N : std::initializer_list<TX3DNode *>{Filter, Toggle, BoolTrigger, IntTrigger, TimeTrigger})
    N->SetScene(&Scene);
  TRecorder Sent;
  // The element type is spelled out because the listed events have different classes, from which a
  // bare braced list could not deduce a common one.
  for (TX3DEvent *E : std::initializer_list<TX3DEvent *>{
           Filter->EventInputTrue, Filter->EventInputFalse, Filter->EventInputNegate,
           BoolTrigger->EventTriggerTrue, IntTrigger->EventTriggerValue, TimeTrigger->EventTriggerTime})
    Sent.Listen(E);
  Sent.Listen(Toggle->FdToggle->EventOut());

  // Each input gives two events: inputTrue or inputFalse, then inputNegate with the opposite
  // value, which is 0 for TRUE and 1 for FALSE.
  Filter->EventSet_boolean->Send(true, {1, 1});
  Filter->EventSet_boolean->Send(false, {1, 2});
  EXPECT_EQ(Sent.Names(), (TNames{"inputTrue", "inputNegate", "inputFalse", "inputNegate"}));
  EXPECT_EQ(Sent.Entries[1].Value, std::vector<float>{0});
  EXPECT_EQ(Sent.Entries[3].Value, std::vector<float>{1});
  Sent.Clear();

  Toggle->EventSet_boolean->Send(true, {1, 3});
  // TRUE flips the stored state and FALSE leaves it alone, so a single toggle_changed is expected.
  Toggle->EventSet_boolean->Send(false, {1, 4});
  EXPECT_TRUE(Toggle->Toggle());
  ASSERT_EQ(Sent.Names(), (TNames{"toggle_changed"}));
  Sent.Clear();

  BoolTrigger->EventSet_triggerTime->Send(3.0, {2, 1});
  IntTrigger->SetIntegerKey(7);
  // The integer and time triggers fire on FALSE as well. The first sends its key 7, the second the
  // time of the incoming event, 4.5, as its value.
  IntTrigger->EventSet_boolean->Send(false, {2, 2});
  TimeTrigger->EventSet_boolean->Send(false, {4.5, 1});
  EXPECT_EQ(Sent.Names(), (TNames{"triggerTrue", "triggerValue", "triggerTime"}));
  EXPECT_EQ(Sent.Entries[1].Value, std::vector<float>{7});
  EXPECT_EQ(Sent.Entries[2].Value, std::vector<float>{4.5f});
  EXPECT_EQ(Sent.Entries[2].Seconds, 4.5);
  for (TX3DNode *N : std::initializer_list<TX3DNode *>{Filter, Toggle, BoolTrigger, IntTrigger, TimeTrigger})
    N->FreeIfUnused();
}

} // namespace
} // namespace zelmar
