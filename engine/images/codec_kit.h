#pragma once
// The image codec kit: readers and writers of the common raster formats (BMP,
// JPEG, GIF, TGA, XPM, PSD, PCX, PNM, Radiance RGBE, and PNG when libpng is
// missing) over one neutral picture record. Private to the image library: the
// format table reaches it through the glue in image_formats.cpp.
//
// A kit picture holds Width x Height pixels of one data format, rows top first.
// Multi-channel formats are named from the most significant component down, as
// a little-endian word, so memory holds them in reverse: kfR8G8B8 is the bytes
// blue, green, red; kfA8R8G8B8 blue, green, red, alpha; kfB32G32R32F the floats
// red, green, blue.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/streams.h"
#include "engine/images/image_exceptions.h"

namespace zelmar {

/* A file the kit cannot decode: bad or truncated data, or an unsupported variant. */
ZELMAR_DECLARE_EXCEPTION(ECodecKitError, EInvalidImageFormat)

namespace codec_kit {

/* Data formats, numbered as the kit numbers them. */
enum TKitDataFormat {
  kfUnknown = 0,
  kfIndex8 = 1,
  kfGray8 = 40,
  kfA8Gray8 = 41,
  kfGray16 = 42,
  kfGray32 = 43,
  kfA16Gray16 = 45,
  kfR8G8B8 = 87,
  kfA8R8G8B8 = 88,
  kfR16G16B16 = 90,
  kfA16R16G16B16 = 91,
  kfB16G16R16 = 92,
  kfA16B16G16R16 = 93,
  kfR32F = 160,
  kfA32R32G32B32F = 161,
  kfA32B32G32R32F = 162,
  kfR16F = 163,
  kfR32G32B32F = 166,
  kfB32G32R32F = 167,
  kfDXT1 = 200,
  kfDXT3 = 201,
  kfDXT5 = 202,
};

/* The format's name without the prefix ("R16G16B16"), or
   "Unknown and unsupported format". */
std::string KitFormatName(TKitDataFormat Format);
/* Bytes per pixel; 0 for block-compressed and unknown formats. */
Cardinal KitPixelSize(TKitDataFormat Format);
/* Bytes of data of a Width x Height picture in Format, in 64 bits. */
QWord KitDataSize(TKitDataFormat Format, Cardinal Width, Cardinal Height);

/* An allocator whose resize leaves new bytes uninitialised (value-initialisation
   becomes default-initialisation), for buffers that are written whole right after. */
template <class T> struct TOverwriteAllocator : std::allocator<T> {
  template <class U> struct rebind {
    using other = TOverwriteAllocator<U>;
  };
  TOverwriteAllocator() = default;
  template <class U> TOverwriteAllocator(const TOverwriteAllocator<U> &) noexcept {}
  template <class U> void construct(U *P) noexcept(std::is_nothrow_default_constructible_v<U>)
  {
    ::new (static_cast<void *>(P)) U;
  }
  template <class U, class... TArgs> void construct(U *P, TArgs &&...Args)
  {
    ::new (static_cast<void *>(P)) U(std::forward<TArgs>(Args)...);
  }
};

/* Bytes that resize does not zero. */
using TKitBytes = std::vector<Byte, TOverwriteAllocator<Byte>>;

struct TKitImage {
  Cardinal Width = 0, Height = 0;
  TKitDataFormat Format = kfUnknown;
  /* KitDataSize bytes, rows top first. */
  TKitBytes Data;

  bool Valid() const { return Format != kfUnknown && Data.size() == KitDataSize(Format, Width, Height); }
  /* Sets the size and format and allocates the data (zeroed), after checking the pixel
     budget. */
  void Allocate(Cardinal AWidth, Cardinal AHeight, TKitDataFormat AFormat);
  /* Allocate without zeroing, for a reader that then writes every byte. */
  void AllocateForOverwrite(Cardinal AWidth, Cardinal AHeight, TKitDataFormat AFormat);
  Byte *Row(Cardinal Y) { return Data.data() + std::size_t(Y) * Width * KitPixelSize(Format); }
  const Byte *Row(Cardinal Y) const { return Data.data() + std::size_t(Y) * Width * KitPixelSize(Format); }
};

/* Reads a picture from the stream's position to its end; the file format comes from
   the data. Raises ECodecKitError for data it cannot decode, EImageTooLarge past the
   pixel budget. */
void KitLoadImage(TStream &Stream, TKitImage &Image);
/* The same for a file held in memory. */
void KitLoadImage(std::span<const Byte> Data, TKitImage &Image);
/* The bytes from the stream's position to its end. */
TKitBytes KitReadStream(TStream &Stream);

/* Rows of a picture owned by the caller: row Y starts at TopRow + Y * RowStride
   (a negative stride for storage that is bottom row first). */
struct TKitDirectRows {
  Byte *TopRow;
  std::ptrdiff_t RowStride;
};
/* Where a reader that decodes straight into the caller's picture puts its rows. */
class TKitDirectTarget {
public:
  /* Called once, after the pixel budget check: creates a Width x Height picture of
     1 byte (Gray) or 3 bytes (red, green, blue) per pixel and returns its rows. */
  virtual TKitDirectRows Allocate(Cardinal Width, Cardinal Height, bool Gray) = 0;

protected:
  ~TKitDirectTarget() = default;
};
/* Whether Data starts like a JPEG file. */
bool KitLooksLikeJPEG(std::span<const Byte> Data);
/* Decodes a JPEG file straight into Target, every row written; raises like KitLoadImage. */
void KitLoadJPEGDirect(std::span<const Byte> Data, TKitDirectTarget &Target);
/* Converts the picture in place; false (picture unchanged) when the kit cannot
   convert between the two formats (block-compressed data). */
bool KitConvertImage(TKitImage &Image, TKitDataFormat Target);
/* Writes the picture in the file format named by Extension ("bmp", "jpg", "gif",
   "tga", "xpm", "pnm", "hdr", "png"), converting a copy when the file format needs
   it; false when the extension is unknown or the picture cannot be written in it. */
bool KitSaveImage(const TKitImage &Image, TStream &Stream, const std::string &Extension);

} // namespace codec_kit
} // namespace zelmar
