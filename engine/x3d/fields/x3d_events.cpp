#include "engine/x3d/fields/x3d_events.h"

#include "engine/base/format.h"
#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar {

// TX3DEvent -----------------------------------------------------------------------------

TX3DEvent::TX3DEvent(TX3DFileItem *ParentNode, const std::string &Name, TX3DFieldClass FieldClass,
                     bool InEvent)
    : TX3DFieldOrEvent(ParentNode, Name), FFieldClass(FieldClass), FInEvent(InEvent)
{
}

TX3DEvent::~TX3DEvent()
{
  // A receiver frees the event while it is being sent: the running deliveries end at
  // once, and a carrier in use goes to the typed send that holds it.
  for (TDelivery *D = FDeliveries; D; D = D->Outer) {
    D->EventGone = true;
    if (FTemp && D->Carrier == FTemp.get())
      D->Adopted = std::move(FTemp);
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
  if (!FInlineReceiver && !FInlineRemoved)
    FInlineReceiver = Receiver;
  else
    FReceivers.push_back({Receiver, false});
  if (Receiver)
    ++FLiveReceivers;
}

void TX3DEvent::RemoveNotification(const TX3DEventReceive &Receiver)
{
  if (FSendingDepth == 0) {
    RemoveNow(Receiver);
    return;
  }
  // During a delivery the entry is marked: every running delivery skips it, and it
  // leaves the list when the outermost delivery ends.
  if (!FInlineRemoved && FInlineReceiver && FInlineReceiver == Receiver) {
    FInlineRemoved = true;
    --FLiveReceivers;
    return;
  }
  for (TEntry &E : FReceivers)
    if (!E.Removed && E.Receiver == Receiver) {
      E.Removed = true;
      ++FRemovedEntries;
      if (E.Receiver)
        --FLiveReceivers;
      return;
    }
}

void TX3DEvent::RemoveNow(const TX3DEventReceive &Receiver)
{
  if (FInlineReceiver && FInlineReceiver == Receiver) {
    FInlineReceiver = TX3DEventReceive();
    --FLiveReceivers;
    return;
  }
  for (auto It = FReceivers.begin(); It != FReceivers.end(); ++It)
    if (It->Receiver == Receiver) {
      if (It->Receiver)
        --FLiveReceivers;
      FReceivers.erase(It);
      return;
    }
}

void TX3DEvent::EndDelivery()
{
  FDeliveries = FDeliveries->Outer;
  if (--FSendingDepth > 0)
    return;
  if (FInlineRemoved) {
    FInlineReceiver = TX3DEventReceive();
    FInlineRemoved = false;
  }
  if (FRemovedEntries > 0) {
    std::erase_if(FReceivers, [](const TEntry &E) { return E.Removed; });
    FRemovedEntries = 0;
  }
}

void TX3DEvent::Send(const TX3DField &Value, const TX3DTime &Time)
{
  TDelivery Delivery;
  Delivery.Outer = FDeliveries;
  FDeliveries = &Delivery;
  ++FSendingDepth;
  struct TEnd {
    TX3DEvent *Event;
    TDelivery &Delivery;
    ~TEnd()
    {
      if (!Delivery.EventGone)
        Event->EndDelivery();
    }
  } End{this, Delivery};

  // The count is taken once, before any call: receivers added during the delivery
  // wait for the next one. Entries are only marked during a delivery, so indexes
  // stay valid.
  const size_t Count = FReceivers.size();
  if (FInlineReceiver && !FInlineRemoved) {
    const TX3DEventReceive R = FInlineReceiver;
    R(*this, Value, Time);
    if (Delivery.EventGone)
      return;
  }
  for (size_t i = 0; i < Count; ++i) {
    const TEntry E = FReceivers[i];
    if (E.Removed || !E.Receiver)
      continue;
    E.Receiver(*this, Value, Time);
    if (Delivery.EventGone)
      return;
  }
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
  Result->SetPartialSend(PartialSend);
  return Result;
}

void TX3DEvent::FreeTemp(TX3DField *Field)
{
  if (Field == FTemp.get())
    FTempInUse = false;
  else
    std::unique_ptr<TX3DField> Free(Field);
}

void TX3DEvent::SendCarrier(TX3DField *Carrier, const TX3DTime &Time)
{
  TDelivery Typed;
  Typed.Outer = FDeliveries;
  Typed.Carrier = Carrier;
  FDeliveries = &Typed;
  const bool Cached = Carrier == FTemp.get();
  struct TGiveBack {
    TX3DEvent *Event;
    TDelivery &Typed;
    bool Cached;
    ~TGiveBack()
    {
      if (!Typed.EventGone) {
        Event->FDeliveries = Typed.Outer;
        Event->FreeTemp(Typed.Carrier);
      } else if (!Cached)
        std::unique_ptr<TX3DField> Free(Typed.Carrier);
      // A cached carrier of a freed event was adopted by Typed and goes with it.
    }
  } GiveBack{this, Typed, Cached};
  Send(*Carrier, Time);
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

TXFAnyEvent::TXFAnyEvent(TX3DFileItem *ParentNode, const std::string &Name, bool InEvent)
    : TX3DEvent(ParentNode, Name, TX3DField::StaticClass(), InEvent)
{
}

} // namespace zelmar
