#pragma once
// The binding between the fields and events of an X3D Script node and the variables
// of its ZelmarScript program: one script value per field or output event, copied in
// before each run and sent back (fields set, events sent) after it. Main thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "engine/script/script_expressions.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_time.h"

namespace zelmar {

class TZelScriptProgram;

/* How values of one X3D field class travel to and from script values (opaque). */
struct TScriptFieldKind;
/* The kind of FieldClass; null for a class ZelmarScript does not process. */
const TScriptFieldKind *ScriptFieldKindOf(TX3DFieldClass FieldClass);

/* Copies a field's value into a script value created for the field's class; leaves
   ValueAssigned as the value's setter made it. */
using TScriptValueFromFieldProc = void (*)(TZelScriptValue &Value, const TX3DField &Field);
/* The copy for fields of FieldClass; for a class ZelmarScript does not process, one
   that sets a float value to 0.0. */
TScriptValueFromFieldProc ScriptValueFromFieldProc(TX3DFieldClass FieldClass);

/* The script value class that matches the values of FieldClass; null for a class
   ZelmarScript does not process. */
const TClassInfo *ScriptValueClassForField(TX3DFieldClass FieldClass);

/* A new writeable script value for FieldOrEvent (its field class, for an event), named
   after it. For a class outside the supported ones: the warning (category "X3D") "Note
   that ZelmarScript is not yet suitable to process values of type " + the X3D type, and
   a float. The caller owns the result. */
TZelScriptValue *CreateScriptValueForField(const TX3DFieldOrEvent &FieldOrEvent);

/* Copies Field's value into Value (created for Field's class); for an unsupported class
   the float 0.0. Clears Value's ValueAssigned in every case. */
void ScriptValueFromField(TZelScriptValue &Value, const TX3DField &Field);
/* The same with the kind of Field's class (ScriptFieldKindOf) known. */
void ScriptValueFromField(TZelScriptValue &Value, const TX3DField &Field, const TScriptFieldKind *Kind);

/* Copies Value into Field (of the class Value was created for); false (Field untouched)
   for an unsupported class. */
bool ScriptValueToField(TZelScriptValue &Value, TX3DField &Field);

/* The values among the leaves of Body (the body of a user function, which calls no
   other one), ascending by address. */
std::vector<const TZelScriptValue *> ScriptExpressionLeaves(const TZelScriptExpression &Body);

/* The script values bound to the fields and events of a Script node; owns its values. */
class TZelScriptX3DValueList : public TZelScriptValueList {
public:
  TZelScriptX3DValueList() : TZelScriptValueList(true) {}
  ~TZelScriptX3DValueList();

  /* What one item stands for, index for index with the inherited items (public for
     SingleEventBinding; its members are the list's own). */
  struct TBinding {
    TZelScriptValue *Value;
    TX3DFieldOrEvent *FieldOrEvent;
    /* The field; null for an event. */
    TX3DField *Field;
    /* The kind of the field's (or event's) class; null for an unsupported class. */
    const TScriptFieldKind *Kind;
    /* ScriptValueFromFieldProc of that class. */
    TScriptValueFromFieldProc From;
    TX3DTime LastEventTime;
    /* A field of the item's class that carries the sent value (created on first
       send and reused). */
    std::unique_ptr<TX3DField> Carrier;
    /* An output event of SFFloat values whose Carrier is made: a narrowed float
       result goes into the carrier directly (SendNarrowedSingle). */
    bool SingleEventCarrier = false;
  };

  /* Appends a value for FieldOrEvent (not owned) with OldestX3DTime as its last send. */
  void Add(TX3DFieldOrEvent *FieldOrEvent);
  TX3DFieldOrEvent *FieldOrEvents(std::size_t Index) const { return FBindings[Index].FieldOrEvent; }
  const TX3DTime &LastEventTimes(std::size_t Index) const { return FBindings[Index].LastEventTime; }

  /* Copies every bound field's value into its script value and clears every
     ValueAssigned; nothing while AfterExecute runs. After PlanCopies, only the fields
     the program refers to are copied (no run reads the others), and every
     ValueAssigned is clear outside the runs already (see ForgetAssigned). */
  void BeforeExecute()
  {
    if (FInsideAfterExecute)
      FRunInside = true;
    else if (FCopies)
      CopyFromX3D();
  }
  /* Sends, pass after pass until none is assigned, every value the script assigned:
     a plain field is set directly, an exposed field through its input event, an output
     event is sent, at Time; a value already sent at Time or later is not sent again
     (log line "Potential loop avoided"). Returns at once when called from inside. */
  void AfterExecute(const TX3DTime &Time)
  {
    if (FInsideAfterExecute)
      return;
    for (std::size_t I = 0; I < FBindings.size(); ++I)
      if (FBindings[I].Value->ValueAssigned()) [[likely]] {
        SendAssigned(Time, I);
        return;
      }
  }
  /* AfterExecute after a run of a function that refers only to the bindings
     Referenced (ReferencedBindings): those are the ones it can have assigned. The
     values are sent in the same order as by AfterExecute. A single or double field
     bound to Narrowed.Value (the run's float result) takes the number from Narrowed. */
  void AfterExecute(const TX3DTime &Time, std::span<const std::uint32_t> Referenced,
                    const TZelScriptNarrowedResult &Narrowed)
  {
    if (FInsideAfterExecute)
      return;
    if (Referenced.size() == 1) [[likely]] {
      // One binding (y := ...): its narrowed single sent in a call of its own.
      TBinding &Binding = FBindings[Referenced[0]];
      if (!Binding.Value->ValueAssigned())
        return;
      if (Binding.Value == Narrowed.Value && Binding.SingleEventCarrier) [[likely]] {
        SendNarrowedSole(Time, Referenced[0], Narrowed.AsSingle);
        return;
      }
    }
    for (std::size_t P = 0; P < Referenced.size(); ++P)
      if (FBindings[Referenced[P]].Value->ValueAssigned()) [[likely]] {
        SendAssignedReferenced(Time, Referenced, P, Narrowed);
        return;
      }
  }
  /* The binding of Value when it is the value of an output event of SFFloat values,
     else null: its carrier is made now, so that a float result assigned to it can be
     sent by SendSingleResult. Valid as long as the list. */
  TBinding *SingleEventBinding(const TZelScriptValue *Value);
  /* AfterExecute outside AfterExecute (not checked), after a run that assigned only
     the value of Binding (a SingleEventBinding), whose number narrowed to single is
     Number. */
  void SendSingleResult(const TX3DTime &Time, TBinding &Binding, Single Number)
  {
    // SendNarrowedSole inline: the number into the carrier, the time check, the send.
    FInsideAfterExecute = true;
    FRunInside = false;
    // The carrier is the list's own (made of the class, not non-negative): stored as it is.
    static_cast<TSFFloat &>(*Binding.Carrier).SetValueDirect(Number);
    if (Time > Binding.LastEventTime) [[likely]] {
      Binding.LastEventTime = Time;
      try {
        static_cast<TX3DEvent *>(Binding.FieldOrEvent)->Send(*Binding.Carrier, Time);
      } catch (...) {
        FInsideAfterExecute = false;
        throw;
      }
    } else
      LogLoopAvoided(Binding, Time);
    Binding.Value->SetValueAssigned(false);
    if (FRunInside) [[unlikely]]
      SendAfterRunInside(Time, static_cast<std::uint32_t>(&Binding - FBindings.data()));
    FInsideAfterExecute = false;
  }
  /* Whether AfterExecute is running (a run now is one that its sends caused). */
  bool InsideAfterExecute() const { return FInsideAfterExecute; }
  /* Clears every ValueAssigned: after a run that failed outside AfterExecute, what
     it assigned is never sent (BeforeExecute would clear it before the next run). */
  void ForgetAssigned();
  /* The indices of the bindings whose values Body refers to, ascending. */
  std::vector<std::uint32_t> ReferencedBindings(const TZelScriptExpression &Body) const;
  /* BeforeExecute copies from now on only the fields some function of Program (parsed
     with this list's values) refers to. */
  void PlanCopies(const TZelScriptProgram &Program);
  /* Every last-send time back to OldestX3DTime. */
  void ResetLastEventTimes();

private:
  void CopyFromX3D();
  /* The write-back passes; First is the first assigned binding. */
  void SendAssigned(const TX3DTime &Time, std::size_t First);
  /* The same when only the bindings Referenced can be assigned; Referenced[First] is
     the first assigned one. */
  void SendAssignedReferenced(const TX3DTime &Time, std::span<const std::uint32_t> Referenced,
                              std::size_t First, const TZelScriptNarrowedResult &Narrowed);
  /* SendAssignedReferenced when binding Index, a SingleEventCarrier bound to the
     narrowed result (Number), is the only one referenced. */
  void SendNarrowedSole(const TX3DTime &Time, std::uint32_t Index, Single Number);
  /* The rest of SendNarrowedSole's passes after a run inside its send of binding Index. */
  [[gnu::noinline]] void SendAfterRunInside(const TX3DTime &Time, std::uint32_t Index);
  /* The log line of a send that the loop guard stopped; kept out of the write-back. */
  [[gnu::cold, gnu::noinline]] static void LogLoopAvoided(const TBinding &Binding, const TX3DTime &Time);
  /* The passes after a first one in which the script ran again. */
  void SendAssignedAgain(const TX3DTime &Time);
  /* The part of a pass from binding Start on. */
  bool SendAssignedFrom(const TX3DTime &Time, std::size_t Start);
  /* The carrier of Binding's sends, of Class (none for an abstract class); kept out
     of the write-back loop. */
  [[gnu::cold, gnu::noinline]] void MakeCarrier(TBinding &Binding, TX3DFieldClass Class);
  /* Sends the value of Binding, which the script assigned; its number taken from
     Narrowed when not null (a float value the run has just computed). */
  void ValueToX3D(TBinding &Binding, const TX3DTime &Time, const TZelScriptNarrowedResult *Narrowed);
  /* ValueToX3D of a SingleEventCarrier binding with Narrowed: Number into the carrier,
     then the event's send (the same steps without asking the field kind). */
  void SendNarrowedSingle(TBinding &Binding, const TX3DTime &Time, Single Number);
  /* The send at Time of Binding's event with its filled Carrier, unless the event
     was sent at Time or later (logged); then ValueAssigned is cleared. */
  static void SendCarrier(TBinding &Binding, TX3DEvent &Event, const TX3DTime &Time);

  std::vector<TBinding> FBindings;
  /* After PlanCopies: the bindings of fields that BeforeExecute copies. */
  std::vector<std::uint32_t> FCopied;
  bool FCopiesPlanned = false;
  /* Whether BeforeExecute copies anything: until PlanCopies, or FCopied not empty. */
  bool FCopies = true;
  bool FInsideAfterExecute = false;
  /* Whether the script ran during the current write-back pass (only such a run can
     assign values again). */
  bool FRunInside = false;
};

} // namespace zelmar
