/*
 * Turns raw controller input into press and release events for a container. A manager backend
 * fills the controller list: the Linux one opens joystick devices and reads their event queues,
 * while the explicit one takes its count, axes and buttons from calls. Both write button state
 * into the controller's Pressed array, while stick and trigger values stay in the per-controller
 * backend and are read through the controller. UpdateGameControllers polls, then compares Pressed
 * with InternalReported and sends one event per difference. Polling has no effect until Initialize
 * has run, and a lost device makes the whole list get detected again.
 */
#include "engine/controls/game_controllers.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/log.h"
#include "engine/math/vectors_generic.h"
#include "engine/ui/container.h"

namespace zelmar {

namespace {

struct TButtonRow {
  const char *Caption;
  TGameControllerButtonMeaning Meaning;
  bool Handled;
};

// Rows are looked up by the button's numeric value, so their order must follow
// TGameControllerButton exactly. A row with Handled false would make the lookups log a warning,
// but they would still return its caption and meaning.
constexpr TButtonRow ButtonTable[GameControllerButtonCount] = {
    {"Y", gmNone, true},                 // gbNorth
    {"B", gmCancel, true},               // gbEast
    {"A", gmConfirm, true},              // gbSouth
    {"X", gmNone, true},                 // gbWest
    {"Left Bumper", gmNone, true},       // gbLeftBumper
    {"Right Bumper", gmNone, true},      // gbRightBumper
    {"Left Stick Click", gmNone, true},  // gbLeftStickClick
    {"Right Stick Click", gmNone, true}, // gbRightStickClick
    {"D-Pad Up", gmNone, true},          // gbDPadUp
    {"D-Pad Right", gmNone, true},       // gbDPadRight
    {"D-Pad Down", gmNone, true},        // gbDPadDown
    {"D-Pad Left", gmNone, true},        // gbDPadLeft
    {"View", gmNone, true},              // gbView
    {"Menu", gmNone, true},              // gbMenu
    {"Guide", gmNone, true},             // gbGuide
    {"Share", gmNone, true},             // gbShare
};

int OpenJoystickDevice(const std::string &Path)
{
  // Non-blocking mode is essential: Poll reads until the queue is empty, and a blocking descriptor
  // would stall there waiting for the next input.
  return open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Only the axis and button counts are mandatory. A failed name request gives an empty name and a
// failed axis map request leaves Info.AxisMap as it was, but a missing count returns false and
// Initialize then drops the device.
bool QueryJoystickDevice(int Fd, TJoystickDeviceInfo &Info)
{
  char Name[256] = {};
  // The kernel's name request is 80 bytes long; the buffer is larger.
  if (ioctl(Fd, JSIOCGNAME(80), Name) < 0)
    Name[0] = '\0';
  Name[255] = '\0';
  Info.Name = Name;
  // The kernel may fill ABS_CNT bytes, so the request goes to a buffer of that size and only the
  // part that fits Info.AxisMap is copied. Info.AxisMap must therefore not be longer than ABS_CNT.
  Byte AxisMap[ABS_CNT] = {};
  if (ioctl(Fd, JSIOCGAXMAP, AxisMap) >= 0)
    std::memcpy(Info.AxisMap.data(), AxisMap, Info.AxisMap.size());
  unsigned char Axes = 0, Buttons = 0;
  if (ioctl(Fd, JSIOCGAXES, &Axes) < 0 || ioctl(Fd, JSIOCGBUTTONS, &Buttons) < 0)
    return false;
  Info.AxesCount = Axes;
  Info.ButtonsCount = Buttons;
  return true;
}

TJoystickDeviceAccess DefaultAccess()
{
  return {&OpenJoystickDevice, &QueryJoystickDevice};
}

// Replaceable entry points for opening and querying devices. Reading and closing still call the
// system directly, so a substitute Open must return a real file descriptor.
TJoystickDeviceAccess GAccess = DefaultAccess();

TGameControllers *GControllers = nullptr;

} // namespace

TJoystickDeviceAccess &JoystickDeviceAccess()
{
  return GAccess;
}

void ResetJoystickDeviceAccess()
{
  GAccess = DefaultAccess();
}

TJoystickEvent DecodeJoystickEvent(const Byte (&Data)[8])
{
  TJoystickEvent E;
  // The bytes are assembled in little-endian order. Each is widened to Cardinal before shifting,
  // so a high bit in the top byte does not overflow a signed int.
  E.Time = static_cast<Cardinal>(Data[0]) | static_cast<Cardinal>(Data[1]) << 8 |
           static_cast<Cardinal>(Data[2]) << 16 | static_cast<Cardinal>(Data[3]) << 24;
  // Going through Word and then SmallInt restores the sign: bytes 0x01, 0x80 form 0x8001, which
  // becomes -32767.
  E.Value = static_cast<SmallInt>(static_cast<Word>(Data[4] | Data[5] << 8));
  E.EventType = Data[6];
  E.Number = Data[7];
  return E;
}

// The numbering has gaps: 2, 5, 8, 9 and anything above 14 return false and leave Button
// untouched, so the caller must check the result before using it.
bool JoystickButtonToControllerButton(Byte Number, TGameControllerButton &Button)
{
  switch (Number) {
  case 0:
    Button = gbSouth;
    return true;
  case 1:
    Button = gbEast;
    return true;
  case 3:
    Button = gbWest;
    return true;
  case 4:
    Button = gbNorth;
    return true;
  case 6:
    Button = gbLeftBumper;
    return true;
  case 7:
    Button = gbRightBumper;
    return true;
  case 10:
    Button = gbView;
    return true;
  case 11:
    Button = gbMenu;
    return true;
  case 12:
    Button = gbGuide;
    return true;
  case 13:
    Button = gbLeftStickClick;
    return true;
  case 14:
    Button = gbRightStickClick;
    return true;
  default:
    return false;
  }
}

// TLinuxControllerBackend -----------------------------------------------------------

TLinuxControllerBackend::~TLinuxControllerBackend()
{
  if (Opened)
    close(Device);
}

void TLinuxControllerBackend::HandleEvent(const TJoystickEvent &Event)
{
  TGameController &C = Controller;
  if (Event.EventType == JoystickEventButton) {
    TGameControllerButton Button;
    if (!JoystickButtonToControllerButton(Event.Number, Button)) {
      WriteWarningFormat("Game Controllers",
                         "Controller \"%s\" received press/release for unhandled button index %d",
                         {C.Name, Integer(Event.Number)});
      return;
    }
    // Only 0 and 1 change the state. Another value is logged and the button keeps its previous
    // state.
    if (Event.Value == 0 || Event.Value == 1)
      C.Pressed[Button] = Event.Value == 1;
    else
      WriteWarningFormat(
          "Game Controllers",
          "Controller \"%s\" received press/release for button index %d with unexpected value %d",
          {C.Name, Integer(Event.Number), Integer(Event.Value)});
    return;
  }
  if (Event.EventType != JoystickEventAxis)
    return;
  const Byte Axis = Event.Number < Info.AxisMap.size() ? Info.AxisMap[Event.Number] : 0;
  // Scales to about -1..1: 32767 gives 1, 0 gives 0, and -32768 lands slightly below -1.
  const Single F = static_cast<Single>(Event.Value) / 32767.0f;
  switch (Axis) {
  case 0: // X
    LeftX = F;
    break;
  case 1: // Y
    // The device's Y grows downwards, so the sign is flipped to make up positive. The hat's Y
    // below is not flipped; there +1 means down.
    LeftY = -F;
    break;
  case 2: // Z
    RightX = F;
    break;
  case 5: // RZ
    RightY = -F;
    break;
  case 9: // gas
    // Maps a trigger from -1..1 to 0..1: a raw -32767 gives 0, the midpoint 0 gives 0.5 and 32767
    // gives 1.
    RightTrigger = (F + 1) / 2;
    break;
  case 10: // brake
    LeftTrigger = (F + 1) / 2;
    break;
  case 16: // hat 0 X
    // Both directions are cleared first because the hat sends one value for the pair. A centred
    // hat thus releases both, and a jump from left to right cannot leave both pressed.
    C.Pressed[gbDPadRight] = false;
    C.Pressed[gbDPadLeft] = false;
    if (ScalarSameValue<Single>(F, 1))
      C.Pressed[gbDPadRight] = true;
    else if (ScalarSameValue<Single>(F, -1))
      C.Pressed[gbDPadLeft] = true;
    break;
  case 17: // hat 0 Y
    C.Pressed[gbDPadUp] = false;
    C.Pressed[gbDPadDown] = false;
    if (ScalarSameValue<Single>(F, 1))
      C.Pressed[gbDPadDown] = true;
    else if (ScalarSameValue<Single>(F, -1))
      C.Pressed[gbDPadUp] = true;
    break;
  default:
    WriteLogUncategorizedFormat("Controller %s reports unhandled axis (%d mapped from %d) (value: %f)",
                                {C.Name, Integer(Axis), Integer(Event.Number), F});
    break;
  }
}

// TLinuxControllerManagerBackend --------------------------------------------------------

void TLinuxControllerManagerBackend::Initialize()
{
  const TJoystickDeviceAccess Access = JoystickDeviceAccess();
  // Every number is tried even after a failure, since device numbers can have holes, for example
  // js0 and js2 without js1.
  for (Integer I = 0; I < 16; ++I) {
    auto Controller = std::make_unique<TGameController>();
    auto Backend = std::make_unique<TLinuxControllerBackend>(*Controller);
    // This reference stays valid after the move below, because moving the unique_ptr transfers
    // ownership without relocating the backend.
    TLinuxControllerBackend &B = *Backend;
    Controller->SetBackend(std::move(Backend));
    int Fd = Access.Open ? Access.Open("/dev/input/js" + std::to_string(I)) : -1;
    if (Fd < 0 && Access.Open)
      Fd = Access.Open("/dev/js" + std::to_string(I));
    if (Fd < 0)
      continue;
    // Set before the query and the checks that follow, so that when a device is rejected,
    // destroying its controller also destroys the backend, which closes the descriptor.
    B.Opened = true;
    B.Device = Fd;
    if (!Access.QueryInfo || !Access.QueryInfo(Fd, B.Info))
      continue;
    Controller->Name = B.Info.Name;
    // Devices with fewer than two axes or without a button are not listed as controllers.
    if (B.Info.AxesCount >= 2 && B.Info.ButtonsCount >= 1) {
      WriteLogFormat("ZelmarGameControllers", "Detected game controller: %s (ID: %d); Axes: %d; Buttons: %d",
                     {B.Info.Name, I, Integer(B.Info.AxesCount), Integer(B.Info.ButtonsCount)});
      // Index is the position in the list, not the device number: if js0 is rejected and js2
      // accepted, js2 is logged with ID 2 but gets Index 0.
      Controller->Index = Controllers.Count();
      Controllers.AddController(std::move(Controller));
    }
  }
}

void TLinuxControllerManagerBackend::Poll()
{
  bool Disconnected = false;
  for (Integer I = 0; I < Controllers.Count(); ++I) {
    TGameController &C = *Controllers.Items(I);
    auto *B = dynamic_cast<TLinuxControllerBackend *>(C.Backend());
    if (!B || !B->Opened)
      continue;
    bool First = true;
    // Drains all queued events of this device, so several changes between two polls collapse into
    // the final state.
    for (;;) {
      Byte Data[8];
      const ssize_t N = read(B->Device, Data, sizeof(Data));
      if (N != static_cast<ssize_t>(sizeof(Data))) {
        // EAGAIN or EWOULDBLOCK just means the queue is empty. Other failures count as a
        // disconnect only on the first read; after a successful read they are left for the next
        // Poll to notice.
        if (First && (N == 0 || (N < 0 && errno != EAGAIN && errno != EWOULDBLOCK))) {
          WriteLogUncategorizedFormat("Controller error: possibly \"%s\" was disconnected.", {C.Name});
          Disconnected = true;
        }
        break;
      }
      First = false;
      B->HandleEvent(DecodeJoystickEvent(Data));
    }
  }
  // Postponed until the loop is over, because re-detection clears and rebuilds the list being
  // walked.
  if (Disconnected)
    Controllers.InternalDisconnected();
}

// TExplicitControllerManagerBackend ------------------------------------------------------

void TExplicitControllerManagerBackend::SetCount(Integer Count)
{
  // The list is rebuilt from scratch, so axis and button state set earlier is lost even if the
  // count stays the same. Zero or a negative count leaves it empty.
  Controllers.ClearList();
  for (Integer I = 0; I < Count; ++I) {
    auto Controller = std::make_unique<TGameController>();
    Controller->SetBackend(std::make_unique<TExplicitControllerBackend>(*Controller));
    Controller->Index = I;
    Controllers.AddController(std::move(Controller));
  }
  Controllers.DoChange();
}

// Returns null for a bad index, after a warning that names EntryName, or when the controller has
// another kind of backend. The setters then do nothing.
TExplicitControllerBackend *TExplicitControllerManagerBackend::Backend(Integer Index, const char *EntryName)
{
  if (Index < 0 || Index >= Controllers.Count()) {
    WriteWarningUncategorizedFormat("Controller index %d given to %s is incorrect. Current controller count "
                                    "(given to TGEApp_ControllerCount) is %d.",
                                    {Index, EntryName, Controllers.Count()});
    return nullptr;
  }
  return dynamic_cast<TExplicitControllerBackend *>(Controllers.Items(Index)->Backend());
}

void TExplicitControllerManagerBackend::SetAxisLeft(Integer Index, const TVector2 &Value)
{
  if (TExplicitControllerBackend *B = Backend(Index, "TGEApp_ControllerAxisLeft"))
    B->LeftStick = Value;
}

void TExplicitControllerManagerBackend::SetAxisRight(Integer Index, const TVector2 &Value)
{
  if (TExplicitControllerBackend *B = Backend(Index, "TGEApp_ControllerAxisRight"))
    B->RightStick = Value;
}

void TExplicitControllerManagerBackend::SetAxisLeftTrigger(Integer Index, Single Value)
{
  if (TExplicitControllerBackend *B = Backend(Index, "TGEApp_ControllerAxisLeftTrigger"))
    B->LeftTrigger = Value;
}

void TExplicitControllerManagerBackend::SetAxisRightTrigger(Integer Index, Single Value)
{
  if (TExplicitControllerBackend *B = Backend(Index, "TGEApp_ControllerAxisRightTrigger"))
    B->RightTrigger = Value;
}

void TExplicitControllerManagerBackend::SetButton(Integer Index, TGameControllerButton Button, bool Pressed)
{
  // The backend is fetched only to validate the index; the button state itself lives in the
  // controller.
  if (Backend(Index, "TGEApp_ControllerButton"))
    Controllers.Items(Index)->Pressed[Button] = Pressed;
}

// TGameController --------------------------------------------------------------------------

TGameController::TGameController() = default;
TGameController::~TGameController() = default;

void TGameController::SetBackend(std::unique_ptr<TInternalControllerBackend> Value)
{
  FBackend = std::move(Value);
}

TVector2 TGameController::AxisLeft() const
{
  return FBackend ? FBackend->AxisLeft() : TVector2{};
}

TVector2 TGameController::AxisRight() const
{
  return FBackend ? FBackend->AxisRight() : TVector2{};
}

Single TGameController::AxisLeftTrigger() const
{
  return FBackend ? FBackend->AxisLeftTrigger() : 0;
}

Single TGameController::AxisRightTrigger() const
{
  return FBackend ? FBackend->AxisRightTrigger() : 0;
}

std::string TGameController::ButtonCaption(TGameControllerButton Button) const
{
  // The modulo keeps an out-of-range button value inside the table by wrapping it.
  const TButtonRow &Row = ButtonTable[Button % GameControllerButtonCount];
  if (!Row.Handled)
    WriteWarningUncategorizedFormat(
        "TGameController.ButtonCaption: Button %d is not handled by the game controller \"%s\".",
        {Integer(Button), Name});
  return Row.Caption;
}

TGameControllerButtonMeaning TGameController::ButtonMeaning(TGameControllerButton Button) const
{
  const TButtonRow &Row = ButtonTable[Button % GameControllerButtonCount];
  if (!Row.Handled)
    WriteWarningUncategorizedFormat(
        "TGameController.ButtonMeaning: Button %d is not handled by the game controller \"%s\".",
        {Integer(Button), Name});
  return Row.Meaning;
}

// TGameControllers -----------------------------------------------------------------------------

TGameControllers::TGameControllers() : FBackend(std::make_unique<TLinuxControllerManagerBackend>(*this)) {}

TGameControllers::~TGameControllers() = default;

void TGameControllers::DoChange()
{
  if (OnChange)
    OnChange(this);
}

void TGameControllers::Initialize()
{
  FInitialized = true;
  // With the explicit backend the list belongs to SetCount, so nothing is cleared or detected and
  // OnChange does not fire here.
  if (dynamic_cast<TExplicitControllerManagerBackend *>(FBackend.get()))
    return;
  FList.clear();
  FBackend->Initialize();
  DoChange();
}

void TGameControllers::Poll()
{
  if (FInitialized)
    FBackend->Poll();
}

// Ignored before the first Initialize, so a connection notice alone never starts detection.
void TGameControllers::InternalConnected()
{
  if (FInitialized)
    Initialize();
}

void TGameControllers::InternalDisconnected()
{
  if (FInitialized)
    Initialize();
}

// Switches to the explicit backend on the first call and returns the same one later. The switch
// empties the list and marks the object initialized, so Poll works without a separate Initialize;
// controllers appear once SetCount is called.
TExplicitControllerManagerBackend *TGameControllers::InternalExplicitBackend()
{
  auto *Explicit = dynamic_cast<TExplicitControllerManagerBackend *>(FBackend.get());
  if (!Explicit) {
    FList.clear();
    FBackend = std::make_unique<TExplicitControllerManagerBackend>(*this);
    Explicit = static_cast<TExplicitControllerManagerBackend *>(FBackend.get());
    Initialize();
  }
  return Explicit;
}

TGameControllers &GameControllers()
{
  if (!GControllers)
    GControllers = new TGameControllers();
  return *GControllers;
}

void FreeGameControllers()
{
  delete GControllers;
  GControllers = nullptr;
}

void UpdateGameControllers(TZelmarContainer *Container)
{
  // Tests the pointer directly, since calling GameControllers() would create the object.
  if (!GControllers || !GControllers->Initialized())
    return;
  GControllers->Poll();
  for (Integer I = 0; I < GControllers->Count(); ++I) {
    for (Integer B = 0; B < GameControllerButtonCount; ++B) {
      // An event handler may re-detect the controllers: look them up each time.
      if (I >= GControllers->Count())
        return;
      TGameController &C = *GControllers->Items(I);
      const auto Button = static_cast<TGameControllerButton>(B);
      // Only the state after polling is compared, so a button pressed and released within one poll
      // produces no event.
      if (C.Pressed[Button] == C.InternalReported[Button])
        continue;
      // Recorded before the event is sent, so a handler that causes a nested update does not get
      // the same change twice.
      C.InternalReported[Button] = C.Pressed[Button];
      TInputPressRelease Event;
      Event.EventType = itGameController;
      Event.Position = Container->MousePosition();
      Event.ModifiersDown = Container->Pressed().ModifiersDown();
      Event.ControllerButton = Button;
      Event.ControllerButtonMeaning = C.ButtonMeaning(Button);
      Event.ControllerButtonCaption = C.ButtonCaption(Button);
      Event.ControllerIndex = I;
      // Pressed is read before the handler runs. C must not be used after the call, because the
      // handler may have rebuilt the list.
      if (C.Pressed[Button])
        Container->EventPress(Event);
      else
        Container->EventRelease(Event);
    }
  }
}

} // namespace zelmar
