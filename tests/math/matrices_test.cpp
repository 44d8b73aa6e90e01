// Matrix records and transformation matrices, checked against glm and Eigen.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <numbers>

#include <eigen3/Eigen/Dense>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/exceptions.h"
#include "engine/math/vectors.h"
#include "math_test_utils.h"

using namespace zelmar;
using math_test::MatrixNear;
using math_test::TRandom;
using math_test::VectorNear;

namespace {

glm::mat4 ToGlm(const TMatrix4 &M)
{
  glm::mat4 R;
  // A raw copy is enough because both sides hold 16 floats column by column; a change to the
  // layout of Data would break every glm comparison here.
  std::memcpy(glm::value_ptr(R), M.Data, sizeof(M.Data));
  return R;
}

TMatrix4 FromGlm(const glm::mat4 &M)
{
  TMatrix4 R;
  std::memcpy(R.Data, glm::value_ptr(M), sizeof(R.Data));
  return R;
}

// Eigen indexes by (row, column) while Data is [column][row], hence the swapped subscripts.
// Widening to double lets the reference results be computed more precisely than the float code
// under test.
Eigen::Matrix4d ToEigen(const TMatrix4 &M)
{
  Eigen::Matrix4d R;
  for (int C = 0; C < 4; ++C)
    for (int Row = 0; Row < 4; ++Row)
      R(Row, C) = M.Data[C][Row];
  return R;
}

/* A random well-conditioned affine or projective matrix. */
TMatrix4 RandomRegular(TRandom &Random, bool Affine)
{
  // Redraws until the matrix is far enough from singular. The number of draws consumed therefore
  // varies, but stays repeatable for a given seed.
  for (;;) {
    TMatrix4 M = Random.Matrix4(-2, 2);
    if (Affine) {
      // Clears the bottom row, which is element 3 of each column, so that W stays 1 for points.
      M.Data[0][3] = M.Data[1][3] = M.Data[2][3] = 0;
      M.Data[3][3] = 1;
    }
    Eigen::JacobiSVD<Eigen::Matrix4d> Svd(ToEigen(M));
    const auto S = Svd.singularValues();
    // Eigen sorts singular values in decreasing order, so S(3) is the smallest and S(0) / S(3) is
    // the condition number.
    if (S(3) > 0.05 && S(0) / S(3) < 100)
      return M;
  }
}

} // namespace

TEST(MatrixRecords, LayoutMatchesOpenGL)
{
  TMatrix4 M = TranslationMatrix(1, 2, 3);
  const float *P = &M.Data[0][0];
  // The translation is column 3, so its X sits at index 3 * 4 + 0 = 12.
  EXPECT_EQ(P[12], 1);
  EXPECT_EQ(P[13], 2);
  EXPECT_EQ(P[14], 3);
  const glm::mat4 G = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(M, FromGlm(G)));
}

TEST(MatrixRecords, ProductsAgreeWithGlm)
{
  TRandom Random(1);
  for (int I = 0; I < 500; ++I) {
    const TMatrix4 A = Random.Matrix4(-10, 10), B = Random.Matrix4(-10, 10);
    // Elements reach 4 * 10 * 10 = 400, where float rounding is around 1e-5 per operation, so 1e-3
    // leaves room for a different order of summation.
    EXPECT_TRUE(MatrixNear(FromGlm(ToGlm(A) * ToGlm(B)), A * B, 1e-3));
    const TVector4 V(Random.Float(-5, 5), Random.Float(-5, 5), Random.Float(-5, 5), Random.Float(-5, 5));
    const glm::vec4 GV = ToGlm(A) * glm::vec4(V.X, V.Y, V.Z, V.W);
    const TVector4 R = A * V;
    for (int K = 0; K < 4; ++K)
      EXPECT_NEAR(R.Data[K], GV[K], 1e-3);
    const glm::vec4 GT = glm::transpose(ToGlm(A)) * glm::vec4(V.X, V.Y, V.Z, V.W);
    const TVector4 T = A.TransposeMultiply(V);
    for (int K = 0; K < 4; ++K)
      EXPECT_NEAR(T.Data[K], GT[K], 1e-3);
    // Transposing only moves elements, so the match must be exact.
    EXPECT_TRUE(TMatrix4::PerfectlyEquals(FromGlm(glm::transpose(ToGlm(A))), A.Transpose()));
  }
}

TEST(MatrixRecords, InverseAndDeterminantAgreeWithEigen)
{
  TRandom Random(2);
  for (int I = 0; I < 1000; ++I) {
    // Even rounds use affine matrices, odd rounds general ones with a random bottom row.
    const TMatrix4 M = RandomRegular(Random, I % 2 == 0);
    const Eigen::Matrix4d E = ToEigen(M);
    // The tolerance is absolute for determinants up to 1 in magnitude and relative above that.
    EXPECT_NEAR(M.Determinant(), E.determinant(), 1e-4 * std::max(1.0, std::fabs(E.determinant())));
    TMatrix4 Inv;
    ASSERT_TRUE(M.TryInverse(Inv));
    const Eigen::Matrix4d EInv = E.inverse();
    // Errors are measured against the largest element of the inverse, because small elements come
    // from cancelling larger terms and can't keep their own relative precision.
    const double Scale = EInv.cwiseAbs().maxCoeff();
    for (int C = 0; C < 4; ++C)
      for (int R = 0; R < 4; ++R)
        ASSERT_NEAR(Inv.Data[C][R], EInv(R, C), 1e-4 * Scale) << I;
    // The double family against the same reference, tighter.
    TMatrix4Double InvD;
    ASSERT_TRUE(Matrix4Double(M).TryInverse(InvD));
    for (int C = 0; C < 4; ++C)
      for (int R = 0; R < 4; ++R)
        ASSERT_NEAR(InvD.Data[C][R], EInv(R, C), 1e-10 * Scale);
  }
  // 3x3 and 2x2.
  for (int I = 0; I < 200; ++I) {
    TMatrix3Double M;
    Eigen::Matrix3d E;
    // One draw fills both matrices, so they hold identical doubles and no conversion error enters
    // the comparison.
    for (int C = 0; C < 3; ++C)
      for (int R = 0; R < 3; ++R)
        E(R, C) = M.Data[C][R] = Random.Float(-3, 3);
    // Nearly singular draws are skipped, as they would magnify rounding past the tight tolerances
    // below.
    if (std::fabs(E.determinant()) < 0.1)
      continue;
    EXPECT_NEAR(M.Determinant(), E.determinant(), 1e-9);
    TMatrix3Double Inv;
    ASSERT_TRUE(M.TryInverse(Inv));
    const Eigen::Matrix3d EInv = E.inverse();
    for (int C = 0; C < 3; ++C)
      for (int R = 0; R < 3; ++R)
        EXPECT_NEAR(Inv.Data[C][R], EInv(R, C), 1e-8);
  }
  TMatrix2 M2;
  M2.SetColumns(0, {1, 2});
  M2.SetColumns(1, {3, 4});
  // 1 * 4 - 3 * 2 = -2, exact in float.
  EXPECT_EQ(M2.Determinant(), -2);
  TMatrix2 I2;
  ASSERT_TRUE(M2.TryInverse(I2));
  EXPECT_TRUE(MatrixNear(TMatrix2::Identity(), M2 * I2, 1e-6));
}

/* Whether Inv is Eigen's inverse of M (computed in double), element by element relative to the
   inverse's largest element. */
::testing::AssertionResult InverseAgreesWithEigen(const TMatrix4 &M, const TMatrix4 &Inv, double Tolerance)
{
  // The double inverse copes with the extreme scales used below: entries near 1e30 give a
  // determinant near 1e120, well inside the double range.
  const Eigen::Matrix4d EInv = ToEigen(M).inverse();
  const double Scale = EInv.cwiseAbs().maxCoeff();
  // An infinite or NaN element is reported as a failure whatever the tolerance.
  for (int C = 0; C < 4; ++C)
    for (int R = 0; R < 4; ++R)
      if (!std::isfinite(Inv.Data[C][R]) || !(std::fabs(Inv.Data[C][R] - EInv(R, C)) <= Tolerance * Scale))
        return ::testing::AssertionFailure() << "element [" << C << ", " << R << "]: " << Inv.Data[C][R]
                                             << ", Eigen " << EInv(R, C) << "\nof\n"
                                             << M.ToString("  ");
  return ::testing::AssertionSuccess();
}

TEST(MatrixRecords, InverseOfScaledMatricesAgreesWithEigen)
{
  // Scale changes the determinant by Scale^4, far out of the single range at both ends: a
  // determinant that overflows or underflows is no singularity, and never yields a zero or NaN
  // inverse reported as success.
  TRandom Random(21);
  // The scales stop at 1e-30 and 1e30 so that both the entries and their reciprocals still fit in
  // a float. At 1e13 the determinant is already near 1e52, beyond the float maximum of about
  // 3.4e38.
  for (const double Scale : {1e-30, 1e-13, 1e-9, 1e-4, 1e-2, 1e2, 1e4, 1e9, 1e13, 1e30}) {
    for (int I = 0; I < 50; ++I) {
      TMatrix4 M = RandomRegular(Random, I % 2 == 0);
      // Every element is scaled, the bottom row included, so the condition number stays as
      // RandomRegular chose it, apart from rounding.
      for (auto &Column : M.Data)
        for (auto &E : Column)
          E = static_cast<float>(E * Scale);
      TMatrix4 Inv;
      ASSERT_TRUE(TryMatrixInverse(M, Inv)) << Scale;
      ASSERT_TRUE(InverseAgreesWithEigen(M, Inv, 1e-4)) << Scale;
      // The single-precision member may refuse such a matrix, but when it reports success the
      // result must be right, within a looser tolerance.
      if (M.TryInverse(Inv)) {
        ASSERT_TRUE(InverseAgreesWithEigen(M, Inv, 1e-3)) << Scale;
      }
    }
  }
  // Far translations make the translation column long beside the others: the single-precision
  // test may give up, the double retry inverts.
  for (const float Far : {1e3f, 1e5f, 1e7f}) {
    const TMatrix4 M = TranslationMatrix(Far, -Far / 3, Far / 7) * RotationMatrixRad(0.7f, {1, 2, 3}) *
                       ScalingMatrix({0.5f, 2, 3});
    TMatrix4 Inv;
    ASSERT_TRUE(TryMatrixInverse(M, Inv)) << Far;
    EXPECT_TRUE(InverseAgreesWithEigen(M, Inv, 1e-5)) << Far;
  }
  for (const float Scale : {1e-13f, 1e13f, 1e30f}) {
    // Here the W element stays 1, so the scale enters the determinant cubed: 1e13 gives 1e39,
    // which overflows a float, and 1e-13 gives 1e-39, below the smallest normal one.
    const TMatrix4 M = ScalingMatrix({Scale, Scale, Scale});
    TMatrix4 Inv;
    ASSERT_TRUE(TryMatrixInverse(M, Inv)) << Scale;
    EXPECT_TRUE(InverseAgreesWithEigen(M, Inv, 1e-6)) << Scale;
    // The W element makes the inverse's largest element at least 1, so for Scale = 1e30 the
    // expected 1e-30 lies within tolerance of zero. Only this check catches a corner flushed to
    // zero.
    EXPECT_NE(Inv.Data[0][0], 0) << Scale;
  }
}

TEST(MatrixRecords, ExactlySingularMatricesHaveNoInverse)
{
  // Integer matrices of rank 3 (one column a combination of the others) whose float
  // determinant rounds to non-zero: the entries reach 1e3, the products 1e12 > 2^24.
  TRandom Random(22);
  // Counts the rounds in which rounding hides the singularity from a plain comparison of the
  // determinant with zero.
  int RoundedToNonZero = 0;
  for (int I = 0; I < 2000; ++I) {
    TMatrix4 M;
    for (int C = 0; C < 3; ++C)
      for (int R = 0; R < 4; ++R)
        M.Data[C][R] = static_cast<float>(Random.Int(-1000, 1000));
    // With factors up to 3 the dependent column reaches at most 9000. Integers that small are
    // exact in float, so the matrix is singular exactly and not just approximately.
    const int A = Random.Int(-3, 3), B = Random.Int(-3, 3), K = Random.Int(-3, 3);
    for (int R = 0; R < 4; ++R)
      M.Data[3][R] = A * M.Data[0][R] + B * M.Data[1][R] + K * M.Data[2][R];
    // A value of 3 swaps the column with itself and leaves it last.
    const int Swap = Random.Int(0, 3); // the dependent column anywhere
    for (int R = 0; R < 4; ++R)
      std::swap(M.Data[Swap][R], M.Data[3][R]);
    // Confirms the setup independently, before the code under test is asked.
    ASSERT_LT(Eigen::FullPivLU<Eigen::Matrix4d>(ToEigen(M)).rank(), 4);
    if (M.Determinant() != 0)
      ++RoundedToNonZero;
    TMatrix4 Inv;
    TMatrix4Double InvD;
    EXPECT_FALSE(M.TryInverse(Inv)) << M.ToString("  ");
    // Widening adds no error to the entries, so the double family sees the same exactly singular
    // matrix.
    EXPECT_FALSE(Matrix4Double(M).TryInverse(InvD)) << M.ToString("  ");
    EXPECT_FALSE(TryMatrixInverse(M, Inv)) << M.ToString("  ");
  }
  // Guards the test itself: if the determinant came out as zero nearly every time, the
  // expectations above would prove little.
  EXPECT_GT(RoundedToNonZero, 100); // the cases the test is about
  // 3x3 the same way.
  for (int I = 0; I < 500; ++I) {
    TMatrix3 M3;
    for (int C = 0; C < 2; ++C)
      for (int R = 0; R < 3; ++R)
        M3.Data[C][R] = static_cast<float>(Random.Int(-30000, 30000));
    // The combination reaches 10 * 30000 = 300000, still exact in float, while the products in the
    // determinant go far beyond 2^24.
    for (int R = 0; R < 3; ++R)
      M3.Data[2][R] = 3 * M3.Data[0][R] - 7 * M3.Data[1][R];
    TMatrix3 Inv3;
    EXPECT_FALSE(M3.TryInverse(Inv3)) << M3.ToString("  ");
  }
}

TEST(MatrixRecords, FarTranslationsStayInvertible)
{
  // The translation column does not change the determinant of an affine matrix, so it must not
  // count towards the matrix's scale: scene transforms sit far from the origin.
  const TVector3 Cases[] = {{1e4f, 0, 0}, {1e5f, -3e5f, 2e6f}, {0, 0, -1e7f}};
  for (const TVector3 &T : Cases) {
    // The determinant is 0.5 * 2 * 3 = 3 however far the translation goes.
    const TMatrix4 M = TranslationMatrix(T) * ScalingMatrix(TVector3(0.5f, 2, 3));
    TMatrix4 Inv;
    ASSERT_TRUE(M.TryInverse(Inv)) << T.ToString();
    const TVector3 P(7, -2, 5);
    const TVector3 Back = Inv.MultPoint(M.MultPoint(P));
    // The tolerance grows with the distance because adding and removing a large translation loses
    // low bits. For T = (1e4, 0, 0) it is 1e-3 * 10 = 0.01, while floats near 1e4 are about 0.001
    // apart and the inverse scaling doubles the error.
    EXPECT_NEAR(Back.X, P.X, 1e-3f * std::max(1.0f, T.Length() * 1e-3f)) << T.ToString();
    TMatrix4Double InvD;
    EXPECT_TRUE(Matrix4Double(M).TryInverse(InvD)) << T.ToString();
  }
}

TEST(MatrixRecords, WorkedExamples)
{
  // The text shows one matrix row per line, although storage is by column; the argument is put
  // before each line.
  EXPECT_EQ(TMatrix4::Identity().ToString(""), "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1");
  EXPECT_EQ(TMatrix2::Identity().ToString("  "), "  1 0\n  0 1");
  EXPECT_TRUE(TVector3::PerfectlyEquals(TranslationMatrix(10, 0, 0).MultPoint(TVector3(1, 2, 3)),
                                        TVector3(11, 2, 3)));
  // MultPoint divides by the resulting W: (11, 2, 3) / 2 = (5.5, 1, 1.5).
  TMatrix4 Half = TranslationMatrix(10, 0, 0);
  Half.Data[3][3] = 2;
  EXPECT_TRUE(TVector3::PerfectlyEquals(Half.MultPoint(TVector3(1, 2, 3)), TVector3(5.5f, 1, 1.5f)));

  // With this element zero, W comes out as 0 for any point, so MultPoint has nothing to divide by
  // and must throw.
  TMatrix4 Flat = TMatrix4::Identity();
  Flat.Data[3][3] = 0;
  try {
    Flat.MultPoint(TVector3(1, 2, 3));
    FAIL();
  } catch (const ETransformedResultInvalid &E) {
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the message is left unchecked.
    EXPECT_EQ(std::string(E.what()).rfind(
                  "3D point transformed by 4x4 matrix to a direction, with divisor = 0.00 (0)"
                  ", with matrix:\n1 0 0 0\n",
                  0),
              0u)
        << E.what();
  }
  // A perspective matrix sets W to -Z, so the direction (0, 0, -1) gets W = 1 and would turn into
  // a point. MultDirection must throw instead of dropping W.
  const glm::mat4 Proj = glm::perspective(1.0f, 1.5f, 0.1f, 100.0f);
  try {
    FromGlm(Proj).MultDirection(TVector3(0, 0, -1));
    FAIL();
  } catch (const ETransformedResultInvalid &E) {
    EXPECT_EQ(std::string(E.what()).rfind("3D direction transformed by 4x4 matrix to a point", 0), 0u);
  }
  EXPECT_TRUE(
      TVector2::PerfectlyEquals(TranslationMatrix(1, 2, 3).MultDirection(TVector2(1, 1)), TVector2(1, 1)));

  // The singularity test is relative to the matrix's scale: a small uniform scaling is regular
  // in both families (its determinant, 6.4e-5, is below the absolute tolerance of 1e-4).
  const TMatrix4 S = ScalingMatrix({0.04f, 0.04f, 0.04f});
  // The odd 7 serves as a marker: it shows whether a call wrote to its output. Out is reset to
  // this value before calls whose writes matter.
  TMatrix4 Untouched = TMatrix4::Zero();
  Untouched.Data[1][2] = 7;
  TMatrix4 Out = Untouched;
  EXPECT_TRUE(S.TryInverse(Out));
  // 1 / 0.04 = 25 on each axis.
  TMatrix4 Expected = ScalingMatrix({25, 25, 25});
  EXPECT_TRUE(MatrixNear(Expected, Out, 1e-4));
  TMatrix4Double OutD;
  EXPECT_TRUE(Matrix4Double(S).TryInverse(OutD));
  Out = Untouched;
  EXPECT_TRUE(TryMatrixInverse(S, Out));
  EXPECT_TRUE(MatrixNear(Expected, Out, 1e-4));
  // A failed inversion must leave the output as it was, so callers may keep a fallback value
  // there. The second failing call relies on the first having changed nothing.
  Out = Untouched;
  EXPECT_FALSE(TMatrix4::Zero().TryInverse(Out));
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(Out, Untouched));
  EXPECT_FALSE(TryMatrixInverse(TMatrix4::Zero(), Out));
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(Out, Untouched));
  EXPECT_TRUE(TranslationMatrix(1, 2, 3).TryInverse(Out));
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(Out, TranslationMatrix(-1, -2, -3)));
  EXPECT_EQ(TMatrix4::Identity().Determinant(), 1);
  EXPECT_EQ(TMatrix4::Zero().Determinant(), 0);

  // Negative zero separates the two comparisons: PerfectlyEquals must tell it from 0, while the
  // tolerant Equals must not.
  TMatrix4 NegZero = TMatrix4::Zero();
  NegZero.Data[2][1] = -0.0f;
  EXPECT_FALSE(TMatrix4::PerfectlyEquals(TMatrix4::Zero(), NegZero));
  EXPECT_TRUE(TMatrix4::Equals(TMatrix4::Zero(), NegZero));
  // With tolerance 0 a NaN must match its own copy; with the default tolerance it must match
  // nothing, itself included.
  TMatrix4 WithNaN = TMatrix4::Identity();
  WithNaN.Data[0][0] = std::numeric_limits<float>::quiet_NaN();
  const TMatrix4 Copy = WithNaN;
  EXPECT_TRUE(TMatrix4::Equals(WithNaN, Copy, 0));
  EXPECT_FALSE(TMatrix4::Equals(WithNaN, Copy));

  // Filled by column, so row 1 takes the second element of each: 2, 5, 8. A mix-up of rows and
  // columns would return 4, 5, 6.
  TMatrix3 M3;
  M3.SetColumns(0, {1, 2, 3});
  M3.SetColumns(1, {4, 5, 6});
  M3.SetColumns(2, {7, 8, 9});
  EXPECT_TRUE(TVector3::PerfectlyEquals(M3.Rows(1), TVector3(2, 5, 8)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(M3.Columns(1), TVector3(4, 5, 6)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(M3.Transpose().Rows(1), TVector3(4, 5, 6)));
  EXPECT_EQ(M3.ToRawString("", "%g"), "1 4 7\n2 5 8\n3 6 9");

  // T x R applied to a point rotates first.
  const TMatrix4 TR =
      TranslationMatrix(5, 0, 0) * RotationMatrixRad(std::numbers::pi_v<float> / 2, {0, 0, 1});
  EXPECT_TRUE(VectorNear({5, 1, 0}, TR.MultPoint(TVector3(1, 0, 0)), 1e-6f));
}

TEST(TransformMatrices, BuildersAgreeWithGlm)
{
  TRandom Random(3);
  for (int I = 0; I < 300; ++I) {
    const TVector3 Axis = Random.Vector3(-2, 2);
    const float Angle = Random.Float(-6, 6);
    // An axis this short has no dependable direction once normalized. The continue skips all
    // remaining checks of the round too, not just the rotation ones.
    if (Axis.Length() < 0.01f)
      continue;
    const glm::mat4 G = glm::rotate(glm::mat4(1.0f), Angle, glm::vec3(Axis.X, Axis.Y, Axis.Z));
    const TMatrix4 R = RotationMatrixRad(Angle, Axis);
    EXPECT_TRUE(MatrixNear(FromGlm(G), R, 1e-5));
    TMatrix4 M, MInv;
    // The paired builder must give exactly the single builder's matrix, and its inverse must be
    // the transpose, as for any rotation.
    RotationMatricesRad(Angle, Axis, M, MInv);
    EXPECT_TRUE(TMatrix4::PerfectlyEquals(M, R));
    EXPECT_TRUE(MatrixNear(R.Transpose(), MInv, 1e-6));

    const TVector3 Eye = Random.Vector3(-10, 10), Center = Random.Vector3(-10, 10), Up = Random.UnitVector();
    // No view basis exists when Up is parallel to the view direction, and a tiny distance between
    // Eye and Center makes that direction unreliable.
    if (VectorsParallel(Center - Eye, Up) || PointsDistance(Eye, Center) < 0.1f)
      continue;
    const glm::mat4 GL = glm::lookAt(glm::vec3(Eye.X, Eye.Y, Eye.Z), glm::vec3(Center.X, Center.Y, Center.Z),
                                     glm::vec3(Up.X, Up.Y, Up.Z));
    EXPECT_TRUE(MatrixNear(FromGlm(GL), LookAtMatrix(Eye, Center, Up), 1e-4));

    const TVector3 Scale = Random.Vector3(0.1f, 3), T = Random.Vector3(-5, 5);
    // Tolerance 0 works because the factors are stored without arithmetic that could round them.
    EXPECT_TRUE(MatrixNear(FromGlm(glm::scale(glm::mat4(1.0f), glm::vec3(Scale.X, Scale.Y, Scale.Z))),
                           ScalingMatrix(Scale), 0));
    TMatrix4 A = RandomRegular(Random, true), AInv;
    ASSERT_TRUE(TryMatrixInverse(A, AInv));
    const glm::mat4 GT = glm::translate(ToGlm(A), glm::vec3(T.X, T.Y, T.Z));
    // Updates both matrices in place, so AInv must already be the inverse of A. A becomes A * T,
    // as with glm::translate, and the inverse must become T^-1 * A^-1 for the last product to give
    // identity.
    MultMatricesTranslation(A, AInv, T);
    EXPECT_TRUE(MatrixNear(FromGlm(GT), A, 1e-4));
    EXPECT_TRUE(MatrixNear(TMatrix4::Identity(), A * AInv, 1e-4));
  }
}

TEST(TransformMatrices, WorkedExamples)
{
  const float Pi = std::numbers::pi_v<float>;
  TMatrix4 M, MInv;
  TranslationMatrices({1, 2, 3}, M, MInv);
  EXPECT_TRUE(TVector3::PerfectlyEquals(M.MultPoint(TVector3(0, 0, 0)), TVector3(1, 2, 3)));
  EXPECT_TRUE(MInv.MultPoint(TVector3(1, 2, 3)).IsPerfectlyZero());

  // The flag decides what a zero factor does to the inverse. When true, the whole inverse becomes
  // identity, including the axes that could be inverted; when false, 1 / 0 yields infinity on that
  // axis.
  ScalingMatrices({2, 0, 4}, true, M, MInv);
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(MInv, TMatrix4::Identity()));
  ScalingMatrices({2, 0, 4}, false, M, MInv);
  EXPECT_EQ(MInv.Data[1][1], std::numeric_limits<float>::infinity());
  // Without a zero factor the flag changes nothing, and the inverse holds the reciprocals 0.5,
  // 0.25 and 2.
  ScalingMatrices({2, 4, 0.5f}, true, M, MInv);
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(MInv, ScalingMatrix({0.5f, 0.25f, 2})));

  EXPECT_TRUE(
      VectorNear({0, 1, 0}, RotationMatrixRad(Pi / 2, {0, 0, 1}).MultPoint(TVector3(1, 0, 0)), 1e-6f));
  // A zero axis names no rotation, so the result must be exact identity and not NaN from
  // normalizing it.
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(RotationMatrixRad(1, {0, 0, 0}), TMatrix4::Identity()));
  EXPECT_TRUE(MatrixNear(RotationMatrixRad(Pi / 2, {0, 0, 1}), RotationMatrixDeg(90, 0, 0, 1), 1e-6));
  // Only the angle in W changes sign; the axis stays.
  EXPECT_TRUE(TVector4::PerfectlyEquals(RotationNegate({0, 1, 0, 0.5f}), TVector4(0, 1, 0, -0.5f)));

  TMatrix4 T = TMatrix4::Identity();
  MultMatrixTranslation(T, {1, 2, 3});
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(T, TranslationMatrix(1, 2, 3)));

  // Each coordinate weighs its axis: 1 * (0, 1, 0) + 2 * (-1, 0, 0) + 3 * (0, 0, 1) = (-2, 1, 3).
  EXPECT_TRUE(TVector3::PerfectlyEquals(TransformToCoords({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}),
                                        TVector3(-2, 1, 3)));
  const TMatrix4 To = TransformToCoordsMatrix({10, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_TRUE(TVector3::PerfectlyEquals(To.MultPoint(TVector3(1, 2, 3)), TVector3(11, 2, 3)));
  // The opposite direction subtracts the origin: 11 - 10 = 1 on X.
  const TMatrix4 From = TransformFromCoordsMatrix({10, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_TRUE(TVector3::PerfectlyEquals(From.MultPoint(TVector3(11, 2, 3)), TVector3(1, 2, 3)));
  TMatrix4 ToC, FromC;
  const TVector3 X = TVector3(1, 1, 0).Normalize(), Y = TVector3(-1, 1, 0).Normalize(), Z(0, 0, 1);
  TransformCoordsMatrices(X, Y, Z, ToC, FromC);
  EXPECT_TRUE(MatrixNear(TMatrix4::Identity(), ToC * FromC, 1e-6));
  // Axes of lengths 3, 2 and 5 must give the same matrix as their unit versions, so the NoScale
  // variants have to drop the lengths.
  EXPECT_TRUE(MatrixNear(TransformToCoordsMatrix({1, 2, 3}, X, Y, Z),
                         TransformToCoordsNoScaleMatrix({1, 2, 3}, X * 3, Y * 2, Z * 5), 1e-6));
  EXPECT_TRUE(MatrixNear(TransformFromCoordsMatrix({1, 2, 3}, X, Y, Z),
                         TransformFromCoordsNoScaleMatrix({1, 2, 3}, X * 3, Y * 2, Z * 5), 1e-6));

  // The eye at Z = 5 looks down -Z, so the world origin lies 5 units ahead, at (0, 0, -5), and a
  // point one unit to the side of the eye maps to (1, 0, 0).
  const TMatrix4 L = LookDirMatrix({0, 0, 5}, {0, 0, -1}, {0, 1, 0});
  EXPECT_TRUE(VectorNear({0, 0, -5}, L.MultPoint(TVector3(0, 0, 0)), 1e-6f));
  EXPECT_TRUE(VectorNear({1, 0, 0}, L.MultPoint(TVector3(1, 0, 5)), 1e-6f));
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(LookAtMatrix({0, 0, 5}, {0, 0, 0}, {0, 1, 0}), L));
  // An up vector that isn't perpendicular to the direction must be straightened, giving the same
  // matrix as (0, 1, 0).
  EXPECT_TRUE(MatrixNear(LookDirMatrix({0, 0, 5}, {0, 0, -1}, {0, 1, 0.3f}), L, 1e-6));
  EXPECT_TRUE(MatrixNear(LookDirMatrix(TViewVectors{{0, 0, 5}, {0, 0, -1}, {0, 1, 0}}), L, 0));
  // The rotation-only form must ignore the eye position; for this direction and up vector, nothing
  // is left to rotate.
  EXPECT_TRUE(TVector3::PerfectlyEquals(
      LookDirRotationMatrix(TViewVectors{{0, 0, 5}, {0, 0, -1}, {0, 1, 0}}).MultPoint(TVector3(1, 2, 3)),
      TVector3(1, 2, 3)));
  // The vectors passed to the Fast variants here are already unit length and perpendicular.
  EXPECT_TRUE(MatrixNear(FastLookDirMatrix({0, 0, -1}, {0, 1, 0}), TMatrix4::Identity(), 0));
  EXPECT_TRUE(
      MatrixNear(FastLookDirMatrixInverse({1, 0, 0}, {0, 1, 0}) * FastLookDirMatrix({1, 0, 0}, {0, 1, 0}),
                 TMatrix4::Identity(), 1e-6));

  // Normals transform by the inverse transpose of the 3x3 part, so a uniform scale of 2 becomes
  // 0.5.
  TMatrix3 Half = TMatrix3::Identity() * 0.5f;
  EXPECT_TRUE(MatrixNear(NormalMatrix(ScalingMatrix({2, 2, 2})), Half, 1e-7));
  const TMatrix4 Rot = RotationMatrixRad(0.7f, {1, 2, 3});
  TMatrix3 Rot3;
  for (int C = 0; C < 3; ++C)
    for (int R = 0; R < 3; ++R)
      Rot3.Data[C][R] = Rot.Data[C][R];
  // The inverse of a rotation is its transpose, so transposing again gives back the rotation
  // itself.
  EXPECT_TRUE(MatrixNear(NormalMatrix(Rot), Rot3, 1e-6));
  // A scale of zero has no inverse; any singular result is accepted, the zero matrix among them.
  EXPECT_TRUE(TMatrix3::PerfectlyEquals(NormalMatrix(TranslationMatrix(1, 2, 3) * ScalingMatrix({0, 0, 0})),
                                        TMatrix3::Zero()) ||
              NormalMatrix(TranslationMatrix(1, 2, 3) * ScalingMatrix({0, 0, 0})).Determinant() == 0);

  // The result is the mean of the absolute factors, negative only when all factors are negative:
  // (-1, 2, 3) gives 6 / 3 = 2, while (-2, -2, -2) gives -2.
  EXPECT_EQ(Approximate3DScale(1, 2, 3), 2);
  EXPECT_EQ(Approximate3DScale(-1, 2, 3), 2);
  EXPECT_EQ(Approximate3DScale(-2, -2, -2), -2);
  // The zero still counts in the divisor: (0 + 1 + 1) / 3.
  EXPECT_FLOAT_EQ(Approximate3DScale(0, 1, -1), 2.0f / 3);
  EXPECT_EQ(Approximate3DScale(ScalingMatrix({-2, 2, 2})), 2);
  EXPECT_EQ(Approximate2DScale(2, 4), 3);
  EXPECT_EQ(Approximate2DScale(-2, 4), 3);
  // Both factors are negative, so the mean of 3 takes a minus sign.
  EXPECT_EQ(Approximate2DScale(TVector2(-2, -4)), -3);
}
