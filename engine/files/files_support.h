#pragma once
// The few base services this library needs before the engine's base layer
// offers them: log lines, the application name and the file-access flag.
// Internal to engine/files (and its tests); switch to the base services
// once they exist.

#include <string>

namespace zelmar::files_internal {

/* One log line: Category + ": " (when Category is not empty) + Message,
   written to standard error and passed to the listener. Never fails. */
void WriteLog(const std::string &Category, const std::string &Message);
/* A warning: the line reads "Warning: " + Category + ": " + Message
   ("Warning: " + Message when Category is empty). */
void WriteWarning(const std::string &Category, const std::string &Message);

/* Receives every log line (without the line break); for tests. Null: none. */
using TLogListener = void (*)(const std::string &Line);
void SetLogListener(TLogListener Listener);
/* Whether lines also go to standard error (default true). */
void SetLogToStderr(bool Value);

/* The application name: set explicitly, else the executable's file name
   without extension. */
std::string ApplicationName();
void SetApplicationName(const std::string &Value);

/* False while files may not be opened reliably (set by the window layer). */
bool FileAccessSafe();
void SetFileAccessSafe(bool Value);

} // namespace zelmar::files_internal
