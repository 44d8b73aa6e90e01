// TZelmarConfig: loading with recovery, saving, listeners.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include <sys/stat.h>

#include "engine/base/application_properties.h"
#include "engine/base/file_utils.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/config.h"
#include "engine/files/data_locations.h"
#include "engine/files/save_file_stream.h"
#include "engine/files/uri.h"

namespace zelmar {

namespace {

/* Raises EInOutError when the local file of Url exists in a form that cannot
   be read as a file: a directory or other non-regular file, a path through a
   non-directory, no permission. An absent file (first run) is fine. */
void CheckConfigFileReadable(const std::string &Url)
{
  // With no local file name there is nothing to stat, so the check passes and SetUrlCore alone
  // decides whether the load works.
  const std::string fileName = UriToFilenameSafe(Url);
  if (fileName.empty())
    return;
  struct stat st;
  if (stat(fileName.c_str(), &st) != 0) {
    // errno is copied at once, because building the message calls library functions that may
    // change it.
    const int error = errno;
    // ENOENT also covers a missing parent directory, so a first run without a configuration folder
    // passes. EACCES and ENOTDIR go on to the throw.
    if (error == ENOENT)
      return;
    throw EInOutError(FormatWithDot("Cannot read file \"%s\": %s", {fileName, std::strerror(error)}), error);
  }
  if (!S_ISREG(st.st_mode))
    throw EInOutError(FormatWithDot("Cannot read file \"%s\": it is not a regular file", {fileName}),
                      S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
}

} // namespace

void TZelmarConfigEventList::ExecuteAll(TZelmarConfig &Config) const
{
  CallEach(false, Config);
}

TZelmarConfig::TZelmarConfig(TComponent *AOwner) : TXMLConfig(AOwner) {}

TZelmarConfig::~TZelmarConfig() = default;

void TZelmarConfig::FinishLoad(const std::string &LogMessage)
{
  // The listeners run before the flag is set. During the first load they still see IsLoaded()
  // false, so a listener added by one of them is not called at once by AddLoadListener.
  FLoadListeners.ExecuteAll(*this);
  FIsLoaded = true;
  WriteLog("Config", LogMessage);
}

void TZelmarConfig::Load()
{
  Load("zelmar-config:/" + GetApplicationName() + ".conf");
}

void TZelmarConfig::Load(const std::string &AUrl)
{
  // Cleared here and not in LoadEmpty, which runs below after the name has been set and would
  // otherwise lose it.
  FDamagedFileCopy.clear();
  // Saves of the file cut short (the program killed while saving) leave temporaries.
  if (const std::string FileName = UriToFilenameSafe(ResolveZelmarConfigUrl(AUrl, false)); !FileName.empty())
    RemoveStaleSaveTemporaries(FileName);
  try {
    CheckConfigFileReadable(AUrl);
    // A read that failed before is tried again, even for the same URL.
    SetUrlCore(AUrl, WriteSuspended());
  } catch (const std::exception &E) {
    // Only a file that is surely not a configuration is moved aside. Any other
    // failure (I/O) keeps the file, and nothing is written over it.
    const bool notConfiguration = dynamic_cast<const EXMLReadError *>(&E) != nullptr ||
                                  dynamic_cast<const EXMLConfigError *>(&E) != nullptr;
    if (notConfiguration) {
      // The file is moved before LoadEmpty, since the Flush in there or a later Save may write to
      // the same URL and replace the damaged content.
      FDamagedFileCopy = RenameCorruptedFile(AUrl);
      WriteWarning("UserConfig",
                   "User config in \"" + AUrl + "\" corrupted (will load defaults): " + E.what());
      LoadEmpty(AUrl);
    } else {
      WriteWarning("UserConfig",
                   "User config in \"" + AUrl +
                       "\" cannot be read, the file is kept and will not be overwritten (will load "
                       "defaults): " +
                       E.what());
      LoadEmpty(AUrl);
      // Set last: LoadEmpty starts by flushing the previous document, and a flag set earlier would
      // hold that write back.
      FWriteSuspended = true;
    }
    // LoadEmpty has already called FinishLoad. Going on would run the load listeners a second time
    // and log a successful load.
    return;
  }
  FinishLoad(FormatWithDot("Loaded configuration from \"%s\"", {AUrl}));
}

void TZelmarConfig::LoadFromStream(TStream &Stream, const std::string &AUrl)
{
  // A stream leaves no file to rename or keep, so every standard exception is treated alike,
  // unlike in Load.
  try {
    TXMLConfig::LoadFromStream(Stream, AUrl);
  } catch (const std::exception &E) {
    WriteWarning("UserConfig",
                 std::string("User config in stream corrupted (will load defaults): ") + E.what());
    LoadEmpty(AUrl);
    return;
  }
  FinishLoad(FormatWithDot("Loaded configuration from stream, pretending the Url is \"%s\"", {AUrl}));
}

void TZelmarConfig::LoadFromString(const std::string &Text, const std::string &AUrl)
{
  TStringStream stream(Text);
  LoadFromStream(stream, AUrl);
}

void TZelmarConfig::LoadEmpty(const std::string &AUrl)
{
  // The previous document goes to its own URL first, as with any load.
  try {
    // Flush is used, not Save, so the save listeners do not run and only values already in the
    // document are written. A write error becomes a warning, so that Load can still finish its
    // recovery.
    Flush();
  } catch (const std::exception &E) {
    WriteWarning("Config", "Cannot save configuration to \"" + UriDisplay(Url()) + "\": " + E.what());
  }
  // Replaces the document and Url() together, so the flush and its warning, which need the old
  // ones, must come first.
  ResetDocument(AUrl);
  FinishLoad(FormatWithDot("Loaded configuration from stream, pretending the Url is \"%s\"", {AUrl}));
}

void TZelmarConfig::Save()
{
  // The listeners store their settings now, which may mark the document modified. Testing
  // Modified() before this call would miss those changes.
  FSaveListeners.ExecuteAll(*this);
  // Flush writes nothing while writing is suspended. Without this branch, changed settings would
  // be logged below as "No changes".
  if (WriteSuspended() && Modified() && !Url().empty()) {
    WriteWarning("Config",
                 FormatWithDot("Configuration was not saved to \"%s\": the file could not be read when "
                               "it was loaded, so it is kept as it is",
                               {UriDisplay(Url())}));
    return;
  }
  // A false result can mean an unchanged document or a missing URL; the test of Url() tells the
  // two apart.
  if (Flush())
    WriteLogFormat("Config", "Saving configuration to \"%s\"", {UriDisplay(Url())});
  else if (!Url().empty())
    WriteLogFormat("Config", "No changes in config to save \"%s\"", {UriDisplay(Url())});
  else
    WriteWarning("Config",
                 "Configuration was not saved, because no URL is specified. Call TZelmarConfig.Load or "
                 "explicitly set TZelmarConfig.Url before calling TZelmarConfig.Save.");
}

void TZelmarConfig::SaveToStream(TStream &Stream)
{
  FSaveListeners.ExecuteAll(*this);
  TXMLConfig::SaveToStream(Stream);
  WriteLog("Config", "Saving configuration to stream");
}

std::string TZelmarConfig::SaveToString()
{
  TStringStream stream;
  SaveToStream(stream);
  // Built from pointer and length, so no terminating zero is needed, and copied before the local
  // stream is destroyed.
  return std::string(reinterpret_cast<const char *>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

void TZelmarConfig::AddLoadListener(const TZelmarConfigEvent &Listener)
{
  // The call makes up for the load the listener missed. It comes before Add, so a listener that
  // raises here is not registered.
  if (FIsLoaded)
    Listener(*this);
  FLoadListeners.Add(Listener);
}

void TZelmarConfig::AddSaveListener(const TZelmarConfigEvent &Listener)
{
  FSaveListeners.Add(Listener);
}

void TZelmarConfig::RemoveLoadListener(const TZelmarConfigEvent &Listener)
{
  FLoadListeners.Remove(Listener);
}

void TZelmarConfig::RemoveSaveListener(const TZelmarConfigEvent &Listener)
{
  FSaveListeners.Remove(Listener);
}

std::string TZelmarConfig::RenameCorruptedFile(const std::string &AUrl)
{
  const std::string fileName = UriToFilenameSafe(AUrl);
  if (fileName.empty() || !IsRegularFile(fileName))
    return "";
  // A free number is needed because rename replaces an existing target on POSIX systems, which
  // would destroy an earlier damaged copy.
  const std::string newName = NextFreeFileName(fileName, ".corrupted.%d");
  if (std::rename(fileName.c_str(), newName.c_str()) == 0) {
    WriteLog("UserConfig", "Renamed corrupted user config file \"" + fileName + "\" to \"" + newName + "\"");
    return newName;
  }
  // Only a warning, because Load calls this inside its catch block, where an exception would skip
  // loading the defaults.
  WriteWarning("UserConfig",
               "Cannot rename corrupted user config file \"" + fileName + "\" to \"" + newName + "\"");
  return "";
}

} // namespace zelmar
