#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"

namespace zelmar {

namespace {

/* A VRML 1.0 grouping node holds the child nodes written in its body. */
void AllowVRML1Children(TX3DNode &Node)
{
  Node.SetVRML1ChildrenAllowed(true);
  Node.SetVRML1ChildrenParsingAllowed(true);
}

} // namespace

void TAbstractIndexedNode_1::AfterCreate()
{
  TAbstractGeometryNode_1::AfterCreate();
  // One face or line per written line.
  FdCoordIndex->SetBreakLineAfterNegative(true);
  FdTextureCoordIndex->SetBreakLineAfterNegative(true);
}

void TPointLightNode_1::AfterCreate()
{
  TAbstractPointLightNode::AfterCreate();
  FdLocation->SetValue(TVector3(0, 0, 1));
  FdLocation->AssignDefaultValueFromValue();
}

void TSpotLightNode_1::AfterCreate()
{
  TAbstractPositionalLightNode::AfterCreate();
  FdLocation->SetValue(TVector3(0, 0, 1));
  FdLocation->AssignDefaultValueFromValue();
}

void TGroupNode_1::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  AllowVRML1Children(*this);
}

void TSeparatorNode_1::AfterCreate()
{
  TAbstractSeparatorNode_1::AfterCreate();
  AllowVRML1Children(*this);
}

void TSwitchNode_1::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  AllowVRML1Children(*this);
}

void TTransformSeparatorNode_1::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  AllowVRML1Children(*this);
}

void TLODNode_1::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  AllowVRML1Children(*this);
}

void TWWWAnchorNode_1::AfterCreate()
{
  TAbstractSeparatorNode_1::AfterCreate();
  AllowVRML1Children(*this);
}

void TWWWInlineNode_1::AfterCreate()
{
  TInlineNode::AfterCreate();
  // Holds the loaded model as its VRML 1.0 child, but a file cannot put children here.
  SetVRML1ChildrenAllowed(true);
  FdUrl->AddAlternativeName("name", 1);
  FdUrl->Items().Clear();
  FdUrl->Items().Add("");
  FdUrl->AssignDefaultValueFromValue();
  FdBboxSize->SetValue(TVector3(0, 0, 0));
  FdBboxSize->AssignDefaultValueFromValue();
}

// Cameras ------------------------------------------------------------------------------------

TSFVec3f *TAbstractCameraNode_1::PositionField() const
{
  return FdPosition;
}

} // namespace zelmar
