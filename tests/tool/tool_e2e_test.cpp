// The zelmar tool as a user meets it: --help on every command, both forms of the value
// options, the warnings of a model with faults on standard error, errors in one form,
// and http URLs wherever the tool takes a URL.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "files/http_test_server.h"
#include "support/test_env.h"

extern char **environ;

using namespace zelmar::test;

namespace {

/* The command names "zelmar --help" lists (the lines after "Commands:"). */
std::vector<std::string> ListedCommands(const std::string &Help)
{
  std::vector<std::string> Names;
  bool InCommands = false;
  for (const std::string &Line : SplitLines(Help)) {
    if (Line == "Commands:") {
      InCommands = true;
      continue;
    }
    // A command's line starts with two spaces and its name; its summary goes on after
    // more spaces.
    if (!InCommands || Line.rfind("  ", 0) != 0 || Line.size() < 3 || Line[2] == ' ') {
      if (InCommands && Line.empty())
        break;
      continue;
    }
    const std::size_t End = Line.find(' ', 2);
    Names.push_back(Line.substr(2, End - 2));
  }
  return Names;
}

bool HasDisplay()
{
  const char *D = std::getenv("DISPLAY");
  return D != nullptr && *D != '\0';
}

/* A VRML file with a texture that does not exist and a misspelt node name (line 4). */
const char *const FaultyModel =
    "#VRML V2.0 utf8\n"
    "Shape { appearance Appearance { texture ImageTexture { url \"missing.png\" } }\n"
    "  geometry Box { } }\n"
    "Shape { geometry Boxx { } }\n";

void NoProxies()
{
  for (const char *V : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
    unsetenv(V);
}

/* A program started in the background (no shell), killed when the object dies. */
class TBackground {
public:
  explicit TBackground(const std::vector<std::string> &Args)
  {
    std::vector<char *> Argv;
    for (const std::string &A : Args)
      Argv.push_back(const_cast<char *>(A.c_str()));
    Argv.push_back(nullptr);
    if (posix_spawnp(&FPid, Argv[0], nullptr, nullptr, Argv.data(), environ) != 0)
      FPid = -1;
  }
  ~TBackground()
  {
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }
  TBackground(const TBackground &) = delete;
  TBackground &operator=(const TBackground &) = delete;
  /* Waits at most Seconds for the program to end; its exit code, or -1. */
  int Wait(int Seconds)
  {
    for (int I = 0; I < Seconds * 20 && FPid > 0; ++I) {
      int Status = 0;
      if (waitpid(FPid, &Status, WNOHANG) == FPid) {
        FPid = -1;
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

private:
  pid_t FPid = -1;
};

} // namespace

TEST(ToolHelp, EveryCommandAndVerbAnswersHelpOnStandardOutput)
{
  const TProcessResult Global = RunProcess(ZelmarToolPath(), {"--help"});
  ASSERT_EQ(Global.ExitStatus, 0);
  const std::vector<std::string> Commands = ListedCommands(Global.Output);
  ASSERT_GE(Commands.size(), 26u) << Global.Output;
  // What the commands take today.
  for (const char *Piece : {"--size WxH", "--viewpoint N", "--time T", "--stats", "collide FILE --ray",
                            "arrays FILE", ".gltf", ".x3dz", ".wrl.gz", "glTF"})
    EXPECT_NE(Global.Output.find(Piece), std::string::npos) << Piece;

  std::vector<std::vector<std::string>> Calls;
  for (const std::string &C : Commands)
    Calls.push_back({C, "--help"});
  // Verbs, and --help among other arguments: never taken for a file name.
  for (std::vector<std::string> Verb : {std::vector<std::string>{"url", "get", "--help"},
                                        {"url", "cat", "--help"},
                                        {"x3d", "read", "--help"},
                                        {"x3d", "convert", "in.wrl", "--help"},
                                        {"scene", "play", "--help"},
                                        {"scene", "arrays", "--help"},
                                        {"image", "draw", "--help"},
                                        {"font", "render", "--help"},
                                        {"sound", "play", "--help"},
                                        {"design", "roundtrip", "--help"},
                                        {"theme-images", "-h"},
                                        {"render", "model.wrl", "--help"},
                                        {"sprite-sheet", "pack", "--help"},
                                        {"gl", "info", "--help"},
                                        {"zip", "ls", "--help"}})
    Calls.push_back(Verb);
  for (const std::vector<std::string> &Args : Calls) {
    TTempDir Cwd;
    const TProcessResult R = RunProcess(ZelmarToolPath(), Args, "", {}, Cwd.Path());
    const std::string What = Args[0] + " " + Args.back();
    EXPECT_EQ(R.ExitStatus, 0) << What << "\n" << R.Error;
    EXPECT_EQ(R.Output.rfind("Usage: zelmar " + Args[0], 0), 0u) << What << "\n" << R.Output;
    EXPECT_EQ(R.Error, "") << What;
    EXPECT_TRUE(std::filesystem::is_empty(Cwd.Path())) << What << " wrote a file";
  }

  // An option a command does not know is refused, not taken for a file name.
  for (const std::vector<std::string> &Args : {std::vector<std::string>{"theme-images", "--out"},
                                               {"design", "--bogus"},
                                               {"zip", "ls", "--all"},
                                               {"image", "draw", "a.png", "b.png", "--smooth", "--sharp"}}) {
    TTempDir Cwd;
    const TProcessResult R = RunProcess(ZelmarToolPath(), Args, "", {}, Cwd.Path());
    EXPECT_EQ(R.ExitStatus, 1) << Args[0];
    EXPECT_EQ(R.Error.rfind("zelmar: " + Args[0] + ": unknown option \"" + Args.back() + "\"", 0), 0u)
        << R.Error;
    EXPECT_TRUE(std::filesystem::is_empty(Cwd.Path())) << Args[0] << " wrote a file";
  }

  // The view help names the viewpoint keys.
  const TProcessResult View = RunProcess(ZelmarToolPath(), {"view", "--help"});
  EXPECT_NE(View.Output.find("Page Down / Page Up"), std::string::npos) << View.Output;
  EXPECT_NE(View.Output.find("Home"), std::string::npos);
  // The version the engine's options print.
  const TProcessResult Version = RunProcess(ZelmarToolPath(), {"window", "--version"});
  EXPECT_EQ(Version.ExitStatus, 0) << Version.Error;
  EXPECT_EQ(Version.Output, "zelmar 7.0-alpha.3.snapshot\n");
}

TEST(ToolOptions, ValueOptionsTakeBothForms)
{
  TTempDir Dir;
  // Two small images to pack (a PPM written here, converted by the tool).
  WriteFile(Dir.File("a.ppm"), std::string("P6 4 4 255\n") + std::string(48, '\x80'));
  ASSERT_EQ(
      RunProcess(ZelmarToolPath(), {"image", "convert", Dir.File("a.ppm"), Dir.File("a.png")}).ExitStatus, 0);
  ASSERT_EQ(
      RunProcess(ZelmarToolPath(), {"image", "convert", Dir.File("a.ppm"), Dir.File("b.png")}).ExitStatus, 0);
  for (const std::vector<std::string> &Form :
       {std::vector<std::string>{"--max-width=64", "--fps=10"}, {"--max-width", "64", "--fps", "10"}}) {
    std::vector<std::string> Args = {"sprite-sheet", "pack", Dir.File("a.png"), Dir.File("b.png"),
                                     Dir.File("out.starling-xml")};
    Args.insert(Args.end(), Form.begin(), Form.end());
    const TProcessResult R = RunProcess(ZelmarToolPath(), Args);
    EXPECT_EQ(R.ExitStatus, 0) << Form[0] << ": " << R.Error;
  }
  // A command of the separate form: its check of the value runs on either form.
  for (const char *Seconds : {"--seconds=bad", "--seconds"}) {
    std::vector<std::string> Args = {"physics", Dir.File("none.zelmar-transform"), Seconds};
    if (std::string(Seconds) == "--seconds")
      Args.push_back("bad");
    const TProcessResult R = RunProcess(ZelmarToolPath(), Args);
    EXPECT_EQ(R.ExitStatus, 2);
    EXPECT_EQ(R.Error.rfind("zelmar: physics: ", 0), 0u) << R.Error;
  }
}

TEST(ToolErrors, OneFormInWordsAUserUnderstands)
{
  TTempDir Dir;
  // A PNG renamed .gltf.
  WriteFile(Dir.File("a.ppm"), std::string("P6 2 2 255\n") + std::string(12, '\x10'));
  ASSERT_EQ(
      RunProcess(ZelmarToolPath(), {"image", "convert", Dir.File("a.ppm"), Dir.File("a.png")}).ExitStatus, 0);
  std::filesystem::copy_file(Dir.File("a.png"), Dir.File("model.gltf"));
  const std::string Gltf = Dir.File("model.gltf"), Missing = Dir.File("missing.wrl");
  const std::string Unknown = Dir.File("notes.foo");
  WriteFile(Unknown, "hello\n");
  // The classic reader takes either header under either name: a fault in the text is
  // reported as the reader found it, not as a file of the wrong kind.
  const std::string X3DInWrl = Dir.File("x3d.wrl"), VrmlInX3dv = Dir.File("vrml.x3dv");
  WriteFile(X3DInWrl, "#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry Box { size 1 x 1 } }\n");
  WriteFile(VrmlInX3dv, "#VRML V2.0 utf8\nShape { geometry Box { size 1 x 1 } }\n");
  struct TCase {
    std::vector<std::string> Args;
    std::string Error;
  };
  const TCase Cases[] = {
      {{"scene", "info", Gltf},
       "zelmar: scene: cannot load \"" + Gltf + "\": not a glTF file: it starts like a PNG image\n"},
      {{"x3d", "read", Gltf},
       "zelmar: x3d: cannot load \"" + Gltf + "\": not a glTF file: it starts like a PNG image\n"},
      {{"scene", "info", Missing},
       "zelmar: scene: cannot load \"" + Missing + "\": no such file or directory\n"},
      {{"x3d", "read", Missing}, "zelmar: x3d: cannot load \"" + Missing + "\": no such file or directory\n"},
      {{"url", "cat", Missing}, "zelmar: url: cannot open \"" + Missing + "\": no such file or directory\n"},
      {{"scene", "info", Unknown},
       "zelmar: scene: cannot load \"" + Unknown +
           "\": not a model format zelmar reads (its extension names none; zelmar x3d --help lists them)\n"},
  };
  for (const std::string &Model : {X3DInWrl, VrmlInX3dv}) {
    const TProcessResult R = RunProcess(ZelmarToolPath(), {"scene", "info", Model});
    EXPECT_EQ(R.ExitStatus, 1);
    EXPECT_NE(R.Error.find("zelmar: scene: cannot load \"" + Model + "\": Error at line "), std::string::npos)
        << R.Error;
    EXPECT_EQ(R.Error.find("it starts like"), std::string::npos) << R.Error;
  }
  for (const TCase &C : Cases) {
    const TProcessResult R = RunProcess(ZelmarToolPath(), C.Args);
    EXPECT_EQ(R.ExitStatus, 1);
    EXPECT_EQ(R.Error, C.Error);
    for (const char *Internal :
         {"EFOpenError", "EDownloadError", "EInvalidGltf", "json.exception", "Exception \""})
      EXPECT_EQ(R.Error.find(Internal), std::string::npos) << R.Error;
  }
}

TEST(ToolWarnings, AModelWithFaultsWarnsOnStandardError)
{
  TTempDir Dir;
  const std::string Model = Dir.File("faulty.wrl");
  WriteFile(Model, FaultyModel);
  const std::string Typo = Model + ":4:";
  std::vector<std::vector<std::string>> Calls = {{"scene", "info", Model}, {"x3d", "read", Model}};
  if (HasDisplay()) {
    Calls.push_back({"render", Model, Dir.File("r.png"), "--size=64x48"});
    Calls.push_back({"view", Model, "--screenshot", Dir.File("v.png")});
  }
  for (const std::vector<std::string> &Args : Calls) {
    const TProcessResult R = RunProcess(ZelmarToolPath(), Args);
    EXPECT_EQ(R.ExitStatus, 0) << Args[0] << ": " << R.Error;
    EXPECT_NE(R.Error.find("zelmar: " + Typo), std::string::npos) << Args[0] << ": " << R.Error;
    EXPECT_NE(R.Error.find("Unknown node of type \"Boxx\""), std::string::npos) << Args[0];
    if (Args[0] == "render" || Args[0] == "view") {
      EXPECT_NE(R.Error.find("missing.png\": no such file or directory"), std::string::npos)
          << Args[0] << ": " << R.Error;
    }
    // --quiet: none.
    std::vector<std::string> Quiet = Args;
    Quiet.push_back("--quiet");
    const TProcessResult Q = RunProcess(ZelmarToolPath(), Quiet);
    EXPECT_EQ(Q.ExitStatus, 0) << Q.Error;
    EXPECT_EQ(Q.Error.find("Warning"), std::string::npos) << Args[0] << ": " << Q.Error;
  }
}

TEST(ToolHttp, ModelsAreReadFromHttpUrls)
{
  NoProxies();
  THttpTestServer Server;
  Server.Handle("/faulty.wrl", [](const THttpRequest &, THttpTestServer::TConnection &C) {
    C.Respond(200, "OK", {"Content-Type: model/vrml"}, FaultyModel);
  });
  const std::string Url = Server.Url("/faulty.wrl");
  TTempDir Dir;
  std::vector<std::vector<std::string>> Calls = {
      {"x3d", "read", Url}, {"scene", "info", Url}, {"url", "cat", Url}};
  if (HasDisplay())
    Calls.push_back({"render", Url, Dir.File("r.png"), "--size", "64x48"});
  for (const std::vector<std::string> &Args : Calls) {
    const TProcessResult R = RunProcess(ZelmarToolPath(), Args);
    EXPECT_EQ(R.ExitStatus, 0) << Args[0] << ": " << R.Error;
    EXPECT_EQ(R.Error.find("EnableBlockingDownloads"), std::string::npos) << R.Error;
    // A quick download shows no progress.
    EXPECT_EQ(R.Error.find("downloading"), std::string::npos) << R.Error;
    if (Args[0] != "url") {
      EXPECT_NE(R.Error.find("Unknown node of type \"Boxx\""), std::string::npos)
          << Args[0] << ": " << R.Error;
    }
  }
  if (HasDisplay()) {
    EXPECT_TRUE(std::filesystem::exists(Dir.File("r.png")));
  }
  const TProcessResult Missing = RunProcess(ZelmarToolPath(), {"scene", "info", Server.Url("/none.wrl")});
  EXPECT_EQ(Missing.ExitStatus, 1);
  EXPECT_EQ(Missing.Error, "zelmar: scene: cannot load \"" + Server.Url("/none.wrl") +
                               "\": the server answered with status 404\n");
}

TEST(ToolHttp, ADownloadOfMoreThanASecondShowsItsProgress)
{
  NoProxies();
  THttpTestServer Server;
  const std::string Body = std::string(FaultyModel) + std::string(3000, '\n');
  Server.Handle("/slow.wrl", [&Body](const THttpRequest &, THttpTestServer::TConnection &C) {
    if (!C.Send("HTTP/1.1 200 OK\r\nContent-Type: model/vrml\r\nContent-Length: " +
                std::to_string(Body.size()) + "\r\nConnection: close\r\n\r\n"))
      return;
    // About 1.6 seconds in all.
    for (std::size_t I = 0; I < Body.size(); I += 300) {
      if (!C.Send(Body.substr(I, 300)))
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  });
  const std::string Url = Server.Url("/slow.wrl");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"scene", "info", Url});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Error.find("zelmar: downloading " + Url + ": "), std::string::npos) << R.Error;
  EXPECT_NE(R.Error.find("of " + std::to_string(Body.size()) + " B, done\n"), std::string::npos) << R.Error;
  EXPECT_EQ(R.Output.find("downloading"), std::string::npos);
}

// zelmar view: Page Down / Page Up bind the next / previous viewpoint (round the list),
// pressed in a real window through xdotool and seen in the middle of the window.
TEST(ToolView, PageKeysStepThroughTheViewpoints)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  if (RunProcess("sh", {"-c", "command -v xdotool && command -v xwd && command -v convert"}).ExitStatus != 0)
    GTEST_SKIP() << "xdotool, xwd or ImageMagick is not installed";
  TTempDir Dir;
  // Viewpoint 0 sees a red box, viewpoint 1 a green one, 100 units aside.
  WriteFile(
      Dir.File("two.x3dv"),
      "#X3D V3.2 utf8\nPROFILE Interchange\n"
      "NavigationInfo { type \"EXAMINE\" transitionType \"TELEPORT\" }\n"
      "Viewpoint { position 0 0 10 }\nViewpoint { position 100 0 10 }\n"
      "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }\n"
      "  geometry Box { size 6 6 6 } }\n"
      "Transform { translation 100 0 0 children Shape { appearance Appearance {\n"
      "  material Material { diffuseColor 0 0 0 emissiveColor 0 1 0 } } geometry Box { size 6 6 6 } } }\n");
  TBackground View({ZelmarToolPath(), "view", Dir.File("two.x3dv"), "--quiet"});
  // The title names the file, which no other test's window has.
  const std::string Window = FindWindowByName("^Zelmar view - .*" + Dir.File("two") + "\\.x3dv");
  ASSERT_NE(Window, "") << "no view window";
  // The middle of the window, asked until it shows Colour (a loaded machine may take a
  // while to draw the frame after a key) or for at most 15 s.
  const auto Shows = [&](const char *Colour) {
    std::string Pixel;
    for (int Try = 0; Try < 75; ++Try) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      // xwd reads the window without grabbing the server (ImageMagick's import grabs it,
      // which blocked every other client of a shared X server).
      Pixel = RunProcess("sh", {"-c", "xwd -silent -id " + Window +
                                          " | convert xwd:- -crop 1x1+400+300 -depth 8 txt:-"})
                  .Output;
      if (Pixel.find(Colour) != std::string::npos)
        return true;
    }
    ADD_FAILURE() << "the middle of the window is " << Pixel;
    return false;
  };
  const auto Key = [&](const char *Name) { RunProcess("xdotool", {"key", "--window", Window, Name}); };
  EXPECT_TRUE(Shows("#FF0000")) << "viewpoint 0";
  Key("Next");
  EXPECT_TRUE(Shows("#00FF00")) << "Page Down: viewpoint 1";
  Key("Next");
  EXPECT_TRUE(Shows("#FF0000")) << "Page Down again: round to viewpoint 0";
  Key("Prior");
  EXPECT_TRUE(Shows("#00FF00")) << "Page Up: round back to viewpoint 1";
  Key("Escape");
  EXPECT_EQ(View.Wait(20), 0);
}

// Downloads go only to the hosts of the URLs on the command line: a local model whose
// Inline names a server is read without it, a served model's own Inline is read.
TEST(ToolHttp, OnlyTheHostsOfTheCommandLineAreAsked)
{
  NoProxies();
  THttpTestServer Server;
  std::atomic<int> InnerRequests{0};
  Server.Handle("/inner.wrl", [&](const THttpRequest &, THttpTestServer::TConnection &C) {
    ++InnerRequests;
    C.Respond(200, "OK", {"Content-Type: model/vrml"}, "#VRML V2.0 utf8\nShape { geometry Box { } }\n");
  });
  Server.Handle("/outer.wrl", [](const THttpRequest &, THttpTestServer::TConnection &C) {
    C.Respond(200, "OK", {"Content-Type: model/vrml"}, "#VRML V2.0 utf8\nInline { url \"inner.wrl\" }\n");
  });
  TTempDir Dir;
  WriteFile(Dir.File("local.wrl"), "#VRML V2.0 utf8\nInline { url \"" + Server.Url("/inner.wrl") + "\" }\n");
  const TProcessResult Local = RunProcess(ZelmarToolPath(), {"scene", "info", Dir.File("local.wrl")});
  EXPECT_EQ(Local.ExitStatus, 0) << Local.Error;
  EXPECT_EQ(InnerRequests.load(), 0) << "a local model made the tool reach a server";
  EXPECT_NE(Local.Error.find("not downloaded \"" + Server.Url("/inner.wrl") + "\""), std::string::npos)
      << Local.Error;

  const TProcessResult Served = RunProcess(ZelmarToolPath(), {"scene", "info", Server.Url("/outer.wrl")});
  EXPECT_EQ(Served.ExitStatus, 0) << Served.Error;
  EXPECT_EQ(InnerRequests.load(), 1) << Served.Error;
  EXPECT_NE(Served.Output.find("shapes: 1 active"), std::string::npos) << Served.Output;
}
