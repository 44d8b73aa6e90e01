// Ear-cutting triangulation and concave polygon normals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/base/limits.h"
#include "engine/math/triangles.h"
#include "engine/math/triangulation.h"
#include "engine/math/vectors.h"
#include "math_test_utils.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

class TTriangleCollector {
public:
  std::vector<TVector3Integer> Triangles;
  void Add(const TVector3Integer &T) { Triangles.push_back(T); }
  TTriangulatorProc Proc() { return TTriangulatorProc::Method<&TTriangleCollector::Add>(this); }
};

std::vector<TVector3Integer> Triangulate(const std::vector<TVector3> &Polygon, Integer AddToIndices = 0)
{
  TTriangleCollector C;
  TriangulateFace(nullptr, Integer(Polygon.size()), Polygon.data(), Integer(Polygon.size()), C.Proc(),
                  AddToIndices);
  return C.Triangles;
}

/* Twice the signed area of a polygon in the XY plane (positive counter-clockwise). */
double SignedArea2(const std::vector<TVector3> &P)
{
  double Sum = 0;
  for (std::size_t i = 0; i < P.size(); ++i) {
    const TVector3 &A = P[i], &B = P[(i + 1) % P.size()];
    Sum += double(A.X) * B.Y - double(B.X) * A.Y;
  }
  return Sum;
}

bool InsidePolygon2D(const std::vector<TVector3> &P, double X, double Y)
{
  bool Inside = false;
  for (std::size_t i = 0, j = P.size() - 1; i < P.size(); j = i++) {
    const double Xi = P[i].X, Yi = P[i].Y, Xj = P[j].X, Yj = P[j].Y;
    if ((Yi > Y) != (Yj > Y) && X < (Xj - Xi) * (Y - Yi) / (Yj - Yi) + Xi)
      Inside = !Inside;
  }
  return Inside;
}

/* A correct triangulation of a simple counter-clockwise polygon in the XY plane: every
   triangle faces +Z, lies inside (its centroid does), and the areas add up. */
void ExpectCoversPolygon(const std::vector<TVector3> &P, const std::vector<TVector3Integer> &Triangles)
{
  double Sum = 0;
  for (const TVector3Integer &T : Triangles) {
    ASSERT_GE(T.X, 0);
    ASSERT_LT(T.Z, Integer(P.size()));
    const TVector3 A = P[T.X], B = P[T.Y], C = P[T.Z];
    const double Area2 = double(B.X - A.X) * (C.Y - A.Y) - double(C.X - A.X) * (B.Y - A.Y);
    EXPECT_GE(Area2, -1e-6) << "triangle " << T.ToString() << " faces away";
    const double Cx = (double(A.X) + B.X + C.X) / 3, Cy = (double(A.Y) + B.Y + C.Y) / 3;
    if (Area2 > 1e-6) {
      EXPECT_TRUE(InsidePolygon2D(P, Cx, Cy)) << "triangle " << T.ToString() << " outside the polygon";
    }
    Sum += Area2;
  }
  EXPECT_NEAR(Sum, SignedArea2(P), 1e-4 * std::fabs(SignedArea2(P)) + 1e-5);
}

std::vector<TVector3> Points2D(std::initializer_list<std::pair<float, float>> XY)
{
  std::vector<TVector3> Result;
  for (const auto &[X, Y] : XY)
    Result.push_back(Vector3(X, Y, 0));
  return Result;
}

/* An L whose notch is the top right quarter. */
std::vector<TVector3> LShape()
{
  return Points2D({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
}

/* A star-shaped polygon of Count vertices with random radii: simple, mostly concave. */
std::vector<TVector3> RandomStar(math_test::TRandom &R, int Count)
{
  std::vector<TVector3> Result;
  for (int i = 0; i < Count; ++i) {
    const float Angle = 2 * std::numbers::pi_v<float> * float(i) / float(Count);
    const float Radius = R.Float(0.2f, 1.0f);
    Result.push_back(Vector3(Radius * std::cos(Angle), Radius * std::sin(Angle), 0));
  }
  return Result;
}

} // namespace

TEST(Triangulation, SmallPolygons)
{
  // A triangle is reported without reading any vertex.
  int Reads = 0;
  auto CountingVertex = [&Reads](Integer) {
    ++Reads;
    return TVector3::Zero();
  };
  TTriangleCollector C;
  const auto VertexFunc =
      TGetVertexFromIndexFunc::Method<&decltype(CountingVertex)::operator()>(&CountingVertex);
  TriangulateFace(nullptr, 3, VertexFunc, C.Proc(), 7);
  ASSERT_EQ(C.Triangles.size(), 1u);
  EXPECT_EQ(C.Triangles[0], TVector3Integer(7, 8, 9));
  EXPECT_EQ(Reads, 0);
  TriangulateFace(nullptr, 2, VertexFunc, C.Proc(), 0);
  EXPECT_EQ(C.Triangles.size(), 1u);

  // A perfect square cuts along the diagonal away from position 0 (the first farthest).
  const auto Square = Triangulate(Points2D({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  ASSERT_EQ(Square.size(), 2u);
  EXPECT_EQ(Square[0], TVector3Integer(3, 0, 1));
  EXPECT_EQ(Square[1], TVector3Integer(1, 2, 3));

  TTriangleCollector Fan;
  TriangulateConvexFace(5, Fan.Proc(), 10);
  ASSERT_EQ(Fan.Triangles.size(), 3u);
  EXPECT_EQ(Fan.Triangles[0], TVector3Integer(10, 11, 12));
  EXPECT_EQ(Fan.Triangles[1], TVector3Integer(10, 12, 13));
  EXPECT_EQ(Fan.Triangles[2], TVector3Integer(10, 13, 14));
}

TEST(Triangulation, ConcaveQuadrilateralCutsThroughTheReflexVertex)
{
  // The vertex farthest from the center (position 1) faces the reflex vertex (position 3):
  // the diagonal 0-2 would run outside.
  const auto Dart = Points2D({{0, 0}, {4, 2}, {0, 4}, {1, 2}});
  const auto Triangles = Triangulate(Dart);
  ASSERT_EQ(Triangles.size(), 2u);
  ExpectCoversPolygon(Dart, Triangles);
  // The farthest vertex next to the reflex one keeps the usual diagonal.
  const auto Other = Points2D({{0, 0}, {6, 1}, {1, 1.5f}, {0, 3}});
  ExpectCoversPolygon(Other, Triangulate(Other));
}

TEST(Triangulation, ConcavePolygonsAreCoveredExactly)
{
  const auto L = LShape();
  const auto LTriangles = Triangulate(L);
  EXPECT_EQ(LTriangles.size(), 4u);
  ExpectCoversPolygon(L, LTriangles);

  const std::vector<std::vector<TVector3>> Cases = {
      Points2D({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}), // collinear points on edges
      Points2D({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}), // U shape
      Points2D(
          {{0, 0}, {5, 0}, {5, 1}, {4, 1}, {4, 3}, {3, 3}, {3, 1}, {2, 1}, {2, 3}, {1, 3}, {1, 1}, {0, 1}}),
      Points2D({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 1}, {1, 2}, {0, 2}}), // a repeated vertex
      Points2D({{1, 0}, {2, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 1}, {1, 1}}), // collinear at the notch
  };
  for (std::size_t i = 0; i < Cases.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectCoversPolygon(Cases[i], Triangulate(Cases[i]));
  }

  math_test::TRandom R(20261217);
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    const auto Star = RandomStar(R, 5 + i);
    ExpectCoversPolygon(Star, Triangulate(Star));
  }
}

TEST(Triangulation, SimplePolygonsGiveAllTheirTriangles)
{
  // Every case is cut from each start position, in both windings, into Count - 2 triangles (fewer
  // where a vertex on the line between its neighbours is cut off without one) that add up to
  // the polygon's signed area, none facing against the polygon.
  struct TCase {
    const char *Name;
    std::vector<TVector3> Polygon;
    std::size_t MinTriangles;
  };
  const TCase Cases[] = {
      // The reflex vertex (2, 2) lies on the diagonal from (0, 0) to (4, 4).
      {"hexagon with a reflex vertex on a diagonal",
       Points2D({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 2}, {0.5f, 1}}), 4},
      {"L shape", LShape(), 4},
      {"five-pointed star",
       Points2D({{1, 0},
                 {0.31f, 0.22f},
                 {0.31f, 0.95f},
                 {-0.12f, 0.37f},
                 {-0.81f, 0.59f},
                 {-0.38f, 0},
                 {-0.81f, -0.59f},
                 {-0.12f, -0.37f},
                 {0.31f, -0.95f},
                 {0.31f, -0.22f}}),
       8},
      // The ray from the reflex vertex (0, 0) into an ear runs exactly through the ear's apex.
      {"reflex vertex facing an ear's apex",
       Points2D({{-1, 1}, {0, 2}, {2, 2}, {2, -2}, {1, -1}, {1, -2}, {0, -2}, {0, 0}, {-2, -2}}), 7},
      // Cutting (4, 4) or (2, 2) off may leave the other on the line between its neighbours.
      {"two reflex vertices on one line", Points2D({{0, 0}, {6, 0}, {6, 6}, {4, 4}, {3, 6}, {2, 2}, {0, 3}}),
       4},
      {"square with points on its edges",
       Points2D({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}), 2},
  };
  for (const TCase &Case : Cases) {
    for (bool Reversed : {false, true}) {
      for (std::size_t Start = 0; Start < Case.Polygon.size(); ++Start) {
        SCOPED_TRACE(testing::Message()
                     << Case.Name << (Reversed ? ", clockwise" : "") << ", from " << Start);
        std::vector<TVector3> P = Case.Polygon;
        std::rotate(P.begin(), P.begin() + std::ptrdiff_t(Start), P.end());
        if (Reversed)
          std::reverse(P.begin(), P.end());
        const auto Triangles = Triangulate(P);
        EXPECT_GE(Triangles.size(), Case.MinTriangles);
        EXPECT_LE(Triangles.size(), P.size() - 2);
        const double Area2 = SignedArea2(P);
        double Sum = 0;
        for (const TVector3Integer &T : Triangles) {
          const TVector3 A = P[std::size_t(T.X)], B = P[std::size_t(T.Y)], C = P[std::size_t(T.Z)];
          const double TriangleArea2 = double(B.X - A.X) * (C.Y - A.Y) - double(C.X - A.X) * (B.Y - A.Y);
          EXPECT_GT(TriangleArea2 * Area2, 0) << "triangle " << T.ToString() << " inverted or empty";
          Sum += TriangleArea2;
        }
        EXPECT_NEAR(Sum, Area2, 1e-5 * std::fabs(Area2));
      }
    }
  }
}

TEST(Triangulation, IndexedPolygonInATiltedPlane)
{
  // The L shape rotated out of the XY plane, reached through shuffled vertex numbers.
  const TMatrix4 Rotation = RotationMatrixDeg(35, Vector3(1, 2, 0.5f).Normalize());
  const auto L = LShape();
  std::vector<TVector3> Vertices(10, Vector3(99, 99, 99));
  const std::vector<Integer> Indices = {7, 2, 9, 0, 4, 5};
  for (std::size_t i = 0; i < L.size(); ++i)
    Vertices[std::size_t(Indices[i])] = Rotation.MultPoint(L[i]);
  TTriangleCollector C;
  TriangulateFace(Indices.data(), Integer(Indices.size()), Vertices.data(), Integer(Vertices.size()),
                  C.Proc(), 100);
  ASSERT_EQ(C.Triangles.size(), 4u);
  const TVector3 Normal = Rotation.MultDirection(Vector3(0, 0, 1));
  double Area = 0;
  for (const TVector3Integer &T : C.Triangles) {
    const TVector3 A = L[std::size_t(T.X - 100)], B = L[std::size_t(T.Y - 100)],
                   D = L[std::size_t(T.Z - 100)];
    // The same triangles in the plane's own coordinates: inside and facing the normal.
    EXPECT_GT(TriangleDirection(A, B, D).Z, 0);
    EXPECT_TRUE(InsidePolygon2D(L, (A.X + B.X + D.X) / 3.0, (A.Y + B.Y + D.Y) / 3.0));
    const TVector3 N = TriangleDirection(Vertices[std::size_t(Indices[std::size_t(T.X - 100)])],
                                         Vertices[std::size_t(Indices[std::size_t(T.Y - 100)])],
                                         Vertices[std::size_t(Indices[std::size_t(T.Z - 100)])]);
    EXPECT_GT(TVector3::DotProduct(N, Normal), 0);
    Area += N.Length() / 2;
  }
  EXPECT_NEAR(Area, 3.0, 1e-4);
}

TEST(Triangulation, DegeneratePolygonsAreLoggedAndGiveNothing)
{
  test::TLogCapture Log;
  EXPECT_TRUE(Triangulate(Points2D({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}})).empty());
  EXPECT_EQ(Log.CountLines("Triangulator: All vertexes of given polygon are collinear. So polygon doesn't "
                           "contain any non-empty triangles."),
            1);
  std::vector<TVector3> Equal(5, Vector3(1, 2, 3));
  EXPECT_TRUE(Triangulate(Equal).empty());
  EXPECT_EQ(
      Log.CountLines("Triangulator: All vertexes of given polygon are equal. So polygon doesn't contain "
                     "any non-empty triangles."),
      1);
  EXPECT_TRUE(Log.Warnings().empty());
}

TEST(Triangulation, SelfIntersectingPolygonWarnsOnce)
{
  test::TLogCapture Log;
  // A pentagram drawn as one five-vertex line: every ear contains another vertex.
  std::vector<TVector3> Star;
  for (int i = 0; i < 5; ++i) {
    const float Angle = 2 * std::numbers::pi_v<float> * float(i * 2) / 5;
    Star.push_back(Vector3(std::cos(Angle), std::sin(Angle), 0));
  }
  const auto Triangles = Triangulate(Star);
  EXPECT_LT(Triangles.size(), 3u);
  ASSERT_EQ(Log.Warnings().size(), 1u);
  EXPECT_EQ(
      Log.Warnings()[0].rfind("Triangulator: Triangulation of concave polygon failed. Polygon is probably "
                              "self-intersecting (not allowed by VRML / X3D).",
                              0),
      0u);
}

TEST(Triangulation, ConcavePolygonNormal)
{
  // The L started at its reflex vertex, and reversed.
  const auto L = LShape();
  std::vector<Integer> FromReflex = {3, 4, 5, 0, 1, 2};
  std::vector<Integer> Reversed = {2, 1, 0, 5, 4, 3};
  const TVector3 Incorrect = Vector3(7, 7, 7);
  EXPECT_TRUE(TVector3::Equals(IndexedConcavePolygonNormal(FromReflex.data(), 6, L.data(), 6, Incorrect),
                               Vector3(0, 0, 1)));
  EXPECT_TRUE(TVector3::Equals(IndexedConcavePolygonNormal(Reversed.data(), 6, L.data(), 6, Incorrect),
                               Vector3(0, 0, -1)));
  EXPECT_TRUE(TVector3::Equals(IndexedPolygonNormal(FromReflex.data(), 6, L.data(), 6, Incorrect, false),
                               Vector3(0, 0, 1)));

  // An arrowhead with its notch at position 0.
  const auto Arrow = Points2D({{0, 1}, {-3, -2}, {0, 3}, {3, -2}});
  const std::vector<Integer> ArrowIndices = {0, 1, 2, 3};
  const std::vector<Integer> ArrowCcw = {0, 3, 2, 1};
  EXPECT_TRUE(TVector3::Equals(IndexedConcavePolygonNormal(ArrowCcw.data(), 4, Arrow.data(), 4, Incorrect),
                               Vector3(0, 0, 1)));
  EXPECT_TRUE(TVector3::Equals(
      IndexedConcavePolygonNormal(ArrowIndices.data(), 4, Arrow.data(), 4, Incorrect), Vector3(0, 0, -1)));

  // Too few, equal, collinear, and indexes past the vertices (zero vectors).
  EXPECT_TRUE(TVector3::PerfectlyEquals(
      IndexedConcavePolygonNormal(FromReflex.data(), 2, L.data(), 6, Incorrect), Incorrect));
  std::vector<TVector3> Same(4, Vector3(1, 1, 1));
  std::vector<Integer> Four = {0, 1, 2, 3};
  EXPECT_TRUE(TVector3::PerfectlyEquals(
      IndexedConcavePolygonNormal(Four.data(), 4, Same.data(), 4, Incorrect), Incorrect));
  const auto Line = Points2D({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  EXPECT_TRUE(TVector3::PerfectlyEquals(
      IndexedConcavePolygonNormal(Four.data(), 4, Line.data(), 4, Incorrect), Incorrect));
  std::vector<Integer> PastEnd = {0, 1, 50};
  EXPECT_TRUE(TVector3::Equals(
      IndexedConcavePolygonNormal(PastEnd.data(), 3, Points2D({{2, 1}, {1, 1}}).data(), 2, Incorrect),
      Vector3(0, 0, 1)));
}

TEST(Triangulation, FinelyDividedAndScaledPolygonsKeepTheirArea)
{
  // Small ears of a finely divided polygon are proper ears, whatever the polygon's scale.
  test::TLogCapture Log;
  for (int Count : {256, 1024}) {
    for (float Scale : {0.01f, 1.0f, 1000.0f}) {
      SCOPED_TRACE(Count);
      SCOPED_TRACE(Scale);
      std::vector<TVector3> Star;
      for (int i = 0; i < Count; ++i) {
        const float Angle = 2 * std::numbers::pi_v<float> * float(i) / float(Count);
        const float Radius = (i % 2 ? 0.6f : 1.0f) * Scale;
        Star.push_back(Vector3(Radius * std::cos(Angle), Radius * std::sin(Angle), 0));
      }
      const auto Triangles = Triangulate(Star);
      EXPECT_EQ(Triangles.size(), std::size_t(Count - 2));
      ExpectCoversPolygon(Star, Triangles);
    }
  }
  // A comb of deep notches; vertices on the base may end on the edges of long triangles.
  std::vector<TVector3> Comb = {Vector3(32, 0, 0)};
  for (int t = 15; t >= 0; --t) {
    const float X = float(2 * t);
    Comb.push_back(Vector3(X + 1, 11, 0));
    Comb.push_back(Vector3(X, 11, 0));
    if (t > 0) {
      Comb.push_back(Vector3(X, 1, 0));
      Comb.push_back(Vector3(X - 1, 1, 0));
    }
  }
  Comb.push_back(Vector3(0, 0, 0));
  ExpectCoversPolygon(Comb, Triangulate(Comb));
  EXPECT_EQ(Log.LogText(), "");
  EXPECT_TRUE(Log.Warnings().empty());
}

TEST(Triangulation, WorkBudgetEndsInAFan)
{
  std::vector<TVector3> Star;
  for (int i = 0; i < 64; ++i) {
    const float Angle = 2 * std::numbers::pi_v<float> * float(i) / 64;
    Star.push_back(
        Vector3((i % 2 ? 0.6f : 1.0f) * std::cos(Angle), (i % 2 ? 0.6f : 1.0f) * std::sin(Angle), 0));
  }
  const Int64 Saved = Limits().TriangulationMaxVertexTests;
  Limits().TriangulationMaxVertexTests = 64 * 10;
  test::TLogCapture Log;
  const auto Triangles = Triangulate(Star);
  Limits().TriangulationMaxVertexTests = Saved;
  EXPECT_EQ(Triangles.size(), 62u);
  EXPECT_EQ(Log.Warnings(),
            std::vector<std::string>{
                "Triangulator: Triangulation of concave polygon with 64 vertexes takes too long "
                "(more than 640 vertex tests), the rest is cut as a convex fan."});
  // Every position but the fan's centre is used by the triangles after the budget ran out.
  std::vector<int> Uses(64, 0);
  for (const TVector3Integer &T : Triangles)
    for (Integer P : {T.X, T.Y, T.Z})
      ++Uses[std::size_t(P)];
  for (int p = 0; p < 64; ++p)
    EXPECT_GT(Uses[std::size_t(p)], 0) << p;
}

TEST(Triangulation, PolygonOverBudgetIsAFanAtOnceWhenCutAgain)
{
  // A scene cuts a shape's polygons for each array it makes: the budget holds for all of them.
  std::vector<TVector3> Star;
  for (int i = 0; i < 80; ++i) {
    const float Angle = 2 * std::numbers::pi_v<float> * float(i) / 80;
    Star.push_back(
        Vector3((i % 2 ? 0.5f : 1.0f) * std::cos(Angle), (i % 2 ? 0.5f : 1.0f) * std::sin(Angle), 0));
  }
  const Int64 Saved = Limits().TriangulationMaxVertexTests;
  Limits().TriangulationMaxVertexTests = 80 * 10;
  test::TLogCapture Log;
  const auto First = Triangulate(Star);
  const auto Again = Triangulate(Star);
  std::vector<TVector3> Moved = Star;
  Moved[5].X += 0.01f; // another polygon: cut anew
  const auto Other = Triangulate(Moved);
  Limits().TriangulationMaxVertexTests = Saved;
  const auto Unbounded = Triangulate(Star); // another budget: cut anew, whole
  EXPECT_EQ(First.size(), 78u);
  EXPECT_EQ(Again.size(), 78u);
  EXPECT_EQ(Other.size(), 78u);
  ExpectCoversPolygon(Star, Unbounded);
  const std::string TooLong =
      "Triangulator: Triangulation of concave polygon with 80 vertexes takes too long "
      "(more than 800 vertex tests), the rest is cut as a convex fan.";
  EXPECT_EQ(Log.Warnings(),
            (std::vector<std::string>{
                TooLong,
                "Triangulator: Triangulation of concave polygon with 80 vertexes took too long before "
                "(more than 800 vertex tests), it is cut as a convex fan.",
                TooLong}));
  // The fan at once starts at the first vertex.
  for (std::size_t t = 0; t < Again.size(); ++t)
    EXPECT_EQ(Again[t], TVector3Integer(0, Integer(t + 1), Integer(t + 2))) << t;
}
