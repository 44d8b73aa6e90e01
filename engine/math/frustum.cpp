/*
 * Builds the six planes of a view volume from a matrix, then uses them to find corners, test
 * spheres, boxes and directions, and move or transform the volume. Init must run first: it fills
 * the planes and sets the flag for an infinite far plane, and LastPlane() turns that flag into the
 * loop bound used by the other methods. The tests treat the positive side of a plane as inside.
 * Box tests classify all planes at once with SSE2 and otherwise go plane by plane, with the same
 * result expected from both.
 */
#include "engine/math/frustum.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/math/geometry_kernels.h"
#include "engine/math/planes_lines.h"

namespace zelmar {

void TFrustum::Init(const TMatrix4 &Matrix)
{
  const TVector4 Row0 = Matrix.Rows(0), Row1 = Matrix.Rows(1), Row2 = Matrix.Rows(2), Row3 = Matrix.Rows(3);
  // A point is inside when its clip coordinates satisfy -w <= x <= w, and likewise for y and z.
  // The left condition x + w >= 0 is the point's product with Row3 + Row0, so the sum of the rows
  // is the plane itself; the other five follow in the same way.
  Planes[fpLeft] = Row3 + Row0;
  Planes[fpRight] = Row3 - Row0;
  Planes[fpBottom] = Row3 + Row1;
  Planes[fpTop] = Row3 - Row1;
  Planes[fpNear] = Row3 + Row2;
  Planes[fpFar] = Row3 - Row2;
  // This must be set before the loop, since LastPlane() reads it. A far plane with a zero normal
  // has no direction to normalize and is left out of the loop.
  FarPlaneAtInfinity = Planes[fpFar].X == 0 && Planes[fpFar].Y == 0 && Planes[fpFar].Z == 0;
  for (int P = fpLeft; P <= LastPlane(); ++P)
    NormalizePlaneVar(Planes[P]);
}

void TFrustum::Init(const TMatrix4 &ProjectionMatrix, const TMatrix4 &ModelviewMatrix)
{
  // The model-view matrix acts first in this product, so the planes come out in the coordinates
  // that it takes as input.
  Init(ProjectionMatrix * ModelviewMatrix);
}

void TFrustum::CalculatePoints(TFrustumPoints &Points) const
{
  TVector4Double P[6];
  for (int I = 0; I < 6; ++I)
    P[I] = Vector4Double(Planes[I]);
  auto Corner = [&](int A, int B, int C) { return ThreePlanesIntersectionPoint(P[A], P[B], P[C]); };
  const TVector3Double Near[4] = {Corner(fpNear, fpLeft, fpTop), Corner(fpNear, fpRight, fpTop),
                                  Corner(fpNear, fpRight, fpBottom), Corner(fpNear, fpLeft, fpBottom)};
  for (int I = 0; I < 4; ++I)
    Points[I] = Vector4(Vector3(Near[I]), 1);
  if (!FarPlaneAtInfinity) {
    const TVector3Double Far[4] = {Corner(fpFar, fpLeft, fpTop), Corner(fpFar, fpRight, fpTop),
                                   Corner(fpFar, fpRight, fpBottom), Corner(fpFar, fpLeft, fpBottom)};
    for (int I = 0; I < 4; ++I)
      Points[4 + I] = Vector4(Vector3(Far[I]), 1);
  } else {
    // With no far plane, the side planes are intersected to get the point where the edges of the
    // view meet. Each near corner minus that point is the direction of its edge, stored with W = 0
    // to mark a direction rather than a position.
    const TVector3Double Apex = Corner(fpRight, fpLeft, fpTop);
    for (int I = 0; I < 4; ++I)
      Points[4 + I] = Vector4(Vector3(Near[I] - Apex), 0);
  }
}

namespace {
// For a normalized plane this is the signed distance of the point, positive towards the inside of
// the frustum.
Single PlaneValue(const TVector4 &Plane, const TVector3 &P)
{
  return Plane.X * P.X + Plane.Y * P.Y + Plane.Z * P.Z + Plane.W;
}
} // namespace

TFrustumCollisionPossible TFrustum::SphereCollisionPossible(const TVector3 &SphereCenter,
                                                            Single SphereRadiusSqr) const
{
  // An infinite far plane counts as passed from the start, so the five remaining planes can still
  // bring the count to 6.
  int Count = FarPlaneAtInfinity ? 1 : 0;
  for (int P = fpLeft; P <= LastPlane(); ++P) {
    const Single Distance = PlaneValue(Planes[P], SphereCenter);
    // Squaring loses the sign, so the sign is tested separately. With a squared radius of 4, a
    // distance of -3 rejects the sphere (9 > 4), -1 leaves it possible, and 3 counts the plane as
    // passed.
    if (Distance < 0 && Distance * Distance > SphereRadiusSqr)
      return fcNoCollision;
    if (Distance * Distance >= SphereRadiusSqr)
      ++Count;
  }
  return Count == 6 ? fcInsideFrustum : fcSomeCollisionPossible;
}

// True means only that no single plane rejects the sphere. One lying near an edge outside the
// frustum can still pass.
bool TFrustum::SphereCollisionPossibleSimple(const TVector3 &SphereCenter, Single SphereRadiusSqr) const
{
  for (int P = fpLeft; P <= LastPlane(); ++P) {
    const Single Distance = PlaneValue(Planes[P], SphereCenter);
    if (Distance < 0 && Distance * Distance > SphereRadiusSqr)
      return false;
  }
  return true;
}

#if defined(__SSE2__)

namespace {

/* The six planes classified against a box at once, without branches. Bit P of Outside is set
   when the box corner nearest to plane P's negative side has a value > 0 (ClassifyByPlane's
   pcOutside), of Inside when that does not hold and the farthest corner's value is < 0 (pcInside),
   of Rejects when the farthest corner's value is < 0 (the simple test). Values are summed as
   ((A x + B y) + C z) + D, as the scalar forms do. Planes 0-3 go in the lanes of the first
   vectors, planes 4-5 in lanes 0-1 of the second. */
struct TBoxPlaneBits {
  // Bits 6 and 7 can also be set, from the unused lanes of the second vectors, so a caller must
  // mask the fields before comparing them.
  int Outside, Inside, Rejects;
};

// With NeedNearest false the nearest corner is not computed, and Outside and Inside stay 0; only
// Rejects may then be used.
template <bool NeedNearest>
[[gnu::always_inline]] inline TBoxPlaneBits ClassifyBoxByPlanes(const TVector4 (&Planes)[6],
                                                                const TBox3D &Box)
{
  __m128 X0 = _mm_loadu_ps(Planes[0].Data), Y0 = _mm_loadu_ps(Planes[1].Data),
         Z0 = _mm_loadu_ps(Planes[2].Data), W0 = _mm_loadu_ps(Planes[3].Data);
  // The planes were loaded as rows; after the transpose each register holds one coordinate of
  // planes 0 to 3.
  _MM_TRANSPOSE4_PS(X0, Y0, Z0, W0);
  // Planes 4 and 5; lanes 2-3 repeat them and are masked off by the callers.
  const __m128 P4 = _mm_loadu_ps(Planes[4].Data), P5 = _mm_loadu_ps(Planes[5].Data);
  // The low unpack gives X4 X5 Y4 Y5 and the high one Z4 Z5 W4 W5; movehl then brings the upper
  // halves down. Only lanes 0 and 1 hold matching coordinates of one plane.
  const __m128 X1 = _mm_unpacklo_ps(P4, P5), Z1 = _mm_unpackhi_ps(P4, P5);
  const __m128 Y1 = _mm_movehl_ps(X1, X1), W1 = _mm_movehl_ps(Z1, Z1);
  const __m128 Zero = _mm_setzero_ps();
  const __m128 MinX = _mm_set1_ps(Box.Data[0].X), MinY = _mm_set1_ps(Box.Data[0].Y),
               MinZ = _mm_set1_ps(Box.Data[0].Z), MaxX = _mm_set1_ps(Box.Data[1].X),
               MaxY = _mm_set1_ps(Box.Data[1].Y), MaxZ = _mm_set1_ps(Box.Data[1].Z);
  // Min xor Max: a corner coordinate is picked bit-exactly by xor-ing it under a lane mask.
  const __m128 DiffX = _mm_xor_ps(MinX, MaxX), DiffY = _mm_xor_ps(MinY, MaxY), DiffZ = _mm_xor_ps(MinZ, MaxZ);
  TBoxPlaneBits Bits{0, 0, 0};
  auto Classify = [&](__m128 X, __m128 Y, __m128 Z, __m128 W, int Shift) {
    // Lanes where the normal coordinate is >= 0 take Max for the farthest corner, Min for the nearest.
    const __m128 FlipX = _mm_and_ps(_mm_cmpge_ps(X, Zero), DiffX),
                 FlipY = _mm_and_ps(_mm_cmpge_ps(Y, Zero), DiffY),
                 FlipZ = _mm_and_ps(_mm_cmpge_ps(Z, Zero), DiffZ);
    // The order of the additions matters, because float addition is not associative and the result
    // has to match the scalar form bit for bit.
    const __m128 Farthest = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(X, _mm_xor_ps(MinX, FlipX)), _mm_mul_ps(Y, _mm_xor_ps(MinY, FlipY))),
                   _mm_mul_ps(Z, _mm_xor_ps(MinZ, FlipZ))),
        W);
    const __m128 Rejects = _mm_cmplt_ps(Farthest, Zero);
    Bits.Rejects |= _mm_movemask_ps(Rejects) << Shift;
    if constexpr (NeedNearest) {
      // The same flip masks applied to Max instead of Min select the opposite corner: a zero mask
      // keeps Max, a full one turns it into Min.
      const __m128 Nearest = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(X, _mm_xor_ps(MaxX, FlipX)),
                                                              _mm_mul_ps(Y, _mm_xor_ps(MaxY, FlipY))),
                                                   _mm_mul_ps(Z, _mm_xor_ps(MaxZ, FlipZ))),
                                        W);
      const __m128 Outside = _mm_cmpgt_ps(Nearest, Zero);
      Bits.Outside |= _mm_movemask_ps(Outside) << Shift;
      Bits.Inside |= _mm_movemask_ps(_mm_andnot_ps(Outside, Rejects)) << Shift;
    }
  };
  Classify(X0, Y0, Z0, W0, 0);
  Classify(X1, Y1, Z1, W1, 4);
  return Bits;
}

} // namespace

#endif

TFrustumCollisionPossible TFrustum::Box3DCollisionPossible(const TBox3D &Box) const
{
#if defined(__SSE2__)
  if (Box.IsEmpty())
    return fcNoCollision;
  // The planes fpLeft .. LastPlane; with the far plane at infinity it counts as passed.
  const int Used = FarPlaneAtInfinity ? 0x1F : 0x3F;
  const TBoxPlaneBits Bits = ClassifyBoxByPlanes<true>(Planes, Box);
  // fcNoCollision when some plane has the whole box outside, else fcInsideFrustum when every plane
  // has it inside, else fcSomeCollisionPossible; computed without branches.
  const int NotRejected = (Bits.Inside & Used) == 0, AllInside = (Bits.Outside & Used) == Used;
  // This relies on the enum values 0, 1 and 2. A rejected box gives 0 * anything = 0, a partly
  // inside one 1 * (1 + 0) = 1, a fully inside one 1 * (1 + 1) = 2, so reordering
  // TFrustumCollisionPossible would break it.
  return static_cast<TFrustumCollisionPossible>(NotRejected * (fcSomeCollisionPossible + AllInside));
#else
  return math_internal::FrustumBoxCollisionPlain(*this, Box);
#endif
}

bool TFrustum::Box3DCollisionPossibleSimple(const TBox3D &Box) const
{
#if defined(__SSE2__)
  if (Box.IsEmpty())
    return false;
  // The mask 0x1F drops bit 5, the far plane, whose normal is zero when it lies at infinity.
  const int Used = FarPlaneAtInfinity ? 0x1F : 0x3F;
  return (ClassifyBoxByPlanes<false>(Planes, Box).Rejects & Used) == 0;
#else
  return math_internal::FrustumBoxCollisionSimplePlain(*this, Box);
#endif
}

TFrustumCollisionPossible math_internal::FrustumBoxCollisionPlain(const TFrustum &Frustum, const TBox3D &Box)
{
  if (Box.IsEmpty())
    return fcNoCollision;
  int Count = Frustum.FarPlaneAtInfinity ? 1 : 0;
  for (int P = fpLeft; P <= Frustum.LastPlane(); ++P) {
    // The names are relative to the plane, not the frustum: pcOutside puts the box on the positive
    // side, which is inside the frustum, and pcInside puts it wholly beyond the plane.
    switch (Box.ClassifyByPlane(Frustum.Planes[P])) {
    case pcOutside:
      ++Count;
      break;
    case pcInside:
      return fcNoCollision;
    default:
      break;
    }
  }
  return Count == 6 ? fcInsideFrustum : fcSomeCollisionPossible;
}

bool math_internal::FrustumBoxCollisionSimplePlain(const TFrustum &Frustum, const TBox3D &Box)
{
  if (Box.IsEmpty())
    return false;
  const TVector3 &Min = Box.Data[0], &Max = Box.Data[1];
  for (int P = fpLeft; P <= Frustum.LastPlane(); ++P) {
    const TVector4 &Plane = Frustum.Planes[P];
    // Picks the corner farthest along the plane's normal; if even that one is negative, the whole
    // box is outside. For plane (1, 0, 0, -5) and X from 0 to 3 the value is 3 - 5 = -2, so the
    // box is rejected. A value of 0 is kept.
    const Single X = Plane.X >= 0 ? Max.X : Min.X, Y = Plane.Y >= 0 ? Max.Y : Min.Y,
                 Z = Plane.Z >= 0 ? Max.Z : Min.Z;
    if ((Plane.X * X + Plane.Y * Y) + Plane.Z * Z + Plane.W < 0)
      return false;
  }
  return true;
}

bool TFrustum::DirectionInside(const TVector3 &Direction) const
{
  // A direction has no position, so the planes' W is ignored, and near and far are not tested. The
  // negated comparison makes a NaN product return false.
  for (int P : {fpTop, fpLeft, fpRight, fpBottom})
    if (!(TVector3::DotProduct(Planes[P].XYZ, Direction) >= 0))
      return false;
  return true;
}

TFrustum TFrustum::Move(const TVector3 &M) const
{
  TFrustum R = *this;
  R.MoveVar(M);
  return R;
}

void TFrustum::MoveVar(const TVector3 &M)
{
  for (auto &Plane : Planes)
    PlaneMoveVar(Plane, M);
  // The far plane of an infinite frustum goes through the move above but not through this loop,
  // since its normal is zero.
  for (int P = fpLeft; P <= LastPlane(); ++P)
    NormalizePlaneVar(Planes[P]);
}

TFrustum TFrustum::Transform(const TMatrix4 &M) const
{
  TFrustum R = *this;
  for (int P = fpLeft; P <= LastPlane(); ++P) {
    R.Planes[P] = PlaneTransform(Planes[P], M);
    // A matrix with scaling changes the length of the normals, and the sphere tests need them at
    // unit length to read plane values as distances.
    NormalizePlaneVar(R.Planes[P]);
  }
  if (FarPlaneAtInfinity)
    R.Planes[fpFar] = TVector4::Zero();
  return R;
}

// Planes are carried by the inverse of a point matrix, so with the inverse given, one product per
// plane is enough and no matrix is inverted.
TFrustum TFrustum::TransformByInverse(const TMatrix4 &MInverse) const
{
  TFrustum R = *this;
  const auto &M = MInverse.Data;
  for (int P = fpLeft; P <= LastPlane(); ++P) {
    // Reads from this frustum and writes to the copy, so coordinates already replaced do not enter
    // the later sums.
    const TVector4 &Pl = Planes[P];
    for (int J = 0; J < 4; ++J)
      R.Planes[P].Data[J] = Pl.X * M[J][0] + Pl.Y * M[J][1] + Pl.Z * M[J][2] + Pl.W * M[J][3];
    NormalizePlaneVar(R.Planes[P]);
  }
  if (FarPlaneAtInfinity)
    R.Planes[fpFar] = TVector4::Zero();
  return R;
}

std::string TFrustum::ToString(const std::string &Indent) const
{
  std::string S;
  for (int P = fpLeft; P <= LastPlane(); ++P)
    S += Indent + Planes[P].ToString() + "\n";
  if (FarPlaneAtInfinity)
    S += Indent + "(no far plane, frustum goes to infinity)\n";
  return S;
}

} // namespace zelmar
