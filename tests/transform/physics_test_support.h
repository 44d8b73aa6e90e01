#pragma once
// Helpers of the physics tests: a world with a ground, bodies with colliders,
// and stepping the world frame by frame.

#include <cmath>
#include <memory>

#include "engine/transform/physics_collider.h"
#include "engine/transform/physics_joints.h"
#include "engine/transform/physics_properties.h"
#include "engine/transform/physics_rigid_body.h"
#include "transform/transform_test_support.h"

namespace zelmar::test {

/* A world whose components are owned by the root. */
struct TPhysicsScene {
  std::unique_ptr<TTestRoot> Root = std::make_unique<TTestRoot>();

  /* A transform at Position with a rigid body and Collider (both owned by the root). */
  template <class C> TZelmarTransform *AddBody(const TVector3 &Position, C *&Collider, bool Dynamic = true)
  {
    auto *T = new TZelmarTransform(Root.get());
    T->SetTranslation(Position);
    auto *Body = new TZelmarRigidBody(Root.get());
    Body->SetDynamic(Dynamic);
    Body->SetLinearVelocityDamp(0);
    Body->SetAngularVelocityDamp(0);
    T->AddBehavior(Body);
    Collider = new C(Root.get());
    T->AddBehavior(Collider);
    Root->Add(T);
    return T;
  }

  /* A flat ground box X -5..5, Y -0.1..0.1, Z -5..5 with an automatic plane collider. */
  TZelmarPlaneCollider *AddGround()
  {
    auto *Ground = new TTestBoxTransform(Root.get(), Box3D(TVector3(-5, -0.1f, -5), TVector3(5, 0.1f, 5)));
    auto *Body = new TZelmarRigidBody(Root.get());
    Body->SetDynamic(false);
    Ground->AddBehavior(Body);
    auto *Plane = new TZelmarPlaneCollider(Root.get());
    Ground->AddBehavior(Plane);
    Root->Add(Ground);
    return Plane;
  }

  /* Frames of Seconds each, for Duration seconds. */
  void Run(double Duration, Single Seconds = 1.0f / 60.0f)
  {
    const auto Frames = static_cast<int>(std::lround(Duration / Seconds));
    for (int i = 0; i < Frames; ++i)
      Frame(Seconds);
  }
  void Frame(Single Seconds = 1.0f / 60.0f)
  {
    NextFrame();
    TRemoveType RemoveMe = rtNone;
    Root->Update(Seconds, RemoveMe);
  }
};

inline TZelmarRigidBody *BodyOf(TZelmarTransform *T)
{
  return T->FindBehavior<TZelmarRigidBody>();
}

} // namespace zelmar::test
