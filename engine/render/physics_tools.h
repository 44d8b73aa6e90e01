#pragma once
// Tool transforms of the physics behaviours: small transient transforms through
// which a joint shows one of its points in the world (a marker sphere) and lets
// the user move it, and the wireframe primitives that show a collider's shape.
// They are never saved with a design. The physics behaviours
// live in a lower library and reach these classes through PhysicsHooks(), which
// InstallPhysicsTools fills at the render library's start-up. Main thread only.

#include <string>

#include "engine/base/delegate.h"
#include "engine/transform/transform.h"

namespace zelmar {

class TZelmarSphere;
class TZelmarAbstractJoint;

/* The common base of tool transforms; adds nothing to the transform. */
class TZelmarToolTransform : public TZelmarTransform {
  ZELMAR_PUBLISHED(TZelmarToolTransform, TZelmarTransform)
public:
  using TZelmarTransform::TZelmarTransform;
  static void PublishProperties(TPropertyBuilder<TZelmarToolTransform> &P) { (void)P; }
};

/* Shows a joint's point as a small unlit sphere drawn in front of other content.
   Moving the tool stores its translation in the joint (OnSetValue); the joint
   moves the tool with SetValue. Both callbacks are set by the joint before the
   tool's transformation can change. */
class TZelmarJointTool : public TZelmarToolTransform {
  ZELMAR_PUBLISHED(TZelmarJointTool, TZelmarToolTransform)
public:
  using TGetValueEvent = TDelegate<TVector3()>;
  using TSetValueEvent = TDelegate<void(const TVector3 &Value)>;

  explicit TZelmarJointTool(TComponent *AOwner);
  ~TZelmarJointTool() override;
  static void PublishProperties(TPropertyBuilder<TZelmarJointTool> &P) { (void)P; }
  /* [psBasic, psLayout] for "TranslationPersistent"; empty for every other name. */
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  const TVector4 &Color() const { return FColor; }
  void SetColor(const TVector4 &Value);
  /* Calls OnSetValue(Value) always, then moves the tool when Value differs from Translation. */
  void SetValue(const TVector3 &Value);

  TZelmarAbstractJoint *Joint() const { return FJoint; }
  void SetJoint(TZelmarAbstractJoint *Value) { FJoint = Value; }
  TZelmarSphere *Sphere() const { return FSphere; }
  TGetValueEvent OnGetValue;
  TSetValueEvent OnSetValue;

protected:
  void ChangedTransform() override;

private:
  TVector4 FColor{1, 0, 0, 1};
  TZelmarAbstractJoint *FJoint = nullptr;
  TZelmarSphere *FSphere = nullptr;
};

/* Fills the tool entries of PhysicsHooks(); the render library's start-up calls it. */
void InstallPhysicsTools();
/* Clears them again. */
void UninstallPhysicsTools();

} // namespace zelmar
