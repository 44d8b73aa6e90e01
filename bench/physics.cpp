// 1,000 boxes falling onto a plane, 10 s at 60 Hz: the engine's world step
// (rigid bodies, colliders, the fixed-step loop, interpolation and transforms
// following their bodies) beside a bare Bullet program that builds what the
// engine's kit builds (the same world, shapes, body settings and insertion
// order) and steps the same 600 steps. Bullet is deterministic, so both end in
// the same state: the last benchmark reports the largest position difference.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/base/component.h"
#include "engine/base/timers.h"
#include "engine/transform/physics_collider.h"
#include "engine/transform/physics_kit.h"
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

/* The scene through the engine: a static plane and dynamic unit boxes with
   the default rigid body and collider settings. */
class TEngineScene {
public:
  TEngineScene()
  {
    FRoot = std::make_unique<TBenchRoot>(nullptr);
    auto *Ground = new TZelmarTransform(FRoot.get());
    auto *GroundBody = new TZelmarRigidBody(FRoot.get());
    GroundBody->SetDynamic(false);
    Ground->AddBehavior(GroundBody);
    auto *Plane = new TZelmarPlaneCollider(FRoot.get());
    Plane->SetAutoSize(false);
    Ground->AddBehavior(Plane);
    FRoot->Add(Ground);
    for (int y = 0; y < Layers; ++y)
      for (int x = 0; x < Side; ++x)
        for (int z = 0; z < Side; ++z) {
          auto *T = new TZelmarTransform(FRoot.get());
          T->SetTranslation(BoxPosition(x, y, z));
          T->AddBehavior(new TZelmarRigidBody(FRoot.get()));
          auto *Box = new TZelmarBoxCollider(FRoot.get());
          Box->SetSize(TVector3(1, 1, 1));
          T->AddBehavior(Box);
          FRoot->Add(T);
          FBoxes.push_back(T);
        }
    // The first update starts the simulation without a step.
    Update(0);
  }

  void Update(float Seconds)
  {
    FFps.UpdateStep();
    TRemoveType RemoveMe = rtNone;
    FRoot->Update(Seconds, RemoveMe);
  }

  /* Where the transforms show the boxes (interpolated between the last two steps). */
  std::vector<TVector3> Positions() const
  {
    std::vector<TVector3> Result;
    for (TZelmarTransform *T : FBoxes)
      Result.push_back(T->Translation());
    return Result;
  }

  /* Where the last step left the bodies. */
  std::vector<TVector3> BodyPositions() const
  {
    std::vector<TVector3> Result;
    for (TZelmarTransform *T : FBoxes) {
      const TMatrix4 M = T->RigidBody()->InternalBody()->WorldTransform();
      Result.emplace_back(M.Data[3][0], M.Data[3][1], M.Data[3][2]);
    }
    return Result;
  }

private:
  TFramesPerSecond FFps;
  std::unique_ptr<TBenchRoot> FRoot;
  std::vector<TZelmarTransform *> FBoxes;
};

/* The same scene in bare Bullet, with the settings the engine's kit gives it
   written out: multipoint contacts, per-body gravity, the default collider
   (friction 0.5, restitution 0, density 1) and rigid body (damping 0.1 and
   0.1, sleeping under 0.05), bodies added once each, in creation order. */
class TBareScene {
public:
  TBareScene()
      : FWorld(&FDispatcher, &FBroadphase, &FSolver, &FConfiguration), FPlaneShape(btVector3(0, 1, 0), 0),
        FBoxShape(btVector3(0.5f, 0.5f, 0.5f))
  {
    const btVector3 Gravity(0, -9.81f, 0);
    FWorld.setGravity(Gravity);
    FGround =
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &FPlaneShape));
    Configure(*FGround, Gravity);
    FWorld.addRigidBody(FGround.get(), 1, 1);
    btVector3 Inertia;
    FBoxShape.calculateLocalInertia(1, Inertia);
    for (int y = 0; y < Layers; ++y)
      for (int x = 0; x < Side; ++x)
        for (int z = 0; z < Side; ++z) {
          auto B = std::make_unique<btRigidBody>(
              btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &FBoxShape, Inertia));
          Configure(*B, Gravity);
          const TVector3 P = BoxPosition(x, y, z);
          btTransform T = btTransform::getIdentity();
          T.setOrigin(btVector3(P.X, P.Y, P.Z));
          B->setWorldTransform(T);
          B->setInterpolationWorldTransform(T);
          FWorld.addRigidBody(B.get(), 1, 1);
          FBoxes.push_back(std::move(B));
        }
  }

  ~TBareScene()
  {
    for (auto &B : FBoxes)
      FWorld.removeRigidBody(B.get());
    FWorld.removeRigidBody(FGround.get());
  }

  void Step() { FWorld.stepSimulation(StepSeconds, 0, StepSeconds); }

  std::vector<TVector3> Positions() const
  {
    std::vector<TVector3> Result;
    for (const auto &B : FBoxes) {
      const btVector3 &P = B->getWorldTransform().getOrigin();
      Result.emplace_back(P.x(), P.y(), P.z());
    }
    return Result;
  }

private:
  static btDefaultCollisionConfiguration &Multipoint(btDefaultCollisionConfiguration &C)
  {
    C.setPlaneConvexMultipointIterations();
    C.setConvexConvexMultipointIterations();
    return C;
  }
  static void Configure(btRigidBody &B, const btVector3 &Gravity)
  {
    B.setSleepingThresholds(0.05f, 0.05f);
    B.setFlags(B.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    B.setGravity(Gravity);
    B.setFriction(0.5f);
    B.setRestitution(0);
    B.setDamping(0.1f, 0.1f);
  }

  btDefaultCollisionConfiguration FConfiguration;
  btCollisionDispatcher FDispatcher{&Multipoint(FConfiguration)};
  btDbvtBroadphase FBroadphase;
  btSequentialImpulseConstraintSolver FSolver;
  btDiscreteDynamicsWorld FWorld;
  btStaticPlaneShape FPlaneShape;
  btBoxShape FBoxShape;
  std::unique_ptr<btRigidBody> FGround;
  std::vector<std::unique_ptr<btRigidBody>> FBoxes;
};

float MeanY(const std::vector<TVector3> &Positions)
{
  double Sum = 0;
  for (const TVector3 &P : Positions)
    Sum += P.Y;
  return static_cast<float>(Sum / static_cast<double>(Positions.size()));
}

std::vector<TVector3> RunEngine()
{
  TEngineScene Scene;
  for (int i = 0; i < Steps; ++i)
    Scene.Update(StepSeconds);
  return Scene.BodyPositions();
}

std::vector<TVector3> RunBare()
{
  TBareScene Scene;
  for (int i = 0; i < Steps; ++i)
    Scene.Step();
  return Scene.Positions();
}

void BM_EngineBoxesOntoPlane(benchmark::State &State)
{
  std::vector<TVector3> Last, Shown;
  for (auto _ : State) {
    State.PauseTiming();
    auto Scene = std::make_unique<TEngineScene>();
    State.ResumeTiming();
    for (int i = 0; i < Steps; ++i)
      Scene->Update(StepSeconds);
    State.PauseTiming();
    Last = Scene->BodyPositions();
    Shown = Scene->Positions();
    Scene.reset();
    State.ResumeTiming();
  }
  // Where the bodies end, as the bare program reports them; the transforms show the pose
  // interpolated between the last two steps, which lags behind.
  State.counters["mean_box_y"] = MeanY(Last);
  State.counters["mean_shown_y"] = MeanY(Shown);
}
BENCHMARK(BM_EngineBoxesOntoPlane)->Unit(benchmark::kMillisecond);

void BM_BareBulletBoxesOntoPlane(benchmark::State &State)
{
  std::vector<TVector3> Last;
  for (auto _ : State) {
    State.PauseTiming();
    auto Scene = std::make_unique<TBareScene>();
    State.ResumeTiming();
    for (int i = 0; i < Steps; ++i)
      Scene->Step();
    State.PauseTiming();
    Last = Scene->Positions();
    Scene.reset();
    State.ResumeTiming();
  }
  State.counters["mean_box_y"] = MeanY(Last);
}
BENCHMARK(BM_BareBulletBoxesOntoPlane)->Unit(benchmark::kMillisecond);

/* Not a timing: both simulations once, and how far apart their boxes end. */
void BM_EndStateDifference(benchmark::State &State)
{
  std::vector<TVector3> Engine, Bare;
  for (auto _ : State) {
    Engine = RunEngine();
    Bare = RunBare();
  }
  float MaxDifference = 0;
  for (size_t i = 0; i < Engine.size() && i < Bare.size(); ++i)
    MaxDifference = std::max(MaxDifference, (Engine[i] - Bare[i]).Length());
  State.counters["max_position_difference"] = MaxDifference;
  State.counters["engine_mean_y"] = MeanY(Engine);
  State.counters["bare_mean_y"] = MeanY(Bare);
}
BENCHMARK(BM_EndStateDifference)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
