#pragma once
// Reading scene files in the classic encoding (Inventor 1.0, VRML 1.0, VRML 2.0 and
// X3D classic) into a node graph under a TX3DRootNode:
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassic("castle.x3dv"));
//
// TX3DReaderNames is the reading context of one name scope: DEF names, prototype
// names, IMPORTed names, the file's EXPORTs and what each Inline exports. A syntax
// error at file level ends the reading with the warning "Error when reading, will
// skip the rest of X3D file: ..." and keeps every statement completed before it.
//
// Input is untrusted: node nesting and the count of nodes (those read and those
// made by prototype expansion, shared by every scope of one load) are bounded by
// Limits() (X3DMaxNestingDepth, X3DMaxNodes). A statement that cannot be read is
// skipped up to its end with a warning, and reading goes on with the next one.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/streams.h"
#include "engine/base/string_utils.h"
#include "engine/x3d/core/x3d_node_names.h"
#include "engine/x3d/core/x3d_root_node.h"

namespace zelmar {

class TX3DPrototypeBase;

/* The reading context of one name scope. */
class TX3DReaderNames : public TX3DReader {
  ZELMAR_CLASS_NAME(TX3DReaderNames)
public:
  TX3DReaderNames(bool AutoRemoveNodes, const std::string &BaseUrl, const TX3DVersion &Version);
  /* Source's base URL, version and unit factors, with empty name tables. */
  TX3DReaderNames(bool AutoRemoveNodes, const TX3DReader &Source);
  ~TX3DReaderNames() override;

  /* DEF names of this scope. */
  TX3DNodeNames &Nodes() const { return *FNodes; }
  /* Prototype names visible in this scope. */
  TX3DPrototypeNames &Prototypes() const { return *FPrototypes; }
  /* Names made visible by IMPORT (always finished). */
  TX3DNodeNames &Imported() const { return *FImported; }
  /* The resolved EXPORTs of the file (not owned). */
  TX3DExportList &Exported() const { return *FExported; }
  /* For each Inline DEF name, the names its file exports. */
  TX3DImportableNames &Importable() const { return *FImportable; }
  /* The node whose body is being read; null between statements. */
  TX3DNode *ParentNode() const { return FParentNode; }
  void SetParentNode(TX3DNode *Value) { FParentNode = Value; }

  /* The node bound to Name in Nodes, else in Imported, else null. A node found in
     Imported is logged when LogReuseOfImported. */
  TX3DNode *Bound(const std::string &Name, bool &Finished, bool LogReuseOfImported);
  /* Resolves an EXPORT of ExportedNodeName. */
  void DoExport(TX3DExport &Export, const std::string &ExportedNodeName);
  /* Resolves an IMPORT. */
  void DoImport(TX3DImport &Import);
  /* Hands over the prototype names, the exports and the imported names (the reader
     forgets them). */
  void ExtractNames(std::unique_ptr<TX3DPrototypeNames> &Prototypes,
                    std::unique_ptr<TX3DExportList> &Exported, std::unique_ptr<TX3DNodeNames> &Imported);

  /* Nesting guard: raises EX3DParserError beyond Limits().X3DMaxNestingDepth. */
  void EnterNesting(TX3DLexer &Lexer);
  void LeaveNesting() { --FNestingDepth; }
  /* The levels open now, for a reader that guards nesting itself (the XML reader): one
     count for every scope of the load reading through this object. */
  Integer &NestingDepth() { return FNestingDepth; }
  /* Counts one node made; raises EX3DParserError beyond Limits().X3DMaxNodes. */
  void NodeCreated(TX3DLexer &Lexer);
  /* Counts one node copied by a prototype expansion; raises
     EX3DPrototypeInstantiateError beyond Limits().X3DMaxNodes, or beyond the nodes
     expansions may copy for the text read so far (Limits().X3DMaxExpandedNodes and
     X3DExpandedNodesPerByte). */
  void CountExpandedNode();
  /* The load has read Bytes of its text (the most told counts). */
  void NoteTextRead(Int64 Bytes)
  {
    if (Bytes > FBudget->TextBytes)
      FBudget->TextBytes = Bytes;
  }
  /* Counts one node made by a reader that checked the budget itself. */
  void CountNodeUnchecked() { ++FBudget->NodesCreated; }
  /* Counts Count such nodes at once (a reader's helper thread made them). */
  void CountNodesUnchecked(Int64 Count) { FBudget->NodesCreated += Count; }
  /* Nodes made so far by this load (every scope). */
  Int64 NodesCreated() const { return FBudget->NodesCreated; }
  /* What this load skipped: statements that could not be read, unknown fields. */
  Integer SkippedStatements() const { return FBudget->SkippedStatements; }
  void CountSkippedStatement() { ++FBudget->SkippedStatements; }
  Integer UnknownFields() const { return FBudget->UnknownFields; }
  void CountUnknownField() { ++FBudget->UnknownFields; }
  void CountUnknownFields(Integer Count) { FBudget->UnknownFields += Count; }

  /* Node.FieldByName(Name, false), looked up once per node class and name: for
     the nodes of the classes given to NodeMade. */
  TX3DField *FieldByName(const TX3DNode &Node, std::string_view Name)
  {
    return FieldByName(Node, Node.ClassType(), Name);
  }
  /* The same for a caller that knows Node.ClassType() already (Class). */
  TX3DField *FieldByName(const TX3DNode &Node, const TClassInfo *Class, std::string_view Name);

  /* The fields that a node class starts with, and the names looked up in them. */
  struct TFieldTable {
    Integer StartCount = 0;
    struct TName {
      std::string Text;
      Integer Index = -1; // the field index, -1 when none
      TX3DNode::TFieldPlace Place;
    };
    std::vector<TName> Names;
    size_t NextName = 0; // where the next search starts
    /* Interned names (X3DInternName) looked up by FieldInInterned, by their address, with
       the field index as in Names (apart from Names). */
    struct TInterned {
      const std::string *Name = nullptr;
      Integer Index = -1;
      TX3DNode::TFieldPlace Place;
    };
    static constexpr size_t InternedCount = 4;
    TInterned Interned[InternedCount];
  };
  /* Node was just made from its registered class: every node of that class starts
     with the same fields. The class's table, which lives as long as this object. */
  TFieldTable &NodeMade(const TX3DNode &Node);
  /* FieldByName for a node of the class of Table (NodeMade's answer), for a caller
     that keeps the table: no lookup of the class. */
  [[gnu::always_inline]] TX3DField *FieldIn(TFieldTable &Table, const TX3DNode &Node, std::string_view Name)
  {
    // Elements of one kind tend to name their fields in the same order: most names are
    // the one after the name found last, which this tries before the search.
    // The entry by its address against the list's end: no division for the list's size.
    const size_t I = Table.NextName;
    TFieldTable::TName *const Entry = Table.Names.data() + I, *const End =
                                                                  Table.Names.data() + Table.Names.size();
    if (Entry < End) {
      if (SameShortText(Entry->Text, Name) && Entry->Index >= 0 && Entry->Index < Node.FieldsCount()) {
        Table.NextName = Entry + 1 < End ? I + 1 : 0;
        return Node.FieldAt(Entry->Index, Entry->Place);
      }
    }
    return SearchFieldIn(Table, Node, Name);
  }
  /* FieldIn of an interned name (X3DInternName: one address per name, kept until the
     program ends, as the default containerField of a node), its answer kept by that
     address: no comparison of the text once it was looked up. */
  [[gnu::always_inline]] TX3DField *FieldInInterned(TFieldTable &Table, const TX3DNode &Node,
                                                    const std::string &Name)
  {
    for (TFieldTable::TInterned &Known : Table.Interned)
      if (Known.Name == &Name) {
        if (Known.Index >= 0 && Known.Index < Node.FieldsCount())
          return Node.FieldAt(Known.Index, Known.Place);
        break;
      }
    return SearchFieldInInterned(Table, Node, Name);
  }

private:
  TFieldTable *FieldTable(const TClassInfo *Class);
  /* FieldByName past its first guess. */
  TX3DField *SearchFieldByName(const TX3DNode &Node, const TClassInfo *Class, std::string_view Name);
  TX3DField *SearchFieldIn(TFieldTable &Table, const TX3DNode &Node, std::string_view Name);
  TX3DField *SearchFieldInInterned(TFieldTable &Table, const TX3DNode &Node, const std::string &Name);

  std::unique_ptr<TX3DNodeNames> FNodes;
  std::unique_ptr<TX3DPrototypeNames> FPrototypes;
  std::unique_ptr<TX3DNodeNames> FImported;
  std::unique_ptr<TX3DExportList> FExported;
  std::unique_ptr<TX3DImportableNames> FImportable;
  /* What every scope of one load shares. */
  struct TBudget {
    Int64 NodesCreated = 0;
    Int64 NodesExpanded = 0; // of NodesCreated, by prototype expansions
    Int64 TextBytes = 0;
    Integer SkippedStatements = 0;
    Integer UnknownFields = 0;
  };
  TX3DNode *FParentNode = nullptr;
  Integer FNestingDepth = 0;
  std::shared_ptr<TBudget> FBudget;
  std::unordered_map<const TClassInfo *, TFieldTable> FFieldTables;
  // The tables of the classes met last (direct-mapped: the nodes of a file alternate
  // between a few classes).
  struct TFieldTableSlot {
    const TClassInfo *Class = nullptr;
    TFieldTable *Table = nullptr;
  };
  static constexpr unsigned FieldTableSlotBits = 6;
  TFieldTableSlot FFieldTableSlots[1u << FieldTableSlotBits];
};

/* The keywords that may start an interface declaration of the given access types. */
TX3DKeywords InterfaceDeclarationKeywords(TX3DAccessTypes AccessTypes);

/* Reads the whole classic file in Stream (not owned). The caller owns the result.
   Raises EGzipCompressed for gzip data, and the errors that end reading before the
   first statement (a bad signature, a broken header). */
TX3DRootNode *LoadX3DClassicFromStream(TStream &Stream, const std::string &BaseUrl);
/* Downloads Url (decompressing gzip data when Gzipped, or when the data turns out
   to be gzip) and reads it. */
TX3DRootNode *LoadX3DClassic(const std::string &Url, bool Gzipped = false);
TX3DRootNode *LoadX3DClassicFromString(const std::string &Contents, const std::string &BaseUrl);

class TX3DLexerWarningPlaces;
/* While it lives, the warnings of the classic read of Lexer (LoadX3DClassicFromStream on
   this thread) are placed at At instead of where the lexer is (ThreadWarningPlace): for
   a warning written once the lexer has gone past what it concerns. The one-argument form
   places them at the current token: where it begins when it is a keyword or name, else
   just after it. Nothing changes for another lexer. */
class TX3DPinnedWarningPlace {
public:
  TX3DPinnedWarningPlace(const TX3DLexer &Lexer, const TDataPosition &At);
  explicit TX3DPinnedWarningPlace(const TX3DLexer &Lexer);
  ~TX3DPinnedWarningPlace();
  TX3DPinnedWarningPlace(const TX3DPinnedWarningPlace &) = delete;
  TX3DPinnedWarningPlace &operator=(const TX3DPinnedWarningPlace &) = delete;

private:
  TX3DLexerWarningPlaces *const FPlaces;
  TDataPosition FFormer;
};

/* Reads statements until the current token is EndToken (not consumed). With EndToken
   vtEnd a reading error ends the reading with a warning; otherwise errors pass. */
TX3DRootNode *ParseStatements(TX3DLexer &Lexer, TX3DReaderNames &Reader, TX3DToken EndToken, bool TopLevel);
/* Reads one statement: a node goes to the root node (ParentNode a TX3DRootNode) or
   to ParentField, other statements to ParentNode's lists. The item gets
   PositionInParent := Position, which is incremented. */
TX3DFileItem *ParseStatement(TX3DLexer &Lexer, TX3DReaderNames &Reader, TX3DNode *ParentNode,
                             TMFNode *ParentField, bool TopLevel, Integer &Position);
/* Reads one node (DEF, USE or a plain node). With NilIfUnresolvedUSE an unresolved or
   cyclic USE warns and gives null; with AllowCycles a USE of a node being read is
   accepted and reported through CycleUsed. */
TX3DNode *ParseNode(TX3DLexer &Lexer, TX3DReaderNames &Reader, bool NilIfUnresolvedUSE, bool AllowCycles,
                    bool &CycleUsed);
TX3DNode *ParseNode(TX3DLexer &Lexer, TX3DReaderNames &Reader, bool NilIfUnresolvedUSE);

/* Skips tokens until both bracket levels are back to zero (the current token counts
   first; the last closing bracket is consumed). Raises EX3DParserError "Unexpected
   end of stream" at the end. */
void ParseIgnoreToMatchingBracket(TX3DLexer &Lexer, Integer SquareLevel, Integer CurlyLevel);
/* After a "[" or "{" already consumed. */
inline void ParseIgnoreToMatchingSqBracket(TX3DLexer &Lexer)
{
  ParseIgnoreToMatchingBracket(Lexer, 1, 0);
}
inline void ParseIgnoreToMatchingCurlyBracket(TX3DLexer &Lexer)
{
  ParseIgnoreToMatchingBracket(Lexer, 0, 1);
}

} // namespace zelmar
