// PNG through stb_image and stb_image_write: the kit's PNG, used only when libpng
// cannot be opened.

#include <climits>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/images/codec_internal.h"
#include "engine/images/image_budget.h"

namespace zelmar::codec_kit {

namespace {

void AppendToString(void *Context, void *Data, int Size)
{
  try {
    static_cast<std::string *>(Context)->append(static_cast<const char *>(Data), std::size_t(Size));
  } catch (...) {
    // stb cannot report a failure from here; the caller sees a short buffer.
  }
}

/* stb_image sizes its buffer for the image data from the chunk lengths before
   it reads the chunks: every chunk must lie within the file. */
void CheckChunkLengths(std::span<const Byte> Data)
{
  TByteReader R(Data, "PNG");
  R.Skip(8); // the signature
  while (!R.AtEnd()) {
    const QWord Length = R.BE32();
    const Cardinal Type = R.BE32();
    if (Length + 4 > R.Remaining())
      throw ECodecKitError("PNG error: a chunk is longer than the data left");
    R.Skip(Length + 4);     // data and CRC
    if (Type == 0x49454E44) // IEND
      break;
  }
}

} // namespace

void ReadPNGFallback(std::span<const Byte> Data, TKitImage &Image)
{
  if (Data.size() > std::size_t(INT_MAX))
    throw ECodecKitError("PNG error: file too large");
  CheckChunkLengths(Data);
  const stbi_uc *P = Data.data();
  int Len = int(Data.size());
  int W, H, Channels;
  if (!stbi_info_from_memory(P, Len, &W, &H, &Channels))
    throw ECodecKitError(std::string("PNG error: ") + stbi_failure_reason());
  bool Wide = stbi_is_16_bit_from_memory(P, Len) != 0;
  CheckImageSize(Cardinal(W), Cardinal(H), 1, QWord(Channels) * (Wide ? 2 : 1));
  int Got = 0;
  void *Pixels = Wide ? static_cast<void *>(stbi_load_16_from_memory(P, Len, &W, &H, &Got, 0))
                      : static_cast<void *>(stbi_load_from_memory(P, Len, &W, &H, &Got, 0));
  if (!Pixels)
    throw ECodecKitError(std::string("PNG error: ") + stbi_failure_reason());
  static const TKitDataFormat Narrow[4] = {kfGray8, kfA8Gray8, kfR8G8B8, kfA8R8G8B8};
  // stb gives red first: the 16-bit B16G16R16 names match that order.
  static const TKitDataFormat Wides[4] = {kfGray16, kfA16Gray16, kfB16G16R16, kfA16B16G16R16};
  try {
    Image.Allocate(Cardinal(W), Cardinal(H), (Wide ? Wides : Narrow)[Got - 1]);
  } catch (...) {
    stbi_image_free(Pixels);
    throw;
  }
  std::memcpy(Image.Data.data(), Pixels, Image.Data.size());
  stbi_image_free(Pixels);
  if (!Wide && Got >= 3)
    for (std::size_t I = 0; I < Image.Data.size(); I += std::size_t(Got))
      std::swap(Image.Data[I], Image.Data[I + 2]);
}

bool WritePNGFallback(const TKitImage &Image, std::string &Out)
{
  int Comp;
  switch (Image.Format) {
  case kfGray8:
    Comp = 1;
    break;
  case kfA8Gray8:
    Comp = 2;
    break;
  case kfR8G8B8:
    Comp = 3;
    break;
  case kfA8R8G8B8:
    Comp = 4;
    break;
  default:
    return false;
  }
  if (QWord(Image.Width) * Comp > INT_MAX || Image.Height > INT_MAX)
    return false;
  std::vector<Byte> Rgb(Image.Data.begin(), Image.Data.end());
  if (Comp >= 3)
    for (std::size_t I = 0; I < Rgb.size(); I += std::size_t(Comp))
      std::swap(Rgb[I], Rgb[I + 2]);
  Out.clear();
  return stbi_write_png_to_func(AppendToString, &Out, int(Image.Width), int(Image.Height), Comp, Rgb.data(),
                                int(Image.Width) * Comp) != 0;
}

} // namespace zelmar::codec_kit
