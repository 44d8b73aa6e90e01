#pragma once
// The text fields: SFString, and TSFStringEnum, an SFString whose value is meant to
// be one word of a fixed table of names (kept as received, with the index of the
// matching word).

#include <span>
#include <string>

#include "engine/x3d/fields/x3d_events.h"

namespace zelmar {

class TSFString : public TX3DSingleField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TSFString(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TSFString(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, const std::string &Value);

  const std::string &Value() const { return FValue; }
  /* Every change of the value goes through this. */
  virtual void SetValue(const std::string &Value) { FValue = Value; }
  /* Empty when there is no default. */
  const std::string &DefaultValue() const;
  bool DefaultValueExists() const { return DefaultField() != nullptr; }

  /* A string token. */
  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  /* The attribute text as it is; extra double quotes around it are stripped with a warning. */
  void ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader) override;
  /* Quoted and escaped for the writer's encoding (the quotes included). */
  void SaveToStreamValue(TX3DWriter &Writer) override;
  TSaveToXmlMethod SaveToXmlValue() override { return sxAttributeCustomQuotes; }
  bool EqualsDefaultValue() const override;
  bool Equals(const TX3DField &Other) const override;
  bool FastEqualsValue(const TX3DField &Other) const override;
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { ClearDefault(); }
  using TX3DField::Send;
  /* Sends Value through the field, always in a TSFString. */
  void Send(const std::string &Value);

protected:
  TSFString(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);

private:
  std::string FValue;
};

/* An SFString holding one word of EnumNames (a table the caller keeps alive). Value
   keeps the text as received; EnumValue is the index of the matching name, or the
   default index (with a warning) for an unknown word. When every name is upper case
   a word is matched in upper case, with a warning when it was not. Its values travel
   as TSFString. A field made without a table (the undefined constructor) keeps the
   text only: its EnumValue is -1 and nothing is looked up. */
class TSFStringEnum : public TSFString {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TSFStringEnum(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  /* The value and default are EnumNames[DefaultValue] (a valid index). */
  TSFStringEnum(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, std::span<const char *const> EnumNames,
                Integer DefaultValue);

  std::span<const char *const> EnumNames() const { return {FEnumNames, FEnumCount}; }
  Integer EnumCount() const { return FEnumCount; }
  Integer EnumValue() const { return FEnumValue; }
  /* The index of the default's name; -1 without a default or a table. */
  Integer DefaultEnumValue() const;
  bool AllNamesUppercase() const { return FAllNamesUppercase; }

  void SetValue(const std::string &Value) override;
  /* Value := EnumNames[Index], EnumValue := Index (Index in 0..EnumCount - 1). */
  void SetEnumValue(Integer Index);
  /* The default becomes EnumNames[Index] (Index in 0..EnumCount - 1). */
  void SetDefaultEnumValue(Integer Index);
  /* Send of EnumNames[Index]. */
  void SendEnumValue(Integer Index);

private:
  Integer EnumIndexOf(const std::string &Text) const;

  /* The index of Text (upper-cased when every name is), or -1; quiet. Exact (when
     given): Text itself is the name found. */
  Integer FindEnumIndex(const std::string &Text, bool *Exact = nullptr) const;

  const char *const *FEnumNames = nullptr;
  Integer FEnumValue = -1;
  std::uint16_t FEnumCount = 0;
  bool FAllNamesUppercase = false;
};

ZELMAR_X3D_TYPED_EVENT_CLASS(TSFStringEvent, const std::string &)

} // namespace zelmar
