#include <cstdio>
#include <string>

#include <vector>

#include "engine/base/streams.h"
#include "engine/files/data_locations.h"
#include "engine/files/download.h"
#include "engine/files/mime_types.h"
#include "engine/files/uri.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

int Usage()
{
  return Fail("usage: zelmar url combine BASE REL | resolve URL... | mime URL... | tofile URL... | cat URL | "
              "get URL");
}

void PrintLine(const std::string &S)
{
  std::printf("%s\n", S.c_str());
}

/* The real URL of an engine-scheme URL (zelmar-data:, zelmar-config:). */
std::string Resolve(const std::string &Url)
{
  return ResolveZelmarConfigUrl(ResolveZelmarDataUrl(Url), true);
}

/* Writes the content of a URL, read through its protocol, to standard output. */
int Cat(const std::string &Url)
{
  TStreamPtr in = Download(Url);
  THandleStream out(1);
  std::vector<Byte> buf(65536);
  Int64 n;
  while ((n = in->Read(buf.data(), static_cast<Int64>(buf.size()))) > 0)
    out.WriteBuffer(buf.data(), n);
  return 0;
}

/* Downloads a URL (http and https in the background, polled) and prints the
   final URL, the MIME type and the size. */
int Get(const std::string &Url)
{
  TZelmarDownload d;
  d.SetUrl(AbsoluteUri(Url));
  d.SetOptions({TStreamOption::soForceMemoryStream});
  d.Start();
  d.WaitForFinish();
  if (d.Status() != TDownloadStatus::dsSuccess)
    return Fail(d.ErrorMessage());
  PrintLine("Final URL: " + UriDisplay(d.FinalUrl()));
  PrintLine("MIME type: " + d.MimeType());
  PrintLine("Size: " + std::to_string(d.Contents() ? d.Contents()->Size() : 0));
  return 0;
}

} // namespace

int RunUrl(const TArgs &Args)
{
  if (Args.empty())
    return Usage();
  const std::string &action = Args[0];
  ShowLogOnErrorOutput();
  int result = 0;
  if (action == "combine" && Args.size() == 3)
    PrintLine(CombineUri(Args[1], Args[2]));
  else if (action == "resolve" && Args.size() >= 2)
    for (size_t i = 1; i < Args.size(); ++i)
      PrintLine(Resolve(Args[i]));
  else if (action == "mime" && Args.size() >= 2)
    for (size_t i = 1; i < Args.size(); ++i)
      PrintLine(UriMimeType(Args[i]));
  else if (action == "tofile" && Args.size() >= 2)
    for (size_t i = 1; i < Args.size(); ++i)
      PrintLine(UriToFilenameSafe(Args[i]));
  else if (action == "cat" && Args.size() == 2)
    result = Cat(Args[1]);
  else if (action == "get" && Args.size() == 2)
    result = Get(Args[1]);
  else
    result = Usage();
  return result;
}

} // namespace zelmar::tool
