#include "engine/x3d/core/x3d_xml_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/xml_utils.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_names.h"

namespace zelmar {

namespace {

/* Name equal to the literal Text: the lengths first, then the bytes, compared inline. */
template <size_t N> [[gnu::always_inline]] inline bool NameIs(std::string_view Name, const char (&Text)[N])
{
  return Name.size() == N - 1 && std::memcmp(Name.data(), Text, N - 1) == 0;
}

/* The element children of Element, in document order. */
template <class F> void ForEachChildElement(const TDOMElement &Element, F &&Func)
{
  for (TDOMNode N = Element.FirstChild(); N; N = N.NextSibling())
    if (const TDOMElement Child = N.AsElement())
      Func(Child);
}

/* The DOM reads of the walk over the nodes: the records themselves when Known (the walk
   checked xml_internal::RecordsKnown() once, so no read checks it again), else the
   handles' own reads. The handles are never none here. */
template <bool Known> struct TDomReads {
  static TDOMNode FirstChild(const TDOMElement &E)
  {
    if constexpr (Known)
      return E.FirstChildOfRecord();
    else
      return E.FirstChild();
  }
  static TDOMNode NextSibling(TDOMNode N)
  {
    if constexpr (Known)
      return N.NextSiblingOfRecord();
    else
      return N.NextSibling();
  }
  static TDOMElement AsElement(TDOMNode N)
  {
    if constexpr (Known)
      return N.AsElementOfRecord();
    else
      return N.AsElement();
  }
  static std::string_view TagName(const TDOMElement &E)
  {
    if constexpr (Known)
      return E.TagNameViewOfRecord();
    else
      return E.TagNameView();
  }
  static TDOMAttribute FirstAttribute(const TDOMElement &E)
  {
    if constexpr (Known)
      return E.FirstAttributeOfRecord();
    else
      return E.FirstAttribute();
  }
  static const char *Name(TDOMAttribute A)
  {
    if constexpr (Known)
      return A.NameTextOfRecord();
    else
      return A.NameText();
  }
  static std::string_view Value(TDOMAttribute A) { return ValueText(A); }
  static const char *ValueText(TDOMAttribute A)
  {
    if constexpr (Known)
      return A.ValueTextOfRecord();
    else
      return A.ValueText();
  }
  static TDOMAttribute Next(TDOMAttribute A)
  {
    if constexpr (Known)
      return A.NextOfRecord();
    else
      return A.Next();
  }
};

/* Character data with & < > as entities. */
void AppendXmlText(std::string &Out, std::string_view Text)
{
  for (const char C : Text)
    switch (C) {
    case '&':
      Out += "&amp;";
      break;
    case '<':
      Out += "&lt;";
      break;
    case '>':
      Out += "&gt;";
      break;
    default:
      Out += C;
    }
}

/* The markup of everything inside Element (its child nodes, not the element itself),
   written without recursion. */
std::string InnerXml(const TDOMElement &Element)
{
  std::string Out;
  // The next node to write at each open element, and that element.
  std::vector<std::pair<TDOMNode, TDOMElement>> Stack;
  Stack.emplace_back(Element.FirstChild(), Element);
  while (!Stack.empty()) {
    TDOMNode N = Stack.back().first;
    if (!N) {
      const TDOMElement Closed = Stack.back().second;
      Stack.pop_back();
      if (!Stack.empty())
        Out += "</" + Closed.TagNameUtf8() + ">";
      continue;
    }
    Stack.back().first = N.NextSibling();
    switch (N.NodeType()) {
    case ntElement: {
      const TDOMElement E = N.AsElement();
      Out += "<" + E.TagNameUtf8();
      for (const auto &[Name, Value] : E.Attributes())
        Out += " " + Name + "=" + EncodeXmlString(Value);
      if (!E.FirstChild())
        Out += "/>";
      else {
        Out += ">";
        Stack.emplace_back(E.FirstChild(), E);
      }
      break;
    }
    case ntText:
      AppendXmlText(Out, N.NodeValueUtf8());
      break;
    case ntCDataSection:
      Out += "<![CDATA[" + N.NodeValueUtf8() + "]]>";
      break;
    case ntComment:
      Out += "<!--" + N.NodeValueUtf8() + "-->";
      break;
    case ntProcessingInstruction:
      Out += "<?" + N.NodeNameUtf8() + " " + N.NodeValueUtf8() + "?>";
      break;
    default:
      break;
    }
  }
  return Out;
}

/* Keeps the content of an unknown element in its node: the attributes that are not
   DEF, USE or containerField, and the inner markup. */
void KeepUnknownContent(TX3DUnknownNode &Node, const TDOMElement &Element)
{
  TX3DUnknownNode::TXmlAttributes Attributes;
  for (auto &[Name, Value] : Element.Attributes())
    if (Name != "DEF" && Name != "USE" && Name != "containerField")
      Attributes.emplace_back(Name, Value);
  Node.SetXmlContent(std::move(Attributes), InnerXml(Element));
}

/* DecodeX3DName of a DEF or USE value: a name without the encoding's prefix (most) is its
   own decoding, made here without the call. */
inline std::string DecodedNodeName(std::string_view Value)
{
  if (Value.substr(0, X3DNameEncodingPrefix.size()) != X3DNameEncodingPrefix)
    return std::string(Value);
  return DecodeX3DName(Value);
}

/* Field as a T (TSFNode or TMFNode) when it is one, else null (also for a null Field):
   the flag every node field's constructor sets, cheaper than walking the classes. */
template <class T> T *NodeFieldAs(TX3DField *Field)
{
  static_assert(std::is_same_v<T, TSFNode> || std::is_same_v<T, TMFNode>);
  if constexpr (std::is_same_v<T, TSFNode>)
    return Field && Field->IsSFNodeField() ? static_cast<T *>(Field) : nullptr;
  else
    return Field && Field->IsMFNodeField() ? static_cast<T *>(Field) : nullptr;
}

/* One level of nesting in the XML reader: Shared counts the levels of the whole load
   (readers of prototype bodies and field values included, so that no new reader
   starts the count again). */
class TXmlNesting {
public:
  /* MaxDepth: Limits().X3DMaxNestingDepth. */
  [[gnu::always_inline]] TXmlNesting(Integer &Shared, Integer MaxDepth) : FShared(Shared)
  {
    if (Shared >= MaxDepth) [[unlikely]]
      TooDeep(MaxDepth);
    ++FShared;
  }
  ~TXmlNesting() { --FShared; }
  TXmlNesting(const TXmlNesting &) = delete;
  TXmlNesting &operator=(const TXmlNesting &) = delete;

private:
  [[noreturn, gnu::noinline]] static void TooDeep(Integer MaxDepth)
  {
    throw EX3DXmlError(
        FormatWithDot("Nodes nested deeper than %d levels (Limits().X3DMaxNestingDepth)", {MaxDepth}));
  }

  Integer &FShared;
};

/* The attributes that the walk reads itself, by a NUL-terminated name: compared a byte at
   a time up to the first difference, never past the name's end, and before its length is
   known (most names differ at the first byte). */
enum class TOwnAttribute { oaNone, oaUse, oaDef, oaContainerField };
[[gnu::always_inline]] inline TOwnAttribute OwnAttribute(const char *Name)
{
  // The first bytes of the three names, tested by one load for the names of fields.
  static constexpr auto OwnFirst = [] {
    std::array<bool, 256> Result{};
    Result['U'] = Result['D'] = Result['c'] = true;
    return Result;
  }();
  if (!OwnFirst[static_cast<unsigned char>(Name[0])]) [[likely]]
    return TOwnAttribute::oaNone;
  switch (Name[0]) {
  case 'U':
    return Name[1] == 'S' && Name[2] == 'E' && Name[3] == 0 ? TOwnAttribute::oaUse : TOwnAttribute::oaNone;
  case 'D':
    return Name[1] == 'E' && Name[2] == 'F' && Name[3] == 0 ? TOwnAttribute::oaDef : TOwnAttribute::oaNone;
  case 'c': {
    static constexpr char Rest[] = "ontainerField";
    for (size_t I = 0;; ++I)
      if (Name[I + 1] != Rest[I])
        return TOwnAttribute::oaNone;
      else if (Rest[I] == 0)
        return TOwnAttribute::oaContainerField;
  }
  default:
    return TOwnAttribute::oaNone;
  }
}

class TXmlReader {
  /* What an element's tag makes of it. tkStatement: a tag that StatementOfTag may read
     (it answers whether it did). */
  enum class TTagKind : std::uint8_t { tkNode, tkIS, tkField, tkProtoInstance, tkStatement };
  struct TClassSlot {
    std::string Tag;
    TX3DNodeClass Class = nullptr;
    // The virtual constructor of Class (null: none, CreateX3DNode raises), read once with
    // the tag instead of through the class's data for each node.
    TX3DNode *(*Create)(const std::string &X3DName, const std::string &BaseUrl) = nullptr;
    // The reader's field table of Class, once a node of it was made (the table outlives
    // the slot).
    TX3DReaderNames::TFieldTable *Fields = nullptr;
    TTagKind Kind = TTagKind::tkNode;
    bool Filled = false;
  };

public:
  explicit TXmlReader(TX3DReaderNames &Reader)
      : FReader(Reader), FNodesManager(NodesManager()), FMaxNesting(Limits().X3DMaxNestingDepth),
        FMaxNodes(Limits().X3DMaxNodes)
  {
  }

  TX3DRootNode *Statements(const TDOMElement &Element, bool TopLevel)
  {
    TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", FReader.BaseUrl()));
    Root->HasForceVersion = true;
    Root->ForceVersion = FReader.Version();
    if (xml_internal::RecordsKnown())
      StatementsOf<true>(Element, *Root, TopLevel);
    else
      StatementsOf<false>(Element, *Root, TopLevel);
    return Root.release();
  }

  /* The containerField attribute of an element read as a node, when it has one (else its
     node's ContainerFieldForParent applies). */
  struct TContainerField {
    const char *Value = nullptr; // null: none
  };

  /* Reads the node of Element: USE, DEF and the node's content. */
  TX3DNode *ParseXMLNode(const TDOMElement &Element, TContainerField &ContainerField, bool NilIfUnresolvedUSE)
  {
    const std::string_view Tag = Element.TagNameView();
    if (xml_internal::RecordsKnown())
      return ParseXMLNode<true>(Element, Tag, SlotOfTag(Tag), ContainerField, NilIfUnresolvedUSE);
    return ParseXMLNode<false>(Element, Tag, SlotOfTag(Tag), ContainerField, NilIfUnresolvedUSE);
  }

  /* ParseXMLNode of an element whose tag name is Tag, in Slot (SlotOfTag(Tag)); Known:
     TDomReads. */
  template <bool Known>
  TX3DNode *ParseXMLNode(const TDOMElement &Element, std::string_view Tag, TClassSlot &Slot,
                         TContainerField &ContainerField, bool NilIfUnresolvedUSE)
  {
    using D = TDomReads<Known>;
    ContainerField = {};
    // One walk over the attributes: USE, DEF and containerField (the first of each
    // name, null for none) found; NodeContent walks them again for the others.
    const char *Use = nullptr, *Def = nullptr, *Container = nullptr;
    Integer OwnCount = 0; // DEF and containerField attributes, for NodeContent to skip
    const TDOMAttribute Attributes = D::FirstAttribute(Element);
    for (TDOMAttribute A = Attributes; A; A = D::Next(A))
      switch (OwnAttribute(D::Name(A))) {
      case TOwnAttribute::oaUse:
        if (!Use)
          Use = D::ValueText(A);
        break;
      case TOwnAttribute::oaDef:
        if (!Def)
          Def = D::ValueText(A);
        ++OwnCount;
        break;
      case TOwnAttribute::oaContainerField:
        if (!Container)
          Container = D::ValueText(A);
        ++OwnCount;
        break;
      case TOwnAttribute::oaNone:
        break;
      }
    TX3DNode *Node = nullptr;
    if (Use) {
      // A USE reads no other attribute.
      Node = UsedNode(Use, NilIfUnresolvedUSE);
      if (!Node)
        return nullptr;
    } else {
      const std::string DefName = Def ? DecodedNodeName(Def) : std::string();
      // The name's slot loads while the node is made.
      const std::uint32_t DefHash = DefName.empty() ? 0 : FReader.Nodes().PrefetchName(DefName);
      Node = NamedNode<Known>(Element, Tag, Slot, DefName, DefHash, Attributes, OwnCount);
    }
    ContainerField.Value = Container;
    return Node;
  }

  void FieldContent(TX3DField &Field, const TDOMElement &Element)
  {
    if (auto *SF = NodeFieldAs<TSFNode>(&Field)) {
      ForEachChildElement(Element, [&](const TDOMElement &Child) {
        TContainerField ContainerField;
        TX3DNode *Node = ParseXMLNode(Child, ContainerField, true);
        if (!Node)
          return;
        if (SF->Value())
          WriteWarning("X3D",
                       "X3D XML: More than one value specified for SFNode field " + SF->DescriptiveName());
        SF->SetValue(Node);
        SF->WarningIfChildNotAllowed(Node);
        Node->FreeIfUnused();
      });
    } else if (auto *MF = NodeFieldAs<TMFNode>(&Field)) {
      ForEachChildElement(Element, [&](const TDOMElement &Child) {
        TContainerField ContainerField;
        TX3DNode *Node = ParseXMLNode(Child, ContainerField, true);
        if (!Node)
          return;
        MF->Add(Node);
        MF->WarningIfChildNotAllowed(Node);
      });
    } else
      Field.ParseXMLElement(Element, FReader);
  }

private:
  /* Statements' walk over the elements of Element into Root; Known: TDomReads. */
  template <bool Known> void StatementsOf(const TDOMElement &Element, TX3DRootNode &Root, bool TopLevel)
  {
    using D = TDomReads<Known>;
    Integer Position = 0;
    for (TDOMNode N = D::FirstChild(Element); N; N = D::NextSibling(N)) {
      const TDOMElement Child = D::AsElement(N);
      if (!Child)
        continue;
      const std::string_view Tag = D::TagName(Child);
      // A statement's subtree is read next: its document data asked for at once.
      FReadAhead.Element(Child);
      TClassSlot &Slot = SlotOfTag(Tag);
      if (Slot.Kind != TTagKind::tkStatement || !StatementOfTag(Child, Tag, Root, Position)) {
        TContainerField ContainerField;
        TX3DNode *Node = ParseXMLNode<Known>(Child, Tag, Slot, ContainerField, false);
        Node->SetPositionInParent(Position);
        Root.AddRootNode(Node, TopLevel);
      }
      ++Position;
    }
  }

  /* The node that the USE attribute Use names; null (with a warning) when it names none
     or a node being read and NilIfUnresolvedUSE, else that raises. */
  [[gnu::noinline]] TX3DNode *UsedNode(std::string_view Use, bool NilIfUnresolvedUSE)
  {
    const std::string UseName = DecodedNodeName(Use);
    bool Finished = false;
    TX3DNode *Node = FReader.Bound(UseName, Finished, true);
    std::string Error;
    if (Node && !Finished)
      Error = FormatWithDot("Cycles in VRML/X3D graph: USE clause inside node \"%s\" refers to the same node",
                            {UseName});
    else if (!Node)
      Error =
          FormatWithDot("Incorrect USE clause: node name \"%s\" undefined (possibly the USE clause appears "
                        "before the DEF for this node name)",
                        {UseName});
    if (Error.empty())
      return Node;
    if (!NilIfUnresolvedUSE)
      throw EX3DXmlNotAllowedError(Error);
    WriteWarning("X3D", Error);
    return nullptr;
  }

  /* Statement for a tag of one of the statements' first letters. */
  [[gnu::noinline]] bool StatementOfTag(const TDOMElement &Element, std::string_view Tag, TX3DNode &Parent,
                                        Integer Position)
  {
    if (NameIs(Tag, "ProtoDeclare") || NameIs(Tag, "ExternProtoDeclare")) {
      std::unique_ptr<TX3DPrototypeBase> Proto;
      if (NameIs(Tag, "ProtoDeclare"))
        Proto = std::make_unique<TX3DPrototype>();
      else
        Proto = std::make_unique<TX3DExternalPrototype>();
      Proto->SetPositionInParent(Position);
      {
        // A prototype holds a body of statements: one level, as a node.
        TXmlNesting Nesting(FReader.NestingDepth(), FMaxNesting);
        Proto->ParseXML(Element, FReader);
      }
      Parent.AddPrototype(Proto.release());
    } else if (NameIs(Tag, "ROUTE")) {
      auto Route = std::make_unique<TX3DRoute>();
      Route->SetPositionInParent(Position);
      Route->ParseXML(Element, FReader);
      Parent.AddRoute(Route.release());
    } else if (NameIs(Tag, "IMPORT")) {
      auto Import = std::make_unique<TX3DImport>();
      Import->SetPositionInParent(Position);
      if (Import->ParseXML(Element, FReader))
        Parent.AddImport(Import.release());
    } else if (NameIs(Tag, "EXPORT")) {
      auto *Export = new TX3DExport();
      Export->SetPositionInParent(Position);
      Parent.AddExport(Export);
      Export->ParseXML(Element, FReader);
    } else
      return false;
    return true;
  }

  /* The node of Element, whose first attribute is Attributes, OwnCount of them DEF or
     containerField. NameHash: PrefetchName of a NodeName not empty. */
  template <bool Known>
  [[gnu::always_inline]] TX3DNode *
  NamedNode(const TDOMElement &Element, std::string_view Tag, TClassSlot &Slot, const std::string &NodeName,
            std::uint32_t NameHash, TDOMAttribute Attributes, Integer OwnCount)
  {
    TXmlNesting Nesting(FReader.NestingDepth(), FMaxNesting);
    CountNode();
    if (Slot.Kind == TTagKind::tkProtoInstance)
      return ProtoInstance(Element, NodeName);
    const TX3DNodeClass Class = Slot.Class;
    TX3DNode *Node = nullptr;
    TX3DReaderNames::TFieldTable *Fields = nullptr;
    if (Class) {
      Node = Slot.Create ? Slot.Create(NodeName, FReader.BaseUrl())
                         : CreateX3DNode(Class, NodeName, FReader.BaseUrl());
      // The field table of the class, learnt from its first node and kept with the tag:
      // the node's field lookups need no lookup of its class. (Read before the content:
      // a child's tag may take the slot over.)
      if (!Slot.Fields)
        Slot.Fields = &FReader.NodeMade(*Node);
      Fields = Slot.Fields;
    } else
      Node = UnknownNode(Element, Tag, NodeName);
    try {
      const size_t Record = FReader.Nodes().BindRecord(Node, false, NodeName, NameHash);
      if (Fields)
        NodeContent<Known>(*Node, *Fields, Element, Attributes, OwnCount);
      if (!NodeName.empty())
        FReader.Nodes().BindFinished(Node, NodeName, Record);
    } catch (...) {
      Node->FreeIfUnused();
      throw;
    }
    return Node;
  }

  /* The node of an element whose tag names no node class, keeping its content. */
  [[gnu::noinline]] TX3DNode *UnknownNode(const TDOMElement &Element, std::string_view Tag,
                                          const std::string &NodeName)
  {
    auto *Unknown = TX3DUnknownNode::CreateUnknown(NodeName, FReader.BaseUrl(), std::string(Tag));
    KeepUnknownContent(*Unknown, Element);
    WriteWarning("X3D", "Unknown X3D node type \"" + std::string(Tag) + "\"");
    return Unknown;
  }

  TX3DNode *ProtoInstance(const TDOMElement &Element, const std::string &NodeName)
  {
    std::string ProtoName;
    if (!Element.AttributeString("name", ProtoName))
      throw EX3DXmlError("<ProtoInstance> doesn't specify \"name\" of the prototype");
    TX3DPrototypeBase *Proto = FReader.Prototypes().Bound(ProtoName);
    if (!Proto)
      throw EX3DXmlError(
          FormatWithDot("<ProtoInstance> specifies unknown prototype name \"%s\"", {ProtoName}));
    TX3DNode *Node = CreatePrototypeInstance(*Proto, NodeName, FReader);
    TX3DNode *Result = Node;
    try {
      FReader.Nodes().Bind(Node, false, NodeName);
      Integer Counter = 0;
      ForEachChildElement(Element, [&](const TDOMElement &Child) {
        const std::string Tag = Child.TagNameUtf8();
        if (Tag == "fieldValue") {
          std::string Name;
          if (!Child.AttributeString("name", Name)) {
            WriteWarning("X3D", "X3D XML: missing \"name\" attribute for <fieldValue> element");
            return;
          }
          TX3DField *Field = Node->FieldByName(Name, false);
          if (!Field) {
            if (Node->EventByName(Name, false))
              WriteWarningFormat(
                  "X3D",
                  "X3D XML: <fieldValue> references an event name \"%s\". This is invalid, as only "
                  "fields (not events) can have values assigned at prototype instantiation. Consider "
                  "changing prototype definition to use \"inputOutput\" or \"initializeOnly\" instead.",
                  {Name});
            else
              WriteWarningFormat("X3D", "X3D XML: <fieldValue> references unknown field name \"%s\"", {Name});
            return;
          }
          std::string Value;
          {
            TParentGuard Parent(FReader, Node);
            if (Child.AttributeString("value", Value))
              Field->ParseXMLAttribute(Value, FReader);
            else
              FieldContent(*Field, Child);
          }
          Field->SetPositionInParent(Counter);
        } else if (Tag == "IS")
          IsElement(*Node, Child, Counter);
        else
          WriteWarningFormat(
              "X3D",
              "X3D XML: only <fieldValue> or <IS> elements expected in prototype instantiation, but "
              "\"%s\" found",
              {Tag});
        ++Counter;
      });
      Result = ExpandPrototypeInstance(*Node, FReader);
      FReader.Nodes().Bind(Result, true, NodeName);
    } catch (...) {
      Node->FreeIfUnused();
      throw;
    }
    return Result;
  }

  void IsElement(TX3DNode &Node, const TDOMElement &Element, Integer &Counter)
  {
    ForEachChildElement(Element, [&](const TDOMElement &Child) {
      if (Child.TagNameUtf8() != "connect") {
        WriteWarning("X3D", "Only <connect> elements are allowed inside <IS> element");
        return;
      }
      std::string NodeField, ProtoField;
      if (!Child.AttributeString("nodeField", NodeField)) {
        WriteWarning("X3D", "Missing \"nodeField\" inside <connect> element");
        return;
      }
      if (!Child.AttributeString("protoField", ProtoField)) {
        WriteWarning("X3D", "Missing \"protoField\" inside <connect> element");
        return;
      }
      TX3DFieldOrEvent *Target = Node.FieldOrEventByName(NodeField, false);
      if (!Target) {
        WriteWarningFormat(
            "X3D", "<connect> element \"nodeField\" doesn't indicate any known field/event name: \"%s\"",
            {NodeField});
        return;
      }
      Target->AddIsClauseName(ProtoField);
      Target->SetPositionInParent(Counter);
      ++Counter;
    });
  }

  /* Restores Reader.ParentNode at the end of a scope. */
  class TParentGuard {
  public:
    TParentGuard(TX3DReaderNames &Reader, TX3DNode *Node) : FReader(Reader), FOld(Reader.ParentNode())
    {
      Reader.SetParentNode(Node);
    }
    ~TParentGuard() { FReader.SetParentNode(FOld); }
    TParentGuard(const TParentGuard &) = delete;
    TParentGuard &operator=(const TParentGuard &) = delete;

  private:
    TX3DReaderNames &FReader;
    TX3DNode *FOld;
  };

  /* Element's content: its attributes from Attributes (its first) on but DEF and
     containerField (OwnCount of them; no USE), then its children. Fields is the field
     table of the node's class, for all of the node's field lookups. */
  template <bool Known>
  [[gnu::always_inline]] void NodeContent(TX3DNode &Node, TX3DReaderNames::TFieldTable &Fields,
                                          const TDOMElement &Element, TDOMAttribute Attributes,
                                          Integer OwnCount)
  {
    TParentGuard Parent(FReader, &Node);
    Integer Position = 0;
    using D = TDomReads<Known>;
    for (TDOMAttribute A = Attributes; A; A = D::Next(A)) {
      const char *const NameText = D::Name(A);
      if (OwnCount > 0 && OwnAttribute(NameText) != TOwnAttribute::oaNone) {
        --OwnCount;
        continue;
      }
      const std::string_view Name = NameText;
      if (TX3DField *Field = FReader.FieldIn(Fields, Node, Name)) {
        Field->ParseXMLAttribute(D::Value(A), FReader);
        Field->SetPositionInParent(Position);
        ++Position;
      } else
        UnknownAttribute(Node, Name);
    }
    bool HasCData = false;
    for (TDOMNode N = D::FirstChild(Element); N; N = D::NextSibling(N))
      if (const TDOMElement Child = D::AsElement(N)) {
        // A child past what was asked for (a large subtree's) asks for its own.
        FReadAhead.Element(Child);
        ChildElement<Known>(Node, Fields, Child, Position);
        ++Position;
      } else if (N.NodeType() == ntCDataSection)
        HasCData = true;
    if (HasCData)
      CDataContent(Node, Element);
    Node.AfterParse(FReader);
  }

  [[gnu::noinline]] void UnknownAttribute(const TX3DNode &Node, std::string_view Name)
  {
    FReader.CountUnknownField();
    WriteWarning("X3D", "Unknown X3D field name (unhandled X3D XML attribute) \"" + std::string(Name) +
                            "\" in node \"" + Node.X3DType() + "\"");
  }

  /* The CDATA sections of Element, joined, into Node. */
  [[gnu::noinline]] void CDataContent(TX3DNode &Node, const TDOMElement &Element)
  {
    std::string CData;
    for (TDOMNode N = Element.FirstChild(); N; N = N.NextSibling())
      if (N.NodeType() == ntCDataSection)
        CData += N.NodeValueView();
    // Script and shader nodes keep their code in "url".
    if (TMFString *Url = Node.CDataField())
      Url->Items().Add(CData);
    else
      WriteWarningFormat("X3D", "X3D node %s doesn't allow CDATA section, but it's specified",
                         {Node.X3DType()});
  }

  template <bool Known>
  [[gnu::always_inline]] void ChildElement(TX3DNode &Node, TX3DReaderNames::TFieldTable &Fields,
                                           const TDOMElement &Child, Integer Position)
  {
    const std::string_view Tag = TDomReads<Known>::TagName(Child);
    TClassSlot &Slot = SlotOfTag(Tag);
    if (Slot.Kind != TTagKind::tkNode && Slot.Kind != TTagKind::tkProtoInstance &&
        OtherChildElement(Node, Child, Tag, Slot.Kind, Position))
      return;
    TContainerField Container;
    TX3DNode *ChildNode = ParseXMLNode<Known>(Child, Tag, Slot, Container, true);
    if (!ChildNode)
      return;
    ChildNode->SetPositionInParent(Position);
    // The containerField named by the attribute, else the node's interned one, whose
    // text only the rare paths below read (the lookup goes by its address).
    std::string_view Attribute;
    const std::string *Interned = nullptr;
    TX3DField *Target;
    if (Container.Value) {
      Attribute = Container.Value;
      Target = FReader.FieldIn(Fields, Node, Attribute);
    } else {
      try {
        Interned = &ChildNode->ContainerFieldForParent(FReader.Version(), FReader.ParentNode());
      } catch (...) {
        ChildNode->FreeIfUnused();
        throw;
      }
      Target = FReader.FieldInInterned(Fields, Node, *Interned);
    }
    const auto ContainerField = [&] { return Interned ? std::string_view(*Interned) : Attribute; };
    if (!Target && !ChildNode->DefaultContainerField().empty() &&
        ChildNode->DefaultContainerField() != ContainerField())
      Target = DefaultContainerTarget(Node, Fields, *ChildNode, ContainerField());
    if (auto *SF = NodeFieldAs<TSFNode>(Target)) {
      if (SF->Value())
        WarnSFNodeValues(*SF);
      SF->SetPositionInParent(Position);
      SF->SetValue(ChildNode);
      SF->WarningIfChildNotAllowed(ChildNode);
    } else if (auto *MF = NodeFieldAs<TMFNode>(Target)) {
      // The list sits where its first element was.
      if (MF->PositionInParent() == -1)
        MF->SetPositionInParent(Position);
      MF->Add(ChildNode);
      MF->WarningIfChildNotAllowed(ChildNode);
    } else
      WarnNoNodeField(Node, *ChildNode, Target, ContainerField());
    ChildNode->FreeIfUnused();
  }

  /* ChildElement for a tag of a kind other than a node: false when it is read as a node
     after all. */
  [[gnu::noinline]] bool OtherChildElement(TX3DNode &Node, const TDOMElement &Child, std::string_view Tag,
                                           TTagKind Kind, Integer Position)
  {
    switch (Kind) {
    case TTagKind::tkIS: {
      Integer Counter = Position;
      IsElement(Node, Child, Counter);
      return true;
    }
    case TTagKind::tkStatement:
      return StatementOfTag(Child, Tag, Node, Position);
    case TTagKind::tkField: {
      auto Declaration = std::make_unique<TX3DInterfaceDeclaration>(&Node);
      Declaration->ParseXML(Child, FReader, true);
      Declaration->SetPositionInParent(Position);
      if (Node.HasInterfaceDeclarations().Contains(Declaration->AccessType()))
        Node.AddInterfaceDeclaration(std::move(Declaration));
      else
        WriteWarning("X3D", "X3D XML: specified <field> inside node, but this node doesn't allow interface "
                            "declaration with such accessType");
      return true;
    }
    default:
      return false;
    }
  }

  /* The field of Node named by ChildNode's default containerField, for a containerField
     that names none (with a warning when it is found). */
  [[gnu::noinline]] TX3DField *DefaultContainerTarget(TX3DNode &Node, TX3DReaderNames::TFieldTable &Fields,
                                                      const TX3DNode &ChildNode,
                                                      std::string_view ContainerField)
  {
    TX3DField *Target = FReader.FieldIn(Fields, Node, ChildNode.DefaultContainerField());
    if (Target)
      WriteWarning("X3D", "X3D XML: containerField indicated unknown field name (\"" +
                              std::string(ContainerField) + "\" by node \"" + ChildNode.X3DType() +
                              "\" inside node \"" + Node.X3DType() +
                              "\"), using the default containerField value \"" +
                              ChildNode.DefaultContainerField() + "\" succeeded");
    return Target;
  }

  [[gnu::noinline]] static void WarnSFNodeValues(const TSFNode &Field)
  {
    WriteWarning("X3D", "X3D XML: More than one value specified for SFNode field " + Field.DescriptiveName());
  }

  /* The warning for a child node whose containerField names Target, not a node field
     (Target null: no field). */
  [[gnu::noinline]] void WarnNoNodeField(const TX3DNode &Node, const TX3DNode &ChildNode,
                                         const TX3DField *Target, std::string_view ContainerField)
  {
    if (Target)
      WriteWarning("X3D", "X3D field \"" + std::string(ContainerField) +
                              "\" is not SFNode or MFNode, but a node value (XML "
                              "element) is specified");
    else {
      FReader.CountUnknownField();
      WriteWarning("X3D", "Unknown X3D field name (indicated by containerField value) \"" +
                              std::string(ContainerField) + "\" by node \"" + ChildNode.DescriptiveName() +
                              "\" inside node \"" + Node.DescriptiveName() + "\"");
    }
  }

  void CountNode()
  {
    if (FReader.NodesCreated() >= FMaxNodes)
      throw EX3DXmlError(FormatWithDot("More than %d nodes in one file (Limits().X3DMaxNodes)", {FMaxNodes}));
    FReader.CountNodeUnchecked();
  }

  /* The element's tag in a small direct-mapped cache (a file names few node types, the
     reader's version is fixed): its kind and node class, filled when the slot takes the
     tag. */
  [[gnu::always_inline]] TClassSlot &SlotOfTag(std::string_view Tag)
  {
    const size_t Hash = Tag.empty() ? 0 : Tag.size() * 7 + size_t(Tag[0]) + size_t(Tag.back()) * 3;
    TClassSlot &Slot = FClassSlots[Hash % std::size(FClassSlots)];
    if (!Slot.Filled || !SameShortText(Slot.Tag, Tag)) [[unlikely]]
      FillSlot(Slot, Tag);
    return Slot;
  }

  [[gnu::noinline]] void FillSlot(TClassSlot &Slot, std::string_view Tag)
  {
    Slot.Tag.assign(Tag);
    Slot.Class = FNodesManager ? FNodesManager->FindClassByX3DType(Tag, FReader.Version()) : nullptr;
    const TX3DNodeClassData *Data = Slot.Class ? Slot.Class->ClassData<TX3DNodeClassData>() : nullptr;
    Slot.Create = Data ? Data->Create : nullptr;
    Slot.Fields = nullptr;
    // Every statement tag starts with an upper-case letter of these and is 5 (ROUTE), 6
    // (IMPORT, EXPORT), 12 (ProtoDeclare) or 18 (ExternProtoDeclare) bytes long.
    constexpr std::uint32_t StatementLengths = (1u << 5) | (1u << 6) | (1u << 12) | (1u << 18);
    if (NameIs(Tag, "IS"))
      Slot.Kind = TTagKind::tkIS;
    else if (NameIs(Tag, "field"))
      Slot.Kind = TTagKind::tkField;
    else if (NameIs(Tag, "ProtoInstance"))
      Slot.Kind = TTagKind::tkProtoInstance;
    else if (Tag.size() < 32 && ((StatementLengths >> Tag.size()) & 1) &&
             (Tag[0] == 'P' || Tag[0] == 'E' || Tag[0] == 'R' || Tag[0] == 'I'))
      Slot.Kind = TTagKind::tkStatement;
    else
      Slot.Kind = TTagKind::tkNode;
    Slot.Filled = true;
  }

  TX3DReaderNames &FReader;
  // Read once for the reader: the nodes manager, Limits().X3DMaxNestingDepth and
  // Limits().X3DMaxNodes.
  TNodesManager *const FNodesManager;
  const Integer FMaxNesting;
  const Integer FMaxNodes;
  TClassSlot FClassSlots[32];
  // The document data asked for by the walk's elements.
  TXMLReadAhead FReadAhead;
};

/* The version attribute: at least two integer parts; below 3 reads as X3D 4.1. */
TX3DVersion ReadVersion(const TDOMElement &X3D)
{
  std::string Text;
  if (!X3D.AttributeString("version", Text)) {
    WriteWarningFormat("X3D", "Missing X3D version number, assuming %d.%d",
                       {X3DVersion.Major, X3DVersion.Minor});
    return X3DVersion;
  }
  const size_t Dot = Text.find('.');
  if (Dot == std::string::npos)
    throw EX3DXmlError(
        FormatWithDot("Invalid X3D version number, expected at least 2 components: \"%s\"", {Text}));
  const size_t Dot2 = Text.find('.', Dot + 1);
  TX3DVersion Result;
  const auto Part = [&Text](size_t Start, size_t End) {
    Integer Value = 0;
    const char *First = Text.data() + Start;
    const char *Last = Text.data() + std::min(End, Text.size());
    const auto [Ptr, Error] = std::from_chars(First, Last, Value);
    if (Error != std::errc() || Ptr != Last)
      throw EX3DXmlError(FormatWithDot("Invalid X3D version number: \"%s\"", {Text}));
    return Value;
  };
  Result.Major = Part(0, Dot);
  Result.Minor = Part(Dot + 1, Dot2);
  if (Result.Major < 3) {
    WriteWarningFormat("X3D", "X3D version number too low (%d.%d)", {Result.Major, Result.Minor});
    return X3DVersion;
  }
  return Result;
}

void ReadHead(const TDOMElement &X3D, TX3DRootNode &Root, TX3DReaderNames &Reader)
{
  if (!X3D.AttributeString("profile", Root.Profile))
    WriteWarning("X3D", "X3D \"profile\" attribute missing");
  const TDOMElement Head = X3D.ChildElement("head", false);
  if (!Head)
    return;
  ForEachChildElement(Head, [&](const TDOMElement &E) {
    const std::string Tag = E.TagNameUtf8();
    if (Tag == "meta")
      Root.Meta.SetValue(E.AttributeStringDef("name", ""), E.AttributeStringDef("content", ""));
    else if (Tag == "component") {
      std::string Name;
      if (E.AttributeString("name", Name))
        Root.Components.SetValue(Name, E.AttributeIntegerDef("level", 1));
      else
        WriteWarning("X3D", "X3D XML: <component> element without required \"name\" attribute");
    } else if (Tag == "unit") {
      std::string Category, Name;
      Extended Factor = 1;
      if (E.AttributeString("category", Category) && E.AttributeString("name", Name) &&
          E.AttributeFloat("conversionFactor", Factor))
        Reader.UnitConversion(Category, Name, Factor);
      else
        WriteWarning("X3D", "Missing <unit> category");
    } else
      WriteWarningFormat("X3D", "X3D XML: unrecognized element \"%s\" in <head>", {Tag});
  });
  Root.Scale = ExtendedToSingle(Reader.LengthConversionFactor());
}

} // namespace

TX3DRootNode *ParseXMLStatements(const TDOMElement &Element, TX3DReaderNames &Reader)
{
  TXmlReader XmlReader(Reader);
  return XmlReader.Statements(Element, false);
}

void ParseXMLFieldContent(TX3DField &Field, const TDOMElement &Element, TX3DReaderNames &Reader)
{
  TXmlReader XmlReader(Reader);
  XmlReader.FieldContent(Field, Element);
}

TX3DRootNode *LoadX3DXmlFromStream(TStream &Stream, const std::string &BaseUrl)
{
  TXMLDocument Document;
  try {
    // The walk below bounds its own nesting (TXmlNesting) and recurses only there.
    Document.LoadFromStream(Stream, TXMLNestingBound::nbCaller);
  } catch (EDataError &E) {
    E.SetUrlWhenUnknown(BaseUrl);
    throw;
  }
  const TDOMElement X3D = Document.DocumentElement();
  if (!X3D || X3D.TagNameUtf8() != "X3D")
    throw ECheckFailed("Root element of X3D file must be <X3D>");
  const TX3DVersion Version = ReadVersion(X3D);
  const TDOMElement Scene = X3D.ChildElement("Scene", true);
  // Freed after the reader: a node freed while the reader's names live makes them index
  // every named node by node, to find its records.
  const auto Header = std::unique_ptr<TX3DRootNode, TX3DNodeFreer>(TX3DRootNode::Create("", BaseUrl));
  TX3DReaderNames Reader(true, BaseUrl, Version);
  TX3DNodeOwner<TX3DRootNode> Root;
  {
    TXmlReader XmlReader(Reader);
    // The head's units change how the scene is read: read it first.
    ReadHead(X3D, *Header, Reader);
    Root.reset(XmlReader.Statements(Scene, true));
    Root->Profile = Header->Profile;
    Root->Components.Assign(Header->Components);
    Root->Meta.Assign(Header->Meta);
    Root->Scale = Header->Scale;
  }
  Reader.ExtractNames(Root->PrototypeNames, Root->ExportedNames, Root->ImportedNames);
  Root->UnknownFields = Reader.UnknownFields();
  return Root.release();
}

TX3DRootNode *LoadX3DXmlFromString(const std::string &Contents, const std::string &BaseUrl)
{
  TStringStream Stream(Contents);
  return LoadX3DXmlFromStream(Stream, BaseUrl);
}

} // namespace zelmar
