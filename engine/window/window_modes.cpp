/*
 * Borrows a window in three steps: TWindowState copies its settings, Save sends release events for
 * held input, and Reset empties the container and installs neutral settings. The plain mode runs
 * Save and Reset together, while the frozen screen builds its background between them, from a
 * container that still holds its controls. Restore destroys the TWindowState, whose destructor
 * puts the settings and controls back, and then tells the container what changed meanwhile. Both
 * destructors call Restore, and the cleared FWindowState pointer makes the second call do nothing.
 */
#include "engine/window/window_modes.h"

#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/owned_or_borrowed.h"
#include "engine/controls/image_control.h"
#include "engine/controls/panels.h"
#include "engine/controls/theme.h"
#include "engine/gl/image_persistent.h"
#include "engine/images/images.h"
#include "engine/window/window_container.h"
#include "engine/window/window_menus.h"

namespace zelmar {

namespace {

/* The window manager's close button does nothing while a mode lasts. */
void IgnoreCloseQuery(TZelmarContainer &) {}

} // namespace

// TGLMode::TWindowState ----------------------------------------------------------------

TGLMode::TWindowState::TWindowState(TZelmarWindow &AWindow)
    : Window(AWindow), OldMenuClick(AWindow.OnMenuClick), OldMenuItemClick(AWindow.OnMenuItemClick),
      OldCloseQuery(AWindow.OnCloseQuery), OldCaption(AWindow.Caption(cpPublic)),
      OldAutoRedisplay(AWindow.AutoRedisplay()), OldMainMenu(AWindow.MainMenu()), OldCursor(AWindow.Cursor()),
      OldFullScreenToggleKey(AWindow.FullScreenToggleKey), OldQuitKeyString(AWindow.QuitKeyString()),
      OldControls(std::make_unique<TInternalChildrenControls>(nullptr))
{
  if (OldMainMenu)
    OldMainMenuEnabled = OldMainMenu->Enabled();
  // The controls stay in the container until TakeControls; from now on they
  // are not told about the context when they leave it and come back.
  Window.Container().Controls().BeginDisableContextOpenClose();
}

void TGLMode::TWindowState::TakeControls()
{
  // The pointers are copied first, so the loop does not walk the container's list while its
  // controls move to another one. The destructor uses the same front insertion in iteration order.
  TInternalChildrenControls &Controls = Window.Container().Controls();
  const std::vector<TZelmarUserInterface *> Items(Controls.begin(), Controls.end());
  for (TZelmarUserInterface *C : Items)
    OldControls->InsertFront(C);
}

// Overwrites without saving, so a TWindowState must already hold the old values and controls when
// this runs.
void TGLMode::TWindowState::SetStandardState(TZelmarWindow &Window)
{
  Window.OnMenuClick = nullptr;
  Window.OnMenuItemClick = nullptr;
  Window.OnCloseQuery = TContainerEvent::Function(&IgnoreCloseQuery);
  Window.SetAutoRedisplay(false);
  // The enabled flag belongs to the menu object and not to the window, which is why the flag is
  // saved beside the menu pointer.
  if (Window.MainMenu())
    Window.MainMenu()->SetEnabled(false);
  Window.SetCursor(mcDefault);
  Window.FullScreenToggleKey = keyNone;
  Window.SetQuitKeyString("");
  Window.Container().Controls().Clear();
}

TGLMode::TWindowState::~TWindowState()
{
  Window.OnMenuClick = OldMenuClick;
  Window.OnMenuItemClick = OldMenuItemClick;
  Window.OnCloseQuery = OldCloseQuery;
  Window.SetCaption(cpPublic, OldCaption);
  Window.SetAutoRedisplay(OldAutoRedisplay);
  // A destructor is noexcept by default, so an EInternalError that left it would end the program.
  try {
    Window.SetMainMenu(OldMainMenu);
  } catch (const EInternalError &) {
    // The menu was dropped while the window was open; keep the current one.
  }
  if (Window.MainMenu())
    Window.MainMenu()->SetEnabled(OldMainMenuEnabled);
  Window.SetCursor(OldCursor);
  Window.FullScreenToggleKey = OldFullScreenToggleKey;
  Window.SetQuitKeyString(OldQuitKeyString);

  // Controls added during the mode are dropped; the saved ones come back in order.
  TInternalChildrenControls &Controls = Window.Container().Controls();
  Controls.Clear();
  const std::vector<TZelmarUserInterface *> Items(OldControls->begin(), OldControls->end());
  for (TZelmarUserInterface *C : Items)
    Controls.InsertFront(C);
  // Closes the pair opened in the constructor, and only after the last insertion, so the returning
  // controls are still covered by the suppression.
  Controls.EndDisableContextOpenClose();
}

// TGLMode --------------------------------------------------------------------------------

TGLMode::TGLMode(TZelmarWindow &AWindow) : Window(AWindow)
{
  Save();
  Reset();
}

TGLMode::TGLMode(TZelmarWindow &AWindow, TNoReset) : Window(AWindow)
{
  Save();
}

void TGLMode::Save()
{
  FakeMouseDown = false;
  // Comes before anything is saved, so a closed window is rejected with its settings untouched.
  Check(!Window.Closed(), "TGLMode.Create cannot be called on a closed ZelmarWindow.");
  FWindowState = std::make_unique<TWindowState>(Window);
  FOldWidth = Window.Width();
  FOldHeight = Window.Height();

  // Release everything held; the pressed state itself stays as it is.
  Window.MakeCurrent();
  // The releases go out while the old callbacks and controls are still in place, so they can reach
  // whatever received the presses.
  TWindowContainer &C = Window.Container();
  const TVector2 Position = C.MousePosition();
  for (Integer B = buttonLeft; B <= buttonExtra2; ++B)
    if (C.MousePressed().Contains(static_cast<TZelmarMouseButton>(B)))
      C.EventRelease(InputMouseButton(Position, static_cast<TZelmarMouseButton>(B), 0, {}));
  // Held is a copy, so both loops work from one picture of the keyboard even if handling an event
  // changes the container. Modifiers is also taken once: with Shift and A held, both releases
  // report Shift.
  const TKeysPressed Held = C.Pressed();
  const TModifierKeys Modifiers = Held.ModifiersDown();
  for (Integer K = 0; K < KeyCount; ++K)
    if (Held.Keys(static_cast<TKey>(K)))
      C.EventRelease(InputKey(Position, static_cast<TKey>(K), "", Modifiers));
  // Characters are released apart from keys, with keyNone and a one-character string. The counter
  // is an Integer because a char could not reach 256.
  for (Integer Ch = 0; Ch < 256; ++Ch)
    if (Held.Characters(static_cast<char>(Ch)))
      C.EventRelease(InputKey(Position, keyNone, std::string(1, static_cast<char>(Ch)), Modifiers));
  Window.Invalidate();
}

void TGLMode::Reset()
{
  // Must precede SetStandardState, which clears the container; in the other order there would be
  // no controls left to keep.
  FWindowState->TakeControls();
  TWindowState::SetStandardState(Window);
}

TGLMode::~TGLMode()
{
  Restore();
}

void TGLMode::Restore()
{
  if (!FWindowState)
    return;
  // Runs the TWindowState destructor now, so the resize and press events below meet the original
  // callbacks and controls. This happens for a closed window too, which then gets no events.
  FWindowState.reset();
  if (Window.Closed())
    return;
  Window.MakeCurrent();
  TWindowContainer &C = Window.Container();
  // Controls kept aside were not in the container when the size changed. If 800x600 was saved and
  // the window is now 1024x600, they learn of it here.
  if (Window.Width() != FOldWidth || Window.Height() != FOldHeight)
    C.EventResize();
  if (FakeMouseDown)
    for (Integer B = buttonLeft; B <= buttonExtra2; ++B)
      if (C.MousePressed().Contains(static_cast<TZelmarMouseButton>(B)))
        C.EventPress(InputMouseButton(C.MousePosition(), static_cast<TZelmarMouseButton>(B), 0, {}));
  Window.Invalidate();
  C.Fps().ZeroNextSecondsPassed();
}

// TGLModeFrozenScreen ----------------------------------------------------------------------

TGLModeFrozenScreen::TGLModeFrozenScreen(TZelmarWindow &AWindow) : TGLMode(AWindow, TNoReset{})
{
  auto *Background = new TZelmarUserInterface(nullptr);
  FBackground = Background;
  Background->SetFullSize(true);
  const TZelmarTheme &T = Theme();
  // An error background has alpha 1 and would hide a screenshot completely, so the image below is
  // made only for a colour whose alpha differs from 1.
  const TVector4 Color =
      T.ErrorDialogBackground ? Vector4(T.DialogBackgroundOpaqueColor, 1) : T.DialogBackgroundTint;
  try {
    if (Color.W != 1) {
      auto *Image = new TZelmarImageControl(Background);
      Image->SetStretch(true);
      Image->SetFullSize(true);
      // Needs the previous controls still in the container, which is why the base was constructed
      // with TNoReset.
      std::unique_ptr<TRGBImage> Screen = Window.Container().SaveScreenImage();
      Image->Content()->SetImage(TOwnedOrBorrowed<TEncodedImage>(std::move(Screen)));
      Background->InsertFront(Image);
    }
    auto *Rectangle = new TZelmarRectangleControl(Background);
    Rectangle->SetColor(Color);
    Rectangle->SetFullSize(true);
    Rectangle->InterceptInput = true;
    Background->InsertFront(Rectangle);
  } catch (...) {
    // When a constructor throws, its own class's destructor does not run, so the background has to
    // be deleted here.
    delete Background;
    FBackground = nullptr;
    throw;
  }
  // Reset clears the container, so the background can be inserted only afterwards.
  Reset();
  Window.Container().Controls().InsertFront(FBackground);
}

TGLModeFrozenScreen::~TGLModeFrozenScreen()
{
  // Give the window back first; that takes Background out of the container.
  Restore();
  delete FBackground;
}

} // namespace zelmar
