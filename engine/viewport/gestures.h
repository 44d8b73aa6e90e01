#pragma once
// TZelmarPinchPanGestureRecognizer: turns the presses, motions and releases of the
// first two fingers (0 and 1; the mouse is finger 0) into pinch steps (the fingers
// move apart or together) and pan steps (they move the same way). Main thread only.

#include <functional>

#include "engine/ui/keys_mouse.h"

namespace zelmar {

enum TZelmarGestureType : Byte { gtNone, gtPinch, gtPan };

class TZelmarPinchPanGestureRecognizer {
public:
  TZelmarGestureType CurrentGesture() const { return FCurrentGesture; }
  /* Minus the average movement of the two fingers in the last pan step (pixels). */
  const TVector2 &PanDelta() const { return FPanDelta; }
  /* New finger distance / previous distance of the last pinch step. */
  Single PinchScale() const { return FPinchScale; }
  /* Called after each recognised step. */
  std::function<void(TZelmarPinchPanGestureRecognizer &)> OnGesture;

  /* True when both fingers are down. */
  bool Press(const TInputPressRelease &Event);
  /* True when the gesture ended (both were down, now not). */
  bool Release(const TInputPressRelease &Event);
  /* True for a recognised step. A pinch step whose previous finger distance is 0 has
     no scale: it is skipped (false, nothing reported). */
  bool Motion(const TInputMotion &Event, Single Dpi);

private:
  struct TFinger {
    bool Down = false;
    TVector2 Position{}, OldPosition{};
  };
  TZelmarGestureType FCurrentGesture = gtNone;
  TVector2 FPanDelta{};
  Single FPinchScale = 0;
  TFinger FFingers[2];
};

} // namespace zelmar
