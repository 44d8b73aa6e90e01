// Cube-map sampling mathematics: the pixel directions and solid angles of the 16 x 16
// faces, finding the pixel a direction points at, the spherical-harmonic basis and the
// projection of a cube map onto it, sphere angles and hemisphere sampling.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/render/cube_map_sampling.h"

namespace zelmar::cube_map_sampling_test {

bool Near(const TVector3 &A, const TVector3 &B, Single Epsilon = 1e-5f)
{
  return TVector3::Equals(A, B, Epsilon);
}

TEST(CubeMapSampling, PixelDirectionsAndSolidAngles)
{
  EXPECT_TRUE(Near(CubeMapDirection(csPositiveZ, 0), TVector3(-0.9375f, 0.9375f, 1)));
  EXPECT_TRUE(Near(CubeMapDirection(csPositiveZ, 255), TVector3(0.9375f, -0.9375f, 1)));
  double Total = 0;
  for (Integer Side = 0; Side < 6; ++Side)
    for (Integer Pixel = 0; Pixel < CubeMapPixels; ++Pixel)
      Total += CubeMapSolidAngle(TCubeMapSide(Side), Pixel);
  // Each pixel is taken at its centre: the sum is within 0.2 % of the sphere.
  EXPECT_NEAR(Total, 4 * std::numbers::pi, 0.025);
}

TEST(CubeMapSampling, DirectionToCubeMapFindsSideAndPixel)
{
  TCubeMapSide Side;
  Integer Pixel;
  DirectionToCubeMap(TVector3(0, 0, 1), Side, Pixel);
  EXPECT_EQ(Side, csPositiveZ);
  EXPECT_EQ(Pixel, 136) << "7.5 goes to the even 8 on both axes";
  DirectionToCubeMap(TVector3(1, 1, 0), Side, Pixel);
  EXPECT_EQ(Side, csPositiveX) << "a tie goes to the lower axis";
  DirectionToCubeMap(TVector3(0, -2, 0), Side, Pixel);
  EXPECT_EQ(Side, csNegativeY);
  // Every pixel's own direction comes back to it.
  for (Integer S = 0; S < 6; ++S)
    for (Integer P : {0, 17, 136, 255}) {
      DirectionToCubeMap(CubeMapDirection(TCubeMapSide(S), P), Side, Pixel);
      EXPECT_EQ(Side, TCubeMapSide(S));
      EXPECT_EQ(Pixel, P);
    }
  try {
    DirectionToCubeMap(TVector3(0, 0, 0), Side, Pixel);
    FAIL() << "a zero direction hits no side";
  } catch (const EInternalError &) {
    FAIL() << "an Exception, not an internal error";
  } catch (const Exception &E) {
    EXPECT_NE(std::string(E.what()).find(
                  "DirectionToCubeMap: direction (0 0 0) doesn't hit it's cube map side (0)"),
              std::string::npos)
        << E.what();
  }
}

TEST(CubeMapSampling, BilinearSamplesWeighTheFourNeighbours)
{
  TCubeMapSide4 Sides;
  std::array<Integer, 4> Pixels;
  TVector4 Ratio;
  // Half-way between the centres of columns 7 and 8 and rows 7 and 8.
  DirectionToCubeMap(TVector3(0, 0, 1), Sides, Pixels, Ratio);
  EXPECT_EQ(Sides[0], csPositiveZ);
  EXPECT_EQ(Pixels, (std::array<Integer, 4>{7 * 16 + 7, 7 * 16 + 8, 8 * 16 + 7, 8 * 16 + 8}));
  for (int I = 0; I < 4; ++I)
    EXPECT_FLOAT_EQ(Ratio[I], 0.25f);
  // At the last pixel's centre the neighbours past the edge stay on the edge.
  DirectionToCubeMap(CubeMapDirection(csPositiveZ, 255), Sides, Pixels, Ratio);
  EXPECT_EQ(Pixels, (std::array<Integer, 4>{255, 255, 255, 255}));
  EXPECT_NEAR(Ratio[0], 1, 1e-5f);
}

TEST(CubeMapSampling, SphericalHarmonicBasis)
{
  EXPECT_NEAR(double(SHBasis(0, TVector2(1, 2))), 0.28209479, 1e-8);
  EXPECT_NEAR(double(SHBasis(2, TVector2(0, 0))), 0.48860251, 1e-7);
  // Band 1 in the order x, z, y: along +X only the first is not zero.
  const TVector2 AlongX(0, std::numbers::pi_v<Single> / 2);
  EXPECT_NEAR(double(SHBasis(1, AlongX)), 0.48860251, 1e-6);
  EXPECT_NEAR(double(SHBasis(2, AlongX)), 0, 1e-6);
  EXPECT_NEAR(double(SHBasis(3, AlongX)), 0, 1e-6);
  EXPECT_THROW(SHBasis(25, AlongX), EInternalError);
  Integer L, M;
  LMDecode(5, L, M);
  EXPECT_EQ(L, 2);
  EXPECT_EQ(M, -1);
  LMDecode(0, L, M);
  EXPECT_EQ(L, 0);
  EXPECT_EQ(M, 0);
  LMDecode(24, L, M);
  EXPECT_EQ(L, 4);
  EXPECT_EQ(M, 4);
}

TEST(CubeMapSampling, UniformWhiteCubeMapProjectsOntoTheConstantOnly)
{
  TCubeMapByte White;
  for (auto &Face : White)
    Face.fill(255);
  TSHVectorSingle SH{};
  SHVectorFromCubeMap(SH, White);
  // The integral of the constant basis over the sphere is 2 sqrt(pi); divided by 4 pi.
  EXPECT_NEAR(SH[0], 1 / (2 * std::sqrt(std::numbers::pi)), 1e-3);
  for (std::size_t I = 1; I < SH.size(); ++I)
    EXPECT_NEAR(SH[I], 0, 1e-3) << I;
}

TEST(CubeMapSampling, SphereAnglesAndHemisphereSamples)
{
  const TVector2 Up = XYZToPhiTheta(TVector3(0, 0, 1));
  EXPECT_EQ(Up.X, 0);
  EXPECT_EQ(Up.Y, 0);
  EXPECT_TRUE(Near(PhiThetaToXYZ(TVector2(0, 0), 1.0f), TVector3(0, 0, 1)));
  EXPECT_TRUE(Near(PhiThetaToXYZ(TVector2(0, std::numbers::pi_v<Single> / 2), 2.0f), TVector3(2, 0, 0)));
  // Around a normal: theta 0 is the normal itself.
  EXPECT_TRUE(Near(PhiThetaToXYZ(TVector2(0.3f, 0), TVector3(0, 1, 0)), TVector3(0, 1, 0)));
  EXPECT_TRUE(Near(PhiThetaToXYZ(TVector2(0.3f, 0), TVector3(1, 0, 0)), TVector3(1, 0, 0)));
  for (int I = 0; I < 100; ++I) {
    Single PDF;
    EXPECT_GE(RandomHemisphereUniformXYZ().Z, 0);
    const TVector3 Cosine = RandomHemisphereCosineXYZ(PDF);
    EXPECT_NEAR(Cosine.Length(), 1, 1e-5f);
    EXPECT_NEAR(PDF, Cosine.Z / std::numbers::pi_v<Single>, 1e-6f);
    const TVector3 Power = RandomHemisphereCosinePowerXYZ(3, PDF);
    EXPECT_GE(Power.Z, 0);
    EXPECT_NEAR(PDF, std::pow(Power.Z, 3.0f) * 4 / (2 * std::numbers::pi_v<Single>), 1e-4f);
    const TVector2 Angles = RandomHemisphereCosine(PDF);
    EXPECT_LE(Angles.Y, std::numbers::pi_v<Single> / 2);
    EXPECT_NEAR(PDF, std::cos(Angles.Y) / std::numbers::pi_v<Single>, 1e-5f);
  }
}

} // namespace zelmar::cube_map_sampling_test
