#pragma once
// The navigations a viewport uses at design time (inside the visual editor), to look
// around a design without touching its own camera: TZelmarWalkNavigationDesign
// flies (no gravity, E and Q up and down, speed 10); holding the right mouse button
// turns on mouse look and lets the wheel (and + / -) change the speed, shown for a
// second in the middle of the viewport and fading out. TZelmarExamineNavigationDesign
// examines without spin inertia, rotating with a right drag and moving with
// Shift+right; TZelmar2DNavigationDesign moves with a right drag. Neither zooms by
// dragging. Main thread only.

#include "engine/base/timers.h"
#include "engine/viewport/walk_navigation.h"

namespace zelmar {

class TZelmarLabel;
class TZelmarRectangleControl;

/* The alpha of the speed indicator Seconds after the last speed change: BaseAlpha
   for the first 0.25 s, then falling linearly to 0 at 1 s (0 afterwards). */
Single SpeedIndicatorAlpha(Single BaseAlpha, double Seconds);

class TZelmarWalkNavigationDesign : public TZelmarWalkNavigation {
  ZELMAR_PUBLISHED(TZelmarWalkNavigationDesign, TZelmarWalkNavigation)
public:
  explicit TZelmarWalkNavigationDesign(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarWalkNavigationDesign> &) {}

  /* The speed indicator: a translucent rectangle with a label in the middle. */
  TZelmarRectangleControl *SpeedRectangle() const { return FSpeedRectangle; }
  TZelmarLabel *SpeedLabel() const { return FSpeedLabel; }

  bool Press(const TInputPressRelease &Event) override;
  bool Release(const TInputPressRelease &Event) override;
  void Update(Single SecondsPassed, bool &HandleInput) override;

private:
  TZelmarRectangleControl *FSpeedRectangle = nullptr;
  TZelmarLabel *FSpeedLabel = nullptr;
  TTimerResult FLastSpeedChange{};
};

class TZelmarExamineNavigationDesign : public TZelmarExamineNavigation {
  ZELMAR_PUBLISHED(TZelmarExamineNavigationDesign, TZelmarExamineNavigation)
public:
  explicit TZelmarExamineNavigationDesign(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarExamineNavigationDesign> &) {}
};

class TZelmar2DNavigationDesign : public TZelmar2DNavigation {
  ZELMAR_PUBLISHED(TZelmar2DNavigationDesign, TZelmar2DNavigation)
public:
  explicit TZelmar2DNavigationDesign(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmar2DNavigationDesign> &) {}
};

} // namespace zelmar
