#pragma once
// The separating axis tests of TBox3D::OverlapsTriangle, inline, for callers that have the
// triangle in the box's frame already (the triangle octree's placement).

#include "engine/math/vectors.h"

namespace zelmar {

namespace box_triangle {

constexpr Double OverlapEpsilon = 0.00001;

inline bool PlaneBoxOverlap(const TVector3Double &N, Double D, const TVector3Double &H)
{
  TVector3Double VMin, VMax;
  for (int K = 0; K < 3; ++K) {
    if (N.Data[K] > 0) {
      VMin.Data[K] = -H.Data[K];
      VMax.Data[K] = H.Data[K];
    } else {
      VMin.Data[K] = H.Data[K];
      VMax.Data[K] = -H.Data[K];
    }
  }
  if (TVector3Double::DotProduct(N, VMin) + D > OverlapEpsilon)
    return false;
  return TVector3Double::DotProduct(N, VMax) + D >= -OverlapEpsilon;
}

/* std::fmin and std::fmax of three (a NaN argument is ignored unless all are NaN), inline. */
inline Double MinIgnoringNaN(Double A, Double B)
{
  if (A != A)
    return B;
  if (B != B)
    return A;
  return B < A ? B : A;
}

inline Double MaxIgnoringNaN(Double A, Double B)
{
  if (A != A)
    return B;
  if (B != B)
    return A;
  return A < B ? B : A;
}

inline Double Min3IgnoringNaN(Double A, Double B, Double C)
{
  return MinIgnoringNaN(A, MinIgnoringNaN(B, C));
}

inline Double Max3IgnoringNaN(Double A, Double B, Double C)
{
  return MaxIgnoringNaN(A, MaxIgnoringNaN(B, C));
}

/* True when the axis separates: projections P1, P2 against radius R. */
inline bool Separates(Double P1, Double P2, Double R)
{
  const Double Lo = P1 < P2 ? P1 : P2, Hi = P1 < P2 ? P2 : P1;
  return Lo > R + OverlapEpsilon || Hi < -R - OverlapEpsilon;
}

} // namespace box_triangle

/* TBox3D::OverlapsTriangle of the box of half sizes H centred at the origin and the
   triangle V0, V1, V2 in that frame, in double precision: its tests once it has taken the
   triangle into the box's frame. */
inline bool CenteredBoxOverlapsTriangle(const TVector3Double &H, const TVector3Double &V0,
                                        const TVector3Double &V1, const TVector3Double &V2)
{
  // The box's own axes first: the cheapest test and the one that rejects most often.
  // Every test only rejects, so their order does not change the answer.
  for (int K = 0; K < 3; ++K) {
    const Double Lo = box_triangle::Min3IgnoringNaN(V0.Data[K], V1.Data[K], V2.Data[K]);
    const Double Hi = box_triangle::Max3IgnoringNaN(V0.Data[K], V1.Data[K], V2.Data[K]);
    if (Lo > H.Data[K] + box_triangle::OverlapEpsilon || Hi < -H.Data[K] - box_triangle::OverlapEpsilon)
      return false;
  }
  const TVector3Double E0 = V1 - V0, E1 = V2 - V1, E2 = V0 - V2;

  auto AxisX = [&](const TVector3Double &E, const TVector3Double &A, const TVector3Double &B) {
    const TVector3Double F = E.Abs();
    return box_triangle::Separates(E.Z * A.Y - E.Y * A.Z, E.Z * B.Y - E.Y * B.Z, F.Z * H.Y + F.Y * H.Z);
  };
  auto AxisY = [&](const TVector3Double &E, const TVector3Double &A, const TVector3Double &B) {
    const TVector3Double F = E.Abs();
    return box_triangle::Separates(-E.Z * A.X + E.X * A.Z, -E.Z * B.X + E.X * B.Z, F.Z * H.X + F.X * H.Z);
  };
  auto AxisZ = [&](const TVector3Double &E, const TVector3Double &A, const TVector3Double &B) {
    const TVector3Double F = E.Abs();
    return box_triangle::Separates(E.Y * A.X - E.X * A.Y, E.Y * B.X - E.X * B.Y, F.Y * H.X + F.X * H.Y);
  };
  if (AxisX(E0, V0, V2) || AxisY(E0, V0, V2) || AxisZ(E0, V1, V2))
    return false;
  if (AxisX(E1, V0, V2) || AxisY(E1, V0, V2) || AxisZ(E1, V0, V1))
    return false;
  if (AxisX(E2, V0, V1) || AxisY(E2, V0, V1) || AxisZ(E2, V1, V2))
    return false;
  const TVector3Double N = TVector3Double::CrossProduct(E0, E1);
  return box_triangle::PlaneBoxOverlap(N, -TVector3Double::DotProduct(N, V0), H);
}

} // namespace zelmar
