// The cubic Bezier interpolators: easing curves of the key ranges, the slow path
// without OptimizeControlPoints, deep copies and the three set_fraction receivers.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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

// Sends fractions to cubic Bezier interpolator nodes and checks what arrives on their
// value_changed event, along with the curve tables used for the easing. Keys, key values and
// control points are set first, then OptimizeControlPoints calculates one curve per key range; if
// the number of curves does not match, evaluation takes a slower path that warns once per node. A
// listener flattens the last field sent into plain floats, so positions, rotations and point lists
// are checked alike. Nodes are raw pointers, released with FreeIfUnused at the end of each test.
const char *const SlowPath = "without calling OptimizeControlPoints";

/* The last value sent on an event, flattened, and the fields that carried them. */
class TLastValue {
public:
  // Holds 3 floats for a vector, 4 for a rotation and 3 per point for a list. It is empty before
  // the first event and also after an empty list, and Count tells these two apart.
  std::vector<float> Value;
  int Count = 0;
  void Listen(TX3DEvent *Event)
  {
    // The event keeps a pointer to this object, so the listener has to live for as long as the
    // event may still send.
    Event->AddNotification(TX3DEventReceive::Method<&TLastValue::Receive>(this));
  }
  void Receive(TX3DEvent &, const TX3DField &F, const TX3DTime &)
  {
    ++Count;
    // Cleared before the type is examined, so a value from an earlier event cannot pass for the
    // current one.
    Value.clear();
    if (auto *V = dynamic_cast<const TSFVec3f *>(&F))
      Value = {V->Value().X, V->Value().Y, V->Value().Z};
    else if (auto *R = dynamic_cast<const TSFRotation *>(&F))
      Value = {R->Value().X, R->Value().Y, R->Value().Z, R->Value().W};
    else if (auto *M = dynamic_cast<const TMFVec3f *>(&F))
      for (Int64 I = 0; I < M->Items().Count(); ++I)
        Value.insert(Value.end(), {M->Items()[I].X, M->Items()[I].Y, M->Items()[I].Z});
  }
};

// The keys 0 and 1 map to x = 0 and x = 10, so the x received is ten times the eased fraction.
class CubicBezierPositionTest : public ::testing::Test {
protected:
  TCubicBezierPositionInterpolatorNode *Node = TCubicBezierPositionInterpolatorNode::Create("Mover");
  TLastValue Sent;
  Cardinal Tick = 0;

  void SetUp() override
  {
    Node->SetKey({0.0f, 1.0f});
    Node->SetKeyValue({TVector3(0, 0, 0), TVector3(10, 0, 0)});
    Sent.Listen(Node->EventValue_changed);
  }
  void TearDown() override { Node->FreeIfUnused(); }
  float XAt(Single Fraction)
  {
    Node->EventSet_fraction->Send(Fraction, {1, ++Tick});
    // With nothing received the result is NAN. Comparisons with it fail, so a missing event cannot
    // pass as a value.
    return Sent.Value.empty() ? NAN : Sent.Value[0];
  }
};

TEST_F(CubicBezierPositionTest, DiagonalCurveIsLinearAndEaseInIsSlowerAtTheMiddle)
{
  // The four numbers are the x and y of the two inner curve points. Here they coincide with the
  // ends (0,0) and (1,1), so y equals x along the whole curve and 0.3 gives 3.
  Node->SetControlPoints({TVector4(0, 0, 1, 1)});
  Node->OptimizeControlPoints();
  EXPECT_NEAR(XAt(0.3f), 3.0f, 1e-4f);
  EXPECT_NEAR(XAt(0.5f), 5.0f, 1e-4f);
  // Moving the first inner point right makes y lag behind x. At curve parameter 0.5, x is 0.6575
  // and y is 0.5, so x = 0.5 is reached earlier, where y is still below 0.5.
  Node->SetControlPoints({TVector4(0.42f, 0, 1, 1)});
  Node->OptimizeControlPoints();
  EXPECT_LT(XAt(0.5f), 5.0f);
  EXPECT_GT(XAt(0.5f), 0.0f);
}

TEST_F(CubicBezierPositionTest, OutsideTheKeysSendsTheEndValuesExactly)
{
  Node->SetControlPoints({TVector4(0.42f, 0, 0.58f, 1)});
  Node->OptimizeControlPoints();
  // Exact comparison is possible because outside the keys the first or last key value is sent
  // unchanged.
  EXPECT_EQ(XAt(-1), 0.0f);
  EXPECT_EQ(XAt(2), 10.0f);
}

TEST_F(CubicBezierPositionTest, NoControlPointsIsLinearWithoutWarning)
{
  test::TLogCapture Log;
  EXPECT_NEAR(XAt(0.25f), 2.5f, 1e-5f);
  EXPECT_TRUE(Log.Warnings().empty());
}

TEST_F(CubicBezierPositionTest, SlowPathWarnsOncePerNode)
{
  Node->SetKey({0.0f, 0.5f, 1.0f});
  Node->SetKeyValue({TVector3(0, 0, 0), TVector3(5, 0, 0), TVector3(10, 0, 0)});
  // Three keys make two ranges, and each range has its own control points. Fraction 0.25 is the
  // middle of the first range (0 to 5, so 2.5) and 0.75 the middle of the second (5 to 10, so
  // 7.5).
  Node->SetControlPoints({TVector4(0, 0, 1, 1), TVector4(0, 0, 1, 1)});
  test::TLogCapture Log;
  EXPECT_NEAR(XAt(0.25f), 2.5f, 1e-4f);
  EXPECT_NEAR(XAt(0.75f), 7.5f, 1e-4f);
  EXPECT_EQ(Log.CountWarnings(SlowPath), 1);

  // Optimized, then a third control point: the counts differ, so the slow path is back
  // (its warning was already written for this node).
  auto *Other = TCubicBezierPositionInterpolatorNode::Create("Other");
  Other->SetKey({0.0f, 1.0f});
  Other->SetKeyValue({TVector3(0, 0, 0), TVector3(10, 0, 0)});
  Other->SetControlPoints({TVector4(0, 0, 1, 1)});
  Other->OptimizeControlPoints();
  TLastValue OtherSent;
  OtherSent.Listen(Other->EventValue_changed);
  Other->EventSet_fraction->Send(0.5f, {2, 1});
  // Other was optimized before its first event, so the count still holds only the warning from
  // Node.
  EXPECT_EQ(Log.CountWarnings(SlowPath), 1);
  Other->SetControlPoints({TVector4(0, 0, 1, 1), TVector4(0, 0, 1, 1), TVector4(0, 0, 1, 1)});
  Other->EventSet_fraction->Send(0.5f, {2, 2});
  Other->EventSet_fraction->Send(0.6f, {2, 3});
  // The capture counts both nodes: one warning from Node and one from Other, although Other took
  // the slow path twice.
  EXPECT_EQ(Log.CountWarnings(SlowPath), 2);
  Other->FreeIfUnused();
}

TEST_F(CubicBezierPositionTest, ChangedControlPointsKeepTheOldCurvesWhileCountsMatch)
{
  Node->SetControlPoints({TVector4(0, 0, 1, 1)});
  Node->OptimizeControlPoints();
  Node->SetControlPoints({TVector4(0.42f, 0, 1, 1)});
  test::TLogCapture Log;
  // Only the counts are compared, and one curve still matches one control point. The old diagonal
  // curve therefore stays in use and gives 5, so after changing control points
  // OptimizeControlPoints has to be called again for them to take effect.
  EXPECT_NEAR(XAt(0.5f), 5.0f, 1e-4f);
  EXPECT_TRUE(Log.Warnings().empty());
}

TEST_F(CubicBezierPositionTest, DeepCopyCopiesTheCalculatedCurves)
{
  Node->SetControlPoints({TVector4(0.42f, 0, 1, 1)});
  Node->OptimizeControlPoints();
  auto *Copy = static_cast<TCubicBezierPositionInterpolatorNode *>(Node->DeepCopy());
  ASSERT_TRUE(Copy->CalculatedCurves);
  ASSERT_EQ(Copy->CalculatedCurves->size(), 1u);
  EXPECT_EQ((*Copy->CalculatedCurves)[0].Samples[5].Y, (*Node->CalculatedCurves)[0].Samples[5].Y);
  // Equal samples at different addresses: the copy has its own curves and does not depend on the
  // lifetime of the original's.
  EXPECT_NE(Copy->CalculatedCurves.get(), Node->CalculatedCurves.get());
  Copy->FreeIfUnused();
}

TEST(CubicBezierCurveTest, EvaluateSearchesTheSamplesAndClamps)
{
  const TCalculatedCurve2DRec Diagonal =
      TAbstractCubicBezierInterpolatorNode::CalculateCurve2D(TVector4(0, 0, 1, 1));
  // A curve has samples 0 to 10, and the first and last are the exact end points (0,0) and (1,1).
  EXPECT_EQ(Diagonal.Samples[0].X, 0.0f);
  EXPECT_EQ(Diagonal.Samples[10].Y, 1.0f);
  EXPECT_NEAR(TAbstractCubicBezierInterpolatorNode::EvaluateCalculatedCurve(Diagonal, 0.37f), 0.37f, 1e-5f);
  // At a sample's own abscissa the result is that sample's y.
  EXPECT_EQ(TAbstractCubicBezierInterpolatorNode::EvaluateCalculatedCurve(Diagonal, Diagonal.Samples[4].X),
            Diagonal.Samples[4].Y);

  // Inner points with x outside [0, 1]: the samples leave [0, 1], the result is clamped
  // to the first and last samples.
  const TCalculatedCurve2DRec Wild =
      TAbstractCubicBezierInterpolatorNode::CalculateCurve2D(TVector4(-2, 0.5f, 3, 0.5f));
  EXPECT_EQ(TAbstractCubicBezierInterpolatorNode::EvaluateCalculatedCurve(Wild, -5), Wild.Samples[0].Y);
  EXPECT_EQ(TAbstractCubicBezierInterpolatorNode::EvaluateCalculatedCurve(Wild, 5), Wild.Samples[10].Y);
  // This curve's x is not monotonic: it is -0.404 at parameter 0.1 and 1.404 at 0.9 before it ends
  // at 1. Between the ends only a finite result is required, not a particular value.
  const Single Middle = TAbstractCubicBezierInterpolatorNode::EvaluateCalculatedCurve(Wild, 0.5f);
  EXPECT_TRUE(std::isfinite(Middle));
}

TEST(CubicBezierOrientationTest, TurnsTheShortWayAndKeepsTheAxisAsWritten)
{
  auto *Node = TCubicBezier2DOrientationInterpolatorNode::Create("Turn");
  Node->SetKey({0.0f, 1.0f});
  // Going straight from 0.1 to 6.2 would pass 3.15 halfway. The short way runs down to 6.2 - 2 pi,
  // about -0.083, and has its middle near 0.0084.
  Node->SetKeyValue({0.1f, 6.2f});
  // A length other than 1 shows that the axis is sent as it was set, not normalized.
  Node->SetAxis(TVector3(0, 0, 2));
  Node->SetControlPoints({TVector4(0, 0, 1, 1)});
  Node->OptimizeControlPoints();
  TLastValue Sent;
  Sent.Listen(Node->EventValue_changed);
  Node->EventSet_fraction->Send(0.5f, {1, 1});
  ASSERT_EQ(Sent.Value.size(), 4u);
  EXPECT_EQ(Sent.Value[2], 2.0f);
  // Halfway along the short way through 0 (0.1 down to 6.2 - 2 pi), modulo 2 pi.
  const float Expected = (0.1f + (6.2f - 2 * float(M_PI))) / 2;
  // fmod keeps the sign of its first argument, so a full turn is added first to bring a slightly
  // negative angle into the range from 0 to 2 pi. The expected angle gets the same treatment.
  const float Angle = std::fmod(Sent.Value[3] + 2 * float(M_PI), 2 * float(M_PI));
  EXPECT_NEAR(std::fmod(Expected + 2 * float(M_PI), 2 * float(M_PI)), Angle, 1e-3f);
  // A missing key value is the angle 0, silently.
  Node->SetKeyValue({1.0f});
  test::TLogCapture Log;
  // Past the last key the second key value is needed, but only one is left. The result is 0, not
  // the 1.0 that remains.
  Node->EventSet_fraction->Send(2.0f, {1, 2});
  EXPECT_EQ(Sent.Value[3], 0.0f);
  EXPECT_TRUE(Log.Warnings().empty());
  Node->FreeIfUnused();
}

TEST(CubicBezierCoordinateTest, SendsAFreshListOfTheValuesPerKey)
{
  auto *Node = TCubicBezierCoordinateInterpolatorNode::Create("Points");
  Node->SetKey({0.0f, 1.0f});
  // Six points over two keys make three per key: the first three belong to key 0, the last three
  // to key 1.
  Node->SetKeyValue({TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(2, 0, 0), TVector3(10, 0, 0),
                     TVector3(11, 0, 0), TVector3(12, 0, 0)});
  Node->SetControlPoints({TVector4(0, 0, 1, 1)});
  Node->OptimizeControlPoints();
  EXPECT_EQ(Node->ValuesPerKey(), 3);
  TLastValue Sent;
  Sent.Listen(Node->EventValue_changed);
  Node->EventSet_fraction->Send(0.5f, {1, 1});
  ASSERT_EQ(Sent.Value.size(), 9u);
  EXPECT_NEAR(Sent.Value[0], 5.0f, 1e-4f);
  // Index 6 is the x of the third point, halfway between 2 and 12.
  EXPECT_NEAR(Sent.Value[6], 7.0f, 1e-4f);
  Node->EventSet_fraction->Send(1.5f, {1, 2});
  EXPECT_EQ(Sent.Value, (std::vector<float>{10, 0, 0, 11, 0, 0, 12, 0, 0}));
  EXPECT_EQ(Sent.Count, 2);
  // Fewer key values than keys: no values per key, an empty list is sent.
  Node->SetKeyValue({TVector3(1, 1, 1)});
  Node->SetKey({0.0f, 0.5f, 1.0f});
  // One point over three keys gives zero values per key. The event is still sent, which is why the
  // count rises to 3 while the list is empty.
  Node->EventSet_fraction->Send(0.25f, {1, 3});
  EXPECT_EQ(Sent.Count, 3);
  EXPECT_TRUE(Sent.Value.empty());
  Node->FreeIfUnused();
}

TEST(CubicBezierCoordinateTest, NoReceiverOrNoKeysSendsNothing)
{
  auto *Node = TCubicBezierCoordinateInterpolatorNode::Create("Points");
  // Passes if sending to a node that nobody listens to causes no failure.
  Node->EventSet_fraction->Send(0.5f, {1, 1}); // no receiver
  TLastValue Sent;
  Sent.Listen(Node->EventValue_changed);
  Node->EventSet_fraction->Send(0.5f, {1, 2}); // no keys
  // Without keys no event is sent at all, unlike the case of too few key values, which sends an
  // empty list.
  EXPECT_EQ(Sent.Count, 0);
  Node->FreeIfUnused();
}

} // namespace
} // namespace zelmar
