/*
 * Builds log lines, keeps the latest ten in memory and hands them to the OnLog listeners and one
 * target stream. Before StartLog has chosen a target, lines are only kept in the ring, and
 * StartLog replays them after its header. Log writers end in WriteLogCore; a warning also notifies
 * the application properties, unless its thread has a capture list, which then takes it instead.
 * Shared state sits behind one recursive mutex, while capture and place sources belong to the
 * thread. FinalizeLog returns to the unstarted state but keeps the settings.
 */
#include "engine/base/log.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/global_owner.h"
#include "engine/base/stream_utils.h"
#include "engine/base/streams.h"
#include "engine/base/timers.h"

namespace zelmar {

namespace {

constexpr Integer MaxRecentLogLines = 10;

// Everything below, and the OnLog and OnWarning lists, are guarded by GLogMutex.
// It is recursive: a listener, or a warning written while the log starts,
// writes lines itself.
std::recursive_mutex GLogMutex;

// An OnLog listener is running (on the thread that holds GLogMutex).
bool GInsideOnLog = false;

TLogTimePrefix GLogTimePrefix = ltNone;
bool GLogStackTrace = false;
bool GLogStandardOutputAllowed = true;
std::string GLogFileName;

bool GLogStarted = false;
// Not owned here, except when it points into GOwnedTarget. It may be null while the log is
// started: lines then reach just the listeners and the ring.
TStream *GTarget = nullptr;
TGlobalOwner<TStream> GOwnedTarget; // a file the log created
std::string GDestination;

// The warnings of this thread kept instead of written (SetThreadWarningCapture).
thread_local std::vector<TCapturedWarning> *GCapturedWarnings = nullptr;
// What places the warnings of this thread (SetThreadWarningPlaceSource).
thread_local const TWarningPlaceSource *GWarningPlaceSource = nullptr;

// A ring filled downwards: GRecentIndex is the newest line, and the line k steps older is at
// (GRecentIndex + k) % MaxRecentLogLines.
std::array<std::string, MaxRecentLogLines> GRecent;
Integer GRecentCount = 0;
Integer GRecentIndex = 0;

// F_GETFD fails when descriptor 1 is closed, so an output redirected to a file or a pipe still
// counts as existing.
bool StandardOutputExists()
{
  return fcntl(1, F_GETFD) != -1;
}

std::string TimePrefix()
{
  switch (GLogTimePrefix) {
  case ltTime:
    return TimeToLongStr(CurrentDateTime()) + "> ";
  case ltDateTime: {
    // Read once for both parts: two readings around midnight could join the old date with the new
    // time.
    const TDateTime now = CurrentDateTime();
    return DateToIsoStr(now) + " " + TimeToLongStr(now) + "> ";
  }
  default:
    return "";
  }
}

/* Hands Text to the OnLog callbacks and the target. A text that a callback
   writes only goes to the target: handing it to the callbacks again would
   never end when a callback logs what it receives. */
void RawWrite(const std::string &Text)
{
  TZelmarApplicationProperties *app = ApplicationProperties(false);
  if (app && !GInsideOnLog) {
    // Reset by a destructor, so a listener that throws does not leave the flag set and silence the
    // listeners for good.
    struct TInside {
      TInside() { GInsideOnLog = true; }
      ~TInside() { GInsideOnLog = false; }
    } inside;
    app->NotifyLog(Text);
  }
  // Runs after the listeners, so a line written by a listener lands in the target before the line
  // that caused it.
  if (GTarget)
    GTarget->WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
}

/* Every writer ends here. */
void WriteLogCore(std::string Text)
{
  std::lock_guard lock(GLogMutex);
  if (GLogStackTrace)
    Text += DumpStackToString() + "\n";
  // RawWrite must come before the move into the ring below, which takes the text away. Before the
  // start the line is only kept.
  if (GLogStarted)
    RawWrite(Text);
  // From index 0 the first line goes to slot 9 and the second to slot 8; the eleventh comes back
  // to slot 9 and replaces the oldest.
  GRecentIndex = GRecentIndex == 0 ? MaxRecentLogLines - 1 : GRecentIndex - 1;
  GRecent[static_cast<size_t>(GRecentIndex)] = std::move(Text);
  if (GRecentCount < MaxRecentLogLines)
    ++GRecentCount;
}

/* Creates (truncating) the log file; on failure writes the "Log" warning and returns false. */
bool CreateLogFile(const std::string &FileName)
{
  try {
    GOwnedTarget = std::make_unique<TFileStream>(FileName, fmCreate);
  } catch (const EFCreateError &) {
    // The log is not started yet, so this warning waits in the ring, and a later successful
    // StartLog replays it if it is still among the latest lines. Other exceptions pass to the
    // caller.
    WriteWarning("Log", "Cannot create log file \"" + FileName + "\"");
    return false;
  }
  GTarget = GOwnedTarget.get();
  GDestination = FileName;
  return true;
}

/* The per-user configuration directory of the application, with a trailing "/". */
std::string ApplicationConfigDirectory()
{
  // An empty XDG_CONFIG_HOME counts as unset. Then HOME is used, and if that is missing or empty
  // too, the home directory from the user database.
  std::string base;
  const char *xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char *home = std::getenv("HOME");
    std::string h = home ? home : "";
    if (h.empty())
      if (const passwd *pw = getpwuid(getuid()))
        h = pw->pw_dir ? pw->pw_dir : "";
    base = h + "/.config";
  }
  if (!base.empty() && base.back() != '/')
    base += '/';
  return base + GetApplicationName() + "/";
}

} // namespace

// Takes the same recursive mutex as the writers, so a thread that holds it can still write lines
// while other threads wait.
void TLogLock::lock()
{
  GLogMutex.lock();
}

void TLogLock::unlock()
{
  GLogMutex.unlock();
}

TLogTimePrefix LogTimePrefix()
{
  std::lock_guard lock(GLogMutex);
  return GLogTimePrefix;
}

// Takes effect from the next line, also in a running log.
void SetLogTimePrefix(TLogTimePrefix Value)
{
  std::lock_guard lock(GLogMutex);
  GLogTimePrefix = Value;
}

bool LogStackTrace()
{
  std::lock_guard lock(GLogMutex);
  return GLogStackTrace;
}

void SetLogStackTrace(bool Value)
{
  std::lock_guard lock(GLogMutex);
  GLogStackTrace = Value;
}

bool LogStandardOutputAllowed()
{
  std::lock_guard lock(GLogMutex);
  return GLogStandardOutputAllowed;
}

void SetLogStandardOutputAllowed(bool Value)
{
  std::lock_guard lock(GLogMutex);
  GLogStandardOutputAllowed = Value;
}

std::string LogFileName()
{
  std::lock_guard lock(GLogMutex);
  return GLogFileName;
}

// Read only by StartLog: a change while the log runs leaves the current target as it is.
void SetLogFileName(const std::string &Value)
{
  std::lock_guard lock(GLogMutex);
  GLogFileName = Value;
}

// Does nothing when already started. The target is, in this order: Stream, standard output if
// ZELMAR_LOG asks for it, the set file name, standard output if allowed, and last a file in the
// configuration directory. When the file cannot be created, the log stays unstarted and a later
// call tries again.
void StartLog(TStream *Stream)
{
  std::lock_guard lock(GLogMutex);
  if (GLogStarted)
    return;
  GTarget = nullptr;
  GOwnedTarget.reset();
  GDestination.clear();

  const char *env = std::getenv("ZELMAR_LOG");
  const bool stdoutRequested = env && std::string(env) == "stdout";
  const bool standardAllowed = GLogStandardOutputAllowed;

  // Stream is borrowed: it has to stay alive until FinalizeLog drops the pointer.
  if (Stream) {
    GTarget = Stream;
    GDestination = "<custom-stream>";
  } else if (stdoutRequested && standardAllowed && StandardOutputExists()) {
    GTarget = &StdOutStream();
    GDestination = "<stdout>";
  } else if (!GLogFileName.empty()) {
    if (!CreateLogFile(GLogFileName))
      return;
  } else if (standardAllowed) {
    // Every program counts as a console program on this platform.
    GTarget = StandardOutputExists() ? &StdOutStream() : nullptr;
    GDestination = "<stdout>";
  } else {
    const std::string dir = ApplicationConfigDirectory();
    std::error_code ec;
    // A directory that already exists is no error here.
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec))
      throw Exception(Format("Cannot create directory for config file: \"%s\"", {dir}));
    if (!CreateLogFile(dir + GetApplicationName() + ".log"))
      return;
  }

  const std::string version = ApplicationProperties().Version();
  // The header goes straight to RawWrite, so it takes no room in the ring, whose lines are still
  // to be replayed.
  RawWrite("Log for \"" + GetApplicationName() + "\".\n");
  if (!version.empty())
    RawWrite("  Version: " + version + ".\n");
  RawWrite("  Started on " + DateTimeToAtStr(CurrentDateTime()) + ".\n");
  RawWrite(std::string("  Zelmar Game Engine version: ") + ZelmarEngineVersion + ".\n");
  RawWrite("  Compiled with " + CompilerDescription() + ".\n");
  RawWrite("  Platform: " + PlatformDescription() + ".\n");

  // Counts down from the oldest line to the newest. With 3 lines and GRecentIndex 7 it writes
  // slots 9, 8 and 7.
  for (Integer i = GRecentCount - 1; i >= 0; --i)
    RawWrite(GRecent[static_cast<size_t>((GRecentIndex + i) % MaxRecentLogLines)]);
  // Set after the replay and before the warning below, which would otherwise only be kept and not
  // reach the target.
  GLogStarted = true;

  if (stdoutRequested && standardAllowed && !StandardOutputExists())
    WriteWarningUncategorized(
        "Cannot send logs through pipes. ZELMAR_LOG=stdout defined but run as a GUI "
        "application. ZELMAR_LOG=stdout should only be used internally, when running from "
        "the TGE editor or TGE build tool.");
}

bool LogStarted()
{
  std::lock_guard lock(GLogMutex);
  return GLogStarted;
}

std::string LogOutput()
{
  std::lock_guard lock(GLogMutex);
  return GLogStarted ? GDestination : "<logging-not-initialized>";
}

Integer RecentLogLineCount()
{
  std::lock_guard lock(GLogMutex);
  return GRecentCount;
}

// Index 0 is the newest line and RecentLogLineCount() - 1 the oldest.
std::string RecentLogLine(Integer Index)
{
  std::lock_guard lock(GLogMutex);
  if (Index < 0 || Index >= GRecentCount)
    throw EArgumentOutOfRangeException(
        Format("Recent log line index %d out of range (count %d)", {Index, GRecentCount}));
  return GRecent[static_cast<size_t>((GRecentIndex + Index) % MaxRecentLogLines)];
}

void FinalizeLog()
{
  std::lock_guard lock(GLogMutex);
  GLogStarted = false;
  // Cleared before the owned file is freed, so it does not dangle. A custom stream or standard
  // output is only forgotten, not freed.
  GTarget = nullptr;
  GOwnedTarget.reset();
  GDestination.clear();
  for (auto &s : GRecent)
    s.clear();
  GRecentCount = 0;
  GRecentIndex = 0;
}

void WriteLog(const std::string &Category, const std::string &Message)
{
  // Held from the time prefix to the write, so that lines of several threads are written in the
  // order their times were taken.
  std::lock_guard lock(GLogMutex);
  std::string s = TimePrefix();
  if (!Category.empty())
    s += Category + ": ";
  WriteLogCore(s + Message + "\n");
}

void WriteLogUncategorized(const std::string &Message)
{
  WriteLog("", Message);
}

void WriteLogFormat(const std::string &Category, std::string_view Fmt, std::initializer_list<TFormatArg> Args)
{
  WriteLog(Category, FormatWithDot(Fmt, Args));
}

void WriteLogUncategorizedFormat(std::string_view Fmt, std::initializer_list<TFormatArg> Args)
{
  WriteLog("", FormatWithDot(Fmt, Args));
}

// The block is one entry of the ring, however many lines it has; a time prefix goes on a line of
// its own before it, as a separate entry. The lock keeps other threads from writing between the
// two.
void WriteLogMultiline(const std::string &Category, const std::string &Text)
{
  std::lock_guard lock(GLogMutex);
  if (GLogTimePrefix != ltNone)
    WriteLogCore(TimePrefix() + "\n");
  // Drops one line end at most, since one is added before the end marker: "a\r\n" becomes "a",
  // while "a\n\n" keeps an empty line.
  std::string body = Text;
  if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0)
    body.resize(body.size() - 2);
  else if (!body.empty() && body.back() == '\n')
    body.pop_back();
  const std::string marker = "-------------------- " + Category;
  WriteLogCore(marker + " begin\n" + body + "\n" + marker + " end\n");
}

// Returns the former list so that captures can be nested and restored; nullptr ends capturing. No
// lock is needed, as the pointer is thread-local. The list is borrowed and must outlive its use
// here.
std::vector<TCapturedWarning> *SetThreadWarningCapture(std::vector<TCapturedWarning> *List)
{
  std::vector<TCapturedWarning> *Former = GCapturedWarnings;
  GCapturedWarnings = List;
  return Former;
}

const TWarningPlaceSource *SetThreadWarningPlaceSource(const TWarningPlaceSource *Source)
{
  return std::exchange(GWarningPlaceSource, Source);
}

TWarningPlace ThreadWarningPlace()
{
  return GWarningPlaceSource ? GWarningPlaceSource->WarningPlace() : TWarningPlace{};
}

void WriteWarning(const std::string &Category, const std::string &Message)
{
  // A captured warning is neither logged nor announced now. Its place is recorded at once, because
  // the place source may have changed by the time the warning is written.
  if (std::vector<TCapturedWarning> *Captured = GCapturedWarnings) {
    Captured->push_back({Category, Message, ThreadWarningPlace()});
    return;
  }
  std::lock_guard lock(GLogMutex);
  // WriteLog adds the ": ", so category "Log" gives "Warning: Log: " before the message and an
  // empty one gives "Warning: ".
  WriteLog(Category.empty() ? std::string("Warning") : "Warning: " + Category, Message);
  if (TZelmarApplicationProperties *app = ApplicationProperties(false))
    app->NotifyWarning(Category, Message);
}

// Writes a captured warning as if it were raised now, with a place source that answers the
// recorded place, so that ThreadWarningPlace called by a listener does not give the current one.
// If this thread is capturing, the warning goes into that list with its place kept.
void WriteCapturedWarning(const TCapturedWarning &Warning)
{
  struct TCapturedPlace final : TWarningPlaceSource {
    explicit TCapturedPlace(const TWarningPlace &APlace) : Place(APlace) {}
    TWarningPlace WarningPlace() const override { return Place; }
    // A reference is enough, as the source is used only during this call, while Warning is alive.
    const TWarningPlace &Place;
  };
  const TCapturedPlace Place(Warning.Place);
  const TWarningPlaceScope Scope(Place);
  WriteWarning(Warning.Category, Warning.Message);
}

void WriteWarningUncategorized(const std::string &Message)
{
  WriteWarning("", Message);
}

void WriteWarningFormat(const std::string &Category, std::string_view Fmt,
                        std::initializer_list<TFormatArg> Args)
{
  WriteWarning(Category, FormatWithDot(Fmt, Args));
}

void WriteWarningUncategorizedFormat(std::string_view Fmt, std::initializer_list<TFormatArg> Args)
{
  WriteWarning("", FormatWithDot(Fmt, Args));
}

// Done belongs to the caller and is set after the write: if writing throws, the next call tries
// again. A captured warning counts as written.
void WriteWarningOnce(bool &Done, const std::string &Message)
{
  if (Done)
    return;
  WriteWarning("", Message);
  Done = true;
}

void WriteWarningOnce(bool &Done, const std::string &Category, const std::string &Message)
{
  if (Done)
    return;
  WriteWarning(Category, Message);
  Done = true;
}

// The text is formatted only when it will be written, so repeated calls cost just the test of
// Done.
void WriteWarningOnceFormat(bool &Done, std::string_view Fmt, std::initializer_list<TFormatArg> Args)
{
  if (Done)
    return;
  WriteWarning("", FormatWithDot(Fmt, Args));
  Done = true;
}

void WriteWarningOnceFormat(bool &Done, const std::string &Category, std::string_view Fmt,
                            std::initializer_list<TFormatArg> Args)
{
  if (Done)
    return;
  WriteWarning(Category, FormatWithDot(Fmt, Args));
  Done = true;
}

} // namespace zelmar
