#pragma once
// Inside the XML layer only (included by .cpp files of engine/files): the
// pugixml document behind TXMLDocument, node conversions and the integer text
// conversions shared by the XML readers and the configuration.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <pugixml.hpp>

#include "engine/base/base_types.h"
#include "engine/files/xml_utils.h"

namespace zelmar {

struct TXMLDocumentImpl {
  /* The text parsed in place: the document's strings point into it. */
  std::string Buffer;
  pugi::xml_document Doc;
};

namespace xml_internal {

// pugixml's handles hold the node's pointer as their one member, and their constructors
// and internal_object are out-of-line calls: the handles are converted bit for bit.
static_assert(sizeof(pugi::xml_node) == sizeof(pugi::xml_node_struct *) &&
              std::is_trivially_copyable_v<pugi::xml_node>);
static_assert(sizeof(pugi::xml_attribute) == sizeof(pugi::xml_attribute_struct *) &&
              std::is_trivially_copyable_v<pugi::xml_attribute>);

inline pugi::xml_node Node(const TDOMNode &N)
{
  return std::bit_cast<pugi::xml_node>(N.Internal());
}

inline pugi::xml_node_struct *StructOf(pugi::xml_node N)
{
  return std::bit_cast<pugi::xml_node_struct *>(N);
}

inline pugi::xml_attribute AttributeOf(pugi::xml_attribute_struct *A)
{
  return std::bit_cast<pugi::xml_attribute>(A);
}

inline pugi::xml_attribute_struct *StructOf(pugi::xml_attribute A)
{
  return std::bit_cast<pugi::xml_attribute_struct *>(A);
}

inline TDOMElement Element(pugi::xml_node N)
{
  return TDOMElement(N.type() == pugi::node_element ? StructOf(N) : nullptr);
}

// The records behind pugixml's handles as its usual build lays them out (not the compact
// one): the walks of the readers load their members instead of calling an accessor in
// the library for each. RecordsKnown checks the layout once against the accessors; where
// it differs, the accessors serve.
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
/* A record's text as pugixml answers it: "" for none. */
inline const char *TextOf(const char *Text)
{
  return Text ? Text : "";
}

/* Decimal text (or "$"/"0x" hexadecimal) with an optional sign and leading
   blanks, like the run-time library's text-to-integer conversion. Raise
   EConvertError ""%s" is an invalid integer" for bad or out-of-range text. */
Integer StrToInt(std::string_view S);
Int64 StrToInt64(std::string_view S);
QWord StrToQWord(std::string_view S);
bool TryStrToInt(std::string_view S, Integer &Value);
bool TryStrToInt64(std::string_view S, Int64 &Value);

/* "TRUE" / "FALSE" in any letter case. */
bool TryStrToBoolean(std::string_view S, bool &Value);

} // namespace xml_internal

} // namespace zelmar
