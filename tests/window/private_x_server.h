#pragma once
// An Xvfb of the test's own, on a display number the server picks (-displayfd),
// optionally with the openbox window manager: for tests that grab input, move the
// pointer or need a window manager, which must not disturb the shared display.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace zelmar::test {

/* Xvfb on a display number it picks itself, optionally with openbox: for the
   full-screen paths, which grab input and must not disturb the shared display. */
class TPrivateXServer {
public:
  explicit TPrivateXServer(bool WithWindowManager, const char *Screen = "800x600x24")
  {
    int Fds[2];
    if (pipe(Fds) != 0) {
      Error = "no pipe for Xvfb's display number";
      return;
    }
    FServer = fork();
    if (FServer == 0) {
      close(Fds[0]);
      const std::string Fd = std::to_string(Fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", Screen, "-nolisten", "tcp",
             static_cast<char *>(nullptr));
      _exit(127);
    }
    close(Fds[1]);
    char Buffer[32] = {};
    size_t Got = 0;
    while (Got < sizeof(Buffer) - 1) {
      const ssize_t N = read(Fds[0], Buffer + Got, sizeof(Buffer) - 1 - Got);
      if (N <= 0 || std::string(Buffer, Got + static_cast<size_t>(N)).find('\n') != std::string::npos) {
        if (N > 0)
          Got += static_cast<size_t>(N);
        break;
      }
      Got += static_cast<size_t>(N);
    }
    close(Fds[0]);
    const std::string Number(Buffer, Got);
    if (Number.empty() || Number[0] < '0' || Number[0] > '9') {
      int ExitInfo = 0;
      bool Exited = false;
      for (int i = 0; i < 100 && !Exited; ++i) {
        Exited = waitpid(FServer, &ExitInfo, WNOHANG) == FServer;
        if (!Exited)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (Exited)
        FServer = -1;
      Error = Exited && WIFEXITED(ExitInfo) && WEXITSTATUS(ExitInfo) == 127
                  ? "Xvfb is not installed (scripts/install-deps.sh installs xvfb)"
                  : "Xvfb did not report a display number";
      return;
    }
    Name = ":" + Number.substr(0, Number.find('\n'));
    // Keep one connection, so the server does not reset between clients.
    FKeepAlive = XOpenDisplay(Name.c_str());
    if (!FKeepAlive) {
      Error = "cannot connect to Xvfb on " + Name;
      return;
    }
    if (WithWindowManager) {
      FWindowManager = fork();
      if (FWindowManager == 0) {
        const int Null = open("/dev/null", O_WRONLY);
        dup2(Null, 1);
        dup2(Null, 2);
        setenv("DISPLAY", Name.c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char *>(nullptr));
        _exit(127);
      }
      // Ready when it announces the EWMH atoms on the root window.
      const Atom Supported = XInternAtom(FKeepAlive, "_NET_SUPPORTED", False);
      for (int i = 0; i < 1000 && !WindowManagerReady && Error.empty(); ++i) {
        Atom Type;
        int Format;
        unsigned long Count = 0, After;
        unsigned char *Data = nullptr;
        if (XGetWindowProperty(FKeepAlive, DefaultRootWindow(FKeepAlive), Supported, 0, 1024, False, XA_ATOM,
                               &Type, &Format, &Count, &After, &Data) == Success &&
            Count > 0)
          WindowManagerReady = true;
        if (Data)
          XFree(Data);
        int ExitInfo = 0;
        if (!WindowManagerReady && waitpid(FWindowManager, &ExitInfo, WNOHANG) == FWindowManager) {
          FWindowManager = -1;
          Error = WIFEXITED(ExitInfo) && WEXITSTATUS(ExitInfo) == 127
                      ? "openbox is not installed (scripts/install-deps.sh installs it)"
                      : "openbox ended before it announced _NET_SUPPORTED";
        }
        if (!WindowManagerReady && Error.empty())
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!WindowManagerReady && Error.empty())
        Error = "openbox did not announce _NET_SUPPORTED on " + Name + " within 10 s";
    }
  }
  ~TPrivateXServer()
  {
    Stop(FWindowManager);
    if (FKeepAlive)
      XCloseDisplay(FKeepAlive);
    Stop(FServer);
  }
  bool Ready() const { return FKeepAlive != nullptr; }
  std::string Name;
  bool WindowManagerReady = false;
  /* What failed, for the test's message: a missing program names its package. */
  std::string Error;

private:
  static void Stop(pid_t Pid)
  {
    if (Pid <= 0)
      return;
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
  }
  pid_t FServer = -1, FWindowManager = -1;
  Display *FKeepAlive = nullptr;
};

/* The first viewable top-level window of Width x Height on the display, 0 when none. */
inline Window FindViewableWindow(Display *D, int Width, int Height)
{
  Window Root, Parent, *Children = nullptr, Found = 0;
  unsigned Count = 0;
  if (!XQueryTree(D, DefaultRootWindow(D), &Root, &Parent, &Children, &Count))
    return 0;
  for (unsigned i = 0; i < Count && !Found; ++i) {
    XWindowAttributes A{};
    if (XGetWindowAttributes(D, Children[i], &A) && A.map_state == IsViewable && A.width == Width &&
        A.height == Height)
      Found = Children[i];
  }
  if (Children)
    XFree(Children);
  return Found;
}

/* FindViewableWindow, asked every 20 ms for up to 20 s (a busy machine may map a window
   late); 0 when none came. */
inline Window WaitForViewableWindow(Display *D, int Width, int Height)
{
  Window W = 0;
  for (int i = 0; i < 1000 && !(W = FindViewableWindow(D, Width, Height)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return W;
}

} // namespace zelmar::test
