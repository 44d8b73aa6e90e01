/*
 * Builds and queries a tree of boxes in which each leaf lists item indexes and a full leaf splits
 * into eight children. Items enter at the root through AddItem, which hands them down with the
 * descendant's PutItemIntoSubNodes, and that in turn calls AddItem on the children. The nodes
 * update leaf, node and item totals kept in the tree, and the duplication limit reads these before
 * a split. Node memory comes from blocks owned by the tree, so every node must be destroyed before
 * the blocks are released. Frustum queries walk down from the root and stop testing once a box is
 * wholly inside.
 */
#include "engine/scene/octree.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <span>

#include "engine/base/format.h"
#include "engine/base/limits.h"

namespace zelmar {

std::string OctreeSubnodeIndexToNiceStr(const TOctreeSubnodeIndex &Index)
{
  auto Text = [](bool B) { return B ? "True" : "False"; };
  return std::string(Text(Index[0])) + "-" + Text(Index[1]) + "-" + Text(Index[2]);
}

bool OctreeSubnodeIndexesEqual(const TOctreeSubnodeIndex &A, const TOctreeSubnodeIndex &B)
{
  return A[0] == B[0] && A[1] == B[1] && A[2] == B[2];
}

// TOctreeNode ----------------------------------------------------------------------

TOctreeNode::TOctreeNode(const TBox3D &ABox, TOctree *AParentTree, TOctreeNode *AParentNode, Integer ADepth,
                         bool AsLeaf)
    : FBox(ABox), FDepth(ADepth), FParentTree(AParentTree), FParentNode(AParentNode), FIsLeaf(AsLeaf)
{
  FMiddlePoint = OctreeMiddle(FBox);
  if (FBox.IsEmpty()) {
    if (!AsLeaf)
      Check(false, "TOctreeNode.Create error: attempt to create non-leaf node with empty bounding box");
    // An empty box has no corners to measure, so its sphere is a point at the origin. Otherwise
    // the squared radius is the distance from center to corner: a box of size 2 x 4 x 4 gives 1 +
    // 4 + 4 = 9.
    FBoundingSphereRadiusSqr = 0;
  } else
    FBoundingSphereRadiusSqr = PointsDistanceSqr(FMiddlePoint, FBox.Data[0]);
  // A leaf filled item by item starts with room for a quarter of the leaf capacity, at least 4: 10
  // for a capacity of 40, 4 for a capacity of 8.
  if (AsLeaf) {
    FHasItems = true;
    // A tree built in bulk gives each leaf its whole list at once.
    if (!FParentTree->FBuildingInBulk)
      FItemsIndices.SetCapacity(std::max(FParentTree->FLeafCapacity / 4, 4));
  } else {
    if (FParentTree->FItemsInNonLeafNodes)
      FHasItems = true;
    CreateTreeSubNodes();
  }
  AddToStatistics();
}

TOctreeNode::~TOctreeNode() = default;

void *TOctreeNode::operator new(std::size_t Size, TOctree &Tree)
{
  return Tree.AllocateNodeMemory(Size);
}

void *TOctreeNode::TSubNodes::operator new(std::size_t Size, TOctree &Tree)
{
  return Tree.AllocateNodeMemory(Size);
}

void TOctreeNode::CreateTreeSubNodes()
{
  // The children are created as leaves, so construction goes one level down and no further. Flat 5
  // (4 + 1) is the upper half on X, the lower on Y and the upper on Z. SplitPoint reads the
  // unsplit axes, which therefore have to be set before this call.
  FSubNodes.reset(new (*FParentTree) TSubNodes());
  for (Integer Flat = 0; Flat < 8; ++Flat)
    FSubNodes->Child[Flat] = FParentTree->FOctreeNodeFinalClass(OctreeChildBox(FBox, SplitPoint(), Flat),
                                                                FParentTree, this, FDepth + 1, true);
}

void TOctreeNode::AddToStatistics()
{
  // Adds the whole item list of a leaf at once. While FCounted is false, AddItem and
  // AppendItemsForBulk leave the total alone, or their items would be counted twice here.
  if (FIsLeaf) {
    ++FParentTree->FTotalLeafNodes;
    FParentTree->FTotalItemsInLeafs += ItemsCount();
  } else
    ++FParentTree->FTotalNonLeafNodes;
  FCounted = true;
}

void TOctreeNode::RemoveFromStatistics()
{
  // Must run while FIsLeaf and the item list still have the values that were counted; changing
  // either first would subtract from the wrong total or by the wrong amount.
  if (FIsLeaf) {
    --FParentTree->FTotalLeafNodes;
    FParentTree->FTotalItemsInLeafs -= ItemsCount();
  } else
    --FParentTree->FTotalNonLeafNodes;
  FCounted = false;
}

Integer TOctreeNode::ItemsCount() const
{
  return FHasItems ? Integer(FItemsIndices.Count()) : 0;
}

bool TOctreeNode::SubdivisionFutile()
{
  if (FSubdivisionFutile)
    return true;
  // One item that misses the middle point is enough to make a split useful. An empty list gives
  // true, so with a leaf capacity of 0 AddItem never splits a leaf.
  for (const std::int32_t Item : FItemsIndices)
    if (!ItemBoundingBox(Item).Contains(FMiddlePoint))
      return false;
  // Every item holds the middle point: each would land in all eight children.
  FSubdivisionFutile = true;
  return true;
}

void TOctreeNode::CheckDuplication() const
{
  const TOctree &Tree = *FParentTree;
  const Int64 InOctree = Tree.TotalItemsInOctree();
  // The ratio is leaf entries per distinct item: with 100 items and a limit of 64, the check fails
  // above 6400 entries. With no distinct items the ratio is taken as 0, which avoids a division by
  // zero and leaves only the absolute limit.
  const Double Duplication = InOctree > 0 ? Double(Tree.FTotalItemsInLeafs) / Double(InOctree) : 0;
  if (Duplication > Tree.FMaxLeafItemsDuplication || Tree.FTotalItemsInLeafs > Limits().OctreeMaxLeafItems)
    throw EOctreeMaxDuplicationError(Format(
        "Too much duplication in octree. Refusing to construct octree further, as it would likely only waste "
        "memory and loading time.\n"
        "In game, avoid using PreciseCollisions=true for this scene. Use physics and simple colliders to "
        "detect "
        "collisions with this object.\n"
        "This can happen when you have items that span multiple octree subnodes, but not zero and not all of "
        "them (like very thin triangles long in only 1 axis)\n"
        "Details:\n"
        "- TotalItemsInOctree = %d\n"
        "- TotalItemsInLeafs = %d\n"
        "- Current Duplication = TotalItemsInLeafs / TotalItemsInOctree = %f\n"
        "- Maximum Duplication = %f\n"
        "- Maximum TotalItemsInLeafs = %d",
        {InOctree, Tree.FTotalItemsInLeafs, Duplication, Double(Tree.FMaxLeafItemsDuplication),
         Limits().OctreeMaxLeafItems}));
}

void TOctreeNode::AddItem(Integer ItemIndex)
{
  // The count is compared for equality, so the question is put only when the leaf is exactly full.
  // With capacity 10 the 11th item asks; if the split is refused, the 12th finds 11 items and is
  // simply appended. SubdivisionWorthwhile comes last, so a descendant is asked only about leaves
  // that could otherwise split.
  if (FIsLeaf && ItemsCount() == FParentTree->FLeafCapacity && FDepth < FParentTree->FMaxDepth &&
      !SubdivisionFutile() && SubdivisionWorthwhile()) {
    // Checked before the split, when the new item is not yet in this leaf, so an exception leaves
    // its list as it was.
    CheckDuplication();
    SetIsLeaf(false);
  }
  // Tested again because the split above may have just made this a non-leaf node, in which case
  // the new item goes down to the children.
  if (FIsLeaf) {
    if (FCounted)
      ++FParentTree->FTotalItemsInLeafs;
    FItemsIndices.Add(ItemIndex);
  } else {
    if (FParentTree->FItemsInNonLeafNodes)
      FItemsIndices.Add(ItemIndex);
    PutItemIntoSubNodes(ItemIndex);
  }
}

void TOctreeNode::SetIsLeaf(bool Value)
{
  if (Value == FIsLeaf)
    return;
  if (Value) {
    FItemsIndices = TInt32List();
    FHasItems = true;
    throw Exception(
        "TODO -- setting from not-leaf back to leaf not implemented yet (because not used anywhere)");
  }
  if (FBox.IsEmpty())
    Check(false, "TOctreeNode.Create error: attempt to create non-leaf node with empty bounding box");
  // The node leaves the totals as a leaf and returns below as a non-leaf node. In between, the new
  // children count themselves and the items they receive, so each entry moves from this leaf's
  // share to theirs.
  RemoveFromStatistics();
  FSubdivisionFutile = false;
  CreateTreeSubNodes();
  // Each item goes through the AddItem of the children, which may fill up and split in turn. The
  // list can be dropped only after this loop.
  for (const std::int32_t Item : FItemsIndices)
    PutItemIntoSubNodes(Item);
  if (!FParentTree->FItemsInNonLeafNodes) {
    FItemsIndices = TInt32List();
    FHasItems = false;
  }
  FIsLeaf = false;
  AddToStatistics();
}

// Does the work of SetIsLeaf(false) without handing down items, since there are none yet; the
// caller fills the children afterwards with AppendItemsForBulk.
void TOctreeNode::SplitEmptyLeafForBulk()
{
  if (!FIsLeaf || ItemsCount() != 0)
    Check(false, "TOctreeNode.SplitEmptyLeafForBulk: not an empty leaf");
  if (FBox.IsEmpty())
    Check(false, "TOctreeNode.Create error: attempt to create non-leaf node with empty bounding box");
  RemoveFromStatistics();
  FSubdivisionFutile = false;
  CreateTreeSubNodes();
  if (!FParentTree->FItemsInNonLeafNodes) {
    FItemsIndices = TInt32List();
    FHasItems = false;
  }
  FIsLeaf = false;
  AddToStatistics();
}

void TOctreeNode::AppendItemsForBulk(const std::int32_t *Items, std::size_t Count)
{
  // A non-leaf node of a tree that keeps items only in leaves has no list, so the call does
  // nothing there. Unlike AddItem, appending never splits a leaf, even past its capacity.
  if (!FHasItems || Count == 0)
    return;
  FItemsIndices.AddArray(std::span<const std::int32_t>(Items, Count));
  if (FIsLeaf && FCounted)
    FParentTree->FTotalItemsInLeafs += Int64(Count);
}

TOctreeSubnodeIndex TOctreeNode::SubnodesWithPoint(const TVector3 &P) const
{
  // A point exactly on a middle plane belongs to the upper half, the same rule the box tests use,
  // so a point and a box touching it agree on the child.
  TOctreeSubnodeIndex Result{{P.X >= FMiddlePoint.X, P.Y >= FMiddlePoint.Y, P.Z >= FMiddlePoint.Z}};
  for (Integer Axis = 0; Axis < 3; ++Axis)
    if (FUnsplitAxes & (1 << Axis))
      Result[Axis] = true;
  return Result;
}

void TOctreeNode::ForUnsplitAxes(TOctreeSubnodeIndex &Low, TOctreeSubnodeIndex &High) const
{
  for (Integer Axis = 0; Axis < 3; ++Axis)
    if (FUnsplitAxes & (1 << Axis)) {
      Low[Axis] = true;
      High[Axis] = true;
    }
}

namespace {

void AxisRange(const TBox3D &Box, const TVector3 &Middle, Integer Axis, TOctreeSubnodeIndex &Low,
               TOctreeSubnodeIndex &High)
{
  // Starts with both halves and narrows. With the middle at 5, a box from 1 to 4 gets the lower
  // half only, 1 to 5 gets both, and 5 to 9 the upper half only.
  Low[Axis] = false;
  High[Axis] = true;
  if (Box.Data[0][Axis] >= Middle[Axis])
    Low[Axis] = true;
  else if (Box.Data[1][Axis] < Middle[Axis])
    High[Axis] = false;
}

} // namespace

void TOctreeNode::SubnodesWithBox2D(const TBox3D &ABox, TOctreeSubnodeIndex &SubnodeLow,
                                    TOctreeSubnodeIndex &SubnodeHigh) const
{
  for (Integer Axis = 0; Axis < 2; ++Axis)
    AxisRange(ABox, FMiddlePoint, Axis, SubnodeLow, SubnodeHigh);
  SubnodeLow[2] = false;
  SubnodeHigh[2] = true;
  if (FUnsplitAxes != 0)
    ForUnsplitAxes(SubnodeLow, SubnodeHigh);
}

bool TOctreeNode::FrustumCollisionPossible(const TFrustum &Frustum) const
{
  return Frustum.SphereCollisionPossibleSimple(FMiddlePoint, FBoundingSphereRadiusSqr) &&
         Frustum.Box3DCollisionPossibleSimple(FBox);
}

void TOctreeNode::EnumerateCollidingOctreeItems(const TFrustum &Frustum,
                                                const TEnumerateOctreeItemsFunc &Func)
{
  if (!Frustum.SphereCollisionPossibleSimple(FMiddlePoint, FBoundingSphereRadiusSqr))
    return;
  // A box partly in the frustum is refined down to its leaves, whose items are reported with
  // false, meaning the item itself may still be outside. A box wholly inside needs no more tests
  // below it, and its items are reported with true.
  switch (Frustum.Box3DCollisionPossible(FBox)) {
  case fcNoCollision:
    return;
  case fcSomeCollisionPossible:
    if (FIsLeaf)
      for (const std::int32_t Item : FItemsIndices)
        Func(Item, false);
    else
      for (const auto &Child : FSubNodes->Child)
        Child->EnumerateCollidingOctreeItems(Frustum, Func);
    return;
  case fcInsideFrustum:
    EnumerateAllItems(Func);
    return;
  }
}

void TOctreeNode::EnumerateAllItems(const TEnumerateOctreeItemsFunc &Func)
{
  // A non-leaf node holds items only when the tree keeps them there; else they live in
  // the leaves below.
  if (FHasItems) {
    for (const std::int32_t Item : FItemsIndices)
      Func(Item, true);
  } else if (FSubNodes)
    for (const auto &Child : FSubNodes->Child)
      Child->EnumerateAllItems(Func);
}

namespace {

/* The children nearest to a point first: the child holding it, then those across one,
   two and three middle planes. Each entry says which axes to flip. */
constexpr bool FrontToBackFlips[8][3] = {{false, false, false}, {true, false, false}, {false, true, false},
                                         {false, false, true},  {false, true, true},  {true, false, true},
                                         {true, true, false},   {true, true, true}};

} // namespace

void TOctreeNode::PushChildrenFrontToBack(std::vector<TOctreeNode *> &List, const TVector3 &Position) const
{
  // Flips are relative to the child holding Position: if that is upper X, lower Y, lower Z, the
  // flip of X alone gives the child lower on all three axes. Call this on a non-leaf node; a leaf
  // would push eight null pointers.
  const TOctreeSubnodeIndex B = SubnodesWithPoint(Position);
  for (const auto &Flip : FrontToBackFlips)
    List.push_back(TreeSubNodes(B[0] != Flip[0], B[1] != Flip[1], B[2] != Flip[2]));
}

void TOctreeNode::PushChildrenBackToFront(std::vector<TOctreeNode *> &List, const TVector3 &Position) const
{
  const TOctreeSubnodeIndex B = SubnodesWithPoint(Position);
  // Walks the same table from its end, giving the exact reverse of PushChildrenFrontToBack.
  for (Integer I = 7; I >= 0; --I) {
    const auto &Flip = FrontToBackFlips[I];
    List.push_back(TreeSubNodes(B[0] != Flip[0], B[1] != Flip[1], B[2] != Flip[2]));
  }
}

void TOctreeNode::PushChildren(std::vector<TOctreeNode *> &List) const
{
  for (Integer I = 0; I < 8; ++I)
    List.push_back(TreeSubNodesFlat(I));
}

void TOctreeNode::CollectStatistics(std::vector<Int64> &Leaves, std::vector<Int64> &ItemsInLeaves,
                                    std::vector<Int64> &NonLeaves) const
{
  const std::size_t D = std::size_t(FDepth);
  // The arrays have one slot per depth, sized by the caller; nodes deeper than that are left out
  // of the report.
  if (D >= Leaves.size())
    return;
  if (FIsLeaf) {
    ++Leaves[D];
    ItemsInLeaves[D] += ItemsCount();
  } else {
    ++NonLeaves[D];
    for (const auto &Child : FSubNodes->Child)
      Child->CollectStatistics(Leaves, ItemsInLeaves, NonLeaves);
  }
}

// TOctree --------------------------------------------------------------------------

TOctree::TOctree(const TOctreeLimits &Limits, const TBox3D &RootBox, TOctreeNodeClass NodeClass,
                 bool AItemsInNonLeafNodes)
    : FOctreeNodeFinalClass(NodeClass), FItemsInNonLeafNodes(AItemsInNonLeafNodes),
      FMaxDepth(Limits.MaxDepth), FLeafCapacity(Limits.LeafCapacity)
{
  // Created in the body, not in the initializer list: FTreeRoot is declared before the node class
  // and limits, and the root's constructor already reads the tree's fields and adds to its totals.
  FTreeRoot = FOctreeNodeFinalClass(RootBox, this, nullptr, 0, true);
}

TOctree::~TOctree() = default;

void TOctree::TNodeBlockFree::operator()(void *Block) const
{
  std::free(Block);
}

void *TOctree::AllocateNodeMemory(std::size_t Size)
{
  constexpr std::size_t Alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  constexpr std::size_t FirstBlock = std::size_t(1) << 12, LargestBlock = std::size_t(1) << 22;
  // Rounds up so that the next free address stays aligned: with an alignment of 16, a size of 100
  // becomes 112.
  Size = (Size + Alignment - 1) / Alignment * Alignment;
  // Both pointers start as null, so the first request finds no room and gets a block. What is left
  // of the previous block is not used again.
  if (Size > std::size_t(FNodeRoomEnd - FNodeRoom)) {
    // Blocks double from 4 KiB to 4 MiB: a small tree takes little, a large one few blocks.
    FNextNodeBlock = std::min(std::max(FNextNodeBlock * 2, FirstBlock), LargestBlock);
    // A request larger than the planned block gets a block of its own size.
    const std::size_t Bytes = std::max(FNextNodeBlock, Size);
    void *const Block = std::malloc(Bytes);
    if (!Block)
      throw std::bad_alloc();
    FNodeBlocks.emplace_back(Block);
    FNodeRoom = static_cast<char *>(Block);
    FNodeRoomEnd = FNodeRoom + Bytes;
  }
  void *const Result = FNodeRoom;
  FNodeRoom += Size;
  return Result;
}

void TOctree::FreeNodeMemory()
{
  // Releases raw memory without running node destructors, so the root must be reset first.
  // Clearing the pointers makes the next request start a new block.
  FNodeBlocks.clear();
  FNodeRoom = FNodeRoomEnd = nullptr;
  FNextNodeBlock = 0;
}

void TOctree::RecreateTreeRoot()
{
  // The box is copied because the root that holds it is destroyed next. The totals are zeroed by
  // hand, as destroyed nodes do not subtract themselves, and before the new root is made, since it
  // counts itself as one leaf.
  const TBox3D RootBox = FTreeRoot->Box();
  FTreeRoot.reset();
  FreeNodeMemory();
  FTotalLeafNodes = 0;
  FTotalNonLeafNodes = 0;
  FTotalItemsInLeafs = 0;
  FTreeRoot = FOctreeNodeFinalClass(RootBox, this, nullptr, 0, true);
}

void TOctree::EnumerateCollidingOctreeItems(const TFrustum &Frustum, const TEnumerateOctreeItemsFunc &Func)
{
  FTreeRoot->EnumerateCollidingOctreeItems(Frustum, Func);
}

std::string TOctree::ItemsStatistics() const
{
  return "";
}

std::string TOctree::Statistics() const
{
  const std::size_t Depths = std::size_t(std::max(FMaxDepth, 0)) + 1;
  std::vector<Int64> Leaves(Depths), ItemsInLeaves(Depths), NonLeaves(Depths);
  FTreeRoot->CollectStatistics(Leaves, ItemsInLeaves, NonLeaves);

  const char *Line = "  %-12s%4d leaves (%6d items in leaves), %4d non-leaf nodes.\n";
  std::string Result = "Octree statistics :\n";
  for (Integer Depth = 0; Depth <= FMaxDepth; ++Depth) {
    const std::string Label = "Depth " + Format("%3d", {Depth}) + " :";
    Result += Format(Line, {Label, Leaves[Depth], ItemsInLeaves[Depth], NonLeaves[Depth]});
    // A depth without non-leaf nodes has no children below it, so the remaining depths would be
    // rows of zeros.
    if (NonLeaves[Depth] == 0 && Depth < FMaxDepth) {
      Result += Format("  No nodes on lower depths (%d ... %d).\n", {Depth + 1, FMaxDepth});
      break;
    }
  }
  Result += Format(Line, {"SUM :", FTotalLeafNodes, FTotalItemsInLeafs, FTotalNonLeafNodes});
  Result += "\n";
  Result +=
      Format("  Octree constructed with limits: max depth %d, leaf capacity %d.", {FMaxDepth, FLeafCapacity});
  Result += "\n";
  Result += ItemsStatistics();
  return Result;
}

} // namespace zelmar
