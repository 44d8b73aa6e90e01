// The design writer: a component tree to the design document.

#include <memory>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/component_json_internal.h"

namespace zelmar {

namespace {

// Declared ahead because the two helper classes below hold a reference to the writer and call back
// into its WriteObject for nested components. Their members that make that call are defined after
// the full class.
class TZelmarJsonWriter;

/* The serialization process through which a component's SerializeExtras adds
   members to the object being written. One per nesting depth, reused. */
class TSerializationProcessWriter : public TSerializationProcess {
  ZELMAR_CLASS_NAME(TSerializationProcessWriter)
public:
  explicit TSerializationProcessWriter(TZelmarJsonWriter &Writer) : FWriter(Writer) {}
  void SetJson(TJson *Json) { FJson = Json; }

  void SerializeInteger(const std::string &Key, Integer &Value, bool IsStored) override
  {
    // A value that is not stored leaves no key at all in the object. Value arrives by non-const
    // reference but is only read here, as in the other simple overrides.
    if (IsStored)
      (*FJson)[Key] = Value;
  }
  void SerializeBoolean(const std::string &Key, bool &Value, bool IsStored) override
  {
    if (IsStored)
      (*FJson)[Key] = Value;
  }
  void SerializeString(const std::string &Key, std::string &Value, bool IsStored) override
  {
    if (IsStored)
      (*FJson)[Key] = Value;
  }
  void SerializeSingle(const std::string &Key, Single &Value, bool IsStored) override
  {
    if (IsStored)
      (*FJson)[Key] = static_cast<double>(Value);
  }
  void SerializeSubComponent(const std::string &Key, TComponent *Value, bool IsStored) override;
  void SerializeList(const std::string &Key, const TListEnumerateEvent &ListEnumerate, const TListAddEvent &,
                     const TListClearEvent &) override;
  bool InternalHasNonEmptySet(const std::string &Key) override
  {
    // Looks the key up without creating it. Only an array with at least one element counts as a
    // non-empty set.
    const auto It = FJson->find(Key);
    const bool Result = It != FJson->end() && It->is_array() && !It->empty();
    if (Result)
      WriteWarning("",
                   "InternalHasNonEmptySet is only used for \"Spatial\" backward compatibility now, and at "
                   "writing the \"Spatial\" should never be present.");
    return Result;
  }

private:
  TZelmarJsonWriter &FWriter;
  // Not owned. Null until WriteExtras calls SetJson, which therefore has to come before any
  // Serialize method.
  TJson *FJson = nullptr;
};

/* Collects the items of one list while its owner enumerates them. */
class TListItemWriter {
public:
  explicit TListItemWriter(TZelmarJsonWriter &Writer) : FWriter(Writer) {}
  void Item(TComponent *Child);
  // Stays an empty array when the enumeration yields no non-null child, and SerializeList then
  // writes no key.
  TJson Array = TJson::array();

private:
  TZelmarJsonWriter &FWriter;
};

class TZelmarJsonWriter {
public:
  TJson WriteObject(TPersistent *Instance);

private:
  void WriteProperty(TJson &Obj, TPersistent *Instance, const TComponent *Component, const TPropInfo *P);
  void WriteExtras(TJson &Obj, TZelmarComponent *Component);

  // Holds pointers so that growing the vector during a nested call does not move the process
  // objects, which outer WriteExtras calls still use by reference.
  std::vector<std::unique_ptr<TSerializationProcessWriter>> FPool;
  // Number of WriteExtras calls now in progress, and so the index of the first process in FPool
  // that is free.
  std::size_t FDepth = 0;
};

void TSerializationProcessWriter::SerializeSubComponent(const std::string &Key, TComponent *Value,
                                                        bool IsStored)
{
  // The nested WriteObject may run WriteExtras one level deeper. That uses another process, so
  // FJson here still points at the parent's object.
  if (IsStored && Value)
    (*FJson)[Key] = FWriter.WriteObject(Value);
}

void TSerializationProcessWriter::SerializeList(const std::string &Key,
                                                const TListEnumerateEvent &ListEnumerate,
                                                const TListAddEvent &, const TListClearEvent &)
{
  TListItemWriter Items(FWriter);
  // Items lives on the stack, so the callback bound to it may be used only while ListEnumerate
  // runs.
  ListEnumerate(TGetChildProc::Method<&TListItemWriter::Item>(&Items));
  if (!Items.Array.empty())
    (*FJson)["$" + Key] = std::move(Items.Array);
}

void TListItemWriter::Item(TComponent *Child)
{
  if (Child)
    Array.push_back(FWriter.WriteObject(Child));
}

/* The names of the members of a set, or for the integer-array sets their numbers. */
TJson SetValue(const TPropInfo *P, Int64 BitsValue)
{
  const auto Bits = static_cast<QWord>(BitsValue);
  TJson Result = TJson::array();
  // Minus one selects writing by name. Otherwise this is the highest bit number to write, and
  // higher bits are ignored.
  Integer Last = -1;
  if (P->TypeName == "T3DCoords")
    Last = 2;
  else if (P->TypeName == "TLayers")
    Last = 30;
  else if (P->TypeName == "TColorChannels")
    Last = 3;
  if (Last >= 0) {
    // For T3DCoords, bits 5 (binary 101) give [0, 2].
    for (Integer I = 0; I <= Last; ++I)
      if (Bits & (QWord(1) << I))
        Result.push_back(I);
    return Result;
  }
  for (Integer I = 0; I < 64; ++I)
    if (Bits & (QWord(1) << I)) {
      // A bit without a name is written as its number, so one array may mix strings and numbers:
      // with two names, bits 5 give the first name and then 2.
      if (static_cast<std::size_t>(I) < P->EnumNames.size())
        Result.push_back(P->EnumNames[static_cast<std::size_t>(I)]);
      else
        Result.push_back(I);
    }
  return Result;
}

TJson TZelmarJsonWriter::WriteObject(TPersistent *Instance)
{
  TJson Obj = TJson::object();
  Obj["$$ClassName"] = Instance->ClassName();
  const auto *Component = dynamic_cast<const TComponent *>(Instance);
  // Properties go in before the extras, so an extra with the same key as a property replaces its
  // value.
  for (const TPropInfo *P : Instance->ClassInfo().Properties())
    WriteProperty(Obj, Instance, Component, P);
  if (auto *ZC = dynamic_cast<TZelmarComponent *>(Instance))
    WriteExtras(Obj, ZC);
  return Obj;
}

void TZelmarJsonWriter::WriteProperty(TJson &Obj, TPersistent *Instance, const TComponent *Component,
                                      const TPropInfo *P)
{
  if (P->Kind == tkMethod || P->Kind == tkUnknown)
    return;
  // Checked before the stored and default tests, so a record property stops the whole write even
  // when it holds its default.
  if (P->Kind == tkRecord)
    throw EInvalidComponentFile(Format("Unsupported property kind for property: \"%s\"", {P->Name}));
  // Handled ahead of the default test, so an empty name is written too. Only subcomponents omit
  // it; an instance that is no TComponent still writes its Name property.
  if (P->Name == "Name" && P->Kind == tkAString) {
    if (!(Component && Component->ComponentStyle().Contains(csSubComponent)))
      Obj[P->Name] = PropertyGetString(Instance, P);
    return;
  }
  if (!P->IsStored(*Instance) || PropertyValueIsDefault(Instance, P, false))
    return;
  switch (P->Kind) {
  case tkInteger:
    // Keeps the low 32 bits and reads them as signed: an ordinal of 4294967295 is written as -1.
    Obj[P->Name] = static_cast<std::int32_t>(static_cast<std::uint32_t>(PropertyGetOrdinal(Instance, P)));
    break;
  case tkInt64:
    Obj[P->Name] = PropertyGetOrdinal(Instance, P);
    break;
  case tkQWord:
    // The getter returns a signed value, so without the cast numbers with the top bit set would be
    // written as negative.
    Obj[P->Name] = static_cast<QWord>(PropertyGetOrdinal(Instance, P));
    break;
  case tkChar:
    Obj[P->Name] = std::string(1, static_cast<char>(PropertyGetOrdinal(Instance, P)));
    break;
  case tkEnumeration: {
    const Int64 V = PropertyGetOrdinal(Instance, P);
    // An ordinal outside the name table is kept as a number: with three names, 1 gives the second
    // name and 7 gives 7.
    if (V >= 0 && V < static_cast<Int64>(P->EnumNames.size()))
      Obj[P->Name] = P->EnumNames[static_cast<std::size_t>(V)];
    else
      Obj[P->Name] = V;
    break;
  }
  case tkBool:
    Obj[P->Name] = PropertyGetBoolean(Instance, P);
    break;
  case tkFloat:
    Obj[P->Name] = static_cast<double>(PropertyGetFloatExtended(Instance, P));
    break;
  case tkAString:
    Obj[P->Name] = PropertyGetString(Instance, P);
    break;
  case tkSet:
    Obj[P->Name] = SetValue(P, PropertyGetOrdinal(Instance, P));
    break;
  case tkStringList: {
    TJson Lines = TJson::array();
    for (const std::string &Line : PropertyGetLines(Instance, P))
      Lines.push_back(Line);
    Obj[P->Name] = std::move(Lines);
    break;
  }
  case tkClass: {
    TObject *Value = PropertyGetInstance(Instance, P);
    if (!Value)
      break;
    auto *ValueComponent = dynamic_cast<TComponent *>(Value);
    // Only a component that is not a subcomponent is a reference. Subcomponents and other
    // persistent objects belong to this property and are written in full as nested objects.
    if (ValueComponent && !ValueComponent->ComponentStyle().Contains(csSubComponent)) {
      // A reference is written by name: an unnamed component cannot be referred to.
      if (!ValueComponent->Name().empty())
        Obj[P->Name] = ValueComponent->Name();
    } else if (auto *Persistent = dynamic_cast<TPersistent *>(Value))
      Obj[P->Name] = WriteObject(Persistent);
    break;
  }
  default:
    throw EInvalidComponentFile(Format("Unsupported property kind for property: \"%s\"", {P->Name}));
  }
}

void TZelmarJsonWriter::WriteExtras(TJson &Obj, TZelmarComponent *Component)
{
  // One push is enough because the depth grows by one per nested call, so the pool is never
  // shorter than FDepth. At depth 1 with one process in the pool, a second is added.
  if (FPool.size() <= FDepth)
    FPool.push_back(std::make_unique<TSerializationProcessWriter>(*this));
  TSerializationProcessWriter &Process = *FPool[FDepth];
  Process.SetJson(&Obj);
  // Raised before SerializeExtras, so that nested objects take the next process instead of
  // redirecting this one to their own JSON object.
  ++FDepth;
  try {
    Component->SerializeExtras(Process);
  } catch (...) {
    // Restores the depth on failure too, keeping it equal to the number of calls still running.
    --FDepth;
    throw;
  }
  --FDepth;
}

} // namespace

TJson WriteDesignObject(TPersistent *Instance)
{
  TZelmarJsonWriter Writer;
  return Writer.WriteObject(Instance);
}

} // namespace zelmar
