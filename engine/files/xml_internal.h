#pragma once
// Inside the XML layer only (included by .cpp files of engine/files): the
// pugixml document behind TXMLDocument, node conversions and the integer text
// conversions shared by the XML readers and the configuration.

#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "engine/base/base_types.h"
#include "engine/files/xml_utils.h"

namespace zelmar {

struct TXMLDocumentImpl {
  /* The parsed text, kept alive for the in-place parse. */
  std::string Buffer;
  pugi::xml_document Doc;
};

namespace xml_internal {

inline pugi::xml_node Node(const TDOMNode &N)
{
  return pugi::xml_node(N.Internal());
}

inline TDOMElement Element(pugi::xml_node N)
{
  return TDOMElement(N.type() == pugi::node_element ? N.internal_object() : nullptr);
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
