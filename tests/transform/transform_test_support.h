/*
 * Gives the transform tests a world whose geometry can be worked out by hand. The Local overrides
 * of TTestBoxTransform combine the base class's answer with the node's own Box, gated by
 * CheckCollides, CheckPickable or Exists. Their arguments arrive in the node's own space, so Box
 * is never transformed here. NextFrame belongs before a world update that is meant to take effect.
 */
#pragma once
// Helpers of the transform tests: a concrete world root, a transform with a
// solid box as geometry (answering the collision queries), render parameters
// without lights, and a way to start a new frame.

#include <cmath>
#include <limits>
#include <memory>

#include "engine/base/timers.h"
#include "engine/math/boxes.h"
#include "engine/math/vectors_free_functions.h"
#include "engine/transform/render_params.h"
#include "engine/transform/root_transform.h"
#include "engine/transform/transform.h"

namespace zelmar::test {

/* A world root whose shapes are never transparent. */
class TTestRoot : public TZelmarAbstractRootTransform {
  ZELMAR_PUBLISHED(TTestRoot, TZelmarAbstractRootTransform)
public:
  explicit TTestRoot(TComponent *AOwner = nullptr) : TZelmarAbstractRootTransform(AOwner) {}
  bool ShapeIsTransparent(TObject *, PTriangle) override { return false; }
};

/* A transform whose own geometry is a solid box (local coordinates). */
class TTestBoxTransform : public TZelmarTransform {
  ZELMAR_PUBLISHED(TTestBoxTransform, TZelmarTransform)
public:
  explicit TTestBoxTransform(TComponent *AOwner,
                             const TBox3D &ABox = Box3D(TVector3(-1, -1, -1), TVector3(1, 1, 1)))
      : TZelmarTransform(AOwner), Box(ABox)
  {
  }
  // A plain field: assigning it later does not notify the node.
  TBox3D Box;

  TBox3D LocalBoundingBox() const override
  {
    TBox3D Result = TZelmarTransform::LocalBoundingBox();
    // Only Exists matters here, so a box with Collides off still has its bounds.
    if (Exists())
      Result.Include(Box);
    return Result;
  }
  bool LocalHeightCollision(const TVector3 &Position, const TVector3 &GravityUp, const TTriangleIgnoreFunc &F,
                            Single &AboveHeight, PTriangle &AboveGround) const override
  {
    // The base call also fills AboveHeight, which the comparison below depends on; the box only
    // replaces it when strictly nearer.
    bool Result = TZelmarTransform::LocalHeightCollision(Position, GravityUp, F, AboveHeight, AboveGround);
    if (!CheckCollides())
      return Result;
    TVector3 Hit;
    Single Distance;
    if (Box.TryRayHit(Hit, Distance, Position, -GravityUp) && Distance < AboveHeight) {
      AboveHeight = Distance;
      // The box has no triangles, so a hit on it reports a height without a ground triangle.
      AboveGround = nullptr;
      Result = true;
    }
    return Result;
  }
  bool LocalMoveCollision(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius, Single Radius,
                          const TBox3D &OldBox, const TBox3D &NewBox,
                          const TTriangleIgnoreFunc &F) const override
  {
    // True means the move is allowed, so both answers must be true and the base's refusal is
    // final. For the box only the target position is tested, not the way there.
    if (!TZelmarTransform::LocalMoveCollision(OldPos, NewPos, IsRadius, Radius, OldBox, NewBox, F))
      return false;
    if (!CheckCollides())
      return true;
    return IsRadius ? !Box.OverlapsSphere(NewPos, Radius) : !Box.Contains(NewPos);
  }
  bool LocalMoveCollisionWallSliding(const TVector3 &OldPos, const TVector3 &ProposedNewPos, TVector3 &NewPos,
                                     bool IsRadius, Single Radius, const TBox3D &OldBox, const TBox3D &NewBox,
                                     const TTriangleIgnoreFunc &F) const override
  {
    // The box does not slide: the proposed position is passed on unchanged, and it is set even
    // when the move is refused.
    NewPos = ProposedNewPos;
    return LocalMoveCollision(OldPos, ProposedNewPos, IsRadius, Radius, OldBox, NewBox, F);
  }
  bool LocalSegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2, const TTriangleIgnoreFunc &F,
                             bool ALineOfSight) const override
  {
    if (TZelmarTransform::LocalSegmentCollision(Pos1, Pos2, F, ALineOfSight))
      return true;
    // For a line of sight it is enough that the box exists; other segment queries need it to
    // collide.
    if (!(CheckCollides() || (ALineOfSight && Exists())))
      return false;
    // The ends are tested as well, because a segment wholly inside the box crosses no face.
    return Box.Contains(Pos1) || Box.Contains(Pos2) || Box.SegmentHitsFaces(Pos1, Pos2);
  }
  bool LocalSphereCollision(const TVector3 &Pos, Single Radius, const TTriangleIgnoreFunc &F) const override
  {
    return TZelmarTransform::LocalSphereCollision(Pos, Radius, F) ||
           (CheckCollides() && Box.OverlapsSphere(Pos, Radius));
  }
  bool LocalSphereCollision2D(const TVector2 &Pos, Single Radius, const TTriangleIgnoreFunc &F,
                              TCollisionDetails *Details) const override
  {
    if (TZelmarTransform::LocalSphereCollision2D(Pos, Radius, F, Details))
      return true;
    if (CheckCollides() && Box.OverlapsSphere2D(Pos, Radius)) {
      // Details may be null. The cast is needed because the query is const while the list takes a
      // non-const node.
      if (Details)
        Details->Add(const_cast<TTestBoxTransform *>(this));
      return true;
    }
    return false;
  }
  bool LocalPointCollision2D(const TVector2 &Point, const TTriangleIgnoreFunc &F) const override
  {
    return TZelmarTransform::LocalPointCollision2D(Point, F) || (CheckCollides() && Box.Contains2D(Point));
  }
  bool LocalBoxCollision(const TBox3D &ABox, const TTriangleIgnoreFunc &F) const override
  {
    return TZelmarTransform::LocalBoxCollision(ABox, F) || (CheckCollides() && Box.Overlaps(ABox));
  }
  std::unique_ptr<TRayCollision> LocalRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                                   const TTriangleIgnoreFunc &F) const override
  {
    std::unique_ptr<TRayCollision> Result = TZelmarTransform::LocalRayCollision(RayOrigin, RayDirection, F);
    // Rays depend on CheckPickable, not on CheckCollides.
    if (!CheckPickable())
      return Result;
    TVector3 Hit;
    Single Distance;
    // Distances in local units: the length from the origin to the hit.
    if (Box.TryRayHit(Hit, Distance, RayOrigin, RayDirection)) {
      Distance = PointsDistance(RayOrigin, Hit);
      // A nearer box replaces the base's result with a fresh path that starts at this node. On
      // equal distances the base's hit stays.
      if (!Result || Distance < Result->Distance) {
        Result = std::make_unique<TRayCollision>();
        Result->Distance = Distance;
        Result->Add(
            TRayCollisionNode{const_cast<TTestBoxTransform *>(this), Hit, nullptr, RayOrigin, RayDirection});
      }
    }
    return Result;
  }
};

/* Render parameters without global lights. */
class TTestRenderParams : public TRenderParams {
public:
  TLightInstancesList *GlobalLights() const override { return nullptr; }
};

/* Starts a new update frame (the world updates once per frame). */
inline void NextFrame()
{
  // One timer serves the whole test program, so frames keep advancing from test to test.
  static TFramesPerSecond Fps;
  Fps.UpdateStep();
}

} // namespace zelmar::test
