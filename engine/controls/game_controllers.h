#pragma once
// Game controllers: GameControllers() lists the detected gamepads, each with 16
// buttons in a fixed layout, two sticks and two triggers. The Linux back end
// reads the kernel joystick devices ("/dev/input/js<N>", "/dev/js<N>") as 8-byte
// event records; the explicit back end takes the state from a host program.
// Nothing is detected until Initialize; then the container polls once per
// update and turns button changes into itGameController presses and releases.
// Main thread only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/callback_lists.h"
#include "engine/base/object.h"
#include "engine/math/vectors.h"
#include "engine/ui/keys_mouse.h"

namespace zelmar {

class TGameController;
class TGameControllers;
class TZelmarContainer;

inline constexpr Integer GameControllerButtonCount = 16;

// Linux joystick records -------------------------------------------------------------

/* One record of the kernel joystick interface (struct js_event). */
struct TJoystickEvent {
  Cardinal Time = 0; // milliseconds
  SmallInt Value = 0;
  Byte EventType = 0; // 1 button, 2 axis; 0x80 marks the initial state
  Byte Number = 0;
};
inline constexpr Byte JoystickEventButton = 1;
inline constexpr Byte JoystickEventAxis = 2;

/* The record from its 8 bytes (little-endian, as the kernel writes it). */
TJoystickEvent DecodeJoystickEvent(const Byte (&Data)[8]);
/* The engine button of a device button number; false for unhandled numbers. */
bool JoystickButtonToControllerButton(Byte Number, TGameControllerButton &Button);

/* What the Linux back end learns about an opened device. */
struct TJoystickDeviceInfo {
  std::string Name;
  /* For each axis number of the device, the kernel's absolute-axis code. */
  std::array<Byte, 64> AxisMap{};
  Byte AxesCount = 0;
  Byte ButtonsCount = 0;
};

/* How the Linux back end reaches devices; tests put a pipe in place of one. */
struct TJoystickDeviceAccess {
  /* A read-only, non-blocking descriptor, or -1. */
  int (*Open)(const std::string &Path) = nullptr;
  /* Name, axis map and counts of an open device; false when unknown. */
  bool (*QueryInfo)(int Fd, TJoystickDeviceInfo &Info) = nullptr;
};
/* The access of new Linux back ends (the real devices by default). */
TJoystickDeviceAccess &JoystickDeviceAccess();
void ResetJoystickDeviceAccess();

// Back ends ---------------------------------------------------------------------------

class TInternalControllerBackend {
public:
  explicit TInternalControllerBackend(TGameController &AController) : Controller(AController) {}
  virtual ~TInternalControllerBackend() = default;
  TGameController &Controller;
  virtual TVector2 AxisLeft() = 0;
  virtual TVector2 AxisRight() = 0;
  virtual Single AxisLeftTrigger() = 0;
  virtual Single AxisRightTrigger() = 0;
};

class TInternalControllerManagerBackend {
public:
  explicit TInternalControllerManagerBackend(TGameControllers &AControllers) : Controllers(AControllers) {}
  virtual ~TInternalControllerManagerBackend() = default;
  TGameControllers &Controllers;
  /* Detects the controllers and fills the list. */
  virtual void Initialize() = 0;
  /* Updates the states. */
  virtual void Poll() = 0;
};

class TLinuxControllerBackend : public TInternalControllerBackend {
public:
  using TInternalControllerBackend::TInternalControllerBackend;
  ~TLinuxControllerBackend() override;
  TVector2 AxisLeft() override { return {LeftX, LeftY}; }
  TVector2 AxisRight() override { return {RightX, RightY}; }
  Single AxisLeftTrigger() override { return LeftTrigger; }
  Single AxisRightTrigger() override { return RightTrigger; }

  /* Applies one record to the controller's buttons and axes. */
  void HandleEvent(const TJoystickEvent &Event);

  bool Opened = false;
  int Device = -1;
  TJoystickDeviceInfo Info;
  Single LeftX = 0, LeftY = 0, RightX = 0, RightY = 0, LeftTrigger = 0, RightTrigger = 0;
};

class TLinuxControllerManagerBackend : public TInternalControllerManagerBackend {
public:
  using TInternalControllerManagerBackend::TInternalControllerManagerBackend;
  void Initialize() override;
  void Poll() override;
};

class TExplicitControllerBackend : public TInternalControllerBackend {
public:
  using TInternalControllerBackend::TInternalControllerBackend;
  TVector2 AxisLeft() override { return LeftStick; }
  TVector2 AxisRight() override { return RightStick; }
  Single AxisLeftTrigger() override { return LeftTrigger; }
  Single AxisRightTrigger() override { return RightTrigger; }
  TVector2 LeftStick{}, RightStick{};
  Single LeftTrigger = 0, RightTrigger = 0;
};

/* The state pushed by a host program. */
class TExplicitControllerManagerBackend : public TInternalControllerManagerBackend {
public:
  using TInternalControllerManagerBackend::TInternalControllerManagerBackend;
  void Initialize() override {}
  void Poll() override {}
  void SetCount(Integer Count);
  void SetAxisLeft(Integer Index, const TVector2 &Value);
  void SetAxisRight(Integer Index, const TVector2 &Value);
  void SetAxisLeftTrigger(Integer Index, Single Value);
  void SetAxisRightTrigger(Integer Index, Single Value);
  void SetButton(Integer Index, TGameControllerButton Button, bool Pressed);

private:
  TExplicitControllerBackend *Backend(Integer Index, const char *EntryName);
};

// Controllers ---------------------------------------------------------------------------

class TGameController : public TObject {
  ZELMAR_CLASS_NAME(TGameController)
public:
  TGameController();
  ~TGameController() override;

  std::string Name;
  Integer Index = 0;
  /* Current button states, written by the back end. */
  std::array<bool, GameControllerButtonCount> Pressed{};
  /* The states last turned into UI events by the container. */
  std::array<bool, GameControllerButtonCount> InternalReported{};

  TInternalControllerBackend *Backend() const { return FBackend.get(); }
  void SetBackend(std::unique_ptr<TInternalControllerBackend> Value);

  /* Sticks in [-1, 1], Y up; triggers in [0, 1]. No dead zone. */
  TVector2 AxisLeft() const;
  TVector2 AxisRight() const;
  Single AxisLeftTrigger() const;
  Single AxisRightTrigger() const;

  std::string ButtonCaption(TGameControllerButton Button) const;
  TGameControllerButtonMeaning ButtonMeaning(TGameControllerButton Button) const;

private:
  std::unique_ptr<TInternalControllerBackend> FBackend;
};

class TGameControllers : public TObject {
  ZELMAR_CLASS_NAME(TGameControllers)
public:
  TGameControllers();
  ~TGameControllers() override;

  Integer Count() const { return static_cast<Integer>(FList.size()); }
  TGameController *Items(Integer Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  bool Initialized() const { return FInitialized; }
  TNotifyEvent OnChange;

  /* Initialized := true; unless explicit, detects the controllers anew, then OnChange. */
  void Initialize();
  /* The back end's poll, when Initialized. */
  void Poll();
  /* Both detect again when Initialized. */
  void InternalConnected();
  void InternalDisconnected();
  /* Switches to the explicit back end (once) and returns it. */
  TExplicitControllerManagerBackend *InternalExplicitBackend();

  // For the back ends.
  void ClearList() { FList.clear(); }
  void AddController(std::unique_ptr<TGameController> Controller) { FList.push_back(std::move(Controller)); }
  void DoChange();

private:
  std::unique_ptr<TInternalControllerManagerBackend> FBackend;
  std::vector<std::unique_ptr<TGameController>> FList;
  bool FInitialized = false;
};

/* The singleton, created on first use. */
TGameControllers &GameControllers();
/* Frees the singleton (the controls library's finalization). */
void FreeGameControllers();
/* The container's step: when initialized, poll and send the button changes
   as itGameController presses and releases. */
void UpdateGameControllers(TZelmarContainer *Container);

} // namespace zelmar
