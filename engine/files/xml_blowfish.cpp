// The encrypted XML file form: Blowfish (nettle) in ECB mode, 8-byte blocks
// whose halves are little-endian 32-bit integers, zero padding, no header.

#include <algorithm>
#include <cstring>

#include <nettle/blowfish.h>

#include "engine/base/exceptions.h"
#include "engine/files/xml_utils.h"

namespace zelmar {

namespace {

constexpr size_t BlockSize = BLOWFISH_BLOCK_SIZE;

blowfish_ctx MakeContext(const std::string &KeyPhrase)
{
  if (KeyPhrase.empty())
    throw Exception("Encrypted XML needs a key phrase, it cannot be empty");
  blowfish_ctx ctx;
  const size_t length = std::min<size_t>(KeyPhrase.size(), BLOWFISH_MAX_KEY_SIZE);
  // The result only reports weak keys; such a key still works.
  blowfish_set_key(&ctx, length, reinterpret_cast<const uint8_t *>(KeyPhrase.data()));
  return ctx;
}

/* Reverses the bytes of each 32-bit half: nettle takes the halves big-endian. */
void SwapHalves(uint8_t *Block)
{
  std::reverse(Block, Block + 4);
  std::reverse(Block + 4, Block + 8);
}

template <class F> std::string Transform(std::string_view Input, F Cipher)
{
  std::string result((Input.size() + BlockSize - 1) / BlockSize * BlockSize, '\0');
  std::memcpy(result.data(), Input.data(), Input.size());
  auto *data = reinterpret_cast<uint8_t *>(result.data());
  for (size_t i = 0; i < result.size(); i += BlockSize) {
    SwapHalves(data + i);
    Cipher(data + i);
    SwapHalves(data + i);
  }
  return result;
}

} // namespace

std::string XmlEncrypt(std::string_view Text, const std::string &KeyPhrase)
{
  const blowfish_ctx ctx = MakeContext(KeyPhrase);
  return Transform(Text, [&ctx](uint8_t *Block) { blowfish_encrypt(&ctx, BlockSize, Block, Block); });
}

std::string XmlDecrypt(std::string_view Data, const std::string &KeyPhrase)
{
  const blowfish_ctx ctx = MakeContext(KeyPhrase);
  std::string result =
      Transform(Data, [&ctx](uint8_t *Block) { blowfish_decrypt(&ctx, BlockSize, Block, Block); });
  const size_t end = result.find_last_not_of('\0');
  result.resize(end == std::string::npos ? 0 : end + 1);
  return result;
}

} // namespace zelmar
