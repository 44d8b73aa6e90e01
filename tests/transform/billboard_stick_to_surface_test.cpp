// The billboard (facing the camera at each render, freely or around one axis, also
// under a rotated parent) and the stick-to-surface behaviour (the parent moved to
// the hit of a ray on its Target, in any parent space; the design-only default; the
// warnings once per Target; a freed Target), and one behaviour of each per transform.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/transform/billboard.h"
#include "engine/transform/render_params.h"
#include "engine/transform/stick_to_surface.h"
#include "support/log_capture.h"
#include "transform/transform_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace billboard_stick_to_surface_test {

/* Positions are exact to float rounding; orientations go through an axis-angle
   rotation whose arc cosine near 1 loses about 1e-4. */
void ExpectNear(const TVector3 &Actual, const TVector3 &Expected, const std::string &What, Single Eps = 1e-4f)
{
  // EXPECT instead of ASSERT, so a wrong X does not hide what Y and Z are; each failure carries
  // the label and the whole vector.
  EXPECT_NEAR(Actual.X, Expected.X, Eps) << What << ": " << Actual.ToString();
  EXPECT_NEAR(Actual.Y, Expected.Y, Eps) << What << ": " << Actual.ToString();
  EXPECT_NEAR(Actual.Z, Expected.Z, Eps) << What << ": " << Actual.ToString();
}

/* A world rendered from a camera. */
struct TRenderWorld {
  TTestRoot Root;
  TTestRenderParams Params;
  TRenderingCamera Camera;
  TFrustum Frustum;
  TRenderWorld()
  {
    Frustum.Init(TMatrix4::Identity());
    // Params keeps pointers to this struct's own members, so a TRenderWorld has to stay where it
    // was built: a copy would still render with the first one's frustum and camera.
    Params.Frustum = &Frustum;
    Params.RenderingCamera = &Camera;
  }
  void RenderFrom(const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up)
  {
    // The billboard turns while the world is rendered, not while it is updated, so a changed
    // setting shows in the sprite's pose only after another RenderFrom.
    Camera.View = TViewVectors{Position, Direction, Up};
    Root.Render(Params);
  }
};

TEST(Billboard, MatchingTheCameraDirectionUnderARotatedParent)
{
  TRenderWorld W;
  auto *Group = new TZelmarTransform(&W.Root);
  // A quarter turn about Y takes the group's local +Z to world +X, so the sprite at local (0, 0,
  // 2) stands at world (7, 0, 0). A billboard that wrote the camera's direction straight into the
  // sprite, without converting it to the parent's space, would end up 90 degrees off.
  Group->SetRotation(TVector4(0, 1, 0, Single(M_PI) / 2));
  Group->SetTranslation(TVector3(5, 0, 0));
  auto *Sprite = new TZelmarTransform(&W.Root);
  Sprite->SetTranslation(TVector3(0, 0, 2));
  Sprite->SetCenter(TVector3(1, 2, 3));
  Group->Add(Sprite);
  W.Root.Add(Group);
  auto *Billboard = new TZelmarBillboard(&W.Root);
  // A zero axis means free turning, so the sprite may tilt with the camera; the default axis would
  // keep it upright.
  Billboard->SetAxisOfRotation(TVector3(0, 0, 0));
  Sprite->AddBehavior(Billboard);

  // A camera looking down-forward, tilted: the sprite's world direction is the
  // reverse of the camera's, its world up the camera's.
  const TVector3 Dir = TVector3(0, -1, -1).Normalize(), Up = TVector3(0, 1, -1).Normalize();
  // Dir and Up are perpendicular (their dot product is -1 + 1 = 0), so one orientation can match
  // both exactly and the two checks below can hold together.
  W.RenderFrom(TVector3(0, 10, 10), Dir, Up);
  ExpectNear(Sprite->WorldDirection(), -Dir, "direction", 1e-3f);
  // Up() is given in the space of the parent, so it goes through Group to be compared with the
  // camera's world vector; WorldDirection() needs no such step.
  ExpectNear(Group->LocalToWorldDirection(Sprite->Up()), Up, "up", 1e-3f);
  ExpectNear(Sprite->Center(), TVector3(0, 0, 0), "the centre is reset at the first render");
  ExpectNear(Sprite->Translation(), TVector3(0, 0, 2), "the billboard only turns");
}

TEST(Billboard, AroundAnAxisItStaysUpright)
{
  TRenderWorld W;
  auto *Tree = new TZelmarTransform(&W.Root);
  Tree->SetTranslation(TVector3(1, 0, 1));
  W.Root.Add(Tree);
  auto *Billboard = new TZelmarBillboard(&W.Root);
  Tree->AddBehavior(Billboard);
  EXPECT_TRUE(Billboard->MatchCameraDirection());
  ExpectNear(Billboard->AxisOfRotation(), TVector3(0, 1, 0), "default axis");

  struct TCase {
    const char *Name;
    bool MatchCameraDirection;
    TVector3 CameraPosition, CameraDirection, CameraUp;
    TVector3 Expected;
  };
  const TVector3 Down = TVector3(0, -1, -1).Normalize();
  // Around Y only the horizontal part of the facing counts. Matching Down: its reverse (0, 0.707,
  // 0.707) without Y becomes (0, 0, 1). Facing the position: from the tree at (1, 0, 1) to the
  // camera at (5, 3, 1) is (4, 3, 0), which becomes (1, 0, 0).
  const TCase Cases[] = {
      {"camera above, matching its direction", true, {0, 10, 10}, Down, {0, 1, 0}, {0, 0, 1}},
      {"camera above, facing its position", false, {1, 10, 5}, Down, {0, 1, 0}, {0, 0, 1}},
      {"camera to the side, facing its position", false, {5, 3, 1}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}},
      {"camera behind, matching its direction", true, {1, 0, -9}, {0, 0, 1}, {0, 1, 0}, {0, 0, -1}},
  };
  // The cases share one tree and run in order. The last one leaves it facing (0, 0, -1), which is
  // the value the check after the loop expects to be kept, so a new last case changes that
  // expectation too.
  for (const TCase &C : Cases) {
    Billboard->SetMatchCameraDirection(C.MatchCameraDirection);
    W.RenderFrom(C.CameraPosition, C.CameraDirection, C.CameraUp);
    ExpectNear(Tree->Direction(), C.Expected, C.Name, 1e-3f);
    ExpectNear(Tree->Up(), TVector3(0, 1, 0), C.Name, 1e-3f);
  }
  // Straight above with its position: no facing around Y, the orientation stays.
  Billboard->SetMatchCameraDirection(false);
  // The camera is at offset (0, 10, 0) from the tree, parallel to the axis: without Y nothing is
  // left to normalize. The camera's up is -Z here because it looks along -Y and its up cannot be
  // parallel to that.
  W.RenderFrom(TVector3(1, 10, 1), TVector3(0, -1, 0), TVector3(0, 0, -1));
  ExpectNear(Tree->Direction(), TVector3(0, 0, -1), "kept", 1e-3f);
}

TEST(Billboard, OnlyOnePerTransform)
{
  TZelmarTransform T(nullptr);
  TZelmarBillboard A(nullptr), B(nullptr);
  T.AddBehavior(&A);
  std::string Reason;
  // CanAttachToParent only asks and fills Reason; AddBehavior refuses the same case by raising.
  EXPECT_FALSE(B.CanAttachToParent(&T, Reason));
  EXPECT_EQ(Reason, "Only one TZelmarBillboard behavior can be added to a given TZelmarTransform");
  EXPECT_THROW(T.AddBehavior(&B), Exception);
  TZelmarStickToSurface S1(nullptr), S2(nullptr);
  // The limit counts per class: S1 attaches although the billboard A is already on T.
  T.AddBehavior(&S1);
  EXPECT_FALSE(S2.CanAttachToParent(&T, Reason));
  EXPECT_EQ(Reason, "Only one TZelmarStickToSurface behavior can be added to a given TZelmarTransform");
  T.RemoveBehavior(&A);
  T.RemoveBehavior(&S1);
}

/* A world with a ground slab (its top at local y = 0.5) and an object above it. */
struct TStickWorld {
  TTestRoot Root;
  TTestBoxTransform *Ground;
  TZelmarTransform *Holder;
  TZelmarTransform *Object;
  TZelmarStickToSurface *Stick;
  TStickWorld()
  {
    Ground = new TTestBoxTransform(&Root, Box3D(TVector3(-10, -0.5f, -10), TVector3(10, 0.5f, 10)));
    Ground->SetName("Ground");
    Root.Add(Ground);
    Holder = new TZelmarTransform(&Root);
    Root.Add(Holder);
    Object = new TZelmarTransform(&Root);
    Object->SetName("Tree");
    Holder->Add(Object);
    Stick = new TZelmarStickToSurface(&Root);
    Stick->SetName("Stick");
    Stick->SetTarget(Ground);
    // The behaviour works only at design by default and the tests run as a game, so without this
    // line no update would move the object.
    Stick->SetOnlyAtDesign(false);
    Object->AddBehavior(Stick);
  }
  void Update()
  {
    NextFrame();
    TRemoveType Remove = rtNone;
    Root.Update(0.1f, Remove);
  }
};

TEST(StickToSurface, TheParentLandsWhereTheRayHitsTheTarget)
{
  struct TCase {
    const char *Name;
    TVector3 GroundTranslation;
    TVector4 GroundRotation;
    TVector3 HolderTranslation;
    TVector3 HolderScale;
    TVector3 Start;         // the object's translation in the holder
    TVector3 Direction;     // the behaviour's direction
    TVector3 ExpectedWorld; // where the object's origin ends
  };
  // The object below the slab (Y -3) still ends on the top face at 0.5, not on the bottom one at
  // -0.5. The quarter turn about Z lays the slab's half thickness of 0.5 along X, hence the wall.
  // In the last case the start is (10, 5, 0) + 2 * (-4, 3, 0) = (2, 11, 0) in the world, and
  // landing at world Y 0.5 means Y (0.5 - 5) / 2 = -2.25 in the holder.
  const TCase Cases[] = {
      {"straight down", {0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {2, 7, 3}, {0, -1, 0}, {2, 0.5f, 3}},
      {"below the surface, up",
       {0, 0, 0},
       {0, 1, 0, 0},
       {0, 0, 0},
       {1, 1, 1},
       {2, -3, 3},
       {0, -1, 0},
       {2, 0.5f, 3}},
      {"moved ground", {0, -2, 0}, {0, 1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 4, 1}, {0, -1, 0}, {1, -1.5f, 1}},
      {"ground tilted on its side: a wall at x = 0.5",
       {0, 0, 0},
       {0, 0, 1, Single(M_PI) / 2},
       {0, 0, 0},
       {1, 1, 1},
       {6, 1, 1},
       {-1, 0, 0},
       {0.5f, 1, 1}},
      {"moved and scaled holder",
       {0, 0, 0},
       {0, 1, 0, 0},
       {10, 5, 0},
       {2, 2, 2},
       {-4, 3, 0},
       {0, -1, 0},
       {2, 0.5f, 0}},
  };
  for (const TCase &C : Cases) {
    // A new world for each case, so that no case starts from where the one before it left the
    // object.
    TStickWorld W;
    W.Ground->SetTranslation(C.GroundTranslation);
    W.Ground->SetRotation(C.GroundRotation);
    W.Holder->SetTranslation(C.HolderTranslation);
    W.Holder->SetScale(C.HolderScale);
    W.Object->SetTranslation(C.Start);
    W.Stick->SetDirection(C.Direction);
    W.Update();
    ExpectNear(W.Object->WorldTranslation(), C.ExpectedWorld, C.Name);
  }
}

TEST(StickToSurface, NothingWithoutItsPreconditions)
{
  {
    TStickWorld W;
    W.Stick->SetOnlyAtDesign(true);
    W.Object->SetTranslation(TVector3(2, 7, 3));
    W.Update();
    ExpectNear(W.Object->Translation(), TVector3(2, 7, 3), "only at design: the game is not the editor");
  }
  {
    // Inside the editor the design-only default works.
    TStickWorld W;
    W.Stick->SetOnlyAtDesign(true);
    W.Object->SetTranslation(TVector3(2, 7, 3));
    SetApplicationMode(TZelmarApplicationMode::appDesign);
    W.Update();
    // The application mode is global, so it goes back before anything else runs; left at design,
    // it would let the design-only default work in later tests.
    SetApplicationMode(TZelmarApplicationMode::appRunning);
    ExpectNear(W.Object->Translation(), TVector3(2, 0.5f, 3), "inside the editor");
  }
  {
    TStickWorld W;
    // X 20 lies beyond the slab's -10..10, so a ray straight down passes beside it.
    W.Object->SetTranslation(TVector3(20, 7, 3));
    W.Update();
    ExpectNear(W.Object->Translation(), TVector3(20, 7, 3), "the ray misses the ground");
  }
  {
    TStickWorld W;
    // The ground is still alive and still the Target here; it has only left the world, which is
    // enough to stop the behaviour.
    W.Root.Remove(W.Ground);
    W.Object->SetTranslation(TVector3(2, 7, 3));
    W.Update();
    ExpectNear(W.Object->Translation(), TVector3(2, 7, 3), "the target is in no world");
    W.Root.Add(W.Ground);
  }
}

TEST(StickToSurface, AChildOfTheTargetWarnsOncePerTarget)
{
  TStickWorld W;
  // The object becomes a solid child of the ground: the ray hits it first.
  W.Holder->Remove(W.Object);
  auto *Solid =
      new TTestBoxTransform(&W.Root, Box3D(TVector3(-0.5f, -0.5f, -0.5f), TVector3(0.5f, 0.5f, 0.5f)));
  Solid->SetName("Rock");
  // The behaviour leaves its old parent before it joins the new one.
  W.Object->RemoveBehavior(W.Stick);
  Solid->AddBehavior(W.Stick);
  Solid->SetTranslation(TVector3(0, 3, 0));
  W.Ground->Add(Solid);
  TLogCapture Log;
  W.Update();
  W.Update();
  const std::string Expected =
      "TZelmarStickToSurface \"Stick\" with parent \"Rock\": Testing for collision with "
      "Target \"Ground\" resulted in a collision with ourselves, aborting.";
  EXPECT_EQ(Log.CountWarnings(Expected), 1) << Log.WarningText();
  ExpectNear(Solid->Translation(), TVector3(0, 3, 0), "not moved");
  auto *OtherGround = new TTestBoxTransform(&W.Root);
  // Another Target and then the ground again counts as a change, so the next update may warn once
  // more: one warning from the first two updates and one from the third make 2. No update runs
  // while OtherGround is the Target, so it needs no place in the world.
  W.Stick->SetTarget(OtherGround);
  W.Stick->SetTarget(W.Ground);
  W.Update();
  EXPECT_EQ(Log.CountWarnings(Expected), 2) << "again after Target changed";
}

TEST(StickToSurface, FreeingTheTargetClearsIt)
{
  TStickWorld W;
  // The ground is freed while it is the Target and a child of the root. W.Ground dangles from here
  // on and must not be used.
  delete W.Ground;
  EXPECT_EQ(W.Stick->Target(), nullptr);
  W.Object->SetTranslation(TVector3(2, 7, 3));
  W.Update();
  ExpectNear(W.Object->Translation(), TVector3(2, 7, 3), "nothing to stick to");
}

} // namespace billboard_stick_to_surface_test
