/*
 * Gives renderers one view of a shape's surface, whatever material node it uses. Each material
 * node creates, on first request, an info object that reads and writes the node's fields directly,
 * so it needs no refresh when a field changes. The traverse state picks the info for the current
 * shape, falling back to one held by the appearance, and asks it for the main texture. The
 * appearance also enumerates its child nodes, and line types are converted to and from their X3D
 * numbers.
 */
#include "engine/x3d/nodes/x3d_nodes_shape.h"

#include <memory>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_material_info.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

namespace {

/* The appearance's own texture, for materials without a texture of their own. */
TAbstractTextureNode *AppearanceTexture(TAppearanceNode *Appearance)
{
  return Appearance ? Appearance->Texture() : nullptr;
}

/* The main texture of a one-sided material: its own texture field when it holds a single
   texture, else the appearance's texture (index -1). The texture-coordinate index of a
   mapping name is -1 until geometry nodes resolve mappings. */
TAbstractTextureNode *OneSidedMainTexture(TAbstractSingleTextureNode *OwnTexture, TAppearanceNode *Appearance,
                                          Integer &TexCoordIndex)
{
  TexCoordIndex = -1;
  if (OwnTexture)
    return OwnTexture;
  return AppearanceTexture(Appearance);
}

// Only the first item of the list counts. Callers pass the base class's value as the fallback, so
// an empty field means the value worked out by TPhongMaterialInfo.
TVector3 FirstOr(const TMFColor &Field, const TVector3 &Fallback)
{
  return Field.Items().Count() > 0 ? Field.Items()[0] : Fallback;
}

// Holds no copies of material values: each getter asks the node at the time of the call, and
// setters go through the node's own accessors. FNode does not own the node; it is the node that
// holds this object.
class TMaterialNodeInfo final : public TPhongMaterialInfo {
public:
  explicit TMaterialNodeInfo(TMaterialNode *Node) : TPhongMaterialInfo(Node), FNode(Node) {}
  TVector3 EmissiveColor() override { return FNode->EmissiveColor(); }
  void SetEmissiveColor(const TVector3 &Value) override { FNode->SetEmissiveColor(Value); }
  Single Transparency() override { return FNode->Transparency(); }
  void SetTransparency(Single Value) override { FNode->SetTransparency(Value); }
  TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *) override
  {
    // This overload has no use for the coordinate index, but the shared helper writes one.
    Integer Index;
    return OneSidedMainTexture(FNode->DiffuseTexture(), Appearance, Index);
  }
  TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *, TAbstractGeometryNode *,
                                    Integer &TexCoordIndex) override
  {
    return OneSidedMainTexture(FNode->DiffuseTexture(), Appearance, TexCoordIndex);
  }
  TVector3 DiffuseColor() override { return FNode->DiffuseColor(); }
  void SetDiffuseColor(const TVector3 &Value) override { FNode->SetDiffuseColor(Value); }
  TVector3 SpecularColor() override { return FNode->SpecularColor(); }
  void SetSpecularColor(const TVector3 &Value) override { FNode->SetSpecularColor(Value); }
  // The node has no ambient colour, only an intensity that scales the diffuse colour: diffuse
  // (0.8, 0.8, 0.8) with intensity 0.2 gives (0.16, 0.16, 0.16).
  TVector3 AmbientColor() override { return FNode->DiffuseColor() * FNode->AmbientIntensity(); }
  Single Shininess() override { return FNode->Shininess(); }
  TVector3 MirrorColor() override
  {
    // Mirror is a single number, spread over the three channels as a grey: 0.3 becomes (0.3, 0.3,
    // 0.3).
    const Single M = FNode->Mirror();
    return TVector3(M, M, M);
  }
  TVector3 ReflSpecular() override
  {
    // The qualified name calls the base version directly. A plain ReflSpecular() would be
    // dispatched to this override again and never end. The three methods below rely on the same
    // thing.
    return FirstOr(*FNode->FdReflSpecular, TPhongMaterialInfo::ReflSpecular());
  }
  TVector3 ReflDiffuse() override
  {
    return FirstOr(*FNode->FdReflDiffuse, TPhongMaterialInfo::ReflDiffuse());
  }
  TVector3 TransSpecular() override
  {
    return FirstOr(*FNode->FdTransSpecular, TPhongMaterialInfo::TransSpecular());
  }
  TVector3 TransDiffuse() override
  {
    return FirstOr(*FNode->FdTransDiffuse, TPhongMaterialInfo::TransDiffuse());
  }
  Single ReflSpecularExp() override { return FNode->ReflSpecularExp(); }
  Single TransSpecularExp() override { return FNode->TransSpecularExp(); }

private:
  TMaterialNode *FNode;
};

// The same live view for physical materials. The base texture takes the role the diffuse texture
// has in Phong materials, with the same fallback to the appearance's texture.
class TPhysicalMaterialNodeInfo final : public TPhysicalMaterialInfo {
public:
  explicit TPhysicalMaterialNodeInfo(TPhysicalMaterialNode *Node) : TPhysicalMaterialInfo(Node), FNode(Node)
  {
  }
  TVector3 EmissiveColor() override { return FNode->EmissiveColor(); }
  void SetEmissiveColor(const TVector3 &Value) override { FNode->SetEmissiveColor(Value); }
  Single Transparency() override { return FNode->Transparency(); }
  void SetTransparency(Single Value) override { FNode->SetTransparency(Value); }
  TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *) override
  {
    Integer Index;
    return OneSidedMainTexture(FNode->BaseTexture(), Appearance, Index);
  }
  TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *, TAbstractGeometryNode *,
                                    Integer &TexCoordIndex) override
  {
    return OneSidedMainTexture(FNode->BaseTexture(), Appearance, TexCoordIndex);
  }
  TVector3 BaseColor() override { return FNode->BaseColor(); }
  void SetBaseColor(const TVector3 &Value) override { FNode->SetBaseColor(Value); }
  Single Metallic() override { return FNode->Metallic(); }
  Single Roughness() override { return FNode->Roughness(); }

private:
  TPhysicalMaterialNode *FNode;
};

// With no lighting, the emissive colour is the visible one, so the emissive texture serves as the
// main texture.
class TUnlitMaterialNodeInfo final : public TUnlitMaterialInfo {
public:
  explicit TUnlitMaterialNodeInfo(TUnlitMaterialNode *Node) : TUnlitMaterialInfo(Node), FNode(Node) {}
  TVector3 EmissiveColor() override { return FNode->EmissiveColor(); }
  void SetEmissiveColor(const TVector3 &Value) override { FNode->SetEmissiveColor(Value); }
  Single Transparency() override { return FNode->Transparency(); }
  void SetTransparency(Single Value) override { FNode->SetTransparency(Value); }
  TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *) override
  {
    Integer Index;
    return OneSidedMainTexture(FNode->EmissiveTexture(), Appearance, Index);
  }
  TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *, TAbstractGeometryNode *,
                                    Integer &TexCoordIndex) override
  {
    return OneSidedMainTexture(FNode->EmissiveTexture(), Appearance, TexCoordIndex);
  }

private:
  TUnlitMaterialNode *FNode;
};

// Presents a two-sided material as an ordinary Phong one, using its front colours. It consults no
// texture of its own, so the main texture is the appearance's.
class TTwoSidedMaterialNodeInfo final : public TPhongMaterialInfo {
public:
  explicit TTwoSidedMaterialNodeInfo(TTwoSidedMaterialNode *Node) : TPhongMaterialInfo(Node), FNode(Node) {}
  TVector3 EmissiveColor() override { return FNode->EmissiveColor(); }
  void SetEmissiveColor(const TVector3 &Value) override { FNode->SetEmissiveColor(Value); }
  Single Transparency() override { return FNode->Transparency(); }
  void SetTransparency(Single Value) override { FNode->SetTransparency(Value); }
  TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *) override
  {
    return AppearanceTexture(Appearance);
  }
  TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *, TAbstractGeometryNode *,
                                    Integer &TexCoordIndex) override
  {
    TexCoordIndex = -1;
    return AppearanceTexture(Appearance);
  }
  TVector3 DiffuseColor() override
  {
    // The flag is a member of this object, which the node keeps for reuse, so it carries over from
    // one call to the next; colours may be asked for very often.
    if (FNode->SeparateBackColor())
      WriteWarningOnceFormat(
          FWarningSeparateBackColorDone,
          "TwoSidedMaterial X3D node (%s) with SeparateBackColor = true is not supported yet",
          {FNode->DescriptiveName()});
    return FNode->DiffuseColor();
  }
  void SetDiffuseColor(const TVector3 &Value) override { FNode->SetDiffuseColor(Value); }
  TVector3 SpecularColor() override { return FNode->SpecularColor(); }
  void SetSpecularColor(const TVector3 &Value) override { FNode->SetSpecularColor(Value); }
  TVector3 AmbientColor() override { return FNode->DiffuseColor() * FNode->AmbientIntensity(); }
  Single Shininess() override { return FNode->Shininess(); }
  TVector3 MirrorColor() override { return TVector3(0, 0, 0); }

private:
  TTwoSidedMaterialNode *FNode;
  bool FWarningSeparateBackColorDone = false;
};

// Stands in when an appearance has no usable material node: opaque, unlit white, so an appearance
// texture keeps its own colours. The setters do nothing because there is no material node to store
// the value in.
class TAppearanceFallbackMaterialInfo final : public TUnlitMaterialInfo {
public:
  using TUnlitMaterialInfo::TUnlitMaterialInfo;
  TVector3 EmissiveColor() override { return TVector3(1, 1, 1); }
  void SetEmissiveColor(const TVector3 &) override {}
  Single Transparency() override { return 0; }
  void SetTransparency(Single) override {}
  TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *) override
  {
    return AppearanceTexture(Appearance);
  }
  TAbstractTextureNode *MainTexture(TAppearanceNode *Appearance, const TVRML1State *, TAbstractGeometryNode *,
                                    Integer &TexCoordIndex) override
  {
    TexCoordIndex = -1;
    return AppearanceTexture(Appearance);
  }
};

// An empty field is skipped. Null therefore means "carry on", both for a missing child and for a
// callback that found nothing.
void *OfferChild(TX3DNode *Parent, TX3DNode *Child, const TEnumerateChildrenFunction &Func)
{
  return Child ? Func(Parent, Child) : nullptr;
}

} // namespace

// Offers the children in a fixed order, the shaders in list order. The first non-null result from
// Func ends the walk and is returned, so a search stops at its first match; null means that every
// child was offered.
void *TAppearanceNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (void *R = OfferChild(this, FdFillProperties->Value(), Func))
    return R;
  if (void *R = OfferChild(this, FdLineProperties->Value(), Func))
    return R;
  if (void *R = OfferChild(this, FdMaterial->Value(), Func))
    return R;
  for (Integer I = 0; I < FdShaders->Count(); ++I)
    if (void *R = OfferChild(this, FdShaders->Items(I), Func))
      return R;
  if (void *R = OfferChild(this, FdTexture->Value(), Func))
    return R;
  return OfferChild(this, FdTextureTransform->Value(), Func);
}

// The first match in list order wins and shaders of other types are passed over. A null item fails
// the cast and is passed over too.
TCommonSurfaceShaderNode *TAppearanceNode::CommonSurfaceShader() const
{
  for (Integer I = 0; I < FdShaders->Count(); ++I)
    if (auto *Shader = dynamic_cast<TCommonSurfaceShaderNode *>(FdShaders->Items(I)))
      return Shader;
  return nullptr;
}

// Created on first use and kept by the appearance. Callers get a borrowed pointer, the same one on
// each call, and must not delete it.
TMaterialInfo *TAppearanceNode::FallbackMaterialInfo()
{
  if (!FFallbackMaterialInfo)
    FFallbackMaterialInfo = std::make_unique<TAppearanceFallbackMaterialInfo>(this);
  return FFallbackMaterialInfo.get();
}

// Numbers 2 to 5 have their own styles. The value 1 and any number outside the range read as
// solid, so an unknown line type in a file still draws a line.
TLineType TLinePropertiesNode::LineType() const
{
  switch (FdLinetype->Value()) {
  case 2:
    return ltDashed;
  case 3:
    return ltDotted;
  case 4:
    return ltDashedDotted;
  case 5:
    return ltDashDotDot;
  default:
    return ltSolid;
  }
}

// The inverse of LineType for all five styles: ltDotted sends 3, which reads back as ltDotted. The
// numbers in the two methods must be changed together.
void TLinePropertiesNode::SetLineType(TLineType Value)
{
  switch (Value) {
  case ltSolid:
    FdLinetype->Send(1);
    return;
  case ltDashed:
    FdLinetype->Send(2);
    return;
  case ltDotted:
    FdLinetype->Send(3);
    return;
  case ltDashedDotted:
    FdLinetype->Send(4);
    return;
  case ltDashDotDot:
    FdLinetype->Send(5);
    return;
  }
  // Every named style returns above, so this is reached only by a value outside them, such as a
  // style added to TLineType without a case here.
  throw EInternalError("TLinePropertiesNode.SetLineType:this Value not implemented");
}

// The info object is built once and owned by the node, so the pointer stays the same between
// calls. The other material nodes below follow the same pattern with their own info classes.
TMaterialInfo *TMaterialNode::MaterialInfo()
{
  if (!FMaterialInfo)
    FMaterialInfo = std::make_unique<TMaterialNodeInfo>(this);
  return FMaterialInfo.get();
}

Single TMaterialNode::Opacity() const
{
  return 1 - Transparency();
}

Single TMaterialNode::ShininessExp() const
{
  // Maps the X3D range 0..1 to an exponent of 0..128 and clamps what falls outside: 0.2 gives
  // 25.6, while 1.5 gives 192 and is cut to 128.
  const Single Result = Shininess() * 128;
  if (Result < 0)
    return 0;
  if (Result > 128)
    return 128;
  return Result;
}

// The comparisons are exact, so a diffuse component of 0.001 already makes the material a lit one.
// The emissive colour is not examined: a material that is black throughout also counts as emissive
// only.
bool TMaterialNode::IsEmissiveOnly() const
{
  const TVector3 D = DiffuseColor();
  const TVector3 S = SpecularColor();
  return AmbientIntensity() == 0 && D.X == 0 && D.Y == 0 && D.Z == 0 && S.X == 0 && S.Y == 0 && S.Z == 0;
}

// Clears exactly the three values that IsEmissiveOnly tests, so that method returns true
// afterwards. The emissive colour and transparency are left as they were.
void TMaterialNode::MakeEmissiveOnly()
{
  SetDiffuseColor(TVector3(0, 0, 0));
  SetSpecularColor(TVector3(0, 0, 0));
  SetAmbientIntensity(0);
}

TMaterialInfo *TPhysicalMaterialNode::MaterialInfo()
{
  if (!FMaterialInfo)
    FMaterialInfo = std::make_unique<TPhysicalMaterialNodeInfo>(this);
  return FMaterialInfo.get();
}

TMaterialInfo *TTwoSidedMaterialNode::MaterialInfo()
{
  if (!FMaterialInfo)
    FMaterialInfo = std::make_unique<TTwoSidedMaterialNodeInfo>(this);
  return FMaterialInfo.get();
}

TMaterialInfo *TUnlitMaterialNode::MaterialInfo()
{
  if (!FMaterialInfo)
    FMaterialInfo = std::make_unique<TUnlitMaterialNodeInfo>(this);
  return FMaterialInfo.get();
}

void TUnlitMaterialNode::AfterCreate()
{
  TAbstractOneSidedMaterialNode::AfterCreate();
  FdEmissiveColor->SetValue(TVector3(1, 1, 1));
  // Takes the value just set as the field's default, so white must be set first. Without this step
  // the field would hold white while its default stayed at the earlier value.
  FdEmissiveColor->AssignDefaultValueFromValue();
}

TMaterialInfo *TX3DGraphTraverseState::MaterialInfo() const
{
  // A VRML 1.0 shape (no shape node) would take its material from the VRML 1.0 state;
  // the VRML 1.0 Material gives no material information yet.
  if (!ShapeNode)
    if (auto *Material1 = dynamic_cast<TMaterialNode_1 *>(VRML1State().Material()))
      return Material1->MaterialInfo(0);
  // A shape without an appearance has no material information, so callers must be ready for null.
  // This check also guards the uses of Appearance below.
  if (!ShapeNode || !Appearance)
    return nullptr;
  // The first CommonSurfaceShader of the appearance would come first; that node gives
  // no material information yet.
  if (auto *Material = dynamic_cast<TAbstractMaterialNode *>(Appearance->FdMaterial->Value()))
    return Material->MaterialInfo();
  // Reached when the material field is empty or holds a node that is not a material. A shape with
  // an appearance thus gets an info object in every case where its material node is missing.
  return Appearance->FallbackMaterialInfo();
}

// The choice between the material's own texture and the appearance's is left to the info object.
// No information means no texture.
TAbstractTextureNode *TX3DGraphTraverseState::MainTexture() const
{
  TMaterialInfo *Info = MaterialInfo();
  return Info != nullptr ? Info->MainTexture(Appearance, FVRML1State.get()) : nullptr;
}

TAbstractTextureNode *TX3DGraphTraverseState::MainTextureWithCoordIndex(Integer &CoordIndex) const
{
  // Set before anything can return, so the caller gets a defined index on each path, including
  // those without a material.
  CoordIndex = -1;
  TMaterialInfo *Info = MaterialInfo();
  if (Info == nullptr)
    return nullptr;
  // Geometry may be null, when there is no shape node or the shape has none, and is passed on as
  // such.
  TAbstractGeometryNode *Geometry = ShapeNode != nullptr ? ShapeNode->Geometry() : nullptr;
  return Info->MainTexture(Appearance, FVRML1State.get(), Geometry, CoordIndex);
}

// Null covers three cases alike: no appearance, an empty blendMode field, and a node of another
// type in it.
TBlendModeNode *TX3DGraphTraverseState::BlendMode() const
{
  return Appearance != nullptr ? dynamic_cast<TBlendModeNode *>(Appearance->FdBlendMode->Value()) : nullptr;
}

} // namespace zelmar
