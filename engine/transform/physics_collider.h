#pragma once
// Colliders: behaviours that give the rigid body of their transform its shape,
// mass and surface in the physics simulation. TZelmarCollider is the abstract
// base; plane, box, sphere, capsule and triangle-mesh colliders build the kit
// shapes. They size themselves from the parent's bounding box unless AutoSize
// is off and follow the parent's (uniform) scale. Main thread only.

#include <memory>
#include <string>

#include "engine/files/persistent_vectors.h"
#include "engine/math/boxes.h"
#include "engine/transform/behavior.h"

namespace zelmar {

class TPhysicsBody;
class TPhysicsShape;
struct TPhysicsMeshData;
class TZelmarRigidBody;
struct TTriangle3;
struct TTriangle4;
struct TFaceIndex;

ZELMAR_DECLARE_EXCEPTION(EPhysicsError, Exception)

class TZelmarCollider : public TZelmarBehavior {
  ZELMAR_PUBLISHED(TZelmarCollider, TZelmarBehavior)
public:
  explicit TZelmarCollider(TComponent *AOwner);
  ~TZelmarCollider() override;
  static void PublishProperties(TPropertyBuilder<TZelmarCollider> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  /* Reads the older scale keys (ScalePersistent, SizeScalePersistent) into SizeScale. */
  void SerializeExtras(TSerializationProcess &SerializationProcess) override;

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  Single Density() const { return FDensity; }
  void SetDensity(Single Value);
  /* 0: from density and volume. */
  Single Mass() const { return FMass; }
  void SetMass(Single Value);
  Single Restitution() const { return FRestitution; }
  void SetRestitution(Single Value);
  Single Friction() const { return FFriction; }
  void SetFriction(Single Value);
  Single SizeScale() const { return FSizeScale; }
  void SetSizeScale(Single Value);
  bool Mode2D() const { return FMode2D; }
  void SetMode2D(bool Value);
  /* Offset and axis-angle rotation of the shape relative to the parent; setting them turns AutoSize off. */
  const TVector3 &Translation() const { return FTranslation; }
  void SetTranslation(const TVector3 &Value);
  const TVector4 &Rotation() const { return FRotation; }
  void SetRotation(const TVector4 &Value);
  TZelmarVector3Persistent *TranslationPersistent() const { return FTranslationPersistent; }
  TZelmarVector4RotationPersistent *RotationPersistent() const { return FRotationPersistent; }

  /* The scale factor of every size handed to the kit: the parent's average scale times SizeScale. */
  Single ScaleFactor();
  /* The parent's (or an ancestor's) geometry changed: sizes again when it is the parent. */
  virtual void TransformChanged(TZelmarTransform *Transform);

  void WorldAfterAttach() override;
  void WorldBeforeDetach() override;
  /* Frees the visualisation first. */
  void ParentBeforeDetach() override;

  /* A transient wireframe of the shape under the parent (made through
     PhysicsHooks(); nothing happens when no library filled it), which follows the
     collider's sizes, offset and rotation. Never saved. */
  void CreateVisualization();
  void UpdateVisualization();
  void FreeVisualization();
  /* The visualisation root (a child of the parent), or nullptr. */
  TZelmarTransform *Visualization() const { return FVisualization; }
  bool CanAttachToParent(TZelmarTransform *NewParent, std::string &ReasonWhyCannot) override;

  // For the rigid body.
  TPhysicsShape *InternalShape() const { return FShape.get(); }
  /* Builds the kit shape on Body (Owner's body must have dropped the old one). */
  void InternalCreateShape(TPhysicsBody &Body, TZelmarRigidBody &Owner);
  void InternalFreeShape();
  void InternalAutoSize();
  void InternalScaleChanged();
  bool InternalHasLocalTransform() const { return FHasLocalTransform; }
  const TMatrix4 &InternalInverseLocalTransform() const { return FLocalInverse; }

protected:
  virtual std::unique_ptr<TPhysicsShape> CreateShape(TPhysicsBody &Body) = 0;
  virtual void FreeShape();
  /* Automatic size: the base resets Translation and Rotation. */
  virtual void CalculateSize();
  /* The kit shape is built again (when the body is initialised). */
  void Rebuild();
  /* A size property was set by hand: AutoSize off, unless sizing or loading. */
  void SizeSetByHand();
  /* The parent's bounding box in its own coordinates, or an empty box. */
  TBox3D ParentLocalBox() const;
  bool ParentHasBox() const;
  bool InTransition() const;
  static bool ApproxEqual(Single A, Single B);

private:
  void UpdateLocalTransform();
  TVector3 GetTranslationValue() { return FTranslation; }
  void SetTranslationValue(const TVector3 &V) { SetTranslation(V); }
  TVector4 GetRotationValue() { return FRotation; }
  void SetRotationValue(const TVector4 &V) { SetRotation(V); }
  TZelmarRigidBody *ParentBody() const;

  bool FAutoSize = true;
  Single FDensity = 1;
  Single FMass = 0;
  Single FRestitution = 0;
  Single FFriction = 0.5f;
  Single FSizeScale = 1;
  bool FMode2D = false;
  TVector3 FTranslation{0, 0, 0};
  TVector4 FRotation{0, 0, 0, 0};
  TZelmarVector3Persistent *FTranslationPersistent = nullptr;
  TZelmarVector4RotationPersistent *FRotationPersistent = nullptr;
  TVector3 FParentScale{1, 1, 1};
  TZelmarTransform *FVisualization = nullptr;
  TZelmarTransform *FVisualizationPrimitive = nullptr;
  TMatrix4 FLocal = TMatrix4::Identity();
  TMatrix4 FLocalInverse = TMatrix4::Identity();
  bool FHasLocalTransform = false;
  std::unique_ptr<TPhysicsShape> FShape;
  bool FCalculatingSize = false;
  bool FNonUniformScaleWarningDone = false;

protected:
  /* For Mode2D: smallest sizes (0.01 in 3D; 1 in X, Y and 100 for a box's Z in 2D). */
  static constexpr Single MinSize3D = 0.01f;
  static constexpr Single MinSize2D = 1.0f;
  static constexpr Single MinSize2DDepth = 100.0f;
};

/* An infinite plane; its body is always static. */
class TZelmarPlaneCollider : public TZelmarCollider {
  ZELMAR_PUBLISHED(TZelmarPlaneCollider, TZelmarCollider)
public:
  explicit TZelmarPlaneCollider(TComponent *AOwner);
  ~TZelmarPlaneCollider() override;
  static void PublishProperties(TPropertyBuilder<TZelmarPlaneCollider> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  const TVector3 &Normal() const { return FNormal; }
  /* A zero or non-finite normal is refused with a warning. */
  void SetNormal(const TVector3 &Value);
  /* The plane lies at Distance along Normal (parent coordinates). */
  Single Distance() const { return FDistance; }
  void SetDistance(Single Value);
  TZelmarVector3Persistent *NormalPersistent() const { return FNormalPersistent; }

protected:
  std::unique_ptr<TPhysicsShape> CreateShape(TPhysicsBody &Body) override;
  /* Normal along the flattest axis of the parent's box, the plane at its top face. */
  void CalculateSize() override;

private:
  TVector3 GetNormalValue() { return FNormal; }
  void SetNormalValue(const TVector3 &V) { SetNormal(V); }
  TVector3 FNormal{0, 1, 0};
  Single FDistance = 0;
  TZelmarVector3Persistent *FNormalPersistent = nullptr;
};

class TZelmarBoxCollider : public TZelmarCollider {
  ZELMAR_PUBLISHED(TZelmarBoxCollider, TZelmarCollider)
public:
  explicit TZelmarBoxCollider(TComponent *AOwner);
  ~TZelmarBoxCollider() override;
  static void PublishProperties(TPropertyBuilder<TZelmarBoxCollider> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  const TVector3 &Size() const { return FSize; }
  void SetSize(const TVector3 &Value);
  TZelmarVector3Persistent *SizePersistent() const { return FSizePersistent; }

protected:
  /* Raises EPhysicsError for a size not above 0. */
  std::unique_ptr<TPhysicsShape> CreateShape(TPhysicsBody &Body) override;
  void CalculateSize() override;

private:
  TVector3 GetSizeValue() { return FSize; }
  void SetSizeValue(const TVector3 &V) { SetSize(V); }
  TVector3 FSize{2, 2, 2};
  TZelmarVector3Persistent *FSizePersistent = nullptr;
};

class TZelmarSphereCollider : public TZelmarCollider {
  ZELMAR_PUBLISHED(TZelmarSphereCollider, TZelmarCollider)
public:
  explicit TZelmarSphereCollider(TComponent *AOwner) : TZelmarCollider(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TZelmarSphereCollider> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  Single Radius() const { return FRadius; }
  void SetRadius(Single Value);

protected:
  std::unique_ptr<TPhysicsShape> CreateShape(TPhysicsBody &Body) override;
  void CalculateSize() override;

private:
  Single FRadius = 1;
};

/* Axis along local Y; Height is the length of the cylindrical part. */
class TZelmarCapsuleCollider : public TZelmarCollider {
  ZELMAR_PUBLISHED(TZelmarCapsuleCollider, TZelmarCollider)
public:
  explicit TZelmarCapsuleCollider(TComponent *AOwner) : TZelmarCollider(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TZelmarCapsuleCollider> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  Single Radius() const { return FRadius; }
  void SetRadius(Single Value);
  Single Height() const { return FHeight; }
  void SetHeight(Single Value);

protected:
  std::unique_ptr<TPhysicsShape> CreateShape(TPhysicsBody &Body) override;
  void CalculateSize() override;

private:
  Single FRadius = 1;
  Single FHeight = 2;
};

/* Triangles of another transform (its ColliderMesh); the body is always static.
   The mesh is observed: when it is freed, the collider forgets it and rebuilds. */
class TZelmarMeshCollider : public TZelmarCollider {
  ZELMAR_PUBLISHED(TZelmarMeshCollider, TZelmarCollider)
public:
  explicit TZelmarMeshCollider(TComponent *AOwner) : TZelmarCollider(AOwner) {}
  ~TZelmarMeshCollider() override;
  static void PublishProperties(TPropertyBuilder<TZelmarMeshCollider> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  void CollectDesignWarnings(std::vector<std::string> &Lines) override;
  TZelmarTransform *Mesh() const { return FMesh; }
  void SetMesh(TZelmarTransform *Value);
  bool DoubleSided() const { return FDoubleSided; }
  void SetDoubleSided(bool Value);
  /* Triangles the last shape had (0 without shape). */
  Integer TriangleCount() const { return FTriangleCount; }
  void TransformChanged(TZelmarTransform *Transform) override;

protected:
  std::unique_ptr<TPhysicsShape> CreateShape(TPhysicsBody &Body) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void AddTriangle(TObject *Shape, const TTriangle3 &Position, const TTriangle3 &Normal,
                   const TTriangle4 &TexCoord, const TFaceIndex &Face);
  TZelmarTransform *FMesh = nullptr;
  bool FDoubleSided = false;
  Integer FTriangleCount = 0;
  TPhysicsMeshData *FCollecting = nullptr;
  Single FCollectingFactor = 1;
};

} // namespace zelmar
