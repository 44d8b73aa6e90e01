#pragma once
// TZelmarApplication: the process-wide application of a program that shows
// TZelmarWindow windows. It owns the list of open windows and the X display
// connection, runs the main loop (one X event per step, else update and render
// every window, then block in the X event wait or pace the loop by the frame-rate
// limiter), turns exceptions that escape a loop step into the exception report,
// and parses the standard command-line options. Main thread only.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/callback_lists.h"
#include "engine/base/component.h"
#include "engine/base/delegate.h"
#include "engine/base/timers.h"
#include "engine/gl/x_handles.h"

namespace zelmar {

class TZelmarWindow;
class TZelmarContainer;
class TApplicationX11;

/* Non-owning list of windows, in the order they were opened. */
class TWindowList {
public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TZelmarWindow *operator[](Integer Index) const { return FItems.at(static_cast<size_t>(Index)); }
  Integer IndexOf(const TZelmarWindow *Window) const;
  void Add(TZelmarWindow *Window) { FItems.push_back(Window); }
  /* False when Window is not listed. */
  bool Remove(TZelmarWindow *Window);
  /* Invalidate / Update of every window, in list order. */
  void Invalidate();
  void Update();

private:
  std::vector<TZelmarWindow *> FItems;
};

/* A modal yes/no question over a window (the modal dialogs fill it). Without one,
   the exception report writes its text to the error output and ends the program. */
using TAskYesNoFunc = bool (*)(TZelmarWindow &Window, const std::string &Message);
void SetAskYesNoHandler(TAskYesNoFunc Handler);
TAskYesNoFunc AskYesNoHandler();

class TZelmarApplication : public TComponent {
  ZELMAR_CLASS_NAME(TZelmarApplication)
public:
  explicit TZelmarApplication(TComponent *AOwner);
  ~TZelmarApplication() override;

  static constexpr const char *BackendName = "Xlib+glX";
  static constexpr bool MultipleWindowsPossible = true;

  /* When no window is open, returns at once; else clears Terminated and repeats
     DoRun (exceptions go to HandleException) until Terminated. */
  void Run();
  virtual void DoRun();
  /* One main-loop step; false when the application is terminated. */
  bool ProcessEvents(bool WaitForEvent = true, bool WaitToLimitFps = true);
  /* Handles every pending X event without blocking and without the limiter. */
  void ProcessAllEvents();
  virtual void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  /* Closes every open window, then Terminate. */
  void Quit();

  Integer OpenWindowsCount() const { return FOpenWindows ? FOpenWindows->Count() : 0; }
  TZelmarWindow *OpenWindows(Integer Index) const { return (*FOpenWindows)[Index]; }
  void OpenWindowsAdd(TZelmarWindow *Window);
  void OpenWindowsRemove(TZelmarWindow *Window, bool QuitWhenLastWindowClosed);
  /* MainWindow, else the only open window, else nullptr. */
  TZelmarWindow *MainOrOnlyWindow() const;

  TZelmarWindow *MainWindow() const { return FMainWindow; }
  void SetMainWindow(TZelmarWindow *Value);

  TProcedure OnInitialize;
  TNotifyEvent OnInitializeEvent;
  bool Initialized() const { return FInitialized; }
  /* The one-time initialization, run by the window open sequence after the first
     rendering context exists. */
  void ApplicationInitialize();

  /* The window whose context is current. */
  TZelmarWindow *CurrentGLWindow = nullptr;

  /* Exceptions escaping a loop step: OnException when assigned, else the exception
     report; then Terminate when StopOnException. Call it inside a catch handler or
     with the exception to handle. */
  void HandleException(TObject *Sender, std::exception_ptr Exception = std::current_exception());
  TDelegate<void(TObject *Sender, const std::exception &E)> OnException;
  bool StopOnException = false;

  /* Writes Msg to the log, category "ZelmarWindow". */
  void DoLog(const std::string &Msg);

  /* Parses the sound engine's options, the main window's options and then the
     application options below, each taken out of Parameters(). */
  void ParseStandardOptions();
  /* Help lines of the application options. */
  static std::string OptionsHelp();
  /* The whole text printed by --help. */
  std::string HelpText() const;

  Single LimitFPS() const;
  void SetLimitFPS(Single Value);
  std::string Version() const;
  void SetVersion(const std::string &Value);
  bool TouchDevice() const;
  void SetTouchDevice(bool Value);

  /* Passes FileNames to the open main window's drop handler, or keeps them for
     the next window that opens. */
  void DoDropFiles(const std::vector<std::string> &FileNames);
  /* Takes the pending dropped files (empty when none). */
  std::vector<std::string> TakePendingDropFiles();

  /* The frame-rate limiter step (exposed for tests and benchmarks). */
  void LimitFpsStep();

  // X11 back end.
  /* The display name given by --display (empty: the environment's). */
  std::string XDisplayName;
  /* Opens the connection when not yet open; raises Exception
     "XOpenDisplay could not open display "NAME"". */
  TXDisplay *XDisplay();
  bool XDisplayOpen() const;
  /* Closes the connection (with the cursors); only while no window is open. */
  void CloseXDisplay();
  int XScreen();
  /* The desktop size (of the switched video mode when one is switched). */
  Integer ScreenWidth();
  Integer ScreenHeight();
  /* Video-mode change through XF86VidMode. */
  bool VideoResize = false;
  Integer VideoResizeWidth = 0, VideoResizeHeight = 0;
  Cardinal VideoColorBits = 0, VideoFrequency = 0;
  bool VideoModeChanged() const;
  bool TryVideoChange();
  /* Raises Exception (or writes to the error output and continues when
     OnErrorWarnUserAndContinue) when TryVideoChange fails. */
  void VideoChange(bool OnErrorWarnUserAndContinue);
  void VideoReset();
  std::string VideoSettingsDescribe() const;

  TApplicationX11 &X11() { return *FX11; }

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  friend class TZelmarWindow;
  /* The hook through which MainContainer() finds the main window's container. */
  TZelmarContainer *MainWindowContainer();
  void DispatchEvent(void *XEvent);
  bool UpdateAndRenderAll();
  bool AllowSuspend() const;
  void ExceptionReport(std::exception_ptr Exception);
  void ApplicationOptionProc(Integer OptionNum, bool HasArgument, const std::string &Argument);
  /* CheckXlibErrors after a loop step. An error about a window that another client
     destroyed (its requests made before its DestroyNotify was read) closes that
     window and is only logged. */
  void CheckXlibErrorsOfStep();
  /* Closes the open windows whose DestroyNotify is queued; true when there was one. */
  bool CloseWindowsDestroyedByOtherClients();

  bool FTerminated = false;
  bool FInitialized = false;
  bool FActivityInitialized = false;
  bool FErrorDialogShowing = false;
  bool FWindowDestroyedByOtherClient = false;
  std::unique_ptr<TWindowList> FOpenWindows;
  TZelmarWindow *FMainWindow = nullptr;
  TTimerResult FLastLimitFpsTime;
  std::unique_ptr<std::vector<std::string>> FPendingDropFiles;
  std::unique_ptr<TApplicationX11> FX11;
};

/* The application singleton, created on the first call; nullptr once the window
   library's shutdown has begun. */
TZelmarApplication *Application();

/* Ends the process with exit code 1 after writing the report of E to the error
   output (the default report of an exception nobody can show). */
[[noreturn]] void DefaultExceptionReportAndHalt(std::exception_ptr E);
/* "ClassName: message" of the exception (for the default report). */
std::string ExceptionClassAndMessage(std::exception_ptr E);

} // namespace zelmar
