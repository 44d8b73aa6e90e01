#pragma once
// The engine's log: categorized lines, warnings and multi-line dumps. Lines
// written before StartLog are remembered (the last 10) and replayed after the
// header. Every text also goes to ApplicationProperties().OnLog, every warning
// to OnWarning. Writing is thread-safe: one recursive lock around the log's
// state, held while a text is written to the target and handed to the OnLog or
// OnWarning callbacks. The two listener lists share that lock, so listeners may
// be added and removed from any thread, also by a listener itself; a listener
// may write to the log (a text written by an OnLog listener is not handed to
// the OnLog listeners again). A listener must not wait for another thread that
// writes to the log.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/format.h"

namespace zelmar {

class TStream;

/* The log's lock as the lock policy of callback lists (TCallbackList). */
struct TLogLock {
  static void lock();
  static void unlock();
};

enum TLogTimePrefix { ltNone, ltTime, ltDateTime };

/* Time prefix of each line (default ltNone). */
TLogTimePrefix LogTimePrefix();
void SetLogTimePrefix(TLogTimePrefix Value);
/* Append a dump of the call stack to every line (default false). */
bool LogStackTrace();
void SetLogStackTrace(bool Value);
/* Standard output may be the log target (default true). */
bool LogStandardOutputAllowed();
void SetLogStandardOutputAllowed(bool Value);
/* The file chosen by the "--log-file" option (default empty). */
std::string LogFileName();
void SetLogFileName(const std::string &Value);

/* Chooses the target and writes the header; nothing when already started.
   Target, first match: Stream when given ("<custom-stream>"); standard output when
   ZELMAR_LOG is exactly "stdout"; LogFileName; standard output (a console program);
   else <config dir>/<application name>.log. A file that cannot be created leaves
   the log not started (with a remembered "Log" warning). Raises Exception when the
   configuration directory cannot be created. The caller keeps Stream alive until
   FinalizeLog. */
void StartLog(TStream *Stream = nullptr);
bool LogStarted();
/* "<custom-stream>", "<stdout>" or the file name; "<logging-not-initialized>" before the start. */
std::string LogOutput();
/* Remembered texts (0 to 10); RecentLogLine(0) is the newest. */
Integer RecentLogLineCount();
std::string RecentLogLine(Integer Index);
/* Shutdown: frees a file the log created, forgets the target and the remembered
   texts; the log counts as not started. */
void FinalizeLog();

/* One line: time prefix, "Category: " (nothing for an empty Category), Message. */
void WriteLog(const std::string &Category, const std::string &Message);
void WriteLogUncategorized(const std::string &Message);
void WriteLogFormat(const std::string &Category, std::string_view Format,
                    std::initializer_list<TFormatArg> Args);
void WriteLogUncategorizedFormat(std::string_view Format, std::initializer_list<TFormatArg> Args);
/* Text framed by "-------------------- Category begin" and "... end" lines, one entry. */
void WriteLogMultiline(const std::string &Category, const std::string &Text);

/* A line under "Warning: Category" ("Warning" for an empty Category), then the
   OnWarning callbacks with (Category, Message). */
void WriteWarning(const std::string &Category, const std::string &Message);
void WriteWarningUncategorized(const std::string &Message);
void WriteWarningFormat(const std::string &Category, std::string_view Format,
                        std::initializer_list<TFormatArg> Args);
void WriteWarningUncategorizedFormat(std::string_view Format, std::initializer_list<TFormatArg> Args);
/* When Done is false: the warning, then Done = true; else nothing. */
void WriteWarningOnce(bool &Done, const std::string &Message);
void WriteWarningOnce(bool &Done, const std::string &Category, const std::string &Message);
void WriteWarningOnceFormat(bool &Done, std::string_view Format, std::initializer_list<TFormatArg> Args);
void WriteWarningOnceFormat(bool &Done, const std::string &Category, std::string_view Format,
                            std::initializer_list<TFormatArg> Args);

/* Where in a text being read a warning written now on this thread belongs: the text's
   URL (may be empty) and a line and column (both from 1, the column in bytes; -1 where
   unknown). */
struct TWarningPlace {
  std::string Url;
  Int64 Line = -1;
  Int64 Column = -1;
  bool Known() const { return Line >= 0; }
};
/* Tells the place of the warnings written while a reader reads (TWarningPlaceScope). */
class TWarningPlaceSource {
public:
  virtual TWarningPlace WarningPlace() const = 0;

protected:
  ~TWarningPlaceSource() = default;
};
/* Makes Source (not owned; null: none) the one this thread's warnings are placed by;
   answers the former one. */
const TWarningPlaceSource *SetThreadWarningPlaceSource(const TWarningPlaceSource *Source);
/* The place of a warning written now on this thread (not Known() without a source): for
   an OnWarning listener that prints where a warning comes from. */
TWarningPlace ThreadWarningPlace();

/* Source is this thread's warning place source while the scope lives. */
class TWarningPlaceScope {
public:
  explicit TWarningPlaceScope(const TWarningPlaceSource &Source)
      : FFormer(SetThreadWarningPlaceSource(&Source))
  {
  }
  ~TWarningPlaceScope() { SetThreadWarningPlaceSource(FFormer); }
  TWarningPlaceScope(const TWarningPlaceScope &) = delete;
  TWarningPlaceScope &operator=(const TWarningPlaceScope &) = delete;

private:
  const TWarningPlaceSource *FFormer;
};

/* A TWarningPlaceScope of Source that also points a reader's own thread-local Current at
   it (the former one back after): for a reader whose nested steps reach its source. */
template <class TSource> class TWarningPlaceScopeOf {
public:
  TWarningPlaceScopeOf(TSource &Source, TSource *&Current)
      : FScope(Source), FCurrent(Current), FFormer(std::exchange(Current, &Source))
  {
  }
  ~TWarningPlaceScopeOf() { FCurrent = FFormer; }
  TWarningPlaceScopeOf(const TWarningPlaceScopeOf &) = delete;
  TWarningPlaceScopeOf &operator=(const TWarningPlaceScopeOf &) = delete;

private:
  const TWarningPlaceScope FScope;
  TSource *&FCurrent;
  TSource *const FFormer;
};

/* A warning kept instead of written, with its place then. */
struct TCapturedWarning {
  std::string Category;
  std::string Message;
  TWarningPlace Place;
};
/* While List is set (not null), the warnings this thread writes are appended to it
   instead (no log line, no OnWarning); answers the list set before. For a reader that
   writes another thread's warnings later, in the order they belong. */
std::vector<TCapturedWarning> *SetThreadWarningCapture(std::vector<TCapturedWarning> *List);
/* Writes a captured warning, placed where it was captured. */
void WriteCapturedWarning(const TCapturedWarning &Warning);

} // namespace zelmar
