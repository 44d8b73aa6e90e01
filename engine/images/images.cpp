/*
 * Gives each uncompressed image class a compile-time record with its parent, creator, pixel size
 * and MixColors, and implements the operations that need only raw bytes and that record. Creation
 * by run-time class goes from CreateEmpty through the record's creator, then to SetSize or
 * SetSizeZeroed, which check the size before touching memory. Copying, comparing and flipping take
 * the byte count from PixelSize, which reads the record of the object's actual class. Operations
 * that must understand colour raise here unless a pixel class overrides them. Decompress hands
 * GPU-compressed data to a pluggable function that returns one of these images.
 */
#include "engine/images/images.h"

#include <cstring>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/image_budget.h"
#include "engine/images/image_internal.h"

namespace zelmar {

using namespace image_internal;

namespace {

// The argument is ignored; it is there so that the function fits the creator pointer in the class
// record. The returned object belongs to the caller, and CreateEmpty wraps it in a unique_ptr.
template <class TImage> TObject *CreateEmptyOf(TObject *)
{
  return new TImage();
}

// MixColors is static, so the right one must be picked by address here. A class that declares none
// of its own would silently get the inherited one, which only raises.
template <class TImage> constexpr TImageClassData DataOf(Cardinal PixelSize, Cardinal ColorComponentsCount)
{
  return {PixelSize, ColorComponentsCount, &TImage::MixColors};
}

// Pixel size, colour components and MixColors of each class.
constexpr TImageClassData ZelmarImageData{0, 0, &TZelmarImage::MixColors};
// The pixel size must equal the size of the class's TPixel: the base PixelPtr steps by this
// number, the typed PixelPtr by the record type. Float classes use 4 bytes per component, so RGB
// with alpha is 4 x 4 = 16.
constexpr TImageClassData GrayscaleImageData = DataOf<TGrayscaleImage>(1, 1);
constexpr TImageClassData GrayscaleAlphaImageData = DataOf<TGrayscaleAlphaImage>(2, 2);
constexpr TImageClassData RGBImageData = DataOf<TRGBImage>(3, 3);
constexpr TImageClassData RGBAlphaImageData = DataOf<TRGBAlphaImage>(4, 4);
constexpr TImageClassData GrayscaleFloatImageData = DataOf<TGrayscaleFloatImage>(4, 1);
constexpr TImageClassData GrayscaleAlphaFloatImageData = DataOf<TGrayscaleAlphaFloatImage>(8, 2);
constexpr TImageClassData RGBFloatImageData = DataOf<TRGBFloatImage>(12, 3);
constexpr TImageClassData RGBAlphaFloatImageData = DataOf<TRGBAlphaFloatImage>(16, 4);

/* The class record of TImage, child of Parent. */
template <class TImage>
constexpr TClassInfo ImageClassInfo(const TClassInfo *Parent, const TImageClassData *Data,
                                    bool Creatable = true)
{
  // A null creator marks a class that cannot be instantiated by class reference; CreateEmpty turns
  // such a class down with EInternalError.
  return TClassInfo(TImage::StaticClassName(), Parent, Creatable ? &CreateEmptyOf<TImage> : nullptr,
                    &InheritsFromClass<TImage>, Data);
}

// constinit forces initialisation at compile time, so static initialisers elsewhere can use these
// records whatever the order they run in. The root is not creatable and has a pixel size of 0, as
// it has no pixel format.
constinit const TClassInfo ZelmarImageClassInfo =
    ImageClassInfo<TZelmarImage>(&EncodedImageClassInfo, &ZelmarImageData, false);
constinit const TClassInfo GrayscaleImageClassInfo =
    ImageClassInfo<TGrayscaleImage>(&ZelmarImageClassInfo, &GrayscaleImageData);
constinit const TClassInfo GrayscaleAlphaImageClassInfo =
    ImageClassInfo<TGrayscaleAlphaImage>(&ZelmarImageClassInfo, &GrayscaleAlphaImageData);
constinit const TClassInfo RGBImageClassInfo =
    ImageClassInfo<TRGBImage>(&ZelmarImageClassInfo, &RGBImageData);
constinit const TClassInfo RGBAlphaImageClassInfo =
    ImageClassInfo<TRGBAlphaImage>(&ZelmarImageClassInfo, &RGBAlphaImageData);
constinit const TClassInfo GrayscaleFloatImageClassInfo =
    ImageClassInfo<TGrayscaleFloatImage>(&ZelmarImageClassInfo, &GrayscaleFloatImageData);
constinit const TClassInfo GrayscaleAlphaFloatImageClassInfo =
    ImageClassInfo<TGrayscaleAlphaFloatImage>(&ZelmarImageClassInfo, &GrayscaleAlphaFloatImageData);
constinit const TClassInfo RGBFloatImageClassInfo =
    ImageClassInfo<TRGBFloatImage>(&ZelmarImageClassInfo, &RGBFloatImageData);
constinit const TClassInfo RGBAlphaFloatImageClassInfo =
    ImageClassInfo<TRGBAlphaFloatImage>(&ZelmarImageClassInfo, &RGBAlphaFloatImageData);

} // namespace

// The address of the record is the identity of the class: Assign, IsEqual and ArePartsEqual
// compare these pointers, so there must be exactly one record per class.
TImageClass TZelmarImage::StaticClass()
{
  return &ZelmarImageClassInfo;
}
TImageClass TGrayscaleImage::StaticClass()
{
  return &GrayscaleImageClassInfo;
}
TImageClass TGrayscaleAlphaImage::StaticClass()
{
  return &GrayscaleAlphaImageClassInfo;
}
TImageClass TRGBImage::StaticClass()
{
  return &RGBImageClassInfo;
}
TImageClass TRGBAlphaImage::StaticClass()
{
  return &RGBAlphaImageClassInfo;
}
TImageClass TGrayscaleFloatImage::StaticClass()
{
  return &GrayscaleFloatImageClassInfo;
}
TImageClass TGrayscaleAlphaFloatImage::StaticClass()
{
  return &GrayscaleAlphaFloatImageClassInfo;
}
TImageClass TRGBFloatImage::StaticClass()
{
  return &RGBFloatImageClassInfo;
}
TImageClass TRGBAlphaFloatImage::StaticClass()
{
  return &RGBAlphaFloatImageClassInfo;
}

// The weights add up to 256, so the integer sum is at most 255 x 256 = 65280 and cannot overflow.
// Pure green gives 255 x 183 = 46665, and 46665 / 65536 is about 0.712.
Single GrayscaleFloatValue(const TVector3Byte &Color)
{
  return Single(double(Color.X * 54 + Color.Y * 183 + Color.Z * 19) / 65536.0);
}

Single GrayscaleFloatValue(const TVector4Byte &Color)
{
  return GrayscaleFloatValue(Color.XYZ);
}

bool EqualRGB(const TVector3Byte &Color1, const TVector3Byte &Color2, Byte Tolerance)
{
  // The bytes are widened to int before subtracting, so the difference can go negative: 10 against
  // 250 is -240, distance 240. Tolerance 0 demands equal colours.
  for (int I = 0; I < 3; I++)
    if (std::abs(int(Color1.Data[I]) - int(Color2.Data[I])) > Tolerance)
      return false;
  return true;
}

// ---------------------------------------------------------------------------
// TZelmarImage

std::unique_ptr<TZelmarImage> TZelmarImage::CreateEmpty(TImageClass ImageClass)
{
  // The null test must come first, as the other two dereference the class. The inheritance test is
  // what makes the static_cast below valid, since the creator returns a plain TObject.
  if (ImageClass == nullptr || !ImageClass->CanCreate() || !ImageClass->InheritsFrom(StaticClass()))
    throw EInternalError(std::string("Cannot create an empty image of class ") +
                         (ImageClass != nullptr ? ImageClass->Name() : "(none)"));
  return std::unique_ptr<TZelmarImage>(static_cast<TZelmarImage *>(ImageClass->Create()));
}

std::unique_ptr<TZelmarImage> TZelmarImage::Create(TImageClass ImageClass, Cardinal AWidth, Cardinal AHeight,
                                                   Cardinal ADepth)
{
  auto Result = CreateEmpty(ImageClass);
  Result->SetSize(AWidth, AHeight, ADepth);
  return Result;
}

std::unique_ptr<TZelmarImage> TZelmarImage::CreateZeroed(TImageClass ImageClass, Cardinal AWidth,
                                                         Cardinal AHeight, Cardinal ADepth)
{
  auto Result = CreateEmpty(ImageClass);
  Result->SetSizeZeroed(AWidth, AHeight, ADepth);
  return Result;
}

void TZelmarImage::SetSize(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth)
{
  // Dimensions are compared, not pixel counts: going from 4 x 4 to 2 x 8 reallocates although both
  // hold 16 pixels. On an equal size the old pixel values stay, so callers must overwrite or clear
  // them.
  if (AWidth == Width() && AHeight == Height() && ADepth == Depth())
    return;
  const QWord Bytes = CheckImageSize(AWidth, AHeight, ADepth, PixelSize());
  AllocateData(0);
  SetDimensions(AWidth, AHeight, ADepth);
  AllocateData(Bytes);
}

void TZelmarImage::SetSizeZeroed(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth)
{
  if (AWidth == Width() && AHeight == Height() && ADepth == Depth()) {
    // A 0 x 0 image asked for 0 x 0 also gets here, and has no block to clear.
    if (!IsEmpty())
      std::memset(RawPixels(), 0, PixelCount() * PixelSize());
    return;
  }
  // The size check may raise, so it runs while the old pixels and dimensions are still intact.
  const QWord Bytes = CheckImageSize(AWidth, AHeight, ADepth, PixelSize());
  // The old block goes first; a failed allocation leaves an empty image.
  Empty();
  // The second argument asks for zeroed memory, which is why no memset follows on this path.
  AllocateData(Bytes, true);
  SetDimensions(AWidth, AHeight, ADepth);
}

Cardinal TZelmarImage::Size() const
{
  return Cardinal(PixelCount() * PixelSize());
}

void TZelmarImage::FlipVertical()
{
  if (Height() < 2 || IsEmpty())
    return;
  const std::size_t RowBytes = std::size_t(Width()) * PixelSize();
  std::vector<Byte> Temp(RowBytes);
  // Stopping at half the height swaps each pair once; going on would swap them back. With 5 rows,
  // 0 and 4 then 1 and 3 change places, and row 2 stays.
  for (Cardinal Y = 0; Y < Height() / 2; Y++) {
    Byte *Row1 = RowPtr(Y);
    Byte *Row2 = RowPtr(Height() - 1 - Y);
    std::memcpy(Temp.data(), Row1, RowBytes);
    std::memcpy(Row1, Row2, RowBytes);
    std::memcpy(Row2, Temp.data(), RowBytes);
  }
}

std::unique_ptr<TZelmarImage> TZelmarImage::MakeCopyImage() const
{
  // ClassType is virtual, so the copy has the run-time class of this object, and the virtual
  // Assign then runs that class's own version.
  auto Result = CreateEmpty(ClassType());
  Result->Assign(*this);
  return Result;
}

std::unique_ptr<TEncodedImage> TZelmarImage::MakeCopy() const
{
  return MakeCopyImage();
}

// This and the similar methods below are reached when a pixel class has no override; Clear on
// TGrayscaleFloatImage, for example, ends here. GetColor and IsClear have no return statement, so
// they rely on NotImplemented never returning.
TVector4 TZelmarImage::GetColor(Cardinal, Cardinal, Cardinal) const
{
  NotImplemented("GetColor");
}
void TZelmarImage::SetColor(Cardinal, Cardinal, Cardinal, const TVector4 &)
{
  NotImplemented("SetColor");
}
// Does nothing instead of raising, so general code can call it on any image class, including those
// with no extra settings.
void TZelmarImage::CopyPropertiesFrom(const TZelmarImage &) {}
void TZelmarImage::InvertColors()
{
  NotImplemented("InvertColors");
}
void TZelmarImage::Clear(const TVector4Byte &)
{
  NotImplemented("Clear");
}
bool TZelmarImage::IsClear(const TVector4Byte &) const
{
  NotImplemented("IsClear");
}
void TZelmarImage::TransformRGB(const TMatrix3 &)
{
  NotImplemented("TransformRGB");
}
void TZelmarImage::ModulateRGB(TColorModulatorByteFunc)
{
  NotImplemented("ModulateRGB");
}

// Raises the same exception type as a class mismatch in LerpSimpleCheckConditions, so callers can
// handle both alike. Pixel classes without an override, such as TRGBAlphaFloatImage, get here too.
void TZelmarImage::LerpWith(Single, const TZelmarImage &)
{
  throw EImageLerpInvalidClasses(
      "Linear interpolation (TZelmarImage.LerpWith) not possible with the base TZelmarImage class");
}

// Reached through the function pointer in a class record, not by virtual dispatch.
void TZelmarImage::MixColors(void *, const TVector4 &, const TMixColorsPointers &)
{
  throw EImageLerpInvalidClasses(
      "Mixing colors (TZelmarImage.MixColors) not possible with the base TZelmarImage class");
}

void TZelmarImage::LerpSimpleCheckConditions(const TZelmarImage &SecondImage) const
{
  if (Width() != SecondImage.Width() || Height() != SecondImage.Height())
    throw EImageLerpDifferentSizes(
        FormatWithDot("Linear interpolation not possible, images have different sizes: first has %d x %d, "
                      "second has %d x %d",
                      {Width(), Height(), SecondImage.Width(), SecondImage.Height()}));
  // The test is one-way: the second image may be of a class derived from this one, but not of an
  // ancestor. Sizes are tested earlier, so a pair failing both tests reports the sizes.
  if (!SecondImage.InheritsFrom(ClassType()))
    throw EImageLerpInvalidClasses(FormatWithDot("Linear interpolation between %s and %s class not possible",
                                                 {ClassName(), SecondImage.ClassName()}));
}

void TZelmarImage::Assign(const TZelmarImage &Source)
{
  AssignSameClass(Source);
}

void TZelmarImage::RaiseCannotAssign(const TZelmarImage &Source) const
{
  throw EImageAssignmentError(
      FormatWithDot("Cannot copy image contents from %s to %s", {Source.ClassName(), ClassName()}));
}

void TZelmarImage::AssignSameClass(const TZelmarImage &Source)
{
  // The class must match exactly, since the block copy below is only meaningful for an identical
  // pixel layout. Overrides of Assign handle conversions.
  if (Source.ClassType() != ClassType())
    RaiseCannotAssign(Source);
  // Copying an image onto itself would hand memcpy overlapping memory, which is undefined.
  if (&Source == this)
    return;
  SetSize(Source);
  if (!Source.IsEmpty())
    std::memcpy(RawPixels(), Source.RawPixels(), Source.Size());
  // Only size, pixels and Url are carried over here; settings of a class, such as TreatAsAlpha,
  // are not.
  SetUrl(Source.Url());
}

bool TZelmarImage::IsEqual(const TZelmarImage &Image) const
{
  // Class and dimensions are compared first, so both blocks have the same length when memcmp runs.
  // The pointer test answers for an image compared with itself and keeps two null blocks away from
  // memcmp. Float pixels are compared as bits, so 0.0 and -0.0 count as different.
  return Image.ClassType() == ClassType() && Image.Width() == Width() && Image.Height() == Height() &&
         Image.Depth() == Depth() &&
         (Image.RawPixels() == RawPixels() || std::memcmp(Image.RawPixels(), RawPixels(), Size()) == 0);
}

bool TZelmarImage::ArePartsEqual(const TZelmarImage &Image1, Integer X1, Integer Y1, Integer Width1,
                                 Integer Height1, const TZelmarImage &Image2, Integer X2, Integer Y2,
                                 Integer Width2, Integer Height2)
{
  if (Image1.ClassType() != Image2.ClassType() || Width1 != Width2 || Height1 != Height2)
    return false;
  // Empty rectangles are equal, though only for images of the same class. Leaving here also keeps
  // a negative width from becoming a huge unsigned row length.
  if (Width1 <= 0 || Height1 <= 0)
    return true;
  const std::size_t RowBytes = std::size_t(Width1) * Image1.PixelSize();
  // Rows are compared one at a time because the images may have different widths. A 4-pixel-wide
  // part of a 10-pixel-wide RGB image compares 12 bytes per row, while rows start 30 bytes apart.
  // Nothing is clipped: both rectangles must lie inside their images.
  for (Integer Y = 0; Y < Height1; Y++)
    if (std::memcmp(Image1.PixelPtr(Cardinal(X1), Cardinal(Y1 + Y)),
                    Image2.PixelPtr(Cardinal(X2), Cardinal(Y2 + Y)), RowBytes) != 0)
      return false;
  return true;
}

bool TZelmarImage::ArePartsEqual(const TZelmarImage &Image1, const TZelmarImage &Image2, Integer X2,
                                 Integer Y2, Integer Width2, Integer Height2)
{
  // All of layer 0 of Image1 is the first rectangle, so the answer is false unless Width2 and
  // Height2 equal its size.
  return ArePartsEqual(Image1, 0, 0, Integer(Image1.Width()), Integer(Image1.Height()), Image2, X2, Y2,
                       Width2, Height2);
}

bool TZelmarImage::ArePartsEqual(const TZelmarImage &Image1, Integer X1, Integer Y1, Integer Width1,
                                 Integer Height1, const TZelmarImage &Image2)
{
  return ArePartsEqual(Image1, X1, Y1, Width1, Height1, Image2, 0, 0, Integer(Image2.Width()),
                       Integer(Image2.Height()));
}

// ---------------------------------------------------------------------------
// GPU-compressed images decompress into the classes above.

std::unique_ptr<TZelmarImage> TGPUCompressedImage::Decompress() const
{
  // Logged before the attempt, so the warning appears even when decompression then fails.
  WriteLogUncategorizedFormat(
      "Decompressing GPU-compressed \"%s\", this is usually a waste of time for normal games "
      "that should load textures in format (compressed or not) suitable for current GPU",
      {Url()});
  // DecompressTexture is a replaceable hook; while it is null, every call ends in
  // ECannotDecompressTexture. The caller owns the returned image.
  if (DecompressTexture != nullptr)
    return DecompressTexture(*this);
  throw ECannotDecompressTexture("Cannot decompress GPU-compressed texture: no decompressor initialized");
}

} // namespace zelmar
