#pragma once
// The binding between the fields and events of an X3D Script node and the variables
// of its ZelmarScript program: one script value per field or output event, copied in
// before each run and sent back (fields set, events sent) after it. Main thread only.

#include <memory>
#include <vector>

#include "engine/script/script_expressions.h"
#include "engine/x3d/fields/x3d_fields.h"
#include "engine/x3d/fields/x3d_time.h"

namespace zelmar {

/* How values of one X3D field class travel to and from script values (opaque). */
struct TScriptFieldKind;
/* The kind of FieldClass; null for a class ZelmarScript does not process. */
const TScriptFieldKind *ScriptFieldKindOf(TX3DFieldClass FieldClass);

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

/* The script values bound to the fields and events of a Script node; owns its values. */
class TZelScriptX3DValueList : public TZelScriptValueList {
public:
  TZelScriptX3DValueList() : TZelScriptValueList(true) {}

  /* Appends a value for FieldOrEvent (not owned) with OldestX3DTime as its last send. */
  void Add(TX3DFieldOrEvent *FieldOrEvent);
  TX3DFieldOrEvent *FieldOrEvents(std::size_t Index) const { return FFieldOrEvents[Index]; }
  const TX3DTime &LastEventTimes(std::size_t Index) const { return FLastEventTimes[Index]; }

  /* Copies every bound field's value into its script value and clears every
     ValueAssigned; nothing while AfterExecute runs. */
  void BeforeExecute();
  /* Sends, pass after pass until none is assigned, every value the script assigned:
     a plain field is set directly, an exposed field through its input event, an output
     event is sent, at Time; a value already sent at Time or later is not sent again
     (log line "Potential loop avoided"). Returns at once when called from inside. */
  void AfterExecute(const TX3DTime &Time);
  /* Every last-send time back to OldestX3DTime. */
  void ResetLastEventTimes();

private:
  void ValueToX3D(std::size_t Index, const TX3DTime &Time);

  std::vector<TX3DFieldOrEvent *> FFieldOrEvents;
  /* Per item: the field (null for an event) and the kind of its class. */
  std::vector<TX3DField *> FFields;
  std::vector<const TScriptFieldKind *> FKinds;
  std::vector<TX3DTime> FLastEventTimes;
  /* Per item: a field of the item's class that carries the sent value (created on
     first send and reused). */
  std::vector<std::unique_ptr<TX3DField>> FCarriers;
  bool FInsideAfterExecute = false;
};

} // namespace zelmar
