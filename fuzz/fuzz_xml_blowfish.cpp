// The encrypted XML form: Blowfish decryption of any bytes with a key phrase
// from the input, the encrypted document read through a URL (download,
// decryption, parsing), and encryption read back to the same text.
// Input: the key phrase up to a zero byte (empty: a fixed one), then the data.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/files/data_uri.h"
#include "engine/files/xml_utils.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::TFuzzInput In(Data, Size);
  std::string Key = In.Until('\0');
  if (Key.empty())
    Key = "fuzz key";
  const std::string Bytes = In.Rest();

  const std::string Plain = XmlDecrypt(Bytes, Key);
  // Decryption pads to whole blocks, then strips the trailing zeros.
  ZELMAR_FUZZ_CHECK(Plain.size() <= (Bytes.size() + 7) / 8 * 8);
  ZELMAR_FUZZ_CHECK(Plain.empty() || Plain.back() != '\0');
  // What was decrypted encrypts to blocks that decrypt to it again.
  const std::string Again = XmlEncrypt(Plain, Key);
  ZELMAR_FUZZ_CHECK(Again.size() % 8 == 0);
  ZELMAR_FUZZ_CHECK(XmlDecrypt(Again, Key) == Plain);

  const std::string Url = "data:application/octet-stream;base64," + Base64Encode(Bytes.data(), Bytes.size());
  try {
    std::unique_ptr<TXMLDocument> Document = UrlReadXmlEncrypted(Url, Key);
    ZELMAR_FUZZ_CHECK(Document != nullptr);
  } catch (const Exception &) {
  }
  return 0;
}
