// ZIP archives opened from memory: the central directory, every member read
// (stored or deflated, sizes and offsets from the archive), and the members
// reached as URLs through a registered protocol (reading, existence, listing).
// Input: the archive.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/find_files.h"
#include "engine/files/zip.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

void ReadAll(TStream &S)
{
  char Buffer[4096];
  Int64 N;
  while ((N = S.Read(Buffer, sizeof(Buffer))) > 0) {
  }
  ZELMAR_FUZZ_CHECK(N == 0);
}

void FoundFile(const TFileInfo &Info, bool &)
{
  ZELMAR_FUZZ_CHECK(!Info.Name.empty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  Limits().MaxDecompressedSize = 8 << 20; // keep each run small
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  TZelmarZip Zip;
  try {
    Zip.Open(new TReadOnlyMemoryStream(Data, static_cast<Int64>(Size)), true);
  } catch (const Exception &) {
    return 0;
  }
  ZELMAR_FUZZ_CHECK(Zip.IsOpenForReading());
  int Budget = 200;
  for (const std::string &Name : Zip.Files()) {
    if (--Budget < 0)
      break;
    try {
      TStreamPtr Member = Zip.Read(Name);
      ZELMAR_FUZZ_CHECK(Member != nullptr);
      ZELMAR_FUZZ_CHECK(Member->Size() <= Limits().MaxDecompressedSize);
      ReadAll(*Member);
    } catch (const Exception &) {
    }
  }
  try {
    Zip.RegisterUrlProtocol("fuzz-zip");
    for (const std::string &Url : {std::string("fuzz-zip:/"), std::string("fuzz-zip:/a/b.txt")}) {
      std::string MimeType;
      try {
        Zip.UrlExists(Url);
        ReadAll(*Zip.ReadUrl(Url, MimeType));
      } catch (const Exception &) {
      }
    }
    bool Stop = false;
    Zip.FindFiles("fuzz-zip:/", "*", TFoundFileMethod::Function(&FoundFile), Stop);
  } catch (const Exception &) {
  }
  Zip.UnregisterUrlProtocol();
  return 0;
}
