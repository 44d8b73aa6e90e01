#pragma once
// Images whose data stays in a GPU block-compression format (S3TC, PVRTC, ATITC,
// ETC1, ASTC): held, sized, copied, flipped (S3TC only) and decompressed through a
// hook that the rendering layer installs.

#include <memory>
#include <string>

#include "engine/images/encoded_image.h"

namespace zelmar {

enum TTextureCompression {
  tcDxt1_RGB,
  tcDxt1_RGBA,
  tcDxt3,
  tcDxt5,
  tcPvrtc1_4bpp_RGB,
  tcPvrtc1_2bpp_RGB,
  tcPvrtc1_4bpp_RGBA,
  tcPvrtc1_2bpp_RGBA,
  tcPvrtc2_4bpp,
  tcPvrtc2_2bpp,
  tcATITC_RGB,
  tcATITC_RGBA_ExplicitAlpha,
  tcATITC_RGBA_InterpolatedAlpha,
  tcETC1,
  tcASTC_4x4_RGBA,
  tcASTC_5x4_RGBA,
  tcASTC_5x5_RGBA,
  tcASTC_6x5_RGBA,
  tcASTC_6x6_RGBA,
  tcASTC_8x5_RGBA,
  tcASTC_8x6_RGBA,
  tcASTC_8x8_RGBA,
  tcASTC_10x5_RGBA,
  tcASTC_10x6_RGBA,
  tcASTC_10x8_RGBA,
  tcASTC_10x10_RGBA,
  tcASTC_12x10_RGBA,
  tcASTC_12x12_RGBA,
  tcASTC_4x4_SRGB8_ALPHA8,
  tcASTC_5x4_SRGB8_ALPHA8,
  tcASTC_5x5_SRGB8_ALPHA8,
  tcASTC_6x5_SRGB8_ALPHA8,
  tcASTC_6x6_SRGB8_ALPHA8,
  tcASTC_8x5_SRGB8_ALPHA8,
  tcASTC_8x6_SRGB8_ALPHA8,
  tcASTC_8x8_SRGB8_ALPHA8,
  tcASTC_10x5_SRGB8_ALPHA8,
  tcASTC_10x6_SRGB8_ALPHA8,
  tcASTC_10x8_SRGB8_ALPHA8,
  tcASTC_10x10_SRGB8_ALPHA8,
  tcASTC_12x10_SRGB8_ALPHA8,
  tcASTC_12x12_SRGB8_ALPHA8,
};
constexpr int TextureCompressionCount = 42;

struct TTextureCompressionInfo {
  const char *Name;
  bool RequiresPowerOf2;
  TAlphaChannel AlphaChannel;
  /* ".dds" or ".ktx": the container that stores textures of this kind. */
  const char *FileExtension;
  Cardinal GLInternalFormat;
  /* Block size in pixels and bytes; 0 for the PVRTC1 kinds, sized by their own rule. */
  Cardinal BlockWidth, BlockHeight, BytesPerBlock;
};

// clang-format off
inline constexpr TTextureCompressionInfo TextureCompressionInfo[TextureCompressionCount] = {
    {"DXT1_RGB", false, acNone, ".dds", 0x83F0, 4, 4, 8},
    {"DXT1_RGBA", false, acTest, ".dds", 0x83F1, 4, 4, 8},
    {"DXT3", false, acBlending, ".dds", 0x83F2, 4, 4, 16},
    {"DXT5", false, acBlending, ".dds", 0x83F3, 4, 4, 16},
    {"PVRTC1_4bpp_RGB", true, acNone, ".dds", 0x8C00, 0, 0, 0},
    {"PVRTC1_2bpp_RGB", true, acNone, ".dds", 0x8C01, 0, 0, 0},
    {"PVRTC1_4bpp_RGBA", true, acBlending, ".dds", 0x8C02, 0, 0, 0},
    {"PVRTC1_2bpp_RGBA", true, acBlending, ".dds", 0x8C03, 0, 0, 0},
    {"PVRTC2_4bpp", false, acBlending, ".dds", 0x9138, 4, 4, 8},
    {"PVRTC2_2bpp", false, acBlending, ".dds", 0x9137, 8, 4, 8},
    {"ATITC_RGB", false, acNone, ".dds", 0x8C92, 4, 4, 8},
    {"ATITC_RGBA_ExplicitAlpha", false, acBlending, ".dds", 0x8C93, 4, 4, 16},
    {"ATITC_RGBA_InterpolatedAlpha", false, acBlending, ".dds", 0x87EE, 4, 4, 16},
    {"ETC1", true, acNone, ".ktx", 0x8D64, 4, 4, 8},
    {"ASTC_4x4_RGBA", false, acBlending, ".ktx", 0x93B0, 4, 4, 16},
    {"ASTC_5x4_RGBA", false, acBlending, ".ktx", 0x93B1, 5, 4, 16},
    {"ASTC_5x5_RGBA", false, acBlending, ".ktx", 0x93B2, 5, 5, 16},
    {"ASTC_6x5_RGBA", false, acBlending, ".ktx", 0x93B3, 6, 5, 16},
    {"ASTC_6x6_RGBA", false, acBlending, ".ktx", 0x93B4, 6, 6, 16},
    {"ASTC_8x5_RGBA", false, acBlending, ".ktx", 0x93B5, 8, 5, 16},
    {"ASTC_8x6_RGBA", false, acBlending, ".ktx", 0x93B6, 8, 6, 16},
    {"ASTC_8x8_RGBA", false, acBlending, ".ktx", 0x93B7, 8, 8, 16},
    {"ASTC_10x5_RGBA", false, acBlending, ".ktx", 0x93B8, 10, 5, 16},
    {"ASTC_10x6_RGBA", false, acBlending, ".ktx", 0x93B9, 10, 6, 16},
    {"ASTC_10x8_RGBA", false, acBlending, ".ktx", 0x93BA, 10, 8, 16},
    {"ASTC_10x10_RGBA", false, acBlending, ".ktx", 0x93BB, 10, 10, 16},
    {"ASTC_12x10_RGBA", false, acBlending, ".ktx", 0x93BC, 12, 10, 16},
    {"ASTC_12x12_RGBA", false, acBlending, ".ktx", 0x93BD, 12, 12, 16},
    {"ASTC_4x4_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93D0, 4, 4, 16},
    {"ASTC_5x4_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93D1, 5, 4, 16},
    {"ASTC_5x5_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93D2, 5, 5, 16},
    {"ASTC_6x5_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93D3, 6, 5, 16},
    {"ASTC_6x6_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93D4, 6, 6, 16},
    {"ASTC_8x5_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93D5, 8, 5, 16},
    {"ASTC_8x6_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93D6, 8, 6, 16},
    {"ASTC_8x8_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93D7, 8, 8, 16},
    {"ASTC_10x5_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93D8, 10, 5, 16},
    {"ASTC_10x6_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93D9, 10, 6, 16},
    {"ASTC_10x8_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93DA, 10, 8, 16},
    {"ASTC_10x10_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93DB, 10, 10, 16},
    {"ASTC_12x10_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93DC, 12, 10, 16},
    {"ASTC_12x12_SRGB8_ALPHA8", false, acBlending, ".ktx", 0x93DD, 12, 12, 16},
};
// clang-format on

std::string CompressionName(TTextureCompression C);
/* The kind whose name equals S, ASCII case-insensitive; raises Exception
   "Invalid texture compression name "%s"" otherwise. */
TTextureCompression CompressionFromName(const std::string &S);
Cardinal CompressionGLInternalFormat(TTextureCompression C);
/* False (C unchanged) when GLFormat is not one of the kinds' constants. */
bool GLInternalFormatToCompression(Cardinal GLFormat, TTextureCompression &C);

/* Bytes of data of an image of this kind, in 64 bits. */
QWord GPUCompressedDataSize(Cardinal Width, Cardinal Height, Cardinal Depth, TTextureCompression Compression);

class TGPUCompressedImage : public TEncodedImage {
  ZELMAR_CLASS_NAME(TGPUCompressedImage)
public:
  static TImageClass StaticClass();
  TImageClass ClassType() const override { return StaticClass(); }

  /* Allocates the (uninitialised) data block; raises EImageTooLarge past the pixel budget. */
  TGPUCompressedImage(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth, TTextureCompression ACompression);

  TTextureCompression Compression() const { return FCompression; }
  Cardinal DataSize() const { return FDataSize; }

  Cardinal Size() const override { return FDataSize; }
  bool HasAlpha() const override;
  TAlphaChannel AlphaChannel(Byte AlphaTolerance = 0) const override;
  std::unique_ptr<TEncodedImage> MakeCopy() const override;
  std::unique_ptr<TGPUCompressedImage> MakeCopyCompressed() const;
  /* Flips S3TC data in place. Other kinds cannot be flipped: they are left as they
     are with a warning, so an upside-down image never passes silently. */
  void FlipVertical() override;
  /* A new uncompressed image through DecompressTexture; raises ECannotDecompressTexture
     when no decompressor is installed. */
  std::unique_ptr<TZelmarImage> Decompress() const;

private:
  TTextureCompression FCompression;
  Cardinal FDataSize;
};

using TDecompressTextureFunction = std::unique_ptr<TZelmarImage> (*)(const TGPUCompressedImage &Image);
/* The rendering layer's decompressor; null until it is installed. */
extern TDecompressTextureFunction DecompressTexture;

} // namespace zelmar
