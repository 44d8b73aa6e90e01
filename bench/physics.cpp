// 1,000 boxes falling onto a plane, 10 s at 60 Hz: the engine's world step
// (rigid bodies, colliders, the fixed-step loop, interpolation and transforms
// following their bodies) beside a bare Bullet program with the same shapes,
// the same solver and collision settings, stepping the same 600 steps.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/base/component.h"
#include "engine/base/timers.h"
#include "engine/transform/physics_collider.h"
#include "engine/transform/physics_rigid_body.h"
#include "engine/transform/root_transform.h"
#include "engine/transform/transform.h"

using namespace zelmar;

namespace {

class TBenchRoot : public TZelmarAbstractRootTransform {
public:
  using TZelmarAbstractRootTransform::TZelmarAbstractRootTransform;
  bool ShapeIsTransparent(TObject *, PTriangle) override { return false; }
};

constexpr int Side = 10;   // boxes per row and column of a layer
constexpr int Layers = 10; // 1,000 boxes
constexpr int Steps = 600; // 10 s at 60 Hz
constexpr float StepSeconds = 1.0f / 60.0f;

TVector3 BoxPosition(int X, int Y, int Z)
{
  return TVector3((X - Side / 2) * 1.5f, 1 + Y * 1.5f, (Z - Side / 2) * 1.5f);
}

void BM_EngineBoxesOntoPlane(benchmark::State &State)
{
  TFramesPerSecond Fps;
  float LastY = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto Root = std::make_unique<TBenchRoot>(nullptr);
    auto *Ground = new TZelmarTransform(Root.get());
    auto *GroundBody = new TZelmarRigidBody(Root.get());
    GroundBody->SetDynamic(false);
    Ground->AddBehavior(GroundBody);
    auto *Plane = new TZelmarPlaneCollider(Root.get());
    Plane->SetAutoSize(false);
    Ground->AddBehavior(Plane);
    Root->Add(Ground);
    std::vector<TZelmarTransform *> Boxes;
    for (int y = 0; y < Layers; ++y)
      for (int x = 0; x < Side; ++x)
        for (int z = 0; z < Side; ++z) {
          auto *T = new TZelmarTransform(Root.get());
          T->SetTranslation(BoxPosition(x, y, z));
          T->AddBehavior(new TZelmarRigidBody(Root.get()));
          auto *Box = new TZelmarBoxCollider(Root.get());
          Box->SetSize(TVector3(1, 1, 1));
          T->AddBehavior(Box);
          Root->Add(T);
          Boxes.push_back(T);
        }
    // The first update starts the simulation without a step.
    Fps.UpdateStep();
    TRemoveType RemoveMe = rtNone;
    Root->Update(0, RemoveMe);
    State.ResumeTiming();
    for (int i = 0; i < Steps; ++i) {
      Fps.UpdateStep();
      Root->Update(StepSeconds, RemoveMe);
    }
    State.PauseTiming();
    LastY = 0;
    for (TZelmarTransform *T : Boxes)
      LastY += T->Translation().Y / static_cast<float>(Boxes.size());
    Root.reset();
    State.ResumeTiming();
  }
  State.counters["mean_box_y"] = LastY;
}
BENCHMARK(BM_EngineBoxesOntoPlane)->Unit(benchmark::kMillisecond);

/* The settings the engine's kit gives Bullet, written out. */
void BM_BareBulletBoxesOntoPlane(benchmark::State &State)
{
  float LastY = 0;
  for (auto _ : State) {
    State.PauseTiming();
    btDefaultCollisionConfiguration Configuration;
    Configuration.setPlaneConvexMultipointIterations();
    Configuration.setConvexConvexMultipointIterations();
    btCollisionDispatcher Dispatcher(&Configuration);
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World(&Dispatcher, &Broadphase, &Solver, &Configuration);
    World.setGravity(btVector3(0, -9.81f, 0));
    btStaticPlaneShape PlaneShape(btVector3(0, 1, 0), 0);
    btRigidBody Ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &PlaneShape));
    Ground.setFriction(0.5f);
    World.addRigidBody(&Ground);
    btBoxShape BoxShape(btVector3(0.5f, 0.5f, 0.5f));
    btVector3 Inertia;
    BoxShape.calculateLocalInertia(1, Inertia);
    std::vector<std::unique_ptr<btRigidBody>> Boxes;
    for (int y = 0; y < Layers; ++y)
      for (int x = 0; x < Side; ++x)
        for (int z = 0; z < Side; ++z) {
          auto B = std::make_unique<btRigidBody>(
              btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &BoxShape, Inertia));
          const TVector3 P = BoxPosition(x, y, z);
          btTransform T = btTransform::getIdentity();
          T.setOrigin(btVector3(P.X, P.Y, P.Z));
          B->setWorldTransform(T);
          B->setFriction(0.5f);
          B->setDamping(0.1f, 0.1f);
          B->setSleepingThresholds(0.05f, 0.05f);
          World.addRigidBody(B.get());
          Boxes.push_back(std::move(B));
        }
    State.ResumeTiming();
    for (int i = 0; i < Steps; ++i)
      World.stepSimulation(StepSeconds, 0, StepSeconds);
    State.PauseTiming();
    LastY = 0;
    for (auto &B : Boxes)
      LastY += B->getWorldTransform().getOrigin().y() / static_cast<float>(Boxes.size());
    for (auto &B : Boxes)
      World.removeRigidBody(B.get());
    World.removeRigidBody(&Ground);
    State.ResumeTiming();
  }
  State.counters["mean_box_y"] = LastY;
}
BENCHMARK(BM_BareBulletBoxesOntoPlane)->Unit(benchmark::kMillisecond);

} // namespace
