#pragma once
// An events engine for the node behaviour tests: a clock the test moves, routes the
// test makes, and a record of every event the watched nodes send (node, event, value
// in the classic encoding, time), in the order they went out, for golden traces.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/format.h"
#include "engine/x3d/core/x3d_event_recorder.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar::test {

class TFakeEventsEngine : public TX3DEventsEngine {
public:
  Double Time = 0;
  Cardinal Ticks = 0;
  TX3DEventRecorder Recorder;
  std::vector<std::unique_ptr<TX3DRoute>> Routes;

  ~TFakeEventsEngine() override
  {
    Recorder.StopListening();
    Routes.clear();
  }

  Double GetTime() override { return Time; }
  TX3DTime NextEventTime() override { return {Time, ++Ticks}; }
  void InternalChangedField(TX3DField &, TX3DChange) override {}

  /* Puts Node into this engine and records the events it sends (and, with InputEvents,
     those it receives). */
  void Watch(TX3DNode *Node, bool InputEvents = false)
  {
    Node->SetScene(this);
    Recorder.Listen(Node, InputEvents);
  }
  void Route(TX3DNode *From, TX3DFieldOrEvent *Source, TX3DNode *To, TX3DFieldOrEvent *Destination)
  {
    auto R = std::make_unique<TX3DRoute>();
    R->SetSourceNodeAndEvent(From, Source);
    R->SetDestinationNodeAndEvent(To, Destination);
    Routes.push_back(std::move(R));
  }
  /* Moves the clock to NewTime and steps the time-dependent Node (as the scene's time step does). */
  bool Step(TX3DNode &Node, Double NewTime)
  {
    const Double Increase = NewTime - Time;
    Time = NewTime;
    return Node.TimeFunctionality()->SetTime(false, NewTime, Increase);
  }
  /* The events recorded since the last call, one "time node.event value" line each; the
     record is emptied. */
  std::vector<std::string> Trace()
  {
    std::vector<std::string> Result;
    for (const TX3DEventRecorder::TEntry &E : Recorder.Entries())
      Result.push_back(Format("%g %s.%s %s", {double(E.Time.Seconds), E.Node, E.Event, E.Value}));
    Recorder.Clear();
    return Result;
  }
};

} // namespace zelmar::test
