#include "engine/files/file_monitor.h"

#include <cerrno>
#include <exception>

#include <sys/stat.h>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/files/data_locations.h"
#include "engine/files/uri.h"

namespace zelmar {

namespace {

constexpr char Category[] = "File Monitor";

TGlobalOwner<TZelmarFileMonitor> GFileMonitor;
/* After shutdown: a monitor that is never freed (kept reachable here). */
TZelmarFileMonitor *GLateFileMonitor = nullptr;
bool GFinalized = false;

void MakeMonitorPossiblyEnabled()
{
  FileMonitor().MakePossiblyEnabled();
}

} // namespace

std::string NormalizeWatchedUrl(const std::string &Url)
{
  const std::string result = ResolveZelmarDataUrl(AbsoluteUri(Url));
  return UriToFilenameSafe(result).empty() ? std::string() : result;
}

Double LastModifiedTime(const std::string &Url)
{
  const std::string fileName = UriToFilenameSafe(Url);
  if (fileName.empty()) {
    WriteWarning(Category,
                 FormatWithDot("Cannot get last modified time of URL \"%s\", it is not a regular file",
                               {UriDisplay(Url)}));
    return 0;
  }
  struct stat st;
  if (stat(fileName.c_str(), &st) != 0) {
    // A missing file is normal (deleted, or not created yet); other failures are not.
    if (errno != ENOENT && errno != ENOTDIR)
      WriteWarning(
          Category,
          FormatWithDot("Cannot get last modified time of URL \"%s\", it will not be watched reliably",
                        {UriDisplay(Url)}));
    return 0;
  }
  return static_cast<Double>(st.st_mtim.tv_sec) + static_cast<Double>(st.st_mtim.tv_nsec) * 1e-9;
}

TZelmarFileMonitor::~TZelmarFileMonitor() = default;

void TZelmarFileMonitor::MakePossiblyEnabled()
{
  if (FWatchCalled && !FPossiblyEnabled)
    throw Exception(
        "Too late to call FileMonitor.MakePossiblyEnabled, some file already called Watch (and we "
        "optimized it out, assuming FileMonitor.PossiblyEnabled = false).");
  FPossiblyEnabled = true;
}

void TZelmarFileMonitor::SetEnabled(bool Value)
{
  if (FEnabled == Value)
    return;
  FEnabled = Value;
  if (Value)
    CheckChanges();
}

bool TZelmarFileMonitor::Watch(const std::string &Url, const TSimpleNotifyEvent &Callback)
{
  FWatchCalled = true;
  if (!FPossiblyEnabled)
    return false;
  const std::string key = NormalizeWatchedUrl(Url);
  if (key.empty())
    return false;
  auto it = FFiles.find(key);
  if (it == FFiles.end()) {
    auto info = std::make_unique<TFileInfo>();
    info->Url = key;
    info->LastModified = LastModifiedTime(key);
    it = FFiles.emplace(key, std::move(info)).first;
  }
  it->second->OnChanged.Add(Callback);
  return true;
}

void TZelmarFileMonitor::UnwatchCore(const std::string &Url, const TSimpleNotifyEvent &Callback)
{
  if (!FPossiblyEnabled)
    return;
  const std::string key = NormalizeWatchedUrl(Url);
  auto it = FFiles.find(key);
  if (it == FFiles.end()) {
    WriteWarning(
        Category,
        FormatWithDot("Cannot unwatch URL \"%s\" (resolves to \"%s\" now), as it was not watched.\nThis "
                      "can happen if you change ApplicationDataOverride at run-time, in this case make "
                      "sure that watching and unwatching happen with the same ApplicationDataOverride "
                      "value.",
                      {UriDisplay(Url), UriDisplay(key)}));
    return;
  }
  TFileInfo &info = *it->second;
  if (info.CallbackDepth > 0) {
    info.OnChanged.SafeRemove(Callback);
    return;
  }
  info.OnChanged.Remove(Callback);
  if (info.OnChanged.Empty())
    FFiles.erase(it);
}

void TZelmarFileMonitor::Unwatch(const std::string &Url, const TSimpleNotifyEvent &Callback)
{
  if (GFinalized) {
    WriteLog(Category, "Unwatching URL \"" + Url +
                           "\" after finalization of this unit is done, this is normal -> ignoring");
    return;
  }
  FileMonitor().UnwatchCore(Url, Callback);
}

void TZelmarFileMonitor::FireChanged(TFileInfo &Info)
{
  ++Info.CallbackDepth;
  try {
    Info.OnChanged.CallAll();
  } catch (...) {
    --Info.CallbackDepth;
    throw;
  }
  if (--Info.CallbackDepth == 0)
    Info.OnChanged.Pack();
}

void TZelmarFileMonitor::CheckFileChanged(TFileInfo &Info, bool Notify)
{
  const Double t = LastModifiedTime(Info.Url);
  if (Notify && t != Info.LastModified) {
    Info.LastModified = t;
    FireChanged(Info);
    WriteLog(Category,
             FormatWithDot("Notified about change of URL \"%s\" because last modification time changed",
                           {UriDisplay(Info.Url)}));
  }
  Info.LastModified = t;
}

void TZelmarFileMonitor::CheckChanges()
{
  if (!FPossiblyEnabled || !FEnabled)
    return;
  // Callbacks may watch and unwatch: an entry whose callbacks run is never
  // erased, and std::map keeps the other positions valid.
  for (auto it = FFiles.begin(); it != FFiles.end(); ++it)
    CheckFileChanged(*it->second, true);
}

void TZelmarFileMonitor::Changed(const std::string &Url)
{
  if (!FPossiblyEnabled || !FEnabled)
    return;
  auto it = FFiles.find(NormalizeWatchedUrl(Url));
  if (it == FFiles.end())
    return;
  TFileInfo &info = *it->second;
  CheckFileChanged(info, false);
  FireChanged(info);
  WriteLog(Category, "Notified about change of URL \"" + Url + "\" because changed explicitly by the editor");
}

TZelmarFileMonitor &FileMonitor()
{
  if (GFinalized) {
    if (!GLateFileMonitor) {
      WriteWarningUncategorized(
          "Accessing FileMonitor singleton after finalization of this unit is done. We create a new "
          "instance, "
          "empty, that will leak. You should avoid this situation, following the pattern of class method "
          "\"TZelmarFileMonitor.Unwatch\".");
      GLateFileMonitor = new TZelmarFileMonitor();
    }
    return *GLateFileMonitor;
  }
  if (!GFileMonitor)
    GFileMonitor = std::make_unique<TZelmarFileMonitor>();
  return *GFileMonitor;
}

void InitializeFileMonitor()
{
  GFinalized = false;
  ApplicationProperties().AddInitializeDebugCallback(TProcedure::Function(&MakeMonitorPossiblyEnabled));
}

void FinalizeFileMonitor()
{
  GFileMonitor.reset();
  GFinalized = true;
}

void TUrlWatch::Init(const TSimpleNotifyEvent &ChangedCallback)
{
  Watching = false;
  OnChanged = ChangedCallback;
}

void TUrlWatch::Unwatch(const std::string &Url)
{
  if (Watching) {
    TZelmarFileMonitor::Unwatch(Url, OnChanged);
    Watching = false;
  }
}

void TUrlWatch::ChangeUrl(std::string &UrlField, const std::string &NewUrl)
{
  if (NewUrl == UrlField)
    return;
  Unwatch(UrlField);
  UrlField = NewUrl;
  if (!NewUrl.empty())
    Watching = FileMonitor().Watch(NewUrl, OnChanged);
}

} // namespace zelmar
