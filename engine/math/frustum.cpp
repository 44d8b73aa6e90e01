#include "engine/math/frustum.h"

#include "engine/math/planes_lines.h"

namespace zelmar {

void TFrustum::Init(const TMatrix4 &Matrix)
{
  const TVector4 Row0 = Matrix.Rows(0), Row1 = Matrix.Rows(1), Row2 = Matrix.Rows(2), Row3 = Matrix.Rows(3);
  Planes[fpLeft] = Row3 + Row0;
  Planes[fpRight] = Row3 - Row0;
  Planes[fpBottom] = Row3 + Row1;
  Planes[fpTop] = Row3 - Row1;
  Planes[fpNear] = Row3 + Row2;
  Planes[fpFar] = Row3 - Row2;
  FarPlaneAtInfinity = Planes[fpFar].X == 0 && Planes[fpFar].Y == 0 && Planes[fpFar].Z == 0;
  for (int P = fpLeft; P <= LastPlane(); ++P)
    NormalizePlaneVar(Planes[P]);
}

void TFrustum::Init(const TMatrix4 &ProjectionMatrix, const TMatrix4 &ModelviewMatrix)
{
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
    const TVector3Double Apex = Corner(fpRight, fpLeft, fpTop);
    for (int I = 0; I < 4; ++I)
      Points[4 + I] = Vector4(Vector3(Near[I] - Apex), 0);
  }
}

namespace {
Single PlaneValue(const TVector4 &Plane, const TVector3 &P)
{
  return Plane.X * P.X + Plane.Y * P.Y + Plane.Z * P.Z + Plane.W;
}
} // namespace

TFrustumCollisionPossible TFrustum::SphereCollisionPossible(const TVector3 &SphereCenter,
                                                            Single SphereRadiusSqr) const
{
  int Count = FarPlaneAtInfinity ? 1 : 0;
  for (int P = fpLeft; P <= LastPlane(); ++P) {
    const Single Distance = PlaneValue(Planes[P], SphereCenter);
    if (Distance < 0 && Distance * Distance > SphereRadiusSqr)
      return fcNoCollision;
    if (Distance * Distance >= SphereRadiusSqr)
      ++Count;
  }
  return Count == 6 ? fcInsideFrustum : fcSomeCollisionPossible;
}

bool TFrustum::SphereCollisionPossibleSimple(const TVector3 &SphereCenter, Single SphereRadiusSqr) const
{
  for (int P = fpLeft; P <= LastPlane(); ++P) {
    const Single Distance = PlaneValue(Planes[P], SphereCenter);
    if (Distance < 0 && Distance * Distance > SphereRadiusSqr)
      return false;
  }
  return true;
}

TFrustumCollisionPossible TFrustum::Box3DCollisionPossible(const TBox3D &Box) const
{
  if (Box.IsEmpty())
    return fcNoCollision;
  int Count = FarPlaneAtInfinity ? 1 : 0;
  for (int P = fpLeft; P <= LastPlane(); ++P) {
    switch (Box.ClassifyByPlane(Planes[P])) {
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

bool TFrustum::Box3DCollisionPossibleSimple(const TBox3D &Box) const
{
  if (Box.IsEmpty())
    return false;
  const TVector3 &Min = Box.Data[0], &Max = Box.Data[1];
  for (int P = fpLeft; P <= LastPlane(); ++P) {
    const TVector4 &Plane = Planes[P];
    const Single X = Plane.X >= 0 ? Max.X : Min.X, Y = Plane.Y >= 0 ? Max.Y : Min.Y,
                 Z = Plane.Z >= 0 ? Max.Z : Min.Z;
    if ((Plane.X * X + Plane.Y * Y) + Plane.Z * Z + Plane.W < 0)
      return false;
  }
  return true;
}

bool TFrustum::DirectionInside(const TVector3 &Direction) const
{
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
  for (int P = fpLeft; P <= LastPlane(); ++P)
    NormalizePlaneVar(Planes[P]);
}

TFrustum TFrustum::Transform(const TMatrix4 &M) const
{
  TFrustum R = *this;
  for (int P = fpLeft; P <= LastPlane(); ++P) {
    R.Planes[P] = PlaneTransform(Planes[P], M);
    NormalizePlaneVar(R.Planes[P]);
  }
  if (FarPlaneAtInfinity)
    R.Planes[fpFar] = TVector4::Zero();
  return R;
}

TFrustum TFrustum::TransformByInverse(const TMatrix4 &MInverse) const
{
  TFrustum R = *this;
  const auto &M = MInverse.Data;
  for (int P = fpLeft; P <= LastPlane(); ++P) {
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
