#pragma once
// The engine's layer over the XML DOM: light handles to nodes and elements with
// typed attribute readers and writers, child lookup, text data, iterators over
// child elements and CDATA sections, and reading and writing XML documents by
// URL (plain, gzip-compressed when the URL's MIME type says so, or encrypted
// with Blowfish and a key phrase). Names and values are UTF-8 text.
//
// The DOM itself (pugixml) stays inside the .cpp files: a handle holds only a
// pointer to the DOM's node, valid while the document owning it lives and the
// node is not removed. Main thread only.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/base/streams.h"
#include "engine/math/vectors_generic.h"

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
} // namespace pugi

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EDOMAttributeMissing, EDataError)
ZELMAR_DECLARE_EXCEPTION(EDOMChildElementError, EDataError)
/* Malformed XML text; the message says what and where (line and column). */
ZELMAR_DECLARE_EXCEPTION(EXMLReadError, EDataError)

// Reading a document takes at most Limits().XmlMaxReadSize bytes from its stream
// (more raises EReadError) and accepts elements nested at most
// Limits().XmlMaxNestingDepth deep (deeper raises EXMLReadError).

namespace xml_internal {

// The records behind pugixml's handles as its usual build lays them out (not the compact
// one): the walks of the readers load their members, through the handles' inline
// accessors, instead of calling an accessor in the library for each. RecordsKnown checks
// the layout once against the library's accessors; where it differs, those serve.
struct TAttributeRecord {
  std::uintptr_t Header;
  char *Name; // null: empty
  char *Value;
  TAttributeRecord *PrevCyclic;
  TAttributeRecord *Next;
};
struct TNodeRecord {
  std::uintptr_t Header; // the node type in the low 4 bits
  char *Name;
  char *Value;
  TNodeRecord *Parent;
  TNodeRecord *FirstChild;
  TNodeRecord *PrevSiblingCyclic;
  TNodeRecord *NextSibling;
  TAttributeRecord *FirstAttribute;
};
constexpr std::uintptr_t NodeTypeMask = 15;
/* The type of an element in the header (pugi::node_element, checked where the library
   is seen). */
constexpr std::uintptr_t ElementNodeType = 2;

/* Checks the layout above once per process (every document calls it when made, before
   any of its nodes can be walked); RecordsKnown answers it. */
void CheckRecordsOnce();
extern bool GRecordsKnown;
inline bool RecordsKnown()
{
  return GRecordsKnown;
}

inline const TNodeRecord *RecordOf(pugi::xml_node_struct *N)
{
  return reinterpret_cast<const TNodeRecord *>(N);
}
inline const TAttributeRecord *RecordOf(pugi::xml_attribute_struct *A)
{
  return reinterpret_cast<const TAttributeRecord *>(A);
}
inline pugi::xml_node_struct *StructOf(const TNodeRecord *N)
{
  return reinterpret_cast<pugi::xml_node_struct *>(const_cast<TNodeRecord *>(N));
}
inline pugi::xml_attribute_struct *StructOf(const TAttributeRecord *A)
{
  return reinterpret_cast<pugi::xml_attribute_struct *>(const_cast<TAttributeRecord *>(A));
}
/* A record's text as pugixml answers it: "" for none. */
inline const char *TextOf(const char *Text)
{
  return Text ? Text : "";
}

} // namespace xml_internal

/* DOM node types, by their standard numbers. */
enum TDOMNodeType : Integer {
  ntNone = 0,
  ntElement = 1,
  ntAttribute = 2,
  ntText = 3,
  ntCDataSection = 4,
  ntProcessingInstruction = 7,
  ntComment = 8,
  ntDocument = 9,
  ntDocumentType = 10
};

class TDOMElement;
class TDOMAttribute;
class TXMLElementIterator;
class TXMLElementFilteringIterator;

/* A handle to a DOM node of any kind, or none (false in a test). */
class TDOMNode {
public:
  TDOMNode() = default;
  explicit TDOMNode(pugi::xml_node_struct *Node) : FNode(Node) {}

  explicit operator bool() const { return FNode != nullptr; }
  bool operator==(const TDOMNode &Other) const { return FNode == Other.FNode; }
  pugi::xml_node_struct *Internal() const { return FNode; }

  TDOMNodeType NodeType() const;
  /* The tag name of an element; "#text", "#cdata-section", "#comment" and
     "#document" for the other kinds; a processing instruction's target. */
  std::string NodeNameUtf8() const;
  /* The text of a text, CDATA, comment or processing-instruction node; empty
     for elements and documents. */
  std::string NodeValueUtf8() const;
  void SetNodeValueUtf8(const std::string &Value);
  /* The character data of a text or CDATA node. */
  std::string DataUtf8() const { return NodeValueUtf8(); }
  /* NodeValueUtf8 without a copy: a view into the document, valid while the node is
     unchanged. */
  std::string_view NodeValueView() const;

  TDOMNode ParentNode() const;
  TDOMNode FirstChild() const
  {
    if (FNode && xml_internal::RecordsKnown())
      return FirstChildOfRecord();
    return FirstChildOfDom(FNode);
  }
  TDOMNode NextSibling() const
  {
    if (FNode && xml_internal::RecordsKnown())
      return NextSiblingOfRecord();
    return NextSiblingOfDom(FNode);
  }
  /* This node as an element handle; none when it is not an element. */
  TDOMElement AsElement() const;

  // FirstChild, NextSibling and AsElement of a node (not none) for a walk that checked
  // xml_internal::RecordsKnown() once: the records read with no check.
  TDOMNode FirstChildOfRecord() const
  {
    return TDOMNode(xml_internal::StructOf(xml_internal::RecordOf(FNode)->FirstChild));
  }
  TDOMNode NextSiblingOfRecord() const
  {
    return TDOMNode(xml_internal::StructOf(xml_internal::RecordOf(FNode)->NextSibling));
  }
  inline TDOMElement AsElementOfRecord() const;
  /* Byte offset of the node in the text it was parsed from (for an element,
     of its name just after "<"); -1 when unknown (for example a node added
     after parsing). */
  Int64 SourceOffset() const;

protected:
  // The accessors above through the library's own (a layout not known); the node by
  // value, so that a walk keeps its handle in a register.
  static TDOMNode FirstChildOfDom(pugi::xml_node_struct *Node);
  static TDOMNode NextSiblingOfDom(pugi::xml_node_struct *Node);
  static TDOMElement AsElementOfDom(pugi::xml_node_struct *Node);

  pugi::xml_node_struct *FNode = nullptr;
};

/* A handle to an element. */
class TDOMElement : public TDOMNode {
public:
  TDOMElement() = default;
  /* Node must be an element or null. */
  explicit TDOMElement(pugi::xml_node_struct *Node) : TDOMNode(Node) {}

  std::string TagNameUtf8() const { return NodeNameUtf8(); }
  /* TagNameUtf8 without a copy: a view into the document, valid while it lives. */
  std::string_view TagNameView() const
  {
    if (FNode && xml_internal::RecordsKnown())
      return TagNameViewOfRecord();
    return TagNameViewOfDom(FNode);
  }
  // TagNameView and FirstAttribute of an element (not none) for a walk that checked
  // xml_internal::RecordsKnown() once.
  std::string_view TagNameViewOfRecord() const
  {
    return xml_internal::TextOf(xml_internal::RecordOf(FNode)->Name);
  }
  inline TDOMAttribute FirstAttributeOfRecord() const;

  // Attribute readers. The plain form returns whether the attribute exists and
  // leaves Value unchanged when it does not; the Required form raises
  // EDOMAttributeMissing; the Def form returns Default. Bad text raises the
  // conversion error (EConvertError) in every form, except for booleans, where
  // it counts as absent.
  bool AttributeString(const std::string &AttrName, std::string &Value) const;
  std::string AttributeStringRequired(const std::string &AttrName) const;
  std::string AttributeStringDef(const std::string &AttrName, const std::string &Default) const;

  /* The attribute's text resolved against BaseUrl (CombineUri). */
  bool AttributeUrl(const std::string &AttrName, const std::string &BaseUrl, std::string &Url) const;
  std::string AttributeUrlRequired(const std::string &AttrName, const std::string &BaseUrl) const;

  /* Integer text taken as 64-bit; only its low 32 bits are kept ("-1" is 4294967295). */
  bool AttributeCardinal(const std::string &AttrName, Cardinal &Value) const;
  Cardinal AttributeCardinalRequired(const std::string &AttrName) const;
  Cardinal AttributeCardinalDef(const std::string &AttrName, Cardinal Default) const;

  bool AttributeInteger(const std::string &AttrName, Integer &Value) const;
  Integer AttributeIntegerRequired(const std::string &AttrName) const;
  Integer AttributeIntegerDef(const std::string &AttrName, Integer Default) const;

  bool AttributeInt64(const std::string &AttrName, Int64 &Value) const;
  Int64 AttributeInt64Required(const std::string &AttrName) const;
  Int64 AttributeInt64Def(const std::string &AttrName, Int64 Default) const;

  bool AttributeQWord(const std::string &AttrName, QWord &Value) const;
  QWord AttributeQWordRequired(const std::string &AttrName) const;
  QWord AttributeQWordDef(const std::string &AttrName, QWord Default) const;

  bool AttributeSingle(const std::string &AttrName, Single &Value) const;
  Single AttributeSingleRequired(const std::string &AttrName) const;
  Single AttributeSingleDef(const std::string &AttrName, Single Default) const;

  bool AttributeFloat(const std::string &AttrName, Extended &Value) const;
  Extended AttributeFloatRequired(const std::string &AttrName) const;
  Extended AttributeFloatDef(const std::string &AttrName, Extended Default) const;

  /* "TRUE" or "FALSE" in any letter case; other text counts as absent. */
  bool AttributeBoolean(const std::string &AttrName, bool &Value) const;
  bool AttributeBooleanRequired(const std::string &AttrName) const;
  bool AttributeBooleanDef(const std::string &AttrName, bool Default) const;

  /* RGBA colour: 4 numbers (Vector4FromString), else hex RRGGBB or RRGGBBAA (HexToColor). */
  bool AttributeColor(const std::string &AttrName, TVector4 &Value) const;
  TVector4 AttributeColorRequired(const std::string &AttrName) const;
  TVector4 AttributeColorDef(const std::string &AttrName, const TVector4 &Default) const;
  /* RGB colour: 3 numbers, else hex RRGGBB (or RRGGBBAA, alpha ignored). */
  bool AttributeColorRGB(const std::string &AttrName, TVector3 &Value) const;
  TVector3 AttributeColorRGBRequired(const std::string &AttrName) const;
  TVector3 AttributeColorRGBDef(const std::string &AttrName, const TVector3 &Default) const;

  /* Exactly 2, 3 or 4 numbers separated by white space. */
  bool AttributeVector2(const std::string &AttrName, TVector2 &Value) const;
  TVector2 AttributeVector2Required(const std::string &AttrName) const;
  TVector2 AttributeVector2Def(const std::string &AttrName, const TVector2 &Default) const;
  bool AttributeVector3(const std::string &AttrName, TVector3 &Value) const;
  TVector3 AttributeVector3Required(const std::string &AttrName) const;
  TVector3 AttributeVector3Def(const std::string &AttrName, const TVector3 &Default) const;
  bool AttributeVector4(const std::string &AttrName, TVector4 &Value) const;
  TVector4 AttributeVector4Required(const std::string &AttrName) const;
  TVector4 AttributeVector4Def(const std::string &AttrName, const TVector4 &Default) const;

  // Attribute writers: create or replace the attribute.
  void AttributeSetString(const std::string &AttrName, const std::string &Value);
  /* "True" or "False". */
  void AttributeSetBoolean(const std::string &AttrName, bool Value);
  void AttributeSetInteger(const std::string &AttrName, Integer Value);
  void AttributeSetInt64(const std::string &AttrName, Int64 Value);
  void AttributeSetCardinal(const std::string &AttrName, Cardinal Value);
  void AttributeSetQWord(const std::string &AttrName, QWord Value);
  /* FloatToStrWithDot of the value widened to extended precision. */
  void AttributeSetSingle(const std::string &AttrName, Single Value);
  /* The components with "%g", separated by single spaces. */
  void AttributeSetVector2(const std::string &AttrName, const TVector2 &Value);
  void AttributeSetVector3(const std::string &AttrName, const TVector3 &Value);
  void AttributeSetVector4(const std::string &AttrName, const TVector4 &Value);
  /* ColorToHex: RRGGBB, then AA only when the alpha byte is not 255. */
  void AttributeSetColor(const std::string &AttrName, const TVector4 &Value);
  /* ColorRGBToHex: RRGGBB. */
  void AttributeSetColorRGB(const std::string &AttrName, const TVector3 &Value);

  bool HasAttribute(const std::string &AttrName) const;
  /* Removes the attribute; false when there was none. */
  bool RemoveAttribute(const std::string &AttrName);

  /* The child element named ChildName. A second one: EDOMChildElementError
     "Child "%s" occurs more than once" when Required, else (with WarnOnDuplicates)
     a warning, and none either way. None found and Required: EDOMChildElementError
     "Child "%s" not found". */
  TDOMElement ChildElement(const std::string &ChildName, bool Required = false,
                           bool WarnOnDuplicates = true) const;
  /* The concatenated text-node children; an element child raises Exception
     "Child elements not allowed within element <%s>, but found %s". */
  std::string TextData() const;
  /* All text and CDATA below the element, at any depth, concatenated. */
  std::string TextContent() const;
  /* A new element appended as the last child. */
  TDOMElement CreateChild(const std::string &TagName);
  /* Removes Child (a child of this element) with everything below it. */
  void RemoveChild(const TDOMNode &Child);
  /* All elements named TagName below this one, at any depth, in document order. */
  std::vector<TDOMElement> ElementsByTagName(const std::string &TagName) const;
  /* Number of child nodes of every kind. */
  Integer ChildNodeCount() const;
  /* Every attribute as (name, value), in document order. */
  std::vector<std::pair<std::string, std::string>> Attributes() const;
  /* The first attribute in document order (none when there is none); walk on with
     TDOMAttribute::Next. Views into the document, for readers of many elements. */
  inline TDOMAttribute FirstAttribute() const;
  /* The names and values of the attributes in document order, as views into the
     document (valid while the element is unchanged): the first Capacity of them into
     Out. Answers the count of all of them. */
  size_t AttributeViews(std::pair<std::string_view, std::string_view> *Out, size_t Capacity) const;
  /* Starts loading into the cache the data a walk of this element's subtree reads
     first: its node and attribute records (the parser lays a subtree's out in
     document order, up to the next sibling's) and the text after its name. Many
     loads are then under way at once instead of one miss after another. Changes
     nothing. Answers the end of the records asked for (none: the element's address). */
  const void *ReadAhead() const;
  /* The attribute's text as a view into the document; false (Value unchanged) when
     there is no such attribute. */
  bool AttributeView(const char *AttrName, std::string_view &Value) const;

  /* New iterators over the child elements (all of them, or those named TagName). */
  std::unique_ptr<TXMLElementIterator> ChildrenIterator() const;
  std::unique_ptr<TXMLElementFilteringIterator> ChildrenIteratorNamed(const std::string &TagName) const;

private:
  static std::string_view TagNameViewOfDom(pugi::xml_node_struct *Node);
  static TDOMAttribute FirstAttributeOfDom(pugi::xml_node_struct *Node);
};

/* A handle to an attribute of an element, or none (false in a test). Name and
   value are views into the document, valid while the attribute is unchanged. */
class TDOMAttribute {
public:
  TDOMAttribute() = default;
  explicit TDOMAttribute(pugi::xml_attribute_struct *Attribute) : FAttribute(Attribute) {}
  explicit operator bool() const { return FAttribute != nullptr; }
  std::string_view Name() const { return NameText(); }
  std::string_view Value() const { return ValueText(); }
  /* Name and Value as NUL-terminated text, for a reader that looks at their first bytes
     before it needs their length. */
  const char *NameText() const
  {
    if (FAttribute && xml_internal::RecordsKnown())
      return NameTextOfRecord();
    return NameTextOfDom(FAttribute);
  }
  const char *ValueText() const
  {
    if (FAttribute && xml_internal::RecordsKnown())
      return ValueTextOfRecord();
    return ValueTextOfDom(FAttribute);
  }
  /* The element's next attribute in document order, or none. */
  TDOMAttribute Next() const
  {
    if (FAttribute && xml_internal::RecordsKnown())
      return NextOfRecord();
    return NextOfDom(FAttribute);
  }
  // NameText, ValueText and Next of an attribute (not none) for a walk that checked
  // xml_internal::RecordsKnown() once.
  const char *NameTextOfRecord() const
  {
    return xml_internal::TextOf(xml_internal::RecordOf(FAttribute)->Name);
  }
  const char *ValueTextOfRecord() const
  {
    return xml_internal::TextOf(xml_internal::RecordOf(FAttribute)->Value);
  }
  TDOMAttribute NextOfRecord() const
  {
    return TDOMAttribute(xml_internal::StructOf(xml_internal::RecordOf(FAttribute)->Next));
  }

private:
  static const char *NameTextOfDom(pugi::xml_attribute_struct *Attribute);
  static const char *ValueTextOfDom(pugi::xml_attribute_struct *Attribute);
  static TDOMAttribute NextOfDom(pugi::xml_attribute_struct *Attribute);

  pugi::xml_attribute_struct *FAttribute = nullptr;
};

inline TDOMElement TDOMNode::AsElement() const
{
  if (FNode && xml_internal::RecordsKnown())
    return AsElementOfRecord();
  return AsElementOfDom(FNode);
}

inline TDOMElement TDOMNode::AsElementOfRecord() const
{
  return TDOMElement((xml_internal::RecordOf(FNode)->Header & xml_internal::NodeTypeMask) ==
                             xml_internal::ElementNodeType
                         ? FNode
                         : nullptr);
}

inline TDOMAttribute TDOMElement::FirstAttributeOfRecord() const
{
  return TDOMAttribute(xml_internal::StructOf(xml_internal::RecordOf(FNode)->FirstAttribute));
}

inline TDOMAttribute TDOMElement::FirstAttribute() const
{
  if (FNode && xml_internal::RecordsKnown())
    return FirstAttributeOfRecord();
  return FirstAttributeOfDom(FNode);
}

/* ReadAhead for a walk that reads a document's elements in document order: an element
   asks for its subtree's data unless it lies within the records the last one asked for,
   so the elements of a large subtree ask as the walk reaches them, and those of a small
   one leave it to the first. */
class TXMLReadAhead {
public:
  void Element(const TDOMElement &E)
  {
    const auto At = reinterpret_cast<std::uintptr_t>(E.Internal());
    if (At - FBegin >= FEnd - FBegin)
      Ask(E, At);
  }

private:
  void Ask(const TDOMElement &E, std::uintptr_t At)
  {
    FBegin = At;
    FEnd = reinterpret_cast<std::uintptr_t>(E.ReadAhead());
  }

  // The records asked for last: [FBegin, FEnd).
  std::uintptr_t FBegin = 0;
  std::uintptr_t FEnd = 0;
};

/* DOMGetChildElement: the same as TDOMElement::ChildElement. */
TDOMElement DOMGetChildElement(const TDOMElement &Element, const std::string &ChildName, bool Required,
                               bool WarnOnDuplicates);
/* TextData of the required, unique child named ChildName. */
std::string ChildTextData(const TDOMElement &Element, const std::string &ChildName);

// The common readers as free functions.
bool AttributeString(const TDOMElement &Element, const std::string &AttrName, std::string &Value);
bool AttributeCardinal(const TDOMElement &Element, const std::string &AttrName, Cardinal &Value);
bool AttributeInteger(const TDOMElement &Element, const std::string &AttrName, Integer &Value);
bool AttributeSingle(const TDOMElement &Element, const std::string &AttrName, Single &Value);
bool AttributeFloat(const TDOMElement &Element, const std::string &AttrName, Extended &Value);
bool AttributeBoolean(const TDOMElement &Element, const std::string &AttrName, bool &Value);
std::string TextData(const TDOMElement &Element);

/* Iterates over the child elements of one element, in document order. Must
   not outlive the element. */
class TXMLElementIterator : public TObject {
  ZELMAR_CLASS_NAME(TXMLElementIterator)
public:
  explicit TXMLElementIterator(const TDOMElement &ParentElement);
  /* Advances to the next child element; false (and again false) at the end. */
  virtual bool GetNext();
  void Rewind();
  /* The number of child nodes of every kind. */
  Integer Count() const;
  /* The element found by the last GetNext that returned true. */
  const TDOMElement &Current() const { return FCurrent; }

protected:
  TDOMElement FParent;
  TDOMNode FNode; // the child node at the index; none before the first
  Integer FIndex = -1;
  TDOMElement FCurrent;
};

/* Iterates over the child elements named TagName. */
class TXMLElementFilteringIterator : public TXMLElementIterator {
  ZELMAR_CLASS_NAME(TXMLElementFilteringIterator)
public:
  TXMLElementFilteringIterator(const TDOMElement &ParentElement, const std::string &TagName);
  bool GetNext() override;
  const std::string &TagName() const { return FTagName; }

private:
  std::string FTagName;
};

/* Iterates over the CDATA section children of one element. */
class TXMLCDataIterator : public TObject {
  ZELMAR_CLASS_NAME(TXMLCDataIterator)
public:
  explicit TXMLCDataIterator(const TDOMElement &ParentElement);
  bool GetNext();
  const std::string &Current() const { return FCurrent; }

private:
  TDOMElement FParent;
  TDOMNode FNode;
  Integer FIndex = -1;
  std::string FCurrent;
};

struct TXMLDocumentImpl;

/* Who bounds how deeply the elements of a parsed document nest: the document, against
   Limits().XmlMaxNestingDepth, or its caller. Parsing, the handles, the iterators,
   TextContent, ElementsByTagName, saving and freeing the document do not recurse, so a
   tree of any depth is safe for them; RemoveChild recurses over what it removes. */
enum class TXMLNestingBound { nbDocument, nbCaller };

/* Runs the second part of a read in two parts (TXMLDocument::LoadFromStreamInParts) on
   another thread. */
class TXMLPartRunner {
public:
  /* Starts Job(Context) on another thread; false when it cannot now (nothing started). */
  virtual bool TryStart(void (*Job)(void *Context), void *Context) = 0;
  /* Until the job that TryStart started has returned. */
  virtual void Wait() = 0;

protected:
  ~TXMLPartRunner() = default;
};

/* The parts of a read by TXMLDocument::LoadFromStreamInParts: the bytes of the text in
   each (both 0 when the text was parsed whole) and the seconds of each part's copy and
   parse, for the next read's share. */
struct TXMLParts {
  Int64 First = 0;
  Int64 Second = 0;
  double FirstSeconds = 0;
  double SecondSeconds = 0;
};

/* An XML document: the DOM's document node and everything below it. */
class TXMLDocument : public TObject {
  ZELMAR_CLASS_NAME(TXMLDocument)
public:
  /* An empty document (no root element). */
  TXMLDocument();
  ~TXMLDocument() override;
  TXMLDocument(const TXMLDocument &) = delete;
  TXMLDocument &operator=(const TXMLDocument &) = delete;

  /* The document node. */
  TDOMNode DocumentNode() const;
  /* The root element, or none. */
  TDOMElement DocumentElement() const;
  /* Appends a root element (the document must not have one). */
  TDOMElement CreateDocumentElement(const std::string &TagName);
  /* Appends a comment node to the document (before the root element when the
     root is created after it). Raises EInvalidOperation for text that contains
     "--" or ends with "-", which no XML comment may hold. */
  TDOMNode AppendComment(const std::string &Text);
  /* Replaces the root element by a new one named TagName; with MoveChildren, the
     child nodes of the old root move to it in order (its attributes do not). */
  TDOMElement ReplaceDocumentElement(const std::string &TagName, bool MoveChildren);

  /* Parses Text (UTF-8), replacing the content. Raises EXMLReadError; the
     document then holds what was parsed before the error. */
  void Parse(std::string Text);
  /* Parses the rest of Stream, at most Limits().XmlMaxReadSize bytes. With
     TXMLNestingBound::nbCaller the nesting is not bounded here (the pass over the
     text that bounds it is skipped): for a caller that walks the tree under its own
     depth bound. */
  void LoadFromStream(TStream &Stream, TXMLNestingBound Nesting = TXMLNestingBound::nbDocument);
  /* LoadFromStream with TXMLNestingBound::nbCaller, the text parsed in two parts at once
     when it allows: UTF-8 text of at least MinBytes (MinBytes >= 0) that ends with the end
     tags of the root element and of its last child (the container), with a child element
     of the container starting about Share of the way in. The text before that element,
     the container closed there, is parsed here into this document while Runner's thread
     parses the container's children from it on into Second, whose document node then
     holds them (they follow the container's last child here); answers the bytes of each
     part. When the parts would not read as the whole text does (markup the split cannot
     see, or text that is not well-formed), or Runner cannot start, the whole text is
     parsed here as LoadFromStream does, raising its error; Second is then empty and both
     bytes are 0. Runner's thread may wait for the split, spinning, while this thread
     looks for it. */
  TXMLParts LoadFromStreamInParts(TStream &Stream, Int64 MinBytes, double Share, TXMLPartRunner &Runner,
                                  TXMLDocument &Second);
  /* Whether LoadFromStream keeps a copy of the text it parses (off at first), for
     PlaceOf and for the line and column of its parse errors; LoadFromStreamInParts keeps
     none. */
  void SetKeepText(bool Value);
  bool KeepsText() const;
  /* How far PlaceOf counted the lines of the kept text: one per thread that asks. */
  struct TLineCursor {
    std::size_t CountedTo = 0, LineStart = 0;
    Int64 Line = 1;
  };
  /* The line and column where Node (of this document) starts in the text kept by the last
     LoadFromStream: an element's '<'. Unknown (not Known()) without a kept text or where
     the node's place in it is not known (a text decoded from another encoding). Lines are
     counted on from Cursor when the node lies after it: fast for nodes asked for in
     document order. */
  TDataPosition PlaceOf(const TDOMNode &Node, TLineCursor &Cursor) const;
  /* Writes an XML declaration naming version 1.0 and UTF-8, then the tree. */
  void SaveToStream(TStream &Stream) const;
  std::string SaveToString() const;

  TXMLDocumentImpl &Impl() const { return *FImpl; }

private:
  std::unique_ptr<TXMLDocumentImpl> FImpl;
};

/* Reads and parses a document by URL (gzip-decompressed when the URL's MIME type
   says so). Document is reset first; after a failure it may hold a partly built
   document. A parse error gets " (in file " + UriDisplay(Url) + "\")" appended;
   a failed download raises its own error. */
void UrlReadXmlInto(std::unique_ptr<TXMLDocument> &Document, const std::string &Url);
std::unique_ptr<TXMLDocument> UrlReadXml(const std::string &Url);
/* The same for a file encrypted with KeyPhrase. */
void UrlReadXmlEncryptedInto(std::unique_ptr<TXMLDocument> &Document, const std::string &Url,
                             const std::string &KeyPhrase);
std::unique_ptr<TXMLDocument> UrlReadXmlEncrypted(const std::string &Url, const std::string &KeyPhrase);
/* Writes the document (gzip-compressed when the URL's MIME type says so)
   through UrlSaveStream, finished so that failures raise, then tells the file
   monitor. */
void UrlWriteXml(const TXMLDocument &Document, const std::string &Url);
/* Writes the document encrypted with KeyPhrase (never gzip-compressed). */
void UrlWriteXmlEncrypted(const TXMLDocument &Document, const std::string &Url, const std::string &KeyPhrase);

/* Blowfish in ECB mode over 8-byte blocks whose two halves are little-endian
   32-bit integers, with the first 56 bytes of KeyPhrase as key. Encrypting
   pads the last block with zero bytes; decrypting pads a short last block with
   zero bytes first and strips every trailing zero byte after. An empty key
   phrase raises Exception. */
std::string XmlEncrypt(std::string_view Text, const std::string &KeyPhrase);
std::string XmlDecrypt(std::string_view Data, const std::string &KeyPhrase);

} // namespace zelmar
