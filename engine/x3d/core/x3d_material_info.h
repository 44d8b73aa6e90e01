#pragma once
// Material information: one interface through which the renderer and the scene read
// the parameters of any material (X3D Material, PhysicalMaterial, UnlitMaterial,
// TwoSidedMaterial, the VRML 1.0 Material, CommonSurfaceShader, or an Appearance
// without material). A material node creates its information object on first request
// and owns it; the object caches nothing and reads the node's fields on every query.

#include "engine/base/base_types.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

class TX3DNode;
class TAppearanceNode;
class TVRML1State;
class TAbstractGeometryNode;
class TAbstractTextureNode;

class TMaterialInfo {
public:
  explicit TMaterialInfo(TX3DNode *ANode) : FNode(ANode) {}
  virtual ~TMaterialInfo() = default;
  TMaterialInfo(const TMaterialInfo &) = delete;
  TMaterialInfo &operator=(const TMaterialInfo &) = delete;

  /* The node described (owns this object). */
  TX3DNode *Node() const { return FNode; }

  /* The colour that the material mainly shows (Phong: diffuse, physical: base, unlit: emissive). */
  virtual TVector3 MainColor() = 0;
  virtual void SetMainColor(const TVector3 &Value) = 0;
  virtual TVector3 EmissiveColor() = 0;
  virtual void SetEmissiveColor(const TVector3 &Value) = 0;
  /* 0 opaque, 1 invisible. */
  virtual Single Transparency() = 0;
  virtual void SetTransparency(Single Value) = 0;
  /* The texture that modulates the main colour, or null. */
  virtual TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *VRML1State) = 0;
  /* The same texture, with the index of the texture coordinates it uses in Geometry
     (-1: the default ones). */
  virtual TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *VRML1State,
                                            TAbstractGeometryNode *Geometry, Integer &TexCoordIndex) = 0;

  /* 1 - Transparency, not clamped. */
  Single Opacity() { return 1 - Transparency(); }
  /* SetTransparency(OpacityToTransparency(Value)): clamped, with a warning once per process. */
  void SetOpacity(Single Value);

private:
  TX3DNode *FNode;
};

/* Phong materials. The derived defaults go through the virtual operations. */
class TPhongMaterialInfo : public TMaterialInfo {
public:
  using TMaterialInfo::TMaterialInfo;

  TVector3 MainColor() override { return DiffuseColor(); }
  void SetMainColor(const TVector3 &Value) override { SetDiffuseColor(Value); }

  virtual TVector3 DiffuseColor() = 0;
  virtual void SetDiffuseColor(const TVector3 &Value) = 0;
  virtual TVector3 SpecularColor() = 0;
  virtual void SetSpecularColor(const TVector3 &Value) = 0;
  virtual TVector3 AmbientColor() = 0;
  /* 0..1. */
  virtual Single Shininess() = 0;
  virtual TVector3 MirrorColor() = 0;
  /* (Transparency, Transparency, Transparency). */
  virtual TVector3 TransparencyColor();
  /* MirrorColor. */
  virtual TVector3 ReflSpecular();
  /* DiffuseColor. */
  virtual TVector3 ReflDiffuse();
  /* TransparencyColor. */
  virtual TVector3 TransSpecular();
  /* DiffuseColor * TransparencyColor, component by component. */
  virtual TVector3 TransDiffuse();
  /* 1000000. */
  virtual Single ReflSpecularExp();
  /* 1000000. */
  virtual Single TransSpecularExp();

  /* Shininess * 128, clamped to 0..128. */
  Single ShininessExp();
  /* Ambient, diffuse and specular colours all exactly (0, 0, 0): no lighting needed. */
  bool PureEmissive();
};

/* Physically based materials. */
class TPhysicalMaterialInfo : public TMaterialInfo {
public:
  using TMaterialInfo::TMaterialInfo;

  TVector3 MainColor() override { return BaseColor(); }
  void SetMainColor(const TVector3 &Value) override { SetBaseColor(Value); }

  virtual TVector3 BaseColor() = 0;
  virtual void SetBaseColor(const TVector3 &Value) = 0;
  virtual Single Metallic() = 0;
  virtual Single Roughness() = 0;
};

/* Unlit materials: the emissive colour is the main colour. */
class TUnlitMaterialInfo : public TMaterialInfo {
public:
  using TMaterialInfo::TMaterialInfo;

  TVector3 MainColor() override { return EmissiveColor(); }
  void SetMainColor(const TVector3 &Value) override { SetEmissiveColor(Value); }
};

} // namespace zelmar
