/*
 * Keeps the container's pointer lock in step with whether mouse look can work at this moment, and
 * turns pointer motion into view angles while it can. The mouse look setter, a container change
 * and each update end in one routine, which compares the wanted state with a remembered flag and
 * touches the lock only when the two differ. Motion is passed on only while this object controls
 * the lock. A release reported by the lock switches mouse look off.
 */
#include "engine/viewport/mouse_look_navigation.h"

#include "engine/base/log.h"
#include "engine/ui/container.h"
#include "engine/ui/pointer_lock.h"

namespace zelmar {

namespace {

bool GPointerLockLogging = false;

} // namespace

bool PointerLockLogging()
{
  return GPointerLockLogging;
}

void SetPointerLockLogging(bool Value)
{
  GPointerLockLogging = Value;
}

TZelmarMouseLookNavigation::TZelmarMouseLookNavigation(TComponent *AOwner) : TZelmarNavigation(AOwner) {}

TZelmarMouseLookNavigation::~TZelmarMouseLookNavigation()
{
  if (TZelmarContainer *C = Container()) {
    TZelmarAbstractPointerLock &L = C->PointerLock();
    // The listener is bound to this object, so it must not outlive it.
    L.RemoveReleasedListener(TNotifyEvent::Method<&TZelmarMouseLookNavigation::PointerLockReleased>(this));
    // A freed holder would leave the pointer hidden and locked.
    if (L.Control() == this) {
      L.SetControl(nullptr);
      L.SetLocked(false);
    }
  }
}

void TZelmarMouseLookNavigation::PublishProperties(TPropertyBuilder<TZelmarMouseLookNavigation> &P)
{
  using T = TZelmarMouseLookNavigation;
  P.Property("MouseLook", &T::MouseLook, &T::SetMouseLook).Default(false);
  // 0.001745329 radians is 0.1 degree, so 100 pixels turn the view by 10 degrees. The defaults
  // published here repeat the header's field initialisers; change both together.
  P.Property("MouseLookHorizontalSensitivity", &T::MouseLookHorizontalSensitivity,
             &T::SetMouseLookHorizontalSensitivity)
      .Default(0.001745329f);
  P.Property("MouseLookVerticalSensitivity", &T::MouseLookVerticalSensitivity,
             &T::SetMouseLookVerticalSensitivity)
      .Default(0.001745329f);
  P.Property("InvertVerticalMouseLook", &T::InvertVerticalMouseLook, &T::SetInvertVerticalMouseLook)
      .Default(false);
}

TPropertySections TZelmarMouseLookNavigation::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "MouseLook" || PropertyName == "MouseLookHorizontalSensitivity" ||
      PropertyName == "MouseLookVerticalSensitivity" || PropertyName == "InvertVerticalMouseLook")
    return {psBasic};
  return TZelmarNavigation::PropertySections(PropertyName);
}

void TZelmarMouseLookNavigation::SetMouseLook(bool Value)
{
  if (FMouseLook != Value) {
    FMouseLook = Value;
    UpdatePointerLock(false);
  }
}

bool TZelmarMouseLookNavigation::UsingMouseLook()
{
  return FMouseLook && EffectiveInput().Contains(niNormal) && Container() != nullptr &&
         ContainerSizeKnown() && Active();
}

void TZelmarMouseLookNavigation::UpdatePointerLock(bool ForceRelease)
{
  const bool Want = !ForceRelease && UsingMouseLook();
  // With mouse look set before there is a container, both are false and nothing happens;
  // SetContainer calls again later and the lock is taken then.
  if (Want == FPointerLockHeld)
    return;
  FPointerLockHeld = Want;
  TZelmarContainer *C = Container();
  if (C == nullptr)
    return;
  TZelmarAbstractPointerLock &L = C->PointerLock();
  // When another control holds the lock and this one no longer wants it, neither branch runs, so
  // the other's lock stays untouched.
  if (L.Control() == nullptr || L.Control() == this) {
    L.SetControl(Want ? this : nullptr);
    if (GPointerLockLogging)
      WriteLogUncategorized(std::string("Pointer lock (MouseLook) ") + (Want ? "activation" : "release") +
                            " by " + Name() + "(" + ClassName() + ")");
    L.SetLocked(Want);
  } else if (Want)
    // Held stays true, so the warning comes once until mouse look is turned off and on.
    WriteWarningUncategorized("Multiple components try to control pointer lock at the same time, this is not "
                              "possible: " +
                              L.Control()->Name() + "(" + L.Control()->ClassName() + ") and " + Name() + "(" +
                              ClassName() + ")");
}

void TZelmarMouseLookNavigation::SetContainer(TZelmarContainer *Value)
{
  const TNotifyEvent Listener = TNotifyEvent::Method<&TZelmarMouseLookNavigation::PointerLockReleased>(this);
  if (Value != Container()) {
    // A flag left true would match the wanted state in the new container, and the lock there would
    // not be taken.
    FPointerLockHeld = false;
    if (TZelmarContainer *Old = Container()) {
      TZelmarAbstractPointerLock &L = Old->PointerLock();
      if (L.Control() == this) {
        L.SetControl(nullptr);
        L.SetLocked(false);
        if (GPointerLockLogging)
          WriteLogUncategorized("Pointer lock (MouseLook) release by " + Name() + "(" + ClassName() +
                                ") due to Container change");
      }
    }
  }
  // Done while Container() still gives the old container. If Value is the same container, removing
  // first avoids registering twice.
  if (Container() != nullptr)
    Container()->PointerLock().RemoveReleasedListener(Listener);
  TZelmarNavigation::SetContainer(Value);
  if (Container() != nullptr)
    Container()->PointerLock().AddReleasedListener(Listener);
  UpdatePointerLock(false);
}

void TZelmarMouseLookNavigation::PointerLockReleased(TObject *)
{
  SetMouseLook(false);
}

bool TZelmarMouseLookNavigation::Motion(const TInputMotion &Event)
{
  if (TZelmarUserInterface::Motion(Event))
    return true;
  TZelmarContainer *C = Container();
  // Control is tested rather than FPointerLockHeld, which is also true for a navigation that was
  // refused the lock.
  if (Event.FingerIndex != 0 || C == nullptr || !UsingMouseLook() || !C->Focused() ||
      C->PointerLock().Control() != this)
    return false;
  TVector2 D = Event.Delta;
  if (D.X == 0 && D.Y == 0)
    return false;
  if (FInvertVerticalMouseLook)
    D.Y = -D.Y;
  // With default sensitivities, a delta of (10, -4) inverted gives about (0.01745, 0.00698).
  HandleMouseLookDelta(TVector2(D.X * FMouseLookHorizontalSensitivity, D.Y * FMouseLookVerticalSensitivity));
  return true;
}

void TZelmarMouseLookNavigation::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarNavigation::Update(SecondsPassed, HandleInput);
  // Activity, input and container size can change without passing through SetMouseLook, so the
  // lock is compared again here.
  UpdatePointerLock(false);
}

} // namespace zelmar
