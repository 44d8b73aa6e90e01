/*
 * Turns images into textures in three steps: the image class picks the GL formats, the size rule
 * fits width and height, and the pixels go up level by level. Creation runs from
 * CreateGLTextureFromUrl through CreateGLTextureFromImage to UploadImageToTexture, which treats
 * uncompressed and GPU-compressed images separately and takes mipmaps from a composite, the driver
 * or the CPU. The upload helpers add their bytes to one TextureMemory sum, which the profiler
 * receives at the end. Reading back uses the same class-to-format mapping in the other direction.
 * TextureUploadContextOpen offers the GPU decoder to the image code, and TextureUploadContextClose
 * withdraws it.
 */
#include "engine/gl/texture_upload.h"

#include <bit>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/gl_version.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/images/composite_image.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"

namespace zelmar {

// Works as a shift count plus one in TextureSizeFor: 2 halves the sides and 3 quarters them. A
// change affects later uploads, not textures already loaded.
Cardinal TextureDownscale = 1;
// Sides up to this size are not scaled down, and a scaled side never drops below it. Keep it a
// power of two, because TextureSizeFor can return it as the size.
Cardinal TextureDownscaleMinSize = 16;

namespace {

// Turns a missing context into an exception, so the callers can use the reference without a null
// check.
const TGLFeatures &Features()
{
  const TGLFeatures *F = GLFeatures();
  if (!F)
    throw EInternalError("Texture upload: no OpenGL context is current");
  return *F;
}

// Matches the exact class and not its descendants, so a class derived from TRGBImage does not
// count as RGB here.
bool IsClass(const TEncodedImage &Image, TImageClass C)
{
  return Image.ClassType() == C;
}

/* Sets the unpack (or pack) alignment to 1 for rows that are not a multiple of 4
   bytes, and back to 4 when it ends. */
class TRowAlignment {
public:
  TRowAlignment(const TZelmarImage &Image, bool Pack) : FPack(Pack)
  {
    // GL expects each row to start at a multiple of the alignment, normally 4, while these images
    // hold their rows back to back. An RGB image 5 pixels wide has rows of 15 bytes, so GL would
    // step 16 and read past the buffer. At 4 pixels the 12 bytes fit and no state is touched.
    FChanged = (std::size_t(Image.Width()) * Image.PixelSize()) % 4 != 0;
    if (FChanged)
      glPixelStorei(FPack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, 1);
  }
  // Puts back 4 and not a saved value, so code around it must treat 4 as the normal alignment.
  // Being a destructor, it also runs when the upload or read raises.
  ~TRowAlignment()
  {
    if (FChanged)
      glPixelStorei(FPack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, 4);
  }
  // Not copyable, as a copy that ends early would reset the alignment while the first object still
  // needs it.
  TRowAlignment(const TRowAlignment &) = delete;
  TRowAlignment &operator=(const TRowAlignment &) = delete;

private:
  bool FPack;
  bool FChanged;
};

// The caller binds the texture and picks an acceptable size beforehand; neither is checked here.
// TextureMemory is added to and not set, so a chain of levels sums up in one variable.
void UploadUncompressed(Cardinal Target, Cardinal Level, const TZelmarImage &Image, Int64 &TextureMemory)
{
  const TGLFeatures &F = Features();
  TRowAlignment Alignment(Image, false);
  // Uploading a texture image changes enabled state on Mesa's fixed-function path.
  const bool PushEnable = F.EnableFixedFunction && GLVersion() && GLVersion()->Mesa;
  // Saves the enable bits that the matching pop restores after the upload. glPushAttrib belongs to
  // fixed-function GL, hence the EnableFixedFunction test.
  if (PushEnable)
    glPushAttrib(GL_ENABLE_BIT);
  Cardinal Format, InternalFormat;
  std::array<Cardinal, 4> Swizzle;
  GLFormatsOf(Image, Format, InternalFormat, Swizzle);
  glTexImage2D(Target, GLint(Level), GLint(InternalFormat), GLsizei(Image.Width()), GLsizei(Image.Height()),
               0, Format, GLPixelTypeOf(Image), Image.RawPixels());
  if (PushEnable)
    glPopAttrib();
  TextureMemory += Image.Size();
  // The modern formats keep a grayscale image in the red channel alone, so without the swizzle it
  // would be sampled as red. Older formats such as GL_LUMINANCE spread the value by themselves.
  if (F.TextureModernFormatsAndSwizzle) {
    Cardinal SwizzleTarget = Target;
    // The swizzle belongs to the whole texture, and glTexParameter does not take a single cube
    // side as its target. The range test works because the six side constants are consecutive.
    if (Target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && Target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z)
      SwizzleTarget = GL_TEXTURE_CUBE_MAP;
    const GLint S[4] = {GLint(Swizzle[0]), GLint(Swizzle[1]), GLint(Swizzle[2]), GLint(Swizzle[3])};
    glTexParameteriv(SwizzleTarget, GL_TEXTURE_SWIZZLE_RGBA, S);
  }
}

// Sends the compressed data as it is, and to GL_TEXTURE_2D only. It cannot be resized like an
// uncompressed image in UploadSized, so an unsuitable size raises.
void UploadCompressed(Cardinal Level, const TGPUCompressedImage &Image, Int64 &TextureMemory)
{
  const TGLFeatures &F = Features();
  const TTextureCompression C = Image.Compression();
  // Left to GL, an unsupported format would only set an error flag and leave the texture without
  // an image. The exception reaches the caller instead, and DecompressThroughGPU translates it.
  if (!F.TextureCompression.Contains(C))
    throw ECannotLoadCompressedTexture(
        Format("Cannot load textures compressed using %s, your OpenGL/OpenGLES "
               "does not support the necessary extensions",
               {CompressionName(C)}));
  // Applies just to compressions flagged in the table. A 100 x 64 image of such a kind raises,
  // because the size rule maps 100 to 128 and so finds it unfit.
  if (TextureCompressionInfo[C].RequiresPowerOf2 && !ImageHasTextureSize(Image, tsRequiredPowerOf2))
    throw ECannotLoadCompressedTexture(
        Format("Cannot load compressed textures: texture size is %d x %d, it's not a power-of-2. Textures "
               "compressed with %s must be provided with power-of-2 sizes.",
               {Image.Width(), Image.Height(), CompressionName(C)}));
  glCompressedTexImage2D(GL_TEXTURE_2D, GLint(Level), GLInternalFormatOf(Image), GLsizei(Image.Width()),
                         GLsizei(Image.Height()), 0, GLsizei(Image.DataSize()), Image.RawPixels());
  TextureMemory += Image.DataSize();
}

/* Level 0 (or a composite level) of an uncompressed image through the size rule. */
void UploadSized(Cardinal Level, const TZelmarImage &Image, TTextureSizing Sizing, Int64 &TextureMemory,
                 Cardinal &UploadedWidth, Cardinal &UploadedHeight)
{
  // An image that fits goes up without a copy. The two output sizes tell what the GPU really
  // received, which the caller needs for the memory figures.
  if (ImageHasTextureSize(Image, Sizing)) {
    UploadUncompressed(GL_TEXTURE_2D, Level, Image, TextureMemory);
    UploadedWidth = Image.Width();
    UploadedHeight = Image.Height();
  } else {
    // The copy has to live only until the upload returns, since glTexImage2D has read the pixels
    // by then.
    const std::unique_ptr<TZelmarImage> Resized = ResizedForTexture(Image, Sizing);
    UploadUncompressed(GL_TEXTURE_2D, Level, *Resized, TextureMemory);
    UploadedWidth = Resized->Width();
    UploadedHeight = Resized->Height();
  }
}

/* True when the composite supplied the mipmaps. */
bool LoadMipmapsFromComposite(const TCompositeImage *Composite, bool Level0Loaded, TTextureSizing Sizing,
                              Int64 &TextureMemory)
{
  // Each return of false comes before the first GL call, so the texture is still untouched and the
  // caller can turn to another source of mipmaps.
  if (!Composite || !Composite->Mipmaps)
    return false;
  if (Composite->CompositeType != ctTexture) {
    WriteWarning("Texture", "Composite (DDS, KTX...) image contains mipmaps, but not for 2D texture");
    return false;
  }
  if (!Features().TextureMaxLevel) {
    WriteWarning("Texture",
                 "Cannot load composite (DDS, KTX...) image containing mipmaps, because OpenGL(ES) "
                 "does not support GL_TEXTURE_MAX_LEVEL");
    return false;
  }
  // The declared count can be larger than the list of images, so the smaller number is used. Zero
  // must leave here, because Count - 1 would wrap around below.
  const Cardinal Count = std::min<Cardinal>(Composite->MipmapsCount, Cardinal(Composite->Images.size()));
  if (Count == 0)
    return false;
  // With a mipmap filter a texture is complete only if all levels up to the maximum exist, by
  // default down to 1 x 1. A composite with 3 levels sets the maximum to 2, so a chain that stops
  // early can still be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(Count - 1));
  // A compressed level 0 was uploaded and counted by the caller already. For an uncompressed image
  // the caller leaves level 0 to this loop.
  for (Cardinal Level = Level0Loaded ? 1 : 0; Level < Count; ++Level) {
    const TEncodedImage *L = Composite->Images[Level].get();
    if (!L)
      throw EInvalidImageForOpenGLTexture("Cannot load to OpenGL texture image class (none)");
    // Each level is routed by its own class, so compressed and uncompressed levels may be mixed in
    // one composite.
    if (const auto *U = dynamic_cast<const TZelmarImage *>(L)) {
      // These sizes are dropped, as the caller works out the size of level 0 itself.
      Cardinal W, H;
      UploadSized(Level, *U, Sizing, TextureMemory, W, H);
    } else if (const auto *C = dynamic_cast<const TGPUCompressedImage *>(L))
      UploadCompressed(Level, *C, TextureMemory);
    else
      throw EInvalidImageForOpenGLTexture(
          Format("Cannot load to OpenGL texture image class %s", {L->ClassType()->Name()}));
  }
  return true;
}

// Lets the driver do the decoding: the image goes into a temporary texture, and level 0 is read
// back as plain pixels. The temporary texture is freed on success and on failure alike. The
// previous GL_TEXTURE_2D binding is not restored.
std::unique_ptr<TZelmarImage> DecompressThroughGPU(const TGPUCompressedImage &Image)
{
  Cardinal Texture = NewGLTextureId();
  try {
    glBindTexture(GL_TEXTURE_2D, Texture);
    // Has to come before the upload, because a crash inside the driver cannot be caught as an
    // exception.
    if (GLVersion() && GLVersion()->Fglrx && (Image.Width() < 4 || Image.Height() < 4))
      throw ECannotDecompressTexture(
          Format("Cannot decompress texture: fglrx (proprietary Radeon drivers on Linux) may awfully crash "
                 "when one of texture sizes is smaller than 4, and your texture size is %d x %d",
                 {Image.Width(), Image.Height()}));
    Int64 Memory = 0;
    // Callers that asked for decompression get an exception that says so, with the text of the
    // upload error kept inside.
    try {
      UploadCompressed(0, Image, Memory);
    } catch (const ECannotLoadCompressedTexture &E) {
      throw ECannotDecompressTexture("Cannot decompress texture: " + E.Message());
    }
    TextureMemoryProfiler().Allocate(Texture, Image.Url(), Image.ClassType()->Name(), Memory, false,
                                     Integer(Image.Width()), Integer(Image.Height()), 1);
    std::unique_ptr<TZelmarImage> Result;
    // The class chosen here decides the format in which ReadTextureIntoImage asks for the pixels,
    // so an image without alpha comes back as three channels. The sizes must equal those of the
    // texture.
    if (Image.HasAlpha())
      Result = std::make_unique<TRGBAlphaImage>(Image.Width(), Image.Height());
    else
      Result = std::make_unique<TRGBImage>(Image.Width(), Image.Height());
    Result->SetUrl(Image.Url());
    ReadTextureIntoImage(*Result, Texture);
    FreeGLTextureId(Texture);
    return Result;
  } catch (...) {
    FreeGLTextureId(Texture);
    throw;
  }
}

} // namespace

Cardinal GLMinificationFilter(TMinificationFilter Filter)
{
  // Indexed by the enum value, so the order must stay that of TMinificationFilter. A new filter
  // has to go into both at the same position.
  static const Cardinal Values[] = {GL_NEAREST,
                                    GL_LINEAR,
                                    GL_NEAREST_MIPMAP_NEAREST,
                                    GL_NEAREST_MIPMAP_LINEAR,
                                    GL_LINEAR_MIPMAP_NEAREST,
                                    GL_LINEAR_MIPMAP_LINEAR};
  return Values[Filter];
}

Cardinal GLMagnificationFilter(TMagnificationFilter Filter)
{
  return Filter == magNearest ? GL_NEAREST : GL_LINEAR;
}

TTextureWrap2D ClampToEdge2D()
{
  // Raises without a current context, so this cannot be used to initialise a global before the
  // context opens.
  const Cardinal Mode = Features().ClampToEdgeMode;
  return {Mode, Mode};
}

// Format describes the pixels in CPU memory, InternalFormat the storage on the GPU, and Swizzle
// the stored channel that each of R, G, B and A is read from. Swizzle is filled in for old formats
// too, but UploadUncompressed applies it only with modern ones.
void GLFormatsOf(const TEncodedImage &Image, Cardinal &Format, Cardinal &InternalFormat,
                 std::array<Cardinal, 4> &Swizzle)
{
  const TGLFeatures &F = Features();
  const bool Modern = F.TextureModernFormatsAndSwizzle;
  Swizzle = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  if (IsClass(Image, TRGBImage::StaticClass())) {
    Format = GL_RGB;
    InternalFormat = Modern ? GL_RGB8 : GL_RGB;
    Swizzle = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
  } else if (IsClass(Image, TRGBAlphaImage::StaticClass())) {
    Format = GL_RGBA;
    InternalFormat = Modern ? GL_RGBA8 : GL_RGBA;
  } else if (IsClass(Image, TGrayscaleImage::StaticClass())) {
    // With the swizzle, a TreatAsAlpha image acts as a mask: it samples as white with the stored
    // byte in alpha. A plain one samples as gray with alpha one. A byte of 128 thus means an alpha
    // of about 0.5 in the first case and mid gray in the second.
    const bool Alpha = static_cast<const TGrayscaleImage &>(Image).TreatAsAlpha();
    if (Modern) {
      Format = GL_RED;
      InternalFormat = GL_R8;
      Swizzle = Alpha ? std::array<Cardinal, 4>{GL_ONE, GL_ONE, GL_ONE, GL_RED}
                      : std::array<Cardinal, 4>{GL_RED, GL_RED, GL_RED, GL_ONE};
    } else
      Format = InternalFormat = Alpha ? GL_ALPHA : GL_LUMINANCE;
  } else if (IsClass(Image, TGrayscaleAlphaImage::StaticClass())) {
    // The second byte of each pixel lands in green, so alpha must be read from there and the gray
    // value from red.
    Format = Modern ? GL_RG : GL_LUMINANCE_ALPHA;
    InternalFormat = Modern ? GL_RG8 : GL_LUMINANCE_ALPHA;
    Swizzle = {GL_RED, GL_RED, GL_RED, GL_GREEN};
  } else if (IsClass(Image, TGrayscaleFloatImage::StaticClass())) {
    Format = Modern ? GL_RED : GL_LUMINANCE;
    // Only the sized modern formats promise 32-bit floats. With the unsized older names the driver
    // chooses the precision.
    InternalFormat = Modern ? GL_R32F : GL_LUMINANCE;
    Swizzle = {GL_RED, GL_RED, GL_RED, GL_ONE};
  } else if (IsClass(Image, TGrayscaleAlphaFloatImage::StaticClass())) {
    Format = Modern ? GL_RG : GL_LUMINANCE_ALPHA;
    InternalFormat = Modern ? GL_RG32F : GL_LUMINANCE_ALPHA;
    Swizzle = {GL_RED, GL_RED, GL_RED, GL_GREEN};
  } else if (IsClass(Image, TRGBFloatImage::StaticClass())) {
    Format = GL_RGB;
    InternalFormat = Modern ? GL_RGB32F : GL_RGB;
    Swizzle = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
  } else if (IsClass(Image, TRGBAlphaFloatImage::StaticClass())) {
    Format = GL_RGBA;
    InternalFormat = Modern ? GL_RGBA32F : GL_RGBA;
  } else
    throw EImageClassNotSupportedForOpenGL(
        zelmar::Format("Image class %s cannot be loaded to OpenGL", {Image.ClassType()->Name()}));
  // Old GL also accepts the number of components, 1 to 4, as internal format, so an RGB image
  // gives 3. A 1 stands for luminance, which is why the alpha-only image has to keep GL_ALPHA.
  if (!Modern && F.EnableFixedFunction) {
    const bool GrayAlpha = IsClass(Image, TGrayscaleImage::StaticClass()) &&
                           static_cast<const TGrayscaleImage &>(Image).TreatAsAlpha();
    // The cast holds because the chain above has already raised for classes other than the
    // uncompressed ones it lists.
    if (!GrayAlpha)
      InternalFormat = static_cast<const TZelmarImage &>(Image).ColorComponentsCount();
  }
}

Cardinal GLPixelFormatOf(const TEncodedImage &Image)
{
  Cardinal Format, InternalFormat;
  std::array<Cardinal, 4> Swizzle;
  GLFormatsOf(Image, Format, InternalFormat, Swizzle);
  return Format;
}

Cardinal GLInternalFormatOf(const TEncodedImage &Image)
{
  // Tested first, since GLFormatsOf raises for compressed classes.
  if (const auto *C = dynamic_cast<const TGPUCompressedImage *>(&Image))
    return CompressionGLInternalFormat(C->Compression());
  Cardinal Format, InternalFormat;
  std::array<Cardinal, 4> Swizzle;
  GLFormatsOf(Image, Format, InternalFormat, Swizzle);
  return InternalFormat;
}

bool IsFloatImage(const TEncodedImage &Image)
{
  return IsClass(Image, TGrayscaleFloatImage::StaticClass()) ||
         IsClass(Image, TGrayscaleAlphaFloatImage::StaticClass()) ||
         IsClass(Image, TRGBFloatImage::StaticClass()) || IsClass(Image, TRGBAlphaFloatImage::StaticClass());
}

// Must accept the same classes as GLFormatsOf, because an upload passes the results of both to one
// GL call. A class added only there would still raise here.
Cardinal GLPixelTypeOf(const TEncodedImage &Image)
{
  if (IsFloatImage(Image))
    return GL_FLOAT;
  if (IsClass(Image, TRGBImage::StaticClass()) || IsClass(Image, TRGBAlphaImage::StaticClass()) ||
      IsClass(Image, TGrayscaleImage::StaticClass()) || IsClass(Image, TGrayscaleAlphaImage::StaticClass()))
    return GL_UNSIGNED_BYTE;
  throw EImageClassNotSupportedForOpenGL(
      Format("Image class %s cannot be loaded to OpenGL", {Image.ClassType()->Name()}));
}

// A mipmap minification is a promise that the levels follow. Without them the texture is
// incomplete and samples as black.
void SetTextureFilter(Cardinal Target, const TTextureFilter &Filter)
{
  glTexParameteri(Target, GL_TEXTURE_MIN_FILTER, GLint(GLMinificationFilter(Filter.Minification)));
  glTexParameteri(Target, GL_TEXTURE_MAG_FILTER, GLint(GLMagnificationFilter(Filter.Magnification)));
}

void ApplyMaxAnisotropy(Cardinal Target, Single Anisotropy)
{
  const TGLFeatures &F = Features();
  // A request above the driver's limit is lowered to it, so 16 on a GPU that allows 8 sets 8.
  // Without the extension the call does nothing.
  if (F.TextureFilterAnisotropic)
    glTexParameterf(Target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(Anisotropy, F.MaxTextureMaxAnisotropy));
}

// Maps one side to its size on the GPU, in a fixed order: round up, scale down, cap. With
// tsScalablePowerOf2 and TextureDownscale at 2, a side of 300 becomes 512 and then 256. A side
// counts as acceptable when it maps to itself.
Cardinal TextureSizeFor(Cardinal Size, TTextureSizing Sizing)
{
  const TGLFeatures &F = Features();
  // tsAny keeps a size as it is only where the GPU takes other sizes than powers of two; elsewhere
  // it is rounded like the rest.
  if (!((Sizing == tsAny && F.TextureNonPowerOfTwo) || (Size != 0 && std::has_single_bit(Size)))) {
    // The next power of two above Size; 0 becomes 1. Sizes past 2^31 cannot be
    // rounded up in 32 bits: they stay and meet the maximum below.
    Size = Size == 0 ? 1 : (Size > (Cardinal(1) << 31) ? Size : std::bit_ceil(Size));
  }
  // Apply this once per image: with TextureDownscale at 2, a result of 256 fed in again would
  // shrink to 128.
  if (Sizing == tsScalablePowerOf2 && TextureDownscale > 1 && Size > TextureDownscaleMinSize) {
    // Shifting a 32-bit value by 32 or more is undefined, hence the cap at 31. A side of 64 with
    // TextureDownscale at 4 would become 8 and is lifted to the minimum, 16 by default.
    const Cardinal Shift = std::min<Cardinal>(TextureDownscale - 1, 31);
    Size = std::max(Size >> Shift, TextureDownscaleMinSize);
  }
  // The GPU limit comes last, so it overrides the steps above. A MaxTextureSize of 0 caps nothing.
  if (F.MaxTextureSize > 0)
    Size = std::min(Size, Cardinal(F.MaxTextureSize));
  return Size;
}

// One unfit side is enough to refuse the image. Under tsScalablePowerOf2 with TextureDownscale at
// 2, a side of 256 is refused because it maps to 128, and this is what makes UploadSized shrink
// it.
bool TextureSizeAcceptable(Cardinal Width, Cardinal Height, TTextureSizing Sizing)
{
  return TextureSizeFor(Width, Sizing) == Width && TextureSizeFor(Height, Sizing) == Height;
}

bool ImageHasTextureSize(const TEncodedImage &Image, TTextureSizing Sizing)
{
  return TextureSizeAcceptable(Image.Width(), Image.Height(), Sizing);
}

// Each side is fitted on its own, so the proportions can change: 300 x 100 becomes 512 x 128 under
// tsRequiredPowerOf2. Texture coordinates run from 0 to 1, so the image still covers the same
// surface.
std::unique_ptr<TZelmarImage> ResizedForTexture(const TZelmarImage &Image, TTextureSizing Sizing)
{
  const Cardinal W = TextureSizeFor(Image.Width(), Sizing);
  const Cardinal H = TextureSizeFor(Image.Height(), Sizing);
  WriteLogFormat("Textures", "Resizing 2D texture \"%s\" from %dx%d to %dx%d",
                 {UriDisplay(Image.Url()), Image.Width(), Image.Height(), W, H});
  return Image.MakeResized(W, H, riBilinear);
}

// The assignment frees the old image, so raw pointers to it end here. Image must not be null.
void ReplaceWithTextureSized(std::unique_ptr<TZelmarImage> &Image, TTextureSizing Sizing)
{
  if (!ImageHasTextureSize(*Image, Sizing))
    Image = ResizedForTexture(*Image, Sizing);
}

void UploadImageLevel(Cardinal Target, Cardinal Level, const TZelmarImage &Image, Int64 &TextureMemory)
{
  UploadUncompressed(Target, Level, Image, TextureMemory);
}

void GenerateMipmapsOnCpu(Cardinal Target, const TZelmarImage &Image, Int64 &TextureMemory)
{
  if (Image.Depth() != 1)
    throw ETextureLoadError("Cannot generate mipmaps on CPU for 3D texture (depth <> 1)");
  WriteWarningFormat(
      "ZelmarBuild2DMipmaps",
      "Generating mipmaps on CPU for texture \"%s\". This indicates very old GPU (not capable of "
      "glGenerateMipmap), and will be slow.",
      {UriDisplay(Image.Url())});
  // These sizes follow tsScalablePowerOf2 whatever sizing the caller uses, so UploadImageToTexture
  // has to apply the same rule when it reports W and H.
  Cardinal W = TextureSizeFor(Image.Width(), tsScalablePowerOf2);
  Cardinal H = TextureSizeFor(Image.Height(), tsScalablePowerOf2);
  std::unique_ptr<TZelmarImage> Copy = Image.MakeResized(W, H, riBilinear);
  Cardinal Level = 0;
  UploadUncompressed(Target, Level, *Copy, TextureMemory);
  // A side that reaches 1 stays there while the other goes on: 8 x 2 is followed by 4 x 1, 2 x 1
  // and 1 x 1. Ending sooner would leave the mipmap chain incomplete.
  while (W > 1 || H > 1) {
    if (W > 1)
      W /= 2;
    if (H > 1)
      H /= 2;
    // Resizes the level before and not the original, so each step is at most a halving. This is
    // why the loop works on its own copy.
    Copy->Resize(W, H, riBilinear);
    UploadUncompressed(Target, ++Level, *Copy, TextureMemory);
  }
}

// TextureId stays bound on return. If this raises, the texture may hold part of its levels and
// still belongs to the caller, who has to free it.
void UploadImageToTexture(Cardinal TextureId, const TEncodedImage &Image, TTextureFilter Filter,
                          const TTextureWrap2D &Wrap, const TCompositeImage *CompositeForMipmaps,
                          bool GUITexture)
{
  // Must precede SetTextureFilter, or the texture would ask for mipmaps that are not uploaded.
  // Filter is a by-value copy, so the caller's own stays as it was.
  if (GUITexture)
    Filter.DisableMipmaps();
  glBindTexture(GL_TEXTURE_2D, TextureId);
  SetTextureFilter(GL_TEXTURE_2D, Filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(Wrap[0]));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(Wrap[1]));
  Int64 TextureMemory = 0;
  if (const auto *U = dynamic_cast<const TZelmarImage *>(&Image)) {
    const TTextureSizing Sizing = GUITexture ? tsAny : tsScalablePowerOf2;
    Cardinal W = U->Width(), H = U->Height();
    const bool Mipmaps = Filter.UsesMipmaps();
    if (Mipmaps) {
      // Level0Loaded is false, so on success the composite supplies level 0 as well and the pixels
      // of U are not sent. W and H are then derived from U, which is expected to have the size of
      // that level.
      if (LoadMipmapsFromComposite(CompositeForMipmaps, false, Sizing, TextureMemory)) {
        W = TextureSizeFor(U->Width(), Sizing);
        H = TextureSizeFor(U->Height(), Sizing);
      } else if (HasGenerateMipmap()) {
        UploadSized(0, *U, Sizing, TextureMemory, W, H);
        GenerateMipmap(GL_TEXTURE_2D);
        // Levels made by the driver do not pass through UploadUncompressed, so their bytes are
        // added here, computed from the size that was really uploaded.
        TextureMemory += TTextureMemoryProfiler::MipmapLevelsSize(Int64(W) * H * U->PixelSize(), W, H, 1);
      } else {
        GenerateMipmapsOnCpu(GL_TEXTURE_2D, *U, TextureMemory);
        W = TextureSizeFor(U->Width(), tsScalablePowerOf2);
        H = TextureSizeFor(U->Height(), tsScalablePowerOf2);
      }
    } else
      UploadSized(0, *U, Sizing, TextureMemory, W, H);
    TextureMemoryProfiler().Allocate(TextureId, Image.Url(), Image.ClassType()->Name(), TextureMemory,
                                     Mipmaps, Integer(W), Integer(H), 1);
  } else if (const auto *C = dynamic_cast<const TGPUCompressedImage *>(&Image)) {
    UploadCompressed(0, *C, TextureMemory);
    bool Mipmaps = Filter.UsesMipmaps();
    // Level 0 is up already, so only the further levels are requested. tsRequiredPowerOf2 keeps
    // TextureDownscale out, which would give uncompressed levels sizes that do not match the
    // unscaled level 0.
    if (Mipmaps && !LoadMipmapsFromComposite(CompositeForMipmaps, true, tsRequiredPowerOf2, TextureMemory)) {
      // The mipmap filter set earlier would leave a texture with a single level incomplete, so
      // plain linear replaces it.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      WriteWarning("Texture",
                   "Generating mipmaps for compressed textures not possible. Turning off mipmaps for " +
                       C->Url());
      Mipmaps = false;
    }
    TextureMemoryProfiler().Allocate(TextureId, Image.Url(), Image.ClassType()->Name(), TextureMemory,
                                     Mipmaps, Integer(C->Width()), Integer(C->Height()), 1);
  } else
    throw EInvalidImageForOpenGLTexture(
        Format("Cannot load to OpenGL texture image class %s", {Image.ClassType()->Name()}));
}

// Holds the new name until the upload succeeds and frees it on failure, so the caller gets a
// usable texture or an exception. From then on the caller has to free it.
Cardinal CreateGLTextureFromImage(const TEncodedImage &Image, const TTextureFilter &Filter,
                                  const TTextureWrap2D &Wrap, const TCompositeImage *CompositeForMipmaps,
                                  bool GUITexture)
{
  Cardinal Texture = NewGLTextureId();
  try {
    UploadImageToTexture(Texture, Image, Filter, Wrap, CompositeForMipmaps, GUITexture);
  } catch (...) {
    FreeGLTextureId(Texture);
    throw;
  }
  return Texture;
}

Cardinal CreateGLTextureFromUrl(const std::string &Url, const TTextureFilter &Filter,
                                const TTextureWrap2D &Wrap, bool GUITexture)
{
  const std::unique_ptr<TEncodedImage> Image = LoadEncodedImage(Url);
  // No composite is passed on, so a mipmap filter relies on the driver or the CPU, and a
  // compressed image falls back to linear.
  return CreateGLTextureFromImage(*Image, Filter, Wrap, nullptr, GUITexture);
}

// GL writes the whole level into the buffer without knowing its size, so an image smaller than the
// texture would be overrun. The class of Image picks the format GL converts to. Texture stays
// bound afterwards.
void ReadTextureIntoImage(TZelmarImage &Image, Cardinal Texture)
{
  TRowAlignment Alignment(Image, true);
  glBindTexture(GL_TEXTURE_2D, Texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GLPixelFormatOf(Image), GLPixelTypeOf(Image), Image.RawPixels());
}

namespace {

Cardinal GLColorBuffer(TColorBuffer Buffer)
{
  switch (Buffer) {
  case cbFront:
    return GL_FRONT;
  case cbBack:
    return GL_BACK;
  case cbColorAttachment0:
    return GL_COLOR_ATTACHMENT0;
  }
  // Reached only by a value outside the enum.
  return GL_BACK;
}

} // namespace

std::unique_ptr<TZelmarImage> ReadScreenImage(TImageClass ImageClass, const TRectangle &Rect,
                                              TColorBuffer ReadBuffer)
{
  std::unique_ptr<TZelmarImage> Image = TZelmarImage::Create(ImageClass, Rect.Width, Rect.Height);
  Image->SetUrl("save-screen");
  TRowAlignment Alignment(*Image, true);
  // Drawing still waiting in the batch would be missing from the pixels, so it has to reach GL
  // before the read.
  TDrawableImage::FlushBatch();
  // This is lasting GL state: later reads use the same buffer until it is set again.
  glReadBuffer(GLColorBuffer(ReadBuffer));
  glReadPixels(Rect.Left, Rect.Bottom, GLsizei(Rect.Width), GLsizei(Rect.Height), GLPixelFormatOf(*Image),
               GLPixelTypeOf(*Image), Image->RawPixels());
  return Image;
}

std::unique_ptr<TRGBImage> ReadScreenRgbImage(const TRectangle &Rect, TColorBuffer ReadBuffer)
{
  std::unique_ptr<TZelmarImage> Image = ReadScreenImage(TRGBImage::StaticClass(), Rect, ReadBuffer);
  // The cast holds because ReadScreenImage was asked for exactly this class, and release passes
  // the ownership on.
  return std::unique_ptr<TRGBImage>(static_cast<TRGBImage *>(Image.release()));
}

std::unique_ptr<TDrawableImage> SaveScreenToDrawableImage(const TRectangle &Rect, TColorBuffer ReadBuffer,
                                                          bool SmoothScaling)
{
  return std::make_unique<TDrawableImage>(ReadScreenRgbImage(Rect, ReadBuffer), SmoothScaling);
}

// The grayscale class gives unsigned bytes, so depths from 0 to 1 arrive as 0 to 255 and
// differences below about 1/255 can vanish. No read buffer is chosen, as that setting concerns
// colour only.
std::unique_ptr<TGrayscaleImage> ReadScreenDepth(const TRectangle &Rect)
{
  auto Image = std::make_unique<TGrayscaleImage>(Rect.Width, Rect.Height);
  TRowAlignment Alignment(*Image, true);
  TDrawableImage::FlushBatch();
  glReadPixels(Rect.Left, Rect.Bottom, GLsizei(Rect.Width), GLsizei(Rect.Height), GL_DEPTH_COMPONENT,
               GLPixelTypeOf(*Image), Image->RawPixels());
  return Image;
}

std::unique_ptr<TZelmarImage> ConvertToRGBAWhenNoSwizzle(const TZelmarImage &Image)
{
  // Stays null for RGBA images and for classes not listed, which tells the caller to go on with
  // the original image.
  TImageClass NewClass = nullptr;
  if (IsClass(Image, TGrayscaleImage::StaticClass()) || IsClass(Image, TGrayscaleAlphaImage::StaticClass()) ||
      IsClass(Image, TRGBImage::StaticClass()))
    NewClass = TRGBAlphaImage::StaticClass();
  else if (IsClass(Image, TGrayscaleFloatImage::StaticClass()) ||
           IsClass(Image, TGrayscaleAlphaFloatImage::StaticClass()) ||
           IsClass(Image, TRGBFloatImage::StaticClass()))
    NewClass = TRGBAlphaFloatImage::StaticClass();
  if (!NewClass)
    return nullptr;
  std::string OriginalFormat = Image.ClassType()->Name();
  if (IsClass(Image, TGrayscaleImage::StaticClass()))
    OriginalFormat += std::string("[TreatAsAlpha=") +
                      (static_cast<const TGrayscaleImage &>(Image).TreatAsAlpha() ? "True" : "False") + "]";
  WriteWarningFormat("",
                     "Converting to RGBA (because renderer does not support texture swizzle but uses shaders "
                     "-- normal with WebGL): %s (original format %s, new format %s)",
                     {UriDisplay(Image.Url()), OriginalFormat, NewClass->Name()});
  std::unique_ptr<TZelmarImage> Result = TZelmarImage::CreateEmpty(NewClass);
  Result->Assign(Image);
  return Result;
}

void TextureUploadContextOpen()
{
  // The decoder uses GL when it is called, so the hook may be set only while a context exists.
  DecompressTexture = &DecompressThroughGPU;
}

void TextureUploadContextClose()
{
  // Clears the hook only if it still points to this decoder, so one installed by other code
  // survives.
  if (DecompressTexture == &DecompressThroughGPU)
    DecompressTexture = nullptr;
  TextureMemoryProfiler().WarnAboutLeftovers();
  TDrawableImage::ReleaseStaticResources();
}

} // namespace zelmar
