#pragma once
// The VRML 1.0 word-valued fields: SFBitMask (a set of named flags, written as one
// word or "(A|B)") and SFEnum (one name of a table). Their exposed events are plain
// TX3DEvent objects; neither interpolates.
//
// Made without names (the undefined constructor, as for a declared field), a bit
// mask reads no word and writes its none word (empty); an enumeration reads no name
// and writes an index outside its table in decimal.

#include <span>
#include <string>
#include <vector>

#include "engine/base/string_list.h"
#include "engine/x3d/fields/x3d_events.h"

namespace zelmar {

class TSFBitMask : public TX3DSingleField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TSFBitMask(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  /* Flags gives one boolean per name (at most 32 names). */
  TSFBitMask(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, std::span<const char *const> FlagNames,
             const std::string &NoneString, const std::string &AllString, std::span<const bool> Flags);

  /* Flag i; false for i of 32 or more. */
  bool GetFlags(Integer Index) const { return Index >= 0 && Index < 32 && (FFlags >> Index) & 1u; }
  void SetFlags(Integer Index, bool Value);
  Integer FlagsCount() const { return FFlagNames.Count(); }
  const std::string &FlagName(Integer Index) const { return FFlagNames.Strings(Index); }
  /* Every flag equals Value (true without names). */
  bool AreAllFlags(bool Value) const;
  const std::string &NoneString() const { return FNoneString; }
  const std::string &AllString() const { return FAllString; }

  /* One word, or "(" words separated by "|" ")". */
  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  /* The none word, the all word (when not empty), or "(A|B)". */
  void SaveToStreamValue(TX3DWriter &Writer) override;
  bool Equals(const TX3DField &Other) const override;
  void Assign(TPersistent *Source) override;
  /* The flags only. */
  void AssignValue(const TX3DField &Source) override;

private:
  void ParseFlag(TX3DLexer &Lexer);

  std::string FAllString;
  std::string FNoneString;
  TStringListCaseSens FFlagNames;
  Cardinal FFlags = 0;
};

class TSFEnum : public TX3DSingleField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TSFEnum(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  /* EnumNames must outlive the field. */
  TSFEnum(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, std::span<const char *const> EnumNames,
          Integer Value);

  Integer Value() const { return FValue; }
  void SetValue(Integer Value) { FValue = Value; }
  Integer DefaultValue() const { return FDefaultValue; }
  bool DefaultValueExists() const { return FDefaultValueExists; }
  Integer EnumCount() const { return static_cast<Integer>(FEnumNames.size()); }
  std::string EnumName(Integer Index) const { return FEnumNames[size_t(Index)]; }
  /* The index of the name equal to Text (case-sensitive), -1 when none. */
  Integer FindEnumName(std::string_view Text) const;

  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  void SaveToStreamValue(TX3DWriter &Writer) override;
  bool EqualsDefaultValue() const override { return FDefaultValueExists && FDefaultValue == FValue; }
  /* The same name and index (the tables are not compared). */
  bool Equals(const TX3DField &Other) const override;
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { FDefaultValueExists = false; }
  using TX3DField::Send;
  /* Sends the index; the receiver reads it with its own table. */
  void Send(Integer Value);

private:
  std::span<const char *const> FEnumNames;
  Integer FValue = 0;
  Integer FDefaultValue = 0;
  bool FDefaultValueExists = false;
};

} // namespace zelmar
