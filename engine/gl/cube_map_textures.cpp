/*
 * Uploads cube maps and volume textures to the texture the caller has bound, and works out which
 * sizes they may have. UploadCubeMap sends its sides and composite levels through LoadCubeMapSide,
 * which picks the compressed or the plain path and resizes plain images that do not fit.
 * UploadVolumeTexture accepts plain images of a fitting size and does not resize. Both take
 * mipmaps from a composite image where possible, otherwise generate them, add up the memory used
 * and report it to the texture memory profiler at the end.
 */
#include "engine/gl/cube_map_textures.h"

#include <algorithm>
#include <array>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/images/composite_image.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/images.h"

namespace zelmar {

namespace {

const TGLFeatures &Features()
{
  // Turns a missing context into an exception, so the functions below can use the reference
  // without a test of their own.
  const TGLFeatures *F = GLFeatures();
  if (!F)
    throw EInternalError("Texture upload: no OpenGL context is current");
  return *F;
}

bool IsSidePowerOf2(Cardinal Size)
{
  // A power of two has a single bit set, which Size - 1 clears: 64 & 63 is 0, while 96 & 95 is 64.
  // Zero would pass that test and is excluded first.
  return Size != 0 && (Size & (Size - 1)) == 0;
}

void LoadCubeMapSide(Cardinal Target, const TEncodedImage &Image, Cardinal Level, bool CpuMipmaps,
                     Int64 &TextureMemory, bool &WasCompressed)
{
  if (const auto *Compressed = dynamic_cast<const TGPUCompressedImage *>(&Image)) {
    const TTextureCompression C = Compressed->Compression();
    // The three checks come before the GL call, so a refused image uploads nothing and leaves
    // TextureMemory and WasCompressed as they were. Compressed data can be neither resized nor
    // reduced on the CPU here, hence errors where the plain path below adapts the image.
    if (!Features().TextureCompression.Contains(C))
      throw ECannotLoadCompressedTexture(
          Format("Cannot load textures compressed using %s, your OpenGL/OpenGLES "
                 "does not support the necessary extensions",
                 {CompressionName(C)}));
    if (!CubeMapSideFits(Image))
      throw ECannotLoadCompressedTexture(Format(
          "Cannot load compressed textures: texture size is %d x %d, it's not correct for a cube map, and "
          "we cannot resize compressed textures",
          {Image.Width(), Image.Height()}));
    if (CpuMipmaps)
      throw ECannotLoadCompressedTexture("Cannot create mipmaps on CPU for compressed images");
    glCompressedTexImage2D(Target, GLint(Level), GLInternalFormatOf(Image), GLsizei(Image.Width()),
                           GLsizei(Image.Height()), 0, GLsizei(Compressed->DataSize()), Image.RawPixels());
    TextureMemory += Compressed->DataSize();
    // Tells UploadCubeMap that GenerateMipmap cannot be used on this cube map. The flag is set and
    // not cleared here, so one compressed side is enough.
    WasCompressed = true;
    return;
  }
  if (const auto *Plain = dynamic_cast<const TZelmarImage *>(&Image)) {
    // CpuMipmaps hands the image to GenerateMipmapsOnCpu without passing Level; UploadCubeMap
    // combines it with level 0. In the last branch the resized copy is a temporary that lives
    // until the upload call has returned.
    if (CpuMipmaps)
      GenerateMipmapsOnCpu(Target, *Plain, TextureMemory);
    else if (CubeMapSideFits(*Plain))
      UploadImageLevel(Target, Level, *Plain, TextureMemory);
    else
      UploadImageLevel(Target, Level, *ResizedForCubeMap(*Plain), TextureMemory);
    return;
  }
  throw EInvalidImageForOpenGLTexture(
      Format("Cannot load to OpenGL texture image class %s", {Image.ClassName()}));
}

} // namespace

bool CubeMapSideFits(Cardinal Size)
{
  const TGLFeatures &F = Features();
  return !F.TextureCubeMap || (IsSidePowerOf2(Size) && Int64(Size) <= F.MaxCubeMapTextureSize);
}

bool CubeMapSideFits(const TEncodedImage &Image)
{
  if (!Features().TextureCubeMap)
    return true;
  // The sides must be equal, so testing the width covers the height as well.
  return Image.Width() == Image.Height() && CubeMapSideFits(Image.Width());
}

Cardinal CubeMapSideSize(Cardinal Size)
{
  const TGLFeatures &F = Features();
  if (!F.TextureCubeMap)
    return Size;
  if (Size == 0)
    return 1;
  // A reported maximum below 1 is raised to 1, so the result cannot become 0.
  const Cardinal Max = Cardinal(std::max<Integer>(F.MaxCubeMapTextureSize, 1));
  if (Size >= Max)
    return Max;
  Cardinal Result = 1;
  // Rounds up: 300 passes 256 and gives 512, while 256 stays 256. Sizes from the maximum on were
  // answered above, so a very large Size does not reach the doubling.
  while (Result < Size)
    Result *= 2;
  return Result;
}

std::unique_ptr<TZelmarImage> ResizedForCubeMap(const TZelmarImage &Image)
{
  if (!Features().TextureCubeMap)
    return Image.MakeCopyImage();
  // The longer side decides, so neither dimension loses pixels unless the maximum cuts in: 200 x
  // 100 becomes 256 x 256. The proportions are not kept.
  const Cardinal D = CubeMapSideSize(std::max(Image.Width(), Image.Height()));
  WriteLogFormat("Texture loading", "Resizing image for cube map texture from (%d, %d) to (%d, %d)",
                 {Image.Width(), Image.Height(), D, D});
  return Image.MakeResized(D, D, riBilinear);
}

void ReplaceWithCubeMapSized(std::unique_ptr<TZelmarImage> &Image)
{
  if (!CubeMapSideFits(*Image))
    Image = ResizedForCubeMap(*Image);
}

void UploadCubeMap(Cardinal TextureId, const TEncodedImage &PositiveX, const TEncodedImage &NegativeX,
                   const TEncodedImage &PositiveY, const TEncodedImage &NegativeY,
                   const TEncodedImage &PositiveZ, const TEncodedImage &NegativeZ,
                   const TCompositeImage *Composite, bool Mipmaps, bool &MipmapsDropped)
{
  const TGLFeatures &F = Features();
  // This order must match the GL face constants, which count up from
  // GL_TEXTURE_CUBE_MAP_POSITIVE_X as +X, -X, +Y, -Y, +Z, -Z, because the loops below compute the
  // target as that constant plus I.
  const std::array<const TEncodedImage *, 6> Sides{&PositiveX, &NegativeX, &PositiveY,
                                                   &NegativeY, &PositiveZ, &NegativeZ};
  Int64 TextureMemory = 0;
  bool WasCompressed = false;
  MipmapsDropped = false;

  // Composite levels count only when they belong to a cube map and the maximum level can be set.
  // Otherwise a warning is written and the sides are handled like ones without stored levels.
  bool CompositeMipmaps = false;
  if (Composite && Composite->Mipmaps) {
    if (Composite->CompositeType != ctCubeMap)
      WriteWarning("Texture", "Composite (DDS, KTX...) image contains mipmaps, but not for CubeMap texture");
    else if (!F.TextureMaxLevel)
      WriteWarning("Texture",
                   "Cannot load composite (DDS, KTX...) image containing mipmaps, because OpenGL(ES) "
                   "does not support GL_TEXTURE_MAX_LEVEL");
    else
      CompositeMipmaps = true;
  }

  // Three ways lead to mipmaps: levels from the composite, GenerateMipmap, or the CPU in the else
  // branch. The last is taken when neither of the others is available, and it refuses compressed
  // sides. The else branch also serves the case without mipmaps.
  if (Mipmaps && (CompositeMipmaps || HasGenerateMipmap())) {
    for (std::size_t I = 0; I < 6; ++I)
      LoadCubeMapSide(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Cardinal(I), *Sides[I], 0, false, TextureMemory,
                      WasCompressed);
    if (CompositeMipmaps) {
      // Levels count from 0, so 9 stored levels (256 down to 1) give a maximum level of 8. Without
      // this limit GL would expect the full chain down to 1 x 1 and treat a shorter one as
      // incomplete.
      glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, GLint(Composite->MipmapsCount) - 1);
      for (std::size_t I = 0; I < 6; ++I)
        for (Cardinal Level = 1; Level < Composite->MipmapsCount; ++Level) {
          const TEncodedImage *Image = Composite->CubeMapImage(TCubeMapSide(I), Level);
          if (!Image)
            throw EInvalidImageForOpenGLTexture("Composite image lacks a cube map side level");
          LoadCubeMapSide(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Cardinal(I), *Image, Level, false, TextureMemory,
                          WasCompressed);
        }
    } else if (WasCompressed) {
      WriteWarningUncategorized("Cubemap is loaded from a GPU-compressed texture, without mipmaps. Disabling "
                                "mipmaps usage, as we cannot use GenerateMipmap on GPU-compressed cube map.");
      MipmapsDropped = true;
    } else {
      // Must follow the upload of all six sides, because GL derives the levels of a cube map from
      // complete base faces. The loop then adds the generated levels to the memory count, which so
      // far holds level 0.
      GenerateMipmap(GL_TEXTURE_CUBE_MAP);
      for (const TEncodedImage *Side : Sides)
        TextureMemory += TTextureMemoryProfiler::MipmapLevelsSize(*Side);
    }
  } else {
    for (std::size_t I = 0; I < 6; ++I)
      LoadCubeMapSide(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Cardinal(I), *Sides[I], 0, Mipmaps, TextureMemory,
                      WasCompressed);
  }
  TextureMemoryProfiler().Allocate(TextureId, PositiveX.Url(), "cubemap-" + PositiveX.ClassName(),
                                   TextureMemory, Mipmaps, Integer(PositiveX.Width()),
                                   Integer(PositiveX.Height()), 1);
}

bool VolumeSizeFits(Cardinal Size)
{
  const TGLFeatures &F = Features();
  return !F.Texture3D || (IsSidePowerOf2(Size) && Int64(Size) <= F.MaxTexture3DSize);
}

bool VolumeSizeFits(const TEncodedImage &Image)
{
  if (!Features().Texture3D)
    return true;
  // The three sizes are tested separately and may differ: 64 x 64 x 16 fits where the maximum is
  // at least 64.
  return VolumeSizeFits(Image.Width()) && VolumeSizeFits(Image.Height()) && VolumeSizeFits(Image.Depth());
}

void UploadVolumeTexture(Cardinal TextureId, const TEncodedImage &Image, TTextureFilter Filter,
                         const TCompositeImage *Composite)
{
  const TGLFeatures &F = Features();
  // Builds the exception and leaves the throwing to the caller; it serves the base image and the
  // composite levels.
  auto NotLoadable = [](const TEncodedImage &I) {
    return ETextureLoadError(
        Format("Image class %s cannot be loaded to OpenGL 3D texture. OpenGL doesn't allow "
               "any 3D texture compression formats",
               {I.ClassName()}));
  };
  const auto *Plain = dynamic_cast<const TZelmarImage *>(&Image);
  if (!Plain)
    throw NotLoadable(Image);
  Cardinal PixelFormat, InternalFormat;
  std::array<Cardinal, 4> Swizzle;
  // The formats are taken once from the base image, and LoadLevel uses them for the composite
  // levels too.
  GLFormatsOf(Image, PixelFormat, InternalFormat, Swizzle);
  Int64 TextureMemory = 0;

  auto LoadLevel = [&](const TZelmarImage &Level, Cardinal LevelIndex) {
    // Only the base level is checked. Without 3D texture support VolumeSizeFits is true and the
    // next test returns without a GL call, so the caller gets the exception about missing support
    // and not one about sizes.
    if (LevelIndex == 0 && !VolumeSizeFits(Level))
      throw ETextureLoadError(
          Format("Image is not properly sized for a 3D texture, sizes must be a power-of-two "
                 "and <= GL_MAX_3D_TEXTURE_SIZE (%d). Sizes are: %d x %d x %d",
                 {F.MaxTexture3DSize, Level.Width(), Level.Height(), Level.Depth()}));
    if (!F.Texture3D)
      return;
    // GL by default expects rows to start at multiples of 4 bytes. An RGB image 2 pixels wide has
    // rows of 6 bytes, which GL would read as 8 and so skew the picture. The alignment goes back
    // to the default 4 afterwards, because it is context state that later uploads share.
    const bool Unaligned = (std::size_t(Level.Width()) * Level.PixelSize()) % 4 != 0;
    if (Unaligned)
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, GLint(LevelIndex), GLint(InternalFormat), GLsizei(Level.Width()),
                 GLsizei(Level.Height()), GLsizei(Level.Depth()), 0, PixelFormat, GLPixelTypeOf(Level),
                 Level.RawPixels());
    if (Unaligned)
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    TextureMemory += Level.Size();
  };

  LoadLevel(*Plain, 0);
  if (!F.Texture3D)
    throw Exception("3D textures not supported by OpenGL(ES)");
  if (F.TextureModernFormatsAndSwizzle) {
    const GLint S[4] = {GLint(Swizzle[0]), GLint(Swizzle[1]), GLint(Swizzle[2]), GLint(Swizzle[3])};
    glTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_SWIZZLE_RGBA, S);
  }

  bool CompositeMipmaps = false;
  if (Composite && Composite->Mipmaps) {
    if (Composite->CompositeType != ctVolume)
      WriteWarning("Texture", "Composite image contains mipmaps, but not for 3D (volume) texture");
    else if (!F.TextureMaxLevel)
      WriteWarning("Texture", "Cannot load Composite image containing mipmaps, because OpenGL(ES) does not "
                              "support GL_TEXTURE_MAX_LEVEL");
    else {
      glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, GLint(Composite->MipmapsCount) - 1);
      // Starts at 1 because level 0 is already uploaded from Image. The second bound keeps the
      // index inside Images when it holds fewer entries than MipmapsCount.
      for (Cardinal Level = 1; Level < Composite->MipmapsCount && Level < Composite->Images.size(); ++Level) {
        const auto *LevelImage = dynamic_cast<const TZelmarImage *>(Composite->Images[Level].get());
        if (!LevelImage)
          throw NotLoadable(*Composite->Images[Level]);
        LoadLevel(*LevelImage, Level);
      }
      CompositeMipmaps = true;
    }
  }

  if (Filter.UsesMipmaps() && !CompositeMipmaps) {
    try {
      GenerateMipmap(GL_TEXTURE_3D);
      TextureMemory += TTextureMemoryProfiler::MipmapLevelsSize(Image);
    } catch (const EGenerateMipmapNotAvailable &E) {
      // Filter is a by-value parameter, so the change stays inside this call. The profiler entry
      // and SetTextureFilter below both see it, which is why they come after this step.
      Filter.Minification = minLinear;
      WriteWarning("Texture", "Creating mipmaps for 3D textures requires GenerateMipmap functionality, will "
                              "fallback to GL_LINEAR minification: " +
                                  E.Message());
    }
  }
  TextureMemoryProfiler().Allocate(TextureId, Image.Url(), Image.ClassName(), TextureMemory,
                                   Filter.UsesMipmaps(), Integer(Image.Width()), Integer(Image.Height()),
                                   Integer(Image.Depth()));
  SetTextureFilter(GL_TEXTURE_3D, Filter);
}

} // namespace zelmar
