// The design reader: a design document to components.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/component_json_internal.h"
#include "engine/files/serializable_components.h"

namespace zelmar {

namespace {

// Loads in progress (readers alive), object nesting across them, and the
// components created since the outermost load began.
Integer ActiveReaders = 0;
Integer ObjectDepth = 0;
// Goes back to 0 when a reader is made while no other is alive. It is not lowered when a component
// is freed, so freed ones still count against the budget.
Integer ComponentsCreated = 0;

// Lowercases each byte before mixing it in, so "Width" and "WIDTH" hash alike. This must stay in
// step with TIgnoreCaseEqual, or equal names would land in different buckets and be missed. The
// is_transparent marks allow lookup by string_view without building a string.
struct TIgnoreCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view S) const
  {
    std::size_t H = 1469598103934665603ull;
    for (char C : S)
      H = (H ^ static_cast<unsigned char>(AsciiLowerChar(C))) * 1099511628211ull;
    return H;
  }
};

struct TIgnoreCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const { return SameTexts(A, B, true); }
};

/* Published properties of one class by name, ignoring ASCII case: index into Properties(). */
using TPropertyIndex = std::unordered_map<std::string, std::size_t, TIgnoreCaseHash, TIgnoreCaseEqual>;

[[noreturn]] void RaiseConvert(const TJson &V)
{
  if (V.is_null())
    throw EInvalidComponentFile("Cannot convert data from Null value");
  std::string Type = JsonTypeName(V);
  Type[0] = AsciiLowerChar(Type[0]);
  throw EInvalidComponentFile(Format("Cannot convert data from %s value", {Type}));
}

// Accepts any JSON number. The JSON library stores non-negative integers as unsigned, so those
// take the second case. Values above the signed range keep their bits: 18446744073709551615
// becomes -1, which lets a QWord pass through a signed ordinal.
Int64 AsInt64(const TJson &V)
{
  switch (V.type()) {
  case TJson::value_t::number_integer:
    return V.get<std::int64_t>();
  case TJson::value_t::number_unsigned:
    return static_cast<Int64>(V.get<std::uint64_t>());
  case TJson::value_t::number_float: {
    // Under the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double D = std::nearbyint(V.get<double>());
    // The upper bound is exclusive because 2^63 itself does not fit in Int64, and casting an
    // unrepresentable double is undefined. The negated form also rejects NaN, for which both
    // comparisons are false.
    if (!(D >= -9223372036854775808.0 && D < 9223372036854775808.0))
      throw EInvalidComponentFile(Format("Number %g is out of the integer range", {V.get<double>()}));
    return static_cast<Int64>(D);
  }
  default:
    RaiseConvert(V);
  }
}

double AsFloat(const TJson &V)
{
  if (!V.is_number())
    RaiseConvert(V);
  return V.get<double>();
}

/* A number for a Single: one beyond its range would become infinity, which a design
   cannot store (it would be written as null). */
Single AsSingle(const TJson &V)
{
  const double D = AsFloat(V);
  if (std::fabs(D) > static_cast<double>(std::numeric_limits<Single>::max()))
    throw EInvalidComponentFile(Format("Number %g is out of the single precision range", {D}));
  return static_cast<Single>(D);
}

bool AsBoolean(const TJson &V)
{
  if (!V.is_boolean())
    RaiseConvert(V);
  return V.get<bool>();
}

// The result refers into the JSON document and is valid only while that document lives unchanged.
const std::string &AsString(const TJson &V)
{
  if (!V.is_string())
    RaiseConvert(V);
  return V.get_ref<const std::string &>();
}

/* The lines of a text, as a string list's whole-text setter splits them. */
std::vector<std::string> SplitLines(const std::string &Text)
{
  // "a\r\nb\n" gives "a" and "b": CR LF counts as one break and a final break adds no empty line.
  // "a\n\nb" gives three lines, the middle one empty, and an empty text gives none.
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  for (std::size_t I = 0; I < Text.size(); ++I)
    if (Text[I] == '\n' || Text[I] == '\r') {
      Lines.push_back(Text.substr(Start, I - Start));
      if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')
        ++I;
      Start = I + 1;
    }
  if (Start < Text.size())
    Lines.push_back(Text.substr(Start));
  return Lines;
}

QWord SetMemberBit(const TPropInfo *P, Int64 Ordinal)
{
  // Without member names, any bit of the 64-bit mask is accepted. With three names the ordinals 0
  // to 2 are valid, and ordinal 2 gives the mask 4.
  const Int64 Limit = P->EnumNames.empty() ? 64 : static_cast<Int64>(P->EnumNames.size());
  if (Ordinal < 0 || Ordinal >= Limit)
    throw EInvalidComponentFile(
        Format("Set member %d is out of range for property \"%s\"", {Ordinal, P->Name}));
  return QWord(1) << Ordinal;
}

QWord SetMemberBitByName(const TPropInfo *P, std::string_view Name)
{
  // all_of is true for an empty range, so the empty name is excluded first; it then matches no
  // member and raises below.
  if (!Name.empty() && std::all_of(Name.begin(), Name.end(), [](char C) { return C >= '0' && C <= '9'; })) {
    // Longer digit strings are not accumulated, so the ordinal cannot overflow. 64 stands in for
    // them and is out of range for a set of up to 64 members.
    if (Name.size() > 3)
      return SetMemberBit(P, 64);
    Int64 Ordinal = 0;
    for (char C : Name)
      Ordinal = Ordinal * 10 + (C - '0');
    return SetMemberBit(P, Ordinal);
  }
  for (std::size_t I = 0; I < P->EnumNames.size(); ++I)
    if (SameTexts(P->EnumNames[I], Name, true))
      return QWord(1) << I;
  throw EInvalidComponentFile(
      Format("Invalid set member \"%s\" for property \"%s\"", {std::string(Name), P->Name}));
}

std::string TrimSpaces(std::string_view S)
{
  const auto First = S.find_first_not_of(" \t\r\n");
  if (First == std::string_view::npos)
    return "";
  const auto Last = S.find_last_not_of(" \t\r\n");
  return std::string(S.substr(First, Last - First + 1));
}

// Accepts an array of names and ordinals, or a text list with optional brackets. With members A, B
// and C, both ["A", 2] and "[A, C]" give 1 | 4 = 5. Duplicates merge, and an empty array or "[]"
// gives the empty set.
QWord ReadSetBits(const TPropInfo *P, const TJson &V)
{
  QWord Bits = 0;
  if (V.is_array()) {
    for (const TJson &E : V) {
      if (E.is_string())
        Bits |= SetMemberBitByName(P, E.get_ref<const std::string &>());
      else if (E.is_number())
        Bits |= SetMemberBit(P, AsInt64(E));
      else
        RaiseConvert(E);
    }
    return Bits;
  }
  std::string_view S = AsString(V);
  // S becomes a view into this string, so the string has to live until the loop below is done.
  const std::string Trimmed = TrimSpaces(S);
  S = Trimmed;
  if (!S.empty() && S.front() == '[')
    S.remove_prefix(1);
  if (!S.empty() && S.back() == ']')
    S.remove_suffix(1);
  while (!S.empty()) {
    const auto Comma = S.find(',');
    // Without a comma the position is npos and substr takes the whole rest, which is the last
    // item. Empty items are skipped, so "A,,B" reads like "A,B".
    const std::string Item = TrimSpaces(S.substr(0, Comma));
    if (!Item.empty())
      Bits |= SetMemberBitByName(P, Item);
    if (Comma == std::string_view::npos)
      break;
    S.remove_prefix(Comma + 1);
  }
  return Bits;
}

// Counts one level of object nesting for the lifetime of a ReadObject call. The constructor raises
// before it increments, and a destructor does not run for an object whose constructor threw, so
// the count stays balanced.
class TObjectDepthScope {
public:
  TObjectDepthScope()
  {
    if (ObjectDepth >= Limits().DesignMaxObjectDepth)
      throw EInvalidComponentFile(
          Format("Component JSON file nests objects deeper than %d", {Limits().DesignMaxObjectDepth}));
    ++ObjectDepth;
  }
  ~TObjectDepthScope() { --ObjectDepth; }
  TObjectDepthScope(const TObjectDepthScope &) = delete;
  TObjectDepthScope &operator=(const TObjectDepthScope &) = delete;
};

} // namespace

class TSerializationProcessReader;

class TZelmarJsonReader::TImpl {
public:
  // A reference whose target had not been read yet. Instance and Prop are plain pointers, so the
  // instance must stay alive until the entry is resolved or dropped.
  struct TPending {
    TPersistent *Instance;
    const TPropInfo *Prop;
    std::string Name;
  };

  TComponent *Owner = nullptr;
  // Keyed by the names in the document, which can differ from the components' final names.
  // References are written with document names, so they are looked up here first.
  std::unique_ptr<TComponentMap> Loaded = std::make_unique<TComponentMap>();
  std::vector<TPending> Pending;
  std::vector<std::unique_ptr<TSerializationProcessReader>> Pool;
  std::size_t PoolDepth = 0;
  std::vector<TComponent *> Created;
  // The distinct owners given to created components. Cleanup walks their component lists rather
  // than trusting the pointers in Created.
  std::vector<TComponent *> CreatedOwners;
  std::unordered_map<const TClassInfo *, TPropertyIndex> Indexes;

  TComponent *CreateComponent(const TJson &Json, TComponent *AOwner);
  TComponent *CreateOfClass(const TClassInfo &Class, TComponent *AOwner);
  void ReadObject(const TJson &Json, TPersistent *Instance);
  void ResolvePendingReferences();
  void FreeCreatedComponents();

private:
  const TPropertyIndex &IndexOf(const TClassInfo &Class);
  void ReadProperty(TPersistent *Instance, TComponent *Component, const TPropInfo *P, const TJson &V);
  void ReadName(TComponent *Component, const TPropInfo *P, const TJson &V);
  void ReadClassProperty(TPersistent *Instance, const TPropInfo *P, const TJson &V);
  void ReadExtras(const TJson &Json, TZelmarComponent *Component);
  void ResolveReferencesTo(TComponent *Component);
};

/* The serialization process through which a component's SerializeExtras reads
   members of its object. One per nesting depth, reused. */
class TSerializationProcessReader : public TSerializationProcess {
  ZELMAR_CLASS_NAME(TSerializationProcessReader)
public:
  explicit TSerializationProcessReader(TZelmarJsonReader::TImpl &Reader) : FReader(Reader) {}
  void SetJson(const TJson *Json) { FJson = Json; }

  void SerializeInteger(const std::string &Key, Integer &Value, bool) override
  {
    // A missing member leaves Value as it was, so the component's default stands. Otherwise the
    // low 32 bits are kept: 4294967295 reads as -1.
    if (const TJson *V = Member(Key))
      Value = static_cast<Integer>(static_cast<std::uint32_t>(AsInt64(*V)));
  }
  void SerializeBoolean(const std::string &Key, bool &Value, bool) override
  {
    if (const TJson *V = Member(Key))
      Value = AsBoolean(*V);
  }
  void SerializeString(const std::string &Key, std::string &Value, bool) override
  {
    if (const TJson *V = Member(Key))
      Value = AsString(*V);
  }
  void SerializeSingle(const std::string &Key, Single &Value, bool) override
  {
    if (const TJson *V = Member(Key))
      Value = AsSingle(*V);
  }
  void SerializeSubComponent(const std::string &Key, TComponent *Value, bool) override
  {
    const TJson *V = Member(Key);
    // The sub-component already exists and is filled in place. A member that is not an object, or
    // a null Value, is passed over without an error.
    if (V && V->is_object() && Value)
      FReader.ReadObject(*V, Value);
  }
  void SerializeList(const std::string &Key, const TListEnumerateEvent &, const TListAddEvent &ListAdd,
                     const TListClearEvent &ListClear) override
  {
    // Cleared before the lookup, so a design without this list leaves it empty instead of keeping
    // entries the component made by default.
    ListClear();
    const std::string ListKey = "$" + Key;
    const TJson *List = Member(ListKey);
    // "Children" is also accepted under the key "_Children"; other lists are found only under "$"
    // plus their key.
    if ((!List || !List->is_array()) && Key == "Children")
      List = Member("_Children");
    if (!List || !List->is_array())
      return;
    for (const TJson &Element : *List) {
      if (!Element.is_object())
        throw EInvalidComponentFile(ListKey + " must be an array of JSON objects");
      // List elements are owned by the reader's Owner, not by the component that lists them, so
      // the whole design shares one owner and one set of names. A child is read completely, its
      // own lists included, before it is added.
      TComponent *Child = FReader.CreateComponent(Element, FReader.Owner);
      FReader.ReadObject(Element, Child);
      ListAdd(Child);
    }
  }
  bool InternalHasNonEmptySet(const std::string &Key) override
  {
    const TJson *V = Member(Key);
    return V && V->is_array() && !V->empty();
  }

private:
  // Keys are matched exactly here, unlike published property names, which ignore case. The pointer
  // refers into the document given to SetJson, which must come first.
  const TJson *Member(const std::string &Key) const
  {
    const auto It = FJson->find(Key);
    return It == FJson->end() ? nullptr : &*It;
  }

  TZelmarJsonReader::TImpl &FReader;
  const TJson *FJson = nullptr;
};

// Built on first use of a class and kept for the life of the reader. The returned reference stays
// valid when further classes are added, because unordered_map does not move its elements on a
// rehash.
const TPropertyIndex &TZelmarJsonReader::TImpl::IndexOf(const TClassInfo &Class)
{
  auto It = Indexes.find(&Class);
  if (It != Indexes.end())
    return It->second;
  TPropertyIndex &Index = Indexes[&Class];
  const auto &Props = Class.Properties();
  for (std::size_t I = 0; I < Props.size(); ++I)
    Index.emplace(Props[I]->Name, I);
  return Index;
}

TComponent *TZelmarJsonReader::TImpl::CreateOfClass(const TClassInfo &Class, TComponent *AOwner)
{
  // Checked before creation, so the component that would exceed the limit is not made. The count
  // is shared with designs loaded while this one is being read.
  if (ComponentsCreated >= Limits().DesignMaxComponents)
    throw EInvalidComponentFile(
        Format("Component JSON file creates more than %d components", {Limits().DesignMaxComponents}));
  TComponent *C = Class.CreateComponent(AOwner);
  ++ComponentsCreated;
  // Recorded at once, so that a failure while the component is being read can still free it.
  Created.push_back(C);
  if (std::find(CreatedOwners.begin(), CreatedOwners.end(), AOwner) == CreatedOwners.end())
    CreatedOwners.push_back(AOwner);
  return C;
}

TComponent *TZelmarJsonReader::TImpl::CreateComponent(const TJson &Json, TComponent *AOwner)
{
  if (!AOwner)
    throw EComponentError(
        "You must provide non-nil Owner when deserializing a component. Without an Owner, "
        "it is not possible to free the component hierarchy easily, and you will most likely "
        "have memory leaks.");
  const TJson *ClassMember = nullptr;
  // The first key present decides, in this order, even if its value then turns out not to be a
  // string or not to name a known class.
  for (const char *Key : {"$$ClassName", "$ClassName", "_ClassName"}) {
    const auto It = Json.find(Key);
    if (It != Json.end()) {
      ClassMember = &*It;
      break;
    }
  }
  if (!ClassMember)
    throw EInvalidComponentFile("Unknown object member: \"_ClassName\"");
  const std::string &ClassName = AsString(*ClassMember);
  const TClassInfo *Class = FindSerializableClass(ClassName);
  if (!Class)
    throw EInvalidComponentFile(
        Format("Component JSON file references an unrecognized class \"%s\".", {ClassName}) + "\n\n" +
        Format(
            "Add the unit that registers \"%s\" to the \"uses\" clause of any unit in the application. E.g. "
            "add \"ZelmarTiledMap\" to some uses clause, if you use \"TZelmarTiledMap\" in the design.",
            {ClassName}));
  return CreateOfClass(*Class, AOwner);
}

// Matches members to published properties, assigns those, then reads extras and ends the loading
// state. It calls itself through object properties, sub-components and lists, so an inner object
// is complete before the outer one continues. Members that match no property are ignored here;
// some of them are picked up by the extras.
void TZelmarJsonReader::TImpl::ReadObject(const TJson &Json, TPersistent *Instance)
{
  const TObjectDepthScope Depth;
  auto *Component = dynamic_cast<TComponent *>(Instance);
  auto *ZC = dynamic_cast<TZelmarComponent *>(Instance);
  if (ZC)
    ZC->StartLoading();
  try {
    const TClassInfo &Class = Instance->ClassInfo();
    const auto &Props = Class.Properties();
    const TPropertyIndex &Index = IndexOf(Class);
    // The first member matching each property, then the properties in their sorted order.
    // Few classes have more than 64 properties: their slots need no allocation.
    const TJson *Inline[64];
    std::vector<const TJson *> Heap;
    const TJson **Matched = Inline;
    if (Props.size() > std::size(Inline)) {
      Heap.resize(Props.size());
      Matched = Heap.data();
    }
    std::fill_n(Matched, Props.size(), nullptr);
    for (auto It = Json.begin(); It != Json.end(); ++It) {
      // Keys that differ only in case, such as "Width" and "width", are separate JSON members but
      // one property, and the first one in the document wins.
      const auto Found = Index.find(std::string_view(It.key()));
      if (Found != Index.end() && !Matched[Found->second])
        Matched[Found->second] = &It.value();
    }
    for (std::size_t I = 0; I < Props.size(); ++I)
      if (Matched[I] && Props[I]->Kind != tkMethod)
        ReadProperty(Instance, Component, Props[I], *Matched[I]);
    if (ZC) {
      // A text equal to the old name follows the rename: a component read as "Button1" with the
      // text "Button1" and renamed to "Button2" shows "Button2". Other texts are kept.
      if (!ZC->NameBeforeRename().empty() && ZC->GetMainText() == ZC->NameBeforeRename())
        ZC->SetMainText(ZC->Name());
      ReadExtras(Json, ZC);
      ZC->FinishLoading();
    }
  } catch (...) {
    // StartLoading needs its FinishLoading on failure too, or a component that outlives the error
    // would stay in the loading state. The test avoids a second call when loading has already
    // ended.
    if (ZC && ZC->IsLoading()) {
      try {
        ZC->FinishLoading();
      } catch (...) {
        // The first failure is the one reported.
      }
    }
    throw;
  }
  // Runs after FinishLoading, so components waiting for this one receive it fully read.
  if (Component)
    ResolveReferencesTo(Component);
}

// SerializeExtras can come back here through a list or sub-component. A single shared process
// would then have its JSON pointer replaced midway, so each nesting level uses its own. The pool
// holds pointers, which keeps Process valid when an inner level makes the vector grow.
void TZelmarJsonReader::TImpl::ReadExtras(const TJson &Json, TZelmarComponent *Component)
{
  if (Pool.size() <= PoolDepth)
    Pool.push_back(std::make_unique<TSerializationProcessReader>(*this));
  TSerializationProcessReader &Process = *Pool[PoolDepth];
  Process.SetJson(&Json);
  ++PoolDepth;
  try {
    Component->SerializeExtras(Process);
  } catch (...) {
    // Restored on failure as well, so that the pool level matches the nesting again if a caller
    // catches the error.
    --PoolDepth;
    throw;
  }
  --PoolDepth;
}

void TZelmarJsonReader::TImpl::ReadProperty(TPersistent *Instance, TComponent *Component, const TPropInfo *P,
                                            const TJson &V)
{
  // Comes before the writable check because a read-only property can still hold an object whose
  // own properties are to be read.
  if (P->Kind == tkClass) {
    ReadClassProperty(Instance, P, V);
    return;
  }
  if (!P->IsWritable())
    return;
  switch (P->Kind) {
  case tkAString:
    if (Component && P->Name == "Name")
      ReadName(Component, P, V);
    else
      PropertySetString(Instance, P, AsString(V));
    break;
  case tkInteger:
  case tkInt64:
  case tkQWord:
    PropertySetOrdinal(Instance, P, AsInt64(V));
    break;
  case tkChar: {
    const std::string &S = AsString(V);
    // Only the first byte of the string is used, and an empty string gives the zero character.
    PropertySetOrdinal(Instance, P, S.empty() ? 0 : static_cast<unsigned char>(S[0]));
    break;
  }
  case tkEnumeration:
    if (V.is_string())
      PropertySetEnumName(Instance, P, V.get_ref<const std::string &>());
    else {
      // Clamped rather than cut to 32 bits: 4294967296 would wrap to 0 and pass for the first
      // member, while clamping keeps it at 2147483647.
      const Int64 Ordinal = std::clamp<Int64>(AsInt64(V), INT32_MIN, INT32_MAX);
      PropertySetEnumOrdinal(Instance, P, static_cast<Integer>(Ordinal));
    }
    break;
  case tkBool:
    PropertySetBoolean(Instance, P, AsBoolean(V));
    break;
  case tkFloat:
    PropertySetFloatExtended(Instance, P,
                             P->FloatType == ftSingle ? AsSingle(V) : static_cast<Extended>(AsFloat(V)));
    break;
  case tkSet:
    PropertySetOrdinal(Instance, P, static_cast<Int64>(ReadSetBits(P, V)));
    break;
  case tkStringList:
    if (V.is_array()) {
      std::vector<std::string> Lines;
      Lines.reserve(V.size());
      Integer Index = 0;
      for (const TJson &E : V) {
        if (!E.is_string())
          throw EInvalidComponentFile(Format(
              "Array element %d is not a valid type for a stringlist item: \"%s\"", {Index, E.dump()}));
        Lines.push_back(E.get_ref<const std::string &>());
        ++Index;
      }
      PropertySetLines(Instance, P, Lines);
    } else
      PropertySetLines(Instance, P, SplitLines(AsString(V)));
    break;
  default:
    break; // records and unknown kinds are not read
  }
}

// Registers the component under its document name, then makes the name unique. If the owner
// already has "Button1", the new component becomes "Button2" but is still found as "Button1" in
// Loaded. Components with another owner, and empty names, skip both steps.
void TZelmarJsonReader::TImpl::ReadName(TComponent *Component, const TPropInfo *P, const TJson &V)
{
  std::string Name = AsString(V);
  if (Owner && Component->Owner() == Owner && !Name.empty()) {
    Loaded->AddOrSetValue(Name, Component);
    const TComponent *Existing = Owner->FindComponent(Name);
    if (Existing && Existing != Component) {
      // Remembered so that ReadObject can tell whether the main text merely repeated the old name.
      if (auto *ZC = dynamic_cast<TZelmarComponent *>(Component))
        ZC->SetNameBeforeRename(Name);
      Name = MakeUniqueName(*Owner, Name);
    }
  }
  PropertySetString(Component, P, Name);
}

void TZelmarJsonReader::TImpl::ReadClassProperty(TPersistent *Instance, const TPropInfo *P, const TJson &V)
{
  TObject *Current = PropertyGetInstance(Instance, P);
  // An object the property already holds is filled in place and not replaced; a string value
  // leaves it alone. Other JSON types, null included, raise.
  if (Current) {
    if (V.is_object()) {
      if (auto *Persistent = dynamic_cast<TPersistent *>(Current))
        ReadObject(V, Persistent);
    } else if (!V.is_string())
      throw EInvalidComponentFile(
          Format("Unsupported JSON type for object property: \"%s\"", {JsonTypeName(V)}));
    return;
  }
  if (V.is_string()) {
    if (!P->IsWritable())
      return;
    const std::string &Name = V.get_ref<const std::string &>();
    TComponent *Target = nullptr;
    // No component is found by the empty name: an unnamed one is no target.
    if (Name.empty())
      PropertySetInstance(Instance, P, nullptr);
    else if (Loaded->TryGetValue(Name, Target))
      PropertySetInstance(Instance, P, Target);
    else
      Pending.push_back({Instance, P, Name});
    return;
  }
  if (V.is_object()) {
    const TClassInfo *Declared = P->DeclaredClass();
    if (!Declared || !Declared->CanCreate() || !P->IsWritable())
      return;
    if (!Owner)
      throw EComponentError(
          "You must provide non-nil Owner when deserializing a component. Without an Owner, "
          "it is not possible to free the component hierarchy easily, and you will most likely "
          "have memory leaks.");
    // The class comes from the property's declaration; a class name inside V is not consulted. The
    // new component is assigned before it is read, so the property's setter sees it with its
    // defaults.
    TComponent *Created = CreateOfClass(*Declared, Owner);
    PropertySetInstance(Instance, P, Created);
    ReadObject(V, Created);
    return;
  }
  throw EInvalidComponentFile(Format("Unsupported JSON type for object property: \"%s\"", {JsonTypeName(V)}));
}

void TZelmarJsonReader::TImpl::ResolveReferencesTo(TComponent *Component)
{
  if (Pending.empty())
    return;
  const std::string &Name = Component->Name();
  // Walks backwards so that erasing an entry does not shift the ones still to be visited. The
  // entry is copied first because erase destroys it. Empty names are not put in Pending, so an
  // unnamed component matches nothing.
  for (std::size_t I = Pending.size(); I-- > 0;) {
    if (Pending[I].Name != Name)
      continue;
    const TPending Entry = Pending[I];
    Pending.erase(Pending.begin() + static_cast<std::ptrdiff_t>(I));
    PropertySetInstance(Entry.Instance, Entry.Prop, Component);
  }
}

void TZelmarJsonReader::TImpl::ResolvePendingReferences()
{
  std::vector<TPending> Entries;
  // Moved out first, so a setter that leads to new pending entries cannot disturb this loop.
  Entries.swap(Pending);
  for (const TPending &Entry : Entries) {
    TComponent *Target = nullptr;
    // The document's own components take precedence. If "Button1" was renamed to "Button2" on
    // loading, a reference to "Button1" still reaches it and not the owner's older "Button1".
    // Names absent from the document may refer to components the owner already had.
    if (!Loaded->TryGetValue(Entry.Name, Target) && Owner)
      Target = Owner->FindComponent(Entry.Name);
    if (!Target)
      WriteWarning("", Format("Cannot resolve component name \"%s\", it will be set to nil", {Entry.Name}));
    PropertySetInstance(Entry.Instance, Entry.Prop, Target);
  }
}

void TZelmarJsonReader::TImpl::FreeCreatedComponents()
{
  // Some created components may already be gone, freed along with another. These pointers are
  // therefore only compared; what gets deleted is taken from an owner's current list.
  std::unordered_set<TComponent *> Ours(Created.begin(), Created.end());
  Created.clear();
  // Both containers hold pointers to components about to be freed, so they are emptied before the
  // first delete.
  Pending.clear();
  Loaded->Clear();
  for (TComponent *AOwner : CreatedOwners) {
    if (Ours.count(AOwner))
      continue; // freed with its own owner, or ours to free below
    for (Integer I = AOwner->ComponentCount() - 1; I >= 0; --I) {
      // Deleting one component can remove several from the list. With ten entries cut to six after
      // index 9 is freed, indexes 8 to 6 are skipped and the walk resumes at 5.
      if (I >= AOwner->ComponentCount())
        continue; // freeing one freed others
      TComponent *C = AOwner->Components(I);
      if (Ours.erase(C))
        delete C;
    }
  }
  CreatedOwners.clear();
}

Integer DesignReadersRunning()
{
  return ActiveReaders;
}

// TZelmarJsonReader --------------------------------------------------------------

TZelmarJsonReader::TZelmarJsonReader()
{
  // Raised before the counter is touched, since the destructor that lowers it does not run for a
  // reader that failed to construct. For the same reason the increment is the last step.
  if (ActiveReaders >= Limits().DesignMaxNestedLoads)
    throw EInvalidComponentFile(Format("Designs are nested more than %d deep (a design loads itself?)",
                                       {Limits().DesignMaxNestedLoads}));
  FImpl = std::make_unique<TImpl>();
  if (ActiveReaders == 0)
    ComponentsCreated = 0;
  ++ActiveReaders;
}

// Frees the reader's bookkeeping but no components; those belong to their owners.
TZelmarJsonReader::~TZelmarJsonReader()
{
  --ActiveReaders;
}

TComponent *TZelmarJsonReader::Owner() const
{
  return FImpl->Owner;
}

// Set this before reading. Without an owner, names are neither recorded nor made unique, and lists
// or object properties that need new components raise.
void TZelmarJsonReader::SetOwner(TComponent *Value)
{
  FImpl->Owner = Value;
}

TComponent *TZelmarJsonReader::CreateComponentFromJson(const TDesignJson &Json, TComponent *AOwner)
{
  return FImpl->CreateComponent(Json.Value, AOwner);
}

void TZelmarJsonReader::ReadObject(const TDesignJson &Json, TPersistent *Instance)
{
  FImpl->ReadObject(Json.Value, Instance);
}

void TZelmarJsonReader::ResolvePendingReferences()
{
  FImpl->ResolvePendingReferences();
}

TComponentMap &TZelmarJsonReader::LoadedComponents()
{
  return *FImpl->Loaded;
}

std::unique_ptr<TComponentMap> TZelmarJsonReader::TakeLoadedComponents()
{
  auto Result = std::move(FImpl->Loaded);
  // A fresh map takes its place because the reading methods use Loaded without checking it for
  // null.
  FImpl->Loaded = std::make_unique<TComponentMap>();
  return Result;
}

void TZelmarJsonReader::FreeCreatedComponents()
{
  FImpl->FreeCreatedComponents();
}

} // namespace zelmar
