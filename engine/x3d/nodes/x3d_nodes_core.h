#pragma once
// The nodes of the X3D Core component: the metadata nodes, which hold named, typed
// values in the metadata field of any node, and WorldInfo. None of their fields
// changes what a scene shows (change kind chNone).

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

class TMFBool;
class TMFDouble;
class TMFFloat;
class TMFInt32;
class TMFNode;
class TMFString;
class TStringList;

/* "MetadataBoolean". */
class TMetadataBooleanNode : public TAbstractMetadataNode {
  ZELMAR_X3D_NODE_CLASS(TMetadataBooleanNode, TAbstractMetadataNode)
public:
  /* value: MFBool, inputOutput, [ ], chNone. */
  TMFBool *FdValue = nullptr;
  void SetValue(std::span<const bool> Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "MetadataDouble". */
class TMetadataDoubleNode : public TAbstractMetadataNode {
  ZELMAR_X3D_NODE_CLASS(TMetadataDoubleNode, TAbstractMetadataNode)
public:
  /* value: MFDouble, inputOutput, [ ], chNone. */
  TMFDouble *FdValue = nullptr;
  void SetValue(std::span<const Double> Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "MetadataFloat". */
class TMetadataFloatNode : public TAbstractMetadataNode {
  ZELMAR_X3D_NODE_CLASS(TMetadataFloatNode, TAbstractMetadataNode)
public:
  /* value: MFFloat, inputOutput, [ ], chNone. */
  TMFFloat *FdValue = nullptr;
  void SetValue(std::span<const Single> Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "MetadataInteger". */
class TMetadataIntegerNode : public TAbstractMetadataNode {
  ZELMAR_X3D_NODE_CLASS(TMetadataIntegerNode, TAbstractMetadataNode)
public:
  /* value: MFInt32, inputOutput, [ ], chNone. */
  TMFInt32 *FdValue = nullptr;
  void SetValue(std::span<const Integer> Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "MetadataSet": further metadata nodes. */
class TMetadataSetNode : public TAbstractMetadataNode {
  ZELMAR_X3D_NODE_CLASS(TMetadataSetNode, TAbstractMetadataNode)
public:
  /* value: MFNode, inputOutput, [ ], chNone; accepts TAbstractMetadataNode. */
  TMFNode *FdValue = nullptr;
  void SetValue(std::span<TX3DNode *const> Value);
  void SetValue(std::initializer_list<TX3DNode *> Value)
  {
    SetValue(std::span<TX3DNode *const>(Value.begin(), Value.size()));
  }

protected:
  void CreateFieldsAndEvents() override;
};

/* "MetadataString". */
class TMetadataStringNode : public TAbstractMetadataNode {
  ZELMAR_X3D_NODE_CLASS(TMetadataStringNode, TAbstractMetadataNode)
public:
  /* value: MFString, inputOutput, [ ], chNone. */
  TMFString *FdValue = nullptr;
  void SetValue(std::span<const std::string> Value);
  void SetValue(const TStringList &Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "WorldInfo": a title and free text about the world. */
class TWorldInfoNode : public TAbstractInfoNode {
  ZELMAR_X3D_NODE_CLASS(TWorldInfoNode, TAbstractInfoNode)
public:
  /* info: MFString, initializeOnly, [ ], chNone. */
  TMFString *FdInfo = nullptr;
  /* title: SFString, initializeOnly, "", chNone. */
  TSFString *FdTitle = nullptr;
  void SetInfo(std::span<const std::string> Value);
  void SetInfo(const TStringList &Value);
  std::string Title() const;
  void SetTitle(const std::string &Value);

protected:
  void CreateFieldsAndEvents() override;
};

} // namespace zelmar
