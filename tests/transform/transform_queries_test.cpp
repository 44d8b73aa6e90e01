/*
 * Builds small worlds of box transforms under a TTestRoot and checks what ray, height, move and
 * overlap queries answer about them. A query starts at the root, is carried into a node's local
 * space and comes back in parent units, so the expected numbers follow from box faces,
 * translations and scales. Other tests cover move limits, press/release listeners, queries that
 * leave out the asking node, and the legacy gravity, which is driven by NextFrame followed by
 * Root.Update. Two helper classes record virtual calls for the tests to count.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/base/free_notification.h"
#include "engine/transform/camera.h"
#include "engine/transform/query_exclusion.h"
#include "engine/transform/root_transform.h"
#include "support/log_capture.h"
#include "transform/transform_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

constexpr Single QueryMaxSingle = std::numeric_limits<Single>::max();

/* Counts existence changes, to show that queries do not toggle Exists. */
class TQueryExistCounter : public TTestBoxTransform {
public:
  using TTestBoxTransform::TTestBoxTransform;
  // Stays 0 across a query that leaves the node out without switching Exists off and on.
  int Changes = 0;
  void ExistsInRootChanged() override
  {
    ++Changes;
    // The base version still runs, so counting does not change how the node reacts.
    TTestBoxTransform::ExistsInRootChanged();
  }
};

/* Records the falls the legacy gravity reports. */
class TFaller : public TTestBoxTransform {
public:
  using TTestBoxTransform::TTestBoxTransform;
  // One entry per reported fall, holding its height, so size() tells how many falls have ended.
  std::vector<Single> Falls;
  void Fall(Single Height) override { Falls.push_back(Height); }
};

} // namespace

TEST(TransformQueries, CollidesFalseAnswersAsEmpty)
{
  TTestRoot Root;
  auto *Box = new TTestBoxTransform(&Root);
  Root.Add(Box);
  const TTriangleIgnoreFunc None;
  EXPECT_TRUE(Root.WorldSphereCollision(TVector3(0, 0, 0), 0.5f));
  Box->SetCollides(false);
  Single Height;
  PTriangle Ground;
  EXPECT_FALSE(Box->HeightCollision(TVector3(0, 5, 0), TVector3(0, 1, 0), None, Height, Ground));
  // A miss leaves the largest Single in Height, which compares as farther than a real ground.
  EXPECT_EQ(Height, QueryMaxSingle);
  // A move query answers true for "allowed", the reverse of the overlap queries. The target is the
  // centre of the box, so a colliding box would have refused it.
  EXPECT_TRUE(Box->MoveCollision(TVector3(0, 5, 0), TVector3(0, 0, 0), false, 0, TBox3D::Empty(),
                                 TBox3D::Empty(), None));
  EXPECT_FALSE(Root.WorldSphereCollision(TVector3(0, 0, 0), 0.5f));
  EXPECT_FALSE(Root.WorldBoxCollision(Box3D(TVector3(0, 0, 0), TVector3(1, 1, 1))));
  EXPECT_FALSE(Root.WorldPointCollision2D(TVector2(0, 0)));
  EXPECT_FALSE(Root.WorldSegmentCollision(TVector3(-5, 0, 0), TVector3(5, 0, 0)));
  // Still blocks the line of sight, since it exists.
  EXPECT_FALSE(Root.WorldLineOfSight(TVector3(-5, 0, 0), TVector3(5, 0, 0)));
  // Clearing Exists also opens the line of sight, which clearing Collides did not.
  Box->SetExists(false);
  EXPECT_TRUE(Root.WorldLineOfSight(TVector3(-5, 0, 0), TVector3(5, 0, 0)));
  EXPECT_EQ(Root.WorldRayCast(TVector3(-5, 0, 0), TVector3(1, 0, 0)), nullptr);
}

TEST(TransformQueries, NearestRayHitAndPath)
{
  TTestRoot Root;
  auto *Group = new TZelmarTransform(&Root);
  Group->SetTranslation(TVector3(0, 0, 0.5f));
  Root.Add(Group);
  auto *Far = new TTestBoxTransform(&Root);
  Far->SetTranslation(TVector3(10, 0, 0));
  auto *Near = new TTestBoxTransform(&Root);
  Near->SetTranslation(TVector3(5, 0, 0));
  Group->Add(Far);
  Group->Add(Near);
  Single Distance;
  // Near's face is at 5 - 1 = 4 and Far's at 10 - 1 = 9. Far was added first, so distance has to
  // win over child order.
  EXPECT_EQ(Root.WorldRayCast(TVector3(0, 0, 0.5f), TVector3(1, 0, 0), Distance), Near);
  EXPECT_NEAR(Distance, 4, 1e-4);
  const std::unique_ptr<TRayCollision> Path = Root.WorldRay(TVector3(0, 0, 0.5f), TVector3(1, 0, 0));
  ASSERT_TRUE(Path);
  // The path runs from the hit node up to the root, with one entry per level.
  ASSERT_EQ(Path->Count(), 3);
  EXPECT_EQ((*Path)[0].Item, Near);
  EXPECT_EQ((*Path)[1].Item, Group);
  EXPECT_EQ((*Path)[2].Item, &Root);
  // Each point is in its item's parent space: Near's in Group's, Group's in the root's.
  EXPECT_NEAR((*Path)[0].Point.X, 4, 1e-4);
  // The ray runs at z = 0.5 in the world and Group sits at z = 0.5, so within Group it runs at z =
  // 0.
  EXPECT_NEAR((*Path)[0].Point.Z, 0, 1e-4);
  EXPECT_NEAR((*Path)[1].Point.Z, 0.5f, 1e-4);
  EXPECT_EQ(Path->IndexOfItem(Group), 1);
  EXPECT_EQ(Path->Transform(), Near);
  // Equal distances: the earlier child wins.
  Near->SetTranslation(TVector3(10, 0, 0));
  EXPECT_EQ(Root.WorldRayCast(TVector3(0, 0, 0.5f), TVector3(1, 0, 0)), Far);
}

TEST(TransformQueries, ScaledSiblingsCompareInParentUnits)
{
  // Two boxes hit by one ray: the scaled one is nearer in world units, farther in its own.
  TTestRoot Root;
  auto *Big = new TTestBoxTransform(&Root);
  Big->SetTranslation(TVector3(6, 0, 0));
  Big->SetScale(TVector3(3, 3, 3)); // faces at x = 3
  auto *Small = new TTestBoxTransform(&Root);
  Small->SetTranslation(TVector3(5, 0, 0)); // faces at x = 4
  Root.Add(Small);
  Root.Add(Big);
  Single Distance;
  // In Big's own units the ray starts at x = -2 and meets the face at -1, a distance of 1. Times
  // the scale 3 that is 3 in the root, against 4 for Small.
  EXPECT_EQ(Root.WorldRayCast(TVector3(0, 0, 0), TVector3(1, 0, 0), Distance), Big);
  EXPECT_NEAR(Distance, 3, 1e-4);
  // Heights are in parent units too.
  Single Height;
  PTriangle Ground;
  EXPECT_TRUE(
      Big->HeightCollision(TVector3(6, 10, 0), TVector3(0, 1, 0), TTriangleIgnoreFunc(), Height, Ground));
  // Big's top is at y = 3, so the height is 10 - 3 = 7. In Big's own units it is only 10/3 - 1,
  // about 2.33.
  EXPECT_NEAR(Height, 7, 1e-4);
}

TEST(TransformQueries, ScaleHalvesTheRadiusChildrenSee)
{
  TTestRoot Root;
  auto *Scaled = new TZelmarTransform(&Root);
  Scaled->SetScale(TVector3(2, 2, 2));
  Root.Add(Scaled);
  auto *Box = new TTestBoxTransform(&Root);
  Box->SetTranslation(TVector3(3, 0, 0)); // world faces at x = 4
  Scaled->Add(Box);
  // Scale 2 turns the radius 3.9 into 1.95 for Box, whose nearest face is at local x = 2. The
  // radius 4.1 becomes 2.05 and reaches it.
  EXPECT_FALSE(Root.WorldSphereCollision(TVector3(0, 0, 0), 3.9f));
  EXPECT_TRUE(Root.WorldSphereCollision(TVector3(0, 0, 0), 4.1f));
  TCollisionDetails Details;
  EXPECT_TRUE(Root.WorldSphereCollision2D(TVector2(0, 0), 4.1f, &Details));
  // The details name the root as well as the box that was hit; their order is left open.
  EXPECT_GE(Details.IndexOfItem(Box), 0);
  EXPECT_GE(Details.IndexOfItem(&Root), 0);
}

TEST(TransformQueries, RootBasics)
{
  TTestRoot Root;
  EXPECT_EQ(Root.World(), &Root);
  // The root counts as one reference to itself without being added anywhere.
  EXPECT_EQ(Root.WorldReferences(), 1);
  EXPECT_EQ(Root.GravityUp().ToString(), TVector3(0, 1, 0).ToString());
  EXPECT_EQ(Root.GravityCoordinate(), 1);
  auto *Camera = new TZelmarCamera(nullptr);
  Camera->SetGravityUp(TVector3(0, 0, -1));
  Root.SetMainCamera(Camera);
  // The coordinate is the index of the up vector's axis whatever its sign, so (0, 0, -1) gives 2.
  EXPECT_EQ(Root.GravityCoordinate(), 2);
  // Freeing the camera must clear the root's pointer to it, or MainCamera would dangle.
  delete Camera;
  EXPECT_EQ(Root.MainCamera(), nullptr);
  Single Distance = 5;
  EXPECT_EQ(Root.WorldRayCast(TVector3(0, 0, 0), TVector3(1, 0, 0), Distance), nullptr);
  // A ray that hits nothing overwrites Distance with 0, unlike a missed height query, which
  // reports the largest Single.
  EXPECT_EQ(Distance, 0);
}

TEST(TransformQueries, MoveLimit)
{
  TTestRoot Root;
  TVector3 NewPos;
  // With no limit set the target z = 11 is allowed. The box set next ends at 10, so both overloads
  // refuse 11 and z = 9 passes.
  EXPECT_TRUE(Root.WorldMoveAllowed(TVector3(1, 1, 1), TVector3(5, 5, 11), NewPos, false, 0, TBox3D::Empty(),
                                    TBox3D::Empty(), false));
  Root.SetMoveLimit(Box3D(TVector3(0, 0, 0), TVector3(10, 10, 10)));
  EXPECT_FALSE(Root.WorldMoveAllowed(TVector3(1, 1, 1), TVector3(5, 5, 11), NewPos, false, 0, TBox3D::Empty(),
                                     TBox3D::Empty(), false));
  EXPECT_FALSE(Root.WorldMoveAllowed(TVector3(1, 1, 1), TVector3(5, 5, 11), false, 0, TBox3D::Empty(),
                                     TBox3D::Empty(), true));
  EXPECT_TRUE(Root.WorldMoveAllowed(TVector3(1, 1, 1), TVector3(5, 5, 9), false, 0, TBox3D::Empty(),
                                    TBox3D::Empty(), true));
}

TEST(TransformQueries, PressReleaseListeners)
{
  TTestRoot Root;
  auto *T = new TZelmarTransform(&Root);
  Root.RegisterPressRelease(T);
  Root.RegisterPressRelease(T);
  // Registering twice keeps two entries, so one unregister leaves the node listening once.
  Root.UnregisterPressRelease(T);
  ASSERT_TRUE(Root.PressReleaseListeners());
  EXPECT_EQ(Root.PressReleaseListeners()->Count(), 1);
  Root.UnregisterPressRelease(T);
  // Capture starts after the last matched unregister, so the one warning belongs to the call for a
  // node no longer listed.
  TLogCapture Log;
  Root.UnregisterPressRelease(T);
  EXPECT_EQ(Log.CountWarnings(
                "Transformation called UnregisterPressRelease, but it was not listening to Press/Release"),
            1);
  // A listening node registers when it joins the world and unregisters when it leaves.
  auto *L = new TZelmarTransform(&Root);
  L->SetListenPressRelease(true);
  Root.Add(L);
  EXPECT_EQ(Root.PressReleaseListeners()->Count(), 1);
  Root.Remove(L);
  EXPECT_EQ(Root.PressReleaseListeners()->Count(), 0);
}

TEST(TransformQueries, SelfExcludingQueriesLeaveExistsAlone)
{
  TTestRoot Root;
  auto *Floor = new TTestBoxTransform(&Root, Box3D(TVector3(-10, -1, -10), TVector3(10, 0, 10)));
  Root.Add(Floor);
  auto *Self = new TQueryExistCounter(&Root);
  Self->SetTranslation(TVector3(0, 5, 0));
  Root.Add(Self);
  const Int64 Counter = Root.VisibleChangeCounter();
  Single Height;
  // Straight down from inside Self: without exclusion Self would be hit first.
  EXPECT_TRUE(Self->HeightExcludingSelf(TVector3(0, 5, 0), Height));
  EXPECT_NEAR(Height, 5, 1e-4);
  EXPECT_EQ(Self->RayHitExcludingSelf(TVector3(0, 5, 0), TVector3(0, -1, 0)), Floor);
  // The target y = 4.5 lies inside Self's own box, which spans 4 to 6, so the move is allowed only
  // because Self is left out.
  EXPECT_TRUE(Self->MoveAllowedExcludingSelf(TVector3(0, 5, 0), TVector3(0, 4.5f, 0), false));
  // Toggling Exists around the queries would have raised this count.
  EXPECT_EQ(Self->Changes, 0);
  EXPECT_TRUE(Self->Exists());
  EXPECT_EQ(Root.VisibleChangeCounter(), Counter);
  // The exclusion lasts only as long as a query; left set, it would hide Self from the ray cast
  // below.
  EXPECT_EQ(QueryExcludedTransform(), nullptr);
  // Outside the self-excluding form, Self is hit.
  EXPECT_EQ(Root.WorldRayCast(TVector3(0, 5, 0), TVector3(0, -1, 0)), Self);
}

TEST(TransformQueries, LegacyGravityNeedsACamera)
{
  TTestRoot Root;
  auto *Floor = new TTestBoxTransform(&Root, Box3D(TVector3(-10, -1, -10), TVector3(10, 0, 10)));
  Root.Add(Floor);
  auto *F = new TFaller(&Root, Box3D(TVector3(-0.5f, 0, -0.5f), TVector3(0.5f, 2, 0.5f)));
  F->SetTranslation(TVector3(0, 9, 0));
  F->SetGravity(true);
  F->SetFallSpeed(1);
  Root.Add(F);
  NextFrame();
  TRemoveType R = rtNone;
  // There is no main camera, so gravity with a fall speed of 1 moves nothing in one second.
  Root.Update(1, R);
  EXPECT_EQ(F->Translation().Y, 9);
}

TEST(TransformQueries, LegacyGravityFallsAndReports)
{
  TTestRoot Root;
  auto *Camera = new TZelmarCamera(&Root);
  Root.SetMainCamera(Camera);
  auto *Floor = new TTestBoxTransform(&Root, Box3D(TVector3(-10, -1, -10), TVector3(10, 0, 10)));
  Root.Add(Floor);
  // Box 0..2 high, MiddleHeight 0.5 and Gravity: PreferredHeight 1, middle at Y + 1.
  auto *F = new TFaller(&Root, Box3D(TVector3(-0.5f, 0, -0.5f), TVector3(0.5f, 2, 0.5f)));
  F->SetTranslation(TVector3(0, 9, 0));
  F->SetGravity(true);
  F->SetFallSpeed(100);
  Root.Add(F);
  EXPECT_NEAR(F->PreferredHeight(), 1, 1e-6);
  EXPECT_NEAR(F->Middle().Y, 10, 1e-6);
  NextFrame();
  TRemoveType R = rtNone;
  Root.Update(1, R);
  // The middle is 10 above the floor and should be 1 above it. Speed 100 for one second would pass
  // the floor, so the drop is cut to 10 - 1 - 0.01 = 8.99. F's own box must not count as ground:
  // its bottom is 1 below the middle, which would already be the preferred height.
  EXPECT_NEAR(F->Middle().Y, 10 - (10 - 1 - 0.01f), 1e-3);
  // The fall is not reported in the step that drops the node, only when a later step finds the
  // ground close.
  EXPECT_TRUE(F->Falls.empty());
  // The next steps find it within 1.01 of its preferred height: the fall ends once.
  for (int I = 0; I < 3; ++I) {
    NextFrame();
    Root.Update(1, R);
  }
  ASSERT_EQ(F->Falls.size(), 1u);
  EXPECT_NEAR(F->Falls[0], 8.99f, 1e-3);
  // Within 1.01 of the preferred height: neither falls nor grows.
  const Single Y = F->Translation().Y;
  // At a height of about 1.01 even a grow speed of 100 must not lift the node.
  F->SetGrowSpeed(100);
  NextFrame();
  Root.Update(1, R);
  EXPECT_NEAR(F->Translation().Y, Y, 1e-6);
}

TEST(TransformQueries, LegacyGravityGrowsWithoutOvershoot)
{
  TTestRoot Root;
  Root.SetMainCamera(new TZelmarCamera(&Root));
  auto *Floor = new TTestBoxTransform(&Root, Box3D(TVector3(-10, -1, -10), TVector3(10, 0, 10)));
  Root.Add(Floor);
  auto *F = new TFaller(&Root, Box3D(TVector3(-0.5f, 0, -0.5f), TVector3(0.5f, 2, 0.5f)));
  F->SetTranslation(TVector3(0, -0.5f, 0)); // middle 0.5 above the floor top, preferred 1
  F->SetGravity(true);
  F->SetGrowSpeed(100);
  Root.Add(F);
  NextFrame();
  TRemoveType R = rtNone;
  Root.Update(1, R);
  // Only 0.5 is missing, far less than the 100 that the speed allows in one second, so growing has
  // to stop at 1.
  EXPECT_NEAR(F->Middle().Y, 1, 1e-4);
}
