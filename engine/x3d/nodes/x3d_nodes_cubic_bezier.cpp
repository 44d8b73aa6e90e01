// The cubic Bezier interpolators: the easing curves of the key ranges and the
// set_fraction receivers.

#include <memory>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/math/cubic_bezier.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"

namespace zelmar {

// TAbstractCubicBezierInterpolatorNode -------------------------------------------------------

TCalculatedCurve2DRec TAbstractCubicBezierInterpolatorNode::CalculateCurve2D(const TVector4 &ControlPoint)
{
  // The curve runs from (0, 0) to (1, 1), and the control point holds its two inner points as (X,
  // Y) and (Z, W). For (0.42, 0, 1, 1) the middle sample, K = 5, is (0.6575, 0.5).
  TCubicBezier2DPoints Points;
  Points[0] = TVector2(0, 0);
  Points[1] = TVector2(ControlPoint.X, ControlPoint.Y);
  Points[2] = TVector2(ControlPoint.Z, ControlPoint.W);
  Points[3] = TVector2(1, 1);
  TCalculatedCurve2DRec Result;
  // The eleven samples are even in the curve parameter but generally not in X, which is why
  // EvaluateCalculatedCurve has to search for the right pair.
  for (Integer K = 0; K <= 10; ++K)
    Result.Samples[K] = CubicBezier2D(Single(K) / 10.0f, Points);
  return Result;
}

// Finds Y for a given X by a binary search over the samples and a straight line between the two
// neighbours. An X outside the sampled range gets the Y of the nearer end.
Single TAbstractCubicBezierInterpolatorNode::EvaluateCalculatedCurve(const TCalculatedCurve2DRec &Curve,
                                                                     Single X)
{
  const TVector2 *S = Curve.Samples;
  if (X <= S[0].X)
    return S[0].Y;
  if (X >= S[10].X)
    return S[10].Y;
  Integer Lower = 0;
  Integer Upper = 10;
  // The loop keeps S[Lower].X < X <= S[Upper].X and needs at most four steps. With samples at X 0,
  // 0.1 up to 1 and X = 0.45, the pair narrows from 0 and 10 to 0 and 5, 2 and 5, 3 and 5, then 4
  // and 5, so T becomes 0.5.
  while (Upper - Lower > 1) {
    const Integer Mid = (Lower + Upper) / 2;
    if (X > S[Mid].X)
      Lower = Mid;
    else
      Upper = Mid;
  }
  const Single T = S[Upper].X > S[Lower].X ? (X - S[Lower].X) / (S[Upper].X - S[Lower].X) : 0.0f;
  return S[Lower].Y + (S[Upper].Y - S[Lower].Y) * T;
}

// Builds one curve per control point, at the same index. When Source already has curves they are
// copied, which is correct only if both nodes hold the same control points. Call this again after
// editing control points in place, since EasedFraction compares only the counts.
void TAbstractCubicBezierInterpolatorNode::OptimizeControlPoints(
    const TAbstractCubicBezierInterpolatorNode *Source)
{
  // Dropping the old curves first also covers a node passed as its own Source: it then has no
  // curves left to copy and calculates them anew.
  CalculatedCurves.reset();
  if (Source != nullptr && Source->CalculatedCurves) {
    CalculatedCurves = std::make_unique<std::vector<TCalculatedCurve2DRec>>(*Source->CalculatedCurves);
    return;
  }
  auto Curves = std::make_unique<std::vector<TCalculatedCurve2DRec>>();
  const TVector4List &Points = FdControlPoints->Items();
  Curves->reserve(std::size_t(Points.Count()));
  for (Int64 I = 0; I < Points.Count(); ++I)
    Curves->push_back(CalculateCurve2D(Points[I]));
  CalculatedCurves = std::move(Curves);
}

// Maps the linear T of a key range to its eased value. Index is the control point's number and
// must be valid, which CubicBezierRange checks before calling.
Single TAbstractCubicBezierInterpolatorNode::EasedFraction(Integer Index, Single T)
{
  if (CalculatedCurves && Int64(CalculatedCurves->size()) == FdControlPoints->Items().Count())
    return EvaluateCalculatedCurve((*CalculatedCurves)[std::size_t(Index)], T);
  WriteWarningOnce(SlowPathWarningDone, "Using CubicBezierXxxInterpolator without calling "
                                        "OptimizeControlPoints beforehand, this is slow. Better call "
                                        "OptimizeControlPoints once the FdControlPoints is settled.");
  // Without matching curves all eleven samples are calculated for this one call and then
  // discarded.
  return EvaluateCalculatedCurve(CalculateCurve2D(FdControlPoints->Items()[Index]), T);
}

TX3DNode *TAbstractCubicBezierInterpolatorNode::DeepCopyWithState(TX3DNodeDeepCopyState &CopyState)
{
  auto *Result = static_cast<TAbstractCubicBezierInterpolatorNode *>(
      TAbstractInterpolatorNode::DeepCopyWithState(CopyState));
  // The copy ends up with curves in either case: duplicated from this node if it has them,
  // otherwise calculated from the copy's own control points.
  Result->OptimizeControlPoints(this);
  return Result;
}

namespace {

/* The key range of Fraction for a cubic Bezier interpolator: Index (as KeyRange) and
   the eased T; false when nothing is to be sent. */
bool CubicBezierRange(TAbstractCubicBezierInterpolatorNode &Node, TX3DEvent *ValueChanged,
                      const TX3DField &Value, Integer &Index, Single &T)
{
  // Nothing is calculated when the output event needs no sending. An empty key list must stop here
  // too, because the receivers read key KeyCount - 1 at the upper end.
  if (!ValueChanged->SendNeeded() || Node.FdKey->Items().Count() == 0)
    return false;
  Index = Node.KeyRange(static_cast<const TSFFloat &>(Value).Value(), T);
  const Integer KeyCount = Integer(Node.FdKey->Items().Count());
  // Index 0 and Index KeyCount lie outside the keys and need no easing. Between them, control
  // point Index - 1 belongs to the range from key Index - 1 to key Index: with 3 keys, Index 2
  // uses control point 1. A range without a control point keeps its linear T.
  if (Index > 0 && Index < KeyCount && Index - 1 < Node.FdControlPoints->Items().Count())
    T = Node.EasedFraction(Index - 1, T);
  return true;
}

} // namespace

// TCubicBezier2DOrientationInterpolatorNode --------------------------------------------------

void TCubicBezier2DOrientationInterpolatorNode::AfterCreate()
{
  TAbstractCubicBezierInterpolatorNode::AfterCreate();
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TCubicBezier2DOrientationInterpolatorNode::ReceiveSetFraction>(this));
}

void TCubicBezier2DOrientationInterpolatorNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value,
                                                                   const TX3DTime &Time)
{
  Integer I = 0;
  Single T = 0;
  if (!CubicBezierRange(*this, EventValue_changed, Value, I, T))
    return;
  const TSingleList &Values = FdKeyValue->Items();
  // A key with no matching value reads as angle 0, so a short keyValue list never leads to a read
  // past its end.
  const auto KeyValue = [&](Integer K) { return K < Values.Count() ? Values[K] : 0.0f; };
  const Integer KeyCount = Integer(FdKey->Items().Count());
  // Before the first key and after the last one the end value is held; only between two keys is
  // the angle blended.
  Single Angle;
  if (I == 0)
    Angle = KeyValue(0);
  else if (I == KeyCount)
    Angle = KeyValue(KeyCount - 1);
  else
    Angle = AngleLerp(T, KeyValue(I - 1), KeyValue(I));
  // The axis is the same for the whole animation and only the angle comes from the key values.
  const TVector3 A = Axis();
  EventValue_changed->Send(TVector4(A.X, A.Y, A.Z, Angle), Time, Value.PartialSend());
}

// TCubicBezierPositionInterpolatorNode -------------------------------------------------------

void TCubicBezierPositionInterpolatorNode::AfterCreate()
{
  TAbstractCubicBezierInterpolatorNode::AfterCreate();
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TCubicBezierPositionInterpolatorNode::ReceiveSetFraction>(this));
}

void TCubicBezierPositionInterpolatorNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value,
                                                              const TX3DTime &Time)
{
  Integer I = 0;
  Single T = 0;
  if (!CubicBezierRange(*this, EventValue_changed, Value, I, T))
    return;
  const TVector3List &Values = FdKeyValue->Items();
  // Missing key values read as the zero vector.
  const auto KeyValue = [&](Integer K) { return K < Values.Count() ? Values[K] : TVector3(); };
  const Integer KeyCount = Integer(FdKey->Items().Count());
  TVector3 Result;
  if (I == 0)
    Result = KeyValue(0);
  else if (I == KeyCount)
    Result = KeyValue(KeyCount - 1);
  else {
    const TVector3 A = KeyValue(I - 1);
    const TVector3 B = KeyValue(I);
    // The eased T can leave the range 0 to 1 when a control point's Y or W does, and the position
    // then overshoots A or B.
    Result = A + (B - A) * T;
  }
  EventValue_changed->Send(Result, Time, Value.PartialSend());
}

// TCubicBezierCoordinateInterpolatorNode -----------------------------------------------------

void TCubicBezierCoordinateInterpolatorNode::AfterCreate()
{
  TAbstractCubicBezierInterpolatorNode::AfterCreate();
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TCubicBezierCoordinateInterpolatorNode::ReceiveSetFraction>(this));
}

// Tells how many consecutive points make up one key's shape. The division drops a remainder: 10
// values for 4 keys give 2 per key, and the last two values are not used.
Integer TCubicBezierCoordinateInterpolatorNode::ValuesPerKey() const
{
  const Int64 KeyCount = FdKey->Items().Count();
  return KeyCount == 0 ? 0 : Integer(FdKeyValue->Items().Count() / KeyCount);
}

// Blends Count points starting at Index1 in one list and Index2 in the other. The caller must make
// sure both ranges exist. Both sources may be the same list, but Target must be a separate one
// because it is resized before they are read.
void TCubicBezierCoordinateInterpolatorNode::LerpKeyValues(TMFVec3f &Target, const TVector3List &Values1,
                                                           const TVector3List &Values2, Integer Index1,
                                                           Integer Index2, Single T, Integer Count)
{
  TVector3List &Items = Target.Items();
  Items.SetCount(Count);
  for (Integer K = 0; K < Count; ++K) {
    const TVector3 A = Values1[Int64(Index1) + K];
    const TVector3 B = Values2[Int64(Index2) + K];
    Items[K] = A + (B - A) * T;
  }
}

void TCubicBezierCoordinateInterpolatorNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value,
                                                                const TX3DTime &Time)
{
  Integer I = 0;
  Single T = 0;
  if (!CubicBezierRange(*this, EventValue_changed, Value, I, T))
    return;
  // The result is assembled in a temporary field owned by this function, so the node's own
  // keyValue list stays untouched.
  const std::unique_ptr<TX3DField> OutputField =
      CreateUndefinedField(TMFVec3f::StaticClass(), this, false, "");
  auto &Output = static_cast<TMFVec3f &>(*OutputField);
  const TVector3List &Values = FdKeyValue->Items();
  const Integer PerKey = ValuesPerKey();
  const Integer KeyCount = Integer(FdKey->Items().Count());
  const auto Enough = [&](Integer Key) {
    if (Int64(Key + 1) * PerKey <= Values.Count())
      return true;
    KeyValuesWarning(Format("Not enough keyValue items for %s interpolator", {X3DType()}), "VRML/X3D");
    return false;
  };
  const auto AssignKey = [&](Integer Key) {
    if (!Enough(Key))
      return;
    TVector3List &Items = Output.Items();
    Items.SetCount(PerKey);
    for (Integer K = 0; K < PerKey; ++K)
      Items[K] = Values[Int64(Key) * PerKey + K];
  };
  // Key K owns the values from K * PerKey onwards. With 3 values per key and I = 2, values 3 to 5
  // are blended with values 6 to 8.
  if (I == 0)
    AssignKey(0);
  else if (I == KeyCount)
    AssignKey(KeyCount - 1);
  else if (Enough(I))
    LerpKeyValues(Output, Values, Values, (I - 1) * PerKey, I * PerKey, T, PerKey);
  // This form of Send takes a whole field and no partial-send argument, so the mark of the
  // incoming value has to be put on the field first.
  Output.SetPartialSend(Value.PartialSend());
  EventValue_changed->Send(Output, Time);
}

} // namespace zelmar
