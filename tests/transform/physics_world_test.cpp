// Physics checked by its physics: bodies resting, rolling, colliding; the
// world step's settings; casts; and the mends of the physics classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/free_notification.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/serializable_components.h"
#include "engine/math/vectors_free_functions.h"
#include "engine/transform/physics_kit.h"
#include "support/log_capture.h"
#include "transform/physics_test_support.h"

namespace zelmar::physics_world_test {

using test::BodyOf;
using test::TPhysicsScene;

// These tests never set the world's gravity, so this value has to agree with the world's default,
// or the speeds expected below are wrong.
constexpr Single Gravity = 9.81f;
constexpr Single Pi = 3.14159265f;

TEST(PhysicsWorld, BoxComesToRestOnThePlaneTopFace)
{
  TPhysicsScene S;
  TZelmarPlaneCollider *Plane = S.AddGround();
  TZelmarBoxCollider *Box;
  TZelmarTransform *T = S.AddBody(TVector3(0, 3, 0), Box);
  Box->SetSize(TVector3(1, 1, 1));
  S.Run(4);
  // The automatic plane lies at the ground's top face (Y 0.1), not at its thickness.
  EXPECT_EQ(Plane->Normal().Y, 1);
  EXPECT_NEAR(Plane->Distance(), 0.1f, 1e-6f);
  // The ground's top at 0.1 plus half the box's height. The fall of 2.4 units takes about 0.7 s,
  // so most of the 4 seconds are left for settling.
  EXPECT_NEAR(T->Translation().Y, 0.1f + 0.5f, 0.02f);
  EXPECT_NEAR(T->Translation().X, 0, 0.01f);
  EXPECT_NEAR(T->Translation().Z, 0, 0.01f);
  EXPECT_LT(BodyOf(T)->LinearVelocity().Length(), 0.05f);
}

TEST(PhysicsWorld, SphereRollingDownASlopeReachesTheEnergySpeed)
{
  TPhysicsScene S;
  // A slope: a static box turned by 20 degrees about Z.
  const Single Angle = 20 * Pi / 180;
  TZelmarBoxCollider *SlopeBox;
  TZelmarTransform *Slope = S.AddBody(TVector3(0, 0, 0), SlopeBox, false);
  SlopeBox->SetSize(TVector3(40, 1, 4));
  // The negative angle lowers the +X end, so Down points along the surface towards +X and Up is
  // the surface's normal.
  Slope->SetRotation(TVector4(0, 0, 1, -Angle));
  // The sphere rests on the slope's top surface near its upper end.
  const Single Radius = 0.5f;
  const TVector3 Down(std::cos(Angle), -std::sin(Angle), 0);
  const TVector3 Up(std::sin(Angle), std::cos(Angle), 0);
  // Half the slope's thickness plus the radius along the normal puts the sphere in contact from
  // the start, with no fall that would add speed. 15 units up from the middle leaves 5 to the
  // upper end.
  const TVector3 Start = Down * -15.0f + Up * (0.5f + Radius);
  TZelmarSphereCollider *Sphere;
  TZelmarTransform *Ball = S.AddBody(Start, Sphere);
  Sphere->SetRadius(Radius);
  const Single Drop = 3;
  Single Speed = 0;
  // Ends at the wanted drop or after 10 seconds; the ASSERT below tells the two apart. A drop of 3
  // is 3 / sin(20°), about 8.8 units of path, so the sphere is still on the slope.
  for (int i = 0; i < 60 * 10 && Start.Y - Ball->Translation().Y < Drop; ++i) {
    S.Frame();
    Speed = BodyOf(Ball)->LinearVelocity().Length();
  }
  // The real drop, since the last frame goes a little past 3.
  const Single Dropped = Start.Y - Ball->Translation().Y;
  ASSERT_GE(Dropped, Drop);
  // Rolling without slipping: m g h = 1/2 m v^2 + 1/2 (2/5 m r^2) (v/r)^2.
  const Single Expected = std::sqrt(10.0f / 7.0f * Gravity * Dropped);
  // For a drop of 3 this is about 6.5, while sliding without friction would give sqrt(2 g h),
  // about 7.7. The 5 percent tolerance therefore tells rolling from sliding.
  EXPECT_NEAR(Speed, Expected, Expected * 0.05f);
}

TEST(PhysicsWorld, CollisionEventsOncePerContactStartAndEnd)
{
  TPhysicsScene S;
  S.AddGround();
  TZelmarBoxCollider *Box;
  TZelmarTransform *T = S.AddBody(TVector3(0, 1, 0), Box);
  Box->SetSize(TVector3(1, 1, 1));
  struct TCounter : TComponent {
    using TComponent::TComponent;
    int Enter = 0, Stay = 0, Exit = 0;
    TZelmarTransform *Other = nullptr;
    void OnEnter(const TPhysicsCollisionDetails &D)
    {
      ++Enter;
      // Transforms[0] is the transform whose body reports the event, Transforms[1] the one it met.
      Other = D.Transforms[1];
    }
    void OnStay(const TPhysicsCollisionDetails &) { ++Stay; }
    void OnExit(const TPhysicsCollisionDetails &) { ++Exit; }
  } Counter(nullptr);
  TZelmarRigidBody *Body = BodyOf(T);
  Body->SetOnCollisionEnter(TCollisionEvent::Method<&TCounter::OnEnter>(&Counter));
  Body->SetOnCollisionStay(TCollisionEvent::Method<&TCounter::OnStay>(&Counter));
  Body->SetOnCollisionExit(TCollisionEvent::Method<&TCounter::OnExit>(&Counter));
  S.Run(2);
  EXPECT_EQ(Counter.Enter, 1);
  EXPECT_EQ(Counter.Exit, 0);
  // The box falls 0.4 units in about 0.3 s, so roughly 100 of the 120 frames are spent in contact;
  // 60 leaves a wide margin.
  EXPECT_GT(Counter.Stay, 60);
  EXPECT_NE(Counter.Other, nullptr);
  // Lift it away: one exit.
  T->SetTranslation(TVector3(0, 5, 0));
  // Without speed the box falls only about 0.2 units in the 0.2 s that follow, so it cannot reach
  // the ground and enter a second time.
  Body->SetLinearVelocity(TVector3(0, 0, 0));
  S.Run(0.2);
  EXPECT_EQ(Counter.Enter, 1);
  EXPECT_EQ(Counter.Exit, 1);
}

TEST(PhysicsWorld, FreeingABodyInsideACollisionHandlerIsSafe)
{
  TPhysicsScene S;
  S.AddGround();
  TZelmarBoxCollider *Box;
  TZelmarTransform *T = S.AddBody(TVector3(0, 1, 0), Box);
  Box->SetSize(TVector3(1, 1, 1));
  TZelmarSphereCollider *Sphere;
  TZelmarTransform *Other = S.AddBody(TVector3(3, 1, 0), Sphere);
  Sphere->SetRadius(0.5f);
  struct TFreer : TComponent {
    using TComponent::TComponent;
    TZelmarTransform *Victim = nullptr;
    int Calls = 0;
    void OnEnter(const TPhysicsCollisionDetails &D)
    {
      ++Calls;
      // Frees this body's transform, its behaviours, and another body.
      delete Victim;
      // Deleting a null pointer does nothing, so a second call of the handler would not free the
      // victim twice.
      Victim = nullptr;
      // The rigid body goes while its own event is being delivered. Its transform T stays alive,
      // which is why T can still be asked for its body after the run.
      delete D.Transforms[0]->FindBehavior<TZelmarRigidBody>();
    }
  } Freer(nullptr);
  Freer.Victim = Other;
  BodyOf(T)->SetOnCollisionEnter(TCollisionEvent::Method<&TFreer::OnEnter>(&Freer));
  S.Run(2);
  // The box would rest on the ground for the remaining time, yet no further event comes once its
  // body is gone.
  EXPECT_EQ(Freer.Calls, 1);
  EXPECT_EQ(T->RigidBody(), nullptr);
}

TEST(PhysicsWorld, RayCastFromInsideAWallIgnoresTheOwnShape)
{
  TPhysicsScene S;
  TZelmarBoxCollider *WallBox;
  S.AddBody(TVector3(0, 0, 0), WallBox, false);
  WallBox->SetSize(TVector3(4, 4, 4));
  TZelmarBoxCollider *TargetBox;
  TZelmarTransform *Target = S.AddBody(TVector3(10, 0, 0), TargetBox, false);
  TargetBox->SetSize(TVector3(2, 2, 2));
  TZelmarBoxCollider *OwnBox;
  TZelmarTransform *Own = S.AddBody(TVector3(0, 0, 0), OwnBox, false);
  OwnBox->SetSize(TVector3(1, 1, 1));
  S.Frame();
  // From outside the wall towards the target: the target at X 9.
  TRayCastResult R = BodyOf(Own)->PhysicsRayCast(TVector3(5, 0, 0), TVector3(1, 0, 0), 100);
  ASSERT_TRUE(R.Hit);
  EXPECT_EQ(R.Transform, Target);
  EXPECT_NEAR(R.Distance, 4, 1e-3f);
  EXPECT_NEAR(R.Normal.X, -1, 1e-3f);
  // A sphere cast of radius 0.5 stops 0.5 earlier.
  R = BodyOf(Own)->PhysicsSphereCast(TVector3(5, 0, 0), 0.5f, TVector3(1, 0, 0), 100);
  ASSERT_TRUE(R.Hit);
  EXPECT_EQ(R.Transform, Target);
  EXPECT_NEAR(R.Distance, 3.5f, 0.05f);
  // Layers: the target's layer left out, nothing is hit.
  EXPECT_FALSE(BodyOf(Own)->PhysicsRayCast(TVector3(5, 0, 0), TVector3(1, 0, 0), 100, 1u << 3).Hit);
}

TEST(PhysicsWorld, CastsFindBodiesBeforeTheFirstStep)
{
  TPhysicsScene S;
  TZelmarBoxCollider *TargetBox;
  TZelmarTransform *Target = S.AddBody(TVector3(10, 0, 0), TargetBox, false);
  TargetBox->SetSize(TVector3(2, 2, 2));
  TZelmarSphereCollider *OwnSphere;
  TZelmarTransform *Own = S.AddBody(TVector3(0, 0, 0), OwnSphere, false);
  OwnSphere->SetRadius(0.5f);
  // No update yet: the bodies are in the world for queries all the same.
  TRayCastResult R = BodyOf(Own)->PhysicsRayCast(TVector3(0, 0, 0), TVector3(1, 0, 0), 100);
  ASSERT_TRUE(R.Hit);
  EXPECT_EQ(R.Transform, Target);
  EXPECT_NEAR(R.Distance, 9, 1e-3f);
  // Moved before any step: found where it is now.
  Target->SetTranslation(TVector3(20, 0, 0));
  // The sphere's centre stops at 20 - 1 - 0.5 = 18.5. A cast that used the old pose would stop
  // near 8.5.
  R = BodyOf(Own)->PhysicsSphereCast(TVector3(0, 0, 0), 0.5f, TVector3(1, 0, 0), 100);
  ASSERT_TRUE(R.Hit);
  EXPECT_NEAR(R.Distance, 18.5f, 0.05f);
  // Taken out of the world before any step: not found.
  BodyOf(Target)->SetExists(false);
  EXPECT_FALSE(BodyOf(Own)->PhysicsRayCast(TVector3(0, 0, 0), TVector3(1, 0, 0), 100).Hit);
}

/* The transform's world matrix against the pose of its body's shape (less the
   collider's own placement). */
Single PoseMismatch(TZelmarTransform *T, const TVector3 &ColliderTranslation)
{
  // The offset is multiplied on the right, so it is taken away along the body's own axes. On the
  // left it would be taken along the world's axes, which is wrong as soon as the body has turned.
  const TMatrix4 Body =
      BodyOf(T)->InternalShape()->InterpolatedWorldTransform() * TranslationMatrix(-ColliderTranslation);
  const TMatrix4 &Shown = T->WorldTransform();
  Single Result = 0;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      Result = std::max(Result, std::fabs(Body.Data[c][r] - Shown.Data[c][r]));
  // The largest difference among the 16 elements, so rotation and position are held to the same
  // limit.
  return Result;
}

TEST(PhysicsWorld, TransformsShowTheirBodiesPose)
{
  struct TCase {
    const char *Name;
    bool TurnedParent;
    TVector3 ColliderTranslation;
  };
  const TCase Cases[] = {
      {"under the root", false, TVector3(0, 0, 0)},
      {"under a moved and turned parent", true, TVector3(0, 0, 0)},
      {"with a collider placed off the centre", false, TVector3(0.25f, 0, 0)},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TPhysicsScene S;
    S.AddGround();
    TZelmarTransform *Space = S.Root.get();
    // With a parent, the body's world pose has to be converted to the parent's space before it is
    // written to the transform; under the root the two spaces agree.
    if (C.TurnedParent) {
      auto *Parent = new TZelmarTransform(S.Root.get());
      Parent->SetTranslation(TVector3(1, 0.5f, -2));
      Parent->SetRotation(TVector4(0, 1, 0, 0.7f));
      S.Root->Add(Parent);
      Space = Parent;
    }
    auto *T = new TZelmarTransform(S.Root.get());
    T->SetTranslation(TVector3(0, 3, 0));
    auto *Body = new TZelmarRigidBody(S.Root.get());
    T->AddBehavior(Body);
    auto *Box = new TZelmarBoxCollider(S.Root.get());
    Box->SetSize(TVector3(1, 1, 1));
    Box->SetTranslation(C.ColliderTranslation);
    T->AddBehavior(Box);
    Space->Add(T);
    // Tumbling while it falls, then at rest.
    Body->SetAngularVelocity(TVector3(1, 2, 3));
    for (int i = 0; i < 30; ++i) {
      // Frames of 1/50 s do not line up with steps of 1/60 s, so the shown pose usually lies
      // between two steps. That is why PoseMismatch compares with the interpolated transform.
      S.Frame(1.0f / 50);
      // ASSERT stops at the first bad frame instead of reporting each one after it.
      ASSERT_LT(PoseMismatch(T, C.ColliderTranslation), 1e-4f) << "frame " << i;
    }
    S.Run(5);
    EXPECT_LT(PoseMismatch(T, C.ColliderTranslation), 1e-4f);
    // Moved by hand while at rest: the body follows, the transform stays.
    T->SetTranslation(T->Translation() + TVector3(0, 0.001f, 0));
    S.Frame();
    EXPECT_LT(PoseMismatch(T, C.ColliderTranslation), 1e-4f);
    // Moved while physics is off, the body stays; back on, the two agree again.
    S.Root->SetEnablePhysics(false);
    // This move is made while nothing carries it to the body, so the first frame with physics on
    // has to find the difference itself.
    T->SetTranslation(T->Translation() + TVector3(3, 0, 0));
    S.Frame();
    S.Root->SetEnablePhysics(true);
    S.Frame();
    EXPECT_LT(PoseMismatch(T, C.ColliderTranslation), 1e-4f);
  }
}

TEST(PhysicsWorld, FrequencyRefusesNonPositiveAndNonFiniteValues)
{
  struct TCase {
    const char *Name;
    Single Value;
  };
  // NaN needs its own row: each ordered comparison with it is false, so a check for "zero or less"
  // alone would let it through.
  const TCase Cases[] = {{"zero", 0},
                         {"negative", -30},
                         {"NaN", std::numeric_limits<Single>::quiet_NaN()},
                         {"infinity", std::numeric_limits<Single>::infinity()}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TPhysicsScene S;
    test::TLogCapture Log;
    S.Root->PhysicsProperties()->SetFrequency(C.Value);
    // The refused value leaves the default of 60 in place, and the step length still belongs to
    // it.
    EXPECT_EQ(S.Root->PhysicsProperties()->Frequency(), 60);
    EXPECT_DOUBLE_EQ(S.Root->PhysicsProperties()->StepLength(), 1.0 / 60.0);
    EXPECT_EQ(Log.Warnings().size(), 1u);
  }
}

TEST(PhysicsWorld, StepsPerUpdateAreCappedAndTheRestDropped)
{
  struct TCase {
    const char *Name;
    Cardinal Max;
    Single Frame;
    int Steps;
  };
  // Steps are frame time times 60: 1/30 s gives 2 and 0.5 s gives 30. A cap of 5 keeps 5 of those
  // and drops 25; a cap of 0 means no limit.
  const TCase Cases[] = {{"two steps in a 1/30 s frame", 5, 1.0f / 30.0f, 2},
                         {"cap 5 in a 0.5 s frame", 5, 0.5f, 5},
                         {"no cap in a 0.5 s frame", 0, 0.5f, 30}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TPhysicsScene S;
    S.Root->PhysicsProperties()->SetMaxPhysicsTicksPerUpdate(C.Max);
    TZelmarSphereCollider *Sphere;
    TZelmarTransform *T = S.AddBody(TVector3(0, 100, 0), Sphere);
    S.Frame(); // the first update starts the simulation without a step
    S.Frame(C.Frame);
    S.Frame(0); // interpolation reaches the last step
    // Free fall: the speed tells the steps made.
    const Single Speed = -BodyOf(T)->LinearVelocity().Y;
    // Each step adds Gravity / 60 to the speed, since AddBody turns damping off and the sphere at
    // Y 100 meets nothing: 5 steps give about 0.82. If the dropped time were saved up, the empty
    // frame above would add steps and show here.
    EXPECT_NEAR(Speed / (Gravity / 60), C.Steps, 0.01f);
  }
}

TEST(PhysicsWorld, ZeroPlaneNormalIsRefusedWithAWarning)
{
  TPhysicsScene S;
  TZelmarPlaneCollider *Plane = S.AddGround();
  test::TLogCapture Log;
  Plane->SetNormal(TVector3(0, 0, 0));
  EXPECT_EQ(Log.Warnings().size(), 1u);
  EXPECT_EQ(Plane->Normal().Y, 1);
  // Setting a normal by hand also ends the automatic sizing, which would otherwise choose the
  // normal itself.
  Plane->SetNormal(TVector3(1, 0, 0));
  EXPECT_EQ(Plane->Normal().X, 1);
  EXPECT_FALSE(Plane->AutoSize());
}

TEST(PhysicsWorld, MeshColliderForgetsAFreedMesh)
{
  TPhysicsScene S;
  TZelmarMeshCollider *MeshCollider;
  S.AddBody(TVector3(0, 0, 0), MeshCollider, false);
  // Made without an owner, because the test frees it itself while the collider still refers to it.
  auto *Mesh = new test::TTestBoxTransform(nullptr);
  MeshCollider->SetMesh(Mesh);
  test::TLogCapture Log;
  delete Mesh;
  EXPECT_EQ(MeshCollider->Mesh(), nullptr);
  // The rebuild after the free makes an empty shape without touching the freed mesh.
  S.Run(0.1);
  EXPECT_EQ(MeshCollider->TriangleCount(), 0);
}

TEST(PhysicsWorld, BoxWithoutPositiveSizeRaises)
{
  TPhysicsScene S;
  TZelmarBoxCollider *Box;
  S.AddBody(TVector3(0, 0, 0), Box);
  // One zero component is enough to refuse the size, although the other two are positive.
  EXPECT_THROW(Box->SetSize(TVector3(1, 0, 1)), EPhysicsError);
}

TEST(PhysicsWorld, OlderScaleKeysOfAColliderBecomeItsSizeScale)
{
  struct TCase {
    const char *Name;
    const char *Json;
    Single SizeScale;
  };
  // The first case gives (2 + 3 + 4) / 3 = 3. In 2D it is (2 + 4) / 2 = 3, and the Z of 100 would
  // show at once if it were counted. A scale of (1, 1, 1) says nothing, so the SizeScale of 0.5
  // read from the same text survives.
  const TCase Cases[] = {
      {"3D: the average of three",
       R"({"$$ClassName" : "TZelmarSphereCollider", "ScalePersistent" : {"X" : 2.0, "Y" : 3.0, "Z" : 4.0}})",
       3},
      {"2D: the average of X and Y",
       R"({"$$ClassName" : "TZelmarBoxCollider", "Mode2D" : true,)"
       R"( "SizeScalePersistent" : {"X" : 2.0, "Y" : 4.0, "Z" : 100.0}})",
       3},
      {"the default (1, 1, 1): nothing",
       R"({"$$ClassName" : "TZelmarSphereCollider", "SizeScale" : 0.5,)"
       R"( "ScalePersistent" : {"X" : 1.0, "Y" : 1.0, "Z" : 1.0}})",
       0.5f},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TLogCapture Log;
    TComponent Owner(nullptr);
    auto *Collider = dynamic_cast<TZelmarCollider *>(ComponentLoadFromString(C.Json, &Owner));
    ASSERT_TRUE(Collider);
    EXPECT_FLOAT_EQ(Collider->SizeScale(), C.SizeScale);
    // The value 0.5 marks the case that must not warn, and it is exact in binary, so == is
    // reliable. A new case that expects 0.5 after a conversion would need another mark.
    EXPECT_EQ(Log.CountWarnings("renamed now to SizeScale"), C.SizeScale == 0.5f ? 0 : 1);
  }
}

TEST(PhysicsWorld, BasicSectionsAndDesignWarnings)
{
  TZelmarRigidBody Body(nullptr);
  EXPECT_TRUE(Body.PropertySections("Layer").Contains(psBasic));
  EXPECT_FALSE(Body.PropertySections("Tag").Contains(psBasic));
  TZelmarBoxCollider Box(nullptr);
  EXPECT_TRUE(Box.PropertySections("SizePersistent").Contains(psBasic));
  EXPECT_TRUE(Box.PropertySections("Friction").Contains(psBasic));
  TZelmarSphereCollider Sphere(nullptr);
  // The answer depends on the class: the same property name is basic for the box but not for the
  // sphere.
  EXPECT_FALSE(Sphere.PropertySections("SizePersistent").Contains(psBasic));
  TZelmarRopeJoint Rope(nullptr);
  EXPECT_TRUE(Rope.PropertySections("ConnectedAnchorPersistent").Contains(psBasic));
  EXPECT_TRUE(Rope.PropertySections("Breakable").Contains(psBasic));
  TZelmarGrabJoint Grab(nullptr);
  EXPECT_TRUE(Grab.PropertySections("MaxForce").Contains(psBasic));
  EXPECT_FALSE(Grab.PropertySections("Connected").Contains(psBasic));
  // A mesh collider without a mesh says so.
  TZelmarMeshCollider Mesh(nullptr);
  std::vector<std::string> Lines;
  Mesh.CollectDesignWarnings(Lines);
  // Compares the whole list, so an additional warning fails the test as well.
  EXPECT_EQ(Lines,
            std::vector<std::string>{"Mesh is unassigned, TZelmarMeshCollider effectively doesn't work"});
}

TEST(PhysicsWorld, StartUpRegistersBodiesAndCollidersTwice)
{
  int Bodies = 0, Boxes = 0;
  for (const auto &Entry : SerializableComponentRegistry()) {
    if (Entry->ComponentClass == &TZelmarRigidBody::StaticClassInfo()) {
      ++Bodies;
      // The 2D variant is the second entry of its class, so the order of registration matters.
      // AfterCreate is what makes a plain new component 2D.
      if (Bodies == 2) {
        EXPECT_EQ(Entry->Caption, (std::vector<std::string>{"Physics", "Rigid Body (2D)"}));
        TZelmarRigidBody Body(nullptr);
        Entry->AfterCreate(&Body);
        EXPECT_EQ(Body.LockTranslation(), 4);
        EXPECT_EQ(Body.LockRotation(), 3);
      }
    }
    if (Entry->ComponentClass == &TZelmarBoxCollider::StaticClassInfo()) {
      ++Boxes;
      if (Boxes == 2) {
        TZelmarBoxCollider Box(nullptr);
        Entry->AfterCreate(&Box);
        EXPECT_TRUE(Box.Mode2D());
      }
    }
  }
  // The counts also guard the checks inside the loop, which would be skipped silently if a class
  // had fewer than two entries.
  EXPECT_EQ(Bodies, 2);
  EXPECT_EQ(Boxes, 2);
}

} // namespace zelmar::physics_world_test
