#pragma once
// The shape tree: the scene's flattened view of its X3D graph. Leaves are shapes
// (TShape, shape.h) and instances of bindable nodes; inner items are groups, made only
// for the graph nodes that change what is active or how things are placed (Switch,
// transforming nodes, invisible groups). TraverseList answers the shapes below an item
// that pass three filters, cached per item and per filter combination until the
// scene's StateHash changes. Every X3D node keeps a link back to the items built from
// it (TX3DNode::InternalSceneShape: nothing, one item, or a TShapeTreeList).
//
// Main thread only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/object.h"
#include "engine/base/base_types.h"
#include "engine/math/boxes.h"
#include "engine/math/transformation.h"

namespace zelmar {

/* Process-wide debugging switch, false by default: the scene core and its shape tree
   log each change they process (InternalChangedField, rebuilds, transform updates,
   octree builds) under the categories "X3D change", "X3D changes" and
   "X3D changes (octree)". Main thread only. */
extern bool ChangesLogging;

class TShape;
class TShapeTreeGroup;
class TX3DNode;
class TX3DGraphTraverseState;
class TSwitchNode;
class TLODNode;
class TProximitySensorNode;
class TVisibilitySensorNode;
class TAbstractBindableNode;
class TAbstractLightNode;
class TZelmarSceneCore;

/* A growable list of pointers without range checks; Clear keeps the buffer. Growth:
   max(Capacity + 4, Capacity * 3 / 2) items when full. */
template <class T> class TZelmarFastList {
public:
  TZelmarFastList() = default;
  TZelmarFastList(const TZelmarFastList &) = delete;
  TZelmarFastList &operator=(const TZelmarFastList &) = delete;

  void Add(T Item)
  {
    if (FCount == FItems.size()) {
      const size_t Grown = std::max(FItems.size() + 4, FItems.size() * 3 / 2);
      FItems.resize(Grown);
    }
    FItems[FCount++] = Item;
  }
  void Clear() { FCount = 0; }
  void EnsureCapacity(size_t N)
  {
    if (FItems.size() < N)
      FItems.resize(N);
  }
  void Assign(const TZelmarFastList &Source)
  {
    EnsureCapacity(Source.FCount);
    std::copy(Source.begin(), Source.end(), FItems.begin());
    FCount = Source.FCount;
  }
  void AddRange(const TZelmarFastList &Source)
  {
    EnsureCapacity(FCount + Source.FCount);
    std::copy(Source.begin(), Source.end(), FItems.begin() + static_cast<std::ptrdiff_t>(FCount));
    FCount += Source.FCount;
  }
  Integer Count() const { return static_cast<Integer>(FCount); }
  size_t Capacity() const { return FItems.size(); }
  T operator[](Integer I) const { return FItems[static_cast<size_t>(I)]; }
  T &operator[](Integer I) { return FItems[static_cast<size_t>(I)]; }
  const T *begin() const { return FItems.data(); }
  const T *end() const { return FItems.data() + FCount; }

private:
  std::vector<T> FItems;
  size_t FCount = 0;
};

class TShapeTree;

/* The list of shapes handed between scene, renderer and octrees. */
class TShapeList : public TZelmarFastList<TShape *> {
public:
  TShapeList() = default;
  /* An independent copy of Tree.TraverseList(OnlyActive, OnlyVisible, OnlyCollidable). */
  TShapeList(TShapeTree &Tree, bool OnlyActive, bool OnlyVisible, bool OnlyCollidable);
};

/* Items of a group (owning) or the items a node is associated with (not owning).
   Final: the node associations tell a list from one item by its exact type. */
class TShapeTreeList final : public TObject {
  ZELMAR_CLASS_NAME(TShapeTreeList)
public:
  explicit TShapeTreeList(bool OwnsItems) : FOwnsItems(OwnsItems) {}
  ~TShapeTreeList() override;
  TShapeTreeList(const TShapeTreeList &) = delete;
  TShapeTreeList &operator=(const TShapeTreeList &) = delete;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TShapeTree *operator[](Integer I) const { return FItems[static_cast<size_t>(I)]; }
  void Add(TShapeTree *Item) { FItems.push_back(Item); }
  /* Removes an occurrence (the first, or when the item is there twice possibly the last;
     not freed); answers whether it was there. */
  bool Remove(TShapeTree *Item);

private:
  std::vector<TShapeTree *> FItems;
  bool FOwnsItems;
};

/* The base of every item of the tree. */
class TShapeTree : public TObject {
  ZELMAR_CLASS_NAME(TShapeTree)
public:
  explicit TShapeTree(TZelmarSceneCore *ParentScene) : FParentScene(ParentScene) {}
  ~TShapeTree() override;
  TShapeTree(const TShapeTree &) = delete;
  TShapeTree &operator=(const TShapeTree &) = delete;

  TZelmarSceneCore *ParentScene() const { return FParentScene; }
  TShapeTreeGroup *ParentTree() const { return FParentTree; }
  Integer Depth() const { return FDepth; }

  /* An upper bound of the number of shapes below (cached). */
  Integer MaxShapesCount();
  /* Appends to List each shape below that passes the filters. */
  virtual void Traverse(TShapeList &List, bool OnlyActive, bool OnlyVisible, bool OnlyCollidable) = 0;
  /* Pushes a new parent transformation down; AnythingChanged is raised by items that change. */
  virtual void FastTransformUpdateCore(bool &AnythingChanged, const TTransformation &ParentTransformation);
  /* Multi-line description: Indent + DebugInfoWithoutChildren + newline (groups add children). */
  virtual std::string DebugInfo(const std::string &Indent = "");
  virtual std::string DebugInfoWithoutChildren() { return ClassName(); }

  /* The shapes below that pass the filters, cached until the scene's StateHash changes.
     Owned by this item; not valid after a structural change. */
  const TShapeList &TraverseList(bool OnlyActive, bool OnlyVisible, bool OnlyCollidable);
  Integer ShapesCount(bool OnlyActive, bool OnlyVisible, bool OnlyCollidable)
  {
    return TraverseList(OnlyActive, OnlyVisible, OnlyCollidable).Count();
  }
  /* The first shape of the (OnlyActive, false, false) list whose original geometry is named Name. */
  TShape *FindGeometryNodeName(const std::string &Name, bool OnlyActive);

  /* Maintains Node's link to the items built from it. The item remembers the nodes
     it is associated with and forgets one that is destroyed (a field change can free
     a node before the scene rebuilds its tree), so it never touches a freed node. */
  void AssociateNode(TX3DNode *Node);
  void UnAssociateNode(TX3DNode *Node);

protected:
  virtual Integer CalculateMaxShapesCount() { return 0; }
  void InvalidateMaxShapesCount();

private:
  friend class TShapeTreeGroup;
  TZelmarSceneCore *FParentScene;
  TShapeTreeGroup *FParentTree = nullptr;
  Integer FDepth = 0;
  Integer FMaxShapesCountCache = -1;
  std::array<std::unique_ptr<TShapeList>, 8> FTraverseListCache;
  std::array<QWord, 8> FTraverseListHash{};
  std::vector<TX3DNode *> FAssociatedNodes;
  void UnlinkNode(TX3DNode *Node);
  void ForgetNode(TX3DNode *Node, bool AllOccurrences);
  static void NodeWithAssociationsDestroyed(TX3DNode &Node);
};

/* Items that own children. BoundedNode: the node whose "visible" field hides the group
   from visible-filtered lists (null when none). */
class TShapeTreeGroup : public TShapeTree {
  ZELMAR_CLASS_NAME(TShapeTreeGroup)
public:
  explicit TShapeTreeGroup(TZelmarSceneCore *ParentScene) : TShapeTree(ParentScene), FChildren(true) {}

  Integer ChildrenCount() const { return FChildren.Count(); }
  TShapeTree *Child(Integer I) const { return FChildren[I]; }
  /* Takes ownership of Child. */
  /* Takes Child; frees it when adding fails (out of memory). */
  void AddChild(TShapeTree *Child);
  /* Removes and frees Child. */
  void RemoveChild(TShapeTree *Child);

  TX3DNode *BoundedNode = nullptr;

  void Traverse(TShapeList &List, bool OnlyActive, bool OnlyVisible, bool OnlyCollidable) override;
  void FastTransformUpdateCore(bool &AnythingChanged, const TTransformation &ParentTransformation) override;
  std::string DebugInfo(const std::string &Indent = "") override;

protected:
  /* Narrows the range of children that count as active; all children here. */
  virtual void ActiveChildrenRange(bool OnlyActive, Integer &First, Integer &Last);
  Integer CalculateMaxShapesCount() override;
  void ChildrenChanged();

private:
  TShapeTreeList FChildren;
};

/* A Switch node: with OnlyActive only the child at whichChoice (none when out of range). */
class TShapeTreeSwitch : public TShapeTreeGroup {
  ZELMAR_CLASS_NAME(TShapeTreeSwitch)
public:
  TShapeTreeSwitch(TZelmarSceneCore *ParentScene, TSwitchNode *Node);
  TSwitchNode *SwitchNode() const { return FSwitchNode; }
  std::string DebugInfoWithoutChildren() override;

protected:
  void ActiveChildrenRange(bool OnlyActive, Integer &First, Integer &Last) override;

private:
  TSwitchNode *FSwitchNode;
};

/* A LOD node: every level is built (one child group per level); with OnlyActive only the
   level chosen for the viewer (Level, 0 until the first UpdateLevel). The node is
   associated with the item. */
class TShapeTreeLOD : public TShapeTreeGroup {
  ZELMAR_CLASS_NAME(TShapeTreeLOD)
public:
  TShapeTreeLOD(TZelmarSceneCore *ParentScene, TLODNode *Node, const TTransformation &Transformation);
  ~TShapeTreeLOD() override;
  TLODNode *LODNode() const { return FLODNode; }
  Integer Level() const { return FLevel; }
  /* The transformation in force at the node (kept up to date by transform updates). */
  const TTransformation &Transformation() const { return FTransformation; }
  /* Chooses the level for a viewer at CameraPosition (scene coordinates); sends
     level_changed (when SendEvents and the node has children) on a change and at the
     first computation. Answers whether the level changed. */
  bool UpdateLevel(const TVector3 &CameraPosition, bool SendEvents);
  void FastTransformUpdateCore(bool &AnythingChanged, const TTransformation &ParentTransformation) override;
  std::string DebugInfoWithoutChildren() override;

protected:
  void ActiveChildrenRange(bool OnlyActive, Integer &First, Integer &Last) override;

private:
  TLODNode *FLODNode;
  TTransformation FTransformation;
  Integer FLevel = 0;
  bool FLevelComputed = false;
};

/* One occurrence of a ProximitySensor in the graph, with the inverse of the
   transformation in force at it and whether the viewer is inside its box. */
class TProximitySensorInstance : public TShapeTree {
  ZELMAR_CLASS_NAME(TProximitySensorInstance)
public:
  TProximitySensorInstance(TZelmarSceneCore *ParentScene, TProximitySensorNode *Node,
                           const TTransformation &Transformation);
  ~TProximitySensorInstance() override;
  TProximitySensorNode *Node() const { return FNode; }
  const TMatrix4 &InverseTransform() const { return FInverseTransform; }
  bool IsActive = false;
  void Traverse(TShapeList &, bool, bool, bool) override {}
  void FastTransformUpdateCore(bool &AnythingChanged, const TTransformation &ParentTransformation) override;
  std::string DebugInfoWithoutChildren() override;

private:
  TProximitySensorNode *FNode;
  TMatrix4 FInverseTransform;
};

/* One occurrence of a VisibilitySensor in the graph: the transformation in force at it
   and the sensor's box transformed by it (scene coordinates). */
class TVisibilitySensorInstance : public TShapeTree {
  ZELMAR_CLASS_NAME(TVisibilitySensorInstance)
public:
  TVisibilitySensorInstance(TZelmarSceneCore *ParentScene, TVisibilitySensorNode *Node,
                            const TTransformation &Transformation);
  ~TVisibilitySensorInstance() override;
  TVisibilitySensorNode *Node() const { return FNode; }
  const TMatrix4 &Transform() const { return FTransform; }
  const TBox3D &Box() const { return FBox; }
  /* Box := the node's box transformed by Transform (after the node's center or size changed). */
  void UpdateBox();
  void Traverse(TShapeList &, bool, bool, bool) override {}
  void FastTransformUpdateCore(bool &AnythingChanged, const TTransformation &ParentTransformation) override;
  std::string DebugInfoWithoutChildren() override;

private:
  TVisibilitySensorNode *FNode;
  TMatrix4 FTransform;
  TBox3D FBox = TBox3D::Empty();
};

/* A node with a transform functionality; TransformState holds the transformation in
   force above the node. The node is associated with the item. */
class TShapeTreeTransform final : public TShapeTreeGroup {
  ZELMAR_CLASS_NAME(TShapeTreeTransform)
public:
  TShapeTreeTransform(TZelmarSceneCore *ParentScene, TX3DNode *TransformNode,
                      const TX3DGraphTraverseState &StateAbove);
  ~TShapeTreeTransform() override;
  TX3DNode *TransformNode() const { return FTransformNode; }
  TX3DGraphTraverseState &TransformState() const { return *FTransformState; }
  bool TransformChanged = false;
  /* Equal to the scene's stamp while the item waits in its list of changed transforms. */
  QWord DirtyListStamp = 0;
  std::string DebugInfoWithoutChildren() override;
  /* Runs FastTransformUpdateCore with TransformState's transformation while
     TransformChanged (an ancestor's update clears the mark of its descendants first). */
  void FastTransformUpdate(bool &AnythingChanged);
  /* TransformState takes ParentTransformation; the children get it multiplied by the
     node's own transformation. Clears TransformChanged. */
  void FastTransformUpdateCore(bool &AnythingChanged, const TTransformation &ParentTransformation) override;

private:
  TX3DNode *FTransformNode;
  std::unique_ptr<TX3DGraphTraverseState> FTransformState;
};

/* A bindable node met by the rebuild (Background, Fog); no shapes. */
class TBindableInstance : public TShapeTree {
  ZELMAR_CLASS_NAME(TBindableInstance)
public:
  TBindableInstance(TZelmarSceneCore *ParentScene, TAbstractBindableNode *Node)
      : TShapeTree(ParentScene), FNode(Node)
  {
  }
  TAbstractBindableNode *Node() const { return FNode; }
  void Traverse(TShapeList &, bool, bool, bool) override {}
  std::string DebugInfoWithoutChildren() override;

private:
  TAbstractBindableNode *FNode;
};

/* A Viewpoint met by the rebuild. */
class TViewpointInstance : public TBindableInstance {
  ZELMAR_CLASS_NAME(TViewpointInstance)
public:
  using TBindableInstance::TBindableInstance;
  std::string DebugInfoWithoutChildren() override;
};

/* A light node met by the rebuild, with the transformation in force at the light (kept
   up to date by transform updates). The node is associated with the item. */
class TLightShapeTreeInstance : public TShapeTree {
  ZELMAR_CLASS_NAME(TLightShapeTreeInstance)
public:
  TLightShapeTreeInstance(TZelmarSceneCore *ParentScene, TAbstractLightNode *Node,
                          const TTransformation &Transformation);
  ~TLightShapeTreeInstance() override;
  TAbstractLightNode *Node() const { return FNode; }
  const TTransformation &Transformation() const { return FTransformation; }
  void Traverse(TShapeList &, bool, bool, bool) override {}
  void FastTransformUpdateCore(bool &AnythingChanged, const TTransformation &ParentTransformation) override;
  std::string DebugInfoWithoutChildren() override;

private:
  TAbstractLightNode *FNode;
  TTransformation FTransformation;
};

/* The number of items Node is associated with: 0, 1 or the list's count. */
Integer AssociatedTreesCount(const TX3DNode *Node);
/* The Index-th associated item; the single item whatever Index. */
TShapeTree *AssociatedTree(const TX3DNode *Node, Integer Index);

} // namespace zelmar
