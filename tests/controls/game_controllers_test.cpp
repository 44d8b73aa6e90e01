// Game controllers: joystick records decoded and mapped, a device fed through a
// pipe in place of /dev/input/js0, the container's press and release events,
// disconnection and re-detection, the explicit back end.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "engine/controls/game_controllers.h"
#include "support/log_capture.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* The 8 bytes the kernel writes for one event. */
std::vector<Byte> Record(Cardinal Time, SmallInt Value, Byte Type, Byte Number)
{
  // The cast to an unsigned word keeps the two's complement bits, so the shifts below give the low
  // byte first. A Value of -32767 is 0x8001 and goes out as 01 80.
  const auto V = static_cast<Word>(Value);
  return {Byte(Time), Byte(Time >> 8), Byte(Time >> 16), Byte(Time >> 24), Byte(V), Byte(V >> 8),
          Type,       Number};
}

/* Fake devices: path -> info; each open gives the read end of a fresh pipe. */
struct TFakeDevices {
  // Paths that can be opened; a path not in here fails like a missing device file.
  std::map<std::string, TJoystickDeviceInfo> Devices;
  // FakeQuery gets only a descriptor, so the info is also kept under the read end's number.
  std::map<int, TJoystickDeviceInfo> ByFd;
  // Write ends by path, filled when a path is opened. Unplug leaves -1 here so that TearDown does
  // not close the descriptor a second time.
  std::map<std::string, int> Writers;
  // Every attempt in order, failed ones too.
  std::vector<std::string> Opened;
};
// The hooks are free functions without a context argument, so they reach the running test's
// devices through this pointer. It is null outside SetUp..TearDown.
TFakeDevices *GFake = nullptr;

int FakeOpen(const std::string &Path)
{
  // Logged before the lookup, so that tests can count attempts on absent paths as well.
  GFake->Opened.push_back(Path);
  const auto It = GFake->Devices.find(Path);
  if (It == GFake->Devices.end())
    return -1;
  int Fds[2];
  // Without O_NONBLOCK a read from a pipe with no records waiting would hang the test for as long
  // as the write end is open.
  if (pipe2(Fds, O_NONBLOCK | O_CLOEXEC) != 0)
    return -1;
  GFake->ByFd[Fds[0]] = It->second;
  GFake->Writers[Path] = Fds[1];
  return Fds[0];
}

bool FakeQuery(int Fd, TJoystickDeviceInfo &Info)
{
  // at() throws for a descriptor that FakeOpen did not hand out.
  Info = GFake->ByFd.at(Fd);
  return true;
}

// The axis map is the same whatever Axes says; the counts serve the detection limits and the log
// text.
TJoystickDeviceInfo Pad(const std::string &Name, Byte Axes, Byte Buttons)
{
  TJoystickDeviceInfo I;
  I.Name = Name;
  I.AxesCount = Axes;
  I.ButtonsCount = Buttons;
  // Axis numbers 0..8: X, Y, Z, RZ, gas, brake, hat X, hat Y, RX.
  const Byte Map[] = {0, 1, 2, 5, 9, 10, 16, 17, 3};
  // The index is the number in a record, the value the axis code it stands for: number 4 is code 9
  // (gas), number 8 is code 3.
  for (size_t A = 0; A < sizeof(Map); ++A)
    I.AxisMap[A] = Map[A];
  return I;
}

class GameControllersTest : public testing::Test {
protected:
  void SetUp() override
  {
    GFake = &Fake;
    // Must be in place before a test calls Initialize, or detection would look at the machine's
    // real devices.
    JoystickDeviceAccess() = {&FakeOpen, &FakeQuery};
  }
  void TearDown() override
  {
    // The controllers are global, so they are freed here to give the next test an uninitialized
    // start. GFake is cleared last.
    FreeGameControllers();
    ResetJoystickDeviceAccess();
    for (const auto &[Path, Fd] : Fake.Writers)
      if (Fd >= 0)
        close(Fd);
    GFake = nullptr;
  }
  // One write per record, each of exactly 8 bytes. The path must have been opened already, since
  // at() throws otherwise, so call Initialize first. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void Send(const std::string &Path, const std::vector<std::vector<Byte>> &Records)
  {
    for (const auto &R : Records)
      ASSERT_EQ(write(Fake.Writers.at(Path), R.data(), R.size()), 8);
  }
  // Closing the write end makes the reader see end of file, which plays the part of a lost device.
  // Erasing the path makes a later detection fail to open it.
  void Unplug(const std::string &Path)
  {
    close(Fake.Writers.at(Path));
    Fake.Writers[Path] = -1;
    Fake.Devices.erase(Path);
  }
  TFakeDevices Fake;
};

TEST(JoystickRecords, DecodeAndButtonMapping)
{
  // Four different time bytes show up a swapped byte order, and the negative value shows a lost
  // sign.
  const std::vector<Byte> R = Record(0x01020304, -32767, 2, 7);
  Byte Data[8];
  std::copy(R.begin(), R.end(), Data);
  const TJoystickEvent E = DecodeJoystickEvent(Data);
  EXPECT_EQ(E.Time, 0x01020304u);
  EXPECT_EQ(E.Value, -32767);
  EXPECT_EQ(E.EventType, 2);
  EXPECT_EQ(E.Number, 7);

  const std::map<int, TGameControllerButton> Mapped = {
      {0, gbSouth},           {1, gbEast},  {3, gbWest},  {4, gbNorth},  {6, gbLeftBumper},
      {7, gbRightBumper},     {10, gbView}, {11, gbMenu}, {12, gbGuide}, {13, gbLeftStickClick},
      {14, gbRightStickClick}};
  // The whole byte range is tried, so the gaps (2, 5, 8, 9) and the numbers from 15 up must be
  // refused. B starts as gbShare, which is not in the table, so a number reported as handled
  // without B being set fails too.
  for (int N = 0; N < 256; ++N) {
    TGameControllerButton B = gbShare;
    const bool Handled = JoystickButtonToControllerButton(static_cast<Byte>(N), B);
    const auto It = Mapped.find(N);
    EXPECT_EQ(Handled, It != Mapped.end()) << N;
    if (It != Mapped.end()) {
      EXPECT_EQ(B, It->second) << N;
    }
  }
}

TEST_F(GameControllersTest, NothingBeforeInitialize)
{
  Fake.Devices["/dev/input/js0"] = Pad("Pad", 8, 12);
  THeadlessContainer C;
  // A usable device is present, yet an update must neither open it nor initialize the manager.
  C.EventUpdate();
  EXPECT_TRUE(Fake.Opened.empty());
  EXPECT_EQ(GameControllers().Count(), 0);
  EXPECT_FALSE(GameControllers().Initialized());
}

TEST_F(GameControllersTest, DetectionSkipsSmallDevicesAndTriesBothPaths)
{
  // The three devices sit on the limits: two axes with one button is enough, one axis or no
  // buttons is not.
  Fake.Devices["/dev/input/js0"] = Pad("Stick with one axis", 1, 4);
  Fake.Devices["/dev/js1"] = Pad("Old path pad", 2, 1);
  Fake.Devices["/dev/input/js3"] = Pad("No buttons", 4, 0);
  TLogCapture Log;
  Integer Changes = 0;
  struct TCounter {
    Integer &N;
    void Changed(TObject *) { ++N; }
  } Counter{Changes};
  GameControllers().OnChange = TNotifyEvent::Method<&TCounter::Changed>(&Counter);
  GameControllers().Initialize();
  ASSERT_EQ(GameControllers().Count(), 1);
  EXPECT_EQ(GameControllers().Items(0)->Name, "Old path pad");
  // Index is the place in the list of accepted controllers; the ID 1 in the log below is the
  // number in js1.
  EXPECT_EQ(GameControllers().Items(0)->Index, 0);
  // One notification for the whole detection, not one per device opened.
  EXPECT_EQ(Changes, 1);
  // Two paths for each of 16 numbers make 32 attempts when the first path fails. js1 still costs
  // two, because it is found only at the second path.
  EXPECT_EQ(Fake.Opened.size(), 32u - 2u); // js0 and js3 open at the first path
  EXPECT_NE(Log.LogText().find("Detected game controller: Old path pad (ID: 1); Axes: 2; Buttons: 1"),
            std::string::npos);
}

TEST_F(GameControllersTest, RecordsBecomeButtonsAxesAndContainerEvents)
{
  Fake.Devices["/dev/input/js0"] = Pad("Pad", 8, 15);
  GameControllers().Initialize();
  ASSERT_EQ(GameControllers().Count(), 1);
  TGameController &P = *GameControllers().Items(0);

  std::vector<std::string> Log;
  TRecordingControl R(Log, "R");
  R.SetFullSize(true);
  R.HandlePress = true;
  THeadlessContainer C;
  C.Controls().InsertFront(&R);
  std::vector<TInputPressRelease> Presses, Releases;
  struct TSpy {
    std::vector<TInputPressRelease> &P, &Rl;
    void Press(TZelmarUserInterface *, const TInputPressRelease &E, bool &) { P.push_back(E); }
    void Release(TZelmarUserInterface *, const TInputPressRelease &E, bool &) { Rl.push_back(E); }
  } Spy{Presses, Releases};
  R.OnPress = TUiPressReleaseEvent::Method<&TSpy::Press>(&Spy);
  R.OnRelease = TUiPressReleaseEvent::Method<&TSpy::Release>(&Spy);

  TLogCapture Capture;
  // Type 1 is a button and 2 an axis; the bit 0x80 marks the state the driver reports on opening,
  // hence 0x81. All records are queued first and consumed by the single update below.
  Send("/dev/input/js0", {
                             Record(1, 1, 0x81, 0),   // initial state: ignored
                             Record(2, 1, 1, 0),      // A pressed
                             Record(3, -32767, 2, 1), // left stick fully up
                             Record(4, 16384, 2, 0),  // left stick half right
                             Record(5, 32767, 2, 4),  // gas: right trigger full
                             Record(6, -32767, 2, 5), // brake released: left trigger 0
                             Record(7, 32767, 2, 6),  // hat right
                             Record(8, 1, 1, 5),      // unhandled button
                             Record(9, 2, 1, 1),      // unexpected value
                             Record(10, 100, 2, 8),   // an axis without a meaning
                         });
  C.EventUpdate();
  EXPECT_TRUE(P.Pressed[gbSouth]);
  EXPECT_FALSE(P.Pressed[gbEast]);
  EXPECT_TRUE(P.Pressed[gbDPadRight]);
  // The sign is turned: the device reports up as negative, AxisLeft as positive.
  EXPECT_FLOAT_EQ(P.AxisLeft().Y, 1);
  EXPECT_FLOAT_EQ(P.AxisLeft().X, 16384.0f / 32767.0f);
  // A trigger's travel from -32767 to 32767 reads as 0 to 1, where a stick reads -1 to 1.
  EXPECT_FLOAT_EQ(P.AxisRightTrigger(), 1);
  EXPECT_FLOAT_EQ(P.AxisLeftTrigger(), 0);
  EXPECT_EQ(Capture.CountWarnings("received press/release for unhandled button index 5"), 1);
  // Number 1 is gbEast, but 2 is neither press nor release, so the button stays up as checked
  // above.
  EXPECT_EQ(Capture.CountWarnings("received press/release for button index 1 with unexpected value 2"), 1);
  EXPECT_NE(Capture.LogText().find("Controller Pad reports unhandled axis (3 mapped from 8)"),
            std::string::npos);

  // Stick and trigger movement makes no press; only A and the hat do.
  ASSERT_EQ(Presses.size(), 2u);
  EXPECT_TRUE(Presses[0].IsControllerButton(gbSouth));
  EXPECT_TRUE(Presses[0].IsControllerMeaning(gmConfirm));
  EXPECT_EQ(Presses[0].ControllerButtonCaption, "A");
  EXPECT_EQ(Presses[0].ControllerIndex, 0);
  EXPECT_TRUE(Presses[1].IsControllerButton(gbDPadRight));
  EXPECT_TRUE(Releases.empty());

  // Hat back to 0 releases both horizontal D-pad buttons; A released.
  Send("/dev/input/js0", {Record(11, 0, 2, 6), Record(12, 0, 1, 0)});
  C.EventUpdate();
  EXPECT_FALSE(P.Pressed[gbDPadRight]);
  EXPECT_FALSE(P.Pressed[gbDPadLeft]);
  // Only two, because D-pad left was never down and so has nothing to release.
  ASSERT_EQ(Releases.size(), 2u);
  // The hat's record was sent first, yet A is reported first: the events do not follow the order
  // of the records. gbSouth (2) comes before gbDPadRight (9) in the button numbering.
  EXPECT_TRUE(Releases[0].IsControllerButton(gbSouth));
  EXPECT_TRUE(Releases[1].IsControllerButton(gbDPadRight));
  // Nothing new: no more events.
  C.EventUpdate();
  EXPECT_EQ(Presses.size(), 2u);
  EXPECT_EQ(Releases.size(), 2u);
  C.Controls().Remove(&R);
}

TEST_F(GameControllersTest, UnpluggedDeviceIsLoggedAndTheRestDetectedAgain)
{
  Fake.Devices["/dev/input/js0"] = Pad("First", 2, 2);
  Fake.Devices["/dev/input/js1"] = Pad("Second", 2, 2);
  GameControllers().Initialize();
  ASSERT_EQ(GameControllers().Count(), 2);
  Integer Changes = 0;
  struct TCounter {
    Integer &N;
    void Changed(TObject *) { ++N; }
  } Counter{Changes};
  // Attached after Initialize, so the first detection is not counted.
  GameControllers().OnChange = TNotifyEvent::Method<&TCounter::Changed>(&Counter);
  TLogCapture Log;
  Unplug("/dev/input/js0");
  GameControllers().Poll();
  EXPECT_NE(Log.LogText().find("Controller error: possibly \"First\" was disconnected."), std::string::npos);
  // The new detection cannot open js0 any more, so Second moves up from index 1 to 0. The loss and
  // the detection together count as one change.
  ASSERT_EQ(GameControllers().Count(), 1);
  EXPECT_EQ(GameControllers().Items(0)->Name, "Second");
  EXPECT_EQ(Changes, 1);
}

TEST_F(GameControllersTest, ExplicitBackendAndTheButtonTable)
{
  // Asking for this back end is enough to make the manager initialized, without a device being
  // opened.
  TExplicitControllerManagerBackend *E = GameControllers().InternalExplicitBackend();
  EXPECT_TRUE(GameControllers().Initialized());
  // The count comes first: the setters below address controllers by index and warn about one
  // outside it.
  E->SetCount(2);
  ASSERT_EQ(GameControllers().Count(), 2);
  E->SetAxisLeft(1, TVector2(0.5f, -0.25f));
  E->SetAxisRightTrigger(1, 0.75f);
  E->SetButton(1, gbMenu, true);
  EXPECT_FLOAT_EQ(GameControllers().Items(1)->AxisLeft().X, 0.5f);
  EXPECT_FLOAT_EQ(GameControllers().Items(1)->AxisLeft().Y, -0.25f);
  EXPECT_FLOAT_EQ(GameControllers().Items(1)->AxisRightTrigger(), 0.75f);
  EXPECT_TRUE(GameControllers().Items(1)->Pressed[gbMenu]);
  {
    TLogCapture Log;
    E->SetButton(5, gbMenu, true);
    EXPECT_EQ(Log.CountWarnings("Controller index 5 given to TGEApp_ControllerButton is incorrect. Current "
                                "controller count (given to TGEApp_ControllerCount) is 2."),
              1);
  }
  // Initialize keeps the explicit controllers.
  GameControllers().Initialize();
  EXPECT_EQ(GameControllers().Count(), 2);
  EXPECT_TRUE(Fake.Opened.empty());

  const TGameController &P = *GameControllers().Items(0);
  // Indexed by the numeric value of TGameControllerButton. A new or moved button needs its caption
  // at the same place here, or the loop below compares the wrong text or reads past the end.
  const char *Captions[] = {"Y",
                            "B",
                            "A",
                            "X",
                            "Left Bumper",
                            "Right Bumper",
                            "Left Stick Click",
                            "Right Stick Click",
                            "D-Pad Up",
                            "D-Pad Right",
                            "D-Pad Down",
                            "D-Pad Left",
                            "View",
                            "Menu",
                            "Guide",
                            "Share"};
  for (Integer B = 0; B < GameControllerButtonCount; ++B) {
    const auto Button = static_cast<TGameControllerButton>(B);
    EXPECT_EQ(P.ButtonCaption(Button), Captions[B]);
    EXPECT_EQ(P.ButtonMeaning(Button), Button == gbSouth ? gmConfirm : Button == gbEast ? gmCancel : gmNone);
  }
}

} // namespace
