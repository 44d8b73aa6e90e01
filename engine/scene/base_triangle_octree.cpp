#include "engine/scene/base_triangle_octree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/math/planes_lines.h"
#include "engine/scene/octree_line_visits.h"

namespace zelmar {

namespace {

Int64 GOctreeQueryTag = 0;

} // namespace

bool OctreeHitInsideChild(const TBox3D &ChildBox, const TVector3 &Intersection)
{
  if (ChildBox.IsEmpty())
    return false;
  constexpr Extended Margin = 0.001L;
  for (Integer I = 0; I < 3; ++I)
    if (Extended(Intersection[I]) < Extended(ChildBox.Data[0][I]) - Margin ||
        Extended(Intersection[I]) > Extended(ChildBox.Data[1][I]) + Margin)
      return false;
  return true;
}

Int64 NextOctreeQueryTag()
{
  return GOctreeQueryTag++;
}

// Node queries ------------------------------------------------------------------------

PTriangle TBaseTrianglesOctreeNode::SphereCollision(const TVector3 &Pos, Single Radius,
                                                    PTriangle TriangleToIgnore,
                                                    const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return CommonSphere(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctreeNode::IsSphereCollision(const TVector3 &Pos, Single Radius,
                                                 PTriangle TriangleToIgnore,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return SphereCollision(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc) != nullptr;
}

PTriangle TBaseTrianglesOctreeNode::SphereCollision2D(const TVector2 &Pos, Single Radius,
                                                      PTriangle TriangleToIgnore,
                                                      const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return CommonSphere2D(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctreeNode::IsSphereCollision2D(const TVector2 &Pos, Single Radius,
                                                   PTriangle TriangleToIgnore,
                                                   const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return SphereCollision2D(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc) != nullptr;
}

PTriangle TBaseTrianglesOctreeNode::PointCollision2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                                                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return CommonPoint2D(Point, TriangleToIgnore, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctreeNode::IsPointCollision2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return PointCollision2D(Point, TriangleToIgnore, TrianglesToIgnoreFunc) != nullptr;
}

PTriangle TBaseTrianglesOctreeNode::BoxCollision(const TBox3D &ABox, PTriangle TriangleToIgnore,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return CommonBox(ABox, TriangleToIgnore, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctreeNode::IsBoxCollision(const TBox3D &ABox, PTriangle TriangleToIgnore,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BoxCollision(ABox, TriangleToIgnore, TrianglesToIgnoreFunc) != nullptr;
}

PTriangle TBaseTrianglesOctreeNode::SegmentCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                                     const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                                     bool ReturnClosestIntersection,
                                                     PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return CommonSegment(Intersection, IntersectionDistance, Pos1, Pos2, Tag, ReturnClosestIntersection,
                       TriangleToIgnore, IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctreeNode::IsSegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                                  PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  TVector3 Intersection;
  Single Distance;
  return SegmentCollision(Intersection, Distance, Pos1, Pos2, Tag, false, TriangleToIgnore,
                          IgnoreMarginAtStart, TrianglesToIgnoreFunc) != nullptr;
}

PTriangle TBaseTrianglesOctreeNode::RayCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                                 const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                                 Int64 Tag, bool ReturnClosestIntersection,
                                                 PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return CommonRay(Intersection, IntersectionDistance, RayOrigin, RayDirection, Tag,
                   ReturnClosestIntersection, TriangleToIgnore, IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctreeNode::IsRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                              Int64 Tag, PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  TVector3 Intersection;
  Single Distance;
  return RayCollision(Intersection, Distance, RayOrigin, RayDirection, Tag, false, TriangleToIgnore,
                      IgnoreMarginAtStart, TrianglesToIgnoreFunc) != nullptr;
}

// Shared traversals ---------------------------------------------------------------------

template <class TVisit>
PTriangle TBaseTrianglesOctreeNode::VolumeChildren(const TBox3D &QueryBox, bool TwoD, TVisit Visit)
{
  TOctreeSubnodeIndex Low, High;
  if (TwoD)
    SubnodesWithBox2D(QueryBox, Low, High);
  else
    SubnodesWithBox(QueryBox, Low, High);
  for (Integer X = Low[0]; X <= Integer(High[0]); ++X)
    for (Integer Y = Low[1]; Y <= Integer(High[1]); ++Y)
      for (Integer Z = Low[2]; Z <= Integer(High[2]); ++Z)
        if (const PTriangle Result = Visit(Child(4 * X + 2 * Y + Z)))
          return Result;
  return nullptr;
}

PTriangle TBaseTrianglesOctreeNode::CommonSphere(const TVector3 &Pos, Single Radius,
                                                 PTriangle TriangleToIgnore,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (IsLeaf())
    return CommonSphereLeaf(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc);
  const TVector3 R(Radius, Radius, Radius);
  return VolumeChildren(Box3D(Pos - R, Pos + R), false, [&](TBaseTrianglesOctreeNode *C) {
    return C->CommonSphere(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TBaseTrianglesOctreeNode::CommonSphere2D(const TVector2 &Pos, Single Radius,
                                                   PTriangle TriangleToIgnore,
                                                   const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (IsLeaf())
    return CommonSphere2DLeaf(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc);
  // Z of the query box plays no part: the range spans both Z halves.
  const TBox3D QueryBox =
      Box3D(TVector3(Pos.X - Radius, Pos.Y - Radius, 0), TVector3(Pos.X + Radius, Pos.Y + Radius, 0));
  return VolumeChildren(QueryBox, true, [&](TBaseTrianglesOctreeNode *C) {
    return C->CommonSphere2D(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TBaseTrianglesOctreeNode::CommonPoint2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (IsLeaf())
    return CommonPoint2DLeaf(Point, TriangleToIgnore, TrianglesToIgnoreFunc);
  const TBox3D QueryBox = Box3D(TVector3(Point.X, Point.Y, 0), TVector3(Point.X, Point.Y, 0));
  return VolumeChildren(QueryBox, true, [&](TBaseTrianglesOctreeNode *C) {
    return C->CommonPoint2D(Point, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

PTriangle TBaseTrianglesOctreeNode::CommonBox(const TBox3D &ABox, PTriangle TriangleToIgnore,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (IsLeaf())
    return CommonBoxLeaf(ABox, TriangleToIgnore, TrianglesToIgnoreFunc);
  return VolumeChildren(ABox, false, [&](TBaseTrianglesOctreeNode *C) {
    return C->BoxCollision(ABox, TriangleToIgnore, TrianglesToIgnoreFunc);
  });
}

Integer OctreeFlatAxes(const TBox3D &NodeBox)
{
  Integer Result = 0;
  for (Integer Axis = 0; Axis < 3; ++Axis)
    if (ScalarSameValue(NodeBox.Data[1][Axis], NodeBox.Data[0][Axis]))
      Result |= 1 << Axis;
  return Result;
}

namespace {

// The box and plane tests of the line traversal, written out here so that the compiler
// can keep them inline: each does the operations of the math library's routine named
// beside it in the same order, so the answers are the same to the bit.

/* TBox3D::Contains. */
inline bool BoxContains(const TBox3D &Box, const TVector3 &P)
{
  return !Box.IsEmpty() && Box.Data[0].X <= P.X && P.X <= Box.Data[1].X && Box.Data[0].Y <= P.Y &&
         P.Y <= Box.Data[1].Y && Box.Data[0].Z <= P.Z && P.Z <= Box.Data[1].Z;
}

/* How far outside a box of Min..Max on one axis a point computed on its face may fall
   by rounding and still count as on it: about 32 units in the last place of the box's
   coordinates. A line that touches a box only at its boundary (an edge or corner
   between children) must still be seen to touch it, or a triangle touching the line
   exactly there may be missed; counting a few more touches only visits more nodes. */
inline Single RoundingMargin(Single Min, Single Max)
{
  return 4e-6f * std::max(std::max(std::fabs(Min), std::fabs(Max)), 1.0f);
}

/* A box's faces widened by RoundingMargin, per axis: Lo = Min - Margin, Hi = Max + Margin. */
struct TWidenedBox {
  Single Lo[3], Hi[3];
  bool Empty;
};

inline TWidenedBox WidenedBox(const TBox3D &Box)
{
  TWidenedBox Result;
  Result.Empty = Box.IsEmpty();
  for (Integer I = 0; I < 3; ++I) {
    const Single Margin = RoundingMargin(Box.Data[0].Data[I], Box.Data[1].Data[I]);
    Result.Lo[I] = Box.Data[0].Data[I] - Margin;
    Result.Hi[I] = Box.Data[1].Data[I] + Margin;
  }
  return Result;
}

/* Box contains P, each axis widened by its RoundingMargin. */
inline bool BoxContainsWithMargin(const TWidenedBox &Box, const TVector3 &P)
{
  return !Box.Empty && Box.Lo[0] <= P.X && P.X <= Box.Hi[0] && Box.Lo[1] <= P.Y && P.Y <= Box.Hi[1] &&
         Box.Lo[2] <= P.Z && P.Z <= Box.Hi[2];
}

/* The faces of axis I in TBox3D::TryRayHit (below): the near one, or both when the origin
   is between them, each taken a RoundingMargin wider; the nearest entrance so far in
   Found, Distance and Entrance. */
template <Integer I>
[[gnu::always_inline]] inline void BoxRayFaces(const TBox3D &Box, const TWidenedBox &Widened,
                                               const TVector3 &Origin, const TVector3 &Direction, bool &Found,
                                               Single &Distance, TVector3 &Entrance)
{
  constexpr Integer A = I == 0 ? 1 : 0, B = I == 2 ? 1 : 2;
  if (ScalarIsZero(Direction.Data[I]))
    return;
  Integer FirstFace = 0, LastFace = 1;
  if (Box.Data[0].Data[I] > Origin.Data[I])
    LastFace = 0;
  else if (Box.Data[1].Data[I] < Origin.Data[I])
    FirstFace = 1;
  for (Integer F = FirstFace; F <= LastFace; ++F) {
    const Single T = (Box.Data[F].Data[I] - Origin.Data[I]) / Direction.Data[I];
    if (!(T >= 0))
      continue;
    const Single PA = Origin.Data[A] + Direction.Data[A] * T, PB = Origin.Data[B] + Direction.Data[B] * T;
    if (!(Widened.Lo[A] <= PA && PA <= Widened.Hi[A] && Widened.Lo[B] <= PB && PB <= Widened.Hi[B]))
      continue;
    if (!Found || T < Distance) {
      Found = true;
      Distance = T;
      Entrance.Data[I] = Origin.Data[I] + Direction.Data[I] * T;
      Entrance.Data[A] = PA;
      Entrance.Data[B] = PB;
    }
  }
}

/* TBox3D::TryRayHit: a start inside the box is its own entrance, else the nearest point
   where the ray meets a face (TryRayEntry), the face taken a RoundingMargin wider. */
inline bool BoxRayHit(const TBox3D &Box, const TWidenedBox &Widened, TVector3 &Entrance,
                      const TVector3 &Origin, const TVector3 &Direction)
{
  if (BoxContains(Box, Origin)) {
    Entrance = Origin;
    return true;
  }
  bool Found = false;
  Single Distance = 0;
  BoxRayFaces<0>(Box, Widened, Origin, Direction, Found, Distance, Entrance);
  BoxRayFaces<1>(Box, Widened, Origin, Direction, Found, Distance, Entrance);
  BoxRayFaces<2>(Box, Widened, Origin, Direction, Found, Distance, Entrance);
  return Found;
}

/* Where the line from Entrance along Along meets the middle plane of Axis, and what that
   means for the visit (see OctreeLineChildren). */
template <Integer Axis>
[[gnu::always_inline]] inline void
MiddlePlaneCrossing(const TWidenedBox &Widened, const TVector3 &Middle, Integer FlatAxes,
                    const TVector3 &Entrance, const TVector3 &Along, const TVector3 &Direction,
                    bool IsSegment, TOctreeSubnodeIndex &First, bool *Crossed, Single *T,
                    Integer &OnPlaneAtStart, Integer UnsplitAxes)
{
  if (UnsplitAxes & (1 << Axis)) {
    // Everything lies in the upper half, which spans the box there.
    First[Axis] = true;
    return;
  }
  // TrySimplePlaneSegmentIntersection or TrySimplePlaneRayIntersection, the point made
  // only where it is used.
  Single Ti = 0;
  bool Meets = false;
  if (!ScalarIsZero(Along.Data[Axis])) {
    Ti = (Middle.Data[Axis] - Entrance.Data[Axis]) / Along.Data[Axis];
    // A segment ending on the plane touches the far half at its end: rounding may put
    // that just past 1.
    Meets = IsSegment ? Ti >= 0 && Ti <= 1 + 4e-6f : Ti >= 0;
  }
  if (FlatAxes & (1 << Axis)) {
    // A flat node: visit both halves, the one the line comes from first.
    Crossed[Axis] = true;
    T[Axis] = Meets ? Ti : 0;
    First[Axis] = Direction[Axis] <= 0;
  } else if (std::fabs(Entrance[Axis] - Middle[Axis]) <= 0.0001f && !ScalarIsZero(Direction[Axis])) {
    // Entering on the middle plane: the half the line goes into.
    First[Axis] = Direction[Axis] > 0;
    OnPlaneAtStart |= 1 << Axis;
  } else if (Meets &&
             BoxContainsWithMargin(Widened, TVector3(Entrance.X + Along.X * Ti, Entrance.Y + Along.Y * Ti,
                                                     Entrance.Z + Along.Z * Ti))) {
    Crossed[Axis] = true;
    T[Axis] = Ti;
  }
}

} // namespace

bool OctreeLineChildren(const TBox3D &NodeBox, const TVector3 &Middle, Integer FlatAxes,
                        const TVector3 &Start, const TVector3 &Direction, bool IsSegment,
                        const TVector3 &SegmentEnd, TOctreeLineChildren &Result, Integer UnsplitAxes)
{
  const TWidenedBox Widened = WidenedBox(NodeBox);
  // (Set by BoxRayHit when it answers true; zero only to quiet GCC's may-be-uninitialized.)
  TVector3 Entrance(0, 0, 0);
  // A start inside the box is its own entrance. A segment's line is not cut at its end here.
  if (!BoxRayHit(NodeBox, Widened, Entrance, Start, Direction))
    return false;
  TOctreeSubnodeIndex First = {{Entrance.X >= Middle.X, Entrance.Y >= Middle.Y, Entrance.Z >= Middle.Z}};

  bool Crossed[3] = {false, false, false};
  Single T[3] = {0, 0, 0};
  // The axes whose middle plane the line starts on (it touches both halves there).
  Integer OnPlaneAtStart = 0;
  // For a segment: the plane crossings along Pos2 - Entrance (TrySimplePlaneSegmentIntersection).
  const TVector3 Along = IsSegment ? SegmentEnd - Entrance : Direction;
  MiddlePlaneCrossing<0>(Widened, Middle, FlatAxes, Entrance, Along, Direction, IsSegment, First, Crossed, T,
                         OnPlaneAtStart, UnsplitAxes);
  MiddlePlaneCrossing<1>(Widened, Middle, FlatAxes, Entrance, Along, Direction, IsSegment, First, Crossed, T,
                         OnPlaneAtStart, UnsplitAxes);
  MiddlePlaneCrossing<2>(Widened, Middle, FlatAxes, Entrance, Along, Direction, IsSegment, First, Crossed, T,
                         OnPlaneAtStart, UnsplitAxes);

  Integer Count = 0;
  Integer Rest[3];
  Integer RestCount = 0;
  const Integer CrossedCount = Integer(Crossed[0]) + Integer(Crossed[1]) + Integer(Crossed[2]);
  if (CrossedCount == 3) {
    Integer Head;
    if (T[1] <= T[0])
      Head = T[1] <= T[2] ? 1 : 2;
    else
      Head = T[0] <= T[2] ? 0 : 2;
    Result.Order[Count++] = Head;
    for (Integer Axis = 0; Axis < 3; ++Axis)
      if (Axis != Head)
        Rest[RestCount++] = Axis;
  } else
    for (Integer Axis = 0; Axis < 3; ++Axis)
      if (Crossed[Axis])
        Rest[RestCount++] = Axis;
  if (RestCount == 2) {
    const Integer A = Rest[0], B = Rest[1];
    if (T[B] <= T[A]) {
      Result.Order[Count++] = B;
      Result.Order[Count++] = A;
    } else {
      Result.Order[Count++] = A;
      Result.Order[Count++] = B;
    }
  } else if (RestCount == 1)
    Result.Order[Count++] = Rest[0];
  Result.First = First;
  Result.Count = Count;

  // The visiting list. Touched is a set of axes to flip, on top of the current child.
  Integer Visits = 0;
  auto AddTouched = [&](Integer Base, Integer Axes, Integer Skip) {
    // Every child Base with a non-empty subset of Axes flipped, except the subset Skip
    // (and the empty one), smaller subsets first.
    for (Integer Size = 1; Size <= 3; ++Size)
      for (Integer Subset = 1; Subset < 8; ++Subset)
        if ((Subset & ~Axes) == 0 && __builtin_popcount(unsigned(Subset)) == Size && Subset != Skip) {
          Integer Flat = Base;
          for (Integer Axis = 0; Axis < 3; ++Axis)
            if (Subset & (1 << Axis))
              Flat ^= 4 >> Axis;
          Result.Visit[Visits++] = Flat;
        }
  };
  Integer Current = First.Flat();
  if (OnPlaneAtStart != 0)
    AddTouched(Current, OnPlaneAtStart, 0);
  Result.Visit[Visits++] = Current;
  for (Integer Step = 0; Step < Count;) {
    // Crossings at one point (their parameters equal within 0.0001 along the line) form
    // a group: the line meets an edge or a corner between children there.
    Integer Group = 1;
    while (Step + Group < Count) {
      const Integer A = Result.Order[Step], B = Result.Order[Step + Group];
      const Single Apart = std::fabs(T[B] - T[A]);
      if (!(Apart * std::fabs(Along[A]) <= 0.0001f && Apart * std::fabs(Along[B]) <= 0.0001f))
        break;
      ++Group;
    }
    Integer GroupAxes = 0, Path = 0;
    for (Integer K = 0; K < Group; ++K) {
      const Integer Axis = Result.Order[Step + K];
      GroupAxes |= 1 << Axis;
      if (K + 1 < Group) {
        // The children on the way through the group (all but the last).
        Path |= 1 << Axis;
        Current ^= 4 >> Axis;
        Result.Visit[Visits++] = Current;
      }
    }
    if (Group > 1) {
      // The other children at that point: relative to the child before the group,
      // every subset of the group's axes not on the way and not the whole group.
      Integer Before = Current;
      for (Integer Axis = 0; Axis < 3; ++Axis)
        if (Path & (1 << Axis))
          Before ^= 4 >> Axis;
      for (Integer Size = 1; Size < Group; ++Size)
        for (Integer Subset = 1; Subset < 8; ++Subset) {
          if ((Subset & ~GroupAxes) != 0 || __builtin_popcount(unsigned(Subset)) != Size)
            continue;
          // On the way: the first Size axes of the group in order.
          Integer Prefix = 0;
          for (Integer K = 0; K < Size; ++K)
            Prefix |= 1 << Result.Order[Step + K];
          if (Subset == Prefix)
            continue;
          Integer Flat = Before;
          for (Integer Axis = 0; Axis < 3; ++Axis)
            if (Subset & (1 << Axis))
              Flat ^= 4 >> Axis;
          Result.Visit[Visits++] = Flat;
        }
    }
    // The child the line goes on into.
    Current ^= 4 >> Result.Order[Step + Group - 1];
    Result.Visit[Visits++] = Current;
    Step += Group;
  }
  Result.VisitCount = Visits;
  return true;
}

namespace {

TOctreeLineVisits GeneralLineVisits(const TBox3D &NodeBox, const TVector3 &Middle, Integer FlatAxes,
                                    const TVector3 &Start, const TVector3 &Direction, bool IsSegment,
                                    const TVector3 &SegmentEnd, Integer UnsplitAxes)
{
  TOctreeLineChildren Children;
  if (!OctreeLineChildren(NodeBox, Middle, FlatAxes, Start, Direction, IsSegment, SegmentEnd, Children,
                          UnsplitAxes))
    return {0, 0};
  TOctreeLineVisits Result{0, Children.VisitCount};
  for (Integer K = 0; K < Children.VisitCount; ++K)
    Result.Packed |= std::uint32_t(Children.Visit[K]) << (4 * K);
  return Result;
}

} // namespace

/* The visiting sequence of a ray in a non-flat node from the crossing parameters of the
   box's faces and middle planes, (Plane - Start) / Direction, each made with one
   multiply by the ray's 1 / Direction. Where no decision is near a tie it is the general
   routine's sequence. On each axis, with Scale the largest of 1 and the magnitudes of
   the start's and the root box's coordinates there: a parameter here and the general
   routine's parameter of the same crossing (made from its entrance point; the entrance
   parameter, common to all axes, cancels between crossings) differ by a few units in the
   last place, at most about 20 * 2^-23 * Scale in position, and the general routine
   takes a point up to 4e-6 * Scale outside the box as on it. Margin, 2e-5 * Scale /
   |Direction|, is above both together, so a decision taken here with every compared
   pair of parameters further apart than the sum of their margins is the general
   routine's. PlaneMargin, 1e-4 / |Direction|, adds that routine's own tolerances: an
   entrance within 1e-4 of a middle plane, crossings within 1e-4 of each other. */
#if !defined(__SSE2__)

TOctreeLineParameters OctreeLineParameters(const TOctreeBox4 &Box, const TOctreeFloats4 &Middle,
                                           const TOctreeLine4 &Line)
{
  const Single *S = Line.Start.Data, *Inv = Line.InvDirection.Data;
  TOctreeLineParameters Result{};
  for (Integer Axis = 0; Axis < 3; ++Axis) {
    const Single Lo = (Box.Min.Data[Axis] - S[Axis]) * Inv[Axis],
                 Hi = (Box.Max.Data[Axis] - S[Axis]) * Inv[Axis];
    Result.Near.Data[Axis] = std::min(Lo, Hi);
    Result.Far.Data[Axis] = std::max(Lo, Hi);
    Result.Middle.Data[Axis] = (Middle.Data[Axis] - S[Axis]) * Inv[Axis];
  }
  return Result;
}

TOctreeLineParameters OctreeChildLineParameters(const TOctreeLineParameters &Parameters, Integer Flat,
                                                const TOctreeLine4 &Line)
{
  TOctreeLineParameters Result{};
  for (Integer Axis = 0; Axis < 3; ++Axis) {
    // The half the ray meets last: its near face is the middle plane.
    const bool Last = ((Flat ^ Line.NegativeFlat) & (4 >> Axis)) != 0;
    const Single Near = Last ? Parameters.Middle.Data[Axis] : Parameters.Near.Data[Axis],
                 Far = Last ? Parameters.Far.Data[Axis] : Parameters.Middle.Data[Axis];
    Result.Near.Data[Axis] = Near;
    Result.Far.Data[Axis] = Far;
    Result.Middle.Data[Axis] = (Near + Far) * 0.5f;
  }
  return Result;
}

bool OctreeParametricLineVisits(const TOctreeBox4 &Box, const TOctreeFloats4 &Middle,
                                const TOctreeLine4 &Line, TOctreeLineVisits &Result)
{
  return OctreeParametricLineVisits(OctreeLineParameters(Box, Middle, Line), Line, Result);
}

Integer OctreeParametricHitInside(const TOctreeLineParameters &Parameters, Single Distance,
                                  const TOctreeLine4 &Line)
{
  Integer Result = 1;
  for (Integer Axis = 0; Axis < 3; ++Axis) {
    const Single Near = Parameters.Near.Data[Axis], Far = Parameters.Far.Data[Axis];
    if (Distance < Near - Line.OutsideMargin.Data[Axis] || Distance > Far + Line.OutsideMargin.Data[Axis])
      return 0;
    if (!(Near + Line.Margin.Data[Axis] < Distance && Distance < Far - Line.Margin.Data[Axis]))
      Result = -1;
  }
  return Result;
}

bool OctreeParametricLineVisits(const TOctreeLineParameters &Parameters, const TOctreeLine4 &Line,
                                TOctreeLineVisits &Result)
{
  const Single *Inv = Line.InvDirection.Data, *M = Line.Margin.Data, *G = Line.PlaneMargin.Data;
  const Single *Near = Parameters.Near.Data, *Far = Parameters.Far.Data, *Mid = Parameters.Middle.Data;
  // The entrance: the last near face (K), or the start when it is inside the box.
  const Integer K = Near[0] >= Near[1] ? (Near[0] >= Near[2] ? 0 : 2) : (Near[1] >= Near[2] ? 1 : 2);
  if (!(std::fabs(Near[K]) > M[K]))
    return false;
  const bool Outside = Near[K] > 0;
  const Single Enter = Outside ? Near[K] : 0, EnterMargin = Outside ? M[K] : 0;
  if (Outside)
    for (Integer Axis = 0; Axis < 3; ++Axis)
      if (Axis != K && !(Near[K] - Near[Axis] > M[K] + M[Axis]))
        return false;
  // The exit: the first far face (B).
  const Integer B = Far[0] <= Far[1] ? (Far[0] <= Far[2] ? 0 : 2) : (Far[1] <= Far[2] ? 1 : 2);
  const Single Exit = Far[B], Gap = Exit - Enter;
  if (!(std::fabs(Gap) > M[B] + EnterMargin))
    return false;
  if (Gap < 0) {
    Result = {0, 0};
    return true;
  }
  Integer Crossed = 0, First = 0;
  for (Integer Axis = 0; Axis < 3; ++Axis) {
    const Single Ahead = Mid[Axis] - Enter;
    if (!(std::fabs(Ahead) > M[Axis] + EnterMargin + G[Axis]))
      return false;
    // The entrance's side of the middle plane: X is bit 2 of a flat position.
    if ((Inv[Axis] > 0) == (Ahead < 0))
      First |= 4 >> Axis;
    if (Ahead > 0) {
      const Single BeforeExit = Exit - Mid[Axis];
      if (!(std::fabs(BeforeExit) > M[Axis] + M[B]))
        return false;
      if (BeforeExit > 0)
        Crossed |= 1 << Axis;
    }
  }
  // The crossings nearest first, none two at one point.
  Integer Order[3], Count = 0;
  for (Integer Axis = 0; Axis < 3; ++Axis)
    if (Crossed & (1 << Axis)) {
      Integer At = Count++;
      for (; At > 0; --At) {
        const Integer Other = Order[At - 1];
        const Single Apart = Mid[Axis] - Mid[Other];
        if (!(std::fabs(Apart) > M[Axis] + M[Other] + std::min(G[Axis], G[Other])))
          return false;
        if (Apart > 0)
          break;
        Order[At] = Other;
      }
      Order[At] = Axis;
    }
  Integer Current = First;
  Result = {std::uint32_t(Current), Count + 1};
  for (Integer Step = 0; Step < Count; ++Step) {
    Current ^= 4 >> Order[Step];
    Result.Packed |= std::uint32_t(Current) << (4 * (Step + 1));
  }
  return true;
}

#endif

namespace {

/* The per-line tables of the visiting sequences: LanesMargin and BehindSpread. */
void OctreeLineLaneMargins(TOctreeLine4 &Line)
{
  // (The margins are not negative: the largest is the same whichever order takes it.)
  const Single X = Line.Margin.Data[0], Y = Line.Margin.Data[1], Z = Line.Margin.Data[2];
  const Single XY = std::max(X, Y);
  Single *const Largest = Line.LanesMargin;
  Largest[0] = 0;
  Largest[1] = X;
  Largest[2] = Y;
  Largest[3] = XY;
  Largest[4] = Z;
  Largest[5] = std::max(X, Z);
  Largest[6] = std::max(Y, Z);
  Largest[7] = std::max(XY, Z);
  Line.BehindSpread = std::uint32_t(7 ^ Line.NegativeFlat) * 0x11111111u;
}

} // namespace

#if defined(__SSE2__)

void OctreeLineBounds(TOctreeLine4 &Line, const TBox3D &Bounds)
{
  Line.Parametric = false;
  if (Line.IsSegment || Bounds.IsEmpty())
    return;
  // Lane by lane the operations of the portable form below: max (X, Accumulated) keeps
  // the accumulated value on a tie or a NaN, as std::max of a list does.
  const __m128 AbsMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 S = _mm_load_ps(Line.Start.Data), D = _mm_load_ps(Line.Direction.Data);
  const __m128 BoundsMin = _mm_setr_ps(Bounds.Data[0].X, Bounds.Data[0].Y, Bounds.Data[0].Z, 0),
               BoundsMax = _mm_setr_ps(Bounds.Data[1].X, Bounds.Data[1].Y, Bounds.Data[1].Z, 0);
  const __m128 Scale = _mm_max_ps(
      _mm_and_ps(BoundsMax, AbsMask),
      _mm_max_ps(_mm_and_ps(BoundsMin, AbsMask), _mm_max_ps(_mm_and_ps(S, AbsMask), _mm_set1_ps(1.0f))));
  const __m128 AbsD = _mm_and_ps(D, AbsMask);
  if ((_mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(AbsD, _mm_set1_ps(TScalarTraits<Single>::ZeroEpsilon)),
                                  _mm_cmplt_ps(Scale, _mm_mul_ps(_mm_set1_ps(1e30f), AbsD)))) &
       7) != 7)
    return;
  const __m128 Lanes = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  const __m128 Inv = _mm_and_ps(_mm_div_ps(_mm_set1_ps(1.0f), D), Lanes);
  const __m128 AbsInv = _mm_and_ps(Inv, AbsMask);
  const __m128 Margin = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(2e-5f), Scale), AbsInv);
  const __m128 PlaneMargin = _mm_mul_ps(_mm_set1_ps(1e-4f), AbsInv);
  _mm_store_ps(Line.InvDirection.Data, Inv);
  _mm_store_ps(Line.Margin.Data, Margin);
  _mm_store_ps(Line.PlaneMargin.Data, PlaneMargin);
  _mm_store_ps(Line.AheadMargin.Data, _mm_add_ps(Margin, PlaneMargin));
  _mm_store_ps(Line.OutsideMargin.Data, _mm_add_ps(Margin, _mm_mul_ps(_mm_set1_ps(0.0011f), AbsInv)));
  // std::min (A, B) is B only when B < A.
  const __m128 NextPlaneMargin = OctreeLineDetail::Rotate1(PlaneMargin);
  _mm_store_ps(Line.PairMargin.Data,
               _mm_and_ps(_mm_add_ps(_mm_add_ps(Margin, OctreeLineDetail::Rotate1(Margin)),
                                     _mm_min_ps(NextPlaneMargin, PlaneMargin)),
                          Lanes));
  Line.NegativeFlat =
      Integer(OctreeLineDetail::FlatOfHalves[_mm_movemask_ps(_mm_cmplt_ps(Inv, _mm_setzero_ps())) & 7]);
  OctreeLineLaneMargins(Line);
  Line.Parametric = true;
}

#else

void OctreeLineBounds(TOctreeLine4 &Line, const TBox3D &Bounds)
{
  Line.Parametric = false;
  if (Line.IsSegment || Bounds.IsEmpty())
    return;
  for (Integer Axis = 0; Axis < 3; ++Axis) {
    const Single Scale =
        std::max({1.0f, std::fabs(Line.Start.Data[Axis]), std::fabs(Bounds.Data[0].Data[Axis]),
                  std::fabs(Bounds.Data[1].Data[Axis])});
    const Single PositionMargin = 2e-5f * Scale;
    const Single D = Line.Direction.Data[Axis];
    // The general routine sees no crossing along a direction within the zero tolerance;
    // far too long parameters could overflow.
    if (!(std::fabs(D) > TScalarTraits<Single>::ZeroEpsilon) || !(Scale < 1e30f * std::fabs(D)))
      return;
    const Single Inv = 1 / D;
    Line.InvDirection.Data[Axis] = Inv;
    Line.Margin.Data[Axis] = PositionMargin * std::fabs(Inv);
    Line.PlaneMargin.Data[Axis] = 1e-4f * std::fabs(Inv);
    Line.AheadMargin.Data[Axis] = Line.Margin.Data[Axis] + Line.PlaneMargin.Data[Axis];
    Line.OutsideMargin.Data[Axis] = Line.Margin.Data[Axis] + 0.0011f * std::fabs(Inv);
  }
  Line.NegativeFlat = 0;
  for (Integer Axis = 0; Axis < 3; ++Axis)
    if (Line.InvDirection.Data[Axis] < 0)
      Line.NegativeFlat |= 4 >> Axis;
  for (Integer Axis = 0; Axis < 3; ++Axis) {
    const Integer Next = (Axis + 1) % 3;
    Line.PairMargin.Data[Axis] = Line.Margin.Data[Axis] + Line.Margin.Data[Next] +
                                 std::min(Line.PlaneMargin.Data[Axis], Line.PlaneMargin.Data[Next]);
  }
  OctreeLineLaneMargins(Line);
  Line.Parametric = true;
}

#endif

#if defined(__SSE2__)

bool OctreeParametricLineVisits(const TOctreeBox4 &Box, const TOctreeFloats4 &Middle,
                                const TOctreeLine4 &Line, TOctreeLineVisits &Result)
{
  return OctreeLineDetail::ParametricLineVisits(Box, Middle, Line, Result);
}

namespace {

TOctreeLineParameters Stored(const OctreeLineDetail::TLineParameters &P)
{
  TOctreeLineParameters Result;
  _mm_store_ps(Result.Near.Data, P.Near);
  _mm_store_ps(Result.Far.Data, P.Far);
  _mm_store_ps(Result.Middle.Data, P.Middle);
  return Result;
}

OctreeLineDetail::TLineParameters Loaded(const TOctreeLineParameters &P)
{
  return {_mm_load_ps(P.Near.Data), _mm_load_ps(P.Far.Data), _mm_load_ps(P.Middle.Data)};
}

} // namespace

TOctreeLineParameters OctreeLineParameters(const TOctreeBox4 &NodeBox, const TOctreeFloats4 &Middle,
                                           const TOctreeLine4 &Line)
{
  return Stored(OctreeLineDetail::LineParameters(NodeBox, Middle, Line));
}

TOctreeLineParameters OctreeChildLineParameters(const TOctreeLineParameters &Parameters, Integer Flat,
                                                const TOctreeLine4 &Line)
{
  return Stored(OctreeLineDetail::ChildLineParameters(Loaded(Parameters), Flat, Line));
}

bool OctreeParametricLineVisits(const TOctreeLineParameters &Parameters, const TOctreeLine4 &Line,
                                TOctreeLineVisits &Result)
{
  return OctreeLineDetail::ParametricLineVisits(Loaded(Parameters), Line, Result);
}

Integer OctreeParametricHitInside(const TOctreeLineParameters &Parameters, Single Distance,
                                  const TOctreeLine4 &Line)
{
  return OctreeWalkHitInside(Loaded(Parameters), Distance, Line);
}

namespace {

/* The operations of OctreeLineChildren lane by lane (lane i for axis i, lane 3 unused),
   each the same IEEE single operation in the same order, so the same values: std::max (X,
   Y) is _mm_max_ps (Y, X); a face's point S + D * T is made for all three axes at once,
   its own axis giving the entrance coordinate S_i + D_i * T as BoxRayFaces makes it. A
   start on a middle plane, or crossings the general routine takes as one point (an edge
   or corner between children), go to OctreeLineChildren itself. Out of line: the walk
   asks it only for the rare near ties of the parametric form. */
[[gnu::noinline]] TOctreeLineVisits VectorLineVisits(const TOctreeBox4 &NodeBox4,
                                                     const TOctreeFloats4 &Middle4, Integer FlatAxes,
                                                     const TOctreeLine4 &Line, Integer UnsplitAxes)
{
  using OctreeLineDetail::Rotate1, OctreeLineDetail::Rotate2, OctreeLineDetail::SplatLane;
  const __m128 Min = _mm_load_ps(NodeBox4.Min.Data), Max = _mm_load_ps(NodeBox4.Max.Data);
  // The general routine's arguments (exact copies), where it answers.
  auto General = [&]() {
    auto Vector = [](const TOctreeFloats4 &F) { return TVector3(F.Data[0], F.Data[1], F.Data[2]); };
    return GeneralLineVisits(TBox3D{{Vector(NodeBox4.Min), Vector(NodeBox4.Max)}}, Vector(Middle4), FlatAxes,
                             Vector(Line.Start), Vector(Line.Direction), Line.IsSegment,
                             Vector(Line.SegmentEnd), UnsplitAxes);
  };
  // TBox3D::IsEmpty.
  if (NodeBox4.Min.Data[0] > NodeBox4.Max.Data[0])
    return General();
  const bool IsSegment = Line.IsSegment;
  const __m128 S = _mm_load_ps(Line.Start.Data), D = _mm_load_ps(Line.Direction.Data);
  const __m128 AbsMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 ZeroEpsilon = _mm_set1_ps(TScalarTraits<Single>::ZeroEpsilon);
  // RoundingMargin and WidenedBox.
  const __m128 Big =
      _mm_max_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_and_ps(Max, AbsMask), _mm_and_ps(Min, AbsMask)));
  const __m128 Margin = _mm_mul_ps(_mm_set1_ps(4e-6f), Big);
  const __m128 Lo = _mm_sub_ps(Min, Margin), Hi = _mm_add_ps(Max, Margin);
  // Axes whose direction is not zero (ScalarIsZero false).
  const int DirectionAxes = _mm_movemask_ps(_mm_cmpnle_ps(_mm_and_ps(D, AbsMask), ZeroEpsilon)) & 7;

  // BoxRayHit.
  __m128 E = S;
  if ((_mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(Min, S), _mm_cmple_ps(S, Max))) & 7) != 7) {
    const __m128 TMin = _mm_div_ps(_mm_sub_ps(Min, S), D), TMax = _mm_div_ps(_mm_sub_ps(Max, S), D);
    // Per axis, which faces BoxRayFaces tries: the lower unless the start is above the
    // box's maximum (and not below its minimum), the upper unless below the minimum.
    const int BelowMin = _mm_movemask_ps(_mm_cmpgt_ps(Min, S)),
              AboveMax = _mm_movemask_ps(_mm_cmplt_ps(Max, S));
    const int LowerFaces = DirectionAxes & (BelowMin | ~AboveMax), UpperFaces = DirectionAxes & ~BelowMin;
    const int LowerAhead = _mm_movemask_ps(_mm_cmpge_ps(TMin, _mm_setzero_ps())),
              UpperAhead = _mm_movemask_ps(_mm_cmpge_ps(TMax, _mm_setzero_ps()));
    // Each face's point S + D * T: on the face's own axis (lane i for the faces of axis
    // i), and on the next two axes (the vectors rotated by one and two lanes), against the
    // widened box there.
    const __m128 S1 = Rotate1(S), S2 = Rotate2(S), D1 = Rotate1(D), D2 = Rotate2(D);
    const __m128 Lo1 = Rotate1(Lo), Lo2 = Rotate2(Lo), Hi1 = Rotate1(Hi), Hi2 = Rotate2(Hi);
    auto FacesMeeting = [&](__m128 T) {
      const __m128 P1 = _mm_add_ps(S1, _mm_mul_ps(D1, T)), P2 = _mm_add_ps(S2, _mm_mul_ps(D2, T));
      return _mm_movemask_ps(_mm_and_ps(_mm_and_ps(_mm_cmple_ps(Lo1, P1), _mm_cmple_ps(P1, Hi1)),
                                        _mm_and_ps(_mm_cmple_ps(Lo2, P2), _mm_cmple_ps(P2, Hi2))));
    };
    // The faces tried, met ahead, whose point is in the widened face.
    const int Lower = LowerFaces & LowerAhead & FacesMeeting(TMin),
              Upper = UpperFaces & UpperAhead & FacesMeeting(TMax);
    alignas(16) Single TMinA[4], TMaxA[4];
    _mm_store_ps(TMinA, TMin);
    _mm_store_ps(TMaxA, TMax);
    // The nearest, the first of equal ones in BoxRayFaces' order (X, Y, Z; per axis the
    // lower face first).
    bool Found = false;
    Single Distance = 0;
    for (Integer Axis = 0; Axis < 3; ++Axis) {
      if ((Lower >> Axis) & 1)
        if (!Found || TMinA[Axis] < Distance) {
          Found = true;
          Distance = TMinA[Axis];
        }
      if ((Upper >> Axis) & 1)
        if (!Found || TMaxA[Axis] < Distance) {
          Found = true;
          Distance = TMaxA[Axis];
        }
    }
    // The entrance: the nearest face's point, S + D * T on every axis.
    E = _mm_add_ps(S, _mm_mul_ps(D, _mm_set1_ps(Distance)));
    if (!Found)
      return {0, 0};
  }

  alignas(16) Single AlongA[4], TA[4], DA[4];
  _mm_store_ps(DA, D);
  const __m128 Mid = _mm_load_ps(Middle4.Data);
  const __m128 Along = IsSegment ? _mm_sub_ps(_mm_load_ps(Line.SegmentEnd.Data), E) : D;
  _mm_store_ps(AlongA, Along);
  // MiddlePlaneCrossing.
  const __m128 Ti = _mm_div_ps(_mm_sub_ps(Mid, E), Along);
  _mm_store_ps(TA, Ti);
  const int AlongAxes = _mm_movemask_ps(_mm_cmpnle_ps(_mm_and_ps(Along, AbsMask), ZeroEpsilon));
  int Meets = AlongAxes & _mm_movemask_ps(_mm_cmpge_ps(Ti, _mm_setzero_ps()));
  if (IsSegment)
    Meets &= _mm_movemask_ps(_mm_cmple_ps(Ti, _mm_set1_ps(1 + 4e-6f)));
  const int OnPlane = DirectionAxes & _mm_movemask_ps(_mm_cmple_ps(_mm_and_ps(_mm_sub_ps(E, Mid), AbsMask),
                                                                   _mm_set1_ps(0.0001f)));
  Integer First = (_mm_movemask_ps(_mm_cmpge_ps(E, Mid)) & 7);
  Single T[3] = {0, 0, 0};
  Integer Crossed = 0;
  const __m128 Crossings[3] = {SplatLane<0>(Ti), SplatLane<1>(Ti), SplatLane<2>(Ti)};
  for (Integer Axis = 0; Axis < 3; ++Axis) {
    const int Bit = 1 << Axis;
    if (UnsplitAxes & Bit)
      First |= Bit;
    else if (FlatAxes & Bit) {
      Crossed |= Bit;
      T[Axis] = (Meets & Bit) ? TA[Axis] : 0;
      First = DA[Axis] <= 0 ? First | Bit : First & ~Bit;
    } else if (OnPlane & Bit)
      return General();
    else if (Meets & Bit) {
      const __m128 P = _mm_add_ps(E, _mm_mul_ps(Along, Crossings[Axis]));
      if ((_mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(Lo, P), _mm_cmple_ps(P, Hi))) & 7) == 7) {
        Crossed |= Bit;
        T[Axis] = TA[Axis];
      }
    }
  }

  // The order of the crossings, as OctreeLineChildren sorts them.
  Integer Order[3], Count = 0;
  Integer Rest[3], RestCount = 0;
  if (Crossed == 7) {
    Integer Head;
    if (T[1] <= T[0])
      Head = T[1] <= T[2] ? 1 : 2;
    else
      Head = T[0] <= T[2] ? 0 : 2;
    Order[Count++] = Head;
    for (Integer Axis = 0; Axis < 3; ++Axis)
      if (Axis != Head)
        Rest[RestCount++] = Axis;
  } else
    for (Integer Axis = 0; Axis < 3; ++Axis)
      if (Crossed & (1 << Axis))
        Rest[RestCount++] = Axis;
  if (RestCount == 2) {
    const bool Swap = T[Rest[1]] <= T[Rest[0]];
    Order[Count++] = Rest[Swap ? 1 : 0];
    Order[Count++] = Rest[Swap ? 0 : 1];
  } else if (RestCount == 1)
    Order[Count++] = Rest[0];
  // Consecutive crossings at one point: the general routine's groups.
  for (Integer K = 0; K + 1 < Count; ++K) {
    const Integer A = Order[K], B = Order[K + 1];
    const Single Apart = std::fabs(T[B] - T[A]);
    if (Apart * std::fabs(AlongA[A]) <= 0.0001f && Apart * std::fabs(AlongA[B]) <= 0.0001f)
      return General();
  }
  // First as a flat position: X is bit 2.
  Integer Current = ((First & 1) << 2) | (First & 2) | ((First >> 2) & 1);
  TOctreeLineVisits Result{std::uint32_t(Current), Count + 1};
  for (Integer K = 0; K < Count; ++K) {
    Current ^= 4 >> Order[K];
    Result.Packed |= std::uint32_t(Current) << (4 * (K + 1));
  }
  return Result;
}

} // namespace

TOctreeLineVisits OctreeOtherLineVisits(const TOctreeBox4 &NodeBox4, const TOctreeFloats4 &Middle4,
                                        Integer FlatAxes, const TOctreeLine4 &Line, Integer UnsplitAxes)
{
  return VectorLineVisits(NodeBox4, Middle4, FlatAxes, Line, UnsplitAxes);
}

#else

TOctreeLineVisits OctreeOtherLineVisits(const TOctreeBox4 &NodeBox4, const TOctreeFloats4 &Middle4,
                                        Integer FlatAxes, const TOctreeLine4 &Line, Integer UnsplitAxes)
{
  auto Vector = [](const TOctreeFloats4 &F) { return TVector3(F.Data[0], F.Data[1], F.Data[2]); };
  return GeneralLineVisits(TBox3D{{Vector(NodeBox4.Min), Vector(NodeBox4.Max)}}, Vector(Middle4), FlatAxes,
                           Vector(Line.Start), Vector(Line.Direction), Line.IsSegment,
                           Vector(Line.SegmentEnd), UnsplitAxes);
}

#endif

TOctreeLineVisits OctreeLineVisits(const TOctreeBox4 &NodeBox4, const TOctreeFloats4 &Middle4,
                                   Integer FlatAxes, const TOctreeLine4 &Line)
{
  return OctreeLineVisitsInline(NodeBox4, Middle4, FlatAxes, Line);
}

TOctreeFloats4 OctreeFloats4(const TVector3 &V)
{
  return {{V.X, V.Y, V.Z, 0}};
}

TOctreeLineVisits OctreeLineVisits(const TBox3D &NodeBox, const TVector3 &Middle, Integer FlatAxes,
                                   const TVector3 &Start, const TVector3 &Direction, bool IsSegment,
                                   const TVector3 &SegmentEnd)
{
  TOctreeLine4 Line{OctreeFloats4(Start), OctreeFloats4(Direction), OctreeFloats4(SegmentEnd), IsSegment};
  OctreeLineBounds(Line, NodeBox);
  return OctreeLineVisits(TOctreeBox4{OctreeFloats4(NodeBox.Data[0]), OctreeFloats4(NodeBox.Data[1])},
                          OctreeFloats4(Middle), FlatAxes, Line);
}

template <class TVisit>
PTriangle TBaseTrianglesOctreeNode::LineChildren(TVector3 &Intersection, const TVector3 &Start,
                                                 const TVector3 &Direction, bool IsSegment,
                                                 const TVector3 &SegmentEnd, bool ReturnClosestIntersection,
                                                 TVisit Visit)
{
  TOctreeLineChildren Children;
  if (!OctreeLineChildren(Box(), SplitPoint(), OctreeFlatAxes(Box()), Start, Direction, IsSegment, SegmentEnd,
                          Children, UnsplitAxes()))
    return nullptr;
  PTriangle Result = nullptr;
  for (Integer Step = 0; Step < Children.VisitCount; ++Step) {
    TBaseTrianglesOctreeNode *C = Child(Children.Visit[Step]);
    Result = Visit(C);
    // With ReturnClosestIntersection, a hit beyond this child may have a nearer rival in the next one.
    if (Result && (!ReturnClosestIntersection || OctreeHitInsideChild(C->Box(), Intersection)))
      return Result;
  }
  return Result;
}

PTriangle TBaseTrianglesOctreeNode::CommonSegment(TVector3 &Intersection, Single &IntersectionDistance,
                                                  const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                                  bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                                  bool IgnoreMarginAtStart,
                                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (IsLeaf())
    return CommonSegmentLeaf(Intersection, IntersectionDistance, Pos1, Pos2, Tag, ReturnClosestIntersection,
                             TriangleToIgnore, IgnoreMarginAtStart, TrianglesToIgnoreFunc);
  return LineChildren(Intersection, Pos1, Pos2 - Pos1, true, Pos2, ReturnClosestIntersection,
                      [&](TBaseTrianglesOctreeNode *C) {
                        return C->CommonSegment(Intersection, IntersectionDistance, Pos1, Pos2, Tag,
                                                ReturnClosestIntersection, TriangleToIgnore,
                                                IgnoreMarginAtStart, TrianglesToIgnoreFunc);
                      });
}

PTriangle TBaseTrianglesOctreeNode::CommonRay(TVector3 &Intersection, Single &IntersectionDistance,
                                              const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                              Int64 Tag, bool ReturnClosestIntersection,
                                              PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (IsLeaf())
    return CommonRayLeaf(Intersection, IntersectionDistance, RayOrigin, RayDirection, Tag,
                         ReturnClosestIntersection, TriangleToIgnore, IgnoreMarginAtStart,
                         TrianglesToIgnoreFunc);
  return LineChildren(Intersection, RayOrigin, RayDirection, false, RayOrigin, ReturnClosestIntersection,
                      [&](TBaseTrianglesOctreeNode *C) {
                        return C->CommonRay(Intersection, IntersectionDistance, RayOrigin, RayDirection, Tag,
                                            ReturnClosestIntersection, TriangleToIgnore, IgnoreMarginAtStart,
                                            TrianglesToIgnoreFunc);
                      });
}

// Tree queries -------------------------------------------------------------------------

PTriangle TBaseTrianglesOctree::SegmentCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                                 const TVector3 &Pos1, const TVector3 &Pos2,
                                                 bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                                 bool IgnoreMarginAtStart,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->SegmentCollision(Intersection, IntersectionDistance, Pos1, Pos2,
                                          NextOctreeQueryTag(), ReturnClosestIntersection, TriangleToIgnore,
                                          IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

PTriangle TBaseTrianglesOctree::SegmentCollision(TVector3 &Intersection, const TVector3 &Pos1,
                                                 const TVector3 &Pos2, bool ReturnClosestIntersection,
                                                 PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  Single Distance;
  return SegmentCollision(Intersection, Distance, Pos1, Pos2, ReturnClosestIntersection, TriangleToIgnore,
                          IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

PTriangle TBaseTrianglesOctree::SegmentCollision(Single &IntersectionDistance, const TVector3 &Pos1,
                                                 const TVector3 &Pos2, bool ReturnClosestIntersection,
                                                 PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  TVector3 Intersection;
  return SegmentCollision(Intersection, IntersectionDistance, Pos1, Pos2, ReturnClosestIntersection,
                          TriangleToIgnore, IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

PTriangle TBaseTrianglesOctree::SegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2,
                                                 bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                                 bool IgnoreMarginAtStart,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  TVector3 Intersection;
  Single Distance;
  return SegmentCollision(Intersection, Distance, Pos1, Pos2, ReturnClosestIntersection, TriangleToIgnore,
                          IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctree::IsSegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2,
                                              PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->IsSegmentCollision(Pos1, Pos2, NextOctreeQueryTag(), TriangleToIgnore,
                                            IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

PTriangle TBaseTrianglesOctree::SphereCollision(const TVector3 &Pos, Single Radius,
                                                PTriangle TriangleToIgnore,
                                                const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->SphereCollision(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctree::IsSphereCollision(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->IsSphereCollision(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc);
}

PTriangle TBaseTrianglesOctree::SphereCollision2D(const TVector2 &Pos, Single Radius,
                                                  PTriangle TriangleToIgnore,
                                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->SphereCollision2D(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctree::IsSphereCollision2D(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                               const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->IsSphereCollision2D(Pos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc);
}

PTriangle TBaseTrianglesOctree::PointCollision2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->PointCollision2D(Point, TriangleToIgnore, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctree::IsPointCollision2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->IsPointCollision2D(Point, TriangleToIgnore, TrianglesToIgnoreFunc);
}

PTriangle TBaseTrianglesOctree::BoxCollision(const TBox3D &ABox, PTriangle TriangleToIgnore,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->BoxCollision(ABox, TriangleToIgnore, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctree::IsBoxCollision(const TBox3D &ABox, PTriangle TriangleToIgnore,
                                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->IsBoxCollision(ABox, TriangleToIgnore, TrianglesToIgnoreFunc);
}

PTriangle TBaseTrianglesOctree::RayCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                             const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                             bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                             bool IgnoreMarginAtStart,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->RayCollision(Intersection, IntersectionDistance, RayOrigin, RayDirection,
                                      NextOctreeQueryTag(), ReturnClosestIntersection, TriangleToIgnore,
                                      IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

PTriangle TBaseTrianglesOctree::RayCollision(TVector3 &Intersection, const TVector3 &RayOrigin,
                                             const TVector3 &RayDirection, bool ReturnClosestIntersection,
                                             PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  Single Distance;
  return RayCollision(Intersection, Distance, RayOrigin, RayDirection, ReturnClosestIntersection,
                      TriangleToIgnore, IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

PTriangle TBaseTrianglesOctree::RayCollision(Single &IntersectionDistance, const TVector3 &RayOrigin,
                                             const TVector3 &RayDirection, bool ReturnClosestIntersection,
                                             PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  TVector3 Intersection;
  return RayCollision(Intersection, IntersectionDistance, RayOrigin, RayDirection, ReturnClosestIntersection,
                      TriangleToIgnore, IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

PTriangle TBaseTrianglesOctree::RayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                             bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                             bool IgnoreMarginAtStart,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  TVector3 Intersection;
  Single Distance;
  return RayCollision(Intersection, Distance, RayOrigin, RayDirection, ReturnClosestIntersection,
                      TriangleToIgnore, IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctree::IsRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                          PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  return BaseTreeRoot()->IsRayCollision(RayOrigin, RayDirection, NextOctreeQueryTag(), TriangleToIgnore,
                                        IgnoreMarginAtStart, TrianglesToIgnoreFunc);
}

// Movement -----------------------------------------------------------------------------

bool TBaseTrianglesOctree::MoveCollision(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius,
                                         Single Radius, const TBox3D & /*OldBox*/, const TBox3D &NewBox,
                                         PTriangle TriangleToIgnore,
                                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (IsSegmentCollision(OldPos, NewPos, TriangleToIgnore, false, TrianglesToIgnoreFunc))
    return false;
  return IsRadius ? !IsSphereCollision(NewPos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc)
                  : !IsBoxCollision(NewBox, TriangleToIgnore, TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctree::MoveCollision(const TVector3 &OldPos, const TVector3 &ProposedNewPos,
                                         TVector3 &NewPos, bool IsRadius, Single Radius, const TBox3D &OldBox,
                                         const TBox3D &NewBox, PTriangle TriangleToIgnore,
                                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  if (!IsRadius) {
    NewPos = ProposedNewPos;
    return MoveCollision(OldPos, ProposedNewPos, IsRadius, Radius, OldBox, NewBox, TriangleToIgnore,
                         TrianglesToIgnoreFunc);
  }
  TVector3 Intersection;
  PTriangle Tri = SegmentCollision(Intersection, OldPos, ProposedNewPos, true, TriangleToIgnore, false,
                                   TrianglesToIgnoreFunc);
  if (Tri)
    return Slide(Intersection, Tri, skAlongTheWay, OldPos, ProposedNewPos, NewPos, IsRadius, Radius, OldBox,
                 NewBox, TriangleToIgnore, TrianglesToIgnoreFunc);
  Tri = SphereCollision(ProposedNewPos, Radius, TriangleToIgnore, TrianglesToIgnoreFunc);
  if (!Tri) {
    NewPos = ProposedNewPos;
    return true;
  }
  if (TryPlaneLineIntersection(Intersection, Tri->WorldGeometry.Plane, OldPos, ProposedNewPos - OldPos))
    return Slide(Intersection, Tri, skAtDestination, OldPos, ProposedNewPos, NewPos, IsRadius, Radius, OldBox,
                 NewBox, TriangleToIgnore, TrianglesToIgnoreFunc);
  return PushOut(Tri, OldPos, ProposedNewPos, NewPos, IsRadius, Radius, OldBox, NewBox, TriangleToIgnore,
                 TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctree::Slide(const TVector3 &Intersection, PTriangle Tri, TSlideKind Kind,
                                 const TVector3 &OldPos, const TVector3 &ProposedNewPos, TVector3 &NewPos,
                                 bool IsRadius, Single Radius, const TBox3D &OldBox, const TBox3D &NewBox,
                                 PTriangle TriangleToIgnore, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  const TVector4 &Plane = Tri->WorldGeometry.Plane;
  TVector3 V = Kind == skAlongTheWay ? PointOnPlaneClosestToPoint(Plane, ProposedNewPos) - Intersection
                                     : Intersection - PointOnPlaneClosestToPoint(Plane, OldPos);
  if (V.IsZero())
    return PushOut(Tri, OldPos, ProposedNewPos, NewPos, IsRadius, Radius, OldBox, NewBox, TriangleToIgnore,
                   TrianglesToIgnoreFunc);
  const Single MoveLength = (ProposedNewPos - OldPos).Length();
  V = V * (MoveLength / V.Length());
  NewPos = OldPos + V;
  const bool Allowed = MoveCollision(OldPos, NewPos, IsRadius, Radius, OldBox, NewBox, TriangleToIgnore,
                                     TrianglesToIgnoreFunc);
  if (Allowed || Kind == skAlongTheWay)
    return Allowed;

  // Blocked at the destination: maybe a second wall, met in a corner.
  const PTriangle Tri2 = RayCollision(OldPos, V, true, TriangleToIgnore, false, TrianglesToIgnoreFunc);
  if (!Tri2 || Tri2 == Tri ||
      !IsTriangleSphereCollision(Tri2->WorldGeometry.Position, Tri2->WorldGeometry.Plane, ProposedNewPos,
                                 2 * Radius))
    return false;
  TVector3 Intersection2;
  if (!TryPlaneLineIntersection(Intersection2, Tri2->WorldGeometry.Plane, OldPos, ProposedNewPos - OldPos))
    return false;
  TVector3 V2 = Intersection2 - PointOnPlaneClosestToPoint(Tri2->WorldGeometry.Plane, OldPos);
  if (V2.IsZero())
    return false;
  V2 = V2 * (MoveLength / V2.Length());
  NewPos = OldPos + V2;
  return MoveCollision(OldPos, NewPos, IsRadius, Radius, OldBox, NewBox, TriangleToIgnore,
                       TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctree::PushOut(PTriangle Tri, const TVector3 &OldPos, const TVector3 &ProposedNewPos,
                                   TVector3 &NewPos, bool IsRadius, Single Radius, const TBox3D &OldBox,
                                   const TBox3D &NewBox, PTriangle TriangleToIgnore,
                                   const TTriangleIgnoreFunc &TrianglesToIgnoreFunc)
{
  const TVector4 &Plane = Tri->WorldGeometry.Plane;
  const TVector3 Normal = Plane.XYZ;
  const TVector3 Projected = PointOnPlaneClosestToPoint(Plane, ProposedNewPos);
  const Single Distance = Single(Extended(Radius) * 1.01L);
  if (VectorsSamePlaneDirections(ProposedNewPos - Projected, Normal, Plane))
    NewPos = Projected + Normal * Distance;
  else
    NewPos = Projected - Normal * Distance;
  return MoveCollision(OldPos, NewPos, IsRadius, Radius, OldBox, NewBox, TriangleToIgnore,
                       TrianglesToIgnoreFunc);
}

bool TBaseTrianglesOctree::HeightCollision(const TVector3 &Position, const TVector3 &GravityUp,
                                           PTriangle TriangleToIgnore,
                                           const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                                           Single &AboveHeight, PTriangle &AboveGround)
{
  Single Distance;
  AboveGround =
      RayCollision(Distance, Position, -GravityUp, true, TriangleToIgnore, false, TrianglesToIgnoreFunc);
  AboveHeight = AboveGround ? Distance : std::numeric_limits<Single>::max();
  return AboveGround != nullptr;
}

} // namespace zelmar
