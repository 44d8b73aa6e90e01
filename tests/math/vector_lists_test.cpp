// Vector, matrix and rectangle lists.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/base/exceptions.h"
#include "engine/math/boxes.h"
#include "engine/math/rectangles.h"
#include "engine/math/vector_lists.h"
#include "math_test_utils.h"

using namespace zelmar;

namespace {

/* The merge as the plain quadratic loop over pairs, for comparison. */
Cardinal MergeQuadratic(std::vector<TVector3> &P, Single MergeDistance)
{
  // Squaring drops the sign, so -0.1 and 0.1 give the same threshold. With a distance of 0 the
  // strict comparison below can't succeed, so nothing merges.
  const Single D = MergeDistance * MergeDistance;
  Cardinal R = 0;
  for (size_t I = 0; I < P.size(); ++I)
    for (size_t J = I + 1; J < P.size(); ++J)
      if (PointsDistanceSqr(P[I], P[J]) < D && !TVector3::PerfectlyEquals(P[J], P[I])) {
        // The overwrite takes effect at once, so later passes measure from the moved position.
        // With distance 0.1 and X values 0, 0.05 and 0.12, the second point moves to 0 and the
        // third stays, although it began 0.07 from the second. Pairs that already match are
        // skipped, so duplicates don't raise the count.
        P[J] = P[I];
        ++R;
      }
  return R;
}

} // namespace

TEST(VectorLists, EqualsAndInterpolation)
{
  TVector3List A{{1, 2, 3}}, B{{1.00005f, 2, 3}}, C{{1.001f, 2, 3}};
  TVector4List D{{1, 2, 3, 0}};
  // The gap of 0.00005 is inside the default tolerance and 0.001 is outside it. A list of another
  // item type compares as unequal instead of raising.
  EXPECT_TRUE(A.Equals(B));
  EXPECT_FALSE(A.Equals(C));
  EXPECT_FALSE(A.Equals(D));
  EXPECT_TRUE(TVector3List().Equals(TVector3List()));
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  TVector3List N1{{NaN, 0, 0}}, N2{{NaN, 0, 0}};
  // The tolerant comparison treats NaN as unequal to itself, while the list's PerfectlyEquals
  // accepts it. TVector3::PerfectlyEquals rejects NaN, so the list form can't be replaced by a
  // loop over the record form.
  EXPECT_FALSE(N1.Equals(N2));
  EXPECT_TRUE(N1.PerfectlyEquals(N2));
  TVector3List Zeros{{0, 0, 0}, {0, 0, 0}};
  const TVector3List Before = Zeros;
  // Negating turns 0 into -0.0, which has the same value but another sign bit. The tolerant
  // comparison ignores that and the perfect one reports it.
  Zeros.Negate();
  EXPECT_TRUE(Zeros.Equals(Before));
  EXPECT_FALSE(Zeros.PerfectlyEquals(Before));
  TVector3List Norm{{0, 0, 0}, {0, 0, 2}};
  // A zero vector has no direction and must come through unchanged, not as the NaN that dividing
  // by its length would give.
  Norm.Normalize();
  EXPECT_TRUE(TVector3::PerfectlyEquals(Norm[0], {0, 0, 0}) && TVector3::PerfectlyEquals(Norm[1], {0, 0, 1}));

  TVector2List L;
  L.AssignLerp(0.5f, TVector2List{{0, 0}}, TVector2List{{2, 4}});
  EXPECT_TRUE(TVector2::PerfectlyEquals(L[0], {1, 2}));
  try {
    L.AssignLerp(0.5f, TVector2List{{0, 0}, {1, 1}}, TVector2List{{0, 0}, {1, 1}, {2, 2}});
    FAIL();
  } catch (const EListsDifferentCount &E) {
    EXPECT_NE(std::string(E.what()).find("2 and 3"), std::string::npos) << E.what();
  }
  TVector3IntegerList I1{{1, 2, 3}}, I2{{1, 2, 3}};
  EXPECT_TRUE(I1.Equals(I2));
  try {
    TVector3IntegerList R;
    R.AssignLerp(0.5f, I1, I2);
    FAIL();
  } catch (const Exception &E) {
    const std::string M = E.what();
    EXPECT_EQ(M.substr(M.size() - std::strlen("TVector3IntegerList")), "TVector3IntegerList");
  }
  // Range copies check their ranges and leave the list unchanged.
  TVector3List Target{{9, 9, 9}};
  // Reading one item from index 1 runs past the single item of A. The next call swaps the two
  // start indexes, so the range of each source list is checked.
  EXPECT_THROW(Target.AssignLerpRange(0.5f, A, A, 0, 1, 1), EArgumentOutOfRangeException);
  EXPECT_THROW(Target.AssignLerpRangeHsv(0.5f, A, A, 1, 0, 1), EArgumentOutOfRangeException);
  EXPECT_THROW(Target.AddRange(A, 0, 2), EArgumentOutOfRangeException);
  EXPECT_EQ(Target.Count(), 1);
  // A count of zero is a valid range and adds nothing.
  Target.AddRange(A, 0, 0);
  EXPECT_EQ(Target.Count(), 1);

  TMatrix4List M1{TMatrix4::Identity()}, M2{TMatrix4::Zero()};
  TMatrix4List M;
  M.AssignLerp(0.25f, M1, M2);
  EXPECT_EQ(M[0].Data[0][0], 0.75f);
  TVector3List Colors;
  // Halfway from red to blue along the hue circle is magenta (1, 0, 1), because the shorter way
  // round passes through it. Blending the components directly would give (0.5, 0, 0.5).
  Colors.AssignLerpRangeHsv(0.5f, TVector3List{{1, 0, 0}}, TVector3List{{0, 0, 1}}, 0, 0, 1);
  EXPECT_TRUE(TVector3::Equals(Colors[0], {1, 0, 1}));
  TVector3List Normals;
  Normals.AssignLerpRangeNormalized(0.5f, TVector3List{{2, 0, 0}}, TVector3List{{0, 2, 0}}, 0, 0, 1);
  EXPECT_TRUE(TVector3::Equals(Normals[0], TVector3(1, 1, 0).Normalize()));
}

TEST(VectorLists, DoubleLists)
{
  TVector2DoubleList A{{0, 0}}, B{{-0.0, 0}};
  // EqualsExactly compares values, so -0.0 matches 0 here, unlike PerfectlyEquals on the single
  // precision lists.
  EXPECT_TRUE(A.EqualsExactly(B));
  EXPECT_FALSE(A.EqualsExactly(TVector3DoubleList{{0, 0, 0}}));
  TVector3DoubleList L;
  L.AssignLerp(0.25, TVector3DoubleList{{0, 0, 0}}, TVector3DoubleList{{4, 8, 1e-13}});
  EXPECT_EQ(L[0].Y, 2);
  EXPECT_EQ(L[0].Z, 0.25e-13);
  EXPECT_THROW(L.AssignLerp(0.5, TVector3DoubleList{{0, 0, 0}}, TVector3DoubleList{}), EListsDifferentCount);
  EXPECT_TRUE((TVector3DoubleList{{1, 2, 3}}.Equals(TVector3DoubleList{{1, 2, 3 + 1e-13}})));
  EXPECT_FALSE((TVector3DoubleList{{1, 2, 3}}.EqualsExactly(TVector3DoubleList{{1, 2, 3 + 1e-13}})));
  // Narrowing rounds 0.1 to the nearest Single and turns 1e300, which is out of range, into
  // infinity without raising.
  const auto S = TVector3DoubleList{{0.1, 1e300, 2}}.ToSingleList();
  EXPECT_EQ(S->ClassName(), "TVector3List");
  EXPECT_EQ((*S)[0].X, 0.1f);
  EXPECT_EQ((*S)[0].Y, std::numeric_limits<float>::infinity());
  const auto SM = TMatrix4DoubleList{Matrix4Double(TMatrix4::Identity())}.ToSingleList();
  EXPECT_TRUE(TMatrix4::PerfectlyEquals((*SM)[0], TMatrix4::Identity()));
}

TEST(VectorLists, VertexOperations)
{
  TVector2List P{{1, 5}, {-2, 7}, {3, 0}};
  TVector2 Min(9, 9), Max(9, 9);
  // An empty list has no extremes: the result is false and both outputs keep their old values.
  EXPECT_FALSE(TVector2List().MinMax(Min, Max));
  EXPECT_TRUE(TVector2::PerfectlyEquals(Min, {9, 9}));
  EXPECT_TRUE(P.MinMax(Min, Max));
  // Each component is searched on its own, so the minimum (-2, 0) takes X from the second point
  // and Y from the third.
  EXPECT_TRUE(TVector2::PerfectlyEquals(Min, {-2, 0}) && TVector2::PerfectlyEquals(Max, {3, 7}));

  TVector3List V{{1, 2, 3}, {4, 5, 6}};
  V.ScaleComponents({2, 0, -1});
  EXPECT_TRUE(TVector3::PerfectlyEquals(V[1], {8, 0, -6}));
  TVector3List Neg;
  Neg.AssignNegative(V);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Neg[0], {-2, -0.0f, 3}));
  const auto V4 = V.ToVector4List(1);
  EXPECT_TRUE(TVector4::PerfectlyEquals((*V4)[1], {8, 0, -6, 1}));

  TVector3List T{{1, 1, 1}};
  T.AddTransformed(TVector3List{{1, 2, 3}, {0, 0, 0}}, TranslationMatrix(10, 0, 0));
  EXPECT_EQ(T.Count(), 3);
  EXPECT_TRUE(TVector3::PerfectlyEquals(T[1], {11, 2, 3}));
  // The list is its own source here, so the items to copy must be fixed at the three present on
  // entry. Item 5 is item 2, (10, 0, 0), moved up by one.
  T.AddTransformed(T, TranslationMatrix(0, 1, 0));
  EXPECT_EQ(T.Count(), 6);
  EXPECT_TRUE(TVector3::PerfectlyEquals(T[5], {10, 1, 0}));
  // A point turned into a direction raises, and the list keeps its count and items.
  TMatrix4 Projective = TMatrix4::Identity();
  Projective.Data[0][3] = 1;
  // With the last diagonal item at 0, the origin gets a W of 0 and can't be divided back to a
  // point. It comes second in the source, so the raise must not leave a partly extended list.
  Projective.Data[3][3] = 0;
  TVector3List Safe{{5, 5, 5}};
  EXPECT_THROW(Safe.AddTransformed(TVector3List{{1, 0, 0}, {0, 0, 0}}, Projective),
               ETransformedResultInvalid);
  EXPECT_EQ(Safe.Count(), 1);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Safe[0], {5, 5, 5}));

  TVector3List Merge{{0, 0, 0}, {0.05f, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(Merge.MergeNearbyPoints(0.1f), 1u);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Merge[1], {0, 0, 0}));
  TVector3List Same{{0, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(Same.MergeNearbyPoints(0.1f), 0u);
  EXPECT_EQ(Merge.MergeNearbyPoints(0), 0u);
}

TEST(VectorLists, MergeNearbyPointsAgreesWithPairwiseLoop)
{
  // Chains, clusters and points on cell borders: the grid must give the pairwise loop's
  // result and the same final list.
  math_test::TRandom Random(99);
  for (int Case = 0; Case < 40; ++Case) {
    // Every fifth case uses a negative distance, which must behave like its absolute value.
    const Single Distance = Random.Float(0.01f, 0.5f) * (Case % 5 == 0 ? -1 : 1);
    std::vector<TVector3> Points;
    const int N = Random.Int(2, 1500);
    for (int I = 0; I < N; ++I) {
      // Offsets of up to 0.3 of the distance per axis stay within about 0.52 of it in length, so a
      // point lands in reach of its source while longer chains can leave that reach. The lattice
      // points below are spaced 1.01 distances apart, just out of reach of their direct
      // neighbours.
      if (I > 0 && Random.Int(0, 3) == 0)
        Points.push_back(Points[Random.Int(0, I - 1)] + Random.Vector3(-0.3f, 0.3f) * std::fabs(Distance));
      else if (Random.Int(0, 9) == 0)
        Points.push_back(TVector3(Random.Int(-5, 5), Random.Int(-5, 5), 0) * std::fabs(Distance) * 1.01f);
      else
        Points.push_back(Random.Vector3(-3, 3));
    }
    if (Case == 7)
      Points.push_back(TVector3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    std::vector<TVector3> Expected = Points;
    const Cardinal ExpectedCount = MergeQuadratic(Expected, Distance);
    TVector3List List(Points);
    EXPECT_EQ(List.MergeNearbyPoints(Distance), ExpectedCount) << Case;
    // This must stop the test on a mismatch, because memcmp reads Expected.size() items from the
    // list.
    ASSERT_EQ(size_t(List.Count()), Expected.size());
    // Comparing bytes also catches a changed zero sign and lets the NaN point match itself, which
    // a comparison by value would not.
    EXPECT_EQ(std::memcmp(List.ItemsPointer(), Expected.data(), Expected.size() * sizeof(TVector3)), 0)
        << Case;
  }
}

TEST(RectangleLists, FindAndCorners)
{
  TRectangleList R;
  EXPECT_EQ(R.FindRectangle(0, 0), -1);
  R.Add(Rectangle(0, 0, 10, 10));
  R.Add(Rectangle(5, 5, 10, 10));
  // Both rectangles contain (7, 7), and the lowest index wins.
  EXPECT_EQ(R.FindRectangle(7, 7), 0);
  EXPECT_EQ(R.FindRectangle(12, 12), 1);
  EXPECT_EQ(R.FindRectangle(TVector2(14.5f, 5)), 1);
  EXPECT_EQ(R.FindRectangle(20, 20), -1);
  EXPECT_THROW(R.AssignLerp(0.5f, R, R), Exception);
  TFloatRectangleList F{FloatRectangle(0, 0, 1, 1)};
  EXPECT_TRUE(F.PerfectlyEquals(TFloatRectangleList{FloatRectangle(0, 0, 1, 1)}));
  TVector2List Points;
  FloatRectangle(1, 2, 3, 4).AddToPoints(Points);
  ASSERT_EQ(Points.Count(), 4);
  // The corners run around the rectangle: item 2 is the far corner (1 + 3, 2 + 4), and item 3 is
  // back at the left edge with the upper Y.
  EXPECT_TRUE(TVector2::PerfectlyEquals(Points[2], {4, 6}));
  TVector3List Points3;
  FloatRectangle(1, 2, 3, 4).AddToPoints(Points3, 7);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Points3[3], {1, 6, 7}));

  TBox3D Box = TBox3D::Empty();
  // Including no points must leave the box empty, not stretch it to some default position.
  Box.Include(TVector3List());
  EXPECT_TRUE(Box.IsEmpty());
  EXPECT_TRUE(Box3DFromPoints(TVector3List()).IsEmpty());
  Box.Include(Points3);
  EXPECT_TRUE(Box.Equals(Box3D({1, 2, 7}, {4, 6, 7}), 0));
  EXPECT_TRUE(
      CalculateBoundingBox(Points3, TranslationMatrix(1, 0, 0)).Equals(Box3D({2, 2, 7}, {5, 6, 7}), 0));
}
