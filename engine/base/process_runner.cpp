/*
 * Starts external programs with posix_spawn, carries their output back through pipes and turns the
 * way they end into a single integer status. The run functions prepare a process object, execute
 * it, and either wait at once or first loop on poll, handing the pipe to a capture object that
 * stores raw text or filtered lines. A child must be collected exactly once with waitpid, so the
 * process object remembers whether that has happened, and children outliving their object go to a
 * shared list that the next start tries to empty. Reading relies on the pipes having been made
 * non-blocking during the start.
 */
#include "engine/base/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/base/file_utils.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

extern char **environ;

namespace zelmar {

namespace {

constexpr Integer CaptureChunk = 65536;

/* Programs started without waiting, not yet reaped. Main thread only. */
std::vector<pid_t> &Unreaped()
{
  // An ended child keeps its process ID until it is waited for, so an ID stored here cannot pass
  // to another process in the meantime.
  static std::vector<pid_t> list;
  return list;
}

/* Why Dir cannot be a child's working directory (strerror text), or "" when it can. The
   spawn reports a failed chdir with the same errno as a missing program. */
std::string WorkingDirectoryProblem(const std::string &Dir)
{
  // O_PATH needs no read permission on the directory itself, and O_DIRECTORY makes a plain file
  // fail with ENOTDIR. Entering a directory takes search permission, which the access call below
  // tests separately.
  const int fd = open(Dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return std::strerror(errno);
  close(fd);
  if (access(Dir.c_str(), X_OK) != 0)
    return std::strerror(errno);
  return std::string();
}

// Accepts -1 and leaves -1 behind, so a descriptor can be passed twice, or without ever having
// been opened, and is closed at most once.
void CloseFd(int &Fd)
{
  if (Fd >= 0)
    close(Fd);
  Fd = -1;
}

// Adds the flag to those already set. The drain loops depend on it: on a blocking pipe, the read
// after the last available byte would wait for more output or the end of file.
void SetNonBlocking(int Fd)
{
  const int flags = fcntl(Fd, F_GETFL);
  if (flags >= 0)
    fcntl(Fd, F_SETFL, flags | O_NONBLOCK);
}

// Must differ from 0 and -1, because callers have to tell "nothing yet" from end of file and from
// an error.
constexpr Integer NothingAvailable = -2;

/* Reads once from a non-blocking pipe: the count, 0 at end of file,
   NothingAvailable when nothing is there yet, -1 on an error. */
Integer ReadFd(int Fd, char *Buffer, Integer Count)
{
  for (;;) {
    const ssize_t r = read(Fd, Buffer, static_cast<size_t>(Count));
    if (r >= 0)
      return static_cast<Integer>(r);
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return NothingAvailable;
    return -1;
  }
}

void EchoToStdout(const char *Data, size_t Count)
{
  std::fwrite(Data, 1, Count, stdout);
  // Flushed after each piece so that the text appears while the program is still running, not when
  // the stdio buffer happens to fill.
  std::fflush(stdout);
}

std::string JoinLines(const std::vector<std::string> &Lines)
{
  std::string result;
  for (const std::string &s : Lines)
    result += s + "\n";
  return result;
}

} // namespace

// TZelmarProcess ---------------------------------------------------------

TZelmarProcess::~TZelmarProcess()
{
  // Closing the pipes first gives a program that still reads its input an end of file. Running
  // below also collects the child if it has already ended, so only a live one goes to the list.
  FInput.reset();
  FOutput.reset();
  FStderr.reset();
  if (FPid > 0 && !FWaited && Running())
    Unreaped().push_back(FPid); // still running: reaped by a later ReapFinishedProcesses
}

// Folds both kinds of ending into one number: a program that exits with 3 gives 3, one killed by
// signal 9 gives 128 + 9 = 137. Setting FWaited stops later calls from waiting for the same
// process ID again.
void TZelmarProcess::SetStatusFromWait(int WaitStatus)
{
  FWaited = true;
  if (WIFEXITED(WaitStatus))
    FExitStatus = WEXITSTATUS(WaitStatus);
  else if (WIFSIGNALED(WaitStatus))
    FExitStatus = 128 + WTERMSIG(WaitStatus);
  else
    FExitStatus = -1;
}

void AddCloseInheritedDescriptors(posix_spawn_file_actions_t &Actions)
{
  posix_spawn_file_actions_addclosefrom_np(&Actions, 3);
}

void TZelmarProcess::Execute()
{
  // This tests whether the previous run was collected, not whether it still runs: after a run
  // without waiting, Running or WaitOnExit must have seen the end before the object can start
  // again.
  if (FPid > 0 && !FWaited)
    throw EProcess("Process \"" + FExecutable + "\" is already running");
  ReapFinishedProcesses();
  if (FExecutable.empty())
    throw EProcess("Cannot execute a process without an executable");

  // The array holds pointers into FExecutable and FParameters, not copies, so neither may change
  // before posix_spawn returns. The executable is also argument 0, and the null pointer ends the
  // list.
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(FExecutable.c_str()));
  for (const std::string &p : FParameters)
    argv.push_back(const_cast<char *>(p.c_str()));
  argv.push_back(nullptr);

  std::vector<char *> envp;
  // An environment that is set but empty still yields a valid array holding just the terminator,
  // so the child starts with no variables. When none is set, the spawn below passes environ
  // instead.
  if (FEnvironment) {
    for (const std::string &e : *FEnvironment)
      envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
  }

  const auto checkDirectory = [this]() {
    if (FCurrentDirectory.empty())
      return;
    const std::string problem = WorkingDirectoryProblem(FCurrentDirectory);
    if (!problem.empty())
      throw EProcess(Format("Cannot use the working directory \"%s\" to execute \"%s\": %s",
                            {FCurrentDirectory, FExecutable, problem}));
  };
  checkDirectory();

  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  const bool usePipes = FOptions.Contains(poUsePipes);
  const bool separateStderr = usePipes && !FOptions.Contains(poStderrToOutPut);
  const auto closeAll = [&]() {
    for (int *p : {in, out, err}) {
      CloseFd(p[0]);
      CloseFd(p[1]);
    }
  };
  if (usePipes) {
    // With O_CLOEXEC the original pipe ends do not survive into a started program; the copies made
    // by dup2 on 0, 1 and 2 do not carry the flag and stay open there.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
        (separateStderr && pipe2(err, O_CLOEXEC) != 0)) {
      // Saved before closeAll, since close may overwrite errno.
      const int e = errno;
      closeAll();
      throw EProcess(Format("Cannot create pipes for \"%s\": %s", {FExecutable, std::strerror(e)}));
    }
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (usePipes) {
    // File actions run in the child in the order they are added. The pipe ends must be duplicated
    // before the closing action, which would otherwise close the sources from descriptor 3 up.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, separateStderr ? err[1] : out[1], 2);
  }
  AddCloseInheritedDescriptors(actions);
  if (!FCurrentDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, FCurrentDirectory.c_str());

  pid_t pid = -1;
  // posix_spawn returns the error number directly, which is why the message below uses rc and not
  // errno.
  const int rc = posix_spawn(&pid, FExecutable.c_str(), &actions, nullptr, argv.data(),
                             FEnvironment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    closeAll();
    checkDirectory(); // the directory may have gone since the check above
    throw EProcess(Format("Failed to execute \"%s\": %s", {FExecutable, std::strerror(rc)}));
  }

  FPid = pid;
  FWaited = false;
  FExitStatus = 0;
  if (usePipes) {
    // The child has its own copies of these ends. If this process kept the write ends open, its
    // reads would never reach end of file, even after the program ended. For a missing error pipe,
    // CloseFd does nothing.
    CloseFd(in[0]);
    CloseFd(out[1]);
    CloseFd(err[1]);
    SetNonBlocking(out[0]);
    FInput = std::make_unique<THandleStream>(in[1], true);
    FOutput = std::make_unique<THandleStream>(out[0], true);
    if (separateStderr) {
      SetNonBlocking(err[0]);
      FStderr = std::make_unique<THandleStream>(err[0], true);
    }
  }
  if (FOptions.Contains(poWaitOnExit))
    WaitOnExit();
}

bool TZelmarProcess::Running()
{
  if (FPid <= 0 || FWaited)
    return false;
  int status = 0;
  pid_t r;
  do
    r = waitpid(FPid, &status, WNOHANG);
  while (r < 0 && errno == EINTR);
  // With WNOHANG, waitpid returns the process ID once the child has ended and 0 while it lives; 0
  // falls through to the final return.
  if (r == FPid) {
    SetStatusFromWait(status);
    return false;
  }
  if (r < 0) { // not our child any more
    FWaited = true;
    FExitStatus = -1;
    return false;
  }
  return true;
}

int TZelmarProcess::WaitOnExit()
{
  // Repeated calls return the stored status without waiting again; before any start that is 0.
  if (FPid <= 0 || FWaited)
    return FExitStatus;
  int status = 0;
  pid_t r;
  do
    r = waitpid(FPid, &status, 0);
  while (r < 0 && errno == EINTR);
  if (r == FPid)
    SetStatusFromWait(status);
  else {
    // The wait failed, so the real status cannot be learned. Marking the run as waited keeps later
    // calls from trying again, and -1 stands for the unknown result.
    FWaited = true;
    FExitStatus = -1;
  }
  return FExitStatus;
}

int TZelmarProcess::ReadAllOutput(std::string &OutputText, std::string &ErrorText)
{
  OutputText.clear();
  ErrorText.clear();
  if (!FOutput)
    throw EProcess("ReadAllOutput needs a process started with poUsePipes");
  // A program that reads its input until the end would otherwise keep waiting for data while this
  // loop waits for it to finish.
  CloseInput();
  std::vector<char> buffer(CaptureChunk);
  struct TPipe {
    THandleStream *Stream;
    std::string *Text;
    bool Open;
  };
  // Without a separate error pipe the second entry starts closed, so its null Stream is never
  // touched.
  TPipe pipes[2] = {{FOutput.get(), &OutputText, true}, {FStderr.get(), &ErrorText, FStderr != nullptr}};
  // Reads what P holds now; false at its end of file or on an error.
  const auto drain = [&](TPipe &P) {
    for (;;) {
      // Reads until the pipe is empty: "nothing available" returns true and keeps the pipe open,
      // while 0 or -1 returns false and closes it for the outer loop.
      const Integer n = ReadFd(P.Stream->Handle(), buffer.data(), CaptureChunk);
      if (n > 0)
        P.Text->append(buffer.data(), static_cast<size_t>(n));
      else
        return n == NothingAvailable;
    }
  };
  while (pipes[0].Open || pipes[1].Open) {
    pollfd fds[2];
    TPipe *polled[2];
    nfds_t count = 0;
    for (TPipe &p : pipes)
      if (p.Open) {
        // Open pipes are packed at the front, and polled maps each slot back to its pipe: if only
        // the error pipe is left, it is slot 0. The zero in revents matters when a signal
        // interrupts poll, as the loop below then finds no events.
        fds[count] = {p.Stream->Handle(), POLLIN, 0};
        polled[count++] = &p;
      }
    // The 100 ms limit lets the loop notice that the program has ended even if no end of file
    // arrives.
    const int r = poll(fds, count, 100);
    if (r < 0 && errno != EINTR)
      break;
    for (nfds_t i = 0; i < count; ++i)
      if (fds[i].revents != 0 && !drain(*polled[i]))
        polled[i]->Open = false;
    if (r == 0 && !Running()) {
      // The program ended; what is left is read once more, even when a child
      // of it still holds the pipes open.
      for (TPipe &p : pipes)
        if (p.Open)
          drain(p);
      break;
    }
  }
  return WaitOnExit();
}

void ReapFinishedProcesses()
{
  std::vector<pid_t> &list = Unreaped();
  // The index advances only when nothing was erased, because erasing moves the next entry into the
  // current place. ECHILD means there is no such child left to wait for, so that entry is dropped
  // too.
  for (size_t i = 0; i < list.size();) {
    int status;
    const pid_t r = waitpid(list[i], &status, WNOHANG);
    if (r == list[i] || (r < 0 && errno == ECHILD))
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

// TCaptureOutput ---------------------------------------------------------

Integer TCaptureOutput::ReadPipe(THandleStream *Stream, char *Buffer, Integer Count)
{
  const Integer n = ReadFd(Stream->Handle(), Buffer, Count);
  return n == NothingAvailable ? 0 : n;
}

Integer TCaptureOutput::ReadAvailable()
{
  // Keeps ReadCount plus one chunk within the range of int: above 2147483647 - 65536 = 2147418111
  // bytes collected, the next read is refused.
  if (ReadCount > INT_MAX - CaptureChunk)
    throw EProcess("Captured output of the program is too large");
  // Makes room for a full chunk after the valid bytes. Until FinalOutput trims it, Collected is
  // longer than its content, and ReadCount alone marks where the data ends.
  Collected.resize(static_cast<size_t>(ReadCount) + CaptureChunk);
  const Integer n = ReadPipe(Stream, Collected.data() + ReadCount, CaptureChunk);
  if (n > 0) {
    if (EchoToStandardOutput)
      EchoToStdout(Collected.data() + ReadCount, static_cast<size_t>(n));
    ReadCount += n;
  }
  return n;
}

std::string TCaptureOutput::FinalOutput()
{
  Collected.resize(static_cast<size_t>(ReadCount));
  return Collected;
}

TCaptureOutputFilter::TCaptureOutputFilter(THandleStream *AStream, TLineFilter AFilter, void *AFilterData)
    : TCaptureOutput(AStream), ReadBuffer(CaptureChunk, '\0'), LineFilter(AFilter),
      LineFilterData(AFilterData)
{
}

// Splits the input into lines ended by LF, CR, CR LF or LF CR and passes each to the filter. The
// result counts raw bytes read, even if every line was rejected, so callers can still use 0 or
// less as the sign to stop.
Integer TCaptureOutputFilter::ReadAvailable()
{
  const Integer n = ReadPipe(Stream, ReadBuffer.data(), CaptureChunk);
  if (n <= 0)
    return n;
  size_t skip = 0;
  // Completes a pair split between two reads. After "a\r" the line "a" is already finished and LF
  // is remembered; if the next read is "\nb", its LF is skipped and does not produce an empty
  // line.
  if (FSkipLineEnd != 0 && ReadBuffer[0] == FSkipLineEnd)
    skip = 1;
  FSkipLineEnd = 0;
  // Text kept from earlier reads contains no line end, so scanning starts at the new bytes.
  size_t i = Pending.size();
  Pending.append(ReadBuffer.data() + skip, static_cast<size_t>(n) - skip);
  size_t lineStart = 0;
  while (i < Pending.size()) {
    const char c = Pending[i];
    if (c != '\n' && c != '\r') {
      ++i;
      continue;
    }
    // Only the opposite character completes a pair: "\r\n" is one line end, whereas "\n\n" is two
    // and gives an empty line.
    const char pair = c == '\n' ? '\r' : '\n';
    size_t endLength = 1;
    if (i + 1 < Pending.size()) {
      if (Pending[i + 1] == pair)
        endLength = 2;
    } else
      FSkipLineEnd = pair;
    std::string line = Pending.substr(lineStart, i - lineStart);
    if (!LineFilter || LineFilter(line, LineFilterData)) {
      Output += line;
      Output += '\n';
      if (EchoToStandardOutput) {
        line += '\n';
        EchoToStdout(line.data(), line.size());
      }
    }
    i += endLength;
    lineStart = i;
  }
  // Keeps just the unfinished last line, to be continued by the next read.
  Pending.erase(0, lineStart);
  return n;
}

std::string TCaptureOutputFilter::FinalOutput()
{
  // A last line without a line end is added as it stands, with neither the filter nor a line feed
  // applied. Pending is then cleared, so a second call returns the finished lines alone.
  std::string result = Output + Pending;
  Pending.clear();
  return result;
}

std::unique_ptr<TCaptureOutput> CreateCaptureOutput(THandleStream *Stream, TLineFilter LineFilter,
                                                    void *LineFilterData)
{
  if (LineFilter)
    return std::make_unique<TCaptureOutputFilter>(Stream, LineFilter, LineFilterData);
  return std::make_unique<TCaptureOutput>(Stream);
}

// Running ----------------------------------------------------------------

std::string FindProgramOrFail(const std::string &ExeName)
{
  // An absolute path is not checked for existence here; a missing file shows up as the EProcess
  // raised by Execute.
  if (!ExeName.empty() && ExeName[0] == '/')
    return ExeName;
  const std::string result = FindProgram(ExeName);
  if (result.empty())
    throw Exception(Format("Cannot find \"%s\" on environment variable $PATH. Make sure \"%s\" is installed "
                           "and $PATH is configured correctly",
                           {ExeName, ExeName}));
  return result;
}

std::string UrlForLog(const std::string &Text)
{
  // A scheme: a letter, then letters, digits, "+", "-", ".", then ":".
  if (Text.empty() || !std::isalpha(static_cast<unsigned char>(Text[0])))
    return Text;
  size_t colon = 1;
  while (colon < Text.size() && (std::isalnum(static_cast<unsigned char>(Text[colon])) ||
                                 Text[colon] == '+' || Text[colon] == '-' || Text[colon] == '.'))
    ++colon;
  if (colon >= Text.size() || Text[colon] != ':')
    return Text;
  std::string result = Text;
  if (result.compare(colon + 1, 2, "//") == 0) {
    const size_t authorityStart = colon + 3;
    const size_t authorityEnd = result.find_first_of("/?#", authorityStart);
    // Searches backwards from the end of the authority, so an "@" in the path is ignored, and when
    // the user information itself contains an "@", the last one is taken as its end.
    const size_t at =
        result.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd - 1);
    if (at != std::string::npos && at >= authorityStart)
      result.erase(authorityStart, at + 1 - authorityStart);
  }
  const size_t query = result.find('?');
  if (query != std::string::npos) {
    const size_t fragment = result.find('#', query);
    result.erase(query, fragment == std::string::npos ? std::string::npos : fragment - query);
  }
  return result;
}

void LogProgramCall(const std::string &Executable, const std::vector<std::string> &Parameters)
{
  std::vector<std::string> safe;
  safe.reserve(Parameters.size());
  for (const std::string &p : Parameters)
    safe.push_back(UrlForLog(p));
  WriteLogUncategorized("Calling " + UrlForLog(Executable));
  std::string lines = JoinLines(safe);
  // Removes the line feed after the last parameter. With no parameters the string is empty, and
  // pop_back on an empty string is undefined.
  if (!lines.empty())
    lines.pop_back();
  WriteLogUncategorized(lines);
}

namespace {

void PrepareProcess(TZelmarProcess &Process, const std::string &CurrentDirectory, const std::string &ExeName,
                    const std::vector<std::string> &Parameters, const TEnvironment *Environment)
{
  // The lookup comes first, so a program that is not found raises before anything is logged.
  Process.SetExecutable(FindProgramOrFail(ExeName));
  if (!CurrentDirectory.empty())
    Process.SetCurrentDirectory(CurrentDirectory);
  Process.Parameters() = Parameters;
  LogProgramCall(Process.Executable(), Process.Parameters());
  if (Environment)
    Process.SetEnvironment(*Environment);
}

} // namespace

void RunCommandCapture(const std::string &CurrentDirectory, const std::string &ExeName,
                       const std::vector<std::string> &Parameters, std::string &Output, int &ExitStatus,
                       TLineFilter LineFilter, void *LineFilterData, TRunCommandFlags Flags,
                       const TEnvironment *Environment, bool EchoToStandardOutput)
{
  ExitStatus = 0;
  Output.clear();
  TZelmarProcess process;
  PrepareProcess(process, CurrentDirectory, ExeName, Parameters, Environment);
  TProcessOptions options{poUsePipes, poStderrToOutPut};
  if (Flags.Contains(rcfNoConsole))
    options.Include(poNoConsole);
  process.SetOptions(options);
  process.Execute();
  process.CloseInput();

  const std::unique_ptr<TCaptureOutput> capture =
      CreateCaptureOutput(process.Output(), LineFilter, LineFilterData);
  capture->EchoToStandardOutput = EchoToStandardOutput;
  // Wait for output with poll (not a fixed sleep); once the program has ended,
  // read what is left, even when a child of it still holds the pipe open.
  for (;;) {
    pollfd fd{process.Output()->Handle(), POLLIN, 0};
    const int r = poll(&fd, 1, 100);
    if (r < 0 && errno != EINTR)
      break;
    if (r > 0) {
      const Integer n = capture->ReadAvailable();
      if (n <= 0)
        break; // readable but empty: end of file
      continue;
    }
    if (!process.Running()) {
      // A result of 0 means either end of file or nothing available, so this ends even if another
      // process still holds the pipe open.
      while (capture->ReadAvailable() > 0) {
      }
      break;
    }
  }
  Output = capture->FinalOutput();
  // The output can end before the program does, so this may still block until it exits.
  ExitStatus = process.WaitOnExit();
}

void RunCommandWait(const std::string &CurrentDirectory, const std::string &ExeName,
                    const std::vector<std::string> &Parameters, int &ExitStatus, TRunCommandFlags Flags,
                    const TEnvironment *Environment)
{
  ExitStatus = 0;
  TZelmarProcess process;
  PrepareProcess(process, CurrentDirectory, ExeName, Parameters, Environment);
  if (Flags.Contains(rcfNoConsole))
    process.SetOptions({poNoConsole});
  process.Execute();
  ExitStatus = process.WaitOnExit();
}

void RunCommandWaitOrFail(const std::string &CurrentDirectory, const std::string &ExeName,
                          const std::vector<std::string> &Parameters, TRunCommandFlags Flags,
                          const TEnvironment *Environment)
{
  int status = 0;
  RunCommandWait(CurrentDirectory, ExeName, Parameters, status, Flags, Environment);
  // A program killed by a signal also raises here, as its status is 128 or more, and so does the
  // -1 of a failed wait.
  if (status != 0)
    throw Exception(Format("Command \"%s\" exited with non-zero exit status %d", {ExeName, status}));
}

TEnvironment EnvironmentStringList()
{
  TEnvironment result;
  // environ itself may be null, for example after clearenv, hence the test of e before the entry
  // is read.
  for (char **e = environ; e && *e; ++e)
    if (**e != 0 && **e != '=')
      result.emplace_back(*e);
  return result;
}

} // namespace zelmar
