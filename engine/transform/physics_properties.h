#pragma once
// The settings of a world's rigid-body simulation: TPhysicsProperties (step
// frequency, step cap, gravity strength, integration and continuous-collision
// switches) with the layer matrix TZelmarLayerCollisions and the layer names
// TZelmarLayerNames. Also the layer types and the answer of physics casts.
// Main thread only.

#include <array>
#include <string>

#include "engine/base/component.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarTransform;
class TZelmarAbstractRootTransform;

/* A physics layer, 0..19. */
using TPhysicsLayer = Byte;
inline constexpr Integer PhysicsLayerCount = 20;
/* A set of layers: bit n is layer n. */
using TPhysicsLayers = Cardinal;
inline constexpr TPhysicsLayers AllPhysicsLayers = (1u << PhysicsLayerCount) - 1;

/* The answer of a ray or sphere cast; all zero without a hit. */
struct TRayCastResult {
  bool Hit = false;
  /* The parent of the body that was hit. */
  TZelmarTransform *Transform = nullptr;
  Single Distance = 0;
  TVector3 Point{0, 0, 0};
  TVector3 Normal{0, 0, 0};
};

/* Which pairs of layers collide: a symmetric 20 x 20 matrix. */
class TZelmarLayerCollisions : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarLayerCollisions, TZelmarComponent)
public:
  /* Every layer collides only with itself. */
  explicit TZelmarLayerCollisions(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarLayerCollisions> &P) { (void)P; }

  bool Collides(TPhysicsLayer Layer1, TPhysicsLayer Layer2) const;
  /* Sets both (Layer1, Layer2) and (Layer2, Layer1), then the world's bodies apply it. */
  void SetCollides(TPhysicsLayer Layer1, TPhysicsLayer Layer2, bool Value);
  /* The layers Layer collides with. */
  TPhysicsLayers Mask(TPhysicsLayer Layer) const;

  /* "Collides0".."Collides19": masks that differ from the default; loading makes the matrix symmetric. */
  void SerializeExtras(TSerializationProcess &SerializationProcess) override;

private:
  void Changed();
  std::array<Cardinal, PhysicsLayerCount> FMasks;
};

/* A name and a description per layer, for editors. */
class TZelmarLayerNames : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarLayerNames, TZelmarComponent)
public:
  explicit TZelmarLayerNames(TComponent *AOwner) : TZelmarComponent(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TZelmarLayerNames> &P) { (void)P; }

  const std::string &Names(TPhysicsLayer Layer) const { return FNames.at(Layer); }
  void SetNames(TPhysicsLayer Layer, const std::string &Value) { FNames.at(Layer) = Value; }
  const std::string &Descriptions(TPhysicsLayer Layer) const { return FDescriptions.at(Layer); }
  void SetDescriptions(TPhysicsLayer Layer, const std::string &Value) { FDescriptions.at(Layer) = Value; }

  /* "Name0", "Description0", ...: each only when not empty. */
  void SerializeExtras(TSerializationProcess &SerializationProcess) override;

private:
  std::array<std::string, PhysicsLayerCount> FNames;
  std::array<std::string, PhysicsLayerCount> FDescriptions;
};

class TPhysicsProperties : public TComponent {
  ZELMAR_PUBLISHED(TPhysicsProperties, TComponent)
public:
  explicit TPhysicsProperties(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TPhysicsProperties> &P);

  bool AngularVelocityRK4Integration() const { return FAngularVelocityRK4Integration; }
  void SetAngularVelocityRK4Integration(bool Value);
  bool LinearVelocityRK4Integration() const { return FLinearVelocityRK4Integration; }
  void SetLinearVelocityRK4Integration(bool Value);
  /* Simulation steps per second (60). A value that is not finite and > 0 is
     refused with a warning (the old one stays). */
  Single Frequency() const { return FFrequency; }
  void SetFrequency(Single Value);
  /* Step length in seconds: 1 / Frequency. */
  double StepLength() const { return FStepLength; }
  Single GravityStrength() const { return FGravityStrength; }
  void SetGravityStrength(Single Value) { FGravityStrength = Value; }
  /* Most steps per update (5); 0 leaves the count to the time passed, with a safety cap. */
  Cardinal MaxPhysicsTicksPerUpdate() const { return FMaxPhysicsTicksPerUpdate; }
  void SetMaxPhysicsTicksPerUpdate(Cardinal Value) { FMaxPhysicsTicksPerUpdate = Value; }
  bool ContinuousCollisionDetection() const { return FContinuousCollisionDetection; }
  void SetContinuousCollisionDetection(bool Value);
  TZelmarLayerCollisions *LayerCollisions() const { return FLayerCollisions; }
  TZelmarLayerNames *LayerNames() const { return FLayerNames; }

  /* The root transform whose settings these are (set by the root). */
  TZelmarAbstractRootTransform *InternalRoot() const { return FRoot; }
  void InternalSetRoot(TZelmarAbstractRootTransform *Value) { FRoot = Value; }

private:
  bool FAngularVelocityRK4Integration = false;
  bool FLinearVelocityRK4Integration = false;
  Single FFrequency = 60;
  double FStepLength = 1.0 / 60.0;
  Single FGravityStrength = 9.81f;
  Cardinal FMaxPhysicsTicksPerUpdate = 5;
  bool FContinuousCollisionDetection = true;
  TZelmarLayerCollisions *FLayerCollisions = nullptr;
  TZelmarLayerNames *FLayerNames = nullptr;
  TZelmarAbstractRootTransform *FRoot = nullptr;
};

} // namespace zelmar
