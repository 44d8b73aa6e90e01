// Quaternions and transformation composition/decomposition, checked against glm and Eigen.

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include <eigen3/Eigen/Geometry>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/math/quaternions.h"
#include "engine/math/transformation.h"
#include "math_test_utils.h"

using namespace zelmar;
using math_test::MatrixNear;
using math_test::TRandom;
using math_test::VectorNear;

namespace {

const float Pi = std::numbers::pi_v<float>;

/* q and -q are the same rotation. */
::testing::AssertionResult SameRotation(const TQuaternion &A, const TQuaternion &B, float Tolerance)
{
  // For B = -A the sum D2 vanishes while D1 is 2A, and for B = A it is the other way round, so one
  // of the two being near zero is enough.
  const TVector4 D1 = A.Data() - B.Data(), D2 = A.Data() + B.Data();
  if (D1.IsZero(Tolerance) || D2.IsZero(Tolerance))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << A.Data().ToString() << " vs " << B.Data().ToString();
}

TQuaternion FromGlm(const glm::quat &Q)
{
  // The real part goes last here, while glm::quat's own constructor takes it first.
  return {Q.x, Q.y, Q.z, Q.w};
}

TMatrix4 FromGlm(const glm::mat4 &M)
{
  TMatrix4 R;
  // A plain copy needs no transposing: glm stores matrices column by column, and TMatrix4::Data is
  // indexed by column first too.
  std::memcpy(R.Data, glm::value_ptr(M), sizeof(R.Data));
  return R;
}

} // namespace

TEST(Quaternions, WorkedExamples)
{
  // A quaternion holds the sine and cosine of half the angle: a quarter turn gives sin(pi/4) =
  // cos(pi/4) = 0.7071 in Z and W. The same turn must carry X to Y both through the matrix and
  // through Rotate.
  const TQuaternion Q = QuatFromAxisAngle(TVector3(0, 0, 1), Pi / 2, true);
  EXPECT_TRUE(TVector4::Equals(Q.Data(), TVector4(0, 0, 0.70710678f, 0.70710678f)));
  EXPECT_TRUE(VectorNear({0, 1, 0}, Q.ToRotationMatrix().MultPoint(TVector3(1, 0, 0)), 1e-6f));
  EXPECT_TRUE(VectorNear({0, 1, 0}, Q.Rotate(TVector3(1, 0, 0)), 1e-6f));
  EXPECT_TRUE(TVector4::Equals(QuatFromAxisAngle(TVector3(0, 0, 2), 1.3f, true).Data(),
                               QuatFromAxisAngle(TVector3(0, 0, 1), 1.3f, true).Data()));
  // With the last argument false the axis is used at its given length, so the vector part is 2 *
  // sin(0.65), about 1.21, and the result is not a unit quaternion.
  EXPECT_NEAR(QuatFromAxisAngle(TVector3(0, 0, 2), 1.3f, false).Vector.Z, 2 * std::sin(0.65f), 1e-6);
  // A zero axis has no direction to normalise. With normalising on, the result is exactly the
  // identity; with it off, only the real part cos(0.5) remains, so the length is below 1.
  EXPECT_TRUE(
      TVector4::PerfectlyEquals(QuatFromAxisAngle(TVector3(0, 0, 0), 1, true).Data(), QuatIdentity.Data()));
  EXPECT_TRUE(TVector4::PerfectlyEquals(QuatFromAxisAngle(TVector3(0, 0, 0), 1, false).Data(),
                                        TVector4(0, 0, 0, std::cos(0.5f))));

  TVector3 Axis;
  float Angle;
  // The identity turns around no particular axis, so a fixed (0, 0, 1) is expected instead of a
  // zero vector.
  QuatIdentity.ToAxisAngle(Axis, Angle);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Axis, TVector3(0, 0, 1)));
  EXPECT_EQ(Angle, 0);
  // Rounding can push the real part just over 1, where acos gives NaN; the angle must still come
  // out as exactly 0.
  TQuaternion(0, 0, 0, 1.0000001f).ToAxisAngle(Axis, Angle);
  EXPECT_EQ(Angle, 0);
  // The zero quaternion gives 2 * acos(0) = pi with a zero axis, so here, unlike for the identity,
  // the returned axis is not a usable direction.
  const TVector4 Zero = TQuaternion(0, 0, 0, 0).ToAxisAngle();
  EXPECT_FLOAT_EQ(Zero.W, Pi);
  EXPECT_TRUE(Zero.XYZ.IsPerfectlyZero());

  EXPECT_TRUE(TVector4::PerfectlyEquals(TQuaternion(1, 2, 3, 4).Conjugate().Data(), TVector4(-1, -2, -3, 4)));
  EXPECT_TRUE(TVector4::Equals((Q * Q.Conjugate()).Data(), QuatIdentity.Data()));

  // Rotation by pi around X: trace -1, the second branch.
  const TQuaternion QX = QuatFromAxisAngle(TVector3(1, 0, 0), Pi, true);
  EXPECT_TRUE(SameRotation(QX, QuatFromRotationMatrix(QX.ToRotationMatrix3()), 1e-6f));

  // The lazy version tolerates small drift: a length of 1.0004 stays bit for bit, 1.001 is brought
  // back to 1.
  TQuaternion L(0, 0, 0, 1.0004f);
  L.LazyNormalizeInPlace();
  EXPECT_EQ(L.Real, 1.0004f);
  L = TQuaternion(0, 0, 0, 1.001f);
  L.LazyNormalizeInPlace();
  EXPECT_FLOAT_EQ(L.Real, 1);
  // A length of 0.5 is far from unit and still comes back unchanged, so the lazy version does not
  // replace Normalize.
  EXPECT_EQ(TQuaternion(0, 0, 0, 0.5f).LazyNormalize().Real, 0.5f);
  // Dividing by the zero length would give NaN; the zero quaternion has to stay zero.
  EXPECT_TRUE(TVector4::PerfectlyEquals(TQuaternion(0, 0, 0, 0).Normalize().Data(), TVector4(0, 0, 0, 0)));
}

TEST(Quaternions, InterpolationExamples)
{
  const TQuaternion Q1 = QuatFromAxisAngle(TVector3(1, 2, 3), 0.5f, true);
  const TQuaternion Q2 = QuatFromAxisAngle(TVector3(-1, 0, 1), 1.5f, true);
  // The end point checks below rely on this: with a positive dot product no sign is flipped, so
  // SLerp returns Q1 and Q2 themselves and not their negatives.
  ASSERT_GT(TVector4::DotProduct(Q1.Data(), Q2.Data()), 0);
  EXPECT_TRUE(TVector4::Equals(SLerp(0, Q1, Q2).Data(), Q1.Data()));
  EXPECT_TRUE(TVector4::Equals(SLerp(1, Q1, Q2).Data(), Q2.Data()));
  const TQuaternion NegQ2 = QuatFromVector4(-Q2.Data());
  // Now the dot product is negative, and it is the first quaternion that gets negated: at 0 the
  // result is -Q1, the same rotation with the other sign.
  EXPECT_TRUE(TVector4::Equals(SLerp(0, Q1, NegQ2).Data(), (-Q1.Data())));
  for (float A : {0.0f, 0.3f, 1.0f})
    EXPECT_TRUE(TVector4::Equals(SLerp(A, Q1, Q1).Data(), Q1.Data()));
  // Q and -Q are the same rotation: every point between is that rotation, as a unit quaternion.
  const TQuaternion NegQ1 = QuatFromVector4(-Q1.Data());
  for (float A : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    EXPECT_TRUE(SameRotation(SLerp(A, Q1, NegQ1), Q1, 1e-6f)) << A;
  // The TVector4 overload takes axis and angle, not quaternion components: halfway from 0 to pi/2
  // around Z is pi/4 around Z.
  const TVector4 R = SLerp(0.5f, TVector4(0, 0, 1, 0), TVector4(0, 0, 1, Pi / 2));
  EXPECT_TRUE(TVector4::Equals(R, TVector4(0, 0, 1, Pi / 4)));
  // With the flag true Q1 is first flipped to -Q1, so both ends coincide and every point is NegQ1.
  // With false, the midpoint 0.5 * Q1 - 0.5 * Q1 cancels, and the zero sum must come back as zero,
  // not NaN.
  for (float A : {0.0f, 0.5f, 1.0f})
    EXPECT_TRUE(TVector4::Equals(NLerp(A, Q1, NegQ1, true).Data(), NegQ1.Data()));
  EXPECT_TRUE(NLerp(0.5f, Q1, NegQ1, false).Data().IsPerfectlyZero());
}

TEST(Quaternions, AgreeWithGlmAndEigen)
{
  TRandom Random(21);
  for (int I = 0; I < 1000; ++I) {
    const TVector3 Axis = Random.UnitVector();
    // The range stops short of 0 and 2 pi, where the vector part nearly vanishes and the axis is
    // poorly determined.
    const float Angle = Random.Float(0.01f, 2 * Pi - 0.01f);
    const TQuaternion Q = QuatFromAxisAngle(Axis, Angle, true);
    const glm::quat G = glm::angleAxis(Angle, glm::vec3(Axis.X, Axis.Y, Axis.Z));
    EXPECT_TRUE(SameRotation(FromGlm(G), Q, 1e-5f));
    EXPECT_TRUE(MatrixNear(FromGlm(glm::mat4_cast(G)), Q.ToRotationMatrix(), 1e-5));

    // Matrix to quaternion against Eigen.
    const Eigen::Quaternionf E(Eigen::AngleAxisf(Angle, Eigen::Vector3f(Axis.X, Axis.Y, Axis.Z)));
    const Eigen::Matrix3f EM = E.toRotationMatrix();
    TMatrix3 M;
    // Eigen is addressed as (row, column) and Data as [column][row], so the swapped indexes keep
    // the same matrix and do not transpose it.
    for (int C = 0; C < 3; ++C)
      for (int Row = 0; Row < 3; ++Row)
        M.Data[C][Row] = EM(Row, C);
    EXPECT_TRUE(SameRotation(TQuaternion(E.x(), E.y(), E.z(), E.w()), QuatFromRotationMatrix(M), 1e-5f));

    // Back to axis-angle: the same rotation.
    const TVector4 AA = Q.ToAxisAngle();
    // Matrices are compared because axis and angle are not unique: 4 radians around Z is also 2 pi
    // - 4, about 2.28, around -Z.
    EXPECT_TRUE(MatrixNear(RotationMatrixRad(Angle, Axis), RotationMatrixRad(AA), 1e-5));

    // Products compose like matrices; rotation of vectors agrees with glm.
    const TQuaternion Q2 = QuatFromAxisAngle(Random.UnitVector(), Random.Float(-3, 3), true);
    // Q * Q2 applies Q2 first, then Q, the same order as the matrix product acting on a point.
    EXPECT_TRUE(MatrixNear(Q.ToRotationMatrix() * Q2.ToRotationMatrix(), (Q * Q2).ToRotationMatrix(), 1e-5));
    const TVector3 P = Random.Vector3(-5, 5);
    const glm::vec3 GP = G * glm::vec3(P.X, P.Y, P.Z);
    EXPECT_TRUE(VectorNear({GP.x, GP.y, GP.z}, Q.Rotate(P), 1e-4f));

    // SLerp against glm (both take the shorter way).
    const float A = Random.Float(0, 1);
    const glm::quat G2(Q2.Real, Q2.Vector.X, Q2.Vector.Y, Q2.Vector.Z);
    EXPECT_TRUE(SameRotation(FromGlm(glm::slerp(G, G2, A)), SLerp(A, Q, Q2), 2e-4f));
  }
}

TEST(Quaternions, SLerpOfNearlyOppositeQuaternionsAgreesWithGlmAndEigen)
{
  // Q2 is -Q1 turned by a tiny angle: the shorter way is nearly no turn at all, and every point
  // of it is a unit quaternion. Down to angles where the dot product rounds to -1.
  TRandom Random(23);
  for (int I = 0; I < 2000; ++I) {
    const TQuaternion Q1 = QuatFromAxisAngle(Random.UnitVector(), Random.Float(-3, 3), true);
    // The exponent is what is random, so all magnitudes from 1e-9 to 1e-3 are covered evenly. Even
    // at 1e-3 the cosine of the half angle is 1 - 1.25e-7, only about two float steps below 1;
    // smaller angles soon disappear from the dot product entirely.
    const float Tiny = std::pow(10.0f, Random.Float(-9, -3));
    TQuaternion Q2 = QuatFromAxisAngle(Random.UnitVector(), Tiny, true) * Q1;
    Q2 = QuatFromVector4(-Q2.Data());
    if (I % 4 == 0) { // one unit in the last place off -Q1
      Q2 = QuatFromVector4(-Q1.Data());
      Q2.Real = std::nextafter(Q2.Real, 0.0f);
    }
    // The exact midpoint is the hardest case: blending Q1 and Q2 there without a sign flip would
    // cancel to almost zero, which the length check below would catch.
    const float A = I % 5 == 0 ? 0.5f : Random.Float(0, 1);
    const TQuaternion R = SLerp(A, Q1, Q2);
    ASSERT_NEAR(R.Data().Length(), 1, 1e-5) << I;
    // Both glm and Eigen constructors take the real part first.
    const glm::quat G = glm::slerp(glm::quat(Q1.Real, Q1.Vector.X, Q1.Vector.Y, Q1.Vector.Z),
                                   glm::quat(Q2.Real, Q2.Vector.X, Q2.Vector.Y, Q2.Vector.Z), A);
    EXPECT_TRUE(SameRotation(FromGlm(G), R, 1e-5f)) << I;
    const Eigen::Quaternionf E =
        Eigen::Quaternionf(Q1.Real, Q1.Vector.X, Q1.Vector.Y, Q1.Vector.Z)
            .slerp(A, Eigen::Quaternionf(Q2.Real, Q2.Vector.X, Q2.Vector.Y, Q2.Vector.Z));
    EXPECT_TRUE(SameRotation(TQuaternion(E.x(), E.y(), E.z(), E.w()), R, 1e-5f)) << I;
  }
}

TEST(Transformation, WorkedExamples)
{
  TTransformation T;
  T.Init();
  // The arguments are center, rotation, scale, scale orientation and translation. Doubling around
  // (1, 0, 0) leaves that point fixed and moves x = 2 to 1 + 2 * (2 - 1) = 3; the inverse takes 3
  // back to 2.
  T.Multiply({1, 0, 0}, {0, 0, 1, 0}, {2, 2, 2}, {0, 0, 1, 0}, {0, 0, 0});
  EXPECT_TRUE(VectorNear({1, 0, 0}, T.Transform.MultPoint(TVector3(1, 0, 0)), 1e-6f));
  EXPECT_TRUE(VectorNear({3, 0, 0}, T.Transform.MultPoint(TVector3(2, 0, 0)), 1e-6f));
  EXPECT_EQ(T.Scale, 2);
  EXPECT_TRUE(T.UniformScale);
  EXPECT_TRUE(VectorNear({2, 0, 0}, T.InverseTransform.MultPoint(TVector3(3, 0, 0)), 1e-6f));

  T.Multiply({0, 0, 0}, {0, 0, 1, 0}, {1, 2, 1}, {0, 0, 1, 0}, {0, 0, 0});
  EXPECT_FALSE(T.UniformScale);
  // A non-uniform step contributes the average of its factors, (1 + 2 + 1) / 3 = 4/3, multiplied
  // onto the 2 collected so far.
  EXPECT_FLOAT_EQ(T.Scale, 2 * 4.0f / 3);
  T.Multiply({0, 0, 0}, {0, 0, 1, 0}, {2, 2, 2}, {0, 0, 1, 0}, {0, 0, 0});
  // UniformScale is sticky: a later uniform step does not restore it, since the accumulated matrix
  // still stretches the axes unequally.
  EXPECT_FALSE(T.UniformScale);

  T.Init();
  // The short overload takes rotation, scale and translation. A zero axis means no rotation
  // whatever the angle, so the matrix stays exactly the identity.
  T.Multiply({0, 0, 0, 1.5f}, {1, 1, 1}, {0, 0, 0});
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(T.Transform, TMatrix4::Identity()));

  T.Init();
  T.Multiply({0, 0, 1, 0}, {0, 1, 1}, {0, 0, 0});
  // Scaling X by zero cannot be undone. The forward matrix still gets the scale, while
  // InverseTransform holds the identity and only InverseTransformValid tells that it is not a real
  // inverse.
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(T.Transform, ScalingMatrix({0, 1, 1})));
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(T.InverseTransform, TMatrix4::Identity()));
  EXPECT_FALSE(T.InverseTransformValid);

  T.Init();
  T.Multiply(TMatrix4::Zero());
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(T.InverseTransform, TMatrix4::Identity()));
  EXPECT_FALSE(T.UniformScale);
  EXPECT_EQ(T.Scale, 0);
  EXPECT_FALSE(T.InverseTransformValid);
  // One line per row, each with the indent in front, and no line break after the last.
  EXPECT_EQ(TMatrix4::Zero().ToRawString("  ", "%g"), "  0 0 0 0\n  0 0 0 0\n  0 0 0 0\n  0 0 0 0");

  T.Init();
  const TTransformation Before = T;
  T.RemoveScale();
  // Comparing bytes is stricter than comparing values: removing the scale from an unscaled
  // transformation may not even turn 0 into -0.
  EXPECT_EQ(std::memcmp(&Before.Transform, &T.Transform, sizeof(TMatrix4)), 0);
  T.Multiply({0, 0, 1, 0}, {2, 2, 2}, {5, 0, 0});
  EXPECT_TRUE(T.InverseTransformValid);
  T.RemoveScale();
  // The translation is applied after the scale, so it stays 5 when the factor 2 is taken out.
  EXPECT_TRUE(MatrixNear(TranslationMatrix(5, 0, 0), T.Transform, 1e-6));
  EXPECT_EQ(T.Scale, 1);
  EXPECT_TRUE(T.UniformScale);

  TVector3 Translation, Scale;
  TVector4 Rotation;
  // The decomposition assumes this order: scale first, then rotation, then translation.
  MatrixDecompose(TranslationMatrix(1, 2, 3) * RotationMatrixRad(Pi / 2, {0, 0, 1}) *
                      ScalingMatrix({2, 3, 4}),
                  Translation, Rotation, Scale);
  EXPECT_TRUE(VectorNear({1, 2, 3}, Translation, 1e-6f));
  EXPECT_TRUE(VectorNear({2, 3, 4}, Scale, 1e-5f));
  EXPECT_TRUE(TVector4::Equals(Rotation, TVector4(0, 0, 1, Pi / 2)));
}

TEST(Transformation, AccumulatesLikeMatrixProducts)
{
  TRandom Random(31);
  for (int I = 0; I < 200; ++I) {
    TTransformation T;
    T.Init();
    TMatrix4 Forward;
    InitTransformMatrix(Forward);
    TMatrix4 Expected = TMatrix4::Identity();
    for (int Step = 0; Step < 3; ++Step) {
      const TVector3 Center = Random.Vector3(-2, 2), Translation = Random.Vector3(-5, 5);
      // Factors from 0.5 to 2 keep the product of three steps invertible, which the inverse checks
      // after the loop need.
      const TVector3 Scale = Random.Vector3(0.5f, 2);
      const TVector4 Rotation = Vector4(Random.UnitVector(), Random.Float(-3, 3));
      const TVector4 SO = Vector4(Random.UnitVector(), Random.Float(-3, 3));
      T.Multiply(Center, Rotation, Scale, SO, Translation);
      MultiplyTransformMatrix(Forward, Center, Rotation, Scale, SO, Translation);
      // Read from right to left, as a point passes through it: move the center to the origin, turn
      // into the scale's axes, scale, turn back, rotate, return to the center, translate.
      Expected = Expected * TranslationMatrix(Translation) * TranslationMatrix(Center) *
                 RotationMatrixRad(Rotation) * RotationMatrixRad(SO) * ScalingMatrix(Scale) *
                 RotationMatrixRad(RotationNegate(SO)) * TranslationMatrix(-Center);
    }
    EXPECT_TRUE(MatrixNear(Expected, T.Transform, 1e-3));
    EXPECT_TRUE(MatrixNear(Expected, Forward, 1e-3));
    EXPECT_TRUE(MatrixNear(TMatrix4::Identity(), T.Transform * T.InverseTransform, 1e-3));
    EXPECT_TRUE(T.InverseTransformValid);
  }
}

TEST(Transformation, DecomposeAgreesWithEigen)
{
  TRandom Random(41);
  for (int I = 0; I < 1000; ++I) {
    const TVector3 Translation = Random.Vector3(-10, 10);
    TVector3 Scale = Random.Vector3(0.2f, 5);
    // Every other case mirrors one axis.
    if (I % 2 == 1)
      Scale.Data[Random.Int(0, 2)] *= -1;
    const TVector3 Axis = Random.UnitVector();
    const float Angle = Random.Float(0.01f, Pi - 0.01f);
    const TMatrix4 M = TranslationMatrix(Translation) * RotationMatrixRad(Angle, Axis) * ScalingMatrix(Scale);

    // Eigen's polar decomposition as the reference for rotation and scale magnitudes.
    Eigen::Matrix3d Linear;
    for (int C = 0; C < 3; ++C)
      for (int R = 0; R < 3; ++R)
        Linear(R, C) = M.Data[C][R];
    Eigen::Affine3d Affine(Eigen::Affine3d::Identity());
    Affine.linear() = Linear;
    Eigen::Matrix3d ERotation, EScaling;
    // Without mirroring, the linear part is a rotation times a positive diagonal matrix, which is
    // already its polar decomposition, so Eigen must find the same rotation.
    Affine.computeRotationScaling(&ERotation, &EScaling);

    TVector3 T, S;
    TVector4 Rotation;
    MatrixDecompose(M, T, Rotation, S);
    EXPECT_TRUE(VectorNear(Translation, T, 1e-4f));
    const TMatrix4 R = RotationMatrixRad(Rotation);
    // A determinant near 1 means a proper rotation, so any mirroring has to be carried by the
    // signs in S.
    EXPECT_GT(R.Determinant(), 0.99f);
    // Recomposing gives the matrix back, also for mirroring matrices.
    EXPECT_TRUE(MatrixNear(M, TranslationMatrix(T) * R * ScalingMatrix(S), 1e-3)) << I;
    // Only magnitudes are compared, because the mirrored axis is ambiguous: negating X equals
    // negating Y followed by a half turn around Z. For the same reason the rotation is checked
    // against Eigen only in the unmirrored, even cases.
    for (int K = 0; K < 3; ++K)
      EXPECT_NEAR(std::fabs(S.Data[K]), std::fabs(Scale.Data[K]), 1e-4);
    if (I % 2 == 0) {
      for (int C = 0; C < 3; ++C)
        for (int Row = 0; Row < 3; ++Row)
          EXPECT_NEAR(R.Data[C][Row], ERotation(Row, C), 1e-4);
    }
  }
}

TEST(Transformation, DecomposeFlattenedMatrices)
{
  // One axis scaled to zero: the rotation is still the one that built the matrix, and
  // recomposing gives the matrix back. Two or three zero axes: some proper rotation that
  // recomposes the matrix.
  TRandom Random(43);
  for (int I = 0; I < 3000; ++I) {
    const TVector3 Translation = Random.Vector3(-10, 10);
    TVector3 Scale = Random.Vector3(0.2f, 5);
    // Of the 3000 cases 1950 flatten one axis, 1000 flatten two, and 50 (I = 2, 62, 122, ...)
    // flatten all three.
    const int Flat = I % 3 == 0 ? 1 : I % 3 == 1 ? 2 : (I % 60 == 2 ? 3 : 1);
    const int First = Random.Int(0, 2);
    // The axes wrap around: First = 2 with Flat = 2 clears Z and X.
    for (int K = 0; K < Flat; ++K)
      Scale.Data[(First + K) % 3] = 0;
    const TVector3 Axis = Random.UnitVector();
    const float Angle = Random.Float(0.01f, Pi - 0.01f);
    const TMatrix4 Rotated = RotationMatrixRad(Angle, Axis);
    const TMatrix4 M = TranslationMatrix(Translation) * Rotated * ScalingMatrix(Scale);

    TVector3 T, S;
    TVector4 Rotation;
    MatrixDecompose(M, T, Rotation, S);
    EXPECT_TRUE(VectorNear(Translation, T, 1e-4f));
    // The factors are never negative here, so the signs are compared too.
    EXPECT_TRUE(VectorNear(Scale, S, 1e-4f)) << I;
    const TMatrix4 R = RotationMatrixRad(Rotation);
    // A flattened axis leaves a zero column in M, so that column of the rotation has to be made
    // up; this checks that the result is still orthonormal.
    ASSERT_TRUE(MatrixNear(TMatrix4::Identity(), R * R.Transpose(), 1e-4)) << I;
    EXPECT_GT(R.Determinant(), 0.99f);
    EXPECT_TRUE(MatrixNear(M, TranslationMatrix(T) * R * ScalingMatrix(S), 1e-3)) << I;
    // Two known columns fix the third: it is perpendicular to both, and the determinant of +1
    // decides its sign. With more axes flattened several rotations fit, so only the recomposed
    // matrix is checked.
    if (Flat == 1) {
      ASSERT_TRUE(MatrixNear(Rotated, R, 1e-4)) << I;
    }
  }
  // A flattened axis that was never rotated stays where it was.
  TVector3 T, S;
  TVector4 Rotation;
  MatrixDecompose(ScalingMatrix({0, 0, 3}), T, Rotation, S);
  EXPECT_TRUE(MatrixNear(TMatrix4::Identity(), RotationMatrixRad(Rotation), 1e-6));
  // The zero matrix says nothing about rotation; the identity and a scale of exactly zero are
  // expected.
  MatrixDecompose(TMatrix4::Zero(), T, Rotation, S);
  EXPECT_TRUE(MatrixNear(TMatrix4::Identity(), RotationMatrixRad(Rotation), 1e-6));
  EXPECT_TRUE(VectorNear({0, 0, 0}, S, 0));
}
