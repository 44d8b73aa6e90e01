#pragma once
// The bindable-node stacks of a scene (Background, Fog, NavigationInfo, Viewpoint):
// the last item is the bound node. Set_Bind is the X3D "set_bind" behaviour; every
// change of the top sends "isBound" and "bindTime" and a bound-changed notification,
// coalesced inside a changes batch.
//
// Main thread only.

#include "engine/base/callback_lists.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar {

class TZelmarSceneCore;
class TAbstractBindableNode;
class TAbstractBackgroundNode;
class TNavigationInfoNode;
class TAbstractViewpointNode;

class TX3DBindableStack : public TX3DNodeList, public TX3DBindableStackBasic {
  ZELMAR_CLASS_NAME(TX3DBindableStack)
public:
  explicit TX3DBindableStack(TZelmarSceneCore *ParentScene) : FParentScene(ParentScene) {}

  TZelmarSceneCore *ParentScene() const { return FParentScene; }
  /* The bound node; null when empty. */
  TAbstractBindableNode *Top() const;
  /* Append, remove the top: no events. */
  void Push(TAbstractBindableNode *Node);
  TAbstractBindableNode *Pop();
  /* Only when empty: Push, then (SendEvents) isBound TRUE and bindTime, then the bound-changed step. */
  void PushIfEmpty(TAbstractBindableNode *Node, bool SendEvents);
  /* The X3D "set_bind" input: true binds (pushes it, or moves it to the top keeping the
     order of the others), false unbinds. */
  void Set_Bind(TAbstractBindableNode *Node, bool Value) override;
  /* VisibleChangeHere of the scene with vcVisibleNonGeometry. */
  void VisibleChangeNonGeometry() override;
  /* Removes nodes no longer in RootNode's graph (inactive parts included); empties for null. */
  void CheckForDeletedNodes(TX3DNode *RootNode, bool SendEvents);
  /* Coalesce bound-changed notifications: one when the outermost batch ends. */
  void BeginChangesBatch() { ++FChangesBatchDepth; }
  void EndChangesBatch();

  TNotifyEvent OnBoundChanged;

protected:
  virtual void DoBoundChanged();

private:
  void DoIsBound(TAbstractBindableNode *Node, bool Value);
  void BoundChanged();

  TZelmarSceneCore *FParentScene;
  Integer FChangesBatchDepth = 0;
  bool FBoundChangedPending = false;
};

class TBackgroundStack : public TX3DBindableStack {
  ZELMAR_CLASS_NAME(TBackgroundStack)
public:
  using TX3DBindableStack::TX3DBindableStack;
  TAbstractBackgroundNode *Top() const;
};

/* Top stays the bindable node: the Fog node's header cannot be included beside the
   transform tree's (see shape_geometry.h). */
class TFogStack : public TX3DBindableStack {
  ZELMAR_CLASS_NAME(TFogStack)
public:
  using TX3DBindableStack::TX3DBindableStack;
};

class TNavigationInfoStack : public TX3DBindableStack {
  ZELMAR_CLASS_NAME(TNavigationInfoStack)
public:
  using TX3DBindableStack::TX3DBindableStack;
  TNavigationInfoNode *Top() const;
};

class TViewpointStack : public TX3DBindableStack {
  ZELMAR_CLASS_NAME(TViewpointStack)
public:
  using TX3DBindableStack::TX3DBindableStack;
  TAbstractViewpointNode *Top() const;
};

} // namespace zelmar
