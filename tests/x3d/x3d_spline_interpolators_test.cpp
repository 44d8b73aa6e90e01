// The spline, squad and ease-in-ease-out interpolators, driven through set_fraction and
// compared with values the test computes itself (the cubic Hermite basis, Catmull-Rom
// tangents, quaternion squad written out here).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/math/vector_lists.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "support/log_capture.h"

namespace zelmar {
namespace {

/* Every value sent on the events it listens to, flattened. */
class TSplineSent {
public:
  std::vector<std::vector<double>> Values;
  void Listen(TX3DEvent *Event)
  {
    Event->AddNotification(TX3DEventReceive::Method<&TSplineSent::Receive>(this));
  }
  void Receive(TX3DEvent &, const TX3DField &F, const TX3DTime &)
  {
    if (auto *S = dynamic_cast<const TSFFloat *>(&F))
      Values.push_back({S->Value()});
    else if (auto *V = dynamic_cast<const TSFVec3f *>(&F))
      Values.push_back({V->Value().X, V->Value().Y, V->Value().Z});
    else if (auto *V2 = dynamic_cast<const TSFVec2f *>(&F))
      Values.push_back({V2->Value().X, V2->Value().Y});
    else if (auto *R = dynamic_cast<const TSFRotation *>(&F))
      Values.push_back({R->Value().X, R->Value().Y, R->Value().Z, R->Value().W});
  }
};

/* The cubic Hermite curve from P0 (tangent M0) to P1 (tangent M1) at S. */
double HermitePoint(double S, double P0, double M0, double P1, double M1)
{
  const double S2 = S * S, S3 = S2 * S;
  return (2 * S3 - 3 * S2 + 1) * P0 + (S3 - 2 * S2 + S) * M0 + (-2 * S3 + 3 * S2) * P1 + (S3 - S2) * M1;
}

/* A scalar spline node with keys, values and optional velocities; sends Fraction and
   answers the value sent (NaN when nothing was sent). */
struct TScalarSplineCase {
  const char *Name;
  std::vector<float> Keys, Values, Velocities;
  bool Closed, Normalize;
  float Fraction;
  double Expected;
};

double SendScalar(const TScalarSplineCase &C, int *SentCount = nullptr)
{
  TSplineScalarInterpolatorNode *Node = TSplineScalarInterpolatorNode::Create("S");
  Node->SetKey(std::span<const Single>(C.Keys));
  Node->SetKeyValue(std::span<const Single>(C.Values));
  Node->SetKeyVelocity(std::span<const Single>(C.Velocities));
  Node->SetClosed(C.Closed);
  Node->SetNormalizeVelocity(C.Normalize);
  TSplineSent Sent;
  Sent.Listen(Node->EventValue_changed);
  Node->EventSet_fraction->Send(C.Fraction, TX3DTime{1, 1});
  Node->FreeIfUnused();
  if (SentCount)
    *SentCount = int(Sent.Values.size());
  return Sent.Values.empty() ? std::nan("") : Sent.Values.back()[0];
}

TEST(SplineScalarInterpolatorTest, HermiteWithTangentsOfTheStandard)
{
  // Values 0, 2, 1, 5 at even keys: the inner tangents are Catmull-Rom's (v[i+1] - v[i-1]) / 2,
  // the ends of an open spline have tangent 0.
  const std::vector<float> K4{0, 1.0f / 3, 2.0f / 3, 1}, V4{0, 2, 1, 5};
  // Uneven keys 0, 0.25, 1 with values 0, 1, 0: the inner tangent (0 - 0) / 2 = 0 is 0,
  // so try values 0, 1, 3 instead: tangent 1.5, scaled by 2 * 0.75 / 1 leaving key 1 and
  // by 2 * 0.25 / 1 arriving at it.
  const std::vector<float> KU{0, 0.25f, 1}, VU{0, 1, 3};
  // A closed loop 0, 4, 2, 0 (first and last equal): the end tangent is (v1 - v[N-2]) / 2 = 1.
  const std::vector<float> VC{0, 4, 2, 0};
  const double D4 = 2 + 1 + 4; // the path length of V4, for normalizeVelocity
  const TScalarSplineCase Cases[] = {
      {"before the first key", K4, V4, {}, false, false, -0.5f, 0},
      {"after the last key", K4, V4, {}, false, false, 1.5f, 5},
      {"at an inner key", K4, V4, {}, false, false, 1.0f / 3, 2},
      {"first range", K4, V4, {}, false, false, 1.0f / 6, HermitePoint(0.5, 0, 0, 2, 0.5)},
      {"middle range", K4, V4, {}, false, false, 0.5f, HermitePoint(0.5, 2, 0.5, 1, 1.5)},
      {"last range", K4, V4, {}, false, false, 5.0f / 6, HermitePoint(0.5, 1, 1.5, 5, 0)},
      {"uneven keys, before the inner key",
       KU,
       VU,
       {},
       false,
       false,
       0.125f,
       HermitePoint(0.5, 0, 0, 1, 1.5 * 2 * 0.25)},
      {"uneven keys, after the inner key",
       KU,
       VU,
       {},
       false,
       false,
       0.625f,
       HermitePoint(0.5, 1, 1.5 * 2 * 0.75, 3, 0)},
      {"closed loop, first range", K4, VC, {}, true, false, 1.0f / 6, HermitePoint(0.5, 0, 1, 4, 1)},
      {"closed loop, last range", K4, VC, {}, true, false, 5.0f / 6, HermitePoint(0.5, 2, -2, 0, 1)},
      {"closed but the ends differ: open",
       K4,
       V4,
       {},
       true,
       false,
       1.0f / 6,
       HermitePoint(0.5, 0, 0, 2, 0.5)},
      {"a velocity per key", K4, V4, {1, -1, 2, 3}, false, false, 0.5f, HermitePoint(0.5, 2, -1, 1, 2)},
      {"velocities of the two ends",
       K4,
       V4,
       {4, -3},
       false,
       false,
       1.0f / 6,
       HermitePoint(0.5, 0, 4, 2, 0.5)},
      {"end velocities, last range",
       K4,
       V4,
       {4, -3},
       false,
       false,
       5.0f / 6,
       HermitePoint(0.5, 1, 1.5, 5, -3)},
      {"normalized velocities", K4, V4, {1, -1, 2, 3}, false, true, 0.5f, HermitePoint(0.5, 2, -D4, 1, D4)},
      {"normalized end velocities", K4, V4, {4, -3}, false, true, 1.0f / 6, HermitePoint(0.5, 0, D4, 2, 0.5)},
  };
  for (const TScalarSplineCase &C : Cases)
    EXPECT_NEAR(SendScalar(C), C.Expected, 1e-5) << C.Name;
}

TEST(SplineScalarInterpolatorTest, MissingKeyValuesWarnAndSendNothing)
{
  test::TLogCapture Log;
  int Count = -1;
  SendScalar({"", {0, 0.5f, 1}, {0, 1}, {}, false, false, 0.25f, 0}, &Count);
  EXPECT_EQ(Count, 0);
  EXPECT_EQ(Log.CountWarnings("Not enough key values for interpolator"), 1);
  SendScalar({"", {}, {}, {}, false, false, 0.25f, 0}, &Count);
  EXPECT_EQ(Count, 0) << "no keys: ignored";
  EXPECT_EQ(Log.CountWarnings("Not enough key values for interpolator"), 1);
}

TEST(SplinePositionInterpolatorTest, EachComponentFollowsTheSpline)
{
  // The 3D and 2D nodes use the same spline per component; closed loops use the
  // tangent across the seam.
  const std::vector<float> Keys{0, 0.5f, 1};
  TSplinePositionInterpolatorNode *P = TSplinePositionInterpolatorNode::Create("P");
  P->SetKey(std::span<const Single>(Keys));
  P->SetKeyValue({TVector3(0, 0, 0), TVector3(2, 4, -2), TVector3(0, 0, 0)});
  P->SetClosed(true);
  TSplinePositionInterpolator2DNode *P2 = TSplinePositionInterpolator2DNode::Create("P2");
  P2->SetKey(std::span<const Single>(Keys));
  P2->SetKeyValue({TVector2(1, 0), TVector2(3, 3), TVector2(5, 0)});
  TSplineSent Sent, Sent2;
  Sent.Listen(P->EventValue_changed);
  Sent2.Listen(P2->EventValue_changed);
  P->EventSet_fraction->Send(0.25f, TX3DTime{1, 1});
  P2->EventSet_fraction->Send(0.75f, TX3DTime{1, 2});
  ASSERT_EQ(Sent.Values.size(), 1u);
  ASSERT_EQ(Sent2.Values.size(), 1u);
  // Closed: the tangent at key 0 is (v1 - v1) / 2 = 0, at key 1 (v2 - v0) / 2 = 0.
  const double Expected[3] = {HermitePoint(0.5, 0, 0, 2, 0), HermitePoint(0.5, 0, 0, 4, 0),
                              HermitePoint(0.5, 0, 0, -2, 0)};
  for (int I = 0; I < 3; ++I)
    EXPECT_NEAR(Sent.Values[0][std::size_t(I)], Expected[I], 1e-5) << I;
  EXPECT_NEAR(Sent2.Values[0][0], HermitePoint(0.5, 3, 2, 5, 0), 1e-5);
  EXPECT_NEAR(Sent2.Values[0][1], HermitePoint(0.5, 3, 0, 0, 0), 1e-5);
  P->FreeIfUnused();
  P2->FreeIfUnused();
}

// Squad -------------------------------------------------------------------------------------

using TQuat = std::array<double, 4>; // x, y, z, w

TQuat QuatAxisAngle(double X, double Y, double Z, double Angle)
{
  const double L = std::sqrt(X * X + Y * Y + Z * Z), S = std::sin(Angle / 2) / L;
  return {X * S, Y * S, Z * S, std::cos(Angle / 2)};
}
TQuat QuatMul(const TQuat &A, const TQuat &B)
{
  return {A[3] * B[0] + A[0] * B[3] + A[1] * B[2] - A[2] * B[1],
          A[3] * B[1] - A[0] * B[2] + A[1] * B[3] + A[2] * B[0],
          A[3] * B[2] + A[0] * B[1] - A[1] * B[0] + A[2] * B[3],
          A[3] * B[3] - A[0] * B[0] - A[1] * B[1] - A[2] * B[2]};
}
TQuat QuatConj(const TQuat &A)
{
  return {-A[0], -A[1], -A[2], A[3]};
}
double QuatDot(const TQuat &A, const TQuat &B)
{
  return A[0] * B[0] + A[1] * B[1] + A[2] * B[2] + A[3] * B[3];
}
TQuat QuatNeg(const TQuat &A)
{
  return {-A[0], -A[1], -A[2], -A[3]};
}
TQuat QuatLogD(const TQuat &Q)
{
  const double S = std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2]);
  const double F = S < 1e-12 ? 1 : std::atan2(S, Q[3]) / S;
  return {Q[0] * F, Q[1] * F, Q[2] * F, 0};
}
TQuat QuatExpD(const TQuat &Q)
{
  const double A = std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2]);
  const double F = A < 1e-12 ? 1 : std::sin(A) / A;
  return {Q[0] * F, Q[1] * F, Q[2] * F, std::cos(A)};
}
TQuat QuatSlerp(double T, const TQuat &A, TQuat B)
{
  if (QuatDot(A, B) < 0)
    B = QuatNeg(B);
  const double C = std::min(1.0, QuatDot(A, B)), Omega = std::acos(C), S = std::sin(Omega);
  const double WA = S < 1e-9 ? 1 - T : std::sin((1 - T) * Omega) / S;
  const double WB = S < 1e-9 ? T : std::sin(T * Omega) / S;
  return {WA * A[0] + WB * B[0], WA * A[1] + WB * B[1], WA * A[2] + WB * B[2], WA * A[3] + WB * B[3]};
}
TQuat SquadInner(const TQuat &Prev, const TQuat &Q, const TQuat &Next)
{
  const TQuat A = QuatLogD(QuatMul(QuatConj(Q), Next)), B = QuatLogD(QuatMul(QuatConj(Q), Prev));
  return QuatMul(Q, QuatExpD({-(A[0] + B[0]) / 4, -(A[1] + B[1]) / 4, -(A[2] + B[2]) / 4, 0}));
}
/* Vector V rotated by Q. */
std::array<double, 3> QuatRotate(const TQuat &Q, const std::array<double, 3> &V)
{
  const TQuat R = QuatMul(QuatMul(Q, {V[0], V[1], V[2], 0}), QuatConj(Q));
  return {R[0], R[1], R[2]};
}
/* Vector V rotated by the axis-angle rotation R. */
std::array<double, 3> RotateAxisAngle(const std::vector<double> &R, const std::array<double, 3> &V)
{
  return QuatRotate(QuatAxisAngle(R[0], R[1], R[2], R[3]), V);
}

std::vector<double> SendSquad(const TVector4List &Values, const std::vector<float> &Keys, float Fraction)
{
  TSquadOrientationInterpolatorNode *Node = TSquadOrientationInterpolatorNode::Create("Q");
  Node->SetKey(std::span<const Single>(Keys));
  Node->SetKeyValue(Values);
  TSplineSent Sent;
  Sent.Listen(Node->EventValue_changed);
  Node->EventSet_fraction->Send(Fraction, TX3DTime{1, 1});
  Node->FreeIfUnused();
  return Sent.Values.empty() ? std::vector<double>{} : Sent.Values.back();
}

void ExpectSameRotation(const std::vector<double> &Got, const TQuat &Expected, const char *Name)
{
  ASSERT_EQ(Got.size(), 4u) << Name;
  for (const std::array<double, 3> &V : {std::array<double, 3>{1, 0, 0}, std::array<double, 3>{0, 1, 0}}) {
    const auto A = RotateAxisAngle(Got, V), B = QuatRotate(Expected, V);
    for (int I = 0; I < 3; ++I)
      EXPECT_NEAR(A[std::size_t(I)], B[std::size_t(I)], 1e-4) << Name << " component " << I;
  }
}

TEST(SquadOrientationInterpolatorTest, TwoKeysTurnTheShortWayAcross180Degrees)
{
  // 0 and 270 degrees about Z: the quaternions have a negative dot product, so the
  // path goes through -45 degrees, not +135.
  TVector4List Values;
  Values.Add(TVector4(0, 0, 1, 0));
  Values.Add(TVector4(0, 0, 1, Single(3 * M_PI / 2)));
  ExpectSameRotation(SendSquad(Values, {0, 1}, 0.5f), QuatAxisAngle(0, 0, 1, -M_PI / 4), "half way");
  ExpectSameRotation(SendSquad(Values, {0, 1}, 0.25f), QuatAxisAngle(0, 0, 1, -M_PI / 8), "quarter");
  ExpectSameRotation(SendSquad(Values, {0, 1}, 1), QuatAxisAngle(0, 0, 1, 3 * M_PI / 2), "last key");
}

TEST(SquadOrientationInterpolatorTest, FourKeysMatchTheSquadFormula)
{
  // The third key is more than 180 degrees from the second as written (a negative
  // quaternion dot product): each key is taken with the sign nearer its neighbour.
  const std::vector<float> Keys{0, 0.3f, 0.6f, 1};
  const double Rot[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 1.2}, {1, 1, 0, -4.0}, {1, 0, 0, 0.7}};
  TVector4List Values;
  std::vector<TQuat> Q;
  for (const auto &R : Rot) {
    Values.Add(TVector4(Single(R[0]), Single(R[1]), Single(R[2]), Single(R[3])));
    Q.push_back(QuatAxisAngle(R[0], R[1], R[2], R[3]));
  }
  for (std::size_t I = 1; I < Q.size(); ++I)
    if (QuatDot(Q[I], Q[I - 1]) < 0)
      Q[I] = QuatNeg(Q[I]);
  ASSERT_LT(QuatDot(QuatAxisAngle(1, 1, 0, -4.0), Q[1]), 0) << "the case must cross 180 degrees";
  const auto Inner = [&](std::size_t I) {
    return I == 0 || I + 1 == Q.size() ? Q[I] : SquadInner(Q[I - 1], Q[I], Q[I + 1]);
  };
  const struct {
    const char *Name;
    float Fraction;
    std::size_t Range;
  } Cases[] = {{"first range", 0.1f, 0}, {"middle range", 0.45f, 1}, {"last range", 0.9f, 2}};
  for (const auto &C : Cases) {
    const double S = (C.Fraction - Keys[C.Range]) / (Keys[C.Range + 1] - Keys[C.Range]);
    const TQuat Expected = QuatSlerp(2 * S * (1 - S), QuatSlerp(S, Q[C.Range], Q[C.Range + 1]),
                                     QuatSlerp(S, Inner(C.Range), Inner(C.Range + 1)));
    ExpectSameRotation(SendSquad(Values, Keys, C.Fraction), Expected, C.Name);
  }
  // Exactly at an inner key the key rotation is reached.
  ExpectSameRotation(SendSquad(Values, Keys, 0.6f), Q[2], "at key 2");
}

// EaseInEaseOut -----------------------------------------------------------------------------

/* The easing of the X3D standard for one range, written out: u in [0, 1], eOut of the
   range's first key, eIn of its second. */
double Eased(double U, double EOut, double EIn)
{
  const double Sum = EOut + EIn;
  if (Sum < 0)
    return U;
  if (Sum > 1) {
    EOut /= Sum;
    EIn /= Sum;
  }
  const double T = 1 / (2 - EOut - EIn);
  if (U < EOut)
    return T / EOut * U * U;
  if (U < 1 - EIn)
    return T * (2 * U - EOut);
  return 1 - T * (1 - U) * (1 - U) / EIn;
}

TEST(EaseInEaseOutTest, ModifiedFractions)
{
  TEaseInEaseOutNode *Node = TEaseInEaseOutNode::Create("E");
  Node->SetKey({0.2f, 0.6f, 1.0f});
  // Key 0 eases out by 0.3; key 1 eases in by 0.4 and out by 0.8; key 2 eases in by 0.6
  // (the second range's sum 1.4 is scaled to 1).
  Node->SetEaseInEaseOut({TVector2(0, 0.3f), TVector2(0.4f, 0.8f), TVector2(0.6f, 0)});
  TSplineSent Sent;
  Sent.Listen(Node->EventModifiedFraction_changed);
  const struct {
    const char *Name;
    float Fraction;
    double Expected;
  } Cases[] = {
      {"before the keys: unchanged", 0.1f, 0.1},
      {"after the keys: unchanged", 1.5f, 1.5},
      {"at the first key", 0.2f, 0.2},
      {"accelerating", 0.24f, 0.2 + 0.4 * Eased(0.1, 0.3, 0.4)},
      {"constant speed", 0.36f, 0.2 + 0.4 * Eased(0.4, 0.3, 0.4)},
      {"decelerating", 0.56f, 0.2 + 0.4 * Eased(0.9, 0.3, 0.4)},
      {"sum above 1, accelerating", 0.7f, 0.6 + 0.4 * Eased(0.25, 0.8, 0.6)},
      {"sum above 1, decelerating", 0.95f, 0.6 + 0.4 * Eased(0.875, 0.8, 0.6)},
  };
  for (const auto &C : Cases) {
    Sent.Values.clear();
    Node->EventSet_fraction->Send(C.Fraction, TX3DTime{1, 1});
    ASSERT_EQ(Sent.Values.size(), 1u) << C.Name;
    EXPECT_NEAR(Sent.Values[0][0], C.Expected, 2e-6) << C.Name;
  }
  // The easing is continuous where the phases meet and slower than linear at the start.
  EXPECT_NEAR(Node->ModifiedFraction(0.2f + 0.4f * 0.3f), 0.2 + 0.4 * Eased(0.3, 0.3, 0.4), 1e-6);
  EXPECT_LT(Node->ModifiedFraction(0.24f), 0.24f);
  // Without easing values (or pairs missing) the fraction passes unchanged.
  Node->SetEaseInEaseOut({TVector2(0, 0), TVector2(0, 0), TVector2(0, 0)});
  EXPECT_NEAR(Node->ModifiedFraction(0.3f), 0.3f, 1e-6);
  Node->SetEaseInEaseOut({TVector2(0, 0.5f)});
  EXPECT_FLOAT_EQ(Node->ModifiedFraction(0.3f), 0.3f);
  Node->FreeIfUnused();
}

} // namespace
} // namespace zelmar
