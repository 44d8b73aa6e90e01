#include "engine/render/physics_tools.h"

#include <string>

#include "engine/gl/render_options.h"
#include "engine/render/primitive_components.h"
#include "engine/render/primitive_material.h"
#include "engine/transform/physics_hooks.h"

namespace zelmar {

namespace {

/* Exact, component by component; an unordered comparison (NaN) counts as a difference. */
bool SameVector(const TVector3 &A, const TVector3 &B)
{
  return A.X == B.X && A.Y == B.Y && A.Z == B.Z;
}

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

void SetJointToolValueHook(TZelmarTransform *Tool, const TVector3 &Value)
{
  static_cast<TZelmarJointTool *>(Tool)->SetValue(Value);
}

} // namespace

TZelmarJointTool::TZelmarJointTool(TComponent *AOwner) : TZelmarToolTransform(AOwner)
{
  MarkTransient();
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
  OnSetValue(Value);
  if (!SameVector(Value, Translation()))
    SetTranslation(Value);
}

void TZelmarJointTool::ChangedTransform()
{
  TZelmarToolTransform::ChangedTransform();
  const TVector3 V = OnGetValue();
  if (!SameVector(V, Translation()))
    SetValue(Translation());
}

void InstallPhysicsTools()
{
  TPhysicsHooks &Hooks = PhysicsHooks();
  Hooks.CreateJointTool = &CreateJointToolHook;
  Hooks.SetJointToolValue = &SetJointToolValueHook;
}

void UninstallPhysicsTools()
{
  TPhysicsHooks &Hooks = PhysicsHooks();
  Hooks.CreateJointTool = nullptr;
  Hooks.SetJointToolValue = nullptr;
}

} // namespace zelmar
