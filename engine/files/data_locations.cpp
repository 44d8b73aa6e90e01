/*
 * Turns zelmar-data: and zelmar-config: URLs into real locations, and real locations back into
 * such URLs. A URL is decoded to a relative path, its dot segments are resolved, and the path is
 * encoded again and appended to a base location. The data base is detected on first use and cached
 * in file-level state, together with the archive that may back it, until FinalizeDataLocations
 * clears both. An override takes precedence without touching that cache. The configuration base is
 * worked out anew on each call.
 */
#include "engine/files/data_locations.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <strings.h>
#include <sys/stat.h>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/global_owner.h"
#include "engine/files/find_files.h"
#include "engine/files/uri.h"
#include "engine/files/zip.h"

namespace zelmar {

// Read only by ResolveZelmarDataUrl. When true, each lookup lists one directory per path component
// and raises if a name is missing or ambiguous.
bool ZelmarDataIgnoreCase = false;

namespace {

// Becomes true only after DataLocation is filled, so a detection that raises is tried again by the
// next call.
bool DataDetected = false;
std::string DataLocation;
// Must stay open as long as DataLocation points into its protocol.
TGlobalOwner<TZelmarZip> PackedDataZip;

bool DirectoryExists(const std::string &Name)
{
  struct stat st;
  return stat(Name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExistsFollowingLinks(const std::string &Name)
{
  struct stat st;
  return stat(Name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string S)
{
  if (S.empty() || S.back() != '/')
    S += '/';
  return S;
}

std::string HomeWithSlash()
{
  const char *h = std::getenv("HOME");
  // Without HOME the result is "/", so detection then tries /.local/share/ followed by the
  // application name.
  return WithSlash(h ? h : "");
}

std::string CurrentDirectoryWithSlash()
{
  // The error_code form does not raise when the working directory cannot be determined, for
  // instance because it was deleted; "/" is used then.
  std::error_code ec;
  const std::string d = std::filesystem::current_path(ec).string();
  return WithSlash(ec ? "/" : d);
}

/* Opens Dir + <application name>_data.zip, when it is a file, as the
   protocol "zelmar-internal-data-packed"; returns that protocol's root URL,
   or empty when there is no such file. */
std::string OpenPackedDataZip(const std::string &Dir)
{
  const std::string fileName = Dir + GetApplicationName() + "_data.zip";
  if (!FileExistsFollowingLinks(fileName))
    return "";
  auto zip = std::make_unique<TZelmarZip>();
  // The new archive is opened first, so a failed Open leaves the old one in place. The old one is
  // released before the registration because both use the same protocol name.
  zip->Open(FilenameToUriSafe(fileName));
  PackedDataZip.reset(); // a previous detection's archive
  zip->RegisterUrlProtocol("zelmar-internal-data-packed");
  PackedDataZip = std::move(zip);
  return "zelmar-internal-data-packed:/";
}

std::string DetectDataPath()
{
  const std::string name = GetApplicationName();
  const std::string candidates[] = {
      HomeWithSlash() + ".local/share/" + name + "/",
      "/usr/local/share/" + name + "/",
      "/usr/share/" + name + "/",
      CurrentDirectoryWithSlash() + "data/",
  };
  // The first directory that exists wins, whatever it holds: with both /usr/share/app/ and ./data/
  // present, ./data/ is ignored.
  for (const auto &c : candidates)
    if (DirectoryExists(c))
      return c;
  const std::string packed = OpenPackedDataZip(CurrentDirectoryWithSlash());
  if (!packed.empty())
    return packed;
  // The last resort is not checked for any content, so detection always yields a location and
  // absent files show up only when opened.
  return CurrentDirectoryWithSlash();
}

/* Path and document of a URL, decoded, without one leading "/", normalised. */
std::string EnginePathOfUrl(const std::string &Url)
{
  const TUriParts p = ParseUri(Url, true);
  std::string path = p.Path + p.Document;
  if (path.starts_with("/"))
    path.erase(0, 1);
  // Normalising after decoding means that dots written as %2E count as dots too.
  return NormalizeRelativePath(path);
}

std::string FixDataPathCase(const std::string &RelPath)
{
  std::string directory = UriIncludeSlash(ApplicationDataCore(""));
  std::string result;
  size_t p = 0;
  bool first = true;
  // For "Textures/Wood.PNG" stored as textures/wood.png, the first round finds "textures" and the
  // second lists that directory and finds "wood.png". The <= allows one more round for the empty
  // part after a trailing slash.
  while (p <= RelPath.size()) {
    size_t q = RelPath.find('/', p);
    if (q == std::string::npos)
      q = RelPath.size();
    const std::string component = RelPath.substr(p, q - p);
    p = q + 1;
    if (q == RelPath.size() && component.empty() && !first)
      break; // the trailing "/"
    std::string found;
    std::unique_ptr<TFileInfoList> list(FindFilesList(directory, "*", true, {}));
    for (const TFileInfo &f : *list) {
      if (strcasecmp(f.Name.c_str(), component.c_str()) != 0)
        continue;
      // Two entries that differ only in case raise even when one of them matches the request
      // exactly.
      if (!found.empty())
        throw Exception(FormatWithDot("Ambiguous files found in directory \"%s\": \"%s\" and \"%s\" (and "
                                      "ZelmarDataIgnoreCase was used)",
                                      {ExtractUriPath(f.Url), f.Name, found}));
      found = f.Name;
    }
    if (found.empty())
      throw Exception(
          FormatWithDot("Cannot find file \"%s\" in directory \"%s\" (even with case-insensitive search, "
                        "because ZelmarDataIgnoreCase was used)",
                        {component, directory}));
    // directory is a URL and needs encoding, but result stays plain, because ApplicationDataCore
    // encodes it later. Encoding it here as well would turn a space into %2520.
    directory = UriIncludeSlash(directory) + UriEncodePath(found);
    result = first ? found : result + "/" + found;
    first = false;
  }
  return RelPath.ends_with("/") ? UriIncludeSlash(result) : result;
}

} // namespace

std::string NormalizeRelativePath(const std::string &Path)
{
  if (Path.find('.') == std::string::npos)
    return Path;
  std::vector<std::string> segments;
  size_t p = 0;
  const bool trailing =
      Path.ends_with("/") || Path == "." || Path == ".." || Path.ends_with("/.") || Path.ends_with("/..");
  while (p <= Path.size()) {
    size_t q = Path.find('/', p);
    if (q == std::string::npos)
      q = Path.size();
    const std::string seg = Path.substr(p, q - p);
    // A ".." with nothing left to remove is dropped, so "a/../../b.png" gives "b.png" and the
    // result does not climb above its base.
    if (seg == "..") {
      if (!segments.empty())
        segments.pop_back();
    } else if (seg != "." && !(seg.empty() && q == Path.size()))
      segments.push_back(seg);
    p = q + 1;
  }
  std::string r;
  for (size_t i = 0; i < segments.size(); ++i)
    r += (i ? "/" : "") + segments[i];
  // "a/b/.." gives "a/", still a directory, while "a/.." gives an empty path, since a lone "/"
  // would no longer be relative.
  if (trailing && !r.empty())
    r += "/";
  return r;
}

std::string ApplicationDataCore(const std::string &Path)
{
  std::string location;
  // Read on every call and never cached, so changing the override takes effect at once.
  if (!ApplicationDataOverride().empty())
    location = ApplicationDataOverride();
  else {
    if (Path.find('\\') != std::string::npos)
      WriteWarning(
          "ResolveZelmarDataUrl",
          "Do not use backslashes (or a PathDelim constant) in the ApplicationDataCore parameter. The "
          "ApplicationDataCore parameter should be a relative URL, with components separated by slash "
          "(\"/\"), "
          "regardless of the OS. Path given was: " +
              Path);
    if (!DataDetected) {
      const std::string dir = DetectDataPath();
      // Detection returns either a plain directory name or the packed archive's URL; only the
      // former lacks a protocol and needs converting.
      DataLocation = UriProtocol(dir).empty() ? FilenameToUriSafe(dir) : dir;
      WriteLog("Path", FormatWithDot("Program data path detected as \"%s\"", {DataLocation}));
      DataDetected = true;
    }
    location = DataLocation;
  }
  // Joined without adding a slash, so the location, an override included, has to end in one.
  return location + UriEncodePath(Path);
}

std::string ResolveZelmarDataUrl(const std::string &Url)
{
  if (UriProtocol(Url) != "zelmar-data")
    return Url;
  std::string path = EnginePathOfUrl(Url);
  if (ZelmarDataIgnoreCase)
    path = FixDataPathCase(path);
  return ApplicationDataCore(path);
}

std::string ApplicationConfigCore(const std::string &Path)
{
  if (!ApplicationConfigOverride().empty())
    return ApplicationConfigOverride() + UriEncodePath(Path);
  if (!ApplicationProperties().FileAccessReliable())
    WriteWarning("", FormatWithDot("Using zelmar-config with path \"%s\" before the Application.OnInitialize "
                                   "was called. This is not reliable "
                                   "on mobile platforms (Android, iOS). This usually happens if you open a "
                                   "file from the \"initialization\" "
                                   "section of a unit. You should do it in Application.OnInitialize instead.",
                                   {Path}));
  const char *xdg = std::getenv("XDG_CONFIG_HOME");
  // An empty XDG_CONFIG_HOME counts as unset. With /tmp/c, application "app" and path "a.conf" the
  // file is /tmp/c/app/a.conf.
  const std::string base = (xdg && *xdg) ? WithSlash(xdg) : HomeWithSlash() + ".config/";
  return FilenameToUriSafe(base + GetApplicationName() + "/" + Path);
}

std::string ResolveZelmarConfigUrl(const std::string &Url, bool ForReading)
{
  if (UriProtocol(Url) != "zelmar-config")
    return Url;
  const std::string path = EnginePathOfUrl(Url);
  std::string result = ApplicationConfigCore(path);
  // The fallback serves reading only, so writes go to the main location. If neither place has the
  // file, the main URL is returned.
  if (ForReading && !ApplicationConfigFallback().empty() && UriProtocol(result) == "file" &&
      UriProtocol(ApplicationConfigFallback()) == "file" &&
      !FileExistsFollowingLinks(UriToFilenameSafe(result))) {
    const std::string candidate = ApplicationConfigFallback() + UriEncodePath(path);
    if (FileExistsFollowingLinks(UriToFilenameSafe(candidate)))
      result = candidate;
  }
  return result;
}

std::string MaybeUseDataProtocol(const std::string &Url)
{
  const std::string prefix = ResolveZelmarDataUrl("zelmar-data:/");
  if (Url.starts_with(prefix))
    return "zelmar-data:/" + Url.substr(prefix.size());
  return Url;
}

std::string MaybeUseConfigProtocol(const std::string &Url)
{
  // Passing false keeps the fallback out of the prefix, so a URL inside the fallback location is
  // returned unchanged.
  const std::string prefix = ResolveZelmarConfigUrl("zelmar-config:/", false);
  if (Url.starts_with(prefix))
    return "zelmar-config:/" + Url.substr(prefix.size());
  return Url;
}

std::string RelativeToZelmarDataUrl(const std::string &Url, bool &IsInData)
{
  const std::string resolved = ResolveZelmarDataUrl(AbsoluteUri(Url));
  const std::string prefix = ResolveZelmarDataUrl("zelmar-data:/");
  // Case is ignored here, unlike in MaybeUseDataProtocol. When the prefix does not match, the
  // caller gets Url back as given, not the resolved form.
  IsInData =
      resolved.size() >= prefix.size() && strncasecmp(resolved.c_str(), prefix.c_str(), prefix.size()) == 0;
  return IsInData ? resolved.substr(prefix.size()) : Url;
}

// "/proj/linux64/Debug/" gives BaseDir "/proj/". Both directory names are compared without regard
// to ASCII case, and BaseDir is left untouched when the result is false.
bool StripBuildOutputDirs(const std::string &Dir, std::string &BaseDir)
{
  std::string d = Dir;
  if (!d.empty() && d.back() == '/')
    d.pop_back();
  auto lower = [](std::string s) {
    for (char &c : s)
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c + 32);
    return s;
  };
  const size_t s1 = d.rfind('/');
  if (s1 == std::string::npos)
    return false;
  const std::string last = lower(d.substr(s1 + 1));
  if (last != "debug" && last != "release")
    return false;
  const std::string above = d.substr(0, s1);
  const size_t s2 = above.rfind('/');
  if (s2 == std::string::npos || lower(above.substr(s2 + 1)) != "linux64")
    return false;
  BaseDir = above.substr(0, s2 + 1);
  return true;
}

void FinalizeDataLocations()
{
  // The archive and the cached location go together, since DataLocation may name the protocol that
  // this archive serves.
  PackedDataZip.reset();
  DataDetected = false;
  DataLocation.clear();
}

} // namespace zelmar
