#include "engine/x3d/fields/x3d_events.h"

#include "engine/base/format.h"
#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar {

// TX3DEvent -----------------------------------------------------------------------------

TX3DEvent::TX3DEvent(TX3DFileItem *ParentNode, TX3DName Name, TX3DFieldClass FieldClass, bool InEvent)
    : TX3DFieldOrEvent(ParentNode, Name), FInEvent(InEvent), FFieldClass(FieldClass)
{
}

TX3DEvent::~TX3DEvent()
{
  // A receiver frees the event while it is being sent: the running deliveries end at
  // once (the receiver list tells them), and a carrier in use goes to the typed send
  // that holds it.
  for (TTypedSend *S = FTypedSends; S; S = S->Outer) {
    S->EventGone = true;
    if (FTemp && S->Carrier == FTemp.get())
      S->Adopted = std::move(FTemp);
  }
}

void TX3DEvent::Assign(TPersistent *Source)
{
  TX3DEvent *E = dynamic_cast<TX3DEvent *>(Source);
  if (!E)
    return;
  AssignCommon(*E);
  FFieldClass = E->FFieldClass;
  FInEvent = E->FInEvent;
}

void TX3DEvent::AddNotification(const TX3DEventReceive &Receiver)
{
  if (!Receiver)
    return;
  if (!FFirstPlaceTaken) {
    FReceivers.Insert(FObservers, Receiver);
    FFirstPlaceTaken = true;
  } else
    FReceivers.Add(Receiver);
  ReceiversChanged();
}

void TX3DEvent::RemoveNotification(const TX3DEventReceive &Receiver)
{
  if (!Receiver)
    return;
  // The first registration equal to Receiver goes; during a delivery the list skips
  // it from then on and lets it go when the outermost delivery ends.
  if (FReceivers.Remove(Receiver) == FObservers && FFirstPlaceTaken)
    FFirstPlaceTaken = false;
  ReceiversChanged();
}

void TX3DEvent::AddObserver(const TX3DEventReceive &Receiver)
{
  if (!Receiver)
    return;
  if (FObservers == UINT16_MAX)
    throw EInternalError("Too many observers of event " + DescriptiveName());
  FReceivers.Insert(0, Receiver);
  ++FObservers;
  ReceiversChanged();
}

void TX3DEvent::RemoveObserver(const TX3DEventReceive &Receiver)
{
  if (Receiver && FReceivers.Remove(Receiver) >= 0) {
    --FObservers;
    ReceiversChanged();
  }
}

void TX3DEvent::SendToEvery(const TX3DField &Value, const TX3DTime &Time)
{
  // One receiver again (removed entries compacted after a delivery): as Send does.
  if (const TX3DEventReceive *Receiver = FReceivers.Sole()) {
    FSole = Receiver;
    (*Receiver)(*this, Value, Time);
    return;
  }
  // No receiver: a pass would call nothing (and there is nothing to compact).
  if (FReceivers.Empty())
    return;
  FReceivers.CallAll(*this, Value, Time);
}

TX3DEventsEngine *TX3DEvent::ParentScene() const
{
  return ParentNode() ? ParentNode()->Scene() : nullptr;
}

void TX3DEvent::SendAtSceneTime(const TX3DField &Value)
{
  if (TX3DEventsEngine *Scene = ParentScene())
    Send(Value, Scene->NextEventTime());
}

TX3DField *TX3DEvent::CreateTemp(TPartialSend *PartialSend)
{
  TX3DField *Result;
  if (!FTempInUse) {
    if (!FTemp)
      FTemp = CreateUndefinedField(FFieldClass, ParentNode(), false, Name());
    FTempInUse = true;
    Result = FTemp.get();
  } else
    Result = CreateUndefinedField(FFieldClass, ParentNode(), false, Name()).release();
  // A free carrier has no partial send (FreeTemp): most sends are not partial, and then
  // the carrier is not read here (with many nodes it is often out of the cache).
  if (PartialSend)
    Result->SetPartialSend(PartialSend);
  return Result;
}

void TX3DEvent::FreeTemp(TX3DField *Field)
{
  if (Field == FTemp.get()) {
    FTempInUse = false;
    if (Field->PartialSend())
      Field->SetPartialSend(nullptr);
  } else
    std::unique_ptr<TX3DField> Free(Field);
}

void TX3DEvent::SendCarrier(TX3DField *Carrier, const TX3DTime &Time)
{
  TTypedSend Typed;
  Typed.Outer = FTypedSends;
  Typed.Carrier = Carrier;
  FTypedSends = &Typed;
  const bool Cached = Carrier == FTemp.get();
  struct TGiveBack {
    TX3DEvent *Event;
    TTypedSend &Typed;
    bool Cached;
    ~TGiveBack()
    {
      if (!Typed.EventGone) {
        Event->FTypedSends = Typed.Outer;
        Event->FreeTemp(Typed.Carrier);
      } else if (!Cached)
        std::unique_ptr<TX3DField> Free(Typed.Carrier);
      // A cached carrier of a freed event was adopted by Typed and goes with it.
    }
  } GiveBack{this, Typed, Cached};
  Send(*Carrier, Time);
}

void TX3DEvent::SendCachedCarrier(const TX3DTime &Time)
{
  TTypedSend Typed;
  Typed.Outer = FTypedSends;
  Typed.Carrier = FTemp.get();
  FTypedSends = &Typed;
  FTempInUse = true;
  struct TGiveBack {
    TX3DEvent *Event;
    TTypedSend &Typed;
    ~TGiveBack()
    {
      // The carrier had no partial send and the receivers got it read-only: it is
      // only marked free again. Of a freed event it was adopted by Typed.
      if (!Typed.EventGone) {
        Event->FTypedSends = Typed.Outer;
        Event->FTempInUse = false;
      }
    }
  } GiveBack{this, Typed};
  Send(*Typed.Carrier, Time);
}

// TX3DEventList -------------------------------------------------------------------------

Integer TX3DEventList::IndexOfName(std::string_view Name) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->IsName(Name))
      return static_cast<Integer>(i);
  return -1;
}

TX3DEvent *TX3DEventList::ByName(std::string_view Name) const
{
  const Integer i = IndexOfName(Name);
  if (i < 0)
    throw EX3DNotFound(FormatWithDot("Event name \"%s\" not found", {Name}));
  return FItems[static_cast<size_t>(i)];
}

TXFAnyEvent::TXFAnyEvent(TX3DFileItem *ParentNode, TX3DName Name, bool InEvent)
    : TX3DEvent(ParentNode, Name, TX3DField::StaticClass(), InEvent)
{
}

} // namespace zelmar
