/*
 * Keeps the process-wide state of the application: its name, the singleton with its callback
 * lists, and a queue of calls for the main thread. Each of the three has its own mutex, so naming
 * the application or queueing a call does not wait for the singleton's creation. The Notify
 * methods turn events into calls of the matching lists, and context closing runs its lists in the
 * reverse order of opening. FinalizeApplicationProperties drops the singleton and the name but
 * leaves queued calls in place.
 */
#include "engine/base/application_properties.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include <unistd.h>

#include "engine/base/exceptions.h"

namespace zelmar {

namespace {

// Atomic so that the usual lookup needs no lock; the mutex below serializes only creation and
// destruction.
std::atomic<TZelmarApplicationProperties *> GApplicationProperties{nullptr};
std::mutex GApplicationPropertiesCreation;

std::mutex GNameMutex;
// Separate from GName so that an empty name, once set, is still returned instead of the
// executable's name.
bool GNameSet = false;
std::string GName;

std::mutex GQueueMutex;
std::vector<std::function<void()>> GQueue;

/* The executable's file name without directory and extension. */
std::string ExecutableName()
{
  std::string path;
  char buf[4096];
  // readlink writes no terminating zero, so the length must come from n. When it fails, the name
  // the program was started with is used.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n > 0)
    path.assign(buf, static_cast<size_t>(n));
  else
    path = program_invocation_name ? program_invocation_name : "";
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the part after the last dot goes: "/opt/demo/viewer.bin" gives "viewer", and "game-1.2"
  // gives "game-1".
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos)
    name.erase(dot);
  return name;
}

} // namespace

// Application name -------------------------------------------------------------

std::string GetApplicationName()
{
  std::lock_guard lock(GNameMutex);
  if (GNameSet)
    return GName;
  return ExecutableName();
}

void SetApplicationName(const std::string &Name)
{
  std::lock_guard lock(GNameMutex);
  GName = Name;
  GNameSet = true;
}

// Singleton --------------------------------------------------------------------

TZelmarApplicationProperties *ApplicationProperties(bool CreateIfNotExisting)
{
  TZelmarApplicationProperties *result = GApplicationProperties.load(std::memory_order_acquire);
  if (result || !CreateIfNotExisting)
    return result;
  std::lock_guard lock(GApplicationPropertiesCreation);
  // Looked up again under the lock, since another thread may have created the instance after the
  // first load. The release store pairs with the acquire loads, so a thread that sees the pointer
  // also sees the finished object.
  result = GApplicationProperties.load(std::memory_order_acquire);
  if (!result) {
    result = new TZelmarApplicationProperties();
    GApplicationProperties.store(result, std::memory_order_release);
  }
  return result;
}

TZelmarApplicationProperties &ApplicationProperties()
{
  return *ApplicationProperties(true);
}

void FinalizeApplicationProperties()
{
  {
    // The log reaches the instance from any thread while it holds its lock;
    // take it first, as the log does.
    TLogLock logLock;
    std::lock_guard logGuard(logLock);
    std::lock_guard lock(GApplicationPropertiesCreation);
    // The pointer becomes null before the destructor runs, so a lookup that does not create gets
    // null meanwhile. Code run by the destructor must not ask for creation, as this thread already
    // holds the creation mutex.
    delete GApplicationProperties.exchange(nullptr);
  }
  std::lock_guard lock(GNameMutex);
  GName.clear();
  GNameSet = false;
}

// Main-thread queue --------------------------------------------------------------

void QueueInMainThread(std::function<void()> Call)
{
  std::lock_guard lock(GQueueMutex);
  GQueue.push_back(std::move(Call));
}

void CheckSynchronize()
{
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(GQueueMutex);
    // Taking the whole queue lets the calls run without the lock. A call may therefore queue
    // another one, which waits for the next CheckSynchronize.
    calls.swap(GQueue);
  }
  for (size_t i = 0; i < calls.size(); ++i) {
    try {
      calls[i]();
    } catch (...) {
      // Keep the calls not run yet for the next step, then report the failure.
      std::lock_guard lock(GQueueMutex);
      // The rest goes in front of calls queued meanwhile, which keeps the order. If B of A, B, C
      // throws, C runs first next time and B is not retried.
      GQueue.insert(GQueue.begin(),
                    std::make_move_iterator(calls.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                    std::make_move_iterator(calls.end()));
      throw;
    }
  }
}

// TZelmarApplicationProperties -------------------------------------------------------

TZelmarApplicationProperties::TZelmarApplicationProperties() = default;

TZelmarApplicationProperties::~TZelmarApplicationProperties()
{
  // The queued components stay with their owners.
  FPendingFree.reset();
}

void TZelmarApplicationProperties::NotifyGLContextEarlyOpen()
{
  FGLContextOpen = true;
  FOnGLContextEarlyOpen.CallAll();
}

void TZelmarApplicationProperties::NotifyGLContextOpen()
{
  FGLContextOpen = true;
  FOnGLContextOpen.CallAll();
  FOnGLContextOpenObject.CallAll(this);
}

void TZelmarApplicationProperties::NotifyGLContextClose()
{
  // The flag is cleared last, so close callbacks still see GLContextOpen true and can release
  // their resources.
  FOnGLContextCloseObject.CallBackward(this);
  FOnGLContextClose.CallBackward();
  FGLContextOpen = false;
}

void TZelmarApplicationProperties::NotifyJavaActivityInitialize()
{
  FOnInitializeJavaActivity.CallAll(this);
}

void TZelmarApplicationProperties::NotifyPause()
{
  FOnPause.CallAll(this);
}

void TZelmarApplicationProperties::NotifyResume()
{
  FOnResume.CallAll(this);
}

void TZelmarApplicationProperties::NotifyUserInteraction()
{
  FOnUserInteraction.CallAll(this);
}

void TZelmarApplicationProperties::NotifyWarning(const std::string &Category, const std::string &Message)
{
  FOnWarning.CallAll(Category, Message);
}

void TZelmarApplicationProperties::NotifyLog(const std::string &Message)
{
  if (!FOnLog.Empty())
    FOnLog.CallAll(Message);
}

void TZelmarApplicationProperties::WarningToErrorOutput(const std::string &Category,
                                                        const std::string &Message)
{
  WarningToErrorOutputAt("", Category, Message);
}

void TZelmarApplicationProperties::WarningToErrorOutputAt(const std::string &Place,
                                                          const std::string &Category,
                                                          const std::string &Message)
{
  // The line is built whole and written with one call. Category "Sound" gives "viewer: Warning:
  // Sound: text"; an empty one gives "viewer: Warning: text".
  std::string line = GetApplicationName() + ": " + Place +
                     (Category.empty() ? "Warning" : "Warning: " + Category) + ": " + Message + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

std::string TZelmarApplicationProperties::VersionInformation() const
{
  return VersionInformationText(GetApplicationName(), FVersion);
}

void TZelmarApplicationProperties::InitializeDebug()
{
  // Debug and release exclude each other, and the first choice is final: neither flag is ever
  // cleared.
  if (FInitializedDebug || FInitializedRelease)
    throw Exception(
        "Cannot call InitializeDebug after InitializeRelease or InitializeDebug was already called");
  FInitializedDebug = true;
  FOnInitializeDebug.CallAll();
}

void TZelmarApplicationProperties::InitializeRelease()
{
  if (FInitializedDebug || FInitializedRelease)
    throw Exception(
        "Cannot call InitializeRelease after InitializeDebug or InitializeRelease was already called");
  FInitializedRelease = true;
}

void TZelmarApplicationProperties::AddInitializeDebugCallback(const TProcedure &Procedure)
{
  FOnInitializeDebug.Add(Procedure);
  // A procedure added after InitializeDebug has missed the list's run, so it is called here at
  // once.
  if (FInitializedDebug && Procedure)
    Procedure();
}

void TZelmarApplicationProperties::AddStandardOptionParser(const TStandardOptionParser &Parser)
{
  // Parsers are equal when both function pointers match, so registering the same pair again keeps
  // its first position.
  if (std::find(FStandardOptionParsers.begin(), FStandardOptionParsers.end(), Parser) ==
      FStandardOptionParsers.end())
    FStandardOptionParsers.push_back(Parser);
}

void TZelmarApplicationProperties::RemoveStandardOptionParser(const TStandardOptionParser &Parser)
{
  std::erase(FStandardOptionParsers, Parser);
}

} // namespace zelmar
