#pragma once
// The abstract node types of the X3D standard that the other node classes derive
// from: X3DNode (the metadata field), X3DChildNode (container field "children"),
// X3DInfoNode and X3DMetadataNode. None of them is registered.
//
// Node headers hold only the class declarations with their field members
// (forward-declared field classes); fields are made in CreateFieldsAndEvents and
// accessors are defined in the .cpp files.

#include <string>

#include "engine/x3d/x3d_node.h"

namespace zelmar {

class TSFNode;
class TSFString;
class TAbstractMetadataNode;

/* "X3DNode": every X3D node; the metadata field. */
class TAbstractNode : public TX3DNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractNode, TX3DNode)
public:
  /* metadata: SFNode, inputOutput, NULL, chNone; accepts TAbstractMetadataNode. */
  TSFNode *FdMetadata = nullptr;

  TAbstractMetadataNode *Metadata() const;
  void SetMetadata(TAbstractMetadataNode *Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DChildNode": nodes placed among the children of grouping nodes. */
class TAbstractChildNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractChildNode, TAbstractNode)
protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DInfoNode". */
class TAbstractInfoNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractInfoNode, TAbstractChildNode)
};

/* "X3DMetadataNode": a named value carried in the metadata field of a node. */
class TAbstractMetadataNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractMetadataNode, TAbstractNode)
public:
  /* name: SFString, inputOutput, "", chNone. */
  TSFString *FdName = nullptr;
  /* reference: SFString, inputOutput, "", chNone. */
  TSFString *FdReference = nullptr;

  std::string Name() const;
  void SetName(const std::string &Value);
  std::string Reference() const;
  void SetReference(const std::string &Value);
  /* "metadata" in files before X3D 4, "value" from X3D 4 on. */
  std::string ContainerFieldForParent(const TX3DVersion &Version, TX3DNode *ParentNode) const override;

protected:
  void CreateFieldsAndEvents() override;
};

} // namespace zelmar
