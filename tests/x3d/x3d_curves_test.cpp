// Curves: the piecewise cubic Bezier curve, convex hulls, the script-expression
// curve, and the curves XML file read and written through a temporary directory.

#include <gtest/gtest.h>

#include <random>

#include "engine/base/exceptions.h"
#include "engine/files/xml_utils.h"
#include "engine/script/script_expressions.h"
#include "engine/script/script_parser.h"
#include "engine/x3d/extras/x3d_curves.h"
#include "engine/x3d/fields/x3d_fields.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

// Adding control points does not compute the segments, so UpdateControlPoints runs once, after the
// last point. An empty list is accepted here; the exception comes later, when Point is asked for a
// value.
std::unique_ptr<TPiecewiseCubicBezier> Bezier(std::initializer_list<TVector3> Points)
{
  auto Result = std::make_unique<TPiecewiseCubicBezier>();
  for (const TVector3 &P : Points)
    Result->ControlPoints().Add(P);
  Result->UpdateControlPoints();
  return Result;
}

// The tolerance is absolute and applies to each component on its own. Callers widen it to 1e-5
// where the point is evaluated inside a segment or resampled.
void ExpectVector(const TVector3 &Expected, const TVector3 &Actual, Single Tolerance = 1e-6f)
{
  EXPECT_NEAR(Expected.X, Actual.X, Tolerance);
  EXPECT_NEAR(Expected.Y, Actual.Y, Tolerance);
  EXPECT_NEAR(Expected.Z, Actual.Z, Tolerance);
}

using test::ReadFile;
using test::WriteFile;

// The text is inserted unescaped, so it must already be well-formed XML. An empty string gives a
// valid root with no curves in it.
std::string CurvesFile(const std::string &Curves)
{
  return "<?xml version=\"1.0\"?>\n<curves>\n" + Curves + "</curves>\n";
}

const std::string OneBezier =
    "<curve type=\"TPiecewiseCubicBezier\"><time begin=\"0\" end=\"1\"/>"
    "<control_points><control_point value=\"0 0 0\"/><control_point value=\"1 2 3\"/>"
    "</control_points></curve>\n";

} // namespace

TEST(Curves, BezierSegmentsAndPoints)
{
  auto Line = Bezier({TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(2, 0, 0)});
  // Three points give two segments, each covering half of the default range 0 to 1. Time 0.5 is
  // therefore the joint, exactly the middle control point, and 0.25 lies halfway through the first
  // segment, at X 0.5.
  ASSERT_EQ(2u, Line->BezierCurves().size());
  ExpectVector(TVector3(1, 0, 0), Line->Point(0.5L));
  ExpectVector(TVector3(0.5f, 0, 0), Line->Point(0.25L), 1e-5f);

  auto Arc = Bezier({TVector3(0, 0, 0), TVector3(1, 1, 0), TVector3(2, 0, 0)});
  const TCubicBezier3DPoints &First = Arc->BezierCurves()[0];
  // Tangents (1, 2, 0), (1, 0, 0), (1, -2, 0), scaled by the Single nearest 1/3.
  EXPECT_EQ(0.33333334f, First[1].X);
  EXPECT_EQ(0.6666667f, First[1].Y);
  // The second inner point is stepped back from the middle control point: 1 - 0.33333334 rounds to
  // 0.6666666 in Single, one step below the 0.6666667 that 2 * 0.33333334 gives for First[1].Y.
  // The exact comparisons thus pin down how each value is computed, not just its size.
  EXPECT_EQ(0.6666666f, First[2].X);
  EXPECT_EQ(1.0f, First[2].Y);
  ExpectVector(TVector3(1, 1, 0), Arc->Point(0.5L));

  // Outside the time range: the ends (times are mapped from [TBegin, TEnd]).
  Arc->SetTBegin(10);
  Arc->SetTEnd(20);
  ExpectVector(TVector3(2, 0, 0), Arc->Point(22));
  ExpectVector(TVector3(0, 0, 0), Arc->Point(3));
  // (15 - 10) / (20 - 10) = 0.5, so this is the same joint that time 0.5 gave in the default
  // range.
  ExpectVector(TVector3(1, 1, 0), Arc->Point(15));
  // Two points: a straight line, extended past them.
  auto Two = Bezier({TVector3(0, 0, 0), TVector3(1, 2, 0)});
  // Time 3 in the range 0 to 1 gives 3 * (1, 2, 0) = (3, 6, 0). Unlike the three-point curve
  // above, a two-point one is not held at its ends.
  ExpectVector(TVector3(3, 6, 0), Two->Point(3));
  auto One = Bezier({TVector3(4, 5, 6)});
  // A single point is returned for whatever time is asked, even one before the range.
  ExpectVector(TVector3(4, 5, 6), One->Point(-7));
  EXPECT_THROW(Bezier({})->Point(0), Exception);
}

TEST(Curves, BezierNeedsUpdateAfterNewPoints)
{
  auto Curve = Bezier({TVector3(0, 0, 0), TVector3(1, 1, 0), TVector3(2, 0, 0)});
  Curve->ControlPoints().Add(TVector3(3, 1, 0));
  // Segment index 2 was never computed: the last third of the range raises.
  try {
    // Four points call for three segments, so 0.9 * 3 = 2.7 selects index 2, while the curve still
    // holds the two segments computed for three points.
    Curve->Point(0.9L);
    ADD_FAILURE();
  } catch (const Exception &E) {
    EXPECT_EQ("Curves data inside PiecewiseCubicBezier not initialized, probably you forgot to call "
              "UpdateControlPoints after changing the ControlPoints",
              E.Message());
  }
  // 0.2 * 3 = 0.6 selects index 0, which exists from the earlier update, so a missing update goes
  // unnoticed in this part of the range.
  EXPECT_NO_THROW(Curve->Point(0.2L));
  Curve->UpdateControlPoints();
  ExpectVector(TVector3(3, 1, 0), Curve->Point(1));
  // Dropping to two points drops the segments too: the box is that of the points.
  Curve->ControlPoints().SetCount(2);
  Curve->UpdateControlPoints();
  EXPECT_TRUE(Curve->BezierCurves().empty());
  EXPECT_TRUE(Curve->BoundingBox().Equals(Box3D(TVector3(0, 0, 0), TVector3(1, 1, 0))));
}

TEST(Curves, BoundingBoxHoldsTheWholeCurve)
{
  auto Curve = Bezier(
      {TVector3(0, 0, 0), TVector3(1, 3, -1), TVector3(2, -1, 2), TVector3(4, 0, 0), TVector3(5, 2, 1)});
  const TBox3D Box = Curve->BoundingBox();
  // Besides the 5 control points there are two inner Bezier points for each of the 4 segments, 13
  // in total.
  EXPECT_EQ(5 + 2 * 4, Curve->ConvexHullPoints().Count());
  for (Cardinal I = 0; I <= 200; ++I)
    EXPECT_TRUE(Box.Contains(Curve->PointOfSegment(I, 200))) << I;
  // The hull of a Bezier curve includes its inner points.
  const auto Hull = Curve->ConvexHull();
  EXPECT_GT(Hull->Count(), 2);
  auto Plain = TControlPointsCurve::CreateFromCurve<TPiecewiseCubicBezier>(*Curve, 9);
  EXPECT_EQ(9, Plain->ControlPoints().Count());
  // Nine points split the range into eight equal steps, so index 4 is time 4 / 8 = 0.5 and index 8
  // is the end of the curve.
  ExpectVector(Curve->Point(0.5L), Plain->ControlPoints()[4], 1e-5f);
  ExpectVector(TVector3(5, 2, 1), Plain->ControlPoints()[8], 1e-5f);
}

TEST(Curves, ConvexHullIndexes)
{
  // Expected holds indexes into Points in the order the hull visits them, so a correct set in
  // another order fails.
  struct TCase {
    std::vector<TVector3> Points;
    std::vector<std::int32_t> Expected;
  };
  // The hull is taken in the XY plane: the differing Z values of the first case have no effect on
  // its result. The lists run counter-clockwise.
  const std::vector<TCase> Cases = {
      {{TVector3(0, 0, 5), TVector3(2, 0, -1), TVector3(1, 1, 9)}, {0, 1, 2}},
      {{TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(1, 1, 0), TVector3(0, 1, 0)}, {0, 1, 2, 3}},
      // An inner point is left out (the start point closes the hull on the way down); the
      // lowest point starts even when it is not first.
      {{TVector3(1, 1, 0), TVector3(0, -1, 0), TVector3(2, 2, 0), TVector3(-1, 2, 0), TVector3(3, 0, 0)},
       {1, 4, 2, 3}},
      {{TVector3(7, 7, 7)}, {0}},
  };
  for (const TCase &C : Cases) {
    // The case number is the distance of C from the start of the vector, which works because C is
    // a reference into Cases and not a copy.
    SCOPED_TRACE("case " + std::to_string(&C - Cases.data()));
    TVector3List Points;
    for (const TVector3 &P : C.Points)
      Points.Add(P);
    const auto Indexes = ConvexHullIndexes(Points);
    EXPECT_EQ(C.Expected, std::vector<std::int32_t>(Indexes->begin(), Indexes->end()));
  }
  // No points give an empty list, not an exception.
  EXPECT_EQ(0, ConvexHullIndexes(TVector3List())->Count());

  // Random clouds: the hull goes round counter-clockwise and every point lies inside it.
  std::mt19937 Random(8);
  // The generator has a fixed seed, so a failing round comes back on the next run.
  std::uniform_real_distribution<float> D(-10, 10);
  for (int Round = 0; Round < 50; ++Round) {
    TVector3List Points;
    for (int I = 0; I < 30; ++I)
      Points.Add(TVector3(D(Random), D(Random), D(Random)));
    const auto Hull = ConvexHullIndexes(Points);
    // With fewer than three points there would be no area to test against, and an empty hull would
    // pass the loop below without a single check.
    ASSERT_GE(Hull->Count(), 3);
    for (Int64 K = 0; K < Hull->Count(); ++K) {
      // The modulo joins the last hull point to the first, so the closing edge is checked too.
      const TVector3 A = Points[(*Hull)[K]], B = Points[(*Hull)[(K + 1) % Hull->Count()]];
      // The cross product is positive when P lies left of the edge from A to B: A (0, 0), B (1,
      // 0), P (0, 1) gives 1. Points on the edge, including A and B, give about 0, and the small
      // negative limit absorbs Single rounding in products of up to 20 * 20.
      for (const TVector3 &P : Points)
        EXPECT_GE((B.X - A.X) * (P.Y - A.Y) - (B.Y - A.Y) * (P.X - A.X), -1e-3f) << "round " << Round;
    }
  }
}

TEST(Curves, ScriptCurve)
{
  TZelScriptFloat *T = new TZelScriptFloat(true);
  T->SetName("t");
  // The same variable object is used by three expressions, so none of them may free it. TOwner
  // does, and being declared before Curve it is destroyed after it, which keeps T alive as long as
  // the expressions that refer to it.
  T->SetOwnedByParent(false);
  std::unique_ptr<TZelScriptFloat> TOwner(T);
  TZelScriptValue *Variables[] = {T};
  TZelScriptCurve Curve;
  Curve.SetTVariable(T);
  Curve.SetFunctions(0, ParseFloatExpression("t * 2", Variables).release());
  Curve.SetFunctions(1, ParseFloatExpression("sin(t)", Variables).release());
  EXPECT_TRUE(Curve.BoundingBox().IsEmpty()); // one expression still missing
  Curve.SetFunctions(2, ParseFloatExpression("-t", Variables).release());
  // Functions 0, 1 and 2 give X, Y and Z: 0.5 * 2 = 1, sin(0.5) and -0.5.
  ExpectVector(TVector3(1, std::sin(0.5f), -0.5f), Curve.Point(0.5L));
  EXPECT_TRUE(Curve.BoundingBox().Equals(Box3D(TVector3(0, 0, -1), TVector3(2, std::sin(1.0f), 0)), 1e-5f))
      << Curve.BoundingBox().ToString();
  Curve.SetTEnd(2);
  Curve.SetSegmentsForBoundingBox(10);
  // X reaches 2 * 2 = 4 at the new end time, so the setters must have rebuilt the box that stopped
  // at 2.
  EXPECT_FLOAT_EQ(4, Curve.BoundingBox().Data[1].X);
  // A result that is not a float is refused.
  // A result that is not a float is refused (already by the box update of the setter).
  EXPECT_THROW(Curve.SetFunctions(1, ParseExpression("t > 0", Variables).release()), EInvalidCast);
  // The setter raised, yet the new expression stayed in place: evaluating the curve meets the same
  // wrong result type.
  EXPECT_THROW(Curve.Point(1), EInvalidCast);
  // Without a variable the box is empty and nothing is evaluated, so the boolean expression still
  // in place does not raise here.
  Curve.SetTVariable(nullptr);
  EXPECT_TRUE(Curve.BoundingBox().IsEmpty());
}

TEST(Curves, FileRoundTrip)
{
  test::TTempDir Dir;
  TCurveList List;
  // The numbers try the text format: a fraction with no exact binary form, one small enough for an
  // exponent, and one that needs seven digits.
  List.Add(Bezier({TVector3(0, 0, 0), TVector3(0.1f, 1e-7f, -3), TVector3(123456.7f, 2, 1)}));
  // Times are written with two decimals, so 0.123 becomes 0.12 and does not survive the round
  // trip, unlike the control points.
  List.Items(0)->SetTBegin(0.123f);
  List.Add(Bezier({TVector3(1, 2, 3), TVector3(4, 5, 6)}));
  List.Add(std::make_unique<TZelScriptCurve>());
  List.SaveToFile(Dir.File("c.xml"));
  EXPECT_EQ("<?xml version=\"1.0\"?>\n"
            "<curves>\n"
            "  <curve type=\"TPiecewiseCubicBezier\">\n"
            "    <time begin=\"0.12\" end=\"1.00\" />\n"
            "    <control_points>\n"
            "      <control_point value=\"0 0 0\"/>\n"
            "      <control_point value=\"0.1 1e-07 -3\"/>\n"
            "      <control_point value=\"123456.7 2 1\"/>\n"
            "    </control_points>\n"
            "  </curve>\n"
            "  <curve type=\"TPiecewiseCubicBezier\">\n"
            "    <time begin=\"0.00\" end=\"1.00\" />\n"
            "    <control_points>\n"
            "      <control_point value=\"1 2 3\"/>\n"
            "      <control_point value=\"4 5 6\"/>\n"
            "    </control_points>\n"
            "  </curve>\n"
            "  <curve type=\"TZelScriptCurve\">\n"
            "    <time begin=\"0.00\" end=\"1.00\" />\n"
            "  </curve>\n"
            "</curves>\n",
            ReadFile(Dir.File("c.xml")));

  TCurveList Loaded;
  Loaded.LoadFromFile(Dir.File("c.xml"));
  ASSERT_EQ(3, Loaded.Count());
  for (Integer I = 0; I < 2; ++I) {
    const auto *Original = static_cast<TPiecewiseCubicBezier *>(List.Items(I));
    // The class of a loaded curve depends on the file, so it is checked at run time; the originals
    // were added above with a known class.
    const auto *Read = dynamic_cast<TPiecewiseCubicBezier *>(Loaded.Items(I));
    ASSERT_NE(nullptr, Read);
    ASSERT_EQ(Original->ControlPoints().Count(), Read->ControlPoints().Count());
    for (Int64 K = 0; K < Read->ControlPoints().Count(); ++K)
      EXPECT_TRUE(TVector3::PerfectlyEquals(Original->ControlPoints()[K], Read->ControlPoints()[K]));
    // Loading computed the segments.
    EXPECT_EQ(Original->BezierCurves().size(), Read->BezierCurves().size());
  }
  EXPECT_EQ(0.12f, Loaded.Items(0)->TBegin());
  EXPECT_EQ("TZelScriptCurve", Loaded.Items(2)->ClassName());

  const auto First = TCurve::LoadFirstFromFile(Dir.File("c.xml"));
  EXPECT_EQ("TPiecewiseCubicBezier", First->ClassName());
}

TEST(Curves, FileErrors)
{
  test::TTempDir Dir;
  struct TCase {
    std::string Text, Message;
  };
  // The root name is case-sensitive. An unreadable number such as "x" is reported with the same
  // message as an absent attribute.
  const std::vector<TCase> Cases = {
      {"<Curves/>", "Root node of curves file must be <curves>"},
      {CurvesFile("<curve type=\"TNurbsCurve\"><time begin=\"0\" end=\"1\"/></curve>"),
       "Curve type \"TNurbsCurve\" unknown"},
      {CurvesFile("<curve><time begin=\"0\" end=\"1\"/></curve>"),
       "Missing required (string) attribute \"type\" on element \"curve\""},
      {CurvesFile("<curve type=\"TZelScriptCurve\"/>"), "Child \"time\" not found"},
      {CurvesFile("<curve type=\"TZelScriptCurve\"><time begin=\"0\" end=\"1\"/><time begin=\"0\" end=\"1\"/>"
                  "</curve>"),
       "Child \"time\" occurs more than once"},
      {CurvesFile("<curve type=\"TZelScriptCurve\"><time begin=\"x\" end=\"1\"/></curve>"),
       "Missing required (float) attribute \"begin\" on element \"time\""},
      {CurvesFile("<curve type=\"TPiecewiseCubicBezier\"><time begin=\"0\" end=\"1\"/></curve>"),
       "Child \"control_points\" not found"},
      {CurvesFile("<curve type=\"TPiecewiseCubicBezier\"><time begin=\"0\" end=\"1\"/><control_points>"
                  "<control_point value=\"1 2\"/></control_points></curve>"),
       "Missing (or has an invalid value) required (vector3) attribute \"value\" on element "
       "\"control_point\""},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Text);
    WriteFile(Dir.File("bad.xml"), C.Text);
    TCurveList List;
    // A plain try block is used because the message text is compared, not just the fact that
    // something was thrown.
    try {
      List.LoadFromFile(Dir.File("bad.xml"));
      ADD_FAILURE() << "loaded";
    } catch (const Exception &E) {
      EXPECT_EQ(C.Message, E.Message());
    }
  }
  // Type names in any letter case; other elements are skipped; a failure keeps the curves read before it.
  WriteFile(
      Dir.File("mixed.xml"),
      CurvesFile("<note/><curve type=\"tpiecewisecubicbezier\"><time begin=\"0\" end=\"1\"/><control_points/>"
                 "</curve><curve type=\"TZelScriptCurve\"><time begin=\"0\" end=\"2\"/></curve>"
                 "<curve type=\"nothing\"/>"));
  TCurveList List;
  EXPECT_THROW(List.LoadFromFile(Dir.File("mixed.xml")), ECurveFileInvalid);
  // The empty control_points element was accepted as well; such a curve raises on evaluation, not
  // on loading. The end time 2 below identifies the second curve.
  ASSERT_EQ(2, List.Count());
  EXPECT_EQ(2.0f, List.Items(1)->TEnd());

  WriteFile(Dir.File("empty.xml"), CurvesFile(""));
  try {
    TCurve::LoadFirstFromFile(Dir.File("empty.xml"));
    ADD_FAILURE();
  } catch (const ECurveFileInvalid &E) {
    EXPECT_EQ("Empty curve XML file, cannot get first curve", E.Message());
  }
  WriteFile(Dir.File("one.xml"), CurvesFile(OneBezier));
  // The temporary returned by the load lives until the end of the full expression, so the raw
  // pointer from get() is still valid when the points are counted.
  EXPECT_EQ(2, static_cast<TPiecewiseCubicBezier *>(TCurve::LoadFirstFromFile(Dir.File("one.xml")).get())
                   ->ControlPoints()
                   .Count());
}
