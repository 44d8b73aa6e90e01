#include "engine/files/files_initialization.h"

#include "engine/base/url_services.h"
#include "engine/files/data_directory_information.h"
#include "engine/files/data_locations.h"
#include "engine/files/design_translation.h"
#include "engine/files/download.h"
#include "engine/files/file_monitor.h"
#include "engine/files/find_files.h"
#include "engine/files/http_reader.h"
#include "engine/files/memory_filesystem.h"
#include "engine/files/mime_types.h"
#include "engine/files/serializable_components.h"
#include "engine/files/uri.h"
#include "engine/files/url_protocols.h"
#include "engine/files/user_config.h"

namespace zelmar {

namespace {

TUrlServices FilesUrlServices()
{
  TUrlServices s;
  s.UriExists = &UriExists;
  s.FindFiles = static_cast<Integer (*)(const std::string &, const std::string &, bool, TFoundFileProc,
                                        void *, TFindFilesOptions)>(&FindFiles);
  s.DownloadWithMimeType = [](const std::string &Url, std::string &MimeType) {
    return zelmar::DownloadWithMimeType(Url, {}, MimeType);
  };
  s.UrlSaveStream = [](const std::string &Url) { return zelmar::UrlSaveStream(Url); };
  s.UriExtractAnchor = &UriExtractAnchor;
  s.UriToFilenameSafe = &UriToFilenameSafe;
  s.ExtractUriName = &ExtractUriName;
  s.UriDisplay = [](const std::string &Url) { return zelmar::UriDisplay(Url); };
  return s;
}

} // namespace

void InitializeZelmarFiles()
{
  RegisteredProtocols();
  UriMimeExtensions();
  SetUrlServices(FilesUrlServices());
  InitializeSerializableComponents();
  // After a shutdown and a new start the monitor is usable again (a scene's Url is watched).
  InitializeFileMonitor();
}

void FinalizeZelmarFiles()
{
  // The user configuration is written first: its final save notifies the file monitor.
  FinalizeUserConfig();
  FinalizeFileMonitor();
  FinalizeDesignTranslation();
  FinalizeSerializableComponents();
  ResetUrlServices();
  FinalizeHttpReader();
  FinalizeUriMimeExtensions();
  FinalizeDataLocations();
  FinalizeWebConfig();
  FinalizeDataDirectoryInformation();
  FinalizeRegisteredProtocols();
}

} // namespace zelmar
