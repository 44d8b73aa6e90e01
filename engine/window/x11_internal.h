#pragma once
// The X11 state the application keeps for its windows: the display connection,
// atoms, the cursor cache, the keysym tables and the video-mode state. Included
// only by the window library's .cpp files (it includes Xlib).

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/xf86vmode.h>

#include <array>
#include <string>

#include "engine/ui/keys_mouse.h"

namespace zelmar {

class TApplicationX11 {
public:
  TApplicationX11();
  ~TApplicationX11();
  TApplicationX11(const TApplicationX11 &) = delete;
  TApplicationX11 &operator=(const TApplicationX11 &) = delete;

  /* Opens the display (DisplayName, or the environment's when empty) when not open. */
  void OpenDisplay(const std::string &DisplayName);
  /* Frees the cursors, then closes the display. */
  void CloseDisplay();

  Display *XDisplay = nullptr;
  int Screen = 0;
  std::string ResolvedDisplayName;
  Atom WmDeleteWindow = None;
  Atom NetSupported = None;
  Atom NetWmState = None;
  Atom NetWmStateFullScreen = None;

  /* Keysyms 0x0000-0x00FF and 0xFF00-0xFFFF. */
  std::array<TKey, 256> KeysymLatin1{};
  std::array<TKey, 256> KeysymFunction{};
  /* keyNone for keysym 0 and for keysyms outside the two tables. */
  TKey KeysymToKey(KeySym Keysym) const;

  /* The cursor of Value, created on first use (not for mcDefault). */
  Cursor CursorFor(TMouseCursor Value);
  std::array<Cursor, 17> Cursors{};

  /* Whether the window manager supports EWMH full screen. */
  bool EwmhFullScreenSupported();

  // Video mode.
  bool VideoModeChanged = false;
  XF86VidModeModeInfo SwitchedMode{};
  XF86VidModeModeInfo DesktopMode{};
  bool DesktopModeSaved = false;
};

} // namespace zelmar
