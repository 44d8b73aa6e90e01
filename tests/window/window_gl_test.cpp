// The X11 window under Xvfb: input synthesized through XTEST reaches the container
// as input records, geometry follows the window options, full screen goes through
// EWMH with a window manager and through override-redirect without one (each on a
// private X server), the context retry ladder, X errors and the exception report.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/parameters.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/xlib_support.h"
#include "engine/window/application.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "engine/window/window_initialization.h"
#include "engine/images/images.h"
#include "engine/ui/ui_services.h"
#include "engine/ui/user_interface.h"
#include "gl/gl_test_support.h"
#include "support/engine_fixture.h"
#include "window/private_x_server.h"
#include "engine/base/log.h"
#include "engine/base/messaging.h"
#include "support/log_capture.h"

namespace zelmar {
namespace {

using namespace std::chrono_literals;

// Turns a vector into a pair of its coordinates, so that == compares both exactly and a failed
// check can print them.
std::pair<Single, Single> P(const TVector2 &V)
{
  return {V.X, V.Y};
}

/* Pumps the main loop without blocking until Done holds (false after 10 s). */
bool PumpUntil(const std::function<bool()> &Done)
{
  const auto Deadline = std::chrono::steady_clock::now() + 10s;
  // The condition is asked before the first step, so one that already holds returns true without
  // touching the event queue.
  while (!Done()) {
    if (std::chrono::steady_clock::now() > Deadline)
      return false;
    Application()->ProcessEvents(false, false);
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

/* A second connection that plays the user: XTEST input and window queries. */
class TUser {
public:
  // An empty name becomes a null pointer, for which Xlib takes the display from DISPLAY.
  explicit TUser(const std::string &DisplayName = "")
  {
    D = XOpenDisplay(DisplayName.empty() ? nullptr : DisplayName.c_str());
  }
  ~TUser()
  {
    if (D)
      XCloseDisplay(D);
  }
  // Waits until the server has handled the requests sent so far. The application still has to pump
  // its own connection to see the resulting events.
  void Sync() { XSync(D, False); }
  void Key(KeySym Sym, bool Press)
  {
    // The keysym is turned into a physical key. Modifiers it would need are not pressed, so a
    // caller holds Ctrl or Shift with calls of its own.
    XTestFakeKeyEvent(D, XKeysymToKeycode(D, Sym), Press, CurrentTime);
    Sync();
  }
  void Tap(KeySym Sym)
  {
    Key(Sym, true);
    Key(Sym, false);
  }
  void MoveTo(int RootX, int RootY)
  {
    XTestFakeMotionEvent(D, DefaultScreen(D), RootX, RootY, CurrentTime);
    Sync();
  }
  void Button(unsigned B, bool Press)
  {
    XTestFakeButtonEvent(D, B, Press, CurrentTime);
    Sync();
  }
  bool Viewable(TXID W)
  {
    // Zeroed first, and a failed query counts as not viewable. Tests wait on this because a window
    // is mapped some time after Open.
    XWindowAttributes A{};
    return XGetWindowAttributes(D, W, &A) && A.map_state == IsViewable;
  }
  XWindowAttributes Attributes(TXID W)
  {
    XWindowAttributes A{};
    XGetWindowAttributes(D, W, &A);
    return A;
  }
  /* Position of the window's client area on the root window. */
  std::pair<int, int> RootPosition(TXID W)
  {
    int X = 0, Y = 0;
    ::Window Child;
    // Translates the window's own point (0, 0) to root coordinates, which gives the right place
    // even when a frame surrounds the window.
    XTranslateCoordinates(D, W, DefaultRootWindow(D), 0, 0, &X, &Y, &Child);
    return {X, Y};
  }
  Display *D = nullptr;
};

/* A control over the whole window that records what reaches it. */
class TRecorder : public TZelmarUserInterface {
public:
  // Without an owner it can live on a test's stack; the full size makes it receive events from
  // anywhere in the window.
  TRecorder() : TZelmarUserInterface(nullptr) { SetFullSize(true); }
  std::vector<TInputPressRelease> Presses, Releases;
  std::vector<TInputMotion> Motions;
  Integer Opens = 0, Closes = 0;
  void Attach(TZelmarContainer &C) { C.Controls().InsertFront(this); }
  bool Press(const TInputPressRelease &E) override
  {
    Presses.push_back(E);
    return true;
  }
  bool Release(const TInputPressRelease &E) override
  {
    Releases.push_back(E);
    return true;
  }
  bool Motion(const TInputMotion &E) override
  {
    Motions.push_back(E);
    return true;
  }
  void GLContextOpen() override
  {
    TZelmarUserInterface::GLContextOpen();
    ++Opens;
  }
  void GLContextClose() override
  {
    ++Closes;
    TZelmarUserInterface::GLContextClose();
  }
  // Opens and Closes are kept, as they count over the life of the window and not over one round of
  // input.
  void Clear()
  {
    Presses.clear();
    Releases.clear();
    Motions.clear();
  }
};

// Each test starts on a freshly started engine (a new application, its display
// connection and options).
class WindowGL : public test::TEngineTest {
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    ZELMAR_REQUIRE_DISPLAY();
  }
  void TearDown() override { TEngineTest::TearDown(); }
  /* A small window at a known place on the shared display. */
  std::unique_ptr<TZelmarWindow> OpenSmallWindow(Integer Left = 30, Integer Top = 40)
  {
    auto W = std::make_unique<TZelmarWindow>(nullptr);
    W->SetLeft(Left);
    W->SetTop(Top);
    W->SetWidth(200);
    W->SetHeight(150);
    W->Open();
    return W;
  }
};

/* Input tests play the user on a private server: the pointer and the keyboard
   focus of the shared display belong to whatever else runs there. */
class WindowInputGL : public WindowGL {
protected:
  void SetUp() override
  {
    WindowGL::SetUp();
    // A skip in the base SetUp does not end this one, so it has to return before starting a
    // server.
    if (IsSkipped())
      return;
    FServer = std::make_unique<test::TPrivateXServer>(false);
    ASSERT_TRUE(FServer->Ready()) << FServer->Error;
    // Set before the test opens its window, which would otherwise appear on the shared display.
    Application()->XDisplayName = FServer->Name;
  }
  void TearDown() override
  {
    WindowGL::TearDown(); // closes the connection before the server stops
    FServer.reset();
  }
  std::string ServerName() const { return FServer->Name; }
  std::unique_ptr<test::TPrivateXServer> FServer;
};

TEST_F(WindowGL, OpensAndClosesWithTheApplication)
{
  auto W = OpenSmallWindow();
  ASSERT_FALSE(W->Closed());
  EXPECT_NE(W->WindowXID(), 0u);
  EXPECT_EQ(Application()->OpenWindowsCount(), 1);
  EXPECT_EQ(Application()->MainOrOnlyWindow(), W.get());
  EXPECT_EQ(W->Rect().Width, 200u);
  EXPECT_EQ(W->Rect().Height, 150u);
  TUser User;
  // Mapping is asynchronous: the position is compared only after the server reports the window as
  // viewable.
  EXPECT_TRUE(PumpUntil([&] { return User.Viewable(W->WindowXID()); }));
  EXPECT_EQ(User.RootPosition(W->WindowXID()), std::make_pair(30, 40));

  W->Open(); // open: nothing
  W->Close(false);
  EXPECT_TRUE(W->Closed());
  EXPECT_EQ(W->WindowXID(), 0u);
  EXPECT_TRUE(W->Rect().IsEmpty());
  EXPECT_EQ(Application()->OpenWindowsCount(), 0);
  W->Close(); // closed: nothing
}

/* Counts the loop's update notifications (what the sound engine's periodic check hangs on). */
int GNotifiedUpdates = 0;
// Takes no object, so it is added to the notification as a plain function and counts in a global,
// which the test sets to 0 before the loop.
void CountUpdate(TObject *)
{
  ++GNotifiedUpdates;
}

/* Counts the frames of its window's update pass and ends the loop after Frames. */
class TFrameCounter : public TZelmarUserInterface {
public:
  explicit TFrameCounter(int AFrames) : TZelmarUserInterface(nullptr), Frames(AFrames) {}
  int Frames;
  int Updates = 0;
  int UpdatesNotifiedBefore = 0;
  void Update(Single SecondsPassed, bool &HandleInput) override
  {
    TZelmarUserInterface::Update(SecondsPassed, HandleInput);
    // Both counters rise by one per frame. In frame 3 an earlier notification gives 3 == 3, while
    // one sent after the window's update would still stand at 2.
    ++Updates;
    // The notification of this frame came before the window's update.
    if (GNotifiedUpdates == Updates)
      ++UpdatesNotifiedBefore;
    // Ends the loop from inside: Run returns to the test after the wanted number of frames.
    if (Updates == Frames)
      Application()->Terminate();
  }
};

TEST_F(WindowGL, LoopNotifiesUpdateOncePerFrameEvenWhenIdle)
{
  auto W = OpenSmallWindow();
  // Nothing to redraw: only a listener of the update notification keeps the loop stepping.
  W->SetAutoRedisplay(false);
  TFrameCounter Counter(10);
  W->Container().Controls().InsertFront(&Counter);
  GNotifiedUpdates = 0;
  // This listener alone must keep the loop going. If it did not, Run would wait for events and the
  // counter would not reach 10.
  ApplicationProperties().OnUpdate().Add(TNotifyEvent::Function(&CountUpdate));
  Application()->Run();
  ApplicationProperties().OnUpdate().Remove(TNotifyEvent::Function(&CountUpdate));
  W->Container().Controls().Remove(&Counter);
  // The three equal counts together say that a frame has exactly one notification, and that it
  // comes ahead of the update.
  EXPECT_EQ(Counter.Updates, 10);
  EXPECT_EQ(GNotifiedUpdates, 10);
  EXPECT_EQ(Counter.UpdatesNotifiedBefore, 10);
}

std::vector<std::string> GDropped;
void Dropped(TZelmarContainer &, const std::vector<std::string> &Files)
{
  GDropped = Files;
}

TEST_F(WindowGL, CaptionCursorAndChangesWhileOpen)
{
  auto W = OpenSmallWindow();
  W->SetCaption("First");
  // Sets a separate part of the caption, which is appended to the main text: "First" and " - FPS:
  // 60" are shown together.
  W->SetCaption(cpFps, " - FPS: 60");
  SyncAndCheckXlibErrors(Application()->XDisplay()); // the loop flushes at each step
  TUser User;
  char *Name = nullptr;
  // Read over the user's connection, so it proves what the server holds and not merely what the
  // window object remembers.
  ASSERT_NE(XFetchName(User.D, W->WindowXID(), &Name), 0);
  EXPECT_STREQ(Name, "First - FPS: 60");
  XFree(Name);

  // Every cursor shape is made and applied without an X error.
  for (int C = mcDefault; C <= mcResizeBottomRight; ++C)
    W->SetCursor(static_cast<TMouseCursor>(C));
  SyncAndCheckXlibErrors(Application()->XDisplay());

  // Geometry set while open is kept for the next open, with a warning.
  // (The recent lines are a bounded list: once full, the count stays and the lines move.)
  const Integer Before = RecentLogLineCount();
  const std::string NewestBefore = Before > 0 ? RecentLogLine(0) : std::string();
  // The object answers with 321 at once, while the real window keeps its 200 pixels.
  W->SetWidth(321);
  EXPECT_EQ(W->Width(), 321);
  EXPECT_EQ(User.Attributes(W->WindowXID()).width, 200);
  EXPECT_TRUE(RecentLogLineCount() > Before || RecentLogLine(0) != NewestBefore);
  EXPECT_NE(
      RecentLogLine(0).find("Changing TZelmarWindow.Width when the window is open is not supported now"),
      std::string::npos)
      << RecentLogLine(0);

  // Files given to the program through the messaging service go to the drop handler.
  W->OnDropFiles = TDropFilesFunc::Function(&Dropped);
  GDropped.clear();
  // Goes the way a message from outside would: the URL arrives as the second string of the message
  // and reaches the handler as the one dropped file.
  EXPECT_TRUE(Messaging()->OnReceive().ExecuteAll({"open-associated-url", "file:///tmp/a.x3d"}, nullptr));
  EXPECT_EQ(GDropped, std::vector<std::string>{"file:///tmp/a.x3d"});
}

// Follows one container from an open window to a closed one. In between it checks its size, its
// part in MainContainer, its drawing and its cursor.
TEST_F(WindowGL, ContainerAnswersForItsWindow)
{
  auto W = OpenSmallWindow();
  TWindowContainer &C = W->Container();
  EXPECT_EQ(&C.Window(), W.get());
  EXPECT_TRUE(C.GLInitialized());
  EXPECT_EQ(C.Width(), 200);
  EXPECT_EQ(C.Height(), 150);
  EXPECT_EQ(MainContainer(), nullptr); // no main window yet
  Application()->SetMainWindow(W.get());
  EXPECT_EQ(MainContainer(), &C);
  C.SetBackgroundColor(TVector4(1, 0.5f, 0, 1));
  W->MakeCurrent();
  // A rectangle of 4 x 3 pixels is read back, and (2, 1) lies inside it. The green of 0.5 is 127.5
  // out of 255, so either rounding passes.
  const std::unique_ptr<TRGBImage> Shot = C.SaveScreenRect(Rectangle(10, 10, 4, 3));
  ASSERT_EQ(Shot->Width(), 4u);
  const auto *Pixel = reinterpret_cast<const Byte *>(Shot->PixelPtr(2, 1));
  EXPECT_EQ(Pixel[0], 255);
  EXPECT_NEAR(Pixel[1], 128, 1);
  EXPECT_EQ(Pixel[2], 0);
  C.ApplyCursor(mcHand);
  EXPECT_EQ(W->Cursor(), mcHand);

  W->Close();
  // C is a reference to the window's own container, which outlives the closing but loses its
  // context and its size.
  EXPECT_FALSE(C.GLInitialized());
  EXPECT_TRUE(C.Rect().IsEmpty());
}

// Nothing is open that could draw or send events, so Run has to come back by itself and leave the
// application terminated.
TEST_F(WindowGL, RunWithoutWindowsReturnsAtOnce)
{
  Application()->Terminate();
  Application()->Run();
  EXPECT_TRUE(Application()->Terminated());
}

TEST_F(WindowGL, DefaultGeometryIsCentredFourFifthsOfTheScreen)
{
  TZelmarWindow W(nullptr);
  W.Visible = false;
  W.Open();
  const Integer SW = Application()->ScreenWidth(), SH = Application()->ScreenHeight();
  // Multiplies before dividing, in whole numbers. On a screen of 1280 x 1024 this gives 1024 x
  // 819, placed at (128, 102).
  EXPECT_EQ(W.Width(), SW * 4 / 5);
  EXPECT_EQ(W.Height(), SH * 4 / 5);
  EXPECT_EQ(W.Left(), (SW - W.Width()) / 2);
  EXPECT_EQ(W.Top(), (SH - W.Height()) / 2);
  W.Close();

  TZelmarWindow Wide(nullptr);
  Wide.Visible = false;
  // The minimum wins over four fifths of the screen. The window is 80 pixels wider than the
  // screen, and centring it puts 40 of them beyond the left edge.
  Wide.MinWidth = SW + 80;
  Wide.Open();
  EXPECT_EQ(Wide.Width(), SW + 80);
  EXPECT_EQ(Wide.Left(), -40);
}

// Four rounds on one window: a plain key, a key with Ctrl, both Shift keys, and a repeated key.
// Clear separates them, so the indexes start from 0 again.
TEST_F(WindowInputGL, KeysReachTheContainer)
{
  auto W = OpenSmallWindow();
  TRecorder R;
  R.Attach(W->Container());
  TUser User(ServerName());
  ASSERT_TRUE(PumpUntil([&] { return User.Viewable(W->WindowXID()); }));
  // Without a window manager the focus follows the pointer.
  User.MoveTo(30 + 50, 40 + 50);

  User.Tap(XK_a);
  // The release is the last event of the tap, so once it has arrived the press has been recorded
  // too.
  ASSERT_TRUE(PumpUntil([&] { return R.Releases.size() >= 1; }));
  ASSERT_EQ(R.Presses.size(), 1u);
  EXPECT_EQ(R.Presses[0].Key, keyA);
  EXPECT_EQ(R.Presses[0].KeyString, "a");
  EXPECT_FALSE(R.Presses[0].KeyRepeated);
  EXPECT_EQ(R.Releases[0].Key, keyA);
  EXPECT_EQ(R.Releases[0].KeyString, "a");

  // Ctrl+A: key A, the character 1, modifiers [Ctrl].
  R.Clear();
  User.Key(XK_Control_L, true);
  User.Tap(XK_a);
  User.Key(XK_Control_L, false);
  // Waits for two releases, A and then Ctrl. Presses are recorded on the way, Ctrl first because
  // it went down first.
  ASSERT_TRUE(PumpUntil([&] { return R.Releases.size() >= 2; }));
  ASSERT_EQ(R.Presses.size(), 2u);
  EXPECT_EQ(R.Presses[0].Key, keyCtrl);
  EXPECT_EQ(R.Presses[1].Key, keyA);
  EXPECT_EQ(R.Presses[1].KeyString, std::string(1, '\x01'));
  EXPECT_EQ(R.Presses[1].ModifiersDown, TModifierKeys{mkCtrl});
  EXPECT_EQ(R.Presses[1].Description(), "key A, character Ctrl+A, modifiers pressed [Ctrl]");

  // Both shift keys: one press, and the release only when the last goes up.
  R.Clear();
  User.Key(XK_Shift_L, true);
  User.Key(XK_Shift_R, true);
  User.Key(XK_Shift_L, false);
  User.Tap(XK_BackSpace);
  ASSERT_TRUE(PumpUntil([&] { return R.Releases.size() >= 1; }));
  // Left and right Shift count as one key, so two presses remain: Shift and BackSpace. Letting go
  // of the left one gives no release, and BackSpace is therefore the first.
  ASSERT_EQ(R.Presses.size(), 2u);
  EXPECT_EQ(R.Presses[0].Key, keyShift);
  EXPECT_EQ(R.Presses[1].Key, keyBackSpace);
  EXPECT_EQ(R.Presses[1].KeyString, std::string(1, '\x08'));
  EXPECT_EQ(R.Releases[0].Key, keyBackSpace);
  User.Key(XK_Shift_R, false);
  ASSERT_TRUE(PumpUntil([&] { return R.Releases.size() >= 2; }));
  EXPECT_EQ(R.Releases[1].Key, keyShift);

  // A key the container still holds repeats.
  R.Clear();
  // Calls the window directly instead of typing. The second call without a release between them is
  // what makes the key count as repeated.
  W->DoKeyDown(keyF5, "");
  W->DoKeyDown(keyF5, "");
  ASSERT_EQ(R.Presses.size(), 2u);
  EXPECT_FALSE(R.Presses[0].KeyRepeated);
  EXPECT_TRUE(R.Presses[1].KeyRepeated);
  W->DoKeyUp(keyF5);
  W->DoKeyUp(keyF5); // not held any more: nothing
  EXPECT_EQ(R.Releases.size(), 1u);
}

TEST_F(WindowInputGL, Latin1KeyTextArrivesAsUtf8)
{
  auto W = OpenSmallWindow();
  TRecorder R;
  R.Attach(W->Container());
  TUser User(ServerName());
  ASSERT_TRUE(PumpUntil([&] { return User.Viewable(W->WindowXID()); }));
  User.MoveTo(30 + 50, 40 + 50);

  // Put eacute on a key code that has no symbol (Xvfb's keymap has none for it).
  int Min = 0, Max = 0;
  XDisplayKeycodes(User.D, &Min, &Max);
  int Per = 0;
  // Returns Per keysyms for each key code, beginning with Min. With Min 8 and Per 4, the entries
  // of code 10 are at 8 to 11.
  KeySym *Map = XGetKeyboardMapping(User.D, static_cast<KeyCode>(Min), Max - Min + 1, &Per);
  int Free = 0;
  // Searches from the highest code down for one whose entries are all NoSymbol, and stops at the
  // first. Free stays 0 when there is none.
  for (int K = Max; K >= Min && !Free; --K) {
    bool Empty = true;
    for (int i = 0; i < Per; ++i)
      Empty = Empty && Map[(K - Min) * Per + i] == NoSymbol;
    if (Empty)
      Free = K;
  }
  XFree(Map);
  ASSERT_NE(Free, 0);
  KeySym Eacute[1] = {XK_eacute};
  XChangeKeyboardMapping(User.D, Free, 1, Eacute, 1);
  User.Sync();
  // The mapping change reaches the application before the key.
  for (int i = 0; i < 50; ++i)
    Application()->ProcessEvents(false, false);
  XTestFakeKeyEvent(User.D, static_cast<unsigned>(Free), True, CurrentTime);
  XTestFakeKeyEvent(User.D, static_cast<unsigned>(Free), False, CurrentTime);
  User.Sync();
  // The result is kept and asserted further down. An ASSERT here would leave the test at once,
  // before the key mapping is put back.
  const bool Got = PumpUntil([&] { return !R.Presses.empty(); });
  KeySym Nothing[1] = {NoSymbol};
  XChangeKeyboardMapping(User.D, Free, 1, Nothing, 1);
  User.Sync();
  ASSERT_TRUE(Got);
  // The engine has no key constant for this character, so it comes as text alone. 0xE9 splits into
  // the two UTF-8 bytes C3 and A9.
  EXPECT_EQ(R.Presses[0].Key, keyNone);
  EXPECT_EQ(R.Presses[0].KeyString, "\xC3\xA9"); // U+00E9 in UTF-8
}

TEST_F(WindowInputGL, ButtonsWheelAndMotionWithTheOriginAtTheBottom)
{
  auto W = OpenSmallWindow();
  TRecorder R;
  R.Attach(W->Container());
  TUser User(ServerName());
  ASSERT_TRUE(PumpUntil([&] { return User.Viewable(W->WindowXID()); }));

  // The top-left pixel is (0, 149) in a window 150 pixels high.
  User.MoveTo(30, 40);
  // Waits for the exact position, because the window may already have reported others, such as the
  // one where the pointer entered.
  ASSERT_TRUE(
      PumpUntil([&] { return !R.Motions.empty() && P(R.Motions.back().Position) == P(TVector2(0, 149)); }));
  User.MoveTo(30 + 10, 40 + 20);
  // X counts y downwards and the engine upwards: 20 pixels below the top is 149 - 20 = 129. Moving
  // down therefore gives a negative y in Delta.
  ASSERT_TRUE(PumpUntil([&] { return P(R.Motions.back().Position) == P(TVector2(10, 129)); }));
  EXPECT_EQ(P(R.Motions.back().OldPosition), P(TVector2(0, 149)));
  EXPECT_EQ(P(R.Motions.back().Delta), P(TVector2(10, -20)));

  R.Clear();
  // Both clicks are made without moving, so the presses carry the position of the last motion.
  User.Button(1, true);
  User.Button(1, false);
  User.Button(3, true);
  User.Button(3, false);
  ASSERT_TRUE(PumpUntil([&] { return R.Releases.size() >= 2; }));
  ASSERT_EQ(R.Presses.size(), 2u);
  EXPECT_TRUE(R.Presses[0].IsMouseButton(buttonLeft));
  EXPECT_EQ(P(R.Presses[0].Position), P(TVector2(10, 129)));
  EXPECT_TRUE(R.Releases[0].IsMouseButton(buttonLeft));
  EXPECT_TRUE(R.Presses[1].IsMouseButton(buttonRight));

  // Wheel notches: presses only, at the last pointer position.
  R.Clear();
  // X reports the wheel as buttons 4 to 7, here up, down, left and right, with a press and a
  // release for one notch.
  for (unsigned B : {4u, 5u, 6u, 7u}) {
    User.Button(B, true);
    User.Button(B, false);
  }
  ASSERT_TRUE(PumpUntil([&] { return R.Presses.size() >= 4; }));
  // Gives unwanted releases time to arrive; checking at once could pass merely because they were
  // still on their way.
  for (int i = 0; i < 20; ++i)
    Application()->ProcessEvents(false, false);
  EXPECT_TRUE(R.Releases.empty());
  ASSERT_EQ(R.Presses.size(), 4u);
  EXPECT_TRUE(R.Presses[0].IsMouseWheel(mwUp));
  EXPECT_TRUE(R.Presses[1].IsMouseWheel(mwDown));
  EXPECT_EQ(R.Presses[1].MouseWheelScroll, -1);
  EXPECT_TRUE(R.Presses[2].IsMouseWheel(mwLeft));
  EXPECT_TRUE(R.Presses[3].IsMouseWheel(mwRight));
  EXPECT_EQ(P(R.Presses[3].Position), P(TVector2(10, 129)));
}

TEST_F(WindowGL, FocusLossReleasesEverythingHeld)
{
  auto W = OpenSmallWindow();
  TRecorder R;
  R.Attach(W->Container());
  // The window has to be focused first, so that the later call is a real loss of focus.
  W->SetFocused(true);
  W->DoKeyDown(keyA, "a");
  W->DoKeyDown(keyB, "b");
  W->DoMouseDown(TVector2(5, 5), buttonLeft);
  W->SetFocused(false);
  // Keys come back in the order of their codes or of pressing, which agree here, with the text
  // they were pressed with; the mouse button follows.
  ASSERT_EQ(R.Releases.size(), 3u);
  EXPECT_EQ(R.Releases[0].Key, keyA);
  EXPECT_EQ(R.Releases[0].KeyString, "a");
  EXPECT_EQ(R.Releases[1].Key, keyB);
  EXPECT_TRUE(R.Releases[2].IsMouseButton(buttonLeft));
  EXPECT_FALSE(W->Container().Pressed().Keys(keyA));
}

TEST_F(WindowInputGL, WindowManagerCloseEndsTheRunLoop)
{
  auto W = OpenSmallWindow();
  TUser User(ServerName());
  ASSERT_TRUE(PumpUntil([&] { return User.Viewable(W->WindowXID()); }));
  // Builds the message a window manager sends when its close button is used: WM_PROTOCOLS with
  // WM_DELETE_WINDOW as the first value.
  XEvent E{};
  E.xclient.type = ClientMessage;
  E.xclient.window = W->WindowXID();
  E.xclient.message_type = XInternAtom(User.D, "WM_PROTOCOLS", False);
  E.xclient.format = 32;
  E.xclient.data.l[0] = static_cast<long>(XInternAtom(User.D, "WM_DELETE_WINDOW", False));
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever events that client selected.
  XSendEvent(User.D, W->WindowXID(), False, NoEventMask, &E);
  User.Sync();
  Application()->Run(); // returns when the last window closes
  EXPECT_TRUE(W->Closed());
  EXPECT_TRUE(Application()->Terminated());
}

Integer GReported = 0;
std::string GReport;
// Stands in for the question about an error. It stops the application, so an unexpected error ends
// the wait with a recorded text.
bool RecordReportAndStop(TZelmarWindow &, const std::string &Message)
{
  ++GReported;
  GReport = Message;
  Application()->Terminate();
  return true;
}

// Another client destroys the window (xkill of its frame, a window manager going
// down): a close, whether the loop draws every frame or waits for events, with no
// X error reported.
TEST_F(WindowInputGL, WindowDestroyedByAnotherClientIsClosed)
{
  // The handler is global, so it is kept here and put back after both rounds.
  const TAskYesNoFunc Previous = AskYesNoHandler();
  SetAskYesNoHandler(&RecordReportAndStop);
  for (const bool Redisplay : {true, false}) {
    SCOPED_TRACE(Redisplay);
    auto W = OpenSmallWindow();
    W->SetAutoRedisplay(Redisplay);
    TUser User(ServerName());
    ASSERT_TRUE(PumpUntil([&] { return User.Viewable(W->WindowXID()); }));
    // Lets the events of opening and mapping drain, so that the destruction meets a window in its
    // steady state.
    for (int i = 0; i < 5; ++i)
      Application()->ProcessEvents(false, false);
    GReported = 0;
    test::TLogCapture Log;
    // The server lets one client destroy the window of another. The application learns of it from
    // its event queue, after its window id has already become invalid.
    XDestroyWindow(User.D, W->WindowXID());
    User.Sync();
    EXPECT_TRUE(PumpUntil([&] { return W->Closed(); }));
    EXPECT_EQ(GReported, 0) << GReport;
    // The closed window was the last one open, which ends the application as an ordinary close
    // would.
    EXPECT_TRUE(Application()->Terminated());
    EXPECT_EQ(Log.CountLines("Warning: Window: The window was destroyed by another X client: it is closed"),
              1)
        << Log.LogText();
    // The loop goes on without errors about it.
    Application()->ProcessEvents(false, false);
  }
  SetAskYesNoHandler(Previous);
}

// The caption in UTF-8 reaches both properties a window manager may show: WM_NAME as
// an ICCCM text (COMPOUND_TEXT for characters beyond Latin-1) and _NET_WM_NAME as
// UTF8_STRING; the icon names too.
TEST_F(WindowGL, CaptionIsKeptInUtf8)
{
  const std::string Caption = "Admiral Fudge\u2019s Crumb Bastion \u00e9";
  // Set just around the construction: the window must take over the application's caption when it
  // is created, and clearing it afterwards must not change that.
  ApplicationProperties().SetCaption(Caption);
  auto W = std::make_unique<TZelmarWindow>(nullptr);
  ApplicationProperties().SetCaption("");
  W->SetWidth(200);
  W->SetHeight(150);
  W->Open();
  TUser User;
  // Reads the four properties over a second connection, after a sync that makes the caption
  // arrive. An ASSERT that fails in here leaves the lambda, not the test.
  const auto Check = [&](const std::string &Expected) {
    SyncAndCheckXlibErrors(Application()->XDisplay());
    for (const char *Name : {"WM_NAME", "WM_ICON_NAME"}) {
      SCOPED_TRACE(Name);
      XTextProperty P{};
      ASSERT_NE(XGetTextProperty(User.D, W->WindowXID(), &P, XInternAtom(User.D, Name, False)), 0);
      char **List = nullptr;
      int Count = 0;
      // Converts from whatever encoding the property uses. A positive result would be the number
      // of characters that could not be converted, so Success also means that none was lost.
      ASSERT_EQ(Xutf8TextPropertyToTextList(User.D, &P, &List, &Count), Success);
      ASSERT_EQ(Count, 1);
      EXPECT_EQ(std::string(List[0]), Expected);
      XFreeStringList(List);
      XFree(P.value);
    }
    const Atom Utf8 = XInternAtom(User.D, "UTF8_STRING", False);
    for (const char *Name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
      SCOPED_TRACE(Name);
      Atom Type = None;
      int Format = 0;
      unsigned long Count = 0, After = 0;
      unsigned char *Data = nullptr;
      // Asks for at most 1024 units of 32 bits, which is 4096 bytes and ample for these captions.
      ASSERT_EQ(XGetWindowProperty(User.D, W->WindowXID(), XInternAtom(User.D, Name, False), 0, 1024, False,
                                   AnyPropertyType, &Type, &Format, &Count, &After, &Data),
                Success);
      EXPECT_EQ(Type, Utf8);
      EXPECT_EQ(Format, 8);
      EXPECT_EQ(std::string(reinterpret_cast<char *>(Data), Count), Expected);
      if (Data)
        XFree(Data);
    }
  };
  Check(Caption); // set when the window opened
  // The second text adds a character outside the European alphabets, so the change is tested
  // beyond Latin-1 as well.
  W->SetCaption("Zw\u00f6lf Boxk\u00e4mpfer \u2014 \u732b");
  Check("Zw\u00f6lf Boxk\u00e4mpfer \u2014 \u732b"); // and when it changed
}

TEST_F(WindowGL, QuitKeyClosesTheWindow)
{
  auto W = OpenSmallWindow();
  W->SetQuitKeyString(std::string(1, '\x1B'));
  // The quit key is matched by its text, character 27 here, and closes the window inside this
  // call, without the loop.
  W->DoKeyDown(keyEscape, std::string(1, '\x1B'));
  EXPECT_TRUE(W->Closed());
}

TEST_F(WindowGL, GeometryOptionParsing)
{
  // The screen of the test display is 1280 x 1024 (Xvfb -screen 0 1280x1024x24).
  const Integer SW = Application()->ScreenWidth(), SH = Application()->ScreenHeight();
  struct TCase {
    const char *Argument;
    Integer Width, Height, Left, Top;
  };
  // A minus sign measures from the right or bottom edge: on 1280 x 1024, "800X600-0-0" gives left
  // 480 and top 424. "+-5" is a plain -5. "-10-10" names no size, so the 300 x 200 set below stays
  // and gives 970 and 814.
  const TCase Cases[] = {
      {"800x600", 800, 600, WindowPositionCenter, WindowPositionCenter},
      {"800x600+10+20", 800, 600, 10, 20},
      {"800X600-0-0", 800, 600, SW - 800, SH - 600},
      {"800x600+-5+7", 800, 600, -5, 7},
      {"-10-10", 300, 200, SW - 10 - 300, SH - 10 - 200},
  };
  // A new window for each case keeps one argument from leaving its values to the next.
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Argument);
    TZelmarWindow W(nullptr);
    W.SetWidth(300);
    W.SetHeight(200);
    W.ApplyGeometryOption(C.Argument);
    EXPECT_EQ(W.Width(), C.Width);
    EXPECT_EQ(W.Height(), C.Height);
    EXPECT_EQ(W.Left(), C.Left);
    EXPECT_EQ(W.Top(), C.Top);
  }

  struct TBad {
    const char *Argument, *Message;
  };
  // The cases break the argument at successive places: a missing height, a wrong separator, a
  // missing second offset, a wrong sign, and text left over at the end.
  const TBad Bad[] = {
      {"800x", "Invalid --geometry parameter : \"\" is an invalid integer"},
      {"800*600", "Invalid --geometry parameter : expected \"x\" between WIDTH and HEIGHT"},
      {"800x600+10", "Invalid --geometry parameter : expected \"-\" or \"+\" before YOFF"},
      {"800x600*10+10", "Invalid --geometry parameter : expected \"-\" or \"+\" before XOFF"},
      {"800x600+10+20z", "Invalid --geometry parameter : expected end of parameter"},
  };
  for (const TBad &B : Bad) {
    SCOPED_TRACE(B.Argument);
    TZelmarWindow W(nullptr);
    // ADD_FAILURE records the missing exception without leaving the test, so the remaining
    // arguments are still tried.
    try {
      W.ApplyGeometryOption(B.Argument);
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidParams &E) {
      EXPECT_EQ(E.Message(), B.Message);
    }
  }

  TZelmarWindow W(nullptr);
  try {
    W.ApplyFullScreenCustomOption("1024");
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidParams &E) {
    EXPECT_EQ(E.Message(), "Invalid --fullscreen-custom parameter - format is not WIDTHxHEIGHT");
  }
}

TEST_F(WindowGL, StandardOptionsPlaceTheMainWindow)
{
  const std::vector<std::string> Saved = Parameters().ToVector();
  // The parameters are global and get replaced for this test. The parser takes out the options it
  // knows with their values, leaving "program" and "rest".
  Parameters().Assign({"program", "--geometry", "220x130+70+80", "--no-limit-fps", "rest"});
  TZelmarWindow W(nullptr);
  Application()->SetMainWindow(&W);
  // Read before the parsing, because "--no-limit-fps" sets the limit to 0; the old value is put
  // back after the check.
  const Single SavedLimit = Application()->LimitFPS();
  Application()->ParseStandardOptions();
  EXPECT_EQ(Parameters().ToVector(), (std::vector<std::string>{"program", "rest"}));
  Parameters().Assign(Saved);
  EXPECT_EQ(Application()->LimitFPS(), 0);
  Application()->SetLimitFPS(SavedLimit);
  W.Open();
  TUser User;
  ASSERT_TRUE(PumpUntil([&] { return User.Viewable(W.WindowXID()); }));
  const XWindowAttributes A = User.Attributes(W.WindowXID());
  EXPECT_EQ(A.width, 220);
  EXPECT_EQ(A.height, 130);
  EXPECT_EQ(User.RootPosition(W.WindowXID()), std::make_pair(70, 80));
  // The window is local to this test, so the application must not go on pointing to it.
  Application()->SetMainWindow(nullptr);
}

TEST_F(WindowGL, FullScreenThroughEwmhWithAWindowManager)
{
  test::TPrivateXServer Server(true);
  // scripts/install-deps.sh installs Xvfb and openbox: their absence fails the test.
  ASSERT_TRUE(Server.Ready() && Server.WindowManagerReady) << Server.Error;
  Application()->XDisplayName = Server.Name;
  {
    // The scope makes the window and the user's connection go away before the application's
    // display is closed. The server, declared outside, stops after that.
    TZelmarWindow W(nullptr);
    W.SetFullScreen(true);
    W.Open();
    EXPECT_TRUE(W.UsedEwmh());
    EXPECT_FALSE(W.Grabbed());
    EXPECT_EQ(W.Left(), 0);
    EXPECT_EQ(W.Width(), 800);
    TUser User(Server.Name);
    ASSERT_TRUE(PumpUntil([&] { return User.Viewable(W.WindowXID()); }));
    // The state the window manager reads.
    Atom Type;
    int Format;
    unsigned long Count = 0, After;
    unsigned char *Data = nullptr;
    // Xlib returns values of format 32 as longs, whatever their size on the wire, so the data can
    // be read as an array of Atom.
    XGetWindowProperty(User.D, W.WindowXID(), XInternAtom(User.D, "_NET_WM_STATE", False), 0, 16, False,
                       XA_ATOM, &Type, &Format, &Count, &After, &Data);
    ASSERT_GE(Count, 1u);
    bool HasFullScreen = false;
    for (unsigned long i = 0; i < Count; ++i)
      HasFullScreen = HasFullScreen || reinterpret_cast<Atom *>(Data)[i] ==
                                           XInternAtom(User.D, "_NET_WM_STATE_FULLSCREEN", False);
    XFree(Data);
    EXPECT_TRUE(HasFullScreen);
    // The real size arrives in an event after the window manager has done its part, so it is
    // pumped for.
    EXPECT_TRUE(PumpUntil([&] { return W.RealWidth() == 800 && W.RealHeight() == 600; }));
    // Under EWMH the window stays managed; override-redirect would bypass the window manager that
    // is to make it full screen.
    EXPECT_FALSE(User.Attributes(W.WindowXID()).override_redirect);
    W.Close();
  }
  // Drops the connection to the private server and clears its name, so that later code does not
  // look for a display that is gone.
  Application()->CloseXDisplay();
  Application()->XDisplayName.clear();
}

// Toggles to full screen and back on a server without a window manager, and checks the grab, the
// size and how often the context was made anew.
TEST_F(WindowGL, FullScreenOverrideRedirectWithoutWindowManagerAndToggleBack)
{
  test::TPrivateXServer Server(false);
  ASSERT_TRUE(Server.Ready()) << Server.Error;
  Application()->XDisplayName = Server.Name;
  {
    TZelmarWindow W(nullptr);
    W.SetLeft(15);
    W.SetTop(25);
    W.SetWidth(300);
    W.SetHeight(200);
    W.FullScreenToggleKey = keyF11;
    TRecorder R;
    R.Attach(W.Container());
    W.Open();
    ASSERT_EQ(R.Opens, 1);

    // The key only asks for the change. Nothing may be compared before Update, which carries it
    // out.
    W.DoKeyDown(keyF11, ""); // to full screen, applied at the next update
    W.DoKeyUp(keyF11);
    W.Update();
    EXPECT_TRUE(W.FullScreenBackend());
    EXPECT_FALSE(W.UsedEwmh());
    EXPECT_TRUE(W.Grabbed());
    EXPECT_TRUE(W.Focused());
    EXPECT_EQ(W.Width(), 800);
    TUser User(Server.Name);
    const XWindowAttributes A = User.Attributes(W.WindowXID());
    EXPECT_TRUE(A.override_redirect);
    EXPECT_EQ(A.width, 800);
    EXPECT_EQ(A.height, 600);
    // Switching closes the context and opens another, so the control sees one close and a second
    // open; the way back adds one more of each.
    EXPECT_EQ(R.Opens, 2);
    EXPECT_EQ(R.Closes, 1);

    W.DoKeyDown(keyF11, ""); // and back to the saved geometry
    W.DoKeyUp(keyF11);
    W.Update();
    EXPECT_FALSE(W.FullScreen());
    EXPECT_FALSE(W.Grabbed());
    // The geometry from before full screen returns, not the 800 x 600 the window had in between.
    EXPECT_EQ(W.Width(), 300);
    EXPECT_EQ(W.Height(), 200);
    EXPECT_EQ(W.Left(), 15);
    EXPECT_EQ(W.Top(), 25);
    EXPECT_EQ(R.Opens, 3);
    EXPECT_EQ(R.Closes, 2);
    W.Close();
  }
  Application()->CloseXDisplay();
  Application()->XDisplayName.clear();
}

TEST_F(WindowGL, RetryLadderTurnsMultiSamplingOff)
{
  TZelmarWindow W(nullptr);
  W.Visible = false;
  W.SetWidth(100);
  W.SetHeight(100);
  W.SetAntiAliasing(aa8SamplesNicer); // more samples than Xvfb's visuals offer
  // The setting asks for 8 samples. Open fails with them, the first step of the ladder lowers the
  // count to 1, and the next try succeeds.
  EXPECT_EQ(W.MultiSampling, 8u);
  W.Open();
  EXPECT_FALSE(W.Closed());
  EXPECT_EQ(W.AntiAliasing(), aaNone);
  EXPECT_EQ(W.MultiSampling, 1u);
  bool Logged = false;
  // Searches the recent lines instead of looking at the newest, since the second try may have
  // logged more.
  for (Integer i = 0; i < RecentLogLineCount(); ++i)
    Logged =
        Logged || RecentLogLine(i).find("OpenGL context cannot be initialized. Multi-sampling "
                                        "(anti-aliasing) turned off, trying to initialize once again.") !=
                      std::string::npos;
  EXPECT_TRUE(Logged);

  // The ladder's later steps, one call each.
  TZelmarWindow L(nullptr);
  // L is not opened; the step function is called directly on it. Without multi-sampling to drop,
  // it gives up the stencil buffer, then lowers the depth to 16 bits, and then answers false,
  // which means nothing is left to try.
  EXPECT_TRUE(TZelmarWindow::DefaultRetryOpen(L));
  EXPECT_EQ(L.StencilBits, 0u);
  EXPECT_TRUE(TZelmarWindow::DefaultRetryOpen(L));
  EXPECT_EQ(L.DepthBits, 16u);
  EXPECT_FALSE(TZelmarWindow::DefaultRetryOpen(L));
}

TEST_F(WindowGL, XErrorOfALoopStepRaisesEXlibError)
{
  auto W = OpenSmallWindow();
  Display *D = Application()->XDisplay();
  // The request itself reports nothing. XSync brings the error back from the server, where it is
  // kept until the next loop step raises it as an exception.
  XMapWindow(D, 0x7FFFFF0); // no such window
  XSync(D, False);
  try {
    Application()->ProcessEvents(false, false);
    ADD_FAILURE() << "no exception";
  } catch (const EXlibError &E) {
    // The message has to name both the kind of error and the request that caused it, or the
    // failure could not be traced.
    EXPECT_NE(E.Message().find("BadWindow"), std::string::npos) << E.Message();
    EXPECT_NE(E.Message().find("X_MapWindow"), std::string::npos) << E.Message();
  }
}

bool AnswerYes(TZelmarWindow &, const std::string &)
{
  return true;
}
bool AnswerNo(TZelmarWindow &, const std::string &)
{
  return false;
}
// Throws from inside the question, so the report of the first error itself breaks off.
bool RaiseInDialog(TZelmarWindow &, const std::string &)
{
  throw Exception("the dialog broke");
}
bool SecondErrorInDialog(TZelmarWindow &, const std::string &)
{
  // A second error reaches the handler while the question is on screen.
  try {
    throw Exception("second error");
  } catch (...) {
    // Called from within the catch block, because the handler reports the exception being handled
    // at that moment.
    Application()->HandleException(nullptr);
  }
  return true;
}

Integer GAsked = 0;
std::string GQuestion;
// Besides answering yes it stops the loop: the listener throws at every update, and the question
// would come again each time.
bool AnswerYesAndStop(TZelmarWindow &, const std::string &Message)
{
  ++GAsked;
  GQuestion = Message;
  Application()->Terminate();
  return true;
}

void RaiseFromUpdate(TObject *)
{
  throw Exception("failed update");
}

TEST_F(WindowGL, ExceptionReportAsksAndContinues)
{
  auto W = OpenSmallWindow();
  SetAskYesNoHandler(&AnswerYesAndStop);
  GAsked = 0;
  ApplicationProperties().OnUpdate().Add(TNotifyEvent::Function(&RaiseFromUpdate));
  // The exception starts in an update listener and must be caught by the loop, not travel out of
  // Run into the test.
  Application()->Run(); // the handler answers yes and stops the loop
  ApplicationProperties().OnUpdate().Remove(TNotifyEvent::Function(&RaiseFromUpdate));
  EXPECT_EQ(GAsked, 1);
  // A search limited to position 0 checks that the text begins with this wording; the details
  // behind it are checked separately.
  EXPECT_EQ(GQuestion.rfind("An error occurred. Try to continue the application?\n\nError details:\n", 0),
            0u);
  EXPECT_NE(GQuestion.find("failed update"), std::string::npos);
  EXPECT_FALSE(W->Closed());
}

TEST_F(WindowGL, ExceptionReportEndsTheProgramWhenAskedTo)
{
  // This style runs the test program again for each death test instead of continuing in a bare
  // fork, which would lack the other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // the GL driver runs threads
  auto W = OpenSmallWindow();
  // Throws and catches around the call, so that HandleException finds an exception in progress, as
  // it would in the loop.
  const auto Raise = [] {
    try {
      throw Exception("failed step");
    } catch (...) {
      Application()->HandleException(nullptr);
    }
  };
  SetAskYesNoHandler(&AnswerYes);
  Raise(); // answered yes: goes on
  EXPECT_FALSE(W->Closed());

  SetAskYesNoHandler(&AnswerNo);
  // The program must end with code 1 in a child process, so the test itself survives. The empty
  // pattern accepts any output.
  EXPECT_EXIT(Raise(), testing::ExitedWithCode(1), "");
  SetAskYesNoHandler(&RaiseInDialog);
  // When the question breaks, the text names the original error, "failed step", and not the one
  // thrown by the dialog.
  EXPECT_EXIT(Raise(), testing::ExitedWithCode(1), "An unhandled exception occurred: Exception: failed step");
  SetAskYesNoHandler(&SecondErrorInDialog);
  // Here the second error is the one reported, and the yes that the handler would return
  // afterwards no longer counts: the program has ended by then.
  EXPECT_EXIT(Raise(), testing::ExitedWithCode(1),
              "An unhandled exception occurred: Exception: second error");
}

} // namespace
} // namespace zelmar
