/*
 * Links one event to another, and reads, writes and copies that link. Each way of setting an
 * ending leads to SetEndingInternal, which turns a field into an event, checks it and, for the
 * source, subscribes the route. Its two callers handle rejection: they catch ERouteSetEndingError,
 * clear that ending and warn, so a bad ROUTE does not stop the load. After that the route is
 * driven from outside, by EventReceive when the source fires and by DestructionNotification when a
 * node goes away. SaveToStream and WritesWith both rely on EndingNames, so they agree on which
 * routes can be written.
 */
#include "engine/x3d/core/x3d_routes.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/xml_utils.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_lexer.h"
#include "engine/x3d/fields/x3d_names.h"

namespace zelmar {

namespace {

// Indexed by the same Ending number as FEndings: 0 is the source, 1 the destination.
const char *const EndingName[2] = {"source", "destination"};

std::string EventTypeName(const TX3DEvent *Event)
{
  return X3DTypeOf(Event->FieldClass());
}

} // namespace

// The source event and both nodes hold callbacks bound to this object, so they have to be
// withdrawn before it goes.
TX3DRoute::~TX3DRoute()
{
  UnsetEnding(0, true);
  UnsetEnding(1, true);
}

// Names is filled in pairs, node at Ending * 2 and event at Ending * 2 + 1. For "ROUTE A.x TO B.y"
// it ends as A, x, B, y.
void TX3DRoute::Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader)
{
  std::string Names[4];
  for (Integer Ending = 0; Ending < 2; ++Ending) {
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtName, "VRML node name");
    Names[Ending * 2] = Lexer.TokenX3DName();
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtPeriod);
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtName, "VRML field/event name");
    Names[Ending * 2 + 1] = Lexer.TokenX3DName();
    if (Ending == 0) {
      Lexer.NextToken();
      Lexer.CheckTokenIsKeyword(vkTO);
    }
  }
  // Moves past the last name before anything is resolved, so the lexer stands after the statement
  // even when an ending is rejected with a warning.
  Lexer.NextToken();
  SetSource(Names[0], Names[1], Reader);
  SetDestination(Names[2], Names[3], Reader);
}

// A missing attribute gives a warning but does not end the read: all four are fetched, so each
// missing one is reported, and both endings are still attempted.
void TX3DRoute::ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader)
{
  const auto Required = [&](const char *Name) {
    std::string Value;
    if (!AttributeX3DName(Element, Name, Value))
      WriteWarning("X3D", std::string("Missing ROUTE ") + Name + " attribute");
    return Value;
  };
  const std::string FromNode = Required("fromNode");
  const std::string FromField = Required("fromField");
  const std::string ToNode = Required("toNode");
  const std::string ToField = Required("toField");
  SetSource(FromNode, FromField, Reader);
  SetDestination(ToNode, ToField, Reader);
}

void TX3DRoute::SetSource(const std::string &NodeName, const std::string &FieldOrEventName,
                          TX3DReaderNames &Reader)
{
  SetEndingByNames(NodeName, FieldOrEventName, Reader, 0);
}

void TX3DRoute::SetDestination(const std::string &NodeName, const std::string &FieldOrEventName,
                               TX3DReaderNames &Reader)
{
  SetEndingByNames(NodeName, FieldOrEventName, Reader, 1);
}

void TX3DRoute::SetSourceNodeAndEvent(TX3DNode *Node, TX3DFieldOrEvent *FieldOrEvent)
{
  SetEndingDirectly(Node, FieldOrEvent, 0);
}

void TX3DRoute::SetDestinationNodeAndEvent(TX3DNode *Node, TX3DFieldOrEvent *FieldOrEvent)
{
  SetEndingDirectly(Node, FieldOrEvent, 1);
}

namespace {

// A null argument and a parent that is not a node both raise EInternalError. It is thrown before
// SetEndingDirectly is entered, so unlike a rejected ending it reaches the caller.
TX3DNode *OwnerNode(TX3DFieldOrEvent *FieldOrEvent)
{
  auto *Node = FieldOrEvent ? dynamic_cast<TX3DNode *>(FieldOrEvent->ParentNode()) : nullptr;
  if (!Node)
    throw EInternalError("Route ending: the field or event has no parent node");
  return Node;
}

} // namespace

void TX3DRoute::SetSourceFromEvent(TX3DFieldOrEvent *FieldOrEvent)
{
  SetEndingDirectly(OwnerNode(FieldOrEvent), FieldOrEvent, 0);
}

void TX3DRoute::SetDestinationFromEvent(TX3DFieldOrEvent *FieldOrEvent)
{
  SetEndingDirectly(OwnerNode(FieldOrEvent), FieldOrEvent, 1);
}

void TX3DRoute::SetEndingByNames(const std::string &NodeName, const std::string &FieldOrEventName,
                                 TX3DReaderNames &Reader, Integer Ending)
{
  // Drops the callbacks of the previous ending first; overwriting the pointers alone would leave
  // the route registered with the old node and event.
  UnsetEnding(Ending, true);
  try {
    bool Finished = false;
    TX3DNode *Node = Reader.Bound(NodeName, Finished, true);
    if (!Node)
      throw ERouteSetEndingError(
          FormatWithDot("Route %s node name \"%s\" not found", {EndingName[Ending], NodeName}));
    // The interface of a prototype instance lives on its TX3DPrototypeNode.
    if (TX3DNode *Source = Node->PrototypeInstanceSourceNode())
      Node = Source;
    // Recorded before the steps that can still fail, because UnsetEnding in the catch block needs
    // the pointer to take back the destruction callback.
    FEndings[Ending].Node = Node;
    // Bound found the name but the reader's own node table does not have it, so it came in by
    // import. EndingNames later writes this name instead of the node's own.
    if (!Reader.Nodes().Bound(NodeName, Finished))
      FEndings[Ending].ImportedName = NodeName;
    Node->AddDestructionNotification(Notification());
    TX3DFieldOrEvent *FieldOrEvent = Node->FieldOrEventByName(FieldOrEventName, false);
    if (!FieldOrEvent)
      throw ERouteSetEndingError(
          FormatWithDot("Route %s field/event name \"%s\" (for node \"%s\", type \"%s\") not found",
                        {EndingName[Ending], FieldOrEventName, NodeName, Node->X3DType()}));
    SetEndingInternal(Node, FieldOrEvent, Ending);
  } catch (const ERouteSetEndingError &E) {
    UnsetEnding(Ending, true);
    WriteWarning("X3D", E.Message());
  }
}

// A null Node or FieldOrEvent is tolerated: without an event SetEndingInternal throws, and the
// ending finishes unset with a warning.
void TX3DRoute::SetEndingDirectly(TX3DNode *Node, TX3DFieldOrEvent *FieldOrEvent, Integer Ending)
{
  UnsetEnding(Ending, true);
  try {
    FEndings[Ending].Node = Node;
    if (Node)
      Node->AddDestructionNotification(Notification());
    SetEndingInternal(Node, FieldOrEvent, Ending);
  } catch (const ERouteSetEndingError &E) {
    UnsetEnding(Ending, true);
    WriteWarning("X3D", E.Message());
  }
}

// Throws ERouteSetEndingError on rejection and leaves the cleanup to the caller, since the ending
// may already hold the event by then.
void TX3DRoute::SetEndingInternal(TX3DNode *Node, TX3DFieldOrEvent *FieldOrEvent, Integer Ending)
{
  // Stays null for a field as well as for a null argument. An exposed field then supplies its
  // output event as a source or its input event as a destination.
  TX3DEvent *Event = dynamic_cast<TX3DEvent *>(FieldOrEvent);
  if (auto *Field = dynamic_cast<TX3DField *>(FieldOrEvent)) {
    if (!Field->Exposed())
      throw ERouteSetEndingError(
          FormatWithDot("Route %s specifies field \"%s\" (for node \"%s\"), but this is not an exposed "
                        "field (cannot generate/receive events)",
                        {EndingName[Ending], Field->Name(), Node ? Node->X3DName() : std::string()}));
    Event = Ending == 0 ? Field->EventOut() : Field->EventIn();
  }
  if (!Event)
    throw ERouteSetEndingError(FormatWithDot("Route %s has no event", {EndingName[Ending]}));
  // Stored ahead of the checks because the type comparison below reads both endings from FEndings.
  FEndings[Ending].Event = Event;
  // The flag is read here, at setting time, so SetInternal has to be called before the endings are
  // set. Internal routes still go through the type comparison.
  if (!FInternal) {
    if (Ending == 1 && !Event->InEvent())
      throw ERouteSetEndingError(FormatWithDot(
          "Route uses wrong event: destination of the route (%s, type %s) can only be output event",
          {Event->Name(), EventTypeName(Event)}));
    if (Ending == 0 && Event->InEvent())
      throw ERouteSetEndingError(
          FormatWithDot("Route uses wrong event: source of the route (%s, type %s) can only be input event",
                        {Event->Name(), EventTypeName(Event)}));
  }
  // Types can be compared once both endings exist, so the check takes effect on whichever is set
  // second, and a mismatch clears that one while the first stays. A destination whose class is the
  // base TX3DField accepts a source of any type.
  TX3DEvent *Source = FEndings[0].Event;
  TX3DEvent *Destination = FEndings[1].Event;
  if (Source && Destination && Source->FieldClass() != Destination->FieldClass() &&
      Destination->FieldClass() != TX3DField::StaticClass())
    throw ERouteSetEndingError(FormatWithDot(
        "Route has different event types for source (%s, type %s) and destination (%s, type %s)",
        {Source->Name(), EventTypeName(Source), Destination->Name(), EventTypeName(Destination)}));
  // Subscribing comes last, so a source that failed a check above never starts delivering values.
  // The destination needs no subscription, as EventReceive sends to it directly.
  if (Ending == 0)
    Event->AddNotification(Receiver());
}

// Safe to repeat: an ending that is already unset has null pointers, so nothing is removed twice.
// RemoveFromDestructionNotification is false when the node itself is announcing its destruction,
// and its list is then left alone.
void TX3DRoute::UnsetEnding(Integer Ending, bool RemoveFromDestructionNotification)
{
  TEnding &E = FEndings[Ending];
  if (E.Event && Ending == 0)
    E.Event->RemoveNotification(Receiver());
  if (E.Node && RemoveFromDestructionNotification)
    E.Node->RemoveDestructionNotification(Notification());
  E.Node = nullptr;
  E.Event = nullptr;
  E.ImportedName.clear();
}

void TX3DRoute::DestructionNotification(TX3DNode &Node)
{
  // The node's fields and events are still there: the receiver is removed from them.
  for (Integer Ending = 0; Ending < 2; ++Ending)
    if (FEndings[Ending].Node == &Node)
      UnsetEnding(Ending, false);
}

// An equal time is refused as well as an earlier one. With routes A to B and B to A, a value at
// time 5 passes each route once; when it returns to the first, 5 > 5 fails and it stops there.
void TX3DRoute::EventReceive(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
{
  if (!(Time > FLastEventTime)) [[unlikely]] {
    LogLoopAvoided(Time);
    return;
  }
  // Must be set before Send, which can lead back into this same route through a cycle; set
  // afterwards, the guard would still see the old time and the recursion would not end.
  FLastEventTime = Time;
  if (TX3DEvent *Destination = FEndings[1].Event)
    Destination->Send(Value, Time);
}

void TX3DRoute::LogLoopAvoided(const TX3DTime &Time) const
{
  const auto NameOr = [](const std::string &Name, bool Set) { return Set ? Name : std::string("<none>"); };
  WriteLogFormat(
      "X3D",
      "Route %s.%s -> %s.%s ignored another event at <= timestamp (%f.%d, while last event was on %f.%d). "
      "Potential routes loop avoided",
      {NameOr(SourceNode() ? SourceNode()->X3DName() : "", SourceNode() != nullptr),
       NameOr(SourceEvent() ? SourceEvent()->Name() : "", SourceEvent() != nullptr),
       NameOr(DestinationNode() ? DestinationNode()->X3DName() : "", DestinationNode() != nullptr),
       NameOr(DestinationEvent() ? DestinationEvent()->Name() : "", DestinationEvent() != nullptr),
       Time.Seconds, Int64(Time.PlusTicks), FLastEventTime.Seconds, Int64(FLastEventTime.PlusTicks)});
}

// Checks that the ending would be found again under the name about to be written, and throws
// EX3DRouteSaveError otherwise.
std::pair<std::string, std::string> TX3DRoute::EndingNames(Integer Ending, TX3DWriter &AWriter) const
{
  const TEnding &E = FEndings[Ending];
  const char *Name = EndingName[Ending];
  if (!E.Node)
    throw EX3DRouteSaveError(FormatWithDot(
        "Cannot save X3D route: %s node not assigned (look for warnings when reading this VRML file)",
        {Name}));
  // A node IMPORTed from an Inline is not written in this file: its IMPORT name is.
  auto *Writer = dynamic_cast<TX3DWriterNames *>(&AWriter);
  // The import name wins, then the name the writer gave the node, which can differ from its own;
  // X3DName is the fallback for a writer that does not track names.
  const std::string NodeName = !E.ImportedName.empty() ? E.ImportedName
                               : Writer                ? Writer->WrittenName(*E.Node)
                                                       : E.Node->X3DName();
  if (NodeName.empty())
    throw EX3DRouteSaveError(FormatWithDot("Cannot save X3D route: %s node not named", {Name}));
  // The name must lead back to this very node at this point of the output, or the written route
  // would attach to a different one. Imported names are exempt, since their nodes are not written
  // here.
  if (Writer && E.ImportedName.empty()) {
    bool Finished = false;
    TX3DNode *Bound = Writer->NodeNames().Bound(NodeName, Finished);
    if (!Bound)
      throw EX3DRouteSaveError(
          FormatWithDot("Cannot save X3D route: %s node name \"%s\" not bound", {Name, NodeName}));
    // Matches the substitution in SetEndingByNames: the ending holds the prototype's source node
    // while the name is bound to the instance, so comparing without this step would reject such
    // routes.
    if (TX3DNode *Source = Bound->PrototypeInstanceSourceNode())
      Bound = Source;
    if (Bound != E.Node)
      throw EX3DRouteSaveError(FormatWithDot(
          "Cannot save X3D route: %s node name \"%s\" not bound (another node bound to the same name)",
          {Name, NodeName}));
  }
  if (!E.Event)
    throw EX3DRouteSaveError(FormatWithDot("Cannot save X3D route: %s event not assigned", {Name}));
  if (E.Event->Name().empty())
    throw EX3DRouteSaveError(FormatWithDot("Cannot save X3D route: %s event not named", {Name}));
  return {NodeName, E.Event->Name()};
}

// A trial run of the checks in SaveToStream, with the failure turned into false and no warning, so
// asking does not report the problem twice.
bool TX3DRoute::WritesWith(TX3DWriter &Writer)
{
  if (FInternal)
    return false;
  try {
    EndingNames(0, Writer);
    EndingNames(1, Writer);
    return true;
  } catch (const EX3DRouteSaveError &) {
    return false;
  }
}

void TX3DRoute::SaveToStream(TX3DWriter &Writer)
{
  if (FInternal)
    return;
  try {
    // Both endings are resolved before any output, so a failure on the destination leaves no
    // half-written statement.
    const auto [SourceNodeName, SourceEventName] = EndingNames(0, Writer);
    const auto [DestinationNodeName, DestinationEventName] = EndingNames(1, Writer);
    const std::string Names[4] = {EncodeX3DName(SourceNodeName), EncodeX3DName(SourceEventName),
                                  EncodeX3DName(DestinationNodeName), EncodeX3DName(DestinationEventName)};
    if (Writer.Encoding() == xeClassic)
      Writer.WritelnIndent(Format("ROUTE %s.%s TO %s.%s", {Names[0], Names[1], Names[2], Names[3]}));
    else if (Writer.Encoding() == xeXML)
      Writer.WritelnIndent(Format("<ROUTE fromNode=%s fromField=%s toNode=%s toField=%s />",
                                  {EncodeXmlString(Names[0]), EncodeXmlString(Names[1]),
                                   EncodeXmlString(Names[2]), EncodeXmlString(Names[3])}));
    else
      throw EInternalError("TX3DRoute.SaveToStream Encoding?");
  } catch (const EX3DRouteSaveError &E) {
    WriteWarning("X3D", E.Message());
  }
}

// An ending lacking its node or event is left unset in the copy. The last event time is not
// carried over, so the copy accepts its first value even at a time the original has already
// passed.
std::unique_ptr<TX3DRoute> TX3DRoute::DeepCopy(TX3DNodeDeepCopyState &CopyState) const
{
  auto Result = std::make_unique<TX3DRoute>();
  // Has to precede the endings, because SetEndingInternal consults it; otherwise the copy of an
  // internal route could be refused for its direction.
  Result->FInternal = FInternal;
  for (Integer Ending = 0; Ending < 2; ++Ending) {
    const TEnding &E = FEndings[Ending];
    if (!E.Node || !E.Event)
      continue;
    TX3DNode *Copy = CopyState.DeepCopy(E.Node);
    // The event is found again by name on the copied node, since the original pointer belongs to
    // the original node. Not finding it raises EInternalError instead of a warning.
    TX3DEvent *Event = Copy->EventByName(E.Event->Name(), false);
    if (!Event)
      throw EInternalError(
          FormatWithDot("Route %s node \"%s\" (%s) has event \"%s\", which is not found in "
                        "this node's deep copy",
                        {EndingName[Ending], Copy->X3DName(), Copy->X3DType(), E.Event->Name()}));
    Result->SetEndingDirectly(Copy, Event, Ending);
    // Assigned after SetEndingDirectly, which begins by clearing the ending, this name included.
    Result->FEndings[Ending].ImportedName = E.ImportedName;
  }
  return Result;
}

} // namespace zelmar
