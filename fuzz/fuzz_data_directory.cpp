// The generated listing of the data directory (ZelmarDataInformation.xml):
// reading it through a URL, lookups of paths in it and its sums.
// Input: the XML text, a NUL byte, then a path to look up.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/files/data_directory_information.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

std::string Base64(const std::string &S)
{
  static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string R;
  for (std::size_t I = 0; I < S.size(); I += 3) {
    const std::uint32_t N =
        (std::uint32_t(static_cast<unsigned char>(S[I])) << 16) |
        (I + 1 < S.size() ? std::uint32_t(static_cast<unsigned char>(S[I + 1])) << 8 : 0) |
        (I + 2 < S.size() ? std::uint32_t(static_cast<unsigned char>(S[I + 2])) : 0);
    R += Alphabet[(N >> 18) & 63];
    R += Alphabet[(N >> 12) & 63];
    R += I + 1 < S.size() ? Alphabet[(N >> 6) & 63] : '=';
    R += I + 2 < S.size() ? Alphabet[N & 63] : '=';
  }
  return R;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  Limits().XmlMaxReadSize = 1 << 20;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::TFuzzInput In(Data, Size);
  const std::string Xml = In.Until('\0');
  const std::string Path = In.Rest();
  TDirectoryInformation Info;
  try {
    Info.LoadFromFile("data:text/xml;base64," + Base64(Xml));
  } catch (const Exception &) {
    return 0;
  }
  ZELMAR_FUZZ_CHECK(Info.Root != nullptr);
  QWord Dirs = 0, Files = 0, Total = 0;
  Info.Sum(Dirs, Files, Total);
  ZELMAR_FUZZ_CHECK(Dirs >= 1);
  ZELMAR_FUZZ_CHECK(Info.FindEntry("") == Info.Root.get());
  Info.FindEntry(Path);
  for (const auto &D : Info.Root->Directories)
    Info.FindEntry(D->Name + "/" + Path);
  return 0;
}
