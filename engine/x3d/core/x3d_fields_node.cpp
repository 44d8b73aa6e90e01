/*
 * Stores nodes in X3D fields, singly or as a list, and keeps each node's record of its holders in
 * step with the field. Value and default are held separately, so a node that is both is registered
 * twice and released twice. Releasing can free a node and lead back into the field, so pointers
 * and lists are updated before the release. Lists of allowed classes are shared through a pool,
 * and the parsing, saving, comparing and copying code builds on the same hold and release steps.
 */
#include "engine/x3d/core/x3d_fields_node.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/fields/x3d_events_engine.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

namespace zelmar {

/* Never freed (a field may outlive every finalisation). Nodes are made on more than one
   thread (a large file's read): each has its cache, and the pool takes a lock. */
const TX3DNodeClassesList *X3DSharedNodeClasses(std::span<const TX3DNodeClass> Classes)
{
  // Together with std::equal_to<> this lets the pool be searched by string_view, so a lookup
  // builds no std::string; one is made only when a new list is inserted.
  struct TKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view S) const noexcept { return std::hash<std::string_view>{}(S); }
  };
  using TPool =
      std::unordered_map<std::string, std::unique_ptr<TX3DNodeClassesList>, TKeyHash, std::equal_to<>>;
  static TPool *const Pool = new TPool;
  // Every node made asks again for the lists of its class's fields: a direct-mapped
  // cache keyed by the classes answers with one comparison of them.
  static thread_local const TX3DNodeClassesList *Recent[512];
  // The count and each class pointer are mixed in turn, so the order of the classes matters: the
  // same classes in another order form a separate list.
  std::uint64_t Hash = Classes.size();
  for (TX3DNodeClass C : Classes)
    Hash = (Hash ^ reinterpret_cast<std::uintptr_t>(C)) * 0x9E3779B97F4A7C15ull;
  // Shifting a 64-bit hash right by 55 leaves 9 bits, an index from 0 to 511, which fits the 512
  // entries. A change to the array size needs a matching shift.
  const TX3DNodeClassesList *&Slot = Recent[Hash >> 55];
  // Different lists can fall into the same slot, so the classes themselves are compared before the
  // slot is believed. A hit returns without touching the lock.
  if (Slot && Slot->AsSpan().size() == Classes.size() &&
      std::equal(Classes.begin(), Classes.end(), Slot->AsSpan().begin()))
    return Slot;
  // The key is the raw bytes of the pointer array: two classes give 16 bytes with 8-byte pointers.
  // It can contain zero bytes, so its length must travel with it.
  const std::string_view Key(reinterpret_cast<const char *>(Classes.data()), Classes.size_bytes());
  static std::mutex PoolMutex;
  const std::lock_guard Lock(PoolMutex);
  auto It = Pool->find(Key);
  if (It == Pool->end()) {
    auto List = std::make_unique<TX3DNodeClassesList>();
    List->AssignArray(Classes);
    It = Pool->emplace(std::string(Key), std::move(List)).first;
  }
  // The pool owns each list through a unique_ptr and erases none, so this address stays valid when
  // the map grows, and the thread caches can keep it without a lock.
  Slot = It->second.get();
  return Slot;
}

namespace detail {

// One cache for each thread, so slots are read and filled without locking. Constant initialisation
// leaves its pointers null at the start.
constinit thread_local TClassAllowedSlot ClassAllowedCache[1024] = {};

bool ClassAllowedNow(const TX3DNodeClassesList &Classes, const TX3DNode &Child, TClassAllowedSlot &Slot)
{
  // The answer is stored beside the list's address and the child's type, which together identify
  // the question. An index of -1 means that no listed class is an ancestor of the child.
  Slot = {&Classes, &typeid(Child), Classes.IndexOfAnyAncestor(&Child) != -1};
  return Slot.Allowed;
}

bool FunctionalityAllowed(TAllowedChildren Allowed, TNodeFunctionalityClass Functionality,
                          const TX3DNode &Child)
{
  // Only the functionality mode may arrive here; another mode is a programming error and throws
  // rather than giving an answer.
  if (Allowed != acFunctionality)
    throw EInternalError("AllowedChildren?");
  return Child.FindFunctionality(Functionality) != nullptr;
}

void WarnNotAllowed(const TX3DNode *Child, const std::string &FieldName, const TX3DNode *ParentNode)
{
  std::string Message =
      FormatWithDot("Node \"%s\" is not allowed in the field \"%s\"", {Child->X3DType(), FieldName});
  // The parent part is optional. With both nodes the text reads, for example: Node "Box" is not
  // allowed in the field "appearance" of the node "Shape".
  if (ParentNode)
    Message += FormatWithDot(" of the node \"%s\"", {ParentNode->X3DType()});
  WriteWarning("X3D", Message);
}

} // namespace detail

namespace {

/* The error of a nil node given as an item of Field (an MFNode). */
[[noreturn, gnu::cold]] void RaiseNilItem(const TX3DField &Field)
{
  throw EX3DError("Cannot add nil node to an MFNode field " + Field.DescriptiveName());
}

TX3DReaderNames &NodeReader(TX3DLexer &Lexer, TX3DReader &Reader, const char *FieldType)
{
  // Fields are parsed through the general reader type, but nodes need the one that knows node
  // names. With another reader this raises a parser error that shows the current token.
  auto *Names = dynamic_cast<TX3DReaderNames *>(&Reader);
  if (!Names)
    throw EX3DParserError(Lexer, std::string("A node value of an ") + FieldType +
                                     " field cannot be read here (no node reader), got " +
                                     Lexer.DescribeToken());
  return *Names;
}

} // namespace

// TSFNode ----------------------------------------------------------------------------------------

ZELMAR_X3D_FIELD_CLASS_INFO(TSFNode, TX3DSingleField, "SFNode", TSFNodeEvent)

TSFNode::TSFNode(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DSingleField(Class, ParentNode, Exposed, Name)
{
  MarkNodeField(false);
}

TSFNode::TSFNode(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TSFNode(StaticClass(), ParentNode, Exposed, Name)
{
}

// Keeps the pointer to the class list without copying it, so the list must outlive the field. The
// two constructors below meet this by passing lists from X3DSharedNodeClasses.
TSFNode::TSFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
                 const TX3DNodeClassesList *SharedAllowedChildren, TX3DNode *Value)
    : TSFNode(StaticClass(), ParentNode, Exposed, Name)
{
  FParentNode = ParentNode;
  FAllowedChildren = acClasses;
  FAllowed = SharedAllowedChildren;
  // Most are made empty: nothing to hold then.
  if (Value) {
    SetValue(Value);
    SetDefaultValue(Value);
  }
  // Set even when Value is null: an empty field then counts as having the default NULL, and
  // EqualsDefaultValue returns true for it.
  FDefaultValueExists = true;
}

TSFNode::TSFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
                 std::initializer_list<TX3DNodeClass> AllowedChildren, TX3DNode *Value)
    : TSFNode(ParentNode, Exposed, Name,
              X3DSharedNodeClasses(
                  std::span<const TX3DNodeClass>(AllowedChildren.begin(), AllowedChildren.size())),
              Value)
{
}

TSFNode::TSFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
                 const TX3DNodeClassesList &AllowedChildren, TX3DNode *Value)
    : TSFNode(ParentNode, Exposed, Name, X3DSharedNodeClasses(AllowedChildren.AsSpan()), Value)
{
}

std::unique_ptr<TSFNode> TSFNode::CreateForFunctionality(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
                                                         TNodeFunctionalityClass Functionality,
                                                         TX3DNode *Value)
{
  auto F = std::make_unique<TSFNode>(ParentNode, Exposed, Name);
  F->FParentNode = ParentNode;
  F->FAllowedChildren = acFunctionality;
  F->FAllowed = Functionality;
  F->SetValue(Value);
  F->AssignDefaultValueFromValue();
  return F;
}

// Both pointers are cleared before the first release, so anything that reaches this field while a
// node is being freed finds it empty. If V and D are the same node, both releases are needed, one
// for each hold.
TSFNode::~TSFNode()
{
  TX3DNode *V = FValue;
  TX3DNode *D = FDefaultValue;
  FValue = nullptr;
  FDefaultValue = nullptr;
  if (V)
    Release(V);
  if (D)
    Release(D);
}

// A strong link registers the field as a parent of the node. A weak link only asks to be told of
// the node's destruction and does not keep it alive. Release must undo the same kind, so FWeakLink
// may not change in between.
void TSFNode::Hold(TX3DNode *Node)
{
  if (!Node)
    return;
  if (FWeakLink)
    Node->AddDestructionNotification(WeakNotification());
  else
    Node->AddParentField(this);
}

void TSFNode::Release(TX3DNode *Node)
{
  if (!Node)
    return;
  if (FWeakLink)
    Node->RemoveDestructionNotification(WeakNotification());
  else
    Node->RemoveParentField(this);
}

// The two tests are independent because one node can be both value and default. The pointers are
// just cleared; nothing is released on a node that is already being destroyed.
void TSFNode::WeakNodeDestroyed(TX3DNode &Node)
{
  if (FValue == &Node)
    FValue = nullptr;
  if (FDefaultValue == &Node)
    FDefaultValue = nullptr;
}

// Drops one reference per call, the value first. A node that is also the default needs a second
// call. The node's own parent list is not touched here.
void TSFNode::DetachNode(const TX3DNode *Node)
{
  if (FValue == Node)
    FValue = nullptr;
  else if (FDefaultValue == Node)
    FDefaultValue = nullptr;
}

void TSFNode::SetValue(TX3DNode *NewNode)
{
  if (NewNode == FValue)
    return;
  // The callback runs while FValue is still the old node, and is skipped when the same node is set
  // again.
  if (FOnBeforeValueChange)
    FOnBeforeValueChange(*this, NewNode);
  if (!FValue) [[likely]] {
    // Nothing is released, so nothing can be freed (a reader's usual case).
    if (NewNode && !FWeakLink) [[likely]]
      NewNode->AddParentField(this); // as Hold
    else
      Hold(NewNode);
    FValue = NewNode;
    return;
  }
  ReplaceValue(NewNode);
}

void TSFNode::ReplaceValue(TX3DNode *NewNode)
{
  // The new node is held before the old one goes, so a node reachable only through
  // the old one (its child) survives becoming the value.
  const TX3DNodeKeepAlive KeepParent(FParentNode);
  // KeepParent holds the field's own node for the whole exchange, so that this field still exists
  // if releasing the old value reaches back to that node.
  TX3DNode *Old = FValue;
  Hold(NewNode);
  FValue = NewNode;
  Release(Old);
}

// Follows the order of ReplaceValue, hold, store, release, but does not call FOnBeforeValueChange,
// since the current value stays as it is.
void TSFNode::SetDefaultValue(TX3DNode *NewNode)
{
  if (NewNode == FDefaultValue)
    return;
  const TX3DNodeKeepAlive KeepParent(FParentNode);
  TX3DNode *Old = FDefaultValue;
  Hold(NewNode);
  FDefaultValue = NewNode;
  Release(Old);
}

void TSFNode::SetWeakLink(bool Value)
{
  if (Value == FWeakLink)
    return;
  // Nodes already held were registered under the old mode, and Release would then try to undo the
  // other kind of registration.
  if (FValue || FDefaultValue)
    throw EInternalError("TSFNode.WeakLink cannot change when some node is already assigned");
  FWeakLink = Value;
}

// The node travels in a temporary field of the same name. Temp holds it during the send and lets
// go when this method returns, so a receiver that wants to keep the node must take its own hold.
void TSFNode::Send(TX3DNode *Node)
{
  TSFNode Temp(StaticClass(), TX3DSingleField::ParentNode(), false, Name());
  Temp.FParentNode = FParentNode;
  Temp.SetValue(Node);
  TX3DField::Send(Temp);
}

void *TSFNode::Enumerate(const TEnumerateChildrenFunction &Func) const
{
  // Weak links are left out, so a walk of the graph does not follow a reference back into a cycle.
  // A non-null result from Func is handed to the caller.
  if (FValue && !FWeakLink)
    return Func(FParentNode, FValue);
  return nullptr;
}

void TSFNode::ParseValue(TX3DLexer &Lexer, TX3DReader &Reader)
{
  if (Lexer.TokenIsKeyword(vkNULL)) {
    SetValue(nullptr);
    Lexer.NextToken();
    return;
  }
  TX3DReaderNames &Names = NodeReader(Lexer, Reader, "SFNode");
  bool CycleUsed = false;
  // ParseNode reports through CycleUsed that the name used refers back to an enclosing node. A
  // strong link there would make the nodes keep each other alive, so the field turns weak before
  // it stores the node.
  TX3DNode *Node = ParseNode(Lexer, Names, true, FAutomaticWeakLink, CycleUsed);
  if (CycleUsed && !FWeakLink) {
    // The weak-link mode changes only without a node held.
    SetValue(nullptr);
    SetWeakLink(true);
  }
  SetValue(Node);
  if (!Node)
    return;
  WarningIfChildNotAllowed(Node);
  // A weak link cannot own a node, so one that nothing else holds would be left without an owner.
  // A node still being read is exempt, as it may have no parent yet although it will get one.
  if (FWeakLink && Node->VRML1ParentsCount() == 0 && Node->ParentFieldsCount() == 0 &&
      Node->KeepAliveCount() == 0 && !Node->WaitsForRelease() && !Names.Nodes().IsUnfinished(Node)) {
    // The pointer and the notification go before the node may be freed, so its destruction does
    // not call back into this field. Writing FValue directly also avoids a before-change callback.
    FValue = nullptr;
    Node->RemoveDestructionNotification(WeakNotification());
    Node->FreeIfUnused();
    WriteWarning("X3D",
                 FormatWithDot("A node inside the field \"%s\" must be already used elsewhere (use USE "
                               "clause, do not declare a new node here)",
                               {DescriptiveName()}));
  }
}

void TSFNode::SaveToStreamValue(TX3DWriter &Writer)
{
  if (!FValue) {
    Writer.Write("NULL");
    return;
  }
  // In the classic encoding the node starts on the line of its field name, so the indent that
  // would precede it is dropped.
  if (Writer.Encoding() == xeClassic)
    Writer.DiscardNextIndent();
  FValue->NodeSaveToStream(Writer, NameForVersion(Writer));
}

bool TSFNode::EqualsDefaultValue() const
{
  // Nodes are compared by address: a different node with equal content does not count as the
  // default.
  return FDefaultValueExists && FValue == FDefaultValue;
}

bool TSFNode::Equals(const TX3DField &Other) const
{
  const TSFNode *O = dynamic_cast<const TSFNode *>(&Other);
  // The base class comparison must hold as well, whereas FastEqualsValue looks at the node pointer
  // alone.
  return O && TX3DField::Equals(Other) && O->FValue == FValue;
}

bool TSFNode::FastEqualsValue(const TX3DField &Other) const
{
  const TSFNode *O = dynamic_cast<const TSFNode *>(&Other);
  return O && O->FValue == FValue;
}

void TSFNode::Assign(TPersistent *Source)
{
  TSFNode *S = dynamic_cast<TSFNode *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  // The nodes are shared, not copied: afterwards both fields refer to the same ones, each with its
  // own hold.
  SetValue(S->FValue);
  SetDefaultValue(S->FDefaultValue);
  FDefaultValueExists = S->FDefaultValueExists;
  AssignCommon(*S);
}

void TSFNode::AssignValue(const TX3DField &Source)
{
  const TSFNode *S = dynamic_cast<const TSFNode *>(&Source);
  // This call must not return, because S is dereferenced below. The default value is left alone by
  // this method.
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  SetValue(S->FValue);
}

void TSFNode::AssignDefaultValueFromValue()
{
  SetDefaultValue(FValue);
  FDefaultValueExists = true;
}

void TSFNode::AssignDeepCopy(TX3DFieldOrEvent *Source, TX3DNodeDeepCopyState *CopyState)
{
  TSFNode *S = dynamic_cast<TSFNode *>(Source);
  if (!S || !CopyState) {
    TX3DSingleField::AssignDeepCopy(Source, CopyState);
    return;
  }
  // Both nodes are let go under the old link mode before FWeakLink is overwritten. This is the
  // condition that SetWeakLink enforces, and the direct assignment has to keep it by itself.
  SetValue(nullptr);
  SetDefaultValue(nullptr);
  FWeakLink = S->FWeakLink;
  // A weak link keeps nothing alive, so it never makes a copy: it points at the copy
  // of its node when the copied graph contains that node, else at the node itself.
  const auto CopyOf = [&](TX3DNode *Node) -> TX3DNode * {
    if (!Node || !FWeakLink)
      return CopyState->DeepCopy(Node);
    const auto It = CopyState->CopiedNodes.find(Node);
    return It == CopyState->CopiedNodes.end() ? Node : It->second;
  };
  SetValue(CopyOf(S->FValue));
  SetDefaultValue(CopyOf(S->FDefaultValue));
  FDefaultValueExists = S->FDefaultValueExists;
  AssignCommon(*S);
}

// TMFNode ----------------------------------------------------------------------------------------

ZELMAR_X3D_FIELD_CLASS_INFO(TMFNode, TX3DMultField, "MFNode", TMFNodeEvent)

TMFNode::TMFNode(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DMultField(Class, ParentNode, Exposed, Name)
{
  MarkNodeField(true);
}

TMFNode::TMFNode(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TMFNode(StaticClass(), ParentNode, Exposed, Name)
{
}

// Takes no initial nodes: the default is the empty list and counts as existing, so a field left
// empty equals its default.
TMFNode::TMFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
                 const TX3DNodeClassesList *SharedAllowedChildren)
    : TMFNode(StaticClass(), ParentNode, Exposed, Name)
{
  FParentNode = ParentNode;
  FAllowedChildren = acClasses;
  FAllowed = SharedAllowedChildren;
  FDefaultValueExists = true;
}

TMFNode::TMFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
                 std::initializer_list<TX3DNodeClass> AllowedChildren)
    : TMFNode(ParentNode, Exposed, Name,
              X3DSharedNodeClasses(
                  std::span<const TX3DNodeClass>(AllowedChildren.begin(), AllowedChildren.size())))
{
}

TMFNode::TMFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
                 const TX3DNodeClassesList &AllowedChildren)
    : TMFNode(ParentNode, Exposed, Name, X3DSharedNodeClasses(AllowedChildren.AsSpan()))
{
}

std::unique_ptr<TMFNode> TMFNode::CreateForFunctionality(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
                                                         TNodeFunctionalityClass Functionality)
{
  auto F = std::make_unique<TMFNode>(ParentNode, Exposed, Name);
  F->FParentNode = ParentNode;
  F->FAllowedChildren = acFunctionality;
  F->FAllowed = Functionality;
  F->FDefaultValueExists = true;
  return F;
}

TMFNode::~TMFNode()
{
  Clear();
  ClearDefault();
}

// Accepts null because the list may carry null entries; Enumerate and SaveToStreamValue skip them
// too.
void TMFNode::ReleaseItem(TX3DNode *Node)
{
  if (Node)
    Node->RemoveParentField(this);
}

// Removes one entry per call, looking in the items first and in the defaults only when none is
// found there. A node listed twice therefore needs two calls.
void TMFNode::DetachNode(const TX3DNode *Node)
{
  Integer I = FItems.IndexOf(Node);
  if (I >= 0) {
    FItems.Delete(I);
    return;
  }
  if (!FDefaultItems)
    return;
  I = FDefaultItems->IndexOf(Node);
  if (I >= 0)
    FDefaultItems->Delete(I);
}

// The default list is created only when there is something to put in it. Until then readers share
// one empty list, so asking for the defaults allocates nothing.
const TX3DNodeList &TMFNode::DefaultItems() const
{
  if (FDefaultItems)
    return *FDefaultItems;
  // Never changed; never freed, so a field destroyed after the finalisation still finds it.
  static const TX3DNodeList *const Empty = new TX3DNodeList;
  return *Empty;
}

TX3DNodeList &TMFNode::MakeDefaultItems()
{
  if (!FDefaultItems)
    FDefaultItems = std::make_unique<TX3DNodeList>();
  return *FDefaultItems;
}

// The null check comes before any change, so a rejected call leaves the list as it was. Adding the
// same node twice makes two entries and two registrations.
void TMFNode::Add(TX3DNode *Node)
{
  // As Insert at the end.
  if (!Node)
    RaiseNilItem(*this);
  FItems.Add(Node);
  Node->AddParentField(this);
}

void TMFNode::Insert(Integer Index, TX3DNode *Node)
{
  if (!Node)
    RaiseNilItem(*this);
  FItems.Insert(Index, Node);
  Node->AddParentField(this);
}

void TMFNode::Delete(Integer Index)
{
  const TX3DNodeKeepAlive KeepParent(FParentNode);
  // The entry goes first: the field is consistent while the node is freed.
  ReleaseItem(FItems.Extract(Index));
}

// Removes the first occurrence only and returns the index it had, or -1. From A, B, A, removing A
// returns 0 and leaves B, A.
Integer TMFNode::Remove(TX3DNode *Node)
{
  const Integer I = FItems.IndexOf(Node);
  if (I >= 0)
    Delete(I);
  return I;
}

// Hands the node to the caller: it is unregistered through the keeping variant, not released as in
// Delete, so the caller must then place it or dispose of it.
TX3DNode *TMFNode::Extract(Integer Index)
{
  TX3DNode *Node = FItems.Extract(Index);
  if (Node)
    Node->RemoveParentFieldKeep(this);
  return Node;
}

void TMFNode::Replace(Integer Index, TX3DNode *Node)
{
  if (!Node)
    RaiseNilItem(*this);
  TX3DNode *Old = FItems.Items(Index);
  if (Old == Node)
    return;
  const TX3DNodeKeepAlive KeepParent(FParentNode);
  // The new node is registered before the old one is released, so a node reachable only through
  // the old one survives the exchange.
  Node->AddParentField(this);
  FItems.SetItem(Index, Node);
  ReleaseItem(Old);
}

void TMFNode::Clear()
{
  if (FItems.Count() == 0)
    return;
  const TX3DNodeKeepAlive KeepParent(FParentNode);
  std::vector<TX3DNode *> Old;
  try {
    Old.assign(FItems.begin(), FItems.end());
  } catch (const std::bad_alloc &) {
    // Out of memory (also while the field is freed, which must not throw): the items
    // go from the last, each taken off the list before it is released.
    while (const Integer Count = FItems.Count()) {
      TX3DNode *Last = FItems.Items(Count - 1);
      FItems.Delete(Count - 1);
      ReleaseItem(Last);
    }
    return;
  }
  // The list is emptied before the first release, and the loop runs over the copy. Code reached
  // while a node is freed sees an empty field and cannot disturb the iteration.
  FItems.Clear();
  for (TX3DNode *N : Old)
    ReleaseItem(N);
}

void TMFNode::ClearDefault()
{
  if (!FDefaultItems || FDefaultItems->Count() == 0)
    return;
  const TX3DNodeKeepAlive KeepParent(FParentNode);
  const std::vector<TX3DNode *> Old(FDefaultItems->begin(), FDefaultItems->end());
  // Only the contents go; the list object stays allocated for later defaults. As in Clear, it is
  // emptied before the nodes are released.
  FDefaultItems->Clear();
  for (TX3DNode *N : Old)
    ReleaseItem(N);
}

void TMFNode::SetCount(Integer NewCount)
{
  if (NewCount < 0)
    throw ERangeError(FormatWithDot("Invalid MFNode count %d", {NewCount}));
  // Growing brings in no nodes, so there is nothing to register.
  if (NewCount >= Count()) {
    FItems.SetCount(NewCount);
    return;
  }
  const TX3DNodeKeepAlive KeepParent(FParentNode);
  // The tail is saved, cut off and only then released. Shrinking A, B, C to 1 saves B and C,
  // leaves A in the list, then releases the two.
  const std::vector<TX3DNode *> Dropped(FItems.begin() + NewCount, FItems.end());
  FItems.SetCount(NewCount);
  for (TX3DNode *N : Dropped)
    ReleaseItem(N);
}

void TMFNode::AssignItems(std::span<TX3DNode *const> Nodes)
{
  // The whole input is checked before anything is registered, so a null item raises an error with
  // the field unchanged.
  for (TX3DNode *N : Nodes)
    if (!N)
      RaiseNilItem(*this);
  // The new items are held before the old ones go: a node in both (or reachable
  // only through an old one) survives.
  const std::vector<TX3DNode *> New(Nodes.begin(), Nodes.end());
  const TX3DNodeKeepAlive KeepParent(FParentNode);
  // Replacing A, B with B, C registers B a second time and C once; the last loop then releases A
  // and B once each. B ends with one registration, matching its one entry.
  for (TX3DNode *N : New)
    N->AddParentField(this);
  const std::vector<TX3DNode *> Old(FItems.begin(), FItems.end());
  // Works from the copy in New, because Nodes may be a view of this very list, as when a field is
  // assigned to itself.
  FItems.AssignArray(New);
  for (TX3DNode *N : Old)
    ReleaseItem(N);
}

void TMFNode::AssignDefaultItemsList(const TX3DNodeList &List)
{
  for (TX3DNode *N : List)
    if (!N)
      RaiseNilItem(*this);
  // Copied first because List can be this field's own items or defaults, and the default list is
  // overwritten below.
  const std::vector<TX3DNode *> New(List.begin(), List.end());
  const TX3DNodeKeepAlive KeepParent(FParentNode);
  for (TX3DNode *N : New)
    N->AddParentField(this);
  // Nothing was registered and there is nothing to replace, so the default list stays uncreated.
  if (New.empty() && !FDefaultItems)
    return;
  const TX3DNodeList &Defaults = MakeDefaultItems();
  const std::vector<TX3DNode *> Old(Defaults.begin(), Defaults.end());
  FDefaultItems->AssignArray(New);
  for (TX3DNode *N : Old)
    ReleaseItem(N);
}

void TMFNode::SendArray(std::span<TX3DNode *const> Nodes)
{
  // Without an event to carry the value, the field is changed in place, its IS clause mark is
  // cleared, and Changed reports it. Otherwise the nodes go out in a temporary field and this
  // field's items are not touched here.
  if (!SendsByEvent()) {
    SetValueFromIsClause(false);
    AssignItems(Nodes);
    Changed();
    return;
  }
  TMFNode Temp(StaticClass(), TX3DMultField::ParentNode(), false, Name());
  Temp.FParentNode = FParentNode;
  Temp.AssignItems(Nodes);
  Send(Temp);
}

void *TMFNode::Enumerate(const TEnumerateChildrenFunction &Func) const
{
  // The count is read again at each step, so the index stays in range if Func shortens the list.
  // The first non-null result ends the walk and is returned.
  for (Integer I = 0; I < FItems.Count(); ++I)
    if (TX3DNode *Child = FItems.Items(I))
      if (void *R = Func(FParentNode, Child))
        return R;
  return nullptr;
}

void TMFNode::SaveToStreamValue(TX3DWriter &Writer)
{
  // Null entries are filtered out first, so the choice of brackets below depends on the nodes
  // really written: none gives [], one is written bare, and two or more go in brackets on separate
  // lines.
  std::vector<TX3DNode *> Nodes;
  for (TX3DNode *N : FItems)
    if (N)
      Nodes.push_back(N);
  switch (Writer.Encoding()) {
  case xeClassic:
    if (Nodes.empty())
      Writer.Write("[]");
    else if (Nodes.size() == 1) {
      Writer.DiscardNextIndent();
      Nodes[0]->NodeSaveToStream(Writer, NameForVersion(Writer));
    } else {
      Writer.Writeln("[");
      Writer.IncIndent();
      for (TX3DNode *N : Nodes) {
        N->NodeSaveToStream(Writer, NameForVersion(Writer));
        Writer.Writeln();
      }
      Writer.DecIndent();
      Writer.WriteIndent("]");
    }
    break;
  case xeXML:
    // XML has no list brackets: the nodes follow one another, and an empty list writes nothing.
    for (TX3DNode *N : Nodes)
      N->NodeSaveToStream(Writer, NameForVersion(Writer));
    break;
  default:
    throw EInternalError("TMFNode.SaveToStreamValue Encoding?");
  }
}

void TMFNode::ParseValue(TX3DLexer &Lexer, TX3DReader &Reader)
{
  Clear();
  const auto ParseItem = [&]() {
    TX3DReaderNames &Names = NodeReader(Lexer, Reader, "MFNode");
    if (FParentNode) {
      Integer Position = -1;
      // With a parent node known, the statement parser receives this field and does the adding
      // itself. Without one, the lines below parse a plain node, add it and check whether it is
      // allowed.
      ParseStatement(Lexer, Names, FParentNode, this, false, Position);
      return;
    }
    TX3DNode *Node = ParseNode(Lexer, Names, false);
    Add(Node);
    WarningIfChildNotAllowed(Node);
  };
  // A list of one may be written without brackets, the form SaveToStreamValue uses for a single
  // node.
  if (Lexer.Token() != vtOpenSqBracket) {
    ParseItem();
    return;
  }
  Lexer.NextToken();
  // Each ParseItem must consume input or throw, or this loop would not end.
  while (Lexer.Token() != vtCloseSqBracket)
    ParseItem();
  Lexer.NextToken();
}

bool TMFNode::EqualsDefaultValue() const
{
  // DefaultItems gives the shared empty list when no defaults were made, so an empty field matches
  // then.
  return FDefaultValueExists && FItems.Equals(DefaultItems());
}

bool TMFNode::Equals(const TX3DField &Other) const
{
  const TMFNode *O = dynamic_cast<const TMFNode *>(&Other);
  return O && TX3DField::Equals(Other) && O->FItems.Equals(FItems);
}

bool TMFNode::FastEqualsValue(const TX3DField &Other) const
{
  const TMFNode *O = dynamic_cast<const TMFNode *>(&Other);
  return O && O->FItems.Equals(FItems);
}

void TMFNode::Assign(TPersistent *Source)
{
  TMFNode *S = dynamic_cast<TMFNode *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  // Shares the source's nodes rather than copying them; AssignDeepCopy is the variant that makes
  // new ones.
  AssignItems(S->FItems.Vector());
  AssignDefaultItemsList(S->DefaultItems());
  FDefaultValueExists = S->FDefaultValueExists;
  AssignCommon(*S);
}

void TMFNode::AssignValue(const TX3DField &Source)
{
  const TMFNode *S = dynamic_cast<const TMFNode *>(&Source);
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  AssignItems(S->FItems.Vector());
}

void TMFNode::AssignDefaultValueFromValue()
{
  AssignDefaultItemsList(FItems);
  FDefaultValueExists = true;
}

void TMFNode::CopyItems(const TX3DNodeList &Source, TX3DNodeList &Dest, TX3DNodeDeepCopyState *CopyState)
{
  // The loop runs over a snapshot, so changes to Source during the copying do not affect it.
  // Copies are appended to Dest, which must be one of this field's two lists, since they are
  // registered with this field.
  const std::vector<TX3DNode *> Sources(Source.begin(), Source.end());
  for (TX3DNode *N : Sources) {
    TX3DNode *Copy = CopyState->DeepCopy(N);
    Dest.Add(Copy);
    if (Copy)
      Copy->AddParentField(this);
  }
}

void TMFNode::AssignDeepCopy(TX3DFieldOrEvent *Source, TX3DNodeDeepCopyState *CopyState)
{
  TMFNode *S = dynamic_cast<TMFNode *>(Source);
  if (!S || !CopyState) {
    TX3DMultField::AssignDeepCopy(Source, CopyState);
    return;
  }
  // CopyItems only appends, so each list is emptied before it is filled.
  Clear();
  CopyItems(S->FItems, FItems, CopyState);
  ClearDefault();
  // A count above zero also proves that S->FDefaultItems exists, because DefaultItems falls back
  // to the shared empty list otherwise. That makes the dereference below valid and avoids creating
  // an empty default list here.
  if (S->DefaultItems().Count() > 0)
    CopyItems(*S->FDefaultItems, MakeDefaultItems(), CopyState);
  FDefaultValueExists = S->FDefaultValueExists;
  AssignCommon(*S);
}

// Events -----------------------------------------------------------------------------------------

namespace {
// The setter handed to the typed event class below. It goes through SetValue, so a node put into a
// field this way is held like any other.
void StoreNode(TSFNode &Field, TX3DNode *Node)
{
  Field.SetValue(Node);
}
} // namespace

// The single-node event gets a typed form taking a node pointer; the list event gets the plain
// one.
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFNodeEvent, TSFNode, TX3DNode *, StoreNode)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFNodeEvent, TMFNode)

} // namespace zelmar
