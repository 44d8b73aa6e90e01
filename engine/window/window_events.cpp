// Translation of the X events of a window into input records and callbacks.
#include "engine/base/application_properties.h"
#include "engine/base/log.h"
#include "engine/files/file_monitor.h"
#include "engine/window/application.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "engine/window/window_menus.h"
#include "engine/window/x11_internal.h"

namespace zelmar {

namespace {

/* Xlib gives the text of Latin-1 keysyms as ISO 8859-1 bytes; the engine's text
   is UTF-8. */
std::string Latin1ToUtf8(const char *Bytes, int Count)
{
  // A byte from 0x80 up becomes two bytes: 0xE9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
  // ASCII bytes stay as they are, and a Count of 0 gives an empty string.
  std::string Result;
  for (int i = 0; i < Count; ++i) {
    const auto C = static_cast<unsigned char>(Bytes[i]);
    if (C < 0x80)
      Result += static_cast<char>(C);
    else {
      Result += static_cast<char>(0xC0 | (C >> 6));
      Result += static_cast<char>(0x80 | (C & 0x3F));
    }
  }
  return Result;
}

/* Modifier side of a keysym: which modifier (-1: none) and which side. */
int ModifierOfKeysym(KeySym Keysym, int &Side)
{
  // Side is 0 for the left key and 1 for the right, as HandleKey indexes FModifierSide; for other
  // keysyms it is left untouched.
  switch (Keysym) {
  case 0xFFE1: // Shift_L
  case 0xFFE2: // Shift_R
    Side = Keysym == 0xFFE2;
    return mkShift;
  case 0xFFE3: // Control_L
  case 0xFFE4: // Control_R
    Side = Keysym == 0xFFE4;
    return mkCtrl;
  case 0xFFE9: // Alt_L
  case 0xFFEA: // Alt_R
    Side = Keysym == 0xFFEA;
    return mkAlt;
  default:
    return -1;
  }
}

} // namespace

void TZelmarWindow::HandleXEvent(void *Event)
{
  auto *E = static_cast<XEvent *>(Event);
  switch (E->type) {
  case KeyPress:
    HandleKey(&E->xkey, true);
    break;
  case KeyRelease:
    HandleKey(&E->xkey, false);
    break;
  case ButtonPress:
  case ButtonRelease: {
    const bool Press = E->type == ButtonPress;
    // X counts y down from the top, the container up from the bottom: with a height of 600, y 0
    // becomes 599 and y 599 becomes 0.
    const TVector2 Position(static_cast<Single>(E->xbutton.x),
                            static_cast<Single>(FRealHeight - 1 - E->xbutton.y));
    TZelmarMouseButton Button;
    switch (E->xbutton.button) {
    case 1:
      Button = buttonLeft;
      break;
    case 2:
      Button = buttonMiddle;
      break;
    case 3:
      Button = buttonRight;
      break;
    default:
      // X reports a wheel step as a press and a release of one of the buttons 4 to 7. Only the
      // press scrolls, so a step counts once, and the return keeps these buttons away from
      // DoMouseDown and DoMouseUp.
      if (Press) {
        switch (E->xbutton.button) {
        case 4:
          DoMouseWheel(1, true);
          break;
        case 5:
          DoMouseWheel(-1, true);
          break;
        case 6:
          DoMouseWheel(1, false);
          break;
        case 7:
          DoMouseWheel(-1, false);
          break;
        default:
          break;
        }
      }
      return;
    }
    if (Press)
      DoMouseDown(Position, Button);
    else
      DoMouseUp(Position, Button);
    break;
  }
  case MotionNotify: {
    const TVector2 Position(static_cast<Single>(E->xmotion.x),
                            static_cast<Single>(FRealHeight - 1 - E->xmotion.y));
    // The container still holds the previous position here, so the event carries both the old and
    // the new one.
    DoMotion(InputMotion(FContainer->MousePosition(), Position, FContainer->MousePressed(), 0));
    break;
  }
  case FocusIn:
  case FocusOut:
    // Focus events that come from a keyboard grab, or that only follow the pointer, are left out:
    // taking a grab for a loss of focus would release all held keys in SetFocused.
    if (E->xfocus.mode == NotifyGrab || E->xfocus.mode == NotifyUngrab || E->xfocus.detail == NotifyPointer ||
        E->xfocus.detail == NotifyPointerRoot || E->xfocus.detail == NotifyDetailNone)
      break;
    SetFocused(E->type == FocusIn);
    break;
  case Expose:
    // count is the number of Expose events still to follow, so a series of uncovered areas asks
    // for one redraw.
    if (E->xexpose.count == 0)
      Invalidate();
    break;
  case ReparentNotify:
    FParentXID = E->xreparent.parent;
    break;
  case ConfigureNotify: {
    Display *D = Application()->X11().XDisplay;
    int X = 0, Y = 0;
    ::Window Child = 0;
    // FLeft and FTop take the root coordinates of the parent's origin, so they depend on the
    // parent kept by ReparentNotify; the size comes from the event itself.
    XTranslateCoordinates(D, FParentXID, RootWindow(D, Application()->X11().Screen), 0, 0, &X, &Y, &Child);
    FLeft = X;
    FTop = Y;
    DoResize(E->xconfigure.width, E->xconfigure.height, false);
    break;
  }
  case ClientMessage:
    if (static_cast<Atom>(E->xclient.data.l[0]) == Application()->X11().WmDeleteWindow)
      DoCloseQuery();
    break;
  case DestroyNotify:
    if (E->xdestroywindow.window == FWindowXID)
      DestroyedByOtherClient();
    break;
  default:
    break;
  }
}

void TZelmarWindow::HandleKey(void *KeyEvent, bool Press)
{
  auto *E = static_cast<XKeyEvent *>(KeyEvent);
  char Buffer[1];
  KeySym Keysym = 0;
  const int Count = XLookupString(E, Buffer, 1, &Keysym, nullptr);
  const std::string KeyString = Latin1ToUtf8(Buffer, Count > 0 ? 1 : 0);

  int Side = 0;
  const int Modifier = ModifierOfKeysym(Keysym, Side);
  if (Modifier >= 0) {
    // The two sides of a modifier act as one key: the first side down sends the press and the last
    // side up sends the release. With left Shift held, pressing and releasing right Shift sends
    // nothing.
    bool *Flags = FModifierSide[Modifier];
    const bool WasPressed = Flags[0] || Flags[1];
    Flags[Side] = Press;
    const bool IsPressed = Flags[0] || Flags[1];
    const TKey Key = ModifierToKey(static_cast<TModifierKey>(Modifier));
    if (Press && !WasPressed && IsPressed)
      DoKeyDown(Key, "");
    else if (!Press && WasPressed && !IsPressed)
      DoKeyUp(Key);
    return;
  }

  const TKey Key = Application()->X11().KeysymToKey(Keysym);
  if (Press) {
    if (Key != keyNone)
      DoKeyDown(Key, KeyString);
    else if (!KeyString.empty())
      DoKeyDown(keyNone, KeyString);
  } else if (Key != keyNone)
    DoKeyUp(Key);
}

void TZelmarWindow::DoKeyDown(TKey Key, const std::string &KeyString)
{
  TKeysPressed &Pressed = FContainer->Pressed();
  TInputPressRelease Event = InputKey(FContainer->MousePosition(), Key, KeyString, Pressed.ModifiersDown());
  // Worked out before KeyDown records this press. Each part that is present, key or text, must
  // already be held: a press with keyNone and "a" depends on Strings("a") alone.
  const bool Repeated = (Key != keyNone || !KeyString.empty()) && (Key == keyNone || Pressed.Keys(Key)) &&
                        (KeyString.empty() || Pressed.Strings(KeyString));
  Pressed.KeyDown(Key, KeyString);
  // A matching shortcut uses up the press: the container gets no EventPress, though KeyDown has
  // already been told of the key.
  if (FMainMenu && FMainMenu->Enabled() && (RedirectKeyDownToMenuClick() || !MainMenuVisible)) {
    if (TMenuItem *Item = FindMenuShortcut(*FMainMenu, Key, KeyString, Pressed.ModifiersDown())) {
      DoMenuClick(Item);
      return;
    }
  }
  MakeCurrent();
  Event.KeyRepeated = Repeated;
  FContainer->EventPress(Event);
  // The container gets the press first; closing wins when the quit key and the full-screen key
  // both match.
  if (Event.EventType == itKey && !FQuitKeyString.empty() && Event.KeyString == FQuitKeyString)
    Close(true);
  else if (Event.EventType == itKey && FullScreenToggleKey != keyNone && Event.Key == FullScreenToggleKey)
    SetFullScreen(!FFullScreen);
}

void TZelmarWindow::DoKeyUp(TKey Key)
{
  TKeysPressed &Pressed = FContainer->Pressed();
  // A release without a recorded press is dropped, such as that of a key already released by
  // ReleaseAllKeysAndMouse.
  if (!Pressed.Keys(Key))
    return;
  const std::string KeyString = Pressed.KeyUp(Key);
  MakeCurrent();
  FContainer->EventRelease(InputKey(FContainer->MousePosition(), Key, KeyString, Pressed.ModifiersDown()));
}

void TZelmarWindow::DoMouseDown(const TVector2 &Position, TZelmarMouseButton Button)
{
  // Handlers may issue GL calls, so this window's context is made current before the container
  // gets an event.
  MakeCurrent();
  FContainer->EventPress(InputMouseButton(Position, Button, 0, FContainer->Pressed().ModifiersDown()));
}

void TZelmarWindow::DoMouseUp(const TVector2 &Position, TZelmarMouseButton Button)
{
  MakeCurrent();
  FContainer->EventRelease(InputMouseButton(Position, Button, 0, FContainer->Pressed().ModifiersDown()));
}

void TZelmarWindow::DoMouseWheel(Single Scroll, bool Vertical)
{
  MakeCurrent();
  FContainer->EventPress(
      InputMouseWheel(FContainer->MousePosition(), Scroll, Vertical, FContainer->Pressed().ModifiersDown()));
}

void TZelmarWindow::DoMotion(const TInputMotion &Event)
{
  MakeCurrent();
  FContainer->EventMotion(Event);
}

void TZelmarWindow::DestroyedByOtherClient()
{
  // Our own XDestroyWindow comes after the window left the open windows, so its
  // notification never reaches here: this one is another client's (xkill, a window
  // manager going down). No close query: there is nothing left to keep open.
  WriteWarning("Window", "The window was destroyed by another X client: it is closed");
  FDestroyedByOtherClient = true;
  Application()->FWindowDestroyedByOtherClient = true;
  Close(true);
}

void TZelmarWindow::DoCloseQuery()
{
  // With a handler set, the window stays open unless the handler closes it.
  if (OnCloseQuery)
    OnCloseQuery(*FContainer);
  else
    Close(true);
}

void TZelmarWindow::DoDropFiles(const std::vector<std::string> &FileNames)
{
  MakeCurrent();
  if (OnDropFiles)
    OnDropFiles(*FContainer, FileNames);
}

void TZelmarWindow::SetFocused(bool Value)
{
  if (FFocused == Value)
    return;
  // The state is recorded even while the back end opens or closes the window, but the file check
  // and the key releases are skipped then.
  FFocused = Value;
  if (FInsideBackendOpen || FInsideBackendClose)
    return;
  if (Value)
    FileMonitor().CheckChanges();
  else
    ReleaseAllKeysAndMouse();
}

void TZelmarWindow::ReleaseAllKeysAndMouse()
{
  // Once the focus is lost, the real releases go to another window, so they are made up here. A
  // side flag left set would make HandleKey take the next press of that modifier for a second side
  // and send nothing.
  for (int M = 0; M < 3; ++M) {
    const bool WasPressed = FModifierSide[M][0] || FModifierSide[M][1];
    FModifierSide[M][0] = FModifierSide[M][1] = false;
    if (WasPressed)
      DoKeyUp(ModifierToKey(static_cast<TModifierKey>(M)));
  }
  for (int K = 0; K < KeyCount; ++K)
    if (FContainer->Pressed().Keys(static_cast<TKey>(K)))
      DoKeyUp(static_cast<TKey>(K));
  for (int B = buttonLeft; B <= buttonExtra2; ++B)
    if (FContainer->MousePressed().Contains(static_cast<TZelmarMouseButton>(B)))
      DoMouseUp(FContainer->MousePosition(), static_cast<TZelmarMouseButton>(B));
}

} // namespace zelmar
