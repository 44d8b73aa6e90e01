/*
 * Implements the fields that hold one vector or one rotation: reading, writing, comparing,
 * copying, interpolating and sending them. One template body serves the six vector types, while
 * TSFRotation follows the same pattern with its axis and its angle in radians stored apart. XML
 * attributes have a quick reading that changes the field only when the whole text fits, whereas
 * the lexer route stores number by number. For plain values, AssignPlainValueDiffers copies and
 * tells whether anything changed, and AssignPlainValueAndReport calls Changed only in that case.
 */
#include "engine/x3d/fields/x3d_fields_vector.h"

#include <numbers>

#include "engine/base/conversions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/quaternions.h"
#include "engine/math/vectors.h"

#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_field_cast.h"

namespace zelmar {

// Reads four numbers and stops after the fourth without asking for the end of the text, so a
// caller that expects nothing more must check that itself. On failure Rotation may be partly
// filled; pass a local and copy it on success.
bool ReadQuickRotation(TX3DQuickValues &Values, TVector4 &Rotation, const TX3DReader &Reader)
{
  // With a factor of 1 the extended product is the number, rounded to the single read.
  if (Reader.AngleConversionFactor() == 1)
    return Values.ReadSingles(Rotation.Data);
  Extended Angle;
  if (!(Values.ReadSingles(std::span<Single>(Rotation.Data, 3)) && Values.ReadExtended(Angle)))
    return false;
  // The angle stays Extended until it has been multiplied, so it is rounded to single once, not
  // twice. With a factor of 0.5, an angle of 3 in the text becomes 1.5; the axis is never scaled.
  Rotation.W = ExtendedToSingle(Angle * Reader.AngleConversionFactor());
  return true;
}

template <class TVec> void TSFGenericVector<TVec>::ParseValue(TX3DLexer &Lexer, TX3DReader &)
{
  // Each component is stored as soon as it is read.
  for (Integer i = 0; i < TVec::Count; ++i) {
    // The component type picks the reader at compile time, so each number is parsed at the
    // precision it is stored in.
    if constexpr (std::is_same_v<TScalar, Single>)
      FValue[i] = ParseFloatSingle(Lexer);
    else
      FValue[i] = ParseFloatDouble(Lexer);
  }
}

namespace {

/* The vector's components and the end of the text (ParseXMLAttributeQuick's reading). */
template <class TVec> [[gnu::always_inline]] inline bool ReadVectorAlone(std::string_view Text, TVec &Vector)
{
  TX3DQuickValues Values(Text);
  if constexpr (std::is_same_v<typename TVec::TScalar, Single>)
    return Values.ReadSinglesAlone(Vector.Data);
  else
    return Values.ReadDoublesAlone(Vector.Data);
}

/* ParseXMLAttributeQuick's reading into Value, which changes only when it succeeds. */
template <class TVec> [[gnu::always_inline]] inline bool ReadVectorValue(std::string_view Text, TVec &Value)
{
  // A reading that fails midway may already have filled some components; the local keeps them out
  // of Value.
  TVec V;
  if (!ReadVectorAlone(Text, V))
    return false;
  Value = V;
  return true;
}

} // namespace

template <class TVec>
bool TSFGenericVector<TVec>::ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &)
{
  return ReadVectorValue(AttributeValue, FValue);
}

// The quick reading inline (a call to the member, a template, is not inlined for it).
template <class TVec>
void TSFGenericVector<TVec>::ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader)
{
  // The lambda is the same reading as in ParseXMLAttributeQuick; a change to one must be made to
  // the other.
  ParseXMLAttributeQuickFirstBy(AttributeValue, Reader,
                                [this](std::string_view Value) { return ReadVectorValue(Value, FValue); });
}

template <class TVec> void TSFGenericVector<TVec>::SaveToStreamValue(TX3DWriter &Writer)
{
  std::string S;
  for (Integer i = 0; i < TVec::Count; ++i) {
    // The space goes before each component but the first, so three components get two spaces and
    // none trails.
    if (i > 0)
      S += ' ';
    AppendX3DFloat(S, FValue[i]);
  }
  Writer.Write(S);
}

template <class TVec> bool TSFGenericVector<TVec>::EqualsDefaultValue() const
{
  const TSFGenericVector *D = DefaultFieldOf<TSFGenericVector>();
  if (!D)
    return false;
  // The comparison is exact: a component that is NaN makes the result false, while 0 and -0 count
  // as equal. Without a default the answer is false too.
  for (Integer i = 0; i < TVec::Count; ++i)
    if (!(D->FValue[i] == FValue[i]))
      return false;
  return true;
}

template <class TVec> bool TSFGenericVector<TVec>::Equals(const TX3DField &Other) const
{
  const auto *O = FieldOfClass(*this, Other);
  if (!O || !TX3DField::Equals(Other))
    return false;
  // Components are compared with ScalarSameValue here and with plain == in FastEqualsValue, which
  // also leaves out the base class's comparison.
  for (Integer i = 0; i < TVec::Count; ++i)
    if (!ScalarSameValue(FValue[i], O->FValue[i]))
      return false;
  return true;
}

template <class TVec> bool TSFGenericVector<TVec>::FastEqualsValue(const TX3DField &Other) const
{
  const auto *O = FieldOfClass(*this, Other);
  if (!O)
    return false;
  for (Integer i = 0; i < TVec::Count; ++i)
    if (!(FValue[i] == O->FValue[i]))
      return false;
  return true;
}

template <class TVec> void TSFGenericVector<TVec>::Assign(TPersistent *Source)
{
  // The cast is to the template instance, so a source of any class built on the same vector type
  // is accepted, not just one of this field's own class.
  const auto *S = dynamic_cast<const TSFGenericVector *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  CopyDefaultFrom(*S);
  FValue = S->FValue;
  AssignCommon(*S);
}

template <class TVec> void TSFGenericVector<TVec>::AssignValue(const TX3DField &Source)
{
  const auto *S = FieldOfClass(*this, Source);
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  FValue = S->FValue;
}

// Copies the value of Source and returns whether it differed from the old one. Going from (1, 2,
// 3) to (1, 2, 4) gives true; repeating it gives false, though the copy is still made. A NaN
// component counts as a difference each time.
template <class TVec> bool TSFGenericVector<TVec>::AssignPlainValueDiffers(const TX3DField &Source)
{
  // The static_cast below relies on this class check; other sources are left to the base class.
  if (!SameFieldClass(*this, Source)) [[unlikely]]
    return TX3DField::AssignPlainValueDiffers(Source);
  const TVec &V = static_cast<const TSFGenericVector &>(Source).FValue;
  bool Differs = false;
  // Must run before FValue is overwritten, or the two would nearly always look equal.
  for (Integer i = 0; i < TVec::Count; ++i)
    Differs |= !(FValue[i] == V[i]);
  this->SetValueFromIsClause(false);
  FValue = V;
  return Differs;
}

template <class TVec> void TSFGenericVector<TVec>::AssignPlainValueAndReport(const TX3DField &Source)
{
  // The qualified name bypasses virtual dispatch. A subclass that overrides
  // AssignPlainValueDiffers must therefore override this method as well, or its version is not
  // used here.
  if (TSFGenericVector::AssignPlainValueDiffers(Source))
    this->Changed();
}

template <class TVec> void TSFGenericVector<TVec>::AssignDefaultValueFromValue()
{
  StoreDefaultFromValue();
}

template <class TVec>
void TSFGenericVector<TVec>::AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2)
{
  const TVec &V1 = CheckedCast<TSFGenericVector>(Value1).FValue;
  const TVec &V2 = CheckedCast<TSFGenericVector>(Value2).FValue;
  const TScalar T = static_cast<TScalar>(A);
  TVec Result;
  // Going from 10 to 20 with A = 0.25 gives 10 + 10 * 0.25 = 12.5. A is not clamped, so 1.5 gives
  // 25. At A = 1 rounding may leave a result slightly off V2.
  for (Integer i = 0; i < TVec::Count; ++i)
    Result[i] = V1[i] + (V2[i] - V1[i]) * T;
  FValue = Result;
}

template <class TVec> void TSFGenericVector<TVec>::Send(const TVec &Value)
{
  // Value is captured by reference, so the lambda may only run while this call lasts.
  SendNew<TSFGenericVector>([&Value](TSFGenericVector &F) { F.FValue = Value; });
}

// The template's bodies live in this source file, so a further vector type needs its own line here
// to link elsewhere.
template class TSFGenericVector<TVector2>;
template class TSFGenericVector<TVector3>;
template class TSFGenericVector<TVector4>;
template class TSFGenericVector<TVector2Double>;
template class TSFGenericVector<TVector3Double>;
template class TSFGenericVector<TVector4Double>;

ZELMAR_X3D_FIELD_CLASS_INFO(TSFVec2f, TX3DSingleField, "SFVec2f", TSFVec2fEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFVec3f, TX3DSingleField, "SFVec3f", TSFVec3fEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFVec4f, TX3DSingleField, "SFVec4f", TSFVec4fEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFVec2d, TX3DSingleField, "SFVec2d", TSFVec2dEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFVec3d, TX3DSingleField, "SFVec3d", TSFVec3dEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFVec4d, TX3DSingleField, "SFVec4d", TSFVec4dEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFColor, TSFVec3f, "SFColor", TSFColorEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFColorRGBA, TSFVec4f, "SFColorRGBA", TSFColorRGBAEvent)

void TSFVec3f::SendComponent(Integer Index, Single ComponentValue)
{
  // Works on a copy: with the value (1, 2, 3), Index 1 and 9 as ComponentValue, (1, 9, 3) is sent.
  // Index must be 0 to 2.
  TVector3 V = Value();
  V[Index] = ComponentValue;
  Send(V);
}

// TSFRotation -------------------------------------------------------------------------------

ZELMAR_X3D_FIELD_CLASS_INFO(TSFRotation, TX3DSingleField, "SFRotation", TSFRotationEvent)

TSFRotation::TSFRotation(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DSingleField(StaticClass(), ParentNode, Exposed, Name)
{
}

TSFRotation::TSFRotation(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, const TVector3 &Axis,
                         Single RotationRad)
    : TSFRotation(ParentNode, Exposed, Name)
{
  // Axis and angle are set before the default is taken from them.
  FAxis = Axis;
  FRotationRad = RotationRad;
  AssignDefaultValueFromValue();
}

TSFRotation::TSFRotation(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, const TVector4 &Value)
    : TSFRotation(ParentNode, Exposed, Name, TVector3(Value.X, Value.Y, Value.Z), Value.W)
{
}

// X, Y and Z are the axis and W the angle in radians. The axis is stored as given, without being
// normalized.
void TSFRotation::SetValue(const TVector4 &Value)
{
  FAxis = {Value.X, Value.Y, Value.Z};
  FRotationRad = Value.W;
}

TVector4 TSFRotation::ValueDeg() const
{
  // The factor is 180 / pi: an angle of 1.5707964 comes out as about 90. The product is formed in
  // long double and rounded to single at the end.
  return {FAxis.X, FAxis.Y, FAxis.Z, Single(FRotationRad * 57.295779513082320877L)};
}

void TSFRotation::SetValueDeg(const TVector4 &Value)
{
  FAxis = {Value.X, Value.Y, Value.Z};
  // The reverse of ValueDeg, again rounded only once: 90 * pi / 180 is stored as about 1.5707964.
  FRotationRad = ExtendedToSingle(Extended(Value.W) * std::numbers::pi_v<Extended> / 180);
}

TVector3 TSFRotation::RotatedPoint(const TVector3 &Point) const
{
  // A zero vector gives no direction to turn around, so the point comes back unmoved, with a
  // warning, whatever the angle.
  if (ScalarIsZero(FAxis.X) && ScalarIsZero(FAxis.Y) && ScalarIsZero(FAxis.Z)) {
    WriteWarning("X3D", FormatWithDot("SFRotation field (%s) specifies rotation around zero vector",
                                      {DescriptiveName()}));
    return Point;
  }
  return RotatePointAroundAxisRad(FRotationRad, Point, FAxis);
}

void TSFRotation::ParseValue(TX3DLexer &Lexer, TX3DReader &Reader)
{
  for (Integer i = 0; i < 3; ++i)
    FAxis[i] = ParseFloatSingle(Lexer);
  // Only the fourth number is an angle, so only it takes the reader's factor; the product is
  // rounded to single after the multiplication.
  FRotationRad = ExtendedToSingle(ParseFloat(Lexer) * Reader.AngleConversionFactor());
}

// Flattened: the quick reading inline.
[[gnu::flatten]] void TSFRotation::ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader)
{
  ParseXMLAttributeQuickFirst<TSFRotation>(AttributeValue, Reader);
}

bool TSFRotation::ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader)
{
  TX3DQuickValues Values(AttributeValue);
  TVector4 V;
  if (Reader.AngleConversionFactor() == 1) {
    // The angle rounded to single as ReadQuickRotation rounds it with this factor.
    if (!Values.ReadSinglesAlone(V.Data))
      return false;
  } else if (!ReadQuickRotation(Values, V, Reader) || !Values.AtEnd())
    return false;
  // Reached only when all four numbers were read, so a refused text leaves both axis and angle
  // untouched.
  FAxis = TVector3{V.X, V.Y, V.Z};
  FRotationRad = V.W;
  return true;
}

void TSFRotation::SaveToStreamValue(TX3DWriter &Writer)
{
  std::string S;
  for (Integer i = 0; i < 3; ++i) {
    AppendX3DFloat(S, FAxis[i]);
    S += ' ';
  }
  // The angle is written in radians, with no conversion factor applied.
  AppendX3DFloat(S, FRotationRad);
  Writer.Write(S);
}

bool TSFRotation::EqualsDefaultValue() const
{
  // Compares the stored numbers, not the turn they describe: an angle of 0 around X and an angle
  // of 0 around Y are different values here and in the other comparisons of this class.
  const TSFRotation *D = DefaultFieldOf<TSFRotation>();
  return D && D->FAxis.X == FAxis.X && D->FAxis.Y == FAxis.Y && D->FAxis.Z == FAxis.Z &&
         D->FRotationRad == FRotationRad;
}

bool TSFRotation::Equals(const TX3DField &Other) const
{
  const TSFRotation *O = FieldOfClass(*this, Other);
  return O && TX3DField::Equals(Other) && ScalarSameValue(FAxis.X, O->FAxis.X) &&
         ScalarSameValue(FAxis.Y, O->FAxis.Y) && ScalarSameValue(FAxis.Z, O->FAxis.Z) &&
         ScalarSameValue(FRotationRad, O->FRotationRad);
}

bool TSFRotation::FastEqualsValue(const TX3DField &Other) const
{
  const TSFRotation *O = FieldOfClass(*this, Other);
  return O && FAxis.X == O->FAxis.X && FAxis.Y == O->FAxis.Y && FAxis.Z == O->FAxis.Z &&
         FRotationRad == O->FRotationRad;
}

void TSFRotation::Assign(TPersistent *Source)
{
  const TSFRotation *S = dynamic_cast<const TSFRotation *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  FAxis = S->FAxis;
  FRotationRad = S->FRotationRad;
  AssignCommon(*S);
}

void TSFRotation::AssignValue(const TX3DField &Source)
{
  const TSFRotation *S = FieldOfClass(*this, Source);
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  FAxis = S->FAxis;
  FRotationRad = S->FRotationRad;
}

bool TSFRotation::AssignPlainValueDiffers(const TX3DField &Source)
{
  if (!SameFieldClass(*this, Source)) [[unlikely]]
    return TX3DField::AssignPlainValueDiffers(Source);
  const auto &S = static_cast<const TSFRotation &>(Source);
  // Taken before the copy below, which would otherwise hide the difference. A change of the angle
  // alone is enough.
  const bool Differs = !(FAxis.X == S.FAxis.X && FAxis.Y == S.FAxis.Y && FAxis.Z == S.FAxis.Z &&
                         FRotationRad == S.FRotationRad);
  SetValueFromIsClause(false);
  FAxis = S.FAxis;
  FRotationRad = S.FRotationRad;
  return Differs;
}

void TSFRotation::AssignPlainValueAndReport(const TX3DField &Source)
{
  // Qualified for the same reason as in the vector template: the call is bound to this class's
  // version.
  if (TSFRotation::AssignPlainValueDiffers(Source))
    Changed();
}

void TSFRotation::AssignDefaultValueFromValue()
{
  StoreDefaultFromValue();
}

void TSFRotation::AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2)
{
  // Both ends are copied out before SetValue, so either source may be this field itself.
  const TVector4 V1 = CheckedCast<TSFRotation>(Value1).Value();
  const TVector4 V2 = CheckedCast<TSFRotation>(Value2).Value();
  // Interpolates along the rotation instead of number by number as the vectors do; A is narrowed
  // to single first.
  SetValue(SLerp(Single(A), V1, V2));
}

void TSFRotation::Send(const TVector4 &Value)
{
  // The temporary carries this field's node and name but is not exposed. This field's own axis and
  // angle are not written here.
  TSFRotation Temp(ParentNode(), false, Name()); // no default: the value only
  Temp.SetValue(Value);
  TX3DField::Send(Temp);
}

// Events ------------------------------------------------------------------------------------

namespace {

// One template serves the vector and colour events; the parameter type follows the field's TValue.
template <class TField> void StoreVector(TField &F, const typename TField::TValue &V)
{
  F.SetValue(V);
}

// Here the event's vector is split into axis and angle by SetValue, with W in radians.
void StoreRotation(TSFRotation &F, const TVector4 &V)
{
  F.SetValue(V);
}

} // namespace

ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFVec2fEvent, TSFVec2f, const TVector2 &, StoreVector)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFVec3fEvent, TSFVec3f, const TVector3 &, StoreVector)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFVec4fEvent, TSFVec4f, const TVector4 &, StoreVector)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFVec2dEvent, TSFVec2d, const TVector2Double &, StoreVector)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFVec3dEvent, TSFVec3d, const TVector3Double &, StoreVector)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFVec4dEvent, TSFVec4d, const TVector4Double &, StoreVector)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFColorEvent, TSFColor, const TVector3 &, StoreVector)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFColorRGBAEvent, TSFColorRGBA, const TVector4 &, StoreVector)

ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFRotationEvent, TSFRotation, const TVector4 &, StoreRotation)

} // namespace zelmar
