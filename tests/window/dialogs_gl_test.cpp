// Window modes and modal dialogs on real windows: what a mode saves, resets and
// gives back, the frozen screen behind it, and modal questions answered by a
// user played through XTEST on a private X server.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/controls/dialog_views.h"
#include "engine/controls/panels.h"
#include "engine/controls/theme.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/window/application.h"
#include "engine/window/message_dialogs.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "engine/window/window_initialization.h"
#include "engine/window/window_menus.h"
#include "engine/window/window_modes.h"
#include "gl/gl_test_support.h"
#include "support/engine_fixture.h"
#include "window/private_x_server.h"

namespace zelmar {
namespace {

using namespace std::chrono_literals;

/* Saves Image as NAME.png into $ZELMAR_TEST_SCREENSHOTS when that is set, to look at. */
void KeepScreenshot(const TEncodedImage &Image, const std::string &Name)
{
  // With the variable set to "/tmp/shots", the name "input" is saved as "/tmp/shots/input.png";
  // without it nothing is written.
  if (const char *Dir = std::getenv("ZELMAR_TEST_SCREENSHOTS"))
    SaveImage(Image, std::string(Dir) + "/" + Name + ".png");
}

/* A full-size control recording input, context notifications and resizes. */
class TRecorder : public TZelmarUserInterface {
public:
  // It has no owner: a test keeps it on the stack, and it has to be out of the window's controls
  // before it is destroyed.
  TRecorder() : TZelmarUserInterface(nullptr) { SetFullSize(true); }
  std::vector<TInputPressRelease> Presses, Releases;
  Integer Opens = 0, Closes = 0, Resizes = 0;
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
  void Resize() override { ++Resizes; }
};

// The handlers do nothing but count. A close query that reaches CloseQuery therefore leaves the
// window open, which lets a test go on after it.
struct TCallbacks {
  Integer CloseQueries = 0, MenuClicks = 0;
  void CloseQuery(TZelmarContainer &) { ++CloseQueries; }
  void MenuClick(TZelmarContainer &, TMenuItem *) { ++MenuClicks; }
};

// Each test starts on a freshly started engine (a new application, its display
// connection and options).
class DialogsGL : public test::TEngineTest {
protected:
  void SetUp() override
  {
    TEngineTest::SetUp();
    // May skip the test. A skip here does not stop a derived SetUp, which has to look at IsSkipped
    // itself.
    ZELMAR_REQUIRE_DISPLAY();
  }
  void TearDown() override { TEngineTest::TearDown(); }
  // Gives back a window that is still closed, so a test can set its menu and options before Open.
  // ModalDialogsGL computes its pointer position from the 20 and 30 used here.
  std::unique_ptr<TZelmarWindow> MakeWindow(Integer W = 320, Integer H = 240)
  {
    auto Result = std::make_unique<TZelmarWindow>(nullptr);
    Result->SetLeft(20);
    Result->SetTop(30);
    Result->SetWidth(W);
    Result->SetHeight(H);
    return Result;
  }
};

// Puts a distinct value into each setting the mode is expected to save, checks the neutral values
// while the mode lives, changes some of them, and checks after the scope that the first values are
// back.
TEST_F(DialogsGL, ModeSavesResetsAndGivesTheWindowBack)
{
  auto W = MakeWindow();
  TCallbacks Callbacks;
  auto *Menu = new TMenu("Main");
  auto *Item = new TMenuItem("Item", 0, "m");
  Menu->Append(Item);
  W->SetMainMenu(Menu);
  W->Open();
  W->OnCloseQuery = TContainerEvent::Method<&TCallbacks::CloseQuery>(&Callbacks);
  W->OnMenuClick = TMenuClickFunc::Method<&TCallbacks::MenuClick>(&Callbacks);
  W->SetCaption("Before");
  W->SetCursor(mcHand);
  W->FullScreenToggleKey = keyF11;
  W->SetQuitKeyString("q");
  TRecorder R;
  W->Container().Controls().InsertFront(&R);
  ASSERT_EQ(R.Opens, 1);
  // The key and the button stay down on purpose: the mode must find something held that it has to
  // release to the old controls.
  W->DoKeyDown(keyA, "a");
  W->DoMouseDown(TVector2(5, 5), buttonLeft);
  // Forgets the presses made so far, so that the check near the end sees just those that come
  // after the mode.
  R.Presses.clear();
  const Integer ResizesBefore = R.Resizes;

  // Declared outside the mode's scope, so it is still alive when the mode ends and takes it out of
  // the controls.
  TRecorder Added;
  {
    TGLMode Mode(*W);
    // Everything held was released to the old controls; the pressed state stays.
    ASSERT_EQ(R.Releases.size(), 3u);
    EXPECT_TRUE(R.Releases[0].IsMouseButton(buttonLeft));
    EXPECT_TRUE(R.Releases[1].IsKey(keyA));
    EXPECT_EQ(R.Releases[1].KeyString, "");
    EXPECT_EQ(R.Releases[2].Key, keyNone);
    EXPECT_EQ(R.Releases[2].KeyString, "a");
    EXPECT_TRUE(W->Container().Pressed().Keys(keyA));
    // The neutral state.
    EXPECT_EQ(W->Container().Controls().Count(), 0);
    EXPECT_FALSE(W->OnMenuClick);
    EXPECT_FALSE(Menu->Enabled());
    EXPECT_EQ(W->Cursor(), mcDefault);
    EXPECT_EQ(W->FullScreenToggleKey, keyNone);
    EXPECT_EQ(W->QuitKeyString(), "");
    EXPECT_FALSE(W->AutoRedisplay());
    EXPECT_EQ(W->Caption(), "Before");
    W->DoCloseQuery(); // ignored
    EXPECT_FALSE(W->Closed());
    EXPECT_EQ(Callbacks.CloseQueries, 0);
    // "m" is the shortcut of Item. It would raise MenuClicks to 1 if the mode had left the menu
    // enabled.
    W->DoKeyDown(keyM, "m"); // the menu is disabled
    W->DoKeyUp(keyM);
    W->DoKeyDown(keyQ, "q"); // no quit key
    W->DoKeyUp(keyQ);
    EXPECT_FALSE(W->Closed());
    EXPECT_EQ(Callbacks.MenuClicks, 0);
    W->SetCaption("During");
    // Put in during the mode and not removed by the test: ending the mode must detach it, which
    // the null Container() below confirms.
    W->Container().Controls().InsertFront(&Added);
    // R is not among the controls now and misses this resize. It learns of the size when it is
    // given back, hence the growing Resizes count.
    W->DoResize(300, 200, false);
  }
  // Given back: the same controls, without context notifications, one resize.
  ASSERT_EQ(W->Container().Controls().Count(), 1);
  EXPECT_EQ(W->Container().Controls()[0], &R);
  EXPECT_EQ(R.Opens, 1);
  EXPECT_EQ(R.Closes, 0);
  EXPECT_GT(R.Resizes, ResizesBefore);
  EXPECT_EQ(Added.Container(), nullptr);
  EXPECT_EQ(W->Caption(), "Before");
  EXPECT_TRUE(Menu->Enabled());
  EXPECT_EQ(W->Cursor(), mcHand);
  EXPECT_EQ(W->FullScreenToggleKey, keyF11);
  EXPECT_EQ(W->QuitKeyString(), "q");
  EXPECT_TRUE(W->AutoRedisplay());
  // Key A has counted as held since before the mode, so it is let go before the menu shortcut is
  // tried.
  W->DoKeyUp(keyA);
  W->DoKeyDown(keyM, "m");
  EXPECT_EQ(Callbacks.MenuClicks, 1);
  // A menu shortcut goes no further than the menu.
  EXPECT_TRUE(R.Presses.empty());
  W->DoCloseQuery();
  EXPECT_EQ(Callbacks.CloseQueries, 1);
  // R lives on the stack of this test, so the window must not keep it among its controls.
  W->Container().Controls().Remove(&R);

  // While open, the menu can only be replaced by another menu.
  EXPECT_THROW(W->SetMainMenu(nullptr), EInternalError);
  W->Close();
  try {
    // The constructor itself must throw on the closed window; reaching FAIL means that it did not.
    TGLMode Mode(*W);
    FAIL() << "no exception";
  } catch (const ECheckFailed &E) {
    EXPECT_NE(std::string(E.what()).find("TGLMode.Create cannot be called on a closed ZelmarWindow."),
              std::string::npos);
  }
}

// Shows one red control and reads the middle pixel of the 200 x 150 window under both kinds of
// background, tinted screenshot and plain.
TEST_F(DialogsGL, FrozenScreenTintsTheOldScreenOrHidesIt)
{
  auto W = MakeWindow(200, 150);
  W->Open();
  TZelmarRectangleControl Red(nullptr);
  Red.SetFullSize(true);
  Red.SetColor(TVector4(1, 0, 0, 1));
  W->Container().Controls().InsertFront(&Red);
  {
    TGLModeFrozenScreen Mode(*W);
    EXPECT_EQ(W->Container().Controls().Count(), 1);
    EXPECT_EQ(W->Container().Controls()[0], Mode.Background());
    std::unique_ptr<TRGBImage> Shot = W->Container().SaveScreenImage();
    KeepScreenshot(*Shot, "frozen_tinted");
    const Byte *P = reinterpret_cast<const Byte *>(Shot->PixelPtr(100, 75));
    // Red under black of alpha 0.25.
    EXPECT_NEAR(P[0], 191, 3);
    EXPECT_LE(P[1], 3);
  }
  EXPECT_EQ(W->Container().Controls()[0], &Red);
  // With this flag the background is plain, so nothing of the red may shine through: red and green
  // must be equally strong.
  Theme().ErrorDialogBackground = true;
  {
    TGLModeFrozenScreen Mode(*W);
    std::unique_ptr<TRGBImage> Shot = W->Container().SaveScreenImage();
    const Byte *P = reinterpret_cast<const Byte *>(Shot->PixelPtr(100, 75));
    EXPECT_NEAR(P[0], 84, 3);
    EXPECT_NEAR(P[1], 84, 3);
    EXPECT_EQ(Mode.Background()->ControlsCount(), 1); // no screenshot
  }
  // The theme is shared beyond this test's window, so the flag is put back.
  Theme().ErrorDialogBackground = false;
  W->Container().Controls().Remove(&Red);
}

/* A second connection that plays the user through XTEST. */
class TUser {
public:
  // D is null when the connection fails. The destructor allows for that, but the input methods
  // need an open display.
  explicit TUser(const std::string &Name) : D(XOpenDisplay(Name.c_str())) {}
  ~TUser()
  {
    if (D)
      XCloseDisplay(D);
  }
  void Tap(KeySym Sym)
  {
    // Press and release go out together. XSync returns when the server has handled both, so their
    // events are on their way to the window by then.
    XTestFakeKeyEvent(D, XKeysymToKeycode(D, Sym), True, CurrentTime);
    XTestFakeKeyEvent(D, XKeysymToKeycode(D, Sym), False, CurrentTime);
    XSync(D, False);
  }
  void Type(const std::string &Text)
  {
    // The keysym of a Latin-1 character equals its code, so '4' serves directly as XK_4. No Shift
    // is pressed, so the text should consist of characters that are typed without it.
    for (char C : Text)
      Tap(static_cast<KeySym>(C));
  }
  void MoveTo(int X, int Y)
  {
    XTestFakeMotionEvent(D, DefaultScreen(D), X, Y, CurrentTime);
    XSync(D, False);
  }
  Display *D;
};

/* Acts once on each dialog the window shows, in order, from the application's
   update step (inside the dialogs' own loops). Gives up after 20 s by closing
   the window, which ends any dialog. */
class TScript {
public:
  using TStep = std::function<void(TViewDialog &Dialog)>;
  // Registers this object by address: it must stay where it is until the destructor removes the
  // same method from the list.
  TScript(TZelmarWindow &AWindow, std::vector<TStep> ASteps) : Window(AWindow), Steps(std::move(ASteps))
  {
    Start = std::chrono::steady_clock::now();
    ApplicationProperties().OnUpdate().Add(TNotifyEvent::Method<&TScript::Update>(this));
  }
  ~TScript() { ApplicationProperties().OnUpdate().Remove(TNotifyEvent::Method<&TScript::Update>(this)); }
  void Update(TObject *)
  {
    // A dialog nobody answers would block its caller for good. Closing the window ends the
    // dialog's loop, and TimedOut tells the test why.
    if (std::chrono::steady_clock::now() - Start > 20s) {
      TimedOut = true;
      Window.Close(false);
      return;
    }
    TInternalChildrenControls &Controls = Window.Container().Controls();
    // Once the steps are used up, a further dialog is left unanswered until the time limit closes
    // the window.
    if (Controls.Count() == 0 || Next >= Steps.size())
      return;
    // The dialog on screen is the last of the controls; anything else in that place is ignored.
    auto *D = dynamic_cast<TViewDialog *>(Controls[Controls.Count() - 1]);
    // A Tag other than 0 marks a dialog that has had its step, and an answered one is on its way
    // out. Without this check one dialog would use up several steps.
    if (!D || D->Tag() != 0 || D->Answered)
      return;
    // Marked before the step runs, because the dialog may stay open for several more updates until
    // the faked keys arrive.
    D->SetTag(1);
    Seen.push_back(D->ClassName() + ": " + D->Caption());
    // Next has already moved on when the step is called, so an update arriving during the step
    // cannot start it again.
    Steps[Next++](*D);
  }
  TZelmarWindow &Window;
  std::vector<TStep> Steps;
  size_t Next = 0;
  std::vector<std::string> Seen;
  bool TimedOut = false;
  std::chrono::steady_clock::time_point Start;
};

class ModalDialogsGL : public DialogsGL {
protected:
  void SetUp() override
  {
    DialogsGL::SetUp();
    // The base may have skipped the test for want of a display; nothing further should be started
    // then.
    if (IsSkipped())
      return;
    FServer = std::make_unique<test::TPrivateXServer>(false);
    ASSERT_TRUE(FServer->Ready()) << FServer->Error;
    // Has to be set before the window opens, as it decides on which server the window appears.
    Application()->XDisplayName = FServer->Name;
    Window = MakeWindow(400, 300);
    Window->Open();
    User = std::make_unique<TUser>(FServer->Name);
    // Without a window manager the keyboard focus follows the pointer.
    User->MoveTo(20 + 200, 30 + 150);
  }
  void TearDown() override
  {
    // The order matters: the user's connection and the window go first, then the base cleans up
    // the engine, and the server they all talked to stops last.
    User.reset();
    Window.reset();
    DialogsGL::TearDown();
    FServer.reset();
  }
  std::unique_ptr<test::TPrivateXServer> FServer;
  std::unique_ptr<TZelmarWindow> Window;
  std::unique_ptr<TUser> User;
};

// Three dialogs are asked one after the other. Each call blocks in its own loop, from which the
// script runs the matching step: "y" for the question, "42" and Return for the first input, Escape
// for the second.
TEST_F(ModalDialogsGL, AnsweredThroughTheKeyboard)
{
  TRecorder Old;
  Window->Container().Controls().InsertFront(&Old);
  std::unique_ptr<TRGBImage> Shot;
  TScript Script(*Window, {
                              [&](TViewDialog &) {
                                // The screen is taken before the answer is typed, while the box is
                                // still shown.
                                Shot = Window->Container().SaveScreenImage();
                                Window->DoCloseQuery(); // ignored during the dialog
                                User->Tap(XK_y);
                              },
                              [&](TViewDialog &) {
                                User->Type("42");
                                User->Tap(XK_Return);
                              },
                              [&](TViewDialog &) {
                                KeepScreenshot(*Window->Container().SaveScreenImage(), "input");
                                User->Tap(XK_Escape);
                              },
                          });
  EXPECT_TRUE(DialogYesNo(*Window, "Continue the game?\nUnsaved progress is kept."));
  ASSERT_TRUE(Shot);
  KeepScreenshot(*Shot, "yes_no");
  // The box (theme window image) in the middle, the tinted old screen at the corner.
  const auto *Corner = reinterpret_cast<const Byte *>(Shot->PixelPtr(2, 2));
  const auto *Middle = reinterpret_cast<const Byte *>(Shot->PixelPtr(200, 150));
  // Compares the three colour bytes of both pixels: were they equal, the box would not have been
  // drawn over the tinted screen.
  EXPECT_NE(std::vector<Byte>(Corner, Corner + 3), std::vector<Byte>(Middle, Middle + 3));

  std::string Answer = "7";
  EXPECT_TRUE(DialogInputQuery(*Window, "Number:", Answer));
  // The field opens with "7" and the typed "42" is added behind it, giving "742".
  EXPECT_EQ(Answer, "742");
  std::string Kept = "unchanged";
  EXPECT_FALSE(DialogInputQuery(*Window, "Cancel me:", Kept));
  EXPECT_EQ(Kept, "unchanged");

  EXPECT_FALSE(Script.TimedOut);
  EXPECT_FALSE(Window->Closed());
  // The old controls are back, and nothing is held after the answers.
  EXPECT_EQ(Window->Container().Controls().Count(), 1);
  EXPECT_EQ(Window->Container().Controls()[0], &Old);
  // The keys that answered went down inside a dialog. If their release were lost, they would still
  // count as held here.
  EXPECT_FALSE(Window->Container().Pressed().Keys(keyEnter));
  EXPECT_FALSE(Window->Container().Pressed().Keys(keyY));
  Window->Container().Controls().Remove(&Old);
}

// Five dialogs come out of three calls, since a number that cannot be read is followed by a
// message. The steps alternate accordingly: input, message, input, message, input.
TEST_F(ModalDialogsGL, InvalidNumbersEndInAMessage)
{
  std::vector<std::string> Messages;
  TScript Script(*Window, {
                              [&](TViewDialog &) {
                                // The field opens with "5", so the text becomes "599999999999",
                                // which does not fit a Cardinal. The call returns false and Value
                                // keeps its 5.
                                User->Type("99999999999");
                                User->Tap(XK_Return);
                              },
                              [&](TViewDialog &D) {
                                Messages.push_back(D.Caption());
                                User->Tap(XK_Return);
                              },
                              [&](TViewDialog &) {
                                User->Tap(XK_BackSpace);
                                User->Tap(XK_Return);
                              },
                              [&](TViewDialog &D) {
                                Messages.push_back(D.Caption());
                                User->Tap(XK_Return);
                              },
                              [&](TViewDialog &) {
                                User->Type("7-1");
                                User->Tap(XK_Return);
                              },
                          });
  Cardinal Value = 5;
  EXPECT_FALSE(DialogInputQueryCardinal(*Window, "How many?", Value));
  EXPECT_EQ(Value, 5u);
  Single S = 0; // its text "0": one BackSpace leaves it empty
  EXPECT_FALSE(DialogInputQuerySingle(*Window, "Scale:", S));
  Double D = 0;
  // The typed "7-1" is worked out as an expression, 7 - 1 = 6, where a plain number parser would
  // refuse it.
  EXPECT_TRUE(DialogInputQueryDouble(*Window, "Expression:", D, " "));
  EXPECT_DOUBLE_EQ(D, 6);
  EXPECT_FALSE(Script.TimedOut);
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0], "\"599999999999\" is an invalid integer");
  EXPECT_EQ(Messages[1], "Invalid floating point value : Empty string is not a valid float value");
}

TEST_F(ModalDialogsGL, ClosingTheWindowEndsADialog)
{
  // No answer is given at all: DialogOK has to return because its window closed underneath it.
  TScript Script(*Window, {[&](TViewDialog &) { Window->Close(false); }});
  DialogOK(*Window, "Going away");
  EXPECT_TRUE(Window->Closed());
  EXPECT_FALSE(Script.TimedOut);
}

TEST_F(ModalDialogsGL, MenuShortcutsFromTheKeyboard)
{
  // The fixture opened the window without a menu, so it is closed first and opened again once the
  // menu is set.
  Window->Close(false);
  auto *Menu = new TMenu("Main");
  auto *File = new TMenu("_File");
  auto *Save = new TMenuItem("_Save", 7, keyS);
  Save->Modifiers = {mkCtrl};
  File->Append(Save);
  // Nothing in the test sets the check itself; choosing the item must leave it checked.
  auto *Grid = new TMenuItemChecked("_Grid", 8, "g", false, true);
  File->Append(Grid);
  Menu->Append(File);
  Window->SetMainMenu(Menu);
  Window->Open();
  EXPECT_TRUE(Window->MenuInitialized());
  std::vector<Integer> Clicked;
  // Keeps a reference to Clicked, so the ids can be read from the vector after the loop: 7 for
  // Save, 8 for Grid.
  struct TSpy {
    std::vector<Integer> &Ids;
    void Click(TMenuItem *Item) { Ids.push_back(Item->IntData); }
  } Spy{Clicked};
  Window->OnMenuItemClick = TMenuItemClickEvent::Method<&TSpy::Click>(&Spy);
  TRecorder R;
  Window->Container().Controls().InsertFront(&R);

  // Not synced by itself: it goes out with the Tap that follows, and requests on one connection
  // keep their order, so S is typed while Ctrl is down.
  XTestFakeKeyEvent(User->D, XKeysymToKeycode(User->D, XK_Control_L), True, CurrentTime);
  User->Tap(XK_s);
  XTestFakeKeyEvent(User->D, XKeysymToKeycode(User->D, XK_Control_L), False, CurrentTime);
  User->Tap(XK_g);
  User->Tap(XK_h);
  const auto Deadline = std::chrono::steady_clock::now() + 10s;
  // Four keys go up, S, Ctrl, G and H, so four releases show that the whole sequence has arrived.
  // A lost event ends the loop after 10 s.
  while (R.Releases.size() < 4 && std::chrono::steady_clock::now() < Deadline) {
    Application()->ProcessEvents(false, false);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(Clicked, (std::vector<Integer>{7, 8}));
  EXPECT_TRUE(Grid->Checked());
  // Only Ctrl and H reached the controls as presses; every release did.
  ASSERT_EQ(R.Presses.size(), 2u);
  EXPECT_TRUE(R.Presses[0].IsKey(keyCtrl));
  EXPECT_TRUE(R.Presses[1].IsKey(keyH));
  Window->Container().Controls().Remove(&R);
}

TEST_F(ModalDialogsGL, SaveScreenDialogSavesWhereTheUserSays)
{
  const std::string File = testing::TempDir() + "dialogs_saved_screen.png";
  // Removes a file left by an earlier run, which would otherwise let the load below succeed
  // without any saving.
  std::remove(File.c_str());
  std::vector<std::string> Questions;
  // The cast relies on the dialog being an input dialog. Return accepts the proposed path as it
  // stands.
  TScript Script(*Window, {[&](TViewDialog &D) {
    Questions.push_back(D.Caption() + " = " + static_cast<TViewDialogInput &>(D).InputText());
    User->Tap(XK_Return);
  }});
  Window->SaveScreenDialog("file://" + File);
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0], "Save screen to file = " + File);
  std::unique_ptr<TEncodedImage> Saved = LoadEncodedImage("file://" + File);
  ASSERT_TRUE(Saved);
  EXPECT_EQ(Saved->Width(), 400u);
  std::remove(File.c_str());
}

} // namespace
} // namespace zelmar
