// The shape octree of a scene over shapes it used to copy into too many leaves: the
// crossing parts of one model made of long thin triangles (as a chair's), and a
// flat world of small boxes. Each builds its collision octree, keeps few leaf entries per
// shape, and answers rays and frustums as a plain loop over every shape does.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/math/frustum.h"
#include "engine/math/projection.h"
#include "engine/math/triangles.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_octree.h"
#include "engine/scene/triangle_octree.h"
#include "engine/x3d/core/x3d_classic_reader.h"

using namespace zelmar;

namespace {

/* Rails (long along one axis, thin along the others) and plates of slats (thin along one
   axis), each a shape of long thin triangles, placed across the whole model and crossing
   one another, as the legs, rails, seat and back of a chair. No transforms: local
   coordinates are the scene's. */
std::string ChairLikeScene(int Shapes)
{
  std::mt19937 Random(7);
  std::uniform_real_distribution<float> Unit(-1, 1);
  std::string Text = "#VRML V2.0 utf8\n";
  char Buf[96];
  for (int S = 0; S < Shapes; ++S) {
    const int Axis = S % 3, A1 = (Axis + 1) % 3, A2 = (Axis + 2) % 3;
    const bool Plate = (S / 3) % 2 == 1;
    const float C1 = 0.9f * Unit(Random), C2 = 0.9f * Unit(Random);
    const int Slats = Plate ? 8 : 1;
    Text += "Shape { geometry IndexedFaceSet { solid FALSE coord Coordinate { point [\n";
    for (int I = 0; I < Slats; ++I) {
      float Lo[3], Hi[3];
      Lo[Axis] = -0.95f;
      Hi[Axis] = 0.95f;
      Lo[A1] = Plate ? -0.9f + 0.22f * float(I) : C1;
      Hi[A1] = Lo[A1] + 0.02f;
      Lo[A2] = C2;
      Hi[A2] = Plate ? C2 : C2 + 0.02f;
      // A quad along the slat: two long thin triangles.
      for (int V = 0; V < 4; ++V) {
        float P[3];
        for (int K = 0; K < 3; ++K)
          P[K] = K == Axis ? (V == 1 || V == 2 ? Hi[K] : Lo[K]) : (V >= 2 ? Hi[K] : Lo[K]);
        std::snprintf(Buf, sizeof(Buf), "%g %g %g,\n", P[0], P[1], P[2]);
        Text += Buf;
      }
    }
    Text += "] } coordIndex [\n";
    for (int I = 0; I < Slats; ++I)
      Text += std::to_string(4 * I) + " " + std::to_string(4 * I + 1) + " " + std::to_string(4 * I + 2) +
              " " + std::to_string(4 * I + 3) + " -1\n";
    Text += "] } }\n";
  }
  return Text;
}

/* The nearest hit of the ray among all triangles of all shapes (a plain loop). */
bool NearestHit(TZelmarSceneCore &Scene, const TVector3 &Origin, const TVector3 &Direction, Single &Distance)
{
  bool Found = false;
  for (TShape *Shape : Scene.Shapes().TraverseList(true, false, true)) {
    const TTriangleOctree *Tree = Shape->InternalOctreeTriangles();
    if (Tree == nullptr)
      continue;
    for (const TTriangle &T : Tree->Triangles()) {
      const TTriangle3 &P = T.LocalGeometry.Position;
      TVector3 Point;
      Single D;
      if (TryTriangleRayCollision(Point, D, P, P.Plane(), Origin, Direction) && (!Found || D < Distance)) {
        Found = true;
        Distance = D;
      }
    }
  }
  return Found;
}

TEST(ShapeOctree, ChairLikePartsGetTheirCollisionOctree)
{
  // Copied into every leaf they cross, these shapes passed the duplication limit
  // (EOctreeMaxDuplicationError from the first collision query).
  constexpr int Shapes = 150;
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(ChairLikeScene(Shapes), ""), true);
  Scene.SetPreciseCollisions(true);
  const TShapeOctree *Octree = nullptr;
  ASSERT_NO_THROW(Octree = Scene.InternalOctreeCollisions());
  ASSERT_NE(nullptr, Octree);
  EXPECT_EQ(Shapes, Octree->ShapesList().Count());
  EXPECT_LE(double(Octree->TotalItemsInLeafs()), 8.0 * Shapes) << Octree->Statistics();
  Cardinal Triangles = 0;
  for (TShape *Shape : Octree->ShapesList()) {
    const TTriangleOctree *Tree = Shape->InternalOctreeTriangles();
    ASSERT_NE(nullptr, Tree);
    EXPECT_NE(12u, Tree->TrianglesCount()) << "its own triangles, not the 12 of its box";
    Triangles += Tree->TrianglesCount();
  }
  EXPECT_GT(Triangles, Cardinal(Shapes));
  std::mt19937 Random(11);
  std::uniform_real_distribution<float> Unit(-1, 1);
  int Hits = 0;
  for (int I = 0; I < 300; ++I) {
    const TVector3 Origin(3 * Unit(Random), 3 * Unit(Random), 3 * Unit(Random));
    const TVector3 Target(0.8f * Unit(Random), 0.8f * Unit(Random), 0.8f * Unit(Random));
    const TVector3 Direction = Target - Origin;
    Single Expected = 0;
    const bool ExpectHit = NearestHit(Scene, Origin, Direction, Expected);
    std::unique_ptr<TRayCollision> Hit = Scene.LocalRayCollision(Origin, Direction, nullptr);
    ASSERT_EQ(ExpectHit, Hit != nullptr) << I;
    if (ExpectHit) {
      ++Hits;
      ASSERT_NE(nullptr, Hit->Items(0).Triangle) << I;
      EXPECT_FLOAT_EQ(Expected, Hit->Distance) << I;
    }
  }
  EXPECT_GT(Hits, 50);
}

/* A flat world: a grid of 0.5 boxes, the world 0.5 high. */
std::string FlatWorld(int Side)
{
  std::string Text =
      "#X3D V3.2 utf8\nPROFILE Interchange\nDEF S Shape { geometry Box { size 0.5 0.5 0.5 } }\n";
  for (int X = 0; X < Side; ++X)
    for (int Z = 0; Z < Side; ++Z)
      if (X != 0 || Z != 0)
        Text += "Transform { translation " + std::to_string(X) + " 0 " + std::to_string(Z) +
                " children USE S }\n";
  return Text;
}

struct TReported {
  std::vector<int> Times;
  void Item(Integer I, bool) { ++Times[std::size_t(I)]; }
};

TEST(ShapeOctree, FlatWorldIsNotSplitAlongItsHeight)
{
  constexpr int Side = 60;
  TZelmarSceneCore Scene(nullptr);
  Scene.SetSpatial({TSceneSpatialStructure::ssRendering, TSceneSpatialStructure::ssDynamicCollisions});
  Scene.Load(LoadX3DClassicFromString(FlatWorld(Side), ""), true);
  TShapeOctree *Octree = Scene.InternalOctreeRendering();
  ASSERT_NE(nullptr, Octree);
  const Integer Shapes = Octree->ShapesList().Count();
  ASSERT_EQ(Side * Side, Shapes);
  EXPECT_LE(double(Octree->TotalItemsInLeafs()), 2.0 * Shapes) << Octree->Statistics();
  EXPECT_GT(Octree->TotalNonLeafNodes(), 50) << "split along the ground";

  // Every shape whose box meets the frustum is reported; nothing far outside is.
  TFrustum Frustum;
  Frustum.Init(PerspectiveProjectionMatrixDeg(45, 4.0f / 3.0f, 0.1f, 100) *
               LookDirMatrix(TVector3(Side / 2.0f, 3, -5), TVector3(0, -0.1f, 1), TVector3(0, 1, 0)));
  TReported Reported;
  Reported.Times.assign(std::size_t(Shapes), 0);
  Octree->EnumerateCollidingOctreeItems(Frustum,
                                        TEnumerateOctreeItemsFunc::Method<&TReported::Item>(&Reported));
  int Visible = 0, Extra = 0;
  for (Integer I = 0; I < Shapes; ++I) {
    const TBox3D Box = Octree->ShapesList()[I]->BoundingBox();
    const bool In = Frustum.Box3DCollisionPossibleSimple(Box);
    Visible += In;
    if (In)
      EXPECT_GE(Reported.Times[std::size_t(I)], 1) << I;
    else
      Extra += Reported.Times[std::size_t(I)] > 0;
  }
  EXPECT_GT(Visible, 100);
  EXPECT_LT(Extra, Visible / 2);

  // Rays along the ground and down onto it answer as the plain loop over the shapes does.
  Scene.SetPreciseCollisions(true);
  ASSERT_NE(nullptr, Scene.InternalOctreeCollisions());
  std::mt19937 Random(3);
  std::uniform_real_distribution<float> Along(-2, Side + 2), Height(-0.3f, 0.3f);
  for (int I = 0; I < 200; ++I) {
    const bool Down = I % 2 == 0;
    const TVector3 Origin =
        Down ? TVector3(Along(Random), 5, Along(Random)) : TVector3(-3, Height(Random), Along(Random));
    const TVector3 Direction = Down ? TVector3(0.01f, -1, 0.02f) : TVector3(1, 0.001f, Along(Random) * 0.01f);
    Single Expected = 0;
    bool ExpectHit = false;
    for (TShape *Shape : Octree->ShapesList())
      if (const TTriangleOctree *Tree = Shape->InternalOctreeTriangles()) {
        const TMatrix4 &M = Shape->State().Transformation.Transform;
        for (const TTriangle &T : Tree->Triangles()) {
          const TTriangle3 P = T.LocalGeometry.Position.Transform(M);
          TVector3 Point;
          Single D;
          if (TryTriangleRayCollision(Point, D, P, P.Plane(), Origin, Direction) &&
              (!ExpectHit || D < Expected)) {
            ExpectHit = true;
            Expected = D;
          }
        }
      }
    std::unique_ptr<TRayCollision> Hit = Scene.LocalRayCollision(Origin, Direction, nullptr);
    ASSERT_EQ(ExpectHit, Hit != nullptr) << I;
    if (ExpectHit) {
      EXPECT_NEAR(Expected, Hit->Distance, 1e-4f * (1 + Expected)) << I;
    }
  }
}

} // namespace
