// The generic octree: insertion, subdivision limits, child ranges and orders,
// frustum enumeration and statistics, over items that are plain boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/base/limits.h"
#include "engine/math/projection.h"
#include "engine/scene/octree.h"

using namespace zelmar;

namespace {

// Drives the generic octree with the simplest possible items, boxes in a vector that nodes know
// only by index. Adding a box stores it and hands its index to the root; once a node is split,
// PutItemIntoSubNodes passes the index on to the children the box covers, so one item may sit in
// several leaves. Walk recounts nodes and entries from the finished tree, to be compared with the
// totals the tree keeps while it grows. On the unit cube the root's middle is 0.5 on each axis,
// which decides the expected children in the tests.
class TBoxOctree;

/* Items are boxes; an item goes into every child its box's range covers. */
class TBoxOctreeNode : public TOctreeNode {
public:
  using TOctreeNode::TOctreeNode;
  // Defined after TBoxOctree, since its body needs the complete class.
  TBox3D ItemBoundingBox(Integer ItemIndex) override;
  void PutItemIntoSubNodes(Integer ItemIndex) override
  {
    TOctreeSubnodeIndex Low, High;
    SubnodesWithBox(ItemBoundingBox(ItemIndex), Low, High);
    // Each axis runs over lower (0), upper (1) or both. A box from 0.1 to 0.9 on X and 0.1 to 0.2
    // on Y and Z, in the unit cube, has Low 0,0,0 and High 1,0,0 and so goes into two children.
    for (Integer X = Low[0]; X <= Integer(High[0]); ++X)
      for (Integer Y = Low[1]; Y <= Integer(High[1]); ++Y)
        for (Integer Z = Low[2]; Z <= Integer(High[2]); ++Z)
          TreeSubNodes(X, Y, Z)->AddItem(ItemIndex);
  }
};

class TBoxOctree : public TOctree {
public:
  // The factory function lets the generic tree create nodes of this kind when it splits a leaf.
  // InNonLeaf makes inner nodes keep a list of items as well; without it their ItemsIndices is
  // null.
  TBoxOctree(Integer MaxDepth, Integer LeafCapacity, const TBox3D &Root, bool InNonLeaf = false)
      : TOctree(TOctreeLimits{MaxDepth, LeafCapacity}, Root, &CreateOctreeNode<TBoxOctreeNode>, InNonLeaf)
  {
  }
  // Counts a box once however many leaves hold it, unlike TotalItemsInLeafs. The two together show
  // how much the tree duplicates.
  Int64 TotalItemsInOctree() const override { return Int64(Items.size()); }
  void Add(const TBox3D &Box)
  {
    // The box must be stored first, because AddItem can ask for its bounds at once. If AddItem
    // throws, the box stays in Items, and the duplication test counts on that.
    Items.push_back(Box);
    TreeRoot()->AddItem(Integer(Items.size() - 1));
  }
  // Nodes refer to boxes by position here, so entries must not be removed or reordered.
  std::vector<TBox3D> Items;
};

TBox3D TBoxOctreeNode::ItemBoundingBox(Integer ItemIndex)
{
  // The cast is unchecked: these nodes may only belong to a TBoxOctree.
  return static_cast<TBoxOctree *>(ParentTree())->Items[std::size_t(ItemIndex)];
}

const TBox3D UnitCube = Box3D(TVector3(0, 0, 0), TVector3(1, 1, 1));

// A box without extent has the same low and high child on each axis, so it lands in exactly one
// leaf. Tests that must avoid duplication use it.
TBox3D PointBox(const TVector3 &P)
{
  return Box3D(P, P);
}

// ItemsInLeaves counts entries, so an item held by two leaves adds two.
struct TWalk {
  Int64 Leaves = 0, NonLeaves = 0, ItemsInLeaves = 0;
  Integer MaxDepth = 0;
};

// Adds to W without clearing it, so each tree needs a fresh TWalk. On the way down it also checks
// the links between parent and child.
void Walk(const TOctreeNode *Node, TWalk &W)
{
  W.MaxDepth = std::max(W.MaxDepth, Node->Depth());
  if (Node->IsLeaf()) {
    ++W.Leaves;
    W.ItemsInLeaves += Node->ItemsCount();
    // A leaf has no children, also when its list of children is asked for.
    std::vector<TOctreeNode *> Children;
    // For a leaf this yields eight null entries, not an empty list, so a traversal has to test for
    // a leaf or for null.
    Node->PushChildren(Children);
    EXPECT_EQ(std::vector<TOctreeNode *>(8, nullptr), Children);
    for (Integer I = 0; I < 8; ++I)
      EXPECT_EQ(nullptr, Node->TreeSubNodesFlat(I));
    return;
  }
  ++W.NonLeaves;
  // A split node has all eight children, even where some hold no items.
  for (Integer I = 0; I < 8; ++I) {
    const TOctreeNode *C = Node->TreeSubNodesFlat(I);
    EXPECT_EQ(Node, C->ParentNode());
    EXPECT_EQ(Node->Depth() + 1, C->Depth());
    Walk(C, W);
  }
}

// Node must have a list: a leaf, or an inner node of a tree that keeps items there.
std::set<Integer> LeafItems(const TOctreeNode *Node)
{
  std::set<Integer> Result(Node->ItemsIndices()->begin(), Node->ItemsIndices()->end());
  return Result;
}

} // namespace

TEST(Octree, RandomInsertionKeepsTotalsAndTiling)
{
  // A fixed seed gives the same boxes on every run.
  std::mt19937 Random(5);
  std::uniform_real_distribution<float> D(0, 1);
  TBoxOctree Tree(5, 4, UnitCube);
  for (int I = 0; I < 400; ++I) {
    const TVector3 P(D(Random), D(Random), D(Random));
    Tree.Add(Box3D(P, P + TVector3(0.01f, 0.01f, 0.01f)));
  }
  TWalk W;
  Walk(Tree.TreeRoot(), W);
  EXPECT_EQ(W.Leaves, Tree.TotalLeafNodes());
  EXPECT_EQ(W.NonLeaves, Tree.TotalNonLeafNodes());
  EXPECT_EQ(W.ItemsInLeaves, Tree.TotalItemsInLeafs());
  // A split turns one leaf into an inner node with eight leaves, seven more than before. Starting
  // from a single leaf, 3 splits give 1 + 7 * 3 = 22 leaves.
  EXPECT_EQ(1 + 7 * W.NonLeaves, W.Leaves);
  EXPECT_LE(W.MaxDepth, 5);
  // The root and its eight children make nine inner nodes, so at least this many shows that
  // splitting went on below the root.
  EXPECT_GT(W.NonLeaves, 8);
  // Children tile their parent: lower halves end at the middle, upper halves begin there.
  const TOctreeNode *Root = Tree.TreeRoot();
  for (Integer I = 0; I < 8; ++I) {
    const TBox3D &B = Root->TreeSubNodesFlat(I)->Box();
    // The flat index holds X in bit 4, Y in bit 2 and Z in bit 1. Child 5 is upper on X and Z and
    // lower on Y: from (0.5, 0, 0.5) to (1, 0.5, 1).
    const bool Upper[3] = {(I & 4) != 0, (I & 2) != 0, (I & 1) != 0};
    for (Integer Axis = 0; Axis < 3; ++Axis) {
      EXPECT_EQ(Upper[Axis] ? 0.5f : 0.f, B.Data[0][Axis]);
      EXPECT_EQ(Upper[Axis] ? 1.f : 0.5f, B.Data[1][Axis]);
    }
  }
  // Every item is in some leaf that contains its box's minimum corner.
  for (Integer Item = 0; Item < Integer(Tree.Items.size()); ++Item) {
    // Follows the corner down to a single leaf. This works because points and boxes share the rule
    // for the middle plane; if they differed, a corner lying on it could lead to a leaf without
    // the item.
    const TOctreeNode *Node = Tree.TreeRoot();
    while (!Node->IsLeaf())
      Node = Node->TreeSubNodes(Node->SubnodesWithPoint(Tree.Items[std::size_t(Item)].Data[0]));
    EXPECT_TRUE(LeafItems(Node).count(Item)) << Item;
  }
  EXPECT_EQ(0.5f, Root->BoundingSphereCenter().X);
  // The squared distance from the centre to a corner: 3 * 0.5 * 0.5.
  EXPECT_FLOAT_EQ(0.75f, Root->BoundingSphereRadiusSqr());
}

TEST(Octree, SubdivisionLimits)
{
  // Items that all hold the middle point are never split: the leaf grows past its capacity.
  TBoxOctree Futile(4, 2, UnitCube);
  for (int I = 0; I < 5; ++I)
    Futile.Add(Box3D(TVector3(0.4f, 0.4f, 0.4f), TVector3(0.6f, 0.6f, 0.6f)));
  // Each box reaches into all eight children, so a split would make 40 entries out of 5 and leave
  // no child with fewer items than the root.
  EXPECT_TRUE(Futile.TreeRoot()->IsLeaf());
  EXPECT_EQ(5, Futile.TreeRoot()->ItemsCount());
  EXPECT_EQ(5, Futile.TotalItemsInLeafs());

  // MaxDepth 0: the root stays a single leaf.
  TBoxOctree Flat(0, 1, UnitCube);
  for (int I = 0; I < 4; ++I)
    Flat.Add(PointBox(TVector3(0.1f * I, 0.1f, 0.1f)));
  // Four items exceed the capacity of 1, but the depth limit takes precedence.
  EXPECT_TRUE(Flat.TreeRoot()->IsLeaf());
  EXPECT_EQ(1, Flat.TotalLeafNodes());

  // Capacity 2, max depth 1: the third item splits the root, deeper leaves keep growing.
  TBoxOctree Shallow(1, 2, UnitCube);
  Shallow.Add(PointBox(TVector3(0.1f, 0.1f, 0.1f)));
  Shallow.Add(PointBox(TVector3(0.2f, 0.1f, 0.1f)));
  // Two items just fill the leaf; only an item arriving at a full leaf causes a split.
  EXPECT_TRUE(Shallow.TreeRoot()->IsLeaf());
  Shallow.Add(PointBox(TVector3(0.3f, 0.1f, 0.1f)));
  ASSERT_FALSE(Shallow.TreeRoot()->IsLeaf());
  // The items have moved to the children, and this tree keeps no list in inner nodes.
  EXPECT_EQ(nullptr, Shallow.TreeRoot()->ItemsIndices());
  for (int I = 0; I < 5; ++I)
    Shallow.Add(PointBox(TVector3(0.05f * I, 0.2f, 0.2f)));
  const TOctreeNode *Low = Shallow.TreeRoot()->TreeSubNodes(false, false, false);
  EXPECT_TRUE(Low->IsLeaf());
  // All items lie below 0.5 on each axis, so the three from before the split and the five after it
  // share this child, four times its capacity.
  EXPECT_EQ(8, Low->ItemsCount());
}

TEST(Octree, BoxesTouchingTheMiddlePlane)
{
  TBoxOctree Tree(3, 2, UnitCube);
  // Item 0 is there to fill the root, so that the third box splits it. It lies in the far corner
  // and is in neither set checked below.
  Tree.Add(PointBox(TVector3(0.9f, 0.9f, 0.9f)));
  // Maximum at the middle on X: both X halves; minimum at the middle on X: only the upper.
  Tree.Add(Box3D(TVector3(0.1f, 0.1f, 0.1f), TVector3(0.5f, 0.2f, 0.2f)));
  Tree.Add(Box3D(TVector3(0.5f, 0.1f, 0.1f), TVector3(0.7f, 0.2f, 0.2f)));
  const TOctreeNode *Root = Tree.TreeRoot();
  ASSERT_FALSE(Root->IsLeaf());
  EXPECT_EQ((std::set<Integer>{1}), LeafItems(Root->TreeSubNodes(false, false, false)));
  EXPECT_EQ((std::set<Integer>{1, 2}), LeafItems(Root->TreeSubNodes(true, false, false)));

  TOctreeSubnodeIndex L, H;
  // At or above the middle counts as upper, for both ends of the box. X from 0.5 to 0.5 is upper
  // only, Y from 0 to 0.5 covers both halves, Z from 0.6 to 0.7 is upper only.
  Root->SubnodesWithBox(Box3D(TVector3(0.5f, 0, 0.6f), TVector3(0.5f, 0.5f, 0.7f)), L, H);
  EXPECT_EQ("True-False-True", OctreeSubnodeIndexToNiceStr(L));
  EXPECT_EQ("True-True-True", OctreeSubnodeIndexToNiceStr(H));
  // The 2D variant ignores Z: the box lies at 0.9, yet both Z halves are answered.
  Root->SubnodesWithBox2D(Box3D(TVector3(0, 0, 0.9f), TVector3(0.1f, 0.1f, 0.9f)), L, H);
  EXPECT_EQ("False-False-False", OctreeSubnodeIndexToNiceStr(L));
  EXPECT_EQ("False-False-True", OctreeSubnodeIndexToNiceStr(H));
  EXPECT_TRUE(
      OctreeSubnodeIndexesEqual(Root->SubnodesWithPoint(TVector3(0.5f, 0.2f, 0.7f)), {{true, false, true}}));
}

TEST(Octree, EmptyRootAndLeafReturnFail)
{
  TBoxOctree Empty(3, 1, TBox3D::Empty());
  // An empty box has no middle or radius; the node answers zeros for them.
  EXPECT_TRUE(TVector3::PerfectlyEquals(TVector3(0, 0, 0), Empty.TreeRoot()->MiddlePoint()));
  EXPECT_EQ(0, Empty.TreeRoot()->BoundingSphereRadiusSqr());
  // One item fits, because a leaf with an empty box needs no middle. The second exceeds the
  // capacity and forces a split, which has no box to divide.
  Empty.Add(PointBox(TVector3(1, 1, 1)));
  try {
    Empty.Add(PointBox(TVector3(2, 2, 2)));
    ADD_FAILURE() << "subdivided an empty box";
  } catch (const ECheckFailed &E) {
    EXPECT_EQ("TOctreeNode.Create error: attempt to create non-leaf node with empty bounding box",
              E.Message());
  }
  // The check also holds for a node constructed directly, not only for one split by an insertion.
  EXPECT_THROW(TBoxOctreeNode(TBox3D::Empty(), &Empty, nullptr, 0, false), ECheckFailed);

  TBoxOctree Tree(3, 1, UnitCube);
  Tree.Add(PointBox(TVector3(0.1f, 0.1f, 0.1f)));
  Tree.Add(PointBox(TVector3(0.9f, 0.9f, 0.9f)));
  ASSERT_FALSE(Tree.TreeRoot()->IsLeaf());
  Tree.TreeRoot()->SetIsLeaf(false); // the same value: nothing happens
  try {
    // Splitting goes one way: a split node refuses to become a leaf again.
    Tree.TreeRoot()->SetIsLeaf(true);
    ADD_FAILURE();
  } catch (const Exception &E) {
    EXPECT_EQ("TODO -- setting from not-leaf back to leaf not implemented yet (because not used anywhere)",
              E.Message());
  }
}

TEST(Octree, DuplicationLimitLeavesTheLeafUnchanged)
{
  TBoxOctree Tree(5, 2, UnitCube);
  Tree.SetMaxLeafItemsDuplication(1.5f);
  // Long thin boxes across the middle on X only: each lands in two children.
  const TBox3D Across = Box3D(TVector3(0.1f, 0.1f, 0.1f), TVector3(0.9f, 0.2f, 0.2f));
  std::string Message;
  // Splitting a leaf with two such boxes turns 2 entries into 4, so the entries per item soon pass
  // 1.5. The bound of 100 only ends the loop if no error comes.
  for (int I = 0; I < 100 && Message.empty(); ++I)
    try {
      Tree.Add(Across);
    } catch (const EOctreeMaxDuplicationError &E) {
      Message = E.Message();
    }
  ASSERT_FALSE(Message.empty()) << "no duplication error";
  EXPECT_EQ(0u, Message.find("Too much duplication in octree. Refusing to construct octree further"));
  // Items already holds the box whose insertion failed, and the message must count it too.
  const std::string Details = "- TotalItemsInOctree = " + std::to_string(Tree.Items.size()) +
                              "\n- TotalItemsInLeafs = " + std::to_string(Tree.TotalItemsInLeafs()) + "\n";
  EXPECT_NE(std::string::npos, Message.find(Details)) << Message;
  EXPECT_NE(std::string::npos, Message.find("- Maximum Duplication = 1.50")) << Message;
  // The totals still describe the tree, and the refused leaf is still a full leaf.
  TWalk W;
  Walk(Tree.TreeRoot(), W);
  EXPECT_EQ(W.ItemsInLeaves, Tree.TotalItemsInLeafs());
  EXPECT_EQ(W.Leaves, Tree.TotalLeafNodes());
  // The item whose insertion was cut short.
  const Integer Last = Integer(Tree.Items.size() - 1);
  // Counts leaves that could still be split by depth, hold exactly their two items and lack Last
  // although their box overlaps it. That is the state a refused split must leave behind.
  Integer Refused = 0;
  std::vector<const TOctreeNode *> Stack{Tree.TreeRoot()};
  while (!Stack.empty()) {
    const TOctreeNode *Node = Stack.back();
    Stack.pop_back();
    if (!Node->IsLeaf()) {
      for (Integer I = 0; I < 8; ++I)
        Stack.push_back(Node->TreeSubNodesFlat(I));
    } else if (Node->Depth() < 5 && Node->ItemsCount() == 2 && !LeafItems(Node).count(Last) &&
               Node->Box().Overlaps(Across))
      ++Refused;
  }
  // More than one may match, since the exception also keeps Last from the children that were still
  // to be visited.
  EXPECT_GE(Refused, 1);
}

TEST(Octree, ChildOrders)
{
  TBoxOctree Tree(2, 1, UnitCube);
  Tree.Add(PointBox(TVector3(0.1f, 0.1f, 0.1f)));
  Tree.Add(PointBox(TVector3(0.9f, 0.1f, 0.1f)));
  const TOctreeNode *Root = Tree.TreeRoot();
  ASSERT_FALSE(Root->IsLeaf());
  // Turns node pointers back into flat child indexes, so the orders can be compared as numbers.
  auto Indexes = [&](const std::vector<TOctreeNode *> &List) {
    std::vector<Integer> Result;
    for (TOctreeNode *N : List)
      for (Integer I = 0; I < 8; ++I)
        if (Root->TreeSubNodesFlat(I) == N)
          Result.push_back(I);
    return Result;
  };
  std::vector<TOctreeNode *> List;
  Root->PushChildrenFrontToBack(List, TVector3(0.9f, 0.1f, 0.1f)); // in child 4 (X upper)
  // The child holding the point comes first, then its neighbours across X, Y and Z (0, 6, 5), then
  // those across two axes (7, 1, 2), and last the opposite corner (3).
  EXPECT_EQ((std::vector<Integer>{4, 0, 6, 5, 7, 1, 2, 3}), Indexes(List));
  List.clear();
  Root->PushChildrenBackToFront(List, TVector3(0.9f, 0.1f, 0.1f));
  EXPECT_EQ((std::vector<Integer>{3, 2, 1, 7, 5, 6, 0, 4}), Indexes(List));
  List.clear();
  Root->PushChildren(List);
  EXPECT_EQ((std::vector<Integer>{0, 1, 2, 3, 4, 5, 6, 7}), Indexes(List));
}

TEST(Octree, FrustumEnumerationFindsEveryItemInside)
{
  std::mt19937 Random(9);
  std::uniform_real_distribution<float> D(-10, 10);
  // Run with and without item lists in inner nodes; both kinds of tree must pass the same checks.
  for (bool InNonLeaf : {false, true}) {
    TBoxOctree Tree(6, 4, Box3D(TVector3(-10, -10, -10), TVector3(10, 10, 10)), InNonLeaf);
    for (int I = 0; I < 2000; ++I)
      Tree.Add(PointBox(TVector3(D(Random), D(Random), D(Random))));
    TFrustum Frustum;
    // The camera at Z 9 looks down -Z with depths from 0.5 to 8, so the frustum spans Z from 8.5
    // to 1 and leaves out much of the tree.
    Frustum.Init(PerspectiveProjectionMatrixDeg(60, 1, 0.5f, 8),
                 LookDirMatrix(TVector3(0, 0, 9), TVector3(0, 0, -1), TVector3(0, 1, 0)));
    std::multiset<Integer> Reported;
    std::set<Integer> ForSure;
    struct TCollect {
      std::multiset<Integer> *All;
      std::set<Integer> *Sure;
      void Item(Integer Index, bool CollidesForSure)
      {
        All->insert(Index);
        if (CollidesForSure)
          Sure->insert(Index);
      }
    } Collect{&Reported, &ForSure};
    Tree.EnumerateCollidingOctreeItems(Frustum, TEnumerateOctreeItemsFunc::Method<&TCollect::Item>(&Collect));
    Integer Inside = 0;
    for (Integer I = 0; I < Integer(Tree.Items.size()); ++I) {
      const TVector3 P = Tree.Items[std::size_t(I)].Data[0];
      // The planes face inwards, so a positive distance to all six means inside. The margin skips
      // points so close to a plane that rounding could decide either way.
      bool In = true;
      for (Integer Plane = 0; Plane < 6; ++Plane)
        In = In && TVector3::DotProduct(Frustum.Planes[Plane].XYZ, P) + Frustum.Planes[Plane].W > 1e-3f;
      if (In) {
        ++Inside;
        EXPECT_TRUE(Reported.count(I)) << "item " << I << " inside the frustum was not reported";
      }
      // An item may be reported without being inside, but one reported for sure must pass the
      // exact test.
      if (ForSure.count(I)) {
        EXPECT_EQ(fcInsideFrustum, Frustum.Box3DCollisionPossible(Tree.Items[std::size_t(I)])) << I;
      }
    }
    EXPECT_GT(Inside, 20);
    // Point boxes sit in one leaf each, so fewer reports than items shows that parts of the tree
    // were skipped.
    EXPECT_LT(Integer(Reported.size()), 2000);
    EXPECT_FALSE(ForSure.empty());
  }
}

TEST(Octree, Statistics)
{
  // The root stays a leaf, so the unused depths 1 to 3 are summed up in one line.
  TBoxOctree Single(3, 4, UnitCube);
  Single.Add(PointBox(TVector3(0.1f, 0.1f, 0.1f)));
  Single.Add(PointBox(TVector3(0.2f, 0.1f, 0.1f)));
  EXPECT_EQ("Octree statistics :\n"
            "  Depth   0 :    1 leaves (     2 items in leaves),    0 non-leaf nodes.\n"
            "  No nodes on lower depths (1 ... 3).\n"
            "  SUM :          1 leaves (     2 items in leaves),    0 non-leaf nodes.\n"
            "\n"
            "  Octree constructed with limits: max depth 3, leaf capacity 4.\n",
            Single.Statistics());

  // The split reaches the maximum depth, so that line is absent. The six leaves without items are
  // counted too.
  TBoxOctree Split(1, 1, UnitCube);
  Split.Add(PointBox(TVector3(0.1f, 0.1f, 0.1f)));
  Split.Add(PointBox(TVector3(0.9f, 0.1f, 0.1f)));
  EXPECT_EQ("Octree statistics :\n"
            "  Depth   0 :    0 leaves (     0 items in leaves),    1 non-leaf nodes.\n"
            "  Depth   1 :    8 leaves (     2 items in leaves),    0 non-leaf nodes.\n"
            "  SUM :          8 leaves (     2 items in leaves),    1 non-leaf nodes.\n"
            "\n"
            "  Octree constructed with limits: max depth 1, leaf capacity 1.\n",
            Split.Statistics());
}

TEST(Octree, FrustumHoldingTheWholeTreeReportsTheLeafItems)
{
  // The root's box lies inside the frustum: a tree without items in non-leaf nodes must
  // still report every item (from the leaves below), each for sure.
  TBoxOctree Tree(4, 2, UnitCube, false);
  for (int I = 0; I < 50; ++I)
    Tree.Add(PointBox(TVector3(0.02f * float(I), 0.5f, 0.013f * float(I))));
  ASSERT_FALSE(Tree.TreeRoot()->IsLeaf());
  TFrustum Frustum;
  // The near face of the cube is 8 away from the camera, where a 90 degree view reaches 8 to each
  // side, so the cube fits easily.
  Frustum.Init(PerspectiveProjectionMatrixDeg(90, 1, 0.5f, 100),
               LookDirMatrix(TVector3(0.5f, 0.5f, 9), TVector3(0, 0, -1), TVector3(0, 1, 0)));
  // A precondition: with a root only partly inside, the test would not reach the case it is about.
  ASSERT_EQ(fcInsideFrustum, Frustum.Box3DCollisionPossible(UnitCube));
  std::set<Integer> Sure;
  struct TCollect {
    std::set<Integer> *Sure;
    void Item(Integer Index, bool CollidesForSure)
    {
      if (CollidesForSure)
        Sure->insert(Index);
    }
  } Collect{&Sure};
  Tree.EnumerateCollidingOctreeItems(Frustum, TEnumerateOctreeItemsFunc::Method<&TCollect::Item>(&Collect));
  EXPECT_EQ(50u, Sure.size());
}

TEST(Octree, DuplicationLimitsByFactorAndBudget)
{
  EXPECT_EQ(64.0f, TBoxOctree(5, 2, UnitCube).MaxLeafItemsDuplication());
  // The absolute budget of the limits table stops a tree that stays under the factor.
  const Int64 Saved = Limits().OctreeMaxLeafItems;
  // The limits table is shared by the whole program, so the old value is put back below. Checks
  // before that point use EXPECT, which lets the test continue to the restoring line.
  Limits().OctreeMaxLeafItems = 20;
  TBoxOctree Tree(5, 2, UnitCube);
  bool Raised = false;
  for (int I = 0; I < 100 && !Raised; ++I)
    try {
      // Each point lands in one leaf, so entries never outnumber items and the factor of 64 stays
      // far off; only the budget can stop this tree.
      Tree.Add(PointBox(TVector3(0.01f * float(I), 0.3f, 0.7f)));
    } catch (const EOctreeMaxDuplicationError &E) {
      Raised = true;
      EXPECT_NE(std::string::npos, E.Message().find("- Maximum TotalItemsInLeafs = 20")) << E.Message();
    }
  Limits().OctreeMaxLeafItems = Saved;
  EXPECT_TRUE(Raised);
}
