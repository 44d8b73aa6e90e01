/*
 * Binds X3D node names to nodes, finds either from the other, and reads, writes and copies the
 * IMPORT and EXPORT statements that refer to nodes by name. TX3DNodeNames keeps its records in a
 * vector, their text in one shared buffer, and two linear-probing tables over them: one by name,
 * filled as names are bound, and one by node, built when first needed. Records of a destroyed node
 * are blanked in place, so record numbers hold until blanks pass half of the vector and Compact
 * renumbers. Import and export statements fill their fields from a lexer or an XML element, then
 * pass themselves to the reader. Exports and export lists point at each other without owning, so
 * each side must sign off from the other before it goes.
 */
#include "engine/x3d/core/x3d_node_names.h"

#include <algorithm>
#include <cstring>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/xml_utils.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_names.h"

namespace zelmar {

namespace {

/* A prototype instance node (its class comes with the prototype instances): its
   name passes to its expansion without the warning about reused names. */
bool IsPrototypeNode(const TX3DNode *Node)
{
  // Climbs from the node's own class to the root, so classes derived from the prototype node class
  // match too. Node must not be null.
  for (const TClassInfo *C = Node->ClassType(); C; C = C->Parent())
    if (C->Name() == "TX3DPrototypeNode")
      return true;
  return false;
}

} // namespace

// Value is written only when the attribute exists. Callers rely on this: after a false result they
// try an older attribute or set a default.
bool AttributeX3DName(const TDOMElement &Element, const std::string &AttributeName, std::string &Value)
{
  std::string Raw;
  if (!Element.AttributeString(AttributeName, Raw))
    return false;
  Value = DecodeX3DName(Raw);
  return true;
}

// TX3DNodeNames ------------------------------------------------------------------------------------

TX3DNodeNames::TX3DNodeNames(bool AutoRemove) : FAutoRemove(AutoRemove)
{
  // The subscription holds this object's address, so the destructor has to withdraw it under the
  // same FAutoRemove test. Without FAutoRemove the object does not subscribe, and its records keep
  // their node pointers when nodes are destroyed. The shared list may be absent, hence the null
  // check here and in the destructor.
  if (FAutoRemove)
    if (TNodeDestructionNotificationList *Any = AnyNodeDestructionNotifications())
      Any->Add(TNodeDestructionNotification::Method<&TX3DNodeNames::DestructionNotification>(this));
}

TX3DNodeNames::~TX3DNodeNames()
{
  if (FAutoRemove)
    if (TNodeDestructionNotificationList *Any = AnyNodeDestructionNotifications())
      Any->Remove(TNodeDestructionNotification::Method<&TX3DNodeNames::DestructionNotification>(this));
}

namespace {

// Copies the bytes instead of casting the pointer, because P may have any alignment. The value
// depends on the machine's byte order, so hashes built from it belong in memory, not in files.
template <class T> T LoadWord(const char *P)
{
  T Result;
  std::memcpy(&Result, P, sizeof(T));
  return Result;
}

/* The hash of a node name, inline and a word at a time (names are short: the
   library's hash cost as much as the rest of a binding). The last word overlaps the
   one before; the length tells such texts apart. The name's last byte is added after
   the mixing of the rest: names that count up in their last character, as programs
   write them, sit side by side in the index, so binding them in turn reads one cache
   line for several names where a full mix would read one line (a miss: the index is
   large) for each. */
std::uint32_t NameHash(std::string_view Name)
{
  constexpr std::uint64_t K = 0x9E3779B97F4A7C15u;
  const char *const P = Name.data();
  const size_t N = Name.size();
  if (N == 0)
    return 0;
  // The rest: the name without its last byte.
  const size_t R = N - 1;
  // Seeding with the length separates names whose loaded words are equal: "aaa" and "aaaa" leave
  // rests of 2 and 3 bytes that load the same three characters.
  std::uint64_t H = (std::uint64_t(R) + 1) * K;
  std::uint64_t Last;
  if (R >= 8) {
    // Stops before the final word, which is loaded separately from the end. With R = 20 the loop
    // takes bytes 0-7 and 8-15, and Last takes 12-19; with R = 16 it takes 0-7 and Last takes
    // 8-15.
    for (size_t I = 0; I + 8 < R; I += 8) {
      H = (H ^ LoadWord<std::uint64_t>(P + I)) * K;
      H ^= H >> 29;
    }
    Last = LoadWord<std::uint64_t>(P + R - 8);
  } else if (R >= 4)
    Last = LoadWord<std::uint32_t>(P) | std::uint64_t(LoadWord<std::uint32_t>(P + R - 4)) << 32;
  else if (R > 0)
    Last = static_cast<unsigned char>(P[0]) | unsigned(static_cast<unsigned char>(P[R / 2])) << 8 |
           unsigned(static_cast<unsigned char>(P[R - 1])) << 16;
  else
    Last = 0;
  // Mixed so that the low bits, which the index takes, depend on every byte.
  H ^= Last;
  H ^= H >> 33;
  H *= 0xff51afd7ed558ccdu;
  H ^= H >> 33;
  H *= 0xc4ceb9fe1a85ec53u;
  H ^= H >> 33;
  // "Box1" and "Box2" share the rest "Box", so their hashes differ by exactly 1 and their home
  // slots are neighbours. The sum may wrap around, which does no harm as the tables mask it
  // anyway.
  return static_cast<std::uint32_t>(H) + static_cast<unsigned char>(P[R]);
}

std::size_t NodeHash(const TX3DNode *Node)
{
  // Node addresses differ in their middle bits: mix them all into the low ones.
  std::uint64_t X = reinterpret_cast<std::uintptr_t>(Node);
  X ^= X >> 33;
  X *= 0xff51afd7ed558ccdULL;
  X ^= X >> 33;
  return static_cast<std::size_t>(X);
}

/* A table size that keeps Count entries at most half full. */
std::size_t TableSizeFor(std::size_t Count)
{
  std::size_t Size = 16;
  while (Size < Count * 2)
    Size *= 2;
  return Size;
}

/* Removes the entry at Slot of a linear-probing table by shifting back the entries
   after it that would no longer be found (no tombstones). */
template <class TSlot, class TIsFree, class THome>
void EraseSlot(std::vector<TSlot> &Slots, std::size_t Slot, TIsFree IsFree, THome Home)
{
  const std::size_t Mask = Slots.size() - 1;
  std::size_t Hole = Slot;
  // Follows the run of occupied slots up to the first free one. In a table of 16 with the hole at
  // 14, an entry at 0 whose home is 15 stays, since a probe from 15 still reaches it; one whose
  // home is 14 moves into the hole, because a probe for it would now stop at 14.
  for (std::size_t J = (Hole + 1) & Mask; !IsFree(Slots[J]); J = (J + 1) & Mask) {
    const std::size_t H = Home(Slots[J]) & Mask;
    // The entry at J stays when its home lies cyclically in (Hole, J].
    const bool Stays = Hole <= J ? (Hole < H && H <= J) : (Hole < H || H <= J);
    if (!Stays) {
      Slots[Hole] = Slots[J];
      Hole = J;
    }
  }
  Slots[Hole] = TSlot{};
}

} // namespace

// Returns the slot that holds Name or, if there is none, the free slot where it would go; callers
// tell them apart by Record == 0. The table must not be empty, or the mask would be meaningless.
// Comparing the stored hash first avoids reading record text for most slots passed.
size_t TX3DNodeNames::NameSlot(std::string_view Name, std::uint32_t Hash) const
{
  const std::size_t Mask = FNameSlots.size() - 1;
  for (std::size_t I = Hash & Mask;; I = (I + 1) & Mask) {
    const TNameSlot &S = FNameSlots[I];
    if (S.Record == 0 || (S.Hash == Hash && SameShortText(NameOf(FItems[S.Record - 1]), Name)))
      return I;
  }
}

// Works as NameSlot does, with a null Node marking a free slot. The table must already have been
// allocated.
size_t TX3DNodeNames::NodeSlot(const TX3DNode *Node) const
{
  const std::size_t Mask = FNodeSlots.size() - 1;
  for (std::size_t I = NodeHash(Node) & Mask;; I = (I + 1) & Mask)
    if (FNodeSlots[I].Node == Node || !FNodeSlots[I].Node)
      return I;
}

// Adds a name that the caller knows is not indexed yet; no check for duplicates is made here. The
// table stores Record + 1, as 0 marks a free slot, so the largest 32-bit value cannot be taken as
// a record number.
void TX3DNodeNames::IndexName(std::uint32_t Hash, size_t Record)
{
  if (Record >= UINT32_MAX)
    throw EInternalError("TX3DNodeNames: too many node names");
  // Needs only the hash kept in the slot, so moving entries to a larger table reads no name text.
  const auto Place = [this](const TNameSlot &S) {
    const std::size_t Mask = FNameSlots.size() - 1;
    std::size_t I = S.Hash & Mask;
    while (FNameSlots[I].Record != 0)
      I = (I + 1) & Mask;
    FNameSlots[I] = S;
  };
  if ((FNamesIndexed + 1) * 2 > FNameSlots.size()) {
    // Old is allocated at the new size and then swapped in, so a failed allocation leaves the
    // index as it was. The ninth name meets a table of 16 (18 > 16) and grows it to 32; the first
    // name meets an empty table and gets 16 slots.
    std::vector<TNameSlot> Old(TableSizeFor(FNamesIndexed + 1));
    Old.swap(FNameSlots);
    for (const TNameSlot &S : Old)
      if (S.Record != 0)
        Place(S);
  }
  Place(TNameSlot{Hash, static_cast<std::uint32_t>(Record + 1)});
  ++FNamesIndexed;
}

// Finds the node's entry or adds one with Count 0; the caller then counts the record and sets
// First. The reference lasts until the table next grows or an entry is erased.
TX3DNodeNames::TNodeSlot &TX3DNodeNames::IndexNode(const TX3DNode *Node) const
{
  if ((FNodesIndexed + 1) * 2 > FNodeSlots.size()) {
    std::vector<TNodeSlot> Old(TableSizeFor(FNodesIndexed + 1));
    Old.swap(FNodeSlots);
    for (const TNodeSlot &S : Old)
      if (S.Node)
        FNodeSlots[NodeSlot(S.Node)] = S;
  }
  TNodeSlot &Slot = FNodeSlots[NodeSlot(Node)];
  if (!Slot.Node) {
    Slot = TNodeSlot{Node, 0, 0};
    ++FNodesIndexed;
  }
  return Slot;
}

// Does nothing for a name that is not indexed, which the rollback in BindNamedRecord relies on.
// The record must still hold its text when this is called, because the lookup compares names
// through it.
void TX3DNodeNames::UnindexName(std::string_view Name)
{
  if (FNameSlots.empty())
    return;
  const std::size_t Slot = NameSlot(Name, NameHash(Name));
  if (FNameSlots[Slot].Record == 0)
    return;
  EraseSlot(
      FNameSlots, Slot, [](const TNameSlot &S) { return S.Record == 0; },
      [](const TNameSlot &S) { return std::size_t(S.Hash); });
  --FNamesIndexed;
}

// Drops the whole entry, whatever its Count. Slot must be occupied, since the number of indexed
// nodes is lowered without a test. Later entries may shift, so slot numbers and references taken
// earlier may afterwards denote another node.
void TX3DNodeNames::UnindexNode(size_t Slot)
{
  EraseSlot(
      FNodeSlots, Slot, [](const TNodeSlot &S) { return !S.Node; },
      [](const TNodeSlot &S) { return NodeHash(S.Node); });
  --FNodesIndexed;
}

// The counters go to zero together with the tables, as they decide when a table grows. Clearing
// FNodeIndexMade makes the next search by node rebuild that index.
void TX3DNodeNames::ClearIndexes()
{
  FNameSlots.clear();
  FNodeSlots.clear();
  FNamesIndexed = 0;
  FNodesIndexed = 0;
  FNodeIndexMade = false;
}

// Notes for each node the lowest record number and how many records name it. The cost is put off
// until a search by node or a destroyed node asks for it; from then on BindNamedRecord keeps the
// index current.
void TX3DNodeNames::MakeNodeIndex() const
{
  if (FNodeIndexMade)
    return;
  // Sized as if each record had a different node, so the table does not grow during the loop.
  FNodeSlots.assign(TableSizeFor(FItems.size()), TNodeSlot{});
  FNodesIndexed = 0;
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].Node && FItems[I].NameSize != 0) {
      TNodeSlot &Records = IndexNode(FItems[I].Node);
      if (Records.Count++ == 0)
        Records.First = static_cast<std::uint32_t>(I);
    }
  FNodeIndexMade = true;
}

// Lets a caller start loading the home slot of a name it will bind shortly, then pass the returned
// hash to BindNamedRecord. The hash depends on the name alone, so it stays right if the table
// grows in between; then only the prefetch is wasted.
std::uint32_t TX3DNodeNames::PrefetchName(std::string_view Name) const
{
  const std::uint32_t Hash = NameHash(Name);
  if (!FNameSlots.empty())
    __builtin_prefetch(FNameSlots.data() + (Hash & (FNameSlots.size() - 1)));
  return Hash;
}

size_t TX3DNodeNames::BindNamedRecord(TX3DNode *Node, bool Finished, const std::string &BindToName)
{
  return BindNamedRecord(Node, Finished, BindToName, NameHash(BindToName));
}

// Hash must be NameHash(BindToName), and the name must not be empty, because NameSize 0 marks a
// removed record. The returned record number holds until Compact or SetRecords renumbers the
// records.
size_t TX3DNodeNames::BindNamedRecord(TX3DNode *Node, bool Finished, const std::string &BindToName,
                                      std::uint32_t Hash)
{
  // A node finished with no DEF inside it: its record is the last one (each name
  // has one record), no lookup needed.
  if (!FItems.empty()) {
    TRecord &Last = FItems.back();
    if (Last.Node == Node && SameShortText(NameOf(Last), BindToName)) {
      Last.Finished = Finished;
      return FItems.size() - 1;
    }
  }
  // One lookup for a new name (the common case: every DEF of a file).
  const size_t Slot = FNameSlots.empty() ? 0 : NameSlot(BindToName, Hash);
  if (FNameSlots.empty() || FNameSlots[Slot].Record == 0) {
    const size_t I = FItems.size();
    // Remembered so that the text added for this record can be cut off again if indexing fails.
    const size_t TextSize = FNameText.Size();
    FItems.push_back(NewRecord(FNameText, Node, BindToName, Finished));
    try {
      // The free slot the lookup stopped at is where the name goes, unless the index
      // grows first.
      if (!FNameSlots.empty() && (FNamesIndexed + 1) * 2 <= FNameSlots.size() && I + 1 < UINT32_MAX) {
        FNameSlots[Slot] = TNameSlot{Hash, static_cast<std::uint32_t>(I + 1)};
        ++FNamesIndexed;
      } else
        IndexName(Hash, I);
      if (FNodeIndexMade) {
        TNodeSlot &Records = IndexNode(Node);
        if (Records.Count++ == 0)
          Records.First = static_cast<std::uint32_t>(I);
      }
    } catch (...) {
      // The name leaves the index before its record and text go, since the lookup reads both. If
      // the failure came before the name was indexed, this call finds nothing and changes nothing.
      UnindexName(BindToName);
      FItems.pop_back();
      FNameText.Truncate(TextSize);
      throw;
    }
    return I;
  }
  // A known name keeps its record, number and text, and the node bound last wins. Binding the same
  // node again changes nothing but Finished.
  const size_t I = FNameSlots[Slot].Record - 1;
  TRecord &Rec = FItems[I];
  if (Rec.Node != Node) {
    if (!IsPrototypeNode(Rec.Node) && !IsPrototypeNode(Node))
      WriteWarningUncategorized(FormatWithDot(
          "Node name \"%s\" used multiple times for different nodes (%s and %s). This is not allowed in "
          "X3D.\n"
          "  Possible reasons:\n"
          "  1. You opened an X3D model generated by older TGE tools, that didn't force node names unique "
          "when "
          "input had non-unique names. Regenerate this X3D model using latest TGE tools.\n"
          "  2. You opened a VRML model with non-unique names. Non-unique names are valid in VRML, but we "
          "recommend to upgrade all VRML models to X3D and make names unique.",
          {BindToName, Rec.Node->X3DType(), Node->X3DType()}));
    const TX3DNode *Old = Rec.Node;
    Rec.Node = Node;
    if (FNodeIndexMade) {
      // The new node's slot first: the old node's entry may move when erased.
      TNodeSlot &NewRecords = IndexNode(Node);
      // First has to stay the lowest record number of the node: if its first record was 7 and it
      // now takes over record 2, First becomes 2.
      if (NewRecords.Count++ == 0 || NewRecords.First > I)
        NewRecords.First = static_cast<std::uint32_t>(I);
      // Looked up only after IndexNode, which may have grown the table and moved the old node's
      // entry.
      const size_t OldSlot = NodeSlot(Old);
      TNodeSlot &OldRecords = FNodeSlots[OldSlot];
      if (OldRecords.Node) {
        // Rare: a node under several names.
        if (--OldRecords.Count == 0)
          UnindexNode(OldSlot);
        else if (OldRecords.First == I)
          OldRecords.First = static_cast<std::uint32_t>(FindNodeFrom(Old, I + 1));
      }
    }
  }
  Rec.Finished = Finished;
  return I;
}

// Returns null for an unknown or empty name and then leaves Finished as the caller set it.
TX3DNode *TX3DNodeNames::Bound(const std::string &Name, bool &Finished) const
{
  const Integer I = IndexOfName(Name);
  if (I == -1)
    return nullptr;
  Finished = FItems[size_t(I)].Finished;
  return FItems[size_t(I)].Node;
}

// Looks at the node's first record alone. A null node or one without a name counts as not
// unfinished.
bool TX3DNodeNames::IsUnfinished(const TX3DNode *Node) const
{
  const Integer I = IndexOfNode(Node);
  return I != -1 && !FItems[size_t(I)].Finished;
}

// Gives the lowest record number of the node, or -1. The first test also spares building the index
// when no record is left.
Integer TX3DNodeNames::IndexOfNode(const TX3DNode *Node) const
{
  if (FItems.size() == FRemoved || !Node)
    return -1;
  MakeNodeIndex();
  const TNodeSlot &S = FNodeSlots[NodeSlot(Node)];
  return S.Node ? Integer(S.First) : -1;
}

Integer TX3DNodeNames::IndexOfName(const std::string &Name) const
{
  if (FNameSlots.empty() || Name.empty())
    return -1;
  const TNameSlot &S = FNameSlots[NameSlot(Name, NameHash(Name))];
  return S.Record == 0 ? -1 : Integer(S.Record - 1);
}

// Copies live records only, so the copy may number them differently. Nodes go through CopyState,
// and SetRecords then indexes all names at once.
std::unique_ptr<TX3DNodeNames> TX3DNodeNames::DeepCopy(TX3DNodeDeepCopyState &CopyState) const
{
  auto Result = std::make_unique<TX3DNodeNames>(FAutoRemove);
  std::vector<TX3DNodeNameRec> Copies;
  for (const TX3DNodeNameRec &Rec : Records())
    Copies.push_back({CopyState.DeepCopy(Rec.Node), Rec.Name, Rec.Finished});
  Result->SetRecords(std::move(Copies));
  return Result;
}

// Blanks the records of the dying node instead of erasing them, as both tables store record
// numbers that erasing would shift. Of the node only its address is used.
void TX3DNodeNames::DestructionNotification(TX3DNode &Node)
{
  if (FItems.size() == FRemoved)
    return;
  MakeNodeIndex();
  const size_t Slot = NodeSlot(&Node);
  if (!FNodeSlots[Slot].Node)
    return;
  // First and Count are taken out before UnindexNode, which can move another node's entry into
  // this slot. With records 3 and 8, the loop blanks 3, searches from 4, blanks 8 and stops
  // without scanning further.
  size_t I = FNodeSlots[Slot].First;
  size_t Left = FNodeSlots[Slot].Count;
  UnindexNode(Slot);
  while (Left > 0 && I < FItems.size()) {
    // Has to come before the record is blanked, as the lookup needs its name.
    UnindexName(NameOf(FItems[I]));
    FItems[I] = TRecord{};
    ++FRemoved;
    if (--Left > 0)
      I = FindNodeFrom(&Node, I + 1);
  }
  // Waiting until more than half are blank spreads the cost of compacting over many removals: of
  // 10 records, the sixth removal triggers it.
  if (FRemoved * 2 > FItems.size())
    Compact();
}

// Scans in order and returns the number of records when nothing is found, which ends the loop in
// DestructionNotification.
size_t TX3DNodeNames::FindNodeFrom(const TX3DNode *Node, size_t Start) const
{
  for (size_t J = Start; J < FItems.size(); ++J)
    if (FItems[J].Node == Node)
      return J;
  return FItems.size();
}

// Builds records and text aside and then moves both in, because each record's offset has meaning
// only with the buffer it was appended to. Records with a repeated name are all kept, but a lookup
// by name finds the first.
void TX3DNodeNames::SetRecords(std::vector<TX3DNodeNameRec> Records)
{
  std::vector<TRecord> Items;
  Items.reserve(Records.size());
  TNameText Text;
  for (const TX3DNodeNameRec &Rec : Records)
    Items.push_back(NewRecord(Text, Rec.Node, Rec.Name, Rec.Finished));
  FItems = std::move(Items);
  FNameText = std::move(Text);
  FRemoved = 0;
  Reindex();
}

// Leaves out removed records, so a position in the result need not match the number that Items
// takes.
std::vector<TX3DNodeNameRec> TX3DNodeNames::Records() const
{
  std::vector<TX3DNodeNameRec> Result;
  for (const TRecord &Rec : FItems)
    if (Rec.NameSize != 0)
      Result.push_back({Rec.Node, std::string(NameOf(Rec)), Rec.Finished});
  return Result;
}

// Index counts removed records too, and for those the name comes back empty. A negative index
// becomes a huge unsigned one, so at() throws for it as for one past the end.
TX3DNodeNameRec TX3DNodeNames::Items(Integer Index) const
{
  const TRecord &Rec = FItems.at(static_cast<size_t>(Index));
  return {Rec.Node, std::string(NameOf(Rec)), Rec.Finished};
}

// Returns an offset, not a pointer, since Grow moves the buffer. Name must not point into this
// same buffer, which Grow would release before the copy.
std::uint32_t TX3DNodeNames::TNameText::Append(std::string_view Name)
{
  const std::size_t N = Name.size();
  if (N > FRoom - FSize)
    Grow(N);
  char *const To = FData.get() + FSize;
  const char *const From = Name.data();
  // Names are short: copied by two words that may overlap, without the library's call.
  if (N >= 8 && N <= 16) {
    // An 11-byte name is copied as bytes 0-7 and 3-10; the shared bytes are simply written twice.
    std::memcpy(To, From, 8);
    std::memcpy(To + N - 8, From + N - 8, 8);
  } else if (N >= 4 && N < 8) {
    std::memcpy(To, From, 4);
    std::memcpy(To + N - 4, From + N - 4, 4);
  } else if (N < 4) {
    for (std::size_t I = 0; I < N; ++I)
      To[I] = From[I];
  } else
    std::memcpy(To, From, N);
  const auto At = static_cast<std::uint32_t>(FSize);
  FSize += N;
  return At;
}

void TX3DNodeNames::TNameText::Grow(std::size_t Count)
{
  // Offsets are 32-bit.
  if (Count >= UINT32_MAX - FSize)
    throw EInternalError("TX3DNodeNames: too much node name text");
  // At least doubles, so appending many names copies little on average. A full buffer of 256
  // becomes 512, while a first name of 300 bytes gets exactly 300. The new block is filled before
  // the old one is replaced, so a failed allocation loses nothing.
  const std::size_t Room = std::max({std::size_t(256), FRoom * 2, FSize + Count});
  auto Data = std::make_unique_for_overwrite<char[]>(Room);
  if (FSize)
    std::memcpy(Data.get(), FData.get(), FSize);
  FData = std::move(Data);
  FRoom = Room;
}

// Changes the numbers of the records after a removed one, so numbers obtained before are no longer
// valid. With nothing removed it returns early and they keep their meaning.
void TX3DNodeNames::Compact()
{
  if (FRemoved == 0)
    return;
  std::erase_if(FItems, [](const TRecord &Rec) { return Rec.NameSize == 0; });
  // The text of the names left, without that of the records dropped.
  TNameText Text;
  // NameOf still reads the old buffer through the old offset, so FNameText may be replaced only
  // after the loop.
  for (TRecord &Rec : FItems)
    Rec.NameAt = Text.Append(NameOf(Rec));
  FNameText = std::move(Text);
  FRemoved = 0;
  Reindex();
}

// Rebuilds the index by name alone; the one by node waits for MakeNodeIndex.
void TX3DNodeNames::Reindex()
{
  ClearIndexes();
  for (size_t I = 0; I < FItems.size(); ++I) {
    if (FItems[I].NameSize == 0)
      continue;
    // The first record of a name wins, as a map insertion does.
    const std::string_view Name = NameOf(FItems[I]);
    const std::uint32_t Hash = NameHash(Name);
    if (FNameSlots.empty() || FNameSlots[NameSlot(Name, Hash)].Record == 0)
      IndexName(Hash, I);
  }
}

// TX3DPrototypeNames ----------------------------------------------------------------------------------

void TX3DPrototypeNames::Bind(const std::string &Name, TX3DPrototypeBase *Proto)
{
  std::weak_ptr<TX3DPrototypeBase> Handle;
  if (Proto)
    Handle = Proto->AliveHandle();
  for (auto &Item : FItems)
    if (Item.first == Name) {
      Item.second = std::move(Handle);
      return;
    }
  FItems.emplace_back(Name, std::move(Handle));
}

// A name whose prototype has been destroyed gives null, just like an unknown name.
TX3DPrototypeBase *TX3DPrototypeNames::Bound(const std::string &Name) const
{
  for (const auto &Item : FItems)
    if (Item.first == Name)
      return Item.second.lock().get(); // the handle does not own: the pointer stays valid
  return nullptr;
}

// TX3DImportableNames ---------------------------------------------------------------------------------

void TX3DImportableNames::Bind(const std::string &InlineName, std::unique_ptr<TX3DNodeNames> Names)
{
  for (auto &Item : FItems)
    if (Item.first == InlineName) {
      Item.second = std::move(Names);
      return;
    }
  FItems.emplace_back(InlineName, std::move(Names));
}

TX3DNodeNames *TX3DImportableNames::Bound(const std::string &InlineName) const
{
  for (const auto &Item : FItems)
    if (Item.first == InlineName)
      return Item.second.get();
  return nullptr;
}

// TX3DImport ---------------------------------------------------------------------------------------------

void TX3DImport::Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader)
{
  Lexer.NextToken();
  Lexer.CheckTokenIs(vtName, "Inline node name");
  InlineNodeName = Lexer.TokenX3DName();
  Lexer.NextToken();
  Lexer.CheckTokenIs(vtPeriod);
  Lexer.NextToken();
  Lexer.CheckTokenIs(vtName, "imported node name");
  ImportedNodeName = Lexer.TokenX3DName();
  Lexer.NextToken();
  if (Lexer.TokenIsKeyword(vkAS)) {
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtName, "alias for imported node name");
    ImportedNodeAlias = Lexer.TokenX3DName();
    Lexer.NextToken();
  } else
    ImportedNodeAlias = ImportedNodeName;
  // Called last, when all three names are set, since the reader gets this object itself.
  Reader.DoImport(*this);
}

// On a missing required name it warns, returns false and does not reach the reader, so a
// half-filled import is not acted on.
bool TX3DImport::ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader)
{
  if (!AttributeX3DName(Element, "inlineDEF", InlineNodeName)) {
    WriteWarning("VRML/X3D", "Missing IMPORT \"inlineDEF\" attribute");
    return false;
  }
  if (!AttributeX3DName(Element, "importedDEF", ImportedNodeName)) {
    WriteWarning("VRML/X3D", "Missing IMPORT \"importedDEF\" attribute, looking for older \"exportedDEF\"");
    if (!AttributeX3DName(Element, "exportedDEF", ImportedNodeName)) {
      WriteWarning("VRML/X3D",
                   "Missing IMPORT attribute: neighter \"importedDEF\" nor older \"exportedDEF\" found");
      return false;
    }
  }
  if (!AttributeX3DName(Element, "AS", ImportedNodeAlias))
    ImportedNodeAlias = ImportedNodeName;
  Reader.DoImport(*this);
  return true;
}

void TX3DImport::SaveToStream(TX3DWriter &Writer)
{
  if (InlineNodeName.empty() || ImportedNodeName.empty()) {
    WriteWarningUncategorized(
        FormatWithDot("Cannot save IMPORT statement to X3D: empty Inline or imported node name (\"%s.%s\")",
                      {InlineNodeName, ImportedNodeName}));
    return;
  }
  // An empty alias names nothing that a route could reach: the node keeps its own name.
  const bool HasAlias = !ImportedNodeAlias.empty() && ImportedNodeAlias != ImportedNodeName;
  switch (Writer.Encoding()) {
  case xeClassic: {
    std::string S = "IMPORT " + EncodeX3DName(InlineNodeName) + "." + EncodeX3DName(ImportedNodeName);
    if (HasAlias)
      S += " AS " + EncodeX3DName(ImportedNodeAlias);
    Writer.WritelnIndent(S);
    break;
  }
  case xeXML: {
    // Names are encoded twice, in this order: first to a valid X3D name, then as an XML attribute
    // value.
    std::string S = "<IMPORT inlineDEF=" + EncodeXmlString(EncodeX3DName(InlineNodeName)) +
                    " importedDEF=" + EncodeXmlString(EncodeX3DName(ImportedNodeName));
    if (HasAlias)
      S += " AS=" + EncodeXmlString(EncodeX3DName(ImportedNodeAlias));
    Writer.WritelnIndent(S + " />");
    break;
  }
  default:
    throw EInternalError("TX3DImport.SaveToStream Encoding?");
  }
}

// An import holds names and no node pointers, so nothing has to be mapped through the copy state.
std::unique_ptr<TX3DImport> TX3DImport::DeepCopy(TX3DNodeDeepCopyState &) const
{
  auto Result = std::make_unique<TX3DImport>();
  Result->InlineNodeName = InlineNodeName;
  Result->ImportedNodeName = ImportedNodeName;
  Result->ImportedNodeAlias = ImportedNodeAlias;
  Result->SetPositionInParent(PositionInParent());
  return Result;
}

// TX3DExport ---------------------------------------------------------------------------------------------

TX3DExport::~TX3DExport()
{
  SetExportedNode(nullptr);
  for (TX3DExportList *List : FLists)
    List->Unregister(this);
}

// Keeps exactly one notification registered on the current node. Setting the same node again
// returns early and does not register a second one.
void TX3DExport::SetExportedNode(TX3DNode *Value)
{
  if (Value == FExportedNode)
    return;
  if (FExportedNode)
    FExportedNode->RemoveDestructionNotification(Notification());
  FExportedNode = Value;
  if (FExportedNode)
    FExportedNode->AddDestructionNotification(Notification());
}

void TX3DExport::DestructionNotification(TX3DNode &Node)
{
  if (&Node == FExportedNode)
    FExportedNode = nullptr;
}

// Same token contract as TX3DImport::Parse. An empty alias means the node is exported under its
// own name, as SaveToStream resolves it, so it is cleared when AS is absent.
void TX3DExport::Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader)
{
  Lexer.NextToken();
  Lexer.CheckTokenIs(vtName, "exported node name");
  const std::string NodeName = Lexer.TokenX3DName();
  Lexer.NextToken();
  if (Lexer.TokenIsKeyword(vkAS)) {
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtName, "alias for exported node name");
    ExportedAlias = Lexer.TokenX3DName();
    Lexer.NextToken();
  } else
    ExportedAlias.clear();
  Reader.DoExport(*this, NodeName);
}

bool TX3DExport::ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader)
{
  std::string NodeName;
  if (!AttributeX3DName(Element, "localDEF", NodeName)) {
    WriteWarning("VRML/X3D", "Missing EXPORT \"localDEF\" attribute");
    return false;
  }
  if (!AttributeX3DName(Element, "AS", ExportedAlias))
    ExportedAlias.clear();
  Reader.DoExport(*this, NodeName);
  return true;
}

void TX3DExport::SaveToStream(TX3DWriter &Writer)
{
  if (!FExportedNode) {
    WriteWarningUncategorized("Cannot save EXPORT statement to X3D: Exported node not set");
    return;
  }
  // The node may be written under another name than its own (see TX3DWriterNames);
  // the name it is exported under stays its own.
  const auto *Names = dynamic_cast<const TX3DWriterNames *>(&Writer);
  const std::string NodeName = Names ? Names->WrittenName(*FExportedNode) : FExportedNode->X3DName();
  if (NodeName.empty()) {
    WriteWarningUncategorized(
        FormatWithDot("Cannot save EXPORT statement to X3D: Exported node %s has empty name",
                      {FExportedNode->DescriptiveName()}));
    return;
  }
  // A node named "Box" but written as "Box_2" gives "EXPORT Box_2 AS Box", which keeps the
  // exported name unchanged. Written as "Box" and without an alias, it needs no AS part.
  const std::string Alias = ExportedAlias.empty() ? FExportedNode->X3DName() : ExportedAlias;
  const bool HasAlias = !Alias.empty() && Alias != NodeName;
  switch (Writer.Encoding()) {
  case xeClassic: {
    std::string S = "EXPORT " + EncodeX3DName(NodeName);
    if (HasAlias)
      S += " AS " + EncodeX3DName(Alias);
    Writer.WritelnIndent(S);
    break;
  }
  case xeXML: {
    std::string S = "<EXPORT localDEF=" + EncodeXmlString(EncodeX3DName(NodeName));
    if (HasAlias)
      S += " AS=" + EncodeXmlString(EncodeX3DName(Alias));
    Writer.WritelnIndent(S + " />");
    break;
  }
  default:
    throw EInternalError("TX3DExport.SaveToStream Encoding?");
  }
}

// The map in CopyState yields one copy per export, however many lists hold it. Later calls return
// the same raw pointer, so a caller must not treat each result as a new object to delete.
TX3DExport *TX3DExport::DeepCopy(TX3DNodeDeepCopyState &CopyState) const
{
  const auto Found = CopyState.CopiedExports.find(this);
  if (Found != CopyState.CopiedExports.end())
    return static_cast<TX3DExport *>(Found->second);
  auto Result = std::make_unique<TX3DExport>();
  // An export whose node was destroyed has no node to copy: the copy has none either.
  Result->SetExportedNode(CopyState.DeepCopy(FExportedNode));
  Result->ExportedAlias = ExportedAlias;
  Result->SetPositionInParent(PositionInParent());
  CopyState.CopiedExports[this] = Result.get();
  return Result.release();
}

// TX3DExportList -----------------------------------------------------------------------------------------

TX3DExportList::~TX3DExportList()
{
  Truncate(0);
}

// Records the link on both sides. An export added twice appears twice in FItems and twice in its
// FLists, and the removing methods count on that balance.
void TX3DExportList::Add(TX3DExport *Item)
{
  FItems.push_back(Item);
  Item->FLists.push_back(this);
}

void TX3DExportList::Remove(TX3DExport *Item)
{
  const auto Before = FItems.size();
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
  // Erases one back link per removed entry: if the export was listed twice, the size drops by two
  // and the loop runs twice.
  for (size_t I = FItems.size(); I < Before; ++I) {
    auto &Lists = Item->FLists;
    Lists.erase(std::find(Lists.begin(), Lists.end(), this));
  }
}

// Unlinks exports from the end until NewCount remain, without deleting them; a NewCount at or
// above the current count changes nothing.
void TX3DExportList::Truncate(Integer NewCount)
{
  while (Count() > NewCount) {
    TX3DExport *Item = FItems.back();
    FItems.pop_back();
    auto &Lists = Item->FLists;
    Lists.erase(std::find(Lists.begin(), Lists.end(), this));
  }
}

// One-sided removal for the export's destructor, which is walking its own FLists at that moment.
void TX3DExportList::Unregister(TX3DExport *Item)
{
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
}

// Keeps the order. An export that is in several lists copied with the same CopyState stays shared
// between their copies.
std::unique_ptr<TX3DExportList> TX3DExportList::DeepCopy(TX3DNodeDeepCopyState &CopyState) const
{
  auto Result = std::make_unique<TX3DExportList>();
  for (TX3DExport *E : FItems)
    Result->Add(E->DeepCopy(CopyState));
  return Result;
}

} // namespace zelmar
