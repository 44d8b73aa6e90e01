// Smooth, flat and crease-angle normals of indexed polygons.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <tuple>

#include "engine/base/limits.h"
#include "engine/base/typed_lists.h"
#include "engine/math/normal_generation.h"
#include "engine/math/triangulation.h"
#include "engine/math/vector_lists.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

bool Near(const TVector3 &A, const TVector3 &B)
{
  return TVector3::Equals(A, B);
}

/* A cube of side 2 around the origin: coordinate i has the signs of bits 0, 1, 2 of i; six
   counter-clockwise (seen from outside) quads. */
struct TCube {
  TVector3List Coord;
  TInt32List CoordIndex;
  TCube()
  {
    for (int i = 0; i < 8; ++i)
      Coord.Add(Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    CoordIndex.Assign(
        {0, 2, 3, 1, -1, 4, 5, 7, 6, -1, 0, 1, 5, 4, -1, 2, 6, 7, 3, -1, 0, 4, 6, 2, -1, 1, 3, 7, 5, -1});
  }
  static TVector3 FaceNormal(int Face)
  {
    static const TVector3 Normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    return Normals[Face];
  }
};

} // namespace

TEST(NormalGeneration, CubeFlatAtZeroCreaseSmoothAtPi)
{
  const TCube Cube;
  const auto Flat = CreateFlatNormals(Cube.CoordIndex, Cube.Coord, true, true);
  ASSERT_EQ(Flat->Count(), 6);
  for (int f = 0; f < 6; ++f)
    EXPECT_TRUE(Near(Flat->Items(f), TCube::FaceNormal(f))) << f;

  const auto Creased = CreateNormals(Cube.CoordIndex, Cube.Coord, 0, true, true);
  ASSERT_EQ(Creased->Count(), Cube.CoordIndex.Count());
  for (Int64 p = 0; p < Cube.CoordIndex.Count(); ++p) {
    if (Cube.CoordIndex[p] < 0) {
      EXPECT_TRUE(Creased->Items(p).IsPerfectlyZero());
    } else {
      EXPECT_TRUE(Near(Creased->Items(p), TCube::FaceNormal(int(p / 5)))) << p;
    }
  }

  // At pi every face around a corner is smoothed in: the corner's direction.
  const auto Smooth = CreateNormals(Cube.CoordIndex, Cube.Coord, std::numbers::pi_v<float>, true, true);
  for (Int64 p = 0; p < Cube.CoordIndex.Count(); ++p) {
    if (Cube.CoordIndex[p] >= 0) {
      EXPECT_TRUE(Near(Smooth->Items(p), Cube.Coord[Cube.CoordIndex[p]].Normalize())) << p;
    }
  }

  // At 0.5 rad a corner keeps three distinct normals at one coordinate.
  const auto Half = CreateNormals(Cube.CoordIndex, Cube.Coord, 0.5f, true, true);
  std::set<std::tuple<float, float, float>> AtCorner0;
  for (Int64 p = 0; p < Cube.CoordIndex.Count(); ++p)
    if (Cube.CoordIndex[p] == 0)
      AtCorner0.insert({Half->Items(p).X, Half->Items(p).Y, Half->Items(p).Z});
  EXPECT_EQ(AtCorner0.size(), 3u);

  // Clockwise: every normal flips, the flat ones too.
  const auto FlatCw = CreateFlatNormals(Cube.CoordIndex, Cube.Coord, false, true);
  const auto SmoothCw = CreateNormals(Cube.CoordIndex, Cube.Coord, std::numbers::pi_v<float>, false, true);
  for (int f = 0; f < 6; ++f)
    EXPECT_TRUE(Near(FlatCw->Items(f), -TCube::FaceNormal(f)));
  for (Int64 p = 0; p < Cube.CoordIndex.Count(); ++p)
    EXPECT_TRUE(Near(SmoothCw->Items(p), -Smooth->Items(p)));
}

TEST(NormalGeneration, CreaseAngleSmoothsOnlyNeighbourFacesBelowTheAngle)
{
  // Two coplanar triangles and a third folded up by 60 degrees along the edge 1-2.
  TVector3List Coord;
  Coord.Assign({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0),
                Vector3(1.5f, 0.5f, 0.8660254f)});
  TInt32List CoordIndex;
  CoordIndex.Assign({0, 1, 2, -1, 0, 2, 3, -1, 1, 4, 2});
  const auto Tiny = CreateNormals(CoordIndex, Coord, 0.01f, true, true);
  // Coplanar faces share the normal at their common vertices for any angle above 0.
  EXPECT_TRUE(Near(Tiny->Items(0), Vector3(0, 0, 1)));
  EXPECT_TRUE(Near(Tiny->Items(2), Vector3(0, 0, 1)));
  EXPECT_TRUE(Near(Tiny->Items(5), Vector3(0, 0, 1)));
  // Below the fold angle the folded face stays apart; above it, it joins at the shared edge.
  const TVector3 Folded = Tiny->Items(8);
  EXPECT_TRUE(Near(Tiny->Items(9), Folded));
  EXPECT_FALSE(Near(Tiny->Items(8), Tiny->Items(1)));
  const auto Wide = CreateNormals(CoordIndex, Coord, 1.1f, true, true);
  EXPECT_TRUE(Near(Wide->Items(1), Wide->Items(8)));
  // At vertex 2 face 0 sums itself, face 1 (coplanar) and the folded face.
  EXPECT_TRUE(Near(Wide->Items(2), (Vector3(0, 0, 2) + Folded).Normalize()));
  // Vertex 4 is used only by the folded face.
  EXPECT_TRUE(Near(Wide->Items(9), Folded));
}

TEST(NormalGeneration, IndexListEdgeCases)
{
  TVector3List Coord;
  Coord.Assign({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0)});
  TInt32List CoordIndex;
  // No final separator: two faces.
  CoordIndex.Assign({0, 1, 2, -1, 2, 1, 3});
  const auto Flat = CreateFlatNormals(CoordIndex, Coord, true, false);
  ASSERT_EQ(Flat->Count(), 2);
  EXPECT_TRUE(Near(Flat->Items(0), Vector3(0, 0, 1)));
  EXPECT_TRUE(Near(Flat->Items(1), Vector3(0, 0, 1)));

  // An index past the vertices touches no face list: its position keeps the zero normal.
  CoordIndex.Assign({0, 1, 9, 2, -1});
  const auto Creased = CreateNormals(CoordIndex, Coord, 0.5f, true, false);
  EXPECT_TRUE(Creased->Items(2).IsPerfectlyZero());
  EXPECT_TRUE(Near(Creased->Items(0), Vector3(0, 0, 1)));
  // An incorrect polygon: zero when flat, (0, 0, 1) in the crease version.
  CoordIndex.Assign({0, 1, -1, 1, 0, 1});
  const auto FlatBad = CreateFlatNormals(CoordIndex, Coord, true, false);
  EXPECT_TRUE(FlatBad->Items(0).IsPerfectlyZero());
  const auto CreasedBad = CreateNormals(CoordIndex, Coord, 0.5f, false, false);
  EXPECT_TRUE(Near(CreasedBad->Items(0), Vector3(0, 0, -1)));
  EXPECT_EQ(CreateFlatNormals(TInt32List(), Coord, true, true)->Count(), 0);
}

TEST(NormalGeneration, ConcaveFacesGetTheirTrueNormal)
{
  // An L-shaped face starting at its reflex vertex, the wrong way round on purpose for the
  // convex routine's fan when Convex is false.
  TVector3List Coord;
  Coord.Assign({Vector3(1, 1, 0), Vector3(1, 2, 0), Vector3(0, 2, 0), Vector3(0, 0, 0), Vector3(2, 0, 0),
                Vector3(2, 1, 0)});
  TInt32List CoordIndex;
  CoordIndex.Assign({0, 1, 2, 3, 4, 5, -1});
  EXPECT_TRUE(Near(CreateFlatNormals(CoordIndex, Coord, true, false)->Items(0), Vector3(0, 0, 1)));
  const auto Creased = CreateNormals(CoordIndex, Coord, 0.5f, true, false);
  for (int p = 0; p < 6; ++p)
    EXPECT_TRUE(Near(Creased->Items(p), Vector3(0, 0, 1)));
}

TEST(NormalGeneration, SmoothNormalsCalculatorSumsPolygonNormals)
{
  // A roof: two faces meeting at 90 degrees on the ridge 1-2; coordinate 5 is unused.
  TVector3List Coord;
  Coord.Assign({Vector3(0, 0, 0), Vector3(1, 0, 1), Vector3(1, 1, 1), Vector3(0, 1, 0), Vector3(2, 0, 0),
                Vector3(9, 9, 9), Vector3(2, 1, 0)});
  TInt32List CoordIndex;
  CoordIndex.Assign({0, 1, 2, 3, -1, 1, 4, 6, 2, -1});
  TVector3List Normals;
  Normals.SetCount(Coord.Count());
  TCoordinateNormalsCalculator Calculator;
  Calculator.Normals = &Normals;
  Calculator.CoordIndex = &CoordIndex;
  Calculator.Coord = &Coord;
  Calculator.Convex = false;
  const Integer Face0[] = {0, 1, 2, 3};
  const Integer Face1[] = {5, 6, 7, 8};
  Calculator.Polygon(Face0, 4);
  Calculator.Polygon(Face1, 4);
  Normals.Normalize();
  const TVector3 Left = Vector3(-1, 0, 1).Normalize(), Right = Vector3(1, 0, 1).Normalize();
  EXPECT_TRUE(Near(Normals[0], Left));
  EXPECT_TRUE(Near(Normals[4], Right));
  EXPECT_TRUE(Near(Normals[1], Vector3(0, 0, 1)));
  EXPECT_TRUE(Near(Normals[2], Vector3(0, 0, 1)));
  EXPECT_TRUE(Normals[5].IsPerfectlyZero());

  // Without an index list positions are coordinate numbers; numbers past the result are skipped.
  TVector3List Few;
  Few.SetCount(2);
  Calculator.Normals = &Few;
  Calculator.CoordIndex = nullptr;
  const Integer Direct[] = {0, 1, 2, 3};
  Calculator.Polygon(Direct, 4);
  EXPECT_TRUE(Near(Few[0].Normalize(), Left));
  EXPECT_TRUE(Near(Few[1].Normalize(), Left));
}

TEST(NormalGeneration, FacePairBudgetKeepsFaceNormals)
{
  const TCube Cube;
  const Int64 Saved = Limits().CreaseNormalsMaxFacePairs;
  Limits().CreaseNormalsMaxFacePairs = 8 * 9 - 1; // each of the 8 corners has 3 faces
  test::TLogCapture Log;
  const auto Normals = CreateNormals(Cube.CoordIndex, Cube.Coord, std::numbers::pi_v<float>, true, true);
  Limits().CreaseNormalsMaxFacePairs = Saved;
  EXPECT_EQ(Log.Warnings(),
            std::vector<std::string>{"Normals: Crease angle normals would compare 72 pairs of faces "
                                     "(more than 71), using the face normals instead."});
  for (Int64 p = 0; p < Cube.CoordIndex.Count(); ++p) {
    if (Cube.CoordIndex[p] >= 0) {
      EXPECT_TRUE(Near(Normals->Items(p), TCube::FaceNormal(int(p / 5)))) << p;
    }
  }
}

namespace {

/* The straightforward smooth normals: every run of CoordIndex through
   TCoordinateNormalsCalculator::CoordinatePolygon (convex), then each sum normalised unless
   IsZero, negated when Negate. */
TVector3List ReferenceSmoothNormals(const TInt32List &CoordIndex, const TVector3List &Coord,
                                    Int64 ResultCount, bool Negate, bool Convex = true)
{
  TVector3List Result;
  Result.SetCount(ResultCount);
  TCoordinateNormalsCalculator Calculator;
  Calculator.Normals = &Result;
  Calculator.Coord = &Coord;
  Calculator.Convex = Convex;
  const Integer *Items = CoordIndex.ItemsPointer();
  for (Integer I = 0, Count = Integer(CoordIndex.Count()); I < Count;) {
    const Integer Begin = I;
    while (I < Count && Items[I] >= 0)
      ++I;
    Calculator.CoordinatePolygon(Items + Begin, I - Begin);
    ++I;
  }
  for (TVector3 &N : Result) {
    if (!N.IsZero())
      N = N.Normalize();
    if (Negate)
      N = -N;
  }
  return Result;
}

struct TSmoothMesh {
  const char *Name;
  TVector3List Coord;
  TInt32List CoordIndex;
  Int64 ResultCount; // the sums' count (below the coordinates: numbers past it are skipped)
};

/* Random polygons of 0 to MaxSize indexes over few coordinates, so shared, repeated and
   collinear vertices and degenerate faces are common; OutOfRange indexes past the
   coordinates are mixed in. */
TSmoothMesh RandomSmoothMesh(const char *Name, unsigned Seed, int Coordinates, int Polygons, int MaxSize,
                             bool OutOfRange)
{
  std::mt19937 Random(Seed);
  TSmoothMesh Mesh{Name, {}, {}, Coordinates};
  for (int I = 0; I < Coordinates; ++I)
    Mesh.Coord.Add(Vector3(Single(Random() % 5), Single(Random() % 5) * 0.5f, Single(Random() % 3)));
  for (int P = 0; P < Polygons; ++P) {
    const int Size = int(Random() % unsigned(MaxSize + 1));
    for (int K = 0; K < Size; ++K)
      Mesh.CoordIndex.Add(OutOfRange && Random() % 7 == 0 ? Coordinates + int(Random() % 3)
                                                          : int(Random() % unsigned(Coordinates)));
    Mesh.CoordIndex.Add(-1 - int(Random() % 2)); // any negative value separates
  }
  return Mesh;
}

bool SameVectorBits(const TVector3 &A, const TVector3 &B)
{
  return std::memcmp(&A, &B, sizeof(TVector3)) == 0;
}

} // namespace

std::vector<TSmoothMesh> SmoothMeshes()
{
  std::vector<TSmoothMesh> Meshes;
  Meshes.push_back(RandomSmoothMesh("SmallPolygons", 1, 12, 40, 6, false));
  Meshes.push_back(RandomSmoothMesh("ManyBatches", 2, 50, 1000, 5, false));
  Meshes.push_back(RandomSmoothMesh("LargePolygons", 3, 30, 20, 40, false));
  Meshes.push_back(RandomSmoothMesh("IndexesPastCoordinates", 4, 20, 300, 7, true));
  {
    TSmoothMesh Grid{"GridWithSharedVertices", {}, {}, 0};
    for (int Y = 0; Y <= 20; ++Y)
      for (int X = 0; X <= 20; ++X)
        Grid.Coord.Add(Vector3(Single(X), Single((X * 7 + Y * 3) % 5), Single(Y)));
    for (int Y = 0; Y < 20; ++Y)
      for (int X = 0; X < 20; ++X) {
        const int I = Y * 21 + X;
        Grid.CoordIndex.AddRange({I, I + 21, I + 22, I + 1, -1});
      }
    Grid.CoordIndex.Delete(Grid.CoordIndex.Count() - 1); // the last polygon ends the list
    Grid.ResultCount = Grid.Coord.Count();
    Meshes.push_back(std::move(Grid));
  }
  {
    TSmoothMesh Few = RandomSmoothMesh("SumsFewerThanCoordinates", 5, 16, 60, 5, false);
    Few.ResultCount = 10;
    Meshes.push_back(std::move(Few));
  }
  {
    TSmoothMesh Degenerate{"DegenerateAndNaN", {}, {}, 6};
    Degenerate.Coord.AssignArray(std::vector<TVector3>{{0, 0, 0},
                                                       {1, 0, 0},
                                                       {2, 0, 0},
                                                       {0, 1, 0},
                                                       {std::numeric_limits<Single>::quiet_NaN(), 0, 0},
                                                       {1e-30f, 0, 0}});
    // Collinear, repeated, tiny, two-vertex, one-vertex, empty, a NaN vertex, a valid face,
    // quadrilaterals with a repeated first corner and with three collinear corners.
    Degenerate.CoordIndex.Assign({0,  1, 2, -1, 0,  0, 1, 1, -1, 0,  5, 3, -1, 1, 3,  -1, 2, -1,
                                  -1, 0, 4, 3,  -1, 3, 3, 1, 0,  -1, 0, 1, 2,  3, -1, 0,  1, 3});
    Meshes.push_back(std::move(Degenerate));
  }
  {
    // Concave quadrilaterals (darts) in both diagonal cases, and an L-shaped hexagon.
    TSmoothMesh Concave{"ConcavePolygons", {}, {}, 7};
    Concave.Coord.AssignArray(std::vector<TVector3>{
        {0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {0.5f, 1, 0}, {4, 0, 0}, {4, 4, 0}, {2, 2, 0}});
    Concave.CoordIndex.Assign({0, 1, 2, 3, -1, 1, 2, 3, 0, -1, 0, 4, 5, 6, 2, 3, -1});
    Meshes.push_back(std::move(Concave));
  }
  return Meshes;
}

/* The batched smooth normals give the bits of the straightforward calculation on meshes
   with every kind of face: more polygons than one batch, polygons of more triangles than a
   batch of SSE lanes, degenerate faces, shared and repeated vertices, indexes past the
   coordinates and past the sums, a NaN coordinate, no separator at the end. */
TEST(NormalGeneration, BatchedSmoothNormalsMatchReference)
{
  const std::vector<TSmoothMesh> Meshes = SmoothMeshes();
  for (const TSmoothMesh &Mesh : Meshes)
    for (const bool Negate : {false, true}) {
      SCOPED_TRACE(std::string(Mesh.Name) + (Negate ? " negated" : ""));
      const TVector3List Expected =
          ReferenceSmoothNormals(Mesh.CoordIndex, Mesh.Coord, Mesh.ResultCount, Negate);
      TVector3List Actual;
      Actual.SetCount(Mesh.ResultCount);
      AddConvexPolygonNormals(Mesh.CoordIndex, Mesh.Coord, Actual);
      NormalizeNormalSums(Actual, Negate);
      ASSERT_EQ(Actual.Count(), Expected.Count());
      Int64 NonZero = 0;
      for (Int64 I = 0; I < Actual.Count(); ++I) {
        EXPECT_TRUE(SameVectorBits(Actual[I], Expected[I]))
            << I << ": " << Actual[I].ToString() << " expected " << Expected[I].ToString();
        NonZero += Expected[I].IsPerfectlyZero() ? 0 : 1;
      }
      EXPECT_GT(NonZero, 0); // the mesh has real faces
    }
}

namespace {

struct TCutCollector {
  std::vector<TVector3Integer> Triangles;
  void Add(const TVector3Integer &T) { Triangles.push_back(T); }
};

} // namespace

/* Non-convex polygons cut once: the triangles TriangulateFace gives each polygon (as index
   positions, by range), and the smooth-normal sums of the calculator with Convex false, to
   the bit. */
TEST(NormalGeneration, ConcavePolygonsCutOnceMatchReference)
{
  for (const TSmoothMesh &Mesh : SmoothMeshes()) {
    SCOPED_TRACE(Mesh.Name);
    TConcavePolygonTriangles Cut;
    TVector3List Actual;
    Actual.SetCount(Mesh.ResultCount);
    TriangulateConcavePolygons(Mesh.CoordIndex, Mesh.Coord, Cut, &Actual);
    NormalizeNormalSums(Actual, false);
    const TVector3List Expected =
        ReferenceSmoothNormals(Mesh.CoordIndex, Mesh.Coord, Mesh.ResultCount, false, false);
    ASSERT_EQ(Actual.Count(), Expected.Count());
    for (Int64 I = 0; I < Actual.Count(); ++I)
      EXPECT_TRUE(SameVectorBits(Actual[I], Expected[I]))
          << I << ": " << Actual[I].ToString() << " expected " << Expected[I].ToString();

    // The same triangles, range by range (an empty range has none).
    const Integer *Items = Mesh.CoordIndex.ItemsPointer();
    const Integer Count = Integer(Mesh.CoordIndex.Count());
    Integer Range = 0;
    for (Integer I = 0; I < Count; ++Range) {
      const Integer Begin = I;
      while (I < Count && Items[I] >= 0)
        ++I;
      TCutCollector Collector;
      if (I > Begin) {
        const std::vector<Integer> Indices(Items + Begin, Items + I);
        TriangulateFace(Indices.data(), I - Begin, Mesh.Coord.ItemsPointer(), Integer(Mesh.Coord.Count()),
                        TTriangulatorProc::Method<&TCutCollector::Add>(&Collector), Begin);
      }
      const std::span<const TVector3Integer> Got = Cut.Range(Range);
      EXPECT_EQ(std::vector<TVector3Integer>(Got.begin(), Got.end()), Collector.Triangles)
          << "range " << Range;
      ++I;
    }
    EXPECT_EQ(Integer(Cut.RangeStart.size()), Range + 1);
    EXPECT_TRUE(Cut.Range(Range).empty());
    EXPECT_TRUE(Cut.Range(-1).empty());
  }
}

/* Flat and crease-angle normals of non-convex polygons computed from one cut (given a
   triangulation to fill) are, to the bit, those computed polygon by polygon, and the cut is
   the one TriangulateConcavePolygons makes. */
TEST(NormalGeneration, CreaseAndFlatNormalsFromOneCutMatchReference)
{
  for (const TSmoothMesh &Mesh : SmoothMeshes())
    for (const bool Ccw : {true, false}) {
      SCOPED_TRACE(std::string(Mesh.Name) + (Ccw ? "" : " cw"));
      TConcavePolygonTriangles Expected;
      TriangulateConcavePolygons(Mesh.CoordIndex, Mesh.Coord, Expected, nullptr);
      const auto Same = [](const TVector3List &A, const TVector3List &B) {
        ASSERT_EQ(A.Count(), B.Count());
        for (Int64 I = 0; I < A.Count(); ++I)
          EXPECT_TRUE(SameVectorBits(A[I], B[I]))
              << I << ": " << A[I].ToString() << " expected " << B[I].ToString();
      };
      const auto SameCut = [&](const TConcavePolygonTriangles &Cut) {
        EXPECT_EQ(Cut.Triangles, Expected.Triangles);
        EXPECT_EQ(Cut.RangeStart, Expected.RangeStart);
      };
      for (const Single Crease : {0.5f, 2.0f}) {
        TConcavePolygonTriangles Cut;
        Same(*CreateNormals(Mesh.CoordIndex, Mesh.Coord, Crease, Ccw, false, &Cut),
             *CreateNormals(Mesh.CoordIndex, Mesh.Coord, Crease, Ccw, false));
        SameCut(Cut);
      }
      TConcavePolygonTriangles Cut;
      Same(*CreateFlatNormals(Mesh.CoordIndex, Mesh.Coord, Ccw, false, &Cut),
           *CreateFlatNormals(Mesh.CoordIndex, Mesh.Coord, Ccw, false));
      SameCut(Cut);
    }
}

TEST(NormalGeneration, CreaseNormalsOfOneLargeConcavePolygon)
{
  // A star of 8000 corners in the z = 0 plane beside a square sharing two of its
  // corners at a right angle: every corner of the star gets the star's normal (the
  // square's faces are beyond the crease angle), each corner of the square its own.
  constexpr int Corners = 8000;
  TVector3List Coord;
  TInt32List CoordIndex;
  for (int i = 0; i < Corners; ++i) {
    const float Angle = 2 * std::numbers::pi_v<float> * float(i) / Corners;
    const float Radius = i % 2 ? 0.9f : 1.0f;
    Coord.Add(TVector3(Radius * std::cos(Angle), Radius * std::sin(Angle), 0));
    CoordIndex.Add(i);
  }
  CoordIndex.Add(-1);
  // A wall standing on the edge from corner 0 to corner 1 (along z).
  Coord.Add(Coord[1] + TVector3(0, 0, 1));
  Coord.Add(Coord[0] + TVector3(0, 0, 1));
  for (Integer I : {1, 0, Corners + 1, Corners})
    CoordIndex.Add(I);
  CoordIndex.Add(-1);
  TConcavePolygonTriangles Triangulation;
  const auto Normals = CreateNormals(CoordIndex, Coord, 1.0f, true, false, &Triangulation);
  ASSERT_EQ(Normals->Count(), CoordIndex.Count());
  for (int p = 0; p < Corners; ++p)
    ASSERT_TRUE(Near(Normals->Items(p), TVector3(0, 0, 1))) << p;
  const TVector3 Wall = Normals->Items(Corners + 1);
  EXPECT_NEAR(Wall.Z, 0, 1e-4);
  for (int p = Corners + 1; p < Corners + 5; ++p)
    EXPECT_TRUE(Near(Normals->Items(p), Wall)) << p;
}
