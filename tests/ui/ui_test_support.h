/*
 * Gives the user-interface tests a container without a window and controls and views that write
 * their calls to a log. The container and its frame counter read the same hand-moved clock, so
 * time passes only when a test advances it. Recording objects append to a vector owned by the
 * test, and one vector shared between several of them shows the order of calls across objects.
 * Public flags set what the container reports and which events the controls claim to handle.
 */
#pragma once
// A headless container (renders nothing, fixed size) and recording controls
// that log the order of their calls, for the user-interface tests.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/timers.h"
#include "support/log_capture.h"
#include "engine/ui/container.h"
#include "engine/ui/user_interface.h"
#include "engine/ui/view.h"

namespace zelmar::test {

/* A clock the tests move by hand. */
struct TTestClock {
  QWord Microseconds = 1000000;
  // Advance(0.5) adds 500000. A fraction of a microsecond is cut off, so very small steps can add
  // nothing.
  void Advance(double Seconds) { Microseconds += static_cast<QWord>(Seconds * 1e6); }
  TTimerResult Now() const { return {Microseconds}; }
};

class TTestFps : public TFramesPerSecond {
public:
  explicit TTestFps(const TTestClock &AClock) : Clock(AClock) {}
  // Kept by reference, so each Advance shows in the next Now; the clock must exist whenever Now is
  // called.
  const TTestClock &Clock;

protected:
  TTimerResult Now() const override { return Clock.Now(); }
};

/* A container of a given size; records cursor and pointer moves. */
class THeadlessContainer : public TZelmarContainer {
public:
  explicit THeadlessContainer(Integer AWidth = 800, Integer AHeight = 600)
      : TZelmarContainer(nullptr), W(AWidth), H(AHeight)
  {
    // Done in the body because Clock is a member of this class and does not exist yet while the
    // base constructor runs.
    SetFps(std::make_unique<TTestFps>(Clock));
  }
  Integer Width() const override { return W; }
  Integer Height() const override { return H; }
  bool GLInitialized() const override { return Open; }
  bool Focused() const override { return HasFocus; }
  void ApplyCursor(TMouseCursor Value) override { AppliedCursor = Value; }
  void MovePointer(const TVector2 &Position) override { PointerMoves.push_back(Position); }
  void Invalidate() override { ++Invalidations; }
  /* A full-size plain control when CreatesInspector. */
  TZelmarUserInterface *CreateInspector() override
  {
    if (!CreatesInspector)
      return nullptr;
    auto *I = new TZelmarUserInterface(this);
    I->SetFullSize(true);
    return I;
  }

  Integer W, H;
  bool CreatesInspector = false;
  // Only changes what GLInitialized answers. Controls learn of the change through EventOpen and
  // EventClose, which a test calls itself.
  bool Open = true;
  bool HasFocus = true;
  TMouseCursor AppliedCursor = mcDefault;
  std::vector<TVector2> PointerMoves;
  Integer Invalidations = 0;
  TTestClock Clock;

protected:
  TTimerResult Now() const override { return Clock.Now(); }
};

/* A control that appends "<name>.<operation>" to a shared log for every call. */
class TRecordingControl : public TZelmarUserInterface {
public:
  TRecordingControl(std::vector<std::string> &ALog, const std::string &AName, TComponent *AOwner = nullptr)
      : TZelmarUserInterface(AOwner), Log(ALog)
  {
    SetName(AName);
  }

  // A reference to the test's vector, which must outlive the control. Declare it before the
  // controls in a test.
  std::vector<std::string> &Log;
  bool HandlePreviewPress = false;
  bool HandlePress = false;
  bool HandleRelease = false;
  bool HandleMotion = false;
  bool AllowSuspend = true;
  TInputMotion LastMotion;
  Integer PressCount = 0, ReleaseCount = 0, MotionCount = 0, UpdateCount = 0, RenderCount = 0;

  bool PreviewPress(const TInputPressRelease &) override
  {
    Log.push_back(Name() + ".PreviewPress");
    return HandlePreviewPress;
  }
  bool Press(const TInputPressRelease &Event) override
  {
    Log.push_back(Name() + ".Press");
    ++PressCount;
    // The base is called first: with the operands swapped, a true HandlePress would short-circuit
    // and skip the base handling. Release follows the same order.
    return TZelmarUserInterface::Press(Event) || HandlePress;
  }
  bool PreviewRelease(const TInputPressRelease &) override
  {
    Log.push_back(Name() + ".PreviewRelease");
    return false;
  }
  bool Release(const TInputPressRelease &Event) override
  {
    Log.push_back(Name() + ".Release");
    ++ReleaseCount;
    return TZelmarUserInterface::Release(Event) || HandleRelease;
  }
  bool Motion(const TInputMotion &Event) override
  {
    Log.push_back(Name() + ".Motion");
    ++MotionCount;
    LastMotion = Event;
    // The base Motion is not called, so the flag alone decides the result.
    return HandleMotion;
  }
  void Update(Single SecondsPassed, bool &HandleInput) override
  {
    // The suffix records HandleInput as it arrived, "+" for true, before the base call gets a
    // chance to change it.
    Log.push_back(Name() + ".Update" + (HandleInput ? "+" : "-"));
    ++UpdateCount;
    TZelmarUserInterface::Update(SecondsPassed, HandleInput);
  }
  void Render() override
  {
    Log.push_back(Name() + ".Render");
    ++RenderCount;
  }
  bool AllowSuspendForInput() override { return AllowSuspend; }
  void SetFocused(bool Value) override
  {
    // Must come before the base call, which updates Focused; afterwards the values would match and
    // no change would be logged. Setting the same value again logs nothing.
    if (Value != Focused())
      Log.push_back(Name() + (Value ? ".FocusGained" : ".FocusLost"));
    TZelmarUserInterface::SetFocused(Value);
  }
};

/* A view that logs its lifecycle. */
class TRecordingView : public TZelmarView {
public:
  TRecordingView(std::vector<std::string> &ALog, const std::string &AName, TComponent *AOwner = nullptr)
      : TZelmarView(AOwner), Log(ALog)
  {
    SetName(AName);
  }
  std::vector<std::string> &Log;
  // The lifecycle overrides only log and do not call the base versions.
  void Start() override { Log.push_back(Name() + ".Start"); }
  void Stop() override { Log.push_back(Name() + ".Stop"); }
  void Resume() override { Log.push_back(Name() + ".Resume"); }
  void Pause() override { Log.push_back(Name() + ".Pause"); }
};

} // namespace zelmar::test
