#include "engine/x3d/core/x3d_node.h"

#include <new>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/carved_memory.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/base/string_list.h"
#include "engine/base/string_utils.h"
#include "engine/base/typed_lists.h"
#include "engine/files/uri.h"
#include "engine/files/url_origin.h"
#include "engine/math/boxes.h"
#include "engine/math/transformation.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node_names.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_routes.h"

namespace zelmar {

namespace {

TGlobalOwner<TNodeDestructionNotificationList> GAnyNodeDestructionNotifications;
// This thread's own list (SetThreadNodeDestructionNotifications), or null.
thread_local TNodeDestructionNotificationList *GThreadNodeDestructionNotifications = nullptr;

/* Nodes whose deletion waits for the outermost destruction: freeing a node releases
   its children, which may free them in turn; deleting them one after another instead
   of inside each other keeps the stack flat for graphs of any depth. Each thread frees
   its own. */
thread_local std::vector<TX3DNode *> GPendingDeletes;
thread_local bool GDeleting = false;

[[noreturn]] void RaiseIndex(Integer Index)
{
  throw ERangeError(FormatWithDot("List index (%d) out of bounds", {Index}));
}

} // namespace

// Node classes ---------------------------------------------------------------------------

const TX3DNodeClassData &X3DNodeClassData(TX3DNodeClass Class)
{
  const TX3DNodeClassData *Data = Class ? Class->ClassData<TX3DNodeClassData>() : nullptr;
  if (!Data)
    throw EInternalError("Not an X3D node class: " + (Class ? Class->Name() : std::string("nil")));
  return *Data;
}

bool X3DNodeClassIsForVersion(TX3DNodeClass Class, const TX3DVersion &Version)
{
  const TX3DNodeClassData &Data = X3DNodeClassData(Class);
  return !Data.IsForVersion || Data.IsForVersion(Version);
}

namespace {
[[noreturn, gnu::cold]] void RaiseCannotCreateX3DNode(TX3DNodeClass Class)
{
  X3DNodeClassData(Class); // raises for a class that is no node class
  throw EInternalError("Cannot create a node of the abstract class " + Class->Name());
}
} // namespace

TX3DNode *CreateX3DNode(TX3DNodeClass Class, const std::string &X3DName, const std::string &BaseUrl)
{
  // The class data read here: the readers create every node through this.
  const TX3DNodeClassData *Data = Class ? Class->ClassData<TX3DNodeClassData>() : nullptr;
  if (!Data || !Data->Create) [[unlikely]]
    RaiseCannotCreateX3DNode(Class);
  return Data->Create(X3DName, BaseUrl);
}

bool X3DVersionIsVRML1(const TX3DVersion &Version)
{
  return Version.Major <= 1;
}

bool X3DVersionAtLeast2(const TX3DVersion &Version)
{
  return Version.Major >= 2;
}

bool X3DVersionAtLeast3(const TX3DVersion &Version)
{
  return Version.Major >= 3;
}

const TClassInfo *TNodeFunctionality::StaticClass()
{
  static const TClassInfo Info{"TNodeFunctionality", nullptr, nullptr,
                               &InheritsFromClass<TNodeFunctionality>};
  return &Info;
}

void TTransformFunctionality::ApplyTransform(TTransformation &) {}

TBox3D TBoundedNodeFunctionality::BBox() const
{
  throw EInternalError("TBoundedNodeFunctionality.BBox is abstract");
}

bool TBoundedNodeFunctionality::BBoxDisplay() const
{
  throw EInternalError("TBoundedNodeFunctionality.BBoxDisplay is abstract");
}

bool TBoundedNodeFunctionality::Visible() const
{
  throw EInternalError("TBoundedNodeFunctionality.Visible is abstract");
}

// Destruction notifications ----------------------------------------------------------------------

TNodeDestructionNotificationList *AnyNodeDestructionNotifications()
{
  if (TNodeDestructionNotificationList *Own = GThreadNodeDestructionNotifications) [[unlikely]]
    return Own;
  return GAnyNodeDestructionNotifications.get();
}

TNodeDestructionNotificationList *
SetThreadNodeDestructionNotifications(TNodeDestructionNotificationList *List)
{
  TNodeDestructionNotificationList *Former = GThreadNodeDestructionNotifications;
  GThreadNodeDestructionNotifications = List;
  return Former;
}

void CreateAnyNodeDestructionNotifications()
{
  if (!GAnyNodeDestructionNotifications)
    GAnyNodeDestructionNotifications = std::make_unique<TNodeDestructionNotificationList>();
}

void FreeAnyNodeDestructionNotifications()
{
  GAnyNodeDestructionNotifications.reset();
}

// TX3DNodeList -----------------------------------------------------------------------------------

TX3DNodeList::~TX3DNodeList()
{
  if (FAutoRemove)
    for (TX3DNode *N : *this)
      Unwatch(N);
  Reset();
}

void TX3DNodeList::RaiseOutOfRange()
{
  throw std::out_of_range("TX3DNodeList: index out of range");
}

void TX3DNodeList::Reset() noexcept
{
  if (FCapacity > 1)
    ::operator delete(FHeap);
  FFirst = nullptr;
  FCount = 0;
  FCapacity = 1;
}

void TX3DNodeList::Grow(std::size_t Needed)
{
  // The first room on the heap holds three: the smallest heap block has room for them anyway.
  const std::size_t Capacity = std::max<std::size_t>({3, Needed, std::size_t(FCapacity) * 2});
  if (Capacity > INT32_MAX)
    throw std::length_error("TX3DNodeList: too many nodes");
  auto **Items = static_cast<TX3DNode **>(::operator new(Capacity * sizeof(TX3DNode *)));
  std::copy_n(Data(), FCount, Items);
  if (FCapacity > 1)
    ::operator delete(FHeap);
  FHeap = Items;
  FCapacity = static_cast<std::uint32_t>(Capacity);
}

void TX3DNodeList::Watch(TX3DNode *Node)
{
  if (FAutoRemove && Node)
    Node->AddDestructionNotification(
        TNodeDestructionNotification::Method<&TX3DNodeList::NodeDestroyed>(this));
}

void TX3DNodeList::Unwatch(TX3DNode *Node)
{
  if (FAutoRemove && Node)
    Node->RemoveDestructionNotification(
        TNodeDestructionNotification::Method<&TX3DNodeList::NodeDestroyed>(this));
}

void TX3DNodeList::NodeDestroyed(TX3DNode &Node)
{
  TX3DNode **Items = Data();
  FCount = static_cast<std::uint32_t>(std::remove(Items, Items + FCount, &Node) - Items);
}

void TX3DNodeList::SetItem(Integer Index, TX3DNode *Node)
{
  if (Index < 0 || Index >= Count())
    RaiseIndex(Index);
  TX3DNode *&Slot = Data()[Index];
  if (Slot == Node)
    return;
  Watch(Node);
  Unwatch(Slot);
  Slot = Node;
}

void TX3DNodeList::Add(TX3DNode *Node)
{
  // As Insert at the end.
  if (FCount < FCapacity && !FAutoRemove) [[likely]] {
    Data()[FCount++] = Node;
    return;
  }
  Insert(Count(), Node);
}

void TX3DNodeList::Insert(Integer Index, TX3DNode *Node)
{
  if (Index < 0 || Index > Count())
    RaiseIndex(Index);
  if (FCount == FCapacity)
    Grow(std::size_t(FCount) + 1);
  Watch(Node);
  TX3DNode **Items = Data();
  std::copy_backward(Items + Index, Items + FCount, Items + FCount + 1);
  Items[Index] = Node;
  ++FCount;
}

void TX3DNodeList::Delete(Integer Index)
{
  Extract(Index);
}

Integer TX3DNodeList::Remove(TX3DNode *Node)
{
  const Integer I = IndexOf(Node);
  if (I >= 0)
    Delete(I);
  return I;
}

TX3DNode *TX3DNodeList::Extract(Integer Index)
{
  if (Index < 0 || Index >= Count())
    RaiseIndex(Index);
  TX3DNode **Items = Data();
  TX3DNode *Node = Items[Index];
  std::copy(Items + Index + 1, Items + FCount, Items + Index);
  --FCount;
  Unwatch(Node);
  return Node;
}

void TX3DNodeList::Clear()
{
  if (!FAutoRemove) {
    Reset();
    return;
  }
  const std::vector<TX3DNode *> Old(begin(), end());
  Reset();
  for (TX3DNode *N : Old)
    Unwatch(N);
}

void TX3DNodeList::SetCount(Integer NewCount)
{
  if (NewCount < 0)
    RaiseIndex(NewCount);
  while (Count() > NewCount)
    Extract(Count() - 1);
  if (static_cast<std::uint32_t>(NewCount) > FCapacity)
    Grow(static_cast<std::size_t>(NewCount));
  std::fill(Data() + FCount, Data() + NewCount, nullptr);
  FCount = static_cast<std::uint32_t>(NewCount);
}

Integer TX3DNodeList::IndexOf(const TX3DNode *Node) const
{
  const auto It = std::find(begin(), end(), Node);
  return It == end() ? -1 : Integer(It - begin());
}

Integer TX3DNodeList::IndexOfName(const std::string &Name) const
{
  if (Name.empty())
    return -1;
  TX3DNode *const *Items = Data();
  for (std::uint32_t I = 0; I < FCount; ++I)
    if (Items[I] && Items[I]->X3DName() == Name)
      return Integer(I);
  return -1;
}

TX3DNode *TX3DNodeList::FindName(const std::string &Name) const
{
  const Integer I = IndexOfName(Name);
  return I < 0 ? nullptr : Data()[I];
}

void TX3DNodeList::AddIfNotExists(TX3DNode *Node)
{
  if (!Contains(Node))
    Add(Node);
}

bool TX3DNodeList::Equals(const TX3DNodeList &Other) const
{
  return std::equal(begin(), end(), Other.begin(), Other.end());
}

void TX3DNodeList::Assign(const TX3DNodeList &Source)
{
  if (&Source == this)
    return;
  AssignArray(Source.Vector());
}

void TX3DNodeList::AssignArray(std::span<TX3DNode *const> Nodes)
{
  const std::vector<TX3DNode *> Copy(Nodes.begin(), Nodes.end());
  Clear();
  for (TX3DNode *N : Copy)
    Add(N);
}

void TX3DNodeList::SetAutoRemove(bool Value)
{
  if (Value == FAutoRemove)
    return;
  if (FCount != 0)
    throw Exception("Cannot change TX3DNodeList.AutoRemove when list is not empty");
  FAutoRemove = Value;
}

Integer TX3DNodeClassesList::IndexOfAnyAncestor(const TX3DNode *Node) const
{
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I]->IsInstance(Node))
      return Integer(I);
  return -1;
}

// Deep copy ------------------------------------------------------------------------------------

TX3DNode *TX3DNodeDeepCopyState::DeepCopy(TX3DNode *Source)
{
  if (!Source)
    return nullptr;
  const auto It = CopiedNodes.find(Source);
  if (It != CopiedNodes.end())
    return It->second;
  // How deep copies recurse before the rest is postponed.
  constexpr Integer MaxRecursion = 200;
  if (FDepth >= MaxRecursion) {
    TX3DNode *Result = Source->CreateEmptyCopy();
    CopiedNodes[Source] = Result;
    FPending.emplace_back(Source, Result);
    return Result;
  }
  ++FDepth;
  TX3DNode *Result = nullptr;
  try {
    Result = Source->DeepCopyWithState(*this);
  } catch (...) {
    --FDepth;
    throw;
  }
  --FDepth;
  return Result;
}

void TX3DNodeDeepCopyState::FinishPending()
{
  while (!FPending.empty()) {
    const auto [Source, Copy] = FPending.back();
    FPending.pop_back();
    ++FDepth;
    try {
      Source->DeepCopyContent(*Copy, *this);
    } catch (...) {
      --FDepth;
      FPending.clear();
      throw;
    }
    --FDepth;
  }
}

// TX3DNodeLists ----------------------------------------------------------------------------------

void TX3DNodeLists::RaiseInUse()
{
  throw EInternalError("TX3DNodeLists.Lend: the lists are in use");
}

void TX3DNodeLists::Grow(TKind Kind, std::size_t Needed)
{
  if (FCapacity[Kind] >= MaxSize || Needed > MaxSize)
    throw EX3DError(FormatWithDot("An X3D node holds at most %d fields, events, node fields or "
                                  "functionalities of each kind",
                                  {Integer(MaxSize)}));
  std::uint32_t Capacity[lkCount];
  std::copy(std::begin(FCapacity), std::end(FCapacity), Capacity);
  // Shared fields get room for their entries.
  Capacity[lkFields] = std::max<std::uint32_t>(Capacity[lkFields], FCount[lkFields]);
  Capacity[Kind] = std::clamp<std::uint32_t>(
      std::max({FCapacity[Kind] * 2u, static_cast<std::uint32_t>(Needed), FCount[Kind] + 1u}), 4, MaxSize);
  std::size_t Total = 0;
  for (std::uint32_t C : Capacity)
    Total += C;
  void **Data = static_cast<void **>(::operator new(Total * sizeof(void *)));
  void **Old = this->Data(), **To = Data;
  for (unsigned K = 0; K < lkCount; ++K) {
    void *const *From = K == lkFields && FSharedFields ? FSharedFields : Old + Start(static_cast<TKind>(K));
    std::copy(From, From + FCount[K], To);
    To += Capacity[K];
  }
  if (Owned())
    ::operator delete(Old);
  FSharedFields = nullptr;
  FData = reinterpret_cast<std::uintptr_t>(Data) | 1;
  for (unsigned K = 0; K < lkCount; ++K)
    FCapacity[K] = static_cast<std::uint16_t>(Capacity[K]);
  FFieldsStart = static_cast<std::uint32_t>(SumOfRooms(lkFields));
}

// TX3DNode ---------------------------------------------------------------------------------------

TX3DNodeClass TX3DNode::StaticClass()
{
  static constexpr TX3DNodeClassData Data{"", nullptr, nullptr, true};
  static const TClassInfo Info{"TX3DNode", nullptr, nullptr, &InheritsFromClass<TX3DNode>, &Data};
  return &Info;
}

struct TX3DNode::TExtras {
  std::unique_ptr<TX3DNodeList> VRML1Children;
  std::unique_ptr<TX3DNodeList> VRML1Parents;
  TX3DPrototypeNode *PrototypeInstanceSourceNode = nullptr; // owned
  TX3DNode *PrototypeInstanceHelpers = nullptr;             // owned
  TMFString *CDataField = nullptr;
  std::unique_ptr<TNodeDestructionNotificationList> DestructionNotifications;
  std::unique_ptr<TX3DOwnedFileItemList> Prototypes;
  std::unique_ptr<TX3DOwnedFileItemList> Routes;
  std::unique_ptr<TX3DInterfaceDeclarationList> InterfaceDeclarations;
  std::unique_ptr<TX3DOwnedFileItemList> Imports;
  std::unique_ptr<TX3DOwnedFileItemList> Exports;
  TObject *SceneShape = nullptr; // InternalSceneShape
};

namespace {
const std::string *EmptyContainerField()
{
  static const std::string *const Result = &X3DInternName("");
  return Result;
}

} // namespace

// The base URL of the last node made on this thread, with the reference this holder
// keeps: the next node with an equal URL shares it.
struct TX3DNode::TLastSharedUrl {
  TSharedUrl *Url = nullptr;
  ~TLastSharedUrl() { ReleaseUrl(Url); }
  static thread_local TLastSharedUrl Current;
};
thread_local TX3DNode::TLastSharedUrl TX3DNode::TLastSharedUrl::Current;

void ReleaseThreadNodeCreationState()
{
  TX3DNode::TLastSharedUrl &Last = TX3DNode::TLastSharedUrl::Current;
  TX3DNode::ReleaseUrl(Last.Url);
  Last.Url = nullptr;
}

TX3DNode::TSharedUrl *TX3DNode::ShareUrl(const std::string &Url)
{
  if (Url.empty())
    return nullptr;
  TLastSharedUrl &Last = TLastSharedUrl::Current;
  if (!Last.Url || Last.Url->Text != Url) {
    TSharedUrl *Made = new TSharedUrl{1, Url};
    ReleaseUrl(Last.Url);
    Last.Url = Made;
  }
  ++Last.Url->References;
  return Last.Url;
}

void TX3DNode::ReleaseUrl(TSharedUrl *Url) noexcept
{
  if (Url && --Url->References == 0)
    delete Url;
}

TX3DNode::TX3DNode(TCreateKey Key, const std::string &X3DName, const std::string &BaseUrl)
    : FBaseUrl(BaseUrl.empty() ? nullptr : ShareUrl(BaseUrl)), FDefaultContainerField(EmptyContainerField())
{
  // Last: a raising constructor frees the memory, but runs no destructor.
  if (X3DName.empty())
    return;
  try {
    if (Key.NameRoom) {
      FX3DName = ::new (Key.NameRoom) std::string(X3DName);
      FNameInBlock = true;
    } else
      FX3DName = new std::string(X3DName);
  } catch (...) {
    ReleaseUrl(FBaseUrl);
    throw;
  }
}

const std::string &TX3DNode::EmptyText()
{
  static const std::string Empty;
  return Empty;
}

void TX3DNode::SetX3DName(const std::string &Value)
{
  if (FX3DName)
    *FX3DName = Value;
  else if (!Value.empty())
    FX3DName = new std::string(Value);
}

void TX3DNode::SetBaseUrl(const std::string &Value)
{
  if (FBaseUrl && FBaseUrl->Text == Value)
    return;
  TSharedUrl *Former = FBaseUrl;
  FBaseUrl = ShareUrl(Value);
  ReleaseUrl(Former);
}

TX3DNode::TExtras &TX3DNode::Extras() const
{
  if (!FExtras)
    FExtras = std::make_unique<TExtras>();
  return *FExtras;
}

// In the extras: a node with shape associations has a destruction notification there too.
TObject *TX3DNode::InternalSceneShape() const
{
  return FExtras ? FExtras->SceneShape : nullptr;
}

void TX3DNode::SetInternalSceneShape(TObject *Value)
{
  if (Value || FExtras)
    Extras().SceneShape = Value;
}

TMFString *TX3DNode::CDataField() const
{
  return FExtras ? FExtras->CDataField : nullptr;
}

void TX3DNode::SetCDataField(TMFString *Value)
{
  if (Value || FExtras)
    Extras().CDataField = Value;
}

Integer TX3DNode::ExtrasVRML1ChildrenCount() const
{
  return FExtras->VRML1Children ? FExtras->VRML1Children->Count() : 0;
}

TX3DNodeList *TX3DNode::ExtrasVRML1Children() const
{
  return FExtras->VRML1Children.get();
}

Integer TX3DNode::VRML1ParentsCount() const
{
  return FExtras && FExtras->VRML1Parents ? FExtras->VRML1Parents->Count() : 0;
}

namespace {
/* Where a node's fields block begins: after the node. */
std::size_t FieldBlockOffset(std::size_t ObjectSize)
{
  return X3DFieldBlockRoom(ObjectSize);
}

/* The bytes of the lists' room that follows the fields' block: the lists the node makes
   (not shared fields), then one entry for its first parent field (most nodes have one
   parent). */
template <class TCounts> std::size_t ListBytes(const TCounts &Counts)
{
  const std::size_t Entries = static_cast<std::size_t>(Counts.Fields + Counts.Events + Counts.SFNodeFields +
                                                       Counts.MFNodeFields + Counts.Functionalities);
  return Entries || Counts.SharedFields ? (Entries + 1) * sizeof(void *) : 0;
}
} // namespace

namespace {
// The block of the node whose AfterCreate runs, and that node: its functionalities go
// there. Each thread's own.
thread_local TX3DFieldBlock *CurrentFunctionalityBlock = nullptr;
thread_local const TX3DNode *CurrentFunctionalityNode = nullptr;
// The functionality operator new just placed in a block; its constructor marks it.
thread_local const void *LastBlockFunctionality = nullptr;
} // namespace

TNodeFunctionality::TNodeFunctionality(TX3DNode *Parent) : FParent(Parent)
{
  if (LastBlockFunctionality == this) {
    LastBlockFunctionality = nullptr;
    // The block dies with its node: only that node's own functionalities may lie there.
    if (Parent != CurrentFunctionalityNode)
      throw EInternalError("TNodeFunctionality: made for another node while a node is being created");
    FInBlock = true;
  }
}

void *TNodeFunctionality::operator new(std::size_t Size)
{
  if (TX3DFieldBlock *Block = CurrentFunctionalityBlock) {
    const std::size_t Room = X3DFieldBlockRoom(Size);
    Block->Wanted += Room;
    if (static_cast<std::size_t>(Block->End - Block->Next) >= Room) {
      void *Result = Block->Next;
      Block->Next += Room;
      LastBlockFunctionality = Result;
      return Result;
    }
  }
  return ::operator new(Size);
}

void TNodeFunctionality::operator delete(void *Memory) noexcept
{
  // Only after a raising constructor, which runs while its block is current.
  const TX3DFieldBlock *Block = CurrentFunctionalityBlock;
  const char *P = static_cast<const char *>(Memory);
  if (Block && P >= Block->Start && P < Block->End) {
    LastBlockFunctionality = nullptr;
    return;
  }
  ::operator delete(Memory);
}

void TNodeFunctionality::operator delete(TNodeFunctionality *Object, std::destroying_delete_t)
{
  const bool InBlock = Object->FInBlock;
  Object->~TNodeFunctionality();
  if (!InBlock)
    ::operator delete(static_cast<void *>(Object));
}

namespace {
/* A field list entry of a field not made yet: its TX3DFieldOnRequest with the lowest bit
   set, as its member holds it (the same in every node of a class). */
bool IsFieldOnRequest(const void *Entry)
{
  return (reinterpret_cast<std::uintptr_t>(Entry) & 1) != 0;
}
const TX3DFieldOnRequest &FieldRequest(const void *Entry)
{
  return *reinterpret_cast<const TX3DFieldOnRequest *>(reinterpret_cast<std::uintptr_t>(Entry) &
                                                       ~std::uintptr_t(1));
}
/* The member in Node of the field of Entry. */
const TX3DFieldMemberBase &FieldMemberOnRequest(const TX3DNode &Node, const void *Entry)
{
  return *reinterpret_cast<const TX3DFieldMemberBase *>(reinterpret_cast<const char *>(&Node) +
                                                        FieldRequest(Entry).MemberOffsetNow());
}
bool IsEventOnRequest(const TX3DEvent *E)
{
  return (reinterpret_cast<std::uintptr_t>(E) & 1) != 0;
}
const TX3DEventOnRequest *EventOnRequest(const TX3DEvent *E)
{
  return reinterpret_cast<const TX3DEventOnRequest *>(reinterpret_cast<std::uintptr_t>(E) &
                                                      ~std::uintptr_t(1));
}
} // namespace

/* What the last node of a class that made fields on request after its creation made
   so, by class (direct-mapped): its next nodes get that room in their allocation.
   Each thread keeps its own (LateFieldsByClass). */
struct TX3DLateFields {
  TX3DNodeClass Class = nullptr;
  const TX3DNode *Node = nullptr; // the last node that made some (compared only)
  std::uint32_t Bytes = 0;
  // The most SFNode and MFNode fields that a node of the class held when one outgrew its
  // room (InsertNodeField): room for as many is made in the class's next nodes.
  std::uint16_t NodeFieldsMade[2] = {0, 0};
  const void *Counts = nullptr; // the class's TX3DNode::TCreationCounts, once known here
};

namespace {
thread_local TX3DLateFields LateFieldsByClass[256];

/* Slot, Class's slot of LateFieldsByClass, taken for Class. */
inline TX3DLateFields &LateFieldsIn(TX3DLateFields &Slot, TX3DNodeClass Class)
{
  if (Slot.Class != Class) [[unlikely]]
    Slot = TX3DLateFields{Class, nullptr, 0, {0, 0}, nullptr};
  return Slot;
}

TX3DLateFields &LateFieldsOf(TX3DNodeClass Class)
{
  return LateFieldsIn(LateFieldsByClass[X3DClassCacheSlot<8>(Class)], Class);
}

// The late room's bounds are kept in 16 bits from the node's start.
constexpr std::size_t MaxLateRoomEnd = UINT16_MAX;

/* Bytes more of late fields made by Node, in the record of its class. */
inline void NoteLateFieldBytes(TX3DLateFields &Made, const TX3DNode *Node, std::size_t Bytes)
{
  if (Made.Node != Node) {
    Made.Node = Node;
    Made.Bytes = 0;
  }
  Made.Bytes = static_cast<std::uint32_t>(std::min<std::size_t>(Made.Bytes + Bytes, MaxLateRoomEnd));
}
// Set while the node that holds a class's defaults makes a field: it makes them all,
// which says nothing of what the class's other nodes make.
thread_local bool MakingClassDefaults = false;
// Set on the thread whose field images are TX3DFieldOnRequest::HelperImage's chain.
thread_local bool HelperFieldImages = false;
// The creation counts of each class that made a node (TX3DNode::TCreationCounts, which
// live as long as the program), asked for when a node outgrows its node fields' room.
std::unordered_map<TX3DNodeClass, void *> &CreationCountsByClass()
{
  // The counts are each thread's own.
  thread_local auto *const Result = new std::unordered_map<TX3DNodeClass, void *>;
  return *Result;
}
// Set by FinishCreation when the room of the lists that the class's next nodes get
// differs from the room of the node just made (which then records no image).
thread_local bool ListRoomsChanged = false;
} // namespace

std::size_t TX3DNode::LateFieldBytes(TX3DNodeClass Class)
{
  return LateFieldsOf(Class).Bytes;
}

namespace {
constexpr std::size_t CacheLine = 64;
// How far past a new node the heap's next chunks are asked for.
constexpr std::size_t PrefetchAhead = 8 * CacheLine;

/* Asks for the lines of [From, To) (addresses) for writing: the lines of a new node's
   memory and the bytes after it. A reader making nodes one after another gets them and
   the next nodes mostly in address order. The misses of that memory, last written when
   a freed graph held it, then overlap instead of stalling the node's construction one
   line after another. */
inline std::uintptr_t PrefetchLines(std::uintptr_t From, std::uintptr_t To)
{
  // As addresses: the bytes after the node belong to no object yet. Two lines a step (the
  // one past To is the next node's): answers the end of the lines asked for.
  std::uintptr_t At = From & ~std::uintptr_t(CacheLine - 1);
  for (; At < To; At += 2 * CacheLine) {
    __builtin_prefetch(reinterpret_cast<const void *>(At), 1, 3);
    __builtin_prefetch(reinterpret_cast<const void *>(At + CacheLine), 1, 3);
  }
  return At;
}
} // namespace

namespace {
// Node memory, carved one node after another (CarveFromNewBlock and kin). A reader making
// thousands of nodes then pays a few instructions a node instead of a malloc, whose
// splitting of the space a freed graph left was the largest part of a node's creation.
// Nodes have a cursor of their own, so that new nodes follow each other for PrefetchLines.
// A node larger than a block's share gets a block of its own.
constexpr std::size_t NodeAlignment = X3DNodeAlignment;
static_assert(NodeAlignment == CarvedGranule, "nodes are carved at the carving's granule");
#if defined(ZELMAR_ADDRESS_SANITIZER)
// The node's size lies in the poisoned room before it.
constexpr std::size_t NodeSizeRecord = sizeof(std::size_t);
#else
constexpr std::size_t NodeSizeRecord = 0;
#endif

struct TNodeCursor {
  TCarvingCursor Carving;
  // The end of the lines asked for (PrefetchLines): the nodes carved before asked for
  // their own lines and those after them.
  std::uintptr_t Prefetched = 0;
};
thread_local TNodeCursor GNodeCursor;
thread_local TCarvingReleaser GNodeReleaser;

thread_local TX3DNodeMemoryTaken GNodeMemoryTaken;

/* Room for Size bytes (a multiple of NodeAlignment) from a new block. */
[[gnu::noinline]] char *TakeNodeMemorySlow(std::size_t Size)
{
  TNodeCursor &Cursor = GNodeCursor;
  char *const Result = CarveFromNewBlock(Cursor.Carving, GNodeReleaser, Size, NodeAlignment);
  const auto Start = reinterpret_cast<std::uintptr_t>(Result);
  if (Size > MaxCarvedSlice) { // a block of its own
    PrefetchLines(Start, Start + Size);
    return Result;
  }
  Cursor.Prefetched =
      PrefetchLines(Start, reinterpret_cast<std::uintptr_t>(Cursor.Carving.Next) + PrefetchAhead);
  return Result;
}

/* Room for Size bytes (a multiple of NodeAlignment). */
inline char *TakeNodeMemory(std::size_t Size)
{
  TNodeCursor &Cursor = GNodeCursor;
  if (char *const Result = TryCarve(Cursor.Carving, Size, NodeAlignment)) [[likely]] {
    const auto To = reinterpret_cast<std::uintptr_t>(Cursor.Carving.Next) + PrefetchAhead;
    if (To > Cursor.Prefetched)
      Cursor.Prefetched =
          PrefetchLines(std::max(reinterpret_cast<std::uintptr_t>(Result), Cursor.Prefetched), To);
    return Result;
  }
  return TakeNodeMemorySlow(Size);
}
} // namespace

TX3DNodeMemoryTaken X3DNodeMemoryTakenSoFar()
{
  return GNodeMemoryTaken;
}

namespace {
/* The memory of a node of Room bytes (a multiple of NodeAlignment), counted. */
inline char *CarveNodeRoom(std::size_t Room)
{
  char *const Memory = TakeNodeMemory(NodeSizeRecord + Room) + NodeSizeRecord;
  if constexpr (NodeSizeRecord != 0) {
    *reinterpret_cast<std::size_t *>(Memory - NodeSizeRecord) = Room;
    PoisonCarved(Memory - NodeSizeRecord, NodeSizeRecord);
  }
  GNodeMemoryTaken.Bytes += static_cast<Int64>(Room);
  ++GNodeMemoryTaken.Allocations;
  return Memory;
}

/* LateBytes, or 0 when the late room would end past what its 16-bit bounds reach (the
   room follows the node, its fields' block and the lists' room). */
template <class TCounts>
std::size_t LateBytesThatFit(std::size_t ObjectSize, const TCounts &Counts, std::size_t LateBytes)
{
  return FieldBlockOffset(ObjectSize) + Counts.FieldBytes + ListBytes(Counts) + LateBytes > MaxLateRoomEnd
             ? 0
             : LateBytes;
}
} // namespace

void *TX3DNode::AllocateNode(std::size_t ObjectSize, const TCreationCounts &Counts, std::size_t LateBytes,
                             void **NameRoom, bool Zeroed)
{
  // The fields' block follows the node, then the lists' room, the late fields' room and
  // the name.
  LateBytes = LateBytesThatFit(ObjectSize, Counts, LateBytes);
  const std::size_t Extra = Counts.FieldBytes + LateBytes + ListBytes(Counts);
  const std::size_t NameBytes = NameRoom ? X3DFieldBlockRoom(sizeof(std::string)) : 0;
  const std::size_t Size = Extra || NameBytes ? FieldBlockOffset(ObjectSize) + Extra + NameBytes : ObjectSize;
  const std::size_t Room = (Size + NodeAlignment - 1) & ~(NodeAlignment - 1);
  char *const Memory = CarveNodeRoom(Room);
  if (Zeroed)
    std::memset(Memory, 0, Room);
  if (NameRoom)
    *NameRoom = Memory + (Size - NameBytes);
  return Memory;
}

void TX3DNode::FreeNodeMemory(void *Memory) noexcept
{
  char *const Start = static_cast<char *>(Memory) - NodeSizeRecord;
  std::size_t Room = 0; // known to the sanitizer build only, which poisons it
  if constexpr (NodeSizeRecord != 0) {
    UnpoisonCarved(Start, NodeSizeRecord);
    Room = *reinterpret_cast<std::size_t *>(Start);
  }
  ReleaseCarved(Start, NodeSizeRecord + Room);
}

void TX3DNode::operator delete(TX3DNode *Object, std::destroying_delete_t)
{
  Object->BeforeDestruction();
  Object->~TX3DNode();
  FreeNodeMemory(Object);
}

// Creation plans -------------------------------------------------------------------------------

/* The bytes of a node of a class as its creation leaves them, from the node's start to
   the end of its lists' room (its fields' block is empty), but for what each node has of
   its own: its name, base URL and late fields' room (clear in the image). Recorded from
   one node in zeroed memory and checked against a second: the words that differ are
   addresses in the node, kept as offsets from its start. */
struct TX3DNodeImage {
  std::size_t ObjectSize = 0;
  std::size_t Size = 0; // a multiple of 8
  TX3DNodeClass Class = nullptr;
  // The class's slot of LateFieldsByClass (which the class may have to take back).
  TX3DLateFields *LateSlot = nullptr;
  const TX3DNode *FirstNode = nullptr;  // while not checked (compared only)
  std::vector<std::uint16_t> SelfWords; // the words that hold an offset from the node's start
  std::vector<std::uintptr_t> Words;
  // The word that holds the mark of a name in the node's allocation, and the mark's bits
  // (NoNamedWord: not known).
  static constexpr std::size_t NoNamedWord = SIZE_MAX;
  std::size_t NamedWord = NoNamedWord;
  std::uintptr_t NamedMask = 0;
};

/* The fields and events that CreateFieldsAndEvents added to the first node of a class,
   all made on request, and the default containerField it set. */
struct TX3DNodeCreationPlan {
  // The field list's entries (as the members' values), and the runs of members that
  // lie one after another in the node and take entries one after another.
  struct TMemberRun {
    std::uint32_t Offset; // from the node's start
    std::uint32_t First;
    std::uint32_t Count;
  };
  std::vector<void *> Fields;
  // Fields kept for good (InternFieldEntries), which the later nodes' field lists read
  // in place; null while not known to be the whole list of a node (or for no field).
  mutable void *const *SharedFields = nullptr;
  std::vector<TMemberRun> MemberRuns;
  std::vector<void *> Events;
  const std::string *DefaultContainerField = nullptr;
  Integer NodeFieldsOnRequest[2] = {};
  // The image of the class's nodes (TX3DNode::NoteCreationImage), and how often one was
  // recorded.
  mutable std::unique_ptr<TX3DNodeImage> Image;
  mutable int ImageRecordings = 0;

  /* Forgets the image, and Copied (the class's TCreationCounts::Image, which points to
     it): the class's next nodes are made in full, and may record a new one. */
  void ForgetImage(const TX3DNodeImage *&Copied) const
  {
    Copied = nullptr;
    Image.reset();
    ImageRecordings = 0;
  }
};

namespace {
/* The plans made, and where each class holds its own (reset when they are freed). */
struct TCreationPlans {
  std::vector<std::unique_ptr<TX3DNodeCreationPlan>> Plans;
  // What each class keeps of its plan and image.
  struct THolder {
    const TX3DNodeCreationPlan **Plan;
    bool *Tried;
    const TX3DNodeImage **Image;
    bool *ImageRefused;
  };
  std::vector<THolder> Holders;
};
TGlobalOwner<TCreationPlans> GCreationPlans;
// Guards GCreationPlans: each thread makes plans for its own counts (while no thread
// reads nodes, FreeX3DNodeCreationPlans resets them all).
std::mutex GCreationPlansMutex;
} // namespace

namespace {
void FreeFieldImages();
} // namespace

void FreeX3DNodeCreationPlans()
{
  FreeFieldImages();
  if (!GCreationPlans)
    return;
  for (const TCreationPlans::THolder &Holder : GCreationPlans->Holders) {
    *Holder.Plan = nullptr;
    *Holder.Tried = false;
    *Holder.Image = nullptr;
    *Holder.ImageRefused = false;
  }
  GCreationPlans.reset();
}

const TX3DNodeCreationPlan *TX3DNode::CreateFieldsAndEventsRecording(std::size_t ObjectSize,
                                                                     const TX3DFieldBlock &Block)
{
  const auto *const Node = reinterpret_cast<const unsigned char *>(this);
  const auto Before = std::make_unique<unsigned char[]>(ObjectSize);
  std::memcpy(Before.get(), static_cast<const void *>(this), ObjectSize);
  CreateFieldsAndEvents();
  // Copied only when every field and event added is one made on request, and nothing of
  // the node changed but its lists, its default containerField and those fields' members.
  if (Block.Wanted != 0 || FunctionalitiesCount() != 0 || FieldsSFNodeCount() != 0 ||
      FieldsMFNodeCount() != 0)
    return nullptr;
  std::vector<bool> Changeable(ObjectSize);
  const auto Allow = [&](const void *Part, std::size_t Size, std::uint32_t &Offset) {
    const std::uintptr_t At = reinterpret_cast<std::uintptr_t>(Part) - reinterpret_cast<std::uintptr_t>(Node);
    if (At > ObjectSize || Size > ObjectSize - At)
      return false;
    std::fill_n(Changeable.begin() + static_cast<std::ptrdiff_t>(At), Size, true);
    Offset = static_cast<std::uint32_t>(At);
    return true;
  };
  std::uint32_t Offset;
  Allow(&FLists, sizeof(FLists), Offset);
  Allow(&FDefaultContainerField, sizeof(FDefaultContainerField), Offset);
  auto Plan = std::make_unique<TX3DNodeCreationPlan>();
  for (std::size_t I = 0; I < FLists.Size(TX3DNodeLists::lkFields); ++I) {
    void *Entry = FLists.Get<void>(TX3DNodeLists::lkFields, I);
    if (!IsFieldOnRequest(Entry))
      return nullptr;
    const TX3DFieldMemberBase &Member = FieldMemberOnRequest(*this, Entry);
    if (Member.FValue != reinterpret_cast<std::uintptr_t>(Entry) || !Allow(&Member, sizeof(Member), Offset))
      return nullptr;
    const auto First = static_cast<std::uint32_t>(Plan->Fields.size());
    Plan->Fields.push_back(Entry);
    auto &Runs = Plan->MemberRuns;
    if (!Runs.empty() && Runs.back().Offset + Runs.back().Count * sizeof(void *) == Offset)
      ++Runs.back().Count;
    else
      Runs.push_back({Offset, First, 1});
  }
  for (std::size_t I = 0; I < FLists.Size(TX3DNodeLists::lkEvents); ++I) {
    void *Entry = FLists.Get<void>(TX3DNodeLists::lkEvents, I);
    if (!IsEventOnRequest(static_cast<const TX3DEvent *>(Entry)))
      return nullptr;
    Plan->Events.push_back(Entry);
  }
  for (std::size_t I = 0; I < ObjectSize; ++I)
    if (!Changeable[I] && Before[I] != Node[I])
      return nullptr;
  Plan->DefaultContainerField = FDefaultContainerField;
  Plan->NodeFieldsOnRequest[0] = GNodeFieldsOnRequest[0];
  Plan->NodeFieldsOnRequest[1] = GNodeFieldsOnRequest[1];
  std::lock_guard Lock(GCreationPlansMutex);
  if (!GCreationPlans)
    GCreationPlans.reset(std::make_unique<TCreationPlans>());
  GCreationPlans->Plans.push_back(std::move(Plan));
  return GCreationPlans->Plans.back().get();
}

namespace {
/* The offsets of the members of Count shared entries (InternFieldEntries): they follow the
   entries. */
const std::uint32_t *SharedMemberOffsets(void *const *Entries, std::size_t Count)
{
  return reinterpret_cast<const std::uint32_t *>(Entries + Count);
}

/* Entries for good: the field lists of nodes made from a plan read them in place, and
   such nodes may outlive their plan. One copy of each list of entries (a list per class
   at most: the entries point to static descriptions), followed by the offsets of their
   members (SharedMemberOffsets), which find a member without reading its description. */
void *const *InternFieldEntries(const std::vector<void *> &Entries)
{
  static std::vector<std::vector<void *>> *const Kept = new std::vector<std::vector<void *>>;
  static std::mutex KeptMutex;
  std::lock_guard Lock(KeptMutex);
  const std::size_t Count = Entries.size();
  const std::size_t OffsetWords = (Count * sizeof(std::uint32_t) + sizeof(void *) - 1) / sizeof(void *);
  for (const std::vector<void *> &K : *Kept)
    if (K.size() == Count + OffsetWords && std::equal(Entries.begin(), Entries.end(), K.begin()))
      return K.data();
  std::vector<void *> &Made = Kept->emplace_back(Entries);
  Made.resize(Count + OffsetWords, nullptr);
  auto *const Offsets = reinterpret_cast<std::uint32_t *>(Made.data() + Count);
  for (std::size_t I = 0; I < Count; ++I)
    Offsets[I] = FieldRequest(Entries[I]).MemberOffsetNow();
  return Made.data();
}
} // namespace

void TX3DNode::ApplyCreationPlan(const TX3DNodeCreationPlan &Plan, Integer (&NodeFieldsOnRequest)[2])
{
  char *const Node = reinterpret_cast<char *>(this);
  const std::size_t Count = Plan.Fields.size();
  if (!Plan.SharedFields || !FLists.ShareFields(Plan.SharedFields, Count))
    std::copy_n(Plan.Fields.data(), Count, FLists.Append(TX3DNodeLists::lkFields, Count));
  // The members hold the entries too (TX3DFieldMemberBase::FValue is their only word).
  static_assert(sizeof(TX3DFieldMemberBase) == sizeof(void *));
  for (const TX3DNodeCreationPlan::TMemberRun &Run : Plan.MemberRuns)
    std::memcpy(Node + Run.Offset, Plan.Fields.data() + Run.First, Run.Count * sizeof(void *));
  if (!Plan.Events.empty())
    std::copy(Plan.Events.begin(), Plan.Events.end(),
              FLists.Append(TX3DNodeLists::lkEvents, Plan.Events.size()));
  FDefaultContainerField = Plan.DefaultContainerField;
  NodeFieldsOnRequest[0] = Plan.NodeFieldsOnRequest[0];
  NodeFieldsOnRequest[1] = Plan.NodeFieldsOnRequest[1];
}

void TX3DNode::FinishCreation(void *Memory, std::size_t ObjectSize, TCreationCounts &Counts,
                              std::size_t LateBytes, bool SameForEveryNode)
{
  TX3DFieldBlock Block;
  LateBytes = LateBytesThatFit(ObjectSize, Counts, LateBytes); // as AllocateNode
  std::uint16_t LateNext = 0, LateEnd = 0;
  if (const std::size_t ListRoom = ListBytes(Counts); Counts.FieldBytes || LateBytes || ListRoom) {
    Block.Start = static_cast<char *>(Memory) + FieldBlockOffset(ObjectSize);
    Block.Next = Block.Start;
    Block.End = Block.Next + Counts.FieldBytes;
    // The lists' room follows the fields' block (AllocateNode), then the late room.
    char *const Lists = Block.End;
    if (LateBytes) {
      LateNext = static_cast<std::uint16_t>(Lists + ListRoom - static_cast<char *>(Memory));
      LateEnd = static_cast<std::uint16_t>(LateNext + LateBytes);
    }
    FLists.Lend(reinterpret_cast<void **>(Lists), Counts.ListCapacities);
    if (ListRoom)
      FParentFields.Lend(reinterpret_cast<TX3DField **>(Lists + ListRoom - sizeof(void *)), 1);
  }
  // Only the node's own fields and events go into the block: what AfterCreate makes
  // may be handed on; but the functionalities it adds stay the node's, so they go
  // there too. A node made meanwhile (by either step) has a block of its own.
  const TX3DNodeCreationPlan *const Plan = Counts.Plan;
  // A plan makes no field: the block is current only when CreateFieldsAndEvents runs.
  TX3DFieldBlock *Former = SetCurrentX3DFieldBlock(Plan ? nullptr : &Block);
  TX3DFieldBlock *FormerFunctionalities = CurrentFunctionalityBlock;
  const TX3DNode *FormerFunctionalitiesNode = CurrentFunctionalityNode;
  const TX3DFileItem *FormerBeingCreated = SetX3DNodeBeingCreated(Plan ? nullptr : this);
  // The node fields added on request by this node (a node made meanwhile counts its own).
  const Integer FormerNodeFields[2] = {GNodeFieldsOnRequest[0], GNodeFieldsOnRequest[1]};
  GNodeFieldsOnRequest[0] = GNodeFieldsOnRequest[1] = 0;
  const auto Restore = [&] {
    SetCurrentX3DFieldBlock(Former);
    CurrentFunctionalityBlock = FormerFunctionalities;
    CurrentFunctionalityNode = FormerFunctionalitiesNode;
    SetX3DNodeBeingCreated(FormerBeingCreated);
  };
  // Those of the plan, then those added while the node's fields are made.
  Integer NodeFieldsOnRequest[2] = {0, 0};
  try {
    if (Plan)
      ApplyCreationPlan(*Plan, NodeFieldsOnRequest);
    else {
      CurrentFunctionalityBlock = nullptr;
      if (SameForEveryNode && !Counts.PlanTried) {
        Counts.PlanTried = true;
        if ((Counts.Plan = CreateFieldsAndEventsRecording(ObjectSize, Block))) {
          std::lock_guard Lock(GCreationPlansMutex);
          GCreationPlans->Holders.push_back(
              {&Counts.Plan, &Counts.PlanTried, &Counts.Image, &Counts.ImageRefused});
        }
      } else
        CreateFieldsAndEvents();
      // Only the fields made here share their class's defaults: AfterCreate may make
      // fields from elsewhere (a prototype's interface) or move a default.
      SetX3DNodeBeingCreated(nullptr);
      SetCurrentX3DFieldBlock(nullptr);
    }
    // The late room once the node's own fields are made: a field made while they are
    // goes to the block, which MakeFieldOnRequestAt's quick way then finds no room for.
    FLateRoomNext = LateNext;
    FLateRoomEnd = LateEnd;
    CurrentFunctionalityBlock = &Block;
    CurrentFunctionalityNode = this;
    AfterCreate();
  } catch (...) {
    Restore();
    GNodeFieldsOnRequest[0] = FormerNodeFields[0];
    GNodeFieldsOnRequest[1] = FormerNodeFields[1];
    DestroyNow();
    throw;
  }
  Restore();
  for (int K = 0; K < 2; ++K) {
    NodeFieldsOnRequest[K] += GNodeFieldsOnRequest[K];
    GNodeFieldsOnRequest[K] = FormerNodeFields[K];
  }
  Counts.FieldBytes = Block.Wanted;
  // The class's next nodes read the entries of the plan in place when this node's list
  // holds the plan's alone (its AfterCreate added no field).
  if (const TX3DNodeCreationPlan *Made = Counts.Plan;
      Made && !Made->SharedFields && !Plan && !Made->Fields.empty() &&
      FieldsCount() == static_cast<Integer>(Made->Fields.size()))
    Made->SharedFields = InternFieldEntries(Made->Fields);
  Counts.SharedFields = FLists.FieldsShared() || (Counts.Plan && Counts.Plan->SharedFields && !Plan);
  Counts.Fields = Counts.SharedFields ? 0 : FieldsCount();
  Counts.Events = EventsCount();
  // Room for the node fields made at once, and for as many of those made on request as
  // the class's nodes held (a node making more moves its lists).
  const TX3DNodeClass Class = ClassType();
  TX3DLateFields &Late = LateFieldsOf(Class);
  if (Late.Counts != &Counts) {
    Late.Counts = &Counts;
    CreationCountsByClass()[Class] = &Counts;
  }
  Counts.SFNodeFields =
      FieldsSFNodeCount() + std::min<Integer>(NodeFieldsOnRequest[0], Late.NodeFieldsMade[0]);
  Counts.MFNodeFields =
      FieldsMFNodeCount() + std::min<Integer>(NodeFieldsOnRequest[1], Late.NodeFieldsMade[1]);
  std::uint16_t FormerRooms[TX3DNodeLists::lkCount];
  std::copy(std::begin(Counts.ListCapacities), std::end(Counts.ListCapacities), FormerRooms);
  Counts.Functionalities = FunctionalitiesCount();
  const auto Capacity = [](Integer Count) {
    return static_cast<std::uint16_t>(std::min<Integer>(Count, UINT16_MAX));
  };
  Counts.ListCapacities[TX3DNodeLists::lkFunctionalities] = Capacity(Counts.Functionalities);
  Counts.ListCapacities[TX3DNodeLists::lkSFNode] = Capacity(Counts.SFNodeFields);
  Counts.ListCapacities[TX3DNodeLists::lkMFNode] = Capacity(Counts.MFNodeFields);
  Counts.ListCapacities[TX3DNodeLists::lkFields] = Capacity(Counts.Fields);
  Counts.ListCapacities[TX3DNodeLists::lkEvents] = Capacity(Counts.Events);
  ListRoomsChanged = !std::equal(std::begin(FormerRooms), std::end(FormerRooms), Counts.ListCapacities);
}

namespace {
// A class whose nodes came out different this often is not copied.
constexpr int MaxNodeImageRecordings = 4;
} // namespace

void TX3DNode::NoteCreationImage(std::size_t ObjectSize, TCreationCounts &Counts)
{
  const TX3DNodeCreationPlan &Plan = *Counts.Plan;
  // A node made before its class's rooms changed is no image of the next ones.
  if (ListRoomsChanged) {
    Plan.ForgetImage(Counts.Image);
    return;
  }
  // The node, its fields' block (what AfterCreate placed there) and its lists' room.
  const std::size_t Size = FieldBlockOffset(ObjectSize) + Counts.FieldBytes + ListBytes(Counts);
  // Only a node laid out at the class's counts.
  if (!FLists.LentWith(Counts.ListCapacities) || FExtras || Size / sizeof(std::uintptr_t) > UINT16_MAX) {
    Counts.ImageRefused = true;
    Plan.Image.reset();
    return;
  }
  std::vector<std::uintptr_t> Words(Size / sizeof(std::uintptr_t));
  std::size_t NamedWord = TX3DNodeImage::NoNamedWord;
  std::uintptr_t NamedMask = 0;
  {
    // What each node has of its own is clear in the image.
    std::string *const Name = FX3DName;
    const bool NameInBlock = FNameInBlock;
    TSharedUrl *const Url = FBaseUrl;
    const std::uint16_t LateNext = FLateRoomNext, LateEnd = FLateRoomEnd;
    FX3DName = nullptr;
    FNameInBlock = false;
    FBaseUrl = nullptr;
    FLateRoomNext = FLateRoomEnd = 0;
    std::memcpy(Words.data(), static_cast<const void *>(this), Size);
    // The mark of a name, found as the one word it changes.
    FNameInBlock = true;
    for (std::size_t W = 0; W < ObjectSize / sizeof(std::uintptr_t); ++W) {
      std::uintptr_t Word;
      std::memcpy(&Word, reinterpret_cast<const char *>(this) + W * sizeof(Word), sizeof(Word));
      if (Word != Words[W]) {
        NamedWord = NamedWord == TX3DNodeImage::NoNamedWord ? W : TX3DNodeImage::NoNamedWord - 1;
        NamedMask = Word ^ Words[W];
      }
    }
    FX3DName = Name;
    FNameInBlock = NameInBlock;
    FBaseUrl = Url;
    FLateRoomNext = LateNext;
    FLateRoomEnd = LateEnd;
  }
  const auto Record = [&] {
    if (++Plan.ImageRecordings > MaxNodeImageRecordings) {
      Counts.ImageRefused = true;
      Plan.Image.reset();
      return;
    }
    auto Image = std::make_unique<TX3DNodeImage>();
    Image->ObjectSize = ObjectSize;
    Image->Size = Size;
    Image->Class = ClassType();
    Image->LateSlot = &LateFieldsByClass[X3DClassCacheSlot<8>(Image->Class)];
    Image->FirstNode = this;
    Image->Words = std::move(Words);
    if (NamedWord < Image->Words.size()) {
      Image->NamedWord = NamedWord;
      Image->NamedMask = NamedMask;
    }
    Plan.Image = std::move(Image);
  };
  TX3DNodeImage *const Image = Plan.Image.get();
  const auto First = reinterpret_cast<std::uintptr_t>(Image ? Image->FirstNode : nullptr);
  const auto Node = reinterpret_cast<std::uintptr_t>(this);
  // A second node (at another address, made at the same counts) checks the first.
  if (!Image || First == Node || Image->Size != Size || Image->ObjectSize != ObjectSize) {
    Record();
    return;
  }
  std::vector<std::uint16_t> SelfWords;
  for (std::size_t W = 0; W < Words.size(); ++W) {
    const std::uintptr_t Was = Image->Words[W];
    if (Words[W] == Was)
      continue;
    if (Words[W] - Was == Node - First && Was - First < Size) {
      SelfWords.push_back(static_cast<std::uint16_t>(W));
      continue;
    }
    Record();
    return;
  }
  for (const std::uint16_t W : SelfWords) {
    Image->Words[W] -= First;
    if (W == Image->NamedWord)
      Image->NamedWord = TX3DNodeImage::NoNamedWord;
  }
  Image->SelfWords = std::move(SelfWords);
  Image->FirstNode = nullptr;
  Counts.Image = Image;
}

TX3DNode *TX3DNode::CreateFromImage(const TX3DNodeImage &Image, const std::string &X3DName,
                                    const std::string &BaseUrl)
{
  // As LateFieldBytes(Image.Class), through the slot kept with the image.
  std::size_t LateBytes = LateFieldsIn(*Image.LateSlot, Image.Class).Bytes;
  // As AllocateNode lays it out: the image's bytes (the node, its fields' block and its
  // lists' room), the late room, the name.
  if (Image.Size + LateBytes > MaxLateRoomEnd)
    LateBytes = 0;
  const std::size_t NameBytes = X3DName.empty() ? 0 : X3DFieldBlockRoom(sizeof(std::string));
  const std::size_t Room = Image.Size + LateBytes + NameBytes;
  char *const Memory = CarveNodeRoom(Room);
  void *const NameRoom = Memory + (Room - NameBytes);
  // The node classes of CreationCopied are made for this: a node of theirs is the bytes
  // its creation leaves, wherever they lie.
  std::memcpy(Memory, Image.Words.data(), Image.Size);
  auto *const Words = reinterpret_cast<std::uintptr_t *>(Memory);
  const auto Base = reinterpret_cast<std::uintptr_t>(Memory);
  // From the image, not the copy: a load of a word just stored by the copy waits for it.
  for (const std::uint16_t W : Image.SelfWords)
    Words[W] = Image.Words[W] + Base;
  auto *const Node = reinterpret_cast<TX3DNode *>(Memory);
  // The mark of the name in the node's allocation: before the late room, which its word
  // may hold too.
  if (!X3DName.empty()) {
    if (Image.NamedWord != TX3DNodeImage::NoNamedWord) [[likely]]
      Words[Image.NamedWord] = Image.Words[Image.NamedWord] | Image.NamedMask;
    else
      Node->FNameInBlock = true;
  }
  // The late room follows the lists' room, as FinishCreation places it.
  if (LateBytes) {
    Node->FLateRoomNext = static_cast<std::uint16_t>(Image.Size);
    Node->FLateRoomEnd = static_cast<std::uint16_t>(Image.Size + LateBytes);
  }
  try {
    Node->FBaseUrl = BaseUrl.empty() ? nullptr : ShareUrl(BaseUrl);
    if (!X3DName.empty())
      Node->FX3DName = ::new (NameRoom) std::string(X3DName);
  } catch (...) {
    ReleaseUrl(Node->FBaseUrl);
    FreeNodeMemory(Memory);
    throw;
  }
  return Node;
}

namespace {
/* Never throws: it runs while a node is freed (out of memory, the warning is lost). */
void WarnDestructionNotificationFailed(TX3DNode &Node, const std::exception &E) noexcept
{
  try {
    WriteWarning("X3D", "Exception in a node destruction notification of " + Node.DescriptiveName() + ": " +
                            E.what());
  } catch (...) {
  }
}
} // namespace

void TX3DNode::DestroyNow()
{
  FDestroying = true;
  // A destruction cannot be undone halfway and C++ destructors cannot pass an
  // exception on: a notification that raises is reported, and the destruction goes on.
  try {
    if (TNodeDestructionNotificationList *Any = AnyNodeDestructionNotifications())
      Any->ExecuteAll(*this);
  } catch (const std::exception &E) {
    WarnDestructionNotificationFailed(*this, E);
  }
  if (FExtras && FExtras->DestructionNotifications) {
    FDestructionNotificationsRunning = true;
    try {
      FExtras->DestructionNotifications->ExecuteAll(*this);
    } catch (const std::exception &E) {
      WarnDestructionNotificationFailed(*this, E);
    }
    FDestructionNotificationsRunning = false;
    FExtras->DestructionNotifications.reset();
  }
  if (GDeleting) {
    // Inside another node's destruction: queued, so that long chains do not nest. Out
    // of memory for the queue, freed at once (nesting deeper) rather than throwing out
    // of a destructor.
    try {
      GPendingDeletes.push_back(this);
    } catch (const std::bad_alloc &) {
      delete this;
    }
    return;
  }
  GDeleting = true;
  delete this;
  while (!GPendingDeletes.empty()) {
    TX3DNode *Node = GPendingDeletes.back();
    GPendingDeletes.pop_back();
    delete Node;
  }
  GDeleting = false;
}

namespace {
/* Room for Count pointers of a list being freed: most nodes have few, so their
   pointers stay on the stack. The room never throws (a node is freed in a destructor):
   out of memory, a spare block is used (node destructions do not nest: the nodes they
   free are queued), and with none Items stays null. */
constexpr size_t SpareCount = 1024;
void *GSparePointers[SpareCount];
bool GSparePointersUsed = false;

template <class T> struct TPointersCopy {
  static constexpr size_t SmallCount = 32;
  explicit TPointersCopy(size_t ACount) : Count(ACount)
  {
    if (Count > SmallCount) {
      Large = new (std::nothrow) T *[Count];
      Items = Large;
      if (!Items && Count <= SpareCount && !GSparePointersUsed) {
        GSparePointersUsed = UsesSpare = true;
        Items = reinterpret_cast<T **>(GSparePointers);
      }
    }
  }
  ~TPointersCopy()
  {
    delete[] Large;
    if (UsesSpare)
      GSparePointersUsed = false;
  }
  TPointersCopy(const TPointersCopy &) = delete;
  TPointersCopy &operator=(const TPointersCopy &) = delete;
  size_t Count;
  T *Small[SmallCount];
  T **Large = nullptr;
  bool UsesSpare = false;
  T **Items = Small;
};

/* Empties one of Lists, then deletes its items (as Item answers them) that no interface
   declaration owns (only those made: the others are descriptions). */
template <class TItem, class TGet>
void DeleteOwnedItems(TX3DNodeLists &Lists, TX3DNodeLists::TKind Kind, TGet Item)
{
  TPointersCopy<TItem> Copy(Lists.Size(Kind));
  if (!Copy.Items) {
    // No room for a copy (out of memory): the items go from the last, each taken off
    // the list before it is freed.
    while (const size_t Count = Lists.Size(Kind)) {
      TItem *Last = static_cast<TItem *>(Item(Count - 1));
      Lists.PopBack(Kind);
      if constexpr (std::is_same_v<TItem, TX3DEvent>) {
        if (IsEventOnRequest(Last))
          continue;
      } else if (IsFieldOnRequest(Last))
        continue;
      if (!Last->InterfaceDeclaration())
        delete Last;
    }
    return;
  }
  for (size_t I = 0; I < Copy.Count; ++I)
    Copy.Items[I] = static_cast<TItem *>(Item(I));
  Lists.Clear(Kind);
  for (size_t I = 0; I < Copy.Count; ++I) {
    TItem *Item = Copy.Items[I];
    if constexpr (std::is_same_v<TItem, TX3DEvent>) {
      if (IsEventOnRequest(Item))
        continue;
    } else if (IsFieldOnRequest(Item))
      continue;
    if (!Item->InterfaceDeclaration())
      delete Item;
  }
}
} // namespace

TX3DNode::~TX3DNode()
{
  if (!FDestroying) {
    // Deleted without the lifetime operations: tell the notifications what can be told.
    FDestroying = true;
    if (TNodeDestructionNotificationList *Any = AnyNodeDestructionNotifications())
      try {
        Any->ExecuteAll(*this);
      } catch (...) {
      }
    if (FExtras && FExtras->DestructionNotifications) {
      try {
        FDestructionNotificationsRunning = true;
        FExtras->DestructionNotifications->ExecuteAll(*this);
      } catch (...) {
      }
      FExtras->DestructionNotifications.reset();
    }
  }
  try {
    if (VRML1ChildrenList())
      VRML1ChildrenClear();
  } catch (const std::exception &E) {
    WriteWarning("X3D", std::string("Exception when freeing VRML 1.0 children: ") + E.what());
  }
  // Routes first: they leave the events of this node and of the nodes below.
  if (FExtras) {
    FExtras->Routes.reset();
    FExtras->Prototypes.reset();
  }
  if (FExtras) {
    TX3DPrototypeNode *Source = FExtras->PrototypeInstanceSourceNode;
    TX3DNode *Helpers = FExtras->PrototypeInstanceHelpers;
    FExtras->PrototypeInstanceSourceNode = nullptr;
    FExtras->PrototypeInstanceHelpers = nullptr;
    if (Source)
      Source->FreeIfUnused();
    if (Helpers)
      Helpers->FreeIfUnused();
  }
  if (FExtras) {
    FExtras->Imports.reset();
    FExtras->Exports.reset();
  }
  FLists.Clear(TX3DNodeLists::lkSFNode);
  FLists.Clear(TX3DNodeLists::lkMFNode);
  ForgetFunctionalities();
  while (const std::size_t Count = FLists.Size(TX3DNodeLists::lkFunctionalities)) {
    TNodeFunctionality *F = FLists.Get<TNodeFunctionality>(TX3DNodeLists::lkFunctionalities, Count - 1);
    FLists.PopBack(TX3DNodeLists::lkFunctionalities);
    delete F;
  }
  // The lists are emptied before their items are freed: freeing a node field
  // releases its nodes, which may free them in turn, and what runs then must not
  // find freed fields or events here.
  DeleteOwnedItems<TX3DEvent>(FLists, TX3DNodeLists::lkEvents,
                              [this](size_t I) { return FLists.Get<void>(TX3DNodeLists::lkEvents, I); });
  // A field made on request is held by its member (its entry stays the description).
  DeleteOwnedItems<TX3DField>(FLists, TX3DNodeLists::lkFields, [this](size_t I) { return FieldEntry(I); });
  FExtras.reset();
  ReleaseUrl(FBaseUrl);
  if (FNameInBlock)
    std::destroy_at(FX3DName);
  else
    delete FX3DName;
}

void TX3DNode::ForgetFunctionalities()
{
  FTransformIndex = 0;
  FTimeIndex = 0;
  FGenTexIndex = 0;
  FBoundedIndex = 0;
}

// Names ----------------------------------------------------------------------------------------

std::string TX3DNode::DescriptiveName() const
{
  const std::string Type = X3DType();
  const std::string Class = ClassName();
  std::string Result;
  if (SameTexts(Class, "T" + Type + "Node", true))
    Result = Type;
  else if (Type.empty())
    Result = Class;
  else
    Result = Type + ":" + Class;
  if (!X3DName().empty())
    Result += "(" + X3DName() + ")";
  return Result;
}

std::string TX3DNode::ResolveRelativeUrl(const std::string &Url) const
{
  if (Url.starts_with("//"))
    return CombineUri(BaseUrl(), Url.substr(2));
  return CombineUri(BaseUrl(), Url);
}

bool TX3DNode::UrlRefused(const std::string &FullUrl) const
{
  if (UrlReachableFrom(BaseUrl(), FullUrl))
    return false;
  WriteWarning("X3D", "URL \"" + UriDisplay(FullUrl) + "\" of " + DescriptiveName() +
                          " refused: a scene from \"" + UriDisplay(BaseUrl()) +
                          "\" reaches only its own origin and data: URIs");
  return true;
}

void TX3DNode::WarningOnce(bool &Done, const std::string &Message) const
{
  if (Done)
    return;
  WriteWarning(DescriptiveName(), Message);
  Done = true;
}

const std::string &TX3DNode::ContainerFieldForParent(const TX3DVersion &, TX3DNode *) const
{
  return *FDefaultContainerField;
}

void TX3DNode::ListUsedExtensions(TZelmarStringList &) const {}

void TX3DNode::RaiseAbstract(const char *Operation) const
{
  throw EInternalError(ClassName() + "." + Operation + " is abstract");
}

void TX3DNode::ListExtensionField(TZelmarStringList &List, const TX3DField &Field) const
{
  if (!Field.EqualsDefaultValue())
    List.Add(X3DType() + "." + Field.Name());
}

// Statements -------------------------------------------------------------------------------------

namespace {

TX3DFileItem *StatementAt(const TX3DOwnedFileItemList *List, const char *ListName, Integer Index)
{
  if (!List)
    throw ERangeError(FormatWithDot("%s list is empty, but tried to access index %d", {ListName, Index}));
  if (Index < 0 || Index >= List->Count())
    RaiseIndex(Index);
  return List->Items(Index);
}

void AddStatement(std::unique_ptr<TX3DOwnedFileItemList> &List, TX3DFileItem *Item)
{
  std::unique_ptr<TX3DFileItem> Owned(Item);
  if (!List)
    List = std::make_unique<TX3DOwnedFileItemList>();
  List->Add(std::move(Owned));
}

} // namespace

Integer TX3DNode::PrototypesCount() const
{
  return FExtras && FExtras->Prototypes ? FExtras->Prototypes->Count() : 0;
}

TX3DPrototypeBase *TX3DNode::Prototypes(Integer Index) const
{
  return static_cast<TX3DPrototypeBase *>(
      StatementAt(FExtras ? FExtras->Prototypes.get() : nullptr, "Prototypes", Index));
}

void TX3DNode::AddPrototype(TX3DPrototypeBase *Proto)
{
  AddStatement(Extras().Prototypes, Proto);
}

Integer TX3DNode::RoutesCount() const
{
  return FExtras && FExtras->Routes ? FExtras->Routes->Count() : 0;
}

TX3DRoute *TX3DNode::Routes(Integer Index) const
{
  return static_cast<TX3DRoute *>(StatementAt(FExtras ? FExtras->Routes.get() : nullptr, "Routes", Index));
}

void TX3DNode::AddRoute(TX3DRoute *Route)
{
  AddStatement(Extras().Routes, Route);
}

TX3DRoute *TX3DNode::AddRouteBetween(TX3DFieldOrEvent *Source, TX3DFieldOrEvent *Destination)
{
  auto Route = std::make_unique<TX3DRoute>();
  Route->SetSourceFromEvent(Source);
  Route->SetDestinationFromEvent(Destination);
  TX3DRoute *Result = Route.get();
  AddRoute(Route.release());
  return Result;
}

void TX3DNode::RemoveRoute(TX3DRoute *Route)
{
  for (Integer I = 0; I < RoutesCount(); ++I)
    if (Routes(I) == Route) {
      RemoveRouteAt(I);
      return;
    }
  throw ERangeError("Route to remove not found in Routes list");
}

void TX3DNode::RemoveRouteAt(Integer Index)
{
  Routes(Index); // the range check and its message
  FExtras->Routes->Extract(Index);
}

// Interface declarations ---------------------------------------------------------------------

void TX3DNode::SetAllowedInterfaceDeclarations(TX3DAccessTypes Value)
{
  if (Value == HasInterfaceDeclarations())
    return;
  FHasInterfaceDeclarations = static_cast<std::uint8_t>(Value.Bits());
  if (Value.Empty()) {
    if (FExtras)
      FExtras->InterfaceDeclarations.reset();
  } else if (!Extras().InterfaceDeclarations)
    FExtras->InterfaceDeclarations = std::make_unique<TX3DInterfaceDeclarationList>();
}

Integer TX3DNode::InterfaceDeclarationsCount() const
{
  return FExtras && FExtras->InterfaceDeclarations ? FExtras->InterfaceDeclarations->Count() : 0;
}

TX3DInterfaceDeclaration *TX3DNode::InterfaceDeclarations(Integer Index) const
{
  if (!FExtras || !FExtras->InterfaceDeclarations)
    throw ERangeError(
        FormatWithDot("InterfaceDeclarations list is empty, but tried to access index %d", {Index}));
  return FExtras->InterfaceDeclarations->Items(Index);
}

void TX3DNode::AddInterfaceDeclaration(std::unique_ptr<TX3DInterfaceDeclaration> Declaration)
{
  if (!FExtras || !FExtras->InterfaceDeclarations)
    throw EInternalError("AddInterfaceDeclaration: node " + DescriptiveName() +
                         " does not allow interface declarations");
  InterfaceDeclarationAdded(*FExtras->InterfaceDeclarations->Add(std::move(Declaration)));
}

void TX3DNode::InterfaceDeclarationAdded(TX3DInterfaceDeclaration &Declaration)
{
  Declaration.AddFieldOrEvent(*this);
}

void TX3DNode::AddCustomField(TX3DField *Field)
{
  std::unique_ptr<TX3DField> Owned(Field);
  if (!HasInterfaceDeclarations().Contains(atInitializeOnly) &&
      !HasInterfaceDeclarations().Contains(atInputOutput))
    throw EInternalError("AddCustomField: node " + DescriptiveName() +
                         " does not allow interface declarations");
  auto Declaration = std::make_unique<TX3DInterfaceDeclaration>(this);
  Owned->SetParentNode(this);
  Declaration->SetFieldOrEvent(std::move(Owned));
  AddInterfaceDeclaration(std::move(Declaration));
}

// Prototype instances ----------------------------------------------------------------------------

TX3DPrototypeNode *TX3DNode::PrototypeInstanceSourceNode() const
{
  return FExtras ? FExtras->PrototypeInstanceSourceNode : nullptr;
}

TX3DNode *TX3DNode::PrototypeInstanceHelpers() const
{
  return FExtras ? FExtras->PrototypeInstanceHelpers : nullptr;
}

void TX3DNode::SetPrototypeInstance(bool Instance, TX3DPrototypeNode *SourceNode, TX3DNode *Helpers)
{
  TX3DPrototypeNode *OldSource = PrototypeInstanceSourceNode();
  TX3DNode *OldHelpers = PrototypeInstanceHelpers();
  FPrototypeInstance = Instance;
  if (SourceNode || Helpers || FExtras) {
    Extras().PrototypeInstanceSourceNode = SourceNode;
    Extras().PrototypeInstanceHelpers = Helpers;
  }
  if (OldSource && OldSource != SourceNode)
    OldSource->FreeIfUnused();
  if (OldHelpers && OldHelpers != Helpers)
    OldHelpers->FreeIfUnused();
}

void TX3DNode::ExtractPrototypeInstance(TX3DPrototypeNode *&SourceNode, TX3DNode *&Helpers)
{
  SourceNode = PrototypeInstanceSourceNode();
  Helpers = PrototypeInstanceHelpers();
  if (FExtras) {
    FExtras->PrototypeInstanceSourceNode = nullptr;
    FExtras->PrototypeInstanceHelpers = nullptr;
  }
  FPrototypeInstance = false;
}

// Enumeration -------------------------------------------------------------------------------------

void *TX3DNode::EnumerateAllChildren(const TEnumerateChildrenFunction &Func, bool (*Enter)(TX3DNode *Child))
{
  std::unordered_set<TX3DNode *> Visited{this};
  // (parent, child) pairs still to visit, in reverse so that the walk keeps field order.
  std::vector<std::pair<TX3DNode *, TX3DNode *>> Pending;
  std::vector<TX3DNode *> Children;
  const auto PushChildren = [&](TX3DNode *N) {
    Children.clear();
    for (Integer I = 0; I < N->VRML1ChildrenCount(); ++I)
      Children.push_back(N->VRML1ChildrenList()->Items(I));
    for (Integer I = 0; I < N->FieldsCount(); ++I) {
      TX3DField *F = N->FieldIfMade(I);
      if (auto *SF = dynamic_cast<TSFNode *>(F)) {
        if (SF->Value() && !SF->WeakLink())
          Children.push_back(SF->Value());
      } else if (auto *MF = dynamic_cast<TMFNode *>(F))
        for (TX3DNode *Child : MF->ItemsList())
          if (Child)
            Children.push_back(Child);
    }
    if (TX3DPrototypeNode *Source = N->PrototypeInstanceSourceNode())
      Children.push_back(Source);
    if (TX3DNode *Helpers = N->PrototypeInstanceHelpers())
      Children.push_back(Helpers);
    for (auto It = Children.rbegin(); It != Children.rend(); ++It)
      Pending.emplace_back(N, *It);
  };
  PushChildren(this);
  while (!Pending.empty()) {
    const auto [Parent, Child] = Pending.back();
    Pending.pop_back();
    if (!Visited.insert(Child).second)
      continue;
    if (void *Result = Func(Parent, Child))
      return Result;
    if (!Enter || Enter(Child))
      PushChildren(Child);
  }
  return nullptr;
}

Integer TX3DNode::ImportsCount() const
{
  return FExtras && FExtras->Imports ? FExtras->Imports->Count() : 0;
}

TX3DImport *TX3DNode::Imports(Integer Index) const
{
  return static_cast<TX3DImport *>(StatementAt(FExtras ? FExtras->Imports.get() : nullptr, "Imports", Index));
}

void TX3DNode::AddImport(TX3DImport *Import)
{
  AddStatement(Extras().Imports, Import);
}

Integer TX3DNode::ExportsCount() const
{
  return FExtras && FExtras->Exports ? FExtras->Exports->Count() : 0;
}

TX3DExport *TX3DNode::Exports(Integer Index) const
{
  return static_cast<TX3DExport *>(StatementAt(FExtras ? FExtras->Exports.get() : nullptr, "Exports", Index));
}

void TX3DNode::AddExport(TX3DExport *Export)
{
  AddStatement(Extras().Exports, Export);
}

// Lifetime -------------------------------------------------------------------------------------

bool TX3DNode::IsUnused() const
{
  return VRML1ParentsCount() == 0 && FParentFields.empty() && FKeepAliveCount == 0 && !FWaitsForRelease;
}

void TX3DNode::FreeIfUnused()
{
  if (!FDestroying && IsUnused())
    DestroyNow();
}

void TX3DNode::FreeDetachingFromParents()
{
  if (FDestroying)
    return;
  for (Integer I = 0; I < VRML1ParentsCount(); ++I) {
    TX3DNode *Parent = FExtras->VRML1Parents->Items(I);
    if (TX3DNodeList *Children = Parent->VRML1ChildrenList())
      Children->Remove(this);
  }
  for (Integer I = 0; I < ParentFieldsCount(); ++I) {
    TX3DField *F = FParentFields[static_cast<std::size_t>(I)];
    if (TSFNode *SF = dynamic_cast<TSFNode *>(F))
      SF->DetachNode(this);
    else if (TMFNode *MF = dynamic_cast<TMFNode *>(F))
      MF->DetachNode(this);
    else
      throw EInternalError("TX3DNode.ParentFields not SF or MF Node class");
  }
  FParentFields.clear();
  if (FExtras && FExtras->VRML1Parents)
    FExtras->VRML1Parents->Clear();
  DestroyNow();
}

void TX3DNode::AddDestructionNotification(const TNodeDestructionNotification &Event)
{
  if (FDestructionNotificationsRunning)
    throw Exception(
        FormatWithDot("Calling AddDestructionNotification on TX3DNode %s while we iterate over its "
                      "destruction notifications. This is not allowed, it is too late now to add "
                      "more destruction notifications.",
                      {DescriptiveName()}));
  TExtras &X = Extras();
  if (!X.DestructionNotifications)
    X.DestructionNotifications = std::make_unique<TNodeDestructionNotificationList>();
  X.DestructionNotifications->Add(Event);
}

void TX3DNode::RemoveDestructionNotification(const TNodeDestructionNotification &Event)
{
  if (FDestructionNotificationsRunning || !FExtras || !FExtras->DestructionNotifications)
    return;
  FExtras->DestructionNotifications->Remove(Event);
}

void FreeIfUnusedAndNil(TX3DNode *&Node)
{
  TX3DNode *N = Node;
  Node = nullptr;
  if (N)
    N->FreeIfUnused();
}

void NodeRelease(TX3DNode *&Node)
{
  if (!Node)
    return;
  if (!Node->WaitsForRelease())
    WriteWarningUncategorized(FormatWithDot(
        "NodeRelease called on a node that was not setup with Node.WaitForRelease: %s. This can happen if "
        "node "
        "was successfully created, but then exception occurred before you called \"Node.WaitForRelease\". To "
        "avoid this, always call \"Node.WaitForRelease\" right after creating the node.",
        {Node->DescriptiveName()}));
  Node->FWaitsForRelease = false;
  FreeIfUnusedAndNil(Node);
}

// Parent fields --------------------------------------------------------------------------------

TX3DNode *TX3DNode::ParentFieldsNode(Integer Index) const
{
  TX3DField *F = ParentFields(Index);
  // The node field classes mark their objects.
  if (F->IsSFNodeField())
    return static_cast<const TSFNode *>(F)->ParentNode();
  if (F->IsMFNodeField())
    return static_cast<const TMFNode *>(F)->ParentNode();
  return nullptr;
}

void TX3DNode::RemoveParentFieldKeep(TX3DField *Field)
{
  // Searched from both ends at once: a node USE'd by many fields loses them in the order
  // they came (freed from the front) or the reverse (freed from the back), and either way
  // the entry is found at once (the array erases near either end without moving the rest).
  // A field holding the node more than once may lose its last entry instead of its first;
  // the entries are the same pointer, only their order among other fields' differs.
  std::size_t Front = 0, Back = FParentFields.size();
  while (Front < Back) {
    if (FParentFields[Front] == Field) {
      FParentFields.erase(Front);
      return;
    }
    --Back;
    if (FParentFields[Back] == Field) {
      FParentFields.erase(Back);
      return;
    }
    ++Front;
  }
  throw EInternalError(
      FormatWithDot("RemoveParentField cannot find indicated parent, node %s, parent field %s",
                    {DescriptiveName(), Field ? Field->DescriptiveName() : std::string("nil")}));
}

void TX3DNode::RemoveParentField(TX3DField *Field)
{
  RemoveParentFieldKeep(Field);
  FreeIfUnused();
}

// VRML 1.0 children ------------------------------------------------------------------------------

TX3DNode *TX3DNode::VRML1Children(Integer Index) const
{
  if (Index < 0 || Index >= VRML1ChildrenCount())
    RaiseIndex(Index);
  return VRML1ChildrenList()->Items(Index);
}

TX3DNode *TX3DNode::VRML1Parents(Integer Index) const
{
  if (Index < 0 || Index >= VRML1ParentsCount())
    RaiseIndex(Index);
  return FExtras->VRML1Parents->Items(Index);
}

void TX3DNode::CheckVRML1ChildAllowed(const TX3DNode *Child, bool Quoted) const
{
  if (FVRML1ChildrenAllowed)
    return;
  const std::string Type = Quoted ? "\"" + X3DType() + "\"" : X3DType();
  Check(false, "Node " + Type + " is not allowed to have child node of type " + Child->X3DType());
}

void TX3DNode::VRML1ChildAdd(TX3DNode *Child)
{
  VRML1ChildInsert(VRML1ChildrenCount(), Child);
}

void TX3DNode::VRML1ChildInsert(Integer Index, TX3DNode *Child)
{
  if (!Child)
    throw EInternalError("VRML1ChildInsert: nil child");
  CheckVRML1ChildAllowed(Child, true);
  if (Index < 0 || Index > VRML1ChildrenCount())
    RaiseIndex(Index);
  if (!Child->Extras().VRML1Parents)
    Child->Extras().VRML1Parents = std::make_unique<TX3DNodeList>();
  std::unique_ptr<TX3DNodeList> &Children = Extras().VRML1Children;
  if (!Children) {
    Children = std::make_unique<TX3DNodeList>();
    FVRML1ChildrenMade = true;
  }
  Child->Extras().VRML1Parents->Add(this);
  Children->Insert(Index, Child);
}

void TX3DNode::SetVRML1Children(Integer Index, TX3DNode *Value)
{
  TX3DNode *Old = VRML1Children(Index);
  if (Old == Value)
    return;
  if (!Value)
    throw EInternalError("SetVRML1Children: nil child");
  CheckVRML1ChildAllowed(Value, false);
  // The new child is held before the old one goes: a node reachable only through
  // the old child survives the swap.
  TX3DNodeKeepAlive KeepSelf(this);
  VRML1ChildrenList()->SetItem(Index, Value);
  if (!Value->Extras().VRML1Parents)
    Value->Extras().VRML1Parents = std::make_unique<TX3DNodeList>();
  Value->Extras().VRML1Parents->Add(this);
  Old->Extras().VRML1Parents->Remove(this);
  Old->FreeIfUnused();
}

TX3DNode *TX3DNode::VRML1ChildExtract(Integer Index)
{
  TX3DNode *Child = VRML1Children(Index);
  VRML1ChildrenList()->Delete(Index);
  Child->Extras().VRML1Parents->Remove(this);
  return Child;
}

void TX3DNode::VRML1ChildRemove(Integer Index)
{
  TX3DNodeKeepAlive KeepSelf(this);
  VRML1ChildExtract(Index)->FreeIfUnused();
}

void TX3DNode::VRML1ChildrenClear()
{
  TX3DNodeKeepAlive KeepSelf(this);
  while (VRML1ChildrenCount() > 0)
    VRML1ChildRemove(0);
}

// Fields and events ----------------------------------------------------------------------------

namespace {
/* One node of each class, made on the first question for its defaults and kept until
   the X3D library is finalised: its own fields hold the defaults that the fields of
   every node of the class share. Main thread only, as the nodes. */
struct TClassDefaults {
  TX3DNode *Node = nullptr;
  bool Making = false;
  bool Failed = false;
};
std::unordered_map<TX3DNodeClass, TClassDefaults> &ClassDefaultNodes()
{
  static auto *Map = new std::unordered_map<TX3DNodeClass, TClassDefaults>;
  return *Map;
}
} // namespace

void FreeClassDefaultNodes()
{
  // Taken out first: freeing a node may ask for defaults again.
  std::unordered_map<TX3DNodeClass, TClassDefaults> Nodes;
  Nodes.swap(ClassDefaultNodes());
  for (auto &[Class, D] : Nodes)
    if (D.Node)
      D.Node->FreeIfUnused();
}

const TX3DField *TX3DNode::ClassDefaultField(const TX3DField &Field) const
{
  // The field is made: a field not made is no entry's field.
  Integer Index = 0;
  while (Index < FieldsCount() && FieldEntry(size_t(Index)) != &Field)
    ++Index;
  if (Index == FieldsCount())
    return nullptr;
  TClassDefaults &D = ClassDefaultNodes()[ClassType()];
  if (!D.Node && !D.Making && !D.Failed) {
    const TX3DNodeClassData &Data = X3DNodeClassData(ClassType());
    D.Making = true;
    try {
      D.Node = Data.Create ? Data.Create("", "") : nullptr;
    } catch (...) {
      D.Node = nullptr;
    }
    D.Making = false;
    // A class whose creator makes another class keeps no defaults this way.
    if (D.Node && D.Node->ClassType() != ClassType()) {
      D.Node->FreeIfUnused();
      D.Node = nullptr;
    }
    D.Failed = !D.Node;
  }
  if (!D.Node || Index >= D.Node->FieldsCount())
    return nullptr;
  // The same place holds a field of the same class and name, unless fields were added
  // or removed after creation.
  MakingClassDefaults = true;
  const TX3DField *Result;
  try {
    Result = D.Node->Fields(Index);
  } catch (...) {
    MakingClassDefaults = false;
    throw;
  }
  MakingClassDefaults = false;
  return Result->ClassType() == Field.ClassType() && &Result->Name() == &Field.Name() ? Result : nullptr;
}

void TX3DNode::AddField(TX3DField *Field)
{
  FLists.PushBack(TX3DNodeLists::lkFields, Field);
  // The node field classes mark their objects: node creation adds many fields.
  if (Field->IsSFNodeField()) {
    FLists.PushBack(TX3DNodeLists::lkSFNode, static_cast<TSFNode *>(Field));
  } else if (Field->IsMFNodeField()) {
    FLists.PushBack(TX3DNodeLists::lkMFNode, static_cast<TMFNode *>(Field));
  }
}

void TX3DNode::AddEvent(TX3DEvent *Event)
{
  FLists.PushBack(TX3DNodeLists::lkEvents, Event);
}

void TX3DNode::AddEventOnRequest(const TX3DEventOnRequest &Request)
{
  FLists.PushBack(TX3DNodeLists::lkEvents,
                  reinterpret_cast<TX3DEvent *>(reinterpret_cast<std::uintptr_t>(&Request) | 1));
}

TX3DEvent *TX3DNode::EventIfMade(Integer Index) const
{
  if (Index < 0 || Index >= EventsCount())
    RaiseIndex(Index);
  TX3DEvent *E = FLists.Get<TX3DEvent>(TX3DNodeLists::lkEvents, static_cast<size_t>(Index));
  return IsEventOnRequest(E) ? nullptr : E;
}

TX3DEvent *TX3DNode::Events(Integer Index) const
{
  if (Index < 0 || Index >= EventsCount())
    RaiseIndex(Index);
  const size_t I = static_cast<size_t>(Index);
  TX3DEvent *E = FLists.Get<TX3DEvent>(TX3DNodeLists::lkEvents, I);
  if (IsEventOnRequest(E)) {
    // Made on the heap, whatever node is being created meanwhile. Making it may add
    // to the node's lists (which may move them): the slot is found again after.
    TX3DFieldBlock *Former = SetCurrentX3DFieldBlock(nullptr);
    try {
      E = EventOnRequest(E)->Make(const_cast<TX3DNode &>(*this));
      SetCurrentX3DFieldBlock(Former);
      FLists.Slot(TX3DNodeLists::lkEvents, I) = E;
    } catch (...) {
      SetCurrentX3DFieldBlock(Former);
      throw;
    }
  }
  return E;
}

Integer TX3DNode::IndexOfEvent(std::string_view Name) const
{
  if (Name.empty())
    return -1;
  for (size_t I = 0; I < FLists.Size(TX3DNodeLists::lkEvents); ++I) {
    const TX3DEvent *E = FLists.Get<TX3DEvent>(TX3DNodeLists::lkEvents, I);
    if (IsEventOnRequest(E) ? Name == EventOnRequest(E)->Name : E->IsName(Name))
      return static_cast<Integer>(I);
  }
  return -1;
}

TSFNode *TX3DNode::FieldsSFNode(Integer Index) const
{
  if (Index < 0 || Index >= FieldsSFNodeCount())
    RaiseIndex(Index);
  return FLists.Get<TSFNode>(TX3DNodeLists::lkSFNode, static_cast<size_t>(Index));
}

TMFNode *TX3DNode::FieldsMFNode(Integer Index) const
{
  if (Index < 0 || Index >= FieldsMFNodeCount())
    RaiseIndex(Index);
  return FLists.Get<TMFNode>(TX3DNodeLists::lkMFNode, static_cast<size_t>(Index));
}

TX3DField *TX3DNode::Fields(Integer Index) const
{
  const std::size_t Count = FLists.Size(TX3DNodeLists::lkFields);
  if (static_cast<std::uint32_t>(Index) >= Count) // a negative one too
    throw std::out_of_range("TX3DNode::Fields");
  if (void *const *Shared = FLists.SharedFields()) {
    // Every shared entry is one made on request; its member's offset is kept beside it.
    const auto &Member = *reinterpret_cast<const TX3DFieldMemberBase *>(
        reinterpret_cast<const char *>(this) + SharedMemberOffsets(Shared, Count)[Index]);
    if (Member.Made())
      return reinterpret_cast<TX3DField *>(Member.FValue);
    return const_cast<TX3DNode *>(this)->MakeFieldOnRequestAt(static_cast<size_t>(Index), Member,
                                                              Member.Request());
  }
  void *Entry = FLists.Get<void>(TX3DNodeLists::lkFields, static_cast<size_t>(Index));
  if (IsFieldOnRequest(Entry)) {
    const TX3DFieldMemberBase &Member = FieldMemberOnRequest(*this, Entry);
    if (Member.Made())
      return reinterpret_cast<TX3DField *>(Member.FValue);
    return const_cast<TX3DNode *>(this)->MakeFieldOnRequestAt(static_cast<size_t>(Index), Member,
                                                              FieldRequest(Entry));
  }
  return static_cast<TX3DField *>(Entry);
}

void *TX3DNode::FieldEntry(std::size_t I) const
{
  void *Entry = FLists.Get<void>(TX3DNodeLists::lkFields, I);
  if (IsFieldOnRequest(Entry))
    if (const TX3DFieldMemberBase &Member = FieldMemberOnRequest(*this, Entry); Member.Made())
      return reinterpret_cast<void *>(Member.FValue);
  return Entry;
}

TX3DField *TX3DNode::FieldIfMade(Integer Index) const
{
  if (Index < 0 || Index >= FieldsCount())
    throw std::out_of_range("TX3DNode::FieldIfMade");
  void *Entry = FieldEntry(static_cast<size_t>(Index));
  return IsFieldOnRequest(Entry) ? nullptr : static_cast<TX3DField *>(Entry);
}

bool TX3DNode::FieldsToCompare(const TX3DNode &Other, Integer Index, TX3DField *&Mine,
                               TX3DField *&Others) const
{
  Mine = FieldIfMade(Index);
  Others = Other.FieldIfMade(Index);
  if (!Mine && !Others)
    return false;
  if (!Mine)
    Mine = Fields(Index);
  if (!Others)
    Others = Other.Fields(Index);
  return true;
}

void TX3DNode::AddFieldsOnRequest(const TX3DFieldOnRequest *Requests,
                                  std::initializer_list<TX3DFieldMemberBase *> Members)
{
  // Every member where its description says before the list grows: a raise leaves no
  // entry unset.
  const TX3DFieldOnRequest *Request = Requests;
  for (TX3DFieldMemberBase *Member : Members) {
    const auto Offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(Member) -
                                                   reinterpret_cast<std::uintptr_t>(this));
    if (Request->MemberOffsetNow() != Offset) [[unlikely]]
      SetMemberOffset(*Request, *Member);
    ++Request;
  }
  void **Slot = FLists.Append(TX3DNodeLists::lkFields, Members.size());
  Request = Requests;
  for (TX3DFieldMemberBase *Member : Members) {
    Member->FValue = reinterpret_cast<std::uintptr_t>(Request) | 1;
    *Slot++ = reinterpret_cast<void *>(Member->FValue);
    if (Request->Kind != TX3DFieldOnRequest::fkValue)
      ++GNodeFieldsOnRequest[Request->Kind - 1];
    ++Request;
  }
}

void TX3DNode::SetMemberOffset(const TX3DFieldOnRequest &Request, const TX3DFieldMemberBase &Member) const
{
  // The member lies at the same place in every node that adds this description; the
  // first nodes of a class may be made on two threads at once, each setting it.
  const std::ptrdiff_t Offset =
      reinterpret_cast<const char *>(&Member) - reinterpret_cast<const char *>(this);
  std::uint32_t Expected = 0;
  if (Offset <= 0 || Offset > INT32_MAX ||
      (!std::atomic_ref<std::uint32_t>(Request.MemberOffset)
            .compare_exchange_strong(Expected, static_cast<std::uint32_t>(Offset),
                                     std::memory_order_relaxed) &&
       Expected != static_cast<std::uint32_t>(Offset)))
    throw EInternalError("AddFieldOnRequest: the member of \"" + Request.Name.Text() +
                         "\" is not where the description says");
}

TX3DField *TX3DFieldMemberBase::MakeOnRequest() const
{
  const TX3DFieldOnRequest &Request = this->Request();
  auto *Node =
      reinterpret_cast<TX3DNode *>(reinterpret_cast<std::uintptr_t>(this) - Request.MemberOffsetNow());
  return Node->MakeFieldOnRequest(*this, Request);
}

TX3DField *TX3DNode::MakeFieldOnRequest(const TX3DFieldMemberBase &Member, const TX3DFieldOnRequest &Request)
{
  const std::size_t Count = FLists.Size(TX3DNodeLists::lkFields);
  void *const Entry = reinterpret_cast<void *>(Member.FValue);
  // Most nodes of the classes that share a description hold the field at one place.
  std::size_t I = Request.IndexHintNow();
  if (I >= Count || FLists.Get<void>(TX3DNodeLists::lkFields, I) != Entry) {
    I = 0;
    while (I < Count && FLists.Get<void>(TX3DNodeLists::lkFields, I) != Entry)
      ++I;
    if (I == Count)
      throw EInternalError("MakeFieldOnRequest: \"" + Request.Name.Text() + "\" is not a field of " +
                           DescriptiveName());
    Request.SetIndexHint(static_cast<std::uint16_t>(std::min<std::size_t>(I, UINT16_MAX)));
  }
  return MakeFieldOnRequestAt(I, Member, Request);
}

// Field images --------------------------------------------------------------------------------

/* The bytes of a field made on request by a node of Class, as Make made it: later nodes
   of the class get theirs by copying them. Recorded from the first field made (with a
   twin made at once beside it: the words that differ between the two are pointers to
   the field itself or to what it owns), and used once a field of a second node of the
   class came out the same. The words that held the node take the new node, those that
   pointed into the field point into the copy. */
struct TX3DFieldImage {
  static constexpr std::size_t MaxSize = 32 * sizeof(std::uintptr_t);
  TX3DNodeClass Class = nullptr;
  // The node type's word (NodeTypeWord), which the quick way compares without a virtual
  // call or a read of the type's table (a type with two tables only misses the quick way).
  std::uintptr_t Type = 0;
  const TX3DNode *FirstNode = nullptr; // compared only
  TX3DFieldImage *Next = nullptr;      // the image of another class
  std::uint16_t Size = 0;              // the field's sizeof, a multiple of 8 (at most MaxSize)
  // Recorded from the first node, then checked by a second one: Ready (Quick when the
  // description also has no alternative name: MakeFieldOnRequestAt's quick way copies
  // it) or Refused (the class's fields are not copied).
  enum TState : std::uint8_t { isRecorded, isReady, isQuick, isRefused };
  TState State = isRecorded;
  // The node list the field joins when made: 0 none, else a TX3DNodeLists::TKind.
  std::uint8_t NodeList = 0;
  std::uint32_t NodeWords = 0; // bit W: word W holds the node
  std::uint32_t SelfWords = 0; // bit W: word W holds an offset into the field
  // The words of NodeWords when it has one to four (the last repeated for fewer),
  // written without a walk of the bits; NoNodeWordAt first: the walk.
  static constexpr std::uint8_t NoNodeWordAt = 0xFF;
  std::uint8_t NodeWordAt[4] = {NoNodeWordAt, NoNodeWordAt, NoNodeWordAt, NoNodeWordAt};
  bool Ready() const { return State == isReady || State == isQuick; }
  // The class's slot of LateFieldsByClass (which the class may have to take back).
  TX3DLateFields *LateSlot = nullptr;
  // The field's bytes; once ready, with the mark of lying in a block set.
  std::uintptr_t Words[MaxSize / sizeof(std::uintptr_t)] = {};
};

namespace {
/* The images made, and the descriptions that hold them (reset when they are freed). */
struct TFieldImages {
  std::vector<std::unique_ptr<TX3DFieldImage>> Images;
  std::vector<const TX3DFieldOnRequest *> Holders;
};
TGlobalOwner<TFieldImages> GFieldImages;
// Guards GFieldImages (each thread changes only its own chains).
std::mutex GFieldImagesMutex;

/* This thread's chain of Request's images. */
[[gnu::always_inline]] inline TX3DFieldImage *&FieldImagesOf(const TX3DFieldOnRequest &Request)
{
  return HelperFieldImages ? Request.HelperImage : Request.Image;
}
// At most this many classes share one description's images.
constexpr int MaxFieldImageClasses = 8;

void FreeFieldImages()
{
  if (!GFieldImages)
    return;
  for (const TX3DFieldOnRequest *Request : GFieldImages->Holders)
    Request->Image = Request->HelperImage = nullptr;
  GFieldImages.reset();
}

/* The first word of Node: the address of its type's table of virtual functions, the same
   in every node of one type and different between types. */
std::uintptr_t NodeTypeWord(const TX3DNode &Node)
{
  static_assert(std::is_polymorphic_v<TX3DNode>);
  std::uintptr_t Word;
  std::memcpy(&Word, static_cast<const void *>(&Node), sizeof(Word));
  return Word;
}

/* Copies Size bytes (a multiple of 8) in 16-byte moves that do not overlap, and one of 8
   for an odd word. A field copied is read at once (its type, its flags), and a load takes
   its bytes from stores not yet written to the cache only when one store holds them all:
   the library's copy of most field sizes ends in stores that overlap. */
[[gnu::always_inline]] inline void CopyWords(void *To, const void *From, std::size_t Size)
{
  auto *const D = static_cast<char *>(To);
  const auto *const S = static_cast<const char *>(From);
  std::size_t I = 0;
#if defined(__SSE2__)
  const auto Move = [&](std::size_t At) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(D + At),
                     _mm_loadu_si128(reinterpret_cast<const __m128i *>(S + At)));
  };
  for (; I + 32 <= Size; I += 32) {
    Move(I);
    Move(I + 16);
  }
  if (I + 16 <= Size) {
    Move(I);
    I += 16;
  }
#endif
  for (; I < Size; I += 8) {
    std::uint64_t Word;
    std::memcpy(&Word, S + I, sizeof(Word));
    std::memcpy(D + I, &Word, sizeof(Word));
  }
}

/* The field of Node that Image describes, copied to Memory (of Image.Size bytes; InBlock:
   in a node's block or late room, not its own allocation). */
[[gnu::always_inline]] inline TX3DField *CopyOfImage(const TX3DFieldImage &Image, void *Memory, bool InBlock,
                                                     const TX3DNode *Node)
{
  CopyWords(Memory, Image.Words, Image.Size);
  auto *const Words = static_cast<std::uintptr_t *>(Memory);
  if (Image.NodeWordAt[0] != TX3DFieldImage::NoNodeWordAt) [[likely]] {
    const auto N = reinterpret_cast<std::uintptr_t>(Node);
    Words[Image.NodeWordAt[0]] = N;
    Words[Image.NodeWordAt[1]] = N;
    Words[Image.NodeWordAt[2]] = N;
    Words[Image.NodeWordAt[3]] = N;
  } else
    for (std::uint32_t M = Image.NodeWords; M; M &= M - 1)
      Words[std::countr_zero(M)] = reinterpret_cast<std::uintptr_t>(Node);
  // The words are written whole, from the image: a load of a word just stored by the
  // copy waits for it.
  for (std::uint32_t M = Image.SelfWords; M; M &= M - 1) {
    const int W = std::countr_zero(M);
    Words[W] = Image.Words[W] + reinterpret_cast<std::uintptr_t>(Memory);
  }
  // The ready image carries the mark of lying in a block.
  if (!InBlock) [[unlikely]]
    return static_cast<TX3DField *>(TX3DFieldOrEvent::AdoptCopiedImage(Memory, false));
  return static_cast<TX3DField *>(static_cast<TX3DFieldOrEvent *>(Memory));
}

/* A field of Node copied from Image, in Block when it has room, else on the heap (as
   TX3DFieldOrEvent::operator new places one). */
[[gnu::always_inline]] inline TX3DField *FieldFromImage(const TX3DFieldImage &Image, TX3DFieldBlock &Block,
                                                        const TX3DNode *Node)
{
  const std::size_t Size = Image.Size;
  Block.Wanted += Size;
  void *Memory;
  bool InBlock = static_cast<std::size_t>(Block.End - Block.Next) >= Size;
  if (InBlock) {
    Memory = Block.Next;
    Block.Next += Size;
  } else
    Memory = ::operator new(Size);
  return CopyOfImage(Image, Memory, InBlock, Node);
}
} // namespace

TX3DField *TX3DNode::MakeFieldNotingImage(const TX3DFieldOnRequest &Request, TX3DNodeClass Class,
                                          TX3DFieldBlock &Block)
{
  TX3DFieldImage *Image = FieldImagesOf(Request);
  while (Image && Image->Class != Class)
    Image = Image->Next;
  // Recorded from a field in the block, whose free room is zeroed first: the padding and
  // whatever the constructors leave unset are then the same in every field compared.
  char *const RoomStart = Block.Next;
  std::memset(
      RoomStart, 0,
      std::min<std::size_t>(static_cast<std::size_t>(Block.End - Block.Next), TX3DFieldImage::MaxSize));
  const std::size_t WantedBefore = Block.Wanted;
  TX3DField *const Field = Request.Make(*this);
  const std::size_t Wanted = Block.Wanted - WantedBefore;
  const auto At = reinterpret_cast<std::uintptr_t>(Field);
  const auto Node = reinterpret_cast<std::uintptr_t>(this);
  if (reinterpret_cast<char *>(Field) != RoomStart)
    return Field; // on the heap: tried again with the next one
  const std::size_t Size = X3DFieldClassData(Field->ClassType()).InstanceSize;
  std::uintptr_t Made[TX3DFieldImage::MaxSize / sizeof(std::uintptr_t)];
  const bool Fits = Size != 0 && Size % sizeof(std::uintptr_t) == 0 && Size <= TX3DFieldImage::MaxSize &&
                    Wanted == Size && Field->ParentNode() == this;
  if (Fits)
    Field->CopyImage(Made, Size);
  const std::size_t Count = Size / sizeof(std::uintptr_t);
  if (Image) {
    // A second node: its field must come out as the image says.
    bool Same = Fits && Image->Size == Size;
    for (std::size_t W = 0; Same && W < Count; ++W) {
      if (Image->NodeWords >> W & 1)
        Same = Made[W] == Node;
      else if (Image->SelfWords >> W & 1)
        Same = Made[W] - At == Image->Words[W];
      else
        Same = Made[W] == Image->Words[W];
    }
    // The copies mostly lie in a block: the image is marked so (CopyOfImage) before it is
    // ready.
    if (Same)
      TX3DFieldOrEvent::AdoptCopiedImage(Image->Words, true);
    Image->State = !Same              ? TX3DFieldImage::isRefused
                   : Request.AlsoName ? TX3DFieldImage::isReady
                                      : TX3DFieldImage::isQuick;
    return Field;
  }
  // The first node: a twin made beside the field tells the words that point into the
  // field or to what it owns (they differ) from those that do not.
  auto NewImage = std::make_unique<TX3DFieldImage>();
  NewImage->Class = Class;
  NewImage->Type = NodeTypeWord(*this);
  NewImage->FirstNode = this;
  NewImage->Size = static_cast<std::uint16_t>(Size);
  NewImage->LateSlot = &LateFieldsByClass[X3DClassCacheSlot<8>(Class)];
  if (Field->IsSFNodeField())
    NewImage->NodeList = TX3DNodeLists::lkSFNode;
  else if (Field->IsMFNodeField())
    NewImage->NodeList = TX3DNodeLists::lkMFNode;
  bool Same = Fits;
  if (Same) {
    alignas(16) std::uintptr_t TwinRoom[TX3DFieldImage::MaxSize / sizeof(std::uintptr_t)] = {};
    TX3DFieldBlock TwinBlock;
    TwinBlock.Start = TwinBlock.Next = reinterpret_cast<char *>(TwinRoom);
    TwinBlock.End = TwinBlock.Start + sizeof(TwinRoom);
    TX3DFieldBlock *const Former = SetCurrentX3DFieldBlock(&TwinBlock);
    TX3DField *Twin = nullptr;
    try {
      Twin = Request.Make(*this);
    } catch (...) {
      Same = false;
    }
    SetCurrentX3DFieldBlock(Former);
    if (Twin) {
      std::uintptr_t TwinWords[TX3DFieldImage::MaxSize / sizeof(std::uintptr_t)];
      const auto TwinAt = reinterpret_cast<std::uintptr_t>(Twin);
      Same = reinterpret_cast<char *>(Twin) == TwinBlock.Start && TwinBlock.Wanted == Size &&
             Twin->ClassType() == Field->ClassType();
      if (Same)
        Twin->CopyImage(TwinWords, Size);
      delete Twin;
      for (std::size_t W = 0; Same && W < Count; ++W) {
        std::uintptr_t &Word = NewImage->Words[W];
        if (Made[W] == TwinWords[W]) {
          if (Made[W] == Node)
            NewImage->NodeWords |= std::uint32_t(1) << W;
          else
            Word = Made[W];
        } else if (Made[W] - At == TwinWords[W] - TwinAt && Made[W] - At < Size) {
          NewImage->SelfWords |= std::uint32_t(1) << W;
          Word = Made[W] - At;
        } else
          Same = false;
      }
    }
  }
  if (const int Bits = std::popcount(NewImage->NodeWords); Bits >= 1 && Bits <= 4) {
    std::size_t K = 0;
    for (std::uint32_t M = NewImage->NodeWords; M; M &= M - 1)
      NewImage->NodeWordAt[K++] = static_cast<std::uint8_t>(std::countr_zero(M));
    for (; K < std::size(NewImage->NodeWordAt); ++K)
      NewImage->NodeWordAt[K] = NewImage->NodeWordAt[K - 1];
  }
  // A class whose fields cannot be copied keeps its image too, so that it is not
  // recorded again.
  if (!Same)
    NewImage->State = TX3DFieldImage::isRefused;
  std::lock_guard Lock(GFieldImagesMutex);
  if (!GFieldImages)
    GFieldImages.reset(std::make_unique<TFieldImages>());
  // Kept first and linked last: a list that cannot grow (out of memory) leaves no link to
  // an image that is then freed.
  GFieldImages->Images.push_back(std::move(NewImage));
  TX3DFieldImage *const Added = GFieldImages->Images.back().get();
  if (!Request.Image && !Request.HelperImage)
    GFieldImages->Holders.push_back(&Request);
  TX3DFieldImage *&Head = FieldImagesOf(Request);
  Added->Next = Head;
  Head = Added;
  return Field;
}

void SetThreadHelperFieldImages(bool Value)
{
  HelperFieldImages = Value;
}

namespace {
/* This thread's image of Request for nodes whose type word is Type, or null. */
[[gnu::always_inline]] inline const TX3DFieldImage *ImageOfType(const TX3DFieldOnRequest &Request,
                                                                std::uintptr_t Type)
{
  const TX3DFieldImage *Image = FieldImagesOf(Request);
  while (Image && Image->Type != Type)
    Image = Image->Next;
  return Image;
}
} // namespace

[[gnu::always_inline]] inline TX3DField *TX3DNode::MakeFieldOnRequestFrom(std::size_t I,
                                                                          const TX3DFieldMemberBase &Member,
                                                                          const TX3DFieldOnRequest &Request,
                                                                          const TX3DFieldImage *Image)
{
  // The quick way, most fields a reader sets: a copy of the class's checked image in the
  // node's room for late fields. (While the node's own fields are made, in its block, the
  // room is empty: FinishCreation, MakeFieldOnRequestWithoutCopy.)
  if (!Image || Image->State != TX3DFieldImage::isQuick ||
      Image->Size > static_cast<std::size_t>(FLateRoomEnd - FLateRoomNext) || MakingClassDefaults)
      [[unlikely]]
    return MakeFieldOnRequestOtherwise(I, Member, Request, ClassType());
  const TX3DNodeClass Class = Image->Class;
  char *const Memory = reinterpret_cast<char *>(this) + FLateRoomNext;
  FLateRoomNext = static_cast<std::uint16_t>(FLateRoomNext + Image->Size);
  TX3DField *const Field = CopyOfImage(*Image, Memory, true, this);
  // As LateFieldsOf(Class), through the slot kept with the image.
  NoteLateFieldBytes(LateFieldsIn(*Image->LateSlot, Class), this, Image->Size);
  Member.FValue = reinterpret_cast<std::uintptr_t>(Field);
  if (Image->NodeList) {
    const auto List = static_cast<TX3DNodeLists::TKind>(Image->NodeList);
    // The first node field made goes first; a later one finds its place.
    if (FLists.Size(List) != 0 || !FLists.HasRoom(List))
      return InsertNodeField(I, Field, List);
    FLists.PushBack(List, Field);
  }
  return Field;
}

TX3DField *TX3DNode::MakeFieldOnRequestAt(std::size_t I, const TX3DFieldMemberBase &Member,
                                          const TX3DFieldOnRequest &Request)
{
  return MakeFieldOnRequestFrom(I, Member, Request, ImageOfType(Request, NodeTypeWord(*this)));
}

TX3DField *TX3DNode::MakeFieldAtPlace(std::size_t I, const TX3DFieldMemberBase &Member, TFieldPlace &Place)
{
  // The image kept is this thread's (a reader's places serve one thread) and, once quick,
  // stays so until the images are freed at shutdown, after every reader.
  const TX3DFieldOnRequest &Request = Member.Request();
  const std::uintptr_t Type = NodeTypeWord(*this);
  const TX3DFieldImage *Image = Place.Image;
  if (!Image || Place.Request != &Request || Image->Type != Type) [[unlikely]] {
    Image = ImageOfType(Request, Type);
    if (Image && Image->State == TX3DFieldImage::isQuick) {
      Place.Request = &Request;
      Place.Image = Image;
    }
  }
  return MakeFieldOnRequestFrom(I, Member, Request, Image);
}

TX3DField *TX3DNode::FieldLearningPlace(Integer Index, TFieldPlace &Place) const
{
  // Only the entries of a creation plan are the same in every node of the class (and
  // every one of them is a field made on request).
  if (void *const *Shared = FLists.SharedFields())
    Place.MemberOffset = SharedMemberOffsets(Shared, FLists.Size(TX3DNodeLists::lkFields))[Index];
  return Fields(Index);
}

TX3DField *TX3DNode::MakeFieldOnRequestOtherwise(std::size_t I, const TX3DFieldMemberBase &Member,
                                                 const TX3DFieldOnRequest &Request, TX3DNodeClass Class)
{
  TX3DField *const Field = MakeFieldOnRequestWithoutCopy(Request, Class);
  if (Request.AlsoName) [[unlikely]]
    Field->AddAlternativeName(*Request.AlsoName, Request.AlsoNameVersion);
  Member.FValue = reinterpret_cast<std::uintptr_t>(Field);
  if (Field->IsSFNodeField())
    return InsertNodeField(I, Field, TX3DNodeLists::lkSFNode);
  if (Field->IsMFNodeField())
    return InsertNodeField(I, Field, TX3DNodeLists::lkMFNode);
  return Field;
}

TX3DField *TX3DNode::InsertNodeField(std::size_t I, TX3DField *Field, TX3DNodeLists::TKind List)
{
  // Into its list at its place in field order, after the node fields made before it.
  // The list holds every one made so far: once all are counted (at once when it is
  // empty), the rest of the earlier fields hold none.
  const bool Single = List == TX3DNodeLists::lkSFNode;
  const std::size_t MadeBefore = FLists.Size(List);
  if (!FLists.HasRoom(List) && !MakingClassDefaults) {
    // The class's next nodes get room for one more; the image of a class, which has less,
    // is forgotten: the next nodes are made in full again, for a new one.
    TX3DLateFields &Late = LateFieldsOf(ClassType());
    std::uint16_t &Made = Late.NodeFieldsMade[Single ? 0 : 1];
    Made = static_cast<std::uint16_t>(std::clamp<std::size_t>(MadeBefore + 1, Made, UINT16_MAX));
    const auto Found = CreationCountsByClass().find(ClassType());
    if (Found != CreationCountsByClass().end())
      if (auto *Counts = static_cast<TCreationCounts *>(Found->second); Counts->Image)
        Counts->Plan->ForgetImage(Counts->Image);
  }
  std::size_t Place = 0;
  for (std::size_t J = 0; J < I && Place < MadeBefore; ++J)
    if (const void *E = FieldEntry(J); !IsFieldOnRequest(E))
      Place += Single ? static_cast<const TX3DField *>(E)->IsSFNodeField()
                      : static_cast<const TX3DField *>(E)->IsMFNodeField();
  FLists.Insert(List, Place, Field);
  return Field;
}

[[gnu::noinline]] TX3DField *TX3DNode::MakeFieldOnRequestWithoutCopy(const TX3DFieldOnRequest &Request,
                                                                     TX3DNodeClass Class)
{
  TX3DField *Field;
  // A copy of the image of the class once a second node checked it, made in the node's
  // block or its room for late fields as Make would make it; else Make, which records or
  // checks the image while one is wanted.
  const TX3DFieldImage *Image = nullptr;
  bool Noting = false;
  if (!MakingClassDefaults) [[likely]] {
    Image = FieldImagesOf(Request);
    int Others = 0;
    while (Image && Image->Class != Class) {
      Image = Image->Next;
      ++Others;
    }
    if (!Image)
      Noting = Others < MaxFieldImageClasses;
    else if (!Image->Ready()) {
      Noting = Image->State != TX3DFieldImage::isRefused && Image->FirstNode != this;
      Image = nullptr;
    }
  }
  if (X3DNodeBeingCreated() == this) {
    // In the node's block while its own fields are made there.
    TX3DFieldBlock *const Block = CurrentX3DFieldBlock();
    if (Image && Block)
      Field = FieldFromImage(*Image, *Block, this);
    else if (Noting && Block)
      Field = MakeFieldNotingImage(Request, Class, *Block);
    else
      Field = Request.Make(*this);
  } else {
    // In its room for late fields while it has some (then on the heap), made as while
    // the node is created, so that it shares its class's default.
    char *const Base = reinterpret_cast<char *>(this);
    TX3DFieldBlock Late;
    Late.Start = Late.Next = Base + FLateRoomNext;
    Late.End = Base + FLateRoomEnd;
    if (Image)
      Field = FieldFromImage(*Image, Late, this);
    else {
      TX3DFieldBlock *const FormerBlock = SetCurrentX3DFieldBlock(&Late);
      const TX3DFileItem *const FormerNode = SetX3DNodeBeingCreated(this);
      // The room is Late's while Make runs (the quick way finds none).
      const std::uint16_t LateEnd = FLateRoomEnd;
      FLateRoomEnd = FLateRoomNext;
      try {
        Field = Noting ? MakeFieldNotingImage(Request, Class, Late) : Request.Make(*this);
      } catch (...) {
        FLateRoomEnd = LateEnd;
        SetX3DNodeBeingCreated(FormerNode);
        SetCurrentX3DFieldBlock(FormerBlock);
        throw;
      }
      FLateRoomEnd = LateEnd;
      SetX3DNodeBeingCreated(FormerNode);
      SetCurrentX3DFieldBlock(FormerBlock);
    }
    FLateRoomNext = static_cast<std::uint16_t>(Late.Next - Base);
    // What this node made so sizes the room of the next nodes of its class.
    if (!MakingClassDefaults)
      NoteLateFieldBytes(LateFieldsOf(Class), this, Late.Wanted);
  }
  return Field;
}

Integer TX3DNode::IndexOfField(std::string_view Name) const
{
  for (std::size_t I = 0; I < FLists.Size(TX3DNodeLists::lkFields); ++I) {
    const void *Entry = FieldEntry(I);
    if (IsFieldOnRequest(Entry) ? FieldRequest(Entry).IsName(Name)
                                : static_cast<const TX3DField *>(Entry)->IsName(Name))
      return static_cast<Integer>(I);
  }
  return -1;
}

TX3DField *TX3DNode::FieldByName(std::string_view Name, bool RaiseOnError) const
{
  const Integer I = IndexOfField(Name);
  if (I >= 0)
    return Fields(I);
  if (RaiseOnError)
    throw EX3DNotFound(FormatWithDot("Cannot find field \"%s\" on node \"%s\"", {Name, DescriptiveName()}));
  return nullptr;
}

TX3DEvent *TX3DNode::EventByName(const std::string &Name, bool RaiseOnError) const
{
  bool InEvent;
  if (const std::string_view FieldName = ExposedEventFieldName(Name, InEvent); !FieldName.empty()) {
    const Integer F = IndexOfField(FieldName);
    if (F >= 0) {
      const TX3DField *Field = Fields(F);
      if (Field->Exposed())
        return Field->ExposedEvents(InEvent);
    }
  }
  const Integer I = IndexOfEvent(Name);
  if (I >= 0)
    return Events(I);
  if (RaiseOnError)
    throw EX3DNotFound(FormatWithDot("Cannot find event \"%s\" on node \"%s\"", {Name, DescriptiveName()}));
  return nullptr;
}

TX3DFieldOrEvent *TX3DNode::FieldOrEventByName(const std::string &Name, bool RaiseOnError) const
{
  if (TX3DField *F = FieldByName(Name, false))
    return F;
  if (TX3DEvent *E = EventByName(Name, false))
    return E;
  if (RaiseOnError)
    throw EX3DNotFound(
        FormatWithDot("Cannot find field or event \"%s\" on node \"%s\"", {Name, DescriptiveName()}));
  return nullptr;
}

TX3DField *TX3DNode::FieldSetByEvent(const TX3DEvent *Event) const
{
  for (std::size_t I = 0; I < FLists.Size(TX3DNodeLists::lkFields); ++I)
    if (TX3DField *F = static_cast<TX3DField *>(FieldEntry(I));
        !IsFieldOnRequest(F) && F->EventInIfMade() == Event && Event)
      return F;
  return nullptr;
}

TX3DField *TX3DNode::FieldSendingEvent(const TX3DEvent *Event) const
{
  for (std::size_t I = 0; I < FLists.Size(TX3DNodeLists::lkFields); ++I)
    if (TX3DField *F = static_cast<TX3DField *>(FieldEntry(I));
        !IsFieldOnRequest(F) && F->EventOutIfMade() == Event && Event)
      return F;
  return nullptr;
}

// Functionalities ------------------------------------------------------------------------------

namespace {
/* The families (bit 0 transform, 1 time-dependent, 2 generated texture, 3 bounded) that
   a functionality class belongs to. Every node made adds the functionalities of its
   class again: a direct-mapped cache answers with one comparison, each thread's own. */
std::uint8_t FunctionalityFamilies(const TClassInfo *Class)
{
  struct TRecent {
    const TClassInfo *Class = nullptr;
    std::uint8_t Families = 0;
  };
  thread_local TRecent Recent[64];
  TRecent &Slot = Recent[X3DClassCacheSlot<6>(Class)];
  if (Slot.Class != Class) {
    // Class references compared by pointer: a dynamic_cast per family cost a tenth of
    // reading a file of plain groups.
    Slot.Class = Class;
    Slot.Families =
        static_cast<std::uint8_t>(Class->InheritsFrom(*TTransformFunctionality::StaticClass()) |
                                  Class->InheritsFrom(*TTimeDependentFunctionality::StaticClass()) << 1 |
                                  Class->InheritsFrom(*TGeneratedTextureFunctionality::StaticClass()) << 2 |
                                  Class->InheritsFrom(*TBoundedNodeFunctionality::StaticClass()) << 3);
  }
  return Slot.Families;
}
} // namespace

void TX3DNode::AddFunctionality(std::unique_ptr<TNodeFunctionality> F)
{
  TNodeFunctionality *Added = F.get();
  FLists.PushBack(TX3DNodeLists::lkFunctionalities, Added);
  F.release();
  // Functionalities are only ever appended: the first member of a family stays first, and
  // only the new one can fill a family still empty.
  const std::size_t Position = FLists.Size(TX3DNodeLists::lkFunctionalities); // of Added, + 1
  const std::uint16_t Index = Position < FamilySearch ? static_cast<std::uint16_t>(Position) : FamilySearch;
  const std::uint8_t Families = FunctionalityFamilies(Added->ClassType());
  if (!FTransformIndex && (Families & 1))
    FTransformIndex = Index;
  if (!FTimeIndex && (Families & 2))
    FTimeIndex = Index;
  if (!FGenTexIndex && (Families & 4))
    FGenTexIndex = Index;
  if (!FBoundedIndex && (Families & 8))
    FBoundedIndex = Index;
}

TNodeFunctionality *TX3DNode::SearchFamily(const TClassInfo *(*Family)()) const
{
  return FindFunctionality(Family());
}

TNodeFunctionality *TX3DNode::FindFunctionality(TNodeFunctionalityClass C) const
{
  for (std::size_t I = 0; I < FLists.Size(TX3DNodeLists::lkFunctionalities); ++I)
    if (TNodeFunctionality *F = FLists.Get<TNodeFunctionality>(TX3DNodeLists::lkFunctionalities, I);
        F->ClassType()->InheritsFrom(C))
      return F;
  return nullptr;
}

// Scene ----------------------------------------------------------------------------------------

void TX3DNode::UnsetSceneInSubtree()
{
  std::unordered_set<TX3DNode *> Visited;
  std::vector<TX3DNode *> Pending{this};
  while (!Pending.empty()) {
    TX3DNode *N = Pending.back();
    Pending.pop_back();
    if (!Visited.insert(N).second)
      continue;
    N->FScene = nullptr;
    for (Integer I = 0; I < N->VRML1ChildrenCount(); ++I)
      Pending.push_back(N->VRML1ChildrenList()->Items(I));
    for (Integer I = 0; I < N->FieldsSFNodeCount(); ++I) {
      const TSFNode *F = N->FieldsSFNode(I);
      if (F->Value() && !F->WeakLink())
        Pending.push_back(F->Value());
    }
    for (Integer I = 0; I < N->FieldsMFNodeCount(); ++I)
      for (TX3DNode *Child : N->FieldsMFNode(I)->ItemsList())
        if (Child)
          Pending.push_back(Child);
  }
}

void TX3DNode::MoveShapeAssociationsOnChange(TSFNode &Sender, TX3DNode *NewNode)
{
  if (FScene)
    FScene->MoveShapeAssociations(Sender.Value(), NewNode, InternalSceneShape());
}

// Deep copy --------------------------------------------------------------------------------------

TX3DNode *TX3DNode::DeepCopy()
{
  TX3DNodeDeepCopyState CopyState;
  return CopyState.DeepCopy(this);
}

TX3DNode *TX3DNode::CreateEmptyCopy() const
{
  return CreateX3DNode(ClassType(), X3DName(), BaseUrl());
}

TX3DNode *TX3DNode::DeepCopyWithState(TX3DNodeDeepCopyState &CopyState)
{
  TX3DNode *Result = CreateEmptyCopy();
  CopyState.CopiedNodes[this] = Result;
  try {
    DeepCopyContent(*Result, CopyState);
    if (CopyState.FDepth <= 1)
      CopyState.FinishPending();
  } catch (...) {
    CopyState.CopiedNodes.erase(this);
    Result->FreeDetachingFromParents();
    throw;
  }
  return Result;
}

void TX3DNode::DeepCopyContent(TX3DNode &Target, TX3DNodeDeepCopyState &CopyState)
{
  TX3DNode *Result = &Target;
  {
    for (Integer I = 0; I < VRML1ChildrenCount(); ++I)
      Result->VRML1ChildAdd(CopyState.DeepCopy(VRML1ChildrenList()->Items(I)));
    Result->SetAllowedInterfaceDeclarations(HasInterfaceDeclarations());
    for (Integer I = 0; I < InterfaceDeclarationsCount(); ++I)
      Result->AddInterfaceDeclaration(InterfaceDeclarations(I)->DeepCopy(Result, CopyState));
    for (Integer I = 0; I < PrototypesCount(); ++I)
      Result->AddPrototype(Prototypes(I)->DeepCopy(CopyState).release());
    if (Result->FieldsCount() != FieldsCount() || Result->EventsCount() != EventsCount())
      throw EInternalError("DeepCopy: the copy of " + DescriptiveName() + " has other fields or events");
    // A field not made yet in the source is the same as a new one in the copy.
    for (Integer I = 0; I < FieldsCount(); ++I) {
      TX3DField *Source = FieldIfMade(I);
      if (!Source || Source->InterfaceDeclaration())
        continue;
      TX3DField *Dest = Result->Fields(I);
      Dest->AssignDeepCopy(Source, &CopyState);
      // An exposed event not made yet in Source is the same as a new one in Dest.
      if (Dest->Exposed() && Source->Exposed()) {
        if (TX3DEvent *E = Source->EventInIfMade())
          Dest->EventIn()->AssignDeepCopy(E, &CopyState);
        if (TX3DEvent *E = Source->EventOutIfMade())
          Dest->EventOut()->AssignDeepCopy(E, &CopyState);
      }
    }
    // An event not made yet in the source is the same as a new one in the copy.
    for (Integer I = 0; I < EventsCount(); ++I)
      if (TX3DEvent *E = EventIfMade(I); E && !E->InterfaceDeclaration())
        Result->Events(I)->AssignDeepCopy(E, &CopyState);
    Result->FDefaultContainerField = FDefaultContainerField;
    Result->FHasInterfaceDeclarations = FHasInterfaceDeclarations;
    for (Integer I = 0; I < ImportsCount(); ++I)
      Result->AddImport(Imports(I)->DeepCopy(CopyState).release());
    for (Integer I = 0; I < ExportsCount(); ++I)
      Result->AddExport(Exports(I)->DeepCopy(CopyState));
    for (Integer I = 0; I < RoutesCount(); ++I)
      Result->AddRoute(Routes(I)->DeepCopy(CopyState).release());
    if (FPrototypeInstance) {
      auto *Source = dynamic_cast<TX3DPrototypeNode *>(CopyState.DeepCopy(PrototypeInstanceSourceNode()));
      TX3DNode *Helpers = CopyState.DeepCopy(PrototypeInstanceHelpers());
      Result->SetPrototypeInstance(true, Source, Helpers);
    }
  }
}

// KeyRange ---------------------------------------------------------------------------------------

Integer KeyRange(const TSingleList &Keys, Single Fraction, Single &T)
{
  const Integer Count = Integer(Keys.Count());
  if (Count == 0)
    throw EInternalError("KeyRange: no keys");
  // Every index below lies in 0 .. Count - 1.
  const Single *K = Keys.data();
  if (Fraction <= K[0])
    return 0;
  if (Fraction >= K[Count - 1])
    return Count;
  Integer A = 0;
  Integer B = Count - 1;
  while (B - A > 1) {
    const Integer M = (A + B) / 2;
    if (K[M] > Fraction)
      B = M;
    else
      A = M;
  }
  T = K[A] < K[B] ? (Fraction - K[A]) / (K[B] - K[A]) : 0;
  return B;
}

} // namespace zelmar
