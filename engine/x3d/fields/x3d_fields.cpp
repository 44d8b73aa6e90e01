/*
 * Implements what X3D fields share whatever their value type: names, IS clauses, defaults, exposed
 * events, assignment, text output and animation blending. State that few fields need sits in an
 * extras record made on first use, and a flag in the field mirrors part of it so that the event
 * path need not follow the pointer. A value arrives by the input event or by Send, is compared,
 * assigned, passed to the output event if one was made, and reported to the scene by Changed.
 * Values with a partial send are accumulated instead, until ApplyPartials mixes them with the
 * reset value.
 */
#include "engine/x3d/fields/x3d_fields.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <unordered_set>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/xml_utils.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar {

namespace {

// Indexed by the number of the change kind, so the order must follow the enumeration. The
// assertion below catches a wrong count, but not two swapped entries.
constexpr const char *ChangeDescriptions[] = {
    "None",
    "Visible Geometry",
    "Visible Non-Geometry",
    "Redisplay",
    "Transform",
    "Coordinate",
    "Normal",
    "Tangent",
    "VRML 1.0 State (but not affecting geometry or Coordinate)",
    "VRML 1.0 State (affecting geometry, but not Coordinate)",
    "Light active property",
    "Light location/direction",
    "Light for shadow volumes",
    "Switch choice",
    "Color node",
    "Texture coordinate",
    "Texture transform",
    "Geometry",
    "Geometry + FontChanged",
    "Environmental sensor bounds",
    "Time stop/start/pause/resume",
    "Viewpoint vectors",
    "Viewpoint projection",
    "Texture image",
    "Texture renderer properties",
    "TextureProperties node",
    "Shadow caster",
    "Generated texture update",
    "FontStyle",
    "FontStyle + FontChanged",
    "HeadLight on",
    "ClipPlane",
    "X3DDragSensorNode.enabled",
    "NavigationInfo",
    "ScreenEffect.enabled",
    "Background",
    "Everything",
    "Shadow maps",
    "Wireframe",
    "Children",
    "Children added",
    "BBox",
    "Shapes Tree Visible",
};
static_assert(std::size(ChangeDescriptions) == chShapeTreeVisible + 1);

/* Raised while a partial value is accumulated, so that the value carrier of the
   accumulation does not blend again. */
Integer PartialAssignmentDepth = 0;

// Shared by the three abstract classes. With no creating function in it, CreateUndefinedField
// refuses these classes with an error, while X3DFieldClassData still accepts them.
constexpr TX3DFieldClassData AbstractFieldData{"XFAny", nullptr, nullptr, nullptr, 0};
constinit const TClassInfo FieldClassInfo{"TX3DField", nullptr, nullptr, &InheritsFromClass<TX3DField>,
                                          &AbstractFieldData};
constinit const TClassInfo SingleFieldClassInfo{"TX3DSingleField", &FieldClassInfo, nullptr,
                                                &InheritsFromClass<TX3DSingleField>, &AbstractFieldData};
constinit const TClassInfo MultFieldClassInfo{"TX3DMultField", &FieldClassInfo, nullptr,
                                              &InheritsFromClass<TX3DMultField>, &AbstractFieldData};

} // namespace

// The kind is used as an index without a range check: a value cast from an integer must lie
// between 0 and chShapeTreeVisible.
const char *ChangeDescription(TX3DChange Change)
{
  return ChangeDescriptions[Change];
}

// Lists the kinds in the order of their numbers, whatever order they were added in: Transform and
// Coordinate give "[Transform,Coordinate]", an empty set gives "[]".
std::string ChangesToText(TX3DChanges Changes)
{
  std::string Result = "[";
  for (Integer c = 0; c <= chShapeTreeVisible; ++c)
    if (Changes.Contains(TX3DChange(c))) {
      // Longer than the opening bracket means that an earlier kind was written, so a comma is due.
      if (Result.size() > 1)
        Result += ',';
      Result += ChangeDescriptions[c];
    }
  return Result + "]";
}

// Both a null class and a class without field data raise an error here, so callers use the
// reference without a check of their own.
const TX3DFieldClassData &X3DFieldClassData(TX3DFieldClass Class)
{
  const TX3DFieldClassData *Data = Class ? Class->ClassData<TX3DFieldClassData>() : nullptr;
  if (!Data)
    throw EInternalError(
        FormatWithDot("%s is no X3D field class", {Class ? Class->Name() : std::string("nil")}));
  return *Data;
}

// Also makes the hidden copies a field keeps of itself (own default, reset value, accumulated
// partials); those have no parent, no name and no exposed events.
std::unique_ptr<TX3DField> CreateUndefinedField(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed,
                                                std::string_view Name)
{
  const TX3DFieldClassData &Data = X3DFieldClassData(Class);
  if (!Data.CreateUndefined)
    throw EInternalError(FormatWithDot("Cannot create a field of the abstract class %s", {Class->Name()}));
  return Data.CreateUndefined(ParentNode, Exposed, Name);
}

// The class of the values that the exposed events carry. It is the field's own class unless the
// class data names another.
TX3DFieldClass ExposedEventsFieldClass(TX3DFieldClass Class)
{
  const TX3DFieldClassData &Data = X3DFieldClassData(Class);
  return Data.ExposedEvents ? Data.ExposedEvents() : Class;
}

// A class with its own event maker decides alone; the value class from ExposedEventsFieldClass is
// used only for the general TX3DEvent.
std::unique_ptr<TX3DEvent> CreateFieldEvent(TX3DFieldClass Class, TX3DFileItem *ParentNode,
                                            std::string_view Name, bool InEvent)
{
  const TX3DFieldClassData &Data = X3DFieldClassData(Class);
  if (Data.CreateEvent)
    return Data.CreateEvent(ParentNode, Name, InEvent);
  return std::make_unique<TX3DEvent>(ParentNode, Name, ExposedEventsFieldClass(Class), InEvent);
}

// TX3DFileItemList ------------------------------------------------------------------------

void TX3DFileItemList::Add(TX3DFileItem *Item)
{
  FItems.push_back(Item);
}

// Sorts the list itself, not a copy, so the order of the items stays changed after saving.
void TX3DFileItemList::SaveToStream(TX3DWriter &Writer)
{
  Sort();
  for (TX3DFileItem *Item : FItems)
    Item->SaveToStream(Writer);
}

void TX3DFileItemList::Sort()
{
  // The sort has to be stable: items with the same position keep the order in which they were
  // added.
  std::stable_sort(FItems.begin(), FItems.end(), [](const TX3DFileItem *A, const TX3DFileItem *B) {
    return A->PositionInParent() < B->PositionInParent();
  });
}

// TX3DOwnedFileItemList -------------------------------------------------------------------

void TX3DOwnedFileItemList::Add(std::unique_ptr<TX3DFileItem> Item)
{
  FItems.push_back(std::move(Item));
}

// Hands ownership to the caller and closes the gap, so no null entry stays behind. A bad index
// raises from at() before anything moves; a negative one becomes a huge unsigned number and is
// caught the same way.
std::unique_ptr<TX3DFileItem> TX3DOwnedFileItemList::Extract(Integer Index)
{
  std::unique_ptr<TX3DFileItem> Item = std::move(FItems.at(static_cast<size_t>(Index)));
  FItems.erase(FItems.begin() + Index);
  return Item;
}

// Names ---------------------------------------------------------------------------------------

namespace {
// Together with equal_to<> this lets the pool be searched by a string_view, without building a
// std::string for each lookup.
struct TNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view S) const noexcept { return std::hash<std::string_view>{}(S); }
};
using TNamePool = std::unordered_set<std::string, TNameHash, std::equal_to<>>;

/* memcmp of N bytes equal to 0, inline for the short names of fields. */
inline bool SameText(const char *A, const char *B, std::size_t N)
{
  // Two loads of 8 bytes, one from the start and one ending at the last byte, cover each length
  // from 8 to 16 by overlapping: for N = 11 they read bytes 0 to 7 and 3 to 10. Going through
  // memcpy keeps unaligned addresses legal.
  if (N >= 8 && N <= 16) {
    std::uint64_t A1, A2, B1, B2;
    std::memcpy(&A1, A, 8);
    std::memcpy(&B1, B, 8);
    std::memcpy(&A2, A + N - 8, 8);
    std::memcpy(&B2, B + N - 8, 8);
    return ((A1 ^ B1) | (A2 ^ B2)) == 0;
  }
  if (N < 8) {
    for (std::size_t I = 0; I < N; ++I)
      if (A[I] != B[I])
        return false;
    return true;
  }
  return std::memcmp(A, B, N) == 0;
}

// Never freed: a field may be destroyed after every finalisation (the names are few).
// Nodes are made on more than one thread (a large file's read): the pool takes a lock.
TNamePool *NamePool = nullptr;
std::mutex NamePoolMutex;
// Every node made names its fields and events again, nearly always from the same string
// literals of the node classes: a direct-mapped cache keyed by the text's address and
// length answers them with one comparison of the text (which also catches other text at
// a reused address), one cache per thread. A slot points into the pool, whose strings
// never move.
struct TRecentName {
  const char *Data = nullptr;
  std::size_t Size = 0;
  const std::string *Interned = nullptr;
};
constinit thread_local TRecentName RecentNames[2048] = {};

// Finds or adds the text in the pool under the lock and takes over the cache slot. The name that
// held the slot before stays in the pool; losing its slot only costs it another lookup here.
const std::string &InternNameSlow(std::string_view Name, TRecentName &Slot)
{
  const std::lock_guard Lock(NamePoolMutex);
  if (!NamePool)
    NamePool = new TNamePool;
  auto It = NamePool->find(Name);
  if (It == NamePool->end())
    It = NamePool->emplace(Name).first;
  // The key is the caller's address, not the pool's, as the next call will come with the same
  // literal. That address is only compared later, not read through the slot, so the caller's text
  // may be gone by then.
  Slot = {Name.data(), Name.size(), &*It};
  return *It;
}

} // namespace

// Equal texts give the same string object, on whichever thread they are asked for. Fields can
// therefore hold a bare pointer to their name, and two interned names can be compared by address.
const std::string &X3DInternName(std::string_view Name)
{
  const std::size_t N = Name.size();
  const auto Address = reinterpret_cast<std::uintptr_t>(Name.data());
  // The multiplication spreads the address bits upwards and the shift by 52 keeps the top 12 bits,
  // a number from 0 to 4095; the remainder brings it into the 2048 slots.
  TRecentName &Slot =
      RecentNames[((Address ^ (Address >> 12) ^ N) * 0x9E3779B97F4A7C15ull >> 52) % std::size(RecentNames)];
  if (Slot.Data == Name.data() && Slot.Size == N && SameText(Slot.Interned->data(), Name.data(), N))
    return *Slot.Interned;
  return InternNameSlow(Name, Slot);
}

// TX3DFieldOrEvent --------------------------------------------------------------------------

struct TX3DFieldOrEvent::TExtras {
  std::unique_ptr<TZelmarStringList> IsClauseNames;
  // A plain pointer: the declaration is not freed along with the extras.
  TX3DInterfaceDeclaration *InterfaceDeclaration = nullptr;
  // Fields only: the exposed events (made on first request) and the blending state.
  std::unique_ptr<TX3DEvent> EventOut;
  std::unique_ptr<TX3DEvent> EventIn;
  // The value blending starts from: ApplyPartials uses it for the share that the partials leave
  // open.
  std::unique_ptr<TX3DField> ResetValue;
  // An own default (dsOwned), never changed once made: copies of the field share it.
  std::shared_ptr<const TX3DField> Default;
  // Not owned. It is set on the field that carries a value being sent, and marks that value as one
  // part of a blend.
  TPartialSend *PartialSend = nullptr;
  std::unique_ptr<TX3DField::TPartialReceived> PartialReceived;
  TX3DFieldIgnoreInput OnIgnoreInput;
};

namespace {
// The object operator new just placed in a block; its constructor marks it.
thread_local const void *LastBlockObject = nullptr;
} // namespace

// Takes the memory from the current block of this thread when there is one with enough room left,
// otherwise from the heap. The two kinds must be released differently, which is why the object has
// to remember where it came from.
void *TX3DFieldOrEvent::operator new(std::size_t Size)
{
  if (TX3DFieldBlock *Block = detail::CurrentX3DFieldBlock) {
    const std::size_t Room = X3DFieldBlockRoom(Size);
    // Counted before the test for room, so the total also includes objects that did not fit and
    // went to the heap.
    Block->Wanted += Room;
    if (static_cast<std::size_t>(Block->End - Block->Next) >= Room) {
      void *Result = Block->Next;
      Block->Next += Room;
      // operator new cannot write into an object that does not exist yet, so it leaves the address
      // for the constructor to compare with its own.
      LastBlockObject = Result;
      return Result;
    }
  }
  return ::operator new(Size);
}

void TX3DFieldOrEvent::operator delete(void *Memory) noexcept
{
  // Only after a raising constructor, which runs while its block is current.
  const TX3DFieldBlock *Block = detail::CurrentX3DFieldBlock;
  // An address inside the block did not come from the heap and must not be given to it; its room
  // simply stays used.
  const char *P = static_cast<const char *>(Memory);
  if (Block && P >= Block->Start && P < Block->End)
    return;
  ::operator delete(Memory);
}

// Being a destroying delete, this runs with the object still alive, so BeforeDestruction sees it
// whole.
void TX3DFieldOrEvent::operator delete(TX3DFieldOrEvent *Object, std::destroying_delete_t)
{
  // Has to be read now: after the destructor call the member no longer exists.
  const bool InBlock = Object->FInBlock;
  Object->BeforeDestruction();
  Object->~TX3DFieldOrEvent();
  if (!InBlock)
    ::operator delete(static_cast<void *>(Object));
}

TX3DFieldOrEvent::TX3DFieldOrEvent(TX3DFileItem *ParentNode, TX3DName Name)
    : FParentNode(ParentNode), FName(&Name.Text())
{
  // A field made on the heap does not match the address left by operator new and keeps FInBlock
  // false. Clearing the mark stops a later object at the same address from being taken for one in
  // a block.
  if (LastBlockObject == this) {
    FInBlock = true;
    LastBlockObject = nullptr;
  }
}

TX3DFieldOrEvent::~TX3DFieldOrEvent() = default;

// Writes the bytes of this field to Image with the block mark off, since the image does not lie in
// the block of the original. Although const, it changes this object for a moment, so nothing else
// may be reading or imaging the field at the same time.
void TX3DFieldOrEvent::CopyImage(void *Image, std::size_t Size) const
{
  auto &Self = const_cast<TX3DFieldOrEvent &>(*this);
  const bool InBlock = Self.FInBlock;
  Self.FInBlock = false;
  std::memcpy(Image, static_cast<const void *>(this), Size);
  Self.FInBlock = InBlock;
}

// Makes the record on first call, even for a const field. Code that only wants to look should test
// for the record first, or each field asked would pay for an allocation.
TX3DFieldOrEvent::TExtras &TX3DFieldOrEvent::Extras() const
{
  if (!FExtras)
    FExtras = std::make_unique<TExtras>();
  return *FExtras;
}

TX3DInterfaceDeclaration *TX3DFieldOrEvent::InterfaceDeclaration() const
{
  return FExtras ? FExtras->InterfaceDeclaration : nullptr;
}

// Setting null on a field without extras does nothing, as null is what InterfaceDeclaration
// answers there already.
void TX3DFieldOrEvent::SetInterfaceDeclaration(TX3DInterfaceDeclaration *Value)
{
  if (Value || FExtras)
    Extras().InterfaceDeclaration = Value;
}

namespace {
/* Every set of alternative names in use (by major version; "" for none), each kept
   once and never freed: they come from the node definitions, a few dozen. Index 0 is
   the empty set. A field or event holds only the index. Changed under
   AlternativeNameSetsMutex; a set made is read by its index without it. */
struct TAlternativeNameSets {
  std::vector<std::unique_ptr<const std::vector<std::string>>> Sets;
  // The way back from the content of a set to its number, so that equal sets share one index.
  std::map<std::vector<std::string>, std::uint16_t> Index;
  /* Index of (set, major version, name) for the sets made by SetAlternativeName. */
  std::map<std::tuple<std::uint16_t, Integer, const std::string *>, std::uint16_t> Derived;

  TAlternativeNameSets()
  {
    // The empty set must be made first, because a field whose index is 0 is taken to have no
    // alternative names and the set is not even looked at.
    Sets.push_back(std::make_unique<const std::vector<std::string>>());
    Index.emplace(std::vector<std::string>(), 0);
  }
  std::uint16_t Intern(std::vector<std::string> Names)
  {
    // Empty names at the end say nothing, so they are cut before the search: {"", "a", ""} and
    // {"", "a"} become one set. A set with its last name removed shrinks to the empty one and gets
    // index 0 again.
    while (!Names.empty() && Names.back().empty())
      Names.pop_back();
    const auto Found = Index.find(Names);
    if (Found != Index.end())
      return Found->second;
    // The index has 16 bits. The last set allowed has number 65535, which also just fills the
    // capacity reserved in AlternativeNameSets, so push_back does not move the array under a
    // reader that holds no lock.
    if (Sets.size() > 0xFFFF)
      throw EInternalError("Too many sets of alternative field names");
    const auto Result = static_cast<std::uint16_t>(Sets.size());
    Sets.push_back(std::make_unique<const std::vector<std::string>>(Names));
    Index.emplace(std::move(Names), Result);
    return Result;
  }
};

TAlternativeNameSets &AlternativeNameSets()
{
  // A static local is initialised once even when several threads arrive together, so the reserve
  // is done before anyone can use the table.
  static TAlternativeNameSets *const Result = [] {
    auto *Sets = new TAlternativeNameSets;
    // Never moved: a set is read on any thread, without the lock, by its index.
    Sets->Sets.reserve(size_t(UINT16_MAX) + 1);
    return Sets;
  }();
  return *Result;
}
// Guards the changes of AlternativeNameSets (fields are made on the XML reader's helper
// thread too).
std::mutex AlternativeNameSetsMutex;
} // namespace

// The reference stays valid after the field's index changes, as sets are neither altered nor freed
// once made.
const std::vector<std::string> &TX3DFieldOrEvent::AlternativeNames() const
{
  return *AlternativeNameSets().Sets[FAlternativeNames];
}

void TX3DFieldOrEvent::SetAlternativeName(Integer Major, const TX3DName &Name)
{
  if (Major < 0)
    throw EInternalError(FormatWithDot("AddAlternativeName: invalid X3D major version %d", {Major}));
  // Each node of a class makes the same change of the same set again: a direct-mapped
  // cache answers it with one comparison, the index below the rest.
  struct TRecentChange {
    std::uint16_t From = 0, To = 0;
    // Negative versions were refused above, so an unused slot cannot match a request.
    Integer Major = -1;
    const std::string *Name = nullptr;
  };
  thread_local TRecentChange Recent[64];
  // Names are interned, so comparing this pointer below is as good as comparing the text.
  const std::string *Interned = &Name.Text();
  const auto Address = reinterpret_cast<std::uintptr_t>(Interned);
  TRecentChange &Slot =
      Recent[((Address >> 4) ^ (Address >> 12) ^ FAlternativeNames ^ std::uintptr_t(Major) * 7) %
             std::size(Recent)];
  // The set before the change is part of the key: the same name and version lead from different
  // sets to different results.
  if (Slot.Name == Interned && Slot.From == FAlternativeNames && Slot.Major == Major) {
    FAlternativeNames = Slot.To;
    return;
  }
  // Kept because the slow way overwrites the index, and the cache needs the one from before the
  // change.
  const std::uint16_t From = FAlternativeNames;
  SetAlternativeNameSlow(Major, Interned);
  Slot = {From, FAlternativeNames, Major, Interned};
}

// Sets are shared between fields, so a change copies the set, edits the copy and interns the
// result; this field then moves to the new index and the others keep theirs.
void TX3DFieldOrEvent::SetAlternativeNameSlow(Integer Major, const std::string *Name)
{
  TAlternativeNameSets &Sets = AlternativeNameSets();
  std::lock_guard Lock(AlternativeNameSetsMutex);
  // The same change of the same set (each node of a class makes it) is looked up once.
  const auto Key = std::make_tuple(FAlternativeNames, Major, Name);
  const auto Found = Sets.Derived.find(Key);
  if (Found != Sets.Derived.end()) {
    FAlternativeNames = Found->second;
    return;
  }
  std::vector<std::string> Names = *Sets.Sets[FAlternativeNames];
  // The position in the set is the version number: version 3 on an empty set makes four entries,
  // with "" at 0 to 2.
  if (Names.size() < size_t(Major) + 1)
    Names.resize(size_t(Major) + 1);
  Names[size_t(Major)] = *Name;
  FAlternativeNames = Sets.Intern(std::move(Names));
  // Key still holds the old index, because the tuple copied it before FAlternativeNames was
  // changed.
  Sets.Derived.emplace(Key, FAlternativeNames);
}

void TX3DFieldOrEvent::AddAlternativeName(const TX3DName &Name, Integer X3DMajorVersion)
{
  SetAlternativeName(X3DMajorVersion, Name);
}

// Stores an empty name for the version, which counts as none. Versions outside the set have
// nothing to remove and are passed over.
void TX3DFieldOrEvent::RemoveAlternativeName(Integer Major)
{
  if (Major >= 0 && size_t(Major) < AlternativeNames().size())
    SetAlternativeName(Major, "");
}

void TX3DFieldOrEvent::AssignDeepCopy(TX3DFieldOrEvent *Source, TX3DNodeDeepCopyState *)
{
  Assign(Source);
}

// Makes the list when there is none; IsClauseNamesCount and IsClauseName only look and make
// nothing.
TZelmarStringList &TX3DFieldOrEvent::IsClauseNames()
{
  TExtras &E = Extras();
  if (!E.IsClauseNames)
    E.IsClauseNames = std::make_unique<TZelmarStringList>();
  return *E.IsClauseNames;
}

Integer TX3DFieldOrEvent::IsClauseNamesCount() const
{
  return FExtras && FExtras->IsClauseNames ? FExtras->IsClauseNames->Count() : 0;
}

const std::string &TX3DFieldOrEvent::IsClauseName(Integer Index) const
{
  if (!FExtras || !FExtras->IsClauseNames)
    throw Exception(
        FormatWithDot("IsClauseNames item index %d does not exist, because IsClauseNames is empty", {Index}));
  return FExtras->IsClauseNames->Strings(Index);
}

// A null or empty list frees the stored one, and does not make extras for a field that has none.
void TX3DFieldOrEvent::IsClauseNamesAssign(const TStringList *List)
{
  if (List && List->Count() > 0)
    IsClauseNames().Assign(*List);
  else if (FExtras)
    FExtras->IsClauseNames.reset();
}

// Takes one clause and leaves the lexer on the token after the name. When the current token is not
// IS, the lexer does not move.
void TX3DFieldOrEvent::ParseIsClause(TX3DLexer &Lexer)
{
  if (!Lexer.TokenIsKeyword(vkIS))
    return;
  Lexer.NextToken();
  AddIsClauseName(Lexer.TokenName());
  Lexer.NextToken();
}

// An empty text must be refused first: sets hold "" for the versions without a name of their own,
// and the search would match those.
bool TX3DFieldOrEvent::IsName(std::string_view S) const
{
  if (S.empty())
    return false;
  if (S == *FName)
    return true;
  if (FAlternativeNames == 0)
    return false;
  const std::vector<std::string> &Names = AlternativeNames();
  return std::find(Names.begin(), Names.end(), S) != Names.end();
}

// Falls back to the main name where the version has no entry or an empty one. With the set {"",
// "choice"}, version 1 gives "choice" while versions 0 and 2 give the main name.
const std::string &TX3DFieldOrEvent::NameForVersion(Integer Major) const
{
  if (FAlternativeNames != 0) {
    const std::vector<std::string> &Names = AlternativeNames();
    if (Major >= 0 && size_t(Major) < Names.size() && !Names[size_t(Major)].empty())
      return Names[size_t(Major)];
  }
  return *FName;
}

const std::string &TX3DFieldOrEvent::NameForVersion(const TX3DWriter &Writer) const
{
  return NameForVersion(Writer.Version().Major);
}

// Copies the name as a pointer, which is enough as interned names are not freed. The parent node
// and the interface declaration stay those of this object.
void TX3DFieldOrEvent::AssignCommon(const TX3DFieldOrEvent &Source)
{
  FName = Source.FName;
  IsClauseNamesAssign(Source.FExtras ? Source.FExtras->IsClauseNames.get() : nullptr);
  SetPositionInParent(Source.PositionInParent());
  FAlternativeNames = Source.FAlternativeNames;
}

std::string TX3DFieldOrEvent::DescriptiveName() const
{
  std::string Result;
  if (FParentNode)
    Result = FParentNode->DescriptiveName() + ".";
  return Result + (FName->empty() ? std::string("<not named field>") : *FName);
}

// Writes one line for each clause, such as "fillColor IS color", under the name that the writer's
// version uses. A field without a name writes nothing.
void TX3DFieldOrEvent::SaveIsClauses(TX3DWriter &Writer)
{
  for (Integer i = 0; i < IsClauseNamesCount(); ++i) {
    const std::string &N = NameForVersion(Writer);
    if (N.empty())
      continue;
    Writer.WriteIndent(N + " ");
    Writer.Writeln("IS " + IsClauseName(i));
  }
}

// TPartialSend -------------------------------------------------------------------------------

TPartialSend::TPartialSend() : FAffectedFields(std::make_unique<TX3DFieldList>()) {}

TPartialSend::~TPartialSend() = default;

// TX3DField ------------------------------------------------------------------------------------

TX3DFieldClass TX3DField::StaticClass()
{
  return &FieldClassInfo;
}

TX3DFieldClass TX3DSingleField::StaticClass()
{
  return &SingleFieldClassInfo;
}

TX3DFieldClass TX3DMultField::StaticClass()
{
  return &MultFieldClassInfo;
}

static_assert(chShapeTreeVisible < 128, "a change kind is kept in 7 bits");

TX3DField::TX3DField([[maybe_unused]] TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed,
                     TX3DName Name)
    : TX3DFieldOrEvent(ParentNode, Name)
{
  // Linked from the start, so an input event made later subscribes the field to it and received
  // values reach the field.
  FFieldFlags = fExposedEventsLinked;
  if (Exposed)
    FFieldFlags |= fExposed; // no events to free: none are made yet
}

TX3DField::~TX3DField()
{
  // The extras belong to the base class, whose destructor would free these objects only once the
  // TX3DField part is gone, while the events still refer back to this field.
  if (TExtras *E = ExtrasIfMade()) { // while the field is whole
    E->EventOut.reset();
    E->EventIn.reset();
    E->PartialReceived.reset();
    E->ResetValue.reset();
    E->Default.reset();
  }
}

// Null means that no default is known, either because none was set or because a class default was
// recorded and there is no parent to ask.
const TX3DField *TX3DField::DefaultField() const
{
  switch (DefaultState()) {
  case dsClass: {
    const TX3DFileItem *P = ParentNode();
    return P ? P->ClassDefaultField(*this) : nullptr;
  }
  case dsOwned: {
    const TExtras *E = ExtrasIfMade();
    return E ? E->Default.get() : nullptr;
  }
  default:
    return nullptr;
  }
}

// While the parent node is being created, the present value is the one each node of that class
// starts with, so noting dsClass is enough and no copy is stored. At other times the value becomes
// this field's own default.
void TX3DField::StoreDefaultFromValueSlow()
{
  if (ParentNode() && ParentNode() == detail::X3DNodeBeingCreatedNow) {
    // The node made to hold the class's defaults is created the same way.
    if (TExtras *E = ExtrasIfMade())
      E->Default.reset();
    SetDefaultState(dsClass);
    return;
  }
  SetOwnDefault(*this);
}

// The copy is finished before it replaces the old default, so a failed assignment leaves the old
// one in place. Fields that share the old object keep it, because the pointer is exchanged and the
// object is not changed.
void TX3DField::SetOwnDefault(const TX3DField &Value)
{
  std::unique_ptr<TX3DField> D = CreateUndefinedField(ClassType(), nullptr, false, "");
  D->AssignValue(Value);
  Extras().Default = std::move(D);
  SetDefaultState(dsOwned);
}

void TX3DField::ClearDefault()
{
  if (TExtras *E = ExtrasIfMade())
    E->Default.reset();
  SetDefaultState(dsNone);
}

// Tries the cheap ways first: no default, the default of this field's own class, then sharing the
// source's object. Only when these do not apply is a new copy made.
void TX3DField::CopyDefaultFrom(const TX3DField &Source)
{
  if (&Source == this)
    return;
  const TX3DField *D = Source.DefaultField();
  if (!D) {
    ClearDefault();
    return;
  }
  // Compares addresses, not values: the source's default is the very object that this node's class
  // would answer, so nothing has to be stored here.
  if (ParentNode() && ParentNode()->ClassDefaultField(*this) == D) {
    if (TExtras *E = ExtrasIfMade())
      E->Default.reset();
    SetDefaultState(dsClass);
    return;
  }
  if (Source.DefaultState() == dsOwned && D->ClassType() == ClassType()) {
    Extras().Default = Source.ExtrasIfMade()->Default;
    SetDefaultState(dsOwned);
    return;
  }
  try {
    SetOwnDefault(*D);
  } catch (const EX3DFieldAssignInvalidClass &) {
    ClearDefault(); // a default of a class this one cannot take
  }
}

// Makes the event on first request and answers null for a field that is not exposed. Code that
// merely sends to or detaches from an event should use the IfMade variants, which leave an unused
// event unmade.
TX3DEvent *TX3DField::EventIn() const
{
  const TExtras *E = ExtrasIfMade();
  return E && E->EventIn ? E->EventIn.get() : MakeExposedEvent(true);
}

TX3DEvent *TX3DField::EventOut() const
{
  const TExtras *E = ExtrasIfMade();
  return E && E->EventOut ? E->EventOut.get() : MakeExposedEvent(false);
}

TX3DEvent *TX3DField::EventInIfMade() const
{
  const TExtras *E = ExtrasIfMade();
  return E ? E->EventIn.get() : nullptr;
}

TX3DEvent *TX3DField::EventOutIfMade() const
{
  const TExtras *E = ExtrasIfMade();
  return E ? E->EventOut.get() : nullptr;
}

// Fields without extras share one empty function that is not freed, so the returned reference is
// valid for them too.
const TX3DFieldIgnoreInput &TX3DField::OnIgnoreInput() const
{
  static const TX3DFieldIgnoreInput *const None = new TX3DFieldIgnoreInput;
  const TExtras *E = ExtrasIfMade();
  return E ? E->OnIgnoreInput : *None;
}

void TX3DField::SetOnIgnoreInput(const TX3DFieldIgnoreInput &Value)
{
  if (Value || ExtrasIfMade()) {
    Extras().OnIgnoreInput = Value;
    NotePlainReceive();
  }
}

TPartialSend *TX3DField::PartialSend() const
{
  const TExtras *E = ExtrasIfMade();
  return E ? E->PartialSend : nullptr;
}

void TX3DField::SetPartialSend(TPartialSend *Value)
{
  if (Value || ExtrasIfMade()) {
    Extras().PartialSend = Value;
    NotePlainReceive();
  }
}

TX3DField::TPartialReceived *TX3DField::PartialReceived() const
{
  const TExtras *E = ExtrasIfMade();
  return E ? E->PartialReceived.get() : nullptr;
}

TX3DField *TX3DField::ResetValue() const
{
  const TExtras *E = ExtrasIfMade();
  return E ? E->ResetValue.get() : nullptr;
}

void TX3DField::RaiseInvalidCast()
{
  throw EInvalidCast("Invalid type cast");
}

// Switching off frees both events together with their receivers, so pointers got from EventIn or
// EventOut are dead afterwards. Switching on makes nothing yet.
void TX3DField::SetExposed(bool Value)
{
  if (Value == Flag(fExposed))
    return;
  SetFlag(fExposed, Value);
  if (!Value)
    if (TExtras *E = ExtrasIfMade()) {
      E->EventOut.reset();
      E->EventIn.reset();
      NotePlainReceive();
    }
}

// Must run after each change to a handler, partial send, received partials or output event. If the
// flag were left stale, the short way in ExposedEventReceive could skip a veto, a blend or a
// listener. PartialSend counts because the flag is also looked at on the field that brings the
// value.
void TX3DField::NotePlainReceive()
{
  const TExtras *E = ExtrasIfMade();
  SetFlag(fNotPlain, E && (E->OnIgnoreInput || E->PartialSend || E->PartialReceived || E->EventOut));
}

// Gives the event the field's name with an affix, so "translation" makes "set_translation" and
// "translation_changed", and treats the alternative names likewise. The extras own the result.
TX3DEvent *TX3DField::MakeExposedEvent(bool InEvent) const
{
  if (!Flag(fExposed))
    return nullptr;
  TX3DField *Self = const_cast<TX3DField *>(this);
  std::unique_ptr<TX3DEvent> Event =
      CreateFieldEvent(ClassType(), ParentNode(), InEvent ? "set_" + Name() : Name() + "_changed", InEvent);
  Event->SetParentExposedField(Self);
  for (size_t v = 0; v < AlternativeNames().size(); ++v) {
    const std::string &N = AlternativeNames()[v];
    if (!N.empty())
      Event->AddAlternativeName(InEvent ? "set_" + N : N + "_changed", Integer(v));
  }
  // Only the input event feeds the field; subscribing to the output as well would send each value
  // back to where it came from.
  if (InEvent && Flag(fExposedEventsLinked))
    Event->AddNotification(Self->OwnReceiver());
  std::unique_ptr<TX3DEvent> &Slot = InEvent ? Extras().EventIn : Extras().EventOut;
  Slot = std::move(Event);
  // An output event ends the plain way of receiving, since values now have to be passed on.
  Self->NotePlainReceive();
  return Slot.get();
}

// With no input event made, changing the flag is enough: MakeExposedEvent reads it when the event
// is first asked for.
void TX3DField::SetExposedEventsLinked(bool Value)
{
  if (Value == Flag(fExposedEventsLinked))
    return;
  SetFlag(fExposedEventsLinked, Value);
  if (TX3DEvent *In = EventInIfMade()) {
    if (Value)
      In->AddNotification(OwnReceiver());
    else
      In->RemoveNotification(OwnReceiver());
  }
}

// Only events already made are told. Later ones pick up the whole set of names when they are made.
void TX3DField::AddAlternativeName(const TX3DName &Name, Integer X3DMajorVersion)
{
  TX3DFieldOrEvent::AddAlternativeName(Name, X3DMajorVersion);
  if (TX3DEvent *Out = EventOutIfMade())
    Out->AddAlternativeName(Name.Text() + "_changed", X3DMajorVersion);
  if (TX3DEvent *In = EventInIfMade())
    In->AddAlternativeName("set_" + Name.Text(), X3DMajorVersion);
}

// Makes the output event if needed, and from then on values received by this field are also sent
// out.
void TX3DField::AddNotification(const TX3DEventReceive &Receiver)
{
  if (!Flag(fExposed))
    throw EInternalError(FormatWithDot("AddNotification: field %s is not exposed", {DescriptiveName()}));
  EventOut()->AddNotification(Receiver);
}

void TX3DField::RemoveNotification(const TX3DEventReceive &Receiver)
{
  if (!Flag(fExposed))
    throw EInternalError(FormatWithDot("RemoveNotification: field %s is not exposed", {DescriptiveName()}));
  if (TX3DEvent *Out = EventOutIfMade())
    Out->RemoveNotification(Receiver);
}

// The output event carries every value that gets here, even one equal to the old, while the scene
// hears only of a real change. Listeners are served before the scene is told.
inline void TX3DField::PassOnReceived(bool Differs, const TX3DField &Value, const TX3DTime &Time)
{
  if (TX3DEvent *Out = EventOutIfMade()) // not made: nobody listens
    Out->Send(Value, Time);
  // A receiver of Out may have started blending here: then the blend reports the change.
  const TPartialReceived *Received = PartialReceived();
  if (Differs && !(Received && Received->PartialValue))
    Changed();
}

void TX3DField::AssignPlainValueAndReport(const TX3DField &Source)
{
  if (AssignPlainValueDiffers(Source))
    Changed();
}

void TX3DField::ReceivePlainValueAndSend(const TX3DField &Value, const TX3DTime &Time)
{
  PassOnReceived(AssignPlainValueDiffers(Value), Value, Time);
}

void TX3DField::ExposedEventReceive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
{
  // Most values arrive unvetoed, without a partial send, at a field that is not blending
  // and whose output nobody listens to (not made): one typed compare and copy, and the
  // change report in the same call. The flags of the two fields tell it.
  if (ReceivesPlainly(Value)) [[likely]] {
    AssignPlainValueAndReport(Value);
    return;
  }
  ExposedEventReceiveChecked(Event, Value, Time);
}

// Second attempt at a short way, for fields whose flag is up. An output event alone raises the
// flag, yet needs no more than the same compare and copy followed by a send; only a veto handler
// or blending goes on to the slow way.
void TX3DField::ExposedEventReceiveChecked(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
{
  // The receiver lives on EventIn, in the extras.
  const TExtras *E = ExtrasIfMade();
  const TExtras *ValueExtras = Value.ExtrasIfMade();
  if (E && !E->OnIgnoreInput && !E->PartialReceived && !(ValueExtras && ValueExtras->PartialSend))
      [[likely]] {
    if (!E->EventOut) {
      AssignPlainValueAndReport(Value);
      return;
    }
    ReceivePlainValueAndSend(Value, Time);
    return;
  }
  ExposedEventReceiveSlow(Event, Value, Time);
}

// The order matters: the handler may refuse the value before anything changes, then a partial
// value that cannot be blended is dropped, and only then is the field written.
void TX3DField::ExposedEventReceiveSlow(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
{
  if (const TExtras *E = ExtrasIfMade())
    if (E->OnIgnoreInput && E->OnIgnoreInput(*this, Event, Value, Time))
      return;
  if (IgnoresPartialSend(Value))
    return;
  // Compared before the assignment, as the old value is gone after it.
  const bool Differs = !FastEqualsValue(Value);
  AssignValue(Value);
  PassOnReceived(Differs, Value, Time);
}

// Reading -------------------------------------------------------------------------------------

void TX3DField::Parse(TX3DLexer &Lexer, TX3DReader &Reader, bool IsClauseAllowed)
{
  try {
    if (IsClauseAllowed && Lexer.TokenIsKeyword(vkIS))
      ParseIsClause(Lexer);
    else
      ParseValue(Lexer, Reader);
  } catch (EX3DClassicReadError &E) {
    // The lexer does not know where its text came from, so the address is added on the way out;
    // the error itself still goes to the caller.
    E.SetUrlWhenUnknown(Reader.BaseUrl());
    throw;
  }
}

void TX3DField::ParseXMLAttributeLexer(TX3DLexer &Lexer, TX3DReader &Reader)
{
  ParseValue(Lexer, Reader);
}

// Out of line: the lexer's frame stays off the quick way.
[[gnu::noinline]] void TX3DField::ParseXMLAttributeByLexer(std::string_view AttributeValue,
                                                           TX3DReader &Reader)
{
  // A malformed attribute costs only this field: the read error becomes a warning and the caller
  // goes on with the element. Exceptions of other classes pass through.
  try {
    TX3DLexer Lexer(AttributeValue, Reader.Version());
    ParseXMLAttributeLexer(Lexer, Reader);
  } catch (const EX3DClassicReadError &E) {
    WriteWarning("VRML/X3D", "Error when reading field \"" + Name() + "\" value: " + E.Message());
  }
}

void TX3DField::ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader)
{
  // Logged tokens come from a lexer only.
  ParseXMLAttributeQuickFirstBy(
      AttributeValue, Reader, [&](std::string_view Value) { return ParseXMLAttributeQuick(Value, Reader); });
}

// False stands for "not read here", which leaves the text to the lexer; a type with a quick reader
// of its own answers true when it has taken the value.
bool TX3DField::ParseXMLAttributeQuick(std::string_view, TX3DReader &)
{
  return false;
}

// Looks at the first child element only, so a field with several misplaced nodes gives a single
// warning.
void TX3DField::ParseXMLElement(const TDOMElement &Element, TX3DReader &)
{
  TXMLElementIterator Children(Element);
  if (Children.GetNext())
    WriteWarning(
        "VRML/X3D",
        FormatWithDot("X3D field \"%s\" is not SFNode or MFNode, but a node value (XML element \"%s\") "
                      "is specified",
                      {Name(), Children.Current().TagNameUtf8()}));
}

// Writing --------------------------------------------------------------------------------------

TSaveToXmlMethod TX3DField::SaveToXml()
{
  // A value that came from an IS clause is not written as a value, since SaveIsClauses writes the
  // clause in its place.
  if (Flag(fValueFromIsClause) || EqualsDefaultValue())
    return sxNone;
  return SaveToXmlValue();
}

// Classic encoding puts the name, a space and the value on a line; XML puts name="value" on a line
// of its own. In XML a field without a name is written only when the caller asked for the bare
// value.
void TX3DField::FieldSaveToStream(TX3DWriter &Writer, bool FieldSaveWhenDefault,
                                  bool XmlAvoidSavingNameBeforeValue)
{
  const std::string &N = NameForVersion(Writer);
  if (Flag(fValueFromIsClause) || (!FieldSaveWhenDefault && EqualsDefaultValue()))
    return;
  switch (Writer.Encoding()) {
  case xeClassic:
    if (!N.empty())
      Writer.WriteIndent(N + " ");
    SaveToStreamValue(Writer);
    Writer.Writeln();
    break;
  case xeXML:
    if (!N.empty() || XmlAvoidSavingNameBeforeValue) {
      const TSaveToXmlMethod Method = SaveToXml();
      if ((Method == sxAttribute || Method == sxAttributeCustomQuotes) && !XmlAvoidSavingNameBeforeValue) {
        Writer.Writeln();
        Writer.WriteIndent(N + "=");
      }
      // With sxAttributeCustomQuotes the name is written but no quotes are, so SaveToStreamValue
      // has to bring its own.
      if (Method == sxAttribute)
        Writer.Write("\"");
      SaveToStreamValue(Writer);
      if (Method == sxAttribute)
        Writer.Write("\"");
    }
    break;
  default:
    throw EInternalError("TX3DField.FieldSaveToStream Encoding?");
  }
}

// Values ---------------------------------------------------------------------------------------

bool TX3DField::Equals(const TX3DField &Other) const
{
  // The base has no value to compare, so equality here is that of the names alone.
  return Name() == Other.Name();
}

// Does nothing for types that cannot interpolate. Blending asks CanAssignLerp before it
// accumulates, so such a field gets no partial value to apply.
void TX3DField::AssignLerp(Double, const TX3DField &, const TX3DField &) {}

void TX3DField::AssignCommon(const TX3DField &Source)
{
  // Has to be found out before the base call below, which overwrites the name.
  const bool NameChanged = Name() != Source.Name();
  TX3DFieldOrEvent::AssignCommon(Source);
  SetFlag(fValueFromIsClause, Source.Flag(fValueFromIsClause));
  // May free the events when the source is not exposed, so they are fetched only after this.
  SetExposed(Source.Flag(fExposed));
  if (!Flag(fExposed))
    return;
  // Events made before take the new names; those not made yet take them when made.
  for (TX3DEvent *Event : {EventOutIfMade(), EventInIfMade()}) {
    if (!Event)
      continue;
    const bool In = Event->InEvent();
    if (NameChanged)
      Event->SetName(In ? "set_" + Name() : Name() + "_changed");
    for (size_t v = 0; v < AlternativeNames().size(); ++v) {
      const std::string &N = AlternativeNames()[v];
      if (!N.empty())
        Event->AddAlternativeName(In ? "set_" + N : N + "_changed", Integer(v));
      else
        Event->RemoveAlternativeName(Integer(v));
    }
  }
}

void TX3DField::AssignValueRaiseInvalidClass(const TX3DField &Source) const
{
  throw EX3DFieldAssignInvalidClass(FormatWithDot("Cannot assign VRML/X3D field %s (%s) from %s (%s)",
                                                  {Name(), X3DType(), Source.Name(), Source.X3DType()}));
}

// Does the bookkeeping of an assignment and copies no value itself: it drops the IS mark, feeds a
// partial value into the blend, and ends a running blend when a plain value comes.
void TX3DField::AssignValue(const TX3DField &Source)
{
  SetFlag(fValueFromIsClause, false);
  if (Source.PartialSend()) [[unlikely]] {
    // A blended value: accumulated by a field that interpolates (not by the
    // assignments the accumulation itself makes).
    if (PartialAssignmentDepth == 0 && CanAssignLerp())
      AccumulatePartial(Source);
    // Leaves before the reset below, which would throw away the partials just accumulated.
    return;
  }
  if (TExtras *E = ExtrasIfMade())
    if (E->PartialReceived) {
      E->PartialReceived.reset(); // a plain assignment ends the blending
      NotePlainReceive();
    }
}

bool TX3DField::AssignPlainValueDiffers(const TX3DField &Source)
{
  const bool Differs = !FastEqualsValue(Source);
  AssignValue(Source);
  return Differs;
}

// Out of line: the plain assignment above is on the path of every event.
[[gnu::noinline]] void TX3DField::AccumulatePartial(const TX3DField &Source)
{
  // Lowers the count again even when an assignment inside throws; a count left above zero would
  // switch off the blending of every field.
  struct TDepth {
    TDepth() { ++PartialAssignmentDepth; }
    ~TDepth() { --PartialAssignmentDepth; }
    TDepth(const TDepth &) = delete;
    TDepth &operator=(const TDepth &) = delete;
  } Depth;
  TPartialSend &P = *Source.PartialSend();
  TExtras &E = Extras();
  if (!E.PartialReceived) {
    E.PartialReceived = std::make_unique<TPartialReceived>();
    NotePlainReceive();
    if (!E.ResetValue) {
      WriteWarningUncategorized(FormatWithDot(
          "Initializing field \"%s\" reset value when the animation starts. It is more reliable to set "
          "TimeSensor.detectAffectedFields to TRUE to have animation blending (cross-fading) working "
          "perfectly.",
          {DescriptiveName()}));
      SaveResetValue();
    }
  }
  TPartialReceived &Received = *E.PartialReceived;
  if (!Received.PartialValue) {
    Received.PartialValue = CreateUndefinedField(ClassType(), nullptr, false, "");
    // Source still carries its partial send, so without the raised depth this call would start
    // accumulating in PartialValue itself, and so on without end.
    Received.PartialValue->AssignValue(Source);
  } else {
    const Single Total = Received.PartialsTotal;
    // Keeps a mean weighted by the partials. With 0.25 received so far and 0.75 arriving, T is 1 -
    // 0.25 / 1.0 = 0.75: a quarter of the old mean and three quarters of the new value.
    const Single T = 1 - Total / (Total + P.Partial());
    Received.PartialValue->AssignLerp(T, *Received.PartialValue, Source);
  }
  // Added only now, because the formula above needs the total without the new part.
  Received.PartialsTotal += P.Partial();
  // Lets the holder of the partial send find the fields that took a share of it.
  P.AffectedFields().Add(this);
}

// Sending and changes -----------------------------------------------------------------------------

void TX3DField::Changed()
{
  // The flag is raised only after a dynamic_cast has proved the class of the parent, which is what
  // makes the static_cast valid. The scene itself is not remembered; with none, the change goes
  // unreported.
  if (FParentSceneLinked) [[likely]] {
    if (TX3DEventsEngine *Scene = static_cast<const TX3DSceneLinkedItem *>(ParentNode())->Scene())
      Scene->ChangedField(*this);
    return;
  }
  ChangedAskingParent();
}

// A parent without a scene leaves the flag down, so the question is put again at the next change.
void TX3DField::ChangedAskingParent()
{
  if (TX3DFileItem *Node = ParentNode())
    if (TX3DEventsEngine *Scene = Node->Scene()) {
      // Asked once of a node (another item that answers a scene is asked every time).
      FParentSceneLinked = dynamic_cast<const TX3DSceneLinkedItem *>(Node) != nullptr;
      Scene->ChangedField(*this);
    }
}

// All three are needed: the field must have events, and the time of the event comes from the scene
// of its node.
bool TX3DField::SendsByEvent() const
{
  return Flag(fExposed) && ParentNode() && ParentNode()->Scene();
}

// With a scene the value takes the event way, through the veto handler and on to the listeners.
// Without one it is assigned directly, and neither the handler nor an output event comes into
// play.
void TX3DField::Send(const TX3DField &Value)
{
  if (SendsByEvent()) {
    EventIn()->Send(Value, ParentNode()->Scene()->NextEventTime());
    return;
  }
  if (IgnoresPartialSend(Value))
    return;
  const bool Differs = !FastEqualsValue(Value);
  AssignValue(Value);
  if (Differs)
    Changed();
}

// True only for a partial value whose sender asks to be ignored by fields that cannot interpolate;
// plain values are not ignored here.
bool TX3DField::IgnoresPartialSend(const TX3DField &Value) const
{
  const TPartialSend *P = Value.PartialSend();
  return P && P->IgnoreIfCannotLerp() && !CanAssignLerp();
}

// Blending cycles -----------------------------------------------------------------------------------

void TX3DField::SaveResetValue()
{
  TExtras &E = Extras();
  E.ResetValue.reset();
  E.ResetValue = CreateUndefinedField(ClassType(), nullptr, false, "");
  E.ResetValue->AssignValue(*this);
}

// Does nothing when no reset value was saved. The assignment also ends a running blend, and the
// change is reported even if the value was the same.
void TX3DField::RestoreResetValue()
{
  TX3DField *Reset = ResetValue();
  if (!Reset)
    return;
  AssignValue(*Reset);
  Changed();
}

// Mixes the accumulated mean with the reset value by the sum of the partials: 0.3 and 0.3 give
// 0.6, so the field gets 60% of the mean and keeps 40% of the reset value. Without partials since
// the last call the field is left alone.
void TX3DField::ApplyPartials()
{
  TPartialReceived *Received = PartialReceived();
  if (!Received || !Received->PartialValue)
    return;
  const Single Total = Received->PartialsTotal;
  // The margin of 0.01 lets rounding in the sum pass without a warning.
  if (Total > 1.01f)
    WriteWarningUncategorized(FormatWithDot(
        "During animation blending, the partials sum in > 1: %f on field %s", {Total, DescriptiveName()}));
  if (TX3DField *Reset = ResetValue())
    AssignLerp(Total, *Reset, *Received->PartialValue);
  // Only the contents are cleared, ready for the next round. The record stays, so the field counts
  // as blending until a plain assignment or ForgetPartials removes it.
  Received->PartialsTotal = 0;
  Received->PartialValue.reset();
  Changed();
}

// Drops the partials without applying them; the field's value and its reset value stay as they
// are.
void TX3DField::ForgetPartials()
{
  if (TExtras *E = ExtrasIfMade()) {
    E->PartialReceived.reset();
    NotePlainReceive();
  }
}

// TX3DFieldList ----------------------------------------------------------------------------------------

void TX3DFieldList::RemoveAt(Integer Index)
{
  if (Index < 0 || size_t(Index) >= FItems.size())
    throw ERangeError(FormatWithDot("List index (%d) out of bounds", {Index}));
  FItems.erase(static_cast<size_t>(Index));
}

// Removes the first occurrence only and answers the index it had, or -1 when the field is not in
// the list.
Integer TX3DFieldList::Remove(const TX3DField *Field)
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Field) {
      FItems.erase(i);
      return static_cast<Integer>(i);
    }
  return -1;
}

// Alternative names count too, for every version, and the first field that answers to the name
// wins.
Integer TX3DFieldList::IndexOfName(std::string_view Name) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->IsName(Name))
      return static_cast<Integer>(i);
  return -1;
}

// Raises an error for an unknown name, so the result needs no test; use IndexOfName where a
// missing field is normal.
TX3DField *TX3DFieldList::ByName(std::string_view Name) const
{
  const Integer i = IndexOfName(Name);
  if (i < 0)
    throw EX3DNotFound(FormatWithDot("Field name \"%s\" not found", {Name}));
  return FItems[static_cast<size_t>(i)];
}

// "set_fraction" gives "fraction" with InEvent true, "fraction_changed" gives "fraction" with it
// false, and other names give an empty view. The prefix is tested first, so "set_a_changed" is the
// input of "a_changed". The result points into EventName, which has to outlive it.
std::string_view ExposedEventFieldName(std::string_view EventName, bool &InEvent)
{
  InEvent = EventName.starts_with("set_");
  if (InEvent)
    return EventName.substr(4);
  if (EventName.ends_with("_changed"))
    return EventName.substr(0, EventName.size() - 8);
  return {};
}

// Answers -1 and leaves Event untouched when the name has neither affix, when nothing remains
// beside the affix, or when the field is missing or not exposed.
Integer TX3DFieldList::IndexOfExposedEvent(const std::string &EventName, TX3DEvent *&Event) const
{
  bool InEvent;
  const std::string_view FieldName = ExposedEventFieldName(EventName, InEvent);
  if (FieldName.empty())
    return -1;
  const Integer i = IndexOfName(FieldName);
  if (i < 0 || !FItems[size_t(i)]->Exposed())
    return -1;
  Event = FItems[size_t(i)]->ExposedEvents(InEvent);
  return i;
}

} // namespace zelmar
