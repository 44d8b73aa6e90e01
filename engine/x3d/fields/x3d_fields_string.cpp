/*
 * Implements the two text fields: one holding free text, and one derived from it that also finds
 * the text's index in a table of names. Parsing, assignment and events store new text through the
 * virtual SetValue, so the derived field looks its index up again whichever route the text came
 * by. SetEnumValue goes the other way, from index to text, and skips the lookup. A default is held
 * as a separate field object, so value and default can change independently. Sending wraps the
 * text in a temporary plain TSFString that has no table.
 */
#include "engine/x3d/fields/x3d_fields_string.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar {

namespace {

// Only a to z change, whatever the locale; other bytes, such as those of UTF-8 letters, pass
// through. The TSFStringEnum constructor tests its names for the same range, so the two must stay
// in step.
std::string AsciiUpper(std::string S)
{
  for (char &C : S)
    if (C >= 'a' && C <= 'z')
      C = char(C - 'a' + 'A');
  return S;
}

} // namespace

// TSFString ---------------------------------------------------------------------------------

ZELMAR_X3D_FIELD_CLASS_INFO(TSFString, TX3DSingleField, "SFString", TSFStringEvent)

TSFString::TSFString(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DSingleField(Class, ParentNode, Exposed, Name)
{
}

TSFString::TSFString(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TSFString(StaticClass(), ParentNode, Exposed, Name)
{
}

TSFString::TSFString(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, const std::string &Value)
    : TSFString(ParentNode, Exposed, Name)
{
  // The value must be set first, because the default is taken from it.
  SetValue(Value);
  AssignDefaultValueFromValue();
}

void TSFString::ParseValue(TX3DLexer &Lexer, TX3DReader &)
{
  Lexer.CheckTokenIs(vtString);
  // The text is taken before NextToken moves the lexer on to the following token.
  SetValue(Lexer.TokenString());
  Lexer.NextToken();
}

void TSFString::ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &)
{
  // The length test keeps a lone quote character from counting as both the opening and the closing
  // one. Only one pair is removed: a five-character text of abc in quotes keeps substr(1, 3), and
  // two quotes alone give an empty string.
  if (AttributeValue.size() >= 2 && AttributeValue.front() == '"' && AttributeValue.back() == '"') {
    WriteWarning("X3D",
                 "X3D XML: found extra quotes around SFString value. Assuming this is a mistake, and "
                 "stripping quotes from '" +
                     std::string(AttributeValue) +
                     "'. Fix your model: SFString field values should not be enclosed in extra quotes!");
    SetValue(std::string(AttributeValue.substr(1, AttributeValue.size() - 2)));
  } else
    SetValue(std::string(AttributeValue));
}

void TSFString::SaveToStreamValue(TX3DWriter &Writer)
{
  switch (Writer.Encoding()) {
  case xeClassic:
    Writer.Write(EncodeClassicString(FValue));
    break;
  case xeXML:
    Writer.Write(EncodeXmlString(FValue));
    break;
  default:
    throw EInternalError("TSFString.SaveToStreamValue Encoding?");
  }
}

const std::string &TSFString::DefaultValue() const
{
  // The result is a reference, so the empty case needs a string that outlives the call.
  static const std::string Empty;
  const TSFString *D = DefaultFieldOf<TSFString>();
  return D ? D->FValue : Empty;
}

bool TSFString::EqualsDefaultValue() const
{
  const TSFString *D = DefaultFieldOf<TSFString>();
  // Without a default the answer is false, even for an empty value.
  return D && D->FValue == FValue;
}

bool TSFString::Equals(const TX3DField &Other) const
{
  const TSFString *O = dynamic_cast<const TSFString *>(&Other);
  return O && TX3DField::Equals(Other) && O->FValue == FValue;
}

bool TSFString::FastEqualsValue(const TX3DField &Other) const
{
  const TSFString *O = dynamic_cast<const TSFString *>(&Other);
  return O && O->FValue == FValue;
}

void TSFString::Assign(TPersistent *Source)
{
  const TSFString *S = dynamic_cast<const TSFString *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  CopyDefaultFrom(*S);
  // Virtual call: a TSFStringEnum assigned from any TSFString matches the text against its own
  // table instead of taking over the source's index.
  SetValue(S->FValue);
  AssignCommon(*S);
}

void TSFString::AssignValue(const TX3DField &Source)
{
  const TSFString *S = dynamic_cast<const TSFString *>(&Source);
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  SetValue(S->FValue);
}

void TSFString::AssignDefaultValueFromValue()
{
  StoreDefaultFromValue();
}

void TSFString::Send(const std::string &Value)
{
  TSFString Temp(ParentNode(), false, Name()); // no default: the value only
  Temp.SetValue(Value);
  TX3DField::Send(Temp);
}

// TSFStringEnum -----------------------------------------------------------------------------

ZELMAR_X3D_FIELD_CLASS_INFO_EXPOSED(TSFStringEnum, TSFString, "SFString", TSFStringEvent,
                                    &TSFString::StaticClass)

TSFStringEnum::TSFStringEnum(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TSFString(StaticClass(), ParentNode, Exposed, Name)
{
}

TSFStringEnum::TSFStringEnum(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name,
                             std::span<const char *const> EnumNames, Integer DefaultValue)
    : TSFString(StaticClass(), ParentNode, Exposed, Name), FEnumNames(EnumNames.data()),
      FEnumCount(static_cast<std::uint16_t>(EnumNames.size()))
{
  // The count is kept in 16 bits, so a longer table would have been cut short by the cast above.
  if (EnumNames.size() > 0xFFFF)
    throw EInternalError("TSFStringEnum: too many names");
  FAllNamesUppercase = true;
  for (const char *N : EnumNames)
    for (const char *C = N; *C; ++C)
      if (*C >= 'a' && *C <= 'z')
        FAllNamesUppercase = false;
  // The virtual SetValue also sets FEnumValue, so the table, the count and FAllNamesUppercase must
  // be ready by now.
  SetValue(FEnumNames[size_t(DefaultValue)]);
  AssignDefaultValueFromValue();
}

Integer TSFStringEnum::FindEnumIndex(const std::string &Text, bool *Exact) const
{
  if (Exact)
    *Exact = true;
  // Exact spelling goes first and needs no copy of the text. If a name occurs twice, the lower
  // index wins.
  for (Integer i = 0; i < FEnumCount; ++i)
    if (Text == FEnumNames[i])
      return i;
  if (Exact)
    *Exact = false;
  if (FAllNamesUppercase) {
    const std::string Key = AsciiUpper(Text);
    for (Integer i = 0; i < FEnumCount; ++i)
      if (Key == FEnumNames[i])
        return i;
  }
  return -1;
}

Integer TSFStringEnum::DefaultEnumValue() const
{
  return DefaultValueExists() ? FindEnumIndex(DefaultValue()) : -1;
}

Integer TSFStringEnum::EnumIndexOf(const std::string &Text) const
{
  if (FEnumCount == 0)
    return -1;
  bool Exact;
  const Integer Index = FindEnumIndex(Text, &Exact);
  // An exact match is the usual case (and then an upper-case name was given in upper case).
  if (Exact)
    return Index;
  // With the names ALPHA and BETA, the text beta gives this warning and index 1. The text foo
  // gives this warning and the unknown-value one, then the default's index; FOO gives only the
  // latter.
  if (FAllNamesUppercase && AsciiUpper(Text) != Text)
    WriteWarning("X3D",
                 FormatWithDot("Field \"%s\" value should be uppercase, but is not: \"%s\"", {Name(), Text}));
  if (Index >= 0)
    return Index;
  WriteWarning("X3D", FormatWithDot("Unknown \"%s\" field value: \"%s\"", {Name(), Text}));
  return DefaultEnumValue();
}

void TSFStringEnum::SetValue(const std::string &Value)
{
  TSFString::SetValue(Value);
  FEnumValue = EnumIndexOf(Value);
}

// Calls the base SetValue directly, so the given index is kept without a search, even where the
// same name also stands earlier in the table.
void TSFStringEnum::SetEnumValue(Integer Index)
{
  TSFString::SetValue(FEnumNames[size_t(Index)]);
  FEnumValue = Index;
}

void TSFStringEnum::SetDefaultEnumValue(Integer Index)
{
  // Only the default changes here; the current value and FEnumValue stay as they are.
  TSFString Default(nullptr, false, "");
  Default.SetValue(FEnumNames[size_t(Index)]);
  SetOwnDefault(Default);
}

void TSFStringEnum::SendEnumValue(Integer Index)
{
  Send(FEnumNames[size_t(Index)]);
}

// Events ------------------------------------------------------------------------------------

namespace {

// SetValue is virtual, so the text is stored by the rules of the field's actual class.
void StoreString(TSFString &F, const std::string &V)
{
  F.SetValue(V);
}

} // namespace

ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFStringEvent, TSFString, const std::string &, StoreString)

} // namespace zelmar
