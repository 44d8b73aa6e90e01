/*
 * Converts between directions and pixels of a 16 x 16-per-face cube map, projects such a map onto
 * real spherical harmonics, and draws random directions on the hemisphere around +Z. Both ways of
 * the conversion share one scale on a face, from -0.9375 at the first pixel centre to 0.9375 at
 * the last. The projection weights a pixel by basis value times solid angle, read from a
 * process-wide table that is filled on first use. SHBasisMap reads that table without filling it,
 * so InitializeSHBasisMap has to run before it.
 */
#include "engine/render/cube_map_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/numeric_utils.h"

namespace zelmar {

namespace {

constexpr Single PixelCentreMax = 0.9375f; // (2 * 15 + 1) / 16 - 1

// Undoes the centre formula of CubeMapDirection: -0.9375 gives 0, 0 gives 7.5 and 0.9375 gives 15.
// Hits beyond the outer centres leave the range 0..15; the face edge at 1 gives 15.5.
Single MapToPixel(Single Value)
{
  return (Value + PixelCentreMax) / (2 * PixelCentreMax) * (CubeMapSize - 1);
}

Integer ClampPixel(Integer Value)
{
  return std::clamp(Value, Integer(0), Integer(CubeMapSize - 1));
}

std::string FormatG(Single Value)
{
  char Buffer[32];
  std::snprintf(Buffer, sizeof(Buffer), "%g", double(Value));
  return Buffer;
}

/* The side Dir points at and where it meets that side's plane (its major coordinate
   zeroed), as unrounded column and row positions. */
TCubeMapSide SideAndPosition(const TVector3 &Dir, Single &U, Single &V)
{
  Integer Axis = 0;
  for (Integer I = 1; I < 3; ++I)
    if (std::fabs(Dir[I]) > std::fabs(Dir[Axis]))
      Axis = I;
  // The order matches CubeMapInfo: a direction mostly along -Y has Axis 1 and gives 1 * 2 + 1 = 3,
  // the entry whose Dir is (0, -1, 0).
  const auto Side = TCubeMapSide(Axis * 2 + (Dir[Axis] >= 0 ? 0 : 1));
  const TCubeMapInfo &Info = CubeMapInfo[std::size_t(Side)];
  const Single Along = TVector3::DotProduct(Info.Dir, Dir);
  // Along is the magnitude of the largest coordinate, so a zero vector ends here. The negated test
  // also catches NaN, which Along <= 0 would let through.
  if (!(Along > 0))
    throw Exception("DirectionToCubeMap: direction (" + FormatG(Dir.X) + " " + FormatG(Dir.Y) + " " +
                    FormatG(Dir.Z) + ") doesn't hit it's cube map side (" + std::to_string(Integer(Side)) +
                    ")");
  // Scaling puts the hit on the plane one unit from the centre, where the face spans -1 to 1. (2,
  // 1, 0) becomes (1, 0.5, 0); on side 0, with Up (0, -1, 0), that gives U = 7.5 and V = 3.5.
  TVector3 Hit = Dir * (1 / Along);
  Hit[Axis] = 0;
  U = MapToPixel(TVector3::DotProduct(Hit, Info.Side));
  V = MapToPixel(TVector3::DotProduct(Hit, Info.Up));
  return Side;
}

std::vector<Extended> &BasisMap()
{
  static std::vector<Extended> Map;
  return Map;
}

} // namespace

TVector3 CubeMapDirection(TCubeMapSide Side, Integer Pixel)
{
  const TCubeMapInfo &Info = CubeMapInfo[std::size_t(Side)];
  // Pixel has to be 0..255. Pixel 72 is row 4, column 8: U = 17 / 16 - 1 = 0.0625 and V = 9 / 16 -
  // 1 = -0.4375.
  const Single U = Single(2 * (Pixel % CubeMapSize) + 1) / CubeMapSize - 1;
  const Single V = Single(2 * (Pixel / CubeMapSize) + 1) / CubeMapSize - 1;
  return Info.Dir + Info.Side * U + Info.Up * V;
}

Single CubeMapSolidAngle(TCubeMapSide Side, Integer Pixel)
{
  const TVector3 D = CubeMapDirection(Side, Pixel);
  const Single L = D.Length();
  // A pixel covers (2 / 16) squared = 1 / 64 of the plane. The cosine accounts for its tilt and L
  // * L for its distance, so a central pixel gets about 0.0154 and a corner one about 0.0034.
  return (TVector3::DotProduct(D / L, CubeMapInfo[std::size_t(Side)].Dir) * (1.0f / 64)) / (L * L);
}

void DirectionToCubeMap(const TVector3 &Dir, TCubeMapSide &Side, Integer &Pixel)
{
  Single U, V;
  Side = SideAndPosition(Dir, U, V);
  // In the default rounding mode ties go to the even number: U 7.5 and V 3.5 give column 8 and row
  // 4, pixel 72. The clamp is needed because 15.5 rounds to 16, which would spill into the next
  // row.
  const Integer Column = ClampPixel(Integer(std::nearbyint(U)));
  const Integer Row = ClampPixel(Integer(std::nearbyint(V)));
  Pixel = Row * CubeMapSize + Column;
}

void DirectionToCubeMap(const TVector3 &Dir, TCubeMapSide4 &Side, std::array<Integer, 4> &Pixel,
                        TVector4 &Ratio)
{
  Single U, V;
  const TCubeMapSide S = SideAndPosition(Dir, U, V);
  Side = {S, S, S, S};
  const Integer X0 = Integer(std::trunc(U)), Y0 = Integer(std::trunc(V));
  const Single FU = U - std::trunc(U), FV = V - std::trunc(V);
  const auto Cap = [](Integer C) { return std::min(C, Integer(CubeMapSize - 1)); };
  // Cap repeats the last column or row at the far edge, so no neighbour comes from another face. U
  // 7.5 and V 3.5 give pixels 55, 56, 71 and 72 with a weight of 0.25 each.
  const Integer Xs[4] = {X0, Cap(X0 + 1), X0, Cap(X0 + 1)};
  const Integer Ys[4] = {Y0, Y0, Cap(Y0 + 1), Cap(Y0 + 1)};
  for (int I = 0; I < 4; ++I)
    Pixel[std::size_t(I)] = Ys[I] * CubeMapSize + Xs[I];
  Ratio = TVector4((1 - FU) * (1 - FV), FU * (1 - FV), (1 - FU) * FV, FU * FV);
}

Extended SHBasis(Integer LM, const TVector2 &PhiTheta)
{
  if (LM < 0 || LM >= 25)
    throw EInternalError("SHBasis LM out");
  const Extended Pi = std::numbers::pi_v<Extended>;
  const Extended SqrtPi = std::sqrt(Pi), Sqrt2Pi = std::sqrt(2 * Pi);
  const Extended Phi = PhiTheta.X, Theta = PhiTheta.Y;
  // As a unit vector the direction turns each function into a polynomial in X, Y and Z. The
  // formulas below rely on X2 + Y2 + Z2 being 1.
  const Extended X = std::sin(Theta) * std::cos(Phi), Y = std::sin(Theta) * std::sin(Phi),
                 Z = std::cos(Theta);
  const Extended X2 = X * X, Y2 = Y * Y, Z2 = Z * Z;
  switch (LM) {
  case 0:
    return 1 / (2 * SqrtPi);
  case 1:
    return std::sqrt(3.0L) / (2 * SqrtPi) * X;
  case 2:
    return std::sqrt(3.0L) / (2 * SqrtPi) * Z;
  case 3:
    return std::sqrt(3.0L) / (2 * SqrtPi) * Y;
  case 4:
    return std::sqrt(15.0L) / (2 * SqrtPi) * X * Y;
  case 5:
    return std::sqrt(15.0L) / (2 * SqrtPi) * Y * Z;
  case 6:
    return std::sqrt(5.0L) / (4 * SqrtPi) * (3 * Z2 - 1);
  case 7:
    return std::sqrt(15.0L) / (2 * SqrtPi) * X * Z;
  case 8:
    return std::sqrt(15.0L) / (4 * SqrtPi) * (X2 - Y2);
  case 9:
    return std::sqrt(35.0L) / (4 * Sqrt2Pi) * Y * (3 * X2 - Y2);
  case 10:
    return std::sqrt(105.0L) / (2 * SqrtPi) * X * Y * Z;
  case 11:
    return std::sqrt(21.0L) / (4 * Sqrt2Pi) * Y * (5 * Z2 - 1);
  case 12:
    return std::sqrt(7.0L) / (4 * SqrtPi) * Z * (5 * Z2 - 3);
  case 13:
    return std::sqrt(21.0L) / (4 * Sqrt2Pi) * X * (5 * Z2 - 1);
  case 14:
    return std::sqrt(105.0L) / (4 * SqrtPi) * Z * (X2 - Y2);
  case 15:
    return std::sqrt(35.0L) / (4 * Sqrt2Pi) * X * (X2 - 3 * Y2);
  case 16:
    return std::sqrt(315.0L) / (4 * SqrtPi) * X * Y * (X2 - Y2);
  case 17:
    return std::sqrt(315.0L) / (4 * Sqrt2Pi) * Y * Z * (3 * X2 - Y2);
  case 18:
    return std::sqrt(45.0L) / (4 * SqrtPi) * X * Y * (7 * Z2 - 1);
  case 19:
    return std::sqrt(45.0L) / (4 * Sqrt2Pi) * Y * Z * (7 * Z2 - 3);
  case 20:
    return 3 / (16 * SqrtPi) * (35 * Z2 * Z2 - 30 * Z2 + 3);
  case 21:
    return std::sqrt(45.0L) / (4 * Sqrt2Pi) * X * Z * (7 * Z2 - 3);
  case 22:
    return std::sqrt(45.0L) / (8 * SqrtPi) * (X2 - Y2) * (7 * Z2 - 1);
  case 23:
    return std::sqrt(315.0L) / (4 * Sqrt2Pi) * X * Z * (X2 - 3 * Y2);
  default:
    return std::sqrt(315.0L) / (16 * SqrtPi) * (X2 * X2 - 6 * X2 * Y2 + Y2 * Y2);
  }
}

void LMDecode(Integer LM, Integer &L, Integer &M)
{
  // Band L starts at index L * L and holds 2 * L + 1 functions. LM 6 stops at L = 2, as 9 > 6, and
  // M is 6 - 4 - 2 = 0.
  L = 0;
  while ((L + 1) * (L + 1) <= LM)
    ++L;
  M = LM - L * L - L;
}

void InitializeSHBasisMap()
{
  std::vector<Extended> &Map = BasisMap();
  if (!Map.empty())
    return;
  // The index order is function, side, pixel, and SHBasisMap has to use the same one: function 1,
  // side 2, pixel 3 is at (6 + 2) * 256 + 3 = 2051.
  Map.resize(std::size_t(25) * 6 * CubeMapPixels);
  for (Integer LM = 0; LM < 25; ++LM)
    for (Integer Side = 0; Side < 6; ++Side)
      for (Integer Pixel = 0; Pixel < CubeMapPixels; ++Pixel)
        Map[std::size_t((LM * 6 + Side) * CubeMapPixels + Pixel)] =
            SHBasis(LM, XYZToPhiTheta(CubeMapDirection(TCubeMapSide(Side), Pixel))) *
            CubeMapSolidAngle(TCubeMapSide(Side), Pixel);
}

Extended SHBasisMap(Integer LM, TCubeMapSide Side, Integer Pixel)
{
  return BasisMap()[std::size_t((LM * 6 + Integer(Side)) * CubeMapPixels + Pixel)];
}

void SHVectorFromCubeMap(std::span<Single> SHVector, const TCubeMapByte &CubeMap)
{
  InitializeSHBasisMap();
  const std::size_t Count = std::min<std::size_t>(SHVector.size(), 25);
  for (std::size_t I = 0; I < Count; ++I) {
    Extended Sum = 0;
    for (Integer Side = 0; Side < 6; ++Side)
      for (Integer Pixel = 0; Pixel < CubeMapPixels; ++Pixel)
        Sum += (CubeMap[std::size_t(Side)][std::size_t(Pixel)] / 255.0L) *
               SHBasisMap(Integer(I), TCubeMapSide(Side), Pixel);
    // The solid angles add up to about 4 pi, which this division cancels: an all-255 map gives
    // about 0.282 for coefficient 0. Entries of SHVector past the 25th are left as they were.
    SHVector[I] = Single(Sum / (4 * std::numbers::pi_v<Extended>));
  }
}

TVector3 PhiThetaToXYZ(const TVector2 &PhiTheta, Single Radius)
{
  const Single SinTheta = std::sin(PhiTheta.Y);
  return TVector3(Radius * SinTheta * std::cos(PhiTheta.X), Radius * SinTheta * std::sin(PhiTheta.X),
                  Radius * std::cos(PhiTheta.Y));
}

TVector2 XYZToPhiTheta(const TVector3 &V)
{
  return TVector2(std::atan2(V.Y, V.X), std::atan2(std::sqrt(V.X * V.X + V.Y * V.Y), V.Z));
}

TVector3 PhiThetaToXYZ(const TVector2 &PhiTheta, const TVector3 &Normal)
{
  const TVector3 L = PhiThetaToXYZ(PhiTheta, 1);
  // Near the Z axis (-Normal.Y, Normal.X, 0) shrinks to nothing and gives no usable axis, so a
  // perpendicular in the YZ plane is taken instead.
  TVector3 X = std::fabs(Normal.X) <= 1e-4f && std::fabs(Normal.Y) <= 1e-4f
                   ? TVector3(0, -Normal.Z, Normal.Y)
                   : TVector3(-Normal.Y, Normal.X, 0);
  TVector3 Y = TVector3::CrossProduct(Normal, X);
  const Single XLength = X.Length();
  // Y was made from the unscaled X, hence its division by XLength. Both axes end up as long as
  // Normal, so the result has Normal's length too.
  X = X * (Normal.Length() / XLength);
  Y = Y / XLength;
  return X * L.X + Y * L.Y + Normal * L.Z;
}

namespace {

constexpr Single TwoPi = 2 * std::numbers::pi_v<Single>;

Single R()
{
  return Single(Random());
}

} // namespace

TVector2 RandomHemisphereUniform()
{
  const Single Phi = TwoPi * R();
  // A uniform cosine gives a uniform direction, because the area of a spherical cap grows linearly
  // with its height.
  return TVector2(Phi, std::acos(R()));
}

TVector3 RandomHemisphereUniformXYZ()
{
  const Single Phi = TwoPi * R();
  const Single Z = R();
  const Single S = std::sqrt(1 - Z * Z);
  return TVector3(S * std::cos(Phi), S * std::sin(Phi), Z);
}

TVector2 RandomHemisphereCosine(Single &PDF)
{
  const Single R1 = R();
  const Single Theta = std::acos(std::sqrt(R1));
  const Single Phi = TwoPi * R();
  // This is cos(Theta) / pi: R1 = 0.25 gives Theta = 60 degrees and a density of 0.5 / pi. The
  // polar number is drawn before Phi here but after it in the XYZ variant, so one random sequence
  // gives them different directions.
  PDF = std::sqrt(R1) / std::numbers::pi_v<Single>;
  return TVector2(Phi, Theta);
}

TVector3 RandomHemisphereCosineXYZ(Single &PDF)
{
  const Single Phi = TwoPi * R();
  const Single R2 = R();
  const Single Z = std::sqrt(R2), S = std::sqrt(1 - R2);
  PDF = Z / std::numbers::pi_v<Single>;
  return TVector3(S * std::cos(Phi), S * std::sin(Phi), Z);
}

TVector2 RandomHemisphereCosinePower(Single N, Single &PDF)
{
  const Single R1 = R();
  const Single Theta = std::acos(std::pow(R1, 1 / (N + 1)));
  const Single Phi = TwoPi * R();
  // The density is (N + 1) / (2 pi) * cos(Theta)^N. N = 0 gives the uniform 1 / (2 pi) and N = 1
  // the cosine density above.
  PDF = std::pow(R1, N / (N + 1)) * (N + 1) / TwoPi;
  return TVector2(Phi, Theta);
}

TVector3 RandomHemisphereCosinePowerXYZ(Single N, Single &PDF)
{
  const Single Phi = TwoPi * R();
  const Single R2 = R();
  const Single Z = std::pow(R2, 1 / (N + 1)), S = std::sqrt(1 - Z * Z);
  PDF = std::pow(R2, N / (N + 1)) * (N + 1) / TwoPi;
  return TVector3(S * std::cos(Phi), S * std::sin(Phi), Z);
}

} // namespace zelmar
