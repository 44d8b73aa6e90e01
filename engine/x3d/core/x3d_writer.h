#pragma once
// Writing node graphs as scene files, in the classic encoding (VRML 1.0, VRML 2.0,
// X3D classic) or the X3D XML encoding:
//
//   TFileStream Out(...);
//   SaveX3DClassic(*Root, Out);        // "#X3D V4.0 utf8", PROFILE, COMPONENT, META, nodes
//   SaveX3DXml(*Root, Out, &Options); // the XML prolog, <head>, <Scene>
//
// A node with a name is written in full with DEF the first time and as USE after
// that; the items of a node come back in the order they were read in.

#include <string>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_node_names.h"
#include "engine/x3d/fields/x3d_reader_writer.h"

namespace zelmar {

class TX3DRootNode;

/* The newest X3D version: what nodes without a recorded version are written as. */
inline constexpr TX3DVersion X3DVersion{4, 1};

/* The writing context: the nodes already written, by name. */
class TX3DWriterNames : public TX3DWriter {
  ZELMAR_CLASS_NAME(TX3DWriterNames)
public:
  TX3DWriterNames(TStream &Stream, const TX3DVersion &Version, TX3DEncoding Encoding);
  ~TX3DWriterNames() override;

  TX3DNodeNames &NodeNames() const { return *FNodeNames; }
  /* Puts Value in place of the DEF-name scope and answers the former one. */
  std::unique_ptr<TX3DNodeNames> ReplaceNodeNames(std::unique_ptr<TX3DNodeNames> Value)
  {
    std::swap(Value, FNodeNames);
    return Value;
  }
  /* The node whose content is being written; null at top level. */
  TX3DNode *ParentNode() const { return FParentNode; }
  void SetParentNode(TX3DNode *Value) { FParentNode = Value; }

private:
  std::unique_ptr<TX3DNodeNames> FNodeNames;
  TX3DNode *FParentNode = nullptr;
};

/* The classic encoding in the version the node records (Options may be null). */
void SaveVRMLClassic(TX3DNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options = nullptr);
/* X3D classic or XML; a root node recording VRML (major 2 or less) is written as X3D
   4.1, profile "Interchange", and keeps recording VRML. */
void SaveX3DClassic(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options = nullptr);
void SaveX3DXml(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options = nullptr);
/* The file in Encoding: the header for the version, then the node. AsX3D: a node
   recording VRML (major 2 or less) is written as X3D 4.1, profile "Interchange". The
   node is not changed: generator and source go to the file only. */
void SaveX3DInternal(TX3DNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options,
                     TX3DEncoding Encoding, bool AsX3D = false);

} // namespace zelmar
