#pragma once
// The nodes the scene file readers make themselves: TX3DRootNode, the top of every
// graph read from a file (a group that also carries the file's header: version,
// profile, components, META entries, unit scale and its top-level name tables), and
// TX3DUnknownNode, which stands for a node of a type nothing serves.
//
// A root node returned by a reader belongs to the caller; TX3DNodeOwner frees it
// (FreeIfUnused) at the end of a scope:
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassicFromString(Text, BaseUrl));

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/string_list.h"
#include "engine/x3d/core/x3d_node_names.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"

namespace zelmar {

class TMFNode;

/* Frees a node its owner holds (FreeIfUnused). */
struct TX3DNodeFreer {
  void operator()(TX3DNode *Node) const { Node->FreeIfUnused(); }
};
template <class T> using TX3DNodeOwner = std::unique_ptr<T, TX3DNodeFreer>;

/* Case-sensitive string-to-integer dictionary, enumerated in insertion order. */
class TStringIntegerMap : public TObject {
  ZELMAR_CLASS_NAME(TStringIntegerMap)
public:
  using TPair = std::pair<std::string, Integer>;
  Integer Count() const { return static_cast<Integer>(FPairs.size()); }
  /* Adds the pair or replaces the value of an existing key. */
  void SetValue(const std::string &Key, Integer Value);
  bool TryGetValue(const std::string &Key, Integer &Value) const;
  void Clear() { FPairs.clear(); }
  void Assign(const TStringIntegerMap &Source) { FPairs = Source.FPairs; }
  std::vector<TPair>::const_iterator begin() const { return FPairs.begin(); }
  std::vector<TPair>::const_iterator end() const { return FPairs.end(); }

private:
  std::vector<TPair> FPairs;
};

/* The root of a graph read from a file: a group ("Group", never registered). */
class TX3DRootNode : public TGroupNode {
  ZELMAR_X3D_NODE_CLASS(TX3DRootNode, TGroupNode)
public:
  /* The file version recorded (by the readers, ForceSaveAsX3D or loaders). */
  bool HasForceVersion = false;
  TX3DVersion ForceVersion;
  /* True: saving writes the contents as the top-level statements of a file. */
  bool SaveAsRootNode = true;
  /* The X3D profile; written as "Interchange" when empty. */
  std::string Profile;
  /* COMPONENT statements: name to level. */
  TStringIntegerMap Components;
  /* META statements. */
  TStringStringMap Meta;
  /* The UNIT length conversion factor of the file. */
  Single Scale = 1;
  /* What the reader skipped: statements it could not read, unknown fields (XML:
     attributes naming no field). */
  Integer SkippedStatements = 0;
  Integer UnknownFields = 0;
  /* The top-level name tables of the file, taken over from the reader (may be null). */
  std::unique_ptr<TX3DPrototypeNames> PrototypeNames;
  std::unique_ptr<TX3DExportList> ExportedNames;
  std::unique_ptr<TX3DNodeNames> ImportedNames;

  /* A top-level node of a file: with TopLevelCheck a metadata node goes to the root's
     metadata (into a MetadataSet "ContainerForAllMetadataValues"), any other node to
     children, with a warning when it does not belong at the top level; without,
     every node goes to children. */
  void AddRootNode(TX3DNode *Node, bool TopLevelCheck);
  /* Warns (category "VRML/X3D") when Node does not belong at the top level of a file. */
  static void CheckTopLevelNode(const TX3DNode *Node);
  /* Makes the root an X3D file of that version and profile, unless it already
     records an X3D version. Raises Exception for AMajor below 3. */
  void ForceSaveAsX3D(Integer AMajor, Integer AMinor, const std::string &AProfile);
  /* Copies the version, scale, profile, components and META entries of Source. */
  void AssignHeader(const TX3DRootNode &Source);
  /* Appends an EXPORT of Node (under ExportedName) to the statements and to
     ExportedNames. Raises Exception for a node without a name. */
  void ExportNodeAs(TX3DNode *Node, const std::string &ExportedName);

  void SaveToStream(TX3DWriter &Writer) override;
  TX3DNode *DeepCopyWithState(TX3DNodeDeepCopyState &CopyState) override;
  /* False: traversal pushes no state for the root, so its unit scale stays in the
     state its caller pushed. */
  bool SeparateGroup() const override;

protected:
  /* Attaches the transform functionality that applies Scale. */
  void AfterCreate() override;
};

/* Makes the DEF names in the graph below Node unique: the node met first (depth first)
   keeps a name, later ones get Prefix_N with the first free N; unnamed nodes at the
   ends of routes are named after their type. */
void FixNames(TX3DNode *Node);
/* The numbering rule of FixNames (the writer's too): a name ending in "_" and a number
   gives (the name up to the "_", that number + 1); any other name (name + "_", 2). */
void SplitNumberedName(const std::string &Name, std::string &Prefix, Int64 &Start);

/* A node of a type that neither a prototype nor a registered class serves. Its content
   is kept as read: the raw text of the classic body between the braces, or the XML
   element's attributes (other than DEF, USE and containerField) and its inner markup.
   Written in the encoding it was read from, the content comes back unchanged; in the
   other encoding the node is written with an empty body and a warning. */
class TX3DUnknownNode : public TX3DNode {
  ZELMAR_X3D_NODE_CLASS(TX3DUnknownNode, TX3DNode)
public:
  /* What the node's content was read from. */
  enum TContentKind { ckNone, ckClassic, ckXml };
  using TXmlAttributes = std::vector<std::pair<std::string, std::string>>;

  /* The node of type TypeName. (Create without a type raises Exception.) */
  static TX3DUnknownNode *CreateUnknown(const std::string &X3DName, const std::string &BaseUrl,
                                        const std::string &TypeName);
  /* Its creation takes the type from CreateUnknown. */
  static constexpr bool FieldsSameForEveryNode = false;
  std::string X3DType() const override { return FX3DType; }
  TX3DNode *CreateEmptyCopy() const override;
  /* Keeps the body up to its matching brace as raw text, with a warning. */
  void Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader) override;

  TContentKind ContentKind() const { return FContentKind; }
  /* The classic body text, or the inner XML markup. */
  const std::string &Content() const { return FContent; }
  const TXmlAttributes &XmlAttributes() const { return FXmlAttributes; }
  void SetClassicContent(std::string Body);
  void SetXmlContent(TXmlAttributes Attributes, std::string InnerMarkup);
  void NodeSaveToStream(TX3DWriter &Writer, const std::string &ContainerField) override;

protected:
  void CreateFieldsAndEvents() override;

private:
  std::string FX3DType;
  TContentKind FContentKind = ckNone;
  std::string FContent;
  TXmlAttributes FXmlAttributes;
};

} // namespace zelmar
