// URL strings: protocols, percent-encoding, splitting, relative resolution,
// anchors, names and extensions, display forms and data: URIs.
// Input: "<url>\n<relative>" (the part after the first line feed is resolved
// against the first; without a line feed both are the whole input).

#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/data_uri.h"
#include "engine/files/uri.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

/* Runs one call; the engine's exceptions (a port that is no number, a
   repeated anchor setting) are answers, not findings. */
template <class F> void Try(F Call)
{
  try {
    Call();
  } catch (const Exception &) {
  }
}

void Strings(const std::string &Url)
{
  Integer First = 0, Colon = 0;
  if (UriProtocolIndex(Url, First, Colon))
    ZELMAR_FUZZ_CHECK(First >= 1 && First <= Colon && Colon <= static_cast<Integer>(Url.size()));
  UriProtocol(Url);
  UriDeleteProtocol(Url);
  URIValidProtocol(Url);

  // Encoding round-trips exactly through both decoders.
  const std::string Encoded = UriEncodePath(Url);
  ZELMAR_FUZZ_CHECK(UriPercentDecode(Encoded) == Url);
  ZELMAR_FUZZ_CHECK(UriDecodeChecked(Encoded) == Url);
  UriEncodeForm(Url);
  UriPercentDecode(Url);
  UriDecodeChecked(Url);

  std::string Path = Url;
  RemoveDotSegments(Path);

  std::string WithoutAnchor = Url, Anchor;
  UriExtractAnchor(WithoutAnchor, Anchor);
  UriGetAnchor(Url);
  UriDeleteAnchor(Url);
  Try([&] {
    TUrlStringMap Settings;
    UriGetSettingsFromAnchor(Url, Settings);
  });
  Try([&] { ParsePageUrlParameters(Url); });

  Try([&] { ExtractUriName(Url); });
  Try([&] { ExtractUriPath(Url); });
  Try([&] { UriExtractExt(Url); });
  Try([&] { UriChangeExt(Url, ".x3d"); });
  Try([&] { UriDeleteExt(Url); });
  Try([&] { UriIncludeSlash(Url); });
  Try([&] { UriExcludeSlash(Url); });
  Try([&] { UriDisplay(Url, false); });
  Try([&] { UriDisplay(Url, true); });
  Try([&] { UriCaption(Url); });
  Try([&] { UriStripUserInfo(Url); });
  Try([&] { UriIsAbsoluteFilename(Url); });
  Try([&] {
    std::string FileName;
    UriToFilenameRaw(Url, FileName);
  });
}

void Parts(const std::string &Url)
{
  for (bool Decode : {true, false}) {
    try {
      const TUriParts P = ParseUri(Url, Decode);
      const std::string Again = EncodeUri(P);
      ParseUri(Again, false);
    } catch (const Exception &) {
    }
  }
}

void DataUri(const std::string &Url)
{
  if (!TDataURI::IsDataUri(Url))
    return;
  for (bool ForceMemory : {false, true}) {
    TDataURI D;
    D.SetForceMemoryStream(ForceMemory);
    D.SetUri(Url, true);
    if (!D.Valid())
      continue;
    TStream *S = D.Stream();
    ZELMAR_FUZZ_CHECK(S != nullptr);
    char Buffer[1000];
    Int64 Total = 0, N;
    while ((N = S->Read(Buffer, sizeof(Buffer))) > 0)
      Total += N;
    ZELMAR_FUZZ_CHECK(N == 0);
    ZELMAR_FUZZ_CHECK(Total <= static_cast<Int64>(Url.size()));
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  const std::string Whole(reinterpret_cast<const char *>(Data), Size);
  const std::size_t Break = Whole.find('\n');
  const std::string Base = Break == std::string::npos ? Whole : Whole.substr(0, Break);
  const std::string Relative = Break == std::string::npos ? Whole : Whole.substr(Break + 1);

  Strings(Base);
  Parts(Base);
  DataUri(Whole);
  try {
    std::string Result;
    ResolveRelativeUri(Base, Relative, Result);
    CombineUri(Base, Relative);
  } catch (const Exception &) {
  }
  return 0;
}
