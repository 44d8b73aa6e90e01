/*
 * Splits, builds, resolves and converts URLs and file names. ParseUri cuts a URL into decoded
 * parts and EncodeUri joins such parts again, percent-encoding them; relative resolution and the
 * changes of path or extension work between these two calls. Plain file names enter through
 * AbsoluteUri, which makes file: URLs of them, and leave through UriToFilenameSafe, which also
 * resolves the two zelmar- protocols. ParseUri raises EConvertError for a bad port, and several
 * callers turn that into a warning and a fallback result. Texts bound for the log mostly pass
 * through UriStripUserInfo first.
 */
#include "engine/files/uri.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/data_locations.h"
#include "engine/files/data_uri.h"
#include "engine/files/url_protocols.h"

namespace zelmar {

namespace {

constexpr TSetOfChars Letters = TSetOfChars::Range('a', 'z') + TSetOfChars::Range('A', 'Z');
constexpr TSetOfChars Digits = TSetOfChars::Range('0', '9');
constexpr TSetOfChars ProtocolChars = Letters + Digits + TSetOfChars{'+', '-', '.'};
// "%", "?", "#" and the space are left out, so in a path they get encoded and cannot be taken for
// an escape or the start of another part.
constexpr TSetOfChars PathSafe = Letters + Digits + TSetOfChars{'!', '$', '&', '\'', '(', ')', '*', '+', ',',
                                                                '-', '.', '/', ':',  ';', '=', '@', '_', '~'};
// "+" is left out because UriEncodeForm writes a space as "+"; a real plus sign has to be
// percent-encoded to stay distinct.
constexpr TSetOfChars FormSafe = Letters + Digits + TSetOfChars{'*', '-', '.', '_'};
constexpr TSetOfChars ProtocolBlanks{'\t', '\n', '\r', ' '};

const char *const WindowsFileUrlWarning = "Error when parsing URL. This usually indicates an incorrect "
                                          "Windows \"file:\" URL (it should have *three* slashes, "
                                          "like \"file:///c:/blah...\"): \"%s\"";

std::string LowerCaseAscii(std::string_view S)
{
  std::string r(S);
  for (char &c : r)
    c = AsciiLowerChar(c);
  return r;
}

std::string TrimSpaces(std::string_view S)
{
  size_t b = 0, e = S.size();
  // Control characters count as blanks too. Without the unsigned cast, bytes from 128 up could be
  // negative and would be trimmed as well, damaging UTF-8 text.
  while (b < e && static_cast<unsigned char>(S[b]) <= 32)
    ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= 32)
    --e;
  return std::string(S.substr(b, e - b));
}

std::string CurrentDirectory()
{
  std::error_code ec;
  std::string d = std::filesystem::current_path(ec).string();
  // The current directory can be unreadable or deleted. The fallback keeps the result absolute,
  // which ExpandToAbsolute relies on when it puts it before a relative name.
  if (ec || d.empty())
    d = "/";
  return d;
}

std::string HomeDirectory()
{
  const char *h = std::getenv("HOME");
  return h ? h : "";
}

/* An absolute file name with "." and ".." resolved lexically; a trailing "/" is kept. */
std::string ExpandToAbsolute(const std::string &FileName)
{
  std::string name = FileName;
  // Only "~" alone or before a "/" means the home directory; "~name" is an ordinary file name.
  if (name == "~" || name.starts_with("~/"))
    name = HomeDirectory() + name.substr(1);
  // Checked after the "~" step, since HOME may be unset or relative: "~" without HOME becomes
  // empty here and ends as the current directory.
  if (name.empty() || name[0] != '/')
    name = CurrentDirectory() + "/" + name;
  // Must be noted before the split, which drops empty and dot segments. A name ending in a dot
  // segment is a directory too: "/a/b/.." gives "/a/".
  const bool trailing = name.back() == '/' || name.ends_with("/.") || name.ends_with("/..");
  std::vector<std::string> segments;
  size_t p = 0;
  while (p <= name.size()) {
    size_t q = name.find('/', p);
    if (q == std::string::npos)
      q = name.size();
    const std::string seg = name.substr(p, q - p);
    if (seg == "..") {
      // ".." at the root has nothing to remove and is dropped, so "/../a" gives "/a".
      if (!segments.empty())
        segments.pop_back();
    } else if (!seg.empty() && seg != ".")
      segments.push_back(seg);
    p = q + 1;
  }
  std::string r;
  for (const auto &s : segments)
    r += "/" + s;
  // With no segments left the result is the root, and the single "/" added here serves both
  // conditions.
  if (r.empty() || trailing)
    r += "/";
  return r;
}

/* Appends S percent-encoded with the path-safe set. */
void AppendEncoded(std::string &Dest, const std::string &S)
{
  for (char c : S) {
    if (PathSafe.Contains(c))
      Dest += c;
    else {
      // The cast keeps the shift from seeing a negative value for bytes from 128 up. A space is
      // 32, which splits into the digits 2 and 0: "%20".
      const auto u = static_cast<unsigned char>(c);
      Dest += '%';
      Dest += HexDigitChar(u >> 4);
      Dest += HexDigitChar(u & 15);
    }
  }
}

/* The last path segment found by plain scanning, for URLs the splitter rejects. */
std::string ExtractUriNameNoParseError(const std::string &Url)
{
  std::string u = Url.substr(0, Url.find_first_of("?#"));
  const size_t slash = u.rfind('/');
  return slash == std::string::npos ? u : u.substr(slash + 1);
}

} // namespace

// Protocols ------------------------------------------------------------------

bool UriProtocolIndex(std::string_view S, Integer &First, Integer &Colon)
{
  const size_t c = S.find(':');
  if (c == std::string_view::npos)
    return false;
  Colon = static_cast<Integer>(c + 1);
  First = 1;
  while (First < Colon && ProtocolBlanks.Contains(S[First - 1]))
    ++First;
  if (First >= Colon)
    return false;
  if (!Letters.Contains(S[First - 1]))
    return false;
  // A colon further on in a file name makes no protocol: "dir/a:b" fails at the "/".
  for (Integer i = First + 1; i <= Colon - 1; ++i)
    if (!ProtocolChars.Contains(S[i - 1]))
      return false;
  // A single letter at the very start, as in "c:/dir", is taken for a Windows drive and not for a
  // protocol.
  return !(First == 1 && Colon == 2);
}

std::string UriProtocol(std::string_view Url)
{
  Integer first, colon;
  if (!UriProtocolIndex(Url, first, colon))
    return "";
  // Converts back to a 0-based start and a length without the colon: for " HTTP:x" that is 1 and
  // 4, giving "http".
  return LowerCaseAscii(Url.substr(first - 1, colon - first));
}

bool UriProtocolIs(std::string_view Url, std::string_view Protocol, Integer &Colon)
{
  Integer first;
  return UriProtocolIndex(Url, first, Colon) && static_cast<size_t>(Colon - first) == Protocol.size() &&
         SameTexts(Url.substr(first - 1, Colon - first), Protocol, true);
}

bool UriProtocolIs(std::string_view Url, std::string_view Protocol)
{
  Integer colon;
  return UriProtocolIs(Url, Protocol, colon);
}

std::string UriDeleteProtocol(std::string_view Url)
{
  Integer first, colon;
  if (UriProtocolIndex(Url, first, colon))
    return std::string(Url.substr(colon));
  return std::string(Url);
}

bool URIValidProtocol(std::string_view Name)
{
  // Judges a bare name without its colon, so the drive letter exception of UriProtocolIndex does
  // not apply and "c" is accepted.
  if (Name.empty() || !Letters.Contains(Name[0]))
    return false;
  for (char c : Name.substr(1))
    if (!ProtocolChars.Contains(c))
      return false;
  return true;
}

// Encoding -------------------------------------------------------------------

std::string UriPercentEncode(const std::string &S, const TSetOfChars &Allowed, bool SpaceAsPlus)
{
  // Counting first lets text that needs no change be returned at once. It also sizes the buffer:
  // each encoded byte grows from one to three, hence twice the count.
  size_t change = 0;
  for (char c : S)
    if (!Allowed.Contains(c))
      ++change;
  if (change == 0)
    return S;
  std::string r;
  r.reserve(S.size() + 2 * change);
  for (char c : S) {
    // Allowed is asked before SpaceAsPlus, so a space that is in the set stays a space.
    if (Allowed.Contains(c))
      r += c;
    else if (c == ' ' && SpaceAsPlus)
      r += '+';
    else {
      const auto u = static_cast<unsigned char>(c);
      r += '%';
      r += HexDigitChar(u >> 4);
      r += HexDigitChar(u & 15);
    }
  }
  return r;
}

// Expects unencoded text. Encoding twice changes the meaning: "a b" gives "a%20b", and that would
// give "a%2520b".
std::string UriEncodePath(const std::string &S)
{
  return UriPercentEncode(S, PathSafe, false);
}
std::string UriEncodeForm(const std::string &S)
{
  return UriPercentEncode(S, FormSafe, true);
}

// Decodes without reporting anything: a missing or invalid hex digit counts as 0, and three bytes
// are passed over in either case. "%4" at the end gives 16 * 4 + 0 = 64, the character "@".
// UriDecodeChecked is the variant that warns and keeps malformed text.
std::string UriPercentDecode(std::string_view S)
{
  if (S.find('%') == std::string_view::npos)
    return std::string(S);
  std::string r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size();) {
    if (S[i] == '%') {
      const int h1 = i + 1 < S.size() ? HexDigitValue(S[i + 1]) : -1;
      const int h2 = i + 2 < S.size() ? HexDigitValue(S[i + 2]) : -1;
      r += static_cast<char>(16 * (h1 < 0 ? 0 : h1) + (h2 < 0 ? 0 : h2));
      i += 3;
    } else
      r += S[i++];
  }
  return r;
}

std::string UriDecodeChecked(std::string_view S)
{
  std::string r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size();) {
    if (S[i] != '%') {
      r += S[i++];
      continue;
    }
    // Two more bytes are needed after the "%". When they are missing or are no hex digits, only
    // the "%" itself is copied and decoding goes on behind it, so "100%" comes out unchanged.
    if (i + 2 >= S.size()) {
      WriteWarning("URI", FormatWithDot("URI \"%s\" incorrectly encoded, %%xx sequence ends unexpectedly",
                                        {UriStripUserInfo(std::string(S))}));
      r += S[i++];
    } else if (HexDigitValue(S[i + 1]) < 0 || HexDigitValue(S[i + 2]) < 0) {
      WriteWarning("URI",
                   FormatWithDot("URI \"%s\" incorrectly encoded, %s if not a valid hexadecimal number",
                                 {UriStripUserInfo(std::string(S)), S.substr(i + 1, 2)}));
      r += S[i++];
    } else {
      r += static_cast<char>(16 * HexDigitValue(S[i + 1]) + HexDigitValue(S[i + 2]));
      i += 3;
    }
  }
  return r;
}

// Parts ----------------------------------------------------------------------

TUriParts ParseUri(std::string_view Url, bool Decode)
{
  TUriParts p;
  std::string_view rest = Url;

  // Protocol: the bytes before a colon met before any non-protocol byte.
  for (size_t i = 0; i < Url.size(); ++i) {
    if (Url[i] == ':') {
      p.Protocol = std::string(Url.substr(0, i));
      rest = Url.substr(i + 1);
      break;
    }
    if (!ProtocolChars.Contains(Url[i]))
      break;
  }

  // The bookmark has to go before the parameters, so that a "?" behind the "#" stays in it:
  // "a#b?c" gives Bookmark "b?c" and no Params.
  size_t k = rest.rfind('#');
  if (k != std::string_view::npos) {
    p.Bookmark = std::string(rest.substr(k + 1));
    rest = rest.substr(0, k);
  }
  k = rest.rfind('?');
  if (k != std::string_view::npos) {
    p.Params = std::string(rest.substr(k + 1));
    rest = rest.substr(0, k);
  }

  std::string authority;
  if (rest.starts_with("//")) {
    const size_t slash = rest.find('/', 2);
    if (slash == std::string_view::npos) {
      authority = std::string(rest.substr(2));
      rest = std::string_view();
    } else {
      authority = std::string(rest.substr(2, slash - 2));
      rest = rest.substr(slash);
    }
    p.HasAuthority = true;
  }

  // Document: the last segment, unless it is "." or "..". A colon inside the path
  // is an ordinary byte (file:///t/x:y.png names x:y.png).
  bool found = false;
  for (size_t i = rest.size(); i-- > 0;) {
    if (rest[i] == '/') {
      const std::string_view doc = rest.substr(i + 1);
      // A dot segment at the end is a directory and stays in Path, where RemoveDotSegments can
      // resolve it: "/a/.." gives that whole text as Path and an empty Document.
      if (doc != "." && doc != "..") {
        p.Document = std::string(doc);
        rest = rest.substr(0, i + 1);
      }
      found = true;
      break;
    }
  }
  if (!found && rest != "." && rest != "..") {
    p.Document = std::string(rest);
    rest = std::string_view();
  }
  p.Path = std::string(rest);

  // Decoding waits until the parts are split, or an encoded "#", "?" or "/" would act as a
  // separator. User name, password and host are not decoded, and EncodeUri writes them back as
  // they are.
  if (Decode) {
    p.Bookmark = UriPercentDecode(p.Bookmark);
    p.Params = UriPercentDecode(p.Params);
    p.Document = UriPercentDecode(p.Document);
    p.Path = UriPercentDecode(p.Path);
  }

  // Port: digits after the authority's last ":" (when no "@" comes after it).
  const size_t lastSep = authority.find_last_of(":@");
  // If the last separator is "@", a colon before it belongs to the user information: in "u:1@h"
  // the 1 is a password. A colon with nothing behind it stays in the host.
  if (lastSep != std::string::npos && authority[lastSep] == ':' && lastSep + 1 < authority.size()) {
    const std::string_view digits = std::string_view(authority).substr(lastSep + 1);
    bool allDigits = true;
    for (char c : digits)
      if (!Digits.Contains(c))
        allDigits = false;
    // Anything but digits leaves the text in the host. This keeps a bracketed IPv6 address whole:
    // in "[::1]" the last colon is followed by "1]".
    if (allDigits) {
      // A port from 65536 up would wrap around to another port: reject it.
      unsigned long value = 0;
      const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (ec != std::errc() || ptr != digits.data() + digits.size() || value > 65535)
        throw EConvertError(FormatWithDot("Port \"%s\" is not a number from 0 to 65535", {digits}));
      // The value is taken before the erase below, because digits is a view into authority.
      p.Port = static_cast<Word>(value);
      authority.erase(lastSep);
    }
  }

  const size_t at = authority.find('@');
  if (at != std::string::npos) {
    p.Host = authority.substr(at + 1);
    const std::string user = authority.substr(0, at);
    // The first colon splits, so a password may hold more of them: "u:p:q" gives Password "p:q".
    const size_t colon = user.find(':');
    if (colon != std::string::npos) {
      p.Username = user.substr(0, colon);
      p.Password = user.substr(colon + 1);
    } else
      p.Username = user;
  } else
    p.Host = authority;
  return p;
}

// Takes decoded parts, as ParseUri returns them with Decode set, and encodes path, document,
// parameters and bookmark. Already encoded parts would be encoded a second time.
std::string EncodeUri(const TUriParts &Parts)
{
  std::string r;
  r.reserve(Parts.Protocol.size() + Parts.Host.size() + Parts.Path.size() + Parts.Document.size() +
            Parts.Params.size() + Parts.Bookmark.size() + 32);
  if (!Parts.Protocol.empty()) {
    r += LowerCaseAscii(Parts.Protocol);
    r += ':';
  }
  if (Parts.HasAuthority) {
    r += "//";
    if (!Parts.Username.empty()) {
      r += Parts.Username;
      if (!Parts.Password.empty())
        r += ":" + Parts.Password;
      r += "@";
    }
    r += Parts.Host;
  }
  // Port 0 stands for no port given, the value that UriRemoteOriginAllows also replaces with the
  // protocol's default.
  if (Parts.Port != 0)
    r += ":" + std::to_string(Parts.Port);
  AppendEncoded(r, Parts.Path);
  if (!Parts.Document.empty()) {
    // A path set without its final "/" gets one, so "/a" and "b" give "/a/b". With an empty path
    // none is added, which keeps a relative "b" relative.
    if (!Parts.Path.empty() && (r.empty() || r.back() != '/'))
      r += '/';
    AppendEncoded(r, Parts.Document);
  }
  if (!Parts.Params.empty())
    r += "?" + UriEncodePath(Parts.Params);
  if (!Parts.Bookmark.empty())
    r += "#" + UriEncodePath(Parts.Bookmark);
  return r;
}

// Resolves "." and ".." in place. The position a stands on a slash and b on the next one, or just
// past the end, so b - a - 1 is the length of the segment between them.
void RemoveDotSegments(std::string &Path)
{
  // 1-based positions as in the classic algorithm; Path[A - 1] is the byte at A.
  const size_t firstSlash = Path.find('/');
  size_t a = firstSlash == std::string::npos ? 0 : firstSlash + 1;
  while (a > 0 && a < Path.size()) {
    const size_t next = Path.find('/', a); // 0-based index after position a
    const size_t b = next == std::string::npos ? Path.size() + 1 : next + 1;
    if (b - a == 2 && Path[a] == '.') {
      // Removes the dot and the slash after it but keeps the slash at a, where the next round
      // looks again. "/a/." becomes "/a/", because erase stops at the end of the string.
      Path.erase(a, 2);
    } else if (b - a == 3 && Path[a] == '.' && Path[a + 1] == '.') {
      // Walks back over the previous segment to the slash before it. In "/a/b/../c" a goes from 5
      // to 3 while b is 8, so five bytes, "b/../", are erased and "/a/c" is left. At a leading
      // slash a stays 1, and "/../x" gives "/x".
      while (a > 1 && Path[a - 2] != '/')
        --a;
      if (a > 1)
        --a;
      Path.erase(a, b - a);
    } else
      a = b;
  }
}

bool ResolveRelativeUri(const std::string &Base, const std::string &Relative, std::string &Result)
{
  TUriParts base = ParseUri(Base, true);
  const TUriParts rel = ParseUri(Relative, true);
  // Relative is still read after this, so Result must not be the same string.
  Result.clear();
  if (base.Protocol.empty() && rel.Protocol.empty())
    return false;
  TUriParts res = rel;
  // False only for a reference made of nothing but parameters or a bookmark, or an empty one; such
  // a reference keeps the document of the base.
  if (!rel.Path.empty() || !rel.Document.empty() || !rel.Protocol.empty() || rel.HasAuthority) {
    if (!rel.Protocol.empty()) {
      // A reference with its own protocol is returned byte for byte, not decoded and encoded
      // again.
      Result = Relative;
      return true;
    }
    res.Protocol = base.Protocol;
    if (!rel.HasAuthority) {
      res.Host = base.Host;
      res.Port = base.Port;
      res.Username = base.Username;
      res.Password = base.Password;
      res.HasAuthority = base.HasAuthority;
      if (!rel.Path.starts_with("/")) {
        // RFC 3986 section 5.2.3: against an authority with an empty path the merged path
        // starts with "/", so that the reference never becomes part of the host.
        if (base.HasAuthority && base.Path.empty())
          res.Path = "/" + rel.Path;
        else
          res.Path = base.Path + rel.Path;
      }
    }
    RemoveDotSegments(res.Path);
    Result = EncodeUri(res);
  } else {
    // Parameters of the base survive unless new ones are given, but its bookmark is replaced even
    // by an empty one.
    if (!rel.Params.empty())
      base.Params = rel.Params;
    base.Bookmark = rel.Bookmark;
    Result = EncodeUri(base);
  }
  return true;
}

// Combining and converting ---------------------------------------------------

std::string CombineUri(const std::string &Base, const std::string &Relative)
{
  // A relative URL against a zelmar-data: base stays in that scheme; its dot
  // segments are kept inside the data location when it is resolved.
  Integer first, colon;
  if (UriProtocolIndex(Relative, first, colon))
    return Relative;
  try {
    std::string result;
    // AbsoluteUri gives a base that is a plain file name the file: protocol, since resolving fails
    // when neither side has one.
    if (!ResolveRelativeUri(AbsoluteUri(Base), Relative, result))
      throw EInternalError(FormatWithDot("Failed to resolve relative URI \"%s\" with base \"%s\"",
                                         {UriStripUserInfo(Relative), UriStripUserInfo(Base)}));
    return result;
  } catch (const EConvertError &) {
    // Reached when a port in either URL cannot be converted; the caller gets Relative back
    // unchanged.
    WriteWarning("URL", FormatWithDot(WindowsFileUrlWarning, {UriStripUserInfo(Relative)}));
    return Relative;
  }
}

bool UriIsUrl(const std::string &Url)
{
  Integer first, colon;
  if (!UriProtocolIndex(Url, first, colon))
    return false;
  // colon is 1-based, so it indexes the byte after the colon. A "/" there is enough for any
  // protocol; without one the protocol has to be registered, or "notes:1.txt" would no longer be a
  // file name.
  if (static_cast<size_t>(colon) < Url.size() && Url[colon] == '/')
    return true;
  return IsRegisteredUrlProtocol(LowerCaseAscii(std::string_view(Url).substr(first - 1, colon - first)));
}

std::string AbsoluteUri(const std::string &Url)
{
  if (UriIsUrl(Url))
    return Url;
  // A file name keeps its anchor as the URL's anchor (walk.starling-xml#fps:4).
  std::string Name = Url, Anchor;
  UriExtractAnchor(Name, Anchor);
  std::string Result = FilenameToUriSafe(Name);
  // Compares sizes rather than testing Anchor, so that an empty anchor is kept: "a.png#" still
  // ends in "#".
  if (Name.size() != Url.size())
    Result += "#" + UriEncodePath(Anchor);
  return Result;
}

std::string FilenameToUriSafe(const std::string &FileName)
{
  // An empty name stands for the current directory. The "/" added to it survives the expansion and
  // marks a directory.
  const std::string full =
      FileName.empty() ? ExpandToAbsolute(CurrentDirectory() + "/") : ExpandToAbsolute(FileName);
  return std::string("file:") + (full.starts_with("/") ? "//" : "///") + UriEncodePath(full);
}

bool UriToFilenameRaw(const std::string &Url, std::string &FileName)
{
  const TUriParts p = ParseUri(Url, true);
  if (SameTexts(p.Protocol, "file", true)) {
    if (p.Path.size() > 2 && p.Path[0] == '/' && p.Path[2] == ':')
      FileName = p.Path.substr(1);
    else
      FileName = p.Path;
    FileName += p.Document;
    return true;
  }
  if (p.Protocol.empty()) {
    FileName = p.Path + p.Document;
    return true;
  }
  return false;
}

std::string UriToFilenameSafe(const std::string &Url)
{
  const std::string protocol = UriProtocol(Url);
  // Text without a protocol already is a file name, so it is returned as it stands, without
  // percent-decoding.
  if (protocol.empty())
    return Url;
  if (protocol == "file") {
    try {
      std::string name;
      if (!UriToFilenameRaw(Url, name))
        return "";
      if (name.find('\0') != std::string::npos) {
        // A file name ends at its first NUL: "%00" would name another file.
        WriteWarning("URL", FormatWithDot("URL \"%s\" holds a NUL character (%%00), it names no file",
                                          {UriStripUserInfo(Url)}));
        return "";
      }
      return name;
    } catch (const EConvertError &) {
      WriteWarning("URL", FormatWithDot(WindowsFileUrlWarning, {UriStripUserInfo(Url)}));
      return "";
    }
  }
  if (protocol == "zelmar-data") {
    const std::string resolved = ResolveZelmarDataUrl(Url);
    // The resolved URL goes through this function again, so getting the same protocol back would
    // recurse without end.
    if (UriProtocol(resolved) == "zelmar-data")
      throw EInternalError(FormatWithDot(
          "ResolveZelmarDataUrl cannot return URL with zelmar-data protocol. This probably indicates that "
          "ApplicationDataOverride() (%s) contains zelmar-data protocol, which it should not.",
          {ApplicationDataOverride()}));
    return UriToFilenameSafe(resolved);
  }
  if (protocol == "zelmar-config") {
    const std::string resolved = ResolveZelmarConfigUrl(Url, false);
    if (UriProtocol(resolved) == "zelmar-config")
      throw EInternalError(FormatWithDot(
          "ResolveZelmarConfigUrl cannot return URL with zelmar-config protocol. This probably indicates "
          "that "
          "ApplicationConfigOverride() (%s) contains zelmar-config protocol, which it should not.",
          {ApplicationConfigOverride()}));
    return UriToFilenameSafe(resolved);
  }
  // Other protocols name no local file; the empty result tells the caller so.
  return "";
}

std::string RelativeFilenameToUriSafe(const std::string &FileName)
{
  if (FileName.starts_with("/"))
    return FilenameToUriSafe(FileName);
  std::string s = FileName;
  for (char &c : s)
    if (c == '\\')
      c = '/';
  return UriEncodePath(s);
}

bool UriIsAbsoluteFilename(std::string_view Url)
{
  return UriProtocol(Url).empty() && Url.starts_with("/");
}

std::string UriCurrentPath()
{
  // The final "/" matters when this is used as a base: without it the last directory would count
  // as the document, and resolving would replace it.
  return FilenameToUriSafe(CurrentDirectory() + "/");
}

// Anchors --------------------------------------------------------------------

void UriExtractAnchor(std::string &Url, std::string &Anchor)
{
  Anchor.clear();
  // In a data: URI a "#" may be part of the contents, so nothing is cut there and the anchor stays
  // empty.
  if (TDataURI::IsDataUri(Url))
    return;
  const size_t k = Url.rfind('#');
  if (k != std::string::npos) {
    Anchor = Url.substr(k + 1);
    Url.erase(k);
  }
}

std::string UriGetAnchor(const std::string &Url)
{
  std::string u = Url, anchor;
  UriExtractAnchor(u, anchor);
  return anchor;
}

std::string UriDeleteAnchor(const std::string &Url)
{
  std::string u = Url, anchor;
  UriExtractAnchor(u, anchor);
  return u;
}

// Splits the anchor at commas and each part at its first colon: "a:1,b:2" gives a = 1 and b = 2.
// Empty parts are skipped, and a part without a colon is stored with an empty value after a
// warning. A repeated key raises EListError, with the earlier settings already in the map.
void UriGetSettingsFromAnchor(const std::string &Url, TUrlStringMap &Settings)
{
  Settings.clear();
  const std::string anchor = UriGetAnchor(Url);
  size_t p = 0;
  while (p <= anchor.size()) {
    size_t q = anchor.find(',', p);
    if (q == std::string::npos)
      q = anchor.size();
    const std::string part = anchor.substr(p, q - p);
    p = q + 1;
    if (part.empty())
      continue;
    std::string key = part, value;
    const size_t colon = part.find(':');
    if (colon != std::string::npos) {
      key = part.substr(0, colon);
      value = part.substr(colon + 1);
    } else
      WriteWarning("",
                   FormatWithDot("Empty setting (%s) in anchor of \"%s\"", {part, UriDisplay(Url, false)}));
    if (!Settings.emplace(key, value).second)
      throw EListError("Duplicates not allowed in dictionary");
  }
}

TUrlStringMap ParsePageUrlParameters(const std::string &Query)
{
  TUrlStringMap result;
  const std::string q = Query.starts_with("?") ? Query.substr(1) : Query;
  auto decode = [](std::string s) {
    // Plus signs must be replaced before decoding, so that an encoded one survives: "a%2Bb+c"
    // gives "a+b c".
    for (char &c : s)
      if (c == '+')
        c = ' ';
    return UriPercentDecode(s);
  };
  size_t p = 0;
  while (p <= q.size()) {
    size_t e = q.find('&', p);
    if (e == std::string::npos)
      e = q.size();
    const std::string part = q.substr(p, e - p);
    p = e + 1;
    // Splitting comes before decoding, so an encoded "&" or "=" stays inside its name or value. A
    // part without "=" gets an empty value.
    const size_t eq = part.find('=');
    const std::string key = decode(eq == std::string::npos ? part : part.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : decode(part.substr(eq + 1));
    if (key.empty())
      continue;
    if (result.contains(key))
      WriteWarning(
          "", FormatWithDot("Duplicate page URL parameter \"%s\", ignoring all but first occurrence", {key}));
    else
      result.emplace(key, value);
  }
  return result;
}

// Names, paths and extensions ------------------------------------------------

std::string ExtractUriName(const std::string &Url)
{
  return UriEncodePath(ParseUri(AbsoluteUri(Url), true).Document);
}

std::string ExtractUriPath(const std::string &Url)
{
  // URLs and absolute file names come back as a full URL up to the last "/", while a relative name
  // stays relative: "a/b.png#x" gives "a/".
  if (!UriProtocol(Url).empty() || Url.starts_with("/")) {
    TUriParts p = ParseUri(AbsoluteUri(Url), true);
    p.Document.clear();
    p.Params.clear();
    p.Bookmark.clear();
    return EncodeUri(p);
  }
  const std::string u = UriDeleteAnchor(Url);
  const size_t k = u.rfind('/');
  return k == std::string::npos ? "" : u.substr(0, k + 1);
}

std::string UriExtractExt(const std::string &Url)
{
  const std::string name = ExtractUriName(Url);
  const size_t dot = name.rfind('.');
  // A name whose only dot is its first byte, such as ".profile", has no extension. Otherwise the
  // last dot counts, and it is part of the result: "a.tar.gz" gives ".gz".
  if (dot == std::string::npos || dot == 0)
    return "";
  return name.substr(dot);
}

std::string UriChangeExt(const std::string &Url, const std::string &NewExt)
{
  TUriParts p = ParseUri(Url, true);
  const size_t dot = p.Document.rfind('.');
  // Matches UriExtractExt: the first dot of ".profile" starts no extension, so the new one is
  // appended and not put in place of the whole name.
  if (dot == 0)
    p.Document += NewExt;
  else if (dot == std::string::npos)
    p.Document += NewExt;
  else
    p.Document = p.Document.substr(0, dot) + NewExt;
  return EncodeUri(p);
}

std::string UriDeleteExt(const std::string &Url)
{
  return UriChangeExt(Url, "");
}

std::string UriIncludeSlash(const std::string &Url)
{
  // Empty text stays empty, since adding a slash would turn "nothing" into the root directory.
  if (Url.empty() || Url.back() == '/')
    return Url;
  if (Url.back() == '\\')
    return Url.substr(0, Url.size() - 1) + "/";
  return Url + "/";
}

std::string UriExcludeSlash(const std::string &Url)
{
  if (!Url.empty() && (Url.back() == '/' || Url.back() == '\\'))
    return Url.substr(0, Url.size() - 1);
  return Url;
}

// Display and existence ------------------------------------------------------

std::string UriStripUserInfo(const std::string &Url)
{
  // The authority runs from "//" after the protocol to the next "/"; everything
  // up to its last "@" is user information.
  Integer first, colon;
  // Scans the text instead of calling ParseUri, which can raise; callers use this on the very URLs
  // whose parsing has just failed.
  if (!UriProtocolIndex(Url, first, colon))
    return Url;
  const size_t start = static_cast<size_t>(colon);
  if (Url.compare(start, 2, "//") != 0)
    return Url;
  size_t end = Url.find('/', start + 2);
  if (end == std::string::npos)
    end = Url.size();
  const size_t at = Url.rfind('@', end == 0 ? 0 : end - 1);
  if (at == std::string::npos || at < start + 2)
    return Url;
  return Url.substr(0, start + 2) + Url.substr(at + 1);
}

bool UriRemoteOriginAllows(const std::string &BaseUrl, const std::string &Url)
{
  const std::string BaseProtocol = UriProtocol(BaseUrl);
  // The restriction applies only to a base read over http or https; any other base may refer to
  // everything.
  if (BaseProtocol != "http" && BaseProtocol != "https")
    return true;
  const std::string Protocol = UriProtocol(Url);
  if (Protocol == "data")
    return true;
  // A relative Url has no protocol and is refused here, so it has to be combined with its base
  // first. Going from http to https is refused too.
  if (Protocol != BaseProtocol)
    return false;
  try {
    const TUriParts Base = ParseUri(BaseUrl), Target = ParseUri(Url);
    const auto Port = [](const TUriParts &P, const std::string &Scheme) -> Word {
      return P.Port != 0 ? P.Port : (Scheme == "https" ? 443 : 80);
    };
    return Target.HasAuthority && SameTexts(Base.Host, Target.Host, true) &&
           Port(Base, BaseProtocol) == Port(Target, Protocol);
  } catch (const EConvertError &) {
    return false;
  }
}

std::string UriDisplay(const std::string &Url, bool Short)
{
  std::string result = UriStripUserInfo(TrimSpaces(Url));
  if (TDataURI::IsDataUri(result)) {
    TDataURI d;
    d.SetUri(result, /* Quiet */ true);
    if (d.Valid())
      return d.UriPrefix() + ",...";
    return result;
  }
  // Text with line breaks is shown up to the first of them, which keeps the display to one line.
  const size_t br = result.find_first_of("\r\n");
  if (br != std::string::npos)
    return result.substr(0, br) + "...";
  if (Short) {
    std::string doc;
    try {
      doc = TrimSpaces(ParseUri(result, true).Document);
    } catch (const EConvertError &) {
      WriteWarning("URL", FormatWithDot(
                              "Error when parsing Uri. This usually indicates an incorrect Windows \"file:\" "
                              "URL (it should have *three* slashes, like \"file:///c:/blah...\"): \"%s\"",
                              {result}));
      doc = ExtractUriNameNoParseError(result);
    }
    // A URL ending in "/" has no document, and a name made only of encoded blanks is empty after
    // trimming; both fall back to the whole URL.
    if (!doc.empty())
      return doc;
  }
  return result;
}

std::string UriCaption(const std::string &Url)
{
  // Without this, AbsoluteUri would turn the empty URL into that of the current directory.
  if (Url.empty())
    return "";
  return UriDisplay(AbsoluteUri(Url), true);
}

TUriExists UriExists(const std::string &Url)
{
  if (Url.empty())
    return ueNotExists;
  const TRegisteredProtocol *p = FindUrlProtocol(UriProtocol(Url));
  if (!p)
    return ueNotExists;
  // A protocol registered without an existence check cannot answer, which differs from a definite
  // no.
  if (!p->ExistsEvent)
    return ueUnknown;
  return p->ExistsEvent(Url);
}

bool UriFileExists(const std::string &Url)
{
  const TUriExists e = UriExists(Url);
  // An unknown answer counts as existing, so a caller that needs certainty should look at
  // UriExists itself.
  return e == ueFile || e == ueUnknown;
}

} // namespace zelmar
