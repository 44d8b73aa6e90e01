/*
 * Runs the application object of an X11 windowing layer: it owns the display connection, the list
 * of open windows and the event loop. Run repeats ProcessEvents, which either dispatches one
 * queued X event to its window or, when none is queued, updates and redraws the windows and may
 * then block or sleep. Handlers can close windows or terminate the application at nearly any
 * point, so loops recheck the list and FTerminated. Windows join and leave through OpenWindowsAdd
 * and OpenWindowsRemove. The connection opens lazily on the first XDisplay call and has to outlive
 * the windows.
 */
#include "engine/window/application.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/parameters.h"
#include "engine/base/profiler.h"
#include "engine/base/stream_utils.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/xlib_support.h"
#include "engine/ui/ui_services.h"
#include "engine/window/window.h"
#include "engine/window/window_container.h"
#include "engine/window/window_initialization.h"
#include "engine/window/x11_clipboard.h"
#include "engine/window/x11_internal.h"

namespace zelmar {

namespace {

TZelmarApplication *GApplication = nullptr;
// Set by FinalizeApplication and cleared by RestartApplication. While it is set, Application()
// creates no new object and may return null.
bool GFinalizationBegun = false;
// Null until SetAskYesNoHandler is called. ExceptionReport then has no dialog to show, so it
// prints the error and ends the process.
TAskYesNoFunc GAskYesNo = nullptr;

// Every event mask bit the windows select.
constexpr long WindowEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                 PointerMotionMask | ExposureMask | StructureNotifyMask | FocusChangeMask;
// The bits add up as 0x0F for keys and buttons, 0x40 for motion, 0x8000 for exposure, 0x20000 for
// structure and 0x200000 for focus. ProcessEvents polls with this mask, so a change here also
// changes which events the loop picks up without blocking.
static_assert(WindowEventMask == 0x22804F);

} // namespace

// TWindowList ----------------------------------------------------------------

Integer TWindowList::IndexOf(const TZelmarWindow *Window) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Window)
      return static_cast<Integer>(i);
  // Absence is -1 and not an error; Remove turns it into false.
  return -1;
}

bool TWindowList::Remove(TZelmarWindow *Window)
{
  const Integer i = IndexOf(Window);
  if (i < 0)
    return false;
  // Erasing keeps the order of the rest and moves later windows down by one index.
  // UpdateAndRenderAll depends on that shift to notice that a window has gone.
  FItems.erase(FItems.begin() + i);
  return true;
}

void TWindowList::Invalidate()
{
  for (size_t i = 0; i < FItems.size(); ++i)
    FItems[i]->Invalidate();
}

void TWindowList::Update()
{
  for (size_t i = 0; i < FItems.size(); ++i)
    FItems[i]->Update();
}

// Hooks ----------------------------------------------------------------------

void SetAskYesNoHandler(TAskYesNoFunc Handler)
{
  GAskYesNo = Handler;
}

TAskYesNoFunc AskYesNoHandler()
{
  return GAskYesNo;
}

// TApplicationX11 ------------------------------------------------------------

TApplicationX11::TApplicationX11()
{
  struct TPair {
    unsigned Keysym;
    TKey Key;
  };
  static constexpr TPair Latin1[] = {
      {0x20, keySpace},     {0x27, keyApostrophe},  {0x2B, keyPlus},      {0x2C, keyComma},
      {0x2D, keyMinus},     {0x2E, keyPeriod},      {0x2F, keySlash},     {0x3B, keySemicolon},
      {0x3D, keyEqual},     {0x5B, keyLeftBracket}, {0x5C, keyBackSlash}, {0x5D, keyRightBracket},
      {0x60, keyBackQuote},
  };
  // The tables are indexed by the low byte of the keysym. KeysymToKey picks the table by the next
  // byte up.
  for (const TPair &P : Latin1)
    KeysymLatin1[P.Keysym] = P.Key;
  // This and the loops below add an offset to the first enumerator, so key0 to key9, keyA to keyZ,
  // keyNumpad0 to keyNumpad9 and keyF1 to keyF12 must stay consecutive in TKey.
  for (unsigned i = 0; i < 10; ++i)
    KeysymLatin1[0x30 + i] = static_cast<TKey>(key0 + i);
  for (unsigned i = 0; i < 26; ++i) {
    // Upper and lower case give the same key: 0x41 and 0x61 both become keyA.
    KeysymLatin1[0x41 + i] = static_cast<TKey>(keyA + i);
    KeysymLatin1[0x61 + i] = static_cast<TKey>(keyA + i);
  }
  static constexpr TPair Function[] = {
      {0x08, keyBackSpace},      {0x09, keyTab},          {0x0D, keyEnter},
      {0x13, keyPause},          {0x14, keyScrollLock},   {0x1B, keyEscape},
      {0x50, keyHome},           {0x51, keyArrowLeft},    {0x52, keyArrowUp},
      {0x53, keyArrowRight},     {0x54, keyArrowDown},    {0x55, keyPageUp},
      {0x56, keyPageDown},       {0x57, keyEnd},          {0x61, keyPrintScreen},
      {0x63, keyInsert},         {0x7F, keyNumLock},      {0x8D, keyNumpadEnter},
      {0x95, keyNumpadHome},     {0x96, keyNumpadLeft},   {0x97, keyNumpadUp},
      {0x98, keyNumpadRight},    {0x99, keyNumpadDown},   {0x9A, keyNumpadPageUp},
      {0x9B, keyNumpadPageDown}, {0x9C, keyNumpadEnd},    {0x9D, keyNumpadBegin},
      {0x9E, keyNumpadInsert},   {0x9F, keyNumpadDelete}, {0xAA, keyNumpadMultiply},
      {0xAB, keyNumpadPlus},     {0xAD, keyNumpadMinus},  {0xAF, keyNumpadDivide},
      {0xE5, keyCapsLock},       {0xFF, keyDelete},
  };
  for (const TPair &P : Function)
    KeysymFunction[P.Keysym] = P.Key;
  for (unsigned i = 0; i < 10; ++i)
    KeysymFunction[0xB0 + i] = static_cast<TKey>(keyNumpad0 + i);
  // Twelve entries from 0xBE, so keyF12 lands at 0xBE + 11 = 0xC9.
  for (unsigned i = 0; i < 12; ++i)
    KeysymFunction[0xBE + i] = static_cast<TKey>(keyF1 + i);
}

TApplicationX11::~TApplicationX11()
{
  CloseDisplay();
}

TKey TApplicationX11::KeysymToKey(KeySym Keysym) const
{
  if (Keysym == 0)
    return keyNone;
  // For example 0xFF0D has the high byte 0xFF and the low byte 0x0D, which gives keyEnter, while
  // 0x0061 takes the Latin-1 table and gives keyA. Other high bytes have no table and give
  // keyNone.
  switch ((Keysym >> 8) & 0xFF) {
  case 0x00:
    return KeysymLatin1[Keysym & 0xFF];
  case 0xFF:
    return KeysymFunction[Keysym & 0xFF];
  default:
    return keyNone;
  }
}

void TApplicationX11::OpenDisplay(const std::string &DisplayName)
{
  // An open connection is kept, whatever name is passed, so a new name takes effect only after
  // CloseDisplay.
  if (XDisplay)
    return;
  // Null makes Xlib fall back to the DISPLAY environment variable. Resolving the name first lets
  // the exception name the display that was really tried.
  ResolvedDisplayName = ::XDisplayName(DisplayName.empty() ? nullptr : DisplayName.c_str());
  XDisplay = XOpenDisplay(ResolvedDisplayName.c_str());
  if (!XDisplay)
    throw Exception(Format("XOpenDisplay could not open display \"%s\"", {ResolvedDisplayName}));
  Screen = DefaultScreen(XDisplay);
  // False for only_if_exists makes the server create a missing atom, so None is not an expected
  // result here. EwmhFullScreenSupported warns if it sees one.
  WmDeleteWindow = XInternAtom(XDisplay, "WM_DELETE_WINDOW", False);
  NetSupported = XInternAtom(XDisplay, "_NET_SUPPORTED", False);
  NetWmState = XInternAtom(XDisplay, "_NET_WM_STATE", False);
  NetWmStateFullScreen = XInternAtom(XDisplay, "_NET_WM_STATE_FULLSCREEN", False);
}

void TApplicationX11::CloseDisplay()
{
  if (!XDisplay)
    return;
  // Cursors are freed while the connection still exists, and their slots go back to None so that
  // CursorFor creates new ones after a reopen instead of returning ids of the closed connection.
  for (Cursor &C : Cursors)
    if (C != None) {
      XFreeCursor(XDisplay, C);
      C = None;
    }
  XCloseDisplay(XDisplay);
  // The null makes a second call harmless: the application's destructor closes the display
  // explicitly and ~TApplicationX11 calls this again.
  XDisplay = nullptr;
}

Cursor TApplicationX11::CursorFor(TMouseCursor Value)
{
  // A reference into the cache, so the assignments to C below store the cursor for later calls.
  // CloseDisplay frees it; callers must not.
  Cursor &C = Cursors[Value];
  if (C != None)
    return C;
  if (Value == mcNone || Value == mcForceNone) {
    static const char Bits[8] = {};
    const ::Window Root = RootWindow(XDisplay, Screen);
    // The same empty bitmap serves as image and mask. With no mask bit set the server draws no
    // pixel, which hides the pointer.
    const Pixmap Bitmap = XCreateBitmapFromData(XDisplay, Root, Bits, 8, 8);
    XColor Black{}, Exact{};
    XAllocNamedColor(XDisplay, DefaultColormap(XDisplay, Screen), "black", &Black, &Exact);
    C = XCreatePixmapCursor(XDisplay, Bitmap, Bitmap, &Black, &Black, 0, 0);
    // The pixmap can go at once, because the cursor does not need it after creation.
    XFreePixmap(XDisplay, Bitmap);
    return C;
  }
  // Indexed by the numeric value of TMouseCursor, so the order of that enum and of this table must
  // change together.
  static constexpr unsigned Shapes[17] = {
      0,  0,   0, // mcDefault, mcNone, mcForceNone: not font cursors
      68, 150, 152, 60, 116, 108, 134, 138, 136, 70, 96, 12, 16, 14,
  };
  C = XCreateFontCursor(XDisplay, Shapes[Value]);
  return C;
}

bool TApplicationX11::EwmhFullScreenSupported()
{
  if (NetSupported == None || NetWmState == None || NetWmStateFullScreen == None) {
    WriteWarning("X11", "EWMH atoms not available, but XInternAtom was called with only_if_exists = "
                        "false. This should never happen.");
    return false;
  }
  Atom ActualType = None;
  int ActualFormat = 0;
  unsigned long Count = 0, After = 0;
  unsigned char *Data = nullptr;
  // Asks the root window for the list of features the window manager announces. The length 1024
  // counts 32-bit units, so up to 1024 atoms are read.
  const int Result = XGetWindowProperty(XDisplay, RootWindow(XDisplay, Screen), NetSupported, 0, 1024, False,
                                        XA_ATOM, &ActualType, &ActualFormat, &Count, &After, &Data);
  bool Found = false;
  if (Result == Success && Data && ActualType == XA_ATOM && ActualFormat == 32) {
    // Xlib hands out format 32 data as an array of C longs, even where long has 64 bits, so the
    // cast to Atom fits and a cast to a 32-bit type would not.
    const auto *Atoms = reinterpret_cast<const Atom *>(Data);
    for (unsigned long i = 0; i < Count; ++i)
      if (Atoms[i] == NetWmStateFullScreen)
        Found = true;
  }
  // Data can be allocated even when its type or format was rejected above, so freeing it depends
  // on the pointer alone.
  if (Data)
    XFree(Data);
  return Found;
}

// TZelmarApplication ---------------------------------------------------------

TZelmarApplication::TZelmarApplication(TComponent *AOwner)
    : TComponent(AOwner), FOpenWindows(std::make_unique<TWindowList>()),
      FX11(std::make_unique<TApplicationX11>())
{
  OnMainContainer = TOnMainContainer::Method<&TZelmarApplication::MainWindowContainer>(this);
}

TZelmarContainer *TZelmarApplication::MainWindowContainer()
{
  return FMainWindow ? &FMainWindow->Container() : nullptr;
}

TZelmarApplication::~TZelmarApplication()
{
  // The hook is cleared only if it still points to this object; a handler installed by someone
  // else stays.
  if (OnMainContainer == TOnMainContainer::Method<&TZelmarApplication::MainWindowContainer>(this))
    OnMainContainer = nullptr;
  // The order matters. Closing windows and restoring the video mode both need the connection, so
  // they come before CloseDisplay, and the window list goes after the windows have left it.
  Quit();
  SetMainWindow(nullptr);
  if (GApplication == this)
    GApplication = nullptr;
  VideoReset();
  FX11->CloseDisplay();
  FOpenWindows.reset();
  FPendingDropFiles.reset();
}

TZelmarApplication *Application()
{
  // Created on first use. Once finalization has begun this returns the existing object or null, so
  // code that runs late must be ready for null.
  if (!GApplication && !GFinalizationBegun)
    GApplication = new TZelmarApplication(nullptr);
  return GApplication;
}

void FinalizeApplication()
{
  GFinalizationBegun = true;
  // Application() stays valid while the destructor closes the windows: closing
  // needs the display connection. The destructor clears it afterwards.
  delete GApplication;
  GApplication = nullptr;
}

void RestartApplication()
{
  GFinalizationBegun = false;
}

void TZelmarApplication::SetMainWindow(TZelmarWindow *Value)
{
  if (FMainWindow == Value)
    return;
  // The free notification follows the main window: dropped for the old one, requested for the new
  // one. It is what lets Notification clear the pointer when the window is destroyed elsewhere.
  if (FMainWindow)
    RemoveFreeNotification(static_cast<TComponent *>(FMainWindow));
  FMainWindow = Value;
  if (FMainWindow)
    FreeNotification(static_cast<TComponent *>(FMainWindow));
}

void TZelmarApplication::Notification(TComponent *AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == static_cast<TComponent *>(FMainWindow))
    FMainWindow = nullptr;
}

void TZelmarApplication::Run()
{
  if (OpenWindowsCount() == 0)
    return;
  // Reset here so that Run can be started again after an earlier termination, provided a window is
  // open.
  FTerminated = false;
  do {
    // The try is inside the loop, so an exception ends one step and not the whole loop, unless
    // HandleException halts or terminates.
    try {
      DoRun();
    } catch (...) {
      HandleException(this);
    }
  } while (!FTerminated);
}

void TZelmarApplication::DoRun()
{
  ProcessEvents(true, true);
}

void TZelmarApplication::DispatchEvent(void *Event)
{
  auto *E = static_cast<XEvent *>(Event);
  // A keyboard mapping change belongs to no particular window, so it is handled before the search
  // by window id.
  if (E->type == MappingNotify) {
    XRefreshKeyboardMapping(&E->xmapping);
    return;
  }
  // Selection events that the clipboard does not claim fall through to the window search.
  if ((E->type == SelectionRequest || E->type == SelectionClear || E->type == SelectionNotify) &&
      HandleClipboardXEvent(E))
    return;
  for (Integer i = 0; i < OpenWindowsCount(); ++i) {
    TZelmarWindow *W = OpenWindows(i);
    if (W->WindowXID() == E->xany.window) {
      W->HandleXEvent(E);
      // Leaves at once, because the handler may have closed windows and changed the list being
      // walked. An event whose window is not in the list is dropped.
      return;
    }
  }
}

// One step handles at most one event. Updating and rendering happen only in a step that found no
// matching event, so a burst of input is worked off before the next redraw. Returns false once the
// application is terminated. Without an open display it still updates and renders.
bool TZelmarApplication::ProcessEvents(bool WaitForEvent, bool WaitToLimitFps)
{
  bool WasAnyEvent = false;
  bool Wait = false;
  Display *D = FX11->XDisplay;
  XEvent Event;
  // MappingNotify cannot be selected by a mask either: take it too, so that a loop
  // that never blocks still refreshes its keyboard mapping.
  // One read of the connection per step (each check that finds nothing would read it
  // again; on an idle connection those reads are most of the step's cost).
  if (D && XEventsQueued(D, QueuedAfterReading) > 0 &&
      (XCheckMaskEvent(D, WindowEventMask, &Event) || XCheckTypedEvent(D, ClientMessage, &Event) ||
       XCheckTypedEvent(D, MappingNotify, &Event) || XCheckTypedEvent(D, SelectionRequest, &Event) ||
       XCheckTypedEvent(D, SelectionClear, &Event))) {
    WasAnyEvent = true;
    DispatchEvent(&Event);
    // X errors of the requests made by the handlers surface here, as exceptions of this step.
    CheckXlibErrorsOfStep();
  } else {
    const bool WasAnyRendering = UpdateAndRenderAll();
    if (FTerminated)
      return false;
    // Blocking is allowed only when nothing was drawn and no listener or window needs steady
    // updates. Otherwise animation would stand still until the next X event.
    Wait = WaitForEvent && D && AllowSuspend() && !WasAnyRendering && !FTerminated;
    if (Wait) {
      // Tells the frame counters that the coming pause is idle time, before XNextEvent blocks for
      // an unknown time.
      for (Integer i = 0; i < OpenWindowsCount(); ++i)
        OpenWindows(i)->Container().Fps().Sleeping();
      XNextEvent(D, &Event);
      WasAnyEvent = true;
      DispatchEvent(&Event);
    } else if (D)
      XFlush(D);
    CheckXlibErrorsOfStep();
  }
  if (FTerminated)
    return false;
  // Only a step without an event sleeps, so queued input is not slowed by the frame limit.
  if (!WasAnyEvent && !Wait && WaitToLimitFps)
    LimitFpsStep();
  return !FTerminated;
}

void TZelmarApplication::CheckXlibErrorsOfStep()
{
  try {
    CheckXlibErrors();
  } catch (const EXlibError &E) {
    // The server reports a destroyed window before the errors of later requests on
    // it, so its DestroyNotify is queued (or was handled in this step) by now.
    const bool Destroyed = CloseWindowsDestroyedByOtherClients() || FWindowDestroyedByOtherClient;
    FWindowDestroyedByOtherClient = false;
    // An X error that no destroyed window explains goes on to the caller; in Run it reaches
    // HandleException.
    if (!Destroyed)
      throw;
    WriteWarning("X11", "X error of a window destroyed by another client (ignored): " + E.Message());
  }
  // Cleared on the error-free path too, so that a destruction in this step cannot excuse an error
  // of a later one.
  FWindowDestroyedByOtherClient = false;
}

bool TZelmarApplication::CloseWindowsDestroyedByOtherClients()
{
  Display *D = FX11->XDisplay;
  if (!D)
    return false;
  // Waits until the server has processed all requests sent so far, so that a DestroyNotify caused
  // before them is in the queue when it is looked for. False keeps the queued events.
  XSync(D, False);
  bool Any = false;
  // A copy: closing removes the window from the list.
  std::vector<TZelmarWindow *> Windows;
  for (Integer i = 0; i < OpenWindowsCount(); ++i)
    Windows.push_back(OpenWindows(i));
  for (TZelmarWindow *W : Windows) {
    XEvent Event;
    // Takes just this event out of the queue and leaves the others in order. A window without an X
    // id is skipped.
    if (W->WindowXID() && XCheckTypedWindowEvent(D, W->WindowXID(), DestroyNotify, &Event)) {
      W->HandleXEvent(&Event);
      Any = true;
    }
  }
  return Any;
}

void TZelmarApplication::ProcessAllEvents()
{
  Display *D = FX11->XDisplay;
  while (D && XPending(D) > 0) {
    // Neither blocks nor sleeps. Stops early when a handler terminates the application.
    if (!ProcessEvents(false, false))
      break;
  }
}

bool TZelmarApplication::UpdateAndRenderAll()
{
  bool WasAnyRendering = false;
  ApplicationProperties().NotifyUpdate();
  if (FTerminated)
    return WasAnyRendering;
  for (Integer i = 0; i < OpenWindowsCount();) {
    TZelmarWindow *W = OpenWindows(i);
    W->Update();
    // If W has left the list, its successor now sits at index i and must not be skipped. With
    // windows A, B, C and B closing at i = 1, C moves to index 1 and is handled next. If the last
    // window closes, i equals the count and the loop ends.
    if (i < OpenWindowsCount() && OpenWindows(i) != W)
      continue;
    if (FTerminated)
      return WasAnyRendering;
    ++i;
  }
  ApplicationProperties().NotifyUpdateEnd();
  if (FTerminated)
    return WasAnyRendering;
  // A second pass, so that all updates are done before the first redraw and a window invalidated
  // by another one's update is drawn in the same step.
  for (Integer i = 0; i < OpenWindowsCount();) {
    TZelmarWindow *W = OpenWindows(i);
    if (W->Invalidated()) {
      WasAnyRendering = true;
      W->DoRender();
      if (i < OpenWindowsCount() && OpenWindows(i) != W)
        continue;
      if (FTerminated)
        return WasAnyRendering;
    } else
      W->Container().Fps().Sleeping();
    ++i;
  }
  return WasAnyRendering;
}

bool TZelmarApplication::AllowSuspend() const
{
  // A listener on OnUpdate expects regular calls, which a blocked loop could not make.
  if (!ApplicationProperties().OnUpdate().Empty())
    return false;
  for (Integer i = 0; i < OpenWindowsCount(); ++i)
    if (!OpenWindows(i)->AllowSuspendForInput())
      return false;
  return true;
}

void TZelmarApplication::LimitFpsStep()
{
  const Single L = LimitFPS();
  // Zero or a negative limit means no limit; written this way, NaN is treated alike.
  if (!(L > 0))
    return;
  const TTimerResult T = TimerNow();
  // The part of the frame that is still left. With a limit of 50 a frame lasts 0.02 s; if 0.005 s
  // have passed, 0.015 s remain and the thread sleeps 15 ms. Remainders up to 1 ms are not slept.
  const Single Remaining = static_cast<Single>(1.0 / L - TimerSecondsBetween(T, FLastLimitFpsTime));
  if (Remaining > 0.001f) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::lround(1000.0 * Remaining)));
    // Read again after the sleep, so that the next interval starts when this one really ended.
    FLastLimitFpsTime = TimerNow();
  } else
    FLastLimitFpsTime = T;
}

void TZelmarApplication::Quit()
{
  // Takes the first window each time instead of walking the list, which shrinks as windows close.
  // Close has to end in OpenWindowsRemove, or this loop would not finish.
  while (OpenWindowsCount() > 0)
    OpenWindows(0)->Close(false);
  Terminate();
}

void TZelmarApplication::OpenWindowsAdd(TZelmarWindow *Window)
{
  FOpenWindows->Add(Window);
}

void TZelmarApplication::OpenWindowsRemove(TZelmarWindow *Window, bool QuitWhenLastWindowClosed)
{
  // The destructor has released the list, so there is nothing left to remove from.
  if (!FOpenWindows) {
    WriteWarning("",
                 "OpenWindowsRemove called when FOpenWindows = nil, which usually indicates that window is "
                 "destroyed and closed late from TZelmarApplication.Destroy, which should not happen except "
                 "if an exception happened at window creation");
    return;
  }
  // Quits only if this call really removed the last window; an unknown window or a repeated
  // removal changes nothing. Quit then finds an empty list and just terminates.
  if (FOpenWindows->Remove(Window) && FOpenWindows->Count() == 0 && QuitWhenLastWindowClosed)
    Quit();
}

// With several windows open and no main one the choice would be arbitrary, so the result is null
// and callers must check it.
TZelmarWindow *TZelmarApplication::MainOrOnlyWindow() const
{
  if (FMainWindow)
    return FMainWindow;
  if (OpenWindowsCount() == 1)
    return OpenWindows(0);
  return nullptr;
}

void TZelmarApplication::ApplicationInitialize()
{
  if (!FActivityInitialized) {
    FActivityInitialized = true;
    ApplicationProperties().NotifyJavaActivityInitialize();
  }
  if (FInitialized)
    return;
  // Set before the callbacks run, so a nested call returns at once and a callback that throws is
  // not run a second time.
  FInitialized = true;
  if (!OnInitialize && !OnInitializeEvent)
    return;
  const auto Outer = Profiler().Start("TZelmarApplication Initialization");
  try {
    if (OnInitialize) {
      const auto Inner = Profiler().Start("TZelmarApplication.OnInitialize");
      try {
        OnInitialize();
      } catch (...) {
        // The profiler sections are nested, so each one is stopped on the error path as well, the
        // inner before the outer.
        Profiler().Stop(Inner);
        throw;
      }
      Profiler().Stop(Inner);
    }
    if (OnInitializeEvent) {
      const auto Inner = Profiler().Start("TZelmarApplication.OnInitializeEvent");
      try {
        OnInitializeEvent(this);
      } catch (...) {
        Profiler().Stop(Inner);
        throw;
      }
      Profiler().Stop(Inner);
    }
  } catch (...) {
    Profiler().Stop(Outer, true);
    throw;
  }
  Profiler().Stop(Outer, true);
}

// Exceptions -----------------------------------------------------------------

std::string ExceptionClassAndMessage(std::exception_ptr E)
{
  try {
    // Rethrowing is the way to inspect an exception_ptr, but doing so with a null pointer is
    // undefined, hence the test.
    if (E)
      std::rethrow_exception(E);
    return "no exception";
  } catch (const Exception &Ex) {
    return Ex.ClassName() + ": " + Ex.Message();
  } catch (const std::exception &Ex) {
    return std::string("std::exception: ") + Ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

namespace {

std::string DescriptionOf(std::exception_ptr E)
{
  try {
    if (E)
      std::rethrow_exception(E);
    return "";
  } catch (const std::exception &Ex) {
    return ExceptionDescription(Ex);
  } catch (...) {
    return ExceptionDescriptionUnknown();
  }
}

void DefaultReport(std::exception_ptr E)
{
  const std::string Text = "An unhandled exception occurred: " + ExceptionClassAndMessage(E) + "\n";
  // Writes straight to the descriptor, so the report does not depend on a later flush of stdio
  // buffers.
  if (write(STDERR_FILENO, Text.data(), Text.size()) < 0) {
    // Nothing more can be done when the error output is gone.
  }
}

[[noreturn]] void Halt(Integer Code)
{
  // _Exit runs no destructors or exit handlers and need not flush stdio, so buffered text, such as
  // the help on stdout, must be flushed first.
  std::fflush(nullptr);
  std::_Exit(Code);
}

} // namespace

void DefaultExceptionReportAndHalt(std::exception_ptr E)
{
  DefaultReport(E);
  Halt(1);
}

// Offers the exception to OnException first. That handler takes a std::exception, so other thrown
// types, and a null E, go to ExceptionReport. What OnException itself throws is not caught here
// and reaches the caller.
void TZelmarApplication::HandleException(TObject *Sender, std::exception_ptr E)
{
  bool Handled = false;
  if (OnException) {
    try {
      if (E)
        std::rethrow_exception(E);
    } catch (const std::exception &Ex) {
      OnException(Sender, Ex);
      Handled = true;
    } catch (...) {
    }
  }
  if (!Handled)
    ExceptionReport(E);
  // Reached only if the exception was handled or the user chose to continue, since ExceptionReport
  // otherwise ends the process.
  if (StopOnException)
    Terminate();
}

void TZelmarApplication::ExceptionReport(std::exception_ptr E)
{
  const std::string Text = DescriptionOf(E) + "\n\n" + DumpStackToString();
  // Logged before any dialog, so the details are kept even if the process halts below.
  WriteLogMultiline("Exception", Text);
  TZelmarWindow *W = MainOrOnlyWindow();
  // A dialog needs an open parent window and a handler. FErrorDialogShowing catches an exception
  // raised while a dialog is already up, which would otherwise open dialogs without end. The call
  // does not return, so W is valid below.
  if (!W || W->Closed() || FErrorDialogShowing || !GAskYesNo)
    DefaultExceptionReportAndHalt(E);
  bool Continue = false;
  FErrorDialogShowing = true;
  try {
    Continue =
        GAskYesNo(*W, "An error occurred. Try to continue the application?\n\nError details:\n" + Text);
  } catch (...) {
    // Held in its own pointer so that both reports can be printed, the original error first.
    const std::exception_ptr E2 = std::current_exception();
    std::string E2Class = "unknown";
    try {
      std::rethrow_exception(E2);
    } catch (const Exception &Ex) {
      E2Class = Ex.ClassName();
    } catch (...) {
    }
    WriteWarning("Exception", "Exception " + E2Class +
                                  " occurred in the error handler itself. This means we cannot report the "
                                  "exception by a nice dialog box. The *original* exception report follows.");
    DefaultReport(E);
    WriteWarning("Exception", "And below is a report about the exception within exception handler.");
    DefaultReport(E2);
    Halt(1);
  }
  FErrorDialogShowing = false;
  if (!Continue)
    Halt(1);
}

void TZelmarApplication::DoLog(const std::string &Msg)
{
  WriteLog("ZelmarWindow", Msg);
}

// Options --------------------------------------------------------------------

std::string TZelmarApplication::OptionsHelp()
{
  return StandardOptionsHelp();
}

std::string TZelmarApplication::HelpText() const
{
  // The options of other libraries (the sound engine's), between ours and the window's.
  std::string LibraryHelp;
  // Parsers without a Help function are skipped, and the newline is put only between texts, not
  // before the first.
  for (const TStandardOptionParser &P : ApplicationProperties().StandardOptionParsers())
    if (P.Help) {
      if (!LibraryHelp.empty())
        LibraryHelp += "\n";
      LibraryHelp += P.Help();
    }
  return GetApplicationName() + "\n\nAvailable command-line options:\n" + OptionsHelp() + "\n" + LibraryHelp +
         "\n" + TZelmarWindow::WindowOptionsHelp() + "\n\nTZelmarWindow backend: " + BackendName + ".\n\n" +
         ApplicationProperties().VersionInformation();
}

void TZelmarApplication::ApplicationOptionProc(Integer OptionNum, bool, const std::string &Argument)
{
  // The numbers come from ParseOptions working through StandardOptions(), so that table and these
  // cases must be changed together.
  switch (OptionNum) {
  case 0: {
    const std::string Text = HelpText() + "\n";
    std::fwrite(Text.data(), 1, Text.size(), stdout);
    // Help and version end the process with status 0, so no option after them is handled.
    Halt(0);
  }
  case 1: {
    const std::string Text = GetApplicationName() + " " + ApplicationProperties().Version() + "\n";
    std::fwrite(Text.data(), 1, Text.size(), stdout);
    Halt(0);
  }
  case 2:
    SetLogFileName(Argument);
    break;
  case 3:
    // The name is read only when XDisplay opens the connection, and open windows already use one.
    if (OpenWindowsCount() > 0)
      std::fputs("Some windows are already open so --display option is ignored.\n", stderr);
    else
      XDisplayName = Argument;
    break;
  case 4:
    // Zero turns the limiter off: LimitFpsStep returns at once for it.
    SetLimitFPS(0);
    break;
  case 5:
    TGLFeatures::SetRequestCapabilities(StrToCapabilities(Argument));
    break;
  case 6:
    SetTouchDevice(true);
    break;
  default:
    throw EInternalError("ApplicationOptionProc: unhandled OptionNum");
  }
}

void TZelmarApplication::ParseStandardOptions()
{
  // A copy: a parser may add or remove entries.
  const std::vector<TStandardOptionParser> Parsers = ApplicationProperties().StandardOptionParsers();
  // Library parsers run first, then the main window's options, then the application's own.
  for (const TStandardOptionParser &P : Parsers)
    if (P.Parse)
      P.Parse();
  if (FMainWindow)
    FMainWindow->ParseWindowOptions();
  Parameters().ParseOptions(
      StandardOptions(),
      [](Integer OptionNum, bool HasArgument, const std::string &Argument, const TSeparateArgs &,
         void *Data) {
        // The callback captures nothing; the object arrives through Data, which is the this
        // pointer passed below.
        static_cast<TZelmarApplication *>(Data)->ApplicationOptionProc(OptionNum, HasArgument, Argument);
      },
      this, true);
}

Single TZelmarApplication::LimitFPS() const
{
  // The limit lives in ApplicationProperties and not in this object, as do the version and the
  // touch setting below.
  return ApplicationProperties().FrameRateLimit();
}

void TZelmarApplication::SetLimitFPS(Single Value)
{
  ApplicationProperties().SetFrameRateLimit(Value);
}

std::string TZelmarApplication::Version() const
{
  return ApplicationProperties().Version();
}

void TZelmarApplication::SetVersion(const std::string &Value)
{
  ApplicationProperties().SetVersion(Value);
}

bool TZelmarApplication::TouchDevice() const
{
  return ApplicationProperties().TouchDevice();
}

void TZelmarApplication::SetTouchDevice(bool Value)
{
  ApplicationProperties().SetTouchDevice(Value);
}

void TZelmarApplication::DoDropFiles(const std::vector<std::string> &FileNames)
{
  if (FMainWindow && !FMainWindow->Closed()) {
    FMainWindow->DoDropFiles(FileNames);
    return;
  }
  if (FPendingDropFiles)
    WriteWarning("TZelmarApplication.DoDropFiles",
                 "Received Application.DoDropFiles when previous drop files operation is stil pending to be "
                 "reported to TZelmarWindow.OnDropFiles. Previous drop filenames will be ignored.");
  // Kept until TakePendingDropFiles collects it, because no main window is ready. A second drop
  // before that replaces the first.
  FPendingDropFiles = std::make_unique<std::vector<std::string>>(FileNames);
}

std::vector<std::string> TZelmarApplication::TakePendingDropFiles()
{
  std::vector<std::string> Result;
  if (FPendingDropFiles) {
    // Moved out and reset, so the names are handed over once and a later call returns an empty
    // list.
    Result = std::move(*FPendingDropFiles);
    FPendingDropFiles.reset();
  }
  return Result;
}

// X11 ------------------------------------------------------------------------

TXDisplay *TZelmarApplication::XDisplay()
{
  // Does nothing when already open and throws when the display cannot be opened. XDisplayOpen
  // tests the state without opening anything.
  FX11->OpenDisplay(XDisplayName);
  return FX11->XDisplay;
}

bool TZelmarApplication::XDisplayOpen() const
{
  return FX11->XDisplay != nullptr;
}

void TZelmarApplication::CloseXDisplay()
{
  Check(OpenWindowsCount() == 0, "Cannot close the X display while windows are open");
  FX11->CloseDisplay();
}

int TZelmarApplication::XScreen()
{
  // Called for its effect: Screen is filled in when the connection opens.
  XDisplay();
  return FX11->Screen;
}

Integer TZelmarApplication::ScreenWidth()
{
  Display *D = XDisplay();
  // XDisplayWidth reports what the connection learned when it opened, so after a mode switch the
  // size comes from the mode that was set.
  if (FX11->VideoModeChanged)
    return FX11->SwitchedMode.hdisplay;
  return XDisplayWidth(D, FX11->Screen);
}

Integer TZelmarApplication::ScreenHeight()
{
  Display *D = XDisplay();
  if (FX11->VideoModeChanged)
    return FX11->SwitchedMode.vdisplay;
  return XDisplayHeight(D, FX11->Screen);
}

bool TZelmarApplication::VideoModeChanged() const
{
  return FX11->VideoModeChanged;
}

bool TZelmarApplication::TryVideoChange()
{
  // No size change was asked for, which counts as success and does not open the display.
  if (!VideoResize)
    return true;
  Display *D = XDisplay();
  int EventBase = 0, ErrorBase = 0;
  if (!XF86VidModeQueryExtension(D, &EventBase, &ErrorBase))
    return false;
  // The desktop mode is saved once, before the first switch. Going from a 1920x1080 desktop to
  // 800x600 and then to 1024x768 leaves 1920x1080 saved, which is what VideoReset restores.
  if (!FX11->VideoModeChanged && !FX11->DesktopModeSaved) {
    int DotClock = 0;
    XF86VidModeModeLine Line{};
    if (XF86VidModeGetModeLine(D, FX11->Screen, &DotClock, &Line)) {
      XF86VidModeModeInfo &M = FX11->DesktopMode;
      // Cleared first, so the private data fields stay zero; the private block of Line is freed
      // below and must not be referenced.
      M = XF86VidModeModeInfo{};
      M.dotclock = static_cast<unsigned>(DotClock);
      M.hdisplay = Line.hdisplay;
      M.hsyncstart = Line.hsyncstart;
      M.hsyncend = Line.hsyncend;
      M.htotal = Line.htotal;
      M.hskew = Line.hskew;
      M.vdisplay = Line.vdisplay;
      M.vsyncstart = Line.vsyncstart;
      M.vsyncend = Line.vsyncend;
      M.vtotal = Line.vtotal;
      M.flags = Line.flags;
      FX11->DesktopModeSaved = true;
      if (Line.privsize > 0 && Line.c_private)
        XFree(Line.c_private);
    }
  }
  int Count = 0;
  XF86VidModeModeInfo **Modes = nullptr;
  if (!XF86VidModeGetAllModeLines(D, FX11->Screen, &Count, &Modes))
    return false;
  Integer Found = -1;
  for (int i = 0; i < Count; ++i)
    if (Modes[i]->hdisplay == VideoResizeWidth && Modes[i]->vdisplay == VideoResizeHeight)
      Found = i;
  bool Result = false;
  if (Found >= 0) {
    // Copied by value, because the list is freed before returning and ScreenWidth and ScreenHeight
    // read the size later.
    FX11->SwitchedMode = *Modes[Found];
    XF86VidModeSwitchToMode(D, FX11->Screen, Modes[Found]);
    XF86VidModeSetViewPort(D, FX11->Screen, 0, 0);
    FX11->VideoModeChanged = true;
    Result = true;
  }
  XFree(Modes);
  return Result;
}

std::string TZelmarApplication::VideoSettingsDescribe() const
{
  std::string Result;
  // Only requested settings are listed. A size of 800x600 with color bits 0 and frequency 60 gives
  // two lines, one for the size and one for the frequency.
  if (VideoResize)
    Result += Format("  Screen size :  %dx%d", {VideoResizeWidth, VideoResizeHeight}) + "\n";
  if (VideoColorBits != 0)
    Result += Format("  Color bits per pixel : %d", {VideoColorBits}) + "\n";
  if (VideoFrequency != 0)
    Result += Format("  Display frequency : %d", {VideoFrequency}) + "\n";
  if (Result.empty())
    Result = "  No display settings change\n";
  return Result;
}

void TZelmarApplication::VideoChange(bool OnErrorWarnUserAndContinue)
{
  if (TryVideoChange())
    return;
  const std::string Message = "Can't change display settings to : \n" + VideoSettingsDescribe();
  if (!OnErrorWarnUserAndContinue)
    throw Exception(Message);
  const std::string Text = Message + ". Trying to continue anyway.\n";
  std::fwrite(Text.data(), 1, Text.size(), stderr);
}

void TZelmarApplication::VideoReset()
{
  // Without a switch there is nothing to undo, and without a connection no way to do it. That is
  // why the destructor calls this before CloseDisplay.
  if (!FX11->VideoModeChanged || !FX11->XDisplay)
    return;
  XF86VidModeSwitchToMode(FX11->XDisplay, FX11->Screen, &FX11->DesktopMode);
  FX11->VideoModeChanged = false;
}

} // namespace zelmar
