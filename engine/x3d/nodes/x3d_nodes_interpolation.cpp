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

void TAbstractInterpolatorNode::KeyValuesWarning(const std::string &Message,
                                                 const std::string &Category) const
{
  if (FKeyValuesWarningGiven)
    return;
  FKeyValuesWarningGiven = true;
  if (Category.empty())
    WriteWarningUncategorized(Message);
  else
    WriteWarning(Category, Message);
}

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
  KeyValuesWarning("Not enough key values for interpolator \"" + DescriptiveName() + "\"");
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
    KeyValuesWarning("TPositionInterpolatorNode has no keys, cannot interpolate, returning position = zero");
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
    KeyValuesWarning(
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

// Spline and squad interpolators, EaseInEaseOut ------------------------------------------------
//
// The spline interpolators follow the Hermite spline of the X3D standard (ISO/IEC 19775-1,
// the non-linear interpolation of the Interpolation component). With N keys t_i and key values
// v_i, the tangent T_i at key i is:
// - keyVelocity with N items: keyVelocity_i; with 2 items (N above 2): the first and last
//   tangents are those two, the others are computed as below;
// - else at an inner key (v_(i+1) - v_(i-1)) / 2; at the first and last key of a closed
//   spline (closed TRUE and the first and last key values equal, 3 keys or more)
//   (v_1 - v_(N-2)) / 2, of an open one zero.
// normalizeVelocity TRUE scales each given velocity to the length D, the sum of the
// distances between consecutive key values (a zero velocity stays zero).
// For keys that are not evenly spaced, the tangent leaving key i is T_i scaled by
// 2 (t_(i+1) - t_i) / (t_(i+1) - t_(i-1)) and the one arriving at key i by
// 2 (t_i - t_(i-1)) / (t_(i+1) - t_(i-1)) (the intervals of the other end for the ends of
// a closed spline; no scaling where there is no interval on one side). Between keys i and
// i+1 with s the fraction within the range, the value is
//   h00(s) v_i + h10(s) Tout_i + h01(s) v_(i+1) + h11(s) Tin_(i+1)
// with the cubic Hermite basis h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s,
// h01 = -2s^3 + 3s^2, h11 = s^3 - s^2. Before the first key and after the last the
// first and last key values are sent. Nothing is allocated per event.

namespace {

Single SplineValueLength(Single V)
{
  return std::fabs(V);
}
Single SplineValueLength(const TVector2 &V)
{
  return V.Length();
}
Single SplineValueLength(const TVector3 &V)
{
  return V.Length();
}
bool SplineSameValue(Single A, Single B)
{
  return A == B;
}
bool SplineSameValue(const TVector2 &A, const TVector2 &B)
{
  return TVector2::PerfectlyEquals(A, B);
}
bool SplineSameValue(const TVector3 &A, const TVector3 &B)
{
  return TVector3::PerfectlyEquals(A, B);
}

template <class TValue, class TList>
bool SplineInterpolate(const TSingleList &Keys, const TList &Values, const TList &Velocities, bool Closed,
                       bool NormalizeVelocity, Single Fraction, TValue &Result)
{
  const Integer N = Integer(Keys.Count());
  if (N == 0 || Values.Count() < N)
    return false;
  Single S = 0;
  const Integer I = zelmar::KeyRange(Keys, Fraction, S);
  if (I == 0) {
    Result = Values[0];
    return true;
  }
  if (I == N) {
    Result = Values[N - 1];
    return true;
  }
  const bool Loop = Closed && N >= 3 && SplineSameValue(Values[0], Values[N - 1]);
  const bool AllVelocities = Velocities.Count() == N;
  const bool EndVelocities = !AllVelocities && Velocities.Count() == 2;
  Single D = 0;
  if (NormalizeVelocity && (AllVelocities || EndVelocities))
    for (Integer K = 0; K + 1 < N; ++K)
      D += SplineValueLength(Values[K + 1] - Values[K]);
  const auto Given = [&](const TValue &V) -> TValue {
    if (!NormalizeVelocity)
      return V;
    const Single L = SplineValueLength(V);
    return L == 0 ? V : V * (D / L);
  };
  const auto Tangent = [&](Integer K) -> TValue {
    if (AllVelocities)
      return Given(Velocities[K]);
    if (K == 0 || K == N - 1) {
      if (EndVelocities)
        return Given(Velocities[K == 0 ? 0 : 1]);
      if (Loop)
        return (Values[1] - Values[N - 2]) * 0.5f;
      return TValue();
    }
    return (Values[K + 1] - Values[K - 1]) * 0.5f;
  };
  // The key intervals before and after key K; 0 where there is none.
  const auto Before = [&](Integer K) -> Single {
    if (K > 0)
      return Keys[K] - Keys[K - 1];
    return Loop ? Keys[N - 1] - Keys[N - 2] : 0;
  };
  const auto After = [&](Integer K) -> Single {
    if (K < N - 1)
      return Keys[K + 1] - Keys[K];
    return Loop ? Keys[1] - Keys[0] : 0;
  };
  const auto Scale = [&](Integer K, Single Side) -> Single {
    const Single B = Before(K), A = After(K);
    if (B <= 0 || A <= 0)
      return 1;
    return 2 * Side / (B + A);
  };
  const Integer K0 = I - 1, K1 = I;
  const TValue Out = Tangent(K0) * Scale(K0, After(K0));
  const TValue In = Tangent(K1) * Scale(K1, Before(K1));
  const Single S2 = S * S, S3 = S2 * S;
  Result = Values[K0] * (2 * S3 - 3 * S2 + 1) + Out * (S3 - 2 * S2 + S) + Values[K1] * (-2 * S3 + 3 * S2) +
           In * (S3 - S2);
  return true;
}

/* The logarithm of a unit quaternion (a pure quaternion, real part 0) and the
   exponential of a pure one. */
TQuaternion QuatLog(const TQuaternion &Q)
{
  const Single Sine = Q.Vector.Length();
  if (Sine <= 1e-7f)
    return {Q.Vector.X, Q.Vector.Y, Q.Vector.Z, 0};
  const Single Angle = std::atan2(Sine, Q.Real);
  const TVector3 V = Q.Vector * (Angle / Sine);
  return {V.X, V.Y, V.Z, 0};
}
TQuaternion QuatExp(const TQuaternion &Q)
{
  const Single Angle = Q.Vector.Length();
  if (Angle <= 1e-7f)
    return {Q.Vector.X, Q.Vector.Y, Q.Vector.Z, 1};
  const TVector3 V = Q.Vector * (std::sin(Angle) / Angle);
  return {V.X, V.Y, V.Z, std::cos(Angle)};
}
/* Q, or -Q when that is closer to Reference (both give the same rotation). */
TQuaternion QuatNear(const TQuaternion &Q, const TQuaternion &Reference)
{
  const Single Dot = TVector3::DotProduct(Q.Vector, Reference.Vector) + Q.Real * Reference.Real;
  return Dot < 0 ? TQuaternion(-Q.Vector.X, -Q.Vector.Y, -Q.Vector.Z, -Q.Real) : Q;
}
/* The inner control point of the squad at key Q with neighbours Prev and Next:
   Q exp(-(log(Q* Next) + log(Q* Prev)) / 4). */
TQuaternion SquadControl(const TQuaternion &Prev, const TQuaternion &Q, const TQuaternion &Next)
{
  const TQuaternion Inverse = Q.Conjugate();
  const TQuaternion A = QuatLog(Inverse * Next), B = QuatLog(Inverse * Prev);
  const TVector3 Sum = (A.Vector + B.Vector) * -0.25f;
  return Q * QuatExp({Sum.X, Sum.Y, Sum.Z, 0});
}

template <class TNode, class TEvent> bool InterpolatorSendNeeded(const TNode &Node, const TEvent *Output)
{
  return Output->SendNeeded() && Node.FdKey->Items().Count() != 0;
}

} // namespace

void TSplinePositionInterpolatorNode::AfterCreate()
{
  TAbstractInterpolatorNode::AfterCreate();
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TSplinePositionInterpolatorNode::ReceiveSetFraction>(this));
}
bool TSplinePositionInterpolatorNode::Interpolate(Single Fraction, TVector3 &Result) const
{
  return SplineInterpolate(FdKey->Items(), FdKeyValue->Items(), FdKeyVelocity->Items(), Closed(),
                           NormalizeVelocity(), Fraction, Result);
}
void TSplinePositionInterpolatorNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value,
                                                         const TX3DTime &Time)
{
  if (!InterpolatorSendNeeded(*this, EventValue_changed))
    return;
  TVector3 Result;
  if (Interpolate(static_cast<const TSFFloat &>(Value).Value(), Result))
    EventValue_changed->Send(Result, Time, Value.PartialSend());
  else
    KeyValuesWarning("Not enough key values for interpolator \"" + DescriptiveName() + "\"");
}

void TSplinePositionInterpolator2DNode::AfterCreate()
{
  TAbstractInterpolatorNode::AfterCreate();
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TSplinePositionInterpolator2DNode::ReceiveSetFraction>(this));
}
bool TSplinePositionInterpolator2DNode::Interpolate(Single Fraction, TVector2 &Result) const
{
  return SplineInterpolate(FdKey->Items(), FdKeyValue->Items(), FdKeyVelocity->Items(), Closed(),
                           NormalizeVelocity(), Fraction, Result);
}
void TSplinePositionInterpolator2DNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value,
                                                           const TX3DTime &Time)
{
  if (!InterpolatorSendNeeded(*this, EventValue_changed))
    return;
  TVector2 Result;
  if (Interpolate(static_cast<const TSFFloat &>(Value).Value(), Result))
    EventValue_changed->Send(Result, Time, Value.PartialSend());
  else
    KeyValuesWarning("Not enough key values for interpolator \"" + DescriptiveName() + "\"");
}

void TSplineScalarInterpolatorNode::AfterCreate()
{
  TAbstractInterpolatorNode::AfterCreate();
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TSplineScalarInterpolatorNode::ReceiveSetFraction>(this));
}
bool TSplineScalarInterpolatorNode::Interpolate(Single Fraction, Single &Result) const
{
  return SplineInterpolate(FdKey->Items(), FdKeyValue->Items(), FdKeyVelocity->Items(), Closed(),
                           NormalizeVelocity(), Fraction, Result);
}
void TSplineScalarInterpolatorNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value,
                                                       const TX3DTime &Time)
{
  if (!InterpolatorSendNeeded(*this, EventValue_changed))
    return;
  Single Result = 0;
  if (Interpolate(static_cast<const TSFFloat &>(Value).Value(), Result))
    EventValue_changed->Send(Result, Time, Value.PartialSend());
  else
    KeyValuesWarning("Not enough key values for interpolator \"" + DescriptiveName() + "\"");
}

// Squad: the key rotations as unit quaternions, each sign chosen near its neighbour so
// the path never turns the long way; between keys i and i+1 by s:
// SLerp(2s(1 - s), SLerp(s, q_i, q_(i+1)), SLerp(s, a_i, a_(i+1))) with the inner control
// points a_i of SquadControl (a_i = q_i at the first and last key). normalizeVelocity
// does not change the path.

void TSquadOrientationInterpolatorNode::AfterCreate()
{
  TAbstractInterpolatorNode::AfterCreate();
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TSquadOrientationInterpolatorNode::ReceiveSetFraction>(this));
}
bool TSquadOrientationInterpolatorNode::Interpolate(Single Fraction, TVector4 &Result) const
{
  const TSingleList &Keys = FdKey->Items();
  const TVector4List &Values = FdKeyValue->Items();
  const Integer N = Integer(Keys.Count());
  if (N == 0 || Values.Count() < N)
    return false;
  Single S = 0;
  const Integer I = zelmar::KeyRange(Keys, Fraction, S);
  if (I == 0 || I == N) {
    Result = Values[I == 0 ? 0 : N - 1];
    return true;
  }
  const Integer K0 = I - 1, K1 = I;
  const TQuaternion Q0 = QuatFromAxisAngle(Values[K0], true);
  const TQuaternion Q1 = QuatNear(QuatFromAxisAngle(Values[K1], true), Q0);
  const TQuaternion A0 =
      K0 == 0 ? Q0 : SquadControl(QuatNear(QuatFromAxisAngle(Values[K0 - 1], true), Q0), Q0, Q1);
  const TQuaternion A1 =
      K1 == N - 1 ? Q1 : SquadControl(Q0, Q1, QuatNear(QuatFromAxisAngle(Values[K1 + 1], true), Q1));
  Result = SLerp(2 * S * (1 - S), SLerp(S, Q0, Q1), SLerp(S, A0, A1)).ToAxisAngle();
  return true;
}
void TSquadOrientationInterpolatorNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value,
                                                           const TX3DTime &Time)
{
  if (!InterpolatorSendNeeded(*this, EventValue_changed))
    return;
  TVector4 Result;
  if (Interpolate(static_cast<const TSFFloat &>(Value).Value(), Result))
    EventValue_changed->Send(Result, Time, Value.PartialSend());
  else
    KeyValuesWarning("Not enough key values for interpolator \"" + DescriptiveName() + "\"");
}

// EaseInEaseOut: within the key range from key i to key i+1, with u the fraction in the
// range, eOut = the y of pair i (easing out of key i) and eIn = the x of pair i+1 (easing
// into key i+1), both divided by their sum when it is above 1 (a negative sum leaves u
// unchanged), and t = 1 / (2 - eOut - eIn):
//   u < eOut: t u^2 / eOut;  u < 1 - eIn: t (2u - eOut);  else 1 - t (1 - u)^2 / eIn.
// The result is mapped back into the key range, so modifiedFraction_changed feeds an
// interpolator with the same keys.

void TEaseInEaseOutNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  EventSet_fraction->AddNotification(TX3DEventReceive::Method<&TEaseInEaseOutNode::ReceiveSetFraction>(this));
}
Single TEaseInEaseOutNode::ModifiedFraction(Single Fraction) const
{
  const TSingleList &Keys = FdKey->Items();
  const TVector2List &Ease = FdEaseInEaseOut->Items();
  const Integer N = Integer(Keys.Count());
  if (N == 0)
    return Fraction;
  Single U = 0;
  const Integer I = zelmar::KeyRange(Keys, Fraction, U);
  if (I == 0 || I == N || Ease.Count() <= I)
    return Fraction;
  Single EOut = Ease[I - 1].Y, EIn = Ease[I].X;
  const Single Sum = EOut + EIn;
  if (Sum < 0)
    return Fraction;
  if (Sum > 1) {
    EOut /= Sum;
    EIn /= Sum;
  }
  const Single T = 1 / (2 - EOut - EIn);
  Single M;
  if (U < EOut)
    M = T / EOut * U * U;
  else if (U < 1 - EIn)
    M = T * (2 * U - EOut);
  else
    M = 1 - T * (1 - U) * (1 - U) / EIn;
  return Keys[I - 1] + M * (Keys[I] - Keys[I - 1]);
}
void TEaseInEaseOutNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
{
  if (!EventModifiedFraction_changed->SendNeeded())
    return;
  EventModifiedFraction_changed->Send(ModifiedFraction(static_cast<const TSFFloat &>(Value).Value()), Time,
                                      Value.PartialSend());
}

} // namespace zelmar
