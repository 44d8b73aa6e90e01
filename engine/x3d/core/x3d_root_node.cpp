/*
 * Holds the top of a loaded X3D or VRML graph together with its file header, and writes it back as
 * a sequence of statements instead of one group. Top-level metadata is gathered into a single set
 * when nodes are added and unpacked again on saving, so the two steps must agree on that set's
 * name. Unknown nodes keep their body as raw text, which travels with them when they are copied.
 * FixNames walks a graph and makes its node names unique, also naming unnamed nodes that routes
 * refer to. Deep copying carries the header along and remaps exports through the shared copy
 * state.
 */
#include "engine/x3d/core/x3d_root_node.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/character_streams.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/math/transformation.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO(TX3DRootNode, TAbstractNode, "Group")
ZELMAR_X3D_NODE_CLASS_INFO(TX3DUnknownNode, TX3DNode, "")

namespace {

/* The name of the MetadataSet that gathers the top-level metadata nodes of a file. */
constexpr const char *RootMetadataContainerName = "ContainerForAllMetadataValues";

/* The type name CreateUnknown passes to the node being made. */
const std::string *GUnknownTypeBeingCreated = nullptr;

} // namespace

// TStringIntegerMap -------------------------------------------------------------------------------

void TStringIntegerMap::SetValue(const std::string &Key, Integer Value)
{
  // Linear search keeps the pairs in order of first insertion; setting an existing key overwrites
  // its value in place, so a key occurs once.
  for (TPair &P : FPairs)
    if (P.first == Key) {
      P.second = Value;
      return;
    }
  FPairs.emplace_back(Key, Value);
}

bool TStringIntegerMap::TryGetValue(const std::string &Key, Integer &Value) const
{
  // When the key is absent, Value is left as the caller had it.
  for (const TPair &P : FPairs)
    if (P.first == Key) {
      Value = P.second;
      return true;
    }
  return false;
}

// TX3DRootNode --------------------------------------------------------------------------------------

void TX3DRootNode::CheckTopLevelNode(const TX3DNode *Node)
{
  // Class references: a cast through the deep node hierarchy costs hundreds of
  // instructions per top-level node of a file.
  const TX3DNodeClass Class = Node->ClassType();
  if (Class->InheritsFrom(TAbstractChildNode::StaticClass()) ||
      Class->InheritsFrom(TAbstractGeometryNode_1::StaticClass()))
    return;
  // LayerSet and GeoOrigin also belong at the top level (their classes are not declared yet).
  for (const TClassInfo *C = Node->ClassType(); C; C = C->Parent())
    if (C->Name() == "TLayerSetNode" || C->Name() == "TGeoOriginNode")
      return;
  // Only a warning: AddRootNode has already put the node among the children, and it stays there.
  WriteWarningFormat("VRML/X3D", "Node \"%s\" is not allowed at the top level of the X3D file",
                     {Node->X3DType()});
}

void TX3DRootNode::AddRootNode(TX3DNode *Node, bool TopLevelCheck)
{
  // Without the check even a metadata node becomes an ordinary child, and no warning is written.
  if (!TopLevelCheck) {
    FdChildren->Add(Node);
    return;
  }
  if (Node->ClassType()->InheritsFrom(TAbstractMetadataNode::StaticClass())) {
    // Metadata that is missing or is not a set gets wrapped in a new container. With no metadata
    // yet, a MetadataSet read from the file therefore ends up inside the container and is not
    // taken for it.
    auto *Set = dynamic_cast<TMetadataSetNode *>(Metadata());
    if (!Set) {
      TX3DNodeOwner<TMetadataSetNode> NewSet(TMetadataSetNode::Create());
      NewSet->SetName(RootMetadataContainerName);
      // The old metadata joins the new set before SetValue below replaces it in the field, so it
      // stays attached to the graph throughout.
      if (TAbstractMetadataNode *Old = Metadata())
        NewSet->FdValue->Add(Old);
      Set = NewSet.get();
      FdMetadata->SetValue(NewSet.release());
    }
    Set->FdValue->Add(Node);
    return;
  }
  FdChildren->Add(Node);
  CheckTopLevelNode(Node);
}

void TX3DRootNode::ForceSaveAsX3D(Integer AMajor, Integer AMinor, const std::string &AProfile)
{
  if (AMajor < 3)
    throw Exception(
        "ForceSaveAsX3D requires AMajor >= 3, since this is X3D version and X3D version numbering "
        "starts at 3.0");
  // The warning does not stop the conversion: the version and profile are still overwritten below.
  if (HasForceVersion && ForceVersion.Major <= 1)
    WriteWarningUncategorized(
        "Converting VRML 1.0 or Inventor to X3D is not implemented. You will get VRML 1.0/Inventor nodes "
        "encoded "
        "like for X3D, which is not much useful, nothing will be able to read this combination.");
  // A header that is already X3D wins over the arguments. A 3.2 file asked for 4.0 stays 3.2 and
  // keeps its profile, while a 2.0 file takes the requested version.
  if (HasForceVersion && ForceVersion.Major >= 3)
    return;
  HasForceVersion = true;
  ForceVersion = {AMajor, AMinor};
  Profile = AProfile;
}

void TX3DRootNode::AssignHeader(const TX3DRootNode &Source)
{
  // Header data only: children, prototypes, and exported and imported names are not touched.
  HasForceVersion = Source.HasForceVersion;
  ForceVersion = Source.ForceVersion;
  Scale = Source.Scale;
  Profile = Source.Profile;
  Components.Assign(Source.Components);
  Meta.Assign(Source.Meta);
}

void TX3DRootNode::ExportNodeAs(TX3DNode *Node, const std::string &ExportedName)
{
  // Checked before anything is created, so a failed call leaves the root unchanged.
  if (Node->X3DName().empty())
    throw Exception("You cannot export nodes with empty names");
  auto Export = std::make_unique<TX3DExport>();
  Export->SetExportedNode(Node);
  // The alias is set only when it differs from the node's own name; exporting "Door" as "Door"
  // leaves it at its default.
  if (ExportedName != Node->X3DName())
    Export->ExportedAlias = ExportedName;
  // AddExport takes the released object, so the plain pointer is kept to enter the same export in
  // ExportedNames as well.
  TX3DExport *E = Export.get();
  AddExport(Export.release());
  if (!ExportedNames)
    ExportedNames = std::make_unique<TX3DExportList>();
  ExportedNames->Add(E);
}

void TX3DRootNode::SaveToStream(TX3DWriter &Writer)
{
  // As an ordinary node the root is written by the group's code; the rest of this method writes
  // its contents as separate statements with no enclosing node.
  if (!SaveAsRootNode) {
    TGroupNode::SaveToStream(Writer);
    return;
  }
  TX3DFileItemList Items;
  for (Integer I = 0; I < PrototypesCount(); ++I)
    Items.Add(Prototypes(I));
  // The metadata read from the top level of a file goes back there (the readers
  // gather it into the root's metadata, which has no statement of its own).
  if (TAbstractMetadataNode *M = Metadata()) {
    auto *Set = dynamic_cast<TMetadataSetNode *>(M);
    // The name tells the gathered container from a set placed there by other code, which is
    // written whole as one statement.
    if (Set && Set->Name() == RootMetadataContainerName) {
      for (Integer I = 0; I < Set->FdValue->Count(); ++I)
        if (TX3DNode *Item = Set->FdValue->Items(I))
          Items.Add(Item);
    } else
      Items.Add(M);
  }
  for (Integer I = 0; I < FdChildren->Count(); ++I)
    if (TX3DNode *Child = FdChildren->Items(I))
      Items.Add(Child);
  for (Integer I = 0; I < RoutesCount(); ++I)
    Items.Add(Routes(I));
  for (Integer I = 0; I < ImportsCount(); ++I)
    Items.Add(Imports(I));
  for (Integer I = 0; I < ExportsCount(); ++I)
    Items.Add(Exports(I));
  Items.SaveToStream(Writer);
}

TX3DNode *TX3DRootNode::DeepCopyWithState(TX3DNodeDeepCopyState &CopyState)
{
  // Must come first: the base copy fills CopyState.CopiedExports, which the lookup below depends
  // on.
  auto *Result = static_cast<TX3DRootNode *>(TGroupNode::DeepCopyWithState(CopyState));
  Result->AssignHeader(*this);
  if (ExportedNames) {
    // Only the exports that the copied nodes own (an export of a node outside the
    // graph would have no owner).
    Result->ExportedNames = std::make_unique<TX3DExportList>();
    for (Integer I = 0; I < ExportedNames->Count(); ++I) {
      const auto Found = CopyState.CopiedExports.find(ExportedNames->Items(I));
      if (Found != CopyState.CopiedExports.end())
        Result->ExportedNames->Add(static_cast<TX3DExport *>(Found->second));
    }
  }
  if (ImportedNames)
    Result->ImportedNames = ImportedNames->DeepCopy(CopyState);
  return Result;
}

bool TX3DRootNode::SeparateGroup() const
{
  return false;
}

namespace {
/* The file's UNIT length scale: a uniform scaling by TX3DRootNode::Scale. */
class TX3DRootNodeTransformFunctionality : public TTransformFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TX3DRootNodeTransformFunctionality, TTransformFunctionality)
public:
  void ApplyTransform(TTransformation &Transformation) override
  {
    // The cast holds because this functionality is attached only in TX3DRootNode::AfterCreate.
    const Single Scale = static_cast<TX3DRootNode *>(Parent())->Scale;
    if (Scale == 1)
      return;
    // The scale is multiplied on the right of Transform, so its inverse goes on the left of
    // InverseTransform: inverse(T * S) = inverse(S) * inverse(T). With Scale 0.5 the inverse side
    // is scaled by 2.
    Transformation.Transform = Transformation.Transform * ScalingMatrix(TVector3(Scale, Scale, Scale));
    // A zero scale has no inverse; InverseTransform then keeps its previous value and no division
    // by zero takes place.
    if (Scale != 0) {
      const Single Inverse = 1 / Scale;
      Transformation.InverseTransform =
          ScalingMatrix(TVector3(Inverse, Inverse, Inverse)) * Transformation.InverseTransform;
    }
    Transformation.Scale *= Scale;
  }
};
} // namespace

void TX3DRootNode::AfterCreate()
{
  TGroupNode::AfterCreate();
  AddFunctionality(std::make_unique<TX3DRootNodeTransformFunctionality>(this));
}

// FixNames ---------------------------------------------------------------------------------------

namespace {

// Makes names unique across one graph. The first node registered under a name keeps it and later
// holders are renamed, so the result depends on the order of the walk.
class TFixNamesHandler {
public:
  /* Depth first, each node once, in the order of a recursive walk; with a stack of its
     own, so that a deep graph from a loaded file cannot exhaust the call stack. */
  void HandleNode(TX3DNode *Start)
  {
    FPending.push_back(Start);
    while (!FPending.empty()) {
      TX3DNode *Node = FPending.back();
      FPending.pop_back();
      // A shared node can be pending several times. Marking it when popped, not when pushed, keeps
      // the order of a recursive walk, and it also ends cycles.
      if (!FVisited.insert(Node).second)
        continue;
      // Registered before the routes are looked at, so the node's own name takes precedence over
      // names generated for its route endings.
      if (!Node->X3DName().empty())
        RegisterName(Node);
      for (Integer I = 0; I < Node->RoutesCount(); ++I) {
        const TX3DRoute *Route = Node->Routes(I);
        if (Route->Internal())
          continue;
        NameRouteEnding(Route->SourceNode());
        NameRouteEnding(Route->DestinationNode());
      }
      FChildren.clear();
      Node->EnumerateDirectChildren(TEnumerateChildrenFunction::Method<&TFixNamesHandler::AddChild>(this));
      // Pushed in reverse so that the first child is popped first: children A, B, C go on as C, B,
      // A, and all of A's subtree is handled before B.
      FPending.insert(FPending.end(), FChildren.rbegin(), FChildren.rend());
    }
  }

  void *AddChild(TX3DNode *, TX3DNode *Child)
  {
    FChildren.push_back(Child);
    return nullptr;
  }

private:
  // A ROUTE statement refers to nodes by name, so an unnamed ending gets its type name. Two
  // unnamed TimeSensor endings become "TimeSensor" and "TimeSensor_2".
  void NameRouteEnding(TX3DNode *Node)
  {
    if (!Node || !Node->X3DName().empty())
      return;
    const std::string Type = Node->X3DType();
    Node->SetX3DName(Type.empty() ? "Node" : Type);
    RegisterName(Node);
  }

  void RegisterName(TX3DNode *Node)
  {
    const auto Found = FUsedNames.find(Node->X3DName());
    if (Found == FUsedNames.end()) {
      FUsedNames.emplace(Node->X3DName(), Node);
      return;
    }
    // Happens when a route ending was named and registered before the walk reached the node
    // itself; it must not be renamed as its own duplicate.
    if (Found->second == Node)
      return;
    FixName(Node);
    FUsedNames.emplace(Node->X3DName(), Node);
  }

  // Gives Node a free numbered name. For the nodes Box, Box, Box_2 in that order, the second
  // becomes Box_2, and the third, finding that name taken, becomes Box_3.
  void FixName(TX3DNode *Node)
  {
    std::string Prefix;
    Int64 N = 0;
    SplitNumberedName(Node->X3DName(), Prefix, N);
    std::string Key = Prefix;
    for (char &C : Key)
      C = AsciiLowerChar(C);
    // Continuing after the last number used with this prefix avoids counting from the start for
    // each duplicate. The key ignores case, so duplicates of "Box" and then "box" become "Box_2"
    // and "box_3".
    const auto Last = FSuffixes.find(Key);
    if (Last != FSuffixes.end())
      N = std::max(N, Last->second + 1);
    // Numbered names that were already registered from the file itself are stepped over.
    while (FUsedNames.count(Prefix + std::to_string(N)))
      ++N;
    Node->SetX3DName(Prefix + std::to_string(N));
    FSuffixes[Key] = N;
  }

  std::vector<TX3DNode *> FPending, FChildren;
  std::unordered_set<TX3DNode *> FVisited;
  /* Name (case-sensitive) to the node that holds it. */
  std::unordered_map<std::string, TX3DNode *> FUsedNames;
  /* Lower-cased prefix to the last number given with it. */
  std::unordered_map<std::string, Int64> FSuffixes;
};

} // namespace

// Splits a name into a prefix and the next number to try: "Box_7" gives "Box_" and 8, "Box" gives
// "Box_" and 2, and "Box_a" gives "Box_a_" and 2.
void SplitNumberedName(const std::string &Name, std::string &Prefix, Int64 &Start)
{
  const size_t Underscore = Name.rfind('_');
  if (Underscore != std::string::npos) {
    const std::string Tail = Name.substr(Underscore + 1);
    // At most 18 digits, so that std::stoll and the added 1 stay within Int64; a longer tail is
    // treated as part of the plain name.
    bool Digits = !Tail.empty() && Tail.size() <= 18;
    for (const char C : Tail)
      Digits = Digits && C >= '0' && C <= '9';
    if (Digits) {
      Prefix = Name.substr(0, Underscore + 1);
      Start = std::stoll(Tail) + 1;
      return;
    }
  }
  Prefix = Name + "_";
  Start = 2;
}

void FixNames(TX3DNode *Node)
{
  if (!Node)
    return;
  TFixNamesHandler Handler;
  Handler.HandleNode(Node);
}

// TX3DUnknownNode ----------------------------------------------------------------------------------

TX3DUnknownNode *TX3DUnknownNode::CreateUnknown(const std::string &X3DName, const std::string &BaseUrl,
                                                const std::string &TypeName)
{
  // The type name goes through a global because CreateFieldsAndEvents needs it while Create is
  // still running. It points to the caller's string, so it is cleared on both the normal and the
  // exception path.
  GUnknownTypeBeingCreated = &TypeName;
  try {
    TX3DUnknownNode *Result = Create(X3DName, BaseUrl);
    GUnknownTypeBeingCreated = nullptr;
    return Result;
  } catch (...) {
    GUnknownTypeBeingCreated = nullptr;
    throw;
  }
}

void TX3DUnknownNode::CreateFieldsAndEvents()
{
  if (!GUnknownTypeBeingCreated)
    throw Exception("You cannot create Unknown node using default constructor");
  FX3DType = *GUnknownTypeBeingCreated;
  // Cleared as soon as it is consumed, so that a node created during the base call cannot pick up
  // this type.
  GUnknownTypeBeingCreated = nullptr;
  TX3DNode::CreateFieldsAndEvents();
}

TX3DNode *TX3DUnknownNode::CreateEmptyCopy() const
{
  // The raw content is held outside the node's fields, so even an empty copy has to carry it, or a
  // copied graph would lose the unknown node's body.
  TX3DUnknownNode *Result = CreateUnknown(X3DName(), BaseUrl(), FX3DType);
  Result->FContentKind = FContentKind;
  Result->FContent = FContent;
  Result->FXmlAttributes = FXmlAttributes;
  return Result;
}

void TX3DUnknownNode::SetClassicContent(std::string Body)
{
  FContentKind = ckClassic;
  FContent = std::move(Body);
  // Attributes belong to the XML form only; clearing them keeps the stored data consistent with
  // the content kind.
  FXmlAttributes.clear();
}

void TX3DUnknownNode::SetXmlContent(TXmlAttributes Attributes, std::string InnerMarkup)
{
  FContentKind = ckXml;
  FContent = std::move(InnerMarkup);
  FXmlAttributes = std::move(Attributes);
}

namespace {

/* Consumes the raw text of a classic node body, the opening brace already read, up to
   (not including) its matching closing brace. Strings and comments are passed over as
   they are, so braces inside them do not count. */
std::string ReadRawClassicBody(TX3DLexer &Lexer)
{
  TPeekCharStream &S = Lexer.Stream();
  std::string Body;
  // Curly starts at 1 for the brace already read. For a body " a { b } " it goes 1, 2, 1, and the
  // next closing brace ends the body.
  Int64 Curly = 1, Square = 0;
  for (;;) {
    const Integer C = S.PeekChar();
    if (C < 0)
      throw EX3DParserError(Lexer, "Unexpected end of stream");
    // Tested before the character is consumed, so the brace stays in the stream for the lexer. A
    // surplus "]" makes Square negative and does not keep the body from ending.
    if (C == '}' && Curly == 1 && Square <= 0)
      return Body;
    S.ReadChar();
    Body += static_cast<char>(C);
    switch (C) {
    case '{':
      ++Curly;
      break;
    case '}':
      --Curly;
      break;
    case '[':
      ++Square;
      break;
    case ']':
      --Square;
      break;
    case '#':
      // Stops before the line break, which the main loop then appends like any other character.
      for (Integer D = S.PeekChar(); D >= 0 && D != '\n' && D != '\r'; D = S.PeekChar())
        Body += static_cast<char>(S.ReadChar());
      break;
    case '"':
      for (;;) {
        const Integer D = S.ReadChar();
        if (D < 0)
          throw EX3DParserError(Lexer, "Unexpected end of stream");
        Body += static_cast<char>(D);
        if (D == '"')
          break;
        // The character after a backslash is copied unexamined, so an escaped quote does not end
        // the string.
        if (D == '\\') {
          const Integer E = S.ReadChar();
          if (E < 0)
            throw EX3DParserError(Lexer, "Unexpected end of stream");
          Body += static_cast<char>(E);
        }
      }
      break;
    default:
      break;
    }
  }
}

} // namespace

void TX3DUnknownNode::Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader)
{
  SetVRML1ChildrenAllowed(false);
  SetVRML1ChildrenParsingAllowed(false);
  // The raw read continues from the stream right after this token, so the lexer must stand exactly
  // on the opening brace.
  Lexer.CheckTokenIs(vtOpenCurlyBracket);
  // Its warning comes after its body: placed at its opening brace.
  const TX3DPinnedWarningPlace AtNode(Lexer);
  std::string Body = ReadRawClassicBody(Lexer);
  // The lexer reads the closing brace itself, so that its bracket depth stays right.
  Lexer.NextToken();
  Lexer.CheckTokenIs(vtCloseCurlyBracket);
  Lexer.NextToken();
  // Stored only once the closing brace has been confirmed; a truncated body raises before the
  // node's content changes or the warning is written.
  SetClassicContent(std::move(Body));
  SetBaseUrl(Reader.BaseUrl());
  WriteWarning("VRML/X3D", "Unknown node of type \"" + FX3DType + "\" (named \"" + X3DName() + "\")");
}

} // namespace zelmar
