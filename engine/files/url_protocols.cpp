/*
 * Keeps one table of URL protocols, each entry holding the handlers that read, write, test
 * existence and give the MIME type, and implements the handlers of the built-in protocols. The
 * table is built on the first call of RegisteredProtocols, and lookup, registration and removal by
 * name all go through that call. A handler left unset means the protocol does not offer that
 * operation through it. The handlers keep no state of their own: each works from the URL it is
 * given.
 */
#include "engine/files/url_protocols.h"

#include <filesystem>

#include <sys/stat.h>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/files/data_directory_information.h"
#include "engine/files/data_locations.h"
#include "engine/files/data_uri.h"
#include "engine/files/http_reader.h"
#include "engine/files/memory_filesystem.h"
#include "engine/files/mime_types.h"
#include "engine/files/save_file_stream.h"

namespace zelmar {

namespace {

// Empty until first use and again after FinalizeRegisteredProtocols. A later call then builds a
// fresh table with the built-in protocols only, so protocols added by RegisterUrlProtocol must be
// registered again.
TGlobalOwner<TRegisteredProtocols> Registry;

// Changes only the bytes A to Z, whatever the locale, so the bytes of UTF-8 names pass through
// intact.
std::string LowerCaseAscii(std::string S)
{
  for (char &c : S)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 32);
  return S;
}

// Both the setter and the getter of MimeTypeFromUrlExtension build the event here, so the getter's
// comparison recognises what the setter stored.
TUrlMimeTypeEvent ExtensionMimeTypeEvent()
{
  return TUrlMimeTypeEvent::Function(&TUrlFile::MimeType);
}

// Fills the table passed in and must not call RegisterUrlProtocol or RegisteredProtocols: Registry
// is still empty at this point, so they would start building the table again without end.
void RegisterBuiltInProtocols(TRegisteredProtocols &R)
{
  using R_ = TUrlReadEvent;
  using W_ = TUrlWriteEvent;
  using E_ = TUrlExistsEvent;
  using M_ = TUrlMimeTypeEvent;
  for (const char *name : {"http", "https"}) {
    TRegisteredProtocol *p = R.Add(name);
    // http and https get a reader factory instead of a ReadEvent.
    p->AsynchronousReader = &TFpHttpClientReader::Create;
    p->SetMimeTypeFromUrlExtension(true);
  }
  // The empty name serves URLs without a protocol, for which UriProtocol returns an empty string;
  // they behave as file: URLs.
  for (const char *name : {"", "file"}) {
    TRegisteredProtocol *p = R.Add(name);
    p->ReadEvent = R_::Function(&TUrlFile::Read);
    p->WriteEvent = W_::Function(&TUrlFile::Write);
    p->ExistsEvent = E_::Function(&TUrlFile::Exists);
    p->SetMimeTypeFromUrlExtension(true);
  }
  TRegisteredProtocol *p = R.Add("zelmar-config");
  p->ExistsEvent = E_::Function(&TUrlZelmarConfig::Exists);
  p->SetMimeTypeFromUrlExtension(true);
  p = R.Add("zelmar-data");
  p->ExistsEvent = E_::Function(&TUrlZelmarData::Exists);
  p->SetMimeTypeFromUrlExtension(true);
  p = R.Add("data");
  p->ReadEvent = R_::Function(&TUrlData::Read);
  p->ExistsEvent = E_::Function(&TUrlData::Exists);
  p->MimeTypeEvent = M_::Function(&TUrlData::MimeType);
  for (const char *name : {"ecmascript", "javascript", "vrmlscript"}) {
    p = R.Add(name);
    p->ReadEvent = R_::Function(&TUrlEcmaScript::Read);
    p->MimeTypeEvent = M_::Function(&TUrlEcmaScript::MimeType);
  }
  for (const char *name : {"zelmarscript", "brennscript"}) {
    p = R.Add(name);
    p->ReadEvent = R_::Function(&TUrlZelmarScript::Read);
    p->MimeTypeEvent = M_::Function(&TUrlZelmarScript::MimeType);
  }
  p = R.Add("compiled");
  p->ReadEvent = R_::Function(&TUrlCompiled::Read);
  p->MimeTypeEvent = M_::Function(&TUrlCompiled::MimeType);
}

// The URL text after the colon is itself the content: "javascript:f()" gives a stream holding
// "f()". No percent-decoding is done here.
TStreamPtr ScriptStream(const std::string &Url)
{
  return std::make_unique<TStringStream>(UriDeleteProtocol(Url));
}

} // namespace

// TRegisteredProtocol --------------------------------------------------------

bool TRegisteredProtocol::MimeTypeFromUrlExtension() const
{
  return MimeTypeEvent == ExtensionMimeTypeEvent();
}

void TRegisteredProtocol::SetMimeTypeFromUrlExtension(bool Value)
{
  // False clears the event, whichever handler was set before; ProtocolMimeType then warns and
  // returns an empty type.
  MimeTypeEvent = Value ? ExtensionMimeTypeEvent() : TUrlMimeTypeEvent();
}

// TRegisteredProtocols -------------------------------------------------------

TRegisteredProtocol *TRegisteredProtocols::Find(const std::string &Name) const
{
  return FItems.FindName(Name);
}

TRegisteredProtocol *TRegisteredProtocols::Add(const std::string &Name)
{
  if (Find(Name))
    throw EProtocolAlreadyRegistered(FormatWithDot("URL protocol \"%s\" is already registered", {Name}));
  // The empty name is let through explicitly because URIValidProtocol refuses it, yet the built-in
  // table needs it.
  if (!Name.empty() && !URIValidProtocol(Name))
    throw Exception(FormatWithDot(
        "URL protocol name \"%s\" is invalid (see URIValidProtocol for the requirements on protocol name)",
        {Name}));
  auto p = std::make_unique<TRegisteredProtocol>();
  // Stored in lower case to match UriProtocol, which lower-cases the names used for lookup.
  p->Name = LowerCaseAscii(Name);
  // The list takes ownership; the caller gets a borrowed pointer that must not be used after the
  // entry is removed.
  return &FItems.Add(std::move(p));
}

void TRegisteredProtocols::Remove(TRegisteredProtocol *Protocol)
{
  FItems.Remove(Protocol);
}

TRegisteredProtocols &RegisteredProtocols()
{
  if (!Registry) {
    auto r = std::make_unique<TRegisteredProtocols>();
    // Registry is set only once the table is complete, so an exception while filling it leaves no
    // half-built table behind.
    RegisterBuiltInProtocols(*r);
    Registry = std::move(r);
  }
  return *Registry;
}

TRegisteredProtocol *RegisterUrlProtocol(const std::string &Name, TUrlReadEvent ReadEvent,
                                         TUrlWriteEvent WriteEvent, bool MimeTypeFromUrlExtension)
{
  // Add throws on a duplicate or invalid name before any handler is set, so an existing entry is
  // not altered.
  TRegisteredProtocol *p = RegisteredProtocols().Add(Name);
  p->ReadEvent = ReadEvent;
  p->WriteEvent = WriteEvent;
  p->SetMimeTypeFromUrlExtension(MimeTypeFromUrlExtension);
  return p;
}

TRegisteredProtocol *FindUrlProtocol(const std::string &Name)
{
  return RegisteredProtocols().Find(Name);
}

bool IsRegisteredUrlProtocol(const std::string &Name)
{
  return FindUrlProtocol(Name) != nullptr;
}

void UnregisterUrlProtocol(const std::string &Name)
{
  // An unknown name is ignored without an error.
  if (TRegisteredProtocol *p = FindUrlProtocol(Name))
    RegisteredProtocols().Remove(p);
}

std::string ProtocolMimeType(const std::string &Url, bool &Gzipped)
{
  Gzipped = false;
  const std::string protocol = UriProtocol(Url);
  const TRegisteredProtocol *p = FindUrlProtocol(protocol);
  // An unregistered protocol and a registered one without a MIME handler end in the same warning
  // and empty result.
  if (p && p->MimeTypeEvent)
    return p->MimeTypeEvent(Url, Gzipped);
  WriteWarning("", FormatWithDot("Querying MIME type for URL protocol \"%s\" not supported", {protocol}));
  return "";
}

void CheckFileAccessSafe(const std::string &Url)
{
  // This only warns; the caller goes on to open the file.
  if (!ApplicationProperties().FileAccessReliable())
    WriteWarning("", FormatWithDot("Opening file \"%s\" before the Application.OnInitialize was called. This "
                                   "is not reliable on mobile "
                                   "platforms (Android, iOS). This usually happens if you open a file from "
                                   "the \"initialization\" section of "
                                   "a unit. You should do it in Application.OnInitialize instead.",
                                   {UriDisplay(Url)}));
}

void FinalizeRegisteredProtocols()
{
  Registry.reset();
}

// TUrlFile -------------------------------------------------------------------

TStreamPtr TUrlFile::Read(const std::string &Url, std::string &MimeType)
{
  CheckFileAccessSafe(Url);
  const std::string name = UriToFilenameSafe(Url);
  if (name.empty())
    throw EDownloadError(FormatWithDot("Cannot convert URL \"%s\" to filename", {UriDisplay(Url)}));
  auto s = std::make_unique<TFileStream>(name, fmOpenRead | fmShareDenyWrite);
  MimeType = UriMimeType(Url);
  return s;
}

TStreamPtr TUrlFile::Write(const std::string &Url)
{
  const std::string name = UriToFilenameSafe(Url);
  if (name.empty())
    throw ESaveError(FormatWithDot("Cannot convert URL to a filename: \"%s\"", {UriDisplay(Url)}));
  const size_t slash = name.rfind('/');
  // Keeps the slash: "a/b/c.txt" gives "a/b/". A bare file name gives an empty string, and no
  // directory is created.
  const std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  if (!dir.empty()) {
    std::error_code ec;
    // The error code overload reports failure without throwing, and the code is not examined: the
    // stat below decides, so a directory that already exists is accepted.
    std::filesystem::create_directories(dir, ec);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      throw Exception(FormatWithDot("Cannot create directory \"%s\" for filename \"%s\"", {dir, name}));
  }
  return std::make_unique<TSaveFileStream>(name);
}

TUriExists TUrlFile::Exists(const std::string &Url)
{
  const std::string name = UriToFilenameSafe(Url);
  if (name.empty()) {
    WriteWarning("", "UriExists value for empty URL is not defined");
    return ueUnknown;
  }
  struct stat st;
  // Every stat failure counts as not existing, not just a missing entry.
  if (stat(name.c_str(), &st) != 0)
    return ueNotExists;
  return S_ISDIR(st.st_mode) ? ueDirectory : ueFile;
}

std::string TUrlFile::MimeType(const std::string &Url, bool &Gzipped)
{
  Gzipped = false;
  // The decoded last segment is lower-cased, so "Model.GLTF" is looked up as ".gltf".
  const std::string name = LowerCaseAscii(ParseUri(Url, true).Document);
  if (name == ".gitignore")
    return "text/plain";
  auto extensionOf = [](const std::string &N) -> std::string {
    const size_t dot = N.rfind('.');
    // A leading dot does not start an extension, which is why ".gitignore" is handled by its full
    // name above.
    return (dot == std::string::npos || dot == 0) ? std::string() : N.substr(dot);
  };
  const std::string ext = extensionOf(name);
  const TMimeExtensionMap &map = UriMimeExtensions();
  if (ext == ".gz") {
    // For "scene.x3d.gz", dropping the 3 bytes of ".gz" leaves "scene.x3d", and the type of ".x3d"
    // is returned with Gzipped set. If the inner extension is missing or unknown, the lookup below
    // tries ".gz" itself.
    const std::string inner = extensionOf(name.substr(0, name.size() - 3));
    if (!inner.empty())
      if (const std::string *mime = map.Find(inner)) {
        Gzipped = true;
        return *mime;
      }
  }
  const std::string *mime = map.Find(ext);
  if (!mime)
    return "";
  // Reached only for an extension found in the map; these four mark content that is compressed.
  Gzipped = ext == ".wrz" || ext == ".x3dvz" || ext == ".x3dz" || ext == ".gz";
  return *mime;
}

// Engine schemes ---------------------------------------------------------------

TUriExists TUrlZelmarData::Exists(const std::string &Url)
{
  // With directory information in use, the answer comes from its entries alone, and the URL is not
  // resolved.
  if (UseDataDirectoryInformation()) {
    const TDirectoryInformation::TEntry *e = DataDirectoryInformation()->FindEntry(UrlToPathInArchive(Url));
    if (!e)
      return ueNotExists;
    return dynamic_cast<const TDirectoryInformation::TDirectory *>(e) ? ueDirectory : ueFile;
  }
  return UriExists(ResolveZelmarDataUrl(Url));
}

TUriExists TUrlZelmarConfig::Exists(const std::string &Url)
{
  return UriExists(ResolveZelmarConfigUrl(Url, true));
}

// data: ----------------------------------------------------------------------

TStreamPtr TUrlData::Read(const std::string &Url, std::string &MimeType)
{
  TDataURI d;
  d.SetUri(Url);
  // An invalid URI throws here, while MimeType below answers it with an empty string.
  if (!d.Valid())
    throw EDownloadError("Invalid data: URI scheme");
  MimeType = d.MimeType();
  return d.ExtractStream();
}

std::string TUrlData::MimeType(const std::string &Url, bool &Gzipped)
{
  Gzipped = false;
  TDataURI d;
  d.SetUri(Url);
  return d.Valid() ? d.MimeType() : "";
}

TUriExists TUrlData::Exists(const std::string &)
{
  // The data is part of the URL, so there is nothing to look up. The URI is not parsed, so a
  // malformed one also gives ueFile and fails only in Read.
  return ueFile;
}

// Script text ------------------------------------------------------------------

TStreamPtr TUrlEcmaScript::Read(const std::string &Url, std::string &MimeType)
{
  // The type is fixed by the protocol and must stay the same as the one MimeType returns; the
  // script handlers below follow the same pattern.
  MimeType = "application/javascript";
  return ScriptStream(Url);
}

std::string TUrlEcmaScript::MimeType(const std::string &, bool &Gzipped)
{
  Gzipped = false;
  return "application/javascript";
}

TStreamPtr TUrlZelmarScript::Read(const std::string &Url, std::string &MimeType)
{
  MimeType = "text/x-zelmarscript";
  return ScriptStream(Url);
}

std::string TUrlZelmarScript::MimeType(const std::string &, bool &Gzipped)
{
  Gzipped = false;
  return "text/x-zelmarscript";
}

TStreamPtr TUrlCompiled::Read(const std::string &Url, std::string &MimeType)
{
  MimeType = "text/x-zelmar-compiled";
  return ScriptStream(Url);
}

std::string TUrlCompiled::MimeType(const std::string &, bool &Gzipped)
{
  Gzipped = false;
  return "text/x-zelmar-compiled";
}

} // namespace zelmar
