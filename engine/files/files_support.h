#pragma once
// The library's way to the base services: log lines (the engine log, plus a
// listener and optionally standard error for tools and tests), the application
// name, and the file-access flag that the window layer will own.

#include <string>

namespace zelmar::files_internal {

/* One log line through the engine log: Category + ": " (when Category is not
   empty) + Message; also passed to the listener. Never fails. */
void WriteLog(const std::string &Category, const std::string &Message);
/* A warning: the line reads "Warning: " + Category + ": " + Message
   ("Warning: " + Message when Category is empty). */
void WriteWarning(const std::string &Category, const std::string &Message);

/* Receives every log line (without the line break); for tests. Null: none. */
using TLogListener = void (*)(const std::string &Line);
void SetLogListener(TLogListener Listener);
/* Whether lines also go to standard error (default false; the tool sets it). */
void SetLogToStderr(bool Value);

/* The application name of the application properties. */
std::string ApplicationName();

/* ApplicationProperties().FileAccessReliable(): false while files may not be
   opened reliably (between the window layer's start-up and the first window). */
bool FileAccessSafe();
void SetFileAccessSafe(bool Value);

} // namespace zelmar::files_internal
