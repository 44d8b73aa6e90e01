#include "engine/files/files_support.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include <limits.h>
#include <unistd.h>

namespace zelmar::files_internal {

namespace {

std::mutex LogMutex;
TLogListener Listener = nullptr;
bool LogToStderr = true;
std::string ExplicitApplicationName;
std::atomic<bool> AccessSafe{true};

} // namespace

void WriteLog(const std::string &Category, const std::string &Message)
{
  std::string line = Category.empty() ? Message : Category + ": " + Message;
  std::lock_guard<std::mutex> lock(LogMutex);
  if (LogToStderr) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (Listener)
    Listener(line);
}

void WriteWarning(const std::string &Category, const std::string &Message)
{
  WriteLog(Category.empty() ? "Warning" : "Warning: " + Category, Message);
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
  if (!ExplicitApplicationName.empty())
    return ExplicitApplicationName;
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0)
    return "zelmar";
  std::string name(buf, static_cast<size_t>(n));
  name = name.substr(name.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0)
    name.erase(dot);
  return name;
}

void SetApplicationName(const std::string &Value)
{
  ExplicitApplicationName = Value;
}

bool FileAccessSafe()
{
  return AccessSafe.load();
}
void SetFileAccessSafe(bool Value)
{
  AccessSafe.store(Value);
}

} // namespace zelmar::files_internal
