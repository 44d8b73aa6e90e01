/*
 * Moves values between the fields and events of a Script node and the variables of its script, in
 * both directions. A table pairs field classes with a script value class and the functions that
 * copy each way; each binding of the list keeps its row, so runs need no table search. Before a
 * run, CopyFromX3D fills the script values and clears their assigned marks; after it, the Send
 * methods write back the marked ones. A send can make the script run again, so the write-back
 * works in passes, steered by FInsideAfterExecute and FRunInside, and compares times to stop an
 * event from repeating.
 */
#include "engine/x3d/nodes/x3d_nodes_scripting_value_list.h"

#include <algorithm>
#include <string>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/images/images.h"
#include "engine/script/script_arrays.h"
#include "engine/script/script_control.h"
#include "engine/script/script_functions.h"
#include "engine/script/script_images.h"
#include "engine/script/script_vectors.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_matrix.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"

namespace zelmar {

using TFromField = void (*)(TZelScriptValue &Value, const TX3DField &Field);
using TToField = void (*)(TZelScriptValue &Value, TX3DField &Field);
using TNarrowedToField = void (*)(const TZelScriptNarrowedResult &Narrowed, TX3DField &Field);

/* One kind of field: the first row whose field class the field's class is or descends
   from decides. */
struct TScriptFieldKind {
  // The classes are given as functions, so the table holds plain addresses and asks for a class
  // object only when a row is examined.
  TX3DFieldClass (*FieldClass)();
  const TClassInfo &(*ScriptClass)();
  // From and To cast without a check: Value must have been created from this row's ScriptClass,
  // and the field must descend from its FieldClass.
  TFromField From;
  TToField To;
  /* To for a float value whose number the run left narrowed (null: read the value). */
  TNarrowedToField NarrowedTo;
};

namespace {

// Values whose field and script value hold the same type (vectors, matrices, arrays).

template <class TField, class TScript> void SameFrom(TZelScriptValue &V, const TX3DField &F)
{
  static_cast<TScript &>(V).SetValue(static_cast<const TField &>(F).Value());
}
template <class TField, class TScript> void SameTo(TZelScriptValue &V, TX3DField &F)
{
  static_cast<TField &>(F).SetValue(static_cast<TScript &>(V).Value());
}
template <class TField, class TScript> void ItemsFrom(TZelScriptValue &V, const TX3DField &F)
{
  static_cast<TScript &>(V).SetValue(static_cast<const TField &>(F).Items());
}
template <class TField, class TScript> void ItemsTo(TZelScriptValue &V, TX3DField &F)
{
  static_cast<TField &>(F).SetItems(static_cast<TScript &>(V).Value());
}

// Scalars.

void EnumFrom(TZelScriptValue &V, const TX3DField &F)
{
  static_cast<TZelScriptInteger &>(V).SetValue(static_cast<const TSFEnum &>(F).Value());
}
void EnumTo(TZelScriptValue &V, TX3DField &F)
{
  // The script integer is converted to Integer on the way out, so a number outside that range does
  // not arrive unchanged.
  static_cast<TSFEnum &>(F).SetValue(static_cast<Integer>(static_cast<TZelScriptInteger &>(V).Value()));
}
void LongFrom(TZelScriptValue &V, const TX3DField &F)
{
  static_cast<TZelScriptInteger &>(V).SetValue(static_cast<const TSFLong &>(F).Value());
}
void LongTo(TZelScriptValue &V, TX3DField &F)
{
  // The low 32 bits, through the setter (which applies the non-negative rule).
  static_cast<TSFLong &>(F).SetValue(static_cast<Integer>(static_cast<TZelScriptInteger &>(V).Value()));
}
void FloatFrom(TZelScriptValue &V, const TX3DField &F)
{
  static_cast<TZelScriptFloat &>(V).SetValue(static_cast<const TSFFloat &>(F).Value());
}
void FloatTo(TZelScriptValue &V, TX3DField &F)
{
  static_cast<TSFFloat &>(F).SetValue(static_cast<Single>(static_cast<TZelScriptFloat &>(V).Value()));
}
void NarrowedToFloat(const TZelScriptNarrowedResult &Narrowed, TX3DField &F)
{
  // Takes the number already rounded to single and leaves the script value unread, since for a
  // narrowed result that value need not hold it.
  static_cast<TSFFloat &>(F).SetValue(Narrowed.AsSingle);
}
void NarrowedToDouble(const TZelScriptNarrowedResult &Narrowed, TX3DField &F)
{
  static_cast<TSFDouble &>(F).SetValue(Narrowed.AsDouble);
}
void DoubleFrom(TZelScriptValue &V, const TX3DField &F)
{
  static_cast<TZelScriptFloat &>(V).SetValue(static_cast<const TSFDouble &>(F).Value());
}
void DoubleTo(TZelScriptValue &V, TX3DField &F)
{
  static_cast<TSFDouble &>(F).SetValue(static_cast<Double>(static_cast<TZelScriptFloat &>(V).Value()));
}
void RotationFrom(TZelScriptValue &V, const TX3DField &F)
{
  const auto &R = static_cast<const TSFRotation &>(F);
  // A rotation travels as one four-component vector: the axis in X, Y, Z and the angle in radians
  // in W. A turn of 1.57 about the Y axis reaches the script as (0, 1, 0, 1.57), and RotationTo
  // takes it apart in the same order.
  static_cast<TZelScriptVec4f &>(V).SetValue(TVector4(R.Axis().X, R.Axis().Y, R.Axis().Z, R.RotationRad()));
}
void RotationTo(TZelScriptValue &V, TX3DField &F)
{
  auto &R = static_cast<TSFRotation &>(F);
  const TVector4 &Value = static_cast<TZelScriptVec4f &>(V).Value();
  R.SetAxis(TVector3(Value.X, Value.Y, Value.Z));
  R.SetRotationRad(Value.W);
}
void ImageFrom(TZelScriptValue &V, const TX3DField &F)
{
  auto &Result = static_cast<TZelScriptImage &>(V);
  // An image of another class than TZelmarImage cannot be handed over, so the script gets a newly
  // made TRGBImage instead of keeping the image of an earlier run.
  if (const auto *Image = dynamic_cast<const TZelmarImage *>(&static_cast<const TSFImage &>(F).Value()))
    Result.SetValue(*Image);
  else
    Result.SetValue(std::make_unique<TRGBImage>());
}
void ImageTo(TZelScriptValue &V, TX3DField &F)
{
  // The field receives a copy, so that it and the script value do not share one image.
  static_cast<TSFImage &>(F).SetValue(static_cast<TZelScriptImage &>(V).Value().MakeCopy());
}

// Gives the static class getter of every field type the one signature the table needs;
// ScriptClassOf does the same for script values.
template <class T> TX3DFieldClass FieldClassOf()
{
  return T::StaticClass();
}
template <class T> const TClassInfo &ScriptClassOf()
{
  return T::StaticClassInfo();
}

// A row for types that need no conversion. The last member is null because only the float and
// double rows can take a narrowed number.
#define ZELMAR_SAME_KIND(F, S)                                                                               \
  {                                                                                                          \
    &FieldClassOf<F>, &ScriptClassOf<S>, &SameFrom<F, S>, &SameTo<F, S>, nullptr                             \
  }
// Like the row above, for multiple-value fields, which are read and written through Items and
// SetItems.
#define ZELMAR_ITEMS_KIND(F, S)                                                                              \
  {                                                                                                          \
    &FieldClassOf<F>, &ScriptClassOf<S>, &ItemsFrom<F, S>, &ItemsTo<F, S>, nullptr                           \
  }

// The order matters, because the search stops at the first row that fits. A row for a derived
// class has to stand before any row for its ancestor, or it is never reached. A new row also needs
// a From and To that agree with its ScriptClass, as nothing checks the casts.
const TScriptFieldKind ScriptFieldKinds[] = {
    {&FieldClassOf<TSFEnum>, &ScriptClassOf<TZelScriptInteger>, &EnumFrom, &EnumTo, nullptr},
    {&FieldClassOf<TSFLong>, &ScriptClassOf<TZelScriptInteger>, &LongFrom, &LongTo, nullptr},
    ZELMAR_ITEMS_KIND(TMFLong, TZelScriptInt32Array),
    {&FieldClassOf<TSFFloat>, &ScriptClassOf<TZelScriptFloat>, &FloatFrom, &FloatTo, &NarrowedToFloat},
    {&FieldClassOf<TSFDouble>, &ScriptClassOf<TZelScriptFloat>, &DoubleFrom, &DoubleTo, &NarrowedToDouble},
    ZELMAR_ITEMS_KIND(TMFFloat, TZelScriptSingleArray),
    ZELMAR_ITEMS_KIND(TMFDouble, TZelScriptDoubleArray),
    ZELMAR_SAME_KIND(TSFBool, TZelScriptBoolean),
    ZELMAR_ITEMS_KIND(TMFBool, TZelScriptBooleanArray),
    ZELMAR_SAME_KIND(TSFString, TZelScriptString),
    ZELMAR_ITEMS_KIND(TMFString, TZelScriptStringArray),
    ZELMAR_SAME_KIND(TSFVec2f, TZelScriptVec2f),
    ZELMAR_ITEMS_KIND(TMFVec2f, TZelScriptVec2fArray),
    ZELMAR_SAME_KIND(TSFVec3f, TZelScriptVec3f),
    ZELMAR_ITEMS_KIND(TMFVec3f, TZelScriptVec3fArray),
    ZELMAR_SAME_KIND(TSFVec4f, TZelScriptVec4f),
    ZELMAR_ITEMS_KIND(TMFVec4f, TZelScriptVec4fArray),
    ZELMAR_SAME_KIND(TSFVec2d, TZelScriptVec2d),
    ZELMAR_ITEMS_KIND(TMFVec2d, TZelScriptVec2dArray),
    ZELMAR_SAME_KIND(TSFVec3d, TZelScriptVec3d),
    ZELMAR_ITEMS_KIND(TMFVec3d, TZelScriptVec3dArray),
    ZELMAR_SAME_KIND(TSFVec4d, TZelScriptVec4d),
    ZELMAR_ITEMS_KIND(TMFVec4d, TZelScriptVec4dArray),
    {&FieldClassOf<TSFRotation>, &ScriptClassOf<TZelScriptVec4f>, &RotationFrom, &RotationTo, nullptr},
    ZELMAR_ITEMS_KIND(TMFRotation, TZelScriptVec4fArray),
    ZELMAR_SAME_KIND(TSFMatrix3f, TZelScriptMatrix3f),
    ZELMAR_ITEMS_KIND(TMFMatrix3f, TZelScriptMatrix3fArray),
    ZELMAR_SAME_KIND(TSFMatrix4f, TZelScriptMatrix4f),
    ZELMAR_ITEMS_KIND(TMFMatrix4f, TZelScriptMatrix4fArray),
    ZELMAR_SAME_KIND(TSFMatrix3d, TZelScriptMatrix3d),
    ZELMAR_ITEMS_KIND(TMFMatrix3d, TZelScriptMatrix3dArray),
    ZELMAR_SAME_KIND(TSFMatrix4d, TZelScriptMatrix4d),
    ZELMAR_ITEMS_KIND(TMFMatrix4d, TZelScriptMatrix4dArray),
    {&FieldClassOf<TSFImage>, &ScriptClassOf<TZelScriptImage>, &ImageFrom, &ImageTo, nullptr},
};

#undef ZELMAR_SAME_KIND
#undef ZELMAR_ITEMS_KIND

} // namespace

// Searches the table from the top, so a subclass without a row of its own gets the row of its
// ancestor. FieldClass must not be null.
const TScriptFieldKind *ScriptFieldKindOf(TX3DFieldClass FieldClass)
{
  for (const TScriptFieldKind &Kind : ScriptFieldKinds)
    if (FieldClass->InheritsFrom(Kind.FieldClass()))
      return &Kind;
  return nullptr;
}

namespace {

// Gives the class of the values involved: a field's own class, or for an event the class of the
// fields it carries. Whatever is not a field is taken to be an event without a check.
TX3DFieldClass FieldClassOfItem(const TX3DFieldOrEvent &FieldOrEvent)
{
  if (const auto *Field = dynamic_cast<const TX3DField *>(&FieldOrEvent))
    return Field->ClassType();
  return static_cast<const TX3DEvent &>(FieldOrEvent).FieldClass();
}

} // namespace

namespace {

// Stands in for a missing row, so callers can call the copy function without a null test. It fits
// the float that CreateScriptValueForField makes for such a class; a value of another type is left
// as it is.
void UnsupportedFrom(TZelScriptValue &Value, const TX3DField &)
{
  if (Value.IsFloatValue())
    static_cast<TZelScriptFloat &>(Value).SetValue(0.0L);
}

} // namespace

TScriptValueFromFieldProc ScriptValueFromFieldProc(TX3DFieldClass FieldClass)
{
  const TScriptFieldKind *Kind = ScriptFieldKindOf(FieldClass);
  return Kind ? Kind->From : &UnsupportedFrom;
}

const TClassInfo *ScriptValueClassForField(TX3DFieldClass FieldClass)
{
  const TScriptFieldKind *Kind = ScriptFieldKindOf(FieldClass);
  return Kind ? &Kind->ScriptClass() : nullptr;
}

TZelScriptValue *CreateScriptValueForField(const TX3DFieldOrEvent &FieldOrEvent)
{
  const TX3DFieldClass FieldClass = FieldClassOfItem(FieldOrEvent);
  const TClassInfo *ScriptClass = ScriptValueClassForField(FieldClass);
  // An unsupported class still yields a value, so the list keeps one value per item and its
  // indices stay in step with the bindings.
  if (ScriptClass == nullptr) {
    WriteWarning("X3D", std::string("Note that ZelmarScript is not yet suitable to process values of type ") +
                            X3DTypeOf(FieldClass));
    ScriptClass = &TZelScriptFloat::StaticClassInfo();
  }
  TZelScriptValue *Result = CreateScriptValue(*ScriptClass, true);
  Result->SetName(FieldOrEvent.Name());
  return Result;
}

void ScriptValueFromField(TZelScriptValue &Value, const TX3DField &Field)
{
  ScriptValueFromField(Value, Field, ScriptFieldKindOf(Field.ClassType()));
}

void ScriptValueFromField(TZelScriptValue &Value, const TX3DField &Field, const TScriptFieldKind *Kind)
{
  if (Kind != nullptr)
    Kind->From(Value, Field);
  else if (Value.IsFloatValue())
    static_cast<TZelScriptFloat &>(Value).SetValue(0.0L);
  // Setting a value can mark it as assigned. Left marked, a number just copied in would look like
  // a result of the script and be written back.
  Value.SetValueAssigned(false);
}

// Leaves ValueAssigned as it was and does not call Changed on the field; both are up to the
// caller.
bool ScriptValueToField(TZelScriptValue &Value, TX3DField &Field)
{
  const TScriptFieldKind *Kind = ScriptFieldKindOf(Field.ClassType());
  if (Kind == nullptr)
    return false;
  Kind->To(Value, Field);
  return true;
}

// TZelScriptX3DValueList ---------------------------------------------------------------------

TZelScriptX3DValueList::~TZelScriptX3DValueList() = default;

// Items are to be added before PlanCopies and SingleEventBinding are used: a field added later is
// missing from FCopied, and growing FBindings can move the bindings that SingleEventBinding points
// to.
void TZelScriptX3DValueList::Add(TX3DFieldOrEvent *FieldOrEvent)
{
  TZelScriptValue *Value = CreateScriptValueForField(*FieldOrEvent);
  // The inherited list owns the value, while the binding only points to it. Both lists grow by one
  // here, which keeps their indices equal.
  TZelScriptValueList::Add(Value);
  const TX3DFieldClass Class = FieldClassOfItem(*FieldOrEvent);
  // The initialisers follow the order of TBinding's members. The cast yields null for an event,
  // and the other methods tell events from fields by that null.
  FBindings.push_back({Value, FieldOrEvent, dynamic_cast<TX3DField *>(FieldOrEvent), ScriptFieldKindOf(Class),
                       ScriptValueFromFieldProc(Class), OldestX3DTime, nullptr, false});
}

void TZelScriptX3DValueList::CopyFromX3D()
{
  if (FCopiesPlanned) {
    // Field needs no null test here, because PlanCopies enters only bindings that have one.
    for (const std::uint32_t I : FCopied) {
      const TBinding &Binding = FBindings[I];
      Binding.From(*Binding.Value, *Binding.Field);
      Binding.Value->SetValueAssigned(false);
    }
    return;
  }
  for (const TBinding &Binding : FBindings) {
    if (Binding.Field != nullptr)
      Binding.From(*Binding.Value, *Binding.Field);
    // Output events have nothing to copy in, but their marks are cleared as well.
    Binding.Value->SetValueAssigned(false);
  }
}

void TZelScriptX3DValueList::ForgetAssigned()
{
  for (const TBinding &Binding : FBindings)
    Binding.Value->SetValueAssigned(false);
}

std::vector<const TZelScriptValue *> ScriptExpressionLeaves(const TZelScriptExpression &Body)
{
  // The values in the tree are its leaves (a user function calls no other one).
  std::vector<const TZelScriptValue *> Leaves;
  // An explicit stack replaces recursion. The order of the visit does not matter, since the result
  // is sorted at the end.
  std::vector<const TZelScriptExpression *> Pending{&Body};
  while (!Pending.empty()) {
    const TZelScriptExpression *E = Pending.back();
    Pending.pop_back();
    if (const auto *Call = dynamic_cast<const TZelScriptFunction *>(E)) {
      for (const TZelScriptExpression *Argument : Call->Arguments())
        if (Argument != nullptr)
          Pending.push_back(Argument);
    } else if (const auto *Value = dynamic_cast<const TZelScriptValue *>(E))
      Leaves.push_back(Value);
  }
  // Sorted by address for the binary search in ReferencedBindings. A value used twice in the body
  // stays in the list twice, which does not disturb the search.
  std::sort(Leaves.begin(), Leaves.end());
  return Leaves;
}

// Walks the bindings rather than the leaves, so the result is ascending and free of duplicates.
// For y := x + x, with x at index 0 and y at index 2, it gives {0, 2}. AfterExecute depends on
// this order to send as a full pass would.
std::vector<std::uint32_t> TZelScriptX3DValueList::ReferencedBindings(const TZelScriptExpression &Body) const
{
  const std::vector<const TZelScriptValue *> Leaves = ScriptExpressionLeaves(Body);
  std::vector<std::uint32_t> Result;
  for (std::size_t I = 0; I < FBindings.size(); ++I)
    if (std::binary_search(Leaves.begin(), Leaves.end(), FBindings[I].Value))
      Result.push_back(static_cast<std::uint32_t>(I));
  return Result;
}

void TZelScriptX3DValueList::PlanCopies(const TZelScriptProgram &Program)
{
  // Collects the references of all functions first, so a field used by several is copied once per
  // run. A field that is only assigned counts too, because references are not split into reads and
  // writes.
  std::vector<bool> Read(FBindings.size(), false);
  for (const auto &Function : Program.Functions)
    if (Function && Function->Body)
      for (const std::uint32_t I : ReferencedBindings(*Function->Body))
        Read[I] = true;
  FCopied.clear();
  for (std::size_t I = 0; I < FBindings.size(); ++I)
    if (Read[I] && FBindings[I].Field != nullptr)
      FCopied.push_back(static_cast<std::uint32_t>(I));
  FCopiesPlanned = true;
  // When the program refers to no field, BeforeExecute skips the copy altogether.
  FCopies = !FCopied.empty();
}

namespace {

/* Kept out of the write-back loop. */
[[gnu::cold, gnu::noinline]] void LogLoopAvoided(const TX3DEvent &Event, const TX3DTime &Time,
                                                 const TX3DTime &LastEventTime)
{
  WriteLogFormat("X3D Script",
                 "Sending event %s from Script ignored at <= timestamp (%f, while last event was on %f). "
                 "Potential loop avoided",
                 {Event.Name(), Time.Seconds, LastEventTime.Seconds});
}

} // namespace

void TZelScriptX3DValueList::LogLoopAvoided(const TBinding &Binding, const TX3DTime &Time)
{
  // The qualifier is needed, as the plain name would find this member instead of the free
  // function. The cast requires a binding of an event.
  zelmar::LogLoopAvoided(static_cast<const TX3DEvent &>(*Binding.FieldOrEvent), Time, Binding.LastEventTime);
}

void TZelScriptX3DValueList::MakeCarrier(TBinding &Binding, TX3DFieldClass Class)
{
  // For a class that cannot be created Carrier stays null. ValueToX3D then sends nothing, and
  // tries again to make one at the next assignment.
  if (CanCreateField(Class))
    Binding.Carrier =
        CreateUndefinedField(Class, Binding.FieldOrEvent->ParentNode(), false, Binding.FieldOrEvent->Name());
  // Comparing the function pointer picks out the TSFFloat row; the double row has NarrowedToDouble
  // and fails. SendNarrowedSingle casts the carrier and the event unchecked on the strength of
  // this flag, so none of the conditions can be dropped.
  Binding.SingleEventCarrier = Binding.Carrier && Binding.Field == nullptr && Binding.Kind != nullptr &&
                               Binding.Kind->NarrowedTo == &NarrowedToFloat;
}

TZelScriptX3DValueList::TBinding *TZelScriptX3DValueList::SingleEventBinding(const TZelScriptValue *Value)
{
  for (TBinding &Binding : FBindings) {
    if (Binding.Value != Value)
      continue;
    // The same test as in MakeCarrier, made beforehand so that no carrier is created for a binding
    // that does not qualify.
    if (Binding.Field != nullptr || Binding.Kind == nullptr || Binding.Kind->NarrowedTo != &NarrowedToFloat)
      return nullptr;
    if (!Binding.Carrier)
      MakeCarrier(Binding, static_cast<TX3DEvent *>(Binding.FieldOrEvent)->FieldClass());
    return Binding.SingleEventCarrier ? &Binding : nullptr;
  }
  return nullptr;
}

[[gnu::always_inline]] inline void TZelScriptX3DValueList::SendCarrier(TBinding &Binding, TX3DEvent &Event,
                                                                       const TX3DTime &Time)
{
  // The comparison is strict: after a send at 5.0, another at 5.0 or 4.9 is only logged, while one
  // at 5.1 goes out.
  if (Time > Binding.LastEventTime) {
    // Recorded before the send, because the send may run the script again, and a repeat at the
    // same time must already meet the new limit.
    Binding.LastEventTime = Time;
    Event.Send(*Binding.Carrier, Time);
  } else
    zelmar::LogLoopAvoided(Event, Time, Binding.LastEventTime);
  // Cleared also when the send was refused; otherwise the next pass would find the same value and
  // log it again.
  Binding.Value->SetValueAssigned(false);
}

[[gnu::always_inline]] inline void
TZelScriptX3DValueList::SendNarrowedSingle(TBinding &Binding, const TX3DTime &Time, Single Number)
{
  static_cast<TSFFloat &>(*Binding.Carrier).SetValueDirect(Number); // the list's own carrier
  SendCarrier(Binding, static_cast<TX3DEvent &>(*Binding.FieldOrEvent), Time);
}

[[gnu::always_inline]] inline void
TZelScriptX3DValueList::ValueToX3D(TBinding &Binding, const TX3DTime &Time,
                                   const TZelScriptNarrowedResult *Narrowed)
{
  TZelScriptValue &Value = *Binding.Value;
  TX3DField *Field = Binding.Field;
  TX3DEvent *Event = nullptr;
  // A plain field is written directly. For an event or an exposed field the target becomes the
  // carrier, and an exposed field itself is left to its input event.
  TX3DField *Target = Field;
  if (Field == nullptr || Field->Exposed()) {
    // Events, and exposed fields through their input event, carry a value field.
    Event = Field ? Field->EventIn() : static_cast<TX3DEvent *>(Binding.FieldOrEvent);
    if (!Binding.Carrier) [[unlikely]]
      MakeCarrier(Binding, Field ? Field->ClassType() : Event->FieldClass());
    Target = Binding.Carrier.get();
  }
  const TScriptFieldKind *Kind = Binding.Kind;
  // Without a target or a kind the assigned value is dropped, and only its mark is cleared below.
  if (Target != nullptr && Kind != nullptr) {
    if (Narrowed != nullptr && Kind->NarrowedTo != nullptr)
      Kind->NarrowedTo(*Narrowed, *Target);
    else
      Kind->To(Value, *Target);
    if (Event != nullptr) {
      SendCarrier(Binding, *Event, Time);
      return;
    }
    // Announces the new value of a plain field, after it has been stored.
    Target->Changed();
  }
  Value.SetValueAssigned(false);
}

// A run caused by a send can mark further bindings. If it marks 1 and 3 while 2 is being sent,
// this pass still reaches 3, and 1 waits for the next pass. The result tells whether any marked
// value was met, even if its send was refused.
bool TZelScriptX3DValueList::SendAssignedFrom(const TX3DTime &Time, std::size_t Start)
{
  bool Changed = false;
  for (std::size_t I = Start; I < FBindings.size(); ++I) {
    TBinding &Binding = FBindings[I];
    if (Binding.Value->ValueAssigned()) {
      Changed = true;
      ValueToX3D(Binding, Time, nullptr);
    }
  }
  return Changed;
}

void TZelScriptX3DValueList::SendAssignedAgain(const TX3DTime &Time)
{
  bool Changed;
  do {
    // Reset before each pass, so that it tells only of runs during that pass. Since SendCarrier
    // refuses a second send of an event at the same Time, scripts that trigger themselves through
    // events run out of sends.
    FRunInside = false;
    Changed = SendAssignedFrom(Time, 0);
  } while (Changed && FRunInside);
}

void TZelScriptX3DValueList::SendAssigned(const TX3DTime &Time, std::size_t First)
{
  // While this is set, a run caused by a send neither copies fields in nor starts a write-back of
  // its own; it only leaves marks for the passes here to find.
  FInsideAfterExecute = true;
  try {
    // Another pass only when the script ran again inside this one (through the sent
    // events): a pass after one in which nothing could be assigned would find nothing.
    // The run only assigns values: the bindings stay as they are. The first pass
    // starts at the first assigned binding (those before it were not assigned, and
    // only a run inside can assign them).
    FRunInside = false;
    // The call has to stand first, as it is what may set FRunInside.
    if (SendAssignedFrom(Time, First) && FRunInside)
      SendAssignedAgain(Time);
  } catch (...) {
    // If this stayed set after an exception, later runs would get no fresh field values and their
    // results would never be sent.
    FInsideAfterExecute = false;
    throw;
  }
  FInsideAfterExecute = false;
}

void TZelScriptX3DValueList::SendAssignedReferenced(const TX3DTime &Time,
                                                    std::span<const std::uint32_t> Referenced,
                                                    std::size_t First,
                                                    const TZelScriptNarrowedResult &Narrowed)
{
  FInsideAfterExecute = true;
  try {
    // The first pass of SendAssigned, over the only bindings assigned until the script
    // runs again inside it: from then on any binding may be, and the pass goes on
    // over all of them.
    FRunInside = false;
    for (std::size_t P = First; P < Referenced.size(); ++P) {
      TBinding &Binding = FBindings[Referenced[P]];
      if (Binding.Value->ValueAssigned()) {
        // Until a run inside (which ends this loop), Narrowed.Value holds that number.
        if (Binding.Value != Narrowed.Value)
          ValueToX3D(Binding, Time, nullptr);
        else if (Binding.SingleEventCarrier) [[likely]]
          SendNarrowedSingle(Binding, Time, Narrowed.AsSingle);
        else
          ValueToX3D(Binding, Time, &Narrowed);
        if (FRunInside) [[unlikely]] {
          // With Referenced {1, 4} and a run inside the send of 1, the pass goes on from binding 2
          // and so also covers 3, which the first run could not assign. The values are now read
          // from the bindings, because the narrowed number belongs to the earlier run.
          SendAssignedFrom(Time, Referenced[P] + std::size_t(1));
          SendAssignedAgain(Time);
          break;
        }
      }
    }
  } catch (...) {
    FInsideAfterExecute = false;
    throw;
  }
  FInsideAfterExecute = false;
}

void TZelScriptX3DValueList::SendNarrowedSole(const TX3DTime &Time, std::uint32_t Index, Single Number)
{
  FInsideAfterExecute = true;
  try {
    // SendAssignedReferenced's first pass over its one binding.
    FRunInside = false;
    // AfterExecute has already checked that this binding is assigned and has a single carrier, so
    // neither is tested again.
    SendNarrowedSingle(FBindings[Index], Time, Number);
    if (FRunInside) [[unlikely]] {
      SendAssignedFrom(Time, std::size_t(Index) + 1);
      SendAssignedAgain(Time);
    }
  } catch (...) {
    FInsideAfterExecute = false;
    throw;
  }
  FInsideAfterExecute = false;
}

// On a normal return FInsideAfterExecute is still set, and SendSingleResult clears it. After an
// exception that line is not reached, so the flag is cleared here.
void TZelScriptX3DValueList::SendAfterRunInside(const TX3DTime &Time, std::uint32_t Index)
{
  try {
    SendAssignedFrom(Time, std::size_t(Index) + 1);
    SendAssignedAgain(Time);
  } catch (...) {
    FInsideAfterExecute = false;
    throw;
  }
}

// Lets events go out again at times at or before their last send, as when time starts over from an
// earlier point.
void TZelScriptX3DValueList::ResetLastEventTimes()
{
  for (TBinding &Binding : FBindings)
    Binding.LastEventTime = OldestX3DTime;
}

} // namespace zelmar
