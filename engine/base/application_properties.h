#pragma once
// TZelmarApplicationProperties: the running application's identity (name,
// caption, version), a few process-wide switches and the process-wide callback
// lists. Reached through ApplicationProperties(). Main thread only, except
// QueueInMainThread and the OnLog and OnWarning lists.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/callback_lists.h"
#include "engine/base/delegate.h"
#include "engine/base/log.h"
#include "engine/base/object.h"

namespace zelmar {

class TComponent;
class TComponentList;

using TGLContextEvent = TDelegate<void()>;
using TWarningEvent = TDelegate<void(const std::string &Category, const std::string &Message)>;
using TLogEvent = TDelegate<void(const std::string &Message)>;

/* Plain procedures called when a rendering context opens or closes. */
class TGLContextEventList : public TCallbackList<TGLContextEvent> {
public:
  void CallAll() const { CallEach(false); }
  void CallBackward() const { CallEach(true); }
};

/* The warning listeners: thread-safe (they share the log's lock). */
class TWarningEventList : public TCallbackList<TWarningEvent, TLogLock> {
public:
  void CallAll(const std::string &Category, const std::string &Message) const
  {
    CallEach(false, Category, Message);
  }
};

/* The log listeners: thread-safe (they share the log's lock). */
class TLogEventList : public TCallbackList<TLogEvent, TLogLock> {
public:
  void CallAll(const std::string &Message) const { CallEach(false, Message); }
};

/* Options of a library that the application's standard options include (the
   sound engine's, added by its library's start-up). */
struct TStandardOptionParser {
  /* Takes its options out of Parameters(), leaving the others. */
  void (*Parse)() = nullptr;
  /* Its help lines, without a final line break. */
  std::string (*Help)() = nullptr;
  bool operator==(const TStandardOptionParser &) const = default;
};

class TZelmarApplicationProperties : public TObject {
  ZELMAR_CLASS_NAME(TZelmarApplicationProperties)
public:
  TZelmarApplicationProperties();
  ~TZelmarApplicationProperties() override;
  TZelmarApplicationProperties(const TZelmarApplicationProperties &) = delete;
  TZelmarApplicationProperties &operator=(const TZelmarApplicationProperties &) = delete;

  /* A rendering context is open. */
  bool GLContextOpen() const { return FGLContextOpen; }
  /* Reading data files and the user configuration is reliable now. */
  bool FileAccessReliable() const { return FFileAccessReliable; }
  void SetFileAccessReliable(bool Value) { FFileAccessReliable = Value; }

  /* Called right after a window's rendering context is created. */
  TGLContextEventList &OnGLContextEarlyOpen() { return FOnGLContextEarlyOpen; }
  /* Called when the UI container's rendering context opens. */
  TGLContextEventList &OnGLContextOpen() { return FOnGLContextOpen; }
  /* Called, last to first, when it closes (after OnGLContextCloseObject). */
  TGLContextEventList &OnGLContextClose() { return FOnGLContextClose; }
  /* Called at the start of each main-loop step, Sender = this object. */
  TNotifyEventList &OnUpdate() { return FOnUpdate; }
  TNotifyEventList &OnInitializeJavaActivity() { return FOnInitializeJavaActivity; }
  /* Called after OnGLContextOpen, Sender = this object. */
  TNotifyEventList &OnGLContextOpenObject() { return FOnGLContextOpenObject; }
  /* Called, last to first, before OnGLContextClose, Sender = this object. */
  TNotifyEventList &OnGLContextCloseObject() { return FOnGLContextCloseObject; }
  TNotifyEventList &OnPause() { return FOnPause; }
  TNotifyEventList &OnResume() { return FOnResume; }
  /* Called on every key or pointer press and release. */
  TNotifyEventList &OnUserInteraction() { return FOnUserInteraction; }
  /* Called for every warning the log writes (Category without the "Warning"
     prefix), on the thread that writes it, with the log's lock held. Adding,
     removing and calling are thread-safe; see TLogLock. */
  TWarningEventList &OnWarning() { return FOnWarning; }
  /* Called for every text the log writes once started, on the thread
     that writes it, with the log's lock held. Thread-safe like OnWarning. */
  TLogEventList &OnLog() { return FOnLog; }
  /* Run once by InitializeDebug. */
  const TProcedureList &OnInitializeDebug() const { return FOnInitializeDebug; }

  const std::string &Version() const { return FVersion; }
  void SetVersion(const std::string &Value) { FVersion = Value; }
  /* The user interface runs on a touch screen. */
  bool TouchDevice() const { return FTouchDevice; }
  void SetTouchDevice(bool Value) { FTouchDevice = Value; }
  /* Frames per second the main loop may render; 0 means no limit. */
  Single FrameRateLimit() const { return FFrameRateLimit; }
  void SetFrameRateLimit(Single Value) { FFrameRateLimit = Value; }
  /* The application's human-readable title. */
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value) { FCaption = Value; }
  bool InitializedDebug() const { return FInitializedDebug; }
  bool InitializedRelease() const { return FInitializedRelease; }

  /* Components queued by FreeDelayed (not owned by the list); null until the first
     FreeDelayed. */
  TComponentList *PendingFree() const { return FPendingFree.get(); }

  /* Sets GLContextOpen, then OnGLContextEarlyOpen. */
  void NotifyGLContextEarlyOpen();
  /* Sets GLContextOpen, then OnGLContextOpen, then OnGLContextOpenObject. */
  void NotifyGLContextOpen();
  /* OnGLContextCloseObject and OnGLContextClose backward, then clears GLContextOpen. */
  void NotifyGLContextClose();
  /* FreeDelayedComponents, OnUpdate, then the calls queued by other threads.
     (Inline, like NotifyUpdateEnd: FreeDelayedComponents lives with the component
     model, so only programs that run a main loop link it.) */
  inline void NotifyUpdate();
  /* FreeDelayedComponents. */
  inline void NotifyUpdateEnd();
  void NotifyJavaActivityInitialize();
  void NotifyPause();
  void NotifyResume();
  void NotifyUserInteraction();
  void NotifyWarning(const std::string &Category, const std::string &Message);
  /* OnLog, only when it has entries. */
  void NotifyLog(const std::string &Message);

  /* Queues Component to be freed at the next NotifyUpdate or NotifyUpdateEnd (once,
     even when queued twice). Use it for a component that would otherwise be
     destroyed while it processes its own event. Defined with the component model. */
  void FreeDelayed(TComponent *Component);
  /* Frees the queued components. Defined with the component model. */
  void FreeDelayedComponents();

  /* A TWarningEvent writing "<name>: Warning: <Category>: <Message>" to standard error. */
  void WarningToErrorOutput(const std::string &Category, const std::string &Message);
  /* The same line with Place ("FILE:LINE:COLUMN: ", may be empty) after "<name>: ". */
  static void WarningToErrorOutputAt(const std::string &Place, const std::string &Category,
                                     const std::string &Message);
  /* The version information text for the application name and Version. */
  std::string VersionInformation() const;

  /* Switch to debug mode once; raises Exception when debug or release mode was set already. */
  void InitializeDebug();
  /* Switch to release mode once; raises Exception when debug or release mode was set already. */
  void InitializeRelease();
  /* Appends Procedure to OnInitializeDebug, and calls it now when in debug mode. */
  void AddInitializeDebugCallback(const TProcedure &Procedure);
  /* Loading failures are raised as exceptions: always true. */
  bool ExceptionsOnLoadErrors() const { return true; }

  /* The options that libraries add to the application's standard options, in the
     order added; the application parses them before its own and lists their help
     lines in its help text. Adding one already there does nothing. */
  void AddStandardOptionParser(const TStandardOptionParser &Parser);
  void RemoveStandardOptionParser(const TStandardOptionParser &Parser);
  const std::vector<TStandardOptionParser> &StandardOptionParsers() const { return FStandardOptionParsers; }

private:
  bool FGLContextOpen = false;
  bool FFileAccessReliable = true;
  TGLContextEventList FOnGLContextEarlyOpen;
  TGLContextEventList FOnGLContextOpen;
  TGLContextEventList FOnGLContextClose;
  TNotifyEventList FOnUpdate;
  TNotifyEventList FOnInitializeJavaActivity;
  TNotifyEventList FOnGLContextOpenObject;
  TNotifyEventList FOnGLContextCloseObject;
  TNotifyEventList FOnPause;
  TNotifyEventList FOnResume;
  TNotifyEventList FOnUserInteraction;
  TWarningEventList FOnWarning;
  TLogEventList FOnLog;
  TProcedureList FOnInitializeDebug;
  std::string FVersion;
  bool FTouchDevice = false;
  Single FFrameRateLimit = 120.0f;
  std::string FCaption;
  bool FInitializedDebug = false;
  bool FInitializedRelease = false;
  // Created by FreeDelayed with std::make_shared, where TComponentList is complete,
  // so it is destroyed correctly here without that type.
  std::shared_ptr<TComponentList> FPendingFree;
  std::vector<TStandardOptionParser> FStandardOptionParsers;
};

/* The singleton, created on the first call. */
TZelmarApplicationProperties &ApplicationProperties();
/* The singleton; when none exists: created when CreateIfNotExisting, else null. */
TZelmarApplicationProperties *ApplicationProperties(bool CreateIfNotExisting);
/* Destroys the singleton and forgets the application name (base services shutdown). */
void FinalizeApplicationProperties();

/* The name given to SetApplicationName, or before that the executable's file name
   without extension. Thread-safe. */
std::string GetApplicationName();
/* Sets the name every later GetApplicationName returns (and so the per-user
   configuration directory and the log file name). */
void SetApplicationName(const std::string &Name);

/* Queues Call to run on the main thread at the next NotifyUpdate. Thread-safe. */
void QueueInMainThread(std::function<void()> Call);
/* Runs the calls queued by QueueInMainThread, without waiting. Main thread. */
void CheckSynchronize();

inline void TZelmarApplicationProperties::NotifyUpdate()
{
  FreeDelayedComponents();
  FOnUpdate.CallAll(this);
  CheckSynchronize();
}

inline void TZelmarApplicationProperties::NotifyUpdateEnd()
{
  FreeDelayedComponents();
}

} // namespace zelmar
