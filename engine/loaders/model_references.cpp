/*
 * Decides whether a file name found inside a model may be followed, and which URL it leads to.
 * Both public functions build the URL through Combined, so the URL that is checked is the one
 * returned. The refusal text is also the decision: empty means allowed.
 */
#include "engine/loaders/model_references.h"

#include <algorithm>

#include "engine/files/uri.h"

namespace zelmar {

namespace {

bool IsDataUri(const std::string &Uri)
{
  return UriProtocolIs(Uri, "data");
}

/* Backslashes separate folders in files made on Windows. */
std::string Combined(const std::string &BaseUrl, const std::string &OriginalName)
{
  // A data: URI carries its content in itself, so its characters must stay as written.
  if (IsDataUri(OriginalName))
    return OriginalName;
  std::string Name = OriginalName;
  std::replace(Name.begin(), Name.end(), '\\', '/');
  return CombineUri(BaseUrl, Name);
}

} // namespace

std::string ModelReferenceRefusal(const std::string &BaseUrl, const std::string &Name)
{
  if (Name.empty())
    return "the name is empty";
  if (UriRemoteOriginAllows(BaseUrl, Combined(BaseUrl, Name)))
    return "";
  return "a model read from " + UriDisplay(ExtractUriPath(UriStripUserInfo(BaseUrl)), false) +
         " may not reach file: URLs nor other hosts";
}

std::string ModelRelativeReference(const std::string &BaseUrl, const std::string &Name)
{
  if (!ModelReferenceRefusal(BaseUrl, Name).empty())
    return "";
  return Combined(BaseUrl, Name);
}

} // namespace zelmar
