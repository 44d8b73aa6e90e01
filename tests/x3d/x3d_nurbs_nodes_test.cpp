// The NURBS nodes read from classic-encoding text: the surface proxy against points
// computed here by the Cox-de Boor recurrence, curve tessellation counts, invalid
// orders and dimensions, clamped tessellations, boxes and the interpolators.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/boxes.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_cadgeometry_generated.h"
#include "engine/x3d/nodes/x3d_nodes_nurbs.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

using TNurbsRoot = TX3DNodeOwner<TX3DRootNode>;

// Prepends the classic-encoding header and a profile line, so callers pass node text alone. The
// URL serves as the document's address; the scene comes from the string. The returned owner holds
// the whole graph, so node pointers taken from it are valid only while it lives.
TNurbsRoot ReadNurbs(const std::string &Text)
{
  return TNurbsRoot(
      LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Full\n" + Text, "file:///m/nurbs.x3dv"));
}

// The result is a plain pointer into the graph owned by Root. A node of another class makes the
// cast yield null, which is why most tests assert on it before use.
template <class T> T *Named(TNurbsRoot &Root, const std::string &Name)
{
  return dynamic_cast<T *>(Root->FindNodeByName(T::StaticClass(), Name, false));
}

/* The B-spline basis N(i, p) at u by the Cox-de Boor recurrence, written here apart
   from the engine's triangular evaluation. At the last knot the last basis is 1. */
double CoxDeBoor(const std::vector<double> &Knot, int I, int P, double U)
{
  // Degree 0 is 1 on the half-open span from Knot[I] to Knot[I + 1] and 0 elsewhere, so a repeated
  // knot gives an empty span and no division later depends on it. The recursion reads up to Knot[I
  // + P + 1], so the vector must reach that far.
  if (P == 0) {
    const double Last = Knot.back();
    // No half-open span contains the last knot, so without this case every basis would be 0 there.
    // The last span of nonzero width takes it instead: for 0 0 0 0 1 1 1 1 and U = 1 that is I =
    // 3, since Knot[3] = 0 and Knot[4] = 1.
    if (U == Last)
      return (Knot[I] < Last && Knot[I + 1] == Last) ? 1.0 : 0.0;
    return (Knot[I] <= U && U < Knot[I + 1]) ? 1.0 : 0.0;
  }
  double Result = 0;
  const double D1 = Knot[I + P] - Knot[I];
  // Clamped knots make zero-width differences, such as Knot[3] - Knot[0] for I = 0, P = 3. By
  // convention such a term counts as 0; dividing would give NaN or infinity.
  if (D1 != 0)
    Result += (U - Knot[I]) / D1 * CoxDeBoor(Knot, I, P - 1, U);
  const double D2 = Knot[I + P + 1] - Knot[I + 1];
  if (D2 != 0)
    Result += (Knot[I + P + 1] - U) / D2 * CoxDeBoor(Knot, I + 1, P - 1, U);
  return Result;
}

// One parameter set for the patch test. The strings are pasted as they are into the node's body,
// so each must be valid classic-encoding fields or empty.
struct TPatchCase {
  const char *Name;
  const char *Weights; // "" for a non-rational patch
  const char *Knots;   // uKnot and vKnot, "" for the default clamped uniform knots
};

// The third case has u running over 0..2 and v over -1..3, so it passes only if the tessellation
// spreads its points over the range of the knots and not over 0..1.
const TPatchCase PatchCases[] = {
    {"Polynomial", "", ""},
    {"Rational", "weight [1 2 1 1, 1 0.5 3 1, 2 1 1 1, 1 1 1 4]", ""},
    {"NonUniformKnots", "", "uKnot [0 0 0 0 2 2 2 2] vKnot [-1 -1 -1 -1 3 3 3 3]"},
};

class NurbsPatchTest : public testing::TestWithParam<TPatchCase> {};

// Builds the proxy grid and compares each of its points with a direct sum over all 16 control
// points. The sum is plain and slow on purpose of independence: it shares no evaluation code with
// the engine.
TEST_P(NurbsPatchTest, BicubicProxyMatchesCoxDeBoor)
{
  // 4 x 4 control points, u fastest; heights vary so that the patch is not flat.
  std::string Points;
  std::vector<TVector3> P;
  for (int B = 0; B < 4; ++B)
    for (int A = 0; A < 4; ++A) {
      // Heights are integers from -2 to 2; A = 1, B = 2 gives 13 % 5 - 2 = 1. Small integers also
      // survive the six decimals of std::to_string unchanged, so P and the parsed text hold the
      // same points.
      const TVector3 V(float(A), float(B), float((A * 7 + B * 3) % 5) - 2.0f);
      P.push_back(V);
      Points += std::to_string(V.X) + " " + std::to_string(V.Y) + " " + std::to_string(V.Z) + ", ";
    }
  TNurbsRoot Root =
      ReadNurbs(std::string("Shape { geometry DEF S NurbsPatchSurface { uDimension 4 vDimension 4 "
                            "uOrder 4 vOrder 4 uTessellation 6 vTessellation 5 ") +
                GetParam().Weights + " " + GetParam().Knots + " controlPoint Coordinate { point [" + Points +
                "] } } }");
  auto *S = Named<TNurbsPatchSurfaceNode>(Root, "S");
  ASSERT_NE(S, nullptr);
  TX3DGraphTraverseState State;
  TX3DGraphTraverseState *ProxyState = &State;
  // The owner keeps the proxy alive to the end of the test; Quads and the Grid reference below
  // point into it.
  TX3DNodeOwner<TAbstractGeometryNode> Proxy(S->Proxy(ProxyState));
  auto *Quads = dynamic_cast<TIndexedQuadSetNode *>(Proxy.get());
  ASSERT_NE(Quads, nullptr);
  const TVector3List &Grid = static_cast<TCoordinateNode *>(Quads->FdCoord->Value())->FdPoint->Items();
  // A positive tessellation counts segments, so 6 and 5 give 7 and 6 points. That makes 42 points,
  // 6 * 5 = 30 quads with 120 indices, and 60 triangles.
  const int UCount = 7, VCount = 6;
  ASSERT_EQ(Grid.Count(), UCount * VCount);
  EXPECT_EQ(Quads->FdIndex->Items().Count(), 4 * (UCount - 1) * (VCount - 1));
  EXPECT_EQ(S->TrianglesCount(State, nullptr, nullptr), Cardinal(2 * (UCount - 1) * (VCount - 1)));

  const std::vector<double> W(S->FdWeight->Items().begin(), S->FdWeight->Items().end());
  std::vector<double> UKnot(S->FdUKnot->Items().begin(), S->FdUKnot->Items().end());
  std::vector<double> VKnot(S->FdVKnot->Items().begin(), S->FdVKnot->Items().end());
  // The cases set both knot fields or neither, so testing uKnot is enough. Four points of order 4
  // need 4 + 4 = 8 knots, here clamped at both ends.
  if (UKnot.empty())
    UKnot = VKnot = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int I = 0; I < UCount; ++I)
    for (int J = 0; J < VCount; ++J) {
      const double U = UKnot.front() + (UKnot.back() - UKnot.front()) * I / (UCount - 1);
      const double V = VKnot.front() + (VKnot.back() - VKnot.front()) * J / (VCount - 1);
      double X = 0, Y = 0, Z = 0, Sum = 0;
      for (int B = 0; B < 4; ++B)
        for (int A = 0; A < 4; ++A) {
          // The surface basis is the product of the two curve bases, each of degree 3, which is
          // order 4 minus 1.
          const double Basis = CoxDeBoor(UKnot, A, 3, U) * CoxDeBoor(VKnot, B, 3, V);
          const TVector3 &C = P[A + B * 4];
          // The control point is not multiplied by its weight: the coordinates are taken as
          // already weighted, and only the sum of weights below uses W. Multiplying here would
          // apply the weights twice.
          X += Basis * C.X;
          Y += Basis * C.Y;
          Z += Basis * C.Z;
          Sum += Basis * (W.empty() ? 1.0 : W[A + B * 4]);
        }
      if (!W.empty()) {
        X /= Sum;
        Y /= Sum;
        Z /= Sum;
      }
      // The grid is stored with u fastest, like the control points, so point (I, J) is at I + J *
      // 7.
      const TVector3 &Got = Grid.Items(I + J * UCount);
      SCOPED_TRACE(testing::Message() << "grid point " << I << ", " << J);
      EXPECT_NEAR(Got.X, X, 1e-5);
      EXPECT_NEAR(Got.Y, Y, 1e-5);
      EXPECT_NEAR(Got.Z, Z, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(Nurbs, NurbsPatchTest, testing::ValuesIn(PatchCases),
                         [](const testing::TestParamInfo<TPatchCase> &Info) { return Info.param.Name; });

// Points is the expected number of line vertices for a curve with four control points.
struct TCurveCountCase {
  const char *Name;
  int Tessellation;
  Int64 Points;
};

// Zero and -2 both give 2 * 4 + 1 = 9: a negative value means segments per control point, and zero
// acts as 2 per control point. Positive 5 means 5 segments, so 6 points. The huge values must stop
// at the limit, for either sign.
const TCurveCountCase CurveCountCases[] = {
    {"Zero", 0, 9},
    {"Negative", -2, 9},
    {"Positive", 5, 6},
    {"HugeIsClamped", 2000000000, MaxNurbsTessellationPointsPerDirection},
    {"HugeNegativeIsClamped", -2000000000, MaxNurbsTessellationPointsPerDirection},
};

class NurbsCurveCountTest : public testing::TestWithParam<TCurveCountCase> {};

TEST_P(NurbsCurveCountTest, LineSetPointCount)
{
  TNurbsRoot Root = ReadNurbs("Shape { geometry DEF C NurbsCurve { tessellation " +
                              std::to_string(GetParam().Tessellation) +
                              " controlPoint Coordinate { point [0 0 0, 1 2 0, 3 2 0, 4 0 0] } } }");
  auto *C = Named<TNurbsCurveNode>(Root, "C");
  ASSERT_NE(C, nullptr);
  TX3DGraphTraverseState State;
  TX3DGraphTraverseState *ProxyState = &State;
  TX3DNodeOwner<TAbstractGeometryNode> Proxy(C->Proxy(ProxyState));
  auto *Lines = dynamic_cast<TLineSetNode *>(Proxy.get());
  ASSERT_NE(Lines, nullptr);
  const TVector3List &Line = static_cast<TCoordinateNode *>(Lines->FdCoord->Value())->FdPoint->Items();
  // Count checks are fatal because the Items calls below index by them.
  ASSERT_EQ(Line.Count(), GetParam().Points);
  ASSERT_EQ(Lines->FdVertexCount->Items().Count(), 1);
  EXPECT_EQ(Lines->FdVertexCount->Items().Items(0), GetParam().Points);
  // Endpoint-uniform knots: the curve starts and ends at its end control points.
  EXPECT_TRUE(TVector3::Equals(Line.Items(0), TVector3(0, 0, 0)));
  EXPECT_TRUE(TVector3::Equals(Line.Items(Line.Count() - 1), TVector3(4, 0, 0)));
  // The curve is drawn as lines, so it adds no triangles.
  EXPECT_EQ(C->TrianglesCount(State, nullptr, nullptr), 0u);
}

INSTANTIATE_TEST_SUITE_P(Nurbs, NurbsCurveCountTest, testing::ValuesIn(CurveCountCases),
                         [](const testing::TestParamInfo<TCurveCountCase> &Info) { return Info.param.Name; });

// Geometry is the text of a whole node, placed after DEF G; Warning is a fragment to look for in
// the log, so it must match the message's wording and numbers.
struct TInvalidCase {
  const char *Name;
  const char *Geometry;
  const char *Warning; // "" for none
};

// The CoordinateDouble case is valid text whose point type yields empty geometry silently, so it
// expects no warning. The mismatch case lists 8 points where 3 * 3 = 9 are needed.
const TInvalidCase InvalidCases[] = {
    {"CurveOrderOne", "NurbsCurve { order 1 controlPoint Coordinate { point [0 0 0, 1 0 0] } }",
     "NURBS order must be >= 2"},
    {"CurveOrderAbovePoints",
     "NurbsCurve { order 5 controlPoint Coordinate { point [0 0 0, 1 0 0, 2 0 0] } }",
     "is greater than the number of control points (3)"},
    {"CurveCoordinateDouble", "NurbsCurve { controlPoint CoordinateDouble { point [0 0 0, 1 0 0, 2 0 0] } }",
     ""},
    {"SurfaceCountMismatch",
     "NurbsPatchSurface { uDimension 3 vDimension 3 controlPoint Coordinate { point [0 0 0, 1 0 0, 2 0 0, 0 "
     "1 0, "
     "1 1 0, 2 1 0, 0 2 0, 1 2 0] } }",
     "(8) doesn't match uDimension * vDimension (3 * 3 = 9)"},
    {"SurfaceOrderAboveDimension",
     "NurbsPatchSurface { uDimension 2 vDimension 2 uOrder 3 vOrder 2 controlPoint Coordinate { point [0 0 "
     "0, 1 0 "
     "0, 0 1 0, 1 1 0] } }",
     "uorder (3) is greater than the number of control points (2)"},
};

class NurbsInvalidTest : public testing::TestWithParam<TInvalidCase> {};

TEST_P(NurbsInvalidTest, EmptyProxyAndOneWarning)
{
  TNurbsRoot Root = ReadNurbs(std::string("Shape { geometry DEF G ") + GetParam().Geometry + " }");
  // Looking the node up by the abstract geometry class lets curves and patches share this test.
  auto *G = Named<TAbstractGeometryNode>(Root, "G");
  ASSERT_NE(G, nullptr);
  TLogCapture Log;
  TX3DGraphTraverseState State;
  // Two builds from the same node show whether a warning repeats. Invalid input must still give a
  // proxy that is not null but has no vertices or triangles.
  for (int Build = 0; Build < 2; ++Build) {
    TX3DGraphTraverseState *ProxyState = &State;
    TX3DNodeOwner<TAbstractGeometryNode> Proxy(G->Proxy(ProxyState));
    ASSERT_NE(Proxy.get(), nullptr);
    EXPECT_EQ(Proxy->VerticesCount(State, nullptr, nullptr), 0u);
    EXPECT_EQ(Proxy->TrianglesCount(State, nullptr, nullptr), 0u);
  }
  const std::string Warning = GetParam().Warning;
  if (Warning.empty()) {
    EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
  } else {
    EXPECT_GE(Log.CountWarnings(Warning), 1) << Log.WarningText();
  }
  // Just the two order-above-count cases contain these words, and their warning must come once
  // over both builds. The others may repeat, hence the looser check above.
  if (Warning.find("greater than") != std::string::npos) {
    EXPECT_EQ(Log.CountWarnings(Warning), 1) << "once per node: " << Log.WarningText();
  }
}

INSTANTIATE_TEST_SUITE_P(Nurbs, NurbsInvalidTest, testing::ValuesIn(InvalidCases),
                         [](const testing::TestParamInfo<TInvalidCase> &Info) { return Info.param.Name; });

TEST(NurbsNodes, SurfaceTessellationClampedInTotal)
{
  TNurbsRoot Root = ReadNurbs(
      "Shape { geometry DEF S NurbsPatchSurface { uDimension 2 vDimension 2 uOrder 2 vOrder 2 "
      "uTessellation 2000000000 vTessellation 2000000000 controlPoint Coordinate { point [0 0 0, 1 0 0, "
      "0 1 0, 1 1 0] } } }");
  auto *S = Named<TNurbsPatchSurfaceNode>(Root, "S");
  TX3DGraphTraverseState State;
  const Cardinal Triangles = S->TrianglesCount(State, nullptr, nullptr);
  // Each quad gives two triangles, so this is the quad count, which is smaller than the grid's
  // point count. The check for more than zero rules out a clamp that drops the surface altogether.
  EXPECT_LE(Triangles / 2, MaxNurbsTessellationPointsTotal);
  EXPECT_GT(Triangles, 0u);
}

TEST(NurbsNodes, ClosedSurfaceReusesSeamVertices)
{
  // Along u every row closes: the last quad of each grid row ends on the row's first vertex.
  TNurbsRoot Root = ReadNurbs(
      "Shape { geometry DEF S NurbsPatchSurface { uDimension 3 vDimension 2 uOrder 2 vOrder 2 uClosed TRUE "
      "uTessellation 2 vTessellation 1 controlPoint Coordinate { point [0 0 0, 1 0 0, 0 0 0, 0 1 0, 1 1 0, 0 "
      "1 "
      "0] } } }");
  auto *S = Named<TNurbsPatchSurfaceNode>(Root, "S");
  TLogCapture Log;
  TX3DGraphTraverseState State;
  TX3DGraphTraverseState *ProxyState = &State;
  TX3DNodeOwner<TAbstractGeometryNode> Proxy(S->Proxy(ProxyState));
  auto *Quads = dynamic_cast<TIndexedQuadSetNode *>(Proxy.get());
  ASSERT_NE(Quads, nullptr);
  // UCount 3, VCount 2: quads (1,1),(0,1),(0,0),(1,0) and (2->0,1),(1,1),(1,0),(2->0,0).
  const std::vector<int> Expected = {4, 3, 0, 1, 3, 4, 1, 0};
  // Vertex (I, J) has index I + J * 3, so (1,1) is 4 and (0,1) is 3. Without the seam reuse the
  // second quad would use 5 and 2 in place of 3 and 0.
  const TInt32List &Index = Quads->FdIndex->Items();
  ASSERT_EQ(Index.Count(), Int64(Expected.size()));
  for (size_t I = 0; I < Expected.size(); ++I)
    EXPECT_EQ(Index.Items(Int64(I)), Expected[I]) << "index " << I;
  EXPECT_EQ(Log.CountLines("Checking if NURBS surface is really closed: yes"), 1);
}

TEST(NurbsNodes, BoxesOfWeightedControlPoints)
{
  TNurbsRoot Root = ReadNurbs(
      "Shape { geometry DEF C NurbsCurve { weight [1 2 0] controlPoint Coordinate { point [0 0 0, 4 4 4, -2 "
      "1 0] } } }"
      "Shape { geometry DEF D NurbsCurve { controlPoint CoordinateDouble { point [0 0 0, 1 1 1] } } }");
  TX3DGraphTraverseState State;
  // Points are divided by their weights before they enter the box: (4, 4, 4) with weight 2 becomes
  // (2, 2, 2). The point with weight 0 enters undivided, which gives the minimum x of -2.
  const TBox3D Box = Named<TNurbsCurveNode>(Root, "C")->LocalBoundingBox(State, nullptr, nullptr);
  EXPECT_TRUE(TVector3::Equals(Box.Data[0], TVector3(-2, 0, 0)));
  EXPECT_TRUE(TVector3::Equals(Box.Data[1], TVector3(2, 2, 2)));
  EXPECT_TRUE(Named<TNurbsCurveNode>(Root, "D")->LocalBoundingBox(State, nullptr, nullptr).IsEmpty());
}

/* The last value sent on an event. */
struct TLastSent {
  // Holds every vector received, in order of arrival, while Rotation keeps just the latest.
  std::vector<TVector3> Vectors;
  TVector4 Rotation;
  int Count = 0;
  void Listen(TX3DEvent *Event)
  {
    // The handler stores this object's address, so the object must stay in place while the event
    // may still send.
    Event->AddNotification(TX3DEventReceive::Method<&TLastSent::Receive>(this));
  }
  // One handler serves both field types. Count rises for a value of any type, so a count of 0
  // means nothing was sent.
  void Receive(TX3DEvent &, const TX3DField &F, const TX3DTime &)
  {
    ++Count;
    if (auto *V = dynamic_cast<const TSFVec3f *>(&F))
      Vectors.push_back(V->Value());
    else if (auto *R = dynamic_cast<const TSFRotation *>(&F))
      Rotation = R->Value();
  }
};

TEST(NurbsNodes, InterpolatorsSendCurveAndSurfacePoints)
{
  TNurbsRoot Root = ReadNurbs(
      "DEF P NurbsPositionInterpolator { order 2 controlPoint Coordinate { point [0 0 0, 2 0 0, 2 4 0] } }"
      "DEF O NurbsOrientationInterpolator { order 2 controlPoint Coordinate { point [0 0 0, 10 0 0] } }"
      "DEF S NurbsSurfaceInterpolator { uDimension 2 vDimension 2 uOrder 2 vOrder 2 "
      "  controlPoint Coordinate { point [0 0 0, 2 0 0, 0 2 0, 2 2 0] } }"
      "DEF Bad NurbsPositionInterpolator { order 4 controlPoint Coordinate { point [0 0 0, 1 0 0] } }");
  auto *P = Named<TNurbsPositionInterpolatorNode>(Root, "P");
  auto *O = Named<TNurbsOrientationInterpolatorNode>(Root, "O");
  auto *S = Named<TNurbsSurfaceInterpolatorNode>(Root, "S");
  auto *Bad = Named<TNurbsPositionInterpolatorNode>(Root, "Bad");
  TLastSent PSent, OSent, SSent, BadSent;
  PSent.Listen(P->EventValue_changed);
  OSent.Listen(O->EventValue_changed);
  // Position and normal go to the same listener, so the checks below also fix their order:
  // position first, normal second.
  SSent.Listen(S->EventPosition_changed);
  SSent.Listen(S->EventNormal_changed);
  BadSent.Listen(Bad->EventValue_changed);
  TLogCapture Log;

  P->EventSet_fraction->Send(0.75f, {1, 1});
  ASSERT_EQ(PSent.Vectors.size(), 1u);
  // Order 2 gives straight segments, each taking half of the range, so 0.75 is the middle of the
  // second one: halfway from (2, 0, 0) to (2, 4, 0).
  EXPECT_TRUE(TVector3::Equals(PSent.Vectors[0], TVector3(2, 2, 0)));

  O->EventSet_fraction->Send(0.25f, {1, 2});
  ASSERT_EQ(OSent.Count, 1);
  // The rotation turns the default direction -Z onto the tangent +X (Rodrigues' formula).
  const TVector3 Axis(OSent.Rotation.X, OSent.Rotation.Y, OSent.Rotation.Z);
  const TVector3 D(0, 0, -1);
  // W is the angle in radians about the axis X, Y, Z. Checking the turned vector instead of the
  // raw values accepts equivalent rotations, such as the axis and angle both negated. For axis (0,
  // -1, 0) and a quarter turn, AxD is (1, 0, 0), the expected tangent.
  const float Cos = std::cos(OSent.Rotation.W), Sin = std::sin(OSent.Rotation.W);
  const TVector3 AxD = TVector3::CrossProduct(Axis, D);
  const float AdotD = TVector3::DotProduct(Axis, D);
  const TVector3 Turned = D * Cos + AxD * Sin + Axis * (AdotD * (1 - Cos));
  EXPECT_NEAR(Turned.X, 1, 1e-4);
  EXPECT_NEAR(Turned.Y, 0, 1e-4);
  EXPECT_NEAR(Turned.Z, 0, 1e-4);

  S->EventSet_fraction->Send(TVector2(0.5f, 0.25f), {1, 3});
  ASSERT_EQ(SSent.Vectors.size(), 2u);
  // The patch is a flat square of side 2, so fractions 0.5 and 0.25 give x = 1 and y = 0.5, with
  // the normal along +Z.
  EXPECT_TRUE(TVector3::Equals(SSent.Vectors[0], TVector3(1, 0.5f, 0)));
  EXPECT_TRUE(TVector3::Equals(SSent.Vectors[1], TVector3(0, 0, 1)));

  // Order 4 with two points cannot be evaluated. Both sends must produce no output event, and the
  // warning comes once for the two.
  Bad->EventSet_fraction->Send(0.5f, {1, 4});
  Bad->EventSet_fraction->Send(0.6f, {1, 5});
  EXPECT_EQ(BadSent.Count, 0);
  EXPECT_EQ(Log.CountWarnings("greater than the number of control points"), 1) << Log.WarningText();
}

TEST(NurbsNodes, CurveEvaluatePointAndPiecewiseBezierKnots)
{
  TNurbsRoot Root =
      ReadNurbs("DEF C NurbsCurve { order 4 knot [0 1] controlPoint Coordinate { point [0 0 0, 1 1 "
                "0, 2 1 0, 3 0 0, 4 -1 0, 5 -1 0, 6 0 0] } }"
                "DEF Bad NurbsCurve { order 1 controlPoint Coordinate { point [0 0 0] } }");
  auto *C = Named<TNurbsCurveNode>(Root, "C");
  // Seven points of order 4 need 11 knots, and the field has 2. Evaluation still works, with the
  // curve ending at its last control point, and must not write its substitute knots into the
  // field.
  EXPECT_TRUE(TVector3::Equals(C->EvaluatePoint(1.0f), TVector3(6, 0, 0)));
  EXPECT_EQ(C->FdKnot->Items().Count(), 2) << "the knot field is left alone";
  C->MakePiecewiseBezierKnots();
  EXPECT_EQ(C->FdKnot->Items().Count(), 11);
  // Seven points form two cubic segments sharing the fourth point, so the middle of the range lies
  // on (3, 0, 0).
  EXPECT_TRUE(TVector3::Equals(C->EvaluatePoint(0.5f), TVector3(3, 0, 0)));
  // Direct evaluation reports an invalid order by throwing, unlike the proxy build, which warns
  // and returns empty geometry.
  EXPECT_THROW(Named<TNurbsCurveNode>(Root, "Bad")->EvaluatePoint(0.5f), EInvalidNurbs);
}

} // namespace
