#pragma once
// URL strings: protocols, percent-encoding, splitting and joining, relative
// resolution, conversion to and from local file names, anchors, names and
// extensions, the display form used in messages, and the existence test.
// Positions count bytes from 1; comparisons are on bytes.

#include <map>
#include <string>
#include <string_view>

#include "engine/base/base_types.h"
#include "engine/base/url_services.h"

namespace zelmar {

/* Settings and parameters taken from URLs (exact, case-sensitive keys).
   Stands for the engine's string dictionary until the base layer offers one. */
using TUrlStringMap = std::map<std::string, std::string>;

/* The parts of a URL as ParseUri gives them and EncodeUri takes them. */
struct TUriParts {
  std::string Protocol;
  std::string Username;
  std::string Password;
  std::string Host;
  Word Port = 0;        // 0: none
  std::string Path;     // ends with "/" when not empty, unless kept whole
  std::string Document; // the last path segment
  std::string Params;   // the query, without "?"
  std::string Bookmark; // the fragment, without "#"
  bool HasAuthority = false;
};

// Protocols ------------------------------------------------------------------

/* Finds the protocol: First and Colon are 1-based positions. */
bool UriProtocolIndex(std::string_view S, Integer &First, Integer &Colon);
/* The protocol lower-cased, without the colon; empty when there is none. */
std::string UriProtocol(std::string_view Url);
bool UriProtocolIs(std::string_view Url, std::string_view Protocol, Integer &Colon);
bool UriProtocolIs(std::string_view Url, std::string_view Protocol);
/* The part after the protocol's colon; the whole URL without a protocol. */
std::string UriDeleteProtocol(std::string_view Url);
/* Not empty, first byte an ASCII letter, then letters, digits, "+", "-", ".". */
bool URIValidProtocol(std::string_view Name);

// Encoding -------------------------------------------------------------------

/* Every byte outside Allowed becomes %XX (space "+" when SpaceAsPlus).
   Returns S unchanged (no new buffer work) when nothing needs encoding. */
std::string UriPercentEncode(const std::string &S, const TSetOfChars &Allowed, bool SpaceAsPlus);
std::string UriEncodePath(const std::string &S);
std::string UriEncodeForm(const std::string &S);
/* Lenient: a bad or missing hex digit counts as 0; "+" stays. */
std::string UriPercentDecode(std::string_view S);
/* Malformed escapes are kept as they stand, with a warning (category "URI"). */
std::string UriDecodeChecked(std::string_view S);

// Parts ----------------------------------------------------------------------

/* Splits a URL. Raises EConvertError for a port that is not a number
   from 0 to 65535. */
TUriParts ParseUri(std::string_view Url, bool Decode = true);
std::string EncodeUri(const TUriParts &Parts);
/* Removes "." and ".." segments; a ".." with nothing before it disappears. */
void RemoveDotSegments(std::string &Path);
/* False (Result empty) when neither URL has a protocol. */
bool ResolveRelativeUri(const std::string &Base, const std::string &Relative, std::string &Result);

// Combining and converting ---------------------------------------------------

/* Relative resolved against Base (loaders use it for URLs inside data files). */
std::string CombineUri(const std::string &Base, const std::string &Relative);
/* Url is a URL, not a file name: it has a protocol that is registered (url_protocols.h) or that is followed
 * by "/". A path such as box:1.gltf is a file name. */
bool UriIsUrl(const std::string &Url);
/* The URL itself when UriIsUrl, else the file: URL of the file name; an anchor of
   the file name ("#" and what follows the last one) stays the URL's anchor. */
std::string AbsoluteUri(const std::string &Url);
/* The absolute file: URL of a (possibly relative, possibly "~") file name. */
std::string FilenameToUriSafe(const std::string &FileName);
/* The local file name of a URL, or empty when it has none. */
std::string UriToFilenameSafe(const std::string &Url);
bool UriToFilenameRaw(const std::string &Url, std::string &FileName);
std::string RelativeFilenameToUriSafe(const std::string &FileName);
bool UriIsAbsoluteFilename(std::string_view Url);
/* The file: URL of the current working directory, ending with "/". */
std::string UriCurrentPath();

// Anchors --------------------------------------------------------------------

void UriExtractAnchor(std::string &Url, std::string &Anchor);
std::string UriGetAnchor(const std::string &Url);
std::string UriDeleteAnchor(const std::string &Url);
/* Settings from an anchor like "#fps:10,loop:true". Raises EListError
   "Duplicates not allowed in dictionary" on a repeated key. */
void UriGetSettingsFromAnchor(const std::string &Url, TUrlStringMap &Settings);
/* The parameters of a web page query ("?a=1&b=2"). */
TUrlStringMap ParsePageUrlParameters(const std::string &Query);

// Names, paths and extensions ------------------------------------------------

std::string ExtractUriName(const std::string &Url);
std::string ExtractUriPath(const std::string &Url);
std::string UriExtractExt(const std::string &Url);
std::string UriChangeExt(const std::string &Url, const std::string &NewExt);
std::string UriDeleteExt(const std::string &Url);
std::string UriIncludeSlash(const std::string &Url);
std::string UriExcludeSlash(const std::string &Url);

// Display and existence ------------------------------------------------------

/* The URL as messages and the log show it: trimmed, never with user name or
   password, data URIs and multi-line texts shortened; with Short, only the
   decoded last segment when there is one. */
std::string UriDisplay(const std::string &Url, bool Short = false);
std::string UriCaption(const std::string &Url);
/* The URL without "user:password@" in its authority (for messages). */
std::string UriStripUserInfo(const std::string &Url);
/* Whether a reference to Url, found inside data read from BaseUrl, may be followed
   when only the origin counts: always for a BaseUrl that is not http or https; from
   http(s), only data: URIs and URLs of the same scheme, host and port. */
bool UriRemoteOriginAllows(const std::string &BaseUrl, const std::string &Url);
TUriExists UriExists(const std::string &Url);
bool UriFileExists(const std::string &Url);

} // namespace zelmar
