// Joints checked by the motion they allow: a hinge pendulum's period, a rope's
// length, a breakable joint's threshold; and the joint's bookkeeping.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/transform/physics_kit.h"
#include "support/test_env.h"
#include "transform/physics_test_support.h"

namespace zelmar::physics_joints_test {

using test::BodyOf;
using test::TPhysicsScene;

constexpr Single Gravity = 9.81f;
constexpr Single Pi = 3.14159265f;

TEST(PhysicsJoints, HingePendulumKeepsItsPeriod)
{
  TPhysicsScene S;
  const TVector3 Pivot(0, 5, 0);
  const Single Length = 1, Radius = 0.05f, Amplitude = 5 * Pi / 180;
  TZelmarSphereCollider *Bob;
  TZelmarTransform *T =
      S.AddBody(Pivot + TVector3(Length * std::sin(Amplitude), -Length * std::cos(Amplitude), 0), Bob);
  Bob->SetRadius(Radius);
  auto *Hinge = new TZelmarHingeJoint(S.Root.get());
  Hinge->SetAnchor(Pivot - T->Translation());
  Hinge->SetAxis(TVector3(0, 0, 1));
  T->AddBehavior(Hinge);
  ASSERT_NE(Hinge->Constraint(), nullptr);
  // Time of the crossings of X = 0 (in frames, linear between frames).
  std::vector<double> Crossings;
  Single PreviousX = T->Translation().X;
  for (int i = 1; i <= 60 * 12; ++i) {
    S.Frame();
    const Single X = T->Translation().X;
    if ((PreviousX > 0) != (X > 0))
      Crossings.push_back(i - 1 + PreviousX / (PreviousX - X));
    PreviousX = X;
  }
  ASSERT_GE(Crossings.size(), 8u);
  const double Period = (Crossings.back() - Crossings.front()) / ((Crossings.size() - 1) / 2.0) / 60.0;
  // A physical pendulum: a sphere of radius r on an arm of length L.
  const double Inertia = 0.4 * Radius * Radius + Length * Length;
  const double Expected = 2 * Pi * std::sqrt(Inertia / (Gravity * Length));
  EXPECT_NEAR(Period, Expected, Expected * 0.02);
}

TEST(PhysicsJoints, RopeNeverExceedsItsLength)
{
  TPhysicsScene S;
  TZelmarSphereCollider *AnchorSphere;
  TZelmarTransform *Anchor = S.AddBody(TVector3(0, 5, 0), AnchorSphere, false);
  AnchorSphere->SetRadius(0.1f);
  TZelmarSphereCollider *Bob;
  TZelmarTransform *T = S.AddBody(TVector3(1, 5, 0), Bob);
  Bob->SetRadius(0.1f);
  auto *Rope = new TZelmarRopeJoint(S.Root.get());
  Rope->SetDistance(2);
  Rope->SetConnected(Anchor);
  T->AddBehavior(Rope);
  ASSERT_NE(Rope->Constraint(), nullptr);
  Single Longest = 0;
  for (int i = 0; i < 60 * 5; ++i) {
    S.Frame();
    Longest = std::max(Longest, (T->Translation() - Anchor->Translation()).Length());
  }
  // Falls freely to the rope's length, then swings on it.
  EXPECT_GT(Longest, 1.95f);
  EXPECT_LT(Longest, 2 * 1.01f);
}

TEST(PhysicsJoints, BreakableJointBreaksAtItsThreshold)
{
  struct TCase {
    const char *Name;
    Single Threshold; // times the body's weight
    bool Breaks;
  };
  const TCase Cases[] = {{"below the weight", 0.9f, true}, {"above the weight", 1.1f, false}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TPhysicsScene S;
    TZelmarSphereCollider *Bob;
    TZelmarTransform *T = S.AddBody(TVector3(0, 5, 0), Bob);
    Bob->SetMass(2);
    auto *Ball = new TZelmarBallJoint(S.Root.get());
    Ball->SetAnchor(TVector3(0, 1, 0));
    Ball->SetBreakable(true);
    Ball->SetBreakThresholdForce(C.Threshold * 2 * Gravity);
    T->AddBehavior(Ball);
    S.Run(2);
    EXPECT_EQ(Ball->Broken(), C.Breaks);
    EXPECT_EQ(T->Translation().Y < 4, C.Breaks);
  }
}

TEST(PhysicsJoints, HingeWaitsForTheConnectedCollider)
{
  TPhysicsScene S;
  TZelmarSphereCollider *Sphere;
  TZelmarTransform *T = S.AddBody(TVector3(0, 0, 0), Sphere);
  auto *Other = new TZelmarTransform(S.Root.get());
  Other->SetTranslation(TVector3(2, 0, 0));
  Other->AddBehavior(new TZelmarRigidBody(S.Root.get()));
  S.Root->Add(Other);
  auto *Hinge = new TZelmarHingeJoint(S.Root.get());
  Hinge->SetConnected(Other);
  T->AddBehavior(Hinge);
  EXPECT_EQ(Hinge->Constraint(), nullptr);
  Other->AddBehavior(new TZelmarSphereCollider(S.Root.get()));
  ASSERT_NE(Hinge->Constraint(), nullptr);
  // Limits change the constraint in place; the anchor makes it again.
  TPhysicsConstraint *Before = Hinge->Constraint();
  Hinge->SetMinAngle(-1);
  EXPECT_EQ(Hinge->Constraint(), Before);
  Hinge->SetAnchor(TVector3(1, 0, 0));
  EXPECT_NE(Hinge->Constraint(), nullptr);
  // Freeing the connected transform frees the constraint and clears Connected.
  delete Other;
  EXPECT_EQ(Hinge->Connected(), nullptr);
  EXPECT_EQ(Hinge->Constraint(), nullptr);
  EXPECT_EQ(test::MessageOf<EConnectedSameAsParent>([&] { Hinge->SetConnected(T); }),
            "Can't set Connected to behavior Parent.");
  S.Run(0.2);
}

} // namespace zelmar::physics_joints_test
