// Shadow-volume data without GL: edge pairing (hash map against the linear search),
// silhouettes of a cube seen from known lights, caster triangles of shapes loaded from
// X3D, the whole-scene manifold detection and the main light of a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/shadow_edges.h"
#include "engine/scene/shadow_main_light.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::TTempDir;

namespace shadow_edges_test {

/* The 12 triangles of the cube [-1, 1]^3, counter-clockwise seen from outside. */
std::vector<TTriangle3> CubeTriangles(const TVector3 &Offset = {0, 0, 0})
{
  // For Axis 0 and Sign 1, N is (1, 0, 0), U is (0, 1, 0) and V is (0, 0, 1). The corners are then
  // (1, -1, -1), (1, 1, -1), (1, 1, 1) and (1, -1, 1), which run counter-clockwise seen from +X.
  std::vector<TTriangle3> Result;
  for (int Axis = 0; Axis < 3; ++Axis)
    for (int Sign = -1; Sign <= 1; Sign += 2) {
      TVector3 N{0, 0, 0}, U{0, 0, 0}, V{0, 0, 0};
      N[Axis] = Single(Sign);
      // The next axis, wrapping from 2 to 0, is at right angles to N. U stays the same for both
      // signs while V flips with N, and this keeps the winding outward on the negative faces too.
      U[(Axis + 1) % 3] = 1;
      V = TVector3::CrossProduct(N, U); // U x V = N
      TVector3 C[4];
      const Single S[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int I = 0; I < 4; ++I)
        C[I] = Offset + N + U * S[I][0] + V * S[I][1];
      // The two triangles share the diagonal from C[0] to C[2] and run it in opposite directions,
      // so it pairs as a manifold edge.
      Result.push_back(Triangle3(C[0], C[1], C[2]));
      Result.push_back(Triangle3(C[0], C[2], C[3]));
    }
  return Result;
}

TEST(ShadowEdges, CubeTrianglesFaceOutwards)
{
  // The corner sum is three times the triangle's centre. For a cube around the origin that vector
  // points outward, so a positive dot product means an outward normal. The test needs the default
  // Offset of zero.
  for (const TTriangle3 &T : CubeTriangles())
    EXPECT_GT(TVector3::DotProduct(T.Direction(), T[0] + T[1] + T[2]), 0);
}

struct TEdgeCase {
  const char *Name;
  std::vector<TTriangle3> Triangles;
  std::size_t Manifold, Border;
};

std::vector<TEdgeCase> EdgeCases()
{
  const TVector3 A{0, 0, 0}, B{1, 0, 0}, C{1, 1, 0}, D{0, 1, 0}, E{0, 0, 1};
  // Every triangle has three sides, and a manifold edge uses up two of them, so 3 x triangles = 2
  // x Manifold + Border. The cube gives 36 = 2 x 18 + 0 and the third triangle 9 = 2 x 1 + 7. With
  // inconsistent winding both triangles run the shared side from C to A, so it does not pair and
  // all 6 sides stay border edges.
  return {
      {"ClosedCube", CubeTriangles(), 18, 0},
      {"SingleTriangle", {Triangle3(A, B, C)}, 0, 3},
      {"Quad", {Triangle3(A, B, C), Triangle3(A, C, D)}, 1, 4},
      {"InconsistentWinding", {Triangle3(A, B, C), Triangle3(A, D, C)}, 0, 6},
      // A third triangle on an already paired edge starts a new border edge.
      {"ThirdTriangleOnEdge", {Triangle3(A, B, C), Triangle3(A, C, D), Triangle3(C, A, E)}, 1, 7},
      // -0 and 0 are the same coordinate.
      {"NegativeZero", {Triangle3(A, B, C), Triangle3(TVector3(-0.0f, 0, 0), C, D)}, 1, 4},
  };
}

TEST(ShadowEdges, PairingCases)
{
  for (const TEdgeCase &Case : EdgeCases()) {
    std::vector<TEdge> Manifold, Border, LinearManifold, LinearBorder;
    CalculateEdges(Case.Triangles, Manifold, Border);
    EXPECT_EQ(Manifold.size(), Case.Manifold) << Case.Name;
    EXPECT_EQ(Border.size(), Case.Border) << Case.Name;
    // Every manifold edge joins two triangles that run it in opposite directions.
    for (const TEdge &Edge : Manifold) {
      // An edge is stored as its first triangle saw it: VertexIndex is the corner of Triangles[0]
      // where V0 lies, and V1 is the next corner, wrapping from 2 to 0. The comparison can be
      // exact because the coordinates come from that triangle.
      const TTriangle3 &T0 = Case.Triangles[std::size_t(Edge.Triangles[0])];
      EXPECT_TRUE(TVector3::PerfectlyEquals(T0[Integer(Edge.VertexIndex)], Edge.V0)) << Case.Name;
      EXPECT_TRUE(TVector3::PerfectlyEquals(T0[Integer((Edge.VertexIndex + 1) % 3)], Edge.V1)) << Case.Name;
      EXPECT_NE(Edge.Triangles[0], Edge.Triangles[1]) << Case.Name;
    }
    if (std::string(Case.Name) != "NegativeZero") { // the linear search compares as floats too
      CalculateEdgesLinear(Case.Triangles, LinearManifold, LinearBorder);
      EXPECT_EQ(LinearManifold.size(), Case.Manifold) << Case.Name;
      EXPECT_EQ(LinearBorder.size(), Case.Border) << Case.Name;
    }
  }
}

TEST(ShadowEdges, HashAndLinearPairingAgreeOnAGrid)
{
  // A height field of 20 x 20 cells: inner edges pair, the outline stays border.
  std::mt19937 Random(7);
  // The fixed seed repeats the same heights from run to run, so a failure can be reproduced.
  std::uniform_real_distribution<Single> Height(0, 1);
  const int N = 20;
  // N cells in a row have N + 1 corners, so the grid holds 21 x 21 heights.
  std::vector<Single> H((N + 1) * (N + 1));
  for (Single &Value : H)
    Value = Height(Random);
  // Cells that share a corner read the same stored height, which makes their coordinates identical
  // to the bit. Exact pairing of the sides depends on this.
  const auto P = [&](int X, int Y) {
    return TVector3(Single(X), Single(Y), H[std::size_t(Y * (N + 1) + X)]);
  };
  std::vector<TTriangle3> Triangles;
  for (int Y = 0; Y < N; ++Y)
    for (int X = 0; X < N; ++X) {
      // Both triangles of a cell use the diagonal from (X, Y) to (X + 1, Y + 1), in opposite
      // directions. All cells wind the same way, so neighbouring cells also run their common side
      // in opposite directions.
      Triangles.push_back(Triangle3(P(X, Y), P(X + 1, Y), P(X + 1, Y + 1)));
      Triangles.push_back(Triangle3(P(X, Y), P(X + 1, Y + 1), P(X, Y + 1)));
    }
  std::vector<TEdge> M1, B1, M2, B2;
  CalculateEdges(Triangles, M1, B1);
  CalculateEdgesLinear(Triangles, M2, B2);
  // Four sides of 20 cells leave 80 border edges. The other 2400 - 80 sides of the 800 triangles
  // pair up.
  EXPECT_EQ(B1.size(), std::size_t(4 * N));
  EXPECT_EQ(M1.size(), M2.size());
  EXPECT_EQ(B1.size(), B2.size());
  // A triangle and a corner name one directed side, so the pair identifies an edge without
  // comparing coordinates. It also requires both methods to record the same triangle as the first
  // one.
  const auto Key = [](const TEdge &E) { return std::make_pair(E.Triangles[0], E.VertexIndex); };
  // The two methods need not list edges in the same order, so the keys are sorted before
  // comparing.
  const auto Sorted = [&](std::vector<TEdge> L) {
    std::vector<std::pair<Integer, Cardinal>> K;
    for (const TEdge &E : L)
      K.push_back(Key(E));
    std::sort(K.begin(), K.end());
    return K;
  };
  EXPECT_EQ(Sorted(M1), Sorted(M2));
  EXPECT_EQ(Sorted(B1), Sorted(B2));
}

/* The silhouette edges of the cube seen from Light. */
std::vector<TSilhouetteEdge> CubeSilhouette(const TVector4 &Light)
{
  const std::vector<TTriangle3> Cube = CubeTriangles();
  std::vector<TEdge> Manifold, Border;
  // Edges refer to triangles by index, and Side is filled for the same list below. The three steps
  // must therefore work on one unchanged Cube.
  CalculateEdges(Cube, Manifold, Border);
  std::vector<Byte> Side;
  TrianglesPlaneSides(Cube, Light, Side);
  std::vector<TSilhouetteEdge> Silhouette;
  AppendSilhouetteEdges(Cube, Side, Manifold, Border, false, Silhouette);
  return Silhouette;
}

/* The edges form one closed loop. */
void ExpectClosedLoop(const std::vector<TSilhouetteEdge> &Edges)
{
  // Each edge's end B has to be the start A of exactly one edge, so the edges must also run in a
  // consistent direction. An empty list would pass, which is why the callers assert the number of
  // edges first.
  for (const TSilhouetteEdge &E : Edges)
    EXPECT_EQ(std::count_if(Edges.begin(), Edges.end(),
                            [&](const TSilhouetteEdge &F) { return TVector3::PerfectlyEquals(F.A, E.B); }),
              1);
}

TEST(ShadowEdges, CubeSilhouetteFromPointLightBesideOneFace)
{
  // Only the +X face faces a light on the +X axis: its outline of four edges.
  const auto Edges = CubeSilhouette(TVector4(5, 0, 0, 1));
  // The lit face consists of two triangles. Their diagonal lies between two lit triangles and is
  // no part of the outline, which leaves the four sides of the square.
  ASSERT_EQ(Edges.size(), 4u);
  for (const TSilhouetteEdge &E : Edges) {
    EXPECT_EQ(E.A.X, 1);
    EXPECT_EQ(E.B.X, 1);
  }
  ExpectClosedLoop(Edges);
}

TEST(ShadowEdges, CubeSilhouetteFromCornerLights)
{
  // Three faces face a light beyond the corner (1, 1, 1): a hexagon that touches neither
  // that corner nor the opposite one. A directional light along (-1, -1, -1) lights the
  // same three faces, with the sides taken as the plane test gives them.
  for (const TVector4 &Light : {TVector4(5, 5, 5, 1), TVector4(-1, -1, -1, 0)}) {
    const auto Edges = CubeSilhouette(Light);
    // The cube has 12 edges. Three meet at (1, 1, 1) and three at the opposite corner, and the
    // remaining six form the outline.
    ASSERT_EQ(Edges.size(), 6u);
    for (const TSilhouetteEdge &E : Edges)
      for (const TVector3 &P : {E.A, E.B}) {
        // The three faces meeting at either of these corners are on the same side of the test, so
        // no edge there separates a lit face from an unlit one.
        EXPECT_FALSE(TVector3::PerfectlyEquals(P, TVector3(1, 1, 1)));
        EXPECT_FALSE(TVector3::PerfectlyEquals(P, TVector3(-1, -1, -1)));
      }
    ExpectClosedLoop(Edges);
  }
}

TEST(ShadowEdges, TriangleFacesLight)
{
  const TTriangle3 T = Triangle3(TVector3(0, 0, 0), TVector3(1, 0, 0), TVector3(0, 1, 0)); // normal +Z
  EXPECT_TRUE(TriangleFacesLight(T, TVector4(0, 0, 5, 1)));
  EXPECT_FALSE(TriangleFacesLight(T, TVector4(0, 0, -5, 1)));
  // In the triangle's plane: not facing.
  EXPECT_FALSE(TriangleFacesLight(T, TVector4(3, 3, 0, 1)));
  // With W = 0 the vector is a direction and is used as given, without negation: (0, 0, 1) against
  // the normal +Z counts as facing.
  EXPECT_TRUE(TriangleFacesLight(T, TVector4(0, 0, 1, 0)));
}

// ---- Shapes and scenes ----------------------------------------------------------------------

class ShadowScene : public ::testing::Test {
protected:
  // Writes Body behind an X3D header and loads it. The same file is overwritten on every call, so
  // a test can load several scenes in turn. A failed ASSERT in here returns from Load alone, and
  // the calling test goes on.
  void Load(const std::string &Body)
  {
    const std::string File = Dir.Path() + "/scene.x3dv";
    std::FILE *F = std::fopen(File.c_str(), "wb");
    ASSERT_NE(F, nullptr);
    const std::string Text = "#X3D V4.0 utf8\nPROFILE Interchange\n" + Body;
    std::fwrite(Text.data(), 1, Text.size(), F);
    // The file has to be closed before loading, since buffered text might not have reached the
    // disk yet.
    std::fclose(F);
    Scene.LoadUrl(File);
  }
  // With all three flags false the list also contains shapes under a Switch that shows none of its
  // children, which PrepareResourcesComputesShadowVolumeData needs. The pointers are not owned by
  // the caller.
  std::vector<TShape *> AllShapes() const
  {
    std::vector<TShape *> Result;
    for (TShape *S : Scene.Shapes().TraverseList(false, false, false))
      Result.push_back(S);
    return Result;
  }
  // Declared before Scene, so the directory object is destroyed after the scene that was loaded
  // from it.
  TTempDir Dir;
  TZelmarScene Scene{nullptr};
};

// Half of the box [-1, 1]^3 as a face set: the faces of +X, +Y, +Z (Upper) or -X, -Y, -Z.
const char *const UpperHalf = "coord Coordinate { point [ -1 -1 -1, 1 -1 -1, 1 1 -1, -1 1 -1, "
                              "-1 -1 1, 1 -1 1, 1 1 1, -1 1 1 ] } "
                              "coordIndex [ 1 2 6 5 -1 3 7 6 2 -1 4 5 6 7 -1 ]";
// The point list is the same as for UpperHalf, so the rims agree exactly. Each half has three
// quads, or 6 triangles with 18 sides: 6 inner edges pair up and 6 rim edges stay border. The rims
// run in opposite directions, so the halves close each other.
const char *const LowerHalf = "coord Coordinate { point [ -1 -1 -1, 1 -1 -1, 1 1 -1, -1 1 -1, "
                              "-1 -1 1, 1 -1 1, 1 1 1, -1 1 1 ] } "
                              "coordIndex [ 0 4 7 3 -1 0 1 5 4 -1 0 3 2 1 -1 ]";

TEST_F(ShadowScene, ShapeCasterTrianglesAndEdges)
{
  Load(std::string(
      "Shape { geometry Box { } }\n"
      "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } "
      "coordIndex [ 0 1 2 3 -1 ] } }\n"
      "Shape { appearance Appearance { shadowCaster FALSE } geometry Box { } }\n"
      // A degenerate triangle is left out.
      "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 2 0 0 ] } "
      "coordIndex [ 0 1 2 -1 ] } }\n"));
  const auto Shapes = AllShapes();
  // An assertion rather than an expectation, because the indexes 0 to 3 are used below.
  ASSERT_EQ(Shapes.size(), 4u);
  TShapeShadowVolumes *Box = ShapeShadowVolumes(*Shapes[0]);
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->CasterTriangles().size(), 12u);
  EXPECT_EQ(Box->ManifoldEdges().size(), 18u);
  EXPECT_EQ(Box->BorderEdges().size(), 0u);
  TShapeShadowVolumes *Quad = ShapeShadowVolumes(*Shapes[1]);
  EXPECT_EQ(Quad->CasterTriangles().size(), 2u);
  EXPECT_EQ(Quad->ManifoldEdges().size(), 1u);
  EXPECT_EQ(Quad->BorderEdges().size(), 4u);
  TShapeShadowVolumes *NotCasting = ShapeShadowVolumes(*Shapes[2]);
  // A shape that casts no shadow still has its volumes object, but the lists in it are empty. The
  // caller needs no special case for a null pointer here.
  EXPECT_TRUE(NotCasting->CasterTriangles().empty());
  EXPECT_TRUE(NotCasting->ManifoldEdges().empty());
  // The three points lie on the X axis, so the triangle has no area and no normal to decide which
  // side faces a light.
  EXPECT_TRUE(ShapeShadowVolumes(*Shapes[3])->CasterTriangles().empty());
  // Freed data is computed again on the next use.
  Box->FreeShadowVolumeData();
  // Freeing drops the data, not the object: the same pointer gives the 18 edges again.
  EXPECT_EQ(Box->ManifoldEdges().size(), 18u);
}

struct TManifoldCase {
  const char *Name;
  std::string Body;
  bool Manifold;
};

TEST_F(ShadowScene, WholeSceneManifold)
{
  const std::string Upper = std::string("Shape { geometry IndexedFaceSet { ") + UpperHalf + " } }\n";
  const std::string Lower = std::string("Shape { geometry IndexedFaceSet { ") + LowerHalf + " } }\n";
  // The moved halves still match because both go through the same translation. A shift of 0.001 is
  // enough to keep the rims apart, so nearby vertices are not merged.
  const TManifoldCase Cases[] = {
      {"HalvesCloseEachOther", Upper + Lower, true},
      // Placed by transforms that meet exactly.
      {"HalvesMovedTogether",
       "Transform { translation 2 0 0 children [ " + Upper +
           " ] }\nTransform { translation 2 0 0 children [ " + Lower + " ] }\n",
       true},
      {"OneHalfShifted", Upper + "Transform { translation 0 0 0.001 children [ " + Lower + " ] }\n", false},
      {"OneHalfAlone", Upper, false},
      // Shapes closed on their own have no border edges: not detected.
      {"ClosedBoxes", "Shape { geometry Box { } }\n", false},
  };
  for (const TManifoldCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Load(Case.Body);
    // Built after Load, so that the list holds the shapes of the scene just loaded.
    TShapeList List(Scene.Shapes(), false, false, false);
    EXPECT_EQ(ShapesFormWholeManifold(List), Case.Manifold);
  }
}

TEST_F(ShadowScene, WholeSceneManifoldBudget)
{
  Load(std::string("Shape { geometry IndexedFaceSet { ") + UpperHalf + " } }\n" +
       "Shape { geometry IndexedFaceSet { " + LowerHalf + " } }\n");
  // Limits() gives access to settings shared by the whole process, so the old values are copied
  // before one is changed. The check before the restore is an EXPECT, because a failing ASSERT
  // would return and leave the small limit to later tests.
  const TZelmarLimits Saved = Limits();
  // Each half has 6 border edges, 12 together, so a budget of 5 is exceeded whether it is applied
  // to a shape or to the whole scene.
  Limits().ShadowManifoldMaxBorderEdges = 5;
  zelmar::test::TLogCapture Log;
  TShapeList List(Scene.Shapes(), false, false, false);
  EXPECT_FALSE(ShapesFormWholeManifold(List));
  Limits() = Saved;
  // Over budget the answer is false although these halves do close each other. The warning is what
  // tells this case from a scene that is really open.
  EXPECT_NE(Log.WarningText().find("border edges"), std::string::npos);
}

TEST_F(ShadowScene, MainLight)
{
  struct TCase {
    const char *Name;
    std::string Body;
    bool Exists;
    TVector4 Position;
  };
  // Position is compared when Exists is true, so the first row leaves it empty. W is 1 for a light
  // with a place and 0 for a direction. The transform adds 10 to x, giving 11, and the direction
  // (0, 0, -4) comes back with length 1 as (0, 0, -1).
  const TCase Cases[] = {
      {"None", "PointLight { location 1 2 3 }", false, {}},
      {"FirstMainWins",
       "PointLight { location 1 2 3 shadowVolumes TRUE shadowVolumesMain TRUE }\n"
       "PointLight { location 4 5 6 shadowVolumes TRUE shadowVolumesMain TRUE }",
       true,
       {1, 2, 3, 1}},
      {"NeedsShadowVolumesToo",
       "PointLight { location 1 2 3 shadowVolumesMain TRUE }\n"
       "SpotLight { location 4 5 6 shadowVolumes TRUE shadowVolumesMain TRUE }",
       true,
       {4, 5, 6, 1}},
      {"PlacedByTransform",
       "Transform { translation 10 0 0 children PointLight { location 1 2 3 shadowVolumes TRUE "
       "shadowVolumesMain TRUE } }",
       true,
       {11, 2, 3, 1}},
      {"DirectionalIsUnitWithZeroW",
       "DirectionalLight { direction 0 0 -4 shadowVolumes TRUE shadowVolumesMain TRUE }",
       true,
       {0, 0, -1, 0}},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Load(Case.Body);
    // A new object for each case, so a light found in an earlier scene cannot pass for a result of
    // this one.
    TMainLightForShadows Light;
    ASSERT_EQ(FindMainLightForShadows(Scene, Light), Case.Exists);
    if (Case.Exists) {
      EXPECT_NE(Light.Node, nullptr);
      for (int I = 0; I < 4; ++I)
        EXPECT_NEAR(Light.Position[I], Case.Position[I], 1e-5f);
    }
  }
}

TEST_F(ShadowScene, MainLightKeptUntilItChanges)
{
  // L comes first in traversal order and is the main light at the start. D also qualifies, so
  // there is a light to fall back on once L stops casting.
  Load("DEF T Transform { translation 10 0 0 children\n"
       "  DEF L PointLight { location 1 2 3 shadowVolumes TRUE shadowVolumesMain TRUE } }\n"
       "DEF D DirectionalLight { direction 0 -1 0 shadowVolumes TRUE shadowVolumesMain TRUE }\n");
  auto *T = dynamic_cast<TTransformNode *>(
      Scene.RootNode()->FindNodeByName(TTransformNode::StaticClass(), "T", false));
  auto *L = dynamic_cast<TPointLightNode *>(
      Scene.RootNode()->FindNodeByName(TPointLightNode::StaticClass(), "L", false));
  ASSERT_NE(T, nullptr);
  ASSERT_NE(L, nullptr);
  struct TStep {
    const char *Name;
    std::function<void()> Change;
    TVector4 Position;
  };
  // The steps build on each other and must run in this order. The light's z of 4 set in the second
  // step is still there when the transform moves, giving 20 + 1 = 21 for x and 4 for z.
  const TStep Steps[] = {
      {"found at the load", [] {}, {11, 2, 3, 1}},
      {"the light moved", [&] { L->FdLocation->Send(TVector3(1, 2, 4)); }, {11, 2, 4, 1}},
      {"its transform moved",
       [&] {
         // Sending the new translation schedules the change, and UpdateScheduledTransforms carries
         // it out. The light's place in the scene is asked for after that.
         T->FdTranslation->Send(TVector3(20, 0, 0));
         Scene.UpdateScheduledTransforms();
       },
       {21, 2, 4, 1}},
      // The next light in traversal order takes over.
      {"no longer casting", [&] { L->FdShadowVolumes->Send(false); }, {0, -1, 0, 0}},
      {"casting again", [&] { L->FdShadowVolumes->Send(true); }, {21, 2, 4, 1}},
  };
  for (const TStep &Step : Steps) {
    SCOPED_TRACE(Step.Name);
    Step.Change();
    TVector4 P;
    // The scene is asked after each change, so an answer kept from the previous step would fail
    // here.
    ASSERT_TRUE(Scene.MainLightForShadows(P));
    for (int I = 0; I < 4; ++I)
      EXPECT_NEAR(P[I], Step.Position[I], 1e-5f);
  }
}

TEST_F(ShadowScene, WholeSceneManifoldDetectedOnceUntilShapesChange)
{
  Load(std::string("DEF T Transform { children Shape { geometry IndexedFaceSet { ") + UpperHalf + " } } }\n" +
       "Shape { geometry IndexedFaceSet { " + LowerHalf + " } }\n");
  auto *T = dynamic_cast<TTransformNode *>(
      Scene.RootNode()->FindNodeByName(TTransformNode::StaticClass(), "T", false));
  ASSERT_NE(T, nullptr);
  zelmar::test::TLogCapture Log;
  // T has no translation yet, so the halves meet and the first call has to do the detection.
  EXPECT_TRUE(Scene.DetectWholeSceneManifold());
  EXPECT_EQ(Scene.WholeSceneManifoldDetections(), 1u);
  // A quick detection is not logged.
  EXPECT_EQ(Log.CountLines("Auto-detecting WholeSceneManifold"), 0) << Log.LogText();
  // The second call gives the same answer with the counter still at 1, so the result was kept and
  // not computed again.
  EXPECT_TRUE(Scene.DetectWholeSceneManifold());
  EXPECT_EQ(Scene.WholeSceneManifoldDetections(), 1u);
  // The argument true forces a new detection although nothing has changed, which raises the
  // counter to 2.
  EXPECT_TRUE(Scene.DetectWholeSceneManifold(true));
  EXPECT_EQ(Scene.WholeSceneManifoldDetections(), 2u);
  // A half moved away: the halves no longer close each other.
  T->FdTranslation->Send(TVector3(0, 0, 0.5f));
  Scene.UpdateScheduledTransforms();
  // No force is needed this time: moving a shape discards the kept result, so the third detection
  // happens by itself.
  EXPECT_FALSE(Scene.DetectWholeSceneManifold());
  EXPECT_EQ(Scene.WholeSceneManifoldDetections(), 3u);
}

TEST_F(ShadowScene, ShadowCasterChangeDropsCasterTriangles)
{
  Load("Shape { appearance DEF A Appearance { } geometry Box { } }\n");
  auto *A = dynamic_cast<TAppearanceNode *>(
      Scene.RootNode()->FindNodeByName(TAppearanceNode::StaticClass(), "A", false));
  ASSERT_NE(A, nullptr);
  TShapeShadowVolumes *Volumes = ShapeShadowVolumes(*AllShapes().at(0));
  ASSERT_NE(Volumes, nullptr);
  EXPECT_EQ(Volumes->CasterTriangles().size(), 12u);
  A->FdShadowCaster->Send(false);
  // The volumes are fetched from the scene again instead of through the earlier pointer, so the
  // check does not depend on that object outliving the change.
  EXPECT_TRUE(ShapeShadowVolumes(*AllShapes().at(0))->CasterTriangles().empty());
  A->FdShadowCaster->Send(true);
  // Switching back brings the 12 triangles again, so the empty list was not kept either.
  EXPECT_EQ(ShapeShadowVolumes(*AllShapes().at(0))->CasterTriangles().size(), 12u);
}

TEST_F(ShadowScene, PrepareResourcesComputesShadowVolumeData)
{
  Load("Shape { geometry Box { } }\nSwitch { whichChoice -1 children Shape { geometry Sphere { } } }\n");
  // Gives one letter per shape in list order, "y" when its data is there. DataReady reports the
  // state without computing anything, otherwise asking twice could not give "nn" both times.
  const auto Ready = [&] {
    std::string Result;
    for (TShape *Shape : AllShapes())
      Result += ShapeShadowVolumes(*Shape)->DataReady() ? "y" : "n";
    return Result;
  };
  EXPECT_EQ(Ready(), "nn");
  TPrepareParams Params;
  // Preparing an unrelated resource has to leave the shadow data alone, as its cost should fall on
  // callers that ask for it.
  Scene.PrepareResources({prBoundingBox}, Params);
  EXPECT_EQ(Ready(), "nn");
  // Inactive shapes too.
  Scene.PrepareResources({prShadowVolume}, Params);
  EXPECT_EQ(Ready(), "yy");
  // Frees the data of both shapes, the one under the Switch included, which mirrors what the
  // preparation covered.
  Scene.FreeResources({TSceneFreeResource::frShadowVolume});
  EXPECT_EQ(Ready(), "nn");
}

} // namespace shadow_edges_test
