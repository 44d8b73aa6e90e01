#pragma once
// The single fields holding one scalar: SFBool, SFFloat, SFDouble, SFTime, SFLong
// (the VRML 1.0 name of a 32-bit integer) and SFInt32, with their event classes.
//
// Each class has the undefined constructor (ParentNode, Exposed, Name) (value zero or
// false, no default) and one taking the initial value, which is also the default.

#include <string>

#include "engine/x3d/fields/x3d_events.h"

namespace zelmar {

class TSFBool : public TX3DSingleField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TSFBool(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TSFBool(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, bool Value);

  bool Value() const { return FValue; }
  void SetValue(bool Value) { FValue = Value; }
  bool DefaultValue() const
  {
    const TSFBool *D = DefaultFieldOf<TSFBool>();
    return D ? D->FValue : false;
  }
  bool DefaultValueExists() const { return DefaultField() != nullptr; }

  /* TRUE or FALSE (true or false in X3D); 1 and 0 too, with a warning from VRML 2.0 on. */
  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  void ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader) override;
  bool ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader) final;
  /* "TRUE"/"FALSE" classic, "true"/"false" XML. */
  void SaveToStreamValue(TX3DWriter &Writer) override;
  bool EqualsDefaultValue() const override;
  bool Equals(const TX3DField &Other) const override;
  bool FastEqualsValue(const TX3DField &Other) const override;
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { ClearDefault(); }
  using TX3DField::Send;
  /* Sends Value through the field (a new field of its class, with PartialSend). */
  void Send(bool Value, TPartialSend *PartialSend = nullptr);

protected:
  TSFBool(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);

  bool AssignPlainValueDiffers(const TX3DField &Source) override;
  void AssignPlainValueAndReport(const TX3DField &Source) override;

private:
  bool FValue = false;
};

class TSFFloat : public TX3DSingleField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TSFFloat(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TSFFloat(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, Single Value);

  Single Value() const { return FValue; }
  /* With MustBeNonnegative, a negative value is stored negated, with a warning. */
  void SetValue(Single Value)
  {
    if (FMustBeNonnegative && Value < 0) [[unlikely]]
      SetNegativeValue(Value);
    else
      FValue = Value;
  }
  /* Stores Value as it is. */
  void SetValueDirect(Single Value) { FValue = Value; }
  bool MustBeNonnegative() const { return FMustBeNonnegative; }
  /* Switching it on negates a negative value, with a warning. */
  void SetMustBeNonnegative(bool Value);
  /* The value is an angle: parsing multiplies it by the reader's angle factor. */
  bool Angle() const { return FAngle; }
  void SetAngle(bool Value) { FAngle = Value; }
  Single DefaultValue() const
  {
    const TSFFloat *D = DefaultFieldOf<TSFFloat>();
    return D ? D->FValue : 0;
  }
  bool DefaultValueExists() const { return DefaultField() != nullptr; }

  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  void ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader) override;
  bool ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader) final;
  void SaveToStreamValue(TX3DWriter &Writer) override;
  bool EqualsDefaultValue() const override;
  bool Equals(const TX3DField &Other) const override;
  bool FastEqualsValue(const TX3DField &Other) const override;
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { ClearDefault(); }
  void AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2) override;
  bool CanAssignLerp() const override { return true; }
  using TX3DField::Send;
  void Send(Single Value);

protected:
  TSFFloat(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);

  bool AssignPlainValueDiffers(const TX3DField &Source) override;
  void AssignPlainValueAndReport(const TX3DField &Source) override;
  TX3DEventReceive OwnReceiver() override
  {
    return TX3DEventReceive::Method<&TSFFloat::ExposedFloatReceive>(this);
  }

private:
  /* SetValue of a negative value to a field that must be non-negative. */
  void SetNegativeValue(Single Value);
  /* ExposedEventReceive with a plain SFFloat compared and copied in the same call (a
     class overriding AssignPlainValueAndReport below this one overrides OwnReceiver too). */
  void ExposedFloatReceive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  /* The plain value V of another SFFloat taken (no IS clause), the change reported when
     it differs. */
  inline void TakePlainValueAndReport(Single V);

  Single FValue = 0;
  bool FMustBeNonnegative = false;
  bool FAngle = false;
};

class TSFDouble : public TX3DSingleField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TSFDouble(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TSFDouble(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, Double Value);

  Double Value() const { return FValue; }
  void SetValue(Double Value) { FValue = Value; }
  bool Angle() const { return FAngle; }
  void SetAngle(bool Value) { FAngle = Value; }
  Double DefaultValue() const
  {
    const TSFDouble *D = DefaultFieldOf<TSFDouble>();
    return D ? D->FValue : 0;
  }
  bool DefaultValueExists() const { return DefaultField() != nullptr; }

  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  void ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader) override;
  bool ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader) final;
  void SaveToStreamValue(TX3DWriter &Writer) override;
  bool EqualsDefaultValue() const override;
  bool Equals(const TX3DField &Other) const override;
  bool FastEqualsValue(const TX3DField &Other) const override;
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { ClearDefault(); }
  void AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2) override;
  bool CanAssignLerp() const override { return true; }
  using TX3DField::Send;
  void Send(Double Value);

protected:
  TSFDouble(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);

  bool AssignPlainValueDiffers(const TX3DField &Source) override;
  void AssignPlainValueAndReport(const TX3DField &Source) override;

private:
  Double FValue = 0;
  bool FAngle = false;
};

/* Seconds; a TSFDouble of another type name and event class. */
class TSFTime : public TSFDouble {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TSFTime(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TSFTime(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, Double Value);
};

class TSFLong : public TX3DSingleField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TSFLong(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TSFLong(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, Integer Value);

  Integer Value() const { return FValue; }
  /* With MustBeNonnegative, a negative value is stored negated, with a warning. */
  void SetValue(Integer Value);
  bool MustBeNonnegative() const { return FMustBeNonnegative; }
  void SetMustBeNonnegative(bool Value);
  Integer DefaultValue() const
  {
    const TSFLong *D = DefaultFieldOf<TSFLong>();
    return D ? D->FValue : 0;
  }
  bool DefaultValueExists() const { return DefaultField() != nullptr; }

  /* An integer token; outside the 32-bit range: a warning and -1. */
  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  void ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader) override;
  bool ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader) final;
  void SaveToStreamValue(TX3DWriter &Writer) override;
  bool EqualsDefaultValue() const override;
  bool Equals(const TX3DField &Other) const override;
  bool FastEqualsValue(const TX3DField &Other) const override;
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { ClearDefault(); }
  using TX3DField::Send;
  void Send(Integer Value);

protected:
  TSFLong(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);

  bool AssignPlainValueDiffers(const TX3DField &Source) override;
  void AssignPlainValueAndReport(const TX3DField &Source) override;

private:
  bool FMustBeNonnegative = false;
  Integer FValue = 0;
};

class TSFInt32 : public TSFLong {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TSFInt32(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TSFInt32(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, Integer Value);
};

ZELMAR_X3D_TYPED_EVENT_CLASS(TSFBoolEvent, bool)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFFloatEvent, Single)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFDoubleEvent, Double)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFTimeEvent, Double)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFLongEvent, Integer)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFInt32Event, Integer)

} // namespace zelmar
