#pragma once
// TBaseTrianglesOctree: the octree as a collision index whose answers are
// triangles. The traversal of inner nodes is here; the test at a leaf is for the
// descendant (the octree of a shape's triangles tests them, the octree of a
// scene's shapes forwards to each shape's triangle octree).
//
// Queries: sphere, 2D circle, 2D point and box (first colliding triangle), segment
// and ray (the first or, with ReturnClosestIntersection, the nearest hit), their
// Boolean forms, and built on them movement with and without wall sliding and the
// height above ground. Positions are in the items' coordinates. A segment's
// distance is its parameter along Pos2 - Pos1; a ray's along RayDirection.
//
// Segment and ray queries stamp the triangles they test with a process-wide query
// tag, so a triangle stored in several leaves is intersected once per query. The
// counter and the triangles' caches are unsynchronised: queries run one at a time
// on the main thread.

#include <cstdint>

#include "engine/math/triangles.h"
#include "engine/scene/octree.h"

namespace zelmar {

using TEnumerateTriangleFunc = TDelegate<void(PTriangle Triangle)>;

/* The next segment or ray query tag (0 first, then 1, 2 ...). */
Int64 NextOctreeQueryTag();

/* The children a line passes through in a non-leaf node, nearest first: First, then
   First with axis Order[0] flipped, then also Order[1], ... (Count flips). Visit holds
   the children to visit in order (their flat positions, VisitCount of them): that
   sequence, and also the children the line only touches where it meets an edge or a
   corner between children (it starts on a middle plane, or crosses two or three of
   them at one point). Those are visited where the line touches them: before First when
   it starts on a middle plane, else before the child it goes on into. Without them a
   triangle touching the line exactly there, placed only in such a child, would be
   missed. */
struct TOctreeLineChildren {
  TOctreeSubnodeIndex First;
  Integer Order[3];
  Integer Count;
  Integer Visit[8];
  Integer VisitCount;
};

/* The axes on which NodeBox is flat (its minimum and maximum the same value): bit i
   for axis i. */
Integer OctreeFlatAxes(const TBox3D &NodeBox);

/* The visiting sequence of a segment (IsSegment, ending at SegmentEnd) or ray from Start
   along Direction in a non-leaf node of NodeBox and Middle, whose flat axes are
   FlatAxes (OctreeFlatAxes); false when the line misses the box. On the node's unsplit
   axes (TOctreeNode::UnsplitAxes, bit i for axis i: their lower children are empty and
   flat at the box's minimum) the line crosses nothing and visits the upper children
   only. */
bool OctreeLineChildren(const TBox3D &NodeBox, const TVector3 &Middle, Integer FlatAxes,
                        const TVector3 &Start, const TVector3 &Direction, bool IsSegment,
                        const TVector3 &SegmentEnd, TOctreeLineChildren &Result, Integer UnsplitAxes = 0);

/* The Visit list of OctreeLineChildren packed: visit k (a flat child position) in bits
   4k to 4k + 2; Count 0 when the line misses the box. */
struct TOctreeLineVisits {
  std::uint32_t Packed;
  Integer Count;
};

/* OctreeLineChildren's visits, the same to the bit, with fewer instructions in the
   common case (no start on a middle plane, no crossings at one point): the segment and
   ray walk of the triangle octree asks it at every node. */
TOctreeLineVisits OctreeLineVisits(const TBox3D &NodeBox, const TVector3 &Middle, Integer FlatAxes,
                                   const TVector3 &Start, const TVector3 &Direction, bool IsSegment,
                                   const TVector3 &SegmentEnd);

/* A point, a direction or a box corner as four floats, lane 3 zero, for vectors. */
struct alignas(16) TOctreeFloats4 {
  Single Data[4];
};
/* A node's box, its minimum and maximum. */
struct TOctreeBox4 {
  TOctreeFloats4 Min, Max;
};
/* A segment (IsSegment, from Start to SegmentEnd) or a ray from Start along Direction. */
struct TOctreeLine4 {
  TOctreeFloats4 Start, Direction, SegmentEnd;
  bool IsSegment;
  /* Made by OctreeLineBounds for a ray whose direction has no zero component: the
     parametric form of the visiting sequence. Per axis 1 / Direction, and the rounding
     and tolerance margins of the crossing parameters (Margin, PlaneMargin). */
  bool Parametric = false;
  TOctreeFloats4 InvDirection{}, Margin{}, PlaneMargin{};
  /* Per axis i: Margin + PlaneMargin, and the margin of crossings i and i + 1 (mod 3)
     apart, Margin of both plus the smaller PlaneMargin. */
  TOctreeFloats4 AheadMargin{}, PairMargin{};
  /* The flat child position (X in bit 2) of the axes along which the direction is
     negative: a child's position xor it has a bit set where the child is the half the
     ray meets last. */
  Integer NegativeFlat = 0;
  /* Per axis Margin plus 0.0011 / |Direction|: a point further than that outside a
     node's faces is outside its box widened by OctreeHitInsideChild's 0.001. */
  TOctreeFloats4 OutsideMargin{};
  /* Per set of axes (bit i for axis i) the largest of their Margin (0 for none). */
  Single LanesMargin[8] = {};
  /* The flat position of the child beyond every middle plane along the ray (7 xor
     NegativeFlat), repeated in the eight 4-bit fields. */
  std::uint32_t BehindSpread = 0;
};
TOctreeFloats4 OctreeFloats4(const TVector3 &V);

/* Readies Line for the parametric visiting sequence in the nodes inside Bounds (the
   root's box); a segment, or a ray with a direction component within the zero
   tolerance, keeps the other forms. */
void OctreeLineBounds(TOctreeLine4 &Line, const TBox3D &Bounds);

/* OctreeLineVisits of the same box, middle point and line in four-float form (what the
   flat segment and ray walk keeps), the same visits. */
TOctreeLineVisits OctreeLineVisits(const TOctreeBox4 &NodeBox, const TOctreeFloats4 &Middle, Integer FlatAxes,
                                   const TOctreeLine4 &Line);

/* OctreeLineVisits of a line readied by OctreeLineBounds in a node without flat axes,
   worked out from the crossing parameters of its faces and middle planes; false (Result
   unset) where two decisions come within rounding of a tie, which the general forms
   take. */
bool OctreeParametricLineVisits(const TOctreeBox4 &NodeBox, const TOctreeFloats4 &Middle,
                                const TOctreeLine4 &Line, TOctreeLineVisits &Result);

/* The crossing parameters of a ray readied by OctreeLineBounds in a node: per axis of the
   face it meets first (Near) and last (Far) and of the middle plane (Middle). The walk
   makes them once at the root and carries them down: a child's faces are its parent's
   faces and middle planes, its middle plane's parameter the mean of its faces'. */
struct TOctreeLineParameters {
  TOctreeFloats4 Near, Far, Middle;
};

/* The parameters of a node of NodeBox and Middle, each (Plane - Start) * InvDirection. */
TOctreeLineParameters OctreeLineParameters(const TOctreeBox4 &NodeBox, const TOctreeFloats4 &Middle,
                                           const TOctreeLine4 &Line);

/* The parameters of child Flat (X in bit 2) of a node of Parameters. With u = 2^-24 *
   Scale / |Direction| on an axis (every parameter there is at most 2 * Scale / |Direction|
   in magnitude): the mean's rounding is at most 2u, the child's middle point rounded to a
   float moves its plane's parameter by at most u, and the mean of two parameters off by
   at most E is off by at most E; so each level adds at most 3u to the difference from
   the parameters of the true planes, and the parametric form's decisions stay the general
   routine's while the sum stays inside the margins' slack. */
TOctreeLineParameters OctreeChildLineParameters(const TOctreeLineParameters &Parameters, Integer Flat,
                                                const TOctreeLine4 &Line);

/* How many levels the walk carries parameters down before it makes them again from the
   node's box. The margin, 2e-5 * Scale / |Direction|, is about 335u; the rounding of
   both routines (about 20 units in the last place, 40u) and the general routine's box
   widening (4e-6 * Scale, 67u) leave about 228u; 32 levels add at most 96u. (Deeper
   than about 15 levels below a root the nodes are too small against the margins for the
   parametric form to answer anyway.) */
constexpr Integer OctreeLineMaxCarriedLevels = 32;

/* OctreeParametricLineVisits from a node's parameters (made or carried down). */
bool OctreeParametricLineVisits(const TOctreeLineParameters &Parameters, const TOctreeLine4 &Line,
                                TOctreeLineVisits &Result);

/* OctreeHitInsideChild of the box of a node of Parameters for the point of a ray readied
   by OctreeLineBounds at parameter Distance (the point Start + Direction * Distance as the
   triangle test makes it), where the parameters tell it: 1 when the point lies inside the
   box by more than Margin on every axis, 0 when it lies outside it by more than
   OutsideMargin on some axis, -1 (unknown) else. The margins, 2e-5 * Scale / |Direction|
   on each axis, are far above the parameters' and the point's rounding. */
Integer OctreeParametricHitInside(const TOctreeLineParameters &Parameters, Single Distance,
                                  const TOctreeLine4 &Line);

/* A child's closest hit ends the search: Intersection lies in the child's box enlarged
   by 0.001 on every side (extended precision; never for an empty box). */
bool OctreeHitInsideChild(const TBox3D &ChildBox, const TVector3 &Intersection);

class TBaseTrianglesOctreeNode : public TOctreeNode {
  ZELMAR_CLASS_NAME(TBaseTrianglesOctreeNode)
public:
  using TOctreeNode::TOctreeNode;

  // The tests at a leaf.
  virtual PTriangle CommonSphereLeaf(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) = 0;
  virtual PTriangle CommonSphere2DLeaf(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                       const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) = 0;
  virtual PTriangle CommonPoint2DLeaf(const TVector2 &Point, PTriangle TriangleToIgnore,
                                      const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) = 0;
  virtual PTriangle CommonBoxLeaf(const TBox3D &ABox, PTriangle TriangleToIgnore,
                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) = 0;
  virtual PTriangle CommonSegmentLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                      const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                      bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                      bool IgnoreMarginAtStart,
                                      const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) = 0;
  virtual PTriangle CommonRayLeaf(TVector3 &Intersection, Single &IntersectionDistance,
                                  const TVector3 &RayOrigin, const TVector3 &RayDirection, Int64 Tag,
                                  bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                  bool IgnoreMarginAtStart,
                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) = 0;

  // The node's queries. They run the shared traversals below; a descendant that must
  // adjust the answer (bring a triangle into other coordinates) overrides them. The
  // Boolean forms ask for any hit (not the closest) and tell whether one came back.
  virtual PTriangle SphereCollision(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                    const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  virtual bool IsSphereCollision(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  virtual PTriangle SphereCollision2D(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                      const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  virtual bool IsSphereCollision2D(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                                   const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  virtual PTriangle PointCollision2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  virtual bool IsPointCollision2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  virtual PTriangle BoxCollision(const TBox3D &ABox, PTriangle TriangleToIgnore,
                                 const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  virtual bool IsBoxCollision(const TBox3D &ABox, PTriangle TriangleToIgnore,
                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  virtual PTriangle SegmentCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                     const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                     bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                     bool IgnoreMarginAtStart,
                                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  virtual bool IsSegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2, Int64 Tag,
                                  PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  virtual PTriangle RayCollision(TVector3 &Intersection, Single &IntersectionDistance,
                                 const TVector3 &RayOrigin, const TVector3 &RayDirection, Int64 Tag,
                                 bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                                 bool IgnoreMarginAtStart, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  virtual bool IsRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection, Int64 Tag,
                              PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);

  // The shared traversals: the leaf test at a leaf, else the children the query
  // touches (volume queries: X, then Y, then Z, lower half first; segment and ray:
  // the children the line passes through, nearest first).
  PTriangle CommonSphere(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle CommonSphere2D(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                           const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle CommonPoint2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle CommonBox(const TBox3D &ABox, PTriangle TriangleToIgnore,
                      const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle CommonSegment(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &Pos1,
                          const TVector3 &Pos2, Int64 Tag, bool ReturnClosestIntersection,
                          PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle CommonRay(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &RayOrigin,
                      const TVector3 &RayDirection, Int64 Tag, bool ReturnClosestIntersection,
                      PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                      const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);

  TBaseTrianglesOctreeNode *Child(Integer FlatIndex) const
  {
    return static_cast<TBaseTrianglesOctreeNode *>(TreeSubNodesFlat(FlatIndex));
  }

private:
  template <class TVisit> PTriangle VolumeChildren(const TBox3D &QueryBox, bool TwoD, TVisit Visit);
  template <class TVisit>
  PTriangle LineChildren(TVector3 &Intersection, const TVector3 &Start, const TVector3 &Direction,
                         bool IsSegment, const TVector3 &SegmentEnd, bool ReturnClosestIntersection,
                         TVisit Visit);
};

class TBaseTrianglesOctree : public TOctree {
  ZELMAR_CLASS_NAME(TBaseTrianglesOctree)
public:
  using TOctree::TOctree;

  /* Every triangle indexed, directly or through shapes, with its world geometry current. */
  virtual void EnumerateTriangles(const TEnumerateTriangleFunc &Func) = 0;
  virtual Cardinal TrianglesCount() const = 0;

  TBaseTrianglesOctreeNode *BaseTreeRoot() const
  {
    return static_cast<TBaseTrianglesOctreeNode *>(TreeRoot());
  }

  // Segment and ray queries take a new tag each.
  PTriangle SegmentCollision(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &Pos1,
                             const TVector3 &Pos2, bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                             bool IgnoreMarginAtStart, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle SegmentCollision(TVector3 &Intersection, const TVector3 &Pos1, const TVector3 &Pos2,
                             bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                             bool IgnoreMarginAtStart, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle SegmentCollision(Single &IntersectionDistance, const TVector3 &Pos1, const TVector3 &Pos2,
                             bool ReturnClosestIntersection, PTriangle TriangleToIgnore,
                             bool IgnoreMarginAtStart, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle SegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2, bool ReturnClosestIntersection,
                             PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  bool IsSegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2, PTriangle TriangleToIgnore,
                          bool IgnoreMarginAtStart, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);

  PTriangle SphereCollision(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                            const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  bool IsSphereCollision(const TVector3 &Pos, Single Radius, PTriangle TriangleToIgnore,
                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle SphereCollision2D(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  bool IsSphereCollision2D(const TVector2 &Pos, Single Radius, PTriangle TriangleToIgnore,
                           const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle PointCollision2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  bool IsPointCollision2D(const TVector2 &Point, PTriangle TriangleToIgnore,
                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle BoxCollision(const TBox3D &ABox, PTriangle TriangleToIgnore,
                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  bool IsBoxCollision(const TBox3D &ABox, PTriangle TriangleToIgnore,
                      const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);

  PTriangle RayCollision(TVector3 &Intersection, Single &IntersectionDistance, const TVector3 &RayOrigin,
                         const TVector3 &RayDirection, bool ReturnClosestIntersection,
                         PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle RayCollision(TVector3 &Intersection, const TVector3 &RayOrigin, const TVector3 &RayDirection,
                         bool ReturnClosestIntersection, PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle RayCollision(Single &IntersectionDistance, const TVector3 &RayOrigin,
                         const TVector3 &RayDirection, bool ReturnClosestIntersection,
                         PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  PTriangle RayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                         bool ReturnClosestIntersection, PTriangle TriangleToIgnore, bool IgnoreMarginAtStart,
                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  bool IsRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection, PTriangle TriangleToIgnore,
                      bool IgnoreMarginAtStart, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);

  /* True when the move is allowed: nothing along the segment OldPos -> NewPos, and
     nothing at the destination (the sphere NewPos, Radius when IsRadius, else NewBox). */
  bool MoveCollision(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius, Single Radius,
                     const TBox3D &OldBox, const TBox3D &NewBox, PTriangle TriangleToIgnore,
                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  /* As MoveCollision, but a sphere (IsRadius) blocked by a wall slides along it: NewPos
     is where it may go (meaningful only when the result is true). */
  bool MoveCollision(const TVector3 &OldPos, const TVector3 &ProposedNewPos, TVector3 &NewPos, bool IsRadius,
                     Single Radius, const TBox3D &OldBox, const TBox3D &NewBox, PTriangle TriangleToIgnore,
                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  /* The ground below Position (along -GravityUp): AboveHeight is the ray parameter
     (the height for a unit GravityUp), the largest Single when there is no ground. */
  bool HeightCollision(const TVector3 &Position, const TVector3 &GravityUp, PTriangle TriangleToIgnore,
                       const TTriangleIgnoreFunc &TrianglesToIgnoreFunc, Single &AboveHeight,
                       PTriangle &AboveGround);

private:
  enum TSlideKind { skAlongTheWay, skAtDestination };
  bool Slide(const TVector3 &Intersection, PTriangle Tri, TSlideKind Kind, const TVector3 &OldPos,
             const TVector3 &ProposedNewPos, TVector3 &NewPos, bool IsRadius, Single Radius,
             const TBox3D &OldBox, const TBox3D &NewBox, PTriangle TriangleToIgnore,
             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
  bool PushOut(PTriangle Tri, const TVector3 &OldPos, const TVector3 &ProposedNewPos, TVector3 &NewPos,
               bool IsRadius, Single Radius, const TBox3D &OldBox, const TBox3D &NewBox,
               PTriangle TriangleToIgnore, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc);
};

} // namespace zelmar
