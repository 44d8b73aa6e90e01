// Graph traversal with state, enumeration without state, and search (TX3DNode).

#include <unordered_set>
#include <vector>

#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_traverse_state.h"

namespace zelmar {

// Children ---------------------------------------------------------------------------------

void *TX3DNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (const TX3DNodeList *Children = VRML1ChildrenList()) {
    const Integer Count = Children->Count();
    for (Integer I = 0; I < Count; ++I)
      if (void *Result = Func(this, Children->Items(I)))
        return Result;
  }
  return nullptr;
}

void *TX3DNode::EnumerateTraversedChildren(const TEnumerateChildrenFunction &Func,
                                           TX3DGraphTraverseStateStack &)
{
  return EnumerateActiveChildren(Func);
}

// The counter is raised on the state that is on top now, and AfterTraverse lowers it again, so the
// two calls must find the same state on top. A counter rather than a flag lets prototype instances
// nest: an instance inside another takes it 0, 1, 2 and then back 1, 0.
void TX3DNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  if (FPrototypeInstance)
    ++StateStack.Top().InsidePrototype;
}

void TX3DNode::AfterTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  if (FPrototypeInstance)
    --StateStack.Top().InsidePrototype;
}

// Offers, in this order, the VRML 1.0 children, the single-node fields, the node-list fields, the
// prototype source and the prototype helpers. The first non-null result of Func ends the
// enumeration and is returned.
void *TX3DNode::EnumerateDirectChildren(const TEnumerateChildrenFunction &Func)
{
  if (const TX3DNodeList *Children = VRML1ChildrenList())
    for (Integer I = 0; I < Children->Count(); ++I)
      if (void *Result = Func(this, Children->Items(I)))
        return Result;
  for (Integer I = 0; I < FieldsSFNodeCount(); ++I) {
    const TSFNode *F = FieldsSFNode(I);
    // A weak link is not treated as ownership of a child, so it is passed over just like an empty
    // field.
    if (F->Value() && !F->WeakLink())
      if (void *Result = Func(this, F->Value()))
        return Result;
  }
  for (Integer I = 0; I < FieldsMFNodeCount(); ++I) {
    const TX3DNodeList &Items = FieldsMFNode(I)->ItemsList();
    for (Integer J = 0; J < Items.Count(); ++J)
      if (TX3DNode *Child = Items.Items(J))
        if (void *Result = Func(this, Child))
          return Result;
  }
  if (FPrototypeInstance) {
    if (TX3DPrototypeNode *Source = PrototypeInstanceSourceNode())
      if (void *Result = Func(this, static_cast<TX3DNode *>(Source)))
        return Result;
    TX3DNode *Helpers = PrototypeInstanceHelpers();
    // If Func leads back to this same node while its helpers are being offered, the inner call
    // skips them, which stops endless recursion. The guard object lowers the flag on return and
    // also when Func throws.
    if (Helpers && !FEnumeratingHelpers) {
      FEnumeratingHelpers = true;
      struct TGuard {
        TX3DNode &Node;
        ~TGuard() { Node.FEnumeratingHelpers = false; }
      } Guard{*this};
      return Func(this, Helpers);
    }
  }
  return nullptr;
}

void *TX3DNode::EnumerateChildren(const TEnumerateChildrenFunction &Func, bool OnlyActive)
{
  return OnlyActive ? EnumerateActiveChildren(Func) : EnumerateDirectChildren(Func);
}

// Traverse ------------------------------------------------------------------------------------

namespace {

/* The object of one traversal; the parent chain lives on the call stack. */
class TTraverseEnumerator {
public:
  TTraverseEnumerator(TX3DGraphTraverseStateStack &StateStack, TX3DNodeClass NodeClass,
                      const TTraversingFunc &Func, TTraversingInfo *ParentInfo)
      : FStateStack(StateStack), FNodeClass(NodeClass), FEveryClass(NodeClass == TX3DNode::StaticClass()),
        FFunc(Func), FParentInfo(ParentInfo)
  {
  }

  // Calls BeforeTraverse, the callback, DuringTraverse, the children and AfterTraverse, in that
  // order. A non-null callback result skips DuringTraverse and the children, yet AfterTraverse
  // still runs so that the state stack stays balanced.
  void *Visit(TX3DNode *, TX3DNode *Node)
  {
    Node->BeforeTraverse(FStateStack);
    const TX3DNodeClass Class = Node->ClassType();
    void *Result = nullptr;
    try {
      bool TraverseIntoChildren = true;
      // The class test filters only the callback. A node of another class still changes the state
      // and has its children traversed, because TraverseIntoChildren stays true.
      if (FEveryClass || Class->InheritsFrom(FNodeClass))
        Result = FFunc(Node, FStateStack, FParentInfo, TraverseIntoChildren);
      if (!Result) {
        // Runs after the callback, so the callback sees the state before this node's own
        // DuringTraverse changes. It also runs when the callback has cleared TraverseIntoChildren.
        Node->DuringTraverse(FStateStack);
        if (TraverseIntoChildren)
          Result = Children(Node);
      }
    } catch (...) {
      // Undoes BeforeTraverse before the exception goes on, since a caller higher up may keep
      // using the same stack.
      Node->AfterTraverse(FStateStack);
      throw;
    }
    Node->AfterTraverse(FStateStack);
    // Recorded after AfterTraverse, so the node goes into the state left on top once its own
    // changes are undone. Nodes visited later under that state then find it as the current VRML
    // 1.0 node of its kind.
    if (!Result)
      if (const auto Kind = VRML1StateNodeKind(Class))
        FStateStack.Top().VRML1State().SetNode(*Kind, Node);
    return Result;
  }

  void *Children(TX3DNode *Node)
  {
    // The link lives in this stack frame and points to the caller's link, forming the chain up to
    // the root. A callback may read it during its call but must not keep the pointer afterwards.
    TTraversingInfo Info{Node, FParentInfo};
    TTraversingInfo *Saved = FParentInfo;
    FParentInfo = &Info;
    // Puts the parent link back on every way out, exceptions included. Otherwise the next sibling
    // would see a dangling pointer to Info as its parent.
    struct TRestore {
      TTraversingInfo *&Current;
      TTraversingInfo *Saved;
      ~TRestore() { Current = Saved; }
    } Restore{FParentInfo, Saved};
    return Node->EnumerateTraversedChildren(
        TEnumerateChildrenFunction::Method<&TTraverseEnumerator::Visit>(this), FStateStack);
  }

private:
  TX3DGraphTraverseStateStack &FStateStack;
  TX3DNodeClass FNodeClass;
  bool FEveryClass; // FNodeClass is the root class: no class test
  // Held by reference, so the caller's function object has to outlive the enumerator.
  const TTraversingFunc &FFunc;
  TTraversingInfo *FParentInfo;
};

} // namespace

void *TX3DNode::Traverse(TX3DNodeClass NodeClass, const TTraversingFunc &Func)
{
  TX3DGraphTraverseStateStack &Stack = GlobalTraverseStateStack();
  // All traversals started here share one global stack. Pushing a cleared state lets a callback
  // start another traversal without disturbing the outer one, and TPop removes it even after an
  // exception.
  Stack.PushClear();
  struct TPop {
    TX3DGraphTraverseStateStack &Stack;
    ~TPop() { Stack.Pop(); }
  } Pop{Stack};
  return TraverseWithStateStack(Stack, NodeClass, Func, nullptr);
}

void *TX3DNode::TraverseWithStateStack(TX3DGraphTraverseStateStack &StateStack, TX3DNodeClass NodeClass,
                                       const TTraversingFunc &Func, TTraversingInfo *ParentInfo)
{
  // Pushes nothing itself: the caller must supply a stack that already has a state, because
  // BeforeTraverse and the steps after it work on the top one.
  TTraverseEnumerator Enumerator(StateStack, NodeClass, Func, ParentInfo);
  return Enumerator.Visit(nullptr, this);
}

void *TX3DNode::TraverseChildrenWithStateStack(TX3DGraphTraverseStateStack &StateStack,
                                               TX3DNodeClass NodeClass, const TTraversingFunc &Func,
                                               TTraversingInfo *ParentInfo)
{
  TTraverseEnumerator Enumerator(StateStack, NodeClass, Func, ParentInfo);
  // Enters at the children, so this node is not passed to Func and its own BeforeTraverse,
  // DuringTraverse and AfterTraverse do not run. It still appears as the parent in the children's
  // TTraversingInfo.
  return Enumerator.Children(this);
}

// Enumeration without state -------------------------------------------------------------------

namespace {

/* Pre-order walk with an explicit stack. An entry with ClearHelpers set is no node to
   visit: it ends the enumeration of that node's prototype helpers. */
class TNodesWalker {
public:
  explicit TNodesWalker(bool OnlyActive) : FOnlyActive(OnlyActive) {}

  // An early return from Run with a result also leaves clearing entries pending, and this loop
  // lowers those guards too.
  ~TNodesWalker()
  {
    // After an exception: the helpers guards still set are cleared.
    for (const TEntry &E : FPending)
      if (E.ClearHelpers)
        E.Node->SetEnumeratingHelpers(false);
  }

  // Visits a node before collecting its children, so children that Visit adds or removes are taken
  // into account. Pending entries are plain pointers, so Visit must not free a node still waiting
  // there. No record of visited nodes is kept: a node reachable by two paths is visited twice.
  template <class F> void *Run(TX3DNode *Root, F &&Visit)
  {
    FPending.push_back({Root, false});
    while (!FPending.empty()) {
      // Taken as a copy, because PushChildren may reallocate FPending while the entry is still in
      // use.
      const TEntry E = FPending.back();
      FPending.pop_back();
      if (E.ClearHelpers) {
        E.Node->SetEnumeratingHelpers(false);
        continue;
      }
      if (void *Result = Visit(E.Node))
        return Result;
      PushChildren(E.Node);
    }
    return nullptr;
  }

private:
  struct TEntry {
    TX3DNode *Node;
    bool ClearHelpers;
  };

  // Only records the child; returning null makes the enumeration go on to the next one.
  void *Collect(TX3DNode *, TX3DNode *Child)
  {
    FChildren.push_back(Child);
    return nullptr;
  }

  void PushChildren(TX3DNode *Node)
  {
    // One buffer serves all nodes. That works because the children are moved to FPending before
    // the next node is handled.
    FChildren.clear();
    const auto Func = TEnumerateChildrenFunction::Method<&TNodesWalker::Collect>(this);
    if (FOnlyActive)
      Node->EnumerateActiveChildren(Func);
    else {
      // The helpers are offered now; the guard stays up until their subtree is done.
      const bool OffersHelpers =
          Node->PrototypeInstance() && Node->PrototypeInstanceHelpers() && !Node->EnumeratingHelpers();
      // EnumerateDirectChildren lowers its own guard on return, before the helpers' subtree has
      // been walked, so the walker raises it again below. OffersHelpers is worked out beforehand
      // so that only the visit that really offered the helpers raises and later clears the guard.
      Node->EnumerateDirectChildren(Func);
      if (OffersHelpers) {
        Node->SetEnumeratingHelpers(true);
        // Pushed before the children so that it lies beneath them. With children A and H (the
        // helpers) the stack becomes clear, H, A: A and H are popped with their whole subtrees,
        // and only then is the guard lowered.
        FPending.push_back({Node, true});
      }
    }
    // The stack pops the last entry first, so pushing in reverse makes the first child the next
    // one visited and keeps the pre-order.
    for (auto It = FChildren.rbegin(); It != FChildren.rend(); ++It)
      FPending.push_back({*It, false});
  }

  bool FOnlyActive;
  std::vector<TEntry> FPending;
  std::vector<TX3DNode *> FChildren;
};

} // namespace

void *TX3DNode::SearchNodes(const TX3DNodeSearchProc &Func, bool OnlyActive)
{
  TNodesWalker Walker(OnlyActive);
  return Walker.Run(this, [&](TX3DNode *N) { return Func(N); });
}

// The lambda returns null for each node, so the walk cannot stop early and covers the whole graph
// below this node, starting with the node itself.
void TX3DNode::EnumerateNodes(const TX3DNodeProc &Proc, bool OnlyActive)
{
  TNodesWalker Walker(OnlyActive);
  Walker.Run(this, [&](TX3DNode *N) -> void * {
    Proc(N);
    return nullptr;
  });
}

void TX3DNode::EnumerateNodesOfClass(TX3DNodeClass NodeClass, const TX3DNodeProc &Proc, bool OnlyActive)
{
  TNodesWalker Walker(OnlyActive);
  Walker.Run(this, [&](TX3DNode *N) -> void * {
    if (N->ClassType()->InheritsFrom(NodeClass))
      Proc(N);
    return nullptr;
  });
}

void TX3DNode::EnumerateNodesOfClassNamed(TX3DNodeClass NodeClass, const std::string &Name,
                                          const TX3DNodeProc &Proc, bool OnlyActive)
{
  TNodesWalker Walker(OnlyActive);
  Walker.Run(this, [&](TX3DNode *N) -> void * {
    if (N->ClassType()->InheritsFrom(NodeClass) && N->X3DName() == Name)
      Proc(N);
    return nullptr;
  });
}

// Counts visits rather than distinct nodes: one node used under two parents adds two.
Integer TX3DNode::NodesCount(TX3DNodeClass NodeClass, bool OnlyActive)
{
  Integer Count = 0;
  TNodesWalker Walker(OnlyActive);
  Walker.Run(this, [&](TX3DNode *N) -> void * {
    if (N->ClassType()->InheritsFrom(NodeClass))
      ++Count;
    return nullptr;
  });
  return Count;
}

// The walk starts at this node, so passing the node itself gives true.
bool TX3DNode::IsNodePresent(const TX3DNode *Node, bool OnlyActive)
{
  TNodesWalker Walker(OnlyActive);
  return Walker.Run(this, [&](TX3DNode *N) -> void * { return N == Node ? N : nullptr; }) != nullptr;
}

std::unordered_map<std::string, TX3DNode *> TX3DNode::NamedNodesMap(bool OnlyActive)
{
  std::unordered_map<std::string, TX3DNode *> Map;
  TNodesWalker Walker(OnlyActive);
  Walker.Run(this, [&](TX3DNode *N) -> void * {
    // When several nodes share a name, the one visited last replaces the earlier ones.
    // TryFindNodeByName differs here, as it returns the first.
    if (!N->X3DName().empty())
      Map[N->X3DName()] = N;
    return nullptr;
  });
  return Map;
}

// Finding ---------------------------------------------------------------------------------------

TX3DNode *TX3DNode::TryFindNode(TX3DNodeClass NodeClass, bool OnlyActive)
{
  TNodesWalker Walker(OnlyActive);
  // The lambda turns a TX3DNode pointer into void *, so casting back to exactly that type is
  // valid. Null means that the walk ended without a match.
  return static_cast<TX3DNode *>(Walker.Run(
      this, [&](TX3DNode *N) -> void * { return N->ClassType()->InheritsFrom(NodeClass) ? N : nullptr; }));
}

TX3DNode *TX3DNode::FindNodeOfClass(TX3DNodeClass NodeClass, bool OnlyActive)
{
  if (TX3DNode *N = TryFindNode(NodeClass, OnlyActive))
    return N;
  throw EX3DNotFound("Node class \"" + NodeClass->Name() + "\" not found");
}

TX3DNode *TX3DNode::TryFindNodeByName(TX3DNodeClass NodeClass, const std::string &Name, bool OnlyActive)
{
  TNodesWalker Walker(OnlyActive);
  return static_cast<TX3DNode *>(Walker.Run(this, [&](TX3DNode *N) -> void * {
    return N->ClassType()->InheritsFrom(NodeClass) && N->X3DName() == Name ? N : nullptr;
  }));
}

TX3DNode *TX3DNode::FindNodeByName(TX3DNodeClass NodeClass, const std::string &Name, bool OnlyActive)
{
  // Passes no fnNilOnMissing, so a missing name ends in EX3DNotFound rather than in a null result.
  return FindNode(NodeClass, Name,
                  OnlyActive ? TFindNodeOptions{TFindNodeOption::fnOnlyActive} : TFindNodeOptions{});
}

TX3DNode *TX3DNode::FindNode(TX3DNodeClass NodeClass, const std::string &Name, TFindNodeOptions Options)
{
  if (TX3DNode *N = TryFindNodeByName(NodeClass, Name, Options.Contains(TFindNodeOption::fnOnlyActive)))
    return N;
  // The caller chose null over an exception. Without this option the result is never null.
  if (Options.Contains(TFindNodeOption::fnNilOnMissing))
    return nullptr;
  throw EX3DNotFound("Node name \"" + Name + "\" of class \"" + NodeClass->Name() + "\" not found");
}

TX3DNode *TX3DNode::FindAnyNodeByName(const std::string &Name)
{
  // The root class lets every node through, which leaves the name as the sole condition.
  return FindNode(TX3DNode::StaticClass(), Name);
}

namespace {

struct TFindStateContext {
  TX3DNode *Node = nullptr;
  std::unique_ptr<TX3DGraphTraverseState> State;
  bool WantState = true;
  TMatrix4 Transform{};
  Single Scale = 1;

  void *Found(TX3DNode *N, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
  {
    Node = N;
    // The state must be copied here: Traverse pops its state before returning, and the slot is
    // reused by later pushes. When just the transformation is wanted, a matrix and a scale are
    // copied instead of the whole state with its lists.
    if (WantState)
      State = std::make_unique<TX3DGraphTraverseState>(Stack.Top());
    else {
      Transform = Stack.Top().Transform();
      Scale = Stack.Top().Transformation.Scale;
    }
    // A non-null result stops the traversal at the first match, before that node's DuringTraverse,
    // so the saved state lacks what the node would add there.
    return N;
  }
};

} // namespace

bool TX3DNode::TryFindNodeState(TX3DNodeClass NodeClass, TX3DNode *&Node,
                                std::unique_ptr<TX3DGraphTraverseState> &State)
{
  TFindStateContext C;
  // On failure Node and State keep the values the caller gave them.
  if (!Traverse(NodeClass, TTraversingFunc::Method<&TFindStateContext::Found>(&C)))
    return false;
  Node = C.Node;
  State = std::move(C.State);
  return true;
}

bool TX3DNode::TryFindNodeTransform(TX3DNodeClass NodeClass, TX3DNode *&Node, TMatrix4 &Transform,
                                    Single &TransformScale)
{
  TFindStateContext C;
  C.WantState = false;
  if (!Traverse(NodeClass, TTraversingFunc::Method<&TFindStateContext::Found>(&C)))
    return false;
  Node = C.Node;
  Transform = C.Transform;
  TransformScale = C.Scale;
  return true;
}

// Upward search ---------------------------------------------------------------------------------

namespace {

/* Depth-first over parents (VRML 1.0 parents, then parent-field nodes, each in list
   order), without recursion; each node once. */
template <class F> TX3DNode *SearchUpward(TX3DNode *Start, F &&Test)
{
  std::vector<TX3DNode *> Pending{Start};
  // Nodes are marked when pushed, not when popped, so one reached through several parents is never
  // queued twice and a cycle of parents cannot keep the loop running.
  std::unordered_set<TX3DNode *> Seen{Start};
  std::vector<TX3DNode *> Parents;
  while (!Pending.empty()) {
    TX3DNode *N = Pending.back();
    Pending.pop_back();
    // Start is tested like the rest, so a caller can get back the very node it began from.
    if (Test(N))
      return N;
    Parents.clear();
    for (Integer I = 0; I < N->VRML1ParentsCount(); ++I)
      Parents.push_back(N->VRML1Parents(I));
    for (Integer I = 0; I < N->ParentFieldsCount(); ++I)
      if (TX3DNode *P = N->ParentFieldsNode(I))
        Parents.push_back(P);
    // Reversed for the same reason as in TNodesWalker: the first parent in the list is then
    // searched first, together with its own ancestors.
    for (auto It = Parents.rbegin(); It != Parents.rend(); ++It)
      if (Seen.insert(*It).second)
        Pending.push_back(*It);
  }
  return nullptr;
}

} // namespace

TX3DNode *TX3DNode::TryFindParentByName(const std::string &Name)
{
  return SearchUpward(this, [&](TX3DNode *N) { return N->X3DName() == Name; });
}

TX3DNode *TX3DNode::FindParentByName(const std::string &Name)
{
  if (TX3DNode *N = TryFindParentByName(Name))
    return N;
  throw EX3DNotFound("Node name \"" + Name + "\" not found in parents");
}

TX3DNode *TX3DNode::TryFindDirectParentByName(const std::string &Name)
{
  for (Integer I = 0; I < VRML1ParentsCount(); ++I)
    if (VRML1Parents(I)->X3DName() == Name)
      return VRML1Parents(I);
  for (Integer I = 0; I < ParentFieldsCount(); ++I)
    if (TX3DNode *P = ParentFieldsNode(I); P && P->X3DName() == Name)
      return P;
  return nullptr;
}

bool TX3DNode::HasParent(const TX3DNode *Node)
{
  return SearchUpward(this, [&](TX3DNode *N) { return N == Node; }) != nullptr;
}

// Replacing children ----------------------------------------------------------------------

namespace {

// Offers each child to Func, which may leave it, swap it or set it to null to remove it. Only an
// unchanged child is descended into; a substitute is taken as it is. Changes is shared by all
// recursion levels. The prototype source and helpers are not offered.
void ReplaceChildren(TX3DNode *Node, const TEnumerateReplaceNodesFunction &Func, Integer &Changes)
{
  // VRML 1.0 children.
  for (Integer I = 0; I < Node->VRML1ChildrenCount();) {
    TX3DNode *Child = Node->VRML1Children(I);
    TX3DNode *NewChild = Child;
    Func(Node, NewChild);
    if (NewChild == Child) {
      ReplaceChildren(Child, Func, Changes);
      ++I;
      continue;
    }
    // The substitute may live only below the child being released.
    TX3DNodeKeepAlive Keep(NewChild);
    // After a removal without substitute the index stays, since the next child has moved into its
    // place. With A, B, C and B removed at index 1, the list is A, C and index 1 now offers C.
    // After an insertion the index moves on, so the substitute is not offered again.
    Node->VRML1ChildRemove(I);
    ++Changes;
    if (NewChild != nullptr) {
      Node->VRML1ChildInsert(I, NewChild);
      ++I;
    }
  }
  // SFNode fields, then MFNode fields, in field order.
  for (Integer F = 0; F < Node->FieldsCount(); ++F) {
    // The cast yields null both for a null field and for a field of another type, so one test
    // skips either.
    auto *SF = dynamic_cast<TSFNode *>(Node->FieldIfMade(F));
    if (SF == nullptr || SF->Value() == nullptr || SF->WeakLink())
      continue;
    TX3DNode *Child = SF->Value();
    TX3DNode *NewChild = Child;
    Func(Node, NewChild);
    if (NewChild == Child)
      ReplaceChildren(Child, Func, Changes);
    else {
      TX3DNodeKeepAlive Keep(NewChild);
      // A null NewChild empties the field, and that counts as one change just like a swap.
      SF->SetValue(NewChild);
      ++Changes;
    }
  }
  for (Integer F = 0; F < Node->FieldsCount(); ++F) {
    auto *MF = dynamic_cast<TMFNode *>(Node->FieldIfMade(F));
    if (MF == nullptr)
      continue;
    for (Integer I = 0; I < MF->Count();) {
      TX3DNode *Child = MF->Items(I);
      TX3DNode *NewChild = Child;
      // Empty entries are not offered to Func. They compare equal below and keep their place in
      // the list.
      if (Child != nullptr)
        Func(Node, NewChild);
      if (NewChild == Child) {
        if (Child != nullptr)
          ReplaceChildren(Child, Func, Changes);
        ++I;
        continue;
      }
      TX3DNodeKeepAlive Keep(NewChild);
      MF->Delete(I);
      ++Changes;
      if (NewChild != nullptr) {
        MF->Insert(I, NewChild);
        ++I;
      }
    }
  }
}

// Folds only the letters A to Z; any other character, including bytes of a multi-byte sequence,
// must match exactly.
char FoldedCase(char C, bool IgnoreCase)
{
  return IgnoreCase && C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

/* Text matches Wildcard (* any sequence, ? one character). */
bool WildcardMatches(const std::string &Wildcard, const std::string &Text, bool IgnoreCase)
{
  // StarW remembers the last star and StarT the text position where its share ends. For "a*c" and
  // "abcc": a matches, the star first takes nothing, then b. The c at 2 matches but text remains,
  // so the star takes that c as well, and the final c completes the match.
  std::size_t W = 0, T = 0, StarW = std::string::npos, StarT = 0;
  while (T < Text.size()) {
    if (W < Wildcard.size() && Wildcard[W] == '*') {
      StarW = W++;
      StarT = T;
    } else if (W < Wildcard.size() && (Wildcard[W] == '?' || FoldedCase(Wildcard[W], IgnoreCase) ==
                                                                 FoldedCase(Text[T], IgnoreCase))) {
      ++W;
      ++T;
    } else if (StarW != std::string::npos) {
      // Mismatch after a star: let the star swallow one more character and retry the rest of the
      // pattern. Going back to the last star is enough, as an earlier one could not gain anything
      // more.
      W = StarW + 1;
      T = ++StarT;
    } else
      return false;
  }
  // Stars left over match nothing at all. An empty wildcard therefore matches only an empty text,
  // that is, nodes without a name.
  while (W < Wildcard.size() && Wildcard[W] == '*')
    ++W;
  return W == Wildcard.size();
}

struct TRemoveMatchingName {
  const std::string *Wildcard;
  bool IgnoreCase;
  void Offer(TX3DNode *, TX3DNode *&Node)
  {
    if (WildcardMatches(*Wildcard, Node->X3DName(), IgnoreCase))
      Node = nullptr;
  }
};

} // namespace

// This node is the starting point and is not itself offered to Func.
Integer TX3DNode::EnumerateReplaceChildren(const TEnumerateReplaceNodesFunction &Func)
{
  Integer Changes = 0;
  ReplaceChildren(this, Func, Changes);
  return Changes;
}

// Returns the number of removals. A removed child counts once, however many nodes hang below it,
// because its subtree is not searched. The remover and the wildcard are used by pointer, which is
// fine as the call finishes before either goes away.
Integer TX3DNode::RemoveChildrenWithMatchingName(const std::string &Wildcard, bool IgnoreCase)
{
  TRemoveMatchingName Remover{&Wildcard, IgnoreCase};
  return EnumerateReplaceChildren(
      TEnumerateReplaceNodesFunction::Method<&TRemoveMatchingName::Offer>(&Remover));
}

// Calls Proc once per node, however many parents share it, and a null Root does nothing. A node
// comes before the children it pushes, but siblings come in reverse: a root with children A and B
// gives root, B, A.
void EnumerateDistinctNodes(TX3DNode *Root, const TX3DNodeProc &Proc)
{
  if (Root == nullptr)
    return;
  struct TWalk {
    std::vector<TX3DNode *> Pending;
    std::unordered_set<TX3DNode *> Seen;
    void *Push(TX3DNode *, TX3DNode *Child)
    {
      if (Child != nullptr && Seen.insert(Child).second)
        Pending.push_back(Child);
      return nullptr;
    }
  } Walk;
  Walk.Seen.insert(Root);
  Walk.Pending.push_back(Root);
  while (!Walk.Pending.empty()) {
    TX3DNode *Node = Walk.Pending.back();
    Walk.Pending.pop_back();
    Proc(Node);
    // Children are read after Proc, so changes Proc makes to this node's children take effect in
    // the walk.
    Node->EnumerateDirectChildren(TEnumerateChildrenFunction::Method<&TWalk::Push>(&Walk));
  }
}

} // namespace zelmar
