/*
 * Checks the vector records and the free functions around them against small values worked out by
 * hand. Comparisons are exact where the result should be bit-predictable and use a tolerance where
 * roots or trigonometry round. The tests lean on the records' own Equals and PerfectlyEquals,
 * whose handling of NaN, infinity and signed zero is settled in the tolerance test, so the sign of
 * a zero is checked through signbit. The tests share no objects. The numeric locale is
 * process-wide, and the parsing test that changes it puts it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/base/exceptions.h"
#include "engine/math/vectors.h"
#include "math_test_utils.h"

using namespace zelmar;

TEST(VectorRecords, LayoutIsPackedAndOverlaysShareStorage)
{
  TVector4 V(1, 2, 3, 4);
  EXPECT_EQ(static_cast<void *>(&V.X), static_cast<void *>(&V.Data[0]));
  // The overlays write straight into the vector: XY replaces the first two components, and ZW.Y is
  // W, so 3 is the one original value left.
  V.XY = TVector2(5, 6);
  V.ZW.Y = 9;
  EXPECT_TRUE(TVector4::PerfectlyEquals(V, TVector4(5, 6, 3, 9)));
  V.XYZ = TVector3(7, 8, 0);
  EXPECT_EQ(V.Data[2], 0);
  TVector3 A[2] = {{1, 2, 3}, {4, 5, 6}};
  // Float 4 of the array is Y of the second vector, which holds only if vectors are packed at
  // three floats each with no padding.
  EXPECT_EQ(reinterpret_cast<const float *>(A)[4], 5);
  // The constructor and the addition must stay usable in constant expressions, otherwise this
  // fails to compile.
  constexpr TVector3 C = TVector3(1, 2, 3) + TVector3(1, 1, 1);
  static_assert(C.Z == 4);
}

TEST(VectorRecords, Arithmetic)
{
  EXPECT_FLOAT_EQ(TVector2(3, 4).Length(), 5);
  EXPECT_EQ(TVector3(1, 2, 3).LengthSqr(), 14);
  // A zero vector is returned as it is, avoiding a division by its zero length.
  EXPECT_TRUE(TVector3::PerfectlyEquals(TVector3(0, 0, 0).Normalize(), TVector3(0, 0, 0)));
  EXPECT_TRUE(TVector2::Equals(TVector2(3, 4).Normalize(), TVector2(0.6f, 0.8f)));
  TVector3 Z(0, 0, 0);
  Z.NormalizeInPlace();
  EXPECT_TRUE(Z.IsPerfectlyZero());
  // A tiny but non-zero vector is still scaled.
  EXPECT_NEAR(TVector3(1e-15f, 0, 0).Normalize().X, 1, 1e-6);

  const TVector3 N = -TVector3(0, 1, 2);
  // Negation must flip the sign bit, giving -0.0 for 0, where subtracting from zero would give
  // +0.0. An equality check can't see this, since -0.0 equals 0.
  EXPECT_TRUE(std::signbit(N.X));
  EXPECT_EQ(N.Y, -1);
  // Abs has to clear the sign of -0.0 too, which a test for values below zero would miss.
  const TVector3 A = TVector3(-0.0f, -1, 2).Abs();
  EXPECT_FALSE(std::signbit(A.X));
  EXPECT_EQ(A.Y, 1);

  EXPECT_TRUE(TVector3::PerfectlyEquals(TVector3::UnitAxis(1), TVector3(0, 1, 0)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(TVector4::UnitAxis(3), TVector4(0, 0, 0, 1)));
  // The conversion to a position divides by W: (2, 4, 6) / 2 gives (1, 2, 3).
  EXPECT_TRUE(TVector3::PerfectlyEquals(TVector4(2, 4, 6, 2).ToPosition(), TVector3(1, 2, 3)));
  EXPECT_TRUE(TVector2::PerfectlyEquals(TVector2::Lerp(0.5f, {0, 0}, {2, 4}), TVector2(1, 2)));
  // The factor isn't clamped, so 2 extrapolates past the end point.
  EXPECT_TRUE(TVector2::PerfectlyEquals(TVector2::Lerp(2, {0, 0}, {1, 1}), TVector2(2, 2)));
  EXPECT_EQ(TVector3(3, 1, 2).Min(), 1);
  EXPECT_EQ(TVector3(3, 1, 2).Max(), 3);
  EXPECT_EQ(TVector3(1, 2, 6).Average(), 3);
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  // A NaN between the numbers is passed over and doesn't spread into the minimum.
  EXPECT_EQ(TVector3(2, NaN, 1).Min(), 1);
  EXPECT_TRUE(TVector3::PerfectlyEquals(TVector3(1, 2, 3) / 2, TVector3(0.5f, 1, 1.5f)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(TVector3::CrossProduct({1, 0, 0}, {0, 1, 0}), TVector3(0, 0, 1)));
  EXPECT_NEAR(TVector3(3, 4, 0).AdjustToLength(10).X, 6, 1e-5);
}

TEST(VectorRecords, Tolerances)
{
  // The default tolerance depends on the precision: 0.0001 still counts as zero for Single, while
  // the limit for Double lies between 1e-12 and 1e-11.
  EXPECT_TRUE(TVector3(0.0001f, 0, 0).IsZero());
  EXPECT_FALSE(TVector3(0.0002f, 0, 0).IsZero());
  EXPECT_TRUE(TVector3Double(1e-12, 0, 0).IsZero());
  EXPECT_FALSE(TVector3Double(1e-11, 0, 0).IsZero());
  // The default tolerance grows with the size of the values: a gap of 0.05 passes at 1000, yet
  // 0.001 fails next to zero. An explicit 0 asks for an exact match and doesn't select the
  // default.
  EXPECT_TRUE(TVector3::Equals({1000, 0, 0}, {1000.05f, 0, 0}));
  EXPECT_FALSE(TVector3::Equals({1000, 0, 0}, {1000.05f, 0, 0}, 0));
  EXPECT_TRUE(TVector3::Equals({0, 0, 0}, {0.00005f, 0, 0}));
  EXPECT_FALSE(TVector3::Equals({0, 0, 0}, {0.001f, 0, 0}));
  EXPECT_TRUE(TVector3::Equals({0, 0, 0}, {0.001f, 0, 0}, 0.01f));
  EXPECT_TRUE(TVector3::PerfectlyEquals({0, 0, 0}, {-0.0f, 0, 0}));
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  const TVector3 WithNaN(NaN, 0, 0);
  // NaN differs from itself in each of these comparisons, even with a tolerance of 1.
  EXPECT_FALSE(TVector3::Equals(WithNaN, WithNaN));
  EXPECT_FALSE(TVector3::Equals(WithNaN, WithNaN, 1));
  EXPECT_FALSE(TVector3::PerfectlyEquals(WithNaN, WithNaN));
  EXPECT_FALSE(WithNaN.IsZero());
  EXPECT_FALSE(WithNaN.IsPerfectlyZero());
  // An infinity is the same value as itself (their difference is NaN).
  const float Inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(TVector3::Equals({Inf, -Inf, 0}, {Inf, -Inf, 0}));
  EXPECT_FALSE(TVector3::Equals({Inf, 0, 0}, {-Inf, 0, 0}));
  // A tolerance scaled by an infinite value would itself be infinite and accept any finite number,
  // so this pair has to be told apart first.
  EXPECT_FALSE(TVector3::Equals({Inf, 0, 0}, {3e38f, 0, 0}));
  const double DInf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(TVector3Double::Equals({0, 0, -DInf}, {0, 0, -DInf}));
}

TEST(VectorRecords, TextForms)
{
  EXPECT_EQ(TVector3(1, 0.5f, -2.25f).ToString(), "1 0.5 -2.25");
  EXPECT_EQ(TVector2(0, 100).ToString(), "0 100");
  // The text keeps at most five decimals here and drops trailing zeros, so it doesn't always read
  // back to the same value. ToRawString takes its precision from the caller's format.
  EXPECT_EQ(TVector3(1.0f / 3, 0, 0).ToString(), "0.33333 0 0");
  EXPECT_EQ(TVector3Double(1.0 / 3, 2, 0).ToString(), "0.33333 2 0");
  EXPECT_EQ(TVector2(1.5f, 2).ToRawString("%g"), "1.5 2");
  EXPECT_EQ(TVector4(1, 2, 3, 4).ToRawString("%.1f"), "1.0 2.0 3.0 4.0");
}

TEST(VectorRecords, TextOfLargeCoordinatesKeepsExponents)
{
  // From 1E20 up the coordinates come in general format; trimming the zeros of the
  // fraction must leave the exponent whole.
  const TVector3 V(1e30f, 2e20f, -1.5e25f);
  // The digits show the value actually stored, as 1e30 has no exact Single form. With 20
  // significant digits, reading the text back gives the same floats.
  EXPECT_EQ(V.ToString(), "1.0000000150474662199E30 2.0000000400817546854E20 -1.4999999919496041675E25");
  EXPECT_TRUE(TVector3::PerfectlyEquals(Vector3FromString(V.ToString()), V));
  // 1e21 is exact in Double, so the whole fraction is trimmed along with its point, leaving 1E21.
  EXPECT_EQ(TVector3Double(1e30, 0, 1e21).ToString(), "1.0000000000000000199E30 0 1E21");
}

TEST(VectorText, Parsing)
{
  EXPECT_TRUE(TVector3::PerfectlyEquals(Vector3FromString("1 2 3"), TVector3(1, 2, 3)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Vector3FromString("1.5 -2e3 0.25"), TVector3(1.5f, -2000, 0.25f)));
  // Runs of spaces, tabs and line ends separate numbers and may also lead or trail. A form feed is
  // no separator, as the list of bad inputs below shows.
  EXPECT_TRUE(TVector3::PerfectlyEquals(Vector3FromString("  1\t2\r\n 3 "), TVector3(1, 2, 3)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Vector3FromString("0.1 0 0"), TVector3(0.1f, 0, 0)));
  try {
    Vector3FromString("1 2 3 4");
    FAIL();
  } catch (const EConvertError &E) {
    EXPECT_STREQ(E.what(), "Expected end of data when reading vector from string");
  }
  // These are, in turn, a missing component, commas as separators, a word that isn't a number and
  // a form feed between numbers.
  for (const char *Bad : {"1 2", "1,2,3", "1 2 x", "1 2\f3"})
    EXPECT_THROW(Vector3FromString(Bad), EConvertError) << Bad;
  EXPECT_THROW(Vector4FromString("1 2 3"), EConvertError);
  EXPECT_TRUE(TVector4::PerfectlyEquals(Vector4FromString("1 2 3 4"), TVector4(1, 2, 3, 4)));

  const char *Old = std::setlocale(LC_NUMERIC, nullptr);
  // The text from setlocale may be overwritten by the next call, so it is copied before the locale
  // changes.
  const std::string Saved = Old ? Old : "C";
  // Both locales write a decimal comma, which must not affect parsing or printing. If neither is
  // installed, this part is skipped.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    EXPECT_TRUE(TVector2::PerfectlyEquals(Vector2FromString("0.5 0.25"), TVector2(0.5f, 0.25f)));
    EXPECT_EQ(TVector2(0.5f, 1).ToString(), "0.5 1");
  }
  // EXPECT lets the test go on after a failed comparison, so the restore is still reached and
  // later tests don't inherit the comma.
  std::setlocale(LC_NUMERIC, Saved.c_str());
}

TEST(IntegerVectors, ArithmeticWrapsAndPrints)
{
  // Byte arithmetic wraps modulo 256: 200 + 100 = 300 becomes 44, and 10 - 20 below becomes 246.
  EXPECT_TRUE((TVector3Byte(200, 10, 0) + TVector3Byte(100, 10, 1)) == TVector3Byte(44, 20, 1));
  EXPECT_TRUE((TVector3Byte(10, 0, 0) - TVector3Byte(20, 0, 0)) == TVector3Byte(246, 0, 0));
  EXPECT_TRUE(-TVector3Byte(1, 0, 255) == TVector3Byte(255, 0, 1));
  EXPECT_TRUE(-TVector2Cardinal(1, 0) == TVector2Cardinal(4294967295u, 0));
  const Integer MinInt = std::numeric_limits<Integer>::min();
  // The smallest Integer has no positive counterpart, so its negation wraps to itself. Signed
  // overflow is undefined in C++, so the operators can't rely on plain signed arithmetic for this.
  EXPECT_EQ((-TVector2Integer(MinInt, 1)).X, MinInt);
  EXPECT_EQ((TVector2Integer(std::numeric_limits<Integer>::max(), 0) + TVector2Integer(1, 0)).X, MinInt);
  EXPECT_EQ(TVector4Integer(1, -2, 3, -4).ToString(), "1 -2 3 -4");
  // Bytes must print as numbers, although streams treat byte-sized types as characters.
  EXPECT_EQ(TVector2Byte(255, 0).ToString(), "255 0");
  EXPECT_EQ(TVector2SmallInt(-5, 7).ToString(), "-5 7");
  EXPECT_TRUE(TVector3Byte::Zero().IsZero());
  EXPECT_FALSE(TVector3Byte(0, 0, 1).IsZero());
  EXPECT_FALSE(TVector3Byte(1, 2, 3) == TVector3Byte(1, 2, 4));
  TVector3Integer V(4, 5, 6);
  EXPECT_EQ(V.Items(2), 6);
  // Index 3 is past the last component, and the write is ignored without raising.
  V.SetItems(3, 9);
  EXPECT_TRUE(V == TVector3Integer(4, 5, 6));
  TVector4Byte B(1, 2, 3, 4);
  EXPECT_EQ(B.ZW.X, 3);
  EXPECT_EQ(B.XYZ.Z, 3);
}

TEST(IntegerVectors, ColourConversions)
{
  // Components are limited to 0..1, scaled by 255 and rounded: 0.5 gives 127.5 and then 128, 1.2
  // ends at 255 and -0.1 at 0.
  EXPECT_TRUE(Vector3Byte(TVector3(0.5f, 1.2f, -0.1f)) == TVector3Byte(128, 255, 0));
  EXPECT_TRUE(Vector4Byte(TVector4(1, 1, 1, 0.498f)) == TVector4Byte(255, 255, 255, 127));
  // The products are ties in Single, 178.5, 76.5 and 229.5, and ties go to the even number.
  // Rounding halves up would give 179 and 77.
  EXPECT_TRUE(Vector3Byte(TVector3(0.7f, 0.3f, 0.9f)) == TVector3Byte(178, 76, 230));
  // NaN has no defined conversion to an integer, so it has to be caught and become 0.
  EXPECT_EQ(Vector3Byte(TVector3(std::numeric_limits<float>::quiet_NaN(), 0, 0)).X, 0);
  EXPECT_TRUE(TVector3::Equals(Vector3(TVector3Byte(255, 0, 51)), TVector3(1, 0, 0.2f)));
  EXPECT_EQ(Vector3(TVector3Byte(255, 0, 51)).X, 1);
  // The same tie rule applies after blending: 127.5 becomes 128, but 0.5 becomes 0.
  EXPECT_TRUE(Lerp(0.5f, TVector3Byte(0, 0, 0), TVector3Byte(255, 255, 1)) == TVector3Byte(128, 128, 0));
  EXPECT_TRUE(Lerp(2, TVector3Byte(0, 0, 0), TVector3Byte(200, 200, 200)) == TVector3Byte(255, 255, 255));
  // Factors outside 0..1 extrapolate first and the result is limited afterwards: 10 - 190 = -180
  // ends at 0.
  EXPECT_TRUE(Lerp(-1, TVector2Byte(10, 0), TVector2Byte(200, 0)) == TVector2Byte(0, 0));
  EXPECT_TRUE(TVector2::PerfectlyEquals(Vector2(TVector2Integer(3, -4)), TVector2(3, -4)));
}

TEST(VectorConstruction, ConversionsAndInterpolation)
{
  EXPECT_TRUE(TVector3::PerfectlyEquals(Vector3(Vector2(1, 2), 3), TVector3(1, 2, 3)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(Vector4(TVector3(1, 2, 3), 4), TVector4(1, 2, 3, 4)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(Vector4(TVector2(1, 2), 3, 4), TVector4(1, 2, 3, 4)));
  const TVector3 R = Vector3(TVector3Double(0.1, 1e300, -1e300));
  EXPECT_EQ(R.X, 0.1f);
  EXPECT_EQ(R.Y, std::numeric_limits<float>::infinity());
  EXPECT_EQ(R.Z, -std::numeric_limits<float>::infinity());
  // Widening keeps the rounded Single value, so the expected number is double(0.1f) and not 0.1.
  EXPECT_EQ(Vector3Double(Vector3(0.1f, 0, 0)).X, double(0.1f));
  math_test::TRandom Random(7);
  const TMatrix4 M = Random.Matrix4(-100, 100);
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(Matrix4(Matrix4Double(M)), M));
  EXPECT_TRUE(
      TVector3::PerfectlyEquals(Lerp(0.25f, TVector3(0, 0, 0), TVector3(4, 8, 12)), TVector3(1, 2, 3)));
  EXPECT_TRUE(TVector2::PerfectlyEquals(Lerp(-1.0f, TVector2(0, 0), TVector2(1, 1)), TVector2(-1, -1)));
  // The last two arguments multiply to a fraction of the way, not a distance: 0.1 * 2 = 0.2 of 10
  // gives 2. A product above 1 stops at the target, while a negative one moves away from it, as
  // the next two lines show.
  EXPECT_EQ(MoveTowards(0, 10, 0.1f, 2), 2);
  EXPECT_EQ(MoveTowards(0, 10, 1, 2), 10);
  EXPECT_EQ(MoveTowards(0, 10, -0.1f, 2), -2);
  EXPECT_TRUE(
      TVector3::PerfectlyEquals(MoveTowards(TVector3(0, 0, 0), TVector3(1, 2, 3), 5, 5), TVector3(1, 2, 3)));

  const TVector2 V(1, 2);
  const TVector2 S = SwapEndian(V);
  // 1.0f has the bits 0x3F800000, and reversing its bytes gives 0x0000803F. Bytes are swapped
  // inside each component, and the components keep their places.
  EXPECT_EQ(std::bit_cast<Cardinal>(S.X), 0x0000803Fu);
  EXPECT_TRUE(TVector2::PerfectlyEquals(SwapEndian(S), V));
  // This and the next check expect a little-endian machine, where LEtoN changes nothing and NtoBE
  // swaps.
  EXPECT_TRUE(TVector2::PerfectlyEquals(LEtoN(V), V));
  EXPECT_TRUE(TVector2::PerfectlyEquals(NtoBE(V), S));
  TVector3 A(1, 2, 3), B(4, 5, 6);
  SwapValues(A, B);
  EXPECT_TRUE(TVector3::PerfectlyEquals(A, TVector3(4, 5, 6)) &&
              TVector3::PerfectlyEquals(B, TVector3(1, 2, 3)));
}

TEST(VectorGeometry, DistancesAndAngles)
{
  EXPECT_EQ(PointsDistance(TVector2(0, 0), TVector2(3, 4)), 5);
  EXPECT_EQ(PointsDistanceSqr(TVector3(1, 2, 3), TVector3(1, 2, 5)), 4);
  // The last argument names the axis to ignore: 3 * 3 + 4 * 4 = 25, without the difference of 5 in
  // Z. An axis outside 0..2 raises.
  EXPECT_EQ(PointsDistance2DSqr(TVector3(1, 2, 3), TVector3(4, 6, 8), 2), 25);
  EXPECT_THROW(PointsDistance2DSqr(TVector3(), TVector3(), 3), EInternalError);
  EXPECT_THROW(PointsDistance2DSqr(TVector3(), TVector3(), -1), EInternalError);

  const float Pi = std::numbers::pi_v<float>;
  EXPECT_FLOAT_EQ(AngleRadBetweenVectors({1, 0, 0}, {0, 2, 0}), Pi / 2);
  EXPECT_FLOAT_EQ(AngleRadBetweenVectors({1, 0, 0}, {-3, 0, 0}), Pi);
  try {
    // The two lengths count together: 0.09 * 0.09 = 0.0081 is treated as zero, while 0.1 * 0.1 =
    // 0.01 is accepted. That is why a length of 0.01 passes below when paired with 10.
    AngleRadBetweenVectors({0.09f, 0, 0}, {0, 0.09f, 0});
    FAIL();
  } catch (const EVectorInvalidOp &E) {
    EXPECT_STREQ(E.what(), "Cannot calculate angle between vectors, at least one of the vectors is zero");
  }
  EXPECT_FLOAT_EQ(AngleRadBetweenVectors({0.1f, 0, 0}, {0, 0.1f, 0}), Pi / 2);
  EXPECT_FLOAT_EQ(AngleRadBetweenVectors({0.01f, 0, 0}, {0, 10, 0}), Pi / 2);
  const TVector3 U = TVector3(1, 1e-4f, 0).Normalize();
  // Rounding can push the cosine of nearly equal directions just above 1, where the arc cosine is
  // NaN, so it has to be limited first.
  EXPECT_FALSE(std::isnan(AngleRadBetweenVectors(U, U * 1.0000001f)));
  EXPECT_FLOAT_EQ(RotationAngleRadBetweenVectors({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), Pi / 2);
  // The axis decides the sign: turning it round turns the same quarter turn negative.
  EXPECT_FLOAT_EQ(RotationAngleRadBetweenVectors({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), -Pi / 2);
  EXPECT_EQ(CosAngleBetweenNormals({1, 0, 0}, {1.0001f, 0, 0}), 1);
}

TEST(VectorGeometry, Rotations)
{
  const float Pi = std::numbers::pi_v<float>;
  EXPECT_TRUE(
      math_test::VectorNear({0, 1, 0}, RotatePointAroundAxisRad(Pi / 2, {1, 0, 0}, {0, 0, 1}), 1e-6f));
  // The axis has length 5, so it must be normalized inside. The quarter turn needs no sine or
  // cosine and can be compared exactly.
  EXPECT_TRUE(TVector3::PerfectlyEquals(RotatePointAroundAxis90({1, 0, 0}, {0, 0, 5}), TVector3(0, 1, 0)));
  EXPECT_TRUE(
      TVector3::PerfectlyEquals(RotatePointAroundAxisMinus90({1, 0, 0}, {0, 0, 5}), TVector3(0, -1, 0)));
  // A zero axis defines no rotation, and the point comes back unchanged.
  EXPECT_TRUE(
      TVector3::PerfectlyEquals(RotatePointAroundAxisRad(1, {1, 2, 3}, {0, 0, 0}), TVector3(1, 2, 3)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(RotatePointAroundAxis90({1, 2, 3}, {0, 0, 0}), TVector3(1, 2, 3)));
  EXPECT_TRUE(math_test::VectorNear({-1, 2, -3}, RotatePointAroundAxisDeg(180, {1, 2, 3}, {0, 1, 0}), 1e-5f));
  // The four-component form holds the axis in XYZ and the angle in radians in W.
  EXPECT_TRUE(math_test::VectorNear({0, 0, 1}, RotatePointAroundAxis({1, 0, 0, Pi / 2}, {0, 1, 0}), 1e-6f));
  const TVector2 R = RotatePoint2D({1, 0}, Pi / 2);
  EXPECT_NEAR(R.X, 0, 1e-6);
  EXPECT_NEAR(R.Y, 1, 1e-6);

  // Rotations agree with the rotation matrices for random axes and angles.
  math_test::TRandom Random(11);
  for (int I = 0; I < 200; ++I) {
    // The axes are not unit vectors, so both the matrix and the direct rotation have to normalize
    // them to agree.
    const TVector3 Axis = Random.Vector3(-3, 3), P = Random.Vector3(-10, 10);
    const float Angle = Random.Float(-7, 7);
    EXPECT_TRUE(math_test::VectorNear(RotationMatrixRad(Angle, Axis).MultPoint(P),
                                      RotatePointAroundAxisRad(Angle, P, Axis), 1e-4f));
  }
}

TEST(VectorGeometry, DominantCoordinates)
{
  // On a tie the lowest index wins, for the smallest and for the absolute variants as well.
  EXPECT_EQ(MaxVectorCoord(TVector3(2, 2, 1)), 0);
  EXPECT_EQ(MinVectorCoord(TVector3(2, 1, 1)), 1);
  EXPECT_EQ(MaxAbsVectorCoord(TVector3(1, -3, 3)), 1);
  EXPECT_EQ(MaxAbsVectorCoord(TVector3(1, -1, 1)), 0);
  EXPECT_EQ(MinAbsVectorCoord(TVector3(-1, 1, 2)), 0);
  EXPECT_EQ(MaxAbsVectorCoord(TVector4(0, 0, 0, -1)), 3);
  EXPECT_EQ(MaxAbsVectorCoord(TVector3Double(0, -2, 1)), 1);
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  // NaN in Y isn't picked as the largest, and the result stays at 1 in X.
  EXPECT_EQ(MaxVectorCoord(TVector3(1, NaN, 0)), 0);
  T3DAxis Max, Middle, Min;
  SortAbsVectorCoord({1, -5, 3}, Max, Middle, Min);
  EXPECT_EQ(std::vector<int>({Max, Middle, Min}), std::vector<int>({1, 2, 0}));
  // With equal sizes the axes come out in index order. The three results must remain different
  // axes, even when nothing separates the values.
  SortAbsVectorCoord({2, 2, 2}, Max, Middle, Min);
  EXPECT_EQ(std::vector<int>({Max, Middle, Min}), std::vector<int>({0, 1, 2}));
}

TEST(VectorGeometry, PerpendicularParallelOrthogonal)
{
  EXPECT_TRUE(VectorsPerpendicular({1, 0, 0}, {0.00005f, 1, 0}));
  EXPECT_TRUE(VectorsParallel({1, 2, 3}, {-2, -4, -6}));
  // A zero vector counts as parallel to any other, on either side of the call.
  EXPECT_TRUE(VectorsParallel({0, 0, 0}, {1, 2, 3}));
  EXPECT_TRUE(VectorsParallel({1, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(VectorsParallel({1, 0, 0}, {1, 1, 0}));
  EXPECT_TRUE(AreParallelVectorsSameDirection({0, -2, 0}, {0, -1, 0}));
  EXPECT_FALSE(AreParallelVectorsSameDirection({0, -2, 0}, {0, 1, 0}));
  // Swapping two components and negating one makes the dot product vanish: 1 * 2 + 2 * -1 = 0.
  EXPECT_TRUE(TVector3::PerfectlyEquals(AnyOrthogonalVector(TVector3(1, 2, 3)), TVector3(2, -1, 0)));
  // X is tiny and Y is zero, so swapping those two would give almost a zero vector. Z and Y are
  // used here instead, giving (0, 5, -0.0).
  const TVector3 O = AnyOrthogonalVector(TVector3(0.00001f, 0, 5));
  EXPECT_TRUE(TVector3::PerfectlyEquals(O, TVector3(0, 5, 0)));
  EXPECT_TRUE(std::signbit(O.Z));
  TVector3 V(1, 1, 0);
  MakeVectorOrthogonal(V, {0, 1, 0});
  // Removing the Y part leaves (1, 0, 0), which is scaled back to the original length, the square
  // root of 2.
  EXPECT_TRUE(math_test::VectorNear({std::sqrt(2.0f), 0, 0}, V, 1e-5f));
  // The input is parallel to the given direction, so removing that part leaves nothing. Some other
  // orthogonal vector has to be supplied.
  EXPECT_TRUE(TVector3::PerfectlyEquals(OrthogonalizedVector({0, 3, 0}, {0, 1, 0}), TVector3(1, -0.0f, 0)));
  TVector3 V1(2, 0, 0);
  MakeVectorsAngleRadOnTheirPlane(V1, {0, 1, 0}, std::numbers::pi_v<float> / 4, {9, 9, 9});
  // V1 keeps its length of 2 and now lies 45 degrees from Y, so both components are 2 * cos(45°),
  // about 1.414.
  EXPECT_TRUE(math_test::VectorNear({std::sqrt(2.0f), std::sqrt(2.0f), 0}, V1, 1e-5f));
}

TEST(FreeFunctions, EqualTheRecordOperations)
{
  EXPECT_TRUE(VecSame(TVector2(1, 2), TVector2(1.00005f, 2)));
  EXPECT_FALSE(VecSame(TVector2(1, 2), TVector2(1.00005f, 2), 0));
  EXPECT_TRUE(VecSame(TVector2(1, 2), TVector2(1.00005f, 2), 0.001f));
  EXPECT_TRUE(VecIsExactlyZero(TVector3(-0.0f, 0, 0)));
  EXPECT_TRUE(VecIsExactlyZero(TVector3Integer(0, 0, 0)));
  EXPECT_TRUE(VecIsZero(TVector3(0.00005f, 0, 0)));
  EXPECT_TRUE(TVector2::Equals(VecWithLength(TVector2(3, 4), 10), TVector2(6, 8)));
  EXPECT_TRUE(VecNormalized(TVector3(0, 0, 0)).IsPerfectlyZero());
  TMatrix3 M;
  M.SetColumns(0, {1, 2, 3});
  M.SetColumns(1, {4, 5, 6});
  M.SetColumns(2, {7, 8, 9});
  // The matrix is filled by columns, so row 1 collects the second value of each: 2, 5 and 8.
  EXPECT_TRUE(TVector3::PerfectlyEquals(MatRow(M, 1), TVector3(2, 5, 8)));
  EXPECT_TRUE(TVector2::PerfectlyEquals(Vec2(TVector3(1, 2, 3)), TVector2(1, 2)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Vec3(TVector4(1, 2, 3, 4)), TVector3(1, 2, 3)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(VecFromText<TVector3>("1 2 3"), TVector3(1, 2, 3)));
  EXPECT_EQ(VecRawText(TVector2(1.5f, 2)), "1.5 2");
  EXPECT_EQ(VecText(TVector3Byte(1, 2, 3)), "1 2 3");
  EXPECT_TRUE(VecIdentical(TVector3Cardinal(1, 2, 3), TVector3Cardinal(1, 2, 3)));
  EXPECT_EQ(MatRawText(TMatrix2::Identity(), ""), "1 0\n0 1");
  EXPECT_TRUE(FloatSame(1000, 1000.05f));
  EXPECT_FALSE(FloatSame(1, 1.001f));
  EXPECT_TRUE(FloatIsZero(-0.0001f));
  EXPECT_EQ(FloatFixedText(1.5f), "1.50");
  EXPECT_EQ(FloatGeneralText(0.5f), "0.5");
  EXPECT_EQ(VecCross(TVector3(0, 1, 0), TVector3(0, 0, 1)).X, 1);
}
