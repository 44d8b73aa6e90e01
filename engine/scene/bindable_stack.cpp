/*
 * Tracks the active bindable node by editing the inherited node list and then reporting the
 * change. Set_Bind, PushIfEmpty and CheckForDeletedNodes pair each change of the top with
 * BoundChanged, which either calls OnBoundChanged through DoBoundChanged or, inside a batch,
 * leaves a pending flag for EndChangesBatch. Push and Pop touch the list alone, so their direct
 * callers get no notification.
 */
#include "engine/scene/bindable_stack.h"

#include "engine/scene/scene_core.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"

namespace zelmar {

TAbstractBindableNode *TX3DBindableStack::Top() const
{
  return Count() == 0 ? nullptr : static_cast<TAbstractBindableNode *>(Items(Count() - 1));
}

void TX3DBindableStack::Push(TAbstractBindableNode *Node)
{
  Add(Node);
}

TAbstractBindableNode *TX3DBindableStack::Pop()
{
  if (Count() == 0)
    return nullptr;
  return static_cast<TAbstractBindableNode *>(Extract(Count() - 1));
}

void TX3DBindableStack::DoIsBound(TAbstractBindableNode *Node, bool Value)
{
  // Set_Bind passes Top() here unchecked, so null stands for an empty stack: no previous or no
  // next node to tell.
  if (Node == nullptr)
    return;
  Node->EventIsBound->Send(Value, FParentScene->NextEventTime());
  Node->EventBindTime->Send(FParentScene->GetTime(), FParentScene->NextEventTime());
}

void TX3DBindableStack::BoundChanged()
{
  if (FChangesBatchDepth > 0)
    FBoundChangedPending = true;
  else
    DoBoundChanged();
}

void TX3DBindableStack::DoBoundChanged()
{
  if (OnBoundChanged)
    OnBoundChanged(FParentScene);
}

void TX3DBindableStack::EndChangesBatch()
{
  --FChangesBatchDepth;
  if (FChangesBatchDepth == 0 && FBoundChangedPending) {
    // Cleared before the callback, so a handler that opens and closes its own batch does not fire
    // the same notification again.
    FBoundChangedPending = false;
    DoBoundChanged();
  }
}

void TX3DBindableStack::PushIfEmpty(TAbstractBindableNode *Node, bool SendEvents)
{
  if (Count() != 0)
    return;
  Push(Node);
  if (SendEvents)
    DoIsBound(Node, true);
  BoundChanged();
}

void TX3DBindableStack::Set_Bind(TAbstractBindableNode *Node, bool Value)
{
  const Integer Index = IndexOf(Node);
  TAbstractBindableNode *OldTop = Top();
  if (Value) {
    if (Index == -1) {
      DoIsBound(OldTop, false);
      Push(Node);
    } else if (Index != Count() - 1) {
      // ISO/IEC 19775: the node moves to the top; the others keep their order.
      DoIsBound(OldTop, false);
      // With [A, B, C], binding A sends isBound FALSE to C, extracts index 0 to leave [B, C], then
      // pushes to give [B, C, A].
      Extract(Index);
      Push(Node);
    } else {
      return;
    }
    DoIsBound(Node, true);
    BoundChanged();
  } else {
    if (Index == -1)
      return;
    if (Index == Count() - 1) {
      DoIsBound(Node, false);
      Delete(Index);
      DoIsBound(Top(), true);
      BoundChanged();
    } else {
      Delete(Index);
    }
  }
}

void TX3DBindableStack::VisibleChangeNonGeometry()
{
  FParentScene->VisibleChangeHere({vcVisibleNonGeometry});
}

void TX3DBindableStack::CheckForDeletedNodes(TX3DNode *RootNode, bool SendEvents)
{
  if (RootNode == nullptr) {
    Clear();
    return;
  }
  bool TopRemoved = false;
  Integer I = 0;
  while (I < Count()) {
    if (!RootNode->IsNodePresent(Items(I), false)) {
      // The index stays put after a deletion because the next item slides into it. Removing B and
      // C from [A, B, C] sets this to false for B, then true for C, now last at index 1.
      TopRemoved = I == Count() - 1;
      Delete(I);
    } else {
      ++I;
    }
  }
  if (SendEvents && TopRemoved && Count() != 0)
    DoIsBound(Top(), true);
  if (TopRemoved)
    BoundChanged();
}

TAbstractBackgroundNode *TBackgroundStack::Top() const
{
  // The cast is unchecked, so only background nodes may be pushed on this stack.
  return static_cast<TAbstractBackgroundNode *>(TX3DBindableStack::Top());
}

TNavigationInfoNode *TNavigationInfoStack::Top() const
{
  return static_cast<TNavigationInfoNode *>(TX3DBindableStack::Top());
}

TAbstractViewpointNode *TViewpointStack::Top() const
{
  return static_cast<TAbstractViewpointNode *>(TX3DBindableStack::Top());
}

} // namespace zelmar
