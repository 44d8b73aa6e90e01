#pragma once
// The quick visiting sequences of the segment and ray walks inline, for the flat walk of
// the triangle octree (which asks one at every node) and OctreeLineVisits. Included by
// the octree sources only: it brings the SSE intrinsics.

#include <limits>

#include "engine/scene/base_triangle_octree.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelmar {

/* OctreeLineVisits where the parametric form does not answer (segments, flat nodes,
   near ties); with UnsplitAxes, OctreeLineChildren's visits of a node with those unsplit
   axes. */
TOctreeLineVisits OctreeOtherLineVisits(const TOctreeBox4 &NodeBox, const TOctreeFloats4 &Middle,
                                        Integer FlatAxes, const TOctreeLine4 &Line, Integer UnsplitAxes = 0);

#if defined(__SSE2__)

namespace OctreeLineDetail {

/* (Y, Z, X) and (Z, X, Y) of (X, Y, Z). */
inline __m128 Rotate1(__m128 V)
{
  return _mm_shuffle_ps(V, V, _MM_SHUFFLE(3, 0, 2, 1));
}

inline __m128 Rotate2(__m128 V)
{
  return _mm_shuffle_ps(V, V, _MM_SHUFFLE(3, 1, 0, 2));
}

template <int Lane> inline __m128 SplatLane(__m128 V)
{
  return _mm_shuffle_ps(V, V, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}

/* The largest and the smallest of lanes 0 to 2, in each of them. */
inline __m128 Max3(__m128 V)
{
  return _mm_max_ps(V, _mm_max_ps(Rotate1(V), Rotate2(V)));
}

inline __m128 Min3(__m128 V)
{
  return _mm_min_ps(V, _mm_min_ps(Rotate1(V), Rotate2(V)));
}

/* The visits of a node from its crossed middle planes (bit i for axis i) and their order:
   bit i of Less tells that axis i is crossed before axis i + 1 (mod 3). Entry k of Flips
   (bits 4k to 4k + 2) is the set of child position bits flipped after k crossings. */
struct TCrossingOrder {
  std::uint32_t Flips;
  Integer Count;
  /* The bits of Count visits. */
  std::uint32_t Mask;
};

constexpr TCrossingOrder CrossingOrder(Integer Crossed, Integer Less)
{
  Integer Order[3] = {0, 0, 0}, Count = 0;
  for (Integer Axis = 0; Axis < 3; ++Axis)
    if (Crossed & (1 << Axis)) {
      Integer At = Count++;
      for (; At > 0; --At) {
        const Integer Other = Order[At - 1];
        // Axis before Other?
        const bool Before = Other == (Axis + 1) % 3 ? (Less >> Axis) & 1 : !((Less >> Other) & 1);
        if (!Before)
          break;
        Order[At] = Other;
      }
      Order[At] = Axis;
    }
  TCrossingOrder Result{0, Count + 1, (std::uint32_t(1) << (4 * (Count + 1))) - 1};
  Integer Current = 0;
  for (Integer Step = 0; Step < Count; ++Step) {
    Current ^= 4 >> Order[Step];
    Result.Flips |= std::uint32_t(Current) << (4 * (Step + 1));
  }
  return Result;
}

struct TCrossingOrders {
  TCrossingOrder Entry[64];
};

constexpr TCrossingOrders MakeCrossingOrders()
{
  TCrossingOrders Result{};
  for (Integer Crossed = 0; Crossed < 8; ++Crossed)
    for (Integer Less = 0; Less < 8; ++Less)
      Result.Entry[Crossed * 8 + Less] = CrossingOrder(Crossed, Less);
  return Result;
}

constexpr TCrossingOrders CrossingOrders = MakeCrossingOrders();

/* The flat child position (X in bit 2) of a set of upper halves (X in bit 0). */
constexpr std::uint32_t FlatOfHalves[8] = {0, 4, 2, 6, 1, 5, 3, 7};

/* The per-lane mask of the child positions (X in bit 2): all ones on the axes where
   child Flat is the upper half. */
struct TOctreeChildMasks {
  alignas(16) std::int32_t Upper[8][4];
};

constexpr TOctreeChildMasks MakeChildMasks()
{
  TOctreeChildMasks Result{};
  for (Integer Flat = 0; Flat < 8; ++Flat)
    for (Integer Axis = 0; Axis < 3; ++Axis)
      Result.Upper[Flat][Axis] = (Flat & (4 >> Axis)) ? -1 : 0;
  return Result;
}

constexpr TOctreeChildMasks ChildMasks = MakeChildMasks();

inline __m128 ChildMask(Integer Flat)
{
  return _mm_load_ps(reinterpret_cast<const float *>(ChildMasks.Upper[Flat]));
}

/* The crossing parameters of a node as vectors (lane 3 unused). */
struct TLineParameters {
  __m128 Near, Far, Middle;
};

/* OctreeLineParameters: (Plane - Start) * InvDirection. */
[[gnu::always_inline]] inline TLineParameters
LineParameters(const TOctreeBox4 &Box, const TOctreeFloats4 &Middle, const TOctreeLine4 &Line)
{
  const __m128 S = _mm_load_ps(Line.Start.Data), Inv = _mm_load_ps(Line.InvDirection.Data);
  const __m128 Lo = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(Box.Min.Data), S), Inv),
               Hi = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(Box.Max.Data), S), Inv),
               Mid = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(Middle.Data), S), Inv);
  return {_mm_min_ps(Lo, Hi), _mm_max_ps(Lo, Hi), Mid};
}

/* OctreeChildLineParameters: on the axes where the child is the half met last its near
   face is the middle plane, elsewhere its far face is; its middle plane's parameter is
   the mean of its faces' (the order of the lower and upper face parameters stays:
   rounding is monotonic, so the mean lies between them). */
[[gnu::always_inline]] inline TLineParameters ChildLineParameters(const TLineParameters &P, Integer Flat,
                                                                  const TOctreeLine4 &Line)
{
  const __m128 Last = ChildMask(Flat ^ Line.NegativeFlat);
  const __m128 Near = _mm_or_ps(_mm_and_ps(Last, P.Middle), _mm_andnot_ps(Last, P.Near)),
               Far = _mm_or_ps(_mm_andnot_ps(Last, P.Middle), _mm_and_ps(Last, P.Far));
  return {Near, Far, _mm_mul_ps(_mm_add_ps(Near, Far), _mm_set1_ps(0.5f))};
}

/* Whether a ray's entrance into a node is clear, from the lanes of the last near face
   (K) and the lanes whose near faces come clearly before it (Apart, never a lane of K):
   bit 8 * Apart + K is set when K is one lane and Apart the two others, and for Apart
   every lane (what a start inside the box, which needs neither, takes). */
constexpr std::uint64_t MakeClearEntrances()
{
  std::uint64_t Result = 0;
  for (Integer Apart = 0; Apart < 8; ++Apart)
    for (Integer K = 0; K < 8; ++K)
      if (Apart == 7 || ((Apart | K) == 7 && (K & (K - 1)) == 0))
        Result |= std::uint64_t(1) << (8 * Apart + K);
  return Result;
}

constexpr std::uint64_t ClearEntrances = MakeClearEntrances();

/* Per set of axes (bit i for axis i) its flat position (X in bit 2), repeated in the
   eight 4-bit fields: xor'ed on a child's position, it flips the child across those
   axes' middle planes. */
struct TOctreeAheadSpreads {
  std::uint32_t Spread[8];
};

constexpr TOctreeAheadSpreads MakeAheadSpreads()
{
  TOctreeAheadSpreads Result{};
  for (Integer Axes = 0; Axes < 8; ++Axes)
    Result.Spread[Axes] = FlatOfHalves[Axes] * 0x11111111u;
  return Result;
}

constexpr TOctreeAheadSpreads AheadSpreads = MakeAheadSpreads();

/* OctreeParametricLineVisits from a node's parameters: the decisions of the portable form
   (in base_triangle_octree.cpp) lane by lane, gathered into few tests. */
[[gnu::always_inline]] inline bool ParametricLineVisits(const TLineParameters &P, const TOctreeLine4 &Line,
                                                        TOctreeLineVisits &Result)
{
  const __m128 M = _mm_load_ps(Line.Margin.Data);
  const __m128 AbsMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), Zero = _mm_setzero_ps();
  const __m128 Near = P.Near, Far = P.Far, Mid = P.Middle;
  // The entrance: the last near face (lanes K), or the start when it is inside the box;
  // the exit: the first far face (lanes B). Their margins are the largest of their lanes'.
  const __m128 NearMax = Max3(Near), FarMin = Min3(Far);
  const int KLanes = _mm_movemask_ps(_mm_cmpeq_ps(Near, NearMax)) & 7;
  const int BLanes = _mm_movemask_ps(_mm_cmpeq_ps(Far, FarMin)) & 7;
  const __m128 MK = _mm_set1_ps(Line.LanesMargin[KLanes]), MB = _mm_set1_ps(Line.LanesMargin[BLanes]);
  const __m128 Outside = _mm_cmpgt_ps(NearMax, Zero);
  const __m128 Enter = _mm_and_ps(NearMax, Outside), EnterMargin = _mm_and_ps(MK, Outside);
  const __m128 Gap = _mm_sub_ps(FarMin, Enter);
  // Lane 0: the start not within rounding of the last near face's plane, the entrance
  // and the exit apart; on lanes 0 to 2 the other near faces clearly before the last
  // (when the start is outside; every lane when it is inside).
  const int Clear =
      _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(_mm_and_ps(NearMax, AbsMask), MK),
                                 _mm_cmpgt_ps(_mm_and_ps(Gap, AbsMask), _mm_add_ps(MB, EnterMargin)))) &
      1;
  const int Apart = _mm_movemask_ps(_mm_or_ps(_mm_cmpgt_ps(_mm_sub_ps(NearMax, Near), _mm_add_ps(M, MK)),
                                              _mm_cmpngt_ps(NearMax, Zero))) &
                    7;
  if (!(Clear & int(ClearEntrances >> (8 * Apart + KLanes))))
    return false;
  if (_mm_movemask_ps(Gap) & 1) {
    Result = {0, 0};
    return true;
  }
  // Each middle plane's crossing clearly before or after the entrance; of those after
  // it, clearly before or after the exit; axis i against axis i + 1 (mod 3) clearly
  // apart wherever both are crossed.
  const __m128 Ahead = _mm_sub_ps(Mid, Enter), BeforeExit = _mm_sub_ps(FarMin, Mid);
  const __m128 IsAhead = _mm_cmpgt_ps(Ahead, Zero);
  const __m128 Crossed = _mm_and_ps(IsAhead, _mm_cmpgt_ps(BeforeExit, Zero));
  const __m128 MiddlesApart = _mm_sub_ps(Mid, Rotate1(Mid));
  const __m128 Unclear = _mm_or_ps(
      _mm_or_ps(_mm_cmpngt_ps(_mm_and_ps(Ahead, AbsMask),
                              _mm_add_ps(_mm_load_ps(Line.AheadMargin.Data), EnterMargin)),
                _mm_andnot_ps(_mm_cmpgt_ps(_mm_and_ps(BeforeExit, AbsMask), _mm_add_ps(M, MB)), IsAhead)),
      _mm_andnot_ps(_mm_cmpgt_ps(_mm_and_ps(MiddlesApart, AbsMask), _mm_load_ps(Line.PairMargin.Data)),
                    _mm_and_ps(Crossed, Rotate1(Crossed))));
  if (_mm_movemask_ps(Unclear) & 7)
    return false;
  const int Less = _mm_movemask_ps(_mm_cmplt_ps(MiddlesApart, Zero)) & 7;
  const int CrossedAxes = _mm_movemask_ps(Crossed) & 7;
  const TCrossingOrder &Order = CrossingOrders.Entry[CrossedAxes * 8 + Less];
  // The first child: beyond the middle planes behind the entrance, before those ahead.
  const std::uint32_t Spread = AheadSpreads.Spread[_mm_movemask_ps(IsAhead) & 7] ^ Line.BehindSpread;
  Result = {(Spread & Order.Mask) ^ Order.Flips, Order.Count};
  return true;
}

/* The lanes of a node's unsplit axes (bit i for axis i) all ones. */
inline __m128 UnsplitLanes(Integer UnsplitAxes)
{
  return ChildMask(Integer(FlatOfHalves[UnsplitAxes & 7]));
}

/* ParametricLineVisits of a node with unsplit axes (Unsplit, their lanes): there the
   middle plane's parameter is put beyond the line's whole range on the side that leaves
   the line in the upper half (before it for a positive direction, after it for a
   negative one), so nothing is crossed there and the visits are OctreeLineChildren's. */
[[gnu::always_inline]] inline bool UnsplitParametricLineVisits(const TLineParameters &P, __m128 Unsplit,
                                                               const TOctreeLine4 &Line,
                                                               TOctreeLineVisits &Result)
{
  const __m128 Infinity = _mm_set1_ps(std::numeric_limits<Single>::infinity());
  const __m128 Negative = _mm_cmplt_ps(_mm_load_ps(Line.InvDirection.Data), _mm_setzero_ps());
  const __m128 Beyond = _mm_or_ps(_mm_and_ps(Negative, Infinity),
                                  _mm_andnot_ps(Negative, _mm_sub_ps(_mm_setzero_ps(), Infinity)));
  return ParametricLineVisits(
      {P.Near, P.Far, _mm_or_ps(_mm_and_ps(Unsplit, Beyond), _mm_andnot_ps(Unsplit, P.Middle))}, Line,
      Result);
}

/* ChildLineParameters of a node with unsplit axes (Unsplit, their lanes): there a child
   (an upper one: the lower ones hold nothing) spans the node's faces. */
[[gnu::always_inline]] inline TLineParameters
UnsplitChildLineParameters(const TLineParameters &P, Integer Flat, __m128 Unsplit, const TOctreeLine4 &Line)
{
  const __m128 Last = ChildMask(Flat ^ Line.NegativeFlat);
  const __m128 NearMid = _mm_andnot_ps(Unsplit, Last),
               FarMid = _mm_andnot_ps(Unsplit, _mm_andnot_ps(Last, _mm_castsi128_ps(_mm_set1_epi32(-1))));
  const __m128 Near = _mm_or_ps(_mm_and_ps(NearMid, P.Middle), _mm_andnot_ps(NearMid, P.Near)),
               Far = _mm_or_ps(_mm_and_ps(FarMid, P.Middle), _mm_andnot_ps(FarMid, P.Far));
  return {Near, Far, _mm_mul_ps(_mm_add_ps(Near, Far), _mm_set1_ps(0.5f))};
}

/* OctreeParametricLineVisits inline. */
[[gnu::always_inline]] inline bool ParametricLineVisits(const TOctreeBox4 &Box, const TOctreeFloats4 &Middle,
                                                        const TOctreeLine4 &Line, TOctreeLineVisits &Result)
{
  return ParametricLineVisits(LineParameters(Box, Middle, Line), Line, Result);
}

} // namespace OctreeLineDetail

#endif

/* The crossing parameters as the walk carries them down a ray's path, and the forms of
   OctreeLineParameters, OctreeChildLineParameters and OctreeParametricLineVisits on them. */
#if defined(__SSE2__)
using TOctreeWalkParameters = OctreeLineDetail::TLineParameters;

[[gnu::always_inline]] inline TOctreeWalkParameters
OctreeWalkParameters(const TOctreeBox4 &NodeBox, const TOctreeFloats4 &Middle, const TOctreeLine4 &Line)
{
  return OctreeLineDetail::LineParameters(NodeBox, Middle, Line);
}

[[gnu::always_inline]] inline TOctreeWalkParameters
OctreeWalkChildParameters(const TOctreeWalkParameters &Parameters, Integer Flat, const TOctreeLine4 &Line)
{
  return OctreeLineDetail::ChildLineParameters(Parameters, Flat, Line);
}

[[gnu::always_inline]] inline bool OctreeWalkVisits(const TOctreeWalkParameters &Parameters,
                                                    const TOctreeLine4 &Line, TOctreeLineVisits &Result)
{
  return OctreeLineDetail::ParametricLineVisits(Parameters, Line, Result);
}

/* The same of a node whose unsplit axes (TOctreeNode::UnsplitAxes) are UnsplitAxes. */
[[gnu::always_inline]] inline TOctreeWalkParameters
OctreeWalkChildParameters(const TOctreeWalkParameters &Parameters, Integer Flat, Integer UnsplitAxes,
                          const TOctreeLine4 &Line)
{
  if (UnsplitAxes == 0)
    return OctreeLineDetail::ChildLineParameters(Parameters, Flat, Line);
  return OctreeLineDetail::UnsplitChildLineParameters(Parameters, Flat,
                                                      OctreeLineDetail::UnsplitLanes(UnsplitAxes), Line);
}

[[gnu::always_inline]] inline bool OctreeWalkVisits(const TOctreeWalkParameters &Parameters,
                                                    Integer UnsplitAxes, const TOctreeLine4 &Line,
                                                    TOctreeLineVisits &Result)
{
  if (UnsplitAxes == 0)
    return OctreeLineDetail::ParametricLineVisits(Parameters, Line, Result);
  return OctreeLineDetail::UnsplitParametricLineVisits(
      Parameters, OctreeLineDetail::UnsplitLanes(UnsplitAxes), Line, Result);
}

[[gnu::always_inline]] inline Integer OctreeWalkHitInside(const TOctreeWalkParameters &Parameters,
                                                          Single Distance, const TOctreeLine4 &Line)
{
  const __m128 M = _mm_load_ps(Line.Margin.Data), Out = _mm_load_ps(Line.OutsideMargin.Data),
               T = _mm_set1_ps(Distance);
  const __m128 Near = Parameters.Near, Far = Parameters.Far;
  if (_mm_movemask_ps(
          _mm_or_ps(_mm_cmplt_ps(T, _mm_sub_ps(Near, Out)), _mm_cmpgt_ps(T, _mm_add_ps(Far, Out)))) &
      7)
    return 0;
  return (_mm_movemask_ps(
              _mm_and_ps(_mm_cmplt_ps(_mm_add_ps(Near, M), T), _mm_cmplt_ps(T, _mm_sub_ps(Far, M)))) &
          7) == 7
             ? 1
             : -1;
}
#else
using TOctreeWalkParameters = TOctreeLineParameters;

inline TOctreeWalkParameters OctreeWalkParameters(const TOctreeBox4 &NodeBox, const TOctreeFloats4 &Middle,
                                                  const TOctreeLine4 &Line)
{
  return OctreeLineParameters(NodeBox, Middle, Line);
}

inline TOctreeWalkParameters OctreeWalkChildParameters(const TOctreeWalkParameters &Parameters, Integer Flat,
                                                       const TOctreeLine4 &Line)
{
  return OctreeChildLineParameters(Parameters, Flat, Line);
}

inline bool OctreeWalkVisits(const TOctreeWalkParameters &Parameters, const TOctreeLine4 &Line,
                             TOctreeLineVisits &Result)
{
  return OctreeParametricLineVisits(Parameters, Line, Result);
}

inline TOctreeWalkParameters OctreeWalkChildParameters(const TOctreeWalkParameters &Parameters, Integer Flat,
                                                       Integer UnsplitAxes, const TOctreeLine4 &Line)
{
  TOctreeWalkParameters Result = OctreeChildLineParameters(Parameters, Flat, Line);
  for (Integer Axis = 0; Axis < 3; ++Axis)
    if (UnsplitAxes & (1 << Axis)) {
      Result.Near.Data[Axis] = Parameters.Near.Data[Axis];
      Result.Far.Data[Axis] = Parameters.Far.Data[Axis];
      Result.Middle.Data[Axis] = (Result.Near.Data[Axis] + Result.Far.Data[Axis]) * 0.5f;
    }
  return Result;
}

/* (Without vectors a node with unsplit axes takes the other forms.) */
inline bool OctreeWalkVisits(const TOctreeWalkParameters &Parameters, Integer UnsplitAxes,
                             const TOctreeLine4 &Line, TOctreeLineVisits &Result)
{
  return UnsplitAxes == 0 && OctreeParametricLineVisits(Parameters, Line, Result);
}

inline Integer OctreeWalkHitInside(const TOctreeWalkParameters &Parameters, Single Distance,
                                   const TOctreeLine4 &Line)
{
  return OctreeParametricHitInside(Parameters, Distance, Line);
}
#endif

/* OctreeLineVisits, the same visits, its common case inline. */
[[gnu::always_inline]] inline TOctreeLineVisits OctreeLineVisitsInline(const TOctreeBox4 &NodeBox,
                                                                       const TOctreeFloats4 &Middle,
                                                                       Integer FlatAxes,
                                                                       const TOctreeLine4 &Line)
{
  if (Line.Parametric && FlatAxes == 0 && NodeBox.Min.Data[0] <= NodeBox.Max.Data[0]) {
    TOctreeLineVisits Result;
#if defined(__SSE2__)
    if (OctreeLineDetail::ParametricLineVisits(NodeBox, Middle, Line, Result))
#else
    if (OctreeParametricLineVisits(NodeBox, Middle, Line, Result))
#endif
      return Result;
  }
  return OctreeOtherLineVisits(NodeBox, Middle, FlatAxes, Line);
}

} // namespace zelmar
