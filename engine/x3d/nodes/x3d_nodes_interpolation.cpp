#include "engine/x3d/nodes/x3d_nodes_interpolation.h"

#include <cmath>
#include <memory>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/math/colors.h"
#include "engine/math/quaternions.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"

namespace zelmar {

// TAbstractInterpolatorNode, TAbstractCommonInterpolatorNode -----------------------------------

Integer TAbstractInterpolatorNode::KeyRange(Single Fraction, Single &T) const
{
  return zelmar::KeyRange(FdKey->Items(), Fraction, T);
}

void TAbstractCommonInterpolatorNode::AfterCreate()
{
  TAbstractInterpolatorNode::AfterCreate();
  FEventValueChanged = EventByName("value_changed");
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TAbstractCommonInterpolatorNode::ReceiveSetFraction>(this));
}

Integer TAbstractCommonInterpolatorNode::KeyValueCount()
{
  throw EInternalError("TAbstractCommonInterpolatorNode.KeyValueCount is abstract");
}

void TAbstractCommonInterpolatorNode::InterpolateKeyValue(TX3DField &, Integer, Integer, Single)
{
  throw EInternalError("TAbstractCommonInterpolatorNode.InterpolateKeyValue is abstract");
}

void TAbstractCommonInterpolatorNode::AssignKeyValue(TX3DField &, Integer)
{
  throw EInternalError("TAbstractCommonInterpolatorNode.AssignKeyValue is abstract");
}

std::unique_ptr<TX3DField> TAbstractCommonInterpolatorNode::CreateOutputValue()
{
  return CreateUndefinedField(FEventValueChanged->FieldClass(), this, false, "");
}

bool TAbstractCommonInterpolatorNode::KeyValueAvailable(Integer Index)
{
  if (Index < KeyValueCount())
    return true;
  WriteWarningUncategorized("Not enough key values for interpolator \"" + DescriptiveName() + "\"");
  return false;
}

void TAbstractCommonInterpolatorNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value,
                                                         const TX3DTime &Time)
{
  if (!FEventValueChanged->SendNeeded())
    return;
  const Integer KeyCount = Integer(FdKey->Items().Count());
  if (KeyCount == 0)
    return;

  const Int64 Depth = FDepth;
  ++FDepth;
  struct TDepthGuard {
    Int64 &Depth;
    ~TDepthGuard() { --Depth; }
  } Guard{FDepth};
  if (Int64(FOutputValues.size()) < Depth + 1)
    FOutputValues.resize(std::size_t(Depth + 1));
  if (!FOutputValues[std::size_t(Depth)])
    FOutputValues[std::size_t(Depth)] = CreateOutputValue();
  TX3DField &Output = *FOutputValues[std::size_t(Depth)];

  const Single Fraction = static_cast<const TSFFloat &>(Value).Value();
  Single T = 0;
  const Integer I = KeyRange(Fraction, T);
  bool Assigned = false;
  if (I == 0) {
    if ((Assigned = KeyValueAvailable(0)))
      AssignKeyValue(Output, 0);
  } else if (I == KeyCount) {
    if ((Assigned = KeyValueAvailable(KeyCount - 1)))
      AssignKeyValue(Output, KeyCount - 1);
  } else {
    switch (Interpolation()) {
    case inLinear:
      if ((Assigned = KeyValueAvailable(I)))
        InterpolateKeyValue(Output, I - 1, I, T);
      break;
    case inStep:
      if ((Assigned = KeyValueAvailable(I - 1)))
        AssignKeyValue(Output, I - 1);
      break;
    default:
      throw EInternalError("TAbstractCommonInterpolatorNode:Interpolation?");
    }
  }
  if (Assigned) {
    Output.SetPartialSend(Value.PartialSend());
    FEventValueChanged->Send(Output, Time);
  }
}

// Helpers of the node classes ------------------------------------------------------------------

namespace {

template <class TList> Integer ValuesPerKey(const TList &KeyValues, const TSingleList &Keys)
{
  return Keys.Count() == 0 ? 0 : Integer(KeyValues.Count() / Keys.Count());
}

/* The output list := the ValuesPerKey items of key Index. */
template <class TList>
void AssignKeyItems(TList &Output, const TList &KeyValues, Integer PerKey, Integer Index)
{
  Output.Clear();
  for (Integer K = 0; K < PerKey; ++K)
    Output.Add(KeyValues[Int64(Index) * PerKey + K]);
}

/* The output list := Lerp(item k of key Index1, item k of key Index2) for each k. */
template <class TList, class TLerp>
void LerpKeyItems(TList &Output, const TList &KeyValues, Integer PerKey, Integer Index1, Integer Index2,
                  TLerp &&Lerp)
{
  Output.SetCount(PerKey);
  for (Integer K = 0; K < PerKey; ++K)
    Output[K] = Lerp(KeyValues[Int64(Index1) * PerKey + K], KeyValues[Int64(Index2) * PerKey + K]);
}

template <class TVec> TVec LerpVec(Single T, const TVec &A, const TVec &B)
{
  return A + (B - A) * T;
}

} // namespace

// Single-valued interpolators ------------------------------------------------------------------

Integer TColorInterpolatorNode::KeyValueCount()
{
  return Integer(FdKeyValue->Items().Count());
}
void TColorInterpolatorNode::InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2, Single T)
{
  static_cast<TSFColor &>(Output).SetValue(
      LerpRgbInHsv(T, FdKeyValue->Items()[Index1], FdKeyValue->Items()[Index2]));
}
void TColorInterpolatorNode::AssignKeyValue(TX3DField &Output, Integer Index)
{
  static_cast<TSFColor &>(Output).SetValue(FdKeyValue->Items()[Index]);
}

Integer TPositionInterpolatorNode::KeyValueCount()
{
  return Integer(FdKeyValue->Items().Count());
}
void TPositionInterpolatorNode::InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2,
                                                    Single T)
{
  static_cast<TSFVec3f &>(Output).SetValue(
      LerpVec(T, FdKeyValue->Items()[Index1], FdKeyValue->Items()[Index2]));
}
void TPositionInterpolatorNode::AssignKeyValue(TX3DField &Output, Integer Index)
{
  static_cast<TSFVec3f &>(Output).SetValue(FdKeyValue->Items()[Index]);
}

TVector3 TPositionInterpolatorNode::Interpolate(Single Fraction) const
{
  const TVector3List &Values = FdKeyValue->Items();
  if (FdKey->Items().Count() == 0) {
    WriteWarningUncategorized(
        "TPositionInterpolatorNode has no keys, cannot interpolate, returning position = zero");
    return TVector3();
  }
  Single T = 0;
  const Integer I = KeyRange(Fraction, T);
  if (I == 0)
    return Values[0];
  if (I == Integer(Values.Count()))
    return Values[Values.Count() - 1];
  return LerpVec(T, Values[I - 1], Values[I]);
}

Integer TPositionInterpolator2DNode::KeyValueCount()
{
  return Integer(FdKeyValue->Items().Count());
}
void TPositionInterpolator2DNode::InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2,
                                                      Single T)
{
  static_cast<TSFVec2f &>(Output).SetValue(
      LerpVec(T, FdKeyValue->Items()[Index1], FdKeyValue->Items()[Index2]));
}
void TPositionInterpolator2DNode::AssignKeyValue(TX3DField &Output, Integer Index)
{
  static_cast<TSFVec2f &>(Output).SetValue(FdKeyValue->Items()[Index]);
}

Integer TScalarInterpolatorNode::KeyValueCount()
{
  return Integer(FdKeyValue->Items().Count());
}
void TScalarInterpolatorNode::InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2, Single T)
{
  const Single A = FdKeyValue->Items()[Index1];
  const Single B = FdKeyValue->Items()[Index2];
  static_cast<TSFFloat &>(Output).SetValue(A + (B - A) * T);
}
void TScalarInterpolatorNode::AssignKeyValue(TX3DField &Output, Integer Index)
{
  static_cast<TSFFloat &>(Output).SetValue(FdKeyValue->Items()[Index]);
}

Integer TOrientationInterpolatorNode::KeyValueCount()
{
  return Integer(FdKeyValue->Items().Count());
}

TVector4 TOrientationInterpolatorNode::KeyValueRotation(Integer Index) const
{
  const TVector4 &V = FdKeyValue->Items()[Index];
  if (!KeyValueQuaternions())
    return V;
  TQuaternion Q;
  Q.SetData(V);
  return Q.ToAxisAngle();
}

TVector4 TOrientationInterpolatorNode::LerpKeyValues(Integer Index1, Integer Index2, Single T) const
{
  const TVector4 &A = FdKeyValue->Items()[Index1];
  const TVector4 &B = FdKeyValue->Items()[Index2];
  if (!KeyValueQuaternions())
    return SLerp(T, A, B);
  TQuaternion QA, QB;
  QA.SetData(A);
  QB.SetData(B);
  return SLerp(T, QA, QB).ToAxisAngle();
}

void TOrientationInterpolatorNode::InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2,
                                                       Single T)
{
  static_cast<TSFRotation &>(Output).SetValue(LerpKeyValues(Index1, Index2, T));
}
void TOrientationInterpolatorNode::AssignKeyValue(TX3DField &Output, Integer Index)
{
  static_cast<TSFRotation &>(Output).SetValue(KeyValueRotation(Index));
}

TVector4 TOrientationInterpolatorNode::Interpolate(Single Fraction) const
{
  if (FdKey->Items().Count() == 0) {
    WriteWarningUncategorized(
        "TOrientationInterpolatorNode has no keys, cannot interpolate, returning rotation = zero");
    return TVector4();
  }
  Single T = 0;
  const Integer I = KeyRange(Fraction, T);
  const Integer Count = Integer(FdKeyValue->Items().Count());
  if (I == 0)
    return KeyValueRotation(0);
  if (I == Count)
    return KeyValueRotation(Count - 1);
  return LerpKeyValues(I - 1, I, T);
}

// Multiple-valued interpolators -----------------------------------------------------------------

Integer TColorSetInterpolatorNode::KeyValueCount()
{
  const Integer PerKey = ValuesPerKey(FdKeyValue->Items(), FdKey->Items());
  return PerKey == 0 ? 0 : Integer(FdKeyValue->Items().Count()) / PerKey;
}
void TColorSetInterpolatorNode::InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2,
                                                    Single T)
{
  LerpKeyItems(static_cast<TMFColor &>(Output).Items(), FdKeyValue->Items(),
               ValuesPerKey(FdKeyValue->Items(), FdKey->Items()), Index1, Index2,
               [T](const TVector3 &A, const TVector3 &B) { return LerpRgbInHsv(T, A, B); });
}
void TColorSetInterpolatorNode::AssignKeyValue(TX3DField &Output, Integer Index)
{
  AssignKeyItems(static_cast<TMFColor &>(Output).Items(), FdKeyValue->Items(),
                 ValuesPerKey(FdKeyValue->Items(), FdKey->Items()), Index);
}

Integer TCoordinateInterpolatorNode::KeyValueCount()
{
  const Integer PerKey = ValuesPerKey(FdKeyValue->Items(), FdKey->Items());
  return PerKey == 0 ? 0 : Integer(FdKeyValue->Items().Count()) / PerKey;
}
void TCoordinateInterpolatorNode::InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2,
                                                      Single T)
{
  LerpKeyItems(static_cast<TMFVec3f &>(Output).Items(), FdKeyValue->Items(),
               ValuesPerKey(FdKeyValue->Items(), FdKey->Items()), Index1, Index2,
               [T](const TVector3 &A, const TVector3 &B) { return LerpVec(T, A, B); });
}
void TCoordinateInterpolatorNode::AssignKeyValue(TX3DField &Output, Integer Index)
{
  AssignKeyItems(static_cast<TMFVec3f &>(Output).Items(), FdKeyValue->Items(),
                 ValuesPerKey(FdKeyValue->Items(), FdKey->Items()), Index);
}

Integer TCoordinateInterpolator2DNode::KeyValueCount()
{
  const Integer PerKey = ValuesPerKey(FdKeyValue->Items(), FdKey->Items());
  return PerKey == 0 ? 0 : Integer(FdKeyValue->Items().Count()) / PerKey;
}
void TCoordinateInterpolator2DNode::InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2,
                                                        Single T)
{
  LerpKeyItems(static_cast<TMFVec2f &>(Output).Items(), FdKeyValue->Items(),
               ValuesPerKey(FdKeyValue->Items(), FdKey->Items()), Index1, Index2,
               [T](const TVector2 &A, const TVector2 &B) { return LerpVec(T, A, B); });
}
void TCoordinateInterpolator2DNode::AssignKeyValue(TX3DField &Output, Integer Index)
{
  AssignKeyItems(static_cast<TMFVec2f &>(Output).Items(), FdKeyValue->Items(),
                 ValuesPerKey(FdKeyValue->Items(), FdKey->Items()), Index);
}

Integer TNormalInterpolatorNode::KeyValueCount()
{
  const Integer PerKey = ValuesPerKey(FdKeyValue->Items(), FdKey->Items());
  return PerKey == 0 ? 0 : Integer(FdKeyValue->Items().Count()) / PerKey;
}
void TNormalInterpolatorNode::InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2, Single T)
{
  LerpKeyItems(static_cast<TMFVec3f &>(Output).Items(), FdKeyValue->Items(),
               ValuesPerKey(FdKeyValue->Items(), FdKey->Items()), Index1, Index2,
               [T](const TVector3 &A, const TVector3 &B) {
                 const TVector3 V = LerpVec(T, A, B);
                 const Single Length = V.Length();
                 return Length != 0 ? V * (1 / Length) : V;
               });
}
void TNormalInterpolatorNode::AssignKeyValue(TX3DField &Output, Integer Index)
{
  AssignKeyItems(static_cast<TMFVec3f &>(Output).Items(), FdKeyValue->Items(),
                 ValuesPerKey(FdKeyValue->Items(), FdKey->Items()), Index);
}

Integer TVectorInterpolatorNode::KeyValueCount()
{
  const Integer PerKey = ValuesPerKey(FdKeyValue->Items(), FdKey->Items());
  return PerKey == 0 ? 0 : Integer(FdKeyValue->Items().Count()) / PerKey;
}
void TVectorInterpolatorNode::InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2, Single T)
{
  LerpKeyItems(static_cast<TMFFloat &>(Output).Items(), FdKeyValue->Items(),
               ValuesPerKey(FdKeyValue->Items(), FdKey->Items()), Index1, Index2,
               [T](Single A, Single B) { return A + (B - A) * T; });
}
void TVectorInterpolatorNode::AssignKeyValue(TX3DField &Output, Integer Index)
{
  AssignKeyItems(static_cast<TMFFloat &>(Output).Items(), FdKeyValue->Items(),
                 ValuesPerKey(FdKeyValue->Items(), FdKey->Items()), Index);
}

} // namespace zelmar
