/*
 * Reads, writes, copies and expands VRML and X3D prototypes. A PROTO keeps its interface and its
 * body, while an EXTERNPROTO keeps an interface and URLs and borrows a PROTO from a cached model
 * or a node class found by URN. A node statement that uses a prototype first becomes a
 * TX3DPrototypeNode, a placeholder with copies of the interface fields. Once its field values are
 * read, expansion copies the body, resolves the IS clauses against the placeholder and returns the
 * body's first node. Expanding earlier would copy the default values instead of the ones in the
 * file.
 */
#include "engine/x3d/core/x3d_prototypes.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/uri.h"
#include "engine/files/url_origin.h"
#include "engine/files/xml_utils.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_manager.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_names.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"

namespace zelmar {

namespace {

// The row is chosen by the naming style and the column by the numeric value of the access type, so
// the columns must stay in the order of that enumeration.
const char *const AccessNames[2][4] = {{"eventIn", "eventOut", "field", "exposedField"},
                                       {"inputOnly", "outputOnly", "initializeOnly", "inputOutput"}};

// Both naming styles are accepted whatever the file version. When the token is not an access
// keyword, the result is false and AccessType keeps its old value.
bool KeywordAccessType(const TX3DLexer &Lexer, TX3DAccessType &AccessType)
{
  if (Lexer.Token() != vtKeyword)
    return false;
  switch (Lexer.TokenKeyword()) {
  case vkEventIn:
  case vkInputOnly:
    AccessType = atInputOnly;
    return true;
  case vkEventOut:
  case vkOutputOnly:
    AccessType = atOutputOnly;
    return true;
  case vkField:
  case vkInitializeOnly:
    AccessType = atInitializeOnly;
    return true;
  case vkExposedField:
  case vkInputOutput:
    AccessType = atInputOutput;
    return true;
  default:
    return false;
  }
}

[[noreturn]] void RaiseExpectedDeclaration(const TX3DLexer &Lexer)
{
  throw EX3DParserError(Lexer,
                        FormatWithDot("Expected interface declaration (for VRML 2.0: eventIn, eventOut, "
                                      "field or exposedField keyword; for X3D: inputOnly, outputOnly, "
                                      "initializeOnly or inputOutput keyword) but found %s",
                                      {Lexer.DescribeToken()}));
}

// One-way access gives an event, and the other two kinds give a field. For a field the access type
// survives only as the exposed flag, from which AccessType() works it out again.
std::unique_ptr<TX3DFieldOrEvent> CreateDeclared(TX3DFieldClass Class, TX3DAccessType AccessType,
                                                 TX3DNode *ParentNode, const std::string &Name)
{
  if (AccessType == atInputOnly || AccessType == atOutputOnly)
    return CreateFieldEvent(Class, ParentNode, Name, AccessType == atInputOnly);
  return CreateUndefinedField(Class, ParentNode, AccessType == atInputOutput, Name);
}

/* Restores the writer's DEF-name scope and parent node at the end of a scope. */
class TWriterScope {
public:
  // For a writer that keeps no names the cast gives null, and both ends of the scope then do
  // nothing.
  explicit TWriterScope(TX3DWriter &Writer) : FWriter(dynamic_cast<TX3DWriterNames *>(&Writer))
  {
    if (FWriter) {
      // The body starts with an empty set of names, so its DEF names stay apart from those of the
      // surrounding scene.
      FOld = FWriter->ReplaceNodeNames(std::make_unique<TX3DNodeNames>(false));
      FOldParent = FWriter->ParentNode();
      FWriter->SetParentNode(nullptr);
    }
  }
  // Restoring in the destructor puts the outer names back even when writing the body throws.
  ~TWriterScope()
  {
    if (FWriter) {
      FWriter->ReplaceNodeNames(std::move(FOld));
      FWriter->SetParentNode(FOldParent);
    }
  }
  TWriterScope(const TWriterScope &) = delete;
  TWriterScope &operator=(const TWriterScope &) = delete;

private:
  TX3DWriterNames *FWriter;
  std::unique_ptr<TX3DNodeNames> FOld;
  TX3DNode *FOldParent = nullptr;
};

} // namespace

const char *AccessTypeName(TX3DAccessType AccessType, bool X3DNames)
{
  return AccessNames[X3DNames ? 1 : 0][AccessType];
}

// TX3DInterfaceDeclaration -------------------------------------------------------------------------------

TX3DInterfaceDeclaration::TX3DInterfaceDeclaration(TX3DNode *ParentNode) : FParentNode(ParentNode) {}

TX3DInterfaceDeclaration::~TX3DInterfaceDeclaration() = default;

// FFieldOrEvent owns the object, while FField and FEvent are typed views of it, of which at most
// one is set. Changing the owner anywhere else would leave the views stale. Null clears all three.
void TX3DInterfaceDeclaration::SetFieldOrEvent(std::unique_ptr<TX3DFieldOrEvent> Value)
{
  FFieldOrEvent = std::move(Value);
  FField = dynamic_cast<TX3DField *>(FFieldOrEvent.get());
  FEvent = FField ? nullptr : dynamic_cast<TX3DEvent *>(FFieldOrEvent.get());
  if (FFieldOrEvent)
    FFieldOrEvent->SetInterfaceDeclaration(this);
}

TX3DAccessType TX3DInterfaceDeclaration::AccessType() const
{
  if (FEvent)
    return FEvent->InEvent() ? atInputOnly : atOutputOnly;
  if (FField && FField->Exposed())
    return atInputOutput;
  // A field that is not exposed ends here, and so does a declaration that holds nothing yet.
  return atInitializeOnly;
}

// Reads the access keyword, the type, the name and then whatever the flags permit. In "field
// SFFloat size 2" with FieldValue set, the 2 becomes the value. Without FieldValue, at most an IS
// clause is read after the name.
void TX3DInterfaceDeclaration::Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader, bool FieldValue,
                                     bool IsClauseAllowed)
{
  // The old content goes first and the new one is attached only at the end, so a declaration whose
  // reading fails is left empty, not half filled.
  SetFieldOrEvent(nullptr);
  TX3DAccessType Access = atInitializeOnly;
  if (!KeywordAccessType(Lexer, Access))
    RaiseExpectedDeclaration(Lexer);
  Lexer.NextToken();
  Lexer.CheckTokenIs(vtName, "field type (for interface declaration)");
  const TX3DFieldClass Class = X3DFieldsManager().X3DTypeToClass(Lexer.TokenName());
  if (!Class)
    throw EX3DParserError(Lexer, FormatWithDot("Expected field type name (like SFVec2f etc.) but found %s",
                                               {Lexer.DescribeToken()}));
  Lexer.NextToken();
  Lexer.CheckTokenIs(vtName, "name (for interface declaration)");
  const std::string Name = Lexer.TokenName();
  std::unique_ptr<TX3DFieldOrEvent> Declared = CreateDeclared(Class, Access, FParentNode, Name);
  Lexer.NextToken();
  if (auto *Field = dynamic_cast<TX3DField *>(Declared.get())) {
    if (FieldValue) {
      // The weak link setting has to be on before the value is read, because reading the value is
      // what puts a node into the field.
      if (auto *SF = dynamic_cast<TSFNode *>(Field))
        SF->SetAutomaticWeakLink(true);
      Field->Parse(Lexer, Reader, IsClauseAllowed);
    } else if (IsClauseAllowed)
      Field->ParseIsClause(Lexer);
  } else if (IsClauseAllowed)
    Declared->ParseIsClause(Lexer);
  SetFieldOrEvent(std::move(Declared));
}

// Only the four X3D access names are accepted here, unlike in the classic encoding, and they are
// compared with exact case. The access type, type and name attributes are all required, and a
// missing one raises EX3DXmlError.
void TX3DInterfaceDeclaration::ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader, bool FieldValue)
{
  SetFieldOrEvent(nullptr);
  std::string AccessText;
  if (!Element.AttributeString("accessType", AccessText))
    throw EX3DXmlError("Missing access type in X3D interface declaration");
  TX3DAccessType Access = atInitializeOnly;
  if (AccessText == "inputOnly")
    Access = atInputOnly;
  else if (AccessText == "outputOnly")
    Access = atOutputOnly;
  else if (AccessText == "initializeOnly")
    Access = atInitializeOnly;
  else if (AccessText == "inputOutput")
    Access = atInputOutput;
  else
    throw EX3DXmlError(FormatWithDot("Access type \"%s\" unknown", {AccessText}));
  std::string TypeText;
  if (!Element.AttributeString("type", TypeText))
    throw EX3DXmlError("Missing field type in X3D interface declaration");
  const TX3DFieldClass Class = X3DFieldsManager().X3DTypeToClass(TypeText);
  if (!Class)
    throw EX3DXmlError(FormatWithDot("Field type \"%s\" unknown", {TypeText}));
  std::string Name;
  if (!Element.AttributeString("name", Name))
    throw EX3DXmlError("Missing name in X3D interface declaration");
  std::unique_ptr<TX3DFieldOrEvent> Declared = CreateDeclared(Class, Access, FParentNode, Name);
  if (auto *Field = dynamic_cast<TX3DField *>(Declared.get()); Field && FieldValue) {
    if (auto *SF = dynamic_cast<TSFNode *>(Field))
      SF->SetAutomaticWeakLink(true);
    // A "value" attribute takes precedence. Without one the value comes from the content of the
    // element, which is how a field that holds nodes can get them.
    std::string Value;
    if (Element.AttributeString("value", Value))
      Field->ParseXMLAttribute(Value, Reader);
    else
      ParseXMLFieldContent(*Field, Element, Reader);
  }
  SetFieldOrEvent(std::move(Declared));
}

// Builds a new object of the same class, name and direction or exposure. With a CopyState the
// content is deep-copied through it, and without one it is simply assigned. An empty declaration
// has nothing to copy and raises EInternalError.
std::unique_ptr<TX3DFieldOrEvent>
TX3DInterfaceDeclaration::CopyFieldOrEvent(TX3DNode *NewParentNode, TX3DNodeDeepCopyState *CopyState) const
{
  if (FField) {
    std::unique_ptr<TX3DField> Result =
        CreateUndefinedField(FField->ClassType(), NewParentNode, FField->Exposed(), FField->Name());
    if (CopyState)
      Result->AssignDeepCopy(FField, CopyState);
    else
      Result->AssignValue(*FField);
    // The declared value becomes the copy's default, so a field the instance does not set counts
    // as holding its default.
    Result->AssignDefaultValueFromValue();
    // The copy must not point at the source's declaration. DeepCopy links it to the new
    // declaration afterwards, while AddCopyToNode leaves it without one.
    Result->SetInterfaceDeclaration(nullptr);
    return Result;
  }
  if (FEvent) {
    std::unique_ptr<TX3DEvent> Result =
        CreateFieldEvent(FEvent->FieldClass(), NewParentNode, FEvent->Name(), FEvent->InEvent());
    if (CopyState)
      Result->AssignDeepCopy(FEvent, CopyState);
    else
      Result->Assign(FEvent);
    Result->SetInterfaceDeclaration(nullptr);
    return Result;
  }
  throw EInternalError("interface declaration but no Field or Event");
}

void TX3DInterfaceDeclaration::AddFieldOrEvent(TX3DNode &Node)
{
  if (FField)
    Node.AddField(FField);
  else if (FEvent)
    Node.AddEvent(FEvent);
}

// This is how a placeholder gets its fields and events. Each instance receives its own copy, so
// setting a value on one instance leaves the prototype and the other instances alone.
void TX3DInterfaceDeclaration::AddCopyToNode(TX3DNode &Node) const
{
  std::unique_ptr<TX3DFieldOrEvent> Copy = CopyFieldOrEvent(&Node, nullptr);
  if (auto *Field = dynamic_cast<TX3DField *>(Copy.get())) {
    Copy.release();
    Node.AddField(Field);
  } else {
    Node.AddEvent(static_cast<TX3DEvent *>(Copy.release()));
  }
}

std::unique_ptr<TX3DInterfaceDeclaration>
TX3DInterfaceDeclaration::DeepCopy(TX3DNode *NewParentNode, TX3DNodeDeepCopyState &CopyState) const
{
  auto Result = std::make_unique<TX3DInterfaceDeclaration>(NewParentNode);
  Result->SetFieldOrEvent(CopyFieldOrEvent(NewParentNode, &CopyState));
  // The position is carried over so that the copy keeps its place among the other statements of
  // its parent.
  Result->SetPositionInParent(PositionInParent());
  return Result;
}

void TX3DInterfaceDeclaration::IDeclSaveToStream(TX3DWriter &Writer, bool FieldValue)
{
  if (!FFieldOrEvent)
    return;
  // XML always uses the X3D access names, and the classic encoding uses them from major version 3
  // on. An exposed field is thus "exposedField" in a classic 2.0 file and "inputOutput" in a
  // classic 3.x one.
  const bool X3DNames = Writer.Encoding() == xeXML || Writer.Version().Major >= 3;
  const std::string Access = AccessTypeName(AccessType(), X3DNames);
  const std::string Type = FField ? FField->X3DType() : X3DTypeOf(FEvent->FieldClass());
  const std::string &Name = FFieldOrEvent->NameForVersion(Writer);
  if (Writer.Encoding() == xeClassic) {
    Writer.WriteIndent(Access + " " + Type + " ");
    const auto WriteIsClauses = [&]() {
      for (Integer I = 0; I < FFieldOrEvent->IsClauseNamesCount(); ++I) {
        // The first name continues the line that already holds the access and type, so only the
        // later ones need an indent.
        if (I > 0)
          Writer.WriteIndent("");
        Writer.Writeln(Name + " IS " + FFieldOrEvent->IsClauseName(I));
      }
    };
    if (FEvent) {
      if (FEvent->IsClauseNamesCount() > 0)
        WriteIsClauses();
      else
        Writer.Writeln(Name);
      return;
    }
    // A value that came through an IS clause belongs to the instance, not to this declaration, so
    // it is left out and the name stands alone.
    if (FieldValue && !FField->ValueFromIsClause() && FField->IsClauseNamesCount() == 0) {
      Writer.Write(Name + " ");
      // The value has to follow the name on the same line, so the indent it would start with is
      // dropped.
      Writer.DiscardNextIndent();
      FField->SaveToStreamValue(Writer);
      Writer.Writeln();
    } else if (FField->IsClauseNamesCount() > 0)
      WriteIsClauses();
    else
      Writer.Writeln(Name);
    return;
  }
  if (Writer.Encoding() != xeXML)
    throw EInternalError("TX3DInterfaceDeclaration.IDeclSaveToStream Encoding?");
  const std::string Start = Format("<field accessType=%s type=%s name=%s",
                                   {EncodeXmlString(Access), EncodeXmlString(Type), EncodeXmlString(Name)});
  if (FEvent) {
    Writer.WritelnIndent(Start + " />");
    return;
  }
  Writer.WriteIndent(Start);
  if (!FieldValue || FField->ValueFromIsClause() || FField->IsClauseNamesCount() > 0) {
    Writer.Writeln(" />");
    return;
  }
  // An attribute value is quoted here unless its method brings its own quotes. Any other method
  // writes the value as content between the opening and closing "field" tags.
  const TSaveToXmlMethod Method = FField->SaveToXmlValue();
  if (Method == sxAttribute || Method == sxAttributeCustomQuotes) {
    Writer.Write(" value=");
    if (Method == sxAttribute)
      Writer.Write("\"");
    FField->SaveToStreamValue(Writer);
    if (Method == sxAttribute)
      Writer.Write("\"");
    Writer.Writeln(" />");
    return;
  }
  Writer.Writeln(">");
  Writer.IncIndent();
  FField->FieldSaveToStream(Writer, true, true);
  Writer.DecIndent();
  Writer.WritelnIndent("</field>");
}

// TX3DInterfaceDeclarationList
// -------------------------------------------------------------------------------

TX3DInterfaceDeclaration *TX3DInterfaceDeclarationList::Add(std::unique_ptr<TX3DInterfaceDeclaration> Item)
{
  FItems.push_back(std::move(Item));
  return FItems.back().get();
}

// Looks through fields and events alike in declaration order, so the first of two equal names
// wins. Declarations that are still empty are skipped.
TX3DFieldOrEvent *TX3DInterfaceDeclarationList::TryFindName(const std::string &Name) const
{
  for (const auto &D : FItems)
    if (D->FieldOrEvent() && D->FieldOrEvent()->Name() == Name)
      return D->FieldOrEvent();
  return nullptr;
}

// Events with the same name are passed over here, so null means that there is no such field, not
// that the name is unused.
TX3DField *TX3DInterfaceDeclarationList::TryFindFieldName(const std::string &Name) const
{
  for (const auto &D : FItems)
    if (D->Field() && D->Field()->Name() == Name)
      return D->Field();
  return nullptr;
}

TX3DEvent *TX3DInterfaceDeclarationList::TryFindEventName(const std::string &Name) const
{
  for (const auto &D : FItems)
    if (D->Event() && D->Event()->Name() == Name)
      return D->Event();
  return nullptr;
}

// TX3DPrototypeBase
// --------------------------------------------------------------------------------------------

TX3DPrototypeBase::TX3DPrototypeBase()
    : FInterfaceDeclarations(std::make_unique<TX3DInterfaceDeclarationList>()),
      FAlive(this, [](TX3DPrototypeBase *) {})
{
}

TX3DPrototypeBase::~TX3DPrototypeBase() = default;

// Expects the lexer just after the opening bracket and leaves it just after the closing one. The
// end of the input is no access keyword, so an unclosed interface raises the parser error instead
// of looping.
void TX3DPrototypeBase::ParseInterfaceDeclarations(bool ExternalProto, TX3DLexer &Lexer,
                                                   TX3DReaderNames &Reader)
{
  while (Lexer.Token() != vtCloseSqBracket) {
    TX3DAccessType Access = atInitializeOnly;
    // This only tests the token. It is not consumed, and the declaration's Parse reads the same
    // keyword again.
    if (!KeywordAccessType(Lexer, Access))
      RaiseExpectedDeclaration(Lexer);
    auto Declaration = std::make_unique<TX3DInterfaceDeclaration>(nullptr);
    // An external prototype declares no values, since they come from the PROTO it refers to. IS
    // clauses are refused in both cases, because an interface is what such clauses refer to.
    Declaration->Parse(Lexer, Reader, !ExternalProto, false);
    FInterfaceDeclarations->Add(std::move(Declaration));
  }
  Lexer.NextToken();
  BaseUrl = Reader.BaseUrl();
}

// Children that are not elements are skipped silently, and elements other than "field" with a
// warning, so a stray one does not cost the whole prototype.
void TX3DPrototypeBase::ParseInterfaceDeclarationsXML(bool ExternalProto, const TDOMElement &Element,
                                                      TX3DReaderNames &Reader)
{
  for (TDOMNode N = Element.FirstChild(); N; N = N.NextSibling()) {
    const TDOMElement Child = N.AsElement();
    if (!Child)
      continue;
    if (Child.TagNameUtf8() != "field") {
      WriteWarning("VRML/X3D", "X3D XML: only <field> elements expected in prototype interface");
      continue;
    }
    auto Declaration = std::make_unique<TX3DInterfaceDeclaration>(nullptr);
    Declaration->ParseXML(Child, Reader, !ExternalProto);
    FInterfaceDeclarations->Add(std::move(Declaration));
  }
}

void TX3DPrototypeBase::SaveInterfaceDeclarationsToStream(TX3DWriter &Writer, bool ExternalProto)
{
  // In XML the caller indents the declarations inside its own element.
  const bool Classic = Writer.Encoding() == xeClassic;
  if (Classic) {
    Writer.Writeln("[");
    Writer.IncIndent();
  }
  for (const auto &D : *FInterfaceDeclarations)
    D->IDeclSaveToStream(Writer, !ExternalProto);
  if (Classic) {
    Writer.DecIndent();
    Writer.WritelnIndent("]");
  }
}

// Declarations are appended, so Target should be newly created. The CopyState must be the one used
// for the body, so that a node reached from both a default value and the body is copied once.
void TX3DPrototypeBase::CopyDeclarationsTo(TX3DPrototypeBase &Target, TX3DNodeDeepCopyState &CopyState) const
{
  Target.X3DName = X3DName;
  Target.BaseUrl = BaseUrl;
  Target.SetPositionInParent(PositionInParent());
  for (const auto &D : *FInterfaceDeclarations)
    Target.FInterfaceDeclarations->Add(D->DeepCopy(nullptr, CopyState));
}

// TX3DPrototype
// ----------------------------------------------------------------------------------------------

TX3DPrototype::TX3DPrototype() = default;

TX3DPrototype::~TX3DPrototype()
{
  SetNode(nullptr);
}

// The new root is stored before the old one is released, so FNode does not point at a freed node
// meanwhile. FreeIfUnused leaves a root alone that something else still uses.
void TX3DPrototype::SetNode(TX3DRootNode *Value)
{
  TX3DRootNode *Old = FNode;
  FNode = Value;
  if (Old)
    Old->FreeIfUnused();
}

// Starts on the PROTO keyword and ends after the closing curly bracket. The interface comes before
// the body in the text, so it is complete by the time the body's nodes are read.
void TX3DPrototype::Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader)
{
  Lexer.NextToken();
  Lexer.CheckTokenIs(vtName, "prototype name");
  X3DName = Lexer.TokenName();
  Lexer.NextToken();
  Lexer.CheckTokenIs(vtOpenSqBracket);
  Lexer.NextToken();
  ParseInterfaceDeclarations(false, Lexer, Reader);
  Lexer.CheckTokenIs(vtOpenCurlyBracket);
  Lexer.NextToken();
  SetNode(nullptr);
  {
    // The body gets a reader of its own, so names defined inside it do not reach the surrounding
    // scene.
    TX3DReaderNames BodyReader(true, Reader);
    // A body is one level of nesting: PROTOs within PROTOs end in the nesting error,
    // not at the stack's end.
    BodyReader.EnterNesting(Lexer);
    // Prototypes declared so far can be used in the body. Those the body declares are bound in its
    // own reader and are unknown again after the closing bracket.
    BodyReader.Prototypes().Assign(Reader.Prototypes());
    SetNode(ParseStatements(Lexer, BodyReader, vtCloseCurlyBracket, false));
  }
  Lexer.NextToken();
  // Binding comes after the body, so a prototype cannot instantiate itself. Inside the body its
  // name still means an earlier prototype of that name, if there is one.
  Reader.Prototypes().Bind(X3DName, this);
}

void TX3DPrototype::ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader)
{
  BaseUrl = Reader.BaseUrl();
  if (!Element.AttributeString("name", X3DName))
    throw EX3DXmlError("Missing \"name\" for <ProtoDeclare> element");
  TDOMElement Interface, Body;
  // Only the first ProtoInterface and the first ProtoBody count. They are collected before either
  // is read, so the interface is handled first even if the file has them the other way round.
  for (TDOMNode N = Element.FirstChild(); N; N = N.NextSibling()) {
    const TDOMElement Child = N.AsElement();
    if (Child && Child.TagNameUtf8() == "ProtoInterface" && !Interface)
      Interface = Child;
    else if (Child && Child.TagNameUtf8() == "ProtoBody" && !Body)
      Body = Child;
  }
  // The interface is optional, and a prototype without one simply has no parameters. A missing
  // body is an error.
  if (Interface)
    ParseInterfaceDeclarationsXML(false, Interface, Reader);
  if (!Body)
    throw EX3DXmlError(
        FormatWithDot("Missing <ProtoBody> inside <ProtoDeclare> element of prototype \"%s\"", {X3DName}));
  SetNode(nullptr);
  {
    TX3DReaderNames BodyReader(true, Reader);
    BodyReader.Prototypes().Assign(Reader.Prototypes());
    // An XML body also gets its own reader with the outer prototypes, and the name is bound only
    // after it, so the scoping matches that of the classic encoding.
    SetNode(ParseXMLStatements(Body, BodyReader));
  }
  Reader.Prototypes().Bind(X3DName, this);
}

void TX3DPrototype::SaveToStream(TX3DWriter &Writer)
{
  if (Writer.Encoding() == xeClassic) {
    Writer.WriteIndent("PROTO " + X3DName + " ");
    SaveInterfaceDeclarationsToStream(Writer, false);
    Writer.WritelnIndent("{");
    Writer.IncIndent();
    if (FNode) {
      // The scope covers only the body. The interface was written before it opened, so nodes in
      // default values use the names of the surrounding scene.
      TWriterScope Scope(Writer);
      FNode->SaveToStream(Writer);
    }
    Writer.DecIndent();
    Writer.WritelnIndent("}");
    return;
  }
  if (Writer.Encoding() != xeXML)
    throw EInternalError("TX3DPrototype.SaveToStream Encoding?");
  Writer.WritelnIndent("<ProtoDeclare name=" + EncodeXmlString(X3DName) + ">");
  Writer.IncIndent();
  Writer.WritelnIndent("<ProtoInterface>");
  Writer.IncIndent();
  SaveInterfaceDeclarationsToStream(Writer, false);
  Writer.DecIndent();
  Writer.WritelnIndent("</ProtoInterface>");
  Writer.WritelnIndent("<ProtoBody>");
  Writer.IncIndent();
  if (FNode) {
    TWriterScope Scope(Writer);
    FNode->SaveToStream(Writer);
  }
  Writer.DecIndent();
  Writer.WritelnIndent("</ProtoBody>");
  Writer.DecIndent();
  Writer.WritelnIndent("</ProtoDeclare>");
}

// The body goes through the same CopyState as the interface, which keeps nodes shared between them
// shared in the copy. A prototype without a body is copied without one.
std::unique_ptr<TX3DPrototypeBase> TX3DPrototype::DeepCopy(TX3DNodeDeepCopyState &CopyState) const
{
  auto Result = std::make_unique<TX3DPrototype>();
  CopyDeclarationsTo(*Result, CopyState);
  if (FNode)
    Result->SetNode(static_cast<TX3DRootNode *>(CopyState.DeepCopy(FNode)));
  return Result;
}

// TX3DExternalPrototype
// ---------------------------------------------------------------------------------------

TX3DExternalPrototype::TX3DExternalPrototype() : FURLList(std::make_unique<TMFString>(nullptr, false, "")) {}

TX3DExternalPrototype::~TX3DExternalPrototype()
{
  UnloadReferenced();
}

void TX3DExternalPrototype::Parse(TX3DLexer &Lexer, TX3DReaderNames &Reader)
{
  Lexer.NextToken();
  Lexer.CheckTokenIs(vtName, "prototype name");
  X3DName = Lexer.TokenName();
  Lexer.NextToken();
  Lexer.CheckTokenIs(vtOpenSqBracket);
  Lexer.NextToken();
  ParseInterfaceDeclarations(true, Lexer, Reader);
  FURLList->Parse(Lexer, Reader, false);
  // Binding comes before loading, and a failed load only warns. The name therefore stays known,
  // and nodes that use it can still be read as placeholders.
  Reader.Prototypes().Bind(X3DName, this);
  LoadReferenced(Reader.Version());
}

void TX3DExternalPrototype::ParseXML(const TDOMElement &Element, TX3DReaderNames &Reader)
{
  BaseUrl = Reader.BaseUrl();
  if (!Element.AttributeString("name", X3DName))
    throw EX3DXmlError("Missing \"name\" for <ExternProtoDeclare> element");
  ParseInterfaceDeclarationsXML(true, Element, Reader);
  std::string Urls;
  if (!Element.AttributeString("url", Urls))
    throw EX3DXmlError("Missing \"url\" for <ExternProtoDeclare> element");
  FURLList->ParseXMLAttribute(Urls, Reader);
  Reader.Prototypes().Bind(X3DName, this);
  // Loading comes last because it needs the base URL, the URL list and the declarations, into
  // which it copies the default values.
  LoadReferenced(Reader.Version());
}

void TX3DExternalPrototype::SaveToStream(TX3DWriter &Writer)
{
  if (Writer.Encoding() == xeClassic) {
    Writer.WriteIndent("EXTERNPROTO " + X3DName + " ");
    SaveInterfaceDeclarationsToStream(Writer, true);
    if (FURLList->Count() > 0) {
      Writer.DiscardNextIndent();
      FURLList->SaveToStreamValue(Writer);
      Writer.Writeln();
    }
    return;
  }
  if (Writer.Encoding() != xeXML)
    throw EInternalError("TX3DExternalPrototype.SaveToStream Encoding?");
  Writer.WriteIndent("<ExternProtoDeclare name=" + EncodeXmlString(X3DName) + " url=");
  // The quotes are added here only for a plain attribute value; otherwise the value is written
  // without any from this method.
  if (FURLList->SaveToXmlValue() == sxAttribute)
    Writer.Write("\"");
  FURLList->SaveToStreamValue(Writer);
  if (FURLList->SaveToXmlValue() == sxAttribute)
    Writer.Write("\"");
  Writer.Writeln(">");
  Writer.IncIndent();
  SaveInterfaceDeclarationsToStream(Writer, true);
  Writer.DecIndent();
  Writer.WritelnIndent("</ExternProtoDeclare>");
}

// The copy gets the URLs and the declarations, including values already taken over, but no
// reference on the cached model. It refers to no prototype until LoadReferenced is called on it.
std::unique_ptr<TX3DPrototypeBase> TX3DExternalPrototype::DeepCopy(TX3DNodeDeepCopyState &CopyState) const
{
  auto Result = std::make_unique<TX3DExternalPrototype>();
  CopyDeclarationsTo(*Result, CopyState);
  Result->FURLList->AssignValue(*FURLList);
  return Result;
}

// The referenced prototype lives inside the cached root, so the pointer to it is cleared before
// the reference on that root is given back. If the cache is already gone, the root pointer is just
// dropped.
void TX3DExternalPrototype::UnloadReferenced()
{
  FReferencedPrototype = nullptr;
  FReferencedClass = nullptr;
  if (FReferencedPrototypeNode && SharedX3DCache())
    SharedX3DCache()->FreeNode(FReferencedPrototypeNode);
  FReferencedPrototypeNode = nullptr;
}

// Tries the URLs in order and stops at the first that gives a prototype or a node class. Each
// failure is a warning followed by the next URL, so when all of them fail the prototype stays
// unlinked and no error is raised.
void TX3DExternalPrototype::LoadReferenced(const TX3DVersion &Version)
{
  UnloadReferenced();
  for (Integer I = 0; I < FURLList->Count(); ++I) {
    const std::string &Url = FURLList->Items()[I];
    if (Url.size() >= 4 && SameTexts(std::string_view(Url).substr(0, 4), "urn:", true)) {
      if (TX3DNodeClass Class = NodesManager() ? NodesManager()->FindClassByUrn(Url, Version) : nullptr) {
        // A URN names a node class of the engine, so nothing is loaded and the declarations get no
        // values. CreatePrototypeInstance then makes an ordinary node of that class.
        FReferencedClass = Class;
        return;
      }
      WriteWarningFormat("VRML/X3D", "Unknown node URN \"%s\"", {Url});
      continue;
    }
    std::string Absolute = CombineUri(BaseUrl, Url);
    std::string Anchor;
    // The anchor is taken off before loading, so "lib.wrl#Lamp" and "lib.wrl#Desk" share one
    // cached model. It is used afterwards to choose the PROTO by name.
    UriExtractAnchor(Absolute, Anchor);
    const std::string Prefix = FormatWithDot("Cannot load external prototype from URL \"%s\": ", {Absolute});
    if (!SharedX3DCache()) {
      WriteWarning("VRML/X3D", Prefix + "the model cache does not exist");
      continue;
    }
    // The test needs the absolute URL, so a relative one must be combined with the base URL first.
    // It also has to come before LoadNode, which would already fetch the file.
    if (!UrlReachableFrom(BaseUrl, Absolute)) {
      WriteWarning("VRML/X3D", Prefix + "refused, EXTERNPROTO " + X3DName + " of a scene from \"" +
                                   UriDisplay(BaseUrl) + "\" reaches only its own origin and data: URIs");
      continue;
    }
    TX3DRootNode *Root = nullptr;
    try {
      // From here on one reference is held on Root, and each path has to either store it or give
      // it back. A model that loads itself is refused by an exception, which becomes a warning
      // here.
      Root = SharedX3DCache()->LoadNode(Absolute);
    } catch (const std::exception &E) {
      WriteWarning("VRML/X3D", Prefix + E.what());
      continue;
    }
    TX3DPrototype *Found = nullptr;
    if (Root->PrototypeNames)
      for (Integer P = 0; P < Root->PrototypeNames->Count() && !Found; ++P) {
        auto *Proto =
            dynamic_cast<TX3DPrototype *>(Root->PrototypeNames->Bound(Root->PrototypeNames->Names(P)));
        // Without an anchor the first PROTO of the file is taken. An EXTERNPROTO in that file
        // fails the cast above and is passed over, even when its name matches the anchor.
        if (Proto && (Anchor.empty() || Proto->X3DName == Anchor))
          Found = Proto;
      }
    if (!Found) {
      // This model is of no use, so its reference goes back before the next URL is tried.
      SharedX3DCache()->FreeNode(Root);
      WriteWarning("VRML/X3D",
                   Prefix + (Anchor.empty() ? std::string("No PROTO found")
                                            : FormatWithDot("No PROTO named \"%s\" found", {Anchor})));
      continue;
    }
    // The reference is kept as long as the link lasts, because the prototype found belongs to this
    // root and would go with it.
    FReferencedPrototypeNode = Root;
    FReferencedPrototype = Found;
    // The external interface was read without values, so each of its fields takes the default of
    // the PROTO's field with the same name. Events have no value and are skipped.
    for (const auto &D : InterfaceDeclarations()) {
      if (!D->Field())
        continue;
      TX3DField *Source = Found->InterfaceDeclarations().TryFindFieldName(D->Field()->Name());
      if (!Source) {
        WriteWarningFormat(
            "VRML/X3D", "Prototype \"%s\" referenced by external prototype \"%s\" doesn't have field \"%s\"",
            {Found->X3DName, X3DName, D->Field()->Name()});
        continue;
      }
      // A field that cannot take the value keeps its own and gives a warning. The link itself
      // stands, and the remaining fields are still filled.
      try {
        D->Field()->AssignValue(*Source);
      } catch (const EX3DFieldAssign &E) {
        WriteWarning("VRML/X3D",
                     FormatWithDot("Error when linking external prototype \"%s\" with prototype \"%s\": ",
                                   {X3DName, Found->X3DName}) +
                         E.Message());
      }
    }
    return;
  }
}

// TX3DPrototypeNode
// -----------------------------------------------------------------------------------------------

ZELMAR_X3D_NODE_CLASS_INFO(TX3DPrototypeNode, TX3DNode, "")

namespace {
// Carries the prototype from CreatePrototypeNode to AfterCreate, because CreateNode passes on only
// a name and a base URL. It is null outside such a creation.
TX3DPrototypeBase *GPrototypeBeingInstantiated = nullptr;
} // namespace

TX3DPrototypeNode *TX3DPrototypeNode::CreatePrototypeNode(const std::string &X3DName,
                                                          const std::string &BaseUrl,
                                                          TX3DPrototypeBase *Prototype)
{
  if (!Prototype)
    throw EInternalError("CreatePrototypeNode: no prototype");
  GPrototypeBeingInstantiated = Prototype;
  try {
    TX3DPrototypeNode *Result = CreateNode<TX3DPrototypeNode>(X3DName, BaseUrl);
    GPrototypeBeingInstantiated = nullptr;
    return Result;
  } catch (...) {
    // It is cleared on failure too. Otherwise a later node created without CreatePrototypeNode
    // would silently take this prototype instead of raising the error in AfterCreate.
    GPrototypeBeingInstantiated = nullptr;
    throw;
  }
}

void TX3DPrototypeNode::AfterCreate()
{
  TX3DNode::AfterCreate();
  if (!GPrototypeBeingInstantiated)
    throw EInternalError(
        "TX3DPrototypeNode node must be created using CreatePrototypeNode, never default constructor");
  FPrototype = GPrototypeBeingInstantiated;
  // Taken at once, so that a node created while the fields are being added does not pick up the
  // same prototype.
  GPrototypeBeingInstantiated = nullptr;
  TX3DPrototypeBase *Source = FPrototype;
  // A linked external prototype gives its instances the interface of the PROTO itself, including
  // fields the EXTERNPROTO did not declare. Without a link its own declarations are used, so the
  // instance's fields can still be read.
  if (auto *External = dynamic_cast<TX3DExternalPrototype *>(FPrototype);
      External && External->ReferencedPrototype())
    Source = External->ReferencedPrototype();
  for (const auto &D : Source->InterfaceDeclarations())
    D->AddCopyToNode(*this);
}

// The type name is that of the prototype, not of this class. It is empty while AfterCreate has not
// yet set the prototype.
std::string TX3DPrototypeNode::X3DType() const
{
  return FPrototype ? FPrototype->X3DName : std::string();
}

// The copy refers to the same prototype object, so that object has to outlive the copies as well.
TX3DNode *TX3DPrototypeNode::CreateEmptyCopy() const
{
  return CreatePrototypeNode(X3DName(), BaseUrl(), FPrototype);
}

// Both kinds of prototype end in InstantiateFrom with a real PROTO. An external one without a link
// raises the error that ExpandPrototypeInstance turns into a warning.
TX3DNode *TX3DPrototypeNode::Instantiate(const std::function<void()> &CountNode)
{
  if (auto *Proto = dynamic_cast<TX3DPrototype *>(FPrototype))
    return InstantiateFrom(*Proto, CountNode);
  if (auto *External = dynamic_cast<TX3DExternalPrototype *>(FPrototype)) {
    if (!External->ReferencedPrototype())
      throw EX3DPrototypeInstantiateError(
          FormatWithDot("External prototype \"%s\" cannot be loaded, so cannot instantiate nodes using it",
                        {FPrototype->X3DName}));
    return InstantiateFrom(*External->ReferencedPrototype(), CountNode);
  }
  throw EX3DPrototypeInstantiateError(
      FormatWithDot("Cannot instantiate prototype \"%s\": unknown prototype class %s",
                    {FPrototype->X3DName, FPrototype->ClassName()}));
}

namespace {

/* The IS expansion of one instance. */
class TIsExpansion {
public:
  TIsExpansion(TX3DPrototypeNode &Instance) : FInstance(Instance), FProtoName(Instance.X3DType()) {}

  void ExpandNode(TX3DNode &Node)
  {
    // The mark is cleared before the work, so a node that is listed twice is expanded only once.
    Node.SetNeedsInstantiateIsClause(false);
    for (Integer I = 0; I < Node.FieldsCount(); ++I)
      if (TX3DField *F = Node.FieldIfMade(I)) // one not made has no IS clause
        ExpandField(*F);
    for (Integer I = 0; I < Node.EventsCount(); ++I)
      if (TX3DEvent *E = Node.EventIfMade(I)) // one not made has no IS clause
        ExpandEvent(*E);
  }

private:
  void ExpandField(TX3DField &Inner)
  {
    if (Inner.IsClauseNamesCount() > 0) {
      // Collects the IS names of the instance's own fields, which matter when the instance sits in
      // the body of another prototype. If the inner field says "radius IS r" and the instance says
      // "r IS size", the inner field ends up with "radius IS size", to be resolved when the outer
      // prototype is expanded.
      TZelmarStringList NewNames;
      TZelmarStringList Names;
      // The loop works on a copy of the names, since linking assigns to the field that holds the
      // original list.
      Names.Assign(Inner.IsClauseNames());
      for (Integer I = 0; I < Names.Count(); ++I) {
        const std::string &IsName = Names[I];
        if (TX3DField *Outer = FInstance.FieldByName(IsName, false)) {
          LinkFields(Inner, *Outer, NewNames);
          if (Inner.Exposed() && Outer->Exposed()) {
            // With this link left on, the outer field would also answer its input by itself. The
            // two routes made next send the input to the inner field and bring its output back, so
            // the inner field does that work.
            Outer->SetExposedEventsLinked(false);
            LinkEvents(*Inner.EventIn(), *Outer->EventIn(), NewNames);
            LinkEvents(*Inner.EventOut(), *Outer->EventOut(), NewNames);
          }
        } else if (Inner.Exposed()) {
          // An exposed field may also refer to a plain event of the interface. The direction of
          // that event decides which of the field's two events is connected.
          TX3DEvent *Outer = FInstance.EventByName(IsName, false);
          if (!Outer)
            WriteWarningFormat("VRML/X3D",
                               "Within prototype \"%s\", exposed field \"%s\" references (by \"IS\" clause) "
                               "non-existing field/event name \"%s\"",
                               {FProtoName, Inner.Name(), IsName});
          else if (Outer->InEvent())
            LinkEvents(*Inner.EventIn(), *Outer, NewNames);
          else
            LinkEvents(*Inner.EventOut(), *Outer, NewNames);
        } else
          WriteWarningFormat(
              "VRML/X3D",
              "Within prototype \"%s\", field \"%s\" references (by \"IS\" clause) non-existing "
              "field \"%s\"",
              {FProtoName, Inner.Name(), IsName});
      }
      // The old names have been dealt with and are replaced. For an instance outside any prototype
      // body the new list is empty, which ends the chain.
      Inner.IsClauseNamesAssign(&NewNames);
    }
    // An exposed event not made yet has no IS clause.
    if (TX3DEvent *E = Inner.EventInIfMade())
      ExpandEvent(*E);
    if (TX3DEvent *E = Inner.EventOutIfMade())
      ExpandEvent(*E);
  }

  // Works like ExpandField, but an event has no value to copy, so it only gets routes. A name the
  // instance does not have gives a warning, and the other names are still handled.
  void ExpandEvent(TX3DEvent &Inner)
  {
    if (Inner.IsClauseNamesCount() == 0)
      return;
    TZelmarStringList NewNames;
    TZelmarStringList Names;
    Names.Assign(Inner.IsClauseNames());
    for (Integer I = 0; I < Names.Count(); ++I) {
      const Integer Index = FInstance.IndexOfEvent(Names[I]);
      if (Index == -1)
        WriteWarningFormat("VRML/X3D",
                           "Within prototype \"%s\", event \"%s\" references (by \"IS\" clause) non-existing "
                           "event \"%s\"",
                           {FProtoName, Inner.Name(), Names[I]});
      else
        LinkEvents(Inner, *FInstance.Events(Index), NewNames);
    }
    Inner.IsClauseNamesAssign(&NewNames);
  }

  static void AppendIsNames(const TX3DFieldOrEvent &Source, TZelmarStringList &NewNames)
  {
    for (Integer I = 0; I < Source.IsClauseNamesCount(); ++I)
      NewNames.Add(Source.IsClauseName(I));
  }

  // The IS names are passed on even if the assignment fails. A failed assignment gives a warning
  // and leaves the field without the mark of a value from an IS clause.
  void LinkFields(TX3DField &Destination, TX3DField &Source, TZelmarStringList &NewNames)
  {
    AppendIsNames(Source, NewNames);
    try {
      Destination.AssignValue(Source);
      // The mark tells the writer that the value came from the instance, so that IDeclSaveToStream
      // leaves it out.
      Destination.SetValueFromIsClause(true);
    } catch (const EX3DFieldAssignInvalidClass &) {
      WriteWarningFormat(
          "VRML/X3D",
          "Within prototype \"%s\", field of type %s (named \"%s\") references (by \"IS\" clause) "
          "field of different type %s (named \"%s\")",
          {FProtoName, Destination.X3DType(), Destination.Name(), Source.X3DType(), Source.Name()});
    } catch (const EX3DFieldAssign &E) {
      WriteWarning("VRML/X3D",
                   FormatWithDot("Error when expanding prototype \"%s\": ", {FProtoName}) + E.Message());
    }
  }

  // Destination is the event inside the body and Source the one on the instance. Their direction
  // and their field type must both agree, or no route is made.
  void LinkEvents(TX3DEvent &Destination, TX3DEvent &Source, TZelmarStringList &NewNames)
  {
    AppendIsNames(Source, NewNames);
    const auto Direction = [](const TX3DEvent &E) {
      return E.InEvent() ? std::string("input") : std::string("output");
    };
    const char *Message =
        "When expanding prototype \"%s\": \"%s\" event references (by \"IS\" clause) \"%s\" event";
    if (Destination.InEvent() != Source.InEvent()) {
      WriteWarningFormat("VRML/X3D", Message, {FProtoName, Direction(Destination), Direction(Source)});
      return;
    }
    if (Destination.FieldClass() != Source.FieldClass()) {
      WriteWarningFormat("VRML/X3D", Message,
                         {FProtoName, X3DTypeOf(Destination.FieldClass()), X3DTypeOf(Source.FieldClass())});
      return;
    }
    auto Route = std::make_unique<TX3DRoute>();
    Route->SetInternal(true);
    // The route follows the flow of the event. An input arrives at the instance and is sent into
    // the body, while an output starts in the body and is sent out through the instance.
    if (Source.InEvent()) {
      Route->SetSourceFromEvent(&Source);
      Route->SetDestinationFromEvent(&Destination);
    } else {
      Route->SetSourceFromEvent(&Destination);
      Route->SetDestinationFromEvent(&Source);
    }
    // The route is stored on the instance, which stays attached to the expanded node, so it is
    // kept together with both of its ends.
    FInstance.AddRoute(Route.release());
  }

  TX3DPrototypeNode &FInstance;
  std::string FProtoName;
};

// Calls the callback once for each node visited. Returning null keeps the enumeration going to the
// end.
struct TCounter {
  const std::function<void()> *Count;
  void *Visit(TX3DNode *, TX3DNode *)
  {
    (*Count)();
    return nullptr;
  }
};

// Collects the body's nodes before any is expanded. Expansion puts nodes from the instance's
// fields into the body, and those belong to the scope of the instance, so they must not be matched
// against this prototype's interface.
struct TMarker {
  std::vector<TX3DNode *> Marked;
  void *Visit(TX3DNode *, TX3DNode *Child)
  {
    if (!dynamic_cast<TInlineNode *>(Child)) {
      Child->SetNeedsInstantiateIsClause(true);
      Marked.push_back(Child);
    }
    return nullptr;
  }
};

// Keeps the walk from going below an Inline node. Its content comes from another file, whose IS
// clauses have nothing to do with this prototype.
bool EnterUnlessInline(TX3DNode *Child)
{
  return !dynamic_cast<TInlineNode *>(Child);
}

} // namespace

TX3DNode *TX3DPrototypeNode::InstantiateFrom(TX3DPrototype &Proto, const std::function<void()> &CountNode)
{
  if (!Proto.Node())
    throw EX3DPrototypeInstantiateError(
        FormatWithDot("Prototype \"%s\" has no nodes, cannot instantiate", {FPrototype->X3DName}));
  // The budget is checked before copying: count the body's nodes first.
  if (CountNode) {
    // One call for the body's root, which the enumeration of children does not visit. A body with
    // three nodes below its root is counted as four. If the callback throws, nothing has been
    // copied yet.
    CountNode();
    TCounter Counter{&CountNode};
    Proto.Node()->EnumerateAllChildren(TEnumerateChildrenFunction::Method<&TCounter::Visit>(&Counter));
  }
  // The body itself is never changed, so it can serve further instances. Until it is released at
  // the end, the owner frees the copy if a later step throws.
  TX3DNodeOwner<TX3DRootNode> Copy(static_cast<TX3DRootNode *>(Proto.Node()->DeepCopy()));
  TMarker Marker;
  Copy->SetNeedsInstantiateIsClause(true);
  Marker.Marked.push_back(Copy.get());
  Copy->EnumerateAllChildren(TEnumerateChildrenFunction::Method<&TMarker::Visit>(&Marker),
                             &EnterUnlessInline);
  const std::vector<TX3DNode *> &Marked = Marker.Marked;
  TIsExpansion Expansion(*this);
  for (TX3DNode *Node : Marked)
    if (Node->NeedsInstantiateIsClause())
      Expansion.ExpandNode(*Node);

  // A body can exist and still be empty, for example when it holds only routes or nested
  // prototypes.
  if (Copy->FdChildren->Count() == 0)
    throw EX3DPrototypeInstantiateError(
        FormatWithDot("Prototype \"%s\" has no nodes, cannot instantiate", {FPrototype->X3DName}));
  // The first node stands for the whole instance in the scene. The others stay under the copied
  // root, which is kept as the helpers of that node.
  TX3DNode *Primary = Copy->FdChildren->Extract(0);
  // The new node takes the DEF name of the instance, replacing whatever name it had inside the
  // body.
  Primary->SetX3DName(X3DName());
  // The first node may itself be the result of another prototype. If the body of A begins with an
  // instance of B, the record of B moves from the node to A's placeholder, and the node then
  // records A, so the chain runs from the outer prototype to the inner one.
  if (Primary->PrototypeInstance()) {
    TX3DPrototypeNode *InnerSource = nullptr;
    TX3DNode *InnerHelpers = nullptr;
    Primary->ExtractPrototypeInstance(InnerSource, InnerHelpers);
    SetPrototypeInstance(true, InnerSource, InnerHelpers);
  }
  // The placeholder stays with the node because its fields and events are the ends of the internal
  // routes. Releasing the copy here hands the helper nodes over, so nothing after this line may
  // fail.
  Primary->SetPrototypeInstance(true, this, Copy.release());
  return Primary;
}

// Reading
// -----------------------------------------------------------------------------------------------------------

TX3DPrototypeBase *ParsePrototypeStatement(TX3DLexer &Lexer, TX3DReaderNames &Reader, TX3DNode &ParentNode)
{
  // The PROTO or EXTERNPROTO keyword is still the current token, and each Parse steps past it
  // first.
  std::unique_ptr<TX3DPrototypeBase> Proto;
  if (Lexer.TokenIsKeyword(vkEXTERNPROTO))
    Proto = std::make_unique<TX3DExternalPrototype>();
  else
    Proto = std::make_unique<TX3DPrototype>();
  Proto->BaseUrl = Reader.BaseUrl();
  // A statement that fails leaves nothing behind: the scope binds the prototype only
  // once its body is read.
  Proto->Parse(Lexer, Reader);
  // The plain pointer is taken before ownership moves to the parent node, which keeps the
  // prototype from then on.
  TX3DPrototypeBase *Result = Proto.get();
  ParentNode.AddPrototype(Proto.release());
  return Result;
}

// For declarations written inside a node, where a value and an IS clause are both permitted,
// unlike in a prototype's interface.
void ParseNodeInterfaceDeclaration(TX3DLexer &Lexer, TX3DReaderNames &Reader, TX3DNode &Node,
                                   Integer PositionInParent)
{
  auto Declaration = std::make_unique<TX3DInterfaceDeclaration>(&Node);
  Declaration->Parse(Lexer, Reader, true, true);
  Declaration->SetPositionInParent(PositionInParent);
  // The access type is tested after the reading, when the declaration can report it. A refused
  // declaration is destroyed and does not reach the node.
  if (!Node.HasInterfaceDeclarations().Contains(Declaration->AccessType()))
    throw EX3DParserError(Lexer,
                          FormatWithDot("Node \"%s\" does not allow interface declarations of access type %s",
                                        {Node.X3DType(), AccessTypeName(Declaration->AccessType(), true)}));
  Node.AddInterfaceDeclaration(std::move(Declaration));
}

// Gives an ordinary node when a URN led to a node class, and otherwise a placeholder whose fields
// the reader fills before calling ExpandPrototypeInstance.
TX3DNode *CreatePrototypeInstance(TX3DPrototypeBase &Proto, const std::string &NodeName,
                                  TX3DReaderNames &Reader)
{
  if (auto *External = dynamic_cast<TX3DExternalPrototype *>(&Proto); External && External->ReferencedClass())
    return CreateX3DNode(External->ReferencedClass(), NodeName, Reader.BaseUrl());
  return TX3DPrototypeNode::CreatePrototypeNode(NodeName, Reader.BaseUrl(), &Proto);
}

// Must come after the instance's fields are read, since their values are copied into the body
// here. A node that is no placeholder comes back unchanged, so the caller need not test for one
// and simply uses the result.
TX3DNode *ExpandPrototypeInstance(TX3DNode &Instance, TX3DReaderNames &Reader)
{
  auto *ProtoNode = dynamic_cast<TX3DPrototypeNode *>(&Instance);
  if (!ProtoNode)
    return &Instance;
  try {
    // The callback charges each node of the body to the reader, so nested prototypes that multiply
    // their nodes count towards its total.
    return ProtoNode->Instantiate([&Reader]() { Reader.CountExpandedNode(); });
  } catch (const EX3DPrototypeInstantiateError &E) {
    WriteWarning("VRML/X3D", E.Message());
    // The placeholder itself stays in the scene when expansion fails, so the rest of the file can
    // still be read. Exceptions of other types pass through to the caller.
    return &Instance;
  }
}

} // namespace zelmar
