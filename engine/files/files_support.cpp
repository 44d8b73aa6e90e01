#include "engine/files/files_support.h"

#include <cstdio>
#include <mutex>

#include <unistd.h>

#include "engine/base/application_properties.h"
#include "engine/base/log.h"

namespace zelmar::files_internal {

namespace {

std::mutex LogMutex;
TLogListener Listener = nullptr;
bool LogToStderr = false;

/* Line to standard error (when asked) and to the listener. */
void Echo(const std::string &Line)
{
  std::lock_guard<std::mutex> lock(LogMutex);
  if (LogToStderr) {
    std::fwrite(Line.data(), 1, Line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (Listener)
    Listener(Line);
}

} // namespace

void WriteLog(const std::string &Category, const std::string &Message)
{
  zelmar::WriteLog(Category, Message);
  Echo(Category.empty() ? Message : Category + ": " + Message);
}

void WriteWarning(const std::string &Category, const std::string &Message)
{
  zelmar::WriteWarning(Category, Message);
  Echo((Category.empty() ? "Warning" : "Warning: " + Category) + ": " + Message);
}

void SetLogListener(TLogListener Value)
{
  std::lock_guard<std::mutex> lock(LogMutex);
  Listener = Value;
}

void SetLogToStderr(bool Value)
{
  std::lock_guard<std::mutex> lock(LogMutex);
  LogToStderr = Value;
}

std::string ApplicationName()
{
  return GetApplicationName();
}

bool FileAccessSafe()
{
  return ApplicationProperties().FileAccessReliable();
}
void SetFileAccessSafe(bool Value)
{
  ApplicationProperties().SetFileAccessReliable(Value);
}

} // namespace zelmar::files_internal
