#pragma once
// The abstract node types of lights: X3DLightNode, the punctual, directional,
// positional and point lights.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/math/transformation.h"
#include "engine/math/vectors_generic.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

struct TBox3D;
class TLightInstance;
class TMFNode;
class TSFBool;
class TSFColor;
class TSFFloat;
class TSFNode;
class TSFVec3f;
class TSFVec4f;
class TZelmarStringList;
class TGeneratedShadowMapNode;

/* Where a light shines: everywhere, in its group, or (VRML 1.0) after it in its state. */
enum TLightScope { lsGlobal, lsLocal, lsLocalVRML1 };

/* "X3DLightNode". */
class TAbstractLightNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractLightNode, TAbstractChildNode)
public:
  /* ambientIntensity: SFFloat, inputOutput, 0, chVisibleNonGeometry; non-negative. */
  TSFFloat *FdAmbientIntensity = nullptr;
  /* color: SFColor, inputOutput, 1 1 1, chVisibleNonGeometry. */
  TSFColor *FdColor = nullptr;
  /* global: SFBool, inputOutput, FALSE, chEverything. */
  TSFBool *FdGlobal = nullptr;
  /* intensity: SFFloat, inputOutput, 1, chVisibleNonGeometry; non-negative. */
  TSFFloat *FdIntensity = nullptr;
  /* on: SFBool, inputOutput, TRUE, chVisibleNonGeometry. */
  TSFBool *FdOn = nullptr;
  /* shadows: SFBool, inputOutput, FALSE, chShadowMaps. */
  TSFBool *FdShadows = nullptr;
  /* shadowIntensity: SFFloat, inputOutput, 1, chNone; non-negative. */
  TSFFloat *FdShadowIntensity = nullptr;
  /* effects: MFNode, initializeOnly, [ ], chEverything; accepts TEffectNode; extension. */
  TMFNode *FdEffects = nullptr;
  /* shadowVolumes: SFBool, inputOutput, FALSE, chLightForShadowVolumes; extension. */
  TSFBool *FdShadowVolumes = nullptr;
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
  /* Fills the world-space values of a light instance placed with Transformation;
     nothing here. */
  virtual void UpdateLightInstance(TLightInstance &Instance, const TTransformation &Transformation);
  /* Global or local to the parent group, from the global field. */
  virtual TLightScope Scope() const;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DPunctualLightNode". */
class TAbstractPunctualLightNode : public TAbstractLightNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractPunctualLightNode, TAbstractLightNode)
public:
  /* shadowVolumesMain: SFBool, inputOutput, FALSE, chLightForShadowVolumes; extension. */
  TSFBool *FdShadowVolumesMain = nullptr;
  /* showProxyGeometry: SFBool, inputOutput, FALSE, chVisibleNonGeometry; extension. */
  TSFBool *FdShowProxyGeometry = nullptr;
  /* projectionNear: SFFloat, inputOutput, 0, chVisibleGeometry; extension. */
  TSFFloat *FdProjectionNear = nullptr;
  /* projectionFar: SFFloat, inputOutput, 0, chVisibleGeometry; extension. */
  TSFFloat *FdProjectionFar = nullptr;
  /* up: SFVec3f, inputOutput, 0 0 0, chVisibleGeometry; extension. */
  TSFVec3f *FdUp = nullptr;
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
  /* The direction in which the light projects, in its own coordinates; (0, 0, -1) here. */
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

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DDirectionalLightNode". */
class TAbstractDirectionalLightNode : public TAbstractPunctualLightNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractDirectionalLightNode, TAbstractPunctualLightNode)
public:
  /* direction: SFVec3f, inputOutput, 0 0 -1, chLightLocationDirection. */
  TSFVec3f *FdDirection = nullptr;
  /* projectionRectangle: SFVec4f, inputOutput, 0 0 0 0, chVisibleGeometry; extension. */
  TSFVec4f *FdProjectionRectangle = nullptr;
  /* projectionLocation: SFVec3f, inputOutput, 0 0 0, chVisibleGeometry; extension. */
  TSFVec3f *FdProjectionLocation = nullptr;
  TVector3 Direction() const;
  void SetDirection(const TVector3 &Value);
  TVector4 ProjectionRectangle() const;
  void SetProjectionRectangle(const TVector4 &Value);
  TVector3 ProjectionLocation() const;
  void SetProjectionLocation(const TVector3 &Value);
  void ListUsedExtensions(TZelmarStringList &List) const override;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DPositionalLightNode". */
class TAbstractPositionalLightNode : public TAbstractPunctualLightNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractPositionalLightNode, TAbstractPunctualLightNode)
public:
  /* attenuation: SFVec3f, inputOutput, 1 0 0, chVisibleNonGeometry. */
  TSFVec3f *FdAttenuation = nullptr;
  /* location: SFVec3f, inputOutput, 0 0 0, chLightLocationDirection. */
  TSFVec3f *FdLocation = nullptr;
  /* radius: SFFloat, inputOutput, 100, chLightInstanceProperty. */
  TSFFloat *FdRadius = nullptr;
  TVector3 Attenuation() const;
  void SetAttenuation(const TVector3 &Value);
  TVector3 Location() const;
  void SetLocation(const TVector3 &Value);
  Single Radius() const;
  void SetRadius(Single Value);
  /* The light's effect is limited to its radius (radius >= 0). */
  virtual bool HasRadius() const;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DPointLightNode". */
class TAbstractPointLightNode : public TAbstractPositionalLightNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractPointLightNode, TAbstractPositionalLightNode)
};

} // namespace zelmar
