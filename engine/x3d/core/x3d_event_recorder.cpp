/*
 * Registers one observer method with the events of a node graph and turns each delivery into a
 * text entry. Listen walks the graph and fills FEvents, Receive appends to FEntries, and
 * StopListening uses FEvents to unregister, so the events listed there must still exist at that
 * point.
 */
#include "engine/x3d/core/x3d_event_recorder.h"

#include <unordered_set>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_writer.h"

namespace zelmar {

TX3DEventRecorder::~TX3DEventRecorder()
{
  StopListening();
}

void TX3DEventRecorder::Listen(TX3DNode *Root, bool InputEvents)
{
  // VisitChild has no parameter for this choice, so it is kept in the object during the walk.
  FInputEvents = InputEvents;
  ListenNode(Root, InputEvents);
  Root->EnumerateAllChildren(TEnumerateChildrenFunction::Method<&TX3DEventRecorder::VisitChild>(this));
}

void *TX3DEventRecorder::VisitChild(TX3DNode *, TX3DNode *Child)
{
  ListenNode(Child, FInputEvents);
  // A null result lets the enumeration go on to the next node.
  return nullptr;
}

void TX3DEventRecorder::ListenNode(TX3DNode *Node, bool InputEvents)
{
  for (Integer I = 0; I < Node->EventsCount(); ++I)
    if (InputEvents || !Node->Events(I)->InEvent())
      ListenEvent(Node->Events(I));
  for (Integer I = 0; I < Node->FieldsCount(); ++I) {
    TX3DField *Field = Node->Fields(I);
    if (!Field->Exposed())
      continue;
    if (InputEvents)
      ListenEvent(Field->ExposedEvents(true));
    // With InputEvents false, an exposed field adds only this output event; with true, it adds
    // two.
    ListenEvent(Field->ExposedEvents(false));
  }
}

void TX3DEventRecorder::ListenEvent(TX3DEvent *Event)
{
  if (!Event)
    return;
  Event->AddObserver(TX3DEventReceive::Method<&TX3DEventRecorder::Receive>(this));
  FEvents.push_back(Event);
}

void TX3DEventRecorder::StopListening()
{
  for (TX3DEvent *Event : FEvents)
    Event->RemoveObserver(TX3DEventReceive::Method<&TX3DEventRecorder::Receive>(this));
  FEvents.clear();
}

void TX3DEventRecorder::Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
{
  TStringStream S;
  {
    // The inner scope ends the writer before its text is taken from S.
    TX3DWriter Writer(S, {3, 3}, xeClassic);
    const_cast<TX3DField &>(Value).SaveToStreamValue(Writer);
  }
  const TX3DNode *Node = dynamic_cast<const TX3DNode *>(Event.ParentNode());
  FEntries.push_back(
      {Node ? Node->DescriptiveName() : std::string(), Event.Name(), Event.InEvent(), S.DataString(), Time});
}

} // namespace zelmar
