/*
 * Tracks the last two positions of both fingers and, on motion while both are down, classifies the
 * step by the angle between their movements, stores its size and then calls OnGesture.
 */
#include "engine/viewport/gestures.h"

#include <algorithm>
#include <cmath>

namespace zelmar {

bool TZelmarPinchPanGestureRecognizer::Press(const TInputPressRelease &Event)
{
  if (Event.FingerIndex == 0 || Event.FingerIndex == 1) {
    TFinger &F = FFingers[Event.FingerIndex];
    // Equal positions make the first movement start from the press point.
    F.Position = F.OldPosition = Event.Position;
    F.Down = true;
  }
  return FFingers[0].Down && FFingers[1].Down;
}

bool TZelmarPinchPanGestureRecognizer::Release(const TInputPressRelease &Event)
{
  const bool WasBoth = FFingers[0].Down && FFingers[1].Down;
  if (Event.FingerIndex == 0 || Event.FingerIndex == 1)
    FFingers[Event.FingerIndex].Down = false;
  return WasBoth && !(FFingers[0].Down && FFingers[1].Down);
}

bool TZelmarPinchPanGestureRecognizer::Motion(const TInputMotion &Event, Single)
{
  if (Event.FingerIndex != 0 && Event.FingerIndex != 1)
    return false;
  TFinger &F = FFingers[Event.FingerIndex];
  F.OldPosition = F.Position;
  F.Position = Event.Position;
  if (!FFingers[0].Down || !FFingers[1].Down)
    return false;
  const TFinger &A = FFingers[0], &B = FFingers[1];
  const TVector2 D0 = A.Position - A.OldPosition, D1 = B.Position - B.OldPosition;
  const Single LengthsProduct = D0.LengthSqr() * D1.LengthSqr();
  Single Cosine = 1;
  // If either finger stood still the angle is undefined, so Cosine stays 1 and the step is a pan.
  if (std::fabs(LengthsProduct) > 1e-4f)
    Cosine = std::clamp(TVector2::DotProduct(D0, D1) / std::sqrt(LengthsProduct), -1.0f, 1.0f);
  // One radian is about 57 degrees. Moves of (4, 0) and (2, 0) give a pan delta of (-3, 0).
  if (std::acos(Cosine) < 1) {
    FCurrentGesture = gtPan;
    FPanDelta = ((A.OldPosition - A.Position) + (B.OldPosition - B.Position)) / 2.0f;
  } else {
    const Single OldDistance = (A.OldPosition - B.OldPosition).Length();
    if (OldDistance == 0)
      return false;
    FCurrentGesture = gtPinch;
    // From 100 to 110 pixels apart gives 1.1.
    FPinchScale = (A.Position - B.Position).Length() / OldDistance;
  }
  if (OnGesture)
    OnGesture(*this);
  return true;
}

} // namespace zelmar
