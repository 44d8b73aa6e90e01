#pragma once
// TTriangleOctree: the triangles of one shape indexed for precise collisions. The
// tree owns its triangle list; its items are positions in that list. Coordinates
// are the shape's local ones: the leaf tests use each triangle's local geometry.
//
// For speed the tree keeps, beside the node objects, per triangle: its local position
// (read by placement; taken when it is added) and a segment and ray
// record (made at the next segment or ray query: the parts of the inside test that do
// not depend on the line, and a compact mailbox, the last segment or ray query that
// tested it and whether it hit; the triangle records' own cache fields are not used by
// the tree) and a box around every point where its line test can hit. And a flat copy
// of the nodes (children of a node side by side, leaves as blocks of one array holding
// their items and the items' boxes in coarse codes), made by the bulk build or at the
// first segment or ray query after triangles were added one by one, which the segment
// and ray queries from the root walk instead of the node objects; a line tests only the
// items whose coded boxes it crosses. Answers are those of the node walk.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "engine/scene/base_triangle_octree.h"

namespace zelmar {

class TTriangleOctree;

/* An allocator whose large blocks (2 MiB and more) ask the system for huge pages: the
   segment and ray queries read such arrays at random places, and with small pages the
   address translations miss more often than the data. Smaller blocks begin on a cache
   line (64 bytes). */
template <class T> struct THugePageAllocator {
  using value_type = T;
  THugePageAllocator() = default;
  template <class U> THugePageAllocator(const THugePageAllocator<U> &) {}
  T *allocate(std::size_t Count);
  void deallocate(T *Pointer, std::size_t Count);
  bool operator==(const THugePageAllocator &) const { return true; }
};
/* The allocation of THugePageAllocator: Bytes rounded up to 2 MiB, 2 MiB aligned, mapped
   from the system; FreeHugePages takes the Bytes it was allocated with. */
void *AllocateHugePages(std::size_t Bytes);
void FreeHugePages(void *Pointer, std::size_t Bytes);

template <class T> T *THugePageAllocator<T>::allocate(std::size_t Count)
{
  constexpr std::align_val_t Alignment{alignof(T) > 64 ? alignof(T) : 64};
  if (Count * sizeof(T) < (std::size_t(1) << 21))
    return static_cast<T *>(::operator new(Count * sizeof(T), Alignment));
  return static_cast<T *>(AllocateHugePages(Count * sizeof(T)));
}

template <class T> void THugePageAllocator<T>::deallocate(T *Pointer, std::size_t Count)
{
  constexpr std::align_val_t Alignment{alignof(T) > 64 ? alignof(T) : 64};
  if (Count * sizeof(T) < (std::size_t(1) << 21))
    ::operator delete(Pointer, Alignment);
  else
    FreeHugePages(Pointer, Count * sizeof(T));
}

/* Box.OverlapsTriangle(Triangle), the same answer, quicker when a vertex is in the box. */
bool OctreePlacementOverlapsTriangle(const TBox3D &Box, const TTriangle3 &Triangle);

/* The triangles of a tree (large: their pages are huge pages when the system gives them). */
using TTriangleList = std::vector<TTriangle, THugePageAllocator<TTriangle>>;

class TTriangleOctreeNode : public TBaseTrianglesOctreeNode {
  ZELMAR_CLASS_NAME(TTriangleOctreeNode)
public:
  using TBaseTrianglesOctreeNode::TBaseTrianglesOctreeNode;

  /* The box of the triangle's three local vertices. */
  TBox3D ItemBoundingBox(Integer ItemIndex) override;
  /* Into each child of the box's range that the triangle itself touches; into every
     child of the range when it touches none of them. */
  void PutItemIntoSubNodes(Integer ItemIndex) override;
  /* When the tree splits only the axes worth splitting, the axes that
     TTriangleOctree::WorthwhileUnsplitAxes gives for the leaf's items stay unsplit; false
     when no axis is worth splitting. */
  bool SubdivisionWorthwhile() override;

  PTriangle CommonSphereLeaf(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonSphere2DLeaf(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                               const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonPoint2DLeaf(const TVector2 &Point, PTriangle TriangleToIgnore,
                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonBoxLeaf(const TBox3D &ABox, PTriangle TriangleToIgnore,
                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  /* The first accepted hit, or with ReturnClosestIntersection the nearest (the first
     of equal distances). A hit at the start point is refused with IgnoreMarginAtStart. */
  PTriangle CommonSegmentLeaf(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &Pos1,
                              const TVector3 &Pos2, Int64 Tag, bool ReturnClosestIntersection,
                              PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle CommonRayLeaf(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &RayOrigin,
                          const TVector3 &RayDirection, Int64 Tag, bool ReturnClosestIntersection,
                          PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;

  /* From the root, the walk of the tree's flat copy; from another node, CommonSegment
     and CommonRay. The same answers either way. */
  PTriangle SegmentCollision(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &Pos1,
                             const TVector3 &Pos2, Int64 Tag, bool ReturnClosestIntersection,
                             PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;
  PTriangle RayCollision(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &RayOrigin,
                         const TVector3 &RayDirection, Int64 Tag, bool ReturnClosestIntersection,
                         PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) override;

private:
  TTriangleOctree &Tree() const;
  bool Accepted(PTriangle Triangle, PTriangle TriangleToIgnore,
                const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
};

class TTriangleOctree : public TBaseTrianglesOctree {
  ZELMAR_CLASS_NAME(TTriangleOctree)
public:
  TTriangleOctree(const TOctreeLimits &Limits, const TBox3D &Box);
  /* With the default limits: MaxDepth 10, LeafCapacity 20. */
  explicit TTriangleOctree(const TBox3D &Box);
  ~TTriangleOctree() override;

  /* Adds one triangle (a TTriangleEvent). A degenerate triangle (no area) is skipped.
     Reserve Triangles() beforehand to the expected count. May raise
     EOctreeMaxDuplicationError. */
  void AddItemTriangle(TObject *Shape, const TTriangle3 &Position, const TTriangle3 &Normal,
                       const TTriangle4 &TexCoord, const TFaceIndex &Face);

  /* Between BeginAddingTriangles and EndAddingTriangles, AddItemTriangle only records
     the triangle; EndAddingTriangles puts all of them into the tree at once, top down,
     which gives the same tree as adding them one by one, much quicker. So
     EOctreeMaxDuplicationError comes from EndAddingTriangles, not from AddItemTriangle,
     with the message and the nodes adding them one by one would have given (Triangles()
     holds every triangle recorded, also those after the one that met the limit). Main
     thread only; the tree must not be queried in between. */
  void BeginAddingTriangles();
  void EndAddingTriangles();

  std::string ItemsStatistics() const override;
  Int64 TotalItemsInOctree() const override;
  /* Every triangle in list order; world geometry is not updated. */
  void EnumerateTriangles(const TEnumerateTriangleFunc &Func) override;
  Cardinal TrianglesCount() const override;

  TTriangleOctreeNode *TreeRoot() const { return static_cast<TTriangleOctreeNode *>(TOctree::TreeRoot()); }
  /* Whether the segment and ray walk from the root skips the triangles whose coded boxes
     the line does not cross (on by default; the answers are the same either way, only
     the time differs). */
  bool LineLeafFilter() const { return FLineLeafFilter; }
  void SetLineLeafFilter(bool Value) { FLineLeafFilter = Value; }
  /* The fewest triangles for which EndAddingTriangles places the subtrees on a second
     thread (when the process may run on more than one core); 65536 at creation. The tree
     is the same either way. */
  std::size_t BulkThreadMinimum() const { return FBulkThreadMinimum; }
  void SetBulkThreadMinimum(std::size_t Value) { FBulkThreadMinimum = Value; }
  /* Whether a full leaf leaves unsplit the axes along which more than half of its items'
     boxes straddle its middle point (SetUnsplitAxes: a thin slab is not halved across its
     thickness), and stays a leaf when that is every axis; false at creation (every axis
     halved). Set it before adding triangles. The tree is smaller (a thin slab's triangles
     in fewer leaves); a closest hit is the nearest one either way. */
  bool SplitsOnlyWorthwhileAxes() const { return FSplitsOnlyWorthwhileAxes; }
  void SetSplitsOnlyWorthwhileAxes(bool Value) { FSplitsOnlyWorthwhileAxes = Value; }
  /* The axes (bit i for axis i) a node of Middle holding Items (the first Count of them
     decide) leaves unsplit: 7 when subdividing it is not worth it, 0 unless
     SplitsOnlyWorthwhileAxes. */
  Integer WorthwhileUnsplitAxes(const TVector3 &Middle, const std::int32_t *Items, std::size_t Count) const;
  /* Item i of the tree is Triangles()[i]. */
  TTriangleList &Triangles() { return FTriangles; }
  const TTriangleList &Triangles() const { return FTriangles; }

private:
  friend class TTriangleOctreeNode;

  /* One node of the flat copy, 8 bytes: the eight children of a node are side by side,
     one cache line, a group. The flat copy is one array of words (FFlatItems, beginning
     on a cache line): the root's group, then per non-leaf node, depth first, its node
     block: the groups of its non-leaf children (in child order), then the leaf blocks
     (below) of its leaf children side by side, up to the next cache line. A leaf: Extra's
     bit 31 set, its items the leaf block at FFlatItems[Link], their count in Extra
     (FlatLeafCount); with bit 30 (FlatLeafBoxBit) set, the entry holds instead a coarse
     box of the leaf's frame (TFlatLeafBox), which the walk tests before it loads the
     block, and the block's place within its parent's node block (FlatLeafLink). A
     non-leaf node: Link is the position of its node block, Extra (TFlatExtra) the
     box's flat axes (OctreeFlatAxes), the position of its own group in its parent's node
     block and how many lines of its own node block the walk fetches ahead. So a node's
     entry alone tells where its children's groups and leaf blocks are: the walk fetches
     them without waiting for the node's own group. Boxes are not stored: a child's box
     is made from its parent's box and middle point exactly as the node objects make it. */
  struct TFlatNode {
    std::uint32_t Link;
    std::uint32_t Extra;
  };
  struct alignas(64) TFlatGroup {
    TFlatNode Child[8];
  };
  static constexpr std::uint32_t FlatLeafBit = 0x80000000u;
  static constexpr std::size_t FlatGroupWords = sizeof(TFlatGroup) / 4;
  /* A leaf's entry with FlatLeafBoxBit: Extra's bits 0 to 5 the count of its items (1 to
     63); per axis twelve bits, X's and Y's in Extra from bit 6, Z's in Link's bits 0 to
     11: in the low six the code of the box's minimum, in the high six that of its
     maximum; Link from bit 12 the word of the leaf block from the start of its parent's
     node block. A bound's code tells how far from the face opposite it of the cell (the
     leaf's box) the bound lies, in cells: 0, no bound (the box is unbounded on that side);
     1 to 63, 0.078125, 0.0859375, ..., 15, 16 (the floats of three bits of mantissa in
     order; 1 is the face on the bound's side). The coded box holds the leaf's frame (each
     bound rounded outwards), so a line that does not cross it crosses no item's coded
     box. A leaf without FlatLeafBoxBit: bits 0 to 29 the count (the empty leaf's Extra is
     FlatLeafBit). */
  struct TFlatLeafBox {
    static constexpr std::uint32_t CountBits = 6, MaxCount = (1u << CountBits) - 1, CodesShift = CountBits,
                                   AxisBits = 12, LinkShift = AxisBits;
  };
  static constexpr std::uint32_t FlatLeafBoxBit = 0x40000000u;
  static constexpr std::uint32_t FlatLeafCount(std::uint32_t Extra)
  {
    return Extra & (Extra & FlatLeafBoxBit ? TFlatLeafBox::MaxCount : FlatLeafBoxBit - 1);
  }
  /* The word of the leaf block of Leaf, a child of the node whose node block is at word
     Block. */
  static constexpr std::uint32_t FlatLeafLink(std::uint32_t Block, TFlatNode Leaf)
  {
    return Leaf.Extra & FlatLeafBoxBit ? Block + (Leaf.Link >> TFlatLeafBox::LinkShift) : Leaf.Link;
  }
  /* A non-leaf node's Extra: bits 0 to 2 the flat axes; bits 3 to 5 its group's position
     among the groups of its parent's node block; bits 6 to 9 the count of its non-leaf
     children; bits 10 to 15 the count of cache lines of its own node block to fetch (its
     children's groups and at most MaxFlatFetchLines of its leaf children's blocks); bits
     16 to 18 its unsplit axes (TOctreeNode::UnsplitAxes). */
  struct TFlatExtra {
    static constexpr std::uint32_t FlatAxes = 7, GroupShift = 3, NodesShift = 6, LinesShift = 10,
                                   LinesMask = 63, UnsplitShift = 16;
  };
  static constexpr Integer FlatUnsplitAxes(std::uint32_t Extra)
  {
    return Integer((Extra >> TFlatExtra::UnsplitShift) & 7);
  }
  static constexpr std::uint32_t MaxFlatFetchLines = 32;
  /* The group at word Position of the flat copy. */
  TFlatGroup &FlatGroupAt(std::size_t Position)
  {
    return *reinterpret_cast<TFlatGroup *>(FFlatItems.data() + Position);
  }
  /* Ends the node block at word Block with Nodes groups and the leaf blocks after them
     (padded to a cache line): the Extra of its node, of FlatAxes and UnsplitAxes, whose
     group is the Rank-th of its parent's node block. */
  std::uint32_t FinishFlatBlock(std::size_t Block, std::uint32_t Nodes, Integer FlatAxes, Integer Rank,
                                Integer UnsplitAxes);
  /* A word of the flat copy's leaf blocks. A leaf item is the byte offset of its
     triangle's line record (the triangle's position times 64), so that the walk reads a
     record without scaling. A leaf block of Count items (none for no items): its frame,
     six floats (per axis the origin of the box codes, then per axis their step; a step
     that is not above 0: no codes, every item is tested); when it has more than four
     items, per sixteen items (the last sixteen padded) six words of the box codes of four
     groups of four items (the union of the group's items' boxes); then per four items
     (the last four padded) six words of box codes, the four items' code of one bound in
     each (a byte each, item order: the minimum X, Y and Z, then the maximum X, Y and Z),
     then the items. Codes in steps of the frame bound a box that holds every point where
     the triangle test can report a hit (margins for its tolerance and rounding
     included), so a line that does not cross it in its range needs no test, and the
     walk reads the items' words only of those it tests; a line that does not cross a
     group's box needs no test of the group's items' codes. */
  enum class TFlatItem : std::uint32_t {};
  static constexpr std::uint32_t FlatFrameWords = 6, FlatGroupCodeWords = 6;
  /* The words of the group boxes of a leaf block of Count items. */
  static constexpr std::size_t FlatLeafGroupBoxWords(std::size_t Count)
  {
    return Count <= 4 ? 0 : FlatGroupCodeWords * ((Count + 15) / 16);
  }
  /* Where the item codes of a leaf block of Count items begin. */
  static constexpr std::size_t FlatLeafCodesStart(std::size_t Count)
  {
    return FlatFrameWords + FlatLeafGroupBoxWords(Count);
  }
  /* Where the items of a leaf block of Count items begin. */
  static constexpr std::size_t FlatLeafItemsStart(std::size_t Count)
  {
    return FlatLeafCodesStart(Count) + FlatGroupCodeWords * ((Count + 3) / 4);
  }
  /* The words of a leaf block of Count items. */
  static constexpr std::size_t FlatLeafWords(std::size_t Count)
  {
    return Count == 0 ? 0 : FlatLeafItemsStart(Count) + Count;
  }
  /* The most triangles whose record offsets fit in a TFlatItem; a tree of more walks its
     node objects. */
  static constexpr std::size_t MaxFlatTriangles = std::size_t(1) << 26;
  /* What placement reads of a triangle: its local position, taken when the triangle is
     added. */
  struct TFlatTriangle {
    TTriangle3 Position;
  };
  /* What a segment or ray test reads of a triangle, one cache line: its local plane, the
     parts of the inside test that do not depend on the line (vertex 0, the edge products
     (V2 - V0) x N and (V1 - V0) x N, and the reciprocal of their shared denominator, each
     computed as TryTriangleRayCollision computes it, so the answers are the same to the
     bit) and its mailbox ((generation << 1) | hit of the last segment or ray query that
     tested it; a generation stands for one query tag, FMailboxTag the last tag seen; 0
     for none). Record i is triangle i; the records of the triangles added since the
     last segment or ray query are made at the next one (in a pass of their own, which
     costs less than making each while the triangles are added). */
  struct alignas(64) TLineTriangle {
    TVector4 Plane;
    TVector3 Vertex0;
    TVector3 EdgeWNormal;
    TVector3 EdgeUNormal;
    Single InverseDenominator;
    std::uint32_t Mailbox;
  };
  static_assert(sizeof(TLineTriangle) == 64);
  static TLineTriangle MakeLineTriangle(const TTriangleGeometry &Geometry);
  /* Per triangle, made with its line record: a box holding every point where the line
     test can report a hit, but for the margin of the coordinate scale (FFilterScale),
     which the leaf blocks' codes add. */
  struct TLineBox {
    Single Lo[3], Hi[3];
  };
  static TLineBox MakeLineBox(const TTriangle3 &Position, const TLineTriangle &L);
  /* The segment (IsSegment) or ray query of a leaf over Items. */
  struct TLineQuery;
  template <bool IsSegment>
  static bool LineTriangleHit(const TLineTriangle &L, const TLineQuery &Line, TVector3 &Intersection,
                              Single &T);

  /* The triangles recorded since BeginAddingTriangles put into the empty tree top down;
     false (the tree left empty) when adding them one by one might have met the
     duplication limit. A large tree's subtrees below depth 2 are placed on two threads
     (each placement reads only the triangles' positions), and their nodes made in order
     on this one: the same tree either way. */
  bool BulkBuild();
  bool BulkBuildWithinBudget();
  struct TBulkScratch;
  struct TBulkRecord;
  struct TBulkTasks;
  /* Whether a node of Middle at Depth holding Items is subdivided (as AddItem would decide
     it); Futile tells when it is not because its subdivision is futile. */
  bool BulkSplits(const TVector3 &Middle, Integer Depth, const std::int32_t *Items, std::size_t Count,
                  bool &Futile, Integer &UnsplitAxes) const;
  /* The items of a subdivided node of Box into its children's lists (Lists, ChildCount), as
     PutItemIntoSubNodes chooses them. */
  void BulkPlaceItems(const TBox3D &Box, Integer UnsplitAxes, const std::int32_t *Items, std::size_t Count,
                      std::int32_t *const (&Lists)[8], std::size_t (&ChildCount)[8]) const;
  /* The shape of the subtree below the subdivided node of Box at Depth holding Items,
     appended to Record; with Tasks, the subdivided nodes of its depth become tasks (their
     records made apart). Reads only the triangles' positions and the limits. */
  void BulkPlace(const TBox3D &Box, Integer UnsplitAxes, Integer Depth, const std::int32_t *Items,
                 std::size_t Count, TBulkScratch &Scratch, TBulkRecord &Record, TBulkTasks *Tasks) const;
  /* Node's subtree made from its record (Node subdivided, its record read from Words and
     Items); its flat copy goes to child FlatChild of the group at word FlatGroup (the flat
     root when FlatGroup is NoFlatGroup), its children to the group at word OwnGroup (made
     by the caller, the Rank-th of its parent's node block). The records of the
     subdivided nodes of the tasks' depth come from Tasks, in order. */
  void BulkEmit(TOctreeNode &Node, const std::uint32_t *&Words, const std::int32_t *&Items,
                std::vector<std::int32_t> &Leaves, std::size_t FlatGroup, Integer FlatChild,
                std::size_t OwnGroup, Integer Rank, TBulkTasks *Tasks);
  /* A leaf's items and its flat copy, at child FlatChild of the group at word FlatGroup. */
  void BulkEmitLeaf(TOctreeNode &Node, const std::int32_t *Items, std::size_t Count, bool Futile,
                    std::vector<std::int32_t> &Leaves, std::size_t FlatGroup, Integer FlatChild);
  static constexpr std::size_t NoFlatGroup = ~std::size_t(0);
  void MakeFlat();
  /* The flat copy of Source: its entry, and when it is not a leaf its children's entries
     in the group at word Group (made by the caller, the Rank-th of its parent's node
     block) and its node block. */
  TFlatNode MakeFlatNode(const TOctreeNode &Source, std::size_t Group, Integer Rank);
  /* An entry of a segment or ray walk's stack: a node on the walk's way, its box, and a
     ray's crossing parameters. */
  struct TLineFrame;
  /* The segment (IsSegment) or ray walk below the non-leaf node of Root, the bottom entry
     of a stack with room for eight visits a level down to the depth limit. No recursion:
     a node's visited children are pushed above its entry, the first on top, and its
     parent started fetching its children (a carried ray's parent may have made its
     visiting sequence too, and fetched the node blocks of the children it visits).
     Carried: a ray readied for the parametric form, whose parameters the walk carries
     down (else every node's box is made). */
  template <bool IsSegment, bool Carried> PTriangle FlatLine(TLineFrame *Root, TLineQuery &Q);
  /* The segment (IsSegment) or ray test of the items Begin..End (positions in
     Triangles(), or the flat copy's record offsets), whose records are on their way. */
  template <bool IsSegment, class TItem>
  [[gnu::always_inline]] inline PTriangle LineLeaf(const TItem *Begin, const TItem *End, TLineQuery &Q);
  /* The test of one item of a leaf, the triangle of the line record at byte Offset of
     Records (FLineTriangles), Tested the query's Tested: true
     when the leaf's test ends with it (Result, the first accepted hit of a query that
     takes any). */
  template <bool IsSegment>
  [[gnu::always_inline]] inline bool LineItem(char *Records, std::uint32_t Tested, std::size_t Offset,
                                              TLineQuery &Q, PTriangle &Result);
  /* LineLeaf of the flat copy's leaf block Leaf of Count items: with the query's box
     filter only the items whose boxes the line crosses (Mask, from FetchFlatLeafRecords,
     when Count is at most 32). */
  template <bool IsSegment>
  [[gnu::always_inline]] inline PTriangle FlatLineLeaf(const TFlatItem *Leaf, std::uint32_t Count,
                                                       std::uint32_t Mask, TLineQuery &Q);
  /* Starts fetching the line records of the leaf block's items that FlatLineLeaf tests;
     with the box filter, they are the bits of the answer (item i bit i, up to 32 items;
     a larger leaf's groups wrap around, so 0 only when no group passes), without it all
     bits (none for no items): 0 when FlatLineLeaf would test nothing. */
  template <bool IsSegment>
  [[gnu::always_inline]] inline std::uint32_t FetchFlatLeafRecords(const TFlatItem *Leaf, std::uint32_t Count,
                                                                   const TLineQuery &Q) const;
  /* Whether the walk tests the leaf Leaf, child Flat of a node of Parameters (a
     TLineFrame's) and UnsplitAxes: false when a carried ray (Carried) with the box filter
     does not cross the leaf's coarse box (it then tests none of its items). */
  template <bool Carried, class TParameters>
  [[gnu::always_inline]] static inline bool FlatLeafMayPass(TFlatNode Leaf, const TParameters &Parameters,
                                                            Integer Flat, Integer UnsplitAxes,
                                                            const TLineQuery &Q);
  /* The flat copy's leaf block of node items (its box codes made by MakeFlatLeafCodes). */
  void AppendFlatItems(const std::int32_t *Items, std::size_t Count);
  /* The box codes of every leaf block of the flat copy. */
  void MakeFlatLeafCodes();
  /* Readies the query's box filter (or leaves it off), its line readied by OctreeLineBounds. */
  void PrepareLineFilter(TLineQuery &Q) const;
  /* The leaf test of a node object (items are positions in Triangles()). */
  PTriangle NodeLineLeaf(const TInt32List &Items, TLineQuery &Q);
  PTriangle RootLineQuery(TLineQuery &Q);
  /* The records of the triangles that have none yet. */
  void MakeLineTriangles();
  /* The mailbox generation of query tag Tag (a new one when Tag differs from the last). */
  std::uint32_t MailboxGeneration(Int64 Tag);

  TTriangleList FTriangles;
  /* Between BeginAddingTriangles and EndAddingTriangles: the triangles recorded. */
  bool FAdding = false;
  std::vector<std::int32_t> FPending;
  std::size_t FBulkThreadMinimum = 65536;
  /* While the bulk build places the triangles: the items of the leaves recorded so far (on
     both threads), and the most it may reach before adding them one by one would meet
     the duplication limits (then it stops at once instead of making the whole tree). */
  mutable std::atomic<Int64> FBulkLeafItems{0};
  Int64 FBulkLeafBudget = 0;
  /* While EndAddingTriangles adds them one by one: the count of triangles up to the one
     being added, what TotalItemsInOctree answers then; else -1. */
  Int64 FReplayCount = -1;
  Int64 FMailboxTag = -1;
  std::uint32_t FMailboxGenerationNow = 0;
  /* Per triangle: its local position (its bounding box is made from it when needed, so
     the build writes no list of boxes); and its segment and ray record (the count of
     records may be behind). */
  std::vector<TFlatTriangle, THugePageAllocator<TFlatTriangle>> FFlatTriangles;
  std::vector<TLineTriangle, THugePageAllocator<TLineTriangle>> FLineTriangles;
  std::vector<TLineBox, THugePageAllocator<TLineBox>> FLineBoxes;
  /* The largest coordinate magnitude of the triangles with records (at least 1). */
  Double FLineScale = 1;
  /* The flat copy of the nodes (groups and leaf blocks, TFlatNode), made by the bulk
     build or at the first segment or ray query; valid while FFlatValid (cleared when a
     triangle is added). */
  TFlatNode FFlatRoot{0, FlatLeafBit};
  std::vector<TFlatItem, THugePageAllocator<TFlatItem>> FFlatItems;
  bool FFlatValid = false;
  /* The leaf blocks' box codes are made (at the first segment or ray query after the
     flat copy); FFilterScale, the largest coordinate magnitude of the triangles and the
     root box (at least 1), which their margins cover. */
  bool FFlatCodesValid = false;
  Single FFilterScale = 1;
  bool FLineLeafFilter = true;
  bool FSplitsOnlyWorthwhileAxes = false;
};

} // namespace zelmar
