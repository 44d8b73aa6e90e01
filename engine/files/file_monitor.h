#pragma once
// The file monitor: components that load a URL keep it watched, and their
// callbacks run when the local file's modification time changes. A debugging
// aid: watching is possible only after the application initialized debug mode
// (MakePossiblyEnabled), and polling runs only while Enabled. There is no
// timer and no system notification: files are compared when CheckChanges is
// called (the window does so when it gains focus), when Enabled becomes true,
// and when Changed reports a file written by the engine. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "engine/base/base_types.h"
#include "engine/base/callback_lists.h"
#include "engine/base/object.h"

namespace zelmar {

class TZelmarFileMonitor : public TObject {
  ZELMAR_CLASS_NAME(TZelmarFileMonitor)
public:
  struct TFileInfo {
    std::string Url;         // the normalized URL
    Double LastModified = 0; // seconds since the epoch; 0 when unknown
    TSimpleNotifyEventList OnChanged;
    Integer CallbackDepth = 0; // runs of OnChanged in progress
  };

  TZelmarFileMonitor() = default;
  ~TZelmarFileMonitor() override;
  TZelmarFileMonitor(const TZelmarFileMonitor &) = delete;
  TZelmarFileMonitor &operator=(const TZelmarFileMonitor &) = delete;

  /* Allows watching. Raises Exception when Watch was called before while not
     possibly enabled (those calls registered nothing). */
  void MakePossiblyEnabled();
  bool PossiblyEnabled() const { return FPossiblyEnabled; }
  bool WatchCalled() const { return FWatchCalled; }

  bool Enabled() const { return FEnabled; }
  /* Enabling checks the files at once. */
  void SetEnabled(bool Value);

  /* Registers Callback for the local file of Url; true when it is watched now. */
  bool Watch(const std::string &Url, const TSimpleNotifyEvent &Callback);
  /* Removes one registration; safe at any time, also after the module shut down. */
  static void Unwatch(const std::string &Url, const TSimpleNotifyEvent &Callback);
  /* The caller has just changed the file itself: its callbacks run once. */
  void Changed(const std::string &Url);
  /* Compares the modification time of every watched file with the last seen one. */
  void CheckChanges();

  /* Watched files by normalized URL. */
  const std::map<std::string, std::unique_ptr<TFileInfo>> &Files() const { return FFiles; }

private:
  void UnwatchCore(const std::string &Url, const TSimpleNotifyEvent &Callback);
  void CheckFileChanged(TFileInfo &Info, bool Notify);
  static void FireChanged(TFileInfo &Info);

  std::map<std::string, std::unique_ptr<TFileInfo>> FFiles;
  bool FWatchCalled = false;
  bool FPossiblyEnabled = false;
  bool FEnabled = false;
};

/* The process-wide monitor, created on first use. */
TZelmarFileMonitor &FileMonitor();

/* The absolute URL of Url with a zelmar-data: URL resolved; empty when it has
   no local file. */
std::string NormalizeWatchedUrl(const std::string &Url);
/* The modification time of Url's local file (links followed), 0 when unknown. */
Double LastModifiedTime(const std::string &Url);

/* Start-up: the application's debug initialization makes the monitor possibly enabled. */
void InitializeFileMonitor();
/* Shutdown: frees the monitor; later Unwatch calls only log. */
void FinalizeFileMonitor();

/* Kept by a component that loads a URL, so that the URL stays watched. */
struct TUrlWatch {
  bool Watching = false;
  TSimpleNotifyEvent OnChanged;

  /* From the component's constructor. */
  void Init(const TSimpleNotifyEvent &ChangedCallback);
  /* From the destructor: unwatches the component's URL. */
  void Unwatch(const std::string &Url);
  /* From the URL setter: unwatches the old URL, stores NewUrl, watches it. */
  void ChangeUrl(std::string &UrlField, const std::string &NewUrl);
};

} // namespace zelmar
