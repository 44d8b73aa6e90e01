#pragma once
// The node-valued fields SFNode (TSFNode) and MFNode (TMFNode) and their events.
// They are the links from a node to its X3D children and keep the graph's books:
// every node a node field holds lists the field among its ParentFields (once per
// holding), and the field that lets go of a node's last holding frees the node
// (see x3d_node.h). An SFNode in weak-link mode holds its node without keeping it
// alive and becomes null when the node is destroyed elsewhere.
//
// The allowed classes (or functionality) of a field are advisory: setters store any
// node, and readers warn through WarningIfChildNotAllowed.
//
// A field operation that frees nodes keeps the field's own node alive until it
// returns (a child that held its parent could otherwise free the field under the
// running operation); when that node lost its last holder meanwhile, it is freed
// as the operation ends.

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>

#include "engine/x3d/core/x3d_node.h"

namespace zelmar {

/* Which nodes a node field accepts. */
enum TAllowedChildren : std::uint8_t {
  acAll,          // any node
  acClasses,      // an instance of one of the listed classes (descendants included)
  acFunctionality // a node carrying a functionality of the given class
};

namespace detail {
/* What a node field keeps in one member: the shared classes list of acClasses or the
   functionality class of acFunctionality. */
inline const TX3DNodeClassesList *AllowedClasses(TAllowedChildren Allowed, const void *What)
{
  return Allowed == acClasses ? static_cast<const TX3DNodeClassesList *>(What) : nullptr;
}
inline TNodeFunctionalityClass AllowedFunctionality(TAllowedChildren Allowed, const void *What)
{
  return Allowed == acFunctionality ? static_cast<TNodeFunctionalityClass>(What) : nullptr;
}

/* Classes->IndexOfAnyAncestor(Child) != -1: one dynamic_cast per class of the list,
   answered by the child's type alone, so kept per (list, type) pair in a direct-mapped
   cache (the lists are shared and never freed), one per thread. The type is the child's
   type_info, read without a virtual call. */
struct TClassAllowedSlot {
  const TX3DNodeClassesList *Classes;
  const std::type_info *Type;
  bool Allowed;
};
extern constinit thread_local TClassAllowedSlot ClassAllowedCache[1024];
bool ClassAllowedNow(const TX3DNodeClassesList &Classes, const TX3DNode &Child, TClassAllowedSlot &Slot);
bool FunctionalityAllowed(TAllowedChildren Allowed, TNodeFunctionalityClass Functionality,
                          const TX3DNode &Child);
void WarnNotAllowed(const TX3DNode *Child, const std::string &FieldName, const TX3DNode *ParentNode);

inline bool ClassAllowed(const TX3DNodeClassesList &Classes, const TX3DNode &Child)
{
  const std::type_info *const Type = &typeid(Child);
  const std::uintptr_t Key =
      reinterpret_cast<std::uintptr_t>(&Classes) * 31 + reinterpret_cast<std::uintptr_t>(Type);
  TClassAllowedSlot &Slot = ClassAllowedCache[X3DClassCacheSlot<10>(reinterpret_cast<const void *>(Key))];
  if (Slot.Classes != &Classes || Slot.Type != Type) [[unlikely]]
    return ClassAllowedNow(Classes, Child, Slot);
  return Slot.Allowed;
}

/* The cache answers most questions: inline, with the rest out of line. */
inline bool NodeAllowed(TAllowedChildren Allowed, const void *What, const TX3DNode *Child)
{
  if (Allowed == acAll || !Child)
    return true;
  if (Allowed == acClasses) {
    const TX3DNodeClassesList *const Classes = AllowedClasses(Allowed, What);
    return Classes && ClassAllowed(*Classes, *Child);
  }
  return FunctionalityAllowed(Allowed, AllowedFunctionality(Allowed, What), *Child);
}
} // namespace detail

/* The allowed-class list of node fields accepting Classes, shared by every field with
   the same classes: the lists are few and never change once made, so each field need
   not own a copy (keep it in a static to make many fields alike). */
const TX3DNodeClassesList *X3DSharedNodeClasses(std::span<const TX3DNodeClass> Classes);
inline const TX3DNodeClassesList *X3DSharedNodeClasses(std::initializer_list<TX3DNodeClass> Classes)
{
  return X3DSharedNodeClasses(std::span<const TX3DNodeClass>(Classes.begin(), Classes.size()));
}

/* The shared list of the classes given (TX3DNodeClass values), made once for the place
   it is written at. */
#define ZELMAR_X3D_NODE_CLASSES(...)                                                                         \
  ([]() {                                                                                                    \
    static const ::zelmar::TX3DNodeClassesList *const Shared =                                               \
        ::zelmar::X3DSharedNodeClasses({__VA_ARGS__});                                                       \
    return Shared;                                                                                           \
  }())

/* Called before an SFNode field's node changes, with the field and the new node. */
using TNodeChangeEvent = TDelegate<void(TSFNode &Sender, TX3DNode *NewNode)>;

class TSFNode : public TX3DSingleField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  /* The undefined field: accepts every node, no node, no default, no ParentNode. */
  TSFNode(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  /* Accepts AllowedChildren; Value is the node and the default. */
  TSFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
          std::initializer_list<TX3DNodeClass> AllowedChildren, TX3DNode *Value = nullptr);
  TSFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name, const TX3DNodeClassesList &AllowedChildren,
          TX3DNode *Value = nullptr);
  /* SharedAllowedChildren made by X3DSharedNodeClasses. */
  TSFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name, const TX3DNodeClassesList *SharedAllowedChildren,
          TX3DNode *Value = nullptr);
  /* Accepts the nodes carrying Functionality. */
  static std::unique_ptr<TSFNode> CreateForFunctionality(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
                                                         TNodeFunctionalityClass Functionality,
                                                         TX3DNode *Value = nullptr);
  /* Releases the node and the default. */
  ~TSFNode() override;

  /* The node the field belongs to (null for an undefined field). */
  TX3DNode *ParentNode() const { return FParentNode; }
  TX3DNode *Value() const { return FValue; }
  /* Nothing when NewNode is the current node; else OnBeforeValueChange, the old node
     released (freed when unused), the new one held. */
  void SetValue(TX3DNode *NewNode);
  TX3DNode *DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(TX3DNode *NewNode);
  bool DefaultValueExists() const { return FDefaultValueExists; }
  void SetDefaultValueExists(bool Value) { FDefaultValueExists = Value; }
  /* A weak link holds its node without keeping it alive. Raises EInternalError when
     changed while a node is held. */
  bool WeakLink() const { return FWeakLink; }
  void SetWeakLink(bool Value);
  bool AutomaticWeakLink() const { return FAutomaticWeakLink; }
  void SetAutomaticWeakLink(bool Value) { FAutomaticWeakLink = Value; }
  const TNodeChangeEvent &OnBeforeValueChange() const { return FOnBeforeValueChange; }
  void SetOnBeforeValueChange(const TNodeChangeEvent &Value) { FOnBeforeValueChange = Value; }
  TAllowedChildren AllowedChildren() const { return FAllowedChildren; }
  /* The classes of acClasses (else null). */
  const TX3DNodeClassesList *AllowedChildrenClasses() const
  {
    return detail::AllowedClasses(FAllowedChildren, FAllowed);
  }
  /* The functionality class of acFunctionality (else null). */
  TNodeFunctionalityClass AllowedFunctionality() const
  {
    return detail::AllowedFunctionality(FAllowedChildren, FAllowed);
  }

  bool ChildAllowed(const TX3DNode *Child) const
  {
    return detail::NodeAllowed(FAllowedChildren, FAllowed, Child);
  }
  bool CurrentChildAllowed() const { return ChildAllowed(FValue); }
  /* Warns (category "X3D") when Child is not allowed; Child stays. */
  void WarningIfChildNotAllowed(const TX3DNode *Child) const
  {
    if (!ChildAllowed(Child)) [[unlikely]]
      detail::WarnNotAllowed(Child, Name(), FParentNode);
  }

  /* Sends Node through the field (a temporary field with this field's ParentNode
     and name); a node nothing else took is freed when the send ends. */
  void Send(TX3DNode *Node);
  using TX3DField::Send;

  /* Func(ParentNode, Value) when a node is held and the field is no weak link. */
  void *Enumerate(const TEnumerateChildrenFunction &Func) const;

  /* NULL; reading a node needs the node reader, which raises EX3DParserError. */
  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  /* NULL without a node; a node by its node writer. */
  void SaveToStreamValue(TX3DWriter &Writer) override;
  TSaveToXmlMethod SaveToXmlValue() override { return FValue ? sxChildElement : sxAttribute; }
  bool EqualsDefaultValue() const override;
  bool Equals(const TX3DField &Other) const override;
  bool FastEqualsValue(const TX3DField &Other) const override;
  /* From a TSFNode: node, default and DefaultValueExists, then AssignCommon (not
     WeakLink or the allowed children). */
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { FDefaultValueExists = false; }
  /* The node and default become their copies through CopyState. */
  void AssignDeepCopy(TX3DFieldOrEvent *Source, TX3DNodeDeepCopyState *CopyState) override;

protected:
  TSFNode(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);

private:
  friend class TX3DNode;
  void Hold(TX3DNode *Node);
  void Release(TX3DNode *Node);
  /* SetValue when a node is held (out of line: a reader sets fields that hold none). */
  [[gnu::noinline]] void ReplaceValue(TX3DNode *NewNode);
  void WeakNodeDestroyed(TX3DNode &Node);
  TNodeDestructionNotification WeakNotification()
  {
    return TNodeDestructionNotification::Method<&TSFNode::WeakNodeDestroyed>(this);
  }
  /* Cleared by FreeDetachingFromParents: the node goes without bookkeeping. */
  void DetachNode(const TX3DNode *Node);

  // The small members first: they fill the end of the base's last 8 bytes.
  TAllowedChildren FAllowedChildren = acAll;
  bool FDefaultValueExists : 1 = false;
  bool FWeakLink : 1 = false;
  bool FAutomaticWeakLink : 1 = false;
  TX3DNode *FParentNode = nullptr;
  TNodeChangeEvent FOnBeforeValueChange;
  // The shared TX3DNodeClassesList of acClasses (never freed), or the
  // TNodeFunctionalityClass of acFunctionality.
  const void *FAllowed = nullptr;
  TX3DNode *FDefaultValue = nullptr;
  TX3DNode *FValue = nullptr;
};

class TMFNode : public TX3DMultField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  /* The undefined field: accepts every node, no default, no ParentNode. */
  TMFNode(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  /* Accepts AllowedChildren; the empty list is the default. */
  TMFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
          std::initializer_list<TX3DNodeClass> AllowedChildren);
  TMFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name, const TX3DNodeClassesList &AllowedChildren);
  /* SharedAllowedChildren made by X3DSharedNodeClasses. */
  TMFNode(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
          const TX3DNodeClassesList *SharedAllowedChildren);
  /* Accepts the nodes carrying Functionality. */
  static std::unique_ptr<TMFNode> CreateForFunctionality(TX3DNode *ParentNode, bool Exposed, TX3DName Name,
                                                         TNodeFunctionalityClass Functionality);
  /* Releases every item and default item. */
  ~TMFNode() override;

  TX3DNode *ParentNode() const { return FParentNode; }
  Integer GetCount() const override { return FItems.Count(); }
  /* Shrinking releases the dropped items in index order; growing appends nulls. */
  void SetCount(Integer NewCount) override;
  TX3DNode *Items(Integer Index) const { return FItems.Items(Index); }
  TX3DNode *operator[](Integer Index) const { return Items(Index); }
  const TX3DNodeList &ItemsList() const { return FItems; }
  /* The default items (an empty list when there are none). */
  const TX3DNodeList &DefaultItems() const;
  bool DefaultValueExists() const { return FDefaultValueExists; }
  void SetDefaultValueExists(bool Value) { FDefaultValueExists = Value; }
  TAllowedChildren AllowedChildren() const { return FAllowedChildren; }
  /* The classes of acClasses (else null). */
  const TX3DNodeClassesList *AllowedChildrenClasses() const
  {
    return detail::AllowedClasses(FAllowedChildren, FAllowed);
  }
  /* The functionality class of acFunctionality (else null). */
  TNodeFunctionalityClass AllowedFunctionality() const
  {
    return detail::AllowedFunctionality(FAllowedChildren, FAllowed);
  }

  /* Raise EX3DError for null. A node may be added twice. */
  void Add(TX3DNode *Node);
  void Insert(Integer Index, TX3DNode *Node);
  /* The item is released (freed when unused), then its entry goes. */
  void Delete(Integer Index);
  /* Deletes the first occurrence; answers its index or -1. */
  Integer Remove(TX3DNode *Node);
  /* The entry goes and the node no longer lists this field, without being freed. */
  TX3DNode *Extract(Integer Index);
  /* Nothing when the entry is Node; else the old item released, Node held. */
  void Replace(Integer Index, TX3DNode *Node);
  /* Every item released in list order, then the list emptied. */
  void Clear();
  void ClearDefault();
  void AssignItems(std::span<TX3DNode *const> Nodes);
  void AssignItems(std::initializer_list<TX3DNode *> Nodes)
  {
    AssignItems(std::span<TX3DNode *const>(Nodes.begin(), Nodes.size()));
  }
  void AssignItemsList(const TX3DNodeList &List) { AssignItems(List.Vector()); }
  void AssignDefaultItemsList(const TX3DNodeList &List);
  /* Sends the nodes as the new value (assigned at once when the field does not send
     by event). */
  void SendArray(std::span<TX3DNode *const> Nodes);

  TX3DNode *FindName(const std::string &Name) const { return FItems.FindName(Name); }
  Integer IndexOfName(const std::string &Name) const { return FItems.IndexOfName(Name); }
  Integer IndexOf(const TX3DNode *Node) const { return FItems.IndexOf(Node); }
  bool Contains(const TX3DNode *Node) const { return FItems.Contains(Node); }

  bool ChildAllowed(const TX3DNode *Child) const
  {
    return detail::NodeAllowed(FAllowedChildren, FAllowed, Child);
  }
  /* Warns (category "X3D") when Child is not allowed; Child stays. */
  void WarningIfChildNotAllowed(const TX3DNode *Child) const
  {
    if (!ChildAllowed(Child)) [[unlikely]]
      detail::WarnNotAllowed(Child, Name(), FParentNode);
  }

  /* Func(ParentNode, item) for each item in order (nil entries skipped); the first
     non-null result. */
  void *Enumerate(const TEnumerateChildrenFunction &Func) const;

  /* Walks the items by index; the count is read at each step, so items removed
     meanwhile end the walk early instead of reading past the end. */
  class TEnumerator {
  public:
    explicit TEnumerator(const TMFNode &Field) : FField(Field) {}
    TX3DNode *Current() const { return FField.Items(FIndex); }
    bool MoveNext() { return ++FIndex < FField.Count(); }

  private:
    const TMFNode &FField;
    Integer FIndex = -1;
  };
  TEnumerator GetEnumerator() const { return TEnumerator(*this); }

  /* "[]", one item without brackets, or a bracketed list, one item per line. */
  void SaveToStreamValue(TX3DWriter &Writer) override;
  TSaveToXmlMethod SaveToXmlValue() override { return sxChildElement; }
  /* "[ ]" or nothing; reading a node needs the node reader, which raises EX3DParserError. */
  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  bool EqualsDefaultValue() const override;
  bool Equals(const TX3DField &Other) const override;
  bool FastEqualsValue(const TX3DField &Other) const override;
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { FDefaultValueExists = false; }
  void AssignDeepCopy(TX3DFieldOrEvent *Source, TX3DNodeDeepCopyState *CopyState) override;

protected:
  TMFNode(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);

private:
  friend class TX3DNode;
  void ReleaseItem(TX3DNode *Node);
  void CopyItems(const TX3DNodeList &Source, TX3DNodeList &Dest, TX3DNodeDeepCopyState *CopyState);
  /* Cleared by FreeDetachingFromParents: the first occurrence goes without bookkeeping. */
  void DetachNode(const TX3DNode *Node);

  TX3DNodeList &MakeDefaultItems();

  // Made only for a non-empty default (prototype interface fields): most have none.
  // The small members first: they fill the end of the base's last 8 bytes.
  TAllowedChildren FAllowedChildren = acAll;
  bool FDefaultValueExists = false;
  std::unique_ptr<TX3DNodeList> FDefaultItems;
  TX3DNode *FParentNode = nullptr;
  // As in TSFNode.
  const void *FAllowed = nullptr;
  TX3DNodeList FItems;
};

/* The SFNode event; its typed Send delivers a node. */
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFNodeEvent, TX3DNode *)
/* The MFNode event. */
ZELMAR_X3D_EVENT_CLASS(TMFNodeEvent)

} // namespace zelmar
