#pragma once
// TZelmarMouseLookNavigation: a navigation that can turn the view with every pointer
// movement. While MouseLook is wanted and the navigation is active with normal input
// in a container of known size, it holds the container's pointer lock (endless
// relative motion) and passes each motion's delta, scaled by the sensitivities, to
// HandleMouseLookDelta. Only one control may hold the lock: a second navigation that
// wants it is warned about and works without mouse look. When the platform ends the
// lock, MouseLook turns off. Main thread only.

#include "engine/viewport/navigation.h"

namespace zelmar {

/* Adds log lines about taking and giving back the pointer lock (off by default). */
bool PointerLockLogging();
void SetPointerLockLogging(bool Value);

class TZelmarMouseLookNavigation : public TZelmarNavigation {
  ZELMAR_PUBLISHED(TZelmarMouseLookNavigation, TZelmarNavigation)
public:
  explicit TZelmarMouseLookNavigation(TComponent *AOwner);
  ~TZelmarMouseLookNavigation() override;
  static void PublishProperties(TPropertyBuilder<TZelmarMouseLookNavigation> &P);

  bool MouseLook() const { return FMouseLook; }
  /* A change takes or gives back the pointer lock at once. */
  void SetMouseLook(bool Value);
  /* Radians of turn per pixel of horizontal / vertical pointer movement. */
  Single MouseLookHorizontalSensitivity() const { return FMouseLookHorizontalSensitivity; }
  void SetMouseLookHorizontalSensitivity(Single Value) { FMouseLookHorizontalSensitivity = Value; }
  Single MouseLookVerticalSensitivity() const { return FMouseLookVerticalSensitivity; }
  void SetMouseLookVerticalSensitivity(Single Value) { FMouseLookVerticalSensitivity = Value; }
  /* Moving the pointer up looks down. */
  bool InvertVerticalMouseLook() const { return FInvertVerticalMouseLook; }
  void SetInvertVerticalMouseLook(bool Value) { FInvertVerticalMouseLook = Value; }

  /* MouseLook with normal input, a container of known size, and Active. */
  bool UsingMouseLook();
  /* Whether this navigation owns the container's pointer lock (or wanted it while
     another control held it). */
  bool PointerLockHeld() const { return FPointerLockHeld; }
  /* Takes or gives back the container's pointer lock as UsingMouseLook (and not
     ForceRelease) says. */
  void UpdatePointerLock(bool ForceRelease);

  TPropertySections PropertySections(const std::string &PropertyName) const override;
  void ReleasePointerLock() override { UpdatePointerLock(true); }
  void SetContainer(TZelmarContainer *Value) override;
  bool Motion(const TInputMotion &Event) override;
  void Update(Single SecondsPassed, bool &HandleInput) override;

protected:
  /* The pointer movement of one motion in radians (sensitivities applied, the
     vertical part inverted with InvertVerticalMouseLook). Nothing in this class. */
  virtual void HandleMouseLookDelta(const TVector2 &) {}

private:
  void PointerLockReleased(TObject *Sender);

  bool FMouseLook = false;
  Single FMouseLookHorizontalSensitivity = 0.001745329f;
  Single FMouseLookVerticalSensitivity = 0.001745329f;
  bool FInvertVerticalMouseLook = false;
  bool FPointerLockHeld = false;
};

} // namespace zelmar
