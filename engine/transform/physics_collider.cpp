/*
 * Turns collider dimensions, offsets and material values into physics shapes and keeps them in
 * step with the parent transform. Creation runs through InternalCreateShape, which calls the
 * subclass's CreateShape and then applies the settings common to all colliders. Setters store a
 * value and either push it to the live shape or call Rebuild, which asks the parent's rigid body
 * to make the shape anew. With AutoSize on, CalculateSize derives dimensions from the parent's
 * bounding box, and changing a dimension by hand turns AutoSize off. ScaleFactor is the shared
 * link: shape sizes, offsets and the visualization all go through it.
 */
#include "engine/transform/physics_collider.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/math/triangles.h"
#include "engine/transform/physics_hooks.h"
#include "engine/transform/physics_kit.h"
#include "engine/transform/physics_rigid_body.h"
#include "engine/transform/transform.h"

namespace zelmar {

namespace {

TVector3 AbsVector(const TVector3 &V)
{
  return TVector3(std::fabs(V.X), std::fabs(V.Y), std::fabs(V.Z));
}

/* One of Names (a property in the basic section of the inspector). */
bool IsWritingOrLoading(const TComponent &C)
{
  // Destruction counts as well as loading and reading, while a writing state is not tested,
  // whatever the function name suggests.
  return C.ComponentState().Contains(csLoading) || C.ComponentState().Contains(csReading) ||
         C.ComponentState().Contains(csDestroying);
}

/* Guard of the automatic sizing, cleared also on an exception. */
struct TFlagGuard {
  explicit TFlagGuard(bool &AFlag) : Flag(AFlag) { Flag = true; }
  // Writes false instead of restoring the earlier value, so two guards on the same flag must not
  // be nested: the inner one would clear it too early.
  ~TFlagGuard() { Flag = false; }
  bool &Flag;
};

} // namespace

// TZelmarCollider ----------------------------------------------------------------------

TZelmarCollider::TZelmarCollider(TComponent *AOwner) : TZelmarBehavior(AOwner)
{
  SetListenWorldChange(true);
  // The persistent objects are owned by this collider and reach its translation and rotation
  // through the two callbacks, so they must not be used after the collider is gone.
  FTranslationPersistent = new TZelmarVector3Persistent(this);
  FTranslationPersistent->SetName("TranslationPersistent");
  FTranslationPersistent->SetSubComponent(true);
  FTranslationPersistent->SetGetValueCallback(
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarCollider::GetTranslationValue>(this));
  FTranslationPersistent->SetSetValueCallback(
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarCollider::SetTranslationValue>(this));
  FRotationPersistent = new TZelmarVector4RotationPersistent(this);
  FRotationPersistent->SetName("RotationPersistent");
  FRotationPersistent->SetSubComponent(true);
  FRotationPersistent->SetGetValueCallback(
      TZelmarVector4Persistent::TGetEvent::Method<&TZelmarCollider::GetRotationValue>(this));
  FRotationPersistent->SetSetValueCallback(
      TZelmarVector4Persistent::TSetEvent::Method<&TZelmarCollider::SetRotationValue>(this));
}

TZelmarCollider::~TZelmarCollider()
{
  // The visualization goes first, while Parent() can still be asked for. The body is told to let
  // go of the collider only if a shape exists, and this happens before the shape itself is
  // released.
  FreeVisualization();
  if (TZelmarRigidBody *Body = ParentBody(); Body && FShape)
    Body->InternalDeinitializeCollider();
  FShape.reset();
}

void TZelmarCollider::PublishProperties(TPropertyBuilder<TZelmarCollider> &P)
{
  using T = TZelmarCollider;
  // Translation and rotation are left out of the design while AutoSize is on, because
  // CalculateSize would overwrite them anyway.
  auto NotAuto = [](const T &C) { return !C.AutoSize(); };
  P.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property("Density", &T::Density, &T::SetDensity).Default(1.0f);
  P.Property("Mass", &T::Mass, &T::SetMass).Default(0.0f);
  P.Property("Restitution", &T::Restitution, &T::SetRestitution).Default(0.0f);
  P.Property("Friction", &T::Friction, &T::SetFriction).Default(0.5f);
  P.Property("SizeScale", &T::SizeScale, &T::SetSizeScale).Default(1.0f);
  P.Property("Mode2D", &T::Mode2D, &T::SetMode2D).Default(false);
  P.Property("TranslationPersistent", &T::TranslationPersistent).Stored(NotAuto);
  P.Property("RotationPersistent", &T::RotationPersistent).Stored(NotAuto);
}

TPropertySections TZelmarCollider::PropertySections(const std::string &PropertyName) const
{
  // AutoSize and Mode2D are missing here on purpose of the subclasses: each one that wants them in
  // the basic section lists them in its own override.
  if (PropertyNameIn(PropertyName, {"Density", "Friction", "Mass", "Restitution", "SizeScale",
                                    "RotationPersistent", "TranslationPersistent"}))
    return {psBasic};
  return TZelmarBehavior::PropertySections(PropertyName);
}

// Accepts two former property names that held a vector and folds the vector into the single
// SizeScale by averaging. A scale of (2, 4, 9) becomes 5 in 3D, or 3 in 2D where Z is ignored. A
// value of (1, 1, 1) is treated as absent. If both keys hold other values, the second one wins.
void TZelmarCollider::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarBehavior::SerializeExtras(SerializationProcess);
  const TVector3 One(1, 1, 1);
  for (const char *Key : {"ScalePersistent", "SizeScalePersistent"}) {
    TVector3 Scale = One;
    SerializeVector(SerializationProcess, Key, Scale, One, false);
    if (TVector3::PerfectlyEquals(Scale, One))
      continue;
    // Mode2D is read into a local because the average depends on it; FMode2D itself is not
    // assigned here.
    bool Is2D = FMode2D;
    SerializationProcess.SerializeBoolean("Mode2D", Is2D, false);
    WriteWarningUncategorized(std::string("Design refers to TZelmarCollider.") + Key +
                              " which is renamed now to SizeScale (and of Single type). Save the design to "
                              "upgrade it.");
    SetSizeScale(Is2D ? (Scale.X + Scale.Y) / 2 : (Scale.X + Scale.Y + Scale.Z) / 3);
  }
}

TZelmarRigidBody *TZelmarCollider::ParentBody() const
{
  return Parent() ? Parent()->RigidBody() : nullptr;
}

// The tolerance is absolute (0.0001) while the smaller magnitude is at most 1, and relative above
// that. So 1 and 1.0002 differ, but 10000 and 10000.5 are equal, since the tolerance there is 1. A
// NaN is equal to nothing.
bool TZelmarCollider::ApproxEqual(Single A, Single B)
{
  return std::fabs(A - B) <= std::max(1e-4f, 1e-4f * std::min(std::fabs(A), std::fabs(B)));
}

bool TZelmarCollider::InTransition() const
{
  return IsWritingOrLoading(*this);
}

// Called by the dimension, translation and rotation setters after they store a new value. It must
// do nothing while CalculateSize runs, since that may use the same setters, and nothing during
// loading, where a stored value must not switch AutoSize off.
void TZelmarCollider::SizeSetByHand()
{
  if (!FCalculatingSize && !InTransition())
    FAutoSize = false;
}

// Reduces the parent scale to one number, so that spheres and capsules keep their form. Parent
// scale (1, 2, 3) with SizeScale 1.5 gives 2 * 1.5 = 3; in 2D it gives 1.5 * 1.5 = 2.25. Uneven
// scales are still averaged, with a warning guarded by one flag shared by both branches.
Single TZelmarCollider::ScaleFactor()
{
  const TVector3 &S = FParentScale;
  Single Average;
  if (FMode2D) {
    if (!ApproxEqual(S.X, S.Y))
      WriteWarningOnce(FNonUniformScaleWarningDone,
                       "Using non-uniform 2D scale " + TVector2(S.X, S.Y).ToString() +
                           " for physics body (collider " + Name() + ") is not fully supported");
    Average = (S.X + S.Y) / 2;
  } else {
    if (!ApproxEqual(S.X, S.Y) || !ApproxEqual(S.X, S.Z))
      WriteWarningOnce(FNonUniformScaleWarningDone, "Using non-uniform scale " + S.ToString() +
                                                        " for physics body (collider " + Name() +
                                                        ") is not fully supported");
    Average = (S.X + S.Y + S.Z) / 3;
  }
  return Average * FSizeScale;
}

// Refreshes FParentScale, which ScaleFactor reads, and rebuilds only if it really changed.
void TZelmarCollider::InternalScaleChanged()
{
  TZelmarTransform *P = Parent();
  if (!P)
    return;
  TVector3 S;
  if (P->HasWorldTransform()) {
    const TMatrix4 &M = P->WorldTransform();
    // The length of each of the three axis vectors in the matrix is the scale along that axis;
    // rotation does not alter these lengths. This includes the scale of the ancestors, whereas the
    // fallback below knows only the parent's own scale.
    for (int c = 0; c < 3; ++c)
      S[c] = TVector3(M.Data[c][0], M.Data[c][1], M.Data[c][2]).Length();
  } else
    S = P->Scale();
  // Mirroring gives negative scales, and a negative factor would yield negative sizes. Only the
  // fallback branch can produce them, as lengths have no sign.
  S = AbsVector(S);
  if (TVector3::PerfectlyEquals(S, FParentScale))
    return;
  FParentScale = S;
  Rebuild();
}

// Moves the existing shape without rebuilding it. The offset is scaled like the size: translation
// (1, 0, 0) with factor 3 places the shape 3 units away.
void TZelmarCollider::UpdateLocalTransform()
{
  const Single Factor = ScaleFactor();
  FLocal = TranslationMatrix(FTranslation * Factor) * RotationMatrixRad(FRotation);
  // A matrix that can't be inverted leaves the identity here, so FLocalInverse always holds a
  // usable matrix.
  if (!TryMatrixInverse(FLocal, FLocalInverse))
    FLocalInverse = TMatrix4::Identity();
  // W is the rotation angle, so a zero W means no rotation whatever axis is stored in X, Y and Z.
  FHasLocalTransform = !FTranslation.IsZero() || FRotation.W != 0;
  if (FShape) {
    FShape->SetLocalTransform(FLocal);
    FShape->ResetPreviousTransform();
  }
  UpdateVisualization();
}

// Does nothing to the physics side until the body is initialized; new values then simply wait in
// the fields for InternalCreateShape. The visualization is refreshed either way, so it also works
// with no body.
void TZelmarCollider::Rebuild()
{
  TZelmarRigidBody *Body = ParentBody();
  if (Body && Body->InternalInitialized())
    Body->InternalReinitializeCollider();
  UpdateVisualization();
}

void TZelmarCollider::CreateVisualization()
{
  TPhysicsHooks &Hooks = PhysicsHooks();
  // An existing visualization is kept, so repeated calls don't add a second one to the parent.
  if (FVisualization || !Parent() || !Hooks.CreateColliderVisualization)
    return;
  TZelmarTransform *Primitive = Hooks.CreateColliderVisualization(this);
  if (!Primitive)
    return;
  FVisualization = new TZelmarTransform(nullptr);
  // The sizes below already hold the scale factor.
  FVisualization->SetIgnoreParentScale(true);
  FVisualization->MarkTransient();
  FVisualization->SetCollides(false);
  FVisualization->SetPickable(false);
  FVisualization->SetCastShadows(false);
  // Auto sizing measures the parent's box. If this helper counted towards it, the collider would
  // be sized after its own picture.
  FVisualization->SetExcludeFromParentBoundingBox(true);
  FVisualization->Add(Primitive);
  // Must be set before UpdateVisualization, which hands the primitive to the hook.
  FVisualizationPrimitive = Primitive;
  Parent()->Add(FVisualization);
  UpdateVisualization();
  Hooks.DesignTreeChanged = true;
}

void TZelmarCollider::UpdateVisualization()
{
  if (!FVisualization)
    return;
  const Single Factor = ScaleFactor();
  FVisualization->SetTranslation(FTranslation * Factor);
  FVisualization->SetRotation(FRotation);
  if (PhysicsHooks().UpdateColliderVisualization)
    PhysicsHooks().UpdateColliderVisualization(this, FVisualizationPrimitive, Factor);
}

// May be called repeatedly: detaching and destruction both come here, and the second call finds a
// null pointer and returns. Both pointers are cleared so that CreateVisualization can start
// afresh.
void TZelmarCollider::FreeVisualization()
{
  if (!FVisualization)
    return;
  delete FVisualizationPrimitive;
  FVisualizationPrimitive = nullptr;
  delete FVisualization;
  FVisualization = nullptr;
  PhysicsHooks().DesignTreeChanged = true;
}

void TZelmarCollider::ParentBeforeDetach()
{
  FreeVisualization();
  TZelmarBehavior::ParentBeforeDetach();
}

// Detaches whatever collider state the body still holds before making the new shape. CreateShape
// may throw, as the box does for a non-positive size; FShape is then not assigned and none of the
// steps below run.
void TZelmarCollider::InternalCreateShape(TPhysicsBody &Body, TZelmarRigidBody &Owner)
{
  Owner.InternalDeinitializeCollider();
  FShape = CreateShape(Body);
  FShape->SetDensity(FDensity);
  FShape->SetRestitution(FRestitution);
  FShape->SetFriction(FFriction);
  // A body that doesn't effectively exist still gets its shape, but one that neither collides nor
  // is found by ray and sphere casts.
  if (!Owner.InternalEffectivelyExists()) {
    FShape->SetCollision(false);
    FShape->SetRayCastable(false);
    FShape->SetSphereCastable(false);
  }
  // Has to come after FShape is assigned, because the local matrix is passed on only to an
  // existing shape.
  UpdateLocalTransform();
}

void TZelmarCollider::FreeShape()
{
  FShape.reset();
}

void TZelmarCollider::InternalFreeShape()
{
  FreeShape();
}

// Resets the offset by writing the fields directly. Subclasses call this first and then set their
// own dimensions, so an early return on an empty box leaves the collider centered on the parent's
// origin.
void TZelmarCollider::CalculateSize()
{
  FTranslation = TVector3(0, 0, 0);
  FRotation = TVector4(0, 0, 0, 0);
}

void TZelmarCollider::InternalAutoSize()
{
  if (!FAutoSize)
    return;
  {
    // The inner scope ends the guard before the shape is updated. While it is set, SizeSetByHand
    // is idle, so AutoSize survives the SetTranslation calls made in CalculateSize.
    TFlagGuard Guard(FCalculatingSize);
    CalculateSize();
  }
  UpdateLocalTransform();
  Rebuild();
}

bool TZelmarCollider::ParentHasBox() const
{
  return Parent() && !Parent()->BoundingBox().IsEmpty();
}

// Returns an empty box both for a missing parent and for a parent without extent. The box, sphere
// and capsule take that as the signal to use their minimum size.
TBox3D TZelmarCollider::ParentLocalBox() const
{
  return ParentHasBox() ? Parent()->LocalBoundingBox() : TBox3D::Empty();
}

void TZelmarCollider::TransformChanged(TZelmarTransform *Transform)
{
  if (Transform == Parent() && FAutoSize)
    InternalAutoSize();
}

// Sizes first and then takes over the world scale. The second step rebuilds once more if the scale
// differs from the one remembered.
void TZelmarCollider::WorldAfterAttach()
{
  if (TZelmarRigidBody *Body = ParentBody())
    Body->InternalColliderAppeared();
  if (FAutoSize)
    InternalAutoSize();
  InternalScaleChanged();
  TZelmarBehavior::WorldAfterAttach();
}

void TZelmarCollider::WorldBeforeDetach()
{
  if (TZelmarRigidBody *Body = ParentBody())
    Body->InternalDeinitializeCollider();
  TZelmarBehavior::WorldBeforeDetach();
}

// Enforces one collider per transform, whatever its subclass. The inherited check runs first, and
// its reason is kept if it refuses.
bool TZelmarCollider::CanAttachToParent(TZelmarTransform *NewParent, std::string &ReasonWhyCannot)
{
  if (!TZelmarBehavior::CanAttachToParent(NewParent, ReasonWhyCannot))
    return false;
  if (NewParent->FindBehavior(TZelmarCollider::StaticClassInfo())) {
    ReasonWhyCannot = "Only one TZelmarCollider behavior can be added to a given TZelmarTransform";
    return false;
  }
  return true;
}

// Turning it off keeps the last calculated dimensions; turning it on replaces them at once.
void TZelmarCollider::SetAutoSize(bool Value)
{
  if (FAutoSize == Value)
    return;
  FAutoSize = Value;
  if (Value)
    InternalAutoSize();
}

void TZelmarCollider::SetDensity(Single Value)
{
  if (FDensity == Value)
    return;
  FDensity = Value;
  if (FShape) {
    FShape->SetDensity(Value);
    TZelmarRigidBody *Body = ParentBody();
    // Density affects the body's mass, so the mass data has to be recomputed after the shape got
    // its new value.
    if (Body && Body->InternalInitializedWithCollider())
      Body->InternalBody()->UpdateMassData();
  }
}

void TZelmarCollider::SetMass(Single Value)
{
  if (FMass == Value)
    return;
  FMass = Value;
  TZelmarRigidBody *Body = ParentBody();
  // Mass belongs to the body, not the shape, so this needs no FShape.
  if (Body && Body->InternalBody()) {
    Body->InternalBody()->SetForcedMass(Value);
    Body->InternalBody()->UpdateMassData();
  }
}

void TZelmarCollider::SetRestitution(Single Value)
{
  if (FRestitution == Value)
    return;
  FRestitution = Value;
  if (FShape)
    FShape->SetRestitution(Value);
}

void TZelmarCollider::SetFriction(Single Value)
{
  if (FFriction == Value)
    return;
  FFriction = Value;
  if (FShape)
    FShape->SetFriction(Value);
}

void TZelmarCollider::SetSizeScale(Single Value)
{
  if (FSizeScale == Value)
    return;
  FSizeScale = Value;
  Rebuild();
}

void TZelmarCollider::SetMode2D(bool Value)
{
  if (FMode2D == Value)
    return;
  FMode2D = Value;
  // CalculateSize depends on the mode in some subclasses, so automatic sizes must be worked out
  // again. Fixed sizes only need a rebuild, because ScaleFactor drops or adds the Z scale.
  if (FAutoSize)
    InternalAutoSize();
  else
    Rebuild();
}

void TZelmarCollider::SetTranslation(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FTranslation, Value))
    return;
  FTranslation = Value;
  SizeSetByHand();
  UpdateLocalTransform();
}

void TZelmarCollider::SetRotation(const TVector4 &Value)
{
  if (TVector4::PerfectlyEquals(FRotation, Value))
    return;
  FRotation = Value;
  SizeSetByHand();
  UpdateLocalTransform();
}

// TZelmarPlaneCollider -----------------------------------------------------------------

TZelmarPlaneCollider::TZelmarPlaneCollider(TComponent *AOwner) : TZelmarCollider(AOwner)
{
  FNormalPersistent = new TZelmarVector3Persistent(this);
  FNormalPersistent->SetName("NormalPersistent");
  FNormalPersistent->SetSubComponent(true);
  FNormalPersistent->SetGetValueCallback(
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarPlaneCollider::GetNormalValue>(this));
  FNormalPersistent->SetSetValueCallback(
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarPlaneCollider::SetNormalValue>(this));
  FNormalPersistent->SetDefaultValue(TVector3(0, 1, 0));
}

TZelmarPlaneCollider::~TZelmarPlaneCollider() = default;

void TZelmarPlaneCollider::PublishProperties(TPropertyBuilder<TZelmarPlaneCollider> &P)
{
  using T = TZelmarPlaneCollider;
  auto NotAuto = [](const T &C) { return !C.AutoSize(); };
  P.Property("NormalPersistent", &T::NormalPersistent).Stored(NotAuto);
  P.Property("Distance", &T::Distance, &T::SetDistance).Default(0.0f).Stored(NotAuto);
}

TPropertySections TZelmarPlaneCollider::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"AutoSize", "NormalPersistent", "Distance"}))
    return {psBasic};
  return TZelmarCollider::PropertySections(PropertyName);
}

void TZelmarPlaneCollider::SetNormal(const TVector3 &Value)
{
  // CreateShape normalizes this vector, which needs a finite direction with some length. A
  // rejected value leaves the normal, the shape and AutoSize as they were.
  if (!std::isfinite(Value.X) || !std::isfinite(Value.Y) || !std::isfinite(Value.Z) || Value.IsZero()) {
    WriteWarningUncategorized("TZelmarPlaneCollider \"" + Name() + "\": Normal " + Value.ToString() +
                              " is not a direction, keeping " + FNormal.ToString());
    return;
  }
  // A change within tolerance is dropped altogether, so it neither rebuilds nor turns AutoSize
  // off.
  if (ApproxEqual(FNormal.X, Value.X) && ApproxEqual(FNormal.Y, Value.Y) && ApproxEqual(FNormal.Z, Value.Z))
    return;
  FNormal = Value;
  SizeSetByHand();
  Rebuild();
}

void TZelmarPlaneCollider::SetDistance(Single Value)
{
  if (FDistance == Value)
    return;
  FDistance = Value;
  SizeSetByHand();
  Rebuild();
}

// Makes the body static as a side effect. The stored normal may have any length and is normalized
// only here, while the distance is scaled like other sizes.
std::unique_ptr<TPhysicsShape> TZelmarPlaneCollider::CreateShape(TPhysicsBody &Body)
{
  Body.SetBodyType(TPhysicsBodyType::Static);
  return Body.CreatePlane(FNormal.Normalize(), FDistance * ScaleFactor());
}

void TZelmarPlaneCollider::CalculateSize()
{
  TZelmarCollider::CalculateSize();
  FNormal = TVector3(0, 1, 0);
  FDistance = 0;
  if (!Parent())
    return;
  const TBox3D B = Parent()->LocalBoundingBox();
  if (B.IsEmpty())
    return;
  const TVector3 Size = B.Size();
  // Finds the thinnest axis, which becomes the normal. A floor of size (10, 0.2, 10) reaching up
  // to Y = 0.1 gives normal (0, 1, 0) and distance 0.1. With equal sizes the first axis stays, so
  // a cube gets X.
  int Axis = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(Size[i]) < std::fabs(Size[Axis]))
      Axis = i;
  FNormal = TVector3(0, 0, 0);
  FNormal[Axis] = 1;
  // The plane lies at the top face of the box (not at its thickness).
  FDistance = B.Data[1][Axis];
}

// TZelmarBoxCollider -------------------------------------------------------------------

TZelmarBoxCollider::TZelmarBoxCollider(TComponent *AOwner) : TZelmarCollider(AOwner)
{
  FSizePersistent = new TZelmarVector3Persistent(this);
  FSizePersistent->SetName("SizePersistent");
  FSizePersistent->SetSubComponent(true);
  FSizePersistent->SetGetValueCallback(
      TZelmarVector3Persistent::TGetEvent::Method<&TZelmarBoxCollider::GetSizeValue>(this));
  FSizePersistent->SetSetValueCallback(
      TZelmarVector3Persistent::TSetEvent::Method<&TZelmarBoxCollider::SetSizeValue>(this));
  FSizePersistent->SetDefaultValue(TVector3(2, 2, 2));
}

TZelmarBoxCollider::~TZelmarBoxCollider() = default;

void TZelmarBoxCollider::PublishProperties(TPropertyBuilder<TZelmarBoxCollider> &P)
{
  using T = TZelmarBoxCollider;
  P.Property("SizePersistent", &T::SizePersistent).Stored([](const T &C) { return !C.AutoSize(); });
}

TPropertySections TZelmarBoxCollider::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"AutoSize", "Mode2D", "SizePersistent"}))
    return {psBasic};
  return TZelmarCollider::PropertySections(PropertyName);
}

void TZelmarBoxCollider::SetSize(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FSize, Value))
    return;
  FSize = Value;
  SizeSetByHand();
  Rebuild();
}

std::unique_ptr<TPhysicsShape> TZelmarBoxCollider::CreateShape(TPhysicsBody &Body)
{
  const TVector3 S = FSize * ScaleFactor();
  // Written as a negated test so that NaN fails as well. A zero scale factor also ends here, even
  // if Size itself is positive.
  if (!(S.X > 0 && S.Y > 0 && S.Z > 0))
    throw EPhysicsError("You must assign positive Size to TZelmarBoxCollider");
  // The physics side takes half extents: size 2 with factor 1.5 is 3 units wide and is passed as
  // 1.5.
  return Body.CreateBox(S / 2);
}

void TZelmarBoxCollider::CalculateSize()
{
  TZelmarCollider::CalculateSize();
  const TVector3 Min =
      Mode2D() ? TVector3(MinSize2D, MinSize2D, MinSize2DDepth) : TVector3(MinSize3D, MinSize3D, MinSize3D);
  const TBox3D B = ParentLocalBox();
  if (B.IsEmpty()) {
    FSize = Min;
    return;
  }
  const TVector3 S = B.Size();
  // The minimum is applied per axis, so a flat parent still gets a box with some thickness and
  // CreateShape doesn't throw over a zero side.
  FSize = TVector3(std::max(S.X, Min.X), std::max(S.Y, Min.Y), std::max(S.Z, Min.Z));
  SetTranslation(B.Center());
}

// TZelmarSphereCollider ----------------------------------------------------------------

void TZelmarSphereCollider::PublishProperties(TPropertyBuilder<TZelmarSphereCollider> &P)
{
  using T = TZelmarSphereCollider;
  P.Property("Radius", &T::Radius, &T::SetRadius).Default(1.0f).Stored([](const T &C) {
    return !C.AutoSize();
  });
}

TPropertySections TZelmarSphereCollider::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"AutoSize", "Mode2D", "Radius"}))
    return {psBasic};
  return TZelmarCollider::PropertySections(PropertyName);
}

void TZelmarSphereCollider::SetRadius(Single Value)
{
  if (FRadius == Value)
    return;
  const Single Old = FRadius;
  FRadius = Value;
  SizeSetByHand();
  // The field takes the exact value, but the costly rebuild is skipped for tiny steps: going from
  // 1 to 1.00005 is stored without a new shape.
  if (!ApproxEqual(Old, Value))
    Rebuild();
}

std::unique_ptr<TPhysicsShape> TZelmarSphereCollider::CreateShape(TPhysicsBody &Body)
{
  return Body.CreateSphere(FRadius * ScaleFactor());
}

void TZelmarSphereCollider::CalculateSize()
{
  TZelmarCollider::CalculateSize();
  const Single Min = Mode2D() ? MinSize2D : MinSize3D;
  const TBox3D B = ParentLocalBox();
  if (B.IsEmpty()) {
    FRadius = Min;
    return;
  }
  const TVector3 S = B.Size();
  // Half the average side serves as radius, so corners and long sides may stick out. Size (2, 4,
  // 6) gives average 4 and radius 2; in 2D it gives average 3 and radius 1.5.
  Single Average = Mode2D() ? (S.X + S.Y) / 2 : (S.X + S.Y + S.Z) / 3;
  if (Average == 0)
    Average = 2;
  FRadius = std::max(Average / 2, Min);
  SetTranslation(B.Center());
}

// TZelmarCapsuleCollider ---------------------------------------------------------------

void TZelmarCapsuleCollider::PublishProperties(TPropertyBuilder<TZelmarCapsuleCollider> &P)
{
  using T = TZelmarCapsuleCollider;
  auto NotAuto = [](const T &C) { return !C.AutoSize(); };
  P.Property("Height", &T::Height, &T::SetHeight).Default(2.0f).Stored(NotAuto);
  P.Property("Radius", &T::Radius, &T::SetRadius).Default(1.0f).Stored(NotAuto);
}

TPropertySections TZelmarCapsuleCollider::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"AutoSize", "Mode2D", "Height", "Radius"}))
    return {psBasic};
  return TZelmarCollider::PropertySections(PropertyName);
}

void TZelmarCapsuleCollider::SetRadius(Single Value)
{
  if (FRadius == Value)
    return;
  const Single Old = FRadius;
  FRadius = Value;
  SizeSetByHand();
  if (!ApproxEqual(Old, Value))
    Rebuild();
}

void TZelmarCapsuleCollider::SetHeight(Single Value)
{
  if (FHeight == Value)
    return;
  const Single Old = FHeight;
  FHeight = Value;
  SizeSetByHand();
  if (!ApproxEqual(Old, Value))
    Rebuild();
}

std::unique_ptr<TPhysicsShape> TZelmarCapsuleCollider::CreateShape(TPhysicsBody &Body)
{
  const Single F = ScaleFactor();
  return Body.CreateCapsule(FRadius * F, FHeight * F);
}

// Fits an upright capsule along Y. Height is only the straight middle part, without the two round
// caps: size (2, 8, 4) gives radius (1 + 2) / 2 = 1.5 and height 8 - 3 = 5.
void TZelmarCapsuleCollider::CalculateSize()
{
  TZelmarCollider::CalculateSize();
  const Single Min = Mode2D() ? MinSize2D : MinSize3D;
  const TBox3D B = ParentLocalBox();
  if (B.IsEmpty()) {
    FRadius = Min;
    FHeight = Min;
    return;
  }
  const TVector3 S = B.Size();
  FRadius = Mode2D() ? S.X / 2 : (S.X / 2 + S.Z / 2) / 2;
  // A box too low for the caps limits the radius instead. Size (2, 1, 2) starts with radius 1,
  // which is cut to 0.499, leaving a height of about 0.002.
  if (S.Y < 2 * FRadius)
    FRadius = S.Y / 2 - 0.001f;
  FRadius = std::max(FRadius, Min);
  FHeight = S.Y - 2 * FRadius;
  // Raising the radius to the minimum can use up the whole height or make it negative, so a small
  // positive height is forced.
  if (!(FHeight > 0.001f))
    FHeight = 0.001f;
  SetTranslation(B.Center());
}

// TZelmarMeshCollider ------------------------------------------------------------------

TZelmarMeshCollider::~TZelmarMeshCollider()
{
  // The mesh is referenced, not owned. Unregistering keeps it from notifying a collider that no
  // longer exists.
  if (FMesh)
    FMesh->RemoveFreeNotification(this);
}

void TZelmarMeshCollider::PublishProperties(TPropertyBuilder<TZelmarMeshCollider> &P)
{
  using T = TZelmarMeshCollider;
  P.Property("Mesh", &T::Mesh, &T::SetMesh);
  P.Property("DoubleSided", &T::DoubleSided, &T::SetDoubleSided).Default(false);
}

TPropertySections TZelmarMeshCollider::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"AutoSize", "Mesh", "DoubleSided"}))
    return {psBasic};
  return TZelmarCollider::PropertySections(PropertyName);
}

void TZelmarMeshCollider::CollectDesignWarnings(std::vector<std::string> &Lines)
{
  TZelmarCollider::CollectDesignWarnings(Lines);
  if (!FMesh)
    Lines.push_back("Mesh is unassigned, TZelmarMeshCollider effectively doesn't work");
}

void TZelmarMeshCollider::SetMesh(TZelmarTransform *Value)
{
  if (FMesh == Value)
    return;
  // During loading, a nameless object of exactly this base class is ignored and the former mesh
  // stays assigned.
  if (InTransition() && Value && Value->ClassName() == "TZelmarTransform" && Value->Name().empty())
    return;
  if (FMesh)
    FMesh->RemoveFreeNotification(this);
  FMesh = Value;
  if (FMesh)
    FMesh->FreeNotification(this);
  Rebuild();
}

void TZelmarMeshCollider::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarCollider::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMesh) {
    // Cleared before the rebuild, since CreateShape would otherwise read triangles from a mesh
    // that is being removed.
    FMesh = nullptr;
    if (!ComponentState().Contains(csDestroying))
      Rebuild();
  }
}

void TZelmarMeshCollider::SetDoubleSided(bool Value)
{
  if (FDoubleSided == Value)
    return;
  FDoubleSided = Value;
  Rebuild();
}

void TZelmarMeshCollider::TransformChanged(TZelmarTransform *Transform)
{
  TZelmarCollider::TransformChanged(Transform);
  if (Transform && Transform == FMesh)
    Rebuild();
}

// Receives one triangle at a time from ColliderMesh, and works only while CreateShape has
// FCollecting pointing to its data. Vertices are not shared: each triangle adds three, or six when
// double-sided.
void TZelmarMeshCollider::AddTriangle(TObject *Shape, const TTriangle3 &Position, const TTriangle3 &Normal,
                                      const TTriangle4 &TexCoord, const TFaceIndex &Face)
{
  (void)Shape;
  (void)TexCoord;
  (void)Face;
  TPhysicsMeshData &M = *FCollecting;
  const auto Base = static_cast<Integer>(M.Vertices.size());
  const auto NormalBase = static_cast<Integer>(M.Normals.size());
  for (int i = 2; i >= 0; --i) {
    M.Normals.push_back(Normal.Data[i]);
    M.Vertices.push_back(Position.Data[i] * FCollectingFactor);
  }
  // Stored P2, P1, P0: indexes of P0, P1, P2 are Base + 2, + 1, + 0.
  M.VertexIndexes.insert(M.VertexIndexes.end(), {Base + 2, Base + 1, Base});
  M.NormalIndexes.insert(M.NormalIndexes.end(), {NormalBase + 2, NormalBase + 1, NormalBase});
  // Adds the back face with reversed winding and negated normals. For the first triangle, the
  // front uses indexes 2, 1, 0 and reads P0, P1, P2; the back stores P0, P1, P2 at 3 to 5 and its
  // indexes 5, 4, 3 read P2, P1, P0.
  if (FDoubleSided) {
    const auto Base2 = static_cast<Integer>(M.Vertices.size());
    for (int i = 0; i < 3; ++i) {
      M.Normals.push_back(-Normal.Data[i]);
      M.Vertices.push_back(Position.Data[i] * FCollectingFactor);
    }
    // Base2 serves the normals too, because both arrays grow by the same number of entries and so
    // have equal length.
    M.VertexIndexes.insert(M.VertexIndexes.end(), {Base2 + 2, Base2 + 1, Base2});
    M.NormalIndexes.insert(M.NormalIndexes.end(), {Base2 + 2, Base2 + 1, Base2});
  }
}

std::unique_ptr<TPhysicsShape> TZelmarMeshCollider::CreateShape(TPhysicsBody &Body)
{
  Body.SetBodyType(TPhysicsBodyType::Static);
  TPhysicsMeshData Data;
  if (FMesh) {
    const std::string Which =
        "TZelmarMeshCollider \"" + Name() + "\": Mesh \"" + FMesh->Name() + ":" + FMesh->ClassName() + "\"";
    if (!FMesh->HasColliderMesh())
      WriteWarningUncategorized(Which +
                                " does not define any collidable triangles (HasColliderMesh is false). "
                                "Use a different class for the TZelmarMeshCollider.Mesh, like TZelmarScene.");
    else {
      // FCollecting points to a local variable, so it must not outlive this block. TReset clears
      // it even if ColliderMesh throws.
      FCollecting = &Data;
      FCollectingFactor = ScaleFactor();
      struct TReset {
        TPhysicsMeshData *&P;
        ~TReset() { P = nullptr; }
      } Reset{FCollecting};
      FMesh->ColliderMesh(TTriangleEvent::Method<&TZelmarMeshCollider::AddTriangle>(this));
      if (Data.TriangleCount() == 0)
        WriteWarningUncategorized(Which + " is empty (has no collidable triangles)");
    }
  }
  // A missing or empty mesh still leads to a shape, built from empty data and with a triangle
  // count of 0.
  FTriangleCount = Data.TriangleCount();
  return Body.CreateMesh(Data);
}

} // namespace zelmar
