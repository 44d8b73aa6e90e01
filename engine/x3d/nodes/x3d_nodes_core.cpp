/*
 * Declares the fields of the metadata nodes and of WorldInfo and gives typed access to them. Each
 * CreateFieldsAndEvents first lets its base class add the common fields, then adds its own with an
 * empty default and keeps the typed pointer. The setters and the title getter work through those
 * pointers, so they may be used only after the fields have been created. Setters pass new values
 * through the field's send methods instead of writing to its items directly.
 */
#include "engine/x3d/nodes/x3d_nodes_core.h"

#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"

namespace zelmar {

// The string is the X3D name that belongs to the class, so it has to match the name used in scene
// files exactly.
ZELMAR_X3D_NODE_CLASS_INFO(TMetadataBooleanNode, TAbstractMetadataNode, "MetadataBoolean")
ZELMAR_X3D_NODE_CLASS_INFO(TMetadataDoubleNode, TAbstractMetadataNode, "MetadataDouble")
ZELMAR_X3D_NODE_CLASS_INFO(TMetadataFloatNode, TAbstractMetadataNode, "MetadataFloat")
ZELMAR_X3D_NODE_CLASS_INFO(TMetadataIntegerNode, TAbstractMetadataNode, "MetadataInteger")
ZELMAR_X3D_NODE_CLASS_INFO(TMetadataSetNode, TAbstractMetadataNode, "MetadataSet")
ZELMAR_X3D_NODE_CLASS_INFO(TMetadataStringNode, TAbstractMetadataNode, "MetadataString")
ZELMAR_X3D_NODE_CLASS_INFO(TWorldInfoNode, TAbstractInfoNode, "WorldInfo")

void TMetadataBooleanNode::CreateFieldsAndEvents()
{
  TAbstractMetadataNode::CreateFieldsAndEvents();
  // The empty initializer list spells out its element type, which gives the field a typed default
  // with no items.
  FdValue = AddField(new TMFBool(this, true, "value", std::initializer_list<bool>{}), chNone);
}

void TMetadataBooleanNode::SetValue(std::span<const bool> Value)
{
  FdValue->SendArray(Value);
}

void TMetadataDoubleNode::CreateFieldsAndEvents()
{
  TAbstractMetadataNode::CreateFieldsAndEvents();
  FdValue = AddField(new TMFDouble(this, true, "value", std::initializer_list<Double>{}), chNone);
}

void TMetadataDoubleNode::SetValue(std::span<const Double> Value)
{
  FdValue->SendArray(Value);
}

void TMetadataFloatNode::CreateFieldsAndEvents()
{
  TAbstractMetadataNode::CreateFieldsAndEvents();
  FdValue = AddField(new TMFFloat(this, true, "value", std::initializer_list<Single>{}), chNone);
}

void TMetadataFloatNode::SetValue(std::span<const Single> Value)
{
  FdValue->SendArray(Value);
}

void TMetadataIntegerNode::CreateFieldsAndEvents()
{
  TAbstractMetadataNode::CreateFieldsAndEvents();
  FdValue = AddField(new TMFInt32(this, true, "value", std::initializer_list<std::int32_t>{}), chNone);
}

void TMetadataIntegerNode::SetValue(std::span<const Integer> Value)
{
  FdValue->SendArray(Value);
}

void TMetadataSetNode::CreateFieldsAndEvents()
{
  TAbstractMetadataNode::CreateFieldsAndEvents();
  // In place of default items this field takes a list of node classes. Naming the abstract
  // metadata class admits every metadata type, including another MetadataSet, so sets can be
  // nested.
  FdValue = AddField(new TMFNode(this, true, "value", {TAbstractMetadataNode::StaticClass()}), chNone);
}

// The parameter type accepts any node pointer, so the compiler does not enforce the metadata
// restriction declared for the field.
void TMetadataSetNode::SetValue(std::span<TX3DNode *const> Value)
{
  FdValue->SendArray(Value);
}

void TMetadataStringNode::CreateFieldsAndEvents()
{
  TAbstractMetadataNode::CreateFieldsAndEvents();
  FdValue = AddField(new TMFString(this, true, "value", std::initializer_list<std::string_view>{}), chNone);
}

void TMetadataStringNode::SetValue(std::span<const std::string> Value)
{
  FdValue->SendArray(Value);
}

// Counterpart of the span overload for callers that already hold a TStringList, sparing them a
// conversion.
void TMetadataStringNode::SetValue(const TStringList &Value)
{
  FdValue->SendList(Value);
}

void TWorldInfoNode::CreateFieldsAndEvents()
{
  TAbstractInfoNode::CreateFieldsAndEvents();
  // The second constructor argument is false for both WorldInfo fields, while the metadata value
  // fields pass true; keep this difference when copying a declaration.
  FdInfo = AddField(new TMFString(this, false, "info", std::initializer_list<std::string_view>{}), chNone);
  FdTitle = AddField(new TSFString(this, false, "title", ""), chNone);
}

void TWorldInfoNode::SetInfo(std::span<const std::string> Value)
{
  FdInfo->SendArray(Value);
}

void TWorldInfoNode::SetInfo(const TStringList &Value)
{
  FdInfo->SendList(Value);
}

// Returns a copy, so the caller's string is not affected by a later SetTitle.
std::string TWorldInfoNode::Title() const
{
  return FdTitle->Value();
}

void TWorldInfoNode::SetTitle(const std::string &Value)
{
  FdTitle->Send(Value);
}

} // namespace zelmar
