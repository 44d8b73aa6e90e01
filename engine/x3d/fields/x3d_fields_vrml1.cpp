/*
 * Keeps a VRML 1.0 word value as a number, bits for TSFBitMask and an index for TSFEnum, and
 * converts it to and from words through the field's table of names. ParseValue looks up the word
 * in the current lexer token and leaves the lexer on the token after the value; SaveToStreamValue
 * goes the other way. AssignValue takes over the number but not the names, so the receiver reads
 * it with its own table.
 */
#include "engine/x3d/fields/x3d_fields_vrml1.h"

#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar {

// TSFBitMask --------------------------------------------------------------------------------

TX3DFieldClass TSFBitMask::StaticClass()
{
  // Plain TX3DEvent objects for the exposed events.
  static constexpr TX3DFieldClassData Data{"SFBitMask", &detail::CreateUndefinedFieldOf<TSFBitMask>, nullptr,
                                           nullptr, sizeof(TSFBitMask)};
  // Built on the first call, after the parent's record; later calls return the same address.
  static const TClassInfo Info{"TSFBitMask", TX3DSingleField::StaticClass(),
                               &detail::CreateFieldObjectOf<TSFBitMask>, &InheritsFromClass<TSFBitMask>,
                               &Data};
  return &Info;
}

TSFBitMask::TSFBitMask(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DSingleField(StaticClass(), ParentNode, Exposed, Name)
{
}

TSFBitMask::TSFBitMask(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name,
                       std::span<const char *const> FlagNames, const std::string &NoneString,
                       const std::string &AllString, std::span<const bool> Flags)
    : TSFBitMask(ParentNode, Exposed, Name)
{
  // Names go in before flags because FlagsCount() bounds the next loop. With three names and two
  // booleans, bits 0 and 1 follow Flags and bit 2 stays clear.
  for (const char *N : FlagNames)
    FFlagNames.Add(N);
  for (Integer i = 0; i < FlagsCount() && size_t(i) < Flags.size(); ++i)
    SetFlags(i, Flags[size_t(i)]);
  FNoneString = NoneString;
  FAllString = AllString;
}

void TSFBitMask::SetFlags(Integer Index, bool Value)
{
  // Shifting a 32-bit value by 32 or more is undefined, so an index outside 0..31 is ignored.
  if (Index < 0 || Index >= 32)
    return;
  if (Value)
    FFlags |= 1u << Index;
  else
    FFlags &= ~(1u << Index);
}

bool TSFBitMask::AreAllFlags(bool Value) const
{
  for (Integer i = 0; i < FlagsCount(); ++i)
    if (GetFlags(i) != Value)
      return false;
  return true;
}

// Adds the bits of the current word; the caller advances the lexer. Flag names are tried before
// the all and none words. Nothing is cleared, so a none word inside a list keeps the flags read
// before it.
void TSFBitMask::ParseFlag(TX3DLexer &Lexer)
{
  Lexer.CheckTokenIs(vtName, "bit mask constant");
  const std::string &Word = Lexer.TokenName();
  const Integer Index = FFlagNames.IndexOf(Word);
  if (Index >= 0)
    SetFlags(Index, true);
  else if (!FAllString.empty() && Word == FAllString)
    for (Integer i = 0; i < FlagsCount(); ++i)
      SetFlags(i, true);
  else if (!FNoneString.empty() && Word == FNoneString) {
  } else
    throw EX3DParserError(Lexer, "Expected bit mask constant, got " + Lexer.DescribeToken());
}

void TSFBitMask::ParseValue(TX3DLexer &Lexer, TX3DReader &)
{
  // ParseFlag only sets bits, so the old value has to go first.
  FFlags = 0;
  if (Lexer.Token() == vtOpenBracket) {
    // Each pass steps over "(" or "|", so "()" is refused. With names A, B, C the text "(A|C)"
    // sets bits 0 and 2, giving FFlags 5. The lexer makes these bracket and bar tokens just for
    // VRML 1.0; in the other dialects they are name characters.
    do {
      Lexer.NextToken();
      ParseFlag(Lexer);
      Lexer.NextToken();
    } while (Lexer.Token() == vtBar);
    Lexer.CheckTokenIs(vtCloseBracket);
  } else
    ParseFlag(Lexer);
  Lexer.NextToken();
}

void TSFBitMask::SaveToStreamValue(TX3DWriter &Writer)
{
  if (AreAllFlags(false))
    Writer.Write(FNoneString);
  else if (!FAllString.empty() && AreAllFlags(true))
    Writer.Write(FAllString);
  else {
    std::string S = "(";
    for (Integer i = 0; i < FlagsCount(); ++i)
      if (GetFlags(i)) {
        if (S.size() > 1)
          S += '|';
        S += FlagName(i);
      }
    Writer.Write(S + ")");
  }
}

bool TSFBitMask::Equals(const TX3DField &Other) const
{
  const TSFBitMask *O = dynamic_cast<const TSFBitMask *>(&Other);
  if (!O || !TX3DField::Equals(Other) || O->FlagsCount() != FlagsCount() || O->FFlags != FFlags ||
      O->FAllString != FAllString || O->FNoneString != FNoneString)
    return false;
  // The counts are equal here, so i is a valid index in both lists.
  for (Integer i = 0; i < FlagsCount(); ++i)
    if (FlagName(i) != O->FlagName(i))
      return false;
  return true;
}

void TSFBitMask::Assign(TPersistent *Source)
{
  const TSFBitMask *S = dynamic_cast<const TSFBitMask *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  FAllString = S->FAllString;
  FNoneString = S->FNoneString;
  FFlags = S->FFlags;
  FFlagNames.Assign(S->FFlagNames);
  AssignCommon(*S);
}

void TSFBitMask::AssignValue(const TX3DField &Source)
{
  const TSFBitMask *S = dynamic_cast<const TSFBitMask *>(&Source);
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  // Bits are copied by position: bit 1 then means this field's second name, whatever the source
  // called it.
  FFlags = S->FFlags;
}

// TSFEnum ------------------------------------------------------------------------------------

TX3DFieldClass TSFEnum::StaticClass()
{
  static constexpr TX3DFieldClassData Data{"SFEnum", &detail::CreateUndefinedFieldOf<TSFEnum>, nullptr,
                                           nullptr, sizeof(TSFEnum)};
  static const TClassInfo Info{"TSFEnum", TX3DSingleField::StaticClass(),
                               &detail::CreateFieldObjectOf<TSFEnum>, &InheritsFromClass<TSFEnum>, &Data};
  return &Info;
}

TSFEnum::TSFEnum(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DSingleField(StaticClass(), ParentNode, Exposed, Name)
{
}

TSFEnum::TSFEnum(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name,
                 std::span<const char *const> EnumNames, Integer Value)
    : TSFEnum(ParentNode, Exposed, Name)
{
  FEnumNames = EnumNames;
  FValue = Value;
  AssignDefaultValueFromValue();
}

Integer TSFEnum::FindEnumName(std::string_view Text) const
{
  // The lowest index wins when a name occurs twice.
  for (size_t i = 0; i < FEnumNames.size(); ++i)
    if (Text == FEnumNames[i])
      return Integer(i);
  return -1;
}

void TSFEnum::ParseValue(TX3DLexer &Lexer, TX3DReader &)
{
  Lexer.CheckTokenIs(vtName, "enumerated type constant");
  const Integer Index = FindEnumName(Lexer.TokenName());
  if (Index < 0)
    throw EX3DParserError(Lexer, "Expected enumerated type constant, got " + Lexer.DescribeToken());
  // Stored only after the lookup succeeded, so a refused word leaves the old value.
  FValue = Index;
  Lexer.NextToken();
}

void TSFEnum::SaveToStreamValue(TX3DWriter &Writer)
{
  if (FValue >= 0 && FValue < EnumCount())
    Writer.Write(FEnumNames[size_t(FValue)]);
  else
    Writer.Write(std::to_string(FValue));
}

bool TSFEnum::Equals(const TX3DField &Other) const
{
  const TSFEnum *O = dynamic_cast<const TSFEnum *>(&Other);
  return O && TX3DField::Equals(Other) && O->FValue == FValue;
}

void TSFEnum::Assign(TPersistent *Source)
{
  const TSFEnum *S = dynamic_cast<const TSFEnum *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  // FEnumNames is not copied: index 2 from the source then stands for the third name of this
  // field's table.
  FDefaultValue = S->FDefaultValue;
  FDefaultValueExists = S->FDefaultValueExists;
  FValue = S->FValue;
  AssignCommon(*S);
}

void TSFEnum::AssignValue(const TX3DField &Source)
{
  const TSFEnum *S = dynamic_cast<const TSFEnum *>(&Source);
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  FValue = S->FValue;
}

void TSFEnum::AssignDefaultValueFromValue()
{
  FDefaultValue = FValue;
  FDefaultValueExists = true;
}

void TSFEnum::Send(Integer Value)
{
  // Temp has to be a TSFEnum to pass the cast in a receiving TSFEnum::AssignValue, which copies
  // the index and does not look at the table, so one entry is enough. Temp is gone once Send
  // returns.
  static constexpr const char *NoNames[] = {""};
  const TSFEnum Temp(ParentNode(), false, Name(), NoNames, Value);
  TX3DField::Send(Temp);
}

} // namespace zelmar
