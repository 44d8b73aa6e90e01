#pragma once
// TX3DNode: the base of every X3D and VRML node. A node owns its fields and
// events, knows the node fields (TSFNode, TMFNode) and VRML 1.0 parents that hold
// it, may carry VRML 1.0 children and pluggable behaviour objects
// (TNodeFunctionality), and is told by the scene (TX3DEventsEngine) that uses it.
//
// Node classes are named at run time by TX3DNodeClass, the engine's class
// reference; its class data (TX3DNodeClassData) holds the X3D type name, the
// creator (the "virtual constructor" (X3DName, BaseUrl)) and the version test. A
// node class is declared with two macros, one in its header and one in its .cpp:
//
//   class TWorldInfoNode : public TAbstractInfoNode {
//     ZELMAR_X3D_NODE_CLASS(TWorldInfoNode, TAbstractInfoNode)
//   public:
//     TMFString *FdInfo = nullptr;
//   protected:
//     void CreateFieldsAndEvents() override; // in the .cpp
//   };
//   ZELMAR_X3D_NODE_CLASS_INFO(TWorldInfoNode, TAbstractInfoNode, "WorldInfo")
//
//   TWorldInfoNode *Info = TWorldInfoNode::Create("MyInfo");
//
// Creation runs the C++ constructor, then CreateFieldsAndEvents (each class calls
// the inherited one first and adds its fields), then AfterCreate (the constructor's
// work that needs every field). Node classes have no constructors of their own.
// The later nodes of a class whose creation depends on its class alone are copies of
// the bytes of an earlier node (CreationCopied), with their own name and base URL.
//
// Lifetime: a node is not reference-counted. It is held by the node fields and
// VRML 1.0 parents that contain it, and frees itself when the last one lets go
// (RemoveParentField, VRML1ChildRemove ...), unless a keep-alive bracket
// (KeepAliveBegin/End) or a pending NodeRelease (WaitForRelease) marks it as held
// by code. A node that was never placed anywhere belongs to its creator, who ends
// it with FreeIfUnused (or FreeIfUnusedAndNil, NodeRelease). Node destructors are
// protected: the destruction notifications must see the whole object.
//
// Main thread only, but for node creation: the XML reader makes the nodes of a large
// file on a helper thread too (what creation keeps between nodes is per thread).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/base/delegate.h"
#include "engine/math/vectors.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields.h"
#include "engine/x3d/nodes/x3d_nodes_appearance_enums.h"

namespace zelmar {

class TX3DNode;
struct TBox3D;
struct TTransformation;
class TSFNode;
class TMFNode;
class TMFString;
class TSingleList;
class TZelmarStringList;
class TX3DReaderNames;
class TX3DImport;
class TX3DExport;
class TX3DInterfaceDeclaration;
class TX3DInterfaceDeclarationList;
class TX3DPrototypeNode;
class TX3DRoute;
class TX3DPrototypeBase;
class TSFBool;
class TSFBoolEvent;
class TSFTime;
class TSFTimeEvent;

/* The access types of fields and events declared by a file (interface declarations). */
enum TX3DAccessType { atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput };
using TX3DAccessTypes = TEnumSet<TX3DAccessType>;

/* An X3D or VRML node class: the engine's class reference, whose class data is a
   TX3DNodeClassData. */
using TX3DNodeClass = const TClassInfo *;

/* The constants of one node class. */
struct TX3DNodeClassData {
  /* The X3D type name ("Transform"); the abstract X3D name ("X3DNode") for the
     abstract classes; "" for classes that cannot be registered. */
  const char *X3DType;
  /* The virtual constructor (X3DName, BaseUrl); null for an abstract class. */
  TX3DNode *(*Create)(const std::string &X3DName, const std::string &BaseUrl);
  /* Whether the class stands for its type name in a file of that version; null:
     every version. */
  bool (*IsForVersion)(const TX3DVersion &Version);
  /* Whether VRML 1.0 children are written when saving. */
  bool SavesVRML1Children;
  /* Whether a reader may make and read the class's nodes on a helper thread while the
     main thread reads others: their creation changes nothing outside the node
     (TX3DNode::CreationCopied) and they read nothing after their content (no AfterParse
     of their own). */
  bool ReadOnAnyThread = false;
};

/* Frees the nodes that hold the classes' defaults (TX3DNode::ClassDefaultField), with
   what they hold; asked again, they are made again. */
void FreeClassDefaultNodes();

/* What CreateFieldsAndEvents did to the first node of a class, for its later nodes to
   copy (x3d_node.cpp). */
struct TX3DNodeCreationPlan;
/* The bytes of a node of a class as its creation leaves them (x3d_node.cpp). */
struct TX3DNodeImage;
/* Forgets the plans of every class and the images of the fields made on request (each
   is recorded again by the class's next nodes), those of every thread: while no thread
   makes nodes. */
void FreeX3DNodeCreationPlans();

/* The alignment of a node's memory: nodes are carved one after another at this step. */
constexpr std::size_t X3DNodeAlignment = 8;

/* The node memory handed out so far on this thread: the bytes of the nodes' allocations
   (a node, its fields' block and lists, its name) and their number. */
struct TX3DNodeMemoryTaken {
  Int64 Bytes = 0;
  Int64 Allocations = 0;
};
TX3DNodeMemoryTaken X3DNodeMemoryTakenSoFar();

/* The class data of a node class; raises EInternalError for a class that is no node class. */
const TX3DNodeClassData &X3DNodeClassData(TX3DNodeClass Class);
/* ClassX3DType of a node class. */
inline std::string X3DNodeClassType(TX3DNodeClass Class)
{
  return X3DNodeClassData(Class).X3DType;
}
/* IsForVersion of a node class. */
bool X3DNodeClassIsForVersion(TX3DNodeClass Class, const TX3DVersion &Version);
/* A new node of Class (the virtual constructor); raises EInternalError for an
   abstract class. The caller owns the node until it places it somewhere. */
TX3DNode *CreateX3DNode(TX3DNodeClass Class, const std::string &X3DName = "",
                        const std::string &BaseUrl = "");

/* Called for a child node of Node during an enumeration; a non-null result ends it. */
using TEnumerateChildrenFunction = TDelegate<void *(TX3DNode *Node, TX3DNode *Child)>;
/* Offered a child Node of ParentNode during EnumerateReplaceChildren: may change Node to
   another node (a substitute) or to null (remove it). */
using TEnumerateReplaceNodesFunction = TDelegate<void(TX3DNode *ParentNode, TX3DNode *&Node)>;

class TX3DGraphTraverseStateStack;
class TX3DGraphTraverseState;

/* One link of the path from the traversal's root to the visited node; the chain lives
   on the call stack while the traversal runs. */
struct TTraversingInfo {
  TX3DNode *Node;
  TTraversingInfo *ParentInfo;
};
/* Called by Traverse for each visited node of the requested class; a non-null result
   ends the traversal. Setting TraverseIntoChildren false skips the node's children. */
using TTraversingFunc = TDelegate<void *(TX3DNode *Node, TX3DGraphTraverseStateStack &StateStack,
                                         TTraversingInfo *ParentInfo, bool &TraverseIntoChildren)>;
using TX3DNodeProc = TDelegate<void(TX3DNode *Node)>;
using TX3DNodeSearchProc = TDelegate<void *(TX3DNode *Node)>;

enum class TFindNodeOption { fnNilOnMissing, fnOnlyActive };
using TFindNodeOptions = TEnumSet<TFindNodeOption>;

/* The version tests of the classes that share a type name across file versions. */
bool X3DVersionIsVRML1(const TX3DVersion &Version);  // major <= 1
bool X3DVersionAtLeast2(const TX3DVersion &Version); // major >= 2
bool X3DVersionAtLeast3(const TX3DVersion &Version); // major >= 3

// Functionalities -------------------------------------------------------------------------

/* A behaviour object attached to a node, owned by it (AddFunctionality). One made
   while its node is being created lies in the node's own allocation, as the node's
   fields do (TX3DFieldBlock); it must not outlive the node. */
class TNodeFunctionality : public TObject {
  ZELMAR_CLASS_NAME(TNodeFunctionality)
public:
  explicit TNodeFunctionality(TX3DNode *Parent);
  TNodeFunctionality(const TNodeFunctionality &) = delete;
  TNodeFunctionality &operator=(const TNodeFunctionality &) = delete;
  static const TClassInfo *StaticClass();
  /* The class of this object (each functionality class answers its own). */
  virtual const TClassInfo *ClassType() const { return StaticClass(); }
  /* The node it belongs to. */
  TX3DNode *Parent() const { return FParent; }

  /* Placed in the block of the node being created when there is one, else on the heap. */
  static void *operator new(std::size_t Size);
  /* Frees what a raising constructor leaves; nothing for memory in a block. */
  static void operator delete(void *Memory) noexcept;
  /* The destructors, then the memory is freed unless it lies in a block. */
  void operator delete(TNodeFunctionality *Object, std::destroying_delete_t);

private:
  TX3DNode *FParent;
  bool FInBlock = false;
};

/* A functionality class (the engine's class reference). */
using TNodeFunctionalityClass = const TClassInfo *;

/* Inside a functionality class derived from Parent: its class name and StaticClass(). */
#define ZELMAR_NODE_FUNCTIONALITY_CLASS(Class, Parent)                                                       \
  ZELMAR_CLASS_NAME(Class)                                                                                   \
public:                                                                                                      \
  using Parent::Parent;                                                                                      \
  static const TClassInfo *StaticClass()                                                                     \
  {                                                                                                          \
    static const TClassInfo Info{#Class, Parent::StaticClass(), nullptr, &InheritsFromClass<Class>};         \
    return &Info;                                                                                            \
  }                                                                                                          \
  const TClassInfo *ClassType() const override                                                               \
  {                                                                                                          \
    return StaticClass();                                                                                    \
  }                                                                                                          \
                                                                                                             \
private:

/* The families whose first member a node keeps at hand; their behaviour is
   defined with the node classes that use them. */
class TTransformFunctionality : public TNodeFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TTransformFunctionality, TNodeFunctionality)
public:
  /* Multiplies the node's own transformation into Transformation (the traversal's,
     from the root down to this node); nothing here. */
  virtual void ApplyTransform(TTransformation &Transformation);
};
class TTimeDependentFunctionality : public TNodeFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TTimeDependentFunctionality, TNodeFunctionality)
  // The clock of an X3DTimeDependentNode; defined in engine/x3d/nodes/x3d_nodes_time.cpp.
public:
  /* One time step of the scene: activation, pause, resume, stop and cycle ends, and
     the outputs isActive, isPaused, elapsedTime and cycleTime (each sent only when it
     changes). True when the node runs after the step or changed state in it. */
  bool SetTime(bool ResetTime, Double NewTime, Double TimeIncrease);
  bool IsActive() const { return FIsActive; }
  bool IsPaused() const { return FIsPaused; }
  Double ElapsedTime() const { return FElapsedTime; }
  Double ElapsedTimeInCycle() const { return FElapsedTimeInCycle; }
  Double ActiveStartTime() const { return FActiveStartTime; }
  Double FinishedStartTime() const { return FFinishedStartTime; }
  void SetIsActive(bool Value);
  void SetIsPaused(bool Value);
  void SetElapsedTime(Double Value);
  /* Hints to the processor, for a step of many nodes: PrefetchSelf asks for this
     object's memory, PrefetchStep (once this object is near) for what SetTime reads
     through it. Nothing changes. */
  void PrefetchSelf() const { PrefetchBytes(this, sizeof(*this)); }
  void PrefetchStep() const;
  /* Asks for the cache lines of the Size bytes at Memory (a hint only). */
  static void PrefetchBytes(const void *Memory, std::size_t Size)
  {
    const char *const P = static_cast<const char *>(Memory);
    for (std::size_t Offset = 0; Offset < Size; Offset += 64)
      __builtin_prefetch(P + Offset);
    if (Size > 0)
      __builtin_prefetch(P + Size - 1);
  }
  /* Set by the scene during an animation cross-fade; every event sent carries it. */
  TPartialSend *PartialSend() const { return FPartialSend; }
  void SetPartialSend(TPartialSend *Value) { FPartialSend = Value; }
  /* The node's fields and events (filled by the time-dependent node; Enabled and
     CycleTime only for TimeSensor). */
  TSFBool *FdLoop = nullptr, *FdEnabled = nullptr;
  TSFTime *FdPauseTime = nullptr, *FdResumeTime = nullptr, *FdStartTime = nullptr, *FdStopTime = nullptr;
  TSFTimeEvent *EventElapsedTime = nullptr, *EventCycleTime = nullptr;
  TSFBoolEvent *EventIsActive = nullptr, *EventIsPaused = nullptr;
  /* The cycle interval; 0 without a provider. */
  TDelegate<Double()> CycleIntervalProvider;
  /* The bytes of the parent node's object, asked for by PrefetchStep. */
  std::uint32_t ParentSize = 0;

private:
  struct TStep;
  void IncreaseElapsedTime(TStep &Step, bool CheckForDeactivation, Double TimeDelta);
  bool FIsActive = false;
  bool FIsPaused = false;
  Double FElapsedTime = 0;
  Double FElapsedTimeInCycle = 0;
  Double FActiveStartTime = 0;
  Double FFinishedStartTime = 0;
  TPartialSend *FPartialSend = nullptr;
};
class TGeneratedTextureFunctionality : public TNodeFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TGeneratedTextureFunctionality, TNodeFunctionality)
};
class TBoundedNodeFunctionality : public TNodeFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TBoundedNodeFunctionality, TNodeFunctionality)
public:
  /* The explicitly given box (empty when none); abstract here. */
  virtual TBox3D BBox() const;
  /* Whether the box should be displayed; abstract here. */
  virtual bool BBoxDisplay() const;
  /* Whether the node's content is visible; abstract here. */
  virtual bool Visible() const;
};
/* Carried by the nodes that load content from URLs (what a LoadSensor may watch). */
class TUrlFunctionality : public TNodeFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TUrlFunctionality, TNodeFunctionality)
};
/* Carried by the fog nodes. */
class TFogFunctionality : public TNodeFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TFogFunctionality, TNodeFunctionality)
  // What the renderer reads of any fog node; defined with the fog nodes
  // (engine/x3d/nodes/x3d_nodes_environmental_effects.cpp).
public:
  virtual TVector3 Color() const = 0;
  virtual TFogType FogType() const = 0;
  virtual Single VisibilityRange() const = 0;
  /* The scale of the transformation at which the fog node lies. */
  virtual Single TransformScale() const = 0;
  virtual bool Volumetric() const = 0;
  virtual TVector3 VolumetricDirection() const = 0;
  virtual Single VolumetricVisibilityStart() const = 0;
};

// Events made on request ---------------------------------------------------------------------

/* An event that a node class makes on its first use only (TX3DNode::AddEventOnRequest):
   one static description per class and event. */
struct TX3DEventOnRequest {
  const char *Name;
  /* Makes the event of Node (owned by the node from then on), attaches the node's own
     receivers and keeps it in the node's members. */
  TX3DEvent *(*Make)(TX3DNode &Node);
};

// Fields made on request ---------------------------------------------------------------------

/* The bytes of a field made on request, from which the same field of the later nodes of
   its class is made by copying (x3d_node.cpp). */
struct TX3DFieldImage;

/* A field that a node class makes on its first use only (TX3DNode::AddFieldOnRequest):
   one static description per class and field. Until then the field has its class's
   default value, no IS clause, no route and no receiver, and costs its node two
   pointers. Make depends on the node's class and address only (not on the node's state
   or outside state): once two nodes of a class made equal fields, the later nodes'
   fields are copies of the bytes (TX3DFieldImage). */
struct TX3DFieldOnRequest {
  enum TKind : std::uint8_t { fkValue, fkSFNode, fkMFNode };
  const TX3DName &Name;
  /* Makes the field of Node, with its change kind and settings (owned by the node from
     then on). */
  TX3DField *(*Make)(TX3DNode &Node);
  TKind Kind = fkValue;
  /* One other name the field answers to (AddAlternativeName), or null. */
  const TX3DName *AlsoName = nullptr;
  std::uint8_t AlsoNameVersion = 0;
  /* As TX3DFieldOrEvent::IsName of the field made. */
  bool IsName(std::string_view S) const
  {
    return !S.empty() && (S == Name.Text() || (AlsoName && S == AlsoName->Text()));
  }
  /* Where the node holds the field's member, from the node's start (set by the first
     node that adds it). Nodes are made on more than one thread: read and set through
     the calls below. */
  mutable std::uint32_t MemberOffset = 0;
  /* The field's place among the fields of the last node that made it (a hint, read and
     set through the calls below). */
  mutable std::uint16_t IndexHint = 0;
  std::uint32_t MemberOffsetNow() const
  {
    return std::atomic_ref<std::uint32_t>(MemberOffset).load(std::memory_order_relaxed);
  }
  std::uint16_t IndexHintNow() const
  {
    return std::atomic_ref<std::uint16_t>(IndexHint).load(std::memory_order_relaxed);
  }
  void SetIndexHint(std::uint16_t Index) const
  {
    std::atomic_ref<std::uint16_t>(IndexHint).store(Index, std::memory_order_relaxed);
  }
  /* The field's bytes, recorded by the first node of a class that made it (one image
     per class, in a chain; null: none yet). */
  mutable TX3DFieldImage *Image = nullptr;
  /* The chain of the helper thread that makes nodes beside the main thread
     (SetThreadHelperFieldImages): each thread records and reads its own. */
  mutable TX3DFieldImage *HelperImage = nullptr;
};

/* In a CreateFieldsAndEvents: adds the field of Member, named Text, made on request by
   the expression Make, which sees the node (N) and the interned name (Name):
     ZELMAR_X3D_FIELD_ON_REQUEST(FdSize, "size",
         X3DFieldWithChange(new TSFVec3f(&N, false, Name, TVector3(2, 2, 2)), chGeometry)); */
#define ZELMAR_X3D_FIELD_ON_REQUEST(Member, Text, Make)                                                      \
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(Member, Text, ::zelmar::TX3DFieldOnRequest::fkValue, Make)
/* The same for a field of a kind of TX3DFieldOnRequest::TKind. */
#define ZELMAR_X3D_FIELD_ON_REQUEST_OF(Member, Text, Kind, Make)                                             \
  ZELMAR_X3D_FIELD_ON_REQUEST_FULL(Member, Text, Kind, nullptr, 0, Make)
/* The same for a value field that also answers to the name Also (of X3D major version
   AlsoVersion, 0 for every version). */
#define ZELMAR_X3D_FIELD_ON_REQUEST_ALSO(Member, Text, Also, AlsoVersion, Make)                              \
  ZELMAR_X3D_FIELD_ON_REQUEST_FULL(Member, Text, ::zelmar::TX3DFieldOnRequest::fkValue,                      \
                                   &ZELMAR_X3D_NAME(Also), AlsoVersion, Make)
#define ZELMAR_X3D_FIELD_ON_REQUEST_FULL(Member, Text, Kind, AlsoName, AlsoVersion, Make)                    \
  do {                                                                                                       \
    static const ::zelmar::TX3DFieldOnRequest Request{ZELMAR_X3D_NAME(Text),                                 \
                                                      [](::zelmar::TX3DNode &N) -> ::zelmar::TX3DField * {   \
                                                        [[maybe_unused]] const ::zelmar::TX3DName &Name =    \
                                                            Request.Name;                                    \
                                                        return Make;                                         \
                                                      },                                                     \
                                                      Kind, AlsoName, AlsoVersion};                          \
    AddFieldOnRequest(Member, Request);                                                                      \
  } while (false)

/* Field with its change kind: for the makers of fields made on request. */
template <class T> T *X3DFieldWithChange(T *Field, TX3DChange Change)
{
  Field->SetChangeKind(Change);
  return Field;
}
template <class T> T *X3DNonnegativeField(T *Field)
{
  Field->SetMustBeNonnegative(true);
  return Field;
}
template <class T> T *X3DAngleField(T *Field)
{
  Field->SetAngle(true);
  return Field;
}

/* A node's member for a field made on request: used as a pointer to the field, which it
   makes on the first use. Compared with a field pointer, it makes nothing. */
class TX3DFieldMemberBase {
public:
  TX3DFieldMemberBase() = default;
  TX3DFieldMemberBase(const TX3DFieldMemberBase &) = delete;
  TX3DFieldMemberBase &operator=(const TX3DFieldMemberBase &) = delete;
  bool Made() const { return (FValue & 1) == 0; }
  template <class U> bool operator==(U *Field) const
  {
    return FValue == reinterpret_cast<std::uintptr_t>(Field);
  }

protected:
  TX3DField *MakeOnRequest() const;
  /* The description, while not made. */
  const TX3DFieldOnRequest &Request() const
  {
    return *reinterpret_cast<const TX3DFieldOnRequest *>(FValue & ~std::uintptr_t(1));
  }
  // The field (its class derives from TX3DField alone, so the addresses agree), or
  // the field's TX3DFieldOnRequest with the lowest bit set.
  mutable std::uintptr_t FValue = 0;

private:
  friend class TX3DNode;
};

template <class T> class TX3DFieldMember : public TX3DFieldMemberBase {
public:
  T *Get() const { return reinterpret_cast<T *>(Made() ? FValue : Make()); }
  /* The field when made, else null. */
  T *IfMade() const { return Made() ? reinterpret_cast<T *>(FValue) : nullptr; }
  T *operator->() const { return Get(); }
  T &operator*() const { return *Get(); }
  operator T *() const { return Get(); }
  TX3DFieldMember &operator=(T *Field)
  {
    FValue = reinterpret_cast<std::uintptr_t>(Field);
    return *this;
  }

private:
  std::uintptr_t Make() const { return reinterpret_cast<std::uintptr_t>(MakeOnRequest()); }
};

// Destruction notifications ------------------------------------------------------------------

/* Told that Node is being destroyed (the whole node is still intact). */
using TNodeDestructionNotification = TDelegate<void(TX3DNode &Node)>;

/* The destruction notifications: a callback list (TCallbackList's rules for changes
   during a call: an entry removed while ExecuteAll runs is not called any more, one
   added waits for the next call). */
class TNodeDestructionNotificationList : public TCallbackList<TNodeDestructionNotification> {
public:
  /* Calls each assigned entry, first to last, with Node. */
  void ExecuteAll(TX3DNode &Node) const { CallEach(false, Node); }
};

/* Told about every node destroyed; exists between the start-up and the shutdown of
   the X3D library (null otherwise). On a thread that set a list of its own
   (SetThreadNodeDestructionNotifications), that list: it is told about the nodes
   destroyed on that thread. */
TNodeDestructionNotificationList *AnyNodeDestructionNotifications();
/* Makes List (not owned; null: the shared one) this thread's
   AnyNodeDestructionNotifications; answers the former one of the thread. For a thread
   that reads nodes of its own while the main thread works (the XML reader's helper). */
TNodeDestructionNotificationList *
SetThreadNodeDestructionNotifications(TNodeDestructionNotificationList *List);
/* Lets go of what node creation on this thread keeps for the next node (the base URL
   shared with it): for a helper thread whose nodes go on living on another thread. */
void ReleaseThreadNodeCreationState();
/* Makes node creation on this thread record and copy the field images (the bytes of a
   class's fields, kept to copy them) of the helper's chain (TX3DFieldOnRequest::
   HelperImage), not the main thread's: for the one helper thread that makes nodes while
   the main thread does. */
void SetThreadHelperFieldImages(bool Value);

// Node lists -------------------------------------------------------------------------------

/* Nodes, not owned, with lookup by name. With AutoRemove, a node destroyed while in
   the list leaves it (every occurrence). The first node lies in the list itself (most
   MFNode fields hold one or none); more move them all to the heap. */
class TX3DNodeList : public TObject {
  ZELMAR_CLASS_NAME(TX3DNodeList)
public:
  TX3DNodeList() = default;
  ~TX3DNodeList() override;
  TX3DNodeList(const TX3DNodeList &) = delete;
  TX3DNodeList &operator=(const TX3DNodeList &) = delete;

  Integer Count() const { return static_cast<Integer>(FCount); }
  /* Raises std::out_of_range for an index outside the list. */
  TX3DNode *Items(Integer Index) const
  {
    if (static_cast<std::uint32_t>(Index) >= FCount) [[unlikely]] // a negative one too
      RaiseOutOfRange();
    return Data()[Index];
  }
  TX3DNode *operator[](Integer Index) const { return Items(Index); }
  void SetItem(Integer Index, TX3DNode *Node);
  void Add(TX3DNode *Node);
  void Insert(Integer Index, TX3DNode *Node);
  void Delete(Integer Index);
  /* Removes the first occurrence; answers its former index or -1. */
  Integer Remove(TX3DNode *Node);
  TX3DNode *Extract(Integer Index);
  void Clear();
  /* Grows with null entries or truncates. */
  void SetCount(Integer NewCount);
  Integer IndexOf(const TX3DNode *Node) const;
  bool Contains(const TX3DNode *Node) const { return IndexOf(Node) != -1; }
  /* The first node whose X3DName equals Name (case-sensitive); null for an empty Name. */
  TX3DNode *FindName(const std::string &Name) const;
  Integer IndexOfName(const std::string &Name) const;
  void AddIfNotExists(TX3DNode *Node);
  /* The same nodes in the same order. */
  bool Equals(const TX3DNodeList &Other) const;
  void Assign(const TX3DNodeList &Source);
  void AssignArray(std::span<TX3DNode *const> Nodes);
  /* Changing it while the list is not empty raises Exception. */
  bool AutoRemove() const { return FAutoRemove; }
  void SetAutoRemove(bool Value);
  /* The nodes, valid until the list changes. */
  std::span<TX3DNode *const> Vector() const { return {Data(), FCount}; }
  TX3DNode *const *begin() const { return Data(); }
  TX3DNode *const *end() const { return Data() + FCount; }

private:
  void Watch(TX3DNode *Node);
  void Unwatch(TX3DNode *Node);
  void NodeDestroyed(TX3DNode &Node);
  [[noreturn]] static void RaiseOutOfRange();
  TX3DNode **Data() const { return FCapacity > 1 ? FHeap : const_cast<TX3DNode **>(&FFirst); }
  /* Room for at least Needed nodes (on the heap). */
  void Grow(std::size_t Needed);
  /* Empties the list and gives its heap room back. */
  void Reset() noexcept;

  // The room: one node in the list itself (capacity 1), or FHeap.
  union {
    TX3DNode *FFirst = nullptr;
    TX3DNode **FHeap;
  };
  std::uint32_t FCount = 0;
  std::uint32_t FCapacity : 31 = 1;
  bool FAutoRemove : 1 = false;
};

/* The allowed classes of a node field. */
class TX3DNodeClassesList {
public:
  void Add(TX3DNodeClass C) { FItems.push_back(C); }
  void AssignArray(std::span<const TX3DNodeClass> Classes) { FItems.assign(Classes.begin(), Classes.end()); }
  void AssignList(const TX3DNodeClassesList &Source) { FItems = Source.FItems; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TX3DNodeClass Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)); }
  std::span<const TX3DNodeClass> AsSpan() const { return FItems; }
  /* The index of the first class of which Node is an instance (descendants
     included), -1 when none. */
  Integer IndexOfAnyAncestor(const TX3DNode *Node) const;

private:
  std::vector<TX3DNodeClass> FItems;
};

// Deep copy ----------------------------------------------------------------------------------

/* The state of one deep copy: each source node (and EXPORT statement) with its copy. */
class TX3DNodeDeepCopyState : public TObject {
  ZELMAR_CLASS_NAME(TX3DNodeDeepCopyState)
public:
  TX3DNodeDeepCopyState() = default;
  TX3DNodeDeepCopyState(const TX3DNodeDeepCopyState &) = delete;
  TX3DNodeDeepCopyState &operator=(const TX3DNodeDeepCopyState &) = delete;

  /* The copy already made of Source, else Source's DeepCopyWithState. Null stays null.
     Below a fixed nesting depth the copy is made empty and its content is copied later,
     by the outermost DeepCopyWithState, so that deep graphs do not exhaust the stack. */
  TX3DNode *DeepCopy(TX3DNode *Source);
  std::unordered_map<const TX3DNode *, TX3DNode *> CopiedNodes;
  std::unordered_map<const TX3DFileItem *, TX3DFileItem *> CopiedExports;

private:
  friend class TX3DNode;
  /* Copies the content of the postponed copies, until none is left. */
  void FinishPending();

  Integer FDepth = 0;
  // Source and copy of the nodes whose content is still to be copied.
  std::vector<std::pair<TX3DNode *, TX3DNode *>> FPending;
};

// The node ------------------------------------------------------------------------------------

/* The pointer lists of a node (fields, events, SFNode fields, MFNode fields,
   functionalities) in one run of storage, each list in its own stretch after the
   room of the lists before it: one pointer for all instead of one per list. A node
   lends them room in its own allocation at the counts of its class; a list that
   outgrows its room moves them all to the heap, that list's room doubled. The fields'
   list may instead read the entries of its class in place (ShareFields) until it first
   changes. Does not own what the pointers point to. Main thread only. */
class TX3DNodeLists {
public:
  // The lists read most in the hot paths come first: their start takes fewer sums.
  enum TKind : unsigned { lkFunctionalities, lkSFNode, lkMFNode, lkFields, lkEvents, lkCount };
  TX3DNodeLists() = default;
  ~TX3DNodeLists()
  {
    if (Owned())
      ::operator delete(Data());
  }
  TX3DNodeLists(const TX3DNodeLists &) = delete;
  TX3DNodeLists &operator=(const TX3DNodeLists &) = delete;

  /* Uses Memory, room for the sum of Capacities (kept alive by the caller while the
     lists live). Only while every list is empty and has no room. */
  void Lend(void **Memory, const std::uint16_t (&Capacities)[lkCount])
  {
    // Only Lend and Grow give the lists room, and both set the storage.
    if (FData) [[unlikely]]
      RaiseInUse();
    FData = reinterpret_cast<std::uintptr_t>(Memory);
    for (unsigned K = 0; K < lkCount; ++K)
      FCapacity[K] = Capacities[K];
    FFieldsStart = static_cast<std::uint32_t>(SumOfRooms(lkFields));
  }
  /* Reads the fields' list from Entries (Count of them, kept alive by the caller while
     the lists live) in place of room of its own; the list takes room of its own on its
     first change. Only while the fields' list is empty and has no room: false (nothing
     done) otherwise. */
  bool ShareFields(void *const *Entries, std::size_t Count)
  {
    if (FCount[lkFields] != 0 || FCapacity[lkFields] != 0 || Count > MaxSize)
      return false;
    FSharedFields = Entries;
    FCount[lkFields] = static_cast<std::uint16_t>(Count);
    return true;
  }
  bool FieldsShared() const { return FSharedFields != nullptr; }
  /* The entries read in place (ShareFields), or null. */
  void *const *SharedFields() const { return FSharedFields; }
  std::size_t Size(TKind Kind) const { return FCount[Kind]; }
  /* Whether the storage is lent (or none) with these rooms. */
  bool LentWith(const std::uint16_t (&Capacities)[lkCount]) const
  {
    for (unsigned K = 0; K < lkCount; ++K)
      if (FCapacity[K] != Capacities[K])
        return false;
    return !Owned();
  }
  /* Whether one more entry fits in the room of Kind. */
  bool HasRoom(TKind Kind) const { return FCount[Kind] < FCapacity[Kind]; }
  template <class T> T *Get(TKind Kind, std::size_t Index) const
  {
    if (Kind == lkFields && FSharedFields)
      return static_cast<T *>(FSharedFields[Index]);
    return static_cast<T *>(Data()[Start(Kind) + Index]);
  }
  /* The entry itself, to replace it (not of shared fields). */
  void *&Slot(TKind Kind, std::size_t Index) const { return Data()[Start(Kind) + Index]; }
  void PushBack(TKind Kind, void *Item)
  {
    // Shared fields have more entries than room.
    if (FCount[Kind] >= FCapacity[Kind])
      Grow(Kind);
    Data()[Start(Kind) + FCount[Kind]++] = Item;
  }
  /* Appends Count entries, for the caller to fill: answers the first. */
  void **Append(TKind Kind, std::size_t Count)
  {
    if (FCount[Kind] + Count > FCapacity[Kind])
      Grow(Kind, FCount[Kind] + Count);
    void **Result = Data() + Start(Kind) + FCount[Kind];
    FCount[Kind] = static_cast<std::uint16_t>(FCount[Kind] + Count);
    return Result;
  }
  void Insert(TKind Kind, std::size_t Index, void *Item)
  {
    if (FCount[Kind] >= FCapacity[Kind])
      Grow(Kind);
    void **Items = Data() + Start(Kind);
    for (std::size_t I = FCount[Kind]; I > Index; --I)
      Items[I] = Items[I - 1];
    Items[Index] = Item;
    ++FCount[Kind];
  }
  void PopBack(TKind Kind) { --FCount[Kind]; }
  /* Empties one list; its room stays. */
  void Clear(TKind Kind)
  {
    FCount[Kind] = 0;
    if (Kind == lkFields)
      FSharedFields = nullptr;
  }

private:
  void **Data() const { return reinterpret_cast<void **>(FData & ~std::uintptr_t(1)); }
  bool Owned() const { return (FData & 1) != 0; }
  std::size_t Start(TKind Kind) const
  {
    // The fields and events are read most: their start is kept.
    if (Kind == lkFields)
      return FFieldsStart;
    if (Kind == lkEvents)
      return FFieldsStart + FCapacity[lkFields];
    return SumOfRooms(Kind);
  }
  /* The room of the lists before Kind. */
  std::size_t SumOfRooms(TKind Kind) const
  {
    std::size_t Result = 0;
    for (unsigned K = 0; K < Kind; ++K)
      Result += FCapacity[K];
    return Result;
  }
  [[noreturn]] static void RaiseInUse();
  /* Room for at least Needed entries in the list of Kind (at least double its room). */
  void Grow(TKind Kind, std::size_t Needed = 0);

  // More entries in one list raise EX3DError.
  static constexpr std::uint32_t MaxSize = UINT16_MAX;
  std::uintptr_t FData = 0;             // the storage; the lowest bit set when it is the lists' own
  void *const *FSharedFields = nullptr; // the fields' entries read in place (ShareFields)
  std::uint16_t FCount[lkCount] = {};
  std::uint16_t FCapacity[lkCount] = {};
  std::uint32_t FFieldsStart = 0; // SumOfRooms(lkFields), set with the rooms
};
// The kept start fills the padding.
static_assert(sizeof(TX3DNodeLists) == 40);

class TX3DNode : public TX3DSceneLinkedItem {
  ZELMAR_CLASS_NAME(TX3DNode)

protected:
  /* The token that only the node creators make: node classes have no public constructors.
     It carries the room for the name that the node's allocation holds (null: none). */
  class TCreateKey {
    friend class TX3DNode;
    explicit TCreateKey(void *ANameRoom) : NameRoom(ANameRoom) {}
    void *NameRoom;
  };
  /* What the last node made of a class needed: a new node of the class gets its fields'
     block (TX3DFieldBlock) and the room of its lists at these sizes with it. */
  struct TCreationCounts {
    std::size_t FieldBytes = 0;
    Integer Fields = 0;
    Integer Events = 0;
    Integer SFNodeFields = 0;
    Integer MFNodeFields = 0;
    Integer Functionalities = 0;
    /* The fields' list reads the entries of the class's plan in place: Fields is 0. */
    bool SharedFields = false;
    /* The room of the lists, in the order of TX3DNodeLists::TKind. */
    std::uint16_t ListCapacities[TX3DNodeLists::lkCount] = {};
    /* What CreateFieldsAndEvents did to the first node of the class, when the later
       nodes can be given the same by copying (null: they run it themselves). */
    const TX3DNodeCreationPlan *Plan = nullptr;
    bool PlanTried = false;
    /* The bytes of a node of the class as its creation leaves them, checked against a
       second node: the later nodes are copies of them (null: not ready). */
    const TX3DNodeImage *Image = nullptr;
    bool ImageRefused = false;
  };
  /* Whether the nodes of T may be made by copying the bytes of one made before
     (TCreationCounts::Image): its CreateFieldsAndEvents depends on the class alone, and
     its AfterCreate is that of the class T::TAfterCreateCopied names (no class of T
     overrides it, or the one that does vouches for it there). Then the node's
     constructor and the member initializers of its classes must depend on nothing but
     the node's address (what they make is checked on two nodes, not what they read). */
  template <class T>
  static constexpr bool CreationCopied =
      std::is_same_v<decltype(&T::AfterCreate), void (T::TAfterCreateCopied::*)()> ? T::FieldsSameForEveryNode
                                                                                   : false;
  /* The class whose AfterCreate may be copied (CreationCopied): one whose AfterCreate,
     with the inherited ones it calls, only adds functionalities to its node (changing
     nothing outside the node, reading nothing from outside) names itself here. */
  using TAfterCreateCopied = TX3DNode;
  /* Whether CreateFieldsAndEvents depends on the class alone (not on state outside the
     node), so that the first node's fields made on request may be copied to the later
     nodes of the class. A class that reads outside state there sets it false. */
  static constexpr bool FieldsSameForEveryNode = true;
  /* The memory of a node of ObjectSize bytes with room for the fields and lists of
     Counts and LateBytes of fields made later, and for its name when NameRoom is not
     null (set to that room). Carved from a chunk shared with the nodes made before and
     after it (x3d_node.cpp); freed only by FreeNodeMemory, on the thread that made it. */
  static void *AllocateNode(std::size_t ObjectSize, const TCreationCounts &Counts, std::size_t LateBytes,
                            void **NameRoom, bool Zeroed = false);
  /* A node copied from Image with its own name, base URL and room for late fields (as
     many bytes as LateFieldBytes of its class). */
  static TX3DNode *CreateFromImage(const TX3DNodeImage &Image, const std::string &X3DName,
                                   const std::string &BaseUrl);
  /* Records this node, just made, for the image of its class, or checks the image
     recorded against it (CreationCopied classes only). */
  void NoteCreationImage(std::size_t ObjectSize, TCreationCounts &Counts);
  /* The bytes of fields that the last node of Class made on request after its creation. */
  static std::size_t LateFieldBytes(TX3DNodeClass Class);
  static void FreeNodeMemory(void *Memory) noexcept;

public:
  TX3DNode(TCreateKey Key, const std::string &X3DName, const std::string &BaseUrl);
  TX3DNode(const TX3DNode &) = delete;
  TX3DNode &operator=(const TX3DNode &) = delete;

  static TX3DNodeClass StaticClass();
  virtual TX3DNodeClass ClassType() const { return StaticClass(); }
  /* A new node of class T (created, fields made, AfterCreate run); when a step raises,
     the half-built node is freed and the exception goes on. */
  template <class T> static T *CreateNode(const std::string &X3DName, const std::string &BaseUrl)
  {
    static_assert(alignof(T) <= X3DNodeAlignment, "node memory is carved at X3DNodeAlignment");
    static thread_local TCreationCounts Counts; // of this class, on this thread
    if constexpr (CreationCopied<T>)
      if (Counts.Image) [[likely]]
        return static_cast<T *>(CreateFromImage(*Counts.Image, X3DName, BaseUrl));
    return CreateNodeInFull<T>(Counts, X3DName, BaseUrl);
  }
  /* CreateNode of a node made by its class's creation steps (out of line: the copies of
     an image need none of it). */
  template <class T>
  [[gnu::noinline]] static T *CreateNodeInFull(TCreationCounts &Counts, const std::string &X3DName,
                                               const std::string &BaseUrl)
  {
    const std::size_t LateBytes = LateFieldBytes(T::StaticClass());
    void *NameRoom = nullptr;
    // The nodes that an image is recorded from or checked against start from zeroed
    // memory: their padding is then the same.
    const bool Noting = CreationCopied<T> && Counts.Plan && !Counts.ImageRefused;
    void *Memory = AllocateNode(sizeof(T), Counts, LateBytes, X3DName.empty() ? nullptr : &NameRoom, Noting);
    T *Node;
    try {
      Node = ::new (Memory) T(TCreateKey(NameRoom), X3DName, BaseUrl);
    } catch (...) {
      FreeNodeMemory(Memory);
      throw;
    }
    Node->FinishCreation(Memory, sizeof(T), Counts, LateBytes, T::FieldsSameForEveryNode);
    if (Noting)
      Node->NoteCreationImage(sizeof(T), Counts);
    return Node;
  }
  /* Runs the destructors, then frees the node's memory (its fields' block with it). */
  void operator delete(TX3DNode *Object, std::destroying_delete_t);

  // Names and types --------------------------------------------------------------------

  const std::string &X3DName() const { return FX3DName ? *FX3DName : EmptyText(); }
  void SetX3DName(const std::string &Value);
  /* The URL that relative URLs of the node resolve against. Nodes made one after another
     with one base URL share one copy of it. */
  const std::string &BaseUrl() const { return FBaseUrl ? FBaseUrl->Text : EmptyText(); }
  void SetBaseUrl(const std::string &Value);
  /* The node's type name; the class's by default (prototype instances and unknown
     nodes answer their own). */
  virtual std::string X3DType() const { return X3DNodeClassType(ClassType()); }
  /* The same as X3DType. */
  std::string NodeTypeName() const { return X3DType(); }
  /* X3DType, then ":" and the class name when that is not "T" + type + "Node"
     (ignoring ASCII case), then "(" + X3DName + ")" for a named node. */
  std::string DescriptiveName() const override;
  /* Url (without a leading "//") resolved against BaseUrl. */
  std::string ResolveRelativeUrl(const std::string &Url) const;
  /* Whether the node may not load FullUrl (resolved): a node of a scene read from a
     remote origin reaches only that origin and data: URIs. Warns, naming the node,
     when refused. */
  bool UrlRefused(const std::string &FullUrl) const;
  /* Writes Message once (Done) as a warning whose category is DescriptiveName. */
  void WarningOnce(bool &Done, const std::string &Message) const;

  /* The XML containerField under which the node goes into a parent by default. */
  const std::string &DefaultContainerField() const { return *FDefaultContainerField; }
  void SetDefaultContainerField(const TX3DName &Value) { FDefaultContainerField = &Value.Text(); }
  /* The node's own MFString field that receives the text (CDATA) of its XML element,
     as one new item; null when the node takes none (Script and shader nodes point it
     at their url). */
  TMFString *CDataField() const;
  void SetCDataField(TMFString *Value);
  /* The containerField inside ParentNode in a file of Version; DefaultContainerField here.
     An interned name (X3DInternName) in every class: the XML reader knows it by its
     address. */
  virtual const std::string &ContainerFieldForParent(const TX3DVersion &Version, TX3DNode *ParentNode) const;
  /* Appends the engine extensions the node uses ("Type.field", or "Type" for an
     extension node type); nothing here. A class with extension fields calls the
     inherited one, then ListExtensionField for each of them in creation order. */
  virtual void ListUsedExtensions(TZelmarStringList &List) const;
  // Statements ------------------------------------------------------------------------

  /* The PROTO, EXTERNPROTO, ROUTE, IMPORT and EXPORT statements held by the node
     (owned). The accessors raise ERangeError "... list is empty, but tried to access
     index %d" while a list was never created. */
  Integer PrototypesCount() const;
  TX3DPrototypeBase *Prototypes(Integer Index) const;
  void AddPrototype(TX3DPrototypeBase *Proto);
  Integer RoutesCount() const;
  TX3DRoute *Routes(Integer Index) const;
  void AddRoute(TX3DRoute *Route);
  /* A new route from Source's event to Destination's (fields: their exposed events). */
  TX3DRoute *AddRouteBetween(TX3DFieldOrEvent *Source, TX3DFieldOrEvent *Destination);
  /* Deletes and frees Route; ERangeError "Route to remove not found in Routes list". */
  void RemoveRoute(TX3DRoute *Route);
  void RemoveRouteAt(Integer Index);
  Integer ImportsCount() const;
  TX3DImport *Imports(Integer Index) const;
  void AddImport(TX3DImport *Import);
  Integer ExportsCount() const;
  TX3DExport *Exports(Integer Index) const;
  void AddExport(TX3DExport *Export);
  /* The access types for which the node accepts interface declarations (none by default). */
  TX3DAccessTypes HasInterfaceDeclarations() const
  {
    return TX3DAccessTypes::FromBits(FHasInterfaceDeclarations);
  }
  /* Creates the declarations list for a non-empty set, frees it for an empty one. */
  void SetAllowedInterfaceDeclarations(TX3DAccessTypes Value);
  /* The fields and events the file declared in this node (owned). */
  Integer InterfaceDeclarationsCount() const;
  TX3DInterfaceDeclaration *InterfaceDeclarations(Integer Index) const;
  /* Appends Declaration (the node must allow declarations) and adds its field or event. */
  void AddInterfaceDeclaration(std::unique_ptr<TX3DInterfaceDeclaration> Declaration);
  /* Adds the declared field or event to the node's fields or events. */
  virtual void InterfaceDeclarationAdded(TX3DInterfaceDeclaration &Declaration);
  /* Gives the node one more field through a new interface declaration (owned). The
     node must allow initializeOnly or inputOutput declarations. */
  void AddCustomField(TX3DField *Field);

  // Prototype instances -------------------------------------------------------------

  /* The node is the expansion of a prototype instance: PrototypeInstanceSourceNode is
     the instance (written instead of this node), PrototypeInstanceHelpers the rest of
     the copied body. Both owned. */
  bool PrototypeInstance() const { return FPrototypeInstance; }
  TX3DPrototypeNode *PrototypeInstanceSourceNode() const;
  TX3DNode *PrototypeInstanceHelpers() const;
  /* Sets the three (the node frees the former source and helpers it no longer holds). */
  void SetPrototypeInstance(bool Instance, TX3DPrototypeNode *SourceNode, TX3DNode *Helpers);
  /* Takes the source node and helpers away without freeing them. */
  void ExtractPrototypeInstance(TX3DPrototypeNode *&SourceNode, TX3DNode *&Helpers);
  bool NeedsInstantiateIsClause() const { return FNeedsInstantiateIsClause; }
  void SetNeedsInstantiateIsClause(bool Value) { FNeedsInstantiateIsClause = Value; }

  // Enumeration --------------------------------------------------------------------

  /* Calls Func(parent, child) for every node reachable from this one through all node
     fields, VRML 1.0 children and prototype-instance parts, each node once, depth
     first without recursion. Enter (may be null) says whether a child's own children
     are visited. A non-null answer of Func ends the walk and is returned. */
  void *EnumerateAllChildren(const TEnumerateChildrenFunction &Func,
                             bool (*Enter)(TX3DNode *Child) = nullptr);

  // Traversal, enumeration and search (x3d_traverse.cpp) ------------------------------

  /* Calls Func(this, child) for each active child (for rendering and collision) in
     order; the first non-null result ends it and is returned. Here: the VRML 1.0
     children. */
  virtual void *EnumerateActiveChildren(const TEnumerateChildrenFunction &Func);
  /* The children that Traverse visits; here EnumerateActiveChildren. */
  virtual void *EnumerateTraversedChildren(const TEnumerateChildrenFunction &Func,
                                           TX3DGraphTraverseStateStack &StateStack);
  /* Hooks around a node's visit; Before and After count prototype instances here. */
  virtual void BeforeTraverse(TX3DGraphTraverseStateStack &StateStack);
  virtual void DuringTraverse(TX3DGraphTraverseStateStack &) {}
  virtual void AfterTraverse(TX3DGraphTraverseStateStack &StateStack);
  /* One level: VRML 1.0 children, SFNode values (weak links skipped), MFNode items,
     then the prototype-instance source node and helpers (the helpers only once while
     they are being enumerated). */
  void *EnumerateDirectChildren(const TEnumerateChildrenFunction &Func);
  /* The guard of EnumerateDirectChildren: set while the helpers are being enumerated. */
  bool EnumeratingHelpers() const { return FEnumeratingHelpers; }
  void SetEnumeratingHelpers(bool Value) { FEnumeratingHelpers = Value; }
  /* EnumerateActiveChildren when OnlyActive, else EnumerateDirectChildren. */
  void *EnumerateChildren(const TEnumerateChildrenFunction &Func, bool OnlyActive);
  /* Offers every child of every node below (VRML 1.0 children, SFNode values without
     weak links, MFNode items; prototype-instance parts are not offered) to Func, which
     may substitute or remove it; a substitute is not descended into, an unchanged child
     is. Answers the number of changes. */
  Integer EnumerateReplaceChildren(const TEnumerateReplaceNodesFunction &Func);
  /* Removes every child below whose X3DName matches Wildcard (* any sequence, ? one
     character; case-insensitive when IgnoreCase); answers the number removed. */
  Integer RemoveChildrenWithMatchingName(const std::string &Wildcard, bool IgnoreCase);

  /* Visits this node and the traversed nodes below with GlobalTraverseStateStack (a
     cleared state pushed for the run), calling Func for nodes of NodeClass. */
  void *Traverse(TX3DNodeClass NodeClass, const TTraversingFunc &Func);
  void *TraverseWithStateStack(TX3DGraphTraverseStateStack &StateStack, TX3DNodeClass NodeClass,
                               const TTraversingFunc &Func, TTraversingInfo *ParentInfo = nullptr);
  /* Only the children step of this node (its own hooks and Func are not run). */
  void *TraverseChildrenWithStateStack(TX3DGraphTraverseStateStack &StateStack, TX3DNodeClass NodeClass,
                                       const TTraversingFunc &Func, TTraversingInfo *ParentInfo = nullptr);

  /* Pre-order, without state and without recursion: a node before its children, once
     per path by which it is reached. */
  void EnumerateNodes(const TX3DNodeProc &Proc, bool OnlyActive);
  void EnumerateNodesOfClass(TX3DNodeClass NodeClass, const TX3DNodeProc &Proc, bool OnlyActive);
  void EnumerateNodesOfClassNamed(TX3DNodeClass NodeClass, const std::string &Name, const TX3DNodeProc &Proc,
                                  bool OnlyActive);
  /* The first non-null result of Func, in the order of EnumerateNodes. */
  void *SearchNodes(const TX3DNodeSearchProc &Func, bool OnlyActive);
  Integer NodesCount(TX3DNodeClass NodeClass, bool OnlyActive);
  bool IsNodePresent(const TX3DNode *Node, bool OnlyActive);
  /* Every named node by its name (a later visit replaces an earlier one). */
  std::unordered_map<std::string, TX3DNode *> NamedNodesMap(bool OnlyActive);

  TX3DNode *TryFindNode(TX3DNodeClass NodeClass, bool OnlyActive);
  /* Raises EX3DNotFound "Node class "%s" not found". */
  TX3DNode *FindNodeOfClass(TX3DNodeClass NodeClass, bool OnlyActive);
  TX3DNode *TryFindNodeByName(TX3DNodeClass NodeClass, const std::string &Name, bool OnlyActive);
  /* Raises EX3DNotFound "Node name "%s" of class "%s" not found". */
  TX3DNode *FindNodeByName(TX3DNodeClass NodeClass, const std::string &Name, bool OnlyActive);
  TX3DNode *FindNode(TX3DNodeClass NodeClass, const std::string &Name, TFindNodeOptions Options = {});
  TX3DNode *FindAnyNodeByName(const std::string &Name);
  /* The first traversed node of NodeClass with a copy of its state (the caller owns it). */
  bool TryFindNodeState(TX3DNodeClass NodeClass, TX3DNode *&Node,
                        std::unique_ptr<TX3DGraphTraverseState> &State);
  bool TryFindNodeTransform(TX3DNodeClass NodeClass, TX3DNode *&Node, TMatrix4 &Transform,
                            Single &TransformScale);

  /* Upward search through VRML 1.0 parents, then parent fields. */
  TX3DNode *TryFindParentByName(const std::string &Name);
  /* Raises EX3DNotFound "Node name "%s" not found in parents". */
  TX3DNode *FindParentByName(const std::string &Name);
  TX3DNode *TryFindDirectParentByName(const std::string &Name);
  bool HasParent(const TX3DNode *Node);

  // Reading and writing (x3d_classic_reader.cpp, x3d_writer.cpp) -------------------------

  /* Reads the node body in braces from the classic encoding. */
  virtual void Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader);
  /* Reads one body item at the current token; false when the token starts nothing
     the node knows. */
  virtual bool ParseBodyItem(TX3DLexer &Lexer, TX3DReaderNames &Reader, Integer PositionInParent);
  /* Called once the node is read, in either encoding. */
  virtual void AfterParse(TX3DReaderNames &) {}
  /* NodeSaveToStream with no container field; in the classic encoding a line feed follows. */
  void SaveToStream(TX3DWriter &Writer) override;
  /* The node in the writer's encoding (which must be a TX3DWriterNames): in full with
     DEF the first time, as USE after that. ContainerField is the field the node is
     written into (XML containerField). */
  virtual void NodeSaveToStream(TX3DWriter &Writer, const std::string &ContainerField);
  /* The items to write (a list that does not own them). */
  virtual std::unique_ptr<TX3DFileItemList> FileItemsToSave();
  /* The IS clauses to write: pairs of field or event name and IS name. */
  void GetIsClauses(const TX3DWriter &Writer, TZelmarStringList &Names, TZelmarStringList &IsNames) const;

  // Lifetime ------------------------------------------------------------------------

  /* No VRML 1.0 parent, no parent field, no keep-alive bracket, no pending NodeRelease. */
  bool IsUnused() const;
  /* Destroys the node when IsUnused (nothing while it is being destroyed). */
  void FreeIfUnused();
  /* Holds the node alive while code moves it between parents. */
  void KeepAliveBegin() { ++FKeepAliveCount; }
  /* Ends a bracket; frees nothing (a later removal or FreeIfUnused does). */
  void KeepAliveEnd() { --FKeepAliveCount; }
  Integer KeepAliveCount() const { return FKeepAliveCount; }
  /* The node survives the loss of its last parent until NodeRelease. */
  void WaitForRelease() { FWaitsForRelease = true; }
  bool WaitsForRelease() const { return FWaitsForRelease; }
  /* Destroys the node whatever holds it: it leaves its VRML 1.0 parents' children
     lists and its parent fields (without notifications), then is destroyed. */
  void FreeDetachingFromParents();
  /* Told when this node is destroyed. Raises Exception while the node's own
     notifications run. */
  void AddDestructionNotification(const TNodeDestructionNotification &Event);
  /* Nothing while the notifications run or when Event is not registered. */
  void RemoveDestructionNotification(const TNodeDestructionNotification &Event);
  /* True while the node is being destroyed. */
  bool Destroying() const { return FDestroying; }

  // Parent fields ----------------------------------------------------------------------

  /* Every TSFNode or TMFNode holding this node, once per holding. */
  Integer ParentFieldsCount() const { return static_cast<Integer>(FParentFields.size()); }
  TX3DField *ParentFields(Integer Index) const { return FParentFields.at(static_cast<std::size_t>(Index)); }
  /* The node owning that field; null for a node field made without a node. */
  TX3DNode *ParentFieldsNode(Integer Index) const;
  /* Called by the node fields only. */
  void AddParentField(TX3DField *Field) { FParentFields.push_back(Field); }
  /* Removes an occurrence of Field (the first, or when the field holds the node more than
     once possibly its last), then FreeIfUnused. Raises EInternalError
     when Field is not a parent field (the node is kept). */
  void RemoveParentField(TX3DField *Field);
  /* RemoveParentField without freeing (a node extracted from a field). */
  void RemoveParentFieldKeep(TX3DField *Field);

  // VRML 1.0 children -------------------------------------------------------------------

  bool VRML1ChildrenAllowed() const { return FVRML1ChildrenAllowed; }
  void SetVRML1ChildrenAllowed(bool Value) { FVRML1ChildrenAllowed = Value; }
  bool VRML1ChildrenParsingAllowed() const { return FVRML1ChildrenParsingAllowed; }
  void SetVRML1ChildrenParsingAllowed(bool Value) { FVRML1ChildrenParsingAllowed = Value; }
  Integer VRML1ChildrenCount() const { return FVRML1ChildrenMade ? ExtrasVRML1ChildrenCount() : 0; }
  Integer VRML1ParentsCount() const;
  TX3DNode *VRML1Children(Integer Index) const;
  /* Replaces the child at Index (the old one is freed when unused). */
  void SetVRML1Children(Integer Index, TX3DNode *Value);
  TX3DNode *VRML1Parents(Integer Index) const;
  void VRML1ChildAdd(TX3DNode *Child);
  /* Raises ECheckFailed when the node allows no VRML 1.0 children. */
  void VRML1ChildInsert(Integer Index, TX3DNode *Child);
  /* Takes the child out; it is freed when unused. */
  void VRML1ChildRemove(Integer Index);
  /* Takes the child out without freeing it. */
  TX3DNode *VRML1ChildExtract(Integer Index);
  void VRML1ChildrenClear();

  // Fields and events ---------------------------------------------------------------------

  Integer FieldsCount() const { return static_cast<Integer>(FLists.Size(TX3DNodeLists::lkFields)); }
  /* The field at Index, made now when it is one made on request. */
  TX3DField *Fields(Integer Index) const;
  /* What a reader keeps for the field at one index of the nodes of one class (a node
     field lookup by name): where its member lies (0: not known, or no field made on
     request), the description and the image its last field was copied from. The nodes
     of a class made from its creation plan hold the same descriptions at each index. */
  struct TFieldPlace {
    std::uint32_t MemberOffset = 0;
    const TX3DFieldOnRequest *Request = nullptr;
    const TX3DFieldImage *Image = nullptr;
  };
  /* Fields(Index) for 0 <= Index < FieldsCount(), learning and using Place (kept for
     this index and the nodes of this node's class, on one thread). */
  [[gnu::always_inline]] TX3DField *FieldAt(Integer Index, TFieldPlace &Place) const
  {
    if (Place.MemberOffset != 0) {
      const auto &Member = *reinterpret_cast<const TX3DFieldMemberBase *>(
          reinterpret_cast<const char *>(this) + Place.MemberOffset);
      if (Member.Made())
        return reinterpret_cast<TX3DField *>(Member.FValue);
      return const_cast<TX3DNode *>(this)->MakeFieldAtPlace(static_cast<std::size_t>(Index), Member, Place);
    }
    return FieldLearningPlace(Index, Place);
  }
  /* The field at Index when already made, else null: for walks that must not make
     them (writing, copying, looking for children). A field not made has its class's
     default value, no IS clause, no route and no receiver. */
  TX3DField *FieldIfMade(Integer Index) const;
  /* The fields at Index of this node and Other (of the same fields) to compare: false
     when neither is made (both have their class's default), else both, made now when
     one is not. */
  bool FieldsToCompare(const TX3DNode &Other, Integer Index, TX3DField *&Mine, TX3DField *&Others) const;
  /* Takes ownership of Field and appends it (also to the SFNode or MFNode list). */
  void AddField(TX3DField *Field);
  /* Appends a field made only on its first use (through Member, Fields or a lookup by
     name): most nodes of a file set a few of their fields. Request is the class's
     static description; Member lies in this node. A field with alternative names other
     than the description's must be made at once. A node field joins the SFNode or
     MFNode list when made. */
  /* AddFieldOnRequest for fields added one after another: Members[I] is the member of
     Requests[I]. */
  void AddFieldsOnRequest(const TX3DFieldOnRequest *Requests,
                          std::initializer_list<TX3DFieldMemberBase *> Members);
  void AddFieldOnRequest(TX3DFieldMemberBase &Member, const TX3DFieldOnRequest &Request)
  {
    const auto Offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&Member) -
                                                   reinterpret_cast<std::uintptr_t>(this));
    if (Request.MemberOffsetNow() != Offset) [[unlikely]]
      SetMemberOffset(Request, Member);
    Member.FValue = reinterpret_cast<std::uintptr_t>(&Request) | 1;
    FLists.PushBack(TX3DNodeLists::lkFields, reinterpret_cast<void *>(Member.FValue));
    if (Request.Kind != TX3DFieldOnRequest::fkValue)
      ++GNodeFieldsOnRequest[Request.Kind - 1];
  }
  /* AddField for a field just made (owned from now on), with its change kind;
     answers the field:  FdTitle = AddField(new TSFString(this, false, "title", ""), chNone); */
  template <class T> T *AddField(T *Field, TX3DChange Change)
  {
    std::unique_ptr<T> Owned(Field);
    Owned->SetChangeKind(Change);
    AddField(static_cast<TX3DField *>(Owned.get()));
    return Owned.release();
  }
  template <class T> T *AddField(std::unique_ptr<T> Field, TX3DChange Change)
  {
    return AddField(Field.release(), Change);
  }
  /* The index of the first field answering to Name (IsName), -1 when none. */
  Integer IndexOfField(std::string_view Name) const;
  /* The field named Name (or an alternative name); EX3DNotFound or null when none. */
  TX3DField *FieldByName(std::string_view Name, bool RaiseOnError = true) const;
  Integer EventsCount() const { return static_cast<Integer>(FLists.Size(TX3DNodeLists::lkEvents)); }
  /* The event at Index, made now when it is one made on request. */
  TX3DEvent *Events(Integer Index) const;
  /* The event at Index when already made, else null: for walks that must not make
     them (writing, copying). An event not made has no receiver but the node's own
     and no IS clause, and was never sent. */
  TX3DEvent *EventIfMade(Integer Index) const;
  /* Takes ownership of Event and appends it. */
  void AddEvent(TX3DEvent *Event);
  template <class T> T *AddEvent(T *Event)
  {
    std::unique_ptr<T> Owned(Event);
    AddEvent(static_cast<TX3DEvent *>(Owned.get()));
    return Owned.release();
  }
  /* Appends an event made only on its first use (Events, EventByName, IndexOfEvent
     then Events): most nodes never route to or from it. Request is the class's
     static description; it must not take alternative names. */
  void AddEventOnRequest(const TX3DEventOnRequest &Request);
  /* The index of the first event answering to Name, -1 when none (makes nothing). */
  Integer IndexOfEvent(std::string_view Name) const;
  /* An exposed event of a field ("set_x", "x_changed"), else an event of the node. */
  TX3DEvent *EventByName(const std::string &Name, bool RaiseOnError = true) const;
  /* A field, else an exposed event of a field, else an event of the node. */
  TX3DFieldOrEvent *FieldOrEventByName(const std::string &Name, bool RaiseOnError = true) const;
  /* The field whose exposed input event is Event, or null. */
  virtual TX3DField *FieldSetByEvent(const TX3DEvent *Event) const;
  /* The field whose exposed output event is Event, or null. */
  virtual TX3DField *FieldSendingEvent(const TX3DEvent *Event) const;
  /* Only the SFNode and MFNode fields made, in field order (empty lists when none): a
     node field not made holds no node. */
  Integer FieldsSFNodeCount() const { return static_cast<Integer>(FLists.Size(TX3DNodeLists::lkSFNode)); }
  TSFNode *FieldsSFNode(Integer Index) const;
  Integer FieldsMFNodeCount() const { return static_cast<Integer>(FLists.Size(TX3DNodeLists::lkMFNode)); }
  TMFNode *FieldsMFNode(Integer Index) const;

  // Functionalities ------------------------------------------------------------------------

  /* Takes ownership of F. */
  void AddFunctionality(std::unique_ptr<TNodeFunctionality> F);
  /* The first functionality that is a C (descendants included), or null. */
  TNodeFunctionality *FindFunctionality(TNodeFunctionalityClass C) const;
  Integer FunctionalitiesCount() const
  {
    return static_cast<Integer>(FLists.Size(TX3DNodeLists::lkFunctionalities));
  }
  TTransformFunctionality *TransformFunctionality() const
  {
    return FamilyMember<TTransformFunctionality>(FTransformIndex);
  }
  TTimeDependentFunctionality *TimeFunctionality() const
  {
    return FamilyMember<TTimeDependentFunctionality>(FTimeIndex);
  }
  TGeneratedTextureFunctionality *GenTexFunctionality() const
  {
    return FamilyMember<TGeneratedTextureFunctionality>(FGenTexIndex);
  }
  TBoundedNodeFunctionality *BoundedFunctionality() const
  {
    return FamilyMember<TBoundedNodeFunctionality>(FBoundedIndex);
  }

  // Scene ---------------------------------------------------------------------------------

  /* The field in Field's place of the node of this class that holds the class's defaults
     (made on the first question, kept until FreeClassDefaultNodes); null for a class
     whose node cannot be made by its class's creator. */
  const TX3DField *ClassDefaultField(const TX3DField &Field) const override;
  /* Scene (TX3DSceneLinkedItem): the scene that uses this node graph, or null. Set by
     the scene core. */
  void SetScene(TX3DEventsEngine *Value) { FScene = Value; }
  /* Clears Scene on this node and on every node reachable through all its node
     fields and VRML 1.0 children (each node once). */
  void UnsetSceneInSubtree();
  /* The scene core's shape associations of this node (opaque here). */
  TObject *InternalSceneShape() const;
  void SetInternalSceneShape(TObject *Value);
  /* A handler of SFNode fields: the scene moves its shape associations from the
     field's current node to NewNode. */
  void MoveShapeAssociationsOnChange(TSFNode &Sender, TX3DNode *NewNode);

  // Deep copy -----------------------------------------------------------------------------

  /* A copy of the node and of everything below it; nodes used twice are copied once,
     cycles are copied without looping. The caller owns the copy. */
  TX3DNode *DeepCopy();
  /* Makes this node's copy within CopyState (recorded before any child is copied). */
  virtual TX3DNode *DeepCopyWithState(TX3DNodeDeepCopyState &CopyState);
  /* A new node of the same class with the same X3DName and BaseUrl, fields at defaults. */
  virtual TX3DNode *CreateEmptyCopy() const;

private:
  friend class TX3DNodeDeepCopyState;
  /* Copies the content of this node (children, fields, declarations, routes) into
     Result, its empty copy. */
  void DeepCopyContent(TX3DNode &Result, TX3DNodeDeepCopyState &CopyState);

public:
protected:
  /* Freed only through the lifetime operations above. */
  ~TX3DNode() override;
  /* For ListUsedExtensions: appends X3DType + "." + the field's name when the field
     differs from its default. */
  void ListExtensionField(TZelmarStringList &List, const TX3DField &Field) const;
  /* Creates the class's fields and events; each class calls the inherited one first. */
  virtual void CreateFieldsAndEvents() {}
  /* Runs after CreateFieldsAndEvents of the whole class: what a class's constructor
     does with fields (alternative names, change kinds, functionalities, handlers).
     Each class calls the inherited one first. */
  virtual void AfterCreate() {}
  /* The body of an operation that the node's class must override and does not: raises
     EInternalError "<class>.<Operation> is abstract". */
  [[noreturn]] void RaiseAbstract(const char *Operation) const;

  /* Bits of the packed flags word that the node classes keep for their own state. */
  enum : std::uint8_t {
    ncWasSeparated = 1, // TAbstractInternalGroupingNode: BeforeTraverse pushed a state
  };
  bool NodeClassFlag(std::uint8_t Flag) const { return (FNodeClassFlags & Flag) != 0; }
  void SetNodeClassFlag(std::uint8_t Flag, bool Value)
  {
    FNodeClassFlags = Value ? (FNodeClassFlags | Flag) : (FNodeClassFlags & ~Flag);
  }

private:
  friend class TSFNode;
  friend class TMFNode;
  friend void NodeRelease(TX3DNode *&Node);
  friend class TX3DFieldMemberBase;
  /* The first node to add Request tells where its member lies; raises when Member is
     elsewhere. */
  void SetMemberOffset(const TX3DFieldOnRequest &Request, const TX3DFieldMemberBase &Member) const;
  /* The SFNode and MFNode fields added on request while a node's fields are made. */
  inline static thread_local Integer GNodeFieldsOnRequest[2] = {};
  /* The field at I of the field list when made, else its entry (its TX3DFieldOnRequest
     with the lowest bit set): the entry of a field made on request stays, its member
     holds the field once made. */
  void *FieldEntry(std::size_t I) const;
  /* Makes the field of Member (a member of this node, not made yet). */
  TX3DField *MakeFieldOnRequest(const TX3DFieldMemberBase &Member, const TX3DFieldOnRequest &Request);
  /* The same for the field at I of the field list. */
  TX3DField *MakeFieldOnRequestAt(std::size_t I, const TX3DFieldMemberBase &Member,
                                  const TX3DFieldOnRequest &Request);
  /* MakeFieldOnRequestAt with Image, the image of Member's description for this node's
     type (or null). */
  TX3DField *MakeFieldOnRequestFrom(std::size_t I, const TX3DFieldMemberBase &Member,
                                    const TX3DFieldOnRequest &Request, const TX3DFieldImage *Image);
  /* MakeFieldOnRequestAt for FieldAt: the image from Place when it is the one. */
  TX3DField *MakeFieldAtPlace(std::size_t I, const TX3DFieldMemberBase &Member, TFieldPlace &Place);
  /* Fields(Index) for FieldAt while Place knows no member. */
  TX3DField *FieldLearningPlace(Integer Index, TFieldPlace &Place) const;
  /* The field of Request made when no checked image of Class can be copied to the late
     room: by Make, by copying into the node's block or onto the heap. */
  TX3DField *MakeFieldOnRequestWithoutCopy(const TX3DFieldOnRequest &Request, TX3DNodeClass Class);
  /* MakeFieldOnRequestAt but for the quick way (Class: the node's class). */
  TX3DField *MakeFieldOnRequestOtherwise(std::size_t I, const TX3DFieldMemberBase &Member,
                                         const TX3DFieldOnRequest &Request, TX3DNodeClass Class);
  /* Field, just made at I of the field list, into the SFNode or MFNode list (List);
     answers Field. */
  TX3DField *InsertNodeField(std::size_t I, TX3DField *Field, TX3DNodeLists::TKind List);
  /* Request.Make in Block (the current one), recording the field's image or checking the
     image recorded for Class against it. */
  TX3DField *MakeFieldNotingImage(const TX3DFieldOnRequest &Request, TX3DNodeClass Class,
                                  TX3DFieldBlock &Block);
  void FinishCreation(void *Memory, std::size_t ObjectSize, TCreationCounts &Counts, std::size_t LateBytes,
                      bool SameForEveryNode);
  /* CreateFieldsAndEvents of the first node of a class, answering its plan when the
     later nodes can copy it (null otherwise). */
  const TX3DNodeCreationPlan *CreateFieldsAndEventsRecording(std::size_t ObjectSize,
                                                             const TX3DFieldBlock &Block);
  /* Gives the node what CreateFieldsAndEvents gave the node that Plan was recorded from;
     NodeFieldsOnRequest receives the SFNode and MFNode fields that it added on request. */
  void ApplyCreationPlan(const TX3DNodeCreationPlan &Plan, Integer (&NodeFieldsOnRequest)[2]);
  static const std::string &EmptyText();
  Integer ExtrasVRML1ChildrenCount() const;
  /* The VRML 1.0 children's list; null while none was ever added. */
  TX3DNodeList *VRML1ChildrenList() const { return FVRML1ChildrenMade ? ExtrasVRML1Children() : nullptr; }
  TX3DNodeList *ExtrasVRML1Children() const;
  /* The first functionality of a family, by its kept position (FamilyIndex). */
  template <class T> T *FamilyMember(std::uint16_t Index) const
  {
    if (Index - 1u < FamilySearch - 1u) // 1 .. FamilySearch - 1
      return static_cast<T *>(FLists.Get<TNodeFunctionality>(TX3DNodeLists::lkFunctionalities, Index - 1u));
    return Index ? static_cast<T *>(SearchFamily(&T::StaticClass)) : nullptr;
  }
  /* FindFunctionality of the class that Family answers (out of line: the rare case). */
  TNodeFunctionality *SearchFamily(const TClassInfo *(*Family)()) const;
  /* The destruction: notifications while the node is whole, then delete. */
  void DestroyNow();
  void CheckVRML1ChildAllowed(const TX3DNode *Child, bool Quoted) const;
  void ForgetFunctionalities();

  // The layout keeps a node small (a large scene has millions): what most nodes never
  // use lies in TExtras, the flags share one word with the keep-alive count.
  // The keep-alive count and the scene link are TX3DSceneLinkedItem's (the first members).
  // The name (null: empty), owned; in the node's allocation when FNameInBlock.
  std::string *FX3DName = nullptr;
  // A base URL shared by the nodes made from one file (reference-counted; null: empty).
  struct TSharedUrl {
    std::size_t References;
    std::string Text;
  };
  TSharedUrl *FBaseUrl = nullptr;
  // ShareUrl's copy kept for the thread's next node.
  struct TLastSharedUrl;
  friend void ReleaseThreadNodeCreationState();
  /* The shared copy of Url (one more reference; null for ""), and the release. */
  static TSharedUrl *ShareUrl(const std::string &Url);
  static void ReleaseUrl(TSharedUrl *Url) noexcept;
  bool FWaitsForRelease : 1 = false;
  bool FDestroying : 1 = false;
  bool FDestructionNotificationsRunning : 1 = false;
  bool FVRML1ChildrenAllowed : 1 = false;
  bool FVRML1ChildrenParsingAllowed : 1 = false;
  bool FPrototypeInstance : 1 = false;
  bool FNeedsInstantiateIsClause : 1 = false;
  bool FEnumeratingHelpers : 1 = false;
  std::uint8_t FHasInterfaceDeclarations : 4 = 0; // TX3DAccessTypes bits
  std::uint8_t FNodeClassFlags : 2 = 0;
  bool FNameInBlock : 1 = false;
  bool FVRML1ChildrenMade : 1 = false; // the extras hold a VRML 1.0 children's list
  // The first functionality of each family: its position among the functionalities + 1;
  // 0 when none, FamilySearch when its position does not fit (then it is searched).
  static constexpr std::uint16_t FamilySearch = 15;
  std::uint16_t FTransformIndex : 4 = 0;
  std::uint16_t FTimeIndex : 4 = 0;
  std::uint16_t FGenTexIndex : 4 = 0;
  std::uint16_t FBoundedIndex : 4 = 0;
  // The room in the node's allocation for fields made on request after the creation
  // (from this node's start; sized from what the last node of the class made so).
  std::uint16_t FLateRoomNext = 0;
  std::uint16_t FLateRoomEnd = 0;
  TX3DPointerArray<TX3DField> FParentFields;
  // The fields, events (one made on request is a pointer to its TX3DFieldOnRequest or
  // TX3DEventOnRequest with the lowest bit set: an event's until made, a field's for
  // good, its member holding the field once made), SFNode and MFNode fields (held in the
  // node: nearly every node has an SFNode field) and functionalities (owned).
  TX3DNodeLists FLists;
  const std::string *FDefaultContainerField; // interned
  // The members that most nodes never use (VRML 1.0 children and parents, the CDATA
  // field, destruction notifications, statements, interface declarations, the parts
  // of a prototype instance), made on first use.
  struct TExtras;
  TExtras &Extras() const;
  mutable std::unique_ptr<TExtras> FExtras;
};

/* The slot of Class (a class reference) in a direct-mapped cache of 2^Bits entries.
   Multiplicative hashing: class records lie close together, and the classes asked for
   in turn (a graph's Material, Cube, ...) must not share a slot. */
template <unsigned Bits> std::size_t X3DClassCacheSlot(const void *Class)
{
  static_assert(Bits > 0 && Bits < 16);
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(Class) * 0x9E3779B97F4A7C15u) >>
                                  (64 - Bits));
}

/* Node as a T (a node class) when it is one, else null (also for a null Node). The
   class references are compared by pointer: cheaper than a dynamic_cast through the
   deep node class tree. */
template <class T> T *X3DNodeAs(TX3DNode *Node)
{
  return Node && Node->ClassType()->InheritsFrom(*T::StaticClass()) ? static_cast<T *>(Node) : nullptr;
}

/* Holds Node (may be null) alive for a scope. When the node had a holder at the
   start and has none at the end, it is freed then; a node unused from the start (its
   creator's) is left alone. */
class TX3DNodeKeepAlive {
public:
  explicit TX3DNodeKeepAlive(TX3DNode *Node) : FNode(Node && !Node->Destroying() ? Node : nullptr)
  {
    if (FNode) {
      FWasUsed = !FNode->IsUnused();
      FNode->KeepAliveBegin();
    }
  }
  ~TX3DNodeKeepAlive()
  {
    if (!FNode)
      return;
    FNode->KeepAliveEnd();
    if (FWasUsed)
      FNode->FreeIfUnused();
  }
  TX3DNodeKeepAlive(const TX3DNodeKeepAlive &) = delete;
  TX3DNodeKeepAlive &operator=(const TX3DNodeKeepAlive &) = delete;

private:
  TX3DNode *FNode;
  bool FWasUsed = false;
};

/* Start-up and shutdown of the list of AnyNodeDestructionNotifications. */
void CreateAnyNodeDestructionNotifications();
void FreeAnyNodeDestructionNotifications();

/* Destroys Node when it is not null and unused, after setting the variable to null. */
void FreeIfUnusedAndNil(TX3DNode *&Node);
/* Ends a WaitForRelease: clears the mark (warning when it was not set) and frees the
   node when unused; Node becomes null. Nothing for null. */
void NodeRelease(TX3DNode *&Node);
template <class T> void NodeRelease(T *&Node)
{
  TX3DNode *N = Node;
  Node = nullptr;
  NodeRelease(N);
}

/* The interpolator key search: 0 before the first key, Count after the last,
   otherwise B with Keys[B-1] <= Fraction < Keys[B] and T the position between them. */
Integer KeyRange(const TSingleList &Keys, Single Fraction, Single &T);

namespace detail {
template <class T> TX3DNode *CreateX3DNodeOf(const std::string &X3DName, const std::string &BaseUrl)
{
  return TX3DNode::CreateNode<T>(X3DName, BaseUrl);
}
} // namespace detail

/* Inside a node class Class derived from Parent: its class name, its class
   reference StaticClass(), ClassX3DType(), the creator Create(X3DName, BaseUrl), the
   inherited constructor and a protected destructor (nodes are freed by the lifetime
   operations only). */
#define ZELMAR_X3D_NODE_CLASS(Class, Parent)                                                                 \
  ZELMAR_CLASS_NAME(Class)                                                                                   \
  friend class ::zelmar::TX3DNode; /* CreateNode asks whether the class overrides AfterCreate */             \
                                                                                                             \
public:                                                                                                      \
  using Parent::Parent;                                                                                      \
  static TX3DNodeClass StaticClass();                                                                        \
  TX3DNodeClass ClassType() const override                                                                   \
  {                                                                                                          \
    return StaticClass();                                                                                    \
  }                                                                                                          \
  static std::string ClassX3DType()                                                                          \
  {                                                                                                          \
    return X3DNodeClassType(StaticClass());                                                                  \
  }                                                                                                          \
  static Class *Create(const std::string &X3DName = "", const std::string &BaseUrl = "")                     \
  {                                                                                                          \
    return TX3DNode::CreateNode<Class>(X3DName, BaseUrl);                                                    \
  }                                                                                                          \
                                                                                                             \
protected:                                                                                                   \
  ~Class() override = default;                                                                               \
                                                                                                             \
private:

/* In a .cpp: the class reference of a concrete node class with its type name, the
   version test (null: every version) and whether it writes VRML 1.0 children. */
#define ZELMAR_X3D_NODE_CLASS_INFO_EX(Class, Parent, X3DTypeName, IsForVersionFunc, SavesVRML1ChildrenValue) \
  TX3DNodeClass Class::StaticClass()                                                                         \
  {                                                                                                          \
    static constexpr TX3DNodeClassData Data{                                                                 \
        X3DTypeName, &detail::CreateX3DNodeOf<Class>, IsForVersionFunc, SavesVRML1ChildrenValue,             \
        CreationCopied<Class> &&                                                                             \
            std::is_same_v<decltype(&Class::AfterParse), void (TX3DNode::*)(TX3DReaderNames &)>};            \
    static const TClassInfo Info{#Class, Parent::StaticClass(), nullptr, &InheritsFromClass<Class>, &Data};  \
    return &Info;                                                                                            \
  }

#define ZELMAR_X3D_NODE_CLASS_INFO(Class, Parent, X3DTypeName)                                               \
  ZELMAR_X3D_NODE_CLASS_INFO_EX(Class, Parent, X3DTypeName, nullptr, true)

/* In a .cpp: the class reference of an abstract node class (it cannot be created). */
#define ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(Class, Parent, X3DTypeName)                                      \
  TX3DNodeClass Class::StaticClass()                                                                         \
  {                                                                                                          \
    static constexpr TX3DNodeClassData Data{X3DTypeName, nullptr, nullptr, true};                            \
    static const TClassInfo Info{#Class, Parent::StaticClass(), nullptr, &InheritsFromClass<Class>, &Data};  \
    return &Info;                                                                                            \
  }

/* Calls Proc once for every distinct node of the graph under Root, Root included, in no
   fixed order (EnumerateNodes calls it once per path: 2^n times for n levels of nested
   USE). Without recursion. */
void EnumerateDistinctNodes(TX3DNode *Root, const TX3DNodeProc &Proc);

} // namespace zelmar
