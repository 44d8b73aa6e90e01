#pragma once
// TX3DRoute: ROUTE Source.event TO Destination.event. The route listens on its
// source event and passes each value on to its destination event, at most once per
// timestamp (the loop guard: a cycle of routes stops when a value comes back at the
// time it already carried). An ending whose node is destroyed becomes unset; a
// route with an unset ending passes nothing and is not written.
//
// Main thread only.

#include <memory>
#include <string>
#include <utility>

#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/fields/x3d_time.h"

namespace zelmar {

class TDOMElement;
class TX3DLexer;
class TX3DReaderNames;

/* An ending of a route cannot be set (turned into a warning). */
ZELMAR_DECLARE_EXCEPTION(ERouteSetEndingError, EX3DError)
/* A route cannot be written (turned into a warning). */
ZELMAR_DECLARE_EXCEPTION(EX3DRouteSaveError, EX3DError)

class TX3DRoute : public TX3DFileItem {
  ZELMAR_CLASS_NAME(TX3DRoute)
public:
  TX3DRoute() = default;
  ~TX3DRoute() override;
  TX3DRoute(const TX3DRoute &) = delete;
  TX3DRoute &operator=(const TX3DRoute &) = delete;

  TX3DNode *SourceNode() const { return FEndings[0].Node; }
  TX3DEvent *SourceEvent() const { return FEndings[0].Event; }
  TX3DNode *DestinationNode() const { return FEndings[1].Node; }
  TX3DEvent *DestinationEvent() const { return FEndings[1].Event; }
  /* An internal route (made by IS expansion) skips the direction check and is never written. */
  bool Internal() const { return FInternal; }
  void SetInternal(bool Value) { FInternal = Value; }
  const TX3DTime &LastEventTime() const { return FLastEventTime; }
  void ResetLastEventTime() { FLastEventTime = OldestX3DTime; }

  /* The classic statement; the lexer stands on ROUTE. */
  void Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader);
  /* A ROUTE element. */
  void ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader);
  /* Set an ending by names looked up in Reader's scope; failures are warnings. */
  void SetSource(const std::string &NodeName, const std::string &FieldOrEventName, TX3DReaderNames &Reader);
  void SetDestination(const std::string &NodeName, const std::string &FieldOrEventName,
                      TX3DReaderNames &Reader);
  /* Set an ending from objects; failures are warnings. */
  void SetSourceNodeAndEvent(TX3DNode *Node, TX3DFieldOrEvent *FieldOrEvent);
  void SetDestinationNodeAndEvent(TX3DNode *Node, TX3DFieldOrEvent *FieldOrEvent);
  /* The same with the node that owns FieldOrEvent. */
  void SetSourceFromEvent(TX3DFieldOrEvent *FieldOrEvent);
  void SetDestinationFromEvent(TX3DFieldOrEvent *FieldOrEvent);

  void SaveToStream(TX3DWriter &Writer) override;
  /* False for an internal route and for one that cannot be saved (SaveToStream warns and
     writes nothing). */
  bool WritesWith(TX3DWriter &Writer) override;
  std::unique_ptr<TX3DRoute> DeepCopy(TX3DNodeDeepCopyState &CopyState) const;

private:
  struct TEnding {
    TX3DNode *Node = nullptr;
    TX3DEvent *Event = nullptr;
    /* The name the ending's node was found under among the IMPORTed names (empty when
       it is a node of this file): what the route is written with. */
    std::string ImportedName;
  };
  void SetEndingByNames(const std::string &NodeName, const std::string &FieldOrEventName,
                        TX3DReaderNames &Reader, Integer Ending);
  void SetEndingDirectly(TX3DNode *Node, TX3DFieldOrEvent *FieldOrEvent, Integer Ending);
  void SetEndingInternal(TX3DNode *Node, TX3DFieldOrEvent *FieldOrEvent, Integer Ending);
  void UnsetEnding(Integer Ending, bool RemoveFromDestructionNotification);
  void EventReceive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  /* The log line of a value ignored by the loop guard; kept out of the receiver. */
  [[gnu::cold, gnu::noinline]] void LogLoopAvoided(const TX3DTime &Time) const;
  void DestructionNotification(TX3DNode &Node);
  TNodeDestructionNotification Notification()
  {
    return TNodeDestructionNotification::Method<&TX3DRoute::DestructionNotification>(this);
  }
  TX3DEventReceive Receiver() { return TX3DEventReceive::Method<&TX3DRoute::EventReceive>(this); }
  /* The ending's node name and event name as written; raises EX3DRouteSaveError. */
  std::pair<std::string, std::string> EndingNames(Integer Ending, TX3DWriter &Writer) const;

  TEnding FEndings[2];
  bool FInternal = false;
  TX3DTime FLastEventTime = OldestX3DTime;
};

} // namespace zelmar
