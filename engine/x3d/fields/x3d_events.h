#pragma once
// TX3DEvent: an X3D event (inputOnly / outputOnly, or one of the two events of an
// exposed field) that delivers values of one field class, with a timestamp, to its
// receivers.
//
// Delivery is re-entrant: a receiver may send the same event again and may add or
// remove receivers while a delivery runs. The receivers are a callback list of the
// base library (TCallbackList) and follow its rules for changes during a call:
// - The first receiver takes the first place (the "inline slot"); it is always called
//   first, the others in the order they were added. When it is removed, the next
//   receiver added takes the first place again.
// - A delivery calls the receivers present when it began; one added meanwhile is
//   first called by the next delivery.
// - A receiver removed during a delivery (by itself, by another receiver, in a nested
//   delivery) is skipped by every running delivery from then on; so a receiver whose
//   owner was freed by another receiver is never called.
// - An exception from a receiver ends the delivery and reaches the sender.
// - A receiver may free the event itself: the running deliveries then end at once.
// One receiver lives inside the event; sending allocates nothing once the receivers
// are registered. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/x3d/fields/x3d_fields.h"

namespace zelmar {

/* The receivers of an event; the first one is kept without an allocation. */
class TX3DEventReceiveList : public TCallbackList<TX3DEventReceive, TNoCallbackLock, 1> {
public:
  /* Calls every receiver, first to last, with (Event, Value, Time). */
  void CallAll(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time) const
  {
    CallEach(false, Event, Value, Time);
  }
  /* The one receiver when there is exactly one (the common case), else null. */
  const TX3DEventReceive *Sole() const { return SoleEntry(); }
};

class TX3DEvent : public TX3DFieldOrEvent {
  ZELMAR_CLASS_NAME(TX3DEvent)
public:
  TX3DEvent(TX3DFileItem *ParentNode, TX3DName Name, TX3DFieldClass FieldClass, bool InEvent);
  ~TX3DEvent() override;

  /* The class of the values the event carries. */
  TX3DFieldClass FieldClass() const { return FFieldClass; }
  /* An input event ("set_" or inputOnly); false for an output event. */
  bool InEvent() const { return FInEvent; }
  /* The exposed field whose event this is; null for an event declared by a node. */
  TX3DField *ParentExposedField() const { return FParentExposedField; }
  void SetParentExposedField(TX3DField *Value) { FParentExposedField = Value; }

  /* From another event: the common part, FieldClass and InEvent (not receivers);
     anything else is ignored. */
  void Assign(TPersistent *Source) override;
  /* An event writes nothing by itself. */
  void SaveToStream(TX3DWriter &) override {}
  TSaveToXmlMethod SaveToXml() override { return sxNone; }

  /* An event in a node body: only an IS clause (other tokens are left unread). */
  void Parse(TX3DLexer &Lexer) { ParseIsClause(Lexer); }

  /* Adds a receiver (the same one twice is called twice; an unassigned one is ignored). */
  void AddNotification(const TX3DEventReceive &Receiver);
  /* Removes the first registration of Receiver; one not registered is ignored. During
     a delivery it is skipped from then on (see the top of this file). */
  void RemoveNotification(const TX3DEventReceive &Receiver);
  /* Adds an observer: a receiver called before every receiver (observers added later
     come first). It sees each delivery before the receivers react to it, so nested
     deliveries come after it (an event recorder keeps the order events went out in).
     The receivers' order rules above are unchanged. */
  void AddObserver(const TX3DEventReceive &Receiver);
  /* Removes an observer added by AddObserver; one not registered is ignored. */
  void RemoveObserver(const TX3DEventReceive &Receiver);
  /* At least one receiver is registered. */
  bool SendNeeded() const { return !FReceivers.Empty(); }

  /* Delivers Value (a field of FieldClass, kept by the caller) with Time to every
     receiver. */
  [[gnu::always_inline]] void Send(const TX3DField &Value, const TX3DTime &Time)
  {
    // One receiver: called directly, without the bookkeeping of a pass over the list.
    // Nothing of the event is read after the call (the receiver may have freed it), so
    // the rules for changes during a delivery hold as they are.
    if (const TX3DEventReceive *Receiver = FSole) [[likely]] {
      (*Receiver)(*this, Value, Time);
      return;
    }
    SendToEvery(Value, Time);
  }
  /* Send at the scene's next event time when the parent node is in a scene; else nothing. */
  void SendAtSceneTime(const TX3DField &Value);

  /* A value carrier for typed sends: the event's cached field of FieldClass, or a new
     one when the cached one is in use; PartialSend (may be null) attached to it. */
  TX3DField *CreateTemp(TPartialSend *PartialSend);
  /* Gives a carrier back: the cached one is marked free, another one is freed. */
  void FreeTemp(TX3DField *Field);

protected:
  /* The typed sends: a carrier with PartialSend, Store(carrier) puts the value in, then
     Send; the carrier is given back also when a receiver raises. Without receivers
     nothing is made. */
  template <class TStore> void SendStored(const TX3DTime &Time, TPartialSend *PartialSend, TStore &&Store)
  {
    // Nobody would see the carrier: a sensor's outputs often have no receiver.
    if (FReceivers.Empty())
      return;
    if (!PartialSend && FTemp && !FTempInUse) [[likely]] {
      // The cached carrier is free (and then has no partial send): filled in place.
      // Should Store raise, the carrier is still free.
      Store(*FTemp);
      SendCachedCarrier(Time);
      return;
    }
    TX3DField *Carrier = CreateTemp(PartialSend);
    try {
      Store(*Carrier);
    } catch (...) {
      FreeTemp(Carrier);
      throw;
    }
    SendCarrier(Carrier, Time);
  }
  /* Send of a carrier from CreateTemp, then FreeTemp (also when a receiver raises or
     frees the event). */
  void SendCarrier(TX3DField *Carrier, const TX3DTime &Time);
  /* SendCarrier of the free cached carrier, without a partial send. */
  void SendCachedCarrier(const TX3DTime &Time);
  /* The scene of the parent node, null when none. */
  TX3DEventsEngine *ParentScene() const;

private:
  /* Send when FSole is null: to no receiver, to more than one, or to one the list
     has again since a delivery (FSole set again); out of line, so that Send stays
     small enough to be inlined everywhere. */
  [[gnu::noinline]] void SendToEvery(const TX3DField &Value, const TX3DTime &Time);
  /* FSole after a change of FReceivers. */
  void ReceiversChanged() { FSole = FReceivers.Sole(); }

  /* One running typed send, on the sender's stack. The destructor of the event marks
     them, and gives a carrier in use to the typed send that holds it. */
  struct TTypedSend {
    TTypedSend *Outer = nullptr;
    bool EventGone = false;
    TX3DField *Carrier = nullptr;
    std::unique_ptr<TX3DField> Adopted;
  };

  // The small members first: they fill the end of the base's last 8 bytes.
  bool FInEvent;
  /* The first entry of FReceivers is the first receiver added while the list had no
     such entry (the inline slot). */
  bool FFirstPlaceTaken = false;
  bool FTempInUse = false;
  std::uint16_t FObservers = 0; // observers at the start of FReceivers, before the first place
  TX3DFieldClass FFieldClass;
  TX3DEventReceiveList FReceivers;
  TX3DField *FParentExposedField = nullptr;
  std::unique_ptr<TX3DField> FTemp;
  TTypedSend *FTypedSends = nullptr;
  /* FReceivers.Sole() as of the last change of FReceivers, or null: the entry stays
     where it is until the list changes (every change sets this again), while a
     delivery's compaction of removed entries only follows a change that left this
     null. */
  const TX3DEventReceive *FSole = nullptr;
};

/* Events (not owned), found by name. */
class TX3DEventList : public TObject {
  ZELMAR_CLASS_NAME(TX3DEventList)
public:
  void Add(TX3DEvent *Event) { FItems.push_back(Event); }
  /* Makes room for Count entries in all. */
  void Reserve(Integer Count) { FItems.reserve(static_cast<size_t>(Count)); }
  /* Starts in Memory, room for Capacity entries that the caller keeps alive while the
     list lives (only while the list is empty). */
  void LendStorage(TX3DEvent **Memory, Integer Capacity)
  {
    FItems.Lend(Memory, static_cast<size_t>(Capacity));
  }
  void Clear() { FItems.clear(); }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TX3DEvent *Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)); }
  TX3DEvent *operator[](Integer Index) const { return Items(Index); }
  /* The index of the first event answering to Name (IsName), -1 when none. */
  Integer IndexOfName(std::string_view Name) const;
  /* That event; raises EX3DNotFound "Event name "%s" not found" when none. */
  TX3DEvent *ByName(std::string_view Name) const;

private:
  TX3DPointerArray<TX3DEvent> FItems;
};

/* The event whose values are of any field class (TX3DField): an input event of this
   class receives every type. */
class TXFAnyEvent : public TX3DEvent {
  ZELMAR_CLASS_NAME(TXFAnyEvent)
public:
  TXFAnyEvent(TX3DFileItem *ParentNode, TX3DName Name, bool InEvent);
};

} // namespace zelmar
