#pragma once
// TOctree: a tree of axis-aligned boxes over integer item indexes, for collision
// queries and frustum culling. It knows nothing of what an item is: a descendant
// node class gives the box of an item and the rule that puts an item into the
// eight children. The octree never owns the items; the descendant keeps them in
// its own list and the octree stores their positions in it.
//
// Built once (create with a root box enclosing every item, then AddItem on the
// root for each item), then only read. Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/base/typed_lists.h"
#include "engine/math/boxes.h"
#include "engine/math/frustum.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EOctreeMaxDuplicationError, Exception)

struct TOctreeLimits {
  /* The deepest depth a node may have; the root has depth 0. */
  Integer MaxDepth;
  /* The item count at which a leaf is subdivided when one more item arrives. */
  Integer LeafCapacity;
};
using POctreeLimits = TOctreeLimits *;

/* One child of a node: per axis X, Y, Z, false the lower half, true the upper. */
struct TOctreeSubnodeIndex {
  bool Data[3];
  bool &operator[](Integer I) { return Data[I]; }
  bool operator[](Integer I) const { return Data[I]; }
  /* The position in the flat child array: 4 X + 2 Y + Z. */
  Integer Flat() const { return 4 * Data[0] + 2 * Data[1] + Data[2]; }
};

/* "False-True-False" and so on. */
std::string OctreeSubnodeIndexToNiceStr(const TOctreeSubnodeIndex &Index);
bool OctreeSubnodeIndexesEqual(const TOctreeSubnodeIndex &A, const TOctreeSubnodeIndex &B);

/* The middle point of a node of Box: its center (the origin for an empty box). */
inline TVector3 OctreeMiddle(const TBox3D &Box)
{
  return Box.IsEmpty() ? TVector3(0, 0, 0) : Box.Center();
}
/* The box of child Flat (TOctreeSubnodeIndex::Flat) of a node of Box and Middle: on each
   axis the upper child's minimum and the lower child's maximum are the middle. */
inline TBox3D OctreeChildBox(const TBox3D &Box, const TVector3 &Middle, Integer Flat)
{
  TBox3D Result = Box;
  for (Integer Axis = 0; Axis < 3; ++Axis)
    Result.Data[(Flat >> (2 - Axis)) & 1 ? 0 : 1][Axis] = Middle[Axis];
  return Result;
}

using TEnumerateOctreeItemsFunc = TDelegate<void(Integer ItemIndex, bool CollidesForSure)>;

class TOctree;
class TOctreeNode;

/* The class of every node of one tree: creates a node of that class. */
using TOctreeNodeClass = std::unique_ptr<TOctreeNode> (*)(const TBox3D &Box, TOctree *ParentTree,
                                                          TOctreeNode *ParentNode, Integer Depth,
                                                          bool AsLeaf);

/* The creator of node class T, whose constructor takes the arguments of TOctreeNode's. */
template <class T>
std::unique_ptr<TOctreeNode> CreateOctreeNode(const TBox3D &Box, TOctree *ParentTree, TOctreeNode *ParentNode,
                                              Integer Depth, bool AsLeaf)
{
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "node memory aligns as operator new");
  return std::unique_ptr<TOctreeNode>(new (*ParentTree) T(Box, ParentTree, ParentNode, Depth, AsLeaf));
}

class TOctreeNode : public TObject {
  ZELMAR_CLASS_NAME(TOctreeNode)
public:
  /* A leaf with an empty item list, or (AsLeaf false) a node with eight leaf children
     of the tree's node class. An empty Box is accepted for a leaf only: a non-leaf node
     fails the engine check "TOctreeNode.Create error: attempt to create non-leaf node
     with empty bounding box". */
  TOctreeNode(const TBox3D &ABox, TOctree *AParentTree, TOctreeNode *AParentNode, Integer ADepth,
              bool AsLeaf);
  ~TOctreeNode() override;
  TOctreeNode(const TOctreeNode &) = delete;
  TOctreeNode &operator=(const TOctreeNode &) = delete;
  /* A node's memory is its tree's node memory (TOctree::AllocateNodeMemory), given back
     when the tree frees all its nodes: so a node is made with new (Tree), and deleting
     it gives back nothing. */
  static void *operator new(std::size_t Size, TOctree &Tree);
  static void operator delete(void *, TOctree &) {}
  static void operator delete(void *) {}

  /* The box of one item. */
  virtual TBox3D ItemBoundingBox(Integer ItemIndex) = 0;
  /* Adds the item to the right children of this non-leaf node (their AddItem). */
  virtual void PutItemIntoSubNodes(Integer ItemIndex) = 0;
  /* Asked of a full leaf whose subdivision is not futile, before the duplication limit:
     false keeps it a leaf (it grows past its capacity, as a futile one does). The base
     always subdivides. */
  virtual bool SubdivisionWorthwhile() { return true; }

  /* Inserts an item: a full leaf (LeafCapacity items, depth below MaxDepth, some item's
     box not containing the middle point, and SubdivisionWorthwhile) first checks the tree's duplication
     limit (EOctreeMaxDuplicationError, leaving the leaf unchanged) and becomes a
     non-leaf node. */
  void AddItem(Integer ItemIndex);
  Integer ItemsCount() const;

  const TBox3D &Box() const { return FBox; }
  const TVector3 &MiddlePoint() const { return FMiddlePoint; }
  Integer Depth() const { return FDepth; }
  TOctree *ParentTree() const { return FParentTree; }
  TOctreeNode *ParentNode() const { return FParentNode; }
  Single BoundingSphereRadiusSqr() const { return FBoundingSphereRadiusSqr; }
  /* The middle point (kept once: 16 bytes less per node with malloc's rounding). */
  const TVector3 &BoundingSphereCenter() const { return FMiddlePoint; }
  /* The items of a leaf; of a non-leaf node the items below it when the tree keeps
     items in non-leaf nodes, else nullptr. */
  TInt32List *ItemsIndices() const { return FHasItems ? &FItemsIndices : nullptr; }
  bool IsLeaf() const { return FIsLeaf; }
  /* false turns a leaf into a non-leaf node; true on a non-leaf node is not supported
     and raises. Setting the current value does nothing. */
  void SetIsLeaf(bool Value);
  /* nullptr in a leaf. */
  TOctreeNode *TreeSubNodes(const TOctreeSubnodeIndex &Index) const { return TreeSubNodesFlat(Index.Flat()); }
  TOctreeNode *TreeSubNodes(bool X, bool Y, bool Z) const { return TreeSubNodesFlat(4 * X + 2 * Y + Z); }
  TOctreeNode *TreeSubNodesFlat(Integer Index) const
  {
    return FSubNodes ? FSubNodes->Child[Index].get() : nullptr;
  }

  // For a descendant that builds a tree top down (the same tree as adding its items one
  // by one, made in bulk). The tree's figures follow each step; none checks the
  // duplication limit.
  /* This leaf, still without items, becomes a non-leaf node with eight leaf children. */
  void SplitEmptyLeafForBulk();
  /* Appends Count items to the item list (a leaf's, or a non-leaf node's when the tree
     keeps items there). */
  void AppendItemsForBulk(const std::int32_t *Items, std::size_t Count);
  /* The cached answer that subdividing this leaf is futile (every item's box holds the
     middle point), as adding the items one by one would have left it. */
  void SetSubdivisionFutileForBulk() { FSubdivisionFutile = true; }

  /* Per axis, P >= MiddlePoint. */
  TOctreeSubnodeIndex SubnodesWithPoint(const TVector3 &P) const;
  /* The range of children a box touches: per axis low..high, where a box whose maximum
     equals the middle touches both halves and one whose minimum equals it only the upper. */
  void SubnodesWithBox(const TBox3D &ABox, TOctreeSubnodeIndex &SubnodeLow,
                       TOctreeSubnodeIndex &SubnodeHigh) const
  {
    for (Integer Axis = 0; Axis < 3; ++Axis) {
      SubnodeLow[Axis] = ABox.Data[0][Axis] >= FMiddlePoint[Axis];
      SubnodeHigh[Axis] = SubnodeLow[Axis] || !(ABox.Data[1][Axis] < FMiddlePoint[Axis]);
    }
    if (FUnsplitAxes != 0)
      ForUnsplitAxes(SubnodeLow, SubnodeHigh);
  }
  /* The axes (bit 0 X, 1 Y, 2 Z) along which this node's children are not split: there
     the lower children are flat at the box's minimum and hold nothing, the upper ones span
     the whole box, and every item, query and point goes to the upper half. Chosen by a
     descendant in SubdivisionWorthwhile, before the children are made; 0 (the middle
     point splits every axis) unless it does. */
  Integer UnsplitAxes() const { return FUnsplitAxes; }
  void SetUnsplitAxes(Integer Axes) { FUnsplitAxes = static_cast<std::uint8_t>(Axes & 7); }
  /* Where the children meet: the middle point, but on the unsplit axes the box's minimum. */
  TVector3 SplitPoint() const
  {
    TVector3 Result = FMiddlePoint;
    for (Integer Axis = 0; Axis < 3; ++Axis)
      if (FUnsplitAxes & (1 << Axis))
        Result[Axis] = FBox.Data[0][Axis];
    return Result;
  }
  /* The same on X and Y; Z always spans both halves. */
  void SubnodesWithBox2D(const TBox3D &ABox, TOctreeSubnodeIndex &SubnodeLow,
                         TOctreeSubnodeIndex &SubnodeHigh) const;
  /* The frustum may touch the bounding sphere and the box (the simple tests). */
  bool FrustumCollisionPossible(const TFrustum &Frustum) const;
  /* Reports the items in the frustum; items in several leaves may come more than once. */
  void EnumerateCollidingOctreeItems(const TFrustum &Frustum, const TEnumerateOctreeItemsFunc &Func);
  /* Append the children: nearest to Position first, farthest first, or in flat order. */
  void PushChildrenFrontToBack(std::vector<TOctreeNode *> &List, const TVector3 &Position) const;
  void PushChildrenBackToFront(std::vector<TOctreeNode *> &List, const TVector3 &Position) const;
  void PushChildren(std::vector<TOctreeNode *> &List) const;

private:
  friend class TOctree;
  void ForUnsplitAxes(TOctreeSubnodeIndex &Low, TOctreeSubnodeIndex &High) const;
  void CreateTreeSubNodes();
  void EnumerateAllItems(const TEnumerateOctreeItemsFunc &Func);
  void AddToStatistics();
  void RemoveFromStatistics();
  bool SubdivisionFutile();
  void CheckDuplication() const;
  void CollectStatistics(std::vector<Int64> &Leaves, std::vector<Int64> &ItemsInLeaves,
                         std::vector<Int64> &NonLeaves) const;

  TBox3D FBox;
  TVector3 FMiddlePoint;
  Integer FDepth;
  TOctree *FParentTree;
  TOctreeNode *FParentNode;
  Single FBoundingSphereRadiusSqr;
  /* Kept in the node (no allocation of its own); meaningful while FHasItems. */
  mutable TInt32List FItemsIndices;
  bool FHasItems = false;
  bool FIsLeaf;
  bool FCounted = false;
  bool FSubdivisionFutile = false;
  std::uint8_t FUnsplitAxes = 0;
  /* The children of a non-leaf node (a leaf, most nodes of a tree, has none and keeps
     no room for them). */
  struct TSubNodes {
    std::unique_ptr<TOctreeNode> Child[8];
    /* In the tree's node memory, as nodes are. */
    static void *operator new(std::size_t Size, TOctree &Tree);
    static void operator delete(void *, TOctree &) {}
    static void operator delete(void *) {}
  };
  std::unique_ptr<TSubNodes> FSubNodes;
};

class TOctree : public TObject {
  ZELMAR_CLASS_NAME(TOctree)
public:
  /* The root: a leaf of NodeClass with RootBox, depth 0. */
  TOctree(const TOctreeLimits &Limits, const TBox3D &RootBox, TOctreeNodeClass NodeClass,
          bool AItemsInNonLeafNodes);
  ~TOctree() override;
  TOctree(const TOctree &) = delete;
  TOctree &operator=(const TOctree &) = delete;

  void EnumerateCollidingOctreeItems(const TFrustum &Frustum, const TEnumerateOctreeItemsFunc &Func);
  /* A multi-line report of leaves, items and non-leaf nodes per depth. */
  std::string Statistics() const;
  /* Extra statistics of the descendant; empty here. */
  virtual std::string ItemsStatistics() const;
  /* The count of distinct items the descendant holds. */
  virtual Int64 TotalItemsInOctree() const = 0;

  TOctreeNode *TreeRoot() const { return FTreeRoot.get(); }
  TOctreeNodeClass OctreeNodeFinalClass() const { return FOctreeNodeFinalClass; }
  bool ItemsInNonLeafNodes() const { return FItemsInNonLeafNodes; }
  Integer MaxDepth() const { return FMaxDepth; }
  Integer LeafCapacity() const { return FLeafCapacity; }
  /* The limit of TotalItemsInLeafs / TotalItemsInOctree; 64 at creation. Limits()
     .OctreeMaxLeafItems bounds TotalItemsInLeafs as well. */
  Single MaxLeafItemsDuplication() const { return FMaxLeafItemsDuplication; }
  void SetMaxLeafItemsDuplication(Single Value) { FMaxLeafItemsDuplication = Value; }
  Int64 TotalLeafNodes() const { return FTotalLeafNodes; }
  Int64 TotalNonLeafNodes() const { return FTotalNonLeafNodes; }
  /* Items of all leaves together: an item in three leaves counts three times. */
  Int64 TotalItemsInLeafs() const { return FTotalItemsInLeafs; }

  /* Room for a node (or a node's children list) of Size bytes, aligned as operator new
     aligns, kept until the tree frees all its nodes. Nodes are many and small: one bump
     of a pointer in blocks of the tree instead of an allocation each (and none for the
     allocator to sort out once they are freed). */
  void *AllocateNodeMemory(std::size_t Size);

protected:
  /* Frees every node and makes a new empty root leaf (figures back to zero). */
  void RecreateTreeRoot();
  /* While a descendant builds the tree in bulk, new leaves reserve no item list. */
  void SetBuildingInBulk(bool Value) { FBuildingInBulk = Value; }

private:
  friend class TOctreeNode;
  /* The node memory's blocks (declared before the root: freed after the nodes), the
     free room of the last one, and the size of the next one. */
  struct TNodeBlockFree {
    void operator()(void *Block) const;
  };
  std::vector<std::unique_ptr<void, TNodeBlockFree>> FNodeBlocks;
  char *FNodeRoom = nullptr, *FNodeRoomEnd = nullptr;
  std::size_t FNextNodeBlock = 0;
  void FreeNodeMemory();
  std::unique_ptr<TOctreeNode> FTreeRoot;
  TOctreeNodeClass FOctreeNodeFinalClass;
  bool FItemsInNonLeafNodes;
  Integer FMaxDepth;
  Integer FLeafCapacity;
  Single FMaxLeafItemsDuplication = 64.0f;
  Int64 FTotalLeafNodes = 0;
  Int64 FTotalNonLeafNodes = 0;
  Int64 FTotalItemsInLeafs = 0;
  bool FBuildingInBulk = false;
};

} // namespace zelmar
