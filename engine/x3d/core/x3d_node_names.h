#pragma once
// Name scopes of scene files and the statements that carry names between files.
//
// TX3DNodeNames is one DEF-name scope: (name, node, finished) records. Readers bind
// a node unfinished before its body is read and finished after, so a USE of a node
// from inside itself is told from an ordinary one; writers bind the nodes already
// written to choose between DEF and USE. TX3DPrototypeNames maps prototype names to
// their declarations, TX3DImportableNames each Inline DEF name to the names its
// file EXPORTs. TX3DImport and TX3DExport are the IMPORT and EXPORT statements,
// kept in a node's Imports and Exports lists.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/object.h"
#include "engine/base/string_utils.h"
#include "engine/x3d/core/x3d_node.h"

namespace zelmar {

class TDOMElement;
class TX3DPrototypeBase;
class TX3DReaderNames;

/* Reads the attribute AttributeName of Element and, when present, decodes it with
   DecodeX3DName. For the node names of the XML encoding (DEF, USE, IMPORT, EXPORT). */
bool AttributeX3DName(const TDOMElement &Element, const std::string &AttributeName, std::string &Value);
class TX3DExportList;

/* One DEF-name record. */
struct TX3DNodeNameRec {
  TX3DNode *Node = nullptr; // not owned
  std::string Name;
  bool Finished = false; // false while the node's own content is being read
};

/* A DEF-name scope. With AutoRemove the record of any node destroyed while the
   table exists leaves it; without, records may point at freed nodes and the owner
   must not use them then. Lookups by name and by node are hashed. */
class TX3DNodeNames : public TObject {
  ZELMAR_CLASS_NAME(TX3DNodeNames)
public:
  explicit TX3DNodeNames(bool AutoRemove);
  ~TX3DNodeNames() override;
  TX3DNodeNames(const TX3DNodeNames &) = delete;
  TX3DNodeNames &operator=(const TX3DNodeNames &) = delete;

  bool AutoRemove() const { return FAutoRemove; }
  /* The records held. */
  Integer Count() const { return static_cast<Integer>(FItems.size() - FRemoved); }
  /* A copy of the record at Index, an index of IndexOfNode or IndexOfName (the records
     of destroyed nodes may remain as empty records until the table compacts itself). */
  TX3DNodeNameRec Items(Integer Index) const;

  /* Records Node under BindToName (nothing for an empty name or a null node). A name bound to
     another node is rebound, with a warning unless one of the nodes is a prototype
     instance: the latest binding wins. */
  void Bind(TX3DNode *Node, bool Finished, const std::string &BindToName)
  {
    BindRecord(Node, Finished, BindToName);
  }
  void Bind(TX3DNode *Node, bool Finished) { Bind(Node, Finished, Node->X3DName()); }
  /* Bind, answering the index of the record holding the binding (NoRecord when
     nothing was bound). */
  static constexpr size_t NoRecord = SIZE_MAX;
  size_t BindRecord(TX3DNode *Node, bool Finished, const std::string &BindToName)
  {
    // Most nodes of a file have no name: answered here, without the frame of the binding.
    if (BindToName.empty() || !Node)
      return NoRecord;
    return BindNamedRecord(Node, Finished, BindToName);
  }
  /* The hash of Name in the name index, with the load of its slot started: the index is
     large and read at random, so a reader that learns a name before it binds it (a DEF
     seen before its node is made) lets the cache miss pass meanwhile. Never empty Name. */
  std::uint32_t PrefetchName(std::string_view Name) const;
  /* BindRecord of a name whose hash PrefetchName answered. */
  size_t BindRecord(TX3DNode *Node, bool Finished, const std::string &BindToName, std::uint32_t Hash)
  {
    if (BindToName.empty() || !Node)
      return NoRecord;
    return BindNamedRecord(Node, Finished, BindToName, Hash);
  }
  /* Bind(Node, true, BindToName) after BindRecord(Node, false, BindToName) answered
     Record: no lookup while that record still holds Node under the name. */
  [[gnu::always_inline]] void BindFinished(TX3DNode *Node, const std::string &BindToName, size_t Record)
  {
    if (Record < FItems.size() && FItems[Record].Node == Node &&
        SameShortText(NameOf(FItems[Record]), BindToName))
      FItems[Record].Finished = true;
    else
      Bind(Node, true, BindToName);
  }
  /* The node bound to exactly Name (case-sensitive), with its flag; null (Finished
     untouched) when none. */
  TX3DNode *Bound(const std::string &Name, bool &Finished) const;
  /* Some record holds Node. */
  bool Bound(const TX3DNode *Node) const { return IndexOfNode(Node) != -1; }
  /* The first record holding Node is not finished; false when none holds it. */
  bool IsUnfinished(const TX3DNode *Node) const;
  Integer IndexOfNode(const TX3DNode *Node) const;
  Integer IndexOfName(const std::string &Name) const;
  /* A new table with the same AutoRemove, each node copied through CopyState. */
  std::unique_ptr<TX3DNodeNames> DeepCopy(TX3DNodeDeepCopyState &CopyState) const;
  /* Removes the records holding Node (all of them: a destroyed node must not be
     found under another name either). */
  void DestructionNotification(TX3DNode &Node);
  /* Every record, and their replacement (to undo the bindings of a dropped statement). */
  std::vector<TX3DNodeNameRec> Records() const;
  void SetRecords(std::vector<TX3DNodeNameRec> Records);

private:
  /* A record as held, its name's text in FNameText: a binding writes the text once and
     a record half the size of one with a string of its own (and nothing to destroy).
     An empty name: an empty record. */
  struct TRecord {
    TX3DNode *Node;
    std::uint32_t NameAt;
    std::uint32_t NameSize;
    bool Finished;
  };
  /* The names' text, a name appended at a time. */
  class TNameText {
  public:
    const char *Data() const { return FData.get(); }
    std::size_t Size() const { return FSize; }
    /* Appends Name, answering where it starts. */
    std::uint32_t Append(std::string_view Name);
    /* Drops the text from Size on. */
    void Truncate(std::size_t Size) { FSize = Size; }

  private:
    void Grow(std::size_t Count);
    std::unique_ptr<char[]> FData;
    std::size_t FSize = 0;
    std::size_t FRoom = 0;
  };
  std::string_view NameOf(const TRecord &Rec) const { return {FNameText.Data() + Rec.NameAt, Rec.NameSize}; }
  /* A record of Node and Name, its name appended to Text. */
  static TRecord NewRecord(TNameText &Text, TX3DNode *Node, std::string_view Name, bool Finished)
  {
    return TRecord{Node, Text.Append(Name), static_cast<std::uint32_t>(Name.size()), Finished};
  }
  /* BindRecord of a node and a name. */
  size_t BindNamedRecord(TX3DNode *Node, bool Finished, const std::string &BindToName);
  size_t BindNamedRecord(TX3DNode *Node, bool Finished, const std::string &BindToName, std::uint32_t Hash);
  /* Drops the empty records that destructions leave (so that one costs constant
     time) and renumbers the indexes. */
  void Compact();
  void Reindex();
  /* The first record from Start on holding Node, or FItems.size(). */
  size_t FindNodeFrom(const TX3DNode *Node, size_t Start) const;

  // Both indexes are open-addressed tables with linear probing (power-of-two sizes,
  // at most half full): one flat array each, no allocation per name, and a lookup
  // touches one or two cache lines. Large files bind a million names.
  /* A name: a record index + 1 (0: free slot) with the name's hash. */
  struct TNameSlot {
    std::uint32_t Hash;
    std::uint32_t Record;
  };
  /* A node (null: free slot): the index of its first record and the count of its records. */
  struct TNodeSlot {
    const TX3DNode *Node;
    std::uint32_t First;
    std::uint32_t Count;
  };
  /* The slot holding Name, or the free slot where it would go. */
  size_t NameSlot(std::string_view Name, std::uint32_t Hash) const;
  size_t NodeSlot(const TX3DNode *Node) const;
  /* Indexes record Record under a name not indexed yet. */
  void IndexName(std::uint32_t Hash, size_t Record);
  /* The slot of Node, added with no records when missing. */
  TNodeSlot &IndexNode(const TX3DNode *Node) const;
  /* Makes the index by node when it is not made yet. A reader binds many names and
     rarely asks by node, so that index waits for the first question (or the first
     destruction seen with AutoRemove); then it is kept up to date. */
  void MakeNodeIndex() const;
  void UnindexName(std::string_view Name);
  void UnindexNode(size_t Slot);
  void ClearIndexes();

  std::vector<TRecord> FItems;
  TNameText FNameText;
  std::vector<TNameSlot> FNameSlots;
  mutable std::vector<TNodeSlot> FNodeSlots;
  size_t FNamesIndexed = 0;
  mutable size_t FNodesIndexed = 0;
  mutable bool FNodeIndexMade = false;
  size_t FRemoved = 0; // empty records in FItems
  bool FAutoRemove;
};

/* A prototype-name scope (case-sensitive, in binding order); the declarations are
   not owned, and a freed one is bound no more. */
class TX3DPrototypeNames : public TObject {
  ZELMAR_CLASS_NAME(TX3DPrototypeNames)
public:
  /* Replaces the declaration of an existing name (keeping its position), else appends. */
  void Bind(const std::string &Name, TX3DPrototypeBase *Proto);
  /* The declaration of the first entry named Name; null when none or freed. */
  TX3DPrototypeBase *Bound(const std::string &Name) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  const std::string &Names(Integer Index) const { return FItems.at(static_cast<size_t>(Index)).first; }
  void Assign(const TX3DPrototypeNames &Source) { FItems = Source.FItems; }

private:
  std::vector<std::pair<std::string, std::weak_ptr<TX3DPrototypeBase>>> FItems;
};

/* For each Inline DEF name, the names its file EXPORTs (tables owned). */
class TX3DImportableNames : public TObject {
  ZELMAR_CLASS_NAME(TX3DImportableNames)
public:
  /* Takes Names; an existing entry's table is freed and replaced. */
  void Bind(const std::string &InlineName, std::unique_ptr<TX3DNodeNames> Names);
  /* The table of InlineName; null when none. */
  TX3DNodeNames *Bound(const std::string &InlineName) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }

private:
  std::vector<std::pair<std::string, std::unique_ptr<TX3DNodeNames>>> FItems;
};

/* IMPORT InlineNodeName.ImportedNodeName [AS ImportedNodeAlias]. */
class TX3DImport : public TX3DFileItem {
  ZELMAR_CLASS_NAME(TX3DImport)
public:
  std::string InlineNodeName;
  std::string ImportedNodeName;
  /* Equals ImportedNodeName when no alias was given. */
  std::string ImportedNodeAlias;

  /* Reads the statement (the lexer stands on IMPORT), then resolves it in Reader. */
  void Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader);
  /* Reads an IMPORT element and resolves it; false (with a warning) when a required
     attribute is missing: the statement is dropped. */
  bool ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader);
  void SaveToStream(TX3DWriter &Writer) override;
  std::unique_ptr<TX3DImport> DeepCopy(TX3DNodeDeepCopyState &CopyState) const;
};

/* EXPORT NodeName [AS ExportedAlias]. */
class TX3DExport : public TX3DFileItem {
  ZELMAR_CLASS_NAME(TX3DExport)
public:
  TX3DExport() = default;
  ~TX3DExport() override;
  TX3DExport(const TX3DExport &) = delete;
  TX3DExport &operator=(const TX3DExport &) = delete;

  /* The exported node, not owned; cleared when the node is destroyed. */
  TX3DNode *ExportedNode() const { return FExportedNode; }
  void SetExportedNode(TX3DNode *Value);
  /* The name the node is exported under; empty: the node's own name. */
  std::string ExportedAlias;

  /* Reads the statement (the lexer stands on EXPORT), then resolves it in Reader. */
  void Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader);
  /* Reads an EXPORT element and resolves it; false (with a warning) without
     "localDEF": the statement is dropped. */
  bool ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader);
  /* Writes nothing (with a warning) without a node or for a node without a name. */
  void SaveToStream(TX3DWriter &Writer) override;
  /* The copy made once per CopyState (shared by every list that holds the export). */
  TX3DExport *DeepCopy(TX3DNodeDeepCopyState &CopyState) const;
  void DestructionNotification(TX3DNode &Node);

private:
  friend class TX3DExportList;
  TNodeDestructionNotification Notification()
  {
    return TNodeDestructionNotification::Method<&TX3DExport::DestructionNotification>(this);
  }
  TX3DNode *FExportedNode = nullptr;
  /* The export lists holding this export: it leaves them when destroyed. */
  std::vector<TX3DExportList *> FLists;
};

/* Exports not owned by the list (the nodes' Exports lists own them); an export
   that is destroyed leaves the lists holding it. */
class TX3DExportList : public TObject {
  ZELMAR_CLASS_NAME(TX3DExportList)
public:
  TX3DExportList() = default;
  ~TX3DExportList() override;
  TX3DExportList(const TX3DExportList &) = delete;
  TX3DExportList &operator=(const TX3DExportList &) = delete;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TX3DExport *Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)); }
  void Add(TX3DExport *Item);
  /* Removes every occurrence of Item. */
  void Remove(TX3DExport *Item);
  /* Drops the items from NewCount on. */
  void Truncate(Integer NewCount);
  std::unique_ptr<TX3DExportList> DeepCopy(TX3DNodeDeepCopyState &CopyState) const;

private:
  friend class TX3DExport;
  void Unregister(TX3DExport *Item);
  std::vector<TX3DExport *> FItems;
};

} // namespace zelmar
