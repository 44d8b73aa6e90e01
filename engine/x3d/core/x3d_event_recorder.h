#pragma once
// TX3DEventRecorder: listens to every event of a node graph and records each delivery
// (node, event, value, timestamp) in the order the events went out. For tools that show
// what an animation does and for tests that check event order on real files. Listening
// allocates; a delivery appends one entry. Main thread only.

#include <string>
#include <utility>
#include <vector>

#include "engine/x3d/fields/x3d_events.h"

namespace zelmar {

class TX3DNode;

class TX3DEventRecorder {
public:
  struct TEntry {
    std::string Node;  // the node's descriptive name ("Name (Type)" or the type)
    std::string Event; // the event name (an exposed field's events: "set_x", "x_changed")
    bool InEvent;      // an input event (delivered to the node) rather than one it sent
    std::string Value; // the value in the classic encoding
    TX3DTime Time;
  };

  TX3DEventRecorder() = default;
  TX3DEventRecorder(const TX3DEventRecorder &) = delete;
  TX3DEventRecorder &operator=(const TX3DEventRecorder &) = delete;
  /* Stops listening; free the recorder before the nodes it listens to. */
  ~TX3DEventRecorder();

  /* Listens to the events (declared and of exposed fields) of Root and of every node
     reachable from it; InputEvents says whether input events are recorded too. */
  void Listen(TX3DNode *Root, bool InputEvents);
  /* Stops listening to every event. */
  void StopListening();

  const std::vector<TEntry> &Entries() const { return FEntries; }
  void Clear() { FEntries.clear(); }

private:
  void ListenNode(TX3DNode *Node, bool InputEvents);
  void ListenEvent(TX3DEvent *Event);
  void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  void *VisitChild(TX3DNode *Parent, TX3DNode *Child);

  std::vector<TX3DEvent *> FEvents;
  std::vector<TEntry> FEntries;
  bool FInputEvents = false;
};

} // namespace zelmar
