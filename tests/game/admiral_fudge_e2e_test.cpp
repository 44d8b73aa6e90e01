// The real program under an Xvfb of its own, with OpenAL Soft's null driver and
// the sandboxed HOME: an autoplay run on the first level ends with its verdict
// and gives the same log twice; the title screen and the playfield mid-wave are
// captured (kept in the build folder's "artifacts") and checked for telling
// pixels; a rich save survives every way of quitting in the middle of a run,
// with the run's score banked on top; pictures that cannot be read leave grey
// boxes and a message, and the game goes on. A run that must be held for a
// picture waits for the test (ADML_HOLDWAVE, then the window is closed), so no
// result depends on how fast the machine is.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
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

extern char **environ;

namespace zelmar::test {

namespace {

using namespace std::chrono_literals;

const std::string ArtifactDir = ZELMAR_TEST_ARTIFACT_DIR;

/* The environment of a run: no sound device, no leak report of the GL driver's
   allocations, the game's switches given, nothing else of ADML_ inherited. */
std::vector<std::string> GameEnv(const std::string &Display, const std::vector<std::string> &Switches)
{
  std::vector<std::string> Env = {"DISPLAY=" + Display, "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"};
  for (const char *Name :
       {"ADML_SEED", "ADML_AUTOPLAY", "ADML_MAP", "ADML_DIFF", "ADML_QUITAFTER", "ADML_FRAMETIME",
        "ADML_SAVE", "ADML_SHOWPAUSE", "ADML_LEAVE", "ADML_HOLDWAVE", "ADML_RESUME", "ADML_SAVERUN"}) {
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

size_t CountOccurrences(const std::string &Text, const std::string &Part)
{
  size_t N = 0;
  for (size_t P = Text.find(Part); P != std::string::npos; P = Text.find(Part, P + 1))
    ++N;
  return N;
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

/* The program running in the background, killed at destruction when it still runs. */
class TGameProcess {
public:
  TGameProcess(const std::vector<std::string> &Env, const std::string &Log, const std::string &Directory)
  {
    std::vector<std::string> All;
    for (char **E = environ; *E; ++E) {
      const std::string Entry = *E;
      const std::string Name = Entry.substr(0, Entry.find('=') + 1);
      if (std::none_of(Env.begin(), Env.end(), [&](const std::string &N) { return N.starts_with(Name); }))
        All.push_back(Entry);
    }
    All.insert(All.end(), Env.begin(), Env.end());
    std::vector<char *> Envp;
    for (std::string &E : All)
      Envp.push_back(E.data());
    Envp.push_back(nullptr);
    std::string Program = ADMIRAL_FUDGE_PATH, LogOption = "--log-file", LogFile = Log;
    char *Argv[] = {Program.data(), LogOption.data(), LogFile.data(), nullptr};
    const std::filesystem::path Previous = std::filesystem::current_path();
    std::filesystem::current_path(Directory);
    if (posix_spawn(&FPid, Program.c_str(), nullptr, nullptr, Argv, Envp.data()) != 0)
      FPid = -1;
    std::filesystem::current_path(Previous);
  }
  ~TGameProcess()
  {
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }
  bool Started() const { return FPid > 0; }
  /* Its exit status once it ended; -1 when it was still running after Limit (then killed). */
  int Wait(std::chrono::seconds Limit)
  {
    const auto End = std::chrono::steady_clock::now() + Limit;
    int ExitInfo = 0;
    while (FPid > 0) {
      if (waitpid(FPid, &ExitInfo, WNOHANG) == FPid) {
        FPid = -1;
        return WIFEXITED(ExitInfo) ? WEXITSTATUS(ExitInfo) : -1;
      }
      if (std::chrono::steady_clock::now() > End)
        break;
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

private:
  pid_t FPid = -1;
};

/* The game's window: the viewable top-level window of 1280 x 720; 0 when none. */
Window GameWindow(Display *D)
{
  return FindViewableWindow(D, 1280, 720);
}

/* What a window manager does when the player closes the window: WM_DELETE_WINDOW. */
bool CloseGameWindow(const std::string &DisplayName)
{
  Display *D = XOpenDisplay(DisplayName.c_str());
  if (!D)
    return false;
  const Window W = GameWindow(D);
  if (W) {
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = W;
    E.xclient.message_type = XInternAtom(D, "WM_PROTOCOLS", False);
    E.xclient.format = 32;
    E.xclient.data.l[0] = static_cast<long>(XInternAtom(D, "WM_DELETE_WINDOW", False));
    XSendEvent(D, W, False, NoEventMask, &E);
    XSync(D, False);
  }
  XCloseDisplay(D);
  return W != 0;
}

/* Every attribute of a configuration file, as "element/name" (no element for the root's). */
std::map<std::string, std::string> ConfigKeys(const std::string &Text)
{
  std::map<std::string, std::string> Keys;
  std::vector<std::string> Path;
  const std::regex Tag(R"(<(/?)([A-Za-z_][\w.-]*)((?:\s+[\w.-]+="[^"]*")*)\s*(/?)>)");
  const std::regex Attribute(R"re(([\w.-]+)="([^"]*)")re");
  for (auto It = std::sregex_iterator(Text.begin(), Text.end(), Tag); It != std::sregex_iterator(); ++It) {
    const std::smatch &M = *It;
    if (M[1] == "/") {
      if (!Path.empty())
        Path.pop_back();
      continue;
    }
    Path.push_back(M[2]);
    std::string Prefix;
    for (size_t i = 1; i < Path.size(); ++i)
      Prefix += Path[i] + "/";
    const std::string Attributes = M[3];
    for (auto A = std::sregex_iterator(Attributes.begin(), Attributes.end(), Attribute);
         A != std::sregex_iterator(); ++A)
      Keys[Prefix + (*A)[1].str()] = (*A)[2];
    if (M[4] == "/")
      Path.pop_back();
  }
  return Keys;
}

class TGameRun : public ::testing::Test {
protected:
  void SetUp() override
  {
    std::filesystem::create_directories(ArtifactDir);
    ASSERT_TRUE(Server.Ready()) << "cannot start Xvfb";
  }

  /* GameEnv with a home of this test's own. */
  std::vector<std::string> Env(const std::vector<std::string> &Switches)
  {
    std::vector<std::string> E = GameEnv(Server.Name, Switches);
    E.push_back("HOME=" + Home());
    E.push_back("XDG_CONFIG_HOME=" + Home() + "/.config");
    return E;
  }
  std::string Home() { return Temp.File("home"); }
  /* The game's save file in that home. */
  std::string SaveFile() { return Home() + "/.config/admiral_fudge/admiral_fudge.conf"; }

  /* Runs the program to its end with the switches; returns its log. */
  std::string Run(const std::vector<std::string> &Switches, const std::string &LogName)
  {
    const std::string Log = Temp.File(LogName);
    const TProcessResult R =
        RunProcess(ADMIRAL_FUDGE_PATH, {"--log-file", Log}, "", Env(Switches), Temp.Path());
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
  // The title: captured once the menu shows, then the window is closed.
  {
    const std::string Log = Temp.File("title.log");
    TGameProcess Game(Env({"ADML_SEED=1"}), Log, Temp.Path());
    ASSERT_TRUE(Game.Started());
    ASSERT_TRUE(WaitForLog(Log, "Loaded configuration", 60s));
    const std::string File = ArtifactDir + "/admiral_fudge_title.png";
    std::unique_ptr<TZelmarImage> Shot;
    for (int i = 0; i < 120; ++i) {
      Shot = Capture(Server.Name, File);
      if (Shot && Shot->Width() == 1280 && Shot->Height() == 720 && Near(PixelAt(*Shot, 500, 330), 0x47804c))
        break;
      std::this_thread::sleep_for(500ms);
    }
    EXPECT_TRUE(CloseGameWindow(Server.Name));
    EXPECT_EQ(Game.Wait(60s), 0);
    ASSERT_NE(Shot, nullptr);
    ASSERT_EQ(Shot->Width(), 1280u);
    ASSERT_EQ(Shot->Height(), 720u);
    EXPECT_TRUE(Near(PixelAt(*Shot, 500, 330), 0x47804c)) << std::hex << PixelAt(*Shot, 500, 330); // "Play"
    EXPECT_TRUE(Near(PixelAt(*Shot, 30, 620), 0x111719))
        << std::hex << PixelAt(*Shot, 30, 620); // dimmed floor
  }
  // Mid-wave: an autoplay run held once the first wave has four mice on the path.
  {
    const std::string Log = Temp.File("wave.log");
    TGameProcess Game(Env({"ADML_SEED=1", "ADML_AUTOPLAY=1", "ADML_MAP=0", "ADML_DIFF=0",
                           "ADML_FRAMETIME=0.1", "ADML_HOLDWAVE=1"}),
                      Log, Temp.Path());
    ASSERT_TRUE(Game.Started());
    ASSERT_TRUE(WaitForLog(Log, "AutoPlay: Holding wave 1", 120s));
    std::this_thread::sleep_for(500ms); // the held frame on screen
    const std::string File = ArtifactDir + "/admiral_fudge_wave.png";
    const std::unique_ptr<TZelmarImage> Shot = Capture(Server.Name, File);
    EXPECT_TRUE(CloseGameWindow(Server.Name));
    EXPECT_EQ(Game.Wait(60s), 0);
    ASSERT_NE(Shot, nullptr);
    ASSERT_EQ(Shot->Width(), 1280u);
    // No title menu any more, the floor in full colour, the "Wave in progress" button.
    EXPECT_FALSE(Near(PixelAt(*Shot, 500, 330), 0x47804c));
    EXPECT_TRUE(Near(PixelAt(*Shot, 30, 620), 0x548a4c)) << std::hex << PixelAt(*Shot, 30, 620);
    EXPECT_TRUE(Near(PixelAt(*Shot, 1074, 690), 0x40404d)) << std::hex << PixelAt(*Shot, 1074, 690);
  }
}

namespace {

/* A save with something in every kind of key: records, stars, tokens, items, perks,
   options, a second slot and a stored run (none of them at its default, which the
   store would drop). The level and difficulty played below (0, 0) hold a best
   score of 1, so a run's score shows there. */
const std::string RichSave = R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG twist="False" sfx="False" music="False" difficulty="0" map="1" stars_0="3" stars_1="2" stars_2="1" tokens="1234" owned_costumes="15" owned_avatars="7" owned_weapons="63" perk_0="1" perk_1="2" perk_2="3" perk_3="1" costume="3" avatar="2" created="True" best_wave_0_0="20" wins_0_0="2" best_tin_0_0="18" best_score_0_0="1" best_endless_0_0="25" best_wave_1_0="12" best_score_1_0="5000" best_wave_0_2="7">
  <slot2 tokens="77" created="True" stars_0="1" best_wave_0_1="3"/>
  <run map="1" diff="0" wave="3" coins="150" food="15" score="900" banked="0" twist="0" seen="0" themes="" towers="0,5,2,1,0,50;"/>
</CONFIG>
)";

} // namespace

// Every way of quitting in the middle of a run keeps the whole save: the keys as
// they were, with the run's score banked on top (tokens and best score) when the
// run may save, and a resumed run stored again.
TEST_F(TGameRun, QuittingMidRunKeepsTheSave)
{
  enum TQuit { quWindow, quByItself };
  enum TExpect { exBanked, exUntouched, exStoredAgain };
  const struct {
    const char *Name;
    std::vector<std::string> Switches;
    const char *WaitFor; // then the window is closed; null: the program ends by itself
    TExpect Expect;
  } Cases[] = {
      {"window closed mid-wave",
       {"ADML_AUTOPLAY=4", "ADML_SAVE=1", "ADML_HOLDWAVE=3"},
       "AutoPlay: Holding wave 3",
       exBanked},
      {"ADML_QUITAFTER mid-run", {"ADML_AUTOPLAY=4", "ADML_SAVE=1", "ADML_QUITAFTER=25"}, nullptr, exBanked},
      {"autoplay that may not save", {"ADML_AUTOPLAY=4", "ADML_QUITAFTER=25"}, nullptr, exUntouched},
      {"resumed run, window closed",
       {"ADML_AUTOPLAY=1", "ADML_SAVE=1", "ADML_RESUME=1", "ADML_HOLDWAVE=4"},
       "AutoPlay: Holding wave 4",
       exStoredAgain},
      {"ADML_LEAVE=quit from the title", {"ADML_LEAVE=quit"}, nullptr, exUntouched},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    std::filesystem::remove_all(Home());
    std::filesystem::create_directories(Home() + "/.config/admiral_fudge");
    WriteFile(SaveFile(), RichSave);
    std::vector<std::string> Switches = {"ADML_SEED=1", "ADML_MAP=0", "ADML_DIFF=0", "ADML_FRAMETIME=0.1"};
    Switches.insert(Switches.end(), C.Switches.begin(), C.Switches.end());
    const std::string Log = Temp.File("quit.log");
    std::filesystem::remove(Log);
    {
      TGameProcess Game(Env(Switches), Log, Temp.Path());
      ASSERT_TRUE(Game.Started());
      if (C.WaitFor) {
        ASSERT_TRUE(WaitForLog(Log, C.WaitFor, 120s)) << ReadFile(Log);
        EXPECT_TRUE(CloseGameWindow(Server.Name));
      }
      EXPECT_EQ(Game.Wait(120s), 0) << ReadFile(Log);
    }
    const std::string LogText = ReadFile(Log);
    EXPECT_EQ(LogText.find("AutoPlay: WON"), std::string::npos);
    EXPECT_EQ(LogText.find("AutoPlay: LOST"), std::string::npos);
    const std::string Saved = ReadFile(SaveFile());
    if (C.Expect == exUntouched) {
      EXPECT_EQ(Saved, RichSave);
      continue;
    }
    const auto Before = ConfigKeys(RichSave), After = ConfigKeys(Saved);
    for (const auto &[Key, Value] : Before) {
      const bool Changes = (C.Expect == exBanked && (Key == "tokens" || Key == "best_score_0_0")) ||
                           (C.Expect == exStoredAgain && Key.starts_with("run/"));
      if (Changes)
        continue;
      const auto Found = After.find(Key);
      ASSERT_NE(Found, After.end()) << Key << " lost:\n" << Saved;
      EXPECT_EQ(Found->second, Value) << Key;
    }
    if (C.Expect == exBanked) {
      const int Score = std::stoi(After.at("best_score_0_0"));
      EXPECT_GE(Score, 500) << "the run banked too little to show";
      EXPECT_EQ(std::stoi(After.at("tokens")), 1234 + Score / 500);
    } else {
      EXPECT_EQ(After.at("run/wave"), "4") << Saved; // stored at the start of the wave it was in
      EXPECT_EQ(After.at("tokens"), "1234");         // a stored run's score is not paid yet
    }
  }
}

// Pictures that cannot be read (a damaged file, a missing one, a damaged prop loaded
// at its first draw): each drawn as a grey box, named once in the log and in a
// message on screen, and the game plays on.
TEST_F(TGameRun, MissingPicturesLeaveBoxesAndTheGameGoesOn)
{
  const std::string Data = Home() + "/.local/share/admiral_fudge";
  std::filesystem::create_directories(Data);
  std::filesystem::copy(std::string(ADML_SOURCE_DATA) + "gfx", Data + "/gfx");
  std::filesystem::copy(std::string(ADML_SOURCE_DATA) + "sfx", Data + "/sfx");
  WriteFile(Data + "/gfx/tin.png", "not a picture");
  std::filesystem::remove(Data + "/gfx/mouse.png");
  const std::string Box = ReadFile(Data + "/gfx/prop_box_2x2.png");
  WriteFile(Data + "/gfx/prop_box_2x2.png", Box.substr(0, Box.size() / 3));

  const std::string Log = Temp.File("missing.log");
  TGameProcess Game(Env({"ADML_SEED=1", "ADML_AUTOPLAY=4", "ADML_MAP=2", "ADML_DIFF=0", "ADML_FRAMETIME=0.1",
                         "ADML_HOLDWAVE=1"}),
                    Log, Temp.Path());
  ASSERT_TRUE(Game.Started());
  ASSERT_TRUE(WaitForLog(Log, "AutoPlay: Holding wave 1", 120s)) << ReadFile(Log);
  std::this_thread::sleep_for(500ms);
  const std::string File = ArtifactDir + "/admiral_fudge_missing_pictures.png";
  const std::unique_ptr<TZelmarImage> Shot = Capture(Server.Name, File);
  EXPECT_TRUE(CloseGameWindow(Server.Name));
  EXPECT_EQ(Game.Wait(60s), 0);
  const std::string LogText = ReadFile(Log);
  for (const char *Name : {"gfx/tin.png", "gfx/mouse.png", "gfx/prop_box_2x2.png"})
    EXPECT_EQ(CountOccurrences(LogText, std::string("Cannot load the picture \"") + Name + "\""), 1)
        << Name << "\n"
        << LogText;
  ASSERT_NE(Shot, nullptr);
  ASSERT_EQ(Shot->Width(), 1280u);
  // The message across the top, the grey box where the tin stands (level 2: centre 1216, 392).
  EXPECT_TRUE(Near(PixelAt(*Shot, 20, 14), 0x6a1414, 30)) << std::hex << PixelAt(*Shot, 20, 14);
  EXPECT_TRUE(Near(PixelAt(*Shot, 1216, 720 - 392), 0x808087)) << std::hex << PixelAt(*Shot, 1216, 328);
}

} // namespace zelmar::test

namespace zelmar::test {

// The program's command line: --help lists the options and every switch with its
// range; an unknown option is an error with the usage (no window opens); without
// --log-file the log goes to the configuration folder, and standard output stays empty.
TEST_F(TGameRun, CommandLineHelpUnknownOptionsAndTheDefaultLog)
{
  const TProcessResult Help = RunProcess(ADMIRAL_FUDGE_PATH, {"--help"}, "", Env({}), Temp.Path());
  EXPECT_EQ(Help.ExitStatus, 0) << Help.Error;
  for (const char *Piece :
       {"--log-file FILE-NAME", "--geometry", "ADML_DIFF N (0-2, default 1)", "ADML_MAP N (0-7, default 0)",
        "ADML_QUITAFTER X", "ADML_TWIST N (0-4, default 0)", "ADML_FRAMETIME", "admiral_fudge.conf"})
    EXPECT_NE(Help.Output.find(Piece), std::string::npos) << Piece;
  EXPECT_EQ(Help.Error, "");

  for (const std::vector<std::string> &Args :
       {std::vector<std::string>{"--bogus"}, {"--log-file", Temp.File("x.log"), "stray"}}) {
    const TProcessResult Bad =
        RunProcess(ADMIRAL_FUDGE_PATH, Args, "", Env({"ADML_QUITAFTER=5"}), Temp.Path());
    EXPECT_EQ(Bad.ExitStatus, 2) << Args.back();
    EXPECT_EQ(Bad.Output, "");
    EXPECT_NE(
        Bad.Error.find("admiral_fudge: " + std::string(Args.size() == 1 ? "unknown option \"--bogus\""
                                                                        : "unexpected argument \"stray\"")),
        std::string::npos)
        << Bad.Error;
    EXPECT_NE(Bad.Error.find("Usage: admiral_fudge [OPTIONS]"), std::string::npos) << Bad.Error;
  }

  const TProcessResult R = RunProcess(ADMIRAL_FUDGE_PATH, {}, "", Env({"ADML_QUITAFTER=1"}), Temp.Path());
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output, "") << "the log went to standard output";
  const std::string Log = Home() + "/.config/admiral_fudge/admiral_fudge.log";
  ASSERT_TRUE(std::filesystem::exists(Log));
  const std::string Text = ReadFile(Log);
  EXPECT_EQ(Text.rfind("Log for \"admiral_fudge\".", 0), 0u);
  // The data folder that is used, the source tree's here.
  EXPECT_NE(Text.find("Path: Program data path is \"" + FilenameToUriSafe(ADML_SOURCE_DATA) + "\""),
            std::string::npos)
      << Text;
}

} // namespace zelmar::test
