/*
 * Gives the abstract base node classes their common fields and the accessors over them. Each
 * CreateFieldsAndEvents runs its parent's version first, so a metadata node also has a metadata
 * field of its own. Getters read straight from the field, while setters pass the new value through
 * the field's Send.
 */
#include "engine/x3d/x3d_nodes_abstract.h"

#include "engine/x3d/x3d_fields_node.h"
#include "engine/x3d/x3d_fields_string.h"

namespace zelmar {

ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractNode, TX3DNode, "X3DNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractChildNode, TAbstractNode, "X3DChildNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractInfoNode, TAbstractChildNode, "X3DInfoNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractMetadataNode, TAbstractNode, "X3DMetadataNode")

void TAbstractNode::CreateFieldsAndEvents()
{
  TX3DNode::CreateFieldsAndEvents();
  FdMetadata = AddField(new TSFNode(this, true, "metadata", {TAbstractMetadataNode::StaticClass()}), chNone);
}

TAbstractMetadataNode *TAbstractNode::Metadata() const
{
  // Null when the field is empty or its node is not a metadata node, as the cast then fails.
  return dynamic_cast<TAbstractMetadataNode *>(FdMetadata->Value());
}

void TAbstractNode::SetMetadata(TAbstractMetadataNode *Value)
{
  FdMetadata->Send(Value);
}

void TAbstractChildNode::CreateFieldsAndEvents()
{
  TAbstractNode::CreateFieldsAndEvents();
  // Set after the inherited call, so this name wins over one set there.
  SetDefaultContainerField("children");
}

void TAbstractMetadataNode::CreateFieldsAndEvents()
{
  TAbstractNode::CreateFieldsAndEvents();
  FdName = AddField(new TSFString(this, true, "name", ""), chNone);
  FdReference = AddField(new TSFString(this, true, "reference", ""), chNone);
  SetDefaultContainerField("metadata");
}

std::string TAbstractMetadataNode::Name() const
{
  return FdName->Value();
}

void TAbstractMetadataNode::SetName(const std::string &Value)
{
  FdName->Send(Value);
}

std::string TAbstractMetadataNode::Reference() const
{
  return FdReference->Value();
}

void TAbstractMetadataNode::SetReference(const std::string &Value)
{
  FdReference->Send(Value);
}

std::string TAbstractMetadataNode::ContainerFieldForParent(const TX3DVersion &Version, TX3DNode *) const
{
  // Only the major version counts, the parent is ignored: 3.3 gives "metadata", 4.0 gives "value".
  return Version.Major < 4 ? "metadata" : "value";
}

} // namespace zelmar
