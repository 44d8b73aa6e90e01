/*
 * Runs the clock behind time-dependent nodes and turns it into animation fractions. SetTime works
 * out one step in a TStep, then publishes it through SetIsActive, SetIsPaused and SetElapsedTime,
 * which store a changed value before sending its event. In a time sensor the elapsedTime event
 * calls back into ReceiveElapsedTime, which sends the fraction and the time. Start and Stop steer
 * the clock through its input fields, while FakeTime sends outputs without touching the clock's
 * state.
 */
#include "engine/x3d/nodes/x3d_nodes_time.h"

#include <cmath>
#include <memory>

#include "engine/base/exceptions.h"
#include "engine/base/numeric_utils.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"

namespace zelmar {

// TTimeDependentFunctionality -------------------------------------------------------------

/* The working state of one SetTime step. */
struct TTimeDependentFunctionality::TStep {
  bool IsActive = false;
  bool IsPaused = false;
  Double ElapsedTime = 0;
  Double NewTime = 0;
  Double CycleInterval = 0;
  bool CycleTimePending = false;
  Double CycleTime = 0;
};

// Adds TimeDelta to the run and to the current cycle; a negative delta counts as 0. The time in
// the cycle goes straight into the member, not into Step, because ReceiveElapsedTime reads it
// while the step's events are sent.
void TTimeDependentFunctionality::IncreaseElapsedTime(TStep &Step, bool CheckForDeactivation,
                                                      Double TimeDelta)
{
  if (TimeDelta < 0)
    TimeDelta = 0;
  Step.ElapsedTime += TimeDelta;
  FElapsedTimeInCycle += TimeDelta;
  // Strictly greater: a step that lands exactly on the end of the cycle stays there, so the
  // fraction can reach 1 before the wrap.
  if (FElapsedTimeInCycle > Step.CycleInterval) {
    const bool Loop = FdLoop && FdLoop->Value();
    if (Step.CycleInterval > 0 && Loop) {
      // With an interval of 4 and 6 seconds in the cycle, 2 remain, and the new cycle began 2
      // seconds before NewTime.
      FElapsedTimeInCycle = FloatModulo(FElapsedTimeInCycle, Step.CycleInterval);
      Step.CycleTimePending = true;
      Step.CycleTime = Step.NewTime - FElapsedTimeInCycle;
    } else if (!(Step.CycleInterval > 0))
      FElapsedTimeInCycle = 0;
    // Callers that have just stopped or paused the clock pass false, so that the last slice of
    // time cannot change the state they chose.
    if (!Loop && CheckForDeactivation) {
      Step.IsActive = false;
      FFinishedStartTime = FActiveStartTime;
    }
  }
}

// Returns true when the clock ran, started or resumed in this step, and false when it is disabled,
// idle or still paused.
bool TTimeDependentFunctionality::SetTime(bool ResetTime, Double NewTime, Double TimeIncrease)
{
  if (FdEnabled && !FdEnabled->Value()) {
    SetIsActive(false);
    return false;
  }

  TStep S;
  S.NewTime = NewTime;
  S.CycleInterval = CycleIntervalProvider ? CycleIntervalProvider() : 0;
  // A reset leaves S inactive, so the start conditions are judged afresh. FIsActive keeps its old
  // value until the end, so a clock that restarts at once sends no isActive event.
  if (ResetTime)
    FElapsedTimeInCycle = 0;
  else {
    S.IsActive = FIsActive;
    S.IsPaused = FIsPaused;
    S.ElapsedTime = FElapsedTime;
  }

  const Double StartTime = FdStartTime->Value();
  const Double StopTime = FdStopTime->Value();
  const Double PauseTime = FdPauseTime->Value();
  const Double ResumeTime = FdResumeTime->Value();
  // loop is read only where it decides: most steps of a running sensor do not need it.

  bool Result = false;
  if (!S.IsActive) {
    // A stopTime at or before startTime is ignored: start 10 with stop 0 runs at time 12, start 10
    // with stop 11 does not.
    if (StartTime <= NewTime && !(StopTime <= NewTime && StartTime < StopTime)) {
      bool Activate = true;
      // If the first cycle is already over, or the run of this startTime has finished, only a
      // looping clock may start. A finished start of 0 is not checked.
      if (NewTime - StartTime > S.CycleInterval ||
          (FFinishedStartTime != 0 && FFinishedStartTime == StartTime))
        Activate = FdLoop->Value();
      if (Activate) {
        FActiveStartTime = StartTime;
        S.IsActive = true;
        S.IsPaused = false;
        S.ElapsedTime = 0;
        FElapsedTimeInCycle = 0;
        IncreaseElapsedTime(S, true, NewTime - StartTime);
        // Without a wrap the cycle began at startTime. With start 10, interval 4 and time 21, the
        // wrap has already set 18.
        if (!S.CycleTimePending) {
          S.CycleTimePending = true;
          S.CycleTime = StartTime;
        }
        Result = true;
      }
    }
  } else if (S.IsPaused) {
    // Only the time since resumeTime is added; the pause itself does not count.
    if (ResumeTime <= NewTime && ResumeTime > PauseTime) {
      S.IsPaused = false;
      IncreaseElapsedTime(S, true, NewTime - ResumeTime);
      Result = true;
    }
  } else {
    Result = true;
    // Only the part of the step before stopTime counts: at time 10 with an increase of 0.5 and a
    // stop at 9.8, 0.3 is added. The pause below works alike.
    if (StopTime <= NewTime && StopTime > StartTime) {
      S.IsActive = false;
      if (TimeIncrease != 0)
        IncreaseElapsedTime(S, false, TimeIncrease - (NewTime - StopTime));
    } else if (PauseTime <= NewTime && PauseTime > ResumeTime) {
      S.IsPaused = true;
      if (TimeIncrease != 0)
        IncreaseElapsedTime(S, false, TimeIncrease - (NewTime - PauseTime));
    } else if (ResetTime) {
      S.ElapsedTime = 0;
      FElapsedTimeInCycle = 0;
    } else
      IncreaseElapsedTime(S, true, TimeIncrease);
  }

  // The last elapsedTime goes out before isPaused turns true, and the first one after it turns
  // false.
  const auto SendPausedAndElapsed = [&] {
    if (!S.IsPaused) {
      SetIsPaused(false);
      SetElapsedTime(S.ElapsedTime);
    } else {
      SetElapsedTime(S.ElapsedTime);
      SetIsPaused(true);
    }
  };
  // The same bracket for isActive: true precedes the elapsed time of a run, false follows its
  // final value.
  if (S.IsActive) {
    SetIsActive(true);
    SendPausedAndElapsed();
    TX3DEventsEngine *Scene = Parent()->Scene();
    if (S.CycleTimePending && EventCycleTime && Scene)
      EventCycleTime->Send(S.CycleTime, Scene->NextEventTime(), FPartialSend);
  } else {
    SendPausedAndElapsed();
    SetIsActive(false);
  }
  return Result;
}

namespace {

/* The lines of Object from Begin bytes to its end (where the members a step uses lie). */
template <class T> void PrefetchTail(const T *Object, std::size_t Begin)
{
  if (Object)
    TTimeDependentFunctionality::PrefetchBytes(reinterpret_cast<const char *>(Object) + Begin,
                                               sizeof(T) - Begin);
}

} // namespace

// Asks for the memory that SetTime is about to read. FdLoop is left out, and a null field is
// skipped.
void TTimeDependentFunctionality::PrefetchStep() const
{
  // A scalar field's value is its last member; the node's members are all asked for.
  PrefetchTail(FdEnabled, sizeof(TSFBool) - 16);
  PrefetchTail(FdStartTime, sizeof(TSFTime) - 16);
  PrefetchTail(FdStopTime, sizeof(TSFTime) - 16);
  PrefetchTail(FdPauseTime, sizeof(TSFTime) - 16);
  PrefetchTail(FdResumeTime, sizeof(TSFTime) - 16);
  PrefetchBytes(Parent(), ParentSize);
}

void TTimeDependentFunctionality::SetIsActive(bool Value)
{
  // Only a change is sent. Without a scene the state still changes, but no event goes out.
  if (Value == FIsActive)
    return;
  FIsActive = Value;
  if (TX3DEventsEngine *Scene = Parent()->Scene())
    EventIsActive->Send(Value, Scene->NextEventTime(), FPartialSend);
}

void TTimeDependentFunctionality::SetIsPaused(bool Value)
{
  if (Value == FIsPaused)
    return;
  FIsPaused = Value;
  if (TX3DEventsEngine *Scene = Parent()->Scene())
    EventIsPaused->Send(Value, Scene->NextEventTime(), FPartialSend);
}

void TTimeDependentFunctionality::SetElapsedTime(Double Value)
{
  if (Value == FElapsedTime) // a NaN on either side counts as a change
    return;
  FElapsedTime = Value;
  if (TX3DEventsEngine *Scene = Parent()->Scene())
    EventElapsedTime->Send(Value, Scene->NextEventTime(), FPartialSend);
}

// TAbstractTimeDependentNode ----------------------------------------------------------------

void TAbstractTimeDependentNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  // This helper does not set FdEnabled, EventCycleTime or CycleIntervalProvider. SetTime takes
  // their absence as enabled, no cycleTime output and an interval of 0.
  AddFunctionality(NewTimeDependentFunctionality(this));
  FdStartTime->SetOnIgnoreInput(
      TX3DFieldIgnoreInput::Method<&TAbstractTimeDependentNode::IgnoreSetWhileActive>(this));
  FdStopTime->SetOnIgnoreInput(
      TX3DFieldIgnoreInput::Method<&TAbstractTimeDependentNode::IgnoreStopTimeWhileActive>(this));
}

bool TAbstractTimeDependentNode::IsActive() const
{
  return TimeFunctionality()->IsActive();
}
bool TAbstractTimeDependentNode::IsPaused() const
{
  return TimeFunctionality()->IsPaused();
}
Double TAbstractTimeDependentNode::ElapsedTime() const
{
  return TimeFunctionality()->ElapsedTime();
}
Double TAbstractTimeDependentNode::ElapsedTimeInCycle() const
{
  return TimeFunctionality()->ElapsedTimeInCycle();
}

// Blocks the input while the clock runs, except for the values Start sends with InternalSetCounter
// raised.
bool TAbstractTimeDependentNode::IgnoreSetWhileActive(TX3DField &, TX3DEvent &, const TX3DField &,
                                                      const TX3DTime &)
{
  return InternalSetCounter == 0 && IsActive();
}

// While running from startTime 10, a stopTime of 5 is dropped but 12 is accepted.
bool TAbstractTimeDependentNode::IgnoreStopTimeWhileActive(TX3DField &, TX3DEvent &, const TX3DField &Value,
                                                           const TX3DTime &)
{
  return InternalSetCounter == 0 && IsActive() && static_cast<const TSFTime &>(Value).Value() <= StartTime();
}

// TTimeSensorNode ---------------------------------------------------------------------------

void TTimeSensorNode::AfterCreate()
{
  // Must come first: it attaches the functionality that the next lines fill in.
  TAbstractTimeDependentNode::AfterCreate();
  TTimeDependentFunctionality *F = TimeFunctionality();
  F->FdEnabled = FdEnabled;
  F->EventCycleTime = EventCycleTime;
  F->CycleIntervalProvider = TDelegate<Double()>::Method<&TTimeSensorNode::CycleIntervalValue>(this);
  EventElapsedTime->AddNotification(TX3DEventReceive::Method<&TTimeSensorNode::ReceiveElapsedTime>(this));
  FdCycleInterval->SetOnIgnoreInput(
      TX3DFieldIgnoreInput::Method<&TTimeSensorNode::IgnoreSetWhileActive>(this));
  EventCycleTime->AddAlternativeName(ZELMAR_X3D_NAME("cycleTime_changed"), 0);
}

Double TTimeSensorNode::CycleIntervalValue()
{
  return CycleInterval();
}

// A divisor for fractions: zero and negative intervals become 1, and NaN passes through. SetTime
// gets the raw interval from CycleIntervalValue, as it treats 0 specially.
Double TTimeSensorNode::SafeCycleInterval() const
{
  const Double Result = CycleInterval();
  return Result > 0 || std::isnan(Result) ? Result : 1.0;
}

void TTimeSensorNode::ReceiveElapsedTime(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
{
  // FakeTimeAt sends elapsedTime itself, after its own fraction; without this test a second
  // fraction would follow.
  if (FakeTimeCounter > 0 || !Enabled())
    return;
  Single Fraction = Single(TimeFunctionality()->ElapsedTimeInCycle() / SafeCycleInterval());
  // Zero after the start means the end of a cycle, not its beginning: 8 seconds at interval 4 wrap
  // to 0 and report 1.
  if (Fraction == 0 && Time.Seconds > StartTime())
    Fraction = 1;
  // The last step of a run that does not loop may go past the end of the cycle: that
  // step ends the cycle, so it reports exactly its end.
  if (Fraction > 1)
    Fraction = 1;
  else if (Fraction < 0)
    Fraction = 0;
  if (!FractionIncreasing())
    Fraction = 1 - Fraction;
  EventFraction_changed->Send(Fraction, Time, Value.PartialSend());
  EventTime->Send(Time.Seconds, Time, Value.PartialSend());
}

void TTimeSensorNode::Start(bool Loop, bool FractionIncreasing, Double TimeOffset)
{
  Check(Scene() != nullptr, "TTimeSensorNode.Start can only be called when node is part of scene");
  FdLoop->Send(Loop);
  FdFractionIncreasing->Send(FractionIncreasing);
  FdEnabled->Send(true);
  // Lets both sends pass the ignore handlers even if the sensor is running. It is a counter so
  // that nested calls work, and it is lowered on an exception too.
  ++InternalSetCounter;
  try {
    FdStopTime->Send(0.0);
    // An offset of 2 at scene time 100 gives startTime 98, so the run begins 2 seconds in.
    FdStartTime->Send(Scene()->GetTime() - TimeOffset);
  } catch (...) {
    --InternalSetCounter;
    throw;
  }
  --InternalSetCounter;
}

// Stops by disabling; the next SetTime then sends isActive false. Start enables the sensor again.
void TTimeSensorNode::Stop()
{
  FdEnabled->Send(false);
}

// Sends the outputs of a running sensor for a chosen elapsed time. The clock's own state stays as
// it was, and no isActive false follows.
void TTimeSensorNode::FakeTimeAt(bool Loop, bool FractionIncreasing, Double ElapsedTime,
                                 const TX3DTime &AtTime, TPartialSend *PartialSend)
{
  ++FakeTimeCounter;
  try {
    EventIsActive->Send(true, AtTime, PartialSend);
    Double Fraction = ElapsedTime / SafeCycleInterval();
    // Looping keeps the part after the point, so 5 seconds at interval 4 give 0.25; otherwise the
    // fraction is held within 0 and 1.
    if (Loop)
      Fraction = Fraction - std::trunc(Fraction);
    else
      Fraction = Fraction < 0 ? 0 : (Fraction > 1 ? 1 : Fraction);
    if (!FractionIncreasing)
      Fraction = 1 - Fraction;
    EventFraction_changed->Send(Single(Fraction), AtTime, PartialSend);
    EventElapsedTime->Send(ElapsedTime, AtTime, PartialSend);
    EventTime->Send(ElapsedTime, AtTime, PartialSend);
  } catch (...) {
    --FakeTimeCounter;
    throw;
  }
  --FakeTimeCounter;
}

void TTimeSensorNode::FakeTime(bool Loop, bool FractionIncreasing, TPartialSend *PartialSend,
                               Double ElapsedTime)
{
  // A process-wide counter of made-up event times (main thread only).
  static TX3DTime FakeEventTime;
  // Each call needs a later time than the one before. When the ticks are at their maximum they
  // restart at 0 and the seconds go up by one, which keeps the order.
  if (FakeEventTime.PlusTicks == 4294967295u) {
    FakeEventTime.PlusTicks = 0;
    FakeEventTime.Seconds += 1.0;
  } else
    ++FakeEventTime.PlusTicks;
  FakeTimeAt(Loop, FractionIncreasing, ElapsedTime, FakeEventTime, PartialSend);
}

} // namespace zelmar
