/*
 * Draws movable handles for joint points and wireframe outlines for colliders, and offers both to
 * the physics layer as function pointers in PhysicsHooks(). A handle and its joint keep one value
 * in step: a moved handle reports through OnSetValue, a value pushed through SetValue moves the
 * handle, and exact comparison ends the loop. An outline is chosen by the collider's type in one
 * function and resized in another, so the two must agree on which primitive belongs to which
 * collider.
 */
#include "engine/render/physics_tools.h"

#include <string>

#include "engine/gl/render_options.h"
#include "engine/math/colors.h"
#include "engine/math/vectors.h"
#include "engine/render/primitive_components.h"
#include "engine/render/primitive_material.h"
#include "engine/transform/physics_collider.h"
#include "engine/transform/physics_hooks.h"

namespace zelmar {

namespace {

/* Exact, component by component; an unordered comparison (NaN) counts as a difference. */
bool SameVector(const TVector3 &A, const TVector3 &B)
{
  return A.X == B.X && A.Y == B.Y && A.Z == B.Z;
}

// The tool has no owner, so the caller of the hook gets a raw pointer to manage. Both delegates
// are in place before it is returned, because ChangedTransform calls OnGetValue without testing
// it.
TZelmarTransform *CreateJointToolHook(TZelmarAbstractJoint *Joint, const TDelegate<TVector3()> &Get,
                                      const TDelegate<void(const TVector3 &)> &Set, const TVector4 &Color)
{
  auto *Tool = new TZelmarJointTool(nullptr);
  Tool->SetJoint(Joint);
  Tool->OnGetValue = Get;
  Tool->OnSetValue = Set;
  Tool->SetColor(Color);
  return Tool;
}

/* Never saved, never collides, picked or shadowing, outside its parent's box. */
void PrepareTool(TZelmarTransform &T)
{
  T.MarkTransient();
  T.SetCollides(false);
  T.SetPickable(false);
  T.SetCastShadows(false);
  T.SetExcludeFromParentBoundingBox(true);
}

template <class P> P *MakeWireframe(TComponent *Owner)
{
  auto *Result = new P(Owner);
  PrepareTool(*Result);
  TVector4 Color = HexToColor("FC9C2D");
  Color.W = 0.8f;
  Result->SetColor(Color);
  Result->SetMaterial(pmUnlit);
  // Drawn as lines only, 3 pixels wide.
  TZelmarRenderOptions *Options = Result->RenderOptions();
  Options->SetLineWidth(3);
  Options->SetWireframeColor(HexToColorRGB("FC9C2D"));
  Options->SetWireframeEffect(weWireframeOnly);
  return Result;
}

/* The capsule's parts: a cylinder and two spheres, owned by the holder. */
struct TCapsuleParts {
  TZelmarCylinder *Cylinder = nullptr;
  TZelmarSphere *Spheres[2] = {nullptr, nullptr};
};

// Finds the parts by type among the holder's children, in child order, so the first sphere added
// is Spheres[0]. A part that is not there stays null, and spheres after the second are ignored.
TCapsuleParts CapsuleParts(TZelmarTransform &Holder)
{
  TCapsuleParts Parts;
  int SphereIndex = 0;
  for (Integer I = 0; I < Holder.Count(); ++I) {
    if (auto *C = dynamic_cast<TZelmarCylinder *>(Holder.Items(I)))
      Parts.Cylinder = C;
    else if (auto *S = dynamic_cast<TZelmarSphere *>(Holder.Items(I)); S && SphereIndex < 2)
      Parts.Spheres[SphereIndex++] = S;
  }
  return Parts;
}

// Returns null for a collider that is none of the four handled types. The capsule has no single
// primitive, so its three parts are grouped under a plain transform that owns them.
TZelmarTransform *CreateColliderVisualizationHook(TZelmarCollider *Collider)
{
  if (dynamic_cast<TZelmarPlaneCollider *>(Collider))
    return MakeWireframe<TZelmarPlane>(nullptr);
  if (dynamic_cast<TZelmarBoxCollider *>(Collider))
    return MakeWireframe<TZelmarBox>(nullptr);
  if (dynamic_cast<TZelmarSphereCollider *>(Collider))
    return MakeWireframe<TZelmarSphere>(nullptr);
  if (dynamic_cast<TZelmarCapsuleCollider *>(Collider)) {
    auto *Holder = new TZelmarTransform(nullptr);
    Holder->MarkTransient();
    Holder->Add(MakeWireframe<TZelmarCylinder>(Holder));
    Holder->Add(MakeWireframe<TZelmarSphere>(Holder));
    Holder->Add(MakeWireframe<TZelmarSphere>(Holder));
    return Holder;
  }
  return nullptr;
}

// The static casts are unchecked: Primitive must come from CreateColliderVisualizationHook for a
// collider of the same type. Factor scales the collider's lengths before they reach the primitive.
void UpdateColliderVisualizationHook(TZelmarCollider *Collider, TZelmarTransform *Primitive, Single Factor)
{
  if (auto *Plane = dynamic_cast<TZelmarPlaneCollider *>(Collider)) {
    auto *P = static_cast<TZelmarPlane *>(Primitive);
    P->SetSize(TVector2(2, 2));
    P->SetTranslation(TVector3(0, Plane->Distance() * Factor, 0));
    P->SetRotation(
        TVector4(0, 0, -1, AngleRadBetweenVectors(TVector3(0, 1, 0), Plane->Normal().Normalize())));
  } else if (auto *Box = dynamic_cast<TZelmarBoxCollider *>(Collider))
    static_cast<TZelmarBox *>(Primitive)->SetSize(Box->Size() * Factor);
  else if (auto *Sphere = dynamic_cast<TZelmarSphereCollider *>(Collider))
    static_cast<TZelmarSphere *>(Primitive)->SetRadius(Sphere->Radius() * Factor);
  else if (auto *Capsule = dynamic_cast<TZelmarCapsuleCollider *>(Collider)) {
    // The parts are looked up again on each update, since the hook is given just the holder.
    const TCapsuleParts Parts = CapsuleParts(*Primitive);
    const Single Radius = Capsule->Radius() * Factor;
    const Single Height = Capsule->Height() * Factor;
    for (int I = 0; I < 2; ++I)
      if (Parts.Spheres[I]) {
        Parts.Spheres[I]->SetRadius(Radius);
        // The sphere centres sit on the ends of the cylinder. With Height 2, Radius 0.5 and Factor
        // 1 they are at Y 1 and -1, and the whole outline is 3 high.
        Parts.Spheres[I]->SetTranslation(TVector3(0, I == 0 ? Height / 2 : -Height / 2, 0));
      }
    if (Parts.Cylinder) {
      Parts.Cylinder->SetHeight(Height);
      Parts.Cylinder->SetRadius(Radius);
    }
  }
}

void SetJointToolValueHook(TZelmarTransform *Tool, const TVector3 &Value)
{
  static_cast<TZelmarJointTool *>(Tool)->SetValue(Value);
}

} // namespace

TZelmarJointTool::TZelmarJointTool(TComponent *AOwner) : TZelmarToolTransform(AOwner)
{
  MarkTransient();
  // The sphere has no component owner, so the destructor deletes it.
  FSphere = new TZelmarSphere(nullptr);
  FSphere->SetRenderLayer(rlFront);
  FSphere->MarkTransient();
  FSphere->SetColor(FColor);
  FSphere->SetMaterial(pmUnlit);
  FSphere->SetRadius(0.1f);
  Add(FSphere);
}

TZelmarJointTool::~TZelmarJointTool()
{
  delete FSphere;
  FSphere = nullptr;
}

TPropertySections TZelmarJointTool::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "TranslationPersistent")
    return {psBasic, psLayout};
  return {};
}

void TZelmarJointTool::SetColor(const TVector4 &Value)
{
  if (Value.X == FColor.X && Value.Y == FColor.Y && Value.Z == FColor.Z && Value.W == FColor.W)
    return;
  FColor = Value;
  if (FSphere)
    FSphere->SetColor(Value);
}

void TZelmarJointTool::SetValue(const TVector3 &Value)
{
  // The joint is told first. SetTranslation can lead back into ChangedTransform, which then reads
  // the new value from OnGetValue, finds no difference and stops.
  OnSetValue(Value);
  if (!SameVector(Value, Translation()))
    SetTranslation(Value);
}

void TZelmarJointTool::ChangedTransform()
{
  TZelmarToolTransform::ChangedTransform();
  const TVector3 V = OnGetValue();
  // If the handle is dragged from (0, 0, 0) to (1, 0, 0), OnGetValue still gives the old point, so
  // SetValue stores the new one. Translation already matches there, so the handle is not moved a
  // second time.
  if (!SameVector(V, Translation()))
    SetValue(Translation());
}

void InstallPhysicsTools()
{
  TPhysicsHooks &Hooks = PhysicsHooks();
  Hooks.CreateJointTool = &CreateJointToolHook;
  Hooks.SetJointToolValue = &SetJointToolValueHook;
  Hooks.CreateColliderVisualization = &CreateColliderVisualizationHook;
  Hooks.UpdateColliderVisualization = &UpdateColliderVisualizationHook;
}

// Clears just the four entries that InstallPhysicsTools fills; tools that already exist are not
// touched.
void UninstallPhysicsTools()
{
  TPhysicsHooks &Hooks = PhysicsHooks();
  Hooks.CreateJointTool = nullptr;
  Hooks.SetJointToolValue = nullptr;
  Hooks.CreateColliderVisualization = nullptr;
  Hooks.UpdateColliderVisualization = nullptr;
}

} // namespace zelmar
