#pragma once
// Inside the XML layer only (included by .cpp files of engine/files): the
// pugixml document behind TXMLDocument, node conversions and the integer text
// conversions shared by the XML readers and the configuration.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <pugixml.hpp>

#include "engine/base/base_types.h"
#include "engine/base/large_blocks.h"
#include "engine/files/xml_utils.h"

namespace zelmar {

struct TXMLDocumentImpl {
  /* A large block (TakeLargeBlock) given back when the document no longer needs it. */
  class TBlock {
  public:
    TBlock() = default;
    TBlock(Byte *Data, std::size_t Length) : FData(Data), FLength(Length) {}
    ~TBlock() { ReleaseLargeBlock(FData, FLength); }
    TBlock(const TBlock &) = delete;
    TBlock &operator=(const TBlock &) = delete;
    TBlock &operator=(TBlock &&Other) noexcept
    {
      ReleaseLargeBlock(std::exchange(FData, std::exchange(Other.FData, nullptr)),
                        std::exchange(FLength, Other.FLength));
      return *this;
    }
    Byte *Data() const { return FData; }

  private:
    Byte *FData = nullptr;
    std::size_t FLength = 0;
  };
  /* The text parsed in place: the document's strings point into it (the block holds a
     part of a text parsed in two). */
  std::string Buffer;
  TBlock Block;
  pugi::xml_document Doc;
  /* A copy of the text LoadFromStream parsed (KeepText). */
  bool KeepText = false;
  std::string KeptText;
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

// The records behind the handles (TNodeRecord, TAttributeRecord, RecordsKnown) are in
// xml_utils.h, whose accessors inline their loads.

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
