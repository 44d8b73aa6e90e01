/*
 * Gives tests throwaway directories, temporary changes to the environment and current directory,
 * whole-file helpers, and a way to run a child process and collect its output. The scoped classes
 * alter state shared by the whole process and put it back in their destructors, so nested ones
 * must end in reverse order. RunProcess starts from that same state: a child inherits whatever
 * variables and directory are in force at the call, unless its arguments override them.
 * FindWindowByName is a polling loop built on RunProcess.
 */
#include "support/test_env.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace zelmar::test {

namespace {

std::string MakeTempDir()
{
  const char *tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelmar-test-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
  // template.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data()))
    throw std::runtime_error(std::string("mkdtemp failed: ") + std::strerror(errno));
  return buf.data();
}

std::string SandboxRoot;

void RemoveSandbox()
{
  std::error_code ec;
  if (!SandboxRoot.empty())
    std::filesystem::remove_all(SandboxRoot, ec);
}

} // namespace

void SandboxUserDirectories()
{
  // A second call keeps the first sandbox, so HOME never moves once set and only one exit handler
  // is registered.
  if (!SandboxRoot.empty())
    return;
  SandboxRoot = MakeTempDir();
  std::filesystem::create_directories(SandboxRoot + "/home/.config");
  setenv("HOME", (SandboxRoot + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (SandboxRoot + "/home/.config").c_str(), 1);
  std::atexit(RemoveSandbox);
}

TTempDir::TTempDir() : FPath(MakeTempDir()) {}

TTempDir::~TTempDir()
{
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

TScopedEnv::TScopedEnv(const char *Name, const std::string &Value) : FName(Name)
{
  const char *old = std::getenv(Name);
  // Kept apart from FOld so that a variable set to "" comes back as "", while one that was unset
  // is removed again. FName keeps only the pointer, so the name must outlive this object.
  FHad = old != nullptr;
  if (FHad)
    FOld = old;
  setenv(Name, Value.c_str(), 1);
}

TScopedEnv::~TScopedEnv()
{
  if (FHad)
    setenv(FName, FOld.c_str(), 1);
  else
    unsetenv(FName);
}

TScopedChdir::TScopedChdir(const std::string &Dir) : FOld(std::filesystem::current_path())
{
  std::filesystem::current_path(Dir);
}

TScopedChdir::~TScopedChdir()
{
  std::error_code ec;
  std::filesystem::current_path(FOld, ec);
}

std::string MessageOf(const std::function<void()> &F)
{
  try {
    F();
  } catch (const std::exception &E) {
    return E.what();
  }
  return "<no exception>";
}

std::vector<std::string> SplitLines(const std::string &S)
{
  std::vector<std::string> result;
  size_t start = 0;
  // "a\n\nb" gives "a", "", "b"; "a\n" gives just "a", because start then equals S.size(); ""
  // gives no lines.
  while (start < S.size()) {
    size_t end = S.find('\n', start);
    if (end == std::string::npos)
      end = S.size();
    result.push_back(S.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

void WriteFile(const std::string &FileName, const std::string &Contents)
{
  std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
  if (!f)
    throw std::runtime_error("Cannot write " + FileName);
  f.write(Contents.data(), static_cast<std::streamsize>(Contents.size()));
  if (!f)
    throw std::runtime_error("Cannot write " + FileName);
}

std::string ReadFile(const std::string &FileName)
{
  std::ifstream f(FileName, std::ios::binary);
  if (!f)
    throw std::runtime_error("Cannot read " + FileName);
  std::ostringstream s;
  // An empty file makes this insertion set failbit on s, but s.str() is still "", so it reads as
  // empty, not as an error.
  s << f.rdbuf();
  return s.str();
}

TProcessResult RunProcess(const std::string &Program, const std::vector<std::string> &Args,
                          const std::string &Input, const std::vector<std::string> &Env,
                          const std::string &WorkingDirectory)
{
  int inPipe[2], outPipe[2], errPipe[2];
  // With O_CLOEXEC the child keeps only the dup2 copies on 0, 1 and 2. If it also held the write
  // end of its own input, it would never see end of file there.
  if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC))
    throw std::runtime_error("pipe failed");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  if (!WorkingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, WorkingDirectory.c_str());

  std::vector<std::string> argStore;
  argStore.push_back(Program);
  argStore.insert(argStore.end(), Args.begin(), Args.end());
  // The pointers are taken once argStore is complete, since a later push_back could move the
  // strings.
  std::vector<char *> argv;
  for (auto &a : argStore)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char **e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    // An inherited entry is dropped when Env names the same variable: with "HOME=/x" in Env, the
    // current "HOME=..." is left out and "/x" is appended below.
    bool replaced = false;
    for (const auto &n : Env)
      if (n.substr(0, n.find('=')) == name)
        replaced = true;
    if (!replaced)
      envStore.push_back(entry);
  }
  for (const auto &n : Env)
    envStore.push_back(n);
  std::vector<char *> envp;
  for (auto &e : envStore)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid;
  int rc = posix_spawnp(&pid, Program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copies of the child's ends, or the reads below would never reach end
  // of file.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc != 0) {
    close(inPipe[1]);
    close(outPipe[0]);
    close(errPipe[0]);
    throw std::runtime_error("Cannot start " + Program + ": " + std::strerror(rc));
  }

  TProcessResult result;
  size_t written = 0;
  int inFd = inPipe[1];
  if (Input.empty()) {
    close(inFd);
    inFd = -1;
  } else {
    // A blocking write of a large Input could hang while the child itself waits for its full
    // output pipe to be read.
    fcntl(inFd, F_SETFL, O_NONBLOCK);
  }
  int outFd = outPipe[0], errFd = errPipe[0];
  char buf[65536];
  // Each descriptor becomes -1 once closed, and the poll set is rebuilt from those still open.
  while (outFd >= 0 || errFd >= 0 || inFd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (outFd >= 0)
      fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0)
      fds[n++] = {errFd, POLLIN, 0};
    if (inFd >= 0)
      fds[n++] = {inFd, POLLOUT, 0};
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents)
        continue;
      if (fds[i].fd == inFd) {
        ssize_t w = write(inFd, Input.data() + written, Input.size() - written);
        if (w > 0)
          written += static_cast<size_t>(w);
        if (w < 0 || written == Input.size()) {
          close(inFd);
          inFd = -1;
        }
      } else {
        ssize_t r = read(fds[i].fd, buf, sizeof(buf));
        if (r > 0) {
          (fds[i].fd == outFd ? result.Output : result.Error).append(buf, static_cast<size_t>(r));
        } else if (r == 0 || errno != EINTR) {
          close(fds[i].fd);
          (fds[i].fd == outFd ? outFd : errFd) = -1;
        }
      }
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string FindWindowByName(const std::string &Regex, double Seconds)
{
  // Five tries per second asked for: 60 gives 300, and anything below 0.2 truncates to none.
  for (int Try = 0; Try < static_cast<int>(Seconds * 5); ++Try) {
    const TProcessResult R = RunProcess("xdotool", {"search", "--name", Regex});
    const std::size_t End = R.Output.find('\n');
    if (R.ExitStatus == 0 && End != std::string::npos && End > 0)
      return R.Output.substr(0, End);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return "";
}

} // namespace zelmar::test
