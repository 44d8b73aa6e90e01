// The real program under an Xvfb of its own, with OpenAL Soft's null driver and
// the sandboxed HOME: an autoplay run on the first level ends with its verdict
// and gives the same log twice; the title screen and the playfield mid-wave are
// captured (kept in the build folder's "artifacts") and checked for telling pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"
#include "window/private_x_server.h"

namespace zelmar::test {

namespace {

using namespace std::chrono_literals;

const std::string ArtifactDir = ZELMAR_TEST_ARTIFACT_DIR;

/* The environment of a run: no sound device, no leak report of the GL driver's
   allocations, the game's switches given, nothing else of ADML_ inherited. */
std::vector<std::string> GameEnv(const std::string &Display, const std::vector<std::string> &Switches)
{
  std::vector<std::string> Env = {"DISPLAY=" + Display, "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"};
  for (const char *Name : {"ADML_SEED", "ADML_AUTOPLAY", "ADML_MAP", "ADML_DIFF", "ADML_QUITAFTER",
                           "ADML_FRAMETIME", "ADML_SAVE", "ADML_SHOWPAUSE", "ADML_LEAVE"}) {
    const std::string Prefix = std::string(Name) + "=";
    if (std::none_of(Switches.begin(), Switches.end(),
                     [&](const std::string &S) { return S.starts_with(Prefix); }))
      Env.push_back(Prefix);
  }
  Env.insert(Env.end(), Switches.begin(), Switches.end());
  return Env;
}

/* The lines of the log in the category "AutoPlay". */
std::vector<std::string> AutoPlayLines(const std::string &Log)
{
  std::vector<std::string> Result;
  for (const std::string &Line : SplitLines(Log))
    if (Line.starts_with("AutoPlay: "))
      Result.push_back(Line);
  return Result;
}

/* A whole-screen capture of the display into File (PNG), then read back. */
std::unique_ptr<TZelmarImage> Capture(const std::string &Display, const std::string &File)
{
  const TProcessResult R = RunProcess("import", {"-display", Display, "-window", "root", File});
  if (R.ExitStatus != 0 || !std::filesystem::exists(File))
    return nullptr;
  return LoadImage(FilenameToUriSafe(File));
}

/* The colour at (X, Y) counted from the top left, as 0xRRGGBB. */
unsigned PixelAt(const TZelmarImage &Image, Cardinal X, Cardinal Y)
{
  const Byte *P = Image.PixelPtr(X, Image.Height() - 1 - Y);
  return (unsigned(P[0]) << 16) | (unsigned(P[1]) << 8) | P[2];
}

bool Near(unsigned Color, unsigned Expected, int Tolerance = 24)
{
  for (int Shift : {16, 8, 0})
    if (std::abs(int((Color >> Shift) & 255) - int((Expected >> Shift) & 255)) > Tolerance)
      return false;
  return true;
}

/* Captures the display into File every half second while the game runs, until
   Ready holds for the capture; the last capture, or null. */
template <class TReady>
std::unique_ptr<TZelmarImage> CaptureWhen(const std::string &Display, const std::string &File,
                                          std::future<TProcessResult> &Game, TReady Ready)
{
  std::unique_ptr<TZelmarImage> Shot;
  while (Game.wait_for(500ms) == std::future_status::timeout) {
    Shot = Capture(Display, File);
    if (Shot && Shot->Width() == 1280 && Shot->Height() == 720 && Ready(*Shot))
      break;
  }
  return Shot;
}

/* Polls the log file until it holds Text, or the time is up. */
bool WaitForLog(const std::string &File, const std::string &Text, std::chrono::seconds Limit)
{
  const auto End = std::chrono::steady_clock::now() + Limit;
  while (std::chrono::steady_clock::now() < End) {
    std::error_code Ec;
    if (std::filesystem::exists(File, Ec) && ReadFile(File).find(Text) != std::string::npos)
      return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

class TGameRun : public ::testing::Test {
protected:
  void SetUp() override
  {
    std::filesystem::create_directories(ArtifactDir);
    ASSERT_TRUE(Server.Ready()) << "cannot start Xvfb";
  }

  /* Runs the program to its end with the switches; returns its log. */
  std::string Run(const std::vector<std::string> &Switches, const std::string &LogName)
  {
    const std::string Log = Temp.File(LogName);
    const TProcessResult R =
        RunProcess(ADMIRAL_FUDGE_PATH, {"--log-file", Log}, "", GameEnv(Server.Name, Switches), Temp.Path());
    EXPECT_EQ(R.ExitStatus, 0) << R.Error;
    return std::filesystem::exists(Log) ? ReadFile(Log) : std::string();
  }

  TPrivateXServer Server{false, "1280x720x24"};
  TTempDir Temp;
};

} // namespace

TEST_F(TGameRun, AutoplayOnTheFirstLevelEndsWithItsVerdictAndRepeatsItself)
{
  const std::vector<std::string> Switches = {"ADML_SEED=1", "ADML_AUTOPLAY=50",   "ADML_MAP=0",
                                             "ADML_DIFF=0", "ADML_FRAMETIME=0.1", "ADML_QUITAFTER=40"};
  const std::vector<std::string> First = AutoPlayLines(Run(Switches, "first.log"));
  ASSERT_GE(First.size(), 3u);
  EXPECT_EQ(First.front(),
            "AutoPlay: Starting wave 1: coins 30, tin 20/20, towers 3, traps 0, pushes 0, zap hits 0");
  EXPECT_TRUE(std::regex_match(First.back(),
                               std::regex(R"(AutoPlay: (WON, tin \d+/\d+, coins \d+|LOST on wave \d+))")))
      << First.back();
  WriteFile(ArtifactDir + "/admiral_fudge_autoplay.log", [&] {
    std::string S;
    for (const std::string &L : First)
      S += L + "\n";
    return S;
  }());

  const std::vector<std::string> Second = AutoPlayLines(Run(Switches, "second.log"));
  EXPECT_EQ(First, Second);
}

TEST_F(TGameRun, TitleScreenAndPlayfieldMidWave)
{
  // The title: the program quits by itself after 1000 frames.
  {
    const std::string Log = Temp.File("title.log");
    auto Game = std::async(std::launch::async, [&] {
      return RunProcess(ADMIRAL_FUDGE_PATH, {"--log-file", Log}, "",
                        GameEnv(Server.Name, {"ADML_SEED=1", "ADML_FRAMETIME=0.1", "ADML_QUITAFTER=100"}),
                        Temp.Path());
    });
    ASSERT_TRUE(WaitForLog(Log, "Loaded configuration", 60s));
    // On a loaded machine the first frames come late: capture until the menu shows.
    const std::string File = ArtifactDir + "/admiral_fudge_title.png";
    const std::unique_ptr<TZelmarImage> Shot = CaptureWhen(
        Server.Name, File, Game, [](const TZelmarImage &S) { return Near(PixelAt(S, 500, 330), 0x47804c); });
    EXPECT_EQ(Game.get().ExitStatus, 0);
    ASSERT_NE(Shot, nullptr);
    ASSERT_EQ(Shot->Width(), 1280u);
    ASSERT_EQ(Shot->Height(), 720u);
    EXPECT_TRUE(Near(PixelAt(*Shot, 500, 330), 0x47804c)) << std::hex << PixelAt(*Shot, 500, 330); // "Play"
    EXPECT_TRUE(Near(PixelAt(*Shot, 30, 620), 0x111719))
        << std::hex << PixelAt(*Shot, 30, 620); // dimmed floor
  }
  // Mid-wave: a slow autoplay run, captured once the first wave is on.
  {
    const std::string Log = Temp.File("wave.log");
    auto Game = std::async(std::launch::async, [&] {
      return RunProcess(ADMIRAL_FUDGE_PATH, {"--log-file", Log}, "",
                        GameEnv(Server.Name, {"ADML_SEED=1", "ADML_AUTOPLAY=1", "ADML_MAP=0", "ADML_DIFF=0",
                                              "ADML_FRAMETIME=0.1", "ADML_QUITAFTER=40"}),
                        Temp.Path());
    });
    ASSERT_TRUE(WaitForLog(Log, "AutoPlay: Wave 1:", 60s));
    std::this_thread::sleep_for(4s); // the first mice on the path
    const std::string File = ArtifactDir + "/admiral_fudge_wave.png";
    const std::unique_ptr<TZelmarImage> Shot = CaptureWhen(
        Server.Name, File, Game, [](const TZelmarImage &S) { return Near(PixelAt(S, 30, 620), 0x548a4c); });
    EXPECT_EQ(Game.get().ExitStatus, 0);
    ASSERT_NE(Shot, nullptr);
    // No title menu any more, the floor in full colour.
    EXPECT_FALSE(Near(PixelAt(*Shot, 500, 330), 0x47804c));
    EXPECT_TRUE(Near(PixelAt(*Shot, 30, 620), 0x548a4c)) << std::hex << PixelAt(*Shot, 30, 620);
  }
}

} // namespace zelmar::test
