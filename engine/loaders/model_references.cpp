#include "engine/loaders/model_references.h"

#include <algorithm>

#include "engine/files/uri.h"

namespace zelmar {

namespace {

bool IsDataUri(const std::string &Uri)
{
  if (Uri.size() < 5)
    return false;
  std::string Head = Uri.substr(0, 5);
  std::transform(Head.begin(), Head.end(), Head.begin(), [](unsigned char C) { return std::tolower(C); });
  return Head == "data:";
}

bool IsDotDot(const std::string &Segment)
{
  std::string S = Segment;
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return std::tolower(C); });
  return S == ".." || S == "%2e%2e" || S == ".%2e" || S == "%2e.";
}

} // namespace

bool ModelReferenceAllowed(const std::string &Uri)
{
  if (IsDataUri(Uri))
    return true;
  if (Uri.empty() || Uri[0] == '/' || Uri[0] == '\\')
    return false;
  // A scheme (anything before a ':' that comes before the first separator) makes it
  // absolute: file:, http:, C:.
  const size_t Colon = Uri.find(':');
  const size_t Slash = Uri.find_first_of("/\\");
  if (Colon != std::string::npos && (Slash == std::string::npos || Colon < Slash))
    return false;
  // Walk the segments: ".." may never climb above the model's folder.
  int Depth = 0;
  size_t Start = 0;
  while (Start <= Uri.size()) {
    size_t End = Uri.find_first_of("/\\?#", Start);
    if (End == std::string::npos)
      End = Uri.size();
    const std::string Segment = Uri.substr(Start, End - Start);
    if (IsDotDot(Segment)) {
      if (--Depth < 0)
        return false;
    } else if (!Segment.empty() && Segment != ".")
      ++Depth;
    if (End >= Uri.size() || Uri[End] == '?' || Uri[End] == '#')
      break;
    Start = End + 1;
  }
  return true;
}

std::string ModelRelativeReference(const std::string &BaseUrl, const std::string &OriginalName)
{
  if (!ModelReferenceAllowed(OriginalName))
    return "";
  if (IsDataUri(OriginalName))
    return OriginalName;
  // Backslashes separate folders in files made on Windows.
  std::string Name = OriginalName;
  std::replace(Name.begin(), Name.end(), '\\', '/');
  return CombineUri(BaseUrl, Name);
}

} // namespace zelmar
