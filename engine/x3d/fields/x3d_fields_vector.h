#pragma once
// The single fields holding one vector: SFVec2f, SFVec3f, SFVec4f, their double
// forms SFVec2d, SFVec3d, SFVec4d, and the colours SFColor (a TSFVec3f) and
// SFColorRGBA (a TSFVec4f), and the rotation SFRotation, with their event classes. The value is stored
// inline; the text form is the components separated by spaces, the same in both encodings.

#include <string>
#include <type_traits>

#include "engine/math/vectors_generic.h"
#include "engine/x3d/fields/x3d_events.h"

namespace zelmar {

/* The components of a vector read by TX3DQuickValues, in the vector's precision
   (as TSFGenericVector::ParseValue reads them). */
template <class TVec> bool ReadQuickVector(TX3DQuickValues &Values, TVec &Vector)
{
  if constexpr (std::is_same_v<typename TVec::TScalar, Single>)
    return Values.ReadSingles(Vector.Data);
  else
    return Values.ReadDoubles(Vector.Data);
}

/* An axis and an angle (w) read by TX3DQuickValues, the angle multiplied by the
   reader's angle factor (as TSFRotation::ParseValue reads them). */
bool ReadQuickRotation(TX3DQuickValues &Values, TVector4 &Rotation, const TX3DReader &Reader);

/* A field of one vector of type TVec (TVector3, TVector2Double ...). */
template <class TVec> class TSFGenericVector : public TX3DSingleField {
public:
  using TValue = TVec;
  using TScalar = typename TVec::TScalar;

  const TVec &Value() const { return FValue; }
  void SetValue(const TVec &Value) { FValue = Value; }
  /* A zero vector when there is no default. */
  const TVec &DefaultValue() const
  {
    static const TVec Zero{};
    const auto *D = this->template DefaultFieldOf<TSFGenericVector>();
    return D ? D->FValue : Zero;
  }
  bool DefaultValueExists() const { return DefaultField() != nullptr; }

  /* The components in order, each a number token; no unit conversion. */
  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  void ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader) override;
  bool ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader) final;
  /* The components joined by one space (the same text in both encodings). */
  void SaveToStreamValue(TX3DWriter &Writer) override;
  bool EqualsDefaultValue() const override;
  /* The same name, a field of this vector type, every component the same within
     the tolerance of the precision. */
  bool Equals(const TX3DField &Other) const override;
  bool FastEqualsValue(const TX3DField &Other) const override;
  /* From a field of this vector type: value, default and the common part. */
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { ClearDefault(); }
  /* Component by component, in the precision of the vector. */
  void AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2) override;
  bool CanAssignLerp() const override { return true; }
  using TX3DField::Send;
  /* Sends Value through the field (a new field of the field's own class). */
  void Send(const TVec &Value);

protected:
  TSFGenericVector(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
      : TX3DSingleField(Class, ParentNode, Exposed, Name)
  {
  }
  bool AssignPlainValueDiffers(const TX3DField &Source) override;
  void AssignPlainValueAndReport(const TX3DField &Source) override;
  /* The constructor taking the value: it is also the default. */
  void InitValue(const TVec &Value)
  {
    FValue = Value;
    AssignDefaultValueFromValue();
  }

private:
  TVec FValue{};
};

extern template class TSFGenericVector<TVector2>;
extern template class TSFGenericVector<TVector3>;
extern template class TSFGenericVector<TVector4>;
extern template class TSFGenericVector<TVector2Double>;
extern template class TSFGenericVector<TVector3Double>;
extern template class TSFGenericVector<TVector4Double>;

/* One concrete vector field class: the undefined constructor, the one with a value,
   the one its descendants pass their class to, and the members given after TVec. */
#define ZELMAR_X3D_VECTOR_FIELD(Class, Base, TVec, ...)                                                      \
  class Class : public Base {                                                                                \
    ZELMAR_X3D_FIELD_CLASS()                                                                                 \
  public:                                                                                                    \
    Class(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)                                             \
        : Base(StaticClass(), ParentNode, Exposed, Name)                                                     \
    {                                                                                                        \
    }                                                                                                        \
    Class(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, const TVec &Value)                          \
        : Class(ParentNode, Exposed, Name)                                                                   \
    {                                                                                                        \
      this->InitValue(Value);                                                                                \
    }                                                                                                        \
    __VA_ARGS__                                                                                              \
                                                                                                             \
  protected:                                                                                                 \
    Class(TX3DFieldClass Class_, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)                      \
        : Base(Class_, ParentNode, Exposed, Name)                                                            \
    {                                                                                                        \
    }                                                                                                        \
  };

ZELMAR_X3D_VECTOR_FIELD(TSFVec2f, TSFGenericVector<TVector2>, TVector2)
ZELMAR_X3D_VECTOR_FIELD(TSFVec3f, TSFGenericVector<TVector3>, TVector3,
                        /* Send of the current value with the component Index (0..2) replaced. */
                        void SendComponent(Integer Index, Single ComponentValue);)
ZELMAR_X3D_VECTOR_FIELD(TSFVec4f, TSFGenericVector<TVector4>, TVector4)
ZELMAR_X3D_VECTOR_FIELD(TSFVec2d, TSFGenericVector<TVector2Double>, TVector2Double)
ZELMAR_X3D_VECTOR_FIELD(TSFVec3d, TSFGenericVector<TVector3Double>, TVector3Double)
ZELMAR_X3D_VECTOR_FIELD(TSFVec4d, TSFGenericVector<TVector4Double>, TVector4Double)
/* Red, green, blue; not clamped. */
ZELMAR_X3D_VECTOR_FIELD(TSFColor, TSFVec3f, TVector3)
/* Red, green, blue, alpha; not clamped. */
ZELMAR_X3D_VECTOR_FIELD(TSFColorRGBA, TSFVec4f, TVector4)

/* A rotation: an axis (stored as received, never normalised) and an angle in radians. */
class TSFRotation : public TX3DSingleField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TSFRotation(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TSFRotation(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, const TVector3 &Axis,
              Single RotationRad);
  /* "CreateFromVector": axis in x, y, z, the angle in w. */
  TSFRotation(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, const TVector4 &Value);

  const TVector3 &Axis() const { return FAxis; }
  void SetAxis(const TVector3 &Value) { FAxis = Value; }
  Single RotationRad() const { return FRotationRad; }
  void SetRotationRad(Single Value) { FRotationRad = Value; }
  bool DefaultValueExists() const { return DefaultField() != nullptr; }
  /* The vector form: the axis and the angle in radians (w). */
  TVector4 Value() const { return {FAxis.X, FAxis.Y, FAxis.Z, FRotationRad}; }
  void SetValue(const TVector4 &Value);
  /* The vector form with the angle in degrees. */
  TVector4 ValueDeg() const;
  void SetValueDeg(const TVector4 &Value);
  /* Point rotated around the axis through the origin; a zero axis warns and keeps the point. */
  TVector3 RotatedPoint(const TVector3 &Point) const;

  /* Four numbers; the angle multiplied by the reader's angle factor. */
  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  void ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader) override;
  bool ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader) final;
  /* The axis and the angle in radians, separated by spaces. */
  void SaveToStreamValue(TX3DWriter &Writer) override;
  bool EqualsDefaultValue() const override;
  bool Equals(const TX3DField &Other) const override;
  bool FastEqualsValue(const TX3DField &Other) const override;
  /* Copies the value only (this field's default stays), then the common part. */
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { ClearDefault(); }
  /* Spherical interpolation (the short way round for equal axes). */
  void AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2) override;
  bool CanAssignLerp() const override { return true; }
  using TX3DField::Send;
  void Send(const TVector4 &Value);

protected:
  bool AssignPlainValueDiffers(const TX3DField &Source) override;
  void AssignPlainValueAndReport(const TX3DField &Source) override;

private:
  TVector3 FAxis{};
  Single FRotationRad = 0;
};

ZELMAR_X3D_TYPED_EVENT_CLASS(TSFVec2fEvent, const TVector2 &)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFVec3fEvent, const TVector3 &)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFVec4fEvent, const TVector4 &)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFVec2dEvent, const TVector2Double &)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFVec3dEvent, const TVector3Double &)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFVec4dEvent, const TVector4Double &)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFColorEvent, const TVector3 &)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFColorRGBAEvent, const TVector4 &)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFRotationEvent, const TVector4 &)

} // namespace zelmar
