#pragma once
// Helpers shared by the test suites.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zelmar::test {

/* Points HOME and XDG_CONFIG_HOME at a fresh private temporary directory
   (created once per process, removed at exit). */
void SandboxUserDirectories();

/* A private temporary directory removed with everything in it when the object dies. */
class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir &) = delete;
  TTempDir &operator=(const TTempDir &) = delete;
  /* The directory, without a trailing slash. */
  const std::string &Path() const { return FPath; }
  /* Path() + "/" + Name. */
  std::string File(const std::string &Name) const { return FPath + "/" + Name; }

private:
  std::string FPath;
};

/* Sets an environment variable for the scope, restoring (or removing) it afterwards. */
class TScopedEnv {
public:
  TScopedEnv(const char *Name, const std::string &Value);
  ~TScopedEnv();
  TScopedEnv(const TScopedEnv &) = delete;
  TScopedEnv &operator=(const TScopedEnv &) = delete;

private:
  const char *FName;
  bool FHad = false;
  std::string FOld;
};

/* Changes the current directory for the scope. */
class TScopedChdir {
public:
  explicit TScopedChdir(const std::string &Dir);
  ~TScopedChdir();
  TScopedChdir(const TScopedChdir &) = delete;
  TScopedChdir &operator=(const TScopedChdir &) = delete;

private:
  std::filesystem::path FOld;
};

/* The message of the std::exception F raises, or "<no exception>". */
std::string MessageOf(const std::function<void()> &F);
/* The Message() of the exception of class E that Call raises, or "(no exception)". */
template <class E, class F> std::string MessageOf(F &&Call)
{
  try {
    Call();
  } catch (const E &Error) {
    return Error.Message();
  }
  return "(no exception)";
}

/* The lines of S, each without its "\n" (a last line without "\n" counts too). */
std::vector<std::string> SplitLines(const std::string &S);

/* Writes Contents to FileName, raising std::runtime_error on failure. */
void WriteFile(const std::string &FileName, const std::string &Contents);
/* Reads the whole file, raising std::runtime_error on failure. */
std::string ReadFile(const std::string &FileName);

struct TProcessResult {
  int ExitStatus = -1; // exit code, or -1 when the program did not exit normally
  std::string Output;  // standard output
  std::string Error;   // standard error
};

/* Runs Program with Args (no shell), feeding Input to its standard input,
   with extra environment entries "NAME=VALUE" (added to or replacing the current ones). */
TProcessResult RunProcess(const std::string &Program, const std::vector<std::string> &Args,
                          const std::string &Input = "", const std::vector<std::string> &Env = {},
                          const std::string &WorkingDirectory = "");

/* The id of the first window whose title matches Regex (xdotool search --name), asked
   every 0.2 s for at most Seconds; "" when none appears. Windows of other tests come and
   go on a shared display, which makes a single search fail now and then (BadWindow), and
   a plain title may be another test's window: give a title only this test's window has. */
std::string FindWindowByName(const std::string &Regex, double Seconds = 60);

/* The zelmar tool built with the tests. */
inline const char *ZelmarToolPath()
{
  return ZELMAR_TOOL_PATH;
}

} // namespace zelmar::test
