#include "engine/scene/triangle_octree.h"

#include "engine/scene/octree_line_visits.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include <sched.h>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/math/box_triangle_overlap.h"
#include "engine/math/boxes.h"

namespace zelmar {

struct TTriangleOctree::TLineQuery {
  /* A segment from Start to SecondPoint (IsSegment), or a ray from Start along SecondPoint. */
  TLineQuery(bool AIsSegment, TVector3 &AIntersection, Single &AIntersectionDistance, const TVector3 &AStart,
             const TVector3 &SecondPoint, Int64 ATag, bool AReturnClosestIntersection,
             PTriangle ATriangleToIgnore, bool AIgnoreMarginAtStart,
             const TTriangleIgnoreFunc &ATrianglesToIgnoreFunc)
      : Intersection(AIntersection), IntersectionDistance(AIntersectionDistance), Start(AStart),
        Direction(AIsSegment ? SecondPoint - AStart : SecondPoint),
        SegmentEnd(AIsSegment ? SecondPoint : AStart), IsSegment(AIsSegment), Tag(ATag),
        ReturnClosestIntersection(AReturnClosestIntersection), TriangleToIgnore(ATriangleToIgnore),
        IgnoreMarginAtStart(AIgnoreMarginAtStart),
        TrianglesToIgnoreFunc(ATrianglesToIgnoreFunc), Line4{OctreeFloats4(Start), OctreeFloats4(Direction),
                                                             OctreeFloats4(SegmentEnd), IsSegment}
#if defined(__SSE2__)
        ,
        Start4(_mm_setr_ps(Start.X, Start.Y, Start.Z, 1)),
        Direction4(_mm_setr_ps(Direction.X, Direction.Y, Direction.Z, 0))
#endif
  {
  }

  TVector3 &Intersection;
  Single &IntersectionDistance;
  /* Pos1 and Pos2 - Pos1 of a segment, the ray's origin and direction. */
  TVector3 Start, Direction;
  /* Pos2 of a segment, unused for a ray. */
  TVector3 SegmentEnd;
  bool IsSegment;
  Int64 Tag;
  bool ReturnClosestIntersection;
  PTriangle TriangleToIgnore;
  bool IgnoreMarginAtStart;
  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc;
  /* The line as the node walk's visiting sequences read it. */
  TOctreeLine4 Line4;
  /* The mailbox of a triangle this query tested and missed ((generation << 1) | 0), set
     when the query reaches the tree. */
  std::uint32_t Tested = 0;
#if defined(__SSE2__)
  /* Start and Direction as the triangle test reads them: (Start, 1) and (Direction, 0). */
  __m128 Start4, Direction4;
  /* The leaf box filter (PrepareLineFilter): whether it is on; per axis 1 / Direction
     (its magnitude at most 2^60, so also for a zero component: the sign decides which
     bound is near), the byte offsets of the code words of the near and far bound in a
     group, and the end of the line's range (1 for a segment, infinity for a ray). */
  bool Filter = false;
  __m128 FilterInvDirection;
  __m128 FilterEnd;
  std::ptrdiff_t NearWord[3], FarWord[3];
  /* For a carried ray with the filter, the test of the leaves' coarse boxes
     (FlatLeafBoxCrossed): all ones on the axes of a negative direction; how much further
     out each bound's parameter is taken, NearSlack + Cells * SpanSlack. */
  __m128i LeafBoxNegative;
  __m128 LeafBoxNearSlack, LeafBoxSpanSlack;
#endif
};

namespace {

constexpr std::size_t HugePage = std::size_t(1) << 21;

std::size_t HugePagesBytes(std::size_t Bytes)
{
  return (Bytes + HugePage - 1) / HugePage * HugePage;
}

} // namespace

void *AllocateHugePages(std::size_t Bytes)
{
  // Straight from the system, not through malloc: a block this large would be mapped
  // anyway, and malloc's aligned allocation first sorts every small block freed since
  // its last large request (millions after a tree's nodes were freed).
  const std::size_t Rounded = HugePagesBytes(Bytes);
  if (Rounded < Bytes || Rounded > std::numeric_limits<std::size_t>::max() - HugePage)
    throw std::bad_alloc();
  void *const Mapped =
      mmap(nullptr, Rounded + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mapped == MAP_FAILED)
    throw std::bad_alloc();
  // Keep the 2 MiB aligned part.
  char *const Begin = static_cast<char *>(Mapped);
  char *const Result =
      reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(Begin) + HugePage - 1) & ~(HugePage - 1));
  if (Result != Begin)
    munmap(Begin, std::size_t(Result - Begin));
  if (const std::size_t Tail = std::size_t(Begin + Rounded + HugePage - (Result + Rounded)); Tail != 0)
    munmap(Result + Rounded, Tail);
  // Only advice: without huge pages the block is ordinary memory.
  madvise(Result, Rounded, MADV_HUGEPAGE);
  return Result;
}

void FreeHugePages(void *Pointer, std::size_t Bytes)
{
  if (Pointer)
    munmap(Pointer, HugePagesBytes(Bytes));
}

// TTriangleOctreeNode ---------------------------------------------------------------------

TTriangleOctree &TTriangleOctreeNode::Tree() const
{
  return *static_cast<TTriangleOctree *>(ParentTree());
}

namespace {

/* A box as OctreePlacementOverlapsTriangle sees it: its centre and half size in double
   precision, made once per box. */
struct TPlacementBox {
  const TBox3D *Box;
  bool Empty;
  TVector3 C;
  Double H[3];
  /* Every half size at most SmallFrame. */
  bool SmallHalfSizes;
  /* The axes in the order their middle planes' crossings are tried: the thinnest first
     (of a thin box, as deep nodes of a flat model are, the other planes' points are
     seldom inside it). */
  Integer Order[3];
  /* Per axis: H - PointMargin (how far inside a crossing point must be), and whether
     H is at least PointMargin (else no crossing point across that axis counts). */
  Double HInner[3];
  bool CrossingCounts[3];
#if defined(__SSE2__)
  /* C and H as pairs of doubles: (X, Y) and (Z, 0). */
  __m128d CXY, CZ, HXY, HZ;
#endif
};

constexpr Double PlacementSmallFrame = 128, PlacementPointMargin = 1e-9;

TPlacementBox MakePlacementBox(const TBox3D &Box)
{
  TPlacementBox Result;
  Result.Box = &Box;
  Result.Empty = Box.IsEmpty();
  if (Result.Empty)
    return Result;
  Result.C = (Box.Data[0] + Box.Data[1]) * 0.5f;
  const TVector3 HS = (Box.Data[1] - Box.Data[0]) * 0.5f;
  for (Integer K = 0; K < 3; ++K) {
    Result.H[K] = Double(HS[K]);
    Result.HInner[K] = Result.H[K] - PlacementPointMargin;
    Result.CrossingCounts[K] = Result.H[K] >= PlacementPointMargin;
  }
  Result.SmallHalfSizes = Result.H[0] <= PlacementSmallFrame && Result.H[1] <= PlacementSmallFrame &&
                          Result.H[2] <= PlacementSmallFrame;
  Integer *Order = Result.Order;
  Order[0] = 0;
  Order[1] = 1;
  Order[2] = 2;
  if (Result.H[Order[1]] < Result.H[Order[0]])
    std::swap(Order[0], Order[1]);
  if (Result.H[Order[2]] < Result.H[Order[0]])
    std::swap(Order[0], Order[2]);
#if defined(__SSE2__)
  Result.CXY = _mm_setr_pd(Double(Result.C.X), Double(Result.C.Y));
  Result.CZ = _mm_setr_pd(Double(Result.C.Z), 0);
  Result.HXY = _mm_setr_pd(Result.H[0], Result.H[1]);
  Result.HZ = _mm_setr_pd(Result.H[2], 0);
#endif
  return Result;
}

/* A triangle's vertices in a box's frame, as rows: V[I][K] is vertex I on axis K. */
struct TPlacementRows {
  const Double (&V)[3][3];
  Double operator()(Integer I, Integer K) const { return V[I][K]; }
};

/* The same as columns: Axis[K][I] is vertex I on axis K. */
struct TPlacementColumns {
  const Double *Axis[3];
  Double operator()(Integer I, Integer K) const { return Axis[K][I]; }
};

/* Whether an edge of the triangle (V(I, K): its vertices in the box's frame) crosses the
   box's middle plane across axis K at a point inside the box by PointMargin on the other
   two axes. */
template <Integer K, class TVertices>
inline bool PlacementCrossingInside(const TPlacementBox &PB, const TVertices &V)
{
  constexpr Integer K1 = K == 0 ? 1 : 0, K2 = K == 2 ? 1 : 2;
  const bool Above[3] = {V(0, K) > 0, V(1, K) > 0, V(2, K) > 0};
  const bool Below[3] = {V(0, K) < 0, V(1, K) < 0, V(2, K) < 0};
  if (!(Above[0] || Above[1] || Above[2]) || !(Below[0] || Below[1] || Below[2]) || !PB.CrossingCounts[K])
    return false;
  const Double H1 = PB.HInner[K1], H2 = PB.HInner[K2];
  auto Edge = [&](Integer I, Integer J) {
    if (!((Below[I] && Above[J]) || (Above[I] && Below[J])))
      return false;
    const Double T = V(I, K) / (V(I, K) - V(J, K));
    return std::fabs(V(I, K1) + (V(J, K1) - V(I, K1)) * T) <= H1 &&
           std::fabs(V(I, K2) + (V(J, K2) - V(I, K2)) * T) <= H2;
  };
  return Edge(0, 1) || Edge(1, 2) || Edge(2, 0);
}

/* TBox3D::OverlapsTriangle of the box and the triangle of vertices V in the box's frame
   (as OverlapsTriangle takes them there), without taking the triangle into the frame
   again: the same tests on the same values, so the same answer. */
template <class TVertices> inline bool PlacementOverlapsInFrame(const TPlacementBox &PB, const TVertices &V)
{
  return CenteredBoxOverlapsTriangle(
      TVector3Double(PB.H[0], PB.H[1], PB.H[2]), TVector3Double(V(0, 0), V(0, 1), V(0, 2)),
      TVector3Double(V(1, 0), V(1, 1), V(1, 2)), TVector3Double(V(2, 0), V(2, 1), V(2, 2)));
}

/* The end of PlacementOverlaps, once the vertices are in the box's frame (V), small, and
   none is in the box: a crossing point inside it, else OverlapsTriangle's tests. Which
   point is found does not change the answer. */
template <class TVertices>
[[gnu::noinline]] bool PlacementOverlapsByCrossings(const TPlacementBox &PB, const TVertices &V)
{
  for (const Integer K : PB.Order) {
    const bool Inside = K == 0   ? PlacementCrossingInside<0>(PB, V)
                        : K == 1 ? PlacementCrossingInside<1>(PB, V)
                                 : PlacementCrossingInside<2>(PB, V);
    if (Inside)
      return true;
  }
  return PlacementOverlapsInFrame(PB, V);
}

#if defined(__SSE2__)
/* A triangle's vertices as pairs of doubles, (X, Y) and (Z, 0) (float to double is
   exact), made once for the tests of several boxes. */
struct TPlacementVertices {
  __m128d XY[3], Z[3];
};

inline TPlacementVertices MakePlacementVertices(const TTriangle3 &Triangle)
{
  TPlacementVertices Result;
  for (Integer I = 0; I < 3; ++I) {
    const TVector3 &P = Triangle.Data[I];
    Result.XY[I] = _mm_cvtps_pd(_mm_setr_ps(P.X, P.Y, 0, 0));
    Result.Z[I] = _mm_setr_pd(Double(P.Z), 0);
  }
  return Result;
}

/* OctreePlacementOverlapsTriangle of a box made by MakePlacementBox and the triangle's
   vertices made by MakePlacementVertices. */
inline bool PlacementOverlaps(const TPlacementBox &PB, const TTriangle3 &Triangle,
                              const TPlacementVertices &PV)
{
  if (PB.Empty)
    return false;
  // The vertices in the box's frame, whether they are small, and whether one is in the
  // box, on (X, Y) and (Z, 0) pairs of doubles: lane by lane the subtractions and
  // comparisons of the scalar form below, so the same values.
  Double V[3][3];
  const __m128d AbsMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128d Frame = _mm_set1_pd(PlacementSmallFrame);
  int SmallLanes = 3, Inside = 0;
  for (Integer I = 0; I < 3; ++I) {
    const __m128d XY = _mm_sub_pd(PV.XY[I], PB.CXY);
    const __m128d Z = _mm_sub_pd(PV.Z[I], PB.CZ);
    _mm_storeu_pd(&V[I][0], XY);
    V[I][2] = _mm_cvtsd_f64(Z);
    const __m128d AXY = _mm_and_pd(XY, AbsMask), AZ = _mm_and_pd(Z, AbsMask);
    // Lane 1 of Z is 0 - 0, within any frame and half size.
    const int InFrame = _mm_movemask_pd(_mm_cmple_pd(AXY, Frame)) & _mm_movemask_pd(_mm_cmple_pd(AZ, Frame));
    SmallLanes &= InFrame;
    Inside |= int((_mm_movemask_pd(_mm_cmple_pd(AXY, PB.HXY)) & 3) == 3 &&
                  (_mm_movemask_pd(_mm_cmple_pd(AZ, PB.HZ)) & 1) != 0);
  }
  // Not small: also catches NaN coordinates, which OverlapsTriangle handles its own way.
  if (!(PB.SmallHalfSizes && (SmallLanes & 3) == 3))
    return PB.Box->OverlapsTriangle(Triangle);
  if (Inside)
    return true;
  return PlacementOverlapsByCrossings(PB, TPlacementRows{V});
}

/* OctreePlacementOverlapsTriangle of a box made by MakePlacementBox. */
inline bool PlacementOverlaps(const TPlacementBox &PB, const TTriangle3 &Triangle)
{
  return PlacementOverlaps(PB, Triangle, MakePlacementVertices(Triangle));
}

/* The placement boxes of a node's eight children by halves: on each axis a child's centre
   and half size are those of its half (the children of one half share their bounds on
   that axis). Per half h, CXY (X of the children of X half h, Y of those of Y half h) and
   CZ (Z, 0); the same for the half sizes; and the children whose half sizes are small. */
struct TPlacementHalves {
  __m128d CXY[2], HXY[2];
  /* The lower and the upper half's Z. */
  __m128d CZ01, HZ01;
  unsigned SmallHalfSizes;
};

/* Per axis and half, the children of that half: X lower 0x0F, upper 0xF0, and so on. */
constexpr unsigned char PlacementHalfChildren[3][2] = {{0x0F, 0xF0}, {0x33, 0xCC}, {0x55, 0xAA}};

/* The children whose three axes pass, from the axes that pass in the lower halves (bit i
   for axis i, bits 0 to 2) and in the upper halves (bits 3 to 5). */
constexpr std::array<unsigned char, 64> PlacementChildrenOfAxes = [] {
  std::array<unsigned char, 64> Result{};
  for (unsigned Lower = 0; Lower < 8; ++Lower)
    for (unsigned Upper = 0; Upper < 8; ++Upper) {
      unsigned Children = 0xFF;
      for (Integer Axis = 0; Axis < 3; ++Axis)
        Children &= ((Lower >> Axis) & 1 ? PlacementHalfChildren[Axis][0] : 0u) |
                    ((Upper >> Axis) & 1 ? PlacementHalfChildren[Axis][1] : 0u);
      Result[Lower | (Upper << 3)] = static_cast<unsigned char>(Children);
    }
  return Result;
}();

/* The halves of the children's placement boxes; false when a child's box is empty (the
   children are then tested one by one). */
inline bool MakePlacementHalves(const TPlacementBox (&Boxes)[8], TPlacementHalves &Result)
{
  Result.SmallHalfSizes = 0;
  for (Integer C = 0; C < 8; ++C) {
    if (Boxes[C].Empty)
      return false;
    Result.SmallHalfSizes |= unsigned(Boxes[C].SmallHalfSizes) << C;
  }
  for (Integer H = 0; H < 2; ++H) {
    // The children of half H on X and on Y.
    const TPlacementBox &OnX = Boxes[4 * H], &OnY = Boxes[2 * H];
    Result.CXY[H] = _mm_setr_pd(Double(OnX.C.X), Double(OnY.C.Y));
    Result.HXY[H] = _mm_setr_pd(OnX.H[0], OnY.H[1]);
  }
  // Children 0 and 1: the lower and the upper half on Z.
  Result.CZ01 = _mm_setr_pd(Double(Boxes[0].C.Z), Double(Boxes[1].C.Z));
  Result.HZ01 = _mm_setr_pd(Boxes[0].H[2], Boxes[1].H[2]);
  return true;
}

/* PlacementOverlaps of the children Range (bit i for child i) of a node of Halves and Boxes
   (MakePlacementHalves true): the children it answers true for. The vertices' coordinates
   in a child's frame are those in its halves' frames, so they are made once per half, and
   whether a vertex is in a child's box, and whether they are small there, per half and
   axis; the rest as PlacementOverlaps. */
inline unsigned PlacementOverlapsByHalves(const TPlacementHalves &Halves, const TPlacementBox (&Boxes)[8],
                                          const TTriangle3 &Triangle, const TPlacementVertices &PV,
                                          unsigned Range)
{
  const __m128d AbsMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128d Frame = _mm_set1_pd(PlacementSmallFrame);
  // Per axis, half and vertex the vertex's coordinate in that half's frame.
  Double Coords[3][2][3];
  unsigned Inside = 0, Small = Halves.SmallHalfSizes;
  for (Integer I = 0; I < 3; ++I) {
    const __m128d XY0 = _mm_sub_pd(PV.XY[I], Halves.CXY[0]), XY1 = _mm_sub_pd(PV.XY[I], Halves.CXY[1]);
    // (Z - Z of the lower half, Z - Z of the upper half).
    const __m128d Z = _mm_sub_pd(_mm_unpacklo_pd(PV.Z[I], PV.Z[I]), Halves.CZ01);
    _mm_storel_pd(&Coords[0][0][I], XY0);
    _mm_storeh_pd(&Coords[1][0][I], XY0);
    _mm_storel_pd(&Coords[0][1][I], XY1);
    _mm_storeh_pd(&Coords[1][1][I], XY1);
    _mm_storel_pd(&Coords[2][0][I], Z);
    _mm_storeh_pd(&Coords[2][1][I], Z);
    const __m128d A0 = _mm_and_pd(XY0, AbsMask), A1 = _mm_and_pd(XY1, AbsMask), AZ = _mm_and_pd(Z, AbsMask);
    // Bits 0 to 2: X, Y and Z in the lower halves; bits 3 to 5 in the upper halves.
    auto Axes = [&](__m128d Bound0, __m128d Bound1, __m128d BoundZ) {
      const unsigned Z01 = unsigned(_mm_movemask_pd(_mm_cmple_pd(AZ, BoundZ)));
      return unsigned(_mm_movemask_pd(_mm_cmple_pd(A0, Bound0))) | (Z01 & 1) << 2 |
             unsigned(_mm_movemask_pd(_mm_cmple_pd(A1, Bound1))) << 3 | (Z01 >> 1) << 5;
    };
    Inside |= PlacementChildrenOfAxes[Axes(Halves.HXY[0], Halves.HXY[1], Halves.HZ01)];
    // Not small (also NaN): OverlapsTriangle decides.
    Small &= PlacementChildrenOfAxes[Axes(Frame, Frame, Frame)];
  }
  unsigned Result = 0;
  for (unsigned M = Range; M != 0; M &= M - 1) {
    const Integer Flat = __builtin_ctz(M);
    const unsigned Bit = 1u << Flat;
    bool Overlaps;
    if (!(Small & Bit))
      Overlaps = Boxes[Flat].Box->OverlapsTriangle(Triangle);
    else if (Inside & Bit)
      Overlaps = true;
    else
      Overlaps = PlacementOverlapsByCrossings(
          Boxes[Flat],
          TPlacementColumns{{Coords[0][Flat >> 2], Coords[1][(Flat >> 1) & 1], Coords[2][Flat & 1]}});
    if (Overlaps)
      Result |= Bit;
  }
  return Result;
}
#else
/* OctreePlacementOverlapsTriangle of a box made by MakePlacementBox. */
inline bool PlacementOverlaps(const TPlacementBox &PB, const TTriangle3 &Triangle)
{
  if (PB.Empty)
    return false;
  const Double *H = PB.H;
  const TVector3 &C = PB.C;
  const Double V[3][3] = {{Double(Triangle.Data[0].X) - Double(C.X), Double(Triangle.Data[0].Y) - Double(C.Y),
                           Double(Triangle.Data[0].Z) - Double(C.Z)},
                          {Double(Triangle.Data[1].X) - Double(C.X), Double(Triangle.Data[1].Y) - Double(C.Y),
                           Double(Triangle.Data[1].Z) - Double(C.Z)},
                          {Double(Triangle.Data[2].X) - Double(C.X), Double(Triangle.Data[2].Y) - Double(C.Y),
                           Double(Triangle.Data[2].Z) - Double(C.Z)}};
  // Not small: also catches NaN coordinates, which OverlapsTriangle handles its own way.
  bool Small = PB.SmallHalfSizes;
  for (Integer I = 0; I < 3; ++I)
    Small &= std::fabs(V[I][0]) <= PlacementSmallFrame && std::fabs(V[I][1]) <= PlacementSmallFrame &&
             std::fabs(V[I][2]) <= PlacementSmallFrame;
  if (!Small)
    return PB.Box->OverlapsTriangle(Triangle);
  for (Integer I = 0; I < 3; ++I)
    if (std::fabs(V[I][0]) <= H[0] && std::fabs(V[I][1]) <= H[1] && std::fabs(V[I][2]) <= H[2])
      return true;
  return PlacementOverlapsByCrossings(PB, TPlacementRows{V});
}
#endif

} // namespace

/* TBox3D::OverlapsTriangle with the same answer, faster in the common cases of placement:
   a triangle with a vertex in the box, or crossing the box (a thin box, as deep nodes of
   a flat model are). The triangle and the box are taken into the box's centred
   double-precision frame exactly as OverlapsTriangle does. Then, when every coordinate
   and half size is at most SmallFrame and a point of the triangle lies in the box, the
   answer is true: each test of OverlapsTriangle only rejects when a separating axis or the
   triangle's plane leaves the box by more than its tolerance 0.00001, while with a point
   of the triangle in the box the exact projections overlap, and in a frame this small
   the rounding of those double-precision projections stays far below the tolerance
   (products of three coordinates: below 1e-13 * SmallFrame^3). The points tried are the
   vertices (faces inclusive), then where an edge crosses one of the box's middle planes
   (computed, so only when inside by PointMargin, far above their rounding). Any other
   case asks OverlapsTriangle. */
bool OctreePlacementOverlapsTriangle(const TBox3D &Box, const TTriangle3 &Triangle)
{
  return PlacementOverlaps(MakePlacementBox(Box), Triangle);
}

TBox3D TTriangleOctreeNode::ItemBoundingBox(Integer ItemIndex)
{
  return TriangleBoundingBox(Tree().FFlatTriangles[std::size_t(ItemIndex)].Position);
}

void TTriangleOctreeNode::PutItemIntoSubNodes(Integer ItemIndex)
{
  const TTriangleOctree &T = Tree();
  const TTriangle3 &Position = T.FFlatTriangles[std::size_t(ItemIndex)].Position;
  TOctreeSubnodeIndex Low, High;
  SubnodesWithBox(TriangleBoundingBox(Position), Low, High);
  if (Low[0] == High[0] && Low[1] == High[1] && Low[2] == High[2]) {
    // A range of one child: it gets the triangle whether the exact test passes or not.
    TreeSubNodes(Low)->AddItem(ItemIndex);
    return;
  }
  // Test every child of the range first (the tests read no child: a child's box is made
  // from this node's box and middle point, as the children were made), while the
  // children the triangle goes to are fetched; then add in the same order.
  Integer Children[8], Count = 0;
  for (Integer X = Low[0]; X <= Integer(High[0]); ++X)
    for (Integer Y = Low[1]; Y <= Integer(High[1]); ++Y)
      for (Integer Z = Low[2]; Z <= Integer(High[2]); ++Z) {
        const Integer Flat = 4 * X + 2 * Y + Z;
        __builtin_prefetch(TreeSubNodesFlat(Flat));
        Children[Count++] = Flat;
      }
  bool Collided[8];
  bool AnyCollided = false;
  const TVector3 Split = SplitPoint();
  for (Integer I = 0; I < Count; ++I) {
    TBox3D ChildBox = Box();
    for (Integer Axis = 0; Axis < 3; ++Axis)
      ChildBox.Data[(Children[I] >> (2 - Axis)) & 1 ? 0 : 1][Axis] = Split[Axis];
    Collided[I] = OctreePlacementOverlapsTriangle(ChildBox, Position);
    AnyCollided = AnyCollided || Collided[I];
  }
  // When the triangle itself touches none of them, every child of the range gets it.
  for (Integer I = 0; I < Count; ++I)
    if (Collided[I] || !AnyCollided)
      TreeSubNodesFlat(Children[I])->AddItem(ItemIndex);
}

bool TTriangleOctreeNode::SubdivisionWorthwhile()
{
  const TInt32List *Items = ItemsIndices();
  const Integer Unsplit =
      Tree().WorthwhileUnsplitAxes(MiddlePoint(), Items->begin(), std::size_t(Items->Count()));
  SetUnsplitAxes(Unsplit == 7 ? 0 : Unsplit);
  return Unsplit != 7;
}

bool TTriangleOctreeNode::Accepted(PTriangle Triangle, PTriangle TriangleToIgnore,
                                   const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  return Triangle != TriangleToIgnore &&
         !(TrianglesToIgnoreFunc && TrianglesToIgnoreFunc(ParentTree(), Triangle));
}

namespace {

template <class TTest> PTriangle FirstInLeaf(TInt32List &Items, TTriangleList &Triangles, TTest Test)
{
  for (const std::int32_t Item : Items) {
    const PTriangle T = &Triangles[std::size_t(Item)];
    if (Test(*T))
      return T;
  }
  return nullptr;
}

} // namespace

PTriangle TTriangleOctreeNode::CommonSphereLeaf(const TVector3 &Pos, Single Radius,
                                                PTriangle TriangleToIgnore,
                                                const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return FirstInLeaf(*ItemsIndices(), Tree().Triangles(), [&](TTriangle &T) {
    return IsTriangleSphereCollision(T.LocalGeometry.Position, T.LocalGeometry.Plane, Pos, Radius) &&
           Accepted(&T, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TTriangleOctreeNode::CommonSphere2DLeaf(const TVector2 &Pos, Single Radius,
                                                  PTriangle TriangleToIgnore,
                                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return FirstInLeaf(*ItemsIndices(), Tree().Triangles(), [&](TTriangle &T) {
    return IsTriangleSphereCollision2D(T.LocalGeometry.Position, Pos, Radius) &&
           Accepted(&T, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TTriangleOctreeNode::CommonPoint2DLeaf(const TVector2 &Point, PTriangle TriangleToIgnore,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return FirstInLeaf(*ItemsIndices(), Tree().Triangles(), [&](TTriangle &T) {
    return PointInTriangle2D(Point, T.LocalGeometry.Position) &&
           Accepted(&T, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TTriangleOctreeNode::CommonBoxLeaf(const TBox3D &ABox, PTriangle TriangleToIgnore,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return FirstInLeaf(*ItemsIndices(), Tree().Triangles(), [&](TTriangle &T) {
    return ABox.OverlapsTriangle(T.LocalGeometry.Position) &&
           Accepted(&T, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TTriangleOctreeNode::CommonSegmentLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                                 const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                                 bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                                 bool IgnoreMarginAtStart,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  TTriangleOctree::TLineQuery Q(true, Intersection, IntersectionDistance, Pos1, Pos2, Tag,
                                ReturnClosestIntersection, TriangleToIgnore, IgnoreMarginAtStart,
                                TrianglesToIgnoreFunc);
  return Tree().NodeLineLeaf(*ItemsIndices(), Q);
}

PTriangle TTriangleOctreeNode::CommonRayLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                             const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                             Int64 Tag, bool ReturnClosestIntersection,
                                             PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  TTriangleOctree::TLineQuery Q(false, Intersection, IntersectionDistance, RayOrigin, RayDirection, Tag,
                                ReturnClosestIntersection, TriangleToIgnore, IgnoreMarginAtStart,
                                TrianglesToIgnoreFunc);
  return Tree().NodeLineLeaf(*ItemsIndices(), Q);
}

PTriangle TTriangleOctreeNode::SegmentCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                                const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                                bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                                bool IgnoreMarginAtStart,
                                                const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (this != Tree().TreeRoot() || Tree().Triangles().size() > TTriangleOctree::MaxFlatTriangles)
    return CommonSegment(Intersection, IntersectionDistance, Pos1, Pos2, Tag, ReturnClosestIntersection,
                         TriangleToIgnore, IgnoreMarginAtStart, TrianglesToIgnoreFunc);
  TTriangleOctree::TLineQuery Q(true, Intersection, IntersectionDistance, Pos1, Pos2, Tag,
                                ReturnClosestIntersection, TriangleToIgnore, IgnoreMarginAtStart,
                                TrianglesToIgnoreFunc);
  return Tree().RootLineQuery(Q);
}

PTriangle TTriangleOctreeNode::RayCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                            const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                            Int64 Tag, bool ReturnClosestIntersection,
                                            PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                            const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (this != Tree().TreeRoot() || Tree().Triangles().size() > TTriangleOctree::MaxFlatTriangles)
    return CommonRay(Intersection, IntersectionDistance, RayOrigin, RayDirection, Tag,
                     ReturnClosestIntersection, TriangleToIgnore, IgnoreMarginAtStart, TrianglesToIgnoreFunc);
  TTriangleOctree::TLineQuery Q(false, Intersection, IntersectionDistance, RayOrigin, RayDirection, Tag,
                                ReturnClosestIntersection, TriangleToIgnore, IgnoreMarginAtStart,
                                TrianglesToIgnoreFunc);
  return Tree().RootLineQuery(Q);
}

// TTriangleOctree ---------------------------------------------------------------------------

TTriangleOctree::TTriangleOctree(const TOctreeLimits &Limits, const TBox3D &Box)
    : TBaseTrianglesOctree(Limits, Box, &CreateOctreeNode<TTriangleOctreeNode>, false)
{
}

TTriangleOctree::TTriangleOctree(const TBox3D &Box) : TTriangleOctree(TOctreeLimits{10, 20}, Box) {}

TTriangleOctree::~TTriangleOctree() = default;

void TTriangleOctree::AddItemTriangle(TObject *Shape, const TTriangle3 &Position, const TTriangle3 &Normal,
                                      const TTriangle4 &TexCoord, const TFaceIndex &Face)
{
  if (TriangleDirection(Position).LengthSqr() == 0)
    return;
  FFlatValid = false;
  FTriangles.emplace_back();
  TTriangle &T = FTriangles.back();
  T.Init(Shape, Position, Normal, TexCoord, Face);
  if (FFlatTriangles.capacity() < FTriangles.capacity())
    FFlatTriangles.reserve(FTriangles.capacity());
  // Triangles a caller added to Triangles() directly (in no leaf) get their records too,
  // so that record i stays triangle i.
  while (FFlatTriangles.size() < FTriangles.size())
    FFlatTriangles.push_back({FTriangles[FFlatTriangles.size()].LocalGeometry.Position});
  if (FAdding && FPending.capacity() < FTriangles.capacity())
    FPending.reserve(FTriangles.capacity());
  if (FAdding)
    FPending.push_back(std::int32_t(FTriangles.size() - 1));
  else
    TreeRoot()->AddItem(Integer(FTriangles.size() - 1));
}

Integer TTriangleOctree::WorthwhileUnsplitAxes(const TVector3 &Middle, const std::int32_t *Items,
                                               std::size_t Count) const
{
  if (!FSplitsOnlyWorthwhileAxes || Count == 0)
    return 0;
  // An axis along which most items' boxes straddle the middle (SubnodesWithBox gives both
  // halves: a thin slab's thickness) is not split: its halves would hold nearly the same
  // items.
  std::size_t Straddling[3] = {0, 0, 0};
  for (std::size_t I = 0; I < Count; ++I) {
    const TBox3D ItemBox = TriangleBoundingBox(FFlatTriangles[std::size_t(Items[I])].Position);
    for (Integer Axis = 0; Axis < 3; ++Axis)
      Straddling[Axis] += !(ItemBox.Data[0][Axis] >= Middle[Axis]) && !(ItemBox.Data[1][Axis] < Middle[Axis]);
  }
  Integer Unsplit = 0;
  for (Integer Axis = 0; Axis < 3; ++Axis)
    if (2 * Straddling[Axis] > Count)
      Unsplit |= 1 << Axis;
  return Unsplit;
}

void TTriangleOctree::BeginAddingTriangles()
{
  FAdding = true;
}

void TTriangleOctree::EndAddingTriangles()
{
  if (!FAdding)
    return;
  FAdding = false;
  std::vector<std::int32_t> Pending;
  Pending.swap(FPending);
  FFlatValid = false;
  const TOctreeNode &Root = *TOctree::TreeRoot();
  if (!Pending.empty() && Root.IsLeaf() && Root.ItemsCount() == 0) {
    FPending.swap(Pending);
    const bool Built = BulkBuild();
    Pending.swap(FPending);
    if (Built)
      return;
  }
  // One by one: into a tree that holds items already, or when the duplication limit
  // may be met (then the exception comes as adding them one by one gives it).
  // While they go in, the tree counts the triangles up to the one being added, as
  // when each was added on its own (the duplication check divides by that count).
  struct TReplay {
    Int64 &Count;
    ~TReplay() { Count = -1; }
  } Replay{FReplayCount};
  for (const std::int32_t Item : Pending) {
    FReplayCount = Int64(Item) + 1;
    TreeRoot()->AddItem(Item);
  }
}

struct TTriangleOctree::TBulkScratch {
  /* Room for the item lists of the eight children of a node: each child gets at most
     every item of its parent, so each list has room for the parent's count, made once
     and kept for the later nodes of the same depth (no growing while items are added;
     pages never written take no memory). */
  struct TChildLists {
    std::unique_ptr<std::int32_t[]> Room;
    std::size_t Capacity = 0;
    /* List C begins at Room + C * Capacity. */
    std::int32_t *Begin(Integer C) const { return Room.get() + std::size_t(C) * Capacity; }
    void Reserve(std::size_t Items)
    {
      if (Items > Capacity) {
        Room.reset(new std::int32_t[Items * 8]);
        Capacity = Items;
      }
    }
  };
  /* Per depth: the item lists of the eight children of the node being split at that
     depth. */
  std::vector<TChildLists> Items;
};

/* The shape of a subtree placed by BulkPlace, in the order BulkEmit makes it: per
   subdivided node a word of its subdivided children (bit C for child C; its unsplit axes
   from bit UnsplitShift), then per other
   child a word, its item count (with RecordFutile when its subdivision is futile), then
   the records of its subdivided children in child order. Items holds the leaves' items in
   the same order. */
struct TTriangleOctree::TBulkRecord {
  static constexpr std::uint32_t RecordFutile = 0x80000000u, UnsplitShift = 8;
  std::vector<std::uint32_t> Words;
  std::vector<std::int32_t> Items;
  void Clear()
  {
    Words.clear();
    Items.clear();
  }
};

namespace {

/* The cores this process may run on (1 when it cannot tell). */
unsigned UsableCores()
{
#if defined(__linux__)
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (sched_getaffinity(0, sizeof(Set), &Set) == 0)
    return unsigned(std::max(CPU_COUNT(&Set), 1));
#endif
  return std::max(std::thread::hardware_concurrency(), 1u);
}

} // namespace

/* The subdivided nodes of depth Depth (the tasks), in the order of the tree: their boxes
   and item lists, and their records. Placing a task writes its record; this thread makes
   the tasks' nodes in order. With the second thread started, each task is placed by the
   thread that takes it first: this thread takes the first tasks (about 40 % of the
   items) as it comes to them, and while it waits for the record of a task of the second
   thread, the last ones not taken yet; the second thread takes the others in order, then
   the first ones not taken yet from the last backwards. */
struct TTriangleOctree::TBulkTasks {
  struct TTask {
    TBox3D Box;
    Integer UnsplitAxes;
    std::vector<std::int32_t> Items;
    TBulkRecord Record;
  };
  const TTriangleOctree &Tree;
  TBulkScratch &Scratch;
  const Integer Depth;
  std::vector<TTask> Tasks;
  /* The first task of the second thread; per task, whether a thread took it, and whether
     its record (when not this thread's current one) is done. */
  std::size_t Second = 0;
  std::unique_ptr<std::atomic<bool>[]> Taken, Done;
  /* The next task to make nodes of; the task before which this thread takes the last ones
     not taken; the record this thread makes. */
  std::size_t Made = 0, Back = 0;
  TBulkRecord Current;
  std::thread Worker;
  /* The second thread's exception; Failed set once it is there. */
  std::exception_ptr WorkerError;
  std::atomic<bool> Failed{false};
  bool Started = false;

  TBulkTasks(const TTriangleOctree &ATree, TBulkScratch &AScratch, Integer ADepth)
      : Tree(ATree), Scratch(AScratch), Depth(ADepth)
  {
  }
  ~TBulkTasks()
  {
    if (Started)
      Worker.join();
  }
  TBulkTasks(const TBulkTasks &) = delete;
  TBulkTasks &operator=(const TBulkTasks &) = delete;

  void Add(const TBox3D &Box, Integer UnsplitAxes, const std::int32_t *Items, std::size_t Count)
  {
    Tasks.push_back({Box, UnsplitAxes, std::vector<std::int32_t>(Items, Items + Count), {}});
  }
  void Place(TTask &Task, TBulkScratch &Into, TBulkRecord &Record) const
  {
    Tree.BulkPlace(Task.Box, Task.UnsplitAxes, Depth, Task.Items.data(), Task.Items.size(), Into, Record,
                   nullptr);
    Task.Items = std::vector<std::int32_t>();
  }
  bool Take(std::size_t Task) { return !Taken[Task].exchange(true); }
  void Start(std::size_t Depths)
  {
    const std::size_t Count = Tasks.size();
    std::size_t Total = 0, Own = 0;
    for (const TTask &Task : Tasks)
      Total += Task.Items.size();
    while (Second < Count - 1 && (Own + Tasks[Second].Items.size() / 2) * 5 < Total * 2)
      Own += Tasks[Second++].Items.size();
    Back = Count;
    Taken.reset(new std::atomic<bool>[Count]);
    Done.reset(new std::atomic<bool>[Count]);
    for (std::size_t I = 0; I < Count; ++I) {
      Taken[I].store(false);
      Done[I].store(false);
    }
    try {
      Worker = std::thread([this, Depths, Count] {
        std::size_t Task = Count;
        try {
          TBulkScratch WorkerScratch;
          WorkerScratch.Items.resize(Depths);
          auto PlaceTask = [&] {
            Place(Tasks[Task], WorkerScratch, Tasks[Task].Record);
            Done[Task].store(true);
            Done[Task].notify_one();
          };
          for (Task = Second; Task < Count && Take(Task); ++Task)
            PlaceTask();
          for (Task = Second; Task-- > 0 && Take(Task);)
            PlaceTask();
        } catch (...) {
          WorkerError = std::current_exception();
          Failed.store(true);
          // The task taken and not done (this thread takes the others it waits for).
          if (Task < Count) {
            Done[Task].store(true);
            Done[Task].notify_one();
          }
        }
      });
    } catch (const std::system_error &) {
      return; // No second thread: this one places every task.
    }
    Started = true;
  }
  /* The record of the next task in the tree's order. */
  const TBulkRecord &NextRecord()
  {
    const std::size_t Task = Made++;
    if (Task > 0)
      Tasks[Task - 1].Record = TBulkRecord();
    if (!Started || Take(Task)) {
      Current.Clear();
      Place(Tasks[Task], Scratch, Current);
      return Current;
    }
    // Taken before: by the second thread, or by this one from the last backwards.
    while (!Done[Task].load()) {
      while (Back > Task + 1 && !Take(Back - 1))
        --Back;
      if (Back <= Task + 1) {
        Done[Task].wait(false);
        break;
      }
      --Back;
      Place(Tasks[Back], Scratch, Tasks[Back].Record);
      Done[Back].store(true);
    }
    if (Failed.load())
      std::rethrow_exception(WorkerError);
    return Tasks[Task].Record;
  }
};

namespace {

/* The bulk build's leaves passed the duplication limits: the tree is given up at once. */
struct TBulkOverBudget {};

} // namespace

bool TTriangleOctree::BulkBuild()
{
  // The check below fails once the leaves' items pass either limit: stop placing there
  // (long thin triangles along a flat axis would otherwise fill memory first).
  FBulkLeafItems.store(0);
  FBulkLeafBudget = std::min<Int64>(
      Limits().OctreeMaxLeafItems,
      Int64(std::min(Double(MaxLeafItemsDuplication()) * Double(Int64(FPending.back()) + 1), 9.0e18)));
  try {
    return BulkBuildWithinBudget();
  } catch (const TBulkOverBudget &) {
    RecreateTreeRoot();
    FFlatItems = decltype(FFlatItems)();
    return false;
  }
}

bool TTriangleOctree::BulkBuildWithinBudget()
{
  const std::size_t Depths = std::size_t(std::max(MaxDepth(), 0)) + 2;
  // Per triangle: the number of leaves that hold it.
  std::vector<std::int32_t> Leaves(FTriangles.size(), 0);
  SetBuildingInBulk(true);
  struct TBulkEnd {
    TTriangleOctree &Tree;
    ~TBulkEnd() { Tree.SetBuildingInBulk(false); }
  } BulkEnd{*this};
  // The flat copy is made on the way, the root's group first.
  FFlatItems.clear();
  // Room for a duplication of 16 without moving the list (pages not written take no memory),
  // at about 3.2 words an item (with the group boxes).
  FFlatItems.reserve(FPending.size() * 16 * 4);
  FFlatItems.resize(FlatGroupWords);
  TOctreeNode &Root = *TOctree::TreeRoot();
  bool Futile;
  Integer RootUnsplit;
  if (!BulkSplits(Root.MiddlePoint(), Root.Depth(), FPending.data(), FPending.size(), Futile, RootUnsplit))
    BulkEmitLeaf(Root, FPending.data(), FPending.size(), Futile, Leaves, NoFlatGroup, 0);
  else {
    // The nodes down to depth 1 here; the subtrees of the subdivided nodes of depth 2, each
    // placed (on this thread or the second) and then made, in the tree's order.
    if (Root.Box().IsEmpty())
      Root.SplitEmptyLeafForBulk(); // (Raises.)
    TBulkScratch Scratch;
    Scratch.Items.resize(Depths);
    TBulkTasks Tasks(*this, Scratch, 2);
    TBulkRecord Top;
    BulkPlace(Root.Box(), RootUnsplit, 0, FPending.data(), FPending.size(), Scratch, Top, &Tasks);
    if (Tasks.Tasks.size() >= 2 && FPending.size() >= FBulkThreadMinimum && UsableCores() >= 2)
      Tasks.Start(Depths);
    const std::uint32_t *Words = Top.Words.data();
    const std::int32_t *Items = Top.Items.data();
    BulkEmit(Root, Words, Items, Leaves, NoFlatGroup, 0, 0, 0, &Tasks);
  }

  // Adding the items one by one checks the duplication at each subdivision: items in
  // leaves / triangles so far against the limits. An item's leaves only grow as leaves
  // subdivide, so after triangle k the items in leaves are at most the sum of the final
  // counts of the items up to k: when that bound stays within the limits all along,
  // no check could have failed, and the tree is the one they would have built.
  Int64 Sum = 0;
  for (const std::int32_t Item : FPending) {
    Sum += Leaves[std::size_t(Item)];
    const Double Duplication = Double(Sum) / Double(Int64(Item) + 1);
    if (Duplication > MaxLeafItemsDuplication() || Sum > Limits().OctreeMaxLeafItems) {
      RecreateTreeRoot();
      return false;
    }
  }
  FFlatValid = true;
  FFlatCodesValid = false;
  return true;
}

bool TTriangleOctree::BulkSplits(const TVector3 &Middle, Integer Depth, const std::int32_t *Items,
                                 std::size_t Count, bool &Futile, Integer &UnsplitAxes) const
{
  const Integer Capacity = LeafCapacity();
  bool Split = false;
  Futile = false;
  UnsplitAxes = 0;
  if (Capacity >= 0 && Count > std::size_t(Capacity) && Depth < MaxDepth()) {
    for (std::size_t I = 0; I < std::size_t(Capacity) && !Split; ++I)
      Split = !TriangleBoundingBox(FFlatTriangles[std::size_t(Items[I])].Position).Contains(Middle);
    Futile = !Split;
    // Then SubdivisionWorthwhile, on the same items.
    if (Split) {
      UnsplitAxes = WorthwhileUnsplitAxes(Middle, Items, std::size_t(Capacity));
      Split = UnsplitAxes != 7;
      if (!Split)
        UnsplitAxes = 0;
    }
  }
  return Split;
}

namespace {

/* TOctreeNode::SplitPoint of a node of Box: its middle point, the box's minimum on the
   unsplit axes. */
TVector3 BoxSplitPoint(const TBox3D &Box, Integer UnsplitAxes)
{
  TVector3 Result = OctreeMiddle(Box);
  for (Integer Axis = 0; Axis < 3; ++Axis)
    if (UnsplitAxes & (1 << Axis))
      Result[Axis] = Box.Data[0][Axis];
  return Result;
}

} // namespace

void TTriangleOctree::BulkPlaceItems(const TBox3D &Box, Integer UnsplitAxes, const std::int32_t *Items,
                                     std::size_t Count, std::int32_t *const (&Lists)[8],
                                     std::size_t (&ChildCount)[8]) const
{
  std::int32_t *ChildEnd[8];
  for (Integer C = 0; C < 8; ++C)
    ChildEnd[C] = Lists[C];
  // (On the unsplit axes every item goes to the upper half, as SubnodesWithBox gives it.)
  const TVector3 Middle = BoxSplitPoint(Box, UnsplitAxes);
  const unsigned Unsplit = unsigned(UnsplitAxes);
  TBox3D Boxes[8];
  TPlacementBox ChildBoxes[8];
  for (Integer C = 0; C < 8; ++C) {
    Boxes[C] = OctreeChildBox(Box, Middle, C);
    ChildBoxes[C] = MakePlacementBox(Boxes[C]);
  }
#if defined(__SSE2__)
  TPlacementHalves Halves;
  const bool ByHalves = MakePlacementHalves(ChildBoxes, Halves);
#endif
  // Per axis and range (lower end, upper end) on it: the children in that range.
  static constexpr unsigned char AxisRangeChildren[3][2][2] = {
      {{0x0F, 0xFF}, {0x00, 0xF0}}, {{0x33, 0xFF}, {0x00, 0xCC}}, {{0x55, 0xFF}, {0x00, 0xAA}}};
#if defined(__SSE2__)
  // Per axis, the box's minimum at or above the middle (Low) and its maximum below it.
  const __m128 Middle4 = _mm_setr_ps(Middle.X, Middle.Y, Middle.Z, 0);
  // The children of each Low and High set of axes (bit i for axis i).
  static constexpr std::array<unsigned char, 64> RangeOfAxes = [] {
    std::array<unsigned char, 64> Result{};
    for (unsigned Low = 0; Low < 8; ++Low)
      for (unsigned High = 0; High < 8; ++High) {
        unsigned Range = 0xFF;
        for (Integer Axis = 0; Axis < 3; ++Axis)
          Range &= AxisRangeChildren[Axis][(Low >> Axis) & 1][(High >> Axis) & 1];
        Result[Low | (High << 3)] = static_cast<unsigned char>(Range);
      }
    return Result;
  }();
#endif
  constexpr std::size_t Ahead = 8;
  for (std::size_t I = 0; I < Count; ++I) {
    if (I + Ahead < Count) {
      // Both ends: a position may straddle two lines.
      const TFlatTriangle *Next = &FFlatTriangles[std::size_t(Items[I + Ahead])];
      __builtin_prefetch(Next);
      __builtin_prefetch(reinterpret_cast<const char *>(Next + 1) - 1);
    }
    const std::int32_t Item = Items[I];
    const TTriangle3 &Position = FFlatTriangles[std::size_t(Item)].Position;
    // The children of the box's range (SubnodesWithBox): per axis the lower half, the
    // upper or both.
#if defined(__SSE2__)
    // TriangleBoundingBox on vectors: min(V2, min(V1, V0)) takes the later vertex only
    // when it compares below, as the scalar form does (NaN compares false, so a NaN of
    // vertex 0 stays and one of vertex 1 or 2 is passed over); likewise the maximum.
    // The loads stay within the triangle; lane 3 is not used.
    const Single *P = &Position.Data[0].X;
    const __m128 V0 = _mm_loadu_ps(P), V1 = _mm_loadu_ps(P + 3), V2Shifted = _mm_loadu_ps(P + 5);
    const __m128 V2 = _mm_shuffle_ps(V2Shifted, V2Shifted, _MM_SHUFFLE(0, 3, 2, 1));
    const __m128 BoxMin = _mm_min_ps(V2, _mm_min_ps(V1, V0)), BoxMax = _mm_max_ps(V2, _mm_max_ps(V1, V0));
    const unsigned Low = (unsigned(_mm_movemask_ps(_mm_cmpge_ps(BoxMin, Middle4))) | Unsplit) & 7;
    const unsigned Below = unsigned(_mm_movemask_ps(_mm_cmplt_ps(BoxMax, Middle4))) & ~Unsplit & 7;
    const unsigned Range = RangeOfAxes[Low | ((Low | (~Below & 7)) << 3)];
#else
    const TBox3D ItemBox = TriangleBoundingBox(Position);
    unsigned Range = 0xFF;
    for (Integer Axis = 0; Axis < 3; ++Axis) {
      const bool Low = ItemBox.Data[0][Axis] >= Middle[Axis] || (Unsplit & (1u << Axis));
      const bool High = Low || !(ItemBox.Data[1][Axis] < Middle[Axis]);
      Range &= AxisRangeChildren[Axis][Low][High];
    }
#endif
    if ((Range & (Range - 1)) == 0) {
      *ChildEnd[__builtin_ctz(Range)]++ = Item;
      continue;
    }
    unsigned Mask = 0;
#if defined(__SSE2__)
    const TPlacementVertices Vertices = MakePlacementVertices(Position);
    if (ByHalves)
      Mask = PlacementOverlapsByHalves(Halves, ChildBoxes, Position, Vertices, Range);
    else
      for (unsigned M = Range; M != 0; M &= M - 1) {
        const Integer Flat = __builtin_ctz(M);
        if (PlacementOverlaps(ChildBoxes[Flat], Position, Vertices))
          Mask |= 1u << Flat;
      }
#else
    for (unsigned M = Range; M != 0; M &= M - 1) {
      const Integer Flat = __builtin_ctz(M);
      if (PlacementOverlaps(ChildBoxes[Flat], Position))
        Mask |= 1u << Flat;
    }
#endif
    // When the triangle itself touches none of them, every child of the range gets it.
    for (unsigned M = Mask != 0 ? Mask : Range; M != 0; M &= M - 1)
      *ChildEnd[__builtin_ctz(M)]++ = Item;
  }
  for (Integer C = 0; C < 8; ++C)
    ChildCount[C] = std::size_t(ChildEnd[C] - Lists[C]);
}

void TTriangleOctree::BulkPlace(const TBox3D &Box, Integer UnsplitAxes, Integer Depth,
                                const std::int32_t *Items, std::size_t Count, TBulkScratch &Scratch,
                                TBulkRecord &Record, TBulkTasks *Tasks) const
{
  // As AddItem would: a leaf that holds LeafCapacity items when one more comes is
  // subdivided then, unless at the deepest depth or futile (every one of those items'
  // boxes holds the middle point); else it stays a leaf with every item.
  TBulkScratch::TChildLists &ChildLists = Scratch.Items[std::size_t(Depth) + 1];
  ChildLists.Reserve(Count);
  std::int32_t *const Lists[8] = {ChildLists.Begin(0), ChildLists.Begin(1), ChildLists.Begin(2),
                                  ChildLists.Begin(3), ChildLists.Begin(4), ChildLists.Begin(5),
                                  ChildLists.Begin(6), ChildLists.Begin(7)};
  std::size_t ChildCount[8];
  BulkPlaceItems(Box, UnsplitAxes, Items, Count, Lists, ChildCount);
  const TVector3 Middle = BoxSplitPoint(Box, UnsplitAxes);
  const std::size_t MaskWord = Record.Words.size();
  Record.Words.push_back(0);
  std::uint32_t Mask = 0;
  Integer ChildUnsplit[8];
  for (Integer C = 0; C < 8; ++C) {
    bool Futile;
    if (BulkSplits(OctreeMiddle(OctreeChildBox(Box, Middle, C)), Depth + 1, Lists[C], ChildCount[C], Futile,
                   ChildUnsplit[C]))
      Mask |= 1u << C;
    else {
      Record.Words.push_back(std::uint32_t(ChildCount[C]) | (Futile ? TBulkRecord::RecordFutile : 0));
      Record.Items.insert(Record.Items.end(), Lists[C], Lists[C] + ChildCount[C]);
      const Int64 Added = Int64(ChildCount[C]);
      if (FBulkLeafItems.fetch_add(Added, std::memory_order_relaxed) + Added > FBulkLeafBudget)
        throw TBulkOverBudget();
    }
  }
  Record.Words[MaskWord] = Mask | std::uint32_t(UnsplitAxes) << TBulkRecord::UnsplitShift;
  for (Integer C = 0; C < 8; ++C)
    if (Mask & (1u << C)) {
      if (Tasks && Depth + 1 == Tasks->Depth)
        Tasks->Add(OctreeChildBox(Box, Middle, C), ChildUnsplit[C], Lists[C], ChildCount[C]);
      else
        BulkPlace(OctreeChildBox(Box, Middle, C), ChildUnsplit[C], Depth + 1, Lists[C], ChildCount[C],
                  Scratch, Record, Tasks);
    }
}

void TTriangleOctree::BulkEmitLeaf(TOctreeNode &Node, const std::int32_t *Items, std::size_t Count,
                                   bool Futile, std::vector<std::int32_t> &Leaves, std::size_t FlatGroup,
                                   Integer FlatChild)
{
  if (Futile)
    Node.SetSubdivisionFutileForBulk();
  Node.AppendItemsForBulk(Items, Count);
  (FlatGroup == NoFlatGroup ? FFlatRoot : FlatGroupAt(FlatGroup).Child[FlatChild]) = {
      std::uint32_t(FFlatItems.size()), std::uint32_t(Count) | FlatLeafBit};
  AppendFlatItems(Items, Count);
  for (std::size_t I = 0; I < Count; ++I)
    ++Leaves[std::size_t(Items[I])];
}

void TTriangleOctree::BulkEmit(TOctreeNode &Node, const std::uint32_t *&Words, const std::int32_t *&Items,
                               std::vector<std::int32_t> &Leaves, std::size_t FlatGroup, Integer FlatChild,
                               std::size_t OwnGroup, Integer Rank, TBulkTasks *Tasks)
{
  const std::uint32_t Word = *Words++;
  const std::uint32_t Mask = Word & 0xFF;
  const Integer Unsplit = Integer(Word >> TBulkRecord::UnsplitShift) & 7;
  Node.SetUnsplitAxes(Unsplit);
  Node.SplitEmptyLeafForBulk();
  // This node's block: the groups of the subdivided children, then the leaf blocks of
  // the others side by side (the walk fetches them together); their subtrees after it.
  const std::uint32_t Nodes = std::uint32_t(std::popcount(Mask));
  const std::size_t Block = FFlatItems.size();
  FFlatItems.resize(Block + FlatGroupWords * Nodes);
  for (Integer C = 0; C < 8; ++C)
    if (!(Mask & (1u << C))) {
      const std::uint32_t Entry = *Words++;
      const std::size_t Count = Entry & ~TBulkRecord::RecordFutile;
      BulkEmitLeaf(*Node.TreeSubNodesFlat(C), Items, Count, (Entry & TBulkRecord::RecordFutile) != 0, Leaves,
                   OwnGroup, C);
      Items += Count;
    }
  const std::uint32_t Extra = FinishFlatBlock(Block, Nodes, OctreeFlatAxes(Node.Box()), Rank, Unsplit);
  (FlatGroup == NoFlatGroup ? FFlatRoot : FlatGroupAt(FlatGroup).Child[FlatChild]) = {std::uint32_t(Block),
                                                                                      Extra};
  Integer ChildRank = 0;
  for (Integer C = 0; C < 8; ++C)
    if (Mask & (1u << C)) {
      const std::size_t ChildGroup = Block + FlatGroupWords * std::size_t(ChildRank);
      if (Tasks && Node.Depth() + 1 == Tasks->Depth) {
        const TBulkRecord &Record = Tasks->NextRecord();
        const std::uint32_t *ChildWords = Record.Words.data();
        const std::int32_t *ChildItems = Record.Items.data();
        BulkEmit(*Node.TreeSubNodesFlat(C), ChildWords, ChildItems, Leaves, OwnGroup, C, ChildGroup,
                 ChildRank, nullptr);
      } else
        BulkEmit(*Node.TreeSubNodesFlat(C), Words, Items, Leaves, OwnGroup, C, ChildGroup, ChildRank, Tasks);
      ++ChildRank;
    }
}

namespace {

// The inside test's bounds of TryTriangleRayCollision: -0.0001 (as the nearest float not
// below it) and 1.0001.
constexpr Single LineInsideLower = -0x1.a36e2ep-14f, LineInsideUpper = 1.0001f;

/* (A.X * B.X + A.Y * B.Y) + A.Z * B.Z. */
inline Single Dot3(const TVector3 &A, const TVector3 &B)
{
  return A.X * B.X + A.Y * B.Y + A.Z * B.Z;
}

} // namespace

TTriangleOctree::TLineTriangle TTriangleOctree::MakeLineTriangle(const TTriangleGeometry &Geometry)
{
  const TTriangle3 &T = Geometry.Position;
  const TVector3 N = Geometry.Plane.XYZ;
  const TVector3 U = T[1] - T[0], W = T[2] - T[0];
  TLineTriangle Result;
  Result.Plane = Geometry.Plane;
  Result.Vertex0 = T[0];
  Result.EdgeWNormal = TVector3::CrossProduct(W, N);
  Result.EdgeUNormal = TVector3::CrossProduct(U, N);
  Result.InverseDenominator = 1 / Dot3(U, Result.EdgeWNormal);
  Result.Mailbox = 0;
  return Result;
}

/* TryTriangleSegmentDirCollision (IsSegment) or TryTriangleRayCollision of the triangle
   of L: the same operations in the same order on the parts L keeps (-1 / D is exactly
   -(1 / D)), so the same answer, point and parameter to the bit. */
template <bool IsSegment>
inline bool TTriangleOctree::LineTriangleHit(const TLineTriangle &L, const TLineQuery &Line,
                                             TVector3 &Intersection, Single &T)
{
#if defined(__SSE2__)
  // The plane's two dot products side by side, each summed as X + Y, then + Z: (K, N) in
  // lanes 0 and 1; N + Plane.W after (Plane.W * 1 is Plane.W, in lane 3 of PO).
  const __m128 Plane = _mm_load_ps(&L.Plane.X);
  const __m128 O4 = Line.Start4, D4 = Line.Direction4;
  const __m128 PD = _mm_mul_ps(Plane, D4), PO = _mm_mul_ps(Plane, O4);
  const __m128 Low = _mm_unpacklo_ps(PD, PO), High = _mm_unpackhi_ps(PD, PO);
  const __m128 KN = _mm_add_ps(_mm_add_ps(Low, _mm_movehl_ps(Low, Low)), High);
  const Single K = _mm_cvtss_f32(KN);
  const Single Param = -_mm_cvtss_f32(_mm_add_ss(_mm_shuffle_ps(KN, KN, _MM_SHUFFLE(1, 1, 1, 1)),
                                                 _mm_shuffle_ps(High, High, _MM_SHUFFLE(3, 3, 3, 3)))) /
                       K;
  // The point Origin + Direction * Param (lane 3 unused).
  const __m128 P4 = _mm_add_ps(O4, _mm_mul_ps(D4, _mm_set1_ps(Param)));
  // The inside test on vectors, lane by lane the operations of the scalar form below. Each
  // load of 16 bytes takes the next field's first value in lane 3, which no result uses.
  const __m128 Q = _mm_sub_ps(P4, _mm_loadu_ps(&L.Vertex0.X));
  const __m128 D0 = _mm_mul_ps(Q, _mm_loadu_ps(&L.EdgeWNormal.X)),
               D1 = _mm_mul_ps(Q, _mm_loadu_ps(&L.EdgeUNormal.X));
  // (Q . WN, Q . UN), each summed as X + Y, then + Z.
  const __m128 XY = _mm_unpacklo_ps(D0, D1), ZW = _mm_unpackhi_ps(D0, D1);
  const __m128 Dots = _mm_add_ps(_mm_add_ps(XY, _mm_movehl_ps(XY, XY)), ZW);
  const Single InverseD = L.InverseDenominator;
  // (InverseD, -InverseD, InverseD, -InverseD): the negation flips the sign bit.
  const __m128 RS4 = _mm_mul_ps(
      Dots, _mm_xor_ps(_mm_set1_ps(InverseD),
                       _mm_castsi128_ps(_mm_setr_epi32(0, int(0x80000000u), 0, int(0x80000000u)))));
  const __m128 RS = _mm_shuffle_ps(RS4, RS4, _MM_SHUFFLE(1, 0, 1, 0)); // (R, S, R, S)
  // (R, S, upper, upper) >= (lower, lower, R, R + S), as four ordered comparisons (NaN fails).
  const __m128 Sum = _mm_add_ps(RS, _mm_shuffle_ps(RS, RS, _MM_SHUFFLE(0, 1, 0, 1)));
  const __m128 Left = _mm_movelh_ps(RS, _mm_set1_ps(LineInsideUpper));
  const __m128 Right = _mm_movelh_ps(_mm_set1_ps(LineInsideLower), _mm_unpacklo_ps(RS, Sum));
  const int Inside = int(_mm_movemask_ps(_mm_cmpge_ps(Left, Right)) == 15);
#else
  const TVector3 &Origin = Line.Start, &Direction = Line.Direction;
  const TVector4 &Plane = L.Plane;
  const Single K = Plane.X * Direction.X + Plane.Y * Direction.Y + Plane.Z * Direction.Z;
  const Single Param = -(Plane.X * Origin.X + Plane.Y * Origin.Y + Plane.Z * Origin.Z + Plane.W) / K;
  const TVector3 P(Origin.X + Direction.X * Param, Origin.Y + Direction.Y * Param,
                   Origin.Z + Direction.Z * Param);
  const TVector3 Q(P.X - L.Vertex0.X, P.Y - L.Vertex0.Y, P.Z - L.Vertex0.Z);
  const Single R = Dot3(Q, L.EdgeWNormal) * L.InverseDenominator;
  const Single S = Dot3(Q, L.EdgeUNormal) * -L.InverseDenominator;
  const int Inside = int(R >= LineInsideLower) & int(R <= LineInsideUpper) & int(S >= LineInsideLower) &
                     int(R + S <= LineInsideUpper);
#endif
  // Bitwise & on 0/1 integers: every condition is evaluated, no branch between them.
  int Hit = int(!(std::fabs(K) <= TScalarTraits<Single>::ZeroEpsilon)) & int(Param >= 0) & Inside;
  if constexpr (IsSegment)
    Hit &= int(Param <= 1);
  if (Hit) {
#if defined(__SSE2__)
    alignas(16) Single Point[4];
    _mm_store_ps(Point, P4);
    Intersection = TVector3(Point[0], Point[1], Point[2]);
#else
    Intersection = P;
#endif
    T = Param;
  }
  return Hit != 0;
}

void TTriangleOctree::MakeLineTriangles()
{
  if (FLineTriangles.size() == FTriangles.size())
    return;
  FLineTriangles.reserve(FTriangles.size());
  FLineBoxes.reserve(FTriangles.size());
  for (std::size_t I = FLineTriangles.size(); I < FTriangles.size(); ++I) {
    const TTriangleGeometry &Geometry = FTriangles[I].LocalGeometry;
    FLineTriangles.push_back(MakeLineTriangle(Geometry));
    FLineBoxes.push_back(MakeLineBox(Geometry.Position, FLineTriangles.back()));
    // (NaN is passed over: such a triangle's box is NaN, its leaves keep no codes.)
    for (const TVector3 &V : Geometry.Position.Data)
      for (Integer Axis = 0; Axis < 3; ++Axis)
        FLineScale = std::max(FLineScale, Double(std::fabs(V[Axis])));
  }
}

namespace {

/* Double to float, rounded down or up (NaN stays NaN). */
inline Single SingleDown(Double Value)
{
  Single Result = Single(Value);
  if (Double(Result) > Value)
    Result = std::nextafter(Result, -std::numeric_limits<Single>::infinity());
  return Result;
}

inline Single SingleUp(Double Value)
{
  Single Result = Single(Value);
  if (Double(Result) < Value)
    Result = std::nextafter(Result, std::numeric_limits<Single>::infinity());
  return Result;
}

constexpr Double SingleEpsilon = 0x1p-24;

} // namespace

TTriangleOctree::TLineBox TTriangleOctree::MakeLineBox(const TTriangle3 &Position, const TLineTriangle &L)
{
  // The vertices' box widened by the inside test's tolerance (the barycentric bounds
  // -0.0001 and 1.0001 reach 3e-4 of the extent beyond the edges) and by that test's
  // rounding (relative to the extent, times the condition of the edge products: large
  // for slivers). Float arithmetic: its rounding is far below the margin of the
  // coordinate scale that the leaf codes add.
  const TVector3 &A = Position.Data[0], &B = Position.Data[1], &C = Position.Data[2];
  TLineBox Result;
  Single Extent = 0, U = 0, W = 0;
  for (Integer Axis = 0; Axis < 3; ++Axis) {
    Result.Lo[Axis] = std::min(A[Axis], std::min(B[Axis], C[Axis]));
    Result.Hi[Axis] = std::max(A[Axis], std::max(B[Axis], C[Axis]));
    Extent = std::max(Extent, Result.Hi[Axis] - Result.Lo[Axis]);
    U = std::max(U, std::fabs(B[Axis] - A[Axis]));
    W = std::max(W, std::fabs(C[Axis] - A[Axis]));
  }
  auto Sum = [](const TVector3 &V) { return std::fabs(V.X) + std::fabs(V.Y) + std::fabs(V.Z); };
  const Single Condition =
      std::fabs(L.InverseDenominator) * (Sum(L.EdgeWNormal) * U + Sum(L.EdgeUNormal) * W);
  const Single Margin = Extent * (4e-4f + 256 * Single(SingleEpsilon) * Condition);
  for (Integer Axis = 0; Axis < 3; ++Axis) {
    Result.Lo[Axis] -= Margin;
    Result.Hi[Axis] += Margin;
  }
  return Result;
}

std::uint32_t TTriangleOctree::MailboxGeneration(Int64 Tag)
{
  if (Tag != FMailboxTag) {
    FMailboxTag = Tag;
    if (++FMailboxGenerationNow >= 0x80000000u) {
      // Generations run out after 2^31 queries: forget every mailbox and start again.
      for (TLineTriangle &T : FLineTriangles)
        T.Mailbox = 0;
      FMailboxGenerationNow = 1;
    }
  }
  return FMailboxGenerationNow;
}

PTriangle TTriangleOctree::NodeLineLeaf(const TInt32List &Items, TLineQuery &Q)
{
  MakeLineTriangles();
  if (!FFlatValid)
    MakeFlat();
  Q.Tested = MailboxGeneration(Q.Tag) << 1;
  // Start fetching every item at once: the walk is bound by memory latency, and the
  // items of a leaf are independent.
  for (const std::int32_t Item : Items)
    __builtin_prefetch(&FLineTriangles[std::size_t(Item)]);
  return Q.IsSegment ? LineLeaf<true>(Items.begin(), Items.end(), Q)
                     : LineLeaf<false>(Items.begin(), Items.end(), Q);
}

namespace {

/* The byte offset of the line record of a node item (a triangle's position) or of a flat
   copy's item. */
inline std::size_t RecordOffset(std::int32_t Item)
{
  return std::size_t(Item) * 64; // (a line record is 64 bytes)
}

template <class TItem> inline std::size_t RecordOffset(TItem Item)
{
  return std::size_t(Item);
}

} // namespace

template <bool IsSegment>
inline bool TTriangleOctree::LineItem(char *Records, std::uint32_t Tested, std::size_t Offset, TLineQuery &Q,
                                      PTriangle &Result)
{
  TLineTriangle &L = *reinterpret_cast<TLineTriangle *>(Records + Offset);
  const std::uint32_t Mailbox = L.Mailbox;
  // Tested already by this query and missed: nothing to do.
  if (Mailbox == Tested)
    return false;
  // Else test (again when it hit: the same test gives the same point and distance, and
  // is not counted as a new triangle test).
  TVector3 ThisIntersection;
  Single ThisDistance;
  const bool Hit = LineTriangleHit<IsSegment>(L, Q, ThisIntersection, ThisDistance);
  if ((Mailbox | 1u) != (Tested | 1u)) {
    CountTriangleTest();
    L.Mailbox = Tested | std::uint32_t(Hit);
  }
  if (!Hit)
    return false;
  TTriangle &T = FTriangles[Offset / sizeof(TLineTriangle)];
  if (&T == Q.TriangleToIgnore || (Q.IgnoreMarginAtStart && TVector3::Equals(ThisIntersection, Q.Start)) ||
      (Q.TrianglesToIgnoreFunc && Q.TrianglesToIgnoreFunc(this, &T)))
    return false;
  if (!Q.ReturnClosestIntersection) {
    Q.Intersection = ThisIntersection;
    Q.IntersectionDistance = ThisDistance;
    Result = &T;
    return true;
  }
  if (!Result || ThisDistance < Q.IntersectionDistance) {
    Result = &T;
    Q.Intersection = ThisIntersection;
    Q.IntersectionDistance = ThisDistance;
  }
  return false;
}

template <bool IsSegment, class TItem>
inline PTriangle TTriangleOctree::LineLeaf(const TItem *Begin, const TItem *End, TLineQuery &Q)
{
  Q.IntersectionDistance = 0;
  PTriangle Result = nullptr;
  const std::uint32_t Tested = Q.Tested;
  char *const Records = reinterpret_cast<char *>(FLineTriangles.data());
  for (const TItem *P = Begin; P != End; ++P)
    if (LineItem<IsSegment>(Records, Tested, RecordOffset(*P), Q, Result))
      return Result;
  return Result;
}

namespace {

/* A prefetch the compiler keeps (GCC 12 drops loops and calls whose only work is
   __builtin_prefetch). */
inline void FetchLine(const void *Address)
{
#if defined(__SSE2__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char *>(Address)));
#else
  __builtin_prefetch(Address);
#endif
}

/* The cells of a leaf's coarse box codes (TTriangleOctree::TFlatLeafBox): code c from 1 to
   63 stands for the float of bits FlatLeafCellsBits + (c << FlatLeafCellsShift) (0.078125,
   0.0859375, ..., 15, 16: the floats of three bits of mantissa in order). */
constexpr std::uint32_t FlatLeafCellsBits = 0x3D900000u, FlatLeafCellsShift = 20, FlatLeafCodeBits = 6;

#if defined(__SSE2__)
/* A line's parameters at a leaf block's coded bounds: per axis t = Offset + Code * Scale. */
struct TLeafLine {
  __m128 Offset[3], Scale[3];
};

template <class TWord>
[[gnu::always_inline]] inline TLeafLine MakeLeafLine(const TWord *Frame, __m128 Start4, __m128 InvDirection)
{
  // Lane 3 of the loads is the next word, which no result uses (the intrinsic loads may
  // alias any type).
  const __m128 Origin = _mm_loadu_ps(reinterpret_cast<const float *>(Frame));
  const __m128 Step = _mm_loadu_ps(reinterpret_cast<const float *>(Frame + 3));
  const __m128 Offset = _mm_mul_ps(_mm_sub_ps(Origin, Start4), InvDirection);
  const __m128 Scale = _mm_mul_ps(Step, InvDirection);
  TLeafLine Result;
  Result.Offset[0] = _mm_shuffle_ps(Offset, Offset, _MM_SHUFFLE(0, 0, 0, 0));
  Result.Offset[1] = _mm_shuffle_ps(Offset, Offset, _MM_SHUFFLE(1, 1, 1, 1));
  Result.Offset[2] = _mm_shuffle_ps(Offset, Offset, _MM_SHUFFLE(2, 2, 2, 2));
  Result.Scale[0] = _mm_shuffle_ps(Scale, Scale, _MM_SHUFFLE(0, 0, 0, 0));
  Result.Scale[1] = _mm_shuffle_ps(Scale, Scale, _MM_SHUFFLE(1, 1, 1, 1));
  Result.Scale[2] = _mm_shuffle_ps(Scale, Scale, _MM_SHUFFLE(2, 2, 2, 2));
  return Result;
}

/* Whether the line crosses a leaf block's frame, from code 0 to code 255 on each axis,
   within [0, End]: the parameters of every item's coded bounds lie within the frame's
   (each parameter Offset + Code * Scale grows or shrinks with the code), so a line that
   does not cross the frame crosses no item's box. */
template <bool IsSegment, class TWord>
[[gnu::always_inline]] inline bool FrameCrossed(const TWord *Frame, __m128 Start4, __m128 InvDirection,
                                                __m128 End)
{
  const __m128 Origin = _mm_loadu_ps(reinterpret_cast<const float *>(Frame));
  const __m128 Step = _mm_loadu_ps(reinterpret_cast<const float *>(Frame + 3));
  const __m128 Low = _mm_mul_ps(_mm_sub_ps(Origin, Start4), InvDirection);
  const __m128 High = _mm_add_ps(Low, _mm_mul_ps(_mm_set1_ps(255.0f), _mm_mul_ps(Step, InvDirection)));
  const __m128 Near = _mm_min_ps(Low, High), Far = _mm_max_ps(Low, High);
  const __m128 Enter = _mm_max_ps(_mm_max_ps(Near, _mm_setzero_ps()), OctreeLineDetail::Max3(Near));
  __m128 Exit = OctreeLineDetail::Min3(Far);
  if constexpr (IsSegment)
    Exit = _mm_min_ps(Exit, End);
  (void)End;
  return _mm_movemask_ps(_mm_cmple_ps(Enter, Exit)) & 1;
}

/* Whether a ray may cross, within its range, the coarse box of a leaf whose entry holds
   one (Codes: lane i axis i's twelve bits), from the parameters of the leaf's cell (Cell:
   per axis Near, the face the ray meets first, Far, the other, Span = Far - Near): a
   bound X cells from the face opposite it is at Far - X * Span when it is the near bound,
   at Near + X * Span when it is the far one. Negative: all ones on the axes of a negative
   direction (where the near bound is the maximum). Each bound's parameter is made
   NearSlack + X * SpanSlack further out (PrepareLineFilter): above the parameters'
   error. */
[[gnu::always_inline]] inline bool FlatLeafBoxCrossed(__m128i Codes, const TOctreeWalkParameters &Cell,
                                                      __m128i Negative, __m128 NearSlack, __m128 SpanSlack)
{
  const __m128i Zero = _mm_setzero_si128();
  const __m128i Low = _mm_and_si128(Codes, _mm_set1_epi32((1 << FlatLeafCodeBits) - 1)),
                High = _mm_srli_epi32(Codes, FlatLeafCodeBits);
  const __m128i Swap = _mm_and_si128(_mm_xor_si128(Low, High), Negative);
  const __m128i NearCode = _mm_xor_si128(Low, Swap), FarCode = _mm_xor_si128(High, Swap);
  const __m128i Bits = _mm_set1_epi32(std::int32_t(FlatLeafCellsBits));
  const __m128 NearCells =
                   _mm_castsi128_ps(_mm_add_epi32(_mm_slli_epi32(NearCode, FlatLeafCellsShift), Bits)),
               FarCells = _mm_castsi128_ps(_mm_add_epi32(_mm_slli_epi32(FarCode, FlatLeafCellsShift), Bits));
  const __m128 Span = _mm_add_ps(_mm_sub_ps(Cell.Far, Cell.Near), SpanSlack);
  // Code 0, no bound: a near parameter of 0 (which the entrance takes anyway), a far one
  // of infinity.
  const __m128 Near = _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(NearCode, Zero)),
                                    _mm_sub_ps(_mm_sub_ps(Cell.Far, NearSlack), _mm_mul_ps(NearCells, Span)));
  const __m128 FarUnbounded = _mm_castsi128_ps(_mm_cmpeq_epi32(FarCode, Zero));
  const __m128 Far = _mm_or_ps(
      _mm_andnot_ps(FarUnbounded, _mm_add_ps(_mm_add_ps(Cell.Near, NearSlack), _mm_mul_ps(FarCells, Span))),
      _mm_and_ps(FarUnbounded, _mm_set1_ps(std::numeric_limits<Single>::infinity())));
  const __m128 Enter = _mm_max_ps(OctreeLineDetail::Max3(Near), _mm_setzero_ps());
  const __m128 Exit = OctreeLineDetail::Min3(Far);
  // (Not crossed only when the comparison says so: never for a NaN.)
  return !(_mm_movemask_ps(_mm_cmpgt_ps(Enter, Exit)) & 1);
}

/* The parameters of four items' bound on one axis, from their code word. */
[[gnu::always_inline]] inline __m128 CodeParameters(std::uint32_t Word, __m128 Offset, __m128 Scale)
{
  const __m128i Zero = _mm_setzero_si128();
  const __m128i Codes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(Word)), Zero), Zero);
  return _mm_add_ps(Offset, _mm_mul_ps(_mm_cvtepi32_ps(Codes), Scale));
}

/* The maximum of a line box (six floats: the minimum, then the maximum) in lanes 0 to 2;
   lane 3 is the minimum's Z. */
inline __m128 BoxMaximum(const Single *Box)
{
  const __m128 V = _mm_loadu_ps(Box + 2);
  return _mm_shuffle_ps(V, V, _MM_SHUFFLE(0, 3, 2, 1));
}

/* Which of four items' coded boxes the line crosses within [0, End] (bit i for item i):
   the largest of the near bounds' parameters and 0 at most the smallest of the far
   bounds' parameters and End. Near and Far are the byte offsets of each axis's near and
   far bound's word in the group's codes. A ray's End is infinite and the parameters are finite (the
   bounds PrepareLineFilter sets on the line), so a ray's minimum leaves it out. */
template <bool IsSegment, class TWord>
[[gnu::always_inline]] inline unsigned GroupCrossings(const TWord *Group, const std::ptrdiff_t (&Near)[3],
                                                      const std::ptrdiff_t (&Far)[3], const TLeafLine &L,
                                                      __m128 End)
{
  auto Parameters = [&](std::ptrdiff_t Offset, Integer Axis) {
    const TWord Word = *reinterpret_cast<const TWord *>(reinterpret_cast<const char *>(Group) + Offset);
    return CodeParameters(std::uint32_t(Word), L.Offset[Axis], L.Scale[Axis]);
  };
  const __m128 Enter = _mm_max_ps(_mm_max_ps(Parameters(Near[0], 0), Parameters(Near[1], 1)),
                                  _mm_max_ps(Parameters(Near[2], 2), _mm_setzero_ps()));
  const __m128 Far01 = _mm_min_ps(Parameters(Far[0], 0), Parameters(Far[1], 1));
  const __m128 Exit = IsSegment ? _mm_min_ps(Far01, _mm_min_ps(Parameters(Far[2], 2), End))
                                : _mm_min_ps(Far01, Parameters(Far[2], 2));
  return unsigned(_mm_movemask_ps(_mm_cmple_ps(Enter, Exit)));
}

/* Whether a leaf block's frame holds codes (a step above 0). */
template <class TWord> inline bool FlatLeafHasCodes(const TWord *Leaf)
{
  return std::bit_cast<Single>(std::uint32_t(Leaf[3])) > 0;
}

/* The words of one group's codes (TTriangleOctree::FlatGroupCodeWords). */
constexpr std::uint32_t LeafGroupWords = 6;

/* Calls Visit(First, Mask) for each group of four items of a leaf block of Count items
   whose items' coded boxes the line crosses (Mask: bit i for item First + i, never 0),
   in item order, until Visit answers true; answers whether it did. Boxes are the block's
   group boxes (with more than one group), Codes its items' codes: a group whose box the
   line does not cross has no item whose box it crosses (a group's box codes are its
   items' least minimum and greatest maximum, and each parameter grows or shrinks with
   the code, so the box's near parameters are at most an item's, its far ones at least),
   so its items' codes are not read. */
template <bool IsSegment, class TWord, class TVisit>
[[gnu::always_inline]] inline bool
ForCrossedGroups(const TWord *Boxes, const TWord *Codes, std::uint32_t Count, const std::ptrdiff_t (&Near)[3],
                 const std::ptrdiff_t (&Far)[3], const TLeafLine &L, __m128 End, TVisit &&Visit)
{
  const std::uint32_t Groups = (Count + 3) / 4;
  // The last group's padding.
  const unsigned LastMask = Count % 4 == 0 ? 15u : (1u << (Count % 4)) - 1;
  if (Groups == 1) {
    const unsigned Mask = GroupCrossings<IsSegment>(Codes, Near, Far, L, End) & LastMask;
    return Mask != 0 && Visit(0u, Mask);
  }
  for (std::uint32_t First = 0; First < Groups; First += 4, Boxes += LeafGroupWords) {
    unsigned BoxMask = GroupCrossings<IsSegment>(Boxes, Near, Far, L, End);
    if (Groups - First < 4)
      BoxMask &= (1u << (Groups - First)) - 1;
    for (; BoxMask != 0; BoxMask &= BoxMask - 1) {
      const std::uint32_t Group = First + unsigned(__builtin_ctz(BoxMask));
      unsigned Mask = GroupCrossings<IsSegment>(Codes + LeafGroupWords * Group, Near, Far, L, End);
      if (Group == Groups - 1)
        Mask &= LastMask;
      if (Mask != 0 && Visit(4 * Group, Mask))
        return true;
    }
  }
  return false;
}
#endif

} // namespace

template <bool IsSegment>
inline PTriangle TTriangleOctree::FlatLineLeaf(const TFlatItem *Leaf, std::uint32_t Count, std::uint32_t Mask,
                                               TLineQuery &Q)
{
  Q.IntersectionDistance = 0;
  PTriangle Result = nullptr;
  const std::uint32_t Tested = Q.Tested;
  char *const Records = reinterpret_cast<char *>(FLineTriangles.data());
  const TFlatItem *const Items = Leaf + FlatLeafItemsStart(Count);
#if defined(__SSE2__)
  if (Q.Filter && Count != 0 && FlatLeafHasCodes(Leaf)) {
    if (Count <= 32) {
      for (; Mask != 0; Mask &= Mask - 1)
        if (LineItem<IsSegment>(Records, Tested, std::size_t(Items[__builtin_ctz(Mask)]), Q, Result))
          return Result;
      return Result;
    }
    const TLeafLine Line = MakeLeafLine(Leaf, Q.Start4, Q.FilterInvDirection);
    ForCrossedGroups<IsSegment>(
        Leaf + FlatFrameWords, Leaf + FlatLeafCodesStart(Count), Count, Q.NearWord, Q.FarWord, Line,
        Q.FilterEnd, [&](std::uint32_t First, unsigned GroupMask) {
          for (; GroupMask != 0; GroupMask &= GroupMask - 1)
            if (LineItem<IsSegment>(Records, Tested,
                                    std::size_t(Items[First + unsigned(__builtin_ctz(GroupMask))]), Q,
                                    Result))
              return true;
          return false;
        });
    return Result;
  }
#endif
  (void)Mask;
  for (std::uint32_t I = 0; I < Count; ++I)
    if (LineItem<IsSegment>(Records, Tested, std::size_t(Items[I]), Q, Result))
      return Result;
  return Result;
}

template <bool IsSegment>
inline std::uint32_t TTriangleOctree::FetchFlatLeafRecords(const TFlatItem *Leaf, std::uint32_t Count,
                                                           const TLineQuery &Q) const
{
  const char *const Records = reinterpret_cast<const char *>(FLineTriangles.data());
  const TFlatItem *const Items = Leaf + FlatLeafItemsStart(Count);
#if defined(__SSE2__)
  if (Q.Filter && Count != 0 && FlatLeafHasCodes(Leaf)) {
    static_assert(FlatGroupCodeWords == LeafGroupWords);
    // Most leaves on a line's way hold nothing near it: their frames tell.
    if (!FrameCrossed<IsSegment>(Leaf, Q.Start4, Q.FilterInvDirection, Q.FilterEnd))
      return 0;
    const TLeafLine Line = MakeLeafLine(Leaf, Q.Start4, Q.FilterInvDirection);
    std::uint32_t Mask = 0;
    ForCrossedGroups<IsSegment>(Leaf + FlatFrameWords, Leaf + FlatLeafCodesStart(Count), Count, Q.NearWord,
                                Q.FarWord, Line, Q.FilterEnd, [&](std::uint32_t First, unsigned GroupMask) {
                                  Mask |= GroupMask << (First & 31);
                                  for (; GroupMask != 0; GroupMask &= GroupMask - 1)
                                    FetchLine(Records +
                                              std::size_t(Items[First + unsigned(__builtin_ctz(GroupMask))]));
                                  return false;
                                });
    return Mask;
  }
#endif
  for (std::uint32_t I = 0; I < Count; ++I)
    FetchLine(Records + std::size_t(Items[I]));
  return Count == 0 ? 0 : ~0u;
}

template <bool Carried, class TParameters>
inline bool TTriangleOctree::FlatLeafMayPass(TFlatNode Leaf, const TParameters &Parameters, Integer Flat,
                                             Integer UnsplitAxes, const TLineQuery &Q)
{
#if defined(__SSE2__)
  if constexpr (Carried)
    if ((Leaf.Extra & FlatLeafBoxBit) && Q.Filter) {
      // Lane i: axis i's codes (lane 3 none).
      constexpr std::uint32_t Shift = TFlatLeafBox::CodesShift, Bits = TFlatLeafBox::AxisBits;
      const __m128i Codes = _mm_and_si128(
          _mm_setr_epi32(int(Leaf.Extra >> Shift), int(Leaf.Extra >> (Shift + Bits)), int(Leaf.Link), 0),
          _mm_set1_epi32((1 << Bits) - 1));
      return FlatLeafBoxCrossed(Codes, OctreeWalkChildParameters(Parameters, Flat, UnsplitAxes, Q.Line4),
                                Q.LeafBoxNegative, Q.LeafBoxNearSlack, Q.LeafBoxSpanSlack);
    }
#endif
  (void)Leaf;
  (void)Parameters;
  (void)Flat;
  (void)UnsplitAxes;
  (void)Q;
  return true;
}

void TTriangleOctree::AppendFlatItems(const std::int32_t *Items, std::size_t Count)
{
  if (Count == 0)
    return;
  // (Beyond MaxFlatTriangles the offsets wrap; such a tree never walks its flat copy.)
  // The frame says no codes until MakeFlatLeafCodes; the list has room reserved.
  const std::size_t Begin = FFlatItems.size();
  FFlatItems.resize(Begin + FlatLeafWords(Count));
  TFlatItem *const Block = FFlatItems.data() + Begin;
  Block[3] = TFlatItem(std::bit_cast<std::uint32_t>(Single(-1)));
  TFlatItem *const BlockItems = Block + FlatLeafItemsStart(Count);
  for (std::size_t I = 0; I < Count; ++I)
    BlockItems[I] = TFlatItem(std::uint32_t(Items[I]) * std::uint32_t(sizeof(TLineTriangle)));
}

namespace {

/* The box of child Flat of a node of Box and Middle, as the node objects make it: on each
   axis the upper child's minimum and the lower child's maximum are the middle. */
inline TOctreeBox4 ChildBox(const TOctreeBox4 &Box, const TOctreeFloats4 &Middle, Integer Flat)
{
  TOctreeBox4 Result = Box;
  for (Integer Axis = 0; Axis < 3; ++Axis)
    (Flat & (4 >> Axis) ? Result.Min : Result.Max).Data[Axis] = Middle.Data[Axis];
  return Result;
}

TBox3D Box3DOf(const TOctreeBox4 &Box)
{
  return {{TVector3(Box.Min.Data[0], Box.Min.Data[1], Box.Min.Data[2]),
           TVector3(Box.Max.Data[0], Box.Max.Data[1], Box.Max.Data[2])}};
}

/* TBox3D::Center, lane by lane (a non-leaf node's box is never empty; lane 3 stays 0). */
inline TOctreeFloats4 BoxMiddle(const TOctreeBox4 &Box)
{
  TOctreeFloats4 Middle;
#if defined(__SSE2__)
  _mm_store_ps(Middle.Data, _mm_mul_ps(_mm_add_ps(_mm_load_ps(Box.Min.Data), _mm_load_ps(Box.Max.Data)),
                                       _mm_set1_ps(0.5f)));
#else
  for (Integer Axis = 0; Axis < 4; ++Axis)
    Middle.Data[Axis] = (Box.Min.Data[Axis] + Box.Max.Data[Axis]) * 0.5f;
#endif
  return Middle;
}

/* TOctreeNode::SplitPoint lane by lane: BoxMiddle, but the box's minimum on the unsplit
   axes (bit i for axis i). */
inline TOctreeFloats4 BoxSplit(const TOctreeBox4 &Box, Integer UnsplitAxes)
{
  TOctreeFloats4 Split = BoxMiddle(Box);
  if (UnsplitAxes != 0)
    for (Integer Axis = 0; Axis < 3; ++Axis)
      if (UnsplitAxes & (1 << Axis))
        Split.Data[Axis] = Box.Min.Data[Axis];
  return Split;
}

/* ChildBox on vectors, the same values (lane 3 of the box stays as it is). */
inline TOctreeBox4 ChildBox4(const TOctreeBox4 &Box, const TOctreeFloats4 &Middle, Integer Flat)
{
#if defined(__SSE2__)
  const __m128 Upper = OctreeLineDetail::ChildMask(Flat);
  const __m128 M = _mm_load_ps(Middle.Data), Min = _mm_load_ps(Box.Min.Data), Max = _mm_load_ps(Box.Max.Data);
  TOctreeBox4 Result;
  _mm_store_ps(Result.Min.Data, _mm_or_ps(_mm_and_ps(Upper, M), _mm_andnot_ps(Upper, Min)));
  _mm_store_ps(Result.Max.Data, _mm_or_ps(_mm_andnot_ps(Upper, M), _mm_and_ps(Upper, Max)));
  return Result;
#else
  return ChildBox(Box, Middle, Flat);
#endif
}

} // namespace

#if defined(__SSE2__)
namespace {

/* The codes of a leaf's coarse box (per axis twelve bits, X's lowest,
   TTriangleOctree::TFlatLeafBox) of the box from Min to Max, around its frame of Origin
   and Step (lanes 0 to 2): from Origin to Origin + 255 * Step on each axis. A bound at least X cells from the
   face opposite it takes the code of the fewest coded cells not below X (0, no bound, beyond 16 cells or for
   a NaN, as of a box of no size on that axis). */
[[gnu::always_inline]] inline std::uint64_t FlatLeafBoxCodes(__m128 Min, __m128 Max, __m128 Origin,
                                                             __m128 Step)
{
  const __m128 Size = _mm_sub_ps(Max, Min);
  // Of a box of no size, NaNs (0 times infinity) or infinities.
  const __m128 Inverse = _mm_div_ps(_mm_set1_ps(1), Size);
  // The distances of the minimum from the maximum face and of the maximum from the
  // minimum face, in floats: each subtraction and sum is off by at most 2^-24 of its
  // result, so the distance by at most 2^-23 of the sum of its terms' magnitudes; that
  // and the rounding of the product with the reciprocal (2^-23 of the cells) stay below
  // 2^-20 of the terms' cells, which is added with 1e-5 cells.
  const __m128 AbsMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 Below = _mm_sub_ps(Origin, Min), Reach = _mm_mul_ps(Step, _mm_set1_ps(255));
  const __m128 ToLow = _mm_sub_ps(Max, Origin), ToHigh = _mm_add_ps(Below, Reach);
  const __m128 Margin = _mm_set1_ps(0x1p-20f), Least = _mm_set1_ps(1e-5f);
  const __m128 AbsInverse = _mm_and_ps(Inverse, AbsMask);
  auto Cells = [&](__m128 Distance, __m128 Terms) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(Distance, Inverse), Least),
                      _mm_mul_ps(_mm_mul_ps(Terms, AbsInverse), Margin));
  };
  const __m128 LowCells = Cells(ToLow, _mm_and_ps(ToLow, AbsMask)),
               HighCells = Cells(ToHigh, _mm_add_ps(_mm_and_ps(Below, AbsMask), _mm_and_ps(Reach, AbsMask)));
  // The floats of the codes' cells are the ones of one bit of mantissa in order: the
  // code of the float at or above the cells is the count of steps of their bits from
  // the first, rounded up.
  auto Codes = [](__m128 Cells) {
    const __m128i Bits = _mm_castps_si128(_mm_max_ps(
        Cells, _mm_set1_ps(std::bit_cast<Single>(FlatLeafCellsBits + (1u << FlatLeafCellsShift)))));
    const __m128i Code = _mm_srli_epi32(
        _mm_add_epi32(Bits, _mm_set1_epi32(std::int32_t((1u << FlatLeafCellsShift) - 1 - FlatLeafCellsBits))),
        FlatLeafCellsShift);
    return _mm_and_si128(Code, _mm_castps_si128(_mm_cmple_ps(Cells, _mm_set1_ps(16))));
  };
  alignas(16) std::uint32_t Axes[4];
  _mm_store_si128(reinterpret_cast<__m128i *>(Axes),
                  _mm_or_si128(Codes(LowCells), _mm_slli_epi32(Codes(HighCells), FlatLeafCodeBits)));
  return Axes[0] | Axes[1] << 12 | std::uint64_t(Axes[2]) << 24;
}

} // namespace
#endif

void TTriangleOctree::MakeFlatLeafCodes()
{
  FFlatCodesValid = true;
#if defined(__SSE2__)
  // The coordinate scale: the margin for the rounding of the hit point and of the walk's
  // box parameters (about 40 units in the last place there; the margin is 64) is added
  // to every box.
  Double Scale = FLineScale;
  const TBox3D &RootBox = TOctree::TreeRoot()->Box();
  if (!RootBox.IsEmpty())
    for (Integer Axis = 0; Axis < 3; ++Axis)
      Scale = std::max(
          {Scale, Double(std::fabs(RootBox.Data[0][Axis])), Double(std::fabs(RootBox.Data[1][Axis]))});
  FFilterScale = SingleUp(Scale);
  const Double Absolute = 64 * SingleEpsilon * Double(FFilterScale);
  const Single *const Boxes = FLineBoxes.empty() ? nullptr : FLineBoxes.data()->Lo;
  // Beyond this scale no line takes the filter (PrepareLineFilter): the blocks keep no
  // codes (and the frames' double values all fit in floats below it).
  if (!(FFilterScale <= 1e15f))
    return;

  // Every leaf block, in the order of the blocks (their items' boxes are fetched a few
  // leaves ahead): the flat copy puts the blocks of a node's leaf children one after the
  // other, then the subtrees of its other children, depth first.
  // With each leaf, the word of its entry (none for the root), the word of its parent's
  // node block and its box, as vectors (a coarse box of its frame goes into the entry;
  // not for a root of no size, where the walk makes no parameters). A child's box from
  // its parent's as the node objects make it (BoxMiddle, ChildBox4).
  constexpr std::uint32_t NoEntry = ~0u;
  struct TLeafBlock {
    std::uint32_t Link, Count, Entry, Block;
    TOctreeBox4 Box;
  };
  std::vector<TLeafBlock> Leaves;
  Leaves.reserve(std::size_t(TotalLeafNodes()));
  const TOctreeBox4 Root{OctreeFloats4(RootBox.Data[0]), OctreeFloats4(RootBox.Data[1])};
  if (FFlatRoot.Extra & FlatLeafBit) {
    if (FlatLeafCount(FFlatRoot.Extra) != 0)
      Leaves.push_back({FFlatRoot.Link, FlatLeafCount(FFlatRoot.Extra), NoEntry, 0, Root});
  } else {
    // (A group's word position, the word position of its node's block, the node's box.)
    struct TPendingGroup {
      std::size_t Group, Block;
      TOctreeBox4 Box;
      Integer Unsplit;
    };
    const bool Coded = !RootBox.IsEmpty() && FFlatItems.size() < NoEntry;
    std::vector<TPendingGroup> Pending{{0, FFlatRoot.Link, Root, FlatUnsplitAxes(FFlatRoot.Extra)}};
    while (!Pending.empty()) {
      const TPendingGroup Next = Pending.back();
      Pending.pop_back();
      const TFlatGroup &Group = FlatGroupAt(Next.Group);
      const TOctreeFloats4 Middle = BoxSplit(Next.Box, Next.Unsplit);
      for (Integer C = 0; C < 8; ++C) {
        const TFlatNode &Child = Group.Child[C];
        if ((Child.Extra & FlatLeafBit) && FlatLeafCount(Child.Extra) != 0)
          Leaves.push_back({FlatLeafLink(std::uint32_t(Next.Block), Child), FlatLeafCount(Child.Extra),
                            Coded ? std::uint32_t(Next.Group) + std::uint32_t(C) * 2 : NoEntry,
                            std::uint32_t(Next.Block), ChildBox4(Next.Box, Middle, C)});
      }
      for (Integer C = 7; C >= 0; --C) {
        const TFlatNode &Child = Group.Child[C];
        if (!(Child.Extra & FlatLeafBit))
          Pending.push_back({Next.Block + FlatGroupWords * ((Child.Extra >> TFlatExtra::GroupShift) & 7),
                             Child.Link, ChildBox4(Next.Box, Middle, C), FlatUnsplitAxes(Child.Extra)});
      }
    }
  }
  TFlatItem *const Blocks = FFlatItems.data();
  // The box of item I of a block (its minimum, then its maximum: six floats).
  auto Box = [Boxes](const TFlatItem *Block, std::uint32_t Count, std::uint32_t I) {
    const std::uint32_t Offset = std::uint32_t(Block[FlatLeafItemsStart(Count) + I]);
    return Boxes + std::size_t(Offset / sizeof(TLineTriangle)) * 6;
  };
  constexpr std::size_t Ahead = 4;
  const __m128 Zero = _mm_setzero_ps();
  for (std::size_t K = 0; K < Leaves.size(); ++K) {
    if (K + Ahead < Leaves.size()) {
      const TLeafBlock &Next = Leaves[K + Ahead];
      for (std::uint32_t I = 0; I < Next.Count; ++I)
        FetchLine(Box(Blocks + Next.Link, Next.Count, I));
    }
    const std::uint32_t Count = Leaves[K].Count;
    TFlatItem *const Block = Blocks + Leaves[K].Link;
    TFlatItem *const GroupBoxes = Block + FlatFrameWords;
    TFlatItem *const Groups = Block + FlatLeafCodesStart(Count);
    // The frame: the items' boxes (floats rounded outwards already), 253 steps on each
    // axis (so that the maximum's code rounded up and one more stays within a byte).
    __m128 Lo = _mm_set1_ps(std::numeric_limits<Single>::infinity()), Hi = _mm_sub_ps(Zero, Lo);
    // x - x is 0 only for a finite x (else a NaN, which stays in the sum).
    __m128 Differences = Zero;
    for (std::uint32_t I = 0; I < Count; ++I) {
      const Single *B = Box(Block, Count, I);
      const __m128 L = _mm_loadu_ps(B), H = BoxMaximum(B);
      Differences = _mm_add_ps(Differences, _mm_add_ps(_mm_sub_ps(L, L), _mm_sub_ps(H, H)));
      Lo = _mm_min_ps(Lo, L);
      Hi = _mm_max_ps(Hi, H);
    }
    const __m128 Finite = _mm_cmpeq_ps(Differences, Zero);
    alignas(16) Single Origin[4], Top[4], InverseStep[4] = {0, 0, 0, 0};
    _mm_store_ps(Origin, Lo);
    _mm_store_ps(Top, Hi);
    Single Step[3];
    alignas(16) Single AbsoluteSteps[4] = {0, 0, 0, 0};
    bool Valid = (_mm_movemask_ps(Finite) & 7) == 7;
    for (Integer Axis = 0; Axis < 3 && Valid; ++Axis) {
      const Double Bottom = Double(Origin[Axis]);
      Origin[Axis] = SingleDown(Bottom - Absolute);
      Step[Axis] = SingleUp((Double(Top[Axis]) + Absolute - Double(Origin[Axis])) / 253);
      InverseStep[Axis] = 1 / Step[Axis];
      AbsoluteSteps[Axis] = Single(Absolute * Double(InverseStep[Axis]));
      Valid = Step[Axis] > 0 && std::isfinite(Origin[Axis] + 255 * Step[Axis]) &&
              std::isfinite(InverseStep[Axis]);
    }
    if (!Valid) {
      Block[3] = TFlatItem(std::bit_cast<std::uint32_t>(Single(-1)));
      continue;
    }
    for (Integer Axis = 0; Axis < 3; ++Axis) {
      Block[Axis] = TFlatItem(std::bit_cast<std::uint32_t>(Origin[Axis]));
      Block[3 + Axis] = TFlatItem(std::bit_cast<std::uint32_t>(Step[Axis]));
    }
    // (The block's place within its parent's node block must fit beside the codes.)
    const std::uint32_t Place = Leaves[K].Link - Leaves[K].Block;
    if (Leaves[K].Entry != NoEntry && Count <= TFlatLeafBox::MaxCount &&
        Place < (1u << (32 - TFlatLeafBox::LinkShift))) {
      const std::uint64_t Codes =
          FlatLeafBoxCodes(_mm_load_ps(Leaves[K].Box.Min.Data), _mm_load_ps(Leaves[K].Box.Max.Data),
                           _mm_load_ps(Origin), _mm_setr_ps(Step[0], Step[1], Step[2], 0));
      constexpr std::uint32_t TwoAxes = 2 * TFlatLeafBox::AxisBits;
      Blocks[Leaves[K].Entry] = TFlatItem(Place << TFlatLeafBox::LinkShift | std::uint32_t(Codes >> TwoAxes));
      Blocks[Leaves[K].Entry + 1] =
          TFlatItem(FlatLeafBit | FlatLeafBoxBit | Count |
                    std::uint32_t(Codes & ((1u << TwoAxes) - 1)) << TFlatLeafBox::CodesShift);
    }
    // Each code one step further out than the bound (the codes' rounding is far below a
    // step). A minimum's steps from the origin are at least 0 but for that rounding, so
    // truncation rounds them down; where rounding makes them negative, the code is 0,
    // the origin, which is below every minimum.
    const __m128 Origin4 = _mm_load_ps(Origin), InverseStep4 = _mm_load_ps(InverseStep),
                 AbsoluteSteps4 = _mm_load_ps(AbsoluteSteps);
    const __m128i One = _mm_set1_epi32(1), Two = _mm_set1_epi32(2);
    // The box codes of up to four groups, byte i of each lane for group i.
    __m128i BoxLeast = _mm_setzero_si128(), BoxGreatest = _mm_setzero_si128();
    for (std::uint32_t First = 0; First < Count; First += 4) {
      // Per item (X, Y, Z, -) codes, made four rows of items, turned into rows of axes,
      // then bytes (the packing saturates to 0 and 255).
      __m128 Low[4], High[4];
      for (std::uint32_t I = 0; I < 4; ++I) {
        if (First + I >= Count) {
          Low[I] = High[I] = _mm_setzero_ps();
          continue;
        }
        const Single *B = Box(Block, Count, First + I);
        // In steps from the origin, the absolute margin taken off the minimum and added
        // to the maximum.
        const __m128 L =
            _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(B), Origin4), InverseStep4), AbsoluteSteps4);
        const __m128 H =
            _mm_add_ps(_mm_mul_ps(_mm_sub_ps(BoxMaximum(B), Origin4), InverseStep4), AbsoluteSteps4);
        Low[I] = _mm_castsi128_ps(_mm_sub_epi32(_mm_cvttps_epi32(L), One));
        High[I] = _mm_castsi128_ps(_mm_add_epi32(_mm_cvttps_epi32(H), Two));
      }
      _MM_TRANSPOSE4_PS(Low[0], Low[1], Low[2], Low[3]);
      _MM_TRANSPOSE4_PS(High[0], High[1], High[2], High[3]);
      auto Bytes = [](const __m128(&Rows)[4]) {
        const __m128i XY = _mm_packs_epi32(_mm_castps_si128(Rows[0]), _mm_castps_si128(Rows[1]));
        const __m128i Z = _mm_packs_epi32(_mm_castps_si128(Rows[2]), _mm_castps_si128(Rows[2]));
        return _mm_packus_epi16(XY, Z);
      };
      alignas(16) std::uint32_t Words[8];
      _mm_store_si128(reinterpret_cast<__m128i *>(Words), Bytes(Low));
      _mm_store_si128(reinterpret_cast<__m128i *>(Words + 4), Bytes(High));
      TFlatItem *const Codes = Groups + FlatGroupCodeWords * (First / 4);
      for (Integer Word = 0; Word < 3; ++Word) {
        Codes[Word] = TFlatItem(Words[Word]);
        Codes[3 + Word] = TFlatItem(Words[4 + Word]);
      }
      if (Count <= 4)
        continue;
      // The group's box: per bound the least minimum code (the padding's set to 255
      // first) and the greatest maximum code of its items, byte First / 4 % 4 of its
      // sixteen items' words. Each 32-bit lane's bytes folded into its lowest one; a
      // minimum is folded as the greatest complement.
      const std::uint32_t Items = std::min<std::uint32_t>(Count - First, 4);
      __m128i Least = _mm_load_si128(reinterpret_cast<const __m128i *>(Words));
      if (Items < 4)
        Least = _mm_or_si128(Least, _mm_set1_epi32(int(~0u << (8 * Items))));
      Least = _mm_xor_si128(Least, _mm_set1_epi32(-1));
      __m128i Greatest = _mm_load_si128(reinterpret_cast<const __m128i *>(Words + 4));
      Least = _mm_max_epu8(Least, _mm_srli_epi32(Least, 8));
      Least = _mm_max_epu8(Least, _mm_srli_epi32(Least, 16));
      Greatest = _mm_max_epu8(Greatest, _mm_srli_epi32(Greatest, 8));
      Greatest = _mm_max_epu8(Greatest, _mm_srli_epi32(Greatest, 16));
      const __m128i Byte = _mm_set1_epi32(0xFF), Shift = _mm_cvtsi32_si128(int(8 * (First / 4 % 4)));
      BoxLeast = _mm_or_si128(BoxLeast, _mm_sll_epi32(_mm_andnot_si128(Least, Byte), Shift));
      BoxGreatest = _mm_or_si128(BoxGreatest, _mm_sll_epi32(_mm_and_si128(Greatest, Byte), Shift));
      if (First % 16 == 12 || First + 4 >= Count) {
        alignas(16) std::uint32_t BoxWords[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(BoxWords), BoxLeast);
        _mm_store_si128(reinterpret_cast<__m128i *>(BoxWords + 4), BoxGreatest);
        TFlatItem *const Box = GroupBoxes + FlatGroupCodeWords * (First / 16);
        for (Integer Word = 0; Word < 3; ++Word) {
          Box[Word] = TFlatItem(BoxWords[Word]);
          Box[3 + Word] = TFlatItem(BoxWords[4 + Word]);
        }
        BoxLeast = BoxGreatest = _mm_setzero_si128();
      }
    }
  }
#endif
}

void TTriangleOctree::PrepareLineFilter(TLineQuery &Q) const
{
#if defined(__SSE2__)
  Q.Filter = false;
  // The margins of the codes cover lines within the coordinate scale, with a direction
  // neither tiny nor huge (no overflow, no underflow of the box parameters).
  const Single Scale = FFilterScale;
  if (!FLineLeafFilter || !(Scale <= 1e15f))
    return;
  auto Within = [Scale](const TVector3 &V) {
    return std::fabs(V.X) <= Scale && std::fabs(V.Y) <= Scale && std::fabs(V.Z) <= Scale;
  };
  if (!Within(Q.Start) || (Q.IsSegment && !Within(Q.SegmentEnd)))
    return;
  const Single Largest =
      std::max({std::fabs(Q.Direction.X), std::fabs(Q.Direction.Y), std::fabs(Q.Direction.Z)});
  if (!(Largest >= 1e-8f && Largest <= 1e20f))
    return;
  alignas(16) Single Inverse[4] = {0, 0, 0, 0};
  for (Integer Axis = 0; Axis < 3; ++Axis) {
    const Single D = Q.Direction[Axis];
    // A component of magnitude below 2^-60 moves the line by far less than the margins
    // over its whole range inside the scale: the parameters of a huge 1 / D keep the
    // same order and stay finite.
    Inverse[Axis] = std::fabs(D) < 0x1p-60f ? std::copysign(0x1p60f, D) : 1 / D;
    const bool Negative = std::signbit(Inverse[Axis]);
    const std::ptrdiff_t Word = sizeof(TFlatItem);
    Q.NearWord[Axis] = Word * (Negative ? 3 + Axis : Axis);
    Q.FarWord[Axis] = Word * (Negative ? Axis : 3 + Axis);
  }
  Q.FilterInvDirection = _mm_load_ps(Inverse);
  Q.FilterEnd = _mm_set1_ps(Q.IsSegment ? 1.0f : std::numeric_limits<Single>::infinity());
  Q.Filter = true;
  if (Q.Line4.Parametric) {
    // A leaf's cell's parameters carried down L levels since they were made from a box
    // (L at most the depth, and at most OctreeLineMaxCarriedLevels + 1) are off by at most
    // E = (6 + 3 L) u (u = 2^-24 * Scale / |Direction|, Margin / 2e-5 * 2^-24, rounded up:
    // OctreeChildLineParameters). A bound X cells (at most 16) from its opposite face,
    // made from the span Far - Near, is then off by at most (1 + 2 X) E + (2 + 12 X) u
    // (the rounding of the span, the product and the difference); twice that is
    // NearSlack + X * SpanSlack.
    const Single Levels = Single(std::clamp(MaxDepth(), 1, OctreeLineMaxCarriedLevels + 1));
    const __m128 Unit = _mm_mul_ps(_mm_load_ps(Q.Line4.Margin.Data), _mm_set1_ps(0.0029803f));
    const __m128 Error = _mm_mul_ps(Unit, _mm_set1_ps(6 + 3 * Levels));
    Q.LeafBoxNearSlack = _mm_add_ps(_mm_add_ps(Error, Error), _mm_mul_ps(Unit, _mm_set1_ps(4)));
    Q.LeafBoxSpanSlack = _mm_add_ps(_mm_mul_ps(Error, _mm_set1_ps(4)), _mm_mul_ps(Unit, _mm_set1_ps(24)));
    Q.LeafBoxNegative = _mm_srai_epi32(_mm_castps_si128(_mm_load_ps(Q.Line4.InvDirection.Data)), 31);
  }
#else
  (void)Q;
#endif
}

void TTriangleOctree::MakeFlat()
{
  FFlatItems.clear();
  // About 3.2 words an item (with the group boxes) and 6 a leaf; a group and at most a
  // line of padding per non-leaf node.
  FFlatItems.reserve(std::size_t(TotalItemsInLeafs()) * 4 + std::size_t(TotalNonLeafNodes()) * 8 * 8 +
                     std::size_t(TotalNonLeafNodes()) * 2 * FlatGroupWords);
  // The root's group first.
  FFlatItems.resize(FlatGroupWords);
  FFlatRoot = MakeFlatNode(*TOctree::TreeRoot(), 0, 0);
  FFlatValid = true;
  FFlatCodesValid = false;
}

std::uint32_t TTriangleOctree::FinishFlatBlock(std::size_t Block, std::uint32_t Nodes, Integer FlatAxes,
                                               Integer Rank, Integer UnsplitAxes)
{
  const std::size_t LeafWords = FFlatItems.size() - Block - FlatGroupWords * Nodes;
  FFlatItems.resize((FFlatItems.size() + FlatGroupWords - 1) / FlatGroupWords * FlatGroupWords);
  const std::size_t LeafLines =
      std::min<std::size_t>((LeafWords * sizeof(TFlatItem) + 63) / 64, MaxFlatFetchLines);
  return std::uint32_t(FlatAxes) | std::uint32_t(Rank) << TFlatExtra::GroupShift |
         Nodes << TFlatExtra::NodesShift | (Nodes + std::uint32_t(LeafLines)) << TFlatExtra::LinesShift |
         std::uint32_t(UnsplitAxes) << TFlatExtra::UnsplitShift;
}

TTriangleOctree::TFlatNode TTriangleOctree::MakeFlatNode(const TOctreeNode &Source, std::size_t Group,
                                                         Integer Rank)
{
  if (Source.IsLeaf()) {
    const std::size_t Begin = FFlatItems.size();
    const std::size_t Count = std::size_t(Source.ItemsIndices()->Count());
    AppendFlatItems(Source.ItemsIndices()->begin(), Count);
    return {std::uint32_t(Begin), std::uint32_t(Count) | FlatLeafBit};
  }
  // Depth first: the node's block (the groups of its non-leaf children, then the leaf
  // blocks of the others side by side), then its non-leaf children's subtrees, so that a
  // walk down the tree reads nearby memory.
  std::uint32_t Nodes = 0;
  for (Integer C = 0; C < 8; ++C)
    Nodes += !Source.TreeSubNodesFlat(C)->IsLeaf();
  const std::size_t Block = FFlatItems.size();
  FFlatItems.resize(Block + FlatGroupWords * Nodes);
  for (Integer C = 0; C < 8; ++C)
    if (Source.TreeSubNodesFlat(C)->IsLeaf()) {
      const TFlatNode Child = MakeFlatNode(*Source.TreeSubNodesFlat(C), 0, 0);
      FlatGroupAt(Group).Child[C] = Child;
    }
  const std::uint32_t Extra =
      FinishFlatBlock(Block, Nodes, OctreeFlatAxes(Source.Box()), Rank, Source.UnsplitAxes());
  Integer ChildRank = 0;
  for (Integer C = 0; C < 8; ++C)
    if (!Source.TreeSubNodesFlat(C)->IsLeaf()) {
      const TFlatNode Child = MakeFlatNode(*Source.TreeSubNodesFlat(C),
                                           Block + FlatGroupWords * std::size_t(ChildRank), ChildRank);
      FlatGroupAt(Group).Child[C] = Child;
      ++ChildRank;
    }
  return {std::uint32_t(Block), Extra};
}

/* An entry of the walk's stack: a node the walk visits, pushed by its parent with its flat
   entry and position (a leaf with the items to test). A non-leaf node's entry is its
   frame while the walk is below it: its visited children are the entries above it.

   A parametric ray's walk needs a node's box only where the parametric form does not
   answer and where a hit is checked against a child's box: it is made from the parent's
   when first asked (segments and other rays make every box at once). The ray's
   parameters are carried down from the parent, and made again from the box every
   OctreeLineMaxCarriedLevels levels. */
struct TTriangleOctree::TLineFrame {
  TFlatNode Node;
  /* A non-leaf: the group of its children's entries; its parent's entry. */
  const TFlatGroup *Group;
  TLineFrame *Parent;
  /* The position in the parent (X in bit 2). */
  std::uint8_t Flat;
  bool BoxKnown;
  /* A carried ray's visiting sequence, worked out by the parent (VisitsKnown). */
  bool VisitsKnown;
  /* Levels the parameters were carried down since they were made from a box. */
  std::uint8_t Carried;
  /* A leaf: the items to test (FetchFlatLeafRecords; 0 for none). A non-leaf with
     VisitsKnown: bit i set where the child of step i of Visits is a leaf that the walk
     tests (FlatLeafMayPass), or not a leaf. */
  std::uint32_t Mask;
  TOctreeLineVisits Visits;
  TOctreeBox4 Box;
  TOctreeWalkParameters Parameters;

  const TOctreeBox4 &NodeBox()
  {
    if (!BoxKnown)
      MakeBox();
    return Box;
  }

  [[gnu::noinline]] void MakeBox()
  {
    const TOctreeBox4 &ParentBox = Parent->NodeBox();
    Box = ChildBox4(ParentBox, BoxSplit(ParentBox, FlatUnsplitAxes(Parent->Node.Extra)), Flat);
    BoxKnown = true;
  }
};

template <bool IsSegment, bool Carried> PTriangle TTriangleOctree::FlatLine(TLineFrame *Root, TLineQuery &Q)
{
  // The array's start held apart: the leaf tests' stores could otherwise alias it.
  const TFlatItem *const Items = FFlatItems.data();
  auto FetchBlock = [Items](const TFlatNode &C) {
    const char *P = reinterpret_cast<const char *>(Items + C.Link);
    for (const char *End = P + 64 * ((C.Extra >> TFlatExtra::LinesShift) & TFlatExtra::LinesMask); P != End;
         P += 64)
      FetchLine(P);
  };
  auto FetchGroups = [Items](const TFlatNode &C) {
    const char *P = reinterpret_cast<const char *>(Items + C.Link);
    for (const char *End = P + 64 * ((C.Extra >> TFlatExtra::NodesShift) & 15); P != End; P += 64)
      FetchLine(P);
  };
  // (At most MaxFlatFetchLines lines of a leaf's block: a leaf at the depth limit may
  // hold any count of items.)
  auto FetchLeafBlock = [Items](std::uint32_t Block, const TFlatNode &C) {
    if (C.Extra == FlatLeafBit)
      return;
    const TFlatItem *const Leaf = Items + FlatLeafLink(Block, C);
    const std::uintptr_t First = reinterpret_cast<std::uintptr_t>(Leaf) & ~std::uintptr_t(63);
    const std::uintptr_t Last = std::min<std::uintptr_t>(
        reinterpret_cast<std::uintptr_t>(Leaf + FlatLeafWords(FlatLeafCount(C.Extra))),
        First + 64 * MaxFlatFetchLines);
    for (std::uintptr_t P = First; P < Last; P += 64)
      FetchLine(reinterpret_cast<const void *>(P));
  };
  // A leaf's test, out of the walk's loop: few leaves of the way test items.
  auto LeafTest = [ this, Items, &Q ](const TLineFrame &Leaf) __attribute__((noinline))
  {
    return FlatLineLeaf<IsSegment>(Items + Leaf.Node.Link, FlatLeafCount(Leaf.Node.Extra), Leaf.Mask, Q);
  };
  // Node: the non-leaf entry to enter next. Current: the node whose visited children
  // are the entries from Current + 1 to Top (the next one on top).
  TLineFrame *Node = Root, *Current, *Top;
  PTriangle Result = nullptr;
  for (;;) {
    // The same visiting sequence as the node walk (TBaseTrianglesOctreeNode::LineChildren).
    // A carried ray's parent may have worked it out already, and then fetched the node
    // blocks of the visited non-leaf children.
    TLineFrame &Frame = *Node;
    TOctreeLineVisits Visits;
    const Integer FlatAxes = Integer(Frame.Node.Extra & TFlatExtra::FlatAxes);
    // (On a node's unsplit axes the line crosses nothing: it stays in the upper half,
    // which spans the node there.)
    const Integer Unsplit = FlatUnsplitAxes(Frame.Node.Extra);
    const bool Ahead = Carried && Frame.VisitsKnown;
    if (Ahead)
      Visits = Frame.Visits;
    else if (!Carried || FlatAxes != 0 || !OctreeWalkVisits(Frame.Parameters, Unsplit, Q.Line4, Visits)) {
      const TOctreeBox4 &Box = Frame.NodeBox();
      Visits = OctreeOtherLineVisits(Box, BoxSplit(Box, Unsplit), FlatAxes, Q.Line4, Unsplit);
    }
    const TFlatGroup &Group = *Frame.Group;
    // The groups of this node's non-leaf children.
    const TFlatGroup *const ChildGroups = reinterpret_cast<const TFlatGroup *>(Items + Frame.Node.Link);
    // The visited children pushed, the first on top. The triangles of the leaves to
    // visit start loading now (each leaf's test would ask for them only when it begins).
    // Of the non-leaf nodes to visit: a carried ray works out their parameters and
    // visiting sequences now (their groups are here: fetched two levels up) and fetches
    // what of their children they visit: the groups of a non-leaf child's children, two
    // levels before the walk reads them, and a leaf child's block, one level before (a
    // node block's leaf blocks are most of it, and a line visits few of them); else their
    // own whole node blocks, which their entries tell. The walk is bound by the latency
    // of these loads.
    TLineFrame *const Last = Node + Visits.Count;
    // (The visits' fields shifted down one by one.)
    std::uint32_t Packed = Visits.Packed;
    for (TLineFrame *Entry = Last; Entry != Node; --Entry, Packed >>= 4) {
      const Integer Flat = Integer(Packed & 7);
      const TFlatNode &C = Group.Child[Flat];
      TLineFrame &Child = *Entry;
      Child.Node = C;
      Child.Flat = std::uint8_t(Flat);
      if (C.Extra & FlatLeafBit) {
        // (A carried ray first tests the leaf's coarse box in its entry; its parent did
        // that when it worked out the visits. The entry keeps the leaf block's own place,
        // for its test.)
        Child.Node.Link = FlatLeafLink(Frame.Node.Link, C);
        Child.Mask = (Ahead ? (Frame.Mask >> (Last - Entry)) & 1
                            : FlatLeafMayPass<Carried>(C, Frame.Parameters, Flat, Unsplit, Q))
                         ? FetchFlatLeafRecords<IsSegment>(Items + Child.Node.Link, FlatLeafCount(C.Extra), Q)
                         : 0;
        continue;
      }
      if (!Ahead)
        FetchBlock(C);
      Child.Group = &ChildGroups[(C.Extra >> TFlatExtra::GroupShift) & 7];
      Child.Parent = &Frame;
      Child.Carried = 0;
      Child.VisitsKnown = false;
      if constexpr (!Carried) {
        // Every node's box is asked for: made at once.
        const TOctreeBox4 &Box = Frame.NodeBox();
        Child.Box = ChildBox4(Box, BoxSplit(Box, Unsplit), Flat);
        Child.BoxKnown = true;
      } else if (Frame.Carried < OctreeLineMaxCarriedLevels) {
        Child.BoxKnown = false;
        Child.Parameters = OctreeWalkChildParameters(Frame.Parameters, Flat, Unsplit, Q.Line4);
        Child.Carried = std::uint8_t(Frame.Carried + 1);
        const Integer ChildUnsplit = FlatUnsplitAxes(C.Extra);
        if ((C.Extra & TFlatExtra::FlatAxes) == 0 &&
            OctreeWalkVisits(Child.Parameters, ChildUnsplit, Q.Line4, Child.Visits)) {
          Child.VisitsKnown = true;
          const TFlatGroup &G = *Child.Group;
          std::uint32_t Passes = ~0u;
          std::uint32_t ChildPacked = Child.Visits.Packed;
          for (Integer K = 0; K < Child.Visits.Count; ++K, ChildPacked >>= 4) {
            const Integer DFlat = Integer(ChildPacked & 7);
            const TFlatNode &D = G.Child[DFlat];
            if (!(D.Extra & FlatLeafBit))
              FetchGroups(D);
            else if (FlatLeafMayPass<true>(D, Child.Parameters, DFlat, ChildUnsplit, Q))
              FetchLeafBlock(C.Link, D);
            else
              Passes &= ~(1u << K);
          }
          Child.Mask = Passes;
        }
      } else {
        Child.BoxKnown = false;
        const TOctreeBox4 &Box = Child.NodeBox();
        Child.Parameters = OctreeWalkParameters(Box, BoxMiddle(Box), Q.Line4);
      }
    }
    // No child visited: the node answers nothing.
    Current = Node;
    Top = Last;
    if (Top == Current)
      Result = nullptr;
    for (;;) {
      Integer Flat;
      if (Top == Current) {
        // Current's children are done: Current answers its last child's answer.
        if (Current == Root)
          return Result;
        Flat = Current->Flat;
        Top = Current - 1;
        Current = Current->Parent;
      } else {
        TLineFrame &Child = *Top;
        if (!(Child.Node.Extra & FlatLeafBit)) {
          Node = &Child;
          break;
        }
        // A leaf: its test. A leaf that tests no item (no box crossed, or no items)
        // answers nothing and sets the distance to 0, as its test would.
        Flat = Child.Flat;
        --Top;
        if (Child.Mask != 0)
          Result = LeafTest(Child);
        else {
          Q.IntersectionDistance = 0;
          Result = nullptr;
        }
      }
      // Child Flat of Current answered Result.
      if (!Result)
        continue;
      if (!Q.ReturnClosestIntersection)
        return Result;
      // Where the child's parameters tell it, without its box.
      Integer Inside = -1;
      const Integer CurrentUnsplit = FlatUnsplitAxes(Current->Node.Extra);
      if constexpr (Carried)
        Inside =
            OctreeWalkHitInside(OctreeWalkChildParameters(Current->Parameters, Flat, CurrentUnsplit, Q.Line4),
                                Q.IntersectionDistance, Q.Line4);
      if (Inside < 0) {
        const TOctreeBox4 &Box = Current->NodeBox();
        Inside = OctreeHitInsideChild(Box3DOf(ChildBox4(Box, BoxSplit(Box, CurrentUnsplit), Flat)),
                                      Q.Intersection);
      }
      // A hit inside the child: Current answers it, its other children unvisited.
      if (Inside)
        Top = Current;
    }
  }
}

PTriangle TTriangleOctree::RootLineQuery(TLineQuery &Q)
{
  MakeLineTriangles();
  if (!FFlatValid)
    MakeFlat();
  if (!FFlatCodesValid)
    MakeFlatLeafCodes();
  Q.Tested = MailboxGeneration(Q.Tag) << 1;
  const TBox3D &Box = TOctree::TreeRoot()->Box();
  OctreeLineBounds(Q.Line4, Box);
  PrepareLineFilter(Q);
  if (FFlatRoot.Extra & FlatLeafBit) {
    const TFlatItem *Leaf = FFlatItems.data() + FFlatRoot.Link;
    const std::uint32_t Count = FlatLeafCount(FFlatRoot.Extra);
    const std::uint32_t Mask = Q.IsSegment ? FetchFlatLeafRecords<true>(Leaf, Count, Q)
                                           : FetchFlatLeafRecords<false>(Leaf, Count, Q);
    return Q.IsSegment ? FlatLineLeaf<true>(Leaf, Count, Mask, Q) : FlatLineLeaf<false>(Leaf, Count, Mask, Q);
  }
  // Every child starts loading now, while the children to visit are worked out; below
  // the root a node's parent does that (fetching ahead for the children it visits): the
  // root's node block, the groups of the non-leaf children and the leaf blocks.
  {
    const char *P = reinterpret_cast<const char *>(FFlatItems.data() + FFlatRoot.Link);
    for (const char *End = P + 64 * ((FFlatRoot.Extra >> TFlatExtra::LinesShift) & TFlatExtra::LinesMask);
         P != End; P += 64)
      FetchLine(P);
  }
  // The walk's stack: at most as many visits a node as the visits' fields hold, per level
  // down to the depth limit.
  constexpr std::size_t MaxVisits = 8, LocalLevels = 12;
  const std::size_t Levels = std::size_t(std::max(MaxDepth(), 0)) + 1;
  TLineFrame Local[1 + MaxVisits * LocalLevels];
  std::unique_ptr<TLineFrame[]> Deep;
  if (Levels > LocalLevels)
    Deep = std::make_unique<TLineFrame[]>(1 + MaxVisits * Levels);
  TLineFrame &Root = Deep ? Deep[0] : Local[0];
  Root.Node = FFlatRoot;
  Root.Group = &FlatGroupAt(0);
  Root.Parent = nullptr;
  Root.Flat = 0;
  Root.Carried = 0;
  Root.BoxKnown = true;
  Root.VisitsKnown = false;
  Root.Box = {OctreeFloats4(Box.Data[0]), OctreeFloats4(Box.Data[1])};
  if (Q.IsSegment)
    return FlatLine<true, false>(&Root, Q);
  if (!Q.Line4.Parametric)
    return FlatLine<false, false>(&Root, Q);
  Root.Parameters = OctreeWalkParameters(Root.Box, BoxMiddle(Root.Box), Q.Line4);
  return FlatLine<false, true>(&Root, Q);
}

std::string TTriangleOctree::ItemsStatistics() const
{
  if (FTriangles.empty())
    return "\n  Empty octree - no triangles defined.\n";
  return "\n" + Format("  %d items (=triangles) defined for octree, %d items in octree's leafs\n"
                       "  - so each triangle is present in tree about %f times.\n",
                       {Int64(FTriangles.size()), TotalItemsInLeafs(),
                        Double(TotalItemsInLeafs()) / Double(FTriangles.size())});
}

Int64 TTriangleOctree::TotalItemsInOctree() const
{
  if (FReplayCount >= 0)
    return FReplayCount;
  return Int64(FTriangles.size());
}

void TTriangleOctree::EnumerateTriangles(const TEnumerateTriangleFunc &Func)
{
  for (TTriangle &T : FTriangles)
    Func(&T);
}

Cardinal TTriangleOctree::TrianglesCount() const
{
  return Cardinal(FTriangles.size());
}

} // namespace zelmar
