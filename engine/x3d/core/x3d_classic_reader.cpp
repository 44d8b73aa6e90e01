/*
 * Turns classic-encoded text into a node graph under a TX3DRootNode. A load entry point opens the
 * stream, puts a byte counter and a buffer in front of it, lets the lexer read the signature, and
 * then runs the statement loop. Each statement leads to ParseNode, which recurses through the node
 * bodies, while the TX3DReaderNames passed along holds the names in scope, the node being read and
 * the nesting depth. Its node and text counters are shared by the scopes created from it. DEF
 * names are bound before a body is read and marked finished after it, which is how a USE inside
 * its own node is recognised. At the end the prototype, export and import tables move from the
 * reader to the root.
 */
#include "engine/x3d/core/x3d_classic_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/base/character_streams.h"
#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/download.h"
#include "engine/files/uri.h"
#include "engine/x3d/fields/x3d_fields_manager.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load_budget.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_names.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_routes.h"

namespace zelmar {

namespace {

/* The buffer of the stream a file is read through. */
constexpr Cardinal ClassicReadBufferSize = 1024 * 1024;

/* A ROUTE or EXPORT read inside an MFNode value is written after the node's other items. */
constexpr Integer PositionAfterEverything = 1000000000;

/* Holds one level of node nesting for a scope. */
class TNestingGuard {
public:
  // EnterNesting raises before it increments, and a constructor that throws runs no destructor, so
  // a refused level is never subtracted again.
  TNestingGuard(TX3DLexer &Lexer, TX3DReaderNames &Reader) : FReader(Reader) { Reader.EnterNesting(Lexer); }
  ~TNestingGuard() { FReader.LeaveNesting(); }
  TNestingGuard(const TNestingGuard &) = delete;
  TNestingGuard &operator=(const TNestingGuard &) = delete;

private:
  TX3DReaderNames &FReader;
};

/* Restores Reader.ParentNode at the end of a scope. */
class TParentNodeGuard {
public:
  // The former parent is saved in the initializer list, before the body overwrites it. Nested
  // bodies therefore unwind to the right parent even when an exception leaves them.
  TParentNodeGuard(TX3DReaderNames &Reader, TX3DNode *Node) : FReader(Reader), FOld(Reader.ParentNode())
  {
    Reader.SetParentNode(Node);
  }
  ~TParentNodeGuard() { FReader.SetParentNode(FOld); }
  TParentNodeGuard(const TParentNodeGuard &) = delete;
  TParentNodeGuard &operator=(const TParentNodeGuard &) = delete;

private:
  TX3DReaderNames &FReader;
  TX3DNode *FOld;
};

// Reads a node from its type name on; NodeName is empty for a node without DEF. The returned node
// differs from the one parsed when a prototype instance is expanded, so callers must use only the
// result.
TX3DNode *ParseNamedNode(TX3DLexer &Lexer, TX3DReaderNames &Reader, const std::string &NodeName)
{
  Lexer.CheckTokenIs(vtName, "node type");
  const std::string TypeName = Lexer.TokenName();
  Lexer.NextToken();
  // The node is charged to the budget before it is allocated, so a refused node leaves nothing to
  // free.
  Reader.NodeCreated(Lexer);

  TX3DNode *Node = nullptr;
  bool IsPrototypeInstance = false;
  // Prototypes are looked up first, so a PROTO named like a registered node type takes precedence
  // over it in this scope.
  if (TX3DPrototypeBase *Proto = Reader.Prototypes().Bound(TypeName)) {
    Node = CreatePrototypeInstance(*Proto, NodeName, Reader);
    IsPrototypeInstance = true;
  } else {
    TX3DNodeClass Class =
        NodesManager() ? NodesManager()->FindClassByX3DType(TypeName, Reader.Version()) : nullptr;
    if (Class) {
      Node = CreateX3DNode(Class, NodeName, Reader.BaseUrl());
      // The field table is registered while the node is fresh: the body read below may add
      // interface fields, which must not count among the starting fields of the class.
      Reader.NodeMade(*Node);
    } else
      Node = TX3DUnknownNode::CreateUnknown(NodeName, Reader.BaseUrl(), TypeName);
  }

  TX3DNode *Result = Node;
  try {
    // Bound as unfinished before the body is read, so that a USE of this name inside the body
    // finds the node and can be recognised as a cycle instead of an undefined name.
    const size_t Record = Reader.Nodes().BindRecord(Node, false, NodeName);
    Node->Parse(Lexer, Reader);
    if (IsPrototypeInstance) {
      // Expansion is limited in proportion to the text read, so the position is reported first;
      // otherwise the instance just read would not count towards its own allowance.
      Reader.NoteTextRead(Lexer.Stream().CurrentPosition());
      Result = ExpandPrototypeInstance(*Node, Reader);
    }
    // Binds Result, not Node: after an expansion, a later USE has to reach the expanded node.
    // Record ties this to the entry made before the body was read.
    Reader.Nodes().BindFinished(Result, NodeName, Record);
  } catch (...) {
    // No parent holds the node yet when its body or expansion fails, so it is released here before
    // the error goes on.
    Node->FreeIfUnused();
    throw;
  }
  return Result;
}

/* The VRML 1.0 "fields" self-description: one declaration or a bracketed list,
   nothing stored. */
void SkipFieldsDeclaration(TX3DLexer &Lexer, TX3DReaderNames &Reader)
{
  // Reads one "type name" pair, such as "SFFloat radius". At the end of the stream the type check
  // raises, which also stops the bracketed loop below from running on.
  const auto ParseOne = [&]() {
    if (Lexer.Token() != vtName || !X3DFieldsManager().X3DTypeToClass(Lexer.TokenName()))
      throw EX3DParserError(Lexer, FormatWithDot("Expected field type name (like SFVec2f etc.) but found %s",
                                                 {Lexer.DescribeToken()}));
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtName, "Field name");
    Lexer.NextToken();
  };
  if (Lexer.Token() != vtOpenSqBracket) {
    ParseOne();
    return;
  }
  Lexer.NextToken();
  while (Lexer.Token() != vtCloseSqBracket) {
    ParseOne();
    // Below version 2 a comma is required between declarations, but one before the closing bracket
    // is accepted: in "[ SFFloat a, ]" the loop test sees the bracket right after the comma. From
    // version 2 on, no comma is asked for here.
    if (Reader.Version().Major >= 2 || Lexer.Token() == vtCloseSqBracket)
      continue;
    Lexer.CheckTokenIs(vtComma);
    Lexer.NextToken();
  }
  Lexer.NextToken();
}

} // namespace

// TX3DReaderNames ---------------------------------------------------------------------------------

TX3DReaderNames::TX3DReaderNames(bool AutoRemoveNodes, const std::string &BaseUrl, const TX3DVersion &Version)
    : TX3DReader(BaseUrl, Version), FNodes(std::make_unique<TX3DNodeNames>(AutoRemoveNodes)),
      FPrototypes(std::make_unique<TX3DPrototypeNames>()),
      FImported(std::make_unique<TX3DNodeNames>(AutoRemoveNodes)),
      FExported(std::make_unique<TX3DExportList>()), FImportable(std::make_unique<TX3DImportableNames>()),
      FBudget(std::make_shared<TBudget>())
{
}

TX3DReaderNames::TX3DReaderNames(bool AutoRemoveNodes, const TX3DReader &Source)
    : TX3DReader(Source), FNodes(std::make_unique<TX3DNodeNames>(AutoRemoveNodes)),
      FPrototypes(std::make_unique<TX3DPrototypeNames>()),
      FImported(std::make_unique<TX3DNodeNames>(AutoRemoveNodes)),
      FExported(std::make_unique<TX3DExportList>()), FImportable(std::make_unique<TX3DImportableNames>())
{
  // A scope opened from another names reader starts at that reader's depth and shares its budget
  // object. Without this, each inner scope would get fresh limits, and nested prototypes could
  // exceed them many times over. Any other source starts a new budget at depth zero.
  if (const auto *Names = dynamic_cast<const TX3DReaderNames *>(&Source)) {
    FNestingDepth = Names->FNestingDepth;
    FBudget = Names->FBudget;
  } else
    FBudget = std::make_shared<TBudget>();
}

TX3DReaderNames::~TX3DReaderNames() = default;

// A DEF of this scope hides an imported node of the same name. Finished is set by the table that
// was asked last, and means something only when a node is returned.
TX3DNode *TX3DReaderNames::Bound(const std::string &Name, bool &Finished, bool LogReuseOfImported)
{
  if (TX3DNode *Result = FNodes->Bound(Name, Finished))
    return Result;
  TX3DNode *Result = FImported->Bound(Name, Finished);
  if (Result && LogReuseOfImported)
    WriteLogUncategorized(FormatWithDot("Reusing imported node \"%s\". This is not allowed by the X3D "
                                        "standard, but is supported by Zelmar Game Engine",
                                        {Name}));
  return Result;
}

void TX3DReaderNames::DoExport(TX3DExport &Export, const std::string &ExportedNodeName)
{
  // Finished is required by Bound but not looked at: a node still being read can be exported. An
  // imported node can be exported too, as Bound also searches the imports. An unknown name leaves
  // the export with a null node and off the list.
  bool Finished = false;
  TX3DNode *Node = Bound(ExportedNodeName, Finished, true);
  Export.SetExportedNode(Node);
  if (Node)
    FExported->Add(&Export);
  else
    WriteWarningFormat("VRML/X3D", "Exported node name \"%s\" not found", {ExportedNodeName});
}

void TX3DReaderNames::DoImport(TX3DImport &Import)
{
  // Resolution takes two steps: the Inline name selects a table of exported names, and the
  // imported name is looked up in that table. A miss at either step only warns, and no alias is
  // bound.
  TX3DNodeNames *Names = FImportable->Bound(Import.InlineNodeName);
  if (!Names) {
    WriteWarningFormat("VRML/X3D",
                       "Inline node name \"%s\" not found (or nothing was EXPORTed from it), cannot IMPORT",
                       {Import.InlineNodeName});
    return;
  }
  bool Finished = false;
  TX3DNode *Node = Names->Bound(Import.ImportedNodeName, Finished);
  if (!Node) {
    WriteWarningFormat("VRML/X3D", "Imported node name \"%s\" not found in inline \"%s\"",
                       {Import.ImportedNodeName, Import.InlineNodeName});
    return;
  }
  // Bound as finished, because the node's body was read by another load; a USE of the alias is
  // then never taken for a cycle.
  FImported->Bind(Node, true, Import.ImportedNodeAlias);
}

void TX3DReaderNames::ExtractNames(std::unique_ptr<TX3DPrototypeNames> &Prototypes,
                                   std::unique_ptr<TX3DExportList> &Exported,
                                   std::unique_ptr<TX3DNodeNames> &Imported)
{
  Prototypes = std::move(FPrototypes);
  Exported = std::move(FExported);
  Imported = std::move(FImported);
  FPrototypes = std::make_unique<TX3DPrototypeNames>();
  FExported = std::make_unique<TX3DExportList>();
  // The out parameter Imported is read here, not FImported, which is null after the move above.
  // The three assignments have to come first. New empty tables are put in place because the
  // accessors dereference these pointers without a check.
  FImported = std::make_unique<TX3DNodeNames>(Imported->AutoRemove());
}

void TX3DReaderNames::EnterNesting(TX3DLexer &Lexer)
{
  // Tested before the increment, so exactly X3DMaxNestingDepth levels can be open: with a limit of
  // 3, depths 0, 1 and 2 may enter and depth 3 raises.
  if (FNestingDepth >= Limits().X3DMaxNestingDepth)
    throw EX3DParserError(Lexer,
                          FormatWithDot("Nodes nested deeper than %d levels (Limits().X3DMaxNestingDepth)",
                                        {Limits().X3DMaxNestingDepth}));
  ++FNestingDepth;
}

void TX3DReaderNames::NodeCreated(TX3DLexer &Lexer)
{
  if (FBudget->NodesCreated >= Limits().X3DMaxNodes)
    throw EX3DParserError(Lexer, FormatWithDot("More than %d nodes in one file (Limits().X3DMaxNodes)",
                                               {Limits().X3DMaxNodes}));
  ++FBudget->NodesCreated;
}

// An expanded node has to pass two limits, the total shared with nodes read from text and the
// allowance for expansions. Both tests come before both increments, so a refused copy changes
// neither counter.
void TX3DReaderNames::CountExpandedNode()
{
  if (FBudget->NodesCreated >= Limits().X3DMaxNodes)
    throw EX3DPrototypeInstantiateError(
        FormatWithDot("Prototype expansion would make more than %d nodes in one file (Limits().X3DMaxNodes)",
                      {Limits().X3DMaxNodes}));
  // The allowance grows with the text: with a base of 1000, 2 nodes per byte and 300 bytes read,
  // 1600 expanded nodes are allowed. The sum is made in Int64 so that a long text does not
  // overflow Integer.
  const Int64 Allowed =
      Int64(Limits().X3DMaxExpandedNodes) + Int64(Limits().X3DExpandedNodesPerByte) * FBudget->TextBytes;
  if (FBudget->NodesExpanded >= Allowed)
    throw EX3DPrototypeInstantiateError(
        FormatWithDot("Prototype expansion would make more than %d nodes from %d bytes of text "
                      "(Limits().X3DMaxExpandedNodes, Limits().X3DExpandedNodesPerByte)",
                      {Allowed, FBudget->TextBytes}));
  ++FBudget->NodesExpanded;
  ++FBudget->NodesCreated;
}

// Gives the table of Class, or null when NodeMade has not seen the class. The null answer is
// cached in the slot as well, so callers have to test Slot.Table and not just Slot.Class.
TX3DReaderNames::TFieldTable *TX3DReaderNames::FieldTable(const TClassInfo *Class)
{
  TFieldTableSlot &Slot = FFieldTableSlots[X3DClassCacheSlot<FieldTableSlotBits>(Class)];
  if (Slot.Class == Class)
    return Slot.Table;
  // Remembered also when there is none (classes whose nodes were made otherwise).
  const auto Found = FFieldTables.find(Class);
  // Pointers to elements of an unordered_map stay valid when it rehashes, so slots and callers may
  // keep them while other classes are added.
  Slot = {Class, Found == FFieldTables.end() ? nullptr : &Found->second};
  return Slot.Table;
}

TX3DReaderNames::TFieldTable &TX3DReaderNames::NodeMade(const TX3DNode &Node)
{
  const TClassInfo *Class = Node.ClassType();
  TFieldTableSlot &Slot = FFieldTableSlots[X3DClassCacheSlot<FieldTableSlotBits>(Class)];
  // A slot may hold this class with a null table, remembered by FieldTable before any node was
  // registered. That case has to go on to create the table and overwrite the slot.
  if (Slot.Class == Class && Slot.Table)
    return *Slot.Table;
  const auto [Found, Inserted] = FFieldTables.try_emplace(Class);
  // Only the first node of a class sets StartCount. It must not have gained interface fields yet,
  // or the indices of those fields would be trusted for other nodes that lack them.
  if (Inserted)
    Found->second.StartCount = Node.FieldsCount();
  Slot = {Class, &Found->second};
  return Found->second;
}

// Takes the quick way when the slot already holds a table for the class; a different class or a
// remembered null goes to SearchFieldByName.
TX3DField *TX3DReaderNames::FieldByName(const TX3DNode &Node, const TClassInfo *Class, std::string_view Name)
{
  const TFieldTableSlot &Slot = FFieldTableSlots[X3DClassCacheSlot<FieldTableSlotBits>(Class)];
  if (Slot.Class == Class && Slot.Table)
    return FieldIn(*Slot.Table, Node, Name);
  return SearchFieldByName(Node, Class, Name);
}

TX3DField *TX3DReaderNames::SearchFieldByName(const TX3DNode &Node, const TClassInfo *Class,
                                              std::string_view Name)
{
  const TFieldTableSlot &Slot = FFieldTableSlots[X3DClassCacheSlot<FieldTableSlotBits>(Class)];
  TFieldTable *Table = Slot.Class == Class ? Slot.Table : FieldTable(Class);
  // Without a table nothing is known about the starting fields of the class, so the node itself is
  // asked each time.
  if (!Table)
    return Node.FieldByName(Name, false);
  return SearchFieldIn(*Table, Node, Name);
}

// Finds a field through the names remembered for the class, and asks the node only when the name
// is new or has no usable index. A new name is remembered even when the node has no such field,
// which is then stored with index -1.
TX3DField *TX3DReaderNames::SearchFieldIn(TFieldTable &Table, const TX3DNode &Node, std::string_view Name)
{
  // At most this many names per class are remembered (a file may name any number
  // of unknown fields).
  constexpr size_t MaxNames = 64;
  // Elements of one kind tend to name their fields in the same order: the search
  // starts after the name found last.
  const size_t Count = Table.Names.size();
  // Goes once round the list, starting at NextName: with 3 names and NextName 2 the order is 2, 0,
  // 1. For elements that repeat fields a, b, c, each hit moves NextName to the next name, and
  // after c it wraps to 0, ready for the a of the next element.
  for (size_t K = 0, I = Table.NextName; K < Count; ++K, I = I + 1 < Count ? I + 1 : 0) {
    TFieldTable::TName &Known = Table.Names[I];
    if (SameShortText(Known.Text, Name)) {
      Table.NextName = I + 1 < Count ? I + 1 : 0;
      // Every node of the class starts with the same fields and only ever adds more
      // (interface declarations, not remembered): the field at Index has this name.
      if (Known.Index >= 0 && Known.Index < Node.FieldsCount())
        return Node.FieldAt(Known.Index, Known.Place);
      // Index -1 means only that the class does not start with this field. This particular node
      // may have declared one of that name, so it still has to be asked.
      return Node.FieldByName(Name, false);
    }
  }
  const Integer Index = Node.IndexOfField(Name);
  // An index at or past StartCount belongs to a field added to this node alone and is stored as
  // -1. With StartCount 10, index 4 is kept and index 12 is not. Once the list is full the lookup
  // still works, just without being remembered.
  if (Count < MaxNames)
    Table.Names.push_back({std::string(Name), Index < Table.StartCount ? Index : -1, {}});
  return Index >= 0 ? Node.Fields(Index) : nullptr;
}

// Reached when the address of Name is not in the table or its remembered index cannot be used.
// Name must be an interned string: its address is kept as the key, so a temporary would leave a
// dangling key.
TX3DField *TX3DReaderNames::SearchFieldInInterned(TFieldTable &Table, const TX3DNode &Node,
                                                  const std::string &Name)
{
  // Looked up apart from Names, whose order follows the attributes of the elements.
  const Integer Index = Node.IndexOfField(Name);
  // Entries fill from the front and are never replaced, so the first null name marks the end. A
  // name already present is left as it is; once all entries are taken, further names are searched
  // for on each call.
  for (TFieldTable::TInterned &Known : Table.Interned)
    if (Known.Name == &Name)
      break;
    else if (!Known.Name) {
      Known = {&Name, Index < Table.StartCount ? Index : -1, {}};
      break;
    }
  return Index >= 0 ? Node.Fields(Index) : nullptr;
}

// Each access type adds both its VRML 2.0 and its X3D spelling, whatever the version of the file:
// atInputOnly gives eventIn and inputOnly. No access types give an empty set.
TX3DKeywords InterfaceDeclarationKeywords(TX3DAccessTypes AccessTypes)
{
  TX3DKeywords Result;
  if (AccessTypes.Contains(atInputOnly))
    Result = Result + TX3DKeywords{vkEventIn, vkInputOnly};
  if (AccessTypes.Contains(atOutputOnly))
    Result = Result + TX3DKeywords{vkEventOut, vkOutputOnly};
  if (AccessTypes.Contains(atInitializeOnly))
    Result = Result + TX3DKeywords{vkField, vkInitializeOnly};
  if (AccessTypes.Contains(atInputOutput))
    Result = Result + TX3DKeywords{vkExposedField, vkInputOutput};
  return Result;
}

// Files ---------------------------------------------------------------------------------------------

/* The place of a classic read's warnings: where its lexer is (as its errors tell), or
   Pinned where known. */
class TX3DLexerWarningPlaces final : public TWarningPlaceSource {
public:
  explicit TX3DLexerWarningPlaces(const TX3DLexer &Lexer) : FLexer(Lexer) {}
  TWarningPlace WarningPlace() const override
  {
    // A line of zero or more marks a pin as set; otherwise the place is taken from the stream at
    // the moment of the warning.
    if (Pinned.Line >= 0)
      return {FLexer.Url(), Pinned.Line, Pinned.Column};
    const TPeekCharStream &Stream = FLexer.Stream();
    return {FLexer.Url(), Stream.Line(), Stream.Column()};
  }
  const TX3DLexer &Lexer() const { return FLexer; }
  TDataPosition Pinned;

private:
  // Held by reference, so the lexer has to outlive this object and any scope that makes it
  // current.
  const TX3DLexer &FLexer;
};

namespace {

// The warning places of the classic read on this thread (null: none).
thread_local TX3DLexerWarningPlaces *GClassicPlaces = nullptr;

/* The places of Lexer's read, when it is the read on this thread. */
TX3DLexerWarningPlaces *PlacesOf(const TX3DLexer &Lexer)
{
  // Lexers are compared by address, so a pin made for some other lexer finds no places and has no
  // effect on the current read.
  return GClassicPlaces && &GClassicPlaces->Lexer() == &Lexer ? GClassicPlaces : nullptr;
}

/* Where the current token begins when it is a keyword or name (on one line), else just
   after it. */
TDataPosition TokenPlace(const TX3DLexer &Lexer)
{
  const TPeekCharStream &Stream = Lexer.Stream();
  Int64 Column = Stream.Column();
  // The stream stands after the token, so its length is subtracted: with the column at 9 after
  // "ROUTE", the token began at 4. The result is kept at 1 or more.
  if (Lexer.Token() == vtKeyword || Lexer.Token() == vtName)
    Column = std::max<Int64>(1, Column - static_cast<Int64>(Lexer.TokenName().size()));
  return TDataPosition::AtLine(Stream.Line(), Column);
}

} // namespace

namespace {

/* Passes the reads of Source on, counting the bytes: past Max, the read raises EReadError,
   so that a stream that never ends (a device, a FIFO fed comments) ends in an error. */
class TByteBudgetStream : public TStream {
public:
  TByteBudgetStream(TStream &Source, Int64 Max) : FSource(Source), FMax(Max) {}
  Int64 Read(void *Buffer, Int64 Count) override
  {
    const Int64 N = FSource.Read(Buffer, Count);
    // A negative result is not counted. The test follows the read, so a file of exactly Max bytes
    // passes: with Max 100, reads of 60 and 40 succeed and one more byte raises. Seeking back does
    // not lower the count, so bytes read twice count twice.
    FRead += std::max<Int64>(N, 0);
    if (FRead > FMax)
      throw EReadError(FormatWithDot("The file is larger than the maximum of %d bytes "
                                     "(Limits().MaxReadToEndSize)",
                                     {FMax}),
                       TDataFailure::dfTooLarge);
    return N;
  }
  Int64 Write(const void *Buffer, Int64 Count) override { return FSource.Write(Buffer, Count); }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override { return FSource.Seek(Offset, Origin); }
  Int64 Size() override { return FSource.Size(); }

private:
  TStream &FSource;
  Int64 FMax;
  Int64 FRead = 0;
};

} // namespace

TX3DRootNode *LoadX3DClassicFromStream(TStream &Stream, const std::string &BaseUrl)
{
  // Inline loads of this document (and of the documents it loads) count together.
  const TX3DLoadBudgetScope LoadBudget;
  // Data already in memory needs no buffer larger than itself.
  Cardinal BufferSize = ClassicReadBufferSize;
  if (dynamic_cast<TMemoryStream *>(&Stream) || dynamic_cast<TReadOnlyMemoryStream *>(&Stream))
    BufferSize =
        Cardinal(std::clamp<Int64>(Stream.Size() - Stream.Position() + 1, 64, ClassicReadBufferSize));
  // Counted, Buffered and the lexer each read through the one declared before it, so this order of
  // declaration also destroys them in the right order.
  TByteBudgetStream Counted(Stream, Limits().MaxReadToEndSize);
  TBufferedReadStream Buffered(&Counted, false, BufferSize);
  std::unique_ptr<TX3DLexer> Lexer;
  try {
    // Constructing the lexer already reads from the stream, before SetUrl can be called, so errors
    // raised here get the URL in the handler.
    Lexer = std::make_unique<TX3DLexer>(TOwnedOrBorrowed<TPeekCharStream>(Buffered));
  } catch (EDataError &E) {
    E.SetUrlWhenUnknown(BaseUrl);
    throw;
  }
  Lexer->SetUrl(BaseUrl);
  TX3DLexerWarningPlaces Places(*Lexer);
  const TWarningPlaceScopeOf PlacesScope(Places, GClassicPlaces);
  // The names remove themselves with their nodes: a node read into a field that is
  // read again is freed while the file is read, and a later USE must not find it.
  TX3DReaderNames Reader(true, BaseUrl, Lexer->Version());
  // The owner frees the graph if anything below raises; release() hands it to the caller only at
  // the very end.
  TX3DNodeOwner<TX3DRootNode> Root(ParseStatements(*Lexer, Reader, vtEnd, true));
  Reader.ExtractNames(Root->PrototypeNames, Root->ExportedNames, Root->ImportedNames);
  Root->SkippedStatements = Reader.SkippedStatements();
  Root->UnknownFields = Reader.UnknownFields();
  // A file that had an error and yielded no content at all is an error for the caller, not an
  // empty scene. An empty file without a skipped statement still gives an empty root.
  if (Reader.SkippedStatements() > 0 && Root->FdChildren->Count() == 0 && Root->PrototypesCount() == 0 &&
      Root->RoutesCount() == 0 && !Root->Metadata())
    throw EX3DParserError(*Lexer, FormatWithDot("Nothing could be read from the file: %d statements skipped",
                                                {Reader.SkippedStatements()}));
  return Root.release();
}

TX3DRootNode *LoadX3DClassic(const std::string &Url, bool Gzipped)
{
  // The absolute form is what nodes get as their base URL, so relative references inside the file
  // do not depend on how Url was written.
  const std::string BaseUrl = AbsoluteUri(Url);
  const auto Load = [&](bool Gzip) {
    TStreamOptions Options;
    if (Gzip)
      Options.Include(TStreamOption::soGzip);
    TStreamPtr Stream = Download(Url, Options);
    return LoadX3DClassicFromStream(*Stream, BaseUrl);
  };
  if (Gzipped)
    return Load(true);
  try {
    return Load(false);
  } catch (const EGzipCompressed &) {
    // The first stream has been partly consumed, so the retry downloads the data again, this time
    // with decompression. Data announced as gzip skips the first attempt.
    return Load(true);
  }
}

TX3DRootNode *LoadX3DClassicFromString(const std::string &Contents, const std::string &BaseUrl)
{
  TStringStream Stream(Contents);
  return LoadX3DClassicFromStream(Stream, BaseUrl);
}

TX3DPinnedWarningPlace::TX3DPinnedWarningPlace(const TX3DLexer &Lexer, const TDataPosition &At)
    : FPlaces(PlacesOf(Lexer))
{
  // Keeps the former pin so that pins can nest: a statement pinned inside another gives the outer
  // place back when it ends. They must therefore be destroyed in reverse order, as local variables
  // are.
  if (FPlaces)
    FFormer = std::exchange(FPlaces->Pinned, At);
}

// The token is located now, at construction. A pin made on the ROUTE keyword keeps pointing there
// while the statement is read and the lexer moves on.
TX3DPinnedWarningPlace::TX3DPinnedWarningPlace(const TX3DLexer &Lexer)
    : TX3DPinnedWarningPlace(Lexer, PlacesOf(Lexer) ? TokenPlace(Lexer) : TDataPosition())
{
}

TX3DPinnedWarningPlace::~TX3DPinnedWarningPlace()
{
  if (FPlaces)
    FPlaces->Pinned = FFormer;
}

// Statements ----------------------------------------------------------------------------------------

namespace {

// Reads PROFILE, COMPONENT and UNIT statements in just that order. A missing PROFILE only warns,
// but a malformed statement raises, and as the caller has no handler around this call, it ends the
// load. A COMPONENT after a UNIT is not taken here and fails later as a statement.
void ParseHeader(TX3DLexer &Lexer, TX3DReaderNames &Reader, TX3DRootNode &Root)
{
  if (Lexer.TokenIsKeyword(vkPROFILE)) {
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtName, "X3D profile name");
    Root.Profile = Lexer.TokenName();
    Lexer.NextToken();
  } else
    WriteWarning("VRML/X3D", "X3D PROFILE statement missing");

  while (Lexer.TokenIsKeyword(vkCOMPONENT)) {
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtName, "X3D component name");
    const std::string Name = Lexer.TokenName();
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtColon);
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtInteger, "X3D component level");
    const Int64 Level = Lexer.TokenInteger();
    // The token is an Int64, so the range is checked before the cast; the cast alone could turn a
    // huge level into an unrelated small one.
    if (Level < std::numeric_limits<Integer>::min() || Level > std::numeric_limits<Integer>::max())
      throw EX3DParserError(Lexer, "X3D component level out of range");
    Root.Components.SetValue(Name, Integer(Level));
    Lexer.NextToken();
  }

  while (Lexer.TokenIsKeyword(vkUNIT)) {
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtName, "X3D unit category");
    const std::string Category = Lexer.TokenName();
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtName, "X3D unit name");
    const std::string Name = Lexer.TokenName();
    Lexer.NextToken();
    Lexer.CheckTokenIs(NumberTokens, "X3D unit conversion factor (double-precision float)");
    const Extended Factor = Lexer.TokenFloat();
    Lexer.NextToken();
    Reader.UnitConversion(Category, Name, Factor);
  }
  // Set after the last UNIT, since any of them may have changed the length factor.
  Root.Scale = ExtendedToSingle(Reader.LengthConversionFactor());
}

void ParseMeta(TX3DLexer &Lexer, TX3DReaderNames &Reader, TX3DRootNode &Root)
{
  // The test stands outside the loop, so the warning appears once however many META statements
  // follow. They are still stored for VRML files.
  if (Lexer.TokenIsKeyword(vkMETA) && Reader.Version().Major < 3)
    WriteWarning("VRML/X3D", "META is not allowed in VRML, you should use X3D instead");
  while (Lexer.TokenIsKeyword(vkMETA)) {
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtString, "X3D meta key");
    const std::string Key = Lexer.TokenString();
    Lexer.NextToken();
    Lexer.CheckTokenIs(vtString, "X3D meta value");
    Root.Meta.SetValue(Key, Lexer.TokenString());
    Lexer.NextToken();
  }
}

} // namespace

TX3DRootNode *ParseStatements(TX3DLexer &Lexer, TX3DReaderNames &Reader, TX3DToken EndToken, bool TopLevel)
{
  TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", Reader.BaseUrl()));
  Root->HasForceVersion = true;
  Root->ForceVersion = Reader.Version();
  // Only a top-level file of major version 3 or more has the header; the statements of an inner
  // scope begin straight away.
  if (TopLevel && Reader.Version().Major > 2)
    ParseHeader(Lexer, Reader, *Root);
  if (TopLevel)
    ParseMeta(Lexer, Reader, *Root);

  Integer Position = 0;
  while (Lexer.Token() != EndToken) {
    // For an inner scope, errors go through to the statement that encloses it, so the outermost
    // loop drops that whole statement. Should the text end before EndToken, ParseNode raises on
    // the end token, so the loop cannot spin.
    if (EndToken != vtEnd) {
      ParseStatement(Lexer, Reader, Root.get(), nullptr, TopLevel, Position);
      continue;
    }
    // What the failing statement freed leaves the name tables by itself: the names
    // of its nodes (AutoRemove) and its exports (they leave their lists). Reading stops
    // at the first error: what follows it cannot be trusted to be read as written.
    try {
      ParseStatement(Lexer, Reader, Root.get(), nullptr, TopLevel, Position);
    } catch (const EX3DClassicReadError &E) {
      Reader.CountSkippedStatement();
      // The lexer may have moved past the fault, so the warning is pinned to the position carried
      // by the error.
      const TX3DPinnedWarningPlace AtError(Lexer, E.Position());
      WriteWarning("VRML/X3D", "Error when reading, will skip the rest of X3D file: " + E.Message());
      break;
    }
  }
  return Root.release();
}

// ParentNode must not be null for anything but a node statement, which may go to ParentField
// instead. Position advances only when the statement succeeds.
TX3DFileItem *ParseStatement(TX3DLexer &Lexer, TX3DReaderNames &Reader, TX3DNode *ParentNode,
                             TMFNode *ParentField, bool TopLevel, Integer &Position)
{
  TX3DFileItem *Result = nullptr;
  bool AfterEverything = false;
  bool KeepPosition = false;
  if (Lexer.TokenIsKeyword(vkPROTO) || Lexer.TokenIsKeyword(vkEXTERNPROTO)) {
    Result = ParsePrototypeStatement(Lexer, Reader, *ParentNode);
  } else if (Lexer.TokenIsKeyword(vkROUTE)) {
    const TX3DPinnedWarningPlace AtStatement(Lexer);
    // The route is owned here until it is fully parsed, so a failure frees it and ParentNode never
    // lists a half-read one. IMPORT and EXPORT below follow the same pattern.
    auto Route = std::make_unique<TX3DRoute>();
    Route->Parse(Lexer, Reader);
    Result = Route.get();
    ParentNode->AddRoute(Route.release());
    AfterEverything = true;
  } else if (Lexer.TokenIsKeyword(vkIMPORT)) {
    const TX3DPinnedWarningPlace AtStatement(Lexer);
    auto Import = std::make_unique<TX3DImport>();
    Import->Parse(Lexer, Reader);
    Result = Import.get();
    ParentNode->AddImport(Import.release());
  } else if (Lexer.TokenIsKeyword(vkEXPORT)) {
    const TX3DPinnedWarningPlace AtStatement(Lexer);
    auto Export = std::make_unique<TX3DExport>();
    Export->Parse(Lexer, Reader);
    Result = Export.get();
    ParentNode->AddExport(Export.release());
    AfterEverything = true;
  } else {
    // A USE gives a node that already has its place in the file: moving it to the
    // USE would write its DEF after the statements that refer to it.
    KeepPosition = Lexer.TokenIsKeyword(vkUSE);
    // With false, an unresolved USE raises instead of giving null, so Node can be used below
    // without a check.
    TX3DNode *Node = ParseNode(Lexer, Reader, false);
    Result = Node;
    if (auto *Root = dynamic_cast<TX3DRootNode *>(ParentNode))
      Root->AddRootNode(Node, TopLevel);
    else if (ParentField) {
      ParentField->Add(Node);
      ParentField->WarningIfChildNotAllowed(Node);
    } else {
      // Nothing has taken the node at this point, so it would leak if the error were raised first.
      Node->FreeIfUnused();
      throw EInternalError("ParseStatement: a node statement needs a root node or a parent field");
    }
  }
  // In an MFNode value holding a node, a ROUTE and another node, the positions become 0,
  // 1000000000 and 2: the counter advances for the ROUTE too. Directly under a root node, a ROUTE
  // keeps its ordinary position.
  if (!KeepPosition)
    Result->SetPositionInParent(ParentField && AfterEverything ? PositionAfterEverything : Position);
  ++Position;
  return Result;
}

TX3DNode *ParseNode(TX3DLexer &Lexer, TX3DReaderNames &Reader, bool NilIfUnresolvedUSE, bool AllowCycles,
                    bool &CycleUsed)
{
  CycleUsed = false;
  // ParseNode and the reading of node bodies call each other, so this bounds the depth of the call
  // stack for deeply nested input.
  TNestingGuard Nesting(Lexer, Reader);
  if (Lexer.Token() == vtName)
    return ParseNamedNode(Lexer, Reader, "");
  if (Lexer.TokenIsKeyword(vkDEF)) {
    // The next token is read as a name, so a word that is otherwise a keyword can serve as a node
    // name. DEF and USE both decode it, which keeps their spellings comparable.
    Lexer.NextTokenAsName();
    const std::string Name = DecodeX3DName(Lexer.TokenName());
    Lexer.NextToken();
    return ParseNamedNode(Lexer, Reader, Name);
  }
  if (Lexer.TokenIsKeyword(vkUSE)) {
    Lexer.NextTokenAsName();
    const std::string Name = DecodeX3DName(Lexer.TokenName());
    bool Finished = false;
    TX3DNode *Node = Reader.Bound(Name, Finished, true);
    std::string Error;
    // A node found but unfinished is still being read, so this USE lies inside it, as in "DEF A
    // Group { children USE A }". With AllowCycles the node is returned and flagged; otherwise it
    // is dropped and treated as an error.
    if (Node && !Finished) {
      if (AllowCycles)
        CycleUsed = true;
      else {
        Error = FormatWithDot(
            "Cycles in VRML/X3D graph: USE clause inside node \"%s\" refers to the same node", {Name});
        Node = nullptr;
      }
    } else if (!Node)
      Error =
          FormatWithDot("Incorrect USE clause: node name \"%s\" undefined (possibly the USE clause appears "
                        "before the DEF for this node name)",
                        {Name});
    if (!Error.empty()) {
      if (!NilIfUnresolvedUSE)
        throw EX3DParserError(Lexer, Error);
      WriteWarning("VRML/X3D", Error);
    }
    // The name is consumed after the checks, so an error is raised with the lexer still on it, and
    // after a mere warning reading goes on behind the USE.
    Lexer.NextToken();
    return Node;
  }
  throw EX3DParserError(Lexer, "Expected node type or DEF or USE, got " + Lexer.DescribeToken());
}

TX3DNode *ParseNode(TX3DLexer &Lexer, TX3DReaderNames &Reader, bool NilIfUnresolvedUSE)
{
  bool CycleUsed = false;
  return ParseNode(Lexer, Reader, NilIfUnresolvedUSE, false, CycleUsed);
}

void ParseIgnoreToMatchingBracket(TX3DLexer &Lexer, Integer SquareLevel, Integer CurlyLevel)
{
  // With SquareLevel 1 and the tokens "2 [ 3 ] ] X", the level goes 1, 2, 2, 1, 0 and X becomes
  // the current token. The body runs at least once, so with both levels at 0 a single non-bracket
  // token is skipped. The two kinds are counted apart; their order relative to each other is not
  // checked.
  do {
    switch (Lexer.Token()) {
    case vtOpenSqBracket:
      ++SquareLevel;
      break;
    case vtCloseSqBracket:
      --SquareLevel;
      break;
    case vtOpenCurlyBracket:
      ++CurlyLevel;
      break;
    case vtCloseCurlyBracket:
      --CurlyLevel;
      break;
    case vtEnd:
      throw EX3DParserError(Lexer, "Unexpected end of stream");
    default:
      break;
    }
    Lexer.NextToken();
  } while (SquareLevel > 0 || CurlyLevel > 0);
}

// Node bodies -----------------------------------------------------------------------------------------

void TX3DNode::Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader)
{
  // Children from an earlier read are dropped first, so reading into the same node again does not
  // add to them.
  VRML1ChildrenClear();
  // Stays in force to the end of the function, so AfterParse also runs with this node as the
  // parent, and the previous one returns on any exit.
  TParentNodeGuard Parent(Reader, this);
  Lexer.CheckTokenIs(vtOpenCurlyBracket);
  Lexer.NextToken();
  Integer Position = 0;
  while (Lexer.Token() != vtCloseCurlyBracket) {
    // False means that the item was not recognised and the current token was not consumed, so
    // ParseNode can start from that same token.
    if (!ParseBodyItem(Lexer, Reader, Position)) {
      if (!VRML1ChildrenParsingAllowed()) {
        Reader.CountUnknownField();
        throw EX3DParserError(
            Lexer, FormatWithDot("Invalid X3D node content (probably unknown or not allowed field, "
                                 "prototype or VRML 1.0-style children) inside \"%s\": got %s",
                                 {X3DType(), Lexer.DescribeToken()}));
      }
      TX3DNode *Child = ParseNode(Lexer, Reader, false);
      Child->SetPositionInParent(Position);
      VRML1ChildAdd(Child);
    }
    // Fields, statements and VRML 1.0 children share one counter, which records their relative
    // order in the text.
    ++Position;
  }
  Lexer.NextToken();
  SetBaseUrl(Reader.BaseUrl());
  AfterParse(Reader);
}

// Tries the meanings of a name in a fixed order: field, event, then the VRML 1.0 words "fields"
// and "isA". A node that really has a field called "fields" thus gets its value, and a child node
// is considered only after all of these fail.
bool TX3DNode::ParseBodyItem(TX3DLexer &Lexer, TX3DReaderNames &Reader, Integer PositionInParent)
{
  if (Lexer.Token() == vtName) {
    const std::string Name = Lexer.TokenName();
    if (TX3DField *Field = Reader.FieldByName(*this, Name)) {
      // VRML 1.0 allows strings without quotes, so the lexer has to be told to expect a string
      // before it reads the value; an ordinary token read would split or reject it.
      if (Reader.Version().Major <= 1 && dynamic_cast<TSFString *>(Field))
        Lexer.NextTokenAsString();
      else
        Lexer.NextToken();
      Field->Parse(Lexer, Reader, true);
      Field->SetPositionInParent(PositionInParent);
      return true;
    }
    if (TX3DEvent *Event = EventByName(Name, false)) {
      Lexer.NextToken();
      Event->Parse(Lexer);
      Event->SetPositionInParent(PositionInParent);
      return true;
    }
    if (Name == "fields") {
      Lexer.NextToken();
      SkipFieldsDeclaration(Lexer, Reader);
      return true;
    }
    if (Name == "isA") {
      Lexer.NextToken();
      // The list is read into a temporary field just to move the lexer past it; the value is
      // discarded.
      TMFString Ignored(nullptr, false, "isA");
      Ignored.ParseValue(Lexer, Reader);
      return true;
    }
    return false;
  }
  // Only keywords for the access types this node accepts are matched. On other nodes an interface
  // declaration falls through and is reported by the caller as invalid content.
  if (Lexer.TokenIsKeyword(InterfaceDeclarationKeywords(HasInterfaceDeclarations()))) {
    ParseNodeInterfaceDeclaration(Lexer, Reader, *this, PositionInParent);
    return true;
  }
  if (Lexer.TokenIsKeyword(vkPROTO) || Lexer.TokenIsKeyword(vkEXTERNPROTO)) {
    TX3DFileItem *Proto = ParsePrototypeStatement(Lexer, Reader, *this);
    Proto->SetPositionInParent(PositionInParent);
    return true;
  }
  if (Lexer.TokenIsKeyword(vkROUTE)) {
    const TX3DPinnedWarningPlace AtStatement(Lexer);
    auto Route = std::make_unique<TX3DRoute>();
    Route->Parse(Lexer, Reader);
    // The position is set while the route is still owned here; after release() it belongs to the
    // node.
    Route->SetPositionInParent(PositionInParent);
    AddRoute(Route.release());
    return true;
  }
  if (Lexer.TokenIsKeyword(vkIMPORT)) {
    auto *Import = new TX3DImport();
    AddImport(Import);
    Import->Parse(Lexer, Reader);
    Import->SetPositionInParent(PositionInParent);
    return true;
  }
  if (Lexer.TokenIsKeyword(vkEXPORT)) {
    auto *Export = new TX3DExport();
    AddExport(Export);
    Export->Parse(Lexer, Reader);
    Export->SetPositionInParent(PositionInParent);
    return true;
  }
  return false;
}

} // namespace zelmar
