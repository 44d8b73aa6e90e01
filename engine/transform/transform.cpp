/*
 * Implements the transform tree: child lists, membership in a world, local and world matrices, and
 * the per-frame update and render walks. Linking a child goes through TZelmarTransformList, which
 * calls ChildAdded or ChildRemoved; these set the unique parent and pass the world down the
 * subtree. World matrices live in one slot table per world: setters only mark a slot, and the next
 * request for a matrix recomputes what is pending, parents before children. Behaviours and physics
 * hooks can call back into the tree during most walks, which is why loops recheck their indexes
 * and lists are copied before listeners are called.
 */
#include "engine/transform/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/free_notification.h"
#include "engine/base/log.h"
#include "engine/base/timers.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/vectors_free_functions.h"
#include "engine/transform/behavior.h"
#include "engine/transform/orientation.h"
#include "engine/transform/physics_hooks.h"
#include "engine/transform/query_exclusion.h"
#include "engine/transform/root_transform.h"

namespace zelmar {

namespace {

// Copied into FOrientation when a transform is constructed, so a later change leaves existing
// transforms as they are.
TOrientationType GDefaultOrientation = otUpYDirectionZ;
Cardinal GNextTransformId = 0;
// Used as a counter, not a flag: while it is above zero, LocalBoundingBox also takes in the
// children marked as excluded from it.
Integer GIncludeExcludedChildren = 0;
TTransformNodeBuilder *GTransformNodeBuilder = nullptr;

// Called when a child is linked or unlinked, a node changes world, or a local transformation
// changes.
void BumpStamp()
{
  ++TZelmarTransform::InternalChangeStamp;
}

[[gnu::noinline, gnu::cold]] void WarnTransformIdOverflow()
{
  WriteWarningUncategorized("Watch out, UpdateWorldTransformation overflows the NextTransformId");
}

/* Counts Count recomputed world matrices (one id each; warns and wraps at the
   end of the range). */
void TakeTransformIds(size_t Count)
{
  if (Count == 0)
    return;
  const auto C = static_cast<Cardinal>(std::min<size_t>(Count, 0xFFFFFFFFu));
  // Tested by subtraction so that the check itself cannot overflow. With the counter at 0xFFFFFFFE
  // and C = 5 the limit is 0xFFFFFFFA, so the counter restarts at 5.
  if (GNextTransformId > 0xFFFFFFFFu - C) {
    WarnTransformIdOverflow();
    GNextTransformId = C;
  } else
    GNextTransformId += C;
}

/* R = A x B, stored straight into R (no temporary), summed in the order of
   TMatrix4's product so that the results are identical. */
[[gnu::always_inline]] inline void MultiplyInto(TMatrix4 &__restrict R, const TMatrix4 &__restrict A,
                                                const TMatrix4 &__restrict B)
{
  // Holds one matrix column. The loads and stores go through memcpy, so the matrices need no
  // vector alignment. R must not be A or B, as __restrict promises the compiler.
  typedef Single TV4 __attribute__((vector_size(4 * sizeof(Single))));
  TV4 A0, A1, A2, A3;
  std::memcpy(&A0, A.Data[0], sizeof(TV4));
  std::memcpy(&A1, A.Data[1], sizeof(TV4));
  std::memcpy(&A2, A.Data[2], sizeof(TV4));
  std::memcpy(&A3, A.Data[3], sizeof(TV4));
  for (int C = 0; C < 4; ++C) {
    const Single *Col = B.Data[C];
    // Column C of the product is A's columns weighted by the four numbers of B's column C. The
    // parentheses fix the order of the additions, which decides the rounding.
    const TV4 Result = ((A0 * Col[0] + A1 * Col[1]) + A2 * Col[2]) + A3 * Col[3];
    std::memcpy(R.Data[C], &Result, sizeof(TV4));
  }
}

/* World matrices from the parent's (nullptr: the node is the world, its world
   matrices are its local ones; the local ones must be current then and when
   not OnlyTranslation). */
[[gnu::always_inline]] inline void ComputeWorldMatrices(TTransformMatrices &M, const TTransformMatrices *PM,
                                                        bool OnlyTranslation, const TVector3 &Translation)
{
  if (!PM) {
    M.World = M.Local;
    M.WorldInverse = M.LocalInverse;
  } else if (OnlyTranslation) {
    // Parent x T(t) and T(-t) x parent inverse, without general products.
    M.World = PM->World;
    // Only the last column differs from the parent's. Under a parent scaled by 2, a translation of
    // (1, 0, 0) adds 2 to the world X.
    for (int R = 0; R < 4; ++R)
      M.World.Data[3][R] += PM->World.Data[0][R] * Translation.X + PM->World.Data[1][R] * Translation.Y +
                            PM->World.Data[2][R] * Translation.Z;
    M.WorldInverse = PM->WorldInverse;
    for (int C = 0; C < 4; ++C) {
      // T(-t) subtracts t times the bottom row from the upper three rows. For an affine inverse
      // that row is (0, 0, 0, 1), so W is zero in the first three columns and just the last one
      // changes.
      const Single W = PM->WorldInverse.Data[C][3];
      M.WorldInverse.Data[C][0] -= Translation.X * W;
      M.WorldInverse.Data[C][1] -= Translation.Y * W;
      M.WorldInverse.Data[C][2] -= Translation.Z * W;
    }
  } else {
    // M and PM are different slots, as a parent's slot is lower than its child's, so the no-alias
    // promise of MultiplyInto holds.
    MultiplyInto(M.World, PM->World, M.Local);
    MultiplyInto(M.WorldInverse, M.LocalInverse, PM->WorldInverse);
  }
}

} // namespace

/* The world matrices of one world's nodes: a slot per node reachable from the
   world through unique parents, a parent's slot lower than its children's, in
   flat arrays (the parent's slot, the four matrices, what of the local
   transformation the update reads, whether the slot must be recomputed). A move
   marks its slot; a request runs one linear pass over the slots from the first
   marked one, recomputing the marked slots and those whose parent was, touching
   no node object but the moved ones. A request for one node's matrices goes only
   as far as that node's slot (everything it depends on comes before it); the next
   request goes on from there, and the marks are cleared when a pass reaches the
   end. So moving nodes one by one, each after reading another's matrices (as
   physics does), costs no scan of the whole table per move.
   Shape changes are applied when the next request comes: a node that leaves the
   world or changes its unique parent frees its slot at once (its descendants'
   slots follow at the request, in one scan), and waits, with every node that
   joined the world, for new slots at the end of the table (its subtree, reached
   through unique parents). Freed slots are compacted away when they outnumber
   the others. */
struct TWorldMatrixSlots : TWorldMatrixTableView {
  explicit TWorldMatrixSlots(const TZelmarTransform *AWorld) : World(AWorld) {}

  // Parent holds a slot index, or a negative value: -1 marks the world's own slot, which has no
  // parent, and these two mark slots without a node.
  static constexpr Integer Free = -2;
  static constexpr Integer Detached = -3;
  // DirtyFromParent asks for the world matrices alone to be redone; DirtyOwn also makes the pass
  // read the local transformation from the node again.
  static constexpr unsigned char DirtyFromParent = 1;
  static constexpr unsigned char DirtyOwn = 2;

  const TZelmarTransform *World;
  /* Per slot; Node is nullptr and Parent Free (or Detached, until the next request) for a free slot. */
  std::vector<const TZelmarTransform *> Node;
  std::vector<Integer> Parent;
  // WorldMatricesSlow returns references into this vector. A later request that appends slots can
  // reallocate it, and a compaction moves its elements, so such a reference must not be kept
  // across changes to the tree.
  std::vector<TTransformMatrices> Mat;
  // Copies of node fields, so that a slot recomputed for its parent's sake needs no access to the
  // node object.
  std::vector<TVector3> Translation;
  std::vector<unsigned char> OnlyTranslation;
  std::vector<unsigned char> Dirty;
  /* Nodes of the world waiting for a slot (nullptr: left again). */
  std::vector<const TZelmarTransform *> Joining;
  /* The walk of AppendSubtree (kept for its memory). */
  std::vector<std::pair<const TZelmarTransform *, Integer>> Stack;
  // No slot below this index is marked; it equals the table size when nothing is marked. Resume is
  // never lower than it.
  size_t FirstDirty = 0;
  /* Where the pass goes on: the slots from FirstDirty up to here are recomputed (their
     marks stay, to reach their descendants further on). */
  size_t Resume = 0;
  /* Moves marked since the last pass (partial or whole). */
  size_t MovesSincePass = 0;
  size_t FirstDetached = NoSlot;
  // Counts the slots already turned to Free; a detached slot is added when FreeDetached reaches
  // it.
  size_t FreeCount = 0;

  static constexpr size_t NoSlot = static_cast<size_t>(-1);

  // Must run after any update, since the appends may have moved Mat's storage. After a partial
  // pass FirstDirty is still inside the table, so Pending stays true and the next request comes
  // back here.
  void Refresh()
  {
    Matrices = Mat.data();
    Pending = FirstDirty < Node.size() || FirstDetached != NoSlot || !Joining.empty();
  }
  void MarkMoved(Integer Slot)
  {
    const auto I = static_cast<size_t>(Slot);
    ++MovesSincePass;
    // Overwrites a DirtyFromParent mark too, since the local values must now be read again.
    Dirty[I] = DirtyOwn;
    FirstDirty = std::min(FirstDirty, I);
    // Pulls a partly done pass back: if it had reached slot 100 and slot 40 moves, it restarts at
    // 40. The marks left from 40 on make their slots be recomputed again.
    Resume = std::min(Resume, I);
    Pending = true;
  }
  /* N leaves its slot (the world, or its unique parent, changed) and the list of joining nodes. */
  void Leave(const TZelmarTransform *N)
  {
    if (N->FSlot >= 0) {
      const auto I = static_cast<size_t>(N->FSlot);
      // The node pointer is cleared at once because the node may be on its way to destruction. The
      // slot stays Detached so that FreeDetached can still find its descendants.
      Node[I] = nullptr;
      Parent[I] = Detached;
      Dirty[I] = 0;
      FirstDetached = std::min(FirstDetached, I);
      N->FSlot = -1;
      Pending = true;
    }
    if (N->FJoiningIndex >= 0) {
      // Cleared in place instead of erased: erasing would shift the entries behind it and falsify
      // their nodes' FJoiningIndex.
      Joining[static_cast<size_t>(N->FJoiningIndex)] = nullptr;
      N->FJoiningIndex = -1;
    }
  }
  void Join(const TZelmarTransform *N)
  {
    // A node has a slot, waits for one, or neither, but not both. To be moved to another place in
    // the table it must Leave first.
    if (N->FSlot >= 0 || N->FJoiningIndex >= 0)
      return;
    N->FJoiningIndex = static_cast<Integer>(Joining.size());
    Joining.push_back(N);
    Pending = true;
  }

  void Update()
  {
    // The order matters. Freeing comes first because AppendSubtree skips nodes that still have a
    // slot, so descendants of a moved node would keep their old ones. Compaction needs the
    // detached slots resolved, and the pass comes last to fill in the new slots.
    if (FirstDetached != NoSlot)
      FreeDetached();
    if (!Joining.empty())
      AttachJoining();
    // With 1000 slots, 501 free ones trigger a compaction and 500 do not. The floor of 256 spares
    // small tables the repeated copying.
    if (FreeCount > 256 && FreeCount > Node.size() / 2)
      Compact();
    if (FirstDirty < Node.size())
      Pass(Node.size());
    Refresh();
  }
  /* Whether only marks wait (no slot to free, join or compact): then a request for
     Slot needs the pass only up to Slot. */
  bool OnlyMovesPending() const { return FirstDetached == NoSlot && Joining.empty(); }
  bool PartialPassPays() const { return OnlyMovesPending(); }
  /* Brings the slots up to Slot (included) up to date, and a few beyond. A second
     request with no move in between finishes the whole pass: requests that follow many
     moves (a frame drawing every node) then read without passes. */
  void UpdateUpTo(size_t Slot)
  {
    constexpr size_t Beyond = 64;
    // A slot below Resume is already current. Otherwise, for slot 10 of 1000 after a move, the
    // pass ends before slot 75; if nothing moved since the last pass it runs to the end of the
    // table.
    if (Slot >= Resume)
      Pass(MovesSincePass == 0 ? Node.size() : std::min(Node.size(), Slot + 1 + Beyond));
    Refresh();
  }

private:
  /* Frees the detached slots and every slot below them (parents come first). */
  void FreeDetached()
  {
    // One forward scan is enough because parents sit lower. If slot 3 is detached, slot 5 hangs on
    // 3 and slot 6 on 5, then 3 is Free when 5 is read, and 5 when 6 is read. Slots freed earlier
    // match neither test and are not counted twice.
    for (size_t I = FirstDetached; I < Node.size(); ++I) {
      const Integer P = Parent[I];
      if (P == Detached || (P >= 0 && Parent[static_cast<size_t>(P)] == Free)) {
        // The detached slot has lost its node already; a descendant still has one, which must
        // forget its slot so that it can be given a new one.
        if (const TZelmarTransform *N = Node[I]) {
          N->FSlot = -1;
          Node[I] = nullptr;
        }
        Parent[I] = Free;
        Dirty[I] = 0;
        ++FreeCount;
      }
    }
    FirstDetached = NoSlot;
  }

  // Adds one element to each parallel array, which must keep equal lengths. The matrices stay
  // unset until a pass reaches the slot, which its DirtyOwn mark guarantees.
  Integer Append(const TZelmarTransform *N, Integer ParentSlot)
  {
    const auto Slot = static_cast<Integer>(Node.size());
    Node.push_back(N);
    Parent.push_back(ParentSlot);
    Mat.emplace_back();
    Translation.push_back(N->FTranslation);
    OnlyTranslation.push_back(N->FOnlyTranslation);
    Dirty.push_back(DirtyOwn);
    FirstDirty = std::min(FirstDirty, static_cast<size_t>(Slot));
    Resume = std::min(Resume, static_cast<size_t>(Slot));
    N->FSlot = Slot;
    return Slot;
  }

  /* Slots for Top's subtree through unique parents (preorder), below ParentSlot. */
  void AppendSubtree(const TZelmarTransform *Top, Integer ParentSlot)
  {
    // Uses an explicit stack, so a very deep tree does not exhaust the call stack.
    Stack.clear();
    Stack.emplace_back(Top, ParentSlot);
    while (!Stack.empty()) {
      const auto [N, P] = Stack.back();
      Stack.pop_back();
      // A node listed twice in its parent is reached twice: the first visit counts.
      if (N->FSlot >= 0)
        continue;
      const Integer Slot = Append(N, P);
      const std::vector<TZelmarTransform *> &Children = N->FChildren.Vector();
      // Pushed last to first, so the children are popped, and get their slots, in list order.
      for (size_t I = Children.size(); I-- > 0;) {
        const TZelmarTransform *C = Children[I];
        // Follows a child just through its unique parent. A child whose unique parent is another
        // node, such as one that is merely listed here, gets its slot below that other parent.
        if (C && C != World && C->FUniqueParent == N && C->FWorldTable == this && C->FSlot < 0)
          Stack.emplace_back(C, Slot);
      }
    }
  }

  void AttachJoining()
  {
    // The list is taken over first and each index reset, so the nodes are free to join again
    // later.
    std::vector<const TZelmarTransform *> Waiting;
    Waiting.swap(Joining);
    for (const TZelmarTransform *N : Waiting)
      if (N)
        N->FJoiningIndex = -1;
    for (const TZelmarTransform *X : Waiting) {
      // Skips a node that left while waiting, and one that already received its slot as part of an
      // earlier entry's subtree.
      if (!X || X->FSlot >= 0 || X->FWorldTable != this)
        continue;
      // Up to the first ancestor with a slot (or the world); a node whose chain of
      // unique parents leaves the world (or loops) stays without a slot.
      const TZelmarTransform *Top = X;
      Integer ParentSlot = -1;
      size_t Steps = 0;
      bool Reachable = true;
      while (Top != World) {
        const TZelmarTransform *U = Top->FUniqueParent;
        // The step limit ends the climb when the parents form a ring, which would otherwise never
        // reach the world or a slot.
        if (!U || U->FWorldTable != this || ++Steps > Node.size() + Waiting.size()) {
          Reachable = false;
          break;
        }
        if (U->FSlot >= 0) {
          ParentSlot = U->FSlot;
          break;
        }
        Top = U;
      }
      // Starting from the highest node without a slot gives the parents their slots first,
      // whatever the order in which the nodes joined. A node left out here is picked up when one
      // of its ancestors is appended.
      if (Reachable)
        AppendSubtree(Top, ParentSlot);
    }
  }

  /* Drops the free slots, keeping the order. */
  void Compact()
  {
    // The whole map from old to new slots is built before anything moves, because the parents'
    // indexes are translated with it.
    std::vector<Integer> NewSlot(Node.size(), Free);
    size_t Count = 0;
    for (size_t I = 0; I < Node.size(); ++I)
      if (Node[I])
        NewSlot[I] = static_cast<Integer>(Count++);
    FirstDirty = Count;
    for (size_t I = 0; I < Node.size(); ++I) {
      if (!Node[I])
        continue;
      // J is never above I, so copying upwards in place does not overwrite a slot still to be
      // read. Slots A, free, B, C become 0, 1, 2, and a C whose parent was slot 2 now has parent
      // 1.
      const auto J = static_cast<size_t>(NewSlot[I]);
      const Integer P = Parent[I];
      Node[J] = Node[I];
      // The world's -1 is kept as it is.
      Parent[J] = P < 0 ? P : NewSlot[static_cast<size_t>(P)];
      if (J != I)
        Mat[J] = Mat[I];
      Translation[J] = Translation[I];
      OnlyTranslation[J] = OnlyTranslation[I];
      Dirty[J] = Dirty[I];
      // The marks move with their slots, so FirstDirty is found again from the new positions; it
      // stays at Count if there are none.
      if (Dirty[J])
        FirstDirty = std::min(FirstDirty, J);
      Node[J]->FSlot = static_cast<Integer>(J);
    }
    Node.resize(Count);
    Parent.resize(Count);
    Mat.resize(Count);
    Translation.resize(Count);
    OnlyTranslation.resize(Count);
    Dirty.resize(Count);
    FreeCount = 0;
    // The recomputed slots keep their marks: going on from the first mark redoes them.
    Resume = FirstDirty;
  }

  /* Recomputes the marked slots and their descendants, parents first, from Resume up to
     End (excluded); clears the marks when End is the end of the table. */
  void Pass(size_t End)
  {
    const size_t Count = Node.size();
    TTransformMatrices *M = Mat.data();
    const Integer *Par = Parent.data();
    unsigned char *D = Dirty.data();
    size_t Computed = 0;
    // Slots to fetch ahead of the one computed: a moved subtree is mostly a
    // run of slots, and the hardware alone fetches them too late.
    constexpr size_t Ahead = 6;
    // Everything between FirstDirty and Resume was done by an earlier partial pass.
    for (size_t I = std::max(Resume, FirstDirty); I < End; ++I) {
      const Integer P = Par[I];
      const unsigned char Own = D[I];
      if (!Own) {
        // An unmarked slot is skipped unless its parent is marked. Free slots have a negative
        // parent and no mark, so they drop out here too.
        if (P < 0 || !D[P])
          continue;
        // Marks the slot so that its own children, further on, see the change. This is how a move
        // spreads through a subtree in a single scan.
        D[I] = DirtyFromParent;
      }
      if (I + Ahead < End) {
        __builtin_prefetch(&M[I + Ahead].Local, 0, 3);
        __builtin_prefetch(&M[I + Ahead].LocalInverse, 0, 3);
        __builtin_prefetch(&M[I + Ahead].World, 1, 3);
        __builtin_prefetch(&M[I + Ahead].WorldInverse, 1, 3);
      }
      // A slot marked through its parent keeps the local data copied earlier; just a moved or new
      // one reads its node again.
      if (Own == DirtyOwn) {
        // A moved node: what the computation reads of its local transformation.
        const TZelmarTransform *N = Node[I];
        Translation[I] = N->FTranslation;
        OnlyTranslation[I] = N->FOnlyTranslation;
        // Local matrices are fetched just where ComputeWorldMatrices will read them: for the
        // world's slot and for nodes with more than a translation. A node that is merely
        // translated keeps its local cache stale until someone asks for it.
        if (P < 0 || !N->FOnlyTranslation) {
          if (!N->FLocalValid)
            N->UpdateLocalCache();
          M[I].Local = N->FLocal;
          M[I].LocalInverse = N->FLocalInverse;
        }
      }
      ComputeWorldMatrices(M[I], P < 0 ? nullptr : &M[P], OnlyTranslation[I], Translation[I]);
      ++Computed;
    }
    TakeTransformIds(Computed);
    // From now on a request beyond Resume with no further move completes the table.
    MovesSincePass = 0;
    // On a partial pass the marks must survive: slots after End still look at them to learn that
    // their parent changed.
    if (End < Count) {
      Resume = End;
      return;
    }
    std::fill(Dirty.begin() + static_cast<std::ptrdiff_t>(FirstDirty), Dirty.end(), 0);
    FirstDirty = Count;
    Resume = Count;
  }
};

namespace {

bool SameTolerant4(Single A, Single B)
{
  return std::fabs(A - B) <= std::max(1e-4f, 1e-4f * std::min(std::fabs(A), std::fabs(B)));
}

} // namespace

// Shared helpers ------------------------------------------------------------------

TVector3 OrientationDefaultDirection(TOrientationType Orientation)
{
  switch (Orientation) {
  case otUpYDirectionMinusZ:
    return {0, 0, -1};
  case otUpYDirectionZ:
    return {0, 0, 1};
  case otUpZDirectionMinusY:
    return {0, -1, 0};
  case otUpZDirectionX:
    return {1, 0, 0};
  }
  // Reached when the value is none of the enumerators; it then acts like otUpYDirectionZ.
  return {0, 0, 1};
}

TVector3 OrientationDefaultUp(TOrientationType Orientation)
{
  switch (Orientation) {
  case otUpYDirectionMinusZ:
  case otUpYDirectionZ:
    return {0, 1, 0};
  case otUpZDirectionMinusY:
  case otUpZDirectionX:
    return {0, 0, 1};
  }
  return {0, 1, 0};
}

TOrientationType DefaultOrientation()
{
  // The constructor reads the same variable directly, so a call to SetDefaultOrientation must come
  // before the transforms it is meant for are made.
  return GDefaultOrientation;
}

void SetDefaultOrientation(TOrientationType Value)
{
  GDefaultOrientation = Value;
}

bool SameValueTolerant(Single A, Single B)
{
  return std::fabs(A - B) <= std::max(std::min(std::fabs(A), std::fabs(B)) * 0.0001f, 0.0001f);
}

bool SameVectorTolerant(const TVector3 &A, const TVector3 &B)
{
  return SameValueTolerant(A.X, B.X) && SameValueTolerant(A.Y, B.Y) && SameValueTolerant(A.Z, B.Z);
}

// Keeps the sign when the three components agree, so (-2, -2, -2) gives -2. With mixed signs a
// plain mean would cancel out: (2, 2, -2) would give 0.67, while the mean of the absolute values
// gives 2.
Single AverageScale(const TVector3 &Scale)
{
  const bool AllPositive = Scale.X >= 0 && Scale.Y >= 0 && Scale.Z >= 0;
  const bool AllNegative = Scale.X <= 0 && Scale.Y <= 0 && Scale.Z <= 0;
  if (AllPositive || AllNegative)
    return (Scale.X + Scale.Y + Scale.Z) / 3;
  return (std::fabs(Scale.X) + std::fabs(Scale.Y) + std::fabs(Scale.Z)) / 3;
}

// The same rule for X and Y; the sign of Z has no say.
Single AverageScale2D(const TVector3 &Scale)
{
  if ((Scale.X >= 0 && Scale.Y >= 0) || (Scale.X <= 0 && Scale.Y <= 0))
    return (Scale.X + Scale.Y) / 2;
  return (std::fabs(Scale.X) + std::fabs(Scale.Y)) / 2;
}

// Returns the variable by reference, so the caller can install a builder by assignment. While it
// is null, InternalBuildNode returns null.
TTransformNodeBuilder *&TransformNodeBuilder()
{
  return GTransformNodeBuilder;
}

// One stamp for all transforms: a changed value says that something changed in some tree, not
// where.
QWord TZelmarTransform::InternalChangeStamp = 1;

Cardinal &TZelmarTransform::InternalNextTransformId()
{
  return GNextTransformId;
}

Integer &TZelmarTransform::InternalIncludeExcludedChildren()
{
  return GIncludeExcludedChildren;
}

// Collision answers ---------------------------------------------------------------

Integer TRayCollision::IndexOfItem(const TZelmarTransform *Item) const
{
  for (Int64 I = 0; I < Count(); ++I)
    if ((*this)[I].Item == Item)
      return static_cast<Integer>(I);
  return -1;
}

Integer TRayCollision::IndexOfItem(const TClassInfo &ItemClass) const
{
  for (Int64 I = 0; I < Count(); ++I)
    if (ItemClass.IsInstance((*this)[I].Item))
      return static_cast<Integer>(I);
  return -1;
}

// Goes through Info, so it skips transient nodes and is null when the list is empty or holds
// nothing else.
TZelmarTransform *TRayCollision::Transform() const
{
  TRayCollisionNode Node;
  return Info(Node) ? Node.Item : nullptr;
}

// Picks the first node in list order that has a non-transient item. When there is none it returns
// false and leaves Node untouched.
bool TRayCollision::Info(TRayCollisionNode &Node) const
{
  for (Int64 I = 0; I < Count(); ++I) {
    const TRayCollisionNode &N = (*this)[I];
    if (N.Item && !N.Item->ComponentStyle().Contains(csTransient)) {
      Node = N;
      return true;
    }
  }
  return false;
}

Integer TCollisionDetails::IndexOfItem(const TZelmarTransform *Item) const
{
  for (Int64 I = 0; I < Count(); ++I)
    if ((*this)[I].Item == Item)
      return static_cast<Integer>(I);
  return -1;
}

void TCollisionDetails::Add(TZelmarTransform *Item)
{
  Add(TCollisionDetailsItem{Item});
}

// TZelmarTransformList ------------------------------------------------------------

void TZelmarTransformList::CheckIndex(Integer Index, Integer Limit) const
{
  // Limit is one past the last allowed index. Insert passes Count() + 1, so that an insertion at
  // the end is accepted.
  if (Index < 0 || Index >= Limit)
    throw EListError(Format("List index (%d) out of bounds", {Index}));
}

TZelmarTransform *TZelmarTransformList::Items(Integer Index) const
{
  CheckIndex(Index, Count());
  return FItems[static_cast<size_t>(Index)];
}

void TZelmarTransformList::SetItems(Integer Index, TZelmarTransform *Item)
{
  CheckIndex(Index, Count());
  TZelmarTransform *Old = FItems[static_cast<size_t>(Index)];
  if (Old == Item)
    return;
  // Done before the list is touched, because it throws when some part of Item's subtree belongs to
  // another world.
  if (FOwner && Item && FOwner->FWorld)
    Item->CheckCanAddToWorld(FOwner->FWorld);
  // The list already holds the new item when the hooks run, and the old child is unlinked before
  // the new one is linked.
  FItems[static_cast<size_t>(Index)] = Item;
  if (FOwner) {
    if (Old)
      FOwner->ChildRemoved(Old);
    if (Item)
      FOwner->ChildAdded(Item);
  }
}

Integer TZelmarTransformList::Add(TZelmarTransform *Item)
{
  Insert(Count(), Item);
  // Count() is read after the insertion, so this is meant to be the last index of the list as it
  // now stands.
  return Count() - 1;
}

void TZelmarTransformList::Insert(Integer Index, TZelmarTransform *Item)
{
  CheckIndex(Index, Count() + 1);
  // Check the whole subtree before changing anything, so that a refusal leaves the tree as it was.
  if (FOwner && Item && FOwner->FWorld)
    Item->CheckCanAddToWorld(FOwner->FWorld);
  FItems.insert(FItems.begin() + Index, Item);
  if (FOwner && Item)
    FOwner->ChildAdded(Item);
}

Integer TZelmarTransformList::IndexOf(const TZelmarTransform *Item) const
{
  const auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

// Returns the index the item had, or -1 when it was not listed. An item listed twice loses its
// first entry only.
Integer TZelmarTransformList::Remove(TZelmarTransform *Item)
{
  const Integer I = IndexOf(Item);
  if (I >= 0)
    Delete(I);
  return I;
}

void TZelmarTransformList::Delete(Integer Index)
{
  CheckIndex(Index, Count());
  TZelmarTransform *Item = FItems[static_cast<size_t>(Index)];
  // Erased before the hook, so code that reacts to the removal no longer finds the item among the
  // children. The item itself is not freed.
  FItems.erase(FItems.begin() + Index);
  if (FOwner && Item)
    FOwner->ChildRemoved(Item);
}

void TZelmarTransformList::Clear()
{
  // Deletes from the end, which shifts nothing, and reads the count again each time because the
  // hooks may change the list.
  while (!FItems.empty())
    Delete(Count() - 1);
}

void TZelmarTransformList::Exchange(Integer Index1, Integer Index2)
{
  CheckIndex(Index1, Count());
  CheckIndex(Index2, Count());
  // No hooks are needed: both items keep their parent, and the matrix table depends on parents
  // preceding children, not on the order of siblings.
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
}

// Construction and destruction ----------------------------------------------------

TZelmarTransform::TZelmarTransform(TComponent *AOwner)
    : TZelmarComponent(AOwner), FOrientation(GDefaultOrientation), FChildren(this)
{
}

TZelmarTransform::~TZelmarTransform()
{
  // A transform in automatic storage gets no BeforeDestruction.
  TearDownTree();
  if (FRegisteredGLContextClose) {
    // The application-wide event must not keep a callback into a destroyed object. The flag tells
    // whether PrepareResources ever registered one.
    ApplicationProperties().OnGLContextCloseObject().Remove(
        TNotifyEvent::Method<&TZelmarTransform::GLContextCloseEvent>(this));
    FRegisteredGLContextClose = false;
  }
  GLContextClose();
}

void TZelmarTransform::PublishProperties(TPropertyBuilder<TZelmarTransform> &P)
{
  using T = TZelmarTransform;
  P.Property("Exists", &T::Exists, &T::SetExists).Default(true);
  P.Property("Collides", &T::Collides, &T::SetCollides).Default(true);
  P.Property("Pickable", &T::Pickable, &T::SetPickable).Default(true);
  P.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
  P.Property("CollisionSphereRadius", &T::CollisionSphereRadius, &T::SetCollisionSphereRadius).Default(0.0f);
  P.Property("CastShadows", &T::CastShadows, &T::SetCastShadows).Default(true);
  P.Property("RenderLayer", &T::RenderLayer, &T::SetRenderLayer)
      .Enum("TRenderLayer", {"rlParent", "rlBack", "rlFront"})
      .Default(rlParent);
  // Published with a getter alone: the wrapper object is fixed, and its value is changed through
  // the wrapper's own callbacks.
  P.Property("CenterPersistent", &T::CenterPersistent);
  P.Property("RotationPersistent", &T::RotationPersistent);
  P.Property("ScalePersistent", &T::ScalePersistent);
  P.Property("ScaleOrientationPersistent", &T::ScaleOrientationPersistent);
  P.Property("TranslationPersistent", &T::TranslationPersistent);
  P.Property("DirectionPersistent", &T::DirectionPersistent);
  P.Property("UpPersistent", &T::UpPersistent);
}

// The wrappers are made on first use: a large tree then holds only what it uses.
#define ZELMAR_TRANSFORM_PERSISTENT(Getter, Field, Wrapper, Name, GetValue, SetValue, DefaultValue)          \
  Wrapper *TZelmarTransform::Getter() const                                                                  \
  {                                                                                                          \
    if (!Field) {                                                                                            \
      auto *Self = const_cast<TZelmarTransform *>(this);                                                     \
      Field = NewPersistentWrapper<Wrapper>(                                                                 \
          Self, Name, Wrapper::TGetEvent::Method<&TZelmarTransform::GetValue>(Self),                         \
          Wrapper::TSetEvent::Method<&TZelmarTransform::SetValue>(Self), DefaultValue);                      \
    }                                                                                                        \
    return Field;                                                                                            \
  }

// These getters are const yet create the wrapper and store it in the field on the first call. The
// defaults for direction and up are worked out from FOrientation at that moment.
ZELMAR_TRANSFORM_PERSISTENT(CenterPersistent, FCenterPersistent, TZelmarVector3Persistent, "CenterPersistent",
                            GetCenterValue, SetCenterValue, TVector3(0, 0, 0))
ZELMAR_TRANSFORM_PERSISTENT(RotationPersistent, FRotationPersistent, TZelmarVector4RotationPersistent,
                            "RotationPersistent", GetRotationValue, SetRotationValue, TVector4(0, 0, 0, 0))
ZELMAR_TRANSFORM_PERSISTENT(ScalePersistent, FScalePersistent, TZelmarVector3Persistent, "ScalePersistent",
                            GetScaleValue, SetScaleValue, TVector3(1, 1, 1))
ZELMAR_TRANSFORM_PERSISTENT(ScaleOrientationPersistent, FScaleOrientationPersistent, TZelmarVector4Persistent,
                            "ScaleOrientationPersistent", GetScaleOrientationValue, SetScaleOrientationValue,
                            TVector4(0, 0, 0, 0))
ZELMAR_TRANSFORM_PERSISTENT(TranslationPersistent, FTranslationPersistent, TZelmarVector3Persistent,
                            "TranslationPersistent", GetTranslationValue, SetTranslationValue,
                            TVector3(0, 0, 0))
ZELMAR_TRANSFORM_PERSISTENT(DirectionPersistent, FDirectionPersistent, TZelmarVector3Persistent,
                            "DirectionPersistent", GetDirectionValue, SetDirectionValue,
                            OrientationDefaultDirection(FOrientation))
ZELMAR_TRANSFORM_PERSISTENT(UpPersistent, FUpPersistent, TZelmarVector3Persistent, "UpPersistent", GetUpValue,
                            SetUpValue, OrientationDefaultUp(FOrientation))

#undef ZELMAR_TRANSFORM_PERSISTENT

void TZelmarTransform::BeforeDestruction()
{
  // Runs while the object is still complete, so virtual calls made during the teardown reach the
  // derived class. The later call from the destructor then finds the work done.
  TearDownTree();
  TZelmarComponent::BeforeDestruction();
}

void TZelmarTransform::TearDownTree()
{
  if (FTreeTornDown)
    return;
  // Set before the work starts, so a callback that leads back here returns at once.
  FTreeTornDown = true;
  while (FChildren.Count() > 0) {
    // Each deletion must shrink the list; if callbacks add children as fast as they go, the
    // comparison breaks the loop. The children are unlinked here, not freed.
    const Integer Before = FChildren.Count();
    FChildren.Delete(0);
    if (FChildren.Count() >= Before) {
      WriteWarningUncategorized(
          "During TZelmarTransform.BeforeDestruction, the number of children does not decrease -- this means "
          "that some TZelmarTransform destructor adds new TZelmarTransform instances. We break infinite loop "
          "by "
          "aborting normal destruction, but expect further problems. To avoid this warning, make sure your "
          "TZelmarTransform destructor does not create new TZelmarTransform instances.");
      break;
    }
  }
  // Leaves the world whatever FWorldReferences says, which also takes this node out of the matrix
  // table before its memory goes.
  ChangeWorld(nullptr);
  ProcessDelayedRemovals();
  // Goes backwards and checks the index again, because removing one behaviour may remove others
  // with it.
  for (Integer I = BehaviorsCount() - 1; I >= 0; --I)
    if (I < BehaviorsCount())
      RemoveBehaviorIndex(I);
  // Leave every list that still holds this node (in place of a free notification per parent).
  while (!FListedIn.empty())
    FListedIn.back()->FChildren.Remove(this);
}

void TZelmarTransform::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarComponent::Notification(AComponent, Operation);
}

// Children hooks ------------------------------------------------------------------

void TZelmarTransform::ChildAdded(TZelmarTransform *Child)
{
  // Holds one entry per listing, so a child added twice to the same parent has this node in
  // FListedIn twice.
  Child->FListedIn.push_back(this);
  const bool NewUniqueParent = FCountsAsParent && Child->FUniqueParent != this;
  // A node that does not count as a parent lists the child without taking over its parent link or
  // its inherited existence.
  if (FCountsAsParent) {
    Child->FUniqueParent = this;
    Child->SetInheritedExists(FExistsInRoot);
  }
  // The table follows the new link before anything (a behaviour told of a new
  // world) can ask for matrices.
  if (NewUniqueParent)
    Child->RelinkInWorldTable();
  BumpStamp();
  // Comes after the parent link is set, so behaviours told of the new world can already use the
  // child's Parent() and matrices.
  if (FWorld)
    Child->AddToWorld(FWorld);
}

void TZelmarTransform::ChildRemoved(TZelmarTransform *Child)
{
  // Done while the unique parent is still set, so behaviours told of the departure can still look
  // up the tree.
  if (FWorld && Child->FWorld == FWorld)
    Child->RemoveFromWorld(FWorld);
  // The link is cleared and not handed to another node that still lists the child; Parent() then
  // throws until a counting parent adds it again.
  if (Child->FUniqueParent == this) {
    Child->FUniqueParent = nullptr;
    // Without a parent the node's existence depends on its own Exists alone.
    Child->SetInheritedExists(true);
    Child->RelinkInWorldTable();
  }
  const auto It = std::find(Child->FListedIn.begin(), Child->FListedIn.end(), this);
  // Takes off one entry, matching the single push in ChildAdded.
  if (It != Child->FListedIn.end())
    Child->FListedIn.erase(It);
  BumpStamp();
}

// Throws instead of returning null, so code that expects a missing parent has to test
// FUniqueParent or UniqueParent() beforehand.
TZelmarTransform *TZelmarTransform::Parent() const
{
  if (!FUniqueParent) {
    if (reinterpret_cast<const TZelmarTransform *>(FWorld) == this)
      throw ETransformParentUndefined(
          Format("Parent not available: This is the root node (%s %s).", {Name(), ClassName()}));
    throw ETransformParentUndefined(Format(
        "Parent (and WorldTransform) not available for %s %s.\n\nThis instance is not part of "
        "TZelmarRootTransform (Viewport.Items).\nOr it was (at some point in time) added multiple times to "
        "TZelmarRootTransform (Viewport.Items). References through TZelmarTransformReference are not counted "
        "here.\n\nTo have a Parent (and WorldTransform), add it exactly once to TZelmarRootTransform "
        "(Viewport.Items). You can still use TZelmarTransformReference to have more instances.",
        {Name(), ClassName()}));
  }
  return FUniqueParent;
}

void TZelmarTransform::SetParent(TZelmarTransform *Value)
{
  // Null detaches the node. A node listed once that moves within its world leaves it and joins
  // again, so its world listeners hear both steps.
  if (Value == FUniqueParent)
    return;
  if (FUniqueParent)
    FUniqueParent->Remove(this);
  if (Value)
    Value->Add(this);
}

// Queues a removal that would be unsafe while the children are being walked. The queue is emptied
// in Update, in LocalRender and in TearDownTree, through ProcessDelayedRemovals.
void TZelmarTransform::RemoveDelayed(TZelmarTransform *Item, bool FreeItem)
{
  if (Item == this)
    throw Exception("Cannot remove the object from itself using RemoveDelayed");
  std::unique_ptr<TComponentList> &List = FreeItem ? FDelayedFree : FDelayedRemove;
  if (!List)
    List = std::make_unique<TComponentList>();
  // Queued at most once per list, so a second request for the same item changes nothing.
  if (List->IndexOf(Item) < 0)
    List->Add(Item);
}

void TZelmarTransform::ProcessDelayedRemovals()
{
  if (FDelayedRemove) {
    for (Integer I = FDelayedRemove->Count() - 1; I >= 0; --I) {
      // Remove below can run callbacks that shorten the list, so the index is checked again on
      // each round.
      if (I >= FDelayedRemove->Count())
        continue;
      auto *Item = static_cast<TZelmarTransform *>(FDelayedRemove->Items(I));
      // Off the queue before it is removed, so a nested call cannot handle the same item twice.
      FDelayedRemove->Delete(I);
      Remove(Item);
    }
  }
  if (FDelayedFree) {
    for (Integer I = FDelayedFree->Count() - 1; I >= 0; --I) {
      if (I >= FDelayedFree->Count())
        continue;
      TComponent *Item = FDelayedFree->Items(I);
      delete Item; // leaves the list and, through BeforeDestruction, the children
    }
  }
}

// World membership ----------------------------------------------------------------

void TZelmarTransform::CheckCanAddToWorld(TZelmarAbstractRootTransform *Value) const
{
  // Walks the subtree without changing anything and throws at the first node that is in a
  // different world. Callers rely on that to refuse before they touch their lists.
  if (FWorld && FWorld != Value)
    throw ECannotAddToAnotherWorld(
        "Cannot add object existing in one TZelmarRootTransform to another. This usually means that your "
        "object "
        "is part of \"Viewport1.Items\", and you are adding it to \"Viewport2.Items\". You have to remove it "
        "from \"Viewport1.Items\" first, or set both \"Viewport1.Items\" and \"Viewport2.Items\" to be "
        "equal.");
  // A node already in Value had its subtree checked when it joined.
  if (FWorld == Value)
    return;
  for (const TZelmarTransform *C : FChildren)
    C->CheckCanAddToWorld(Value);
}

void TZelmarTransform::AddToWorld(TZelmarAbstractRootTransform *Value)
{
  // Counts the ways in which the node is reachable in its world. A node listed twice under one
  // parent has 2, and must be removed twice to leave.
  if (FWorld == Value)
    ++FWorldReferences;
  else
    ChangeWorld(Value);
  // Also runs when the node was already in the world, since each extra path to it is an extra path
  // to its children. The loop uses indexes because callbacks may change the list.
  for (Integer I = 0; I < FChildren.Count(); ++I)
    FChildren.FItems[static_cast<size_t>(I)]->AddToWorld(Value);
}

void TZelmarTransform::RemoveFromWorld(TZelmarAbstractRootTransform *Value)
{
  if (FWorld != Value) {
    WriteWarningUncategorized(
        "TZelmarTransform.RemoveFromWorld: Removing from World you were not part of. This probably means "
        "that "
        "you added one TZelmarTransform instance to multiple TZelmarRootTransform trees, which is not "
        "allowed. "
        "Always remove TZelmarTransform from previous viewport (e.g. by \"Viewport1.Items.Remove(xxx)\") "
        "before adding to the new viewport.");
    // The count belongs to the node's real world: leave it, and do not walk a subtree this path never added.
    return;
  }
  // Gives back one reference; the last one makes the node leave. The children lose one as well,
  // mirroring AddToWorld.
  if (FWorldReferences <= 1)
    ChangeWorld(nullptr);
  else
    --FWorldReferences;
  for (Integer I = 0; I < FChildren.Count(); ++I)
    FChildren.FItems[static_cast<size_t>(I)]->RemoveFromWorld(Value);
}

void TZelmarTransform::ChangeWorld(TZelmarAbstractRootTransform *Value)
{
  // The one place that switches FWorld, and with it the matrix table, the reference count and the
  // press and release registration.
  if (Value == FWorld)
    return;
  if (FWorld) {
    if (FListenPressRelease)
      FWorld->UnregisterPressRelease(this);
    if (FWorldListeners) {
      // Iterates over a copy, since a behaviour may add or remove listeners while it is being
      // told. At this point FWorld is still the old world, so it can clean up there.
      const TZelmarBehaviorList Listeners = *FWorldListeners;
      for (TZelmarBehavior *B : Listeners)
        B->WorldBeforeDetach();
    }
  }
  // Has to happen before FWorldTable is replaced, because the slot index is valid in the old table
  // only.
  if (FWorldTable)
    static_cast<TWorldMatrixSlots *>(FWorldTable)->Leave(this);
  FWorld = Value;
  FWorldTable = nullptr;
  if (Value) {
    // The table belongs to the world node and is made when its first member joins; members hold a
    // plain pointer to it.
    std::unique_ptr<TWorldMatrixSlots> &Table = static_cast<TZelmarTransform *>(Value)->FMatrixSlots;
    if (!Table)
      Table = std::make_unique<TWorldMatrixSlots>(Value);
    FWorldTable = Table.get();
    Table->Join(this);
  }
  // The first reference. AddToWorld raises the count for further ones.
  FWorldReferences = Value ? 1 : 0;
  BumpStamp();
  if (FWorld) {
    // Comes after Join, so a listener that asks for world matrices gets a slot assigned on demand.
    if (FWorldListeners) {
      const TZelmarBehaviorList Listeners = *FWorldListeners;
      for (TZelmarBehavior *B : Listeners)
        B->WorldAfterAttach();
    }
    if (FListenPressRelease)
      FWorld->RegisterPressRelease(this);
  }
}

void TZelmarTransform::SetListenPressRelease(bool Value)
{
  if (FListenPressRelease == Value)
    return;
  FListenPressRelease = Value;
  // Outside a world the flag alone is kept, and ChangeWorld registers the node when it joins one.
  if (FWorld) {
    if (Value)
      FWorld->RegisterPressRelease(this);
    else
      FWorld->UnregisterPressRelease(this);
  }
}

void TZelmarTransform::VisibleChangeHere(TVisibleChanges Changes)
{
  if (FWorld)
    FWorld->InternalVisibleChange(Changes);
}

void TZelmarTransform::AddUpdateListener(const TNotifyEvent &Event)
{
  if (!FUpdateListeners)
    FUpdateListeners = std::make_unique<TNotifyEventList>();
  FUpdateListeners->Add(Event);
}

void TZelmarTransform::RemoveUpdateListener(const TNotifyEvent &Event)
{
  if (FUpdateListeners)
    FUpdateListeners->Remove(Event);
}

// Existence -----------------------------------------------------------------------

void TZelmarTransform::SetExists(bool Value)
{
  if (FExists == Value)
    return;
  FExists = Value;
  RecomputeExistsInRoot();
  if (FRigidBody && PhysicsHooks().RigidBodyExists && PhysicsHooks().RigidBodyExists(FRigidBody)) {
    const QWord Frame = TFramesPerSecond::UpdateFrameNumber();
    // Compared with the frame of the previous change before that is overwritten: the first change
    // in frame 10 stores 10, and a second one in frame 10 logs the warning.
    if (Frame == FExistsChangedFrame)
      WriteWarningUncategorized(Format(
          "%s:%s: The existence of this TZelmarTransform changed multiple times in a single frame and it "
          "uses "
          "physics (has TZelmarRigidBody and TZelmarCollider behaviors). This is not good for performance "
          "and "
          "right now can even cause physics simulation crashes, esp. when TZelmarCollider.AutoSize=true and "
          "animation may change LocalBoundingBox. Avoid changing the Exists of physical objects multiple "
          "times in "
          "a single Update.",
          {Name(), ClassName()}));
    FExistsChangedFrame = Frame;
  }
}

// Called by the parent to pass its own FExistsInRoot down, and with true when the node is
// detached.
void TZelmarTransform::SetInheritedExists(bool Value)
{
  FParentExistsInRoot = Value;
  RecomputeExistsInRoot();
}

void TZelmarTransform::RecomputeExistsInRoot()
{
  // A node exists in the root when its own flag and its parent's result are both true. An
  // unchanged result ends here, so hiding an already hidden branch does not walk it.
  const bool NewValue = FExists && FParentExistsInRoot;
  if (NewValue == FExistsInRoot)
    return;
  FExistsInRoot = NewValue;
  if (FCountsAsParent)
    for (Integer I = FChildren.Count() - 1; I >= 0; --I)
      FChildren.FItems[static_cast<size_t>(I)]->SetInheritedExists(NewValue);
  // Runs after the children, so physics hears of the descendants' change before this node's.
  ExistsInRootChanged();
}

void TZelmarTransform::ExistsInRootChanged()
{
  if (FRigidBody && FWorld && FWorld->InternalPhysicsWorld() && PhysicsHooks().RigidBodyExistsChanged)
    PhysicsHooks().RigidBodyExistsChanged(FRigidBody);
}

// Local transformation ------------------------------------------------------------

void TZelmarTransform::SetCenter(const TVector3 &Value)
{
  // The comparison is exact on purpose of correctness: even a tiny difference must reach the
  // matrices, while an identical value costs no update.
  if (TVector3::PerfectlyEquals(FCenter, Value))
    return;
  FCenter = Value;
  // Clearing this flag switches to the general matrix path. The setters here do not raise it
  // again, so a centre that returns to zero still takes that path, with the same result.
  if (!(Value.X == 0 && Value.Y == 0 && Value.Z == 0))
    FOnlyTranslation = false;
  TransformationChanged(true);
}

void TZelmarTransform::SetRotation(const TVector4 &Value)
{
  if (TVector4::PerfectlyEquals(FRotation, Value))
    return;
  FRotation = Value;
  // A zero angle is no rotation whatever the axis, so the flag can stay.
  if (Value.W != 0)
    FOnlyTranslation = false;
  TransformationChanged(true);
}

void TZelmarTransform::SetScale(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FScale, Value))
    return;
  // Must be worked out before FScale is overwritten. Going from (1, 1, 1) to (-1, 1, 1) is a
  // change of sign alone: the matrices are redone but the transform is not pushed to physics,
  // while colliders are still told.
  const bool OnlySignsChanged = SameTolerant4(std::fabs(FScale.X), std::fabs(Value.X)) &&
                                SameTolerant4(std::fabs(FScale.Y), std::fabs(Value.Y)) &&
                                SameTolerant4(std::fabs(FScale.Z), std::fabs(Value.Z));
  FScale = Value;
  if (!(Value.X == 1 && Value.Y == 1 && Value.Z == 1))
    FOnlyTranslation = false;
  TransformationChanged(!OnlySignsChanged);
  if (FWorld && FWorld->EnablePhysics())
    NotifyScaleChanged(true);
}

void TZelmarTransform::SetScaleOrientation(const TVector4 &Value)
{
  if (TVector4::PerfectlyEquals(FScaleOrientation, Value))
    return;
  FScaleOrientation = Value;
  if (Value.W != 0)
    FOnlyTranslation = false;
  TransformationChanged(true);
}

void TZelmarTransform::SetTranslation(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FTranslation, Value))
    return;
  FTranslation = Value;
  TransformationChanged(true);
}

// Sets both values with a single notification, where two setter calls would mark the slot and
// inform physics twice.
void TZelmarTransform::InternalSetTranslationRotation(const TVector3 &Translation, const TVector4 &Rotation)
{
  if (TVector3::PerfectlyEquals(FTranslation, Translation) && TVector4::PerfectlyEquals(FRotation, Rotation))
    return;
  FTranslation = Translation;
  FRotation = Rotation;
  if (Rotation.W != 0)
    FOnlyTranslation = false;
  TransformationChanged(true);
}

void TZelmarTransform::SetTranslationXY(const TVector2 &Value)
{
  SetTranslation(TVector3(Value.X, Value.Y, FTranslation.Z));
}

void TZelmarTransform::Identity()
{
  // Uses the setters, so each value that really differs sends its own change notification.
  SetCenter(TVector3(0, 0, 0));
  SetRotation(TVector4(0, 0, 0, 0));
  SetScale(TVector3(1, 1, 1));
  SetScaleOrientation(TVector4(0, 0, 0, 0));
  SetTranslation(TVector3(0, 0, 0));
}

void TZelmarTransform::TransformationChanged(bool UpdatePhysics)
{
  // The local cache is invalidated and the slot marked before physics and ChangedTransform are
  // told, as both may ask for the matrices straight away and would otherwise get the old ones.
  FLocalValid = false;
  // The next request's pass recomputes this subtree (a node waiting for a slot gets one marked).
  if (FSlot >= 0)
    static_cast<TWorldMatrixSlots *>(FWorldTable)->MarkMoved(FSlot);
  BumpStamp();
  VisibleChangeHere({vcVisibleGeometry});
  if (UpdatePhysics && FWorld && FWorld->EnablePhysics())
    PushPhysicsTransform(true);
  ChangedTransform();
}

void TZelmarTransform::PushPhysicsTransform(bool Recursive)
{
  if (FRigidBody && PhysicsHooks().RigidBodyTransformChanged)
    PhysicsHooks().RigidBodyTransformChanged(FRigidBody);
  // The flag comes from the last Update and saves walking subtrees that had no rigid body then.
  if (Recursive && FDescendantHasRigidBody)
    for (Integer I = 0; I < FChildren.Count(); ++I)
      FChildren.FItems[static_cast<size_t>(I)]->PushPhysicsTransform(true);
}

void TZelmarTransform::NotifyScaleChanged(bool Recursive)
{
  if (FCollider && PhysicsHooks().ColliderScaleChanged)
    PhysicsHooks().ColliderScaleChanged(FCollider);
  if (Recursive && FDescendantHasCollider)
    for (Integer I = 0; I < FChildren.Count(); ++I)
      FChildren.FItems[static_cast<size_t>(I)]->NotifyScaleChanged(true);
}

void TZelmarTransform::UpdateLocalCache() const
{
  // TransformMatricesMult multiplies onto what it is given, so both matrices start from identity.
  // The method is const and fills the cache behind the getters.
  FLocal = TMatrix4::Identity();
  FLocalInverse = TMatrix4::Identity();
  TransformMatricesMult(FLocal, FLocalInverse);
  FLocalValid = true;
}

const TMatrix4 &TZelmarTransform::Transform() const
{
  if (!FLocalValid)
    UpdateLocalCache();
  return FLocal;
}

const TMatrix4 &TZelmarTransform::InverseTransform() const
{
  if (!FLocalValid)
    UpdateLocalCache();
  return FLocalInverse;
}

void TZelmarTransform::TransformMatrices(TMatrix4 &M, TMatrix4 &InvM) const
{
  // Computes into the caller's matrices and neither reads nor refreshes the cache.
  M = TMatrix4::Identity();
  InvM = TMatrix4::Identity();
  TransformMatricesMult(M, InvM);
}

void TZelmarTransform::TransformMatricesMult(TMatrix4 &M, TMatrix4 &InvM) const
{
  // The qualifier picks the free function; without it the name would find this member.
  zelmar::TransformMatricesMult(M, InvM, FCenter, FRotation, FScale, FScaleOrientation, FTranslation);
}

// Direction and up ----------------------------------------------------------------

TVector3 TZelmarTransform::Direction() const
{
  // Direction and up are not stored: they are the default axes of FOrientation turned by
  // FRotation, so setting either one means setting the rotation.
  return RotatePointAroundAxis(FRotation, OrientationDefaultDirection(FOrientation));
}

TVector3 TZelmarTransform::Up() const
{
  return RotatePointAroundAxis(FRotation, OrientationDefaultUp(FOrientation));
}

TVector4 TZelmarTransform::RotationFromDirectionUp(const TVector3 &ADirection, const TVector3 &AUp) const
{
  return OrientationFromDirectionUp(ADirection, AUp, OrientationDefaultDirection(FOrientation),
                                    OrientationDefaultUp(FOrientation));
}

void TZelmarTransform::SetDirection(const TVector3 &Value)
{
  TVector3 NewUp = Up();
  // The new direction is kept exactly and the old up gives way. SetUp does the reverse, adjusting
  // the direction to the given up.
  MakeVectorOrthogonal(NewUp, Value);
  SetRotation(RotationFromDirectionUp(Value, NewUp));
}

void TZelmarTransform::SetUp(const TVector3 &Value)
{
  TVector3 NewDirection = Direction();
  MakeVectorOrthogonal(NewDirection, Value);
  SetRotation(RotationFromDirectionUp(NewDirection, Value));
}

void TZelmarTransform::SetUpAdjusted(const TVector3 &Value)
{
  TVector3 NewUp = Value;
  const TVector3 D = Direction();
  // Unlike SetUp, leaves the current direction alone and bends the requested up to fit it.
  MakeVectorOrthogonal(NewUp, D);
  SetRotation(RotationFromDirectionUp(D, NewUp));
}

void TZelmarTransform::GetView(TVector3 &APosition, TVector3 &ADirection, TVector3 &AUp) const
{
  APosition = FTranslation;
  ADirection = Direction();
  AUp = Up();
}

void TZelmarTransform::SetView(const TVector3 &ADirection, const TVector3 &AUp, bool AdjustUp)
{
  // Works on copies: AdjustUp true keeps the direction and adapts the up, false does the opposite.
  TVector3 D = ADirection, U = AUp;
  if (AdjustUp)
    MakeVectorOrthogonal(U, D);
  else
    MakeVectorOrthogonal(D, U);
  SetRotation(RotationFromDirectionUp(D, U));
}

void TZelmarTransform::SetView(const TVector3 &APosition, const TVector3 &ADirection, const TVector3 &AUp,
                               bool AdjustUp)
{
  SetTranslation(APosition);
  SetView(ADirection, AUp, AdjustUp);
}

// World transformation ------------------------------------------------------------

const TTransformMatrices &TZelmarTransform::WorldMatricesSlow() const
{
  // The path for requests that find work pending. A moved node with a slot needs the table just up
  // to itself; joined or detached nodes need the full update, which may assign this node its slot,
  // so FSlot is read again afterwards.
  if (FWorldTable) {
    auto &Table = *static_cast<TWorldMatrixSlots *>(FWorldTable);
    if (Table.Pending) {
      if (FSlot >= 0 && Table.PartialPassPays())
        Table.UpdateUpTo(static_cast<size_t>(FSlot));
      else
        Table.Update();
    }
    if (FSlot >= 0)
      return Table.Mat[static_cast<size_t>(FSlot)];
  }
  RaiseNoWorldTransform();
}

void TZelmarTransform::RaiseNoWorldTransform() const
{
  // The error of the first node up the chain of unique parents that has no parent.
  const TZelmarTransform *N = this;
  // Parent() throws the detailed message at the first node without a parent. The bound of 2^28
  // steps ends the climb on a ring of parents, which then gets the message below.
  for (size_t Steps = 0; Steps < (size_t(1) << 28); ++Steps) {
    if (reinterpret_cast<const TZelmarTransform *>(N->FWorld) == N)
      break;
    N = N->Parent();
  }
  // The chain reaches a world that this node is not in (or loops).
  throw ETransformParentUndefined(Format("Parent (and WorldTransform) not available for %s %s: the chain of "
                                         "parents does not reach its world.",
                                         {Name(), ClassName()}));
}

void TZelmarTransform::RelinkInWorldTable()
{
  if (auto *Table = static_cast<TWorldMatrixSlots *>(FWorldTable)) {
    // Moves just this node. Its descendants lose their slots in FreeDetached and get new ones
    // together with it in AppendSubtree.
    Table->Leave(this);
    Table->Join(this);
  }
}

bool TZelmarTransform::HasWorldTransform() const
{
  // A quick test of the world and of one parent link; it does not climb the chain, so it costs the
  // same at any depth.
  return FWorld && (reinterpret_cast<const TZelmarTransform *>(FWorld) == this || FUniqueParent);
}

TVector3 TZelmarTransform::WorldTranslation() const
{
  return TranslationFromMatrix(WorldTransform());
}

void TZelmarTransform::GetWorldView(TVector3 &APosition, TVector3 &ADirection, TVector3 &AUp) const
{
  TVector3 T, S;
  TVector4 R;
  // Direction and up come from the rotation part alone, so a scale anywhere above does not stretch
  // them.
  MatrixDecompose(WorldTransform(), T, R, S);
  APosition = T;
  ADirection = RotatePointAroundAxis(R, OrientationDefaultDirection(FOrientation));
  AUp = RotatePointAroundAxis(R, OrientationDefaultUp(FOrientation));
}

TViewVectors TZelmarTransform::GetWorldView() const
{
  TViewVectors V;
  GetWorldView(V.Translation, V.Direction, V.Up);
  return V;
}

void TZelmarTransform::SetWorldView(const TVector3 &APosition, const TVector3 &ADirection,
                                    const TVector3 &AUp, bool AdjustUp)
{
  // With no parent the node's own coordinates are taken as the world's.
  if (!FUniqueParent) {
    SetView(APosition, ADirection, AUp, AdjustUp);
    return;
  }
  TVector3 D = ADirection, U = AUp;
  if (AdjustUp)
    MakeVectorOrthogonal(U, D);
  else
    MakeVectorOrthogonal(D, U);
  const TMatrix4 M = TranslationMatrix(APosition) * RotationMatrixRad(RotationFromDirectionUp(D, U));
  // Refers into the matrix table, so it is used up before the setters below change the tree.
  const TMatrix4 &ParentWorld = FUniqueParent->WorldTransform();
  TMatrix4 ParentInverse;
  // A parent that flattens or nearly flattens space cannot be inverted usefully. A uniform world
  // scale of 0.04 has determinant 0.000064 and is refused; 0.05 gives 0.000125 and passes. On
  // refusal the view stays as it was.
  if (std::fabs(ParentWorld.Determinant()) <= 1e-4f || !TryMatrixInverse(ParentWorld, ParentInverse)) {
    WriteWarningUncategorized(
        "Camera under non-reversible world transformation, cannot apply camera vectors reliably.");
    return;
  }
  TVector3 T, S;
  TVector4 R;
  // The wanted world matrix seen from the parent. M has no scale, so under a parent scaled by 2
  // the node gets a scale of 0.5, replacing the one it had.
  MatrixDecompose(ParentInverse * M, T, R, S);
  SetTranslation(T);
  SetRotation(R);
  SetScale(S);
}

TVector3 TZelmarTransform::WorldDirection() const
{
  // The direction is expressed in the parent's coordinates, so the parent's matrix converts it;
  // using this node's own would rotate it twice.
  return FUniqueParent ? FUniqueParent->LocalToWorldDirection(Direction()) : Direction();
}

void TZelmarTransform::SetWorldDirection(const TVector3 &Value)
{
  SetDirection(FUniqueParent ? FUniqueParent->WorldToLocalDirection(Value) : Value);
}

TVector3 TZelmarTransform::WorldMiddle() const
{
  return FUniqueParent ? FUniqueParent->LocalToWorld(Middle()) : Middle();
}

TVector3 TZelmarTransform::LocalToWorld(const TVector3 &Point) const
{
  return MatTransformPoint(WorldTransform(), Point);
}

TVector3 TZelmarTransform::WorldToLocal(const TVector3 &Point) const
{
  return MatTransformPoint(WorldInverseTransform(), Point);
}

TVector3 TZelmarTransform::LocalToWorldDirection(const TVector3 &Dir) const
{
  return MatTransformDirection(WorldTransform(), Dir);
}

TVector3 TZelmarTransform::WorldToLocalDirection(const TVector3 &Dir) const
{
  return MatTransformDirection(WorldInverseTransform(), Dir);
}

Single TZelmarTransform::LocalToWorldDistance(Single D) const
{
  // One factor stands for all axes, so under a non-uniform scale the result is an approximation.
  return D * Approximate3DScale(WorldTransform());
}

Single TZelmarTransform::WorldToLocalDistance(Single D) const
{
  const Single S = Approximate3DScale(WorldTransform());
  // A zero scale yields 0 instead of a division by zero. With a scale of 2, a world distance of 10
  // is 5 locally.
  return S == 0 ? 0 : D / S;
}

TVector3 TZelmarTransform::OutsideToLocal(const TVector3 &Point) const
{
  // Outside means the parent's coordinates. For a node that is merely translated, subtracting is
  // enough and the matrix cache stays untouched.
  return FOnlyTranslation ? Point - FTranslation : MatTransformPoint(InverseTransform(), Point);
}

TVector3 TZelmarTransform::LocalToOutside(const TVector3 &Point) const
{
  return FOnlyTranslation ? Point + FTranslation : MatTransformPoint(Transform(), Point);
}

// Bounding boxes ------------------------------------------------------------------

TBox3D TZelmarTransform::LocalBoundingBox() const
{
  // Built from the children's BoundingBox, which is already in this node's coordinates. A node
  // that does not exist has an empty box, so it adds nothing to its parent's either.
  TBox3D Result = TBox3D::Empty();
  if (!FExists)
    return Result;
  for (const TZelmarTransform *C : FChildren)
    if (!C->FExcludeFromParentBoundingBox || GIncludeExcludedChildren > 0)
      Result.Include(C->BoundingBox());
  return Result;
}

TBox3D TZelmarTransform::BoundingBox() const
{
  const TBox3D B = LocalBoundingBox();
  // An empty box is passed on as it is, since its corners have no position to transform.
  if (B.IsEmpty())
    return B;
  return FOnlyTranslation ? B.Translate(FTranslation) : B.Transform(Transform());
}

TBox3D TZelmarTransform::WorldBoundingBox() const
{
  // Transforms the local box once by the whole world matrix, and does not start from BoundingBox,
  // because each re-boxing of a rotated box can enlarge it.
  const TBox3D B = LocalBoundingBox();
  return B.IsEmpty() ? B : B.Transform(WorldTransform());
}

// Input ---------------------------------------------------------------------------

bool TZelmarTransform::Press(const TInputPressRelease &Event)
{
  if (!FExists)
    return false;
  // The first child that returns true ends the walk, so its later siblings do not receive the
  // event.
  for (Integer I = 0; I < FChildren.Count(); ++I)
    if (FChildren.FItems[static_cast<size_t>(I)]->Press(Event))
      return true;
  return false;
}

bool TZelmarTransform::Release(const TInputPressRelease &Event)
{
  if (!FExists)
    return false;
  for (Integer I = 0; I < FChildren.Count(); ++I)
    if (FChildren.FItems[static_cast<size_t>(I)]->Release(Event))
      return true;
  return false;
}

bool TZelmarTransform::PointingDevicePress(const TRayCollisionNode &, Single)
{
  return false;
}

bool TZelmarTransform::PointingDeviceRelease(const TRayCollisionNode &, Single, bool)
{
  return false;
}

bool TZelmarTransform::PointingDeviceMove(const TRayCollisionNode &, Single)
{
  return false;
}

// Update --------------------------------------------------------------------------

void TZelmarTransform::Update(Single SecondsPassed, TRemoveType &RemoveMe)
{
  (void)RemoveMe;
  Integer I = 0;
  while (I < BehaviorsCount()) {
    TZelmarBehavior *B = FBehaviors[static_cast<size_t>(I)];
    TRemoveType Request = rtNone;
    B->Update(SecondsPassed, Request);
    if ((Request == rtRemove || Request == rtRemoveAndFree) && I < BehaviorsCount() &&
        FBehaviors[static_cast<size_t>(I)] == B) {
      RemoveBehaviorIndex(I);
      if (Request == rtRemoveAndFree)
        delete B;
    } else
      ++I;
  }
  // Applies what the behaviours queued before the children are walked; the second call below does
  // the same for what the children queued.
  ProcessDelayedRemovals();

  // Rebuilt on each update from the children that exist, for PushPhysicsTransform and
  // NotifyScaleChanged to prune their walks.
  FDescendantHasCollider = false;
  FDescendantHasRigidBody = false;
  I = 0;
  while (I < FChildren.Count()) {
    TZelmarTransform *C = FChildren.FItems[static_cast<size_t>(I)];
    // A child that does not exist is neither updated nor counted for the two flags.
    if (!C->FExists) {
      ++I;
      continue;
    }
    TRemoveType Request = rtNone;
    C->Update(SecondsPassed, Request);
    if (Request == rtRemove || Request == rtRemoveAndFree) {
      const Integer At =
          (I < FChildren.Count() && FChildren.FItems[static_cast<size_t>(I)] == C) ? I : FChildren.IndexOf(C);
      if (At >= 0)
        FChildren.Delete(At);
      if (Request == rtRemoveAndFree)
        delete C;
    } else {
      // Read after the child's update, when its own flags are fresh, so a body at any depth shows
      // up all the way to the top in one walk.
      if (C->FCollider || C->FDescendantHasCollider)
        FDescendantHasCollider = true;
      if (C->FRigidBody || C->FDescendantHasRigidBody)
        FDescendantHasRigidBody = true;
      ++I;
    }
  }
  ProcessDelayedRemovals();
  if (FUpdateListeners)
    FUpdateListeners->CallAll(this);
  // Left out in the editor, so placed objects do not fall while a scene is being designed.
  if (!InsideEditor())
    LegacyGravityUpdate(SecondsPassed);
}

// Rendering -----------------------------------------------------------------------

void TZelmarTransform::CallBeforeRender(TRenderParams &Params)
{
  if (!FOverridesBeforeRender || !Params.RenderingCamera)
    return;
  const TViewVectors View = Params.RenderingCamera->View;
  // Copied before this node's transformation is applied, so the behaviours receive the parent's.
  const TTransformation ParentTransformation = *Params.Transformation;
  bool Recompute = false;
  for (Integer I = 0; I < BehaviorsCount(); ++I) {
    TZelmarBehavior *B = FBehaviors[static_cast<size_t>(I)];
    if (!B->InternalOverridesBeforeRender())
      continue;
    B->BeforeRender(View, ParentTransformation);
    // The behaviour may have removed itself or stopped needing the call. The summary flag is
    // rebuilt after the loop, so that later frames can skip this node.
    if (I < BehaviorsCount() && FBehaviors[static_cast<size_t>(I)] == B &&
        !B->InternalOverridesBeforeRender())
      Recompute = true;
  }
  if (Recompute)
    RecomputeOverridesBeforeRender();
}

namespace {

void WarnNaNMatrix(const TZelmarTransform &T, const TMatrix4 &M)
{
  WriteLogMultiline(
      "Transform",
      Format("Inverse transform of \"%s\" (%s) matrix has NaN value inside:\n%s\n  Matrix source: Center %s, "
             "Rotation %s, Scale %s, ScaleOrientation %s, Translation %s",
             {T.Name(), T.ClassName(), M.ToRawString("  ", "%g"), T.Center().ToString(),
              T.Rotation().ToString(), T.Scale().ToString(), T.ScaleOrientation().ToString(),
              T.Translation().ToString()}));
}

/* Copies the walk's transformation and frustum, applies T's local transformation, and restores on exit. */
class TTransformedParams {
public:
  TTransformedParams(TZelmarTransform &T, TRenderParams &Params)
      : FParams(Params), FSavedTransformation(Params.Transformation), FSavedFrustum(Params.Frustum)
  {
    // Works on a copy held in this object, leaving the caller's transformation intact for the
    // siblings drawn next.
    FTransformation = *Params.Transformation;
    if (Params.Frustum)
      FFrustum = *Params.Frustum;
    // Comes before this node's own values are applied, so the parents' scale goes and the node's
    // own remains.
    if (T.IgnoreParentScale())
      FTransformation.RemoveScale();
    // The frustum moves opposite to the node: for a translation of (5, 0, 0) it shifts by -5 along
    // X, into the node's coordinates.
    if (T.OnlyTranslation()) {
      FTransformation.Translate(T.Translation());
      if (Params.Frustum)
        FFrustum.MoveVar(-T.Translation());
    } else {
      FTransformation.Multiply(T.Center(), T.Rotation(), T.Scale(), T.ScaleOrientation(), T.Translation());
      // Looks at one element only, as a cheap probe on each render; the problem is logged and
      // rendering goes on.
      if (std::isnan(FTransformation.Transform.Data[0][0]))
        WarnNaNMatrix(T, FTransformation.Transform);
      if (Params.Frustum)
        FFrustum = FFrustum.Transform(T.Transform());
    }
    // Params now points into this object, so it must stay alive until the children are drawn. That
    // is also why copying is disabled. A null frustum stays null.
    Params.Transformation = &FTransformation;
    if (Params.Frustum)
      Params.Frustum = &FFrustum;
  }
  // As a destructor it restores the pointers on an exception as well; otherwise they would dangle.
  ~TTransformedParams()
  {
    FParams.Transformation = FSavedTransformation;
    FParams.Frustum = FSavedFrustum;
  }
  TTransformedParams(const TTransformedParams &) = delete;
  TTransformedParams &operator=(const TTransformedParams &) = delete;

private:
  TRenderParams &FParams;
  const TTransformation *FSavedTransformation;
  const TFrustum *FSavedFrustum;
  TTransformation FTransformation;
  TFrustum FFrustum;
};

bool TranslationNearZero(const TVector3 &T)
{
  // Used to skip the transformation altogether, so a node shifted by at most 0.0001 per axis is
  // drawn as if it were not shifted.
  return std::fabs(T.X) <= 1e-4f && std::fabs(T.Y) <= 1e-4f && std::fabs(T.Z) <= 1e-4f;
}

} // namespace

void TZelmarTransform::Render(TRenderParams &Params)
{
  const bool SavedInsideOriginalTree = Params.InsideOriginalTree;
  // Once a node on the way down does not count as a parent, the flag is false for everything below
  // it.
  Params.InsideOriginalTree = SavedInsideOriginalTree && FCountsAsParent;
  const Integer SavedDepthLayer = Params.DepthLayer;
  // rlParent leaves the layer found on entry, so a subtree inherits the nearest explicit choice
  // above it.
  if (FRenderLayer != rlParent)
    Params.DepthLayer = FRenderLayer == rlBack ? 2 : 1;
  // Undoes both changes on each way out, including the early return below and exceptions, so that
  // siblings see the caller's values.
  struct TRestore {
    TRenderParams &P;
    bool Inside;
    Integer Layer;
    ~TRestore()
    {
      P.InsideOriginalTree = Inside;
      P.DepthLayer = Layer;
    }
  } Restore{Params, SavedInsideOriginalTree, SavedDepthLayer};

  CallBeforeRender(Params);
  // The shortcut avoids copying the transformation and frustum. It is not open to a node that
  // ignores its parents' scale, since that has to be removed even without a translation.
  if (FOnlyTranslation && TranslationNearZero(FTranslation) && !FIgnoreParentScale) {
    LocalRender(Params);
    return;
  }
  TTransformedParams Transformed(*this, Params);
  LocalRender(Params);
}

void TZelmarTransform::RenderWithFrustum(const TFrustum &AFrustum, TRenderParams &Params)
{
  const TFrustum *Saved = Params.Frustum;
  Params.Frustum = &AFrustum;
  // The caller's frustum comes back even if Render throws, as AFrustum may not outlive the call.
  struct TRestore {
    TRenderParams &P;
    const TFrustum *F;
    ~TRestore() { P.Frustum = F; }
  } Restore{Params, Saved};
  Render(Params);
}

void TZelmarTransform::LocalRender(TRenderParams &Params)
{
  if (!CheckVisible())
    return;
  // Done before the walk starts, so the indexes below do not run over items that are due to go.
  ProcessDelayedRemovals();
  // What is drawn is whatever GetList() returns, while shadow volumes and resource preparation
  // walk FChildren.
  const TZelmarTransformList &List = GetList();
  for (Integer I = 0; I < List.Count(); ++I)
    List.FItems[static_cast<size_t>(I)]->Render(Params);
}

void TZelmarTransform::RenderShadowVolume(TRenderParams &Params,
                                          TBaseShadowVolumeRenderer &ShadowVolumeRenderer)
{
  if (FOnlyTranslation && TranslationNearZero(FTranslation)) {
    LocalRenderShadowVolume(Params, ShadowVolumeRenderer);
    return;
  }
  TTransformedParams Transformed(*this, Params);
  LocalRenderShadowVolume(Params, ShadowVolumeRenderer);
}

void TZelmarTransform::LocalRenderShadowVolume(TRenderParams &Params,
                                               TBaseShadowVolumeRenderer &ShadowVolumeRenderer)
{
  // Turning CastShadows off silences the whole subtree, not just this node.
  if (!CheckVisible() || !FCastShadows)
    return;
  for (Integer I = 0; I < FChildren.Count(); ++I)
    FChildren.FItems[static_cast<size_t>(I)]->RenderShadowVolume(Params, ShadowVolumeRenderer);
}

void TZelmarTransform::PrepareResources(TPrepareResourcesOptions Options, TPrepareParams &Params)
{
  for (Integer I = 0; I < FChildren.Count(); ++I)
    FChildren.FItems[static_cast<size_t>(I)]->PrepareResources(Options, Params);
  // The flag keeps a second call from registering the callback again, and tells the destructor to
  // remove it.
  if (!FRegisteredGLContextClose) {
    ApplicationProperties().OnGLContextCloseObject().Add(
        TNotifyEvent::Method<&TZelmarTransform::GLContextCloseEvent>(this));
    FRegisteredGLContextClose = true;
  }
}

// Building an X3D node ------------------------------------------------------------

TX3DNode *TZelmarTransform::InternalBuildNode()
{
  TTransformNodeBuilder *Builder = GTransformNodeBuilder;
  if (!Builder)
    return nullptr;
  // Gives a missing rotation a usable axis: (0, 0, 0, 0) becomes (0, 0, 1, 0), still a zero angle.
  // Other values pass unchanged.
  const auto NonZeroRotation = [](const TVector4 &R) {
    return (R.X == 0 && R.Y == 0 && R.Z == 0 && R.W == 0) ? TVector4(0, 0, 1, 0) : R;
  };
  TX3DNode *Node = Builder->CreateTransformNode(Name(), FTranslation, NonZeroRotation(FRotation), FScale,
                                                NonZeroRotation(FScaleOrientation), FCenter);
  // Node belongs to this method until it is returned, so a failure in a child frees it before the
  // exception goes on.
  try {
    if (TX3DNode *Inside = InternalBuildNodeInside())
      Builder->AddChild(Node, Inside);
    // A transient child is left out with its whole subtree, and a child that builds nothing is
    // skipped.
    for (TZelmarTransform *C : FChildren)
      if (!C->ComponentStyle().Contains(csTransient))
        if (TX3DNode *ChildNode = C->InternalBuildNode())
          Builder->AddChild(Node, ChildNode);
  } catch (...) {
    Builder->FreeNode(Node);
    throw;
  }
  return Node;
}

// Serialization -------------------------------------------------------------------

void TZelmarTransform::ChildrenEnumerate(const TSerializationProcess::TGetChildProc &Proc)
{
  for (Integer I = 0; I < FChildren.Count(); ++I) {
    TZelmarTransform *C = FChildren.FItems[static_cast<size_t>(I)];
    // Subcomponents and transient children are not written as list entries. ChildrenClear applies
    // the same test, so loading does not delete children that a file would not bring back.
    if (!C->ComponentStyle().Contains(csSubComponent) && !C->ComponentStyle().Contains(csTransient))
      Proc(C);
  }
}

void TZelmarTransform::ChildrenAdd(TComponent *NewComponent)
{
  // The cast also gives null for a null component, which is why the message has a text for that
  // case.
  auto *C = dynamic_cast<TZelmarTransform *>(NewComponent);
  if (!C)
    throw EInvalidCast(Format("Children of %s must be TZelmarTransform, not %s",
                              {ClassName(), NewComponent ? NewComponent->ClassName() : "nil"}));
  Add(C);
}

void TZelmarTransform::ChildrenClear()
{
  for (Integer I = FChildren.Count() - 1; I >= 0; --I) {
    // Deleting a child unlinks it through its own teardown, which may take other children along,
    // so the index is checked before use.
    if (I >= FChildren.Count())
      continue;
    TZelmarTransform *C = FChildren.FItems[static_cast<size_t>(I)];
    if (!C->ComponentStyle().Contains(csSubComponent) && !C->ComponentStyle().Contains(csTransient))
      delete C;
  }
}

void TZelmarTransform::BehaviorsEnumerate(const TSerializationProcess::TGetChildProc &Proc)
{
  for (TZelmarBehavior *B : FBehaviors)
    if (!B->ComponentStyle().Contains(csSubComponent) && !B->ComponentStyle().Contains(csTransient))
      Proc(B);
}

void TZelmarTransform::BehaviorsAdd(TComponent *NewComponent)
{
  auto *B = dynamic_cast<TZelmarBehavior *>(NewComponent);
  if (!B)
    throw EInvalidCast(Format("Behaviors of %s must be TZelmarBehavior, not %s",
                              {ClassName(), NewComponent ? NewComponent->ClassName() : "nil"}));
  AddBehavior(B);
}

void TZelmarTransform::BehaviorsClear()
{
  for (Integer I = BehaviorsCount() - 1; I >= 0; --I) {
    if (I >= BehaviorsCount())
      continue;
    TZelmarBehavior *B = FBehaviors[static_cast<size_t>(I)];
    // Spares the behaviours that BehaviorsEnumerate leaves out of the saved data.
    if (!B->ComponentStyle().Contains(csSubComponent) && !B->ComponentStyle().Contains(csTransient))
      delete B;
  }
}

void TZelmarTransform::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarComponent::SerializeExtras(SerializationProcess);
  // The names are the keys of the two lists, and the children are handled before the behaviours.
  SerializationProcess.SerializeList(
      "Children",
      TSerializationProcess::TListEnumerateEvent::Method<&TZelmarTransform::ChildrenEnumerate>(this),
      TSerializationProcess::TListAddEvent::Method<&TZelmarTransform::ChildrenAdd>(this),
      TSerializationProcess::TListClearEvent::Method<&TZelmarTransform::ChildrenClear>(this));
  SerializationProcess.SerializeList(
      "Behaviors",
      TSerializationProcess::TListEnumerateEvent::Method<&TZelmarTransform::BehaviorsEnumerate>(this),
      TSerializationProcess::TListAddEvent::Method<&TZelmarTransform::BehaviorsAdd>(this),
      TSerializationProcess::TListClearEvent::Method<&TZelmarTransform::BehaviorsClear>(this));
}

TPropertySections TZelmarTransform::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Exists" || PropertyName == "CastShadows" || PropertyName == "RenderLayer")
    return {psBasic};
  if (PropertyName == "CenterPersistent" || PropertyName == "ScaleOrientationPersistent")
    return {psLayout};
  // These belong to two sections, so they show up in both; names not handled here go to the base
  // class.
  if (PropertyName == "RotationPersistent" || PropertyName == "ScalePersistent" ||
      PropertyName == "TranslationPersistent" || PropertyName == "DirectionPersistent" ||
      PropertyName == "UpPersistent")
    return {psBasic, psLayout};
  return TZelmarComponent::PropertySections(PropertyName);
}

void TZelmarTransform::CollectDesignWarnings(std::vector<std::string> &Lines)
{
  TZelmarComponent::CollectDesignWarnings(Lines);
  const bool HasBody = FRigidBody != nullptr;
  // The hook may not be installed, and then no collider can be found and the result is false.
  const bool HasCollider = PhysicsHooks().ColliderClass && FindBehavior(PhysicsHooks().ColliderClass());
  // Warns when exactly one of the two is present; with neither, the object simply has no physics.
  if (HasBody != HasCollider)
    Lines.push_back("Both TZelmarRigidBody and TZelmarCollider behaviors are required for physics to affect "
                    "this component.");
  if (HasBody && HasCollider) {
    // Y and Z are each compared with X within the tolerance: (2, 2, 2) passes, (1, 1, 1.5) and
    // (-1, -1, -1) are reported.
    if (!(FScale.X > 0 && FScale.Y > 0 && FScale.Z > 0 && SameTolerant4(FScale.X, FScale.Y) &&
          SameTolerant4(FScale.X, FScale.Z)))
      Lines.push_back("Physics engine only supports a uniform scale: all 3 scale components must be equal "
                      "and posititive.");
  } else if (PhysicsHooks().JointClass && FindBehavior(PhysicsHooks().JointClass()))
    Lines.push_back(
        "Physics joint only works if also TZelmarRigidBody and TZelmarCollider behaviors are present.");
}

} // namespace zelmar
