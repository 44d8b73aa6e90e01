#pragma once
// The abstract node types of lights: X3DLightNode, the punctual, directional,
// positional and point lights.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/math/transformation.h"
#include "engine/math/vectors.h"
#include "engine/math/vectors_generic.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

struct TBox3D;
struct TLightInstance;
class TMFNode;
class TSFBool;
class TSFColor;
class TSFFloat;
class TSFNode;
class TSFVec3f;
class TSFVec4f;
class TX3DGraphTraverseState;
class TX3DGraphTraverseStateStack;
class TZelmarStringList;
class TGeneratedShadowMapNode;

/* Where a light shines: everywhere, in its group, or (VRML 1.0) after it in its state. */
enum TLightScope { lsGlobal, lsLocal, lsLocalVRML1 };

/* "X3DLightNode". */
class TAbstractLightNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractLightNode, TAbstractChildNode)
public:
  /* ambientIntensity: SFFloat, inputOutput, 0, chVisibleNonGeometry; non-negative. */
  TX3DFieldMember<TSFFloat> FdAmbientIntensity;
  /* color: SFColor, inputOutput, 1 1 1, chVisibleNonGeometry. */
  TX3DFieldMember<TSFColor> FdColor;
  /* global: SFBool, inputOutput, FALSE, chEverything. */
  TX3DFieldMember<TSFBool> FdGlobal;
  /* intensity: SFFloat, inputOutput, 1, chVisibleNonGeometry; non-negative. */
  TX3DFieldMember<TSFFloat> FdIntensity;
  /* on: SFBool, inputOutput, TRUE, chVisibleNonGeometry. */
  TX3DFieldMember<TSFBool> FdOn;
  /* shadows: SFBool, inputOutput, FALSE, chShadowMaps. */
  TX3DFieldMember<TSFBool> FdShadows;
  /* shadowIntensity: SFFloat, inputOutput, 1, chVisibleNonGeometry; non-negative. */
  TX3DFieldMember<TSFFloat> FdShadowIntensity;
  /* effects: MFNode, initializeOnly, [ ], chEverything; accepts TEffectNode; extension. */
  TMFNode *FdEffects = nullptr;
  /* shadowVolumes: SFBool, inputOutput, FALSE, chLightForShadowVolumes; extension. */
  TX3DFieldMember<TSFBool> FdShadowVolumes;
  Single AmbientIntensity() const;
  void SetAmbientIntensity(Single Value);
  TVector3 Color() const;
  void SetColor(const TVector3 &Value);
  bool Global() const;
  void SetGlobal(bool Value);
  Single Intensity() const;
  void SetIntensity(Single Value);
  bool On() const;
  void SetOn(bool Value);
  bool Shadows() const;
  void SetShadows(bool Value);
  Single ShadowIntensity() const;
  void SetShadowIntensity(Single Value);
  void SetEffects(std::span<TX3DNode *const> Value);
  void SetEffects(std::initializer_list<TX3DNode *> Value)
  {
    SetEffects(std::span<TX3DNode *const>(Value.begin(), Value.size()));
  }
  bool ShadowVolumes() const;
  void SetShadowVolumes(bool Value);
  void ListUsedExtensions(TZelmarStringList &List) const override;
  /* Copies Transformation's matrix and scale into Instance, then fills the values the
     class computes (location, direction, radius) in the instance's coordinates; the
     base computes nothing. */
  virtual void UpdateLightInstance(TLightInstance &Instance, const TTransformation &Transformation);
  /* Global or local to the parent group, from the global field. */
  virtual TLightScope Scope() const;
  /* Instance := this light placed with Transformation (not in world coordinates). */
  void CreateLightInstance(TLightInstance &Instance, const TTransformation &Transformation);
  /* Adds a local light to State's lights (called by the group before its children). */
  void GroupBeforeTraverse(TX3DGraphTraverseState &State, bool &SensorListStarted) override;
  void BeforeTraverse(TX3DGraphTraverseStateStack &StateStack) override;
  void DuringTraverse(TX3DGraphTraverseStateStack &StateStack) override;
  /* The transformation of the last traversal (identity before the first one). */
  const TTransformation &TraversedTransformation() const { return FTraversedTransformation; }

protected:
  void CreateFieldsAndEvents() override;
  void AfterCreate() override;

private:
  TTransformation FTraversedTransformation{};
};

/* "X3DPunctualLightNode". */
class TAbstractPunctualLightNode : public TAbstractLightNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractPunctualLightNode, TAbstractLightNode)
public:
  /* shadowVolumesMain: SFBool, inputOutput, FALSE, chLightForShadowVolumes; extension. */
  TX3DFieldMember<TSFBool> FdShadowVolumesMain;
  /* showProxyGeometry: SFBool, inputOutput, FALSE, chVisibleNonGeometry; extension. */
  TX3DFieldMember<TSFBool> FdShowProxyGeometry;
  /* projectionNear: SFFloat, inputOutput, 0, chVisibleGeometry; extension. */
  TX3DFieldMember<TSFFloat> FdProjectionNear;
  /* projectionFar: SFFloat, inputOutput, 0, chVisibleGeometry; extension. */
  TX3DFieldMember<TSFFloat> FdProjectionFar;
  /* up: SFVec3f, inputOutput, 0 0 0, chVisibleGeometry; extension. */
  TX3DFieldMember<TSFVec3f> FdUp;
  /* defaultShadowMap: SFNode, initializeOnly, NULL, chEverything; accepts TGeneratedShadowMapNode; extension.
   */
  TSFNode *FdDefaultShadowMap = nullptr;
  bool ShadowVolumesMain() const;
  void SetShadowVolumesMain(bool Value);
  bool ShowProxyGeometry() const;
  void SetShowProxyGeometry(bool Value);
  Single ProjectionNear() const;
  void SetProjectionNear(Single Value);
  Single ProjectionFar() const;
  void SetProjectionFar(Single Value);
  TVector3 Up() const;
  void SetUp(const TVector3 &Value);
  TGeneratedShadowMapNode *DefaultShadowMap() const;
  void SetDefaultShadowMap(TGeneratedShadowMapNode *Value);
  void ListUsedExtensions(TZelmarStringList &List) const override;
  /* The point from which the light projects, in its own coordinates; (0, 0, 0) here. */
  virtual TVector3 ProjectionLocationLocal() const;
  /* Nothing here. */
  virtual void SetProjectionLocationLocal(const TVector3 &Value);
  /* The direction in which the light projects, in its own coordinates; (0, 0, 0) here. */
  virtual TVector3 ProjectionDirectionLocal() const;
  /* Nothing here. */
  virtual void SetProjectionDirectionLocal(const TVector3 &Value);
  /* The projection of shadow maps and projected textures; identity here. */
  virtual TMatrix4 ProjectionMatrix() const;
  /* The view matrix from the light; identity here. */
  virtual TMatrix4 ModelviewMatrix() const;
  /* The rotation part of the view matrix from the light; identity here. */
  virtual TMatrix4 ModelviewRotationMatrix() const;
  /* The nearest and farthest distance of Box along the light's projection; abstract here. */
  virtual void Box3DDistances(const TBox3D &Box, Single &MinDistance, Single &MaxDistance) const;
  /* The light's position (w 1) or direction (w 0); abstract here. */
  virtual TVector4 HomogeneousPosition() const;

  /* The light's transformation in the world: the scene's world transformation times the
     traversed one; the traversed one alone (with a warning once) when the world is unknown. */
  TMatrix4 WorldTransform() const;
  TMatrix4 WorldInverseTransform() const;
  TVector3 ProjectionWorldLocation() const;
  void SetProjectionWorldLocation(const TVector3 &Value);
  /* Not normalised. */
  TVector3 ProjectionWorldDirection() const;
  void SetProjectionWorldDirection(const TVector3 &Value);
  /* The orthonormal camera of the projection: Side, Up and -Direction orthogonal. */
  void ProjectionView(TVector3 &Position, TVector3 &Direction, TVector3 &Side, TVector3 &Up) const;
  TViewVectors ProjectionViewVectors() const;
  /* ProjectionMatrix x ModelviewMatrix. */
  TMatrix4 ViewProjectionMatrix() const;

protected:
  void CreateFieldsAndEvents() override;
  /* The view matrix and its rotation part from ProjectionView (for the overrides). */
  TMatrix4 ProjectionViewMatrix() const;
  TMatrix4 ProjectionViewRotationMatrix() const;
  /* Near and far of the projection (projectionNear, projectionFar; 0 gives 1 and 100). */
  void ProjectionNearFar(Single &Near, Single &Far) const;

private:
  mutable bool FWarnedWorldTransform = false;
};

/* "X3DDirectionalLightNode". */
class TAbstractDirectionalLightNode : public TAbstractPunctualLightNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractDirectionalLightNode, TAbstractPunctualLightNode)
public:
  /* direction: SFVec3f, inputOutput, 0 0 -1, chLightLocationDirection. */
  TX3DFieldMember<TSFVec3f> FdDirection;
  /* projectionRectangle: SFVec4f, inputOutput, 0 0 0 0, chVisibleGeometry; extension. */
  TX3DFieldMember<TSFVec4f> FdProjectionRectangle;
  /* projectionLocation: SFVec3f, inputOutput, 0 0 0, chVisibleGeometry; extension. */
  TX3DFieldMember<TSFVec3f> FdProjectionLocation;
  TVector3 Direction() const;
  void SetDirection(const TVector3 &Value);
  TVector4 ProjectionRectangle() const;
  void SetProjectionRectangle(const TVector4 &Value);
  TVector3 ProjectionLocation() const;
  void SetProjectionLocation(const TVector3 &Value);
  void ListUsedExtensions(TZelmarStringList &List) const override;
  /* Direction: the normalised transformed direction field. */
  void UpdateLightInstance(TLightInstance &Instance, const TTransformation &Transformation) override;
  TVector3 ProjectionLocationLocal() const override;
  void SetProjectionLocationLocal(const TVector3 &Value) override;
  TVector3 ProjectionDirectionLocal() const override;
  void SetProjectionDirectionLocal(const TVector3 &Value) override;
  /* Orthographic over projectionRectangle ((-10, -10, 10, 10) when all zero). */
  TMatrix4 ProjectionMatrix() const override;
  TMatrix4 ModelviewMatrix() const override;
  TMatrix4 ModelviewRotationMatrix() const override;
  void Box3DDistances(const TBox3D &Box, Single &MinDistance, Single &MaxDistance) const override;
  /* (-direction, 0), untransformed. */
  TVector4 HomogeneousPosition() const override;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DPositionalLightNode". */
class TAbstractPositionalLightNode : public TAbstractPunctualLightNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractPositionalLightNode, TAbstractPunctualLightNode)
public:
  /* attenuation: SFVec3f, inputOutput, 1 0 0, chVisibleNonGeometry. */
  TX3DFieldMember<TSFVec3f> FdAttenuation;
  /* location: SFVec3f, inputOutput, 0 0 0, chLightLocationDirection. */
  TX3DFieldMember<TSFVec3f> FdLocation;
  /* radius: SFFloat, inputOutput, 100, chLightInstanceProperty. */
  TX3DFieldMember<TSFFloat> FdRadius;
  TVector3 Attenuation() const;
  void SetAttenuation(const TVector3 &Value);
  TVector3 Location() const;
  void SetLocation(const TVector3 &Value);
  Single Radius() const;
  void SetRadius(Single Value);
  /* The light's effect is limited to its radius (radius >= 0). */
  virtual bool HasRadius() const;
  /* The second or third attenuation coefficient is not 0. */
  bool HasDistanceAttenuation() const;
  /* Attenuation is neither (1, 0, 0) nor (0, 0, 0). */
  bool IsAttenuated() const;
  /* 1 / max(1, a + b d + k d^2) (only a without distance attenuation); at most 1. */
  Single AttenuationFactor(Single Distance) const;
  /* Location: the transformed location; Radius: radius times the instance scale. */
  void UpdateLightInstance(TLightInstance &Instance, const TTransformation &Transformation) override;
  TVector3 ProjectionLocationLocal() const override;
  void SetProjectionLocationLocal(const TVector3 &Value) override;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DPointLightNode". */
class TAbstractPointLightNode : public TAbstractPositionalLightNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractPointLightNode, TAbstractPositionalLightNode)
public:
  /* From the point ProjectionWorldLocation. */
  void Box3DDistances(const TBox3D &Box, Single &MinDistance, Single &MaxDistance) const override;
  /* (location, 1), untransformed. */
  TVector4 HomogeneousPosition() const override;
};

} // namespace zelmar
