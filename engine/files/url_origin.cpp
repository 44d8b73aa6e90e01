/*
 * Reduces a URL to a comparable string of protocol, host and port, and decides from two such
 * strings whether a document may follow a link.
 */
#include "engine/files/url_origin.h"

#include "engine/base/string_utils.h"
#include "engine/files/uri.h"

namespace zelmar {

namespace {
std::string LowerAsciiText(std::string S)
{
  for (char &C : S)
    C = AsciiLowerChar(C);
  return S;
}
} // namespace

std::string UrlOrigin(const std::string &Url)
{
  const std::string Protocol = UriProtocol(Url);
  if (Protocol != "http" && Protocol != "https")
    return "";
  const TUriParts Parts = ParseUri(Url, false);
  const Word Port = Parts.Port != 0 ? Parts.Port : Word(Protocol == "http" ? 80 : 443);
  return Protocol + "://" + LowerAsciiText(Parts.Host) + ":" + std::to_string(Port);
}

bool UrlReachableFrom(const std::string &DocumentUrl, const std::string &Url)
{
  const std::string DocumentOrigin = UrlOrigin(DocumentUrl);
  if (DocumentOrigin.empty())
    return true;
  if (UriProtocol(Url) == "data")
    return true;
  // A file: or relative Url has an empty origin, which cannot equal the non-empty one here, so it
  // is refused.
  return UrlOrigin(Url) == DocumentOrigin;
}

} // namespace zelmar
