#pragma once
// The root of the image class tree: TEncodedImage holds the size, the URL and one
// block of raw data. Image classes are named at run time by TImageClass, the
// engine's class reference (TClassInfo) with the image data of each class.

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TEncodedImage;
class TZelmarImage;
class TInternalZelmarFpImage;

/* How an image's alpha must be rendered; acAuto lets the image decide. */
enum TAutoAlphaChannel { acAuto, acNone, acTest, acBlending };
/* The subrange acNone..acBlending. */
using TAlphaChannel = TAutoAlphaChannel;
inline constexpr const char *AlphaToString[4] = {"AUTO", "NONE", "TEST", "BLENDING"};

/* Sets A to B when B is greater in the order acNone < acTest < acBlending. */
inline void AlphaMaxVar(TAlphaChannel &A, TAlphaChannel B)
{
  if (B > A)
    A = B;
}

/* The texts of AlphaToString, case-insensitive, plus the deprecated "SIMPLE_YES_NO"
   and "FULL_RANGE"; anything else is acAuto. The deprecation and invalid-value
   warnings are written once, while WarningDone is false. */
TAutoAlphaChannel StringToAlpha(const std::string &S, bool &WarningDone);

/* Four pixels that MixColors reads. */
using TMixColorsPointers = std::array<const void *, 4>;
/* Writes into OutputColor the sum of the four pixels at AColors weighted by Weights. */
using TMixColorsFunction = void (*)(void *OutputColor, const TVector4 &Weights,
                                    const TMixColorsPointers &AColors);

/* What an image class keeps per class, beside its name, parent and creator
   (its TClassInfo's ClassData). */
struct TImageClassData {
  /* Bytes per pixel and colour components; 0 for classes without a pixel format. */
  Cardinal PixelSize = 0;
  Cardinal ColorComponentsCount = 0;
  /* The class's MixColors; null for classes without it (resampling then raises). */
  TMixColorsFunction MixColors = nullptr;
};

/* An image class: the engine's class reference. Classes that can be made
   empty have a creator (TZelmarImage::CreateEmpty). */
using TImageClass = const TClassInfo *;

/* The image data of a class; zeros for a class without any. */
inline const TImageClassData &ImageClassData(TImageClass ImageClass)
{
  static constexpr TImageClassData NoData; // not "None": Xlib defines that name as a macro
  const TImageClassData *Data = ImageClass ? ImageClass->ClassData<TImageClassData>() : nullptr;
  return Data ? *Data : NoData;
}

/* The class record of TEncodedImage; descendants name it as their parent. */
extern const TClassInfo EncodedImageClassInfo;

/* True when ImageClass is one of ImageClasses or descends from one. */
bool InImageClasses(TImageClass ImageClass, std::span<const TImageClass> ImageClasses);
bool InImageClasses(const TEncodedImage &Image, std::span<const TImageClass> ImageClasses);
/* Same length and the same class at every index. */
bool ImageClassesEqual(std::span<const TImageClass> Classes1, std::span<const TImageClass> Classes2);

/* Frees the data block of an image: from the heap, or a mapping of MappedLength bytes. */
struct TImageDataFree {
  std::size_t MappedLength = 0;
  void operator()(Byte *Data) const noexcept;
};

class TEncodedImage : public TObject {
  ZELMAR_CLASS_NAME(TEncodedImage)
public:
  static TImageClass StaticClass();
  /* The class of this object. */
  virtual TImageClass ClassType() const { return StaticClass(); }
  bool InheritsFrom(TImageClass Ancestor) const { return ClassType()->InheritsFrom(Ancestor); }

  TEncodedImage() = default;
  TEncodedImage(const TEncodedImage &) = delete;
  TEncodedImage &operator=(const TEncodedImage &) = delete;
  ~TEncodedImage() override = default;

  Cardinal Width() const { return FWidth; }
  Cardinal Height() const { return FHeight; }
  Cardinal Depth() const { return FDepth; }
  /* (0, 0, Width, Height). */
  TRectangle Rect() const { return {0, 0, FWidth, FHeight}; }
  /* (Width, Height, Depth). */
  TVector3Cardinal Dimensions() const { return {FWidth, FHeight, FDepth}; }
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &Value) { FUrl = Value; }

  /* The data block; null when the image is empty. */
  Byte *RawPixels() { return FRawPixels.get(); }
  const Byte *RawPixels() const { return FRawPixels.get(); }

  /* Frees the data and sets Width, Height and Depth to 0. */
  void Empty();
  bool IsEmpty() const { return FRawPixels == nullptr; }

  /* Fills the image from a picture of the image kit. */
  virtual void FromFpImage(const TInternalZelmarFpImage &Picture);
  /* Bytes of data. */
  virtual Cardinal Size() const = 0;
  virtual bool HasAlpha() const { return false; }
  virtual TAlphaChannel AlphaChannel(Byte AlphaTolerance = 0) const;
  /* A new image of the same class with equal size, pixels and Url. */
  virtual std::unique_ptr<TEncodedImage> MakeCopy() const = 0;
  /* Mirrors the rows in place. */
  virtual void FlipVertical() = 0;
  /* A new picture of the image kit; raises EImageSaveError for classes without it. */
  virtual std::unique_ptr<TInternalZelmarFpImage> ToFpImage() const;

protected:
  /* Raises EInternalError "<Operation> method not implemented for the image class <class>". */
  [[noreturn]] void NotImplemented(const char *Operation) const;
  /* Replaces the data block by a new one of Bytes bytes (none for 0): uninitialised,
     or every byte 0 when Zeroed. Zeroed memory is never cleared by hand: a large block
     is a fresh mapping in huge pages (large_blocks.h), a smaller one comes from calloc,
     so the pages no pixel is written to are never touched. */
  void AllocateData(QWord Bytes, bool Zeroed = false);
  void SetDimensions(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth)
  {
    FWidth = AWidth;
    FHeight = AHeight;
    FDepth = ADepth;
  }

private:
  Cardinal FWidth = 0, FHeight = 0, FDepth = 0;
  std::string FUrl;
  std::unique_ptr<Byte[], TImageDataFree> FRawPixels;
};

} // namespace zelmar
