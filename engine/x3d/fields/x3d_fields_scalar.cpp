/*
 * Holds one value of a bool, Single, Double or 32-bit integer per field and moves it between text,
 * other fields and events. Text arrives through ParseValue from a lexer token or through
 * ParseXMLAttributeQuick from a whole attribute, and SaveToStreamValue writes it back. Values from
 * other fields go through AssignPlainValueDiffers or an inlined equivalent: compare first, store
 * next, and call Changed only after a difference. The constructors that take a value store it and
 * then record it as the default that EqualsDefaultValue compares with. Float and integer fields
 * may also carry a non-negative rule, which replaces a negative value by its magnitude with a
 * warning.
 */
#include "engine/x3d/fields/x3d_fields_scalar.h"

#include <cstring>

#include "engine/base/conversions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/vectors_generic.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_field_cast.h"

namespace zelmar {

// TSFBool ---------------------------------------------------------------------------------

ZELMAR_X3D_FIELD_CLASS_INFO(TSFBool, TX3DSingleField, "SFBool", TSFBoolEvent)

TSFBool::TSFBool(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DSingleField(Class, ParentNode, Exposed, Name)
{
}

// Delegates with this class's own StaticClass(); the constructor taking a TX3DFieldClass exists so
// that the class identity can be passed in rather than fixed here.
TSFBool::TSFBool(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TSFBool(StaticClass(), ParentNode, Exposed, Name)
{
}

TSFBool::TSFBool(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, bool Value)
    : TSFBool(ParentNode, Exposed, Name)
{
  // The value must be in place before the next call, because the default is taken from the current
  // FValue.
  FValue = Value;
  AssignDefaultValueFromValue();
}

// Accepts the keywords TRUE and FALSE and the integers 0 and 1; an integer such as 2 passes the
// token check but ends in the exception. On an exception FValue keeps its old value and the lexer
// stays on the offending token.
void TSFBool::ParseValue(TX3DLexer &Lexer, TX3DReader &)
{
  const std::string Expected = "boolean constant (TRUE, FALSE)";
  Lexer.CheckTokenIs(TX3DTokens{vtKeyword, vtInteger}, Expected);
  if (Lexer.TokenIsKeyword(vkTRUE))
    FValue = true;
  else if (Lexer.TokenIsKeyword(vkFALSE))
    FValue = false;
  else if (Lexer.Token() == vtInteger && (Lexer.TokenInteger() == 0 || Lexer.TokenInteger() == 1)) {
    FValue = Lexer.TokenInteger() == 1;
    // The numeric form is still accepted in the newer versions, only with a warning: "1" gives
    // true either way.
    if (Lexer.Version().Major >= 2)
      WriteWarning("X3D",
                   "In X3D and VRML >= 2.0 you cannot express boolean values as 0 (instead of FALSE) or 1 "
                   "(instead of TRUE)");
  } else
    throw EX3DParserError(Lexer, "Expected " + Expected + ", got " + Lexer.DescribeToken());
  Lexer.NextToken();
}

// Flattened: the quick reading inline.
[[gnu::flatten]] void TSFBool::ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader)
{
  ParseXMLAttributeQuickFirst<TSFBool>(AttributeValue, Reader);
}

// Returns true only when the whole attribute was understood. On false FValue has not been touched,
// so the caller can read the same text again in a slower way. The quick readers of the other
// classes here keep the same contract.
bool TSFBool::ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &)
{
  // The word alone, as it is almost always written, by its length and one compare.
  const char *const T = AttributeValue.data();
  // The length test has to come first: a string_view need not end in a zero byte, and memcmp reads
  // exactly as many bytes as it is told. "True" or " true" matches neither word and goes on to the
  // general reader below.
  if (AttributeValue.size() == 4 && (std::memcmp(T, "true", 4) == 0 || std::memcmp(T, "TRUE", 4) == 0)) {
    FValue = true;
    return true;
  }
  if (AttributeValue.size() == 5 && (std::memcmp(T, "false", 5) == 0 || std::memcmp(T, "FALSE", 5) == 0)) {
    FValue = false;
    return true;
  }
  // V is read only after ReadBool has succeeded, so it needs no initial value. Text left over
  // after the boolean makes AtEnd fail and the whole reading count as failed.
  TX3DQuickValues Values(AttributeValue);
  bool V;
  if (!Values.ReadBool(V) || !Values.AtEnd())
    return false;
  FValue = V;
  return true;
}

void TSFBool::SaveToStreamValue(TX3DWriter &Writer)
{
  // The row is chosen by the encoding and the column by the value: true in XML takes Texts[1][1],
  // "true", and false in a classic file takes Texts[0][0], "FALSE".
  static const char *const Texts[2][2] = {{"FALSE", "TRUE"}, {"false", "true"}};
  Writer.Write(Texts[Writer.Encoding() == xeXML][FValue]);
}

bool TSFBool::EqualsDefaultValue() const
{
  // D is null when there is no default to compare with, and the field then counts as different
  // from its default.
  const TSFBool *D = DefaultFieldOf<TSFBool>();
  return D && D->FValue == FValue;
}

bool TSFBool::Equals(const TX3DField &Other) const
{
  // Adds the base class's comparison to that of the value; FastEqualsValue below leaves it out and
  // looks at the class and the value alone.
  const TSFBool *O = FieldOfClass(*this, Other);
  return O && TX3DField::Equals(Other) && O->FValue == FValue;
}

bool TSFBool::FastEqualsValue(const TX3DField &Other) const
{
  const TSFBool *O = FieldOfClass(*this, Other);
  return O && O->FValue == FValue;
}

void TSFBool::Assign(TPersistent *Source)
{
  // The cast also accepts descendants of this class. A null or unrelated Source gives null and is
  // handed to the base class.
  const TSFBool *S = dynamic_cast<const TSFBool *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  CopyDefaultFrom(*S);
  FValue = S->FValue;
  AssignCommon(*S);
}

void TSFBool::AssignValue(const TX3DField &Source)
{
  // S is dereferenced below, so this relies on AssignValueRaiseInvalidClass not returning when the
  // classes do not match.
  const TSFBool *S = FieldOfClass(*this, Source);
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  FValue = S->FValue;
}

// Copies the value and tells whether it changed, but does not call Changed itself; that is left to
// the caller.
bool TSFBool::AssignPlainValueDiffers(const TX3DField &Source)
{
  // The static_cast below has no check of its own and is valid only because this test has passed.
  if (!SameFieldClass(*this, Source)) [[unlikely]]
    return TX3DField::AssignPlainValueDiffers(Source);
  const bool V = static_cast<const TSFBool &>(Source).FValue;
  // Must be computed before FValue is overwritten. The IS clause mark is cleared even when the
  // values are equal.
  const bool Differs = V != FValue;
  SetValueFromIsClause(false);
  FValue = V;
  return Differs;
}

void TSFBool::AssignPlainValueAndReport(const TX3DField &Source)
{
  // This class's compare and copy, without a virtual call.
  if (TSFBool::AssignPlainValueDiffers(Source))
    Changed();
}

void TSFBool::AssignDefaultValueFromValue()
{
  StoreDefaultFromValue();
}

void TSFBool::Send(bool Value, TPartialSend *PartialSend)
{
  SendNew<TSFBool>([Value](TSFBool &F) { F.FValue = Value; }, PartialSend);
}

// TSFFloat ---------------------------------------------------------------------------------

ZELMAR_X3D_FIELD_CLASS_INFO(TSFFloat, TX3DSingleField, "SFFloat", TSFFloatEvent)

TSFFloat::TSFFloat(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DSingleField(Class, ParentNode, Exposed, Name)
{
}

TSFFloat::TSFFloat(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TSFFloat(StaticClass(), ParentNode, Exposed, Name)
{
}

TSFFloat::TSFFloat(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, Single Value)
    : TSFFloat(ParentNode, Exposed, Name)
{
  FValue = Value;
  AssignDefaultValueFromValue();
}

namespace {

/* The warning of a negative value given to a non-negative float field; apart, so that
   the setter (on the path of every event) stays small. */
[[gnu::noinline, gnu::cold]] void WarnNegativeFloat(const TSFFloat &Field, Single Value)
{
  WriteWarningUncategorized(FormatWithDot("Setting float field %s to value < 0 (given: %f) is invalid",
                                          {Field.DescriptiveName(), Value}));
}

} // namespace

// Expects Value below zero: -3 is reported and stored as 3. A positive argument would be stored as
// negative.
void TSFFloat::SetNegativeValue(Single Value)
{
  WarnNegativeFloat(*this, Value);
  FValue = -Value;
}

// Switching the rule on also repairs the value already held: -2.5 becomes 2.5. Switching it off
// leaves the value alone, and neither direction calls Changed.
void TSFFloat::SetMustBeNonnegative(bool Value)
{
  if (Value == FMustBeNonnegative)
    return;
  FMustBeNonnegative = Value;
  if (Value && FValue < 0) {
    // The warning is written before the sign is flipped so that it shows the original negative
    // value.
    WriteWarningUncategorized(
        FormatWithDot("Float field %s cannot have value < 0 (has: %f), fixing", {DescriptiveName(), FValue}));
    FValue = -FValue;
  }
}

void TSFFloat::ParseValue(TX3DLexer &Lexer, TX3DReader &Reader)
{
  // The non-negative rule sees the number as written in the file; the angle factor is applied to
  // the stored result afterwards. The product is formed in Extended and rounded once to Single: 90
  // with a factor of 0.5 gives 45.
  SetValue(ParseFloatSingle(Lexer));
  if (FAngle)
    FValue = ExtendedToSingle(Extended(FValue) * Reader.AngleConversionFactor());
}

// Flattened: the quick reading inline.
[[gnu::flatten]] void TSFFloat::ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader)
{
  ParseXMLAttributeQuickFirst<TSFFloat>(AttributeValue, Reader);
}

bool TSFFloat::ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader)
{
  TX3DQuickValues Values(AttributeValue);
  Single V;
  // V is a local, so a failed reading leaves the field as it was.
  if (!Values.ReadSingleAlone(V))
    return false;
  SetValue(V);
  // A factor of 1 leaves every single as it is.
  if (FAngle && Reader.AngleConversionFactor() != 1)
    FValue = ExtendedToSingle(Extended(FValue) * Reader.AngleConversionFactor());
  return true;
}

void TSFFloat::SaveToStreamValue(TX3DWriter &Writer)
{
  Writer.Write(X3DFloatToString(FValue));
}

// Uses plain ==, so a NaN value never equals its default, while 0 and -0 count as equal.
bool TSFFloat::EqualsDefaultValue() const
{
  const TSFFloat *D = DefaultFieldOf<TSFFloat>();
  return D && D->FValue == FValue;
}

bool TSFFloat::Equals(const TX3DField &Other) const
{
  // Two fields with the same number still differ here if only one has the non-negative rule.
  // FastEqualsValue ignores that rule and compares with plain ==.
  const TSFFloat *O = FieldOfClass(*this, Other);
  return O && TX3DField::Equals(Other) && ScalarSameValue(O->FValue, FValue) &&
         O->FMustBeNonnegative == FMustBeNonnegative;
}

bool TSFFloat::FastEqualsValue(const TX3DField &Other) const
{
  const TSFFloat *O = FieldOfClass(*this, Other);
  return O && O->FValue == FValue;
}

void TSFFloat::Assign(TPersistent *Source)
{
  const TSFFloat *S = dynamic_cast<const TSFFloat *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  CopyDefaultFrom(*S);
  // The value and its rule are copied together, so no SetValue is needed: a value that obeys the
  // source's rule obeys the same rule here.
  FValue = S->FValue;
  FMustBeNonnegative = S->FMustBeNonnegative;
  AssignCommon(*S);
}

void TSFFloat::AssignValue(const TX3DField &Source)
{
  const TSFFloat *S = FieldOfClass(*this, Source);
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  // Goes through SetValue, unlike Assign, because this field keeps its own non-negative rule and
  // the source may hold a negative value.
  SetValue(S->FValue);
}

bool TSFFloat::AssignPlainValueDiffers(const TX3DField &Source)
{
  if (!SameFieldClass(*this, Source)) [[unlikely]]
    return TX3DField::AssignPlainValueDiffers(Source);
  const Single V = static_cast<const TSFFloat &>(Source).FValue;
  // A NaN on either side counts as a difference, so assigning NaN over NaN still reports a change.
  const bool Differs = !(V == FValue);
  SetValueFromIsClause(false);
  SetValue(V);
  return Differs;
}

// Writes FValue without SetValue, so callers must first have ruled out FMustBeNonnegative; both
// callers here do. The comparison comes before the store, and Changed after it so that whoever
// reacts to the change finds the new value.
inline void TSFFloat::TakePlainValueAndReport(Single V)
{
  const bool Differs = !(V == FValue);
  SetValueFromIsClause(false);
  FValue = V;
  if (Differs)
    Changed();
}

void TSFFloat::AssignPlainValueAndReport(const TX3DField &Source)
{
  // AssignPlainValueDiffers inline; a value the non-negative rule may change goes the
  // general way.
  if (!SameFieldClass(*this, Source) || FMustBeNonnegative) [[unlikely]] {
    TX3DField::AssignPlainValueAndReport(Source);
    return;
  }
  TakePlainValueAndReport(static_cast<const TSFFloat &>(Source).FValue);
}

// A short path for a float arriving at an exposed field. It is taken only if the field receives
// plainly, the value has the same class and no non-negative rule is set; otherwise
// ExposedEventReceive does the full work. The short path makes no use of Event or Time.
void TSFFloat::ExposedFloatReceive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
{
  if (!ReceivesPlainly(Value) || !SameFieldClass(*this, Value) || FMustBeNonnegative) [[unlikely]] {
    ExposedEventReceive(Event, Value, Time);
    return;
  }
  TakePlainValueAndReport(static_cast<const TSFFloat &>(Value).FValue);
}

void TSFFloat::AssignDefaultValueFromValue()
{
  StoreDefaultFromValue();
}

void TSFFloat::AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2)
{
  // Both operands are copied out before the store, so either of them may be this very field.
  const Single V1 = CheckedCast<TSFFloat>(Value1).FValue;
  const Single V2 = CheckedCast<TSFFloat>(Value2).FValue;
  // A is rounded to Single first and is not limited to 0..1: from 2 to 6, A = 0.25 gives 3 and A =
  // 1.5 gives 8. SetValue keeps the non-negative rule in force for results outside the range.
  SetValue(V1 + (V2 - V1) * DoubleToSingle(A));
}

void TSFFloat::Send(Single Value)
{
  SendNew<TSFFloat>([Value](TSFFloat &F) { F.FValue = Value; });
}

// TSFDouble and TSFTime -----------------------------------------------------------------------

ZELMAR_X3D_FIELD_CLASS_INFO(TSFDouble, TX3DSingleField, "SFDouble", TSFDoubleEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFTime, TSFDouble, "SFTime", TSFTimeEvent)

TSFDouble::TSFDouble(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DSingleField(Class, ParentNode, Exposed, Name)
{
}

TSFDouble::TSFDouble(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TSFDouble(StaticClass(), ParentNode, Exposed, Name)
{
}

TSFDouble::TSFDouble(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, Double Value)
    : TSFDouble(ParentNode, Exposed, Name)
{
  // As with the bool field, the value comes first, since the default is taken from it.
  FValue = Value;
  AssignDefaultValueFromValue();
}

// Passes the time class to the TSFDouble constructor; TSFTime shares the storage and the parsing
// of TSFDouble.
TSFTime::TSFTime(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TSFDouble(StaticClass(), ParentNode, Exposed, Name)
{
}

TSFTime::TSFTime(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, Double Value)
    : TSFTime(ParentNode, Exposed, Name)
{
  // Stored before the default is taken; the delegated constructor has set neither from Value.
  SetValue(Value);
  AssignDefaultValueFromValue();
}

void TSFDouble::ParseValue(TX3DLexer &Lexer, TX3DReader &Reader)
{
  // For an angle the number is multiplied at ParseFloat's precision and rounded to Double once, at
  // the end. Rounding before the multiplication could change the last digit.
  if (FAngle)
    FValue = ExtendedToDouble(ParseFloat(Lexer) * Reader.AngleConversionFactor());
  else
    FValue = ParseFloatDouble(Lexer);
}

// Flattened: the quick reading inline.
[[gnu::flatten]] void TSFDouble::ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader)
{
  ParseXMLAttributeQuickFirst<TSFDouble>(AttributeValue, Reader);
}

bool TSFDouble::ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader)
{
  TX3DQuickValues Values(AttributeValue);
  // With a factor of 1 the extended product is the number, rounded to the double read.
  if (FAngle && Reader.AngleConversionFactor() != 1) {
    // Reads at extended precision so that the result agrees with ParseValue, which also rounds
    // only after multiplying. The end of the text is checked separately here, and FValue is
    // written only once both tests have passed.
    Extended V;
    if (!Values.ReadExtended(V) || !Values.AtEnd())
      return false;
    FValue = ExtendedToDouble(V * Reader.AngleConversionFactor());
  } else {
    Double V;
    if (!Values.ReadDoubleAlone(V))
      return false;
    FValue = V;
  }
  return true;
}

void TSFDouble::SaveToStreamValue(TX3DWriter &Writer)
{
  Writer.Write(X3DFloatToString(FValue));
}

bool TSFDouble::EqualsDefaultValue() const
{
  // A null D means no default, and the answer is false.
  const TSFDouble *D = DefaultFieldOf<TSFDouble>();
  return D && D->FValue == FValue;
}

bool TSFDouble::Equals(const TX3DField &Other) const
{
  const TSFDouble *O = FieldOfClass(*this, Other);
  // ScalarSameValue decides here, while FastEqualsValue uses plain ==, under which NaN differs
  // even from itself.
  return O && TX3DField::Equals(Other) && ScalarSameValue(O->FValue, FValue);
}

bool TSFDouble::FastEqualsValue(const TX3DField &Other) const
{
  const TSFDouble *O = FieldOfClass(*this, Other);
  return O && O->FValue == FValue;
}

void TSFDouble::Assign(TPersistent *Source)
{
  const TSFDouble *S = dynamic_cast<const TSFDouble *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  CopyDefaultFrom(*S);
  FValue = S->FValue;
  AssignCommon(*S);
}

void TSFDouble::AssignValue(const TX3DField &Source)
{
  const TSFDouble *S = FieldOfClass(*this, Source);
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  // Stored directly: this class has no non-negative rule to apply, in contrast to the float and
  // integer fields.
  FValue = S->FValue;
}

bool TSFDouble::AssignPlainValueDiffers(const TX3DField &Source)
{
  if (!SameFieldClass(*this, Source)) [[unlikely]]
    return TX3DField::AssignPlainValueDiffers(Source);
  const Double V = static_cast<const TSFDouble &>(Source).FValue;
  // Taken before the store below; NaN counts as different from everything, itself included.
  const bool Differs = !(V == FValue);
  SetValueFromIsClause(false);
  FValue = V;
  return Differs;
}

void TSFDouble::AssignPlainValueAndReport(const TX3DField &Source)
{
  // This class's compare and copy, without a virtual call.
  if (TSFDouble::AssignPlainValueDiffers(Source))
    Changed();
}

void TSFDouble::AssignDefaultValueFromValue()
{
  StoreDefaultFromValue();
}

void TSFDouble::AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2)
{
  const Double V1 = CheckedCast<TSFDouble>(Value1).FValue;
  const Double V2 = CheckedCast<TSFDouble>(Value2).FValue;
  // Computed wholly in Double, with A neither rounded nor limited: from 10 to 20, A = 0.5 gives 15
  // and A = 2 gives 30.
  FValue = V1 + (V2 - V1) * A;
}

void TSFDouble::Send(Double Value)
{
  SendNew<TSFDouble>([Value](TSFDouble &F) { F.FValue = Value; });
}

// TSFLong and TSFInt32 --------------------------------------------------------------------------

ZELMAR_X3D_FIELD_CLASS_INFO(TSFLong, TX3DSingleField, "SFLong", TSFLongEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFInt32, TSFLong, "SFInt32", TSFInt32Event)

TSFLong::TSFLong(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DSingleField(Class, ParentNode, Exposed, Name)
{
}

TSFLong::TSFLong(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TSFLong(StaticClass(), ParentNode, Exposed, Name)
{
}

TSFLong::TSFLong(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, Integer Value)
    : TSFLong(ParentNode, Exposed, Name)
{
  FValue = Value;
  AssignDefaultValueFromValue();
}

// Hands the SFInt32 class to the TSFLong constructor; the value, its parsing and its non-negative
// rule are those of TSFLong.
TSFInt32::TSFInt32(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TSFLong(StaticClass(), ParentNode, Exposed, Name)
{
}

TSFInt32::TSFInt32(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, Integer Value)
    : TSFInt32(ParentNode, Exposed, Name)
{
  SetValue(Value);
  AssignDefaultValueFromValue();
}

// With the rule on, -5 is reported and stored as 5; without it any 32-bit value is stored
// unchanged. Changed is not called here, so callers that need a report make it themselves.
void TSFLong::SetValue(Integer Value)
{
  if (FMustBeNonnegative && Value < 0) {
    WriteWarningUncategorized(FormatWithDot("Setting int32 field %s to value < 0 (given: %d) is invalid",
                                            {DescriptiveName(), Value}));
    // The negation of the smallest 32-bit integer does not exist: it becomes the largest.
    FValue = Value == INT32_MIN ? INT32_MAX : -Value;
  } else
    FValue = Value;
}

void TSFLong::SetMustBeNonnegative(bool Value)
{
  if (Value == FMustBeNonnegative)
    return;
  FMustBeNonnegative = Value;
  // A negative value already held is brought under the new rule at once, with the same treatment
  // of the smallest integer as in SetValue.
  if (Value && FValue < 0) {
    WriteWarningUncategorized(
        FormatWithDot("Int32 field %s cannot have value < 0 (has: %d), fixing", {DescriptiveName(), FValue}));
    FValue = FValue == INT32_MIN ? INT32_MAX : -FValue;
  }
}

void TSFLong::ParseValue(TX3DLexer &Lexer, TX3DReader &)
{
  Lexer.CheckTokenIs(vtInteger);
  // Kept in 64 bits until the range has been tested, since narrowing first would hide the
  // overflow. 3000000000 gives a warning and -1, which SetValue turns into 1 with a second warning
  // if the field is non-negative.
  const Int64 V = Lexer.TokenInteger();
  if (V < INT32_MIN || V > INT32_MAX) {
    WriteWarning("X3D", FormatWithDot("Integer in the file is out of 32-bit range: %d", {V}));
    SetValue(-1);
  } else
    SetValue(static_cast<Integer>(V));
  // Reached for out-of-range numbers too, so parsing goes on behind them.
  Lexer.NextToken();
}

// Flattened: the quick reading inline.
[[gnu::flatten]] void TSFLong::ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader)
{
  ParseXMLAttributeQuickFirst<TSFLong>(AttributeValue, Reader);
}

bool TSFLong::ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &)
{
  TX3DQuickValues Values(AttributeValue);
  std::int32_t V;
  // Text that is not a lone 32-bit integer gives false and leaves the field untouched; a number
  // that is read still passes through SetValue and its sign rule.
  if (!Values.ReadInt32Alone(V))
    return false;
  SetValue(V);
  return true;
}

void TSFLong::SaveToStreamValue(TX3DWriter &Writer)
{
  Writer.Write(IntToStrInBase10(FValue));
}

bool TSFLong::EqualsDefaultValue() const
{
  const TSFLong *D = DefaultFieldOf<TSFLong>();
  return D && D->FValue == FValue;
}

bool TSFLong::Equals(const TX3DField &Other) const
{
  const TSFLong *O = FieldOfClass(*this, Other);
  // The non-negative setting is part of equality here but not in FastEqualsValue.
  return O && TX3DField::Equals(Other) && O->FValue == FValue && O->FMustBeNonnegative == FMustBeNonnegative;
}

bool TSFLong::FastEqualsValue(const TX3DField &Other) const
{
  const TSFLong *O = FieldOfClass(*this, Other);
  return O && O->FValue == FValue;
}

void TSFLong::Assign(TPersistent *Source)
{
  const TSFLong *S = dynamic_cast<const TSFLong *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  CopyDefaultFrom(*S);
  // Value and rule travel as a pair, so the copy cannot break the rule and raises no warning.
  FValue = S->FValue;
  FMustBeNonnegative = S->FMustBeNonnegative;
  AssignCommon(*S);
}

void TSFLong::AssignValue(const TX3DField &Source)
{
  const TSFLong *S = FieldOfClass(*this, Source);
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  // Only the value comes from Source; this field's own rule is applied to it, so -4 arrives as 4
  // in a non-negative field.
  SetValue(S->FValue);
}

bool TSFLong::AssignPlainValueDiffers(const TX3DField &Source)
{
  if (!SameFieldClass(*this, Source)) [[unlikely]]
    return TX3DField::AssignPlainValueDiffers(Source);
  const Integer V = static_cast<const TSFLong &>(Source).FValue;
  const bool Differs = V != FValue;
  SetValueFromIsClause(false);
  SetValue(V);
  return Differs;
}

void TSFLong::AssignPlainValueAndReport(const TX3DField &Source)
{
  // AssignPlainValueDiffers inline; a value the non-negative rule may change goes the
  // general way.
  if (!SameFieldClass(*this, Source) || FMustBeNonnegative) [[unlikely]] {
    TX3DField::AssignPlainValueAndReport(Source);
    return;
  }
  const Integer V = static_cast<const TSFLong &>(Source).FValue;
  const bool Differs = !(V == FValue);
  // From here the classes match and no sign rule is set, so FValue can be written directly with
  // the same result as SetValue. Changed comes last, when the new value is already visible.
  SetValueFromIsClause(false);
  FValue = V;
  if (Differs)
    Changed();
}

void TSFLong::AssignDefaultValueFromValue()
{
  StoreDefaultFromValue();
}

void TSFLong::Send(Integer Value)
{
  SendNew<TSFLong>([Value](TSFLong &F) { F.FValue = Value; });
}

// Events ------------------------------------------------------------------------------------

namespace {

// The Store functions are handed to the event classes below as the way to put a plain value into a
// field. They use SetValue, so a float or integer stored this way is subject to the field's
// non-negative rule.
void StoreBool(TSFBool &F, bool V)
{
  F.SetValue(V);
}
void StoreFloat(TSFFloat &F, Single V)
{
  F.SetValue(V);
}
void StoreDouble(TSFDouble &F, Double V)
{
  F.SetValue(V);
}
void StoreLong(TSFLong &F, Integer V)
{
  F.SetValue(V);
}

} // namespace

// Each line ties an event class to its field class, its plain value type and its store function.
// StoreDouble also serves TSFTime and StoreLong also serves TSFInt32, because those classes derive
// from TSFDouble and TSFLong and bind to their references.
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFBoolEvent, TSFBool, bool, StoreBool)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFFloatEvent, TSFFloat, Single, StoreFloat)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFDoubleEvent, TSFDouble, Double, StoreDouble)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFTimeEvent, TSFTime, Double, StoreDouble)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFLongEvent, TSFLong, Integer, StoreLong)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFInt32Event, TSFInt32, Integer, StoreLong)

} // namespace zelmar
