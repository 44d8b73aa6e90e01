// Frustum culling of a million seeded boxes against a per-corner classification.

#include <gtest/gtest.h>

#include <random>

#include "engine/math/frustum.h"
#include "engine/math/projection.h"

using namespace zelmar;

namespace {

/* Reference: a box is outside when all eight corners are on the negative side of one plane,
   inside when all corners are on the positive side of every plane. */
TFrustumCollisionPossible ClassifyByCorners(const TFrustum &F, const TBox3D &Box)
{
  TBoxCorners Corners;
  Box.Corners(Corners);
  bool AllInside = true;
  for (int P = fpLeft; P <= F.LastPlane(); ++P) {
    int Negative = 0, Positive = 0;
    for (const TVector3 &C : Corners) {
      const Double V = Double(F.Planes[P].X) * C.X + Double(F.Planes[P].Y) * C.Y +
                       Double(F.Planes[P].Z) * C.Z + F.Planes[P].W;
      Negative += V < 0;
      Positive += V > 0;
    }
    if (Negative == 8)
      return fcNoCollision;
    if (Positive != 8)
      AllInside = false;
  }
  return AllInside ? fcInsideFrustum : fcSomeCollisionPossible;
}

} // namespace

TEST(FrustumCulling, MillionBoxesAgreeWithCornerClassification)
{
  for (const Single Far : {100.0f, 0.0f}) {
    TFrustum F;
    F.Init(PerspectiveProjectionMatrixRad(1.0f, 1.6f, 0.5f, Far),
           LookAtMatrix({3, 4, 20}, {0, 0, 0}, {0, 1, 0}));
    std::mt19937 Engine(Far == 0 ? 2 : 1);
    std::uniform_real_distribution<float> Position(-120, 120), Size(0.01f, 20);
    int Counts[3] = {0, 0, 0};
    for (int I = 0; I < 1000000; ++I) {
      const TVector3 Min(Position(Engine), Position(Engine), Position(Engine));
      const TBox3D Box = Box3D(Min, Min + TVector3(Size(Engine), Size(Engine), Size(Engine)));
      const TFrustumCollisionPossible Expected = ClassifyByCorners(F, Box);
      const TFrustumCollisionPossible Result = F.Box3DCollisionPossible(Box);
      ++Counts[Result];
      // No false negatives: a box that may be visible is never culled.
      if (Expected != fcNoCollision) {
        ASSERT_NE(Result, fcNoCollision) << Box.ToString();
        ASSERT_TRUE(F.Box3DCollisionPossibleSimple(Box)) << Box.ToString();
      }
      if (Result == fcInsideFrustum) {
        ASSERT_EQ(Expected, fcInsideFrustum) << Box.ToString();
      }
    }
    EXPECT_GT(Counts[fcNoCollision], 100000);
    EXPECT_GT(Counts[fcInsideFrustum], 1000);
    EXPECT_GT(Counts[fcSomeCollisionPossible], 1000);
  }
}
