// GNU gettext .mo catalogues: parsing (either byte order), every entry, and
// lookups through the hash table (or binary search) of each source string and
// of a few other keys.
// Input: the catalogue.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/mo_file.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  const std::string Bytes(reinterpret_cast<const char *>(Data), Size);
  try {
    TMOFile Mo(Bytes);
    ZELMAR_FUZZ_CHECK(Mo.Count() >= 0);
    ZELMAR_FUZZ_CHECK(Mo.Count() <= static_cast<Integer>(Size));
    std::string Translated;
    for (Integer I = 0; I < Mo.Count(); ++I) {
      const std::string_view Source = Mo.Source(I);
      Mo.Translation(I);
      Mo.Find(Source, Translated);
      Mo.Translate(Source);
      TMOFile::HashString(Source);
    }
    for (const char *Key : {"", "a", "Hello", "\x04", "ctx\x04msg"})
      Mo.Find(Key, Translated);
    Mo.Translate(Bytes.substr(0, 16));
  } catch (const EMOFileError &) {
  }
  // The stream constructor reads the same bytes to the same catalogue.
  TReadOnlyMemoryStream Stream(Bytes.data(), static_cast<Int64>(Bytes.size()));
  try {
    TMOFile FromStream(Stream);
  } catch (const EMOFileError &) {
  }
  return 0;
}
