#include "engine/files/xml_utils.h"

#include <cstring>
#include <exception>
#include <limits>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"
#include "engine/files/uri.h"
#include "engine/files/xml_internal.h"
#include "engine/math/colors.h"
#include "engine/math/vectors.h"

namespace zelmar {

using xml_internal::Element;
using xml_internal::Node;

// Number texts ----------------------------------------------------------------

namespace xml_internal {

namespace {

/* Splits integer text into sign and magnitude; false for bad text or a
   magnitude beyond 64 bits. */
bool ParseIntegerText(std::string_view S, bool &Negative, QWord &Magnitude)
{
  size_t i = 0;
  while (i < S.size() && (S[i] == ' ' || S[i] == '\t'))
    ++i;
  Negative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) {
    Negative = S[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i < S.size() && S[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= S.size())
    return false;
  QWord v = 0;
  for (; i < S.size(); ++i) {
    const char c = S[i];
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    if (d >= base)
      return false;
    if (v > (std::numeric_limits<QWord>::max() - d) / base)
      return false;
    v = v * base + d;
  }
  Magnitude = v;
  return true;
}

[[noreturn]] void RaiseInvalidInteger(std::string_view S)
{
  throw EConvertError("\"" + std::string(S) + "\" is an invalid integer");
}

} // namespace

bool TryStrToInt64(std::string_view S, Int64 &Value)
{
  bool negative;
  QWord m;
  if (!ParseIntegerText(S, negative, m))
    return false;
  constexpr QWord Limit = QWord(1) << 63;
  if (negative) {
    if (m > Limit)
      return false;
    Value = m == Limit ? std::numeric_limits<Int64>::min() : -static_cast<Int64>(m);
  } else {
    if (m >= Limit)
      return false;
    Value = static_cast<Int64>(m);
  }
  return true;
}

bool TryStrToInt(std::string_view S, Integer &Value)
{
  Int64 v;
  if (!TryStrToInt64(S, v) || v < std::numeric_limits<Integer>::min() ||
      v > std::numeric_limits<Integer>::max())
    return false;
  Value = static_cast<Integer>(v);
  return true;
}

Integer StrToInt(std::string_view S)
{
  Integer v;
  if (!TryStrToInt(S, v))
    RaiseInvalidInteger(S);
  return v;
}

Int64 StrToInt64(std::string_view S)
{
  Int64 v;
  if (!TryStrToInt64(S, v))
    RaiseInvalidInteger(S);
  return v;
}

QWord StrToQWord(std::string_view S)
{
  bool negative;
  QWord m;
  if (!ParseIntegerText(S, negative, m) || (negative && m != 0))
    RaiseInvalidInteger(S);
  return m;
}

bool TryStrToBoolean(std::string_view S, bool &Value)
{
  auto equalsIgnoringCase = [S](const char *Word) {
    const size_t n = std::strlen(Word);
    if (S.size() != n)
      return false;
    for (size_t i = 0; i < n; ++i) {
      char c = S[i];
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
      if (c != Word[i])
        return false;
    }
    return true;
  };
  if (equalsIgnoringCase("TRUE")) {
    Value = true;
    return true;
  }
  if (equalsIgnoringCase("FALSE")) {
    Value = false;
    return true;
  }
  return false;
}

} // namespace xml_internal

// Nodes -------------------------------------------------------------------------

TDOMNodeType TDOMNode::NodeType() const
{
  switch (Node(*this).type()) {
  case pugi::node_element:
    return ntElement;
  case pugi::node_pcdata:
    return ntText;
  case pugi::node_cdata:
    return ntCDataSection;
  case pugi::node_comment:
    return ntComment;
  case pugi::node_pi:
  case pugi::node_declaration:
    return ntProcessingInstruction;
  case pugi::node_document:
    return ntDocument;
  case pugi::node_doctype:
    return ntDocumentType;
  default:
    return ntNone;
  }
}

std::string TDOMNode::NodeNameUtf8() const
{
  const pugi::xml_node n = Node(*this);
  switch (n.type()) {
  case pugi::node_pcdata:
    return "#text";
  case pugi::node_cdata:
    return "#cdata-section";
  case pugi::node_comment:
    return "#comment";
  case pugi::node_document:
    return "#document";
  default:
    return n.name();
  }
}

std::string TDOMNode::NodeValueUtf8() const
{
  return Node(*this).value();
}

void TDOMNode::SetNodeValueUtf8(const std::string &Value)
{
  pugi::xml_node n = Node(*this);
  if (n.type() != pugi::node_element && n.type() != pugi::node_document)
    n.set_value(Value.c_str());
}

TDOMNode TDOMNode::ParentNode() const
{
  return TDOMNode(Node(*this).parent().internal_object());
}

TDOMNode TDOMNode::FirstChild() const
{
  return TDOMNode(Node(*this).first_child().internal_object());
}

TDOMNode TDOMNode::NextSibling() const
{
  return TDOMNode(Node(*this).next_sibling().internal_object());
}

TDOMElement TDOMNode::AsElement() const
{
  return Element(Node(*this));
}

// Attribute readers ---------------------------------------------------------------

namespace {

[[noreturn]] void RaiseMissing(const char *Fmt, const std::string &AttrName, const TDOMElement &E)
{
  throw EDOMAttributeMissing(FormatWithDot(Fmt, {AttrName, E.TagNameUtf8()}));
}

} // namespace

bool TDOMElement::AttributeString(const std::string &AttrName, std::string &Value) const
{
  const pugi::xml_attribute a = Node(*this).attribute(AttrName.c_str());
  if (!a)
    return false;
  Value = a.value();
  return true;
}

std::string TDOMElement::AttributeStringRequired(const std::string &AttrName) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    RaiseMissing("Missing required (string) attribute \"%s\" on element \"%s\"", AttrName, *this);
  return v;
}

std::string TDOMElement::AttributeStringDef(const std::string &AttrName, const std::string &Default) const
{
  std::string v;
  return AttributeString(AttrName, v) ? v : Default;
}

bool TDOMElement::AttributeUrl(const std::string &AttrName, const std::string &BaseUrl,
                               std::string &Url) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Url = CombineUri(BaseUrl, v);
  return true;
}

std::string TDOMElement::AttributeUrlRequired(const std::string &AttrName, const std::string &BaseUrl) const
{
  std::string v;
  if (!AttributeUrl(AttrName, BaseUrl, v))
    RaiseMissing("Missing required (URL) attribute \"%s\" on element \"%s\"", AttrName, *this);
  return v;
}

bool TDOMElement::AttributeCardinal(const std::string &AttrName, Cardinal &Value) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Value = static_cast<Cardinal>(static_cast<QWord>(xml_internal::StrToInt64(v)));
  return true;
}

Cardinal TDOMElement::AttributeCardinalRequired(const std::string &AttrName) const
{
  Cardinal v = 0;
  if (!AttributeCardinal(AttrName, v))
    RaiseMissing("Missing required (unsigned integer) attribute \"%s\" on element \"%s\"", AttrName, *this);
  return v;
}

Cardinal TDOMElement::AttributeCardinalDef(const std::string &AttrName, Cardinal Default) const
{
  Cardinal v = Default;
  AttributeCardinal(AttrName, v);
  return v;
}

bool TDOMElement::AttributeInteger(const std::string &AttrName, Integer &Value) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Value = xml_internal::StrToInt(v);
  return true;
}

Integer TDOMElement::AttributeIntegerRequired(const std::string &AttrName) const
{
  Integer v = 0;
  if (!AttributeInteger(AttrName, v))
    RaiseMissing("Missing required (integer) attribute \"%s\" on element \"%s\"", AttrName, *this);
  return v;
}

Integer TDOMElement::AttributeIntegerDef(const std::string &AttrName, Integer Default) const
{
  Integer v = Default;
  AttributeInteger(AttrName, v);
  return v;
}

bool TDOMElement::AttributeInt64(const std::string &AttrName, Int64 &Value) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Value = xml_internal::StrToInt64(v);
  return true;
}

Int64 TDOMElement::AttributeInt64Required(const std::string &AttrName) const
{
  Int64 v = 0;
  if (!AttributeInt64(AttrName, v))
    RaiseMissing("Missing required (64-bit integer) attribute \"%s\" on element \"%s\"", AttrName, *this);
  return v;
}

Int64 TDOMElement::AttributeInt64Def(const std::string &AttrName, Int64 Default) const
{
  Int64 v = Default;
  AttributeInt64(AttrName, v);
  return v;
}

bool TDOMElement::AttributeQWord(const std::string &AttrName, QWord &Value) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Value = xml_internal::StrToQWord(v);
  return true;
}

QWord TDOMElement::AttributeQWordRequired(const std::string &AttrName) const
{
  QWord v = 0;
  if (!AttributeQWord(AttrName, v))
    RaiseMissing("Missing required (unsigned 64-bit integer) attribute \"%s\" on element \"%s\"", AttrName,
                 *this);
  return v;
}

QWord TDOMElement::AttributeQWordDef(const std::string &AttrName, QWord Default) const
{
  QWord v = Default;
  AttributeQWord(AttrName, v);
  return v;
}

bool TDOMElement::AttributeSingle(const std::string &AttrName, Single &Value) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Value = static_cast<Single>(StrToFloatWithDot(v));
  return true;
}

Single TDOMElement::AttributeSingleRequired(const std::string &AttrName) const
{
  Single v = 0;
  if (!AttributeSingle(AttrName, v))
    RaiseMissing("Missing required (float) attribute \"%s\" on element \"%s\"", AttrName, *this);
  return v;
}

Single TDOMElement::AttributeSingleDef(const std::string &AttrName, Single Default) const
{
  Single v = Default;
  AttributeSingle(AttrName, v);
  return v;
}

bool TDOMElement::AttributeFloat(const std::string &AttrName, Extended &Value) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Value = StrToFloatWithDot(v);
  return true;
}

Extended TDOMElement::AttributeFloatRequired(const std::string &AttrName) const
{
  Extended v = 0;
  if (!AttributeFloat(AttrName, v))
    RaiseMissing("Missing required (float) attribute \"%s\" on element \"%s\"", AttrName, *this);
  return v;
}

Extended TDOMElement::AttributeFloatDef(const std::string &AttrName, Extended Default) const
{
  Extended v = Default;
  AttributeFloat(AttrName, v);
  return v;
}

bool TDOMElement::AttributeBoolean(const std::string &AttrName, bool &Value) const
{
  std::string v;
  return AttributeString(AttrName, v) && xml_internal::TryStrToBoolean(v, Value);
}

bool TDOMElement::AttributeBooleanRequired(const std::string &AttrName) const
{
  bool v = false;
  if (!AttributeBoolean(AttrName, v))
    RaiseMissing("Missing (or has an invalid value) required (boolean) attribute \"%s\" on element \"%s\"",
                 AttrName, *this);
  return v;
}

bool TDOMElement::AttributeBooleanDef(const std::string &AttrName, bool Default) const
{
  bool v = Default;
  AttributeBoolean(AttrName, v);
  return v;
}

namespace {

constexpr TSetOfChars TokenDelimiters{'\t', '\n', '\r', ' '};

} // namespace

bool TDOMElement::AttributeColor(const std::string &AttrName, TVector4 &Value) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Value = CountTokens(v, TokenDelimiters) == 4 ? Vector4FromString(v) : HexToColor(v);
  return true;
}

TVector4 TDOMElement::AttributeColorRequired(const std::string &AttrName) const
{
  TVector4 v;
  if (!AttributeColor(AttrName, v))
    RaiseMissing("Missing (or has an invalid value) required (color) attribute \"%s\" on element \"%s\"",
                 AttrName, *this);
  return v;
}

TVector4 TDOMElement::AttributeColorDef(const std::string &AttrName, const TVector4 &Default) const
{
  TVector4 v = Default;
  AttributeColor(AttrName, v);
  return v;
}

bool TDOMElement::AttributeColorRGB(const std::string &AttrName, TVector3 &Value) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Value = CountTokens(v, TokenDelimiters) == 3 ? Vector3FromString(v) : HexToColorRGB(v);
  return true;
}

TVector3 TDOMElement::AttributeColorRGBRequired(const std::string &AttrName) const
{
  TVector3 v;
  if (!AttributeColorRGB(AttrName, v))
    RaiseMissing("Missing (or has an invalid value) required (RGB color) attribute \"%s\" on element \"%s\"",
                 AttrName, *this);
  return v;
}

TVector3 TDOMElement::AttributeColorRGBDef(const std::string &AttrName, const TVector3 &Default) const
{
  TVector3 v = Default;
  AttributeColorRGB(AttrName, v);
  return v;
}

bool TDOMElement::AttributeVector2(const std::string &AttrName, TVector2 &Value) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Value = Vector2FromString(v);
  return true;
}

TVector2 TDOMElement::AttributeVector2Required(const std::string &AttrName) const
{
  TVector2 v;
  if (!AttributeVector2(AttrName, v))
    RaiseMissing("Missing (or has an invalid value) required (vector2) attribute \"%s\" on element \"%s\"",
                 AttrName, *this);
  return v;
}

TVector2 TDOMElement::AttributeVector2Def(const std::string &AttrName, const TVector2 &Default) const
{
  TVector2 v = Default;
  AttributeVector2(AttrName, v);
  return v;
}

bool TDOMElement::AttributeVector3(const std::string &AttrName, TVector3 &Value) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Value = Vector3FromString(v);
  return true;
}

TVector3 TDOMElement::AttributeVector3Required(const std::string &AttrName) const
{
  TVector3 v;
  if (!AttributeVector3(AttrName, v))
    RaiseMissing("Missing (or has an invalid value) required (vector3) attribute \"%s\" on element \"%s\"",
                 AttrName, *this);
  return v;
}

TVector3 TDOMElement::AttributeVector3Def(const std::string &AttrName, const TVector3 &Default) const
{
  TVector3 v = Default;
  AttributeVector3(AttrName, v);
  return v;
}

bool TDOMElement::AttributeVector4(const std::string &AttrName, TVector4 &Value) const
{
  std::string v;
  if (!AttributeString(AttrName, v))
    return false;
  Value = Vector4FromString(v);
  return true;
}

TVector4 TDOMElement::AttributeVector4Required(const std::string &AttrName) const
{
  TVector4 v;
  if (!AttributeVector4(AttrName, v))
    RaiseMissing("Missing (or has an invalid value) required (vector4) attribute \"%s\" on element \"%s\"",
                 AttrName, *this);
  return v;
}

TVector4 TDOMElement::AttributeVector4Def(const std::string &AttrName, const TVector4 &Default) const
{
  TVector4 v = Default;
  AttributeVector4(AttrName, v);
  return v;
}

// Attribute writers -----------------------------------------------------------------

void TDOMElement::AttributeSetString(const std::string &AttrName, const std::string &Value)
{
  pugi::xml_node n = Node(*this);
  pugi::xml_attribute a = n.attribute(AttrName.c_str());
  if (!a)
    a = n.append_attribute(AttrName.c_str());
  a.set_value(Value.c_str());
}

void TDOMElement::AttributeSetBoolean(const std::string &AttrName, bool Value)
{
  AttributeSetString(AttrName, Value ? "True" : "False");
}

void TDOMElement::AttributeSetInteger(const std::string &AttrName, Integer Value)
{
  AttributeSetString(AttrName, std::to_string(Value));
}

void TDOMElement::AttributeSetInt64(const std::string &AttrName, Int64 Value)
{
  AttributeSetString(AttrName, std::to_string(Value));
}

void TDOMElement::AttributeSetCardinal(const std::string &AttrName, Cardinal Value)
{
  AttributeSetString(AttrName, std::to_string(Value));
}

void TDOMElement::AttributeSetQWord(const std::string &AttrName, QWord Value)
{
  AttributeSetString(AttrName, std::to_string(Value));
}

void TDOMElement::AttributeSetSingle(const std::string &AttrName, Single Value)
{
  AttributeSetString(AttrName, FloatToStrWithDot(static_cast<Extended>(Value)));
}

void TDOMElement::AttributeSetVector2(const std::string &AttrName, const TVector2 &Value)
{
  AttributeSetString(AttrName, Value.ToRawString("%g"));
}

void TDOMElement::AttributeSetVector3(const std::string &AttrName, const TVector3 &Value)
{
  AttributeSetString(AttrName, Value.ToRawString("%g"));
}

void TDOMElement::AttributeSetVector4(const std::string &AttrName, const TVector4 &Value)
{
  AttributeSetString(AttrName, Value.ToRawString("%g"));
}

void TDOMElement::AttributeSetColor(const std::string &AttrName, const TVector4 &Value)
{
  AttributeSetString(AttrName, ColorToHex(Value));
}

void TDOMElement::AttributeSetColorRGB(const std::string &AttrName, const TVector3 &Value)
{
  AttributeSetString(AttrName, ColorRGBToHex(Value));
}

bool TDOMElement::HasAttribute(const std::string &AttrName) const
{
  return static_cast<bool>(Node(*this).attribute(AttrName.c_str()));
}

bool TDOMElement::RemoveAttribute(const std::string &AttrName)
{
  return Node(*this).remove_attribute(AttrName.c_str());
}

// Children and text -------------------------------------------------------------------

TDOMElement TDOMElement::ChildElement(const std::string &ChildName, bool Required,
                                      bool WarnOnDuplicates) const
{
  pugi::xml_node result;
  for (pugi::xml_node c = Node(*this).first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || ChildName != c.name())
      continue;
    if (!result) {
      result = c;
      continue;
    }
    if (Required)
      throw EDOMChildElementError(FormatWithDot("Child \"%s\" occurs more than once", {ChildName}));
    if (WarnOnDuplicates)
      WriteWarning("XML",
                   FormatWithDot("Child \"%s\" occurs more than once, ignoring all occurences", {ChildName}));
    return TDOMElement();
  }
  if (!result && Required)
    throw EDOMChildElementError(FormatWithDot("Child \"%s\" not found", {ChildName}));
  return Element(result);
}

std::string TDOMElement::TextData() const
{
  std::string result;
  for (pugi::xml_node c = Node(*this).first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata)
      result += c.value();
    else if (c.type() == pugi::node_element)
      throw Exception(FormatWithDot("Child elements not allowed within element <%s>, but found %s",
                                    {TagNameUtf8(), std::string(c.name())}));
  }
  return result;
}

std::string TDOMElement::TextContent() const
{
  std::string result;
  const pugi::xml_node root = Node(*this);
  pugi::xml_node n = root.first_child();
  while (n) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
      result += n.value();
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling())
      n = n.parent();
    if (!n || n == root)
      break;
    n = n.next_sibling();
  }
  return result;
}

TDOMElement TDOMElement::CreateChild(const std::string &TagName)
{
  return Element(Node(*this).append_child(TagName.c_str()));
}

void TDOMElement::RemoveChild(const TDOMNode &Child)
{
  Node(*this).remove_child(Node(Child));
}

std::vector<TDOMElement> TDOMElement::ElementsByTagName(const std::string &TagName) const
{
  std::vector<TDOMElement> result;
  const pugi::xml_node root = Node(*this);
  pugi::xml_node n = root.first_child();
  while (n) {
    if (n.type() == pugi::node_element && TagName == n.name())
      result.push_back(Element(n));
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling())
      n = n.parent();
    if (!n || n == root)
      break;
    n = n.next_sibling();
  }
  return result;
}

Integer TDOMElement::ChildNodeCount() const
{
  Integer n = 0;
  for (pugi::xml_node c = Node(*this).first_child(); c; c = c.next_sibling())
    ++n;
  return n;
}

std::unique_ptr<TXMLElementIterator> TDOMElement::ChildrenIterator() const
{
  return std::make_unique<TXMLElementIterator>(*this);
}

std::unique_ptr<TXMLElementFilteringIterator>
TDOMElement::ChildrenIteratorNamed(const std::string &TagName) const
{
  return std::make_unique<TXMLElementFilteringIterator>(*this, TagName);
}

TDOMElement DOMGetChildElement(const TDOMElement &Element, const std::string &ChildName, bool Required,
                               bool WarnOnDuplicates)
{
  return Element.ChildElement(ChildName, Required, WarnOnDuplicates);
}

std::string ChildTextData(const TDOMElement &Element, const std::string &ChildName)
{
  return DOMGetChildElement(Element, ChildName, true, true).TextData();
}

bool AttributeString(const TDOMElement &Element, const std::string &AttrName, std::string &Value)
{
  return Element.AttributeString(AttrName, Value);
}
bool AttributeCardinal(const TDOMElement &Element, const std::string &AttrName, Cardinal &Value)
{
  return Element.AttributeCardinal(AttrName, Value);
}
bool AttributeInteger(const TDOMElement &Element, const std::string &AttrName, Integer &Value)
{
  return Element.AttributeInteger(AttrName, Value);
}
bool AttributeSingle(const TDOMElement &Element, const std::string &AttrName, Single &Value)
{
  return Element.AttributeSingle(AttrName, Value);
}
bool AttributeFloat(const TDOMElement &Element, const std::string &AttrName, Extended &Value)
{
  return Element.AttributeFloat(AttrName, Value);
}
bool AttributeBoolean(const TDOMElement &Element, const std::string &AttrName, bool &Value)
{
  return Element.AttributeBoolean(AttrName, Value);
}
std::string TextData(const TDOMElement &Element)
{
  return Element.TextData();
}

// Iterators ------------------------------------------------------------------------

TXMLElementIterator::TXMLElementIterator(const TDOMElement &ParentElement) : FParent(ParentElement) {}

bool TXMLElementIterator::GetNext()
{
  for (;;) {
    TDOMNode next;
    if (FIndex < 0)
      next = FParent.FirstChild();
    else if (FNode)
      next = FNode.NextSibling();
    else
      return false; // exhausted
    ++FIndex;
    FNode = next;
    if (!next)
      return false;
    if (next.NodeType() == ntElement) {
      FCurrent = next.AsElement();
      return true;
    }
  }
}

void TXMLElementIterator::Rewind()
{
  FIndex = -1;
  FNode = TDOMNode();
}

Integer TXMLElementIterator::Count() const
{
  return FParent.ChildNodeCount();
}

TXMLElementFilteringIterator::TXMLElementFilteringIterator(const TDOMElement &ParentElement,
                                                           const std::string &TagName)
    : TXMLElementIterator(ParentElement), FTagName(TagName)
{
}

bool TXMLElementFilteringIterator::GetNext()
{
  while (TXMLElementIterator::GetNext())
    if (FTagName == Node(FCurrent).name())
      return true;
  return false;
}

TXMLCDataIterator::TXMLCDataIterator(const TDOMElement &ParentElement) : FParent(ParentElement) {}

bool TXMLCDataIterator::GetNext()
{
  for (;;) {
    TDOMNode next;
    if (FIndex < 0)
      next = FParent.FirstChild();
    else if (FNode)
      next = FNode.NextSibling();
    else
      return false;
    ++FIndex;
    FNode = next;
    if (!next)
      return false;
    if (next.NodeType() == ntCDataSection) {
      FCurrent = next.NodeValueUtf8();
      return true;
    }
  }
}

} // namespace zelmar
