#include "engine/x3d/nodes/x3d_nodes_grouping.h"

#include "engine/math/boxes.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TGroupNode, TAbstractGroupingNode, "Group", X3DVersionAtLeast2, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSwitchNode, TAbstractGroupingNode, "Switch", X3DVersionAtLeast2, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTransformNode, TAbstractGroupingNode, "Transform", X3DVersionAtLeast2, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TStaticGroupNode, TAbstractInternalGroupingNode, "StaticGroup", nullptr, true)

void TSwitchNode::CreateFieldsAndEvents()
{
  TAbstractGroupingNode::CreateFieldsAndEvents();
  FdWhichChoice = AddField(new TSFInt32(this, true, "whichChoice", -1), chSwitch2);
}

void TSwitchNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  FdChildren->AddAlternativeName("choice", 2);
}

Integer TSwitchNode::WhichChoice() const
{
  return FdWhichChoice->Value();
}

void TSwitchNode::SetWhichChoice(Integer Value)
{
  FdWhichChoice->Send(Value);
}

void TTransformNode::CreateFieldsAndEvents()
{
  TAbstractGroupingNode::CreateFieldsAndEvents();
  FdCenter = AddField(new TSFVec3f(this, true, "center", TVector3(0, 0, 0)), chTransform);
  FdRotation = AddField(new TSFRotation(this, true, "rotation", TVector3(0, 0, 1), 0), chTransform);
  FdScale = AddField(new TSFVec3f(this, true, "scale", TVector3(1, 1, 1)), chTransform);
  FdScaleOrientation =
      AddField(new TSFRotation(this, true, "scaleOrientation", TVector3(0, 0, 1), 0), chTransform);
  FdTranslation = AddField(new TSFVec3f(this, true, "translation", TVector3(0, 0, 0)), chTransform);
}

TVector3 TTransformNode::Center() const
{
  return FdCenter->Value();
}

void TTransformNode::SetCenter(const TVector3 &Value)
{
  FdCenter->Send(Value);
}

TVector4 TTransformNode::Rotation() const
{
  return FdRotation->Value();
}

void TTransformNode::SetRotation(const TVector4 &Value)
{
  FdRotation->Send(Value);
}

TVector3 TTransformNode::Scale() const
{
  return FdScale->Value();
}

void TTransformNode::SetScale(const TVector3 &Value)
{
  FdScale->Send(Value);
}

TVector4 TTransformNode::ScaleOrientation() const
{
  return FdScaleOrientation->Value();
}

void TTransformNode::SetScaleOrientation(const TVector4 &Value)
{
  FdScaleOrientation->Send(Value);
}

TVector3 TTransformNode::Translation() const
{
  return FdTranslation->Value();
}

void TTransformNode::SetTranslation(const TVector3 &Value)
{
  FdTranslation->Send(Value);
}

void TStaticGroupNode::CreateFieldsAndEvents()
{
  TAbstractInternalGroupingNode::CreateFieldsAndEvents();
  FdChildren =
      AddField(new TMFNode(this, false, "children", {TAbstractChildNode::StaticClass()}), chGroupChildren);
  FdBboxCenter = AddField(new TSFVec3f(this, false, "bboxCenter", TVector3(0, 0, 0)), chVisibleNonGeometry);
  FdBboxSize = AddField(new TSFVec3f(this, false, "bboxSize", TVector3(-1, -1, -1)), chVisibleNonGeometry);
}

void TStaticGroupNode::SetChildren(std::span<TX3DNode *const> Value)
{
  FdChildren->SendArray(Value);
}

TBox3D TStaticGroupNode::BBox() const
{
  return TBox3D::FromCenterSize(FdBboxCenter->Value(), FdBboxSize->Value());
}

void TStaticGroupNode::SetBBox(const TBox3D &Value)
{
  TVector3 Center, Size;
  Value.ToCenterSize(Center, Size);
  FdBboxCenter->Send(Center);
  FdBboxSize->Send(Size);
}

} // namespace zelmar
