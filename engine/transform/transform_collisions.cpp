// Collision queries of TZelmarTransform: the local forms that ask the
// children, the parent-space wrappers, the self-excluding world queries and
// the legacy gravity that uses them.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/vectors_free_functions.h"
#include "engine/transform/query_exclusion.h"
#include "engine/transform/root_transform.h"
#include "engine/transform/transform.h"

namespace zelmar {

namespace {

// Stands for "no ground found" in returned heights. LegacyGravityUpdate compares against it
// exactly, so HeightCollision leaves it unscaled.
constexpr Single MaxSingle = std::numeric_limits<Single>::max();
// The one transform that queries skip at the moment, or null for none. Each parent-space wrapper
// tests itself against it before descending, so the children of the excluded object are skipped
// along with it. The local forms do not look at it.
const TZelmarTransform *GQueryExcluded = nullptr;

/* Length in parent units of one local unit along the local direction LocalDirection. */
Single ParentLengthOfLocalUnit(const TMatrix4 &Transform, const TVector3 &LocalDirection)
{
  const Single L = VecLength(LocalDirection);
  // A zero direction has no length to measure; 1 leaves the caller's distance as it is and avoids
  // dividing by zero.
  if (L == 0)
    return 1;
  // Normalising first makes the answer independent of the direction's length: under scale (2, 1,
  // 1), the direction (3, 0, 0) becomes (1, 0, 0), maps to (2, 0, 0) and gives 2.
  return VecLength(MatTransformDirection(Transform, LocalDirection / L));
}

} // namespace

const TZelmarTransform *QueryExcludedTransform()
{
  return GQueryExcluded;
}

// Installs a new exclusion for the life of the object. Guards may nest, but just the innermost
// counts: while it lives, the outer transform is not skipped. It has to be a named local that
// outlives the query.
TQueryExclusion::TQueryExclusion(const TZelmarTransform *Excluded) : FPrevious(GQueryExcluded)
{
  GQueryExcluded = Excluded;
}

// Puts back the earlier value instead of null, so guards must go in reverse order of creation,
// which scoped locals ensure on early returns and exceptions too.
TQueryExclusion::~TQueryExclusion()
{
  GQueryExcluded = FPrevious;
}

// Local forms ---------------------------------------------------------------------

bool TZelmarTransform::LocalHeightCollision(const TVector3 &Position, const TVector3 &GravityUp,
                                            const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                                            Single &AboveHeight, PTriangle &AboveGround) const
{
  // Both outputs get their "nothing found" values before the first return, so they can be read
  // even after false.
  AboveHeight = MaxSingle;
  AboveGround = nullptr;
  bool Result = false;
  if (!CheckCollides())
    return false;
  for (const TZelmarTransform *C : FChildren) {
    Single ChildHeight;
    PTriangle ChildGround;
    // Each child's wrapper gives its height in this transform's units, so the heights compare
    // directly. The strict test keeps the earlier child on a tie and turns down a child that
    // answers true with MaxSingle.
    if (C->HeightCollision(Position, GravityUp, TrianglesToIgnoreFunc, ChildHeight, ChildGround) &&
        ChildHeight < AboveHeight) {
      Result = true;
      AboveHeight = ChildHeight;
      AboveGround = ChildGround;
    }
  }
  return Result;
}

// Lets the first child bend the move, then asks the others just to accept or refuse the bent
// position, so no child adjusts another's correction. If child A turns (5, 0, 0) into (4, 0, 1),
// child B tests the way to (4, 0, 1) without sliding, and its refusal blocks the whole move. The
// order of the children therefore matters.
bool TZelmarTransform::LocalMoveCollisionWallSliding(const TVector3 &OldPos, const TVector3 &ProposedNewPos,
                                                     TVector3 &NewPos, bool IsRadius, Single Radius,
                                                     const TBox3D &OldBox, const TBox3D &NewBox,
                                                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  NewPos = ProposedNewPos;
  // Nothing stands in the way, so the full proposal, already in NewPos, is allowed. The count test
  // also guards Items(0) below.
  if (!CheckCollides() || FChildren.Count() == 0)
    return true;
  if (!FChildren.Items(0)->MoveCollisionWallSliding(OldPos, ProposedNewPos, NewPos, IsRadius, Radius, OldBox,
                                                    NewBox, TrianglesToIgnoreFunc))
    return false;
  for (Integer I = 1; I < FChildren.Count(); ++I)
    if (!FChildren.Items(I)->MoveCollision(OldPos, NewPos, IsRadius, Radius, OldBox, NewBox,
                                           TrianglesToIgnoreFunc))
      return false;
  return true;
}

bool TZelmarTransform::LocalMoveCollision(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius,
                                          Single Radius, const TBox3D &OldBox, const TBox3D &NewBox,
                                          const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  // In move queries true means free, the reverse of the overlap queries below, so a transform that
  // does not collide answers true here and false there.
  if (!CheckCollides())
    return true;
  for (const TZelmarTransform *C : FChildren)
    if (!C->MoveCollision(OldPos, NewPos, IsRadius, Radius, OldBox, NewBox, TrianglesToIgnoreFunc))
      return false;
  return true;
}

bool TZelmarTransform::LocalSegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                                             bool ALineOfSight) const
{
  // A line-of-sight query is also stopped by things that exist without colliding. The flag is
  // passed down, so the children apply the same rule.
  if (!(CheckCollides() || (ALineOfSight && Exists())))
    return false;
  for (const TZelmarTransform *C : FChildren)
    if (C->SegmentCollision(Pos1, Pos2, TrianglesToIgnoreFunc, ALineOfSight))
      return true;
  return false;
}

bool TZelmarTransform::LocalSphereCollision(const TVector3 &Pos, Single Radius,
                                            const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides())
    return false;
  for (const TZelmarTransform *C : FChildren)
    if (C->SphereCollision(Pos, Radius, TrianglesToIgnoreFunc))
      return true;
  return false;
}

bool TZelmarTransform::LocalSphereCollision2D(const TVector2 &Pos, Single Radius,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                                              TCollisionDetails *Details) const
{
  if (!CheckCollides())
    return false;
  for (const TZelmarTransform *C : FChildren)
    if (C->SphereCollision2D(Pos, Radius, TrianglesToIgnoreFunc, Details)) {
      // Added after the child's call has returned, so an ancestor follows its descendants in the
      // list. Details may be null when the caller wants just the yes or no.
      if (Details)
        Details->Add(const_cast<TZelmarTransform *>(this));
      return true;
    }
  return false;
}

bool TZelmarTransform::LocalPointCollision2D(const TVector2 &Point,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides())
    return false;
  for (const TZelmarTransform *C : FChildren)
    if (C->PointCollision2D(Point, TrianglesToIgnoreFunc))
      return true;
  return false;
}

bool TZelmarTransform::LocalBoxCollision(const TBox3D &Box,
                                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides())
    return false;
  for (const TZelmarTransform *C : FChildren)
    if (C->BoxCollision(Box, TrianglesToIgnoreFunc))
      return true;
  return false;
}

std::unique_ptr<TRayCollision>
TZelmarTransform::LocalRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                    const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  // Rays ask CheckPickable where the other queries ask CheckCollides, so one transform can answer
  // the two kinds of query differently.
  if (!CheckPickable())
    return nullptr;
  std::unique_ptr<TRayCollision> Result;
  for (const TZelmarTransform *C : FChildren) {
    std::unique_ptr<TRayCollision> Answer = C->RayCollision(RayOrigin, RayDirection, TrianglesToIgnoreFunc);
    // Distances compare because RayCollision has already turned them into this transform's units.
    // A tie keeps the earlier child.
    if (Answer && (!Result || Answer->Distance < Result->Distance))
      Result = std::move(Answer);
  }
  if (Result) {
    // The chain grows from the hit object toward the root, so Last() is the outermost node so far.
    TRayCollisionNode Node{};
    Node.Item = const_cast<TZelmarTransform *>(this);
    // The child's wrapper has already moved its last point into its parent's space, which is this
    // local space, so it can be copied as it is. RayCollision then moves this copy one level
    // further up.
    Node.Point = Result->Count() > 0 ? Result->Last().Point : RayOrigin;
    Node.Triangle = nullptr;
    Node.RayOrigin = RayOrigin;
    Node.RayDirection = RayDirection;
    Result->Add(Node);
  }
  return Result;
}

// Parent-space wrappers -----------------------------------------------------------

bool TZelmarTransform::HeightCollision(const TVector3 &Position, const TVector3 &GravityUp,
                                       const TTriangleIgnoreFunc &TrianglesToIgnoreFunc, Single &AboveHeight,
                                       PTriangle &AboveGround) const
{
  AboveHeight = MaxSingle;
  AboveGround = nullptr;
  if (!CheckCollides() || this == GQueryExcluded)
    return false;
  // Without rotation or scale, subtracting the translation is enough: directions and heights keep
  // their values and need no converting back. The wrappers below take the same short cut.
  if (FOnlyTranslation)
    return LocalHeightCollision(Position - FTranslation, GravityUp, TrianglesToIgnoreFunc, AboveHeight,
                                AboveGround);
  TVector3 LocalUp = MatTransformDirection(InverseTransform(), GravityUp);
  const Single L = VecLength(LocalUp);
  // Scale changes the length of the direction, so it is made a unit vector again; one of length 0
  // is passed on rather than divided.
  if (L != 0)
    LocalUp = LocalUp / L;
  // At a uniform scale of 2, a point 6 units above the ground in the parent is 3 local units above
  // it, and the 3 is doubled again below. MaxSingle is left out of that step because doubling it
  // gives infinity, which no longer equals the marker.
  const bool Result = LocalHeightCollision(MatTransformPoint(InverseTransform(), Position), LocalUp,
                                           TrianglesToIgnoreFunc, AboveHeight, AboveGround);
  // The local height is in local units: give it in the parent's.
  if (Result && AboveHeight != MaxSingle)
    AboveHeight *= ParentLengthOfLocalUnit(Transform(), LocalUp);
  return Result;
}

// NewPos is converted back to the parent's space only on true. After false it may still hold a
// local position, so callers must not use it.
bool TZelmarTransform::MoveCollisionWallSliding(const TVector3 &OldPos, const TVector3 &ProposedNewPos,
                                                TVector3 &NewPos, bool IsRadius, Single Radius,
                                                const TBox3D &OldBox, const TBox3D &NewBox,
                                                const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides() || this == GQueryExcluded) {
    // A skipped object still has to fill NewPos, because the caller carries on with it after true.
    NewPos = ProposedNewPos;
    return true;
  }
  if (FOnlyTranslation) {
    // Here and in the wrappers below, an empty box is handed on untouched, so it stays empty
    // instead of having its corners moved.
    const bool Result = LocalMoveCollisionWallSliding(
        OldPos - FTranslation, ProposedNewPos - FTranslation, NewPos, IsRadius, Radius,
        OldBox.IsEmpty() ? OldBox : OldBox.TranslateBack(FTranslation),
        NewBox.IsEmpty() ? NewBox : NewBox.TranslateBack(FTranslation), TrianglesToIgnoreFunc);
    if (Result)
      NewPos = NewPos + FTranslation;
    return Result;
  }
  const TMatrix4 &Inv = InverseTransform();
  // A sphere has a single radius, so one average factor stands in for the scale of three axes,
  // which is an approximation when they differ. At scale (2, 2, 2) a radius of 1 becomes 0.5. A
  // factor of 0 leaves the radius alone to avoid the division.
  const Single A = AverageScale(FScale);
  const bool Result = LocalMoveCollisionWallSliding(
      MatTransformPoint(Inv, OldPos), MatTransformPoint(Inv, ProposedNewPos), NewPos, IsRadius,
      A != 0 ? Radius / A : Radius, OldBox.IsEmpty() ? OldBox : OldBox.Transform(Inv),
      NewBox.IsEmpty() ? NewBox : NewBox.Transform(Inv), TrianglesToIgnoreFunc);
  if (Result)
    NewPos = MatTransformPoint(Transform(), NewPos);
  return Result;
}

bool TZelmarTransform::MoveCollision(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius,
                                     Single Radius, const TBox3D &OldBox, const TBox3D &NewBox,
                                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides() || this == GQueryExcluded)
    return true;
  if (FOnlyTranslation)
    return LocalMoveCollision(OldPos - FTranslation, NewPos - FTranslation, IsRadius, Radius,
                              OldBox.IsEmpty() ? OldBox : OldBox.TranslateBack(FTranslation),
                              NewBox.IsEmpty() ? NewBox : NewBox.TranslateBack(FTranslation),
                              TrianglesToIgnoreFunc);
  const TMatrix4 &Inv = InverseTransform();
  const Single A = AverageScale(FScale);
  return LocalMoveCollision(MatTransformPoint(Inv, OldPos), MatTransformPoint(Inv, NewPos), IsRadius,
                            A != 0 ? Radius / A : Radius, OldBox.IsEmpty() ? OldBox : OldBox.Transform(Inv),
                            NewBox.IsEmpty() ? NewBox : NewBox.Transform(Inv), TrianglesToIgnoreFunc);
}

bool TZelmarTransform::SegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2,
                                        const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                                        bool ALineOfSight) const
{
  // Repeats the rule of LocalSegmentCollision: testing CheckCollides alone would end a
  // line-of-sight query here, before the local form could apply it.
  if (!(CheckCollides() || (ALineOfSight && Exists())) || this == GQueryExcluded)
    return false;
  if (FOnlyTranslation)
    return LocalSegmentCollision(Pos1 - FTranslation, Pos2 - FTranslation, TrianglesToIgnoreFunc,
                                 ALineOfSight);
  const TMatrix4 &Inv = InverseTransform();
  return LocalSegmentCollision(MatTransformPoint(Inv, Pos1), MatTransformPoint(Inv, Pos2),
                               TrianglesToIgnoreFunc, ALineOfSight);
}

bool TZelmarTransform::SphereCollision(const TVector3 &Pos, Single Radius,
                                       const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides() || this == GQueryExcluded)
    return false;
  if (FOnlyTranslation)
    return LocalSphereCollision(Pos - FTranslation, Radius, TrianglesToIgnoreFunc);
  const Single A = AverageScale(FScale);
  return LocalSphereCollision(MatTransformPoint(InverseTransform(), Pos), A != 0 ? Radius / A : Radius,
                              TrianglesToIgnoreFunc);
}

bool TZelmarTransform::SphereCollision2D(const TVector2 &Pos, Single Radius,
                                         const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                                         TCollisionDetails *Details) const
{
  if (!CheckCollides() || this == GQueryExcluded)
    return false;
  if (FOnlyTranslation)
    return LocalSphereCollision2D(Pos - TVector2(FTranslation.X, FTranslation.Y), Radius,
                                  TrianglesToIgnoreFunc, Details);
  // The 2D forms work in the XY plane: the point goes through the matrix with Z = 0, and the Z
  // that comes out is dropped.
  const Single A2 = AverageScale2D(FScale);
  const TVector3 P = MatTransformPoint(InverseTransform(), TVector3(Pos.X, Pos.Y, 0));
  return LocalSphereCollision2D(TVector2(P.X, P.Y), A2 != 0 ? Radius / A2 : Radius, TrianglesToIgnoreFunc,
                                Details);
}

bool TZelmarTransform::PointCollision2D(const TVector2 &Point,
                                        const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides() || this == GQueryExcluded)
    return false;
  if (FOnlyTranslation)
    return LocalPointCollision2D(Point - TVector2(FTranslation.X, FTranslation.Y), TrianglesToIgnoreFunc);
  const TVector3 P = MatTransformPoint(InverseTransform(), TVector3(Point.X, Point.Y, 0));
  return LocalPointCollision2D(TVector2(P.X, P.Y), TrianglesToIgnoreFunc);
}

bool TZelmarTransform::BoxCollision(const TBox3D &Box, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckCollides() || this == GQueryExcluded)
    return false;
  if (FOnlyTranslation)
    return LocalBoxCollision(Box.IsEmpty() ? Box : Box.TranslateBack(FTranslation), TrianglesToIgnoreFunc);
  return LocalBoxCollision(Box.IsEmpty() ? Box : Box.Transform(InverseTransform()), TrianglesToIgnoreFunc);
}

// Converts just the outermost node and the distance back to the parent's space. Nodes deeper in
// the chain keep the spaces their own levels gave them.
std::unique_ptr<TRayCollision>
TZelmarTransform::RayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                               const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const
{
  if (!CheckPickable() || this == GQueryExcluded)
    return nullptr;
  std::unique_ptr<TRayCollision> Result;
  if (FOnlyTranslation) {
    Result = LocalRayCollision(RayOrigin - FTranslation, RayDirection, TrianglesToIgnoreFunc);
    if (Result && Result->Count() > 0)
      Result->Last().Point = Result->Last().Point + FTranslation;
  } else {
    // The local direction keeps whatever length the matrix gives it: at scale 2, (0, 0, -1)
    // becomes (0, 0, -0.5). ParentLengthOfLocalUnit divides that length out, so a local distance
    // of 5 becomes 10 in the parent.
    const TVector3 LocalDirection = MatTransformDirection(InverseTransform(), RayDirection);
    Result = LocalRayCollision(MatTransformPoint(InverseTransform(), RayOrigin), LocalDirection,
                               TrianglesToIgnoreFunc);
    if (Result) {
      if (Result->Count() > 0)
        Result->Last().Point = MatTransformPoint(Transform(), Result->Last().Point);
      // The distance is in local units: give it in the parent's, so siblings compare.
      Result->Distance *= ParentLengthOfLocalUnit(Transform(), LocalDirection);
    }
  }
  // The node added by LocalRayCollision holds the local ray; the parent-space ray replaces it to
  // match the converted point.
  if (Result && Result->Count() > 0) {
    Result->Last().RayOrigin = RayOrigin;
    Result->Last().RayDirection = RayDirection;
  }
  return Result;
}

std::unique_ptr<TRayCollision> TZelmarTransform::RayCast(const TVector3 &RayOrigin,
                                                         const TVector3 &RayDirection) const
{
  return RayCollision(RayOrigin, RayDirection, TTriangleIgnoreFunc());
}

// Self-excluding world queries ----------------------------------------------------

bool TZelmarTransform::HeightExcludingSelf(const TVector3 &Position, Single &AboveHeight)
{
  PTriangle AboveGround;
  return HeightExcludingSelf(Position, AboveHeight, AboveGround);
}

// Position and height are in the parent's space, while the query runs in the world's. Without a
// world or a unique parent it reports no ground, with the outputs set to say so.
bool TZelmarTransform::HeightExcludingSelf(const TVector3 &Position, Single &AboveHeight,
                                           PTriangle &AboveGround)
{
  AboveHeight = MaxSingle;
  AboveGround = nullptr;
  if (!FWorld || !FUniqueParent)
    return false;
  const TZelmarTransform *P = FUniqueParent;
  // Lives until the method returns and so covers the world query. Without it the object could meet
  // its own geometry.
  TQueryExclusion Exclusion(this);
  const bool Result = FWorld->WorldHeight(P->LocalToWorld(Position), AboveHeight, AboveGround);
  if (Result)
    AboveHeight = P->WorldToLocalDistance(AboveHeight);
  return Result;
}

bool TZelmarTransform::LineOfSightExcludingSelf(const TVector3 &Pos1, const TVector3 &Pos2)
{
  // With no world to ask, the view counts as free, as moves do below, while height and ray queries
  // report no hit.
  if (!FWorld || !FUniqueParent)
    return true;
  const TZelmarTransform *P = FUniqueParent;
  TQueryExclusion Exclusion(this);
  return FWorld->WorldLineOfSight(P->LocalToWorld(Pos1), P->LocalToWorld(Pos2));
}

bool TZelmarTransform::MoveAllowedExcludingSelf(const TVector3 &OldPos, const TVector3 &ProposedNewPos,
                                                TVector3 &NewPos, bool BecauseOfGravity)
{
  // This is the answer outside a world, and also what stays in NewPos after a refusal, so the
  // result must be tested before the position is used.
  NewPos = ProposedNewPos;
  if (!FWorld || !FUniqueParent)
    return true;
  const TZelmarTransform *P = FUniqueParent;
  const TVector3 OldW = P->LocalToWorld(OldPos), NewW = P->LocalToWorld(ProposedNewPos);
  const TBox3D OldBox = WorldBoundingBox();
  // The box is carried along by the world-space step and keeps its size: a step from (1, 0, 0) to
  // (3, 0, 0) shifts it by (2, 0, 0).
  const TBox3D NewBox = OldBox.IsEmpty() ? OldBox : OldBox.Translate(NewW - OldW);
  Single Radius;
  const bool IsRadius = CollisionSphere(Radius);
  // The radius is in the parent's units, like the positions, so it has to be brought into world
  // units with them.
  const Single RadiusW = IsRadius ? P->LocalToWorldDistance(Radius) : 0;
  TQueryExclusion Exclusion(this);
  TVector3 ResultW;
  const bool Result =
      FWorld->WorldMoveAllowed(OldW, NewW, ResultW, IsRadius, RadiusW, OldBox, NewBox, BecauseOfGravity);
  if (Result)
    NewPos = P->WorldToLocal(ResultW);
  return Result;
}

// Prepares the query as the sliding form does, but the new position is accepted or refused as it
// stands, so none is handed back.
bool TZelmarTransform::MoveAllowedExcludingSelf(const TVector3 &OldPos, const TVector3 &NewPos,
                                                bool BecauseOfGravity)
{
  if (!FWorld || !FUniqueParent)
    return true;
  const TZelmarTransform *P = FUniqueParent;
  const TVector3 OldW = P->LocalToWorld(OldPos), NewW = P->LocalToWorld(NewPos);
  const TBox3D OldBox = WorldBoundingBox();
  const TBox3D NewBox = OldBox.IsEmpty() ? OldBox : OldBox.Translate(NewW - OldW);
  Single Radius;
  const bool IsRadius = CollisionSphere(Radius);
  const Single RadiusW = IsRadius ? P->LocalToWorldDistance(Radius) : 0;
  TQueryExclusion Exclusion(this);
  return FWorld->WorldMoveAllowed(OldW, NewW, IsRadius, RadiusW, OldBox, NewBox, BecauseOfGravity);
}

std::unique_ptr<TRayCollision> TZelmarTransform::RayCollisionExcludingSelf(const TVector3 &RayOrigin,
                                                                           const TVector3 &RayDirection)
{
  if (!FWorld || !FUniqueParent)
    return nullptr;
  const TZelmarTransform *P = FUniqueParent;
  TQueryExclusion Exclusion(this);
  return FWorld->WorldRay(P->LocalToWorld(RayOrigin), P->LocalToWorldDirection(RayDirection));
}

TZelmarTransform *TZelmarTransform::RayHitExcludingSelf(const TVector3 &RayOrigin,
                                                        const TVector3 &RayDirection)
{
  Single Distance;
  return RayHitExcludingSelf(RayOrigin, RayDirection, Distance);
}

TZelmarTransform *TZelmarTransform::RayHitExcludingSelf(const TVector3 &RayOrigin,
                                                        const TVector3 &RayDirection, Single &Distance)
{
  // Preset so that it has a value even without a world. It means a distance only when the returned
  // pointer is not null.
  Distance = 0;
  if (!FWorld || !FUniqueParent)
    return nullptr;
  const TZelmarTransform *P = FUniqueParent;
  TQueryExclusion Exclusion(this);
  TZelmarTransform *Hit =
      FWorld->WorldRayCast(P->LocalToWorld(RayOrigin), P->LocalToWorldDirection(RayDirection), Distance);
  if (Hit)
    Distance = P->WorldToLocalDistance(Distance);
  return Hit;
}

// Legacy gravity ------------------------------------------------------------------

namespace {

Integer GravityCoordinateOf(const TZelmarTransform &T)
{
  // Outside a world, index 1, the Y axis, counts as up.
  return T.World() ? T.World()->GravityCoordinate() : 1;
}

} // namespace

// A radius of 0 means there is no collision sphere; the move queries then pass IsRadius as false.
bool TZelmarTransform::CollisionSphere(Single &Radius) const
{
  Radius = FCollisionSphereRadius;
  return Radius != 0;
}

// Gives how far the middle lies above the base, in the parent's units. The base is the local
// origin with gravity, the bottom of the box without. For a box from -1 to 1, scale 1 and
// FMiddleHeight 0.5, that is 0.5 * 1 = 0.5 with gravity and 0.5 * 2 = 1 without. The 0 for an
// empty box makes LegacyGravityUpdate do nothing.
Single TZelmarTransform::PreferredHeight() const
{
  const TBox3D Box = LocalBoundingBox();
  if (Box.IsEmpty())
    return 0;
  const Integer GC = GravityCoordinateOf(*this);
  const Single S = std::fabs(AverageScale(FScale));
  const Single B = FGravity ? 0 : Box.Data[0][GC];
  return FMiddleHeight * S * (Box.Data[1][GC] - B);
}

// Must choose the same base as PreferredHeight. With the box from that example and a translation
// of 10 on the up axis, the middle is 10 + 0 + 0.5 = 10.5 with gravity and 10 - 1 + 1 = 10
// without.
TVector3 TZelmarTransform::Middle() const
{
  const TBox3D Box = LocalBoundingBox();
  const Integer GC = GravityCoordinateOf(*this);
  const Single S = std::fabs(AverageScale(FScale));
  const Single B = (FGravity || Box.IsEmpty()) ? 0 : Box.Data[0][GC];
  TVector3 Result = FTranslation;
  Result[GC] = FTranslation[GC] + S * B + PreferredHeight();
  return Result;
}

// Tests the move at the middle point and applies the permitted step to the translation, as both
// shift together. Sliding may change the step; without it FinalMiddle keeps the full one.
bool TZelmarTransform::LegacyMove(const TVector3 &Move, bool BecauseOfGravity, bool WallSliding)
{
  const TVector3 OldMiddle = Middle();
  const TVector3 NewMiddle = OldMiddle + Move;
  TVector3 FinalMiddle = NewMiddle;
  const bool Allowed = WallSliding
                           ? MoveAllowedExcludingSelf(OldMiddle, NewMiddle, FinalMiddle, BecauseOfGravity)
                           : MoveAllowedExcludingSelf(OldMiddle, NewMiddle, BecauseOfGravity);
  if (Allowed)
    Translate(FinalMiddle - OldMiddle);
  return Allowed;
}

// Falls when the middle is too high, climbs when it is too low, and reports a finished fall. With
// a preferred height of 2, a height of 5, fall speed 10, steps of 0.1 seconds and no collision
// sphere, the object drops 1, 1 and 0.99, to 4, 3 and 2.01. That is within 2 * 1.01 = 2.02, so the
// next call ends the fall and passes 2.99 to Fall.
void TZelmarTransform::LegacyGravityUpdate(Single SecondsPassed)
{
  if (!FGravity)
    return;
  const Single Preferred = PreferredHeight();
  if (Preferred == 0)
    return;
  if (FFallSpeed == 0 && FGrowSpeed == 0)
    return;
  if (!FWorld || !FWorld->MainCamera())
    return;
  const TVector3 GravityUp = FWorld->GravityUp();
  const bool WasFalling = FIsFalling;
  const TVector3 M = Middle();
  Single AboveHeight;
  HeightExcludingSelf(M, AboveHeight);

  // The margins here and in the climbing test leave a rest zone, about 1.98 to 2.02 for a
  // preferred height of 2, so that small errors do not make the object fall and climb by turns.
  if (FFallSpeed != 0 && AboveHeight > Preferred * 1.01f) {
    // Stored on the first falling frame only, because the height of the fall is measured from it.
    if (!FIsFalling)
      FFallingStartMiddle = M;
    FIsFalling = true;
    Single Distance = FFallSpeed * SecondsPassed;
    if (AboveHeight != MaxSingle) {
      Single Dummy;
      // Caps the step so that a long frame cannot carry the object far past its preferred height.
      // With no ground found there is no cap.
      Single MaxFall = AboveHeight - Preferred;
      if (!CollisionSphere(Dummy))
        MaxFall -= 0.01f;
      if (MaxFall < Distance)
        Distance = MaxFall;
    }
    // A refused move ends the fall as well, and counts as a landing below if the object was
    // already falling before this call.
    if (!LegacyMove(-GravityUp * Distance, true, true))
      FIsFalling = false;
  } else {
    FIsFalling = false;
    if (FGrowSpeed != 0 && AboveHeight < Preferred / 1.01f) {
      // Climbs no further than the missing height: at speed 1 a step of 0.1 seconds gives 0.1, but
      // a last gap of 0.05 gives 0.05.
      const Single Distance = std::min(Preferred - AboveHeight, FGrowSpeed * SecondsPassed);
      LegacyMove(GravityUp * Distance, false, true);
    }
  }

  if (WasFalling && !FIsFalling) {
    const TVector3 Up = GravityUp;
    // Projecting on the up axis leaves out sideways drift: with Y up, going from (0, 5, 0) to (3,
    // 2, 0) counts as 3. The lower bound on the divisor covers a zero up vector.
    const TVector3 StartProjection = Up * VecDot(FFallingStartMiddle, Up) / std::max(VecDot(Up, Up), 1e-12f);
    const TVector3 Now = Middle();
    const TVector3 NowProjection = Up * VecDot(Now, Up) / std::max(VecDot(Up, Up), 1e-12f);
    const TVector3 D = StartProjection - NowProjection;
    const Single L = VecLength(D);
    const TVector3 DNormal = L == 0 ? D : D / L;
    // Only a net descent is reported. Ending at the starting height gives a zero vector, a dot
    // product of 0 and no call.
    if (VecDot(Up, DNormal) > 0)
      Fall(L);
  }
}

} // namespace zelmar
