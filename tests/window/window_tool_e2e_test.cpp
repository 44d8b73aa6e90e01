// zelmar window, run as a process: its help text, and a person typing into the
// window (xdotool on a private X server) until Escape quits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_env.h"
#include "window/private_x_server.h"

using namespace zelmar::test;

namespace {

bool Has(const std::string &Text, const std::string &Part)
{
  return Text.find(Part) != std::string::npos;
}

// The whole file is read again on each call. A file that cannot be opened gives an empty string,
// so polling may begin before the child process has created it.
std::string ReadOutput(const std::string &Name)
{
  std::ifstream F(Name);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

} // namespace

TEST(WindowTool, HelpListsTheStandardAndWindowOptions)
{
  const TProcessResult r = RunProcess(ZelmarToolPath(), {"window", "--help"});
  ASSERT_EQ(r.ExitStatus, 0) << r.Error;
  EXPECT_TRUE(Has(r.Output, "\n\nAvailable command-line options:\n  -h / --help           Print this help "
                            "message and exit.\n"))
      << r.Output;
  EXPECT_TRUE(Has(r.Output, "  --geometry WIDTHxHEIGHT<sign>XOFF<sign>YOFF\n"));
  EXPECT_TRUE(Has(r.Output, "\n\nTZelmarWindow backend: Xlib+glX.\n\n"));

  // The "*" stands where the parser expects "x", so the program must exit with a failure and name
  // that position in its message.
  const TProcessResult Bad = RunProcess(ZelmarToolPath(), {"window", "--geometry", "800*600"});
  EXPECT_NE(Bad.ExitStatus, 0);
  EXPECT_TRUE(Has(Bad.Error, "Invalid --geometry parameter : expected \"x\" between WIDTH and HEIGHT"))
      << Bad.Error;
}

TEST(WindowTool, StandardOptionsIncludeTheSoundOptions)
{
  // The sound engine's options come right after the application's own, before the window's.
  const std::vector<std::string> NullSound{"ALSOFT_DRIVERS=null"};
  // ALSOFT_DRIVERS=null selects the silent OpenAL Soft backend, so the test does not depend on the
  // sound hardware of the machine.
  const TProcessResult r = RunProcess(ZelmarToolPath(), {"window", "--help"}, "", NullSound);
  ASSERT_EQ(r.ExitStatus, 0) << r.Error;
  // "debugging purposes." is the tail of the option text before it, so matching across the line
  // break pins the order as well as the wording. The match stops at the bracket because the device
  // list differs between machines.
  EXPECT_TRUE(Has(r.Output, "debugging purposes.\n  --audio-device DEVICE-NAME\n"
                            "                        Choose sound output device.\n"
                            "                        Available devices ("))
      << r.Output;
  EXPECT_TRUE(Has(r.Output, "\n  --no-sound            Turn off sound.\n  --fullscreen  ")) << r.Output;

  // Both are taken out of the arguments: only the unknown one is left over.
  for (const std::vector<std::string> &Args :
       {std::vector<std::string>{"window", "--no-sound", "--bogus"},
        std::vector<std::string>{"window", "--audio-device", "No Such Device", "--bogus"},
        std::vector<std::string>{"window", "--audio-device=No Such Device", "--no-sound", "--bogus"}}) {
    // Naming --bogus in the error shows that the sound options before it were consumed, including
    // the separate word "No Such Device" in the second case.
    const TProcessResult Left = RunProcess(ZelmarToolPath(), Args, "", NullSound);
    EXPECT_NE(Left.ExitStatus, 0);
    EXPECT_TRUE(Has(Left.Error, "window: unknown argument \"--bogus\"")) << Left.Error;
  }
  // A device name is required.
  const TProcessResult Missing = RunProcess(ZelmarToolPath(), {"window", "--audio-device"}, "", NullSound);
  EXPECT_NE(Missing.ExitStatus, 0);
  EXPECT_TRUE(Has(Missing.Error, "audio-device")) << Missing.Error;
}

TEST(WindowTool, ShowsTypedKeysAndQuitsOnEscape)
{
  // Checked first, so that a missing tool fails with the install hint and not later as missing key
  // presses.
  ASSERT_EQ(RunProcess("xdotool", {"version"}).ExitStatus, 0)
      << "xdotool is not installed (scripts/install-deps.sh installs it)";
  TPrivateXServer Server(false);
  ASSERT_TRUE(Server.Ready()) << Server.Error;
  TTempDir Temp;
  const std::string OutName = Temp.File("out.txt");

  // Forked by hand because the test has to act while the program runs, whereas RunProcess hands
  // back a finished result with its exit status.
  const pid_t Child = fork();
  if (Child == 0) {
    // Both output streams go into one file, which the parent can read while the child is still
    // writing to it.
    const int Out = open(OutName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(Out, 1);
    dup2(Out, 2);
    execl(ZelmarToolPath(), "zelmar", "window", "--display", Server.Name.c_str(), "--geometry", "200x150+0+0",
          static_cast<char *>(nullptr));
    // Reached only when execl fails. _exit leaves without running the exit handlers and stdio
    // flushes copied from the test process, and status 127 then fails the exit check below.
    _exit(127);
  }
  ASSERT_GT(Child, 0);
  std::string Out;
  // Waits up to 1000 x 20 ms, about 20 seconds, for the line that reports the open window.
  for (int i = 0; i < 1000 && !Has(Out, "open: "); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Out = ReadOutput(OutName);
  }
  ASSERT_TRUE(Has(Out, "open: 200x150 at 0,0")) << Out;
  // Typed only once the window is on the screen (a busy machine may map it late).
  Display *D = XOpenDisplay(Server.Name.c_str());
  ASSERT_NE(D, nullptr);
  const Window W = WaitForViewableWindow(D, 200, 150);
  // Closed before the assertion, which returns from the test on failure and would otherwise leave
  // the connection open.
  XCloseDisplay(D);
  ASSERT_NE(W, 0u) << ReadOutput(OutName);

  // Points xdotool at the private server and not at the display of whoever runs the tests.
  const std::vector<std::string> Env = {"DISPLAY=" + Server.Name};
  // Without a window manager the keyboard focus follows the pointer.
  EXPECT_EQ(RunProcess("xdotool", {"mousemove", "50", "50"}, "", Env).ExitStatus, 0);
  EXPECT_EQ(RunProcess("xdotool", {"type", "--delay", "20", "hi"}, "", Env).ExitStatus, 0);
  EXPECT_EQ(RunProcess("xdotool", {"click", "1"}, "", Env).ExitStatus, 0);
  EXPECT_EQ(RunProcess("xdotool", {"key", "Escape"}, "", Env).ExitStatus, 0);

  // On Linux -1 does not decode as a normal exit, so a status that was not filled in fails the
  // check below.
  int WaitStatus = -1;
  // Polls for about 10 seconds (500 x 20 ms). On the last round the child is killed and then
  // reaped by a blocking waitpid; death by signal makes WIFEXITED false, so a hang is reported as
  // a failure. The break matters: once reaped, the pid must not be signalled again.
  for (int i = 0; i < 500; ++i) {
    if (waitpid(Child, &WaitStatus, WNOHANG) == Child)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (i == 499) {
      kill(Child, SIGKILL);
      waitpid(Child, &WaitStatus, 0);
    }
  }
  // Read again after the child has ended, so that lines flushed at its exit are included.
  Out = ReadOutput(OutName);
  EXPECT_TRUE(WIFEXITED(WaitStatus) && WEXITSTATUS(WaitStatus) == 0) << Out;
  // The lower case "hi" is reported with upper case letters, both as key and as character.
  EXPECT_TRUE(Has(Out, "press: key H, character H\n")) << Out;
  EXPECT_TRUE(Has(Out, "release: key I, character I\n"));
  EXPECT_TRUE(Has(Out, "press: mouse left\n"));
  EXPECT_TRUE(Has(Out, "press: key Escape, character Esc\n"));
  EXPECT_TRUE(Has(Out, "closed\n"));
}

// Another client destroys the window (a window manager going down, xkill of a
// frame): the program takes it as a close and ends.
TEST(WindowTool, EndsWhenAnotherClientDestroysItsWindow)
{
  TPrivateXServer Server(false);
  ASSERT_TRUE(Server.Ready()) << Server.Error;
  TTempDir Temp;
  const std::string OutName = Temp.File("out.txt");
  const pid_t Child = fork();
  if (Child == 0) {
    const int Out = open(OutName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(Out, 1);
    dup2(Out, 2);
    execl(ZelmarToolPath(), "zelmar", "window", "--display", Server.Name.c_str(), "--geometry", "200x150+0+0",
          static_cast<char *>(nullptr));
    _exit(127);
  }
  ASSERT_GT(Child, 0);
  Display *D = XOpenDisplay(Server.Name.c_str());
  ASSERT_NE(D, nullptr);
  const Window W = WaitForViewableWindow(D, 200, 150);
  ASSERT_NE(W, 0u) << ReadOutput(OutName);
  std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a few frames drawn
  XDestroyWindow(D, W);
  // XDestroyWindow only queues a request. XSync sends it and waits until the server has processed
  // it.
  XSync(D, False);
  XCloseDisplay(D);

  int WaitStatus = -1;
  for (int i = 0; i < 500; ++i) {
    if (waitpid(Child, &WaitStatus, WNOHANG) == Child)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (i == 499) {
      kill(Child, SIGKILL);
      waitpid(Child, &WaitStatus, 0);
    }
  }
  const std::string Out = ReadOutput(OutName);
  EXPECT_TRUE(WIFEXITED(WaitStatus) && WEXITSTATUS(WaitStatus) == 0) << Out;
  EXPECT_TRUE(Has(Out, "closed\n")) << Out;
  // Requests for a window that is already gone can raise X protocol errors, so a clean exit status
  // alone would not be enough.
  EXPECT_FALSE(Has(Out, "Xlib error")) << Out;
}
