/*
 * Puts the engine's node, element and attribute types on top of pugixml. Node reads take one of
 * two paths: straight loads from pugixml's records once a trial document has shown their layout to
 * be as expected, or pugixml's own accessors otherwise. Attribute reads look the name up, hand the
 * text to a kind that converts it, and then report, raise or fall back to a default when the
 * attribute is absent. Writers turn values into text that goes through one string setter. The
 * iterators step along sibling links and keep their place between calls, so the tree must outlive
 * them.
 */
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
  // Only leading spaces and tabs are skipped; a blank anywhere later fails as a bad digit. The
  // sign comes before the base prefix, so " -0x1F" gives Negative and magnitude 31, while "$-1F"
  // is refused.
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
  // Empty or blank text, a lone sign and a bare "$" or "0x" all end up here with no digit left.
  // Without this test they would read as zero.
  if (i >= S.size())
    return false;
  QWord v = 0;
  for (; i < S.size(); ++i) {
    const int digit = HexDigitValue(S[i]);
    // The comparison with base refuses the letters A to F in decimal text.
    if (digit < 0 || static_cast<unsigned>(digit) >= base)
      return false;
    const unsigned d = static_cast<unsigned>(digit);
    // Tested before multiplying, since unsigned arithmetic would wrap unnoticed. In decimal, with
    // v at 1844674407370955161, a next digit of 5 just fits and gives 18446744073709551615; for a
    // 6 the bound drops to 1844674407370955160 and the text is refused.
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
  // 2 to the power 63 is the magnitude of the lowest Int64 and one more than the highest, so it is
  // accepted only with a minus sign.
  constexpr QWord Limit = QWord(1) << 63;
  if (negative) {
    if (m > Limit)
      return false;
    // The lowest value is given directly because its magnitude has no positive Int64 to negate.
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
  // Going through 64 bits lets a value outside Integer be seen and refused instead of wrapping.
  // Value is left untouched on failure, as in the 64-bit form.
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
  // A minus sign is tolerated on zero only: "-0" gives 0, "-1" raises.
  if (!ParseIntegerText(S, negative, m) || (negative && m != 0))
    RaiseInvalidInteger(S);
  return m;
}

bool TryStrToBoolean(std::string_view S, bool &Value)
{
  // Word must be in capitals, as only the letters of S are raised. The lengths are compared first,
  // which keeps S[i] in range, and blanks are not trimmed, so " true" matches neither word.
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

namespace {

/* A small document walked both by the records and by the accessors: equal answers for
   every member the walks load. */
bool CheckRecords()
{
  // The text cannot be const: the parser works in place and writes into it. It holds an element,
  // plain text, a CDATA section, a filled attribute and an empty one, so each sort of link and
  // text the walks load occurs at least once.
  static char Text[] = "<a b=\"c\" d=\"\"><e/>f<![CDATA[g]]></a>";
  pugi::xml_document Doc;
  if (!Doc.load_buffer_inplace(Text, sizeof(Text) - 1, pugi::parse_default))
    return false;
  const pugi::xml_node A = Doc.document_element();
  const pugi::xml_node E = A.first_child();
  const pugi::xml_node F = E.next_sibling();
  const pugi::xml_node G = F.next_sibling();
  const pugi::xml_attribute B = A.first_attribute();
  const pugi::xml_attribute D = B.next_attribute();
  // A failed step leaves an empty handle, whose record pointer would be null, so the check gives
  // up before Same loads anything through it.
  if (!A || !E || !F || !G || !B || !D)
    return false;
  // The same text: the same pointer, or none for the accessor's empty text.
  const auto SameText = [](const char *Record, const char *Accessor) {
    // A record stores null where a node has no name or value, while pugixml's accessor answers
    // with an empty string; both count as equal.
    return Record ? Record == Accessor : *Accessor == 0;
  };
  const auto Same = [&](const TNodeRecord *R, const pugi::xml_node N) {
    return (R->Header & NodeTypeMask) == std::uintptr_t(N.type()) && SameText(R->Name, N.name()) &&
           SameText(R->Value, N.value()) && R->FirstChild == RecordOf(StructOf(N.first_child())) &&
           R->NextSibling == RecordOf(StructOf(N.next_sibling())) &&
           R->FirstAttribute == RecordOf(StructOf(N.first_attribute()));
  };
  const auto SameAttribute = [&](const TAttributeRecord *R, const pugi::xml_attribute X) {
    return SameText(R->Name, X.name()) && SameText(R->Value, X.value()) &&
           R->Next == RecordOf(StructOf(X.next_attribute()));
  };
  return Same(RecordOf(StructOf(A)), A) && Same(RecordOf(StructOf(E)), E) && Same(RecordOf(StructOf(F)), F) &&
         Same(RecordOf(StructOf(G)), G) && SameAttribute(RecordOf(StructOf(B)), B) &&
         SameAttribute(RecordOf(StructOf(D)), D);
}

} // namespace

// Starts false, so the layout is not taken as known until the check has succeeded.
bool GRecordsKnown = false;

void CheckRecordsOnce()
{
  // Set before the first document exists; the guard of the local orders it for every
  // thread that makes one.
  static const bool Known = [] {
    GRecordsKnown = CheckRecords();
    return GRecordsKnown;
  }();
  (void)Known;
}

} // namespace xml_internal

// Nodes -------------------------------------------------------------------------

TDOMNodeType TDOMNode::NodeType() const
{
  // FNode is tested first because the record load would go through a null pointer. An empty node
  // takes pugixml's path, where its type is node_null, and ends as ntNone.
  const pugi::xml_node_type Type =
      FNode && xml_internal::RecordsKnown()
          ? static_cast<pugi::xml_node_type>(xml_internal::RecordOf(FNode)->Header &
                                             xml_internal::NodeTypeMask)
          : Node(*this).type();
  switch (Type) {
  case pugi::node_element:
    return ntElement;
  case pugi::node_pcdata:
    return ntText;
  case pugi::node_cdata:
    return ntCDataSection;
  case pugi::node_comment:
    return ntComment;
  // The XML declaration is reported as a processing instruction, so callers cannot tell the two
  // apart by type.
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
  // Kinds of node without a name of their own get a fixed one beginning with "#". An empty node
  // falls to the default branch and yields an empty string.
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

std::string_view TDOMNode::NodeValueView() const
{
  // The view points into the document's own text, so it is good only while the document lives and
  // this value is not changed.
  if (FNode && xml_internal::RecordsKnown())
    return xml_internal::TextOf(xml_internal::RecordOf(FNode)->Value);
  return Node(*this).value();
}

std::string_view TDOMElement::TagNameViewOfDom(pugi::xml_node_struct *N)
{
  // Goes through pugixml's accessor and does not depend on the record layout, as do the other
  // functions here whose names end in OfDom.
  return Node(TDOMNode(N)).name();
}

void TDOMNode::SetNodeValueUtf8(const std::string &Value)
{
  pugi::xml_node n = Node(*this);
  // Elements and documents are passed over silently. The result of set_value is dropped too, so a
  // node that cannot take a value, an empty one included, stays as it was.
  if (n.type() != pugi::node_element && n.type() != pugi::node_document)
    n.set_value(Value.c_str());
}

TDOMNode TDOMNode::ParentNode() const
{
  return TDOMNode(xml_internal::StructOf(Node(*this).parent()));
}

TDOMNode TDOMNode::FirstChildOfDom(pugi::xml_node_struct *N)
{
  return TDOMNode(xml_internal::StructOf(Node(TDOMNode(N)).first_child()));
}

TDOMNode TDOMNode::NextSiblingOfDom(pugi::xml_node_struct *N)
{
  return TDOMNode(xml_internal::StructOf(Node(TDOMNode(N)).next_sibling()));
}

Int64 TDOMNode::SourceOffset() const
{
  // For an element pugixml counts to the first letter of its name, so the root of "<a/>" is at 1.
  // It answers -1 itself for nodes that were not parsed from a buffer, such as those made by
  // CreateChild.
  return FNode ? static_cast<Int64>(Node(*this).offset_debug()) : -1;
}

// The header carries its own number for the element type; the build stops here if it ever differs
// from pugixml's.
static_assert(xml_internal::ElementNodeType == std::uintptr_t(pugi::node_element));

TDOMElement TDOMNode::AsElementOfDom(pugi::xml_node_struct *N)
{
  // A node of another type, or an empty one, becomes an empty element, so the result has to be
  // tested before it is relied on.
  return Element(Node(TDOMNode(N)));
}

// Attribute readers ---------------------------------------------------------------
// Every reader is ReadAttribute with a kind: the value type, how text becomes a value (false:
// counts as absent; a conversion error propagates) and the message of the Required form.

namespace {

// The arguments fill the two places of Fmt in order: the attribute first, then the element. Every
// Missing text must keep that order.
[[noreturn]] void RaiseMissing(const char *Fmt, const std::string &AttrName, const TDOMElement &E)
{
  throw EDOMAttributeMissing(FormatWithDot(Fmt, {AttrName, E.TagNameUtf8()}));
}

/* A kind whose text converts through Convert (raising on bad text). */
template <class T, T (*Convert)(const std::string &)> struct TConvertedKind {
  using TValue = T;
  const char *Missing;
  // Never returns false: bad text leaves through the exception of Convert. A default therefore
  // covers only an absent attribute, and "abc" in an integer attribute raises even in the Def
  // form.
  bool Parse(const std::string &Text, T &Value) const
  {
    Value = Convert(Text);
    return true;
  }
};

template <class TKind>
bool ReadAttribute(const TDOMElement &E, const std::string &AttrName, const TKind &Kind,
                   typename TKind::TValue &Value)
{
  // An empty element has no attributes, so it reads as absent. An attribute that is present but
  // empty still goes to Parse, which for the integer kinds raises.
  const pugi::xml_attribute a = Node(E).attribute(AttrName.c_str());
  return a && Kind.Parse(std::string(a.value()), Value);
}

template <class TKind>
typename TKind::TValue ReadAttributeRequired(const TDOMElement &E, const std::string &AttrName,
                                             const TKind &Kind)
{
  typename TKind::TValue v{};
  if (!ReadAttribute(E, AttrName, Kind, v))
    RaiseMissing(Kind.Missing, AttrName, E);
  return v;
}

template <class TKind>
typename TKind::TValue ReadAttributeDef(const TDOMElement &E, const std::string &AttrName, const TKind &Kind,
                                        const typename TKind::TValue &Default)
{
  // Relies on Value staying untouched whenever ReadAttribute returns false, which makes its result
  // unnecessary here. A new kind must not write to Value before refusing the text.
  typename TKind::TValue v = Default;
  ReadAttribute(E, AttrName, Kind, v);
  return v;
}

std::string TextAsString(const std::string &Text)
{
  return Text;
}
// Negative text is accepted and wraps: "-1" gives 4294967295, and "4294967296" gives 0.
Cardinal TextAsCardinal(const std::string &Text)
{
  // Taken as 64-bit; only the low 32 bits are kept.
  return static_cast<Cardinal>(static_cast<QWord>(xml_internal::StrToInt64(Text)));
}
Integer TextAsInteger(const std::string &Text)
{
  return xml_internal::StrToInt(Text);
}
Int64 TextAsInt64(const std::string &Text)
{
  return xml_internal::StrToInt64(Text);
}
QWord TextAsQWord(const std::string &Text)
{
  return xml_internal::StrToQWord(Text);
}
Single TextAsSingle(const std::string &Text)
{
  return static_cast<Single>(StrToFloatWithDot(Text));
}
Extended TextAsFloat(const std::string &Text)
{
  return StrToFloatWithDot(Text);
}

constexpr TSetOfChars TokenDelimiters{'\t', '\n', '\r', ' '};

// The number of tokens picks the notation: "1 0 0 1" has four and is read as a vector, "FF0000FF"
// is one and goes to the hexadecimal reader. Any count other than four goes there too, so three
// numbers are not taken as an opaque color.
TVector4 TextAsColor(const std::string &Text)
{
  return CountTokens(Text, TokenDelimiters) == 4 ? Vector4FromString(Text) : HexToColor(Text);
}
// As for TextAsColor, but exactly three tokens select the vector form.
TVector3 TextAsColorRGB(const std::string &Text)
{
  return CountTokens(Text, TokenDelimiters) == 3 ? Vector3FromString(Text) : HexToColorRGB(Text);
}
TVector2 TextAsVector2(const std::string &Text)
{
  return Vector2FromString(Text);
}
TVector3 TextAsVector3(const std::string &Text)
{
  return Vector3FromString(Text);
}
TVector4 TextAsVector4(const std::string &Text)
{
  return Vector4FromString(Text);
}

// The kinds differ only in their conversion and message. A new value type needs a TextAs function,
// a kind here and the thin members below that pass it on.
const TConvertedKind<std::string, TextAsString> StringKind{
    "Missing required (string) attribute \"%s\" on element \"%s\""};
const TConvertedKind<Cardinal, TextAsCardinal> CardinalKind{
    "Missing required (unsigned integer) attribute \"%s\" on element \"%s\""};
const TConvertedKind<Integer, TextAsInteger> IntegerKind{
    "Missing required (integer) attribute \"%s\" on element \"%s\""};
const TConvertedKind<Int64, TextAsInt64> Int64Kind{
    "Missing required (64-bit integer) attribute \"%s\" on element \"%s\""};
const TConvertedKind<QWord, TextAsQWord> QWordKind{
    "Missing required (unsigned 64-bit integer) attribute \"%s\" on element \"%s\""};
const TConvertedKind<Single, TextAsSingle> SingleKind{
    "Missing required (float) attribute \"%s\" on element \"%s\""};
const TConvertedKind<Extended, TextAsFloat> FloatKind{
    "Missing required (float) attribute \"%s\" on element \"%s\""};
const TConvertedKind<TVector4, TextAsColor> ColorKind{
    "Missing (or has an invalid value) required (color) attribute \"%s\" on element \"%s\""};
const TConvertedKind<TVector3, TextAsColorRGB> ColorRGBKind{
    "Missing (or has an invalid value) required (RGB color) attribute \"%s\" on element \"%s\""};
const TConvertedKind<TVector2, TextAsVector2> Vector2Kind{
    "Missing (or has an invalid value) required (vector2) attribute \"%s\" on element \"%s\""};
const TConvertedKind<TVector3, TextAsVector3> Vector3Kind{
    "Missing (or has an invalid value) required (vector3) attribute \"%s\" on element \"%s\""};
const TConvertedKind<TVector4, TextAsVector4> Vector4Kind{
    "Missing (or has an invalid value) required (vector4) attribute \"%s\" on element \"%s\""};

/* Text that is neither "TRUE" nor "FALSE" (any case) counts as absent. */
struct TBooleanKind {
  using TValue = bool;
  // Unlike the converting kinds, Parse can refuse text here, so the Required form raises this
  // message for a bad value as well as for an absent attribute.
  const char *Missing =
      "Missing (or has an invalid value) required (boolean) attribute \"%s\" on element \"%s\"";
  bool Parse(const std::string &Text, bool &Value) const
  {
    return xml_internal::TryStrToBoolean(Text, Value);
  }
};
const TBooleanKind BooleanKind{};

/* The text resolved against BaseUrl. */
struct TUrlKind {
  using TValue = std::string;
  // A reference, not a copy: the kind must not outlive the BaseUrl it was made with. The two
  // callers build it as a temporary inside the call that uses it.
  const std::string &BaseUrl;
  const char *Missing = "Missing required (URL) attribute \"%s\" on element \"%s\"";
  bool Parse(const std::string &Text, std::string &Value) const
  {
    Value = CombineUri(BaseUrl, Text);
    return true;
  }
};

} // namespace

// The plain form, here and for the other types, returns false and leaves Value as it was when the
// attribute is absent, so a caller may preset its own default. The Required form raises
// EDOMAttributeMissing instead, and the Def form returns Default.
bool TDOMElement::AttributeString(const std::string &AttrName, std::string &Value) const
{
  return ReadAttribute(*this, AttrName, StringKind, Value);
}
std::string TDOMElement::AttributeStringRequired(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, StringKind);
}
std::string TDOMElement::AttributeStringDef(const std::string &AttrName, const std::string &Default) const
{
  return ReadAttributeDef(*this, AttrName, StringKind, Default);
}

bool TDOMElement::AttributeUrl(const std::string &AttrName, const std::string &BaseUrl,
                               std::string &Url) const
{
  return ReadAttribute(*this, AttrName, TUrlKind{BaseUrl}, Url);
}
std::string TDOMElement::AttributeUrlRequired(const std::string &AttrName, const std::string &BaseUrl) const
{
  return ReadAttributeRequired(*this, AttrName, TUrlKind{BaseUrl});
}

bool TDOMElement::AttributeCardinal(const std::string &AttrName, Cardinal &Value) const
{
  return ReadAttribute(*this, AttrName, CardinalKind, Value);
}
Cardinal TDOMElement::AttributeCardinalRequired(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, CardinalKind);
}
Cardinal TDOMElement::AttributeCardinalDef(const std::string &AttrName, Cardinal Default) const
{
  return ReadAttributeDef(*this, AttrName, CardinalKind, Default);
}

bool TDOMElement::AttributeInteger(const std::string &AttrName, Integer &Value) const
{
  return ReadAttribute(*this, AttrName, IntegerKind, Value);
}
Integer TDOMElement::AttributeIntegerRequired(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, IntegerKind);
}
Integer TDOMElement::AttributeIntegerDef(const std::string &AttrName, Integer Default) const
{
  return ReadAttributeDef(*this, AttrName, IntegerKind, Default);
}

bool TDOMElement::AttributeInt64(const std::string &AttrName, Int64 &Value) const
{
  return ReadAttribute(*this, AttrName, Int64Kind, Value);
}
Int64 TDOMElement::AttributeInt64Required(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, Int64Kind);
}
Int64 TDOMElement::AttributeInt64Def(const std::string &AttrName, Int64 Default) const
{
  return ReadAttributeDef(*this, AttrName, Int64Kind, Default);
}

// Covers the upper half of the 64-bit range, which AttributeInt64 refuses, but raises on negative
// text other than "-0".
bool TDOMElement::AttributeQWord(const std::string &AttrName, QWord &Value) const
{
  return ReadAttribute(*this, AttrName, QWordKind, Value);
}
QWord TDOMElement::AttributeQWordRequired(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, QWordKind);
}
QWord TDOMElement::AttributeQWordDef(const std::string &AttrName, QWord Default) const
{
  return ReadAttributeDef(*this, AttrName, QWordKind, Default);
}

bool TDOMElement::AttributeSingle(const std::string &AttrName, Single &Value) const
{
  return ReadAttribute(*this, AttrName, SingleKind, Value);
}
Single TDOMElement::AttributeSingleRequired(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, SingleKind);
}
Single TDOMElement::AttributeSingleDef(const std::string &AttrName, Single Default) const
{
  return ReadAttributeDef(*this, AttrName, SingleKind, Default);
}

bool TDOMElement::AttributeFloat(const std::string &AttrName, Extended &Value) const
{
  return ReadAttribute(*this, AttrName, FloatKind, Value);
}
Extended TDOMElement::AttributeFloatRequired(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, FloatKind);
}
Extended TDOMElement::AttributeFloatDef(const std::string &AttrName, Extended Default) const
{
  return ReadAttributeDef(*this, AttrName, FloatKind, Default);
}

// The result says whether a value was read; the value itself is in Value. The text "false" returns
// true with Value false.
bool TDOMElement::AttributeBoolean(const std::string &AttrName, bool &Value) const
{
  return ReadAttribute(*this, AttrName, BooleanKind, Value);
}
bool TDOMElement::AttributeBooleanRequired(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, BooleanKind);
}
// Text such as "yes" or "1" quietly yields Default, whereas the numeric Def forms raise on text
// they cannot convert.
bool TDOMElement::AttributeBooleanDef(const std::string &AttrName, bool Default) const
{
  return ReadAttributeDef(*this, AttrName, BooleanKind, Default);
}

bool TDOMElement::AttributeColor(const std::string &AttrName, TVector4 &Value) const
{
  return ReadAttribute(*this, AttrName, ColorKind, Value);
}
TVector4 TDOMElement::AttributeColorRequired(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, ColorKind);
}
TVector4 TDOMElement::AttributeColorDef(const std::string &AttrName, const TVector4 &Default) const
{
  return ReadAttributeDef(*this, AttrName, ColorKind, Default);
}

bool TDOMElement::AttributeColorRGB(const std::string &AttrName, TVector3 &Value) const
{
  return ReadAttribute(*this, AttrName, ColorRGBKind, Value);
}
TVector3 TDOMElement::AttributeColorRGBRequired(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, ColorRGBKind);
}
TVector3 TDOMElement::AttributeColorRGBDef(const std::string &AttrName, const TVector3 &Default) const
{
  return ReadAttributeDef(*this, AttrName, ColorRGBKind, Default);
}

bool TDOMElement::AttributeVector2(const std::string &AttrName, TVector2 &Value) const
{
  return ReadAttribute(*this, AttrName, Vector2Kind, Value);
}
TVector2 TDOMElement::AttributeVector2Required(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, Vector2Kind);
}
TVector2 TDOMElement::AttributeVector2Def(const std::string &AttrName, const TVector2 &Default) const
{
  return ReadAttributeDef(*this, AttrName, Vector2Kind, Default);
}

bool TDOMElement::AttributeVector3(const std::string &AttrName, TVector3 &Value) const
{
  return ReadAttribute(*this, AttrName, Vector3Kind, Value);
}
TVector3 TDOMElement::AttributeVector3Required(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, Vector3Kind);
}
TVector3 TDOMElement::AttributeVector3Def(const std::string &AttrName, const TVector3 &Default) const
{
  return ReadAttributeDef(*this, AttrName, Vector3Kind, Default);
}

bool TDOMElement::AttributeVector4(const std::string &AttrName, TVector4 &Value) const
{
  return ReadAttribute(*this, AttrName, Vector4Kind, Value);
}
TVector4 TDOMElement::AttributeVector4Required(const std::string &AttrName) const
{
  return ReadAttributeRequired(*this, AttrName, Vector4Kind);
}
TVector4 TDOMElement::AttributeVector4Def(const std::string &AttrName, const TVector4 &Default) const
{
  return ReadAttributeDef(*this, AttrName, Vector4Kind, Default);
}

// Attribute writers -----------------------------------------------------------------

void TDOMElement::AttributeSetString(const std::string &AttrName, const std::string &Value)
{
  // An existing attribute keeps its place among the others and a new one goes to the end. On an
  // empty element both steps fail without effect. Views taken earlier of this attribute's value
  // must not be used afterwards, as the text may be overwritten or moved.
  pugi::xml_node n = Node(*this);
  pugi::xml_attribute a = n.attribute(AttrName.c_str());
  if (!a)
    a = n.append_attribute(AttrName.c_str());
  a.set_value(Value.c_str());
}

void TDOMElement::AttributeSetBoolean(const std::string &AttrName, bool Value)
{
  // TryStrToBoolean ignores letter case, so this spelling reads back.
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
  // Values of 2 to the power 63 and above can be read back only through the QWord readers;
  // AttributeInt64 raises on them as out of range.
  AttributeSetString(AttrName, std::to_string(Value));
}

void TDOMElement::AttributeSetSingle(const std::string &AttrName, Single Value)
{
  AttributeSetString(AttrName, FloatToStrWithDot(static_cast<Extended>(Value)));
}

void TDOMElement::AttributeSetVector2(const std::string &AttrName, const TVector2 &Value)
{
  // "%g" keeps six significant digits, so 0.123456789 is stored as 0.123457 and a vector read back
  // may differ slightly from the one written.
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
  // Hexadecimal text is a single token, which sends it to the HexToColor branch of TextAsColor
  // when it is read back.
  AttributeSetString(AttrName, ColorToHex(Value));
}

void TDOMElement::AttributeSetColorRGB(const std::string &AttrName, const TVector3 &Value)
{
  AttributeSetString(AttrName, ColorRGBToHex(Value));
}

bool TDOMElement::HasAttribute(const std::string &AttrName) const
{
  // Presence only: true also for an empty value, and for boolean text that AttributeBoolean would
  // treat as absent.
  return static_cast<bool>(Node(*this).attribute(AttrName.c_str()));
}

bool TDOMElement::RemoveAttribute(const std::string &AttrName)
{
  // False when there was no such attribute, in which case nothing changes.
  return Node(*this).remove_attribute(AttrName.c_str());
}

// Children and text -------------------------------------------------------------------

TDOMElement TDOMElement::ChildElement(const std::string &ChildName, bool Required,
                                      bool WarnOnDuplicates) const
{
  // Holds the first match while the scan goes on, since only reaching the last child proves that
  // the name is unique. Only direct children are looked at.
  pugi::xml_node result;
  for (pugi::xml_node c = Node(*this).first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || ChildName != c.name())
      continue;
    if (!result) {
      result = c;
      continue;
    }
    // Required is checked before the warning, so a repeated required child raises without logging
    // anything.
    if (Required)
      throw EDOMChildElementError(FormatWithDot("Child \"%s\" occurs more than once", {ChildName}));
    if (WarnOnDuplicates)
      WriteWarning("XML",
                   FormatWithDot("Child \"%s\" occurs more than once, ignoring all occurences", {ChildName}));
    // A repeated optional child counts as none at all; the first match is not returned.
    return TDOMElement();
  }
  if (!result && Required)
    throw EDOMChildElementError(FormatWithDot("Child \"%s\" not found", {ChildName}));
  return Element(result);
}

std::string TDOMElement::TextData() const
{
  // Only plain text is gathered. CDATA sections and comments are passed over, so text on both
  // sides of a comment is joined. The first child element raises, whatever was gathered before it.
  std::string result;
  for (pugi::xml_node c = Node(*this).first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata)
      result += c.value();
    else if (c.type() == pugi::node_element)
      throw EDOMChildElementError(
          FormatWithDot("Child elements not allowed within element <%s>, but found %s",
                        {TagNameUtf8(), std::string(c.name())}));
  }
  return result;
}

std::string TDOMElement::TextContent() const
{
  // Walks the whole subtree in document order without recursion, so deep nesting costs no stack.
  // For <r><b>x</b>y</r> it goes down from b to x, climbs back to b, moves on to y and returns
  // "xy".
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
    // Climbs until an ancestor has a next sibling. Stopping at root matters: without that test the
    // walk would carry on into root's own siblings and gather text from outside this element.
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
  // The child is added after the existing ones. If pugixml cannot add it, as under an empty
  // element, the result is an empty element.
  return Element(Node(*this).append_child(TagName.c_str()));
}

void TDOMElement::RemoveChild(const TDOMNode &Child)
{
  // Child must be directly under this element, otherwise the tree stays as it is. After a removal,
  // handles and views into the removed subtree are no longer valid.
  Node(*this).remove_child(Node(Child));
}

std::vector<TDOMElement> TDOMElement::ElementsByTagName(const std::string &TagName) const
{
  std::vector<TDOMElement> result;
  // The same walk as in TextContent. This element itself is not tested, only what lies below it.
  const pugi::xml_node root = Node(*this);
  pugi::xml_node n = root.first_child();
  while (n) {
    if (n.type() == pugi::node_element && TagName == n.name())
      result.push_back(Element(n));
    // Matching elements are entered as well, so matches nested in one another are all listed, the
    // outer one first.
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

std::vector<std::pair<std::string, std::string>> TDOMElement::Attributes() const
{
  // Names and values are copied, so the list stays usable after the document changes or goes away,
  // unlike the result of AttributeViews.
  std::vector<std::pair<std::string, std::string>> Result;
  for (pugi::xml_attribute a = Node(*this).first_attribute(); a; a = a.next_attribute())
    Result.emplace_back(a.name(), a.value());
  return Result;
}

size_t TDOMElement::AttributeViews(std::pair<std::string_view, std::string_view> *Out, size_t Capacity) const
{
  // Counts every attribute but writes no more than Capacity of them. With five attributes and room
  // for three, three are written and 5 is returned, which tells the caller that Out was too small.
  size_t Count = 0;
  if (FNode && xml_internal::RecordsKnown()) {
    for (const xml_internal::TAttributeRecord *A = xml_internal::RecordOf(FNode)->FirstAttribute; A;
         A = A->Next, ++Count)
      if (Count < Capacity)
        Out[Count] = {xml_internal::TextOf(A->Name), xml_internal::TextOf(A->Value)};
    return Count;
  }
  for (pugi::xml_attribute a = Node(*this).first_attribute(); xml_internal::StructOf(a);
       a = a.next_attribute(), ++Count)
    if (Count < Capacity)
      Out[Count] = {a.name(), a.value()};
  return Count;
}

const void *TDOMElement::ReadAhead() const
{
  // The records of a subtree up to this span are asked for whole, a larger one's (or
  // one whose next sibling lies on another of the parser's pages) this far; the text
  // this far after the name. The element's own line is being read already.
  constexpr std::uintptr_t Line = 64, MaxRecords = 2048, SomeRecords = 512, TextAhead = 512;
  // Without known records nothing is asked for, and the node's own address, or null, is returned.
  if (!FNode || !xml_internal::RecordsKnown())
    return FNode;
  const xml_internal::TNodeRecord *R = xml_internal::RecordOf(FNode);
  const auto Start = reinterpret_cast<std::uintptr_t>(R);
  const auto Next = reinterpret_cast<std::uintptr_t>(R->NextSibling);
  // A next sibling 640 bytes further on makes End that sibling, and nine lines from 64 to 576 are
  // asked for. With no sibling, one at a lower address or one too far away, the span is 512 bytes,
  // or seven lines. Next > Start has to come first, as the unsigned difference would wrap.
  const std::uintptr_t End = Next > Start && Next - Start < MaxRecords ? Next : Start + SomeRecords;
  // A prefetch is only a hint and does not fault, so the span may run past the memory the parser
  // owns.
  for (std::uintptr_t P = Start + Line; P < End; P += Line)
    __builtin_prefetch(reinterpret_cast<const void *>(P));
  if (R->Name) {
    const auto Text = reinterpret_cast<std::uintptr_t>(R->Name);
    for (std::uintptr_t P = Text + Line; P < Text + TextAhead; P += Line)
      __builtin_prefetch(reinterpret_cast<const void *>(P));
  }
  // Marks how far the hints for the records went. It may not be the address of a node, so it must
  // not be read through.
  return reinterpret_cast<const void *>(End);
}

TDOMAttribute TDOMElement::FirstAttributeOfDom(pugi::xml_node_struct *N)
{
  return TDOMAttribute(xml_internal::StructOf(Node(TDOMNode(N)).first_attribute()));
}

bool TDOMElement::AttributeView(const char *AttrName, std::string_view &Value) const
{
  // An attribute that is present but empty returns true with an empty view. The view lasts only as
  // long as the attribute's text in the document.
  const pugi::xml_attribute a = Node(*this).attribute(AttrName);
  if (!a)
    return false;
  Value = a.value();
  return true;
}

const char *TDOMAttribute::NameTextOfDom(pugi::xml_attribute_struct *A)
{
  // Never null: pugixml gives an empty string where the record itself would hold null.
  return xml_internal::AttributeOf(A).name();
}

const char *TDOMAttribute::ValueTextOfDom(pugi::xml_attribute_struct *A)
{
  return xml_internal::AttributeOf(A).value();
}

TDOMAttribute TDOMAttribute::NextOfDom(pugi::xml_attribute_struct *A)
{
  // After the last attribute the result holds a null pointer, which ends a walk.
  return TDOMAttribute(xml_internal::StructOf(xml_internal::AttributeOf(A).next_attribute()));
}

Integer TDOMElement::ChildNodeCount() const
{
  // Counts nodes of every type, not just elements: <a>x<b/></a> has two. The sibling chain is
  // walked on each call, so keep it out of loop conditions.
  Integer n = 0;
  for (pugi::xml_node c = Node(*this).first_child(); c; c = c.next_sibling())
    ++n;
  return n;
}

std::unique_ptr<TXMLElementIterator> TDOMElement::ChildrenIterator() const
{
  // The iterator is given only its parent here; GetNext has to succeed before there is a current
  // element.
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
  // With Required set, a missing or repeated child raises, so TextData always gets a real element
  // and the duplicate warning is never reached.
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
  // Each turn takes one sibling and goes round again if it is not an element. A negative FIndex
  // means not started, while an empty FNode with any other index means finished.
  for (;;) {
    TDOMNode next;
    if (FIndex < 0)
      next = FParent.FirstChild();
    else if (FNode)
      next = FNode.NextSibling();
    else
      return false; // exhausted
    // Counts the nodes passed over too, so in <a>x<b/></a> the element b has index 1.
    ++FIndex;
    // Stored before the type is tested, so that the next turn moves on from a skipped node. The
    // next call reads this node's sibling link, so the current element must not be removed before
    // that call.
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
  // Both fields are reset together to restore the not-started state. FCurrent keeps the last
  // element until GetNext finds one again.
  FIndex = -1;
  FNode = TDOMNode();
}

Integer TXMLElementIterator::Count() const
{
  // Includes text and other nodes, in step with FIndex, so it is an upper limit for the number of
  // elements GetNext delivers.
  return FParent.ChildNodeCount();
}

TXMLElementFilteringIterator::TXMLElementFilteringIterator(const TDOMElement &ParentElement,
                                                           const std::string &TagName)
    : TXMLElementIterator(ParentElement), FTagName(TagName)
{
}

bool TXMLElementFilteringIterator::GetNext()
{
  // The base class is named explicitly, as a plain GetNext would call this function again. Names
  // are compared with regard to letter case, and FIndex still counts the elements filtered out.
  while (TXMLElementIterator::GetNext())
    if (FTagName == Node(FCurrent).name())
      return true;
  return false;
}

TXMLCDataIterator::TXMLCDataIterator(const TDOMElement &ParentElement) : FParent(ParentElement) {}

bool TXMLCDataIterator::GetNext()
{
  // Keeps its place as TXMLElementIterator does, but stops at CDATA sections directly under the
  // parent. Neighboring sections are delivered one at a time, not joined.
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
      // The section's text is taken here, so changing the node afterwards does not alter what the
      // iterator reports.
      FCurrent = next.NodeValueUtf8();
      return true;
    }
  }
}

} // namespace zelmar
