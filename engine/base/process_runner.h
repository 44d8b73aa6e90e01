#pragma once
// Running external programs: TZelmarProcess (posix_spawn with an argument
// vector, never a shell), the PATH lookup with a clear error, runs with the
// output captured (optionally filtered line by line) or with the standard
// streams inherited, and the exit status.
//
//   std::string Output;
//   int Status;
//   RunCommandCapture("", "git", {"status", "--short"}, Output, Status);
//
// Everything here runs on the calling thread and blocks it until the program ends
// (except TZelmarProcess::Execute without waiting).

#include <spawn.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/base/streams.h"

namespace zelmar {

/* Starting or handling a process failed. */
ZELMAR_DECLARE_EXCEPTION(EProcess, Exception)
/* A platform's application control refused to start a program (never raised on Linux). */
ZELMAR_DECLARE_EXCEPTION(EWindowsSmartAppControlProtection, EProcess)

enum TProcessOption {
  poUsePipes,       // standard input, output and error become pipes to this process
  poStderrToOutPut, // with poUsePipes: standard error goes into the output pipe
  poNoConsole,      // no console window (no effect on Linux)
  poWaitOnExit      // Execute waits for the end
};
using TProcessOptions = TEnumSet<TProcessOption>;

using TEnvironment = std::vector<std::string>; // "NAME=VALUE" entries

/* Adds to Actions what every program started here gets: it keeps the standard streams
   (0, 1 and 2) and none of the other descriptors of this process, even those that
   libraries opened without close-on-exec (libcurl's internal socket pairs). Add it
   after the actions that set up the standard streams. */
void AddCloseInheritedDescriptors(posix_spawn_file_actions_t &Actions);

/* One external program. Execute starts it with posix_spawn; the object does
   not kill the program when freed. A program started without being waited for
   is reaped later (ReapFinishedProcesses), so it leaves no zombie behind. */
class TZelmarProcess : public TObject {
  ZELMAR_CLASS_NAME(TZelmarProcess)
public:
  TZelmarProcess() = default;
  ~TZelmarProcess() override;
  TZelmarProcess(const TZelmarProcess &) = delete;
  TZelmarProcess &operator=(const TZelmarProcess &) = delete;

  const std::string &Executable() const { return FExecutable; }
  void SetExecutable(const std::string &Value) { FExecutable = Value; }
  std::vector<std::string> &Parameters() { return FParameters; }
  const std::vector<std::string> &Parameters() const { return FParameters; }
  /* Empty: this process's working directory. */
  const std::string &CurrentDirectory() const { return FCurrentDirectory; }
  void SetCurrentDirectory(const std::string &Value) { FCurrentDirectory = Value; }
  /* When set, replaces the child's environment. */
  const std::optional<TEnvironment> &Environment() const { return FEnvironment; }
  void SetEnvironment(std::optional<TEnvironment> Value) { FEnvironment = std::move(Value); }
  TProcessOptions Options() const { return FOptions; }
  void SetOptions(TProcessOptions Value) { FOptions = Value; }

  /* Starts the program. Raises EProcess when it cannot be started. */
  void Execute();
  /* Whether the program was started and has not ended yet. */
  bool Running();
  /* Waits for the end; returns the exit status. */
  int WaitOnExit();
  /* Exit code of a program that exited, 128 + signal number of one killed by
     a signal; 0 before the end. */
  int ExitStatus() const { return FExitStatus; }
  pid_t ProcessId() const { return FPid; }

  /* With poUsePipes: the program's standard output (and error, with
     poStderrToOutPut), its standard error, and its standard input. Null otherwise. */
  THandleStream *Output() const { return FOutput.get(); }
  THandleStream *Stderr() const { return FStderr.get(); }
  THandleStream *Input() const { return FInput.get(); }
  /* Closes the program's standard input (it then reads end of file). */
  void CloseInput() { FInput.reset(); }

  /* With poUsePipes: reads standard output and standard error together
     (polling both, so a program filling one pipe never blocks) until both end
     or the program has exited, then waits. Returns the exit status. */
  int ReadAllOutput(std::string &OutputText, std::string &ErrorText);

private:
  std::string FExecutable;
  std::vector<std::string> FParameters;
  std::string FCurrentDirectory;
  std::optional<TEnvironment> FEnvironment;
  TProcessOptions FOptions;
  pid_t FPid = -1;
  bool FWaited = false;
  int FExitStatus = 0;
  std::unique_ptr<THandleStream> FOutput, FStderr, FInput;
  void SetStatusFromWait(int WaitStatus);
};

/* Waits, without blocking, for programs started without waiting that have ended. */
void ReapFinishedProcesses();

enum TRunCommandFlag { rcfNoConsole };
using TRunCommandFlags = TEnumSet<TRunCommandFlag>;

/* Line filter of a captured run: may change Line; returns true to keep it. */
using TLineFilter = bool (*)(std::string &Line, void *Data);

/* Collects everything a program writes to one pipe. */
class TCaptureOutput : public TObject {
  ZELMAR_CLASS_NAME(TCaptureOutput)
public:
  explicit TCaptureOutput(THandleStream *AStream) : Stream(AStream) {}
  /* Reads once (at most 65536 bytes) of what is available; returns the count
     (0 at end of file or when nothing is available, -1 on a read error). */
  virtual Integer ReadAvailable();
  /* The collected text. */
  virtual std::string FinalOutput();

  Integer ReadCount = 0;
  std::string Collected;
  THandleStream *Stream; // not owned
  bool EchoToStandardOutput = false;

protected:
  static Integer ReadPipe(THandleStream *Stream, char *Buffer, Integer Count);
};

/* Collects only the lines its filter keeps (each followed by a line feed). */
class TCaptureOutputFilter : public TCaptureOutput {
  ZELMAR_CLASS_NAME(TCaptureOutputFilter)
public:
  TCaptureOutputFilter(THandleStream *AStream, TLineFilter AFilter, void *AFilterData);
  Integer ReadAvailable() override;
  std::string FinalOutput() override;

  std::string Output;
  std::string ReadBuffer;
  std::string Pending;
  TLineFilter LineFilter;
  void *LineFilterData;

private:
  char FSkipLineEnd = 0; // the second character of a CR LF / LF CR pair split between reads
};

/* A TCaptureOutputFilter when LineFilter is set, else a TCaptureOutput, over Stream. */
std::unique_ptr<TCaptureOutput> CreateCaptureOutput(THandleStream *Stream, TLineFilter LineFilter,
                                                    void *LineFilterData);

/* An absolute ExeName unchanged; any other searched along PATH only (FindProgram).
   Raises Exception "Cannot find "X" on environment variable $PATH. ..." when missing. */
std::string FindProgramOrFail(const std::string &ExeName);

/* Runs ExeName with its standard output and error captured into Output.
   Environment, when given, replaces the child's environment. */
void RunCommandCapture(const std::string &CurrentDirectory, const std::string &ExeName,
                       const std::vector<std::string> &Parameters, std::string &Output, int &ExitStatus,
                       TLineFilter LineFilter = nullptr, void *LineFilterData = nullptr,
                       TRunCommandFlags Flags = {}, const TEnvironment *Environment = nullptr,
                       bool EchoToStandardOutput = false);

/* Runs ExeName with the standard streams inherited and waits for the end. */
void RunCommandWait(const std::string &CurrentDirectory, const std::string &ExeName,
                    const std::vector<std::string> &Parameters, int &ExitStatus, TRunCommandFlags Flags = {},
                    const TEnvironment *Environment = nullptr);

/* RunCommandWait; a non-zero exit status raises Exception
   "Command "ExeName" exited with non-zero exit status N". */
void RunCommandWaitOrFail(const std::string &CurrentDirectory, const std::string &ExeName,
                          const std::vector<std::string> &Parameters, TRunCommandFlags Flags = {},
                          const TEnvironment *Environment = nullptr);

/* Every "NAME=VALUE" entry of this process's environment, in order, without
   empty entries and entries beginning with "=". */
TEnvironment EnvironmentStringList();

/* Text safe for the log: when Text is a URL, its user information
   ("user:password@") and its query ("?...") are removed. */
std::string UrlForLog(const std::string &Text);

/* Logs the two "Calling" lines of a program start (URL parameters through UrlForLog). */
void LogProgramCall(const std::string &Executable, const std::vector<std::string> &Parameters);

} // namespace zelmar
